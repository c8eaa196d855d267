#pragma once
// The server's side of the client's translated texts and region tree: the
// string table sent in pieces (159) and the region tree (176).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/testserver/core/wire.h"

namespace ob2test {

using TextPair = std::pair<std::u16string, std::u16string>;

// 159: the total of the whole transfer, a value the client ignores, and this
// message's pairs.
OutMessage StringTableChunk(std::uint32_t total, const std::vector<TextPair>& pairs, std::uint32_t unused = 0);
// A whole table as consecutive 159 messages of at most `perMessage` pairs.
std::vector<OutMessage> StringTableTransfer(const std::vector<TextPair>& pairs, std::size_t perMessage);

struct RegionCity {
    std::int32_t id = 0;
    std::u16string region, province, city;
    std::vector<std::int32_t> lists[8];
};
// 176: the whole region tree.
OutMessage RegionInfo(const std::vector<RegionCity>& cities);

} // namespace ob2test
