#pragma once
// The penalty shoot-out board along the top of the screen: a footer strip
// of five pieces with both team names, the logo, a result box per team with
// its five kick marks (a circle for a goal, a cross for a miss) and each
// team's goal count. One static group of sprites, loaded and released with
// the HUD. Render thread only.
#include <cstdint>

namespace Penalties {

// The display record drawn from: phase 1 while a shoot-out runs, then five
// kick results per team (0 not taken, 1 scored, 2 missed).
struct Display {
    std::int32_t phase = 0;
    std::int32_t kicks[2][5] = {};
};
// From the rules' shoot-out record (1 missed, 2 scored, 3 next to kick).
Display GatherDisplay();

void Load();
void Release();
void Draw();
void DrawDisplay(const Display& display);
bool ShortFooter();
// The goal count drawn last for a team (the scored kicks among the five).
std::int32_t ShownGoals(std::int32_t team);

}  // namespace Penalties
