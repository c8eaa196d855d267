// RIFF chunks are walked with their sizes checked; "fmt " must come before
// "data", and only plain PCM of 8 or 16 bits is taken.
#include "tools/sndbank/wav.h"

namespace {
// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint32_t Le16(const std::uint8_t* p) { return std::uint32_t(p[0] | p[1] << 8); }
}  // namespace

bool ParseWav(const std::vector<std::uint8_t>& b, WavData& out, std::string& error) {
  out = WavData{};
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
    error = "not a RIFF WAVE file";
    return false;
  }
  int bits = 0;
  // The condition guarantees a full 8-byte chunk header, so body never exceeds the file size and
  // the subtraction below cannot wrap. Comparing size with what remains also avoids an overflowing
  // sum.
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 4));
    const std::uint32_t size = Le32(&b[at + 4]);
    const std::size_t body = at + 8;
    if (size > b.size() - body) {
      error = "chunk \"" + id + "\" runs past the end of the file";
      return false;
    }
    if (id == "fmt ") {
      if (size < 16) {
        error = "short format chunk";
        return false;
      }
      const std::uint32_t tag = Le16(&b[body]);
      out.channels = int(Le16(&b[body + 2]));
      out.rate = int(Le32(&b[body + 4]));
      bits = int(Le16(&b[body + 14]));
      if ((tag != 1 && tag != 0xFFFE) || (bits != 8 && bits != 16) || out.channels < 1 || out.channels > 6 ||
          out.rate <= 0) {
        error = "only 8- or 16-bit PCM of 1 to 6 channels is taken";
        return false;
      }
    } else if (id == "data") {
      if (!bits) {
        error = "data before the format chunk";
        return false;
      }
      const std::size_t count = size / std::size_t(bits / 8);
      // Drops an incomplete last frame: seven stereo samples become six.
      out.samples.resize(count - count % std::size_t(out.channels));
      // 8-bit WAV samples are unsigned around 128, so they are shifted and scaled: 0 becomes
      // -32768, 128 becomes 0 and 255 becomes 32512.
      for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = bits == 16 ? std::int16_t(Le16(&b[body + 2 * i])) : std::int16_t((b[body + i] - 128) * 256);
      return true;
    }
    // Chunks are padded to an even length, and the size does not count the pad byte: a chunk of 5
    // bytes is stepped over as 6.
    at = body + size + (size & 1);
  }
  error = "no data chunk";
  return false;
}
