#pragma once
// Encoders for the animation tracks' compressed formats: key-time tables,
// delta-compressed float and rotation channels, constant channels, root
// tracks and bit-packed events. Each writes the record's own bytes; pointer
// fields (channel maps) are left 0 for the caller to link.
#include <array>
#include <cstdint>
#include <vector>

namespace trackenc {

using Bytes = std::vector<std::uint8_t>;

Bytes TimeData(bool looping, bool explicitFirstKey, const std::vector<std::uint16_t>& keyTimes);

// values[key][channel]; keys are padded to whole blocks by repeating the last.
Bytes DeltaF1(const std::vector<std::vector<float>>& values, std::uint8_t blockShift);
// quats[key][channel] (x, y, z, w); channels below nibbleChannels use 16-bit deltas.
Bytes DeltaQ(const std::vector<std::vector<std::array<float, 4>>>& quats, std::uint8_t blockShift,
             std::uint16_t nibbleChannels);
Bytes ConstF1(const std::vector<float>& values);
Bytes ConstQ(const std::vector<std::array<float, 4>>& quats);
void PackQuat(const float q[4], std::uint8_t out[6]);

// Positions in units of positionScale; facings in turns.
Bytes Root(float sampleRate, float positionScale, const std::vector<float>& x, const std::vector<float>& z,
           const std::vector<float>& facingTurns);

struct EventType {
  std::int16_t typeCode;
  std::uint16_t id;        // 13 bits
  std::uint16_t countCode;  // 0..7
  std::vector<std::uint8_t> widths;  // bits per parameter
};
struct Event {
  std::uint32_t type;
  std::vector<std::uint32_t> params;
};
// events[key]: the events fired at that key.
Bytes Events(const std::vector<EventType>& types, std::uint16_t typeIndexBits,
             const std::vector<std::vector<Event>>& events);

}  // namespace trackenc
