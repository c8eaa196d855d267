#pragma once
// The my-cards page's strengthening tab: two ticked cards of one player,
// the higher grade strengthened with the other as material; the server is
// asked first (195, answered by 239), the coupons and the cost are worked
// out and confirmed, then the request (196) is answered by 240, whose
// result opens the strengthen result dialog. A second button strengthens
// by two with the player's card type's ticket.
#include "client/screens/cards/cardlist.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr std::uint16_t kStrengthenQuery = 195, kStrengthenQueryAnswer = 239, kStrengthenRequest = 196,
                        kStrengthenAnswer = 240;
constexpr int kStrengthenTimeoutMs = 600000;
// The strengthen button's left edge beside the +2 button, and alone.
constexpr int kStrengthenLeftWithTicket = 235, kStrengthenCentred = 277;
// The W card's ticket; 0 for a card type without one.
constexpr std::uint32_t kNormalTicket = 11020000, kWTicket = 11020100, kSeasonTicket = 11020200;
std::uint32_t StrengthenTicketOf(std::int32_t cardType);

// The pair of ticked cards in list order: the higher grade is the target,
// the second on equal grades.
struct SStrengthenPair {
    SCardData target, material;
};
SStrengthenPair StrengthenPairOf(SCardData const& first, SCardData const& second);
// The refusal of a target at its limit (index 9 without a ticket, 8 and
// above with one), or empty.
std::u16string StrengthenLimitText(std::uint32_t targetGrade, bool ticket);
// 195: the first ticked card's serial twice (the server reads it so), the
// flag and, with it, the ticket.
std::vector<std::uint8_t> StrengthenQueryBody(SCardData const& first, std::uint32_t ticket);
std::vector<std::uint8_t> StrengthenRequestBody(SStrengthenPair const& pair, std::uint32_t coupon,
                                                std::uint8_t ticketFlag, std::uint32_t ticket);

// What the confirmation shows, from the coupons of the pair (see the
// table in the source): the first matching row.
struct SStrengthenCoupons {
    std::uint32_t success = 0;      // the success coupon used, 0 none
    std::u16string successName;
    bool protectionHeld = false;
    std::uint32_t lastLooked = 0;   // the last code the two searches looked at
    std::uint32_t offered = 0;      // the protection coupon to offer
    bool offeredOnSale = false;
    std::u16string offeredName;
};
std::u16string StrengthenConfirmText(SStrengthenCoupons const& c, std::int64_t cost);

struct SCardStrengthenTabSeam {
    std::function<bool(std::uint32_t item)> holds;
    std::function<std::u16string(std::uint32_t item)> itemName;
    // The catalogue name of a product, by its id.
    std::function<std::u16string(std::uint32_t product)> productName;
    // The product (code + 1) exists and is on sale.
    std::function<bool(std::uint32_t item)> onSale;
    std::function<bool(std::u16string const& text)> ask;
    std::function<void(std::u16string const& text)> box;
    // The pair's success and protection coupon lists.
    std::function<std::vector<std::uint32_t>(SStrengthenPair const& pair)> successCoupons, protectionCoupons;
    std::function<std::int64_t(SCardData const& target)> cost;
    // The strengthen result dialog's request (its registered name).
    std::function<void(std::vector<std::int64_t> const& values, std::vector<std::u16string> const& texts)> openResult;
};
void SetCardStrengthenTabSeam(SCardStrengthenTabSeam seam);

class PCardStrengthen : public CInrCtrl {
public:
    enum : int { kView = 1, kHelp = 2, kStrengthen = 3, kByTwo = 4 };
    PCardStrengthen();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;

    PStrengthenList* List();
    std::vector<SCardData> Ticked();
    void Strengthen(bool byTwo);

private:
    void PlaceButtons();
    void OnQueryAnswer(CInPacket& packet);
    void OnResult(CInPacket& packet);
};
