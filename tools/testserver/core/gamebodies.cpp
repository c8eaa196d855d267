/*
 * Serialises squad players, manager slots, news items, room records and co-op runs by appending
 * their fields to a Writer in wire order. Functions that take a Writer add a part to a larger
 * body, while those that return Bytes start a body of their own. The short player form is shared
 * by the deck list and the manager slot. No field is tagged, so moving or resizing one shifts
 * whatever follows it.
 */
#include "tools/testserver/core/gamebodies.h"

#include <cstring>

namespace ob2test {

// Fixed blocks are filled by byte offset in zeroed buffers, so an offset not set here goes out as
// zero.
void WriteShortPlayer(Writer& w, const DeckPlayer& p)
{
    const Bytes block(68, 0);
    Bytes base = block;
    // Raises count only on top of a non-zero stat: stat 70 with raised[2] at 5 puts 75 in bytes 4
    // and 5, while stat 0 leaves out the raises and the main position. Points and contract are
    // written either way.
    if (p.stat != 0) {
        for (int i = 0; i < 23; ++i) {
            const auto v = static_cast<std::uint16_t>(p.stat + p.raised[i]);
            base[2 * i] = static_cast<std::uint8_t>(v);
            base[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
        }
        base[54] = static_cast<std::uint8_t>(p.positions[0]);  // main position (after 23 + 4 words)
        base[55] = static_cast<std::uint8_t>(p.positions[0] >> 8);
    }
    base[60] = static_cast<std::uint8_t>(p.points);  // unspent stat points (value 30)
    base[61] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(p.points) >> 8);
    for (int i = 0; i < 4; ++i)
        base[64 + i] = static_cast<std::uint8_t>(p.contract >> (8 * i));  // term word
    w.U32(p.id).U32(p.levelIndex).U32(0);  // id, level index, experience
    w.Raw(base).Raw(block);                // base and bonus attributes
    // The counters (the ordinary cautions fifth), condition, fatigue, injury.
    Bytes status(15, 0);
    status[4] = p.cautions;
    status[6] = p.condition;
    status[7] = static_cast<std::uint8_t>(p.fatigue), status[8] = static_cast<std::uint8_t>(p.fatigue >> 8);
    status[9] = static_cast<std::uint8_t>(p.injury), status[10] = static_cast<std::uint8_t>(p.injury >> 8);
    w.Raw(status);
    w.U32(0);                              // accessory word, then the 14 codes
    for (std::uint32_t code : p.worn)
        w.U32(code);
    w.U32(0).Str(u"").Str(p.displayName);  // carried word, text, display name
    w.U8(0).U32(0).U16(0);                 // special kind, two carried words
    for (int i = 0; i < 4; ++i)
        w.U16(p.positions[i]);
    Bytes extras;
    for (int i = 0; i < 4; ++i)
        extras.insert(extras.end(), {38, 0, 0, 0, 0, 0});
    w.Raw(extras);
    // A carried word, the current training's region, the training records
    // (28 bytes: region, option, kind, matches left, a byte, state, end time).
    if (!p.trainingRecords.empty()) {
        // Ready-made records take precedence over trainingRegion and trainingOption; each must
        // already be 28 bytes, as nothing here checks it.
        w.U32(p.coopCount).U32(p.currentRegion).U32(static_cast<std::uint32_t>(p.trainingRecords.size()));
        for (const Bytes& r : p.trainingRecords)
            w.Raw(r);
        return;
    }
    w.U32(p.coopCount).U32(p.trainingRegion);
    if (p.trainingRegion == 0) {
        w.U32(0);
        return;
    }
    // A count of 1, then a single record padded to 28 bytes: 1 + 1 + 1 + 4 + 1 + 4 + 16.
    w.U32(1).U8(p.trainingRegion).U8(p.trainingOption).U8(0).U32(0).U8(0).U32(0).Raw(Bytes(16, 0));
}

Bytes DeckPlayersBody(const std::vector<DeckPlayer>& players)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(players.size()));
    for (const DeckPlayer& p : players) {
        WriteShortPlayer(w, p);
        // The long form adds all twelve positions, so the first four go out twice.
        for (std::uint16_t pos : p.positions)
            w.U16(pos);
    }
    return w.bytes();
}

void WriteManagerSlot(Writer& w, const ManagerSlot& s)
{
    w.U32(s.teamId).Str(s.managerName).U32(s.licensedTeamId).U32(s.leagueId).U32(s.managerExperience);
    w.Str(s.customTeamName).U32(s.crest).U8(s.special).U32(s.emblem);
    WriteShortPlayer(w, s.shownPlayer);
    for (std::uint16_t v : s.words)
        w.U16(v);
    w.U8(s.byte).Raw(s.raw, sizeof s.raw);
    for (std::uint32_t v : s.values)
        w.U32(v);
}

Bytes LeagueNewsBody(const std::vector<NewsItem>& items)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(items.size()));
    for (const NewsItem& n : items)
        w.U32(n.id).U8(n.published).U8(n.second).U32(n.age).Str(n.parameter);
    return w.bytes();
}

Bytes RoomRecordBody(const RoomRecord& r)
{
    Writer w;
    // Both counts in this record are one byte, so each list must stay within 255: 256 entries
    // would announce 0 and still be written.
    w.U8(r.code).U8(r.index).U8(r.state).U8(static_cast<std::uint8_t>(r.entries.size()));
    for (const RoomRecord::Entry& e : r.entries) {
        for (std::uint32_t v : e.values)
            w.U32(v);
        w.U8(e.flag);
    }
    w.U8(static_cast<std::uint8_t>(r.values.size()));
    for (std::uint32_t v : r.values)
        w.U32(v);
    return w.bytes();
}

void WriteCoopRun(Writer& w, const CoopRunFields& run)
{
    w.U32(0).U8(run.gameId).U32(run.runValue).U8(static_cast<std::uint8_t>(run.matches.size()));
    for (const CoopMatchFields& m : run.matches) {
        std::uint32_t rating = 0;
        // Copies the float's bits, since a cast would drop the fraction: 7.5 goes out as
        // 0x40F00000.
        std::memcpy(&rating, &m.rating, 4);
        w.U8(255).U8(m.headerPeople).U32(m.opponent).U32(m.own).U32(m.opponentGoals).U32(m.ownPenalties)
            .U32(m.opponentPenalties).U8(m.rowPeople).U32(rating);
    }
}

}  // namespace ob2test
