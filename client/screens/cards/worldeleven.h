#pragma once
// The world-eleven question card (item 480800): its popup lists the 30
// players the server holds for the user (kind 2 of the chosen lists, 199
// answered by 222) beside the black card screen's player search; the open
// button checks for exactly 30 distinct players, closes the popup and uses
// the item (89 {7, 480800, 1}).
#include "client/screens/cards/blackcard.h"

#include <cstdint>
#include <vector>

constexpr char16_t kOrbaWorld11Layout[] = u"xml\\_orbaworld11card.xml";
constexpr std::int32_t kOrbaWorld11Kind = 2;
// The item use that opens the card, as its bytes after the message id.
std::vector<std::uint8_t> OrbaWorld11UseBody();

class POrbaWorld11CardLeftView : public PLegendaryCardLeftView {
public:
    POrbaWorld11CardLeftView();

protected:
    void SetTexts() override;
    bool NewestFirst() const override { return false; }
    void SendOpen(CPane* popup) override;
};

class POrbaWorld11Card : public PBlackCard {
public:
    POrbaWorld11Card();
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;

protected:
    bool MayAdd(std::int32_t playerId) override;
    char16_t const* HintText() const override;
};

// Opens the popup (the item use's seam for 480800).
void OpenOrbaWorld11Card();
