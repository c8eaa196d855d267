// Room, user and team-record messages.
#include "client/handlers/roommessages.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/serverdata.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/session.h"
#include "client/data/managers/friendstore.h"
#include "client/data/managers/usercache.h"
#include "client/data/managers/quickstartmgr.h"
#include "client/data/static/features.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/common/screens.h"
#include "client/handlers/worldcupmessages.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char16_t kCannotEnter[] = u"입장할 수 없습니다.";

// The user's state request after a user came: kind 11 of message 49.
constexpr std::uint16_t kStateKind = 11;
constexpr std::uint8_t kStateLast = 2;

constexpr std::uint32_t kTradeEntryBytes = 57;
constexpr std::uint32_t kTeamBlockBytes = 134;
// The team management screen's timer that waits for the opponent ('naew').
constexpr std::uint32_t kNaewTimer = std::uint32_t('n') << 24 | std::uint32_t('a') << 16 | std::uint32_t('e') << 8 | 'w';

IRoomUi g_defaultRoomUi;
IRoomUi* g_roomUi = &g_defaultRoomUi;

void ReadPlayers(CInPacket& in, std::uint32_t count, ZList<OBMMPlayer>& players)
{
    players.RemoveAll();
    // No reservation from the count: each record takes bytes, so a false
    // count runs out of them and throws.
    for (std::uint32_t i = 0; i < count; ++i)
        players.AddTail(OBMMPlayer())->Read(in);
}

// Message 48 kind 2: a user left a one-to-one mode room.
void OnOpponentLeft(CInPacket& in)
{
    CGameContext* ctx = CGameContext::GetInstance();
    const bool pvpRoom = ctx->IsWorldCupPVPRoom();
    const bool superRoom = g_roomUi->IsSuperTournamentRoom();
    const bool eventRoom = g_roomUi->IsSpecialEventRoom();
    if (!pvpRoom && !superRoom && !eventRoom)
        return;
    const std::uint32_t usn = in.ReadU32();
    const USERINFO* user = ctx->FindUser(static_cast<long>(usn));
    if (!user) {
        g_roomUi->ClearPendingLeave();
        return;
    }
    if (g_roomUi->IsInviteOrMatchingPopupOpen()) {
        g_roomUi->ClearPendingLeave();
        ctx->RemoveUser(static_cast<long>(usn));
        return;
    }
    const std::uint32_t value = user->opponentValue;
    if (value == 0 || g_roomUi->IsResultScreenUp())
        return;
    if (g_roomUi->IsTeamScreenUp())
        g_roomUi->Do({"StopTeamScreenTimer", {kNaewTimer}, {}});
    if (superRoom) {
        g_roomUi->Do({"CSuperTournamentMatchingPopup", {3}, {}});
    } else if (eventRoom) {
        if (g_roomUi->SpecialEventState() == 3)
            g_roomUi->Do({"SpecialEventManager", {3, value}, {}});
    } else if (g_roomUi->RunModal({"CWorldCupPvpInviteDialog", {2, value}, {}}) == kLeaveAfterOpponent) {
        g_roomUi->Do({"LeaveRoomScreen", {}, {}});
        CSendPacket leave(kLeaveOpponentRoom);
        leave.WriteU16(CMyInfo::GetInstance()->m_teamRecord.profile.value1);
        HandlerSend(leave);
    }
}

} // namespace

void IRoomUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }
int IRoomUi::PendingPvpInvitation() { return 0; }
void IRoomUi::ClearPendingPvpInvitation() {}
std::uint32_t IRoomUi::SuperTournamentLatest() { return 0; }
int IRoomUi::SpecialEventState() { return 0; }
bool IRoomUi::SpecialEventFlag() { return false; }
bool IRoomUi::IsQuickStartActive()
{
    return CQuickStartMgr::GetInstance()->IsActive(::IsFeatureOn(CQuickStartMgr::kFlagFeature));
}
bool IRoomUi::IsSuperTournamentRoom() { return false; }
bool IRoomUi::IsSpecialEventRoom() { return false; }
bool IRoomUi::IsInviteOrMatchingPopupOpen() { return false; }
bool IRoomUi::IsResultScreenUp() { return false; }
bool IRoomUi::IsTeamScreenUp() { return false; }
void IRoomUi::ClearPendingLeave() {}
void IRoomUi::Do(const SDialogRequest& request)
{
    if (request.name == "ShowPvpInviteDialog") {
        ShowPvpInviteDialog();
        return;
    }
    LogInfo("[room] %s with %zu values", request.name.c_str(), request.values.size());
}
int IRoomUi::RunModal(const SDialogRequest& request)
{
    LogInfo("[room] modal %s with %zu values", request.name.c_str(), request.values.size());
    return 0;
}

void SetRoomUi(IRoomUi* ui) { g_roomUi = ui ? ui : &g_defaultRoomUi; }

std::u16string JoinRoomErrorText(std::uint32_t code)
{
    // The screens' room error table holds codes 1 to 16.
    const std::u16string known = code <= 16 ? RoomErrorText(static_cast<int>(code)) : std::u16string();
    if (!known.empty())
        return Localized(known);
    std::u16string text = Localized(kCannotEnter) + u" [";
    for (char c : std::to_string(code))
        text += static_cast<char16_t>(c);
    return text + u"]";
}

int OnUserPresence(CInPacket& in)
{
    if (!in.ReadU8())
        return 0;
    const std::uint8_t add = in.ReadU8();
    const std::uint32_t a = in.ReadU32();
    const std::uint32_t b = in.ReadU32();
    SResultTally tally;
    tally.Read(in);
    if (!add) {
        UserCache::GetInstance()->Remove(a, b);
        FriendStore().RemoveFriend(a, b);
        return 0;
    }
    UserCache::GetInstance()->Add(a, b, tally);
    // The accepted friend joins the friend store (a present one is kept);
    // the two queries below are the ones every new friend gets.
    OBMyFriend entry;
    entry.first = a;
    entry.second = b;
    FriendStore().AddFriend(b, a, entry);
    CSendPacket info(kUserInfoRequest);
    info.WriteU32(a);
    info.WriteU32(b);
    HandlerSend(info);
    CSendPacket state(kUserStateRequest);
    state.WriteU32(a);
    state.WriteU16(kStateKind);
    state.WriteU8(0);
    state.WriteU32(b);
    state.WriteU8(kStateLast);
    HandlerSend(state);
    return 0;
}

int OnUserStatusBlock(CInPacket& in)
{
    const std::uint32_t a = in.ReadU32();
    const std::uint32_t b = in.ReadU32();
    SResultEntry result;
    result.Read(in);
    UserCache::GetInstance()->MergeResult(a, b, result);
    FriendStore().MergeResult(a, b, result);
    return 0;
}

int OnJoinRoomResult(CInPacket& in)
{
    CGameContext* ctx = CGameContext::GetInstance();
    if (in.ReadU8() != 1) {
        const std::uint32_t code = in.ReadU32();
        if (code != kWorldCupConflictCode) {
            g_roomUi->ShowMessage(JoinRoomErrorText(code));
        } else if (g_roomUi->PendingPvpInvitation()) {
            if (g_roomUi->RunModal({"CWorldCupPvpInviteDialog", {0}, {}}) == kAcceptInvitation) {
                g_roomUi->ClearPendingPvpInvitation();
                g_roomUi->Do({"AnswerPvpInvitation", {}, {}});
            }
        } else if (g_roomUi->SpecialEventState() == 2) {
            g_roomUi->Do({"SpecialEventManager", {3}, {}});
        }
        return 0;
    }
    const std::uint32_t room = in.ReadU32();
    ctx->previousRoomNumber = ctx->roomNumber;
    // Eight option bytes, the third a number, the others flags; the room
    // screens' own room information (49) comes after and sets several of
    // them again.
    ctx->roomFlagA = in.ReadU8() != 0;
    ctx->directMatch = in.ReadU8() != 0;
    ctx->roomMode = in.ReadU8();
    ctx->roomFlagB = in.ReadU8() != 0;
    ctx->autoRoom = in.ReadU8() != 0;
    ctx->roomFlagC = in.ReadU8() != 0;
    ctx->tieFlag = in.ReadU8() != 0;
    ctx->roomFlagE = in.ReadU8() != 0;
    const std::uint8_t kind = in.ReadU8();
    ctx->roomKind = kind;
    const std::uint32_t resultCode = in.ReadU32();
    const std::uint32_t second = in.ReadU32();
    if (resultCode == 2) {
        ctx->roomFlagD = 0;
        ctx->resultCode = 2;
    } else if (resultCode == 0 || resultCode == 1) {
        ctx->roomFlagD = 1;
        ctx->resultCode = static_cast<std::int32_t>(resultCode);
    }
    LogInfo("[CClientSocket::OnJoinRoomResult] room %u, online %d, direct %d, mode %d, kind %d", room, ctx->roomFlagA,
            ctx->directMatch, ctx->roomMode, kind);
    ctx->roomNumber = room;

    if (const int invitation = g_roomUi->PendingPvpInvitation()) {
        if (invitation == 1) {
            g_roomUi->Do({"ShowPvpInviteDialog", {}, {}});
        } else if (invitation == 2) {
            g_roomUi->ClearPendingPvpInvitation();
            g_roomUi->Do({"CloseWorldCupPvpInviteDialog", {}, {}});
            g_roomUi->Do({"CWorldCupPVPRoomPane", {}, {}});
        }
    } else if (g_roomUi->SuperTournamentLatest()) {
        g_roomUi->Do({"CloseSuperTournamentMatchingPopup", {}, {}});
        g_roomUi->Do({"CSuperTournamentMatchingPopup", {2}, {}});
    } else if (g_roomUi->SpecialEventState() == 2) {
        if (g_roomUi->SpecialEventFlag())
            g_roomUi->Do({"SpecialEventManager", {2, second}, {}});
    } else if (g_roomUi->IsQuickStartActive()) {
    } else if (kind == kCoopRoomKind) {
        if (room != ctx->previousRoomNumber) {
            ctx->RemoveAllUsers();
            g_roomUi->Do({"CCoopPane", {}, {}});
        }
    } else {
        g_roomUi->Do({"CWaitingRoomPane", {}, {}});
    }
    return 0;
}

int OnRoomUserUpdate(CInPacket& in)
{
    const std::uint8_t kind = in.ReadU8();
    // A joining user (kind 1) matters here only while a quick match runs:
    // its process popup, which sees the message after this handler, reads
    // the record with the room's user reader.
    if (kind == 2)
        OnOpponentLeft(in);
    return 0;
}

int OnTeamRecordList(CInPacket& in)
{
    ReadPlayers(in, in.ReadU32(), CMyInfo::GetInstance()->m_teamRecord.players);
    return 0;
}

int OnTradeUpdate(CInPacket& in)
{
    CMyInfo* me = CMyInfo::GetInstance();
    const std::uint8_t subtype = in.ReadU8();
    switch (subtype) {
    case 1:
        if (me->m_league)
            me->m_league->ReadTrader(in);
        break;
    case 3:
    case 4:
    case 5: {
        me->m_tradeEntries.clear();
        const std::uint32_t count = in.ReadU32() % 256;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::array<std::uint8_t, kTradeEntryBytes> entry;
            in.ReadBytes(entry.data(), kTradeEntryBytes);
            me->m_tradeEntries.push_back(entry);
        }
        break;
    }
    case 11: {
        const std::uint32_t id = in.ReadU32();
        ZList<OBMMPlayer>& players = me->m_teamRecord.players;
        if (OBMMPlayer* p = players.FindIf([id](const OBMMPlayer& q) { return q.playerId == id; }))
            p->Read(in);
        break;
    }
    case 12:
        break;
    case 18:
        ReadPlayers(in, in.ReadU16(), me->m_teamRecord.players);
        in.ReadBytes(me->m_teamBlock, kTeamBlockBytes);
        break;
    default:
        LogError("invalid trade subtype [%d]\n", subtype);
        break;
    }
    return 0;
}

int OnTeamValues4(CInPacket& in)
{
    for (std::uint32_t& v : CMyInfo::GetInstance()->m_questionCardCounts)
        v = in.ReadU32();
    return 0;
}

int OnTeamValues8(CInPacket& in)
{
    for (std::uint32_t& v : CMyInfo::GetInstance()->m_leagueCardCounts)
        v = in.ReadU32();
    return 0;
}

namespace {

// A count message read whole before it is stored: a short one throws and
// leaves the counts as they were.
template <std::size_t N>
int StoreCardCounts(CInPacket& in, std::int32_t (&counts)[N])
{
    std::int32_t read[N];
    for (std::int32_t& v : read)
        v = static_cast<std::int32_t>(in.ReadU32());
    std::copy(std::begin(read), std::end(read), std::begin(counts));
    return 0;
}

} // namespace

int OnWCardCounts(CInPacket& in) { return StoreCardCounts(in, CMyInfo::GetInstance()->m_wCardCounts); }

int OnSeasonCardCounts(CInPacket& in) { return StoreCardCounts(in, CMyInfo::GetInstance()->m_seasonCardCounts); }

namespace {

// The preset team of a request: the static team built as a match side,
// its starters' ids answered (eleven, a missing starter as 0).
void AnswerPresetTeam(std::int32_t squadKind, std::int32_t staticTeam, std::uint16_t answerId)
{
    INSTANTTEAM team;
    CGameContext::GetInstance()->FillStaticTeam(team, squadKind, staticTeam, nullptr);
    CSendPacket answer(answerId);
    answer.WriteU32(kPresetTeamStarters);
    int written = 0;
    for (std::int32_t id : team.Order) {
        if (written == int(kPresetTeamStarters))
            break;
        if (team.IsStarter(std::uint32_t(id))) {
            answer.WriteU32(std::uint32_t(id));
            ++written;
        }
    }
    for (; written < int(kPresetTeamStarters); ++written)
        answer.WriteU32(0);
    HandlerSend(answer);
}

bool g_benefitEndShown = false;

} // namespace

int OnPresetTeamRequest(CInPacket&)
{
    AnswerPresetTeam(kPresetTeamSquadKind, kPresetTeam, kPresetTeamAnswer);
    return 0;
}

int OnPresetTeamRequest2(CInPacket&)
{
    if (::IsFeatureOn(kSpecialTeamFeature))
        AnswerPresetTeam(kSpecialPresetTeam, kSpecialPresetTeam, kPresetTeamAnswer2);
    return 0;
}

void OnPCRoomBenefitEnd()
{
    CClientApp* app = GetClientApp();
    if (!app || !app->IsPCRoom())
        return;
    if (app->PcRoomGrade() > 0) {
        g_benefitEndShown = false;
        return;
    }
    if (g_benefitEndShown)
        return;
    g_benefitEndShown = true;
    g_roomUi->ShowMessage(u"혜택을 받을 수 있는 시간이 종료되어,\n전용구장 PC방 혜택을 받을 수 없습니다.\n PC방 사장님께 문의하세요.");
}

int OnPCRoomBenefit(CInPacket& in)
{
    const std::uint32_t value = in.ReadU32();
    if (CClientApp* app = GetClientApp())
        app->SetPcRoomGrade(static_cast<int>(value));
    AddDeferredCall(GetDeferredMessageQueue(), &OnPCRoomBenefitEnd, 0);
    return 0;
}

int OnSuperTournamentHistories(CInPacket& in)
{
    ReadSuperTournamentHistories(in, OBSuperTournamentHistories::GetInstance()->m_list);
    return 0;
}

int OnSuperTournamentSearchEnd(CInPacket&)
{
    g_roomUi->Do({"CloseSuperTournamentMatchingPopup", {}, {}});
    OBSuperTournamentHistories::GetInstance()->m_values[0] = 0;
    RefreshMainBar();
    return 0;
}

void RegisterRoomMessageHandlers(CClientSocket& socket)
{
    socket.SetHandler(kPCRoomBenefitMessage, OnPCRoomBenefit);
    socket.SetHandler(kSuperTournamentHistoriesMessage, OnSuperTournamentHistories);
    socket.SetHandler(kSuperTournamentSearchEndMessage, OnSuperTournamentSearchEnd);
    socket.SetHandler(kPresetTeamRequestMessage, OnPresetTeamRequest);
    socket.SetHandler(kPresetTeamRequest2Message, OnPresetTeamRequest2);
    // The friend screens are offered 19 afterwards: its first two bytes
    // are their friend-add result.
    socket.SetHandler(19, OnUserPresence);
    socket.SetHandler(23, OnUserStatusBlock);
    socket.SetHandler(46, OnJoinRoomResult);
    socket.SetHandler(48, OnRoomUserUpdate);
    socket.SetHandler(117, OnTeamRecordList);
    socket.SetHandler(167, OnTradeUpdate);
    socket.SetHandler(243, OnTeamValues4);
    socket.SetHandler(244, OnTeamValues8);
    socket.SetHandler(245, OnWCardCounts);
    socket.SetHandler(246, OnSeasonCardCounts);
}
