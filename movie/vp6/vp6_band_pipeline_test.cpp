// Band-parallel decoding: every picture against ffmpeg's vp6 decoder and the
// simple decoder on 1, 2 and 8 workers with 1, 2 and 4 contexts, refusals,
// corrupt frames, the picture pool's release rule and the memory after
// destruction.
#include "movie/vp6/band_pipeline.h"

#include <ostream>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/core/jobs.h"
#include "movie/testing/vp6_compare.h"
#include "movie/testing/vp6_encoded.h"
#include "movie/testing/vp6_random.h"
#include "movie/testing/vp6_streams.h"

namespace jx::vp6 {
namespace {

using jx::testing::Picture;
using Frames = std::vector<std::vector<std::uint8_t>>;

// Hashes the picture as one flat run of bytes and returns lower-case hex, the same form ffmpeg
// prints, so the two can be compared as plain strings.
std::string Md5(const Picture& p)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(p.data(), p.size(), digest, &n, EVP_md5(), nullptr);
    std::string hex;
    // Two hex digits and the terminating zero that snprintf writes.
    char two[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// ffmpeg's per-frame MD5s of the yuv420p pictures (-f framemd5).
std::vector<std::string> FfmpegFrameMd5(int w, int h, const Frames& frames, std::string* log)
{
    jx::testing::TempDir dir;
    const std::string avi = dir.File("stream.avi");
    jx::testing::WriteAvi(avi, w, h, frames);
    // With 2>&1 ffmpeg's error messages arrive in the same text as the sums and are sorted out
    // below. The passthrough mode gives one line for each decoded picture, with none repeated or
    // dropped to keep a frame rate, so line i belongs to frame i.
    const auto r = jx::testing::RunCommand("ffmpeg -nostdin -v error -threads 1 -i " + jx::testing::Quote(avi) +
                                           " -f framemd5 -pix_fmt yuv420p -fps_mode passthrough - 2>&1");
    std::vector<std::string> sums;
    std::istringstream lines(r.Text());
    std::string line;
    while (std::getline(lines, line)) {
        // The header lines of framemd5 start with '#'.
        if (line.empty() || line[0] == '#')
            continue;
        // The hash is the last comma-separated field. In "0, 3, 3, 1, 23040, ab12" the last comma
        // is the one before "ab12", and the blanks after it are skipped.
        const std::size_t comma = line.rfind(',');
        // A sum line has commas between its fields, so a line without one is a message and goes to
        // the log.
        if (comma == std::string::npos) {
            *log += line + "\n";
            continue;
        }
        sums.push_back(line.substr(line.find_first_not_of(' ', comma + 1)));
    }
    // On failure the sums read so far are still returned. The caller notices by their count and
    // prints the log.
    if (r.status != 0)
        *log += r.Text();
    return sums;
}

// The simple decoder's sum for each frame in order. It stops at the first frame the decoder
// refuses, so a result shorter than the input means a refusal.
std::vector<std::string> SimpleFrameMd5(int w, int h, const Frames& frames)
{
    std::vector<std::string> sums;
    FrameContext* c = CreateSimple(w, h, false);
    for (const auto& f : frames) {
        if (DecodeSimple(c, f.data(), f.size()) != 0)
            break;
        // Uses the same TopDown and Md5 steps as Collect, so equal pictures give equal strings
        // whichever decoder made them.
        sums.push_back(Md5(jx::testing::TopDown(Describe(c))));
    }
    DestroySimple(c);
    return sums;
}

// What the output jobs delivered, in the order they ran.
struct Delivered {
    // Output callbacks can run on worker threads, so the members below are filled under this lock.
    // One callback adds its entries in a single locked section, which keeps index i of every list
    // on the same frame.
    std::mutex mutex;
    std::vector<std::uint32_t> timestamps;
    std::vector<std::string> sums;
    std::vector<Picture> pictures;
    // Set before the first frame is queued, since Collect reads it while jobs run. When false,
    // pictures stays empty and only the sums are kept.
    bool keepPictures = false;
};

// The output callback. The owner pointer must lead to a Delivered that outlives the pipeline. The
// picture is turned into a local copy and hashed before the lock is taken, so the lock covers only
// the appends.
void Collect(const FrameOutput& o, const PictureDescription& d)
{
    auto* r = static_cast<Delivered*>(o.owner);
    Picture p = jx::testing::TopDown(d);
    std::string sum = Md5(p);
    std::lock_guard<std::mutex> lock(r->mutex);
    r->timestamps.push_back(o.timestamp);
    r->sums.push_back(std::move(sum));
    if (r->keepPictures)
        r->pictures.push_back(std::move(p));
}

// Zero workers also switches inline mode on. Without it, jobs would stay queued until somebody
// calls RunOneJob, which is what the lag test below sets up by hand.
core::JobManagerSettings Workers(std::uint32_t n)
{
    core::JobManagerSettings s;
    s.workers = n;
    s.inlineMode = n == 0;
    return s;
}

// What is left of a run once the pipeline and its workers are gone, so tests can read it without a
// lock.
struct RunResult {
    std::vector<std::uint32_t> timestamps;
    std::vector<std::string> sums;
    std::vector<Picture> pictures;
    std::uint32_t failed = 0;
};

// Every frame through a pipeline with `contexts` contexts on `workers`
// workers (0: the manager runs each job as it is submitted); checks that
// nothing is refused and that destruction gives every block back.
RunResult RunPipeline(int w, int h, const Frames& frames, int contexts, std::uint32_t workers, bool keepPictures = false)
{
    RunResult result;
    // Declared outside the inner block, so the allocator and the delivered lists outlive the
    // pipeline and the job manager that use them.
    TrackingAllocator tracking("pipeline");
    Delivered delivered;
    delivered.keepPictures = keepPictures;
    {
        core::JobManager jobs(Workers(workers));
        EXPECT_TRUE(jobs.Ok());
        Pipeline* p = CreatePipeline(w, h, contexts, &jobs, nullptr, nullptr, false, &tracking);
        // EXPECT and an early return, because the ASSERT macros only work in functions returning
        // void.
        EXPECT_NE(p, nullptr);
        if (!p)
            return result;
        FrameOutput out;
        out.onFrame = &Collect;
        out.owner = &delivered;
        // The frame's index serves as its timestamp, so the delivery order can be compared with
        // Sequence().
        for (std::uint32_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(DecodePipelined(p, frames[i].data(), frames[i].size(), i, out, nullptr, nullptr, nullptr), 0)
                << "frame " << i;
        // Until the last output has run, later frames may still be decoding and the failure count
        // below may still grow.
        WaitForLastOutput(p);
        // Must be read before DestroyPipeline, after which p is no longer valid.
        result.failed = FailedFrames(p);
        DestroyPipeline(p);
    }
    EXPECT_EQ(tracking.OutstandingCount(), 0) << "blocks left after destruction";
    result.timestamps = delivered.timestamps;
    result.sums = delivered.sums;
    result.pictures = std::move(delivered.pictures);
    return result;
}

// The timestamps of a complete run in order: for n = 3 it gives 0, 1, 2.
std::vector<std::uint32_t> Sequence(std::size_t n)
{
    std::vector<std::uint32_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint32_t>(i);
    return v;
}

// ---------------------------------------------------------------- against ffmpeg

class PipelineAgainstFfmpeg : public ::testing::TestWithParam<testing::EncodedCase> {};

// Compares in two stages. The simple decoder is first held against ffmpeg, and then the pipeline
// against the same ffmpeg sums for all nine pairs of contexts and workers. A mismatch only in the
// second stage therefore points at the pipeline's ordering or sharing, not at the decoding of the
// stream.
TEST_P(PipelineAgainstFfmpeg, EveryFrameOnEveryConfiguration)
{
    if (!jx::testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    const testing::EncodedCase& c = GetParam();
    const Frames frames = testing::EncodedStream(c);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.frames));
    std::string log;
    const auto theirs = FfmpegFrameMd5(c.width, c.height, frames, &log);
    // The loops below index both lists by frame, so a short list has to end the test here, with
    // ffmpeg's messages as the explanation.
    ASSERT_EQ(theirs.size(), frames.size()) << log;
    const auto simple = SimpleFrameMd5(c.width, c.height, frames);
    ASSERT_EQ(simple.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(simple[i], theirs[i]) << "simple decoder, frame " << i;
    for (int contexts : {1, 2, 4}) {
        for (std::uint32_t workers : {1u, 2u, 8u}) {
            SCOPED_TRACE(std::to_string(contexts) + " contexts, " + std::to_string(workers) + " workers");
            const RunResult r = RunPipeline(c.width, c.height, frames, contexts, workers);
            EXPECT_EQ(r.failed, 0u);
            // Compares the length as well as the order. Collect appends a sum with each timestamp,
            // so after this check r.sums can be indexed for every frame.
            ASSERT_EQ(r.timestamps, Sequence(frames.size())) << "frames delivered out of order or missing";
            for (std::size_t i = 0; i < frames.size(); ++i)
                ASSERT_EQ(r.sums[i], theirs[i]) << "frame " << i;
        }
    }
}

// With 32 pixel rows to a band, the picture 32 high has a single band and no band below it to wait
// for, while the one 96 high has three.
INSTANTIATE_TEST_SUITE_P(Streams, PipelineAgainstFfmpeg,
                         ::testing::Values(testing::EncodedCase{"Small160x96", 160, 96, 60},
                                           testing::EncodedCase{"OneBand64x32", 64, 32, 40},
                                           testing::Encoded640x480(), testing::Encoded1280x720()),
                         [](const auto& info) { return std::string(info.param.name); });

// The streams hold what the pipeline must get right: golden refreshes on
// inter frames (read from partition 1 before decoding), Huffman frames,
// a key frame after the first.
TEST(PipelineStreams, EncodedStreamHoldsGoldenRefreshesHuffmanAndKeyFrames)
{
    const Frames frames = testing::EncodedStream(testing::EncodedCase{"Small160x96", 160, 96, 60});
    int keys = 0, goldenInter = 0;
    for (const auto& f : frames) {
        // A clear top bit in the first byte marks a key frame. On inter frames the test takes the
        // top bit of the fourth byte as the golden refresh flag.
        if (!(f[0] & 0x80))
            ++keys;
        else if (f[3] & 0x80)
            ++goldenInter;
    }
    // The opening key frame and one more later in the stream.
    EXPECT_EQ(keys, 2);
    EXPECT_GE(goldenInter, 4);
}

// ---------------------------------------------------------------- bands

TEST(Pipeline, TwoMacroblockRowsPerBand)
{
    struct Case {
        int height;
        int bands;
    };
    // A band is 32 pixel rows and an odd macroblock row at the bottom gets a band of its own: 48
    // is 3 rows and so 2 bands, 720 is 45 rows and so 23 bands.
    const Case cases[] = {{16, 1}, {32, 1}, {48, 2}, {64, 2}, {480, 15}, {720, 23}};
    core::JobManager jobs(Workers(0));
    for (const Case& c : cases) {
        Pipeline* p = CreatePipeline(64, c.height, 2, &jobs, nullptr, nullptr, false);
        ASSERT_NE(p, nullptr);
        const PipelineCounts n = Counts(p);
        EXPECT_EQ(n.bands, c.bands) << "height " << c.height;
        EXPECT_EQ(n.contexts, 2);
        EXPECT_EQ(n.buffers, 4) << "two pictures more than contexts";
        DestroyPipeline(p);
    }
}

// A one-context pipeline still completes: each frame waits for the one
// before to be delivered.
TEST(Pipeline, OneContextDecodesInOrderWithoutWaitingForever)
{
    const Frames frames = testing::EncodedStream(testing::EncodedCase{"Small", 160, 96, 30});
    const auto simple = SimpleFrameMd5(160, 96, frames);
    // With 0 workers no other thread could finish the previous frame, and with 1 a job that
    // blocked would hold up the only worker. A wait that is never satisfied shows as a hanging
    // test, not as a failed check.
    for (std::uint32_t workers : {0u, 1u, 8u}) {
        const RunResult r = RunPipeline(160, 96, frames, 1, workers);
        ASSERT_EQ(r.timestamps, Sequence(frames.size())) << workers << " workers";
        EXPECT_EQ(r.sums, simple) << workers << " workers";
    }
}

// ---------------------------------------------------------------- the lag

// A key frame of random pictures, then inter frames whose every macroblock
// fetches 63 pixels below itself: a band's last rows reach into the band two
// below theirs in the previous picture.
Frames FarDownwardStream(int mbCols, int mbRows, int frames)
{
    // A fixed seed, so each run tests the same stream.
    std::mt19937 rng(20261228);
    testing::RandomOptions o;
    o.mbCols = mbCols;
    o.mbRows = mbRows;
    testing::StreamWriter writer;
    Frames out;
    out.push_back(writer.WriteFrame(testing::RandomFrame(rng, o, true, nullptr)));
    for (int i = 1; i < frames; ++i) {
        testing::FrameSpec f;
        f.key = false;
        f.q = 40;
        f.mb.resize(static_cast<std::size_t>(mbCols) * mbRows);
        for (auto& mb : f.mb) {
            // The vector counts quarter pixels, so 252 is 63 whole pixels with no fraction. The
            // last row of band k is 32k + 31, and 63 further down is 32k + 94, inside band k + 2,
            // which covers rows 32k + 64 to 32k + 95.
            mb.mode = kInterDelta;
            mb.vector = MotionVector{0, 252};
        }
        out.push_back(writer.WriteFrame(f));
    }
    return out;
}

// Without workers the jobs run only when the test runs them, newest
// released first: each band of a frame runs as soon as the previous frame
// has decoded what it waits for, and not a band later. Band k then finds the
// previous picture decoded down to band k + 2 and no further, which its
// vectors need.
TEST(Pipeline, EachBandWaitsForTheBandTwoBelowInThePreviousFrame)
{
    // 12 macroblock rows make 6 bands, enough for several bands to have a real band two below
    // them.
    const int mbCols = 4, mbRows = 12, w = mbCols * 16, h = mbRows * 16;
    const Frames frames = FarDownwardStream(mbCols, mbRows, 4);
    const auto simple = SimpleFrameMd5(w, h, frames);
    ASSERT_EQ(simple.size(), frames.size());
    // If two pictures in a row were equal, a band that fetched from the wrong one would still give
    // the right sum and the test would prove nothing.
    for (std::size_t i = 1; i < simple.size(); ++i)
        ASSERT_NE(simple[i], simple[i - 1]) << "every frame moves the picture";
    core::JobManagerSettings settings;
    settings.workers = 0;
    // Zero workers without inline mode: submitted jobs stay queued until RunOneJob is called
    // below.
    settings.inlineMode = false;
    core::JobManager jobs(settings);
    ASSERT_TRUE(jobs.Ok());
    // Four contexts for four frames, so all of them can be queued at once. With fewer, a
    // submission would have to wait for an earlier frame, and nothing runs that frame yet.
    Pipeline* p = CreatePipeline(w, h, 4, &jobs, nullptr, nullptr, false);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(Counts(p).bands, 6);
    Delivered delivered;
    FrameOutput out;
    out.onFrame = &Collect;
    out.owner = &delivered;
    for (std::uint32_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(DecodePipelined(p, frames[i].data(), frames[i].size(), i, out, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(delivered.sums.empty()) << "nothing runs before the test runs it";
    int ran = 0;
    // Runs on this thread until no job is ready. If a dependency were never released, the loop
    // would end early and the timestamps below would come out short.
    while (jobs.RunOneJob(0xFF))
        ++ran;
    // 4 frames of 6 bands are 24 band jobs, and the output jobs come on top of them.
    EXPECT_GT(ran, 4 * 6);
    EXPECT_EQ(FailedFrames(p), 0u);
    DestroyPipeline(p);
    EXPECT_EQ(delivered.timestamps, Sequence(frames.size()));
    // A band started too early would have copied rows of the previous picture that were not
    // decoded yet, and its frame's sum would differ here.
    EXPECT_EQ(delivered.sums, simple);
}

// ---------------------------------------------------------------- refusals

struct RefusalCase {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    bool keyFirst;         // a key frame (timestamp 5) is queued first
    int frame;             // index in the stream, or -1: a key frame of 64 x 64
    // Has to be above the last accepted one: after a key frame at 5, both 5 and 4 are refused.
    std::uint32_t timestamp;
    bool interlace;        // set the key frame's interlaced bit
};
// Test lists and CTest names show the case's name, not its bytes.
inline void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PipelineRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A refused frame must return -1 and leave no trace: no context or buffer taken and no callback
// made. Where a key frame came first, the next good frame is then queued at timestamp 6. Two of
// the refused calls carried 6 as well, so a refusal must not move the last accepted timestamp.
TEST_P(PipelineRefusal, NothingIsQueued)
{
    const RefusalCase& c = GetParam();
    // 4 by 3 macroblocks, which is the pipeline's 64 x 48. The other stream has 4 by 4, so its key
    // frame is 64 x 64.
    const Frames frames = testing::RandomStream(testing::StreamCase{"r", false, 4, 3, 3, 3, 21});
    const Frames other = testing::RandomStream(testing::StreamCase{"o", false, 4, 4, 1, 1, 22});
    // In inline mode the first key frame is finished and delivered when its call returns, so no
    // job in the background can change the counts between the two snapshots.
    core::JobManager jobs(Workers(0));
    Pipeline* p = CreatePipeline(64, 48, 2, &jobs, nullptr, nullptr, false);
    ASSERT_NE(p, nullptr);
    Delivered delivered;
    FrameOutput out;
    out.onFrame = &Collect;
    out.owner = &delivered;
    if (c.keyFirst) {
        ASSERT_EQ(DecodePipelined(p, frames[0].data(), frames[0].size(), 5, out, nullptr, nullptr, nullptr), 0);
    }
    const PipelineCounts before = Counts(p);
    const std::size_t deliveredBefore = delivered.timestamps.size();
    // A copy, so that setting the bit below leaves the stream itself as it was.
    std::vector<std::uint8_t> bytes = c.frame < 0 ? other[0] : frames[static_cast<std::size_t>(c.frame)];
    // The interlaced flag is the lowest bit of a key frame's second byte.
    if (c.interlace)
        bytes[1] |= 1;
    EXPECT_EQ(DecodePipelined(p, bytes.data(), bytes.size(), c.timestamp, out, nullptr, nullptr, nullptr), -1);
    const PipelineCounts after = Counts(p);
    EXPECT_EQ(after.freeContexts, before.freeContexts);
    EXPECT_EQ(after.freeBuffers, before.freeBuffers);
    EXPECT_EQ(delivered.timestamps.size(), deliveredBefore);
    // The pipeline goes on as before.
    if (c.keyFirst) {
        EXPECT_EQ(DecodePipelined(p, frames[1].data(), frames[1].size(), 6, out, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(delivered.timestamps.back(), 6u);
    }
    DestroyPipeline(p);
}

// Each case differs from an acceptable call in one respect. The interlaced key frame, for example,
// has the right size and a later timestamp, so only its flag can be the reason for the refusal.
INSTANTIATE_TEST_SUITE_P(Cases, PipelineRefusal,
                         ::testing::Values(RefusalCase{"InterFrameFirst", false, 1, 0, false},
                                           RefusalCase{"RepeatedTimestamp", true, 1, 5, false},
                                           RefusalCase{"EarlierTimestamp", true, 1, 4, false},
                                           RefusalCase{"KeyFrameOfAnotherSize", true, -1, 6, false},
                                           RefusalCase{"InterlacedKeyFrame", true, 0, 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- corrupt frames

// A frame cut short stops decoding where its data ends, is counted, and
// is still delivered; the frames after it are decoded as ever, and from the
// next key frame on they equal the simple decoder's.
TEST(Pipeline, CorruptFramesAreCountedAndStillDelivered)
{
    Frames frames = testing::RandomStream(testing::StreamCase{"c", false, 4, 5, 9, 4, 23});
    // Keeps the start of the frame, so decoding begins and then runs out of data part of the way
    // through.
    frames[2].resize(frames[2].size() / 3);
    // Two bytes, not even the whole of the frame's header and first partition.
    frames[5].resize(2);
    for (std::uint32_t workers : {0u, 2u}) {
        const RunResult r = RunPipeline(64, 80, frames, 2, workers, true);
        // Only the two shortened frames count. The frames that predict from their damaged pictures
        // are decoded without an error of their own.
        EXPECT_EQ(r.failed, 2u) << workers << " workers";
        ASSERT_EQ(r.timestamps, Sequence(frames.size()));
        // Frame 8 is decoded alone for comparison, which works because it is a key frame. Equality
        // shows that no damage from frames 2 and 5 got past it.
        EXPECT_EQ(r.pictures[8], jx::testing::DecodeWithLibrary(64, 80, {frames[8]}).at(0));
    }
}

// ---------------------------------------------------------------- destruction

TEST(Pipeline, PoolsRefillAndEveryBlockIsFreed)
{
    const Frames frames = testing::RandomStream(testing::StreamCase{"d", false, 4, 3, 6, 3, 24});
    for (int contexts : {1, 2, 4}) {
        TrackingAllocator tracking("pools");
        {
                core::JobManager jobs(Workers(2));
            Pipeline* p = CreatePipeline(64, 48, contexts, &jobs, nullptr, nullptr, false, &tracking);
            ASSERT_NE(p, nullptr);
            // Shows that the pipeline does take its memory from this allocator. Otherwise the zero
            // at the end would hold for any pipeline.
            EXPECT_GT(tracking.OutstandingCount(), 0);
            // No callback is set, as this test looks only at the pools and the allocator.
            FrameOutput out;
            for (std::uint32_t i = 0; i < frames.size(); ++i)
                ASSERT_EQ(DecodePipelined(p, frames[i].data(), frames[i].size(), i, out, nullptr, nullptr, nullptr), 0);
            // The counts are only settled after the last output, since a frame still in flight
            // holds a context and a picture.
            WaitForLastOutput(p);
            const PipelineCounts n = Counts(p);
            // Held: the last frame's context (until a next frame took its
            // models) and the previous and golden pictures.
            EXPECT_EQ(n.freeContexts, contexts == 1 ? 1 : contexts - 1) << contexts;
            // There are contexts + 2 pictures and at most two are held. It is a lower bound
            // because the previous and the golden picture can be the same one, which leaves one
            // more free.
            EXPECT_GE(n.freeBuffers, contexts);
            DestroyPipeline(p);
        }
        EXPECT_EQ(tracking.OutstandingCount(), 0) << contexts << " contexts";
    }
}

// Each refused call changes one argument of a good one: no job manager, no contexts, a width that
// is not a multiple of 16, a width that is too large, and one context above the limit.
TEST(Pipeline, CreationRefusesWhatItCannotDecode)
{
    core::JobManager jobs(Workers(0));
    EXPECT_EQ(CreatePipeline(64, 48, 2, nullptr, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(CreatePipeline(64, 48, 0, &jobs, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(CreatePipeline(60, 48, 2, &jobs, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(CreatePipeline(4096, 48, 2, &jobs, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(CreatePipeline(64, 48, kMaxPipelineContexts + 1, &jobs, nullptr, nullptr, false), nullptr);
    // The limit itself is still accepted.
    Pipeline* most = CreatePipeline(64, 48, kMaxPipelineContexts, &jobs, nullptr, nullptr, false);
    ASSERT_NE(most, nullptr);
    EXPECT_EQ(Counts(most).contexts, 64);
    DestroyPipeline(most);
}

// ---------------------------------------------------------------- release rule

struct ReleaseCase {
    const char* name;
    // Its own record is the one that loses its inUse mark.
    std::int64_t frame;  // the frame just output
    // The two lists describe the same records in the same order and must have equal lengths, as
    // the test compares them index by index.
    std::vector<BufferRecord> before;
    std::vector<BufferRecord> after;
};
// Test lists and CTest names show the case's name, not its bytes.
inline void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class PictureRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(PictureRelease, AfterOutput)
{
    const ReleaseCase& c = GetParam();
    std::vector<BufferRecord> r = c.before;
    // Changes the records in place and returns how many it freed.
    const int freed = ReleaseAfterOutput(r.data(), static_cast<int>(r.size()), c.frame);
    int expectFreed = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].frame, c.after[i].frame) << "record " << i;
        EXPECT_EQ(r[i].inUse, c.after[i].inUse) << "record " << i;
        // A record counts as freed when its frame number goes from 0 or above to negative. Records
        // that were free from the start do not count.
        expectFreed += c.before[i].frame >= 0 && c.after[i].frame < 0;
    }
    EXPECT_EQ(freed, expectFreed);
}

// Takes plain ints to keep the table short. The casts are needed because brace initialisation does
// not accept a narrowing from int.
constexpr BufferRecord Rec(std::int64_t frame, int golden, int inUse)
{
    return BufferRecord{nullptr, frame, static_cast<std::uint8_t>(golden), static_cast<std::uint8_t>(inUse)};
}
// A frame number of -1 marks a free record.
constexpr BufferRecord kFree = BufferRecord{nullptr, -1, 0, 0};

// The rule the cases spell out: the output frame stops being in use, and another picture still in
// use is never freed. Frame 0 frees every other idle picture, even higher numbers. Otherwise the
// newest idle non-golden picture below the frame goes: after frame 5 that is 4, or 3 when there is
// no 4, while 1 stays. An idle golden picture is kept until the output frame is golden itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureRelease,
    ::testing::Values(
        ReleaseCase{"FrameZeroFreesEveryIdlePicture", 0, {Rec(0, 1, 1), Rec(7, 0, 0), Rec(3, 1, 0), Rec(9, 0, 1)},
                    {Rec(0, 1, 0), kFree, kFree, Rec(9, 0, 1)}},
        ReleaseCase{"TheFrameBeforeIsFreed", 5, {Rec(4, 0, 0), Rec(5, 0, 1), Rec(2, 1, 0), Rec(6, 0, 1)},
                    {kFree, Rec(5, 0, 0), Rec(2, 1, 0), Rec(6, 0, 1)}},
        ReleaseCase{"WithoutTheFrameBeforeTheNewestBelowIsFreed", 5, {Rec(1, 0, 0), Rec(5, 0, 1), Rec(3, 0, 0), kFree},
                    {Rec(1, 0, 0), Rec(5, 0, 0), kFree, kFree}},
        ReleaseCase{"AGoldenFrameBeforeIsKept", 5, {Rec(4, 1, 0), Rec(5, 0, 1), kFree, kFree},
                    {Rec(4, 1, 0), Rec(5, 0, 0), kFree, kFree}},
        ReleaseCase{"AGoldenFrameFreesTheIdleGolden", 5, {Rec(4, 1, 0), Rec(5, 1, 1), kFree, kFree},
                    {kFree, Rec(5, 1, 0), kFree, kFree}},
        ReleaseCase{"AGoldenPictureInUseIsKept", 5, {Rec(4, 0, 0), Rec(6, 1, 1), Rec(5, 1, 1), Rec(2, 1, 0)},
                    {kFree, Rec(6, 1, 1), Rec(5, 1, 0), kFree}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jx::vp6
