// The screen-effect pass's and the depth of field's view of the live match.
#include "engine/render/world/match/looksource.h"

#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/choreo/replaycontrol.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/methods/quality.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/post/looknodes.h"
#include "engine/render/post/postparams.h"
#include "engine/render/post/screenfx.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/game/game.h"

namespace GWLAB {
namespace {

// The direct free kick's bit of the match's set-piece flags.
constexpr std::uint32_t kDirectFreeKickFlag = 0x02u;

// The presentation state machine is the choreography: its state is the
// sequence it plays now.
ScreenFxInputs MatchLook()
{
    ScreenFxInputs in;
    in.presentation = PRES_stateMachineExists();
    in.stateKind = PRES_currentStateKind();
    // A replay and a highlights reel count alike here.
    in.replay = REPLAY_isPlaying() || REPLAY_isPlayingHighlights();
    in.cutScene = NIS_isPlaying();
    in.setPiece = (GAME_flow().setPieceFlags & kDirectFreeKickFlag) != 0;
    in.stencil = SGR_display().stencilBits > 0;
    // Without a camera system the scheme reads as 0.
    in.cameraScheme = CAMERA_system() ? CAMERA_scheme() : 0;
    ScriptDepthOfField d{};
    // The script engine is asked only during a cut-scene and once it exists. If it has no depth of
    // field to give, the cut-scene fields keep their initial values.
    if (in.cutScene && ScriptEngine::Get() && ScriptEngine::Get()->CurrentDepthOfField(&d)) {
        // The values travel by position, and near and far are not grouped: index 2 is the far
        // limit, index 3 the near limit. The order must match what the reader of cutSceneDofValues
        // expects.
        float const v[6] = {d.distance, d.nearBlur, d.farLimit, d.nearLimit, d.farBlur, d.aperture};
        in.cutSceneDof = true;
        for (int i = 0; i < 6; ++i)
            in.cutSceneDofValues[i] = v[i];
    }
    return in;
}

// Installed as a function, so each call reads the display settings as they stand then.
bool Windowed() { return SGR_display().windowed != 0; }
bool QualityDisablesDof() { return Quality().depthOfFieldDisabled; }
// Null: the render quality's own variant again.
void SelectVariant(char const* name) { GWGL::SetShaderVariant(name ? name : ShaderVariantName()); }

}  // namespace

void ConnectLookToMatch(bool on)
{
    SetScreenFxInputSource(on ? MatchLook : nullptr);
    // The hooks are handed over as a whole, so switching off passes a default-constructed set in
    // place of the three functions.
    DepthOfFieldHooks hooks;
    if (on) {
        hooks.windowed = Windowed;
        hooks.qualityDisables = QualityDisablesDof;
        hooks.selectVariant = SelectVariant;
    }
    SGR_setDofHooks(hooks);
}

// The frame calls this before the scene is drawn, with the clip distances already adjusted for
// depth bits and the debug camera.
void UpdateDepthOfFieldView(float nearClip, float farClip)
{
    WV_WORLD_DEF const& w = WV_world();
    WV_CAMERA const& c = w.camera;
    // Not normalised: its length is the distance from camera to target.
    float const direction[3] = {c.target[0] - c.position[0], c.target[1] - c.position[1], c.target[2] - c.position[2]};
    // The world's camera keeps its field of view in radians; 0.7854 becomes about 45 degrees here.
    SGR_setDofCamera(c.position, direction, c.fov * 180.0f / 3.14159f);
    SGR_setDofLimits(nearClip, farClip);
    // The first WV_PEOPLE render objects are the people; their positions are gathered into one
    // packed array, passed with half the pitch's width and length.
    float people[WV_PEOPLE][3];
    for (int i = 0; i < WV_PEOPLE; ++i)
        for (int k = 0; k < 3; ++k)
            people[i][k] = w.renderObjects[i].position[k];
    SGR_setDofObjects(people, WV_PEOPLE, w.pitchWidth / 2, w.pitchLength / 2);
}

}  // namespace GWLAB
