#pragma once
// The server's side of the lobby chat: channel lines (41) come back to the
// sender as the channel's line (34) with a line of the second sample user
// after it; friend (37), club (38), auction (40) and fellowship (156/13)
// lines are recorded and logged; the operator commands (42, 155) are
// refused from a user who is not an operator, as the real server does.
#include "tools/testserver/core/testserver.h"

#include <cstdint>
#include <string>

namespace ob2test {

// The second user whose line follows the echo.
constexpr std::uint32_t kChatSecondUser = 46031;
constexpr char16_t kChatSecondName[] = u"축구왕";
constexpr char16_t kChatSecondText[] = u"반갑습니다! 같이 한 판 해요";
// A club member's line (37) the server passes on while the user talks to
// his friends: the sample club's vice master (the club road's member).
constexpr std::uint32_t kChatClubMember = 47001;
constexpr char16_t kChatClubMemberName[] = u"김부장";
constexpr char16_t kChatClubLine[] = u"오늘 클럽 리그 8시에 모여요 & 화이팅";

// The chat record of a line: usn, csn, two reserved u32, nickname, text,
// item code, kind.
struct ChatLine {
    std::uint32_t usn = 0, csn = 0, reserved1 = 0, reserved2 = 0;
    std::u16string nickname, text;
    std::uint32_t itemCode = 0;
    std::uint8_t kind = 0;
};
// False when the bytes are short or run past the record (`at` the start).
bool ReadChatLine(const Bytes& fields, std::size_t at, ChatLine& out);
Bytes WriteChatLine(const ChatLine& line);

// `operators` holds the user numbers allowed the operator commands.
Responder WithChatRoad(Responder inner, std::vector<std::uint32_t> operators = {});

// The channel popup's list: 24 is answered by 82 with the sample channels
// (ids from kFirstSampleChannel): eight on tab 0 and one on each of the
// categories 1 to 4 and 6, loads 0 to 2, one of them with 1900 users.
constexpr std::uint32_t kFirstSampleChannel = 46201;
constexpr int kSampleChannels = 13;
Bytes SampleChannelList();
Responder WithChannelList(Responder inner);

}  // namespace ob2test
