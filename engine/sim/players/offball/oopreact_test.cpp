// Out-of-play reaction lists: room for six items and the closing wait, the
// effective restart type, and the goal and foul choices.
#include "engine/sim/players/offball/oopreact.h"

#include <gtest/gtest.h>

#include "engine/sim/players/ssrand.h"

namespace {

// A match view whose answers are plain fields, so a test sets up a situation by assignment. Team
// and goalkeeper come from the base class by handle: 15 / 11 gives team 1, and the keepers are 0
// and 11. By default every restart type reads 13 and player 15 has scored.
struct GoalView : OopMatchView {
    COORD3 Position(std::int32_t p) const override { return pos[p]; }
    std::int32_t RestartType() const override { return r; }
    std::int32_t RestartTypeAtSetUp() const override { return r0; }
    std::int32_t PreviousRestartType() const override { return rp; }
    std::int32_t PendingRestartType() const override { return rn; }
    bool FinalWhistle() const override { return whistle; }
    std::int32_t Scorer() const override { return scorer; }
    std::int32_t OwnGoalPlayer() const override { return own; }
    std::int32_t StoppagePlayer() const override { return fouled; }
    // Player 19 is on the scorer's side too (19 / 11 = 1). For a player other than the scorer the
    // answer is -1, none.
    std::int32_t NearestTeamMate(std::int32_t p) const override { return p == scorer ? 19 : -1; }
    float MoveDirection(std::int32_t) const override { return 0.0f; }
    // Indexed straight by handle with no range check, so a view that names nobody (-1) must not
    // have that handle's position read.
    COORD3 pos[22] = {};
    std::int32_t r = 13, r0 = 13, rp = 13, rn = 13;
    bool whistle = false;
    std::int32_t scorer = 15, own = -1, fouled = -1;
};

}  // namespace

TEST(OopLists, SixItemsAndTheClosingWait) {
    OOP_REACTION_DEF d{};
    // The durations run from 10 to 15, which is why item 5 is later expected to hold 15.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(OOP_addWait(&d, 10 + i));
    // The array does have a seventh slot, but the builders must leave it alone: it is kept for the
    // closing wait.
    EXPECT_FALSE(OOP_addReaction(&d, 0x20, nullptr, 0)) << "a seventh item is dropped";
    EXPECT_EQ(d.count, kOopListItems);
    OOP_close(&d);
    EXPECT_EQ(d.count, kOopListItems + 1);
    EXPECT_EQ(d.items[6].type, OOP_WAIT);
    // Duration 0 means no end of its own: the task's wait handler tests the time only when the
    // duration is above 0.
    EXPECT_EQ(d.items[6].duration, 0);
    EXPECT_EQ(d.items[5].duration, 15);
    OOP_clear(&d);
    ASSERT_TRUE(OOP_addReaction(&d, 0x20, nullptr, 0));
    EXPECT_EQ(d.items[0].flags, 0x400020) << "the reaction bit is always set";
    ASSERT_TRUE(OOP_addPlainReaction(&d, 0x20));
    // The plain builder stores 0x20 as given, where the ordinary one stores 0x20 | 0x400000 =
    // 0x400020.
    EXPECT_EQ(d.items[1].flags, 0x20);
}

TEST(OopLists, EffectiveRestartType) {
    GoalView v;
    // The columns are the current type, the type at set-up, the type before the last change, the
    // pending type, the whistle and the expected answer. Row one expects the set-up type 3 over
    // the current 8, while row three keeps the current 12. The last three rows blow the whistle:
    // previous type 7 gives 6, previous type 1 gives the pending 9, and a current 6 stays 6.
    struct Case {
        std::int32_t r, r0, rp, rn;
        bool whistle;
        std::int32_t t;
    } const cases[] = {
        {8, 3, 0, 0, false, 3}, {5, 6, 0, 0, false, 6}, {12, 6, 0, 0, false, 12},
        {2, 2, 7, 0, true, 6},  {2, 2, 1, 9, true, 9},  {6, 6, 1, 9, true, 6},
    };
    for (const Case& c : cases) {
        v.r = c.r, v.r0 = c.r0, v.rp = c.rp, v.rn = c.rn, v.whistle = c.whistle;
        EXPECT_EQ(OOP_effectiveRestartType(v), c.t) << c.r << " " << c.r0;
    }
}

TEST(OopLists, GoalReactions) {
    GoalView v;
    // The scorer and the goalkeeper of team 0 both stand near the goal line at -z, the end the
    // base view gives as a team's own goal.
    v.pos[15] = COORD3{-500, 0, -4500};
    v.pos[19] = COORD3{-900, 0, -3000};
    v.pos[0] = COORD3{0, 0, -5000};
    // A fixed seed makes the drawn choices repeat from run to run.
    SSRand::Seed(9);
    OOP_REACTION_DEF d{};
    // The conceding goalkeeper always hangs his head.
    ASSERT_TRUE(oop_chooseGenericPlayerReactions(0, &d, v));
    EXPECT_EQ(d.items[0].type, OOP_REACTION);
    // 0x500000 is the reaction bit 0x400000 with 0x100000.
    EXPECT_EQ(d.items[0].flags, 0x500000);
    // The scorer's nearest team-mate watches him.
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseGenericPlayerReactions(19, &d, v));
    EXPECT_EQ(d.items[0].type, OOP_WATCH);
    EXPECT_EQ(d.items[0].watched, 15);
    // The scorer runs for the corner on his side of the pitch, then celebrates.
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(15, &d, v));
    // A chooser does not append the closing wait, so a move and a reaction make exactly two items.
    ASSERT_EQ(d.count, 2);
    EXPECT_EQ(d.items[0].type, OOP_MOVE);
    EXPECT_EQ(d.items[0].value, 1);
    // His z is -4500, so the run has to end in the same half.
    EXPECT_LT(d.items[0].destination.z, 0.0f);
    EXPECT_EQ(d.items[1].flags, 0x400020);
    // After an own goal the player who scored it gets one reaction.
    v.own = 15;
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(15, &d, v));
    ASSERT_EQ(d.count, 1);
    EXPECT_EQ(d.items[0].flags, 0x420100);
}

TEST(OopLists, FoulReactions) {
    // Player 14 belongs to team 1 and player 3 to team 0, so goalkeeper 0 is on the opposite side
    // from the player fouled.
    GoalView v;
    v.r = v.r0 = 6;
    v.fouled = 14;
    v.scorer = 3;
    OOP_REACTION_DEF d{};
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(14, &d, v));
    EXPECT_EQ(d.items[0].flags, 0x2500000);
    // Type 6 stays 6 under the whistle, so the changed flags below come from the whistle itself:
    // 0x100 takes the place of 0x100000.
    v.whistle = true;
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(14, &d, v));
    EXPECT_EQ(d.items[0].flags, 0x2400100);
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(0, &d, v));
    EXPECT_EQ(d.items[0].flags, 0x480000) << "the other side's goalkeeper";
    OOP_clear(&d);
    // Player 5 is neither the fouled player, nor the credited one, nor a goalkeeper, so the caller
    // has to fall back on the generic list.
    EXPECT_FALSE(oop_chooseFocusPlayerReactions(5, &d, v));
    // Restart type 6 sends everyone to the centre spot.
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseGenericPlayerReactions(5, &d, v));
    EXPECT_EQ(d.items[0].type, OOP_MOVE);
    EXPECT_FLOAT_EQ(d.items[0].speed, 6.0f);
}

TEST(OopLists, PenaltyAndOffsideFocusLists) {
    struct View : GoalView {
        std::int32_t DefendingGoalkeeper() const override { return 11; }
        std::int32_t PenaltyTaker() const override { return 5; }
        std::int32_t NearestTeamMate(std::int32_t p) const override { return p == 5 ? 6 : -1; }
        std::int32_t AttackingTeam() const override { return 0; }
        bool AppealAhead(std::int32_t) const override { return true; }
        float OffsideLine(std::int32_t) const override { return 3000.0f; }
    } v;
    v.r = v.r0 = 10;
    v.pos[11] = COORD3{0, 0, 5000};
    v.pos[5] = COORD3{0, 0, 4000};
    v.pos[6] = COORD3{300, 0, 3800};
    SSRand::Seed(4);
    OOP_REACTION_DEF d{};
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(5, &d, v));
    // The flags contain all of 0x800000F, the pattern the task later turns into one direction from
    // the look-at point. The look-at checked next therefore matters as much as the flags.
    EXPECT_EQ(d.items[0].flags, 0x820001F | 0x400000);
    EXPECT_FLOAT_EQ(d.items[0].lookAt.z, 5000.0f) << "the taker looks at the goalkeeper";
    OOP_clear(&d);
    // From (300, 3800) to (0, 4000) is the root of 90000 + 40000, about 361 units, inside the 480
    // limit.
    EXPECT_TRUE(oop_chooseFocusPlayerReactions(6, &d, v)) << "his team-mate within 480 units";
    OOP_clear(&d);
    // Player 7 is still at the centre spot and is not named as the taker's nearest team-mate.
    EXPECT_FALSE(oop_chooseFocusPlayerReactions(7, &d, v));
    // Offside: the defending goalkeeper's team-mates and the other keeper.
    v.r = v.r0 = 11;
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(0, &d, v));
    EXPECT_EQ(d.items[0].type, OOP_MOVE);
    EXPECT_FLOAT_EQ(d.items[0].speed, 0.0f);
    // The celebrate mark is what makes the task's move handler schedule the celebration.
    EXPECT_EQ(d.items[0].celebrate, 1);
}

TEST(OopLists, BallOutAgainstTheTeamSlowsItDown) {
    struct View : GoalView {
        // The last toucher, 3, is on the same side as player 4, who is asked for below.
        std::int32_t LastToucher() const override { return 3; }
    } v;
    v.r = v.r0 = 3;
    int clearedOrSlowed = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        SSRand::Seed(seed);
        OOP_REACTION_DEF d{};
        // The wait is put in beforehand so that the count shows whether the chooser cleared the
        // list.
        OOP_addWait(&d, 5);
        ASSERT_TRUE(oop_chooseGenericPlayerReactions(4, &d, v));
        const OOP_REACTION_ITEM& last = d.items[d.count - 1];
        EXPECT_EQ(last.type, OOP_SLOW);
        EXPECT_TRUE(last.slowMode == 4 || last.slowMode == 3 || last.slowMode == 2) << last.slowMode;
        if (last.slowMode == 4) {
            EXPECT_EQ(d.count, 1) << "mode 4 clears the list first";
        }
        // Modes 3 and 4 count, mode 2 does not. More than half of the twenty seeds must give one
        // of them.
        clearedOrSlowed += last.slowMode != 2;
    }
    EXPECT_GT(clearedOrSlowed, 10);
}

namespace {

// Adds the ball-out record to the goal view. Unless a test changes them, nobody has touched the
// ball, team 0 restarts and the previous task is 5.
struct BallOutView : GoalView {
    std::int32_t LastToucher() const override { return last; }
    std::int32_t SecondLastToucher() const override { return before; }
    std::int32_t RestartingTeam() const override { return restarting; }
    std::int32_t PreviousTask(std::int32_t) const override { return previousTask; }
    bool StoppageFlag() const override { return flag; }
    std::uint32_t StoppageBits() const override { return bits; }
    COORD3 OutPoint() const override { return out; }
    std::int32_t NearestOfTeam(std::int32_t team, const COORD3& at, std::int32_t except) const override {
        std::int32_t best = -1;
        float bd = 0;
        for (std::int32_t i = team * 11; i < team * 11 + 11; ++i) {
            if (i == except) continue;
            const float dx = pos[i].x - at.x, dz = pos[i].z - at.z, d = dx * dx + dz * dz;
            // The test for no player yet has to come first, since the starting distance of 0 could
            // not be beaten. On a tie the lower handle stays.
            if (best < 0 || d < bd) best = i, bd = d;
        }
        return best;
    }
    std::int32_t last = -1, before = -1, restarting = 0, previousTask = 5;
    bool flag = false;
    std::uint32_t bits = 0;
    COORD3 out{0, 0, 0};
};

}  // namespace

TEST(OopLists, BallOutFocusOnTheToucher) {
    BallOutView v;
    v.r = v.r0 = 3;
    v.last = 4;
    SSRand::Seed(2);
    OOP_REACTION_DEF d{};
    OOP_addWait(&d, 9);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(4, &d, v));
    ASSERT_EQ(d.count, 1) << "the list is cleared first";
    // Both outcomes are accepted because a draw decides between them.
    EXPECT_TRUE(d.items[0].flags == 0x420100 || d.items[0].flags == 0x500000) << std::hex << d.items[0].flags;
    // Coming from a penalty kick he only waits.
    v.previousTask = 11;
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(4, &d, v));
    EXPECT_EQ(d.items[0].type, OOP_WAIT);
    EXPECT_EQ(d.items[0].duration, 0);
    // A throw-in's last toucher hangs his head; anyone else gets nothing.
    v.previousTask = 5;
    v.r = v.r0 = 1;
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(4, &d, v));
    EXPECT_EQ(d.items[0].flags, 0x500000);
    OOP_clear(&d);
    // Players 4 and 5 both stand at the centre spot, so the different answer comes from who
    // touched the ball.
    EXPECT_FALSE(oop_chooseFocusPlayerReactions(5, &d, v));
}

TEST(OopLists, BallOutFocusOfTheGoalkeeperAtACorner) {
    BallOutView v;
    v.r = v.r0 = 2;
    v.restarting = 1;  // the keeper's side concedes the corner
    v.last = 14;       // an opponent put it out
    v.pos[0] = COORD3{0, 0, -5000};
    v.pos[14] = COORD3{3400, 0, -5200};  // off the pitch: the look-at point is clamped
    v.pos[3] = COORD3{2000, 0, -4000};   // the keeper's team-mate nearest to the toucher
    // The loop starts at 1 to leave the goalkeeper in his goal, and skips 3 so that he stays the
    // nearest to the toucher.
    for (int i = 1; i < 11; ++i)
        if (i != 3) v.pos[i] = COORD3{-3000, 0, 4000};
    SSRand::Seed(6);
    OOP_REACTION_DEF d{};
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(0, &d, v));
    ASSERT_EQ(d.count, 1);
    const OOP_REACTION_ITEM& it = d.items[0];
    if (it.flags == (0x920000F | 0x400000)) {
        // The x of 2000 is team-mate 3's. The toucher's own x is 3400, which clamping would bring
        // to 3280.
        EXPECT_FLOAT_EQ(it.lookAt.x, 2000.0f);
    } else {
        EXPECT_EQ(it.flags, 0x600000);
    }
    // A team-mate within 160 units of him: no focus list.
    v.pos[3] = COORD3{100, 0, -4950};
    OOP_clear(&d);
    EXPECT_FALSE(oop_chooseFocusPlayerReactions(0, &d, v));
    // The team-mate put it out: he looks at that team-mate's clamped spot.
    v.last = 3;
    v.pos[3] = COORD3{3400, 0, -500};  // beyond the touch line, towards the centre
    bool looked = false;
    // The look is drawn against another reaction, so up to twelve tries are made. The generator is
    // not reseeded between them, or each try would repeat the first.
    for (int i = 0; i < 12 && !looked; ++i) {
        OOP_clear(&d);
        ASSERT_TRUE(oop_chooseFocusPlayerReactions(0, &d, v));
        if (d.items[0].flags == (0x920000F | 0x400000)) {
            looked = true;
            // 3360 - 80 = 3280 across. The z of -500 is already inside the pitch and must come
            // through unchanged.
            EXPECT_FLOAT_EQ(d.items[0].lookAt.x, v.HalfX() - 80.0f);
            EXPECT_FLOAT_EQ(d.items[0].lookAt.z, -500.0f);
        }
    }
    EXPECT_TRUE(looked);
}

TEST(OopLists, BallOutWatchersFaceTheIncident) {
    BallOutView v;
    v.r = v.r0 = 1;
    v.last = 14;
    v.flag = true;
    v.out = COORD3{3300, 0, 0};
    for (int i = 0; i < 22; ++i) v.pos[i] = COORD3{-3000, 0, float(i) * 10};
    // 300 across and 100 along make about 316 units.
    v.pos[6] = COORD3{3000, 0, 100};  // within 640 of the out point
    int slowed = 0;
    SSRand::Seed(8);
    for (int i = 0; i < 40; ++i) {
        OOP_REACTION_DEF d{};
        // A refusal is a valid outcome here, so it is skipped and only the lists that were built
        // are checked.
        if (!oop_chooseFocusPlayerReactions(6, &d, v)) continue;
        ASSERT_EQ(d.items[0].type, OOP_SLOW);
        EXPECT_EQ(d.items[0].slowMode, 2);
        EXPECT_EQ(d.items[0].slowFlag, 1);
        EXPECT_FLOAT_EQ(d.items[0].lookAt.x, 0.0f);
        ++slowed;
    }
    EXPECT_GT(slowed, 5);
    EXPECT_LT(slowed, 35) << "seven in ten, then one in two";
    // Far from the out point (and not the nearest to the restart) he takes no part.
    v.pos[6] = COORD3{-3000, 0, 60};
    for (int i = 0; i < 10; ++i) {
        OOP_REACTION_DEF d{};
        EXPECT_FALSE(oop_chooseFocusPlayerReactions(6, &d, v));
    }
}
