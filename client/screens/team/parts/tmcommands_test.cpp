// The team management commands: every swap refusal in its order, the
// recovery costs and body, the formation request, the tactic-set menu and
// load, the escaped chat line of replace-all.
#include "client/screens/team/parts/tmcommands.h"
#include "client/data/managers/instantteam.h"

#include "client/screens/team/tm_test_support.h"

#include <gtest/gtest.h>

namespace {

// Checks the command rules and bodies with plain values, mostly through tables of cases whose name
// or input is printed on failure. The swap tests build players with SwapP, which sets only the
// preferred position and the set-0 code, and add one bar at a time through With. Bodies are
// compared byte by byte, which also pins field order and byte order. The entry and formation tests
// need a small team built in memory, and no test depends on another having run.
SLineupCheckPlayer SwapP(int preferred, std::int16_t code)
{
    SLineupCheckPlayer p;
    p.preferredPosition = preferred;
    p.codes[0] = code;
    return p;
}

// These repeat the refusal texts of SwapRefusal by hand, so a change of wording there has to be
// made here too. The comparisons also expect Localized to hand back the Korean source text.
constexpr char16_t kKeeper[] = u"골키퍼와 필드플레이어는 교체할 수없습니다.";
constexpr char16_t kLocker[] = u"보관중인 선수는 교체할 수 없습니다.";
constexpr char16_t kCards[] = u"경고 누적으로 경기에 참여할 수 없습니다.";
constexpr char16_t kWtCards[] = u"월드투어 경고 누적으로 경기에 참여할 수 없습니다.";
constexpr char16_t kInjury[] = u"부상으로 경기에 참여할 수 없습니다.";
constexpr char16_t kTired[] = u"체력을 소진해 경기에 참여할 수 없습니다.";

// One value for each reason a player can be barred, so that a case can trip a single rule and show
// which text belongs to it.
enum Barred { None, Cards, WtCards, Injured, Tired };

SLineupCheckPlayer With(SLineupCheckPlayer p, Barred b)
{
    // Each bar uses the lowest value that counts: two warnings, one day of injury, or the
    // threshold itself. The player is a copy, so the caller's stays unbarred.
    switch (b) {
    case Cards: p.warnings = 2; break;
    case WtCards: p.worldTourWarnings = 2; break;
    case Injured: p.injuryDays = 1; break;
    case Tired: p.fatigue = kSwapExhaustedFatigue; break;
    case None: break;
    }
    return p;
}

TEST(tmcommands_Swap, KeeperAndFieldPlayer)
{
    // Nobody here carries a bar and no code is the locker's, so a refusal can come only from the
    // keeper rule. Both 0 with 32 and 32 with 33 are included because the rule needs one code
    // strictly below 32.
    struct Case {
        char const* name;
        int sPref, sCode, oPref, oCode;
        bool refused;
    } cases[] = {
        {"keeper in goal, field player on the pitch", 0, 0, 5, 7, true},
        {"keeper in goal, field player on the bench", 0, 0, 5, 32, true},
        {"both at 32 or above", 0, 32, 5, 33, false},
        {"starting keeper with a bench keeper", 0, 0, 0, 32, false},
        {"two keepers on the pitch", 0, 0, 0, 3, false},
        {"field player at code 0 with a field player on the bench", 5, 0, 5, 32, true},
        {"field player at code 0 with a field player on the pitch", 5, 0, 5, 4, true},
        {"two field players, neither at 0", 5, 3, 5, 32, false},
    };
    for (Case const& c : cases) {
        // The last two arguments are worldTourMatch and roomScreen; rules and set keep their
        // defaults, team management and set 0.
        const std::u16string r = SwapRefusal(SwapP(c.sPref, static_cast<std::int16_t>(c.sCode)),
                                             SwapP(c.oPref, static_cast<std::int16_t>(c.oCode)), false, true);
        EXPECT_EQ(r, c.refused ? std::u16string(kKeeper) : std::u16string()) << c.name;
    }
}

TEST(tmcommands_Swap, LockerThenBarredPlayersWithInclusiveBounds)
{
    // Two field players away from goal, so the keeper rule stays silent and the locker answers.
    // Code 36 is tried on either side, with a starter and with a substitute.
    EXPECT_EQ(SwapRefusal(SwapP(5, 36), SwapP(5, 3), false, true), kLocker);
    EXPECT_EQ(SwapRefusal(SwapP(5, 32), SwapP(5, 36), false, true), kLocker);

    // All are field players away from goal and outside the locker, which leaves only the bars to
    // decide. The pairs at 32 and 32 show the inclusive bounds: one barred substitute is enough,
    // though nobody reaches the pitch. At 33 and 34 a single barred player passes, but two are
    // refused.
    struct Case {
        char const* name;
        Barred s, o;
        int sCode, oCode;
        bool wt;
        char16_t const* text; // null: allowed
    } cases[] = {
        {"both carded", Cards, Cards, 3, 4, false, kCards},
        {"carded target comes in", None, Cards, 3, 32, false, kCards},
        {"carded selected comes in", Cards, None, 32, 3, false, kCards},
        {"carded selected goes out", Cards, None, 3, 33, false, nullptr},
        {"carded target stays out of reach", None, Cards, 33, 34, false, nullptr},
        {"two at 32, one carded (<= 32 and >= 32)", None, Cards, 32, 32, false, kCards},
        {"two at 32, one injured", Injured, None, 32, 32, false, kInjury},
        {"injured target comes in", None, Injured, 5, 33, false, kInjury},
        {"injured selected goes out", Injured, None, 5, 33, false, nullptr},
        {"exhausted pair", Tired, Tired, 33, 34, false, kTired},
        {"exhausted selected comes in", Tired, None, 33, 6, false, kTired},
        {"world tour: ordinary cards do not count", Cards, Cards, 3, 4, true, nullptr},
        {"world tour: world tour cards", None, WtCards, 3, 32, true, kWtCards},
        {"outside the world tour: world tour cards do not count", None, WtCards, 3, 32, false, nullptr},
    };
    for (Case const& c : cases) {
        const std::u16string r = SwapRefusal(With(SwapP(5, static_cast<std::int16_t>(c.sCode)), c.s),
                                             With(SwapP(5, static_cast<std::int16_t>(c.oCode)), c.o), c.wt, true);
        EXPECT_EQ(r, c.text ? std::u16string(c.text) : std::u16string()) << c.name;
    }
    // The world tour's cards are a room screen's check only.
    EXPECT_EQ(SwapRefusal(SwapP(5, 3), With(SwapP(5, 32), WtCards), true, false), u"");
    // One below the exhaustion threshold plays.
    SLineupCheckPlayer nearly = SwapP(5, 33);
    // At 79 he may move from 33 to 6, the same kind of move the table refuses to an exhausted
    // player.
    nearly.fatigue = kSwapExhaustedFatigue - 1;
    EXPECT_EQ(SwapRefusal(nearly, SwapP(5, 6), false, true), u"");
    // Pins the number itself, since the other cases follow the constant and would pass with any
    // threshold.
    EXPECT_EQ(kSwapExhaustedFatigue, 80);
}

TEST(tmcommands_Swap, GuestClicksStartNothingAndTheBodyCarriesOwners)
{
    EXPECT_FALSE(SwapClickCounts(false, false, 7)); // a guest member
    EXPECT_FALSE(SwapClickCounts(true, true, 7));   // ready
    EXPECT_FALSE(SwapClickCounts(false, true, 0));  // nothing selected
    EXPECT_TRUE(SwapClickCounts(false, true, 7));
    // The selected id has four different bytes, so a wrong byte order would show; the small ids
    // could not reveal which end comes first.
    const std::vector<std::uint8_t> b = BuildSwapBody(4, 0, 0x01020304, 9, 77, 78);
    // Reads as kind 4, apply 0, sub code 2, the selected id, target 9, one byte for set 0, then
    // owners 77 and 78.
    const std::vector<std::uint8_t> want {4, 0, 2, 4, 3, 2, 1, 9, 0, 0, 0, 0, 77, 0, 0, 0, 78, 0, 0, 0};
    EXPECT_EQ(b, want);
}

TEST(tmcommands_Swap, APartnersCandidateTheEntryHoldsAlreadyIsRefused)
{
    // The entry's order: 10 (picked), 20 and 30, a card of footballer 3;
    // 20 came from the partner (owner 77). Cards 40 and 41 are further
    // cards of the footballers 1 (the pick's) and 3.
    INSTANTTEAM entry;
    for (std::int32_t id : {10, 20, 30}) entry.Order.Add(id);
    entry.Coop.active = 1;
    entry.Coop.players.SetAt(0, SCoopCareerMatchInstantPlayer {20, 77});
    // Ids without a case are their own base player, so 20 and 50 match no other card.
    const auto baseOf = [](std::int32_t id) {
        switch (id) {
        case 10: case 40: return 1;
        case 30: case 41: return 3;
        default: return id;
        }
    };
    // The selected player is 10 throughout. Card 40 shares base 1 with him and is let through
    // before the order is scanned, while 41 shares base 3 with card 30 and is found there.
    // Candidate 10 passes although he stands in the order himself.
    struct Case {
        std::uint32_t candidate;
        bool taken;
    } const cases[] = {
        {20, true},  // an owner in the entry
        {41, true},  // another card of a footballer in the order
        {40, false}, // another card of the pick's own footballer
        {50, false}, // nobody in the entry
        {10, false}, // the pick himself
    };
    for (Case const& c : cases)
        EXPECT_EQ(EntryCandidateTaken(entry, c.candidate, 10, baseOf), c.taken) << c.candidate;
}

TEST(tmcommands_Recovery, CostsAndBody)
{
    struct Case {
        // The values sit on the edges of the ten-point steps: 10 gives 19 / 10 = 1 step, 11 gives
        // 20 / 10 = 2, and 0 gives 9 / 10 = 0, so a rested player costs nothing.
        int fatigue, lp;
    } cases[] = {{0, 0}, {1, 100}, {10, 100}, {11, 200}, {79, 800}, {100, 1000}};
    for (Case const& c : cases)
        EXPECT_EQ(RecoveryCost(c.fatigue), c.lp) << c.fatigue;
    EXPECT_TRUE(RecoveryAllowed(true, false, false));
    // Someone who is not the leader needs both match-entry mode and a stand-alone screen; the next
    // two lines take away one each.
    EXPECT_TRUE(RecoveryAllowed(false, true, true));
    EXPECT_FALSE(RecoveryAllowed(false, true, false));
    EXPECT_FALSE(RecoveryAllowed(false, false, true));
    EXPECT_EQ(RecoveryTeamSerial(true, 0, 55), 0u);
    EXPECT_EQ(RecoveryTeamSerial(true, 2, 55), 55u);
    EXPECT_EQ(RecoveryTeamSerial(true, 3, 55), 55u);
    EXPECT_EQ(RecoveryTeamSerial(false, 0, 55), 55u);
    // Kind 1, not stand-alone, serial 55, player 0 for the whole team, then team id 10000, which
    // is 0x2710 and so goes out as 0x10, 0x27.
    const std::vector<std::uint8_t> want {1, 0, 55, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x27, 0, 0};
    EXPECT_EQ(BuildRecoveryBody(1, false, 55, 0, 10000), want);
    EXPECT_NE(RecoveryQuestion(12300, true).find(u"12,300 LP"), std::u16string::npos);
    // This word occurs only in the question for the whole team, so its absence shows that the
    // single-player text was chosen.
    EXPECT_EQ(RecoveryQuestion(100, false).find(u"전체"), std::u16string::npos);
    EXPECT_NE(RecoveryQuestion(100, false).find(u"100 LP "), std::u16string::npos);
}

TEST(tmcommands_Formation, RequestTakesTheNewPositionsAndLeavesTheTeam)
{
    // The ends of a list of ten: stepping to 0 or 11 is refused, stepping to 1 or 10 is allowed.
    EXPECT_FALSE(FormationStepAllowed(1, -1, 10));
    EXPECT_TRUE(FormationStepAllowed(2, -1, 10));
    EXPECT_TRUE(FormationStepAllowed(9, 1, 10));
    EXPECT_FALSE(FormationStepAllowed(10, 1, 10));
    ZRef<INSTANTTEAM> t = TmTestTeam({{11, 0, 0}, {12, 5}, {13, 32}});
    t->TacticSets[0].formationId = 3;
    // Without static data the formation is not found: the codes stay and
    // the id is still the stepped one.
    const std::vector<std::uint8_t> b = BuildFormationChange(*t, 1, 6, true);
    // Kind 6, apply 1 for stand-alone, sub code 3, formation 3 + 1 = 4 as a u32, set 0, then a
    // count of three players.
    const std::vector<std::uint8_t> head {6, 1, 3, 4, 0, 0, 0, 0, 3};
    // Must stop the test on a short body, because std::equal below reads as many bytes from it as
    // head has.
    ASSERT_GE(b.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), b.begin()));
    EXPECT_EQ(b.size(), head.size() + 3 * 5);
    // The id and the codes must be back at their old values, since the request was built on this
    // very team.
    EXPECT_EQ(t->TacticSets[0].formationId, 3u);
    EXPECT_EQ(t->GetPlayer(12)->PositionCodes[0], 5);
}

TEST(tmcommands_TacticSets, MenuPerScreenAndLoadAfterTheCountdown)
{
    const auto room = TacticSetMenu(false, true, false);
    // An assertion rather than an expectation, since the entries are indexed right after it.
    ASSERT_EQ(room.size(), 2u);
    EXPECT_EQ(room[0].command, ETacticSetCommand::LoadA);
    // Set A was passed as empty, so its load is listed but disabled; it is not left out.
    EXPECT_FALSE(room[0].enabled);
    EXPECT_TRUE(room[1].enabled);
    const auto alone = TacticSetMenu(true, false, true);
    ASSERT_EQ(alone.size(), 4u);
    EXPECT_EQ(alone[0].text, u"A 저장하기");
    EXPECT_EQ(alone[1].command, ETacticSetCommand::SaveB);
    EXPECT_EQ(alone[2].text, u"A 불러오기");
    EXPECT_FALSE(alone[3].enabled);
    EXPECT_EQ(BuildLoadSetBody(3, true, false), (std::vector<std::uint8_t> {3, 0, 27, 1}));
    EXPECT_EQ(BuildLoadSetBody(3, false, false), (std::vector<std::uint8_t> {3, 0, 27, 2}));
    // An empty vector, not a body with a zero in it, tells the caller that the time is up.
    EXPECT_TRUE(BuildLoadSetBody(3, true, true).empty());
    EXPECT_EQ(LoadSetQuestion(false), u"<font color='blue'>전술 세트 B</font>를 불러오시겠습니까?");
}

TEST(tmcommands_Entry, PartnerNamesAreEscapedInTheChatLine)
{
    const std::u16string line = ReplaceAllChatLine(u"<font color='red'>x</font>");
    // The tag from the name must be gone while the line's own green tag survives, which shows that
    // only the name is escaped and not the finished line.
    EXPECT_EQ(line.find(u"<font color='red'>"), std::u16string::npos);
    EXPECT_NE(line.find(u"<font color='green'> "), std::u16string::npos);
    EXPECT_NE(BestPositionChatLine().find(u"베스트포지션"), std::u16string::npos);
}

} // namespace
