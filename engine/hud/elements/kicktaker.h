#pragma once
// The set-piece taker chooser's window in the top right corner: a framed
// panel of six pieces, the browsed candidate's number, name and stronger
// foot, the up and down arrows (the stepped one lit five frames) and a
// four-axis chart of four of his attributes, with the current taker's
// chart kept under the browsed one's. The taker-choice state of the match
// menu drives it. Render thread only.
#include <cstdint>

struct Player;

namespace KickTaker {

constexpr float kChartRadius = 120.0f;

void Load();
void Release();
void Draw();

// The chart's corners of a candidate at a centre: top, right, bottom, left.
struct ChartCorners {
    float x[4], y[4];
};
ChartCorners Corners(const Player& candidate, float cx, float cy);

// The shown candidate's number and name texts (tests).
const char16_t* ShownNumber();
const char16_t* ShownName();

}  // namespace KickTaker
