#pragma once
// The user's bingo boards, as the server sends them in the login data and
// in their own message.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zsingleton.h"

#include <cstdint>

class CInPacket;

struct SBingo
{
    static constexpr int kSquares = 11;
    std::uint8_t slot = 0;
    std::uint32_t bingoId = 0;
    std::uint32_t playerIds[kSquares] = {};
    std::uint32_t squares[kSquares] = {};
    std::uint32_t state = 0;
    bool done = false;
};

class CMyBingoPool : public TAutoSingleton<CMyBingoPool>
{
public:
    CMyBingoPool() = default;
    // Replaces the boards with those of the message: a u32 count and per
    // board: u8 slot, u32 bingo id, eleven u32 player ids, eleven u32 square
    // values, u32 state, u8 done. A short message throws 38 and leaves the
    // boards as they were.
    void ReadBoards(CInPacket& in);
    const ZList<SBingo>& GetBoards() const { return m_boards; }

private:
    ZList<SBingo> m_boards;
};
