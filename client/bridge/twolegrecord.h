#pragma once
// The game context's record of a home-and-away tie: two 20-byte blocks and a
// flag, read from a server message for the home-and-away result screen and
// tested by the match set-up.
#include <cstdint>

class CInPacket;

struct STwoLegRecord {
    std::uint8_t first[20] = {};
    std::uint8_t second[20] = {};
    std::uint8_t flag = 0;
};

// One leg of the record: the two users (their room keys), shoot-out and
// goals.
struct STwoLeg {
    std::uint32_t firstUser = 0, secondUser = 0;
    std::uint16_t firstShootOut = 0, secondShootOut = 0, firstGoals = 0, secondGoals = 0;
    // A leg is played once its user pair is set.
    bool Played() const { return firstUser != 0 || secondUser != 0; }
};
// Leg 0 (the first block) or 1 (the second).
STwoLeg TwoLegOf(STwoLegRecord const& record, int leg);

// Reads the flag, the first block and, when the flag is not 0, the second
// block; a record not sent is empty. A message cut short throws the packet
// reader's ZException 38 and leaves the record as it was.
void ReadTwoLegRecord(CInPacket& message, STwoLegRecord& record);
// True when either flag of the first block (bytes 16 and 17) is set.
bool IsTwoLegRecordSet(STwoLegRecord const& record);
