// The program-wide operator new and delete: every object of the client
// comes from the general pool. Sanitizer builds keep the runtime's own
// operators so that each allocation stays individually checked.
#include "client/core/framework/zmemory.h"
#include "client/core/framework/zsanitizer.h"

#if !defined(OB2_ASAN) && !defined(OB2_TSAN)

#include <cstdlib>
#include <new>

#define OB2_EXPORT __attribute__((visibility("default")))

namespace {

void* PoolNew(std::size_t n)
{
    void* p = ZGetGeneralPool().TryAlloc(n);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* AlignedNew(std::size_t n, std::align_val_t al) noexcept
{
    std::size_t a = static_cast<std::size_t>(al);
    if (a <= 16)
        return ZGetGeneralPool().TryAlloc(n);
    std::size_t rounded = (n + a - 1) & ~(a - 1);
    return std::aligned_alloc(a, rounded ? rounded : a);
}

void AlignedDelete(void* p, std::align_val_t al) noexcept
{
    if (static_cast<std::size_t>(al) <= 16)
        ZGetGeneralPool().Free(p);
    else
        std::free(p);
}

} // namespace

OB2_EXPORT void* operator new(std::size_t n) { return PoolNew(n); }
OB2_EXPORT void* operator new[](std::size_t n) { return PoolNew(n); }
OB2_EXPORT void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return ZGetGeneralPool().TryAlloc(n); }
OB2_EXPORT void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return ZGetGeneralPool().TryAlloc(n); }
OB2_EXPORT void operator delete(void* p) noexcept { ZGetGeneralPool().Free(p); }
OB2_EXPORT void operator delete[](void* p) noexcept { ZGetGeneralPool().Free(p); }
OB2_EXPORT void operator delete(void* p, std::size_t) noexcept { ZGetGeneralPool().Free(p); }
OB2_EXPORT void operator delete[](void* p, std::size_t) noexcept { ZGetGeneralPool().Free(p); }
OB2_EXPORT void operator delete(void* p, const std::nothrow_t&) noexcept { ZGetGeneralPool().Free(p); }
OB2_EXPORT void operator delete[](void* p, const std::nothrow_t&) noexcept { ZGetGeneralPool().Free(p); }

OB2_EXPORT void* operator new(std::size_t n, std::align_val_t al)
{
    void* p = AlignedNew(n, al);
    if (!p)
        throw std::bad_alloc();
    return p;
}
OB2_EXPORT void* operator new[](std::size_t n, std::align_val_t al)
{
    void* p = AlignedNew(n, al);
    if (!p)
        throw std::bad_alloc();
    return p;
}
OB2_EXPORT void* operator new(std::size_t n, std::align_val_t al, const std::nothrow_t&) noexcept { return AlignedNew(n, al); }
OB2_EXPORT void* operator new[](std::size_t n, std::align_val_t al, const std::nothrow_t&) noexcept { return AlignedNew(n, al); }
OB2_EXPORT void operator delete(void* p, std::align_val_t al) noexcept { AlignedDelete(p, al); }
OB2_EXPORT void operator delete[](void* p, std::align_val_t al) noexcept { AlignedDelete(p, al); }
OB2_EXPORT void operator delete(void* p, std::size_t, std::align_val_t al) noexcept { AlignedDelete(p, al); }
OB2_EXPORT void operator delete[](void* p, std::size_t, std::align_val_t al) noexcept { AlignedDelete(p, al); }
OB2_EXPORT void operator delete(void* p, std::align_val_t al, const std::nothrow_t&) noexcept { AlignedDelete(p, al); }
OB2_EXPORT void operator delete[](void* p, std::align_val_t al, const std::nothrow_t&) noexcept { AlignedDelete(p, al); }

// Lets a test see that the client's operator new is the pool's.
OB2_EXPORT bool ZPoolOperatorNewActive() { return true; }

#else

bool ZPoolOperatorNewActive() { return false; }

#endif
