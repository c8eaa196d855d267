#pragma once
// Writers for ".big" archives (both directory kinds) and packed data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace archivewriter {

using Bytes = std::vector<std::uint8_t>;

struct Member {
  std::string name;
  Bytes data;
};

// "BIG" archive; version 'F' or a digit '1'..'8' (offset width). With a
// trailer, the header ends in an 8-byte block "L231" and four zeros.
Bytes WriteBig(const std::vector<Member>& members, char version = 'F', bool trailer = false);
// 0xC0 0xFB archive: 3-byte offsets and sizes, at most 65535 members.
Bytes WriteC0FB(const std::vector<Member>& members);

// Packed data with flag 0x10 (3-byte size) or 0x90 (4-byte size, chosen for
// data of 16 MiB and more); withSkippedSize adds the flag-bit-0 size field.
Bytes Pack(const std::uint8_t* data, std::size_t size, bool withSkippedSize = false);
inline Bytes Pack(const Bytes& data, bool withSkippedSize = false) {
  return Pack(data.data(), data.size(), withSkippedSize);
}

}  // namespace archivewriter
