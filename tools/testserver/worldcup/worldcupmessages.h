#pragma once
// The server's world-cup, world-tour and tournament messages and its
// operator data, written field by field.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/core/wire.h"

namespace ob2test {

// The room fields of 196 and 199.
struct PvpRoomFields {
    std::uint32_t creator = 0, room = 0;
    std::uint8_t option1 = 0, option2 = 0, flag = 0;
    std::uint32_t value1 = 0, value2 = 0;
    std::uint8_t furtherOption = 0;
    std::uint32_t pvpValue = 0; // 196 only
};
// 196: u8 ok; on success the room fields, u16, u32 PvP value.
OutMessage MakeWorldCupPvpMatch(std::uint8_t ok, const PvpRoomFields& f = {});
// 198: u8 ok, u32 inviter.
OutMessage MakeWorldCupPvpInvite(std::uint8_t ok, std::uint32_t inviter);
// 199: u8 result; for result 1 the room fields and a u32.
OutMessage MakeWorldCupPvpInviteAccepted(std::uint8_t result, const PvpRoomFields& f = {});
// 205: u32 kind; kind 0: u32 n and n {item, count}; kinds 2 and 3: u32 stage.
struct RewardPair {
    std::uint32_t item = 0, count = 0;
};
OutMessage MakeWorldCupResult(std::uint32_t kind, std::uint32_t stage = 0, const std::vector<RewardPair>& rewards = {});
// 212: u8 state, u8 value.
OutMessage MakeSuperTournamentState(std::uint8_t state, std::uint8_t value);
// 266: u32 busy; when zero, u32 code.
OutMessage MakeWorldTourConnect(std::uint32_t busy, std::uint32_t code);
// 268: seven u32, a 20-byte block, u32 n, u32, n entries of four u32, u32
// flags, u32 m.
struct WorldTourSeason {
    std::uint32_t v[7] = {};
    std::uint8_t block[20] = {};
    std::vector<std::array<std::uint32_t, 4>> entries;
    std::uint32_t flags = 0, m = 0;
};
OutMessage MakeWorldTourSeasonResult(const WorldTourSeason& s);
// 146, 207, 216, 280, 281: plain u32 values.
OutMessage MakeU32Message(std::uint16_t id, const std::vector<std::uint32_t>& values);

// 265: the operator data entries.
struct GMEntry {
    std::uint8_t kind = 0;
    std::uint32_t sn = 0;
    Bytes body; // the kind's part as it travels
};
GMEntry GMWebBanner(std::uint32_t sn, std::uint8_t type, std::uint8_t show, const std::u16string& url);
GMEntry GMSnow(std::uint32_t sn, std::uint8_t show);
GMEntry GMLegendary(std::uint32_t sn, std::uint8_t nationality,
                    const std::vector<std::pair<std::uint32_t, std::uint8_t>>& players);
struct DailyLimit {
    std::uint32_t itemCode = 0, item = 0;
    std::uint8_t flag = 0;
    std::uint32_t limit = 0;
};
GMEntry GMDailyLimit(std::uint32_t sn, const std::vector<DailyLimit>& limits);
// Times as year, month, day of week, day, hour, minute, second, ms.
GMEntry GMWeeklyBoard(std::uint32_t sn, std::uint8_t mission, const std::array<std::uint16_t, 8>& start,
                      const std::array<std::uint16_t, 8>& end);
GMEntry GMAbilityBonus(std::uint32_t sn, const std::array<std::int32_t, 26>& values);
OutMessage MakeGMData(const std::vector<GMEntry>& entries);

} // namespace ob2test
