#include "movie/codec/pcm.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "movie/testing/chunk_stream.h"

namespace jx {
namespace {

TEST(AudioEncoderPcm, ReportsItsFormat)
{
    AudioEncoder_Pcm e;
    e.SetSampleRate(44100);
    e.SetChannels(2);
    EXPECT_EQ(e.GetBitsPerSample(), 16u);
    EXPECT_EQ(e.GetBlockSize(), 4u);
    EXPECT_EQ(e.GetBitRate(), 1411200u);
    EXPECT_EQ(e.GetSuggestedBufferSize(), 352800u);
    EXPECT_EQ(e.GetSamplesPerBlock(), 1u);
    EXPECT_EQ(e.GetQuality(), 10000u);
    EXPECT_EQ(e.GetFourCC(), MakeFourCC('r', 'a', 'w', ' '));
}

struct Collected {
    std::vector<const void*> data;
    std::vector<unsigned> sizes;
    std::vector<std::string> errors;
};

int OnData(const void* data, unsigned size, void* user)
{
    auto* c = static_cast<Collected*>(user);
    c->data.push_back(data);
    c->sizes.push_back(size);
    return 77;
}

void OnError(const char* text, void* user) { static_cast<Collected*>(user)->errors.push_back(text); }

TEST(AudioEncoderPcm, HandsTheCallersBytesOnUnchanged)
{
    AudioEncoder_Pcm e;
    Collected c;
    e.SetSampleRate(44100);
    e.SetChannels(2);
    e.SetErrorCallback(&OnError, &c);
    std::vector<std::int16_t> samples(2000);
    const AudioSamples s{44100, 2, 1000, samples.data()};
    EXPECT_EQ(e.Encode(&s), 4000);  // no data callback: the byte count
    e.SetDataCallback(&OnData, &c);
    EXPECT_EQ(e.Encode(&s), 77);
    ASSERT_EQ(c.sizes.size(), 1u);
    EXPECT_EQ(c.sizes[0], 4000u);
    EXPECT_EQ(c.data[0], samples.data());

    const AudioSamples other{22050, 2, 1000, samples.data()};
    EXPECT_EQ(e.Encode(&other), 0);
    EXPECT_EQ(c.sizes.size(), 1u);
    ASSERT_EQ(c.errors.size(), 1u);
    EXPECT_EQ(c.errors[0], "AudioEncoder_Pcm: the supplied AudioSamples object has the wrong sampling properties.");
}

using jx::testing::TestStream;

TEST(AudioDecoderPcm, ConvertsEightAndSixteenBitSamples)
{
    TestStream stream;
    stream.Add(1, {0, 255, 128, 1});
    AudioDecoder_Pcm d;
    d.Init(nullptr, 8000, 1, 8, 0);
    d.AttachInput(&stream, 1);
    std::int16_t out[4] = {};
    SampleRequest r{out, 0, 0, 4, 0};
    SampleRequest* rp = &r;
    d.Process(&rp);
    EXPECT_EQ(r.frames, 4u);
    EXPECT_EQ(out[0], -32768);
    EXPECT_EQ(out[1], 32512);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], -32512);

    TestStream s16;
    s16.Add(1, {0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00});
    AudioDecoder_Pcm f;
    f.Init(nullptr, 8000, 2, 16, 0);
    f.AttachInput(&s16, 1);
    float fout[4] = {};
    SampleRequest fr{fout, 0, 0, 2, 1};
    SampleRequest* frp = &fr;
    f.Process(&frp);
    EXPECT_EQ(fr.frames, 2u);
    EXPECT_FLOAT_EQ(fout[0], 0x1234 * kSampleToFloat);
    EXPECT_FLOAT_EQ(fout[1], -32768 * kSampleToFloat);
    EXPECT_NEAR(fout[2], 1.0f, 1e-4);
    EXPECT_EQ(fout[3], 0.0f);
}

TEST(AudioDecoderPcm, ContinuesInTheNextChunkAndStopsWhenDry)
{
    TestStream stream;
    stream.Add(5, {1, 0, 2, 0, 3, 0});
    stream.Add(5, {4, 0});
    AudioDecoder_Pcm d;
    d.Init(nullptr, 8000, 1, 16, 0);
    d.AttachInput(&stream, 5);
    std::int16_t out[8] = {};
    SampleRequest r{out, 0, 0, 8, 0};
    SampleRequest* rp = &r;
    d.Process(&rp);
    EXPECT_EQ(r.frames, 4u);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(stream.returned, 2);
    SampleRequest* none = nullptr;
    d.Process(&none);
    d.Process(nullptr);
}

TEST(AudioDecoderPcm, SwitchesToAWaitingStreamOnlyWhenItArrives)
{
    TestStream stream;
    stream.Add(1, {1, 0});
    stream.Add(2, {2, 0});
    AudioDecoder_Pcm d;
    d.Init(nullptr, 8000, 1, 16, 0);
    d.AttachInput(&stream, 1);
    d.AttachInput(nullptr, 2);  // the second call names the id to wait for
    std::int16_t out[2] = {};
    SampleRequest r{out, 0, 0, 2, 0};
    SampleRequest* rp = &r;
    d.Process(&rp);
    EXPECT_EQ(r.frames, 2u);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);

    TestStream other;
    other.Add(9, {7, 0});
    AudioDecoder_Pcm e;
    e.Init(nullptr, 8000, 1, 16, 0);
    e.AttachInput(&other, 1);
    SampleRequest r2{out, 0, 0, 1, 0};
    rp = &r2;
    e.Process(&rp);
    EXPECT_EQ(r2.frames, 0u);  // id 9 was never asked for
}

TEST(AudioDecoderPcm, PartialFramesAndZeroFrameSizeEndCleanly)
{
    TestStream stream;
    stream.Add(1, {1, 0, 2});  // one frame and a stray byte
    AudioDecoder_Pcm d;
    d.Init(nullptr, 8000, 1, 16, 0);
    d.AttachInput(&stream, 1);
    std::int16_t out[4] = {};
    SampleRequest r{out, 0, 0, 4, 0};
    SampleRequest* rp = &r;
    d.Process(&rp);
    EXPECT_EQ(r.frames, 1u);

    AudioDecoder_Pcm zero;
    zero.Init(nullptr, 8000, 0, 16, 0);
    zero.AttachInput(&stream, 1);
    SampleRequest z{out, 0, 0, 4, 0};
    rp = &z;
    zero.Process(&rp);
    EXPECT_EQ(z.frames, 0u);
}

TEST(AudioDecoderPcm, RegistrationCreatesItInPlace)
{
    EXPECT_TRUE(kPcmDecoderRegistration.Matches(MakeFourCC('P', 'C', 'M', ' ')));
    EXPECT_FALSE(kPcmDecoderRegistration.Matches(MakeFourCC('M', 'S', 'A', 'D')));
    alignas(16) std::uint8_t memory[sizeof(AudioDecoder_Pcm)];
    ASSERT_GE(sizeof memory, kPcmDecoderRegistration.GetObjectSize());
    const std::uintptr_t params[] = {0, 8000, 1, 16};
    ASSERT_TRUE(kPcmDecoderRegistration.Create(memory, params));
    auto* d = reinterpret_cast<AudioDecoder_Pcm*>(memory);
    TestStream stream;
    stream.Add(3, {9, 0});
    d->AttachInput(&stream, 3);
    std::int16_t out = 0;
    SampleRequest r{&out, 0, 0, 1, 0};
    SampleRequest* rp = &r;
    d->Process(&rp);
    EXPECT_EQ(out, 9);
    d->Release();
    d->~AudioDecoder_Pcm();
}

}  // namespace
}  // namespace jx
