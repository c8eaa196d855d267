// CWaitingRoomPane: the room's screen, its message dispatch, display, ready
// and leave commands, and the switch that makes it the main screen.
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/lobby/switches.h"

#include "client/screens/rooms/bracket.h"
#include "client/ui/common/inputscript.h"
#include "client/screens/chat/roomchat.h"
#include "client/screens/rooms/roomdecks.h"
#include "client/screens/rooms/roompanels.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/rooms/waitingroomcontrols.h"
#include "client/screens/rooms/waitingroomseats.h"
#include "client/screens/lobby/specialevent.h"
#include "client/ui/panes/screenservices.h"
#include <cstring>

#include "client/bridge/gwcsystem.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguegrade.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/screens/lobby/modehooks.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/rooms/coopendnotice.h"
#include "client/screens/rooms/coopschedulesmall.h"
#include "client/screens/fellowship/fellowshipchampionship.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/playerdisplay.h"
#include "client/handlers/roommessages.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/team/parts/tmitems.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/timerman.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/clocks.h"
#include "platform/base/utf.h"

namespace {

// The club service's feature switch.
constexpr int kWrClubFeature = 26;

// The tick count is cut to 32 bits, so it wraps to 0 after about 49.7 days of milliseconds.
std::uint32_t WrTickCount() { return static_cast<std::uint32_t>(GetTickCount()); }
// The room's time limits read the time through this pointer, not from the platform directly, so
// SetWaitingRoomClock can put another clock under the time span, the ready wait, the co-op limit
// and the match preparation together. New timing code in this pane should use it too, or it would
// run on a different time from the rest.
std::uint32_t (*g_wrClock)() = &WrTickCount;
// Set when the ready wait took the user out; the multi-play lobby says why.
bool g_wrRemovedForWaiting = false;

// The room's bridge operations on the client's match bridge.
using CWrBridge = TClientRoomBridge<>;

// The bridge's match users as the ping display reads them.
class CWrPeers : public IRoomPeers {
public:
    // Keeps a reference, so the bridge must outlive the object. UpdatePing builds one on the stack
    // for a single call.
    explicit CWrPeers(CGWCSystem& bridge) : m_bridge(bridge) {}
    bool UserPresent(int index) override { return m_bridge.IsUserPresent(index); }
    int UserPing(int index) override { return m_bridge.GetUserNetValue(index); }
    // The name sits in a fixed-size array that may be filled to its last byte, so strnlen bounds
    // the copy by the array's size instead of looking for a terminator. With no current match, or
    // an index outside 0 to kBridgeMatchUsers - 1, the name is empty.
    std::string UserName(int index) override
    {
        Tarn::CParMatch* m = m_bridge.CurrentMatch();
        if (!m || index < 0 || index >= kBridgeMatchUsers)
            return {};
        char const* name = m->users[index].name;
        return std::string(name, strnlen(name, sizeof m->users[index].name));
    }

private:
    CGWCSystem& m_bridge;
};

// std::to_string gives ASCII characters, so each one can be widened by itself.
std::u16string WrNumber(long long n)
{
    std::u16string s;
    for (char c : std::to_string(n))
        s += static_cast<char16_t>(c);
    return s;
}

// A countdown notice with its seconds.
std::u16string WrSecondsNotice(std::u16string const& format, int seconds)
{
    // The format itself is the key of the text lookup, so the number goes in after the lookup and
    // not before. For 10 seconds the two units of "%d" are replaced by "10". A text without "%d"
    // comes back as it is, and a second "%d" would stay.
    std::u16string text = Localized(format);
    const std::size_t at = text.find(u"%d");
    if (at != std::u16string::npos)
        text.replace(at, 2, WrNumber(seconds));
    return text;
}

std::u16string WrText(ZXString<char16_t> const& s)
{
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

CPane* NewWaitingRoom()
{
    // The local reference ends when this function returns, so the raw pointer handed back relies
    // on a reference taken elsewhere since Create. When Create fails, the local reference is
    // dropped with the null return.
    ZRef<CWaitingRoomPane> pane = new CWaitingRoomPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CWaitingRoomPane] shown");
    return pane.get();
}

// A fellowship match room's panel (shown by the settings layout while the
// room's region is 0 to 7): the region, then the user's own fellowship and
// the opposing one as the room information carried them.
void FillFellowshipPanel(CPane* pane, CWaitingRoomModel const& model, CGameContext const& ctx)
{
    // Outside a fellowship match, or when the child is not this kind of panel, nothing is touched,
    // so message 49 can call this for whatever room it describes.
    auto* panel = dynamic_cast<PFellowshipChampionshipInfo*>(pane);
    if (!panel || !ctx.IsFellowshipMatch())
        return;
    panel->SetRegion(ctx.fellowshipIndex);
    // Side 0 is the user's own fellowship and side 1 the opposing one. A fellowship that the room
    // information did not carry is passed as null and logged as 0.
    panel->SetTeam(0, model.expeditionOwn ? &*model.expeditionOwn : nullptr);
    panel->SetTeam(1, model.expeditionOpponent ? &*model.expeditionOpponent : nullptr);
    LogInfo("[CWaitingRoomPane] fellowship match in region %u: %u against %u", ctx.fellowshipIndex,
            model.expeditionOwn ? model.expeditionOwn->values[0] : 0u,
            model.expeditionOpponent ? model.expeditionOpponent->values[0] : 0u);
}

} // namespace

// Registers the concrete classes for places in the layout, before the children are made. Later
// lookups rely on them: Chat() casts the pane at kWrSettings, kWrChat to PRoomChattingImpl, and
// with a plain pane there the cast would give null and the system lines would be dropped silently.
// A new child class that code here reaches by a cast needs its registration in this constructor.
CWaitingRoomPane::CWaitingRoomPane()
    : CPartedPane(kWaitingRoomLayout, kWaitingRoomScreenFlags, kWaitingRoomActionMode, kWaitingRoomActionStyle)
{
    RegisterChildCreator(&NewPane<PTeamSelect>, SStaticID {kWrSettings, kWrTeamChoice, kWrTeamSelect});
    RegisterChildCreator(&NewPane<PRoomChattingImpl>, SStaticID {kWrSettings, kWrChat});
    RegisterChildCreator(&NewPane<CTournamentPane>, SStaticID {kWrBracket});
    RegisterChildCreator(&NewPane<PWaitingRoomClubLeagueTourInfo>, SStaticID {kWrClubTour});
    // Co-op schedule: the small schedule of a co-op run.
    RegisterChildCreator(&NewPane<PCoopSchduleSmall>, SStaticID {kWrCoopSchedule});
    // A fellowship match's region, season and both fellowships.
    RegisterChildCreator(&NewPane<PFellowshipChampionshipInfo>, SStaticID {kWrSettings, kWrExpedition});
    // A cup match's panel: the league's, when the league screens are there.
    RegisterChildCreator(
        []() -> CPane* {
            // The hook is read when the panel is made, not when the creator is registered, so a
            // hook set in between still counts. Without a hook the creator gives null, and
            // ShowCupMatchInfo copes with an absent panel because its cast then gives null as
            // well.
            SModeHooks const& m = ModeHooks();
            return m.newCupMatchInfo ? m.newCupMatchInfo() : nullptr;
        },
        SStaticID {kWrSettings, kWrCupMatch});
    for (int side = 0; side < 2; ++side)
        RegisterChildCreator(&NewPane<CWaitingroomTeamDeck>, SStaticID {kWrTeamView, side, kWrSidePanel, kWrSideDecks});
    // The team panels' badge pictures have a second layer.
    for (int side = 0; side < 2; ++side)
        RegisterChildCreator(&NewPane<CImgDuoLayer>,
                             SStaticID {kWrTeamView, side, kWrSidePanel, kWrSideCard, kWrCardPicture});
    if (IsWebPanelNation(LobbyHost().Nation()))
        m_webDrawing.emplace();
}

// Puts the screen into the state of a room about which nothing is known yet. The pane object can
// serve one room after another, so whatever a room leaves in the members must be set back here.
// The order matters: the model and flags are reset first, then the combos and panels are set from
// the context, then the bridge and the co-op limit start afresh, and at the end the base class and
// OnUpdate draw the result. Users, settings and teams come afterwards through OnPacket.
int CWaitingRoomPane::OnInitialUpdate()
{
    CGameContext* ctx = CGameContext::GetInstance();
    const bool webNation = IsWebPanelNation(LobbyHost().Nation());
    if (webNation) {
        ViewShowChild(kWrWebPanelA, false);
        ViewShowChild(kWrWebPanelB, false);
    }
    // The lobby's schedule, world tour and expedition start popups do not
    // stay over a room.
    if (CPane* root = CPaneMan::PublishedRoot()) {
        // Several popups of a class may be open, so the search repeats until it finds none. It
        // must stop when Close refuses, because the search would otherwise return the same pane
        // without end.
        for (EPaneClass kind : {EPaneClass::Schedule, EPaneClass::WorldTourDialog})
            while (CPane* p = root->FindPaneOfClass(kind, true))
                if (!p->Close())
                    break;
        while (auto* p = root->GetNthDescendant<PFellowshipMatchStart>(0, true))
            if (!p->Close())
                break;
    }
    // A flag left over from the last room would change this one: m_prizeShown would suppress the
    // next tournament's prize, and m_difficultyPlaced would skip the first placing of the markers.
    // m_markerHome is not reset, since it holds the layout's own positions, which stay right for
    // later rooms.
    m_model.Reset();
    m_ownReady = false;
    m_span.Reset();
    m_wait = CRoomReadyWait();
    m_coopPromptStart = 0;
    m_teamManagement = false;
    m_picked = 0;
    m_difficultyPlaced = false;
    m_prizeShown = false;
    m_localOperator = false;
    // 1 stands for a world-cup PVP room and 2 for other rooms. The value 1 limits the league combo
    // to the own teams here and chooses the way back in OnLeaveAnswer.
    m_worldCupPvpState = ctx->IsWorldCupPVPRoom() ? 1 : 2;
    // The mode has three values. With 0 there is no computer side to take over. With 1 the lead
    // may take it over, which happens when he sends his ready state (SetReady). With 2 he acts for
    // that side, and Leave then steps back to 1 instead of leaving the room.
    m_computerMode = ctx->computerSideMode;
    // A world-cup room outside the multi-play lobby and a co-op room keep
    // the match settings their lobby made.
    if (!(ctx->gameType == 3 && !ctx->directMatch) && ctx->gameType != 6)
        ctx->SetMatchSettings(0, 0, 0, 0, 0, 2);
    ctx->battlePlayerInfos.RemoveAll();
    if (auto* state = dynamic_cast<CImgCtrl*>(GetChildByIndex(kWrStatePicture)))
        state->SetState(m_computerMode != 0 ? 1 : 0);
    // The league combo: the own teams when the own squad may play (and
    // always where only the own teams play), else the own team's league,
    // with the popular-team notice armed for the first state message.
    m_ownSquadPasses = ScreenServices().ValidateOwnLineup() == 1;
    FillLeagueCombo();
    // This test, like the one on the match settings above, reads directMatch, which is cleared
    // further down in this method. Both must stay above that line, or a multi-play room of game
    // type 3 would be taken for one outside the lobby.
    const bool ownTeamsOnly = m_worldCupPvpState == 1 || ctx->roomKind == 6 || ctx->roomKind == 7 ||
                              (ctx->gameType == 3 && !ctx->directMatch) || ctx->roomMode != 0;
    m_popularNotice = false;
    m_chatNotice = 0;
    m_stateReceived = false;
    if (m_ownSquadPasses || ownTeamsOnly) {
        SelectLeagueEntry(kOwnTeamsEntry);
    } else {
        COBPermanentData* data = COBPermanentData::Published();
        // Without the permanent data the own teams' entry is chosen. The notice flag is set in
        // this branch alone, and message 52 shows the notice once and clears the flag.
        SelectLeagueEntry(data ? data->GetLeagueOfTeam(LobbyHost().TeamId()) : kOwnTeamsEntry);
        m_popularNotice = true;
    }
    for (int panel : {kWrSettingsPanel, kWrOtherPanel, kWrTeamChoice, kWrChat})
        if (CPane* p = PaneAt({kWrSettings, panel}))
            p->Show(0, 0);
    // Users arrive with the room's messages after the switch.
    ctx->RemoveAllUsers();
    // The room's records are keyed by user serial: the local user's is the
    // logged-in user's.
    if (const std::uint32_t usn = LobbyHost().MyUserNumber())
        ctx->SetLocalUsn(static_cast<std::int32_t>(usn));
    // Message 49 decides between bracket and teams partly by the present value of m_bracketShown,
    // so the flag has to start as false and agree with the two views set here.
    m_bracketShown = false;
    ViewShowChild(kWrBracket, false);
    ViewShowChild(kWrTeamView, true);
    // The flag opens the sending paths. Without it ChooseTeam changes the user's record but sends
    // nothing, ChooseKit does nothing, SetReady just unchecks the button, and SendReadyRequest
    // leaves out the network information.
    m_initialised = true;
    // Message 49 sets the multi-play flag again.
    ctx->directMatch = 0;
    // The difficulty and head-to-head panels belong to the rooms outside
    // the multi-play lobby; the room information shows them again.
    for (int panel : {kWrDifficulty, kWrCupMatch})
        if (CPane* p = PaneAt({kWrSettings, panel}))
            p->Show(0, 0);
    ShowWebPanels();
    // The local network information, then a fresh bridge.
    SendLocalNetInfo();
    // Connections of an earlier room must not count as this one's. InitParMatchUser builds up the
    // match users again as people arrive.
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        bridge->ResetState();
    m_prep.lastReset = 0;
    if (LobbyHost().IsFeatureOn(kWrClubFeature))
        if (CPane* root = CPaneMan::PublishedRoot())
            for (EPaneClass kind : {EPaneClass::ClubLockerRoomPopup, EPaneClass::ClubVisitPopup})
                if (CPane* p = root->FindPaneOfClass(kind, true))
                    p->Close();
    // A co-op room keeps its game type across the switch: its action
    // button and the host's start limit begin with the screen.
    SetCoopActionButton();
    // With true, a limit timer still running from before is killed, so a co-op room opens with the
    // full kHostLimitSeconds. Outside co-op rooms the call returns at once.
    StartCoopStartPrompt(true);
    if (CPane* notice = GetChildByIndex(kWrNotice))
        notice->Show(0, 0);
    SendQueuedInvitations();
    // EndTimeSpan disables the action button when the time runs out. It has to be enabled again
    // here, or the next room would open with a dead ready button.
    if (CMainBar* bar = CMainBar::Published())
        if (CPane* action = bar->GetChildByIndex(kBarAction))
            action->Enable(1);
    LogInfo("[CWaitingRoomPane::OnInitialUpdate] make room!!!!!!!!");
    // The base class's answer is kept and returned after OnUpdate, which fills the panels from the
    // freshly reset model, so nothing of the last room stays on show until the first message
    // arrives.
    const int r = CPartedPane::OnInitialUpdate();
    OnUpdate();
    return r;
}

// The two zeros stand where the leave and ready requests pass a reply type and a timeout, so a
// message sent this way names no reply to wait for.
void CWaitingRoomPane::SendDirectPacket(CSendPacket const& p) { SendPacket(p, 0, 0); }

void CWaitingRoomPane::SendLocalNetInfo()
{
    // The address, peer port, controller and key configuration of the live
    // options (one writer of message 77).
    CDynOptions::GetInstance()->SendControlSettings();
}

// The base class sees each message first, and a 1 from it ends the matter. If it declines, the
// read position is set back, since it may have read part of the body. The cases below follow one
// pattern: the model reads the body into itself and the context, and when it reports a change the
// pane reacts and calls OnUpdate. Cases 57 and 67 return 0 although they did their work, so the
// message still counts as open to others. A body that is too short throws and ends in the handler
// at the bottom.
int CWaitingRoomPane::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    CGameContext& ctx = *CGameContext::GetInstance();
    try {
        switch (type) {
        case 42:
            if (m_model.ReadUserStateByte(packet, ctx))
                OnUpdate();
            return 1;
        case 39: {
            // The server's or an operator's notice: markup as sent.
            const ZXString<char16_t> text = packet.ReadString();
            if (text.GetLength() > 0) {
                AddSystemLine(WrText(text));
                OnUpdate();
            }
            return 1;
        }
        case 44: OnLeaveAnswer(); return 1;
        case 47: {
            // ReadSeatSwap consumes the two seat bytes, so the position is remembered and set back
            // to read them once more for the log line.
            const std::uint32_t at = packet.GetReadPos();
            if (m_model.ReadSeatSwap(packet, ctx)) {
                packet.SetReadPos(at);
                const int a = packet.ReadU8(), b = packet.ReadU8();
                LogInfo("[CWaitingRoomPane] seats %d and %d swapped", a, b);
                ctx.BuildMatchTeams();
                // A moved lead brings his team choice: the list is built
                // again at the next display.
                if (m_model.IsTeamPlayRoom())
                    m_shownLeague = kNoLeagueShown;
                OnUpdate();
            }
            return 1;
        }
        case 53:
            if (m_model.ReadKitVariant(packet, ctx))
                OnUpdate();
            return 1;
        case 48: {
            // Kind 1 adds a user and kind 2 removes one. Another value changes no user, but the
            // screen is still redrawn.
            const std::uint8_t kind = packet.ReadU8();
            if (kind == 1) {
                if (const long usn = m_model.ReadUserAdd(packet, ctx)) {
                    USERINFO* u = ctx.FindUser(usn);
                    // Chat lines are markup and a user's name is free text, so the name is escaped
                    // before it is joined to the line. The notice of message 39 is meant as markup
                    // and goes in unescaped.
                    if (u)
                        AddSystemLine(EscapeMarkupText(WrText(u->name)) + Localized(u" 님이 입장하셨습니다."));
                    // A team holds five seats in a row and its lead sits at position 0, so a seat
                    // minus its position is the lead's seat: seat 7 has position 2 and its lead
                    // sits in seat 5. The block runs when the newcomer is the local user or sits
                    // in that lead seat, the two arrivals that can change which league the local
                    // user should see.
                    const std::uint8_t mine = ctx.GetMySlot();
                    if (u && m_model.IsTeamPlayRoom() && mine != kNoSlot &&
                        (usn == ctx.LocalUsn() || u->slot == mine - SlotPosition(mine))) {
                        // The local team's lead decides the league its
                        // members see.
                        if (USERINFO* lead = ctx.FindUserBySlot(std::uint8_t(mine - SlotPosition(mine)))) {
                            if (lead->teamAttribute != 0 && lead->teamAttribute != SelectedLeague())
                                SelectLeagueEntry(lead->teamAttribute);
                            else if (lead->teamAttribute == 0 && m_shownLeague == -1)
                                m_shownLeague = kNoLeagueShown; // rebuilt at the next display
                        }
                    }
                    ctx.BuildMatchTeams();
                    if (u)
                        RecordExpeditionOpponent(ctx, usn, *u, m_model.extras[usn]);
                    LogInfo("[CWaitingRoomPane::OnRoomUserUpdate] RUSR_ADD usn-%ld, csn-%u, name-%s, usercount-%d", usn,
                            u ? u->csn : 0u, u ? platform::Utf16ToUtf8(WrText(u->name)).c_str() : "",
                            static_cast<int>(ctx.users.GetCount()));
                    InitParMatchUser(false);
                    // CheckTournamentPrize gives up while the local user has no seat. Results that
                    // were read before his own arrival get their check here.
                    if (usn == ctx.LocalUsn())
                        CheckTournamentPrize();
                    // A co-op guest arriving to a host is ready at once.
                    if (USERINFO* me = ctx.FindMyUser(); me && usn == ctx.LocalUsn() && m_model.info.gameType == 6 &&
                                                         static_cast<long>(m_model.info.hostUsn) != usn &&
                                                         ctx.FindUser(static_cast<long>(m_model.info.hostUsn))) {
                        // The record is changed before the call because SendReadyRequest writes
                        // the request from it.
                        me->ready = 1;
                        if (m_initialised)
                            SendReadyRequest(*me);
                    }
                }
            } else if (kind == 2) {
                // The name comes out through this string because the user's record is taken from
                // the context by the read, and the farewell line still needs it.
                ZXString<char16_t> leaver;
                if (const long usn = m_model.ReadUserRemove(packet, ctx, &leaver)) {
                    // m_picked holds a user serial. It is cleared when that user leaves, so it
                    // does not go on naming somebody who is no longer in the room.
                    if (m_picked == usn)
                        m_picked = 0;
                    AddSystemLine(EscapeMarkupText(WrText(leaver)) + Localized(u" 님이 퇴장하셨습니다."));
                    LogInfo("[CWaitingRoomPane::OnRoomUserUpdate] RUSR_REMOVE usn-%ld, usercount-%d", usn,
                            static_cast<int>(ctx.users.GetCount()));
                    // True tells the match preparation that a user has gone. An arrival and
                    // message 67 pass false.
                    InitParMatchUser(true);
                }
                if (CPane* notice = GetChildByIndex(kWrNotice))
                    notice->Show(0, 0);
            }
            OnUpdate();
            return 1;
        }
        case 49: {
            // ReadRoomInfo overwrites the model, so the three old values are saved first. The code
            // below compares them to find a changed kind, a new host or a new game type, since the
            // message itself does not say what changed.
            const std::uint8_t oldKind = m_model.settings.kind;
            const std::uint8_t oldGameType = m_model.info.gameType;
            const std::uint32_t oldHost = m_model.info.hostUsn;
            m_model.ReadRoomInfo(packet, ctx);
            LogInfo("[CWaitingRoomPane] room %u, kind %d, set-up %d, host %u, %zu balls", m_model.info.roomNumber,
                    m_model.settings.kind, m_model.settings.setup, m_model.info.hostUsn, m_model.info.balls.size());
            FillFellowshipPanel(PaneAt({kWrSettings, kWrExpedition}), m_model, ctx);
            // The ball list is requested by the host's client alone. It asks on each message 49,
            // so a user who becomes host later gets the list too.
            if (static_cast<long>(m_model.info.hostUsn) == ctx.LocalUsn()) {
                CSendPacket balls(kBallListRequest);
                balls.WriteU32(0);
                SendPacket(balls, kBallListReply, kRoomReplyTimeoutMs);
            }
            // An unchanged kind leaves the view as it is. From kind 0 to 1 with the teams on show,
            // the bracket comes up. From 1 to 2 while the bracket is up, m_bracketShown turns
            // false and the teams come back.
            if (oldKind != m_model.settings.kind) {
                // A tournament kind arriving over the team view brings the
                // bracket up; any other change shows the teams.
                m_bracketShown = (m_model.settings.kind == 1 || m_model.settings.kind == 2) && !m_bracketShown;
                ViewShowChild(kWrBracket, m_bracketShown);
                ViewShowChild(kWrTeamView, !m_bracketShown);
            }
            if (m_model.IsSpecialRoom() && m_span.Start(g_wrClock()))
                SetTimer(kTimeSpanTimer, kTimeSpanTickMs, 0);
            if (m_model.info.gameType == 6) {
                // A new host's limit starts over.
                SetCoopActionButton();
                // The limit restarts in full when the host changed. For the same host a running
                // limit goes on, so repeated room information does not give him more time.
                StartCoopStartPrompt(oldHost != m_model.info.hostUsn);
            }
            RefreshDifficultyDisplay();
            ShowWebPanels();
            OnUpdate();
            // Sent when the type differs from the one held before this message, so room
            // information repeated with the same type causes no further traffic.
            if (oldGameType != m_model.info.gameType) {
                CSendPacket gameType(kGameTypeMessage);
                gameType.WriteU8(m_model.info.gameType);
                SendDirectPacket(gameType);
            }
            return 1;
        }
        case 52:
            // A result of 0 means there is no user to act on, and the message ends without effect.
            if (const long usn = m_model.ReadUserState(packet, ctx)) {
                m_stateReceived = true;
                USERINFO* u = ctx.FindUser(usn);
                // m_ownReady follows the state the server reports, not the click. The purchase
                // block and the ready wait read it, and so does OnAppEvent2050 when the main bar
                // has no action button.
                if (usn == ctx.LocalUsn())
                    m_ownReady = u && u->ready;
                LogInfo("[CWaitingRoomPane] user %ld %s, team %d of league %d", usn, u && u->ready ? "ready" : "not ready",
                        u ? u->baseTeamId : 0, u ? u->teamAttribute : 0);
                OnReadyWaitState(usn);
                ctx.BuildMatchTeams();
                // The league combo follows the local user's league (in
                // team-play rooms the local team's lead's).
                const std::uint8_t mine = ctx.GetMySlot();
                USERINFO* follow = m_model.IsTeamPlayRoom() && mine != kNoSlot
                                       ? ctx.FindUserBySlot(static_cast<std::uint8_t>(mine - SlotPosition(mine)))
                                       : ctx.FindMyUser();
                if (follow && follow->teamAttribute != 0)
                    SelectLeagueEntry(follow->teamAttribute);
                ShowInGameChatNotice();
                // A team-play lead's new team the local user cannot pay
                // the star points for undoes the local ready state.
                if (USERINFO* me = ctx.FindMyUser();
                    me && me->ready && m_model.IsTeamPlayRoom() && m_initialised && LeadTeamStarPointsShort(0)) {
                    me->ready = 0;
                    SendReadyRequest(*me);
                }
                RefreshDifficultyDisplay();
                OnUpdate();
                // The flag is cleared before the box opens, so a further message 52 read while the
                // box is still up cannot open a second one.
                if (m_popularNotice) {
                    m_popularNotice = false;
                    ShowMessageBox(Localized(u"내 캐릭터 팀으로 경기를 진행할 수 없어\n인기팀이 선택되었습니다."), 1);
                }
            }
            return 1;
        case 55:
            m_model.ReadBallList(packet, ctx);
            OnUpdate();
            return 1;
        case 72:
            m_model.ReadResults(packet, ctx);
            OnUpdate();
            // The check comes after the display, so the prize dialog opens over a bracket that
            // already shows the last result.
            CheckTournamentPrize();
            return 1;
        case 54: {
            // The co-op run ended early: back to the co-op screen, and, once
            // there, why.
            packet.ReadU8();
            if (packet.ReadU8() == 1) {
                LogInfo("[CWaitingRoomPane] co-op cancelled");
                // The switch closes this screen, so nothing after it may use the pane's members.
                // The notice is skipped when the switch fails.
                if (SwitchToMainScreen(EMainScreen::Coop))
                    ShowCoopEndNotice();
            }
            return 1;
        }
        case 162: {
            std::uint32_t records[2][3];
            if (!m_model.ReadHeadToHead(packet, records))
                return 1;
            // A guest sees the leads' record against each other; a lead
            // ignores it.
            const std::uint8_t mine = ctx.GetMySlot();
            if (mine == kNoSlot || SlotPosition(mine) == 0)
                return 1;
            // records[0] belongs to the local user's side and records[1] to the other, while the
            // panels are ordered home, then away. For a guest of the away team home is false, so
            // side 0 shows records[1] and side 1 shows records[0].
            const bool home = ctx.IsInLowerGroup(mine);
            for (int side = 0; side < 2; ++side) {
                std::uint32_t const* r = records[(side == 0) == home ? 0 : 1];
                SetPaneText(PaneAt({kWrTeamView, side, kWrSidePanel, kWrSideCard, kWrCardRecord}),
                            LobbyFormat(u"%d 승  %d 무  %d 패", static_cast<int>(r[0]), static_cast<int>(r[1]),
                                        static_cast<int>(r[2])));
            }
            return 1;
        }
        case 56: {
            // A side's team record, whole, in place of the side's.
            const int side = m_model.ReadSideTeam(packet, ctx);
            // A negative side means that no record was replaced. Otherwise the match teams are
            // built again before the redraw, so that they take in the new record.
            if (side >= 0) {
                ctx.BuildMatchTeams();
                SUserTeamRecord const& t = *m_model.sideTeams[side];
                LogInfo("[CWaitingRoomPane] side %d team record replaced: team %d, reward %d", side,
                        t.profile.GetTeamId(), WorldTourRewardValue(t));
                OnUpdate();
            }
            return 1;
        }
        case 57:
            // Kept whole or not at all; the co-op screens read it too.
            ReadCoopInfo(packet, ctx);
            LogInfo("[CWaitingRoomPane::OnCoopInfo] league %d, entry %d of %d", ctx.coopInfo.league,
                    ctx.coopInfo.current, static_cast<int>(ctx.coopInfo.entries.size()));
            ShowCoopLeagueInfo();
            if (auto* schedule = GetChild<PCoopSchduleSmall>(kWrCoopSchedule))
                schedule->ShowSchedule();
            return 0;
        case 89: {
            // The item framework's answer: the last-operation record, the
            // subtype; an item used (7) carries code, count and result,
            // then what the item's screen reads.
            std::uint8_t operation[16];
            // The sixteen bytes are not used here, but they must be read to bring the position to
            // the subtype behind them.
            packet.ReadBytes(operation, sizeof operation);
            if (packet.ReadU8() != 7)
                return 0;
            // The order of these reads is the order of the body, so the unused count in the middle
            // has to be read too. What follows the result belongs to the item and is left unread
            // for OnItemUseResult. A negative result is passed on as not handled.
            const std::uint32_t code = packet.ReadU32();
            packet.ReadU32();
            const auto result = static_cast<std::int32_t>(packet.ReadU32());
            return result >= 0 ? OnItemUseResult(code, packet) : 0;
        }
        case 68: {
            // The battle's start: a flag and a reserved text.
            const std::uint8_t flag = packet.ReadU8();
            packet.ReadString();
            // With a flag of 0 nothing happens. Otherwise just the two ready timers stop, while
            // StopRoomTimers, used when the room is really left, ends the ping, time span and host
            // limit timers too.
            if (flag) {
                LogInfo("[CWaitingRoomPane] battle start: to the battle screen");
                // The battle is the room's game: its ready wait no longer
                // runs, or it would take the user out of the room meanwhile.
                KillTimer(kReadyWaitTimer);
                KillTimer(kReadyFinalTimer);
                OpenBattleScreen();
            }
            return 1;
        }
        case 63: return 1; // read by the common handler, which moves the room
        case 67: InitParMatchUser(false); return 0;
        default: return 0;
        }
    } catch (ZException const& e) {
        // Nothing of a short or bad body was applied.
        LogError("[CWaitingRoomPane::OnPacket] message %d not read (%#x)", type, static_cast<unsigned>(e.GetCode()));
        return 1;
    }
}

// Gathers what the match preparation needs and lets m_prep decide about the bridge. It runs when a
// user arrives or leaves and on message 67. The pane's own part is to find the two leads, judge
// whether both sides are complete, and start or stop the ping timer as the answer says.
void CWaitingRoomPane::InitParMatchUser(bool remove)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // Equal lower and higher groups mean that fewer than two teams are seated, and then neither
    // side gets a lead. With groups 0 and 2 the lead seats are 0 and 10, a group's first seat
    // being five times its number.
    const int lower = ctx.GetLowerGroup(), higher = ctx.GetHigherGroup();
    const auto lead = [&](int group) {
        return group == kNoGroup ? nullptr : ctx.FindUserBySlot(std::uint8_t(group * 5));
    };
    USERINFO const* home = lower != higher ? lead(lower) : nullptr;
    USERINFO const* away = lower != higher ? lead(higher) : nullptr;
    // An empty lead seat is recorded as 0.
    m_prep.homeLead = home ? home->csn : 0;
    m_prep.awayLead = away ? away->csn : 0;
    // Both sides' records hold a team; rooms that pair their users need
    // both lead seats taken as well.
    const bool pairs = m_model.info.multiPlay || m_model.IsTeamPlayRoom();
    const bool leads = ctx.SidesHoldTeams() && (!pairs || (home && away));
    CWrBridge bridge;
    switch (m_prep.InitParMatchUser(remove, ctx.CountTeamUsers(), leads, g_wrClock(), bridge)) {
    case CRoomMatchPrep::EPingTimer::Start: SetTimer(kPingUpdateTimer, kPingUpdateMs, 0); break;
    case CRoomMatchPrep::EPingTimer::Stop: KillTimer(kPingUpdateTimer); break;
    case CRoomMatchPrep::EPingTimer::Keep: break;
    }
}

// Dispatches by timer id. The countdown rules live in small objects (m_prep, m_span, m_wait) and
// in HostLimitTick, which get the time and the room's state and answer with what to do; the pane
// then writes the chat lines, sends the messages and changes the timers. The base class gets the
// tick last, whichever branch ran.
void CWaitingRoomPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kPingUpdateTimer) {
        CGWCSystem* b = CGWCSystem::GetInstance();
        // Without a bridge the state is 0 and the ping display is left alone. A negative state
        // does reach UpdatePing, which logs it and goes no further.
        const int state = b ? b->InitUpdate() : 0;
        if (m_prep.ShouldRequestMatchUsers(state, g_wrClock())) {
            LogInfo("[CWaitingRoomPane::OnTimer] TC_PINGUPDATE CI_InitParmatchUser");
            SendDirectPacket(CSendPacket(kMatchUsersRequest));
        }
        if (state != 0)
            UpdatePing();
    } else if (id == kTimeSpanTimer) {
        CGameContext& ctx = *CGameContext::GetInstance();
        CGWCSystem* b = CGWCSystem::GetInstance();
        // One tick may ask for several things at once, so the three answers are tested one after
        // another and not as alternatives. A notice below 0 means no line this time; otherwise it
        // is the number of seconds to show. The end comes last, because EndTimeSpan kills this
        // timer.
        const CRoomTimeSpan::STick t =
            m_span.Tick(g_wrClock(), static_cast<long>(m_model.info.hostUsn) == ctx.LocalUsn(), b ? b->InitUpdate() : 0,
                        b ? b->GetUserCount() : 0, ctx.CountTeamUsers());
        if (t.requestUsers) {
            LogInfo("[CWaitingRoomPane::OnTimer] TC_TIMESPAN CI_InitParmatchUser");
            SendDirectPacket(CSendPacket(kMatchUsersRequest));
        }
        if (t.notice >= 0) {
            AddSystemLine(WrSecondsNotice(u"%d초 남았습니다.", t.notice));
            OnUpdate();
        }
        if (t.end)
            EndTimeSpan();
    } else if (id == kReadyWaitTimer || id == kReadyFinalTimer) {
        // The wait has two phases with a timer each. The first runs on kReadyWaitTimer until
        // toFinal swaps it for kReadyFinalTimer, whose ticks can end in leave. Both share the
        // notice line.
        const CRoomReadyWait::STick t = id == kReadyWaitTimer ? m_wait.TickWait(g_wrClock()) : m_wait.TickFinal(g_wrClock());
        if (t.notice >= 0) {
            AddSystemLine(WrSecondsNotice(u"%d초 남았습니다.", t.notice));
            OnUpdate();
        }
        if (t.toFinal) {
            KillTimer(kReadyWaitTimer);
            SetTimer(kReadyFinalTimer, kReadyFinalTickMs, 0);
        }
        // The timer is killed first so that a later tick cannot send a second leave request. The
        // screen does not change here: that happens in OnLeaveAnswer once the server has answered,
        // and by then the reason has been marked.
        if (t.leave) {
            KillTimer(kReadyFinalTimer);
            // The lobby tells the user why on its return.
            MarkRemovedForWaiting();
            LogInfo("[CWaitingRoomPane] not ready in time: leaving");
            CSendPacket leave(kRoomLeaveMessage);
            SendPacket(leave, kRoomLeaveReply, kRoomReplyTimeoutMs);
        }
    } else if (id == kHostLimitTimer) {
        // The seconds left travel in the timer's own value: StartCoopStartPrompt arms it with
        // kHostLimitSeconds, and each tick hands the value in and gets the new rest back.
        // m_coopPromptStart is the clock reading that the elapsed time is measured from.
        const SHostLimitTick t = HostLimitTick(m_coopPromptStart, g_wrClock(), value);
        if (t.notice >= 0) {
            AddSystemLine(WrSecondsNotice(u"%d초 후 방장이 강제 퇴장 됩니다.", t.notice));
            OnUpdate();
        }
        // The value of the next tick differs from this one's, so the timer is killed and armed
        // again with it. If it is not to restart, the limit is over: the host's client leaves the
        // room, and a guest's merely stops counting.
        KillTimer(kHostLimitTimer);
        if (t.restart) {
            SetTimer(kHostLimitTimer, kHostLimitTickMs, static_cast<std::uint32_t>(t.remaining));
        } else if (static_cast<long>(m_model.info.hostUsn) == CGameContext::GetInstance()->LocalUsn()) {
            // The line goes out before the leave request, while the host is still in the room.
            SendRoomText(this, Localized(u"제한시간 초과로 방장이 강제퇴장 되었습니다."));
            CSendPacket leave(kRoomLeaveMessage);
            SendPacket(leave, kRoomLeaveReply, kRoomReplyTimeoutMs);
        }
    }
    CPartedPane::OnTimer(id, value);
}

// The host gets mode 2 with the check following his ready state. A guest gets mode 0, and
// setPressed stays false, which tells SetCoopActionButton to leave the check alone.
SCoopActionButton CoopActionButton(bool localHost, bool ownReady)
{
    SCoopActionButton b;
    b.mode = localHost ? 2 : 0;
    b.setPressed = localHost;
    b.pressed = localHost && ownReady;
    return b;
}

void CWaitingRoomPane::SetCoopActionButton()
{
    // The game context's game type and host: the room information writes
    // both, and a co-op room's screen opens with them already set.
    CGameContext& ctx = *CGameContext::GetInstance();
    if (ctx.gameType != 6)
        return;
    USERINFO const* me = ctx.FindMyUser();
    const SCoopActionButton b = CoopActionButton(static_cast<long>(ctx.hostUsn) == ctx.LocalUsn(), me && me->ready);
    CMainBar* bar = CMainBar::Published();
    if (!bar)
        return;
    bar->SetActionButton(b.mode, kWaitingRoomActionStyle);
    if (b.setPressed)
        if (auto* action = dynamic_cast<CRawBtnCtrl*>(bar->GetChildByIndex(kBarAction)))
            action->SetCheck(b.pressed ? 1 : 0, 0);
}

// Starts the host's time limit or lets a running one go on. With restart the old timer is killed,
// so the test for a running timer fails and the full time begins. Without it a running timer ends
// the call, and neither the prompt nor the start time is repeated. If no timer runs, both ways
// start one.
void CWaitingRoomPane::StartCoopStartPrompt(bool restart)
{
    if (CGameContext::GetInstance()->gameType != 6)
        return;
    if (restart)
        KillTimer(kHostLimitTimer);
    CTimerMan* timers = CTimerMan::Published();
    if (timers && timers->HasTimer(this, kHostLimitTimer))
        return;
    AddSystemLine(Localized(kCoopStartPrompt));
    m_coopPromptStart = g_wrClock();
    SetTimer(kHostLimitTimer, kHostLimitTickMs, kHostLimitSeconds);
    LogInfo("[CWaitingRoomPane] co-op start limit of %d s started", kHostLimitSeconds);
}

// Makes the local user ready when the room's time is up. The two timers stop even if he has no
// record in the room; the rest needs one. The action button is disabled first, so the forced ready
// state cannot be taken back with it, and OnInitialUpdate enables it for the next room.
void CWaitingRoomPane::EndTimeSpan()
{
    KillTimer(kTimeSpanTimer);
    KillTimer(kPingUpdateTimer);
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* me = ctx.FindMyUser();
    if (!me)
        return;
    if (CMainBar* bar = CMainBar::Published())
        if (CPane* action = bar->GetChildByIndex(kBarAction))
            action->Enable(0);
    me->ready = 1;
    // Set at once, without waiting for message 52, so that purchases are blocked from this moment.
    m_ownReady = true;
    SendReadyRequest(*me);
    LogInfo("[CWaitingRoomPane] time span over: ready");
}

// Called for every user state read from message 52. It counts the room and lets m_wait decide
// whether the countdown against a user who is not ready starts, stops or stays as it is.
void CWaitingRoomPane::OnReadyWaitState(long usn)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SRoomInfo const& i = m_model.info;
    // The wait belongs to multi-play rooms to which none of these modes applies. Other rooms
    // return before the count, so their timers are not touched from here.
    if (!i.multiPlay || m_model.settings.setup == 5 || IsBracketKind(m_model.settings.kind) || i.worldTour ||
        i.expeditionRegion != kNoExpeditionRegion || i.flagC || i.flagD || i.flagF || ctx.IsSpecialMatch())
        return;
    int players = 0;
    bool allReady = true;
    // Position 4 of a team does not count as a player, so users in seats 0, 1, 4 and 5 make three
    // players, and the one in seat 4 need not be ready.
    for (auto& p : ctx.users)
        if (SlotPosition(p.value.slot) != 4) {
            ++players;
            allReady = allReady && p.value.ready;
        }
    const bool full = players == RoomCapacity(m_model.settings.kind, m_model.settings.setup);
    USERINFO* u = ctx.FindUser(usn);
    const bool own = usn == ctx.LocalUsn();
    // A message about the local user carries his newest state, so that is passed on. For somebody
    // else's message his last known state stands in.
    switch (m_wait.OnUserState(own, own ? u && u->ready : m_ownReady, full, allReady, g_wrClock())) {
    case CRoomReadyWait::EAction::Start:
        SetTimer(kReadyWaitTimer, kReadyWaitTickMs, 0);
        AddSystemLine(WrSecondsNotice(u"%d초 남았습니다.", kReadyWaitSeconds));
        break;
    case CRoomReadyWait::EAction::Stop:
        KillTimer(kReadyWaitTimer);
        KillTimer(kReadyFinalTimer);
        break;
    case CRoomReadyWait::EAction::Keep: break;
    }
}

// Ends the timers that belong to being in a room. OnLeaveAnswer and MoveToTeamManagement call it
// before they change the screen, since a tick afterwards could send a leave or ready request for a
// room the user is no longer looking at. The phase is set to Off by hand, because otherwise m_wait
// would still believe in a countdown that has no timer behind it.
void CWaitingRoomPane::StopRoomTimers()
{
    for (std::int32_t id : {kPingUpdateTimer, kTimeSpanTimer, kReadyWaitTimer, kReadyFinalTimer, kHostLimitTimer})
        KillTimer(id);
    m_wait.phase = CRoomReadyWait::EPhase::Off;
}

// Leaves the room's screen but not the room. The timers and the bridge stop first, then the screen
// for the game type is chosen, and the new pane gets the state it needs to act for the room.
void CWaitingRoomPane::MoveToTeamManagement()
{
    StopRoomTimers();
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        bridge->ResetState();
    m_teamManagement = true;
    LogInfo("[CWaitingRoomPane] to team management (game type %d)", m_model.info.gameType);
    // The modes' rooms open their modes' screens in the waiting-room forms:
    // the room's edits do not change the season's copy of the team.
    const EMainScreen screen = m_model.info.gameType == 2   ? EMainScreen::WaitingRoomAFCTeamMgmt
                               : m_model.info.gameType == 3 ? EMainScreen::WaitingRoomWorldCupPveTeamMgmt
                                                            : EMainScreen::WaitingRoomTeamMgmt;
    // The switch closes this screen: what the team management screen takes
    // over is copied first.
    const std::optional<SUserTeamRecord> opponent = m_model.sideTeams[1];
    const bool multiPlay = m_model.info.multiPlay != 0;
    // If the switch fails or gives another kind of pane, nothing is handed over. The opposing
    // record goes in before BeginRoom, and from the switch on the values are local copies or
    // arguments about the same room.
    if (auto* tm = dynamic_cast<CRoomTeamMgmtPane*>(SwitchToMainScreen(screen))) {
        if (opponent)
            tm->SetSideTeam(1, *opponent);
        tm->BeginRoom(multiPlay, m_model.IsSpecialRoom(), m_model.settings.setup);
    }
}

// Runs on the ping timer once the bridge has a state. It refreshes the connection status before
// the display reads the ping values, so that the two belong together. A state of 0 or less means
// there is nothing to show yet.
void CWaitingRoomPane::UpdatePing()
{
    CGWCSystem* b = CGWCSystem::GetInstance();
    const int state = b ? b->InitUpdate() : 0;
    LogInfo("[CWaitingRoomPane::UpdatePing] initstate - %d", state);
    if (!b || state <= 0)
        return;
    b->UpdateConnectionStatus();
    LogInfo("[CWaitingRoomPane::UpdatePing] userCount-%d", b->GetUserCount());
    CWrPeers peers(*b);
    // peers lives on this stack frame and refers to the bridge, so ShowPeerPings must be done with
    // it when it returns.
    ShowPeerPings(peers, state);
    // The bracket shows the pings too while it is up.
    if (IsBracketKind(m_model.settings.kind) && m_model.settings.kind != 4)
        if (CPane* bracket = GetChildByIndex(kWrBracket); bracket && bracket->IsVisible())
            bracket->UpdateAll();
}

// Takes markup, not plain text: callers escape names and other texts typed by users before they
// pass them. Without a chat pane the line is dropped.
void CWaitingRoomPane::AddSystemLine(std::u16string const& markup)
{
    if (PRoomChattingImpl* chat = Chat())
        chat->AddSystemLine(markup);
}

PRoomChattingImpl* CWaitingRoomPane::Chat()
{
    return dynamic_cast<PRoomChattingImpl*>(FindPaneById(SStaticID {kWrSettings, kWrChat}));
}

// Fills one side's card for the lead in the given seat; side 0 is home. With kNoSlot or an empty
// seat it does not stop but writes an empty brief and an empty record, which clears the card after
// a lead has left. The name comes from the first source that has one, and the record line is
// worked out separately at the end.
void CWaitingRoomPane::ShowSide(int side, std::uint8_t seat)
{
    CPane* panel = FindPaneById(SStaticID {kWrTeamView, side, kWrSidePanel});
    if (!panel)
        return;
    CGameContext& ctx = *CGameContext::GetInstance();
    CPane* card = panel->GetChildByIndex(kWrSideCard);
    SetPaneText(panel->GetChildByIndex(kWrSideCaption), Localized(side == 0 ? u"홈" : u"어웨이"));
    if (!card)
        return;
    USERINFO* u = seat == kNoSlot ? nullptr : ctx.FindUserBySlot(seat);
    // The record's label by the room's mode.
    SRoomInfo const& i = m_model.info;
    SetPaneText(card->GetChildByIndex(kWrCardName),
                Localized(m_model.settings.kind == 6 ? u"기여도"
                          : i.multiPlay && (LobbyHost().ChannelKind() == 5 || LobbyHost().ChannelKind() == 6)
                              ? u"대회전적"
                          : i.multiPlay      ? u"멀티전적"
                          : i.gameType == 1  ? u"컵 전적"
                          : i.gameType == 2  ? u"AFC 전적"
                          : i.gameType == 3  ? u"월드컵리그 전적"
                                             : u"전적"));
    // The team panel through the team card filler: the team, its four
    // ratings and total, the lead's level, world tour points and badge.
    const bool teamPlay = m_model.IsTeamPlayRoom();
    STeamBrief brief;
    brief.points = teamPlay ? -1 : 0;
    if (u) {
        SRoomUserExtra const& x = m_model.extras[ctx.GetUserKeyBySlot(seat)];
        COBPermanentData* data = COBPermanentData::Published();
        const bool worldCupOutside = i.gameType == 3 && !i.multiPlay;
        // A team of the static table (a league chosen) shows the table's
        // ratings; an own team its record's name.
        if (u->teamAttribute != 0 && i.gameType != 2 && !worldCupOutside) {
            // A negative team number is not looked up itself: kCustomTeamStand takes its place in
            // the table.
            OBTeam* t = data ? data->FindTeam(u->baseTeamId < 0 ? kCustomTeamStand : u->baseTeamId) : nullptr;
            if (t) {
                brief.name = t->name;
                brief.values[0] = t->ratings[0];
                brief.values[1] = t->ratings[1];
                brief.values[2] = t->ratings[2];
                brief.values[3] = t->overallRating;
                brief.number = t->startersStatSum;
            }
        } else if (SUserTeamRecord const* own = SideTeamRecord(side, u)) {
            brief.name = own->profile.GetTeamName();
        }
        // The name falls back in steps: the table team or the own record, then the permanent
        // data's name for the number, and last the word for team with the number, such as 37. An
        // empty name remains when the number is 0 and no source knew one.
        if (brief.name.IsEmpty() && data)
            brief.name = data->GetTeamName(u->baseTeamId);
        if (brief.name.IsEmpty() && u->baseTeamId)
            brief.name = ZXStringW((Localized(u"팀") + u" " + WrNumber(u->baseTeamId)).c_str());
        brief.teamId = u->baseTeamId;
        brief.level = teamPlay ? 0 : static_cast<std::int32_t>(x.userValues[1]);
        std::int32_t points = 0;
        // Copies four bytes from offset 24 of the profile. memcpy is used because a place inside
        // raw bytes need not be aligned for an integer read.
        std::memcpy(&points, u->profile + 6 * 4, 4);
        brief.points = teamPlay ? -1 : points;
        for (int b = 0; b < 3; ++b)
            brief.badge[b] = static_cast<std::int32_t>(x.userValues[5 + b]);
        if (teamPlay)
            brief.badge[0] = -1;
    }
    SetTeamBriefPanel(card, brief, 0xFFFFFFFFu);
    // League rooms show the two teams' places in the league instead.
    std::u16string record;
    // A league room without a league context keeps an empty record line and does not fall back to
    // the lead's own record.
    if (u && !i.multiPlay && i.gameType == 0) {
        if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
            record = LeagueStandingText(*league, u->baseTeamId);
    } else if (u) {
        record = LeadRecordText(*u, i.multiPlay != 0, i.worldTour != 0,
                                LobbyHost().ChannelKind() == 5 || LobbyHost().ChannelKind() == 6,
                                i.expeditionRegion < kNoExpeditionRegion);
    }
    SetPaneText(card->GetChildByIndex(kWrCardRecord), record);
}

// Redraws the whole screen from the model and the context, so callers change those first and then
// call this once. It runs after nearly all handled messages and must stay cheap to repeat. It is
// not purely a display: FollowHomeStadium can change the stadium and send the settings. The two
// side cards are filled before the settings panel is looked up, so they are current even where
// that panel is absent.
void CWaitingRoomPane::OnUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // The home side is the lower of the two playing team indexes.
    const int lower = ctx.GetLowerGroup(), higher = ctx.GetHigherGroup();
    ShowSide(0, lower == kNoGroup ? kNoSlot : std::uint8_t(lower * 5));
    // With one team seated both group numbers are equal, and the away side is shown empty instead
    // of repeating the home team. Groups 1 and 3 give the lead seats 5 and 15.
    ShowSide(1, higher == kNoGroup || higher == lower ? kNoSlot : std::uint8_t(higher * 5));
    CPane* panel = FindPaneById(SStaticID {kWrSettings, kWrSettingsPanel});
    if (!panel)
        return;
    SRoomSettings const& s = m_model.settings;
    // "set-up kind time"; nothing outside the tables.
    std::u16string summary;
    if (s.kind <= 7 && s.setup <= 4)
        summary = RoomSetupName(s.setup) + u" " + RoomKindName(s.kind) + u" " + MatchTimeName(s.matchTime);
    SetPaneText(panel->GetChildByIndex(kWrSummary), summary);
    // Titles and passwords are the users' own texts.
    SetPaneText(panel->GetChildByIndex(kWrTitle), RoomTitleText(m_model.info.roomNumber, s.kind, s.title));
    SetPaneText(panel->GetChildByIndex(kWrPassword), EscapeMarkupText(s.password));
    RefreshSettingsLayout();
    ShowStateChatNotice();
    FillSettingsCombos();
    RefreshTeamList();
    // The picker only for a lead who is not ready (not in a simulation
    // match of the multi-play lobby).
    USERINFO* me = ctx.FindMyUser();
    // lead can be true only when me is set, which is why the picker's test may read me->ready
    // straight after it.
    const bool lead = me && me->slot != kNoSlot && SlotPosition(me->slot) == 0;
    if (CPane* picker = PaneAt({kWrSettings, kWrTeamChoice, kWrTeamSelect}))
        picker->Enable(lead && !me->ready && !(m_model.info.multiPlay && s.kind == 3) ? 1 : 0);
    SetPaneText(PaneAt({kWrSettings, kWrDifficulty, kWrDifficultyText}),
                LobbyFormat(u"컴퓨터 난이도 %d", static_cast<int>(ctx.difficulty)));
    // Outside co-op rooms the action button is the ready check box; with
    // the computer side taken over it shows that side's state, not ours.
    // (Only while the room is the main screen: a battle screen over the
    // kept room has its own button.)
    if (ctx.gameType != 6 && GetMainScreen() == this)
        if (CMainBar* bar = CMainBar::Published()) {
            bar->SetActionButton(kWaitingRoomActionMode, kWaitingRoomActionStyle);
            if (auto* action = dynamic_cast<CRawBtnCtrl*>(bar->GetChildByIndex(kBarAction)))
                action->SetCheck(me && me->ready && m_computerMode < 2 ? 1 : 0, 0);
        }
    FollowHomeStadium();
    ShowCupMatchInfo();
    DrawSeatCards();
    ShowCoopMembers();
    ShowClubTourTexts();
    DrawSidePanels();
    RefreshSideDecks();
    // The bracket's slots, lines and badges.
    if (CPane* bracket = GetChildByIndex(kWrBracket); bracket && IsBracketKind(m_model.settings.kind))
        bracket->UpdateAll();
}

// Runs with every complete OnUpdate on the client of a user in the away team. The home lead's team
// decides the stadium, and the room's settings are sent when the stadium held in the model is
// another one.
void CWaitingRoomPane::FollowHomeStadium()
{
    // The away side plays at the home team's stadium (not in world-cup
    // rooms outside the lobby, nor in the multi-play rooms of flag D).
    CGameContext& ctx = *CGameContext::GetInstance();
    SRoomInfo const& i = m_model.info;
    const std::uint8_t mine = ctx.GetMySlot();
    // Before message 49 the settings are just defaults, so nothing is compared until infoRead is
    // set. Equal group numbers mean there is no opposing team to follow.
    if (!m_model.infoRead || mine == kNoSlot || !ctx.IsInHigherGroup(mine) || ctx.GetLowerGroup() == ctx.GetHigherGroup() ||
        (i.gameType == 3 && !i.multiPlay) || (i.multiPlay && i.flagD))
        return;
    USERINFO const* home = ctx.FindUserBySlot(std::uint8_t(ctx.GetLowerGroup() * 5));
    if (!home)
        return;
    COBPermanentData* data = COBPermanentData::Published();
    OBTeam const* team = data ? data->FindTeam(home->baseTeamId < 0 ? kCustomTeamStand : home->baseTeamId) : nullptr;
    // A home team that the static table does not know gives the default stadium, not the one set
    // before.
    const std::uint32_t stadium = team ? static_cast<std::uint32_t>(team->homeStadium) : kDefaultStadium;
    if (stadium == m_model.settings.stadium)
        return;
    // The model takes the new value before the settings go out. The next OnUpdate then finds both
    // equal and returns, which keeps a redraw from sending the settings over and over.
    m_model.settings.stadium = stadium;
    LogInfo("[CWaitingRoomPane] the home team's stadium %u", stadium);
    SendSettings();
}

void CWaitingRoomPane::ShowCupMatchInfo()
{
    // A cup match's room (game type 1 outside the multi-play lobby) names
    // the two leads' teams, the cup and today's stage.
    SRoomInfo const& i = m_model.info;
    auto* info = dynamic_cast<ICupMatchInfo*>(PaneAt({kWrSettings, kWrCupMatch}));
    if (!info || !m_model.infoRead || i.multiPlay || i.gameType != 1)
        return;
    CGameContext& ctx = *CGameContext::GetInstance();
    const int lower = ctx.GetLowerGroup(), higher = ctx.GetHigherGroup();
    if (lower == kNoGroup || higher == kNoGroup || lower == higher)
        return;
    USERINFO const* home = ctx.FindUserBySlot(std::uint8_t(lower * 5));
    USERINFO const* away = ctx.FindUserBySlot(std::uint8_t(higher * 5));
    CMyInfo* me = CMyInfo::GetInstance();
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    SScheduleDayEntry const* today = me ? me->GetItemEntry(me->GetCurrentRoundIndex()) : nullptr;
    // The panel keeps what it shows until both leads have a team and today's schedule entry is of
    // kind 1. An entry with round 0 and index 1 is then passed on as round 1 and day 2.
    if (!home || !away || home->baseTeamId == 0 || away->baseTeamId == 0 || !league || !today || today->kind != 1)
        return;
    // The day entry counts the round from 0 (the group stage) and the leg
    // from 0.
    info->SetMatch(home->baseTeamId, away->baseTeamId, static_cast<std::uint8_t>(league->GetCupKind()),
                   static_cast<std::int16_t>(today->round + 1), static_cast<std::int16_t>(today->group),
                   static_cast<std::int16_t>(today->index + 1));
    const std::pair<std::int32_t, std::int32_t> teams {home->baseTeamId, away->baseTeamId};
    // SetMatch runs with each redraw, but the log line is written only when the pair of teams
    // differs from the last one logged.
    if (m_cupMatchShown != teams) {
        m_cupMatchShown = teams;
        LogInfo("[CWaitingRoomPane] cup match %d v %d: cup %d, round %d, group %d, day %d", home->baseTeamId,
                away->baseTeamId, int(league->GetCupKind()), today->round + 1, today->group, today->index + 1);
    }
}

namespace {

// The best difficulty the gauge shows: the user's record, or in a room of
// game type 1 outside the multi-play lobby the current difficulty itself.
int GaugeBestDifficulty(CWaitingRoomModel const& model, int current)
{
    // With the current value as the best one, both markers stand for the same level in these
    // rooms.
    if (!model.info.multiPlay && model.info.gameType == 1)
        return current;
    // The login data's user record holds it; the session's user record
    // stands in before one was read.
    if (auto league = GetMyLeagueContext())
        return league->m_teamBlock.GetBestDifficulty();
    CMyInfo* me = CMyInfo::GetInstance();
    return me && me->m_user ? me->m_user->bestDifficulty : 0;
}

} // namespace

// Opens the prize dialog once when the local team has won the whole tournament. It is called after
// new results and after the local user's own arrival, since either can be the last piece it needs.
void CWaitingRoomPane::CheckTournamentPrize()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const int kind = m_model.settings.kind;
    // The kind fixes how many rounds must be won: two for kind 1 and three for kind 2. Other kinds
    // give 0 and have no prize here.
    const int kindRounds = kind == 1 ? 2 : kind == 2 ? 3 : 0;
    const std::uint8_t mine = ctx.GetMySlot();
    if (m_prizeShown || kindRounds == 0 || mine == kNoSlot)
        return;
    // The highest win count in the bracket must equal the kind's rounds, which shows that the last
    // round was played, and the local team must be the one that has it. In kind 2 a user in seat 7
    // belongs to group 7 / 5 = 1, and that group needs three wins.
    const int rounds = MaxWins(ctx.bracket);
    if (rounds == 0 || rounds != kindRounds || CountWins(ctx.bracket, mine / 5) != rounds)
        return;
    // Set before the dialog is made, so a repeated result message does not open it again.
    m_prizeShown = true;
    LogInfo("[CWaitingRoomPane] tournament won");
    ZRef<CTournamentPrizeDialog> prize = new CTournamentPrizeDialog();
    prize->Create();
}

// The first call in a room places both markers from their layout positions. Later calls move just
// the current one, measured from the best marker.
void CWaitingRoomPane::RefreshDifficultyDisplay()
{
    if (m_difficultyPlaced)
        UpdateDifficultyMarker();
    else
        PlaceDifficultyMarkers();
}

// Runs once for each room, guarded by m_difficultyPlaced, which OnInitialUpdate clears.
void CWaitingRoomPane::PlaceDifficultyMarkers()
{
    if (m_difficultyPlaced)
        return;
    m_difficultyPlaced = true;
    const int current = CGameContext::GetInstance()->difficulty;
    const int best = GaugeBestDifficulty(m_model, current);
    const auto place = [this](int child, std::u16string tooltip, int level) {
        CPane* marker = PaneAt({kWrSettings, kWrDifficulty, child});
        if (!marker)
            return;
        marker->SetTooltipText(std::move(tooltip));
        // The cached screen serves room after room: its layout place is
        // kept from the first room.
        SMarkerHome& home = m_markerHome[child == kWrDifficultyBest ? 1 : 0];
        int x = 0, y = 0;
        marker->GetPosition(x, y);
        // GetPosition returns the layout's place only the first time; afterwards it returns where
        // the last room put the marker. Without the stored x the steps would add up: a marker
        // moved by 3 steps in one room and by 2 in the next would stand at 5.
        if (!home.known)
            home = {true, x};
        marker->SetPosition(home.x + kDifficultyStepPx * level, y, 0);
    };
    place(kWrDifficultyCurrent, LobbyFormat(u"현재 난이도 : %d", current), current);
    place(kWrDifficultyBest, LobbyFormat(u"최고 난이도 기록 : %d", best), best);
}

// Moves the current marker relative to the best one. With current 3 and best 5 it goes to bx - 2 *
// kDifficultyStepPx, and with equal values to the same x. Both markers must exist, since one is
// the other's reference.
void CWaitingRoomPane::UpdateDifficultyMarker()
{
    CPane* marker = PaneAt({kWrSettings, kWrDifficulty, kWrDifficultyCurrent});
    CPane* bestMarker = PaneAt({kWrSettings, kWrDifficulty, kWrDifficultyBest});
    if (!marker || !bestMarker)
        return;
    const int current = CGameContext::GetInstance()->difficulty;
    const int best = GaugeBestDifficulty(m_model, current);
    marker->SetTooltipText(LobbyFormat(u"현재 난이도 : %d", current));
    int bx = 0, by = 0, x = 0, y = 0;
    bestMarker->GetPosition(bx, by);
    marker->GetPosition(x, y);
    marker->SetPosition(bx + kDifficultyStepPx * (current - best), y, 0);
}

// Returns 0 for other items so that somebody else may take the answer. A reply without a usable
// value is treated as handled but shows nothing.
int CWaitingRoomPane::OnItemUseResult(std::uint32_t code, CInPacket& reply)
{
    if (code != static_cast<std::uint32_t>(kDifficultyDownItem))
        return 0;
    const std::optional<int> d = ReadDroppedDifficulty(reply);
    if (!d)
        return 1;
    // The value read is the difficulty before the drop, so a 5 is shown as falling from 5 to 4.
    const int v = *d;
    ShowMessageBox(LobbyFormat(u"<font color='blue'>현재 난이도</font>가  <font color='green'>%d</font>에서  "
                               u"<font color='green'>%d</font>(으)로 하락하였습니다.",
                               v, v - 1),
                   1);
    return 1;
}

// Decides whether an item may be used in this room. A refusal works by clearing the pending
// request packet, not by the return value: the difficulty item returns 1 whether it was used or
// refused. Code added here has to clear that packet when it refuses.
int CWaitingRoomPane::OnUseItem(int itemCode, int count)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SRoomInfo const& i = m_model.info;
    switch (itemCode) {
    case 21000:
    case 43000:
    case 999994:
        if (m_model.IsPlainMultiPlayRoom())
            return 0;
        ShowModelessMessageBox(Localized(u"<font color='blue'>매치모드</font> 또는 <font color='blue'>커리어모드 "
                                         u"더비경기</font>\n에서만 사용하실 수 있습니다."));
        if (CSendPacket* request = PendingItemUseRequest())
            request->Clear();
        return 1;
    case kDifficultyDownItem: {
        SDifficultyDownRoom room;
        room.multiPlay = i.multiPlay != 0;
        room.cupOutsideLobby = i.gameType == 1 && !i.multiPlay;
        room.teamPlay = m_model.IsTeamPlayRoom();
        room.gameType = i.gameType;
        const std::uint8_t mine = ctx.GetMySlot();
        // A user without a seat is treated like a guest.
        room.guestSeat = mine == kNoSlot || SlotPosition(mine) != 0;
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        const int difficulty = league ? league->m_teamBlock.GetCurrentDifficulty() : 0;
        // The request carries an unsigned number, so a negative difficulty becomes 0. Without a
        // league context the difficulty is 0 too, and lowestForGrade stays false.
        room.difficulty = static_cast<std::uint32_t>(difficulty < 0 ? 0 : difficulty);
        room.lowestForGrade = league && difficulty <= DifficultyFloorOfGrade(MyLeagueGrade().current);
        const SItemUseAnswer a = DifficultyDownAnswer(room);
        CSendPacket* request = PendingItemUseRequest();
        if (a.cancel && request)
            request->Clear();
        // The item's request needs the present difficulty behind the fields it already holds, so
        // it is appended to the pending packet rather than sent separately.
        if (a.appendDifficulty && request)
            request->WriteU32(room.difficulty);
        if (a.gradeDownOffer) {
            const std::u16string grade = Localized(u"등급조절"), close = Localized(u"닫기");
            if (ShowMessageBox(a.text, 3, nullptr, &grade, &close))
                LobbyHost().OpenScreen("CLeagueGradeDownPopup");
        } else if (!a.text.empty()) {
            if (a.modeless)
                ShowModelessMessageBox(a.text);
            else
                ShowMessageBox(a.text, 1);
        }
        LogInfo("[CWaitingRoomPane] difficulty item %s", a.cancel ? "refused" : "used");
        return 1;
    }
    default: return CPartedPane::OnUseItem(itemCode, count);
    }
}

// Answers 1 even when the user stays after the question in Leave, since the event itself has been
// dealt with.
int CWaitingRoomPane::OnAppEvent2049(std::uint32_t)
{
    Leave();
    return 1;
}

int CWaitingRoomPane::OnAppEvent2050(std::uint32_t)
{
    // The check box's own state is the wish to follow. The opposite of the last reported state
    // serves only when there is no button to ask.
    bool wanted = !m_ownReady;
    if (CMainBar* bar = CMainBar::Published())
        if (auto* action = dynamic_cast<CRawBtnCtrl*>(bar->GetChildByIndex(kBarAction)))
            wanted = action->GetCheck() != 0;
    SetReady(wanted);
    return 1;
}

// Chooses how to leave by the kind of room and then requests it. The screen normally changes
// later, in OnLeaveAnswer, so the pane must stay usable after the request. A question that is
// declined returns with nothing sent, and with the computer side taken over the room is not left
// at all.
void CWaitingRoomPane::Leave()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const bool full = ctx.CountPlayers() >= RoomCapacity(m_model.settings.kind, m_model.settings.setup);
    const auto sendLeave = [this] {
        CSendPacket leave(kRoomLeaveMessage);
        SendPacket(leave, kRoomLeaveReply, kRoomReplyTimeoutMs);
        LogInfo("[CWaitingRoomPane] leave requested");
    };
    if (IsWebPanelNation(LobbyHost().Nation())) {
        ViewShowChild(kWrWebPanelA, false);
        ViewShowChild(kWrWebPanelB, false);
    }
    // A club-league room is left without a question, and the user goes back to the channel he came
    // from.
    if (m_model.info.clubLeagueMatching) {
        sendLeave();
        MoveBackToPendingChannel(this);
        return;
    }
    if (!m_model.info.multiPlay) {
        if (m_model.info.gameType == 4) {
            if (!ShowMessageBox(Localized(u"방에서 나가시면 <font color='red'> 기권</font>으로 처리됩니다.\n<font "
                                          u"color='red'>기권</font>하시면 이번 시즌이 종료될 때 까지\n전설의 팀과 다시 "
                                          u"대전할 수 없습니다.\n\n정말 나가시겠습니까?"),
                                3))
                return;
            // The forfeit names the opposing side's team.
            const int group = ctx.GetOpponentGroup();
            USERINFO const* lead = group == kNoGroup ? nullptr : ctx.FindUserBySlot(std::uint8_t(group * 5));
            // The forfeit goes out before the leave request, while the opponent can still be found
            // in the room. Without a record for the opposing side the room is left with no forfeit
            // message.
            if (SUserTeamRecord const* opponent = SideTeamRecord(1, lead)) {
                CSendPacket forfeit(kForfeitMessage);
                forfeit.WriteU32(static_cast<std::uint32_t>(opponent->profile.GetTeamId()));
                forfeit.WriteU8(0);
                SendDirectPacket(forfeit);
            }
        }
        sendLeave();
        return;
    }
    if (m_computerMode == 2) {
        // The lead gives the computer side back instead of leaving.
        if (USERINFO* computer = ctx.FindUserBySlot(MirrorSeat())) {
            computer->ready = 0;
            SendReadyRequest(*computer);
        }
        if (USERINFO* me = ctx.FindMyUser()) {
            me->ready = 0;
            SendReadyRequest(*me);
        }
        // m_computerMode and the context's computerSideMode must change together, because
        // OnInitialUpdate takes the mode from the context when the screen opens again.
        m_computerMode = 1;
        ctx.computerSideMode = 1;
        FillLeagueCombo();
        LogInfo("[CWaitingRoomPane] computer side given back");
        return;
    }
    // A plain room, or one where nobody else is left, asks no question. A special room still goes
    // on to the end of the method for the way back to its channel, while the others are done here.
    if (m_model.IsPlainMultiPlayRoom() || ctx.users.GetCount() < 2) {
        sendLeave();
        if (!m_model.IsSpecialRoom())
            return;
    } else if (m_model.IsSpecialRoom() && full) {
        // A full special room means the others lose their match, so the penalty is put to the user
        // first. The give-up report goes out before the leave request.
        if (!ShowMessageBox(LeavePenaltyQuestion(m_model.info.expeditionRegion), 3))
            return;
        CSendPacket giveUp(kGiveUpReportMessage);
        giveUp.WriteU8(m_model.IsSpecialRoom() ? 14 : 1);
        giveUp.WriteU8(1);
        SendDirectPacket(giveUp);
        sendLeave();
    } else {
        sendLeave();
    }
    // A special room reached from another channel (an invitation, a found
    // match) goes back to the channel the user came from.
    if (m_model.IsSpecialRoom())
        MoveBackToPendingChannel(this);
}

void CWaitingRoomPane::ExitFromRoom()
{
    // Only a special multi-play room is left before the program ends: a
    // full one asks the penalty question and reports the give-up first.
    if (!m_model.info.multiPlay || !m_model.IsSpecialRoom())
        return;
    CGameContext& ctx = *CGameContext::GetInstance();
    // The question is put only when the room is full. Declining it ends the method with nothing
    // sent; with too few players the leave request goes out straight away.
    if (ctx.CountPlayers() >= RoomCapacity(m_model.settings.kind, m_model.settings.setup)) {
        if (!ShowMessageBox(LeavePenaltyQuestion(m_model.info.expeditionRegion), 3))
            return;
        CSendPacket giveUp(kGiveUpReportMessage);
        giveUp.WriteU8(14);
        giveUp.WriteU8(1);
        SendDirectPacket(giveUp);
    }
    CSendPacket leave(kRoomLeaveMessage);
    SendPacket(leave, kRoomLeaveReply, kRoomReplyTimeoutMs);
    LogInfo("[CWaitingRoomPane] leave on exit requested");
}

// Checks the wish for a ready state against the room's rules, then changes the record and sends
// it. Each refusal must uncheck the button before it returns. The tests go from the most basic to
// the most special, and some open a message box. Many of them apply to taking the ready state back
// as well, since they do not look at the argument. The last part handles the computer side.
void CWaitingRoomPane::SetReady(bool ready)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* me = ctx.FindMyUser();
    // The button may already show the new state when the event arrives, so a refusal has to put it
    // back, or it would claim a state that was never sent.
    const auto uncheck = [] {
        if (CMainBar* bar = CMainBar::Published())
            if (auto* action = dynamic_cast<CRawBtnCtrl*>(bar->GetChildByIndex(kBarAction)))
                action->SetCheck(0, 0);
    };
    if (!m_initialised || !me) {
        uncheck();
        return;
    }
    if (m_model.info.gameType == 6 && static_cast<long>(m_model.info.hostUsn) != ctx.LocalUsn()) {
        ShowMessageBox(Localized(u"협동플레이에서는 준비상태를 해제할 수 없습니다."), 1);
        uncheck();
        return;
    }
    if (m_model.info.clubLeagueMatching && ctx.users.GetCount() < 2) {
        // The opponent left before the match: back where the user came from.
        ShowMessageBox(Localized(u" 매칭이 취소되어 이전 화면으로 이동합니다."), 1);
        CSendPacket leave(kRoomLeaveMessage);
        SendPacket(leave, kRoomLeaveReply, kRoomReplyTimeoutMs);
        MoveBackToPendingChannel(this);
        uncheck();
        return;
    }
    if (m_model.info.clubLeagueMatching) {
        // The opposing lead must still owe the user a club-league match.
        const int group = ctx.GetOpponentGroup();
        USERINFO const* lead = group == kNoGroup ? nullptr : ctx.FindUserBySlot(std::uint8_t(group * 5));
        // The club-league count is looked up by the opposing lead's user key. No lead, a key of 0
        // or less, or a count of 0 all refuse.
        const long key = lead ? ctx.GetUserKeyBySlot(lead->slot) : 0;
        if (!lead || key <= 0 || ClubLeagueMathcingCnt(static_cast<std::uint32_t>(key)) == 0) {
            ShowMessageBox(Localized(u"유효하지 않은 클럽리그 상대입니다."), 1);
            uncheck();
            return;
        }
    }
    if (IsBracketKind(m_model.settings.kind)) {
        // A team knocked out of the bracket plays no more.
        const int rounds = MaxWins(ctx.bracket);
        // A team with fewer wins than the bracket's highest count is refused: with rounds at 2, a
        // team with one win is turned away. Before the first result rounds is 0 and the test is
        // skipped.
        if (rounds > 0 && CountWins(ctx.bracket, SlotGroup(me->slot)) < rounds) {
            ShowMessageBox(Localized(u"경기에 지셨기 때문에 더 이상 진행할수 없습니다."), 1);
            uncheck();
            return;
        }
    }
    if (!m_model.info.multiPlay && m_computerMode == 0) {
        // Outside the multi-play rooms both lead seats must be taken.
        const int lower = ctx.GetLowerGroup(), higher = ctx.GetHigherGroup();
        if (lower == kNoGroup || higher == kNoGroup || lower == higher || !ctx.FindUserBySlot(std::uint8_t(lower * 5)) ||
            !ctx.FindUserBySlot(std::uint8_t(higher * 5))) {
            uncheck();
            return;
        }
    }
    // With the computer side taken over, the lead readies that side.
    USERINFO* target = m_computerMode == 2 ? ctx.FindUserBySlot(MirrorSeat()) : me;
    if (!target) {
        uncheck();
        return;
    }
    const int myGroup = ctx.GetMyGroup();
    // The star points matter only for becoming ready, so this test cannot stop a user from taking
    // his ready state back.
    if (ready && m_model.IsTeamPlayRoom() && myGroup != kNoGroup && LeadTeamStarPointsShort(std::uint8_t(myGroup * 5))) {
        uncheck();
        return;
    }
    // The record is written first, because SendReadyRequest builds its message from it.
    target->ready = ready ? 1 : 0;
    SendReadyRequest(*target);
    LogInfo("[CWaitingRoomPane] ready %d requested", ready ? 1 : 0);
    // A computer user opposite follows the local user's state.
    const std::uint8_t mirror = MirrorSeat();
    // Only the local copy of the computer user is changed. No request goes out for it.
    if (mirror != kNoSlot && ctx.IsCpuSlot(mirror))
        if (USERINFO* computer = ctx.FindUserBySlot(mirror))
            computer->ready = ready ? 1 : 0;
    const std::uint8_t mine = ctx.GetMySlot();
    // This comes after the lead's own state has been sent. From here on SetReady and Chooser work
    // on the opposite seat, so the next click on the button readies the computer side. Leave
    // undoes the step.
    if (m_computerMode == 1 && mine != kNoSlot && SlotPosition(mine) == 0) {
        // The lead takes the computer side over: its teams are the leagues'.
        m_computerMode = 2;
        ctx.computerSideMode = 2;
        FillLeagueCombo();
        if (auto* combo = dynamic_cast<CComboCtrl*>(PaneAt({kWrSettings, kWrTeamChoice, kWrLeagueCombo})))
            if (!combo->Items().empty())
                combo->SetCurSel(0, 0);
        OnUpdate();
    }
}

// Tells whether the lead's team costs more star points than the user has, and if so offers to buy
// some. SetReady asks it for the local team's lead seat. An unknown team or absent permanent data
// counts as affordable.
bool CWaitingRoomPane::LeadTeamStarPointsShort(std::uint8_t leadSeat)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO const* lead = ctx.FindUserBySlot(leadSeat);
    // Only a team of the static table costs star points; a PC room pays them.
    if (!lead || lead->csn != 0 || m_model.settings.kind == 5 || LobbyHost().IsPCRoom())
        return false;
    COBPermanentData* data = COBPermanentData::Published();
    OBTeam* team = data ? data->FindTeam(lead->baseTeamId) : nullptr;
    if (!team || AvailableStarPoints() >= TeamStarCost(static_cast<float>(team->valueK)))
        return false;
    const std::u16string buy = Localized(u"구매"), cancel = Localized(u"취소");
    // The answer stays true even when the user chooses to buy, so the ready state is refused this
    // time and he has to ask for it again after the purchase.
    if (ShowMessageBox(Localized(u"방장이 <font color='red'> 스타 포인트</font>를 사용해야 하는 팀을 선택했으나,\n<font "
                                 u"color='red'>스타 포인트</font>가 부족하여 준비를 할 수 없습니다.\n\n<font "
                                 u"color='red'>스타 포인트</font>를 구매하시거나,\n<font color='blue'>내 캐릭터 "
                                 u"팀</font>을 사용해서 경기를 진행하세요."),
                       3, nullptr, &buy, &cancel))
        BuyShopItem(kStarPointItem, 1, 0);
    return true;
}

// Sends a user's ready state together with his team and kit, so team and kit choices use it as
// well. The user must be the record held by the context and not a copy: the local user is
// recognised by comparing addresses, and that decides whose kit is sent.
void CWaitingRoomPane::SendReadyRequest(USERINFO const& user)
{
    // Once initialised the local network information precedes each 58.
    if (m_initialised)
        SendLocalNetInfo();
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::uint8_t mine = ctx.GetMySlot();
    const bool leadWithComputer = mine != kNoSlot && SlotPosition(mine) == 0 && m_computerMode == 2;
    // The kit is the user's own: the computer side's when it is his turn.
    const long key = &user == ctx.FindMyUser() ? ctx.LocalUsn() : ctx.GetUserKeyBySlot(user.slot);
    CSendPacket p(kRoomReadyMessage);
    WriteReadyRequest(p, user, m_model.extras[key], leadWithComputer);
    SendPacket(p, kRoomReadyReply, kRoomReplyTimeoutMs);
}

// Stores the kit and then sends the ready request, which carries it. The entry in extras is found
// by the same key that SendReadyRequest uses; a different key here would send the old kit.
void CWaitingRoomPane::ChooseKit(std::int32_t comboData)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* chooser = Chooser();
    if (!chooser || !m_initialised)
        return;
    const SKitChoice kit = KitChoiceOf(comboData);
    SRoomUserExtra& x = m_model.extras[chooser == ctx.FindMyUser() ? ctx.LocalUsn() : ctx.GetUserKeyBySlot(chooser->slot)];
    x.kitNumber = static_cast<std::uint32_t>(kit.kitNumber);
    x.kitVariant = static_cast<std::uint8_t>(kit.kitVariant);
    SendReadyRequest(*chooser);
    LogInfo("[CWaitingRoomPane] kit %d, variant %d", kit.kitNumber, kit.kitVariant);
}

// The result is null when the seat is empty or the opposite seat does not exist, so callers must
// test it before they change a team or a kit.
USERINFO* CWaitingRoomPane::Chooser()
{
    // With the computer side taken over, the lead chooses for that side.
    CGameContext& ctx = *CGameContext::GetInstance();
    if (m_computerMode == 2) {
        const std::uint8_t mirror = MirrorSeat();
        return mirror == kNoSlot ? nullptr : ctx.FindUserBySlot(mirror);
    }
    return ctx.FindMyUser();
}

// Takes the picker's choice by value, because it fills in the fields that depend on the room and
// the seat before DecideTeamChoice judges it. On a refusal it shows the reason and returns false
// with the user's record unchanged. On acceptance the record is changed and, if the decision asks
// for it, sent.
bool CWaitingRoomPane::ChooseTeam(STeamChoiceInput in)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* me = Chooser();
    if (!me)
        return false;
    const std::uint8_t seat = me->slot;
    // Home is the lower playing group, the same rule that OnUpdate uses for the panels.
    in.homeSide = seat != kNoSlot && SlotGroup(seat) == ctx.GetLowerGroup();
    in.roomKind = m_model.settings.kind;
    in.teamPlayGuest = m_model.IsTeamPlayRoom() && seat != kNoSlot && SlotPosition(seat) != 0;
    const STeamChoice c = DecideTeamChoice(in);
    if (!c.accepted) {
        if (c.repurchase) {
            // Too few star points: the shop's offer of them.
            IScreenServices& s = ScreenServices();
            s.OpenRepurchase(kStarPointItem, c.refusal, Localized(u"구매"), Localized(u"취소"));
            s.AddRepurchaseItem(kStarPointItem);
            LogInfo("[PRepurchase] offered: item %d", kStarPointItem);
        } else if (!c.refusal.empty()) {
            ShowMessageBox(c.refusal, 1);
        }
        return false;
    }
    // csn holds the serial of the chosen team. LeadTeamStarPointsShort relies on it: a serial of 0
    // marks a team of the static table, which can cost star points.
    me->csn = static_cast<std::uint32_t>(in.team.teamSerial);
    if (c.storeLeague)
        me->teamAttribute = c.league;
    me->baseTeamId = in.team.teamId;
    LogInfo("[CWaitingRoomPane] team %d (serial %d) chosen", in.team.teamId, in.team.teamSerial);
    // Before the screen is initialised the choice is kept in the record alone, and true is still
    // returned.
    if (c.send && m_initialised)
        SendReadyRequest(*me);
    return true;
}

// Ends the stay in the room once the server has agreed to the leave. The timers and the bridge
// stop first. The state that decides the next screen is then gathered from the model and the local
// seat, which must happen before RemoveAllUsers takes the seats away. The switch comes last.
void CWaitingRoomPane::OnLeaveAnswer()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    StopRoomTimers();
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        bridge->ResetState();
    ctx.roomNumber = 0;
    SLeaveReturnState s;
    const std::uint32_t region = m_model.info.expeditionRegion;
    // The room's region alone is not enough: the way back to the expedition is taken only while
    // the fellowship client still has teams for it.
    if (region < kNoExpeditionRegion)
        if (CFellowshipClient* f = CFellowshipClient::Published())
            s.expedition = f->GetRegionTeams(static_cast<int>(region)) != nullptr;
    s.worldCupPvp = m_worldCupPvpState == 1;
    if (s.worldCupPvp && !s.expedition)
        m_worldCupPvpState = 2;
    s.multiPlay = m_model.info.multiPlay != 0;
    s.worldTour = m_model.info.worldTour;
    s.clubLeagueMatching = m_model.info.clubLeagueMatching != 0;
    const std::uint8_t mine = ctx.GetMySlot();
    s.leadSeat = mine != kNoSlot && SlotPosition(mine) == 0;
    s.gameType = m_model.info.gameType;
    s.roomKind = m_model.settings.kind;
    const EMainScreen next = LeaveReturnScreen(s);
    LogInfo("[CWaitingRoomPane] left the room, to screen %d", static_cast<int>(next));
    ctx.RemoveAllUsers();
    SwitchToMainScreen(next);
}

// The running time span is tested before the ready state, so its text wins when both apply. A
// start of 0 means that no span was begun. Outside multi-play rooms the base class decides.
std::u16string CWaitingRoomPane::GetPurchaseBlockText()
{
    if (m_model.info.multiPlay && m_span.start != 0 && m_span.Remaining(g_wrClock()) > 0)
        return Localized(u"타이머가 동작하고 있으므로 아이템을 구입할 수 없습니다.");
    if (m_model.info.multiPlay && m_ownReady)
        return Localized(u"준비상태에서는 아이템을 구입하실 수 없습니다.");
    return CPartedPane::GetPurchaseBlockText();
}

// Reading the flag also clears it, so the reason is given once and not again on a later return to
// the lobby.
bool TakeRemovedForWaiting()
{
    const bool was = g_wrRemovedForWaiting;
    g_wrRemovedForWaiting = false;
    return was;
}

void MarkRemovedForWaiting() { g_wrRemovedForWaiting = true; }

// A null argument brings the platform's tick count back.
void SetWaitingRoomClock(std::uint32_t (*now)()) { g_wrClock = now ? now : &WrTickCount; }

// Has to run before the first switch to EMainScreen::WaitingRoom, since it ties that screen to the
// function that makes the pane and to the test that recognises it.
void RegisterWaitingRoom()
{
    RegisterMainScreenSwitch(EMainScreen::WaitingRoom, &IsPaneOfClass<CWaitingRoomPane>, &NewWaitingRoom);
    // The prize popup runs no loop of its own: "top" would find the main
    // bar's buttons first.
    RegisterPaneFinder("tournamentprize",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<CTournamentPrizeDialog>(0, true); });
}
