// The team AI in the scripted scene: whole ticks of both sides with the
// tactic prediction, run twice from one seed after the managers' reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/tactics.h"
#include "engine/sim/game/subsystems.h"

namespace {

// CountTag looks draws up by the hash of this text, so the string has to match the generator's tag
// character for character; an altered one no longer finds its draws.
constexpr const char* kModeTag = "?DecideAttackMode@AIStrategyData@AIManager@@AAEXPBVPlayer@@_N@Z";
constexpr const char* kSortTag = "?SortFuncForSortedList@@YAHPBX0@Z";
constexpr const char* kDpadCheckTag = "?CheckTurnOnTactics@CpuDpadTactics@@AAEXXZ";
// The carriers' actions: their errors and special-move draws at setup, the
// shot's error rates and finesse draw, the header's random turn.
constexpr const char* kPossessorTags[] = {
    "?SetupToExecute@AIBallPossessorActionShot@@", "?SetupToExecute@AIBallPossessorActionGrounderPass@@",
    "?SetupToExecute@AIBallPossessorActionLobPass@@", "?SetupToExecute@AIBallPossessorActionCross@@",
    "?SetupToExecute@AIBallPossessorActionDribble@@", "?SetupToExecute@AIBallPossessorActionTrap@@",
    "?GetShotErrorRate@AIBallPossessorActionShot@@", "?Evaluate@AIBallPossessorActionShot@@",
    "?ForceHeader@AIBallPossessorActionGrounderPass@@"};

// What one run leaves behind, copied out by value so that it outlives the scene and the next reset
// of the managers.
struct SceneRun {
  std::vector<std::uint64_t> draws;
  int modeDraws = 0, sortDraws = 0, dpadDraws = 0, possessorDraws = 0;
  std::int32_t modes[2] = {};
  float urgency[2] = {};
};

// The scene is local and is gone on return, which lets a second call build its own, as just one
// may exist at a time. The fixed seed and the team reset give both calls the same start.
SceneRun PlayOnce(int ticks) {
  AiScene scene(20261219);
  AI_resetTeams();
  scene.SetClock(0, 300);
  scene.PlayScript(ticks);
  SceneRun r;
  // The comparison of two runs covers recorded draws alone, so the trace must have held them all.
  EXPECT_EQ(scene.draws.Dropped(), 0);
  // Tag hash in the high 32 bits, value in the low: hash 1 with value 2 packs to 0x100000002. The
  // cast comes first because shifting a 32-bit value by 32 is undefined.
  for (int i = 0; i < scene.draws.Count(); ++i)
    r.draws.push_back(std::uint64_t(scene.draws.At(i).tagHash) << 32 | scene.draws.At(i).value);
  r.modeDraws = scene.draws.CountTag(kModeTag);
  r.sortDraws = scene.draws.CountTag(kSortTag);
  r.dpadDraws = scene.draws.CountTag(kDpadCheckTag);
  for (const char* tag : kPossessorTags) r.possessorDraws += scene.draws.CountTag(tag);
  for (int s = 0; s < 2; ++s) {
    r.modes[s] = AI_manager(s)->strategy.attackMode;
    r.urgency[s] = AI_manager(s)->urgency;
  }
  return r;
}

TEST(teamai_foundation_Scene, ThreeThousandTicksTwiceDrawAlike) {
  AI_createTacticPredictor();
  const SceneRun first = PlayOnce(3000);
  const SceneRun second = PlayOnce(3000);
  EXPECT_GT(first.modeDraws, 10) << "both sides chose attack modes";
  EXPECT_GT(first.sortDraws, 0) << "equal distances were broken by draws";
  EXPECT_EQ(first.dpadDraws, 10) << "each side's first d-pad check, no tactic assigned";
  EXPECT_GT(first.possessorDraws, 0) << "the carriers chose actions";
  // A draw under a tag outside the lists above enlarges the left side alone and fails here.
  EXPECT_EQ(int(first.draws.size()), first.modeDraws + first.sortDraws + first.dpadDraws + first.possessorDraws)
      << "no other draw in the AI";
  ASSERT_EQ(first.draws.size(), second.draws.size());
  // Order counts too: the same draws in another sequence compare unequal.
  EXPECT_TRUE(first.draws == second.draws);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(first.modes[s], second.modes[s]);
    EXPECT_EQ(first.urgency[s], second.urgency[s]);
  }
  AI_releaseTeams();
  AI_destroyTacticPredictor();
}

}  // namespace
