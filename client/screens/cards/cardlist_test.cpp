// The card lists: the insertion re-sort against a stable sort and its own
// plain form, the sort choice, the keys, and the list panes' reload, page
// memory, marking rules and double click; the card view's extended
// paging, sort memory and face.
#include "client/screens/cards/cardlist.h"
#include "client/screens/cards/cardpane.h"
#include "client/screens/cards/cardtransferdialog.h"
#include "client/screens/cards/cardview.h"
#include "client/screens/squad/playerinfo.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/itemhelpers.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/careerservices.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/dataservices.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/managers/leaguesource_test_support.h"
#include "client/net/serverevents.h"
#include "client/ui/controls/btnctrl.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace {

// ------------------------------------------------------------ the re-sort

// Keys per entry and kind for the sort tests.
struct KeyTable {
    // The inner index is the sort kind itself, and `Of()` reads it unchecked, so each row needs an
    // entry for every kind a comparator list may name. The builders here fill all `kCardSortKinds`
    // places, even for the kinds a test does not look at.
    std::vector<std::vector<SSortKey>> keys; // [entry][kind]
    // The returned function holds `this`, not a copy of the keys: the table must stay alive and in
    // place while a re-sort uses it. The tests pass `t.Of()` straight into the call, with `t` a
    // local of the same scope.
    CardKeyOf Of() const
    {
        return [this](std::size_t e, int k) { return keys[e][static_cast<std::size_t>(k)]; };
    }
};

// Keys are drawn from very small sets so that ties are common: numbers run from 0 to 3, so five
// entries must already share one in each numeric kind. Within one kind the keys are all text or
// all numbers; the mixed case has a test of its own. The caller's generator advances, so
// successive tables differ.
KeyTable RandomKeys(std::mt19937& rng, std::size_t n)
{
    static char16_t const* const names[] = {u"", u"가", u"나", u"Kim", u"Lee", u""};
    KeyTable t;
    for (std::size_t e = 0; e < n; ++e) {
        std::vector<SSortKey> row;
        for (int k = 0; k < kCardSortKinds; ++k)
            row.push_back(k == kCardKeyFamilyName || k == kCardKeyTeam
                              ? SSortKey(ZXStringW(names[rng() % 6]))
                              : SSortKey(static_cast<std::int32_t>(rng() % 4)));
        t.keys.push_back(row);
    }
    return t;
}

// The comparator list as one stable sort: the last pass decides, the
// earlier ones only among its equal keys; a descending pass reverses the
// order of equal keys, so each pass sorts the order so far, reversed for a
// descending one.
std::vector<std::size_t> ReferenceOrder(std::size_t n, std::vector<SCardComparator> const& list, KeyTable const& t)
{
    // The result holds entry numbers, not keys: `order[i]` is the entry shown at place i, and it
    // starts as 0, 1, 2 and so on. An empty comparator list returns that order unchanged, as both
    // re-sorts must.
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    for (SCardComparator const& c : list) {
        const auto k = static_cast<std::size_t>(c.kind);
        // Example with the keys 5, 5, 7: the order 0, 1, 2 is reversed to 2, 1, 0, and the stable
        // descending sort then leaves 2, 1, 0. Entry 1 stands before entry 0 although their keys
        // are equal. Without the reversal the result would be 2, 0, 1.
        if (c.descending)
            std::reverse(order.begin(), order.end());
        // The descending case swaps the operands instead of negating the ascending test. A negated
        // test would be true for equal keys in both directions, which `std::stable_sort` does not
        // allow in a comparison.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return c.descending ? t.keys[b][k] < t.keys[a][k] : t.keys[a][k] < t.keys[b][k];
        });
    }
    return order;
}

// Three computations of one order are compared: the plain insertion serves as the yardstick for
// the fast form and for the independent reference above. The seed is fixed and the values come
// straight from `rng()` by remainder, not through a library distribution, so a failing round
// number can be reproduced.
TEST(cards_Resort, InsertionPassesAgreeWithAStableSortOnRandomListsWithTies)
{
    std::mt19937 rng(20261230);
    for (int round = 0; round < 200; ++round) {
        // The length runs from 0 to 39, so empty and one-entry lists occur among the rounds as
        // well as long ones.
        const std::size_t n = rng() % 40;
        KeyTable t = RandomKeys(rng, n);
        std::vector<SCardComparator> list;
        // Up to five presses over nine kinds: some rounds have no comparator at all, and a kind
        // drawn twice flips its direction and moves to the end. The lists therefore have the
        // shapes the real sort choice produces, not arbitrary ones with a kind listed twice.
        for (int presses = static_cast<int>(rng() % 6); presses > 0; --presses)
            ChooseCardSort(list, static_cast<int>(rng() % 9));
        const auto plain = CardResortPlain(n, list, t.Of());
        EXPECT_EQ(CardResort(n, list, t.Of()), plain) << "round " << round;
        EXPECT_EQ(ReferenceOrder(n, list, t), plain) << "round " << round;
    }
}

TEST(cards_Resort, MixedNumberAndTextKeysTakeThePlainPass)
{
    // A player missing from the table gives the number 0 on a text key.
    KeyTable t;
    // The name "-" is a marker for this loop, not a key: that entry keeps the number 0 while the
    // others get text. The name that occurs twice adds a tie, so the order of equal text keys is
    // compared too.
    for (char16_t const* name : {u"나", u"", u"가", u"-", u"나"}) {
        std::vector<SSortKey> row(kCardSortKinds, SSortKey(0));
        if (name[0] != u'-')
            row[kCardKeyFamilyName] = SSortKey(ZXStringW(name));
        t.keys.push_back(row);
    }
    // Both directions are run because they treat ties differently. The expected order is not
    // written out: the plain insertion defines it, and the fast re-sort has to match it even where
    // a number meets a text.
    for (bool down : {true, false}) {
        const std::vector<SCardComparator> list {{kCardKeyFamilyName, down}};
        EXPECT_EQ(CardResort(5, list, t.Of()), CardResortPlain(5, list, t.Of())) << down;
    }
}

TEST(cards_Resort, AKindPressedThreeTimesAndKindFiveThenThree)
{
    std::vector<SCardComparator> list;
    std::vector<bool> directions;
    // The size check inside the loop shows that pressing a kind again replaces its comparator. A
    // second entry of the same kind would add another pass, and the older direction would still
    // affect the order of ties.
    for (int i = 0; i < 3; ++i) {
        ChooseCardSort(list, 2);
        ASSERT_EQ(list.size(), 1u);
        directions.push_back(list.back().descending);
    }
    EXPECT_EQ(directions, (std::vector<bool> {true, false, true}));
    // Kind 2 stood at descending after three presses. Pressing 7 puts it in front, and pressing 2
    // again gives ascending: a kind's direction survives the choice of another kind in between,
    // and only its place in the list changes.
    ChooseCardSort(list, 7);
    ChooseCardSort(list, 2);
    EXPECT_EQ(list, (std::vector<SCardComparator> {{7, true}, {2, false}})) << "the kind chosen last goes last";

    // Position (kind 3) descending, and among equal positions the total
    // (kind 5) ascending: the descending total order reversed by the
    // descending position pass.
    KeyTable t;
    const std::int32_t rows[][2] = {{10, 1500}, {20, 1300}, {10, 1200}, {20, 1400}, {10, 1300}};
    for (auto const& r : rows) {
        std::vector<SSortKey> row(kCardSortKinds, SSortKey(0));
        row[kCardKeyPosition] = SSortKey(r[0]);
        row[kCardKeyTotal] = SSortKey(r[1]);
        t.keys.push_back(row);
    }
    std::vector<SCardComparator> byFiveThenThree;
    ChooseCardSort(byFiveThenThree, 5);
    ChooseCardSort(byFiveThenThree, 3);
    // Traced: the total pass, descending, gives 0, 3, 4, 1, 2, with 4 before 1 because equal
    // totals of 1300 are reversed. The position pass takes the 20s in the order 3, 1 and turns
    // them to 1, 3, then turns the 10s from 0, 4, 2 to 2, 4, 0.
    EXPECT_EQ(CardResort(5, byFiveThenThree, t.Of()), (std::vector<std::size_t> {1, 3, 2, 4, 0}));
    // With a constant key a descending pass reverses the whole list and an
    // ascending one leaves it.
    std::vector<SCardComparator> constant {{12, true}};
    // The rows built above leave kind 12 at the number 0 everywhere, so each comparison is a tie
    // and the result shows the tie rule alone.
    EXPECT_EQ(CardResort(5, constant, t.Of()), (std::vector<std::size_t> {4, 3, 2, 1, 0}));
    constant[0].descending = false;
    EXPECT_EQ(CardResort(5, constant, t.Of()), (std::vector<std::size_t> {0, 1, 2, 3, 4}));
}

// ------------------------------------------------------------ the panes

SCard Card(std::uint32_t id, std::uint32_t player, std::uint32_t grade = 0, bool locked = false, std::uint32_t kind = 0,
           bool highlighted = false)
{
    SCard c;
    c.cardId = id;
    // The serial is the same for all cards, so tests tell cards apart by their id, which a row
    // holds as `serialLow`. The 7 comes back as `serialHigh`, for instance as the second value of
    // the rental dialog's request.
    c.cardSerial = 7;
    c.playerId = player;
    c.grade = grade;
    // The games left follow from the id, which lets a test choose them through it: id 30 gives 30
    // games, while 50 and 100 give 0 and so count as expired.
    c.remainingGames = static_cast<std::int32_t>(id % 50);
    c.inUse = locked ? 1 : 0;
    c.kind = kind;
    c.flag1 = highlighted ? 1 : 0;
    return c;
}

std::string RowsLayout(char const* row = "_trow", int rows = PCardList::kRowsPerPage)
{
    // Rows are 18 high, so the default ten fill the pane exactly: the last begins at 162 and ends
    // at 180. The rows are the pane's first and only children, so a row number is also its child
    // index, which `Click` and `Shown` depend on.
    std::string text = "<pane width=300 height=180>";
    for (int i = 0; i < rows; ++i)
        text += std::string("<inr sel=0 pane=") + row + " x=0 y=" + std::to_string(i * 18) + " visible=1/>";
    return text + "</pane>";
}

// Gives each test a pane tree, a small player table and a card pool. `list` is the pane under test
// whether it was opened alone or inside a card view, so the helpers `Click`, `Marked` and `Shown`
// work for both.
class cards_ListPanes : public GraphSuite {
protected:
    void SetUp() override
    {
        // The program folder comes first because the later steps read from it: the player data its
        // region's configuration, the panes their layouts. The layouts beginning with `_t` are
        // reduced to the children the tests address by index, while `_cardrow.xml` is the sample
        // layout for the drawing tests.
        folder = std::make_unique<TestProgramFolder>("cardlists");
        folder->Region("DAK", {
                                  {"cfg/nationality.xml", Nationality("korea")},
                                  {"xml/_tempty.xml", "<pane width=10 height=10></pane>"},
                                  {"xml/_cardrow.xml", SampleLayoutWithTestImages("_cardrow.xml")},
                                  {"xml/_tlist.xml", RowsLayout()},
                                  {"xml/_texp.xml", "<pane width=300 height=20><btn x=0 y=0 width=10 height=10 visible=1/>"
                                                    "<btn x=20 y=0 width=10 height=10 visible=1/><btn x=40 y=0 "
                                                    "width=10 height=10 visible=1/><btn x=60 y=0 width=10 height=10 "
                                                    "visible=1/><inr sel=0 pane=_tpager x=80 y=0 visible=1/></pane>"},
                                  {"xml/_tpager.xml", "<pane><btn x=0 y=0 width=10 height=10 visible=1/><btn x=20 y=0 "
                                                      "width=10 height=10 visible=1/><txt x=40 y=0 width=30 height=10 "
                                                      "visible=1/></pane>"},
                                  {"xml/_trow.xml", "<pane width=300 height=18><btn x=0 y=0 width=300 height=18 "
                                                    "visible=1 checkbox=1/><img x=0 y=0 visible=0/></pane>"},
                              });
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // Each player's data follow from the id: 601 has position 1, a base total of 1 and the odd
        // ids' family name. Expected values in the tests are computed from this. Ids outside 600
        // to 639, such as 999, stand for players the table lacks.
        for (std::uint32_t id = 600; id < 640; ++id) {
            OBPlayer p;
            p.lastName = ZXStringW(id % 2 ? u"이" : u"김");
            OBPlayerVarAttrAndPosition b {};
            // As the player table loads it: the position is the block's
            // preferred one, the base block's team position stays 0.
            b.block.preferredPosition = static_cast<std::uint16_t>(id % 5);
            b.block.attr[0] = static_cast<std::int16_t>(id - 600);
            p.blocks.SetAt(0, b);
            data->m_players.SetAt(static_cast<std::int32_t>(id), p);
        }
        // The remembered page belongs to the process, so a page left by an earlier test would
        // otherwise carry over into this one.
        SetRememberedCardPage(0);
    }
    // Process-wide state is put back first: the dialog opener may still refer to a finished test's
    // locals, and the sort memory would reach the next test. Then the order runs from user to
    // used: panes before the card pool and player data they read, the pane singletons after that,
    // and the layout folder last.
    void TearDown() override
    {
        RegisterDialogOpener("CPlayerDetailGraphDlg", {});
        CardSortMemory() = {};
        list = nullptr;
        view = nullptr;
        delete CMyCardPool::Published();
        data.reset();
        DeletePaneSingletons();
        folder.reset();
    }
    // Fills the pool, builds a list of the given kind from a generated layout and runs its initial
    // update, which reads the pool; the cards must therefore be assigned first. The returned plain
    // pointer is kept alive by the member `list`, so it holds until the next `Open` or `OpenView`
    // replaces that reference.
    template <class List>
    List* Open(std::vector<SCard> const& cards, char const* row = "_trow", int rows = PCardList::kRowsPerPage)
    {
        ZList<SCard> l;
        for (SCard const& c : cards) l.AddTail(c);
        CMyCardPool::GetInstance()->AssignCards(l);
        ZRef<List> made = new List();
        const std::string text = RowsLayout(row, rows);
        // Copying the characters one by one into a wide string is enough because the generated
        // layout is plain ASCII. The parent is the root pane, so window messages and root
        // coordinates reach the rows.
        EXPECT_EQ(LoadLayoutText(made.get(), std::u16string(text.begin(), text.end()), u"t", pm->GetRoot(), 0, -1, 0), 1);
        made->InitialUpdateAll();
        list = made.get();
        return made.get();
    }
    // Calls the list's handler directly with the path of child 0 of the row, skipping the window's
    // hit test. The result matters as much as the marks: 1 means the list consumed the click, 0
    // that the parent gets to see it as well.
    int Click(int row)
    {
        ZRef<CPaneID> id = CPaneID::Make({row, 0});
        return list->OnChildBtnClicked(id.get(), 0);
    }
    std::vector<std::uint32_t> Marked()
    {
        ZList<SCardData> out;
        list->CollectMarked(out);
        std::vector<std::uint32_t> ids;
        // `GetNext` returns the current element and moves `p` on, so the loop ends when `p`
        // becomes null. The ids come in the list's order, not in the order of the clicks.
        for (SCardData* p = out.GetHeadPosition(); p;) ids.push_back(out.GetNext(p)->serialLow);
        return ids;
    }
    // Gives 0 for a hidden row or one without data. The tests number their cards from 1, so 0
    // cannot be mistaken for a card. Visibility is checked as well as the data, since a row past
    // the entries is hidden.
    std::uint32_t Shown(int row)
    {
        SCardData* d = PCardList::GetRowData(list->GetChildByIndex(row));
        return list->GetChildByIndex(row)->IsVisible() && d ? d->serialLow : 0;
    }

    // A card view of open lists over the pool's cards.
    TCardView<POpenList>* OpenView(std::vector<SCard> const& cards, CPane* parent = nullptr)
    {
        // As in `Open`, the pool is filled before any pane exists, because the view's list builds
        // its items during the initial update.
        ZList<SCard> l;
        for (SCard const& c : cards) l.AddTail(c);
        CMyCardPool::GetInstance()->AssignCards(l);
        view = new TCardView<POpenList>();
        std::string text = "<pane width=400 height=300><inr sel=0 pane=_tempty x=0 y=0 visible=1/>";
        // The order of the children is the contract with the view: the empty pane is child 0,
        // these buttons are 1 to 8 and match the sort kinds 1 to 8, then come the list at 9, the
        // paging pane at 11 and the extend button at 13. Inserting a child here would shift all
        // that follow.
        for (int i = 1; i <= 8; ++i) text += "<btn x=" + std::to_string(i * 20) + " y=0 width=18 height=14 visible=1/>";
        text += "<inr sel=0 pane=_tlist x=0 y=20 visible=1/><txt x=0 y=0 width=10 height=10 visible=1/>"
                "<inr sel=0 pane=_texp x=0 y=260 visible=1/><txt x=0 y=0 width=10 height=10 visible=1/>"
                "<btn x=300 y=260 width=40 height=14 visible=1/></pane>";
        EXPECT_EQ(LoadLayoutText(view.get(), std::u16string(text.begin(), text.end()), u"v", parent ? parent : pm->GetRoot(), 0,
                                 -1, 0),
                  1);
        view->InitialUpdateAll();
        // The view's own list becomes the fixture's `list`, so tests can drive the view and check
        // the list inside it with the same helpers.
        list = view->List();
        return view.get();
    }
    // The path is counted from the view: one number for a direct child, such as a sort button,
    // more for a button deeper down. {kPager, 4, 0} is the first button of the small pager nested
    // in the paging pane.
    void ClickView(std::initializer_list<int> path)
    {
        ZRef<CPaneID> id = CPaneID::Make(path);
        view->OnChildBtnClicked(id.get(), 0);
    }
    // Looks at a child of the paging pane, where 0 to 3 are the jump buttons. The view sets their
    // state in its update, so the tests call `UpdateAll` before asking.
    bool Enabled(int child)
    {
        return view->GetChildByIndex(PCardView::kPager)->GetChildByIndex(child)->IsEnabled() != 0;
    }

    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    std::unique_ptr<COBPermanentData> data;
    ZRef<PCardList> list;
    ZRef<TCardView<POpenList>> view;
};

TEST_F(cards_ListPanes, AnEmptyPoolShowsNothing)
{
    Open<POpenList>({});
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(list->GetPage(), 0);
    for (int r = 0; r < PCardList::kRowsPerPage; ++r) EXPECT_FALSE(list->GetChildByIndex(r)->IsVisible()) << r;
    EXPECT_TRUE(Marked().empty());
}

TEST_F(cards_ListPanes, TheFirstHighlightedCardPicksThePageOfAReload)
{
    std::vector<SCard> cards;
    // Two cards are highlighted to show that the first one decides. Card 23 has index 22, which is
    // page 2 and row 2 with ten rows a page. Row 5 of that page would be index 25, one past the
    // last entry.
    for (std::uint32_t i = 1; i <= 25; ++i) cards.push_back(Card(i, 600 + i, 0, false, 0, i == 23 || i == 25));
    Open<POpenList>(cards);
    EXPECT_EQ(list->GetPage(), 2) << "the 23rd card is on the third page";
    EXPECT_EQ(RememberedCardPage(), 2);
    EXPECT_EQ(Shown(2), 23u);
    EXPECT_EQ(Shown(5), 0u) << "past the entries";
    // Without a highlighted card a reload (223) opens the first page.
    for (SCard& c : cards) c.flag1 = 0;
    ZList<SCard> l;
    for (SCard const& c : cards) l.AddTail(c);
    CMyCardPool::GetInstance()->AssignCards(l);
    // The packet is only the message number. `ReadU16` takes that number off first, because
    // `OnPacket` receives it separately as its type and expects the reader to stand at the body.
    CSendPacket p(PCardList::kCardListMessage);
    CInPacket in(p);
    in.ReadU16();
    EXPECT_EQ(list->OnPacket(PCardList::kCardListMessage, in), 0) << "never consumed";
    EXPECT_EQ(list->GetPage(), 0);
}

TEST_F(cards_ListPanes, PagingIsRememberedAcrossLists)
{
    std::vector<SCard> cards;
    for (std::uint32_t i = 1; i <= 25; ++i) cards.push_back(Card(i, 600 + i));
    Open<POpenList>(cards);
    list->NextPage();
    list->NextPage();
    EXPECT_EQ(list->GetPage(), 2);
    EXPECT_EQ(RememberedCardPage(), 2);
    list->NextPage();
    EXPECT_EQ(list->GetPage(), 2) << "bounded by the page count";
    EXPECT_EQ(RememberedCardPage(), 3) << "the memory is not bounded";
    // The step back starts from the list's own page 2, giving 1. Starting from the remembered 3
    // would have given 2, so the check also tells the two counters apart.
    list->PrevPage();
    EXPECT_EQ(list->GetPage(), 1);
    // A tab shown (kind 20 with 1) restores the remembered page.
    SetRememberedCardPage(0);
    // The list stands at page 1 while the memory says 0, so a restore can be seen: the value 0
    // must leave the page alone and the value 1 must change it.
    list->OnChildMenuCommand(nullptr, 0);
    EXPECT_EQ(list->GetPage(), 1) << "only the value 1 restores";
    list->OnChildMenuCommand(nullptr, 1);
    EXPECT_EQ(list->GetPage(), 0);
}

TEST_F(cards_ListPanes, LockedAndUnmarkableClicks)
{
    // One card for each outcome: an ordinary one, a locked one and one of kind 2. With no
    // comparator chosen the rows follow the pool, so row numbers are card ids less one.
    Open<PRecycleList>({Card(1, 601), Card(2, 602, 0, true), Card(3, 603, 0, false, 2)});
    ASSERT_EQ(list->ItemCount(), 3);
    // The list keeps the pool's order (no comparator chosen yet).
    EXPECT_EQ(Click(1), 1) << "a locked card swallows the click";
    EXPECT_EQ(Click(2), 1) << "a special card is refused before the parent sees it";
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(Click(0), 0);
    EXPECT_EQ(Marked(), std::vector<std::uint32_t> {1});
    EXPECT_EQ(Click(0), 0);
    EXPECT_TRUE(Marked().empty()) << "again unmarks";
    // The open list marks nothing, and the parent sees the click.
    Open<POpenList>({Card(1, 601)});
    EXPECT_EQ(Click(0), 0);
    EXPECT_TRUE(Marked().empty());
}

TEST_F(cards_ListPanes, TheSixthRecycleMarkIsRefused)
{
    std::vector<SCard> cards;
    for (std::uint32_t i = 1; i <= 7; ++i) cards.push_back(Card(i, 600 + i));
    Open<PRecycleList>(cards);
    // Six clicks for five places: the click on row 5 leaves no mark, and the five earlier marks
    // stay as they were.
    for (int r = 0; r < 6; ++r) Click(r);
    EXPECT_EQ(Marked(), (std::vector<std::uint32_t> {1, 2, 3, 4, 5}));
    // Row 2 holds card 3, already marked, so this click unmarks it and leaves four. The click on
    // row 6 then marks card 7 as the fifth again.
    Click(2);
    Click(6);
    EXPECT_EQ(Marked(), (std::vector<std::uint32_t> {1, 2, 4, 5, 7})) << "unmarking frees a place";
}

TEST_F(cards_ListPanes, ALayoutOfFiveRowsMarksByItsPagesAndDetailsByTen)
{
    std::vector<SCard> cards;
    for (std::uint32_t i = 1; i <= 8; ++i) cards.push_back(Card(i, 600 + i));
    Open<PRecycleList>(cards, "_trow", 5);
    // Five rows a page make page 1 begin at entry 5, the sixth card, for marking. The double click
    // counts ten rows a page whatever the layout, so the same row stands for entry 10 there, and
    // with eight cards that is past the end.
    list->SetPage(1);
    Click(0);
    EXPECT_EQ(Marked(), (std::vector<std::uint32_t> {6})) << "the second page of five begins with the sixth card";
    std::vector<std::int64_t> opened;
    RegisterDialogOpener("CPlayerDetailGraphDlg", [&](SDialogRequest const& r) { opened = r.values; });
    ZRef<CPaneID> row0 = CPaneID::Make({0, 0});
    EXPECT_EQ(list->OnChildDblClicked(row0.get(), 0), 0) << "page 1 of ten holds no eleventh card";
    EXPECT_TRUE(opened.empty());
}

TEST_F(cards_ListPanes, StrengthenMarksTheCardAndItsMaterial)
{
    // Player 601: cards 1 (grade 3), 2 (grade 0, locked), 3 (grade 0) and
    // 4 (grade 0); player 602 has one card; 605's second card is +10.
    Open<PStrengthenList>({Card(1, 601, 3), Card(2, 601, 0, true), Card(3, 601, 0), Card(4, 601, 0), Card(5, 602, 0),
                           Card(6, 605, 9), Card(7, 605, 1)});
    // Player 605 has two cards, yet neither is markable: card 6 is at grade 9 and cannot be
    // strengthened, which leaves card 7 without a partner. Card 2 is locked, so it is neither
    // markable itself nor taken as material.
    std::vector<std::uint32_t> markable;
    for (int i = 0; i < list->ItemCount(); ++i)
        if (list->Items()[i]->markable)
            markable.push_back(list->Items()[i]->serialLow);
    EXPECT_EQ(markable, (std::vector<std::uint32_t> {1, 3, 4})) << "a second strengthenable card of the player needed";
    Click(0);
    EXPECT_EQ(Marked(), (std::vector<std::uint32_t> {1, 3})) << "the first unmarked, unlocked grade-0 card";
    // Cards 1 and 3 are marked when card 4 is clicked. The old pair is cleared before the material
    // is chosen, so card 3 is free again and is taken as the first unlocked grade-0 card. Card 1
    // cannot be the material because of its grade.
    Click(3);
    EXPECT_EQ(Marked(), (std::vector<std::uint32_t> {3, 4})) << "the others unmarked, then the first free grade 0";
    // Card 4 is marked now, so clicking it again dissolves the pair: its material, card 3, loses
    // its mark too.
    Click(3);
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(Click(4), 0) << "a card without a partner: not markable, the parent sees the click";
    EXPECT_EQ(Click(5), 1) << "a +10 card is never strengthenable";
    EXPECT_TRUE(Marked().empty());
}

TEST_F(cards_ListPanes, SortingByGradeAndTheDoubleClick)
{
    Open<POpenList>({Card(1, 601, 2), Card(2, 602, 7), Card(3, 603, 0), Card(4, 604, 7)});
    list->SortBy(kCardKeyGrade);
    EXPECT_EQ((std::vector<std::uint32_t> {Shown(0), Shown(1), Shown(2), Shown(3)}),
              (std::vector<std::uint32_t> {4, 2, 1, 3})) << "descending; equal grades reversed";
    // The second press sorts ascending from the order already shown, not from the pool's. That is
    // why cards 4 and 2, both at grade 7, stay as the first press left them; starting from the
    // pool's order would put 2 before 4.
    list->SortBy(kCardKeyGrade);
    EXPECT_EQ((std::vector<std::uint32_t> {Shown(0), Shown(1), Shown(2), Shown(3)}),
              (std::vector<std::uint32_t> {3, 1, 4, 2}));
    std::vector<std::int64_t> opened;
    RegisterDialogOpener("CPlayerDetailGraphDlg", [&](SDialogRequest const& r) { opened = r.values; });
    ZRef<CPaneID> row1 = CPaneID::Make({1, 0}), row6 = CPaneID::Make({6, 0});
    EXPECT_EQ(list->OnChildDblClicked(row1.get(), 0), 1);
    // Row 1 shows card 1 after the second sort, so the request carries its player 601, its grade 2
    // and the option 0. The row is resolved through the sorted entries, not through the pool's
    // order.
    EXPECT_EQ(opened, (std::vector<std::int64_t> {601, 2, 0}));
    opened.clear();
    EXPECT_EQ(list->OnChildDblClicked(row6.get(), 0), 0) << "no entry behind the row";
    EXPECT_TRUE(opened.empty());
    // Two clicks at one place, as the window brings them, reach the list
    // as its row's double click.
    DWORD now = 5000;
    pm->SetClock([&now] { return now; });
    list->UpdateAll();
    ClickThroughWindow(pm, list->GetChildByIndex(0));
    // The replaced clock decides how far apart the two clicks are: 100 milliseconds here, near
    // enough to count as one double click. The clock function refers to the local `now`, so it is
    // taken back before the test ends.
    now += 100;
    ClickThroughWindow(pm, list->GetChildByIndex(0));
    EXPECT_EQ(opened, (std::vector<std::int64_t> {603, 0, 0}));
    pm->SetClock({});
}

TEST_F(cards_ListPanes, RowsDrawTheirCards)
{
    // Kind 5 makes this a term card: its row shows a dash instead of a number of games and writes
    // the expiry date in child 21.
    SCard special = Card(4, 604, 2, false, 5);
    special.expiryDate.wYear = 2027;
    special.expiryDate.wMonth = 3;
    special.expiryDate.wDay = 9;
    Open<PRecycleList>({Card(1, 601, 9, true, 0, true), Card(2, 602, 3, false, 0, true), Card(3, 603, 0), special,
                        Card(5, 999, 1), Card(6, 606, 0, false, 2)},
                       "_cardrow");
    // A child that is missing or no text control gives "(none)", which no expectation uses, so a
    // shifted layout fails the comparison instead of looking like an empty field.
    auto text = [&](int row, int child) {
        auto* t = dynamic_cast<CTxtCtrl*>(list->GetChildByIndex(row)->GetChildByIndex(child));
        return t ? t->GetText() : u"(none)";
    };
    auto colour = [&](int row) {
        auto* t = dynamic_cast<CTxtCtrl*>(list->GetChildByIndex(row)->GetChildByIndex(7));
        return t ? t->m_fontColor : 0u;
    };
    auto shown = [&](int row, int child) { return list->GetChildByIndex(row)->GetChildByIndex(child)->IsVisible(); };
    EXPECT_EQ(text(0, 3), u"+10");
    // Each row's own position: 601 a sweeper, 602 a right wing-back.
    EXPECT_EQ(text(0, 6), u"SW");
    EXPECT_EQ(text(1, 6), u"RWB");
    EXPECT_EQ(list->GetChildByIndex(1)->GetChildByIndex(6)->GetTooltipText(), GetLongPositionName(2));
    EXPECT_EQ(text(0, 11), u"1") << "games left";
    // The base total of player 601 is the one attribute the fixture sets, 601 - 600 = 1. The games
    // left are also 1, from card id 1, so these two fields carry the same number for different
    // reasons.
    EXPECT_EQ(text(0, 9), u"1") << "the base total";
    EXPECT_EQ(colour(0), kCardRowBrown) << "locked wins over highlighted";
    EXPECT_TRUE(shown(0, 16)) << "the lock";
    EXPECT_EQ(colour(1), kCardRowBlue);
    EXPECT_FALSE(shown(1, 16));
    EXPECT_EQ(colour(2), kCardRowBlack) << "markable";
    EXPECT_EQ(colour(3), kCardRowGrey) << "a special card is not recyclable";
    EXPECT_EQ(text(3, 11), u"-") << "a term card";
    EXPECT_EQ(text(3, 21), u"2027-03-09 만료");
    EXPECT_FALSE(shown(3, 13) || shown(3, 14) || shown(3, 15)) << "no commands on special cards";
    EXPECT_TRUE(shown(2, 13) && shown(2, 14) && shown(2, 15));
    EXPECT_EQ(list->GetChildByIndex(2)->GetChildByIndex(14)->GetTooltipText(), u"레벨 1 선수로 교환");
    EXPECT_EQ(text(4, 3), u"") << "a player the table lacks draws nothing";
    // A double click in the middle of a drawn row opens the card's detail.
    {
        std::vector<std::int64_t> opened;
        RegisterDialogOpener("CPlayerDetailGraphDlg", [&](SDialogRequest const& r) { opened = r.values; });
        DWORD now = 5000;
        pm->SetClock([&now] { return now; });
        auto doubleClick = [&](int row) {
            // The point is taken in root coordinates because window messages are hit-tested from
            // the root pane. The middle of the row's main button is used, so the test also shows
            // that nothing drawn over the button catches the click.
            const PANERECT r = list->GetChildByIndex(row)->GetChildByIndex(0)->GetRectOnRoot();
            const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            // Each click is a move, a press and a release, as a window would deliver it. The clock
            // moves 30 milliseconds after each release, which keeps the second click within the
            // double-click time.
            for (int i = 0; i < 2; ++i) {
                pm->OnWindowMessage(WM_MOUSEMOVE, 0, at);
                pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
                pm->OnWindowMessage(WM_LBUTTONUP, 0, at);
                now += 30;
            }
        };
        doubleClick(1);
        EXPECT_EQ(opened, (std::vector<std::int64_t> {602, 3, 0}));
        pm->SetClock({});
        RegisterDialogOpener("CPlayerDetailGraphDlg", {});
    }
    EXPECT_EQ(text(5, 21), u"금색 물음표 카드 (명예) 2") << "kinds 1 to 3 show their name";
    for (int child : {20, 12})
        EXPECT_EQ(list->GetChildByIndex(5)->GetChildByIndex(child)->GetTooltipText(),
                  u"금색 물음표 카드 (명예) 2는 재활용이 불가능합니다.") << child;
}

TEST_F(cards_ListPanes, AConversionAnswerForARowThatDidNotAskOnlyClearsTheFace)
{
    OpenView({Card(1, 601, 2), Card(2, 602, 3)});
    ASSERT_EQ(view->Face()->Player(), 601u);
    auto* row = dynamic_cast<PCardListitem*>(list->GetChildByIndex(1));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->Pending());
    // The body of a conversion answer is a text followed by the player's id; the number 237 comes
    // before both and is read off before the row sees the packet.
    CSendPacket p(237);
    p.WriteString(ZXStringW(u""));
    p.WriteU32(602);
    CInPacket in(p);
    in.ReadU16();
    EXPECT_EQ(row->OnPacket(237, in), 0) << "every row sees the answer";
    EXPECT_EQ(view->Face()->Player(), 0u) << "the card face cleared";
    // A body that ends early is refused without reading past it.
    view->Face()->SetCard(601, 2, 1);
    // This body holds nothing but the 16-bit number 5, so neither the text nor the player id can
    // be read in full. The face is set to player 601 first: it has to keep that player, which
    // shows that a refused body has no effect.
    CSendPacket cut(237);
    cut.WriteU16(5);
    CInPacket short_(cut);
    short_.ReadU16();
    EXPECT_EQ(row->OnPacket(237, short_), 0);
    EXPECT_EQ(view->Face()->Player(), 601u);
}

TEST_F(cards_ListPanes, AConversionAndARentalAnsweredTellTheServerTheSquadChanged)
{
    CSentRecorder sent;
    SetClientConnectionForTesting(&sent);
    std::vector<std::u16string> boxes;
    std::vector<int> kinds;
    SCardTransferSeam seam;
    // The seam stands in for the message box: it records each text and its button kind and answers
    // yes, so the conversion goes on to send its request without a real dialog.
    seam.box = [&](std::u16string const& text, int kind) {
        boxes.push_back(text);
        kinds.push_back(kind);
        return true;
    };
    SetCardTransferSeam(seam);
    // Card 30 has 30 games left: it can be turned into a player.
    OpenView({Card(30, 601, 2), Card(31, 602, 3)});
    auto* row = dynamic_cast<PCardListitem*>(list->GetChildByIndex(0));
    ASSERT_NE(row, nullptr);
    ZRef<CPaneID> convert = CPaneID::Make({14});
    row->OnChildBtnClicked(convert.get(), 0);
    ASSERT_EQ(sent.Ids(), std::vector<WORD> {193});
    EXPECT_EQ(kinds, std::vector<int> {3}) << "the question has OK and Cancel";
    EXPECT_TRUE(row->Pending());
    // Builds an answer and hands it to the row as the dispatcher would. The two answers differ in
    // their body: the conversion's (237) has the player's id after the text, the rental's (143)
    // has the text alone.
    auto answer = [&](WORD id, std::u16string const& text, bool player) {
        CSendPacket p(id);
        p.WriteString(ZXStringW(text.c_str()));
        if (player)
            p.WriteU32(601);
        CInPacket in(p);
        in.ReadU16();
        return row->OnPacket(id, in);
    };
    boxes.clear();
    EXPECT_EQ(answer(237, u"", true), 0);
    EXPECT_EQ(sent.Ids(), (std::vector<WORD> {193, 108, 179, 18})) << "108 and 179 empty, then the team";
    EXPECT_TRUE(sent.sent[1].fields.empty() && sent.sent[2].fields.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"선수가 성공적으로 팀에 합류하였습니다"), std::u16string::npos);
    EXPECT_FALSE(row->Pending());
    EXPECT_EQ(view->Face()->Player(), 0u);
    // The rental's answer: a refusal only shows its text; success sends
    // 108, 179 and the team and tells so. Only one row takes it.
    sent.sent.clear();
    boxes.clear();
    EXPECT_EQ(answer(143, u"임대할 수 없습니다", false), 1);
    EXPECT_TRUE(sent.sent.empty());
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"임대할 수 없습니다"});
    boxes.clear();
    // The conversion answer has already cleared the face, so a card is put back; otherwise the
    // last check could not tell whether the rental cleared it.
    view->Face()->SetCard(601, 2, 1);
    EXPECT_EQ(answer(143, u"", false), 1);
    EXPECT_EQ(sent.Ids(), (std::vector<WORD> {108, 179, 18}));
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"선수가 성공적으로 임대되어 팀에 합류하였습니다"});
    EXPECT_EQ(view->Face()->Player(), 0u);
    SetCardTransferSeam({});
    SetClientConnectionForTesting(nullptr);
}

TEST_F(cards_ListPanes, TheExtendedPagingOverTwentyFivePages)
{
    std::vector<SCard> cards;
    // The remainder keeps the players within 600 to 639, which the table knows, however many cards
    // there are. 250 cards at ten a page make 25 pages, numbered 0 to 24.
    for (std::uint32_t i = 1; i <= 250; ++i) cards.push_back(Card(i, 600 + i % 40));
    OpenView(cards);
    ASSERT_NE(list.get(), nullptr);
    ASSERT_EQ(list->GetPageCount(), 25);
    auto* text = dynamic_cast<CTxtCtrl*>(view->GetChildByIndex(PCardView::kPager)->GetChildByIndex(4)->GetChildByIndex(2));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRect().left, kExpandedPageTextX);
    // Button 0 goes to the first page, 1 to the last, 2 ten back and 3 ten forward. Jumps are cut
    // to the range: 20 + 10 ends at 24 and 7 - 10 at 0. Staying in place at either end is covered
    // by {24, 3, 24} and {0, 2, 0}.
    struct Case {
        int from, button, to;
    } const cases[] = {
        {3, 3, 13}, {20, 3, 24}, {7, 2, 0}, {12, 2, 2}, {5, 0, 0}, {5, 1, 24}, {24, 3, 24}, {0, 2, 0},
    };
    for (Case const& c : cases) {
        list->SetPage(c.from);
        ClickView({PCardView::kPager, c.button});
        EXPECT_EQ(list->GetPage(), c.to) << "from " << c.from << " by button " << c.button;
        // Unlike the plain next page at the end of a list, these jumps remember the page after it
        // was bounded.
        EXPECT_EQ(RememberedCardPage(), c.to);
    }
    list->SetPage(24);
    ClickView({PCardView::kPager, 4, 0});
    EXPECT_EQ(list->GetPage(), 23) << "the pager's previous";
    view->UpdateAll();
    EXPECT_TRUE(Enabled(0) && Enabled(1) && Enabled(2) && Enabled(3));
    list->SetPage(24);
    view->UpdateAll();
    EXPECT_TRUE(Enabled(0) && Enabled(2));
    EXPECT_FALSE(Enabled(1) || Enabled(3)) << "no page after the last";
}

TEST_F(cards_ListPanes, OnePageDisablesEveryPagingButton)
{
    // No cards and exactly ten cards are the two edges of a single page: the tenth card must not
    // open a second one. In both cases there is nowhere to go, so the jump buttons are off and the
    // page text is blank.
    for (int n : {0, 10}) {
        std::vector<SCard> cards;
        for (int i = 1; i <= n; ++i) cards.push_back(Card(static_cast<std::uint32_t>(i), 601));
        OpenView(cards);
        view->UpdateAll();
        EXPECT_FALSE(Enabled(0) || Enabled(1) || Enabled(2) || Enabled(3)) << n << " cards";
        auto* text = dynamic_cast<CTxtCtrl*>(view->GetChildByIndex(PCardView::kPager)->GetChildByIndex(4)->GetChildByIndex(2));
        EXPECT_EQ(text->GetText(), u"") << n << " cards";
    }
}

TEST_F(cards_ListPanes, TheSortMemoryAndItsReplay)
{
    OpenView({Card(1, 601, 2), Card(2, 602, 7), Card(3, 603, 0)});
    // The memory starts at another column with its flag set, so the first click on column 3 has to
    // change both parts. The flag would look untouched if it began at 0.
    CardSortMemory() = {5, 1};
    ClickView({3});
    EXPECT_EQ(CardSortMemory().column, 3);
    EXPECT_EQ(CardSortMemory().descending, 0) << "another column resets the flag";
    ClickView({3});
    EXPECT_EQ(CardSortMemory().descending, 1) << "the same column inverts it";
    EXPECT_EQ(view->SortColumn(), 3);
    EXPECT_EQ(view->SortDescending(), 1);
    ClickView({5});
    EXPECT_EQ(CardSortMemory().column, 5);
    EXPECT_EQ(CardSortMemory().descending, 0);
    // Any other button forgets the view's column: the next tab show
    // replays the remembered one (one click on button 4 here).
    ClickView({PCardView::kExtend});
    EXPECT_EQ(view->SortColumn(), 0);
    CardSortMemory() = {kCardKeyGrade, 0};
    // Counting the comparators before the call shows whether a replay happened: grade has not been
    // chosen in this list yet, so replaying it would add an entry.
    const std::size_t before = list->Comparators().size();
    view->OnChildMenuCommand(nullptr, 0);
    EXPECT_EQ(list->Comparators().size(), before) << "only the value 1 replays";
    view->OnChildMenuCommand(nullptr, 1);
    EXPECT_EQ(view->SortColumn(), kCardKeyGrade);
    ASSERT_FALSE(list->Comparators().empty());
    EXPECT_EQ(list->Comparators().back().kind, kCardKeyGrade);
    // Flag 0 goes with a kind's first choice, which sorts descending, so card 2 with grade 7 comes
    // first.
    EXPECT_EQ(Shown(0), 2u) << "the highest grade first";
    // The same column with another direction: one replay, then the view
    // takes the remembered flag.
    CardSortMemory().descending ^= 1;
    const bool wasDescending = list->Comparators().back().descending;
    view->OnChildMenuCommand(nullptr, 1);
    EXPECT_NE(list->Comparators().back().descending, wasDescending);
    EXPECT_EQ(view->SortDescending(), CardSortMemory().descending);
}

TEST_F(cards_ListPanes, TheExtendButtonAsksThenSendsTheRenewal)
{
    // Stands in for the real question box and connection: it records both and gives the answer the
    // test has set. It begins with no, so the first click proves that sending depends on the
    // answer.
    struct Ui : IItemHelperUi {
        std::vector<std::u16string> asked;
        std::vector<CSendPacket> sent;
        bool answer = false;
        bool Ask(std::u16string const& text) override
        {
            asked.push_back(text);
            return answer;
        }
        void Send(CSendPacket const& p) override { sent.push_back(p); }
    } ui;
    SetItemHelperUi(&ui);
    // Cards 50 and 100 have no games left: two expired cards at grade 1.
    OpenView({Card(50, 601, 1), Card(100, 602, 1), Card(7, 603, 1)});
    ClickView({PCardView::kExtend});
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_NE(ui.asked[0].find(u"총 2장"), std::u16string::npos);
    EXPECT_TRUE(ui.sent.empty()) << "cancel sends nothing";
    ui.answer = true;
    // The same click with the answer yes sends one packet: the number 197, then a 64-bit 0 where a
    // single card's serial would differ.
    ClickView({PCardView::kExtend});
    ASSERT_EQ(ui.sent.size(), 1u);
    CInPacket in(ui.sent[0]);
    EXPECT_EQ(in.ReadU16(), 197);
    EXPECT_EQ(in.ReadU64(), 0u);
    ClickView({2});
    EXPECT_EQ(ui.asked.size(), 2u) << "only child 13 asks";
    SetItemHelperUi(nullptr);
}

TEST_F(cards_ListPanes, TheRowMenuOnTheCardMainScreenSearchesOrLocks)
{
    CSentRecorder sent;
    SetClientConnectionForTesting(&sent);
    // The current seam is copied and only its search is replaced, so the card main screen keeps
    // the rest of its behaviour. The saved copy goes back at the end, because the seam is shared
    // by the whole process.
    SCardScreenSeam const saved = CardScreenSeam();
    SCardScreenSeam seam = saved;
    std::vector<std::uint32_t> searched;
    seam.searchAuction = [&](std::u16string const&, std::vector<std::uint32_t> const& players) { searched = players; };
    SetCardScreenSeam(seam);
    int chosen = 0, shown = 0;
    PCardListitem::m_menu = [&](std::vector<std::u16string> const& items) {
        ++shown;
        EXPECT_EQ(items, (std::vector<std::u16string> {u"경매시장에서 검색", u"카드 잠금 설정"}));
        return chosen;
    };
    // The path {0} is counted from the row, since the row's own handler is called and not the
    // list's. Row 0 shows card 1, so the search and the lock both refer to player 601's card.
    auto rclick = [&] {
        ZRef<CPaneID> id = CPaneID::Make({0});
        list->GetChildByIndex(0)->OnChildRClicked(id.get(), 0);
    };
    // Outside the card main screen the rows have no menu.
    OpenView({Card(1, 601, 2), Card(2, 602, 3)});
    rclick();
    EXPECT_EQ(shown, 0);
    view->Close();
    // The same view is opened again as a child of a card main screen. The parent is the only
    // difference from the first attempt, so it alone decides whether the row offers its menu.
    ZRef<PCardMain> main = new PCardMain();
    CPane::AddChild(pm->GetRoot(), main.get(), 0, 0);
    OpenView({Card(1, 601, 2), Card(2, 602, 3)}, main.get());
    rclick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(searched, std::vector<std::uint32_t> {601}) << "the card main screen searches for the row's player";
    chosen = 1;
    sent.sent.clear();
    rclick();
    ASSERT_EQ(sent.Ids(), std::vector<WORD> {198});
    // Eight bytes of serial fill the fields 0 to 7, so the wish to lock is field 8. It is 1
    // because the card is unlocked and the menu therefore offers to lock it.
    EXPECT_EQ(sent.sent[0].fields.size(), 9u) << "u64 serial, u8 lock";
    EXPECT_EQ(sent.sent[0].fields[8], 1);
    // The row waits for the card list (223), the lock's answer; no 198 comes
    // back (from the server, 198 is another message), so waiting for one
    // would hold the row's input for the whole time-out.
    CPane* row = list->GetChildByIndex(0);
    EXPECT_EQ(row->AwaitedCount(), 1u);
    EXPECT_FALSE(row->IsInputActive());
    CSendPacket answer(PCardList::kCardListMessage);
    CInPacket in(answer);
    in.ReadU16();
    row->OnPacket(PCardList::kCardListMessage, in);
    EXPECT_EQ(row->AwaitedCount(), 0u) << "223 answers the lock";
    PCardListitem::m_menu = {};
    SetCardScreenSeam(saved);
    SetClientConnectionForTesting(nullptr);
    // The view is a child of the main screen and is closed before it.
    view->Close();
    main->Close();
}

TEST_F(cards_ListPanes, TheFaceFollowsTheMouseNotThePage)
{
    std::vector<SCard> cards;
    for (std::uint32_t i = 1; i <= 15; ++i) cards.push_back(Card(i, 600 + i, i % 10));
    OpenView(cards);
    ASSERT_NE(view->Face(), nullptr);
    EXPECT_TRUE(view->FaceShown());
    EXPECT_EQ(view->Face()->Player(), 601u) << "the first row after the initial update";
    list->NextPage();
    EXPECT_EQ(view->Face()->Player(), 601u) << "a page turn keeps the face";
    // The list is on page 1 now, so row 2 stands for entry 12, the 13th card, which is player
    // 613's. The face changes only at this point, although the rows changed with the page turn.
    ZRef<CPaneID> row2 = CPaneID::Make({PCardView::kList, 2});
    view->OnChildMouseEnter(row2.get(), 0);
    EXPECT_EQ(view->Face()->Player(), 613u);
}

} // namespace

// ------------------------------------------------------------ renting

// numpy computes the rental base in single precision, the discount and the
// floor at 0 in integers; every case agrees. The bands: 1400-band players
// beyond the first and every 1500-band player raise the base.
TEST(cards_Rental, TheBaseAgreesWithNumpyFloat32AndNeverGoesBelowZero)
{
    // The cases sit at the formula's edges: strength 1300 and 1301, where the fixed 100 gives way
    // to the formula; band counts below and above the table; a discount above 100 and one below 0,
    // which are cut to the range; and surplus points large enough to turn the result negative.
    struct SCase {
        int c1400, c1500, strength, surplus, discount;
    } const cases[] = {{0, 0, 1300, 0, 0},    {0, 0, 1301, 0, 0},   {1, 1, 1650, 20, 0},  {3, 2, 1800, 0, 10},
                       {2, 9, 2100, 35, 25},  {0, 12, 1999, 1, 0},  {1, 0, 1400, 1000, 0}, {1, 0, 1500, 2000, 0},
                       {5, 5, 1700, 0, 150},  {4, 1, 1777, 3, 7},   {11, 0, 2400, 0, -5}, {6, 3, 1880, 44, 100}};
    std::string list;
    for (SCase const& c : cases)
        list += "(" + std::to_string(c.c1400) + "," + std::to_string(c.c1500) + "," + std::to_string(c.strength) + "," +
                std::to_string(c.surplus) + "," + std::to_string(c.discount) + "),";
    int status = -1;
    // Example for {1, 1, 1650, 20, 0}: the first 1400-band player does not count, so k is 1 and b
    // is 3000. The strength term is (1650 - 20 - 1800) / 700 + 1, about 0.757, and the product is
    // cut to 2271. The discount is applied to the magnitude, and the floor comes last.
    const std::string out = CommandOutput(
        "/usr/bin/python3 -c \"import numpy as np\n"
        "B = {2: 4000, 3: 5000, 4: 6000, 5: 7500, 6: 9500, 7: 11500, 8: 14000, 9: 17000}\n"
        "def base(c1, c2, s, u, d):\n"
        "    k = max(c1 - 1, 0) + c2\n"
        "    b = 3000 if k <= 1 else 20000 if k >= 10 else B[k]\n"
        "    p = 100 if s <= 1300 else int(np.trunc((np.float32(s - u - 1800) / np.float32(700) + np.float32(1)) * "
        "np.float32(b)))\n"
        "    d = min(max(d, 0), 100)\n"
        "    q = abs(p) * (100 - d) // 100\n"
        "    return max(q if p >= 0 else -q, 0)\n"
        "print(' '.join(str(base(*c)) for c in [" + list + "]))\"",
        &status);
    ASSERT_EQ(status, 0);
    std::istringstream in(out);
    std::size_t n = 0;
    for (long long want; in >> want; ++n) {
        // More numbers than cases would index past the array, so the loop stops here. Fewer
        // numbers are caught by the count check after it; without that, empty output would pass
        // with nothing compared.
        ASSERT_LT(n, std::size(cases));
        SCase const& c = cases[n];
        EXPECT_EQ(CardRentalBase(c.c1400, c.c1500, c.strength, c.surplus, c.discount), want) << n;
    }
    EXPECT_EQ(n, std::size(cases));
    EXPECT_EQ(CardRentalBase(1, 0, 1400, 1000, 0), 0) << "the formula's -3000 floored";
}

// Python's doubles and integer division by grade band.
TEST(cards_Rental, ThePricesByGrade)
{
    // The wanted prices fall into three grade bands: 0 to 3, 4 to 7, and 8 to 9, with both ends of
    // each band tested. Fractions are dropped: base 7 at grade 6 gives 8, 17 and 42, where 2.5
    // times 7 would be 17.5. Grade 10 is outside the range and gives zeros.
    struct SCase {
        std::int64_t base;
        std::uint32_t grade;
        SCardRentalPrices want;
    } const cases[] = {
        {100, 2, {80, 166, 400}},          {50, 2, {40, 83, 200}},           {12345, 0, {9876, 20575, 49380}},
        {12345, 3, {9876, 20575, 49380}},  {12345, 4, {14814, 30862, 74070}}, {12345, 7, {14814, 30862, 74070}},
        {12345, 8, {24690, 61725, 164600}}, {12345, 9, {24690, 61725, 164600}}, {12345, 10, {0, 0, 0}},
        {0, 5, {0, 0, 0}},                 {7, 6, {8, 17, 42}},
    };
    for (auto const& c : cases) {
        const SCardRentalPrices got = CardRentalPrices(c.base, c.grade);
        EXPECT_EQ(got, c.want) << c.base << " at grade " << c.grade << ": " << got.for30 << " " << got.for50 << " "
                               << got.for100;
    }
}

// Adds a league context to the list fixture, for marks and prices that depend on the user's squad,
// and clears the further process-wide state these tests fill: bingo boards, server records, the
// rental dialog's opener and the message box seam.
class cards_RowMarks : public cards_ListPanes {
protected:
    void SetUp() override
    {
        cards_ListPanes::SetUp();
        // The context is built on the player data, so the base fixture's setup has to run first.
        league = std::make_unique<ScopedTestLeagueContext>(data.get());
    }
    void TearDown() override
    {
        // The context goes before the base teardown, which destroys the player data it was built
        // on.
        league.reset();
        CServerEventList::Get().Records().clear();
        RegisterDialogOpener("CRentPlayer", {});
        SetCardTransferSeam({});
        delete CMyBingoPool::Published();
        cards_ListPanes::TearDown();
    }
    // Replaces the whole squad, so each call describes it completely and an empty list leaves
    // nobody in it. The second value of a pair is the player's special kind, which the rental
    // limit looks at. Rows already drawn do not change until the list is reloaded.
    void Squad(std::vector<std::pair<std::uint32_t, std::uint8_t>> const& players)
    {
        auto& squad = league->Context().m_squad;
        squad.RemoveAll();
        for (auto const& [id, kind] : players) {
            OBMMPlayer p;
            p.playerId = id;
            p.specialKind = kind;
            p.positions[0] = 0;
            squad.AddTail(p);
        }
    }
    CTxtCtrl* Text(int row, int child)
    {
        return dynamic_cast<CTxtCtrl*>(list->GetChildByIndex(row)->GetChildByIndex(child));
    }
    CPane* Child(int row, int child) { return list->GetChildByIndex(row)->GetChildByIndex(child); }

    std::unique_ptr<ScopedTestLeagueContext> league;
};

TEST_F(cards_RowMarks, KeysFromThePoolTheTableAndTheLeagueSquad)
{
    Open<POpenList>({Card(1, 601, 4, true), Card(2, 999, 4)});
    // The grade key's +1 follows the squad of the user's league context,
    // as the session's data services answer it.
    Squad({{601, 0}});
    // The services are a local object published through a process-wide pointer, which is why the
    // test sets that pointer back to null at its end.
    CCareerDataServices services(*CShop::GetInstance(), league->Context(), data.get());
    SetDataServices(&services);
    CAuctionStdPrice prices(0);
    prices.ModifyPriceInfo(601, 4, 605, 50);
    SCardKeySource s = DefaultCardKeySource();
    // Only the prices are replaced; the table and the pool stay the process's own, so the other
    // keys come from the same sources as in the list itself.
    s.prices = &prices;
    SCardData const& known = *list->Items()[0];
    // Player 601 with card 1 gives position 601 % 5 = 1, total 601 - 600 = 1 and 1 % 50 = 1 game.
    // The price 605 is the one entered above for grade 4. The grade key is 9 here and 8 once the
    // squad is empty, so the squad makes up exactly 1. Kinds 0 and 19 carry no key.
    struct Case {
        int kind;
        std::int32_t number;
    } const cases[] = {{kCardKeyLocked, 1}, {kCardKeyGrade, 9}, {kCardKeyPosition, 1}, {kCardKeyTotal, 1},
                       {kCardKeyStdPrice, 605}, {kCardKeyGames, 1}, {0, 0}, {19, 0}};
    for (Case const& c : cases) {
        SSortKey k = CardSortKey(known, c.kind, s);
        EXPECT_EQ(k.kind, 0) << c.kind;
        EXPECT_EQ(k.number, c.number) << c.kind;
    }
    EXPECT_EQ(CardSortKey(known, kCardKeyFamilyName, s).text, ZXStringW(u"이"));
    for (int kind = 0; kind < kCardSortKinds; ++kind) {
        SSortKey k = CardSortKey(*list->Items()[1], kind, s);
        EXPECT_TRUE(k.kind == 0 && k.number == 0) << "a player the table lacks, kind " << kind;
    }
    Squad({});
    EXPECT_EQ(CardSortKey(known, kCardKeyGrade, s).number, 8) << "out of the league squad";
    SetDataServices(nullptr);
}

TEST_F(cards_RowMarks, TheBingoMarkOnlyForOpenBingoCardsAndUnlockedCards)
{
    SBingo open, closed, done;
    open.playerIds[3] = 602;
    // Player 601 is on the open bingo card as well, so the mark missing from his row can only come
    // from his card's lock.
    open.playerIds[4] = 601;
    closed.playerIds[0] = 603;
    closed.state = 1;
    done.playerIds[0] = 604;
    done.done = true;
    // The pool hands out its boards for reading only; the cast lets the test fill them directly
    // instead of building a server packet.
    auto& boards = const_cast<ZList<SBingo>&>(CMyBingoPool::GetInstance()->GetBoards());
    for (SBingo const& b : {open, closed, done}) boards.AddTail(b);
    Open<POpenList>({Card(1, 601, 1, true), Card(2, 602, 1), Card(3, 603, 1), Card(4, 604, 1), Card(5, 605, 1)},
                    "_cardrow");
    EXPECT_FALSE(Child(0, 8)->IsVisible()) << "a locked card";
    ASSERT_TRUE(Child(1, 8)->IsVisible());
    EXPECT_EQ(Child(1, 8)->GetTooltipText(), u"빙고카드에 등록된 유니폼 카드 입니다.");
    auto* mark = dynamic_cast<CImgCtrl*>(Child(1, 8));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->TStateTrigger<int>::GetState(), GetPositidaZuri(602 % 5) + 1) << "the position line + 1";
    EXPECT_FALSE(Child(2, 8)->IsVisible()) << "a closed bingo card";
    EXPECT_FALSE(Child(3, 8)->IsVisible()) << "a finished bingo card";
    EXPECT_FALSE(Child(4, 8)->IsVisible()) << "on no bingo card";
}

TEST_F(cards_RowMarks, TheTeamBonusNeedsTheSquadsCardsAndThePlayerInIt)
{
    std::vector<SCard> cards;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> squad;
    // Sixteen players, each in the squad with a card in the pool, meet the team-card rule. Card 30
    // belongs to player 620, who is left out of the squad.
    for (std::uint32_t i = 0; i < 16; ++i) {
        cards.push_back(Card(1 + i, 600 + i, 1));
        squad.push_back({600 + i, 0});
    }
    cards.push_back(Card(30, 620, 1));
    Squad(squad);
    Open<POpenList>(cards, "_cardrow");
    // Card 1 has 1 game left; the player of card 30 is not in the squad.
    EXPECT_EQ(Text(1, 3)->GetText(), u"+4") << "grade 1: 2, and 2 for the team";
    EXPECT_EQ(Text(1, 3)->m_fontColor, 0xffffffffu);
    // Player 601, whose row is checked, stays in the squad of fifteen. The bonus must go because
    // of the number alone, not because he left.
    Squad({squad.begin(), squad.begin() + 15});
    list->Reload(0);
    EXPECT_EQ(Text(1, 3)->GetText(), u"+2") << "fifteen players do not meet the rule";
    EXPECT_EQ(Text(1, 3)->m_fontColor, 0xff000000u);
}

TEST_F(cards_RowMarks, LegendaryAndWorldElevenBackgroundsAndTheRowColourOnTheButton)
{
    data->m_players.GetOrAdd(602).playerClass = 3;
    data->m_players.GetOrAdd(603).playerClass = 4;
    Open<POpenList>({Card(1, 601, 1, false, 0, true), Card(2, 602, 1), Card(3, 603, 1)}, "_cardrow");
    // Returns the picture and the colour of the row's main button in one state, so both can be
    // compared at once. A missing button or state gives "(none)", which matches no expected
    // picture.
    auto look = [&](int row, BTN_STATE state) {
        auto* b = dynamic_cast<CRawBtnCtrl*>(Child(row, 0));
        BTNSTATEDATA const* d = b ? b->BtnData(state) : nullptr;
        return d ? std::make_pair(d->path, d->color) : std::make_pair(std::u16string(u"(none)"), 0u);
    };
    const std::u16string own = look(0, BTN_STATE_NORMAL).first;
    EXPECT_FALSE(own.empty()) << "the layout's own picture kept";
    EXPECT_EQ(own.find(u"cardauction"), std::u16string::npos);
    EXPECT_EQ(look(0, BTN_STATE_NORMAL).second, kCardRowBlue);
    EXPECT_EQ(look(0, BTN_STATE_ROLLOVER).second, kCardRowBlue);
    EXPECT_EQ(look(0, BTN_STATE_PRESSED).second, kCardRowBlue);
    EXPECT_FALSE(look(0, BTN_STATE_ROLLOVER).first.empty()) << "pictures kept";
    EXPECT_EQ(look(1, BTN_STATE_NORMAL), std::make_pair(std::u16string(u"cardauction\\_list_bg_legendary.tga"), 0xff000000u));
    EXPECT_EQ(look(2, BTN_STATE_NORMAL).first, u"cardauction\\_list_bg_orbaworld11.tga");
    // A row that showed a legendary player gets its own picture back.
    data->m_players.GetOrAdd(602).playerClass = 0;
    // The reload draws the same row again, now with an ordinary player. Rows are reused for other
    // cards, so a replaced picture would stay if the layout's own had not been kept for putting
    // back.
    list->Reload(0);
    EXPECT_EQ(look(1, BTN_STATE_NORMAL).first, own);
    // Every card type on one page: only the legendary (3) and world-eleven
    // (4) players have backgrounds of their own; the ordinary (0), W (2)
    // and season (10, 11) players keep the layout's, in the row colour.
    const struct {
        std::int32_t playerClass;
        char16_t const* background;  // null: the layout's own
    } types[] = {{0, nullptr}, {2, nullptr}, {3, u"cardauction\\_list_bg_legendary.tga"},
                 {4, u"cardauction\\_list_bg_orbaworld11.tga"}, {10, nullptr}, {11, nullptr}};
    std::vector<SCard> cards;
    for (std::uint32_t i = 0; i < std::size(types); ++i) {
        data->m_players.GetOrAdd(610 + i).playerClass = types[i].playerClass;
        cards.push_back(Card(10 + i, 610 + i, 1));
    }
    Open<POpenList>(cards, "_cardrow");
    for (int row = 0; row < static_cast<int>(std::size(types)); ++row) {
        SCOPED_TRACE(testing::Message() << "card type " << types[row].playerClass);
        const auto normal = look(row, BTN_STATE_NORMAL);
        EXPECT_EQ(normal.first, types[row].background ? std::u16string(types[row].background) : own);
        // A row with a background of its own takes black whatever its state, while the others take
        // the colour their entry asks for. These cards are not markable in an open list, so the
        // two colours really differ.
        EXPECT_EQ(normal.second, types[row].background ? kCardRowBlack : CardRowColour(*list->EntryOfRow(row)));
    }
}

TEST_F(cards_RowMarks, RentingRefusesThenAsksThenOpensTheDialogWithThePrices)
{
    std::vector<std::u16string> boxes;
    std::vector<int> kinds;
    bool yes = false;
    SCardTransferSeam seam;
    // The box answers with `yes` as it stands at the time of the call, so the test can decline
    // first and accept later without installing another seam.
    seam.box = [&](std::u16string const& text, int kind) {
        boxes.push_back(text);
        kinds.push_back(kind);
        return yes;
    };
    SetCardTransferSeam(seam);
    std::vector<std::vector<std::int64_t>> opened;
    RegisterDialogOpener("CRentPlayer", [&](SDialogRequest const& r) { opened.push_back(r.values); });
    Open<POpenList>({Card(31, 601, 2, true), Card(32, 602, 2), Card(33, 603, 10)}, "_cardrow");
    auto rent = [&](int row) {
        ZRef<CPaneID> id = CPaneID::Make({15});
        dynamic_cast<PCardListitem*>(list->GetChildByIndex(row))->OnChildBtnClicked(id.get(), 0);
    };
    rent(0);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"잠긴 유니폼 카드로 선수 임대를 할 수 없습니다.\n카드 잠금을 해제 해 주세요."});
    boxes.clear();
    Squad({{700, 1}, {701, 10}, {702, 0}, {703, 4}});
    rent(1);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"선수 임대는 3명까지 가능합니다."}) << "before asking";
    boxes.clear();
    // Only the last player's kind changed, from 4 to 11, and the refusal is gone: kind 4 takes up
    // one of the three rental places and kind 11 does not.
    Squad({{700, 1}, {701, 10}, {702, 0}, {703, 11}});
    rent(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, 14), u"임대 선수는 언제든지 유니");
    EXPECT_EQ(kinds.back(), 3) << "a question with OK and Cancel";
    EXPECT_TRUE(opened.empty()) << "answered no";
    yes = true;
    rent(1);
    // Player 602's total of 2 is below 1300: the base is 100, at grade 2
    // 80, 166 and 400 LP.
    ASSERT_EQ(opened.size(), 1u);
    // The request carries the card's serial, low part 32 and high part 7, followed by the prices
    // for 30, 50 and 100 matches.
    EXPECT_EQ(opened[0], (std::vector<std::int64_t> {32, 7, 80, 166, 400}));
    // The server's kind-11 record halves the base.
    SServerEvent cut;
    cut.kind = 11;
    cut.value = 50;
    CServerEventList::Get().Records().push_back(cut);
    rent(1);
    ASSERT_EQ(opened.size(), 2u);
    // The discount cuts the base before the grade's rates apply: 100 becomes 50, and grade 2 turns
    // that into 40, 83 and 200. Records are read at each attempt, so the change takes effect
    // without reopening the list.
    EXPECT_EQ(opened[1], (std::vector<std::int64_t> {32, 7, 40, 83, 200}));
    boxes.clear();
    rent(2);
    EXPECT_EQ(opened.size(), 2u) << "grade 10 has no prices";
    // The first box is the usual question, still answered yes, and the second the error: the
    // prices are looked at only after the user agreed.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], u"잘못된 카드입니다. playerid(603) grade(10)");
}
