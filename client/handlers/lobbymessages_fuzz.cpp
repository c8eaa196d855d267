// The lobby handlers for notices, the text list, the guide and event list,
// the coupon and mission answers, the quest record, the purchase, item-use,
// reward and card-result answers, and the room, user and team-record
// messages on arbitrary message
// fields: each reads or throws ZException, never past its bytes.
#include "client/core/app/nation.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/handlers/eventmessages.h"
#include "client/handlers/purchasemessages.h"
#include "client/handlers/rewardmessages.h"
#include "client/handlers/roommessages.h"
#include "client/data/managers/usercache.h"
#include "client/ui/common/handlerseams.h"
#include "client/handlers/usermessages.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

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
struct QuietPurchases : IPurchaseUi {
    void ShowMessage(const std::u16string&) override {}
    bool Ask(const std::u16string&) override { return false; }
    bool IsPCRoom() override { return false; }
    void UpdatePanes() override {}
    void NotifyItemUsed(std::uint32_t, CInPacket&) override {}
    void NotifyItemUsedClosed(std::uint32_t) override {}
    void OpenDialog(const SDialogRequest&) override {}
};
struct QuietRooms : IRoomUi {
    void ShowMessage(const std::u16string&) override {}
    void Do(const SDialogRequest&) override {}
    int RunModal(const SDialogRequest&) override { return 0; }
};

// Message 85 with the purchase kinds in place.
int OnPurchase(CInPacket& in) { return OnShopPurchaseAnswer(in.ReadU8(), in); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static QuietEvents events;
    static QuietNotices notices;
    static QuietPurchases purchases;
    static QuietRooms rooms;
    SetRoomUi(&rooms);
    // No region folder here: the edition whose uniform bonus carries the
    // most fields.
    SetNationCodeForTesting(5);
    SetEventMessageUi(&events);
    SetUserNoticeUi(&notices);
    SetPurchaseUi(&purchases);
    SetHandlerSendSink([](CPane*, const CSendPacket&, int, int) {});
    if (size == 0)
        return 0;
    static int (*const handlers[])(CInPacket&) = {
        OnUserNotice,        OnTextList,         OnCouponMissionResult,    OnGuideList,
        OnQuestDebugInfo,    OnPurchase,         OnItemUseResult,          OnUniformBonus,
        OnUniformBonusList,  OnEventStep,        OnEventReward,            OnRewardPopup,
        OnWinRewardChoice,   OnItemRewardInfo,   OnBeginnerLevelUpReward,  OnCardContinueOpenResult,
        OnCardContinueOpenResult2, OnCardConvertResult, OnUserPresence,  OnUserStatusBlock,
        OnJoinRoomResult,    OnRoomUserUpdate,   OnTeamRecordList,         OnTradeUpdate,
        OnTeamValues4,       OnTeamValues8};
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    try {
        handlers[data[0] % (sizeof handlers / sizeof handlers[0])](in);
        // The handler read its message whole.
        FuzzReached();
    } catch (const ZException&) {
    }
    CUserNotices::Get().Clear();
    UserCache::GetInstance()->Clear();
    // The pools start empty again: a reread of empty lists (the record,
    // subtype 1, no gifts, the ten empty lists of the item section).
    std::uint8_t emptyLists[16 + 1 + 2 * 10] = {};
    emptyLists[16] = 1;
    CInPacket reset = CInPacket::FromPayload(emptyLists, sizeof emptyLists);
    OnItemUseResult(reset);
    return 0;
}
