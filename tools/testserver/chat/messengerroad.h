#pragma once
// The server's side of the instant messenger, with the second sample user
// (kChatSecondUser) as the partner: a friend line (37) that begins with
// kTalkRequest makes him invite the client to a conversation (29); the client's join (28) is
// answered with the result and the member set (30: the client and him) and
// his first line (31); each of the client's lines (26) comes back to it
// (31) with his answer; a new conversation (27) gets an id, invitations
// (25), leaves (29) and lines to the game master (214) are logged. The
// client's own serial numbers and nickname are those of its last channel
// line (41).
#include "tools/testserver/core/testserver.h"

#include <cstdint>

namespace ob2test {

constexpr std::uint32_t kFirstConversation = 55001;
constexpr char16_t kPartnerFirstLine[] = u"1:1 대화 신청합니다";
constexpr char16_t kPartnerAnswer[] = u"잘 들립니다";
constexpr char16_t kTalkRequest[] = u"let's talk";

Responder WithMessengerRoad(Responder inner);

}  // namespace ob2test
