// Score and clock commentary: the score line after a goal, the second-half
// score reminder and the shoot-out's running score.
#include "engine/audio/aiscore.h"

#include <cstdlib>

#include "engine/audio/aiaudio.h"
#include "engine/audio/audio.h"
#include "engine/audio/aidesc.h"
#include "engine/audio/aisit.h"
#include "engine/main/commentary.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/matchview.h"
#include "engine/platform/util/rand.h"

// Turns goals, the clock and shoot-out kicks into speech requests. A goal sets a due tick in the
// shared score memory, and the per-tick step waits for that tick and for play state 9. The score
// line, the period-ending line and the reminder note the clock as they go, which holds back a
// later period-ending line or reminder. Lines with alternatives are added as candidates and then
// posted; the others are requested directly. The shoot-out line uses none of this memory and works
// from the record it is passed.
AiScoreMemory g_aiScore{};

namespace {

constexpr std::int32_t ScoreBit(int n) { return std::int32_t(std::uint32_t(1) << n); }

// The minute of a lone opening goal: game-second windows with their usage
// key and word bit.
struct AiScoreMinuteRow {
  std::int32_t from, to;
  std::uint16_t key;
  int bit;
};
// The windows are inclusive, ascending and do not overlap, so at most one row matches. The gaps
// matter: a goal at 90 seconds falls between 51-79 and 101-139 and gets the plain 1-0 line
// instead.
constexpr AiScoreMinuteRow kAiScoreMinutes[] = {
    {0, 50, 138, 21},      {51, 79, 121, 4},      {101, 139, 124, 7},    {161, 199, 127, 10},
    {221, 259, 128, 11},   {281, 319, 129, 12},   {341, 379, 130, 13},   {401, 439, 131, 14},
    {461, 499, 132, 15},   {521, 559, 133, 16},   {581, 619, 117, 0},    {701, 739, 118, 1},
    {821, 859, 119, 2},    {1001, 1039, 120, 3},  {1181, 1219, 122, 5},  {1481, 1519, 123, 6},
    {1781, 1819, 125, 8},  {2081, 2119, 126, 9},  {2301, 2499, 135, 18}, {2701, 3299, 134, 17},
    {3701, 4299, 137, 20}, {4701, 5299, 136, 19},
};

// Score lines by (hi, lo) in the order 1-0, 1-1, 2-0, 2-1, 2-2, 3-0 ... 5-5.
constexpr int kAiScoreLineBits[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 29, 14, 15, 16, 17, 18};

void AiScoreSay(std::int32_t event, std::initializer_list<std::int32_t> words) {
  SPEECH_request(event, int(words.size()), words.begin());
}

void AiScoreNoteClock() {
  g_aiScore.lastClockSeconds = AiAUDIO_gameSeconds();
  g_aiScore.lastClockTick = AUDIO_matchView().tick;
}

// Word 0 must stay 1, so slot has to be 1, 2 or 3. The minute lines put their bit in word 1, the
// score lines in word 2.
void AiScoreAddLine(std::uint16_t key, int slot, std::int32_t b, std::int32_t event = 23) {
  std::int32_t w[4] = {1, 0, 0, 0};
  w[slot] = b;
  AiAUDIO_addCandidate(1, key, event, 4, w);
}

// The league standing of the side that scored, from the commentary
// context: a league match, or a cup's league-format group (cup type 2);
// positions count from 1, rounds are the games the side has played.
void AiScoreStanding(int hi, int lo, int side) {
  const CommentaryContext& c = AiAUDIO_context();
  const AudioMatchView& v = AUDIO_matchView();
  if (side < 0 || side > 1) return;
  const bool league = c.matchType == 1 || (c.matchType == 2 && c.cupType == 2);
  const std::int32_t n = c.leagueTeams, p = side == 1 ? c.awayRank : c.homeRank;
  const std::int32_t rounds = side == 1 ? c.currentAwayGame : c.currentHomeGame;
  if (!league || hi - lo < 2 || n < 6 || rounds < 4 || v.score[side] <= v.score[1 - side]) return;
  std::uint16_t key;
  int bit;
  // Last and first place are tested before the thirds, which would otherwise take them in. With 12
  // teams a third is 4: places 2 to 5 get bit 21, 6 to 9 bit 17, 10 and 11 bit 15.
  if (p == n) key = 4, bit = 13;
  else if (p == 1) key = 7, bit = 19;
  else if (p - 1 <= n / 3) key = 8, bit = 21;
  else if (p - 1 <= 2 * (n / 3)) key = 6, bit = 17;
  else key = 5, bit = 15;
  const std::int32_t w[3] = {2, ScoreBit(bit), 0};
  AiAUDIO_addCandidate(1, key, 37, 3, w);
}

}  // namespace

void AiAUDIO_resetScoreMemory() { g_aiScore = AiScoreMemory{}; }

std::int32_t AiAUDIO_gameSeconds() {
  const AudioMatchView& v = AUDIO_matchView();
  if (v.periodLength <= 0 || v.period < 0 || v.period > 3) return 0;
  const std::int64_t scale = v.period < 2 ? 2700 : 900;
  // Multiplies in 64 bits before dividing: 132500 of 135000 ticks in a half gives 2650. Nothing
  // caps the result, so play beyond the nominal length goes past 2700 or 900.
  return std::int32_t(std::int64_t(v.periodElapsed) * scale / v.periodLength);
}

bool AiAUDIO_isEarlyFirstHalf() {
  const AudioMatchView& v = AUDIO_matchView();
  return v.period == 0 && v.minute <= 12 && v.periodElapsed > 0;
}

bool AiAUDIO_isLateSecondHalf() {
  const AudioMatchView& v = AUDIO_matchView();
  return v.period == 1 && (v.minute >= 80 || g_aiScore.addedTime);
}

void AiAUDIO_scheduleScoreLine() {
  const AudioMatchView& v = AUDIO_matchView();
  if (v.matchPhase == 4 && v.period != 2 && v.period != 3) {
    g_aiScore.scoreLineTick = 0;
    return;
  }
  // The delay is 200, 250 or 300 ticks. A second goal before then overwrites the due tick, so one
  // line covers both.
  g_aiScore.scoreLineTick = v.tick + 200 + 50 * std::int32_t(AUDIO_random() % 3u);
}

void AiAUDIO_sayScoreAfterGoal() {
  AiScoreMemory& m = g_aiScore;
  const AudioMatchView& v = AUDIO_matchView();
  if (m.scoreLineTick == 0 || v.playState != 9 || v.tick < m.scoreLineTick) return;
  // Must come before the test for a dropped line, which reads lastClockSeconds as the current
  // time. A dropped line therefore still pushes back the reminder and the period-ending line.
  AiScoreNoteClock();
  const int hi = v.score[0] > v.score[1] ? v.score[0] : v.score[1];
  const int lo = v.score[0] > v.score[1] ? v.score[1] : v.score[0];
  const int s = m.goal.scoringTeam;
  const bool known = s == 0 || s == 1;
  const int mine = known ? v.score[s] : 0, theirs = known ? v.score[1 - s] : 0;
  const bool dropped = (v.period == 0 && m.lastClockSeconds >= 2640) || AiAUDIO_isLateSecondHalf() || m.addedTime;
  if (dropped) {
    m.scoreLineTick = 0;
    return;
  }
  if (m.goal.ownGoal) {
    int bit = 28;
    if (mine == theirs) bit = 25;
    else if (mine == theirs + 1) bit = 27;
    else if (mine > theirs + 1) bit = 26;
    AiScoreSay(23, {1, ScoreBit(bit), 0, 0});
    m.scoreLineTick = 0;
    return;
  }
  if (hi > 5 || lo > 5) {
    // 6-3 counts as close because 6 <= 2 * 3; 6-2 does not, and its bit depends on whether the
    // scorer's side leads.
    const int bit = hi <= 2 * lo ? 22 : (known && mine > theirs ? 24 : 23);
    AiScoreSay(23, {1, ScoreBit(bit), 0, 0});
  } else if (known) {
    AiAUDIO_clearCandidates();
    if (hi == 1 && lo == 0)
      for (const AiScoreMinuteRow& r : kAiScoreMinutes)
        if (m.goal.goalSeconds >= r.from && m.goal.goalSeconds <= r.to) {
          AiScoreAddLine(r.key, 1, ScoreBit(r.bit));
          break;
        }
    if (AiAUDIO_categoryCount(1) == 0) {
      if (hi >= 2 && lo >= 1 && hi > lo && mine == lo) {
        // A goal back: 2-1, 3-1, 3-2, 4-1 ... 5-4.
        const int k = (hi - 1) * (hi - 2) / 2 + (lo - 1);
        // 3-1 gives k = 2 * 1 / 2 + 0 = 1, so key 108 and bit 20. 5-4 gives k = 9 and bit 28, just
        // below the bit 29 that 5-0 uses.
        AiScoreAddLine(std::uint16_t(107 + k), 2, ScoreBit(19 + k));
      } else if (hi >= 1) {
        const int k = hi * (hi + 1) / 2 + lo - 1;
        AiScoreAddLine(std::uint16_t(87 + k), 2, ScoreBit(kAiScoreLineBits[k]));
      }
    }
    AiAUDIO_postCandidates();
  }
  if (known) AiScoreStanding(hi, lo, s);
  // A standing line takes precedence; the scorer's repeat goal is named only when there is none.
  if (AiAUDIO_categoryCount(1) > 0) {
    AiAUDIO_postCandidates();
  } else if (known && m.goal.scorer != 0 && m.goal.scorerGoals >= 2 && m.goal.scorerOwnGoals == 0 && mine > theirs) {
    AiScoreSay(105, {m.goal.scorer});
  }
  m.scoreLineTick = 0;
}

void AiAUDIO_sayPeriodEnding() {
  AiScoreMemory& m = g_aiScore;
  const AudioMatchView& v = AUDIO_matchView();
  if (v.period < 0 || v.period > 3 || v.matchPhase == 4) return;
  // Once per period: a tick of this period's ending line is newer than the period's start.
  if (m.periodEndingTick != 0 && m.periodEndingTick >= v.tick - v.periodElapsed) return;
  const std::int32_t secs = AiAUDIO_gameSeconds();
  const bool halves = v.period < 2;
  if (std::abs(v.ballZ) > v.halfLength / 2.0f || v.playState != 9) return;
  if (halves ? (secs < 2520 || secs > 2580) : (secs < 720 || secs > 780)) return;
  if (m.lastClockTick != 0 && v.tick - m.lastClockTick < 1500) return;
  const int h = v.score[0], a = v.score[1];
  const int hi = h > a ? h : a, lo = h > a ? a : h;
  const CommentaryContext& c = AiAUDIO_context();
  const bool secondLeg = c.matchType == 2 && c.matchLeg == 2;
  std::int32_t b = 0, first = 1;
  // 4-1 is lopsided (4 > 3) but 3-1 is not (3 > 3 fails). 3-1, like 2-0, leaves b at 0 and is
  // passed over in silence.
  const bool oneGoal = hi - lo == 1, lopsided = lo > 0 && hi > 2 * lo + 1;
  switch (v.period) {
    case 0: b = hi == 0 ? ScoreBit(18) : h == a ? ScoreBit(15) : lopsided ? ScoreBit(17) : oneGoal ? ScoreBit(14) : 0; break;
    case 1:
      if (secondLeg) {
        if (h + c.aggregateHomeScore == a + c.aggregateAwayScore) {
          // With the aggregate level, a equal to aggregateHomeScore means h equals
          // aggregateAwayScore too. 2-1 after 1-2 gives bit 24; 1-2 after 1-0 gives bit 25.
          b = a != c.aggregateHomeScore ? ScoreBit(25) : ScoreBit(24);
          first = 9;
        }
      } else {
        b = hi == 0 ? ScoreBit(13) : h == a ? ScoreBit(8) : lopsided ? ScoreBit(12) : oneGoal ? ScoreBit(7) : 0;
      }
      break;
    case 2: b = h == a ? ScoreBit(5) : 0; break;
    case 3: b = h == a ? ScoreBit(6) : 0; break;
    default: break;
  }
  // Returns before periodEndingTick is set, so a goal later in the same window can still produce
  // the line.
  if (b == 0) return;
  const std::int32_t focus = AiAUDIO_focusSide();
  AiScoreSay(3, {first, 0, b, std::int32_t(AiAUDIO_descCupStage(c, focus)),
                 std::int32_t(AiAUDIO_descScoreLine(focus == 1 ? 1 : 0))});
  m.periodEndingTick = v.tick;
  AiScoreNoteClock();
}

void AiAUDIO_sayScoreReminder() {
  AiScoreMemory& m = g_aiScore;
  const AudioMatchView& v = AUDIO_matchView();
  if (v.period != 1 || std::abs(v.ballZ) > 320.0f || v.tick - AiAUDIO_lastPostTick() < 150 || v.playState != 9 ||
      AiAUDIO_gameSeconds() - m.lastClockSeconds <= 600)
    return;
  const int hi = v.score[0] > v.score[1] ? v.score[0] : v.score[1];
  const int lo = v.score[0] > v.score[1] ? v.score[1] : v.score[0];
  // The bits run one above the k of the goal line, since 0-0 takes bit 0: 2-1 gives 3 + 1 = 4 and
  // 5-5 gives 20.
  if (hi == 0) AiScoreSay(23, {2, 0, 0, ScoreBit(0)});
  else if (hi < 6) AiScoreSay(23, {2, 0, 0, ScoreBit(hi * (hi + 1) / 2 + lo)});
  // Noted even when a side has six or more and nothing was said, so the next attempt waits another
  // 600 game seconds.
  AiScoreNoteClock();
}

void AiAUDIO_sayShootOutScore(const AiShootOutRecord& r) {
  if (r.flags & 0x20u) return;
  const int hi = r.goals[0] > r.goals[1] ? r.goals[0] : r.goals[1];
  const int lo = r.goals[0] > r.goals[1] ? r.goals[1] : r.goals[0];
  std::uint32_t b = 0;
  // An unchanged kick count means no new kick, so the score is not repeated. Pairs absent from the
  // table, such as 3-0, add no bit either.
  if (!(r.kicks == r.previousKicks || hi > 5 || lo > 5 || hi < 1)) {
    static constexpr struct {
      int hi, lo, bit;
    } kAiShootOut[] = {{1, 0, 5},  {1, 1, 6},  {2, 0, 7},  {2, 1, 8},  {2, 2, 9},  {3, 1, 10},
                       {3, 2, 11}, {3, 3, 12}, {4, 3, 13}, {4, 4, 14}, {5, 5, 15}};
    for (const auto& e : kAiShootOut)
      if (e.hi == hi && e.lo == lo) b = std::uint32_t(ScoreBit(e.bit));
  }
  if (r.kicks > 4) b |= 1u;
  if (r.kicks != 0) {
    const bool anyGoal = r.goals[0] + r.goals[1] > 0;
    const int kicker = r.kicker == 1 ? 1 : 0;
    if (!anyGoal) b |= 1u << 3;
    else if (r.goals[kicker] == 0) b |= 1u << 16;
  }
  b |= r.flags & 6u;
  // Reached with b at 0 when, for example, the score is 1-0 after one kick already reported and no
  // flag is set.
  if (b != 0) AiScoreSay(25, {std::int32_t(b)});
  else AiScoreSay(2, {ScoreBit(8), ScoreBit(22)});
}
