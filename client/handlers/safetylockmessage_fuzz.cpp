// Message 180 on arbitrary bytes: the handler reads or throws ZException,
// never reads past the message.
#include "client/core/framework/zexception.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/handlers/safetylockmessage.h"
#include "platform/paths/paths.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {
// Answers the handler's screen calls with nothing, so a run needs no window.
struct Quiet : ISafetyLockMessageUi {
    void ShowMessage(const std::u16string&) override {}
    void RefreshMainScreen() override {}
    void OpenAuthCodePopup() override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static Quiet quiet;
    // Built on the first input and never deleted, so later inputs reuse the same shop without
    // building another.
    static CShop* shop = new CShop(u"/nonexistent/ob2/sdl.dat");
    SetSafetyLockMessageUi(&quiet);
    (void)shop;
    CInPacket in = CInPacket::FromPayload(data, size);
    try {
        OnSafetyLockMessage(in);
        // Comes after the handler, so an input that ends in ZException does not count as reached.
        FuzzReached();
    } catch (const ZException&) {
    }
    return 0;
}
