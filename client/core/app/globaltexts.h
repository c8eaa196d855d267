#pragma once
// Constant tables of texts, image paths and sound files that screens use,
// built once with the client's globals and kept until exit.
#include "client/core/framework/zxstring.h"

#include <cstdint>
#include <vector>

using CTextTable = std::vector<ZXString<char16_t>>;

// One bubble of the guide screens. An empty text is an empty slot of its
// screen's group.
struct SGuideTip {
    ZXString<char16_t> text;
    std::uint32_t arrowSide = 0;  // 0 arrow on the left of the bubble, 1 on the right
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t sizeCode = 128;  // 128 or 256
};

constexpr int kGuideTipGroupSize = 8;
constexpr int kGuideTipCount = 208;

enum class EGlobalText {
    UpgradeLevels,      // "+1" .. "+10"
    ColourNames,
    GradeLetters,
    PlayerIcons,        // first set
    PlayerIcons2,       // second set
    PlayerIconsNew,     // new set, with the "_r" files
    PlayerIconsNewBase, // new set, the four without them
    AccessoryParts,
    ScrollBarImages,    // up, up rollover, down, down rollover, background, bar
    PromotionImages,
    TeamThemes,
    PortalArgumentNames,
    SafetyLockModes,
    SafetyLockShortModes,
    SafetyLockScopes,
    MobileCarriers,
    LobbySlogans,
    InterfaceSounds,    // by effect number
    Count
};

void BuildGlobalTexts();
void ReleaseGlobalTexts();
// Empty before BuildGlobalTexts and after ReleaseGlobalTexts.
CTextTable const& GetGlobalTexts(EGlobalText table);
std::vector<SGuideTip> const& GetGuideTips();
