// CMultiPlayPane: the multi-play lobby's entry sequence, season flow, roster
// updates, music playlist, pending notices and mode menu.
#include "client/screens/lobby/multiplay.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/options.h"
#include "client/core/app/soundman.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/session.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/clientutil.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/findmatch.h"
#include "client/screens/lobby/infopane.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/playmenus.h"
#include "client/screens/lobby/roomlist.h"
#include "client/screens/lobby/ultimatematch.h"
#include "client/screens/lobby/waitingroom.h"
#include "client/screens/tournaments/specialevent.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/panes/paneman.h"

#include <cstdio>
#include <sstream>

namespace {

IMultiPlayHost* g_mpHost = nullptr;

constexpr char16_t kMpListValue[] = u"MP3List";
constexpr char16_t kMpCountValue[] = u"MP3ListDefaultCnt";

// The prize a cup dialog shows, by cup kind.
int MpCupPrize(int kind) { return kind == 1 ? 20000 : kind == 2 ? 10000 : 0; }

bool MpBox(std::u16string const& text) { return LobbyHost().ShowMessage(Localized(text), 1); }

CPane* NewMultiPlay()
{
    ZRef<CMultiPlayPane> pane = new CMultiPlayPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CMultiPlayPane] shown");
    return pane.get();
}

} // namespace

SMultiPlayState& MultiPlayState()
{
    static SMultiPlayState state;
    return state;
}

// ------------------------------------------------------------------ host

bool IMultiPlayHost::HasLeague() { return GetMyLeagueContext() != nullptr; }
bool IMultiPlayHost::SeasonOver()
{
    auto l = GetMyLeagueContext();
    return l && l->IsSeasonOver();
}
int IMultiPlayHost::CupKind()
{
    auto l = GetMyLeagueContext();
    return l ? l->GetCupKind() : 0;
}
int IMultiPlayHost::CupStage()
{
    auto l = GetMyLeagueContext();
    return l ? l->GetCupRounds() : 0;
}
// The user record keeps no cup state that the client reads: no cup counts
// as decided, and the result is left to the server's own message.
int IMultiPlayHost::CupState() { return 0; }
int IMultiPlayHost::CupResultShown()
{
    auto l = GetMyLeagueContext();
    FreeData d;
    return l && l->GetFreeData(kMultiPlayCupShownData, d) ? d.m_nArg1 : 0;
}
std::int32_t IMultiPlayHost::TeamId()
{
    auto l = GetMyLeagueContext();
    return l ? l->GetTeamId() : 0;
}
std::int32_t IMultiPlayHost::TeamLeague()
{
    const std::int32_t team = TeamId();
    COBPermanentData* data = team > 0 ? COBPermanentData::GetInstance() : nullptr;
    return data ? data->FindLeagueOfTeam(team) : 0;
}
int IMultiPlayHost::SquadSize()
{
    auto l = GetMyLeagueContext();
    return l ? static_cast<int>(l->m_squad.GetCount()) : 0;
}
bool IMultiPlayHost::SuperLeagueStart() { return false; }
int IMultiPlayHost::GameType()
{
    CGameContext* ctx = CGameContext::GetInstance();
    return ctx ? ctx->gameType : 0;
}
void IMultiPlayHost::ResetGameContext()
{
    if (CGameContext* ctx = CGameContext::GetInstance()) {
        ctx->Reset();
        ctx->SetMatchSettings(0, 0, 0, 0, 0, 2);
    }
}
void IMultiPlayHost::Open(char const* what) { LobbyHost().OpenScreen(what); }
bool IMultiPlayHost::ShowRosterRecords()
{
    CMyInfo* me = CMyInfo::GetInstance();
    if (!me || me->m_rosterChanges.empty())
        return false;
    me->ShowRosterUpdate();
    return true;
}
bool IMultiPlayHost::ReadLeagueData(CInPacket& in)
{
    CMyInfo* me = CMyInfo::GetInstance();
    if (!me)
        return false;
    try {
        me->ReadLeagueContext(in, false);
    } catch (ZException const& e) {
        LogError("[CMultiPlayPane] league data rejected (0x%08X)", static_cast<unsigned>(e.GetCode()));
        return false;
    }
    return true;
}
void IMultiPlayHost::CommitLobbyOptions()
{
    CClientOptions::RevertDynamic();
    // The play-mode option: 1 in the multi-play lobby, 0 on the league
    // screen; the channel entry goes back to the lobby it names.
    if (CDynOptions* live = CDynOptions::GetInstance())
        live->playMode = 1;
    CClientOptions::CommitDynamic();
}
std::vector<std::u16string> IMultiPlayHost::MusicTitles()
{
    std::vector<std::u16string> titles;
    if (CSoundMan* s = CSoundMan::GetInstance())
        for (int i = 0; i < s->TitleCount(); ++i)
            titles.push_back(s->GetTitle(i));
    return titles;
}
std::u16string IMultiPlayHost::FeaturedTrack() { return {}; }
void IMultiPlayHost::SetPlaylist(std::list<std::u16string> const& files)
{
    if (CSoundMan* s = CSoundMan::GetInstance())
        s->SetPlaylist(files);
}
CStateRegistry* IMultiPlayHost::Registry() { return CStateRegistry::GetInstance(); }

void SetMultiPlayHost(IMultiPlayHost* host) { g_mpHost = host; }
IMultiPlayHost& MultiPlayHost()
{
    static IMultiPlayHost fallback;
    return g_mpHost ? *g_mpHost : fallback;
}

// -------------------------------------------------------------- playlist

std::vector<int> SelectMusicTracks(std::u16string const& stored, int count)
{
    std::vector<int> out;
    if (stored.empty()) {
        for (int i = 0; i < count; ++i)
            out.push_back(i);
        return out;
    }
    std::vector<bool> picked(static_cast<std::size_t>(count > 0 ? count : 0));
    auto digits = [&](std::size_t at) {
        int v = 0;
        for (std::size_t k = at; k < at + 3; ++k) {
            if (k >= stored.size() || stored[k] < u'0' || stored[k] > u'9')
                return -1;
            v = v * 10 + (stored[k] - u'0');
        }
        return v;
    };
    auto pick = [&](int v) {
        if (v >= 0 && v < count)
            picked[static_cast<std::size_t>(v)] = true;
    };
    if (stored.find(u'|') != std::u16string::npos) {
        // The music list screen's form: "|%03d" per ticked track.
        for (std::size_t at = 0; (at = stored.find(u'|', at)) != std::u16string::npos; ++at)
            if (at + 4 == stored.size() || (at + 4 < stored.size() && stored[at + 4] == u'|'))
                pick(digits(at + 1));
    } else {
        // Concatenated indexes, read in steps of three: "003007" is 3 and 7.
        for (std::size_t at = 0; at + 3 <= stored.size(); at += 3)
            pick(digits(at));
    }
    for (int i = 0; i < count; ++i)
        if (picked[static_cast<std::size_t>(i)])
            out.push_back(i);
    return out;
}

std::list<std::u16string> BuildMusicPlaylist(CStateRegistry* registry, std::vector<std::u16string> const& titles,
                                             std::u16string const& featured, int nation)
{
    const int n = static_cast<int>(titles.size());
    std::u16string list = ReadRegistryText(registry, kMpListValue, u"");
    const DWORD stored = ReadRegistryDword(registry, kMpCountValue, static_cast<DWORD>(-1));
    if (stored == 0) {
        WriteRegistryDword(registry, kMpCountValue, static_cast<DWORD>(n));
    } else if (stored != static_cast<DWORD>(n)) {
        // A different set of tracks: the old selection means nothing now.
        WriteRegistryDword(registry, kMpCountValue, static_cast<DWORD>(n));
        list = u"000";
        WriteRegistryText(registry, kMpListValue, list);
    }
    std::list<std::u16string> playlist;
    for (int i : SelectMusicTracks(list, n)) {
        std::u16string file = u"mp3\\" + titles[static_cast<std::size_t>(i)] + u".mp3";
        if (!featured.empty() && titles[static_cast<std::size_t>(i)] == featured && nation != 1)
            playlist.push_front(std::move(file));
        else
            playlist.push_back(std::move(file));
    }
    return playlist;
}

// ---------------------------------------------------------------- screen

namespace {
CPane* NewMultiPlayRoomList() { return new PRoom(); }
CPane* NewMultiPlayInfoPane() { return new PInfoPane(); }
CPane* NewMultiPlayDuoImage() { return new CImgDuoLayer(); }
CPane* NewMultiPlayUltimatePanel() { return new CUltimateMatchMultiPane(); }
} // namespace

CMultiPlayPane::CMultiPlayPane()
    : CPartedPane(kMultiPlayLayout, SCREEN_SHOWS_MAIN_BAR | SCREEN_ACCEPTS_INVITATIONS | SCREEN_MESSENGER_VISIBLE, 2, 1)
{
    RegisterChildCreator(&NewMultiPlayRoomList, SStaticID {kMultiPlayRoomList});
    RegisterChildCreator(&NewMultiPlayInfoPane, SStaticID {kMultiPlayInfoPane});
    RegisterChildCreator(&NewMultiPlayUltimatePanel, SStaticID {kMultiPlayUltimateChild});
    // The information panel's badge, club and fellowship marks have a
    // second layer.
    for (int mark : {kInfoBadgeImage, kInfoClubMark, kInfoFellowshipMark})
        RegisterChildCreator(&NewMultiPlayDuoImage, SStaticID {kMultiPlayInfoPane, mark});
}

void CMultiPlayPane::BuildPlaylistOnce()
{
    SMultiPlayState& st = MultiPlayState();
    if (st.playlistBuilt)
        return;
    IMultiPlayHost& h = MultiPlayHost();
    const std::list<std::u16string> playlist =
        BuildMusicPlaylist(h.Registry(), h.MusicTitles(), h.FeaturedTrack(), LobbyHost().Nation());
    h.SetPlaylist(playlist);
    st.playlistBuilt = true;
    LogInfo("[CMultiPlayPane] playlist of %d tracks", static_cast<int>(playlist.size()));
}

int CMultiPlayPane::OnInitialUpdate()
{
    ILobbyHost& lobby = LobbyHost();
    IMultiPlayHost& h = MultiPlayHost();
    SMultiPlayState& st = MultiPlayState();
    CGameContext& ctx = *CGameContext::GetInstance();
    CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
    if (!lobby.IsFeatureOn(kMultiPlayUltimateFeature))
        if (CPane* ultimate = GetChildByIndex(kMultiPlayUltimateChild))
            ultimate->Show(0, 0);
    if (CMainBar* bar = CMainBar::Published()) {
        bar->SetMultiPlay(true);
        if (CPane* mode = bar->GetChildByIndex(kMultiPlayModeButton))
            mode->Enable(1);
    }
    if (st.pendingReport >= 0) {
        CSendPacket report(95);
        report.WriteU32(static_cast<std::uint32_t>(st.pendingReport));
        SendPacket(report, 0, 0);
        st.pendingReport = -1;
    }
    CSendPacket entry(89);
    entry.WriteU8(1);
    SendPacket(entry, 0, 0);
    // The entered tournament outlives the reset while its match is awaited.
    const std::int32_t tournament = ctx.pvpTournamentKind;
    if (tournament == 1 || tournament == 2)
        CWorldCupRewardInfo::GetInstance();
    h.ResetGameContext();
    if (WorldTourMatchingFlag()) {
        ctx.pvpTournamentKind = tournament;
        ctx.roomFlagD = 1;
        ctx.directMatch = 1;
    }
    if (h.HasLeague()) {
        if (h.SeasonOver()) {
            // The special league asks once per season; the others on every
            // entry until the season turns.
            const bool once = IsSpecialTeamEnabled(h.TeamLeague(), lobby.IsFeatureOn(kMultiPlaySeasonQueryFeature));
            if (!once || !jump.seasonQuery) {
                SendPacket(CSendPacket(105), 121, kMultiPlayReplyTimeoutMs);
                if (once)
                    jump.seasonQuery = true;
            }
        } else {
            if (IsCupFinalRound(h.CupKind(), h.CupStage() - 1, h.CupState()) && h.CupResultShown() == 0)
                SendPacket(CSendPacket(106), 122, kMultiPlayReplyTimeoutMs);
            CSendPacket cup(148);
            cup.WriteU8(14);
            SendPacket(cup, 0, 0);
            jump.seasonQuery = false;
        }
    }
    BuildPlaylistOnce();
    if (st.cupRecordPopup) {
        const int kind = h.CupKind();
        if (kind == 1)
            h.Open("CCupRecordTournamentPopup");
        else if (kind == 2)
            h.Open("CCupRecordAsianTournamentPopup");
        st.cupRecordPopup = false;
    }
    CSendPacket gameType(83);
    gameType.WriteU8(static_cast<std::uint8_t>(h.GameType()));
    SendPacket(gameType, 0, 0);
    if (lobby.Nation() == 1)
        if (CMainBar* bar = CMainBar::Published()) {
            bar->ShowSlideMessage(u"<font color='red'>" + Localized(u"삭이 매시지 믿지 마세요.") + u"</font>");
            UpdateAll();
        }
    st.furtherNotice = false;
    if (lobby.IsFeatureOn(11)) {
        CSendPacket memo(122);
        memo.WriteU8(4);
        SendPacket(memo, 0, 0);
    }
    if (!st.sent178) {
        SendPacket(CSendPacket(178), 0, 0);
        st.sent178 = true;
    }
    h.CommitLobbyOptions();
    SendPacket(CSendPacket(296), 0, 0);
    // Back from a special-event room: the event's matching is over (the
    // state change redraws the main bar and the event's panel).
    CEuro2012ClientMgr* event = CEuro2012ClientMgr::GetInstance();
    if (event->m_nState == CEuro2012ClientMgr::STATE_ROOM)
        event->SetState(CEuro2012ClientMgr::STATE_IDLE);
    SetTimer(kMultiPlayNoticeTimer, kMultiPlayNoticeTickMs, 0);
    LogInfo("[CMultiPlayPane] entry sent");
    return CPartedPane::OnInitialUpdate();
}

void CMultiPlayPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kMultiPlayNoticeTimer) {
        KillTimer(kMultiPlayNoticeTimer);
        if (TakeRemovedForWaiting())
            MpBox(u"대기 시간이 초과하여 방에서 강제퇴장 되었습니다.");
        else
            SetTimer(kMultiPlayNoticeTimer, kMultiPlayNoticeTickMs, 0);
    }
    CPartedPane::OnTimer(id, value);
}

void CMultiPlayPane::OnSeasonEnd()
{
    IMultiPlayHost& h = MultiPlayHost();
    h.Open("CLeagueFinishDialog");
    if (h.SuperLeagueStart()) {
        MpBox(u"새로운 수퍼리그를 시작하기 위해\n팀 초대 화면으로 이동합니다");
        h.Open("PSuperLeagueInvite");
        CLeagueJumpContext::GetInstance()->superLeague = true;
        return;
    }
    CLeagueJumpContext::GetInstance()->SendCupBeginRequest(this);
}

void CMultiPlayPane::OnRosterUpdate()
{
    IMultiPlayHost& h = MultiPlayHost();
    const std::uint8_t bits = MultiPlayState().rosterBits;
    if (bits & kRosterSquadReduced)
        LobbyHost().ShowMessage(LobbyFormat(u"로스터업데이트와 함께 삭제된 선수로 인해\n 선수단 숫자가 %d명입니다.\n", h.SquadSize()), 1);
    if (bits & kRosterTeamDeleted) {
        MpBox(Localized(u"로스터업데이트와 함께 삭제된 팀입니다.\n") +
              Localized(u"다른 팀으로 리그점프 후 게임을 진행할 수 있습니다."));
        MpBox(u"리그점프를 진행합니다.");
        SendPacket(CSendPacket(107), 123, kMultiPlayReplyTimeoutMs);
        h.Open("league jump screen");
        if (CMainBar* bar = CMainBar::Published())
            bar->SetActionButton(0, 0);
    } else if (bits & kRosterLeagueChanged) {
        MpBox(u"로스터업데이트와 함께 팀의 소속 리그가 변했습니다.\n");
        MpBox(u"리그점프를 진행합니다.");
        SendPacket(CSendPacket(107), 123, kMultiPlayReplyTimeoutMs);
        // The same team in the league it now belongs to.
        CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
        jump.team = static_cast<std::uint32_t>(h.TeamId());
        jump.league = h.TeamLeague();
        jump.followUp = 0;
        h.Open("league jump");
    }
}

int CMultiPlayPane::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t body = packet.GetReadPos();
    if (int r = CPartedPane::OnPacket(type, packet))
        return r;
    packet.SetReadPos(body);
    IMultiPlayHost& h = MultiPlayHost();
    switch (type) {
    case 116:
    case 117:
    case 223: UpdateAll(); return 0;
    case 120: {
        if (packet.GetRemaining() < 1)
            return 1;
        const std::uint8_t cupBegin = packet.ReadU8();
        if (!h.ReadLeagueData(packet)) {
            // The lobby stays as it was: the old league data is kept.
            MpBox(u"리그 정보를 받지 못했습니다.");
            return 1;
        }
        OnInitialUpdate();
        if (cupBegin)
            h.Open("CCupBeginDialog");
        return 1;
    }
    case 121: OnSeasonEnd(); return 1;
    case 122: {
        if (packet.GetRemaining() < 5)
            return 1;
        const std::uint8_t won = packet.ReadU8();
        if (won) {
            LogInfo("[CMultiPlayPane] cup won, prize %d", MpCupPrize(h.CupKind()));
            h.Open("CCupVictoryDialog");
            SendPacket(CSendPacket(44), 0, 0);
        }
        return 1;
    }
    case 123: return 1;
    case 124: OnRosterUpdate(); return 1;
    case 336: h.ShowRosterRecords(); return 1;
    default: return 0;
    }
}

int CMultiPlayPane::OnAppEvent2049(std::uint32_t)
{
    SwitchToMainScreen(EMainScreen::LeaguePlay);
    return 1;
}

int CMultiPlayPane::OnAppEvent2050(std::uint32_t)
{
    CMainBar* bar = CMainBar::Published();
    CPane* button = bar ? bar->GetChildByIndex(kMultiPlayModeButton) : nullptr;
    const int channel = LobbyHost().ChannelKind();
    ZRef<CLobbyMenu> menu;
    if (channel >= 1 && channel <= 9)
        menu = new CMultiPlaymatch2();
    else
        menu = new CMultiPlaymatch();
    if (!menu->Create(1))
        return 1;
    if (button) {
        const PANERECT b = button->GetRectOnRoot();
        const PANERECT m = menu->GetRect();
        const int y = b.top - (m.bottom - m.top) - 3;
        menu->SetPosition(b.left, y, 0);
        menu->SetOpenerRect(b.left, b.top, b.right, b.bottom, 0);
    }
    LogInfo("[CMultiPlayPane] mode menu %d", channel >= 1 && channel <= 9 ? 2 : 1);
    menu->DoModal();
    return 1;
}

bool IsOwnTeamRemoved()
{
    auto l = GetMyLeagueContext();
    if (!l || l->GetTeamId() == 0)
        return false;
    COBPermanentData* data = COBPermanentData::GetInstance();
    return data && data->FindTeam(l->GetTeamId()) == nullptr;
}

void RegisterMultiPlay()
{
    RegisterMainScreenSwitch(EMainScreen::MultiPlay, &IsPaneOfClass<CMultiPlayPane>, &NewMultiPlay);
    RegisterRoomList();
    // Input scripts reach the lobby's own buttons (the play-mode button
    // among them) by their child path under the root.
    RegisterInputScriptFinder("lobby", [](std::string const& argument) -> CPane* {
        CPane* p = CPaneMan::PublishedRoot();
        std::istringstream in(argument);
        for (int i; p && in >> i;)
            p = p->GetChildByIndex(i);
        return p && p->IsVisible() ? p : nullptr;
    });
}
