#pragma once
// What the screen-effect pass and the depth of field read of the live
// match: a replay or a cut-scene on screen, the cut-scene camera's depth of
// field, the direct free kick's set-piece flag, the camera scheme; and, each
// frame, the camera and the 25 people the focus is chosen among.
namespace GWLAB {

// On: the pass's source and the depth of field's display hooks are
// installed; off: both go.
void ConnectLookToMatch(bool on);
// The frame's camera (from the world's snapshot, with the frame's clip
// planes as the focus limits) and people for the depth-of-field controller.
void UpdateDepthOfFieldView(float nearClip, float farClip);

}  // namespace GWLAB
