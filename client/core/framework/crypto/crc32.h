#pragma once
#include <cstddef>
#include <cstdint>

// CRC-32 with polynomial 0x04C11DB7, most significant bit first (not
// reflected), no final inversion. The caller supplies the starting value: 0 to
// begin, or a previous result to continue over more bytes. This is not the
// zlib/Ethernet CRC (which is reflected and inverted); the stored check values
// of the client's data use this one.
uint32_t Crc32Update(uint32_t initial, const void* data, size_t length);
