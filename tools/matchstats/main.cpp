// ob2_matchstats: plays whole seeded matches of the sample squads headless
// and prints one record a match (a JSON object on a line of its own): every
// team statistic both data blocks keep, the restarts each side took, how
// long each kind of restart kept the ball out of play, own goals, how the
// match ended and the checks a sound match passes (a period within its
// length, no loose ball left at rest in play, saves within the opponent's
// shots on target). tools/matchstats/matchstats.py runs it on several
// processes and sums the records up.
//
//   ob2_matchstats [--half SECONDS] [--bench] [--no-presentation] [--detail]
//                  [--watch FROM-TO] [--set KEY=VALUE] SEED...
//
// --half sets the half length in seconds (2700, a 90-minute match);
// --bench sets the match up as bench/fullmatch does (no set-play catalogue
// nor animation data); --no-presentation plays the simulation alone;
// --detail adds, for finding where play goes wrong, how often each event
// id was sent, how often the players entered each task, each own goal's
// last touches and each offside (the pass and the flagged player as the
// pass found him, below); --watch prints,
// every 25th tick from FROM to TO, the game state, the ball and every
// player's task and position on stderr; --set KEY=VALUE (repeatable) plays
// with a tuning value other than the built-in one, to measure a change
// before making it.
// Each match starts with a line "start SEED" on stderr, so a runner can
// name the seed a crash happened on.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/main/defaults.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/game/driver/sampleblocks.h"
#include "engine/sim/game/game.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/supportrun.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/statehash.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

constexpr int kTicksPerSecond = 50;
// A ball without a possessor that lies still for longer than this in play
// (ticks) is a fault: someone always goes for a loose ball.
constexpr int kRestLimitTicks = 30 * kTicksPerSecond;

// The team statistics by name, in the data block's order (16, the shoot-out
// score of the record, is not written by a played match).
const char* const kTeamStatNames[kTeamStatCount] = {
    "corners",   "offsides",      "shots",        "onTarget",       "goals",       "passAttempts", "passes",
    "fouls",     "yellow",        "red",          "tackleAttempts", "tackles",     "shootoutGoals", "saves",
    "conceded",  "goalKicks",     "shootoutScore", "possession",    "defPoss",     "attPoss",      "midPoss",
    "leftPoss",  "rightPoss",     "centrePoss",   "result"};

// What the event bus tells of a match, beside the team blocks.
struct EventTally {
  int shotKicks = 0;     // kicks the dribble code flags as shots (84, flag 4)
  int keeperSaves = 0;   // the keepers' save events (135)
  int foulReports = 0;   // fouls reported to the referee (55)
  // Fouls the referee gave (the booking step of every foul's free kick or
  // penalty, 116): one given at once (56) and one given after advantage
  // (no 56) alike. Counting 56 missed the second kind.
  int foulsCalled = 0;
  int foulsLetGo = 0;  // fouls the referee let go (119)
  int offsideChecks = 0;   // possessions checked for offside (53)
  // Where the defending keeper stood at each shot: his ground distance from
  // the line between the ball and his goal's centre, and his distance out
  // from his goal line (units summed, and the shots they were measured at).
  long keeperOffLineSum = 0, keeperDepthSum = 0, shotDistanceSum = 0;
  int placedShots = 0;
  // The defending side's first defender (the presser) at each shot: his
  // ground distance from the shooter summed over the shots he existed at,
  // and the shots at which he stood goal-side (nearer the goal than the
  // shooter, within 1/8 turn of the shooter's line to the goal's centre).
  long presserDistanceSum = 0;
  int presserShots = 0, presserGoalSide = 0;
};
EventTally g_events;
// With --detail: sends per event id, and task entries per task id.
bool g_detail = false;
long g_watchFrom = -1, g_watchTo = -1;

// With --detail: the ball's latest touches (a kick, a taking of the ball, a
// touch that made a player its last possessor), so that each own goal can
// be told by the touches that led to it.
struct Touch {
  long tick = 0;
  int player = -1;  // team x 11 + index
  int slot = -1, task = -1, touchKind = 0;
  std::uint32_t kickFlags = 0;
  bool kick = false;
  float x = 0, y = 0, z = 0;
};
constexpr int kTouchesKept = 5;
Touch g_touches[kTouchesKept];
int g_touchCount = 0;
long g_tick = 0;
struct TouchMarks {
  std::int32_t motionSerial = -1;
  const Player* possessor = nullptr;
  const Player* lastPossessor = nullptr;
  const Player* lastKicker = nullptr;
} g_touchMarks;
std::vector<std::string> g_ownGoals;


int PlayerNumber(const Player* p) { return p ? PLAYER_team(p) * 11 + PLAYER_index(p) : -1; }

void NoteTouches() {
  const BALL_STATE_DEF& b = BALL_state();
  TouchMarks now{b.motionSerial, b.possessor, b.lastPossessor, b.lastKicker};
  const bool kicked = now.motionSerial != g_touchMarks.motionSerial || now.lastKicker != g_touchMarks.lastKicker;
  const bool taken = now.possessor && now.possessor != g_touchMarks.possessor;
  const bool touched = now.lastPossessor != g_touchMarks.lastPossessor;
  g_touchMarks = now;
  const Player* who = taken ? now.possessor : (kicked && now.lastKicker ? now.lastKicker : (touched ? now.lastPossessor : nullptr));
  if (!who) return;
  Touch t;
  t.tick = g_tick;
  t.player = PlayerNumber(who);
  t.slot = who->slot;
  t.task = (kicked && who == now.lastKicker) ? b.lastKickerTask : who->task;
  t.touchKind = b.lastTouchKind;
  t.kickFlags = b.kickFlags;
  t.kick = kicked && who == now.lastKicker;
  t.x = b.position.x;
  t.y = b.position.y;
  t.z = b.position.z;
  if (g_touchCount == kTouchesKept) {
    for (int i = 1; i < kTouchesKept; ++i) g_touches[i - 1] = g_touches[i];
    --g_touchCount;
  }
  g_touches[g_touchCount++] = t;
}

// An own goal as a JSON object: the own-goal player and the touches before
// it, newest last.
void NoteOwnGoal(const Player* own) {
  NoteTouches();
  char buf[200];
  std::snprintf(buf, sizeof buf, "{\"tick\":%ld,\"player\":%d,\"slot\":%d,\"task\":%d,\"touches\":[", g_tick,
                PlayerNumber(own), own->slot, own->task);
  std::string out = buf;
  for (int i = 0; i < g_touchCount; ++i) {
    const Touch& t = g_touches[i];
    std::snprintf(buf, sizeof buf,
                  "%s{\"tick\":%ld,\"player\":%d,\"slot\":%d,\"task\":%d,\"kick\":%s,\"flags\":%u,\"touchKind\":%d,"
                  "\"at\":[%.0f,%.0f,%.0f]}",
                  i ? "," : "", t.tick, t.player, t.slot, t.task, t.kick ? "true" : "false", t.kickFlags, t.touchKind,
                  double(t.x), double(t.y), double(t.z));
    out += buf;
  }
  out += "]}";
  g_ownGoals.push_back(out);
}

// With --detail: the pass an offside is called on and the flagged player as
// the pass found him. Each kick that leaves team-mates beyond the line
// (event 54) replaces the note of the one before; an offside call reads it.
// Depths are in units beyond the line the player's side faces (positive
// beyond, toward the goal his side attacks).
struct OffsideNote {
  const Player* player = nullptr;
  float margin = 0;       // as the rules recorded him
  float targetDepth = 0;  // his positioning order's target
  float lineTargetDepth = 0;
  std::int32_t task = -1, supportRun = 0, runKind = -1, runState = -1, orderKind = -1;
  std::int32_t holdCounter = 0, holdLimit = 0;
  float speed = 0;
  // The clip he plays: its bank category and index (-1 when none).
  std::int32_t clipCategory = -1, clip = -1;
};
struct OffsidePass {
  long tick = 0;
  const Player* kicker = nullptr;
  const Player* receiver = nullptr;  // the kick's pass receiver, when it names one
  std::int32_t kickerTask = -1;
  std::uint32_t kickFlags = 0;
  COORD3 from{0, 0, 0};
  OffsideNote notes[kOffsideCandidates];
  int count = 0;
};
// The latest such kick and the one before it: a player flagged as he takes
// the ball may kick it on in the same tick, before the call is read.
OffsidePass g_offsidePass, g_offsidePassBefore;
std::vector<std::string> g_offsides;

float DepthBeyondLine(const Player* p, float z) {
  const std::int32_t side = PLAYER_team(p);
  const float sign = TEAM_attackedGoalLineZ(side) > 0 ? 1.0f : -1.0f;
  return (z - TEAM_getOffsideLine(side)) * sign;
}

void NoteOffsidePass() {
  g_offsidePassBefore = g_offsidePass;
  OffsidePass& o = g_offsidePass;
  const BALL_STATE_DEF& b = BALL_state();
  o = OffsidePass{};
  o.tick = g_tick;
  o.kicker = b.lastKicker;
  o.kickerTask = b.lastKickerTask;
  o.kickFlags = b.kickFlags;
  o.from = b.position;
  AiPosition* ai = AiPosition::Get();
  const RulesState& r = RULES_state();
  for (int i = 0; i < r.offsideCount && i < kOffsideCandidates; ++i) {
    const Player* p = r.offside[i].player;
    OffsideNote& n = o.notes[o.count++];
    n.player = p;
    n.margin = r.offside[i].margin;
    n.task = p->task;
    n.speed = p->actor ? p->actor->speed : 0;
    if (const MOVERT::Sequence* seq = p->actor ? p->actor->GetCurrentSequence() : nullptr) {
      n.clipCategory = seq->category;
      n.clip = seq->index;
    }
    const AiPlayerBlock* blk = ai ? ai->Block(p) : nullptr;
    if (!blk) continue;
    n.supportRun = blk->supportRun;
    if (blk->supportRun == 1 && blk->run) {
      n.runKind = blk->run->kind;
      n.runState = blk->run->state;
    }
    n.orderKind = blk->orderKind;
    n.holdCounter = blk->holdCounter;
    n.holdLimit = blk->holdLimit;
    n.targetDepth = DepthBeyondLine(p, blk->order.target.z);
    n.lineTargetDepth = DepthBeyondLine(p, blk->lineTarget.z);
  }
}

// An offside call as a JSON object: the flagged player, the pass, and the
// player now, as he receives.
const OffsideNote* FindOffsideNote(const OffsidePass& o, const Player* p) {
  for (int i = 0; i < o.count; ++i)
    if (o.notes[i].player == p) return &o.notes[i];
  return nullptr;
}

void NoteOffside(const Player* p) {
  const OffsideNote* n = FindOffsideNote(g_offsidePass, p);
  if (!n && (n = FindOffsideNote(g_offsidePassBefore, p))) g_offsidePass = g_offsidePassBefore;
  const OffsidePass& o = g_offsidePass;
  if (n) n = FindOffsideNote(o, p);
  const COORD3 at = PLAYER_actorPosition(p);
  const float dx = at.x - o.from.x, dz = at.z - o.from.z;
  char buf[480];
  std::snprintf(buf, sizeof buf,
                "{\"tick\":%ld,\"player\":%d,\"slot\":%d,\"role\":%d,\"taskNow\":%d,\"ticksSincePass\":%ld,"
                "\"passLength\":%.0f,\"passer\":%d,\"passerTask\":%d,\"kickFlags\":%u,\"receiver\":%d",
                g_tick, PlayerNumber(p), p->slot, p->aiRole, p->task, g_tick - o.tick, double(std::sqrt(dx * dx + dz * dz)),
                PlayerNumber(o.kicker), o.kickerTask, o.kickFlags, PlayerNumber(o.receiver));
  std::string out = buf;
  if (n) {
    std::snprintf(buf, sizeof buf,
                  ",\"margin\":%.0f,\"task\":%d,\"speed\":%.2f,\"supportRun\":%d,\"runKind\":%d,\"runState\":%d,"
                  "\"orderKind\":%d,\"holdCounter\":%d,\"holdLimit\":%d,\"targetDepth\":%.0f,\"lineTargetDepth\":%.0f,"
                  "\"clipCategory\":%d,\"clip\":%d",
                  double(n->margin), n->task, double(n->speed), n->supportRun, n->runKind, n->runState, n->orderKind,
                  n->holdCounter, n->holdLimit, double(n->targetDepth), double(n->lineTargetDepth), n->clipCategory,
                  n->clip);
    out += buf;
  }
  out += "}";
  g_offsides.push_back(out);
}

void Watch(long tick) {
  const GameFlow& g = GAME_flow();
  const BALL_STATE_DEF& b = BALL_state();
  std::fprintf(stderr,
               "W %ld state %d prev %d restart %d team %d clock %d ball %.0f %.0f %.0f v %.1f %.1f %.1f holder %d lines %.0f %.0f\n",
               tick, g.gameState, g.previousGameState, g.restartKind, g.restartTeam, g.periodSecond,
               double(b.position.x), double(b.position.y), double(b.position.z), double(b.velocity.x),
               double(b.velocity.y), double(b.velocity.z),
               b.possessor ? PLAYER_team(b.possessor) * 11 + PLAYER_index(b.possessor) : -1,
               double(TEAM_getRecord(0).offsideLine), double(TEAM_getRecord(1).offsideLine));
  for (int n = 0; n < 22; ++n) {
    const Player& p = PLAYERS_pool()[n];
    const COORD3 at = PLAYER_actorPosition(&p);
    // The current animation instance by its type: a player whose task
    // waits on an instance that is not playing stands still.
    const MOVERT::SeqInstPtr current = p.actor ? p.actor->GetCurrentInstance() : MOVERT::SeqInstPtr();
    const MOVERT::SequenceInstance* inst = current.get();
    MOVERT::SequenceInstance* live = current.get();
    const MOVERT::Sequence* seq = p.actor ? p.actor->GetCurrentSequence() : nullptr;
    std::fprintf(stderr,
                 "  %d: task %d sub %d ticks %d at %.0f %.0f speed %.2f instance %s time %.1f left %.1f rate %.2f"
                 " clip %d/%d facing %.3f wants %.3f to %.0f %.0f limit %.2f\n",
                 n, p.task, p.subState, p.taskTicks, double(at.x), double(at.z),
                 double(p.actor ? p.actor->speed : 0), inst ? typeid(*inst).name() : "-",
                 live ? double(live->GetTime()) : 0.0, live ? double(live->GetRemainingTime()) : 0.0,
                 live ? double(live->GetRate()) : 0.0, seq ? int(seq->category) : -1, seq ? int(seq->index) : -1,
                 double(p.actor ? p.actor->facing : 0), double(p.actor ? p.actor->targetFacing : 0),
                 double(p.actor ? p.actor->targetPoint.x : 0), double(p.actor ? p.actor->targetPoint.z : 0),
                 double(p.actor ? p.actor->speedLimit : 0));
  }
}
// The last shot's keeper, for the detail run's goal lines: the tasks he
// was in from the shot on (a bit a task id), his distance off the shot's
// line and the shot's distance at the strike.
struct ShotProbe {
  const Player* keeper = nullptr;
  long tick = 0;
  std::uint64_t tasks = 0;
  int offLine = 0, distance = 0;
};
ShotProbe g_shotProbe;

// The keeper's goal is the end he stands nearer (the ends change at half
// time); the ball is where the shot is struck.
void PlaceKeeperAtShot(const Player* shooter) {
  const Player* keeper = TEAM_getGoalkeeper(1 - PLAYER_team(shooter));
  if (!keeper) return;
  g_shotProbe = ShotProbe{keeper, g_tick, 0, 0, 0};
  const COORD3 k = PLAYER_actorPosition(keeper);
  const COORD3 b = BALL_state().position;
  const float L = PITCH_constants().halfLength;
  const float gz = k.z >= 0 ? L : -L;
  const float dx = -b.x, dz = gz - b.z;
  const float len2 = dx * dx + dz * dz;
  float u = len2 > 0 ? ((k.x - b.x) * dx + (k.z - b.z) * dz) / len2 : 0;
  u = u < 0 ? 0 : (u > 1 ? 1 : u);
  const float ox = b.x + dx * u - k.x, oz = b.z + dz * u - k.z;
  g_events.keeperOffLineSum += long(std::sqrt(ox * ox + oz * oz));
  g_shotProbe.offLine = int(std::sqrt(ox * ox + oz * oz));
  g_shotProbe.distance = int(std::sqrt(len2));
  g_events.keeperDepthSum += long(std::fabs(gz - k.z));
  g_events.shotDistanceSum += long(std::sqrt(len2));
  ++g_events.placedShots;
  const AiPosition* ai = AiPosition::Get();
  const Player* presser = ai ? ai->presser : nullptr;
  if (!presser || PLAYER_team(presser) == PLAYER_team(shooter)) return;
  const COORD3 s = PLAYER_actorPosition(shooter), q = PLAYER_actorPosition(presser);
  const float qx = q.x - s.x, qz = q.z - s.z, sx = -s.x, sz = gz - s.z;
  const float qd = std::sqrt(qx * qx + qz * qz), sd = std::sqrt(sx * sx + sz * sz);
  g_events.presserDistanceSum += long(qd);
  ++g_events.presserShots;
  // cos(1/8 turn) = 0.7071.
  if (qd > 0 && sd > 0 && qd < sd && (qx * sx + qz * sz) >= 0.7071f * qd * sd) ++g_events.presserGoalSide;
}

int g_eventCounts[kEventIdCount];
// Fouls by their type: as reported to the referee (55), and as called (the
// foul of the referee's decision, 116: a free kick given at once and one
// given after advantage alike).
constexpr int kFoulTypes = 8;
int g_foulTypesReported[kFoulTypes];
int g_foulTypesCalled[kFoulTypes];
void CountFoulType(int* counts, std::int32_t type) { ++counts[type >= 0 && type < kFoulTypes - 1 ? type : kFoulTypes - 1]; }
constexpr int kTaskIds = 41;
int g_taskEntries[kTaskIds];

void CountEvent(std::int32_t id, const void*) {
  if (id >= 0 && id < kEventIdCount) ++g_eventCounts[id];
}

void TallyEvent(std::int32_t id, const void* payload) {
  switch (id) {
    case 84: {
      DribbleKickFields k;
      std::memcpy(&k, payload, sizeof k);
      // The keepers' kicks share the id with a record of their own (code 99).
      if (k.player && k.report != 99 && (k.flags & 4)) {
        ++g_events.shotKicks;
        PlaceKeeperAtShot(k.player);
      }
      break;
    }
    case 135: ++g_events.keeperSaves; break;
    case 55: {
      ++g_events.foulReports;
      RulesFoulPayload f;
      std::memcpy(&f, payload, sizeof f);
      CountFoulType(g_foulTypesReported, f.foulType);
      break;
    }
    case 116: {
      FoulDecisionRecord d;
      std::memcpy(&d, payload, sizeof d);
      if (d.foul) {
        ++g_events.foulsCalled;
        CountFoulType(g_foulTypesCalled, d.foul->foulType);
      }
      break;
    }
    case 119: ++g_events.foulsLetGo; break;
    case 53: ++g_events.offsideChecks; break;
    case 54:
      if (g_detail) NoteOffsidePass();
      break;
    case 51: {
      // The listeners of 51 read its payload's stored length only.
      RulesDecisionPayload d{};
      std::memcpy(&d, payload, kEventPayloadBytes[51] < sizeof d ? kEventPayloadBytes[51] : sizeof d);
      const Player* own = RULES_state().ownGoalPlayer;
      if (g_detail && d.kind == 6 && own) NoteOwnGoal(own);
      if (g_detail && g_shotProbe.keeper) {
        const COORD3 k = PLAYER_actorPosition(g_shotProbe.keeper), b = BALL_state().position;
        std::fprintf(stderr, "GOAL tick %ld kind %d own %d since shot %ld shot distance %d keeper off line %d "
                     "keeper to ball %.0f ball y %.0f keeper tasks 0x%llx\n", g_tick, int(d.kind), own ? 1 : 0,
                     g_tick - g_shotProbe.tick, g_shotProbe.distance, g_shotProbe.offLine,
                     double(std::sqrt((k.x - b.x) * (k.x - b.x) + (k.z - b.z) * (k.z - b.z))), double(b.y),
                     static_cast<unsigned long long>(g_shotProbe.tasks));
      }
      break;
    }
    default: break;
  }
}

struct PeriodRecord {
  int ticks = 0;
  int clockSecond = 0;
  int length = 0;
  int added = 0;
  bool pastLength = false;
};

// The longest time the referee may hold a period's end back beyond its
// length and added time: twice the play-on limit (a twelfth of the period's
// seconds, at least 80, or 120 in the second half), plus two minutes of a
// held clock for the stoppages within it.
int PeriodLimitTicks(const PeriodRecord& p, int period) {
  int limit = period == 1 ? 120 : 80;
  if ((p.length + p.added + 2 * 250) / 12 > limit) limit = (p.length + p.added + 2 * 250) / 12;
  return (p.length + p.added + 2 * limit + 120) * kTicksPerSecond;
}

void PrintInt(std::string* out, const char* name, long value) {
  *out += ",\"";
  *out += name;
  *out += "\":";
  *out += std::to_string(value);
}

struct MatchRecord {
  std::int32_t seed = 0;
  const char* ending = "fulltime";
  int ticks = 0;
  std::vector<PeriodRecord> periods;
  int restarts[2][6] = {};  // per side: kick-off, throw-in, corner, goal kick, penalty, free kick
  int ownGoals[2] = {}, keeperOwnGoals[2] = {};
  int longestRest = 0, longestRestTick = 0;
  // Ticks of open play (game state 9): the ball in play.
  int inPlayTicks = 0;
  // The ball out of play, by the restart that brought it back (the game
  // state of the restart, kick-off to free kick): stoppages and the ticks
  // from leaving open play to coming back to it. A period's first kick-off
  // counts from the period's start.
  int outStoppages[6] = {}, outTicks[6] = {};
  // The longest an outfield player stood on one spot in play (ticks), who
  // (team x 11 + index), from when, and the task he stood in.
  int longestStill = 0, longestStillPlayer = -1, longestStillFrom = 0, longestStillTask = -1;
  float longestRestX = 0, longestRestZ = 0;
  int finalState = 0;
  std::uint64_t digest = kStateStreamStart;
};

MatchRecord PlayMatch(std::int32_t seed, int halfSeconds, bool presentation) {
  MatchRecord m;
  m.seed = seed;
  g_events = EventTally{};
  std::memset(g_eventCounts, 0, sizeof g_eventCounts);
  std::memset(g_taskEntries, 0, sizeof g_taskEntries);
  std::memset(g_foulTypesReported, 0, sizeof g_foulTypesReported);
  std::memset(g_foulTypesCalled, 0, sizeof g_foulTypesCalled);
  g_touchCount = 0;
  g_touchMarks = TouchMarks{};
  g_ownGoals.clear();
  g_shotProbe = ShotProbe{};
  g_offsides.clear();
  g_offsidePass = g_offsidePassBefore = OffsidePass{};
  int offsidesSoFar = 0;
  std::int32_t lastTask[22];
  for (int n = 0; n < 22; ++n) lastTask[n] = -1;
  GameMatchRun run;
  if (presentation) run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], seed);
  // A match that has not ended when both halves have run past all the
  // rules allow them (added time taken as long as the half itself, and the
  // referee's hold of the period's end) is cut there: twice the match's
  // length alone is less than that allowance in short halves, where a first
  // half of 60 s may end two minutes late.
  long cut = 2L * 2 * halfSeconds * kTicksPerSecond;
  {
    long allowed = 0;
    for (int period = 1; period <= 2; ++period) {
      PeriodRecord most;
      most.length = most.added = halfSeconds;
      allowed += PeriodLimitTicks(most, period);
    }
    if (allowed > cut) cut = allowed;
  }
  int lastState = -1, period = GAME_flow().period, periodStart = 0;
  // Where the ball went out of play and the restart that brings it back.
  int outFrom = 0, outKind = -1;
  int restTicks = 0, restStart = 0;
  int stillTicks[22] = {};
  COORD3 lastAt[22] = {};
  // The running period's clock as the last tick left it (a period start
  // resets it before the next period's first tick).
  PeriodRecord running;
  auto closePeriod = [&](int tick) {
    PeriodRecord p = running;
    p.ticks = tick - periodStart;
    p.pastLength = p.ticks > PeriodLimitTicks(p, int(m.periods.size()));
    m.periods.push_back(p);
    periodStart = tick;
  };
  bool goesOn = true;
  long tick = 0;
  while (goesOn && tick < cut) {
    g_tick = tick + 1;
    goesOn = run.Step();
    ++tick;
    if (g_detail) {
      NoteTouches();
      if (g_shotProbe.keeper && g_shotProbe.keeper->task >= 0 && g_shotProbe.keeper->task < 64)
        g_shotProbe.tasks |= std::uint64_t(1) << g_shotProbe.keeper->task;
      // The pass names its receiver once the kick has been struck.
      const BALL_STATE_DEF& b = BALL_state();
      if (g_offsidePass.tick == g_tick && b.passSerial == b.motionSerial) g_offsidePass.receiver = b.passReceiver;
      const int offsides = TEAM_getData(0).stats[TS_OFFSIDES] + TEAM_getData(1).stats[TS_OFFSIDES];
      if (offsides > offsidesSoFar && RULES_state().foul.fouler) NoteOffside(RULES_state().foul.fouler);
      offsidesSoFar = offsides;
    }
    m.digest = GAME_foldStateHash(m.digest, GAME_stateHash());
    const GameFlow& g = GAME_flow();
    if (g.period != period) {
      closePeriod(int(tick) - 1);
      period = g.period;
      outFrom = int(tick) - 1;
      outKind = -1;
    }
    running.clockSecond = g.periodSecond;
    running.length = g.periodLength;
    running.added = g.periodLength ? (g.addedSeconds / 60 * g.periodLength) / 45 : 0;
    if (g.gameState != lastState) {
      if (g.gameState >= GS_KICKOFF && g.gameState <= GS_FREEKICK && g.restartTeam >= 0 && g.restartTeam < 2)
        ++m.restarts[g.restartTeam][g.gameState];
      if (lastState == GS_IN_PLAY) {
        outFrom = int(tick) - 1;
        outKind = -1;
      }
      if (g.gameState >= GS_KICKOFF && g.gameState <= GS_FREEKICK) outKind = g.gameState;
      if (g.gameState == GS_IN_PLAY && outKind >= 0) {
        ++m.outStoppages[outKind];
        m.outTicks[outKind] += int(tick) - 1 - outFrom;
      }
      lastState = g.gameState;
    }
    if (tick >= g_watchFrom && tick <= g_watchTo && tick % 25 == 0) Watch(tick);
    if (g_detail) {
      for (int n = 0; n < 22; ++n) {
        const Player& p = PLAYERS_pool()[n];
        if (p.task != lastTask[n] && p.task >= 0 && p.task < kTaskIds) ++g_taskEntries[p.task];
        lastTask[n] = p.task;
      }
    }
    for (int n = 0; n < 22; ++n) {
      const Player& p = PLAYERS_pool()[n];
      const COORD3 at = PLAYER_actorPosition(&p);
      const float dx = at.x - lastAt[n].x, dz = at.z - lastAt[n].z;
      lastAt[n] = at;
      if (g.gameState != GS_IN_PLAY || dx * dx + dz * dz > 0.25f || &p == TEAM_getGoalkeeper(PLAYER_team(&p))) {
        stillTicks[n] = 0;
      } else if (++stillTicks[n] > m.longestStill) {
        m.longestStill = stillTicks[n];
        m.longestStillPlayer = n;
        m.longestStillFrom = int(tick) - stillTicks[n] + 1;
        m.longestStillTask = p.task;
      }
    }
    if (g.gameState == GS_IN_PLAY) ++m.inPlayTicks;
    const BALL_STATE_DEF& ball = BALL_state();
    const float speed = std::sqrt(ball.velocity.x * ball.velocity.x + ball.velocity.y * ball.velocity.y +
                                  ball.velocity.z * ball.velocity.z);
    const bool atRest = g.gameState == GS_IN_PLAY && !ball.possessor && !ball.handHolder && speed < 0.5f;
    if (!atRest) {
      restTicks = 0;
    } else if (++restTicks == 1) {
      restStart = int(tick);
    }
    if (restTicks > m.longestRest) {
      m.longestRest = restTicks;
      m.longestRestTick = restStart;
      m.longestRestX = ball.position.x;
      m.longestRestZ = ball.position.z;
    }
  }
  if (goesOn) {
    m.ending = "cut";
    closePeriod(int(tick));
  } else if (m.periods.size() < std::size_t(GAME_flow().period) + 1) {
    closePeriod(int(tick));
  }
  m.ticks = int(tick);
  m.finalState = GAME_flow().gameState;
  run.Finish();
  for (int side = 0; side < 2; ++side) {
    const TEAM_DATA_T& t = TEAM_getData(side);
    for (int i = 0; i < t.playerCount; ++i) {
      m.ownGoals[side] += t.players[i].stats[PS_OWN_GOALS];
      if (t.players[i].slot == 0)
        m.keeperOwnGoals[side] += t.players[i].stats[PS_OWN_GOALS];
    }
  }
  return m;
}

std::string RecordLine(const MatchRecord& m) {
  std::string out = "{\"seed\":" + std::to_string(m.seed);
  out += ",\"ending\":\"";
  out += m.ending;
  out += "\"";
  PrintInt(&out, "ticks", m.ticks);
  PrintInt(&out, "finalState", m.finalState);
  out += ",\"periods\":[";
  for (std::size_t i = 0; i < m.periods.size(); ++i) {
    const PeriodRecord& p = m.periods[i];
    out += i ? ",{" : "{";
    out += "\"ticks\":" + std::to_string(p.ticks);
    PrintInt(&out, "clock", p.clockSecond);
    PrintInt(&out, "length", p.length);
    PrintInt(&out, "added", p.added);
    out += std::string(",\"pastLength\":") + (p.pastLength ? "true" : "false") + "}";
  }
  out += "]";
  static const char* const kRestartNames[6] = {"kickOffs", "throwIns", "cornersTaken", "goalKicksTaken",
                                               "penalties", "freeKicks"};
  for (int side = 0; side < 2; ++side) {
    const TEAM_DATA_T& t = TEAM_getData(side);
    out += side ? ",\"away\":{" : ",\"home\":{";
    out += "\"team\":" + std::to_string(t.resultTeamId);
    for (int s = 0; s < kTeamStatCount; ++s) PrintInt(&out, kTeamStatNames[s], t.stats[s]);
    for (int k = 0; k < 6; ++k) PrintInt(&out, kRestartNames[k], m.restarts[side][k]);
    PrintInt(&out, "ownGoals", m.ownGoals[side]);
    PrintInt(&out, "keeperOwnGoals", m.keeperOwnGoals[side]);
    PrintInt(&out, "keeperCollections", STATS_lists().keeperCollections[side]);
    // Penalty kicks scored in play (the goal list's penalty flag, shoot-out
    // kicks apart): set beside "penalties", the kicks taken.
    int penaltyGoals = 0;
    const StatsLists& lists = STATS_lists();
    for (int g = 0; g < lists.goalCount && g < kGoalListMax; ++g) {
      const std::uint8_t f = lists.goals[g].flags;
      if ((f & 1) == side && (f & 0x04) && !(f & 0x08)) ++penaltyGoals;
    }
    PrintInt(&out, "penaltyGoals", penaltyGoals);
    out += "}";
  }
  PrintInt(&out, "shotKicks", g_events.shotKicks);
  PrintInt(&out, "keeperSaveEvents", g_events.keeperSaves);
  PrintInt(&out, "foulReports", g_events.foulReports);
  PrintInt(&out, "foulsCalled", g_events.foulsCalled);
  PrintInt(&out, "foulsLetGo", g_events.foulsLetGo);
  PrintInt(&out, "offsideChecks", g_events.offsideChecks);
  // Per shot, the match's means (units; 48 make a yard).
  const long shots = g_events.placedShots ? g_events.placedShots : 1;
  PrintInt(&out, "keeperOffShotLine", g_events.keeperOffLineSum / shots);
  PrintInt(&out, "keeperDepthAtShot", g_events.keeperDepthSum / shots);
  PrintInt(&out, "shotDistance", g_events.shotDistanceSum / shots);
  PrintInt(&out, "presserAtShot", g_events.presserShots ? int(g_events.presserDistanceSum / g_events.presserShots) : -1);
  PrintInt(&out, "presserGoalSide", g_events.presserGoalSide);
  PrintInt(&out, "shotsWithoutPresser", g_events.placedShots - g_events.presserShots);
  PrintInt(&out, "longestStillTicks", m.longestStill);
  PrintInt(&out, "longestStillPlayer", m.longestStillPlayer);
  PrintInt(&out, "longestStillFrom", m.longestStillFrom);
  PrintInt(&out, "longestStillTask", m.longestStillTask);
  PrintInt(&out, "longestRestTicks", m.longestRest);
  PrintInt(&out, "inPlayPermille", m.ticks ? long(m.inPlayTicks) * 1000 / m.ticks : 0);
  // Mean ticks out of play a stoppage, by its restart (-1 without one).
  static const char* const kOutNames[6] = {"outTicksKickOff",  "outTicksThrowIn", "outTicksCorner",
                                           "outTicksGoalKick", "outTicksPenalty", "outTicksFreeKick"};
  for (int k = 0; k < 6; ++k)
    PrintInt(&out, kOutNames[k], m.outStoppages[k] ? m.outTicks[k] / m.outStoppages[k] : -1);
  PrintInt(&out, "longestRestFrom", m.longestRestTick);
  PrintInt(&out, "longestRestX", long(m.longestRestX));
  PrintInt(&out, "longestRestZ", long(m.longestRestZ));
  out += std::string(",\"restFault\":") + (m.longestRest > kRestLimitTicks ? "true" : "false");
  if (g_detail) {
    out += ",\"events\":{";
    bool first = true;
    for (int id = 0; id < kEventIdCount; ++id) {
      if (!g_eventCounts[id]) continue;
      out += (first ? "\"" : ",\"") + std::to_string(id) + "\":" + std::to_string(g_eventCounts[id]);
      first = false;
    }
    out += "},\"tasks\":{";
    first = true;
    for (int t = 0; t < kTaskIds; ++t) {
      if (!g_taskEntries[t]) continue;
      out += (first ? "\"" : ",\"") + std::to_string(t) + "\":" + std::to_string(g_taskEntries[t]);
      first = false;
    }
    for (const auto& [name, counts] : {std::pair<const char*, const int*>{"foulTypesReported", g_foulTypesReported},
                                       std::pair<const char*, const int*>{"foulTypesCalled", g_foulTypesCalled}}) {
      out += std::string("},\"") + name + "\":{";
      first = true;
      for (int t = 0; t < kFoulTypes; ++t) {
        if (!counts[t]) continue;
        out += (first ? "\"" : ",\"") + std::to_string(t) + "\":" + std::to_string(counts[t]);
        first = false;
      }
    }
    out += "},\"ownGoalTouches\":[";
    for (std::size_t i = 0; i < g_ownGoals.size(); ++i) out += (i ? "," : "") + g_ownGoals[i];
    out += "],\"offsideCalls\":[";
    for (std::size_t i = 0; i < g_offsides.size(); ++i) out += (i ? "," : "") + g_offsides[i];
    out += "]";
  }
  char digest[24];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(m.digest));
  out += std::string(",\"digest\":\"") + digest + "\"}";
  return out;
}

// KEY=VALUE over the built-in tuning: an integer, or a float when the value
// has a point.
bool SetOverride(const std::string& text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return false;
  const std::string key = text.substr(0, eq), value = text.substr(eq + 1);
  char* end = nullptr;
  if (value.find('.') == std::string::npos) {
    const long v = std::strtol(value.c_str(), &end, 10);
    if (*end) return false;
    Settings::Instance().SetInt(key.c_str(), std::int32_t(v));
  } else {
    const float v = std::strtof(value.c_str(), &end);
    if (*end) return false;
    Settings::Instance().SetFloat(key.c_str(), v);
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: ob2_matchstats [--half SECONDS] [--bench] [--no-presentation] [--detail] [--watch FROM-TO] [--set KEY=VALUE] SEED...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int halfSeconds = 45 * 60;
  bool bench = false, presentation = true;
  std::vector<std::int32_t> seeds;
  std::vector<std::string> overrides;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--half") && i + 1 < argc) {
      halfSeconds = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--bench")) {
      bench = true;
    } else if (!std::strcmp(argv[i], "--no-presentation")) {
      presentation = false;
    } else if (!std::strcmp(argv[i], "--detail")) {
      g_detail = true;
    } else if (!std::strcmp(argv[i], "--watch") && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%ld-%ld", &g_watchFrom, &g_watchTo) != 2) return Usage();
    } else if (!std::strcmp(argv[i], "--set") && i + 1 < argc) {
      overrides.push_back(argv[++i]);
    } else {
      char* end = nullptr;
      const long seed = std::strtol(argv[i], &end, 10);
      if (!end || *end || end == argv[i]) return Usage();
      seeds.push_back(std::int32_t(seed));
    }
  }
  if (seeds.empty() || halfSeconds < 1) return Usage();

  HeadlessSettings settings(halfSeconds);
  // The engine's built-in values first, as its start-up writes them; the
  // headless pitch and the half length over them.
  for (const DefaultSet& set : kDefaultSets) MAIN_writeDefaults(set);
  HEADLESS_setPitch();
  Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", halfSeconds);
  for (const std::string& o : overrides)
    if (!SetOverride(o)) return Usage();

  std::vector<char> bank;
  if (!sampleblocks::ReadFile(OB2_SAMPLE_ANIMBANK, &bank)) {
    std::fprintf(stderr, "ob2_matchstats: cannot read the animation bank %s\n", OB2_SAMPLE_ANIMBANK);
    return 1;
  }
  ANIM_setHeadlessBank(bank.data(), bank.size());
  if (!bench) {
    if (!sampleblocks::ReadSetPlays(OB2_SAMPLE_SETPLAYS_INDEX, OB2_SAMPLE_SETPLAYS_ARCHIVE) ||
        !sampleblocks::ReadAnimData(OB2_SAMPLE_ANIMDATA)) {
      std::fprintf(stderr, "ob2_matchstats: cannot read the sample set plays or animation data\n");
      return 1;
    }
    sampleblocks::Connect();
  }
  for (std::int32_t id : {51, 53, 54, 55, 84, 116, 119, 135}) EVENTBUS_register(id, kEventPayloadBytes[id], TallyEvent);
  if (g_detail)
    for (std::int32_t id = 0; id < kEventIdCount; ++id) EVENTBUS_register(id, kEventPayloadBytes[id], CountEvent);

  SampleTeamProvider provider;
  MATCH_setProvider(&provider);
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  for (std::int32_t seed : seeds) {
    std::fprintf(stderr, "start %d\n", seed);
    std::fflush(stderr);
    const MatchRecord m = PlayMatch(seed, halfSeconds, presentation);
    const std::string line = RecordLine(m);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
  }
  return 0;
}
