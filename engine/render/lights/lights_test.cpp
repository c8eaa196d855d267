// Tests of the look's lights: the irradiance rotation against GLM, the
// irradiance, directional and colour-adjustment files, the coverage maps,
// the tunnel switch, the colour records and the shadows.
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/xml/config.h"
#include "engine/render/lights/irradiance.h"
#include "engine/data/debug/tweaker.h"
#include "engine/render/lights/lighting.h"
#include "engine/render/lights/lookfiles.h"
#include "engine/render/lights/scenelook.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/world/worldsetup.h"
#include "engine/render/world/worlddef.h"
#include "tools/shapewriter/shapewriter.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace GWLAB;

namespace {

// Checks the lighting code by feeding it small files built in memory and comparing the results
// with values worked out by hand or recomputed in GLM. Printed text reaches g_printed while a
// PrintCapture is alive, so a test can look for an error message. The light sets, world settings
// and configuration are shared by the whole process, so tests first put the parts they depend on
// into a known state. The coverage and path tests write files into an EngineDataFolder and let the
// normal loaders read them back.
std::string g_printed;
void CaptureLine(int, char const* text) { g_printed += text; }

// Captures for one scope: the constructor empties g_printed and attaches CaptureLine to device 6,
// and the destructor switches that device off. Keep one alive at a time, because a second would
// clear the shared buffer and its end would silence the first.
class PrintCapture {
public:
    PrintCapture()
    {
        g_printed.clear();
        PRINT_initFrom("graphics", nullptr);
        PRINT_setDevice(6, "lights test", CaptureLine, true);
    }
    ~PrintCapture() { PRINT_setDevice(6, "lights test", nullptr, false); }
};

// Draws from the caller's generator in row order, so with the fixed seeds used here a failing run
// can be repeated.
IrradianceBlock RandomBlock(std::mt19937& rng)
{
    std::uniform_real_distribution<float> u(-1, 1);
    IrradianceBlock b;
    for (auto& row : b.row)
        for (float& v : row)
            v = u(rng);
    return b;
}

// The form's value at n straight from its symmetric 4 × 4 matrix in GLM:
// E(n) = (n, 1)ᵀ A (n, 1).
float GlmForm(IrradianceBlock const& k, int ch, glm::vec3 n)
{
    auto r = [&](int i) { return k.row[i][ch]; };
    glm::mat4 a(0.0f);
    a[0][0] = r(IRR_XX);
    a[1][1] = r(IRR_YY);
    a[2][2] = r(IRR_ZZ);
    a[3][3] = r(IRR_C);
    // A mixed term is met twice in the product, once at [0][1] and once at [1][0], so each place
    // holds half. An IRR_XY of 0.6 is stored as 0.3 and 0.3 and adds up to 0.6 xy again.
    a[0][1] = a[1][0] = r(IRR_XY) / 2;
    a[0][2] = a[2][0] = r(IRR_XZ) / 2;
    a[1][2] = a[2][1] = r(IRR_YZ) / 2;
    // The linear terms pair a coordinate with the fourth component, which is 1, so the two halves
    // add up to the full coefficient times x, y or z.
    a[0][3] = a[3][0] = r(IRR_LX) / 2;
    a[1][3] = a[3][1] = r(IRR_LY) / 2;
    a[2][3] = a[3][2] = r(IRR_LZ) / 2;
    glm::vec4 const v(n, 1.0f);
    return glm::dot(v, a * v);
}

}  // namespace

// Rotating the block and evaluating it at n must equal evaluating the untouched block at the
// turned n. The right-hand side never goes through RotateIrradiance or EvaluateIrradiance, so an
// error the two had in common would still show.
TEST(Irradiance, RotationAgreesWithGlmAtRotatedNormals)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int trial = 0; trial < 20; ++trial) {
        IrradianceBlock const before = RandomBlock(rng);
        glm::vec3 const axis = glm::normalize(glm::vec3(u(rng), u(rng), u(rng)));
        glm::mat4 const rot = glm::rotate(glm::mat4(1.0f), u(rng) * 3.0f, axis);
        // Our matrices are row-major with row vectors: row i is GLM's
        // column i.
        float m[16];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                m[i * 4 + j] = rot[i][j];
        IrradianceBlock after = before;
        RotateIrradiance(after, m);
        for (int s = 0; s < 10; ++s) {
            glm::vec3 const n = glm::normalize(glm::vec3(u(rng), u(rng), u(rng)));
            // q'(n) = q(x a + y b + z c) with a, b, c the rows of m: GLM's
            // columns, so the argument is rot3 × n.
            glm::vec3 const turned = glm::mat3(rot) * n;
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_NEAR(EvaluateIrradiance(after, ch, n.x, n.y, n.z), GlmForm(before, ch, turned), 1e-4f);
        }
    }
}

TEST(Irradiance, IdentityKeepsAndQuarterTurnSwapsXxAndZz)
{
    std::mt19937 rng(3);
    IrradianceBlock const before = RandomBlock(rng);
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    IrradianceBlock same = before;
    RotateIrradiance(same, identity);
    // Compares bits, not near values: a rotation by the identity must give the input back without
    // any rounding.
    EXPECT_EQ(std::memcmp(&same, &before, sizeof same), 0);
    // The rows are (0, 0, -1), (0, 1, 0) and (1, 0, 0), so the new form at (x, y, z) is the old
    // one at (z, y, -x). Squares lose the sign, which makes XX and ZZ trade places plainly, while
    // the new LX is minus the old LZ and the new LZ is the old LX.
    float const turn[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    IrradianceBlock t = before;
    RotateIrradiance(t, turn);
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_FLOAT_EQ(t.row[IRR_XX][ch], before.row[IRR_ZZ][ch]);
        EXPECT_FLOAT_EQ(t.row[IRR_ZZ][ch], before.row[IRR_XX][ch]);
        EXPECT_FLOAT_EQ(t.row[IRR_LX][ch], -before.row[IRR_LZ][ch]);
        EXPECT_FLOAT_EQ(t.row[IRR_LZ][ch], before.row[IRR_LX][ch]);
        EXPECT_FLOAT_EQ(t.row[IRR_C][ch], before.row[IRR_C][ch]);
    }
    ClearIrradiance(t);
    EXPECT_EQ(t.row[IRR_LZ][3], 0.0f);
}

namespace {

// Builds a complete irradiance file: ten named values, two tables of ten rows with three numbers,
// then ten single numbers. The numbers tell their place, so a value read into the wrong row shows:
// row 3 of table 0 is "3.5, 13, -3". Lines starting with # stand between the tables.
std::string IrradianceText()
{
    std::string t =
        "irradMultiplierLow 1.5\nirradMultiplierHigh 2.5\nirradMultiplierLowPos 0.25\nirradMultiplierHighPos 0.75\n"
        "rimShadowBias 0.125\nshadowScaleR 0.5\nshadowScaleG 0.25\nshadowScaleB 0.125\nshadowToneDown 0.5\n"
        "irradianceScale 3\n# table 0\n";
    for (int e = 0; e < 10; ++e)
        t += std::to_string(e) + ".5, " + std::to_string(e + 10) + ", " + std::to_string(-e) + "\n";
    t += "# table 1\n";
    for (int e = 0; e < 10; ++e)
        t += std::to_string(e + 20) + ", 1, 2\n";
    t += "# extra\n";
    for (int e = 0; e < 10; ++e)
        t += std::to_string(e * 2) + "\n";
    return t;
}

}  // namespace

TEST(Irradiance, FileFillsTheSet)
{
    ResetLighting();
    std::string const t = IrradianceText();
    ASSERT_TRUE(LoadIrradiance(0, t.data(), t.size()));
    LightSet const& s = LightSetAt(0);
    EXPECT_FLOAT_EQ(s.irradMultiplierLow, 1.5f);
    EXPECT_FLOAT_EQ(s.irradMultiplierHighPos, 0.75f);
    // The text has keys for R, G and B only. They fill slots 1 to 3, and slot 0 reads 1.
    EXPECT_FLOAT_EQ(s.shadowScale[0], 1.0f);
    EXPECT_FLOAT_EQ(s.shadowScale[1], 0.5f);
    EXPECT_FLOAT_EQ(s.shadowScale[3], 0.125f);
    EXPECT_FLOAT_EQ(s.irradianceScale, 3.0f);
    EXPECT_FLOAT_EQ(s.irradiance[0][3][0], 3.5f);
    EXPECT_FLOAT_EQ(s.irradiance[0][3][1], 13.0f);
    EXPECT_FLOAT_EQ(s.irradiance[0][9][2], -9.0f);
    EXPECT_FLOAT_EQ(s.irradiance[1][4][0], 24.0f);
    // The last table has one number a row, and it belongs in the fourth column: row 7 gives 14
    // there, while its first column reads 0.
    EXPECT_FLOAT_EQ(s.irradianceExtra[7][3], 14.0f);
    EXPECT_FLOAT_EQ(s.irradianceExtra[7][0], 0.0f);
}

TEST(Irradiance, TextEndingBeforeTheLastFeedFailsAndKeepsWhatWasRead)
{
    struct Case {
        char const* name;
        // Dropping one byte removes just the final line feed. Dropping 200 ends the text inside
        // table 0, well after the first named value, which must therefore be read in all three
        // cases.
        std::size_t cut;  // bytes dropped from the end
        bool ok;
    } const cases[] = {{"whole", 0, true}, {"no final feed", 1, false}, {"half way", 200, false}};
    for (Case const& c : cases) {
        ResetLighting();
        // The text would put 18 here, so a remaining -1 proves that the slot was not written.
        LightSetAt(0).irradianceExtra[9][3] = -1;
        std::string const t = IrradianceText();
        PrintCapture capture;
        bool const ok = LoadIrradiance(0, t.data(), t.size() - c.cut);
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(g_printed.find("Could not load irradiance file") != std::string::npos, !c.ok) << c.name;
        EXPECT_FLOAT_EQ(LightSetAt(0).irradMultiplierLow, 1.5f) << c.name;
        if (c.cut == 1) {  // the last value's line had no feed: never stored
            EXPECT_FLOAT_EQ(LightSetAt(0).irradianceExtra[9][3], -1.0f);
        }
    }
    // A byte 0 ends the text as its end does.
    std::string t = IrradianceText();
    // The first line takes 23 bytes, so offset 40 lies inside the second line's key. The full
    // length is still passed: the zero byte alone has to end the reading.
    t[40] = 0;
    // A known message goes in first, so the check below shows that the failure replaced it.
    Peekwell::TheTweaker().Message("before");
    EXPECT_FALSE(LoadIrradiance(1, t.data(), t.size()));
    // The failure reaches the tweaker's message line.
    EXPECT_STREQ(Peekwell::TheTweaker().MessageText(), "Could not load irradiance file");
}

// Keys read as group, light, component, and light number 3 stands for the group's ambient colour:
// COL_1_3_2 ends up in group[1].ambient[2]. The direction (3, 0, 4) has length 5 and becomes (0.6,
// 0, 0.8).
TEST(Lights, DirectionalFileMergesOnlyLightKeysAndNormalises)
{
    TestSettingsStore store;
    ResetLighting();
    SelectLightSet(true);
    // Works on the current set's tables, so the set is selected before this call.
    SetLightingDefaults();
    SETTINGS_setInt("OPTIONS/FINGRASS", 1);
    std::string const text =
        "[LIGHTS]\nCOL_0_1_0 = 0.25\nDIR_0_1_0 = 3\nDIR_0_1_1 = 0\nDIR_0_1_2 = 4\nCOL_1_3_2 = 0.75\n"
        "[OPTIONS]\nFINGRASS = 0\n[stray\nDIR_0_0_0 = 9\n";
    MergeDirectionalLights(text.data(), text.size());
    EXPECT_EQ(SETTINGS_getInt("OPTIONS/FINGRASS"), 1);
    // The merge only fills the settings store; this call carries the keys over into the lights, so
    // it has to come second.
    ReadLightKeys();
    LightGroup const& g0 = CurrentLights().group[0];
    EXPECT_FLOAT_EQ(g0.light[1].colour[0], 0.25f);
    EXPECT_FLOAT_EQ(g0.light[1].colour[1], 1.0f);  // absent: the default stays
    EXPECT_FLOAT_EQ(g0.light[1].direction[0], 0.6f);
    EXPECT_FLOAT_EQ(g0.light[1].direction[2], 0.8f);
    EXPECT_FLOAT_EQ(g0.light[0].direction[0], 1.0f);  // the stray section is not LIGHTS
    EXPECT_FLOAT_EQ(CurrentLights().group[1].ambient[2], 0.75f);
    EXPECT_FLOAT_EQ(CurrentLights().group[1].ambient[3], 1.0f);
}

// Records 0 and 1 take the first line and record 2 the second. When the second line is absent or
// short, record 2 falls back to the first; a short first line fails and leaves the records alone.
TEST(Lights, HsvFileWithPartialLines)
{
    struct Case {
        char const* name;
        char const* text;
        bool ok;
        int first, third;
    } const cases[] = {{"two lines", "1 2 3 4\n5 6 7 8\n", true, 1, 5},
                       {"one line", "1 2 3 4\n", true, 1, 1},
                       {"partial second", "1 2 3 4\n5 6\n", true, 1, 1},
                       {"partial first", "1 2 3\n5 6 7 8\n", false, -1, -1}};
    for (Case const& c : cases) {
        // Presets a value that none of the texts contain, so a record left unwritten can be told
        // from one that was filled.
        for (auto& r : TheHsvAdjust().record)
            r[0] = -1;
        EXPECT_EQ(ParseHsvAdjust(c.text, std::strlen(c.text)), c.ok) << c.name;
        EXPECT_EQ(TheHsvAdjust().record[0][0], c.first) << c.name;
        EXPECT_EQ(TheHsvAdjust().record[1][0], c.first) << c.name;
        EXPECT_EQ(TheHsvAdjust().record[2][0], c.third) << c.name;
    }
}

// Fixes the pitch size that the sample positions below are worked out for and selects the stadium
// set, whose map has index 0, where Load stores it. Maps outlive a test, so TearDown frees them.
class CoverageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.Open("ob2-lights"));
        WV_world().pitchWidth = 4100;
        WV_world().pitchLength = 6100;
        SelectLightSet(true);
    }
    void TearDown() override
    {
        FreeCoverageMaps();
        folder.Close();
    }
    // Writes an image as a shape file, loads it and passes it to SetCoverageMap, which then owns
    // it, so nothing is freed here even when it refuses the file.
    bool Load(int type, int width, int height, std::vector<std::uint8_t> pixels)
    {
        FshImage image = FSH_indexedImage("covm", width, height, std::move(pixels));
        // Type 0x7B is the indexed image the helper builds. For another type the palette is taken
        // off, and the caller has to supply pixel bytes of the right amount for that type.
        if (type != 0x7B) {
            image.type = type;
            image.paletteCode = 0;
            image.palette.clear();
            image.paletteEntries = 0;
        }
        std::vector<std::uint8_t> const file = FSH_file({image});
        folder.Put("cov.fsh", std::string(file.begin(), file.end()));
        SHAPE* shape = SHAPE_loadfsh("cov.fsh", 0);
        return shape && SetCoverageMap(0, shape);
    }
    EngineDataFolder folder;
};

// The result is 1 at the map's smallest byte and 0 at its largest, linear in between: with 0 and
// 200 as the limits, a byte of 30 gives 1 - 30 / 200 = 0.85. The column rises as z falls, and z =
// 0 lies in column 2 of 4.
TEST_F(CoverageTest, SamplesTheMapWithEdgesClamped)
{
    // 4 × 2: row from x, column from z.
    ASSERT_TRUE(Load(0x7B, 4, 2, {0, 50, 100, 200, 10, 20, 30, 40}));
    struct Case {
        float x, z;
        float want;
    } const cases[] = {
        {-2000, 3000, 1.0f},         // row 0, column 0: the smallest byte
        {-2000, -3000, 0.0f},        // row 0, column 3: the largest
        {-1, 0, 1 - 100 / 200.0f},   // row 0, column 2
        {1000, 0, 1 - 30 / 200.0f},  // row 1, column 2
        {99999, -99999, 1 - 40 / 200.0f},  // far off the pitch: the nearest edge
        {-99999, 99999, 1.0f},
    };
    for (Case const& c : cases)
        EXPECT_FLOAT_EQ(SampleCoverage(c.x, 0, c.z), c.want) << c.x << "," << c.z;
    EXPECT_EQ(CoverageMapAt(0).smallest, 0);
    EXPECT_EQ(CoverageMapAt(0).largest, 200);
}

TEST_F(CoverageTest, FlatMissingAndWideMaps)
{
    ASSERT_TRUE(Load(0x7B, 2, 2, {77, 77, 77, 77}));
    // Smallest and largest are both 77, so the range is zero; the sample must come out as 1 and
    // not as a division by zero.
    EXPECT_FLOAT_EQ(SampleCoverage(123, 0, -456), 1.0f);
    FreeCoverageMaps();
    // Without a map the answer is 0, the opposite end from a flat map.
    EXPECT_FLOAT_EQ(SampleCoverage(0, 0, 0), 0.0f);
    PrintCapture capture;
    // Two by two pixels at four bytes each make the 16 bytes.
    EXPECT_FALSE(Load(0x7D, 2, 2, std::vector<std::uint8_t>(16, 9)));
    EXPECT_EQ(CoverageMapAt(0).image, nullptr);
    // Load also returns false when the shape cannot be loaded, so the message is what shows that
    // the pixel format was the cause.
    EXPECT_NE(g_printed.find("not an 8-bit map"), std::string::npos);
    EXPECT_FLOAT_EQ(SampleCoverage(0, 0, 0), 0.0f);
}

TEST(Lights, TunnelSwitchBackAndForth)
{
    TestSettingsStore store;
    // The hook is a plain function pointer, so its lambda cannot capture; static variables are
    // reachable without that. They keep their values between runs, hence the reset of the counter.
    static int calls = 0;
    static bool last = false;
    calls = 0;
    SetTunnelSwitchHooks({[](bool in) {
        ++calls;
        last = in;
    }});
    SETTINGS_setInt("PCSHADERQUALITY", 1);
    // Starts outside the tunnel, so that the first call in the loop is a real crossing.
    WV_world().bTunnelEnabled = 0;
    SelectLightSet(true);
    // Repeating the round trip shows that the shader quality goes from 1 to 2 and back each time
    // and does not drift.
    for (int round = 0; round < 3; ++round) {
        g_wvSceneRefresh = false;
        SwitchTunnelEnvironment(7145.0f);
        EXPECT_TRUE(g_wvSceneRefresh) << "each crossing asks for a scene refresh";
        EXPECT_EQ(WV_world().bTunnelEnabled, 1);
        EXPECT_EQ(CurrentLightSet(), 1);
        EXPECT_TRUE(last);
        EXPECT_TRUE(TheShadows().lightingSwitched);
        EXPECT_EQ(SETTINGS_getInt("PCSHADERQUALITY"), 2);
        EXPECT_FLOAT_EQ(TunnelSceneValues()[0], 8958.0f);
        g_wvSceneRefresh = false;
        SwitchTunnelEnvironment(7145.0f);  // no transition: nothing again
        EXPECT_FALSE(g_wvSceneRefresh);
        // The limit itself counts as outside: 7145 enters the tunnel, 7144 leaves it.
        SwitchTunnelEnvironment(7144.0f);
        EXPECT_TRUE(g_wvSceneRefresh);
        EXPECT_EQ(WV_world().bTunnelEnabled, 0);
        EXPECT_EQ(CurrentLightSet(), 0);
        EXPECT_FALSE(TheShadows().lightingSwitched);
        EXPECT_EQ(SETTINGS_getInt("PCSHADERQUALITY"), 1);
        EXPECT_FLOAT_EQ(TunnelSceneValues()[2], 1.0f);
    }
    // Three rounds with two crossings each. Had the repeated call at 7145 run the hook as well,
    // the count would be 9.
    EXPECT_EQ(calls, 6);
    SetTunnelSwitchHooks({});
}

TEST(Lights, DefaultsAndTemplatedFiles)
{
    EngineDataFolder folder;
    ASSERT_TRUE(folder.Open("ob2-lights"));
    Config& config = Config::Instance();
    // The configuration is a single shared object, so it is cleared before use and again at the
    // end to keep these templates out of other tests.
    config.Clear();
    ConfigPaths* light = config.AddGroup("light");
    light->Add("irradiance", "data2/light/%03d_%d.irr");
    light->Add("irradiance_nostadium", "data2/light/any_%d.irr");
    light->Add("directional", "data2/light/%s_dir.ini");
    light->Add("hsv", "data2/light/%d%%%d.hsv");
    std::string const irr = IrradianceText();
    // Only the fallback exists at first. With stadium 12 and light type 3 the first template asks
    // for 012_3.irr, which is not there yet, so any_3.irr is read.
    folder.Put("data2/light/any_3.irr", irr);
    folder.Put("data2/light/cn_dir.ini", "[LIGHTS]\nCOL_0_0_0 = 0.125\n");
    WV_WORLD_DEF& w = WV_world();
    w.nStadiumID = 12;
    w.nLightType = 3;
    w.nModelLightType = 1;
    ResetLighting();
    SelectLightSet(true);
    LoadLighting();
    EXPECT_FLOAT_EQ(CurrentLights().irradMultiplierLow, 1.5f);  // the no-stadium file
    EXPECT_FLOAT_EQ(CurrentLights().group[0].light[0].colour[0], 0.125f);
    EXPECT_FLOAT_EQ(CurrentLights().group[0].light[1].colour[1], 1.0f);
    EXPECT_FLOAT_EQ(CurrentLights().group[1].light[2].colour[0], 0.5f);
    // The stadium's own file wins; a template asking for a text with the
    // int values is refused.
    folder.Put("data2/light/012_3.irr", "irradMultiplierLow 4\n");
    // The stadium's file is a single line and so ends too early for a complete read, yet its 4
    // must stay, because values read before the failure are kept.
    LoadLighting();
    EXPECT_FLOAT_EQ(CurrentLights().irradMultiplierLow, 4.0f);
    char path[64];
    EXPECT_FALSE(LOOK_formatCodePath(path, sizeof path, "light", "irradiance", "od"));
    EXPECT_TRUE(LOOK_formatPath(path, sizeof path, "light", "hsv", &w.nStadiumID, 2));
    EXPECT_FALSE(LOOK_formatPath(path, sizeof path, "light", "directional", &w.nStadiumID, 2));
    config.Clear();
}

TEST(SceneLook, FogAndLightBlends)
{
    FogRecord fog{};
    for (int i = 0; i < 4; ++i) {
        fog.fromColour[i] = 0;
        fog.toColour[i] = 255;
    }
    struct Case {
        float x;
        // Halfway between 0 and 255 is 127.5, and the blend is expected to cut it to 127, not
        // round it up.
        int want;
    } const cases[] = {{0, 0}, {1, 255}, {0.5f, 127}};
    for (Case const& c : cases) {
        BlendFog(fog, c.x);
        EXPECT_EQ(fog.currentColour[2], c.want) << c.x;
    }
    std::int32_t const colour[4] = {255, 51, 0, 255};
    // With the fog off the shader colour is zero whatever colour is passed. With it on, bytes are
    // scaled by 255, so 51 gives 0.2.
    fog.on = false;
    SetFogShaderColour(fog, colour);
    EXPECT_EQ(fog.shaderColour[0], 0.0f);
    fog.on = true;
    SetFogShaderColour(fog, colour);
    EXPECT_FLOAT_EQ(fog.shaderColour[1], 0.2f);

    SceneLightRecord light;
    light.fromLight.colour[0] = 1;
    light.toLight.colour[0] = 3;
    // A quarter of the way from 1 to 3: 1 + 0.25 × 2 = 1.5.
    BlendLight(light, 0.25f);
    EXPECT_FLOAT_EQ(light.currentLight.colour[0], 1.5f);
    LightBlock block{{0.5f, 0.5f, 0.5f, 20}, {0, -1, 0}, 0, {}};
    // Switching the light off zeroes the final colour only; the direction is still filled in, with
    // 1 as its fourth component.
    light.lightOn = 0;
    ComputeLight(light, block);
    EXPECT_EQ(light.finalColour[0], 0.0f);
    EXPECT_FLOAT_EQ(light.finalDirection[1], -1.0f);
    EXPECT_FLOAT_EQ(light.finalDirection[3], 1.0f);
}

TEST(SceneLook, ColourMatrixAgreesWithGlm)
{
    ColourCorrection const s{150, 100, 90, {0.6f, 0.5f, 0.4f}, {0.3f, 0.59f, 0.11f}};
    float m[16];
    ASSERT_TRUE(BuildColourMatrix(s, m));
    // The same three matrices multiplied in GLM (column-major, so each is
    // built transposed and the product taken in the same order).
    auto rows = [](std::initializer_list<float> v) {
        glm::mat4 g;
        auto it = v.begin();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                g[c][r] = *it++;
        // The list is written row by row as on paper, but GLM indexes the column first, which is
        // why the loop stores to g[c][r].
        return g;
    };
    float const b = 150 / 128.0f, c = 90 / 128.0f, v = 100 / 128.0f, avg = (0.3f + 0.59f + 0.11f) / 3;
    glm::mat4 const bm = rows({b, 0, 0, 0.1f, 0, b, 0, 0, 0, 0, b, -0.1f, 0, 0, 0, 1});
    glm::mat4 const cm = rows({c, 0, 0, (1 - c) * avg, 0, c, 0, (1 - c) * avg, 0, 0, c, (1 - c) * avg, 0, 0, 0, 1});
    float const w[3] = {0.3f, 0.59f, 0.11f};
    glm::mat4 sm(1.0f);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            sm[col][r] = (1 - v) * w[r] + (r == col ? v : 0);
    // Matrix products depend on order: read for a column vector, sm acts first, then cm, then bm.
    // Swapping them would change the offsets in the last column.
    glm::mat4 const want = bm * cm * sm;
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(m[r * 4 + col], want[col][r], 1e-5f) << r << "," << col;
    // With all three levels zero there is nothing to build and the function reports false.
    ColourCorrection const none{0, 0, 0, {0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    EXPECT_FALSE(BuildColourMatrix(none, m));
    // A zero level leaves its step out and does not scale by zero, which would make m[0] 0 or 0.5.
    // What remains is 128 / 128 = 1 with no offset.
    ColourCorrection const plain{128, 0, 0, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    EXPECT_TRUE(BuildColourMatrix(plain, m));
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    EXPECT_FLOAT_EQ(m[3], 0.0f);
}
