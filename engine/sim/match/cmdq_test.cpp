/*
 * Drives the command stream through its public functions, with fake controllers and teams in place
 * of the real match. Both fakes write their calls as text to one shared log, so comparing the log
 * checks the arguments and also the order of calls across the two. The fixture connects the fakes
 * and sets up an empty queue; a test then pushes commands, usually ends with a tick, and compares
 * the log and the queue's counters. Seeds and events are checked on the generators and the event
 * bus themselves.
 */
#include "engine/sim/match/cmdq.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/util/rand.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Records every call as a line of text, in order.
struct Log {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
};

// Player is only declared, so the tests use made-up addresses that are never dereferenced: player
// 3 is 0x300, and N divides back to 3. Null comes out as 0, which is why a detached slot logs
// "player 0".
Player* P(int n) { return reinterpret_cast<Player*>(static_cast<std::uintptr_t>(0x100 * n)); }
int N(const Player* p) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(p) / 0x100); }

class FakeControllers : public ControllerRecords {
 public:
  explicit FakeControllers(Log* log) : log_(log) {}
  void SetState(int slot, const std::uint8_t* state) override {
    // Logging the first and the last of the 132 bytes shows that the whole state arrived, not just
    // its start.
    log_->Add("state " + std::to_string(slot) + " " + std::to_string(state[0]) + " " + std::to_string(state[131]));
  }
  void ClearStates() override { log_->Add("clear states"); }
  Player* ControlledPlayer(int slot) override { return player[slot]; }
  bool IsLastSwitched(int slot) override { return slot == lastSwitched; }
  void ForgetLastSwitched() override { log_->Add("forget last"); }
  void SetPlayer(int slot, Player* p) override {
    // Kept as well as logged, so that a later ControlledPlayer call sees the change.
    player[slot] = p;
    log_->Add("ctrl " + std::to_string(slot) + " player " + std::to_string(N(p)));
  }
  void StoreValue(int slot, std::int32_t value) override { log_->Add("value " + std::to_string(value)); }
  void RefreshPlayerState(int slot) override { log_->Add("refresh state"); }
  void ClearSwitchTimer(int slot) override { log_->Add("timer"); }
  void RefreshMapping(int slot) override { log_->Add("mapping"); }
  Player* player[kControllerSlots] = {};
  // -1 matches no slot, so "forget last" does not appear in the expected logs.
  int lastSwitched = -1;

 private:
  Log* log_;
};

class FakeTeams : public MatchTeams {
 public:
  explicit FakeTeams(Log* log) : log_(log) {}
  bool TeamZeroReady() override { return ready; }
  // Players 1..11 play for team 0, 12..22 for team 1.
  int TeamOf(const Player* p) override { return N(p) <= 11 ? 0 : 1; }
  void AddHumanControllers(int team, int delta) override {
    log_->Add("team " + std::to_string(team) + " humans " + std::to_string(delta));
  }
  void SetPlayerController(Player* p, int slot) override {
    log_->Add("player " + std::to_string(N(p)) + " ctrl " + std::to_string(slot));
  }
  // Answers from the number the test sets and does not follow SetPlayerController.
  bool HasController(const Player* p) override { return N(p) == controlledPlayer; }
  int GameState() override { return gameState; }
  Player* PendingSetPieceTaker() override { return taker; }
  Player* NearestFreePlayerToBall(int team) override { return team == 0 ? P(7) : P(18); }
  void SetMatchFlag(std::uint32_t f) override { log_->Add("flag " + std::to_string(f)); }
  void RequestSubstitution(int team, std::int32_t a, std::int32_t b) override {
    log_->Add("subs " + std::to_string(team) + " " + std::to_string(a) + " " + std::to_string(b));
  }
  void WriteBackTeam(int team) override { log_->Add("writeback " + std::to_string(team)); }
  bool ready = true;
  int gameState = 9;
  Player* taker = nullptr;
  int controlledPlayer = -1;

 private:
  Log* log_;
};

// Writes each value low byte first, as the queue reads it: 12345 becomes 57, 48, 0, 0, and -1
// becomes four bytes of 255.
std::vector<std::uint8_t> Ints(std::initializer_list<std::int32_t> v) {
  std::vector<std::uint8_t> out;
  for (std::int32_t x : v)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(x) >> (8 * i)));
  return out;
}

class CmdqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CMDQ_connect(&controllers, &teams);
    CMDQ_allocate();
    // CMDQ_setup does nothing while the queue is set up, so the release makes sure that it runs in
    // full.
    CMDQ_release();
    CMDQ_setup();
    // The setup has already logged "clear states" through the fake, which would otherwise head
    // every expected log.
    log.lines.clear();
  }
  void TearDown() override {
    CMDQ_release();
    CMDQ_free();
    // The queue's pointers are global and the fakes go away with the fixture, so they must be
    // disconnected here.
    CMDQ_connect(nullptr, nullptr);
    EVENTBUS_clear();
  }
  // The length sent is the vector's own, which lets a test send payloads of the wrong size.
  void Push(std::uint8_t op, const std::vector<std::uint8_t>& payload) { CMDQ_push(op, payload.data(), payload.size()); }
  void Tick() { CMDQ_push(kCmdTick, nullptr, 0); }

  // Declared before the fakes, which hold its address, so it is built first and destroyed last.
  Log log;
  FakeControllers controllers{&log};
  FakeTeams teams{&log};
};

TEST_F(CmdqTest, ControllerCommandsFillTheBufferAndTheTickStillFlushes) {
  std::vector<std::uint8_t> state(kControllerStateBytes, 0);
  // Each command takes 3 + 132 = 135 bytes. 121 of them fill 16335 of the 16384 bytes, and the
  // 122nd would need 16470, so it is dropped. The last one kept has i = 120 and slot 120 % 25 =
  // 20.
  for (int i = 0; i < 122; ++i) {
    state[0] = static_cast<std::uint8_t>(i);
    state[131] = 0xEE;
    Push(static_cast<std::uint8_t>(i % kControllerSlots), state);
  }
  EXPECT_EQ(CMDQ_queuedCount(), 121);
  EXPECT_EQ(CMDQ_bytesUsed(), 121u * 135u);
  Tick();
  ASSERT_EQ(log.lines.size(), 121u);
  EXPECT_EQ(log.lines.front(), "state 0 0 238");
  EXPECT_EQ(log.lines.back(), "state 20 120 238");
  EXPECT_EQ(CMDQ_tickCount(), 1);
  EXPECT_EQ(CMDQ_queuedCount(), 0);
  EXPECT_EQ(CMDQ_bytesUsed(), 0u);
}

TEST_F(CmdqTest, TickFlushesEvenWhenItDoesNotFit) {
  std::vector<std::uint8_t> big(kCmdqBufferBytes - 4 - 3, 0);
  Push(33, Ints({1}));                         // 7 bytes
  CMDQ_push(26, big.data(), 0x3FB0);           // too long to validate, but fits
  // Fills the buffer to its last usable byte: 7 + 16307 + 69 = 16383. The tick's single byte would
  // bring it to 16384, which the strict limit refuses, so the tick count below stays 0.
  std::vector<std::uint8_t> fill(kCmdqBufferBytes - 7 - 0x3FB3 - 3 - 1, 0);
  CMDQ_push(26, fill.data(), fill.size());
  ASSERT_EQ(CMDQ_bytesUsed(), kCmdqBufferBytes - 1);
  Tick();  // does not fit, still flushes
  EXPECT_EQ(log.lines, (std::vector<std::string>{"writeback 1"}));
  EXPECT_EQ(CMDQ_tickCount(), 0);
  EXPECT_EQ(CMDQ_queuedCount(), 0);
  EXPECT_EQ(CMDQ_bytesUsed(), 0u);
}

TEST_F(CmdqTest, OpcodesDroppedWhenPushed) {
  for (std::uint8_t op : {30, 34, 35, 36, 37}) {
    // The two opcodes with a 0x4000-byte payload are pushed with length 0, since the full size
    // could not fit anyway and the drop would prove nothing about the opcode.
    CMDQ_push(op, Ints({0, 0, 0}).data(), CMDQ_payloadSize(op) == 0x4000 ? 0 : CMDQ_payloadSize(op));
    EXPECT_EQ(CMDQ_queuedCount(), 0) << int(op);
    EXPECT_EQ(CMDQ_bytesUsed(), 0u) << int(op);
  }
  CMDQ_push(38, Ints({1}).data(), 4);
  CMDQ_push(27, nullptr, 0);
  EXPECT_EQ(CMDQ_queuedCount(), 2);
  // Seven bytes for the command with a 4-byte payload and one for the command without any.
  EXPECT_EQ(CMDQ_bytesUsed(), 8u);
}

TEST_F(CmdqTest, ValidationDropsBadCommandsAtExecution) {
  struct Case {
    const char* name;
    std::uint8_t op;
    std::vector<std::uint8_t> payload;
    std::vector<std::string> want;
  };
  // An empty want means that the command was stored but rejected at the tick. The accepted
  // substitution logs its keys swapped, 6 before 5, because the payload holds keyB ahead of keyA.
  const std::vector<Case> cases = {
      {"state short", 3, std::vector<std::uint8_t>(131, 1), {}},
      {"state long", 3, std::vector<std::uint8_t>(133, 1), {}},
      {"switch slot 25", 25, Ints({25, 0, 0, 0}), {}},
      {"switch slot huge", 25, Ints({-1, 0, 0, 0}), {}},
      {"switch short", 25, Ints({1, 0, 0}), {}},
      {"subs team 2", 31, Ints({2, 5, 6}), {}},
      {"subs team -1", 31, Ints({-1, 5, 6}), {}},
      {"subs", 31, Ints({1, 5, 6}), {"subs 1 6 5"}},
      {"writeback team 2", 33, Ints({2}), {}},
      {"writeback long", 33, Ints({1, 0}), {}},
      {"writeback", 33, Ints({0}), {"writeback 0"}},
      {"seed short", 29, {1, 2, 3}, {}},
  };
  for (const auto& c : cases) {
    log.lines.clear();
    Push(c.op, c.payload);
    Tick();
    EXPECT_EQ(log.lines, c.want) << c.name;
  }
  // The last controller slot, 24, is switched.
  controllers.player[24] = P(3);
  log.lines.clear();
  Push(kCmdControllerSwitch, Ints({24, 2, 0, 0}));
  Tick();
  ASSERT_FALSE(log.lines.empty());
  // Team 2 only detaches: the first two lines are the human count and the player's lost
  // controller, and the third clears the slot.
  EXPECT_EQ(log.lines[2], "ctrl 24 player 0");
}

TEST_F(CmdqTest, SeedCommandSeedsBothGenerators) {
  // Both generators start from another seed, so the draws below can only match if the command
  // reseeded them.
  SSRand::Seed(1);
  RAND_seed(1);
  Push(kCmdSeed, Ints({12345}));
  Tick();
  EXPECT_EQ(SSRand::Next("?t", 0), 9046u);
  EXPECT_EQ(SSRand::Next("?t", 0), 64468u);
  // Drawn before the direct reseeding, which restarts the sequence to give the value to compare
  // with.
  const std::uint32_t platformDraw = RAND_next();
  RAND_seed(12345);
  EXPECT_EQ(RAND_next(), platformDraw);
}

TEST_F(CmdqTest, EventCommands) {
  // Static, because the listener captures nothing; it therefore keeps its contents if the test
  // runs again and has to be cleared.
  static std::vector<std::int32_t> seen;
  seen.clear();
  auto listener = [](std::int32_t id, const void*) { seen.push_back(id); };
  EVENTBUS_register(15, 1, listener);
  EVENTBUS_register(161, 0, listener);
  CMDQ_push(kCmdShowEvent161, nullptr, 0);
  CMDQ_push(kCmdShowEvent15, nullptr, 0);
  Tick();
  // The events arrive in the order pushed, 161 first, not in the order registered.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{161, 15}));
}

TEST_F(CmdqTest, ControllerSwitch) {
  struct Case {
    const char* name;
    std::int32_t team;
    int gameState;
    int taker;
    int takerControlled;
    std::vector<std::string> want;
  };
  // Player 3 of team 0 holds slot 4 at the start of each case. Taker 15 belongs to team 1 and is
  // chosen only when the game state is not 9, team 1 is asked for and he has no controller;
  // otherwise the nearest player, 7 or 18, is taken.
  const std::vector<Case> cases = {
      {"team 2 only detaches", 2, 9, 0, -1,
       {"team 0 humans -1", "player 3 ctrl -1", "ctrl 4 player 0", "flag 4", "timer", "mapping"}},
      {"in play: nearest", 1, 9, 15, -1,
       {"team 0 humans -1", "player 3 ctrl -1", "ctrl 4 player 0", "team 1 humans 1", "player 18 ctrl 4",
        "ctrl 4 player 18", "value 77", "refresh state", "flag 4", "timer", "mapping"}},
      {"dead ball: taker", 1, 8, 15, -1,
       {"team 0 humans -1", "player 3 ctrl -1", "ctrl 4 player 0", "team 1 humans 1", "player 15 ctrl 4",
        "ctrl 4 player 15", "value 77", "refresh state", "flag 4", "timer", "mapping"}},
      {"taker of other team", 0, 8, 15, -1,
       {"team 0 humans -1", "player 3 ctrl -1", "ctrl 4 player 0", "team 0 humans 1", "player 7 ctrl 4",
        "ctrl 4 player 7", "value 77", "refresh state", "flag 4", "timer", "mapping"}},
      {"controlled taker", 1, 8, 15, 15,
       {"team 0 humans -1", "player 3 ctrl -1", "ctrl 4 player 0", "team 1 humans 1", "player 18 ctrl 4",
        "ctrl 4 player 18", "value 77", "refresh state", "flag 4", "timer", "mapping"}},
  };
  for (const auto& c : cases) {
    // Put back for each case, since the one before left the slot empty or with another player.
    controllers.player[4] = P(3);
    teams.gameState = c.gameState;
    teams.taker = c.taker ? P(c.taker) : nullptr;
    teams.controlledPlayer = c.takerControlled;
    log.lines.clear();
    Push(kCmdControllerSwitch, Ints({4, c.team, 0, 77}));
    Tick();
    EXPECT_EQ(log.lines, c.want) << c.name;
  }
  // When team 0 is not ready the command returns before its first step, so not even the flag,
  // timer and mapping calls are logged.
  teams.ready = false;
  log.lines.clear();
  Push(kCmdControllerSwitch, Ints({4, 0, 0, 77}));
  Tick();
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(CmdqTest, RestartEndsTheWalkAndSetsUpAgain) {
  Push(33, Ints({0}));
  // A restart runs the queue at once, without a tick. "clear states" in the log comes from the
  // setup it performs.
  CMDQ_push(kCmdRestart, nullptr, 0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"writeback 0", "clear states"}));
  EXPECT_TRUE(CMDQ_isSetUp());
  EXPECT_EQ(CMDQ_queuedCount(), 0);
}

TEST_F(CmdqTest, ReplayOfARecordedStreamGivesTheSameDraws) {
  // The stream is seed, tick, write-back, tick: 7 + 1 + 7 + 1 = 16 bytes and four commands.
  std::vector<std::uint8_t> rec = {kCmdSeed, 4, 0};
  for (std::uint8_t b : Ints({99})) rec.push_back(b);
  rec.push_back(kCmdTick);
  rec.push_back(33);
  rec.push_back(4);
  rec.push_back(0);
  for (std::uint8_t b : Ints({1})) rec.push_back(b);
  rec.push_back(kCmdTick);
  EXPECT_EQ(CMDQ_replay(rec.data(), rec.size()), 4u);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"writeback 1"}));
  const std::uint32_t a = SSRand::Next("?t", 0);
  SSRand::Seed(99);
  EXPECT_EQ(SSRand::Next("?t", 0), a);
  // A truncated command ends the replay.
  rec.resize(rec.size() - 3);
  // Cutting 3 bytes removes the last tick and half of the write-back's payload: 4 bytes are
  // announced and 2 are left. Only the seed and the first tick are read.
  EXPECT_EQ(CMDQ_replay(rec.data(), rec.size()), 2u);
}

}  // namespace
