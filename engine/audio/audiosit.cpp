// The audio situation tests over the match view.
#include "engine/audio/audiosit.h"

#include <cmath>

#include "engine/audio/aisit.h"
#include "engine/audio/matchview.h"

namespace {

// The side's end index: 0 when it attacks toward +z.
int EndIndex(std::int32_t side) { return AUDIO_matchView().attackedGoalZ[side & 1] >= 0.0f ? 0 : 1; }
// The side's third line t.
float ThirdLine(std::int32_t side) {
  const float third = AUDIO_matchView().halfLength / 3.0f;
  return EndIndex(side) == 0 ? -third : third;
}
bool Wide(const AudioPlayerView* p) { return std::fabs(p->x) > AUDIOSIT_BOX_HALF_WIDTH; }
bool BeyondAttackingLine(const AudioPlayerView* p) {
  return int(p->z + ThirdLine(p->side) >= 0.0f) != EndIndex(p->side);
}
bool BeyondOwnLine(const AudioPlayerView* p) { return int(p->z - ThirdLine(p->side) >= 0.0f) == EndIndex(p->side); }

}  // namespace

bool AUDIOSIT_wideFacingAcross(const AudioPlayerView* p) {
  if (!p) return false;
  const float across = std::fabs(p->facing);
  return Wide(p) && across > 0.125f && across < 0.375f;
}

bool AUDIOSIT_ballNearAttackedBox(std::int32_t side) {
  const AudioMatchView& v = AUDIO_matchView();
  if (v.play.ballStateFlags == 1) return false;
  const int half = v.ballZ >= 0.0f ? 1 : 0;
  return half != EndIndex(side) && std::fabs(v.ballX) - AUDIOSIT_BOX_HALF_WIDTH <= 480.0f &&
         std::fabs(v.play.boxLine) - std::fabs(v.ballZ) <= 480.0f;
}

bool AUDIOSIT_shotFlagAndAttribute(const AudioPlayerView* p) {
  return p && AUDIO_matchView().shootingFlag[p->side & 1] && p->shotAttribute < 3.0f;
}

bool AUDIOSIT_lateSecondHalf85() { return AUDIO_matchView().period == 1 && AUDIO_matchView().minute >= 85; }
bool AUDIOSIT_secondHalf75() { return AUDIO_matchView().period == 1 && AUDIO_matchView().minute >= 75; }
bool AUDIOSIT_secondHalf60() { return AUDIO_matchView().period == 1 && AUDIO_matchView().minute >= 60; }

bool AUDIOSIT_wideInFinalQuarter(const AudioPlayerView* p) {
  return p && Wide(p) && std::fabs(p->z) > 0.75f * AUDIO_matchView().halfLength;
}

bool AUDIOSIT_wideInAttackingThird(const AudioPlayerView* p) { return p && BeyondAttackingLine(p) && Wide(p); }

bool AUDIOSIT_inMiddleThird(const AudioPlayerView* p) {
  return p && !BeyondAttackingLine(p) && int(p->z - ThirdLine(p->side) >= 0.0f) != EndIndex(p->side);
}

bool AUDIOSIT_inOwnGoalArea(const AudioPlayerView* p) { return p && AiAUDIO_inGoalArea(p->x, p->z) && BeyondOwnLine(p); }

bool AUDIOSIT_tensionHigh(std::int32_t side) { return AUDIO_matchView().tensionWithGoal[side & 1] == 3; }
bool AUDIOSIT_tensionMedium(std::int32_t side) { return AUDIO_matchView().tensionWithGoal[side & 1] == 2; }

std::int32_t AUDIOSIT_netGoals(std::int32_t side, std::int32_t key) {
  const AudioPlayerView* p = AUDIO_findPlayer(key);
  return p && p->side == side ? p->goals - p->ownGoals : 0;
}
