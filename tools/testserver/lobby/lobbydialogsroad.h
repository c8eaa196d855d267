#pragma once
// The server's side of the lobby's small dialogs: the manager introduction
// (152, answered with 182 kind 0, empty for success, and 182 kind 1 with
// the stored text), which is also this server's cue for three friend
// requests (24); the friend request answers (22 to add the requester, 23
// to decline one, or every one with all bits set, which cues an LP box,
// 98, whose roll's report 44 it then takes and follows with another
// user's shout, 106 result 2, a letter of the letter event, 150, the
// level 3 beginner reward, 174, and a special match's reward, 171); and
// the shout (143,
// answered with 106: result 0 when the line asks for a full queue, else
// result 1 followed by the broadcast, result 2, of the line). Every body
// is logged whole for the checks that decode them on their own.
#include "tools/testserver/core/testserver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ob2test {

// The friend requests the introduction cues, oldest first.
struct FriendRequestCue {
    std::int32_t id;
    const char16_t* name;
};
inline constexpr FriendRequestCue kFriendRequestCues[] = {
    {88001, u"친구신청감독"},
    {88002, u"<b>태그감독</b>"},
    {88003, u"이름이아주아주긴감독입니다요네"},
};
// A shout holding this word finds the queue full.
inline constexpr char16_t kShoutQueueFullWord[] = u"가득";

// 152: u8 0, the text.
std::optional<std::u16string> ReadIntroductionSet(const Bytes& fields);
// 182 kind 0 with the result text; kind 1 with a user's number and text.
OutMessage MakeIntroductionResult(const std::u16string& result);
OutMessage MakeIntroductionText(std::uint32_t user, const std::u16string& text);
// 23: u32 request id.
std::optional<std::uint32_t> ReadFriendDecline(const Bytes& fields);
// 143: the line.
std::optional<std::u16string> ReadShout(const Bytes& fields);
// The LP box that declining every request cues (98, no event), whose roll's
// report (44) the road then takes.
inline constexpr std::uint32_t kLPBoxWon = 1500, kLPBoxValue = 1, kLPBoxItem = 610500;
inline const std::vector<std::uint32_t> kLPBoxCandidates {500, 1000, 1500, 2000, 3000, 5000};
OutMessage MakeRandomLPBox(std::uint32_t won, const std::vector<std::uint32_t>& candidates);
// The shout of another user that follows the LP box's report (106 {2}).
inline constexpr char16_t kBroadcastSender[] = u"<운영>감독";
inline constexpr char16_t kBroadcastLine[] = u"모두 즐거운 경기 되세요!";
// What follows the shout: the letter granted (150) and the product of the
// special match's reward (171, two of them).
inline constexpr std::uint16_t kGrantedLetter = 12;
inline constexpr std::uint32_t kSpecialMatchProduct = 302;
// 106: u8 result; result 2 also the sender and the line.
OutMessage MakeShoutResult(std::uint8_t result, const std::u16string& sender = u"", const std::u16string& line = u"");

Responder WithLobbyDialogsRoad(Responder inner, std::uint32_t localUser, std::u16string localName);

}  // namespace ob2test
