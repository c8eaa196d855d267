#pragma once
// The scene's nodes of the look: the nodes that mark a point in the pass
// order where the grass, the rain, the clock, the corner flags, the soft
// shadows, the pitch state and the screen effects do their work. They are
// made through the scene's node makers once RegisterLookNodes has run.
namespace GWLAB {

void RegisterLookNodes();

// What the screen-effect node reads of the presentation each frame.
struct ScreenFxInputs;
void SetScreenFxInputSource(ScreenFxInputs (*source)());

}  // namespace GWLAB
