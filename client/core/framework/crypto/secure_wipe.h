#pragma once
#include <cstddef>

// Overwrites key material with zeros in a way the optimiser may not drop.
inline void SecureWipe(void* p, size_t n)
{
    volatile unsigned char* v = static_cast<volatile unsigned char*>(p);
    while (n--)
        *v++ = 0;
}
