#pragma once
// Draws from the operating system's random source, for what must not be
// predictable from the process's own seeds (shuffled number pads).
#include <cstddef>
#include <cstdint>

namespace platform {

// A value from 0 to bound - 1, every one equally likely; 0 when bound is 0
// or 1. Throws std::runtime_error when the system has no random source.
std::uint32_t SystemRandomBelow(std::uint32_t bound);

// Fills `size` bytes from the system's cryptographically secure source
// (getrandom). Safe from any thread. Throws std::runtime_error when the
// system has no random source.
void SecureRandomBytes(void* out, std::size_t size);

} // namespace platform
