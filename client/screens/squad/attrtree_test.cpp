// The attribute tree on the sample layouts: its bar lengths and next-pixel
// rule against Python, the header and row bars, markers, tooltips and
// colours, expanding and collapsing, when raising is offered, and the item
// restriction.
#include "client/screens/squad/attrtree.h"
#include "client/screens/squad/playerattr.h"
#include "client/screens/squad/squad_test_support.h"

#include "client/data/managers/dataservices.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/offlineresults_test_support.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

TEST(squad_AttrTreeRules, BarLengthsAndTheNextPixelAgreeWithPython)
{
    // Pixel boundaries both ways: ranges of 0, values on and off a pixel,
    // a value past its range, a negative one.
    struct Case {
        int range, length, value;
    } const pixels[] = {{99, 92, 14}, {99, 92, 13}, {99, 92, 60}, {99, 92, 0},  {120, 120, 40}, {120, 112, 119},
                        {594, 92, 360}, {297, 46, 240}, {0, 92, 10}, {99, 0, 10}, {99, 92, 150}, {99, 92, -3},
                        {7, 100, 3},  {100, 7, 50}};
    struct Length {
        int ceiling, scale, full;
    } const lengths[] = {{99, 120, 112}, {40, 120, 120}, {105, 120, 112}, {120, 120, 112}, {0, 120, 112},
                         {297, 360, 112}, {594, 720, 112}, {99, 0, 112},   {1, 120, 119}};
    std::ostringstream args, ours;
    for (Case const& c : pixels) {
        args << "p" << c.range << "," << c.length << "," << c.value << " ";
        ours << NextPixelValue(c.range, c.length, c.value) << "\n";
    }
    for (Length const& l : lengths) {
        args << "l" << l.ceiling << "," << l.scale << "," << l.full << " ";
        ours << AttrBarLength(l.ceiling, l.scale, l.full) << "\n";
    }
    // Exact rationals: trunc and ceil at the pixel boundaries, a quotient
    // of 0 for a divisor of 0 or less.
    const char* script =
        "import sys, math\n"
        "from fractions import Fraction as F\n"
        "def q(a, b):\n"
        "    return F(a, b) if b > 0 else F(0)\n"
        "for arg in sys.argv[1:]:\n"
        "    k, nums = arg[0], [int(x) for x in arg[1:].split(',')]\n"
        "    if k == 'p':\n"
        "        r, px, v = nums\n"
        "        t = math.trunc(q(px, r) * v)\n"
        "        print(math.ceil((t + 1) * q(r, px)))\n"
        "    else:\n"
        "        m, s, full = nums\n"
        "        print(math.trunc(q(m, s) * full) if m > 0 else 0)\n";
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("ob2_attrtree_" + std::to_string(::getpid()) + ".py");
    std::ofstream(file) << script;
    int status = -1;
    const std::string theirs = CommandOutput("/usr/bin/python3 " + file.string() + " " + args.str(), &status);
    std::filesystem::remove(file);
    ASSERT_EQ(status, 0) << theirs;
    EXPECT_EQ(theirs, ours.str());
}

TEST(squad_AttrTreeRules, ValueColoursByThreshold)
{
    struct Case {
        unsigned value;
        std::uint32_t colour;
    } const cases[] = {{0, kAttrWhite},   {79, kAttrWhite}, {80, kAttrYellow}, {89, kAttrYellow}, {90, kAttrOrange},
                       {99, kAttrOrange}, {100, kAttrRed},  {159, kAttrRed},   {160, kAttrWhite}, {999, kAttrWhite}};
    for (Case const& c : cases)
        EXPECT_EQ(AttrValueColour(c.value), c.colour) << c.value;
    // Opaque RGB (153, 203, 255), white, (255, 228, 0), (255, 150, 0) and
    // (237, 57, 1).
    EXPECT_EQ(kAttrCeilingColour, 0xFF99CBFFu);
    EXPECT_EQ(kAttrWhite, 0xFFFFFFFFu);
    EXPECT_EQ(kAttrYellow, 0xFFFFE400u);
    EXPECT_EQ(kAttrOrange, 0xFFFF9600u);
    EXPECT_EQ(kAttrRed, 0xFFED3901u);
}

TEST(squad_AttrTreeRules, SurplusAccessoriesKeepOnlyWhatTheKindAllows)
{
    // Codes 100 + kind; 999 has no product record, 100 is kind 0.
    auto kindOf = [](std::uint32_t code) { return code == 999 ? -1 : static_cast<int>(code - 100); };
    // Seven of kind 1: emptying only the last one would leave six (the
    // breakdown counting them while the stat rules count one).
    std::uint32_t seven[14] = {101, 101, 101, 101, 101, 101, 101, 0, 0, 0, 0, 0, 0, 0};
    RemoveSurplusAccessories(seven, kindOf);
    EXPECT_EQ(std::count(std::begin(seven), std::end(seven), 101u), 1);
    EXPECT_NE(std::count(std::begin(seven), std::end(seven), 101u), 6) << "only the last slot emptied";
    EXPECT_EQ(seven[0], 101u) << "the first one stays";
    std::uint32_t codes[14] = {101, 102, 102, 102, 101, 101, 104, 104, 999, 999, 0, 103, 100, 100};
    RemoveSurplusAccessories(codes, kindOf);
    // Kind 2: the third of two goes; kind 4: both stay; the unknown codes
    // and kind 0 stay as they are.
    const std::uint32_t want[14] = {101, 102, 102, 0, 0, 0, 104, 104, 999, 999, 0, 103, 100, 100};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(codes[i], want[i]) << i;
}

constexpr std::uint32_t kTreePlayer = 701;
// The sample rows' bars: at x 110, 100 pixels wide in full.
constexpr int kBarX = 110, kFull = 100;

// The pane of the tests: attribute 20's ceiling is 0 (a ceiling lowered
// by the data).
class PTestAttr : public PPlayerAttrSmall {
public:
    std::int16_t Ceiling(int attribute) const override
    {
        return attribute == 20 ? 0 : PPlayerAttrSmall::Ceiling(attribute);
    }
};

class squad_Tree : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = SampleLayoutFolder("squadtree", {"_attrsmall.xml", "_attrtree.xml", "_attrgroup.xml", "_attrhead.xml",
                                                  "_attrrow.xml"});
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // Base 70 in long shots (13), 0 elsewhere: L 74 and H 89 there, 15
        // and 30 in the other attributes.
        OBPlayer p;
        OBPlayerVarAttrAndPosition b {};
        b.block.attr[13] = 70;
        data->m_teams.SetAt(41, OBTeam {});
        p.blocks.SetAt(41, b);
        data->m_players.SetAt(static_cast<std::int32_t>(kTreePlayer), p);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        screen = new CPartedPane();
        screen->RegisterChildCreator(&NewPane<PTestAttr>, SStaticID {0});
        ASSERT_EQ(LoadLayoutText(screen.get(), u"<p><inr sel=0 pane=_attrsmall visible=1/></p>", u"t", pm->GetRoot(),
                                 0, -1, 0),
                  1);
        screen->InitialUpdateAll();
        ASSERT_NE(Tree(), nullptr);
        Attr()->SetData(data.get());
        Attr()->SetMessageSink([this](std::u16string const& t) { told.push_back(t); });
        SetAttributeRaiseScreens({[this](CPane* main) { return editable && main == screen.get(); },
                                  [this](CPane* pane) { return blocker && pane == blocker.get(); }});
        SetDataServices(&services);
    }
    void TearDown() override
    {
        SetDataServices(nullptr);
        SetAttributeRaiseScreens({});
        blocker = nullptr;
        screen = nullptr;
        delete CUserItemPool::Published();
        DeletePaneSingletons();
        data.reset();
        folder.reset();
    }
    PTestAttr* Attr() { return screen->GetChild<PTestAttr>(0); }
    PPlayerAttrTree* Tree() { return Attr() ? Attr()->Tree() : nullptr; }
    PPlayerAttrMain* Header(int group) { return Tree()->Group(group)->Header(); }
    PPlayerAttrSub* Row(int group, int row) { return Tree()->Group(group)->Row(row); }
    static CPrgCtrl* Bar(CPane* p, int child) { return p->GetChild<CPrgCtrl>(child); }
    static std::uint32_t TextColour(CPrgCtrl* bar) { return bar->GetChild<CTxtCtrl>(2)->m_fontColor; }
    // Every attribute at `value`, points to spend, a card and accessories.
    void Show(std::int16_t value, std::int16_t points, int cardKind = -1, std::uint32_t grade = 0,
              std::uint32_t const* worn = nullptr)
    {
        PlayerStatBlock s;
        for (auto& a : s.attr) a = value;
        s.bonusPoints = points;
        SCard card;
        card.playerId = kTreePlayer;
        card.grade = grade;
        Attr()->SetPlayer(0, kTreePlayer, s, s, cardKind, &card, worn);
    }
    void ShowBlock(PlayerStatBlock const& s) { Attr()->SetPlayer(0, kTreePlayer, s, s); }
    static bool Shown(CPane* p) { return p && p->IsVisible(); }

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    ZRef<CPartedPane> screen;
    ZRef<CPane> blocker;
    bool editable = true;
    CSquadTestServices services;
    std::vector<std::u16string> told;
};

} // namespace

TEST_F(squad_Tree, HeaderBarsSumTheGroupAndColourItsAverage)
{
    // The common group (3, 4, 21) at three ceilings of 99: a bar of 297 out
    // of 360 on the full width.
    struct Case {
        std::int16_t value;
        std::uint32_t colour;
    } const cases[] = {{79, kAttrWhite}, {80, kAttrYellow}, {90, kAttrOrange}, {100, kAttrRed}, {160, kAttrWhite}};
    for (Case const& c : cases) {
        Show(c.value, 0);
        CPrgCtrl* own = Bar(Header(0), kAttrHeadOwn);
        CPrgCtrl* bonus = Bar(Header(0), kAttrHeadBonus);
        EXPECT_EQ(Bar(Header(0), kAttrHeadCeiling)->GetMax(), 297);
        EXPECT_EQ(Bar(Header(0), kAttrHeadCeiling)->GetPos(), 297);
        EXPECT_EQ(own->GetChildByIndex(1)->GetRect().right, 297 * kFull / 360);
        EXPECT_EQ(own->GetPos(), std::min(3 * c.value, 297));
        // No bonus: the bonus bar ends where the own bar ends.
        EXPECT_EQ(bonus->GetPos(), 3 * c.value) << c.value;
        if (3 * c.value <= 297)
            EXPECT_EQ(bonus->GetPos(), own->GetPos()) << c.value;
        EXPECT_EQ(TextColour(bonus), c.colour) << c.value;
        EXPECT_EQ(TextColour(Bar(Header(0), kAttrHeadCeiling)), kAttrCeilingColour);
        EXPECT_EQ(bonus->GetChild<CTxtCtrl>(2)->GetRect().left, -26) << "the number left of its bar";
    }
}

TEST_F(squad_Tree, RowBarsMarkersAndTheNextPixel)
{
    // Long shots is the attack group's first row; the card of grade 0
    // gives 1 on every attribute.
    PlayerStatBlock s;
    s.attr[13] = 11;
    s.attr[14] = 60;
    SCard card;
    card.playerId = kTreePlayer;
    card.grade = 0;
    Attr()->SetPlayer(0, kTreePlayer, s, s, 1, &card, nullptr);
    Tree()->ExpandGroup(true, 1);
    PPlayerAttrSub* longShots = Row(1, 1);
    PPlayerAttrSub* accuracy = Row(1, 2);
    // 99 of 120 on 100 pixels: 82 pixels drawn for every bar of the row.
    for (int b : {int(kAttrRowCeiling), int(kAttrRowBonus), int(kAttrRowOwn)})
        EXPECT_EQ(Bar(longShots, b)->GetChildByIndex(1)->GetRect().right, 82);
    EXPECT_EQ(Bar(longShots, kAttrRowOwn)->GetPos(), 11);
    // 11 and 12 share a pixel: the bar with the bonus reaches 13, the
    // first value one pixel longer, and its number says 12.
    EXPECT_EQ(Bar(longShots, kAttrRowBonus)->GetPos(), 13);
    EXPECT_EQ(Bar(longShots, kAttrRowBonus)->ShownNumber(), 12);
    EXPECT_EQ(Bar(accuracy, kAttrRowBonus)->GetPos(), 61);
    // Any bonus of 1 colours the number red, whatever the value.
    EXPECT_EQ(TextColour(Bar(longShots, kAttrRowBonus)), kAttrRed);
    // Markers on the 82 drawn pixels of the ceiling bar: base 70 (74, 89)
    // and base 0 (15, 30).
    struct Mark {
        PPlayerAttrSub* row;
        int low, high;
    } const marks[] = {{longShots, kBarX + 82 * 74 / 99, kBarX + 82 * 89 / 99},
                       {accuracy, kBarX + 82 * 15 / 99, kBarX + 82 * 30 / 99}};
    for (Mark const& m : marks) {
        EXPECT_EQ(m.row->GetChildByIndex(kAttrRowLowMark)->GetRect().left, m.low);
        EXPECT_EQ(m.row->GetChildByIndex(kAttrRowHighMark)->GetRect().left, m.high);
        EXPECT_TRUE(Shown(m.row->GetChildByIndex(kAttrRowLowMark)));
    }
    // No bonus: the bars agree and the number takes the value's colour.
    card.playerId = kTreePlayer + 1;
    s.attr[14] = 85;
    Attr()->SetPlayer(0, kTreePlayer, s, s, 1, &card, nullptr);
    EXPECT_EQ(Bar(accuracy, kAttrRowBonus)->GetPos(), 85) << "a card of another player adds nothing";
    EXPECT_EQ(TextColour(Bar(accuracy, kAttrRowBonus)), kAttrYellow);
    EXPECT_EQ(TextColour(Bar(accuracy, kAttrRowCeiling)), kAttrCeilingColour);
}

TEST_F(squad_Tree, AValueAboveItsCeilingAndACeilingOfZero)
{
    // 120 over a ceiling of 99: the own bar full and no raise buttons.
    Show(120, 30);
    PPlayerAttrSub* longShots = Row(1, 1);
    EXPECT_EQ(Bar(longShots, kAttrRowOwn)->GetPos(), 99);
    EXPECT_FALSE(Shown(longShots->GetChildByIndex(kAttrRowRaise)));
    EXPECT_FALSE(Shown(longShots->GetChildByIndex(kAttrRowRaiseAll)));
    // Positioning (20, the keepers' fourth row) has a ceiling of 0: no
    // length, markers at the bar's start and hidden, nothing divided by 0.
    Show(10, 30);
    PPlayerAttrSub* positioning = Row(4, 4);
    EXPECT_EQ(Bar(positioning, kAttrRowCeiling)->GetChildByIndex(1)->GetRect().right, 0);
    EXPECT_EQ(positioning->GetChildByIndex(kAttrRowLowMark)->GetRect().left, kBarX);
    EXPECT_FALSE(Shown(positioning->GetChildByIndex(kAttrRowLowMark)));
    EXPECT_FALSE(Shown(positioning->GetChildByIndex(kAttrRowHighMark)));
    EXPECT_FALSE(Shown(positioning->GetChildByIndex(kAttrRowRaise)));
}

TEST_F(squad_Tree, BreakdownOfACardAndOfALegendsCheer)
{
    // A doubled card of grade 9: 12 on every attribute.
    Show(60, 0, 2, 9);
    CPrgCtrl* accuracy = Bar(Row(1, 2), kAttrRowBonus);
    EXPECT_EQ(accuracy->GetPos(), 72);
    EXPECT_EQ(accuracy->GetTooltipText(), u"슈팅 정확도");
    EXPECT_EQ(accuracy->GetTooltipDesc(), u"기본 능력치 : 60\n카드 효과 : 12");
    // The necklace adds 3 to long shots and 2 to accuracy; no card.
    const std::uint32_t worn[14] = {371300};
    Show(60, 0, -1, 0, worn);
    EXPECT_EQ(Bar(Row(1, 1), kAttrRowBonus)->GetTooltipDesc(), u"기본 능력치 : 60\n아이템 효과 : 3");
    EXPECT_EQ(Bar(Row(1, 2), kAttrRowBonus)->GetTooltipDesc(), u"기본 능력치 : 60\n아이템 효과 : 2");
    EXPECT_EQ(Bar(Row(1, 3), kAttrRowBonus)->GetTooltipDesc(), u"") << "no bonus: no tooltip";
    EXPECT_EQ(Bar(Row(1, 3), kAttrRowBonus)->GetTooltipText(), u"");
    // A legend's offline bonus is his cheer.
    data->m_legendaryIds.Add(static_cast<std::int32_t>(kTreePlayer));
    COfflineGameResultMgr results {data.get(), u"/nonexistent/ob2-test-state"};
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"bonus", {static_cast<std::int32_t>(kTreePlayer)}}}));
    Show(60, 0);
    EXPECT_EQ(Bar(Row(1, 2), kAttrRowBonus)->GetTooltipDesc(), u"기본 능력치 : 60\n전설선수의 함성 : 3");
    data->m_legendaryIds.RemoveAll();
    Show(60, 0);
    EXPECT_EQ(Bar(Row(1, 2), kAttrRowBonus)->GetTooltipDesc(), u"기본 능력치 : 60\n오프라인 효과 : 3");
}

TEST_F(squad_Tree, AnExpandedGroupTakesTheTopPlaceAlone)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Tree()->Group(0)->GetPosition(x0, y0);
    Tree()->Group(1)->GetPosition(x1, y1);
    ASSERT_NE(y0, y1);
    // After the initial update all five are collapsed and shown.
    for (int g = 0; g < kAttrGroups; ++g) {
        EXPECT_TRUE(Shown(Tree()->Group(g))) << g;
        EXPECT_FALSE(Shown(Tree()->Group(g)->Row(1))) << g;
    }
    ZRef<CPaneID> id = CPaneID::Make({1, 0, kAttrHeadExpand});
    EXPECT_EQ(Tree()->OnChildBtnClicked(id.get(), 0), 1);
    EXPECT_EQ(Tree()->Expanded(), 1);
    int x = 0, y = 0;
    Tree()->Group(1)->GetPosition(x, y);
    EXPECT_EQ(y, y0);
    for (int g : {0, 2, 3, 4}) {
        EXPECT_FALSE(Shown(Tree()->Group(g))) << g;
        EXPECT_EQ(Tree()->Group(g)->GetLayer()->GetAlphaVec()->GetLocalX(), -255) << g;
    }
    for (int r = 1; r <= 6; ++r)
        EXPECT_TRUE(Shown(Tree()->Group(1)->Row(r))) << r;
    EXPECT_TRUE(Shown(Header(1)->GetChildByIndex(kAttrHeadCollapse)));
    EXPECT_FALSE(Shown(Header(1)->GetChildByIndex(kAttrHeadExpand)));
    // Collapsing brings all five back in their places, fading in.
    id = CPaneID::Make({1, 0, kAttrHeadCollapse});
    EXPECT_EQ(Tree()->OnChildBtnClicked(id.get(), 0), 1);
    Tree()->Group(1)->GetPosition(x, y);
    EXPECT_EQ(y, y1);
    for (int g = 0; g < kAttrGroups; ++g) {
        EXPECT_TRUE(Shown(Tree()->Group(g))) << g;
        COBGraphVector* alpha = Tree()->Group(g)->GetLayer()->GetAlphaVec();
        EXPECT_TRUE(alpha->GetLocalX() == 0 || alpha->HasMover()) << g;
    }
    EXPECT_FALSE(Shown(Tree()->Group(1)->Row(1)));
    EXPECT_EQ(Tree()->Expanded(), -1);
}

TEST_F(squad_Tree, RaisingIsOfferedOnlyWhereTheScreenAllowsIt)
{
    blocker = new CPane();
    ASSERT_TRUE(blocker->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    Tree()->ExpandGroup(true, 1);
    struct Case {
        char const* name;
        bool editable, blocked, offered;
    } const cases[] = {
        {"a saving or formation screen", true, false, true},
        {"a read-only screen", false, false, false},
        {"under a visible formation panel", true, true, false},
    };
    for (Case const& c : cases) {
        editable = c.editable;
        blocker->Show(c.blocked ? 1 : 0, 0);
        Show(60, 5);
        EXPECT_EQ(Shown(Header(1)->GetChildByIndex(kAttrHeadAuto)), c.offered) << c.name;
        EXPECT_EQ(Shown(Row(1, 1)->GetChildByIndex(kAttrRowRaise)), c.offered) << c.name;
        EXPECT_EQ(Shown(Row(1, 1)->GetChildByIndex(kAttrRowRaiseAll)), c.offered) << c.name;
    }
    // One point left: accuracy (base 0) at 20 costs 2 and offers nothing,
    // long shots (base 70) at 20 costs 1 and is offered.
    editable = true;
    blocker->Show(0, 0);
    Show(20, 1);
    EXPECT_EQ(Attr()->NextCost(14), 2);
    EXPECT_FALSE(Shown(Row(1, 2)->GetChildByIndex(kAttrRowRaise)));
    EXPECT_TRUE(Shown(Row(1, 1)->GetChildByIndex(kAttrRowRaise)));
    EXPECT_EQ(Row(1, 1)->GetChildByIndex(kAttrRowRaise)->GetTooltipText(), u"스탯포인트 1 필요");
    // No points: neither the auto button nor the rows.
    Show(20, 0);
    EXPECT_FALSE(Shown(Header(1)->GetChildByIndex(kAttrHeadAuto)));
}

TEST_F(squad_Tree, TheRowButtonsRaiseThroughThePane)
{
    Show(60, 4);
    ZRef<CPaneID> raise = CPaneID::Make({1, 1, kAttrRowRaise});
    EXPECT_EQ(Tree()->OnChildBtnClicked(raise.get(), 0), 1);
    EXPECT_EQ(Attr()->Working().attr[13], 61);
    EXPECT_EQ(Bar(Row(1, 1), kAttrRowOwn)->GetPos(), 61) << "the tree shows the raise";
    EXPECT_EQ(Bar(Row(1, 1), kAttrRowOwn)->GetHighlight(), 1);
    ZRef<CPaneID> all = CPaneID::Make({1, 1, kAttrRowRaiseAll});
    EXPECT_EQ(Tree()->OnChildBtnClicked(all.get(), 0), 1);
    EXPECT_EQ(Attr()->Working().attr[13], 64);
    EXPECT_EQ(Attr()->Working().bonusPoints, 0);
    // A click inside a button counts as the button's.
    Show(60, 4);
    ZRef<CPaneID> inside = CPaneID::Make({1, 2, kAttrRowRaise, 0});
    EXPECT_EQ(Tree()->OnChildBtnClicked(inside.get(), 0), 1);
    EXPECT_EQ(Attr()->Working().attr[14], 61);
    ZRef<CPaneID> other = CPaneID::Make({1, 2, kAttrRowName});
    EXPECT_EQ(Tree()->OnChildBtnClicked(other.get(), 0), 0);
}

TEST_F(squad_Tree, AnItemOnThePlayerHoldsItsAttributeBack)
{
    TestCatalogue catalogue;
    catalogue.Add(501, false).texts[0] = ZXStringW(u"빨간 목걸이");
    SAccessoryCatalogueEntry necklace;
    necklace.active = true;
    necklace.bonus[13] = 3;
    catalogue.accessories[501] = necklace;
    OBUserPlayerInventory held;
    held.Set<std::uint32_t>(0, kTreePlayer);
    held.Set<std::uint32_t>(8, 501u);
    SYSTEMTIME far {};
    far.wYear = 2099;
    far.wMonth = 1;
    far.wDay = 1;
    held.Set<SYSTEMTIME>(28, far);
    CUserItemPool::GetInstance()->own.SetPlayerInventory(held);
    Attr()->SetItemCheck({});
    Show(60, 6);
    EXPECT_EQ(Attr()->RaiseOne(13), ERaiseResult::Refused);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], ItemInfluenceText(u"빨간 목걸이"));
    EXPECT_NE(told[0].find(u"<font color = red>빨간 목걸이</font>\n아이템의 영향을 받는 스탯은 올릴 수 없습니다."),
              std::u16string::npos);
    // The whole attack group holds back; other groups do not.
    EXPECT_FALSE(Attr()->AutoDistribute(1, 0));
    EXPECT_EQ(Attr()->Working().bonusPoints, 6);
    EXPECT_EQ(Attr()->Working().attr[14], 60);
    EXPECT_EQ(Attr()->RaiseOne(14), ERaiseResult::Raised);
    // Once it has run out it holds nothing back.
    far.wYear = 2001;
    held.Set<SYSTEMTIME>(28, far);
    CUserItemPool::GetInstance()->own.SetPlayerInventory(held);
    EXPECT_EQ(Attr()->RaiseOne(13), ERaiseResult::Raised);
}

TEST_F(squad_Tree, AResetEmptiesTheBarsAndAPlayerWithoutABaseBlockChangesNothing)
{
    Show(60, 0);
    EXPECT_EQ(Bar(Row(1, 1), kAttrRowOwn)->GetPos(), 60);
    // A player the static data lack: the rows keep what they showed.
    Attr()->SetPlayer(0, 999, PlayerStatBlock {}, PlayerStatBlock {});
    EXPECT_EQ(Bar(Row(1, 1), kAttrRowOwn)->GetPos(), 60);
    Tree()->ResetRows();
    for (int b : {int(kAttrRowCeiling), int(kAttrRowBonus), int(kAttrRowOwn)})
        EXPECT_EQ(Bar(Row(1, 1), b)->GetPos(), 0) << b;
    EXPECT_EQ(Bar(Header(1), kAttrHeadOwn)->GetPos(), 0);
    EXPECT_FALSE(Shown(Header(1)->GetChildByIndex(kAttrHeadAuto)));
}
