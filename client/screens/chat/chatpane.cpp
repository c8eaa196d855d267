// The lobby chat box.
#include "client/screens/chat/chatpane.h"
#include "client/screens/chat/chatfocus.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userteaminfo.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/clocks.h"
#include "platform/window/window.h"

namespace {

// The host used unless SetChatPaneHost puts in another. The panes below reach the app, session,
// clock and network through ChatPaneHost(), so a replaced host changes their answers without
// touching the panes.
IChatPaneHost g_defaultChatHost;
IChatPaneHost* g_chatHost = &g_defaultChatHost;

constexpr int kClubFeature = 26;
constexpr int kFellowshipFeature = 2;
constexpr std::uint32_t kBoxesOpaque = 1;
// Ctrl with H, J, K, L and the semicolon key flip the all, channel,
// auction, friend and club boxes.
constexpr int kShortcutKeys[] = {72, 74, 75, 76, 186};
constexpr int kNumpadEnter = 108;

CPane* NewChatInput() { return new CChatEditCtrl(); }
CPane* NewChatCombo() { return new CComboCtrl(); }
CPane* NewChatThumb() { return new TScrollThumb<2>(); }
CPane* NewChatAll() { return new PChattingImplAll(); }

// The live option of a filter box (6 to 10).
std::uint32_t* FilterOption(CClientOptions& o, int box) { return &o.chatFilters[box - PChattingImpl::kBoxAll]; }

} // namespace

// ------------------------------------------------------------------ host

SChatSender IChatPaneHost::Me()
{
    // Fields that cannot be filled keep a fallback: csn is 0 without a user, and the fellowship id
    // keeps its initial value while no fellowship client is published.
    SChatSender me;
    CMyInfo* info = CMyInfo::GetInstance();
    me.usn = LobbyHost().MyUserNumber();
    me.csn = info->m_user ? info->m_user->userId : 0;
    me.nickname = ToU16String(info->GetNickname());
    if (CFellowshipClient* f = CFellowshipClient::Published())
        me.fellowshipId = f->MyFellowshipId();
    return me;
}

SChatViewer IChatPaneHost::Viewer()
{
    SChatViewer v;
    const SChatSender me = Me();
    v.usn = me.usn;
    v.csn = me.csn;
    v.isOperator = me.isOperator;
    // The client is looked up on each call instead of being captured, so a viewer kept for a while
    // holds no pointer to a client that has since gone. Without a client no one counts as a
    // member.
    v.isFellowshipMember = [](std::uint32_t csn) {
        CFellowshipClient* f = CFellowshipClient::Published();
        return f && f->IsTeamMember(csn);
    };
    return v;
}

bool IChatPaneHost::ClubChat()
{
    CClubManager_Client* club = CClubManager_Client::Published();
    return LobbyHost().FeatureValue(kClubFeature) && club && club->HasClub();
}

bool IChatPaneHost::FellowshipFeature() { return LobbyHost().FeatureValue(kFellowshipFeature) != 0; }
int IChatPaneHost::Region() { return LobbyHost().Nation(); }
std::u16string IChatPaneHost::ChannelCaption() { return Localized(ToU16String(CMyInfo::GetInstance()->GetName())); }
// GetTickCount wraps to 0 after about 49.7 days, so compare two of these values by unsigned
// difference, not by size.
std::uint32_t IChatPaneHost::Milliseconds() { return GetTickCount(); }
std::u16string IChatPaneHost::BannedWord(std::u16string const& line) { return FindChatBannedWord(line); }
int IChatPaneHost::LocationState() { return 1; }

void IChatPaneHost::Send(CSendPacket const& packet, CPane* pane, int replyId, int timeoutMs)
{
    pane->SendPacket(packet, replyId, timeoutMs);
}

bool IChatPaneHost::PCRoom()
{
    const CClientApp* app = GetClientApp();
    return app && app->IsPCRoom();
}

SYSTEMTIME IChatPaneHost::LocalTime() { return LobbyHost().LocalTime(); }

// Not a plain query: Tick moves the play-time record forward to `now` before the minutes are read.
// OnTimer therefore calls this only once its cheaper conditions hold.
int IChatPaneHost::PCRoomMinutesToday(SYSTEMTIME const& now)
{
    OBTSInfo& played = CMyInfo::GetInstance()->PlayTime();
    played.Tick(true, now);
    return played.benefitMinutesToday;
}

bool IsOwnUserInfo(CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    SUserInfoResult record;
    bool own = false;
    try {
        // The whole record is read before the usn is compared. A record cut short throws even if
        // its usn was already read, so `own` stays false. The position is put back after the
        // catch, which covers both outcomes.
        ReadUserTeamInfo(record, packet);
        own = record.header[0] == ChatPaneHost().Me().usn;
    } catch (ZException const&) {
    }
    packet.SetReadPos(at);
    return own;
}

IChatPaneHost& ChatPaneHost() { return *g_chatHost; }
// The pointer is kept, not owned. A host put in here must outlive its use, so its owner should
// pass null before destroying it. Constructors of the panes already ask the host, so set it before
// building one.
void SetChatPaneHost(IChatPaneHost* host) { g_chatHost = host ? host : &g_defaultChatHost; }

int CountChatPanes(CPane* root, bool visibleOnly)
{
    return root ? root->CountDescendants<PChattingImpl>(visibleOnly) : 0;
}

// ------------------------------------------------------------------ PChattingImpl

PChattingImpl::PChattingImpl()
{
    RegisterChildCreator(&NewChatInput, SStaticID {kInput});
    RegisterChildCreator(&NewChatCombo, SStaticID {kTargetCombo});
}

// These four look the child up on each call and keep no pointer. The callers check for null, so
// the box goes on working when a layout leaves one of the children out.
CTxtCtrl* PChattingImpl::History() { return GetChild<CTxtCtrl>(kHistory); }
CChatEditCtrl* PChattingImpl::Input() { return GetChild<CChatEditCtrl>(kInput); }
CComboCtrl* PChattingImpl::Combo() { return GetChild<CComboCtrl>(kTargetCombo); }
CBtnCtrl* PChattingImpl::Box(int child) { return GetChild<CBtnCtrl>(child); }

// Overwrites the filter members and the target, but not showFellowship, which has no saved option
// and lives only as long as the box.
void PChattingImpl::LoadOptions()
{
    CSttOptions* saved = CSttOptions::GetInstance();
    showAll = saved->chatFilters[0] != 0;
    showChannel = saved->chatFilters[1] != 0;
    showAuction = saved->chatFilters[2] != 0;
    showFriend = saved->chatFilters[3] != 0;
    showClub = saved->chatFilters[4] != 0;
    // A stored target outside 0 to 4 is the channel.
    target = static_cast<std::uint8_t>(NormalizedChatTarget(saved->chatOption));
}

// `box` must be 6 to 10, since FilterOption subtracts 6 to get the slot: the friend box, 9, is
// chatFilters[3]. The fellowship box, 11, has no slot and must not come here. The write goes to
// CDynOptions while LoadOptions reads CSttOptions, so members reloaded before the commit would
// still show the old value.
void PChattingImpl::StoreFilter(int box, bool on)
{
    CClientOptions::RevertDynamic();
    *FilterOption(*CDynOptions::GetInstance(), box) = on ? 1 : 0;
    CClientOptions::CommitDynamic();
}

void PChattingImpl::StoreTarget(int newTarget)
{
    CClientOptions::RevertDynamic();
    CDynOptions::GetInstance()->chatOption = static_cast<std::uint8_t>(newTarget);
    CClientOptions::CommitDynamic();
}

int PChattingImpl::GetTargetComboIndex()
{
    CComboCtrl* combo = Combo();
    if (!combo)
        return 0;
    // Matched by text because an item's index is not its target: OnUpdate leaves out the club and
    // fellowship items when they are unavailable. Without a club, the fellowship target 4 sits at
    // index 3.
    const std::u16string command = Localized(ChatTargetInfo(target).command);
    const auto& items = combo->Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].text == command)
            return static_cast<int>(i);
    return combo->GetCurSel();
}

void PChattingImpl::SetTargetByCommand(int newTarget)
{
    target = static_cast<std::uint8_t>(NormalizedChatTarget(newTarget));
    // The 1 makes the drop-down report the change, and OnChildSelChanged then stores the target.
    // Without a drop-down only the member changes, and the next LoadOptions puts the stored target
    // back.
    if (CComboCtrl* combo = Combo())
        combo->SetCurSel(GetTargetComboIndex(), 1);
}

// InterpretChatLine makes the decisions: whether the line switches the target, what is sent or
// shown, and whether the input is emptied. This method only carries them out, so rules about the
// text belong there.
void PChattingImpl::SendInput()
{
    CChatEditCtrl* input = Input();
    if (!input)
        return;
    IChatPaneHost& host = ChatPaneHost();
    SChatSender me = host.Me();
    SChatTyper typer;
    typer.target = target;
    typer.isOperator = me.isOperator;
    typer.region = host.Region();
    typer.findBannedWord = [&host](std::u16string const& line) { return host.BannedWord(line); };
    const SChatTyped t = InterpretChatLine(input->GetText(), typer);
    // The switch happens whatever the action is, so a bare command such as /친구 changes the target
    // and sends nothing. The message id below comes from the interpreted line, not from `target`.
    if (t.switchedTarget >= 0)
        SetTargetByCommand(t.switchedTarget);
    switch (t.action) {
    case SChatTyped::kShow:
        AddLine(t.shown);
        break;
    case SChatTyped::kSend: {
        CSendPacket p(t.message);
        WriteChatLine(p, t.message, me, BuildChatMsg(me, t.text, t.operatorAll));
        host.Send(p, this, 0, 0);
        LogInfo("[PChattingImpl] sent %d", static_cast<int>(t.message));
        break;
    }
    case SChatTyped::kBlessing: {
        CSendPacket p(kBlessingMessage);
        WriteBlessing(p, me, t);
        // Unlike a chat line, this names a reply message and a timeout of 600000 ms, ten minutes.
        // The report arrives in OnPacket, which shows it whatever the filters say.
        host.Send(p, this, kBlessingReportMessage, kBlessingTimeoutMs);
        LogInfo("[PChattingImpl] sent %d", static_cast<int>(kBlessingMessage));
        break;
    }
    case SChatTyped::kNothing:
        break;
    }
    // Last, and only when asked for, so the interpreter can leave a line in place for the user to
    // correct.
    if (t.clearInput)
        input->SetText(u"", 0);
}

int PChattingImpl::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    // An Enter from another child, or while the box is hidden, goes to the base class and sends
    // nothing.
    if (FindPaneByID(id) == Input() && IsVisible()) {
        SendInput();
        return 1;
    }
    return CInrCtrl::OnChildEditEnter(id, param);
}

int PChattingImpl::OnKeyDown(SInputEvent& e)
{
    const int key = e.Key();
    // Enter reaches the box as the input line's notification.
    if (key == VK_RETURN || key == kNumpadEnter)
        return CInrCtrl::OnKeyDown(e);
    for (int i = 0; i < 5; ++i) {
        if (key != (kShortcutKeys[i] & 0xFF))
            continue;
        // Without Ctrl the key is taken and does nothing (the typed letter
        // comes as text, not from the key).
        if (!(e.modifiers & IEM_CTRL))
            return 1;
        // The new state is the opposite of the stored filter, not of the box's look. SetCheck with
        // 1 reports the change, so OnChildCheckChanged does the storing. Ctrl+L is key 76 at index
        // 3, which flips box 9, the friend filter.
        CSttOptions* saved = CSttOptions::GetInstance();
        if (CBtnCtrl* box = Box(kBoxAll + i))
            box->SetCheck(saved->chatFilters[i] ? 0 : 1, 1);
        return 1;
    }
    return CInrCtrl::OnKeyDown(e);
}

int PChattingImpl::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    // An id that finds no pane and a box missing from the layout are both null and would compare
    // equal. The `source &&` in each test prevents that match and makes the later Box(...) calls
    // valid.
    CPane* source = FindPaneByID(id);
    for (int box = kBoxAll; box <= kBoxClub; ++box)
        if (source && source == Box(box)) {
            StoreFilter(box, param != 0);
            // The 0 keeps this from being reported as another change, which would bring the call
            // straight back here. LoadOptions then takes the committed value into the members.
            Box(box)->SetCheck(param ? 1 : 0, 0);
            LoadOptions();
            return 1;
        }
    if (source && source == Box(kFilterToggle)) {
        // The toggle works in reverse: checked hides the filter boxes, unchecked shows them.
        // OnUpdate applies it.
        filtersShown = param == 0;
        OnUpdate();
        return 1;
    }
    if (source && source == Box(kBoxFellowship)) {
        // Kept in the member only. OnUpdate is needed here because PChattingImplAll::OnUpdate
        // shows the waiting fellowship lines when the filter goes from off to on.
        showFellowship = param != 0;
        Box(kBoxFellowship)->SetCheck(param ? 1 : 0, 0);
        OnUpdate();
        return 1;
    }
    return CInrCtrl::OnChildCheckChanged(id, param);
}

int PChattingImpl::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    CComboCtrl* combo = Combo();
    if (!combo || FindPaneByID(id) != combo)
        return CInrCtrl::OnChildSelChanged(id, param);
    // `param` packs both indexes: the old one in bits 8 to 15, the new one in bits 0 to 7. 0x0203
    // means from item 2 to item 3. A new index outside the list stores nothing.
    const int oldIndex = static_cast<int>((param >> 8) & 0xFF), newIndex = static_cast<int>(param & 0xFF);
    const auto& items = combo->Items();
    if (newIndex >= 0 && static_cast<std::size_t>(newIndex) < items.size())
        StoreTarget(ChatTargetFromCommand(items[static_cast<std::size_t>(newIndex)].text));
    // The box follows the stored option at its next update.
    combo->SetCurSel(oldIndex, 0);
    return 1;
}

int PChattingImpl::OnChildPaste(CPaneID* id, std::intptr_t param)
{
    CChatEditCtrl* input = Input();
    if (!input || FindPaneByID(id) != input)
        return CInrCtrl::OnChildPaste(id, param);
    const bool allowed = CheckChatPasteLimit(target, ChatPaneHost().Milliseconds());
    // Set on every paste, in both directions, so that one refusal does not block pastes made after
    // the limit has passed.
    input->SetPasteAllowed(allowed ? 1 : 0);
    if (!allowed)
        AddLine(ChatPasteLimitLine());
    return 1;
}

int PChattingImpl::OnChildSetFocus(CPaneID* id, std::intptr_t param)
{
    PassChatFocus(this, Input(), id);
    return CInrCtrl::OnChildSetFocus(id, param);
}

int PChattingImpl::OnChildShown(CPaneID* id, std::intptr_t param)
{
    FocusChatInputWhenShown(this, Input(), id);
    return CInrCtrl::OnChildShown(id, param);
}

int PChattingImpl::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    if (CChatEditCtrl* input = Input())
        input->OnChildMoved(id, param);
    return CInrCtrl::OnChildMoved(id, param);
}

// With `store` false the line goes to this view only, which the history replay relies on. A
// received line reaches every open box, so without the check below each box would add its own
// copy. With no root, or with a single box in the tree, the line is stored without asking which
// box comes first.
void PChattingImpl::AddLineEx(std::u16string const& line, bool store)
{
    // Only the first chat box of the tree stores, so the shared history
    // keeps one copy however many boxes are open.
    CPaneMan* pm = CPaneMan::GetInstance();
    CPane* root = pm ? pm->GetRoot() : nullptr;
    if (store && root && root->CountDescendants<PChattingImpl>(false) > 1 &&
        root->GetNthDescendant<PChattingImpl>(0, false) != this)
        store = false;
    if (store && !line.empty())
        CChatHistory::Shared().Add(line);
    AppendChatHistoryLine(History(), this, line);
}

void AppendChatHistoryLine(CTxtCtrl* text, CPane* pane, std::u16string const& line)
{
    // A view at the bottom follows the new line; one scrolled up stays.
    const bool atBottom = !text || text->m_scroll == text->GetScrollRange();
    if (text && !line.empty())
        text->AppendText(line, 1);
    if (text && atBottom)
        text->SetLineRange(text->GetScrollRange());
    // The notification goes out even if the line was empty or there is no text control. A pane
    // without an id yet has nothing to route from and is skipped.
    CPaneMan* pm = CPaneMan::Published();
    if (pm && pane && pane->GetPaneID())
        pm->RouteNotify(pane->GetPaneID(), NK_SCROLLED, nullptr, 0);
}

void PChattingImpl::ShowChatLine(CInPacket& packet, std::uint32_t colour)
{
    // The usn is read ahead for the log alone. ReadChatLine needs the record from its start, hence
    // the step back. The position is left after the record here, and OnPacket restores it.
    const std::uint32_t start = packet.GetReadPos();
    const std::uint32_t usn = packet.ReadU32();
    packet.SetReadPos(start);
    const std::u16string line = ReadChatLine(packet, colour, ChatPaneHost().Viewer());
    if (line.empty())
        return;
    AddLine(line);
    LogInfo("[PChattingImpl] line shown from user %u", usn);
}

// True means that club chat is available, not that the line appeared: with the club filter off the
// line is dropped and the result is still true.
bool PChattingImpl::ShowClubChatLine(CInPacket& packet)
{
    if (!ChatPaneHost().ClubChat())
        return false;
    if (showClub)
        ShowChatLine(packet, ChatTargetInfo(CHAT_TARGET_CLUB).colour);
    return true;
}

// The base class sees the packet first. Every case that reads from it puts the read position back,
// so that panes handling the same packet later find the record untouched. A new case must leave
// through the restore at the end or do it itself, as 37 does.
int PChattingImpl::OnPacket(int type, CInPacket& packet)
{
    CInrCtrl::OnPacket(type, packet);
    const std::uint32_t start = packet.GetReadPos();
    switch (type) {
    case 5:
        // A first byte of 0 closes the parent, and this box with it. After that only the packet is
        // touched, no member of the box.
        if (packet.ReadU8() == 0)
            if (CPane* parent = GetParent())
                parent->Close();
        break;
    case 34:
        if (showChannel)
            ShowChatLine(packet, ChatTargetInfo(CHAT_TARGET_CHANNEL).colour);
        break;
    case 35:
        if (showAuction)
            ShowChatLine(packet, ChatTargetInfo(CHAT_TARGET_AUCTION).colour);
        break;
    case 36:
        if (showFriend)
            ShowChatLine(packet, ChatTargetInfo(CHAT_TARGET_FRIEND).colour);
        break;
    case 37: {
        const bool shown = ShowClubChatLine(packet);
        packet.SetReadPos(start);
        // The result is inverted: 0 when club chat is available, even if the filter hid the line,
        // and 1 when it is not.
        return shown ? 0 : 1;
    }
    case 38:
    case kBlessingReportMessage:
        // No filter is consulted for these two, so they appear even with the channel box
        // unchecked.
        ShowChatLine(packet, ChatTargetInfo(CHAT_TARGET_CHANNEL).colour);
        break;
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

int PChattingImpl::OnInitialUpdate()
{
    // Starts at the channel box, so the all box keeps the flags its layout gave it.
    for (int box = kBoxChannel; box <= kBoxFellowship; ++box)
        if (CPane* b = Box(box))
            b->SetFlags(b->GetFlags() | PANE_OPAQUE);
    OnUpdate();
    if (ChatPaneHost().Region() == 0)
        SetTimer(kRaffleTimer, kRaffleTickMs, 0);
    return CInrCtrl::OnInitialUpdate();
}

void PChattingImpl::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kRaffleTimer) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    IChatPaneHost& host = ChatPaneHost();
    if (!host.PCRoom())
        return;
    const SYSTEMTIME now = host.LocalTime();
    // The order matters: PCRoomMinutesToday advances the play-time record, so it runs only inside
    // the notice's window. The notice is due at 30 or 90 minutes played, for example, and not at
    // 29, 31 or 60.
    if (InRaffleNoticeWindow(now) && RaffleNoticeDue(host.PCRoomMinutesToday(now)))
        AddLine(RaffleNoticeLine());
}

// ------------------------------------------------------------------ PChattingImplCommon

PChattingImplCommon::PChattingImplCommon()
{
    // The Latin-layout region shows every kind of line at first.
    if (ChatPaneHost().Region() == 1)
        if (CSttOptions* saved = CSttOptions::GetInstance())
            for (std::uint32_t& f : saved->chatFilters)
                f = 1;
    LoadOptions();
}

namespace {

void SetCaption(CBtnCtrl* box, std::u16string const& text)
{
    if (box)
        box->SetText(text, 0);
}

// Every visual state's text colour.
void SetStateColours(CBtnCtrl* button, std::uint32_t colour)
{
    for (int s = 0; s < 7; ++s)
        if (BTNSTATEDATA* d = button->BtnData(static_cast<BTN_STATE>(s)))
            d->color = colour;
    button->UpdateState();
}

} // namespace

// Rebuilds the box from the saved options and the host's answers. The order counts: options load
// first, then the drop-down is refilled before an item is selected, and the club and fellowship
// overrides come last, since the earlier steps would show and check those boxes again.
void PChattingImplCommon::OnUpdate()
{
    IChatPaneHost& host = ChatPaneHost();
    for (int box = kBoxChannel; box <= kBoxFellowship; ++box)
        if (CPane* b = Box(box))
            b->Show(filtersShown ? 1 : 0, 0);
    LoadOptions();
    static const char16_t* const kAllCaptions[3] = {u"VOID", u"전체", u"전체"};
    const int location = host.LocationState();
    // A location state outside 0 to 2 takes the first caption instead of reading past the array.
    SetCaption(Box(kBoxAll), Localized(kAllCaptions[location >= 0 && location < 3 ? location : 0]));
    const std::u16string channelCaption = host.ChannelCaption();
    SetCaption(Box(kBoxChannel), channelCaption);
    SetCaption(Box(kBoxAuction), Localized(u"경매"));
    SetCaption(Box(kBoxFriend), Localized(u"친구"));
    SetCaption(Box(kBoxClub), Localized(u"클럽"));
    SetCaption(Box(kBoxFellowship), Localized(u"원정대"));
    const bool club = host.ClubChat(), fellowship = host.FellowshipFeature();
    if (CComboCtrl* combo = Combo()) {
        combo->ResetContent();
        for (int t = 0; t < kChatTargets; ++t) {
            if ((t == CHAT_TARGET_CLUB && !club) || (t == CHAT_TARGET_FELLOWSHIP && !fellowship))
                continue;
            const SChatTargetInfo& info = ChatTargetInfo(t);
            // A target without a caption of its own shows the channel's name, so the item follows
            // a change of channel at the next update.
            combo->AddItem(Localized(info.command), t, 0, 0,
                           info.caption ? Localized(info.caption) : channelCaption);
        }
    }
    const bool boxes[6] = {showAll, showChannel, showAuction, showFriend, showClub, showFellowship};
    for (int i = 0; i < 6; ++i)
        if (CBtnCtrl* b = Box(kBoxAll + i))
            b->SetCheck(boxes[i] ? 1 : 0, 0);
    const SChatTargetInfo& info = ChatTargetInfo(target);
    if (CComboCtrl* combo = Combo()) {
        // The 0 keeps this selection from being reported and stored as a choice by the user. If
        // the target's item was left out above, GetTargetComboIndex returns the current item,
        // while the colour and tooltip still follow the target.
        combo->SetCurSel(GetTargetComboIndex(), 0);
        SetStateColours(combo, info.colour);
        combo->SetTooltipText(Localized(info.command));
    }
    if (CChatEditCtrl* input = Input())
        input->SetTextColor(info.colour);
    // Turning showFellowship off here lasts: no option restores it, so it stays off after the
    // feature returns until the box is checked again. showClub below differs, because LoadOptions
    // reads it back at each update.
    if (!fellowship) {
        if (CBtnCtrl* b = Box(kBoxFellowship)) {
            b->SetCheck(0, 0);
            b->Show(0, 0);
        }
        showFellowship = false;
    }
    if (!club) {
        if (CBtnCtrl* b = Box(kBoxClub)) {
            b->SetCheck(0, 0);
            b->Show(0, 0);
        }
        showClub = false;
    }
}

int PChattingImplCommon::OnInitialUpdate()
{
    if (CTxtCtrl* text = History()) {
        // The limit equals the shared history's, so a full replay fits. It is set before the
        // replay starts.
        text->m_maxLines = static_cast<int>(CChatHistory::kMaxLines);
        text->SetText(u"", 1);
        for (std::u16string const& line : CChatHistory::Shared().Lines())
            AddLineEx(line, false);
    }
    return PChattingImpl::OnInitialUpdate();
}

// ------------------------------------------------------------------ PChattingImplAll

PChattingImplAll::PChattingImplAll()
{
    showFellowship = true;
    RegisterChildCreator(&NewChatThumb, SStaticID {kThumb});
}

// Takes lines out of the fellowship client's queue until it is empty. A line that formats to
// nothing is used up too and does not come back. The viewer is fetched once for the whole batch.
void PChattingImplAll::ShowPendingFellowshipChat()
{
    CFellowshipClient* f = CFellowshipClient::Published();
    if (!f)
        return;
    const SChatViewer viewer = ChatPaneHost().Viewer();
    SChatMsg line;
    while (f->TakePendingChat(line)) {
        const std::u16string shown = FormatChatLine(line, ChatTargetInfo(CHAT_TARGET_FELLOWSHIP).colour, viewer);
        if (!shown.empty())
            AddLine(shown);
    }
}

int PChattingImplAll::OnInitialUpdate()
{
    const int r = TScrollPane<PChattingImplCommon>::OnInitialUpdate();
    // The updates during opening do not fetch the queue, since showFellowship and
    // lastShowFellowship both begin true and no change from off to on is seen. This call shows
    // what was waiting before the box existed, below the replayed history.
    ShowPendingFellowshipChat();
    OnUpdate();
    return r;
}

void PChattingImplAll::OnUpdate()
{
    // Acts only on the change from off to on. Unchecking the box records false here, and checking
    // it again finds true against false and shows the lines queued meanwhile. The value is
    // recorded before the base update, which may itself turn the filter off.
    if (showFellowship && !lastShowFellowship)
        ShowPendingFellowshipChat();
    lastShowFellowship = showFellowship;
    PChattingImplCommon::OnUpdate();
}

int PChattingImplAll::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    // Both handlers are wanted: the scroll pane's, whose result is dropped, and the chat box's,
    // which passes the move to the input line.
    TScrollPane<PChattingImplCommon>::OnChildMoved(id, param);
    return PChattingImplCommon::OnChildMoved(id, param);
}

// The packet only decides whether to show anything. The text comes from the fellowship client's
// queue, so a line refused by the filter stays queued until the box is checked again.
int PChattingImplAll::OnPacket(int type, CInPacket& packet)
{
    const int r = PChattingImplCommon::OnPacket(type, packet);
    if (type != 188 && type != 190 && type != 191)
        return r;
    CFellowshipClient* f = CFellowshipClient::Published();
    const std::uint32_t own = f ? f->MyFellowshipId() : 0;
    const std::uint32_t start = packet.GetReadPos();
    bool show = false;
    if (type == 188) {
        if (packet.ReadU8() && showFellowship) {
            // These reads skip fields to reach the sub-code byte, so their order and widths must
            // match the record.
            packet.ReadString();
            packet.ReadU32();
            packet.ReadU32();
            packet.ReadU32();
            show = packet.ReadU8() == kFellowshipChatSubCode;
        }
    } else if (type == 190) {
        // Here, and for a first byte of 1 in message 191, the filter is not asked, so the queue is
        // shown even with the fellowship box unchecked.
        show = packet.ReadU8() != 0;
    } else {
        const std::uint8_t first = packet.ReadU8();
        if (first == 1) {
            show = packet.ReadU32() == own;
        } else if (first == 0 && showFellowship) {
            // Two fields are skipped before the fellowship id. The line counts only if that id is
            // the user's own and the sub-code is the chat one.
            packet.ReadU32();
            packet.ReadU32();
            const std::uint32_t id = packet.ReadU32();
            show = packet.ReadU8() == kFellowshipChatSubCode && id == own;
        }
    }
    // Restored before the queue is shown and on every path, whichever fields were read above.
    packet.SetReadPos(start);
    if (show)
        ShowPendingFellowshipChat();
    return r;
}

// ------------------------------------------------------------------ PChattingTransparent

PChattingTransparent::PChattingTransparent() { RegisterChildCreator(&NewChatAll, SStaticID {kChat}); }

PChattingImplAll* PChattingTransparent::Chat() { return GetChild<PChattingImplAll>(kChat); }
