#pragma once
// The club lobby's road of the local server: the sample club world (twenty
// clubs for the all-club and new-club tabs, sent in chunks with end flags;
// the user's club with six members and three join requests; thirty
// locker-room posts, some with replies, system posts written with the short
// tokens) and the answers to the lobby's requests: 237/238 with 289/290,
// 241/242 with 293/294 (a join refused until three days after leaving), 235 with 287, 239 with the members (291), 259 with
// the club record (311), 245 with a page of posts (297), 246 with replies
// (298); 244 and 247 are echoed as 296 and 299 with the club events (307)
// that follow a post, a reply and a deletion (257, 258); 284 is stored;
// 250 (the emblem) is answered with 302, 255 (leaving) with the club event
// of the user gone (307 kind 1) and 256 (the dissolution) with 313;
// 49 for a member of the user's club with his user information (41);
// 253 (an invitation) is taken and 265 (a club league) answered with its
// record in the application phase (316) and 317; the master's club record
// (311) comes with its finished league (316); 248 (a grade) is answered
// with 300, 254 (an expulsion) with 306 and 243 (a join decision) with
// 295.
// Each request's body is logged as "[clublobby] body ID: HEX".
#include "tools/testserver/core/testserver.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ob2test {

struct ClubLobbyOptions {
    std::uint32_t myClubId = 3;
    std::u16string myClubName = u"푸른 클럽";
    std::uint32_t userNumber = 0;
    std::u16string userName = u"박감독";
    // The user's grade in the club; as the master (1) the first other
    // member is the vice master.
    std::int32_t myGrade = 3;
    // The nation of the user information the road answers for its members.
    int nation = 0;
    // The server's day: clubs founded on it and the day before are new.
    std::uint16_t year = 2026, month = 12, day = 17;
    // The user's place in the club's league that is over: 0 first (with
    // the prize kClubLobbyLeaguePrize), 1 second behind 김부장 (with
    // kClubLobbySecondPrize).
    std::uint32_t leaguePlace = 0;
    // The days the server's calendar has moved on when the user, having
    // left his club (255), asks to join one (241): a manager may apply
    // again only after kClubLobbyRejoinDays.
    std::uint32_t daysAfterLeaving = 0;
    // The club's tour record after a tour match comes as the match starts
    // (answering the user's side, 66), as another member's match may bring
    // it: the result screen then opens on a conquest not yet seen. Off, it
    // follows the result report (80), with the result screen open.
    bool tourRecordAtStart = false;
};
constexpr std::uint32_t kClubLobbyRejoinDays = 3;

// Sample ids: clubs 69101-69120, members 69011-69015, join requests
// 69021-69023, posts 69301-69330, replies from 69401.
constexpr std::uint32_t kClubLobbyFirstClub = 69101;
constexpr int kClubLobbyClubs = 20;
constexpr int kClubLobbyChunk = 9;
constexpr int kClubLobbyPosts = 30;
constexpr int kClubLobbyPage = 10;
// A member's club's league over (the one after it takes entries) and the
// user's prize in it.
constexpr std::uint32_t kClubLobbyLeague = 96001;
constexpr std::uint32_t kClubLobbyLeaguePrize = 5000;
constexpr std::uint32_t kClubLobbySecondPrize = 3000;

// A club's league tour record and a room of its tour (room numbers are
// 16 bits on the join).
struct ClubLobbyTour {
    std::uint32_t league, points, level, wins, draws, losses;
    // The league last conquered and the points of the club's last match.
    std::uint32_t conquered = 0, lastMatch = 0;
};
// A tour room's state while it waits for players (7: its match is on).
constexpr std::uint32_t kTourRoomWaiting = 3;
// A tour room's server that stands for the channel the user is on (the
// lobby entry names the account's user number as its channel): such a
// room is joined there at once, a room on another channel after a move.
constexpr std::uint32_t kTourRoomOnUsersChannel = 0;
struct ClubLobbyTourRoom {
    std::uint32_t server;
    std::uint8_t kind;
    std::uint32_t number;
    std::u16string title, password;
    std::uint32_t state, users;
};
// The user's club plays the sample tour's first league (16, 1000 points
// to conquer it); the visited club 31 the second stage's (13).
constexpr ClubLobbyTour kClubLobbyMyTour {16, 650, 0, 3, 1, 2};
constexpr ClubLobbyTour kClubLobbyVisitedTour {13, 420, 1, 5, 0, 4};
// A tour match the user's club wins (a tour room made, kind 6, its result
// reported, 80): its 350 points make the 1000 of league 16, which is
// conquered, and the club goes on to the second stage's league.
constexpr ClubLobbyTour kClubLobbyTourAfterMatch {13, 0, 0, 4, 1, 2, 16, 350};
// Rooms of sizes 2 to 4: open and waiting, with a password, full and
// playing; none of 4 players to enter at once.
inline const ClubLobbyTourRoom kClubLobbyTourRooms[] = {
    {kTourRoomOnUsersChannel, 2, 7801, u"투어 2인 대기방", u"", 3, 1},
    {1, 3, 7802, u"비밀 3인방", u"7802", 3, 1},
    {1, 4, 7803, u"투어 4인 진행", u"", 7, 5},
    {kTourRoomOnUsersChannel, 3, 7804, u"투어 3인 대기방", u"", 3, 2},
};

// The sample tour room of that number, or none.
const ClubLobbyTourRoom* FindClubLobbyTourRoom(std::uint32_t number);

struct ClubLobbyClub {
    std::uint32_t id;
    std::u16string name, master, intro;
    std::uint32_t members;
    int daysOld;  // founded that many days before the server's day
};
struct ClubLobbyPost {
    std::uint32_t id, parent, kind, author;
    std::u16string text, name;
    std::vector<ClubLobbyPost> replies;
};

// The world the road answers from; the road keeps one and changes it.
struct ClubLobbyWorld {
    std::vector<ClubLobbyClub> clubs;      // highest id first
    std::vector<ClubLobbyPost> posts;      // highest id first
    std::map<std::int32_t, std::int32_t> freeData;  // 284: id -> first argument
    std::uint32_t pendingClub = 0;          // the user's join request
    bool left = false;                      // the user left the club (255)
    std::uint32_t created = 0;              // the club the user made (235)
    std::uint32_t nextPost = 69331, nextReply = 69401;
    std::uint32_t leagues = 0;              // club leagues opened (265)
    bool tourMatch = false;                 // a tour room made (52, kind 6)
};
ClubLobbyWorld SampleClubLobbyWorld();

// The user number of member i of another club of the world (its master
// is member 0): 70000 + 100 x the club's place after the first club + i.
constexpr std::uint32_t ClubLobbyOutsider(std::uint32_t club, std::uint32_t i)
{
    return 70000 + 100 * (club - kClubLobbyFirstClub) + i;
}

// The club a user makes (235).
constexpr std::uint32_t kClubLobbyCreatedClub = 69199;

// The club's league tour record (325) of `tour`.
Answer ClubLobbyTourRecord(const ClubLobbyOptions& o, std::uint32_t club, const ClubLobbyTour& tour);

// The answers to one request, or nothing for a request the road does not
// know or whose body does not read to the end.
std::vector<Answer> ClubLobbyAnswers(ClubLobbyWorld& world, const ClubLobbyOptions& o, std::uint16_t id,
                                     const Bytes& fields, const std::function<void(const std::string&)>& log);

Responder WithClubLobbyRoad(Responder inner, ClubLobbyOptions options);

}  // namespace ob2test
