#pragma once
// The match renderer: what the back-end loop calls to start the match
// scene, finish loading it, draw each frame and tear it down, the render
// switches bound to their settings keys, and the weather model the scene
// reads. Render thread only.
#include <cstdint>

#include "engine/render/frame/sgrview.h"
#include "engine/render/world/worlddef.h"

// What the match frame hands to its neighbours: the engine's pause flags,
// the overlays drawn over the scene and the per-frame calls after it. The
// back end installs its own; the default answers as if each were absent.
class MatchSceneNeighbours {
public:
    virtual ~MatchSceneNeighbours() = default;
    // No match frame while rendering is paused or before the back end lets
    // its first frame through.
    virtual bool RenderPaused() { return false; }
    virtual bool BackEndFrameAllowed() { return true; }
    // The platform's pause word (events 182 and 183).
    virtual void SetPauseWord(std::int32_t) {}
    // The frame-timing statistics, once a frame after the previous frame
    // is presented, and the renderer metrics display ("DISPLAY_SGRMETRICS").
    virtual void FrameTimingStats() {}
    virtual void ShowRenderMetrics() {}
    // The debug overlay's texts, over the scene passes, and a text printed
    // at a screen position with the default font slot's colour.
    virtual void DebugOverlay() {}
    virtual void PrintScreenText(float x, float y, char16_t const* text);
    // The screen transitions' draw, and their shared fade value.
    virtual void DrawScreenTransitions() {}
    virtual void SetTransitionFade(float) {}
    // The game type and whether a replay plays: game type 9 outside a
    // replay shows no front-end overlay.
    virtual std::int32_t GameType() { return 0; }
    virtual bool ReplayPlaying() { return false; }
    // The overlay hook the vector-UI host installs for the front-end flow.
    virtual void FrontEndOverlay() {}
    // The vector-UI host's frame and the peer play session's per-frame call.
    virtual void VectorUiFrame() {}
    virtual void PeerPlayFrame() {}
};
// The frame's own neighbours without a back end: the running screen
// transition stepped and the fade it sets kept. A back end's neighbours
// start from these.
class MatchSceneTransitionNeighbours : public MatchSceneNeighbours {
public:
    void DrawScreenTransitions() override;
    void SetTransitionFade(float level) override;
};
void matchscene_setNeighbours(MatchSceneNeighbours* neighbours);
// The neighbours the frame calls (the stand-in set when none were given).
MatchSceneNeighbours& matchscene_neighbours();
// Whether a replay shows now: the highlight buffer plays back, or the
// neighbours show one.
bool matchscene_replayPlaying();

void matchscene_frontEndInit();
void matchscene_init();
void matchscene_postLoad();
void matchscene_renderFrame();
// The camera record as the screen-to-pitch projection reads it.
SGR_CameraRecord MATCHSCENE_cameraRecord(WV_CAMERA const& c);
void matchscene_shutdown();
void matchscene_hideNodes();
void matchscene_refreshNodes();
// Asks for a scene refresh at the next frame.
void matchscene_requestRefresh();
void matchscene_bindSwitches();
void matchscene_updateSafeArea();
void matchscene_getSafeArea(float* x, float* y, float* width, float* height);

// The state the frame reads (tests and the debug overlay).
struct MatchSceneState {
    char const* sceneFile = "data2/bescene.cs.xml";
    bool userScenePause = false;
    std::int32_t userScenePauseTimer = 0;
    bool sceneSuppressed = false;
    bool particlesDrawn = true;
    bool sceneHidden = false;
    bool languageFlag = true;
    float safeArea[4] = {};
    float guardBand = 0.0f;
    bool guardBandRead = false;
    bool running = false;  // between init and shutdown
    // The clip planes and projection of the last frame.
    float nearClip = 0.0f, farClip = 0.0f, aspect = 0.0f;
    // Frames drawn since init.
    std::int32_t frames = 0;
};
MatchSceneState& MatchScene();

// The version text the frame prints with "OPTIONS/SHOW_VERSION_IN_HUD".
inline constexpr char16_t kMatchSceneVersionText[] = u"139670 : A5";

// The far plane used when the camera asks for more than 25000.
constexpr float kMatchSceneDefaultFar = 25000.0f;

// The weather model: the current rain (0 to 0.5), base and sky values,
// after advancing the model (at most once per 50 clock units) when the time
// index is 0 or more; the values at a given time with the model left as it
// is; and the base value.
void WX_current(float* rain, float* base, float* sky, std::int32_t timeIndex);
void WX_atTime(std::int32_t time, float* rain, float* base, float* sky);
float WX_base();

