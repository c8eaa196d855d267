#pragma once
#include <cstddef>
#include <cstring>
#include <string>

// Overwrites key material with zeros. The empty asm that takes the pointer
// and clobbers memory keeps the optimiser from dropping the store as dead.
inline void SecureWipe(void* p, size_t n)
{
    std::memset(p, 0, n);
    __asm__ __volatile__("" : : "r"(p) : "memory");
}

// Zeros a text's characters in place, then empties it.
inline void SecureWipe(std::u16string& s)
{
    SecureWipe(s.data(), s.size() * sizeof(char16_t));
    s.clear();
}
