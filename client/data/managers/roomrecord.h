#pragma once
// SRoomRecord: the record about the current room that message 57 carries.
// The waiting room, the match result and the co-op screens each read one
// and copy it into the game context, where the screens look it up.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zmap.h"

#include <cstdint>

class CInPacket;

struct SRoomRecord
{
    struct Entry
    {
        std::uint32_t values[5] = {};
        std::uint8_t flag = 0;
        bool operator==(const Entry&) const = default;
    };

    std::int32_t code = 8;
    std::uint8_t index = 255;
    std::int32_t state = 0;
    ZArray<Entry> entries;
    ZArray<std::uint32_t> values;
    // Kept for the screens; the reader leaves it alone.
    ZMap<std::int32_t, std::int32_t, std::int32_t> map;

    // Message 57's body: u8 code, u8 index, u8 state, u8 n, n entries (five
    // u32 and a u8), u8 m, m u32 values. Appends to the arrays; a short body
    // throws the packet's read error with what was read before kept.
    void Read(CInPacket& in);
};
