#pragma once
// The server's writers of the user records it sends inside its messages
// (result tallies, friend records, friend requests, match incidents, the
// player's packed block), written field by field on their own so a fault in
// the client's readers cannot hide behind the same fault here.
#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/testserver/core/wire.h"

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
    std::uint32_t experience = 0;  // when not 0, the profile block's bytes 34-37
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

// The login data's own sections of other models: a card (with the price
// that follows it), a bingo board, a keyed friend and a fellowship member.
struct CardRecord {
    std::uint32_t id = 0, serial = 0, playerId = 0;
    std::uint8_t grade = 0;
    std::uint32_t remaining = 0;
    std::uint8_t flag1 = 0, inUse = 0, kind = 0;
    std::array<std::uint16_t, 8> first {}, expiry {};
    std::uint32_t price = 0;
    std::uint16_t rate = 0;
    // The server's own: a strengthening of this card fails whatever its
    // grade (the account's `fails="1"`); not sent.
    bool failsStrengthening = false;
};
// One card as the client's card reader takes it, its price after it.
void PutCard(Writer& w, const CardRecord& card);
// u32 count, then each card.
void PutCardPool(Writer& w, const std::vector<CardRecord>& cards);
// 223, the user's card pool.
OutMessage MakeCardPool(const std::vector<CardRecord>& cards);
struct BingoBoard {
    std::uint8_t slot = 0;
    std::uint32_t id = 0;
    std::array<std::uint32_t, 11> players {}, squares {};
    std::uint32_t state = 0;
    std::uint8_t done = 0;
};
// u32 count, then each board.
void PutBingoBoards(Writer& w, const std::vector<BingoBoard>& boards);
struct KeyedFriend { std::uint32_t first = 0, second = 0; FriendRecord body; };
// u8 friend count, each friend's key and record, u8 request count, each request.
void PutFriendList(Writer& w, const std::vector<KeyedFriend>& friends, const std::vector<FriendRequest>& requests);
struct FellowshipMember {
    std::uint32_t id = 0;
    std::array<std::uint32_t, 2> values {};
    std::uint8_t grade = 0;
    std::uint32_t value = 0;
    std::u16string name;
    std::uint32_t statsValue = 0;
    std::array<std::array<std::uint32_t, 8>, 3> groups {};
    std::array<std::uint16_t, 8> time {};
    std::uint32_t last = 0;
};
void PutFellowshipMember(Writer& w, const FellowshipMember& m);

// The login data. The sections of other models are a u32 tag each unless
// their bytes are given, so a reader that runs out of order reads the
// wrong tag.
struct LoginData {
    std::array<std::uint8_t, 40> blockA {};
    std::uint32_t value = 0;
    std::array<std::uint8_t, 36> blockB {};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> firstMap, secondMap;
    std::array<std::uint16_t, 3> words {};
    bool fellowship = false;
    struct RosterChange { std::uint16_t before = 0; std::u16string name; std::uint16_t after = 0; };
    std::vector<RosterChange> changes;
    bool extraValues = false; // region feature 51
    std::array<std::uint32_t, 9> extra {};
    // Written in place of the options, card pool, manager list, friend list,
    // league context, trade record and fellowship tags when present.
    std::optional<Bytes> options, cardPool, managerList, friendList, leagueContext, tradeRecord, fellowshipMember;
};
// Section tags in their order: options, card pool, manager list, friend
// list, league context, trade record, fellowship (when present).
constexpr std::uint32_t kLoginSectionTags[7] = {0x0F71, 0xCA2D, 0x3A6E, 0xF21E, 0x1EA6, 0x72AD, 0xFE11};
Bytes WriteLoginData(const LoginData& d);
// The login data's block A, the session's user record: u32 user id, the
// nickname in 15 UTF-16 units (cut there, padded with 0), i32 manager
// experience, i16 best difficulty.
std::array<std::uint8_t, 40> LoginUserRecord(std::uint32_t userId, const std::u16string& nickname,
                                             std::int32_t experience, std::int16_t bestDifficulty);

// ---- the client's user requests, read field by field; nullopt for a
// message that is short, long or not of the request's form.

struct FriendAdd { std::u16string name; };                                  // 22: u8 1, name
std::optional<FriendAdd> ReadFriendAdd(const Bytes& fields);
struct FriendDelete { std::uint32_t key = 0, number = 0; std::u16string name; };  // 21: u8 0, ...
std::optional<FriendDelete> ReadFriendDelete(const Bytes& fields);
struct OperatorCommand { std::uint32_t key = 0; std::u16string blank, command; };  // 39
std::optional<OperatorCommand> ReadOperatorCommand(const Bytes& fields);
struct UserInfoQuery { std::uint32_t key = 0, number = 0; };                // 49
std::optional<UserInfoQuery> ReadUserInfoQuery(const Bytes& fields);
std::optional<std::uint8_t> ReadOneByte(const Bytes& fields);              // 10, 15, 48, 51
std::optional<std::uint32_t> ReadSelectedValue(const Bytes& fields);        // 159
std::optional<std::u16string> ReadRoomText(const Bytes& fields);           // 43
struct RoomCreate {                                                          // 52
    std::u16string title, password;
    std::uint8_t a = 0, b = 0, c = 0, d = 0;
    std::uint32_t e = 0;
    std::uint8_t f = 0;
    std::uint16_t g = 0;
    std::uint8_t h = 0;
};
std::optional<RoomCreate> ReadRoomCreate(const Bytes& fields);
bool ReadNoFields(const Bytes& fields);                                     // 54, 178

// 144: the safety-lock requests by kind.
struct SafetyLockRequest {
    std::uint8_t kind = 0;
    std::array<std::uint8_t, 8> block {}, newBlock {};
    std::uint32_t length = 0, newLength = 0;
    std::uint32_t value = 0; // functions (0, 10)
    std::uint8_t flag = 0;   // unlock now (2); the acknowledgement's 2 (11)
    std::u16string text;     // phone number (6), code (7)
};
std::optional<SafetyLockRequest> ReadSafetyLockRequest(const Bytes& fields);
// The password a block carries, deciphered with OpenSSL's DES-EDE3 and the
// shared key table; nullopt when no key fits (length 0, a position past
// the table) or the block does not hold a password of that length (a
// zeroed block among others).
std::optional<std::string> DecipherPasswordBlock(const std::array<std::uint8_t, 8>& block, std::uint32_t length,
                                                 std::uint32_t selector);

} // namespace ob2test
