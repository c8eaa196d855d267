// Out-of-play reaction lists: room for six items and the closing wait, the
// effective restart type, and the goal and foul choices.
#include "engine/sim/players/offball/oopreact.h"

#include <gtest/gtest.h>

#include "engine/sim/players/ssrand.h"

namespace {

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
    std::int32_t NearestTeamMate(std::int32_t p) const override { return p == scorer ? 19 : -1; }
    float MoveDirection(std::int32_t) const override { return 0.0f; }
    COORD3 pos[22] = {};
    std::int32_t r = 13, r0 = 13, rp = 13, rn = 13;
    bool whistle = false;
    std::int32_t scorer = 15, own = -1, fouled = -1;
};

}  // namespace

TEST(OopLists, SixItemsAndTheClosingWait) {
    OOP_REACTION_DEF d{};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(OOP_addWait(&d, 10 + i));
    EXPECT_FALSE(OOP_addReaction(&d, 0x20, nullptr, 0)) << "a seventh item is dropped";
    EXPECT_EQ(d.count, kOopListItems);
    OOP_close(&d);
    EXPECT_EQ(d.count, kOopListItems + 1);
    EXPECT_EQ(d.items[6].type, OOP_WAIT);
    EXPECT_EQ(d.items[6].duration, 0);
    EXPECT_EQ(d.items[5].duration, 15);
    OOP_clear(&d);
    ASSERT_TRUE(OOP_addReaction(&d, 0x20, nullptr, 0));
    EXPECT_EQ(d.items[0].flags, 0x400020) << "the reaction bit is always set";
    ASSERT_TRUE(OOP_addPlainReaction(&d, 0x20));
    EXPECT_EQ(d.items[1].flags, 0x20);
}

TEST(OopLists, EffectiveRestartType) {
    GoalView v;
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
    v.pos[15] = COORD3{-500, 0, -4500};
    v.pos[19] = COORD3{-900, 0, -3000};
    v.pos[0] = COORD3{0, 0, -5000};
    SSRand::Seed(9);
    OOP_REACTION_DEF d{};
    // The conceding goalkeeper always hangs his head.
    ASSERT_TRUE(oop_chooseGenericPlayerReactions(0, &d, v));
    EXPECT_EQ(d.items[0].type, OOP_REACTION);
    EXPECT_EQ(d.items[0].flags, 0x500000);
    // The scorer's nearest team-mate watches him.
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseGenericPlayerReactions(19, &d, v));
    EXPECT_EQ(d.items[0].type, OOP_WATCH);
    EXPECT_EQ(d.items[0].watched, 15);
    // The scorer runs for the corner on his side of the pitch, then celebrates.
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(15, &d, v));
    ASSERT_EQ(d.count, 2);
    EXPECT_EQ(d.items[0].type, OOP_MOVE);
    EXPECT_EQ(d.items[0].value, 1);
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
    GoalView v;
    v.r = v.r0 = 6;
    v.fouled = 14;
    v.scorer = 3;
    OOP_REACTION_DEF d{};
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(14, &d, v));
    EXPECT_EQ(d.items[0].flags, 0x2500000);
    v.whistle = true;
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(14, &d, v));
    EXPECT_EQ(d.items[0].flags, 0x2400100);
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(0, &d, v));
    EXPECT_EQ(d.items[0].flags, 0x480000) << "the other side's goalkeeper";
    OOP_clear(&d);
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
    EXPECT_EQ(d.items[0].flags, 0x820001F | 0x400000);
    EXPECT_FLOAT_EQ(d.items[0].lookAt.z, 5000.0f) << "the taker looks at the goalkeeper";
    OOP_clear(&d);
    EXPECT_TRUE(oop_chooseFocusPlayerReactions(6, &d, v)) << "his team-mate within 480 units";
    OOP_clear(&d);
    EXPECT_FALSE(oop_chooseFocusPlayerReactions(7, &d, v));
    // Offside: the defending goalkeeper's team-mates and the other keeper.
    v.r = v.r0 = 11;
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(0, &d, v));
    EXPECT_EQ(d.items[0].type, OOP_MOVE);
    EXPECT_FLOAT_EQ(d.items[0].speed, 0.0f);
    EXPECT_EQ(d.items[0].celebrate, 1);
}

TEST(OopLists, BallOutAgainstTheTeamSlowsItDown) {
    struct View : GoalView {
        std::int32_t LastToucher() const override { return 3; }
    } v;
    v.r = v.r0 = 3;
    int clearedOrSlowed = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        SSRand::Seed(seed);
        OOP_REACTION_DEF d{};
        OOP_addWait(&d, 5);
        ASSERT_TRUE(oop_chooseGenericPlayerReactions(4, &d, v));
        const OOP_REACTION_ITEM& last = d.items[d.count - 1];
        EXPECT_EQ(last.type, OOP_SLOW);
        EXPECT_TRUE(last.slowMode == 4 || last.slowMode == 3 || last.slowMode == 2) << last.slowMode;
        if (last.slowMode == 4) {
            EXPECT_EQ(d.count, 1) << "mode 4 clears the list first";
        }
        clearedOrSlowed += last.slowMode != 2;
    }
    EXPECT_GT(clearedOrSlowed, 10);
}
