#pragma once
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

// Overwrites key material with zeros. The empty asm that takes the pointer
// and clobbers memory keeps the optimiser from dropping the store as dead.
inline void SecureWipe(void* p, size_t n)
{
    std::memset(p, 0, n);
    __asm__ __volatile__("" : : "r"(p) : "memory");
}

// Zeros a text's characters in place, then empties it.
template <class Alloc>
inline void SecureWipe(std::basic_string<char16_t, std::char_traits<char16_t>, Alloc>& s)
{
    SecureWipe(s.data(), s.size() * sizeof(char16_t));
    s.clear();
}

// An allocator that zeros every buffer before giving it back, for texts
// that may hold what a user typed into a secret field: each step of
// editing (a grown buffer, a temporary of an insertion) would otherwise
// leave a copy behind in freed memory.
template <class T>
struct ZWipingAllocator
{
    using value_type = T;
    ZWipingAllocator() noexcept = default;
    template <class U>
    ZWipingAllocator(const ZWipingAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept
    {
        SecureWipe(p, n * sizeof(T));
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const ZWipingAllocator<U>&) const noexcept
    {
        return true;
    }
};

using SecureU16String = std::basic_string<char16_t, std::char_traits<char16_t>, ZWipingAllocator<char16_t>>;
