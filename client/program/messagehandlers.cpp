// The connection's handlers, each from the subsystem that owns it.
#include "client/program/messagehandlers.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/data/managers/session.h"
#include "client/data/managers/usercache.h"
#include "client/data/managers/friendstore.h"
#include "client/data/managers/gmdata.h"
#include "client/data/managers/newsboard.h"
#include "client/data/managers/newsitems.h"
#include "client/data/managers/pcroombonus.h"
#include "client/data/managers/shop.h"
#include "client/data/rules/abilitysystem.h"
#include "client/data/static/levelrange.h"
#include "client/data/strings/stringtransfer.h"
#include "client/handlers/cardmessages.h"
#include "client/handlers/clubmessages.h"
#include "client/handlers/deckmessages.h"
#include "client/handlers/eventmessages.h"
#include "client/handlers/fellowshipmessages.h"
#include "client/handlers/noticemessages.h"
#include "client/handlers/purchasemessages.h"
#include "client/handlers/questhandlers.h"
#include "client/handlers/rewardmessages.h"
#include "client/handlers/roommessages.h"
#include "client/handlers/safetylockmessage.h"
#include "client/handlers/teamhandlers.h"
#include "client/handlers/timebasedreward.h"
#include "client/handlers/usermessages.h"
#include "client/handlers/worldcupmessages.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/screens/lobby/memobox.h"
#include "client/screens/lobby/specialevent.h"
#include "client/screens/login/channelhost.h"
#include "client/screens/login/safetylockrecovery_popup.h"
#include "client/ui/common/screens.h"

#include <algorithm>
#include <iterator>

namespace {

// The cases the dispatcher handles itself: values of the user state, the
// user-information cache, the room context and the application record.
void RegisterInlineCases(CClientSocket& socket)
{
    socket.SetHandler(kTeamSelectAnswerMessage, [](CInPacket& in) {
        in.ReadU8();
        CMyInfo* me = CMyInfo::GetInstance();
        me->m_selectAnswerValues[0] = in.ReadU32();
        me->m_selectAnswerValues[1] = in.ReadU32();
        return 0;
    });
    // The flag byte arrives inverted: 0 marks the user with 1. A friend's
    // record takes the same flag as its state (1, or 2: the state under
    // which its presence updates keep the friend's location).
    socket.SetHandler(kUserFlagMessage, [](CInPacket& in) {
        const std::uint8_t flag = in.ReadU8();
        const std::uint32_t a = in.ReadU32();
        const std::uint32_t b = in.ReadU32();
        UserCache::GetInstance()->SetFlag(a, b, flag == 0 ? 1 : 0);
        FriendStore().SetFriendState(a, b, flag == 0 ? 1 : 0);
        return 0;
    });
    socket.SetHandler(kUserFlagClearMessage, [](CInPacket& in) {
        const std::uint32_t a = in.ReadU32();
        const std::uint32_t b = in.ReadU32();
        UserCache::GetInstance()->SetFlag(a, b, 0);
        FriendStore().SetFriendState(a, b, 0);
        return 0;
    });
    socket.SetHandler(kTeamRecordValueMessage, [](CInPacket& in) {
        CMyInfo::GetInstance()->m_teamRecordValues[0] = in.ReadU32();
        return 0;
    });
    socket.SetHandler(kTeamRecordValue2Message, [](CInPacket& in) {
        CMyInfo::GetInstance()->m_teamRecordValues[1] = in.ReadU32();
        return 0;
    });
    // The leave answer: the room's code is gone.
    socket.SetHandler(kRoomLeftMessage, [](CInPacket&) {
        CGameContext::GetInstance()->roomCode16 = 0;
        return 0;
    });
    socket.SetHandler(kSimulationValueMessage, [](CInPacket& in) {
        CMyInfo::GetInstance()->m_simulationValue = in.ReadU32();
        return 0;
    });
    socket.SetHandler(kInvitationStateMessage, [](CInPacket& in) {
        CMyInfo::GetInstance()->m_invitationState = in.ReadU8();
        return 0;
    });
    socket.SetHandler(kTeamRecordIdsClearMessage, [](CInPacket&) {
        CMyInfo::GetInstance()->m_teamRecord.ids.RemoveAll();
        return 0;
    });
    // The booster's duration in seconds, counted from its arrival.
    socket.SetHandler(kBoosterMessage, [](CInPacket& in) {
        const std::int32_t seconds = static_cast<std::int32_t>(in.ReadU32());
        if (CClientApp* app = GetClientApp())
            app->Booster().Start(seconds);
        return 0;
    });
    // The nine values the login data also carries.
    socket.SetHandler(kExtraValuesMessage, [](CInPacket& in) {
        std::uint32_t values[9];
        for (std::uint32_t& v : values)
            v = in.ReadU32();
        std::copy(std::begin(values), std::end(values), CMyInfo::GetInstance()->m_extraValues);
        return 0;
    });
}

} // namespace

void RegisterMessageHandlers(CClientSocket& socket)
{
    RegisterInlineCases(socket);
    // The match set-up message fills the game context and refreshes the
    // main screen; the panes are offered it afterwards.
    socket.SetHandler(kMatchSetupMessage, [](CInPacket& packet) {
        CGameContext::GetInstance()->OnMatchSetupInfo(packet);
        if (CPane* screen = GetMainScreen())
            screen->UpdateAll();
        return 0;
    });
    // The day's time-based reward state and answers.
    RegisterTimeBasedRewardHandler(socket);
    // The squad players the deck rules read.
    RegisterAbilityHandlers(socket);
    // The league news board.
    RegisterNewsBoardHandler(socket);
    RegisterLeagueNewsItems();
    // The shop catalogue of message 85.
    RegisterShopHandlers(socket);
    // The safety-lock answers and events of message 180.
    RegisterSafetyLockHandler(socket);
    // Its kind 6 opens the recovery code popup.
    InstallSafetyLockCodePopup();
    // Notices from other managers (24) and the server's text list (164).
    RegisterUserMessageHandlers(socket);
    // The guide and event list (151) and the coupon and mission answers (148).
    RegisterEventMessageHandlers(socket);
    // Purchase answers (85 kinds 1, 2, 5, 7), item use (89), rewards,
    // events and card results (100, 101, 150, 152, 171-174, 233, 234, 247).
    RegisterPurchaseMessageHandlers(socket);
    RegisterRewardMessageHandlers(socket);
    // Random LP and items, the treasure chest, card auctions, the card
    // pool and the bingo cards (87, 98, 105, 107, 221, 223, 248-252).
    RegisterCardMessageHandlers(socket);
    // The deck list and the deck operations' answers (344-350).
    RegisterDeckMessageHandlers(socket);
    // The special event's state, results and past tournaments (351).
    RegisterSpecialEventHandler(socket);
    // The club messages of the lobby and the match.
    RegisterClubMessageHandlers(socket);
    // Server texts, match notices, the megaphone, memos, chat events,
    // the manager introduction and the server's option record.
    RegisterNoticeMessageHandlers(socket);
    // The fellowship replies, match results and buff notices.
    RegisterFellowshipMessageHandlers(socket);
    // Presence and results of other users, entering rooms, a one-to-one
    // opponent leaving, the team record's lists and values.
    RegisterRoomMessageHandlers(socket);
    // World-cup data, results, PvP matches and invitations; world-tour
    // connection and season; super tournament and ultimate match.
    RegisterWorldCupMessageHandlers(socket);
    // The operators' live parameters (265).
    RegisterGMDataHandler(socket);
    // The PC-room record of message 179.
    RegisterPCRoomHandler(socket);
    // The server's string table and manager-level ranges.
    RegisterStringTableHandler(socket);
    RegisterLevelRangeHandler(socket);
    // Quests, free data, badges, the weekly leader, event popups and the
    // stamp card; the own team, league grade, quick match, room and peer
    // messages and the offline-results definitions.
    RegisterQuestHandlers(socket);
    RegisterTeamHandlers(socket);
    // The memo list's new-memo flag and pushed memos (message 15).
    RegisterMemoHandler(socket);
    // Channel moves: answer 6, re-login answer 5 and the lobby entry 11.
    RegisterChannelMigration(socket);
}
