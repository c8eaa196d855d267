// CCoopPane: the co-op league screen's room messages, its action button,
// seats, leave paths and help sequence, and the switch that shows it.
#include "client/screens/coop/cooppane.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/serverrecords.h"
#include "client/net/packet.h"
#include "client/screens/coop/cooprecord.h"
#include "client/screens/rooms/findmatch.h"
#include "client/screens/formation/formationpane.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/rooms/roominvite.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/utf.h"

#include <map>

namespace {

// The default host has static storage, so the pointer beside it has a valid target from start-up
// on, and CoopPaneHost can dereference it without a check.
ICoopPaneHost g_cpDefaultCoopHost;
ICoopPaneHost* g_cpCoopHost = &g_cpDefaultCoopHost;

// The room's readers (they read into temporaries and store whole records)
// and the users' screen codes of message 52, which the game context's
// record has no place for. One room at a time.
CWaitingRoomModel& CpCoopModel()
{
    // Built on first use and kept for the life of the process, so the model outlives any one pane.
    // OnInitialUpdate therefore resets it, or a new room would start with the last room's
    // leftovers.
    static CWaitingRoomModel model;
    return model;
}
std::map<long, std::uint16_t>& CpScreenCodes()
{
    // Keyed by user serial. OnUserState writes an entry, a user's leaving erases it, and opening
    // the screen clears the whole map.
    static std::map<long, std::uint16_t> codes;
    return codes;
}

std::u16string CpNameOf(USERINFO const& u)
{
    return EscapeMarkupText(std::u16string(u.name.c_str(), static_cast<std::size_t>(u.name.GetLength())));
}

std::u16string CpWithName(char16_t const* format, USERINFO const& u)
{
    // The name is escaped before it goes into the markup.
    std::u16string text = Localized(format);
    // The placeholder is looked for before the name goes in and is replaced once, so a name that
    // itself contains "%s" is not expanded again. A text without the placeholder comes back
    // unchanged.
    const std::size_t at = text.find(u"%s");
    if (at != std::u16string::npos)
        text.replace(at, 2, CpNameOf(u));
    return text;
}

CRawBtnCtrl* CpActionButton()
{
    // Null has two causes here: no bar is published, or the bar's child at that index is not a
    // CRawBtnCtrl. Callers have to test the result.
    CMainBar* bar = CMainBar::Published();
    return bar ? dynamic_cast<CRawBtnCtrl*>(bar->GetChildByIndex(kBarAction)) : nullptr;
}

int CpCoopCapacity() { return CoopSeatCount(CGameContext::GetInstance()->roomSize); }

// What the main bar asks of the co-op room for its start countdown.
class CpCCoopBarHost : public IMainBarHost {
public:
    int RoomMatchKind() override
    {
        // Any other main screen gives 0, so this host speaks for a co-op room only while the co-op
        // screen is in front, even if it is still installed.
        return IsMainScreenOf(EMainScreen::Coop, GetMainScreen()) ? 6 : 0;
    }
    bool RoomAllReady() override
    {
        CGameContext& ctx = *CGameContext::GetInstance();
        const int capacity = CpCoopCapacity();
        // Every seat up to the capacity must be taken, and each one except seat 0 must be ready.
        // With a team size of 3, seats 0, 1 and 2 need users, and those in 1 and 2 need their
        // ready flag. The exemption goes by seat number, not by who the host is.
        for (int slot = 0; slot < capacity; ++slot) {
            USERINFO* u = ctx.FindUserBySlot(static_cast<std::uint8_t>(slot));
            if (!u)
                return false;
            if (slot != 0 && !u->ready)
                return false;
        }
        return true;
    }
    bool IsRoomMaster() override
    {
        CGameContext& ctx = *CGameContext::GetInstance();
        // A host serial of 0 means that no master is known yet. Without the first test, a local
        // serial still at 0 would compare equal and make this user master.
        return ctx.hostUsn != 0 && static_cast<long>(ctx.hostUsn) == ctx.LocalUsn();
    }
    void ShowCountdown(int seconds) override
    {
        // The countdown reaches the pane through the current main screen, so a tick that comes
        // while another screen is in front adds no line.
        if (auto* pane = dynamic_cast<CCoopPane*>(GetMainScreen()))
            pane->AnnounceMasterKick(seconds);
    }
};
CpCCoopBarHost g_cpBarHost;

CPane* CpNewCoopPane()
{
    // The reference holds the pane while Create runs, and a failed Create lets it go. The caller
    // gets a plain pointer that carries no ownership.
    ZRef<CCoopPane> pane = new CCoopPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CCoopPane] shown");
    return pane.get();
}

// The topmost full screen of the root other than `self`.
CPane* CpNextFullScreen(CPane* self)
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    // Walked from the back, because the last child is the topmost. Popups are passed over since
    // they are not full screens, and `self` is skipped because it may still be among the children
    // while it is being released.
    auto const& children = root->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->IsFullScreen() && it->get() != self)
            return it->get();
    return nullptr;
}

bool CpIsTeamManagement(CPane const* screen)
{
    // The location code 'T' is 84 as a number, the same value as kCoopTeamManagementCode. A null
    // screen is not team management.
    return screen && (dynamic_cast<CTeamFormationPane const*>(screen) || GetLocationCode(screen) == 'T');
}

} // namespace

// ------------------------------------------------------------------ rules

int CoopSeatCount(int teamSize) { return teamSize >= 2 && teamSize <= 4 ? teamSize : 3; }

bool IsCoopGuestSlot(std::uint8_t slot)
{
    // The unseated code 77 needs its own test: 77 % 5 is 2, which the remainder rule below would
    // take for a guest seat.
    if (slot == kCoopNoSeat || slot > 100)
        return false;
    // Slots 1, 2 and 3 pass, 0 and 4 do not, and the pattern repeats every five codes: 6 gives
    // remainder 1 and passes, 100 gives 0 and does not.
    const int r = slot % 5;
    return r >= 1 && r <= 3;
}

int CoopMasterActionMode(int capacity, int present)
{
    // With three seats, three users give the start mode, two give the search mode and four give 0.
    // UpdateActionButton takes 0 as "leave the button as it is".
    if (present == capacity)
        return kCoopActionStart;
    return present < capacity ? kCoopActionSearch : 0;
}

int CountCoopUsers(CGameContext const& ctx)
{
    // The owner is compared as a signed number, so records with owner 0 or with the top bit set
    // are not counted as users.
    int n = 0;
    for (auto const& u : ctx.users)
        if (static_cast<std::int32_t>(u.value.csn) > 0)
            ++n;
    return n;
}

SCoopHelpStep NextCoopHelp(int shown, SCoopHelpState const& s)
{
    // The two roles have separate texts: bits 2 and 4 belong to the master, 8 and 16 to a guest,
    // and OnTimer itself sets bit 1. At most one step is returned per call, and the caller must
    // record its bit, or the same text would come again.
    if (s.master) {
        // While the search popup is open the text is held back but its bit stays clear, so it can
        // still appear on a later poll.
        if (s.actionMode == kCoopActionSearch && !(shown & 2) && !s.searchOpen)
            return {u"팀찾기 버튼을 통하여 함께 플레이 할 대상을 찾을 수 있습니다.", 2};
        if (s.actionMode == kCoopActionStart && !(shown & 4))
            return {u"경기 시작 버튼을 통하여 협동플레이를 시작합니다.", 4};
        // An empty step means "nothing to say now", not "finished". The room may change later, so
        // OnTimer goes on polling.
        return {};
    }
    // For a guest with nothing shown, not ready, and two of three seats taken, the first call
    // gives bit 8 and the next gives bit 16. In a full room the first test fails and bit 16 comes
    // at once.
    if (!(shown & 8) && s.present < s.capacity)
        return {u"준비완료를 클릭하여 방장이 게임을 진행 할 수 있도록 합니다.", 8};
    if (!(shown & 16) && !s.ready)
        return {u"준비 버튼을 클릭 하여야 방장이 게임을 진행 할 수 있습니다.", 16};
    return {};
}

// ------------------------------------------------------------------- host

std::uint32_t ICoopPaneHost::Milliseconds() { return static_cast<std::uint32_t>(LobbyHost().Milliseconds()); }
int ICoopPaneHost::OwnCoopRuns() { return OwnCoopRunCount(); }
void ICoopPaneHost::OpenRecord(int seat)
{
    // The request is logged before the range test, so a seat outside 0 to 3 leaves a log line but
    // opens nothing.
    LogInfo("[CCoopPane] co-op record of seat %d asked for", seat);
    if (seat >= 0 && seat < kCoopSeats)
        OpenCoopRecord(static_cast<std::uint8_t>(seat));
}
SRoomInviteSetup CoopRoomInviteSetup(CGameContext const& ctx)
{
    SRoomInviteSetup s;
    // The room's seats by its kind and set-up (a co-op room of three users
    // has four seats: the invitations leave one for the computer's side).
    s.capacity = CGameContext::Capacity(ctx.roomKind, ctx.roomSize);
    // Fullness is measured against the user seats and not against s.capacity. A room of size 3 is
    // full with three users even though its capacity also counts the computer's side.
    s.room.full = CountCoopUsers(ctx) >= CoopSeatCount(ctx.roomSize);
    s.room.setup = ctx.roomSize;
    // The co-op room is a co-op match's room whatever game type its room
    // information gave: the popup's co-op tabs and places.
    s.room.gameType = ctx.IsCoopMatch() ? 6 : ctx.gameType;
    s.room.roomKind = ctx.roomKind;
    s.flagByte = ctx.roomAttribute;
    s.clubs = LobbyHost().IsFeatureOn(26);
    return s;
}

void ICoopPaneHost::OpenInvite() { OpenRoomInvite(nullptr, CoopRoomInviteSetup(*CGameContext::GetInstance())); }

ICoopPaneHost& CoopPaneHost() { return *g_cpCoopHost; }
// The pointer is stored as it is and never deleted here. A host set by the caller must stay alive
// until another one, or null, is set.
void SetCoopPaneHost(ICoopPaneHost* host) { g_cpCoopHost = host ? host : &g_cpDefaultCoopHost; }

// ----------------------------------------------------------------- screen

CCoopPane::CCoopPane() : CPartedPane(kCoopPaneLayout, kCoopPaneFlags, kCoopPaneActionMode, kCoopPaneActionStyle)
{
    // The creators are registered in the constructor, before CpNewCoopPane calls Create. The typed
    // lookups in Chat, Gameinfo and GetPlayerPanel count on children of these classes.
    RegisterChildCreator(&NewPane<CCoopPaneRoomchat>, SStaticID {kCoopChat});
    RegisterChildCreator(&NewPane<CCoopPaneGameinfo>, SStaticID {kCoopGameinfo});
    for (int panel = kCoopFirstPanel; panel < kCoopFirstPanel + kCoopSeats; ++panel)
        RegisterChildCreator(&NewPane<CCoopPanePlayer>, SStaticID {panel});
}

CCoopPane::~CCoopPane() = default;

CCoopPanePlayer* CCoopPane::GetPlayerPanel(int index)
{
    // The index is a child index, 1 to 4, not a seat number. Indexes outside that range, such as
    // the chat's 5, give null, and so does 78, which the unseated code 77 turns into after the
    // shift by one.
    return index >= kCoopFirstPanel && index < kCoopFirstPanel + kCoopSeats ? GetChild<CCoopPanePlayer>(index)
                                                                              : nullptr;
}

bool CCoopPane::IsLocalMaster() const
{
    CGameContext const& ctx = *CGameContext::GetInstance();
    return ctx.hostUsn != 0 && static_cast<long>(ctx.hostUsn) == ctx.LocalUsn();
}

std::uint16_t CCoopPane::ScreenCodeOf(long serial) const
{
    // Uses find and not the subscript operator, which would insert an entry for each serial asked
    // about and could not be used in a const way.
    auto it = CpScreenCodes().find(serial);
    return it == CpScreenCodes().end() ? 0 : it->second;
}

int CCoopPane::OnInitialUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // This comes before the calls below that depend on the local user, such as FindMyUser and
    // SendMyState. A user number of 0 leaves the context's own serial alone.
    if (const std::uint32_t usn = LobbyHost().MyUserNumber())
        ctx.SetLocalUsn(static_cast<std::int32_t>(usn));
    CpCoopModel().Reset();
    CpScreenCodes().clear();
    // From here the main bar puts its countdown questions to this room. OnClose takes the host out
    // again.
    SetMainBarHost(&g_cpBarHost);
    m_leaving = false;
    if (CCoopPanePlayer* first = GetPlayerPanel(kCoopFirstPanel))
        if (CCoopPanePlayerinfo* info = first->Info())
            if (CPane* mark = info->GetChildByIndex(kCoopInfoMasterMark))
                mark->Show(1, 0);
    for (int i = 0; i < kCoopSeats; ++i)
        if (CCoopPanePlayer* panel = GetPlayerPanel(kCoopFirstPanel + i))
            if (auto* seat = panel->GetChild<CImgCtrl>(kCoopSlotSeatImage)) {
                seat->Show(1, 0);
                // The seat image's state is the zero-based seat number: panel 1 gets state 0 and
                // panel 4 gets state 3.
                seat->SetState(i);
            }
    // The ready flag is cleared before SendMyState runs below, so the state sent on entering is
    // "not ready", also after coming back from a match.
    if (USERINFO* me = ctx.FindMyUser())
        me->ready = 0;
    if (CRawBtnCtrl* action = CpActionButton())
        action->Enable(1);
    SendMyState(nullptr);
    UpdateSlotButtons();
    ctx.BuildMatchTeams();
    // Both timers are stopped first so that a repeated initial update does not leave an old help
    // sequence running beside the new one.
    KillTimer(kCoopHelpFirstTimer);
    KillTimer(kCoopHelpStepTimer);
    SetTimer(kCoopHelpFirstTimer, kCoopHelpFirstMs, 0);
    m_help = nullptr;
    // The shown bits belong to one opening of the screen, so the help sequence starts over each
    // time.
    m_helpShown = 0;
    return CPartedPane::OnInitialUpdate();
}

void CCoopPane::AddSystemLine(std::u16string const& text)
{
    // The chat may not exist; the notice then still reaches the log.
    if (CCoopPaneRoomchat* chat = Chat())
        chat->AddNoticeLine(text);
    LogInfo("[CCoopPane] notice: %s", platform::Utf16ToUtf8(text).c_str());
}

void CCoopPane::RefreshPanel(int slot)
{
    // Slots count from 0 and panels from 1. An unseated user's slot 77 finds no panel, so callers
    // may pass it without a test.
    if (CCoopPanePlayer* panel = GetPlayerPanel(slot + kCoopFirstPanel))
        panel->Refresh(slot);
}

int CCoopPane::OnPacket(int type, CInPacket& packet)
{
    // Handled before the children see the message, and without reading its content. A master who
    // has already opened the search in OnAction does not get a second one, while other members get
    // theirs here.
    if (type == kCoopSearchStarted) {
        if (!IsCoopTeamSearchOpen())
            OpenCoopTeamSearch();
        return 1;
    }
    // The position is kept because the base class's handling may read part of the message and
    // still decline it. Without the rewind, the cases below would start in the middle of the data.
    const std::uint32_t start = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    try {
        switch (type) {
        case 39: {
            const ZXString<char16_t> text = packet.ReadString();
            if (text.GetLength() > 0)
                AddSystemLine(std::u16string(text.c_str(), static_cast<std::size_t>(text.GetLength())));
            return 1;
        }
        case 44:
            // While the team search or a match dialog is open, message 44 is consumed without
            // leaving the screen.
            if (!IsCoopTeamSearchOpen() && !FindCoopMatchDialog(true)) {
                LogInfo("[CCoopPane] left the room");
                // The room is left already: the switch sends no leave.
                m_leaving = true;
                // The room's users are dropped before the switch, so the next screen does not
                // start with the members of a room already left.
                CGameContext::GetInstance()->RemoveAllUsers();
                SwitchToMultiPlayPane();
            }
            return 1;
        case 47: OnSeatSwap(packet); return 1;
        case 48: OnUserUpdate(packet); return 1;
        case 49: OnRoomInfo(packet); return 1;
        case 52: OnUserState(packet); return 1;
        case 54: {
            // The first byte is read just to reach the target behind it. Targets other than 3 are
            // consumed without any effect.
            packet.ReadU8();
            const std::uint8_t target = packet.ReadU8();
            if (target == kCoopToMatch) {
                LogInfo("[CCoopPane] to the match waiting room");
                SwitchToWaitingRoom();
            }
            return 1;
        }
        default: return 0;
        }
    } catch (ZException const&) {
        // A message that ends too early counts as handled. Whatever its handler did before the
        // failed read stays done.
        LogError("[CCoopPane::OnPacket] short message %d", type);
        return 1;
    }
}

void CCoopPane::OnUserUpdate(CInPacket& packet)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::uint8_t kind = packet.ReadU8();
    const int capacity = CpCoopCapacity();
    if (kind == 1) {
        // Slot, serial and owner are read ahead, then the position goes back so that the model can
        // read the same record from its start.
        const std::uint32_t at = packet.GetReadPos();
        const std::uint8_t slot = packet.ReadU8();
        const long usn = static_cast<std::int32_t>(packet.ReadU32());
        const std::uint32_t owner = packet.ReadU32();
        packet.SetReadPos(at);
        // The seat's present user has to be looked at before ReadUserAdd stores the new record,
        // since the comparison below needs the old one.
        USERINFO const* before = ctx.FindUserBySlot(slot);
        // No entry line for the local user, nor when the seat already held the same squad owner:
        // that is an update of a known user, not an arrival.
        const bool announce = usn != ctx.LocalUsn() && !(before && before->csn == owner);
        // The record is stored only once it was read whole.
        if (!CpCoopModel().ReadUserAdd(packet, ctx))
            return;
        // A seat beyond the team size is closed, so its panel is not rebuilt. With size 2, a user
        // in slot 2 is stored but does not open the third panel.
        if (slot < capacity)
            RefreshPanel(slot);
        RefreshPlayerInfo(slot);
        if (announce && usn >= 0)
            if (USERINFO* u = ctx.FindUser(usn))
                AddSystemLine(CpWithName(kCoopEnteredText, *u));
        LogInfo("[CCoopPane] user %ld in seat %d", usn, slot);
    } else if (kind == 2) {
        const long usn = static_cast<std::int32_t>(packet.ReadU32());
        const std::uint8_t reason = packet.ReadU8();
        USERINFO* u = ctx.FindUser(usn);
        // The slot is copied out now because `u` must not be used once RemoveUser has run below.
        // An unknown serial gives 77, which the refresh calls ignore.
        const std::uint8_t slot = u ? u->slot : kCoopNoSeat;
        RefreshPlayerInfo(slot);
        if (usn >= 0 && u) {
            // An open team search keeps departures quiet, except for reason 4. Reason 2 chooses
            // the kicked text and other reasons the ordinary one.
            if (!IsCoopTeamSearchOpen() || reason == 4) {
                AddSystemLine(CpWithName(reason == 2 ? kCoopKickedText : kCoopLeftText, *u));
                AddSystemLine(Localized(kCoopRebuildText));
            }
            if (usn > 0) {
                // Removal comes after the notices, which still need the name from the record. A
                // serial of 0 gets the notices but is not removed.
                ctx.RemoveUser(usn);
                CpScreenCodes().erase(usn);
            }
        }
        // Rebuilt after the removal, so that the panel finds the seat empty.
        RefreshPanel(slot);
        LogInfo("[CCoopPane] user %ld left (reason %d)", usn, reason);
    } else {
        return;
    }
    // Arrivals and departures share this tail: either one can change the buttons on the seats, the
    // master's action mode and whether the start countdown applies.
    UpdateSlotButtons();
    UpdateActionButton();
    AnnounceStartDeadline();
    if (CCoopPaneGameinfo* g = Gameinfo())
        g->Refresh();
}

void CCoopPane::OnRoomInfo(CInPacket& packet)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // Must be saved before ReadRoomInfo, which overwrites the host in the context.
    const long oldMaster = static_cast<long>(ctx.hostUsn);
    CpCoopModel().ReadRoomInfo(packet, ctx);
    const long master = static_cast<long>(ctx.hostUsn);
    LogInfo("[CCoopPane] room %u, team size %d, master %ld", ctx.roomNumber, ctx.roomSize, master);
    if (CCoopPaneGameinfo* g = Gameinfo())
        g->Refresh();
    UpdateActionButton();
    AnnounceStartDeadline();
    // An old master of 0 means that this is the first room information, so no handover is
    // announced. On a real change both users' information panes are redrawn.
    if (oldMaster != 0 && oldMaster != master) {
        RefreshPlayerInfoOf(oldMaster);
        RefreshPlayerInfoOf(master);
        if (USERINFO* u = ctx.FindUser(master); u && !IsCoopTeamSearchOpen())
            AddSystemLine(CpWithName(kCoopHandoverText, *u));
    }
    // UpdateActionButton sets the slot panels for a master but not for a guest. This call brings a
    // changed team size to guests as well.
    UpdateSlotPanels(CpCoopCapacity());
    UpdateSlotButtons();
}

void CCoopPane::OnUserState(CInPacket& packet)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::uint32_t at = packet.GetReadPos();
    const long usn = CpCoopModel().ReadUserState(packet, ctx);
    if (!usn)
        return;
    // The whole record was read: its screen code after the eight fields.
    const std::uint32_t end = packet.GetReadPos();
    // The offset adds up to 31 bytes: 4 for the serial, then 1, 16, 1, 4, 1 and 4. The two-byte
    // screen code follows. If the layout of message 52 changes, this sum must change with the
    // model's reader.
    packet.SetReadPos(at + 4 + 1 + 4 * 4 + 1 + 4 + 1 + 4);
    CpScreenCodes()[usn] = packet.ReadU16();
    // Puts the position back behind the whole record, as the model's reader left it.
    packet.SetReadPos(end);
    USERINFO* u = ctx.FindUser(usn);
    if (!u)
        return;
    RefreshPanel(u->slot);
    RefreshPlayerInfo(u->slot);
    AnnounceStartDeadline();
}

void CCoopPane::OnSeatSwap(CInPacket& packet)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::uint32_t at = packet.GetReadPos();
    const bool swapped = CpCoopModel().ReadSeatSwap(packet, ctx);
    const std::uint32_t end = packet.GetReadPos();
    packet.SetReadPos(at);
    // The seats are read a second time because the model's reader reports just success.
    // Declarators in one declaration are evaluated from left to right, so `a` gets the first byte
    // and `b` the second.
    const int a = packet.ReadU8(), b = packet.ReadU8();
    packet.SetReadPos(end);
    if (!swapped)
        return;
    // The match teams are rebuilt before the panels are redrawn, so the redraw runs on the new
    // seating.
    ctx.BuildMatchTeams();
    for (int slot : {a, b})
        if (slot >= 0 && slot < kCoopSeats) {
            RefreshPanel(slot);
            RefreshPlayerInfo(slot);
        }
    UpdateSlotButtons();
    UpdateAll();
    LogInfo("[CCoopPane] seats %d and %d swapped", a, b);
}

void CCoopPane::SendMyState(CPane* screen)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* me = ctx.FindMyUser();
    if (!me)
        return;
    const std::uint16_t code = static_cast<std::uint16_t>(screen ? GetLocationCode(screen) : 0);
    const std::uint16_t sent = CpIsTeamManagement(screen) ? kCoopTeamManagementCode : code;
    // Going to team management withdraws the ready flag in the user's own record, not just in the
    // message. It stays withdrawn after the return until the user sets it again.
    if (sent == kCoopTeamManagementCode)
        me->ready = 0;
    SRoomUserExtra const& x = CpCoopModel().extras[ctx.LocalUsn()];
    CSendPacket p(kCoopStateMessage);
    // The order and widths of these writes are the format of message 58. They must not be
    // rearranged or widened on their own.
    p.WriteU8(me->ready ? 1 : 0);
    p.WriteU32(me->csn);
    p.WriteU32(static_cast<std::uint32_t>(me->teamAttribute));
    p.WriteU32(static_cast<std::uint32_t>(me->baseTeamId));
    p.WriteU32(x.kitNumber);
    p.WriteU8(x.kitVariant);
    p.WriteU32(me->teamValue);
    p.WriteU8(0);
    p.WriteU16(sent);
    SendPacket(p, 0, 0);
    LogInfo("[CCoopPane] state sent (58): ready %d, screen %d", me->ready ? 1 : 0, sent);
}

bool CCoopPane::RequestSeatChange(int from, int to)
{
    // The result tells whether this is a co-op match room, not whether a message went out: equal
    // seats give true and send nothing. Nothing moves locally either; the panels follow when
    // message 47 reaches OnSeatSwap.
    if (!CGameContext::GetInstance()->IsCoopMatch())
        return false;
    if (from != to) {
        CSendPacket p(kCoopSeatMessage);
        p.WriteU8(static_cast<std::uint8_t>(from));
        p.WriteU8(static_cast<std::uint8_t>(to));
        SendPacket(p, 0, 0);
        LogInfo("[CCoopPane] seat move %d to %d (61)", from, to);
    }
    return true;
}

void CCoopPane::OnMoveSeatClicked(int target)
{
    const std::uint8_t mine = CGameContext::GetInstance()->GetMySlot();
    // A master is asked first if either end of the move is a guest seat. Going from slot 0 to slot
    // 2 asks, because 2 % 5 is 2. A zero answer drops the move, and a guest is never asked.
    if (IsLocalMaster() && (IsCoopGuestSlot(static_cast<std::uint8_t>(target)) || IsCoopGuestSlot(mine)))
        if (!LobbyHost().ShowMessage(Localized(kCoopGuestSeatQuestion), 3))
            return;
    RequestSeatChange(mine, target);
}

void CCoopPane::UpdateSlotButtons()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const bool master = IsLocalMaster();
    for (int i = 0; i < kCoopSeats; ++i) {
        CCoopPanePlayer* panel = GetPlayerPanel(kCoopFirstPanel + i);
        if (!panel)
            continue;
        // Move and kick show for the master alone, on occupied seats other than seat 0. Every
        // change of master or seating therefore has to end in a call to this method.
        const bool shown = master && i > 0 && ctx.FindUserBySlot(static_cast<std::uint8_t>(i));
        for (int b : {kCoopSlotMove, kCoopSlotKick})
            if (CPane* button = panel->GetChildByIndex(b))
                button->Show(shown ? 1 : 0, 0);
    }
}

void CCoopPane::UpdateSlotPanels(int capacity)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // All four panels are closed first and then those within the capacity are opened. When the
    // size drops from 4 to 2, panels 3 and 4 thus stay closed.
    for (int i = 0; i < kCoopSeats; ++i)
        if (CCoopPanePlayer* panel = GetPlayerPanel(kCoopFirstPanel + i))
            panel->ShowClosed();
    for (int i = 0; i < capacity && i < kCoopSeats; ++i)
        if (CCoopPanePlayer* panel = GetPlayerPanel(kCoopFirstPanel + i))
            panel->ShowOpen(ctx.GetUserKeyBySlot(static_cast<std::uint8_t>(i)));
}

void CCoopPane::UpdateActionButton()
{
    CMainBar* bar = CMainBar::Published();
    if (!bar)
        return;
    CGameContext& ctx = *CGameContext::GetInstance();
    if (IsLocalMaster()) {
        const int capacity = CpCoopCapacity();
        UpdateSlotPanels(capacity);
        // Mode 0, more users than seats, skips the call and leaves the previous action on the
        // button.
        if (const int mode = CoopMasterActionMode(capacity, CountCoopUsers(ctx)))
            bar->SetActionButton(mode, kCoopPaneActionStyle);
        return;
    }
    bar->SetActionButton(kCoopActionReady, kCoopPaneActionStyle);
    USERINFO* me = ctx.FindMyUser();
    if (CRawBtnCtrl* action = CpActionButton()) {
        // The check mark is taken from the stored ready flag, so the button agrees with what
        // SendMyState reports.
        action->SetCheck(me && me->ready ? 1 : 0, 1);
        action->UpdateState();
    }
}

void CCoopPane::RefreshPlayerInfo(int slot)
{
    if (slot < 0 || slot >= kCoopSeats)
        return;
    if (CCoopPanePlayer* panel = GetPlayerPanel(slot + kCoopFirstPanel))
        if (CCoopPanePlayerinfo* info = panel->Info())
            info->Refresh(slot);
}

void CCoopPane::RefreshPlayerInfoOf(long serial)
{
    // A serial no longer in the room is skipped, as can happen for a former master who has left.
    if (USERINFO* u = CGameContext::GetInstance()->FindUser(serial))
        RefreshPlayerInfo(u->slot);
}

void CCoopPane::AnnounceStartDeadline()
{
    CMainBar* bar = CMainBar::Published();
    // Callers may ask after every room change: the notice is added just when the bar answers that
    // the countdown was started.
    if (bar && bar->StartRoomMasterCountdown())
        AddSystemLine(Localized(kCoopDeadlineText));
}

void CCoopPane::AnnounceMasterKick(int seconds)
{
    std::u16string text = Localized(kCoopMasterKickText);
    const std::size_t at = text.find(u"%d");
    if (at != std::u16string::npos)
        text.replace(at, 2, platform::Utf8ToUtf16(std::to_string(seconds)));
    AddSystemLine(text);
}

bool CCoopPane::IsCoopTeamSearchOpen()
{
    CPane* root = CPaneMan::PublishedRoot();
    return root && root->CountDescendants<CFindMatchCoopInstanceGame>(true) > 0;
}

int CCoopPane::OpenCoopTeamSearch()
{
    // The result is 1 whether or not the popup opened; a failure shows up in the log alone.
    ZRef<CFindMatchCoopInstanceGame> search = new CFindMatchCoopInstanceGame();
    if (!search->Create())
        LogError("[CCoopPane] the team search did not open");
    else
        LogInfo("[CCoopPane] team search opened");
    return 1;
}

int CCoopPane::OnAppEvent2049(std::uint32_t)
{
    CSendPacket leave(kCoopLeaveMessage);
    // Sent with message 44 as the awaited reply and a timeout of 600000 ms, ten minutes. The
    // screen stays until OnPacket gets that reply and switches.
    SendPacket(leave, kCoopLeaveReply, kCoopReplyTimeoutMs);
    // Keeps ReleaseResources from sending a second leave message when the screen goes away.
    m_leaving = true;
    LogInfo("[CCoopPane] leave requested (54)");
    return 1;
}

int CCoopPane::OnAppEvent2050(std::uint32_t)
{
    OnAction();
    return 1;
}

void CCoopPane::OnAction()
{
    CRawBtnCtrl* action = CpActionButton();
    if (!action)
        return;
    ILobbyHost& h = LobbyHost();
    if (h.IsFeatureOn(38) && (!h.SquadPassesForMatch() || h.CountQuickStartWarnings() != 0)) {
        h.RunQuickStartPopup(1);
        // A button in check mode has already changed its mark through the click. It is unchecked
        // here because the refused action leaves the user not ready.
        if (action->m_checkMode) {
            action->SetCheck(0, 0);
            action->UpdateState();
        }
        return;
    }
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* me = ctx.FindMyUser();
    if (!me)
        return;
    if (IsLocalMaster()) {
        // Goes over all four seats whatever the team size. One other user who is not ready stops
        // the master from searching as well as from starting.
        for (int slot = 0; slot < kCoopSeats; ++slot) {
            USERINFO* u = ctx.FindUserBySlot(static_cast<std::uint8_t>(slot));
            if (u && u != me && !u->ready) {
                h.ShowMessage(Localized(kCoopNotReadyText), 1);
                return;
            }
        }
        CMainBar* bar = CMainBar::Published();
        // The button's current mode decides what the click means. UpdateActionButton must have run
        // since the last room change for it to fit the number of users.
        const int mode = bar ? bar->ActionMode() : 0;
        if (mode == kCoopActionSearch && !IsCoopTeamSearchOpen()) {
            OpenCoopTeamSearch();
            CSendPacket p(kCoopRoomChatMessage);
            PutString(p, Localized(kCoopSearchChatText));
            SendPacket(p, 0, 0);
        } else if (mode == kCoopActionStart) {
            // Starting has no message of its own here: the master reports himself ready through
            // message 58.
            me->ready = 1;
            SendMyState(nullptr);
        }
        return;
    }
    // The click has already switched the button's mark, so the mark now holds the state the guest
    // wants.
    me->ready = action->GetCheck() ? 1 : 0;
    SendMyState(nullptr);
}

int CCoopPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int length = CPaneID::Length(id);
    // The path has the panel first: {3, 8} is the move button of seat 2, and {3, 1, 5} is that
    // seat's record button. Shorter paths get -1 and match no panel.
    const int panel = length >= 2 ? CPaneID::GetIndex(id, 0) : -1;
    // Starts at the second panel, since seat 0 has no move button. There is no return after the
    // move, so the click also goes on to the base class.
    if (panel >= kCoopFirstPanel + 1 && panel < kCoopFirstPanel + kCoopSeats && length == 2 &&
        CPaneID::GetIndex(id, 1) == kCoopSlotMove)
        OnMoveSeatClicked(panel - kCoopFirstPanel);
    if (panel >= kCoopFirstPanel && panel < kCoopFirstPanel + kCoopSeats && length == 3 &&
        CPaneID::GetIndex(id, 1) == kCoopSlotInfo && CPaneID::GetIndex(id, 2) == kCoopInfoRecord) {
        // One record popup at a time: a click under an open one does nothing.
        // (The main bar lies above every popup, so the popup is looked for
        // among the shown panes rather than as the root's last child.)
        if (!FindTopmost<CCooppaneRecord>(CPaneMan::PublishedRoot(), true))
            CoopPaneHost().OpenRecord(panel - kCoopFirstPanel);
        return 1;
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

int CCoopPane::ReleaseResources()
{
    // What the screen does on its way out depends on which full screen lies next below the top, so
    // this is looked up before anything is sent.
    CPane* next = CpNextFullScreen(this);
    if (CpIsTeamManagement(next)) {
        // Team management does not mean leaving the room: the user stays a member and reports code
        // 84 with the ready flag cleared.
        SendMyState(next);
    } else if (!m_leaving && !IsMainScreenOf(EMainScreen::WaitingRoom, next) && !dynamic_cast<CCoopPane*>(next) &&
               !FindCoopMatchDialog(true)) {
        // Sent without waiting for a reply, as this pane will not be there to handle one. A leave
        // already asked for, the match waiting room, another co-op pane or an open match dialog
        // all prevent it.
        CSendPacket leave(kCoopLeaveMessage);
        SendPacket(leave, 0, 0);
        LogInfo("[CCoopPane] left for another screen (54)");
    }
    CloseCurrentHelp();
    return CPane::ReleaseResources();
}

int CCoopPane::OnClose()
{
    CloseCurrentHelp();
    KillTimer(kCoopHelpStepTimer);
    if (CMainBar* bar = CMainBar::Published())
        bar->StopRoomMasterCountdown();
    // The host is taken out only if it is still this screen's. A following screen may have set its
    // own by now, and clearing that would cut the bar off from it.
    if (&MainBarHost() == &g_cpBarHost)
        SetMainBarHost(nullptr);
    return CPartedPane::OnClose();
}

void CCoopPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // A help popup made while a modal box runs (the end notice as the user
    // comes back from a match) would stand over the box: the help waits
    // for it, the first text on its own timer, the later ones polling.
    if ((id == kCoopHelpFirstTimer || id == kCoopHelpStepTimer) && IsMainBarDialogOpen()) {
        // The step timer may have been set with a delay of 0, so it is restarted at the polling
        // interval while the box is open. The first timer is left running and tries again by
        // itself.
        if (id == kCoopHelpStepTimer) {
            KillTimer(kCoopHelpStepTimer);
            SetTimer(kCoopHelpStepTimer, kCoopHelpPollMs, 0);
        }
        CPartedPane::OnTimer(id, value);
        return;
    }
    if (id == kCoopHelpFirstTimer) {
        // Stopped at once, because the first help must run a single time. The step timer takes
        // over from here.
        KillTimer(kCoopHelpFirstTimer);
        const int level = LobbyHost().ManagerLevel(), runs = CoopPaneHost().OwnCoopRuns();
        LogInfo("[CCoopPane] help: manager level %d, %d co-op runs", level, runs);
        // A user who needs no help leaves without the step timer being set, which ends the
        // sequence for this opening of the screen.
        if (!CoopHelpWanted(level, runs)) {
            CPartedPane::OnTimer(id, value);
            return;
        }
        // The text on size and area goes to a master who still has free seats. After it,
        // OnHelpClosed starts the step timer; everyone else goes to the steps directly.
        if (IsLocalMaster() && CountCoopUsers(ctx) < CpCoopCapacity()) {
            ShowHelp(new CCoopHelpSetting(Localized(u"<font color='vividblue'>같이 게임을 진행할 인원 수와 "
                                                    u"난이도(지역)를 선택하세요. </font>  난이도와 경기 수에 따라 "
                                                    u"최대 보상이 달라집니다.")),
                     303, 427, "CCoopPane");
            m_helpShown |= 1;
        } else {
            SetTimer(kCoopHelpStepTimer, 0, 0);
        }
        CPartedPane::OnTimer(id, value);
        return;
    }
    if (id == kCoopHelpStepTimer) {
        KillTimer(kCoopHelpStepTimer);
        CMainBar* bar = CMainBar::Published();
        USERINFO* me = ctx.FindMyUser();
        SCoopHelpState s;
        s.master = IsLocalMaster();
        // Without a bar the mode is 0, which matches neither of the master's steps, so nothing is
        // shown until a bar exists.
        s.actionMode = bar ? bar->ActionMode() : 0;
        s.searchOpen = IsCoopTeamSearchOpen();
        s.present = CountCoopUsers(ctx);
        s.capacity = CpCoopCapacity();
        s.ready = me && me->ready;
        const SCoopHelpStep step = NextCoopHelp(m_helpShown, s);
        if (!step.text.empty()) {
            // The bit is recorded before the popup is made. The step timer stays stopped while the
            // text is up, and OnHelpClosed sets it again.
            m_helpShown |= step.bit;
            ShowHelp(new CCoopHelpStart(Localized(step.text)), 758, 670, "CCoopPane");
        } else if (m_helpShown != kCoopHelpAllShown) {
            // Polling goes on until all five bits (1 + 2 + 4 + 8 + 16 = 31) are set. As the bits
            // are divided between master and guest, a change of role can still bring new texts.
            SetTimer(kCoopHelpStepTimer, kCoopHelpPollMs, 0);
        }
    }
    CPartedPane::OnTimer(id, value);
}

void CCoopPane::OnHelpClosed()
{
    // The pointer is cleared first, so that later code does not reach for a popup that has closed.
    m_help = nullptr;
    if (m_helpShown != kCoopHelpAllShown)
        SetTimer(kCoopHelpStepTimer, kCoopHelpPollMs, 0);
}

// ------------------------------------------------------------------ help

// -------------------------------------------------------------- register

bool IsOwnSeatScreen(CPane const* mainScreen)
{
    // The formation screen counts too, because a co-op user can open it from the room, and side 0
    // must then still be built from the own seat.
    return IsMainScreenOf(EMainScreen::Coop, mainScreen) || IsPaneOfClass<CTeamFormationPane>(mainScreen);
}

void RegisterCoopPane()
{
    // Registers a test that recognises the screen together with the function that creates it, so
    // the switch can find an open co-op pane or make a new one.
    RegisterMainScreenSwitch(EMainScreen::Coop, &IsPaneOfClass<CCoopPane>, &CpNewCoopPane);
    // While the co-op or the formation screen is the main screen, side
    // assembly builds side 0 from the own seat alone.
    CGameContext::GetInstance()->ownSeatScreen = [] { return IsOwnSeatScreen(GetMainScreen()); };
}
