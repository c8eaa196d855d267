// The keeper's decision at a struck shot: the save check, the shot timing,
// the save style, the miss classification, the search of the save table
// for the row, contact tick and anchor point, the no-chance and no-hope
// reactions, the forced outcomes of the settings, the anticipation dive
// and the time to reach a point.
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/ball/kickworld.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/players/live/live.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/keeper/keeperinternal.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/ssrand.h"

using namespace gkint;

namespace {

constexpr const char* kStyleTag = "?suggestSaveStyle@@YA?AW4SAVE_STYLE@@PAVPlayer@@MH@Z";
constexpr const char* kBestSaveTag =
    "?GGETSAVE_GetBestSave@@YA_NPAVPlayer@@W4SAVE_SPEED@@W4MISS_FACTOR@@W4SAVE_STYLE@@MHMHAA_NAAUCOORD3@@AAH@Z";
constexpr const char* kNoChanceTag =
    "?GGETSAVE_NoChanceSave@@YAIPAVPlayer@@W4MISS_FACTOR@@HPAPAUSAVE_TABLE_INFOdef@@PAUCOORD3@@@Z";
constexpr float kTanTightAngle = 0.41421356f;
constexpr float kReachHeight = 96.0f;

float SettingFloat(const char* key, float def) { return Settings::Instance().GetFloatOr(key, def); }

// The keeper's goal posts (on his side of z = 0).
void Posts(const Player* keeper, COORD3* a, COORD3* b) {
  const float z = GoalLineZ(keeper);
  *a = COORD3{kPostX, 0, z};
  *b = COORD3{-kPostX, 0, z};
}

// The ground fraction of p along the segment from a to b (0 for a point
// segment).
float Projection(const COORD3& a, const COORD3& b, const COORD3& p) {
  const float ux = b.x - a.x, uz = b.z - a.z;
  const float uu = ux * ux + uz * uz;
  // The fraction is not clamped. A point behind a gives a negative value and one past b gives more
  // than 1: for z from 0 to 100, a point at z 150 gives 1.5. GGETSAVE_ComputeShotTiming relies on
  // this to tell a keeper behind the ball's start from one beyond the end of the shot.
  return uu > 0 ? (ux * (p.x - a.x) + uz * (p.z - a.z)) / uu : 0.0f;
}

// The forecast's goal-frame event, else its goal-line crossing.
bool GoalEvent(COORD3* point, std::int32_t* ahead) {
  return ForecastEvent(FCTICK_GOAL_EVENT3, point, ahead) || ForecastEvent(FCTICK_GOAL_LINE, point, ahead);
}

bool InPenaltyAreaOfKeeper(const Player* keeper, const COORD3& p, float margin) {
  return PITCH_isInPenaltyAreaOfEnd(EndOf(keeper), &p, margin);
}

// The best fit so far. SearchRows fills it, or GGETSAVE_GetBestSave does by hand for the no-chance
// rows, so that both paths share the code that writes the keeper's record. The row points into the
// save table and is not owned.
struct Candidate {
  const SAVE_TABLE_INFOdef* row = nullptr;
  std::int32_t rowIndex = -1;
  // Contact tick counted from now, not an absolute sim tick.
  std::int32_t c = 0;
  float heading = 0;
  COORD3 anchor{0, 0, 0};
  COORD3 contact{0, 0, 0};
};

// What stays fixed while the search is repeated with weaker styles. The given point is a copy, so
// writing lastContact does not disturb it.
struct SearchInput {
  const Player* keeper;
  SAVE_SPEED mode;
  std::int32_t tick1, tick2;
  float D;  // reaction delay
  COORD3 given;  // the contact point of an anticipation dive
};

// One pass over the contact ticks and the rows of a style; the best row
// into `best`.
bool SearchRows(const SearchInput& in, SAVE_STYLE style, MISS_FACTOR miss, COORD3* lastContact, Candidate* best) {
  const Player* keeper = in.keeper;
  const COORD3 Kp = PosOf(keeper);
  const COORD3 ballNow = BALL_state().position;
  const float L = HalfLength();
  const float scale = ScaleOf(keeper);
  COORD3 postA, postB;
  Posts(keeper, &postA, &postB);
  // The angle, in turns, that the goal mouth spans as seen from the keeper; used below to judge
  // deflections.
  const float G = MATH_absWrappedTurns(HeadingXZ(Kp, postA) - HeadingXZ(Kp, postB));
  const float hA = HeadingXZ(Kp, postA), hB = HeadingXZ(Kp, postB);
  COORD3 gp;
  std::int32_t g = 0;
  const bool hasGoal = GoalEvent(&gp, &g);
  // The window of contact ticks starts at the low tick, else at the first timing tick, else four
  // ticks before the goal event, else at 2. With tick2 = -1, tick1 = 30 and the goal event at 36,
  // the window ends at min(40, 35) = 35, and a normal save then starts two ticks earlier, at 28.
  std::int32_t N = in.tick2;
  if (N < 1) N = in.tick1;
  if (N < 1) N = hasGoal ? g - 4 : 2;
  std::int32_t last = N + 10;
  if (hasGoal && last > g - 1) last = g - 1;
  if (in.mode != SAVESPEED_ANTICIPATION && miss != MISS_SLIGHTLY) N -= 2;
  if (N < 2) N = 2;
  // If the goal event comes before the start tick, last stays below N, the loop makes no pass and
  // the search fails without writing lastContact.
  if (last < 2) last = 2;
  const float boxW = float(SInt("CHARGE_STRIP_BOX_WIDTH")) * 16;
  const float boxL = float(SInt("CHARGE_STRIP_BOX_LENGTH")) * 16;
  const float blipScale = SettingFloat("GK_MAX_BLIP_SPEED_SCALE_FACTOR", 1);
  const float reactionSkill = SettingFloat("GK_REACTION_SKILL", Attr(keeper, 12));
  const float motion = PLAYER_getAnimMotion(keeper);
  int first = 0, end = 0;
  if (style == SAVESTYLE_DEFLECT) first = SAVEROW_DEFLECT, end = SAVEROW_MISS;
  else if (style == SAVESTYLE_FUMBLE) first = SAVEROW_FUMBLE, end = kSaveTableRows;
  else first = SAVEROW_FREE, end = SAVEROW_DEFLECT;
  const bool catchRange = first == SAVEROW_FREE;
  float bestScore = 1e9f;
  bool found = false;
  const float D = in.D;
  for (std::int32_t c = N; c <= last; ++c) {
    COORD3 K;
    float b;
    // An anticipation dive aims at one fixed point for every tick, at its raw height. Otherwise
    // the contact is the forecast ball at tick c, with its height divided by the keeper's scale to
    // match the table's heights: 110 at scale 1.1 is looked up as 100.
    if (in.mode == SAVESPEED_ANTICIPATION) {
      K = in.given;
      b = K.y;
    } else {
      K = Ahead(c);
      b = K.y / scale;
    }
    // A near miss aims short: the contact is pulled towards the keeper by 8 to 32 units, more for
    // a less skilled keeper and a longer distance. With skill 0.7, a draw of half of 65535 and a
    // distance of 100, the pull is 0.5 * 0.3 * 100 = 15. The height stays as forecast.
    if (miss == MISS_SLIGHTLY) {
      const float x = Clamp(1 - reactionSkill, 0.2f, 0.5f);
      const float r = float(SSRand::Next(kBestSaveTag, 0));
      const float d = MATH_distanceXZ(Kp, K);
      const float m = Clamp(r / 65535 * x * d, 8, 32);
      if (d > 0) {
        K.x += (Kp.x - K.x) * m / d;
        K.z += (Kp.z - K.z) * m / d;
      }
    }
    *lastContact = K;
    for (int i = first; i < end; ++i) {
      // Rows with a save type other than 0 or 1 take no part in the search.
      const SAVE_TABLE_INFOdef& R = GGETSAVE_table()[i];
      if (R.saveType != 0 && R.saveType != 1) continue;
      const float W = float(R.contactFrame);
      const float fc = float(c);
      // A near miss gets ten ticks of slack here. With contact frame 25, delay 4 and tick 10, a
      // normal save drops the row because 10 < 21, and a near miss drops it too because 20 < 21;
      // one tick later the near miss would keep it.
      const bool tooSlow = (fc < W - D && miss != MISS_SLIGHTLY) || fc + 10 < W - D;
      if (tooSlow) {
        // Outside the catch groups this ends the tick's pass with the remaining rows untried, so
        // it counts on those rows being no earlier in contact frame. A change to the table's order
        // changes which rows are ever looked at.
        if (!catchRange || i >= SAVEROW_FURTHER) break;
        // The rows of a catch group rise in contact frame: go on with the
        // next group's first row.
        i = (i < SAVEROW_MAIN ? SAVEROW_MAIN : SAVEROW_FURTHER) - 1;
        continue;
      }
      // The height window around the row's contact height, wider for deflections and widest for
      // fumbles and near misses. It reaches half as far down as up, and the upper part doubles for
      // balls above 128. A catch row at height 100 accepts 98.4 to 103.2.
      float T = 3.2f;
      if (i >= SAVEROW_FUMBLE || miss == MISS_SLIGHTLY) T = 32;
      else if (R.saveType == 1) T = 8;
      const float up = b > 128 ? 2 * T : T;
      if (R.contactHeight + up < b || b < R.contactHeight - T / 2) continue;
      if (in.mode == SAVESPEED_ANTICIPATION && R.contactHeight > K.y) continue;
      // The heading the row is turned to. A dive in anticipation faces the ball's forecast place
      // at tick1; other saves face from the contact point back to the ball's present place.
      const float Y = in.mode == SAVESPEED_ANTICIPATION ? HeadingXZ(Kp, Ahead(in.tick1)) : HeadingXZ(K, ballNow);
      COORD3 A, Z;
      // The row is placed backwards from the contact: A is where the keeper has to be for the row
      // to meet the ball, Z is where the row leaves him.
      GGETSAVE_placeRow(R, K, Y, &A, &Z);
      // These tests drop anchors too far behind the goal line, anchors on top of a post, and
      // anchors that differ from the keeper's spot both in side of the goal line and in being
      // between the posts, as the way there would cut across a post. The last one drops rows that
      // end with him less than a ball's radius inside the line.
      if (SIM_abs(A.z) > L + 48) continue;
      if (SIM_abs(SIM_abs(A.z) - L) < 24 && SIM_abs(SIM_abs(A.x) - kPostX) < 24) continue;
      if ((SIM_abs(A.z) > L) != (SIM_abs(Kp.z) > L) && (SIM_abs(A.x) < kPostX) != (SIM_abs(Kp.x) < kPostX)) continue;
      if (SIM_abs(Z.z) > L - kBallRadius) continue;
      if (R.saveType == 1) {
        if (!InPenaltyAreaOfKeeper(keeper, Z, 0)) continue;
      } else if (!GOALIE_inGoalBox(EndOf(keeper), Z, boxW, boxL)) {
        continue;
      }
      const float dA = MATH_distanceXZ(Kp, A);
      const float blip = Max(blipScale * R.blipFactor, 1);
      // The ground the row can cover by itself before contact. Only the distance beyond it needs a
      // run: with contact frame 20 and blip 1.5 it is 30, so an anchor 50 away leaves 20 units to
      // run.
      const float B = W * blip;
      float run = 0, q = 0;
      if (dA > B) {
        run = GOALIE_runTime(keeper, dA - B, HeadingXZ(Kp, A), 6.5f);
        // A reaction delay equal to the contact tick leaves no time to
        // spread the lateness over: the term is left out.
        if (fc != D) q = (dA - 2 * B) / (fc - D);
      }
      // When deciding again, only rows with a short run are taken: at most half the time to
      // contact and never more than 5 ticks.
      if (in.mode == SAVESPEED_REDECIDE && miss == MISS_SAVE && run > Min(fc / 2, 5)) continue;
      // Ticks by which run, delay and row overshoot the contact. Frame 12, run 3 and delay 4
      // against tick 20 give -1, which is in time.
      const float late = W + float(SIM_floatToInt(run)) + D - fc;
      const bool isCatch = R.saveType == 0 && i < SAVEROW_DEFLECT;
      // Catches, and any save made with a reaction delay, have to be in time. Other rows may be
      // late by a quarter of the spare ticks, up to 5: frame 12 against tick 24 allows 3.
      const float allowance = (isCatch || D > 0) ? 0.0f : Min((fc - W) * 0.25f, 5);
      if (late > allowance && miss != MISS_SLIGHTLY && in.mode != SAVESPEED_ANTICIPATION) continue;
      // The lowest score wins. The terms below are in mixed units, so changing one weight shifts
      // the balance between all of them.
      float score;
      if (miss == MISS_SLIGHTLY) {
        // The contact tick and frame cancel out between the first and last terms, leaving 100 *
        // (run + delay) - 2 * contactDistance. A near miss thus prefers the row with the least
        // running, then the longest reach.
        score = 100 * (fc - W) - 2 * R.contactDistance + 100 * late;
      } else {
        const float e = SIM_abs(b - R.contactHeight);
        if (isCatch) {
          // A catch prefers the ball close to the body, a good match in height and little hurry.
          score = R.contactDistance + e + q;
        } else {
          // Other rows prefer to start at once, as each tick of waiting costs 100, and among those
          // the longer reach.
          score = 100 * (fc - W) + e + q - 2 * R.contactDistance;
          // A deflect heading of -1 means the row has none. When d is within the goal's angle G of
          // both post headings, the penalty grows with the distance from the nearer one: 0.1 turns
          // from both costs 1000, as much as ten ticks of waiting.
          if (R.saveType == 1 && R.deflectHeading != -1.0f) {
            const float d = MATH_wrapTurns(R.deflectHeading - Y);
            const float a1 = MATH_absWrappedTurns(d - hA), a2 = MATH_absWrappedTurns(d - hB);
            if (a1 < G && a2 < G) score += 10000 * Min(a1, a2);
          }
        }
      }
      // A keeper already on the move pays for an anchor that lies away from his direction of
      // travel, more so the faster he moves.
      if (motion > 3) score += motion * MATH_absWrappedTurns(DirectionOf(keeper) - HeadingXZ(Kp, A)) * 100;
      // Squared ground distances. They penalise an anchor farther from the contact than the keeper
      // already is, or farther from him than the contact itself. A keeper 10 away with an anchor
      // 12 away from the contact adds 144 - 100 = 44.
      const float s = SqXZ(Kp, K), a = SqXZ(A, K), k = SqXZ(Kp, A);
      if (a > s) score += a - s;
      if (k > s) score += k - s;
      // The strict comparison lets the earlier tick, and within it the earlier row, win a tie.
      if (score < bestScore) {
        bestScore = score;
        best->row = &R;
        best->rowIndex = i;
        best->c = c;
        best->heading = Y;
        best->anchor = A;
        best->contact = K;
        found = true;
      }
    }
  }
  return found;
}

}  // namespace

// The box is centred on x = 0 and reaches from the goal line into the pitch, so a point behind the
// line is outside. End 1 is the goal at positive z; any other value means the one at negative z.
bool GOALIE_inGoalBox(std::int32_t end, const COORD3& p, float width, float length) {
  if (!(SIM_abs(p.x) < width / 2)) return false;
  const float L = HalfLength();
  return end == 1 ? (p.z <= L && p.z >= L - length) : (p.z >= -L && p.z <= -L + length);
}

// Walks back from the contact by the row's contact distance to find the anchor, then from the
// anchor to the row's end point. Both headings are relative to the facing, both results are put on
// the ground, and either output may be null.
void GGETSAVE_placeRow(const SAVE_TABLE_INFOdef& row, const COORD3& contact, float facing, COORD3* anchor,
                       COORD3* end) {
  COORD3 a;
  AIMATH_offsetByHeading(&contact, -row.contactDistance, row.contactHeading + facing, &a);
  a.y = 0;
  if (anchor) *anchor = a;
  if (end) {
    AIMATH_offsetByHeading(&a, row.endDistance, row.endHeading + facing, end);
    end->y = 0;
  }
}

// The ticks the keeper's view of the shot costs him: up to
// "GK_MAX_REACT_TIME_INCREASE" with every line of sight blocked.
static float ReactionDelay(const Player* keeper) {
  // With the default of 12, a vision factor of 0.75 costs 3 ticks and a clear view, 1, costs none.
  return SettingFloat("GK_MAX_REACT_TIME_INCREASE", 12) * (1 - GOALIEDATA_record(keeper).visionFactor);
}

// The keeper's reaction factor is his view of the shot: the players standing
// in the ball's line to him cost him reaction time.
float GK_reactionFactor(const Player* keeper) { return keeper ? GOALIEDATA_record(keeper).visionFactor : 1.0f; }

// Whether the keeper can reach the shot just struck, and its grade, by the
// keeper's reach estimate: the ball's nearest pass by him, graded by how
// fast he would have to close on it, against the time his reaction, turn,
// run and dive need at his save skill.
bool GAME_evaluateSaveChance(const Player* keeper, std::int32_t* difficulty) {
  // ReactionDelay and GK_reactionFactor read the stored factor without refreshing it, so the
  // update here is what makes them fit the present shot.
  GOALIEDATA_UpdateVisionFactor(keeper);
  std::int32_t grade = 0;
  const bool verdict = GK_estimateReach(const_cast<Player*>(keeper), BALL_state().position.x, &grade);
  *difficulty = grade;
  return verdict;
}

// Ticks to run the distance in that heading at up to the top speed, turning
// first from his facing: the reach model's time for him.
float GOALIE_runTime(const Player* keeper, float distance, float heading, float topSpeed) {
  return REACH_timeForPlayer(keeper, distance, heading, topSpeed);
}

void GK_reactToShotLaunch(const Player* kicker, float first, float backSpin, std::int32_t flags, float last) {
  BALL_alertGoalkeeper(kicker, first, backSpin, flags, last);
}

bool GGETSAVE_CheckSave(const Player* keeper) {
  // Forcing a save wins over forcing a miss. Neither stores a difficulty, so the value set before
  // stays.
  if (SInt("GK_FORCE_SAVE")) return true;
  if (SInt("GK_FORCE_MISS")) return false;
  const Player* holder = BALL_state().possessor;
  // Only a loose ball or one held by the other side is judged. A ball held by the keeper's own
  // side counts as saved, with a fixed difficulty.
  if (!holder || SideOf(holder) != SideOf(keeper)) {
    std::int32_t d = 0;
    const bool verdict = GAME_evaluateSaveChance(keeper, &d);
    GOALIEDATA_SetSaveDifficulty(d);
    return verdict;
  }
  GOALIEDATA_SetSaveDifficulty(20);
  return true;
}

// Finds when the shot passes the keeper (tick1) and when it is first low enough to catch from then
// on (tick2, -1 if never). A t of 0 asks for the keeper's own fraction along the shot. The outputs
// may be partly written when it returns false, and speed2 is written only when a tick2 is found,
// so callers should set it beforehand.
bool GGETSAVE_ComputeShotTiming(const Player* keeper, float* speed1, std::int32_t* tick1, float* speed2,
                                std::int32_t* tick2, float* missDistance, float t) {
  const COORD3 B = BALL_state().position;
  const COORD3 Kp = PosOf(keeper);
  const float L = HalfLength();
  const float goalZ = GoalLineZ(keeper);
  // Length of flight to look at: 80 ticks unless a goal-line crossing is forecast. A goal-frame
  // event then overrides both the end point and the length.
  std::int32_t f = 80;
  COORD3 cross;
  std::int32_t ahead = 0;
  if (ForecastEvent(FCTICK_GOAL_LINE, &cross, &ahead) && ahead > 0) f = ahead;
  *missDistance = 4 * L;
  COORD3 E = Ahead(f);
  COORD3 frame;
  if (ForecastEvent(FCTICK_GOAL_EVENT3, &frame, &ahead)) {
    E = frame;
    f = ahead;
  }
  // No timing for a ball that moves away from this keeper's goal line or is still in the other
  // half.
  if ((E.z - B.z) * goalZ < 0 || B.z * goalZ < 0) return false;
  if (t == 0) t = Projection(B, E, Kp);
  COORD3 P = B;
  *tick2 = -1;
  if (t > 1) {
    *tick1 = f;
    P = E;
  } else if (t < 0) {
    *tick1 = 0;
    P = B;
  } else if (B.x != 0 && (L - SIM_abs(B.z)) / SIM_abs(B.x) < kTanTightAngle) {
    // A ball close to the goal line and out wide, such as 100 from the line and 400 across (0.25),
    // hardly changes z, so the crossing of the keeper's z says little. The nearest pass is
    // searched for instead.
    float best = 3.4e38f;
    *tick1 = -1;
    bool falling = true;
    for (std::int32_t n = 0; n < f; ++n) {
      P = Ahead(n);
      const float d = MATH_distanceXZ(P, Kp);
      if (falling) {
        if (d < best) {
          best = d;
          *tick1 = n;
          // While the distance still falls the height is not tested, so in this branch tick2 comes
          // after tick1.
          continue;
        }
        falling = false;
      }
      if (P.y < kCatchHeight) {
        *tick2 = n;
        break;
      }
    }
    // A nearest pass at tick 0 means the ball is already leaving him.
    if (f <= 0 || *tick1 <= 0) return false;
    *missDistance = best;
  } else {
    // The z at which the straight line of the shot draws level with the keeper. The first forecast
    // beyond it gives tick1, and the same tick can also be tick2 if the ball is low by then.
    const float z0 = B.z + t * (E.z - B.z);
    *tick1 = -1;
    if (f >= 2) {
      for (std::int32_t n = 1; n < f; ++n) {
        P = Ahead(n);
        if (*tick1 < 0) {
          if (SIM_abs(P.z) <= SIM_abs(z0)) continue;
          *tick1 = n;
          *missDistance = MATH_distanceXZ(Kp, P);
        }
        if (P.y < kCatchHeight) {
          *tick2 = n;
          break;
        }
      }
    }
  }
  // Without a tick to measure over (the keeper behind the ball's start, or
  // no crossing found) the speed is 0 rather than 0 / 0.
  *speed1 = 0;
  if (*tick1 > 0) {
    const std::int32_t s = *tick1 - 5 > 0 ? *tick1 - 5 : 0;
    *speed1 = MATH_distanceXZ(Ahead(s), P) / float(*tick1 - s);
  }
  if (*tick2 > 0) {
    // Average ground speed over the last five ticks, or over fewer near the start: tick2 = 20
    // measures from 15, tick2 = 3 from 0.
    const std::int32_t s = *tick2 - 5 > 0 ? *tick2 - 5 : 0;
    *speed2 = MATH_distanceXZ(Ahead(s), Ahead(*tick2)) / float(*tick2 - s);
  }
  return true;
}

// The tests run from strongest to weakest: one special kick, the forced styles, too little time,
// then the ball's speed against a limit built from time, height and handling.
SAVE_STYLE suggestSaveStyle(const Player* keeper, float speed, std::int32_t ticks) {
  const BALL_STATE_DEF& ball = BALL_state();
  if (ball.lastKickerTask == 35 && ball.lastKicker && (ball.lastKicker->taskFlags & 0x40000u)) return SAVESTYLE_CATCH;
  if (SInt("GK_FORCE_CATCH") || SInt("GK_FORCE_DOUBLE_SAVE")) return SAVESTYLE_CATCH;
  if (SInt("GK_FORCE_DEFLECT")) return SAVESTYLE_DEFLECT;
  if (SInt("GK_FORCE_FUMBLE")) return SAVESTYLE_FUMBLE;
  const float h12 = Attr(keeper, 12);
  // At attribute 0.5 this is 16 ticks; with no more than that he can only deflect.
  if (ticks <= SIM_floatToInt((1 - h12) * 8 + 12)) return SAVESTYLE_DEFLECT;
  float hi = 40, lo = 15;
  const COORD3 at = Ahead(ticks);
  const float reach = kReachHeight * ScaleOf(keeper);
  // A ball above his reach shifts the time scale later, so the same ticks give a lower speed
  // limit. At 20 above the reach and 40 units away in 20 ticks, a is 2 and b is 1, making the
  // scale 18 to 43.
  if (at.y > reach && ticks > 0) {
    const float a = Clamp((at.y - reach) * 4 / 40, 0, 4);
    const float b = Clamp(MATH_distanceXZ(PosOf(keeper), at) / float(ticks) * 2 * 0.25f, 0, 2);
    hi += a + b;
    lo += a + b;
  }
  const float handling = SettingFloat("FORCED_GK_HANDLING_ATTR", Attr(keeper, 30));
  // The highest speed he can hold. With 30 ticks and handling 0.8 it is (15 / 25 * 17.5 + 15) *
  // 0.95, about 24.2.
  const float s = ((Min(float(ticks), hi) - lo) / (hi - lo) * 17.5f + 15) * (handling * 0.25f + 0.75f);
  if (speed >= s) return SAVESTYLE_DEFLECT;
  const float w = AiWeather::GetWetness() * 0.5f;
  const float r = speed / s;
  // Well below the limit he catches outright: up to 0.9 of it in the dry, 0.8 at wetness 1. Only
  // the band between this and the limit takes a random draw.
  if (r <= 0.9f - 0.2f * w) return SAVESTYLE_CATCH;
  const float u = SSRand::NextUnit(kStyleTag, 0);
  // In the dry, with handling 0.8 and r 0.95, a draw below 0.19 is a fumble.
  return (1 - handling) * 0.5f * r > u * (w + 0.5f) ? SAVESTYLE_FUMBLE : SAVESTYLE_CATCH;
}

// Grades a shot that will not be saved. A ball more than a third of a turn off his facing, or well
// past him, gets no reaction. Otherwise it depends on the speed he would need: 240 units in 8
// ticks is 30, no reaction; in 15 ticks it is 16, no hope. Within 192 units the speed is not
// considered.
MISS_FACTOR GGETSAVE_ClassifyMiss(const Player* keeper, std::int32_t ticks) {
  const COORD3 Kp = PosOf(keeper);
  const COORD3 B = BALL_state().position;
  const float a = MATH_absWrappedTurns(HeadingXZ(Kp, B) - FacingOf(keeper));
  // Without a tick the speed is huge but the distance is 0, so neither speed test applies.
  float d = 0, v = 1e9f;
  if (ticks > 0) {
    d = MATH_distanceXZ(Kp, Ahead(ticks));
    v = d / float(ticks);
  }
  if (a > 1.0f / 3 || (v > 24 && d > 192) || SIM_abs(B.z) > SIM_abs(Kp.z) + 96) return MISS_NO_REACTION;
  if (v > 12 && d > 192) return MISS_NO_HOPE;
  return MISS_SLIGHTLY;
}

// Picks a reaction row for a shot he cannot stop and returns how long to wait before starting it,
// so that its contact frame falls on tick n. For n = 30 and frame 18 that is 12; a row longer than
// n starts at once. The row comes out null if none was picked.
std::uint32_t GGETSAVE_NoChanceSave(const Player* keeper, MISS_FACTOR factor, std::int32_t n,
                                    const SAVE_TABLE_INFOdef** row, COORD3* ballAtContact) {
  const COORD3 ball = Ahead(n);
  const COORD3 Kp = PosOf(keeper);
  const float h = ball.y;
  const float s = SqXZ(Kp, ball);
  const float r = MATH_wrapTurns(HeadingXZ(Kp, ball) - FacingOf(keeper));
  // The meaning of the side is mirrored between no-chance and the other factors; named() takes its
  // first name for side 0.
  const int side = factor == MISS_NO_CHANCE ? (r >= 0 ? 0 : 1) : (r < 0 ? 0 : 1);
  // A far-off tick is treated as 1, which leads to the straight-ahead rows at the end of the
  // no-chance branch. The ball position was read before this and still belongs to the tick asked
  // for.
  if (n >= 120) n = 1;
  if (ballAtContact) *ballAtContact = ball;
  const SAVE_TABLE_INFOdef* pick = nullptr;
  auto named = [&](const char* a, const char* b) { pick = GGETSAVE_row(GGETSAVE_findRow(side == 0 ? a : b)); };
  if (factor == MISS_NO_HOPE) {
    // Among the rows on the right side, the one whose contact frame is closest to n. Rows with a
    // contact heading of 0 belong to neither side.
    float bestGap = 3.4e38f;
    for (int i = SAVEROW_NOHOPE; i < SAVEROW_FUMBLE; ++i) {
      const SAVE_TABLE_INFOdef& R = GGETSAVE_table()[i];
      if (side == 0 ? !(R.contactHeading > 0) : !(R.contactHeading < 0)) continue;
      const float gap = SIM_abs(float(n - R.contactFrame));
      if (gap < bestGap) {
        bestGap = gap;
        pick = &R;
      }
    }
  } else {
    const float L = HalfLength();
    COORD3 cross{0, 0, 0};
    std::int32_t crossTicks = 0;
    const bool hasCross = ForecastEvent(FCTICK_GOAL_LINE, &cross, &crossTicks);
    if (SIM_abs(ball.z) > L && SIM_abs(ball.x) < kPostX) {
      named("KEEPER_NOCHANCE3_LEFT_SL", "KEEPER_NOCHANCE3_RIGHT_SR");
    } else if (h <= 128) {
      const std::int32_t sector = GOALIEDATA_GetRepeatedShotSector(keeper);
      const float motion = PLAYER_getAnimMotion(keeper);
      if (sector == 8) {
        named("KEEPER_NOCHANCE4_LEFT_SL", "KEEPER_NOCHANCE4_RIGHT_SR");
      } else if (side == 0 && sector == 4 && motion > 3) {
        pick = GGETSAVE_row(GGETSAVE_findRow("KEEPER_NOCHANCE6_LEFT_SL"));
      } else if (side == 1 && sector == 2 && motion > 3) {
        pick = GGETSAVE_row(GGETSAVE_findRow("KEEPER_NOCHANCE6_RIGHT_SR"));
      } else if (s <= 25600) {
        if (h >= 80) named("KEEPER_POSTREACTION_1_RIGHT", "KEEPER_POSTREACTION_1_LEFT");
        else named("KEEPER_NOCHANCE1_LEFT_SL", "KEEPER_NOCHANCE1_RIGHT_SR");
      } else if (!hasCross || SIM_abs(cross.x) > kGoalWidth + 320) {
        named("KEEPER_POSTREACTION_2_RIGHT", "KEEPER_POSTREACTION_2_LEFT");
      } else {
        named("KEEPER_NOCHANCE3_LEFT_SL", "KEEPER_NOCHANCE3_RIGHT_SR");
      }
    } else if (hasCross && cross.y < kBarHeight + 64 && SIM_abs(cross.x) < kPostX + 128) {
      if (SIM_abs(cross.x) >= kPostX) named("KEEPER_NOCHANCE_12_RIGHT_SR", "KEEPER_NOCHANCE_12_LEFT_SL");
      else named("KEEPER_MISS_GUARD_THE_BAR_LEFT", "KEEPER_MISS_GUARD_THE_BAR_RIGHT");
    } else if (!hasCross) {
      // Without a crossing there is no x to tell the post from the bar:
      // the keeper guards the bar.
      named("KEEPER_MISS_GUARD_THE_BAR_LEFT", "KEEPER_MISS_GUARD_THE_BAR_RIGHT");
    } else {
      const bool odd = (SSRand::Next(kNoChanceTag, 0) & 1u) != 0;
      if (side == 0) pick = GGETSAVE_row(GGETSAVE_findRow(odd ? "KEEPER_OVERBARREACTION_2_RIGHT" : "KEEPER_OVERBARREACTION_1_RIGHT"));
      else pick = GGETSAVE_row(GGETSAVE_findRow(odd ? "KEEPER_OVERBARREACTION_2_LEFT" : "KEEPER_OVERBARREACTION_1_LEFT"));
    }
    // This replaces whatever the tests above chose, so it has to come after them.
    if (n == 1) {
      const bool odd = (SSRand::Next(kNoChanceTag, 0) & 1u) != 0;
      pick = GGETSAVE_row(GGETSAVE_findRow(odd ? "KEEPER_NOCHANCE8_F" : "KEEPER_NOCHANCE9_F"));
    }
  }
  if (row) *row = pick;
  if (!pick) return std::uint32_t(n);
  return n >= pick->contactFrame ? std::uint32_t(n - pick->contactFrame) : 0u;
}

// Turns a shot into a plan in the keeper's record: it fills in missing timing, settles the miss
// and the style, finds a row, then writes the plan. A false return can still leave changes in the
// record, such as the no-chance flag or a retry stamp.
bool GGETSAVE_GetBestSave(const Player* keeper, SAVE_SPEED mode, MISS_FACTOR miss, SAVE_STYLE style, float speed1,
                          std::int32_t tick1, float speed2, std::int32_t tick2, bool&, COORD3& contactPoint,
                          std::int32_t&) {
  if (!keeper) return false;
  const std::int32_t state = PlayState();
  if (state != GS_IN_PLAY && state != 11) return false;
  // Speed and tick both 0 mean the caller has no timing yet. An anticipation dive passes speed 0
  // with its own tick and so keeps it.
  if (speed1 == 0 && tick1 == 0) {
    COORD3 E;
    if (!GoalEvent(&E, nullptr)) E = Ahead(101);
    const float t = Projection(BALL_state().position, E, PosOf(keeper));
    float md = 0;
    if (!GGETSAVE_ComputeShotTiming(keeper, &speed1, &tick1, &speed2, &tick2, &md, t)) return false;
  }
  // A requested near miss is graded again from the keeper's actual position, so it may end as no
  // hope or no reaction.
  if (miss == MISS_SLIGHTLY) {
    miss = GGETSAVE_ClassifyMiss(keeper, tick2 >= 1 ? tick2 : tick1);
    style = SAVESTYLE_DEFLECT;
  } else if (style == SAVESTYLE_DECIDE) {
    style = tick2 >= 1 ? suggestSaveStyle(keeper, speed2, tick2) : suggestSaveStyle(keeper, speed1, tick1);
  }
  if (miss == MISS_NO_REACTION) return false;
  GOALIEDATA_DEF& rec = GOALIEDATA_record(keeper);
  const float approach = Min(PLAYER_getAnimMotion(keeper) + 4.5f, 6.5f);
  const float D = ReactionDelay(keeper);
  if (SInt("GK_FORCE_NOHOPE") == 1) miss = MISS_NO_HOPE;
  else if (SInt("GK_FORCE_NOCHANCE") == 1) miss = MISS_NO_CHANCE;
  else if (SInt("GK_FORCE_MISS_SLIGHTLY") == 1) miss = MISS_SLIGHTLY;

  Candidate best;
  bool fumble = false;
  if (miss == MISS_NO_CHANCE || miss == MISS_NO_HOPE) {
    // No hope aims at the low tick when there is one; no chance uses the passing tick.
    const std::int32_t n = miss == MISS_NO_CHANCE ? tick1 : (tick2 >= 1 ? tick2 : tick1);
    const SAVE_TABLE_INFOdef* row = nullptr;
    COORD3 at{0, 0, 0};
    const std::int32_t delay = std::int32_t(GGETSAVE_NoChanceSave(keeper, miss, n, &row, &at));
    if (!row) return false;
    GOALIEDATA_SetNoChanceSave(keeper, 1);
    rec.noChanceStartTick = SIM_now() + delay;
    rec.noChanceKick = KickCounter();
    best.row = row;
    best.rowIndex = std::int32_t(row - GGETSAVE_table());
    // Equals n when there was time to wait. With n = 10 and frame 18 the delay is 0 and contact
    // moves to 18.
    best.c = delay + row->contactFrame;
    best.heading = delay == 0 ? FacingOf(keeper) : HeadingXZ(PosOf(keeper), Ahead(delay));
    best.anchor = PosOf(keeper);
    best.contact = at;
  } else {
    GOALIEDATA_SetNoChanceSave(keeper, 0);
    SearchInput in{keeper, mode, tick1, tick2, D, contactPoint};
    bool found = false;
    // Each failed pass weakens the aim: a catch or fumble becomes a deflection, and a deflection
    // becomes a near miss if tick1 is below 61. That takes at most three passes, so the guard is
    // only a backstop.
    for (int guard = 0; guard < 4 && !found; ++guard) {
      found = SearchRows(in, style, miss, &contactPoint, &best);
      if (found) {
        fumble = style == SAVESTYLE_FUMBLE;
        break;
      }
      if (mode == SAVESPEED_ANTICIPATION) return false;
      if (style == SAVESTYLE_DEFLECT) {
        if (miss == MISS_SLIGHTLY) return false;
        if (tick1 < 61) {
          miss = MISS_SLIGHTLY;
          continue;
        }
        // With this much time left he does not settle for a near miss but stamps the next tick for
        // another try.
        GOALIEDATA_SetRetryStamp(keeper, SIM_now() + 1);
        return false;
      }
      if (style == SAVESTYLE_CATCH || style == SAVESTYLE_FUMBLE) {
        style = SAVESTYLE_DEFLECT;
        continue;
      }
      return false;
    }
    if (!found) return false;
  }

  const SAVE_TABLE_INFOdef& R = *best.row;
  std::int32_t c = best.c;
  std::int32_t extra = 0;
  if (miss == MISS_SLIGHTLY || miss == MISS_NO_CHANCE || miss == MISS_NO_HOPE) {
    // In these tasks, unless a catch is under way, only the save kind changes; the row, origin and
    // contact fields keep their earlier values.
    if ((keeper->task == 14 || keeper->task == 16) && rec.saveKind != GKSAVE_CATCH) {
      rec.saveKind = GKSAVE_SLIGHT_MISS;
      return false;
    }
    rec.saveKind = miss == MISS_SLIGHTLY ? GKSAVE_SLIGHT_MISS : GKSAVE_NO_CHANCE;
    if (miss == MISS_SLIGHTLY) {
      // A near miss arrives a little late, by a random amount that shrinks as contact gets later.
      // At c = 30 the draw is 1 to 3, capped at a quarter of the row's contact frame, so a frame
      // of 8 allows 2.
      const std::int32_t M = SIM_floatToInt(float(60 - c) / 10);
      extra = SSRand::NextInRange(1, M > 1 ? M : 1, kBestSaveTag, 0);
      const std::int32_t cap = SIM_floatToInt(float(R.contactFrame) * 0.25f);
      if (extra > cap) extra = cap;
    }
  } else {
    rec.saveKind = fumble ? std::int32_t(GKSAVE_DEFLECT) : std::int32_t(R.saveType);
  }
  const float H = MATH_wrapTurns(best.heading);
  rec.animRate = 1.0f;
  rec.plannedOrigin = rec.animOrigin = best.anchor;
  rec.contactBallPosition = best.contact;
  rec.saveChosen = 1;
  rec.saveOnGoal = BALL_isShotGoingIn() ? 1 : 0;
  // Added before the deferral, contact frame and contact tick are worked out, as all three must
  // agree on the late contact.
  c += extra;
  // Set when contact lies beyond the row's own frame, leaving time to spare before it.
  rec.saveDeferred = R.contactFrame < c ? 1 : 0;
  rec.saveAnimName = R.animName;
  rec.contactDistance = R.contactDistance;
  rec.contactHeading = R.contactHeading + H;
  rec.contactFrame = c < R.contactFrame ? c : R.contactFrame;
  rec.contactTick = SIM_now() + c;
  // Clearing comes first so that no event of an earlier plan mixes with the new row's.
  GOALIEDATA_ClearEventTicks(keeper);
  GOALIEDATA_FillEventTicks(keeper, R.animName, c);
  rec.decisionKick = KickCounter();
  rec.saveEventFlags = 1;
  rec.saveHeading = H;
  rec.approachSpeed = approach;
  rec.blipSpeed = Max(R.blipFactor, 1);
  if (!rec.noChanceSave) rec.saveInProgress = 1;
  const bool catchRow = best.rowIndex < SAVEROW_DEFLECT && R.saveType == 0;
  rec.saveEventCategory = R.saveType == 1 ? 0 : (catchRow ? 2 : 13);
  rec.getUpPosture = R.getUpPosture;
  rec.getUpFrame = SIM_floatToInt(float(R.getUpFrame) / rec.animRate);
  return true;
}

bool GGETSAVE_AnticipationSave(const Player* keeper, const COORD3& contactPoint, std::int32_t ticks) {
  bool flag = false;
  std::int32_t value = 0;
  COORD3 point = contactPoint;
  if (!GGETSAVE_GetBestSave(keeper, SAVESPEED_ANTICIPATION, MISS_SAVE, SAVESTYLE_DEFLECT, 0, ticks, 0, 0, flag, point,
                            value))
    return false;
  // Set after the search because GGETSAVE_GetBestSave stores a save kind of its own from the row.
  GOALIEDATA_SetSaveKind(keeper, GKSAVE_ANTICIPATION);
  GOALIEDATA_SetAnticipationDive(keeper, 1);
  return true;
}

float GGETSAVE_TimeToReach(const Player* keeper, const COORD3& point, float maxSpeed) {
  const COORD3 Kp = PosOf(keeper);
  // Top speed in order of preference: the caller's, the actor's own, then a default if there is no
  // actor.
  const float top = maxSpeed > 0 ? maxSpeed : (keeper && keeper->actor ? keeper->actor->maxSpeed : 8.75f);
  return GOALIE_runTime(keeper, MATH_distanceXZ(Kp, point), HeadingXZ(Kp, point), top);
}

// --- the live kick world's questions at a shot ----------------------------------

bool GK_planShot(const Player* keeper, KeeperPlan* plan, float fraction) {
  if (!keeper || !plan) return false;
  return GGETSAVE_ComputeShotTiming(keeper, &plan->a, &plan->crossingTick, &plan->b, &plan->lowTick, &plan->distance,
                                    fraction);
}

bool GK_rollSave(const Player* keeper) {
  // Reset first, since a forced result returns without storing a difficulty and would otherwise
  // leave the last shot's.
  GOALIEDATA_ResetSaveDifficulty();
  return GGETSAVE_CheckSave(keeper);
}

bool GK_decideSave(const Player* keeper, std::int32_t kind, const KeeperPlan& plan, COORD3* savePoint,
                   std::int32_t* ticks) {
  bool flag = false;
  std::int32_t value = 0;
  COORD3 point{0, 0, 0};
  // A kind outside 0 to 5 is treated as a normal save.
  const MISS_FACTOR miss = kind >= 0 && kind <= 5 ? MISS_FACTOR(kind) : MISS_SAVE;
  const bool ok = GGETSAVE_GetBestSave(keeper, SAVESPEED_SHOT, miss, SAVESTYLE_DECIDE, plan.a, plan.crossingTick,
                                       plan.b, plan.lowTick, flag, point, value);
  if (savePoint) *savePoint = point;
  // Written on failure too, when it may come from an earlier plan's contact tick, so the return
  // value has to be checked first.
  if (ticks) *ticks = GOALIEDATA_GetContactTick(keeper) - SIM_now();
  return ok;
}

void GK_deferShotReaction(const Player* keeper, const Player* kicker, float curl, std::int32_t flags, float factor,
                          std::int32_t ticks) {
  GOALIEDATA_ScheduleLaunchReaction(keeper, kicker, curl, flags, factor, ticks);
}
