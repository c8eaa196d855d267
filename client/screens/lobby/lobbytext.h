#pragma once
// The lobby's texts that lie on its background: CInverseTxtCtrl inverts its
// colour on the dark skins (5 and up: the photo skins and the World Cup
// skin) and follows every skin change; CCashCtrl is one that the cash
// manager keeps showing the user's cash.
#include "client/ui/controls/txtctrl.h"

#include <cstdint>

constexpr std::uint32_t kFirstDarkSkin = 5;
constexpr std::uint32_t kCashTextColour = 0xff333333u;

// The colour a text of colour c shows on skin s: the same alpha, the colour
// channels inverted from the first dark skin on.
std::uint32_t SkinTextColour(std::uint32_t colour, std::uint32_t skin);

class CInverseTxtCtrl : public CTxtCtrl {
public:
    int OnAppEvent2051(std::uint32_t value) override;
    // The font step: the set colour (or the default one), inverted on dark
    // skins, handed to the style font.
    void Render() override;
};

class CCashCtrl : public CInverseTxtCtrl {
public:
    // A text destroyed without closing leaves the list too.
    ~CCashCtrl() override;
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnClose() override;
};
