// The defending side's jobs: the per-tick job rules (press, support,
// man-mark, contain, step up, chase, close down) and the slower assignment
// pass that lists the dangerous attackers, picks their markers and the
// defenders closing the ball player down.
#include <cfloat>

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/services/services.h"

namespace {

float JobMap(float x, float x0, float x1, float y0, float y1) { return AIMATH_mapRangeClamped(x, x0, x1, y0, y1); }
float JobDistance(const COORD3& a, const COORD3& b) { return MATH_distanceXZ(a, b); }
// One human controller on the side is enough; the difficulty-based limits below then no longer
// apply to it.
bool JobHuman(std::int32_t side) { return TEAM_getRecord(side).humanControllers > 0; }

// A player's half-width share of the pitch that a designated marker may
// look for his man in, by the defender's current line kind.
float JobDesignatedReach(std::int32_t kind) {
  // A fraction of the pitch's half width, so kind 3 reaches 0.8 of it from the defender's arranged
  // slot. Kind 0, and the -1 passed when there is no line positioning, fall to the shortest reach,
  // 0.5.
  switch (kind) {
    case 1: return 0.6f;
    case 2: return 0.7f;
    case 3: return 0.8f;
    case 4:
    case 5: return 1.0f;
    default: return 0.5f;
  }
}

// A job is kept without new checks while its tick count is at most this, unless it is job 0 or the
// attacking tick count is below 1.
constexpr std::int32_t kJobHoldTicks = 10;
// The alert ends once more than this many ticks have passed. ShouldStepUp waits for a player's
// holdLimit inside the same window, so only a limit below 100 ever lets him step up.
constexpr std::int32_t kStepUpAlertTicks = 100;
constexpr std::int32_t kManMarkRestartHold = 150;

}  // namespace

// The list holds each marker once and at most 11 of them. A repeated call changes nothing, and a
// twelfth marker is dropped without notice.
void AiPosition::AddMarker(const Player* target, const Player* marker) {
  AiPlayerBlock* t = Block(target);
  if (!t || !marker) return;
  for (int i = 0; i < t->markerCount; ++i)
    if (t->markers[i] == marker) return;
  if (t->markerCount < 11) t->markers[t->markerCount++] = marker;
}

// Compacts the list in place: n never runs ahead of i, so no entry is overwritten before it is
// read and the remaining markers keep their order. Removing a marker who is not listed changes
// nothing.
void AiPosition::RemoveMarker(const Player* target, const Player* marker) {
  AiPlayerBlock* t = Block(target);
  if (!t) return;
  int n = 0;
  for (int i = 0; i < t->markerCount; ++i)
    if (t->markers[i] != marker) t->markers[n++] = t->markers[i];
  t->markerCount = n;
}

bool AiPosition::IsCoverCandidate(const Player* q) const {
  for (int i = 0; i < coverCount; ++i)
    if (coverCandidates[i] == q) return true;
  return false;
}

bool AiPosition::IsDangerous(const Player* p) {
  const AiPlayerBlock* b = Block(p);
  if (!b) return false;
  // The more threatening the player, the more cover he needs before he stops being dangerous.
  // Threat 0.9 maps to 0.55, so he is dangerous while maxCoverWeight is under 0.55; threat 0.7
  // maps to only 0.1.
  return b->threat > 0.6f && JobMap(b->threat, 0.8f, 1, 0.1f, 1) > maxCoverWeight;
}

// Normally the target must be within the marker's markDistance, and with checkSlot the marker's
// arranged slot must be too. A threatening enough target may break that rule if he is close enough
// sideways. checkFacing adds a view-angle test.
bool AiPosition::CanMark(const Player* m, const Player* t, bool checkSlot, bool checkFacing) {
  AiPlayerBlock* mb = Block(m);
  const AiPlayerBlock* tb = Block(t);
  if (!mb || !tb) return false;
  AiPlayers& players = *AI_players();
  const COORD3 mp = players.Position(m), tp = players.Position(t);
  const float d2 = COORD3_distanceSqXZ(&mp, &tp);
  const AiLinePositioning* def = defense_[defendingSide];
  const COORD3* slot = def ? def->GetTargetArranged(m) : nullptr;
  // Without a slot the distance counts as 0, so the slot check passes.
  const float s2 = slot ? COORD3_distanceSqXZ(&mp, slot) : 0;
  const float R = mb->markDistance;
  const std::int32_t k = def ? def->GetTargetLineKind(m) : -1;
  const float T = tb->threat;
  // Each line kind asks a different threat before it may mark out of range. Without line
  // positioning k is -1 and the exception never applies.
  const bool ok = k == 2 ? T >= 0.55f : k == 1 ? T >= 0.5f : k == 0 ? T >= 0.3f : false;
  if (d2 >= R * R || (checkSlot && s2 >= R * R)) {
    // The sideways limit grows with threat: at 0.65 it is halfway between 960 and 1200, so 1080.
    // Depth is ignored here.
    if (!(ok && SIM_abs(tp.x - mp.x) <= JobMap(T, 0.3f, 1, 960, 1200))) return false;
  }
  // 16384 is 128 squared; a target that near counts as noticed whichever way the marker faces.
  if (!checkFacing || d2 < 16384) return true;
  return MATH_absWrappedTurns(AIMATH_headingBetween(&mp, &tp) - players.Facing(m)) <= mb->viewAngle;
}

// Phase 0 of the assignment: builds the work list from fresh threat ratings and clears the flags
// that ChooseMarkers fills over the following calls. The published markPairs stay untouched
// meanwhile.
void AiPosition::ListAttackers() {
  AiPlayers& players = *AI_players();
  RateThreats();
  const float b = JobHuman(defendingSide) ? 0.3f : float(AI_difficulty(27, defendingSide)) / 100;
  workPairCount = 0;
  nextPair = -1;
  const Player* possessor = BALL_state().possessor;
  for (int i = 1; i < 11; ++i) {
    const Player* a = TEAM_listPlayer(attackingSide, i);
    const AiPlayerBlock* ab = Block(a);
    if (!ab || players.FormationSlot(a) == 0 || !(ab->threat > b)) continue;
    // The player on the ball is left to the presser or second defender if there is one; otherwise
    // he needs a marker like the rest.
    if (a == possessor && (presser || secondDefender)) continue;
    // The score starts at FLT_MAX so that the first eligible defender beats it.
    workPairs[workPairCount++] = AiMarkPair{a, ab->threat, 0, nullptr, nullptr, FLT_MAX};
  }
  // Most threatening first. The shadow pass below relies on this order, and ChooseMarkers uses it
  // to give the greatest threats first pick of the defenders.
  AI_insertionSort(workPairs, workPairCount,
                   [](const AiMarkPair& x, const AiMarkPair& y) { return x.threat < y.threat ? 1 : 0; });
  for (int i = 0; i < 11; ++i) {
    defenderTaken[i] = attackerShadowed[i] = false;
    takenFor[i] = nullptr;
  }
  // An attacker close to a more threatening one is covered by his marker.
  auto shadowFrom = [&](const Player* a, int after) {
    const AiPlayerBlock* ab = Block(a);
    if (!ab) return;
    // The radius shrinks as threat rises: 432 at 0.35, 336 at 0.6, 240 at 0.85. A very dangerous
    // attacker occupies his marker, who can then cover less ground around him.
    const float d = JobMap(ab->threat, 0.35f, 0.85f, 432, 240);
    const COORD3 at = players.Position(a);
    for (int j = after; j < workPairCount; ++j) {
      const Player* e = workPairs[j].attacker;
      const std::int32_t ei = players.Index(e);
      if (e == a || ei < 0 || ei >= 11 || attackerShadowed[ei]) continue;
      if (workPairs[j].threat <= ab->threat && JobDistance(players.Position(e), at) < d) attackerShadowed[ei] = true;
    }
  };
  // The possessor may have been left out of the list, so he shadows from its start; the threat
  // comparison still protects attackers more dangerous than he is.
  if (possessor && players.Side(possessor) == attackingSide) shadowFrom(possessor, 0);
  for (int i = 0; i < workPairCount; ++i) shadowFrom(workPairs[i].attacker, i + 1);
  assignmentPhase = 1;
}

// Phase 1 of the assignment, spread over several calls: each handles up to kPairsPerTick attackers
// and nextPair remembers where to go on. The choice is greedy, so a defender given to one attacker
// is closed to all later ones. An empty list passes straight to phase 2.
void AiPosition::ChooseMarkers() {
  AiPlayers& players = *AI_players();
  const AiLinePositioning* def = defense_[defendingSide];
  const float halfWidth = PITCH_constants().halfWidth;
  const COORD3 goal{0, 0, defendingGoalZ};
  int done = 0;
  while (nextPair + 1 < workPairCount && done < kPairsPerTick) {
    AiMarkPair& pair = workPairs[++nextPair];
    ++done;
    const Player* a = pair.attacker;
    const COORD3 at = players.Position(a);
    COORD3 mouth = goal;
    // Clamping x to the posts aims at the nearest point of the goal mouth, so an attacker between
    // the posts is measured straight ahead and a wide one toward his near post.
    mouth.x = at.x < -kPostX ? -kPostX : at.x > kPostX ? kPostX : at.x;
    pair.goalHeading = AIMATH_headingBetween(&at, &mouth);
    // A defender the team data names for this attacker.
    for (int i = 1; i < 11 && !pair.designatedMarker; ++i) {
      const Player* d = TEAM_listPlayer(defendingSide, i);
      AiPlayerBlock* db = Block(d);
      if (!db || db->designatedOpponent != a) continue;
      const COORD3* slot = def ? def->GetTargetArranged(d) : nullptr;
      const float r = halfWidth * JobDesignatedReach(def ? def->GetCurrentLineKind(d) : -1);
      if (slot && JobDistance(*slot, at) > r) continue;
      // He is recorded as designated marker even when he cannot mark the attacker now. Only a true
      // markerClaimed ends the search; otherwise the open choice below also names a best marker.
      db->markerClaimed = CanMark(d, a, false, false);
      pair.designatedMarker = d;
    }
    const AiPlayerBlock* dm = Block(pair.designatedMarker);
    const std::int32_t ai = players.Index(a);
    if ((dm && dm->markerClaimed) || (ai >= 0 && ai < 11 && attackerShadowed[ai])) continue;
    const float T = pair.threat;
    for (int i = 1; i < 11; ++i) {
      const Player* m = TEAM_listPlayer(defendingSide, i);
      const AiPlayerBlock* mb = Block(m);
      if (!mb || players.FormationSlot(m) == 0) continue;
      if (defendSlot6 && def && def->GetCurrentLineKind(m) == 0 && MATCH_playState() > 6) continue;
      if (defenderTaken[i] || players.IsHumanControlled(m)) continue;
      // Jobs 1, 2 and 4 deal with the ball player, so these defenders are not pulled away to mark.
      if (mb->defensiveJob == 1 || mb->defensiveJob == 2 || mb->defensiveJob == 4) continue;
      if (players.Task(m) != 5 || !CanMark(m, a, false, false)) continue;
      const COORD3 mp = players.Position(m);
      const COORD3* slot = def ? def->GetTargetArranged(m) : nullptr;
      const float v = JobDistance(at, mp), w = slot ? JobDistance(at, *slot) : v;
      // In turns: 0 means the defender stands exactly on the attacker's line to goal, 0.5 means he
      // is directly behind him.
      const float B = MATH_absWrappedTurns(pair.goalHeading - AIMATH_headingBetween(&at, &mp));
      // Lowest score wins. Rising threat shifts the weight from the slot's distance w to the
      // goal-side angle B and the actual distance v. With T 0.8, B 0.1, w 400 and v 300 the terms
      // are 192 + 20 + 240 = 452.
      float S = JobMap(T, 0, 0.4f, 0.2f, 1) * B * 1920 + JobMap(T, 0, 0.8f, 1, 0.05f) * w + T * v;
      // The current marker gets a head start of 96, which keeps two similar defenders from
      // swapping men on small movements.
      if (mb->markTarget == a && mb->defensiveJob == 3) S -= 96;
      if (S < pair.bestScore) {
        pair.bestScore = S;
        pair.bestMarker = m;
      }
    }
    if (pair.bestMarker) {
      const std::int32_t mi = players.Index(pair.bestMarker);
      if (mi >= 0 && mi < 11) {
        defenderTaken[mi] = true;
        takenFor[mi] = a;
      }
    }
  }
  if (nextPair + 1 >= workPairCount) assignmentPhase = 2;
}

// Phase 2 of the assignment: finds extra defenders to close down a dangerous ball player who lacks
// cover. The phase is advanced and the old list emptied before the early returns, so a pass that
// finds nobody still moves on with no candidates.
void AiPosition::ChooseCoverers() {
  coverCount = 0;
  assignmentPhase = 3;
  const Player* P = GetBallPlayer();
  const AiPlayerBlock* pb = Block(P);
  AiPlayers& players = *AI_players();
  if (!pb || players.Side(P) != attackingSide) return;
  const float T = pb->threat, a = maxCoverWeight;
  // The allowed cover rises with threat: at 0.815 the limit is 0.85, and below 0.73 no one is sent
  // at all.
  if (!(T >= 0.73f && a <= JobMap(T, 0.73f, 0.9f, 0.7f, 1))) return;
  const Player* keeper = TEAM_listPlayer(defendingSide, 0);
  const COORD3 pp = players.Position(P);
  const float k = keeper ? JobDistance(pp, players.Position(keeper)) : FLT_MAX;
  const bool covered = a > JobMap(T, 0.9f, 1, 0.2f, 0.8f);
  // Angles are in turns from the ball player's line to goal: up to 0.375 (135 degrees) without
  // cover, narrowing to 0.25 (90 degrees) at full cover.
  const float maxAngle = JobMap(a, 0, 1, 0.375f, 0.25f);
  const float maxDist = JobMap(T, 0.73f, 1, 480, 960);
  struct Candidate {
    const Player* h;
    float score;
  };
  Candidate list[11];
  int n = 0;
  bool usedTaken = false;
  for (int i = 1; i < 11; ++i) {
    const Player* h = TEAM_listPlayer(defendingSide, i);
    const AiPlayerBlock* hb = Block(h);
    if (!hb || players.FormationSlot(h) == 0) continue;
    const float M = JobDistance(pp, players.Position(h));
    bool taken = defenderTaken[i] && takenFor[i] != P;
    // One defender per pass may be borrowed from another attacker, if the ball player is not
    // covered, that attacker is not clearly more dangerous, and the defender is nearer the ball
    // player than the keeper. The first in list order uses up the allowance, even if a later test
    // rejects him.
    if (taken && !covered && !usedTaken) {
      const AiPlayerBlock* tb = Block(takenFor[i]);
      if (tb && tb->threat < T + 0.05f && M < k) {
        taken = false;
        usedTaken = true;
      }
    }
    if (taken || players.IsHumanControlled(h)) continue;
    if (hb->defensiveJob == 1 || hb->defensiveJob == 2 || hb->defensiveJob == 4) continue;
    const COORD3 hp = players.Position(h);
    const float b = MATH_absWrappedTurns(goalHeading - AIMATH_headingBetween(&pp, &hp));
    // The further a defender is off the goal line of the ball player, the nearer he must be. With
    // maxDist 480, an angle midway between 1/6 and 0.375 allows 312.
    const float allowed = JobMap(b, 1.0f / 6, 0.375f, maxDist, 144);
    // Lower is better and the angle dominates: 0.1 turn costs about 107.5, while 300 units of
    // distance cost 60.
    float score = b * 0.6f / 0.375f * 672 + M * 0.2f;
    if (defenderTaken[i]) {
      const AiPlayerBlock* tb = Block(takenFor[i]);
      score += JobMap(tb ? tb->threat : 0, 0.73f, 0.9f, 336, 96) * 0.2f;
    }
    if (b > maxAngle || M > allowed) continue;
    // Favours a defender already on the ball player, so the choice stays steady between passes.
    if (hb->markTarget == P) score -= 240;
    list[n++] = {h, score};
  }
  AI_insertionSort(list, n, [](const Candidate& x, const Candidate& y) { return x.score > y.score ? 1 : 0; });
  std::int32_t keep = SIM_floatToInt(JobMap(T, 0.73f, 1, 1, 2) + 0.5f);
  if (!JobHuman(defendingSide)) {
    // Only a side without human controllers is limited by difficulty; the setting can lower the
    // number but not raise it.
    const std::int32_t cap = AI_difficulty(24, defendingSide, keep);
    if (cap < keep) keep = cap;
  }
  if (keep < 0) keep = 0;
  if (n > keep) n = keep;
  const AiPlayerBlock* rb = Block(presser);
  const float presserCover = rb ? rb->coverWeight : 0;
  int cut = n;
  for (int i = 1; i < n; ++i) {
    const Player* h = list[i].h;
    const AiPlayerBlock* hb = Block(h);
    const std::int32_t hi = players.Index(h);
    const bool takenElse = hi >= 0 && hi < 11 && defenderTaken[hi] && takenFor[hi] != P;
    // The best candidate is kept without this test. Each later one must cover better than the
    // presser, and one taken for another attacker must also cover better than the candidate above
    // him. The first failure drops everyone behind him too. Listed candidates all have a block, so
    // no null check is needed.
    if (!(hb->coverWeight > presserCover) || (takenElse && !(hb->coverWeight > Block(list[i - 1].h)->coverWeight))) {
      cut = i;
      break;
    }
  }
  for (int i = 0; i < cut; ++i) coverCandidates[coverCount++] = list[i].h;
}

void AiPosition::FlagNearBallCarrier() {
  AiPlayers& players = *AI_players();
  const Player* possessor = BALL_state().possessor;
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i < 11; ++i) {
      const Player* p = TEAM_listPlayer(s, i);
      AiPlayerBlock* b = Block(p);
      if (!b) continue;
      b->nearBallCarrier = false;
      if (s != defendingSide || !possessor) continue;
      // markDistance clamped to 240 to 480, so a short or long marking range cannot distort what
      // counts as near.
      const float r = b->markDistance < 240 ? 240 : b->markDistance > 480 ? 480 : b->markDistance;
      b->nearBallCarrier = JobDistance(players.Position(p), players.Position(possessor)) < r;
    }
}

// The line may step up when the opponent on the ball is in the defended half, faces well away from
// that goal, and has left enough room between the ball and the offside line.
bool AiPosition::StepUpCondition() const {
  AiPlayers& players = *AI_players();
  const Player* p = BALL_state().possessor;
  if (!p || players.Side(p) != attackingSide) return false;
  const COORD3& ball = BALL_state().position;
  if ((ball.z < 0) != (defendingGoalZ < 0)) return false;
  const COORD3 goal{0, 0, defendingGoalZ};
  const COORD3 at = players.Position(p);
  const float away = MATH_absWrappedTurns(players.Facing(p) - AIMATH_headingBetween(&at, &goal));
  if (away < 0.2777778f) return false;
  // 0.2777778 turn is 100 degrees. There e is 1, asking a gap of 1440 and allowing a depth of 320;
  // with his back fully to goal e is 0, giving 720 and 160. At 140 degrees the values are 1080 and
  // 240.
  const float e = 1 - (away - 0.2777778f) / 0.22222222f;
  return SIM_abs(ball.z - defendingOffsideLine) >= 720 + 720 * e && advancedAttackerDepth <= 160 + 160 * e;
}

// The alert latches: once raised it outlasts the condition until its time runs out, and can be
// raised again at the next call at the earliest. Switching defendSlot5 off cancels it at once.
void AiPosition::UpdateStepUpAlert() {
  const std::int32_t tick = MATCH_tick();
  if (!defendSlot5) {
    stepUpAlert = false;
    stepUpAlertTick = -1;
    return;
  }
  if (!stepUpAlert && StepUpCondition()) {
    stepUpAlert = true;
    stepUpAlertTick = tick;
  } else if (stepUpAlert && tick - stepUpAlertTick > kStepUpAlertTicks) {
    stepUpAlert = false;
    stepUpAlertTick = -1;
  }
}

bool AiPosition::ShouldStepUp(const Player* q) {
  const AiPlayerBlock* b = Block(q);
  const AiLinePositioning* def = defense_[defendingSide];
  return stepUpAlert && b && def && def->GetTargetLineKind(q) == 0 && MATCH_tick() - stepUpAlertTick > b->holdLimit;
}

// Reads the published pairs, with a designated attacker going before a best-marker choice. Success
// has side effects, setting markTarget and joining the attacker's marker list, so call it only
// when job 3 will follow.
bool AiPosition::TryManMark(const Player* q) {
  AiPlayerBlock* b = Block(q);
  if (!b) return false;
  const Player* a = nullptr;
  for (int i = 0; i < markPairCount && !a; ++i)
    if (markPairs[i].designatedMarker == q) a = markPairs[i].attacker;
  if (!a) {
    for (int i = 0; i < markPairCount; ++i)
      if (markPairs[i].bestMarker == q) a = markPairs[i].attacker;
    const AiPlayerBlock* rb = Block(presser);
    // With a presser already on the ball player, a second man marks him only if he covers better
    // than the presser.
    if (a && a == GetBallPlayer() && presser && !(b->coverWeight > (rb ? rb->coverWeight : 0))) a = nullptr;
  }
  if (!a) return false;
  b->markTarget = a;
  AddMarker(a, q);
  return true;
}

// Returns true when the mark should be given up. The order matters: the hold after a restart comes
// first, then handing the ball player to the presser, and only then the rule that a designated
// opponent is kept.
bool AiPosition::ReleaseManMark(const Player* q) {
  AiPlayerBlock* b = Block(q);
  const Player* a = b ? b->markTarget : nullptr;
  if (!a) return true;
  if (MATCH_previousPlayState() < 6 && MATCH_playState() == kPlayStateOpenPlay &&
      MATCH_tick() - MATCH_playStateTick() < kManMarkRestartHold)
    return false;
  const BALL_STATE_DEF& ball = BALL_state();
  if (a == ball.possessor && presser) return true;
  const AiPlayerBlock* rb = Block(presser);
  if (a == ball.controller && presser && b->coverWeight < (rb ? rb->coverWeight : 0)) return true;
  if (a == b->designatedOpponent) return false;
  for (int i = 0; i < markPairCount; ++i) {
    const AiMarkPair& pair = markPairs[i];
    if (pair.attacker != a) continue;
    const AiPlayerBlock* dm = Block(pair.designatedMarker);
    // He keeps the man if he is still the best marker, or if nobody else has been found, as long
    // as CanMark agrees. The slot is checked here though not when choosing, so a marker dragged
    // too far from his place lets go.
    if (pair.bestMarker == q || (!pair.bestMarker && !(dm && dm->markerClaimed))) return !CanMark(q, a, true, false);
  }
  return true;
}

// Only one defender contains at a time. UpdateJobs does not ask this for a player already in job
// 4, so the loop cannot find q himself.
bool AiPosition::ShouldContain(const Player* q) {
  AiPlayers& players = *AI_players();
  if (TEAM_getRecord(defendingSide).humanControllers >= 2) return false;
  const Player* p = GetBallPlayer();
  if (!p || players.Side(p) == players.Side(q)) return false;
  for (int i = 1; i < 11; ++i) {
    const AiPlayerBlock* d = Block(TEAM_listPlayer(defendingSide, i));
    if (d && d->defensiveJob == 4) return false;
  }
  const AiPlayerBlock* b = Block(q);
  if (secondDefenderCall != 0 || q != thirdDefender || !b || b->designatedOpponent) return false;
  const AiPlayerBlock* mt = Block(b->markTarget);
  const AiPlayerBlock* pb = Block(p);
  // He does not leave a man who is more threatening than the ball player.
  if (mt && pb && mt->threat > pb->threat) return false;
  return IsDangerous(p);
}

bool AiPosition::ShouldStopContain(const Player* q) {
  AiPlayers& players = *AI_players();
  const Player* p = GetBallPlayer();
  if (!p) return true;
  // The third defender takes over only if he is someone else and can mark the ball player; until
  // then q stays on him.
  const bool noBetter = !thirdDefender || thirdDefender == q || !CanMark(thirdDefender, p, false, false);
  const bool opponent = players.Side(p) != players.Side(q) && !KeeperHoldsBall();
  const bool keep =
      noBetter && opponent && (players.IsCommittedToTackle(q) || (IsDangerous(p) && CanMark(q, p, false, false)));
  return !keep;
}

// Each call advances the assignment by one step, then runs the job rules for players 1 to 10 on
// the last published pairs. ChooseMarkers may need several calls for its step.
void AiPosition::UpdateJobs() {
  switch (assignmentPhase) {
    case 0: ListAttackers(); break;
    case 1: ChooseMarkers(); break;
    case 2: ChooseCoverers(); break;
    default:
      assignmentPhase = 0;
      assignmentReady = true;
      markPairCount = workPairCount;
      // Publishing a copy lets the job rules read a complete set of pairs while the next work list
      // is being built.
      for (int i = 0; i < workPairCount; ++i) markPairs[i] = workPairs[i];
      FlagNearBallCarrier();
      break;
  }
  const std::int32_t tick = MATCH_tick();
  if (!assignmentReady) {
    // Kept current before the first assignment is ready, so that jobTicks does not jump by the
    // whole wait afterwards.
    lastJobTick = tick;
    return;
  }
  UpdateStepUpAlert();
  const std::int32_t phase = TEAM_getAttackingTicks();
  const Player* bp = GetBallPlayer();
  AiPlayers& players = *AI_players();
  for (int i = 1; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(defendingSide, i);
    AiPlayerBlock* b = Block(q);
    if (!b || players.PositionCode(q) == 0) continue;
    const std::int32_t c = b->defensiveJob;
    std::int32_t job = c;
    // The shared checks, the first that applies deciding.
    auto p1 = [&] { return pressingCount == 0 && q == presser; };
    // Like the press check, this needs the role to be vacant; the counts are updated inside the
    // loop, so two players cannot take it in one pass.
    auto p2 = [&] { return secondDefenderCall == 1 && secondCount == 0 && c != 1 && q == secondDefender; };
    // This check also acts: on success it drops the man-mark and aims at the ball player. It must
    // stay behind the higher-priority checks in each chain, or a player could lose his man and
    // then get another job.
    auto c8 = [&] {
      if (!IsCoverCandidate(q)) return false;
      RemoveMarker(b->markTarget, q);
      b->markTarget = nullptr;
      b->pressTarget = bp;
      return true;
    };
    if (!(b->jobTicks <= kJobHoldTicks && c != 0 && phase >= 1)) {
      switch (c) {
        case 1:
          b->markTarget = bp;
          job = ShouldStopPressing(q) ? 0 : 1;
          break;
        case 2:
          b->markTarget = bp;
          job = p1() ? 1 : ShouldStopSecond(q) ? 0 : 2;
          break;
        case 3:
          job = p1() ? 1 : p2() ? 2 : ShouldContain(q) ? 4 : c8() ? 8 : ShouldStepUp(q) ? 6 : ReleaseManMark(q) ? 0 : 3;
          break;
        case 4:
          b->pressTarget = bp;
          job = p1() ? 1 : p2() ? 2 : ShouldStepUp(q) ? 6 : ShouldStopContain(q) ? 0 : 4;
          break;
        case 5:
          // No rule here moves a player into job 5; one already in it stays only until another
          // rule applies or he has a target.
          job = p1()               ? 1
                : p2()             ? 2
                : ShouldContain(q) ? 4
                : c8()             ? 8
                : TryManMark(q)    ? 3
                : ShouldStepUp(q)  ? 6
                : (b->markTarget || b->pressTarget) ? 0
                                                    : 5;
          break;
        // Once stepping up he follows the alert itself, without repeating the line kind and delay
        // tests.
        case 6: job = p1() ? 1 : p2() ? 2 : ShouldContain(q) ? 4 : c8() ? 8 : stepUpAlert ? 6 : 0; break;
        case 7: job = ShouldChaseLooseBall(q) ? 7 : 0; break;
        case 8:
          b->pressTarget = bp;
          job = p1() ? 1 : p2() ? 2 : ShouldContain(q) ? 4 : ShouldStepUp(q) ? 6 : IsCoverCandidate(q) ? 8 : 0;
          break;
        default:
          // The marker entry must go before markTarget is cleared, since the target is needed to
          // find the list.
          RemoveMarker(b->markTarget, q);
          b->markTarget = b->pressTarget = nullptr;
          job = p1()                    ? 1
                : p2()                  ? 2
                : ShouldContain(q)      ? 4
                : c8()                  ? 8
                : TryManMark(q)         ? 3
                : ShouldStepUp(q)       ? 6
                : ShouldChaseLooseBall(q) ? 7
                                          : 0;
          break;
      }
    }
    b->jobTicks += tick - lastJobTick;
    if (job != c) {
      // Targets set by the rule that chose job 3 or 8 stay with it.
      const Player* mark = b->markTarget;
      const Player* press = b->pressTarget;
      SetJob(q, job);
      // Targets are written after SetJob, from the copies taken before it, so the new job starts
      // with the right ones whatever SetJob does to them.
      if (job == 1 || job == 2) b->markTarget = bp;
      if (job == 3) b->markTarget = mark;
      if (job == 4 || job == 8) b->pressTarget = job == 8 ? press : bp;
      // Adds 1 on entering the job and takes 1 off on leaving. A presser who stops frees the place
      // for players later in this loop; earlier ones must wait for the next call.
      pressingCount += (job == 1) - (c == 1);
      secondCount += (job == 2) - (c == 2);
    }
  }
  lastJobTick = tick;
}
