#pragma once
// The HUD manager: the per-frame show flags, the HUD clock, the side and
// visibility predicates the elements share, the team-name fit, and the
// three entries the indicators scene node calls (load, draw, release) plus
// the chat overlay's. Every element is a static object loaded, drawn and
// released here in a fixed order. Render thread only.
#include <cstdint>

struct Indicator;

namespace RMHUD {

struct HUDVisibility {
    std::uint8_t replayLogo, penaltyBoard, scoreboard, radar, nameBars;
    std::uint8_t nameBarPending[2];
    std::uint8_t refAdvantage, addedTime, keeperWatch, distanceToNet;
    std::uint8_t tacticsModeMenu, tacticsPresetMenu, tacticIcons;
    std::uint8_t skillMoves, kickoffSkillMoves;
    std::uint8_t dazuriText, kickTakerChooser, infoText;
};
HUDVisibility& Visibility();

// Seconds of the timer, recomputed at the start of each frame.
float HUDTime();

// What the frame reads from the presentation, replay and peer layers; each
// unset source reads false (or 0).
struct HudSources {
    bool (*replayShowing)() = nullptr;  // a recorded replay plays
    bool (*reelRunning)() = nullptr;    // the highlight reel runs
    bool (*nisPlaying)() = nullptr;     // a scripted sequence plays
    bool (*choreoActive)() = nullptr;   // a choreography queue runs
    std::int32_t (*localController)() = nullptr;
};
void SetHudSources(const HudSources& sources);

bool InitHUD();
// Returns the renderer's result of going back to 3D (2 when already there).
std::int32_t RenderHUD();
void ReleaseHUD();
std::int32_t RenderChatOverlay();
bool HUDLoaded();

bool IsRightSide(std::int32_t side);
std::int32_t IsIndicatorOnRight(const Indicator& indicator);
bool IsShownToLocalUser(std::int32_t side);

// Fits a team name into a 102 x 29 box: the size goes down by 1 while the
// text is too big, ending at 1 when it would drop below 2; the offset
// centres the last measured height.
using TextMeasure = void (*)(std::int32_t font, const char16_t* text, std::int32_t size, std::int32_t* width,
                             std::int32_t* height);
void SetTextMeasure(TextMeasure measure);
void FitTeamNameSize(std::int32_t* size, std::int32_t* offset, const char16_t* text);
// The same fit measured with a given font into a box maxWidth wide.
void FitTeamNameSize(std::int32_t* size, std::int32_t* offset, const char16_t* text, std::int32_t font,
                     std::int32_t maxWidth);

// Called with each indicator-driven element dispatched in a frame (its
// name and the indicator's type); tests.
using DispatchObserver = void (*)(const char* element, std::int32_t type, std::int32_t slot);
void SetDispatchObserver(DispatchObserver observer);

// The indicators scene node's class, made through the scene's node makers.
void RegisterHudNodes();

}  // namespace RMHUD
