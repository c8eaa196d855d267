#include "platform/base/memory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it
#endif

namespace platform {

void PopulateForWrite(void* p, std::size_t n) noexcept
{
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(page - 1);
    if (to > from)
        (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

void* MapLargeBlock(std::size_t n, std::size_t* mapped) noexcept
{
    if (n == 0 || n > SIZE_MAX - 2 * kLargePage)
        return nullptr;
    const std::size_t size = (n + kLargePage - 1) / kLargePage * kLargePage;
    // Mapped one large page longer, and the unaligned ends given back.
    void* raw = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + size + kLargePage - (aligned + size))
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* p = reinterpret_cast<void*>(aligned);
    (void)madvise(p, size, MADV_HUGEPAGE); // a hint: refused where the system has none
    if (mapped)
        *mapped = size;
    return p;
}

void ReleaseLargeBlock(void* p, std::size_t mapped) noexcept
{
    if (p)
        munmap(p, mapped);
}

} // namespace platform
