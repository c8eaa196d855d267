// The instant messenger's windows and their manager.
#include "client/screens/chat/messenger.h"
#include "client/screens/chat/chatfocus.h"

#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/app/services.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/friendlist.h"
#include "client/net/packet.h"
#include "client/ui/common/dragpane.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/controls/ctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/framework/markupescape.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/text/fontstyle.h"
#include "platform/window/window.h"

#include <algorithm>

namespace {

// kNewConversation and kJoin go both ways: the window sends them and waits for a reply with the
// same number. The members, line, unreachable and login messages are only handled on arrival here,
// and the others are only sent.
constexpr std::uint16_t kNewConversation = 27, kJoin = 28, kInviteUser = 25, kLine = 26, kLeave = 29,
                        kMembersMessage = 30, kLineMessage = 31, kUnreachable = 62, kGMLine = 214,
                        kUserInfoRequest = 49, kLoginResult = 5;

constexpr char16_t kDragTooltip[] = u"드래그 이동, 더블클릭 최대화/최소화";
constexpr char16_t kUserInfo[] = u"유저정보";
constexpr char16_t kAddFriend[] = u"친구등록";
constexpr char16_t kDeleteFriend[] = u"친구삭제";
// The position in this table is the stored option value, 0 to 2, so the order must not change.
constexpr char16_t const* kInviteOptions[] = {u"모두에게 허용", u"친구에게만 허용", u"모두에게 거부"};

// Holds the replacement host, or null while the fallback is in use. The pointer is not owned here.
IMessengerHost*& HostSlot()
{
    static IMessengerHost* host = nullptr;
    return host;
}

// Localizes its text but does not escape it, so it is for the fixed messages only. Names and typed
// text must go through EscapeMarkupText first.
std::u16string Red(std::u16string const& text) { return u"<font color='red'>" + Localized(text) + u"</font>"; }

std::u16string Str(ZXStringW const& s) { return ToU16String(s); }

// These creators are registered in the CIMPane constructor, so that the layout's input, thumb and
// member children are built as the messenger's own classes.
CPane* NewInput() { return new CChatEditCtrl(); }
CPane* NewThumb() { return new TScrollThumb<2>(); }
CPane* NewMembers() { return new CIMPaneUserList(); }

// The direct child a notification names first, -1 for none.
int ChildIndex(CPaneID* id)
{
    // -1 makes the callers' comparisons with child numbers fail without a separate test for an
    // empty id.
    return id && CPaneID::Length(id) >= 1 ? CPaneID::GetIndex(id, 0) : -1;
}

} // namespace

// ------------------------------------------------------------------ host

SChatSender IMessengerHost::Me() { return ChatPaneHost().Me(); }
// Message boxes are raised only after this is asked, so the windows can run without a screen.
bool IMessengerHost::HasScreenTree() { return CPaneMan::PublishedRoot() != nullptr; }
void IMessengerHost::MessageBox(std::u16string const& text) { ShowMessageBox(Localized(text), 1); }
std::u16string IMessengerHost::BannedWord(std::u16string const& line) { return ChatPaneHost().BannedWord(line); }
int IMessengerHost::Region() { return ChatPaneHost().Region(); }
void IMessengerHost::Send(CSendPacket const& packet, CPane* pane, int replyId, int timeoutMs)
{
    ChatPaneHost().Send(packet, pane, replyId, timeoutMs);
}
// An empty result means the user is no friend; the member list picks between adding and deleting a
// friend by it.
std::u16string IMessengerHost::FriendName(std::uint32_t usn, std::uint32_t csn)
{
    OBMyFriend* f = FindMyFriend(CFriendList::GetInstance()->m_friends, usn, csn);
    return f ? std::u16string(f->name) : std::u16string();
}
std::u16string IMessengerHost::ClubMemberName(std::uint32_t usn)
{
    CClubManager_Client* club = CClubManager_Client::Published();
    // The club roster is used only with feature 26 on and a published club manager; otherwise the
    // name counts as unknown.
    if (!GetClientServices().GetFeature(26) || !club)
        return {};
    Club::SClubMemberInfo* m = club->FindMember(usn);
    return m ? Str(m->name) : std::u16string();
}
int IMessengerHost::InviteOption()
{
    // The dynamic options win and the static ones stand in for them. With neither, 0 is returned,
    // the entry that allows invitations from everyone.
    CClientOptions* o = CDynOptions::Instance();
    if (!o)
        o = CSttOptions::Instance();
    return o ? static_cast<int>(o->inviteChat) : 0;
}
void IMessengerHost::SetInviteOption(int option)
{
    // The revert comes before the write so that it cannot undo the new value, and the commit comes
    // after so that it includes it.
    CClientOptions::RevertDynamic();
    CDynOptions::GetInstance()->inviteChat = option;
    CClientOptions::CommitDynamic();
}
int IMessengerHost::Menu(CPane* anchor, int x, int y, std::vector<std::u16string> const& items, int selected)
{
    return CPopupMenu::Popup(anchor, x, y, 0, u"", items, selected);
}
void IMessengerHost::OpenOwnUserInfo() { ScreenServices().OpenUserInfo(); }
// The leading :: picks the global function; without it the method would call itself without end.
void IMessengerHost::AskAddFriend(std::u16string const& name) { ::AskAddFriend(name); }
void IMessengerHost::AskDeleteFriend(CPane* pane, std::uint32_t usn, std::uint32_t csn, std::u16string const& name)
{
    ::AskDeleteFriend(pane, usn, csn, name);
}

IMessengerHost& MessengerHost()
{
    static IMessengerHost fallback;
    return HostSlot() ? *HostSlot() : fallback;
}

// A null host brings the fallback back. The host is kept by pointer, so it must live until it is
// replaced.
void SetMessengerHost(IMessengerHost* host) { HostSlot() = host; }

// ------------------------------------------------------------------ member list

int CIMPaneUserList::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CListCtrl::LoadFromXml(element, parent))
        return 0;
    // Members in grey, the pointed and chosen rows in white.
    const std::u16string face = XmlGetAttribDef(element, u"font_name", DefaultFontName(GetNationCode()));
    // Font name and style come from the layout's attributes, with defaults for a layout that names
    // none.
    const std::uint32_t style = ParseFontStyle(XmlGetAttribDef(element, u"font_style", u"f"));
    static constexpr std::uint32_t kColours[4] = {0xFF666666u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF666666u};
    // Runs after the base has loaded the element, since it changes the fonts already in m_fonts
    // and reuses m_fontSize. Slots without a font are skipped.
    for (int i = 0; i < 4; ++i)
        if (m_fonts[i])
            m_fonts[i]->SetFont(face, m_fontSize, kColours[i], style);
    return 1;
}

// Copies the members and adds one row for each in the same order, so a row number is also an index
// into m_members. Member(), the tooltips and the menu all rely on that.
void CIMPaneUserList::Rebuild(SIMMemberSet const& set)
{
    m_members.clear();
    ResetContent();
    for (SIMMember const& m : set.members) {
        // The member is stored before its row is added, because RowTooltip looks it up by that row
        // and would return nothing otherwise.
        m_members.push_back(m);
        AddItem(Str(m.text), static_cast<std::int32_t>(m_members.size() - 1), 0, 0,
                RowTooltip(static_cast<int>(m_members.size() - 1)));
    }
}

// Hit tests and hover rows may name no row, so a number outside the list gives null, and callers
// check for that.
SIMMember const* CIMPaneUserList::Member(int row) const
{
    return row >= 0 && row < static_cast<int>(m_members.size()) ? &m_members[static_cast<size_t>(row)] : nullptr;
}

// Both ids must match the user's own; one equal id is not enough.
bool CIMPaneUserList::IsOwn(SIMMember const& m) const
{
    const SChatSender me = MessengerHost().Me();
    return m.id1 == me.usn && m.id2 == me.csn;
}

// The user's own row has no tooltip. For others the friend list is asked at each call, so the
// hover text follows a friendship that changed after the rows were built.
std::u16string CIMPaneUserList::RowTooltip(int row) const
{
    SIMMember const* m = Member(row);
    if (!m || IsOwn(*m))
        return {};
    const bool isFriend = !MessengerHost().FriendName(m->id1, m->id2).empty();
    return Localized(kUserInfo) + u", " + Localized(isFriend ? kDeleteFriend : kAddFriend);
}

std::u16string CIMPaneUserList::GetTooltipText() { return RowTooltip(GetHover()); }

// The own row offers only the user information. An empty menu means no row was hit, and
// OnRButtonUp then leaves the click to the base list.
std::vector<std::u16string> CIMPaneUserList::RowMenu(int row) const
{
    SIMMember const* m = Member(row);
    if (!m)
        return {};
    std::vector<std::u16string> items {Localized(kUserInfo)};
    if (!IsOwn(*m))
        items.push_back(Localized(MessengerHost().FriendName(m->id1, m->id2).empty() ? kAddFriend : kDeleteFriend));
    return items;
}

// Entries are recognised by their localized text and not by position, as the second one is either
// add or delete. The text must therefore come from RowMenu. The own information opens without a
// request; another user's is asked for with message 49.
void CIMPaneUserList::RunEntry(int row, std::u16string const& entry)
{
    SIMMember const* m = Member(row);
    if (!m)
        return;
    IMessengerHost& host = MessengerHost();
    if (entry == Localized(kUserInfo)) {
        if (IsOwn(*m)) {
            host.OpenOwnUserInfo();
            return;
        }
        CSendPacket p(kUserInfoRequest);
        p.WriteU32(m->id1);
        p.WriteU16(11);
        p.WriteU8(1);
        p.WriteU32(m->id2);
        p.WriteU8(1);
        host.Send(p, this, 0, 0);
    } else if (entry == Localized(kAddFriend)) {
        host.AskAddFriend(Str(m->text));
    } else if (entry == Localized(kDeleteFriend)) {
        host.AskDeleteFriend(this, m->id1, m->id2, Str(m->text));
    }
}

int CIMPaneUserList::OnRButtonUp(SInputEvent& e)
{
    // The row is fixed before the menu opens. RunEntry looks the member up again afterwards, so a
    // row that no longer exists does nothing.
    const int row = HitTest(e.x, e.y);
    const std::vector<std::u16string> items = RowMenu(row);
    if (items.empty())
        return CListCtrl::OnRButtonUp(e);
    const int chosen = MessengerHost().Menu(this, e.x, e.y, items, -1);
    // A result outside the items means nothing was chosen. The click still counts as handled.
    if (chosen >= 0 && chosen < static_cast<int>(items.size()))
        RunEntry(row, items[static_cast<size_t>(chosen)]);
    return 1;
}

// ------------------------------------------------------------------ window

CIMPane::CIMPane() : Base(kInstantMsgLayout, 2)
{
    // Registered in the constructor because Create, which loads the layout, comes later and needs
    // them.
    RegisterChildCreator(&NewInput, SStaticID {kInput});
    RegisterChildCreator(&NewThumb, SStaticID {kThumb});
    RegisterChildCreator(&NewMembers, SStaticID {kMembers});
    // The scales belong to the zoom levels that ToggleMinimise switches between: level 0 is full
    // size and level 1 is 0.3, so a window 400 wide shrinks to 120.
    SetScale(0, 1.0f);
    SetScale(1, 0.3f);
    SetScale(2, 0.4f);
}

CTxtCtrl* CIMPane::Text() { return GetChild<CTxtCtrl>(kText); }
CTxtCtrl* CIMPane::GetContent() { return Text(); }
CChatEditCtrl* CIMPane::Input() { return GetChild<CChatEditCtrl>(kInput); }

bool CIMPane::InputFocused()
{
    CChatEditCtrl* input = Input();
    return input && input->HasFocus();
}

// Matches on the usn alone; Invite uses it, while StartChat compares both ids.
bool CIMPane::IsMember(std::uint32_t usn) const
{
    return members.members.FindIf([&](SIMMember const& m) { return m.id1 == usn; }) != nullptr;
}

bool CIMPane::IsMember(std::uint32_t usn, std::uint32_t csn) const
{
    return members.members.FindIf([&](SIMMember const& m) { return m.id1 == usn && m.id2 == csn; }) != nullptr;
}

// A window that may not be shown yet refuses to appear but can always be hidden. AcceptInvitation
// relies on this to keep its window out of sight until MarkShowable.
void CIMPane::Show(int show, int notify)
{
    if (show && !mayShow)
        return;
    // Read before the base changes it. Without it a repeated Show on an open window would pull the
    // keyboard away from wherever the user is typing.
    const bool wasVisible = IsVisible();
    Base::Show(show, notify);
    // A window that comes into view takes the keyboard on its input line.
    if (show && !wasVisible)
        if (CChatEditCtrl* input = Input())
            input->SetFocus();
}

// The line is markup and goes in as it is, so callers escape names and texts beforehand.
void CIMPane::AddLine(std::u16string const& line) { AppendChatHistoryLine(Text(), this, line); }

void CIMPane::StartPulse()
{
    auto* layer = dynamic_cast<COBGraphLayer*>(GetLayer());
    COBGraphVector* red = layer ? layer->GetRedVec() : nullptr;
    // Set even when there is no layer to animate, so the flag tells that an unread line waits.
    pulsing = true;
    if (!red)
        return;
    static constexpr SVecKeyFrame kPulse[] = {{kPulseStepMs, -85, 0}, {kPulseStepMs, 0, 0}};
    // The offset is put back to zero before the mover starts, so a second pulse does not begin
    // from the middle of the first. The frames go 85 to the left and then back.
    red->SetLocalXY(0, 0);
    red->SetMover(new CVCSmoothDiscreteMove(kPulse, 2, 0, true, GraphClock()));
}

void CIMPane::StopPulse()
{
    pulsing = false;
    auto* layer = dynamic_cast<COBGraphLayer*>(GetLayer());
    if (COBGraphVector* red = layer ? layer->GetRedVec() : nullptr) {
        // The mover is removed before the offset is reset; otherwise the layer could be moved off
        // its place again.
        red->SetMover(nullptr);
        red->SetLocalXY(0, 0);
    }
}

// Slides the window to x, y over ms milliseconds, or puts it there at once without a centre vector
// or with no time given.
void CIMPane::MoveWindow(int x, int y, int ms)
{
    COBGraphVector* centre = CentreVector();
    if (!centre || ms <= 0) {
        SetPosition(x, y, 0);
        return;
    }
    int cx = 0, cy = 0;
    GetPosition(cx, cy);
    // The centre vector has its own coordinates, so it is moved by the difference only. With the
    // window at 300, a goal of 100 and a local x of 350, it goes to 150.
    centre->MoveTo(centre->GetLocalX() + x - cx, centre->GetLocalY() + y - cy, ms, true);
    const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    // The rectangle takes the goal at once, while the layer is still on its way. The size stays
    // the same.
    m_rect = {x, y, x + w, y + h};
}

// Asks the server to bring a user into this conversation. A user already in it only causes a
// notice, and conversationId must be known by now, as it goes into the message.
void CIMPane::Invite(std::uint32_t usn, std::uint32_t csn, bool announce)
{
    if (IsMember(usn)) {
        AddLine(Red(u"이미 대화에 참여하고 있는 사용자입니다.\n"));
        return;
    }
    IMessengerHost& host = MessengerHost();
    CSendPacket p(kInviteUser);
    p.WriteU32(conversationId);
    p.WriteU32(usn);
    p.WriteU32(csn);
    host.Send(p, this, 0, 0);
    CIMManager* manager = CIMManager::GetInstance();
    // Inviting a blocked user lifts the block, as the user evidently wants to talk to them again.
    if (manager->IsBlocked(usn)) {
        manager->Unblock(usn);
        if (host.HasScreenTree())
            AddLine(Red(u"차단되었던 대화 상대가 해제되었습니다.\n"));
    }
    if (announce)
        AddLine(Red(u"대화를 신청하였습니다...\n"));
}

// Leaves at most once. Without a conversation id there is nothing to tell the server yet, so
// closedEarly is noted and OnJoinResult does the leaving once the id has come.
void CIMPane::Leave()
{
    if (left)
        return;
    if (conversationId != 0) {
        // Set before anything else, because closing the window calls Leave again through OnClose
        // and must not send a second message.
        left = true;
        CSendPacket p(kLeave);
        p.WriteU32(conversationId);
        MessengerHost().Send(p, this, 0, 0);
        LogInfo("[CIMPane] left conversation %u", conversationId);
        // Drops the manager's reference to this window, so it stands last in the method.
        CIMManager::GetInstance()->Remove(conversationId);
    } else {
        closedEarly = true;
    }
}

void CIMPane::OnJoinResult(std::uint8_t result)
{
    if (result == 0 && MessengerHost().HasScreenTree()) {
        MessengerHost().MessageBox(u"인원을 초과하여 대화에 참여할 수 없습니다.");
        Leave();
        Close();
        return;
    }
    // The window was closed while its id was still on the way. Now the conversation can be left,
    // and the pending invitation is not sent.
    if (closedEarly) {
        Leave();
        return;
    }
    // StartChat stored the partner here, as nobody can be invited before the conversation exists.
    // The ids are cleared so that the invitation goes out once.
    if (inviteUsn != 0 && inviteCsn != 0) {
        Invite(inviteUsn, inviteCsn, true);
        inviteUsn = inviteCsn = 0;
    }
}

// Shows a received line. The sender's name comes from the member set, so a line from someone not
// in it is dropped.
void CIMPane::OnLine(std::uint32_t sender, std::u16string const& text)
{
    SIMMember const* m = members.members.FindIf([&](SIMMember const& x) { return x.id1 == sender; });
    if (!m)
        return;
    // The name heads a run of lines: two lines from A and one from B give one heading for A and
    // one for B.
    if (sender != lastSpeakerUsn) {
        AddLine(u"<font color='lightblue'>" + EscapeMarkupText(Str(m->text)) + Localized(u" 님의 말 :\n") +
                u"</font>");
        lastSpeakerUsn = sender;
    }
    AddLine(u"  " + EscapeMarkupText(text) + u"\n");
    ++linesShown;
    LogInfo("[CIMPane] line from user %u shown (%d in all)", sender, linesShown);
    if (minimised)
        StartPulse();
}

// The reason byte decides what follows: reason 1 carries a name, while 0, 3 and 4 carry the two
// ids. With another reason, or a user no list knows, no line appears.
void CIMPane::OnUnreachable(CInPacket& packet)
{
    const std::uint8_t reason = packet.ReadU8();
    std::u16string name;
    if (reason == 1) {
        name = Str(packet.ReadString());
    } else if (reason == 0 || reason == 3 || reason == 4) {
        // The two reads are separate declarators, so they run in this order and usn is read first.
        const std::uint32_t usn = packet.ReadU32(), csn = packet.ReadU32();
        IMessengerHost& host = MessengerHost();
        name = host.FriendName(usn, csn);
        if (name.empty())
            name = host.ClubMemberName(usn);
    } else {
        return;
    }
    if (name.empty())
        return;
    std::u16string text;
    switch (reason) {
    case 0: text = u"님은 현재 오프라인 상태입니다.\n"; break;
    case 1: text = u"님이 대화신청을 거부하셨습니다.\n"; break;
    case 3: text = u"님은 현재 게임중 상태입니다.\n"; break;
    default: text = u"님은 현재 월드컵 참가중입니다.\n"; break;
    }
    AddLine(u"<font color='blue'>" + EscapeMarkupText(name) + u"</font>" + Red(text));
}

int CIMPane::OnPacket(int type, CInPacket& packet)
{
    // Several windows may look at the same message, so the position is remembered. A case that
    // does not concern this window breaks out, the position is put back, and the base reads from
    // the start.
    const std::uint32_t start = packet.GetReadPos();
    switch (type) {
    case kLoginResult:
        // A login result of 0 closes the window. The message is rewound and reported as not
        // handled, as others need it too.
        if (packet.ReadU8() == 0)
            Close();
        packet.SetReadPos(start);
        return 0;
    case kNewConversation: {
        // Only the window that asked for a conversation takes the new id.
        if (conversationId != 0 || !IsAwaiting(kNewConversation))
            break;
        // Second step of opening a chat: the new id arrives, a join request for it goes out, and
        // the stored partner is invited when the join is confirmed.
        conversationId = packet.ReadU32();
        // The awaited reply came: the window takes input again.
        Base::OnPacket(type, packet);
        LogInfo("[CIMPane] conversation %u made", conversationId);
        CSendPacket p(kJoin);
        p.WriteU32(conversationId);
        MessengerHost().Send(p, this, kJoin, kReplyTimeoutMs);
        return 1;
    }
    case kJoin: {
        if (packet.ReadU32() != conversationId)
            break;
        const std::uint8_t result = packet.ReadU8();
        // The base takes the awaited reply before OnJoinResult runs, since that may close the
        // window.
        Base::OnPacket(type, packet);
        LogInfo("[CIMPane] joined conversation %u: %u", conversationId, result);
        OnJoinResult(result);
        return 1;
    }
    case kMembersMessage: {
        if (packet.ReadU32() != conversationId)
            break;
        // Applied only when the whole set reads: a set that runs past its
        // message changes nothing.
        SIMMemberSet read = members;
        try {
            read.Read(packet);
        } catch (ZException const&) {
            LogError("[CIMPane] member set of conversation %u dropped: it runs past its message", conversationId);
            // Counts as handled although nothing was applied: the message was meant for this
            // conversation.
            return 1;
        }
        members = read;
        LogInfo("[CIMPane] conversation %u has %d members", conversationId, members.members.GetCount());
        // Leads to OnUpdate, which fills the member list from the new set.
        UpdateAll();
        return 1;
    }
    case kLineMessage: {
        if (packet.ReadU32() != conversationId)
            break;
        // Read in a statement of its own: as two arguments of one call, the id and the text could
        // be read in either order.
        const std::uint32_t sender = packet.ReadU32();
        OnLine(sender, Str(packet.ReadString()));
        return 1;
    }
    case kUnreachable:
        if (packet.ReadU32() != conversationId)
            break;
        OnUnreachable(packet);
        return 1;
    default:
        break;
    }
    packet.SetReadPos(start);
    return Base::OnPacket(type, packet);
}

// Returns true when the text must not go out. In that case the reason has been shown and the input
// emptied. The angle brackets are tested before the banned words.
bool CIMPane::RefusedInput(std::u16string const& text)
{
    CChatEditCtrl* input = Input();
    if (text.find_first_of(u"<>") != std::u16string::npos) {
        AddLine(u"<font color='red'>" + Localized(u"사용할 수 없는 문자가 포함되어 있습니다.") + u"</font>");
        if (input)
            input->SetText(u"", 0);
        return true;
    }
    const std::u16string banned = MessengerHost().BannedWord(text);
    if (!banned.empty()) {
        std::u16string line = Localized(u"[%s]은/는 사용할 수 없습니다.\n");
        const size_t at = line.find(u"%s");
        // The banned word is part of what the user typed, so it is escaped. A translation without
        // %s is shown as it stands.
        if (at != std::u16string::npos)
            line.replace(at, 2, EscapeMarkupText(banned));
        AddLine(u"<font color='red'>" + line + u"</font>");
        if (input)
            input->SetText(u"", 0);
        return true;
    }
    return false;
}

void CIMPane::SendInput()
{
    CChatEditCtrl* input = Input();
    // A minimised window sends nothing; its input line also loses the keyboard when it shrinks.
    if (!input || minimised)
        return;
    const std::u16string text = input->GetText();
    if (text.empty())
        return;
    // Nobody but the user is in the conversation. The text stays in the input line, so it can be
    // sent once someone joins.
    if (members.members.GetCount() <= 1) {
        AddLine(Red(u"연결된 사용자가 없습니다.\n"));
        return;
    }
    if (RefusedInput(text))
        return;
    // The message holds the conversation id, the whole member set and the raw text. No line is
    // added to the window here; conversation lines are shown by OnLine when they arrive.
    CSendPacket p(kLine);
    p.WriteU32(conversationId);
    members.Write(p);
    p.WriteString(text.c_str(), text.size());
    MessengerHost().Send(p, this, 0, 0);
    LogInfo("[CIMPane] line sent to conversation %u", conversationId);
    input->SetText(u"", 0);
}

int CIMPane::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    if (FindPaneByID(id) == Input()) {
        SendInput();
        return 1;
    }
    return Base::OnChildEditEnter(id, param);
}

int CIMPane::OnKeyDown(SInputEvent& e)
{
    const int key = e.Key();
    // Escape closes the window only while its input line has the keyboard; otherwise the key goes
    // to the base.
    if (key == VK_ESCAPE && InputFocused()) {
        Close();
        return 1;
    }
    // Enter reaches the window as the input line's notification.
    return Base::OnKeyDown(e);
}

int CIMPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The length test makes sure the button itself was clicked and not something inside it.
    if (ChildIndex(id) == kPermission && CPaneID::Length(id) == 1) {
        CPane* button = GetChildByIndex(kPermission);
        IMessengerHost& host = MessengerHost();
        std::vector<std::u16string> items;
        for (char16_t const* t : kInviteOptions)
            items.push_back(Localized(t));
        const PANERECT r = button ? button->GetRect() : PANERECT {};
        // The menu opens at the button's lower edge with the current option selected. A result
        // outside 0 to 2 changes nothing.
        const int chosen = host.Menu(button, 0, r.bottom - r.top, items, host.InviteOption());
        if (chosen >= 0 && chosen < 3) {
            host.SetInviteOption(chosen);
            LogInfo("[CIMPane] invitations: %d", chosen);
        }
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int CIMPane::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    const int child = ChildIndex(id);
    // The children from kUp to kPermission lose the window's drag tooltip while pointed at. The
    // test is a range, so it depends on their numbers staying together.
    SetTooltipText(child >= kUp && child <= kPermission ? std::u16string() : Localized(kDragTooltip));
    return Base::OnChildMouseEnter(id, param);
}

int CIMPane::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    SetTooltipText(Localized(kDragTooltip));
    return Base::OnChildMouseLeave(id, param);
}

int CIMPane::OnChildSetFocus(CPaneID* id, std::intptr_t param)
{
    // Whichever child takes the focus, the keyboard goes back to the input line. The input itself
    // is left out, or it would set its own focus again and again.
    if (CChatEditCtrl* input = Input(); input && FindPaneByID(id) != input)
        input->SetFocus();
    return Base::OnChildSetFocus(id, param);
}

int CIMPane::OnChildShown(CPaneID* id, std::intptr_t param)
{
    FocusChatInputWhenShown(this, Input(), id);
    return Base::OnChildShown(id, param);
}

int CIMPane::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    const int child = ChildIndex(id);
    // Quick clicks on the scroll buttons arrive as double clicks and must go on scrolling, not
    // minimise the window.
    if (child == kUp || child == kDown)
        return Base::OnChildDblClicked(id, param);
    CIMManager::GetInstance()->ToggleMinimise(conversationId);
    return 1;
}

int CIMPane::OnChildDropped(CPaneID* id, std::intptr_t param)
{
    // param carries a pointer to the drag. Drags that are not of a user, or that were already
    // dealt with, go to the base.
    auto* drag = dynamic_cast<CUserDragData*>(reinterpret_cast<CDragData*>(param));
    if (!drag || drag->handled)
        return Base::OnChildDropped(id, param);
    // The drop itself: while the drag is over the window it only says the
    // window takes it.
    if (drag->overTarget) {
        drag->accepted = 1;
        return 1;
    }
    // A restricted drag works for operators only. For others the drop is taken, but nobody is
    // invited.
    if (drag->restricted && !MessengerHost().Me().isOperator)
        return 1;
    // Marked before the invitation, so a second notification for the same drop does not invite
    // twice.
    drag->handled = true;
    Invite(drag->usn, drag->csn, true);
    return 1;
}

void CIMPane::OnUpdate()
{
    // The rows are rebuilt from the member set before the base updates.
    if (CIMPaneUserList* list = Members())
        list->Rebuild(members);
    Base::OnUpdate();
}

int CIMPane::OnInitialUpdate()
{
    SetFlags(GetFlags() | PANE_OPAQUE);
    const PANERECT r = GetRect();
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Centred across the screen, with two thirds of the free height above it: a window 300 high on
    // a screen of 600 starts at y 200.
    SetPosition((kScreenWidth - w) / 2, ((kScreenHeight - h) / 3) * 2, 0);
    closedEarly = false;
    // A fresh window may be shown. AcceptInvitation clears this again after Create, so that order
    // matters.
    mayShow = true;
    SetTooltipText(Localized(kDragTooltip));
    if (MessengerHost().Region() == 1)
        AddLine(u"<font color='red'>" + Localized(u"오르바온라인<pos x='95'/>사기 광고글에 주의하세요.") +
                u"</font>");
    return Base::OnInitialUpdate();
}

int CIMPane::OnClose()
{
    // Leave comes first. A window without an id is not taken off the list by it, so the removal by
    // pointer covers that case.
    Leave();
    CIMManager::GetInstance()->Remove(this);
    return Base::OnClose();
}

// ------------------------------------------------------------------ game master's window

int CIMPaneGM::OnKeyDown(SInputEvent& e)
{
    // Closes through the manager, which forgets its GM window before closing it.
    if (e.Key() == VK_ESCAPE && InputFocused()) {
        CIMManager::GetInstance()->CloseGMPane(this);
        return 1;
    }
    return CIMPane::OnKeyDown(e);
}

// The reply carries the three numbers of the last GM line, so it answers the latest one. There is
// no member set to check, and the window shows the user's line itself.
void CIMPaneGM::SendInput()
{
    CChatEditCtrl* input = Input();
    if (!input || minimised)
        return;
    const std::u16string text = input->GetText();
    if (text.empty() || RefusedInput(text))
        return;
    CSendPacket p(kGMLine);
    p.WriteU32(gmA);
    p.WriteU32(gmB);
    p.WriteU32(gmC);
    p.WriteString(text.c_str(), text.size());
    MessengerHost().Send(p, this, 0, 0);
    AddLine(u"<font color='lightblue'> " + EscapeMarkupText(MessengerHost().Me().nickname) + u" :\n </font>" +
            EscapeMarkupText(text) + u"\n");
    input->SetText(u"", 0);
}

int CIMPaneGM::OnClose()
{
    CIMManager* manager = CIMManager::GetInstance();
    // CloseGMPane has usually cleared this already. The comparison keeps a different GM window in
    // place.
    if (manager->gmPane.get() == this)
        manager->gmPane = nullptr;
    // No conversation to leave, and no other window is touched.
    return TClosePane<TMovingPane<TCenterWeightPane<TScrollPane<CInrCtrl>>, 3>>::OnClose();
}

// ------------------------------------------------------------------ manager

namespace {

// The slot is a function's static, so the manager is made on first use and ResetForTesting can
// destroy it.
std::unique_ptr<CIMManager>& ManagerSlot()
{
    static std::unique_ptr<CIMManager> manager;
    return manager;
}

} // namespace

CIMManager* CIMManager::GetInstance()
{
    std::unique_ptr<CIMManager>& slot = ManagerSlot();
    if (!slot)
        slot = std::make_unique<CIMManager>();
    return slot.get();
}

void CIMManager::ResetForTesting()
{
    std::unique_ptr<CIMManager>& slot = ManagerSlot();
    if (!slot)
        return;
    // Closing a window removes it from the manager's list, so the references are copied first and
    // the copy is walked.
    std::vector<ZRef<CIMPane>> open;
    for (ZRef<CIMPane> const& p : slot->panes)
        open.push_back(p);
    if (slot->gmPane)
        open.push_back(slot->gmPane);
    for (ZRef<CIMPane> const& p : open)
        p->Close();
    // Only after the windows are closed: OnClose asks GetInstance for the manager and would create
    // a new one if the slot were empty.
    slot.reset();
}

// Looks through the open windows before making a new one. A chat between just these two is
// reported as already there, and a window where the user sits alone is reused for the invitation.
void CIMManager::StartChat(std::uint32_t usn, std::uint32_t csn)
{
    IMessengerHost& host = MessengerHost();
    const SChatSender me = host.Me();
    for (ZRef<CIMPane> const& pane : panes) {
        const int n = pane->members.members.GetCount();
        if (n == 2 && pane->IsMember(me.usn, me.csn) && pane->IsMember(usn, csn)) {
            if (host.HasScreenTree())
                host.MessageBox(u"이미 초대하였습니다.");
            return;
        }
        if (n == 1 && pane->IsMember(me.usn, me.csn)) {
            pane->Invite(usn, csn, true);
            return;
        }
    }
    ZRef<CIMPane> pane = new CIMPane();
    if (!pane->Create(1)) {
        LogError("[CIMManager] the chat window did not load");
        return;
    }
    pane->conversationId = 0;
    // Kept until the join is confirmed. The messages run in the order 27, 28 and 25, each step
    // waiting for the one before.
    pane->inviteUsn = usn;
    pane->inviteCsn = csn;
    host.Send(CSendPacket(kNewConversation), pane.get(), kNewConversation, CIMPane::kReplyTimeoutMs);
    pane->mayShow = true;
    pane->Show(pane->IsVisible() ? 1 : 0, 1);
    panes.AddTail(pane);
    LogInfo("[CIMManager] chat with %u started", usn);
}

// Joins a conversation in a window that stays hidden until MarkShowable, or is closed by Refuse.
// The manager holds the window; the returned pointer is only for use, and is null when the layout
// did not load.
CIMPane* CIMManager::AcceptInvitation(std::uint32_t conversationId)
{
    ZRef<CIMPane> pane = new CIMPane();
    if (!pane->Create(1)) {
        LogError("[CIMManager] the chat window did not load");
        return nullptr;
    }
    pane->Show(0, 0);
    // Must follow Create, since OnInitialUpdate sets mayShow to true.
    pane->mayShow = false;
    pane->conversationId = conversationId;
    CSendPacket p(kJoin);
    p.WriteU32(conversationId);
    MessengerHost().Send(p, pane.get(), kJoin, CIMPane::kReplyTimeoutMs);
    panes.AddTail(pane);
    LogInfo("[CIMManager] joining conversation %u", conversationId);
    return pane.get();
}

void CIMManager::MarkShowable(std::uint32_t conversationId)
{
    for (ZRef<CIMPane> const& pane : panes)
        if (pane->conversationId == conversationId)
            pane->mayShow = true;
    // Shows all windows, not just this one. Those still waiting for their permission turn the call
    // down in Show.
    ShowAll(1);
}

void CIMManager::Refuse(std::uint32_t conversationId)
{
    // Collected first, as each Close changes the list being walked. A window the user has already
    // been allowed to see is not closed.
    std::vector<ZRef<CIMPane>> hidden;
    for (ZRef<CIMPane> const& pane : panes)
        if (pane->conversationId == conversationId && !pane->mayShow)
            hidden.push_back(pane);
    for (ZRef<CIMPane> const& pane : hidden)
        pane->Close();
}

int CIMManager::CountVisiblePanes() const
{
    int n = 0;
    for (ZRef<CIMPane> const& pane : panes)
        if (pane->IsVisible())
            ++n;
    return n;
}

void CIMManager::ShowAll(std::uint32_t show)
{
    // The last wish is kept next to being applied. The GM window is not in the list and stays as
    // it is.
    showAll = show;
    for (ZRef<CIMPane> const& pane : panes)
        pane->Show(show ? 1 : 0, 1);
}

// Shows a game master's line, making the window on the first one and using it again afterwards.
// The text "/close" closes the window instead of being shown.
void CIMManager::ShowGMMessage(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::u16string const& text)
{
    if (text == u"/close") {
        if (gmPane) {
            ZRef<CIMPane> pane = gmPane;
            pane->Show(0, 0);
            CloseGMPane(pane.get());
        }
        return;
    }
    if (!gmPane) {
        ZRef<CIMPaneGM> made = new CIMPaneGM();
        if (!made->Create(1)) {
            LogError("[CIMManager] the GM window did not load");
            return;
        }
        made->mayShow = true;
        gmPane = made.get();
    }
    auto* gm = static_cast<CIMPaneGM*>(gmPane.get());
    // Replaced with each line, so the user's answer goes back with the numbers of the newest.
    gm->gmA = a;
    gm->gmB = b;
    gm->gmC = c;
    gm->AddLine(u"<font color='lightblue'> GM :\n </font>" + EscapeMarkupText(text) + u"\n");
    if (gm->minimised)
        gm->StartPulse();
    gm->Show(1, 1);
    LogInfo("[CIMManager] GM line shown");
}

// Gives null when no window matches. Windows still waiting for an id all have 0.
CIMPane* CIMManager::FindPane(std::uint32_t conversationId) const
{
    ZRef<CIMPane>* found = panes.FindIf([&](ZRef<CIMPane> const& p) { return p->conversationId == conversationId; });
    return found ? found->get() : nullptr;
}

// Each conversation remembers two places. Shrunk at (200,150) the first time, it stays there;
// dragged to (10,500) and restored, it returns to (200,150); shrunk again, it goes to (10,500).
void CIMManager::ToggleMinimise(std::uint32_t conversationId)
{
    CIMPane* pane = FindPane(conversationId);
    if (!pane && gmPane && gmPane->conversationId == conversationId)
        pane = gmPane.get();
    if (!pane)
        return;
    pane->minimised = !pane->minimised;
    const PANERECT r = pane->GetRect();
    // The zoom and the move run together; the zoom is set first, as it
    // takes the pane's rectangle from where its layer stands now.
    pane->SetZoomLevel(pane->minimised ? 1 : 0, CIMPane::kMoveMs);
    if (pane->minimised) {
        restorePositions.SetAt(conversationId, SIMPosition {r.left, r.top});
        if (SIMPosition* to = minimisedPositions.Lookup(conversationId))
            pane->MoveWindow(to->x, to->y, CIMPane::kMoveMs);
        // The keyboard is taken off the input line, as a minimised window would not send what is
        // typed.
        if (CChatEditCtrl* input = pane->Input(); input && input->HasFocus())
            input->KillFocus(1);
    } else {
        minimisedPositions.SetAt(conversationId, SIMPosition {r.left, r.top});
        if (SIMPosition* to = restorePositions.Lookup(conversationId))
            pane->MoveWindow(to->x, to->y, CIMPane::kMoveMs);
        pane->StopPulse();
    }
    LogInfo("[CIMManager] conversation %u %s", conversationId, pane->minimised ? "minimised" : "restored");
}

void CIMManager::CloseGMPane(CIMPane* pane)
{
    // Keeps the window alive while gmPane is cleared, which may have been the last reference to
    // it. gmPane is cleared before Close so that OnClose finds nothing to undo.
    ZRef<CIMPane> keep(pane);
    gmPane = nullptr;
    if (pane)
        pane->Close();
}

void CIMManager::Remove(std::uint32_t conversationId)
{
    // Searches anew after each removal, because the found pointer is no longer valid once its
    // entry is gone.
    while (ZRef<CIMPane>* p = panes.FindIf([&](ZRef<CIMPane> const& x) { return x->conversationId == conversationId; }))
        panes.RemoveAt(p);
}

void CIMManager::Remove(CIMPane* pane)
{
    if (ZRef<CIMPane>* p = panes.FindByPointer(pane))
        panes.RemoveAt(p);
}

void CIMManager::Block(std::uint32_t usn)
{
    // No usn is stored twice, so the single removal in Unblock is enough. Both use the same cast
    // to long, so large ids still match.
    if (!IsBlocked(usn))
        blockedUsns.AddTail(static_cast<long>(usn));
}

void CIMManager::Unblock(std::uint32_t usn)
{
    if (long* p = blockedUsns.Find(static_cast<long>(usn)))
        blockedUsns.RemoveAt(p);
}
