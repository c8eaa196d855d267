#pragma once
// Profile samples: timed, labelled intervals stored into a fixed table by
// the recorder installed for the process. Nothing installs one by default,
// so BeginSample and EndSample cost one pointer read.
#include <cstdint>

#include "movie/core/sync.h"
#include "movie/core/timing.h"

namespace jx::core {

// A static label; its index is -1 until the recorder registers it.
struct SampleLabel {
    std::int32_t index;
    const char* text;
};

struct Sample {
    float reserved;
    const SampleLabel* label;
    std::uintptr_t value;
    float start;  // the recorder's stopwatch reading
    float end;    // 0 until ended
    std::uint8_t open;
};

class ProfileRecorder {
public:
    // Tables of the given sizes from the heap; the stopwatch runs in
    // microseconds from construction.
    ProfileRecorder(std::uint32_t sampleCapacity, std::uint32_t labelCapacity);
    ~ProfileRecorder();
    ProfileRecorder(const ProfileRecorder&) = delete;
    ProfileRecorder& operator=(const ProfileRecorder&) = delete;

    void Begin(SampleLabel& label, std::uintptr_t value);
    void End(SampleLabel& label, std::uintptr_t value);

    // Read-out, under the recorder's mutex: copies up to `capacity` samples
    // and returns how many the table holds.
    std::uint32_t CopySamples(Sample* out, std::uint32_t capacity);
    std::uint32_t LabelCount();
    const SampleLabel* LabelAt(std::uint32_t index);

private:
    void Register(SampleLabel& label);

    Stopwatch clock_;
    Mutex mutex_;
    std::uint32_t sampleCapacity_;
    std::uint32_t sampleCount_ = 0;
    Sample* samples_;
    std::uint32_t labelCapacity_;
    std::uint32_t labelCount_ = 0;
    SampleLabel** labels_;
};

// Installs the process's recorder (null removes it); returns the previous
// one. The caller keeps the recorder alive while it is installed.
ProfileRecorder* InstallProfileRecorder(ProfileRecorder* recorder);

void BeginSample(SampleLabel& label, std::uintptr_t value);
void EndSample(SampleLabel& label, std::uintptr_t value);

}  // namespace jx::core
