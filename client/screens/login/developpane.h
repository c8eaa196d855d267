#pragma once
// The credits screen: four columns of rich text that scroll up 15 pixels a
// second for as long as the screen shows, and a back button that returns to
// the previous screen and puts the columns back at the bottom.
#include "client/ui/common/partedpane.h"

constexpr char16_t kDevelopLayout[] = u"xml\\_develop.xml";
// The scroll step ("inat" in memory order).
constexpr std::int32_t kCreditsScrollTimer = 0x74616E69;
constexpr int kCreditsStepMs = 1000;
constexpr int kCreditsStepPixels = 15;
// The lobby starts the scroll this soon after the switch.
constexpr int kCreditsStartMs = 100;
// Where the columns start: texts 4 and 5, texts 6 and 7.
constexpr int kCreditsStartYFirst = 502;
constexpr int kCreditsStartYSecond = 500;

enum : int { kDevelopImage = 0, kDevelopTitle = 1, kDevelopBack = 2, kDevelopFrame = 3, kDevelopFirstText = 4 };

class CDevelopPane : public CPartedPane {
public:
    CDevelopPane();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // What the lobby calls right after switching to the screen.
    void StartScroll();

    // The credit columns in the order they are written: texts 6, 4, 7, 5.
    static char16_t const* const kCredits[4];
};

// Registers the credits screen's switch.
void RegisterDevelopPane();
