// The team-edit requests beyond the commands' own, and messages 18, 62 and
// 286.
#include "client/screens/team/teameditmsg.h"

#include "client/data/managers/instantteam.h"
#include "client/net/packet.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/team/parts/tmtext.h"

#include <algorithm>

namespace {

std::vector<std::uint8_t> TemHeader(std::uint8_t gameKind, std::uint8_t apply, std::uint8_t sub)
{
    return {gameKind, apply, sub};
}

} // namespace

std::vector<std::uint8_t> BuildSetPositionBody(std::uint8_t gameKind, std::uint8_t apply, std::uint32_t player,
                                               std::uint16_t code)
{
    std::vector<std::uint8_t> b = TemHeader(gameKind, apply, kSetPositionSubCode);
    TmPutU32(b, player);
    TmPutU16(b, code);
    return b;
}

std::vector<std::uint8_t> BuildConditionBody(std::uint8_t gameKind, std::uint8_t apply,
                                             std::vector<std::pair<std::uint32_t, std::uint8_t>> const& players)
{
    if (players.empty())
        return {};
    std::vector<std::uint8_t> b = TemHeader(gameKind, apply, kConditionSubCode);
    const std::size_t n = std::min<std::size_t>(players.size(), 0xFFFF);
    TmPutU16(b, static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        TmPutU32(b, players[i].first);
        TmPutU8(b, players[i].second);
    }
    return b;
}

std::vector<std::uint8_t> BuildOuterTripleBody(std::uint8_t gameKind, std::uint8_t apply, std::uint32_t a,
                                               std::uint32_t b, std::uint32_t c)
{
    std::vector<std::uint8_t> out = TemHeader(gameKind, apply, kOuterTripleSubCode);
    for (std::uint32_t v : {a, b, c})
        TmPutU32(out, v);
    return out;
}

std::vector<std::uint8_t> BuildOuterRecordBody(std::uint8_t gameKind, std::uint8_t apply, std::uint32_t a,
                                               std::uint16_t b, std::uint32_t c, std::uint16_t d, std::uint8_t e)
{
    std::vector<std::uint8_t> out = TemHeader(gameKind, apply, kOuterRecordSubCode);
    TmPutU32(out, a);
    TmPutU16(out, b);
    TmPutU32(out, c);
    TmPutU16(out, d);
    TmPutU8(out, e);
    return out;
}

std::vector<std::uint8_t> BuildRoomPlayersBody(std::uint8_t gameKind, std::vector<std::uint32_t> const& ids)
{
    std::vector<std::uint8_t> b = TemHeader(gameKind, 0, kRoomPlayersSubCode);
    const std::size_t n = std::min<std::size_t>(ids.size(), 0xFFFF);
    TmPutU16(b, static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        TmPutU32(b, ids[i]);
    return b;
}

SRoomRestAsk RoomRestAsk(std::optional<std::int32_t> value197, bool excludedRoom)
{
    SRoomRestAsk a;
    if (excludedRoom || !value197)
        return a;
    a.rest = *value197 == 1 || *value197 == 2;
    a.bonus = a.rest || *value197 == 3;
    return a;
}

std::vector<std::uint8_t> BuildSideBonusBody(std::uint8_t gameKind) { return TemHeader(gameKind, 0, kSideBonusSubCode); }

std::vector<std::uint8_t> BuildCopyTacticBody(std::uint8_t gameKind, std::uint8_t apply, std::uint8_t target,
                                              std::uint8_t source)
{
    std::vector<std::uint8_t> b = TemHeader(gameKind, apply, kCopyTacticSubCode);
    TmPutU8(b, target);
    TmPutU8(b, source);
    return b;
}

std::vector<std::uint8_t> BuildSlotOffsetBody(std::uint8_t gameKind, std::uint8_t apply, std::uint8_t set,
                                              std::uint8_t slot, std::uint32_t player, std::int32_t dx, std::int32_t dy)
{
    std::vector<std::uint8_t> b = TemHeader(gameKind, apply, kSlotOffsetSubCode);
    TmPutU8(b, set);
    TmPutU8(b, slot);
    if (slot == kEverySlot)
        return b;
    TmPutU32(b, player);
    TmPutU32(b, static_cast<std::uint32_t>(dx));
    TmPutU32(b, static_cast<std::uint32_t>(dy));
    return b;
}

std::vector<std::uint8_t> BuildSlotInstructionBody(std::uint8_t gameKind, std::uint8_t apply, std::uint8_t set,
                                                   std::uint8_t slot, std::int8_t a, std::int8_t b)
{
    std::vector<std::uint8_t> out = TemHeader(gameKind, apply, kSlotInstructionSubCode);
    TmPutU8(out, set);
    TmPutU8(out, slot);
    if (slot == kEverySlot)
        return out;
    TmPutU8(out, static_cast<std::uint8_t>(a));
    TmPutU8(out, static_cast<std::uint8_t>(b));
    return out;
}

std::vector<std::uint8_t> BuildDeleteTacticBody(std::uint8_t gameKind, std::uint8_t apply, std::uint8_t set)
{
    std::vector<std::uint8_t> b = TemHeader(gameKind, apply, kDeleteTacticSubCode);
    TmPutU8(b, set);
    return b;
}

std::vector<std::uint8_t> BuildStoreSetBody(std::uint8_t gameKind, std::uint8_t apply, std::uint8_t stored)
{
    std::vector<std::uint8_t> b = TemHeader(gameKind, apply, kStoreSetSubCode);
    TmPutU8(b, stored);
    return b;
}

std::vector<std::uint8_t> BuildTeamResendBody(INSTANTTEAM const& team)
{
    // The team save's rows and block without its three header bytes.
    std::vector<std::uint8_t> b = BuildSaveTeamBody(team, 0);
    b.erase(b.begin(), b.begin() + 3);
    return b;
}

std::vector<std::uint8_t> BuildCoopEntryBody(std::uint8_t flag, INSTANTTEAM const& team)
{
    CSendPacket out(kCoopEntryMessage);
    out.WriteU8(flag);
    team.Coop.Write(out);
    // The payload starts with the two bytes of the message id.
    return std::vector<std::uint8_t>(out.GetPayload() + 2, out.GetPayload() + out.GetLength());
}

std::vector<std::uint8_t> BuildTrainingReturnBody(std::uint32_t player)
{
    std::vector<std::uint8_t> b;
    TmPutU32(b, player);
    return b;
}
