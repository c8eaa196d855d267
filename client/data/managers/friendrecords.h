#pragma once
// The small records the server sends about other users: the result tally of
// a friend or list row, the friend record, the friend request, the member
// set of a one-to-one chat, and the knockout bracket's match incidents with
// the bracket questions the tournament screens ask of them.
#include "client/core/app/appservices.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/userbaseinfo.h"
#include "platform/base/wintypes.h"

#include <cstdint>

class CInPacket;
class CSendPacket;

// Names of other users are kept to this many characters.
constexpr int kFriendNameChars = 14;

// One result: nine values. Values 0 and 1 are amounts the tally sums,
// value 4 the result kind; the others are carried as received.
struct SResultEntry
{
    static constexpr std::uint32_t kWireBytes = 36;
    static constexpr int kKindIndex = 4;
    std::int32_t values[9] = {};
    std::int32_t Kind() const { return values[kKindIndex]; }
    void Read(CInPacket& in);
};

// Counts of the kind-0 and kind-2 results, the sums of their two amounts
// and the last five results, newest first. Wire: four u32, then the five
// results as one 180-byte block.
struct SResultTally
{
    static constexpr int kHistory = 5;
    static constexpr std::uint32_t kWireBytes = 16 + kHistory * SResultEntry::kWireBytes;

    std::uint32_t kind0Count = 0;
    std::uint32_t kind2Count = 0;
    std::uint32_t firstSum = 0;
    std::uint32_t secondSum = 0;
    SResultEntry history[kHistory];

    void Read(CInPacket& in);
    void Write(CSendPacket& out) const;
    // Folds one result in: counts by kind, adds the two amounts (wrapping)
    // and pushes it onto the history, dropping the oldest.
    SResultTally& AddResult(const SResultEntry& entry);
};

// A friend as the friend list holds it.
struct OBMyFriend
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    char16_t name[kShortNameLength + 1] = {};
    std::int32_t values[7] = {-1, -1, -1, 0, 0, 0, 0};
    SUserBaseInfo profile;
    // Two values the friend record carries beside what the wire fills: a
    // new entry holds 10 and 1 in them until the list's owner sets them.
    std::int32_t afterProfile = kAfterProfileDefault;
    SResultTally tally;
    std::int32_t lastValue = kLastValueDefault;
    static constexpr std::int32_t kAfterProfileDefault = 10;
    static constexpr std::int32_t kLastValueDefault = 1;

    // Two u32, the name (cut to 14 characters), seven u32, the profile block
    // and the tally. A short message throws 38 and keeps what was read.
    void Read(CInPacket& in);
    ZXStringW GetName() const { return ZXStringW(name); }
};

// A pending friend request.
struct OBFriendRequest
{
    std::uint32_t key = 0; // the request map's key
    char16_t name[kShortNameLength + 1] = {};
    SYSTEMTIME requestTime {};

    // The key, the name (cut to 14 characters) and the 16-byte time.
    void Read(CInPacket& in);
    ZXStringW GetName() const { return ZXStringW(name); }
};

// Reads a name text and keeps at most 14 characters of it.
void ReadShortName(CInPacket& in, char16_t (&field)[kShortNameLength + 1]);

// One member of a one-to-one chat.
struct SIMMember
{
    std::uint32_t id1 = 0;
    std::uint32_t id2 = 0;
    ZXStringW text;
};

// The members of a one-to-one chat in the order they joined, with the stamp
// of the list the window holds.
struct SIMMemberSet
{
    ZSet<SIMMember> members;
    std::uint32_t stamp = 0;

    // Stamp, count, then id1, id2 and text of each member.
    void Write(CSendPacket& out) const;
    // A list stamped older than ours changes nothing and the rest is not
    // read; otherwise it replaces the members (a pair of ids listed twice
    // keeps its first text). Our stamp stays.
    void Read(CInPacket& in);
};

// One match of a knockout bracket: the two slots that met and the winner's,
// then eight values carried along. Slots are 0 to 19.
struct SMatchIncident
{
    static constexpr std::uint32_t kWireBytes = 36;
    std::uint8_t slotA = 0, slotB = 0, winner = 0, pad = 0;
    std::int32_t values[8] = {0, 0, 0, 0, 0, 0, 16, 16};

    void Read(CInPacket& in);
};

// The slot value that names no slot.
constexpr int kNoBracketSlot = 20;

// Empties the list, reads a u8 count and that many incidents.
void ReadMatchIncidents(ZList<SMatchIncident>& list, CInPacket& in);
// Incidents whose winner is the slot.
int CountWins(const ZList<SMatchIncident>& list, int slot);
// The slot with as many wins in the same block of 2^(wins+1) slots, or 20.
int FindNextOpponent(int slot, const ZList<SMatchIncident>& list);
// The most wins of one slot, counting only incidents won by one of their
// two slots; 0 for an empty list.
int MaxWins(const ZList<SMatchIncident>& list);
// The first incident of the slot whose two slots lie in neighbouring blocks
// of 2^stage: 1 and a copy in `out`, or 0.
int FindStageIncident(const ZList<SMatchIncident>& list, SMatchIncident& out, int slot, int stage);
