// The server's world-cup, world-tour and tournament messages and its
// operator data.
#include "tools/testserver/worldcup/worldcupmessages.h"

#include <array>

namespace ob2test {

namespace {

// Shared front part of 196 and 199, so both carry the room in the same order. It leaves out
// pvpValue, which the 196 builder appends itself.
void WriteRoom(Writer& w, const PvpRoomFields& f)
{
    w.U32(f.creator).U32(f.room).U8(f.option1).U8(f.option2).U8(f.flag).U32(f.value1).U32(f.value2).U8(
        f.furtherOption);
}

} // namespace

OutMessage MakeWorldCupPvpMatch(std::uint8_t ok, const PvpRoomFields& f)
{
    Writer w;
    w.U8(ok);
    // A zero ok ends the body after one byte and f is not read, which is why the declaration can
    // default it.
    if (ok) {
        WriteRoom(w, f);
        w.U16(0).U32(f.pvpValue);
    }
    return OutMessage::Make(196, w.bytes());
}

OutMessage MakeWorldCupPvpInvite(std::uint8_t ok, std::uint32_t inviter)
{
    Writer w;
    w.U8(ok).U32(inviter);
    return OutMessage::Make(198, w.bytes());
}

OutMessage MakeWorldCupPvpInviteAccepted(std::uint8_t result, const PvpRoomFields& f)
{
    Writer w;
    w.U8(result);
    // Stricter than the test in 196: a result of 2 is sent as a single byte, just like 0, without
    // the room.
    if (result == 1) {
        WriteRoom(w, f);
        w.U32(0);
    }
    return OutMessage::Make(199, w.bytes());
}

OutMessage MakeWorldCupResult(std::uint32_t kind, std::uint32_t stage, const std::vector<RewardPair>& rewards)
{
    Writer w;
    w.U32(kind);
    // Kind decides which argument travels. Stage is ignored for kind 0 and rewards for the others;
    // kind 1, or one above 3, sends the kind alone. Two rewards under kind 0 give 4 + 4 + 2 * 8 =
    // 24 bytes.
    if (kind == 0) {
        w.U32(static_cast<std::uint32_t>(rewards.size()));
        for (const RewardPair& r : rewards)
            w.U32(r.item).U32(r.count);
    } else if (kind == 2 || kind == 3) {
        w.U32(stage);
    }
    return OutMessage::Make(205, w.bytes());
}

OutMessage MakeSuperTournamentState(std::uint8_t state, std::uint8_t value)
{
    Writer w;
    w.U8(state).U8(value);
    return OutMessage::Make(212, w.bytes());
}

OutMessage MakeWorldTourConnect(std::uint32_t busy, std::uint32_t code)
{
    Writer w;
    w.U32(busy);
    if (busy == 0)
        w.U32(code);
    return OutMessage::Make(266, w.bytes());
}

// The fixed parts take 28 + 20 + 8 + 8 = 64 bytes and each entry adds 16, so two entries make a
// body of 96 bytes.
OutMessage MakeWorldTourSeasonResult(const WorldTourSeason& s)
{
    Writer w;
    for (std::uint32_t v : s.v)
        w.U32(v);
    w.Raw(s.block, sizeof s.block);
    w.U32(static_cast<std::uint32_t>(s.entries.size())).U32(0);
    for (const auto& e : s.entries)
        for (std::uint32_t v : e)
            w.U32(v);
    w.U32(s.flags).U32(s.m);
    return OutMessage::Make(268, w.bytes());
}

// No count goes before the values, so the caller must pass exactly as many as the layout of that
// id holds.
OutMessage MakeU32Message(std::uint16_t id, const std::vector<std::uint32_t>& values)
{
    Writer w;
    for (std::uint32_t v : values)
        w.U32(v);
    return OutMessage::Make(id, w.bytes());
}

GMEntry GMWebBanner(std::uint32_t sn, std::uint8_t type, std::uint8_t show, const std::u16string& url)
{
    Writer w;
    w.U8(type).U8(show).Str(url);
    return {0, sn, w.bytes()};
}

GMEntry GMSnow(std::uint32_t sn, std::uint8_t show)
{
    Writer w;
    w.U8(show);
    return {1, sn, w.bytes()};
}

GMEntry GMLegendary(std::uint32_t sn, std::uint8_t nationality,
                    const std::vector<std::pair<std::uint32_t, std::uint8_t>>& players)
{
    Writer w;
    // The count must match the pairs that follow, five bytes each: three players make 1 + 4 + 15 =
    // 20 bytes.
    w.U8(nationality).U32(static_cast<std::uint32_t>(players.size()));
    for (const auto& [id, percent] : players)
        w.U32(id).U8(percent);
    return {2, sn, w.bytes()};
}

GMEntry GMDailyLimit(std::uint32_t sn, const std::vector<DailyLimit>& limits)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(limits.size()));
    for (const DailyLimit& l : limits)
        w.U32(l.itemCode).U32(l.item).U8(l.flag).U32(l.limit);
    return {3, sn, w.bytes()};
}

GMEntry GMWeeklyBoard(std::uint32_t sn, std::uint8_t mission, const std::array<std::uint16_t, 8>& start,
                      const std::array<std::uint16_t, 8>& end)
{
    Writer w;
    w.U8(mission);
    // All of start goes out before any of end, not in pairs, giving 1 + 16 + 16 = 33 bytes.
    for (std::uint16_t v : start)
        w.U16(v);
    for (std::uint16_t v : end)
        w.U16(v);
    return {4, sn, w.bytes()};
}

GMEntry GMAbilityBonus(std::uint32_t sn, const std::array<std::int32_t, 26>& values)
{
    Writer w;
    // The cast keeps the bit pattern, so -1 travels as FFFFFFFF. The number of values is fixed at
    // 26 and is not sent.
    for (std::int32_t v : values)
        w.U32(static_cast<std::uint32_t>(v));
    return {5, sn, w.bytes()};
}

OutMessage MakeGMData(const std::vector<GMEntry>& entries)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(entries.size()));
    // No length is written before a body, so the entry's kind alone tells a reader where the next
    // entry begins. A body that does not fit its kind would shift all entries after it.
    for (const GMEntry& e : entries)
        w.U8(e.kind).U32(e.sn).Raw(e.body);
    return OutMessage::Make(265, w.bytes());
}

} // namespace ob2test
