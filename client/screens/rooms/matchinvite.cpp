// The match invitation question: its own refusals, the 1:1 accept, the
// join in the channel or through the channel move, and the refusal a close
// sends.
#include "client/screens/rooms/matchinvite.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/data/managers/session.h"
#include "client/net/channelmigration.h"
#include "client/net/packet.h"
#include "client/screens/rooms/findmatch.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screens.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/panes/screensettings.h"
#include "client/ui/text/stylefont.h"

#include <iterator>

namespace {

// Asks the user about a match invitation and carries out the answer. OnInitialUpdate either
// refuses at once with the text InvitationRefusal returns, or shows the question, raises the busy
// flag and stores the room in MoveRooms().invitation. Accept runs the checks and answers; Join
// then sends the room join, or starts a channel move that leaves the stored room for the re-login.
// OnClose turns a question still unanswered into a refusal and releases the shared state. Options,
// friends, squad checks and most sending go through the host behind this pointer.
IMatchInviteHost* g_miHost = nullptr;

constexpr char16_t kMiQuestion[] = u"<font color='blue'>%s</font> 님이 %s에 초대하셨습니다.\n받아들이시겠습니까?";
constexpr char16_t kMiRefusedBy[] = u"<font color='blue'>%s</font> 님께서는 %s";
constexpr char16_t kMiClosedRefusal[] = u"<font color='blue'>%s</font> 님께서 초대를 거절하셨습니다.";
constexpr char16_t kMiEntering[] = u"입장하고 있습니다...";

// Indexed by the invitation's roomKind, so order is meaning: 2 gives 토너먼트8. The empty entry at 5
// keeps 6 and 7 in their places.
char16_t const* const kMiRoomKindNames[] = {u"단판승부",       u"토너먼트4",       u"토너먼트8", u"시뮬레이션매치",
                                            u"결선월드컵매치", u"",               u"클럽리그투어", u"협동플레이"};

void MiWriteText(CSendPacket& p, std::u16string const& text) { p.WriteString(text.data(), text.size()); }

std::u16string MiLocal(char16_t const* source) { return Localized(source); }

} // namespace

// Kind 1 is tested before roomKindText, so a rematch keeps its own name even when the room kind is
// set. With roomKindText 1, the room kind then wins over the kind: kind 2, roomKind 0, setup 0
// reads 단판승부(싱글). Only the remaining invitations are named by kind.
std::u16string InvitationMatchName(SMatchInvitation const& i)
{
    if (i.kind == 1)
        return MiLocal(u" <font color='red'>월드투어 재대결</font>");
    if (i.roomKindText == 1) {
        // The bound check matters because roomKind comes from the invitation: 9 gives an empty
        // name instead of a read past the eight entries.
        std::u16string name = i.roomKind < std::size(kMiRoomKindNames) ? MiLocal(kMiRoomKindNames[i.roomKind]) : u"";
        // Only room kind 0 gets the suffix. A setup other than 0 or 1 leaves the parentheses
        // empty: setup 4 gives 단판승부().
        if (i.roomKind == 0)
            name += u"(" + (i.setup == 0 ? MiLocal(u"싱글") : i.setup == 1 ? MiLocal(u"더블") : u"") + u")";
        return name;
    }
    switch (i.kind) {
    case 4: return MiLocal(u"AFC 챔피언스 리그플레이");
    case 5: return MiLocal(u"2010 월드컵 리그플레이");
    case 7: return MiLocal(u"클럽 리그투어");
    case 8: return MiLocal(u"협동플레이");
    default: return MiLocal(u"리그플레이");
    }
}

// The first check that fails supplies the text, and the caller treats an empty result as
// permission to ask. A new check must therefore return a non-empty text to refuse.
std::u16string InvitationRefusal(SMatchInvitation const& i)
{
    IMatchInviteHost& h = MatchInviteHost();
    // Tested before the kind, so a rematch is refused as well while another question is open.
    if (IsInvitationBusy())
        return MiLocal(u"다른 초대에 응답중입니다.");
    // A rematch returns inside this block and never reaches the invitation option: with option 2
    // and the matching tour, the user is still asked.
    if (i.kind == 1) {
        const std::uint32_t tour = h.CurrentWorldTour();
        if (!h.WorldTourSquadPasses())
            return MiLocal(u"뛸 수 있는 선수가 부족하여 월드투어를 할 수 없습니다.");
        // For a rematch, roomNumber is compared with the current tour. With roomNumber 42, tour 42
        // is asked, tour 9 is refused as another tour, and tour 0 falls to the last text.
        if (tour == i.roomNumber)
            return {};
        if (tour != 0)
            return MiLocal(u"이미 다른 월드투어에 참가하고 있습니다.");
        return MiLocal(u"월드투어 재대결에 응할 수 없습니다.");
    }
    const int option = h.InvitationOption();
    if (option == 2)
        return MiLocal(u"초대 거부 상태입니다.");
    if (option == 1 && !h.IsFriend(i.inviterUsn, i.inviterCsn))
        return MiLocal(u"친구만 초대 가능 상태입니다.");
    return {};
}

// ------------------------------------------------------------------ host

int IMatchInviteHost::InvitationOption()
{
    // The dynamic options win over the static ones. With neither present the answer is 0, which
    // lets every invitation through to the question.
    CClientOptions* o = CDynOptions::Instance();
    if (!o)
        o = CSttOptions::Instance();
    return o ? static_cast<int>(o->inviteGame) : 0;
}
bool IMatchInviteHost::IsFriend(std::uint32_t usn, std::uint32_t csn) { return ScreenServices().IsFriend(usn, csn); }
std::u16string IMatchInviteHost::MyNickname() { return ScreenServices().MyNickname(); }
std::uint32_t IMatchInviteHost::CurrentChannel() { return CMyInfo::GetInstance()->m_channel.id; }
std::uint32_t IMatchInviteHost::CurrentWorldTour() { return CurrentWorldTourId(); }
bool IMatchInviteHost::WorldTourSquadPasses() { return LobbyHost().WorldTourSquadPasses(); }
std::uint8_t IMatchInviteHost::WorldTourSeat() { return WorldTourSeatByte(); }
bool IMatchInviteHost::SquadPassesForMatch() { return LobbyHost().SquadPassesForMatch(); }
int IMatchInviteHost::CheckPendingInvites(int kind) { return LobbyHost().CheckPendingInvites(kind); }
int IMatchInviteHost::CheckExpiringContracts(CPane* screen) { return LobbyHost().CheckExpiringContracts(screen); }
bool IMatchInviteHost::IsFeatureOn(int feature) { return LobbyHost().IsFeatureOn(feature); }
int IMatchInviteHost::OpenQuickStart(int mode)
{
    LogInfo("[CMatchInviteDialog] quick start popup (mode %d)", mode);
    return LobbyHost().RunQuickStartPopup(mode);
}
std::int32_t IMatchInviteHost::LocalAddress() { return GetLocalIPv4(); }
std::u16string IMatchInviteHost::AutoRoomPassword() { return ScreenSettings().autoRoomPassword; }
bool IMatchInviteHost::OwnTeamKeys(std::uint32_t& second, std::uint32_t& first)
{
    return CGameContext::GetInstance()->OwnTeamJoinValues(second, first);
}
std::uint32_t IMatchInviteHost::OwnTeamSerial()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league ? league->GetCsn() : 0;
}
// Called for its side effect: taking the flag also clears it, and the value taken is dropped.
void IMatchInviteHost::ClearJoinLeftState() { TakeRemovedForWaiting(); }
void IMatchInviteHost::PrepareJoin()
{
    if (CGameContext* ctx = CGameContext::GetInstance())
        ctx->SetMatchSettings(0, 0, 0, 0, 0, 2);
}
std::uint8_t IMatchInviteHost::GameType()
{
    CGameContext* ctx = CGameContext::GetInstance();
    return ctx ? ctx->gameType : 0;
}
void IMatchInviteHost::Send(CSendPacket const& packet) { LobbyHost().Send(packet); }

// Keeps the bare pointer without owning it, so the host must stay alive until it is replaced. Null
// brings back the default answers.
void SetMatchInviteHost(IMatchInviteHost* host) { g_miHost = host; }
IMatchInviteHost& MatchInviteHost()
{
    static IMatchInviteHost fallback;
    return g_miHost ? *g_miHost : fallback;
}

// ------------------------------------------------------ CMatchInviteDialog

CMatchInviteDialog::CMatchInviteDialog(SMatchInvitation invitation)
    : Base(kMatchInviteLayout, kMatchInviteLayoutFlags), m_invitation(std::move(invitation))
{
}

// Builds message 34 for acceptances and refusals alike. With a null text the packet ends after the
// accepted byte, with no empty string in its place, so a reader can tell the two apart by whether
// bytes remain.
void CMatchInviteDialog::SendAnswer(std::uint8_t accepted, std::u16string const* text)
{
    CSendPacket p(kInviteAnswerMessage);
    p.WriteU8(static_cast<std::uint8_t>(m_invitation.kind));
    p.WriteU32(m_invitation.inviterUsn);
    p.WriteU32(m_invitation.inviterCsn);
    p.WriteU8(accepted);
    if (text)
        MiWriteText(p, *text);
    MatchInviteHost().Send(p);
}

int CMatchInviteDialog::OnInitialUpdate()
{
    IMatchInviteHost& h = MatchInviteHost();
    if (CPane* further = GetChildByIndex(kMatchInviteFurther))
        further->Show(0, 0);
    // Must run before SetInvitationBusy(true) below, or the dialog would find its own flag and
    // refuse itself.
    const std::u16string refusal = InvitationRefusal(m_invitation);
    if (!refusal.empty()) {
        LogInfo("[CMatchInviteDialog] invitation of kind %u refused by itself", m_invitation.kind);
        // The nickname is the user's own text: escaped before it is markup.
        const std::u16string text = LobbyFormat(kMiRefusedBy, EscapeMarkupText(h.MyNickname()).c_str(), refusal.c_str());
        SendAnswer(0, &text);
        // Cleared before Close. If this refusal came from another question holding the busy flag,
        // OnClose would otherwise see an answer pending and send a second refusal.
        m_answerPending = false;
        Close();
        return 1;
    }
    // The inviter's name is escaped, but the match name is not, because for kind 1 it carries a
    // font tag of its own.
    SetPaneText(GetChildByIndex(kMatchInviteText),
                LobbyFormat(kMiQuestion, EscapeMarkupText(m_invitation.inviterName).c_str(),
                            InvitationMatchName(m_invitation).c_str()));
    SPendingInvitationRoom& pending = MoveRooms().invitation;
    pending.pending = true;
    pending.room = m_invitation.roomNumber;
    // Cut to the 16 bits the join message writes: 0x1234 stays as it is, while 0x11234 would
    // become 0x1234.
    pending.value = static_cast<std::uint16_t>(m_invitation.roomValue);
    SetInvitationBusy(true);
    LogInfo("[CMatchInviteDialog] user %u invites to room %u: asked", m_invitation.inviterUsn, pending.room);
    return Base::OnInitialUpdate();
}

// The checks run before anything is sent, so one that stops here leaves the inviter without an
// acceptance. Kind 2 is answered here in full; the other kinds go on to Join.
void CMatchInviteDialog::Accept()
{
    IMatchInviteHost& h = MatchInviteHost();
    // A 0 leaves the question open and unanswered, and the user can press accept again.
    if (h.CheckPendingInvites(static_cast<int>(m_invitation.kind)) == 0)
        return;
    if (m_invitation.roomKindText == 1) {
        const int contracts = h.CheckExpiringContracts(this);
        // The answer is still pending at this point, so the close itself sends the refusal.
        if (contracts == 0 || contracts == 4) {
            Close();
            return;
        }
    }
    if (m_invitation.kind == 2) {
        // Comes before GameType is read, so that message 83 carries the game type PrepareJoin has
        // just stored.
        h.PrepareJoin();
        CSendPacket mode(83);
        mode.WriteU8(h.GameType());
        h.Send(mode);
        CSendPacket accept(kChallengeAnswerMessage);
        accept.WriteU32(m_invitation.inviterUsn);
        accept.WriteU32(m_invitation.inviterCsn);
        MiWriteText(accept, m_invitation.inviterName);
        accept.WriteU8(1);
        MiWriteText(accept, u"");
        h.Send(accept);
        // The challenge was answered with 32. Clearing this first keeps OnClose from adding a
        // refusal through 34.
        m_answerPending = false;
        Close();
        return;
    }
    // Whatever the quick start does, the question stays open: the user
    // answers it again.
    if ((m_invitation.kind == 7 || m_invitation.kind == 8) && h.IsFeatureOn(38) && !h.SquadPassesForMatch()) {
        h.OpenQuickStart(0);
        return;
    }
    Join();
}

// Announces the acceptance, then joins directly or through a channel move. m_answerPending stays
// true on both paths, because the invitation counts as answered only once the room is entered; a
// close before that sends a refusal.
void CMatchInviteDialog::Join()
{
    IMatchInviteHost& h = MatchInviteHost();
    h.PrepareJoin();
    CSendPacket mode(83);
    mode.WriteU8(h.GameType());
    h.Send(mode);
    SendAnswer(1, nullptr);
    SetPaneText(GetChildByIndex(kMatchInviteText), MiLocal(kMiEntering));
    // With both buttons hidden, the user has nothing to click twice while the join is under way.
    for (int button : {kMatchInviteAccept, kMatchInviteRefuse})
        if (CPane* b = GetChildByIndex(button))
            b->Show(0, 0);
    h.ClearJoinLeftState();
    const int worldTour = m_invitation.kind == 1 ? 1 : 0;
    // A reference to the shared record, so resetting it at the end of this method clears it for
    // the re-login too.
    SPendingInvitationRoom& pending = MoveRooms().invitation;
    // An invitation for channel 7 received in channel 3 takes the move; received in channel 7 it
    // is joined right here.
    if (m_invitation.channel != h.CurrentChannel()) {
        LogInfo("[CMatchInviteDialog] moving to channel %u to join room %u", m_invitation.channel, pending.room);
        // Tells OnClose to leave the pending room alone, since the join after the re-login still
        // needs it.
        m_moved = true;
        // The room's leave moves back to the channel left.
        RecordChannelLeft(h.CurrentChannel(), 0);
        // The migration sends the join from the pending room after the
        // re-login.
        LobbyHost().SetReturnTarget(GetMainScreen(this), static_cast<int>(m_invitation.channel), h.OwnTeamSerial(), 1,
                                    worldTour);
        return;
    }
    LogInfo("[CMatchInviteDialog] joining room %u", pending.room);
    CSendPacket join(kJoinRoomMessage);
    // The order of these writes is the message's layout. Room 42 outside a world tour starts 42,
    // 0, 255, set-up, room kind, 77; a world tour has 1 and 0 in place of 0 and 255, and its own
    // seat in place of 77.
    join.WriteU32(pending.room);
    join.WriteU8(static_cast<std::uint8_t>(worldTour));
    join.WriteU8(worldTour ? 0 : 255);
    join.WriteU8(m_invitation.setup);
    join.WriteU8(m_invitation.roomKind);
    join.WriteU8(worldTour ? h.WorldTourSeat() : kAnySeat);
    join.WriteU32(static_cast<std::uint32_t>(h.LocalAddress()));
    join.WriteU16(pending.value);
    MiWriteText(join, h.AutoRoomPassword());
    join.WriteU8(0);
    join.WriteU32(8);
    std::uint32_t second = 0, first = 0;
    // A failed lookup may have filled one of the two, so both are reset and go out as 0.
    if (!h.OwnTeamKeys(second, first))
        second = first = 0;
    join.WriteU32(second);
    join.WriteU32(first);
    // Not sent through the host: this call also names the reply to wait for, 46, and a limit of
    // 600000 ms, which is ten minutes.
    SendPacket(join, kJoinRoomReply, kJoinRoomTimeoutMs);
    // Copied before the record is reset. OnClose compares it with the current room to tell an
    // arrival from a refusal, and 0 means no join went out.
    m_joinedRoom = pending.room;
    pending = {};
}

int CMatchInviteDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kMatchInviteAccept: Accept(); return 1;
    // Sends nothing itself: the refusal comes from OnClose, which finds the answer still pending.
    case kMatchInviteRefuse:
        MoveRooms().invitation = {};
        Close();
        return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

int CMatchInviteDialog::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet, so the position is put back for whoever reads the
    // body next.
    const std::uint32_t body = packet.GetReadPos();
    Base::OnPacket(type, packet);
    packet.SetReadPos(body);
    if (type != kJoinRoomReply)
        return 0;
    CSendPacket entered(89);
    entered.WriteU8(1);
    MatchInviteHost().Send(entered);
    // Cleared before Close, so that no refusal follows the message 89 just sent.
    m_answerPending = false;
    Close();
    return 1;
}

// The m_closed guard lets the answer and the clean-up run once; a repeated call goes straight to
// the base.
int CMatchInviteDialog::OnClose()
{
    if (!m_closed) {
        m_closed = true;
        IMatchInviteHost& h = MatchInviteHost();
        // The join's answer (46) switches to the room before the panes are
        // offered it, and the switch closes this dialog: in the room it
        // asked for, the invitation was answered, not refused.
        if (m_answerPending && m_joinedRoom != 0 && CGameContext::GetInstance()->roomNumber == m_joinedRoom) {
            CSendPacket entered(89);
            entered.WriteU8(1);
            h.Send(entered);
            m_answerPending = false;
        }
        if (m_answerPending && IsInvitationBusy()) {
            const std::u16string text = LobbyFormat(kMiClosedRefusal, EscapeMarkupText(h.MyNickname()).c_str());
            SendAnswer(0, &text);
        }
        // A room left pending by a question that did not move the client
        // to another channel would be joined by a later re-login.
        if (!m_moved)
            MoveRooms().invitation = {};
        CPane* root = CPaneMan::PublishedRoot();
        // The closing dialog still counts itself here. A count of 1 means it was the last and the
        // flag drops; 2 means another question is open and still needs it.
        const int open = root ? root->CountDescendants<CMatchInviteDialog>(true) : 0;
        if (open <= 1)
            SetInvitationBusy(false);
    }
    return Base::OnClose();
}

namespace {

// The open question's pane, wherever it stands among the popups.
CMatchInviteDialog* FindOpenDialog(CPane* at)
{
    // A hidden pane ends the search for its whole subtree, so a question under a hidden parent is
    // not found.
    if (!at || !at->IsVisible())
        return nullptr;
    if (auto* d = dynamic_cast<CMatchInviteDialog*>(at))
        return d;
    for (int i = 0; CPane* c = at->GetNthChild(i); ++i)
        if (CMatchInviteDialog* d = FindOpenDialog(c))
            return d;
    return nullptr;
}

}  // namespace

CMatchInviteDialog* OpenMatchInviteDialog(SMatchInvitation const& invitation)
{
    // The input script's "click invitation accept" (or "refuse"): the open
    // question's button, which other popups may stand above.
    static const bool finder = (RegisterInputScriptFinder("invitation", [](std::string const& argument) -> CPane* {
                                    // Searches anew on each script command, so no pointer to a
                                    // closed dialog is kept between commands.
                                    CMatchInviteDialog* d = FindOpenDialog(CPaneMan::PublishedRoot());
                                    if (!d)
                                        return nullptr;
                                    // Any argument other than "refuse" selects the accept button.
                                    return d->GetChildByIndex(argument == "refuse" ? kMatchInviteRefuse
                                                                                   : kMatchInviteAccept);
                                }),
                                true);
    (void)finder;
    // This reference keeps the dialog alive through Create, during which it may refuse and close
    // itself.
    ZRef<CMatchInviteDialog> dialog = new CMatchInviteDialog(invitation);
    if (!dialog->Create()) {
        LogError("[CMatchInviteDialog] layout %s did not load", "xml\\_messagepopup.xml");
        return nullptr;
    }
    // The caller gets a plain pointer without ownership, and null for a dialog that has already
    // closed.
    return dialog->Closed() ? nullptr : dialog.get();
}
