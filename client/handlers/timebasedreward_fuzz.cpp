// Message 337 from arbitrary server bytes: every kind, cut or padded, with
// the state record switched on or off. Reads past the end must end in
// ZException 38 with the state as it was; nothing else may escape.
#include "client/handlers/timebasedreward.h"

#include "client/core/app/mainqueue.h"
#include "client/core/app/services.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "platform/testing/fuzzreach.h"

namespace {

struct Services : CClientServices {
    int feature = 1;
    int GetFeature(int id) override { return id == 39 ? feature : 0; }
};

struct QuietUi : ITimeBasedRewardUi {
    void ShowMessage(const std::u16string&) override {}
    void ShowRewardPopup(std::uint32_t, std::uint32_t) override {}
    void RefreshRewardBar() override {}
};

Services g_services;
QuietUi g_ui;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    SetClientServices(&g_services);
    SetTimeBasedRewardUi(&g_ui);
    g_services.feature = data[0] & 1;
    CTimeBasedRewardClientMgr mgr;
    CSendPacket p(CTimeBasedRewardClientMgr::kReplyId);
    if (size > 1)
        p.WriteBytes(data + 1, static_cast<std::uint32_t>(size - 1));
    CInPacket in(p);
    in.ReadU16();
    const std::uint8_t receivedBefore = mgr.received;
    try {
        mgr.OnPacket(in);
        FuzzReached();
    } catch (ZException const& e) {
        if (e.GetCode() != 38 || mgr.received != receivedBefore || mgr.GetConfirmedSlot() != 0)
            std::abort();
    }
    std::uint32_t item = 0, count = 0;
    if (mgr.GetReward(4, 0, item, count) || mgr.GetReward(0, 3, item, count) || item || count)
        std::abort();
    RunMainThreadCalls(GetMainThreadCallQueue());
    return 0;
}
