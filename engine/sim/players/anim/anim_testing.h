#pragma once
// Test fixtures of the animation tests: records in one buffer that point at
// each other through links, and DOF masks from their sets.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/data/ebo/ebolinks.h"
#include "engine/sim/players/anim/gwgl_tracks.h"

namespace animtest {

using GwglAnim::Bytes;
using GwglAnim::Image;

// One image buffer holding records that point at each other through links.
class Fixture {
 public:
  Fixture() { bytes_.reserve(1 << 16); }
  ~Fixture() {
    for (std::uint32_t l : links_) EboLinkRelease(l);
  }
  std::uint32_t Add(const void* data, std::size_t n) {
    std::uint32_t at = static_cast<std::uint32_t>(bytes_.size());
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
    while (bytes_.size() & 15) bytes_.push_back(0);
    return at;
  }
  template <typename T>
  std::uint32_t AddVector(const std::vector<T>& v) {
    return Add(v.data(), v.size() * sizeof(T));
  }
  void Link(std::uint32_t field, std::uint32_t target) {
    std::uint32_t l = EboLinkAdd(bytes_.data() + target);
    links_.push_back(l);
    std::memcpy(bytes_.data() + field, &l, 4);
  }
  Image image() const { return {bytes_.data(), static_cast<std::uint32_t>(bytes_.size())}; }
  Bytes At(std::uint32_t at) const { return image().At(bytes_.data() + at); }
  std::uint8_t* Data(std::uint32_t at) { return bytes_.data() + at; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint32_t> links_;
};

// A DOF mask: per set its ranges {first, count, flags}.
inline std::vector<std::uint8_t> Mask(bool symmetric, const std::vector<std::vector<std::array<std::uint16_t, 3>>>& sets) {
  std::vector<std::uint16_t> w;
  std::uint16_t words = static_cast<std::uint16_t>(sets.size());
  w.push_back(static_cast<std::uint16_t>((words << 1) | (symmetric ? 1 : 0)));
  w.push_back(0);
  std::uint16_t end = 0;
  for (const auto& s : sets) w.push_back(end = static_cast<std::uint16_t>(end + s.size()));
  for (const auto& s : sets)
    for (const auto& r : s) {
      w.push_back(r[0]);
      w.push_back(static_cast<std::uint16_t>(r[1] * 128 + r[2]));
    }
  std::vector<std::uint8_t> b(w.size() * 2);
  std::memcpy(b.data(), w.data(), b.size());
  return b;
}

}  // namespace animtest
