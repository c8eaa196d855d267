// Sample decoders: PCM in its three modes, adaptive PCM blocks, loops and
// streams (checked against ffmpeg's PSX ADPCM decoder too), and the tempo
// stage.
#include "engine/audio/decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/decode_testing.h"
#include "engine/audio/tempo.h"
#include "tools/sndbank/adpcmencode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first: -2 becomes FE FF.
Bytes Pcm16(const std::vector<int>& v) {
  Bytes b;
  for (int x : v) {
    b.push_back(std::uint8_t(x));
    b.push_back(std::uint8_t(x >> 8));
  }
  return b;
}

// ---- PCM ------------------------------------------------------------------------------

TEST(PcmDecoder, ModeZeroGivesTheDataThenSilenceThenTheEnd) {
  EngineHeap heap;
  struct Case {
    const char* name;
    int format;
    Bytes data;
    std::vector<float> want;
  } cases[] = {
      {"16-bit", SND_FMT_PCM16, Pcm16({1, -2, 32767, -32768, 5}), {1, -2, 32767, -32768, 5, 0, 0, 0}},
      {"8-bit times 256", SND_FMT_PCM8, {1, 0xFF, 0x7F, 0x80, 0}, {256, -256, 32512, -32768, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The length of 5 counts samples, not bytes, so both formats get the same one although the
    // 16-bit data are twice as long.
    SndDecoderArgs a = Args(c.data, 5);
    a.sixteenBit = c.format == SND_FMT_PCM16;
    Stage s(SND_createDecoder(c.format, a));
    ASSERT_TRUE(s) << c.name;
    // Filled with 99 so that the three silent samples have to be written by the decoder and cannot
    // be left over.
    std::vector<float> out(8, 99.0f);
    EXPECT_EQ(s.Pull(out.data(), 8), 8) << c.name;
    EXPECT_EQ(out, c.want) << c.name;
    // The end is reported on the pull after the one that ran out, so the last real samples are
    // never returned together with -1.
    EXPECT_EQ(s.Pull(out.data(), 8), -1) << c.name;
  }
}

TEST(PcmDecoder, ModeOneRepeatsTheLoopForEver) {
  EngineHeap heap;
  std::vector<int> ramp(300);
  for (int i = 0; i < 300; ++i) ramp[std::size_t(i)] = i;
  const Bytes data = Pcm16(ramp);
  SndDecoderArgs a = Args(data, 300);
  a.loopStart = 100;
  // Inclusive: the loop is the 100 frames from 100 to 199. Frames 200 to 299 are in the data but
  // must not be heard.
  a.loopEnd = 199;
  ASSERT_EQ(SND_decoderMode(a), SND_MODE_LOOP);
  Stage s(SND_createDecoder(SND_FMT_PCM16, a));
  const std::vector<float> got = s.PullAll(560, 256);
  for (int i = 0; i < 560; ++i) {
    // Output 199 is the first pass's last frame, output 200 is frame 100 again, and output 559 is
    // 100 + 359 % 100 = 159.
    const int want = i < 200 ? i : 100 + (i - 200) % 100;
    ASSERT_EQ(got[std::size_t(i)], float(want)) << "frame " << i;
  }
  // The position counts in frames of the data and wraps with the loop. It names the next frame to
  // play, here 160.
  EXPECT_EQ(s.Position(), 100 + (560 - 200) % 100);
}

TEST(PcmDecoder, InterleavedChannelsReadTheirOwnSamples) {
  EngineHeap heap;
  const Bytes data = Pcm16({10, 20, 11, 21, 12, 22});
  SndDecoderArgs a = Args(data, 3);
  // The channel count acts as the stride between samples of one channel. The decoder still gives a
  // single channel, and the length of 3 counts frames.
  a.channels = 2;
  // One 16-bit sample further on, hence 2 bytes.
  a.data = data.data() + 2;  // the second channel
  Stage s(SND_createDecoder(SND_FMT_PCM16, a));
  std::vector<float> out(3);
  EXPECT_EQ(s.Pull(out.data(), 3), 3);
  EXPECT_EQ(out, (std::vector<float>{20, 21, 22}));
}

TEST(PcmDecoder, ModeTwoTakesQueuedBuffersAndWaitsWithoutEnding) {
  EngineHeap heap;
  SndStreamQueue q;
  SND_streamQueueInit(&q);
  const Bytes b1 = Pcm16({1, 2, 3}), b2 = Pcm16({4, 5});
  ASSERT_EQ(SND_streamQueuePush(&q, b1.data(), std::uint32_t(b1.size()), false), 0);
  ASSERT_EQ(SND_streamQueuePush(&q, b2.data(), std::uint32_t(b2.size()), true), 0);
  // No data and no length: the queue alone supplies the samples, and setting it selects the stream
  // mode.
  SndDecoderArgs a = Args({}, 0);
  a.stream = &q;
  ASSERT_EQ(SND_decoderMode(a), SND_MODE_STREAM);
  Stage s(SND_createDecoder(SND_FMT_PCM16, a));
  std::vector<float> out(4, 9.0f);
  // One pull runs across the buffer boundary: three frames from b1 and one from b2.
  EXPECT_EQ(s.Pull(out.data(), 4), 4);
  EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4}));
  // b2 still has a frame left, so only b1 counts as done.
  EXPECT_EQ(q.buffersDone, 1u);
  EXPECT_EQ(q.framesConsumed, 0u) << "a pull's frames are reported by the next";
  EXPECT_EQ(s.Pull(out.data(), 4), 1) << "one frame left, then nothing waiting";
  // The unused part of the block is cleared even though the return value covers one frame.
  EXPECT_EQ(out, (std::vector<float>{5, 0, 0, 0}));
  EXPECT_EQ(q.framesConsumed, 4u);
  EXPECT_EQ(s.Pull(out.data(), 4), 0) << "starved, not ended";
  // Even a pull that gives nothing reports the frame taken by the pull before it.
  EXPECT_EQ(q.framesConsumed, 5u);
  const Bytes b3 = Pcm16({6});
  SND_streamQueuePush(&q, b3.data(), 2, true);
  // A starved stream picks up again as soon as a buffer is queued, because 0 was returned earlier
  // and not -1.
  EXPECT_EQ(s.Pull(out.data(), 4), 1);
  EXPECT_EQ(out[0], 6.0f);
}

TEST(StreamQueue, RefusesBeyondItsCapacity) {
  SndStreamQueue q;
  SND_streamQueueInit(&q);
  const std::uint8_t byte = 0;
  // The same byte is pushed each time, as no decoder reads it here and only the count of waiting
  // buffers matters.
  for (int i = 0; i < SndStreamQueue::kCapacity; ++i) ASSERT_EQ(SND_streamQueuePush(&q, &byte, 1, false), 0);
  EXPECT_EQ(SND_streamQueuePush(&q, &byte, 1, false), SND_ERR_QUEUE);
}

TEST(DecoderTable, FormatsWithoutADecoderAndByteRates) {
  EngineHeap heap;
  const Bytes data(64, 0);
  // Formats that are known but have no decoder, and numbers outside the table, must both give null
  // rather than a stage.
  for (int format : {int(SND_FMT_NONE16), int(SND_FMT_NONE23), 3, 99})
    EXPECT_EQ(SND_createDecoder(format, Args(data, 4)), nullptr) << format;
  struct Case {
    int format;
    std::uint32_t want;
  } cases[] = {{8, 88200}, {9, 44100}, {10, 23428}, {4, 8785}, {22, 17571}, {16, 16}, {23, 16}, {3, 0}};
  // The rate covers all channels: 22050 * 2 channels * 2 bytes = 88200, and half that with one
  // byte per sample.
  for (const Case& c : cases) EXPECT_EQ(SND_formatByteRate(c.format, 22050, 2), c.want) << c.format;
}

// ---- adaptive PCM ---------------------------------------------------------------------

Bytes Block(int predictor, int shift, const std::vector<int>& codes) {
  // Codes not given stay 0, so a test lists just the samples it cares about.
  Bytes b(kAdpcmBlockBytes, 0);
  // Predictor in the high four bits, shift in the low four. A predictor and shift that together
  // form the raw mark would make this a raw block instead.
  b[0] = std::uint8_t(predictor << 4 | shift);
  // Two codes to a byte, the first in the high half. Masking with 15 keeps the two's complement
  // form, so codes 1, -1 become 0x1F.
  for (std::size_t i = 0; i < codes.size(); ++i)
    b[1 + i / 2] |= std::uint8_t((codes[i] & 15) << ((i & 1) ? 0 : 4));
  return b;
}

// A sample is code * 2^(12 - shift) plus the predictor pair applied to the two samples before it.
// Pair 1 turns 16 into 15 and then 15 into 14.0625, which also shows that nothing is rounded
// between samples.
TEST(AdpcmBlock, CodesShiftsAndPredictors) {
  struct Case {
    const char* name;
    int predictor, shift;
    AdpcmHistory history;
    std::vector<int> codes;
    std::vector<float> want;  // the first samples
  } cases[] = {
      {"shift 12 gives the codes", 0, 12, {}, {1, -1, 7, -8}, {1, -1, 7, -8}},
      {"shift 0 multiplies by 4096", 0, 0, {}, {1, -8}, {4096, -32768}},
      {"shifts 13 to 15 give 0", 0, 13, {}, {7, 7}, {0, 0}},
      {"pair 1 decays the last sample", 1, 12, {16, 0}, {0, 0}, {15, 14.0625f}},
      {"pair 2 uses both", 2, 12, {100, 50}, {0}, {1.796875f * 100 - 0.8125f * 50}},
      {"pair 3 uses both", 3, 12, {100, 50}, {1}, {1.53125f * 100 - 0.859375f * 50 + 1}},
  };
  for (const Case& c : cases) {
    const Bytes b = Block(c.predictor, c.shift, c.codes);
    // A copy, because decoding a block overwrites the history.
    AdpcmHistory h = c.history;
    float out[kAdpcmBlockSamples];
    std::uint32_t errors = 0;
    EXPECT_EQ(AdpcmDecodeBlock(b.data(), b.size(), h, out, errors), kAdpcmBlockBytes) << c.name;
    for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(out[i], c.want[i]) << c.name << " sample " << i;
    // The next block predicts from the last two outputs, newest first, so h1 is sample 27 and h2
    // sample 26.
    EXPECT_EQ(h.h1, out[27]) << c.name;
    EXPECT_EQ(h.h2, out[26]) << c.name;
    EXPECT_EQ(errors, 0u) << c.name;
  }
}

TEST(AdpcmBlock, PredictorAboveThreeUsesPairZeroAndCountsAnError) {
  for (int p = 4; p <= 15; ++p) {
    Bytes b = Block(p, 12, {3, -3});
    // A header byte equal to the raw mark would be taken for the longer raw form, so that
    // predictor value is passed over.
    if (b[0] == kAdpcmRawMark) continue;
    // A large history makes any pair other than zero visible: the outputs would move far away from
    // 3 and -3.
    AdpcmHistory h{1000, 1000};
    float out[kAdpcmBlockSamples];
    std::uint32_t errors = 0;
    EXPECT_EQ(AdpcmDecodeBlock(b.data(), b.size(), h, out, errors), kAdpcmBlockBytes);
    EXPECT_EQ(out[0], 3.0f) << p;
    EXPECT_EQ(out[1], -3.0f) << p;
    EXPECT_EQ(errors, 1u) << p;
  }
}

TEST(AdpcmBlock, RawBlockSetsTheHistoryAndGivesItsSamples) {
  // After the mark come h1 and h2 as 16-bit values, high byte first, here 258 and -2. With 28
  // samples of two bytes the block takes 1 + 4 + 56 = 61 bytes.
  Bytes b{kAdpcmRawMark, 0x01, 0x02, 0xFF, 0xFE};
  for (int i = 0; i < kAdpcmBlockSamples; ++i) {
    b.push_back(std::uint8_t((i - 14) >> 8));
    b.push_back(std::uint8_t(i - 14));
  }
  AdpcmHistory h{5, 5};
  float out[kAdpcmBlockSamples];
  std::uint32_t errors = 0;
  EXPECT_EQ(AdpcmDecodeBlock(b.data(), b.size(), h, out, errors), kAdpcmRawBlockBytes);
  // The history comes from the block's own fields and not from its last samples, which are 13 and
  // 12.
  EXPECT_EQ(h.h1, 0x0102);
  EXPECT_EQ(h.h2, -2);
  for (int i = 0; i < kAdpcmBlockSamples; ++i) EXPECT_EQ(out[i], float(i - 14));
  // A block that does not fit in the remaining bytes consumes nothing. The 0 tells the caller that
  // the data have ended.
  EXPECT_EQ(AdpcmDecodeBlock(b.data(), b.size() - 1, h, out, errors), 0) << "a cut raw block";
  EXPECT_EQ(AdpcmDecodeBlock(b.data(), 14, h, out, errors), 0) << "a cut block";
}

// Encoded test signal: a chord with a click in it (so some blocks go raw).
struct Encoded {
  // The input, its encoded form, and the output the encoder predicts for the decoder. Blocks hold
  // 28 samples, so decoded can run past the input length when that is not a multiple of 28, and
  // the tests cut it.
  std::vector<std::int16_t> pcm;
  Bytes blocks;
  std::vector<float> decoded;
};
// Callers that step through the blocks in fixed units of 15 bytes pass rawAbove = 0. start lets
// the encoding begin from a history other than zero, as a stream buffer with its own history
// needs.
Encoded Encode(int samples, int rawAbove, AdpcmHistory start = {}, bool clicks = true) {
  Encoded e;
  for (int i = 0; i < samples; ++i) {
    // The two sines reach at most 14000, well inside 16 bits.
    double v = 9000 * std::sin(i * 0.071) + 5000 * std::sin(i * 0.23 + 1);
    // Six samples of alternating near full scale in every 500, the first at 250. Signals shorter
    // than that contain no click whatever the flag says.
    if (clicks && i % 500 >= 250 && i % 500 < 256) v = i % 2 ? 30000 : -30000;
    e.pcm.push_back(std::int16_t(v));
  }
  AdpcmEncoder enc;
  enc.history = start;
  enc.rawAboveError = rawAbove;
  enc.Encode(e.pcm.data(), e.pcm.size(), e.blocks, &e.decoded);
  return e;
}

TEST(AdpcmDecoder, RequestsInsideABlockAreServedFromIt) {
  EngineHeap heap;
  const Encoded e = Encode(28, 0);
  Stage s(SND_createDecoder(SND_FMT_ADPCM, Args(e.blocks, 28)));
  std::vector<float> got;
  // None of the requests matches the block size, so the decoder has to keep the rest of the block
  // between pulls.
  for (int want : {10, 10, 8}) {
    std::vector<float> out(static_cast<std::size_t>(want), 0.0f);
    EXPECT_EQ(s.Pull(out.data(), want), want);
    got.insert(got.end(), out.begin(), out.end());
  }
  EXPECT_EQ(got, std::vector<float>(e.decoded.begin(), e.decoded.begin() + 28));
  std::vector<float> out(4);
  EXPECT_EQ(s.Pull(out.data(), 4), 4) << "the data are used up: silence";
  EXPECT_EQ(out, std::vector<float>(4, 0.0f));
  EXPECT_EQ(s.Pull(out.data(), 4), -1);
}

TEST(AdpcmDecoder, EncoderRoundTripAndDataThatEndEarly) {
  EngineHeap heap;
  const Encoded e = Encode(2000, 1000);
  int raw = 0;
  // Blocks vary in size, 61 bytes when raw and 15 otherwise, so each mark has to be looked at to
  // find the next block.
  for (std::size_t at = 0; at < e.blocks.size(); at += e.blocks[at] == kAdpcmRawMark ? 61 : 15)
    raw += e.blocks[at] == kAdpcmRawMark;
  EXPECT_GT(raw, 0) << "the clicks should need raw blocks";
  double noise = 0, signal = 0;
  for (int i = 0; i < 2000; ++i) {
    signal += double(e.pcm[std::size_t(i)]) * e.pcm[std::size_t(i)];
    noise += std::pow(e.decoded[std::size_t(i)] - e.pcm[std::size_t(i)], 2);
  }
  // Signal to noise ratio in decibels, from the sums of squares over the whole signal.
  EXPECT_GT(10 * std::log10(signal / noise), kAdpcmMinSnrDb);
  {
    Stage s(SND_createDecoder(SND_FMT_ADPCM, Args(e.blocks, 2000)));
    // Requests of 97 do not line up with blocks of 28, and the result must still equal the
    // encoder's own prediction exactly.
    EXPECT_EQ(s.PullAll(2000, 97), std::vector<float>(e.decoded.begin(), e.decoded.begin() + 2000));
  }
  // A length beyond the data: the data, silence, the end.
  Bytes cut(e.blocks.begin(), e.blocks.begin() + 15 * 3 + 7);
  Stage s(SND_createDecoder(SND_FMT_ADPCM, Args(cut, 2000)));
  std::vector<float> out(256);
  EXPECT_EQ(s.Pull(out.data(), 256), 256);
  EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 84), std::vector<float>(e.decoded.begin(), e.decoded.begin() + 84));
  EXPECT_EQ(std::vector<float>(out.begin() + 84, out.end()), std::vector<float>(172, 0.0f));
  EXPECT_EQ(s.Pull(out.data(), 256), -1);
}

TEST(AdpcmDecoder, LoopingInBothForms) {
  EngineHeap heap;
  struct Case {
    // Both ends are inclusive, so 30 to 30 is one sample. Sample 56 starts the third block, while
    // 40 is the thirteenth sample of the second one.
    const char* name;
    int loopStart, loopEnd;
  } cases[] = {{"loop from a block start", 56, 139}, {"loop inside a block", 40, 99}, {"loop from 0", 0, 83},
               {"one-sample loop", 30, 30}};
  for (const Case& c : cases) {
    const Encoded whole = Encode(168, 0);
    // Inline: the loop start's block and history are found on the first pass.
    std::vector<float> want;
    // The first pass plays from 0 through loopEnd, and three more passes of the loop follow. They
    // must repeat the first pass exactly, which needs the predictor history as it was there and
    // not as it is at the loop's end.
    for (int i = 0; i <= c.loopEnd; ++i) want.push_back(whole.decoded[std::size_t(i)]);
    for (int pass = 0; pass < 3; ++pass)
      for (int i = c.loopStart; i <= c.loopEnd; ++i) want.push_back(whole.decoded[std::size_t(i)]);
    SndDecoderArgs a = Args(whole.blocks, 168);
    a.loopStart = c.loopStart;
    a.loopEnd = c.loopEnd;
    Stage inlineLoop(SND_createDecoder(SND_FMT_ADPCM, a));
    EXPECT_EQ(inlineLoop.PullAll(int(want.size()), 50), want) << c.name << " (in one block stream)";
    // Separate: the part before the loop, then a body of its own.
    const Encoded head = Encode(c.loopStart, 0);
    Encoded body;
    // A new encoder starts with a history of zero, so the body decodes on its own whatever the
    // head ended with.
    AdpcmEncoder enc;
    std::vector<std::int16_t> bodyPcm(whole.pcm.begin() + c.loopStart, whole.pcm.begin() + c.loopEnd + 1);
    enc.Encode(bodyPcm.data(), bodyPcm.size(), body.blocks, &body.decoded);
    std::vector<float> want2(head.decoded.begin(), head.decoded.begin() + c.loopStart);
    for (int pass = 0; pass < 3; ++pass)
      want2.insert(want2.end(), body.decoded.begin(), body.decoded.begin() + (c.loopEnd - c.loopStart + 1));
    SndDecoderArgs b = Args(head.blocks, 168);
    b.data2 = body.blocks.data();
    b.data2End = body.blocks.data() + body.blocks.size();
    b.loopStart = c.loopStart;
    b.loopEnd = c.loopEnd;
    // The body holds bare blocks, without the four history bytes that option 0 expects at the
    // front of a stream buffer.
    b.option = 2;
    Stage separate(SND_createDecoder(SND_FMT_ADPCM, b));
    EXPECT_EQ(separate.PullAll(int(want2.size()), 50), want2) << c.name << " (separate body)";
  }
}

TEST(AdpcmDecoder, StreamBuffersWithAndWithoutHistory) {
  EngineHeap heap;
  const Encoded e = Encode(112, 0);
  // Option 0: each buffer restarts the history from its first four bytes.
  const auto h1 = std::int16_t(std::lround(e.decoded[55])), h2 = std::int16_t(std::lround(e.decoded[54]));
  const Encoded second = Encode(56, 0, {float(h1), float(h2)});
  Bytes b1{0, 0, 0, 0};
  // 30 bytes are two blocks, 56 samples, after a history of zero.
  b1.insert(b1.end(), e.blocks.begin(), e.blocks.begin() + 30);
  // Low byte first here, unlike the history in a raw block, which is high byte first.
  Bytes b2{std::uint8_t(h1), std::uint8_t(h1 >> 8), std::uint8_t(h2), std::uint8_t(h2 >> 8)};
  b2.insert(b2.end(), second.blocks.begin(), second.blocks.end());
  SndStreamQueue q;
  SND_streamQueueInit(&q);
  SND_streamQueuePush(&q, b1.data(), std::uint32_t(b1.size()), false);
  SND_streamQueuePush(&q, b2.data(), std::uint32_t(b2.size()), true);
  SndDecoderArgs a = Args({}, 0);
  a.stream = &q;
  Stage s(SND_createDecoder(SND_FMT_ADPCM, a));
  std::vector<float> out(128);
  // 112 of the 128 requested: both buffers are used up and the stream waits for more.
  EXPECT_EQ(s.Pull(out.data(), 128), 112);
  EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 56), std::vector<float>(e.decoded.begin(), e.decoded.begin() + 56));
  EXPECT_EQ(std::vector<float>(out.begin() + 56, out.begin() + 112), second.decoded);
  // Option 2: no history in the buffers, decoding goes on across them.
  SND_streamQueueInit(&q);
  // Cut at 45 bytes, a block boundary, so the first buffer gives 84 samples and the second the
  // last 28. Prediction has to go on from the last samples of the first buffer.
  const Bytes c1(e.blocks.begin(), e.blocks.begin() + 45), c2(e.blocks.begin() + 45, e.blocks.end());
  SND_streamQueuePush(&q, c1.data(), std::uint32_t(c1.size()), false);
  SND_streamQueuePush(&q, c2.data(), std::uint32_t(c2.size()), true);
  a.option = 2;
  Stage t(SND_createDecoder(SND_FMT_ADPCM, a));
  EXPECT_EQ(t.Pull(out.data(), 128), 112);
  EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 112), e.decoded);
}

// ffmpeg's PSX ADPCM decoder reads the same blocks repacked as 16-byte
// blocks (a flag byte inserted, the nibbles of each byte swapped) behind a
// 48-byte "VAGp" header. It predicts in integers, truncating each sample, so
// it agrees with ours only within a bound.
TEST(AdpcmDecoder, FfmpegPsxDecoderAgreesWithinItsIntegerPrediction) {
  if (std::system("command -v ffmpeg >/dev/null") != 0) GTEST_SKIP() << "ffmpeg missing";
  EngineHeap heap;
  // No clicks and no raw blocks, because the repacking below assumes 15 bytes to a block.
  const Encoded e = Encode(22050, 0, {}, false);
  Bytes vag{'V', 'A', 'G', 'p', 0, 0, 0, 0x20, 0, 0, 0, 0};
  // The size of the repacked blocks, 16 bytes for each 15.
  const std::uint32_t size = std::uint32_t(e.blocks.size() / 15 * 16);
  // Size and sample rate go in high byte first, at offsets 12 and 16. The resize then pads the
  // header with zeros to 48 bytes.
  for (std::uint32_t v : {size, 22050u})
    for (int shift = 24; shift >= 0; shift -= 8) vag.push_back(std::uint8_t(v >> shift));
  vag.resize(48, 0);
  for (std::size_t at = 0; at < e.blocks.size(); at += 15) {
    vag.push_back(e.blocks[at]);
    vag.push_back(0);
    // This format keeps the earlier sample in the low half of a byte, so 0x1F has to become 0xF1.
    for (int i = 1; i < 15; ++i) vag.push_back(std::uint8_t(e.blocks[at + std::size_t(i)] << 4 | e.blocks[at + std::size_t(i)] >> 4));
  }
  TempDir dir;
  const std::string in = dir / "x.vag", out = dir / "x.raw";
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(vag.data()), std::streamsize(vag.size()));
  ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -f vag -i '" + in + "' -f s16le '" + out + "'").c_str()), 0);
  std::ifstream f(out, std::ios::binary);
  const Bytes raw((std::istreambuf_iterator<char>(f)), {});
  // At least, not exactly: 22050 samples need 788 blocks, which decode to 22064.
  ASSERT_GE(raw.size() / 2, 22050u);
  Stage s(SND_createDecoder(SND_FMT_ADPCM, Args(e.blocks, 22050)));
  const std::vector<float> ours = s.PullAll(22050, 256);
  double largest = 0;
  for (std::size_t i = 0; i < 22050; ++i) {
    const auto theirs = std::int16_t(std::uint16_t(raw[2 * i] | raw[2 * i + 1] << 8));
    // Our floats are rounded and limited to 16 bits first, to compare them with the integers that
    // ffmpeg writes.
    largest = std::max(largest, std::fabs(double(theirs) - std::clamp(std::round(ours[i]), -32768.0f, 32767.0f)));
  }
  std::printf("ffmpeg adpcm_psx: largest difference %.0f\n", largest);
  EXPECT_GT(largest, 0) << "ffmpeg's integer prediction should show";
  EXPECT_LE(largest, 48);
}

// ---- tempo stage -----------------------------------------------------------------------

// A source stage that counts up from 0 (so every output sample tells where
// in the input it came from) and ends after `length` samples.
struct Ramp {
  // Must stay the first member: Pull gets a pointer to the stage and casts it back to the Ramp
  // around it.
  SndStage stage{};
  int next = 0, length = 0;
  // Makes the source act like a starved stream, with 0 for nothing yet in place of -1 for the end.
  bool waiting = false;
  static int Pull(SndStage* s, float* out, int n) {
    auto* r = reinterpret_cast<Ramp*>(s);
    if (r->waiting) return 0;
    if (r->next >= r->length) return -1;
    // The last pull before the end returns what is left: with 950 of 1000 given, a request for 100
    // yields 50, and the next one -1.
    const int k = std::min(n, r->length - r->next);
    for (int i = 0; i < k; ++i) out[i] = float(r->next++);
    return k;
  }
  Ramp(int len) : length(len) { stage.pull = &Pull; }
};

Bytes TempoRecord(int h, const std::vector<int>& grains) {
  // Six bytes come before the grains, with h in the second. h and each grain take one byte, so
  // they have to stay below 256.
  Bytes r{0, std::uint8_t(h), 0, 0, 0x10, 0};
  for (int g : grains) r.push_back(std::uint8_t(g));
  return r;
}

TEST(TempoStage, GrainLengthZeroOrAShortRecordLeaveTheStageOut) {
  EngineHeap heap;
  // The record is long enough here, so h = 0 alone is the reason for null. On the next line the
  // stated size of 5 is less than the six leading bytes.
  EXPECT_EQ(SND_createTempoStage(TempoRecord(0, {1}).data(), 7, 4096), nullptr);
  EXPECT_EQ(SND_createTempoStage(TempoRecord(8, {}).data(), 5, 4096), nullptr);
}

TEST(TempoStage, NormalSpeedPassesTheInputThrough) {
  EngineHeap heap;
  Ramp src(1000);
  const Bytes rec = TempoRecord(16, std::vector<int>(40, 10));
  Stage t(SND_createTempoStage(rec.data(), std::uint32_t(rec.size()), 4096));
  // The stage pulls its input from next. src is declared before t and so is destroyed after it.
  t.Get()->next = &src.stage;
  const std::vector<float> got = t.PullAll(1000, 100);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(got[std::size_t(i)], float(i)) << i;
  std::vector<float> out(10);
  EXPECT_EQ(t.Pull(out.data(), 10), 10) << "input used up: silence";
  // As with the decoders, one block is filled out with silence after the input ends, and the end
  // is reported on the pull after that.
  EXPECT_EQ(t.Pull(out.data(), 10), -1);
}

// Output length over input length follows 4096 / tempo, within a grain; the
// joins come from the grain bytes.
TEST(TempoStage, SpeedFollowsTheTempo) {
  EngineHeap heap;
  struct Case {
    const char* name;
    int tempo;
    double ratio;  // output per input
  } cases[] = {{"half speed", 2048, 2.0}, {"two thirds", 2731, 1.5}, {"one and a half", 6144, 2.0 / 3.0},
               {"double", 8192, 0.5}, {"above the range is held to double", 10000, 0.5}};
  for (const Case& c : cases) {
    // n is twice the h in the record, so 32 here goes with h = 16 and grain bytes of 16.
    const int input = 8000, n = 32;
    Ramp src(input);
    // Two grain bytes for every n input samples, 500 in all.
    const Bytes rec = TempoRecord(n / 2, std::vector<int>(input / n * 2, n / 2));
    Stage t(SND_createTempoStage(rec.data(), std::uint32_t(rec.size()), c.tempo));
    t.Get()->next = &src.stage;
    int produced = 0;
    std::vector<float> out(256);
    // Stops at the end of the input, with a cap against output that grows without bound.
    for (int r; (r = t.Pull(out.data(), 256)) >= 0 && produced < 100000;) produced += r;
    // The slack is two lengths of n over the input plus one percent: 0.01 + 64 / 8000 = 0.018. A
    // tempo of 10000 would give 0.41 without the limit, so this tells the two apart.
    EXPECT_NEAR(double(produced) / input, c.ratio, 0.01 + 2.0 * n / input) << c.name;
  }
}

TEST(TempoStage, WaitsForAStreamWithoutProducing) {
  EngineHeap heap;
  Ramp src(100000);
  src.waiting = true;
  const Bytes rec = TempoRecord(16, std::vector<int>(100, 4));
  Stage t(SND_createTempoStage(rec.data(), std::uint32_t(rec.size()), 3000));
  t.Get()->next = &src.stage;
  // Filled with 1 so that the zeros checked below must come from the stage.
  std::vector<float> out(64, 1.0f);
  EXPECT_EQ(t.Pull(out.data(), 64), 0);
  EXPECT_EQ(out, std::vector<float>(64, 0.0f));
  src.waiting = false;
  EXPECT_EQ(t.Pull(out.data(), 64), 64);
  EXPECT_EQ(out[0], 0.0f);
  // Nothing was lost during the wait: the input starts at 0 and its first 32 samples come through
  // unchanged, although the tempo is not the normal 4096.
  EXPECT_EQ(out[31], 31.0f);
}

}  // namespace
