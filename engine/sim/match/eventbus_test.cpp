/*
 * Exercises the event bus through its free functions: registration limits, payload sizes, sending,
 * clearing, the set-ups run for each match and the module sinks. Numbered plain-function listeners
 * append to one shared call log, so a test can compare who ran, in which order and with which
 * pointer. The bus table and that log are global, so the fixture empties both before each test and
 * the table again afterwards. Clearing leaves the match set-ups and the module sinks alone, so the
 * tests that add those take them out again themselves.
 */
#include "engine/sim/match/eventbus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/sim/match/eventsinks.h"

namespace {

struct Call {
  int listener;
  std::int32_t id;
  const void* payload;
  // The payload is compared as an address, not by its bytes, so an expected Call has to name the
  // very object that was sent.
  bool operator==(const Call&) const = default;
};
std::vector<Call> calls;

// A plain function pointer carries no state, so the number is a template argument: each N is a
// separate function with its own address, which lets the bus tell listeners apart and the log name
// them.
template <int N>
void Listener(std::int32_t id, const void* payload) {
  calls.push_back({N, id, payload});
}

// Eleven listeners, one more than an id accepts, so that the last one can test the refusal.
constexpr EventListener kListeners[11] = {Listener<0>, Listener<1>, Listener<2>, Listener<3>,
                                           Listener<4>, Listener<5>, Listener<6>, Listener<7>,
                                           Listener<8>, Listener<9>, Listener<10>};

class EventBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EVENTBUS_clear();
    calls.clear();
  }
  void TearDown() override { EVENTBUS_clear(); }
};

TEST_F(EventBusTest, EleventhListenerRefusedAndSizeKept) {
  // The sizes rise from 4 to 13, so the size expected next is the largest one asked for.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(EVENTBUS_register(5, 4 + i, kListeners[i])) << i;
  EXPECT_EQ(EVENTBUS_payloadSize(5), 13);
  // The refused listener asks for 60 bytes; a refusal must not leave its size behind.
  EXPECT_FALSE(EVENTBUS_register(5, 60, kListeners[10]));
  EXPECT_EQ(EVENTBUS_payloadSize(5), 13);
  EXPECT_EQ(EVENTBUS_listenerCount(5), 10);
  // An already registered listener still counts as done when the list is full.
  EXPECT_TRUE(EVENTBUS_register(5, 20, kListeners[3]));
  // The size request is still merged in: 20 exceeds 13, so the size grows although no slot was
  // added.
  EXPECT_EQ(EVENTBUS_payloadSize(5), 20);
}

TEST_F(EventBusTest, SameListenerTwiceKeepsOneSlotAndSizeIsCapped) {
  EXPECT_TRUE(EVENTBUS_register(9, 8, kListeners[0]));
  // The size is the largest request, held to 100: first 8, then 500 cut to 100, and the later 4
  // does not lower it.
  EXPECT_TRUE(EVENTBUS_register(9, 500, kListeners[0]));
  EXPECT_TRUE(EVENTBUS_register(9, 4, kListeners[0]));
  EXPECT_EQ(EVENTBUS_listenerCount(9), 1);
  EXPECT_EQ(EVENTBUS_payloadSize(9), 100);
}

TEST_F(EventBusTest, IdsOutsideTheTable) {
  // Valid ids run from 0 to 209. Registering outside them answers false, and sending outside them
  // reaches nobody.
  EXPECT_FALSE(EVENTBUS_register(-1, 4, kListeners[0]));
  EXPECT_FALSE(EVENTBUS_register(210, 4, kListeners[0]));
  EXPECT_TRUE(EVENTBUS_register(209, 4, kListeners[0]));
  EVENTBUS_send(210);
  EVENTBUS_send(-5);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventBusTest, ListenersRunInSlotOrderWithTheRightPayload) {
  // Registered as 2, 0, 1, so a bus that ordered its listeners by anything but the slot they took
  // would show in the log.
  for (int i : {2, 0, 1}) EVENTBUS_register(24, 8, kListeners[i]);
  EVENTBUS_register(7, 0, kListeners[4]);
  const std::int64_t record = 0x1122334455667788;
  // The typed send hands on the address of the caller's own record, which is why the expected
  // calls hold &record.
  EVENTBUS_send<24>(record);
  const std::vector<Call> want = {{2, 24, &record}, {0, 24, &record}, {1, 24, &record}};
  EXPECT_EQ(calls, want);

  calls.clear();
  EVENTBUS_send(7);  // no payload, size 0: null
  // Asserted, not just expected, because the next line indexes the first call.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].payload, nullptr);

  calls.clear();
  EVENTBUS_send(24);  // no payload, size 8: the zeroed default buffer
  ASSERT_EQ(calls.size(), 3u);
  ASSERT_NE(calls[0].payload, nullptr);
  const unsigned char zero[8] = {};
  EXPECT_EQ(std::memcmp(calls[0].payload, zero, 8), 0);
}

TEST_F(EventBusTest, ShortSenderRecordReachesListenersZeroPadded) {
  // The listener reads the whole 76 bytes it registered for.
  static unsigned char seen[76];
  // A lambda without captures converts to the plain function type the bus takes; it can still
  // reach seen because that is static.
  EVENTBUS_register(2, 76, [](std::int32_t, const void* p) { std::memcpy(seen, p, sizeof seen); });
  // 0xAA differs from the zero padding and from the 0xBB filler, so untouched bytes, padding and
  // bytes read past the record can be told apart.
  std::memset(seen, 0xAA, sizeof seen);
  // The sender's record is four bytes; what lies after it in memory is not
  // the listener's to read.
  unsigned char memory[76];
  std::memset(memory, 0xBB, sizeof memory);
  const std::int32_t value = 42;
  std::memcpy(memory, &value, sizeof value);
  // Only 4 of the 76 registered bytes are declared here, which leaves 72 that must arrive as
  // zeros.
  EVENTBUS_send(2, memory, sizeof value);
  std::int32_t first = 0;
  std::memcpy(&first, seen, sizeof first);
  EXPECT_EQ(first, 42);
  const unsigned char zero[72] = {};
  EXPECT_EQ(std::memcmp(seen + 4, zero, sizeof zero), 0) << "the rest reads as zero, not as the heap beyond the record";
}

TEST_F(EventBusTest, FullLengthSenderRecordIsPassedAsItIs) {
  EVENTBUS_register(3, 16, kListeners[0]);
  unsigned char record[16] = {1, 2, 3};
  // The 16 bytes sent cover the 16 registered, so no padded copy is needed and the listener sees
  // the sender's own address.
  EVENTBUS_send(3, record, sizeof record);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].payload, record);
}

TEST_F(EventBusTest, ClearRemovesEveryListener) {
  // The first and the last valid id, so that a clear stopping short at either end is noticed.
  EVENTBUS_register(0, 0, kListeners[0]);
  EVENTBUS_register(209, 12, kListeners[1]);
  EVENTBUS_clear();
  EVENTBUS_send(0);
  EVENTBUS_send(209);
  EXPECT_TRUE(calls.empty());
  // Clearing also drops the size: the 12 registered above is back to 0.
  EXPECT_EQ(EVENTBUS_payloadSize(209), 0);
}

// The set-ups of owners that outlive a match run in the order they were
// added, each once however often it was added, and a removed one no more.
void SetUpA() { EVENTBUS_register(7, 0, kListeners[0]); }
// Shares id 7 with SetUpA, so the slots of that id show in which order the two ran.
void SetUpB() {
  EVENTBUS_register(7, 0, kListeners[1]);
  EVENTBUS_register(8, 0, kListeners[1]);
}

TEST_F(EventBusTest, MatchSetUpsRegisterAgainOnAClearedTable) {
  EVENTBUS_addMatchSetUp(&SetUpA);
  EVENTBUS_addMatchSetUp(&SetUpB);
  // The repeated add must not move SetUpA behind SetUpB, or slot 0 of id 7 would hold listener 1.
  EVENTBUS_addMatchSetUp(&SetUpA);
  // Two rounds stand for two matches: clearing empties the table but keeps the list of set-ups, so
  // the second run fills it in the same way.
  for (int match = 0; match < 2; ++match) {
    EVENTBUS_runMatchSetUps();
    EXPECT_EQ(EVENTBUS_listenerAt(7, 0), kListeners[0]) << match;
    EXPECT_EQ(EVENTBUS_listenerAt(7, 1), kListeners[1]) << match;
    EXPECT_EQ(EVENTBUS_listenerAt(7, 2), nullptr) << match;
    EXPECT_EQ(EVENTBUS_listenerCount(8), 1) << match;
    EVENTBUS_clear();
  }
  EVENTBUS_removeMatchSetUp(&SetUpA);
  EVENTBUS_runMatchSetUps();
  EXPECT_EQ(EVENTBUS_listenerAt(7, 0), kListeners[1]);
  EXPECT_EQ(EVENTBUS_listenerCount(7), 1);
  // Removed as well, because the fixture's clear would leave it in the list for later tests.
  EVENTBUS_removeMatchSetUp(&SetUpB);
  EVENTBUS_clear();
  EVENTBUS_runMatchSetUps();
  EXPECT_EQ(EVENTBUS_listenerCount(7), 0);
}

TEST_F(EventBusTest, NoticeCarriesCodeAndPlayers) {
  static EventNotice seen;
  EVENTBUS_register(171, kEventPayloadBytes[171], [](std::int32_t, const void* p) {
    std::memcpy(&seen, p, sizeof seen);
  });
  // The test only compares this address, so no Player has to exist behind it.
  const auto* a = reinterpret_cast<const Player*>(0x1000);
  EVENTBUS_sendNotice(37, a, nullptr);
  EXPECT_EQ(seen.code, 37);
  EXPECT_EQ(seen.player, a);
  EXPECT_EQ(seen.otherPlayer, nullptr);
}

TEST_F(EventBusTest, SizeTableMatchesTheIdTable) {
  struct Case { int id; int bytes; };
  const Case cases[] = {{2, 76}, {3, 16}, {15, 1}, {19, 36}, {31, 0}, {85, 44}, {171, 12}, {177, 20}, {208, 12}, {209, 0}};
  for (const auto& c : cases) EXPECT_EQ(kEventPayloadBytes[c.id], c.bytes) << "id " << c.id;
}

class RecordingSink : public EventSink {
 public:
  void OnEvent(std::int32_t id, const void*) override { ids.push_back(id); }
  std::vector<std::int32_t> ids;
};

TEST_F(EventBusTest, ModuleSinksReceiveOnlyTheirIds) {
  RecordingSink renderer, hud, frontEnd;
  EXPECT_TRUE(EVENTBUS_registerSink(EventSinkModule::Renderer, &renderer));
  EXPECT_TRUE(EVENTBUS_registerSink(EventSinkModule::Hud, &hud));
  EXPECT_TRUE(EVENTBUS_registerSink(EventSinkModule::FrontEnd, &frontEnd));
  EXPECT_EQ(EVENTBUS_payloadSize(182), 20);
  // 182 belongs to the renderer and the front end, 190 to the renderer and the HUD, and 100 to no
  // module, so shared and unclaimed ids are both covered.
  for (int id : {4, 8, 182, 190, 202, 100}) EVENTBUS_send(id);
  EXPECT_EQ(renderer.ids, (std::vector<std::int32_t>{8, 182, 190}));
  EXPECT_EQ(hud.ids, (std::vector<std::int32_t>{190, 202}));
  EXPECT_EQ(frontEnd.ids, (std::vector<std::int32_t>{4, 182}));
  // The sink pointer is looked up at each send, so null takes effect although the forwarder stays
  // registered: the HUD's count stays at 2.
  EVENTBUS_registerSink(EventSinkModule::Hud, nullptr);
  EVENTBUS_send(190);
  EXPECT_EQ(hud.ids.size(), 2u);
  // The sinks are locals of this test while the stored pointers are global, so they are taken out
  // before the objects go.
  EVENTBUS_registerSink(EventSinkModule::Renderer, nullptr);
  EVENTBUS_registerSink(EventSinkModule::FrontEnd, nullptr);
}

}  // namespace
