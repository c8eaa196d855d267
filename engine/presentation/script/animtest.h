#pragma once
// The animation test mode: player task 30. With "ANIM_TEST" set it plays the
// bank's canned sequences one after another from "CROSS_M_HD_1" on a player
// at the origin and writes, per run, how far the sequence ended from where
// its displacement tags say it ends ("animtest_results.txt"); with
// "MOVE_TEST" set the player runs free and nobody keeps the ball.
#include <cstdint>

struct Player;
namespace MOVERT {
class CannedSequence;
struct SequenceTag;
}  // namespace MOVERT

constexpr std::int32_t kAnimTestTask = 30;
constexpr std::uint32_t kAnimTestTaskFlags = 0x80;
constexpr const char* kAnimTestResults = "animtest_results.txt";
constexpr int kDisplacementTag = 27;

// The task's state, kept in the player's task block.
struct AnimTestState {
    std::uint32_t sequence;  // bank id in bits 16..23, sequence number in 0..15
    float predicted[3];
    std::int32_t subStateTicks;
    bool started;
};

std::int32_t PLAYERTASK_animTest(Player* p);
void ANIMTEST_runSequenceTest(Player* p);
void ANIMTEST_runMoveTest(Player* p);
// The n-th (from 0) displacement tag at or after fromTime, in list order.
bool ANIMTEST_findDisplacementTag(const MOVERT::CannedSequence* s, float fromTime, int n,
                                  const MOVERT::SequenceTag** out);
// Installs the task's routine in the player task table.
void ANIMTEST_installTask();
AnimTestState* ANIMTEST_state(Player* p);
