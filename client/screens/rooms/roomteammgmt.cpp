// The room's team management screen: lists, countdown, ready, bridge start
// and the server's start sequence.
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/rooms/worldtourreward.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/chat/roomchat.h"
#include "client/screens/rooms/roomdecks.h"
#include "client/screens/team/tacticslot.h"
#include "client/screens/team/playerlistpopup.h"
#include "client/screens/team/parts/accessorypane.h"
#include "client/data/managers/leaguesource.h"
#include "client/screens/team/parts/sideview.h"
#include "client/screens/team/teameditmsg.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/gwcsystem.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/teamcrest.h"
#include "client/net/packet.h"
#include "client/screens/rooms/connecting.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/closepane.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/lobbytext.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/rooms/matchentrypanes.h"
#include "client/screens/lobby/matchstart.h"
#include "client/screens/team/parts/lineupcheck.h"
#include "client/screens/team/parts/sideview.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/team/parts/tmitems.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/text/stylefont.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/clocks.h"
#include "platform/base/sync.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"

#include <algorithm>

namespace {

// Runs a room's team management screen from its showing to the start of the match. The initial
// update picks both sides' team records, fills the panes and starts the timers; after that the
// timers drive the countdown and the network bridge, while the packet handler passes server
// messages to their methods. The records live in m_sides and the refresh methods draw from them,
// so a handler stores first and refreshes afterwards. Users, groups and game mode come from the
// shared game context. At match start a nested loop polls the bridge while frames keep running.
std::uint32_t TmTickCount() { return static_cast<std::uint32_t>(GetTickCount()); }
// Countdown, bridge gate and match-user request read the time through this pointer, so a replaced
// clock moves them together. It belongs to the process, not to one pane; setting null brings the
// system tick count back.
std::uint32_t (*g_tmClock)() = &TmTickCount;

constexpr char16_t kTmBridgeFailed[] = u"상대방과 네트워크 연결이 좋지 않습니다.";
constexpr char16_t kTmSecondsLeft[] = u"%d초 남았습니다.";

// The live start wait: the client's bridge, frame pump and connection.
class CTmStartWait final : public IStartWaitHost {
public:
    // Both pointers are borrowed. The popup may be null, and the caller must keep the screen alive
    // for as long as the wait runs.
    CTmStartWait(CPane& screen, CConnectingDialog* popup) : m_screen(screen), m_popup(popup) {}
    int PollBridge() override
    {
        // Without a bridge the state is 0, which ends nothing: the wait goes on until the popup's
        // countdown runs out or the screen is left.
        CGWCSystem* b = CGWCSystem::GetInstance();
        if (!b)
            return 0;
        const int state = b->InitUpdate();
        b->UpdateConnectionStatus();
        return state;
    }
    // The wait blocks inside a packet handler, so frames have to be driven from here or the client
    // would stand still. The pumped frame can also change the main screen, which is why the loop
    // asks again whether this one is open.
    void PumpFrame() override
    {
        if (m_popup)
            m_popup->OnUpdate();
        if (CClientApp* app = GetClientApp())
            app->PumpFrame(FRAME_ALL);
    }
    // The leading :: is needed: an unqualified call would find this member and recurse.
    void Sleep(int ms) override { ::Sleep(static_cast<DWORD>(ms)); }
    // With no popup the answer is -1, not 0, because 0 means the time is up.
    int PopupSecondsLeft() override { return m_popup ? m_popup->SecondsLeft() : -1; }
    bool ScreenOpen() override { return GetMainScreen() == &m_screen; }
    bool Connected() override { return MatchStartHost().Connected(); }
    // A zero timeout makes this a poll that does not block. No application or no event counts as
    // no request to quit.
    bool QuitRequested() override
    {
        CClientApp* app = GetClientApp();
        return app && app->QuitEvent() && WaitForSingleObject(app->QuitEvent(), 0) == WAIT_OBJECT_0;
    }

private:
    CPane& m_screen;
    CConnectingDialog* m_popup;
};

} // namespace

// ---- countdown and bridge gate

void CTeamMgmtCountdown::Start(std::uint32_t now)
{
    // -1 is not a possible number of seconds, so the first tick can announce the full time.
    // Starting again also clears the over flag of an earlier run.
    m_start = now;
    m_lastAnnounced = -1;
    m_running = true;
    m_over = false;
}

// Turns the clock into whole seconds left and reports at most one notice and one end per call.
// With 60 seconds, 50,400 ms after the start give 60 - 50 = 10, a notice; 50,900 ms still give 10
// and stay quiet; 51,000 ms give 9, the next notice.
CTeamMgmtCountdown::STick CTeamMgmtCountdown::Tick(std::uint32_t now)
{
    STick t;
    if (!m_running)
        return t;
    // Unsigned: a clock that went back gives a huge elapsed time, and a
    // remainder above 60 counts as 0.
    const std::uint32_t left = static_cast<std::uint32_t>(kTeamMgmtCountdownSeconds) - (now - m_start) / 1000u;
    // A late tick wraps as well: after 61 seconds, 60 - 61 becomes 4294967295, which is above the
    // limit and counts as 0. So a skipped last second still ends the countdown.
    const int l = left > static_cast<std::uint32_t>(kTeamMgmtCountdownSeconds) ? 0 : static_cast<int>(left);
    t.left = l;
    // Notices fall on multiples of ten and on the last nine seconds. The remembered value stops a
    // repeat when several ticks land in the same second; a second that no tick hits is not
    // announced later.
    if ((l % 10 == 0 || l < 10) && l != m_lastAnnounced) {
        t.notice = l;
        m_lastAnnounced = l;
    }
    // Clearing the running flag makes the end a single event, since later ticks return at the top.
    // The over flag stays behind for the ready button to ask.
    if (l == 0) {
        t.end = true;
        m_running = false;
        m_over = true;
    }
    return t;
}

// Lets a start through when more than the gap has passed since the last accepted one; exactly the
// gap is still refused. A refusal does not move the stored time forward, so repeated asking does
// not prolong the wait.
bool CTeamMgmtBridgeGate::TryStart(std::uint32_t now)
{
    // A clock that went back would otherwise give a huge unsigned difference and open the gate at
    // once. From 0 the new time itself is measured against the gap.
    if (now < last)
        last = 0;
    if (now - last <= kTeamMgmtBridgeGapMs)
        return false;
    last = now;
    return true;
}

CTeamMgmtBridgeGate& TeamMgmtBridgeGate()
{
    // One gate for the process: it outlives the pane, so leaving the screen and coming straight
    // back does not start the bridge a second time.
    static CTeamMgmtBridgeGate gate;
    return gate;
}

// ---- readers

SSideTeamData ReadSideTeamData(CInPacket& in)
{
    SSideTeamData d;
    d.usn = static_cast<std::int32_t>(in.ReadU32());
    // Read and dropped. These four bytes stand before the team, and the cursor has to pass them
    // for the team to be read from its first byte.
    in.ReadU32();
    ReadRoomUserTeam(in, d.team);
    return d;
}

SMatchStartData ReadMatchStart(CInPacket& in)
{
    SMatchStartData d;
    d.startValue = in.ReadU32();
    d.b = in.ReadU32();
    d.startBytes[0] = in.ReadU8();
    d.startBytes[1] = in.ReadU8();
    // A flag byte of 0 means that peer data follows. With another value, or a length above the
    // limit, peerDataRead is not set here and the block stays empty; a length of 0 counts as read.
    if (in.ReadU8() == 0) {
        const std::uint32_t n = in.ReadU32();
        if (n <= kMaxPeerDataBytes) {
            // The limit is tested before the resize, so the packet's own length cannot ask for
            // more memory than that. A zero length skips the read, as an empty vector need not
            // have a data pointer.
            d.peerData.resize(n);
            if (n)
                in.ReadBytes(d.peerData.data(), n);
            d.peerDataRead = true;
        }
    }
    return d;
}

// Gives an empty text when the rule hides the standings, when there is no league, or when the own
// team has no row in it. The caller writes the result as it is, so an empty text clears the label.
std::u16string TmOwnStandings(bool leads, bool multiPlay, int gameType)
{
    if (!ShowsOwnStandings(leads, multiPlay, gameType))
        return {};
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league)
        return {};
    const std::int32_t team = league->GetTeamId();
    for (OBMMTeamStats const& s : league->m_standings)
        if (s.teamId == team)
            return OwnStandingsText(league->GetTeamRank(team), s.wins, s.draws, s.losses);
    return {};
}

bool ShowRewardLevel(CPane* pane, std::int32_t level)
{
    // The cast yields null both for a null pane and for a pane of another type, and both are
    // answered with false.
    auto* marks = dynamic_cast<PWorldTourReward*>(pane);
    if (!marks)
        return false;
    // Levels count from 1 to kTmRewardLevels. Anything outside, such as the 0 passed for a side
    // without a record, clears the tier and hides the pane.
    const bool shown = level >= 1 && level <= kTmRewardLevels;
    marks->ShowTier(shown ? level : 0);
    // Without a level the leader's marks go altogether.
    if (!shown)
        marks->Show(0, 0);
    return shown;
}

SSoloGameStart ReadSoloGameStart(CInPacket& in)
{
    SSoloGameStart d;
    // The first byte is skipped; the banner starts behind it.
    in.ReadU8();
    const ZXString<char16_t> banner = in.ReadString();
    d.banner.assign(banner.c_str(), static_cast<std::size_t>(banner.GetLength()));
    // Bandwidth comes before latency on the wire. Both are capped at 3, so a byte of 200 is taken
    // as 3.
    d.bandwidth = std::min<int>(in.ReadU8(), 3);
    d.latency = std::min<int>(in.ReadU8(), 3);
    return d;
}

// Loops until the match can run, the peer fails, the time is up or the user is gone. It talks to
// the host interface alone, so it can run without a live bridge or screen.
EStartWaitEnd RunStartWait(IStartWaitHost& host)
{
    for (;;) {
        // Asked at the top of each round, before the bridge is touched: the pump of the previous
        // round may have closed the screen or lost the connection.
        if (!host.ScreenOpen() || !host.Connected() || host.QuitRequested())
            return EStartWaitEnd::Left;
        const int state = host.PollBridge();
        host.PumpFrame();
        host.Sleep(kStartWaitSliceMs);
        // The state polled before the pump is judged after it, and ahead of the countdown. If the
        // bridge reports 2 in the round where the popup reaches 0, the match still runs.
        if (state == 2)
            return EStartWaitEnd::RunMatch;
        if (state == 4)
            return EStartWaitEnd::PeerFailed;
        // Every region ends the wait when the connecting popup's countdown
        // has run out.
        if (host.PopupSecondsLeft() == 0)
            return EStartWaitEnd::TimedOut;
    }
}

// ---- the screen

void CRoomTeamMgmtPane::SetClock(std::uint32_t (*clock)()) { g_tmClock = clock ? clock : &TmTickCount; }

// Ties child ids to the pane classes that are to be made for them. An id with several parts is a
// path through nested panes, so the badge image is found under the own side's starting page. The
// room passed in is kept as the screen to return to.
CRoomTeamMgmtPane::CRoomTeamMgmtPane(EMainScreen room)
    : CTeamMgmtPane(kTeamMgmtLayout, kWaitingRoomActionMode, kWaitingRoomActionStyle), m_room(room)
{
    RegisterChildCreator(&NewPane<_PYrStarting>, SStaticID {kTmOpponent});
    RegisterChildCreator(&NewPane<_PMyPlayer>, SStaticID {kTmOwn});
    RegisterChildCreator(&NewPane<PWorldTourReward>, SStaticID {kTmOwnReward});
    RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {kTmOwn, kTmOwnStarting, kTmOwnBadgeImage});
    RegisterChildCreator(&NewPane<PWorldTourReward>, SStaticID {kTmOpponentReward});
    RegisterMatchEntryPanes(*this);
    RegisterChildCreator(&NewPane<PRoomChattingImpl>, SStaticID {kTmChat});
    RegisterChildCreator(&NewPane<PPositionList>, SStaticID {kTmPlayerInfo, kTmInfoPitch});
    // Both deck lists use the same class and differ in the last part of the path.
    for (int list : {kTmOwnDecks, kTmOpponentDecks})
        RegisterChildCreator(&NewPane<PManageDeckActiveListTeamMgmt>,
                             SStaticID {kTmTacticPage, PManageFormation::kDecks, list});
}

CRoomTeamMgmtPane::~CRoomTeamMgmtPane() = default;


// Prepares the screen on each showing, not just the first, so leftovers of an earlier visit are
// cleared before anything is drawn. The order matters: flags, then the side records, then the
// pages that draw them, and the bridge and the messages to the server after that. The base class
// runs near the end and supplies the return value.
int CRoomTeamMgmtPane::OnInitialUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    m_ready = m_ownSideDone = m_opponentSideDone = false;
    // Every user readies again on this screen: the room's ready flags start
    // cleared, and the server's 52 brings each one's.
    for (auto& u : ctx.users)
        u.value.ready = 0;
    // A match against the computer outside a server room: the room's
    // computer-side mode is set while no room number is.
    m_vsComputer = ctx.roomNumber == 0 && ctx.computerSideMode != 0;
    m_countdown.Stop();
    // A connecting popup left from an earlier start goes with it.
    if (m_connecting) {
        // Closed before the reference is dropped, since afterwards nothing here could reach it.
        m_connecting->Close();
        m_connecting = nullptr;
    }
    // 0 stands for no player, both for the selection and for the focus.
    m_selectedPlayer = m_focusPlayer = 0;
    m_ownBonus = m_opponentBonus = false;
    m_playerFilter = nullptr;
    // A side whose user plays a game-data team and has no room team record
    // (a tournament's national team): its lists are the team the game
    // context builds for the match, again on every visit (the opponent
    // changes from round to round).
    auto playsGameDataTeam = [&ctx](USERINFO const* u) {
        // Three conditions together: the attribute, a base team id and no room record. A user who
        // has a record keeps it, and a null user gives false.
        return u && u->teamAttribute == 'N' && u->baseTeamId != 0 && !ctx.FindTeamRecord(u->csn);
    };
    USERINFO const* opponentLead = nullptr;
    // A group spans five slots and its leader sits in the first, so group 1 is led from slot 5.
    // The no-group value has to be ruled out before the multiplication.
    if (const int group = ctx.GetOpponentGroup(); group != kNoGroup)
        opponentLead = ctx.FindUserBySlot(std::uint8_t(group * 5));
    if (playsGameDataTeam(ctx.FindMyUser()) || playsGameDataTeam(opponentLead)) {
        // One call builds both sides. Its result is merely logged, because each side's player
        // order is tested on its own below; a side whose order is empty keeps the record it had.
        const bool built = ctx.BuildMatchTeams();
        for (int side : {0, 1}) {
            USERINFO const* u = side == 0 ? ctx.FindMyUser() : opponentLead;
            if (!playsGameDataTeam(u))
                continue;
            INSTANTTEAM const& team = ctx.SideTeam(side);
            LogInfo("[CTeamMgmtPane] side %d plays game-data team %d: %d players (sides built %d)", side,
                    static_cast<int>(u->baseTeamId), static_cast<int>(team.Order.GetCount()), built ? 1 : 0);
            if (!team.Order.IsEmpty())
                m_sides[side] = TmRecordOfTeam(team);
        }
    }
    // A record already in place, built just above or kept from before, is not overwritten here.
    if (!m_sides[0]) {
        // The local user's record of the room, else the own league team.
        USERINFO* me = ctx.FindMyUser();
        SUserTeamRecord const* own = me ? ctx.FindTeamRecord(me->csn) : nullptr;
        m_sides[0] = own ? *own : CMyInfo::GetInstance()->m_teamRecord;
    }
    m_matchEntryMode = ctx.IsMatchEntryMode();
    m_entryTeam = nullptr;
    // Match entry shows its panes in place of the two sides' lists.
    for (int page : {kTmOpponent, kTmOwn})
        if (CPane* p = GetChildByIndex(page))
            p->Show(m_matchEntryMode ? 0 : 1, 0);
    for (int page : {kTmEntryMain, kTmEntrySub, kTmEntryFrame})
        if (CPane* p = GetChildByIndex(page))
            p->Show(m_matchEntryMode ? 1 : 0, 0);
    if (CPane* p = GetChildByIndex(kTmChat))
        p->Show(1, 0);
    if (m_matchEntryMode) {
        if (PMatchEntryMain* main = EntryMain())
            main->OnInitialUpdate();
        if (PMatchEntrySub* sub = EntrySub()) {
            sub->OnInitialUpdate();
            if (PMatchEntryCharacters* page = sub->Characters()) {
                page->OnInitialUpdate();
                if (PMatchEntrySublist* list = page->List())
                    list->SetHost(this);
            }
        }
    }
    // The player management page, the 3D preview and the accessories are
    // the stand-alone screen's; so are the owned special items' marks.
    for (int page : {kTmPlayerManagementPage, kTmPreview3D, kTmPreviewFrame, kTmAccessoryList})
        if (CPane* p = GetChildByIndex(page))
            p->Show(0, 0);
    for (int mark = kTmFirstItemMark; mark <= kTmLastItemMark; ++mark)
        if (CPane* p = GetChildByIndex(mark))
            p->Show(0, 0);
    ClearPlayerCard();
    m_focusOwner = 0;
    // The own team's tactic sets, or the formation page for a team that is
    // not the user's own.
    const bool tactics = TacticPageShown();
    // Exactly one of the two pages is shown; both calls use the same answer.
    if (CPane* p = GetChildByIndex(kTmFormationPage))
        p->Show(tactics ? 0 : 1, 0);
    if (CPane* p = GetChildByIndex(kTmTacticPage))
        p->Show(tactics ? 1 : 0, 0);
    // The pages are set up before the refreshes write into them. The bonus flag was cleared above,
    // so the opponent is drawn without a bonus here.
    InitSidePages();
    RefreshOwnSide();
    RefreshOpponentSide(m_opponentBonus);
    ShowOwnSideView();
    // The first player of team record 0's order is the one in focus.
    if (INSTANTTEAM const* team = TeamRecord0(); team && !team->Order.IsEmpty())
        SetFocus(static_cast<std::uint32_t>(team->Order[0]), 0);
    // The ready marks wait for the users' states on this screen.
    for (int mark : {kTmOwnReadyMark, kTmOpponentReadyMark})
        if (CPane* p = GetChildByIndex(mark))
            p->Show(0, 0);
    // The managers' tabs, the first manager's candidates shown.
    if (PMatchEntrySub* sub = m_matchEntryMode ? EntrySub() : nullptr)
        if (PMatchEntrySubTab* tabs = sub->Tabs())
            tabs->OnInitialUpdate();
    ShowSquadButtons();
    ShowBadgeControls();
    ShowOwnStandings();
    ShowLeaderMarks();
    ShowHeaderCrests();
    USERINFO* me = ctx.FindMyUser();
    const bool leads = me && SlotPosition(me->slot) == 0;
    // The countdown can be asked for here and again by BeginRoom; a second request while it runs
    // changes nothing.
    if (ctx.gameType == 6)
        BeginCountdown();
    // Goes through the gate, so a quick second showing leaves the running bridge as it is.
    StartBridge();
    SetTimer(kPingUpdateTimer, kPingUpdateMs, 0);
    // Comes before the two messages below, so the rest and bonus requests reach the connection
    // ahead of them.
    if (leads)
        RestOwnSide();
    if (IClientConnection* c = GetClientConnection()) {
        // The leader sends two messages, this one first; other users send just the second.
        if (leads)
            c->SendMessage(kTeamMgmtLeadMessage, nullptr, 0);
        c->SendMessage(kTeamMgmtShownMessage, nullptr, 0);
    }
    // The leader hands the entry's co-op block to the group.
    if (m_matchEntryMode && leads && ctx.ownTeam)
        SendCoopEntry(0);
    if (m_matchEntryMode)
        AddSystemLine(Localized(u"선발 출전 하지 못한 선수라도 주전, 후보선수에게 모두 선수 경험치가 제공 됩니다."));
    LogInfo("[CTeamMgmtPane] room team management shown (lead %d, match entry %d)", leads ? 1 : 0,
            m_matchEntryMode ? 1 : 0);
    StartCoopHelp();
    ShowCoopNotice();
    const int r = CTeamMgmtPane::OnInitialUpdate();
    // The end of the countdown disables this button, so a new showing has to enable it again.
    if (CMainBar* bar = CMainBar::Published())
        if (CPane* action = bar->GetChildByIndex(kBarAction))
            action->Enable(1);
    return r;
}

void CRoomTeamMgmtPane::StartCoopHelp()
{
    m_help = nullptr;
    // Timers of an earlier showing are stopped before the tests, so an early return leaves no help
    // pending.
    KillTimer(kCoopHelpFirstTimer);
    KillTimer(kCoopHelpStepTimer);
    CGameContext& ctx = *CGameContext::GetInstance();
    // The room's host is helped while he is new to the game or to co-op.
    if (!ctx.IsCoopMatch() || ctx.hostUsn != static_cast<std::uint32_t>(ctx.LocalUsn()))
        return;
    if (!CoopHelpWanted(LobbyHost().ManagerLevel(), OwnCoopRunCount()))
        return;
    // Two separate timers, one for each help popup. Each is stopped in OnTimer when it fires, so
    // each popup opens once per showing.
    SetTimer(kCoopHelpFirstTimer, kCoopHelpFirstMs, 0);
    SetTimer(kCoopHelpStepTimer, kTmCoopStartHelpMs, 0);
}

void CRoomTeamMgmtPane::ShowCoopNotice()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // A notice left from an earlier showing goes; a co-op match gets a
    // fresh one, with the countdown's seconds.
    if (m_coopNotice) {
        m_coopNotice->Close();
        m_coopNotice = nullptr;
    }
    // No real number of seconds equals -1, so the next countdown tick writes its value to the
    // notice.
    m_coopNoticeShown = -1;
    if (!ctx.IsCoopMatch())
        return;
    m_coopNotice = new CTeamManageCoopNotice();
    // If the layout cannot be opened, the pointer is cleared again. The other methods can
    // therefore take a set pointer to mean a notice that was opened.
    if (OpenPaneFromLayout(m_coopNotice.get(), kCoopNoticeLayout, this, 2, 1))
        m_coopNotice->SetSecondsLeft(kTeamMgmtCountdownSeconds);
    else
        m_coopNotice = nullptr;
    // A guest only talks while the host builds the entry: the chat over
    // the dimmed screen, taking the input.
    if (ctx.hostUsn == static_cast<std::uint32_t>(ctx.LocalUsn()))
        return;
    CPane* chat = GetChildByIndex(kTmChat);
    // Shown again, the screen keeps the dimmer it has: it goes with the chat.
    if (chat && (Captures().empty() || Captures().back() != chat)) {
        ShowModalDimmer(chat, kDimmerFadeMs, this);
        chat->SetCapture();
        chat->SetFocus();
        LogInfo("[CTeamMgmtPane] guest's chat over the dimmer");
    }
}

void CRoomTeamMgmtPane::ShowOwnStandings()
{
    const int gameType = CGameContext::GetInstance()->gameType;
    // Depends on m_multiPlay, which BeginRoom sets; that is why the initial update and BeginRoom
    // both call this.
    SetPaneText(PaneAt({kTmOwn, kTmOwnStarting, kTmOwnStandings}), TmOwnStandings(LeadsGroup(), m_multiPlay, gameType));
}

// True as soon as one squad player has a card whose furtherFlags is 0. The pool is copied once,
// before the loops; an empty squad or pool gives false.
bool TmSquadHasPlainCard(ZList<OBMMPlayer> const& squad, CCardPool& pool)
{
    ZList<SCard> cards;
    pool.CopyCards(cards);
    for (OBMMPlayer const& p : squad)
        for (SCard const& c : cards)
            if (c.playerId == p.playerId && c.furtherFlags == 0)
                return true;
    return false;
}

void CRoomTeamMgmtPane::ShowBadgeControls()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO const* me = ctx.FindMyUser();
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // The order of the tests guards the pointers: the league is known to exist before its squad is
    // read. The card search comes last, as it is the costly part.
    const bool shown = me && LeadsGroup() && me->teamAttribute == 0 && league &&
                       TmSquadHasPlainCard(league->m_squad, *CMyCardPool::GetInstance());
    for (int child : {kTmOwnBadgeButton, kTmOwnBadgeImage})
        if (CPane* p = PaneAt({kTmOwn, kTmOwnStarting, child}))
            p->Show(shown ? 1 : 0, 0);
}

bool TmHeadersShowFlags()
{
    // One of the three conditions is enough to turn both headers from crests to flags.
    CGameContext const& ctx = *CGameContext::GetInstance();
    return ctx.IsWorldCupGame() || ctx.IsPresetTeamSet() || ctx.clubLeagueMatching != 0;
}

// Picks the image by the sign of the team id, unless flags are wanted. Id -5 with own crest 12
// asks for crest image -12; id -5 with own crest 0, or id 0, leaves the path empty. Without
// permanent data the flag is looked up for country 0.
std::u16string TmHeaderCrestPath(std::int32_t teamId, std::int32_t ownCrest, bool flag)
{
    COBPermanentData const* data = COBPermanentData::Published();
    ZXStringW path;
    if (flag)
        GetWorldCupFlagPath(path, 1, data ? data->GetWorldCupTeamCountry(teamId) : 0);
    else if (teamId > 0)
        path = GetTeamCrestImagePath(teamId, 1, data);
    else if (teamId < 0 && ownCrest > 0)
        path = GetCrestImagePath(-ownCrest, 1);
    return std::u16string(path.c_str(), static_cast<std::size_t>(path.GetLength()));
}

void ShowTmHeaderCrest(CPane* crest, std::int32_t teamId, std::int32_t ownCrest)
{
    if (!crest)
        return;
    // Team 0 clears the image even while flags are in use. The pane itself stays shown.
    crest->SetBkImageFade(teamId ? TmHeaderCrestPath(teamId, ownCrest, TmHeadersShowFlags()) : std::u16string(), 0, 0);
    crest->Show(1, 0);
}

void CRoomTeamMgmtPane::ShowHeaderCrests()
{
    for (int side = 0; side < 2; ++side) {
        // The own crest lies one level deeper in the layout than the opponent's, so the paths
        // differ. A side without a record passes 0 and loses an old image.
        CPane* crest = side == 0 ? PaneAt({kTmOwn, kTmOwnStarting, kTmHeaderCrest}) : PaneAt({kTmOpponent, kTmHeaderCrest});
        SUserTeamRecord const* team = SideTeam(side);
        ShowTmHeaderCrest(crest, team ? team->profile.GetTeamId() : 0, team ? team->profile.GetOwnCrest() : 0);
    }
}

// Draws the reward level and the blessing mark of both leaders; the two exclude each other. The
// level comes from the side's record, the blessing from the leading user, so this has to run again
// when a record changes.
void CRoomTeamMgmtPane::ShowLeaderMarks()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const bool rewards = RewardLevelsShown(ctx.gameType, ctx.IsCoopMatch(), ctx.IsWorldCupGame());
    const int groups[2] = {ctx.GetMyGroup(), ctx.GetOpponentGroup()};
    for (int side = 0; side < 2; ++side) {
        CPane* reward = GetChildByIndex(side == 0 ? kTmOwnReward : kTmOpponentReward);
        CPane* mark = GetChildByIndex(side == 0 ? kTmOwnBlessing : kTmOpponentBlessing);
        // The first slot of the group, five slots to a group. A missing group or an empty slot
        // gives null, and null counts as not blessed.
        USERINFO* lead = groups[side] == kNoGroup ? nullptr : ctx.FindUserBySlot(std::uint8_t(groups[side] * 5));
        const std::int32_t level = rewards && m_sides[side] ? WorldTourRewardValue(*m_sides[side]) : 0;
        ShowRewardLevel(reward, level);
        const bool blessed = lead && HasOperatorBlessing(lead->pairs);
        if (mark)
            mark->Show(blessed ? 1 : 0, 0);
        if (!blessed)
            continue;
        if (mark) {
            mark->SetTooltipText(OperatorBlessingTooltip(lead->pairs));
            if (auto* img = dynamic_cast<CImgCtrl*>(mark->GetChildByIndex(0)))
                img->PlayFrames();
        }
        // Has to come after ShowRewardLevel, which could otherwise bring the reward back over the
        // blessing.
        if (reward)
            reward->Show(0, 0);
    }
}

// Takes the room's settings. It relies on m_vsComputer, which the initial update sets, so it must
// follow that update; called earlier it would judge by an old value.
void CRoomTeamMgmtPane::BeginRoom(bool multiPlay, bool special, int setup)
{
    m_multiPlay = multiPlay;
    if (CPane* chat = GetChildByIndex(kTmChat))
        chat->Show(TmRoomChatShown(multiPlay, special, CGameContext::GetInstance()->IsCoopMatch(), setup) ? 1 : 0, 0);
    ShowOwnStandings();
    // The countdown runs in multi-play rooms against people (and in co-op,
    // started by the initial update).
    if (multiPlay && !m_vsComputer)
        BeginCountdown();
}

void CRoomTeamMgmtPane::BeginCountdown()
{
    // Protects the start time: a second call would otherwise give the users the full time again.
    if (m_countdown.Running())
        return;
    m_countdown.Start(g_tmClock());
    SetTimer(kTeamMgmtCountdownTimer, kTeamMgmtCountdownTickMs, 0);
}

void CRoomTeamMgmtPane::SetSideTeam(int side, SUserTeamRecord const& team)
{
    if (side != 0 && side != 1)
        return;
    // Stored before the redraws, which read it from here. The record is copied, so the caller's
    // may go afterwards.
    m_sides[side] = team;
    ShowLeaderMarks();
    ShowHeaderCrests();
    if (side == 0)
        RefreshOwnSide();
    else
        RefreshOpponentSide(false);
}

// The pointer leads into m_sides and shows the new team once the record is replaced. The side
// number is tested before it is used as an index; other numbers and a side without a record give
// null.
SUserTeamRecord const* CRoomTeamMgmtPane::SideTeam(int side) const
{
    return (side == 0 || side == 1) && m_sides[side] ? &*m_sides[side] : nullptr;
}

void CRoomTeamMgmtPane::RefreshOwnSide()
{
    // Without a record nothing is touched, and the list locks are not updated either.
    if (!m_sides[0])
        return;
    FillOwnLists();
    // The own header names the own team (a record without a name: the
    // local manager).
    const ZXStringW team = m_sides[0]->profile.GetTeamName();
    std::u16string name(team.c_str(), static_cast<std::size_t>(team.GetLength()));
    if (name.empty())
        if (USERINFO* me = CGameContext::GetInstance()->FindMyUser())
            name = me->name.c_str();
    // The name is a person's own text and the pane reads markup, so it is escaped to show as
    // typed.
    SetPaneText(PaneAt({kTmOwn, kTmOwnStarting, kTmOwnName}), EscapeMarkupText(name));
    UpdateListLocks();
}

// Brings list locks and ready marks in line with the current state. The own lists can be edited by
// a group leader who is not ready; everyone else finds them locked. The lock goes by m_ready, the
// marks by the ready flag in the leaders' user entries.
void CRoomTeamMgmtPane::UpdateListLocks()
{
    const bool locked = !LeadsGroup() || m_ready;
    for (_PMyPlayerList* list : {OwnStartingList(), OwnBenchList()})
        if (list)
            list->SetLocked(locked);
    // A menu opened before the lock would still offer its commands, so it is closed along with it.
    if (locked)
        if (CPlayerListPopupMenu* menu = MarkingPopup())
            menu->Close();
    CGameContext& ctx = *CGameContext::GetInstance();
    const int groups[2] = {ctx.GetMyGroup(), ctx.GetOpponentGroup()};
    for (int side = 0; side < 2; ++side) {
        USERINFO const* lead = groups[side] == kNoGroup ? nullptr : ctx.FindUserBySlot(std::uint8_t(groups[side] * 5));
        // In match entry the own mark stays hidden; the opponent's does not depend on that mode.
        const bool shown = lead && lead->ready && (side == 1 || !m_matchEntryMode);
        if (CPane* mark = GetChildByIndex(side == 0 ? kTmOwnReadyMark : kTmOpponentReadyMark))
            mark->Show(shown ? 1 : 0, 0);
    }
}

void CRoomTeamMgmtPane::RefreshOpponentSide(bool bonus)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const int group = ctx.GetOpponentGroup();
    USERINFO* lead = group == kNoGroup ? nullptr : ctx.FindUserBySlot(std::uint8_t(group * 5));
    // Writes the same text to the opponent page and to the match entry's copy, so callers need not
    // know which one is showing.
    auto header = [this](int child, int entryChild, std::u16string const& markup) {
        SetPaneText(PaneAt({kTmOpponent, child}), markup);
        SetPaneText(PaneAt({kTmEntrySub, kMsOpponent, entryChild}), markup);
    };
    // A multi-play room names the opposing manager (his own text: escaped)
    // and his team value.
    if (m_multiPlay && lead) {
        header(kTmOpponentName, kMoName, EscapeMarkupText(lead->name.c_str()));
        header(kTmOpponentInfo, kMoInfo, LobbyFormat(u"%d", static_cast<int>(lead->teamValue)));
        if (CPane* mark = PaneAt({kTmOpponent, kTmOpponentMark}))
            mark->Show(1, 0);
    }
    // The manager's name above needs no record, so a multi-play header can be filled before the
    // opponent's team has arrived. The player list cannot.
    if (!m_sides[1])
        return;
    FillOpponentList(bonus);
    // Other rooms name the opposing team, with its league record when the
    // user's standings hold it.
    if (!m_multiPlay) {
        const ZXStringW name = m_sides[1]->profile.GetTeamName();
        header(kTmOpponentName, kMoName,
               EscapeMarkupText(std::u16string(name.c_str(), static_cast<std::size_t>(name.GetLength()))));
        if (CPane* mark = PaneAt({kTmOpponent, kTmOpponentMark}))
            mark->Show(0, 0);
        const std::int32_t team = m_sides[1]->profile.GetTeamId();
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        // A team outside the user's standings, or a user without a league, leaves the info text as
        // it was.
        if (OBMMTeamStats const* s = league ? league->FindTeamStats(team) : nullptr)
            header(kTmOpponentInfo, kMoInfo, OpponentRecordText(league->GetTeamRank(team), s->wins, s->draws, s->losses));
    }
    ShowSideView(1);
}

void CRoomTeamMgmtPane::AddSystemLine(std::u16string const& markup)
{
    // The text goes on as markup. Without a chat pane the line is dropped.
    if (auto* chat = GetChild<PRoomChattingImpl>(kTmChat))
        chat->AddSystemLine(markup);
}

// Brings up the network bridge for the room's users; called on showing and when the server reports
// changed match users. The gate is asked first, so a call soon after an accepted one does nothing.
void CRoomTeamMgmtPane::StartBridge()
{
    if (!TeamMgmtBridgeGate().TryStart(g_tmClock()))
        return;
    CGWCSystem* b = CGWCSystem::GetInstance();
    if (!b)
        return;
    // Old state is cleared before initialising. One update then runs before the users are added,
    // so that they go to a bridge already under way.
    b->ResetState();
    LogInfo("[CTeamMgmtPane::OnInitialUpdate] InitParMatch");
    if (b->OBInitializeMatchOnly()) {
        b->InitUpdate();
        LogInfo("[CTeamMgmtPane::InitParMatchUser] adduser start");
        b->UpdateParMatchUser();
        LogInfo("[CTeamMgmtPane::InitParMatchUser] adduser end usercount-%d", b->GetUserCount());
        return;
    }
    // Without the bridge no match is possible: the user is told, the bridge is taken down and the
    // server is asked to let him leave. The screen changes when the reply to that request arrives,
    // not here.
    LogError("OBInitializeMatch failed.");
    ShowMessageBoxEx(Localized(kTmBridgeFailed));
    b->OBUninitialize();
    CSendPacket leave(kRoomLeaveMessage);
    SendPacket(leave, kRoomLeaveReply, kRoomReplyTimeoutMs);
}

// Switches the ready state and tells the server. Forced, as at the end of the countdown, it sets
// ready whatever the state was, skips the line-up check and sends the request even if the user was
// ready already.
void CRoomTeamMgmtPane::ToggleReady(bool forced)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* me = ctx.FindMyUser();
    if (!me)
        return;
    // Checked when becoming ready by hand, not when taking it back. If no entry has been built,
    // the line-up counts as valid.
    if (!m_ready && !forced && m_matchEntryMode) {
        // The entry the group built is checked (the room checked each
        // squad before); 1 and 255 pass.
        INSTANTTEAM const* entry = EntryTeam();
        const int code = entry ? ValidateTeamInstance(*entry) : kLineupValid;
        if (code != kLineupValid && code != kLineupSixteenPlayers) {
            const std::u16string text = LineupRefusalText(code);
            // A code without a text of its own gets the general message. Returning here leaves the
            // state unchanged, with nothing sent.
            ShowMessageBox(text.empty() ? Localized(u"경기를 진행할 수 없습니다.") : text, 1);
            LogInfo("[CTeamMgmtPane] ready refused: line-up %d", code);
            return;
        }
    }
    m_ready = forced ? true : !m_ready;
    // The user entry has to change before SendReady, which builds its request from it, and before
    // the locks are updated.
    me->ready = m_ready ? 1 : 0;
    // A leader who is now ready hands the group his entry once more.
    if (m_ready && m_matchEntryMode && LeadsGroup() && m_sides[0])
        SendCoopEntry(0);
    UpdateListLocks();
    // Takers, local network information, then the ready request.
    SendSideTakers();
    CDynOptions::GetInstance()->SendControlSettings();
    SendReady();
    LogInfo("[CTeamMgmtPane] ready %d requested", m_ready ? 1 : 0);
}

void CRoomTeamMgmtPane::SendSideTakers()
{
    // The takers are side record 0's set 0 as it stands now, not whatever
    // the last menu command left behind.
    if (m_sides[0])
        SendTakersOf(*m_sides[0]);
    else
        SendKickTakers();
}

// Sends the user's entry as it stands in the game context. The answer comes back as a user state,
// and OnPacket redraws both sides on it.
void CRoomTeamMgmtPane::SendReady()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* me = ctx.FindMyUser();
    if (!me)
        return;
    CSendPacket p(kRoomReadyMessage);
    WriteReadyRequest(p, *me, m_model.extras[ctx.LocalUsn()], false);
    SendPacket(p, kRoomReadyReply, kRoomReplyTimeoutMs);
}

int CRoomTeamMgmtPane::OnAppEvent2049(std::uint32_t)
{
    // Back to the room this screen was made for; the ready state is not touched.
    SwitchToMainScreen(m_room);
    return 1;
}

int CRoomTeamMgmtPane::OnAppEvent2050(std::uint32_t)
{
    // Once the countdown has run out the ready state can no longer be switched by hand, so the
    // forced ready stands. The event still counts as handled.
    if (!m_countdown.Over())
        ToggleReady(false);
    return 1;
}

// Serves the countdown, the two help popups and the connection update. Other timer ids go to the
// base class.
void CRoomTeamMgmtPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTeamMgmtCountdownTimer) {
        const CTeamMgmtCountdown::STick t = m_countdown.Tick(g_tmClock());
        // The tick comes more than once for the same second; the notice is written when the number
        // changes. A negative value means there is nothing to show.
        if (m_coopNotice && t.left >= 0 && t.left != m_coopNoticeShown) {
            m_coopNotice->SetSecondsLeft(t.left);
            m_coopNoticeShown = t.left;
            if (t.left % 10 == 0)
                LogInfo("[CTeamManageCoopNotice] %d seconds left", t.left);
        }
        if (t.notice >= 0)
            AddSystemLine(LobbyFormat(Localized(kTmSecondsLeft).c_str(), t.notice));
        if (t.end) {
            // Both timers are stopped and the button is disabled before the forced ready goes out,
            // so nothing here repeats it.
            KillTimer(kPingUpdateTimer);
            KillTimer(kTeamMgmtCountdownTimer);
            if (CMainBar* bar = CMainBar::Published())
                if (CPane* action = bar->GetChildByIndex(kBarAction))
                    action->Enable(0);
            ToggleReady(true);
        }
        return;
    }
    if (id == kCoopHelpFirstTimer || id == kCoopHelpStepTimer) {
        // Stopped on the first firing, as the timer would otherwise repeat and open the popup
        // again.
        KillTimer(id);
        if (id == kCoopHelpFirstTimer)
            ShowHelp(new CCoopHelpTeamManage(), kTmCoopHelpX, kTmCoopHelpY, "CTeamMgmtPane");
        else
            ShowHelp(new CCoopHelpTeamManageStart(), kTmCoopStartHelpX, kTmCoopStartHelpY, "CTeamMgmtPane");
        return;
    }
    if (id == kPingUpdateTimer) {
        CGWCSystem* b = CGWCSystem::GetInstance();
        const int state = b ? b->InitUpdate() : 0;
        // A missing bridge counts as state 0, so this test also guards the pointer.
        if (state > 0)
            b->UpdateConnectionStatus();
        // Asked on each tick, with state 0 too; the rule itself decides from state and time
        // whether the request is due.
        if (m_prep.ShouldRequestMatchUsers(state, g_tmClock()))
            if (IClientConnection* c = GetClientConnection())
                c->SendMessage(kMatchUsersRequest, nullptr, 0);
        return;
    }
    CTeamMgmtPane::OnTimer(id, value);
}

int CRoomTeamMgmtPane::OnClose()
{
    // The timers call into the bridge and the panes, so they stop before the base class closes the
    // screen.
    KillTimer(kPingUpdateTimer);
    KillTimer(kTeamMgmtCountdownTimer);
    if (m_connecting) {
        m_connecting->Close();
        m_connecting = nullptr;
    }
    CloseCoopPopups();
    KillTimer(kCoopHelpFirstTimer);
    KillTimer(kCoopHelpStepTimer);
    return CTeamMgmtPane::OnClose();
}

int CRoomTeamMgmtPane::ReleaseResources()
{
    // Repeats what OnClose did, for a release without a close. The notice pointer is null after
    // the first call, so the second has nothing left to close.
    CloseCoopPopups();
    return CTeamMgmtPane::ReleaseResources();
}

void CRoomTeamMgmtPane::CloseCoopPopups()
{
    if (m_coopNotice) {
        m_coopNotice->Close();
        m_coopNotice = nullptr;
    }
    CloseCurrentHelp();
}

// Applies the room's rest and bonus values to the own side. The local record is changed at once,
// without waiting for an answer, and the server is told of the same players.
void CRoomTeamMgmtPane::RestOwnSide()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    FreeData const* v = CMyInfo::GetInstance()->FindFreeData(kRoomRestFreeData);
    // The game context keeps no world-tour or preset-team mark for rooms.
    const bool excluded = ctx.gameType == 2 || ctx.IsCoopMatch() || ctx.IsWorldCupGame();
    // A value that is absent is passed as an empty optional, so the rule can tell it from a value
    // of 0.
    const SRoomRestAsk ask = RoomRestAsk(v ? std::optional<std::int32_t>(v->m_nArg1) : std::nullopt, excluded);
    IClientConnection* c = GetClientConnection();
    if (ask.rest && m_sides[0]) {
        std::vector<std::uint32_t> ids;
        for (OBMMPlayer& p : m_sides[0]->players) {
            p.status.fatigue = 0;
            // 4 is the top of the shown range, which runs from 0 to 4.
            p.status.condition = 4;
            ids.push_back(p.playerId);
        }
        const std::vector<std::uint8_t> body = BuildRoomPlayersBody(ctx.gameType, ids);
        if (c)
            c->SendMessage(kTeamEditMessage, body.data(), body.size());
    }
    if (ask.bonus) {
        // Kept as a flag for the lists rather than written into the players, so the record's own
        // values stay as they are.
        m_ownBonus = true;
        const std::vector<std::uint8_t> body = BuildSideBonusBody(ctx.gameType);
        if (c)
            c->SendMessage(kTeamEditMessage, body.data(), body.size());
    }
    // One redraw after both steps shows rest and bonus together; with neither, nothing is redrawn.
    if (ask.rest || ask.bonus) {
        LogInfo("[CTeamMgmtPane] server value 197: rest %d, bonus %d", ask.rest ? 1 : 0, ask.bonus ? 1 : 0);
        RefreshOwnSide();
    }
}

void CRoomTeamMgmtPane::OnSideTeamData(CInPacket& packet)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // Read whole, then applied.
    SSideTeamData d = ReadSideTeamData(packet);
    if (USERINFO* u = ctx.FindUser(d.usn)) {
        const int group = SlotGroup(u->slot);
        // 0 is the own group, 1 the opposing one, 2 neither. Data for 2, or for an unknown user,
        // changes no record, but the test below still runs.
        const int side = group == ctx.GetMyGroup() ? 0 : group == ctx.GetOpponentGroup() ? 1 : 2;
        if (side <= 1) {
            // The team is moved out of the local copy, so d.team must not be read after this. The
            // flag is set before the refresh and is cleared when the screen is next shown.
            m_sides[side] = std::move(d.team);
            (side == 0 ? m_ownSideDone : m_opponentSideDone) = true;
            LogInfo("[CTeamMgmtPane] side %d team data of user %d", side, static_cast<int>(d.usn));
            side == 0 ? RefreshOwnSide() : RefreshOpponentSide(false);
        }
    }
    const int group = ctx.GetOpponentGroup();
    // Tells the test below whether the opponent's leading slot belongs to the computer rather than
    // to a user.
    const bool cpuLead = group != kNoGroup && ctx.IsCpuSlot(std::uint8_t(group * 5));
    if (SidesReady(m_ownSideDone, m_opponentSideDone, cpuLead)) {
        const std::uint8_t one = 1;
        if (IClientConnection* c = GetClientConnection())
            c->SendMessage(kSideTeamMessage, &one, 1);
        LogInfo("[CTeamMgmtPane] both sides' team data: 66 sent");
    }
}

void CRoomTeamMgmtPane::OnMatchStart(CInPacket& packet)
{
    // Read whole before the wait, since the pump inside it may handle further packets.
    const SMatchStartData d = ReadMatchStart(packet);
    LogInfo("[CTeamMgmtPane] match start %u, peer data %d bytes", d.startValue,
            d.peerDataRead ? static_cast<int>(d.peerData.size()) : -1);
    // The screen stays alive through the nested pump.
    ZRef<CPane> hold(this);
    CTmStartWait host(*this, m_connecting.get());
    switch (RunStartWait(host)) {
    case EStartWaitEnd::RunMatch:
        if (m_connecting) {
            // The popup goes before the match starts, so that it does not lie over it.
            m_connecting->Close();
            m_connecting = nullptr;
        }
        LogInfo("[CTeamMgmtPane] peers connected: the match runs");
        StartMatch();
        break;
    case EStartWaitEnd::PeerFailed:
    // A failed peer and an expired countdown get the same answer to the server. The popup and the
    // screen stay as they are here; what follows is up to the server's next message.
    case EStartWaitEnd::TimedOut:
        LogInfo("[CTeamMgmtPane] peer connection failed: 72");
        if (IClientConnection* c = GetClientConnection())
            c->SendMessage(kPeerConnectFailedMessage, nullptr, 0);
        break;
    // Nothing is sent: the screen is closed, the connection is gone or the client is quitting.
    case EStartWaitEnd::Left: LogInfo("[CTeamMgmtPane] start wait left"); break;
    }
}

// Answers the server's leave message: takes the bridge down, restores the room's computer mode and
// shows the room. The mode is written before the switch so that the room finds it when it opens.
void CRoomTeamMgmtPane::OnMatchOver()
{
    if (CGWCSystem* b = CGWCSystem::GetInstance())
        b->OBUninitialize();
    // The room takes up its computer side again only after a match that
    // was played against it.
    CGameContext::GetInstance()->computerSideMode = m_vsComputer ? 1 : 0;
    LogInfo("[CTeamMgmtPane] match over: back to the room (computer side %d)", m_vsComputer ? 1 : 0);
    SwitchToMainScreen(m_room);
}

void CRoomTeamMgmtPane::OnSoloGameStart(CInPacket& packet)
{
    const SSoloGameStart d = ReadSoloGameStart(packet);
    if (CMainBar* bar = CMainBar::Published())
        if (CPane* action = bar->GetChildByIndex(kBarAction))
            action->Enable(1);
    // Stopped so that the timer no longer drives the bridge while the record is prepared below.
    KillTimer(kPingUpdateTimer);
    // The client keeps no match-making part keys: both are logged as 0.
    LogInfo("currentPartKey [%d] s_nMatchMakePrevPartKey [%d] sBanner[%s] ", 0, 0,
            platform::Utf16ToUtf8(d.banner).c_str());
    CGWCSystem* b = CGWCSystem::GetInstance();
    if (!b)
        return;
    // Bandwidth and latency are handed over before the match record is filled.
    b->SetMatchPresentation(d.bandwidth, d.latency);
    LogInfo("fillparmatch at teammgmt::ongamestart");
    const bool filled = b->FillMatchRecord(d.banner);
    // The two results are merely logged; the report goes out whatever they are.
    const int state = b->InitUpdate();
    LogInfo("[CTeamMgmtPane] single-player start: record filled %d, state %d", filled ? 1 : 0, state);
    // The prepared record goes to the server as it stands.
    b->SendAfterGameReport(false, 0, 0);
}

void CRoomTeamMgmtPane::OnRoomUser(CInPacket& packet)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // The record is the room's (the waiting room reads the same body); it
    // is read whole before the room changes.
    const std::uint8_t kind = packet.ReadU8();
    if (kind == kTmRoomUserAdd) {
        if (const long usn = m_model.ReadUserAdd(packet, ctx))
            LogInfo("[CTeamMgmtPane] room user %d entered or changed (%d users)", static_cast<int>(usn),
                    static_cast<int>(ctx.users.GetCount()));
    } else if (kind == kTmRoomUserRemove) {
        if (const long usn = m_model.ReadUserRemove(packet, ctx))
            LogInfo("[CTeamMgmtPane] room user %d left (%d users)", static_cast<int>(usn),
                    static_cast<int>(ctx.users.GetCount()));
    }
}

void CRoomTeamMgmtPane::OnCoopEntry(CInPacket& packet)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::uint8_t team = packet.ReadU8();
    SCoopBlock block;
    block.Read(packet);
    // A team number other than the own group's is taken as the opponent's.
    const int side = team == ctx.GetMyGroup() ? 0 : 1;
    // The own side's block is team record 0's (the match entry takes the
    // owners from it); the other side's is the opponent side's.
    INSTANTTEAM* record = side == 0 ? ctx.ownTeam.get() : &ctx.SideTeam(1);
    // Without an own team the block has been read but is dropped. After the move the count has to
    // come from the record, as the local block has given up its players; -1 in the log stands for
    // no record.
    if (record)
        record->Coop = std::move(block);
    LogInfo("[CTeamMgmtPane] side %d co-op entry block (%d players)", side,
            record ? static_cast<int>(record->Coop.players.GetCount()) : -1);
    // Outside match entry the block is stored and nothing is drawn from it.
    if (!m_matchEntryMode)
        return;
    OnUpdate();
    FillEntry();
    if (PMatchEntryMain* main = EntryMain())
        main->Show(1, 0);
    ShowOwnSideView();
    RefreshOpponentSide(m_opponentBonus);
}

void CRoomTeamMgmtPane::OnPlayerState(CInPacket& packet)
{
    const std::uint8_t kind = packet.ReadU8();
    if (kind == kTmPlayerReleased) {
        // 0 clears the selection, since the player it pointed to has been released.
        SelectPlayer(0);
        return;
    }
    if (kind != kTmOwnTeamRebuilt)
        return;
    // Comes first: the record copied into side 0 below is the one this call renews.
    RebuildLocalUserFromOwnTeam();
    CGameContext& ctx = *CGameContext::GetInstance();
    // A leader's side is his own team: it shows the rebuilt record.
    if (USERINFO* me = LeadsGroup() ? ctx.FindMyUser() : nullptr; me && me->csn != 0)
        if (SUserTeamRecord const* own = ctx.FindTeamRecord(me->csn))
            m_sides[0] = *own;
    RefreshOwnSide();
    const std::uint32_t focus = m_focusPlayer;
    // The focus is cleared before it is set again, so that the same player counts as a new focus
    // and his details are drawn from the rebuilt record.
    m_focusPlayer = 0;
    SetFocus(focus, 0);
    LogInfo("[CTeamMgmtPane] own team rebuilt (167/18)");
}

// Offers the message to the base class, then handles the room's own. 1 means the message is
// finished here; 0 lets others see it too, which is why several cases act and still return 0.
int CRoomTeamMgmtPane::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (CTeamMgmtPane::OnPacket(type, packet))
        return 1;
    // The base class may have read part of a message it did not take, so the cursor goes back to
    // where it stood.
    packet.SetReadPos(start);
    CGameContext& ctx = *CGameContext::GetInstance();
    try {
        switch (type) {
        case kRoomReadyReply: {
            // The model writes the state into the user entry and returns 0 for a user it cannot
            // place. The redraws follow, since locks, marks and lists depend on the ready flags.
            const long usn = m_model.ReadUserState(packet, ctx);
            if (USERINFO* u = usn ? ctx.FindUser(usn) : nullptr) {
                LogInfo("[CTeamMgmtPane] user %d ready %d", static_cast<int>(usn), u->ready);
                UpdateListLocks();
                RefreshOwnSide();
                RefreshOpponentSide(m_opponentBonus);
                ShowOwnSideView();
            }
            return 1;
        }
        case kTeamEditReply: {
            // The byte is read as an argument, so the method receives the packet with the cursor
            // already behind it.
            OnTeamEditReply(packet.ReadU8(), packet);
            return 1;
        }
        case kRecoveryReply: OnRecoveryDone(packet); return 0;
        case kItemUseMessage: OnItemPoolAnswer(packet); return 0;
        case kTmSystemLineMessage: {
            const ZXString<char16_t> line = packet.ReadString();
            if (!line.IsEmpty())
                AddSystemLine(std::u16string(line.c_str(), static_cast<std::size_t>(line.GetLength())));
            return 1;
        }
        // The active deck changed: the lists and the card take its bonus.
        case kTmActiveDeckMessage:
            RefreshOwnSide();
            ShowRoomPlayerCard();
            return 0;
        case kTmOwnDataMessage: RefreshOwnSide(); return 0;
        case kTmBothSidesMessage: {
            RefreshOwnSide();
            // The focus shown again on the new data.
            const std::uint32_t focus = m_focusPlayer;
            // Cleared for the same reason as after a rebuilt team: setting an unchanged focus has
            // to draw it anew.
            m_focusPlayer = 0;
            SetFocus(focus, 0);
            RefreshOpponentSide(m_opponentBonus);
            return 0;
        }
        case kTmSelectPlayerMessage: SelectPlayer(packet.ReadU32()); return 0;
        case kTeamUploadMessage: {
            // The popup hangs on the root pane where there is one, otherwise on this screen. It
            // supplies the seconds that later limit the wait for the peers.
            m_connecting = new CConnectingDialog(CPaneMan::Published() ? CPaneMan::Published()->GetRoot() : this);
            m_connecting->Create();
            KillTimer(kTeamMgmtCountdownTimer);
            // The match is on its way, so the countdown must not run out now and force another
            // ready request.
            m_countdown.Stop();
            USERINFO* me = ctx.FindMyUser();
            // One team goes up for each group, sent by its leader. The other users just get the
            // popup.
            if (me && SlotPosition(me->slot) == 0 && m_sides[0]) {
                CSendPacket up(kTeamUploadMessage);
                WriteRoomUserTeam(up, *m_sides[0]);
                SendPacket(up, 0, 0);
                LogInfo("[CTeamMgmtPane] team upload (65)");
            }
            return 1;
        }
        case kSideTeamMessage: OnSideTeamData(packet); return 1;
        case kMatchUsersChangedMessage: StartBridge(); return 0;
        case kMatchStartMessage: OnMatchStart(packet); return 1;
        case kSoloGameStartMessage: OnSoloGameStart(packet); return 1;
        case kTmRoomUserMessage: OnRoomUser(packet); return 1;
        case kTmCoopEntryMessage: OnCoopEntry(packet); return 1;
        case kTmPlayerStateMessage: OnPlayerState(packet); return 1;
        case kTmUserRecordMessage: {
            // Only the opposing group leader's carries the record; nothing
            // is shown of it.
            const long usn = static_cast<std::int32_t>(packet.ReadU32());
            const int group = ctx.GetOpponentGroup();
            // The longer body is read for this one user; for others the packet ends here as far as
            // this screen is concerned.
            if (group != kNoGroup && usn == ctx.GetUserKeyBySlot(std::uint8_t(group * 5))) {
                std::uint8_t record[kTmLeaderRecordBytes];
                packet.ReadBytes(record, sizeof record);
                packet.ReadU32();
            }
            return 1;
        }
        // The full-screen base has read the user information (and shows it).
        case kTmUserInfoMessage: return 0;
        // A room screen shows the room's record of the own team, not the
        // own team itself.
        case kTmOwnTeamChanged:
        case kTmOwnTeamChanged2: return 0;
        // The special-item marks are the stand-alone screen's; the rest of
        // the screen takes the new values.
        case kTmSpecialMarksMessage: OnUpdate(); return 0;
        case kRoomLeaveMessage: OnMatchOver(); return 1;
        case kRoomLeaveReply:
            if (CGWCSystem* b = CGWCSystem::GetInstance())
                b->ResetState();
            LogInfo("[CTeamMgmtPane] left the room");
            // The game context keeps no world-tour mark for rooms.
            SwitchToMainScreen(TeamMgmtLeaveScreen(false, ctx.fellowshipIndex, m_multiPlay));
            return 1;
        default: return 0;
        }
    } catch (ZException const& e) {
        LogError("[CTeamMgmtPane::OnPacket] message %d not read (%#x)", type, static_cast<unsigned>(e.GetCode()));
        return 1;
    }
}

// Makes the screen known to the main screen switch, with one function to recognise a pane of this
// kind and one to create it. It must run before the first switch to this screen.
void RegisterRoomTeamMgmtPanes()
{
    RegisterMainScreenSwitch(
        EMainScreen::WaitingRoomTeamMgmt,
        [](CPane const* p) { return dynamic_cast<TTeamMgmtPaneTemp<CWaitingRoomPane> const*>(p) != nullptr; },
        []() -> CPane* {
            auto* pane = new TTeamMgmtPaneTemp<CWaitingRoomPane>();
            if (!pane->Create(0)) {
                // A pane that could not be created is still owned here, so it is deleted and null
                // reports the failure.
                delete pane;
                return nullptr;
            }
            return pane;
        });
}
