/*
 * Three independent helpers that work on memory the caller owns. Only the line reader carries
 * state from call to call, in the position of the struct it is given.
 */
#include "engine/bridge/support/support.h"

#include <cstring>

void CopyPixelsSwapRB(const std::uint8_t* source, std::uint8_t* destination, int rows, int width, int pitch,
                      std::uint32_t* out) {
  std::uint8_t smallest = 255;
  for (int r = 0; r < rows; ++r) {
    // Each row starts afresh from the pitch, which skips the padding; the destination just runs
    // on.
    const std::uint8_t* s = source + static_cast<std::ptrdiff_t>(r) * pitch;
    for (int x = 0; x < width; ++x, s += 4, destination += 4) {
      destination[0] = s[2];
      destination[1] = s[1];
      destination[2] = s[0];
      destination[3] = s[3];
      if (s[3] < smallest) smallest = s[3];
    }
  }
  if (out) *out = smallest;
}

void CopyWideText50(char16_t* destination, const char16_t* source) {
  int n = 0;
  for (; n < kWideText50 && source[n]; ++n) destination[n] = source[n];
  for (; n < kWideText50; ++n) destination[n] = 0;
}

std::uint32_t ReadTextLine(ControllerConfigText* reader, char* out, std::size_t capacity) {
  const char* text = reader->text;
  std::size_t pos = reader->position, end = reader->size;
  std::size_t length = 0;
  while (pos < end && text[pos] != '\r' && text[pos] != '\n') {
    // Keeps one place for the terminator. Characters that do not fit are still stepped over, so
    // the next call starts on a new line.
    if (length + 1 < capacity) out[length++] = text[pos];
    ++pos;
  }
  // Each part of the line end is optional, so a lone carriage return ends a line too.
  if (pos < end && text[pos] == '\r') ++pos;
  if (pos < end && text[pos] == '\n') ++pos;
  reader->position = pos;
  if (capacity) out[length] = '\0';
  return static_cast<std::uint32_t>(length);
}
