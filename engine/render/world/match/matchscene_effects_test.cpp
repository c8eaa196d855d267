// The sample stadium's effects in the match scene: with the sample
// configuration the match scene's start reads the stadium's location file
// and the effect tuning of its lighting, and the frame shows the sun, the
// pin lights in the stands, the floodlight glow and the photographers'
// flashes where their points lie. With OB2_SCENE_EFFECTS_SHOT set the frame
// is also written to that file (a BMP picture) and shown in the window for
// a second.
#include "engine/render/world/match/matchscene_testing.h"
#include "engine/vectorui/flow/guiflow.h"

#include "engine/platform/util/rand.h"
#include "engine/platform/xml/config.h"
#include "engine/hud/overlay/transitions.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/effects/effects.h"
#include "engine/render/effects/stadiumeffects.h"
#include "engine/render/post/colourcorrect.h"
#include "engine/render/post/looknodes.h"
#include "engine/render/post/postparams.h"
#include "engine/render/post/screenfx.h"
#include "engine/render/post/weather.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"

#include <cstdio>

namespace {

using namespace matchscene_testing;
namespace fx = RenderManager::Effects;

class MatchSceneEffectsTest : public MatchSceneTest {
protected:
    void SetUp() override
    {
        MatchSceneTest::SetUp();
        UseSampleConfiguration(data_);
        fx::ResetEffectTables();
    }
    void TearDown() override
    {
        MatchSceneTest::TearDown();
        fx::FreeLocations();
        fx::ResetEffectTables();
        GWLAB::Config::Instance().Clear();
    }
};

// A world point's pixel in the frame the effects last projected with; false
// behind the camera or off the screen.
bool PixelOf(float const* point, int* x, int* y)
{
    fx::Projected const p = fx::ProjectEffectPoint(point);
    float a[3], b[3], s[3];
    if (!p.inFront || !fx::ProjectQuad(p.camera, 0.0f, 0.0f, a, b))
        return false;
    fx::ToScreen(a, s);
    *x = int(s[0]), *y = int(s[1]);
    return *x >= 0 && *x < 640 && *y >= 0 && *y < 480;
}

struct Gain {
    int r, g, b;
    int Sum() const { return r + g + b; }
};
Gain GainAt(std::vector<std::uint32_t> const& before, std::vector<std::uint32_t> const& after, int x, int y)
{
    std::uint32_t const a = At(before, x, y), b = At(after, x, y);
    return {int(b >> 16 & 255) - int(a >> 16 & 255), int(b >> 8 & 255) - int(a >> 8 & 255),
            int(b & 255) - int(a & 255)};
}

TEST_F(MatchSceneEffectsTest, TheSunPinLightsGlowAndFlashesAreDrawnAtTheirPoints)
{
    // Stadium 1 in the sun: location file 1, the tuning of condition 1.
    Start();
    ASSERT_EQ(WV_world().nModelLightType, 1);
    fx::FoundLocation const sun = fx::FindLocation("Sun");
    ASSERT_EQ(sun.count, 1) << "the sunny location file";
    EXPECT_EQ(fx::FindLocation("CamFlash").count, 12);
    EXPECT_FLOAT_EQ(fx::SunTable().glowScale, 2.0f) << "the day's tuning";
    EXPECT_FLOAT_EQ(fx::PinLightTable()[1].size, 160.0f);
    fx::StadiumEffects& effects = fx::TheStadiumEffects();
    ASSERT_NE(effects.sun0.disc, nullptr) << "the sample textures";
    ASSERT_NE(effects.cameraFlash.texture, nullptr);

    // The scene alone, then with its effects: the first update starts the
    // clock, the next, half a second later, fires a flash. The frame's
    // generator seeded as a match's start seeds it, so that the flash's
    // points are this seed's whatever ran before in the process.
    PRES_seed(77);
    Settings::Instance().SetInt("RMPARTICLES_DISABLED", 1);
    Frame();
    std::vector<std::uint32_t> const plain = ReadBackBuffer();
    Settings::Instance().SetInt("RMPARTICLES_DISABLED", 0);
    Frame();
    GAME_flow().tick += 25;
    fx::QuadBatchResetCount();
    Frame();
    std::vector<std::uint32_t> const lit = ReadBackBuffer();
    ASSERT_EQ(lit.size(), 640u * 480u);
    EXPECT_GT(fx::QuadBatchQuads(), 0);
    if (char const* shot = std::getenv("OB2_SCENE_EFFECTS_SHOT")) {
        SaveShot(shot);
        ShowWindow(host_, SW_SHOW);
        SGR_endFrame();
        Sleep(1500);
    }

    int x = 0, y = 0;
    ASSERT_TRUE(PixelOf(sun.data, &x, &y)) << "the sun is in the picture";
    EXPECT_GT(GainAt(plain, lit, x, y).Sum(), 200) << "the sun at " << x << "," << y;

    // Each pin light entry lights some of its points in its own colour
    // (the stands hide a point whose quad falls behind a step).
    struct Pin {
        char const* name;
        int channel;  // 0 red, 1 green, 2 blue, -1 white
    } const pins[] = {{"PinLightA", -1}, {"PinLightB", 0}, {"PinLightC", 1}, {"PinLightD", 2}};
    for (Pin const& pin : pins) {
        fx::FoundLocation const f = fx::FindLocation(pin.name);
        ASSERT_GT(f.count, 0) << pin.name;
        int shown = 0;
        for (int i = 0; i < f.count; ++i) {
            if (!PixelOf(f.data + 3 * i, &x, &y))
                continue;
            Gain const g = GainAt(plain, lit, x, y);
            int const c[3] = {g.r, g.g, g.b};
            bool const tinted = pin.channel < 0 ? (g.r > 40 && g.g > 40 && g.b > 30)
                                                : c[pin.channel] > 40 && c[pin.channel] > c[(pin.channel + 1) % 3] &&
                                                      c[pin.channel] > c[(pin.channel + 2) % 3];
            shown += tinted ? 1 : 0;
        }
        EXPECT_GT(shown, 0) << pin.name;
    }

    // The two floodlights at the far end glow; those behind the camera do
    // not reach the picture.
    fx::FoundLocation const glow = fx::FindLocation("AtmosGlowA");
    ASSERT_EQ(glow.count, 4);
    int glowing = 0;
    for (int i = 0; i < glow.count; ++i)
        if (PixelOf(glow.data + 3 * i, &x, &y))
            glowing += GainAt(plain, lit, x, y).Sum() > 60 ? 1 : 0;
    EXPECT_EQ(glowing, 2);

    // A flash shows at each of its four chosen points that the camera sees.
    fx::CameraFlash const& flash = effects.cameraFlash;
    EXPECT_EQ(flash.flashFrames, fx::CameraFlash::kFlashLength - 1) << "one flash frame drawn";
    fx::FoundLocation const photographers = fx::FindLocation("CamFlash");
    int flashes = 0, seen = 0;
    for (int p : flash.positions)
        if (PixelOf(photographers.data + 3 * p, &x, &y)) {
            ++seen;
            Gain const g = GainAt(plain, lit, x, y);
            flashes += g.r > 60 && g.g > 60 && g.b > 60 ? 1 : 0;
        }
    EXPECT_EQ(flashes, seen);
    EXPECT_GT(seen, 0) << "the photographers behind the far goal are in view";

    // While the pause menu holds the match a drawn flash keeps its frames;
    // once play resumes the next draw uses one up.
    std::int32_t const pause[5] = {0, 0, 0, 1, 0};
    GuiPauseEvent(177, pause);
    ASSERT_EQ(GuiMatchPaused(), 1);
    Frame();
    EXPECT_EQ(flash.flashFrames, fx::CameraFlash::kFlashLength - 1) << "paused";
    GuiPauseEvent(178, pause);
    ASSERT_EQ(GuiMatchPaused(), 0);
    Frame();
    EXPECT_EQ(flash.flashFrames, fx::CameraFlash::kFlashLength - 2) << "playing again";
    GuiResetPauseState();
}

// The pin lights and the floodlight glow stand in the sample stadium's
// stands, none over the grass of the pitch's surround (where the stands
// begin): read from the sample scene's stadium line (pitch length and
// width, stand depth), the surround from the match's pitch constants.
TEST_F(MatchSceneEffectsTest, ThePinLightsAndTheGlowStandInTheStandsNotOverTheGrass)
{
    Start();
    std::ifstream scene(fs::path(OB2_TEST_SOURCE_DIR) / "data/sample/scene/scene.txt");
    std::string line;
    float length = 0, width = 0, depth = 0;
    while (std::getline(scene, line))
        if (std::sscanf(line.c_str(), "model data2/scene/stadium.o stadium %f %f %f", &length, &width, &depth) == 3)
            break;
    ASSERT_GT(depth, 0.0f) << "the sample scene's stadium line";
    PITCH_setup(width, length, 0, 0);
    float const hw = PITCH_constants().surroundHalfWidth, hl = PITCH_constants().surroundHalfLength;
    for (char const* name :
         {"PinLightA", "PinLightB", "PinLightC", "PinLightD", "AtmosGlowA", "AtmosGlowB", "AtmosGlowC", "AtmosGlowD"}) {
        fx::FoundLocation const f = fx::FindLocation(name);
        for (int i = 0; i < f.count; ++i) {
            float const x = std::fabs(f.data[3 * i]), y = f.data[3 * i + 1], z = std::fabs(f.data[3 * i + 2]);
            bool const side = x >= hw && x <= hw + depth && z <= hl + depth;
            bool const end = z >= hl && z <= hl + depth && x <= hw + depth;
            EXPECT_TRUE((side || end) && y > 0) << name << " point " << i << " at " << f.data[3 * i] << ", " << y << ", "
                                                << f.data[3 * i + 2] << " (stands from " << hw << " and " << hl << ")";
        }
    }
    matchscene_shutdown();
}

// In a rainy match the ball's splashes are drawn while the weather record
// reports rain: the match scene's effects read its rain intensity and step
// the splashes' age by the platform timer.
TEST_F(MatchSceneEffectsTest, TheBallSplashesInTheRain)
{
    Settings::Instance().SetInt("OPTIONS/WEATHER", 1);
    Start();
    if (WV_world().nWeather != 1 || WV_world().hasRetractableRoof)
        GTEST_SKIP() << "the sample stadium keeps its roof closed";
    fx::Splash& splash = fx::TheStadiumEffects().splash;
    ASSERT_TRUE(splash.enabled);
    GWLAB::WeatherRecord* record = GWLAB::GetWeatherRecord();
    ASSERT_NE(record, nullptr);
    // The ball lands on the centre spot, in view of the main stand.
    float const contact[6] = {300.0f, -400.0f, 200.0f, 0.0f, 0.0f, 0.0f};
    EVENTBUS_send(67, contact, sizeof contact);
    ASSERT_TRUE(splash.ring[0].active);
    AiWeather::Current().level = 0.0f;
    Frame();
    record->rainIntensity = 0.0f;  // as a dry spell leaves it
    splash.Render();
    EXPECT_EQ(splash.ribbonsDrawn, 0) << "no rain, no splash";
    record->rainIntensity = 0.4f;
    splash.Render();
    EXPECT_GT(splash.ribbonsDrawn, 0) << "the weather record's rain";
    matchscene_shutdown();
}

}  // namespace

namespace {

// A presentation state of a kind that does not hold the bloom.
GWLAB::ScreenFxInputs PresentationLook()
{
    GWLAB::ScreenFxInputs in{};
    in.presentation = true;
    in.stateKind = 23;
    return in;
}

}  // namespace

// The match frame's screen-effect node blooms the picture from the current
// set while a presentation state lets it: the bright parts (the sunlit
// stands, the lines) grow brighter around them, nothing grows darker, and
// the held bloom of plain play leaves the frame as drawn. With
// OB2_SCENE_BLOOM_SHOT set the bloomed frame is also written to that file
// (a BMP picture).
TEST_F(MatchSceneEffectsTest, TheMatchFrameBloomsWhileAPresentationStateLetsIt)
{
    Start();
    Settings::Instance().SetInt("RMPARTICLES_DISABLED", 1);
    Frame();
    std::vector<std::uint32_t> const plain = ReadBackBuffer();
    ASSERT_EQ(plain.size(), 640u * 480u);
    SGR_endFrame();

    GWLAB::PostFxParams& p = GWLAB::SGR_paramSet(GWLAB::kParamSetCurrent);
    p.v[6] = 1, p.v[8] = 0.8f, p.v[9] = 0.5f, p.v[11] = 0;
    // Plain play (no presentation state): the bloom is held.
    Frame();
    EXPECT_EQ(ReadBackBuffer(), plain);
    SGR_endFrame();

    GWLAB::SetScreenFxInputSource(PresentationLook);
    Frame();
    std::vector<std::uint32_t> const bloomed = ReadBackBuffer();
    if (char const* shot = std::getenv("OB2_SCENE_BLOOM_SHOT"))
        SaveShot(shot);
    SGR_endFrame();
    GWLAB::SetScreenFxInputSource(nullptr);
    p.v[6] = 0, p.v[8] = 0, p.v[9] = 0;

    int brighter = 0, darker = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            int const gain = GainAt(plain, bloomed, x, y).Sum();
            brighter += gain > 6;
            darker += gain < -3;
        }
    EXPECT_GT(brighter, 640 * 480 / 50) << "a bloom over the bright parts";
    EXPECT_EQ(darker, 0);
    EXPECT_NE(GWLAB::SGR_bloomObject(), nullptr);
}

// The screen transitions' bloom block is the renderer's: the bloom
// transition's start switches the bloom of the set the frame draws from on,
// at its blend and threshold, and holds it while its tint runs; its stop
// puts the set's words back.
TEST(BloomBlock, TheBloomTransitionDrivesTheSetTheFrameDrawsFrom)
{
    namespace tr = RenderManager::RMTransitions;
    TestSettingsStore settings;
    GWLAB::SGR_resetParamSets();
    GWLAB::SGR_setPostFxSwitch(false);
    tr::BloomParams& b = tr::Bloom();
    b.SetBloomOn(1);
    b.Set(tr::BloomParams::kBlend, 0.7f);
    b.Set(tr::BloomParams::kThreshold, 0.4f);
    GWLAB::PostFxFrame f = GWLAB::SGR_postFxFrame(false);
    EXPECT_TRUE(f.bloom);
    EXPECT_FLOAT_EQ(f.bloomIntensity, 0.7f);
    EXPECT_FLOAT_EQ(f.bloomThreshold, 0.4f);

    Settings::Instance().SetFloat("TRANSITIONS/BLOOM_BLEND", 0.9f);
    tr::InitTable();
    tr::Entry(8)->Load();
    tr::Start(8, 11, false);
    GWLAB::PostFxParams const& p = GWLAB::SGR_paramSet(GWLAB::kParamSetCurrent);
    EXPECT_EQ(p.v[6], 1.0f);
    EXPECT_FLOAT_EQ(p.v[8], 0.9f);
    EXPECT_EQ(p.v[11], 1.0f) << "the tint runs: the bloom is held";
    EXPECT_FALSE(GWLAB::SGR_postFxFrame(false).bloom);
    tr::Stop();
    EXPECT_FLOAT_EQ(p.v[8], 0.7f);
    EXPECT_EQ(p.v[11], 0.0f);
    EXPECT_TRUE(GWLAB::SGR_postFxFrame(false).bloom);
    GWLAB::SGR_resetParamSets();
}
