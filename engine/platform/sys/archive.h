#pragma once
// Archive images (".big" directories) and packed data. Every function takes
// the number of bytes that are valid at data and never reads past them.
#include <cstddef>
#include <cstdint>

enum : int { ARCHIVE_NONE = 0, ARCHIVE_C0FB = 1, ARCHIVE_BIG = 3 };

int ARCHIVE_kind(const void* data, std::size_t size);
std::uint32_t ARCHIVE_headerLength(const void* data, std::size_t size);
std::uint32_t ARCHIVE_count(const void* data, std::size_t size);
// Looks a member up by name (case-insensitive, '/' equal to '\\') or, with a
// null name, by 0-based index. Returns the entry's name inside the directory
// and gives the member's offset from the archive start and its size; null
// and zeros when nothing matches or the directory is damaged.
const char* ARCHIVE_lookupMember(const void* data, std::size_t size, const char* name, std::uint32_t index,
                                 std::uint64_t* outOffset, std::uint64_t* outSize);
bool ARCHIVE_findMember(const void* data, std::size_t size, const char* name, std::uint64_t* outOffset,
                        std::uint64_t* outSize);
// The member's bytes inside the image, null when they do not lie within it.
const std::uint8_t* ARCHIVE_memberByIndex(const void* data, std::size_t size, std::uint32_t index,
                                          std::uint64_t* outSize = nullptr);
const std::uint8_t* ARCHIVE_memberByName(const void* data, std::size_t size, const char* name,
                                         std::uint64_t* outSize = nullptr);
// Copies the member's name (empty, and false, when there is no such member).
bool ARCHIVE_memberName(const void* data, std::size_t size, std::uint32_t index, char* out,
                        std::size_t outSize);

// Packed data: the unpacked size announced by the header, 0 when the data is
// not packed. Only flags 0x10 and 0x90 (bit 0 ignored) can be decoded.
std::uint32_t PACK_unpackedSize(const void* data, std::size_t size);
bool PACK_isDecodable(const void* data, std::size_t size);
// A copy command of four bytes yields at most 1028 bytes and a literal yields
// itself, so packed data never unpacks to more than this many bytes per byte
// after its header.
constexpr std::uint64_t kPackMaxExpansion = 257;
// Whether the commands after the header could produce the announced size: a
// size beyond that marks a damaged header, and nobody should reserve memory
// for it.
bool PACK_sizeIsPlausible(const void* data, std::size_t size);
// Decodes into destination (destSize bytes); false for another kind, a
// destination that is too small or a damaged stream.
bool PACK_decode(void* destination, std::size_t destSize, const void* source, std::size_t sourceSize,
                 std::size_t* outConsumed, std::uint32_t* outUnpacked);
// The unpacked size when decoded, 0 otherwise.
std::uint32_t PACK_unpack(const void* source, std::size_t sourceSize, void* destination, std::size_t destSize);

// CRC over a block: the register starts as the complement of the first four
// bytes (big-endian), MSB-first polynomial 0x04C11DB7; 0 for under 4 bytes.
std::uint32_t CRC32_block(const void* data, std::size_t length);
