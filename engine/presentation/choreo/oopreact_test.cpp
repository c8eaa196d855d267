// Out-of-play reaction lists: room for six items and the closing wait, the
// effective restart type, and the goal and foul choices.
#include "engine/presentation/choreo/oopreact.h"

#include <gtest/gtest.h>

#include "engine/sim/players/ssrand.h"

namespace {

// Checks the reaction lists by filling or choosing one OOP_REACTION_DEF and then reading its
// items. GoalView stands in for the match: its overrides answer from plain fields, so a test sets
// up a situation by assigning them before calling a chooser. The defaults describe a goal, with
// restart type 13 and player 15 as scorer. Additions append to the list, so the tests clear it
// between choosers to find the new result at index 0.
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
    // The waits had durations 10 to 15, so a 15 still in slot 5 shows that closing used a slot of
    // its own and did not overwrite the last item.
    EXPECT_EQ(d.items[6].type, OOP_WAIT);
    EXPECT_EQ(d.items[6].duration, 0);
    EXPECT_EQ(d.items[5].duration, 15);
    OOP_clear(&d);
    ASSERT_TRUE(OOP_addReaction(&d, 0x20, nullptr, 0));
    EXPECT_EQ(d.items[0].flags, 0x400020) << "the reaction bit is always set";
    ASSERT_TRUE(OOP_addPlainReaction(&d, 0x20));
    // The plain variant stores its flags untouched, where the call before it turned the same 0x20
    // into 0x400020.
    EXPECT_EQ(d.items[1].flags, 0x20);
}

TEST(OopLists, EffectiveRestartType) {
    GoalView v;
    struct Case {
        std::int32_t r, r0, rp, rn;
        bool whistle;
        // Without the whistle, types 8 and 5 give way to the set-up type but 12 stands. With it,
        // type 2 yields 6 after a previous 7, or the pending 9 after a previous 1, while 6 stays
        // 6.
        std::int32_t t;
    } const cases[] = {
        {8, 3, 0, 0, false, 3}, {5, 6, 0, 0, false, 6}, {12, 6, 0, 0, false, 12},
        {2, 2, 7, 0, true, 6},  {2, 2, 1, 9, true, 9},  {6, 6, 1, 9, true, 6},
    };
    for (const Case& c : cases) {
        // One view serves all rows, so every field is assigned each time and nothing carries over
        // from the row before.
        v.r = c.r, v.r0 = c.r0, v.rp = c.rp, v.rn = c.rn, v.whistle = c.whistle;
        EXPECT_EQ(OOP_effectiveRestartType(v), c.t) << c.r << " " << c.r0;
    }
}

TEST(OopLists, GoalReactions) {
    GoalView v;
    // Scorer and goalkeeper both stand at negative z, which is why the run to the corner is later
    // expected to end below zero.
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
    // Both types are 6, so the effective type is 6 with or without the whistle.
    v.r = v.r0 = 6;
    v.fouled = 14;
    v.scorer = 3;
    OOP_REACTION_DEF d{};
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(14, &d, v));
    EXPECT_EQ(d.items[0].flags, 0x2500000);
    // The whistle alone changes the fouled player's flags from 0x2500000 to 0x2400100, and it
    // stays on for the remaining checks.
    v.whistle = true;
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(14, &d, v));
    EXPECT_EQ(d.items[0].flags, 0x2400100);
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseFocusPlayerReactions(0, &d, v));
    EXPECT_EQ(d.items[0].flags, 0x480000) << "the other side's goalkeeper";
    OOP_clear(&d);
    // Player 5 is neither the fouled player nor the goalkeeper, so no focus reaction is chosen and
    // the call returns false.
    EXPECT_FALSE(oop_chooseFocusPlayerReactions(5, &d, v));
    // Restart type 6 sends everyone to the centre spot.
    OOP_clear(&d);
    ASSERT_TRUE(oop_chooseGenericPlayerReactions(5, &d, v));
    EXPECT_EQ(d.items[0].type, OOP_MOVE);
    EXPECT_FLOAT_EQ(d.items[0].speed, 6.0f);
}
