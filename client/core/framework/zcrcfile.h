#pragma once
// The CRC-32 of a whole file (the client's checksum: see crypto/crc32.h).
#include <cstdint>

// Opens the file for reading (existing, shared for reading), maps it and
// returns the CRC of all its bytes from 0. Any failure, a missing or empty
// file included, gives 0.
std::uint32_t HashFileCrc32(const char16_t* path);
