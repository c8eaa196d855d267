/*
 * Turns the server's team, league, room and quick-match messages into changes of the user state
 * and the game context, and into calls on one replaceable screen object. RegisterTeamHandlers
 * binds each handler to the lobby dispatcher, the match dispatcher or both. The handlers reach
 * screens, feature switches and the connection through g_teamUi, whose base-class methods work on
 * the session, the bridge and the socket. In the two handlers that announce a team, the result
 * byte is tested first and the old team id is taken before ReadOwnTeam replaces it; both then send
 * message 104, whose answer brings the new squad.
 */
#include "client/handlers/teamhandlers.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/gwcsystem.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguegrade.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/lobbyentry.h"
#include "client/data/managers/quickstartmgr.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userrecords.h"
#include "client/data/static/features.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/net/clientsocket.h"
#include "client/handlers/questhandlers.h"
#include "client/net/handlertexts.h"
#include "client/net/packet.h"
#include "client/net/requestsender.h"
#include "client/ui/common/obdialog.h"

namespace {

constexpr char16_t kWrongTeam[] = u"현재 선택할 수 없는 잘못된 팀입니다.";
constexpr char16_t kCouponFailed[] = u"오류가 발생했습니다.";
// The order of the %s marks is part of the contract with BuildTeamTakenTexts: nickname then team
// here and in kMovedC, team then nickname in kMovedB.
constexpr char16_t kMovedA[] = u"%s 님이 %s 팀으로 팀을 이동했습니다.";
constexpr char16_t kMovedB[] = u"%s 팀으로 올긴 %s 님에게 앞으로 승리의 영광이 있기를 바랍니다.";
constexpr char16_t kMovedC[] =
    u"축하합니다!! %s 감독님은\n%s 팀의 감독으로 새롭게 부임했습니다.\n새로운 팀에서도 행운이 있길 바랍니다.";
constexpr char16_t kNewA[] = u"%s 님이 REZEREZUZI2를 시작했습니다.";
constexpr char16_t kNewB[] =
    u"%s 님이 %s 클럽의 감독이 되었습니다. 여러분도 REZEREZUZI2를 시작해보세요. 자신이 좋아하는 명문구단을 만들고, "
    u"%s 님과 REZEREZUZI2에서 실력을 겨뤄보세요";
constexpr char16_t kNewC[] = u"REZEREZUZI2를 시작하신 것을 환영합니다.\n%s 팀을\n최고의 명문구단으로 만들어주세요!!";
constexpr char16_t kGradeFloor[] =
    u"현재 리그 등급에서는 경기에서 지더라도\n더 이상 AI 난이도가 내려가지 않습니다.\n난이도가 어려울 경우에는 리그 "
    u"등급을 내릴 수 있습니다.";
constexpr char16_t kGradeAdjust[] = u"등급조절";
constexpr char16_t kClose[] = u"닫기";

// Message 281's event id and value after a new team when the user leads
// the weekly board.
constexpr std::uint32_t kWeeklyLeaderEvent = 1021;
constexpr std::uint8_t kWeeklyLeaderEventValue = 2;
constexpr std::int32_t kWeeklyLeaderMarkOnTeam = 2;

constexpr std::uint8_t kGradeUpKind = 1;
constexpr std::uint8_t kGradeFloorKind = 2;

ITeamMessageUi g_defaultTeamUi;
// Never null, since SetTeamMessageUi puts the default in place of null; the handlers call through
// it unchecked.
ITeamMessageUi* g_teamUi = &g_defaultTeamUi;

std::u16string Plain(const ZXStringW& s) { return std::u16string(s.c_str() ? s.c_str() : u"", s.GetLength()); }

std::u16string TeamName(std::int32_t id) { return Plain(GetPermanentData()->GetTeamName(id)); }

std::u16string Nickname() { return Plain(CMyInfo::GetInstance()->GetNickname()); }

void SendU8(std::uint16_t id, std::uint8_t v)
{
    CSendPacket p(id);
    p.WriteU8(v);
    g_teamUi->Send(p);
}

// The share popup when the portal or the share feature allows it, else the
// third text in a box.
void AnnounceTeam(const STeamTakenTexts& t)
{
    // The account counts only for the portal feature; feature 48 opens the popup without one. The
    // popup gets all three texts, the box only the last.
    if ((g_teamUi->IsFeatureOn(kPortalFeature) && g_teamUi->HasPortalAccount()) || g_teamUi->IsFeatureOn(kShareFeature))
        g_teamUi->ShowPortalShare(t.shareKind, t.texts[0], t.texts[1], t.texts[2]);
    else
        g_teamUi->ShowMessage(t.texts[2]);
}

} // namespace

void ITeamMessageUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }

void ITeamMessageUi::ShowModelessMessage(const std::u16string& text) { ShowModelessMessageBox(text); }

bool ITeamMessageUi::AskTwoButtons(const std::u16string& text, const std::u16string& confirm,
                                   const std::u16string& other)
{
    return ShowMessageBox(text, 3, nullptr, &confirm, &other);
}

void ITeamMessageUi::Send(const CSendPacket& packet) { CClientSocket::GetInstance()->SendPacket(packet); }

void ITeamMessageUi::SendAndWait(const CSendPacket& packet, int replyId, int timeoutMs)
{
    SendRequest(nullptr, packet, replyId, timeoutMs);
}

bool ITeamMessageUi::IsFeatureOn(int feature) { return ::IsFeatureOn(feature); }

bool ITeamMessageUi::HasPortalAccount() { return CMyInfo::GetInstance()->GetPortalAccount().GetLength() > 0; }

// Drops the first two texts and shows the third, so the user reads the same words as in the box
// AnnounceTeam uses without the popup.
void ITeamMessageUi::ShowPortalShare(int kind, const std::u16string&, const std::u16string&,
                                     const std::u16string& third)
{
    LogInfo("[team] portal share popup, kind %d", kind);
    ShowMessage(third);
}

void ITeamMessageUi::NotifyPeerDisconnect(std::uint32_t type, std::uint32_t index)
{
    CGWCSystem* bridge = CGWCSystem::GetInstance();
    // Without a bridge nobody is told; -1 marks that in the log.
    const int r = bridge ? bridge->PeerDisconnect(static_cast<int>(type), static_cast<int>(index)) : -1;
    LogInfo("[OnPeerDisconnect] to the match factory: %u, %u (%d)", type, index, r);
}

int ITeamMessageUi::GameContextState() { return 0; }

void ITeamMessageUi::LeaveRoomScreen() { LogInfo("[OnLeaveRoom] leave the room screen"); }

// 0 stands for no team, also when no league source is set. OnTeamChange and OnNewLeagueResult rely
// on it to tell a first team from a move.
std::int32_t ITeamMessageUi::OwnTeamId()
{
    ILeagueContextSource* league = CMyInfo::GetInstance()->m_league;
    return league ? league->GetTeamId() : 0;
}

void ITeamMessageUi::ReadOwnTeam(CInPacket& in) { CMyInfo::GetInstance()->ReadLeagueContext(in, false); }

void ITeamMessageUi::SetOwnTeamGrade(std::uint8_t grade)
{
    MyLeagueGrade().Change(grade);
    LogInfo("[OnLeagueGradeChange] grade %u", grade);
}

void ITeamMessageUi::OpenGradePopup(EGradePopup popup)
{
    LogInfo("[OnLeagueGradeChange] grade-%s popup", popup == EGradePopup::Up ? "up" : "down");
}

// The team-creation screens' marker: the item in use that brought the
// user to them (the team change item among others).
void ITeamMessageUi::ClearMakeTeamMarker()
{
    LogInfo("[OnTeamChange] make-team marker cleared");
    CMyInfo::GetInstance()->m_itemInUse = 0;
}

void ITeamMessageUi::SwitchMainView(EMainView view)
{
    LogInfo("[team] switch to the %s screen", view == EMainView::Club ? "club" : "league");
}

void ITeamMessageUi::OpenQuickStartPopup() { LogInfo("[OnQuickMatchStart] quick-start popup"); }

bool ITeamMessageUi::IsLeagueScreen() { return false; }

int ITeamMessageUi::CheckExpiringContracts() { return 0; }

bool ITeamMessageUi::ScheduleDay(std::int32_t& day, std::int32_t& days)
{
    // The own league's day to play is the number of rounds played; the
    // schedule the context restored holds the season's days.
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league) {
        day = days = 0;
        return false;
    }
    // Rounds played serves as a zero-based index: after 1 round of a 2-day season day is 1, the
    // last entry, and after 2 rounds day equals days, which OnQuickMatchStart treats as no day
    // left.
    day = league->GetCurrentRound();
    days = league->m_schedule.GetCount();
    return true;
}

bool ITeamMessageUi::SimulationFlag() { return false; }

void ITeamMessageUi::StartMatchSimulation(int mode) { LogInfo("[OnQuickMatchStart] match simulation, mode %d", mode); }

bool ITeamMessageUi::HasOwnMatchOnDay(std::int32_t day)
{
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // The range is tested before the schedule is indexed. A missing context or a day outside the
    // schedule answers like a day without a match.
    if (!league || day < 0 || day >= league->m_schedule.GetCount())
        return false;
    return FindMatchOfTeam(league->m_schedule[day], league->GetTeamId()) != nullptr;
}

void ITeamMessageUi::CancelQuickStart()
{
    LogInfo("[OnQuickMatchStart] quick start cancelled");
    CQuickStartMgr::GetInstance()->ClosePopup();
}

std::uint32_t ITeamMessageUi::LocalIPv4() { return std::uint32_t(GetLocalIPv4()); }

// Keeps the bare pointer and takes no ownership, so the object must outlive its use here or be
// replaced first.
void SetTeamMessageUi(ITeamMessageUi* ui) { g_teamUi = ui ? ui : &g_defaultTeamUi; }

// Picks the text set and the share kind together. The format string has one s for each %s, and the
// arguments follow the order of the marks, so the second moved text takes the team first.
STeamTakenTexts BuildTeamTakenTexts(bool hadTeam, const std::u16string& nickname, const std::u16string& team)
{
    STeamTakenTexts t;
    const ZXStringW n(nickname.c_str(), int(nickname.size()));
    const ZXStringW m(team.c_str(), int(team.size()));
    if (hadTeam) {
        t.shareKind = kShareMovedTeam;
        FormatTranslated(t.texts[0], kMovedA, "ss", n, m);
        FormatTranslated(t.texts[1], kMovedB, "ss", m, n);
        FormatTranslated(t.texts[2], kMovedC, "ss", n, m);
    } else {
        t.shareKind = kShareNewManager;
        FormatTranslated(t.texts[0], kNewA, "s", n);
        FormatTranslated(t.texts[1], kNewB, "sss", n, m, n);
        FormatTranslated(t.texts[2], kNewC, "s", m);
    }
    return t;
}

int OnPeerDisconnect(CInPacket& in)
{
    const std::uint32_t type = in.ReadU32();
    const std::uint32_t index = in.ReadU32();
    LogInfo("PeerDisconnect Type: %d, index: %d", int(type), int(index));
    g_teamUi->NotifyPeerDisconnect(type, index);
    return 0;
}

// Outside state 6 the two bytes stay unread. In it, slots 2 and 7 trade their users; if only slot
// 2 is taken, its user moves to 7 and slot 2 is left empty.
int OnSwapSlotsInMatch(CInPacket& in)
{
    if (g_teamUi->GameContextState() != kSlotSwapState)
        return 0;
    const std::uint8_t a = in.ReadU8();
    const std::uint8_t b = in.ReadU8();
    CGameContext* context = CGameContext::GetInstance();
    // Both users are found before either seat changes, so the second lookup
    // cannot find the first user again in its new seat.
    USERINFO* first = context->FindUserBySlot(a);
    USERINFO* second = context->FindUserBySlot(b);
    if (first)
        first->slot = b;
    if (second)
        second->slot = a;
    return 0;
}

int OnLeaveRoom(CInPacket& in)
{
    const std::uint8_t flag = in.ReadU8();
    const ZXStringW text = in.ReadString();
    CGameContext* context = CGameContext::GetInstance();
    // The text is stored whatever the flag says; the flag only decides whether leaving is
    // considered.
    context->SetRoomText(text);
    if (!flag)
        return 0;
    const int index = context->GetMyGroup();
    // The user leaves when no entrant has more wins than the own one, so a tie at the top counts,
    // and so does an empty bracket, where 0 equals 0.
    if (CountWins(context->bracket, index) == MaxWins(context->bracket))
        g_teamUi->LeaveRoomScreen();
    return 0;
}

// Works as a chain of checks. Result 0 ends with a refusal shown to the user; otherwise mode 0
// must pass screen, contracts, schedule and own match, mode 1 only screen and contracts, and other
// modes go straight to the request. A failed check cancels the quick start and sends nothing.
int OnQuickMatchStart(CInPacket& in)
{
    const std::uint8_t mode = in.ReadU8();
    const std::uint8_t result = in.ReadU8();
    if (result == 0) {
        if (g_teamUi->IsFeatureOn(kQuickStartPopupFeature))
            g_teamUi->OpenQuickStartPopup();
        else
            g_teamUi->ShowModelessMessage(Plain(in.ReadString()));
        return 0;
    }
    const auto contractsPass = [] {
        const int c = g_teamUi->CheckExpiringContracts();
        // 0 and 4 stop the match; other results, such as 1 or 2, let it go on.
        return c != 0 && c != 4;
    };
    if (mode == 0) {
        if (!g_teamUi->IsLeagueScreen() || !contractsPass()) {
            g_teamUi->CancelQuickStart();
            return 0;
        }
        std::int32_t day = 0, days = 0;
        // Comes before HasOwnMatchOnDay, so that the end of the season is logged as such and not
        // as a missing match.
        if (!g_teamUi->ScheduleDay(day, days) || day >= days) {
            LogError("invalid client schedule data [%d/%d]", day, days);
            g_teamUi->CancelQuickStart();
            return 0;
        }
        // The simulation takes the place of the server match, so the quick start is cancelled and
        // no request goes out.
        if (result == 2 && g_teamUi->SimulationFlag()) {
            g_teamUi->StartMatchSimulation(3);
            g_teamUi->CancelQuickStart();
            return 0;
        }
        if (!g_teamUi->HasOwnMatchOnDay(day)) {
            const CMyInfo* me = CMyInfo::GetInstance();
            LogError("can't find OBMatch of user [%d], day[%d]", me->m_user ? int(me->m_user->userId) : 0, day);
            g_teamUi->CancelQuickStart();
            return 0;
        }
    } else if (mode == 1) {
        if (!g_teamUi->IsLeagueScreen() || !contractsPass()) {
            g_teamUi->CancelQuickStart();
            return 0;
        }
    }
    CSendPacket request(kQuickMatchRequestMessage);
    request.WriteU8(mode);
    request.WriteU32(g_teamUi->LocalIPv4());
    // Gives the server up to 600000 ms, ten minutes, to answer with message 46.
    g_teamUi->SendAndWait(request, kQuickMatchReply, kQuickMatchTimeoutMs);
    return 0;
}

int OnTeamChange(CInPacket& in)
{
    if (in.ReadU8() == 0) {
        g_teamUi->ShowMessage(Localized(kWrongTeam));
        LogError("OnTeamChange : result is not TRUE!!");
        return 0;
    }
    // Taken first because ReadOwnTeam overwrites it. The text appears only for a move between two
    // different teams: 11 to 12 is told, 12 to 12 and 0 to 12 are not.
    const std::int32_t before = g_teamUi->OwnTeamId();
    g_teamUi->ReadOwnTeam(in);
    const std::int32_t after = g_teamUi->OwnTeamId();
    if (before != 0 && before != after)
        AnnounceTeam(BuildTeamTakenTexts(true, Nickname(), TeamName(after)));
    g_teamUi->ClearMakeTeamMarker();
    g_teamUi->SwitchMainView(EMainView::League);
    // Id 104 goes both ways: this one asks the server, and its own 104 comes back to
    // OnDreamTeamCoupon.
    SendU8(kDreamTeamCouponMessage, 1);
    return 0;
}

int OnDreamTeamCoupon(CInPacket& in)
{
    if (in.ReadU8() == 0) {
        g_teamUi->ShowMessage(Localized(kCouponFailed));
        LogError("OnDreamTeamCoupon : result is not TRUE!!");
        return 0;
    }
    g_teamUi->ReadOwnTeam(in);
    LogInfo("[OnDreamTeamCoupon] the new squad read");
    return 0;
}

int OnNewLeagueResult(CInPacket& in)
{
    if (in.ReadU8() == 0) {
        g_teamUi->ShowMessage(Localized(kWrongTeam));
        LogError("OnNewLeagueResult : result is not TRUE!!");
        return 0;
    }
    // Skips the two bytes between the result and the team id; without these reads the id would be
    // taken from the wrong place.
    in.ReadU8();
    in.ReadU8();
    const auto team = std::int32_t(in.ReadU32());
    // Must be taken before ReadOwnTeam, after which a first team could not be told from a change.
    // The name comes from the id in the message head, so the text can be shown before the team is
    // read.
    const bool hadTeam = g_teamUi->OwnTeamId() != 0;
    LogInfo("[OnNewLeagueResult] team %d taken", team);
    AnnounceTeam(BuildTeamTakenTexts(hadTeam, Nickname(), TeamName(team)));
    g_teamUi->ReadOwnTeam(in);
    g_teamUi->SwitchMainView(g_teamUi->IsFeatureOn(kClubScreenFeature) ? EMainView::Club : EMainView::League);
    SendU8(kDreamTeamCouponMessage, 1);
    // Sent after message 104, and only while feature 35 is on and the stored mark is 2.
    if (g_teamUi->IsFeatureOn(kWeeklyLeaderFeature) &&
        CWeeklyLeaderBoardMgr::GetInstance()->GetState().values[kWeeklyLeaderMarkValue] == kWeeklyLeaderMarkOnTeam) {
        CSendPacket p(kWeeklyLeaderRewardMessage);
        p.WriteU32(kWeeklyLeaderEvent);
        p.WriteU8(kWeeklyLeaderEventValue);
        g_teamUi->Send(p);
    }
    return 0;
}

int OnLeagueGradeChange(CInPacket& in)
{
    const std::uint8_t grade = in.ReadU8();
    const std::uint8_t kind = in.ReadU8();
    // Stored before either popup opens, since the grade popups read the grade the message left.
    g_teamUi->SetOwnTeamGrade(grade);
    if (kind == kGradeUpKind) {
        g_teamUi->OpenGradePopup(EGradePopup::Up);
    } else if (kind == kGradeFloorKind) {
        if (g_teamUi->AskTwoButtons(Localized(kGradeFloor), Localized(kGradeAdjust), Localized(kClose)))
            g_teamUi->OpenGradePopup(EGradePopup::Down);
    }
    return 0;
}

int OnOfflineGameResult(CInPacket& in)
{
    CInPacket section;
    in.ReadCompressedSection(section);
    const ZXStringW text = section.ReadString();
    COfflineGameResultMgr* results = COfflineGameResultMgr::GetInstance();
    // Only a text that parses reaches the local file, so a refused one does not write over it.
    if (results->InitDynamicInfo(text))
        results->SaveLocalFile();
    return 0;
}

SUserTeamRecord* ITeamMessageUi::LocalUserRecord() { return &CMyInfo::GetInstance()->m_teamRecord; }

// The game context keeps no mode byte yet: mode 0 until it does.
int ITeamMessageUi::GameContextMode() { return 0; }

bool ITeamMessageUi::GameContextExtraFlag() { return false; }

void ITeamMessageUi::RebuildLocalUser(ELocalUserBuild build)
{
    // Indexed by the enum value, so the names must stay in the order Plain, WorldCup, Tournament.
    static const char* const kNames[] = {"plain", "world cup", "tournament"};
    LogInfo("[OnMyTeamUpdate] rebuild the local user (%s)", kNames[static_cast<int>(build)]);
    // The modes' own builds belong to their screens, which rebuild the
    // user as they set up their matches.
    if (build == ELocalUserBuild::Plain)
        RebuildLocalUserFromOwnTeam();
}

// Mode 2 is tested without the flag; the flag matters only in mode 3, where it turns the
// tournament build into the plain one. Modes not named here are plain too.
ELocalUserBuild LocalUserBuildFor(int mode, bool extraFlag)
{
    if (mode == 2)
        return ELocalUserBuild::WorldCup;
    if (mode == 3 && !extraFlag)
        return ELocalUserBuild::Tournament;
    return ELocalUserBuild::Plain;
}

int OnMyTeamUpdate(CInPacket& in)
{
    SUserTeamRecord* record = g_teamUi->LocalUserRecord();
    if (!record) {
        LogError("OnMyTeamUpdate : no own team record");
        return 0;
    }
    // Empties the old squad first, so 3 players followed by a message with 2 leave 2. The room
    // user is rebuilt after the read, because the plain build is made from the own team.
    record->players.RemoveAll();
    ReadProfileAndPlayers(in, *record);
    g_teamUi->RebuildLocalUser(LocalUserBuildFor(g_teamUi->GameContextMode(), g_teamUi->GameContextExtraFlag()));
    return 0;
}

int OnOwnTeamData(CInPacket& in)
{
    // An empty body carries no team; reading one from it would run past the end.
    if (in.GetRemaining() > 0)
        g_teamUi->ReadOwnTeam(in);
    return 0;
}

int OnTeamCounterUpdate(CInPacket& in)
{
    // Read even without a record, so the message is used up either way. The value replaces the
    // counter and is not added to it.
    const std::uint16_t value = in.ReadU16();
    if (SUserTeamRecord* record = g_teamUi->LocalUserRecord())
        record->profile.starPoints = value;
    return 0;
}

int OnServerFlags(CInPacket& in)
{
    CMyInfo::GetInstance()->m_serverFlags |= in.ReadU8();
    return 0;
}

int OnFormationRecords(CInPacket& in)
{
    if (g_teamUi->IsFeatureOn(kFormationRecordsFeature))
        CWorldTourFormationRecords::GetInstance()->ReadAll(in);
    return 0;
}

// Messages 17 and 184 are bound twice because they can arrive in either dispatcher; 47 is bound
// for matches only, and the rest for the lobby only.
void RegisterTeamHandlers(CClientSocket& socket)
{
    socket.SetHandler(kPeerDisconnectMessage, OnPeerDisconnect);
    socket.SetMatchHandler(kPeerDisconnectMessage, OnPeerDisconnect);
    socket.SetMatchHandler(kSwapSlotsMessage, OnSwapSlotsInMatch);
    socket.SetHandler(kLeaveRoomMessage, OnLeaveRoom);
    socket.SetHandler(kQuickMatchAnswerMessage, OnQuickMatchStart);
    socket.SetHandler(kTeamChangeMessage, OnTeamChange);
    socket.SetHandler(kDreamTeamCouponMessage, OnDreamTeamCoupon);
    socket.SetHandler(kNewLeagueResultMessage, OnNewLeagueResult);
    socket.SetHandler(kLeagueGradeChangeMessage, OnLeagueGradeChange);
    socket.SetHandler(kOfflineResultMessage, OnOfflineGameResult);
    socket.SetMatchHandler(kOfflineResultMessage, OnOfflineGameResult);
    socket.SetHandler(kFormationRecordsMessage, OnFormationRecords);
    socket.SetHandler(kMyTeamUpdateMessage, OnMyTeamUpdate);
    socket.SetHandler(kOwnTeamDataMessage, OnOwnTeamData);
    socket.SetHandler(kTeamCounterMessage, OnTeamCounterUpdate);
    socket.SetHandler(kServerFlagsMessage, OnServerFlags);
}
