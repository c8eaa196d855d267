// The peer input exchange through an in-memory session: sending and
// receiving, the checks on what a peer may give, lateness figures, the
// resynchronisation after a peer left, and two engines in lockstep.
#include "engine/main/inputexchange.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/main/inputfetcher.h"
#include "engine/main/inputpackage_testing.h"
#include "engine/main/memorynet_testing.h"
#include "engine/main/packagemarshaller.h"
#include "engine/platform/input/devicemanager.h"

using namespace OrbaInput;

namespace {

struct Side {
  MemoryCore core;
  UserStores stores;
  DazuriExchange exchange;
  Side(MemoryNet& net, std::int32_t id, std::int32_t user) : core(net, id, user) {
    net.Join(&core);
    stores.Init();
    exchange.Init();
    exchange.SetUserStores(&stores);
    exchange.SetSession(&core);
  }
};

// Sends a package as the given user from `from`'s session.
void SendAs(MemoryCore& from, std::int32_t user, std::uint8_t marker) {
  std::uint8_t message[kPackageBytes];
  std::uint8_t reference[kPackageBytes] = {};
  const std::size_t n = EncodeInputMessage(MarkedPackage(user, marker), message, kMessageZeroRun, &reference, {});
  from.Send(kKindPackage, message, n, SoccerNet::kAllPeers);
}

// Users 0 to 2 deliver real packages on both sides.
void OpenThreeUsers(Side& a, Side& b) {
  for (Side* s : {&a, &b})
    for (int u = 0; u < 3; ++u) s->stores.stores[u].endTick = kNoEnd;
}

}  // namespace

TEST(exchange, WithoutPeersTheLocalPackageIsKeptButNotSent) {
  MemoryNet net;
  Side a(net, 10, 1);
  InputContainer r = MarkedPackage(1, 7).records[3];
  a.exchange.StoreLocalRecord(r);
  a.exchange.Step();
  EXPECT_EQ(a.stores.stores[1].storedCount, 1u);
  EXPECT_TRUE(a.core.sent.empty());
  EXPECT_EQ(a.exchange.MessagesSent(), 0u);
  // Nothing new stored: the next step sends nothing.
  a.exchange.Step();
  EXPECT_EQ(a.stores.stores[1].storedCount, 1u);
}

TEST(exchange, PeersAreKnownOnceAndAtMost50) {
  MemoryNet net;
  Side a(net, 10, 0);
  EXPECT_TRUE(a.exchange.AddPeer(1, 100));
  EXPECT_FALSE(a.exchange.AddPeer(2, 100)) << "same session peer id";
  for (int i = 1; i < kMaxPeers; ++i) EXPECT_TRUE(a.exchange.AddPeer(1, 100 + i));
  EXPECT_FALSE(a.exchange.AddPeer(1, 999)) << "a 51st peer";
  EXPECT_EQ(a.exchange.PeerCount(), 50u);
  a.exchange.RemovePeer(120, false);
  EXPECT_EQ(a.exchange.PeerCount(), 49u);
  EXPECT_EQ(a.exchange.Peer(20)->sessionPeerId, 121) << "the gap is closed";
  a.exchange.RemovePeer(0, true);
  EXPECT_EQ(a.exchange.PeerCount(), 0u);
}

TEST(exchange, APeerGivesOnlyItsOwnUsersPackages) {
  MemoryNet net;
  Side a(net, 10, 0);
  MemoryCore b(net, 11, 1);
  net.Join(&b);
  a.exchange.AddPeer(1, 11);
  struct Case {
    const char* name;
    std::int32_t user;
    bool taken;
  };
  for (const Case c : {Case{"its own user", 1, true}, Case{"forged user 2", 2, false}, Case{"user 7", 7, false}}) {
    const std::uint32_t before[4] = {a.stores.stores[0].storedCount, a.stores.stores[1].storedCount,
                                     a.stores.stores[2].storedCount, a.stores.stores[3].storedCount};
    SendAs(b, c.user, 5);
    a.exchange.Step();
    for (int u = 0; u < kUsers; ++u)
      EXPECT_EQ(a.stores.stores[u].storedCount, before[u] + (c.taken && u == c.user ? 1 : 0)) << c.name << " " << u;
  }
  EXPECT_EQ(a.exchange.Rejected(), 2u);
  // A message whose zero runs pass 628 bytes is dropped too.
  const std::uint8_t runs[] = {kMessageZeroRun | 1, 0, 255, 0, 255, 0, 255};
  b.Send(kKindPackage, runs, sizeof runs, SoccerNet::kAllPeers);
  a.exchange.Step();
  EXPECT_EQ(a.exchange.Rejected(), 3u);
  EXPECT_EQ(a.stores.stores[1].storedCount, 1u);
  // A package from a session peer that is not in the list is not read.
  MemoryCore stranger(net, 12, 1);
  net.Join(&stranger);
  SendAs(stranger, 1, 9);
  a.exchange.Step();
  EXPECT_EQ(a.stores.stores[1].storedCount, 1u);
}

TEST(exchange, LocalInputWaitsForCongestionLeadAndResync) {
  MemoryNet net;
  Side a(net, 10, 0);
  EXPECT_TRUE(a.exchange.CanTakeLocalInput());
  a.stores.stores[0].storedCount = 11;
  EXPECT_FALSE(a.exchange.CanTakeLocalInput()) << "11 ticks ahead";
  a.stores.stores[0].storedCount = 10;
  EXPECT_TRUE(a.exchange.CanTakeLocalInput());
  a.core.congested = true;
  EXPECT_TRUE(a.exchange.CanTakeLocalInput()) << "congestion counts only with peers";
  a.exchange.AddPeer(1, 11);
  EXPECT_FALSE(a.exchange.CanTakeLocalInput());
  a.core.congested = false;
  a.exchange.StartResync();
  EXPECT_FALSE(a.exchange.CanTakeLocalInput()) << "while resynchronising";
  a.exchange.SetMode(1);
  EXPECT_FALSE(a.exchange.CanTakeLocalInput());
  a.exchange.SetMode(2);
  // The fetcher takes no input then, so no package is sent either.
  DazuriInputFetcher fetcher;
  fetcher.SetServices(nullptr, &a.core);
  fetcher.AddPeer(11, 1);
  fetcher.Exchange().StartResync();
  EXPECT_FALSE(fetcher.Fetch(MarkedPackage(0, 1).records[2].state, 2));
  fetcher.Commit();
  EXPECT_EQ(a.core.sent[kKindPackage], 0);
  EXPECT_EQ(a.core.sent[kKindReportBase + 1], 1);
}

TEST(exchange, ARefusedSendKeepsThePeersReference) {
  MemoryNet net;
  Side a(net, 10, 0);
  Side b(net, 11, 1);
  a.exchange.AddPeer(1, 11);
  b.exchange.AddPeer(0, 10);
  b.stores.stores[0].endTick = kNoEnd;
  std::vector<std::uint8_t> markers;
  for (std::uint8_t k = 1; k <= 6; ++k) {
    a.core.refuseSends = k == 3;
    for (int s = 0; s < kDeviceSlots; ++s) {
      InputContainer r = MarkedPackage(0, k).records[s];
      a.exchange.StoreLocalRecord(r);
    }
    a.exchange.Step();
    b.exchange.Step();
  }
  // Five packages arrived, each decoded against the last one received.
  ASSERT_EQ(b.stores.stores[0].storedCount, 5u);
  for (std::uint32_t t = 0; t < 5; ++t) markers.push_back(b.stores.stores[0].FindByTick(t)->records[4].state.body[0]);
  EXPECT_EQ(markers, (std::vector<std::uint8_t>{1, 2, 4, 5, 6}));
}

namespace {

class Clock : public ExchangeTelemetry {
 public:
  bool Collecting() override { return true; }
  void RecordLead(std::int32_t lead) override { leads.push_back(lead); }
  std::uint32_t ClockMs() override { return now; }
  void WriteLateness(std::uint32_t total, std::uint32_t max) override { written.push_back({total, max}); }
  std::uint32_t now = 0;
  std::vector<std::int32_t> leads;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> written;
};

}  // namespace

TEST(exchange, LatenessIsTheTimeSpentAhead) {
  MemoryNet net;
  Side a(net, 10, 0);
  Clock clock;
  a.exchange.SetTelemetry(&clock);
  a.exchange.AddPeer(1, 11);
  auto sendAt = [&](std::uint32_t t, std::uint32_t tick, std::uint32_t stored) {
    clock.now = t;
    a.stores.tick = tick;
    a.stores.stores[0].storedCount = stored;
    a.exchange.StoreLocalRecord(MarkedPackage(0, 1).records[2]);
    a.exchange.Step();
  };
  sendAt(1000, 0, 0);
  sendAt(1100, 5, 8);   // 3 ahead: a stretch starts
  sendAt(1400, 9, 10);  // back within one tick: late since the on-time send at 1000
  EXPECT_EQ(a.exchange.GetMaxLateness(), 400u);
  ASSERT_EQ(clock.written.size(), 1u);
  EXPECT_EQ(clock.written[0].first, 400u);
  sendAt(1500, 10, 21);  // 11 ahead: 100 ms after the last on-time send
  EXPECT_EQ(a.exchange.GetLeastSlack(), 100u);
  clock.now = 1600;
  EXPECT_EQ(a.exchange.GetTotalLateness(), 400u + 200u) << "the running stretch counts";
  clock.now = 2600;
  EXPECT_EQ(a.exchange.GetTotalLateness(), 400u);
  EXPECT_EQ(clock.leads, (std::vector<std::int32_t>{0, 3, 1, 11}));
  a.exchange.ResetStatistics();
  EXPECT_EQ(a.exchange.GetLeastSlack(), 0u);
}

// Two engines remain after user 2 left: A at tick 100 holding 103 of its
// packages, B at tick 104 holding 108. B is the source, the target is 108
// (every package user 2 sent that one of them holds), ticks 103 to 107 are
// resent, and the store ends at 108 on both.
TEST(exchange, ResyncAfterAPeerLeft) {
  MemoryNet net;
  Side a(net, 10, 0);
  Side b(net, 11, 1);
  OpenThreeUsers(a, b);
  a.stores.tick = 100;
  b.stores.tick = 104;
  for (std::uint32_t t = 0; t < 108; ++t) {
    if (t < 103) a.stores.stores[2].PushNumbered(MarkedPackage(2, 0xA0));
    b.stores.stores[2].PushNumbered(MarkedPackage(2, static_cast<std::uint8_t>(t)));
  }
  a.exchange.AddPeer(1, 11);
  b.exchange.AddPeer(0, 10);
  a.exchange.StartResync();
  b.exchange.StartResync();
  EXPECT_EQ(a.exchange.Phase(), ResyncPhase::SendReport);
  EXPECT_EQ(a.stores.stores[2].departing, 1);
  EXPECT_EQ(a.stores.stores[1].departing, 0);
  for (int round = 0; round < 10; ++round) {
    a.exchange.Step();
    b.exchange.Step();
  }
  EXPECT_EQ(a.exchange.Phase(), ResyncPhase::Idle);
  EXPECT_EQ(b.exchange.Phase(), ResyncPhase::Idle);
  EXPECT_EQ(a.exchange.Report(0).views[2].fetcherTick, 108u);
  EXPECT_TRUE(b.exchange.Report(1).sources[2].sends);
  EXPECT_EQ(b.core.sent[kKindResend], 5);
  EXPECT_EQ(a.core.sent[kKindResend], 0);
  EXPECT_EQ(a.stores.stores[2].storedCount, 108u);
  EXPECT_EQ(a.stores.stores[2].FindByTick(103)->records[4].state.body[0], 103);
  EXPECT_EQ(a.stores.stores[2].FindByTick(107)->records[4].state.body[0], 107);
  EXPECT_EQ(a.stores.stores[2].endTick, 108u);
  EXPECT_EQ(b.stores.stores[2].endTick, 108u);
  EXPECT_EQ(a.stores.stores[3].endTick, 0u);
  EXPECT_EQ(net.Pending(10, kKindResend) + net.Pending(11, kKindResend), 0u);
  // The held packages are played; past the end tick the departed user's
  // store makes its packages up.
  StoreAnswer answer;
  b.stores.stores[2].nextTick = 107;
  const InputPackage* p = b.stores.stores[2].GetPackageForTick(107, answer);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tickWord & kMadeUpFlag, 0u);
  b.stores.stores[2].nextTick = 108;
  p = b.stores.stores[2].GetPackageForTick(108, answer);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tickWord & kMadeUpFlag, kMadeUpFlag);
  EXPECT_TRUE(a.exchange.CanTakeLocalInput());
}

// The last peer leaves first, as at a match's end the engine that finished
// first does: the packages it sent are all read, the queued ones too, and
// its store ends after the last of them, not at this engine's tick.
TEST(exchange, APeerThatLeavesFirstHasEveryPackageItSentPlayed) {
  MemoryNet net;
  Side a(net, 10, 0);
  MemoryCore b(net, 11, 1);
  net.Join(&b);
  a.stores.stores[1].endTick = kNoEnd;
  a.exchange.AddPeer(1, 11);
  for (std::uint8_t t = 0; t < 6; ++t) SendAs(b, 1, t);
  a.exchange.Step();  // one a step: five still queued
  ASSERT_EQ(a.stores.stores[1].storedCount, 1u);
  a.stores.tick = 1;
  a.exchange.RemovePeer(11, false);
  EXPECT_EQ(a.stores.stores[1].storedCount, 6u) << "the queued packages are read before the peer goes";
  EXPECT_EQ(net.Pending(10, kKindPackage), 0u);
  a.exchange.StartResync();
  EXPECT_EQ(a.exchange.Phase(), ResyncPhase::Idle);
  EXPECT_EQ(a.stores.stores[1].departing, 1);
  EXPECT_EQ(a.stores.stores[1].endTick, 6u) << "not this engine's tick 1";
}

TEST(exchange, ResyncTakesResendsOnlyFromParticipantsForDepartedStores) {
  MemoryNet net;
  Side a(net, 10, 0);
  Side b(net, 11, 1);
  MemoryCore stranger(net, 12, 3);
  net.Join(&stranger);
  for (int u = 0; u < 3; ++u) a.stores.stores[u].endTick = kNoEnd;
  a.stores.tick = 5;
  for (int t = 0; t < 5; ++t) a.stores.stores[2].PushNumbered(MarkedPackage(2, 1));
  a.exchange.AddPeer(1, 11);
  a.exchange.StartResync();
  a.exchange.Step();  // sends its report, waits for B's
  // B's report: it holds 8 of user 2's packages at tick 8.
  std::uint8_t views[48] = {};
  const std::uint32_t bView[4][3] = {{5, 8, kNoEnd}, {8, 8, kNoEnd}, {8, 8, kNoEnd}, {0, 8, 0}};
  std::memcpy(views, bView, sizeof views);
  b.core.Send(kKindReportBase + a.exchange.Generation(), views, sizeof views, 10);
  auto resend = [&](MemoryCore& from, std::uint32_t tick, std::int32_t user) {
    std::uint8_t message[632];
    std::memcpy(message, &tick, 4);
    const std::size_t n = EncodeInputMessage(MarkedPackage(user, 0x77), *reinterpret_cast<std::uint8_t(*)[628]>(message + 4),
                                             kMessageZeroRun, nullptr, {});
    from.Send(kKindResend, message, n + 4, 10);
  };
  resend(stranger, 5, 2);  // not a participant
  resend(b.core, 5, 1);    // a participant's own store
  resend(b.core, 6, 2);    // not the tick wanted next
  a.exchange.Step();
  EXPECT_EQ(a.exchange.Phase(), ResyncPhase::WaitPackages);
  EXPECT_EQ(a.stores.stores[2].storedCount, 5u);
  EXPECT_EQ(a.stores.stores[1].storedCount, 0u);
  EXPECT_EQ(a.exchange.Rejected(), 2u);
  for (std::uint32_t t = 5; t < 8; ++t) resend(b.core, t, 2);
  a.exchange.Step();
  EXPECT_EQ(a.exchange.Phase(), ResyncPhase::Idle);
  EXPECT_EQ(a.stores.stores[2].storedCount, 8u);
  EXPECT_EQ(a.stores.stores[2].endTick, 8u);
}

TEST(exchange, AResendNoLongerHeldStallsTheResync) {
  MemoryNet net;
  Side a(net, 10, 0);
  Side b(net, 11, 1);
  OpenThreeUsers(a, b);
  // A is at tick 60 and holds only ticks 21..59 of user 2; B at tick 10.
  a.stores.tick = 60;
  for (int t = 0; t < 60; ++t) a.stores.stores[2].PushNumbered(MarkedPackage(2, 1));
  b.stores.tick = 10;
  for (int t = 0; t < 12; ++t) b.stores.stores[2].PushNumbered(MarkedPackage(2, 1));
  a.exchange.AddPeer(1, 11);
  b.exchange.AddPeer(0, 10);
  a.exchange.StartResync();
  b.exchange.StartResync();
  for (int round = 0; round < 10; ++round) {
    a.exchange.Step();
    b.exchange.Step();
  }
  EXPECT_EQ(a.exchange.Phase(), ResyncPhase::SendPackages);
  EXPECT_EQ(b.exchange.Phase(), ResyncPhase::WaitPackages);
  EXPECT_EQ(a.core.sent[kKindResend], 0) << "tick 12 left A's ring long ago";
  EXPECT_EQ(b.stores.stores[2].storedCount, 12u);
}

// ---- two engines in lockstep ---------------------------------------------------------

namespace {

// Devices that read a seeded stream: every slot changes now and then.
class RandomDevices : public InputSystem::DeviceManager {
 public:
  explicit RandomDevices(std::uint32_t seed) : rng_(seed) {
    for (int s = 0; s < kDeviceSlots; ++s) pollers_.push_back(std::make_unique<Poller>(s, rng_));
  }
  InputSystem::DevicePoller* GetPoller(std::int32_t slot) override {
    return slot >= 0 && slot < kDeviceSlots ? pollers_[slot].get() : nullptr;
  }
  InputSystem::DevicePoller* GetPollerForUpdate(std::int32_t slot) override { return GetPoller(slot); }

 private:
  class Poller : public InputSystem::DevicePoller {
   public:
    Poller(int slot, std::mt19937& rng) : DevicePoller(InputSystem::DevicePollerInfo{}), slot_(slot), rng_(rng) {}
    void Poll(DeviceState& out) override {
      if (rng_() % 8 == 0) {
        if (slot_ == kSlotKeyboard) {
          KeyboardState k{};
          k.keys[rng_() % kKeySlots] = static_cast<std::uint8_t>(0x80 | (rng_() & 0x7F));
          k.connected = 1;
          last_ = MakeDeviceState(k, kStateKeyboard);
        } else if (slot_ == kSlotMouse) {
          MouseState m{};
          m.x = static_cast<std::int16_t>(rng_() % 1280);
          m.y = static_cast<std::int16_t>(rng_() % 720);
          m.wheel = static_cast<std::int32_t>(rng_() % 9);
          m.connected = 1;
          last_ = MakeDeviceState(m, kStateMouse);
        } else {
          PadState p{};
          p.actions[rng_() % kPadActions] = PadAction{2, static_cast<std::uint8_t>(rng_())};
          p.pointerGroundX = static_cast<std::int32_t>(rng_() % 4000) - 2000;
          p.connected = 1;
          last_ = MakeDeviceState(p, kStatePad);
        }
      }
      if (last_.type == 0 && slot_ != kSlotKeyboard) last_.type = slot_ == kSlotMouse ? kStateMouse : kStatePad;
      out = last_;
    }

   private:
    int slot_;
    std::mt19937& rng_;
    DeviceState last_{};
  };

  std::mt19937 rng_;
  std::vector<std::unique_ptr<Poller>> pollers_;
};

class ScreenServices : public FetcherServices {
 public:
  BackBuffer Screen() override { return {1280, 720}; }
  void SyncWords(std::uint32_t& word, std::uint32_t& tick) override { word = 0x5EED, tick = 3; }
  void WritePackage(const InputPackage&) override { ++written; }
  int written = 0;
};

struct Engine {
  MemoryCore core;
  ScreenServices services;
  DazuriInputFetcher fetcher;
  RandomDevices devices;
  PackageMarshaller marshaller;
  std::vector<std::vector<std::uint8_t>> frames;

  Engine(MemoryNet& net, std::int32_t id, std::int32_t user, std::uint32_t seed) : core(net, id, user), devices(seed) {
    net.Join(&core);
    fetcher.SetServices(&services, &core);
    marshaller.Bind(&fetcher, &devices);
    marshaller.period = 2;
    fetcher.Start();
    fetcher.OpenUser(user);
  }
  // One frame of the game loop: polls, then every tick the input allows
  // up to the tick that ends the pass.
  void Frame(int polls = 1, std::size_t passEnd = SIZE_MAX) {
    for (int i = 0; i < polls; ++i) marshaller.PollDevicesAndFetch();
    marshaller.availableTicks = marshaller.SmallestQueueCount() * marshaller.period - marshaller.periodCounter;
    while (marshaller.availableTicks > 0 && frames.size() < passEnd) {
      marshaller.BeginFrame();
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(marshaller.Frame().records);
      frames.emplace_back(bytes, bytes + sizeof marshaller.Frame().records);
      marshaller.EndFrame();
    }
  }
};

}  // namespace

TEST(exchange, TwoEnginesSeeTheSameFramesFor1000Ticks) {
  MemoryNet net;
  Engine a(net, 10, 0, 1), b(net, 11, 1, 2);
  a.fetcher.AddPeer(11, 1);
  b.fetcher.AddPeer(10, 0);
  for (int i = 0; i < 2000 && (a.frames.size() < 1000 || b.frames.size() < 1000); ++i) {
    a.Frame();
    b.Frame();
  }
  ASSERT_GE(a.frames.size(), 1000u);
  ASSERT_GE(b.frames.size(), 1000u);
  int differing = 0;
  for (std::size_t t = 0; t < 1000; ++t) differing += a.frames[t] != b.frames[t];
  EXPECT_EQ(differing, 0);
  // The frames carry both users' real input and the made-up pads of 2 and 3.
  int changes = 0;
  for (std::size_t t = 1; t < 1000; ++t) changes += a.frames[t] != a.frames[t - 1];
  EXPECT_GT(changes, 100);
  EXPECT_GT(a.services.written, 4 * 400);
  // Unchanged input travels in a handful of bytes.
  EXPECT_LT(a.fetcher.Exchange().BytesSent() / a.fetcher.Exchange().MessagesSent(), 100u);
}

// A match is played in passes, each in a loop of its own, and the pass
// ends at one tick on every engine; the engines poll at different rates,
// so each has handed on a different number of packages it has not yet
// played when a pass ends. The next pass goes on from the next tick's
// packages on both (a loop's boundary that emptied the queues would drop a
// different number on each, and the engines played apart from then on).
TEST(exchange, TwoEnginesSeeTheSameFramesAcrossPassesAtDifferentPollRates) {
  MemoryNet net;
  Engine a(net, 10, 0, 1), b(net, 11, 1, 2);
  a.fetcher.AddPeer(11, 1);
  b.fetcher.AddPeer(10, 0);
  constexpr std::size_t kPass = 700, kPasses = 4;
  int surplus = 0;
  for (std::size_t pass = 1; pass <= kPasses; ++pass) {
    const std::size_t end = pass * kPass;
    for (int i = 0; i < 8000 && (a.frames.size() < end || b.frames.size() < end); ++i) {
      a.Frame(1, end);
      b.Frame(3, end);
    }
    ASSERT_EQ(a.frames.size(), end) << "pass " << pass;
    ASSERT_EQ(b.frames.size(), end) << "pass " << pass;
    surplus += b.marshaller.SmallestQueueCount() != a.marshaller.SmallestQueueCount();
    for (Engine* e : {&a, &b}) {
      e->marshaller.LoopBoundary();
      e->marshaller.LoopBoundary();
    }
  }
  EXPECT_GT(surplus, 0) << "the engines ended every pass with as many packages in hand: no test of the boundary";
  std::size_t first = kPass * kPasses;
  for (std::size_t t = 0; t < kPass * kPasses && first == kPass * kPasses; ++t)
    if (a.frames[t] != b.frames[t]) first = t;
  EXPECT_EQ(first, kPass * kPasses) << "the frames part at tick " << first;
}

// The HUD reads the last mouse state the fetcher took, as it reads the
// keyboard's; a pad state leaves it alone.
TEST(exchange, TheFetcherKeepsTheLastMouseStateForTheHud) {
  MemoryNet net;
  Side a(net, 10, 0);
  DazuriInputFetcher fetcher;
  fetcher.SetServices(nullptr, &a.core);
  const MouseState saved = g_lastMouseState;
  g_lastMouseState = MouseState{};
  MouseState m{};
  m.buttons[1] = 0x80;
  m.wheel = 120;
  m.connected = 1;
  fetcher.Fetch(MakeDeviceState(m, kStateMouse), kSlotMouse);
  EXPECT_EQ(g_lastMouseState.buttons[1], 0x80);
  EXPECT_EQ(g_lastMouseState.wheel, 120);
  fetcher.Fetch(MarkedPackage(0, 1).records[2].state, 2);
  EXPECT_EQ(g_lastMouseState.buttons[1], 0x80) << "a pad state is no mouse state";
  g_lastMouseState = saved;
}
