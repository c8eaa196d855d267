#pragma once
// The server's side of the co-op league room: the play-mode menu's room
// (52 with kind 6) answered by the join answer (46, the co-op kind 7), the
// room (49), its users (48: the local user as master in seat 0 and one
// partner in seat 1), their states (52) and the co-op state (57); then the
// room's requests: 58 (answered by 52; ready with every seat taken: 54
// with target 3 to the match waiting room; there, ready again: 63 to the
// co-op match's team management, whose ready brings the start preparation
// (65); the team upload (65) brings the co-op side's data (66), the sides'
// word (66 {1}) the match start (160); the scripted partners' engines
// being no peers, the client's peer connection failure (72) calls the
// match off with an empty 54, back to the match waiting room), 61 (47), 63 (57 and 49), 121
// (48 kind 2, reason 2), 43 (38 kind 4) and 36 (32, and the partner's
// answer), the team search (78: a second partner arrives and gets ready,
// and 46 ends the search), 54 (44; from the match waiting room the co-op
// run ends: 57 with end code 3 and 54 {0, 1}, then the room again). Kick,
// seat moves and settings from a guest are refused (39). Each request's
// body is logged as hex ("[coop] body <id>: ...") for the struct check.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "tools/testserver/rooms/invitationroad.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

// The co-op room and its scripted partners (ids of the co-op band).
constexpr std::uint32_t kCoopRoomNumber = 64100;
constexpr std::uint32_t kCoopFirstPartner = 64001, kCoopSecondPartner = 64002;
constexpr std::uint8_t kCoopFirstRegion = 2;
// The area's team the co-op match plays against (the computer's side).
constexpr std::uint32_t kCoopAreaTeam = 21;
constexpr std::uint8_t kCoopEndTooFew = 3;

// 58 of the co-op room: u8 ready; u32 squad owner; u32 team kind; u32 team
// id; u32 kit; u8 kit choice; u32 state value; u8 0; u16 screen code.
struct CoopStateRequest {
    std::uint8_t ready = 0, kitChoice = 0, zero = 0;
    std::uint32_t owner = 0, kind = 0, team = 0, kit = 0, value = 0;
    std::uint16_t screen = 0;
};
std::optional<CoopStateRequest> ReadCoopStateRequest(const Bytes& fields);

// 63: u8 team size, u8 region.
struct CoopSettingsRequest {
    std::uint8_t size = 0, region = 0;
};
std::optional<CoopSettingsRequest> ReadCoopSettingsRequest(const Bytes& fields);

// The whole of a text message (36, 43): u16 count, UTF-16LE characters.
std::optional<std::u16string> ReadCoopText(const Bytes& fields);

// 57: region, second byte, end code, no entries, no values.
OutMessage MakeCoopState(std::uint8_t region, std::uint8_t endCode);

// The co-op runs' five reward amounts and match count by area and people
// count, from the instance games' table as the client reads it ("|"
// between the columns, "~" between the rows: the area first, the match
// count third, the people count fourth, the five amounts last of 23); none
// when a row does not read.
struct CoopRun {
    std::array<std::uint32_t, 5> amounts {};
    std::uint32_t matches = 0;
};
using CoopRewardTable = std::map<std::pair<std::uint32_t, std::uint32_t>, CoopRun>;
std::optional<CoopRewardTable> ReadCoopRewardTable(const std::string& text);
// The coin spin's reward (the answer to 64) of a run with these amounts:
// the room master's is the fourth (the second of the three that the
// dialog animates), a partner's one that none of the three equals (the
// first and the fifth together).
std::uint32_t CoopSpinAmount(const std::array<std::uint32_t, 5>& amounts, bool master);

// 57 after the run's last match, as the result screen gets it: the area,
// the current index past the schedule, state 2 (the screen starts no
// countdown: the reward dialog follows), the run's matches (the earlier
// ones won 2:1 against the area's teams, the last the played match's goals
// for the users' side and the area's team, won on goals or, level, on the
// shoot-out, else lost) and the users listed.
struct MatchRecordSummary;
OutMessage MakeCoopRunResult(std::uint8_t region, std::uint32_t matches, const MatchRecordSummary& played,
                             std::uint32_t areaTeam, const std::vector<std::uint32_t>& users);

// With `partnerClients` (the desk of further accounts' users) the
// partner's seat is a client's: the room is made with the local user
// alone, and a further account's client that takes the co-op entry (52
// kind 6) joins it. The room's messages go to every client in it; team
// management waits for every client's ready, 66 {1} and team upload (the
// master's is the side's 66); the start hands each client every client's
// set-up (71, from its 77), 67 and 160 with the users; the after-match
// reports (82) are compared, and each result report (80) is answered with
// the evaluation, the run's schedule (57), the result pushes with the
// co-op reward (58) and the settlement. The reward dialog's spin (64) is answered with 58 {0,
// amount} from `rewards` for the room's area and people count.
Responder WithCoopRoad(Responder inner, std::uint32_t localUser, std::u16string localName,
                       std::shared_ptr<InvitationDesk> partnerClients = nullptr, CoopRewardTable rewards = {});

}  // namespace ob2test
