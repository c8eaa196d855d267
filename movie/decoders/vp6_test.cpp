// The VP6 video and alpha-plane decoders as the registry makes them:
// creation words, hand-over to the caller's frames, refusals, allocation,
// and every picture against ffmpeg's vp6 decoder.
#include "movie/decoders/vp6.h"

#include <ostream>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/core/gate.h"
#include "movie/core/jobs.h"
#include "movie/core/samples.h"
#include "movie/testing/support.h"
#include "movie/testing/vp6_compare.h"
#include "movie/testing/vp6_encoded.h"
#include "movie/testing/vp6_streams.h"
#include "movie/vp6/vp6_encoder.h"
#include "platform/base/sysinfo.h"

namespace jx {
namespace {

using testing::Picture;
using vp6::testing::RandomStream;
using vp6::testing::StreamCase;
using Frames = std::vector<std::vector<std::uint8_t>>;

// Goes into creation word 3 and into the pixelFormat of each CallerFrame, so decoder and frame
// agree on it.
constexpr std::uint32_t kFormat = 3;

// A caller's planar frame with separate planes; pitches wider than the
// picture so that a copy with the wrong pitch shows.
struct CallerFrame {
    // For 64x48 the luma and alpha buffers take 72 * 48 = 3456 bytes and each chroma buffer 36 *
    // 48 / 2 = 864. The 0xEE fill lets a test see whether a plane was written at all.
    CallerFrame(std::uint32_t w, std::uint32_t h)
        : y(static_cast<std::size_t>(w + 8) * h, 0xEE), u(static_cast<std::size_t>(w / 2 + 4) * h / 2, 0xEE),
          v(u.size(), 0xEE), a(static_cast<std::size_t>(w + 8) * h, 0xEE)
    {
        // Starts ready, alphaReady and timestamp at 0, which the tests read as "not delivered".
        std::memset(&frame, 0, sizeof frame);
        frame.planes[0] = y.data();
        frame.planes[1] = u.data();
        frame.planes[2] = v.data();
        frame.alpha = a.data();
        frame.pitches[0] = w + 8;
        frame.pitches[1] = frame.pitches[2] = w / 2 + 4;
        frame.alphaPitch = w + 8;
        frame.width = w;
        frame.height = h;
        frame.pixelFormat = kFormat;
    }

    // The planes as yuv420p, top row first: the decoder hands VP6 pictures
    // over bottom row first.
    Picture TopDownPlanes() const
    {
        // Walks the rows from the last to the first and takes only the visible bytes of each,
        // leaving the padding out. The test inside the loop header decrements after comparing, so
        // with h = 48 the unsigned r runs from 47 to 0 without wrapping.
        Picture p;
        const std::uint32_t w = frame.width, h = frame.height;
        for (std::uint32_t r = h; r-- > 0;)
            p.insert(p.end(), y.begin() + r * frame.pitches[0], y.begin() + r * frame.pitches[0] + w);
        for (const auto* plane : {&u, &v})
            for (std::uint32_t r = h / 2; r-- > 0;)
                p.insert(p.end(), plane->begin() + r * frame.pitches[1], plane->begin() + r * frame.pitches[1] + w / 2);
        return p;
    }

    // Keeps the rows in stored order, unlike TopDownPlanes, so a test can see which way up the
    // decoder wrote them.
    Picture AlphaRows() const
    {
        Picture p;
        for (std::uint32_t r = 0; r < frame.height; ++r)
            p.insert(p.end(), a.begin() + r * frame.alphaPitch, a.begin() + r * frame.alphaPitch + frame.width);
        return p;
    }

    // The order matters: v is sized from u.size() in the constructor, so u has to be initialised
    // before it.
    std::vector<std::uint8_t> y, u, v, a;
    DecodedFrame frame;
    int calls = 0;
    // Set by default, so alpha planes arrive top row first and compare directly with a reference
    // picture.
    std::uint8_t flip = 1;
    bool giveNull = false;
};

// The video getter shared by the tests. It counts its calls in the frame, so tests can tell a
// frame that was asked for but not filled from one that was not asked for.
DecodedFrame* GetVideoFrame(void* context1, void* context2)
{
    auto* f = static_cast<CallerFrame*>(context1);
    // Callers pass the frame's own address as the second context, which proves that both contexts
    // arrive, and in the right order.
    EXPECT_EQ(context2, &f->frame);
    ++f->calls;
    return f->giveNull ? nullptr : &f->frame;
}

DecodedFrame* GetAlphaFrame(void* context1, void*, std::uint32_t, std::uint8_t* flip)
{
    auto* f = static_cast<CallerFrame*>(context1);
    // The decoder has to preset the flag, since a getter may leave it alone.
    EXPECT_EQ(*flip, 0);
    *flip = f->flip;
    ++f->calls;
    return f->giveNull ? nullptr : &f->frame;
}

// Decoder memory and creation through the registry's record.
template <class Decoder>
class Created {
public:
    // Looks the decoder up by code and group and builds it in memory owned here, the way a host
    // would. The words must follow the order that the create function of that group reads.
    Created(CodecGroup group, std::vector<std::uintptr_t> words)
    {
        const CodecRegistration* r = FindDecoder(fourcc::kVp6, group);
        // A fatal assertion cannot be used in a constructor, so the failure is recorded and the
        // null check below leaves decoder_ null.
        EXPECT_NE(r, nullptr);
        if (!r)
            return;
        EXPECT_EQ(r->GetObjectSize(), sizeof(Decoder));
        // A byte vector promises no alignment for Decoder, so spare room is added and std::align
        // moves the start up to a suitable address.
        memory_.resize(r->GetObjectSize() + alignof(std::max_align_t));
        void* at = memory_.data();
        std::size_t room = memory_.size();
        at = std::align(alignof(Decoder), sizeof(Decoder), at, room);
        // True even when Init failed inside, so tests that expect a failed Init still get an
        // object to call.
        EXPECT_TRUE(r->Create(at, words.data()));
        decoder_ = static_cast<Decoder*>(at);
    }
    // The object was built in place, so its destructor is called by hand while memory_ still
    // exists. Tests often call Release themselves first; the second call then finds nothing to do.
    ~Created()
    {
        if (decoder_) {
            decoder_->Release();
            decoder_->~Decoder();
        }
    }
    Decoder* operator->() const { return decoder_; }

private:
    std::vector<unsigned char> memory_;
    Decoder* decoder_ = nullptr;
};

// Ten words in the order VideoCreate reads them. With simple left at 1 the job words at the end
// are ignored.
std::vector<std::uintptr_t> VideoWords(Allocator* a, int w, int h, std::uintptr_t simple = 1)
{
    return {reinterpret_cast<std::uintptr_t>(a), static_cast<std::uintptr_t>(w), static_cast<std::uintptr_t>(h), kFormat, 0,
            simple, 0, 0, 0, 0};
}

// Nine words: there is no completion sink, so the simple flag is word 4 instead of word 5.
std::vector<std::uintptr_t> AlphaWords(Allocator* a, int w, int h, std::uintptr_t simple = 1)
{
    return {reinterpret_cast<std::uintptr_t>(a), static_cast<std::uintptr_t>(w), static_cast<std::uintptr_t>(h), kFormat,
            simple, 0, 0, 0, 0};
}

TEST(Vp6Registration, VideoAndAlphaAreDistinctDecodersUnderOneCode)
{
    const CodecRegistration* video = FindDecoder(fourcc::kVp6, CodecGroup::kVideo);
    const CodecRegistration* alpha = FindDecoder(fourcc::kAlphaVp6, CodecGroup::kAlpha);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(alpha, nullptr);
    // One code serves both decoders, so the group alone must select the record.
    EXPECT_NE(video, alpha);
    EXPECT_EQ(FindDecoder(fourcc::kVp6, CodecGroup::kAudio), nullptr);
    EXPECT_EQ(FindDecoder(fourcc::kMotionJpeg, CodecGroup::kAlpha), nullptr);
}

TEST(Vp6VideoDecoder, CreationWordsAndTimestamp)
{
    DefaultAllocator allocator;
    Created<VideoDecoder_Vp6> d(CodecGroup::kVideo, VideoWords(&allocator, 64, 48));
    EXPECT_EQ(d->GetFormat(), kFormat);
    EXPECT_TRUE(d->UsesJobHandle());
    // The stream is 4 by 3 macroblocks of 16 pixels, which gives the 64x48 used for the decoder
    // and the frame.
    const Frames frames = RandomStream(StreamCase{"small", false, 4, 3, 3, 3, 11});
    CallerFrame f(64, 48);
    for (std::uint32_t i = 0; i < frames.size(); ++i) {
        // Timestamps start at 100 so that a value left at zero, or a plain frame counter, would
        // not pass.
        EXPECT_TRUE(d->Decode(frames[i].data(), static_cast<std::uint32_t>(frames[i].size()), 100 + i, &GetVideoFrame, &f,
                              &f.frame, nullptr));
        EXPECT_EQ(d->GetTimestamp(), 100 + i);
        EXPECT_EQ(f.frame.timestamp, 100 + i);
        EXPECT_EQ(f.frame.ready, 1);
    }
    EXPECT_EQ(f.calls, 3);
}

// Words 4..9 of the video decoder and 5..8 of the alpha decoder are kept
// only when band-parallel decoding is asked for.
TEST(Vp6Registration, ParallelWordsAreKeptOnlyForBandParallel)
{
    DefaultAllocator allocator;
    core::ReleaseGate sink;
    core::JobManager manager;
    // Separate declarations for the two decoders, so a parameter that reached the wrong one would
    // show as a different address.
    core::JobDeclaration band[2], output[2];
    const auto s = reinterpret_cast<std::uintptr_t>(&sink);
    const auto m = reinterpret_cast<std::uintptr_t>(&manager);
    const auto a = reinterpret_cast<std::uintptr_t>(&allocator);
    const auto b0 = reinterpret_cast<std::uintptr_t>(&band[0]), b1 = reinterpret_cast<std::uintptr_t>(&band[1]);
    const auto o0 = reinterpret_cast<std::uintptr_t>(&output[0]), o1 = reinterpret_cast<std::uintptr_t>(&output[1]);
    for (std::uintptr_t simple : {0u, 1u}) {
        // Formats 9 and 8 and context counts 4 and 2 differ on purpose, so a word read from a
        // neighbouring position fails the comparison. The decoders live inside the loop and are
        // gone before the job manager they point to.
        Created<VideoDecoder_Vp6> video(CodecGroup::kVideo, {a, 64, 48, 9, s, simple, m, b0, o0, 4});
        Created<AlphaDecoder_Vp6> alpha(CodecGroup::kAlpha, {a, 64, 48, 8, simple, m, b1, o1, 2});
        EXPECT_EQ(video->GetFormat(), 9u);
        EXPECT_EQ(alpha->GetFormat(), 8u);
        const Vp6ParallelWords videoWords = simple ? Vp6ParallelWords{} : Vp6ParallelWords{&sink, &manager, b0, o0, 4};
        // The alpha decoder has no sink word, so its completion sink is null in both modes.
        const Vp6ParallelWords alphaWords = simple ? Vp6ParallelWords{} : Vp6ParallelWords{nullptr, &manager, b1, o1, 2};
        EXPECT_TRUE(video->ParallelWords() == videoWords) << "simple " << simple;
        EXPECT_TRUE(alpha->ParallelWords() == alphaWords) << "simple " << simple;
    }
}

// Word 5 is 0, which asks for band-parallel decoding. Without a sink no gate holds delivery back.
std::vector<std::uintptr_t> ParallelVideoWords(Allocator* a, int w, int h, core::JobManager* m, std::uint32_t contexts,
                                               core::ReleaseGate* sink = nullptr)
{
    return {reinterpret_cast<std::uintptr_t>(a), static_cast<std::uintptr_t>(w), static_cast<std::uintptr_t>(h), kFormat,
            reinterpret_cast<std::uintptr_t>(sink), 0, reinterpret_cast<std::uintptr_t>(m), 0, 0, contexts};
}

std::vector<std::uintptr_t> ParallelAlphaWords(Allocator* a, int w, int h, core::JobManager* m, std::uint32_t contexts)
{
    return {reinterpret_cast<std::uintptr_t>(a), static_cast<std::uintptr_t>(w), static_cast<std::uintptr_t>(h), kFormat, 0,
            reinterpret_cast<std::uintptr_t>(m), 0, 0, contexts};
}

// Jobs run inside Submit on the calling thread, so a test can check the result on the next line
// without waiting.
core::JobManagerSettings InlineJobs()
{
    core::JobManagerSettings s;
    s.inlineMode = true;
    return s;
}

// A job body that does nothing; the tests only need a job that others can wait for.
void NoWork(std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) {}

// Band-parallel decoding needs its job manager; without one nothing is
// made and every frame is refused.
TEST(Vp6BandParallel, WithoutJobManagerNothingIsMade)
{
    DefaultAllocator allocator;
    Created<VideoDecoder_Vp6> video(CodecGroup::kVideo, ParallelVideoWords(&allocator, 64, 48, nullptr, 2));
    Created<AlphaDecoder_Vp6> alpha(CodecGroup::kAlpha, ParallelAlphaWords(&allocator, 64, 48, nullptr, 2));
    const Frames frames = RandomStream(StreamCase{"small", false, 4, 3, 1, 1, 12});
    CallerFrame f(64, 48);
    const auto size = static_cast<std::uint32_t>(frames[0].size());
    // Creation hides the result of Init, so it is called again here to see the failure itself.
    EXPECT_FALSE(video->Init(&allocator, 64, 48));
    EXPECT_FALSE(video->Decode(frames[0].data(), size, 0, &GetVideoFrame, &f, &f.frame, nullptr));
    EXPECT_FALSE(alpha->Init(&allocator, 64, 48));
    EXPECT_FALSE(alpha->Decode(frames[0].data(), size, 0, &GetAlphaFrame, &f, &f.frame, nullptr));
    // Neither getter may be asked when there is no decoder to deliver from.
    EXPECT_EQ(f.calls, 0);
}

// Both decoders band-parallel against ffmpeg: each frame's planes, and the
// alpha plane equal to ffmpeg's luma.
TEST(Vp6BandParallel, BothDecodersMatchFfmpeg)
{
    if (!testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    const vp6::testing::EncodedCase c{"Small", 160, 96, 40};
    const Frames frames = vp6::testing::EncodedStream(c);
    testing::TempDir dir;
    std::string log;
    const auto theirs = testing::DecodeWithFfmpeg(dir, c.width, c.height, frames, &log);
    // A shorter reference would make the per-frame comparison below read past its end.
    ASSERT_EQ(theirs.size(), frames.size()) << log;
    DefaultAllocator allocator;
    core::JobManagerSettings s;
    s.workers = 2;
    core::JobManager jobs(s);
    // The two decoders run with different numbers of contexts, 2 and 4, on the same two workers.
    Created<VideoDecoder_Vp6> video(CodecGroup::kVideo, ParallelVideoWords(&allocator, c.width, c.height, &jobs, 2));
    Created<AlphaDecoder_Vp6> alpha(CodecGroup::kAlpha, ParallelAlphaWords(&allocator, c.width, c.height, &jobs, 4));
    const auto w = static_cast<std::uint32_t>(c.width), h = static_cast<std::uint32_t>(c.height);
    // Separate frames for the two decoders: their output jobs may run at
    // the same time.
    std::vector<std::unique_ptr<CallerFrame>> out, alphaOut;
    core::JobHandle lastVideo;
    for (std::uint32_t i = 0; i < frames.size(); ++i) {
        // Each frame gets its own target on the heap. Delivery may come after Decode has returned,
        // so the target must keep its address and outlive the loop step.
        out.push_back(std::make_unique<CallerFrame>(w, h));
        alphaOut.push_back(std::make_unique<CallerFrame>(w, h));
        CallerFrame& f = *out.back();
        CallerFrame& fa = *alphaOut.back();
        const auto size = static_cast<std::uint32_t>(frames[i].size());
        // Emptied for each frame. Left filled, it would be taken as a job to wait for, and the new
        // output job would not be handed back.
        lastVideo = core::JobHandle{};
        ASSERT_TRUE(video->Decode(frames[i].data(), size, i, &GetVideoFrame, &f, &f.frame, &lastVideo)) << i;
        ASSERT_TRUE(alpha->Decode(frames[i].data(), size, i, &GetAlphaFrame, &fa, &fa.frame, nullptr)) << i;
        EXPECT_EQ(video->GetTimestamp(), i);
    }
    video->Release();  // waits for the last delivery
    alpha->Release();
    // The handle of the last output job must have run out by now, which shows that Release waited
    // for it.
    EXPECT_TRUE(core::JobManager::IsStale(lastVideo));
    EXPECT_EQ(video->FailedFrames(), 0u);
    // The reference frames are yuv420p, luma first, so the first 160 * 96 = 15360 bytes are what
    // the alpha plane must equal.
    const std::size_t lumaBytes = static_cast<std::size_t>(w) * h;
    for (std::uint32_t i = 0; i < frames.size(); ++i) {
        const CallerFrame& f = *out[i];
        const CallerFrame& fa = *alphaOut[i];
        // Exactly one request for each frame: a missing or doubled delivery would show here even
        // if the pixels were right.
        EXPECT_EQ(f.calls, 1) << i;
        EXPECT_EQ(fa.calls, 1) << i;
        ASSERT_EQ(f.frame.ready, 1) << i;
        ASSERT_EQ(fa.frame.alphaReady, 1) << i;
        EXPECT_EQ(f.frame.timestamp, i);
        ASSERT_EQ(testing::FirstDifference(f.TopDownPlanes(), theirs[i], c.width, c.height), "") << "frame " << i;
        const Picture theirLuma(theirs[i].begin(), theirs[i].begin() + static_cast<std::ptrdiff_t>(lumaBytes));
        ASSERT_EQ(fa.AlphaRows(), theirLuma) << "alpha, frame " << i;
    }
}

// With a job manager that runs each job as it is submitted, delivery
// happens inside Decode unless something holds it back.
TEST(Vp6BandParallel, HeldJobAndClosedGateHoldDeliveryBack)
{
    DefaultAllocator allocator;
    core::JobManager jobs(InlineJobs());
    // An allowance of 0 keeps the gate closed until the test raises it.
    core::ReleaseGate gate(nullptr, 0);
    Created<VideoDecoder_Vp6> video(CodecGroup::kVideo, ParallelVideoWords(&allocator, 64, 48, &jobs, 2, &gate));
    // Same stream and job manager but no gate, so here only the job handle can hold delivery back.
    Created<VideoDecoder_Vp6> open(CodecGroup::kVideo, ParallelVideoWords(&allocator, 64, 48, &jobs, 2));
    Created<AlphaDecoder_Vp6> alpha(CodecGroup::kAlpha, ParallelAlphaWords(&allocator, 64, 48, &jobs, 2));
    const Frames frames = RandomStream(StreamCase{"pair", false, 4, 3, 2, 2, 31});
    const auto size0 = static_cast<std::uint32_t>(frames[0].size());
    const auto size1 = static_cast<std::uint32_t>(frames[1].size());
    core::JobDeclaration noWork;
    noWork.function = &NoWork;

    // An empty slot receives the output job, already run.
    CallerFrame a(64, 48);
    core::JobHandle slot;
    ASSERT_TRUE(open->Decode(frames[0].data(), size0, 0, &GetVideoFrame, &a, &a.frame, &slot));
    EXPECT_EQ(slot.kind, core::kJobHandleKind);
    EXPECT_TRUE(core::JobManager::IsStale(slot));
    EXPECT_EQ(a.frame.ready, 1);

    // A slot holding a job: delivery waits for it, and the slot is kept.
    CallerFrame b(64, 48);
    // Created but not submitted, so whatever waits for it stays pending until the test submits it.
    const core::JobHandle held = jobs.CreateJob(noWork);
    slot = held;
    ASSERT_TRUE(open->Decode(frames[1].data(), size1, 1, &GetVideoFrame, &b, &b.frame, &slot));
    EXPECT_EQ(b.calls, 0);
    // The slot still names the held job: a filled handle is read and not replaced by the output
    // job.
    EXPECT_EQ(slot.job, held.job);
    // In inline mode this runs the held job and then the output job that waited for it, so the
    // frame is ready when Submit returns.
    ASSERT_TRUE(jobs.Submit(held));
    EXPECT_EQ(b.frame.ready, 1);
    EXPECT_EQ(b.frame.timestamp, 1u);

    // The alpha decoder's handle is waited for too.
    CallerFrame c(64, 48);
    const core::JobHandle alphaHeld = jobs.CreateJob(noWork);
    // The decoder takes an untyped, writable pointer, hence the cast. The alpha route does not ask
    // for an output job back, so the handle is only waited for.
    ASSERT_TRUE(alpha->Decode(frames[0].data(), size0, 0, &GetAlphaFrame, &c, &c.frame,
                              const_cast<core::JobHandle*>(&alphaHeld)));
    EXPECT_EQ(c.frame.alphaReady, 0);
    ASSERT_TRUE(jobs.Submit(alphaHeld));
    EXPECT_EQ(c.frame.alphaReady, 1);

    // A closed gate holds delivery until its allowance is raised.
    CallerFrame d(64, 48), e(64, 48);
    ASSERT_TRUE(video->Decode(frames[0].data(), size0, 0, &GetVideoFrame, &d, &d.frame, nullptr));
    // With two contexts the second frame can be queued while the first is still waiting at the
    // gate.
    ASSERT_TRUE(video->Decode(frames[1].data(), size1, 1, &GetVideoFrame, &e, &e.frame, nullptr));
    EXPECT_EQ(gate.Pending(), 2u);
    EXPECT_EQ(d.calls + e.calls, 0);
    // One unit of allowance lets one frame through, and the first queued goes first: d is ready
    // while e still waits.
    gate.RaiseAllowance(1);
    gate.Submit(nullptr);
    EXPECT_EQ(d.frame.ready, 1);
    EXPECT_EQ(e.frame.ready, 0);
    gate.RaiseAllowance(1);
    gate.Submit(nullptr);
    EXPECT_EQ(e.frame.ready, 1);
}

// One condition for the second frame. expectQueued is the result of Decode, expectReady whether
// the frame was filled; they differ because band-parallel sizes are checked at delivery, after
// Decode has accepted the frame.
struct ParallelCase {
    const char* name;
    std::uint32_t frameWidth;
    std::uint32_t frameHeight;
    bool giveNull;
    std::uint32_t secondTimestamp;
    bool expectQueued;
    bool expectReady;
};
// Test lists and CTest names show the case's name, not its bytes.
inline void PrintTo(const ParallelCase& c, std::ostream* os) { *os << c.name; }

class Vp6BandParallelHandover : public ::testing::TestWithParam<ParallelCase> {};

// The second of two frames, band-parallel: the frame is asked for whenever
// the frame was queued, copied and marked only at the Init size; a
// timestamp not above the last one is refused before anything is queued,
// and GetTimestamp still reports it.
TEST_P(Vp6BandParallelHandover, SecondFrame)
{
    const ParallelCase& c = GetParam();
    DefaultAllocator allocator;
    core::JobManager jobs(InlineJobs());
    Created<VideoDecoder_Vp6> d(CodecGroup::kVideo, ParallelVideoWords(&allocator, 64, 48, &jobs, 2));
    const Frames frames = RandomStream(StreamCase{"pair", false, 4, 3, 2, 2, 13});
    CallerFrame first(64, 48);
    // Timestamp 4 is the one the second frame has to exceed: 5 is accepted and a repeated 4 is
    // refused.
    ASSERT_TRUE(d->Decode(frames[0].data(), static_cast<std::uint32_t>(frames[0].size()), 4, &GetVideoFrame, &first,
                          &first.frame, nullptr));
    CallerFrame f(c.frameWidth, c.frameHeight);
    f.giveNull = c.giveNull;
    // A copy of the 0xEE fill, so that a partial write into a refused frame would be noticed.
    const std::vector<std::uint8_t> untouched = f.y;
    EXPECT_EQ(d->Decode(frames[1].data(), static_cast<std::uint32_t>(frames[1].size()), c.secondTimestamp,
                        &GetVideoFrame, &f, &f.frame, nullptr),
              c.expectQueued);
    EXPECT_EQ(d->GetTimestamp(), c.secondTimestamp);
    // The jobs run inline, so the getter has already been asked by the time Decode returns.
    EXPECT_EQ(f.calls, c.expectQueued ? 1 : 0);
    EXPECT_EQ(f.frame.ready, c.expectReady ? 1 : 0);
    if (!c.expectReady) {
        EXPECT_EQ(f.y, untouched);
    }
}

// NarrowerFrame is still queued successfully here, while the simple decoder returns false for the
// same frame size.
INSTANTIATE_TEST_SUITE_P(Cases, Vp6BandParallelHandover,
                         ::testing::Values(ParallelCase{"Decoded", 64, 48, false, 5, true, true},
                                           ParallelCase{"NullFrame", 64, 48, true, 5, true, false},
                                           ParallelCase{"NarrowerFrame", 48, 48, false, 5, true, false},
                                           ParallelCase{"RepeatedTimestamp", 64, 48, false, 4, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One condition for the simple decoder. expectOk and expectReady vary separately: a corrupt frame
// returns false yet fills the target, and a null target returns true yet fills nothing.
struct FrameCase {
    const char* name;
    std::uint32_t frameWidth;
    std::uint32_t frameHeight;
    bool giveNull;
    bool corruptSecond;
    bool expectOk;
    bool expectReady;
};
// Test lists and CTest names show the case's name, not its bytes.
inline void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class Vp6Handover : public ::testing::TestWithParam<FrameCase> {};

// The second of two frames under each condition: the frame is asked for in
// every case; copied and marked only when its size is the decoder's; a
// failed frame delivers the first (last good) picture and returns false.
TEST_P(Vp6Handover, SecondFrame)
{
    const FrameCase& c = GetParam();
    DefaultAllocator allocator;
    Created<VideoDecoder_Vp6> d(CodecGroup::kVideo, VideoWords(&allocator, 64, 48));
    const Frames frames = RandomStream(StreamCase{"pair", false, 4, 3, 2, 2, 13});
    CallerFrame first(64, 48);
    // Must succeed, because its picture is the last good one that the corrupt case expects to see
    // again.
    ASSERT_TRUE(d->Decode(frames[0].data(), static_cast<std::uint32_t>(frames[0].size()), 0, &GetVideoFrame, &first,
                          &first.frame, nullptr));
    std::vector<std::uint8_t> second = frames[1];
    // Two bytes are left of the frame, which is too little to decode.
    if (c.corruptSecond)
        second.resize(2);
    CallerFrame f(c.frameWidth, c.frameHeight);
    f.giveNull = c.giveNull;
    const std::vector<std::uint8_t> untouched = f.y;
    EXPECT_EQ(d->Decode(second.data(), static_cast<std::uint32_t>(second.size()), 1, &GetVideoFrame, &f, &f.frame,
                        nullptr),
              c.expectOk);
    // The simple decoder asks for a target whether or not the frame could be decoded.
    EXPECT_EQ(f.calls, 1);
    EXPECT_EQ(f.frame.ready, c.expectReady ? 1 : 0);
    if (!c.expectReady) {
        EXPECT_EQ(f.y, untouched);
        EXPECT_EQ(f.frame.timestamp, 0u);
    } else if (c.corruptSecond) {
        // The failed frame must deliver the same pixels as the first one, under the new timestamp.
        EXPECT_EQ(f.TopDownPlanes(), first.TopDownPlanes());
    } else {
        // Shows that the two frames of the stream really differ; without that the corrupt case
        // above would prove little.
        EXPECT_NE(f.TopDownPlanes(), first.TopDownPlanes());
    }
}

// NullFrame returns true because the frame itself decoded. The two wrong sizes, one in width and
// one in height, return false because the hand-over was refused.
INSTANTIATE_TEST_SUITE_P(Cases, Vp6Handover,
                         ::testing::Values(FrameCase{"Decoded", 64, 48, false, false, true, true},
                                           FrameCase{"FailedGivesLastGood", 64, 48, false, true, false, true},
                                           FrameCase{"NullFrame", 64, 48, true, false, true, false},
                                           FrameCase{"NarrowerFrame", 48, 48, false, false, false, false},
                                           FrameCase{"TallerFrame", 64, 64, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Passes every call on to a tracking allocator and counts the calls that
// come from a thread other than the one that owns it.
class OwnedAllocator final : public Allocator {
public:
    explicit OwnedAllocator(const char* name) : tracking(name) {}
    // Both Alloc overloads are checked and passed on separately, so the wrapped allocator sees the
    // same calls in the same form.
    void* Alloc(std::uint32_t size, const char* name, std::uint32_t flags, std::uint32_t alignment,
                std::uint32_t offset) override
    {
        Check();
        return tracking.Alloc(size, name, flags, alignment, offset);
    }
    void* Alloc(std::uint32_t size, const char* name, std::uint32_t flags) override
    {
        Check();
        return tracking.Alloc(size, name, flags);
    }
    void Free(void* block, std::uint32_t size) override
    {
        Check();
        tracking.Free(block, size);
    }
    // The allocators are built on the main thread, so the thread that is to use one must claim it
    // before its first allocation. Until then the constructing thread counts as the owner.
    void Own() { owner_ = std::this_thread::get_id(); }

    TrackingAllocator tracking;
    // Atomic because the calls it counts come, by definition, from other threads.
    std::atomic<int> foreign{0};

private:
    // Only counts and lets the call go through, so a violation shows up in the test result and
    // does not break the run halfway.
    void Check()
    {
        if (std::this_thread::get_id() != owner_)
            ++foreign;
    }
    std::thread::id owner_ = std::this_thread::get_id();
};

// An encoder made, fed two frames and released, its object's blocks from
// `object` and its coding core's from `core`.
void EncoderCycle(Allocator& object, Allocator& core)
{
    constexpr std::uint32_t kW = 64, kH = 48;
    vp6::VideoEncoder_Vp6 enc(18, 0);
    enc.SetWidth(kW);
    enc.SetHeight(kH);
    // Two separate allocators, so blocks of the coding core and of the encoder object can be
    // counted apart.
    enc.SetCoreAllocator(&core);
    enc.SetAllocator(&object);
    std::vector<std::uint32_t> pixels(kW * kH);
    for (std::uint32_t f = 0; f < 2; ++f) {
        // The top byte stays 0xFF and the pattern shifts by 40 for the second frame, so the two
        // pictures differ.
        for (std::uint32_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | ((i * 7 + f * 40) & 0xFFFFFFu);
        // The pitch is in bytes: four for each pixel, so 64 * 4 = 256.
        const VideoFrame frame{kW, kH, kW * 4, pixels.data()};
        enc.Encode(&frame);
    }
    // Released before returning, so that the outstanding counts of both allocators can be checked
    // right after a cycle.
    enc.Release();
}

// Simple and band-parallel decoders of both kinds made from `mine`, a
// stream through each (the band-parallel ones on `jobs`' workers), then
// released.
void DecoderCycle(OwnedAllocator& mine, core::JobManager& jobs, const Frames& frames)
{
    // All four decoders share one allocator. With the job workers in play, a decoder that
    // allocated inside a job would be counted as a foreign call.
    Created<VideoDecoder_Vp6> d(CodecGroup::kVideo, VideoWords(&mine, 64, 48));
    Created<AlphaDecoder_Vp6> a(CodecGroup::kAlpha, AlphaWords(&mine, 64, 48));
    Created<VideoDecoder_Vp6> pd(CodecGroup::kVideo, ParallelVideoWords(&mine, 64, 48, &jobs, 3));
    Created<AlphaDecoder_Vp6> pa(CodecGroup::kAlpha, ParallelAlphaWords(&mine, 64, 48, &jobs, 2));
    CallerFrame f(64, 48);
    CallerFrame g(64, 48);
    for (std::uint32_t i = 0; i < frames.size(); ++i) {
        const auto size = static_cast<std::uint32_t>(frames[i].size());
        // The simple decoders accept the same timestamp again, while the band-parallel ones below
        // need a rising one and so get the index.
        EXPECT_TRUE(d->Decode(frames[i].data(), size, 0, &GetVideoFrame, &f, &f.frame, nullptr));
        EXPECT_TRUE(a->Decode(frames[i].data(), size, 0, &GetAlphaFrame, &f, &f.frame, nullptr));
        EXPECT_TRUE(pd->Decode(frames[i].data(), size, i, &GetVideoFrame, &g, &g.frame, nullptr));
        EXPECT_TRUE(pa->Decode(frames[i].data(), size, i, &GetAlphaFrame, &g, &g.frame, nullptr));
    }
    // Released by hand, because the destructors would run only after the outstanding count is
    // checked. The band-parallel ones also finish their deliveries here, while f and g still
    // exist.
    d->Release();
    a->Release();
    pd->Release();
    pa->Release();
    EXPECT_EQ(mine.tracking.OutstandingCount(), 0);
}

// Each encoder and decoder allocates through its own allocator only, also
// while an encoder on another thread makes and frees its core's blocks at
// the same time: every call reaches an allocator from its owner's thread,
// and each allocator sees exactly the calls it sees when its owner runs
// alone.
TEST(Vp6VideoDecoder, EachInstanceAllocatesFromItsOwnAllocatorOnly)
{
    // Made once and then only read, so both phases and all cycles decode the same bytes.
    const Frames frames = RandomStream(StreamCase{"small", false, 4, 3, 2, 2, 14});
    core::JobManagerSettings s;
    s.workers = 2;
    core::JobManager jobs(s);
    ::testing::internal::CaptureStdout();  // the allocators' reports
    {
    // The solo run gives the call counts to compare with. The allocators live in an inner block
    // that ends before the captured output is read, so reports written on their destruction are in
    // it.
    OwnedAllocator soloObject("encoder"), soloCore("VP6"), soloMine("decoder");
    EncoderCycle(soloObject, soloCore);
    DecoderCycle(soloMine, jobs, frames);
    const int objectCalls = soloObject.tracking.AllocationCount();
    const int coreCalls = soloCore.tracking.AllocationCount();
    const int decoderCalls = soloMine.tracking.AllocationCount();
    // With a count of zero the multiplied comparisons further down would hold for no reason.
    ASSERT_GT(coreCalls, 0);
    ASSERT_GT(decoderCalls, 0);
    EXPECT_EQ(soloObject.tracking.OutstandingCount() + soloCore.tracking.OutstandingCount(), 0);

    // Repeated so that allocations of the two threads have many chances to overlap; the expected
    // counts are 40 times the solo ones.
    constexpr int kCycles = 40;
    OwnedAllocator object("encoder"), coreBlocks("VP6"), mine("decoder");
    std::atomic<int> ready{0};
    // A small barrier: each thread adds one and yields until both have arrived, so neither
    // finishes its cycles before the other begins.
    auto startTogether = [&ready] {
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
    };
    std::thread encoder([&] {
        // Claimed inside the thread, since its id is not known to the allocator before.
        object.Own();
        coreBlocks.Own();
        startTogether();
        for (int i = 0; i < kCycles; ++i)
            EncoderCycle(object, coreBlocks);
    });
    std::thread decoder([&] {
        mine.Own();
        startTogether();
        for (int i = 0; i < kCycles; ++i)
            DecoderCycle(mine, jobs, frames);
    });
    encoder.join();
    decoder.join();

    EXPECT_EQ(object.foreign.load(), 0);
    EXPECT_EQ(coreBlocks.foreign.load(), 0);
    EXPECT_EQ(mine.foreign.load(), 0);
    // An exact match shows that no call of one owner went to the other's allocator, which a check
    // of the total alone would miss.
    EXPECT_EQ(object.tracking.AllocationCount(), kCycles * objectCalls);
    EXPECT_EQ(coreBlocks.tracking.AllocationCount(), kCycles * coreCalls);
    EXPECT_EQ(mine.tracking.AllocationCount(), kCycles * decoderCalls);
    for (OwnedAllocator* a : {&object, &coreBlocks, &mine})
        EXPECT_EQ(a->tracking.OutstandingCount(), 0) << a->tracking.DisplayName();
    }
    // Read after the inner block so that the reports are complete; a report that mentions a leak
    // fails the test.
    const std::string reports = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(reports.find("leak"), std::string::npos) << reports;
}

TEST(Vp6VideoDecoder, ProfileSamplesCarryTheFrameIndex)
{
    core::ProfileRecorder recorder(64, 16);
    // The recorder is global state. The previous one is kept and put back below, before this local
    // recorder goes away.
    core::ProfileRecorder* before = core::InstallProfileRecorder(&recorder);
    {
        DefaultAllocator allocator;
        Created<VideoDecoder_Vp6> d(CodecGroup::kVideo, VideoWords(&allocator, 64, 48));
        const Frames frames = RandomStream(StreamCase{"small", false, 4, 3, 1, 1, 15});
        CallerFrame f(64, 48);
        // An index of 7 is easy to tell from a default of 0 in the recorded samples.
        d->Decode(frames[0].data(), static_cast<std::uint32_t>(frames[0].size()), 7, &GetVideoFrame, &f, &f.frame, nullptr);
    }
    core::InstallProfileRecorder(before);
    core::Sample samples[8];
    const std::uint32_t n = recorder.CopySamples(samples, 8);
    std::vector<std::string> labels;
    // Limited to 8 as well as n, so the loop stays inside the array whatever count is returned.
    for (std::uint32_t i = 0; i < n && i < 8; ++i) {
        labels.emplace_back(samples[i].label->text);
        EXPECT_EQ(samples[i].value, 7u);
        EXPECT_GE(samples[i].end, samples[i].start) << samples[i].label->text;
    }
    EXPECT_GT(samples[0].end, 0.0f) << "the Decode sample was not ended";
    // The samples are listed in the order they were begun: the whole call first, then decoding,
    // then the transfer, both inside it.
    EXPECT_EQ(labels, (std::vector<std::string>{"  VideoDecoder_Vp6::Decode: ", "  VideoDecoder_Vp6::DecodeFrameToYUV: ",
                                                "  VideoDecoder_Vp6::TransferData: "}));
}

// Band-parallel, the Decode sample lasts until the frame is delivered: the
// output job records the transfer and ends the Decode sample again.
TEST(Vp6BandParallel, DecodeSampleLastsUntilDelivery)
{
    core::ProfileRecorder recorder(64, 16);
    core::ProfileRecorder* before = core::InstallProfileRecorder(&recorder);
    core::Sample samples[8];
    std::uint32_t n = 0;
    {
        DefaultAllocator allocator;
        core::JobManager jobs(InlineJobs());
        // The closed gate separates the return of Decode from the delivery, so the two ends of the
        // sample can be told apart.
        core::ReleaseGate gate(nullptr, 0);
        Created<VideoDecoder_Vp6> d(CodecGroup::kVideo, ParallelVideoWords(&allocator, 64, 48, &jobs, 2, &gate));
        const Frames frames = RandomStream(StreamCase{"small", false, 4, 3, 1, 1, 15});
        CallerFrame f(64, 48);
        ASSERT_TRUE(d->Decode(frames[0].data(), static_cast<std::uint32_t>(frames[0].size()), 7, &GetVideoFrame, &f,
                              &f.frame, nullptr));
        n = recorder.CopySamples(samples, 8);
        // Only the Decode sample exists so far, since the transfer sample is begun by the output
        // job.
        ASSERT_EQ(n, 1u);
        // The end written when Decode returned, kept to compare with the end written at delivery.
        const float returned = samples[0].end;
        EXPECT_GT(returned, 0.0f);
        // Let the stopwatch move on before the frame is delivered.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        gate.RaiseAllowance(1);
        // Jobs run inline, so delivery and its samples are complete when this returns.
        gate.Submit(nullptr);
        EXPECT_EQ(f.frame.ready, 1);
        n = recorder.CopySamples(samples, 8);
        ASSERT_EQ(n, 2u);
        EXPECT_GT(samples[0].end, returned) << "the Decode sample did not end again at delivery";
    }
    core::InstallProfileRecorder(before);
    EXPECT_STREQ(samples[0].label->text, "  VideoDecoder_Vp6::Decode: ");
    EXPECT_STREQ(samples[1].label->text, "  VideoDecoder_Vp6::TransferData: ");
    EXPECT_EQ(samples[1].value, 7u);
    // OnFrame ends the transfer sample before it ends the Decode sample, so the outer one cannot
    // finish earlier.
    EXPECT_GE(samples[0].end, samples[1].end);
}

class Vp6AgainstFfmpeg : public ::testing::TestWithParam<StreamCase> {};

// Both decoders through the registry against ffmpeg: the video decoder's
// planes equal ffmpeg's frames, the alpha decoder's plane (written top row
// first by its flip flag) equals ffmpeg's luma.
TEST_P(Vp6AgainstFfmpeg, EveryFrameMatches)
{
    if (!testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    const StreamCase& c = GetParam();
    const Frames frames = RandomStream(c);
    // Macroblocks are 16 pixels square, so a case with 6 by 5 of them gives a picture of 96x80.
    const int w = 16 * c.mbCols, h = 16 * c.mbRows;
    testing::TempDir dir;
    std::string log;
    const auto theirs = testing::DecodeWithFfmpeg(dir, w, h, frames, &log);
    ASSERT_EQ(theirs.size(), frames.size()) << log;
    DefaultAllocator allocator;
    Created<VideoDecoder_Vp6> video(CodecGroup::kVideo, VideoWords(&allocator, w, h));
    Created<AlphaDecoder_Vp6> alpha(CodecGroup::kAlpha, AlphaWords(&allocator, w, h));
    const std::size_t lumaBytes = static_cast<std::size_t>(w) * h;
    for (std::uint32_t i = 0; i < frames.size(); ++i) {
        const auto size = static_cast<std::uint32_t>(frames[i].size());
        // One target serves both decoders: they run one after the other on this thread, and the
        // alpha decoder writes only the alpha plane and its flag.
        CallerFrame f(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
        ASSERT_TRUE(video->Decode(frames[i].data(), size, i, &GetVideoFrame, &f, &f.frame, nullptr)) << "frame " << i;
        ASSERT_EQ(testing::FirstDifference(f.TopDownPlanes(), theirs[i], w, h), "") << "frame " << i;
        ASSERT_TRUE(alpha->Decode(frames[i].data(), size, i, &GetAlphaFrame, &f, &f.frame, nullptr)) << "frame " << i;
        EXPECT_EQ(f.frame.alphaReady, 1);
        // The same stream goes to both decoders, so the alpha plane must equal the reference's
        // luma, its first w * h bytes.
        const Picture theirLuma(theirs[i].begin(), theirs[i].begin() + static_cast<std::ptrdiff_t>(lumaBytes));
        ASSERT_EQ(f.AlphaRows(), theirLuma) << "alpha, frame " << i;
    }
}

// The first two cases share a size and frame count and differ in the coding flag and the last
// number.
INSTANTIATE_TEST_SUITE_P(Streams, Vp6AgainstFfmpeg,
                         ::testing::Values(StreamCase{"BoolInterFrames", false, 6, 5, 12, 6, 2},
                                           StreamCase{"HuffmanInterFrames", true, 6, 5, 12, 6, 5},
                                           vp6::testing::LargestStream()),
                         [](const auto& info) { return std::string(info.param.name); });

// The frame getters run inside the decode call with the floating-point unit
// at double precision, whatever the host set; the host's control word is
// back afterwards.
WORD g_precisionSeen = 0;

DecodedFrame* VideoFrameSeeingPrecision(void* context1, void* context2)
{
    // Keeps only the precision bits, so the value can be compared with the precision constant
    // directly.
    g_precisionSeen = platform::ReadFpuControlWord() & platform::kFpuPrecisionMask;
    return GetVideoFrame(context1, context2);
}

DecodedFrame* AlphaFrameSeeingPrecision(void* context1, void* context2, std::uint32_t timestamp, std::uint8_t* flip)
{
    g_precisionSeen = platform::ReadFpuControlWord() & platform::kFpuPrecisionMask;
    return GetAlphaFrame(context1, context2, timestamp, flip);
}

TEST(Vp6Decoders, DecodeRunsAtDoublePrecisionAndRestoresTheHostsControlWord)
{
    // Kept so the thread can be put back to its own setting after each run.
    const WORD host = platform::ReadFpuControlWord();
    DefaultAllocator allocator;
    Created<VideoDecoder_Vp6> video(CodecGroup::kVideo, VideoWords(&allocator, 64, 48));
    Created<AlphaDecoder_Vp6> alpha(CodecGroup::kAlpha, AlphaWords(&allocator, 64, 48));
    const Frames frames = RandomStream(StreamCase{"key", false, 4, 3, 1, 1, 17});
    const auto size = static_cast<std::uint32_t>(frames[0].size());
    // Extended precision (the processor's own default) and single precision.
    for (const WORD precision : {platform::kFpuPrecision64, WORD{0}}) {
        // Changes the precision bits alone, so a difference found afterwards comes from the
        // decoder.
        const auto set = static_cast<WORD>((host & ~platform::kFpuPrecisionMask) | precision);
        for (const bool isAlpha : {false, true}) {
            SCOPED_TRACE(std::to_string(precision) + (isAlpha ? " alpha" : " video"));
            CallerFrame f(64, 48);
            // Set just before the call and undone right after it, before any check, so the test
            // framework does not run under the altered precision.
            platform::WriteFpuControlWord(set);
            // A value that cannot equal the expected one, so the check fails if the getter was not
            // called.
            g_precisionSeen = 0xFFFF;
            const bool ok = isAlpha ? alpha->Decode(frames[0].data(), size, 0, &AlphaFrameSeeingPrecision, &f, &f.frame, nullptr)
                                    : video->Decode(frames[0].data(), size, 0, &VideoFrameSeeingPrecision, &f, &f.frame, nullptr);
            const WORD after = platform::ReadFpuControlWord();
            platform::WriteFpuControlWord(host);
            EXPECT_TRUE(ok);
            EXPECT_EQ(g_precisionSeen, platform::kFpuPrecision53);
            // Compares the whole control word, not just the precision bits, so any other bit the
            // decoder left changed would show as well.
            EXPECT_EQ(after, set);
        }
    }
}

// Without the flip flag the alpha plane goes in as decoded, bottom row
// first; with it, top row first.
TEST(Vp6AlphaDecoder, FlipFlagTurnsThePlaneOver)
{
    DefaultAllocator allocator;
    Created<AlphaDecoder_Vp6> alpha(CodecGroup::kAlpha, AlphaWords(&allocator, 64, 48));
    Created<VideoDecoder_Vp6> video(CodecGroup::kVideo, VideoWords(&allocator, 64, 48));
    const Frames frames = RandomStream(StreamCase{"key", false, 4, 3, 1, 1, 16});
    const auto size = static_cast<std::uint32_t>(frames[0].size());
    CallerFrame v(64, 48), flipped(64, 48), straight(64, 48);
    // Overrides the default of 1, so this target gets the plane as decoded.
    straight.flip = 0;
    ASSERT_TRUE(video->Decode(frames[0].data(), size, 0, &GetVideoFrame, &v, &v.frame, nullptr));
    ASSERT_TRUE(alpha->Decode(frames[0].data(), size, 0, &GetAlphaFrame, &flipped, &flipped.frame, nullptr));
    ASSERT_TRUE(alpha->Decode(frames[0].data(), size, 0, &GetAlphaFrame, &straight, &straight.frame, nullptr));
    const Picture topDown = v.TopDownPlanes();
    // The first 64 * 48 = 3072 bytes of the reordered video picture are its luma, top row first.
    const Picture luma(topDown.begin(), topDown.begin() + 64 * 48);
    EXPECT_EQ(flipped.AlphaRows(), luma);
    Picture bottomUp;
    // Builds the expected plane by taking the luma rows from 47 down to 0.
    for (int r = 47; r >= 0; --r)
        bottomUp.insert(bottomUp.end(), luma.begin() + r * 64, luma.begin() + r * 64 + 64);
    EXPECT_EQ(straight.AlphaRows(), bottomUp);
    // The alpha decoder marks alphaReady only; ready belongs to the video decoder.
    EXPECT_EQ(straight.frame.ready, 0);
}

}  // namespace
}  // namespace jx
