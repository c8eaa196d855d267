// The state hash and the snapshot of the registered simulation state.
#include "engine/sim/game/statehash.h"

#include <cstring>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Reduces the simulation's live state to one 64-bit number, and copies that state out and back.
// GAME_stateHash runs match flow, then teams, then generators, controllers and ball through a
// single digest, reading the owning modules' accessors, so a call sees the state as it stands at
// that moment. Each byte mixes into what the bytes before it left, which makes the order of the
// calls part of the result. GameSnapshot does not use the hash and has a field list of its own, so
// state added to one must be added to the other by hand.
class Fnv {
 public:
  // The xor comes before the multiply; the other order gives a different hash. Wider values go in
  // as their bytes lie in memory, so results compare only between machines of the same byte order.
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 0x100000001B3ull;
    }
  }
  void I(std::int32_t v) { Bytes(&v, 4); }
  void U(std::uint32_t v) { Bytes(&v, 4); }
  void B(std::uint8_t v) { Bytes(&v, 1); }
  // Works on the bits and not on the number: 0.0f and -0.0f compare equal but hash differently.
  void F(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U(bits);
  }
  // The slot stands in for the pointer, because the address of the same player can differ from one
  // run to the next.
  void P(const Player* p) { I(TEAM_playerSlot(p)); }
  void C(const COORD3& c) {
    F(c.x);
    F(c.y);
    F(c.z);
  }
  // Takes real arrays only, with the length from the type, so an array that grows is still hashed
  // whole without a change at the call.
  template <int N>
  void Is(const std::int32_t (&a)[N]) {
    for (std::int32_t v : a) I(v);
  }
  std::uint64_t Value() const { return h_; }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325ull;
};

// A field added to these structs counts only once it has a call here. Inserting, dropping or
// moving a call changes the hashes from then on, so they no longer compare with those recorded
// before.
void HashFlow(Fnv& h) {
  const GameFlow& g = GAME_flow();
  h.I(g.tick); h.I(g.ticksThisStep); h.U(g.tickAccumulator); h.U(g.sixtiethAccumulator);
  h.I(g.restartDelay); h.I(g.throwInTimer); h.B(g.tickParity); h.I(g.gameState);
  h.I(g.previousGameState); h.I(g.stateTick); h.I(g.restartKind); h.I(g.restartTeam);
  h.I(g.restartTeamEnd); h.I(g.nextPeriod); h.I(g.period); h.I(g.periodKind);
  h.I(g.periodLength); h.I(g.periodSecond); h.I(g.gameSecond); h.I(g.periodTicks);
  h.I(g.addedSeconds); h.I(g.totalAddedSeconds); h.B(g.wentBeyondTwoHalves);
  h.I(g.possessionTicks); h.I(g.steadyPossessionTicks); h.I(g.lastPossessingTeam);
  h.I(g.focusTarget); h.I(g.practiceMode); h.I(g.practicePlayers); h.I(g.practicePlayersCpu);
  h.U(g.matchFlags); h.U(g.flowFlags); h.I(g.bestPlayerTeam); h.I(g.bestPlayerIndex);
  h.B(g.tacticPrediction); h.I(g.forcedKickOffTeam); h.Is(g.perMatchCounters); h.Is(g.perPeriodCounters);
  h.I(g.holdPossessor); h.I(g.holdTicks); h.I(g.looseBallTicks);
  h.F(g.previousKickPower[0]); h.F(g.previousKickPower[1]); h.I(g.eventsSent);
  h.I(g.deadBallTick);
  const ClockState& c = CLOCK_state();
  h.I(c.periodEndStarted); h.I(c.stoppageTicks); h.F(c.refereeTension);
  h.F(c.teamTension[0]); h.F(c.teamTension[1]); h.I(c.alternation); h.I(c.pendingRefereeAction);
  for (int i = 0; i < kPeriodRows; ++i) {
    const GAMEHALF_DEF& r = GAME_periodTable()[i];
    h.I(r.minutes); h.I(r.kind); h.I(r.seconds); h.I(r.ends); h.I(r.startingTeam);
  }
  for (int t = 0; t < 2; ++t) {
    const KickPowerBar& b = GAME_kickPowerBar(t);
    h.F(b.visible); h.F(b.rangeFade); h.F(b.power); h.F(b.pulse); h.F(b.fade[0]); h.F(b.fade[1]);
    h.I(b.style); h.I(b.teamHasUsers); h.I(b.end); h.I(b.rangeHint); h.I(b.playerId);
  }
}

void HashTeams(Fnv& h) {
  for (int t = 0; t < 2; ++t) {
    const TEAM_DATA_T& d = TEAM_getData(t);
    h.I(d.teamId); h.I(d.playerCount); h.B(d.forfeited); h.I(d.formationId); h.I(d.teamMentality);
    h.Is(d.stats); h.Is(d.statsAtPeriodStart); h.Is(d.setPieceTakers); h.I(d.shootoutCount);
    h.Is(d.shootoutOrder); h.Is(d.tactics);
    // Only entries in use are hashed; what lies beyond playerCount cannot make two states differ.
    // The second bound keeps the loop inside the array whatever the count holds.
    for (int i = 0; i < d.playerCount && i < kMaxSquad; ++i) {
      const PLAYER_DATA_T& e = d.players[i];
      h.I(e.key); h.I(e.slot); h.I(e.lineupSlot); h.I(e.condition); h.I(e.staminaValue);
      h.B(e.unavailable); h.B(e.pendingSubstitution); h.I(e.booked); h.I(e.sentOff); h.I(e.leftAt);
      h.Bytes(e.attributes, sizeof e.attributes);
    }
    const TEAM_DEF_T& r = TEAM_getRecord(t);
    h.I(r.index); h.I(r.end);
    for (const Player* p : r.players) h.P(p);
    h.P(r.activePlayer); h.P(r.lastLinePlayer); h.P(r.frontLinePlayer); h.P(r.firstToBall);
    h.P(r.ballChaser); h.P(r.ballPresser); h.P(r.roleA); h.P(r.goalkeeper); h.P(r.pressTarget);
    for (const Player* p : r.setPiecePlayers) h.P(p);
    for (const Player* p : r.throwMates) h.P(p);
    h.P(r.pathInterceptor); h.I(r.setPieceIndex); h.I(r.subOffPlayer); h.I(r.possessionSide);
    h.I(r.previousPossessionSide); h.B(r.attacking); h.I(r.sideTicks); h.I(r.attackingTicks);
    h.F(r.nextTouchTick); h.P(r.ballHolder); h.I(r.playerCount); h.I(r.humanControllers);
    h.F(r.offsideLine); h.F(r.ownGoalCover); h.I(r.formationId); h.I(r.offsideWatch);
    h.I(r.offsidePosition); h.B(r.subRequested); h.B(r.pressFlag); h.F(r.clearedFloat);
    h.I(r.setPieceTaker); h.B(r.maySubstitute);
  }
}

void HashGenerators(Fnv& h) {
  std::uint32_t words[6];
  SSRand::GetState(words);
  for (std::uint32_t w : words) h.U(w);
  h.I(SSRand::DrawCount());
  h.I(SSRand::LastValue());
  for (int i = 0; i < SSRand::kStableSlots; ++i) {
    const SSRand::StableSimRand& s = SSRand::Stable(i);
    h.U(s.period); h.I(s.value); h.I(s.lastDrawTick);
  }
  // The six words are reused: the SSRand state is already in the digest, so overwriting it here
  // loses nothing.
  RAND_getState(words);
  for (std::uint32_t w : words) h.U(w);
  h.I(CMDQ_tickCount());
  h.I(CMDQ_queuedCount());
  h.U(std::uint32_t(CMDQ_bytesUsed()));
  h.I(SIM_now());
  const AiWeather::State& w = AiWeather::Current();
  h.I(w.startIndex); h.I(w.lastIndex); h.F(w.level); h.F(w.lastRowValue); h.F(w.interpolated);
  h.I(w.lastUpdateTick); h.B(w.active);
  for (int i = 0; i < kControllerSlots; ++i) {
    const ControllerSlot& s = CONTROL_slot(i);
    // These go in as raw bytes, so the element type has to stay free of padding and pointers.
    h.Bytes(s.states, sizeof s.states);
    h.I(s.current); h.Is(s.timers); h.B(s.blocked); h.P(s.player); h.I(s.side); h.I(s.value);
  }
  const BALL_STATE_DEF& b = BALL_state();
  h.C(b.position); h.C(b.restartSpot); h.U(b.status); h.P(b.possessor); h.P(b.lastKicker);
}

}  // namespace

// Shifting takes the bytes out by value, so the lowest goes first on any byte order. For a
// tickHash of 0x0102 the digest takes in 0x02, then 0x01, then six zeros; a zero leaves the xor
// without effect, but the multiply still moves the digest on.
std::uint64_t GAME_foldStateHash(std::uint64_t digest, std::uint64_t tickHash) {
  for (int i = 0; i < 8; ++i) {
    digest ^= (tickHash >> (8 * i)) & 0xFF;
    digest *= 0x100000001B3ull;
  }
  return digest;
}

std::uint64_t GAME_stateHash() {
  Fnv h;
  HashFlow(h);
  HashTeams(h);
  HashGenerators(h);
  return h.Value();
}

// Plain copies of the live structs. The Player pointers in the team records and the ball are
// copied as addresses, so a snapshot is good only in the same process and while those player
// objects exist.
struct GameSnapshot::Data {
  GameFlow flow;
  ClockState clock;
  GAMEHALF_DEF periods[kPeriodRows];
  KickPowerBar bars[2];
  TEAM_DATA_T teamData[2];
  TEAM_DEF_T teamRecords[2];
  std::uint32_t ssrand[6];
  std::int32_t ssrandDraws, ssrandLast;
  SSRand::StableSimRand stable[SSRand::kStableSlots];
  std::uint32_t rand[6];
  std::int32_t cmdqTicks;
  std::int32_t now;
  AiWeather::State weather;
  BALL_STATE_DEF ball;
  ControllerSlot slots[kControllerSlots];
};

// The block is value-initialised here. Take has to run before Restore, which would otherwise write
// these initial values over the live state.
GameSnapshot::GameSnapshot() : data_(std::make_unique<Data>()) {}
// Defined here because unique_ptr needs the complete Data type to delete it, and the header only
// declares that type.
GameSnapshot::~GameSnapshot() = default;

void GameSnapshot::Take() {
  Data& d = *data_;
  d.flow = GAME_flow();
  d.clock = CLOCK_state();
  std::memcpy(d.periods, GAME_periodTable(), sizeof d.periods);
  for (int t = 0; t < 2; ++t) {
    d.bars[t] = GAME_kickPowerBar(t);
    d.teamData[t] = TEAM_getData(t);
    d.teamRecords[t] = TEAM_getRecord(t);
  }
  SSRand::GetState(d.ssrand);
  d.ssrandDraws = SSRand::DrawCount();
  d.ssrandLast = SSRand::LastValue();
  for (int i = 0; i < SSRand::kStableSlots; ++i) d.stable[i] = SSRand::Stable(i);
  RAND_getState(d.rand);
  d.cmdqTicks = CMDQ_tickCount();
  d.now = SIM_now();
  d.weather = AiWeather::Current();
  d.ball = BALL_state();
  for (int i = 0; i < kControllerSlots; ++i) d.slots[i] = CONTROL_slot(i);
}

// Assigns through the references the accessors return, in the order of Take. The snapshot itself
// is not changed, so one Take can serve several restores.
void GameSnapshot::Restore() const {
  const Data& d = *data_;
  GAME_flow() = d.flow;
  CLOCK_state() = d.clock;
  std::memcpy(GAME_periodTable(), d.periods, sizeof d.periods);
  for (int t = 0; t < 2; ++t) {
    GAME_kickPowerBar(t) = d.bars[t];
    TEAM_getData(t) = d.teamData[t];
    TEAM_getRecord(t) = d.teamRecords[t];
  }
  // The draw count goes back together with the generator words, and the last value by its own
  // call; GAME_stateHash reads all three, so leaving one out would show as a different hash.
  SSRand::SetState(d.ssrand, d.ssrandDraws);
  SSRand::SetLastValue(d.ssrandLast);
  for (int i = 0; i < SSRand::kStableSlots; ++i) SSRand::Stable(i) = d.stable[i];
  RAND_setState(d.rand);
  CMDQ_setTickCount(d.cmdqTicks);
  SIM_setNow(d.now);
  AiWeather::Current() = d.weather;
  BALL_state() = d.ball;
  for (int i = 0; i < kControllerSlots; ++i) CONTROL_slot(i) = d.slots[i];
}
