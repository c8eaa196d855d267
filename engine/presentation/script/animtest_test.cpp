// The animation test mode on a started match: the results file emptied on
// the task's first tick, one line per finished run, and the free-running
// test taking the ball from whoever holds it.
#include "engine/presentation/script/animtest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sim/players/onpitch/onpitch_testing.h"

namespace fs = std::filesystem;

namespace {

// The test bank with the sequence under test: 30 ticks, ending (by its
// displacement tag) 96 units along heading 0.25 at height 5; then a second
// canned sequence without tags.
std::string AnimTestBank() {
    return std::string(kPitchTestBank) + R"(
seq canned CROSS_M_HD_1
  tag 27 10 0.25 96 5
  key end=30 limit=30
seq canned AFTER_CROSS
  key end=20 limit=20
seq canned G_STAND
  key end=40 limit=40
)";
}

class AnimTestMode : public pitchtest::PitchTest {
protected:
    std::string BankText() const override { return AnimTestBank(); }
    void SetUp() override {
        pitchtest::PitchTest::SetUp();
        dir_ = fs::temp_directory_path() / ("ob2_animtest_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        previous_ = fs::current_path();
        fs::current_path(dir_);
        ANIMTEST_installTask();
    }
    void TearDown() override {
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Settings::Instance().SetInt("ANIM_TEST", 0);
        Settings::Instance().SetInt("MOVE_TEST", 0);
        pitchtest::PitchTest::TearDown();
    }
    std::vector<std::string> Lines() const {
        std::ifstream in(dir_ / kAnimTestResults);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    fs::path dir_, previous_;
};

}  // namespace

TEST_F(AnimTestMode, OneLinePerRunFromAnEmptiedFile) {
    std::ofstream(dir_ / kAnimTestResults) << "old line\n";
    Settings::Instance().SetInt("ANIM_TEST", 1);
    Settings::Instance().SetInt("MOVE_TEST", 1);
    StartMatch();
    Player* p = P(0, 6);
    ASSERT_NE(p, nullptr);
    PLAYER_setTask(p, kAnimTestTask, false, 0, 0, nullptr);
    EXPECT_EQ(PLAYER_taskFlags(kAnimTestTask), kAnimTestTaskFlags);
    PLAYERTASK_animTest(p);
    EXPECT_EQ(p->subState, 2) << "the first run is under way";
    EXPECT_TRUE(Lines().empty()) << "the task's first tick empties the file";
    const AnimTestState* st = ANIMTEST_state(p);
    EXPECT_NEAR(st->predicted[0], 96.0f, 1e-3f);
    EXPECT_NEAR(st->predicted[2], 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(st->predicted[1], 5.0f);
    EXPECT_TRUE(BALL_isPossessor(p));
    // The actor's end handler closes the run: one line, sub-state 1 again,
    // the next sequence of the bank next.
    const std::uint32_t first = st->sequence;
    for (int i = 0; i < 200 && p->subState == 2; ++i) p->actor->Step(1.0f);
    ASSERT_EQ(p->subState, 1);
    EXPECT_EQ(st->sequence, first + 1);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    float dx = 0, dz = 0;
    char name[64] = {};
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "%63[^,], %f, %f", name, &dx, &dz), 3) << lines[0];
    EXPECT_STREQ(name, "SequenceNameStriped");
    // The sequence has no root motion: the player ended at the origin, 96
    // units short of where the tag puts him.
    EXPECT_NEAR(dx, 96.0f - p->actor->RootPosition().x, 1e-3f);
    EXPECT_NEAR(dz, 0.0f - p->actor->RootPosition().z, 1e-3f);
    EXPECT_NEAR(dx, 96.0f, 1e-3f);
}

TEST_F(AnimTestMode, FreeRunningTestTakesTheBall) {
    Settings::Instance().SetInt("MOVE_TEST", 1);
    StartMatch();
    Player* p = P(1, 4);
    Player* holder = P(0, 9);
    PLAYER_setTask(p, kAnimTestTask, false, 0, 0, nullptr);
    BALL_setPossessor(holder, 0);
    ASSERT_TRUE(BALL_isPossessor(holder));
    PLAYERTASK_animTest(p);
    EXPECT_FALSE(BALL_isPossessor(holder));
    EXPECT_EQ(p->subState, 1);
    EXPECT_TRUE(Lines().empty()) << "the free-running test writes nothing";
    Settings::Instance().SetInt("MOVE_TEST", 0);
    BALL_setPossessor(holder, 0);
    PLAYERTASK_animTest(p);
    EXPECT_TRUE(BALL_isPossessor(holder)) << "with both settings off the task does nothing";
}
