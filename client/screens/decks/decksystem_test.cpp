// The deck system screen: the rows' texts and menu, the players who
// receive a deck's abilities and the swap, the recycle's prediction, the
// grade effect's times, the screen's panels against the messages, and the
// compose tab.
#include "client/screens/decks/decksystem.h"

#include "client/data/managers/leaguecontext.h"
#include "client/data/static/statblock.h"
#include "client/handlers/deckmessages.h"
#include "client/net/packet.h"
#include "client/screens/decks/deck_test_support.h"
#include "client/screens/decks/deckcompose.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/decks/userinfodeck.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/timerman.h"
#include "platform/msgbox/msgbox.h"
#include "platform/testing/sourcedir.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Starts from the support file's Deck and overwrites only the fields the tests vary, so condition,
// abilities and scope keep the values Deck gives. A games count of 0xFFFFFFFF stands for an
// unlimited deck.
SDeck Owned(std::uint32_t id, std::uint32_t grade, std::uint32_t games, std::uint8_t rechargeable,
            std::uint32_t active = 0)
{
    SDeck d = Deck(id, grade, 1).deck;
    d.remainingGames = games;
    d.rechargeable = rechargeable;
    d.active = active;
    return d;
}

// Reads the packet back as a receiver would, skips the leading 16-bit value and returns the rest,
// so that the tests compare only the payload bytes.
std::vector<std::uint8_t> Body(CSendPacket const& p)
{
    CInPacket in(p);
    in.ReadU16();
    std::vector<std::uint8_t> b(in.GetRemaining());
    // A packet without payload gives an empty vector, and the read is skipped for it.
    if (!b.empty())
        in.ReadBytes(b.data(), static_cast<std::uint32_t>(b.size()));
    return b;
}

// Gives the player the same code in all his position sets, so a swap that touches only one set
// shows up as a difference between them. The stat goes into the first attribute alone; a main
// position of 0 makes a keeper and the default 5 a field player.
OBMMPlayer Player(std::uint32_t id, std::uint16_t code, std::int16_t stat, std::int32_t mainPosition = 5)
{
    OBMMPlayer p;
    p.playerId = id;
    for (auto& c : p.positions)
        c = code;
    p.baseStats.attr[0] = stat;
    p.baseStats.preferredPosition = static_cast<std::uint8_t>(mainPosition);
    return p;
}

} // namespace

// Fixture for the whole deck screen: a fake clock drives the pane timers, message boxes get
// scripted answers, and the decks live in the one shared model. Tests add decks to the model, call
// Open, then click by pane path or deliver packets, and read the panes or the sent bodies. Because
// the model outlives a test, it is emptied both before and after each one.
class DeckSystem : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        data = DeckData();
        model = CDeckSystemBase::GetInstance();
        SetHeadlessBoxAnswering(true);
        CTimerMan::SetClock(&ReadFakeNow);
        // The ids are copied out first, because RemoveDeck changes the map that ids walks.
        for (auto const& pair : std::vector<std::uint32_t>(ids(model)))
            model->RemoveDeck(pair);
    }
    void TearDown() override
    {
        for (std::uint32_t id : ids(model))
            model->RemoveDeck(id);
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(false);
        // The screen is let go while the fake clock, the data and the lobby are still in place, so
        // its panes are not torn down after the things they use.
        screen = nullptr;
        CTimerMan::SetClock(nullptr);
        data.reset();
        LobbySuite::TearDown();
    }
    // Returns the keys by value, which lets a caller remove decks while it loops over the result.
    static std::vector<std::uint32_t> ids(CDeckSystemBase* m)
    {
        std::vector<std::uint32_t> v;
        for (auto const& pair : m->Decks())
            v.push_back(pair.key);
        return v;
    }
    // Builds the screen and runs its first update. The fixture's reference keeps the screen alive;
    // the returned pointer is good only while that reference is held. Decks meant for the first
    // fill must be in the model before this call, and later ones need an update or a message.
    CDeckSystemPane* Open()
    {
        screen = new CDeckSystemPane();
        EXPECT_TRUE(screen->Create(0));
        screen->Show(1, 0);
        screen->InitialUpdateAll();
        return screen.get();
    }
    // These three walk down from the open screen, so they may be called only after Open.
    PDeckLobby* Lobby() { return screen->GetChild<PDeckLobby>(CDeckSystemPane::kLobby); }
    PDeckMain* Main() { return Lobby()->GetChild<PDeckMain>(PDeckLobby::kMain); }
    PDeckRecycle* Recycle() { return Lobby()->GetChild<PDeckRecycle>(PDeckLobby::kRecycle); }
    // Hands the packet to the panes only. The model does not change through this call, so a test
    // that wants model and panes to agree edits the model itself first.
    void Deliver(int type, CSendPacket const& p)
    {
        CInPacket in = Incoming(p);
        pm->DispatchPacket(type, in, nullptr);
    }
    // The pane timers' own clock: time passes and the timers due by then
    // run.
    static int& FakeNow()
    {
        static int now = 0;
        return now;
    }
    // A plain static function, as the timer manager takes the clock by function pointer and a
    // member could not be passed.
    static int ReadFakeNow() { return FakeNow(); }
    // Time moves in one jump followed by a single tick. A test that needs steps to follow one
    // another, such as a slide or a fade, has to call this once per step.
    void Pass(int ms)
    {
        FakeNow() += ms;
        CTimerMan::GetInstance()->Tick();
    }
    // Answers OK to each box from here on, until a test sets another responder or TearDown clears
    // it.
    void AcceptBoxes()
    {
        SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return IDOK; });
    }

    // Built anew in SetUp, so a test may change conditions and abilities in place without
    // disturbing the next one.
    std::unique_ptr<COBPermanentData> data;
    // The shared instance, not owned here.
    CDeckSystemBase* model = nullptr;
    ZRef<CDeckSystemPane> screen;
};

TEST_F(DeckSystem, RowNoticesRechargeOffersAndCosts)
{
    SDeckCtrlData combi = Deck(1, 9, 2);
    // The four counts add up to 4 and the text asks for 2 more, so this condition needs 3 on each
    // of its two sides: 2 x 3 - 4 = 2.
    combi.state = 2;
    combi.starters1 = 2;
    combi.starters2 = 1;
    combi.bench1 = 0;
    combi.bench2 = 1;
    EXPECT_EQ(DeckShortageText(combi, data.get()), u"2명 부족") << "2R - bench 2 - starters 2 - bench 1 - starters 1";
    SDeckCtrlData plain = Deck(2, 9, 1);
    plain.state = 2;
    plain.starters1 = 1;
    plain.bench1 = 1;
    EXPECT_EQ(DeckShortageText(plain, data.get()), u"1명 부족");
    // The counts stay as they were and only the state goes from 2 to 1, which shows that the state
    // alone decides whether a shortage is shown.
    plain.state = 1;
    EXPECT_EQ(DeckShortageText(plain, data.get()), u"") << "the bench can meet it: no notice";
    // The state is still the one that gave no text, yet a text appears: a deck with no games left
    // gets the games notice whatever its shortage.
    plain.deck.remainingGames = 0;
    EXPECT_EQ(DeckShortageText(plain, data.get()), u"남은 경기 : 0");

    struct Offer {
        std::uint32_t games;
        std::uint8_t rechargeable;
        bool offered;
    };
    // The limit lies between 10 and 11 games, and 0 counts as few. Unlimited decks and decks that
    // are not rechargeable get no offer, the latter even with 3 games left.
    for (Offer o : {Offer {0xFFFFFFFFu, 1, false}, Offer {10, 1, true}, Offer {11, 1, false}, Offer {0, 1, true},
                    Offer {3, 0, false}})
        EXPECT_EQ(DeckOffersRecharge(Owned(1, 5, o.games, o.rechargeable)), o.offered) << o.games;
    EXPECT_EQ(DeckRechargeCostText(1), u"2,800");
    EXPECT_EQ(DeckRechargeCostText(17), u"54,000");
    // 31 is one over the limit of 30, which puts the count in red markup.
    EXPECT_EQ(DeckCountText(31), u"(<font color=red>31</font>/30)");
}

// Drives the row menu without any window. The seam supplies the menu's choice, the answer to the
// question, the notice and the player's LP, and RunDeckRowMenu returns true only when it has a
// message to send.
TEST_F(DeckSystem, TheRowMenuDeletesAndRechargesWithTheLpCheck)
{
    std::vector<std::u16string> offered, asked, told;
    int choice = 0;
    bool confirm = true;
    long long lp = 0;
    // The functions capture the locals by reference, so changing choice, confirm or lp below
    // steers the next run without building a new seam.
    SDeckMenuSeam seam {
        [&](std::vector<std::u16string> const& items) {
            offered = items;
            return choice;
        },
        [&](std::u16string const& text) {
            asked.push_back(text);
            return confirm;
        },
        [&](std::u16string const& text) { told.push_back(text); },
        [&] { return lp; },
    };
    const SDeck deck = Owned(7, 2, 4, 1);
    std::uint16_t id = 0;
    CSendPacket out(0);
    ASSERT_TRUE(RunDeckRowMenu(deck, seam, id, out));
    EXPECT_EQ(offered, (std::vector<std::u16string> {u"삭  제", u"충  전"}));
    EXPECT_EQ(id, kDeckDeleteMessage);
    EXPECT_EQ(asked.back(), u"<font color=blue>장신[체력]</font>\n덱을 삭제하시겠습니까?");
    // The deck id 7 takes four bytes, low byte first, then comes the name's length in characters,
    // 6, as two bytes, then the name in UTF-16, low byte first: the first character is U+C7A5,
    // hence a5 c7.
    EXPECT_EQ(Body(out), (std::vector<std::uint8_t> {7, 0, 0, 0, 6, 0, 0xa5, 0xc7, 0xe0, 0xc2, '[', 0, 0xb4, 0xcc,
                                                      0x25, 0xb8, ']', 0}));
    // Recharge: grade 2 costs 3,000; exactly that is enough, one less not.
    choice = 1;
    lp = 3000;
    ASSERT_TRUE(RunDeckRowMenu(deck, seam, id, out));
    EXPECT_EQ(id, kDeckRechargeMessage);
    EXPECT_EQ(asked.back(),
              u"<font color=blue>장신[체력]</font>\n덱을 충전하시겠습니까?\n(충전비용 :  <font color=red>3,000 LP</font>)");
    // One LP short is caught with the confirm answer still true, so the refusal comes from the
    // balance and the player is told why.
    lp = 2999;
    EXPECT_FALSE(RunDeckRowMenu(deck, seam, id, out));
    EXPECT_EQ(told, (std::vector<std::u16string> {u"충전비용이 부족해서, 덱을 충전할 수 없습니다."}));
    confirm = false;
    // More than enough LP, so that the false result can come only from the declined question.
    lp = 1000000;
    EXPECT_FALSE(RunDeckRowMenu(deck, seam, id, out)) << "cancelled";
    // An unlimited deck offers only the delete; a second entry is none.
    EXPECT_FALSE(RunDeckRowMenu(Owned(8, 2, 0xFFFFFFFFu, 1), seam, id, out));
    EXPECT_EQ(offered, (std::vector<std::u16string> {u"삭  제"}));
    // The confirm answer goes back to true here, which leaves the missing choice as the only
    // reason for the false result.
    choice = -1;
    confirm = true;
    EXPECT_FALSE(RunDeckRowMenu(deck, seam, id, out)) << "nothing chosen";
}

// Two row records are equal when deck and marks agree. State, counts and the own flag do not take
// part, so a fresh evaluation alone does not make a row count as a different one.
TEST_F(DeckSystem, RowRecordsAreEqualByDeckAndMarks)
{
    const SDeckCtrlData base = Deck(1, 9, 1, 2);
    struct Case {
        char const* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*change)(SDeckCtrlData&);
        bool equal;
    };
    const Case cases[] = {
        {"same", [](SDeckCtrlData&) {}, true},
        {"state and counts", [](SDeckCtrlData& r) { r.state = 0, r.starters1 = 3; }, true},
        {"own flag", [](SDeckCtrlData& r) { r.own = true; }, true},
        {"deck id", [](SDeckCtrlData& r) { r.deck.deckId = 2; }, false},
        {"grade", [](SDeckCtrlData& r) { r.deck.deckKind = 10; }, false},
        {"ability 1", [](SDeckCtrlData& r) { r.deck.abilityId1 = 2; }, false},
        {"ability 2", [](SDeckCtrlData& r) { r.deck.abilityId2 = 0; }, false},
        {"scope", [](SDeckCtrlData& r) { r.deck.targetMode = 2; }, false},
        {"recycle mark", [](SDeckCtrlData& r) { r.recycleMark = true; }, false},
        {"base mark", [](SDeckCtrlData& r) { r.baseMark = true; }, false},
        {"material mark", [](SDeckCtrlData& r) { r.materialMark = true; }, false},
    };
    for (Case const& c : cases) {
        // A fresh copy for each case keeps the earlier changes out, so a result belongs to one
        // change only.
        SDeckCtrlData other = base;
        c.change(other);
        EXPECT_EQ(base.Equals(other), c.equal) << c.what;
    }
}

// The first part checks the step from value to grade, the second how several decks are averaged
// into such values. The larger ability value weighs five times: with 4, 0 and 3 the sum is 5 x 4 +
// 0 + 3 = 23.
TEST_F(DeckSystem, GradesFromValuesAndTheRecyclePrediction)
{
    // With a = b = 0, v = 2c - 2: each grade's lowest (even) value and
    // the value below it.
    struct Case {
        int c;
        std::uint32_t grade;
    };
    // Read the cases in pairs across a step: c = 3 gives v = 4 and still grade 1, c = 4 gives v =
    // 6 and grade 2. From v = 66 on, reached at c = 34, the grade is 17.
    for (Case k : {Case {1, 1}, Case {3, 1}, Case {4, 2}, Case {5, 2}, Case {6, 3}, Case {8, 3}, Case {9, 4},
                   Case {10, 4}, Case {11, 5}, Case {12, 5}, Case {13, 6}, Case {14, 6}, Case {15, 7}, Case {16, 8},
                   Case {17, 8}, Case {18, 9}, Case {19, 9}, Case {20, 10}, Case {21, 11}, Case {22, 11},
                   Case {23, 12}, Case {24, 12}, Case {25, 13}, Case {26, 14}, Case {27, 14}, Case {28, 15},
                   Case {29, 15}, Case {30, 16}, Case {33, 16}, Case {34, 17}})
        EXPECT_EQ(GetDeckGradeFromValues(0, 0, k.c), k.grade) << "v = " << 2 * k.c - 2;
    // Here v is -2, below the table's first row, and the result is still grade 1 rather than 0.
    EXPECT_EQ(GetDeckGradeFromValues(0, 0, 0), 1u);
    EXPECT_EQ(GetDeckGradeFromValues(0, 4, 3), 12u) << "max and min of the abilities: 2 (20 + 0 + 3) - 2 = 44";
    // The two ability values may be given in either order, as the larger and the smaller are
    // sorted out inside.
    EXPECT_EQ(GetDeckGradeFromValues(4, 0, 3), 12u);
    EXPECT_EQ(GetDeckGradeFromValues(6, 6, 6), 17u);

    // Condition grade 3, abilities 4 and none: 12 ("a").
    data->m_deckConditions.Lookup(1)->valueC = 3;
    // Lookup gives access to the stored entry, so this changes what each later prediction in the
    // test reads.
    data->m_abilities.Lookup(1)->valueC = 4;
    SDeck one = Deck(1, 9, 1).deck;
    // One deck with abilities 4 and none and condition 3 must agree with the direct call for 4, 0
    // and 3 above: a missing second ability ends up as 0.
    EXPECT_EQ(PredictRecycleGrade({one}, data.get()), 12u);
    // Averages round half up.
    data->m_abilities.Lookup(2)->valueC = 1;
    SDeck two = one;
    two.abilityId1 = 2;
    // Both decks share condition 1, so its average becomes 0 and the result rests on the abilities
    // alone. A missing ability enters the average as -1 and is raised to 0 afterwards.
    data->m_deckConditions.Lookup(1)->valueC = 0;
    // A_1 = 2.5 -> 3, A_2 = -1 -> 0, A_C = 0: 2 (15) - 2 = 28, grade 7.
    EXPECT_EQ(PredictRecycleGrade({one, two}, data.get()), 7u);
    // A_1 = (4 + 1 + 1 + 3) / 4 = 2.25 -> 2: 2 (10) - 2 = 18, grade 4.
    data->m_abilities.SetAt(3, *data->m_abilities.Lookup(1));
    // Ability 3 began as a copy of ability 1 and gets its own value now; ability 1 must keep its 4
    // for the average of the four decks.
    data->m_abilities.Lookup(3)->valueC = 3;
    SDeck three = one;
    three.abilityId1 = 3;
    EXPECT_EQ(PredictRecycleGrade({one, two, two, three}, data.get()), 4u);
    // With no decks there is nothing to average, and the result is 0, which is no grade.
    EXPECT_EQ(PredictRecycleGrade({}, data.get()), 0u);
}

// The predictions and the price texts, recomputed apart with numpy's
// single precision and Python's format(n, ',').
TEST_F(DeckSystem, RecyclePredictionsAndPricesAgreeWithNumpy)
{
    // Condition and ability i + 1 have grade value i.
    for (std::int32_t i = 0; i < 10; ++i) {
        SCondition c;
        // Ids from 100 up keep clear of the entries the test data already has, and subtracting 100
        // turns an id back into its grade value for the script.
        c.id = 100 + i;
        c.valueC = static_cast<std::uint8_t>(i);
        data->m_deckConditions.SetAt(c.id, c);
        SAbility a;
        a.id = 100 + i;
        a.valueC = static_cast<std::uint8_t>(i);
        data->m_abilities.SetAt(a.id, a);
    }
    // A name of its own for each run, so that runs side by side do not write into one another's
    // file.
    const std::filesystem::path cases = UniqueTempPath("recycle_grade", ".txt");
    std::ofstream out(cases);
    // A fixed seed makes the picks the same in each run, so a mismatch can be repeated.
    std::uint32_t seed = 12345;
    // A linear congruential generator on 32-bit unsigned numbers, where overflow wraps by
    // definition. The result is taken from the upper 16 bits because the low bits of such a
    // generator repeat after short periods.
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int k = 0; k < 400; ++k) {
        const int n = 1 + static_cast<int>(next(4));
        std::vector<SDeck> picks;
        // One line per case: the number of decks, then condition, first and second ability for
        // each, then the predicted grade. The script has to read the fields in this same order.
        out << "picks " << n;
        for (int i = 0; i < n; ++i) {
            SDeck d;
            d.conditionId = 100 + next(10);
            d.abilityId1 = 100 + next(10);
            // About one deck in three gets no second ability. The last draw is made only when
            // there is one, so changing the order or number of draws changes all the cases that
            // follow.
            d.abilityId2 = next(3) == 0 ? 0 : 100 + next(10);
            picks.push_back(d);
            out << " " << d.conditionId - 100 << " " << d.abilityId1 - 100 << " "
                << (d.abilityId2 ? static_cast<int>(d.abilityId2) - 100 : -1);
        }
        out << " " << PredictRecycleGrade(picks, data.get()) << "\n";
    }
    for (std::uint32_t grade = 1; grade <= kDeckGradeCount; ++grade) {
        // The text holds only digits and commas, so narrowing it character by character loses
        // nothing.
        const std::u16string text = DeckRechargeCostText(grade);
        out << "cost " << DeckRechargeCost(static_cast<double>(grade)) << " " << std::string(text.begin(), text.end())
            << "\n";
    }
    // The file must be closed before the script starts, or lines still in the stream's buffer
    // would be missing from what it reads.
    out.close();
    const std::filesystem::path script = TestSourceDir() / "client" / "screens" / "decks" / "testdata" / "recycle_grade.py";
    // The quotes keep a path with spaces in one argument.
    const std::string cmd = "/usr/bin/python3 '" + script.string() + "' '" + cases.string() + "'";
    // The script reports disagreement by its exit status. As this is an EXPECT and not an ASSERT,
    // the temporary file below is removed even when the check fails.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::filesystem::remove(cases);
}

// Scope 0 gives the abilities to the best of the matching starters, up to the required count;
// scope 1 to the matching starters; scope 2 to all the starters. The squad is built so that each
// rule gives a different list.
TEST_F(DeckSystem, WhoReceivesTheAbilitiesByScope)
{
    COBLeagueContext squad;
    squad.m_squad.AddTail(Player(1, 0, 500, 0)); // keeper
    squad.m_squad.AddTail(Player(2, 5, 900));
    squad.m_squad.AddTail(Player(3, 6, 850));
    squad.m_squad.AddTail(Player(4, 7, 870));
    // With 990 he beats all the starters and also meets the condition, so he would appear among
    // the receivers if the bench were counted.
    squad.m_squad.AddTail(Player(5, 33, 990));  // bench
    // Players 6 and 7 have the highest stat of all, so a ranking that took them in by mistake
    // would show at once.
    squad.m_squad.AddTail(Player(6, 37, 999));  // training: in neither list
    squad.m_squad.AddTail(Player(7, 36, 999));  // locked
    // A fake model that reports players 2, 3, 4 meeting the condition as
    // starters (and 5 from the bench), satisfied.
    class Model : public CDeckSystemBase {
    public:
        // Ignores the deck id and fills the same marks each time. Player 1 gets none, so he can
        // receive only under scope 2. The marks are filled even when the result is false, which
        // keeps "who matches" apart from "is the deck met".
        bool EvaluateDeck(std::uint32_t, SatisfactionMap& flags) const override
        {
            for (std::int32_t id : {2, 3, 4})
                flags.SetAt(id, eSATISFY_A | eSATISFY_PLACED);
            flags.SetAt(5, eSATISFY_A);
            return satisfied;
        }
        bool satisfied = true;
    } m;
    // Two are needed while three starters match, so scope 0 has to leave one out: 850 loses to 900
    // and 870.
    data->m_deckConditions.Lookup(1)->requiredCount = 2;
    data->m_deckConditions.Lookup(1)->executer = eEXECUTER_OR;
    // Stores deck 40 with the wanted scope in the local model, builds both lists and returns the
    // ids of the receiving starters in row order. The size checks run on each call, so they also
    // cover the unmet deck.
    const auto receivers = [&](std::uint8_t scope) {
        SDeck d = Deck(40, 9, 1, 2).deck;
        d.targetMode = scope;
        m.AddDeck(d);
        std::vector<SDeckPlayer> s, b;
        BuildDeckPlayerRows(40, squad, &m, data.get(), s, b);
        std::vector<std::uint32_t> got;
        for (SDeckPlayer const& r : s)
            if (r.receives) {
                got.push_back(r.playerId);
                EXPECT_EQ(r.ability1, 1u);
                EXPECT_EQ(r.ability2, 2u);
            }
        EXPECT_EQ(s.size(), 4u);
        EXPECT_EQ(b.size(), 1u) << "locked and training players are in neither list";
        // The bench player keeps his mark even in the call where the deck is unmet: marks follow
        // the evaluation's flags, not its overall result.
        EXPECT_EQ(b.front().mark, 1);
        return got;
    };
    EXPECT_EQ(receivers(0), (std::vector<std::uint32_t> {2, 4})) << "the best two by stat sum: 900 and 870";
    EXPECT_EQ(receivers(1), (std::vector<std::uint32_t> {2, 3, 4})) << "every starter who meets it";
    EXPECT_EQ(receivers(2), (std::vector<std::uint32_t> {1, 2, 3, 4})) << "every starter";
    m.satisfied = false;
    EXPECT_TRUE(receivers(2).empty()) << "an unmet deck gives nothing";
    // Deck 0: the plain squad, no marks.
    std::vector<SDeckPlayer> s, b;
    // The same model and data with deck id 0 give the bare squad: no deck is evaluated, so no row
    // carries a mark, and the keeper with code 0 comes first.
    BuildDeckPlayerRows(0, squad, &m, data.get(), s, b);
    ASSERT_EQ(s.size(), 4u);
    for (SDeckPlayer const& r : s)
        EXPECT_EQ(r.mark, 0);
    EXPECT_EQ(s.front().playerId, 1u) << "starters by position code";
}

// The first half checks the request the client writes, the second half the answer it applies. The
// squad changes only through the answer; writing a request moves nobody.
TEST_F(DeckSystem, SwapsAreAskedAndAppliedOnlyForMatchingPlayers)
{
    COBLeagueContext squad;
    squad.m_squad.AddTail(Player(1, 0, 500, 0));
    squad.m_squad.AddTail(Player(2, 5, 900));
    squad.m_squad.AddTail(Player(3, 6, 850));
    squad.m_squad.AddTail(Player(4, 33, 700, 0)); // bench keeper
    CSendPacket out(0);
    bool mismatch = false;
    EXPECT_FALSE(WriteDeckSwap(squad, 4, 2, out, mismatch)) << "a bench keeper for a field player";
    EXPECT_TRUE(mismatch);
    // The flag was left true by the call before, so this also shows that it is written afresh: it
    // tells a keeper mismatch from the other reasons for a refusal.
    EXPECT_FALSE(WriteDeckSwap(squad, 2, 99, out, mismatch)) << "a player not in the squad";
    EXPECT_FALSE(mismatch);
    ASSERT_TRUE(WriteDeckSwap(squad, 2, 3, out, mismatch));
    // The ids 2 and 3 stand in the middle as four bytes each, low byte first.
    EXPECT_EQ(Body(out), (std::vector<std::uint8_t> {0, 1, 2, 2, 0, 0, 0, 3, 0, 0, 0, 0}));

    // Builds the server's answer field by field; ApplyDeckSwap reads in this order. The last byte
    // names the position set the swap is for.
    const auto confirm = [](std::uint8_t kind, std::uint32_t a, std::uint32_t b, std::uint8_t set) {
        CSendPacket p(kDeckSwapConfirmMessage);
        p.WriteU8(kind);
        p.WriteU32(0);
        p.WriteU32(a);
        p.WriteU32(b);
        p.WriteU8(set);
        return p;
    };
    // Looks the player up on each call, so it shows the codes after the latest swap. The id must
    // be in the squad, as the pointer is used unchecked.
    const auto codes = [&squad](std::uint32_t id) {
        OBMMPlayer const* p = squad.FindPlayer(id);
        return std::vector<std::uint16_t>(p->positions, p->positions + 4);
    };
    // Another kind changes nothing.
    CInPacket k1 = Incoming(confirm(1, 2, 3, 0));
    EXPECT_FALSE(ApplyDeckSwap(k1, squad));
    EXPECT_EQ(codes(2), (std::vector<std::uint16_t> {5, 5, 5, 5}));
    // Two starters: the set's codes only.
    squad.m_squad.GetHeadPosition();
    // Player 3 now has the codes 6, 9, 6, 6. The odd one out in the second set shows whether a
    // swap of set 0 leaves the other sets alone.
    for (OBMMPlayer& p : squad.m_squad)
        if (p.playerId == 3)
            p.positions[1] = 9;
    CInPacket k2 = Incoming(confirm(2, 2, 3, 0));
    EXPECT_TRUE(ApplyDeckSwap(k2, squad));
    // Only the first codes, 5 and 6, have changed places; the 9 of player 3 stays where it was.
    EXPECT_EQ(codes(2), (std::vector<std::uint16_t> {6, 5, 5, 5}));
    EXPECT_EQ(codes(3), (std::vector<std::uint16_t> {5, 9, 6, 6}));
    // A bench player in the set: all four codes.
    CInPacket k3 = Incoming(confirm(2, 1, 4, 0));
    EXPECT_TRUE(ApplyDeckSwap(k3, squad));
    EXPECT_EQ(codes(1), (std::vector<std::uint16_t> {33, 33, 33, 33}));
    EXPECT_EQ(codes(4), (std::vector<std::uint16_t> {0, 0, 0, 0}));
    // Unknown players: logged, nothing changes.
    CInPacket k4 = Incoming(confirm(2, 2, 77, 0));
    // Player 2 exists and 77 does not: the swap is refused as a whole and does not move the one
    // player it found.
    EXPECT_FALSE(ApplyDeckSwap(k4, squad));
    EXPECT_EQ(codes(2), (std::vector<std::uint16_t> {6, 5, 5, 5}));
}

TEST_F(DeckSystem, TheGradeEffectLastsByGrade)
{
    // In these decks the id equals the grade, which lets the loop below pass the same number to
    // Play and to EffectMs.
    model->AddDeck(Owned(10, 10, 3, 1));
    model->AddDeck(Owned(11, 11, 3, 1));
    model->AddDeck(Owned(18, 18, 3, 1));
    // The change of length falls between grades 10 and 11.
    EXPECT_EQ(PDeckRankEffector::EffectMs(10), 2440);
    EXPECT_EQ(PDeckRankEffector::EffectMs(11), 2800);
    Open();
    PDeckRankEffector* effect = Recycle()->GetChild<PDeckRankEffector>(PDeckRecycle::kEffect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Play(99), 0) << "a deck the model lacks";
    // The return value says that the deck was found, not that something plays: this deck is known,
    // but its effect stays off.
    EXPECT_EQ(effect->Play(18), 1);
    EXPECT_FALSE(effect->Playing()) << "grade 18 has no picture";
    for (std::uint32_t id : {10u, 11u}) {
        ASSERT_EQ(effect->Play(id), 1);
        EXPECT_TRUE(effect->Playing());
        Pass(1);
        // Ends 10 ms around the limit: for grade 10, 1 + 2430 = 2431 ms is still before 2440, and
        // 20 ms more make 2451, which is past it.
        Pass(PDeckRankEffector::EffectMs(id) - 10);
        EXPECT_TRUE(effect->Playing()) << id;
        Pass(20);
        EXPECT_FALSE(effect->Playing()) << id;
    }
}

// Follows one panel through its requests and the answers. A click only sends a request; the lists
// change when the answer is delivered.
TEST_F(DeckSystem, TheMainPanelActivatesReleasesAndForgetsRemovedDecks)
{
    model->AddDeck(Owned(21, 9, 3, 1, 1));
    model->AddDeck(Owned(22, 12, 3, 1, 0));
    model->AddDeck(Owned(23, 3, 3, 1, 0));
    Open();
    EXPECT_EQ(Lobby()->ShownTab(), 0);
    PDeckMain* main = Main();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsVisible());
    EXPECT_FALSE(Recycle()->IsVisible());
    auto* active = main->GetChild<PDeckMainActiveList>(PDeckMain::kActive);
    auto* scroll = main->GetChild<PDeckScrollList>(PDeckMain::kScroll);
    ASSERT_TRUE(active && scroll && scroll->List());
    EXPECT_EQ(active->ItemCount(), 1);
    EXPECT_EQ(scroll->List()->Items()[0]->deck.deckId, 22u) << "highest grade first";
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(scroll->GetChildByIndex(PDeckScrollList::kCount))->GetText(),
              u"(3/30)");
    // A double click on the first deck (inactive) asks to activate it.
    connection.sent.clear();
    // The path starts at the panel whose handler is called: scroll pane, list, row, then the
    // button in the row.
    ZRef<CPaneID> first = CPaneID::Make({PDeckMain::kScroll, PDeckScrollList::kList, 0, PDeckListItem::kButton});
    main->OnChildDblClicked(first.get(), 0);
    // The first byte is 1 to activate and 0 to release, followed by the deck id.
    EXPECT_EQ(LastBody(kDeckStateMessage), (std::vector<std::uint8_t> {1, 22, 0, 0, 0}));
    // The release button of the active row asks to release.
    ZRef<CPaneID> release = CPaneID::Make({PDeckMain::kActive, 0, PDeckListItem::kRelease});
    main->OnChildBtnClicked(release.get(), 0);
    EXPECT_EQ(LastBody(kDeckStateMessage), (std::vector<std::uint8_t> {0, 21, 0, 0, 0}));
    // The list arrives: the active list follows the model.
    model->RemoveDeck(22);
    model->AddDeck(Owned(22, 12, 3, 1, 1));
    // The packet has no body: the panes take this message as a sign to read the model again, which
    // is why the model is changed first.
    Deliver(345, CSendPacket(345));
    EXPECT_EQ(active->ItemCount(), 2);
    for (int row : {0, 1})
        EXPECT_TRUE(active->GetChildByIndex(row)->GetChildByIndex(PDeckListItem::kRelease)->IsVisible()) << row;
    // Choosing deck 22 makes it the current deck; its removal clears it.
    scroll->List()->SelectItem(0, 1, 0);
    EXPECT_EQ(main->Current().deck.deckId, 22u);
    EXPECT_FALSE(active->GetSelectedRow()) << "one selection between the two lists";
    // The removal message carries a result byte, the deck id and a text.
    CSendPacket other(348);
    other.WriteU8(1);
    other.WriteU32(23);
    other.WriteString(u"x", 1);
    model->RemoveDeck(23);
    Deliver(348, other);
    EXPECT_EQ(main->Current().deck.deckId, 22u) << "another deck's removal";
    EXPECT_EQ(scroll->List()->ItemCount(), 2);
    CSendPacket removed(348);
    removed.WriteU8(1);
    removed.WriteU32(22);
    removed.WriteString(u"x", 1);
    // Deck 22 is still in the model at this point, unlike 23 before, so its row disappears because
    // of the id in the message.
    Deliver(348, removed);
    EXPECT_EQ(main->Current().deck.deckId, 0u);
    EXPECT_EQ(scroll->List()->ItemCount(), 1);
    EXPECT_EQ(active->ItemCount(), 1) << "the active list drops the removed deck's row itself";
    // Unchecking the chosen active row's deck button drops the choice; the
    // main panel hears of it.
    active->SelectItem(0, 1, 0);
    EXPECT_EQ(main->Current().deck.deckId, 21u);
    // The handler is the active list's own here, so the path begins at the row and not at the
    // panel.
    ZRef<CPaneID> uncheck = CPaneID::Make({0, PDeckListItem::kButton});
    active->OnChildCheckChanged(uncheck.get(), 0);
    EXPECT_FALSE(active->GetSelectedRow());
    EXPECT_EQ(main->Current().deck.deckId, 0u);
    // An empty notice shows no box; a text shows as it came.
    host.boxes.clear();
    CSendPacket empty(kDeckNoticeMessage);
    empty.WriteString(u"", 0);
    Deliver(kDeckNoticeMessage, empty);
    CSendPacket notice(kDeckNoticeMessage);
    // The length given must match the text, which has 11 characters with the space and the full
    // stop.
    notice.WriteString(u"덱이 충전되었습니다.", 11);
    std::vector<std::u16string> shown;
    SetMessageBoxResponder([&shown](std::u16string_view text, std::u16string_view, UINT) {
        // The view is copied into a string, as the text has to outlast the call.
        shown.emplace_back(text);
        return IDOK;
    });
    Deliver(kDeckNoticeMessage, notice);
    EXPECT_EQ(shown, (std::vector<std::u16string> {u"덱이 충전되었습니다."}));
}

TEST_F(DeckSystem, AScreenWideUpdateReReadsTheModelIntoTheShownTab)
{
    model->AddDeck(Owned(21, 9, 3, 1, 0));
    Open();
    auto* scroll = Main()->GetChild<PDeckScrollList>(PDeckMain::kScroll);
    ASSERT_TRUE(scroll && scroll->List());
    ASSERT_EQ(scroll->List()->ItemCount(), 1);
    // A deck came in without a deck list (a purchase): the next update pass
    // over the screen shows it, though the tab stayed the same.
    model->AddDeck(Owned(22, 12, 3, 1, 1));
    // No message is delivered here, so the refresh can come only from the update pass. The new
    // deck is active and therefore turns up in both lists.
    screen->UpdateAll();
    EXPECT_EQ(Lobby()->ShownTab(), 0);
    EXPECT_EQ(scroll->List()->ItemCount(), 2);
    EXPECT_EQ(Main()->GetChild<PDeckMainActiveList>(PDeckMain::kActive)->ItemCount(), 1);
}

TEST_F(DeckSystem, TheRecyclePanelPicksFourAndAsks)
{
    // Ids 31 to 36 get grades 11 to 16. Only 36 is not rechargeable, and as the highest grade it
    // takes row 0.
    for (std::uint32_t id = 31; id <= 36; ++id)
        model->AddDeck(Owned(id, id - 20, 3, id == 36 ? 0 : 1));
    Open();
    auto* tabs = Lobby()->GetChild<CSelCtrlBase>(PDeckLobby::kTabs);
    ASSERT_NE(tabs, nullptr);
    tabs->SelectItem(1, 1, 0);
    EXPECT_EQ(Lobby()->ShownTab(), 1);
    PDeckRecycle* recycle = Recycle();
    ASSERT_TRUE(recycle->IsVisible());
    PDeckList* list = recycle->GetChild<PDeckScrollList>(PDeckRecycle::kScroll)->List();
    ASSERT_NE(list, nullptr);
    // Grade desc: 35 (15), 34, 33, 32, 31; 36 (16, not rechargeable) first.
    EXPECT_EQ(list->Items()[0]->deck.deckId, 36u);
    // Clicks the deck button of a row through the panel's own handler and hands back its result,
    // which is 1 when the deck is refused.
    const auto click = [&](int row) {
        ZRef<CPaneID> id = CPaneID::Make({PDeckRecycle::kScroll, PDeckScrollList::kList, row, PDeckListItem::kButton});
        return recycle->OnChildBtnClicked(id.get(), 0);
    };
    EXPECT_EQ(click(0), 1) << "a deck that cannot be recharged is refused";
    EXPECT_EQ(recycle->Picks()->ItemCount(), 0);
    // Row 1 is deck 35. The row's mark and the list of picks have to change together, in both
    // directions.
    click(1);
    EXPECT_TRUE(list->Items()[1]->recycleMark);
    click(1);
    EXPECT_EQ(recycle->Picks()->ItemCount(), 0) << "a second click unpicks";
    EXPECT_FALSE(list->Items()[1]->recycleMark);
    // Five rows are clicked, decks 35 down to 31. The first four fill the picks, so row 5, deck
    // 31, stays unmarked.
    for (int row = 1; row <= 5; ++row)
        click(row);
    EXPECT_EQ(recycle->Picks()->ItemCount(), 4) << "a fifth pick is ignored";
    EXPECT_FALSE(list->Items()[5]->recycleMark);
    // The recycle button depends on a full set: it shows with four picks and is hidden again
    // below, when one is taken out.
    EXPECT_TRUE(recycle->GetChildByIndex(PDeckRecycle::kRecycle)->IsVisible());
    AcceptBoxes();
    connection.sent.clear();
    ZRef<CPaneID> button = CPaneID::Make({PDeckRecycle::kRecycle});
    recycle->OnChildBtnClicked(button.get(), 0);
    // The count comes first, then the ids in the order they were picked, four bytes each.
    EXPECT_EQ(LastBody(kDeckRecycleMessage),
              (std::vector<std::uint8_t> {4, 35, 0, 0, 0, 34, 0, 0, 0, 33, 0, 0, 0, 32, 0, 0, 0}));
    // The remove button of a pick takes it out again.
    ZRef<CPaneID> remove = CPaneID::Make({PDeckRecycle::kPicks, 0, PDeckListItem::kRelease});
    // There are still four picks to take one from, so sending the request does not empty them.
    recycle->OnChildBtnClicked(remove.get(), 0);
    EXPECT_EQ(recycle->Picks()->ItemCount(), 3);
    EXPECT_FALSE(recycle->GetChildByIndex(PDeckRecycle::kRecycle)->IsVisible());
}

TEST_F(DeckSystem, TheMysteryDeckPopupIgnoresEnterWhileItsEffectPlays)
{
    model->AddDeck(Owned(41, 11, 3, 1));
    // The popup is created at once but stays hidden until its show timer runs.
    ZRef<POpenMysteryDeck> popup = OpenMysteryDeckPopup(41);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->IsVisible());
    Pass(POpenMysteryDeck::kShowMs);
    EXPECT_TRUE(popup->IsVisible());
    // One more tick after the popup appears, so that the key press falls within the effect.
    Pass(1);
    SInputEvent enter {};
    // The input event carries the key code in its x field.
    enter.x = VK_RETURN;
    // The key counts as handled, so it goes no further, although the popup does nothing with it.
    EXPECT_EQ(popup->OnKeyDown(enter), 1);
    EXPECT_FALSE(popup->GetChildByIndex(POpenMysteryDeck::kOk)->IsVisible());
    // Deck 41 has grade 11, whose effect is the long one, hence this constant and not the short
    // length.
    Pass(PDeckRankEffector::kLongEffectMs + 10);
    EXPECT_TRUE(popup->GetChildByIndex(POpenMysteryDeck::kOk)->IsVisible()) << "the effect ended";
    ZRef<CPaneID> ok = CPaneID::Make({POpenMysteryDeck::kOk});
    EXPECT_EQ(popup->OnChildBtnClicked(ok.get(), 0), 1);
}

TEST_F(DeckSystem, ChoosingAPlayerOffersTheSwapOnAnotherRowAndTheRowsTakeTheirStatesColours)
{
    Open();
    auto* players = Main()->GetChild<PDeckPlayerList>(PDeckMain::kPlayers);
    ASSERT_NE(players, nullptr);
    COBLeagueContext squad;
    squad.m_squad.AddTail(Player(1, 0, 500, 0));
    squad.m_squad.AddTail(Player(2, 5, 900));
    squad.m_squad.AddTail(Player(3, 6, 850));
    // With deck 0 the list shows the plain squad. Rows go by position code, so player 1 is in row
    // 0, player 2 in row 1 and player 3 in row 2.
    players->Fill(0, &squad);
    CPane* second = players->Starters()->GetChildByIndex(1);
    CPane* third = players->Starters()->GetChildByIndex(2);
    // The child index of a row's button depends on the position code. Players 2 and 3 have codes 5
    // and 6 and the same index is used for both; the assertion below confirms that it is the
    // visible button in each row.
    const int line = GetPositidaZuri(5);
    auto* button = dynamic_cast<CRawBtnCtrl*>(second->GetChildByIndex(line));
    auto* other = dynamic_cast<CRawBtnCtrl*>(third->GetChildByIndex(line));
    ASSERT_TRUE(button && button->IsVisible() && other && other->IsVisible());
    auto colour = [](CPane* row, int child) { return dynamic_cast<CFontCtrl*>(row->GetChildByIndex(child))->m_fontColor; };
    auto swap = [](CPane* row) { return row->GetChildByIndex(PDeckMyStartingListitem::kSwap)->IsVisible(); };
    EXPECT_EQ(colour(second, PDeckMyStartingListitem::kName), PDeckMyStartingListitem::kPlainColour);
    EXPECT_EQ(colour(second, PDeckMyStartingListitem::kPosition), PDeckMyStartingListitem::kPlainColour);
    // In the row's middle, as the walk clicks: the row's pictures in every
    // state cover the whole row.
    auto middle = [](CPane* p) {
        // Mouse messages carry coordinates of the root pane, so the rectangle has to be taken on
        // the root and not relative to the parent.
        const PANERECT r = p->GetRectOnRoot();
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // The real message path is used from here on, not direct handler calls, because hover, press
    // and check are states the button goes through on its own.
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, middle(button));
    EXPECT_EQ(button->GetBtnState(), BTN_STATE_ROLLOVER);
    EXPECT_EQ(colour(second, PDeckMyStartingListitem::kName), PDeckMyStartingListitem::kPlainColour) << "hover";
    EXPECT_FALSE(swap(second)) << "nobody chosen yet";
    // The text lights up on the press already, before the player is chosen; the choice comes with
    // the release.
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle(button));
    EXPECT_EQ(colour(second, PDeckMyStartingListitem::kName), PDeckMyStartingListitem::kLitColour) << "pressed";
    pm->OnWindowMessage(WM_LBUTTONUP, 0, middle(button));
    EXPECT_EQ(players->SelectedPlayer(), 2u);
    EXPECT_EQ(colour(second, PDeckMyStartingListitem::kName), PDeckMyStartingListitem::kLitColour) << "checked";
    EXPECT_EQ(colour(second, PDeckMyStartingListitem::kPosition), PDeckMyStartingListitem::kLitColour);
    EXPECT_FALSE(swap(second)) << "not with himself";
    // The pointer leaves the chosen row, whose light colour now comes from the check alone, and
    // enters a row that can be swapped with.
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, middle(other));
    EXPECT_TRUE(swap(third));
    EXPECT_EQ(colour(third, PDeckMyStartingListitem::kName), PDeckMyStartingListitem::kPlainColour);
    EXPECT_EQ(colour(second, PDeckMyStartingListitem::kName), PDeckMyStartingListitem::kLitColour) << "still chosen";
    // The pointer goes on to the swap button and the offer stays; out of
    // the row it goes.
    CPane* offer = third->GetChildByIndex(PDeckMyStartingListitem::kSwap);
    // The swap button lies inside the row. If moving onto it counted as leaving the row, the offer
    // would vanish before it could be clicked.
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, middle(offer));
    EXPECT_TRUE(swap(third));
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_FALSE(swap(third));
    // A click on the chosen row unchecks it and takes the choice away.
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, middle(button));
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle(button));
    pm->OnWindowMessage(WM_LBUTTONUP, 0, middle(button));
    // 0 stands for no chosen player. The list's selection, the button's check and this value have
    // to be cleared together.
    EXPECT_EQ(players->SelectedPlayer(), 0u);
    EXPECT_EQ(players->Starters()->GetSelectedRow(), nullptr);
    EXPECT_FALSE(button->GetCheck());
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, middle(other));
    EXPECT_FALSE(swap(third)) << "nobody chosen";
}

// The deck screen's layouts with their own pictures (the other layouts keep
// the test's stand-in picture): sizes come from the pictures.
class DeckSystemPictures : public DeckSystem {
protected:
    // Runs the base setup first and then replaces its text region, so the pictures are in place
    // before a test opens the screen.
    void SetUp() override
    {
        DeckSystem::SetUp();
        std::map<std::string, std::string> files = SampleLayoutFiles();
        const std::filesystem::path img = TestSourceDir() / "data/sample/img";
        // A source that does not exist is skipped and leaves the entry already in the map, so
        // callers may try several names.
        auto add = [&](std::string const& pack, std::filesystem::path const& source) {
            std::ifstream in(source, std::ios::binary);
            if (in)
                files[pack] = std::string(std::istreambuf_iterator<char>(in), {});
        };
        // Only the deck layouts and the mystery deck popup are replaced; other layouts stay as the
        // sample files gave them.
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("_deck", 0) != 0 && name.rfind("_uideck", 0) != 0 && name != "_openmysterydeck.xml")
                continue;
            const std::string layout = ReadSampleLayout(name.c_str());
            files["xml/" + name] = layout;
            // Every picture the layout names, from its source.
            for (size_t at = 0; (at = layout.find("imgpath", at)) != std::string::npos;) {
                // Takes the quoted value after each imgpath. The added semicolon closes the last
                // entry, so "a;b" becomes "a;b;" and the loop below yields both names. Each
                // imgpath must be followed by a quoted value.
                const size_t open = layout.find('"', at), close = layout.find('"', open + 1);
                std::string list = layout.substr(open + 1, close - open - 1) + ";";
                at = close;
                for (size_t from = 0, semi; (semi = list.find(';', from)) != std::string::npos; from = semi + 1) {
                    std::string path = list.substr(from, semi - from);
                    // Layouts may write paths with backslashes, while the map's keys and the
                    // source tree use forward slashes.
                    std::replace(path.begin(), path.end(), '\\', '/');
                    if (path.empty())
                        continue;
                    // Tried once as written and once with the extension added, since a layout may
                    // name a picture without it; whichever is not there is skipped.
                    add("img/" + path, img / path);
                    add("img/" + path + ".bmp", img / (path + ".bmp"));
                }
            }
        }
        // The decks' own pictures the rows and panels set.
        for (auto const& e : std::filesystem::directory_iterator(img / "deck"))
            add("img/deck/" + e.path().filename().string(), e.path());
        // The old region is destroyed before the new one is built. Assigning directly would let
        // the two exist together and run the old one's destructor last.
        region.reset();
        region = std::make_unique<TextTestRegion>("korea", files);
    }
};

TEST_F(DeckSystemPictures, ThePanelsAndRowsKeepTheirBoxes)
{
    // An image control takes its picture's size: a larger background or
    // mark made its panel or row reach past the screen and under its
    // neighbours.
    model->AddDeck(Owned(41, 11, 3, 1, 1));
    // No games left and rechargeable: this row also has the notice and the recharge offer to fit
    // into its box.
    model->AddDeck(Owned(42, 9, 0, 1));
    Open();
    ZRef<POpenMysteryDeck> popup = OpenMysteryDeckPopup(41);
    ASSERT_TRUE(popup);
    auto* players = Main()->GetChild<PDeckPlayerList>(PDeckMain::kPlayers);
    ASSERT_NE(players, nullptr);
    PDeckList* decks = Main()->GetChild<PDeckScrollList>(PDeckMain::kScroll)->List();
    ASSERT_NE(decks, nullptr);
    // Each pane with the width and height it must not exceed, from whole panels down to single
    // rows.
    struct Case {
        CPane* pane;
        int width, height;
    } cases[] = {
        {Main()->GetChildByIndex(PDeckMain::kScroll), 330, 462},
        {Main()->GetChildByIndex(PDeckMain::kPlayers), 344, 512},
        {Recycle()->GetChildByIndex(PDeckRecycle::kScroll), 330, 462},
        {popup.get(), 340, 250},
        {decks, 300, 430},
        {decks->GetChildByIndex(0), 150, 86},
        {players->Starters(), 312, 242},
        {players->Starters()->GetChildByIndex(0), 312, 22},
    };
    for (Case const& c : cases) {
        ASSERT_NE(c.pane, nullptr);
        // A list or row fits its children: never larger than its box.
        const PANERECT r = c.pane->GetRect();
        EXPECT_LE(r.right - r.left, c.width) << c.width << "x" << c.height;
        EXPECT_LE(r.bottom - r.top, c.height) << c.width << "x" << c.height;
        // Child indexes may have gaps, so missing ones are passed over. Child rectangles are
        // relative to the pane and are compared with 0 and the box size.
        for (int i = 0; i < 20; ++i)
            if (CPane* child = c.pane->GetChildByIndex(i)) {
                const PANERECT q = child->GetRect();
                EXPECT_TRUE(q.left >= 0 && q.top >= 0 && q.right <= c.width && q.bottom <= c.height)
                    << c.width << "x" << c.height << " child " << i << ": " << q.left << "," << q.top << " "
                    << q.right << "," << q.bottom;
            }
    }
}

// ------------------------------------------------------------ compose tab

class DeckCompose : public DeckSystem {
protected:
    // Fills the model before the screen opens and then selects the compose tab. If an assertion
    // here fails, googletest skips the test body, so the tests use these pointers without checking
    // them again.
    void SetUp() override
    {
        DeckSystem::SetUp();
        // Deck 51 is the only one here given a second ability and scope 1, so its options differ
        // from those of deck 52.
        SDeck two = Owned(51, 9, 3, 1);
        two.abilityId2 = 2;
        two.targetMode = 1;
        model->AddDeck(two);
        model->AddDeck(Owned(52, 8, 3, 1));
        model->AddDeck(Owned(53, 7, 3, 1));
        model->AddDeck(Owned(54, 10, 3, 0));
        Open();
        Lobby()->GetChild<CSelCtrlBase>(PDeckLobby::kTabs)->SelectItem(2, 1, 0);
        compose = Lobby()->GetChild<PDeckCompose>(PDeckLobby::kCompose);
        ASSERT_TRUE(compose && compose->Composer() && compose->Scroll() && compose->Scroll()->List());
        composer = compose->Composer();
        list = compose->Scroll()->List();
        option = composer->Option();
        ASSERT_NE(option, nullptr);
    }
    // Rows by grade: 54 (10, cannot be recharged), 51, 52, 53.
    int Click(int row)
    {
        // A result of 1 means the deck is refused. A 0 does not prove that it was added: a click
        // during the slide also gives 0.
        ZRef<CPaneID> id = CPaneID::Make({PDeckCompose::kScroll, PDeckScrollList::kList, row, PDeckListItem::kButton});
        return compose->OnChildBtnClicked(id.get(), 0);
    }
    // Read from the list on each call, because a refill may change which deck stands in a row.
    SDeckCtrlData const& Row(int row) { return *list->Items()[row]; }
    CRawBtnCtrl* Choice(int b) { return option->GetChild<CRawBtnCtrl>(b); }
    // The option pane reacts within this call, so its count and the composer's buttons can be
    // checked right after it.
    void Check(int b, int on)
    {
        Choice(b)->SetCheck(on, 1);
    }
    bool Shown(CPane* parent, int child) { return parent->GetChildByIndex(child)->IsVisible(); }
    // 347 as the model and then the panes get it.
    void Result(std::uint8_t code, std::uint32_t old, SDeck const& made)
    {
        CSendPacket p(kDeckReplacedMessage);
        p.WriteU8(code);
        // A refusal carries a text in place of the old deck's id and the new deck, so the two
        // layouts part after the code.
        if (code == kDeckReplaceRefused) {
            p.WriteString(u"합성할 수 없는 덱입니다.", 14);
        } else {
            p.WriteU32(old);
            made.Write(p);
        }
        CInPacket in = Incoming(p);
        // The model comes first, so that the panes find the new deck when the message reaches
        // them. Each side reads its own packet from the start.
        OnDeckReplaced(in);
        Deliver(kDeckReplacedMessage, p);
    }
    // Base 51 and material 52 in their slots, both first abilities chosen.
    void PickTwo()
    {
        // The order matters: the first deck clicked becomes the base and the second the material.
        ASSERT_EQ(Click(1), 0);
        ASSERT_EQ(Click(2), 0);
        ASSERT_EQ(composer->Filled(), 2);
    }
    PDeckCompose* compose = nullptr;
    PDeckComposer* composer = nullptr;
    PDeckList* list = nullptr;
    PDeckComposeOption* option = nullptr;
};

TEST_F(DeckCompose, PicksABaseAndAMaterialAndChoosesTwoAbilities)
{
    EXPECT_EQ(Lobby()->ShownTab(), 2);
    ASSERT_EQ(Row(0).deck.deckId, 54u);
    auto hint = [&] { return dynamic_cast<CTxtCtrl*>(composer->GetChildByIndex(PDeckComposer::kHint))->GetText(); };
    EXPECT_EQ(hint(), u"기본덱을 선택하세요.");
    EXPECT_EQ(Click(0), 1) << "a deck that cannot be recharged";
    EXPECT_EQ(composer->Filled(), 0);
    // The same deck twice: into the base slot and out again.
    Click(1);
    EXPECT_EQ(composer->Slot(0), 51u);
    EXPECT_TRUE(Row(1).baseMark);
    EXPECT_EQ(hint(), u"재료덱을 선택하세요.");
    // A click on a deck already in a slot takes it out, and its mark goes with it.
    Click(1);
    EXPECT_EQ(composer->Slot(0), 0u);
    EXPECT_FALSE(Row(1).baseMark);
    PickTwo();
    EXPECT_TRUE(Row(2).materialMark);
    EXPECT_TRUE(option->IsVisible());
    // Ability 1 of each preselected; 52 has no second ability.
    EXPECT_TRUE(Choice(0)->GetCheck() && Choice(2)->GetCheck());
    EXPECT_FALSE(Choice(1)->GetCheck() || Choice(3)->GetCheck());
    EXPECT_TRUE(Choice(1)->IsVisible());
    EXPECT_FALSE(Choice(3)->IsVisible());
    EXPECT_TRUE(Shown(option, PDeckComposeOption::kScopeAtLeast)) << "scope 1 against 0";
    EXPECT_FALSE(Shown(option, PDeckComposeOption::kScopeBelow));
    EXPECT_TRUE(Shown(composer, PDeckComposer::kCompose));
    EXPECT_FALSE(Shown(composer, PDeckComposer::kHint));
    // A third deck is refused, its marks stay 0.
    Click(3);
    EXPECT_EQ(composer->Filled(), 2);
    EXPECT_FALSE(Row(3).baseMark || Row(3).materialMark);
    // A third ability is unchecked at once.
    Check(1, 1);
    // The first two choices stand; the third is the one that gives way.
    EXPECT_EQ(option->CheckedCount(), 2);
    EXPECT_FALSE(Choice(1)->GetCheck());
    EXPECT_TRUE(Shown(composer, PDeckComposer::kCompose));
    Check(2, 0);
    EXPECT_FALSE(Shown(composer, PDeckComposer::kCompose));
    EXPECT_EQ(hint(), u"2개의 효과를 선택하세요.");
    ZRef<CPaneID> button = CPaneID::Make({PDeckComposer::kCompose});
    // The compose button is hidden now, but its handler is called directly, which shows that it
    // checks the number of abilities itself.
    EXPECT_EQ(composer->OnChildBtnClicked(button.get(), 0), 1) << "one ability: nothing sent";
    EXPECT_EQ(Sent(kDeckComposeMessage), 0);
    // Buttons 0 and 1 both belong to the base deck: the two abilities need not come from different
    // decks.
    Check(1, 1);
    // Cancel sends nothing; OK sends 292 and resets the composer.
    SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return IDCANCEL; });
    composer->OnChildBtnClicked(button.get(), 0);
    EXPECT_EQ(Sent(kDeckComposeMessage), 0);
    AcceptBoxes();
    composer->OnChildBtnClicked(button.get(), 0);
    // Choices in the order buttons 0, 2, 1, 3.
    EXPECT_EQ(LastBody(kDeckComposeMessage), (std::vector<std::uint8_t> {2, 51, 0, 0, 0, 52, 0, 0, 0, 1, 0, 1, 0}));
    EXPECT_TRUE(composer->IsAwaiting(kDeckReplacedMessage));
    // The slots empty when the request goes out, not when the answer comes.
    EXPECT_EQ(composer->Filled(), 0);
    EXPECT_FALSE(Row(1).baseMark || Row(2).materialMark) << "the marks cleared";
    // No answer: the awaited reply is dropped after 600 000 ms.
    Pass(600000 - 10);
    EXPECT_TRUE(composer->IsAwaiting(kDeckReplacedMessage));
    Pass(10);
    EXPECT_FALSE(composer->IsAwaiting(kDeckReplacedMessage));
    EXPECT_EQ(composer->Filled(), 0);
    // The remove buttons take a deck out of its slot.
    Click(1);
    ZRef<CPaneID> remove = CPaneID::Make({PDeckComposer::kRemoveBase});
    composer->OnChildBtnClicked(remove.get(), 0);
    EXPECT_EQ(composer->Filled(), 0);
    EXPECT_FALSE(Row(1).baseMark);
}

TEST_F(DeckCompose, TheResultSlidesInAndTheNewDeckBecomesTheBase)
{
    PickTwo();
    AcceptBoxes();
    ZRef<CPaneID> button = CPaneID::Make({PDeckComposer::kCompose});
    composer->OnChildBtnClicked(button.get(), 0);
    SDeck made = Owned(60, 11, 10, 1);
    // The answer replaces only the base, 51, so the test takes the material out of the model
    // itself.
    model->RemoveDeck(52);
    Result(9, 51, made);
    EXPECT_FALSE(composer->IsAwaiting(kDeckReplacedMessage));
    EXPECT_TRUE(composer->Composing());
    // The click is accepted without effect: a deck put into a slot now would collide with the
    // slide's last step, which fills the base slot.
    EXPECT_EQ(Click(1), 0);
    EXPECT_EQ(composer->Filled(), 0) << "no deck is added during the slide";
    CPane* material = composer->GetChildByIndex(PDeckComposer::kMaterialPanel);
    int x0 = 0, y0 = 0;
    material->GetPosition(x0, y0);
    Pass(PDeckComposer::kSlideTickMs);
    int x = 0, y = 0;
    material->GetPosition(x, y);
    EXPECT_LT(x, x0) << "the material panel moves onto the base";
    // The bound on the ticks turns a slide that does not end into a failed assertion instead of a
    // test that hangs.
    for (int t = 0; t < 100 && composer->Composing(); ++t)
        Pass(PDeckComposer::kSlideTickMs);
    ASSERT_FALSE(composer->Composing());
    material->GetPosition(x, y);
    EXPECT_EQ(x, x0) << "back home";
    EXPECT_FALSE(material->IsVisible());
    EXPECT_EQ(composer->Slot(0), 60u);
    // The new deck has grade 11, above the 10 of deck 54, and so takes the top row.
    EXPECT_EQ(list->Items()[0]->deck.deckId, 60u);
    EXPECT_TRUE(list->Items()[0]->baseMark);
    // Code 9: the burst, then the star with effect 1 a second later.
    auto* effect = composer->GetChild<CDeckComposeAlleffect>(PDeckComposer::kEffect);
    ASSERT_TRUE(effect->IsVisible());
    EXPECT_TRUE(Shown(effect, CDeckComposeAlleffect::kBurst));
    Pass(CDeckComposeAlleffect::kBurstMs);
    EXPECT_FALSE(Shown(effect, CDeckComposeAlleffect::kBurst));
    EXPECT_TRUE(Shown(effect, CDeckComposeAlleffect::kStar));
    // Children 2, 3 and 4 of the effect pane are its three separate effects. The star comes first
    // and alone.
    EXPECT_FALSE(Shown(effect, 2));
    Pass(CDeckComposeAlleffect::kStarToEffectMs);
    EXPECT_TRUE(Shown(effect, 2));
    EXPECT_FALSE(Shown(effect, 3) || Shown(effect, 4));
    Pass(CDeckComposeAlleffect::kEffectMs);
    EXPECT_FALSE(Shown(effect, 2));
    EXPECT_TRUE(Shown(effect, CDeckComposeAlleffect::kStar));
    // The star's time runs from the end of the burst. Two parts of it have passed already, so only
    // the remainder is waited for.
    Pass(CDeckComposeAlleffect::kStarMs - CDeckComposeAlleffect::kStarToEffectMs - CDeckComposeAlleffect::kEffectMs);
    EXPECT_FALSE(Shown(effect, CDeckComposeAlleffect::kStar));
}

TEST_F(DeckCompose, ARefusalAndTheDeckListLeaveTheComposerReset)
{
    PickTwo();
    AcceptBoxes();
    ZRef<CPaneID> button = CPaneID::Make({PDeckComposer::kCompose});
    composer->OnChildBtnClicked(button.get(), 0);
    // The empty deck is a filler: a refusal does not write it into the packet.
    Result(kDeckReplaceRefused, 0, SDeck());
    EXPECT_FALSE(composer->Composing());
    EXPECT_EQ(composer->Filled(), 0);
    EXPECT_TRUE(model->FindDeck(51) && model->FindDeck(52)) << "240 changes no deck";
    // Gives a wrongly started animation the time to show itself before the check.
    Pass(100);
    EXPECT_FALSE(composer->GetChildByIndex(PDeckComposer::kEffect)->IsVisible());
    // The deck list resets a composer with two decks in it.
    PickTwo();
    // Both decks are still in the model, so the composer is reset by the message itself and not
    // because a deck is missing.
    Deliver(kDeckListMessage, CSendPacket(kDeckListMessage));
    EXPECT_EQ(composer->Filled(), 0);
    EXPECT_FALSE(composer->GetChildByIndex(PDeckComposer::kBasePanel)->IsVisible());
    // A slot whose deck left the model is emptied when the tab is shown.
    Click(1);
    model->RemoveDeck(51);
    // The removal came without a message, so the slot still holds 51 until the tab is left and
    // shown again.
    Lobby()->GetChild<CSelCtrlBase>(PDeckLobby::kTabs)->SelectItem(0, 1, 0);
    Lobby()->GetChild<CSelCtrlBase>(PDeckLobby::kTabs)->SelectItem(2, 1, 0);
    EXPECT_EQ(composer->Slot(0), 0u);
}

TEST_F(DeckCompose, ASlideThatSwingsAboutItsMidpointEndsByTime)
{
    PickTwo();
    // Base at 2 and material at 66 swing for ever under the step rule.
    composer->GetChildByIndex(PDeckComposer::kBasePanel)->SetPosition(2, 40, 0);
    composer->GetChildByIndex(PDeckComposer::kMaterialPanel)->SetPosition(66, 40, 0);
    AcceptBoxes();
    ZRef<CPaneID> button = CPaneID::Make({PDeckComposer::kCompose});
    composer->OnChildBtnClicked(button.get(), 0);
    model->RemoveDeck(52);
    Result(1, 51, Owned(61, 10, 10, 1));
    int ticks = 0;
    // The cap of 1000 ticks lies far above the expected 200, so a missing time limit shows as a
    // wrong count and not as an endless loop.
    for (; ticks < 1000 && composer->Composing(); ++ticks)
        Pass(PDeckComposer::kSlideTickMs);
    EXPECT_FALSE(composer->Composing());
    EXPECT_EQ(ticks, 200) << "ended by the bound: 2 s of 10 ms ticks";
    // Ending by time must finish the slide in full: the new deck still becomes the base.
    EXPECT_EQ(composer->Slot(0), 61u) << "the end step ran";
}

TEST_F(DeckCompose, TheResultAnimationByCode)
{
    auto* effect = composer->GetChild<CDeckComposeAlleffect>(PDeckComposer::kEffect);
    // The codes tried here and in the slide test add up from parts: 1, 2 and 4 are the effects in
    // children 2, 3 and 4, and 8 is the star. So 7 gives all three effects without the star, 8 the
    // star alone, and 9 the star with the first effect.
    struct Case {
        std::uint8_t code;
        bool star, one, two, four;
    };
    for (Case c : {Case {7, false, true, true, true}, Case {8, true, false, false, false}, Case {2, false, false, true, false}}) {
        effect->Play(c.code);
        Pass(CDeckComposeAlleffect::kBurstMs);
        EXPECT_EQ(Shown(effect, CDeckComposeAlleffect::kStar), c.star) << int(c.code);
        // Without the star the effects show as soon as the burst ends. With it they would come
        // only after this delay, so code 8 has to wait before their absence means anything.
        if (c.star)
            Pass(CDeckComposeAlleffect::kStarToEffectMs);
        EXPECT_EQ(Shown(effect, 2), c.one) << int(c.code);
        EXPECT_EQ(Shown(effect, 3), c.two) << int(c.code);
        EXPECT_EQ(Shown(effect, 4), c.four) << int(c.code);
        // Long enough for the star and the effects to run out, so the next code starts from an
        // empty pane.
        Pass(CDeckComposeAlleffect::kStarMs);
        EXPECT_FALSE(Shown(effect, 2) || Shown(effect, 3) || Shown(effect, 4) || Shown(effect, CDeckComposeAlleffect::kStar));
    }
    // Code 0: the failure and its text, which fades from 1920 ms in steps
    // of 0x19 every 40 ms; at 2320 ms all is hidden and the text white.
    auto* text = effect->GetChild<CTxtCtrl>(CDeckComposeAlleffect::kFailureText);
    // Starts from opaque white, so the steps below can be reckoned from 0xFF.
    text->SetFontColor(0xFFFFFFFFu);
    effect->Play(0);
    EXPECT_TRUE(Shown(effect, CDeckComposeAlleffect::kFailure) && text->IsVisible());
    Pass(CDeckComposeAlleffect::kFadeFromMs);
    EXPECT_EQ(text->m_fontColor, 0xFFFFFFFFu);
    Pass(CDeckComposeAlleffect::kFadeEveryMs);
    // Only the top byte, the opacity, falls: 0xFF - 0x19 = 0xE6.
    EXPECT_EQ(text->m_fontColor, 0xE6FFFFFFu);
    for (int i = 0; i < 8; ++i)
        Pass(CDeckComposeAlleffect::kFadeEveryMs);
    // Nine steps so far: 255 - 9 x 25 = 30.
    EXPECT_EQ(text->m_fontColor >> 24, 0xFFu - 9 * 0x19);
    // 1920 + 9 x 40 = 2280 ms have passed, which leaves the last 40 ms.
    Pass(CDeckComposeAlleffect::kFailureMs - CDeckComposeAlleffect::kFadeFromMs - 9 * CDeckComposeAlleffect::kFadeEveryMs);
    EXPECT_FALSE(effect->IsVisible());
    EXPECT_FALSE(text->IsVisible() || Shown(effect, CDeckComposeAlleffect::kFailure));
    // The colour is restored once the text is hidden; otherwise the next failure would begin
    // almost transparent.
    EXPECT_EQ(text->m_fontColor, 0xFFFFFFFFu);
}
