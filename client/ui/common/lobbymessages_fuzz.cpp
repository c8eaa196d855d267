// The lobby handlers for notices, the text list, the guide and event list,
// the coupon and mission answers and the quest record on arbitrary message
// fields: each reads or throws ZException, never past its bytes.
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/ui/common/eventmessages.h"
#include "client/ui/common/usermessages.h"

#include <cstddef>
#include <cstdint>

namespace {

// No screens: what would be shown is dropped.
struct QuietEvents : IEventMessageUi {
    void ShowMessage(const std::u16string&) override {}
    bool CloseGuideWindow() override { return false; }
    void OpenGuideWindow(const std::vector<SGuideListEntry>&) override {}
};
struct QuietNotices : IUserNoticeUi {
    void StartNoticeBlink(unsigned) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static QuietEvents events;
    static QuietNotices notices;
    SetEventMessageUi(&events);
    SetUserNoticeUi(&notices);
    if (size == 0)
        return 0;
    static int (*const handlers[])(CInPacket&) = {OnUserNotice, OnTextList, OnCouponMissionResult, OnGuideList,
                                                  OnQuestDebugInfo};
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    try {
        handlers[data[0] % (sizeof handlers / sizeof handlers[0])](in);
    } catch (const ZException&) {
    }
    CUserNotices::Get().Clear();
    return 0;
}
