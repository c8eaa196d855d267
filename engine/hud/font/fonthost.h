#pragma once
// The host side of the font manager: the three memory hooks the font engine
// allocates through (16-byte aligned, cleared, with a running byte count and
// its high-water mark), the start that installs them, hands the loaded font
// files to the manager and reads their family names, the stop that undoes
// it, and the text services the renderer's rendered-text textures take.
#include <cstddef>
#include <cstdint>

void* FontAllocHook(std::size_t size);
void FontFreeHook(void* block);
void* FontReallocHook(void* block, std::size_t size);
// Bytes handed out since the hooks were installed (frees do not lower it)
// and the high-water mark of that count.
std::size_t FontHostBytes();
std::size_t FontHostHighWater();

// The host's font table: at most 16 slots of {data, size}; an empty slot
// has null data.
struct FontTableEntry {
  const void* data;
  std::uint64_t size;
};
constexpr std::int32_t FONT_TABLE_SLOTS = 16;

// Installs the hooks, starts the font manager with the used slots in order
// (so a slot's number is its face index), reads each family name (language
// 1033) and installs the text services. A second start restarts.
void FontHostStart(const FontTableEntry* table, std::int32_t count);
// Shuts the manager down, removes the text services and the hooks.
void FontHostStop();
bool FontHostRunning();
// The family name of face i read at start (empty when none).
const char16_t* FontHostFamilyName(std::int32_t face);
