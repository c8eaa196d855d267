// The client's channel-move host over the session, the user state and the
// records of the lobby entry.
#include "client/screens/login/channelhost.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/nation.h"
#include "client/core/app/options.h"
#include "client/core/app/soundman.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/lobbyentry.h"
#include "client/data/managers/newsboard.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/features.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/login/accountpane.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "platform/base/clocks.h"

#include <utility>


namespace {

constexpr int kLobbyEntrySound = 2;

CClientChannelHost& ProgramHost()
{
    static CClientChannelHost host;
    return host;
}

} // namespace

CClientSocket& CClientChannelHost::Socket() { return m_socket ? *m_socket : *CClientSocket::GetInstance(); }
int CClientChannelHost::Nation() { return GetNationCode(); }
bool CClientChannelHost::IsFeatureOn(int feature) { return ::IsFeatureOn(feature); }
std::u16string CClientChannelHost::Localize(const std::u16string& text) { return Localized(text); }
void CClientChannelHost::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }
void CClientChannelHost::Quit() { RequestAppQuit(); }
void CClientChannelHost::Log(const std::string& line) { LogInfo("%s", line.c_str()); }
std::u16string CClientChannelHost::LoginArgument() { return GetLoginSession().argument2; }
std::uint32_t CClientChannelHost::LocalIPv4() { return static_cast<std::uint32_t>(GetLocalIPv4()); }

bool CClientChannelHost::HasTeamRecord()
{
    ILeagueContextSource* league = CMyInfo::GetInstance()->m_league;
    return league && league->HasTeam();
}

bool CClientChannelHost::IsOwnTeam(std::uint32_t target)
{
    return HasTeamRecord() && OwnTeamFirstValue() == target;
}

std::uint32_t CClientChannelHost::OwnTeamFirstValue()
{
    ILeagueContextSource* league = CMyInfo::GetInstance()->m_league;
    return league ? static_cast<std::uint32_t>(league->GetTeamId()) : 0;
}

bool CClientChannelHost::IsMultiPlayLobby(const CPane* pane)
{
    return pane && IsMainScreenOf(EMainScreen::MultiPlay, pane);
}

bool CClientChannelHost::InWorldCupPvpRoom() { return CGameContext::GetInstance()->IsWorldCupPVPRoom(); }

void CClientChannelHost::ReadSquadPlayers(CInPacket& in, std::uint8_t count)
{
    ZList<OBMMPlayer>& players = CMyInfo::GetInstance()->m_teamRecord.players;
    players.RemoveAll();
    for (std::uint8_t i = 0; i < count; ++i)
        players.AddTail(OBMMPlayer())->Read(in);
}

void CClientChannelHost::UpdateMainScreen()
{
    if (CPane* screen = GetMainScreen())
        screen->UpdateAll();
}

std::uint32_t CClientChannelHost::UserRegion()
{
    return static_cast<std::uint32_t>(CMyInfo::GetInstance()->GetSelectedValue());
}

void CClientChannelHost::SetMoving(bool moving) { CMyInfo::GetInstance()->m_moving = moving; }

void CClientChannelHost::SetCurrentChannel(std::uint32_t id, std::uint32_t index, std::uint16_t kind)
{
    CMyInfo::GetInstance()->m_channel = {id, index, kind, 0, 0};
}

void CClientChannelHost::SetChannelValues(std::uint16_t eSportsGrade, std::uint8_t roomFlag)
{
    CMyInfo::GetInstance()->m_channel.eSportsGrade = eSportsGrade;
    CMyInfo::GetInstance()->m_channel.roomFlag = roomFlag;
}
void CClientChannelHost::ReadUserData(CInPacket& in) { CMyInfo::GetInstance()->ReadLoginData(in); }

void CClientChannelHost::ReadWorldCupData(CInPacket& in)
{
    CWorldCupRewardInfo* reward = CWorldCupRewardInfo::GetInstance();
    ReadWorldCupStatus(in, *reward);
    CWorldCupTeamData* teams = CWorldCupTeamData::GetInstance();
    teams->m_reward = reward;
    OBWorldCupPVPHistory::ReadList(in, CWorldCupPVPHistories::GetInstance()->m_list);
    ReadWorldCupPveSeason(*teams, in);
    // The user data read before this section holds the league context.
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    RestoreWorldcupPveSeason(*teams, league ? league->GetCsn() : 0);
}

void CClientChannelHost::ReadSuperTournamentHistories(CInPacket& in)
{
    ::ReadSuperTournamentHistories(in, OBSuperTournamentHistories::GetInstance()->m_list);
}

void CClientChannelHost::ReadNewsBoard(CInPacket& in) { SLeagueNewsBoard::GetInstance()->Read(in); }
void CClientChannelHost::ReadDailyStamp(CInPacket& in) { ::ReadDailyStamp(in, CMyInfo::GetInstance()->m_dailyStamp); }
std::uint32_t CClientChannelHost::LocalOfflineChecksum() { return COfflineGameResultMgr::GetInstance()->GetChecksum(); }

void CClientChannelHost::SetServerTimeOffset(std::int64_t seconds)
{
    COfflineGameResultMgr::GetInstance()->SetTimeOffset(static_cast<double>(seconds));
}

std::int64_t CClientChannelHost::SecondsSince(const SYSTEMTIME& serverTime)
{
    SYSTEMTIME local {};
    GetLocalTime(&local);
    return static_cast<std::int64_t>(SystemTimeDiffSeconds(serverTime, local));
}

// The club model's side of the lobby entry.
void CClientChannelHost::SetClubValues(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    CClubManager_Client::GetInstance()->SetLobbyEntryValues(a, b, c);
}
void CClientChannelHost::RefreshClubModel()
{
    const CClubManager_Client* model = CClubManager_Client::GetInstance();
    LogInfo("[CClubManager_Client] lobby entry: my club %u, user %u", model->MyClubId(), model->Host().OwnUserNumber());
}
void CClientChannelHost::SetClubLastValue(std::uint32_t v) { CClubManager_Client::GetInstance()->SetLobbyEntryLastValue(v); }

void CClientChannelHost::ReadWorldTourHistories(CInPacket& in)
{
    ReadWorldTourUserHistories(in, CWorldTourUserHistories::GetInstance()->m_list);
}

void CClientChannelHost::ReadFormationRecords(CInPacket& in)
{
    CWorldTourFormationRecords::GetInstance()->ReadMore(in);
}

namespace {
std::function<void()> g_specialEventRefresh;
}

void SetSpecialEventRefresh(std::function<void()> refresh) { g_specialEventRefresh = std::move(refresh); }

void CClientChannelHost::RefreshSpecialEvent()
{
    if (g_specialEventRefresh)
        g_specialEventRefresh();
}

void CClientChannelHost::AfterLobbyEntry()
{
    if (CSoundMan* sound = CSoundMan::Published())
        sound->PlayEffect(kLobbyEntrySound);
}

void CClientChannelHost::SwitchToTeamSelection()
{
    // A move started on team selection comes back to it while it is still
    // the main screen: the user has not left it, so its arrival (the game
    // context's reset, message 89, the notice popup) is not run again.
    if (IsMainScreenOf(EMainScreen::TeamSelect, GetMainScreen()))
        return;
    SwitchToMainScreen(EMainScreen::TeamSelect);
}

bool CClientChannelHost::OfferTeamRecommendation()
{
    // A user without a team (no team record, or one without a club) is
    // offered the recommended clubs over the map. The offer is the one the
    // map's new-team bar made as it came up: its dialog opens once, after
    // the lobby entry's handler has returned.
    if (HasTeamRecord())
        return false;
    SDialogRequest recommend;
    recommend.name = "PTeamRecommend";
    return OpenRegisteredDialog(recommend);
}

void CClientChannelHost::SwitchToKind(int kind)
{
    switch (kind) {
    case kReturnWorldCupPvpLobby: SwitchToWorldCupPVPLobby(); break;
    case kReturnWorldTourLobby: SwitchToWorldTourLobby(); break;
    case kReturnClub: SwitchToClub(); break;
    case kReturnLeaguePlay: SwitchToMainScreen(EMainScreen::LeaguePlay); break;
    case kReturnFellowship: SwitchToMainScreen(EMainScreen::Fellowship); break;
    case kReturnMakeTeam:
        // The tutorial's first message comes first, then the team-selection
        // world map and its recommended clubs. This runs inside the lobby
        // entry's handler: the message runs from the posted callbacks once
        // the handler has returned, and the map follows it in the same
        // call, so the map does not come up under the message.
        GetPostedCallbackQueue().Post([host = *this]() mutable {
            SDialogRequest first;
            first.name = "PTutorialFirstMsg";
            if (!OpenRegisteredDialog(first))
                LogInfo("[CClientChannelHost] no tutorial first message registered");
            // The team-selection world map, opened through its registered name.
            SDialogRequest map;
            map.name = "PMakeTeamMapPane";
            if (!OpenRegisteredDialog(map))
                LogInfo("[CClientChannelHost] no team-selection map registered");
            host.OfferTeamRecommendation();
        });
        break;
    default:
        // The other screens of the kind table register no switch yet.
        LogInfo("[CClientChannelHost] no screen switch for return kind %d", kind);
        break;
    }
}

void CClientChannelHost::SwitchToWorldTour(int mode)
{
    if (mode == 1)
        SwitchToWorldTourLobby();
    else
        SwitchToWorldTourPreSeason();
}

void CClientChannelHost::SwitchToWaitingRoom() { ::SwitchToWaitingRoom(); }

void RegisterChannelMigration(CClientSocket& socket)
{
    CChannelMigration* migration = CChannelMigration::GetInstance();
    migration->SetHost(&ProgramHost());
    migration->Register(socket);
}

void StartChannelMoveFromTeamSelection(std::uint32_t team)
{
    CChannelMigration* migration = CChannelMigration::GetInstance();
    migration->SetCameFromTeamSelection(true);
    migration->SetReturnTarget(nullptr, kMoveKindRecommended, team, 1, 0);
}
