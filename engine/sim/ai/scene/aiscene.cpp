// The AI scene.
#include "engine/sim/ai/scene/aiscene.h"

#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/simfloat.h"

namespace {

// RecordEvent and SceneDifficulty are plain functions that carry no scene of their own, so they
// reach the live scene through this pointer. The constructor sets it before it connects either
// one.
AiScene* g_scene = nullptr;

// Handler that WatchEvents and the constructor register for event ids. Only the id is kept; the
// payload is ignored.
void RecordEvent(std::int32_t id, const void*) {
  if (!g_scene) return;
  SceneEventLog& log = g_scene->events;
  // The log keeps the earliest kMax ids; later ones are dropped without a count.
  if (log.count < SceneEventLog::kMax) log.ids[log.count++] = std::int16_t(id);
}

// A 4-4-2 for the side defending -z: (x, z) of list entries 0 to 10.
constexpr float kShape[11][2] = {
    {0, -2400},    {-1200, -1700}, {-400, -1800}, {400, -1800}, {1200, -1700}, {-1200, -900},
    {-400, -1000}, {400, -1000},   {1200, -900},  {-300, -250}, {300, -300},
};

}  // namespace

int SceneKickLog::Count(const char* what) const {
  int n = 0;
  for (int i = 0; i < count; ++i) n += std::strcmp(calls[i].what, what) == 0;
  return n;
}

// Searches from the newest entry back, so of several calls with the same name the latest is
// returned. Null when there is none.
const SceneKickLog::Call* SceneKickLog::Last(const char* what) const {
  for (int i = count - 1; i >= 0; --i)
    if (std::strcmp(calls[i].what, what) == 0) return &calls[i];
  return nullptr;
}

void SceneDrawTrace::TraceDraw(std::uint32_t tagHash, std::uint32_t value, std::uint32_t) {
  if (count_ >= kMax) {
    // Draws past kMax lose their tag and value but are still counted, so SameAs can tell apart
    // traces that overflowed by different amounts.
    ++dropped_;
    return;
  }
  draws_[count_++] = Draw{tagHash, value};
}

int SceneDrawTrace::CountTag(const char* tag) const {
  // The trace stores hashes rather than names, so the tag is hashed once here and compared as a
  // number.
  const std::uint32_t h = SSRand::TagHash(tag);
  int n = 0;
  for (int i = 0; i < count_; ++i) n += draws_[i].tagHash == h;
  return n;
}

bool SceneDrawTrace::SameAs(const SceneDrawTrace& other) const {
  // Past kMax only the number of draws is compared, since their values were not kept.
  if (count_ != other.count_ || dropped_ != other.dropped_) return false;
  for (int i = 0; i < count_; ++i)
    if (draws_[i].tagHash != other.draws_[i].tagHash || draws_[i].value != other.draws_[i].value) return false;
  return true;
}

int SceneEventLog::Count(int id) const {
  int n = 0;
  for (int i = 0; i < count; ++i) n += ids[i] == id;
  return n;
}

// Answers difficulty queries from the table of the current scene, or with 0 when no scene exists.
// The second argument has no effect.
static std::int32_t SceneDifficulty(std::int32_t param, std::int32_t) { return g_scene ? g_scene->Difficulty(param) : 0; }

AiScene::AiScene(std::int32_t seed) {
  g_scene = this;
  // Read before the scene's own reader is connected, because the destructor puts this one back.
  savedDifficulty_ = AI_difficultyReader();
  AI_connectDifficulty(&SceneDifficulty);
  difficulty_[AIDIFF_MIN_TIME_RELEASE_BALL] = 4;
  difficulty_[AIDIFF_MIN_TIME_UPDATING_RELAY_TACTIC] = 10;
  difficulty_[AIDIFF_SHOT_ACTION_SKILL] = 100;
  const std::size_t bytes = Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena);
  // Whole 64-bit words, always at least enough: 20 bytes give 20 / 8 + 1 = 3 words, or 24 bytes.
  // The trailing parentheses zero the block.
  settingsBlock_.reset(new std::uint64_t[bytes / 8 + 1]());
  Settings::Instance().Init(Settings::kEngineEntries, settingsBlock_.get(), bytes, nullptr);
  PITCH_setup(kPitchWidth, kPitchLength, 0, 0);
  // Cleared first so that each id is handled only by the registration that follows.
  EVENTBUS_clear();
  for (int id = 0; id < kEventIdCount; ++id) EVENTBUS_register(id, kEventPayloadBytes[id], RecordEvent);
  SSRand::SetTrace(&draws);
  SSRand::Seed(seed);
  // Cleared after seeding, so the trace starts with the first draw made after the seed whatever
  // seeding itself recorded.
  draws.ClearTrace();
  SIM_setNow(0);
  SIM_setFloatMode();
  GameFlow& g = GAME_flow();
  // The flow, match data, team records and ball are globals that outlive a scene, so each is reset
  // here to keep a previous scene from leaking into this one.
  g = GameFlow{};
  g.gameState = g.previousGameState = GS_KICKOFF;
  g.ticksThisStep = 1;
  g.tacticPrediction = 1;
  MatchData& md = MATCH_data();
  md.teams[0].stats[TS_GOALS] = md.teams[1].stats[TS_GOALS] = 0;
  md.teams[0].teamMentality = md.teams[1].teamMentality = 0;
  // A fresh set-up assigns no d-pad tactics.
  for (TEAM_DATA_T& t : md.teams)
    for (std::int32_t& slot : t.tactics) slot = 0;
  // Must come before LineUp, which fills these records with the scene's players.
  TEAM_clearRecords();
  BALL_state() = BALL_STATE_DEF{};
  AIATK_view() = AiAttackSupportView{};
  AI_connectPlayers(this);
  AI_connectBallControl(this);
  PITCH_connectPlayers(this);
  LineUp();
  PlaceBall({0, 0, 0});
}

void AiScene::SetDifficulty(std::int32_t param, std::int32_t value) {
  // A parameter outside 0 to 63 is ignored here and reads back as 0 from Difficulty.
  if (param >= 0 && param < 64) difficulty_[param] = value;
}
std::int32_t AiScene::Difficulty(std::int32_t param) const { return param >= 0 && param < 64 ? difficulty_[param] : 0; }

// Detaches all that the constructor connected, so that no global is left calling into a destroyed
// scene. The settings block is a member and is released after this body, hence still exists during
// Shutdown.
AiScene::~AiScene() {
  AI_connectDifficulty(savedDifficulty_);
  AI_connectPlayers(nullptr);
  AI_connectBallControl(nullptr);
  PITCH_connectPlayers(nullptr);
  SSRand::SetTrace(nullptr);
  EVENTBUS_clear();
  Settings::Instance().Shutdown();
  if (g_scene == this) g_scene = nullptr;
}

void AiScene::LineUp() {
  for (int s = 0; s < 2; ++s) {
    // Side 1 gets the shape with x and z both negated, a half turn about the centre: entry 1
    // stands at (-1200, -1700) for side 0 and at (1200, 1700) for side 1.
    const float dir = s == 0 ? 1.0f : -1.0f;
    TEAM_DEF_T& t = TEAM_getRecord(s);
    t.end = s;
    for (int i = 0; i < 11; ++i) {
      Player& p = players_[s][i];
      p = Player{};
      p.side = s;
      p.index = i;
      // Ids are 100 to 110 for side 0 and 200 to 210 for side 1, so they never collide.
      p.id = 100 * (s + 1) + i;
      p.formationSlot = i;
      p.positionCode = i == 0 ? 0 : i;
      p.position = {kShape[i][0] * dir, 0, kShape[i][1] * dir};
      // Headings are in turns: 0 looks toward +z and -0.5 toward -z, so each side faces the other.
      p.facing = p.moveDirection = s == 0 ? 0.0f : -0.5f;
      for (float& a : p.attributes) a = 60;
    }
    t.goalkeeper = &players_[s][0];
    t.activePlayer = &players_[s][9];
  }
  SetList(0, 11);
  SetList(1, 11);
}

void AiScene::SetList(int side, int count) {
  TEAM_DEF_T& t = TEAM_getRecord(side);
  t.playerCount = count;
  // Entries from count on become null, so a shortened list holds no leftover players.
  for (int i = 0; i < 11; ++i) t.players[i] = i < count ? &players_[side & 1][i] : nullptr;
}

void AiScene::SetHumanControllers(int side, int count) { TEAM_getRecord(side).humanControllers = count; }

void AiScene::SetPlayState(std::int32_t state) {
  GameFlow& g = GAME_flow();
  // The old state has to be saved before it is overwritten. The tick stamped below lets a reader
  // work out how long the state has lasted.
  g.previousGameState = g.gameState;
  g.gameState = state;
  g.stateTick = g.tick;
}

void AiScene::SetScore(std::int32_t goals0, std::int32_t goals1) {
  TEAM_getData(0).stats[TS_GOALS] = goals0;
  TEAM_getData(1).stats[TS_GOALS] = goals1;
}

void AiScene::SetClock(std::int32_t playedSeconds, std::int32_t halfSeconds) {
  GameFlow& g = GAME_flow();
  g.gameSecond = playedSeconds;
  g.periodLength = halfSeconds;
}

void AiScene::SetMentality(int side, std::int32_t mentality) { TEAM_getData(side).teamMentality = mentality; }

// Puts a free ball at rest: every forecast entry is the same point, and atRest keeps Advance from
// playing them back. The motion serial is untouched, so placing the ball does not count as a kick.
void AiScene::PlaceBall(const COORD3& at) {
  BALL_STATE_DEF& b = BALL_state();
  b.position = at;
  b.velocity = {0, 0, 0};
  b.possessor = b.controller = nullptr;
  BALL_FORECAST_DEF& fc = b.forecast;
  for (BallForecastEntry& e : fc.entries) e = BallForecastEntry{at.x, at.y, at.z, 0, 0};
  fc.playIndex = 0;
  fc.available = fc.length = kForecastEntries;
  fc.atRest = 1;
  for (std::int16_t& t : fc.eventTicks) t = -1;
  b.ticksSinceLaunch = 0;
}

void AiScene::GiveBall(Player* p) {
  BALL_STATE_DEF& b = BALL_state();
  // PlaceBall clears the possessor and controller, so it has to run before they are set.
  PlaceBall(p->position);
  b.possessor = b.controller = p;
  b.lastPossessor = p;
  TEAM_getRecord(p->side).activePlayer = p;
}

// Reads kForecastEntries points, so the array must hold at least that many. The ball itself stays
// where it is until the next Advance takes the first entry.
void AiScene::ScriptForecast(const COORD3* points) {
  BALL_STATE_DEF& b = BALL_state();
  BALL_FORECAST_DEF& fc = b.forecast;
  for (int k = 0; k < kForecastEntries; ++k) fc.entries[k] = BallForecastEntry{points[k].x, points[k].y, points[k].z, 0, 0};
  fc.playIndex = 0;
  fc.available = fc.length = kForecastEntries;
  fc.atRest = 0;
  for (std::int16_t& t : fc.eventTicks) t = -1;
  b.ticksSinceLaunch = 0;
  // A ball in flight: the forecast is not capped at a rest.
  b.velocity = {points[0].x - b.position.x, points[0].y - b.position.y + 1, points[0].z - b.position.z};
  // KickCounter returns this serial, so each scripted flight shows up as a new kick.
  ++b.motionSerial;
}

void AiScene::Kick(const COORD3& step, const Player* kicker) {
  BALL_STATE_DEF& b = BALL_state();
  static COORD3 points[kForecastEntries];
  for (int k = 0; k < kForecastEntries; ++k) {
    // Entry 0 is already one step ahead: from x = 100 with a step of 10 the entries run 110, 120,
    // 130. The height stays that of the ball.
    const float n = float(k + 1);
    points[k] = {b.position.x + step.x * n, b.position.y, b.position.z + step.z * n};
  }
  // Without a possessor Advance plays the forecast; with one it would pin the ball to that player.
  b.possessor = nullptr;
  b.controller = kicker;
  ScriptForecast(points);
}

std::int32_t AiScene::KickCounter() const { return BALL_state().motionSerial; }

void AiScene::Advance() {
  GameFlow& g = GAME_flow();
  // The tick moves on first, so that Now and everything below see the new time.
  ++g.tick;
  g.ticksThisStep = 1;
  SIM_setNow(g.tick);
  SIM_setFloatMode();
  // The ball plays its forecast back one entry a tick.
  BALL_STATE_DEF& b = BALL_state();
  BALL_FORECAST_DEF& fc = b.forecast;
  // The last entry is never consumed: once available falls to 1 the ball stays where it is.
  if (!b.possessor && !fc.atRest && fc.available > 1) {
    const BallForecastEntry& e = fc.entries[fc.playIndex];
    b.position = {e.x, e.y, e.z};
    fc.playIndex = (fc.playIndex + 1) % kForecastEntries;
    --fc.available;
    ++b.ticksSinceLaunch;
  } else if (b.possessor) {
    b.position = b.possessor->position;
  }
  // The team records' depth references, as the team update keeps them.
  for (int s = 0; s < 2; ++s) {
    TEAM_DEF_T& t = TEAM_getRecord(s);
    const float own = t.end == 1 ? kPitchLength / 2 : -kPitchLength / 2;
    Player* deepest = nullptr;
    Player* front = nullptr;
    float dBest = 0, fBest = 0;
    float depths[11];
    int n = 0;
    for (int i = 0; i < t.playerCount && i < 11; ++i) {
      Player* p = t.players[i];
      if (!p) continue;
      depths[n++] = SIM_abs(p->position.z - own);
      // The player in slot 0 counts toward the offside depths but can be neither the last-line nor
      // the front-line player.
      if (p->formationSlot == 0) continue;
      const float d = SIM_abs(p->position.z - own), f = SIM_abs(p->position.z + own);
      if (!deepest || d < dBest) {
        deepest = p;
        dBest = d;
      }
      if (!front || f < fBest) {
        front = p;
        fBest = f;
      }
    }
    t.lastLinePlayer = deepest;
    t.frontLinePlayer = front;
    // The second-deepest player's depth.
    float first = 1e30f, second = 1e30f;
    // Keeps the two smallest depths in one pass: 100, 700, 600 leave first = 100 and second = 600.
    // Two players at the same depth fill both places.
    for (int i = 0; i < n; ++i) {
      if (depths[i] < first) {
        second = first;
        first = depths[i];
      } else if (depths[i] < second) {
        second = depths[i];
      }
    }
    // With fewer than two players the line keeps its earlier value.
    if (n >= 2) t.offsideLine = t.end == 1 ? own - second : own + second;
  }
}

// Advance runs first so that the AI works from this tick's ball and depth references; side 0 is
// then updated before side 1.
void AiScene::Tick() {
  Advance();
  if (GAME_flow().tacticPrediction) AI_updateTacticPrediction(1);
  AI_updateTeamController(0);
  AI_updateTeamController(1);
}

std::int32_t AiScene::Now() const { return SIM_now(); }

// The script position is kept between calls, so two runs of 100 ticks continue one script.
// Movement depends only on the tick, index and side, with no random draws here.
void AiScene::PlayScript(int ticks) {
  for (int n = 0; n < ticks; ++n, ++scriptTick_) {
    const int k = scriptTick_;
    if (k == 0) {
      carrier_ = &players_[0][9];
      GiveBall(carrier_);
      SetPlayState(GS_KICKOFF);
    }
    if (k == 5) SetPlayState(GS_IN_PLAY);
    // A throw-in for 50 ticks in every 1500.
    if (k % 1500 == 700) SetPlayState(GS_THROWIN);
    if (k % 1500 == 750) SetPlayState(GS_IN_PLAY);
    // Every player drifts by a small step that cycles with the tick.
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i < 11; ++i) {
        // Entry 0 is left out and keeps its place.
        Player& p = players_[s][i];
        // Ranges from -2.5 to 2.5: tick 0, entry 1, side 0 gives (7 % 11 - 5) * 0.5 = 1. The z
        // step changes every third tick and stays within -2 to 2.
        const float vx = float((k + 7 * i + 3 * s) % 11 - 5) * 0.5f;
        const float vz = float((k / 3 + 5 * i + s) % 9 - 4) * 0.5f;
        p.velocity = {vx, 0, vz};
        p.position.x += vx;
        p.position.z += vz;
        p.speed = MATH_sqrt(vx * vx + vz * vz);
        // A player who stands still keeps the last heading.
        if (p.speed > 0) p.moveDirection = p.facing = MATH_atan2Turns(vx, vz);
        p.task = 0;
      }
    // The ball: carried, then passed to a team mate; every 500 ticks the
    // other side wins it.
    if (k > 0 && k % 500 == 0) {
      // Tested before the reception below, because tick 500 also satisfies k % 40 == 20; a pass
      // still under way is abandoned.
      const int side = 1 - carrier_->side;
      carrier_ = &players_[side][1 + (k / 500) % 10];
      receiver_ = nullptr;
      GiveBall(carrier_);
    } else if (receiver_ && k % 40 == 20) {
      carrier_ = receiver_;
      receiver_ = nullptr;
      GiveBall(carrier_);
    } else if (!receiver_ && k % 40 == 0 && GAME_flow().gameState == GS_IN_PLAY) {
      receiver_ = &players_[carrier_->side][1 + (carrier_->index * 3 + k / 40) % 10];
      // The formula can pick the carrier: index 9 at tick 40 gives 1 + 28 % 10 = 9. The next entry
      // is used then, here 10, and 10 wraps to 1.
      if (receiver_ == carrier_) receiver_ = &players_[carrier_->side][1 + carrier_->index % 10];
      const COORD3 from = BALL_state().position, to = receiver_->position;
      // A twentieth of the distance per tick, matching the reception 20 ticks after the kick. The
      // aim is where the receiver stands now; GiveBall makes up for the drift.
      Kick({(to.x - from.x) / 20, 0, (to.z - from.z) / 20}, carrier_);
    }
    // Set after the loop above cleared every outfield task; nobody dribbles while a pass is under
    // way.
    if (!receiver_) carrier_->task = PTASK_DRIBBLE;
    Tick();
  }
}

// Narrows the log to the given ids by dropping all earlier registrations. Each id indexes the
// payload table, so it must be a valid event id. Events already logged remain.
void AiScene::WatchEvents(const int* ids, int count) {
  EVENTBUS_clear();
  for (int i = 0; i < count; ++i) EVENTBUS_register(ids[i], kEventPayloadBytes[ids[i]], RecordEvent);
}

bool AiScene::TouchClaim(const Player* p, std::int32_t* tick, COORD3* point) {
  // A claim for the current tick still counts; one whose tick has passed does not.
  if (!p->hasTouch || p->touchTick < Now()) return false;
  if (tick) *tick = p->touchTick;
  if (point) *point = p->touchPoint;
  return true;
}

bool AiScene::TouchTiming(const Player* p, std::int32_t* earliest, std::int32_t* claim) {
  std::int32_t tick = 0;
  // On failure both outputs are left as they were. An earliest tick of 0 means none was set, and
  // the claim tick stands in for it.
  if (!TouchClaim(p, &tick, nullptr)) return false;
  *claim = tick;
  *earliest = p->touchEarliest ? p->touchEarliest : tick;
  return true;
}

// Returns the preset lobTicks whatever the two points are, and keeps the apex for inspection.
std::int32_t AiScene::LobFlightTicks(const COORD3&, const COORD3&, float apex) {
  lastApex = apex;
  return lobTicks;
}

int AiScene::OpponentEnd(const Player* p) { return TEAM_getRecord(1 - p->side).end; }

void AiScene::Log(const char* what, const Player* p, float heading, float power, float extra, std::int32_t a,
                  std::int32_t b) {
  // A full log keeps its first kMax calls and ignores the rest.
  if (kicks.count >= SceneKickLog::kMax) return;
  SceneKickLog::Call& c = kicks.calls[kicks.count++];
  std::strncpy(c.what, what, sizeof c.what - 1);
  // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
  c.what[sizeof c.what - 1] = 0;
  c.player = p;
  c.heading = heading;
  c.power = power;
  c.extra = extra;
  c.a = a;
  c.b = b;
}

// Like the other kick calls below, this only records the request and leaves the ball alone; Kick
// is what sets it moving.
void AiScene::Pass(Player* p, float d, float power, std::int32_t flags, std::int32_t final) {
  Log("pass", p, d, power, 0, flags, final);
}
void AiScene::ThroughPass(Player* p, float d, float power, std::int32_t final) {
  Log("through", p, d, power, 0, 0, final);
}
void AiScene::Lob(Player* p, float d, float power, std::int32_t final) { Log("lob", p, d, power, 0, 0, final); }
void AiScene::LobThrough(Player* p, float d, float power, std::int32_t final) {
  Log("lobthrough", p, d, power, 0, 0, final);
}
void AiScene::Cross(Player* p, std::int32_t kind, float d, float power, float extra, std::int32_t final) {
  Log("cross", p, d, power, extra, kind, final);
}
void AiScene::Shot(Player* p, float d, float power, float magnitude, std::int32_t modA, std::int32_t modB,
                   std::int32_t final) {
  // Packs both modifiers into one number: with values of 0 or 1, modA = 1 and modB = 0 give 2, and
  // each pair stays distinct.
  Log("shot", p, d, power, magnitude, modA * 2 + modB, final);
}
void AiScene::Clearance(Player* p, float d) { Log("clearance", p, d, 0, 0, 0, 0); }
void AiScene::LobToPoint(Player* p, const COORD3& target, std::int32_t ticks, float, float) {
  // The heading and power fields carry the target's x and z here; its height is not recorded.
  Log("lobpoint", p, target.x, target.z, 0, ticks, 0);
}
void AiScene::OneTwoRequest(Player* p, std::int32_t request) { Log("onetwo", p, 0, 0, 0, request, 0); }
void AiScene::SetDribbleDirection(Player* p, float heading) { Log("dribble", p, heading, 0, 0, 0, 0); }
void AiScene::SetPlacedKickPower(Player* p, float power) { Log("kickpower", p, 0, power, 0, 0, 0); }
void AiScene::SetGaugeKickKind(std::int32_t side, std::int32_t kind) {
  // Gauge calls belong to a side, so the player is null and the side is in the first integer.
  Log("gaugekind", nullptr, 0, 0, 0, side, kind);
}
void AiScene::SetGauge(std::int32_t side, float value) { Log("gauge", nullptr, 0, value, 0, side, 0); }
