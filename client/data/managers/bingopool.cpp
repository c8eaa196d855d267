// The bingo boards' reader.
#include "client/data/managers/bingopool.h"

#include "client/net/packet.h"

#include <utility>

namespace {
constexpr std::uint32_t kBoardWireBytes = 1 + 4 + 4 * SBingo::kSquares * 2 + 4 + 1;
}

void CMyBingoPool::ReadBoards(CInPacket& in)
{
    // Read aside: a message that ends early must not cost the boards held.
    ZList<SBingo> boards;
    const std::uint32_t count = in.ReadBoundedCount(4, kBoardWireBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        SBingo b;
        b.slot = in.ReadU8();
        b.bingoId = in.ReadU32();
        for (std::uint32_t& id : b.playerIds)
            id = in.ReadU32();
        for (std::uint32_t& v : b.squares)
            v = in.ReadU32();
        b.state = in.ReadU32();
        b.done = in.ReadU8() != 0;
        boards.AddTail(b);
    }
    m_boards = std::move(boards);
}
