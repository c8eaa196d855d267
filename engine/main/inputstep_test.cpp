// The per-tick input step: pad-record assignment and its commands, the pad
// controls of a pad state, the per-tick command of each assigned pad, the
// latest filtered states, the sync-word history and desync reports, and the
// control bound to an action.
#include "engine/main/inputstep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/interface/parmatch.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/inputpackage_testing.h"
#include "engine/main/memorynet_testing.h"
#include "engine/main/services.h"
#include "engine/platform/input/controlmapping.h"
#include "engine/platform/input/devicemanager_testing.h"
#include "engine/platform/input/padrecord.h"
#include "engine/platform/settings/settings_testing.h"

using namespace OrbaInput;

namespace {

struct Command {
  std::uint8_t id;
  std::vector<std::uint8_t> payload;
  std::vector<std::int32_t> Words() const {
    std::vector<std::int32_t> w(payload.size() / 4);
    std::memcpy(w.data(), payload.data(), w.size() * 4);
    return w;
  }
};

class RecordingServices : public InputStepServices {
 public:
  void RecordCommand(std::uint8_t id, const void* payload, std::size_t length) override {
    const auto* p = static_cast<const std::uint8_t*>(payload);
    commands.push_back({id, std::vector<std::uint8_t>(p, p + length)});
  }
  void TakeFrame(const FrameBuffer& /*frame*/) override { ++framesTaken; }
  void ReportDesync(std::int32_t user) override { desyncs.push_back(user); }
  std::int32_t LocalPeerState() override { return peerState; }
  void LocalSync(std::uint32_t& word, std::uint32_t& tick) override {
    word = localWord;
    tick = localTick;
  }
  std::int32_t LocalUser() override { return local; }

  std::vector<Command> commands;
  std::vector<std::int32_t> desyncs;
  int framesTaken = 0;
  std::int32_t peerState = 0, local = 0;
  std::uint32_t localWord = 0, localTick = 0;
};

PadState Pad(std::initializer_list<std::pair<int, std::uint8_t>> actions) {
  PadState p{};
  for (const auto& [a, v] : actions) p.actions[a].value = v;
  p.connected = 1;
  return p;
}

// The input system started over named devices, an online fetcher without
// peers and a recording of what the step hands on.
class input_step : public ::testing::Test {
 protected:
  input_step() : core_(net_, 1, 0), devices_("Keyboard", "Gamepad F310", "No Pad connected", "Gamepad F310") {
    fetcher_.SetServices(&fetcherServices_, &core_);
    InputStepServices::Install(&services_);
    StartInputSystem(&fetcher_, &devices_);
    InputSystem::InputMarshaller::Install(&TheMarshaller());
    // The activity table outlives a match; earlier tests of this program
    // leave their users' states in it.
    for (auto& user : g_activity)
      for (auto& slot : user) slot = kAbsent;
  }
  ~input_step() override {
    TheMarshaller().Reset();
    InitControllerSlotTables();
    InputSystem::InputMarshaller::Install(nullptr);
    TheMarshaller().Bind(nullptr, nullptr);
    InputStepServices::Install(nullptr);
  }

  // One package per user onto the queues and a frame opened on it.
  void OpenFrame(const InputPackage (&packages)[kUsers]) {
    PackageMarshaller& m = TheMarshaller();
    for (int u = 0; u < kUsers; ++u) ASSERT_TRUE(m.Push(packages[u], u));
    m.availableTicks = 1;
    InputStep();
  }

  static void EmptyPackages(InputPackage (&packages)[kUsers]) {
    for (int u = 0; u < kUsers; ++u) {
      packages[u] = InputPackage{};
      for (int s = 0; s < kDeviceSlots; ++s) packages[u].records[s] = EmptyRecord();
    }
  }

  TestSettingsStore settings_;
  MemoryNet net_;
  MemoryCore core_;
  FetcherServices fetcherServices_;
  DazuriInputFetcher fetcher_;
  NamedTestDevices devices_;
  RecordingServices services_;
};

TEST_F(input_step, TwoUsersGetPadRecordsZeroAndOne) {
  g_controllerSlots.side[0][3] = 0;
  g_controllerSlots.configNumber[0][3] = 2;
  g_controllerSlots.side[1][2] = 1;
  g_controllerSlots.configNumber[1][2] = 0;
  g_controllerSlots.side[2][0] = 1;  // a keyboard is no pad: no record
  g_controllerSlots.configNumber[2][5] = 5;  // no side: no record
  Settings::Instance().SetInt("OPTIONS/BUTTON_CONFIG1", 9);
  AssignPadRecords();

  ASSERT_EQ(services_.commands.size(), 27u);
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(services_.commands[i].id, kCommandPadAssignment);
    EXPECT_EQ(services_.commands[i].Words(), (std::vector<std::int32_t>{i, 2, 0, 0})) << i;
  }
  EXPECT_EQ(services_.commands[25].id, kCommandPadAssignment);
  EXPECT_EQ(services_.commands[25].Words(), (std::vector<std::int32_t>{0, 0, 2, 0}));
  EXPECT_EQ(services_.commands[26].Words(), (std::vector<std::int32_t>{1, 1, 0, 0}));
  EXPECT_EQ(Settings::Instance().GetInt("OPTIONS/BUTTON_CONFIG0"), 2);
  EXPECT_EQ(Settings::Instance().GetInt("OPTIONS/BUTTON_CONFIG1"), 0);

  EXPECT_EQ(GetPadRecordIndex(3, 0), 0);
  EXPECT_EQ(GetPadRecordIndex(2, 1), 1);
  EXPECT_EQ(GetPadRecordIndex(0, 2), -1);
  EXPECT_EQ(GetPadRecordIndex(5, 2), -1);
  EXPECT_EQ(GetPadRecordIndex(6, 0), -1);
  EXPECT_EQ(GetPadRecordIndex(0, 4), -1);
  EXPECT_EQ(FindDeviceOfPadRecord(1).slot, 2);
  EXPECT_EQ(FindDeviceOfPadRecord(1).user, 1);
  EXPECT_EQ(TheMarshaller().Assignment().busy, 0);

  // Resetting user 0 hands record 0 to user 1's pad.
  services_.commands.clear();
  ResetUserControllers(0);
  EXPECT_EQ(GetPadRecordIndex(3, 0), -1);
  EXPECT_EQ(GetPadRecordIndex(2, 1), 0);
  ASSERT_EQ(services_.commands.size(), 26u);
  EXPECT_EQ(services_.commands[25].Words(), (std::vector<std::int32_t>{0, 1, 0, 0}));
}

TEST_F(input_step, PadControlsOfAPadState) {
  struct Case {
    const char* what;
    PadState pad;
    int control;
    std::int16_t value;
    std::int32_t camera = 0;
  };
  PadState pointer = Pad({});
  pointer.pointerGroundX = 0x12345;
  pointer.pointerGroundZ = -2;
  const Case cases[] = {
      {"21 full, 20 released", Pad({{21, 255}, {20, 0}}), 0, 127},
      {"21 and 20 full", Pad({{21, 255}, {20, 255}}), 0, 0},
      {"scaled with integer division", Pad({{22, 128}}), 1, 63},
      {"24 against 25", Pad({{24, 255}, {25, 2}}), 2, -127},
      {"27 against 26", Pad({{27, 200}}), 3, -99},
      {"16 wins over 17", Pad({{16, 1}, {17, 1}}), 4, -1},
      {"17 alone", Pad({{17, 1}}), 4, 1},
      {"18 wins over 19", Pad({{18, 1}, {19, 1}}), 5, 1},
      {"19 alone", Pad({{19, 9}}), 5, -1},
      {"action 3", Pad({{3, 5}}), 9, 1},
      {"action 13 is control 11", Pad({{13, 1}}), 11, 1},
      {"action 12 is control 14", Pad({{12, 1}}), 14, 1},
      {"action 9", Pad({{9, 1}}), 17, 1},
      {"low 16 bits of x", pointer, 22, 0x2345},
      {"low 16 bits of z", pointer, 23, -2},
      {"action 33", Pad({{33, 1}}), 27, 1},
      {"action 28 signed", Pad({{28, 200}}), 28, -56},
      {"action 29 signed", Pad({{29, 100}}), 29, 100},
      {"camera 700", Pad({}), 30, -324, 700},
      {"camera 512", Pad({}), 30, 512, 512},
      {"camera 513", Pad({}), 30, -511, 513},
      {"camera low 10 bits", Pad({}), 30, 300, 1024 + 300},
      {"always 4", Pad({}), 31, 4},
      {"action 4", Pad({{4, 1}}), 32, 1},
  };
  for (const Case& c : cases) {
    std::int16_t controls[PAD_CONTROLS];
    std::memset(controls, 0x55, sizeof controls);
    WritePadControls(c.pad, controls, nullptr, c.camera);
    EXPECT_EQ(controls[c.control], c.value) << c.what;
    EXPECT_EQ(controls[18], 0) << c.what << ": no keyboard, no digits";
  }

  // The digit keys 1 to 4 count only without Ctrl.
  KeyboardState k{};
  k.keys[27] = 0x80;
  k.keys[30] = 0x80;
  k.keys[28] = 0x7F;  // bit 7 clear: not held
  std::int16_t controls[PAD_CONTROLS];
  WritePadControls(Pad({}), controls, &k, 0);
  EXPECT_EQ(std::vector<std::int16_t>(controls + 18, controls + 22), (std::vector<std::int16_t>{1, 0, 0, 1}));
  k.keys[65] = 0x80;
  WritePadControls(Pad({}), controls, &k, 0);
  EXPECT_EQ(std::vector<std::int16_t>(controls + 18, controls + 22), (std::vector<std::int16_t>{0, 0, 0, 0}));
}

TEST_F(input_step, EachAssignedPadIsWrittenAndRecordedPerTick) {
  g_controllerSlots.side[1][2] = 1;
  g_controllerSlots.side[2][3] = 0;
  g_controllerSlots.side[3][3] = 0;
  AssignPadRecords();
  ASSERT_EQ(GetPadRecordIndex(2, 1), 0);
  ASSERT_EQ(GetPadRecordIndex(3, 2), 1);
  ASSERT_EQ(GetPadRecordIndex(3, 3), 2);
  for (int i = 0; i < 3; ++i) PAD_clearBuffers(i);

  InputPackage packages[kUsers];
  EmptyPackages(packages);
  packages[1].records[2].state = MakeDeviceState(Pad({{0, 1}, {21, 255}}), kStatePad);
  packages[1].records[2].cameraCode = 700;
  KeyboardState k{};
  k.keys[29] = 0x80;
  packages[1].records[0].state = MakeDeviceState(k, kStateKeyboard);
  packages[2].records[3].state = MakeDeviceState(Pad({{1, 1}}), kStatePad);
  packages[2].records[0].state = MakeDeviceState(MouseState{}, kStateMouse);  // no keyboard record
  packages[3].records[3].state = MakeDeviceState(k, kStateKeyboard);  // not a pad: skipped
  OpenFrame(packages);
  services_.commands.clear();
  BuildControllerCommands();

  ASSERT_EQ(services_.commands.size(), 2u);
  const std::int16_t* user1 = PAD_getWriteBuffer(0);
  EXPECT_EQ(user1[6], 1);
  EXPECT_EQ(user1[0], 127);
  EXPECT_EQ(user1[20], 1) << "key slot 29 is the digit 3";
  EXPECT_EQ(user1[30], -324);
  EXPECT_EQ(services_.commands[0].id, 0);
  ASSERT_EQ(services_.commands[0].payload.size(), 132u);
  EXPECT_EQ(std::memcmp(services_.commands[0].payload.data(), PAD_get(0)->controls, 132), 0);
  const std::int16_t* user2 = PAD_getWriteBuffer(1);
  EXPECT_EQ(user2[7], 1);
  EXPECT_EQ(user2[31], 4);
  EXPECT_EQ(services_.commands[1].id, 1);
  EXPECT_EQ(PAD_getWriteBuffer(2)[31], 0) << "the keyboard state wrote nothing";
  InputEndStep();
}

TEST_F(input_step, LatestStatesAreFilteredAndTheLocalActivityFollowed) {
  services_.local = 1;
  InputPackage packages[kUsers];
  EmptyPackages(packages);
  for (int u : {1, 2}) packages[u].records[4].state = MakeDeviceState(Pad({{7, 90}}), kStatePad);
  KeyboardState k{};
  k.keys[3] = 0x80;
  k.connected = 1;
  packages[2].records[0].state = MakeDeviceState(k, kStateKeyboard);
  packages[3].records[0].state.type = 7;  // no state of a known type
  g_activity[2][4] = kAbsent;

  OpenFrame(packages);
  EXPECT_EQ(g_activity[1][4], kJustConnected);
  EXPECT_EQ(g_activity[2][4], kAbsent) << "only the local user's activity is followed here";
  EXPECT_EQ(StateOf<PadState>(GetLatestState(1, 4)).actions[7].value, 90);
  EXPECT_EQ(StateOf<KeyboardState>(GetLatestState(2, 0)).keys[3], 0x80);
  EXPECT_EQ(GetLatestState(3, 0).type, kStateEmpty);
  EXPECT_EQ(GetLatestState(0, 9).type, kStateEmpty);
  EXPECT_EQ(GetFrameRecord(4, 2).state.type, kStatePad);
  EXPECT_EQ(GetFrameRecord(4, 7).state.type, kStateEmpty);
  InputEndStep();

  // Held on the next frame: the press was reported already.
  OpenFrame(packages);
  EXPECT_EQ(g_activity[1][4], kPresent);
  EXPECT_EQ(StateOf<PadState>(GetLatestState(1, 4)).actions[7].value, 0);
  EXPECT_EQ(StateOf<KeyboardState>(GetLatestState(2, 0)).keys[3], 0);
  InputEndStep();

  // Without a tick to run the latest states stay.
  PackageMarshaller& m = TheMarshaller();
  for (int u = 0; u < kUsers; ++u) m.Push(packages[u], u);
  m.availableTicks = 0;
  InputStep();
  EXPECT_EQ(g_activity[1][4], kPresent);
  EXPECT_EQ(GetLatestState(2, 0).type, kStateKeyboard);
  InputEndStep();

  // A remote user's reset clears its activity and latest states, keeping
  // their types; the local user's reset keeps both.
  g_activity[2][0] = kPresent;
  ResetUserControllers(2);
  EXPECT_EQ(g_activity[2][0], kAbsent);
  EXPECT_EQ(GetLatestState(2, 0).type, kStateKeyboard);
  ResetUserControllers(1);
  EXPECT_EQ(g_activity[1][4], kPresent);
  ResetInput();
  EXPECT_EQ(m.QueueCount(1), 0);
  EXPECT_EQ(GetLatestState(1, 4).type, kStatePad);
  EXPECT_EQ(StateOf<PadState>(GetLatestState(1, 4)).connected, 0);
}

TEST_F(input_step, SyncWordHistory) {
  EXPECT_TRUE(CheckSyncWord(5, 1000));
  EXPECT_TRUE(CheckSyncWord(5, 1001));
  EXPECT_TRUE(CheckSyncWord(5, 999));
  EXPECT_FALSE(CheckSyncWord(5, 1002));
  EXPECT_FALSE(CheckSyncWord(5, 998));
  EXPECT_TRUE(CheckSyncWord(5, 1000)) << "the stored word stays";
  // Position 5 again, a later tick: stored; an earlier one then passes.
  EXPECT_TRUE(CheckSyncWord(105, 7));
  EXPECT_TRUE(CheckSyncWord(5, 5000));
  EXPECT_FALSE(CheckSyncWord(105, 9));
  // Words are sums of signed coordinates: -1 and 0 are neighbours.
  EXPECT_TRUE(CheckSyncWord(6, 0xFFFFFFFFu));
  EXPECT_TRUE(CheckSyncWord(6, 0));
  ResetInput();
  EXPECT_TRUE(CheckSyncWord(105, 9)) << "the history was emptied";
}

TEST_F(input_step, TheFirstUserOutOfStepIsReported) {
  InputPackage packages[kUsers];
  EmptyPackages(packages);
  const std::uint32_t words[kUsers] = {1000, 1001, 1002, 1005};
  for (int u = 0; u < kUsers; ++u) {
    packages[u].records[0].syncTick = 40;
    packages[u].records[0].syncWord = words[u];
  }
  OpenFrame(packages);
  InputEndStep();
  EXPECT_EQ(services_.desyncs, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(services_.framesTaken, 1);

  // The engine's own word is checked only in peer state 2.
  services_.desyncs.clear();
  EmptyPackages(packages);
  services_.local = 3;
  services_.localTick = 40;
  services_.localWord = 990;
  OpenFrame(packages);
  InputEndStep();
  EXPECT_TRUE(services_.desyncs.empty());
  services_.peerState = 2;
  OpenFrame(packages);
  InputEndStep();
  EXPECT_EQ(services_.desyncs, (std::vector<std::int32_t>{3}));
}

// The engine's own services: the loop's tick words travel in the local
// records, absent users' made-up packages pass, and a parted word goes to
// the peer play session the loop runs (the local user's own words only
// while it watches).
TEST_F(input_step, TheEnginesTickWordsTravelAndAPartedUserReachesThePeerSession) {
  struct Peer : MAIN_PeerSession {
    bool LocalPeerSpectating() override { return spectating; }
    void PeerReportDesync(std::int32_t user) override { desyncs.push_back(user); }
    bool spectating = false;
    std::vector<std::int32_t> desyncs;
  } peer;
  InputStepServices::Install(nullptr);
  MAIN_setPeerSession(&peer);
  NoteSimulatedTick(77);
  ResetInput();
  std::uint32_t word = 9, tick = 9;
  EngineSyncWords(word, tick);
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(tick, 0u) << "input starts again with the engine's count";
  for (std::uint32_t w : {1000u, 1001u, 1002u}) NoteSimulatedTick(w);

  PackageMarshaller& m = TheMarshaller();
  fetcher_.Start();
  fetcher_.OpenUser(0);
  ASSERT_TRUE(m.PollDevicesAndFetch());
  m.availableTicks = 1;
  InputStep();
  const InputContainer& own = m.Frame().records[0][kSlotKeyboard];
  EXPECT_EQ(own.syncWord, 1002u);
  EXPECT_EQ(own.syncTick, 3u);
  EXPECT_EQ(m.Frame().records[1][kSlotKeyboard].syncTick, 0u) << "a made-up package";
  InputEndStep();
  EXPECT_TRUE(peer.desyncs.empty());
  fetcher_.Stop();

  InputPackage packages[kUsers];
  EmptyPackages(packages);
  packages[1].records[0].syncTick = 3;
  packages[1].records[0].syncWord = 1004;
  OpenFrame(packages);
  InputEndStep();
  EXPECT_EQ(peer.desyncs, (std::vector<std::int32_t>{1}));

  peer.desyncs.clear();
  NoteSimulatedTick(50);
  EmptyPackages(packages);
  packages[1].records[0].syncTick = 4;
  packages[1].records[0].syncWord = 60;
  OpenFrame(packages);
  InputEndStep();
  EXPECT_TRUE(peer.desyncs.empty()) << "a player's own word came in its package";
  peer.spectating = true;
  OpenFrame(packages);
  InputEndStep();
  EXPECT_EQ(peer.desyncs, (std::vector<std::int32_t>{0})) << "a watcher checks its own tick";
  MAIN_setPeerSession(nullptr);
}

// A user who left keeps his pad records until play reaches his end tick;
// then the fetcher's own services reset his controllers and the pad records
// are handed out again without him.
TEST_F(input_step, ADepartedUsersPadRecordGoesAtHisEndTick) {
  g_controllerSlots.side[0][3] = 0;
  g_controllerSlots.side[1][3] = 1;
  AssignPadRecords();
  ASSERT_EQ(GetPadRecordIndex(3, 1), 1);
  UserStore& store = fetcher_.Stores().stores[1];
  store.departing = 1;
  store.endTick = 40;
  services_.commands.clear();
  fetcher_.ApplyPendingDepartures(39);
  EXPECT_EQ(GetPadRecordIndex(3, 1), 1) << "before his end tick";
  fetcher_.ApplyPendingDepartures(40);
  EXPECT_EQ(GetPadRecordIndex(3, 1), -1);
  EXPECT_EQ(GetPadRecordIndex(3, 0), 0);
  EXPECT_EQ(g_controllerSlots.side[1][3], kNoSide);
  ASSERT_FALSE(services_.commands.empty()) << "the assignments go onto the command stream again";
  EXPECT_EQ(services_.commands.back().Words(), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

TEST_F(input_step, BoundControlNameOfTheRecordsDevice) {
  const std::string text =
      "PLATFORM=PC\r\n[Keyboard|]\r\nDEADZONES=0.2\r\n203|16|2\r\n28|0|2\r\n57|8|2,30|0|2\r\n"
      "[Gamepad F310|]\r\nDEADZONES=0.2\r\n0|20|7\r\n1|0|2\r\n2|1|2,5|8|2\r\nENDOFFILE\r\n";
  ControllerConfig config;
  ASSERT_TRUE(config.Parse(text.data(), text.size()));
  ControllerConfig::SetCurrent(&config);
  Tarn::CParMatch record{};
  MAIN_setMatchRecord(&record);
  const std::int32_t local = SoccerNet::Session::Current().GetLocalIndex();
  ASSERT_GE(local, 0);
  ASSERT_LT(local, kUsers);

  const struct {
    std::int32_t controllerId, action;
    const char* name;
  } cases[] = {{2, 8, "SPACE"}, {2, 0, "A"},  {3, 8, "BUTTON5"}, {3, 1, "BUTTON2"},
               {3, 20, "none"}, {0, 8, "none"}, {6, 8, "none"},   {-1, 8, "none"}};
  for (const auto& c : cases) {
    record.users[local].controllerId = c.controllerId;
    char buffer[16] = "none";
    GetBoundControlName(c.action, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.name) << c.controllerId << " " << c.action;
  }
  MAIN_setMatchRecord(nullptr);
  ControllerConfig::SetCurrent(nullptr);
}

}  // namespace

namespace {

// The record's users on their devices: a spectator, a controller id outside
// the six slots and users past the user count drive nothing.
TEST_F(input_step, TheMatchRecordsUsersPlayWithTheirDevices) {
  struct User {
    std::int32_t side, controller, config;
  };
  struct Case {
    const char* name;
    std::int32_t userCount;
    std::vector<User> users;
    std::vector<std::vector<std::int32_t>> records;  // {record, side, configuration}
  };
  const Case cases[] = {
      {"the local user's keyboard pad", 1, {{0, kSlotKeyboardPad, 3}}, {{0, 0, 3}}},
      {"two users, two sides", 2, {{1, 3, 0}, {0, 2, 1}}, {{0, 1, 0}, {1, 0, 1}}},
      {"a spectator", 2, {{2, 2, 0}, {1, 3, 4}}, {{0, 1, 4}}},
      {"a slot past the six", 2, {{0, 6, 0}, {0, -1, 0}}, {}},
      {"a keyboard plays no pad", 1, {{0, 0, 0}}, {}},
      {"past the user count", 1, {{0, 2, 0}, {1, 3, 0}}, {{0, 0, 0}}},
      {"at most four users", 6, {{0, 2, 0}, {1, 2, 0}, {0, 3, 0}, {1, 3, 0}, {0, 4, 0}}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}},
  };
  for (const Case& c : cases) {
    InitControllerSlotTables();
    auto record = std::make_unique<Tarn::CParMatch>();
    record->mGameSetup.userCount = c.userCount;
    for (std::size_t u = 0; u < c.users.size(); ++u) {
      record->users[u].sideAssignment = c.users[u].side;
      record->users[u].controllerId = c.users[u].controller;
      record->users[u].controllerConfig = c.users[u].config;
    }
    SetUpMatchInput(*record);
    services_.commands.clear();
    AssignPadRecords();
    std::vector<std::vector<std::int32_t>> records;
    for (const Command& command : services_.commands)
      if (command.Words().size() == 4 && command.Words()[1] != 2)
        records.push_back({command.Words()[0], command.Words()[1], command.Words()[2]});
    EXPECT_EQ(records, c.records) << c.name;
  }
}

// Between the passes of an online match the packages handed on and not yet
// played, and the fetcher's tick, go on into the next pass; the per-tick
// filters start again. Offline (no peer) input starts again as a whole. An
// online match played back from its record (its recorded users, no peer)
// goes on as the live one did, until the fetcher stops.
TEST_F(input_step, BetweenPassesAnOnlineMatchKeepsItsPackagesAndAnOfflineOneStartsAgain) {
  for (const int kind : {0, 1, 2}) {
    const bool online = kind != 0;
    PackageMarshaller& m = TheMarshaller();
    m.Reset();
    m.period = 2;  // a package lasts two ticks, as the loop sets it
    fetcher_.Start();
    if (kind == 1) ASSERT_TRUE(fetcher_.AddPeer(2, 1));
    if (kind == 2) fetcher_.PlayRecordedUsers();
    ASSERT_EQ(LockstepStreamRuns(), online);
    InputPackage packages[kUsers];
    EmptyPackages(packages);
    for (int u = 0; u < kUsers; ++u) ASSERT_TRUE(m.Push(packages[u], u));
    OpenFrame(packages);  // a second package each, and a tick's frame on the first
    m.EndFrame();
    fetcher_.Stores().tick = 40;
    m.tickFilter.repeatTimer[1][2][16] = 7;
    ResetInputBetweenPasses();
    for (int u = 0; u < kUsers; ++u) EXPECT_EQ(m.QueueCount(u), online ? 2 : 0) << "online " << online;
    EXPECT_EQ(m.periodCounter, online ? 1 : 0) << "online " << online;
    EXPECT_EQ(fetcher_.Tick(), online ? 40u : 0u) << "online " << online;
    EXPECT_EQ(m.tickFilter.repeatTimer[1][2][16], 0) << "online " << online;
    fetcher_.Stop();
    fetcher_.Start();
    EXPECT_FALSE(LockstepStreamRuns()) << "a stop ends the played-back users' stream too";
    fetcher_.Stop();
    m.period = 1;
  }
}

}  // namespace
