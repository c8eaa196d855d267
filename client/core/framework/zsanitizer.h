#pragma once
// Which sanitizer the framework is built under. Pools poison their free
// elements for AddressSanitizer, and the program-wide operator new stays
// the sanitizer's own so that every allocation keeps its checks.
#if defined(__SANITIZE_ADDRESS__)
#define OB2_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OB2_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define OB2_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OB2_TSAN 1
#endif
#endif

#if defined(OB2_ASAN)
#include <sanitizer/asan_interface.h>
#define OB2_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define OB2_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
// Memory mapped outside the heap that holds pointers to heap memory: the
// leak checker scans it as it scans the heap.
#include <sanitizer/lsan_interface.h>
#define OB2_LEAK_ROOT(p, n) __lsan_register_root_region((p), (n))
#else
#define OB2_POISON(p, n) ((void)(p), (void)(n))
#define OB2_UNPOISON(p, n) ((void)(p), (void)(n))
#define OB2_LEAK_ROOT(p, n) ((void)(p), (void)(n))
#endif

// A free pool element keeps its first word (the free-list link) readable;
// the rest of its 16-byte-rounded room is poisoned until it is taken again.
#define OB2_POISON_ELEMENT(p, limit)                                                              \
    do                                                                                            \
    {                                                                                             \
        std::size_t ob2_room_ = (static_cast<std::size_t>(limit) + 15) & ~std::size_t(15);        \
        if (ob2_room_ > sizeof(void*))                                                            \
            OB2_POISON(static_cast<char*>(p) + sizeof(void*), ob2_room_ - sizeof(void*));         \
    } while (0)
#define OB2_UNPOISON_ELEMENT(p, limit) \
    OB2_UNPOISON((p), (static_cast<std::size_t>(limit) + 15) & ~std::size_t(15))
