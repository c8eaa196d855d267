#pragma once
// String tables loaded apart from the images that use them, found by id.
#include <cstdint>

constexpr int32_t EBO_ERR_NO_STRING_TABLE = -201;
constexpr int kEboMaxStringTables = 256;

// Records a loaded table (4-byte header, then NUL-terminated strings) under
// an id; the bytes stay the caller's. Returns 1, or 0 when the table of
// tables is full.
int32_t EboAddStringTable(uint32_t id, const uint8_t* data, uint32_t size);
void EboRemoveStringTable(uint32_t id);
// The table with that id; -201 when none has it.
int32_t EboFindStringTable(uint32_t id, const uint8_t** data, uint32_t* size);
