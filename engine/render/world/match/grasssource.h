#pragma once
// What the pitch grass reads of the live match: the presentation (a
// sequence playing, a replay shown, the camera's scheme and mode) and the
// match clock for the advertisement fade.
namespace GWLAB {

// On: the sources are installed and the screen copy is made; off: both go.
void ConnectGrassToMatch(bool on);

}  // namespace GWLAB
