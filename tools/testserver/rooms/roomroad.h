#pragma once
// The server's side of the waiting room: the matchmaker's automatic match
// (73) that seats the user in a scripted second user's room, the room's
// messages (46, 49, 48, 52, 55, 44), and readers of the room's requests
// (58 ready, 54 leave, 57 ball list, 77 local network information, 83 game
// type), each decoded field by field apart from the client's packet code.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/core/gamebodies.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/core/systemmessages.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

// The room the server seats the user in.
constexpr std::uint32_t kSampleRoomNumber = 1201;
constexpr std::uint32_t kSampleRoomKey = 77001;
constexpr std::uint32_t kSampleHostUser = 2002;

// 58: u8 ready; u32 team serial; u32 league; u32 team id; u32 kit number;
// u8 kit variant; u32 team value; u8 computer side; u16 0.
struct ReadyRequest {
    std::uint8_t ready = 0, kitVariant = 0, computerSide = 0;
    std::uint32_t csn = 0, league = 0, teamId = 0, kitNumber = 0, teamValue = 0;
};
std::optional<ReadyRequest> ReadReadyRequest(const Bytes& fields);
// 77: u32 address; u32 peer port; u8 controller kind; u32 key configuration; u8 flag.
struct LocalNetInfo {
    std::uint32_t address = 0, port = 0, keys = 0;
    std::uint8_t controller = 0, flag = 0;
};
std::optional<LocalNetInfo> ReadLocalNetInfo(const Bytes& fields);

// A user of the sample room.
struct RoomUser {
    std::uint8_t seat = 77;
    std::uint32_t usn = 0, csn = 0, league = 0, teamId = 0;
    std::u16string name;
    std::uint32_t wins = 0, losses = 0;
    // The multi-play record (the 28-byte block, words 0 to 3): wins,
    // draws, losses, matches left.
    std::uint32_t multiRecord[4] = {};
    std::uint8_t extraSelector = 0;
    std::uint8_t expeditionRegion = 8;
    // The active decks, each with its state byte (1: the condition is met).
    std::vector<std::pair<DeckFields, std::uint8_t>> decks;
    // The world tour blessing (1 gold, 2 silver, 3 bronze) and the active
    // operator blessings as {entry 1 to 8, value}.
    std::uint32_t blessing = 0;
    std::vector<std::pair<int, std::uint32_t>> operatorBlessings;
    // The user's own team (serial csn) in the first tactic set's formation;
    // none without players.
    std::vector<DeckPlayer> squad;
    std::uint32_t formation = 0;
    // The formation of the user's tactic block (48; 0 leaves the block
    // zero).
    std::uint32_t tacticFormation = 0;
    // The team value 52 carries (the co-op tabs tell values above 20000).
    std::uint32_t teamValue = 0;
    // The own team's name in the team record (a team id below 0 goes by it).
    std::u16string teamName;
    // The manager's title item (his muffler, free data 1013 of the own
    // team record; a user with one has an own team record, players or not).
    std::uint32_t titleItem = 0;
    // The cards 52 carries.
    std::vector<CardRecord> cards;
    // World Cup PVP tournament rooms: the user's history entries (opponent
    // number, team, points, strength, name), level and points.
    struct PvpHistory {
        std::uint32_t usn = 0, team = 0, points = 0, strength = 0;
        std::u16string name;
    };
    std::vector<PvpHistory> worldCupHistory;
    std::uint32_t worldCupLevel = 0, worldCupPoints = 0;
};
// The fatigue of the user's second and third starters in a mode's room
// (game types 2 and 3): their recovery costs 200 and 300 LP.
constexpr std::int16_t kModeRoomFatigue[2] = {12, 25};
// A user of league 78's team 21 in the seat, with team serial usn + 4000.
RoomUser SampleSeatedUser(std::uint8_t seat, std::uint32_t usn, const std::u16string& name);
// An active deck (target mode 0) of the grade, condition and abilities,
// with its games left (0xFFFFFFFF: no limit).
DeckFields SampleRoomDeck(std::uint32_t id, std::uint32_t grade, std::uint32_t condition, std::uint32_t ability1,
                          std::uint32_t ability2, std::uint32_t games, std::uint8_t rechargeable);
// A sample team's squad: fourteen players from `firstPlayer` on, the first
// eleven on the formation's positions (`codes`, the goalkeeper's first),
// two substitutes and one in reserve, every attribute `stat`.
std::vector<DeckPlayer> SampleRoomSquad(std::uint32_t firstPlayer, const std::uint16_t (&codes)[11], std::int16_t stat);
// A co-op room (kind 6): the local user leads group 0 with his own squad
// (team kind 0, the sample squad from player 1029 on), each user's team of
// his own making (team id -1) under its own name; his partner sits in
// seat 1 with a squad from player 1101 on whose last two players are in the
// locker (36) and in training (37) and a team value above 20000, and the
// opposing leader sits in seat 5 with the sample squad from 1043 on: 49,
// then 48 and 52 for each user.
constexpr std::uint32_t kCoopPartnerUser = 3003, kCoopPartnerTeamValue = 25000;
std::vector<OutMessage> MakeCoopRoom(std::uint32_t localUser, const std::u16string& localName);
// 73: an automatic match found on this server.
OutMessage MakeAutoMatch(std::uint32_t roomKey);
// 49: a room of kind 0, set-up 0 outside the multi-play lobby (the league
// screen is where its leave answer returns), its host and one ball
// (item 270200 with 3 games left); the seat badge names the host's seat 5
// with 6 wins; the game type byte (0, or 6 for a co-op match's room).
constexpr std::uint8_t kSampleBadgeSeat = 5, kSampleBadgeCount = 6;
OutMessage MakeRoomInfo(std::uint32_t room, const std::u16string& title, std::uint32_t host, bool multiPlay = false,
                        std::uint8_t kind = 0, std::uint8_t setup = 0, std::uint8_t gameType = 0,
                        std::uint32_t stadium = 1);
// The same with the six mode flags of the room (the multi-play lobby's,
// the world tour's, the super tournament's, three more).
// A fellowship match room names its region (0 to 7; 8: none) and carries
// the two fellowships' team records (their bytes) after it.
OutMessage MakeRoomInfoWithModes(std::uint32_t room, const std::u16string& title, std::uint32_t host,
                                 const std::array<std::uint8_t, 6>& modes, std::uint8_t kind = 0, std::uint8_t setup = 0,
                                 std::uint8_t gameType = 0, std::uint32_t expeditionRegion = 8,
                                 const Bytes& expeditionTeams = {}, std::uint8_t clubLeague = 0, std::uint32_t stadium = 1);
// 48 kind 1: a user comes in.
OutMessage MakeRoomUserAdd(const RoomUser& u);
// 48 kind 2: a user leaves.
OutMessage MakeRoomUserRemove(std::uint32_t usn);
// 52: a user's ready state and team, no cards, and the room's computer
// difficulty.
OutMessage MakeUserState(const RoomUser& u, bool ready, std::uint32_t difficulty = 2);
// 56: a side's team record: the team index, then a room user's team record
// of that team with the players and its world tour reward (free data 197).
constexpr std::uint32_t kSampleSideReward = 150;
OutMessage MakeSideTeamUpdate(std::uint8_t teamIndex, std::uint32_t teamId, std::uint32_t reward,
                              const std::vector<std::uint32_t>& players = {});
// The same with whole players (their positions and stats) and the first
// tactic set's formation.
OutMessage MakeSideTeamSquad(std::uint8_t teamIndex, std::uint32_t teamId, std::uint32_t reward,
                             const std::vector<DeckPlayer>& squad, std::uint32_t formation = 0);
// 55: the ball list (the one ball) and the index.
OutMessage MakeBallList();
// 44: the leave answer.
OutMessage MakeLeaveAnswer();

// Team management (68 sub-code 4 is read by ReadKickTakers).
// 64 sub-code 4, the room-authoritative answer to every room user.
OutMessage MakeKickTakersReply(std::uint32_t usn, const KickTakers& t);
// 65: the start preparation (no body).
OutMessage MakeStartPreparation();
// 66: u32 user serial, u32 0, the user's team record with the players at
// their set-0 codes.
OutMessage MakeSideTeamData(std::uint32_t usn, std::uint32_t teamId, const std::vector<DeckPlayer>& players);
// 54: the match is cancelled (this server has no peers to connect).
OutMessage MakeMatchCancelled();

struct RoomRoadState;
// Seats the user in the sample room once the guide was opened a second
// time (the first opening is the guide's own walk): 73, then for the
// room request (53) the room's messages; answers the ready request with the
// user's state and the leave request with 44. After the result screen's
// report it pushes the settlement (137) with the manager's experience
// `localExperience` plus what the match earned; the result pushes' own
// team (116) is `ownTeam`'s body (none: empty). Then lets `inner` answer.
// The automatic match's room is of game type `roomGameType` (0 the
// league's; 2 the champions league's). When `playLeagueDay` is set, the
// result report of a match against the computer first hands it the
// user's goals and the computer's (the league's day played; it says what
// it did), so that the own team (116) carries the day.
using PlayLeagueDay = std::function<std::string(std::uint8_t own, std::uint8_t other)>;
Responder WithRoomRoad(Responder inner, std::uint32_t localUser, std::u16string localName, std::uint32_t localTeam,
                       std::uint32_t localExperience = 0, std::function<Bytes()> ownTeam = {},
                       std::uint8_t roomGameType = 0, PlayLeagueDay playLeagueDay = {});

}  // namespace ob2test
