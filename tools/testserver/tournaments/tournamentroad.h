#pragma once
// The server's side of the super tournament and the special event. The
// super tournament's search (78, kind 3) is answered by the room's entry
// (46) at once: the match found; its cancel and prize requests (78 kind 3
// sub-codes 1 and 2) and the reward choice (126) are logged. The special
// event's requests (298): the state (0) and the past tournaments (3) are
// answered by 351 with the account's tournament; the team choice (1) by 351
// sub-code 1 with an empty text (the entry taken) and the new state; the
// decline (4) is logged. Its search (78, kind 4) is answered by the room's
// entry (46) naming the opponent's team. Every request is logged with its
// body in hex for the body checker.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

constexpr std::uint32_t kSuperRoomNumber = 77101, kEventRoomNumber = 77102;
// The special event's opponent team (its national team) and the account's
// latest tournament number; tournaments 5, 4 and 2 are stored.
constexpr std::uint32_t kEventOpponentTeam = 1353, kEventTournamentNo = 5;

struct EventState {
    std::uint32_t tournament = kEventTournamentNo, team = 0;
    std::uint8_t stage = 1;
    bool entered = false;
};
// 351 sub-codes 0 (the state), 1 (the entry's answer), 2 (a result), 3 (the
// past tournaments 5, 4 and 2), 4 (the opponent gone).
OutMessage MakeEventState(const EventState& s);
OutMessage MakeEventEntryAnswer(const std::u16string& refusal, const EventState& s);
OutMessage MakeEventResult(std::uint8_t kind);
OutMessage MakeEventPastTournaments(const EventState& s);
OutMessage MakeEventOpponentGone(std::uint32_t team);

// The tournament rooms' users: the local user in seat 0 and the opponent
// (the room's host) in seat 5, the super room's playing their own squads,
// the special room's national teams with their event histories.
constexpr std::uint32_t kTournamentOpponent = 92001, kTournamentPastOpponent = 92002;
constexpr std::uint32_t kSuperLocalTeam = 1335, kSuperOpponentTeam = 1340;
// 175 (super) or 299 (special): 49 with the room's mode flag, 48 for both
// users (the special room's with their histories), 52 for both.
std::vector<OutMessage> MakeTournamentRoom(bool special, std::uint32_t localUser, const std::u16string& localName,
                                           std::uint32_t localTeam);

// What an account's case adds: the running events the event list (151)
// names, pushed once ahead of the first lobby entry's (296) answers (none
// when empty), and a special-event result (351/2 of that kind) pushed once
// after the first state (351/0), 0 for none.
struct TournamentCase {
    std::vector<std::uint32_t> events;
    std::uint8_t eventResult = 0;
};
OutMessage MakeRunningEvents(const std::vector<std::uint32_t>& events);

// The rooms' requests (175, 299) and, while in a room, 57 (55), 58 (52;
// with ready set 63 follows), 54 (44); 80, 69 and 77 logged.
Responder WithTournamentRoad(Responder inner, std::uint32_t localUser = 0, std::u16string localName = {},
                             TournamentCase withCase = {});

}  // namespace ob2test
