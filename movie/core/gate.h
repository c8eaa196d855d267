#pragma once
// The job release gate: holds submitted jobs back until it is allowed to let
// them run, oldest first. Nothing in the library raises the allowance; the
// gate's owner does.
#include <cstdint>

#include "movie/core/jobs.h"
#include "movie/core/sync.h"

namespace jx {
class Allocator;
}

namespace jx::core {

class ReleaseGate {
public:
    // Pending-list nodes come from `allocator` (the library's default when
    // null) in blocks of this many.
    static constexpr std::uint32_t kNodesPerBlock = 16;

    explicit ReleaseGate(Allocator* allocator = nullptr, std::uint32_t allowance = 0, bool passThrough = false);
    ~ReleaseGate();
    ReleaseGate(const ReleaseGate&) = delete;
    ReleaseGate& operator=(const ReleaseGate&) = delete;

    // Pass-through: submits the job at once. Otherwise appends the handle
    // (when given) and submits the oldest pending jobs while the allowance
    // lasts, one unit each. False when no node could be had for the handle.
    bool Submit(const JobHandle* handle);
    void RaiseAllowance(std::uint32_t count);
    void SetPassThrough(bool on);
    std::uint32_t Allowance();
    std::uint32_t Pending();

private:
    struct Node {
        JobHandle handle;
        Node* next;
    };
    struct Block {
        Block* next;
        Node nodes[kNodesPerBlock];
    };
    Node* TakeNode();

    Allocator* allocator_;
    Mutex mutex_;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    std::uint32_t pending_ = 0;
    Node* freeNodes_ = nullptr;
    Block* blocks_ = nullptr;
    std::uint32_t carved_ = kNodesPerBlock;  // nodes of the newest block already used
    std::uint32_t allowance_;
    bool passThrough_;
};

}  // namespace jx::core
