// The safety-lock popups' readers on arbitrary bytes: message 178 (the
// retired second password's flag) and message 180 as the configuration and
// recovery popups read it. The first byte picks the message; the popups
// read or refuse, never past the message.
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/screens/login/safetylockconfig.h"
#include "client/screens/login/safetylockrecovery_popup.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

class CQuietHost : public ISafetyLockPopupHost {
public:
    CQuietHost() { FillFeatureMap(features, 0); }
    ZMap<eFeatures, int, eFeatures> const* Features() override { return &features; }
    bool HasLockItem() override { return true; }
    std::u16string LockItemName() override { return {}; }
    void ShowMessage(std::u16string const&) override {}
    void RunPasswordPopup(int, std::uint32_t) override {}
    bool RunRemovalKeypad() override { return false; }
    bool HasRetiredSecondPassword() override { return flag; }
    void SetRetiredSecondPassword(bool set) override { flag = set; }
    CSafetyLockClient& SafetyLock() override { return lock; }
    CSafetyLockClient lock;
    CPane* MainScreen() override { return nullptr; }
    bool flag = true;
    ZMap<eFeatures, int, eFeatures> features;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static CQuietHost host;
    SetSafetyLockPopupHost(&host);
    if (size == 0)
        return 0;
    const bool second = data[0] & 1;
    const int type = second ? kSecondPasswordStateMessage : 180;
    // Panes that never opened: the answers can only read, refresh or close.
    ZRef<CPane> panes[] = {new PSafetylockDel2ndPwdAgree(), new PSafetyLockPopupConfig(),
                           new PSafetyLockFindPassword(), new PSafetyLockPhoneNum(), new PSafetyLockPhoneAuthNum()};
    for (ZRef<CPane> const& pane : panes) {
        CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
        try {
            pane->OnPacket(type, in);
            if (in.GetRemaining() < size - 1)
                FuzzReached();
        } catch (const ZException&) {
        }
        // A read past the end would wrap what is left around.
        if (in.GetRemaining() > size - 1)
            __builtin_trap();
    }
    return 0;
}
