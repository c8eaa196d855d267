// Profile samples and the job release gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/core/gate.h"
#include "movie/core/jobs.h"
#include "movie/core/samples.h"

namespace jx::core {
namespace {

// Installs a recorder for one test and removes it again.
struct Installed {
    ProfileRecorder recorder;
    Installed(std::uint32_t samples, std::uint32_t labels) : recorder(samples, labels)
    {
        InstallProfileRecorder(&recorder);
    }
    ~Installed() { InstallProfileRecorder(nullptr); }
    std::vector<Sample> Samples()
    {
        std::vector<Sample> out(64);
        out.resize(recorder.CopySamples(out.data(), 64));
        return out;
    }
};

TEST(ProfileSamples, NothingIsRecordedWithoutARecorder)
{
    SampleLabel label{-1, "  unrecorded: "};
    BeginSample(label, 1);
    EndSample(label, 1);
    EXPECT_EQ(label.index, -1);
}

TEST(ProfileSamples, NestedSamplesOfOneLabelEndIndependently)
{
    Installed in(16, 4);
    SampleLabel label{-1, "  VideoDecoder_Vp6::Decode: "};
    BeginSample(label, 1);
    BeginSample(label, 2);
    EndSample(label, 1);
    auto s = in.Samples();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_GT(s[0].end, 0.0f);
    EXPECT_GE(s[0].end, s[0].start);
    EXPECT_EQ(s[1].end, 0.0f) << "the inner sample ended with the outer one";
    EXPECT_EQ(s[0].open, 0) << "an ended sample stays open";
    EXPECT_EQ(s[1].open, 1);
    EndSample(label, 2);
    s = in.Samples();
    EXPECT_GE(s[1].end, s[1].start);
    EXPECT_GT(s[1].end, 0.0f);
    EXPECT_EQ(s[0].value, 1u);
    EXPECT_EQ(s[1].open, 0);
    EXPECT_EQ(label.index, 0);
    EXPECT_EQ(in.recorder.LabelAt(0), &label);
}

TEST(ProfileSamples, EndWithoutBeginChangesNothing)
{
    Installed in(16, 4);
    SampleLabel a{-1, "a"}, b{-1, "b"};
    BeginSample(a, 1);
    EndSample(a, 2);  // same label, other value
    EndSample(b, 1);  // other label
    auto s = in.Samples();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].end, 0.0f);
    EXPECT_EQ(s[0].open, 1);
    // Both labels were registered all the same.
    EXPECT_EQ(in.recorder.LabelCount(), 2u);
}

TEST(ProfileSamples, FullTablesDropSamplesAndLabels)
{
    Installed in(2, 1);
    SampleLabel a{-1, "a"}, b{-1, "b"};
    BeginSample(a, 1);
    BeginSample(b, 2);
    BeginSample(a, 3);
    EXPECT_EQ(in.Samples().size(), 2u);
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(b.index, -1);
}

void Note(std::uintptr_t log, std::uintptr_t tag, std::uintptr_t, std::uintptr_t)
{
    reinterpret_cast<std::vector<int>*>(log)->push_back(static_cast<int>(tag));
}

TEST(ReleaseGate, AllowanceZeroKeepsEveryHandleAndTwoMoreStartTheTwoOldest)
{
    JobManager m;
    TrackingAllocator a("gate");
    std::vector<int> log;
    {
        ReleaseGate gate(&a);
        JobDeclaration d;
        d.function = &Note;
        // More than one node block, so carving and new blocks both happen.
        for (int i = 0; i < 20; ++i) {
            JobHandle h = m.CreateJob(d, reinterpret_cast<std::uintptr_t>(&log), static_cast<std::uintptr_t>(i));
            ASSERT_TRUE(gate.Submit(&h));
        }
        EXPECT_EQ(gate.Pending(), 20u);
        EXPECT_FALSE(m.RunOneJob(0xFF)) << "a job passed a closed gate";
        gate.RaiseAllowance(2);
        ASSERT_TRUE(gate.Submit(nullptr));
        EXPECT_EQ(gate.Pending(), 18u);
        EXPECT_EQ(gate.Allowance(), 0u);
        while (m.RunOneJob(0xFF)) {
        }
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, (std::vector<int>{0, 1}));
        // Freed nodes are reused before the blocks grow.
        gate.RaiseAllowance(18);
        ASSERT_TRUE(gate.Submit(nullptr));
        const auto blocks = a.AllocationCount();
        JobHandle h = m.CreateJob(d, reinterpret_cast<std::uintptr_t>(&log), 99);
        gate.SetPassThrough(false);
        ASSERT_TRUE(gate.Submit(&h));
        EXPECT_EQ(a.AllocationCount(), blocks);
        while (m.RunOneJob(0xFF)) {
        }
        EXPECT_EQ(log.size(), 20u);
        gate.SetPassThrough(true);
        JobHandle p = m.CreateJob(d, reinterpret_cast<std::uintptr_t>(&log), 100);
        ASSERT_TRUE(gate.Submit(&p));
        EXPECT_TRUE(m.RunOneJob(0xFF));
        EXPECT_EQ(log.back(), 100);
        EXPECT_EQ(gate.Pending(), 1u);
    }
    EXPECT_EQ(a.OutstandingCount(), 0);
}

TEST(ReleaseGate, ManyThreadsSubmitEachJobOnce)
{
    JobManagerSettings s;
    s.workers = 2;
    JobManager m(s);
    ReleaseGate gate;
    std::vector<std::atomic<int>> runs(4000);
    struct Run {
        static void Fn(std::uintptr_t runs, std::uintptr_t i, std::uintptr_t, std::uintptr_t)
        {
            (*reinterpret_cast<std::vector<std::atomic<int>>*>(runs))[i].fetch_add(1);
        }
    };
    JobDeclaration d;
    d.function = &Run::Fn;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (std::uintptr_t i = static_cast<std::uintptr_t>(t); i < runs.size(); i += 4) {
                JobHandle h = m.CreateJob(d, reinterpret_cast<std::uintptr_t>(&runs), i);
                gate.Submit(&h);
                if (i % 7 == 0)
                    gate.RaiseAllowance(7);
            }
        });
    for (auto& t : threads)
        t.join();
    gate.RaiseAllowance(static_cast<std::uint32_t>(runs.size()));
    gate.Submit(nullptr);
    while (m.JobPool().InUse() > 0)
        m.RunOneJob(0xFF);
    for (std::size_t i = 0; i < runs.size(); ++i)
        ASSERT_EQ(runs[i].load(), 1) << i;
}

}  // namespace
}  // namespace jx::core
