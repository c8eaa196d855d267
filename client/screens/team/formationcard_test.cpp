// The formation field's player card on its panes: the elements of each
// display mode, the name's colour and tooltip, the overall's place beside a
// close teammate and the rental mark's blink, the management warnings, the
// stamina and condition, the status strip's cycle and the condition's turns
// with the warnings on a fake clock, and the row's place on the pitch.
#include "client/screens/team/formationcard.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/formationpentagon.h"
#include "client/screens/team/formationtendency.h"
#include "client/screens/team/tm_test_support.h"
#include "client/net/packet.h"

#include "client/core/app/testsupport_test.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/static/staticdata_test.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/offlineresults_test_support.h"
#include "client/data/static/permanentdata.h"
#include "client/data/managers/instantteam.h"
#include "client/ui/common/dragpane.h"
#include "client/ui/common/screenswitch.h"
#include "client/bridge/gamecontext.h"
#include "client/data/managers/freedata.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/data/rules/squadplayer.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Milliseconds of the fake clock that CTimerMan reads once a fixture has installed it. It stands
// at namespace scope so that the captureless clock lambdas can read it. The fixtures that use it
// set it to 0 before they install the clock, so a test's times count from its own start and not
// from where the last test stopped.
int g_now = 0;

// A card of 112 x 94: every child where the field's layout puts it.
std::string CardLayout()
{
    // The element order is the contract here: a child's index is its position in this string, and
    // the tests and the card address children by those indices through the kCard enum. An element
    // put in between would shift the ones after it.
    std::string s = "<pane width=112 height=94>";
    s += "<inr sel=0 pane=_fcmarker x=40 y=20 visible=1/>";                         // 0
    s += "<img x=30 y=76 width=52 height=14 visible=0/>";                            // 1
    s += "<inr sel=0 pane=_fcarrow x=0 y=0 visible=0/>";                             // 2
    // The number already starts at 71, its uncrowded place. A test that wants to see the card put
    // it back there must therefore first run a case that moved it to -8.
    s += "<txt x=71 y=24 width=34 height=14 visible=1/>";                            // 3
    s += "<img x=2 y=2 width=28 height=16 visible=0/>";                              // 4
    s += "<txt x=2 y=2 width=28 height=16 visible=0/>";                              // 5
    s += "<txt x=0 y=58 width=112 height=16 visible=1/>";                            // 6
    // The maximum of 99 is the same total the stamina tooltip prints, as in 20/99.
    s += "<prg x=31 y=76 width=50 height=8 visible=0 max=99 bar_width=48 bar_height=6/>"; // 7
    // Ten plain images stand in for children 8 to 17. They share x 49, the place of a lone
    // warning, so the 44 and 54 of a pair show that the card really moved them. They also start
    // hidden, so a visible one was shown by a fill.
    for (int i = 8; i <= 17; ++i)
        s += "<img x=49 y=76 width=10 height=10 visible=0/>";
    return s + "</pane>";
}

// The card's tendency sliders: two of 34 x 20, each a track, five steps
// and its arrow of 10 x 12 at level 0.
std::string SliderLayout()
{
    // Child 0 is the track, 1 to 5 are the steps and 6 is the arrow. The steps begin at x 3, 9,
    // 15, 21 and 27. The arrow is 10 wide at x 12, so its middle at 17 lies on the third step, the
    // middle one of five. The spacing of 6 is what the drag tests count in.
    std::string s = "<pane width=34 height=20><img x=0 y=12 width=34 height=8 visible=1/>";
    for (int k = 0; k < 5; ++k)
        s += "<img x=" + std::to_string(3 + 6 * k) + " y=13 width=5 height=6 visible=0/>";
    return s + "<btn x=12 y=0 width=10 height=12 visible=1/></pane>";
}
std::vector<std::pair<std::string, std::string>> ArrowFiles()
{
    // The card layout nests _fcarrow, which in turn nests two _fcslider panes, so a fixture that
    // writes CardLayout has to write these two files as well. Both base fixtures take them from
    // here.
    return {{"xml/_fcarrow.xml", "<pane width=112 height=20><inr sel=0 pane=_fcslider x=4 y=0 visible=1/>"
                                 "<inr sel=0 pane=_fcslider x=74 y=0 visible=1/></pane>"},
            {"xml/_fcslider.xml", SliderLayout()}};
}

// A list row of 200 x 40.
std::string RowLayout()
{
    // A list row numbers its children differently from a card: the marker is 1 and not 0, the
    // overall 5 and not 3, and the last index is 20, which makes the 21 of kPlayerPanesChildren.
    // Never use a kCard index on a row.
    std::string s = "<pane width=200 height=40>";
    s += "<img x=0 y=0 width=200 height=40 visible=0/>";                  // 0
    s += "<inr sel=0 pane=_fcmarker x=2 y=10 visible=1/>";                // 1
    s += "<img x=80 y=26 width=34 height=14 visible=0/>";                 // 2
    // Two texts for one name. This one ends at x 154, short of the overall at 160; the next runs
    // on to 184 and would lie under the number. That is why a row shows just one of them,
    // depending on whether the overall is visible.
    s += "<txt x=34 y=0 width=120 height=14 visible=1/>";                 // 3
    s += "<txt x=34 y=0 width=150 height=14 visible=1/>";                 // 4
    s += "<txt x=160 y=11 width=34 height=14 visible=1/>";                // 5
    s += "<img x=160 y=0 width=28 height=16 visible=0/>";                 // 6
    s += "<txt x=160 y=0 width=28 height=16 visible=0/>";                 // 7
    s += "<img x=34 y=24 width=10 height=10 visible=0/>";                 // 8
    // The training line begins at y 22. A name of height 14 moved down to y 7 ends at 21, right
    // above it, so the lowered names and this text do not overlap.
    s += "<txt x=46 y=22 width=110 height=14 visible=1/>";                // 9
    s += "<img x=0 y=0 width=10 height=10 visible=1/>";                   // 10
    s += "<prg x=34 y=30 width=50 height=8 visible=0 max=99 bar_width=48 bar_height=6/>"; // 11
    // The row's marks share x 89, again the place of a lone warning, 40 to the right of the card's
    // 49. Of these, 13 and 14 are the league and the world warning.
    for (int i = 12; i <= 20; ++i)
        s += "<img x=89 y=26 width=10 height=10 visible=0/>";
    return s + "</pane>";
}

// Five list rows, 42 pixels apart.
std::string ReserveRowsLayout()
{
    // Five rows of height 40 at a pitch of 42: the last covers y 168 to 208 and fits the pane's
    // 210. The scroll tests rely on exactly five shown rows.
    std::string rows = "<pane width=200 height=210>";
    for (int k = 0; k < 5; ++k)
        rows += "<inr sel=0 pane=_fclist x=0 y=" + std::to_string(42 * k) + " visible=1/>";
    return rows + "</pane>";
}

// Loads one owner pane with three children: a bare card, a field row that holds a card of its own,
// and a list row. The tests fill these from hand-made records, without a formation screen around
// them, and read back visibility, places, texts and alpha values. The raw pointers card and row
// point into the owner's tree, so they are good only while owner is set.
class formationcard_Card : public GraphSuite {
protected:
    void SetUp() override
    {
        // The layouts below name other panes by file, so the folder and its files have to be in
        // place before anything is loaded.
        folder = std::make_unique<TestProgramFolder>("fcard");
        std::vector<std::pair<std::string, std::string>> files = ArrowFiles();
        files.insert(files.end(), {
            {"cfg/nationality.xml", Nationality("korea")},
            {"xml/_fccard.xml", CardLayout()},
            {"xml/_fcmarker.xml", "<pane width=32 height=32><btn x=0 y=0 width=32 height=32 visible=1/>"
                                  "<txt x=0 y=9 width=32 height=14 visible=1/></pane>"},
            {"xml/_fclist.xml", RowLayout()},
            {"xml/_fcrow.xml", "<pane width=112 height=94><inr sel=0 pane=_fccard x=0 y=0 visible=1/>"
                               "<btn x=0 y=0 width=10 height=10 visible=1/></pane>"},
        });
        folder->Region("DAK", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        g_now = 0;
        // The clock is replaced before any pane exists, so a timer that a fill starts counts from
        // 0 on the fake clock.
        CTimerMan::SetClock([] { return g_now; });
        owner = new CPane();
        // The creators must be registered before the layout is loaded, since the children are made
        // during the load. The ids 0, 1 and 2 are the positions of the three inr elements in the
        // text below; reorder one list and the other has to follow.
        owner->RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItemMain(); }, SStaticID {0});
        owner->RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItem(); }, SStaticID {1});
        owner->RegisterChildCreator([]() -> CPane* { return new CTeamFormationListItem(); }, SStaticID {2});
        ASSERT_EQ(LoadLayoutText(owner.get(),
                                 u"<p><inr sel=0 pane=_fccard x=0 y=0 visible=1/>"
                                 u"<inr sel=0 pane=_fcrow x=0 y=0 width=112 height=94 visible=1/>"
                                 u"<inr sel=0 pane=_fclist x=0 y=100 visible=1/></p>",
                                 u"t", pm->GetRoot(), 0, -1, 0),
                  1);
        card = owner->GetChild<CTeamFormationFieldListItemMain>(0);
        ASSERT_NE(card, nullptr);
        card->OnInitialUpdate();
        row = owner->GetChild<CTeamFormationListItem>(2);
        ASSERT_NE(row, nullptr);
        row->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The order matters: the real clock comes back first, then the panes are released while
        // the singletons they use still exist, then the singletons go, and the folder the layouts
        // came from goes last.
        CTimerMan::SetClock(nullptr);
        owner = nullptr;
        DeletePaneSingletons();
        folder.reset();
    }
    // A starter with nothing to report: no warnings, no injury, no fatigue. Each test adds just
    // the fields it is about, so a mark that shows up can be traced to them. Code 6, the default,
    // gives the label LCB.
    static STeamFormationInfo Player(std::int16_t code = 6)
    {
        STeamFormationInfo r;
        r.PlayerId = 1001;
        r.Name = ZXStringW(u"Ola Berg");
        // The player gets the same code in each tactic set, so the label does not depend on which
        // set the facts name.
        for (std::int16_t& c : r.PositionCodes)
            c = code;
        r.BaseStats.preferredPosition = static_cast<std::uint16_t>(code);
        // The contract mark appears at 10 matches left and not at 11, so 30 keeps it out of the
        // tests that do not ask for it.
        r.EffectiveStats.termWord = 30;
        r.slotIndex = 3;
        return r;
    }
    bool Shown(int child) { return card->GetChildByIndex(child)->IsVisible(); }
    int X(int child) { return card->GetChildByIndex(child)->GetRect().left; }
    std::u16string Tip(int child) { return card->GetChildByIndex(child)->GetTooltipText(); }
    std::u16string Text(int child) { return card->GetChild<CTxtCtrl>(child)->GetText(); }
    // Sets the clock forward and then ticks the timer manager once. Nothing fires between two
    // calls, so a test can stop one millisecond before a timer is due and look.
    void Advance(int ms)
    {
        g_now += ms;
        CTimerMan::GetInstance()->Tick();
    }
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    ZRef<CPane> owner;
    CTeamFormationFieldListItemMain* card = nullptr;
    CTeamFormationListItem* row = nullptr;
    // These three read the list row and take its own child numbers, while Shown, X, Tip and Text
    // above read the card.
    bool RowShown(int child) { return row->GetChildByIndex(child)->IsVisible(); }
    int RowX(int child) { return row->GetChildByIndex(child)->GetRect().left; }
    int RowY(int child) { return row->GetChildByIndex(child)->GetRect().top; }
};

// One record has something to show in each of the modes and is filled three times with only the
// mode changed. For each mode the visible children must be exactly the expected set, so an element
// left over from the mode before fails as well as a missing one.
TEST_F(formationcard_Card, EachDisplayModeShowsItsElements)
{
    STeamFormationInfo r = Player();
    r.detailToggle = 1;
    r.CardBonusResult = 1;
    r.Card.grade = 3;
    r.Card.remainingGames = 4;
    r.EffectiveStats.termWord = 10; // the contract mark's last match
    // Index 4 counts league warnings and index 5 the world ones. A single warning is shown in
    // management mode only; in basic mode the player can still play, so it puts nothing in the
    // status strip.
    r.Status.counters[4] = 1;
    SCardFacts f;
    // The set-piece mark compares the taker ids with the player's own. Two roles are given to him
    // so that the tooltip has to join two names.
    f.takers.penalty = 1001;
    f.takers.rightCorner = 1001;
    f.attributePoints = true;
    struct Case {
        int mode;
        std::set<int> shown;
    } const cases[] = {
        {0, {kCardOverall, kCardFrame, kCardBonus, kCardName, kCardAttribute}},
        {1, {kCardArrow, kCardName, kCardSetPiece}},
        {2, {kCardOverall, kCardName, kCardStamina, kCardContract, kCardCondition, kCardLeagueWarning, kCardAttribute}},
    };
    for (auto const& c : cases) {
        r.displayMode = c.mode;
        card->Fill(r, f);
        // The loop stops before the deck child, which is checked separately because it is visible
        // in all three modes, even with facts that name no deck.
        for (int child = kCardStripBack; child < kCardDeck; ++child)
            EXPECT_EQ(Shown(child), c.shown.count(child) == 1) << "mode " << c.mode << " child " << child;
        EXPECT_TRUE(Shown(kCardDeck));
        // The marker's label is the position in the set, none in management.
        auto* label = card->GetChildByIndex(kCardMarker)->GetChildByIndex(kMarkerLabel);
        EXPECT_EQ(dynamic_cast<CTxtCtrl*>(label)->GetText(), c.mode == 2 ? u"" : u"LCB") << c.mode;
    }
    EXPECT_EQ(card->GetChild<CTeamFormationFieldListItemPos>(kCardMarker)->PlayerId(), 1001);
    r.displayMode = 1;
    card->Fill(r, f);
    EXPECT_EQ(Tip(kCardSetPiece), u"페널티킥, 오른쪽 코너킥");
    // A goalkeeper in tactics mode has no arrow; the detail toggle off hides
    // the overall; eleven contract matches left show no contract mark.
    card->Fill(Player(0), SCardFacts {.tacticSet = 0});
    // Position code 0 is the goalkeeper. The arrow child holds the attack and defence sliders,
    // which he does not have, so it stays hidden although tactics mode shows it for the outfield
    // player above.
    STeamFormationInfo keeper = Player(0);
    keeper.displayMode = 1;
    card->Fill(keeper, f);
    EXPECT_FALSE(Shown(kCardArrow));
    r.displayMode = 2;
    r.detailToggle = 0;
    r.EffectiveStats.termWord = 11;
    card->Fill(r, f);
    EXPECT_FALSE(Shown(kCardOverall));
    EXPECT_FALSE(Shown(kCardContract));
}

// The name carries three things at once: a colour for whether he can play, the captain's badge and
// a tooltip with the reason. The third case has both a red card and a deck mark and comes out red,
// which fixes the priority. The badge stands outside the font tag and stays for a player who
// cannot play.
TEST_F(formationcard_Card, TheNameColourCaptainAndUnavailableTooltip)
{
    struct Case {
        int leagueWarnings, fatigue;
        std::uint8_t deckMark;
        bool captain;
        std::u16string markup, tip;
    } const cases[] = {
        {0, 0, 0, false, u"<font color=darkgray>Ola Berg</font>", u""},
        {0, 0, 1, false, u"<font color=vividblue>Ola Berg</font>", u""},
        {2, 0, 1, false, u"<font color=red>Ola Berg</font>", u"경고 누적(리그)\n"},
        {3, 0, 0, false, u"<font color=red>Ola Berg</font>", u"퇴장(리그)\n"},
        {0, 80, 0, true, u"<img>teammanagement\\new\\captain1.tga</img> <font color=red>Ola Berg</font>", u"체력 소진\n"},
        {0, 79, 0, true, u"<img>teammanagement\\new\\captain1.tga</img> <font color=darkgray>Ola Berg</font>", u""},
    };
    for (auto const& c : cases) {
        STeamFormationInfo r = Player();
        r.Status.counters[4] = static_cast<std::uint8_t>(c.leagueWarnings);
        r.Status.fatigue = static_cast<std::int16_t>(c.fatigue);
        r.GamesPlayed = 12;
        SCardFacts f;
        f.deckMark = c.deckMark;
        f.captain = c.captain;
        // The markup function needs no pane and is checked on its own. The fill after it is for
        // the tooltip, whose title counts the matches played while its description holds the
        // reason he cannot play, empty if there is none.
        EXPECT_EQ(CardNameMarkup(r, f), c.markup) << c.leagueWarnings << " " << c.fatigue;
        card->Fill(r, f);
        EXPECT_EQ(Tip(kCardName), u"참가 경기 수 : 12경기");
        EXPECT_EQ(card->GetChildByIndex(kCardName)->GetTooltipDesc(), c.tip);
    }
}

// The number leaves its place only when a teammate is ahead and nobody is behind, because the free
// side is then the left. With both sides taken it stays at 71. The cases run in this order for a
// reason: the third follows the one that moved the number, so it also shows that a fill puts it
// back.
TEST_F(formationcard_Card, OverallAndRentalMarkMoveBesideACloseTeammate)
{
    STeamFormationInfo r = Player();
    r.detailToggle = 1;
    r.displayMode = 2;
    r.SpecialKind = 4; // rented
    // With 5 matches left the contract mark is on. The rental mark blinks while the contract mark
    // shows and it stands at its usual place 19; moved to 70, close to where the number was, it
    // stands still.
    r.EffectiveStats.termWord = 5;
    struct Case {
        bool ahead, behind;
        int overallX, rentalX, blink;
    } const cases[] = {
        {false, false, 71, 19, 1},
        {true, false, -8, 70, 0},
        {true, true, 71, 19, 1},
        {false, true, 71, 19, 1},
    };
    for (auto const& c : cases) {
        SCardFacts f;
        f.teammateAhead = c.ahead;
        f.teammateBehind = c.behind;
        card->Fill(r, f);
        EXPECT_EQ(X(kCardOverall), c.overallX) << c.ahead << c.behind;
        EXPECT_EQ(X(kCardRental), c.rentalX) << c.ahead << c.behind;
        EXPECT_TRUE(Shown(kCardRental));
        EXPECT_EQ(card->GetChildByIndex(kCardRental)->GetBlinkState(), c.blink) << c.ahead << c.behind;
    }
    // The mark needs a restriction code of 1 to 10; without the contract
    // mark it does not blink.
    for (std::uint8_t kind : {0, 11}) {
        r.SpecialKind = kind;
        card->Fill(r, SCardFacts());
        EXPECT_FALSE(Shown(kCardRental)) << int(kind);
    }
    r.SpecialKind = 10;
    r.EffectiveStats.termWord = 11;
    card->Fill(r, SCardFacts());
    EXPECT_TRUE(Shown(kCardRental));
    EXPECT_EQ(card->GetChildByIndex(kCardRental)->GetBlinkState(), 0);
    // The training bonus's number carries the player's buff name: a
    // legend's running bonus lines.
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    // The card finds both managers through their Published pointers and not through its arguments,
    // so they must be alive during the fills that follow. The result manager holds a pointer to
    // the data and is declared after it, so it is destroyed first. The two assertions on Published
    // make sure the card reads these objects.
    COBPermanentData data {std::move(setup)};
    OBPlayer legend;
    legend.playerClass = 3;
    data.m_players.SetAt(1001, legend);
    COfflineGameResultMgr results {&data, u"/nonexistent/ob2-test-state"};
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"집중 훈련", {1001}}}));
    ASSERT_EQ(COBPermanentData::Published(), &data);
    ASSERT_EQ(COfflineGameResultMgr::Published(), &results);
    r.TrainingBonus = 3;
    SCardFacts f;
    f.trainingBonus = 3;
    card->Fill(r, f);
    const std::u16string lines = ToU16String(results.GetRolloverText(1001, 2));
    // The expected text comes from the same manager the card asks. Without this check two empty
    // strings would agree and the test would pass with no bonus lines at all.
    ASSERT_NE(lines.find(u"집중 훈련"), std::u16string::npos);
    EXPECT_EQ(Tip(kCardOverall), lines);
    // The record still says 3 here and just the facts go to 0, and the tooltip empties. It is
    // therefore the value in the facts that decides.
    f.trainingBonus = 0;
    card->Fill(r, f);
    EXPECT_EQ(Tip(kCardOverall), u"");
}

// Covers the marks of management mode in one record: first the places of the warnings, then
// stamina, condition and injury, and last what league news adds to them.
TEST_F(formationcard_Card, ManagementWarningsStaminaAndCondition)
{
    STeamFormationInfo r = Player();
    r.displayMode = 2;
    struct Case {
        int league, world, leagueX, worldX, leagueState;
    } const cases[] = {{1, 1, 44, 54, 0}, {2, 0, 49, -1, 1}, {0, 3, -1, 49, 0}};
    for (auto const& c : cases) {
        r.Status.counters[4] = static_cast<std::uint8_t>(c.league);
        r.Status.counters[5] = static_cast<std::uint8_t>(c.world);
        card->Fill(r, SCardFacts());
        EXPECT_EQ(Shown(kCardLeagueWarning), c.league > 0);
        EXPECT_EQ(Shown(kCardWorldWarning), c.world > 0);
        if (c.leagueX >= 0)
            EXPECT_EQ(X(kCardLeagueWarning), c.leagueX) << c.league << c.world;
        if (c.worldX >= 0)
            EXPECT_EQ(X(kCardWorldWarning), c.worldX) << c.league << c.world;
        if (c.league > 0)
            EXPECT_EQ(card->GetChild<CImgCtrl>(kCardLeagueWarning)->TStateTrigger<int>::GetState(), c.leagueState);
    }
    r.Status.counters[4] = r.Status.counters[5] = 0;
    // Fatigue 79 leaves 20 (state 3); condition 7 counts as the best.
    r.Status.fatigue = 79;
    r.Status.condition = 7;
    r.Status.injury = 4;
    card->Fill(r, SCardFacts());
    auto* bar = card->GetChild<CPrgCtrl>(kCardStamina);
    EXPECT_EQ(bar->TStateTrigger<long>::GetState(), 3);
    EXPECT_EQ(Tip(kCardStamina), u"현재체력 : 20/99");
    EXPECT_EQ(Tip(kCardCondition), u"컨디션 최고");
    EXPECT_EQ(card->GetChild<CImgCtrl>(kCardCondition)->TStateTrigger<int>::GetState(), 4);
    EXPECT_TRUE(Shown(kCardInjury));
    EXPECT_EQ(card->GetChild<CImgCtrl>(kCardInjury)->TStateTrigger<int>::GetState(), 2);
    EXPECT_EQ(Tip(kCardInjury), u"부상(4일 남음)");
    // The news effects count only in a league match.
    SCardFacts news;
    // The same record is filled twice with the same news. Outside a league match the stamina stays
    // at 20; in one, the news fatigue of 10 is taken off and leaves 10, and the condition drops
    // from the best to good.
    news.newsFatigue = 10;
    news.newsCondition = -1;
    card->Fill(r, news);
    EXPECT_EQ(Tip(kCardStamina), u"현재체력 : 20/99");
    news.leagueSituation = true;
    card->Fill(r, news);
    // The first 12 characters are the stamina figure; the explanation of the news follows in the
    // same tooltip, so the whole text is not compared. The condition below is cut the same way,
    // after 8 characters, where the line break and the first markup sign begin.
    EXPECT_EQ(Tip(kCardStamina).substr(0, 12), u"현재체력 : 10/99");
    EXPECT_NE(Tip(kCardStamina).find(u"뉴스 효과가 선수 체력에"), std::u16string::npos);
    EXPECT_EQ(Tip(kCardCondition).substr(0, 8), u"컨디션 좋음\n<");
}

// In basic mode the warning and injury images serve as the icons of the strip. The icons of the
// cycle stay visible throughout, and the step picks one by alpha: 0 shows it, -255 makes it
// vanish. That is why the test looks at visibility once and at alpha over time.
TEST_F(formationcard_Card, TheStatusStripCyclesEveryTwoAndAHalfSeconds)
{
    STeamFormationInfo r = Player();
    // Two league warnings make a red card, which keeps him out. With the injury that gives two
    // reasons, listed in the order they are shown.
    r.Status.counters[4] = 2; // red card (league)
    r.Status.injury = 3;
    card->Fill(r, SCardFacts());
    EXPECT_EQ(card->Statuses(), (std::vector<int> {kStatusRedLeague, kStatusInjured}));
    EXPECT_TRUE(Shown(kCardStripBack));
    EXPECT_TRUE(Shown(kCardLeagueWarning));
    EXPECT_TRUE(Shown(kCardInjury));
    EXPECT_FALSE(Shown(kCardWorldWarning));
    EXPECT_EQ(Tip(kCardLeagueWarning), u"레드카드");
    // The first step at once, then one every 2500 ms, wrapping.
    struct Step {
        int ms, red, injured;
    } const steps[] = {{0, 0, -255},   {2499, 0, -255}, {1, -255, 0},
                       {2499, -255, 0}, {1, 0, -255},  {2500, -255, 0}};
    for (auto const& s : steps) {
        if (s.ms)
            Advance(s.ms);
        EXPECT_EQ(card->ChildAlpha(kCardLeagueWarning), s.red) << g_now;
        EXPECT_EQ(card->ChildAlpha(kCardInjury), s.injured) << g_now;
    }
    // A new fill stops the cycle; management mode has no strip.
    r.displayMode = 2;
    r.Status.counters[4] = 0;
    card->Fill(r, SCardFacts());
    EXPECT_FALSE(Shown(kCardStripBack));
    EXPECT_TRUE(card->Statuses().empty());
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(card, 0x74636e69));
    // Both red cards stand side by side; one status stays on.
    r.displayMode = 0;
    // Two red cards are one status made of two icons, not two statuses. They need their own
    // places, 45 and 55, because they are lit together.
    r.Status.counters[4] = r.Status.counters[5] = 2;
    r.Status.injury = 0;
    card->Fill(r, SCardFacts());
    EXPECT_EQ(card->Statuses(), std::vector<int> {kStatusRedBoth});
    EXPECT_EQ(X(kCardLeagueWarning), 45);
    EXPECT_EQ(X(kCardWorldWarning), 55);
    // A timer runs even for a single status. Its step lands on the same status again, so both
    // icons are still at 0 after 2500 ms.
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(card, 0x74636e70));
    Advance(2500);
    EXPECT_EQ(card->ChildAlpha(kCardLeagueWarning), 0);
    EXPECT_EQ(card->ChildAlpha(kCardWorldWarning), 0);
}

// The condition mark and the warnings share one spot in management mode, so they take turns. The
// test follows the alpha each was last told to reach, not what is drawn at that moment.
TEST_F(formationcard_Card, TheConditionTakesTurnsWithTheWarnings)
{
    STeamFormationInfo r = Player();
    r.displayMode = 2;
    // There is just one world warning, but the league image gets the same values. The two warning
    // children are driven as a pair, whichever of them is visible.
    r.Status.counters[5] = 1;
    card->Fill(r, SCardFacts());
    struct Step {
        int ms, league, world, condition;
    } const steps[] = {
        {0, -119, -119, -255},    {2499, -119, -119, -255},
        {1, -119, -119, 0},   {999, -119, -119, 0},
        {1, 0, 0, -255},      {2500, -119, -119, 0},
    };
    for (auto const& s : steps) {
        if (s.ms)
            Advance(s.ms);
        EXPECT_EQ(card->ChildAlpha(kCardLeagueWarning), s.league) << g_now;
        EXPECT_EQ(card->ChildAlpha(kCardWorldWarning), s.world) << g_now;
        EXPECT_EQ(card->ChildAlpha(kCardCondition), s.condition) << g_now;
    }
    // Without a warning the three stand at full opacity and nothing runs.
    r.Status.counters[5] = 0;
    // This fill follows one that left turns running, so it also shows that a fill stops the old
    // timers and gives the three children their full 255 back.
    card->Fill(r, SCardFacts());
    for (int c : {kCardLeagueWarning, kCardWorldWarning, kCardCondition})
        EXPECT_EQ(card->ChildAlpha(c), 255) << c;
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(card, 0x7463666f));
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(card, 0x74636669));
}

// The file name is put together from three choices: playericon1 in the basic display and
// playericon2 in management, then a deck member's picture or the letter of his line, then _r for
// the pressed look. In management mode the line has no letter.
TEST_F(formationcard_Card, MarkerImagesFollowTheLineDeckAndMode)
{
    // The button is looked up once and used after each fill, because a fill changes the images of
    // the existing button and does not make a new one.
    auto* button = card->GetChildByIndex(kCardMarker)->GetChild<CRawBtnCtrl>(kMarkerButton);
    ASSERT_NE(button, nullptr);
    STeamFormationInfo r = Player(26); // a forward
    card->Fill(r, SCardFacts());
    EXPECT_EQ(button->BtnData(BTN_STATE_NORMAL)->path, u"teammanagement\\new\\playericon1_s.tga");
    EXPECT_EQ(button->BtnData(BTN_STATE_DISABLED)->path, u"teammanagement\\new\\playericon1_s.tga");
    for (BTN_STATE s : {BTN_STATE_ROLLOVER, BTN_STATE_CHECKOVER, BTN_STATE_PRESSED, BTN_STATE_CHECKPRESSED, BTN_STATE_CHECKED})
        EXPECT_EQ(button->BtnData(s)->path, u"teammanagement\\new\\playericon1_s_r.tga") << s;
    SCardFacts deck;
    deck.deckMember = true;
    card->Fill(r, deck);
    EXPECT_EQ(button->BtnData(BTN_STATE_NORMAL)->path, u"teammanagement\\new\\playericon1_deck.tga");
    auto* label = dynamic_cast<CTxtCtrl*>(card->GetChildByIndex(kCardMarker)->GetChildByIndex(kMarkerLabel));
    EXPECT_EQ(label->m_fontColor, 0xFF666666u);
    r.displayMode = 2;
    card->Fill(r, deck);
    EXPECT_EQ(button->BtnData(BTN_STATE_PRESSED)->path, u"teammanagement\\new\\playericon2_deck_r.tga");
    card->Fill(r, SCardFacts());
    EXPECT_EQ(button->BtnData(BTN_STATE_NORMAL)->path, u"teammanagement\\new\\playericon2.tga");
    // The label was grey for the deck member two fills earlier. The fill sets the colour each
    // time, so nothing is carried over from the player shown before.
    EXPECT_EQ(label->m_fontColor, 0xFFFFFFFFu);
    EXPECT_EQ(CardMarkerImages(0, false, false).normal, u"teammanagement\\new\\playericon1_g.tga");
    EXPECT_EQ(CardMarkerImages(1, false, false).pressed, u"teammanagement\\new\\playericon1_d_r.tga");
    EXPECT_TRUE(CardMarkerImages(4, false, false).normal.empty());
}

TEST_F(formationcard_Card, TheRowCentresOnItsPlaceAndHidesForNoPlayer)
{
    // This is the field row, child 1. The local name hides the fixture's member of the same name,
    // which is the list row.
    auto* row = owner->GetChild<CTeamFormationFieldListItem>(1);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->Card(), nullptr);
    SFormationSlots block;
    // The slot keeps its offset as an unsigned number, but it is read as signed: the stored form
    // of -5 moves the card 5 to the left and not far off the field.
    block.slots[3].a = static_cast<std::uint32_t>(-5);
    block.slots[3].b = 7;
    STeamFormationInfo r = Player();
    row->Place(r, SCardFacts(), block, {100, 40});
    EXPECT_TRUE(row->IsVisible());
    EXPECT_EQ(row->GetRect().left, 100);
    EXPECT_EQ(row->GetRect().top, 40);
    // The card inside: the row's half size less the card's, plus the offset
    // (the row takes its children's size).
    const PANERECT rr = row->GetRect();
    const int w = rr.right - rr.left, h = rr.bottom - rr.top;
    // 56 and 47 are half of the card's 112 by 94, so the card is centred in the row and then moved
    // by the slot's offset of -5 and 7.
    EXPECT_EQ(row->Card()->GetRect().left, w / 2 - 56 - 5);
    EXPECT_EQ(row->Card()->GetRect().top, h / 2 - 47 + 7);
    // A slot past eleven has no offset.
    r.slotIndex = 11;
    row->Place(r, SCardFacts(), block, {100, 40});
    EXPECT_EQ(row->Card()->GetRect().left, w / 2 - 56);
    EXPECT_EQ(row->Card()->GetRect().top, h / 2 - 47);
    // A default record has player id 0. The place after it hides the row for a real player whose
    // point is (-1, -1), the value for somebody not on the pitch.
    row->Place(STeamFormationInfo(), SCardFacts(), block, {100, 40});
    EXPECT_FALSE(row->IsVisible());
    row->Place(r, SCardFacts(), block, {-1, -1});
    EXPECT_FALSE(row->IsVisible());
}

// The remaining time is rounded down, first to whole hours and below one hour to whole minutes.
// 7199 seconds are one second short of two hours and still read as one hour, and 3599 read as 59
// minutes. At 0 the training counts as finished.
TEST_F(formationcard_Card, ARowShowsTheTrainingTimeLeftAndLowersItsNames)
{
    SYSTEMTIME now {};
    now.wYear = 2026;
    now.wMonth = 12;
    now.wDay = 28;
    now.wHour = 9;
    // Builds an end time on the same day from 9:00:00. 3599 seconds become hour 9, minute 59,
    // second 59, and 3600 become 10:00:00. It carries nothing over into the date, so it is meant
    // for spans that end before midnight.
    auto end = [&](int seconds) {
        SYSTEMTIME t = now;
        t.wHour = static_cast<WORD>(9 + seconds / 3600);
        t.wMinute = static_cast<WORD>(seconds % 3600 / 60);
        t.wSecond = static_cast<WORD>(seconds % 60);
        return t;
    };
    STeamFormationInfo r = Player(6);
    // Code 37 in the sets means he is in training. His natural position stays 6 and is what the
    // label and the line are taken from.
    for (std::int16_t& c : r.PositionCodes)
        c = 37;
    r.BaseStats.preferredPosition = 6;
    r.trainingTimed = 1;
    struct Case {
        int secondsLeft;
        std::u16string text;
        bool finished;
    } const cases[] = {{3599, u"훈련중 (59분)", false}, {3600, u"훈련중 (1시간)", false}, {7199, u"훈련중 (1시간)", false},
                       {0, u"훈련 완료", true}};
    for (auto const& c : cases) {
        r.trainingEnd = end(c.secondsLeft);
        row->Fill(r, SCardFacts(), now);
        EXPECT_TRUE(RowShown(kRowTrainingIcon));
        EXPECT_EQ(row->GetChild<CTxtCtrl>(kRowTrainingText)->GetText(), c.text) << c.secondsLeft;
        // The icon has a tooltip only once the training is finished; while it runs, the text
        // beside it says what there is to say.
        EXPECT_EQ(row->GetChildByIndex(kRowTrainingIcon)->GetTooltipText().empty(), !c.finished) << c.secondsLeft;
    }
    // Training can also be counted in matches. The end time left by the last case equals now and
    // would read as finished, so the text shows that the match count is used when the training is
    // not timed.
    r.trainingTimed = 0;
    r.trainingMatches = 3;
    row->Fill(r, SCardFacts(), now);
    EXPECT_EQ(row->GetChild<CTxtCtrl>(kRowTrainingText)->GetText(), u"훈련중 (3경기)");
    // Both names go down together, whichever one is visible, and the overall goes with them, from
    // 11 to 18.
    EXPECT_EQ(RowY(kRowName), 7);
    EXPECT_EQ(RowY(kRowNameAlone), 7);
    EXPECT_EQ(RowY(kRowOverall), 18);
    auto* marker = row->GetChild<CTeamFormationFieldListItemPos>(kRowMarker);
    ASSERT_NE(marker, nullptr);
    // The fill passes the state on to the marker. The drag test below relies on this to find that
    // such a row starts no drag.
    EXPECT_FALSE(marker->DragEnabled());
    auto* button = marker->GetChild<CRawBtnCtrl>(kMarkerButton);
    EXPECT_EQ(button->BtnData(BTN_STATE_NORMAL)->path, u"teammanagement\\new\\playericon1_training.tga");
    // The list's label is the natural position, whatever the set's code.
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(marker->GetChildByIndex(kMarkerLabel))->GetText(), u"LCB");
    // Out of training: no text, the names at the top, dragging again.
    STeamFormationInfo bench = Player(6);
    for (std::int16_t& c : bench.PositionCodes)
        c = 32;
    row->Fill(bench, SCardFacts(), now);
    EXPECT_FALSE(RowShown(kRowTrainingIcon));
    EXPECT_EQ(row->GetChild<CTxtCtrl>(kRowTrainingText)->GetText(), u"");
    EXPECT_EQ(RowY(kRowName), 0);
    EXPECT_EQ(RowY(kRowOverall), 11);
    EXPECT_TRUE(marker->DragEnabled());
    EXPECT_EQ(button->BtnData(BTN_STATE_NORMAL)->path, u"teammanagement\\new\\playericon1_d.tga");
    // No player: the row hides.
    row->Fill(STeamFormationInfo(), SCardFacts(), now);
    EXPECT_FALSE(row->IsVisible());
}

// A row colours the whole text control, where the card puts a font tag into the text. The names
// are therefore compared as plain text and the colour separately.
TEST_F(formationcard_Card, ARowsNamesColoursWarningsAndUniformCard)
{
    SYSTEMTIME now {};
    STeamFormationInfo r = Player(32);
    r.BaseStats.preferredPosition = 6;
    r.CardBonusResult = 1;
    r.detailToggle = 1;
    struct Case {
        int fatigue;
        std::uint8_t deckMark;
        std::uint32_t colour;
    } const colours[] = {{0, 0, 0xFF333333u}, {0, 1, 0xFF2660C5u}, {85, 1, 0xFFDD2217u}};
    for (auto const& c : colours) {
        // 85 is past the limit of 80, so the last case is unavailable and red although it has a
        // deck mark too.
        r.Status.fatigue = static_cast<std::int16_t>(c.fatigue);
        SCardFacts f;
        f.deckMark = c.deckMark;
        f.captain = true; // no badge in a list
        row->Fill(r, f, now);
        // Both name texts are filled and coloured each time, even the hidden one, so switching
        // between them needs no further work.
        for (int name : {kRowName, kRowNameAlone}) {
            auto* text = row->GetChild<CTxtCtrl>(name);
            EXPECT_EQ(text->m_fontColor, c.colour) << c.fatigue;
            EXPECT_EQ(text->GetText(), u"Ola Berg");
        }
    }
    r.Status.fatigue = 0;
    // The name beside the overall while it shows, the other one without.
    row->Fill(r, SCardFacts(), now);
    EXPECT_TRUE(RowShown(kRowName));
    EXPECT_FALSE(RowShown(kRowNameAlone));
    EXPECT_TRUE(RowShown(6)); // the uniform card in basic mode
    r.detailToggle = 0;
    r.displayMode = 1;
    row->Fill(r, SCardFacts(), now);
    EXPECT_FALSE(RowShown(kRowName));
    EXPECT_TRUE(RowShown(kRowNameAlone));
    EXPECT_FALSE(RowShown(6)); // not in tactics mode, unlike the card
    // Management mode's warnings stand at 84 and 94, alone at 89.
    r.displayMode = 2;
    r.Status.counters[4] = 1;
    r.Status.counters[5] = 1;
    row->Fill(r, SCardFacts(), now);
    // 84, 94 and 89 are the card's 44, 54 and 49 moved 40 to the right.
    EXPECT_EQ(RowX(13), 84);
    EXPECT_EQ(RowX(14), 94);
    r.Status.counters[5] = 0;
    row->Fill(r, SCardFacts(), now);
    EXPECT_EQ(RowX(13), 89);
    // The strip's two red cards likewise.
    r.displayMode = 0;
    r.Status.counters[4] = r.Status.counters[5] = 2;
    row->Fill(r, SCardFacts(), now);
    // On the card the two red cards stand one pixel to the right of the places of the two
    // warnings; in a row both pairs use 84 and 94.
    EXPECT_EQ(RowX(13), 84);
    EXPECT_EQ(RowX(14), 94);
    // The list tag lights the row.
    EXPECT_FALSE(RowShown(kRowHighlight));
    r.listTag = 1;
    row->Fill(r, SCardFacts(), now);
    EXPECT_TRUE(RowShown(kRowHighlight));
}

// A result other than 0 means the row keeps the wheel for itself. The corner is 72 by 47 with its
// far edges left out: (71, 46) belongs to it, x 72 or y 47 does not, and neither does a point left
// of the row.
TEST_F(formationcard_Card, ARowKeepsTheWheelInTheMarkersCornerAndDims)
{
    struct Case {
        int x, y, kept;
    } const cases[] = {{0, 0, 1}, {71, 46, 1}, {72, 10, 0}, {10, 47, 0}, {-1, 5, 0}};
    for (auto const& c : cases) {
        SInputEvent e;
        e.x = c.x;
        e.y = c.y;
        e.wheelNotches = -1;
        EXPECT_EQ(row->OnMouseWheel(e) != 0, c.kept != 0) << c.x << "," << c.y;
    }
    row->MarkPlayer(-128);
    EXPECT_EQ(row->GetLayer()->GetAlphaVec()->GetLocalX(), -128);
    // The overall gets the row's value plus 255: -128 gives 127 and 0 gives 255. It is set on the
    // child's own layer, so the number can stay readable while the rest is dimmed.
    EXPECT_EQ(row->GetChildByIndex(kRowOverall)->GetLayer()->GetAlphaVec()->GetLocalX(), 127);
    row->MarkPlayer(0);
    EXPECT_EQ(row->GetLayer()->GetAlphaVec()->GetLocalX(), 0);
    EXPECT_EQ(row->GetChildByIndex(kRowOverall)->GetLayer()->GetAlphaVec()->GetLocalX(), 255);
}

TEST_F(formationcard_Card, AFieldRowDimsItsCardAndKeepsItsOverallReadable)
{
    auto* fieldRow = owner->GetChild<CTeamFormationFieldListItem>(1);
    ASSERT_NE(fieldRow, nullptr);
    ASSERT_NE(fieldRow->Card(), nullptr);
    auto alpha = [](CPane* p) { return p->GetLayer()->GetAlphaVec()->GetLocalX(); };
    // The dimming goes to the card inside and not to the field row itself, whereas a list row sets
    // it on its own layer. kMenuDimAlpha has to be -128 for the numbers below.
    fieldRow->MarkPlayer(kMenuDimAlpha);
    EXPECT_EQ(alpha(fieldRow->Card()), -128);
    EXPECT_EQ(alpha(fieldRow->Card()->GetChildByIndex(kCardOverall)), 127);
    fieldRow->MarkPlayer(0);
    EXPECT_EQ(alpha(fieldRow->Card()), 0);
    EXPECT_EQ(alpha(fieldRow->Card()->GetChildByIndex(kCardOverall)), 255);
}

// Looks at single pixels on the canvas. The two players have different but uniform attributes, so
// each pentagon has a level bottom edge at its own height, y 86 and y 91. One pixel in each of
// these rows tells which of the two is drawn.
TEST_F(formationcard_Card, ThePentagonIsDrawnOnThePanesCanvas)
{
    // Every group mean 99 (scaled to 84): vertices (70, 27), (101, 50),
    // (88, 86), (51, 86) and (37, 50); the bottom edge is a row of pixels.
    std::map<std::uint32_t, OBMMPlayer> league;
    league[1].playerId = 1;
    league[2].playerId = 2;
    for (auto& a : league[1].baseStats.attr)
        a = 99;
    for (auto& a : league[2].baseStats.attr)
        a = 131; // full scale: the bottom edge at y 91
    // The pentagon gets a lookup and no player data, and an id it cannot find gives null. The
    // lambda refers to the map above, which is declared first and so outlives the pentagon.
    ZRef<PTeamFormationMainPentagon> pentagon = new PTeamFormationMainPentagon([&](std::uint32_t id) -> OBMMPlayer const* {
        auto it = league.find(id);
        return it == league.end() ? nullptr : &it->second;
    });
    ASSERT_TRUE(pentagon->Create(owner.get(), {0, 200, 150, 310}, 0, 3, 0));
    pentagon->SetPlayer(1);
    COBGraphCanvas* canvas = pentagon->GetLayer()->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    // The bottom edge runs from x 51 to 88; the probes stay between the corners, where the
    // neighbouring edges do not interfere.
    for (int x : {52, 70, 87})
        EXPECT_EQ(CanvasPixel(canvas, x, 86), 0xff71f0ffu) << x;
    // The top byte of a pixel is its alpha, so 0 means that nothing is drawn there.
    EXPECT_EQ(CanvasPixel(canvas, 70, 60) >> 24, 0u); // cleared inside
    EXPECT_EQ(CanvasPixel(canvas, 70, 91) >> 24, 0u);
    // The other player in yellow over it; comparing with himself changes
    // nothing; 0 draws the own player alone again.
    pentagon->Compare(2);
    EXPECT_EQ(CanvasPixel(canvas, 70, 91), 0xffffff00u);
    EXPECT_EQ(CanvasPixel(canvas, 70, 86), 0xff71f0ffu);
    // Comparing a player with himself is ignored and does not clear the comparison: the yellow
    // edge of player 2 is still there. Only 0 takes it away.
    pentagon->Compare(1);
    EXPECT_EQ(CanvasPixel(canvas, 70, 91), 0xffffff00u);
    pentagon->Compare(0);
    EXPECT_EQ(CanvasPixel(canvas, 70, 91) >> 24, 0u);
    EXPECT_EQ(CanvasPixel(canvas, 70, 86), 0xff71f0ffu);
}

// The formation screen with two pitch cards and a substitute row, dragged
// with the mouse through the pane manager.
class formationcard_Drag : public GraphSuite {
protected:
    // Builds a formation screen whose children 0 and 1 are the cards of 1001 and 1002 and whose
    // child 2 is the list row of 1003. Packets and refusal texts are collected in sent and
    // refusals. The derived fixtures change the result through three virtual functions called from
    // here: MoreFiles, World and MainLayout.
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("fcdrag");
        std::vector<std::pair<std::string, std::string>> files = MoreFiles();
        for (auto const& f : ArrowFiles())
            files.push_back(f);
        files.insert(files.end(), {
            {"cfg/nationality.xml", Nationality("korea")},
            {"xml/_fccard.xml", CardLayout()},
            {"xml/_fclist.xml", RowLayout()},
            {"xml/_fcmarker.xml", "<pane width=32 height=32><btn x=0 y=0 width=32 height=32 visible=1/>"
                                  "<txt x=0 y=9 width=32 height=14 visible=1 pass_mouse=1/></pane>"},
            {"xml/_fcfield.xml", "<pane width=540 height=423><img x=0 y=0 width=540 height=423 visible=0/>"
                                 "<inr sel=0 pane=_fcarea x=0 y=0 visible=0/></pane>"},
            {"xml/_fcarea.xml", "<pane width=10 height=10><img x=0 y=0 width=10 height=10 visible=1/></pane>"},
            {"xml/_fcrows.xml", ReserveRowsLayout()},
            {"xml/_fcreserve.xml", "<pane width=200 height=210><inr sel=0 pane=_fcrows x=0 y=0 visible=1/></pane>"},
        });
        folder->Region("DAK", files);
        pm = CPaneMan::GetInstance();
        // The drag asks for the state of the left button (virtual key 1) in addition to the
        // messages it receives, and the high bit means held. A test therefore has to set leftHeld
        // before it sends a press and clear it before the release; the messages alone do not
        // suffice.
        pm->SetKeyStateQuery([this](int vk) -> SHORT { return vk == 0x01 && leftHeld ? SHORT(0x8000) : 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        // Copies the payload of each packet instead of sending it. The sinks are global and
        // capture this fixture, so TearDown has to remove them before the fixture dies.
        SetFormationSendSink([this](CPane*, CSendPacket const& p, int, int) {
            sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
        });
        SetFormationRefusalSink([this](std::u16string const& t) { refusals.push_back(t); });
        team = new INSTANTTEAM();
        // 1001 and 1002 are starters with codes 6 and 2, and 1003 is a substitute with code 32.
        // Each of them has natural position 6, so the differences between them in the tests come
        // from the codes.
        for (auto [id, code] : {std::pair<std::uint32_t, std::int16_t> {1001, 6}, {1002, 2}, {1003, 32}}) {
            auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
            holder->value.PlayerId = id;
            for (std::int16_t& c : holder->value.PositionCodes)
                c = code;
            holder->value.BaseStats.preferredPosition = 6;
            // A player has to be entered twice: in the map that finds him by id and in the order
            // the lists go through.
            team->Players.SetAt(static_cast<std::int32_t>(id), ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
            team->Order.Add(static_cast<std::int32_t>(id));
        }
        SFormationWorld w;
        w.team = [this] { return team.get(); };
        // This 9 comes back as the third byte of the formation packets, after the two bytes of the
        // packet number 68.
        w.gameKind = [] { return std::uint8_t(9); };
        w.hintRecord = [this] { return &hints; };
        w.storeHintRecord = [this](FreeData const& r) { hints = r; };
        // Called after the defaults are set, so that a derived fixture can replace them, and
        // before the screen is built from the result.
        World(w);
        main = new CTeamFormationMain(w);
        main->RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItemMain(); }, SStaticID {0});
        main->RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItemMain(); }, SStaticID {1});
        main->RegisterChildCreator([]() -> CPane* { return new CTeamFormationListItem(); }, SStaticID {2});
        const std::string layout = MainLayout();
        ASSERT_EQ(LoadLayoutText(main.get(), std::u16string(layout.begin(), layout.end()), u"t", pm->GetRoot(), 0, -1, 0),
                  1);
        main->Show(1, 0);
        // This layout has no field with rows, so the cards and the list row are filled by hand and
        // do not come from a refresh of the screen.
        main->GetChild<CTeamFormationFieldListItemMain>(0)->Fill(Row(1001), SCardFacts());
        main->GetChild<CTeamFormationFieldListItemMain>(1)->Fill(Row(1002), SCardFacts());
        main->GetChild<CTeamFormationListItem>(2)->Fill(Row(1003), SCardFacts(), SYSTEMTIME {});
    }
    void TearDown() override
    {
        SetFormationSendSink(nullptr);
        SetFormationRefusalSink(nullptr);
        // The screen is released before the pane singletons, and the folder comes after both, as
        // in the card fixture.
        main = nullptr;
        DeletePaneSingletons();
        folder.reset();
    }
    virtual void World(SFormationWorld&) {}
    virtual std::vector<std::pair<std::string, std::string>> MoreFiles() { return {}; }
    virtual std::string MainLayout()
    {
        return "<p width=1024 height=708><inr sel=0 pane=_fccard x=0 y=0 visible=1/>"
               "<inr sel=0 pane=_fccard x=300 y=0 visible=1/><inr sel=0 pane=_fclist x=0 y=300 visible=1/></p>";
    }
    // Takes a player id. formationcard_Glide declares a Row of its own that takes a row number and
    // hides this one, so the same name means something else there.
    STeamFormationInfo Row(std::uint32_t id) { return STeamFormationInfo(*team->GetPlayer(id)); }
    // The middle of child `item`'s marker on the root.
    std::pair<int, int> MarkerAt(int item)
    {
        // Child 2 is the list row, where the marker is child 1; in a card it is child 0. Only the
        // first three children of the screen can be asked for here.
        CPane* marker = main->GetChildByIndex(item)->GetChildByIndex(item == 2 ? kRowMarker : kCardMarker);
        const PANERECT r = marker->GetRectOnRoot();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Plays a whole drag through window messages: press, a short move that starts the drag, a move
    // to the target and the release. Both points are worked out before the press, so nothing that
    // the press changes can move the target.
    void Drag(int from, int to)
    {
        auto [x0, y0] = MarkerAt(from);
        auto [x1, y1] = MarkerAt(to);
        leftHeld = true;
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
        pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 3, y0 + 2));
        pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
        EXPECT_NE(FindDragPane(pm->GetRoot()), nullptr) << "a copy follows the mouse";
        leftHeld = false;
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
    }
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    bool leftHeld = false;
    ZRef<INSTANTTEAM> team;
    FreeData hints;
    ZRef<CTeamFormationMain> main;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::u16string> refusals;
};

TEST_F(formationcard_Drag, APitchMarkerDroppedOnAnotherSwapsAfterTheDelay)
{
    Drag(0, 1);
    EXPECT_EQ(FindDragPane(pm->GetRoot()), nullptr) << "the copy is gone";
    EXPECT_TRUE(refusals.empty());
    // Pitch to pitch: the items wait and the swap goes out 400 ms later.
    EXPECT_FALSE(main->PlayerItemsEnabled());
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(main.get(), kSwapTimer));
    const std::size_t before = sent.size();
    // The timer's handler is called directly and not waited for. What matters is that the packet
    // goes out from there and not already at the drop, which the count taken before it shows.
    main->OnTimer(kSwapTimer, 0);
    ASSERT_EQ(sent.size(), before + 1);
    // 68: game kind 9, apply 1, swap (2), source 1001, target 1002, set 0.
    std::vector<std::uint8_t> const& b = sent.back();
    ASSERT_GE(b.size(), 14u);
    // Player ids take four bytes, lowest first: 0xE9 0x03 is 0x03E9, which is 1001, and 0xEA 0x03
    // is 1002.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 14),
              (std::vector<std::uint8_t> {68, 0, 9, 1, 2, 0xE9, 0x03, 0, 0, 0xEA, 0x03, 0, 0, 0}));
}

// Two things differ from a swap on the pitch: the packet leaves at the drop without a timer, and
// it names the player dropped on first. The starter 1001 therefore comes before 1003, although
// 1003 was dragged.
TEST_F(formationcard_Drag, ASubstituteDroppedOnAStarterSwapsAtOnceTargetFirst)
{
    Drag(2, 0);
    ASSERT_FALSE(sent.empty());
    // 68: 9, 1, 2, target 1001, source 1003, set 0.
    EXPECT_EQ(sent.back(), (std::vector<std::uint8_t> {68, 0, 9, 1, 2, 0xE9, 0x03, 0, 0, 0xEB, 0x03, 0, 0, 0}));
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(main.get(), kSwapTimer));
}

TEST_F(formationcard_Drag, NoDragForATraineeAndADropOnNothingChangesNothing)
{
    // A drop outside every marker: nothing sent, nothing waits.
    auto [x0, y0] = MarkerAt(0);
    leftHeld = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 2, y0 + 2));
    ASSERT_NE(FindDragPane(pm->GetRoot()), nullptr);
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(900, 600));
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(900, 600));
    EXPECT_EQ(FindDragPane(pm->GetRoot()), nullptr);
    EXPECT_TRUE(sent.empty());
    // The player items are locked only while a change waits for its answer. A drop on nothing must
    // not leave them locked.
    EXPECT_TRUE(main->PlayerItemsEnabled());
    // A player in training cannot be dragged from his row.
    STeamFormationInfo trainee = Row(1003);
    for (std::int16_t& c : trainee.PositionCodes)
        c = 37;
    // The record is a copy with the training code in it. Filling the row with it turns dragging
    // off, and the same press and move as before now make no copy.
    main->GetChild<CTeamFormationListItem>(2)->Fill(trainee, SCardFacts(), SYSTEMTIME {});
    auto [x1, y1] = MarkerAt(2);
    leftHeld = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x1, y1));
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1 + 2, y1 + 2));
    EXPECT_EQ(FindDragPane(pm->GetRoot()), nullptr);
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x1 + 2, y1 + 2));
}

namespace {

class FakeWorldTourLobby : public CPane {};
bool IsFakeWorldTourLobby(CPane const* p) { return dynamic_cast<FakeWorldTourLobby const*>(p) != nullptr; }

} // namespace

// The world-tour rules of the swaps and of the starters check: a world-tour
// lobby shown among the root's screens (or a world-tour room).
TEST_F(formationcard_Drag, AShownWorldTourLobbyBringsTheWorldTourRules)
{
    // The registration is global, and the predicate tells the world-tour rules which pane is the
    // lobby. The test removes it again at its end, so later tests do not meet a predicate for this
    // fake pane.
    RegisterMainScreenSwitch(EMainScreen::WorldTourLobby, &IsFakeWorldTourLobby, nullptr);
    // A world-tour room would bring the rules as well. Mode 0 rules that out, so the answers below
    // depend on the lobby alone.
    ASSERT_EQ(CGameContext::GetInstance()->roomMode, 0);
    const SFormationWorld w = DefaultFormationWorld();
    EXPECT_FALSE(w.worldTour());
    ZRef<CPane> lobby = new FakeWorldTourLobby();
    ASSERT_EQ(LoadLayoutText(lobby.get(), u"<p width=10 height=10></p>", u"t", pm->GetRoot(), 0, -1, 0), 1);
    lobby->Show(1, 0);
    EXPECT_TRUE(w.worldTour());
    lobby->Show(0, 0);
    EXPECT_FALSE(w.worldTour()) << "a hidden lobby does not count";
    lobby->Close();
    RegisterMainScreenSwitch(EMainScreen::WorldTourLobby, nullptr, nullptr);
}

// The screen's field with its drop area: a starter's marker dragged onto
// free space of it moves by the drag's delta.
class formationcard_Move : public formationcard_Drag {
protected:
    // Prepares the static data and the league record first and runs the base set-up last, because
    // the base calls World, which hands out data.get() and the address of league. The other way
    // round the screen would get a null data pointer.
    void SetUp() override
    {
        // Player 1001 at code 6 of formation 1 (a 4-4-2), his range 200 on
        // every side.
        world.Set(u"BoundaryBoxSize.db", u"1|6|200|200|200|200~");
        data = world.Make();
        OBFormation& f = data->m_formations.GetOrAdd(1);
        // The place of a code in this array is the formation slot: code 6 stands fourth and so
        // belongs to slot 3, the slot number in the packets below. The positions are filled with
        // 38 first and then the first eleven are overwritten.
        static constexpr std::int16_t codes[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 26, 28};
        for (std::int16_t& c : f.positions)
            c = 38;
        std::copy(codes, codes + 11, f.positions);
        data->LoadBoundaryBoxSizeTable();
        league.m_tactics[0].formationId = 1;
        OBMMPlayer m;
        m.playerId = 1001;
        // His position is 6 in each of the twelve sets, as in the team record, so both copies
        // agree on where he plays.
        for (int i = 0; i < 12; ++i)
            m.positions[i] = 6;
        league.m_squad.AddTail(m);
        formationcard_Drag::SetUp();
    }
    void World(SFormationWorld& w) override
    {
        // The lambda returns the address of the fixture's own record, so a change a test makes to
        // league later is seen by the screen at once.
        w.league = [this] { return &league; };
        w.data = data.get();
    }
    std::string MainLayout() override
    {
        // Child 5 is the screen's pentagon, a container.
        return "<p width=1024 height=708><inr sel=0 pane=_fccard x=100 y=100 visible=1/>"
               "<inr sel=0 pane=_fccard x=700 y=300 visible=1/><inr sel=0 pane=_fclist x=700 y=500 visible=1/>"
               "<inr sel=1 pane=_fcarea x=0 y=0 visible=0/><img x=0 y=0 width=1 height=1 visible=0/>"
               "<inr sel=0 pane=_fcarea x=900 y=0 visible=1/><inr sel=0 pane=_fcfield x=0 y=0 visible=1/></p>";
    }
    CTeamFormationFieldListItemBoundary* Area()
    {
        return main->FindById<CTeamFormationFieldListItemBoundary>(SStaticID {6, 1});
    }
    TestWorld world;
    std::unique_ptr<COBPermanentData> data;
    COBLeagueContext league;
};

TEST_F(formationcard_Move, ADropOnTheFocusedPlayersAreaMovesHisMarkerByTheDelta)
{
    ASSERT_NE(Area(), nullptr);
    EXPECT_FALSE(Area()->IsVisible());
    // The range table has an entry for formation 1 and code 6, so the team's set has to name
    // formation 1 before the press asks for the range.
    team->TacticSets[0].formationId = 1;
    // Pressing the marker focuses the player: the area shows around him.
    auto [x0, y0] = MarkerAt(0);
    leftHeld = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    EXPECT_EQ(main->FocusPlayer(), 1001u);
    ASSERT_TRUE(Area()->IsVisible());
    EXPECT_EQ(Area()->PlayerId(), 1001u);
    const SFieldPoint at = RowPlaceOnField(1, 6, 0, 0, data.get());
    // The range reaches 200 to each side of his place, which makes an area of 400 by 400, and the
    // whole of it is shifted by 62 and 67.
    EXPECT_EQ(Area()->GetRect(), (PANERECT {at.x - 200 + 62, at.y - 200 + 67, at.x + 200 + 62, at.y + 200 + 67}));
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 3, y0 + 2));
    // The distance sent is counted from the point of the press, 30 and 20, and not from the first
    // short move that started the drag.
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 30, y0 + 20));
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x0 + 30, y0 + 20));
    EXPECT_EQ(main->FocusPlayer(), 0u) << "the release clears the focus";
    EXPECT_FALSE(Area()->IsVisible());
    EXPECT_FALSE(main->PlayerItemsEnabled());
    ASSERT_TRUE(CTimerMan::GetInstance()->HasTimer(main.get(), kMoveTimer));
    main->OnTimer(kMoveTimer, 0);
    ASSERT_FALSE(sent.empty());
    // 68/22: game kind 9, apply 1, 22, set 0, slot 3, player 1001, dx 30, dy 20.
    EXPECT_EQ(sent.back(), (std::vector<std::uint8_t> {68, 0, 9, 1, 22, 0, 3, 0xE9, 0x03, 0, 0, 30, 0, 0, 0, 20, 0, 0, 0}));
}

// The screen's field with its rows: two starters' cards on the pitch.
class formationcard_Glide : public formationcard_Move {
protected:
    // From here on the cards come from the screen: RefreshLists fills the field's rows from the
    // team record. The formation has to be set before it, since it decides where the rows are
    // placed.
    void SetUp() override
    {
        formationcard_Move::SetUp();
        team->TacticSets[0].formationId = 1;
        main->RefreshLists();
        ASSERT_NE(Row(0), nullptr);
        ASSERT_NE(Row(1), nullptr);
    }
    std::vector<std::pair<std::string, std::string>> MoreFiles() override
    {
        std::string field = "<pane width=540 height=423><img x=0 y=0 width=540 height=423 visible=0/>"
                            "<inr sel=0 pane=_fcarea x=0 y=0 visible=0/>";
        // Five fillers take the indices 2 to 6, so that the set of rows becomes child 7 of the
        // field, where Row looks for it.
        for (int i = 2; i < 7; ++i)
            field += "<img x=0 y=0 width=1 height=1 visible=0/>";
        field += "<inr sel=0 pane=_fcrowset x=0 y=0 visible=1/></pane>";
        return {
            {"xml/_fcglidefield.xml", field},
            {"xml/_fcrowset.xml", "<pane width=540 height=423><inr sel=0 pane=_fcrow x=0 y=0 visible=1/>"
                                  "<inr sel=0 pane=_fcrow x=0 y=0 visible=1/></pane>"},
            {"xml/_fcrow.xml", "<pane width=112 height=94><inr sel=0 pane=_fccard x=0 y=0 visible=1/></pane>"},
            {"xml/_changeplayer.xml", "<pane width=56 height=44><btn x=14 y=0 width=28 height=20 visible=1/>"
                                      "<btn x=0 y=22 width=56 height=22 visible=1/></pane>"},
        };
    }
    std::string MainLayout() override
    {
        // Swaps two pieces of the inherited text: the plain field for the one with rows, and the
        // place of the first card. The two search strings must match the inherited layout exactly;
        // if one is not found, replace throws std::out_of_range.
        std::string layout = formationcard_Move::MainLayout();
        const std::string fieldAt = "pane=_fcfield";
        layout.replace(layout.find(fieldAt), fieldAt.size(), "pane=_fcglidefield");
        // The screen's own first card out of the field's way.
        const std::string cardAt = "pane=_fccard x=100 y=100";
        return layout.replace(layout.find(cardAt), cardAt.size(), "pane=_fccard x=880 y=600");
    }
    CTeamFormationFieldListItem* Row(int k)
    {
        // The path goes from the screen to child 6, the field, then to child 7, its rows, then to
        // row k.
        return main->FindById<CTeamFormationFieldListItem>(SStaticID {6, 7, k});
    }
    // Drives a pane's glide on its own clock: still moving 1 ms before
    // the end, at the end after `ms`, by (dx, dy).
    static void ExpectGlide(CPane* pane, int ms, int dx, int dy)
    {
        // Steps the mover with times chosen here, so no real time has to pass. Step returns 1
        // while the pane is still under way and 0 at the end, and x and y then hold the distance
        // travelled from the starting place.
        COBGraphVector* v = pane->GetLayer()->GetPosVec();
        ASSERT_TRUE(v->HasMover());
        int x = 0, y = 0;
        const int t0 = GraphClock();
        EXPECT_EQ(v->Mover()->Step(x, y, t0 + ms - 1), 1);
        EXPECT_EQ(v->Mover()->Step(x, y, t0 + ms), 0);
        EXPECT_EQ(x, dx);
        EXPECT_EQ(y, dy);
    }
};

TEST_F(formationcard_Glide, SwappedCardsGlideToEachOthersPlacesWhileTheSwapWaits)
{
    CTeamFormationFieldListItem* a = Row(0);
    CTeamFormationFieldListItem* b = Row(1);
    const std::uint32_t pa = a->PlayerId(), pb = b->PlayerId();
    ASSERT_NE(pa, pb);
    // The places are read before the drop, since the expected distances are the differences
    // between the old places. The cards need their own pair because each sits at its slot's offset
    // inside its row.
    const PANERECT ra = a->GetRect(), rb = b->GetRect();
    ASSERT_NE(ra, rb);
    const PANERECT ca = a->Card()->GetRect(), cb = b->Card()->GetRect();
    ASSERT_EQ(main->FieldRowOf(pa), a);
    EXPECT_EQ(main->DropOnPitchMarker(pa, true, pb, false), 1);
    // Each row travels to where the other was, each card to the other's
    // place inside its row.
    ExpectGlide(a, 300, rb.left - ra.left, rb.top - ra.top);
    ExpectGlide(b, 300, ra.left - rb.left, ra.top - rb.top);
    ExpectGlide(a->Card(), 300, cb.left - ca.left, cb.top - ca.top);
    ExpectGlide(b->Card(), 300, ca.left - cb.left, ca.top - cb.top);
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(main.get(), kSwapTimer));
    // Until the reply the cards take no press: nobody is focused.
    CPane* rows = main->GetChildByIndex(6)->GetChildByIndex(7);
    EXPECT_FALSE(rows->IsInputActive());
    const PANERECT m = b->Card()->GetChildByIndex(kCardMarker)->GetRectOnRoot();
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(m.left + 4, m.top + 4));
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(m.left + 4, m.top + 4));
    EXPECT_EQ(main->SelectedPlayer(), 0u);
    // Takes the part of the server's answer, which unlocks the items. Until then the rows accept
    // no input, so a player cannot be picked while his swap is on its way.
    main->EnablePlayerItems(true);
    EXPECT_TRUE(rows->IsInputActive());
    // A refused swap moves nothing.
    main->RefreshLists();
    // The refresh has ended the first glides. This is checked before the refused swap, because
    // otherwise a mover left from the first one could not be told from a new one.
    EXPECT_FALSE(Row(0)->GetLayer()->GetPosVec()->HasMover());
    // 80 is the first value of fatigue that rules a player out, so the swap is refused with a
    // message and neither row starts to move.
    team->GetPlayer(pa)->Status.fatigue = 80;
    main->DropOnPitchMarker(pa, true, pb, false);
    EXPECT_EQ(refusals.back(), u"체력을 소진해 경기에 참여할 수 없습니다.");
    EXPECT_FALSE(Row(0)->GetLayer()->GetPosVec()->HasMover());
    EXPECT_FALSE(Row(1)->GetLayer()->GetPosVec()->HasMover());
}

// After a move inside the field only the card glides; its row stays. The glide is a preview until
// the refresh, which here puts the card back at its old place because no answer has changed the
// record.
TEST_F(formationcard_Glide, AMovedMarkersCardGlidesByTheDelta)
{
    CTeamFormationFieldListItem* row = Row(0);
    ASSERT_EQ(row->PlayerId(), 1001u);
    const PANERECT card = row->Card()->GetRect();
    ASSERT_EQ(main->DropOnMoveArea(1001, true, 30, 20, false), 1);
    ExpectGlide(row->Card(), 300, 30, 20);
    // The list's refresh puts the card at its place again.
    main->RefreshLists();
    EXPECT_FALSE(row->Card()->GetLayer()->GetPosVec()->HasMover());
    EXPECT_EQ(row->Card()->GetRect(), card);
}

TEST_F(formationcard_Glide, AMarkerDraggedOntoFreePitchReachesTheDropAreaUnderTheCards)
{
    // The card list spans the field over the drop area; a drop where no
    // card stands is handed on to the area below it.
    CPane* marker = Row(0)->Card()->GetChildByIndex(kCardMarker);
    const PANERECT m = marker->GetRectOnRoot();
    const int x0 = (m.left + m.right) / 2, y0 = (m.top + m.bottom) / 2;
    leftHeld = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    ASSERT_EQ(main->FocusPlayer(), 1001u);
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 3, y0 + 2));
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 30, y0 + 20));
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x0 + 30, y0 + 20));
    ASSERT_TRUE(CTimerMan::GetInstance()->HasTimer(main.get(), kMoveTimer));
    main->OnTimer(kMoveTimer, 0);
    ASSERT_FALSE(sent.empty());
    // The fifth byte is the kind of change: 22 is a move of a marker, where the swaps above have
    // 2.
    EXPECT_EQ(sent.back()[4], 22) << "a marker move (68/22)";
}

TEST_F(formationcard_Glide, APressedCardIsDrawnOverTheOthers)
{
    // Three rows' depths: pressing the lowest puts it on top (the number of
    // rows) and lowers those above it by one.
    Row(0)->GetLayer()->SetDepth(0);
    Row(1)->GetLayer()->SetDepth(1);
    const PANERECT r = Row(0)->Card()->GetChildByIndex(kCardMarker)->GetRectOnRoot();
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // Worked through: row 0 goes from depth 0 to 2, the number of rows, and row 1, which was above
    // it, goes down from 1 to 0.
    EXPECT_EQ(Row(0)->GetLayer()->GetDepth(), 2);
    EXPECT_EQ(Row(1)->GetLayer()->GetDepth(), 0);
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // Pressing the top one again keeps the order.
    main->BringCardToFront(Row(0)->PlayerId());
    EXPECT_EQ(Row(0)->GetLayer()->GetDepth(), 2);
    EXPECT_EQ(Row(1)->GetLayer()->GetDepth(), 0);
    // Row 1 now goes from 0 to 2, and row 0, which was above it at 2, comes down to 1. The call
    // before this one raised a card that was already on top, with nothing above it to lower, so
    // the depths stayed as they were.
    main->BringCardToFront(Row(1)->PlayerId());
    EXPECT_EQ(Row(1)->GetLayer()->GetDepth(), 2);
    EXPECT_EQ(Row(0)->GetLayer()->GetDepth(), 1);
}

TEST_F(formationcard_Glide, PointingAtAMarkerWithAnotherPlayerSelectedOffersTheSwap)
{
    ASSERT_EQ(Row(0)->PlayerId(), 1001u);
    ASSERT_EQ(Row(1)->PlayerId(), 1002u);
    CPane* marker = Row(0)->Card()->GetChildByIndex(kCardMarker);
    const PANERECT m = marker->GetRectOnRoot();
    const auto point = [&](int x, int y) { pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); };
    // Nobody selected: nothing offered.
    point(m.left + 4, m.top + 4);
    EXPECT_EQ(main->SwapPopup(), nullptr);
    // The offer is made when the mouse enters a marker. It has to leave the marker between two
    // attempts, or the next point on it would be no new entry.
    point(900, 700);
    // Over the selected player's own marker: nothing either.
    main->SelectPlayer(1001);
    point(m.left + 4, m.top + 4);
    EXPECT_EQ(main->SwapPopup(), nullptr);
    point(900, 700);
    main->SelectPlayer(1002);
    point(m.left + 4, m.top + 4);
    PChangePlayer* popup = main->SwapPopup();
    ASSERT_NE(popup, nullptr);
    // The popup belongs to the player pointed at. The selected one, 1002, is the other half of the
    // swap.
    EXPECT_EQ(popup->Target(), 1001u);
    // Its position button lies over the marker.
    const PANERECT pointed = marker->GetRectOnRoot();
    const PANERECT at = popup->GetRectOnRoot();
    EXPECT_EQ(at.left, pointed.left + kChangePlayerShiftX);
    EXPECT_EQ(at.top, pointed.top + kChangePlayerShiftY);
    // Its change button swaps the two on the field: the cards glide and the
    // swap goes out after the delay, the picked player first.
    const PANERECT change = popup->GetChildByIndex(kChangePlayerChange)->GetRectOnRoot();
    const int cx = (change.left + change.right) / 2, cy = (change.top + change.bottom) / 2;
    // The mouse is moved onto the button before the press, as a real mouse would be. The popup
    // stays open on the way because it is still being pointed at.
    point(cx, cy);
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(cx, cy));
    EXPECT_EQ(main->SwapPopup(), nullptr);
    EXPECT_FALSE(main->PlayerItemsEnabled());
    EXPECT_TRUE(Row(0)->GetLayer()->GetPosVec()->HasMover());
    EXPECT_TRUE(sent.empty()) << "nothing before the timer";
    ASSERT_TRUE(CTimerMan::GetInstance()->HasTimer(main.get(), kSwapTimer));
    main->OnTimer(kSwapTimer, 0);
    ASSERT_FALSE(sent.empty());
    // The selected player 1002 comes first and the one pointed at second, so the bytes are in the
    // reverse order of the drag from 1001 to 1002 earlier.
    EXPECT_EQ(std::vector<std::uint8_t>(sent.back().begin(), sent.back().begin() + 14),
              (std::vector<std::uint8_t> {68, 0, 9, 1, 2, 0xEA, 0x03, 0, 0, 0xE9, 0x03, 0, 0, 0}));
    // The change button leaves the opener's button released.
    auto* button = dynamic_cast<CRawBtnCtrl*>(marker->GetChildByIndex(kMarkerButton));
    EXPECT_EQ(button->GetBtnState(), BTN_STATE_NORMAL);
}

// The counted reference keeps the popup object alive after it is closed. A closed pane has no pane
// id any more, and that is how the test tells closed from open.
TEST_F(formationcard_Glide, TheSwapPopupClosesWhenLeftOrTheSelectionChanges)
{
    CPane* marker = Row(0)->Card()->GetChildByIndex(kCardMarker);
    const PANERECT m = marker->GetRectOnRoot();
    const auto point = [&](int x, int y) { pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); };
    main->SelectPlayer(1002);
    point(m.left + 4, m.top + 4);
    ZRef<PChangePlayer> popup = main->SwapPopup();
    ASSERT_NE(popup, nullptr);
    const PANERECT at = popup->GetRectOnRoot();
    // A point in the lower left of the popup, on its change button and off the position button, so
    // the popup is seen to stay open over its whole area.
    point(at.left + 2, at.bottom - 2);
    EXPECT_NE(popup->GetPaneID(), nullptr) << "still open while pointed at";
    point(900, 700);
    EXPECT_EQ(popup->GetPaneID(), nullptr) << "closed once the mouse left it";
    point(m.left + 4, m.top + 4);
    popup = main->SwapPopup();
    ASSERT_NE(popup, nullptr);
    main->SelectPlayer(0);
    EXPECT_EQ(popup->GetPaneID(), nullptr);
    EXPECT_EQ(main->SwapPopup(), nullptr);
    EXPECT_TRUE(sent.empty());
}

// The change popup over a list row's marker (1003, a substitute) for a
// picked player of the lists, and its position button.
class formationcard_Change : public formationcard_Glide {
protected:
    // Adds 1004, a reserve with code 33, to the player map but not to the order. He is in no list
    // on the screen and can be picked by id alone, which is all these tests need. The packets
    // collected so far are dropped so that the counts start at 0.
    void SetUp() override
    {
        formationcard_Glide::SetUp();
        auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
        holder->value.PlayerId = 1004;
        for (std::int16_t& c : holder->value.PositionCodes)
            c = 33;
        holder->value.BaseStats.preferredPosition = 6;
        team->Players.SetAt(1004, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
        sent.clear();
    }
    CTeamFormationFieldListItemPos* ListMarker()
    {
        return main->GetChild<CTeamFormationListItem>(2)->GetChild<CTeamFormationFieldListItemPos>(kRowMarker);
    }
    CRawBtnCtrl* ButtonOf(CPane* marker) { return dynamic_cast<CRawBtnCtrl*>(marker->GetChildByIndex(kMarkerButton)); }
    void Point(int x, int y, WPARAM keys = 0) { pm->OnWindowMessage(WM_MOUSEMOVE, keys, MAKELPARAM(x, y)); }
    PChangePlayer* OfferOver(CPane* marker)
    {
        // First moves the mouse far away, so that the move onto the marker counts as entering it,
        // even if it was there before.
        Point(900, 700);
        const PANERECT m = marker->GetRectOnRoot();
        Point(m.left + 4, m.top + 4);
        return main->SwapPopup();
    }
    // Clicks the middle of a button of the popup. The click can close the popup, so a caller that
    // wants to look at it afterwards must hold a counted reference to it.
    void ClickChild(PChangePlayer* popup, int child)
    {
        const PANERECT r = popup->GetChildByIndex(child)->GetRectOnRoot();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        Point(x, y);
        leftHeld = true;
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        leftHeld = false;
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
};

// A swap needs two different places: 33 with 32 is sent, 33 with 33 and 32 with 32 are not, and a
// player in training, 37, is not swapped either. The popup closes in each of these cases, whether
// or not anything is sent.
TEST_F(formationcard_Change, TwoOfOneBenchPlaceCannotSwapASubstituteAndAReserveCan)
{
    struct Case {
        char const* name;
        std::int16_t picked, opener;
        bool sends;
    } const cases[] = {
        {"a reserve for the substitute", 33, 32, true},
        {"two reserves", 33, 33, false},
        {"two substitutes", 32, 32, false},
        {"a player in training picked", 37, 32, false},
    };
    for (Case const& c : cases) {
        // The codes are changed in the team record and not on the row, so the swap rules must read
        // the record at the click. The natural positions stay the same and play no part.
        for (std::int16_t& code : team->GetPlayer(1004)->PositionCodes)
            code = c.picked;
        for (std::int16_t& code : team->GetPlayer(1003)->PositionCodes)
            code = c.opener;
        sent.clear();
        main->SelectPlayer(1004);
        PChangePlayer* popup = OfferOver(ListMarker());
        ASSERT_NE(popup, nullptr) << c.name;
        ZRef<PChangePlayer> keep(popup);
        ClickChild(popup, kChangePlayerChange);
        // Every case ends the popup (a player in training as well).
        EXPECT_EQ(popup->GetPaneID(), nullptr) << c.name;
        EXPECT_EQ(main->SwapPopup(), nullptr) << c.name;
        ASSERT_EQ(sent.size(), c.sends ? 1u : 0u) << c.name;
        if (c.sends)
            // At once, the picked player first: 68, kind 9, apply 1, 2,
            // 1004, 1003, set 0.
        {
            EXPECT_EQ(sent.back(), (std::vector<std::uint8_t> {68, 0, 9, 1, 2, 0xEC, 0x03, 0, 0, 0xEB, 0x03, 0, 0, 0}))
                << c.name;
            int status = -1;
            // The bytes are decoded a second time by a Python script, so the format is checked
            // against a reader that shares no code with the writer.
            const std::string decoded = TmDecodeBodiesInPython({sent.back()}, status);
            ASSERT_EQ(status, 0) << decoded;
            EXPECT_EQ(decoded, "68 kind=9 apply=1 sub=2 a=1004 b=1003 set=0\n") << c.name;
        }
    }
}

TEST_F(formationcard_Change, ThePositionButtonClicksTheOpenerAndLeavesItPressed)
{
    CPane* marker = Row(0)->Card()->GetChildByIndex(kCardMarker);
    main->SelectPlayer(1002);
    PChangePlayer* popup = OfferOver(marker);
    ASSERT_NE(popup, nullptr);
    ZRef<PChangePlayer> keep(popup);
    // Hovering the popup marks the opener's button.
    const PANERECT pos = popup->GetChildByIndex(kChangePlayerPosition)->GetRectOnRoot();
    Point(pos.left + 3, pos.top + 3);
    EXPECT_EQ(ButtonOf(marker)->GetBtnState(), BTN_STATE_ROLLOVER);
    ClickChild(popup, kChangePlayerPosition);
    EXPECT_EQ(popup->GetPaneID(), nullptr);
    EXPECT_EQ(main->SelectedPlayer(), 1001u) << "a click on the opener picks its player";
    // The opener's button stays in the rollover state here, while after the change button it
    // returns to normal.
    EXPECT_EQ(ButtonOf(marker)->GetBtnState(), BTN_STATE_ROLLOVER) << "left pressed";
    EXPECT_TRUE(sent.empty());
}

TEST_F(formationcard_Change, AMoveWithTheButtonHeldClosesThePopupAndReachesTheOpener)
{
    CPane* marker = Row(0)->Card()->GetChildByIndex(kCardMarker);
    main->SelectPlayer(1002);
    PChangePlayer* popup = OfferOver(marker);
    ASSERT_NE(popup, nullptr);
    ZRef<PChangePlayer> keep(popup);
    // The press on the popup is the opener's too: its player is focused.
    const PANERECT pos = popup->GetChildByIndex(kChangePlayerPosition)->GetRectOnRoot();
    const int x = pos.left + 4, y = pos.top + 4;
    Point(x, y);
    leftHeld = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    // The popup lies over the marker and would swallow the press. It passes the press on to the
    // marker below, so a drag can begin without closing the popup first.
    EXPECT_EQ(main->FocusPlayer(), 1001u);
    // A move with the button held closes the popup and drags the opener.
    Point(x + 3, y + 2, MK_LBUTTON);
    // The first move with the button held closes the popup, and the drag goes on with the marker's
    // own copy. The reference held above is what makes this check possible after the closing.
    EXPECT_EQ(popup->GetPaneID(), nullptr);
    Point(x + 40, y + 30, MK_LBUTTON);
    EXPECT_NE(FindDragPane(pm->GetRoot()), nullptr) << "the opener's drag goes on";
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x + 40, y + 30));
}

TEST_F(formationcard_Glide, TheFocusEndsWhenTheMouseMovesOverTheFieldWithTheButtonUp)
{
    CPane* marker = Row(0)->Card()->GetChildByIndex(kCardMarker);
    const PANERECT m = marker->GetRectOnRoot();
    leftHeld = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(m.left + 4, m.top + 4));
    ASSERT_EQ(main->FocusPlayer(), 1001u);
    // The release went elsewhere (outside the window): the next move over
    // the pitch without the button ends the focus and the drop area.
    leftHeld = false;
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 380));
    EXPECT_EQ(main->FocusPlayer(), 0u);
    EXPECT_FALSE(main->FindById<CPane>(SStaticID {6, 1})->IsVisible());
}

// Pressing a marker in tactics mode disables the sliders on both cards, not just on the pressed
// one, and the release enables them again. The other two modes leave them enabled, so the mode and
// not the press alone decides.
TEST_F(formationcard_Glide, InTacticsTheArrowsRestWhileAPlayerIsPressed)
{
    auto arrows = [&] {
        std::vector<int> out;
        for (int k : {0, 1})
            out.push_back(Row(k)->Card()->GetChildByIndex(kCardArrow)->IsEnabled());
        return out;
    };
    CPane* marker = Row(0)->Card()->GetChildByIndex(kCardMarker);
    const PANERECT m = marker->GetRectOnRoot();
    struct Case {
        int mode;
        std::vector<int> pressed;
    } const cases[] = {{kFormationModeBasic, {1, 1}}, {kFormationModeTactics, {0, 0}}, {kFormationModeManage, {1, 1}}};
    for (Case const& c : cases) {
        main->SetDisplayMode(c.mode);
        leftHeld = true;
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(m.left + 4, m.top + 4));
        ASSERT_EQ(main->FocusPlayer(), 1001u);
        EXPECT_EQ(arrows(), c.pressed) << c.mode;
        leftHeld = false;
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(m.left + 4, m.top + 4));
        EXPECT_EQ(main->FocusPlayer(), 0u);
        EXPECT_EQ(arrows(), (std::vector<int> {1, 1})) << c.mode;
    }
}

TEST_F(formationcard_Glide, TheMarkersPositionLabelIsDrawnAtNinetyThreePercent)
{
    // The fixture's label is 32 x 14; drawn at 29 x 13 from its corner,
    // after every fill.
    for (int round = 0; round < 2; ++round) {
        CPane* label = Row(0)->Card()->GetChildByIndex(kCardMarker)->GetChildByIndex(kMarkerLabel);
        // 32 times 0.93 is 29.76 and 14 times 0.93 is 13.02; both are cut to whole pixels. The
        // second round follows a change of mode, which fills the cards again. It would find 26 in
        // place of 29 if the scale were applied to the size already reduced.
        EXPECT_EQ(label->GetLayer()->GetSizeVec()->GetLocalX(), 29);
        EXPECT_EQ(label->GetLayer()->GetSizeVec()->GetLocalY(), 13);
        EXPECT_EQ(label->GetLayer()->GetPosVec()->GetLocalX(), 0);
        EXPECT_EQ(label->GetLayer()->GetPosVec()->GetLocalY(), 9);
        main->SetDisplayMode(kFormationModeTactics);
    }
}

// The reserve list of eight players, five shown, beside a pitch card.
class formationcard_Scroll : public formationcard_Drag {
protected:
    void SetUp() override
    {
        // Here the clock is installed before the screen is built, so its timers run on the fake
        // clock from the start.
        g_now = 0;
        CTimerMan::SetClock([] { return g_now; });
        formationcard_Drag::SetUp();
        // Eight reserves with code 33 are added to the order after the first three players. With
        // five rows shown, the list can start at 0 to 3 and no further.
        for (std::uint32_t id = 2001; id <= 2008; ++id) {
            auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
            holder->value.PlayerId = id;
            for (std::int16_t& c : holder->value.PositionCodes)
                c = 33;
            holder->value.BaseStats.preferredPosition = 6;
            team->Players.SetAt(static_cast<std::int32_t>(id), ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
            team->Order.Add(static_cast<std::int32_t>(id));
        }
        main->RefreshLists();
    }
    void TearDown() override
    {
        // The screen goes first and the real clock comes back afterwards, so no pane's timer is
        // left to meet a clock that jumps.
        formationcard_Drag::TearDown();
        CTimerMan::SetClock(nullptr);
    }
    std::string MainLayout() override
    {
        std::string layout = "<p width=1024 height=708><inr sel=0 pane=_fccard x=0 y=0 visible=1/>"
                             "<inr sel=0 pane=_fccard x=300 y=0 visible=1/><inr sel=0 pane=_fclist x=0 y=300 visible=1/>";
        // Children 3 (the slot bar), 5 (the pentagon), 6 (the field, hidden
        // here) and 7 (the substitutes) are containers.
        for (int k = 3; k < 8; ++k)
            layout += k == 3   ? "<inr sel=1 pane=_fcarea x=0 y=0 visible=0/>"
                      : k == 5 || k == 7 ? "<inr sel=0 pane=_fcmarker x=900 y=0 visible=1/>"
                      : k == 6           ? "<inr sel=0 pane=_fcmarker x=900 y=0 visible=0/>"
                                         : "<img x=0 y=0 width=1 height=1 visible=0/>";
        return layout + "<inr sel=0 pane=_fcreserve x=600 y=200 visible=1/></p>";
    }
    CTeamFormationListItem* Reserve(int k) { return main->FindById<CTeamFormationListItem>(SStaticID {8, 0, k}); }
    void Advance(int ms)
    {
        g_now += ms;
        CTimerMan::GetInstance()->Tick();
    }
};

TEST_F(formationcard_Scroll, AMarkerHeldOverTheLastShownReserveRowScrollsTheList)
{
    ASSERT_NE(Reserve(4), nullptr);
    EXPECT_EQ(Reserve(4)->ReserveRow(), 4);
    EXPECT_EQ(Reserve(0)->GetDropCursor(), 9);
    EXPECT_EQ(Reserve(4)->GetDropCursor(), 10);
    EXPECT_EQ(Reserve(2)->GetDropCursor(), 0);
    EXPECT_EQ(main->GetChild<CTeamFormationListItem>(2)->ReserveRow(), -1) << "not a reserve row";
    EXPECT_EQ(Reserve(0)->PlayerId(), 2001u);
    // Over the last row's free right part (away from its marker).
    const PANERECT last = Reserve(4)->GetRectOnRoot();
    auto [x0, y0] = MarkerAt(0);
    leftHeld = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 2, y0 + 2));
    // The point is 150 right and 30 down in the last row. The row's marker ends at x 34, so the
    // drag is over the row itself and not over a swap target.
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(last.left + 150, last.top + 30));
    ASSERT_NE(FindDragPane(pm->GetRoot()), nullptr);
    EXPECT_EQ(main->ReserveTop(), 0);
    struct Step {
        int ms, top;
    } const steps[] = {{499, 0}, {1, 1}, {199, 1}, {1, 2}, {200, 3}, {200, 3}};
    for (auto const& st : steps) {
        Advance(st.ms);
        EXPECT_EQ(main->ReserveTop(), st.top) << g_now;
    }
    // The row panes stay where they are and the players move through them: with the top at 3, the
    // first row shows 2001 plus 3.
    EXPECT_EQ(Reserve(0)->PlayerId(), 2004u) << "the list shows from its fourth player";
    // Leaving the row stops the scrolling.
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(950, 650));
    Advance(200);
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(Reserve(4), kReserveScrollTimer));
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(950, 650));
}

TEST_F(formationcard_Scroll, DraggingAStarterMarksTheReservesWhoSuitHisPlace)
{
    // Half the reserves play the dragged starter's position (6), the others
    // a forward's (26).
    for (std::uint32_t id = 2001; id <= 2008; ++id)
        team->GetPlayer(id)->BaseStats.preferredPosition = static_cast<std::uint16_t>(id % 2 ? 6 : 26);
    main->RefreshLists();
    auto highlighted = [&] {
        std::vector<bool> out;
        for (int k = 0; k < 5; ++k)
            out.push_back(Reserve(k)->GetChildByIndex(kRowHighlight)->IsVisible());
        return out;
    };
    EXPECT_EQ(highlighted(), (std::vector<bool>(5, false)));
    auto [x0, y0] = MarkerAt(0);
    leftHeld = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 2, y0 + 2));
    // Anywhere on the screen: the lists hear of the drag.
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 600));
    EXPECT_EQ(highlighted(), (std::vector<bool> {true, false, true, false, true}));
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(500, 600));
    EXPECT_EQ(highlighted(), (std::vector<bool>(5, false))) << "the drop clears the marks";
    // A list player's drag marks nobody.
    auto [x1, y1] = MarkerAt(2);
    leftHeld = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x1, y1));
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1 + 2, y1 + 2));
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 600));
    EXPECT_EQ(highlighted(), (std::vector<bool>(5, false)));
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(500, 600));
}

TEST(formationcard_RoomSlot, SecondarySlotsAreOneToThreeModuloFive)
{
    struct Case {
        int code;
        bool secondary;
    } const cases[] = {{77, false}, {101, false}, {100, false}, {0, false}, {1, true},  {3, true},
                       {4, false},  {5, false},   {6, true},    {98, true}, {99, false}, {52, true}};
    for (auto const& c : cases)
        EXPECT_EQ(IsSecondaryRoomSlot(c.code), c.secondary) << c.code;
}

TEST(formationcard_Crowding, SixtyPixelsAheadOrBehindInALaneOfTwenty)
{
    struct Case {
        SFieldPoint other;
        bool otherKeeper, ahead, behind;
    } const cases[] = {
        {{160, 100}, false, true, false}, {{161, 100}, false, false, false}, {{40, 100}, false, false, true},
        {{39, 100}, false, false, false}, {{150, 119}, false, true, false},  {{150, 120}, false, false, false},
        {{150, 81}, false, true, false},  {{150, 100}, true, false, false},  {{100, 100}, false, false, false},
    };
    for (auto const& c : cases) {
        const std::vector<SCrowding> out = CardCrowding({{100, 100}, c.other}, {false, c.otherKeeper});
        EXPECT_EQ(out[0].ahead, c.ahead) << c.other.x << "," << c.other.y;
        EXPECT_EQ(out[0].behind, c.behind) << c.other.x << "," << c.other.y;
    }
}

} // namespace

// ------------------------------------------------------------ tendencies

// The tendency sliders of the tactics display on the field's cards: the
// first card is 1001's, formation place 3.
class formationcard_Tendency : public formationcard_Glide {
protected:
    // Switches to tactics mode, where the sliders are shown, and then empties sent, so that the
    // tests count nothing but their own changes.
    void SetUp() override
    {
        formationcard_Glide::SetUp();
        main->SetDisplayMode(kFormationModeTactics);
        sent.clear();
    }
    CTeamFormationFieldListItemArrow* Item(int k)
    {
        return Row(k)->Card()->GetChild<CTeamFormationFieldListItemArrow>(kCardArrow);
    }
    std::pair<int, int> ArrowAt(CTeamFormationFieldListItemTendency* slider)
    {
        const PANERECT r = slider->Arrow()->GetRectOnRoot();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // With dx 0 this is a click on the arrow, otherwise a drag along the track in two moves, half
    // the way first. The position is read anew on each call, because the arrow moves with its
    // level.
    void Press(CTeamFormationFieldListItemTendency* slider, int dx)
    {
        auto [x, y] = ArrowAt(slider);
        pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        leftHeld = true;
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        if (dx) {
            pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx / 2, y));
            pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y));
        }
        leftHeld = false;
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x + dx, y));
    }
    // The server's echo (64/23), which both copies take.
    void Echo()
    {
        ASSERT_FALSE(sent.empty());
        std::vector<std::uint8_t> const& s = sent.back();
        ASSERT_EQ(s.size(), 9u);
        // The request has nine bytes. The reply leaves out the packet number, the game kind and
        // the apply flag, so the echo begins at the fifth byte, with 23, the set, the place and
        // the two levels.
        const std::vector<std::uint8_t> body(s.begin() + 4, s.end());
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        main->OnPacket(kFormationEditReply, in);
    }
};

// A click goes one level up and wraps from 2 to -2, so five clicks from 0 pass through the five
// levels and end at 0 again. The echo after each click writes the level into the team and the
// league record, and both are checked at the end.
TEST_F(formationcard_Tendency, FiveClicksFromTheStandardSendFiveLevelsInTurn)
{
    CTeamFormationFieldListItemTendency* attack = Item(0)->Offense();
    ASSERT_NE(attack, nullptr);
    ASSERT_EQ(attack->Level(), 0);
    EXPECT_EQ(attack->Arrow()->GetTooltipText(), u"[3/5] 공격에 가담합니다. (표준)");
    std::vector<int> levels;
    for (int click = 0; click < 5; ++click) {
        Press(Item(0)->Offense(), 0);
        ASSERT_EQ(sent.size(), static_cast<std::size_t>(click + 1)) << click;
        // 68: game kind 9, apply 1, 23, set 0, place 3, attack, defence 0.
        std::vector<std::uint8_t> const& s = sent.back();
        EXPECT_EQ(std::vector<std::uint8_t>(s.begin(), s.begin() + 7), (std::vector<std::uint8_t> {68, 0, 9, 1, 23, 0, 3}));
        EXPECT_EQ(s[8], 0) << "the defence stays";
        // A level travels as one byte: -2 is sent as 0xFE and has to be read as signed.
        levels.push_back(static_cast<std::int8_t>(s[7]));
        Echo();
    }
    EXPECT_EQ(levels, (std::vector<int> {1, 2, -2, -1, 0}));
    // The test server's decoder reads the same five (Python's struct).
    int status = -1;
    const std::string decoded = TmDecodeBodiesInPython(sent, status);
    ASSERT_EQ(status, 0) << decoded;
    for (int level : {1, 2, -2, -1, 0})
        EXPECT_NE(decoded.find("68 kind=9 apply=1 sub=23 set=0 slot=3 values=(" + std::to_string(level) + ", 0)\n"),
                  std::string::npos)
            << decoded;
    EXPECT_EQ(static_cast<std::int8_t>(team->TacticSets[0].slots[3].c), 0);
    EXPECT_EQ(static_cast<std::int8_t>(league.m_tactics[0].slots[3].c), 0);
}

TEST_F(formationcard_Tendency, ADragMovesSixPixelsALevelAndItsOldStepSendsNothing)
{
    CTeamFormationFieldListItemTendency* defence = Item(0)->Defense();
    ASSERT_NE(defence, nullptr);
    const int x0 = defence->Arrow()->GetRect().left;
    // Dragged 2 pixels away from its track's start (the right end), still
    // on its step: no change, nothing sent.
    Press(defence, -2);
    EXPECT_EQ(defence->Level(), 0);
    EXPECT_TRUE(sent.empty());
    // The defence runs from the right end: 13 pixels left is two steps up.
    Press(defence, -13);
    EXPECT_EQ(Item(0)->Defense()->Level(), 2);
    EXPECT_EQ(Item(0)->Defense()->Arrow()->GetRect().left, x0 - 2 * kTendencyStepPx);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(static_cast<std::int8_t>(sent.back()[8]), 2);
    EXPECT_EQ(Item(0)->Defense()->Arrow()->GetTooltipText(), u"[5/5] 매우 적극적으로 수비에 참여합니다.");
    // The bar fills with the level: steps 1-4 shown at level 2.
    for (int k = CTeamFormationFieldListItemTendency::kFirstStep; k < CTeamFormationFieldListItemTendency::kLastStep; ++k)
        EXPECT_TRUE(Item(0)->Defense()->GetChildByIndex(k)->IsVisible()) << k;
}

TEST_F(formationcard_Tendency, ALevelOnlyTheTeamRecordHoldsIsStillSent)
{
    // The own record (the league's) already holds attack 1, the game
    // context's team does not.
    league.m_tactics[0].slots[3].c = 1;
    Press(Item(0)->Offense(), 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back()[7], 1);
    // Both hold it: the same change sends nothing.
    team->TacticSets[0].slots[3].c = 1;
    // Puts the slider back to 0 so that the next click asks for level 1 once more. Now both
    // records hold 1 and the count of packets stays at 1.
    Item(0)->Offense()->SetLevel(0);
    Press(Item(0)->Offense(), 0);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(formationcard_Tendency, LevelsTextsAndTheKeepersPlace)
{
    struct Case {
        int distance, level;
    } const cases[] = {{0, -2}, {5, -2}, {6, -1}, {11, -1}, {12, 0}, {18, 1}, {24, 2}, {-13, 0}};
    for (Case const& c : cases)
        EXPECT_EQ(TendencyLevelAt(c.distance), c.level) << c.distance;
    EXPECT_EQ(NextTendencyLevel(2), -2);
    EXPECT_EQ(TendencyLevelText(false, -2), u"[1/5] 수비 상황 시에도 공격을 준비합니다.");
    EXPECT_EQ(TendencyLevelText(true, 3), u"");
    // The goalkeeper's place (0) never sends.
    for (std::int16_t& c : team->GetPlayer(1002)->PositionCodes)
        c = 0;
    main->RefreshLists();
    CTeamFormationFieldListItem* keeper = main->FieldRowOf(1002);
    ASSERT_NE(keeper, nullptr);
    ASSERT_EQ(keeper->SlotIndex(), 0);
    auto* keeperItem = keeper->Card()->GetChild<CTeamFormationFieldListItemArrow>(kCardArrow);
    ASSERT_NE(keeperItem, nullptr);
    EXPECT_FALSE(keeperItem->IsVisible()) << "no sliders on his card";
    // Gives the hidden slider a level other than the standard, so that there would be a change to
    // send. The refusal then comes from place 0 and not from an unchanged level.
    keeperItem->Offense()->SetLevel(2);
    EXPECT_FALSE(SendTendencyChange(*keeperItem));
    EXPECT_TRUE(sent.empty());
    CTeamFormationFieldListItemArrow* item = main->FieldRowOf(1001)->Card()->GetChild<CTeamFormationFieldListItemArrow>(kCardArrow);
    ASSERT_EQ(main->FieldRowOf(1001)->SlotIndex(), 3);
    SFormationSlots block;
    // The slot stores its levels as unsigned bytes, c for the attack and d for the defence. The
    // byte 0xFF has to come out as -1 and not as 255.
    block.slots[3].c = static_cast<std::uint8_t>(-1);
    block.slots[3].d = 2;
    LoadTendencyLevels(3, block, *item);
    EXPECT_EQ(item->Offense()->Level(), -1);
    EXPECT_EQ(item->Defense()->Level(), 2);
}
