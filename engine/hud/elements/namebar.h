#pragma once
// The two name bars at the bottom of the screen, home on the left and away
// on the right: a plate, the team crest, the named player's fatigue bar,
// his team's kick power bar, his name (or its two parts side by side) and
// a badge for his special card. The HUD manager sets and draws a side's
// bar with the first name-bar indicator of that side each frame. Render
// thread only.
#include <cstdint>

struct Indicator;

namespace NameBar {

constexpr float kBarWidth = 454.0f;
constexpr float kCrestAlpha = 0.6f;
constexpr float kCrestScale = 0.5f;
constexpr float kNamePartGap = 5.0f;

void Load(std::int32_t team);
// Takes the player of the indicator's pitch slot: crest of his team, the
// fatigue value (value a), his team's power gauge, his name and badges.
void SetPlayer(const Indicator& indicator, std::int32_t bar);
void Draw(std::int32_t bar);
void Release(std::int32_t bar);
// 454.
float Width();
// The corner the ability icons under a bar start from: (leftEdge2, bottom
// - 111) for the left side (0), (rightEdge2 - 473, bottom - 111) for the
// right (1); any other side writes nothing and returns false.
bool Anchor(std::int32_t right, std::int32_t* x, std::int32_t* y);

// What a bar shows, for tests: the crest loaded (-1 none), the fatigue
// value, whether the name is drawn in two parts, the visible badges
// (bits: legendary 1, world cup 2, world eleven 4, season 2010 8, season
// 2011 16), the bar's place.
struct Shown {
    std::int32_t crestId;
    float fatigue;
    std::int32_t powerTeam;
    bool twoParts;
    std::uint32_t badges;
    float x, y;
};
Shown State(std::int32_t bar);

}  // namespace NameBar
