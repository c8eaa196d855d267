#pragma once
// Markers drawn on the pitch itself from the match's live indicators: the
// ground marker model (a turned model at a point), the ball's landing
// spot, the two offside lines of a replay (the second-last defender's and
// the attacker's, fading in), and the aimed-target lines, crosses and
// circles of the local user's players; the two scene nodes that draw them
// (the indicators node before the HUD, the on-field indicators node in the
// pitch pass) and the 22 per-player anchor slots the player marks hop by.
// Render thread only.
#include "engine/platform/util/engmath.h"

#include <cstdint>

struct Player;
struct Indicator;
namespace GWLAB {
class ModelInstance;
}

namespace OnField {

constexpr float kDefenderRampStep = 1.72f, kDefenderRampTop = 86.0f;
constexpr float kAttackerRampStep = 2.0f, kAttackerRampTop = 100.0f;
constexpr float kLineDepth = 16.0f;
constexpr float kLandingSpotSize = 16.0f;
constexpr float kAimDash = 12.0f, kAimGap = 10.0f, kAimWidth = 5.0f;
constexpr float kAimCircleReach = 120.0f;

// What the markers read from layers the HUD does not hold; each unset
// source reads false, 0 or none.
struct Sources {
    bool (*replayPlaying)() = nullptr;     // the highlight buffer plays
    float (*playbackClock)() = nullptr;    // its playback clock; null: the highlight buffer's (0 without one)
    bool (*paused)() = nullptr;
    // The aiming target a player's control record holds; false when none.
    bool (*aimTarget)(const Player* player, COORD3* target) = nullptr;
    bool (*action7Active)(const Player* player) = nullptr;
    // The model the ground marker is made of (the scene's marker resource).
    GWLAB::ModelInstance* (*makeGroundMarker)() = nullptr;
    float minimumAimLength = 0.0f;  // screen units below which no aim line is drawn
    // The local user's controlled player aims with the mouse.
    bool (*mouseControl)() = nullptr;
};
void SetSources(const Sources& sources);
const Sources& CurrentSources();

// The offside lines' state, for tests.
struct OffsideState {
    float defenderRamp, attackerRamp, lastValue, defenderZ, attackerZ;
};
const OffsideState& Offside();
void ResetOffside();

// What a draw called for, for tests and screenshots: the ground quads
// (colour, corner x and z, width, depth) and the textured squares.
struct GroundQuad {
    std::uint32_t colour;
    float x, z, width, depth;
};
using GroundObserver = void (*)(const char* what, const GroundQuad& quad);
void SetGroundObserver(GroundObserver observer);

}  // namespace OnField

void HUD_loadMarkerTextures(std::int32_t loadFlag);
void HUD_releaseMarkerTextures();
std::int32_t HUD_markerLoadFlag();
void HUD_createGroundMarker();
void HUD_clearGroundMarker();
bool HUD_hasGroundMarker();
void HUD_drawSceneIndicators();
void HUD_drawOnfieldIndicators();
// The defending team's offside line: its second-last player's z or the
// ball's, whichever is nearer the goal it defends.
float HUD_offsideLineZ(std::int32_t team);
// The local user's player: the first player of the local user's six
// controllers; none for a watcher.
const Player* HUD_localUserPlayer();
// The penalty aim cursor: the mouse point carried onto the goal plane,
// clamped to the goal's face and placed on the HUD screen, drawn with the
// keeper's image when the local user's player is his team's goalkeeper
// facing the kick, with the kicker's when he takes it.
namespace GWLAB {
class ImageSprite;
}
void HUD_drawPenaltyAimCursor(GWLAB::ImageSprite& kickerAim, GWLAB::ImageSprite& keeperAim);
bool HUD_mouseAims();
// Control 7 of a player's pad is held (false without a source).
bool HUD_action7Active(const Player* player);
void HUD_drawDashedLine(const COORD3& start, const COORD3& end, float dash, float gap, float width, std::uint32_t colour);

// The anchor slots (the player marks' previous states and hop countdowns).
void HUD_resetAnchorSlots();
void HUD_enableAnchorSlots();
void HUD_disableAnchorSlots();
bool HUD_anchorSlotsEnabled();
// The debug key's toggle: disables enabled slots, else resets and enables.
void HUD_toggleAnchorSlots();

namespace RMHUD {
// The on-field indicators scene node's class.
void RegisterOnfieldNode();
}  // namespace RMHUD
