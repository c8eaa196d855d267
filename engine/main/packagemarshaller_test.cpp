// The devices' marshaller: queues and pacing, the frame, the menu filters,
// the activity states and the controller slot tables; polling through the
// online fetcher without peers.
#include "engine/main/packagemarshaller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/main/inputfetcher.h"
#include "engine/main/inputpackage_testing.h"
#include "engine/main/inputstep.h"
#include "engine/main/memorynet_testing.h"
#include "engine/platform/input/devicemanager.h"
#include "engine/platform/util/engmath.h"
#include "engine/presentation/camera/basiccamera.h"
#include "engine/presentation/camera/camerasystem.h"

using namespace OrbaInput;

namespace {

PadState Pad(int action, std::uint8_t value) {
  PadState p{};
  if (action >= 0) p.actions[action].value = value;
  return p;
}

}  // namespace

TEST(marshaller, PeriodThreeWithTwoPackagesGivesSixTicks) {
  PackageMarshaller m;
  m.period = 3;
  for (int u = 0; u < kUsers; ++u)
    for (std::uint8_t k = 1; k <= 2; ++k) ASSERT_TRUE(m.Push(MarkedPackage(0, k, k), u));
  m.availableTicks = m.SmallestQueueCount() * m.period - m.periodCounter;
  EXPECT_EQ(m.availableTicks, 6);
  std::vector<int> heads;
  while (m.availableTicks > 0) {
    m.BeginFrame();
    ASSERT_TRUE(m.FrameReady());
    heads.push_back(m.Frame().records[2][4].state.body[0]);
    m.EndFrame();
    EXPECT_FALSE(m.FrameReady());
  }
  EXPECT_EQ(heads, (std::vector<int>{1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(m.QueueCount(0), 0);
  // The emptied queue's head slot keeps the last package removed.
  m.BeginFrame();
  EXPECT_EQ(m.Frame().records[0][0].state.body[0], 2);
  EXPECT_EQ(m.Frame().firstTick, 2);
  m.EndFrame();
  EXPECT_EQ(m.Frame().records[0][0].state.type, kStateEmpty);
}

TEST(marshaller, QueuesHold50AndRefuseUnknownUsers) {
  PackageMarshaller m;
  EXPECT_FALSE(m.Push(MarkedPackage(0, 1, 1), 4));
  for (int i = 0; i < 51; ++i) EXPECT_TRUE(m.Push(MarkedPackage(0, static_cast<std::uint8_t>(i), i), 1));
  EXPECT_EQ(m.QueueCount(1), 50);
  EXPECT_EQ(m.QueuePackage(1, 49).Tick(), 49u);
  m.Reset();
  EXPECT_EQ(m.QueueCount(1), 0);
  EXPECT_EQ(m.availableTicks, 0);
}

TEST(marshaller, HeldControlsRepeatEvery15TicksFromAction16) {
  struct Case {
    int action;
    bool repeat;
    std::vector<int> emits;
  };
  const Case cases[] = {
      {20, true, {1, 16, 31}},
      {33, true, {1, 16, 31}},
      {15, true, {1}},
      {20, false, {1}},
  };
  for (const Case& c : cases) {
    MenuInputFilter f;
    f.Init();
    f.repeatEnabled = c.repeat;
    std::vector<int> emits;
    for (int tick = 1; tick <= 40; ++tick)
      if (f.PadRepeat(Pad(c.action, 200), 3, 1).actions[c.action].value == 200) emits.push_back(tick);
    EXPECT_EQ(emits, c.emits) << c.action;
    // Released with the timer still running: nothing, and the next press
    // emits at once.
    EXPECT_EQ(f.PadRepeat(Pad(-1, 0), 3, 1).actions[c.action].value, 0);
    EXPECT_EQ(f.PadRepeat(Pad(c.action, 9), 3, 1).actions[c.action].value, 9);
  }
}

TEST(marshaller, AReleaseOnTheTickTheTimerRunsOutStillEmits) {
  MenuInputFilter f;
  f.Init();
  for (int tick = 1; tick <= 15; ++tick) f.PadRepeat(Pad(18, 5), 0, 0);
  EXPECT_EQ(f.PadRepeat(Pad(-1, 0), 0, 0).actions[18].value, 5);
}

TEST(marshaller, ClicksAreReportedOnRelease) {
  MenuInputFilter f;
  f.Init();
  EXPECT_EQ(f.PadOnRelease(Pad(7, 44), 2, 0).actions[7].value, 0);
  EXPECT_EQ(f.PadOnRelease(Pad(7, 44), 2, 0).actions[7].value, 0);
  EXPECT_EQ(f.PadOnRelease(Pad(-1, 0), 2, 0).actions[7].value, 44);
  EXPECT_EQ(f.PadOnRelease(Pad(-1, 0), 2, 0).actions[7].value, 0);
}

TEST(marshaller, NewKeysAndButtonsOnly) {
  PackageMarshaller m;
  KeyboardState k{};
  k.keys[3] = 0x80 | 'd';
  k.keys[10] = 0x80 | 'k';
  InputPackage p = MarkedPackage(0, 0, 1);
  p.records[0].state = MakeDeviceState(k, kStateKeyboard);
  m.Push(p, 2);
  k.keys[1] = 0x80 | 'b';
  p.records[0].state = MakeDeviceState(k, kStateKeyboard);
  m.Push(p, 2);
  std::uint8_t ch = 0;
  m.BeginFrame();
  EXPECT_EQ(m.GetFirstNewKey(2, ch), 3);
  EXPECT_EQ(ch, 'd');
  m.EndFrame();
  m.BeginFrame();
  EXPECT_EQ(m.GetFirstNewKey(2, ch), 1) << "held keys are not new";
  EXPECT_EQ(ch, 'b');
  EXPECT_EQ(m.GetFirstNewKey(3, ch), kKeySlots);

  MouseState a{}, b{};
  a.buttons[0] = 0x70;
  a.x = 17;
  b = a;
  b.buttons[1] = 0x70;
  EXPECT_EQ(m.tickFilter.Mouse(a).buttons[0], 0x70);
  const MouseState second = m.tickFilter.Mouse(b);
  EXPECT_EQ(second.buttons[0], 0);
  EXPECT_EQ(second.buttons[1], 0x70);
  EXPECT_EQ(second.x, 17);
}

TEST(marshaller, MenuGettersMarkTheLastActiveSlot) {
  PackageMarshaller m;
  InputPackage p = MarkedPackage(0, 0, 1);
  PadState pad = Pad(16, 255);
  pad.connected = 1;
  p.records[4].state = MakeDeviceState(pad, kStatePad);
  m.Push(p, 1);
  m.BeginFrame();
  EXPECT_EQ(m.LastActiveSlot(1), -1);
  EXPECT_EQ(m.GetPadRepeated(4, 1).actions[16].value, 255);
  EXPECT_EQ(m.LastActiveSlot(1), 4);
  EXPECT_EQ(m.GetPadRepeated(0, 1).actions[16].value, 0) << "a keyboard record is no pad";
  EXPECT_EQ(m.GetPadOnRelease(9, 1).connected, 0);
}

TEST(marshaller, ActivityFollowsTheConnectedFlag) {
  struct Step {
    bool connected;
    std::int32_t state;
  };
  const Step steps[] = {{false, kAbsent},          {true, kJustConnected}, {true, kPresent},
                        {true, kPresent},          {false, kJustDisconnected}, {true, kJustConnected},
                        {false, kJustDisconnected}, {false, kAbsent}};
  g_activity[3][5] = kAbsent;
  for (const Step& s : steps) {
    UpdateActivity(s.connected, 5, 3);
    EXPECT_EQ(g_activity[3][5], s.state);
  }
  UpdateActivity(true, 6, 3);  // out of range: ignored
  UpdateActivity(true, 0, 4);
}

TEST(marshaller, SlotTables) {
  InitControllerSlotTables();
  g_controllerSlots.side[0][4] = 1;  // slots 4 and 5 are never listed
  g_controllerSlots.side[1][2] = 0;
  g_controllerSlots.side[3][5] = 1;
  g_controllerSlots.padRecord[2][3] = 7;
  SlotUser pairs[kUsers * kDeviceSlots];
  ASSERT_EQ(ListAssignedDevices(pairs), 1);
  EXPECT_EQ(pairs[0].slot, 2);
  EXPECT_EQ(pairs[0].user, 1);
  EXPECT_EQ(GetUserSide(0), 1);
  EXPECT_EQ(GetUserSide(1), 0);
  EXPECT_EQ(GetUserSide(2), kNoSide);
  EXPECT_EQ(GetUserSide(3), 1);
  EXPECT_EQ(FindSlotOfPadRecord(7).slot, 3);
  EXPECT_EQ(FindSlotOfPadRecord(7).user, 2);
  EXPECT_EQ(FindSlotOfPadRecord(8).slot, 0);
  EXPECT_EQ(FindSlotOfPadRecord(8).user, 0);

  PackageMarshaller m;
  m.Push(MarkedPackage(0, 9, 4), 1);
  m.BeginFrame();
  const SlotUser list[] = {{2, 1}, {0, 4}};
  FrameBufferIteratorGivenList it(m.Frame(), list, 2);
  InputContainer r;
  it.Get(r);
  EXPECT_EQ(r.state.body[0], 9);
  it.Next();
  it.Get(r);
  EXPECT_EQ(r.state.type, kStateEmpty) << "user 4 names nobody";
  it.Next();
  EXPECT_TRUE(it.IsDone());
  InitControllerSlotTables();
}

TEST(marshaller, IsDeviceConnectedByType) {
  PadState p{};
  p.connected = 1;
  EXPECT_TRUE(IsDeviceConnected(MakeDeviceState(p, kStatePad)));
  EXPECT_FALSE(IsDeviceConnected(MakeDeviceState(PadState{}, kStatePad)));
  EXPECT_FALSE(IsDeviceConnected(MakeDeviceState(KeyboardState{}, kStateKeyboard)));
  DeviceState other{};
  other.type = 7;
  EXPECT_TRUE(IsDeviceConnected(other));
  other.type = kStateEmpty;
  EXPECT_FALSE(IsDeviceConnected(other));
}

namespace {

// Devices whose polls are written by the test.
class ScriptedPoller : public InputSystem::DevicePoller {
 public:
  explicit ScriptedPoller(int slot) : DevicePoller(InputSystem::DevicePollerInfo{}), slot_(slot) {}
  // The slot's own kind of state, as the real pollers give.
  void Poll(DeviceState& out) override {
    const auto n = static_cast<std::uint8_t>(++polls);
    if (slot_ == kSlotKeyboard) {
      KeyboardState k{};
      k.keys[0] = 0x80 | n;
      k.connected = 1;
      out = MakeDeviceState(k, kStateKeyboard);
    } else if (slot_ == kSlotMouse) {
      MouseState m{};
      m.x = n;
      m.connected = 1;
      out = MakeDeviceState(m, kStateMouse);
    } else {
      PadState p{};
      p.connected = 1;
      p.actions[slot_].value = n;
      out = MakeDeviceState(p, kStatePad);
    }
  }
  int polls = 0;

 private:
  int slot_;
};

class ScriptedDevices : public InputSystem::DeviceManager {
 public:
  ScriptedDevices() {
    for (int s = 0; s < kDeviceSlots; ++s) pollers_.emplace_back(s);
  }
  InputSystem::DevicePoller* GetPoller(std::int32_t slot) override {
    return slot >= 0 && slot < kDeviceSlots ? &pollers_[slot] : nullptr;
  }
  InputSystem::DevicePoller* GetPollerForUpdate(std::int32_t slot) override { return GetPoller(slot); }
  void Update() override { ++updates; }
  std::vector<ScriptedPoller> pollers_;
  int updates = 0;
};

}  // namespace

// The online fetcher with the engine's own services and no peers, started,
// local user 2's store open, behind a marshaller over scripted devices.
struct LocalUserFetch {
  LocalUserFetch() {
    fetcher.SetServices(&services, &core);
    m.Bind(&fetcher, &devices);
    fetcher.Start();
    fetcher.OpenUser(2);
  }
  MemoryNet net;
  MemoryCore core{net, 1, 2};
  FetcherServices services;
  DazuriInputFetcher fetcher;
  ScriptedDevices devices;
  PackageMarshaller m;
};

TEST(marshaller, PollingFillsEveryQueueThroughTheFetcher) {
  LocalUserFetch local;
  DazuriInputFetcher& fetcher = local.fetcher;
  ScriptedDevices& devices = local.devices;
  PackageMarshaller& m = local.m;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m.PollDevicesAndFetch());
  EXPECT_EQ(devices.updates, 3);
  for (int u = 0; u < kUsers; ++u) EXPECT_EQ(m.QueueCount(u), 3) << u;
  m.BeginFrame();
  const FrameBuffer& f = m.Frame();
  EXPECT_EQ(StateOf<PadState>(f.records[2][4].state).actions[4].value, 1);
  EXPECT_EQ(f.records[2][4].user, 2);
  EXPECT_EQ(f.records[2][4].cameraCode, 256);
  // The other users are made up: empty pads of their own.
  EXPECT_EQ(f.records[0][4].state.type, kStatePad);
  EXPECT_EQ(StateOf<PadState>(f.records[0][4].state).connected, 0);
  EXPECT_EQ(f.records[0][4].user, 0);
  EXPECT_EQ(fetcher.Tick(), 3u);

  // Masked local input is polled as empty states.
  fetcher.SetLocalInputMasked(true);
  m.PollDevicesAndFetch();
  EXPECT_EQ(StateOf<PadState>(m.QueuePackage(2, 3).records[4].state).actions[4].value, 0);
  EXPECT_FALSE(fetcher.Fetch(DeviceState{}, 6));
}

// The local records carry the active camera's yaw: a side camera at -x
// looking along +x gives code 0, one behind the -z goal looking along +z
// code -256 (768 in its ten bits), and the stick pushed up then runs away
// from the viewer.
TEST(marshaller, TheLocalRecordsCarryTheActiveCamerasYaw) {
  static BasicCamera shot;
  CameraScriptHooks hooks;
  hooks.camera = [](BasicCamera* out) {
    *out = shot;
    return true;
  };
  CAMERA_setScriptHooks(hooks);
  CameraSystem* cameras = CameraSystem::Create();
  cameras->SetMode(kCameraModeScript, 0);
  const struct {
    float eye[3], target[3];
    std::int32_t code;
    float upHeading;  // turns: where the stick pushed up runs
  } cases[] = {
      {{-3000, 400, 0}, {0, 0, 0}, 0, 0.25f},
      {{0, 400, -3000}, {0, 0, 0}, 768, 0.0f},
      {{0, 400, 3000}, {0, 0, 0}, 256, 0.5f},  // the code a yaw of 0 gives
  };
  for (const auto& c : cases) {
    shot = BasicCamera{};
    std::memcpy(shot.position, c.eye, sizeof c.eye);
    std::memcpy(shot.target, c.target, sizeof c.target);
    shot.lensAngle = 1;
    cameras->Update(1);
    LocalUserFetch local;
    ASSERT_TRUE(local.m.PollDevicesAndFetch());
    local.m.BeginFrame();
    const std::int32_t code = local.m.Frame().records[2][4].cameraCode;
    EXPECT_EQ(code & 0x3FF, c.code) << c.eye[0] << "," << c.eye[2];
    // The pad record's world heading of the stick pushed up (raw 0.25).
    std::int16_t controls[33] = {};
    PadState up{};
    up.actions[22].value = 255;
    WritePadControls(up, controls, nullptr, code);
    EXPECT_NEAR(MATH_wrapTurns(controls[30] / 1024.0f + 0.25f), MATH_wrapTurns(c.upHeading), 1e-3f)
        << c.eye[0] << "," << c.eye[2];
  }
  CameraSystem::Destroy();
  CAMERA_setScriptHooks(CameraScriptHooks{});
}

TEST(marshaller, AFullQueueHoldsTheTickInsteadOfLosingIt) {
  MemoryNet net;
  MemoryCore core(net, 1, 2);
  FetcherServices services;
  DazuriInputFetcher fetcher;
  fetcher.SetServices(&services, &core);
  ScriptedDevices devices;
  PackageMarshaller m;
  m.Bind(&fetcher, &devices);
  fetcher.Start();
  fetcher.OpenUser(2);
  for (int i = 0; i < kQueuePackages; ++i) m.PollDevicesAndFetch();
  EXPECT_FALSE(m.HasRoom());
  EXPECT_EQ(fetcher.Tick(), std::uint32_t(kQueuePackages));
  // The loop takes none: the next ticks wait in the stores.
  m.PollDevicesAndFetch();
  m.PollDevicesAndFetch();
  EXPECT_EQ(fetcher.Tick(), std::uint32_t(kQueuePackages)) << "no tick handed on into a full queue";
  // The loop takes one: the next tick follows, none skipped.
  m.BeginFrame();
  m.EndFrame();
  m.PollDevicesAndFetch();
  EXPECT_EQ(fetcher.Tick(), std::uint32_t(kQueuePackages) + 1);
  EXPECT_EQ(m.QueuePackage(2, kQueuePackages - 1).Tick(), std::uint32_t(kQueuePackages));
}

namespace {

// A recorded match: per frame one package for each user.
class Playback : public FetcherServices {
 public:
  bool IsReplaying() override { return replaying; }
  // Past the last frame the recorder keeps handing the last one.
  const InputPackage* ReplayPackage(std::int32_t user) override {
    return frames.empty() ? nullptr : &frames[std::min(frame, frames.size() - 1)][user];
  }
  bool AdvanceReplay() override {
    if (frame + 1 >= frames.size()) return false;
    ++frame;
    return true;
  }
  void EndReplay() override {
    ++ends;
    replaying = false;
  }
  float CameraYaw() override { return 3.14159265f; }
  // Frames of ticks first, first + 1, ...: user u's package marked 4 tick + u.
  void Record(std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t tick = first; tick < first + count; ++tick) {
      std::array<InputPackage, kUsers> f;
      for (int u = 0; u < kUsers; ++u) {
        f[u] = MarkedPackage(u, static_cast<std::uint8_t>(tick * 4 + u), tick);
        for (InputContainer& r : f[u].records) r.cameraCode = 300;
      }
      frames.push_back(f);
    }
  }
  std::vector<std::array<InputPackage, kUsers>> frames;
  std::size_t frame = 0;
  bool replaying = true;
  int ends = 0;
};

// A playback's fetcher and marshaller, started (the users' stores closed).
struct PlaybackMatch {
  PlaybackMatch() {
    fetcher.SetServices(&playback, &core);
    m.Bind(&fetcher, &devices);
    fetcher.Start();
  }
  Playback playback;
  MemoryNet net;
  MemoryCore core{net, 1, 0};
  DazuriInputFetcher fetcher;
  ScriptedDevices devices;
  PackageMarshaller m;
};

}  // namespace

TEST(marshaller, ReplayFeedsTheRecordedPackages) {
  PlaybackMatch match;
  auto& [playback, net, core, fetcher, devices, m] = match;
  // Three stale frames (ticks above 25 at the start), then ticks 0 to 3.
  playback.Record(40, 3);
  playback.Record(0, 4);
  for (int u = 0; u < kUsers; ++u) fetcher.OpenUser(u);
  EXPECT_FALSE(m.PollDevicesAndFetch()) << "one slot's fetch takes the frame, the others wait";
  EXPECT_EQ(playback.frame, 4u);
  ASSERT_EQ(m.QueueCount(0), 1);
  for (int u = 0; u < kUsers; ++u) EXPECT_EQ(m.QueuePackage(u, 0).records[3].state.body[0], u) << u;
  EXPECT_EQ(m.QueuePackage(0, 0).records[5].cameraCode, 300) << "the recorded camera's, not this engine's";
  m.PollDevicesAndFetch();
  m.PollDevicesAndFetch();
  ASSERT_EQ(m.QueueCount(3), 3);
  EXPECT_EQ(m.QueuePackage(3, 2).records[2].state.body[0], 2 * 4 + 3);
  EXPECT_EQ(m.QueuePackage(0, 2).Tick(), 2u);
}

// The recording is read a frame ahead of the match, which has the ticks
// handed on still to play: a playback whose next frame cannot be taken (it
// has none left, or the next is not the next tick's) ends (the services'
// EndReplay, once) only when the match has played every tick it was
// handed and wants another, not before. Every frame is handed on once.
TEST(marshaller, APlaybackThatCannotGoOnEndsOnceTheMatchHasPlayedEveryFrame) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> ticks;
    std::uint32_t handedOn;
  };
  const Case cases[] = {{"the frames run out", {0, 1, 2, 3}, 4}, {"tick 2 is missing", {0, 1, 3, 4}, 2}};
  for (const Case& c : cases) {
    PlaybackMatch match;
    auto& [playback, net, core, fetcher, devices, m] = match;
    for (std::uint32_t t : c.ticks) playback.Record(t, 1);
    for (int u = 0; u < kUsers; ++u) fetcher.OpenUser(u);
    for (int i = 0; i < 6; ++i) m.PollDevicesAndFetch();
    ASSERT_EQ(fetcher.Tick(), c.handedOn) << c.name;
    for (int u = 0; u < kUsers; ++u) ASSERT_EQ(m.QueueCount(u), int(c.handedOn)) << c.name << ": user " << u;
    for (std::uint32_t played = 0; played < c.handedOn; ++played) {
      m.PollDevicesAndFetch();
      EXPECT_EQ(playback.ends, 0) << c.name << ": " << played << " ticks played";
      m.BeginFrame();
      m.EndFrame();
    }
    ASSERT_EQ(m.QueueCount(0), 0);
    m.PollDevicesAndFetch();
    EXPECT_EQ(playback.ends, 1) << c.name << ": the match wants a tick the recording cannot give";
    m.PollDevicesAndFetch();
    EXPECT_EQ(playback.ends, 1) << c.name;
  }
}

// An online match's recorded users play from the recording while it plays
// back. Once it stops (the results handed over at the final whistle, while
// the match's loop still runs to its end) their stores close at what they
// hold: the loop plays on with the local user's input and made-up packages
// for them, instead of waiting for theirs for good.
TEST(marshaller, WhenPlaybackStopsTheRecordedUsersCloseAndTheLocalInputPlaysOn) {
  PlaybackMatch match;
  auto& [playback, net, core, fetcher, devices, m] = match;
  playback.Record(0, 6);
  fetcher.OpenUser(0);
  fetcher.PlayRecordedUsers();
  fetcher.OpenUserStore(1);
  for (int i = 0; i < 3; ++i) m.PollDevicesAndFetch();
  ASSERT_EQ(fetcher.Tick(), 3u);
  playback.replaying = false;
  for (int i = 0; i < 3; ++i) m.PollDevicesAndFetch();
  EXPECT_EQ(fetcher.Tick(), 6u) << "the ticks after the playback's stop are handed on";
  ASSERT_EQ(m.QueueCount(1), 6);
  EXPECT_EQ(m.QueuePackage(1, 2).records[3].state.body[0], 2 * 4 + 1) << "the recorded package";
  EXPECT_EQ(m.QueuePackage(1, 2).tickWord & kMadeUpFlag, 0u);
  EXPECT_NE(m.QueuePackage(1, 3).tickWord & kMadeUpFlag, 0u) << "made up once the recording stopped";
  EXPECT_EQ(playback.ends, 0);
  EXPECT_TRUE(fetcher.Distributing()) << "the stream still runs from pass to pass";
}
