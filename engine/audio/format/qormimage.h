/*
 * Builds a whole module image in memory from three lists of named entries. The fixed-size header
 * and tables are laid out first, zero-filled, and the names are appended behind them while the
 * entries are written. Each entry holds its name's offset from the start of the image, and numbers
 * are stored low byte first.
 */
#pragma once
// Module images in the message system's file layout: the header with the
// three counts and the module id, the event, class and variable tables,
// then the names. For the image builder and tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t QORM_IMAGE_HEADER_BYTES = 40;
constexpr std::size_t QORM_IMAGE_ENTRY_BYTES = 12;
constexpr std::size_t QORM_IMAGE_VARIABLE_BYTES = 16;

struct QormImageEntry {
  std::string name;
  std::uint16_t nameId;
  std::int32_t value;  // variables only
};

inline std::vector<std::uint8_t> QormBuildImage(std::uint16_t moduleId, const std::vector<QormImageEntry>& events,
                                                const std::vector<QormImageEntry>& classes,
                                                const std::vector<QormImageEntry>& variables) {
  const std::size_t tables = QORM_IMAGE_HEADER_BYTES + QORM_IMAGE_ENTRY_BYTES * (events.size() + classes.size()) +
                             QORM_IMAGE_VARIABLE_BYTES * variables.size();
  std::vector<std::uint8_t> image(tables, 0);
  // The writers index the vector afresh each time, because appending a name may move its storage.
  auto put16 = [&](std::size_t at, std::uint32_t v) {
    image[at] = std::uint8_t(v);
    image[at + 1] = std::uint8_t(v >> 8);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  // The counts are 16-bit fields, so a list may hold at most 65535 entries.
  put16(10, std::uint32_t(events.size()));
  put16(12, std::uint32_t(classes.size()));
  put16(14, std::uint32_t(variables.size()));
  put16(16, moduleId);
  auto name = [&](const std::string& text) {
    const std::size_t at = image.size();
    image.insert(image.end(), text.begin(), text.end());
    image.push_back(0);
    return std::uint32_t(at);
  };
  // With two events and one class, the class entry is at 64, the variables start at 76, and one
  // variable puts the first name at 92.
  std::size_t at = QORM_IMAGE_HEADER_BYTES;
  for (const auto* list : {&events, &classes}) {
    for (const QormImageEntry& e : *list) {
      put32(at + 4, name(e.name));
      put16(at + 8, e.nameId);
      at += QORM_IMAGE_ENTRY_BYTES;
    }
  }
  for (const QormImageEntry& v : variables) {
    // A variable has its value where the other entries have the name offset, which moves its name
    // offset and id four bytes on.
    put32(at + 4, std::uint32_t(v.value));
    put32(at + 8, name(v.name));
    put16(at + 12, v.nameId);
    at += QORM_IMAGE_VARIABLE_BYTES;
  }
  return image;
}
