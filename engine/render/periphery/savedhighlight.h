#pragma once
// The saved-highlight world header: the fixed 8785-byte little-endian
// block at the start of a saved highlight that carries enough of the visual
// world (stadium, light, weather, kits, the people's looks) to show the
// highlight again. The writer serialises the live world record; the reader
// checks the block before it restores anything, since a saved highlight is
// a file that may come from elsewhere.
#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t kSavedHighlightHeaderBytes = 8785;
constexpr std::uint32_t kSavedHighlightMagic = 0xF3D0327Eu;
constexpr std::uint8_t kSavedHighlightVersion = 3;
constexpr std::size_t kSavedHighlightKitBytes = 104;
constexpr std::size_t kSavedHighlightPersonBytes = 321;
constexpr std::int32_t kSavedHighlightMaxPeople = 25;
constexpr char kSavedHighlightRejected[] = "not a saved highlight, or wrong version";

// Fills the header (at least 8785 bytes) from the world record and the
// settings store. Bytes it does not write are zero.
void WV_writeSavedHighlight(std::uint8_t* header, std::size_t size);

// Checks a header: at least 8785 bytes, the magic, version 3 and at most 25
// people. False, with the reason in error, when it is not one.
bool WV_checkSavedHighlight(const std::uint8_t* header, std::size_t size, std::string* error);

struct WV_KIT_DEF;
// Reads kit entry slot (0 to 4) of a checked header into a kit; its word
// 17 (the two own bytes) is not stored and stays as it was.
void WV_readSavedHighlightKit(const std::uint8_t* header, int slot, WV_KIT_DEF* kit);

// Restores the world from a checked header; 1, or 0 (with a log line and
// the world untouched) when the check fails.
std::int32_t WV_initFromSavedHighlight(const std::uint8_t* header, std::size_t size);
