#include "tools/testserver/gamebodies.h"

namespace ob2test {

Bytes DeckPlayersBody(const std::vector<DeckPlayer>& players)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(players.size()));
    const Bytes block(68, 0);
    for (const DeckPlayer& p : players) {
        w.U32(p.id).U32(p.levelIndex).U32(0);  // id, level index, experience
        w.Raw(block).Raw(block);               // base and bonus attributes
        Bytes status(15, 0);
        status[6] = 2;  // condition
        w.Raw(status);
        w.U32(0).Raw(Bytes(56, 0));            // accessory word, 14 accessory codes
        w.U32(0).Str(u"").Str(p.displayName);  // carried word, text, display name
        w.U8(0).U32(0).U16(0);                 // special kind, two carried words
        for (int i = 0; i < 4; ++i)
            w.U16(p.positions[i]);
        Bytes extras;
        for (int i = 0; i < 4; ++i)
            extras.insert(extras.end(), {38, 0, 0, 0, 0, 0});
        w.Raw(extras);
        w.U32(0).U32(0).U32(0);  // two carried words, no training records
        for (std::uint16_t pos : p.positions)
            w.U16(pos);
    }
    return w.bytes();
}

}  // namespace ob2test
