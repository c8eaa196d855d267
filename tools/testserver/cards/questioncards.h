#pragma once
// The question cards' server side: the chosen lists of the black (type 0),
// W black (1) and legendary (2) question cards, edited by 199 and told by
// 222 (add and remove with their result codes 0 to 5, the list, the
// default list), and the W black card's opening (182 {1, 1}, answered by
// 226 with a card).
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/testserver.h"

#include <cstdint>
#include <vector>

namespace ob2test {

// 222 for an add or remove: the type, the sub-code, the player, the result.
OutMessage ChosenEditAnswer(std::uint8_t type, std::uint8_t sub, std::uint32_t player, std::uint8_t result);
// 222 for the list (sub-code 2) or the default list (3).
OutMessage ChosenListAnswer(std::uint8_t type, std::uint8_t sub, const std::vector<std::uint32_t>& players);
Responder WithQuestionCardMessages(Responder inner, const Account& account);
// The bingo page: the account's bingo cards pushed (248) with the lobby's
// welcome; a discard (201) answered by 249, a completion (203) by 251 and
// a puzzle piece (204) by 252, each followed by the refreshed 248.
Responder WithBingoMessages(Responder inner, const Account& account);

} // namespace ob2test
