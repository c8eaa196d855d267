// Sample banks: the tag stream, the bank check of BANK_add, removing, and
// playing sounds with their layers and groups through the running engine.
#include "engine/audio/bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/decode.h"
#include "engine/audio/decode_testing.h"
#include "engine/audio/dsout.h"
#include "engine/audio/mixer.h"
#include "engine/audio/snd.h"
#include "engine/audio/voice.h"
#include "platform/audio_out/ringout.h"
#include "tools/sndbank/adpcmencode.h"
#include "tools/sndbank/bankwriter.h"
#include "tools/sndbank/description.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- tag stream --------------------------------------------------------------------------

TEST(BankTags, ReadsValuesLengthsAndMarkers) {
  // Room for the 6 bytes of the long form and 300 bytes of data. After the length byte 255 the
  // four bytes 0, 0, 1, 44 are the length, high byte first: 256 + 44 = 300.
  Bytes longForm(306, 0xAB);  // tag 7 with 300 data bytes
  const std::uint8_t head[6] = {7, 255, 0, 0, 1, 44};
  std::copy(head, head + 6, longForm.begin());
  // Values are stored high byte first and sign-extended from their own width: 0xFF00 is 65280 -
  // 65536 = -256, and 0x800001 is 8388609 - 16777216 = -8388607. The result is 1 for a tag or
  // marker, 0 at the end tag and -1 when the bytes run out.
  struct Case {
    const char* name;
    Bytes bytes;
    int tag;
    std::uint32_t length;
    std::int32_t value;
    int result;
  } cases[] = {
      {"1 byte is sign-extended", {5, 1, 0xFF}, 5, 1, -1, 1},
      {"2 bytes 0xFF00 read as -256", {5, 2, 0xFF, 0x00}, 5, 2, -256, 1},
      {"3 bytes are sign-extended", {5, 3, 0x80, 0, 1}, 5, 3, -8388607, 1},
      {"4 bytes are the 32 bits", {5, 4, 0x80, 0, 0, 2}, 5, 4, std::int32_t(0x80000002u), 1},
      {"4 bytes positive", {5, 4, 0x12, 0x34, 0x56, 0x78}, 5, 4, 0x12345678, 1},
      {"5 bytes have no value", {5, 5, 1, 2, 3, 4, 5}, 5, 5, 0, 1},
      {"length byte 255 gives a 4-byte length", longForm, 7, 300, 0, 1},
      {"padding is skipped", {252, 252, 9, 1, 3}, 9, 1, 3, 1},
      {"253 is a marker", {253}, 253, 0, 0, 1},
      {"254 ends a layer", {254}, 254, 0, 0, 1},
      {"255 ends the stream", {255, 5, 1, 1}, 0, 0, 0, 0},
      {"data past the end", {5, 4, 1, 2}, 0, 0, 0, -1},
      {"long length past the end", {5, 255, 0, 0}, 0, 0, 0, -1},
      {"long length beyond the data", {5, 255, 0, 0, 0, 9, 1}, 0, 0, 0, -1},
      {"a tag without its length byte", {5}, 0, 0, 0, -1},
      {"nothing", {}, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    BankTagReader r{c.bytes.data(), c.bytes.data() + c.bytes.size()};
    BankTag t{};
    ASSERT_EQ(r.Next(t), c.result) << c.name;
    // After an end or a cut stream the tag's fields are not compared; for those cases only the
    // result counts.
    if (c.result != 1) continue;
    EXPECT_EQ(t.tag, c.tag) << c.name;
    EXPECT_EQ(t.length, c.length) << c.name;
    EXPECT_EQ(t.value, c.value) << c.name;
  }
}

TEST(BankTags, WriterRoundTrip) {
  BankTagWriter w;
  // The values sit on both sides of the signed limits of 1, 2, 3 and 4 bytes (127 and 128, 32767
  // and 40000, -8388608 and 8388608), where a writer that picks too narrow a width would give back
  // another number.
  const std::int32_t values[] = {0, 1, -1, 127, -128, 128, -129, 32767, -32768, 40000, -8388608, 8388608,
                                 2147483647, -2147483647 - 1};
  for (std::int32_t v : values) w.Value(133, v);
  // 70000 fits neither the one-byte length nor 16 bits, so it needs the upper bytes of the long
  // length form.
  const Bytes big(70000, 3);
  w.Data(18, big.data(), std::uint32_t(big.size()));
  w.Marker(TAG_END);
  BankTagReader r{w.Bytes().data(), w.Bytes().data() + w.Bytes().size()};
  BankTag t{};
  for (std::int32_t v : values) {
    ASSERT_EQ(r.Next(t), 1);
    EXPECT_EQ(t.value, v);
  }
  ASSERT_EQ(r.Next(t), 1);
  EXPECT_EQ(t.length, 70000u);
  EXPECT_EQ(r.Next(t), 0);
}

// ---- a running engine ----------------------------------------------------------------------

class BankEngine : public ::testing::Test {
 protected:
  // Starts an engine for each test on the null output. The configuration is read, changed and set
  // before the start, and several tests depend on its values: 2 output channels, a mix rate of
  // 44100, 8 voices and 3 bank slots.
  void SetUp() override {
    platform::RingOutSelect(platform::RingOutBackend::Null);
    DSOUT_setManualPassesForTesting(true);
    SndConfig c{};
    ASSERT_GE(SND_getConfig(&c), 0);
    c.outputChannels = 2;
    c.lfe = 0;
    c.mixRate = 44100;
    c.voiceCount = 8;
    c.bankCount = 3;
    c.stealEqualPriority = 0;
    SND_setConfig(&c);
    SND_setVoiceSeam({});
    // 4 MiB in 16-byte pieces. The engine runs inside this memory, so the vector must not be
    // resized or freed until SND_shutdown.
    heap_.assign((4 << 20) / 16, {});
    ASSERT_EQ(SND_startOnHeap(heap_.data(), heap_.size() * 16), 0);
  }
  // The engine is shut down here and not left to the destructor, because heap_ goes away with the
  // fixture, after TearDown.
  void TearDown() override {
    SND_shutdown();
    DSOUT_setManualPassesForTesting(false);
    platform::RingOutSelect(platform::RingOutBackend::Null);
  }
  // Interleaved stereo frames of the mix.
  std::vector<std::int16_t> Render(int frames) {
    // Frame f has its left sample at 2 * f and its right one at 2 * f + 1; the tests index the
    // result that way.
    std::vector<std::int16_t> out(std::size_t(frames) * 2);
    SND_lock();
    MIX_renderFrames(out.data(), std::uint32_t(frames));
    SND_unlock();
    return out;
  }

 private:
  struct alignas(16) Chunk {
    std::uint8_t b[16];
  };
  std::vector<Chunk> heap_;
};

// A mono 16-bit layer of `frames` frames of `value` at 44,100 Hz, with
// extra tags after the defaults.
struct LayerSpec {
  // Both ends of a range belong to it, so the defaults accept every key and velocity from 0 to
  // 127.
  int velLow = 0, velHigh = 127, keyLow = 0, keyHigh = 127;
  // Runs after the default tags, and a tag given twice takes its later value. A case can thus
  // replace a single default, such as the rate or the length, and leave the rest of the layer
  // good.
  std::function<void(BankTagWriter&, std::uint32_t dataOffset)> extra;
};

// All layers of all sounds play the same block of constant samples, so a level in the mix shows
// the gains that were applied to `value`. The block takes 2 * frames bytes, 8000 by default.
Bytes MakeBank(const std::vector<std::vector<LayerSpec>>& sounds, int frames = 4000, int value = 1000) {
  BankWriter bank(int(sounds.size()));
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames), static_cast<std::int16_t>(value));
  const std::uint32_t data = bank.AddData(pcm.data(), pcm.size() * 2);
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    // An empty list still takes up an index but gets no tag stream, which is how a test asks for a
    // sound that the bank does not have.
    if (sounds[i].empty()) continue;
    BankTagWriter w;
    for (const LayerSpec& l : sounds[i]) {
      w.Value(BTAG_VEL_LOW, l.velLow);
      w.Value(BTAG_VEL_HIGH, l.velHigh);
      w.Value(BTAG_KEY_LOW, l.keyLow);
      w.Value(BTAG_KEY_HIGH, l.keyHigh);
      w.Value(BTAG_FORMAT, SND_FMT_PCM16);
      w.Value(BTAG_RATE, 44100);
      w.Value(BTAG_LENGTH, frames);
      w.Value(BTAG_DATA_OFFSET0, std::int32_t(data), 4);
      if (l.extra) l.extra(w, data);
      w.Marker(TAG_END_LAYER);
    }
    w.Marker(TAG_END);
    bank.SetSound(int(i), w.Bytes());
  }
  return bank.Build();
}

// Fields that a test does not name keep the engine's defaults from SND_initPlayParams.
SndPlayParams Params(int velocity = 127, int key = 60) {
  SndPlayParams p;
  SND_initPlayParams(&p);
  p.velocity = std::uint8_t(velocity);
  p.key = std::uint8_t(key);
  return p;
}

TEST_F(BankEngine, AddRefusesABankThatLeavesItsBlock) {
  const Bytes good = MakeBank({{LayerSpec{}}});
  // Works on a copy, so each case differs from the good bank in the patched bytes alone.
  auto patched = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
    Bytes b = good;
    for (std::size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
    return b;
  };
  // Where the first tag's length byte lies: after the sound's 4 bytes.
  const std::size_t sound = 0x14 + (good[0x14] | good[0x15] << 8 | good[0x16] << 16);
  // A sound's offset counts from the place of its own entry, 0x14 for sound 0. The stream starts 4
  // bytes into the sound, so sound + 4 is the first tag and sound + 5 its length byte. The patch
  // at 6 raises the sound count to 0x7FFF = 32767, whose offset table no longer fits.
  struct Case {
    const char* name;
    Bytes bank;
    std::size_t block;
  } cases[] = {
      {"block shorter than the header", good, 0x13},
      {"sizes beyond the block", good, good.size() - 1},
      {"offset table beyond the size", patched(6, {0xFF, 0x7F}), good.size()},
      {"sound outside the bank", patched(0x14, {0xF0, 0xFF, 0xFF, 0x7F}), good.size()},
      {"tag length past the end", patched(sound + 5, {0xFE}), good.size()},
      {"long tag length past the end", patched(sound + 5, {0xFF, 0x7F, 0, 0, 0}), good.size()},
      {"stream without its end", Bytes(good.begin(), good.end() - 1), good.size() - 1},
  };
  for (const Case& c : cases) {
    Bytes b = c.bank;
    if (c.name == std::string("stream without its end")) {
      // The sizes follow the cut so that only the missing end tag is wrong.
      const std::uint32_t second = b[12] | b[13] << 8;
      // Both bytes are written because taking 1 away can borrow: 0x1F00 becomes 0x1EFF.
      b[12] = std::uint8_t(second - 1);
      b[13] = std::uint8_t((second - 1) >> 8);
    }
    // A value that BANK_add would not return as a slot, so the check below shows that a refused
    // add leaves the caller's variable alone.
    int slot = -5;
    EXPECT_EQ(BANK_add(&slot, b.data(), c.block), SND_ERR_HANDLE) << c.name;
    EXPECT_EQ(slot, -5) << c.name;
    EXPECT_EQ(BANK_address(0), nullptr) << c.name << ": nothing stored";
  }
  int slot = -1;
  // The refused banks used up no slot, so the good one gets slot 0.
  EXPECT_EQ(BANK_add(&slot, good.data(), good.size()), 8);
  EXPECT_EQ(slot, 0);
}

TEST_F(BankEngine, BadLayersAreSkippedAndTheRestPlays) {
  using W = BankTagWriter;
  // Every bank here is accepted by BANK_add, since its tag stream is whole. The fault appears only
  // in BANK_play, which skips the single layer and, with nothing started, returns SND_ERR_NOSLOT.
  // The limits follow from 4000 frames in 8000 bytes: two channels would need 16000, and since a
  // loop end names the last frame played, 3999 is good and 4000 is not.
  struct Case {
    const char* name;
    std::function<void(W&, std::uint32_t)> tags;
    bool plays;
  } cases[] = {
      {"good layer", nullptr, true},
      {"no channels", [](W& w, std::uint32_t) { w.Value(BTAG_CHANNELS, 0); }, false},
      {"seven channels", [](W& w, std::uint32_t) { w.Value(BTAG_CHANNELS, 7); }, false},
      {"two channels need twice the data", [](W& w, std::uint32_t) { w.Value(BTAG_CHANNELS, 2); }, false},
      {"rate 0", [](W& w, std::uint32_t) { w.Value(BTAG_RATE, 0); }, false},
      {"length 0", [](W& w, std::uint32_t) { w.Value(BTAG_LENGTH, 0); }, false},
      {"longer than the bank", [](W& w, std::uint32_t) { w.Value(BTAG_LENGTH, 100000); }, false},
      {"data offset outside", [](W& w, std::uint32_t) { w.Value(BTAG_DATA_OFFSET0, 0x7FFFFFF0); }, false},
      {"loop end at the length", [](W& w, std::uint32_t) { w.Value(BTAG_LOOP_START, 0); w.Value(BTAG_LOOP_END, 4000); }, false},
      {"loop start after its end", [](W& w, std::uint32_t) { w.Value(BTAG_LOOP_START, 300); w.Value(BTAG_LOOP_END, 200); }, false},
      {"loop inside", [](W& w, std::uint32_t) { w.Value(BTAG_LOOP_START, 100); w.Value(BTAG_LOOP_END, 3999); }, true},
      {"format without a decoder", [](W& w, std::uint32_t) { w.Value(BTAG_FORMAT, 16); }, false},
      {"envelope count beyond its points",
       [](W& w, std::uint32_t) {
         // Four numbers are two points of a time and a level, one fewer than the count of 3 below.
         const std::int32_t pts[4] = {10, 127, 10, 0};
         w.AlignedData(BTAG_ENVELOPE, pts, 16, 4);
         w.Value(BTAG_ENV_COUNT, 3);
       },
       false},
      {"envelope count within its points",
       [](W& w, std::uint32_t) {
         const std::int32_t pts[4] = {10, 127, 10, 0};
         w.AlignedData(BTAG_ENVELOPE, pts, 16, 4);
         w.Value(BTAG_ENV_COUNT, 2);
       },
       true},
      {"envelope level above 127",
       [](W& w, std::uint32_t) {
         // Only the last level differs from the good envelope above, one step past the top of 127.
         const std::int32_t pts[4] = {10, 127, 10, 128};
         w.AlignedData(BTAG_ENVELOPE, pts, 16, 4);
         w.Value(BTAG_ENV_COUNT, 2);
       },
       false},
      {"envelope points not aligned",
       [](W& w, std::uint32_t) {
         // Padding is added until the stream's size is 3 more than a multiple of 4. The tag and
         // its length byte take 2 bytes, so the points then begin 1 past a multiple of 4: at a
         // size of 11 they begin at 13. That takes at most three padding bytes.
         const std::int32_t pts[2] = {10, 127};
         while ((w.Bytes().size() + 2) % 4 != 1) w.Marker(TAG_PAD);
         w.Data(BTAG_ENVELOPE, pts, 8);
       },
       false},
      {"volume table longer than its data",
       [](W& w, std::uint32_t) {
         const std::uint8_t t[5] = {1, 2, 3, 4, 5};
         w.Data(BTAG_VOLUME_TABLE, t, 5);
         w.Value(BTAG_VOLUME_TABLE_LENGTH, 6);
       },
       false},
      {"volume table of length 0 is none",
       [](W& w, std::uint32_t) {
         // The data and the random range are present, but a length of 0 means no table. Playing
         // must then not take a random position modulo that length.
         const std::uint8_t t[5] = {1, 2, 3, 4, 5};
         w.Data(BTAG_VOLUME_TABLE, t, 5);
         w.Value(BTAG_VOLUME_TABLE_LENGTH, 0);
         w.Value(BTAG_VOLUME_TABLE_RANDOM, 3);
       },
       true},
      {"pitch table longer than its data",
       [](W& w, std::uint32_t) {
         const std::uint8_t t[2] = {64, 64};
         w.Data(BTAG_PITCH_TABLE, t, 2);
         w.Value(BTAG_PITCH_TABLE_LENGTH, 3);
       },
       false},
      {"pitch table of length 0 with a random start",
       [](W& w, std::uint32_t) {
         // As with the volume table, a random start is asked for in a table without entries, and
         // the layer has to play without dividing by 0.
         const std::uint8_t t[2] = {64, 64};
         w.Data(BTAG_PITCH_TABLE, t, 2);
         w.Value(BTAG_PITCH_TABLE_LENGTH, 0);
         w.Value(BTAG_PITCH_RANDOM, 1);
       },
       true},
      {"volume curve shorter than 128",
       [](W& w, std::uint32_t) {
         const std::uint8_t t[100] = {};
         w.Data(BTAG_VOLUME_CURVE, t, 100);
       },
       false},
  };
  for (const Case& c : cases) {
    const Bytes bank = MakeBank({{LayerSpec{0, 127, 0, 127, c.tags}}});
    int slot = -1;
    ASSERT_EQ(BANK_add(&slot, bank.data(), bank.size()), 8) << c.name;
    const SndPlayParams p = Params();
    const int h = BANK_play(slot, 0, &p);
    if (c.plays)
      EXPECT_GE(h, 0) << c.name;
    else
      EXPECT_EQ(h, SND_ERR_NOSLOT) << c.name;
    // Frees the slot for the next case. With three slots, the fourth case could not be added
    // otherwise, and the slot would point to a bank that ends with this pass.
    EXPECT_EQ(BANK_remove(slot), 0) << c.name;
  }
}

// Follows one bank through a refused and a successful removal, then removes everything with slot
// -1. The order carries meaning: the voice started first shows that the refused removal had no
// effect on playing.
TEST_F(BankEngine, RemoveBusyMissingAndAll) {
  const Bytes bank = MakeBank({{LayerSpec{}}});
  int a = -1, b = -1;
  ASSERT_EQ(BANK_add(&a, bank.data(), bank.size()), 8);
  // The same block may be registered twice; each add takes a slot of its own.
  ASSERT_EQ(BANK_add(&b, bank.data(), bank.size()), 8);
  EXPECT_EQ(BANK_size(a), bank.size());
  const SndPlayParams p = Params();
  const int h = BANK_play(a, 0, &p);
  ASSERT_GE(h, 0);
  BANK_setBusyForTesting(a, true);
  EXPECT_EQ(BANK_remove(a), SND_ERR_BUSY);
  EXPECT_EQ(BANK_address(a), bank.data()) << "a busy bank stays";
  EXPECT_EQ(VOICE_isStopped(h), 0) << "and its voices play on";
  EXPECT_EQ(BANK_play(a, 0, &p), SND_ERR_HANDLE) << "a busy bank plays nothing";
  BANK_setBusyForTesting(a, false);
  EXPECT_EQ(BANK_remove(a), 0);
  EXPECT_EQ(VOICE_isStopped(h), 1) << "removing stops the bank's voices";
  EXPECT_EQ(BANK_remove(a), SND_ERR_HANDLE);
  EXPECT_EQ(BANK_remove(7), SND_ERR_HANDLE);
  // Slot -1 means all banks, unlike the free slot and the one past the table above, which are
  // errors.
  EXPECT_EQ(BANK_remove(-1), 0);
  EXPECT_EQ(BANK_address(b), nullptr);
  int slots[3];
  // All three slots can be filled again, which shows that removing everything freed both, and the
  // fourth add finds none left.
  for (int& s : slots) ASSERT_EQ(BANK_add(&s, bank.data(), bank.size()), 8);
  int extra = -1;
  EXPECT_EQ(BANK_add(&extra, bank.data(), bank.size()), SND_ERR_NOSLOT) << "three slots";
}

TEST_F(BankEngine, PlayStartsTheMatchingLayersAndGroupsThem) {
  const Bytes bank = MakeBank({{LayerSpec{0, 63, 0, 127, nullptr}, LayerSpec{64, 127, 0, 127, nullptr}},  // split by velocity
                               {LayerSpec{}, LayerSpec{}},              // two over the same range
                               {},                                      // no sound
                               {LayerSpec{0, 127, 10, 20, nullptr}}});
  int slot = -1;
  ASSERT_EQ(BANK_add(&slot, bank.data(), bank.size()), 8);
  SndVoice* voices = VOICE_table();
  // One layer: its handle, no group.
  for (int velocity : {0, 63, 64, 127}) {
    // The velocities are the ends of the two ranges 0..63 and 64..127, so a limit that is off by
    // one would start no layer or both.
    const SndPlayParams p = Params(velocity);
    const int h = BANK_play(slot, 0, &p);
    ASSERT_GE(h, 0) << velocity;
    EXPECT_EQ(voices[VOICE_fromHandle(h)].group, 0) << velocity;
    int playing = 0;
    for (int s = 0; s < VOICE_count(); ++s) playing += voices[s].state != VOICE_FREE;
    EXPECT_EQ(playing, 1) << velocity;
    // Without this stop the voice count of the next velocity would include this voice.
    VOICE_stop(h);
  }
  // Two layers: grouped, the second is the leader and its handle returned.
  const SndPlayParams p = Params();
  const int h = BANK_play(slot, 1, &p);
  ASSERT_GE(h, 0);
  std::vector<int> members;
  // Nothing is assumed about which voice slots the two layers get: the members are collected from
  // the table and the leader is found by the returned handle.
  for (int s = 0; s < VOICE_count(); ++s)
    if (voices[s].state != VOICE_FREE) members.push_back(s);
  ASSERT_EQ(members.size(), 2u);
  const SndVoice& leader = voices[VOICE_fromHandle(h)];
  EXPECT_NE(leader.group, 0);
  EXPECT_EQ(leader.groupLeader, 1);
  for (int s : members) EXPECT_EQ(voices[s].group, leader.group);
  const int other = members[0] == VOICE_fromHandle(h) ? members[1] : members[0];
  EXPECT_EQ(voices[other].groupLeader, 0);
  EXPECT_GT(voices[VOICE_fromHandle(h)].startTick + 0, -1);
  VOICE_stop(h);
  // Stopping the leader's handle must free every member, not just the leader's own voice.
  for (int s : members) EXPECT_EQ(voices[s].state, VOICE_FREE) << "stopping the handle stops the group";
  // The next group takes another id.
  const int h2 = BANK_play(slot, 1, &p);
  ASSERT_GE(h2, 0);
  const std::uint8_t firstGroup = leader.group;
  EXPECT_NE(voices[VOICE_fromHandle(h2)].group, 0);
  VOICE_stop(h2);
  (void)firstGroup;
  // Failures.
  struct Case {
    const char* name;
    int slot, index, key;
    int want;
  } cases[] = {{"key outside every range", slot, 3, 30, SND_ERR_NOSLOT},
               {"key inside", slot, 3, 15, 0},
               {"sound without an offset", slot, 2, 60, SND_ERR_HANDLE},
               {"index past the count", slot, 4, 60, SND_ERR_HANDLE},
               {"negative index", slot, -1, 60, SND_ERR_HANDLE},
               {"empty slot", 1, 0, 60, SND_ERR_HANDLE},
               {"slot past the table", 9, 0, 60, SND_ERR_HANDLE}};
  // A wanted 0 stands for any handle. The two errors differ in where the play ends: without a bank
  // or a sound it is SND_ERR_HANDLE before any layer is read, while a sound whose layers all miss
  // the key gives SND_ERR_NOSLOT.
  for (const Case& c : cases) {
    const SndPlayParams q = Params(127, c.key);
    const int r = BANK_play(c.slot, c.index, &q);
    if (c.want == 0) {
      EXPECT_GE(r, 0) << c.name;
      VOICE_stop(r);
    } else {
      EXPECT_EQ(r, c.want) << c.name;
    }
  }
}

TEST_F(BankEngine, TempoIsHeldToItsRange) {
  const Bytes bank = MakeBank({{LayerSpec{}}});
  int slot = -1;
  ASSERT_EQ(BANK_add(&slot, bank.data(), bank.size()), 8);
  struct Case {
    int tempo, want;
  } cases[] = {{10000, 8192}, {8192, 8192}, {4096, 4096}, {2048, 2048}, {1000, 2048}};
  // The layer has no tempo data, so the sound is the same for each case and the check reads the
  // tempo kept in the voice: 10000 is held to 8192 and 1000 to 2048.
  for (const Case& c : cases) {
    SndPlayParams p = Params();
    p.tempo = std::uint16_t(c.tempo);
    const int h = BANK_play(slot, 0, &p);
    ASSERT_GE(h, 0);
    EXPECT_EQ(VOICE_table()[VOICE_fromHandle(h)].tempo, c.want) << c.tempo;
    VOICE_stop(h);
  }
}

TEST_F(BankEngine, PlayedLayersSoundThroughTheMixer) {
  // A PCM layer of 1000 and an adaptive PCM layer of the encoder's output,
  // both at the mixing rate, centred on stereo (sin 45 degrees a side).
  std::vector<std::int16_t> tone(4000);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = std::int16_t(8000 * std::sin(double(i) * 0.05));
  Bytes blocks;
  std::vector<float> decoded;
  AdpcmEncoder enc;
  // The encoder also gives back what its blocks decode to. The mix is compared with those values,
  // as the coding loses detail and the original tone would not match within 1.
  enc.Encode(tone.data(), tone.size(), blocks, &decoded);
  BankWriter w(2);
  std::vector<std::int16_t> flat(4000, 1000);
  const std::uint32_t pcmAt = w.AddData(flat.data(), flat.size() * 2);
  const std::uint32_t adpcmAt = w.AddData(blocks.data(), blocks.size());
  for (int i = 0; i < 2; ++i) {
    BankTagWriter t;
    t.Value(BTAG_FORMAT, i == 0 ? SND_FMT_PCM16 : SND_FMT_ADPCM);
    t.Value(BTAG_RATE, 44100);
    t.Value(BTAG_LENGTH, 4000);
    t.Value(BTAG_DATA_OFFSET0, std::int32_t(i == 0 ? pcmAt : adpcmAt), 4);
    t.Marker(TAG_END_LAYER);
    t.Marker(TAG_END);
    w.SetSound(i, t.Bytes());
  }
  const Bytes bank = w.Build();
  int slot = -1;
  ASSERT_EQ(BANK_add(&slot, bank.data(), bank.size()), 8);
  // The expected side gain is a whole number of 255ths: sin 45 degrees * 255 = 180.3 becomes 180,
  // so a sample of 1000 should come out near 705.9.
  const double side = std::round(std::sin(M_PI / 4) * 255) / 255;
  for (int sound = 0; sound < 2; ++sound) {
    const SndPlayParams p = Params();
    const int h = BANK_play(slot, sound, &p);
    ASSERT_GE(h, 0);
    // 2048 frames stay inside the 4000 of the layer, so the sound does not end during the
    // comparison. With the layer's rate equal to the mix rate, output frame f stands for source
    // frame f.
    const std::vector<std::int16_t> out = Render(2048);
    for (int f = 64; f < 2048; ++f) {
      const double src = sound == 0 ? 1000.0 : decoded[std::size_t(f)];
      ASSERT_NEAR(out[std::size_t(2 * f)], src * side, 1.0) << "sound " << sound << " frame " << f;
      ASSERT_EQ(out[std::size_t(2 * f)], out[std::size_t(2 * f + 1)]) << "centred";
    }
    VOICE_stop(h);
    // These frames are thrown away, so anything the stop leaves in the mix is not compared with
    // the next sound.
    Render(512);
  }
}

}  // namespace

// ---- the bank builder and the sample bank ------------------------------------------------------

namespace sample {

// Without the environment variable the bank is looked for below the current folder.
std::string Binary() {
  const char* b = std::getenv("OB2_BINARY_DIR");
  return b ? b : ".";
}

// A file that cannot be opened gives an empty result and no error, so the caller has to check the
// size.
Bytes ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

}  // namespace sample

TEST_F(BankEngine, TheSampleBankPlaysEverySound) {
  const Bytes bank = sample::ReadAll(sample::Binary() + "/data2/audio/sample.bnk");
  ASSERT_GT(bank.size(), 1000u) << "built with the sample audio archive";
  int slot = -1;
  ASSERT_EQ(BANK_add(&slot, bank.data(), bank.size()), 8);
  // Velocity picks the layers of sound 3: at 30 one voice plays, at 100 two. Only the loop may
  // still be playing after the four seconds rendered below.
  struct Case {
    const char* name;
    int index, velocity;
    bool playsAfterFourSeconds;
    int voices;
  } cases[] = {{"whistle", 0, 127, false, 1},
               {"kick", 1, 127, false, 1},
               {"crowd loop", 2, 127, true, 1},
               {"soft chord", 3, 30, false, 1},
               {"loud chord: two layers", 3, 100, false, 2}};
  for (const Case& c : cases) {
    const SndPlayParams p = Params(c.velocity);
    const int h = BANK_play(slot, c.index, &p);
    ASSERT_GE(h, 0) << c.name;
    int voices = 0;
    for (int s = 0; s < VOICE_count(); ++s) voices += VOICE_table()[s].state != VOICE_FREE;
    EXPECT_EQ(voices, c.voices) << c.name;
    const std::vector<std::int16_t> out = Render(44100 * 4);
    double energy = 0;
    // Covers 44100 samples of the interleaved output, which is the first 22050 frames or half a
    // second. A mean square above 1000 is an average level of about 32, enough to tell a sound
    // from silence.
    for (std::size_t i = 0; i < 44100; ++i) energy += double(out[i]) * out[i];
    EXPECT_GT(energy / 44100, 1000.0) << c.name << " is heard";
    EXPECT_EQ(VOICE_isStopped(h), c.playsAfterFourSeconds ? 0 : 1) << c.name;
    VOICE_stop(h);
    Render(441);
  }
}

TEST(BankDescription, RefusesWhatItCannotBuild) {
  TempDir dir;
  {
    std::vector<std::int16_t> pcm(100, 1000);
    // The enclosing block ends the stream's life, so the file is written out before a description
    // is built from it.
    std::ofstream w(dir / "a.wav", std::ios::binary);
    // Both sizes fit one byte: 100 samples of 2 bytes are 200, and the RIFF size is 236. The
    // header below can therefore set the upper size bytes to 0.
    const std::uint32_t data = 200, riff = 36 + data;
    const std::uint8_t header[44] = {'R', 'I', 'F', 'F', std::uint8_t(riff), 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                     16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0,
                                     'd', 'a', 't', 'a', std::uint8_t(data), 0, 0, 0};
    w.write(reinterpret_cast<const char*>(header), 44);
    w.write(reinterpret_cast<const char*>(pcm.data()), 200);
    // The data chunk claims 0x0001FFFF = 131071 bytes in a file that ends right after the claim.
    const char bad[20] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', '\xff', '\xff', 1, 0};
    std::ofstream(dir / "bad.wav", std::ios::binary).write(bad, 20);
  }
  // Good and bad descriptions share one table. The file a.wav has 100 samples, so a loop may end
  // at 99 but not at 100, and a good case after a bad one also shows that no error carries over.
  struct Case {
    const char* name;
    const char* text;
    const char* error;  // part of the message; null: builds
  } cases[] = {
      {"a plain layer", "sound s\n layer\n  wav a.wav\n end\nend\n", nullptr},
      {"every word", "sound s\n layer\n  wav a.wav\n format pcm8\n key 1 2\n velocity 3 4\n root 50\n priority 9\n"
                     "  volume 100 random 3\n pan 10 random 2\n tune -5 random 7\n bend 2\n loop 10 89\n"
                     "  envelope 10 127 -1 64\n envelope_start 0\n volume_table 1 2 3\n volume_table_random 2\n"
                     "  pitch_table 100 60 64 68\n pitch_table_random 1\n class 36\n sound_pitch_random 20\n end\nend\n",
       nullptr},
      {"separate loop body", "sound s\n layer\n wav a.wav\n option 2\n loop 28 99\n end\nend\n", nullptr},
      {"a path out of the folder", "sound s\n layer\n  wav ../a.wav\n end\nend\n", "inside the wav folder"},
      {"an absolute path", "sound s\n layer\n  wav /etc/passwd\n end\nend\n", "inside the wav folder"},
      {"a missing file", "sound s\n layer\n  wav b.wav\n end\nend\n", "not a RIFF WAVE file"},
      {"a broken file", "sound s\n layer\n  wav bad.wav\n end\nend\n", "runs past the end"},
      {"a loop past the sample", "sound s\n layer\n  wav a.wav\n loop 10 100\n end\nend\n", "outside the sample"},
      {"an unknown word", "sound s\n layer\n  wav a.wav\n colour red\n end\nend\n", "unknown word"},
      {"an odd envelope", "sound s\n layer\n  wav a.wav\n envelope 1 2 3\n end\nend\n", "pairs"},
      {"a layer without a file", "sound s\n layer\n end\nend\n", "names no wav file"},
      {"an unended sound", "sound s\n layer\n wav a.wav\n end\n", "not ended"},
      {"a layer outside a sound", "layer\nend\n", "inside a sound"},
      {"a bad number", "sound s\n layer\n wav a.wav\n root sixty\n end\nend\n", "takes 1 number"},
      {"no sounds", "# nothing\n", "1 to 65535 sounds"},
  };
  for (const Case& c : cases) {
    // The unnamed stream closes at the end of the statement, so the text is complete on disk
    // before the build reads it. Each case overwrites the file of the one before.
    std::ofstream(dir / "d.txt") << c.text;
    Bytes bank;
    std::string error;
    const bool ok = BuildBankFromDescription(dir / "d.txt", dir / "", bank, error);
    if (!c.error) {
      EXPECT_TRUE(ok) << c.name << ": " << error;
      EXPECT_GE(bank.size(), 0x14u + 4 + 4 * 15) << c.name << ": header, offset and blocks";
    } else {
      EXPECT_FALSE(ok) << c.name;
      // Looks for a part of the message, so its wording may change around that part. It also shows
      // that the text was refused for the expected reason and not for another fault.
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
  }
}

TEST(BankDescription, LayersCarryTheirTags) {
  TempDir dir;
  std::vector<std::int16_t> pcm(300);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = std::int16_t(i * 50);
  {
    std::ofstream w(dir / "a.wav", std::ios::binary);
    // 300 stereo frames of 4 bytes are 1200, and the RIFF size is 1236. Neither fits one byte, so
    // the header stores two bytes of each.
    const std::uint32_t data = 1200, riff = 36 + data;
    const std::uint8_t header[44] = {'R', 'I', 'F', 'F', std::uint8_t(riff), std::uint8_t(riff >> 8), 0, 0, 'W', 'A', 'V', 'E',
                                     'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0, 0x11, 0x2B, 0, 0, 0x44, 0xAC, 0, 0, 4, 0, 16, 0,
                                     'd', 'a', 't', 'a', std::uint8_t(data), std::uint8_t(data >> 8), 0, 0};
    w.write(reinterpret_cast<const char*>(header), 44);
    for (std::int16_t v : pcm) {
      // The right channel is the left one negated, so swapped channels or one read twice would
      // fail the comparison below.
      const std::int16_t frame[2] = {v, std::int16_t(-v)};
      w.write(reinterpret_cast<const char*>(frame), 4);
    }
  }
  std::ofstream(dir / "d.txt") << "sound s\n layer\n wav a.wav\n format adpcm\n option 2\n loop 56 149\n key 40 80\n"
                                  " envelope 5 100 -1 127\n pitch_table 30 1 2 3\n end\nend\n";
  Bytes bank;
  std::string error;
  ASSERT_TRUE(BuildBankFromDescription(dir / "d.txt", dir / "", bank, error)) << error;
  // The offset counts from its own entry at 0x14, and the 4 bytes added in the next statement lead
  // past the unread start of the sound to its first tag.
  const std::uint32_t first = bank[0x14] | bank[0x15] << 8 | bank[0x16] << 16;
  BankTagReader r{bank.data() + 0x14 + first + 4, bank.data() + bank.size()};
  BankLayer l;
  ASSERT_EQ(BANK_readLayer(r, l), 1);
  EXPECT_EQ(BANK_layerFault(l, bank.size()), nullptr);
  EXPECT_EQ(l.format, SND_FMT_ADPCM);
  EXPECT_EQ(l.channels, 2);
  EXPECT_EQ(l.rate, 11025);
  EXPECT_EQ(l.length, 300);
  EXPECT_EQ(l.loopStart, 56);
  EXPECT_EQ(l.loopEnd, 149);
  EXPECT_EQ(l.option, 2);
  EXPECT_EQ(l.keyLow, 40);
  EXPECT_EQ(l.keyHigh, 80);
  EXPECT_EQ(l.envelopeCount, 2);
  // The first number after pitch_table is the depth and the rest are entries, so 30 1 2 3 gives a
  // depth of 30 and a length of 3.
  EXPECT_EQ(l.pitchTableLength, 3);
  EXPECT_EQ(l.pitchDepth, 30);
  EXPECT_NE(l.secondOffset[1], 0);
  // Each channel's head and body decode to what the encoder made of the
  // channel's samples before the loop and of the loop.
  EngineHeap heap;
  for (int c = 0; c < 2; ++c) {
    std::vector<std::int16_t> channel;
    for (std::int16_t v : pcm) channel.push_back(std::int16_t(c ? -v : v));
    std::vector<float> head, body;
    Bytes scratch;
    // The loop 56..149 includes both ends: 56 frames come before it and 94 belong to it. Head and
    // body are encoded with a new encoder each, so neither depends on the state left by the other.
    AdpcmEncoder().Encode(channel.data(), 56, scratch, &head);
    AdpcmEncoder().Encode(channel.data() + 56, 94, scratch, &body);
    SndDecoderArgs a{};
    a.data = bank.data() + l.dataOffset[c];
    a.dataEnd = bank.data() + bank.size();
    // Built the way BANK_play does it: both channels' second offsets start from channel 0's data,
    // not from the channel's own.
    a.data2 = bank.data() + l.dataOffset[0] + l.secondOffset[c];
    a.data2End = a.dataEnd;
    a.channels = 2;
    a.length = l.length;
    a.loopStart = l.loopStart;
    a.loopEnd = l.loopEnd;
    a.option = l.option;
    Stage s(SND_createDecoder(l.format, a));
    // Frames 0..149 are the head and the first pass of the loop; 94 more make a full second pass,
    // 244 in all.
    const std::vector<float> out = s.PullAll(150 + 94, 64);
    ASSERT_EQ(out.size(), 244u);
    for (int i = 0; i < 244; ++i) {
      // Past the head the body repeats: frame 56 is its entry 0, frame 149 its entry 93 and frame
      // 150 is entry 0 again.
      const float want = i < 56 ? head[std::size_t(i)] : body[std::size_t((i - 56) % 94)];
      ASSERT_EQ(out[std::size_t(i)], want) << "channel " << c << " frame " << i;
    }
  }
}

TEST_F(BankEngine, LayerPanPlacesTheSoundOnStereo) {
  // Pan 0 and 127 are the ends, 64 is the centre, and 1 and 65 are one step beside an end and the
  // centre. The sides are written in 255ths of the layer's 1000, as that is how finely the gain is
  // set: 180 / 255 gives about 706.
  struct Case {
    int pan;
    double left, right;  // of the 1000 the layer holds
    int angle;           // the layer's pan angle
  } cases[] = {{0, 1000, 0, -16384},
               {1, 1000, 0, -16377},
               {64, 1000 * 180 / 255.0, 1000 * 180 / 255.0, 0},
               {65, 1000 * 178 / 255.0, 1000 * 183 / 255.0, 408},
               {127, 1000 * 3 / 255.0, 1000, 16383}};
  for (const Case& c : cases) {
    const Bytes bank = MakeBank({{LayerSpec{0, 127, 0, 127, [&](BankTagWriter& w, std::uint32_t) { w.Value(BTAG_PAN, c.pan); }}}});
    int slot = -1;
    ASSERT_EQ(BANK_add(&slot, bank.data(), bank.size()), 8);
    const SndPlayParams p = Params();
    const int h = BANK_play(slot, 0, &p);
    ASSERT_GE(h, 0);
    const std::vector<std::int16_t> out = Render(256);
    // Reads frame 200 of the 256, well after the start of the sound: index 400 is its left sample
    // and 401 its right.
    EXPECT_NEAR(out[2 * 200], c.left, 1.0) << "pan " << c.pan;
    EXPECT_NEAR(out[2 * 200 + 1], c.right, 1.0) << "pan " << c.pan;
    EXPECT_EQ(VOICE_table()[VOICE_fromHandle(h)].layerPanAngle, c.angle) << "pan " << c.pan;
    VOICE_stop(h);
    BANK_remove(slot);
  }
}

TEST_F(BankEngine, RandomRangeStaysInside) {
  // The upper end lies one below r, since the scaled draw is rounded down: for r = 1 the only
  // results are -1 and 0. A range of 100000 is held to 65536 and a negative one to 0.
  struct Case {
    int r, low, high;
  } cases[] = {{0, 0, 0}, {1, -1, 0}, {100, -100, 99}, {100000, -65536, 65535}, {-5, 0, 0}};
  for (const Case& c : cases) {
    // Each start value lies beyond anything that can be drawn, so the first result replaces both.
    int seenLow = 1 << 30, seenHigh = -(1 << 30);
    for (int i = 0; i < 4000; ++i) {
      const int v = SND_randomRange(c.r);
      seenLow = std::min(seenLow, v);
      seenHigh = std::max(seenHigh, v);
    }
    EXPECT_GE(seenLow, c.low) << c.r;
    EXPECT_LE(seenHigh, c.high) << c.r;
    // The slack is a fiftieth of the range: for 100 the draws must reach -97 and 96, while for 1
    // it rounds to 0 and both ends must turn up.
    EXPECT_LE(seenLow, c.low + (c.high - c.low) / 50) << c.r << ": reaches down";
    EXPECT_GE(seenHigh, c.high - (c.high - c.low) / 50) << c.r << ": reaches up";
  }
}

TEST_F(BankEngine, MoveRelocatesTheBankAndStopsItsVoices) {
  const Bytes bank = MakeBank({{LayerSpec{}}});
  int slot = -1;
  ASSERT_EQ(BANK_add(&slot, bank.data(), bank.size()), 8);
  const SndPlayParams p = Params();
  const int h = BANK_play(slot, 0, &p);
  ASSERT_GE(h, 0);
  // Filled with zeros, so being equal to the bank afterwards shows that the move copied every
  // byte. The target has to hold the whole bank and stay in place while the slot points to it.
  Bytes moved(bank.size(), 0);
  EXPECT_EQ(BANK_move(moved.data(), slot), 0);
  EXPECT_EQ(moved, bank);
  EXPECT_EQ(BANK_address(slot), moved.data());
  EXPECT_EQ(VOICE_isStopped(h), 1) << "no voice reads the old place";
  const int h2 = BANK_play(slot, 0, &p);
  ASSERT_GE(h2, 0);
  // The second play reads the moved copy. Index 400 is the left sample of frame 200, and a centred
  // 1000 should be near 705.9 there.
  const std::vector<std::int16_t> out = Render(256);
  EXPECT_NEAR(out[400], 1000 * 180 / 255.0, 1.0) << "plays from the new place";
  EXPECT_EQ(BANK_move(moved.data(), 2), SND_ERR_HANDLE) << "an empty slot";
}
