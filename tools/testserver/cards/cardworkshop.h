#pragma once
// The my-cards page's workshop on the server side: a card registered on
// the auction (177/1) leaves the pool; five cards recycled into one (194
// answered by 238); a card strengthened with its material (195 answered by
// 239, then 196 answered by 240). Each answer is followed by the pool 223.
#include "tools/testserver/cards/cardscreen.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ob2test {

struct RecycleRequest {
    struct Card {
        std::uint32_t id = 0, serial = 0, player = 0;
    };
    std::vector<Card> cards;
};
std::optional<RecycleRequest> ReadRecycleRequest(const Bytes& fields);
struct StrengthenRequest {
    std::uint32_t targetId = 0, targetSerial = 0, materialId = 0, materialSerial = 0, coupon = 0, ticket = 0;
    std::uint8_t ticketFlag = 0;
};
// 195 (query: the two serials, the flag, the ticket) and 196 (request: the
// same with the success coupon before the flag).
std::optional<StrengthenRequest> ReadStrengthenQuery(const Bytes& fields);
std::optional<StrengthenRequest> ReadStrengthenRequest(const Bytes& fields);
// 238 refused with a text, or the new card and the open dialog's four bytes.
OutMessage RecycleRefusal(const std::u16string& text);
OutMessage RecycleAccepted(const CardRecord& card);
// 239: status, the item clock, the ticket flag and ticket.
OutMessage StrengthenQueryAnswer(std::uint8_t status, std::uint8_t ticketFlag, std::uint32_t ticket);
// 240: refused with a text; a success with its two texts; a failure with
// its byte and whether the card was protected.
OutMessage StrengthenRefusal(const std::u16string& text);
OutMessage StrengthenSuccess(const CardRecord& card, std::uint32_t value, const std::u16string& title,
                             const std::u16string& text);
OutMessage StrengthenFailure(const CardRecord& card, std::uint32_t value, std::uint8_t failure, bool isProtected);

// The strengthening's protection coupons.
inline bool IsProtectionCoupon(std::uint32_t code)
{
    for (std::uint32_t c : {440100u, 440300u, 440600u, 440800u, 440700u, 440710u, 440900u, 440910u, 440920u})
        if (c == code)
            return true;
    return false;
}

// The workshop's answers to a message, or nothing when it is not the
// workshop's (the caller passes it on). `inner` answers 177/1 with 218.
std::optional<std::vector<Answer>> CardWorkshopAnswer(CardScreenState& s, const InMessage& m,
                                                      const std::function<void(const std::string&)>& log,
                                                      const Responder& inner);

} // namespace ob2test
