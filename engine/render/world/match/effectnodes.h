// The scene nodes that drive the stadium effects and the goal-net cloth.
#pragma once

namespace GWLAB {

// Makes the Effects0, Effects1 and Net_Backing nodes through the scene's node
// makers (before the scene file is loaded).
void RegisterEffectNodes();

// Points the effects and the net at the running match (the world set-up, the
// match clock, the ball, the cut-scenes); with false, back to their defaults.
void ConnectEffectsToMatch(bool on);

}  // namespace GWLAB
