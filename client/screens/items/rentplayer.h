#pragma once
// The player rental: a uniform card's player rented for 30, 50 or 100
// matches at the prices the card list computed; the dialog checks the
// user's LP and sends the rental request (96). It is made with its card
// and prices and then run modally; a reference held by its caller keeps it
// alive through the run (a run inside the constructor would have none).
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/templates.h"

#include <array>
#include <cstdint>

constexpr char16_t kRentPlayerLayout[] = u"xml\\_rentplayer.xml";
constexpr std::uint16_t kRentPlayerMessage = 96;

enum : int {
    kRentPlayerRent = 2,
    kRentPlayerCancel = 3,
    kRentPlayerPeriod = 4,
    kRentPlayerNotice = 5,
};

// The rental length of a period entry (any other index rents for 30).
std::uint32_t RentalMatches(int index);

class CRentPlayer : public TShadowPane<COBDialog> {
    using Base = TShadowPane<COBDialog>;

public:
    CRentPlayer(std::uint32_t keyLow, std::uint32_t keyHigh, std::uint32_t price30, std::uint32_t price50,
                std::uint32_t price100);
    // Loads the layout, fills the periods and runs the dialog; its end
    // code (0 in every case), 0 also when the layout did not load.
    int Run();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int Result() const { return m_result; }

private:
    std::uint64_t m_key;
    std::array<std::uint32_t, 3> m_prices;
    int m_result = 0;
};

// The card list asks for the dialog by name: values {key low, key high,
// the prices for 30, 50 and 100 matches}.
void RegisterRentPlayerDialog();
