// The match scene's lifecycle on the stand-in device: the back-end calls
// from the database set-up to the frames and the shutdown, twice over, with
// the sample scene the scene writer made; the frames read back and compared
// with what the scene must show; the render switches and the safe area; a
// missing scene file drawing only the clear colour. With OB2_SCENE_SHOT set
// the second frame is also written to that file (a BMP picture) and shown in
// the window for a second.
#include "engine/render/world/match/matchscene_testing.h"

#include <algorithm>
#include <cstring>

#include "engine/render/device/rendersupport.h"
#include "engine/render/frame/glyphbatch.h"
#include "engine/render/post/postparams.h"
#include "engine/render/post/screenfx.h"
#include "engine/render/post/weather.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/match/pitch.h"
#include "engine/render/lights/lighting.h"
#include "engine/render/lights/scenelook.h"
#include "engine/render/pitch/draw2d.h"

namespace {

namespace fs = std::filesystem;

using namespace matchscene_testing;

// The frame box-filtered to 80 x 60 (8 x 8 pixels a cell), RGB.
std::vector<std::uint8_t> Thumbnail(std::vector<std::uint32_t> const& px)
{
    std::vector<std::uint8_t> out;
    for (int cy = 0; cy < 60; ++cy)
        for (int cx = 0; cx < 80; ++cx)
            for (int shift : {16, 8, 0}) {
                int sum = 0;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        sum += int(px[std::size_t((cy * 8 + y) * 640 + cx * 8 + x)] >> shift & 255);
                out.push_back(std::uint8_t((sum + 32) / 64));
            }
    return out;
}

// The golden thumbnails are plain-text pictures (PPM "P3") written by this
// test when OB2_SCENE_GOLDEN_WRITE is set.
fs::path GoldenPath(char const* name)
{
    return fs::path(OB2_TEST_SOURCE_DIR) / "engine/render/world/match/testdata" / name;
}

void WriteGolden(char const* name, std::vector<std::uint8_t> const& t)
{
    fs::create_directories(GoldenPath(name).parent_path());
    std::ofstream out(GoldenPath(name));
    out << "P3\n80 60\n255\n";
    for (std::size_t i = 0; i < t.size(); ++i)
        out << int(t[i]) << ((i % 24 == 23) ? '\n' : ' ');
}

std::vector<std::uint8_t> ReadGolden(char const* name)
{
    std::ifstream in(GoldenPath(name));
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    std::vector<std::uint8_t> t;
    if (magic != "P3" || w != 80 || h != 60)
        return t;
    for (int v; t.size() < 80u * 60u * 3u && in >> v;)
        t.push_back(std::uint8_t(v));
    return t;
}

// Within the tolerance of a rendered golden: a mean difference of at most
// 2 levels a channel, and no cell off by more than 40 (edges of thin lines
// may move a pixel between drivers).
void ExpectLikeGolden(char const* name, std::vector<std::uint32_t> const& px)
{
    std::vector<std::uint8_t> const t = Thumbnail(px);
    if (std::getenv("OB2_SCENE_GOLDEN_WRITE"))
        WriteGolden(name, t);
    std::vector<std::uint8_t> const g = ReadGolden(name);
    ASSERT_EQ(g.size(), t.size()) << name;
    long total = 0;
    int worst = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        int const d = std::abs(int(t[i]) - int(g[i]));
        total += d;
        worst = std::max(worst, d);
    }
    EXPECT_LE(double(total) / double(t.size()), 2.0) << name;
    EXPECT_LE(worst, 40) << name;
}


TEST_F(MatchSceneTest, TheSampleMatchFromSetUpToShutdownTwice)
{
    WV_CAMERA const mainStand = match_.camera;
    WV_CAMERA const behindGoal {{700.0f, 420.0f, -3500.0f}, {-150.0f, 60.0f, -1900.0f}, {0, 0, 0}, 0.9f, 10.0f, 30000.0f};
    unsigned const glErrors = D3D9TestGlErrorCount();
    for (int run = 0; run < 2; ++run) {
        Start();
        GWLAB::SceneGraph& scene = GWLAB::TheSceneGraph();
        // Stadium, pitch, two goals, the ball and 25 people, the stadium's
        // shadow model, and seven nodes of the look that draw nothing
        // themselves (corner flags, the pitch's pre- and after-render nodes,
        // the players' shadow target's two nodes, screen effects, clock),
        // the stadium-shadow and soft-shadow nodes, and the HUD's
        // indicators node, which loads the HUD, and the net-backing node and
        // the two effect-list nodes.
        ASSERT_EQ(scene.nodes.size(), 44u) << run;
        EXPECT_TRUE(RenderManager::Effects::Net().live) << "the net-backing node sets up the cloth";
        EXPECT_EQ(RenderManager::Effects::Net().mesh.vertexCount, 319);
        EXPECT_EQ(EVENTBUS_listenerCount(65), 1) << "a ball hitting the net shakes it";
        EXPECT_EQ(EVENTBUS_listenerCount(81), 1) << "the players' dirt follows the match";
        EXPECT_TRUE(RMHUD::HUDLoaded()) << run;
        int players = 0;
        for (GWLAB::SceneObjectNode* n : scene.nodes)
            if (auto* p = dynamic_cast<GWLAB::PlayerNode*>(n)) {
                EXPECT_EQ(p->playerIndex, players) << run;
                ++players;
            }
        EXPECT_EQ(players, 25);
        for (GWLAB::SceneObjectNode* n : scene.nodes)
            for (GWLAB::SceneModelNode* m : n->children)
                EXPECT_NE(m->instance, nullptr) << n->name << " " << m->nameBuffer;
        for (int f = 0; f < 3; ++f) {
            // Two camera snapshots: the main stand, then behind the goal.
            match_.camera = f == 1 ? behindGoal : mainStand;
            Frame();
            std::vector<std::uint32_t> px = ReadBackBuffer();
            ASSERT_EQ(px.size(), 640u * 480u);
            if (run == 0 && f == 1)
                if (char const* shot = std::getenv("OB2_SCENE_SHOT")) {
                    // Also shown in the window for a second, for a screen grab.
                    SaveShot(shot);
                    ShowWindow(host_, SW_SHOW);
                    SGR_endFrame();
                    Sleep(1500);
                }
            // The sky above the stands, the grass between the players.
            EXPECT_TRUE(Near(At(px, 320, 2), 0x6B8FB7u, 1)) << "the clear colour at the top";
            if (f != 1) {
                EXPECT_TRUE(Greenish(At(px, 500, 330))) << std::hex << At(px, 500, 330);
            }
            if (run == 0 && f < 2)
                ExpectLikeGolden(f == 0 ? "mainstand.ppm" : "behindgoal.ppm", px);
        }
        EXPECT_EQ(MatchScene().frames, 3);
        EXPECT_FLOAT_EQ(MatchScene().farClip, kMatchSceneDefaultFar);
        matchscene_shutdown();
        EXPECT_TRUE(scene.nodes.empty());
        EXPECT_FALSE(RenderManager::Effects::Net().live) << "the net-backing node frees the cloth";
        EXPECT_FALSE(RMHUD::HUDLoaded()) << "the node's unload releases the HUD";
        EXPECT_EQ(SGR_renderItemsInUse(), 0);
        EXPECT_EQ(GWLAB::NodeRegistry().size(), 0u);
    }
    EXPECT_EQ(D3D9TestGlErrorCount(), glErrors);
}

// The draws of a frame: one per visible model primitive, and the second
// load of a model path reads no file.
TEST_F(MatchSceneTest, DrawCallsAreTheVisiblePrimitiveDraws)
{
    Start();
    WV_update();
    matchscene_renderFrame();
    GWGL::ResetFrameCounters();
    SGR_endFrame();
    SGR_beginFrame(true);
    GWGL::ResetFrameCounters();
    GWLAB::RenderScene(&GWLAB::TheSceneGraph());
    GWLAB::FinGrassDraw grass[4];
    std::uint32_t const draws = GWGL::GetDrawCounters().drawCalls - std::uint32_t(GWLAB::fingrass_lastDraws(grass));
    int primitives = 0;
    for (GWLAB::SceneObjectNode* n : GWLAB::TheSceneGraph().nodes)
        for (GWLAB::SceneModelNode* m : n->children)
            if (m->instance)
                primitives += m->instance->LastPrimitiveDraws();
    EXPECT_EQ(draws, std::uint32_t(primitives));
    EXPECT_EQ(draws, 32u) << "stadium in two passes, its shadow, pitch, two goals, ball and 25 people, one primitive "
                             "each (the players' shadows are off)";
    // Nine model files for 57 nodes' models (the people's bodies and
    // shadows share two).
    EXPECT_EQ(GWLAB::GetModelLoader()->FilesRead(), 9);
}

TEST_F(MatchSceneTest, SwitchesSafeAreaAndTheSceneFile)
{
    Settings::Instance().SetInt("RMCONFIG_DATA/TRACK_RENDER", 1);
    Start();
    WV_WORLD_DEF& w = WV_world();
    // Bound switches follow their keys; without a configuration they are 0.
    EXPECT_EQ(w.nCrowdEnable, 0);
    Settings::Instance().SetInt("RMCONFIG_DATA/CROWD_RENDER", 1);
    EXPECT_EQ(w.nCrowdEnable, 1);
    Settings::Instance().SetInt("RMPARTICLES_DISABLED", 1);
    EXPECT_EQ(w.particlesDisabled, 1);
    EXPECT_EQ(w.bTrackEnable, 1);
    float x, y, width, height;
    matchscene_getSafeArea(&x, &y, &width, &height);
    EXPECT_FLOAT_EQ(x, 16);
    EXPECT_FLOAT_EQ(y, 12);
    EXPECT_FLOAT_EQ(width, 608);
    EXPECT_FLOAT_EQ(height, 456);
    SGR_display().width = 1280, SGR_display().height = 960;
    matchscene_updateSafeArea();
    matchscene_getSafeArea(&x, &y, &width, &height);
    EXPECT_FLOAT_EQ(x, 32);
    EXPECT_FLOAT_EQ(width, 1216);
    EXPECT_FLOAT_EQ(height, 912);
    SGR_display().width = 640, SGR_display().height = 480;
    // A near clip below 5 / fov and 5 is raised.
    match_.camera.nearClip = 3.0f;
    match_.camera.fov = 0.5f;
    Frame();
    EXPECT_FLOAT_EQ(MatchScene().nearClip, 10.0f);
    matchscene_shutdown();
}

// On a machine under 1000 MHz event 177 stops the scene's passes until
// event 178; at 1000 MHz or more it changes nothing. Events 182 and 183
// switch the particles off and on; a Korean text language clears the
// language flag.
TEST_F(MatchSceneTest, EventsSuppressTheSceneOnSlowMachines)
{
    // The language database's code, not the client's setting.
    Settings::Instance().SetString("LANGUAGE", "eng");
    Settings::Instance().SetString("OPTIONS/DEFAULT_TEXT_LANGUAGE", "kor");
    Start();
    EXPECT_FALSE(MatchScene().languageFlag);
    struct Case {
        std::uint32_t mhz;
        bool suppressed;
    } const cases[] = {{999, true}, {1000, false}};
    for (Case const& c : cases) {
        CPU_redetect(c.mhz);
        EVENTBUS_send(177);
        EXPECT_EQ(MatchScene().sceneSuppressed, c.suppressed) << c.mhz;
        Frame();
        std::vector<std::uint32_t> const px = ReadBackBuffer();
        EXPECT_EQ(Greenish(At(px, 500, 330)), !c.suppressed) << c.mhz;
        EVENTBUS_send(178);
        EXPECT_FALSE(MatchScene().sceneSuppressed);
    }
    EVENTBUS_send(182);
    EXPECT_FALSE(MatchScene().particlesDrawn);
    EVENTBUS_send(183);
    EXPECT_TRUE(MatchScene().particlesDrawn);
    CPU_redetect(0);
}

// The frame switches to the tunnel's lights and nodes when its camera
// stands beyond x 7144 and back when it leaves; the match's start resets the
// 2D drawing stacks a match before left pushed.
TEST_F(MatchSceneTest, TheCameraInTheTunnelSwitchesItsLightsAndNodes)
{
    GWLAB::draw2d_setTransform(2, 0, 5, 0, 2, 5);
    GWLAB::draw2d_pushColour();
    GWLAB::draw2d_modulateColour(0x80808080u);
    // The engine's start resets the light sets.
    GWLAB::LightSetAt(1).irradianceScale = 5.0f;
    GWLAB::LightSetAt(0).shadowScale[1] = 3.0f;
    matchscene_frontEndInit();
    EXPECT_EQ(GWLAB::LightSetAt(1).irradianceScale, 1.0f);
    EXPECT_EQ(GWLAB::LightSetAt(0).shadowScale[1], 0.0f);
    Start();
    EXPECT_TRUE(GWLAB::LightingLoaded());
    EXPECT_FLOAT_EQ(GWLAB::draw2d_transform().a, 1.0f);
    EXPECT_FLOAT_EQ(GWLAB::draw2d_transform().tx, 0.0f);
    EXPECT_EQ(GWLAB::draw2d_colour(), 0xffffffffu);
    Frame();
    EXPECT_EQ(WV_world().bTunnelEnabled, 0);
    EXPECT_EQ(GWLAB::CurrentLightSet(), 0);
    EXPECT_FALSE(GWLAB::TunnelFlag());
    EXPECT_FALSE(GWLAB::SGR_postFxOverride());
    WV_CAMERA const pitch = match_.camera;
    match_.camera.position[0] = 7200.0f;
    match_.camera.target[0] = 7000.0f;
    Frame();
    EXPECT_EQ(WV_world().bTunnelEnabled, 1);
    EXPECT_EQ(GWLAB::CurrentLightSet(), 1);
    // The screen effects' tunnel flag and the post effects' override go
    // with the tunnel's lights.
    EXPECT_TRUE(GWLAB::TunnelFlag());
    EXPECT_TRUE(GWLAB::SGR_postFxOverride());
    match_.camera = pitch;
    Frame();
    EXPECT_EQ(WV_world().bTunnelEnabled, 0);
    EXPECT_EQ(GWLAB::CurrentLightSet(), 0);
    EXPECT_FALSE(GWLAB::TunnelFlag());
    EXPECT_FALSE(GWLAB::SGR_postFxOverride());
    matchscene_shutdown();
}

// A screen point taken back to the pitch through the frame's camera lies
// on the ray the frame draws there: projected again it is the same point.
// The keyboard pad steers by that ground point and by the controlled
// player's screen point.
TEST_F(MatchSceneTest, AScreenPointTakenToThePitchIsDrawnWhereItWas)
{
    // The projection's pitch, whose bounds decide where a ray that misses
    // the ground ends.
    PITCH_setup(3360, 5040, 0, 0);
    Start();
    // Targets from the broadcast side, behind a goal, and from the far side.
    struct Camera {
        float position[3], target[3];
    } const cameras[] = {{{0.0f, 1700.0f, -4300.0f}, {0.0f, 0.0f, -300.0f}},
                         {{900.0f, 1200.0f, -3000.0f}, {-600.0f, 0.0f, 500.0f}},
                         {{0.0f, 900.0f, 3600.0f}, {300.0f, 0.0f, 1200.0f}},
                         {{-2500.0f, 2000.0f, 400.0f}, {0.0f, 0.0f, 0.0f}}};
    float const W = SGR_display().width, H = SGR_display().height;
    ASSERT_GT(W, 0);
    // Points below the horizon whose ground point lies near the pitch.
    float const screens[][2] = {{W / 2, H / 2}, {W * 0.2f, H * 0.8f}, {W * 0.9f, H * 0.6f}, {W * 0.4f, H * 0.7f}};
    for (Camera const& cam : cameras) {
        std::memcpy(match_.camera.position, cam.position, sizeof cam.position);
        std::memcpy(match_.camera.target, cam.target, sizeof cam.target);
        Frame();
        for (auto const& sp : screens) {
            float point[3] = {sp[0], sp[1], 0};
            SGR_screenToPitch(point, 0);
            EXPECT_NEAR(point[1], 0, 1e-2f) << "on the ground";
            float back[4];
            SGR_worldToScreen(point, back);
            EXPECT_NEAR(back[0], sp[0], 0.5f) << cam.target[0] << " at " << sp[0];
            EXPECT_NEAR(back[1], sp[1], 0.5f) << cam.target[0] << " at " << sp[1];
        }
    }
    matchscene_shutdown();
}

// "OPTIONS/SHOW_VERSION_IN_HUD" 1 prints the version text through the text
// printer, in the platform's default font: the glyph batch draws it.
TEST_F(MatchSceneTest, TheVersionTextIsDrawnInTheDefaultFont)
{
    Start();
    auto glyphDrawsOfAFrame = [&] {
        int const before = GWLAB::GlyphDraws();
        Frame();
        SGR_endFrame();
        return GWLAB::GlyphDraws() - before;
    };
    EXPECT_EQ(glyphDrawsOfAFrame(), 0);
    Settings::Instance().SetInt("OPTIONS/SHOW_VERSION_IN_HUD", 1);
    EXPECT_GE(glyphDrawsOfAFrame(), 1);
    Settings::Instance().SetInt("OPTIONS/SHOW_VERSION_IN_HUD", 0);
    matchscene_shutdown();
}

// Each frame's begin turns the fog's current colour into its shader colour
// (and the scene light's current block into its final values), so a blend
// between two frames reaches the next frame.
TEST_F(MatchSceneTest, TheFrameRefreshesTheFogAndLightConstants)
{
    Start();
    GWLAB::FogRecord& fog = GWLAB::SGR_fogRecord();
    fog.on = true;
    for (int i = 0; i < 4; ++i)
        fog.fromColour[i] = 0, fog.toColour[i] = 255;
    GWLAB::BlendFog(fog, 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(fog.shaderColour[0], 127.0f / 255.0f);
    fog.on = false;
    Frame();
    EXPECT_FLOAT_EQ(fog.shaderColour[0], 0.0f) << "fog off";
    matchscene_shutdown();
}

// The match frame's view matrix gives the scene light's shader vector:
// the light's final direction plus the camera's view direction,
// normalised, with 1 as the fourth value.
TEST_F(MatchSceneTest, TheViewMatrixGivesTheSceneLightsShaderVector)
{
    Start();
    GWLAB::SceneLightRecord& light = GWLAB::SGR_sceneLight();
    Frame();
    Frame();
    float const* m = SGR_getViewMatrix();
    float const* d = light.finalDirection;
    float v[3] = {d[0] + m[2], d[1] + m[6], d[2] + m[10]};
    float const len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    ASSERT_GT(len, 0.01f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(light.shaderVector[i], v[i] / len, 1e-5f) << i;
    EXPECT_FLOAT_EQ(light.shaderVector[3], 1.0f);
    float const kept = light.shaderVector[2];
    matchscene_shutdown();
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SGR_setViewMatrix(identity);
    EXPECT_FLOAT_EQ(light.shaderVector[2], kept) << "no listener once the scene is down";
}

// The match's start reads the colour adjustment of its stadium and
// lighting: the first line sets all three records, a second line the third.
TEST_F(MatchSceneTest, TheMatchsStartReadsTheColourAdjustment)
{
    {
        std::ofstream config(fs::path(data_.Root()) / "data2/config.xml");
        config << "<?xml version=\"1.0\"?>\n<config><group id=\"light\">"
                  "<key name=\"hsv_nostadium\" value=\"data2/light/nostadium_%d.hsv\"/>"
                  "</group></config>\n";
    }
    GWLAB::Config::Initialize(GWLAB::Config::Instance());
    GWLAB::TheHsvAdjust() = GWLAB::HsvAdjust {};
    Start();
    EXPECT_EQ(GWLAB::TheHsvAdjust().record[2][3], 0) << "no file: nothing changes";
    std::int32_t const lighting = WV_world().nLightType;
    matchscene_shutdown();
    fs::create_directories(fs::path(data_.Root()) / "data2/light");
    {
        std::ofstream hsv(fs::path(data_.Root()) / ("data2/light/nostadium_" + std::to_string(lighting) + ".hsv"));
        hsv << "1 2 3 4\n5 6 7 8\n";
    }
    Start();
    GWLAB::HsvAdjust const& h = GWLAB::TheHsvAdjust();
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(h.record[r][i], i + 1) << r << " " << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(h.record[2][i], i + 5) << i;
    matchscene_shutdown();
    GWLAB::TheHsvAdjust() = GWLAB::HsvAdjust {};
    fs::remove(fs::path(data_.Root()) / "data2/config.xml");
    GWLAB::Config::Initialize(GWLAB::Config::Instance());
}

// A match whose screen effects change with the weather follows the weather
// model's sky once the match clock has passed the record's start, unless a
// cut-scene plays; a change of 0.02 or less is not blended again.
TEST_F(MatchSceneTest, TheSkyFollowsTheWeatherModelByTheMatchClock)
{
    Start();
    GWLAB::WeatherRecord* record = GWLAB::GetWeatherRecord();
    ASSERT_NE(record, nullptr);
    record->changingScreenFx = true;
    AiWeather::Current().interpolated = 0.5f;
    Frame();
    EXPECT_FLOAT_EQ(record->skyValue, 0.0f) << "at the record's start time nothing blends";
    match_.seconds = 60;
    Frame();
    EXPECT_FLOAT_EQ(record->skyValue, 0.5f);
    AiWeather::Current().interpolated = 0.51f;
    Frame();
    EXPECT_FLOAT_EQ(record->skyValue, 0.5f) << "0.01 is within the threshold";
    AiWeather::Current().interpolated = 0.0f;
    matchscene_shutdown();
}

// The grass sees the online replay the world's services report: an online
// match's saved highlight played back on the live timeline.
TEST_F(MatchSceneTest, TheGrassSeesTheOnlineReplay)
{
    Start();
    EXPECT_FALSE(GWLAB::fingrass_presentation().onlineReplay);
    match_.onlineReplay = true;
    GWLAB::FinGrassPresentation const p = GWLAB::fingrass_presentation();
    EXPECT_TRUE(p.onlineReplay);
    EXPECT_TRUE(p.liveTimeline);
    match_.onlineReplay = false;
    matchscene_shutdown();
}

// Hidden officials and a hidden ball draw nothing; both come back.
TEST_F(MatchSceneTest, HiddenPeopleAndBallAreNotDrawn)
{
    Start();
    auto countDrawn = [&] {
        GWGL::ResetFrameCounters();
        Frame();
        GWLAB::FinGrassDraw grass[4];
        return GWGL::GetDrawCounters().drawCalls - std::uint32_t(GWLAB::fingrass_lastDraws(grass));
    };
    EXPECT_EQ(countDrawn(), 32u);  // the stadium's two passes and its shadow among them
    Settings::Instance().SetInt("OPTIONS/REFEREE", 0);
    WV_world().bShowReferee = 0;
    WV_world().ballHidden = 1;
    EXPECT_EQ(countDrawn(), 30u) << "no referee and no ball";
    WV_world().bShowReferee = 1;
    WV_world().ballHidden = 0;
    EXPECT_EQ(countDrawn(), 32u);
}

// Each drawn person is reported to the client's person hook once a frame,
// and the card flags shown in the last frame are cleared.
TEST_F(MatchSceneTest, EachPersonIsReportedOnceAFrameAndItsCardsCleared)
{
    static std::vector<std::int32_t> heard;
    heard.clear();
    wv_setPersonCallback([](std::int32_t person, void*, std::int32_t) { heard.push_back(person); });
    Start();
    heard.clear();
    WV_world().player[3].bYellowCardLeft = 1;
    WV_world().player[3].bRedCardRight = 1;
    Frame();
    wv_setPersonCallback(nullptr);
    std::vector<std::int32_t> sorted = heard;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "once a frame";
    EXPECT_GE(heard.size(), 22u);
    EXPECT_TRUE(std::find(heard.begin(), heard.end(), 3) != heard.end());
    EXPECT_EQ(WV_world().player[3].bYellowCardLeft, 0);
    EXPECT_EQ(WV_world().player[3].bRedCardRight, 0);
}

// The view comes from the snapshot's angles: it takes the eye to the
// origin and the target onto the view axis (0, 0, -distance), for cameras
// from every side, above and below.
TEST_F(MatchSceneTest, TheViewLooksFromTheSnapshotAngles)
{
    Start();
    struct Case {
        char const* name;
        float eye[3], target[3];
    } const cases[] = {
        {"main stand", {0, 1700, -4300}, {0, 0, -300}},
        {"behind the goal", {700, 420, -3500}, {-150, 60, -1900}},
        {"far side", {-900, 300, 4200}, {200, 0, 100}},
        {"along the line", {3000, 50, 0}, {-3000, 50, 10}},
        {"from below", {0, -200, 0}, {100, 800, -150}},
    };
    for (Case const& c : cases) {
        std::memcpy(match_.camera.position, c.eye, sizeof c.eye);
        std::memcpy(match_.camera.target, c.target, sizeof c.target);
        Frame();
        float const* view = SGR_getViewMatrix();
        float eye[3], target[3];
        MATH_transformPoint(c.eye, view, eye);
        MATH_transformPoint(c.target, view, target);
        float const d[3] = {c.target[0] - c.eye[0], c.target[1] - c.eye[1], c.target[2] - c.eye[2]};
        float const distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(eye[k], 0.0f, 0.05f) << c.name;
        EXPECT_NEAR(target[0], 0.0f, distance * 1e-4f) << c.name;
        EXPECT_NEAR(target[1], 0.0f, distance * 1e-4f) << c.name;
        EXPECT_NEAR(target[2], -distance, distance * 1e-4f) << c.name;
        // No roll: the world's up stays in the view's upper half plane.
        float const up[3] = {c.eye[0], c.eye[1] + 100.0f, c.eye[2]};
        float upView[3];
        MATH_transformPoint(up, view, upView);
        EXPECT_NEAR(upView[0], 0.0f, 0.05f) << c.name;
        EXPECT_GT(upView[1], 0.0f) << c.name;
    }
}

// What the frame hands to its neighbours, in order, and when it does not.
class Neighbours final : public MatchSceneNeighbours {
public:
    bool RenderPaused() override { return paused; }
    bool BackEndFrameAllowed() override { return allowed; }
    void SetPauseWord(std::int32_t v) override { pauseWord = v; }
    void FrameTimingStats() override { calls += "stats "; }
    void ShowRenderMetrics() override { calls += " metrics"; }
    void DebugOverlay() override { calls += "overlay "; }
    void PrintScreenText(float x, float y, char16_t const* text) override
    {
        calls += "version ";
        printed.assign(text);
        at[0] = x, at[1] = y;
    }
    void DrawScreenTransitions() override { calls += "transitions "; }
    void SetTransitionFade(float v) override { fade = v; }
    std::int32_t GameType() override { return gameType; }
    bool ReplayPlaying() override { return replay; }
    void FrontEndOverlay() override { calls += "frontend "; }
    void VectorUiFrame() override { calls += "vectorui "; }
    void PeerPlayFrame() override { calls += "peer"; }
    bool paused = false, allowed = true, replay = false;
    std::int32_t gameType = 0, pauseWord = -1;
    float fade = -1.0f;
    std::string calls;
    std::u16string printed;
    float at[2] = {};
};

TEST_F(MatchSceneTest, TheFrameCallsItsNeighboursInOrder)
{
    Neighbours n;
    matchscene_setNeighbours(&n);
    Start();
    struct Case {
        char const* name;
        bool paused, allowed, suppressed, particlesOff;
        std::int32_t gameType;
        bool replay;
        int version, metrics;
        char const* calls;
    } const cases[] = {
        {"a frame", false, true, false, false, 0, false, 0, 0, "stats overlay transitions frontend vectorui peer"},
        {"render paused", true, true, false, false, 0, false, 0, 0, ""},
        {"before the first back-end frame", false, false, false, false, 0, false, 0, 0, ""},
        {"scene suppressed", false, true, true, false, 0, false, 1, 0, "stats transitions frontend vectorui peer"},
        {"particles off", false, true, false, true, 0, false, 0, 0, "stats overlay frontend vectorui peer"},
        {"game type 9", false, true, false, false, 9, false, 0, 0, "stats overlay transitions vectorui peer"},
        {"game type 9 in a replay", false, true, false, false, 9, true, 0, 0,
         "stats overlay transitions frontend vectorui peer"},
        {"version and metrics", false, true, false, false, 0, false, 1, 1,
         "stats overlay version transitions frontend vectorui peer metrics"},
        {"other values show neither", false, true, false, false, 0, false, 2, 2,
         "stats overlay transitions frontend vectorui peer"},
    };
    CPU_redetect(999);
    for (Case const& c : cases) {
        n.paused = c.paused, n.allowed = c.allowed, n.gameType = c.gameType, n.replay = c.replay;
        Settings::Instance().SetInt("OPTIONS/SHOW_VERSION_IN_HUD", c.version);
        Settings::Instance().SetInt("DISPLAY_SGRMETRICS", c.metrics);
        EVENTBUS_send(c.suppressed ? 177 : 178);
        EVENTBUS_send(c.particlesOff ? 182 : 183);
        EXPECT_EQ(n.pauseWord, c.particlesOff ? 1 : 0) << c.name;
        int const frames = MatchScene().frames;
        n.calls.clear();
        Frame();
        EXPECT_EQ(n.calls, c.calls) << c.name;
        EXPECT_EQ(MatchScene().frames, frames + (*c.calls ? 1 : 0)) << c.name;
    }
    EXPECT_EQ(n.printed, u"139670 : A5");
    EXPECT_FLOAT_EQ(n.at[0], 540.0f);
    EXPECT_FLOAT_EQ(n.at[1], 460.0f);
    CPU_redetect(0);
    EVENTBUS_send(178);
    EVENTBUS_send(183);
    matchscene_shutdown();
    EXPECT_EQ(n.fade, 0.0f) << "the shutdown clears the transitions' fade";
    matchscene_setNeighbours(nullptr);
}

TEST_F(MatchSceneTest, AMissingSceneDrawsTheClearColourAlone)
{
    Settings::Instance().SetString("USER_DEFINED_SCENE", "data2/nothing.cs.xml");
    Settings::Instance().SetInt("BLUESCREEN_MODE", 1);
    Start();
    EXPECT_TRUE(GWLAB::TheSceneGraph().nodes.empty());
    Frame();
    std::vector<std::uint32_t> px = ReadBackBuffer();
    for (std::size_t i = 0; i < px.size(); i += 997)
        ASSERT_EQ(px[i] & 0xFFFFFFu, 0x0000FFu) << i;
    EXPECT_EQ(WV_world().nSkyEnable, 0);
}

// Behind a scene without a sky model the sky shows as the frame's sky blue;
// under a closed roof the clear colour the stadium's set-up chose stays.
TEST_F(MatchSceneTest, TheSkyBlueClearsOnlyWhileTheSkyShows)
{
    Settings::Instance().SetString("USER_DEFINED_SCENE", "data2/nothing.cs.xml");
    Start();
    ASSERT_EQ(WV_world().nSkyEnable, 1);
    struct Case {
        std::int32_t sky;
        float r, g, b;
    } const cases[] = {{1, 0.42f, 0.56f, 0.72f}, {0, 0.1f, 0.1f, 0.15f}};
    for (Case const& c : cases) {
        WV_world().nSkyEnable = c.sky;
        SGR_setClearColour(0.1f, 0.1f, 0.15f);  // as the stadium shadow's set-up
        Frame();
        Frame();
        std::uint32_t want = 0;
        SGR_packColour(&want, 1.0f, c.r, c.g, c.b);
        std::vector<std::uint32_t> px = ReadBackBuffer();
        ASSERT_FALSE(px.empty());
        EXPECT_EQ(px[px.size() / 2] & 0xFFFFFFu, want & 0xFFFFFFu) << "sky " << c.sky;
    }
}

}  // namespace

// The match camera drawn: a corner, a free kick and a penalty framed by the
// camera system from the sample camera files, each followed for a few
// seconds. With OB2_CAMERA_SHOTS set to a folder, three frames of each are
// written there as BMP pictures.
class SetPieceMatch final : public CameraMatchView {
public:
    void BallPosition(float out[3]) const override { std::memcpy(out, ball, sizeof ball); }
    int AttackingSide() const override { return 1; }
    int RestartType() const override { return restart; }
    bool RestartTaker(float p[3], int* side, bool* foot) const override
    {
        std::memcpy(p, ball, sizeof ball);
        p[2] -= 40.0f;
        *side = 1;
        *foot = true;
        return restart != 0;
    }
    void RestartSpot(float out[3]) const override { std::memcpy(out, ball, sizeof ball); }
    int MatchTick() const override { return tick; }
    float PitchHalfWidth() const override { return halfWidth; }
    float PitchHalfLength() const override { return halfLength; }
    float ball[3] = {0, 0, 0};
    int restart = 0;
    int tick = 0;
    float halfWidth = 1632.0f;
    float halfLength = 2520.0f;
};

std::vector<std::uint8_t> CameraFileFromSample(char const* name)
{
    std::ifstream in(fs::path(OB2_TEST_SOURCE_DIR) / "data/sample/camera" / name);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<CameraSourceRecord> records;
    std::string error;
    EXPECT_TRUE(CAMERABUILD_parseText(text.str(), &records, &error)) << error;
    return CAMERABUILD_write(records);
}

TEST_F(MatchSceneTest, TheMatchCameraFramesCornerFreeKickAndPenalty)
{
    for (char const* name : {"camera", "replay", "spectator_camera"}) {
        std::vector<std::uint8_t> const bytes = CameraFileFromSample((std::string(name) + ".txt").c_str());
        data_.Put(std::string(name) + ".dat", std::string(bytes.begin(), bytes.end()));
    }
    SetPieceMatch play;
    CAMERA_setMatchView(&play);
    CameraSystem* cameras = CameraSystem::Create();
    ASSERT_GE(CAMERA_toolkit()->FindDefinition("Corner Near Start"), 0);
    cameras->SetScheme(10);
    Start();
    struct Case {
        char const* name;
        float ball[3];
        int restart, mode;
    } const cases[] = {
        {"corner", {1600, 0, 2490}, 2, 12},
        // The taker's side 1 attacks the goal at negative z.
        {"freekick", {-400, 0, -1400}, 5, 18},
        {"penalty", {0, 0, 1944}, 6, 23},
    };
    char const* shots = std::getenv("OB2_CAMERA_SHOTS");
    std::vector<std::vector<std::uint32_t>> last;
    for (Case const& c : cases) {
        std::memcpy(play.ball, c.ball, sizeof c.ball);
        play.restart = c.restart;
        cameras->SetMode(c.mode, 0);
        for (int t = 0; t < 180; ++t) {
            ++play.tick;
            cameras->Update(1.0f / 60.0f);
            if (t % 60 != 59)
                continue;
            BasicCamera const& o = *CAMERA_outputCamera();
            match_.camera = WV_CAMERA {{o.position[0], o.position[1], o.position[2]},
                                       {o.target[0], o.target[1], o.target[2]}, {0, 0, 0},
                                       o.lensAngle, o.nearClip, o.farClip};
            Frame();
            std::vector<std::uint32_t> px = ReadBackBuffer();
            ASSERT_EQ(px.size(), 640u * 480u);
            if (shots)
                SaveShot((std::string(shots) + "/" + c.name + "_" + std::to_string(t / 60) + ".bmp").c_str());
            // The camera looks down at the pitch: grass around the middle of
            // the picture, sky or stands at the top.
            int green = 0;
            for (int y = 200; y < 440; y += 20)
                for (int x = 40; x < 600; x += 40)
                    green += Greenish(At(px, x, y)) ? 1 : 0;
            EXPECT_GT(green, 40) << c.name << " " << t;
            if (t == 179)
                last.push_back(std::move(px));
        }
    }
    ASSERT_EQ(last.size(), 3u);
    // Three different pictures.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            int differ = 0;
            for (std::size_t i = 0; i < last[a].size(); i += 97)
                differ += !Near(last[a][i], last[b][i], 8);
            EXPECT_GT(differ, 300) << cases[a].name << " / " << cases[b].name;
        }
    CAMERA_setMatchView(nullptr);
    CameraSystem::Destroy();
}

// A free kick from anywhere on the pitch, up to the own corner flag: the
// set-piece framing backs the camera off, lifts it and widens its near clip
// the further the kick is from the attacked goal. The sample camera and
// stadium must leave the view's lower part to the pitch and its surround:
// neither cut away by the near clip (the clear colour showing through) nor
// covered by a stand the camera was backed into.
TEST_F(MatchSceneTest, AFreeKickFromAnywhereShowsThePitchBelowTheBall)
{
    for (char const* name : {"camera", "replay", "spectator_camera"}) {
        std::vector<std::uint8_t> const bytes = CameraFileFromSample((std::string(name) + ".txt").c_str());
        data_.Put(std::string(name) + ".dat", std::string(bytes.begin(), bytes.end()));
    }
    SetPieceMatch play;
    play.restart = 5;
    // The match's pitch (the sample's field of 3 840 by 5 760).
    play.halfWidth = 1920;
    play.halfLength = 2880;
    CAMERA_setMatchView(&play);
    CameraSystem* cameras = CameraSystem::Create();
    cameras->SetScheme(10);
    Start();
    char const* shots = std::getenv("OB2_CAMERA_SHOTS");
    // The taker's side attacks the goal at negative z: positive z is his
    // own half, the own corner flag at (1920, 2880).
    for (float sx : {0.0f, 1000.0f, 1800.0f})
        for (float sz : {-2700.0f, -1400.0f, 0.0f, 1400.0f, 2700.0f}) {
            play.ball[0] = sx;
            play.ball[2] = sz;
            cameras->SetMode(19, 0);
            for (int t = 0; t < 120; ++t) {
                ++play.tick;
                cameras->Update(1.0f / 60.0f);
            }
            BasicCamera const& o = *CAMERA_outputCamera();
            match_.camera = WV_CAMERA {{o.position[0], o.position[1], o.position[2]},
                                       {o.target[0], o.target[1], o.target[2]}, {0, 0, 0},
                                       o.lensAngle, o.nearClip, o.farClip};
            Frame();
            std::vector<std::uint32_t> px = ReadBackBuffer();
            ASSERT_EQ(px.size(), 640u * 480u);
            std::string const where = std::to_string(int(sx)) + "_" + std::to_string(int(sz));
            if (shots)
                SaveShot((std::string(shots) + "/fk_" + where + ".bmp").c_str());
            int green = 0, all = 0;
            for (int y = 330; y < 480; y += 10)
                for (int x = 10; x < 640; x += 20, ++all)
                    green += Greenish(At(px, x, y)) ? 1 : 0;
            EXPECT_GE(green * 10, all * 9) << "free kick at " << where << ": " << green << " of " << all
                                            << " samples green, the camera at " << o.position[0] << ", "
                                            << o.position[1] << ", " << o.position[2] << " near " << o.nearClip;
        }
    CAMERA_setMatchView(nullptr);
    CameraSystem::Destroy();
}

// The match camera in open play, a frame of each half: after the change of
// ends the same play runs down the other touch line, the near one, where
// the broadcast camera must not back out behind the near stand (the stand
// would then fill the lower part of the view). The pitch's green fills the
// lower part of the view in both. With OB2_CAMERA_SHOTS set to a folder the
// two frames are written there.
class OpenPlayMatch final : public CameraMatchView {
public:
    void BallPosition(float out[3]) const override { std::memcpy(out, ball, sizeof ball); }
    int AttackingSide() const override { return side; }
    int MatchTick() const override { return tick; }
    float ball[3] = {0, 0, 0};
    int side = 1;
    int tick = 0;
};

TEST_F(MatchSceneTest, BothHalvesShowThePitchInTheViewsLowerPart)
{
    for (char const* name : {"camera", "replay", "spectator_camera"}) {
        std::vector<std::uint8_t> const bytes = CameraFileFromSample((std::string(name) + ".txt").c_str());
        data_.Put(std::string(name) + ".dat", std::string(bytes.begin(), bytes.end()));
    }
    OpenPlayMatch play;
    CAMERA_setMatchView(&play);
    CameraSystem* cameras = CameraSystem::Create();
    // The default scheme (the broadcast camera "Tele Pos").
    cameras->SetScheme(8);
    Start();
    struct Half {
        char const* name;
        float ball[3];
        int side;
    } const halves[] = {
        // The home side attacks the goal at positive z down the far touch
        // line; after the change of ends it attacks the other goal down the
        // near one.
        {"first half", {1450, 0, 900}, 1},
        {"second half", {-1450, 0, -900}, 0},
    };
    char const* shots = std::getenv("OB2_CAMERA_SHOTS");
    for (Half const& h : halves) {
        std::memcpy(play.ball, h.ball, sizeof h.ball);
        play.side = h.side;
        cameras->SetMode(0, 0);
        for (int t = 0; t < 240; ++t) {
            ++play.tick;
            cameras->Update(1.0f / 60.0f);
        }
        BasicCamera const& o = *CAMERA_outputCamera();
        match_.camera = WV_CAMERA {{o.position[0], o.position[1], o.position[2]},
                                   {o.target[0], o.target[1], o.target[2]}, {0, 0, 0}, o.lensAngle, o.nearClip,
                                   o.farClip};
        Frame();
        std::vector<std::uint32_t> px = ReadBackBuffer();
        ASSERT_EQ(px.size(), 640u * 480u);
        if (shots)
            SaveShot((std::string(shots) + "/" + (h.side ? "first" : "second") + "_half.bmp").c_str());
        // The lower third: nine tenths of it grass (the players and lines
        // take the rest).
        int green = 0, all = 0;
        for (int y = 330; y < 480; y += 10)
            for (int x = 10; x < 640; x += 20, ++all)
                green += Greenish(At(px, x, y)) ? 1 : 0;
        EXPECT_GE(green * 10, all * 9) << h.name << ": " << green << " of " << all << " samples green, the camera at "
                                        << o.position[0] << ", " << o.position[1] << ", " << o.position[2];
    }
    CAMERA_setMatchView(nullptr);
    CameraSystem::Destroy();
}

// A ball striking the net shakes the cloth: the net-backing node steps it by
// the match clock and draws it at both goals until the shake ends.
TEST_F(MatchSceneTest, ANetHitShakesAndDrawsTheNet)
{
    Start();
    RenderManager::Effects::NetState const& net = RenderManager::Effects::Net();
    ASSERT_TRUE(net.live);
    EXPECT_NE(net.draw.texture, nullptr) << "the sample net cloth";
    ASSERT_NE(net.draw.object, nullptr);
    EXPECT_NE(net.draw.object->daPrim.texture, nullptr);
    Frame();
    EXPECT_EQ(net.draws, 0) << "at rest the static goal models stand in";
    std::uint8_t hit[28] = {};
    std::int32_t const type = 1;
    std::memcpy(hit + 24, &type, sizeof type);
    EVENTBUS_send(65, hit, sizeof hit);
    EXPECT_FLOAT_EQ(net.shakeTimer, 5.0f);
    match_.camera = WV_CAMERA {{700.0f, 420.0f, -3500.0f}, {-150.0f, 60.0f, -1900.0f}, {0, 0, 0}, 0.9f, 10.0f, 30000.0f};
    int const start = GAME_flow().tick;
    for (int f = 1; f <= 3; ++f) {
        GAME_flow().tick = start + 6 * f;
        Frame();
    }
    EXPECT_GE(net.draws, 1) << "the shaking net is drawn";
    EXPECT_LT(net.shakeTimer, 5.0f) << "the match clock steps the shake";
    if (char const* shot = std::getenv("OB2_SCENE_NET_SHOT"))
        SaveShot(shot);
}

// A change of the active render configuration re-applies the players'
// shadow configuration.
TEST_F(MatchSceneTest, ARenderConfigurationChangeReappliesThePlayerShadows)
{
    Start();
    GWLAB::ShadowState& shadows = GWLAB::TheShadows();
    float const configured = shadows.config.lightPos[0][0];
    shadows.lights[0][0] = configured + 1234.0f;
    GWLAB::activeconfig_notify();
    EXPECT_FLOAT_EQ(shadows.lights[0][0], configured);
}

// The scene's set-up applies the debug view settings: a fixed camera from
// the settings, or the top-down pitch view, which wins over it; either then
// replaces the match camera in every frame.
TEST_F(MatchSceneTest, TheSettingsDebugViewReplacesTheMatchCamera)
{
    Settings& s = Settings::Instance();
    s.SetInt("USE_DEBUG_CAMERA", 0);
    s.SetInt("CAMERA/OVERRIDE", 1);
    s.SetFloat("CAMERA/PITCH", 20.0f);
    s.SetFloat("CAMERA/HEADING", 45.0f);
    s.SetFloat("CAMERA/LENSANGLE", 50.0f);
    s.SetFloat("CAMERA/X", 300.0f);
    s.SetFloat("CAMERA/Y", 900.0f);
    s.SetFloat("CAMERA/Z", -2000.0f);
    Start();
    EXPECT_EQ(s.GetInt("USE_DEBUG_CAMERA"), 1);
    Frame();
    WV_CAMERA const& c = WV_world().camera;
    EXPECT_FLOAT_EQ(c.position[0], 300.0f);
    EXPECT_FLOAT_EQ(c.position[1], 900.0f);
    EXPECT_FLOAT_EQ(c.position[2], -2000.0f);
    EXPECT_NEAR(c.rotation[1], -20.0f / 180.0f * 3.14159265f, 1e-5f);
    EXPECT_NEAR(c.fov, 50.0f / 180.0f * 3.14159265f, 1e-5f);
    // Its own clip distances: the debug camera's defaults, not the match
    // camera's.
    EXPECT_FLOAT_EQ(MatchScene().nearClip, 20.0f);
    EXPECT_FLOAT_EQ(MatchScene().farClip, 17500.0f);
    SGR_endFrame();
    matchscene_shutdown();
    s.SetInt("PITCH_SHADOW_CAPTURE", 1);
    Start();
    Frame();
    EXPECT_FLOAT_EQ(WV_world().camera.position[1], 3400.0f);
    EXPECT_NEAR(WV_world().camera.rotation[1], -3.14159265f / 2.0f, 1e-5f);
    EXPECT_NEAR(WV_world().camera.fov, 3.14159265f / 2.0f, 1e-5f);
    SGR_endFrame();
    s.SetInt("PITCH_SHADOW_CAPTURE", 0);
    s.SetInt("CAMERA/OVERRIDE", 0);
    s.SetInt("USE_DEBUG_CAMERA", 0);
}

// A camera change that shows or hides scene elements asks for the scene's
// enables again: the next frame applies them and takes the request.
TEST_F(MatchSceneTest, ACameraRenderChangeRefreshesTheSceneEnables)
{
    Start();
    Frame();
    SGR_endFrame();
    GWLAB::SceneModelNode* stadium = nullptr;
    for (GWLAB::SceneObjectNode* n : GWLAB::TheSceneGraph().nodes)
        for (GWLAB::SceneModelNode* m : n->children)
            if (std::strcmp(m->nameBuffer, "data2/scene/stadium.o") == 0)
                stadium = m;
    ASSERT_NE(stadium, nullptr);
    ASSERT_EQ(stadium->enabled, 1);
    g_cameraRenderConfigChanged = false;
    WV_world().bStadiumEnabled = 0;
    Frame();
    SGR_endFrame();
    EXPECT_EQ(stadium->enabled, 1) << "nothing asked for the enables";
    g_cameraRenderConfigChanged = true;
    WV_world().bStadiumEnabled = 0;
    Frame();
    SGR_endFrame();
    EXPECT_EQ(stadium->enabled, 0);
    EXPECT_FALSE(g_cameraRenderConfigChanged);
}
