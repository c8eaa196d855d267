/*
 * Serialises text pairs and city records into message bodies in which a count precedes each
 * variable-length run. StringTableTransfer slices a table and has StringTableChunk write each
 * slice along with the full table's size, while RegionInfo puts all its cities in one message.
 * Nothing is kept between calls.
 */
#include "tools/testserver/core/localdata.h"

#include <algorithm>

namespace ob2test {

OutMessage StringTableChunk(std::uint32_t total, const std::vector<TextPair>& pairs, std::uint32_t unused)
{
    Writer w;
    w.U32(total).U32(unused).U32(static_cast<std::uint32_t>(pairs.size()));
    for (const TextPair& p : pairs)
        w.Str(p.first).Str(p.second);
    return OutMessage::Make(159, w.bytes());
}

std::vector<OutMessage> StringTableTransfer(const std::vector<TextPair>& pairs, std::size_t perMessage)
{
    std::vector<OutMessage> out;
    const auto total = static_cast<std::uint32_t>(pairs.size());
    if (perMessage == 0)
        perMessage = 1;
    // Five pairs at two a message give 0-1, 2-3 and 4, each with total 5. The out.empty() test
    // lets an empty table still produce one message, with total 0.
    for (std::size_t at = 0; at < pairs.size() || out.empty(); at += perMessage) {
        const std::size_t end = std::min(pairs.size(), at + perMessage);
        out.push_back(StringTableChunk(total, std::vector<TextPair>(pairs.begin() + static_cast<std::ptrdiff_t>(at),
                                                                    pairs.begin() + static_cast<std::ptrdiff_t>(end))));
        if (end == pairs.size())
            break;
    }
    return out;
}

OutMessage RegionInfo(const std::vector<RegionCity>& cities)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(cities.size()));
    for (const RegionCity& c : cities) {
        w.U32(static_cast<std::uint32_t>(c.id)).Str(c.region).Str(c.province).Str(c.city);
        // An empty list still writes its 0 length, so all eight keep their positions.
        for (const auto& list : c.lists) {
            w.U32(static_cast<std::uint32_t>(list.size()));
            for (std::int32_t v : list)
                w.U32(static_cast<std::uint32_t>(v));
        }
    }
    return OutMessage::Make(176, w.bytes());
}

} // namespace ob2test
