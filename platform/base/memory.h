#pragma once
// Memory hints.
#include <cstddef>

namespace platform {

// Backs the whole pages inside [p, p + n) with memory now, ready to be
// written: a large buffer about to be filled then takes no page fault per
// page (costly where faults are slow, and they contend when several
// threads fill one buffer). A hint only: failure (an older system) leaves
// the pages to be faulted in on first write.
void PopulateForWrite(void* p, std::size_t n) noexcept;

// The size of the large pages the system can back memory with (2 MiB on
// x86-64).
constexpr std::size_t kLargePage = std::size_t(2) << 20;

// Fresh zeroed memory for a large buffer that lives as long as the
// process: at least n bytes (*mapped: how many, whole large pages),
// aligned to kLargePage and asked to be backed by large pages, so that
// filling it takes one page fault per 2 MiB instead of one per 4 KiB
// (each costs about as much as zeroing its page). Where the system has
// no large page free it backs the memory with small pages as usual.
// Null when no memory is left. Given back with ReleaseLargeBlock.
void* MapLargeBlock(std::size_t n, std::size_t* mapped) noexcept;
void ReleaseLargeBlock(void* p, std::size_t mapped) noexcept;

} // namespace platform
