// The result screen: the match reports, the packet handlers, the co-op
// countdown, the leave protocol and the routing back to the lobbies.
#include "client/screens/results/resultpane.h"
#include "client/screens/results/battlegamepane.h"
#include "client/screens/results/battlesimulation.h"
#include "client/screens/results/resultclubtour.h"
#include "client/screens/results/rewardpopup.h"
#include "client/screens/results/userlists.h"
#include "client/screens/results/userinfoformation.h"
#include "client/screens/results/quickauction.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/gwcsystem.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/moduleutil.h"
#include "client/core/app/nation.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/newsboard.h"
#include "client/net/channelmigration.h"
#include "client/net/packet.h"
#include "client/screens/rooms/coopendnotice.h"
#include "client/screens/lobby/baritems.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/matchstart.h"
#include "client/screens/lobby/matchsimulation.h"
#include "client/screens/lobby/switches.h"
#include "client/ui/notice/sharebox.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/pcroom.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/rooms/roompanels.h"
#include "client/screens/results/bigballbonus.h"
#include "client/screens/results/coopreward.h"
#include "client/screens/results/leaguevictory.h"
#include "client/screens/results/resultcoop.h"
#include "client/screens/results/resultmain.h"
#include "client/screens/results/resultfield.h"
#include "client/screens/results/resultevaluation.h"
#include "client/screens/results/resultrecord.h"
#include "client/screens/results/stwinnerpopup.h"
#include "client/screens/rooms/worldtourreward.h"
#include "client/screens/squad/playerlist.h"
#include "client/screens/lobby/specialevent.h"
#include "client/handlers/eventmessages.h"
#include "client/ui/notice/neweventreward.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/itemuse.h"
#include "client/screens/cards/cardpane.h"
#include "client/data/managers/auctionstore.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"
#include "engine/interface/parmatch.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"

#include <algorithm>
#include <random>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Runs the result screen from the end of a match until the user is back in a lobby or room. The
// pane asks the installed IResultHost for game state and makes its screen switches through it; the
// default host answers from the game context and the managers. The action button and the countdown
// send leave or continue requests, and the answers come back through OnPacket, which picks the
// next screen. m_leavePhase carries the state between a button press and its answer. Badges placed
// on the shared main bar are taken back in OnClose.
IResultHost g_resultDefaultHost;
IResultHost* g_resultHost = &g_resultDefaultHost;
// Carries OpenResultScreen's argument to CreateResultScreen, because the screen switch takes a
// creator function without parameters. It must be set before the switch starts.
bool g_resultOpenAfterMatch = false;

constexpr int kBarActionButton = 12;
constexpr int kBarPCRoomBadge = 17;
constexpr int kBarPremiumBadge = 26;
constexpr int kBarBeginnerBadge = 27;
constexpr int kScreenPCRoomBadge = 3;
constexpr int kScreenPremiumBadge = 4;
constexpr int kScreenBeginnerBadge = 5;

CGameContext& ResultContext() { return *CGameContext::GetInstance(); }

std::u16string ResultText(ZXString<char16_t> const& s)
{
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// Reads g_resultOpenAfterMatch at the moment of creation and returns null when Create fails.
CPane* CreateResultScreen()
{
    ZRef<CResultPane> s = new CResultPane(g_resultOpenAfterMatch);
    return s->Create(0) ? s.get() : nullptr;
}

void NoTransition(CPane*, CPane*) {}

}  // namespace

// Expects a folder that is already canonical, since its parts are compared one by one with the
// canonical full path. With folder /u/replay, the name a.rec passes, while /u/replay2/a.rec fails
// because replay2 is a different part, which a plain prefix comparison would miss.
bool ResultPathInside(std::filesystem::path const& folder, std::string const& name)
{
    namespace fs = std::filesystem;
    // No folder confines nothing.
    if (name.empty() || folder.empty())
        return false;
    const fs::path p(name);
    // Any ".." part is refused outright, even one that would still end inside the folder, such as
    // a/../b.
    for (auto const& part : p)
        if (part == "..")
            return false;
    // The error code form keeps a file system failure from throwing; a path that cannot be
    // resolved counts as outside.
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(p.is_absolute() ? p : folder / p, ec);
    if (ec)
        return false;
    auto f = folder.begin();
    auto g = full.begin();
    for (; f != folder.end(); ++f, ++g)
        if (g == full.end() || *f != *g)
            return false;
    // The path must have at least one part left after the folder, so the folder itself is not
    // inside.
    return g != full.end();
}

namespace {

}  // namespace

// The enum value is the index into the table, so the names must stay in the order of EResultTarget
// and a new target needs its name at the same place.
char const* ResultTargetName(EResultTarget t)
{
    static char const* const names[] = {"CClubPane", "CWorldTourLobby", "CWorldTourPreSeason", "CFellowship",
                                        "CWorldCupPVPLobbyPane", "MultiPlay", "LeaguePlay", "LeagueSimulation",
                                        "AfcSimulation", "WorldCupPvESimulation", "CCoopPane", "CWaitingRoomPane",
                                        "CWorldCupPVPRoomPane", "CSuperTournamentWinnerPopup00",
                                        "CSuperTournamentWinnerPopup01"};
    return names[static_cast<int>(t)];
}

// ------------------------------------------------------------------ host

int IResultHost::GameType() { return ResultContext().gameType; }
int IResultHost::RoomKind() { return ResultContext().roomKind; }
// The game context's co-op test (a co-op room or a co-op game) over this
// host's own kind and type.
bool IResultHost::CoopMatch() { return RoomKind() == 6 || GameType() == 6; }
// A club league match: the room's club-league matching byte (message 49).
bool IResultHost::ClubMatch() { return ResultContext().clubLeagueMatching != 0; }
bool IResultHost::Online() { return ResultContext().roomFlagA != 0; }
// Online and offline world cup matches exclude each other, as this needs Online and WorldCupPvE
// needs it false. WorldCupStyle joins the two.
bool IResultHost::WorldCupOnline() { return Online() && ResultContext().IsWorldCupGame(); }
bool IResultHost::WorldCupRoomMatch() { return WorldCupOnline() && ResultContext().IsWorldCupPVPRoom(); }
bool IResultHost::WorldCupPvE() { return !Online() && GameType() == 3; }
// The room's world-tour byte (message 49): 1 a season match, 2 a
// pre-season match. The world cup's room states use the same byte (3), which
// is no world-tour kind.
int IResultHost::WorldTourKind()
{
    // Example: room modes 1 and 2 pass through, while 0 and 3 both give 0.
    const int kind = ResultContext().roomMode;
    return kind == 1 || kind == 2 ? kind : 0;
}
// The callers treat 0 to 7 as a fellowship match and 8 or above as none.
int IResultHost::FellowshipIndex() { return static_cast<int>(ResultContext().fellowshipIndex); }
bool IResultHost::SuperTournament() { return ResultContext().tournamentOptions[kSuperTournamentOption] != 0; }
bool IResultHost::SpecialEvent() { return ResultContext().IsSpecialEventGame(); }
// True for a match that belongs to a special mode. OnActionButton uses it to send a leave instead
// of a continue and to go on to the mode's own lobby.
bool IResultHost::ModeMatch()
{
    return WorldCupOnline() || WorldTourKind() != 0 || FellowshipIndex() < 8 || SuperTournament() || SpecialEvent();
}
bool IResultHost::SimulatedLeague() { return false; }
// A room match: the room was made in the multi-play lobby (message 49's
// multi-play byte, the context's direct-match flag).
bool IResultHost::RoomMatch() { return ResultContext().directMatch != 0; }
// True when the user's own slot is not a playing one. OnLeaveReply uses this offline to send the
// user to a simulation screen rather than back to league play.
bool IResultHost::OwnSlotFirst() { return !IsPlayingSlot(static_cast<std::int8_t>(ResultContext().GetMySlot())); }
// True when the opponent's slot is held by the computer.
bool IResultHost::OpposingFirstSlotEmpty() { return ResultContext().IsCpuSlot(ResultContext().GetOpponentSlot()); }
// Counts the bracket wins of each side from 0 to 7 and returns the highest count. Winners 0, 2, 0
// give 2; a bracket in which none of these sides has won gives 0.
int IResultHost::SeriesMostWins()
{
    int most = 0;
    for (int side = 0; side < 8; ++side) {
        int n = 0;
        for (auto const& m : ResultContext().bracket)
            n += m.winner == side ? 1 : 0;
        most = std::max(most, n);
    }
    return most;
}
int IResultHost::SeriesOwnWins()
{
    int n = 0;
    const int own = ResultContext().GetMyGroup();
    for (auto const& m : ResultContext().bracket)
        n += m.winner == own ? 1 : 0;
    return n;
}
// One win meets the target, so OnActionButton stops asking for another series match as soon as the
// user has won once.
int IResultHost::SeriesTarget() { return 1; }
int IResultHost::ReturnKind() { return ResultContext().resultViewFlag; }
void IResultHost::SetReturnKind(int kind) { ResultContext().resultViewFlag = kind; }
// A move is under way while its login token is held.
bool IResultHost::ChannelMigrationRunning() { return CChannelMigration::GetInstance()->GetMoveToken() != 0; }
bool IResultHost::PrepareChannelMove(CPane* screen) { return MoveBackToPendingChannel(screen); }
// Gives 0 to 2 for a stage that was won before the final, and -1 for an empty history, a latest
// stage without its flag, or a value of 3 and more. ReturnToLobby opens the winner popup only for
// 0 to 2.
int IResultHost::SuperTournamentWinnerValue()
{
    // The latest stage, when it was won and was not the final.
    OBSuperTournamentHistories* h = OBSuperTournamentHistories::GetInstance();
    if (h->m_list.IsEmpty() || !h->IsLatestFlagSet() || h->GetLatestValue() >= 3)
        return -1;
    return static_cast<int>(h->GetLatestValue());
}
// No fatigue model is kept on this side yet.
float IResultHost::FatigueFactor() { return 1.0f; }
int IResultHost::Nation() { return GetNationCode(); }

// Null while there is no bridge or no last match, so each caller has to test it.
Tarn::CParMatch* IResultHost::Match()
{
    CGWCSystem* bridge = CGWCSystem::GetInstance();
    return bridge ? bridge->LastMatch() : nullptr;
}
// A group of -1 counts as the first team here, in line with LocalSide, which raises negative
// groups to 0.
bool IResultHost::LocalTeamFirst() { return ResultContext().GetMyGroup() <= 0; }
int IResultHost::LocalSide() { return std::max(ResultContext().GetMyGroup(), 0); }
int IResultHost::OtherSide() { return std::max(ResultContext().GetOpponentGroup(), 0); }
// Reduces two side numbers to a team index of 0 or 1. The sides need not be 0 and 1: a user on
// side 5 against side 2 gets 1, a user on side 2 gets 0. Equal sides give 0.
int IResultHost::UserTeamIndex() { return LocalSide() > OtherSide() ? 1 : 0; }
std::int32_t IResultHost::OwnTeamId() { return LobbyHost().TeamId(); }
bool IResultHost::WorldCupStyle() { return WorldCupPvE() || WorldCupOnline(); }
// Without the permanent data the country is 0, and a path is still built from that.
std::u16string IResultHost::TeamFlagPath(std::int32_t teamId, int size)
{
    COBPermanentData const* data = COBPermanentData::Published();
    ZXStringW path;
    // The special event's teams are national teams of its own table.
    const long country = SpecialEvent() ? CNationalTeamTable::GetInstance()->TeamCountry(teamId)
                                        : (data ? data->GetWorldCupTeamCountry(teamId) : 0);
    GetWorldCupFlagPath(path, size, static_cast<int>(country));
    return ResultText(path);
}

namespace {

// Back from a league match: the league play screen opens the news of the
// match day (the after-match news popup) once it is shown.
void BackToLeaguePlay(IResultHost& host)
{
    SLeagueNewsBoard::GetInstance()->returnedFromMatch = 1;
    host.Go(EResultTarget::LeaguePlay);
}

} // namespace

// The one place where a target turns into a real screen switch. The pane calls this rather than
// the switch functions, so a host installed with SetResultHost sees where the pane wants to go.
void IResultHost::Go(EResultTarget target)
{
    switch (target) {
    case EResultTarget::Club: SwitchToClub(); return;
    case EResultTarget::WorldTourLobby: SwitchToWorldTourLobby(); return;
    case EResultTarget::WorldTourPreSeason: SwitchToWorldTourPreSeason(); return;
    case EResultTarget::Fellowship: SwitchToFellowship(); return;
    case EResultTarget::WorldCupPVPLobby: SwitchToWorldCupPVPLobby(); return;
    case EResultTarget::MultiPlay: SwitchToMultiPlayPane(); return;
    case EResultTarget::LeaguePlay: SwitchToMainScreen(EMainScreen::LeaguePlay); return;
    // The simulation screens start at once with flags 0 and return to
    // their lobbies when the display ends.
    case EResultTarget::LeagueSimulation: OpenLeagueSimulationScreen(0); return;
    case EResultTarget::AfcSimulation: OpenAfcSimulationScreen(0); return;
    case EResultTarget::WorldCupPvESimulation: OpenWorldCupPvESimulationScreen(0); return;
    case EResultTarget::Coop: SwitchToCoop(); return;
    case EResultTarget::WaitingRoom: SwitchToWaitingRoom(); return;
    case EResultTarget::WorldCupPVPRoom: SwitchToWorldCupPVPRoom(); return;
    case EResultTarget::SuperTournamentWinner00:
    case EResultTarget::SuperTournamentWinner01:
        // Both popup targets share one call: the flag picks the variant and the stage is read
        // again from the history.
        OpenSuperTournamentWinnerPopup(target == EResultTarget::SuperTournamentWinner00, SuperTournamentWinnerValue());
        return;
    default: LogInfo("[CResultPane] no screen %s yet", ResultTargetName(target));
    }
}
void IResultHost::CloseLeagueVictory()
{
    if (CResultLeagueVictory* open = FindLeagueVictory())
        open->Close();
}
void IResultHost::OpenCoopReward() { OpenCoopRewardOnce(); }
void IResultHost::OpenLeagueVictory() { OpenLeagueVictoryOnce(); }
bool IResultHost::SwitchedAway(CPane* screen) { return GetMainScreen() != screen; }
void IResultHost::ShowCoopEndNotice() { ::ShowCoopEndNotice(); }
void IResultHost::SetRoomReturn()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->SetRoomReturn(true);
}
void IResultHost::ShowMainBar(bool show) { ScreenServices().ShowMainBar(show); }
// The season must be over and the own team ranked first; without a league context the answer is
// no.
bool IResultHost::SeasonWon()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league && league->IsSeasonOver() && league->GetTeamRank(league->GetTeamId()) == 1;
}
// Writes every entry of the array, with empty ones when there is no user info, so callers may pass
// it uninitialised.
void IResultHost::OperatorBonuses(SGmGrace (&out)[kGmGraceEntries])
{
    CMyInfo* me = CMyInfo::GetInstance();
    for (int i = 0; i < kGmGraceEntries; ++i)
        out[i] = me ? SGmGrace {static_cast<std::uint32_t>(me->m_flagValues[i].flag), me->m_flagValues[i].data}
                    : SGmGrace {};
}

void IResultHost::SetActionButton(int mode, int style)
{
    if (CMainBar* bar = CMainBar::Published())
        bar->SetActionButton(mode, style);
}
void IResultHost::SetActionText(std::u16string const& text)
{
    if (CMainBar* bar = CMainBar::Published())
        SetPaneText(bar->GetChildByIndex(kBarActionButton), text);
}
void IResultHost::SetActionAlpha(int offset, int ms)
{
    // The button's layer fades toward the offset; 0 ms stops a running fade
    // there.
    if (CMainBar* bar = CMainBar::Published())
        FadeResultPane(bar->GetChildByIndex(kBarActionButton), offset, ms);
}
// Collects everything the badges depend on into one value. It is computed anew on each call, so
// two calls may differ when a booster or an item runs out in between.
SResultBonus IResultHost::Bonus()
{
    SResultBonus b;
    b.pcRoom = LobbyHost().IsPCRoom();
    const int nation = Nation();
    // The table rates and the room's own bonuses are filled only in a PC room with a running app;
    // otherwise they keep the defaults of SResultBonus.
    if (CClientApp* app = GetClientApp(); app && b.pcRoom) {
        // The table's rates for the room's grade, and the room's own
        // bonuses that light the root indicator (7) and move the premium
        // badge aside (8).
        const int grade = GetPCRoomGrade(app->PcRoomCode(), nation);
        CIGRBonusTable const& table = *CIGRBonusTable::GetInstance();
        b.managerTableRate = GetManagerExpBonusPercent(table, grade);
        b.playerTableRate = GetPlayerExpBonusPercent(table, grade);
        b.roomBonus7 = app->GetPCRoomBonus(kResultRootIndicatorBonus, nation, nullptr) != 0;
        b.roomBonus8 = app->GetPCRoomBonus(kResultPremiumShiftBonus, nation, nullptr) != 0;
    }
    b.booster = IsPCRoomBoosterActive();
    if (CMyInfo* me = CMyInfo::GetInstance()) {
        b.premiumDays = me->m_premiumGrade;
        b.premiumGrade = me->m_premiumTier;
    }
    // One usable membership item is enough. The "or" stops looking items up once one was found.
    for (std::uint32_t code : kPremiumMembershipItems)
        b.premiumItem = b.premiumItem || OwnsUsableItem(code);
    b.managerLevel = LobbyHost().ManagerLevel();
    // The date comes from the server time, not from the local clock, so changing the computer's
    // date does not move the bonus periods.
    const SYSTEMTIME t = LobbyHost().ServerTime();
    b.year = t.wYear;
    b.month = t.wMonth;
    b.day = t.wDay;
    return b;
}
CPane* IResultHost::MainBarChild(int index)
{
    CMainBar* bar = CMainBar::Published();
    return bar ? bar->GetChildByIndex(index) : nullptr;
}
CPane* IResultHost::RootIndicator()
{
    CPane* root = CPaneMan::PublishedRoot();
    return root ? root->GetChildByIndex(28) : nullptr;
}
std::uint32_t IResultHost::Milliseconds() { return LobbyHost().Milliseconds(); }

// Does nothing except log when the folder cannot be resolved or the name leads outside it.
void IResultHost::DeleteReplayFile(std::string const& name)
{
    // The name comes from the match record: only a regular file inside the
    // replay folder is removed (no "..", no link out, nothing elsewhere).
    namespace fs = std::filesystem;
    std::error_code ec;
    // The folder is made canonical here because ResultPathInside compares its parts with a
    // canonical path.
    const fs::path folder = fs::weakly_canonical(fs::path(platform::Utf16ToUtf8(GetUserDataFolder())) / "replay", ec);
    std::string plain = name;
    // Backslashes become slashes first, so that on platforms where a backslash is an ordinary
    // character the name is still split into parts and a ".." among them is found.
    std::replace(plain.begin(), plain.end(), '\\', '/');
    if (ec || !ResultPathInside(folder, plain)) {
        LogInfo("[CResultPane] replay file outside the replay folder left alone");
        return;
    }
    const fs::path path = fs::path(plain).is_absolute() ? fs::path(plain) : folder / plain;
    // symlink_status looks at the entry itself without following it, so a name that is a link is
    // not a regular file and stays. A missing file is skipped the same way.
    if (fs::is_regular_file(fs::symlink_status(path, ec)))
        fs::remove(path, ec);
}

// Holding the item is not enough: it must also be available for use.
bool IResultHost::OwnsUsableItem(std::uint32_t code)
{
    CUserItemPool* pool = CUserItemPool::GetInstance();
    return pool && pool->FindItem(code) && pool->IsItemAvailable(code, 1);
}
int IResultHost::PcRoomLpBonus()
{
    CClientApp* app = GetClientApp();
    if (!app || !app->IsPCRoom())
        return 0;
    return GetLPBonusPercent(*CIGRBonusTable::GetInstance(), app->PcRoomGrade());
}
bool IResultHost::PcRoomBooster() { return IsPCRoomBoosterActive(); }
// The index picks one of the four numbers of the free data: 0 the id, 1 to 3 the arguments. Any
// other index, a missing league or an unknown key gives 0, which a caller cannot tell from a
// stored 0.
std::int32_t IResultHost::LeagueFreeNumber(std::int32_t key, int index)
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    FreeData f;
    if (!league || !league->GetFreeData(key, f))
        return 0;
    const std::int32_t numbers[] = {f.id, f.m_nArg1, f.arg2, f.arg3};
    return index >= 0 && index < 4 ? numbers[index] : 0;
}
// Replaces the whole growth list rather than adding to it, then raises the changed flag.
void IResultHost::StorePlayerGrowth(std::vector<std::array<std::uint32_t, 3>> const& growth)
{
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_playerGrowth = growth;
    me->m_playerGrowthChanged = true;
}
void IResultHost::SetOwnStarFlag(bool star)
{
    if (USERINFO* u = ResultContext().FindUser(static_cast<long>(LobbyHost().MyUserNumber())))
        u->starPlayer = star;
}
// Leaves out untouched when it returns false, so the caller must test the result before using the
// value.
bool IResultHost::ManagerRecordExperience(std::int32_t& out)
{
    CMyInfo* me = CMyInfo::GetInstance();
    if (!me->m_user)
        return false;
    out = me->m_user->managerExperience;
    return true;
}
void IResultHost::SetManagerRecordExperience(std::int32_t experience)
{
    if (CMyInfo* me = CMyInfo::GetInstance(); me->m_user)
        me->m_user->managerExperience = experience;
}
// Without the permanent data the level cannot be derived from the experience, so the manager's
// current level is returned whatever value was passed.
int IResultHost::ManagerLevelOf(std::int32_t experience)
{
    COBPermanentData* data = COBPermanentData::Published();
    return data ? data->GetManagerLevel(experience) : LobbyHost().ManagerLevel();
}
std::int32_t IResultHost::ManagerLevelThreshold(int level) { return LobbyHost().LevelExperience(level); }
// A negative percent leaves the percentage on the bar as it is; level and name are written in any
// case.
void IResultHost::ShowBarLevel(int level, std::u16string const& name, int percent)
{
    CMainBar* bar = CMainBar::Published();
    if (!bar)
        return;
    SetPaneText(bar->GetChildByIndex(kBarLevel), LobbyFormat(u"%d", level));
    SetPaneText(bar->GetChildByIndex(kBarName), name);
    if (percent >= 0)
        SetPaneText(bar->GetChildByIndex(kBarPercent), LobbyFormat(u"%d", percent));
}
void IResultHost::ShowBox(std::u16string const& text, int kind) { LobbyHost().ShowMessage(text, kind); }

bool IResultHost::Ask(std::u16string const& text) { return LobbyHost().ShowMessage(text, 3); }
void IResultHost::ShowModeless(std::u16string const& text) { LobbyHost().ShowModelessMessage(text); }
// Returns false without showing anything when social sharing is not offered, so the caller can
// tell that no box came up.
bool IResultHost::ShowRecruitShare(std::u16string const& first, std::u16string const& second, std::u16string const& text)
{
    if (!SocialShareOffered())
        return false;
    ShowMessageBoxWithShare(kRecruitShareKind, first, second, text);
    return true;
}
std::u16string IResultHost::ManagerNickname()
{
    CMyInfo* me = CMyInfo::GetInstance();
    const ZXStringW nick = me ? me->GetNickname() : ZXStringW();
    return std::u16string(nick.c_str(), static_cast<std::size_t>(nick.GetLength()));
}
// The number of uses left, or 0 when the item is missing or cannot be used now. A found item
// implies a pool, so the pool needs no second test.
int IResultHost::DoubleOpenUses()
{
    CUserItemPool* pool = CUserItemPool::GetInstance();
    OBUserInventory* item = pool ? pool->FindItem(kDoubleOpenItem) : nullptr;
    return item && pool->IsItemAvailable(kDoubleOpenItem, 1) ? item->Count() : 0;
}
std::optional<SRewardBoxEvent> IResultHost::BoxEvent()
{
    // The ticket event of the connection's event list (151): its title names
    // the ticket, its text is the notice, its first value holds the ticket
    // maximum per box in the low 16 bits and the second the box theme.
    SGuideListEntry e;
    if (!CGuideEventList::Get().FindLast(CGuideEventList::kTicketKind, e))
        return std::nullopt;
    SRewardBoxEvent event;
    event.ticketName = ResultText(e.title);
    event.notice = ResultText(e.text);
    // Only the low half counts: 0x00030005 gives a maximum of 5.
    event.ticketMax = static_cast<int>(e.values[0] & 0xFFFFu);
    event.theme = static_cast<int>(e.values[1]);
    return event;
}
// Gives a number from 0 to n - 1. For n of 1 or less it returns 0 without drawing, because the
// distribution must not be given an upper bound below 0. The generator is seeded once, on the
// first call.
int IResultHost::RandomBelow(int n)
{
    static std::mt19937 random {std::random_device {}()};
    return n > 1 ? std::uniform_int_distribution<int>(0, n - 1)(random) : 0;
}
void IResultHost::UseDoubleOpenItem()
{
    if (CPaneMan* pm = CPaneMan::Published())
        pm->BroadcastUseItem(static_cast<int>(kDoubleOpenItem), 1);
}
void IResultHost::BuyDoubleOpenItem() { BuyShopItem(kDoubleOpenItem, 1, 0); }
void IResultHost::OpenCardScreen() { ::OpenCardScreen(); }
bool IResultHost::FindOwnCard(SCard const& card)
{
    SCard found;
    return CMyCardPool::GetInstance()->FindCard(card.cardId, card.cardSerial, found) == 1;
}
bool IResultHost::ListCardAtAuction(SCard const& card) { return RunQuickAuction(card); }
void IResultHost::OpenEventReward(std::uint32_t value)
{
    // Under the root, over the result screen.
    ZRef<CNewYearEventReward> popup = new CNewYearEventReward(value);
    if (!popup->Create())
        LogInfo("[CResultEvaluationReward] the event reward popup for %u did not open", value);
}
// The answer to the listing's 177 {7}: the user's goods with the new sale,
// which the auction store keeps for the sell screens' running-sales count.
void IResultHost::HandPriceList(CInPacket& packet) { CAuctionCardStore::GetInstance()->ApplyResult(packet); }
// The end state of the last match. Without a match it returns false and leaves out unchanged.
bool IResultHost::MatchEndCode(int& out)
{
    Tarn::CParMatch* m = Match();
    if (!m)
        return false;
    out = static_cast<int>(m->eState);
    return true;
}
// Only the return value matters here; the experience that is read is thrown away.
bool IResultHost::HasManagerRecord()
{
    std::int32_t experience = 0;
    return ManagerRecordExperience(experience);
}
float IResultHost::AfsPenalty()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league ? league->GetAFSPenalty() : 1.0f;
}

namespace {
// Holds the modeless notice between ShowRematchNotice and CloseRematchNotice, as the box stays
// open after the call that showed it.
ZRef<TOBMessageBox<COBMsgModelessDlg>> g_rematchNotice;
}
void IResultHost::ShowRematchNotice(std::u16string const& text) { g_rematchNotice = ShowModelessMessageBox(text); }
void IResultHost::CloseRematchNotice()
{
    if (g_rematchNotice)
        g_rematchNotice->Close();
    // Dropping the reference makes a second close do nothing.
    g_rematchNotice = nullptr;
}
// The message box reports its check mark through an int, which is turned into the bool here.
// checked is written for both answers, so a user who declines can still have ticked it.
bool IResultHost::AskRematch(std::u16string const& question, std::u16string const& check, bool& checked)
{
    int box = 0;
    const std::u16string ask = Localized(kRematchAskLabel), skip = Localized(kRematchSkipLabel);
    const bool yes = ShowMessageBox(question, 3, &box, &ask, &skip, &check);
    checked = box != 0;
    return yes;
}
// 0 is the default when the registry holds no value, and so stands for nobody silenced.
std::uint32_t IResultHost::RematchSilencedUser()
{
    return ReadRegistryDword(CStateRegistry::GetInstance(), kRematchRegistryValue, 0);
}
void IResultHost::SilenceRematch(std::uint32_t userSerial)
{
    WriteRegistryDword(CStateRegistry::GetInstance(), kRematchRegistryValue, userSerial);
}

// Null brings back the default host, so ResultHost always has an object to return. The pointer is
// not owned: a host must outlive its use or be reset first.
void SetResultHost(IResultHost* host) { g_resultHost = host ? host : &g_resultDefaultHost; }
IResultHost& ResultHost() { return *g_resultHost; }

// The date is packed as year, month and day into one number, so a plain comparison follows the
// calendar and both ends of the window count. A table rate of 30 becomes 50 for nation 0 inside
// the window and 70 with the booster on top.
int ResultManagerRate(SResultBonus const& b, int nation)
{
    int rate = b.managerTableRate;
    const int date = b.year * 10000 + b.month * 100 + b.day;
    if (nation == 0 && date >= 20100729 && date <= 20110614)
        rate += 20;
    return rate + (b.booster ? 20 : 0);
}

// The player rate has no date window, but it takes the extra bonus that the server sends in the
// player bonus packet. Table rate 10 with an extra 20 and the booster gives 50.
int ResultPlayerRate(SResultBonus const& b, int extraPlayerBonus)
{
    return b.playerTableRate + extraPlayerBonus + (b.booster ? 20 : 0);
}

namespace {


// The format must take exactly one int. A result longer than the buffer is cut, not overrun.
std::u16string BadgePath(char const* format, int value)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, format, value);
    return platform::Utf8ToUtf16(buf);
}

// Either remaining premium days or a usable membership item counts as premium.
bool HoldsPremium(SResultBonus const& b) { return b.premiumDays > 0 || b.premiumItem; }

// The gold, silver or bronze picture of the premium grade.
std::u16string PremiumPath(SResultBonus const& b, bool manager)
{
    // Grades other than 0 and 1 all fall to bronze.
    char const* kind = b.premiumGrade == 0 ? "gold" : b.premiumGrade == 1 ? "silver" : "bronze";
    char format[96];
    // The text is formatted twice: the doubled percent sign survives this pass as %2d, and
    // BadgePath then fills in the number. Manager and gold give
    // common\pc_manager_bonus_premium_gold_50.tga, silver and bronze end in 20.
    std::snprintf(format, sizeof format, "common\\pc_%s_bonus_premium_%s_%%2d.tga", manager ? "manager" : "player", kind);
    return BadgePath(format, b.premiumGrade == 0 ? 50 : 20);
}

bool BeginnerBadgeShown(SResultBonus const& b)
{
    return b.managerLevel < kResultBeginnerLevel &&
           !IsBefore20080901(MakeSystemTime(b.year, b.month, b.day, 0, 0, 0, 0));
}

}  // namespace

// ------------------------------------------------------------------ pane

CResultPane::CResultPane(bool afterMatch)
    : CPartedPane(u"xml\\_result.xml", 25, 0, 3), m_afterMatch(afterMatch)
{
    // The creators tie child indices to pane classes. They are registered in the constructor,
    // which runs before CreateResultScreen calls Create.
    RegisterChildCreator(&NewPane<PPlayer>, SStaticID {kResultPlayerPanelChild});
    RegisterChildCreator(&NewPane<CResultMain>, SStaticID {kResultMainChild});
    RegisterChildCreator(&NewPane<PWorldTourReward>, SStaticID {kResultWorldTourRewardChild});
    RegisterChildCreator(&NewPane<PResultBigBallBonus>, SStaticID {kResultBigBallBonusChild});
}

// Asks the host anew each time, so the reward packet is judged by the bonuses valid when it
// arrives.
bool CResultPane::OperatorBonusActive() const
{
    SGmGrace table[kGmGraceEntries];
    ResultHost().OperatorBonuses(table);
    return HasGmGrace(table) != 0;
}

// Shows the operator bonus box or hides it when no bonus entry is set. When a bonus is set, the
// three screen badges are hidden even if the box itself is missing.
void CResultPane::ShowOperatorBonus()
{
    SGmGrace table[kGmGraceEntries];
    ResultHost().OperatorBonuses(table);
    CPane* box = GetChildByIndex(kResultOperatorBonusBox);
    if (!HasGmGrace(table)) {
        if (box)
            box->Show(0, 0);
        return;
    }
    if (box) {
        box->Show(1, 0);
        if (auto* text = dynamic_cast<CTxtCtrl*>(box->GetChildByIndex(kOperatorBonusText)))
            text->SetText(ResultText(GetGmGraceText(table)), 1);
        if (auto* image = dynamic_cast<CImgCtrl*>(box->GetChildByIndex(kOperatorBonusImage)))
            image->PlayFrames();
    }
    // Hides the screen's own PC room, premium and beginner badges. OnInitialUpdate must therefore
    // fill the badges before calling this, or they would appear beside the box.
    for (int badge : {3, 4, 5})
        if (CPane* b = GetChildByIndex(badge))
            b->Show(0, 0);
}

// Returns the image last given through SetBadge, or an empty string for a badge that never got
// one.
std::u16string CResultPane::BadgeImage(CPane* badge) const
{
    for (auto const& [pane, image] : m_badgeImages)
        if (pane == badge)
            return image;
    return {};
}

// Keeps one entry per badge: a repeated call overwrites the remembered image instead of adding a
// second one.
void CResultPane::SetBadge(CPane* badge, std::u16string const& image)
{
    badge->SetBkImage(image, 0, 0);
    for (auto& e : m_badgeImages)
        if (e.first == badge) {
            e.second = image;
            return;
        }
    m_badgeImages.emplace_back(badge, image);
}

// Lifts each badge after the first by its height less 5 pixels per step, so neighbours overlap
// slightly. With a height of 25 the second moves up 20 and the third 40. The flag keeps a later
// refill from lifting them again, and OnClose moves the main bar badges back down by the same
// formula.
void CResultPane::StackBadges(std::vector<CPane*>& list, bool& stacked)
{
    if (list.size() < 2 || stacked)
        return;
    for (std::size_t i = 1; i < list.size(); ++i) {
        const PANERECT r = list[i]->GetRect();
        const int up = (r.bottom - r.top - 5) * static_cast<int>(i);
        list[i]->SetRect(0, r.left, r.top - up, r.right, r.bottom - up);
    }
    stacked = true;
}

// Serves both badge rows: the manager rates on the main bar and the player rates on the screen.
// The order of the list is the stacking order, PC room, premium, beginner, and the first one stays
// in place. A null badge is skipped. The caller clears the list beforehand, since this only
// appends.
void CResultPane::FillBadges(bool manager, CPane* pcRoom, CPane* premium, CPane* beginner)
{
    IResultHost& host = ResultHost();
    std::vector<CPane*>& list = manager ? m_mainBarBadges : m_screenBadges;
    const SResultBonus b = host.Bonus();
    if (b.pcRoom && pcRoom) {
        const int rate = manager ? ResultManagerRate(b, host.Nation()) : ResultPlayerRate(b, m_extraPlayerBonus);
        pcRoom->Show(1, 0);
        // Only multiples of ten stay visible; a rate of 35 hides the badge again.
        if (rate % 10 != 0)
            pcRoom->Show(0, 0);
        char const* const booster =
            manager ? "common\\pcbooster_manager_bonus_%d.tga" : "common\\pcbooster_player_bonus_%d.tga";
        char const* const plain = manager ? "common\\pc_manager_bonus_%2d.tga" : "common\\pc_player_bonus_%2d.tga";
        // With the booster the number shown is the rate plus boosterRate, and it uses the
        // booster's own picture set.
        SetBadge(pcRoom, b.booster ? BadgePath(booster, rate + b.boosterRate) : BadgePath(plain, rate));
        list.push_back(pcRoom);
    }
    if (HoldsPremium(b) && premium) {
        SetBadge(premium, PremiumPath(b, manager));
        premium->Show(1, 0);
        list.push_back(premium);
    }
    if (BeginnerBadgeShown(b) && beginner) {
        beginner->Show(1, 0);
        list.push_back(beginner);
    }
    for (CPane* badge : list)
        m_badgeHolds.emplace_back(badge);
    StackBadges(list, manager ? m_mainBarBadgesStacked : m_screenBadgesStacked);
}

// World cup matches show no badges. The list is cleared before that test, so OnClose finds nothing
// to undo from an earlier fill.
void CResultPane::ShowMainBarBadges()
{
    IResultHost& host = ResultHost();
    m_mainBarBadges.clear();
    if (host.WorldCupPvE() || host.WorldCupOnline())
        return;
    FillBadges(true, host.MainBarChild(kBarPCRoomBadge), host.MainBarChild(kBarPremiumBadge),
               host.MainBarChild(kBarBeginnerBadge));
}

// Runs at the initial update and again when the player bonus packet changes the rate. Clearing the
// list first keeps the badges from being entered twice. Besides the world cup, game type 2 also
// shows none.
void CResultPane::ShowPlayerBadges()
{
    IResultHost& host = ResultHost();
    m_screenBadges.clear();
    if (host.WorldCupPvE() || host.WorldCupOnline() || host.GameType() == 2)
        return;
    FillBadges(false, GetChildByIndex(kScreenPCRoomBadge), GetChildByIndex(kScreenPremiumBadge),
               GetChildByIndex(kScreenBeginnerBadge));
}

// The shorter variant for a screen opened right after a match: it touches only the main bar and
// the root indicator, and does not enter the badges in m_mainBarBadges. OnClose therefore undoes
// it in a branch of its own.
void CResultPane::AfterMatchBadges()
{
    IResultHost& host = ResultHost();
    if (host.WorldCupPvE() || host.WorldCupOnline())
        return;
    const SResultBonus b = host.Bonus();
    if (b.pcRoom) {
        const int rate = ResultManagerRate(b, host.Nation());
        // A rate that is not a multiple of ten leaves the badge as it is.
        if (rate % 10 == 0)
            if (CPane* badge = host.MainBarChild(kBarPCRoomBadge)) {
                SetBadge(badge, BadgePath("common\\pc_manager_bonus_%2d.tga", rate));
                badge->Show(1, 0);
            }
        if (CPane* indicator = host.RootIndicator())
            indicator->Show(b.roomBonus7 ? 1 : 0, 0);
    }
    if (HoldsPremium(b))
        if (CPane* badge = host.MainBarChild(kBarPremiumBadge)) {
            SetBadge(badge, PremiumPath(b, true));
            badge->Show(1, 0);
            // The badge moves aside at most once; the flag also tells OnClose whether there is a
            // shift to take back.
            if (b.roomBonus8 && host.Nation() != 3 && !m_premiumBadgeShifted) {
                const PANERECT r = badge->GetRect();
                badge->SetRect(0, r.left + kPremiumBadgeShift, r.top, r.right + kPremiumBadgeShift, r.bottom);
                m_premiumBadgeShifted = true;
            }
        }
}

// Sets up one of two modes. After a match the main bar is hidden and only AfterMatchBadges runs;
// otherwise the bar is shown, both badge rows are filled and the leave protocol starts from phase
// 0.
int CResultPane::OnInitialUpdate()
{
    IResultHost& host = ResultHost();
    host.SetActionButton(3, 0);
    host.SetActionText(ResultText(FormatLocalized(kResultOkText)));
    if (m_afterMatch) {
        // Outside co-op matches the player panel stays hidden after a match.
        if (!host.CoopMatch())
            if (CPane* player = GetChildByIndex(kResultPlayerPanelChild))
                player->Show(0, 0);
        host.ShowMainBar(false);
        AfterMatchBadges();
    } else {
        host.ShowMainBar(true);
        // The extra bonus must be cleared before the badges are filled, because the player rate
        // adds it in.
        m_extraPlayerBonus = 0;
        ShowMainBarBadges();
        ShowPlayerBadges();
        m_leavePhase = 0;
    }
    ShowOperatorBonus();
    if (host.SpecialEvent())
        CEuro2012ClientMgr::GetInstance()->AfterMatch();
    KillTimer(kResultCountdownTimer);
    // 0 means no countdown is running, which lets the next co-op info packet start one.
    m_countdownStart = 0;
    return CPartedPane::OnInitialUpdate();
}

void CResultPane::OnUpdate()
{
    // The button belongs to the shared main bar, so it is set only while this pane is the main
    // screen; otherwise it would change the button under another screen.
    if (GetMainScreen() == this)
        ResultHost().SetActionButton(3, 0);
}

// Undoes what the pane did to the main bar, which outlives it: badges are hidden and moved back,
// the replay file of the match is removed and the button's fade is ended.
int CResultPane::OnClose()
{
    IResultHost& host = ResultHost();
    if (m_afterMatch) {
        const SResultBonus b = host.Bonus();
        if (b.pcRoom && host.Nation() != 3) {
            if (CPane* indicator = host.RootIndicator())
                indicator->Show(0, 0);
            if (CPane* badge = host.MainBarChild(kBarPCRoomBadge))
                badge->Show(0, 0);
        }
        if (b.premiumDays > 0)
            if (CPane* badge = host.MainBarChild(kBarPremiumBadge)) {
                badge->Show(0, 0);
                if (m_premiumBadgeShifted) {
                    const PANERECT r = badge->GetRect();
                    // Takes the shift back by the same distance, so the next result screen finds
                    // the badge where it started.
                    badge->SetRect(0, r.left - kPremiumBadgeShift, r.top, r.right - kPremiumBadgeShift, r.bottom);
                    m_premiumBadgeShifted = false;
                }
            }
    } else {
        for (std::size_t i = 0; i < m_mainBarBadges.size(); ++i) {
            CPane* badge = m_mainBarBadges[i];
            badge->Show(0, 0);
            if (m_mainBarBadgesStacked && i > 0) {
                const PANERECT r = badge->GetRect();
                // The reverse of StackBadges: same height, same list position, opposite direction.
                // It holds only while the list order has not changed since the stacking.
                const int down = (r.bottom - r.top - 5) * static_cast<int>(i);
                badge->SetRect(0, r.left, r.top + down, r.right, r.bottom + down);
            }
        }
        m_mainBarBadgesStacked = m_screenBadgesStacked = false;
    }
    if (Tarn::CParMatch* m = host.Match()) {
        char const* temp = m->mGameSettings.inputRecordPath;
        // The path sits in a fixed array that may be filled to its last character, so the length
        // is bounded by the array size instead of relying on a terminator.
        const std::string name(temp, strnlen(temp, sizeof m->mGameSettings.inputRecordPath));
        if (!name.empty())
            host.DeleteReplayFile(name);
    }
    // An offset of 0 with 0 ms ends a fade left over from the countdown, so the button is not left
    // dimmed for the next screen.
    host.SetActionAlpha(0, 0);
    return CPartedPane::OnClose();
}

// Sends the report the match start asks for once the run is over. Offline matches send only the
// summary; online ones add the outcome seen from the user's side. Without a match record nothing
// is sent.
void CResultPane::SendMatchResult(int endState, std::uint32_t value)
{
    IResultHost& host = ResultHost();
    Tarn::CParMatch* m = host.Match();
    if (!m) {
        LogInfo("[CResultPane::SendMatchResult] no match record");
        return;
    }
    CSendPacket p(kResultMatchReport);
    p.WriteU8(static_cast<std::uint8_t>(endState));
    p.WriteU8(0);
    // The value is stored in the record before the summary is written from that same record.
    m->resultValue = static_cast<std::int32_t>(value);
    AppendMatchSummary(p, *m, host.LocalTeamFirst());
    if (host.Online())
        AppendMatchResult(p, MatchOutcome(*m, host.LocalTeamFirst(), host.LocalSide(), host.OtherSide(), endState));
    SendPacket(p, 0, 0);
}

// Unlike SendContinue, this names the reply it waits for and a timeout. The reply ends up in
// OnLeaveReply.
void CResultPane::SendLeave()
{
    SendPacket(CSendPacket(kResultLeaveRequest), kResultLeaveReply, kResultLeaveTimeoutMs);
}

void CResultPane::SendContinue() { SendPacket(CSendPacket(kResultContinueRequest), 0, 0); }

// The main bar's leave event. Each level of children is tested for null, so a page that does not
// exist simply lets the leave go through. The event counts as handled whether the user stays or
// goes.
int CResultPane::OnAppEvent2050(std::uint32_t)
{
    // The evaluation field may keep the user here (a world-tour rematch).
    auto* tabs = GetChild<CResultMain>(kResultMainChild);
    auto* page = tabs ? tabs->GetChild<CResultEvaluation>(kResultEvaluationPage) : nullptr;
    if (auto* field = page ? page->GetChild<CResultEvaluationField>(kEvaluationFieldChild) : nullptr)
        if (field->OnLeaveRequest())
            return 1;
    OnActionButton();
    return 1;
}

// Decides what the action button does, from the most specific case to the general one; the order
// of the branches matters. SendLeave gives the match up, SendContinue asks to go on, and some
// branches also switch the screen without waiting for an answer.
void CResultPane::OnActionButton()
{
    IResultHost& host = ResultHost();
    host.CloseLeagueVictory();
    if (host.SpecialEvent())
        CEuro2012ClientMgr::GetInstance()->TakeTournamentCheck();
    // A club match leaves and switches at once, before the after-match and room cases are looked
    // at.
    if (host.ClubMatch()) {
        SendLeave();
        AfterChannelCheck(false);
        return;
    }
    // In a co-op game a user who is not finished leaves, and a finished one continues.
    if (host.GameType() == 6) {
        if (!Finished())
            SendLeave();
        else
            SendContinue();
        return;
    }
    if (m_afterMatch) {
        if (host.WorldCupRoomMatch()) {
            const int most = host.SeriesMostWins(), own = host.SeriesOwnWins(), needed = host.SeriesTarget();
            // The series goes on while no side has a win yet, or while the user leads or ties and
            // has not reached the target. With the target of 1, no wins at all continues, while
            // one win on either side falls through to the leave below.
            if ((most == 0 || (most <= own && own != needed)) && Finished()) {
                SendContinue();
                return;
            }
        }
        // An offline match sends the leave only; the reply then takes the user back to league
        // play. Mode matches switch at once to the mode's lobby, and other online or co-op matches
        // ask to continue.
        if (!host.Online() && !host.CoopMatch()) {
            SendLeave();
        } else if (host.ModeMatch()) {
            SendLeave();
            AfterChannelCheck(true);
        } else {
            SendContinue();
        }
        return;
    }
    // A simulated league sends no packet at all. Game type 2 and the offline world cup do nothing
    // here.
    if (host.SimulatedLeague()) {
        if (host.GameType() != 2 && !host.WorldCupPvE())
            BackToLeaguePlay(host);
        return;
    }
    const int kind = host.RoomKind();
    const bool normalRoom = kind == 1 || kind == 2 || kind == 4;
    // Against a computer slot outside room kinds 1, 2 and 4 there is nobody to continue with, so
    // the user leaves. Only a mode match switches the screen here; otherwise OnLeaveReply does it.
    if ((host.OpposingFirstSlotEmpty() && !normalRoom && !host.CoopMatch()) || host.ModeMatch()) {
        SendLeave();
        if (host.ModeMatch())
            AfterChannelCheck(false);
        return;
    }
    // Phase 2 means a leave reply has already come without a pending press, so the button goes
    // straight to multi-play and resets the phase. In the other phases it asks to continue and
    // notes with 1 that a press is waiting for its answer.
    if (m_leavePhase == 2) {
        host.Go(EResultTarget::MultiPlay);
        m_leavePhase = 0;
    } else {
        SendContinue();
        m_leavePhase = 1;
    }
}

// When a move back to another channel takes over, no lobby is opened here, since that would switch
// the screen a second time. The flag skips the club and super tournament cases of ReturnToLobby.
void CResultPane::AfterChannelCheck(bool modeLobby)
{
    if (ResultHost().PrepareChannelMove(this))
        return;
    if (modeLobby)
        ReturnToModeLobby();
    else
        ReturnToLobby();
}

void CResultPane::ReturnToLobby()
{
    IResultHost& host = ResultHost();
    if (host.ClubMatch()) {
        host.Go(EResultTarget::Club);
        return;
    }
    // Only a super tournament that is no world tour, fellowship or online world cup match counts
    // here; those have lobbies of their own.
    if (host.SuperTournament() && host.WorldTourKind() == 0 && host.FellowshipIndex() >= 8 && !host.WorldCupOnline()) {
        // The lobby is opened first and the winner popup after it, so the popup belongs to the new
        // screen rather than to the one being left.
        host.Go(EResultTarget::MultiPlay);
        const int v = host.SuperTournamentWinnerValue();
        if (v >= 0 && v < 3)
            host.Go(host.Nation() == 0 ? EResultTarget::SuperTournamentWinner00 : EResultTarget::SuperTournamentWinner01);
        return;
    }
    ReturnToModeLobby();
}

// The first mode that applies wins, with the world tour before the fellowship and the fellowship
// before the world cup. Multi-play is the fallback.
void CResultPane::ReturnToModeLobby()
{
    IResultHost& host = ResultHost();
    const int tour = host.WorldTourKind();
    if (tour == 1)
        host.Go(EResultTarget::WorldTourLobby);
    else if (tour == 2)
        host.Go(EResultTarget::WorldTourPreSeason);
    else if (host.FellowshipIndex() >= 0 && host.FellowshipIndex() <= 7)
        host.Go(EResultTarget::Fellowship);
    else if (host.WorldCupOnline())
        host.Go(EResultTarget::WorldCupPVPLobby);
    else
        host.Go(EResultTarget::MultiPlay);
}

// Runs when the server confirms a leave. Club and co-op matches return first; the rest depends on
// how the screen was opened. Some paths also move m_leavePhase on, which decides what the next
// press of the button does.
void CResultPane::OnLeaveReply()
{
    IResultHost& host = ResultHost();
    if (host.ClubMatch()) {
        host.Go(EResultTarget::Club);
        return;
    }
    if (host.GameType() == 6) {
        host.Go(EResultTarget::MultiPlay);
        return;
    }
    bool setsPhase = false;
    if (m_afterMatch) {
        if (!host.Online()) {
            BackToLeaguePlay(host);
        } else if (host.WorldCupOnline()) {
            // A finished world cup room match stays on the screen here.
            if (!(host.WorldCupRoomMatch() && Finished()))
                host.Go(EResultTarget::WorldCupPVPLobby);
        } else {
            // The old kind is read before it is overwritten with 2, because it decides between the
            // world cup lobby and multi-play.
            const int was = host.ReturnKind();
            host.SetReturnKind(2);
            if (was == 1) {
                host.Go(EResultTarget::WorldCupPVPLobby);
            } else {
                host.Go(EResultTarget::MultiPlay);
                setsPhase = true;
            }
        }
    } else {
        setsPhase = true;
        // An offline match in which the user's own slot is not playing goes on to the simulation
        // screen for its game type. Type 4 has none here and returns to league play.
        if (!host.Online() && host.OwnSlotFirst()) {
            const int type = host.GameType();
            if (type == 2)
                host.Go(EResultTarget::AfcSimulation);
            else if (host.WorldCupPvE())
                host.Go(EResultTarget::WorldCupPvESimulation);
            else if (type == 4)
                BackToLeaguePlay(host);
            else
                host.Go(EResultTarget::LeagueSimulation);
        } else if (!host.Online() && !host.ModeMatch()) {
            BackToLeaguePlay(host);
        } else if (!host.ChannelMigrationRunning() && m_leavePhase == 1) {
            // Reached only for an answer to a button press (phase 1) while no channel move is
            // running; such a move picks its own screen.
            ReturnToLobby();
        }
    }
    if (setsPhase) {
        host.SetReturnKind(2);
        // A reply in phase 1 completes the press and resets to 0. A reply in any other phase is
        // remembered as 2, so the next press leaves for multi-play without another request.
        m_leavePhase = m_leavePhase == 1 ? 0 : 2;
    }
}

// The server answers a continue with the room to return to. The first byte is skipped and the
// second tells a co-op room (1) from the others, where the game context decides between the world
// cup room and the waiting room.
void CResultPane::OnReturnToRoom(CInPacket& p)
{
    IResultHost& host = ResultHost();
    p.ReadU8();
    const int kind = p.ReadU8();
    if (kind == 1) {
        host.Go(EResultTarget::Coop);
        // The notice appears only when the switch to the co-op screen really happened.
        if (host.SwitchedAway(this))
            host.ShowCoopEndNotice();
    } else if (ResultContext().IsWorldCupPVPRoom()) {
        host.Go(EResultTarget::WorldCupPVPRoom);
    } else {
        host.Go(EResultTarget::WaitingRoom);
    }
    STwoLegRecord& twoLeg = ResultContext().twoLeg;
    // A record with flag 1 is cleared on the way back, so the next match in the room does not
    // start from an old tie.
    if (twoLeg.flag == 1)
        twoLeg = STwoLegRecord {};
    if (kind != 1)
        host.SetRoomReturn();
}

void CResultPane::OnCoopResultInfo(CInPacket& p)
{
    // The room's reader of the co-op block; the game context keeps it once
    // read whole.
    const std::uint8_t state = ReadCoopInfo(p, ResultContext()).third;
    if (auto* coop = FindResultCoop(this))
        coop->OnScheduleChanged(true);
    // The info packet can arrive several times; a running countdown is not restarted, and state 2
    // starts none.
    if (state != 2 && m_countdownStart == 0)
        StartCountdown();
}

// The start value given to the timer is a marker, not a number of seconds. It lets the first tick
// show the full time without measuring.
void CResultPane::StartCountdown()
{
    m_countdownStart = ResultHost().Milliseconds();
    SetTimer(kResultCountdownTimer, 0, kResultCountdownStart);
}

// The timer's value is the second last shown. Each tick compares it with the time really elapsed,
// so late ticks skip numbers instead of stretching the countdown.
void CResultPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    CPartedPane::OnTimer(id, value);
    if (id != kResultCountdownTimer)
        return;
    KillTimer(kResultCountdownTimer);
    IResultHost& host = ResultHost();
    int c = kResultCountdownSeconds;
    if (value != kResultCountdownStart) {
        // Unsigned subtraction stays correct when the millisecond counter wraps around. The cap of
        // 1000 seconds below keeps the conversion to int in range, and max stops the result at 0.
        const std::uint32_t elapsed = (host.Milliseconds() - m_countdownStart) / 1000;
        c = std::max(kResultCountdownSeconds - static_cast<int>(std::min<std::uint32_t>(elapsed, 1000)), 0);
        if (static_cast<std::uint32_t>(c) == value) {
            // The second has not changed, so nothing is redrawn and the clock is asked again in
            // 100 ms.
            SetTimer(kResultCountdownTimer, 100, value);
            return;
        }
    }
    if (c >= 1) {
        // The number is shown from 18 seconds up and for the last 10; from 17 down to 11 the
        // button reads as the plain OK text.
        if (c <= 10 || c >= 18)
            host.SetActionText(ResultText(FormatLocalized(kResultCountdownText, c)));
        else
            host.SetActionText(ResultText(FormatLocalized(kResultOkText)));
        // At 18 and 11, just before the text changes, the button fades out over one second; on
        // every other second it fades back in.
        host.SetActionAlpha(c == 11 || c == 18 ? -144 : 0, 1000);
        SetTimer(kResultCountdownTimer, 100, static_cast<std::uint32_t>(c));
        return;
    }
    host.SetActionText(ResultText(FormatLocalized(kResultOkText)));
    // At 0 a finished co-op user is sent on without a press.
    if (host.GameType() == 6 && Finished())
        SendContinue();
}

// Children get the packet first and a handled one stops here. A return of 1 marks the packet as
// handled; the cases returning 0 do their part and leave it open to others.
int CResultPane::OnPacket(int type, CInPacket& p)
{
    const std::uint32_t pos = p.GetReadPos();
    if (CPartedPane::OnPacket(type, p))
        return 1;
    // The children may have read from the packet, so the position is put back before the pane
    // reads the same bytes.
    p.SetReadPos(pos);
    IResultHost& host = ResultHost();
    switch (type) {
    case kResultLeaveReply:
        OnLeaveReply();
        return 1;
    case kResultCoopUserLeft: {
        const int kind = p.ReadU8();
        if (kind == 2 && host.GameType() == 6) {
            const long key = static_cast<long>(p.ReadU32());
            // The user is removed, and the co-op list redrawn, only if still known, so a repeated
            // message does nothing.
            if (ResultContext().FindUser(key)) {
                ResultContext().users.RemoveKey(key);
                if (auto* coop = FindResultCoop(this))
                    coop->RefreshUsers();
            }
        }
        return 0;
    }
    case kResultLeaveRequest:
        OnReturnToRoom(p);
        return 1;
    case kResultCoopInfo:
        OnCoopResultInfo(p);
        return 1;
    case kResultCoopReward:
        host.OpenCoopReward();
        return 1;
    case kResultSeasonEnd: {
        // The standing is asked when the message arrives; only a first place opens the victory
        // popup.
        const bool won = host.SeasonWon();
        LogInfo("[CResultPane] season end: %s", won ? "won, the victory popup" : "not won");
        if (won)
            host.OpenLeagueVictory();
        return 0;
    }
    case kResultPlayerBonus: {
        const std::uint8_t flag = p.ReadU8();
        // Only flag 0 carries a bonus that is taken over. The badges are then rebuilt, since the
        // bonus is part of the player rate.
        if (flag == 0) {
            m_extraPlayerBonus = static_cast<std::int32_t>(p.ReadU32());
            ShowPlayerBadges();
        }
        return 1;
    }
    case kResultWorldTourReward: {
        const std::uint32_t v = p.ReadU32();
        // While an operator bonus is active the reward is not shown, though the packet still
        // counts as handled.
        if (!OperatorBonusActive())
            if (auto* reward = GetChild<PWorldTourReward>(kResultWorldTourRewardChild))
                reward->SetReward(v);
        return 1;
    }
    default:
        return 0;
    }
}

// ------------------------------------------------------------------ free

CResultPane* OpenResultScreen(bool afterMatch)
{
    // Must precede the switch, which may call CreateResultScreen straight away.
    g_resultOpenAfterMatch = afterMatch;
    return static_cast<CResultPane*>(SwitchMainScreen(&IsPaneOfClass<CResultPane>, &CreateResultScreen, &NoTransition));
}

// Decides the mode the result screen opens in. A co-op user without an entry of their own never
// gets the after-match mode, whatever the other arguments say.
bool ResultAfterMatchFlag(bool coopWithoutOwnEntry, bool onlineSeries, std::int8_t ownSlot, bool worldCupOnline)
{
    if (coopWithoutOwnEntry)
        return false;
    return onlineSeries || IsPlayingSlot(ownSlot) || worldCupOnline;
}

// Reports a match that was simulated instead of played. The fields must be written in exactly this
// order, because they carry no tags; each pair is first team, then second.
void SendSimulatedResult(CPane* screen, SMatchResultRecord const& record, std::uint32_t value, std::uint8_t ownSide,
                         std::uint8_t seriesWins)
{
    if (!screen)
        return;
    CSendPacket p(kResultBattleReport);
    p.WriteU8(0);
    p.WriteU8(0);
    p.WriteU32(value);
    WriteMatchResultRecord(p, record);
    p.WriteU8(ownSide);
    p.WriteU8(seriesWins);
    const std::int32_t first = record.teams[0].stats[kStatGoals], second = record.teams[1].stats[kStatGoals];
    // The outcome from the first team's view: 2:1 gives 0, 1:1 gives 1 and 0:3 gives 2.
    p.WriteU8(first > second ? 0 : first < second ? 2 : 1);
    p.WriteU32(static_cast<std::uint32_t>(first));
    p.WriteU32(static_cast<std::uint32_t>(second));
    // Shots on target and shots of each side.
    p.WriteU32(static_cast<std::uint32_t>(record.teams[0].stats[3]));
    p.WriteU32(static_cast<std::uint32_t>(record.teams[1].stats[3]));
    p.WriteU32(static_cast<std::uint32_t>(record.teams[0].stats[2]));
    p.WriteU32(static_cast<std::uint32_t>(record.teams[1].stats[2]));
    p.WriteU8(0);
    p.WriteU8(0);
    screen->SendPacket(p, 0, 0);
}

namespace {

// The match start's result steps: the result screen opened before the
// run, its end state and report after it.
class CResultMatchStartHost : public IMatchStartHost {
public:
    // Any non-zero flag opens the screen in its after-match mode.
    CPane* PrepareResultScreen(int flag) override { return OpenResultScreen(flag != 0); }
    void SetResultStatus(CPane* screen, int status) override
    {
        // The match start knows the screen only as a CPane; a null or a pane of another class is
        // ignored by the cast.
        if (auto* r = dynamic_cast<CResultPane*>(screen))
            r->SetEndState(status);
    }
    void ShowResult(CPane* screen, int status, int) override
    {
        // The end state is passed on into the report, with 0 as its value.
        if (auto* r = dynamic_cast<CResultPane*>(screen))
            r->SendMatchResult(status, 0);
    }
};
// Lives as long as the program, because SetMatchStartHost is given its address.
CResultMatchStartHost g_resultMatchStart;

}  // namespace

// Connects the result screens to the parts that know them only by function or code: the match
// start, the location codes, the screen kinds and the pane class tests.
void RegisterResultScreens()
{
    SetMatchStartHost(&g_resultMatchStart);
    RegisterRewardPopups();
    RegisterUserLists();
    RegisterBattleGameScreen();
    RegisterCoopRewardFinder();
    RegisterUserInfoRaiseBlock();
    RegisterLocationCode('+', &IsPaneOfClass<CResultPane>);
    RegisterLocationCode('D', &IsPaneOfClass<CBattleGamePane>);
    RegisterLocationCode('V', &IsPaneOfClass<CBattleSimulationPane>);
    RegisterScreenKind("CBattleGamePane", &IsPaneOfClass<CBattleGamePane>, 21);
    RegisterScreenKind("CBattleSimulationPane", &IsPaneOfClass<CBattleSimulationPane>, 22);
    SetPaneClassTest(EPaneClass::ResultClubLeagueTour, &IsPaneOfClass<PResultClubLeagueTour>);
    SetPaneClassTest(EPaneClass::ResultScreen, &IsPaneOfClass<CResultPane>);
    SetPaneClassTest(EPaneClass::AfterMatchResultScreen, [](CPane const* p) {
        // The test may be asked about any pane, so the cast is checked and other panes answer no.
        auto const* r = dynamic_cast<CResultPane const*>(p);
        return r && r->AfterMatch();
    });
    SetPaneClassTest(EPaneClass::BattleSimulation, &IsPaneOfClass<CBattleSimulationPane>);
    RegisterScreenKind("CResultPane", &IsPaneOfClass<CResultPane>, [](CPane const* p) {
        CGameContext const* gc = CGameContext::GetInstance();
        // The kind depends on the mode and the room's state at the moment of asking, so a function
        // is registered here in place of the fixed numbers used for the battle screens.
        return ResultScreenKind(static_cast<CResultPane const*>(p)->AfterMatch(), gc->IsFirstRoomState(),
                                gc->IsSecondRoomState());
    });
}
