#pragma once
// The room's team-edit replies (64) applied to the two sides' team records,
// every sub-code the room reads: a player's position (1), the swap (2), the
// formation (3), the set-piece takers and markers (4), the team save (9),
// conditions (11), fatigue resets (12, 13), the side bonus (15), condition
// resets (16), a tactic set saved (17), an opponent's block (18), another
// user's four tactic sets (19), condition and fatigue resets (21), the
// tactic swap (24), a stored set made current (27), look blocks (28) and an
// injury (29). Each body is read whole before anything is applied; the
// screen shows what the effect names (refreshes, side views, chat lines,
// boxes, requests).
#include "client/data/managers/userrecords.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CInPacket;
class COBPermanentData;

// Markers of a takers reply stop after this many pairs.
constexpr int kMaxMarkerPairs = 22;

// The body of a takers reply (4) after its leading word: the captain, the
// left and right corner, free-kick and penalty takers as the wire orders
// them, then the marker pairs up to a marker of 0, the body's end or the
// limit.
struct STakersBody {
    std::uint32_t takers[5] = {};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> markers;
};
STakersBody ReadTakersBody(CInPacket& in);
// The takers' log lines of a request sent or a reply received: a rule,
// the heading with the team's number and name, the five takers and each
// man-marking pair.
void LogTakers(bool sent, int team, char const* name, STakersBody const& body);
// The wire's takers order into a tactic block's roles (captain 0, penalty
// 1, free kick 2, left 3, right 4).
void StoreTakers(SFormationSlots& block, STakersBody const& body);

// The body of a tactic-set copy (17): the set, each player's code in it,
// then the set's block.
struct STacticCopyBody {
    std::uint8_t set = 0;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> codes;
    SFormationSlots block;
};
STacticCopyBody ReadTacticCopyBody(CInPacket& in);

struct STeamEditEffect {
    int side = 2;        // 0 own, 1 opponent, 2 neither (nothing applied)
    bool applied = false;
    std::uint32_t a = 0, b = 0; // the swapped players
    bool missingPlayer = false; // a swap naming a player the side lacks
    // Match entry: a manager's player who came into the entry (swap), the
    // one he replaced, and the manager.
    std::uint32_t incoming = 0, outgoing = 0, incomingOwner = 0;
    std::uint8_t sets[2] = {};  // 24: the two tactic sets exchanged
    bool loadRefused = false;   // 27 with ok 0
    std::uint8_t stored = 0;    // 27: 1 for A, 2 for B
    long usn = 0;
    bool bonus = false;          // 15: the side's +1 flag is to be set
    bool sideView = false;       // the side's mini pitch is to be drawn again
    bool clearSelection = false; // 1: the player selection is cleared
    bool takers = false;         // 4: the side's takers changed
    std::u16string box;          // a message box to show
};

// What the reply needs of the room: the side of a user serial, the local
// user, whether he leads his group, and match-entry mode.
struct STeamEditRoom {
    std::function<int(long)> sideOf;
    long localUsn = 0;
    bool localLeads = true;
    bool matchEntryMode = false;
    // A stand-alone screen's own league team: a swap there exchanges the
    // four current codes unless both stand on the pitch.
    bool standalone = false;
    // Match entry: a manager's copy of one of his players (null: none).
    std::function<OBMMPlayer const*(std::uint32_t owner, std::uint32_t player)> ownerCopy;
    // The formations a formation answer moves the players by (null: the
    // process's static data).
    COBPermanentData const* data = nullptr;
};

// sides[0] and sides[1] may be null. A short body (or a count past its
// end) throws the packet reader's error before anything is applied.
STeamEditEffect ApplyRoomTeamEdit(std::uint8_t sub, CInPacket& in, STeamEditRoom const& room,
                                  SUserTeamRecord* const (&sides)[2]);
