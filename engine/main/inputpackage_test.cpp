// Input packages: the wire form's transforms and bounds, the package ring
// and the user stores.
#include "engine/main/inputpackage.h"
#include "engine/main/inputpackage_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace OrbaInput;

namespace {

// Compares whole records, including body bytes that never travel; this works because the unpacker
// clears each record first.
bool SameRecords(const InputContainer (&a)[kDeviceSlots], const InputContainer (&b)[kDeviceSlots]) {
  return std::memcmp(a, b, sizeof a) == 0;
}

}  // namespace

TEST(input_package, ZeroRunsEncodeAsTheCountLessOne) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> out;  // empty: the encoder refuses
  };
  // 300 zeros split into runs of 256 and 44, hence the counts 255 and 43. In the last case each
  // lone zero would cost two bytes, making six out of four, so the encoder refuses.
  const std::vector<Case> cases = {
      {"300 zeros", std::vector<std::uint8_t>(300, 0), {0, 255, 0, 43}},
      {"256 zeros", std::vector<std::uint8_t>(256, 0), {0, 255}},
      {"mixed", {7, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0}, {7, 0, 2, 9, 0, 5}},
      {"no zeros", {1, 2, 3, 4}, {}},
      {"not shorter", {0, 1, 0, 2}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out(c.in.size() + 8);
    const std::size_t n = ZeroRunEncode(c.in.data(), c.in.size(), out.data());
    // A refusal returns 0, which empties the vector and so matches the empty expectation.
    out.resize(n);
    EXPECT_EQ(out, c.out) << c.name;
    if (n == 0) continue;
    // Sized to the original exactly, so decoding has to succeed with no capacity to spare.
    std::vector<std::uint8_t> back(c.in.size());
    EXPECT_EQ(ZeroRunDecode(out.data(), n, back.data(), back.size()), std::ptrdiff_t(c.in.size())) << c.name;
    EXPECT_EQ(back, c.in) << c.name;
  }
}

TEST(input_package, ZeroRunDecodingStaysInsideItsBuffer) {
  std::uint8_t out[kPackageBytes];
  // Three runs of 256 expand past 628 bytes.
  const std::uint8_t runs[] = {0, 255, 0, 255, 0, 255};
  // Two runs fill 512 bytes; the third asks for 256 where 116 are left.
  EXPECT_EQ(ZeroRunDecode(runs, sizeof runs, out, sizeof out), -1);
  const std::uint8_t cut[] = {5, 0};
  // The final zero has no count byte after it.
  EXPECT_EQ(ZeroRunDecode(cut, sizeof cut, out, sizeof out), -1);
  const std::uint8_t exact[] = {0, 255, 0, 255, 0, 115};
  // 256 + 256 + 116 fills the buffer to its last byte, which is still accepted.
  EXPECT_EQ(ZeroRunDecode(exact, sizeof exact, out, sizeof out), 628);
}

TEST(input_package, AnUnchangedPackageTravelsInAFewBytes) {
  std::mt19937 rng(5);
  const InputPackage p = RandomPackage(rng, 2);
  std::uint8_t sentRef[kPackageBytes] = {}, recvRef[kPackageBytes] = {};
  std::uint8_t msg[kPackageBytes];
  InputContainer got[kDeviceSlots];
  // Against a reference of zeros the first delta is the package itself. Encoding and decoding it
  // leaves the packed bytes in both references, which the second message relies on.
  const std::size_t first = EncodeInputMessage(p, msg, kMessageXor | kMessageZeroRun, &sentRef, {});
  ASSERT_GT(first, 0u);
  ASSERT_TRUE(DecodeInputMessage(first, msg, got, &recvRef, {}));
  // 416 zeros split into runs of 256 and 160: two bytes for each, and the flag byte, make five.
  const std::size_t again = EncodeInputMessage(p, msg, kMessageXor | kMessageZeroRun, &sentRef, {});
  EXPECT_EQ(msg[0], kMessageXor | kMessageZeroRun | 2);
  // The packed package (12 + 67 + 16 + 4 x 80 = 415, rounded to 416) XORs to
  // zeros: two runs.
  EXPECT_EQ(again, 5u);
  std::int32_t user = -1;
  ASSERT_TRUE(DecodeInputMessage(again, msg, got, &recvRef, {}, &user));
  EXPECT_EQ(user, 2);
  InputContainer expected[kDeviceSlots];
  std::uint8_t packed[kPackageBytes];
  // The expectation is packed and unpacked without a message, since mouse scaling can lose
  // precision and a direct comparison with p could fail. The inner call fills packed before the
  // unpacker reads it.
  UnpackInputPackage(packed, PackInputPackage(p, packed, {}), expected, 2, {});
  EXPECT_TRUE(SameRecords(got, expected));
}

TEST(input_package, AStreamOfDeltasDecodesToWhatWasPacked) {
  std::mt19937 rng(11);
  // The references live across the loop, so each message depends on all earlier ones having been
  // decoded; the assertions stop at the first break.
  std::uint8_t sentRef[kPackageBytes] = {}, recvRef[kPackageBytes] = {};
  const BackBuffer screen{1280, 720};
  for (int i = 0; i < 50; ++i) {
    const InputPackage p = RandomPackage(rng, 1);
    std::uint8_t msg[kPackageBytes];
    const std::size_t n = EncodeInputMessage(p, msg, kMessageXor | kMessageZeroRun, &sentRef, screen);
    ASSERT_GT(n, 0u) << i;
    InputContainer got[kDeviceSlots], expected[kDeviceSlots];
    ASSERT_TRUE(DecodeInputMessage(n, msg, got, &recvRef, screen)) << i;
    std::uint8_t packed[kPackageBytes];
    UnpackInputPackage(packed, PackInputPackage(p, packed, screen), expected, 1, screen);
    ASSERT_TRUE(SameRecords(got, expected)) << i;
    // Keyboard and pad bytes are not scaled and can be compared with the source package itself,
    // unlike the mouse's.
    EXPECT_EQ(std::memcmp(got[0].state.body, p.records[0].state.body, sizeof(KeyboardState)), 0);
    EXPECT_EQ(std::memcmp(got[3].state.body, p.records[3].state.body, sizeof(PadState)), 0);
    // The three words are sent once, so finding them in slots 4 and 5 shows that they were copied
    // to every record.
    EXPECT_EQ(got[4].syncWord, 0xABCD1234u);
    EXPECT_EQ(got[5].cameraCode, 300);
  }
}

TEST(input_package, ABodyThatDoesNotShrinkGoesUncompressed) {
  InputPackage p{};
  for (int s = 0; s < kDeviceSlots; ++s) {
    p.records[s].state.type = kStatePad;
    for (auto& b : p.records[s].state.body) b = 0x5A;
  }
  // These values have no zero byte, and neither has any body, so the run coding finds nothing to
  // shorten in the 492 packed bytes.
  p.records[0].cameraCode = p.records[0].syncWord = 0x01010101;
  p.records[0].syncTick = 0x02020202;
  std::uint8_t msg[kPackageBytes];
  const std::size_t n = EncodeInputMessage(p, msg, kMessageZeroRun, nullptr, {});
  EXPECT_EQ(msg[0] & kMessageZeroRun, 0);
  EXPECT_EQ(n, 1 + 12 + 6 * 80u);
}

TEST(input_package, MousePositionsTravelInA1024Space) {
  struct Case {
    std::int16_t x;
    std::int32_t width;
    std::uint16_t travels, arrives;
  };
  // 512 on a 1280-wide buffer: 512 x 1024 / 1280 = 409 travels, and
  // 409 x 1280 / 1024 = 511 arrives.
  for (const Case c : {Case{512, 1024, 512, 512}, Case{512, 1280, 409, 511}, Case{1279, 1280, 1023, 1278}}) {
    InputPackage p{};
    MouseState m{};
    m.x = c.x;
    // Empty records add no bytes, which puts the mouse state right after the 12 bytes of words.
    for (int s = 0; s < kDeviceSlots; ++s) p.records[s].state.type = kStateEmpty;
    p.records[kSlotMouse].state = MakeDeviceState(m, kStateMouse);
    std::uint8_t packed[kPackageBytes];
    PackInputPackage(p, packed, {c.width, 768});
    std::uint16_t travels;
    std::memcpy(&travels, packed + 12, 2);
    EXPECT_EQ(travels, c.travels) << c.x << " on " << c.width;
    // The receiver reads slot 0 as a keyboard first.
    std::uint8_t laid[kPackageBytes] = {};
    // Moves the mouse state 67 bytes on, past the keyboard's place, to where the unpacker looks
    // for slot 1.
    std::memcpy(laid + 12 + 67, packed + 12, 16);
    InputContainer out[kDeviceSlots];
    UnpackInputPackage(laid, 12 + 67 + 16, out, 0, {c.width, 768});
    // The loss comes from truncating twice: 1279 on a 1280-wide screen travels as 1023, and 1023 x
    // 1280 / 1024 = 1278.75 arrives as 1278.
    EXPECT_EQ(StateOf<MouseState>(out[kSlotMouse].state).x, c.arrives) << c.x << " on " << c.width;
    EXPECT_EQ(out[kSlotMouse].state.type, kStateMouse);
  }
}

TEST(input_package, MalformedMessagesAreRefusedAndWriteNothing) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> message;
    bool xorReference;
  };
  // One flag byte and 629 body bytes, one more than a package may hold.
  std::vector<std::uint8_t> long629(630, 1);
  long629[0] = 0;
  const std::vector<Case> cases = {
      {"empty", {}, true},
      {"runs past 628", {kMessageZeroRun, 0, 255, 0, 255, 0, 255}, true},
      {"run cut short", {kMessageZeroRun, 9, 0}, true},
      {"body over 628", long629, true},
      {"delta without a reference", {kMessageXor, 1, 2, 3, 4}, false},
  };
  for (const Case& c : cases) {
    InputContainer records[kDeviceSlots];
    // Known fill patterns show up any write: unpacking would set the first slot to 0, and a delta
    // would replace bytes of the reference.
    std::memset(records, 0xEE, sizeof records);
    std::uint8_t reference[kPackageBytes];
    std::memset(reference, 0x33, sizeof reference);
    EXPECT_FALSE(DecodeInputMessage(c.message.size(), c.message.data(), records, c.xorReference ? &reference : nullptr,
                                    {}))
        << c.name;
    EXPECT_EQ(records[0].slot, static_cast<std::int32_t>(0xEEEEEEEE)) << c.name;
    EXPECT_EQ(reference[100], 0x33) << c.name;
  }
}

TEST(input_package, TheRingKeepsAtMost39Packages) {
  PackageRing ring;
  ring.Init();
  // The 39th push fills the ring, so the 40th, tick 39, drops tick 0.
  for (std::uint32_t t = 0; t < 40; ++t) {
    InputPackage p{};
    p.SetTick(t);
    ring.Push(p);
  }
  EXPECT_EQ(ring.Count(), 39);
  UserStore store;
  // The ring is enough for FindByTick, which looks at neither the store's counters nor its end
  // tick.
  store.ring = ring;
  EXPECT_EQ(store.FindByTick(0), nullptr);
  ASSERT_NE(store.FindByTick(1), nullptr);
  EXPECT_EQ(store.FindByTick(39)->Tick(), 39u);
}

TEST(input_package, StoresAnswerByTickAndEndTick) {
  UserStores all;
  all.Init();
  UserStore& s = all.stores[1];
  s.endTick = kNoEnd;
  for (int i = 0; i < 3; ++i) {
    InputPackage p{};
    p.tickWord = 0x02000000u | 999;  // flags are kept, the tick replaced
    s.PushNumbered(p);
  }
  EXPECT_EQ(s.storedCount, 3u);
  struct Case {
    std::uint32_t next, tick, end;
    StoreAnswer answer;
    bool package;
  };
  const Case cases[] = {
      {0, 0, kNoEnd, StoreAnswer::Available, true},    // held
      {2, 3, kNoEnd, StoreAnswer::NotYetKnown, false},  // not arrived
      {2, 1, kNoEnd, StoreAnswer::AlreadyPast, false},
      {1, 2, kNoEnd, StoreAnswer::Unset, false},   // ahead of the next tick
      {5, 5, 0, StoreAnswer::Available, true},     // made up
      {5, 5, 4, StoreAnswer::Available, true},     // made up after the end
  };
  for (const Case& c : cases) {
    // The fields are set by hand while storedCount stays 3. Tick 5 is then past what is stored,
    // yet it is made up because it is not below an end of 0 or 4.
    s.nextTick = c.next;
    s.endTick = c.end;
    // Set afresh for each case, since a tick ahead of the next one leaves the answer untouched.
    StoreAnswer a = StoreAnswer::Unset;
    const InputPackage* p = s.GetPackageForTick(c.tick, a);
    EXPECT_EQ(a, c.answer) << c.tick;
    EXPECT_EQ(p != nullptr, c.package) << c.tick;
    if (!p) continue;
    EXPECT_EQ(p->Tick(), c.tick);
    if (c.tick >= c.end) {
      EXPECT_EQ(p->tickWord & kMadeUpFlag, kMadeUpFlag);
      // Copies: the packed record's fields may sit off their alignment.
      const auto type = p->records[4].state.type;
      const auto user = p->records[4].user;
      const auto slot = p->records[4].slot;
      EXPECT_EQ(type, kStatePad);
      EXPECT_EQ(user, 1);
      EXPECT_EQ(slot, 4);
    } else {
      // A real package keeps the flag bits it was pushed with and carries no made-up flag.
      EXPECT_EQ(p->tickWord >> 24, 0x02u);
    }
  }
}

TEST(input_package, DeparturesEndAtTheirTick) {
  struct Hooks : DepartureHooks {
    std::vector<int> resets, messages;
    // The message needs this bit as well as a followed user equal to the departing one, here 2.
    std::uint32_t flags = 0x10;
    void ResetUserControllers(std::int32_t u) override { resets.push_back(u); }
    std::uint32_t MatchFlags() override { return flags; }
    std::int32_t FollowedUserIndex() override { return 2; }
    // Joins both arguments in one number: message 64 on channel 0 is recorded as 640.
    void QueuePresentationMessage(std::int32_t m, std::int32_t channel) override { messages.push_back(m * 10 + channel); }
  } hooks;
  UserStores all;
  all.Init();
  all.hooks = &hooks;
  all.stores[2].departing = 1;
  all.stores[2].endTick = 104;
  // One tick before the end nothing may happen yet; the next call, at 104, handles the departure.
  all.ApplyDepartures(103);
  EXPECT_TRUE(hooks.resets.empty());
  all.ApplyDepartures(104);
  EXPECT_EQ(hooks.resets, std::vector<int>{2});
  EXPECT_EQ(hooks.messages, std::vector<int>{640});
  EXPECT_EQ(all.stores[2].endTick, 0u);
  EXPECT_EQ(all.stores[2].departing, 0);

  // A store with no end that is not departing keeps its endTick through Reset, while its count and
  // the shared tick go back to 0.
  all.stores[3].endTick = kNoEnd;
  all.stores[3].storedCount = 9;
  all.tick = 8;
  all.Reset();
  EXPECT_EQ(all.stores[3].endTick, kNoEnd);
  EXPECT_EQ(all.stores[3].storedCount, 0u);
  EXPECT_EQ(all.tick, 0u);
}

TEST(input_package, CameraCodeOfTheYaw) {
  EXPECT_EQ(CameraAngleCode(0.0f), 256);
  EXPECT_EQ(CameraAngleCode(3.14159265f), 256 + 512);
  // The shift rounds down, not towards zero: -10430 / 64 is about -162.97 and becomes -163, so the
  // code is 93.
  EXPECT_EQ(CameraAngleCode(-1.0f), 256 + (-10430 >> 6));
}
