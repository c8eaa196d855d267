#pragma once
// What the lobby viewer asks of the renderer and the animation runtime: the
// front-end scene and its render passes, the player slots' textures, three
// animated actors, the camera, drawing one player slot, the render state
// around the viewer's drawing, the screen, the clock and the platform's
// wait. The renderer's front-end scene and the animation runtime install
// their own; until then the stand-in below draws each player as simple
// shaded blocks in its kit's colours on the device, and knows one
// procedural animation, "FK_STAND" (a slow idle sway).
#include "engine/interface/dakinterface.h"

#include <cstdint>

namespace GWC {

class FrontEndScene {
public:
    // The end of a playing sequence on an actor (the viewer restarts its
    // remembered animation there).
    using SequenceEnd = void (*)(std::int32_t actor);

    virtual ~FrontEndScene() = default;
    // The scene file and, when it exists, the front-end animation bank.
    virtual bool Load(char const* sceneFile);
    virtual void Unload();
    virtual void BuildPasses() {}
    virtual void ReleaseSlotTextures(std::int32_t slot);
    virtual void BeginFrame() {}
    virtual void SetPoseCallback(bool /*installed*/) {}

    virtual void CreateActors();
    virtual void DeleteActors();
    // An animation of the bank that can be played.
    virtual bool FindAnimation(char const* name);
    // Starts a canned sequence (speed 1.0) on sequence channel 0 of the
    // actor with a blend; end is called when it has played through.
    virtual void PlaySequence(std::int32_t actor, char const* name, float blend, SequenceEnd end);
    virtual void AdvanceActor(std::int32_t actor, float step);
    // Position and displacement to zero.
    virtual void ResetActorMotion(std::int32_t actor);

    // The camera of the view about to be drawn, and the drawing of one
    // player slot with its model transform (row vectors).
    virtual void SetCamera(DakViewport const& rect, float fovDegrees, float nearPlane, float farPlane, float aspect);
    virtual void DrawSlot(std::int32_t slot, float const model[16]);
    virtual void FillScreen(std::uint32_t colour);
    virtual void SaveRenderState();
    virtual void ApplyViewerRenderState();
    virtual void RestoreRenderState();

    virtual bool WideScreen();
    virtual DakDisplayMode ScreenSize();
    // The engine clock's ticks and their rate per second.
    virtual std::uint32_t Ticks();
    virtual std::uint32_t TickRate();
    // Waits while the platform services its requests.
    virtual void Wait(std::uint32_t milliseconds);
};

void SetFrontEndScene(FrontEndScene* scene);
FrontEndScene& TheFrontEndScene();

} // namespace GWC
