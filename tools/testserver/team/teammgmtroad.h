#pragma once
// The server's side of the room team management commands: the team-edit
// requests (68 sub-codes 2, 3, 19, 24, 27) answered by the room's team-edit
// reply (64), the recovery request (135) by 141, and the item pool's
// requests (89 kinds 5, 6, 7, 11, 15) by 89. Each reader takes the body
// field by field apart from the client's writers; a body that does not
// read whole is not answered.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

// The formation id the room holds for tactic set s after a load or swap.
inline std::uint32_t SampleSetFormation(int s) { return 101 + static_cast<std::uint32_t>(s); }

std::optional<OutMessage> AnswerTeamEdit(const Bytes& fields, std::uint32_t usn);
// 135: u8 game kind, u8 stand-alone, u32 team serial, u32 player, u32 team.
std::optional<OutMessage> AnswerRecovery(const Bytes& fields);
std::optional<OutMessage> AnswerItemPool(const Bytes& fields);

// 62, a co-op leader's entry: u8 flag, u8 present; when present five u32
// takers, u8 n, n x (u32 player, u32 owner), then four x (u32, u8 m, m
// bytes). The server hands it to the group's other members (none on this
// connection); the entry's (player, owner) pairs when it reads whole.
struct SCoopEntryRead {
    std::uint8_t flag = 0;
    bool present = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> owners;
};
std::optional<SCoopEntryRead> ReadCoopEntry(const Bytes& fields);
// 163, the single-player start: u8 0, the banner, the two presentation
// values as given (the client cuts each to 3).
OutMessage MakeSoloGameStart(const std::u16string& banner, std::uint8_t bandwidth, std::uint8_t latency);
// 56 on team management: the team index and a side's co-op entry block
// (present, five takers, the (player, owner) pairs, four empty entries).
OutMessage MakeCoopEntryBlock(std::uint8_t teamIndex, const std::uint32_t (&takers)[5],
                              const std::vector<std::pair<std::uint32_t, std::uint32_t>>& players);
// 167: u8 kind (17 the pick released, 18 the own team rebuilt).
OutMessage MakePlayerState(std::uint8_t kind);
// 161: a user's record; the opposing leader's carries 28 bytes and a u32.
OutMessage MakeUserRecord(std::uint32_t usn, bool withRecord);

}  // namespace ob2test
