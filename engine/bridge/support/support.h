#pragma once
// Pixel copies with red and blue exchanged, the 50-character wide text
// field of the deferred text queue, and the line reader of the controller
// configuration files.
#include <cstddef>
#include <cstdint>

// Copies rows of 32-bit pixels, exchanging bytes 0 and 2 of each; the source
// rows are pitch bytes apart, the destination rows packed. The smallest
// alpha (byte 3) met is written to out when given (255 for no pixels).
void CopyPixelsSwapRB(const std::uint8_t* source, std::uint8_t* destination, int rows, int width, int pitch,
                      std::uint32_t* out);

constexpr int kWideText50 = 50;
// Copies up to 50 characters; a shorter text is padded with zeros, a longer
// one fills the field without a terminator.
void CopyWideText50(char16_t* destination, const char16_t* source);

// A loaded configuration text and the reader's position in it.
struct ControllerConfigText {
  const char* text = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
};

constexpr std::size_t kConfigLineBuffer = 512;
// Reads the line at the position into out (capacity bytes, terminated) and
// moves past its carriage return and line feed; answers its length. A line
// ends at CR LF, at a lone LF, or at the end of the text; what does not fit
// the buffer is skipped.
std::uint32_t ReadTextLine(ControllerConfigText* reader, char* out, std::size_t capacity = kConfigLineBuffer);
