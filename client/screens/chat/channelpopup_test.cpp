// The channel popup on its sample layout: the request on opening, the
// tabs filled from 82, paging, sorting, a short list that keeps the old
// one, and a double click that moves or is refused.
#include "client/screens/chat/channelpopup.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/session.h"
#include "client/data/region/regioninfo.h"
#include "client/screens/team/teammgmtpane.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Tests the channel popup from the packet side and from the click side. The fixture installs a
// host that records messages and moves, builds a reply with List, feeds it to the popup with
// Deliver and reads the visible rows back with Names. Open has to come before Deliver, since it
// creates the popup that takes the packet. The host does not override the full-room checks or the
// region selection, so the base class answers those. The last tests leave the popup aside and call
// the full-room rules and the default host directly.
class CTestChannelHost : public IChannelPopupHost {
public:
    // The id of the first record List writes, so row 0 of tab 0 is the channel the user is already
    // in.
    std::uint32_t CurrentChannel() override { return 46301; }
    std::uint32_t CurrentCategory() override { return 0; }
    std::uint32_t UserRegion() override { return region; }
    std::u16string RegionName(std::uint32_t) override { return u"서울"; }
    // Groups as f == 3 ? regionOnly : (f == 4): feature 3 follows the field, feature 4 is on and
    // other numbers are off.
    bool Feature(int f) override { return f == 3 ? regionOnly : f == 4; }
    int Nation() override { return 0; }
    bool InvitesHandled() override { return true; }
    bool ShowMessage(std::u16string const& text) override
    {
        messages.push_back(text);
        return true;
    }
    void Move(std::uint32_t channelId) override { moves.push_back(channelId); }

    std::uint32_t region = 0;
    bool regionOnly = false;
    std::vector<std::u16string> messages;
    std::vector<std::uint32_t> moves;
};

// Builds a reply with zeroTab records of category 0 and one of category 6 after them. The count is
// written as given, not worked out, so a consistent reply needs zeroTab + 1: List(12, 13) carries
// twelve plus one. zeroTab may be at most 12, the number of names below.
CSendPacket List(int zeroTab, std::uint32_t count)
{
    CSendPacket p(kChannelListReply);
    p.WriteU32(count);
    // The writes follow the order of the record's fields in the packet, so a change to that order
    // has to be made here at the same place.
    auto add = [&](std::uint32_t id, std::uint8_t category, std::u16string const& name, std::uint8_t load,
                   std::uint32_t users) {
        p.WriteU32(id);
        p.WriteU8(1);
        p.WriteU8(category);
        PutString(p, name);
        p.WriteU8(load);
        p.WriteU16(0);
        p.WriteU32(users);
        p.WriteU32(1);
        std::uint8_t extra[SChannelEntry::kExtraBytes] = {};
        p.WriteBytes(extra, sizeof extra);
    };
    // The names are in neither text nor number order, so a sorted list differs from the order of
    // arrival.
    const char16_t* names[] = {u"자유 12", u"자유 3", u"자유 7", u"자유 1", u"자유 9", u"자유 2",
                               u"자유 5", u"자유 11", u"자유 4", u"자유 8", u"자유 6", u"자유 10"};
    // Ids count up from 46301 and the load byte cycles through 0 to 3, so the second record is
    // channel 46302 with load 1.
    for (int i = 0; i < zeroTab; ++i)
        add(46301 + static_cast<std::uint32_t>(i), 0, names[i], static_cast<std::uint8_t>(i % 4), 100);
    add(46320, 6, u"대회 & 이벤트", 2, 1900);
    return p;
}

class channelpopup_Popup : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetChannelPopupHost(&channelHost);
    }
    void TearDown() override
    {
        // The popup closes while channelHost is still installed; the default host comes back only
        // afterwards. A test whose popup has already closed sets popup to null to skip this Close.
        if (popup)
            popup->Close();
        popup = nullptr;
        SetChannelPopupHost(nullptr);
        LobbySuite::TearDown();
    }
    void Open()
    {
        popup = new PChannel();
        ASSERT_TRUE(popup->Create());
    }
    void Deliver(CSendPacket const& p)
    {
        CInPacket in = Incoming(p);
        popup->OnPacket(kChannelListReply, in);
    }
    // Collects the names on the current page only. Row panes without an item are hidden and
    // skipped, so a last page that is not full gives fewer names.
    std::vector<std::u16string> Names(int tab)
    {
        std::vector<std::u16string> out;
        PChannelList* list = popup->View(tab)->List();
        for (int i = 0; i < list->Rows(); ++i) {
            CPane* row = list->GetChildByIndex(i);
            if (row && row->IsVisible())
                out.push_back(row->GetChild<CTxtCtrl>(PChannelListItem::kName)->GetText());
        }
        return out;
    }

    CTestChannelHost channelHost;
    ZRef<PChannel> popup;
};

TEST_F(channelpopup_Popup, OpeningAsksForTheListAndTheReplyFillsTheTabs)
{
    Open();
    // Creating the popup is enough to send the request; the test does nothing else to ask for the
    // list.
    EXPECT_EQ(Sent(kChannelListRequest), 1);
    EXPECT_TRUE(popup->IsAwaiting(kChannelListReply));
    ASSERT_EQ(popup->TabCount(), 6);
    // Every tab is shown, though the tab row holds no list items, and the
    // user's category is the checked one.
    for (int tab = 0; tab < 6; ++tab)
        EXPECT_TRUE(popup->Tabs()->GetChildByIndex(tab)->IsVisible()) << "tab " << tab;
    EXPECT_EQ(popup->Tabs()->GetCurSel(), 0);
    EXPECT_TRUE(RowButton(popup->Tabs()->GetChildByIndex(0))->GetCheck());
    Deliver(List(12, 13));
    ASSERT_EQ(popup->Entries().size(), 13u);
    PChannelList* first = popup->View(0)->List();
    // Twelve channels at five rows a page make three pages, 5 + 5 + 2. Pages count from 0, so
    // SetPage(2) shows items 10 and 11, the last two names in List.
    ASSERT_EQ(first->ItemCount(), 12);
    EXPECT_EQ(first->GetPageCount(), 3);
    EXPECT_EQ(Names(0).size(), 5u);
    first->SetPage(2);
    EXPECT_EQ(Names(0), (std::vector<std::u16string> {u"자유 6", u"자유 10"})) << "the last page shows two rows";
    // The tabs show one view at a time.
    popup->Tabs()->SelectItem(5, 1, 0);
    EXPECT_TRUE(popup->View(5)->IsVisible());
    EXPECT_FALSE(popup->View(0)->IsVisible());
    // Category 6 lies on tab 5, its name shown literally.
    EXPECT_EQ(popup->View(5)->List()->ItemCount(), 1);
    EXPECT_EQ(Names(5), (std::vector<std::u16string> {u"대회 & 이벤트"}));
    CPane* row = popup->View(5)->List()->GetChildByIndex(0);
    EXPECT_EQ(row->GetChild<CTxtCtrl>(PChannelListItem::kLoad)->GetText(), u"혼잡");
    EXPECT_EQ(row->GetChildByIndex(PChannelListItem::kButton)->GetTooltipText(), u"더블클릭 채널 이동");
}

TEST_F(channelpopup_Popup, AShortListKeepsTheOldOne)
{
    Open();
    Deliver(List(3, 4));
    CSendPacket cut = List(12, 13);
    CSendPacket shortList(kChannelListReply);
    // Copies the body of a full reply less its last byte. The first two bytes, the message type,
    // are skipped because shortList already has its own, and the length drops by those two and one
    // more. The count still says 13, so reading fails within the last record.
    shortList.WriteBytes(cut.GetPayload() + 2, cut.GetLength() - 3);
    CInPacket in = Incoming(shortList);
    EXPECT_ANY_THROW(popup->OnPacket(kChannelListReply, in));
    // Four entries are those of the first reply: the twelve records read before the failure must
    // not reach the popup.
    EXPECT_EQ(popup->Entries().size(), 4u);
}

TEST_F(channelpopup_Popup, TheSortButtonsSortByNameThenTheOtherWay)
{
    Open();
    // Five channels fill exactly one page, so Names sees the whole list and the second click can
    // be checked as the exact reverse of the first. With more rows each call would see only its
    // own page.
    Deliver(List(5, 6));
    PChannelView* view = popup->View(0);
    pm->RouteNotify(view->GetChildByIndex(PChannelView::kSortName)->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    const std::vector<std::u16string> once = Names(0);
    pm->RouteNotify(view->GetChildByIndex(PChannelView::kSortName)->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    const std::vector<std::u16string> twice = Names(0);
    EXPECT_EQ(std::vector<std::u16string>(once.rbegin(), once.rend()), twice);
    // Either direction may come first, but one of them has to be plain text order, which for these
    // names is 1, 12, 3, 7, 9. Number order, 1, 3, 7, 9, 12, would fail, since 12 compares below 3
    // as text.
    EXPECT_TRUE(std::is_sorted(twice.begin(), twice.end()) || std::is_sorted(once.begin(), once.end()));
}

TEST_F(channelpopup_Popup, ADoubleClickMovesOrShowsItsRefusal)
{
    Open();
    Deliver(List(3, 4));
    // The notification goes to the row's button by its pane id, so the row need not be on the
    // visible tab: tab 5 is used below while tab 0 is shown.
    auto doubleClick = [&](int tab, int row) {
        CPane* r = popup->View(tab)->List()->GetChildByIndex(row);
        pm->RouteNotify(r->GetChildByIndex(PChannelListItem::kButton)->GetPaneID(), NK_DBL_CLICKED, nullptr, 0);
    };
    // The first row is the channel the user is in.
    doubleClick(0, 0);
    EXPECT_EQ(channelHost.messages, (std::vector<std::u16string> {u"현재 입장하신 채널입니다."}));
    // The crowded one is refused in nation 0.
    doubleClick(5, 0);
    ASSERT_EQ(channelHost.messages.size(), 2u);
    // The message carries the name with its ampersand escaped as an entity, while the list shows
    // the same name literally.
    EXPECT_NE(channelHost.messages[1].find(u"대회 &amp; 이벤트"), std::u16string::npos);
    EXPECT_TRUE(channelHost.moves.empty());
    // The accepted move comes last because it closes the popup; the two refusals before it leave
    // the popup open and moves empty.
    doubleClick(0, 1);
    EXPECT_EQ(channelHost.moves, (std::vector<std::uint32_t> {46302}));
    EXPECT_FALSE(popup->IsVisible()) << "a move closes the popup";
    popup = nullptr;
}

TEST_F(channelpopup_Popup, TheRegionSwitchListsTheUsersRegionOnly)
{
    // Both values are set before Open, so the popup is created with the switch already on.
    channelHost.regionOnly = true;
    channelHost.region = 2;
    Open();
    Deliver(List(3, 4));
    EXPECT_EQ(popup->View(0)->List()->ItemCount(), 0) << "every sample channel is in region 1";
    EXPECT_EQ(popup->GetChild<CTxtCtrl>(PChannel::kRegionName)->GetText(), u"서울");
}

} // namespace

// Team management of a full room on the main screen bars the move; another
// screen, or a room not full, does not.
TEST(channelpopup_Rules, TeamManagementOfAFullRoomBarsTheMove)
{
    CGameContext context;
    // Kind 0 and size 0 make a room of two seats here; users in slots 0 and 5 fill it.
    context.roomKind = 0;
    context.roomSize = 0;
    const auto seat = [&](long usn, std::uint8_t slot) { context.AddUser(usn).slot = slot; };
    ZRef<CPane> team = new CTeamMgmtPane(u"", 0, 0);
    ZRef<CPane> other = new CPane();
    seat(1, 0);
    EXPECT_FALSE(TeamManagementWithFullRoom(team.get(), context)) << "one of two seats taken";
    seat(2, 5);
    // Without a full room the two false results below would hold for any screen and prove nothing
    // about the pane.
    ASSERT_TRUE(context.IsRoomFull());
    EXPECT_TRUE(TeamManagementWithFullRoom(team.get(), context));
    EXPECT_FALSE(TeamManagementWithFullRoom(other.get(), context));
    EXPECT_FALSE(TeamManagementWithFullRoom(nullptr, context));
}

// A running match bars the move only when its room is full.
TEST(channelpopup_Rules, ARunningMatchOfAFullRoomBarsTheMove)
{
    CGameContext context;
    context.roomKind = 0;
    context.roomSize = 0;
    context.AddUser(1).slot = 0;
    EXPECT_FALSE(MatchWithFullRoom(true, context)) << "one of two seats taken";
    context.AddUser(2).slot = 5;
    ASSERT_TRUE(context.IsRoomFull());
    EXPECT_TRUE(MatchWithFullRoom(true, context));
    // The room is still full, so only the first argument makes the difference.
    EXPECT_FALSE(MatchWithFullRoom(false, context)) << "no match running";
}

TEST(channelpopup_Host, TheUsersRegionIsTheChosenPlaceNamedByTheRegionInformation)
{
    // The base class itself, without the overrides above, so its answers come from the client's
    // shared objects.
    IChannelPopupHost host;
    CMyInfo* me = CMyInfo::GetInstance();
    // CMyInfo is shared by the whole process, so the value is kept here and put back at the end
    // for the tests that follow.
    const std::int32_t saved = me->GetSelectedValue();
    me->SetSelectedValue(0, false);
    EXPECT_EQ(host.UserRegion(), 0u) << "no place chosen: every channel is listed";
    me->SetSelectedValue(7305, false);
    EXPECT_EQ(host.UserRegion(), 7305u);
    // Has to run before AddCity, which makes 7305 known; after that the name is the first of the
    // three texts given.
    EXPECT_EQ(host.RegionName(7305), u"") << "a place the region information does not know has no name";
    CRegionInfo::GetInstance()->AddCity(7305, u"화북", u"베이징", u"차오양");
    EXPECT_EQ(host.RegionName(7305), u"화북");
    me->SetSelectedValue(saved, false);
}
