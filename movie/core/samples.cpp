// Profile samples: label registration, begin and end.
#include "movie/core/samples.h"

#include <atomic>
#include <new>

namespace jx::core {

namespace {
std::atomic<ProfileRecorder*> g_recorder{nullptr};
}

ProfileRecorder::ProfileRecorder(std::uint32_t sampleCapacity, std::uint32_t labelCapacity)
    : clock_(Stopwatch::kMicroseconds, true),
      sampleCapacity_(sampleCapacity),
      samples_(new (std::nothrow) Sample[sampleCapacity]),
      labelCapacity_(labelCapacity),
      labels_(new (std::nothrow) SampleLabel*[labelCapacity])
{
    mutex_.Create(nullptr, true);
    if (!samples_)
        sampleCapacity_ = 0;
    if (!labels_)
        labelCapacity_ = 0;
}

ProfileRecorder::~ProfileRecorder()
{
    delete[] samples_;
    delete[] labels_;
}

// Called under the mutex.
void ProfileRecorder::Register(SampleLabel& label)
{
    if (label.index == -1 && labelCount_ < labelCapacity_) {
        label.index = static_cast<std::int32_t>(labelCount_);
        labels_[labelCount_++] = &label;
    }
}

void ProfileRecorder::Begin(SampleLabel& label, std::uintptr_t value)
{
    mutex_.Lock();
    Register(label);
    // A full table drops the sample.
    if (sampleCount_ < sampleCapacity_)
        samples_[sampleCount_++] = Sample{0.0f, &label, value, clock_.Read(), 0.0f, 1};
    mutex_.Unlock();
}

void ProfileRecorder::End(SampleLabel& label, std::uintptr_t value)
{
    mutex_.Lock();
    Register(label);
    for (std::uint32_t i = sampleCount_; i-- > 0;) {
        Sample& s = samples_[i];
        if (s.label == &label && s.value == value) {
            s.end = clock_.Read();
            s.open = 0;
            break;
        }
    }
    mutex_.Unlock();
}

std::uint32_t ProfileRecorder::CopySamples(Sample* out, std::uint32_t capacity)
{
    mutex_.Lock();
    const std::uint32_t n = sampleCount_;
    for (std::uint32_t i = 0; i < n && i < capacity; ++i)
        out[i] = samples_[i];
    mutex_.Unlock();
    return n;
}

std::uint32_t ProfileRecorder::LabelCount()
{
    MutexHold hold(mutex_);
    return labelCount_;
}

const SampleLabel* ProfileRecorder::LabelAt(std::uint32_t index)
{
    MutexHold hold(mutex_);
    return index < labelCount_ ? labels_[index] : nullptr;
}

ProfileRecorder* InstallProfileRecorder(ProfileRecorder* recorder) { return g_recorder.exchange(recorder); }

void BeginSample(SampleLabel& label, std::uintptr_t value)
{
    if (ProfileRecorder* r = g_recorder.load(std::memory_order_acquire))
        r->Begin(label, value);
}

void EndSample(SampleLabel& label, std::uintptr_t value)
{
    if (ProfileRecorder* r = g_recorder.load(std::memory_order_acquire))
        r->End(label, value);
}

}  // namespace jx::core
