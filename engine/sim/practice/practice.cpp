// Practice mode: the drill files' reader, the attempts and their judging.
#include "engine/sim/practice/practice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/control/dribbleevents.h"

namespace {

// The one record that the parser fills and the judging works on. An attempt's part is cleared by
// PracticeResetAttempt; the done marks, the current task and the count of failed attempts outlive
// it.
PracticeState g_practice;

// Lines of a text, line feeds as separators, a carriage return before one
// dropped. The end of the text ends every loop that reads from it.
class PracticeLines {
 public:
  // Holds only a view, so the text must outlive the reader.
  explicit PracticeLines(std::string_view text) : text_(text) {}
  // An empty line is still a line: "a", an empty line and "b" come out as three. A line feed at
  // the very end adds none.
  bool Next(std::string* line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view l = text_.substr(pos_, end - pos_);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    line->assign(l);
    // May step one past the end of the text; the check at the top of the next call catches that.
    pos_ = end + 1;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The first decimal number in a header's rest; -1 when it holds none.
long PracticeHeaderNumber(const std::string& line) {
  // Starts at 1 to skip the opening brace.
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] >= '0' && line[i] <= '9') {
      long v = 0;
      for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        v = v * 10 + (line[i] - '0');
        // Giving up above a million keeps v from overflowing on a long run of digits.
        if (v > 1000000) return -1;
      }
      return v;
    }
  }
  return -1;
}

// Takes one whole line. What follows the number is ignored, and out keeps its value on failure.
bool PracticeReadInt(PracticeLines& in, std::int32_t* out) {
  std::string line;
  int v = 0;
  if (!in.Next(&line) || std::sscanf(line.c_str(), "%d", &v) != 1) return false;
  *out = v;
  return true;
}

// All n numbers must stand on one line, parted by white space. On failure the first part of out
// may already be written, so callers pass a scratch array.
bool PracticeReadFloats(PracticeLines& in, float* out, int n) {
  std::string line;
  if (!in.Next(&line)) return false;
  const char* p = line.c_str();
  for (int i = 0; i < n; ++i) {
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    if (end == p) return false;
    out[i] = v;
    p = end;
  }
  return true;
}

// The next line must be a section header naming `keyword`.
bool PracticeSection(PracticeLines& in, const char* keyword) {
  std::string line;
  // The keyword may stand anywhere after the bracket. The header line is used up even when it does
  // not match.
  return in.Next(&line) && !line.empty() && line[0] == '[' && line.find(keyword, 1) != std::string::npos;
}

std::int32_t PracticeClamp(std::int32_t n) { return n < 0 ? 0 : (n > kPracticeMaxEntries ? kPracticeMaxEntries : n); }

// Reads as many lines as the file announces but keeps only those with room. The surplus has to be
// consumed, or the next section header would not be the next line.
bool PracticeReadChecks(PracticeLines& in, std::int32_t fileCount, PracticeCheckRecord* records, std::int32_t stored,
                        const std::int32_t* events) {
  for (std::int32_t i = 0; i < fileCount; ++i) {
    float f[10];
    if (!PracticeReadFloats(in, f, 10)) return false;
    if (i < stored) {
      // The n-th line of numbers belongs to the n-th event listed under STATS.
      records[i].event = events[i];
      std::memcpy(records[i].f, f, sizeof f);
    }
  }
  return true;
}

// Sections in their order; reading stops at the first header that is
// missing or misnamed and at a malformed number line.
void PracticeParseBlock(PracticeLines& in) {
  PracticeState& s = g_practice;
  float v[4];
  // A return here or below keeps what has been stored so far; the rest stays at the defaults of
  // PracticeResetAttempt, which must therefore run first.
  if (!PracticeSection(in, "BALLPOS") || !PracticeReadFloats(in, v, 3)) return;
  s.ballStart = COORD3{v[0], v[1], v[2]};

  if (!PracticeSection(in, "STATS")) return;
  std::int32_t n = 0, m = 0, k = 0;
  if (!PracticeReadInt(in, &n)) return;
  s.checkpointCount = PracticeClamp(n);
  // Runs over the file's own count n, not the clamped one, so that surplus entries are read past
  // and the next count is found.
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t e = 0;
    if (!PracticeReadInt(in, &e)) return;
    if (i < kPracticeMaxEntries) s.checkpointEvents[i] = e;
  }
  if (!PracticeReadInt(in, &m)) return;
  s.failCount = PracticeClamp(m);
  for (std::int32_t i = 0; i < m; ++i) {
    std::int32_t e = 0;
    if (!PracticeReadInt(in, &e)) return;
    if (i < kPracticeMaxEntries) s.failEvents[i] = e;
  }
  if (!PracticeReadInt(in, &k)) return;
  s.taskUpdateCount = PracticeClamp(k);
  {
    std::string line;
    int limit = 0, past = 0;
    // Both numbers share one line: the time limit in seconds and whether play runs on after the
    // last checkpoint.
    if (!in.Next(&line) || std::sscanf(line.c_str(), "%d %d", &limit, &past) != 2) return;
    s.timeLimit = limit;
    s.runPastCompletion = past != 0 ? 1 : 0;
  }

  if (!PracticeSection(in, "PRACTICEPLAYERINIT")) return;
  // One line per player, the whole first team before the second; a team's row starts at team *
  // kPracticeTeamPlayers.
  for (int i = 0; i < 2 * kPracticeTeamPlayers; ++i) {
    std::string line;
    float x = 0, z = 0, facing = 0;
    int task = 0;
    if (!in.Next(&line) || std::sscanf(line.c_str(), "%f %f %f %d", &x, &z, &facing, &task) != 4) return;
    s.players[i] = PracticePlayerInit{x, 0.0f, z, facing, task};
  }

  if (!PracticeSection(in, "CHECKPOINTDATA")) return;
  // Needs the unclamped n to consume every line, and the clamped count to know how many to keep.
  if (!PracticeReadChecks(in, n, s.checkpoints, s.checkpointCount, s.checkpointEvents)) return;
  if (!PracticeSection(in, "FAILPOINTDATA")) return;
  if (!PracticeReadChecks(in, m, s.failPoints, s.failCount, s.failEvents)) return;

  if (!PracticeSection(in, "TASKUPDATE")) return;
  // Each update is a line of four numbers followed by count lines with one player index each.
  for (std::int32_t g = 0; g < k; ++g) {
    std::string line;
    int team = 0, count = 0, checkpoint = 0, task = 0;
    if (!in.Next(&line) || std::sscanf(line.c_str(), "%d %d %d %d", &team, &count, &checkpoint, &task) != 4) return;
    PracticeTaskUpdate u{};
    u.team = team;
    u.checkpoint = checkpoint;
    u.task = task;
    for (int i = 0; i < count; ++i) {
      std::int32_t index = 0;
      if (!PracticeReadInt(in, &index)) return;
      // A team holds 11 players: other indexes name nobody.
      if (index >= 0 && index < kPracticeTeamPlayers && u.count < kPracticeTeamPlayers) u.players[u.count++] = index;
    }
    // Updates beyond the table are parsed and dropped.
    if (g < kPracticeMaxEntries) s.taskUpdates[g] = u;
  }
}

std::int32_t PracticeWholeSeconds() { return std::int32_t(g_practice.elapsed); }

// Compares whole seconds: with a limit of 60, 59.9 is still judged and 60.0 is not. Completion
// does not end the judging, so event 91 can still fail a completed attempt.
bool PracticeJudging() {
  const PracticeState& s = g_practice;
  return PracticeWholeSeconds() < s.timeLimit && !s.failed;
}

// Setting the next checkpoint back to 0 also takes back any progress, so that PracticeStartAttempt
// does not take a failed drill with checkpoints for a finished one.
void PracticeFail() {
  PracticeState& s = g_practice;
  ++s.failedAttempts;
  s.nextCheckpoint = 0;
  s.failed = 1;
  s.failSecond = PracticeWholeSeconds();
}

void PracticeReach() {
  PracticeState& s = g_practice;
  ++s.nextCheckpoint;
  // With runPastCompletion set nothing is marked as completed here, and the attempt goes on to the
  // time limit.
  if (s.nextCheckpoint == s.checkpointCount && !s.runPastCompletion) {
    s.completionSecond = PracticeWholeSeconds();
    s.completed = 1;
  }
}

// Each pair bounds one coordinate, both ends inclusive: the first the x, the
// second the height, the third the z. A pair of (0, 0) bounds nothing: the
// checkpoints give no height, and the goal regions no depth.
bool PracticeInRange(float v, float lo, float hi) { return (lo == 0 && hi == 0) || (v >= lo && v <= hi); }
bool PracticeInArea(const COORD3& b, float x0, float x1, float y0, float y1, float z0, float z1) {
  return PracticeInRange(b.x, x0, x1) && PracticeInRange(b.y, y0, y1) && PracticeInRange(b.z, z0, z1);
}

// The records hold codes and indexes as floats; the cast cuts towards zero.
std::int32_t PracticeTrunc(float f) { return std::int32_t(f); }

// Null for a team or index out of range. Callers check for it, since an event without a player
// would otherwise match.
const Player* PracticeExpected(std::int32_t team, std::int32_t index) {
  if (team < 0 || team > 1 || index < 0 || index >= kPracticeTeamPlayers) return nullptr;
  return PRACTICE_world().TeamPlayer(team, index);
}

const Player* PracticePayloadPlayer(const void* payload) {
  return payload ? static_cast<const PracticePlayerFields*>(payload)->player : nullptr;
}

// The test of the next checkpoint's event.
bool PracticeEventHolds(std::int32_t event, const void* payload, const PracticeCheckRecord& c) {
  // What the leading values mean depends on the event: mostly team, index and an extra code, but
  // for 142 a code, team and index, and for 143 a plain value.
  const std::int32_t f0 = PracticeTrunc(c.f[0]), f1 = PracticeTrunc(c.f[1]), f2 = PracticeTrunc(c.f[2]);
  const Player* expected = PracticeExpected(f0, f1);
  switch (event) {
    case 82:
    case 144:
      return expected && PracticePayloadPlayer(payload) == expected;
    case 84: {
      if (!payload || !expected) return false;
      const DribbleKickFields* k = static_cast<const DribbleKickFields*>(payload);
      // f2 is a bit mask and one shared bit is enough: 6 accepts a kick with bit 2 or bit 4. A
      // mask of 0 matches nothing.
      return k->player == expected && (k->flags & std::uint32_t(f2)) != 0;
    }
    case 130: {
      // The two sides by x and the upper and lower band by height. A ball at x 150 and height 80
      // lies in the second row, which a record selects with f2 = 2.
      static constexpr float kRegions[4][6] = {{-250, -100, 65, 150, 0, 0},
                                               {100, 250, 65, 150, 0, 0},
                                               {-250, -100, 0, 65, 0, 0},
                                               {100, 250, 0, 65, 0, 0}};
      // Any other f2 leaves the place open, and only the scorer counts.
      if (f2 >= 1 && f2 <= 4) {
        const float* r = kRegions[f2 - 1];
        if (!PracticeInArea(PRACTICE_world().BallPosition(), r[0], r[1], r[2], r[3], r[4], r[5])) return false;
      }
      return payload && expected && static_cast<const PracticeGoalFields*>(payload)->scorer == expected;
    }
    case 142: {
      if (!payload) return false;
      const DribblePassTouchFields* t = static_cast<const DribblePassTouchFields*>(payload);
      const Player* who = PracticeExpected(f1, f2);
      return t->code == f0 && who && t->player == who;
    }
    case 143: {
      if (!payload) return false;
      const PracticeValueFields* v = static_cast<const PracticeValueFields*>(payload);
      return v->flag == 1 && v->value == f0;
    }
    default:
      // A checkpoint with some other event cannot be met by an event; only the position test in
      // PracticeTick can reach it.
      return false;
  }
}

}  // namespace

// A writable reference to the live state, not a copy.
PracticeState& PRACTICE_state() { return g_practice; }

// Clears the done marks and attemptRan before reading, so even an empty text starts the drills
// afresh and the next start does not judge an earlier attempt.
void PracticeParseSetup(std::string_view text) {
  PracticeState& s = g_practice;
  for (std::int32_t& d : s.done) d = 0;
  s.attemptRan = 0;
  PracticeLines in(text);
  std::int32_t count = 0, first = -1;
  if (!PracticeReadInt(in, &count)) return;
  s.taskCount = PracticeClamp(count);
  // A first task of -1, or one out of range, keeps the current task.
  if (PracticeReadInt(in, &first) && first != -1 && first >= 0 && first < kPracticeMaxEntries) s.currentTask = first;
}

// Puts in the values that stand if the script lacks the task or breaks off early. The failed
// attempt count is left alone, because it adds up over retries of the same drill.
void PracticeResetAttempt() {
  PracticeState& s = g_practice;
  s.checkpointCount = s.failCount = s.taskUpdateCount = 0;
  for (int i = 0; i < kPracticeMaxEntries; ++i) {
    s.checkpointEvents[i] = s.failEvents[i] = 0;
    s.checkpoints[i] = s.failPoints[i] = PracticeCheckRecord{};
    s.taskUpdates[i] = PracticeTaskUpdate{};
  }
  // Marks every player as not placed, without a facing and without a task; the placing functions
  // skip these values.
  for (PracticePlayerInit& p : s.players) p = PracticePlayerInit{kPracticeNoPosition, 0, 0, -1.0f, -1};
  s.failed = 0;
  s.nextCheckpoint = 0;
  s.timeLimit = kPracticeDefaultTimeLimit;
  s.runPastCompletion = 0;
  s.ballStart = COORD3{0, 0, 0};
  s.failSecond = s.completionSecond = 0;
  s.ending = 0;
  s.completed = 0;
  s.startTick = PRACTICE_world().MatchTick();
  s.elapsed = 0;
}

void PracticeParseTask(std::string_view text, std::int32_t task) {
  PracticeLines in(text);
  std::string line;
  // The header's number must be the task's (a block for task 10 is not
  // task 1's).
  while (in.Next(&line)) {
    // The first block with the number is used. If none has it, the attempt runs on its defaults.
    if (!line.empty() && line[0] == '{' && PracticeHeaderNumber(line) == task) {
      PracticeParseBlock(in);
      return;
    }
  }
}

void PracticeReadSetup() {
  if (PRACTICE_world().GameMode() != kPracticeGameMode) return;
  std::string text;
  PRACTICE_world().LoadText("npracticesetup.txt", &text);
  PracticeParseSetup(text);
}

// Judges the attempt before, picks the drill, then clears and parses. The order matters: the check
// for a finished drill reads the counters that PracticeResetAttempt sets to 0.
void PracticeStartAttempt() {
  PracticeWorld& w = PRACTICE_world();
  if (w.GameMode() != kPracticeGameMode) return;
  PracticeState& s = g_practice;
  s.script.clear();
  w.LoadText("npractice.txt", &s.script);
  // All checkpoints reached in an attempt that really ran. Otherwise the same drill is tried
  // again.
  if (s.attemptRan && s.nextCheckpoint == s.checkpointCount) {
    s.failedAttempts = 0;
    if (s.currentTask >= 0 && s.currentTask < kPracticeMaxEntries) s.done[s.currentTask] = 1;
    // Wraps around: after task 3 of 4 comes task 0.
    const std::int32_t after = s.taskCount > 0 ? (s.currentTask + 1) % s.taskCount : 0;
    std::int32_t next = -1;
    if (!s.done[after]) {
      next = after;
    } else {
      // When the following task is done already, the first open one before the current task is
      // taken.
      for (std::int32_t i = 0; i < s.currentTask && i < kPracticeMaxEntries; ++i)
        if (!s.done[i]) {
          next = i;
          break;
        }
    }
    // With nothing open the setup is read again, which clears the done marks and begins a new
    // round.
    if (next >= 0) s.currentTask = next;
    else PracticeReadSetup();
  }
  PracticeResetAttempt();
  PracticeParseTask(s.script, s.currentTask);
  // Set last, because reading the setup again clears it.
  s.attemptRan = 1;
}

// out is written in any game mode; only the result says whether to use it.
bool PracticeGetBallStart(COORD3* out) {
  *out = g_practice.ballStart;
  return PRACTICE_world().GameMode() == kPracticeGameMode;
}

namespace {
// Each player the drill places, with his point.
template <typename Visit>
void PracticeEachPlaced(Visit visit) {
  // Shared by placing and putting, so both skip the same players: those without a position and
  // those the world does not have.
  PracticeWorld& w = PRACTICE_world();
  if (w.GameMode() != kPracticeGameMode) return;
  for (int i = 0; i < 2 * kPracticeTeamPlayers; ++i) {
    const PracticePlayerInit& p = g_practice.players[i];
    if (p.x == kPracticeNoPosition) continue;
    // The flat index splits into team and player: with 11 to a team, 14 is player 3 of team 1.
    if (Player* pl = w.TeamPlayer(i / kPracticeTeamPlayers, i % kPracticeTeamPlayers)) visit(w, pl, COORD3{p.x, 0, p.z});
  }
}
}  // namespace

// Gives each player his point as a move target, whereas PracticePutPlayers hands the point to
// PutAt.
void PracticePlacePlayers() {
  PracticeEachPlaced([](PracticeWorld& w, Player* p, const COORD3& at) { w.SetMoveTarget(p, at); });
}

void PracticePutPlayers() {
  PracticeEachPlaced([](PracticeWorld& w, Player* p, const COORD3& at) { w.PutAt(p, at); });
}

// Works without regard to the position: a player who is not placed can still be given a facing,
// and -1 leaves his own as it is.
void PracticeSetFacings(std::int32_t team) {
  PracticeWorld& w = PRACTICE_world();
  if (w.GameMode() != kPracticeGameMode || team < 0 || team > 1) return;
  for (int i = 0; i < kPracticeTeamPlayers; ++i) {
    const PracticePlayerInit& p = g_practice.players[team * kPracticeTeamPlayers + i];
    if (p.facing == -1.0f) continue;
    if (Player* pl = w.TeamPlayer(team, i)) w.SetFacing(pl, p.facing);
  }
}

void PracticeSetTasks(std::int32_t team) {
  PracticeWorld& w = PRACTICE_world();
  if (w.GameMode() != kPracticeGameMode || team < 0 || team > 1) return;
  for (int i = 0; i < kPracticeTeamPlayers; ++i) {
    const PracticePlayerInit& p = g_practice.players[team * kPracticeTeamPlayers + i];
    // -1 leaves the player in the task he has.
    if (p.task == -1) continue;
    if (Player* pl = w.TeamPlayer(team, i)) w.SetTask(pl, p.task);
  }
}

// Updates the clock, judges the ball's position, hands out tasks, then looks for the end. Later
// steps see what the earlier ones changed, so a failure on this tick already brings in the task
// updates for checkpoint 0.
void PracticeTick() {
  PracticeWorld& w = PRACTICE_world();
  if (w.GameMode() != kPracticeGameMode) return;
  PracticeState& s = g_practice;
  s.elapsed = (w.MatchTick() - s.startTick) / kPracticeTicksPerSecond;

  if (PracticeJudging()) {
    const Player* holder = w.BallHolder();
    bool failedNow = false;
    // The area records count only if the drill lists this kind among its fail events.
    if (PracticeIsFailKind(kPracticeAreaFailKind)) {
      for (std::int32_t i = 0; i < s.failCount && !failedNow; ++i) {
        const PracticeCheckRecord& f = s.failPoints[i];
        // f[4] and f[5] limit when the area is forbidden: with 2 and 10, a held ball inside it
        // fails the attempt while fewer than two checkpoints are reached and under 10 seconds have
        // passed.
        if (s.nextCheckpoint < PracticeTrunc(f.f[4]) && s.elapsed < f.f[5] && holder &&
            PracticeInArea(w.BallPosition(), f.f[0], f.f[1], 0, 0, f.f[2], f.f[3])) {
          PracticeFail();
          failedNow = true;
        }
      }
    }
    // A failure has just set the next checkpoint to 0; without failedNow the first checkpoint
    // could be reached on the same tick.
    if (!failedNow && s.nextCheckpoint < s.checkpointCount && holder) {
      const PracticeCheckRecord& c = s.checkpoints[s.nextCheckpoint];
      const float h = w.HeadingToBall(holder);
      // Two heading ranges allow a sector that straddles the point where headings wrap. Unlike the
      // area pairs, a (0, 0) range here is not open: it admits heading 0 only.
      if (PracticeInArea(w.BallPosition(), c.f[0], c.f[1], 0, 0, c.f[2], c.f[3]) &&
          ((h >= c.f[4] && h <= c.f[5]) || (h >= c.f[6] && h <= c.f[7])))
        PracticeReach();
    }
  }

  // Applied on every tick while the checkpoint number matches, not just when it changes, so
  // SetTask is repeated for these players.
  for (std::int32_t i = 0; i < s.taskUpdateCount; ++i) {
    const PracticeTaskUpdate& u = s.taskUpdates[i];
    if (u.checkpoint != s.nextCheckpoint || u.team < 0 || u.team > 1) continue;
    for (std::int32_t j = 0; j < u.count; ++j)
      if (Player* p = w.TeamPlayer(u.team, u.players[j])) w.SetTask(p, u.task);
  }

  // The second test matters because a failure after completion leaves completed set but puts the
  // checkpoint back to 0.
  const bool completed = s.completed && s.nextCheckpoint == s.checkpointCount;
  const std::int32_t whole = PracticeWholeSeconds();
  if (!s.ending && (s.failed || completed || whole >= s.timeLimit)) {
    // The delay runs from the moment that decided the attempt, failure first: failed at second 12,
    // it ends at 12 + kPracticeEndDelay, not after the time limit.
    const std::int32_t endSecond =
        (s.failed ? s.failSecond : completed ? s.completionSecond : s.timeLimit) + kPracticeEndDelay;
    if (whole >= endSecond) {
      // Once: the restart of play starts the next attempt.
      s.ending = 1;
      w.RestartPlay();
    }
  }
}

// Judges the drill as events arrive, while PracticeTick judges the ball's position; both advance
// the same checkpoint counter.
void PracticeOnEvent(std::int32_t event, const void* payload) {
  if (PRACTICE_world().GameMode() != kPracticeGameMode || !PracticeJudging()) return;
  PracticeState& s = g_practice;
  if (event == 91) {
    // In the first second of an attempt event 91 is ignored.
    if (s.elapsed >= 1.0f) PracticeFail();
    return;
  }
  // Once all checkpoints are reached, further events, 130 included, change nothing.
  if (s.nextCheckpoint >= s.checkpointCount) return;
  if (event == s.checkpointEvents[s.nextCheckpoint]) {
    // An event of the right kind that fails its test is ignored and may come again, except 130,
    // which fails the attempt.
    if (PracticeEventHolds(event, payload, s.checkpoints[s.nextCheckpoint])) PracticeReach();
    else if (event == 130) PracticeFail();
  } else if (event == 130) {
    // Event 130 while the drill waits for something else also ends the attempt.
    PracticeFail();
  }
}

bool PracticeIsFailKind(std::int32_t kind) {
  for (std::int32_t i = 0; i < g_practice.failCount; ++i)
    if (g_practice.failEvents[i] == kind) return true;
  return false;
}

std::int32_t PracticeCurrentTask() { return g_practice.currentTask; }
std::int32_t PracticeTaskCount() { return g_practice.taskCount; }
std::int32_t PracticeNextCheckpoint() { return g_practice.nextCheckpoint; }
std::int32_t PracticeCheckpointCount() { return g_practice.checkpointCount; }
float PracticeElapsed() { return g_practice.elapsed; }
std::int32_t PracticeTimeLimit() { return g_practice.timeLimit; }
bool PracticeFailed() { return g_practice.failed != 0; }
std::int32_t PracticeFailedAttempts() { return g_practice.failedAttempts; }
