// The room's further team-edit requests as the server answers them.
#include "tools/testserver/team/teameditroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/team/teammgmtroad.h"

#include <utility>
#include <vector>

namespace ob2test {

// Turns one request body into one 64 reply: the three-byte head is read first, then the sub-code
// picks the case that reads the remaining fields and writes the answer into w. AnswerTeamEdit
// passes on the sub-codes it has no case for with the whole body, so the head is read again here.
// A short read, a leftover byte or an unknown sub-code returns nullopt before w is written.
std::optional<OutMessage> AnswerRoomTeamEditMore(const Bytes& fields, std::uint32_t usn)
{
    Reader r(fields);
    std::uint8_t kind = 0, apply = 0, sub = 0;
    if (!r.U8(kind) || !r.U8(apply) || !r.U8(sub))
        return std::nullopt;
    Writer w;
    switch (sub) {
    case 1: {
        std::uint32_t player = 0;
        std::uint16_t code = 0;
        if (!r.U32(player) || !r.U16(code) || !r.AtEnd())
            return std::nullopt;
        // The word after the sub-code is 0 here, where 11, 14 and 15 put the sender's usn.
        w.U8(1).U32(0).U32(player).U16(code);
        break;
    }
    case 11: {
        std::uint16_t n = 0;
        if (!r.U16(n))
            return std::nullopt;
        std::vector<std::pair<std::uint32_t, std::uint8_t>> rows(n);
        for (auto& [id, condition] : rows)
            if (!r.U32(id) || !r.U8(condition))
                return std::nullopt;
        if (!r.AtEnd())
            return std::nullopt;
        w.U8(11).U32(usn).U16(n);
        for (auto const& [id, condition] : rows)
            w.U32(id).U8(condition);
        break;
    }
    case 14: {
        // The players the server rested: condition 4 and fatigue 0.
        std::uint16_t n = 0;
        if (!r.U16(n))
            return std::nullopt;
        std::vector<std::uint32_t> ids(n);
        for (std::uint32_t& id : ids)
            if (!r.U32(id))
                return std::nullopt;
        if (!r.AtEnd())
            return std::nullopt;
        // Request 14 comes back as sub-code 21 with the count widened from 16 to 32 bits: players
        // 11 and 12 from 5001 give 21, 5001, 2, 11, 12.
        w.U8(21).U32(usn).U32(n);
        for (std::uint32_t id : ids)
            w.U32(id);
        break;
    }
    case 15:
        if (!r.AtEnd())
            return std::nullopt;
        w.U8(15).U32(usn);
        break;
    case 17: {
        std::uint8_t target = 0, source = 0;
        if (!r.U8(target) || !r.U8(source) || !r.AtEnd() || target > 3 || source > 3)
            return std::nullopt;
        // The copy names no player codes: the set's block alone.
        w.U8(17).U8(target).U16(0);
        Bytes block(134, 0);
        // Only the block's first four bytes are set, low byte first: 0x01020304 would be stored as
        // 04 03 02 01.
        const std::uint32_t formation = SampleSetFormation(source);
        for (int i = 0; i < 4; ++i)
            block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(formation >> (8 * i));
        w.Raw(block);
        break;
    }
    default: return std::nullopt;
    }
    return OutMessage::Make(64, w.bytes());
}

}  // namespace ob2test
