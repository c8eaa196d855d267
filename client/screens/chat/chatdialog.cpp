// The club chat page and the floating chat window.
#include "client/screens/chat/chatdialog.h"
#include "client/screens/chat/chatfocus.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/data/managers/clubmanager.h"
#include "client/net/packet.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

namespace {

// Runs the club chat page and the floating window that holds it next to the lobby chat. The
// window's tabs choose the page that shows, and an enter in the club input passes through trimming
// and the refusal check into a packet. Incoming club lines are taken from the club model: the page
// appends the latest one as it arrives and replays the stored ones when it is set up. One static
// reference keeps the window between presses of the chat button, so hiding it keeps both pages and
// their text, while closing it drops the reference.
constexpr char16_t kChatDialogLayout[] = u"xml\\_chattingpane_opaque.xml";
constexpr char16_t kNoClub[] =
    u"<font color='lightgray'>가입된 클럽이 없습니다. 클럽에 가입하면 클럽 멤버들과 대화할 수 있습니다.</font>";
constexpr char16_t kNoticeTooltip[] =
    u"클럽 채팅에 새로운 대화가 등록될 경우 대화창 아이콘에 알림 표시를 해 줍니다.";
// Club lines go out as 38; OnPacket takes incoming ones under 37.
constexpr std::uint16_t kClubLineMessage = 38;

CPane* NewClubInput() { return new CChatEditCtrl(); }
CPane* NewClubThumb() { return new TScrollThumb<2>(); }
CPane* NewLobbyPage() { return new PChattingImplAll(); }
CPane* NewClubPage() { return new PChattingClub(); }
CPane* NewDialogTabs() { return new CSelCtrl(); }

// Returns the one static slot by reference, so callers assign through it. It is empty until a
// window has been created and again after that window closes.
ZRef<CChattingDialog>& Dialog()
{
    static ZRef<CChattingDialog> dialog;
    return dialog;
}

// Also false while no club model is published.
bool OwnClub()
{
    CClubManager_Client* club = CClubManager_Client::Published();
    return club && club->HasClub();
}

} // namespace

// ------------------------------------------------------------------ club page

PChattingClub::PChattingClub()
{
    RegisterChildCreator(&NewClubInput, SStaticID {kInput});
    RegisterChildCreator(&NewClubThumb, SStaticID {kThumb});
}

CTxtCtrl* PChattingClub::History() { return GetChild<CTxtCtrl>(kHistory); }
CChatEditCtrl* PChattingClub::Input() { return GetChild<CChatEditCtrl>(kInput); }

void PChattingClub::AddLine(std::u16string const& line) { AppendChatHistoryLine(History(), this, line); }

// Sends the typed line to the club or shows in the history why it was refused. Trimming comes
// first, so " /친구 hi " goes out as "/친구 hi". A blank line returns early and leaves the input as it
// is; a refused line and a sent one both clear it. A sent line is not added to the history here,
// as new club lines are added under message 37.
void PChattingClub::SendInput()
{
    CChatEditCtrl* input = Input();
    if (!input)
        return;
    IChatPaneHost& host = ChatPaneHost();
    const std::u16string line = TrimmedChatLine(input->GetText());
    if (line.empty())
        return;
    SChatTyper typer;
    // The lambda borrows host by reference, so typer must not be kept beyond this call.
    typer.findBannedWord = [&host](std::u16string const& l) { return host.BannedWord(l); };
    if (std::optional<SChatTyped> refused = RefusedChatLine(line, typer)) {
        AddLine(refused->shown);
        input->SetText(u"", 0);
        return;
    }
    // No commands here: a line that begins with "/" goes out as it is, and
    // the club line is always an ordinary one.
    SChatSender me = host.Me();
    me.isOperator = false;
    CSendPacket p(kClubLineMessage);
    BuildChatMsg(me, line, false).Write(p);
    host.Send(p, this, 0, 0);
    LogInfo("[PChattingClub] sent %d", static_cast<int>(kClubLineMessage));
    input->SetText(u"", 0);
}

int PChattingClub::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    // A hidden page leaves the enter to the base class, so nothing is sent from the club page
    // while the lobby tab is shown.
    if (FindPaneByID(id) == Input() && IsVisible()) {
        SendInput();
        return 1;
    }
    return TScrollPane<CInrCtrl>::OnChildEditEnter(id, param);
}

int PChattingClub::OnChildPaste(CPaneID* id, std::intptr_t param)
{
    CChatEditCtrl* input = Input();
    if (!input || FindPaneByID(id) != input)
        return TScrollPane<CInrCtrl>::OnChildPaste(id, param);
    const bool allowed = CChatPasteBudget::Club().Allow(ChatPaneHost().Milliseconds());
    // Both answers are written to the input, so an earlier refusal does not carry over to a paste
    // the budget allows again.
    input->SetPasteAllowed(allowed ? 1 : 0);
    if (!allowed)
        AddLine(ClubChatPasteLimitLine());
    return 1;
}

int PChattingClub::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    CBtnCtrl* box = GetChild<CBtnCtrl>(kNotice);
    if (!box || FindPaneByID(id) != box)
        return TScrollPane<CInrCtrl>::OnChildCheckChanged(id, param);
    // The order matters: revert, change, commit. The change is made in the dynamic options between
    // the two calls, and clubNotify is then read back from the static ones, so the page shows what
    // was stored and not merely what was clicked.
    CClientOptions::RevertDynamic();
    CDynOptions::GetInstance()->clubChat = param ? 1 : 0;
    CClientOptions::CommitDynamic();
    clubNotify = CSttOptions::GetInstance()->clubChat != 0;
    // The second argument is 0 so that the box does not notify; with 1 a changed check would come
    // back to this handler.
    box->SetCheck(clubNotify ? 1 : 0, 0);
    return 1;
}

int PChattingClub::OnChildSetFocus(CPaneID* id, std::intptr_t param)
{
    PassChatFocus(this, Input(), id);
    return TScrollPane<CInrCtrl>::OnChildSetFocus(id, param);
}

int PChattingClub::OnChildShown(CPaneID* id, std::intptr_t param)
{
    FocusChatInputWhenShown(this, Input(), id);
    return TScrollPane<CInrCtrl>::OnChildShown(id, param);
}

int PChattingClub::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    if (CChatEditCtrl* input = Input())
        input->OnChildMoved(id, param);
    return TScrollPane<CInrCtrl>::OnChildMoved(id, param);
}

void PChattingClub::OnUpdate()
{
    // The box follows clubNotify, not the option. The 1 lets a changed check reach
    // OnChildCheckChanged, which stores it, so clubNotify must be right before this runs.
    if (CBtnCtrl* box = GetChild<CBtnCtrl>(kNotice))
        box->SetCheck(clubNotify ? 1 : 0, 1);
    TScrollPane<CInrCtrl>::OnUpdate();
}

int PChattingClub::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet, so the position is put back before this page reads,
    // and again before returning, for whoever reads the packet next.
    const std::uint32_t start = packet.GetReadPos();
    TScrollPane<CInrCtrl>::OnPacket(type, packet);
    packet.SetReadPos(start);
    switch (type) {
    case 5:
        // A zero byte closes the pane the page sits in, not the page alone.
        if (packet.ReadU8() == 0)
            if (CPane* parent = GetParent())
                parent->Close();
        break;
    case 37: {
        CClubManager_Client* club = CClubManager_Client::Published();
        // With club chat off or no club model no line is added, and this is the one path that
        // returns 1 instead of 0.
        if (!ChatPaneHost().ClubChat() || !club) {
            packet.SetReadPos(start);
            return 1;
        }
        // The club model's handler has filed the line by now.
        if (!club->ChatLines().empty())
            AddLine(club->ChatLines().back());
        break;
    }
    case 41:
        if (IsOwnUserInfo(packet))
            OnUpdate();
        break;
    case 158:
        OnUpdate();
        break;
    default:
        return 0;
    }
    packet.SetReadPos(start);
    return 0;
}

int PChattingClub::OnInitialUpdate()
{
    if (CBtnCtrl* box = GetChild<CBtnCtrl>(kNotice)) {
        box->SetFlags(box->GetFlags() | PANE_OPAQUE);
        box->SetTooltipText(Localized(kNoticeTooltip));
    }
    if (CTxtCtrl* text = History()) {
        text->m_maxLines = static_cast<int>(CChatHistory::kMaxLines);
        text->SetText(u"", 1);
    }
    if (CClubManager_Client* club = CClubManager_Client::Published()) {
        // Replays the lines filed before the page existed, oldest first, so later ones from
        // message 37 follow in order.
        for (std::u16string const& line : club->ChatLines())
            AddLine(line);
        LogInfo("[PChattingClub] %d club lines shown", static_cast<int>(club->ChatLines().size()));
    }
    if (!OwnClub())
        AddLine(Localized(kNoClub));
    // Must come before OnUpdate: clubNotify starts as false, and a box updated from that would
    // show the notice as off and could store it so.
    clubNotify = CSttOptions::GetInstance()->clubChat != 0;
    OnUpdate();
    return TScrollPane<CInrCtrl>::OnInitialUpdate();
}

// ------------------------------------------------------------------ dialog

CChattingDialog::CChattingDialog() : Base(kChatDialogLayout, 1)
{
    // These classes are the ones Tabs(), LobbyPage() and ClubPage() ask for, so the creators have
    // to be registered before the layout's children are made.
    RegisterChildCreator(&NewDialogTabs, SStaticID {kTabs});
    RegisterChildCreator(&NewLobbyPage, SStaticID {kLobbyPage});
    RegisterChildCreator(&NewClubPage, SStaticID {kClubPage});
}

// Finds pages by position: tab 0 is child 3 and tab 1 is child 4, so the page ids must follow the
// order of the tabs. Without tabs the loop changes no page, but the header still takes the new
// state.
void CChattingDialog::ShowPage(int tab)
{
    CSelCtrl* tabs = Tabs();
    const int count = tabs ? tabs->Rows() : 0;
    for (int i = 0; i < count; ++i)
        if (CPane* page = GetChildByIndex(kLobbyPage + i))
            page->Show(i == tab ? 1 : 0, 1);
    if (auto* header = GetChild<CImgCtrl>(kHeader))
        header->TStateTrigger<int>::SetState(tab);
    LogInfo("[CChattingDialog] %s tab", tab == 1 ? "club" : "lobby");
}

int CChattingDialog::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    CSelCtrl* tabs = Tabs();
    if (tabs && FindPaneByID(id) == tabs) {
        // Only the low byte of param is the row: 0x0101 gives tab 1.
        ShowPage(static_cast<int>(param & 0xFF));
        return 1;
    }
    return Base::OnChildSelChanged(id, param);
}

int CChattingDialog::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    if (PChattingImplAll* page = LobbyPage())
        page->OnChildMoved(id, param);
    return Base::OnChildMoved(id, param);
}

// Reports each wheel event as handled and does nothing with it.
int CChattingDialog::OnMouseWheel(SInputEvent&) { return 1; }

int CChattingDialog::OnInitialUpdate()
{
    const bool club = ChatPaneHost().ClubChat();
    CSelCtrl* tabs = Tabs();
    if (tabs)
        tabs->SelectItem(0, 1, 0);
    // Called directly, so the first page and the header are set even if selecting row 0 brings no
    // change notification.
    ShowPage(0);
    if (tabs && !club)
        if (CPane* clubTab = tabs->GetChildByIndex(1))
            clubTab->Show(0, 0);
    // Selecting the tab is enough, as the change comes back through OnChildSelChanged. If club
    // chat is off, the notice option is not 1 or the user has no club, the lobby page stays in
    // front.
    if (tabs && club && CSttOptions::GetInstance()->clubChat == 1 && OwnClub())
        tabs->SelectItem(1, 1, 0);
    // Also covers a window without tabs, where ShowPage has hidden nothing.
    if (!club)
        if (CPane* page = ClubPage())
            page->Show(0, 0);
    SetFlags(GetFlags() | PANE_OPAQUE);
    return Base::OnInitialUpdate();
}

int CChattingDialog::OnClose()
{
    // The comparison keeps a window that is no longer the held one from emptying the slot of
    // another. Once the slot is empty, the next ToggleChatDialog makes a new window.
    if (Dialog().get() == this)
        Dialog() = nullptr;
    return Base::OnClose();
}

void ToggleChatDialog()
{
    ZRef<CChattingDialog>& dialog = Dialog();
    if (dialog) {
        const bool show = !dialog->IsVisible();
        dialog->Show(show ? 1 : 0, 1);
        LogInfo("[CChattingDialog] %s", show ? "shown again" : "hidden");
        return;
    }
    ZRef<CChattingDialog> made = new CChattingDialog();
    if (!made->Create(1))
        return;
    // Stored only after Create succeeds, so a failed attempt leaves the slot empty and the next
    // press tries again.
    dialog = made;
    LogInfo("[CChattingDialog] shown");
}

bool IsChatDialogShown() { return Dialog() && Dialog()->IsVisible(); }

// Drops the reference without calling Close, so a window still open has to be closed first.
void ResetChatDialog() { Dialog() = nullptr; }

