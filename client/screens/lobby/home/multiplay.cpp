// CMultiPlayPane: the multi-play lobby's entry sequence, season flow, roster
// updates, music playlist, pending notices and mode menu.
#include "client/screens/lobby/home/multiplay.h"
#include "client/screens/tournaments/specialeventscreens.h"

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
#include "client/screens/chat/chatpane.h"
#include "client/screens/rooms/findmatch.h"
#include "client/screens/lobby/infopane.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/playmenus.h"
#include "client/screens/rooms/roomlist.h"
#include "client/screens/worldcup/ultimatematch.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/lobby/specialevent.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/panes/paneman.h"

#include <cstdio>

namespace {

// Not owned: SetMultiPlayHost stores the bare pointer, so a host must be unset or replaced before
// it is destroyed. Null makes MultiPlayHost() answer with its static default.
IMultiPlayHost* g_mpHost = nullptr;

constexpr char16_t kMpListValue[] = u"MP3List";
constexpr char16_t kMpCountValue[] = u"MP3ListDefaultCnt";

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

// One object for the whole process, outliving each pane. That is why sent178 and playlistBuilt
// still hold when the user leaves the lobby and a new pane enters it.
SMultiPlayState& MultiPlayState()
{
    static SMultiPlayState state;
    return state;
}

// ------------------------------------------------------------------ host

void IMultiPlayHost::CommitLobbyOptions()
{
    // The saved options overwrite the live ones here, so playMode has to be set after this call
    // and before the commit. With a saved mode of 0 the commit sends 118; a second call finds
    // nothing changed and sends none.
    CClientOptions::RevertDynamic();
    // The play-mode option: 1 in the multi-play lobby, 0 on the league
    // screen; the channel entry goes back to the lobby it names.
    if (CDynOptions* live = CDynOptions::GetInstance())
        live->playMode = 1;
    CClientOptions::CommitDynamic();
}
std::vector<std::u16string> IMultiPlayHost::MusicTitles()
{
    // A title's position in this vector is the index that "MP3List" stores, so the order matters
    // to saved selections. Without a sound manager the list is empty.
    std::vector<std::u16string> titles;
    if (CSoundMan* s = CSoundMan::GetInstance())
        for (int i = 0; i < s->TitleCount(); ++i)
            titles.push_back(s->GetTitle(i));
    return titles;
}
// An empty name means no featured track: BuildMusicPlaylist then moves nothing to the front.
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
    // An empty value means that no choice was saved, which selects every track. It differs from
    // "NONE", which goes through the parsing below and matches nothing.
    if (stored.empty()) {
        for (int i = 0; i < count; ++i)
            out.push_back(i);
        return out;
    }
    // Hits are ticked by index instead of being appended, so duplicates collapse and the result is
    // ascending: "007003007" with 40 tracks gives 3, 7. A negative count is taken as 0, since the
    // cast would turn it into a huge size.
    std::vector<bool> picked(static_cast<std::size_t>(count > 0 ? count : 0));
    // Reads exactly three digits at the offset, or gives -1 when the text ends early or holds
    // another character. pick() drops the -1, so one bad entry does not stop the rest: "00a003"
    // with 5 tracks still selects 3.
    auto digits = [&](std::size_t at) {
        int v = 0;
        for (std::size_t k = at; k < at + 3; ++k) {
            if (k >= stored.size() || stored[k] < u'0' || stored[k] > u'9')
                return -1;
            v = v * 10 + (stored[k] - u'0');
        }
        return v;
    };
    // The range check also drops indexes beyond the present tracks, such as "009" with 5 tracks,
    // and keeps the write inside the vector.
    auto pick = [&](int v) {
        if (v >= 0 && v < count)
            picked[static_cast<std::size_t>(v)] = true;
    };
    // A single bar anywhere decides the form. In the bar form an entry counts only if exactly
    // three characters stand before the next bar or the end: "|0030|007" skips the first and
    // selects 7. In the other form one or two leftover characters are ignored, so "0000" selects
    // only track 0.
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
    // The default of -1 stands for a missing count or one not stored as a number. It equals
    // neither 0 nor a real count, so such a value takes the reset branch below.
    const DWORD stored = ReadRegistryDword(registry, kMpCountValue, static_cast<DWORD>(-1));
    // A stored 0 records the count but keeps the selection: with four titles and "001003", the
    // count becomes 4 and tracks 1 and 3 stay selected.
    if (stored == 0) {
        WriteRegistryDword(registry, kMpCountValue, static_cast<DWORD>(n));
    } else if (stored != static_cast<DWORD>(n)) {
        // A different set of tracks: the old selection means nothing now.
        WriteRegistryDword(registry, kMpCountValue, static_cast<DWORD>(n));
        // The reset selects the first track only; an empty value here would select all of them. It
        // is written back as well, so the next call, finding the counts equal, reads the same
        // selection.
        list = u"000";
        WriteRegistryText(registry, kMpListValue, list);
    }
    std::list<std::u16string> playlist;
    // The indexes returned lie in 0 to n - 1, which keeps the titles lookups below in bounds.
    for (int i : SelectMusicTracks(list, n)) {
        std::u16string file = u"mp3\\" + titles[static_cast<std::size_t>(i)] + u".mp3";
        // The featured track is only moved, not added: if the selection leaves it out, it stays
        // out. With a, b, c, d, the selection "001003" and d featured, the result is d, b; in
        // nation 1 it is b, d.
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
CPane* NewMultiPlayUltimatePanel() { return new CUltimateMatchMultiPane(); }
CPane* NewMultiPlayChat() { return new PChattingTransparent(); }
} // namespace

// The child index is a parameter because each screen holds the panel at its own place. The marks
// are addressed by a two-step path, the panel first and then the mark inside it.
void RegisterInfoPaneCreators(CPane& screen, int child)
{
    screen.RegisterChildCreator([]() -> CPane* { return new PInfoPane(); }, SStaticID {child});
    // The information panel's badge, club and fellowship marks have a
    // second layer.
    for (int mark : {kInfoBadgeImage, kInfoClubMark, kInfoFellowshipMark})
        screen.RegisterChildCreator([]() -> CPane* { return new CImgDuoLayer(); }, SStaticID {child, mark});
}

CMultiPlayPane::CMultiPlayPane()
    : CPartedPane(kMultiPlayLayout, SCREEN_SHOWS_MAIN_BAR | SCREEN_ACCEPTS_INVITATIONS | SCREEN_MESSENGER_VISIBLE, 2, 1)
{
    // Installed by the first screen made: until then no pane is one.
    SetPaneClassTest(EPaneClass::MultiPlay, &IsPaneOfClass<CMultiPlayPane>);
    // The creators are registered in the constructor, so they are all in place before NewMultiPlay
    // calls Create().
    RegisterChildCreator(&NewMultiPlayRoomList, SStaticID {kMultiPlayRoomList});
    RegisterInfoPaneCreators(*this, kMultiPlayInfoPane);
    RegisterChildCreator(&NewMultiPlayUltimatePanel, SStaticID {kMultiPlayUltimateChild});
    RegisterChildCreator(&NewMultiPlayChat, SStaticID {kMultiPlayChat});
    RegisterChildCreator(&NewLobbyUserPanel, SStaticID {kMultiPlayUserPanel});
    // The special event's banner.
    RegisterChildCreator(&NewPane<PSpecialEventInfo>, SStaticID {kMultiPlayEventBanner});
}

void SyncMusicListOnce()
{
    SMultiPlayState& st = MultiPlayState();
    // The flag is shared by the screens that call this, so whichever is entered first builds the
    // list. A later change to "MP3List" is not picked up here in the same process.
    if (st.playlistBuilt)
        return;
    IMultiPlayHost& h = MultiPlayHost();
    const std::list<std::u16string> playlist =
        BuildMusicPlaylist(h.Registry(), h.MusicTitles(), h.FeaturedTrack(), LobbyHost().Nation());
    h.SetPlaylist(playlist);
    st.playlistBuilt = true;
    LogInfo("[Lobby] music playlist of %d tracks", static_cast<int>(playlist.size()));
}

// Runs more than once on the same pane, because OnPacket calls it again through replies.reenter. A
// step added here must bear repeating or be guarded by a flag in SMultiPlayState.
int CMultiPlayPane::OnInitialUpdate()
{
    ILobbyHost& lobby = LobbyHost();
    IMultiPlayHost& h = MultiPlayHost();
    SMultiPlayState& st = MultiPlayState();
    // The panel is only hidden here; with the feature on, its visibility is left as it was.
    if (!lobby.IsFeatureOn(kMultiPlayUltimateFeature))
        if (CPane* ultimate = GetChildByIndex(kMultiPlayUltimateChild))
            ultimate->Show(0, 0);
    if (CMainBar* bar = CMainBar::Published()) {
        bar->SetMultiPlay(true);
        if (CPane* mode = bar->GetChildByIndex(kMultiPlayModeButton))
            mode->Enable(1);
    }
    SLeagueEntrySteps steps;
    // Handed over by address because the steps change them: a pending report of 0 goes out in 95
    // and leaves -1, so the next entry sends no 95.
    steps.pendingReport = &st.pendingReport;
    steps.sent178 = &st.sent178;
    steps.afterSeason = [&] {
        SyncMusicListOnce();
        if (st.cupRecordPopup) {
            const int kind = h.CupKind();
            if (kind == 1)
                h.Open("CCupRecordTournamentPopup");
            else if (kind == 2)
                h.Open("CCupRecordAsianTournamentPopup");
            // Cleared for every cup kind, so with a kind other than 1 or 2 the request lapses
            // without a popup instead of waiting for a later entry.
            st.cupRecordPopup = false;
        }
    };
    // The local user's room record starts from the own team again (with
    // its decks). The screen's own initial update below draws it: an update
    // now would reach the children before their initial updates.
    steps.afterReset = [] { RebuildLocalUserFromOwnTeam(); };
    steps.beforeOptions = [&] { st.furtherNotice = false; };
    steps.commitOptions = [&] { h.CommitLobbyOptions(); };
    // The callbacks capture locals of this method by reference, so they may be called only until
    // this returns.
    RunLeagueEntrySteps(*this, h, steps);
    // Back from a special-event room: the event's matching is over (the
    // state change redraws the main bar and the event's panel).
    CEuro2012ClientMgr* event = CEuro2012ClientMgr::GetInstance();
    // Only the room state is put back to idle. A search that still runs has another state and goes
    // on.
    if (event->m_nState == CEuro2012ClientMgr::STATE_ROOM)
        event->SetState(CEuro2012ClientMgr::STATE_IDLE);
    // The first poll comes one tick after the entry: entered at 5000 ms, a waiting notice shows at
    // 5100 and not at 5099.
    SetTimer(kMultiPlayNoticeTimer, kMultiPlayNoticeTickMs, 0);
    LogInfo("[CMultiPlayPane] entry sent");
    return CPartedPane::OnInitialUpdate();
}

void CMultiPlayPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kMultiPlayNoticeTimer) {
        // Stopped first, so no further tick comes while the box is up, and started again only when
        // nothing was pending. Once a notice has shown, polling rests until the next entry.
        KillTimer(kMultiPlayNoticeTimer);
        if (TakeRemovedForWaiting())
            MpBox(u"대기 시간이 초과하여 방에서 강제퇴장 되었습니다.");
        else
            SetTimer(kMultiPlayNoticeTimer, kMultiPlayNoticeTickMs, 0);
    }
    CPartedPane::OnTimer(id, value);
}

int CMultiPlayPane::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet before declining it. The position is kept so that
    // the season replies are read from the start of the body.
    const std::uint32_t body = packet.GetReadPos();
    if (int r = CPartedPane::OnPacket(type, packet))
        return r;
    packet.SetReadPos(body);
    switch (type) {
    case 116:
    case 117:
    case 223:
        // The own team changed on the server: its room record follows.
        RebuildLocalUserFromOwnTeam();
        UpdateAll();
        // Returns 0 although the message was handled, so it counts as not taken and can be passed
        // on.
        return 0;
    default: break;
    }
    SLeagueSeasonReplies replies;
    // Read anew for each packet, so bits set after the entry still count when 124 arrives.
    replies.rosterBits = MultiPlayState().rosterBits;
    // Accepted league data in 120 runs the whole entry again, messages included; rejected data
    // shows a box and leaves the lobby as it is.
    replies.reenter = [this] { OnInitialUpdate(); };
    return OnLeagueSeasonReply(*this, type, packet, MultiPlayHost(), replies);
}

int CMultiPlayPane::OnAppEvent2049(std::uint32_t)
{
    SwitchToMainScreen(EMainScreen::LeaguePlay);
    return 1;
}

int CMultiPlayPane::OnAppEvent2050(std::uint32_t)
{
    CMainBar* bar = CMainBar::Published();
    // Without a bar or button the menu still opens, but is not positioned against an opener.
    CPane* button = bar ? bar->GetChildByIndex(kMultiPlayModeButton) : nullptr;
    const int channel = LobbyHost().ChannelKind();
    ZRef<CLobbyMenu> menu;
    // Channels 1 to 9 get the second menu; 0 or 10, for example, get the first. The log line below
    // repeats this test, so a changed range belongs in both places.
    if (channel >= 1 && channel <= 9)
        menu = new CMultiPlaymatch2();
    else
        menu = new CMultiPlaymatch();
    // A menu that cannot be created still returns 1: the event counts as handled.
    if (!menu->Create(1))
        return 1;
    if (button) {
        const PANERECT b = button->GetRectOnRoot();
        const PANERECT m = menu->GetRect();
        // Places the menu above the button with a gap of 3: a button top of 700 and a menu height
        // of 120 give y = 577. The height comes from the created menu, so this must follow
        // Create().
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
    // Anything unknown counts as not removed: no league context, a team id of 0 or, below, no
    // static data. True needs a real team id that the loaded data lacks.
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
        // The root is looked up at each search and not at registration, so the finder works on
        // whichever root is published at that time.
        CPane* p = CPaneMan::PublishedRoot();
        return ShownAtChildPath(p, argument);
    });
}
