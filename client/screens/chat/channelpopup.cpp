// The channel popup.
#include "client/screens/chat/channelpopup.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/data/region/regioninfo.h"
#include "client/data/managers/session.h"
#include "client/net/channelmigration.h"
#include "client/net/packet.h"
#include "client/bridge/gamecontext.h"
#include "client/bridge/gwcsystem.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/ui/common/screens.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"

namespace {

// Shows the channels in tabs and carries out a move to one of them. PChannel requests the list
// when it opens, keeps the reply's entries and, on update, deals copies of them to the list in
// each tab's view. A double click on a row climbs to the popup, which gathers the user's situation
// through a replaceable host, lets CheckChannelMove decide, then shows the refusal or moves and
// closes. RegisterChannelPopup has to run before the popup can be opened or found by name.
constexpr char16_t kChannelLayout[] = u"xml\\_channelpane.xml";
constexpr int kRegionFeature = 3, kRegionButtonFeature = 4;
constexpr int kInvitesKindChannel = 7;

IChannelPopupHost g_defaultChannelHost;
// Never null, because the setter puts the default host back when given null; callers can use the
// reference without a check.
IChannelPopupHost* g_channelHost = &g_defaultChannelHost;

// These creators are plain functions because the panes register them by address for the child ids
// they should build.
CPane* NewChannelView() { return new PChannelView(); }
CPane* NewChannelList() { return new PChannelList(); }
CPane* NewChannelRow() { return new PChannelListItem(); }
CPane* NewChannelPager() { return new PPrevNext(); }
CPane* NewChannelTabs() { return new CSelCtrl(); }

// The full screen the user is on: the last shown full screen of the root.
CPane* MainScreen()
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    // Walked from the back, so of several shown full screens the last child wins. The pointer
    // returned is borrowed from the root's child list.
    auto const& children = root->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->IsFullScreen() && (*it)->IsVisible())
            return it->get();
    return nullptr;
}

} // namespace

SSortKey GetSortKey(TChannelInfo const& record, int column)
{
    // The columns match the sort keys of the channel rules: 1 the name, 2 the load as a number.
    // Any other column gives equal empty keys, so a change here needs the same change there.
    switch (column) {
    case 1:
        return SSortKey(ZXStringW(record.entry.name.c_str(), static_cast<int>(record.entry.name.size())));
    case 2:
        return SSortKey(static_cast<std::int32_t>(record.entry.loadLevel));
    default:
        return SSortKey(ZXStringW());
    }
}

bool SameRecord(TChannelInfo const& a, TChannelInfo const& b) { return a.entry.SameChannel(b.entry); }

// ------------------------------------------------------------------ host

std::uint32_t IChannelPopupHost::CurrentChannel() { return CMyInfo::GetInstance()->m_channel.id; }
std::uint32_t IChannelPopupHost::CurrentCategory() { return CMyInfo::GetInstance()->m_channel.kind; }
// The user's server region: the place the region selection popup chose
// (the session's chosen value, 0 while none is chosen).
std::uint32_t IChannelPopupHost::UserRegion()
{
    // A result of 0 also switches off the region filter in ChannelTabs, so a user who has chosen
    // no region sees all regions.
    return static_cast<std::uint32_t>(CMyInfo::GetInstance()->GetSelectedValue());
}
// Its name from the region information; empty when it does not know it.
std::u16string IChannelPopupHost::RegionName(std::uint32_t region)
{
    const ZRef<SCity> place = CRegionInfo::GetInstance()->FindCityById(static_cast<std::int32_t>(region));
    return place ? ToU16String(place->regionName) : std::u16string();
}
bool IChannelPopupHost::Feature(int f) { return LobbyHost().IsFeatureOn(f); }
int IChannelPopupHost::Nation() { return LobbyHost().Nation(); }
bool IChannelPopupHost::InvitesHandled() { return LobbyHost().CheckPendingInvites(kInvitesKindChannel) != 0; }
bool IChannelPopupHost::MatchWithFullRoom()
{
    // Without a bridge no match can be running, so a null instance counts as false.
    const CGWCSystem* bridge = CGWCSystem::GetInstance();
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function that does the test.
    return ::MatchWithFullRoom(bridge && bridge->Running(), *CGameContext::GetInstance());
}
// Takes its state as arguments, so the rule can be tried without the bridge or the context
// singleton.
bool MatchWithFullRoom(bool matchRunning, CGameContext const& context) { return matchRunning && context.IsRoomFull(); }
bool IChannelPopupHost::TeamManagementWithFullRoom()
{
    return ::TeamManagementWithFullRoom(GetMainScreen(), *CGameContext::GetInstance());
}

bool TeamManagementWithFullRoom(CPane* mainScreen, CGameContext const& context)
{
    // dynamic_cast gives null for a null screen as well as for another pane type, so having no
    // main screen simply means false.
    return dynamic_cast<CTeamMgmtPane*>(mainScreen) && context.IsRoomFull();
}
bool IChannelPopupHost::ShowMessage(std::u16string const& text) { return LobbyHost().ShowMessage(text, 1); }

void IChannelPopupHost::Move(std::uint32_t channelId)
{
    // The rooms a move would carry belong to the channel being left.
    MoveRooms().match.pending = false;
    MoveRooms().invitation.pending = false;
    CMyInfo* me = CMyInfo::GetInstance();
    // Falls back to 0 when the session holds no user.
    const std::uint32_t csn = me->m_user ? me->m_user->userId : 0;
    LobbyHost().SetReturnTarget(MainScreen(), static_cast<int>(channelId), csn, 1, 0);
}

void IChannelPopupHost::OpenRegionSelect()
{
    // Opened through the registry by name, so this code needs no knowledge of that dialog's type.
    // With no opener registered, the log line is the only effect.
    if (!OpenRegisteredDialog({"PRegionSelect", {}, {}}))
        LogInfo("[PChannel] PRegionSelect asked for; no opener registered");
}

IChannelPopupHost& ChannelPopupHost() { return *g_channelHost; }
// The host is borrowed, not owned: it must outlive its use here, or be replaced by passing null
// first.
void SetChannelPopupHost(IChannelPopupHost* host) { g_channelHost = host ? host : &g_defaultChannelHost; }

// ------------------------------------------------------------------ rows

TChannelInfo const* PChannelListItem::Entry()
{
    // Null both for a row without data and for data of another type, so callers have one case to
    // test.
    auto* own = dynamic_cast<TChannelInfo const*>(m_itemData.get());
    return own;
}

int PChannelListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = dynamic_cast<TChannelInfo*>(reinterpret_cast<CTRLDATA*>(param));
    // Only data meant for the row itself (no child id) and of the channel type is handled; the
    // rest goes to the base class.
    if (id || !record)
        return CInrCtrl::OnChildItemData(id, param);
    SChannelEntry const& e = record->entry;
    // The control is given markup, so a name containing a character such as '<' has to be escaped
    // to appear as written.
    if (auto* name = GetChild<CTxtCtrl>(kName))
        name->SetText(EscapeMarkupText(e.name), 1);
    if (auto* load = GetChild<CTxtCtrl>(kLoad)) {
        // A load beyond the table yields no colour, and the control's colour is then left
        // untouched.
        if (const auto colour = ChannelLoadColour(e.loadLevel))
            load->SetFontColor(*colour);
        load->SetText(ChannelLoadText(e.loadLevel), 1);
    }
    if (CPane* button = GetChildByIndex(kButton))
        button->SetTooltipText(e.channelId ? Localized(kChannelRowTooltip) : std::u16string());
    // Id 0 marks an empty row, which is hidden; it was also given an empty tooltip above, as there
    // is nothing to move to.
    if (!e.channelId)
        Show(0, 0);
    return 1;
}

int PChannelListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    TChannelInfo const* record = Entry();
    if (!record || !record->entry.channelId)
        return CInrCtrl::OnChildDblClicked(id, param);
    // The row keeps no pointer to its popup and searches upwards instead, so the number of panes
    // in between does not matter.
    for (CPane* p = GetParent(); p; p = p->GetParent())
        if (auto* popup = dynamic_cast<PChannel*>(p)) {
            // Copied because MoveTo can close the popup, and the record this row refers to may go
            // away with it while the entry is still in use.
            const SChannelEntry entry = record->entry;
            popup->MoveTo(entry);
            return 1;
        }
    return CInrCtrl::OnChildDblClicked(id, param);
}

PChannelList::PChannelList()
{
    // kAny makes the one creator serve every child id, so all children are built as channel rows.
    RegisterChildCreator(&NewChannelRow, SStaticID {SStaticID::kAny});
    m_selFlags |= SEL_NO_CHECK_SELECT;
}

PChannelView::PChannelView()
{
    RegisterChildCreator(&NewChannelList, SStaticID {kList});
    RegisterChildCreator(&NewChannelPager, SStaticID {kPager});
}

int PChannelView::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Decided before the base class handles the click. The log comes after it, so the page
    // reported is the one turned to, with 1 added because pages count from 0.
    const bool pager = id && (FindByID<CPrevBtn>(id) || FindByID<CNextBtn>(id));
    const int r = TSelCtrlAutomatable<PChannelList, CInrCtrl, 1, 2>::OnChildBtnClicked(id, param);
    if (PChannelList* list = List(); pager && list)
        LogInfo("[PChannel] page %d of %d", list->GetPage() + 1, list->GetPageCount());
    return r;
}

// ------------------------------------------------------------------ popup

PChannel::PChannel() : Base(kChannelLayout, kLayoutFlags)
{
    // The views have consecutive ids from kFirstView, so a tab's index leads straight to its view.
    for (int tab = 0; tab < kChannelTabs; ++tab)
        RegisterChildCreator(&NewChannelView, SStaticID {kFirstView + tab});
    RegisterChildCreator(&NewChannelTabs, SStaticID {kTabs});
}

int PChannel::TabCount()
{
    CSelCtrl* tabs = Tabs();
    // The smaller of the layout's rows and kChannelTabs. A layout without the tab control gives 0,
    // and then ChannelTabs returns nothing and no list is filled.
    return tabs ? std::min(tabs->Rows(), kChannelTabs) : 0;
}

void PChannel::ShowTab(int tab)
{
    // Goes through every view rather than only the old and the new one, so the outcome does not
    // depend on what was shown before. Views missing from the layout are skipped.
    for (int i = 0; i < kChannelTabs; ++i)
        if (PChannelView* v = View(i))
            v->Show(i == tab ? 1 : 0, 0);
}

int PChannel::OnInitialUpdate()
{
    IChannelPopupHost& host = ChannelPopupHost();
    std::uint32_t category = host.CurrentCategory();
    // The same folding as in ChannelTabs, so the popup opens on the tab where the user's own
    // channel is listed.
    if (category == 6)
        category = 5;
    // A category without a tab falls back to the first one: with six tabs, category 9 selects tab
    // 0.
    if (CSelCtrl* tabs = Tabs())
        tabs->SelectItem(static_cast<int>(category) < TabCount() ? static_cast<int>(category) : 0, 1, 1);
    // Uses the control's selection rather than the category, so the visible view agrees with the
    // marked tab even after the fallback.
    ShowTab(Tabs() ? Tabs()->GetCurSel() : 0);
    // The region controls are hidden only when both features are off; either one is enough to
    // leave them as the layout has them.
    if (!host.Feature(kRegionFeature) && !host.Feature(kRegionButtonFeature)) {
        if (CPane* b = GetChildByIndex(kRegionButton))
            b->Show(0, 0);
        if (CPane* t = GetChildByIndex(kRegionName))
            t->Show(0, 0);
    }
    // The framework's initial update empties the awaited replies: the
    // request goes after it, so that 82 stays awaited with its time-out.
    const int r = Base::OnInitialUpdate();
    // The reply id and the time-out go with the request, which is what makes 82 an awaited reply;
    // 600000 ms is ten minutes.
    SendPacket(CSendPacket(kChannelListRequest), kChannelListReply, kChannelListTimeoutMs);
    LogInfo("[PChannel] shown, channel list asked for (24)");
    return r;
}

void PChannel::OnUpdate()
{
    IChannelPopupHost& host = ChannelPopupHost();
    // The tabs hold pointers into m_entries, which stays unchanged until this method is done with
    // them. Before the reply arrives there are no entries, and the lists come out empty.
    const auto tabs = ChannelTabs(m_entries, TabCount(), host.Feature(kRegionFeature), host.UserRegion());
    for (int tab = 0; tab < static_cast<int>(tabs.size()); ++tab) {
        PChannelView* view = View(tab);
        PChannelList* list = view ? view->List() : nullptr;
        if (!list)
            continue;
        // Each update rebuilds the list from nothing; without this, a second update would list
        // every channel twice.
        list->Items().RemoveAll();
        for (SChannelEntry const* e : tabs[static_cast<std::size_t>(tab)]) {
            ZRef<TChannelInfo> record = new TChannelInfo();
            // The record gets its own copy of the entry, so rows stay valid when a later reply
            // replaces m_entries.
            record->entry = *e;
            list->Items().Add(record);
        }
        list->RefreshItems(1);
    }
    // With no region chosen, or one whose name is unknown, the text already in the control stays.
    if (const std::uint32_t region = host.UserRegion())
        if (const std::u16string known = host.RegionName(region); !known.empty())
            if (auto* name = GetChild<CTxtCtrl>(kRegionName))
                name->SetText(EscapeMarkupText(known), 1);
    Base::OnUpdate();
}

int PChannel::OnPacket(int type, CInPacket& packet)
{
    // The base class sees the packet first and may read from it before declining, so the position
    // is kept and restored below. Otherwise the count could be read from the middle of the body.
    const std::uint32_t at = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    if (type != kChannelListReply)
        return 0;
    packet.SetReadPos(at);
    // The whole list is read before the old one is replaced.
    std::vector<SChannelEntry> entries = ReadChannelList(packet);
    // Reached only if the read did not throw, so a short reply leaves the old entries in place.
    m_entries = std::move(entries);
    LogInfo("[PChannel] %d channels listed", static_cast<int>(m_entries.size()));
    // Storing the entries changes nothing on screen by itself; OnUpdate is what deals them out to
    // the tabs.
    UpdateAll();
    return 1;
}

int PChannel::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    CSelCtrl* tabs = Tabs();
    // Other selection changes, such as a row picked in one of the lists, must not switch tabs and
    // go to the base class.
    if (tabs && FindPaneByID(id) == tabs) {
        ShowTab(tabs->GetCurSel());
        LogInfo("[PChannel] tab %d", tabs->GetCurSel());
        return 1;
    }
    return Base::OnChildSelChanged(id, param);
}

int PChannel::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kCloseButton)) {
        // Returns straight after closing, so the base class does not handle a click for a popup
        // that has just been closed.
        Close();
        return 1;
    }
    // Then the close-button handling goes on as for any click.
    if (CPaneID::IsDirect(id, kRegionButton))
        ChannelPopupHost().OpenRegionSelect();
    return Base::OnChildBtnClicked(id, param);
}

int PChannel::OnClose()
{
    LogInfo("[PChannel] closed");
    return Base::OnClose();
}

void PChannel::MoveTo(SChannelEntry const& entry)
{
    IChannelPopupHost& host = ChannelPopupHost();
    SChannelMoveContext c;
    // All answers are collected before the check, which then works on one fixed picture of the
    // situation. The host is asked for each of them even when the first already decides the
    // outcome.
    c.invitesHandled = host.InvitesHandled();
    c.currentChannel = host.CurrentChannel();
    c.matchWithFullRoom = host.MatchWithFullRoom();
    c.teamManagementWithFullRoom = host.TeamManagementWithFullRoom();
    c.nation = host.Nation();
    const SChannelMove move = CheckChannelMove(entry, c);
    // Only a move gets past the switch. Both other results return early and leave the popup open,
    // so the user can pick another channel.
    switch (move.result) {
    case SChannelMove::kNothing:
        return;
    case SChannelMove::kRefused:
        host.ShowMessage(move.message);
        return;
    case SChannelMove::kMove:
        break;
    }
    LogInfo("[PChannel] move to channel %u", entry.channelId);
    host.Move(entry.channelId);
    // Comes last, after the host has been given the channel id; the double click handler's copy
    // keeps entry valid up to here.
    Close();
}

bool OpenChannelPopup()
{
    // The local reference holds the popup through Create and is released on return, so an open
    // popup does not depend on it.
    ZRef<PChannel> popup = new PChannel();
    return popup->Create() != 0;
}

void RegisterChannelPopup()
{
    // These three registrations let other code recognise, open and find the popup by class or name
    // without knowing its type. The finder returns null when the root holds no such popup.
    SetPaneClassTest(EPaneClass::Channel, [](CPane const* p) { return dynamic_cast<PChannel const*>(p) != nullptr; });
    RegisterDialogOpener("PChannel", [](SDialogRequest const&) { OpenChannelPopup(); });
    RegisterPaneFinder("channel", [](CPane* root) -> CPane* { return root->GetNthDescendant<PChannel>(0, true); });
}
