#pragma once
// Reading the presentation's event payloads by word. A payload record lists
// its fields in word order; a word that names a player is a pointer and
// takes a pointer's room, every other word is 32 bits. pointerWords has bit
// i set when word i is a player, so the byte offset of a word is the room of
// the words before it.
#include <cstdint>
#include <cstring>

namespace Presentation {

constexpr std::size_t PayloadWordOffset(int word, std::uint32_t pointerWords) {
    std::size_t offset = 0;
    for (int i = 0; i < word; ++i) offset += (pointerWords >> i) & 1u ? sizeof(void*) : 4u;
    return offset;
}

inline std::int32_t PayloadInt(const void* payload, int word, std::uint32_t pointerWords = 0) {
    if (!payload) return 0;
    std::int32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(payload) + PayloadWordOffset(word, pointerWords), sizeof v);
    return v;
}

inline const void* PayloadPointer(const void* payload, int word, std::uint32_t pointerWords) {
    if (!payload) return nullptr;
    const void* p;
    std::memcpy(&p, static_cast<const std::uint8_t*>(payload) + PayloadWordOffset(word, pointerWords), sizeof p);
    return p;
}

inline std::uint8_t PayloadByte(const void* payload, std::size_t byte) {
    return payload ? static_cast<const std::uint8_t*>(payload)[byte] : 0;
}

}  // namespace Presentation
