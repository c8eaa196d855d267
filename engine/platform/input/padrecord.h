#pragma once
// The pad records: one per human controller of a match (25 in all), each
// holding two buffers of the controller's 33 per-tick control values, this
// tick's and the previous tick's. The per-tick input step writes a device's
// input into the buffer that is not current; the record's own reading of
// its controls (layout, sticks, edges) builds on these buffers.
#include <cstdint>

constexpr int PAD_RECORDS = 25;
constexpr int PAD_CONTROLS = 33;

struct PadRecord {
  std::int32_t index;
  std::int32_t current;  // 0 or 1: the buffer holding this tick's values
  std::int16_t controls[2][PAD_CONTROLS];
};
static_assert(sizeof(PadRecord::controls) == 132, "the command stream carries both buffers");

// Null for an index outside 0 to 24.
PadRecord* PAD_get(int index);
// The buffer that is not current; null for a bad index.
std::int16_t* PAD_getWriteBuffer(int index);
// Makes the write buffer current.
void PAD_flipBuffer(int index);
// Zeroes both buffers; buffer 0 becomes current.
void PAD_clearBuffers(int index);
