// The scene nodes that drive the stadium effects and the goal-net cloth.
#pragma once

namespace GWLAB {

// Makes the Effects0, Effects1 and Net_Backing nodes through the scene's node
// makers (before the scene file is loaded).
void RegisterEffectNodes();

}  // namespace GWLAB
