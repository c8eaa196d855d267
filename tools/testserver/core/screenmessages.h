#pragma once
// The server's side of the messages every client screen answers: a writer
// for each message the server sends, a reader for each answer the client
// sends back (checked field by field, independently of the client's packet
// code), and the message scripts that ob2testserver sends after its hello.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

// ---- server to client
OutMessage GuideTalk(const std::u16string& text);                                   // 12
OutMessage ServerNotice(const std::u16string& text, std::uint8_t kind, std::uint32_t value);  // 13
OutMessage RoomError(std::uint8_t code);                                            // 14, codes 1-16 and others
OutMessage RoomError(std::uint8_t code, const std::u16string& text);                // 14, codes 17 and 18
OutMessage ShutdownNotice(const std::u16string& text);                              // 18
// 19, success: the pane reads the first two bytes, the lobby's presence
// reader the user's ids and summary after them (one body for both).
OutMessage FriendAdded(bool added, std::uint32_t a, std::uint32_t b, const UserSummary& summary = {});
OutMessage FriendFailed(const std::u16string& text);                                // 19, failure
OutMessage InstantAsk(std::uint32_t sender, std::uint32_t key, const std::u16string& name, std::uint32_t keyPart);  // 29
OutMessage Invite(std::uint8_t kind, std::uint32_t inviter, std::uint32_t key, const std::u16string& name,
                  std::uint32_t p1 = 0, std::uint32_t p2 = 0, std::uint32_t p3 = 0, std::uint8_t q1 = 0,
                  std::uint8_t q2 = 0, std::uint8_t q3 = 0);                        // 59
OutMessage InviteResult(std::uint8_t kind, bool success, const std::u16string& text);  // 60
OutMessage MatchCancelled(std::uint8_t kind, const std::u16string& name);          // 61
struct AutoRoom {
    std::uint32_t roomKey = 0;
    std::uint8_t option1 = 0, option2 = 0, flag = 1;
    std::uint32_t number1 = 0, number2 = 0;
    std::uint8_t roomType = 0;
    std::uint32_t last = 0;
};
OutMessage AutoMatchReady(std::uint8_t kind, std::uint32_t server, const AutoRoom& room);  // 73, success
OutMessage AutoMatchFailed(std::uint8_t kind, const std::u16string& text);          // 73, failure (kinds 5+)
OutMessage AutoMatchFailed(std::uint8_t kind);                                     // 73, failure (kinds 3, 4)
OutMessage MatchInvite(std::uint32_t inviter, std::uint32_t key, const std::u16string& name);  // 74
OutMessage HelperInvite(std::uint32_t inviter, const std::u16string& name, std::uint32_t region);  // 75
OutMessage InviteAccepted(std::uint32_t server, std::uint32_t port, std::uint32_t room, std::uint8_t m1,
                          std::uint8_t m2);                                        // 76
OutMessage EventRoomAccepted(std::uint32_t server, std::uint32_t port, std::uint32_t room, std::uint8_t m1,
                             std::uint8_t m2);                                     // 285
OutMessage Announcement(const std::u16string& text);                                // 83
OutMessage ExpiredItems(const std::vector<std::uint32_t>& items);                   // 102
OutMessage PortalNotice(const std::u16string& text);                                // 253
OutMessage GMMessage(std::uint32_t a, std::uint32_t b, std::uint32_t c, const std::u16string& text);  // 263
OutMessage ClubLeagueInvite(std::uint32_t a, std::uint32_t b, const std::u16string& s1, std::uint32_t mode,
                            std::uint32_t d, std::uint32_t e, const std::u16string& name);  // 282
OutMessage NoticeResult(std::uint32_t result, const std::u16string& text);          // 284

// ---- client to server; nullopt when the fields do not read exactly
struct InviteAnswer {  // 34
    std::uint8_t kind;
    std::uint32_t inviter, key;
    std::uint8_t answer;
    std::u16string status;
    // The acceptance that joins the room carries no text.
    bool hasStatus = true;
};
std::optional<InviteAnswer> ReadInviteAnswer(const Bytes& fields);
struct ChatRefusal {  // 35
    std::uint32_t key, sender;
    std::uint8_t flag;
};
std::optional<ChatRefusal> ReadChatRefusal(const Bytes& fields);
struct RoomRequest {  // 53
    std::uint32_t room;
    std::uint8_t automatic, kind, option1, option2, roomType;
    std::uint32_t address;
    std::uint16_t port;
    std::u16string password;
    std::uint8_t zero;
    std::uint32_t number, sideSecond, sideFirst;
};
std::optional<RoomRequest> ReadRoomRequest(const Bytes& fields);
struct HelperAnswer {  // 79
    std::uint32_t inviter;
    bool accepted = false;  // u8 1 follows the inviter
    bool hasReason = false;  // u8 0 and the reason follow
    std::u16string reason;
};
std::optional<HelperAnswer> ReadHelperAnswer(const Bytes& fields);
struct ClubLeagueAnswer {  // 232
    std::uint32_t a, b;
    std::u16string s1;
    std::uint32_t mode, acceptance;
    std::u16string reason;
    std::uint32_t d, e;
    std::u16string name;
};
std::optional<ClubLeagueAnswer> ReadClubLeagueAnswer(const Bytes& fields);

// ---- scripts: one message a line, "#" starts a comment.
//   <id> [|<type>:<value>]...   type u8, u16, u32 (decimal) or s (UTF-8 text,
//                               "\n" a line break, "\x1A" the byte 0x1A), or
//                               zeros:<n>, n zero bytes (up to 65535)
//   sleep <ms>                  waits before the next message
struct ScriptStep {
    std::uint32_t sleepMs = 0;
    std::optional<OutMessage> message;
};
// The steps of a script; nullopt and a reason for a line that does not read.
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, std::string& error);

}  // namespace ob2test
