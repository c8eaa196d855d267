// Sample banks from the archives: BANK_add on any bank either refuses it or
// registers it, and then every sound plays, renders and stops without a
// read outside the bank. The input patches a bank that uses every format,
// loop form and table (or, after a first byte 0xFF, is the bank itself).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/bank.h"
#include "engine/audio/decode.h"
#include "engine/audio/dsout.h"
#include "engine/audio/snd.h"
#include "engine/audio/voice.h"
#include "platform/audio_out/ringout.h"
#include "tools/sndbank/adpcmencode.h"
#include "tools/sndbank/bankwriter.h"
#include "platform/testing/fuzzreach.h"

namespace {

// Backs the heap vector so that its storage starts on a 16-byte boundary and its size is a
// multiple of 16. The heap and the started engine outlive each input, while a bank lives for one
// call and must leave its slot before that call returns.
struct alignas(16) Chunk {
  std::uint8_t b[16];
};

// Takes no input and uses no random source, so the same patch bytes produce the same bank in every
// run. Each AddData returns the offset that the layers' tags then refer to, which is why the data
// is added before the sounds.
std::vector<std::uint8_t> BaseBank() {
  std::vector<std::int16_t> pcm(600);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = std::int16_t(9000 * std::sin(double(i) * 0.1));
  BankWriter bank(6);
  const std::uint32_t pcm16 = bank.AddData(pcm.data(), pcm.size() * 2);
  std::vector<std::uint8_t> blocks, head, body;
  AdpcmEncoder().Encode(pcm.data(), pcm.size(), blocks);
  // The head holds frames 0..99 and the body frames 100..399, encoded apart. Sound 3 relies on
  // that split: its loop runs from 100 to 399 inclusive, 300 frames, which is the length of the
  // body.
  AdpcmEncoder().Encode(pcm.data(), 100, head);
  AdpcmEncoder().Encode(pcm.data() + 100, 300, body);
  const std::uint32_t adpcm = bank.AddData(blocks.data(), blocks.size());
  const std::uint32_t headAt = bank.AddData(head.data(), head.size());
  const std::uint32_t bodyAt = bank.AddData(body.data(), body.size());
  std::vector<std::uint8_t> speech(400);
  // Any bytes serve as codec input here, so a mixed pattern stands in for encoded speech: i = 10
  // gives 770 + 1 = 771, stored as 3.
  for (std::size_t i = 0; i < speech.size(); ++i) speech[i] = std::uint8_t(i * 77 + (i >> 3));
  const std::uint32_t speechAt = bank.AddData(speech.data(), speech.size());
  const std::uint8_t tempo[] = {0, 8, 0, 0, 2, 0, 3, 9, 1, 8, 2, 7, 5, 6, 4, 3};
  const std::int32_t envelope[] = {5, 127, 10, 60, -1, 90};
  const std::uint8_t table[] = {64, 80, 100, 60, 40};
  auto layer = [&](BankTagWriter& t, int format, std::uint32_t at, int length) {
    t.Value(BTAG_FORMAT, format);
    t.Value(BTAG_LENGTH, length);
    t.Value(BTAG_DATA_OFFSET0, std::int32_t(at), 4);
  };
  BankTagWriter s0;  // 16-bit looping with an envelope, tables and tempo data
  layer(s0, SND_FMT_PCM16, pcm16, 600);
  s0.Value(BTAG_LOOP_START, 50);
  s0.Value(BTAG_LOOP_END, 550);
  s0.AlignedData(BTAG_ENVELOPE, envelope, sizeof(envelope), 4);
  s0.Value(BTAG_ENV_COUNT, 3);
  s0.Data(BTAG_VOLUME_TABLE, table, 5);
  s0.Value(BTAG_VOLUME_TABLE_LENGTH, 5);
  s0.Value(BTAG_VOLUME_TABLE_RANDOM, 3);
  s0.Data(BTAG_PITCH_TABLE, table, 5);
  s0.Value(BTAG_PITCH_TABLE_LENGTH, 5);
  s0.Value(BTAG_PITCH_DEPTH, 200);
  s0.Value(BTAG_PITCH_RANDOM, 1);
  s0.Data(kBankTempoTags[0], tempo, sizeof(tempo));
  s0.Value(BTAG_SOUND_PITCH_RANDOM, 300);
  s0.Marker(TAG_END_LAYER);
  s0.Marker(TAG_END);
  bank.SetSound(0, s0.Bytes());
  BankTagWriter s1;  // two layers, 8-bit and stereo 16-bit, grouped
  // Reads the 600 16-bit samples again as 1200 one-byte frames, so the layer covers the same 1200
  // bytes.
  layer(s1, SND_FMT_PCM8, pcm16, 1200);
  s1.Value(BTAG_PAN_RANGE, 40);
  s1.Marker(TAG_END_LAYER);
  layer(s1, SND_FMT_PCM16, pcm16, 300);
  s1.Value(BTAG_CHANNELS, 2);
  // The second channel starts one sample after the first, which makes the data interleaved: 300
  // frames of 2 channels at 2 bytes are again 1200 bytes.
  s1.Value(kBankDataOffsetTags[1], std::int32_t(pcm16 + 2), 4);
  s1.Marker(TAG_END_LAYER);
  s1.Marker(TAG_END);
  bank.SetSound(1, s1.Bytes());
  BankTagWriter s2;  // adaptive PCM looping in its block stream
  layer(s2, SND_FMT_ADPCM, adpcm, 600);
  s2.Value(BTAG_LOOP_START, 40);
  s2.Value(BTAG_LOOP_END, 500);
  s2.Marker(TAG_END_LAYER);
  s2.Marker(TAG_END);
  bank.SetSound(2, s2.Bytes());
  BankTagWriter s3;  // adaptive PCM with a separate loop body
  layer(s3, SND_FMT_ADPCM, headAt, 400);
  s3.Value(BTAG_OPTION, 2);
  s3.Value(BTAG_LOOP_START, 100);
  s3.Value(BTAG_LOOP_END, 399);
  // Second offsets count from the layer's first data offset, not from the start of the bank.
  s3.Value(kBankSecondOffsetTags[0], std::int32_t(bodyAt) - std::int32_t(headAt), 4);
  s3.Marker(TAG_END_LAYER);
  s3.Marker(TAG_END);
  bank.SetSound(3, s3.Bytes());
  BankTagWriter s4;  // speech codec data, once and looping
  layer(s4, SND_FMT_SPEECH, speechAt, 2000);
  s4.Marker(TAG_END_LAYER);
  layer(s4, SND_FMT_SPEECH_WIDE, speechAt, 2000);
  s4.Value(BTAG_LOOP_START, 10);
  s4.Value(BTAG_LOOP_END, 1000);
  s4.Value(kBankSecondOffsetTags[0], 100, 4);
  s4.Marker(TAG_END_LAYER);
  s4.Marker(TAG_END);
  bank.SetSound(4, s4.Bytes());
  return bank.Build();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in, std::size_t size) {
  // 8 MiB in 16-byte pieces, 524288 of them.
  static std::vector<Chunk> heap((8 << 20) / 16);
  static const std::vector<std::uint8_t> base = BaseBank();
  static bool started = [] {
    platform::RingOutSelect(platform::RingOutBackend::Null);
    DSOUT_setManualPassesForTesting(true);
    SndConfig c{};
    SND_getConfig(&c);
    c.outputChannels = 2;
    c.voiceCount = 12;
    c.bankCount = 2;
    SND_setConfig(&c);
    return SND_startOnHeap(heap.data(), heap.size() * 16) == 0;
  }();
  if (!started) return 0;
  std::vector<std::uint8_t> bank;
  if (size > 0 && in[0] == 0xFF) {
    bank.assign(in + 1, in + size);
  } else {
    bank = base;
    // Each three input bytes are a little-endian position and the value to store there: 0x10,
    // 0x01, 0x7F puts 127 at 272. The modulo keeps the position inside the bank, and one or two
    // bytes left at the end are ignored.
    for (std::size_t i = 0; i + 3 <= size; i += 3)
      bank[std::size_t(in[i] | in[i + 1] << 8) % bank.size()] = in[i + 2];
  }
  int slot = -1;
  if (BANK_add(&slot, bank.data(), bank.size()) != 8) return 0;
  FuzzReached();
  // The count comes from the bank's own header, which the input may have changed, hence the cap of
  // 32 sounds in the loop.
  const int sounds = bank.size() >= 8 ? (bank[6] | bank[7] << 8) : 0;
  std::vector<std::int16_t> out(2 * 1024);
  for (int s = 0; s < sounds && s < 32; ++s) {
    for (int velocity : {20, 127}) {
      SndPlayParams p;
      SND_initPlayParams(&p);
      p.velocity = std::uint8_t(velocity);
      p.key = std::uint8_t(40 + s);
      // The remainder is taken before the sum, so the tempo stays in 2048..8191: sound 7 gives
      // 6979 % 6144 = 835, then 2883.
      p.tempo = std::uint16_t(2048 + s * 997 % 6144);
      p.lowPass = std::uint16_t(s % 2 ? 3000 : 0xFFFF);
      const int h = BANK_play(slot, s, &p);
      SND_lock();
      MIX_renderFrames(out.data(), 1024);
      SND_unlock();
      if (h >= 0) VOICE_stop(h);
    }
  }
  // The slot points into the local vector, so it must be freed before the return. A bank left
  // behind would also use up one of the two slots.
  BANK_remove(slot);
  return 0;
}
