#pragma once
// The server's writers of the user records it sends inside its messages
// (result tallies, friend records, friend requests, match incidents, the
// player's packed block), written field by field on their own so a fault in
// the client's readers cannot hide behind the same fault here.
#include <array>
#include <cstdint>
#include <string>

#include "tools/testserver/wire.h"

namespace ob2test {

using ResultEntry = std::array<std::int32_t, 9>;

struct ResultTally {
    std::uint32_t kind0 = 0, kind2 = 0, sum1 = 0, sum2 = 0;
    std::array<ResultEntry, 5> history {};
};
// Four u32 and the five results: 196 bytes.
void PutResultTally(Writer& w, const ResultTally& t);

struct FriendRecord {
    std::uint32_t first = 0, second = 0;
    std::u16string name;
    std::array<std::int32_t, 7> values {};
    std::uint8_t profileFill = 0;  // every byte of the 1236-byte profile block
    std::uint16_t p1 = 0;
    std::uint32_t p2 = 0, p3 = 0;
    std::uint16_t p4 = 0;
    std::uint32_t p5 = 0;
    ResultTally tally;
};
void PutFriendRecord(Writer& w, const FriendRecord& f);

struct FriendRequest {
    std::uint32_t key = 0;
    std::u16string name;
    std::array<std::uint16_t, 8> time {};  // year, month, weekday, day, h, m, s, ms
};
void PutFriendRequest(Writer& w, const FriendRequest& r);

struct MatchIncident {
    std::uint8_t a = 0, b = 0, winner = 0, pad = 0;
    std::array<std::int32_t, 8> values {};
};
void PutMatchIncident(Writer& w, const MatchIncident& m);

// The player's packed block with its defaults: fields of 2, 2, 1, 1, 1, 2,
// 2 and 4 bytes, all 0 but the fifth, which is 2.
Bytes DefaultPackedBlock();

} // namespace ob2test
