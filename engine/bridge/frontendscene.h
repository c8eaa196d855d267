#pragma once
// What the lobby viewer asks of the renderer and the animation runtime: the
// front-end scene and its render passes, the player slots' textures, three
// animated actors, the camera, drawing one player slot, the render state
// around the viewer's drawing, the screen, the clock and the platform's
// wait. The renderer's front-end scene and the animation runtime install
// their own; until then the stand-in below draws each player as simple
// shaded blocks in its kit's colours on the device, wearing the accessories
// of its view's accessory block as the accessory table
// "data2/players/accessories/parts.txt" says (which part each accessory
// model covers, in which colour), and knows one procedural animation,
// "FK_STAND" (a slow idle sway).
#include "engine/bridge/visualworld.h"
#include "engine/interface/dakinterface.h"
#include "platform/d3d9/d3d9.h"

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

    // The colour the stand-in gives a kit's shirt (0), shorts (1) and socks
    // (2).
    static std::uint32_t KitPartColour(WV_KIT_DEF const& kit, int part);

    // The scene's own framing, which a scene file would give: the size of
    // its people and where its camera stands. The viewer places a player
    // in centimetres about the hips at its first position, (0, -50, -419),
    // and the lobby's controls look through 10.5 degrees: at that framing
    // a player at full size would fill a 480-pixel view with his chest
    // alone. The scene draws its people at kFigureScale of their size and
    // stands its camera kCameraLift below the viewer's origin, looking
    // straight ahead, so that a 188 cm player stands about
    // 160 pixels tall from 30 pixels below the view's top, centred across
    // it: inside the 3D control, which lies 10 pixels in from the view's
    // sides and 20 from its top.
    static constexpr float kFigureScale = 0.1366f;
    static constexpr float kCameraLift = 71.7f;
    // Puts the scene's size on a player's model transform (before the
    // viewer's placement).
    static void ScaleFigure(float model[16]);
    // The scene camera's view matrix (row vectors).
    static void SceneView(float view[16]);

protected:
    // The viewport of a view's rectangle (its part on the screen) and the
    // projection that keeps the whole rectangle's framing; false when the
    // rectangle has nothing on the screen.
    bool ViewerProjection(DakViewport const& rect, float fovDegrees, float nearPlane, float farPlane,
                          D3DVIEWPORT9* viewport, float projection[16]);
};

void SetFrontEndScene(FrontEndScene* scene);
FrontEndScene& TheFrontEndScene();

} // namespace GWC
