/*
 * Drives a real connector with handmade datagrams and checks which ones change its sessions, its
 * sync buffer and the chat callback. The fixture sets up a match between the local session alice
 * at index 0 and the remote session bob at index 1, already synchronising, and packets enter
 * straight through OnDatagram with a chosen source address. Other tests work on the lockstep
 * itself: removing peers, closing, frame sizes and the wait for a peer that has left. Standard
 * output is captured throughout, because some tests read the log.
 */
#include "peerwire/comm/comm.h"

#include "platform/base/clocks.h"
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::atomic<int> gChats{0};
// Counts command 0, which the dispatcher uses for chat; other callback commands pass uncounted.
int CountChat(void*, int command, void*) {
  if (command == 0) ++gChats;
  return 0;
}

// Each test gets a fresh connector, but gChats is shared by the whole process.
struct Dispatch : ::testing::Test {
  void SetUp() override {
    ::testing::internal::CaptureStdout();
    StartNetwork();
    // Port 0 lets the system choose a free port, so tests do not collide over a fixed one.
    SSCommConfig cfg;
    cfg.channelId = 5;
    cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
    ASSERT_EQ(c.Create(cfg), S_OK);
    ASSERT_EQ(c.AddSession(5, 0, SSAddress(), "alice", true), S_OK);
    ASSERT_EQ(c.AddSession(5, 1, bob, "bob", false), S_OK);
    // Skips the handshake: input from a session that is not yet connected would be dropped by the
    // dispatcher.
    c.FindSession(1)->SetState(SESSION_STATE_SYNCHRONIZING, 0);
    c.SetCommState(COMM_STATE_SYNCHRONIZING);
    // Four bytes of input for each player and a repeat of 1, which is why the sync payloads below
    // are 5 + 4 bytes and frame ids rise by one.
    ASSERT_EQ(c.CreateSync(4, 1), S_OK);
    c.callback = &CountChat;
  }
  void TearDown() override {
    c.Close(true);
    StopNetwork();
    // Needs a running capture, so a test that takes the captured text has to start a new capture
    // before it ends.
    const std::string log = ::testing::internal::GetCapturedStdout();
    if (HasFailure()) std::fprintf(stderr, "%s", log.c_str());
  }
  // The header always claims sender 1, so two sends of the same packet differ only in their source
  // address.
  std::vector<std::uint8_t> Packet(std::uint8_t command, const std::uint8_t* payload, std::size_t n) {
    std::vector<std::uint8_t> p(kSSHeaderSize + n);
    SSPacketHeader h;
    h.command = command;
    h.length = static_cast<std::uint16_t>(n);
    h.channelId = 5;
    h.sender = 1;
    SSWriteHeader(p.data(), h);
    if (n > 0) std::memcpy(p.data() + kSSHeaderSize, payload, n);
    return p;
  }
  // Takes the log so far and starts a new capture for TearDown. Text taken here is missing from
  // what a failed test prints.
  std::string Captured() {
    std::string s = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    return s;
  }
  // The result is not looked at, because ignored packets return S_OK too; tests check the state
  // that is left behind.
  void Send(const SSAddress& from, const std::vector<std::uint8_t>& p) {
    c.OnDatagram(nullptr, from, p.data(), static_cast<DWORD>(p.size()));
  }
  SSComm c;
  SSAddress bob{0x7F000001u, std::uint16_t{40001}};
  // Differs from bob in the port alone, so the tests show that the port counts as part of the
  // endpoint.
  SSAddress spoofer{0x7F000001u, std::uint16_t{40002}};
};

TEST_F(Dispatch, InputsChatAndExitFromAnotherAddressAreIgnored) {
  // Count 1, first frame id 0 in four bytes, then one 4-byte input block.
  std::uint8_t sync[5 + 4] = {1, 0, 0, 0, 0, 9, 9, 9, 9};
  Send(spoofer, Packet(SSPROTO_CMD_SYNCDATA, sync, sizeof sync));
  EXPECT_FALSE(c.SyncBuffer()->HasSlot(0, 1));
  Send(bob, Packet(SSPROTO_CMD_SYNCDATA, sync, sizeof sync));
  EXPECT_TRUE(c.SyncBuffer()->HasSlot(0, 1));

  std::uint8_t chat[kSSChatSize];
  SSEncodeChat(chat, 0, 1, "bob", "hi");
  gChats = 0;
  Send(spoofer, Packet(SSPROTO_CMD_CHATTING, chat, sizeof chat));
  EXPECT_EQ(gChats.load(), 0);
  Send(bob, Packet(SSPROTO_CMD_CHATTING, chat, sizeof chat));
  EXPECT_EQ(gChats.load(), 1);

  std::uint8_t name[kSSNameSize];
  SSEncodeName(name, "bob");
  Send(spoofer, Packet(SSPROTO_CMD_EXIT, name, sizeof name));
  EXPECT_EQ(c.FindSession(1)->state.load(), SESSION_STATE_SYNCHRONIZING);
  std::uint8_t desync[kSSDesyncSize] = {};
  Send(spoofer, Packet(SSPROTO_CMD_DESYNC, desync, sizeof desync));
  EXPECT_EQ(c.FindSession(1)->ExitState(), 0);
  // The order matters: DESYNC sets the exit state to 1, and the EXIT after it turns 1 into 3. An
  // EXIT alone would give 2.
  Send(bob, Packet(SSPROTO_CMD_DESYNC, desync, sizeof desync));
  Send(bob, Packet(SSPROTO_CMD_EXIT, name, sizeof name));
  EXPECT_EQ(c.FindSession(1)->state.load(), SESSION_STATE_DISCONNECTING);
  EXPECT_EQ(c.FindSession(1)->ExitState(), 3);
}

TEST_F(Dispatch, ShortAndOversizedSyncDataIsDropped) {
  std::uint8_t sync[5 + 4] = {3, 0, 0, 0, 0, 9, 9, 9, 9};  // claims 3 blocks, holds 1
  Send(bob, Packet(SSPROTO_CMD_SYNCDATA, sync, sizeof sync));
  EXPECT_FALSE(c.SyncBuffer()->HasSlot(0, 1));
  // Lengths 0 to 4 cut into the five fixed bytes, 5 to 7 leave only part of the first block.
  for (std::size_t n = 0; n < 8; ++n) Send(bob, Packet(SSPROTO_CMD_SYNCDATA, sync, n));
  EXPECT_FALSE(c.SyncBuffer()->HasSlot(0, 1));
}

// A removed peer's slot is no longer waited for, and the removal is logged
// with where the lockstep stands.
TEST_F(Dispatch, RemovingAPeerStopsWaitingForItsSlot) {
  auto buffer = c.SyncBuffer();
  ASSERT_NE(buffer, nullptr);
  const std::uint8_t input[4] = {1, 2, 3, 4};
  // Fills alice's slot for frames 0, 1 and 2, hence the [2] in the expected log line.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(buffer->StoreLocal(0, input), S_OK);
  EXPECT_FALSE(buffer->IsComplete(0));  // bob's input is still awaited
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(c.RemoveSession(5, 1), S_OK);
  const std::string log = ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  EXPECT_NE(log.find("RemoveSession -> DestroySession for session [1], next sync frame [0], next local sync frame [2]"),
            std::string::npos)
      << log;
  // With bob gone, alice's input alone completes the frames, including those stored before he was
  // removed.
  EXPECT_TRUE(buffer->IsComplete(0));
  EXPECT_TRUE(buffer->IsComplete(2));
}

TEST_F(Dispatch, RemovingAllPeersStopsWaitingForTheirSlots) {
  auto buffer = c.SyncBuffer();
  const std::uint8_t input[4] = {1, 2, 3, 4};
  ASSERT_EQ(buffer->StoreLocal(0, input), S_OK);
  EXPECT_FALSE(buffer->IsComplete(0));
  ASSERT_EQ(c.RemoveAllSessions(5), S_OK);
  EXPECT_TRUE(buffer->IsComplete(0));
}

TEST_F(Dispatch, CloseDropsTheSyncBuffer) {
  ASSERT_NE(c.SyncBuffer(), nullptr);
  // TearDown closes the connector once more, so this test also relies on a second Close doing no
  // harm.
  c.Close(true);
  EXPECT_EQ(c.SyncBuffer(), nullptr);
  EXPECT_EQ(c.CommState(), COMM_STATE_OFFLINE);
}

TEST_F(Dispatch, CreateSyncRefusesFramesThatCannotFit) {
  EXPECT_NE(c.CreateSync(65, 1), S_OK);  // two sessions of 65 bytes pass 128
  EXPECT_NE(c.CreateSync(0, 1), S_OK);
  EXPECT_NE(c.CreateSync(4, 0), S_OK);
  // Two sessions of 64 bytes fill the 128 exactly, and the call succeeds although the fixture has
  // already created a buffer.
  EXPECT_EQ(c.CreateSync(64, 1), S_OK);
}

// A peer whose EXIT arrived and whose input the next frame lacks leaves at
// the first 100-ms stall of a wait: it is exited and no longer waited for,
// so the frame is handed on at once instead of after the 60 stalls that a
// silent peer costs, and its exit state is not rewritten as a time-out.
TEST_F(Dispatch, APeerThatSaidGoodbyeIsNotWaitedForAfterTheFirstStall) {
  // The destructor restores the clock even when an ASSERT leaves the test early; otherwise later
  // tests would run on frozen time.
  struct FrozenClock {
    FrozenClock() { platform::FreezeTickCountForTesting(true); }
    ~FrozenClock() {
      platform::SetTickCountOffsetForTesting(0);
      platform::FreezeTickCountForTesting(false);
    }
  } frozen;
  ULONGLONG clock = 0;
  // The setter takes the whole offset, not a step, so the steps are summed in clock.
  auto advance = [&](ULONGLONG ms) { platform::SetTickCountOffsetForTesting(clock += ms); };
  auto buffer = c.SyncBuffer();
  const std::uint8_t input[4] = {1, 2, 3, 4};
  // Local inputs for frames 0..5, bob's for 0 only; frame 0 is consumed.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(c.InputSyncData(input), S_OK);
  std::uint8_t sync[5 + 4] = {1, 0, 0, 0, 0, 9, 9, 9, 9};
  Send(bob, Packet(SSPROTO_CMD_SYNCDATA, sync, sizeof sync));
  int session = -1;
  ASSERT_EQ(c.WaitForSyncData(session, 0), S_OK);
  std::uint8_t frame[128];
  int length = sizeof frame;
  ASSERT_EQ(c.NextSyncData(frame, sizeof frame, length), S_OK);
  ASSERT_GT(length, 0);

  std::uint8_t name[kSSNameSize];
  SSEncodeName(name, "bob");
  Send(bob, Packet(SSPROTO_CMD_EXIT, name, sizeof name));
  SSSession* b = c.FindSession(1);
  ASSERT_EQ(b->state.load(), SESSION_STATE_DISCONNECTING);
  EXPECT_FALSE(buffer->IsComplete(1));
  // Not yet 100 ms: no stall, bob is still waited for.
  EXPECT_EQ(c.WaitForSyncData(session, 0), SS_FAIL);
  EXPECT_EQ(b->state.load(), SESSION_STATE_DISCONNECTING);
  advance(101);
  // Throws away the earlier log, so the search below sees only what the stall writes.
  Captured();
  // The stalled call still fails although it releases bob; the frame is handed over by the next
  // wait.
  EXPECT_EQ(c.WaitForSyncData(session, 0), SS_FAIL);  // the stall
  EXPECT_NE(Captured().find("Gracefully exit [1]"), std::string::npos);
  EXPECT_EQ(b->state.load(), SESSION_STATE_EXITED);
  // No DESYNC came before the EXIT, so the value is 2 and not 3.
  EXPECT_EQ(b->ExitState(), 2);  // as the EXIT left it
  EXPECT_EQ(c.waitStallCount.load(), 1);
  // The next wait takes frame 1 without bob.
  EXPECT_TRUE(buffer->IsComplete(1));
  EXPECT_EQ(c.WaitForSyncData(session, 0), S_OK);
  EXPECT_EQ(c.waitStallCount.load(), 0);
  // The length is passed by reference and changed by the call before, so it is set again.
  length = sizeof frame;
  EXPECT_EQ(c.NextSyncData(frame, sizeof frame, length), S_OK);
  EXPECT_GT(length, 0);
}

}  // namespace
