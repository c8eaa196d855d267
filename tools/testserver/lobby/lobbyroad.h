#pragma once
// The server's side of the lobby frame on the channel server: readers of
// the lobby's requests (the gift poll 136, the guide's 14, the memo
// requests 122, the quick join 53, the next league match 84, the item use
// 89, the level-up box query 300, the World Tour request 218, the search
// 78), each decoded
// field by field apart from the client's packet code, the replies they get
// (15, 77, 78, 354), and the messages the lobby receives once its home screen
// is up (99, 15, 12).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

// 122: u8 sub-code and its fields.
struct MemoRequest {
    std::uint8_t sub = 0;
    std::u16string recipient, text;  // sub-code 2
    std::uint32_t id = 0, state = 0; // sub-codes 6 and 8
};
std::optional<MemoRequest> ReadMemoRequest(const Bytes& fields);
// 53: the quick join's room key, match size and the two team values; a
// club league tour room's join gives key 0, the room's 16-bit number and
// its password.
struct QuickJoin {
    std::uint32_t room = 0, address = 0, eight = 0, later = 0, earlier = 0;
    std::uint8_t marker = 0, matchSize = 0;
    std::uint16_t roomNumber = 0;
    std::u16string password;
};
std::optional<QuickJoin> ReadQuickJoin(const Bytes& fields);
// 41 for the user information popup's request (49 with its u8 1): the
// show flag set and the profile of the channel user of that key (nickname,
// team, world-tour and overall records, difficulties); an unknown key gets
// a record whose user id is 0.
// The nation's switches 36, 46 and 52 decide the record's optional blocks.
OutMessage MakeUserInformation(std::uint32_t key, int nation);
// 136: u32 user, u8 1.
std::optional<std::uint32_t> ReadGiftPoll(const Bytes& fields);

struct ServerMemo {
    std::uint32_t id = 0, value = 0;
    std::u16string sender, text;
    std::uint32_t state = 1;
};
// 15 sub-code 10: a pushed memo.
OutMessage MakePushedMemo(const ServerMemo& m);
// 15 sub-code 7: a page of older memos (date 2026-12-18 09:30).
OutMessage MakeOlderMemos(const std::vector<ServerMemo>& memos);
// 15 sub-code 3: the answer to a send.
OutMessage MakeMemoSendAnswer(std::int32_t result, const std::u16string& name);
// 99 kind 1: the day's item uses and the premium values.
OutMessage MakeItemUseCounters(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& uses,
                               std::uint16_t premiumCount, std::uint16_t ticketLimit, std::uint16_t grade);
// 12: the server's text balloon.
OutMessage MakeGuideText(const std::u16string& text);
// 354: the level-up box answer.
OutMessage MakeLevelBoxAnswer(std::uint8_t flag, std::uint32_t level);
// 78: a refused quick match (u8 mode, u8 result, string).
OutMessage MakeQuickMatchRefusal(std::uint8_t mode, const std::u16string& text);

// 78 from a quick-match search: u8 category, u8 operation (0 start, 1
// cancel), u32 kind; a start then carries set-up, room kind, helper flag,
// helper target, extra value, a reserved word and the local address; a
// co-op start (category 5) set-up, room kind, the host byte, two or more
// team-mate serials, the league word and the address.
struct SearchRequest {
    std::uint8_t category = 0, operation = 0, setup = 0, roomKind = 0;
    std::uint32_t kind = 0, helperTarget = 0, address = 0;
};
std::optional<SearchRequest> ReadSearchRequest(const Bytes& fields);
// 77: the search's answer: u8 retry, and when it is 0 the reason text.
OutMessage MakeSearchAnswer(std::uint8_t retry, const std::u16string& reason);

// 189 sub-code 1, found: a fellowship's team record (its mark codes "1"
// and "2", the name fourth of its texts).
OutMessage MakeFellowshipTeam(std::uint32_t id, const std::u16string& name);
// 75: a helper invitation: u32 inviter, the inviter's name, u32 region (8
// and above: the world tour).
OutMessage MakeHelperInvitation(std::uint32_t inviter, const std::u16string& name, std::uint32_t region);
// 22 {u32 serial, u32 number}: the friend request (22 {1, name}) to a user
// of the channel, who is added; nothing for a name the channel does not
// hold.
std::optional<OutMessage> AnswerFriendAdd(const std::u16string& name);

// Logs the lobby's requests as read (or as malformed), answers them, and
// sends the lobby's messages once after the first home screen's request
// for its records (215); then lets `inner` answer.
// With `helperInvitation` the first multi-play entry (296) is answered by a
// helper invitation (75); the answer (79) is logged.
// With `expiredItems`, the first league play entry (89 {1}) is answered
// with the items whose time ran out (102).
// With `guideText` the lobby's messages end with the server's text
// balloon (12).
Responder WithLobbyMessages(Responder inner, int nation = 0, bool helperInvitation = false,
                            std::vector<std::uint32_t> expiredItems = {}, bool guideText = false);

}  // namespace ob2test
