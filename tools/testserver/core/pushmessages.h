#pragma once
// Messages the test server pushes when a client asks for them or a test
// does: the offline results' definition (184), the league news board (213),
// the server's clock (338), the bingo boards (248) and the bingo card offer
// (250), the club chat switch (322) and a club chat line (37), a match
// notice (12) and a server message (79).
#include "tools/testserver/core/gamebodies.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/wire.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ob2test {

// 184: one compressed section holding the definition text as a string.
OutMessage OfflineDefinitionMessage(const std::u16string& definition);
// 213: the board's items (gamebodies.h).
OutMessage LeagueNewsMessage(const std::vector<NewsItem>& items);
// 338: year, month, weekday, day, hour, minute, second, millisecond.
OutMessage ServerClockMessage(const std::array<std::uint16_t, 8>& time);
// The server's clock: the account's time (its login reply's) once the server
// has set it, else all zero. The client takes the stamp that opens the item
// messages (89) as the server's time, so every one of them carries this.
void SetServerClock(const std::array<std::uint16_t, 8>& time);
const std::array<std::uint16_t, 8>& ServerClock();
void PutServerClock(Writer& w);
// 248: the boards as the login data carries them.
OutMessage BingoBoardsMessage(const std::vector<BingoBoard>& boards);
// 250: no body.
OutMessage BingoCardOfferMessage();
// 322: u32 switch.
OutMessage ClubChatStateMessage(std::uint32_t on);
// 37: the chat line (u32 usn, u32 csn, two u32, nickname, text, u32 item
// code, u8 kind).
OutMessage ClubChatLineMessage(std::uint32_t usn, std::uint32_t csn, const std::u16string& nickname,
                               const std::u16string& text, std::uint32_t itemCode);
// 12: the notice text.
OutMessage MatchNoticeMessage(const std::u16string& text);
// 79: the text.
OutMessage ServerTextMessage(const std::u16string& text);

}  // namespace ob2test
