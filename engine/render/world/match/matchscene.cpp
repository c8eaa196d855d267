// The match scene's lifecycle, its render switches and its frame.
#include "engine/render/world/match/matchscene.h"
#include "engine/render/world/match/effectnodes.h"
#include "engine/render/world/match/grasssource.h"
#include "engine/render/world/match/looksource.h"
#include "engine/render/world/match/playerposes.h"

#include "engine/data/db/langdb.h"
#include "engine/platform/math/quatmath.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/cpu.h"
#include "engine/platform/sys/print.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/frame/capture.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/overlay.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/effects/effects.h"
#include "engine/render/lights/lighting.h"
#include "engine/render/lights/scenelook.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/pitch/draw2d.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/render/pitch/stadium.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/render/post/looknodes.h"
#include "engine/render/post/screenfx.h"
#include "engine/render/players/playerdirt.h"
#include "engine/render/players/playersetup.h"
#include "engine/render/players/playertextures.h"
#include "engine/render/post/weather.h"
#include "engine/render/prim/catalogue.h"
#include "engine/render/scene/modelfile.h"
#include "engine/render/scene/playernodes.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/shapetex/texturepages.h"
#include "engine/render/world/worldsetup.h"
#include "engine/render/world/wvroutines.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/match/eventbus.h"

#include "engine/hud/overlay/transitions.h"

#include <cmath>
#include <cstring>

namespace {

MatchSceneState g_state;
// Without a back end of its own the frame still steps the running screen
// transition and keeps the fade it sets.
MatchSceneTransitionNeighbours g_noNeighbours;
MatchSceneNeighbours* g_neighbours = &g_noNeighbours;
// The players' shadows follow the active render configuration: its listener
// re-applies the shadow configuration on every change. The players see the
// frame's camera snapshot and the camera scheme in use (0 without a camera
// system; scheme 23 draws them in close-up).
class MatchPlayerSetup final : public RenderManager::PlayerSetupNeighbours {
public:
    void ApplyShadowConfiguration() override
    {
        GWLAB::activeconfig_addListener(&GWLAB::ApplyShadowConfig);
        GWLAB::ApplyShadowConfig();
    }
    std::int32_t CameraKind() override { return CAMERA_system() ? CAMERA_scheme() : 0; }
    void CameraPosition(float out[3]) override { std::memcpy(out, WV_world().camera.position, 3 * sizeof(float)); }
    std::int32_t LightingType() override { return WV_world().nLightType; }
    std::int32_t GameType() override { return g_neighbours->GameType(); }
    bool ScriptPlaying() override { return NIS_isPlaying(); }
    bool ReplayShown() override { return matchscene_replayPlaying(); }
    void ReferenceBones(float out[RenderManager::kRigBones][16]) override { MATCHPOSE_referenceBones(out); }
    // Each person in the pose the highlight buffer recorded for him, in
    // live play before the first capture his actor's. Without either (the
    // officials have no actor and no recorded pose) he stands in the bind
    // pose facing +z, the away side's people turned to face the other way.
    bool PoseMatrices(WV_PLAYER_DEF const& player, int count, float (*out)[16]) override
    {
        if (MATCHPOSE_drawnPose(player, count, matchscene_replayPlaying(), out))
            return true;
        RenderManager::BindPoseFacing(player.team == 1 ? 0.5f : 0.0f, count, out);
        return true;
    }
};
MatchPlayerSetup g_playerSetup;
GWLAB::ModelLoader* g_ownLoader = nullptr;
std::int32_t g_pitchDetailSwitch = 0;

Settings& S()
{
    return Settings::Instance();
}

void OnSuppress(std::int32_t id, void const*)
{
    if (id == 177) {
        if (CPU_record().clockHz / 1000000u < 1000u)
            g_state.sceneSuppressed = true;
    } else {
        g_state.sceneSuppressed = false;
    }
}

void OnParticles(std::int32_t id, void const*)
{
    g_state.particlesDrawn = id == 183;
    g_neighbours->SetPauseWord(id == 182 ? 1 : 0);
}

void OnNothing(std::int32_t, void const*) {}

// What each frame takes from the world before the passes: whether each
// player is shown, and the ball's hidden flag. The ball node clears its
// enabled flag itself while hidden, and a disabled node is not drawn, so the
// flag comes back here when the ball shows again.
void PrepareNodes()
{
    for (GWLAB::SceneObjectNode* n : GWLAB::TheSceneGraph().nodes) {
        if (auto* p = dynamic_cast<GWLAB::PlayerNode*>(n))
            p->UpdateShown();
        else if (dynamic_cast<GWLAB::BallNode*>(n))
            n->enabled = WV_world().ballHidden == 0 ? 1 : 0;
    }
}

}  // namespace

// The scene's own screen texts go through the text printer, in the colour
// of the default slot's font.
void MatchSceneNeighbours::PrintScreenText(float x, float y, char16_t const* text)
{
    GWLAB::text_printWide(text, int(x), int(y), GWLAB::text_getSlotColour(GWLAB::kDefaultTextSlot));
}

void MatchSceneTransitionNeighbours::DrawScreenTransitions() { RenderManager::RMTransitions::Update(); }
void MatchSceneTransitionNeighbours::SetTransitionFade(float level) { SGR_setFade(level); }

MatchSceneState& MatchScene()
{
    return g_state;
}

void matchscene_setNeighbours(MatchSceneNeighbours* neighbours)
{
    g_neighbours = neighbours ? neighbours : &g_noNeighbours;
}

MatchSceneNeighbours& matchscene_neighbours() { return *g_neighbours; }

// The highlight buffer playing back is the match's replay; the neighbours
// may show one of their own.
bool matchscene_replayPlaying() { return HIGHLIGHTS_isPlaying() || g_neighbours->ReplayPlaying(); }

// ----------------------------------------------------------------- weather

void WX_current(float* rain, float* base, float* sky, std::int32_t timeIndex)
{
    float wetness = 0.0f, r = 0.0f, cloud = 0.0f;
    AiWeather::GetLevels(&wetness, &r, &cloud, timeIndex);
    if (rain)
        *rain = wetness;
    if (base)
        *base = r;
    if (sky)
        *sky = cloud;
}

void WX_atTime(std::int32_t time, float* rain, float* base, float* sky)
{
    float wetness = 0.0f, r = 0.0f, cloud = 0.0f;
    AiWeather::EvaluateAt(time, &wetness, &r, &cloud, -1);
    if (rain)
        *rain = wetness;
    if (base)
        *base = r;
    if (sky)
        *sky = cloud;
}

float WX_base()
{
    return AiWeather::GetRainLevel();
}

// ---------------------------------------------------------------- switches

void matchscene_bindSwitches()
{
    WV_WORLD_DEF& w = WV_world();
    S().BindInt("RMCONFIG_DATA/PITCH_DETAIL_RENDER", &g_pitchDetailSwitch);
    S().BindInt("RMCONFIG_DATA/PITCH_SHADOW_RENDER", &w.nPitchShadowEnable);
    S().BindInt("RMCONFIG_DATA/CROWD_NETS_RENDER", &w.nCrowdNetsEnable);
    S().BindInt("RMCONFIG_DATA/CROWD_ANIMATION", &w.crowdAnimationSwitch);
    S().BindInt("RMCONFIG_DATA/SIDELINE_ELEMENT_RENDER", &w.nSLEEnable);
    S().BindInt("RMCONFIG_DATA/CROWD_RENDER", &w.nCrowdEnable);
    S().BindInt("RMPARTICLES_DISABLED", &w.particlesDisabled);
    w.pitchDetailSwitch = g_pitchDetailSwitch;
    w.bTrackEnable = S().GetIntOr("RMCONFIG_DATA/TRACK_RENDER", 0) != 0;
}

void matchscene_updateSafeArea()
{
    SGR_DisplaySettings const& d = SGR_display();
    float const w = d.width, h = d.height;
    g_state.safeArea[0] = 16.0f * (w / 640.0f);
    g_state.safeArea[1] = 12.0f * (h / 480.0f);
    g_state.safeArea[2] = 608.0f * (w / 640.0f);
    g_state.safeArea[3] = 456.0f * (h / 480.0f);
    SGR_setSafeArea(g_state.safeArea[0], g_state.safeArea[1], g_state.safeArea[2], g_state.safeArea[3]);
}

void matchscene_getSafeArea(float* x, float* y, float* width, float* height)
{
    if (x)
        *x = g_state.safeArea[0];
    if (y)
        *y = g_state.safeArea[1];
    if (width)
        *width = g_state.safeArea[2];
    if (height)
        *height = g_state.safeArea[3];
}

void matchscene_requestRefresh()
{
    WV_requestSceneRefresh();
}

void matchscene_hideNodes()
{
    GWLAB::ApplyEnablesAll(&GWLAB::TheSceneGraph());
    g_state.sceneHidden = false;
}

void matchscene_refreshNodes()
{
    g_state.sceneHidden = true;
    GWLAB::RefreshAll(&GWLAB::TheSceneGraph());
}

// --------------------------------------------------------------- lifecycle

void matchscene_frontEndInit()
{
    // The light sets' multipliers, shadow scale and override start from
    // their reset values, with no coverage maps.
    GWLAB::ResetLighting();
    matchscene_updateSafeArea();
    GWGL::InitPages();
}

namespace {

// The weather model as the look's weather update reads it.
// The weather's time is the world's clock; a cut-scene holds the sky's blend.
// A replay shows the current weather: the presentation's replay state does
// not record a weather time yet (issue W5-09 builds it).
GWLAB::WeatherInputs MatchSceneWeather()
{
    GWLAB::WeatherInputs in{};
    in.time = float(WV_world().clockSeconds);
    in.cutScene = NIS_isPlaying();
    WX_current(&in.rain, &in.base, &in.sky, -1);
    return in;
}

// The crowd animates at the script's crowd rate while a script plays.
float MatchSceneCrowdSpeed()
{
    float crowd = 1.0f;
    if (NIS_isPlaying())
        ScriptEngine::Get()->GetRates(nullptr, &crowd);
    return crowd;
}

}  // namespace

void matchscene_init()
{
    RenderManager::RMTransitions::InitTable();
    RenderManager::RMTransitions::LoadAll();
    EVENTBUS_register(167, 0, OnNothing);
    EVENTBUS_register(177, 0, OnSuppress);
    EVENTBUS_register(178, 0, OnSuppress);
    EVENTBUS_register(182, 0, OnParticles);
    EVENTBUS_register(183, 0, OnParticles);
    WV_registerCrowdListeners();
    WV_setCrowdSpeedSource(&MatchSceneCrowdSpeed);
    g_state.sceneFile = "data2/bescene.cs.xml";
    g_state.userScenePause = false;
    // A local setting naming the scene to open: opening it is its purpose.
    if (S().Exists("USER_DEFINED_SCENE")) {
        g_state.sceneFile = S().GetString("USER_DEFINED_SCENE");
        if (S().GetIntOr("USER_DEFINED_SCENE_PAUSE", 0) == 1) {
            g_state.userScenePause = true;
            if (S().Exists("USER_DEFINED_SCENE_PAUSE_TIMER"))
                g_state.userScenePauseTimer = S().GetInt("USER_DEFINED_SCENE_PAUSE_TIMER");
        }
    }
    WV_WORLD_DEF& w = WV_world();
    S().BindInt("PITCH_SHADOW_CAPTURE", &w.pitchShadowCapture);
    S().BindInt("BLUESCREEN_MODE", &w.blueScreenMode);
    matchscene_bindSwitches();
    // The 2D transform and colour stacks start each match from identity
    // and opaque white.
    GWLAB::draw2d_reset();
    GWLAB::text_usePlatformFonts();
    SGR_setSceneConstantsRefresh(&GWLAB::RefreshSceneConstants);
    SGR_setViewDirectionListener(&GWLAB::RefreshShaderVector);
    matchscene_updateSafeArea();
    if (!GWLAB::GetModelLoader()) {
        g_ownLoader = new GWLAB::ModelLoader;
        GWLAB::SetModelLoader(g_ownLoader);
    }
    // The look of the match: the grass parameters, the lights, the shadows,
    // the skin and screen effects and the weather, before the scene's nodes
    // are made and set up.
    GWLAB::RegisterLookNodes();
    GWLAB::RegisterEffectNodes();
    GWLAB::ConnectEffectsToMatch(true);
    GWLAB::ConnectGrassToMatch(true);
    GWLAB::ConnectLookToMatch(true);
    RMHUD::RegisterHudNodes();
    if (!GWLAB::GetWeatherRecord())
        GWLAB::CreateWeatherRecord()->rainOn = WV_world().nWeather == 1 && !WV_world().hasRetractableRoof;
    GWLAB::SetWeatherSource(MatchSceneWeather);
    GWLAB::LoadSkinAndScreenFx();
    GWLAB::LoadHsvAdjust();
    // The effects' tuning and slot groups before the Effects0 node loads
    // them; the player rendering and its dynamic textures before the player
    // nodes are made; the dirt listens to the match from here on.
    RenderManager::Effects::InitEffects();
    RenderManager::Effects::LoadEffectParameters();
    RenderManager::Effects::ResetEffects();
    GWLAB::InstallPlayerTextures();
    RenderManager::SetPlayerSetupNeighbours(&g_playerSetup);
    RenderManager::InitPlayerRendering(false);
    RenderManager::InitPlayerDirt();
    GWLAB::LoadScene(g_state.sceneFile, &GWLAB::TheSceneGraph());
    GWLAB::ReloadLighting();
    GWLAB::LoadShadowConfig();
    RenderManager::Effects::LoadLocations();
    GWLAB::fingrass_loadParameters();
    g_state.running = true;
    g_state.frames = 0;
    g_state.guardBandRead = false;
}

void matchscene_postLoad()
{
    GWLAB::BuildPasses(&GWLAB::TheSceneGraph());
    // The debug view: back to its built-in values unless in use, or the
    // fixed camera of the settings.
    CAMERA_applyOverrides();
    // The language database's text language.
    InlineString const code = Tabrin::Database::LangDB::GetCode();
    char const* language = code.c_str();
    g_state.languageFlag = !(!std::strcmp(language, "jpn") || !std::strcmp(language, "kor"));
    WV_requestSceneRefresh();
    SGR_resetViewports();
    WV_WORLD_DEF& w = WV_world();
    if (w.blueScreenMode == 1) {
        w.nSkyEnable = 0;
        w.net[0].nLightType = w.net[1].nLightType = -1;
        SGR_setClearColour(0.0f, 0.0f, 1.0f);
    }
}

// The record's angles are the negated heading, pitch and roll; the
// projection takes pitch, heading and roll.
SGR_CameraRecord MATCHSCENE_cameraRecord(WV_CAMERA const& c)
{
    return SGR_CameraRecord{{c.position[0], c.position[1], c.position[2]},
                            {c.target[0], c.target[1], c.target[2]},
                            c.fov,
                            {-c.rotation[1], -c.rotation[0], -c.rotation[2]}};
}

void matchscene_renderFrame()
{
    if (!g_state.running)
        return;
    if (!g_state.guardBandRead) {
        g_state.guardBand = S().GetFloatOr("NIS_GUARDBAND", 0.0f);
        g_state.guardBandRead = true;
    }
    if (g_neighbours->RenderPaused() || !g_neighbours->BackEndFrameAllowed())
        return;
    WV_WORLD_DEF& w = WV_world();
    bool const wide = S().GetIntOr("OPTIONS/WIDESCREEN", 0) != 0;
    g_state.aspect = wide ? 1.7777778f : 1.3333334f;
    WV_CAMERA const& c = w.camera;
    float nearClip = c.fov > 0.0f ? 5.0f / c.fov : 5.0f;
    nearClip = std::fmax(std::fmax(nearClip, 5.0f), c.nearClip);
    float farClip = c.farClip > kMatchSceneDefaultFar ? kMatchSceneDefaultFar : c.farClip;
    if (SGR_display().depthBits < 24) {
        nearClip = std::fmax(nearClip, 40.0f);
        farClip = std::fmin(farClip, 150000.0f);
    }
    // The user's own camera (the settings' debug view) brings its own
    // clip distances.
    if (S().GetIntOr("USE_DEBUG_CAMERA", 0) != 0)
        DEBUGCAM_getlens(&nearClip, &farClip, nullptr);
    g_state.nearClip = nearClip;
    g_state.farClip = farClip;
    // The camera record's angles are negated radians: heading, pitch, roll.
    float const degrees = 180.0f / 3.14159f;
    DEBUGCAM_setviewmatrix(-c.rotation[1] * degrees, -c.rotation[0] * degrees, -c.rotation[2] * degrees,
                           c.position[0], c.position[1], c.position[2]);
    std::memcpy(GWLAB::TheMethodConstants().cameraPosition, c.position, 3 * sizeof(float));
    // The frame's camera is the one a screen point is taken back to the
    // pitch through (the keyboard pad's pointer, the HUD's marks).
    SGR_setMatchCamera(MATCHSCENE_cameraRecord(c));
    // While the sky shows, the clear colour is a sky blue behind a scene
    // without a sky model; under a closed roof the stadium's set-up chose
    // the colour by the light, and blue-screen mode keeps pure blue.
    if (WV_world().blueScreenMode != 1 && WV_world().nSkyEnable != 0)
        SGR_setClearColour(0.42f, 0.56f, 0.72f);
    // The stadium's or the tunnel's lights and nodes by where the camera
    // stands: the frame's camera is the presentation's while it shows a
    // shot, and the tunnel lies beyond x 7144.
    GWLAB::SwitchTunnelEnvironment(c.position[0]);
    // A camera change that shows or hides scene elements asks for the same
    // rebuild of the scene's render state.
    if (g_cameraRenderConfigChanged) {
        g_wvSceneRefresh = true;
        g_cameraRenderConfigChanged = false;
    }
    if (g_wvSceneRefresh && !g_state.sceneHidden) {
        GWLAB::RefreshAll(&GWLAB::TheSceneGraph());
        GWLAB::ApplyEnablesAll(&GWLAB::TheSceneGraph());
    }
    g_wvSceneRefresh = false;
    SGR_endFrame();
    g_neighbours->FrameTimingStats();
    SGR_selectView(0);
    SGR_beginFrame(true);
    SGR_setViewMatrix(DEBUGCAM_viewmatrix());
    SGR_setPerspective(c.fov * degrees, nearClip, farClip);
    if (SGR_getProjectionMode() != kSGRPerspectiveProjection)
        SGR_setProjectionMode(kSGRPerspectiveProjection);
    SGR_updateProjection();
    RenderManager::BeginPlayerFrame();
    GWLAB::UpdateDepthOfFieldView(nearClip, farClip);
    if (!g_state.sceneSuppressed) {
        PrepareNodes();
        GWLAB::RenderScene(&GWLAB::TheSceneGraph());
        SGR_setProjectionMode(kSGRPixelProjection);
        SGR_drawDebugOverlay();
        g_neighbours->DebugOverlay();
        SGR_setProjectionMode(kSGRPerspectiveProjection);
        if (S().GetIntOr("OPTIONS/SHOW_VERSION_IN_HUD", 0) == 1) {
            SGR_DisplaySettings const& d = SGR_display();
            g_neighbours->PrintScreenText(float(d.width - 100), float(d.height - 20), kMatchSceneVersionText);
        }
    }
    if (g_state.particlesDrawn)
        g_neighbours->DrawScreenTransitions();
    SGR_captureMovieFrame();
    SGR_selectView(0);
    if (g_neighbours->GameType() != 9 || matchscene_replayPlaying())
        g_neighbours->FrontEndOverlay();
    g_neighbours->VectorUiFrame();
    g_neighbours->PeerPlayFrame();
    if (S().GetIntOr("DISPLAY_SGRMETRICS", 0) == 1)
        g_neighbours->ShowRenderMetrics();
    ++g_state.frames;
}

void matchscene_shutdown()
{
    if (!g_state.running)
        return;
    SGR_endFrame();
    RenderManager::Effects::FreeLocations();
    RenderManager::RMTransitions::UnloadAll();
    g_neighbours->SetTransitionFade(0.0f);
    SGR_clearTextures();
    GWLAB::DestroyAllNodes();
    GWLAB::ClearSceneGraph(&GWLAB::TheSceneGraph());
    GWLAB::ConnectEffectsToMatch(false);
    GWLAB::ConnectGrassToMatch(false);
    GWLAB::ConnectLookToMatch(false);
    RenderManager::SetPlayerSetupNeighbours(nullptr);
    GWLAB::SetWeatherSource(nullptr);
    GWLAB::DestroyWeatherRecord();
    GWLAB::FreeCoverageMaps();
    GWLAB::SetPlayerNodeHooks(nullptr);
    GWLAB::activeconfig_clearListeners();
    if (GWLAB::ModelLoader* loader = GWLAB::GetModelLoader())
        loader->FreeModelCache();
    if (g_ownLoader) {
        GWLAB::SetModelLoader(nullptr);
        delete g_ownLoader;
        g_ownLoader = nullptr;
    }
    SGR_deleteObjects();
    SGR_setSceneConstantsRefresh(nullptr);
    SGR_setViewDirectionListener(nullptr);
    g_state.running = false;
}
