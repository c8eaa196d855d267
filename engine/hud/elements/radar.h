#pragma once
// The radar: the mini-map at the bottom centre of the screen with a dot for
// every player of both teams, a distinct dot for the players of the local
// user's side that a user controls, a marker over the local user's own
// player and the ball. Horizontal (the pitch's length across the screen)
// or, with the end-to-end, widescreen and overhead camera schemes,
// vertical. Render thread only.
#include <cstdint>

namespace Radar {

constexpr float kRadarBottomMargin = 44.0f;
constexpr float kRadarSpriteScale = 0.8f;

struct Layout {
    float width, height;            // the background at scale 0.8
    float innerWidth, innerHeight;  // 0.948 and 0.94 of it
    float marginX, marginY;
    float scaleAlong, scaleAcross;  // radar units per pitch unit
    float x0, y0;
    float halfBall, halfMarker, halfDot;
    std::int32_t dotNumber[2];
    std::int32_t vertical;
};
const Layout& CurrentLayout();
// The layout's sizes and places from the sprites' image sizes (the dot
// numbers and the vertical flag left 0).
Layout LayoutFor(float backgroundWidth, float backgroundHeight, float ballWidth, float markerWidth, float dotHeight);

// Where the local user stands: the local controller number (above 3: a
// watcher with no side) through the controller table.
void SetLocalControllerSource(std::int32_t (*source)());
// The camera schemes that draw the radar vertically (2, 11 and 12); the
// draw asks the camera system's current level.
bool IsVerticalScheme(std::int32_t scheme);

// The local controller number (0 when no source is set).
std::int32_t LocalController();
// The local user's side from the controller table: 0, 1, or 2 for none.
std::int32_t LocalUserSide();

void Load();
void Release();
void Draw();
// The dot place of a pitch point (x across, z along) in the current layout.
void DotPlace(float px, float pz, float half, float* outX, float* outY);

}  // namespace Radar
