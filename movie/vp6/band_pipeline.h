#pragma once
// Band-parallel VP6 decoding: each frame becomes jobs of two macroblock
// rows on a job manager, consecutive frames overlapping with a lag of two
// bands, decoded into a pool of pictures and handed out in frame order by
// one output job per frame.
#include <cstddef>
#include <cstdint>

#include "movie/core/jobs.h"
#include "movie/vp6/decoder.h"

namespace jx::core {
class ReleaseGate;
}

namespace jx::vp6 {

struct Pipeline;

constexpr int kRowsPerBand = 2;
// Frames in flight at most; each holds a context and a picture.
constexpr int kMaxPipelineContexts = 64;

// How a finished picture reaches the caller. `onFrame` runs in the frame's
// output job (on a worker thread), frames in the order they were queued.
struct FrameOutput {
    void (*onFrame)(const FrameOutput& output, const PictureDescription& picture) = nullptr;
    void* owner = nullptr;
    void (*getFrame)() = nullptr;  // the caller's callback, cast back by onFrame
    void* context1 = nullptr;
    void* context2 = nullptr;
    std::uint32_t timestamp = 0;
};

// Band and output jobs take priority, affinity and profile word from the
// two declarations (their functions are ignored); the defaults when null.
// `contexts` frames may be in flight at once (1 to kMaxPipelineContexts);
// the pool holds contexts + 2 pictures. Null when the size cannot be
// decoded or memory ran out (nothing is left allocated then). Every block
// of the pipeline, now and later (a frame's bytes), comes from `allocator`
// (the heap when null).
Pipeline* CreatePipeline(int width, int height, int contexts, core::JobManager* jobs,
                         const core::JobDeclaration* bandJob, const core::JobDeclaration* outputJob, bool alphaOnly,
                         Allocator* allocator = nullptr);
// Waits for the last frame's output job, takes every context and picture
// back and frees them.
void DestroyPipeline(Pipeline* pipeline);

// Queues one frame and returns without waiting for it (it blocks only
// while no context or no picture is free). The frame's bytes are copied.
// The output job waits for `waitFor` when given; `outputJob`, when given,
// receives the output job; with a gate the frame's gate job is handed to
// it, otherwise released at once, and delivery waits for it.
// 0 when queued; -1 when refused with nothing queued: a timestamp not
// above the last queued one (its picture could still be in use), an inter
// frame before any key frame, a key frame of another size or interlaced,
// or no memory for the frame's jobs or bytes.
int DecodePipelined(Pipeline* pipeline, const std::uint8_t* data, std::size_t size, std::uint32_t timestamp,
                    const FrameOutput& output, const core::JobHandle* waitFor, core::JobHandle* outputJob,
                    core::ReleaseGate* gate);

// Waits until the output job of the last queued frame has run.
void WaitForLastOutput(Pipeline* pipeline);

// Frames whose decoding met corrupt data (their picture keeps what was
// decoded before that point).
std::uint32_t FailedFrames(const Pipeline* pipeline);

struct PipelineCounts {
    int contexts;
    int freeContexts;
    int buffers;
    int freeBuffers;
    int bands;
};
PipelineCounts Counts(Pipeline* pipeline);

// One picture of the pool: the frame index it holds, or -1 when free.
struct BufferRecord {
    std::uint8_t* buffer;
    std::int64_t frame;
    std::uint8_t isGolden;
    std::uint8_t inUse;
};

// After the output job of frame `frame`: frame 0 (or below) frees every
// picture not in use; otherwise the picture of the frame before (or the
// newest one below it) is freed unless golden, and a golden frame frees the
// golden picture that is no longer in use. Frame `frame`'s own picture is
// then no longer in use. Returns how many were freed.
int ReleaseAfterOutput(BufferRecord* records, int count, std::int64_t frame);

}  // namespace jx::vp6
