#pragma once
// Containers of the encoder core whose blocks come from the instance's core
// allocator (reported as "VP6", the heap while none is given), like its
// pictures and maps.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "movie/vp6/memory.h"

namespace jx::vp6 {

template <class T>
class CoreStdAllocator {
public:
    using value_type = T;
    // A container keeps the allocator it was given through assignment and
    // swap: blocks always go back to where they came from.
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    CoreStdAllocator() noexcept = default;
    explicit CoreStdAllocator(Allocator* allocator) noexcept : allocator_(allocator) {}
    template <class U>
    CoreStdAllocator(const CoreStdAllocator<U>& other) noexcept : allocator_(other.Get())
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        void* block = CoreAllocAligned(allocator_, n * sizeof(T), alignof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) noexcept { CoreFreeAligned(allocator_, block); }
    Allocator* Get() const noexcept { return allocator_; }

    template <class U>
    bool operator==(const CoreStdAllocator<U>& other) const noexcept
    {
        return allocator_ == other.Get();
    }
    template <class U>
    bool operator!=(const CoreStdAllocator<U>& other) const noexcept
    {
        return allocator_ != other.Get();
    }

private:
    Allocator* allocator_ = nullptr;
};

template <class T>
using CoreVector = std::vector<T, CoreStdAllocator<T>>;

// An object of the core in a block of its own from the core allocator.
template <class T, class... Args>
T* CoreNew(Allocator* allocator, Args&&... args)
{
    void* block = CoreAllocAligned(allocator, sizeof(T), alignof(T));
    if (!block)
        return nullptr;
    try {
        return new (block) T(static_cast<Args&&>(args)...);
    } catch (...) {
        CoreFreeAligned(allocator, block);
        throw;
    }
}

template <class T>
void CoreDelete(Allocator* allocator, T* object)
{
    if (!object)
        return;
    object->~T();
    CoreFreeAligned(allocator, object);
}

}  // namespace jx::vp6
