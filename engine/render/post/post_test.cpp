// Tests of the post effects' settings and arithmetic, the screen-effect
// and skin files, the screen-effect pass's choices and the weather.
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/lights/scenelook.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/render/pitch/stadium.h"
#include "engine/render/post/looknodes.h"
#include "engine/render/scene/playernodes.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/post/posteffects.h"
#include "engine/render/post/postparams.h"
#include "engine/render/post/screenfx.h"
#include "engine/render/post/weather.h"
#include "engine/render/prim/directaccess.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/render/world/worlddef.h"
#include "platform/testing/child.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace GWLAB;

// Drives the post effects' arithmetic, file readers and per-frame choices through their public
// calls and compares the results with worked numbers, and for the vignette with a reference
// computed in a Python child process. Much of what is checked is state shared by the whole
// process: parameter sets, depth of field, skin, colour records, world and rain. Tests therefore
// reset what they depend on before they start, and many hold a settings store of their own while
// they run. Lambdas handed in as hooks are taken out again before their test ends, since they
// would otherwise still be called later.
TEST(PostParams, BlendKeepsTheSingleValues)
{
    TestSettingsStore store;
    SGR_resetParamSets();
    PostFxParams a{}, b{};
    // A holds i and B holds i + 11, so a blend at w should give i + 11w. The current set starts at
    // -1 throughout, which makes an entry the blend leaves alone easy to tell from a blended one.
    for (int i = 0; i < 19; ++i) {
        a.v[i] = float(i);
        b.v[i] = float(i + 11);
    }
    SGR_storeParamSet(kParamSetA, a);
    SGR_storeParamSet(kParamSetB, b);
    PostFxParams cur{};
    for (float& v : cur.v)
        v = -1;
    SGR_storeParamSet(kParamSetCurrent, cur);
    SGR_blendParamSets(0);
    PostFxParams out;
    SGR_readParamSet(out);
    for (int i = 0; i < 19; ++i) {
        // These four entries are left out of the blend and keep the current set's value. At weight
        // 0 the others equal set A.
        bool const single = i == 6 || i == 7 || i == 11 || i == 18;
        EXPECT_EQ(out.v[i], single ? -1.0f : float(i)) << i;
    }
    SGR_blendParamSets(0.25f);
    SGR_readParamSet(out);
    EXPECT_EQ(out.v[1], 4.0f);          // 1 + 2.75 = 3.75, rounded
    EXPECT_FLOAT_EQ(out.v[9], 11.75f);  // floats are not rounded
    SGR_setParamSingle(0, 3.0f);
    EXPECT_EQ(SGR_getParamSingle(0), 3.0f);
    // The index of a single value is not its index in the set: single 2 lands in entry 11.
    SGR_setParamSingle(2, 2.0f);
    SGR_readParamSet(out);
    EXPECT_EQ(out.v[11], 2.0f);
}

TEST(PostParams, FrameRequests)
{
    TestSettingsStore store;
    SGR_resetParamSets();
    PostFxParams p = SGR_paramSet(kParamSetCurrent);
    // The values differ so that each result can be traced to its entry: 0 is the contrast, 1 the
    // saturation, 2 the brightness with 18 added to it, 15 the first offset and 3 the first
    // weight.
    p.v[0] = 100, p.v[1] = 90, p.v[2] = 250, p.v[18] = 20, p.v[15] = 0.7f, p.v[3] = 0.3f;
    p.v[6] = 0, p.v[8] = 0.6f, p.v[9] = 0.4f;
    SGR_storeParamSet(kParamSetCurrent, p);
    SGR_setPostFxSwitch(true);
    PostFxFrame f = SGR_postFxFrame(false);
    EXPECT_TRUE(f.colourCorrection);
    EXPECT_EQ(f.brightness, 255);  // 250 + 20, clamped
    EXPECT_EQ(f.contrast, 100);
    EXPECT_EQ(f.saturation, 90);
    EXPECT_FLOAT_EQ(f.offset[0], 0.7f);
    EXPECT_FLOAT_EQ(f.weight[0], 0.3f);
    EXPECT_EQ(f.bloomIntensity, 0.0f);  // the bloom switch is 0
    // Entry 8 held 0.6 all along. Only the switch in entry 6 changes here, so the zero intensity
    // above came from the switch.
    p.v[6] = 1;
    SGR_storeParamSet(kParamSetCurrent, p);
    EXPECT_FLOAT_EQ(SGR_postFxFrame(false).bloomIntensity, 0.6f);
    // Post effects off: neutral settings whatever the sets hold.
    SGR_setPostFxSwitch(false);
    f = SGR_postFxFrame(true);
    EXPECT_FALSE(f.colourCorrection);
    EXPECT_EQ(f.brightness, 148);
    EXPECT_EQ(f.saturation, 128);
    EXPECT_EQ(f.contrast, 128);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.offset[i], 0.5f);
        EXPECT_EQ(f.weight[i], 0.5f);
    }
    // The setting wins over the call: a request to turn the switch on still reads back as off.
    SETTINGS_setInt("DISABLE_POSTFX", 1);
    SGR_setPostFxSwitch(true);
    EXPECT_FALSE(SGR_postFxSwitch());
    // The override set while its flag is set.
    SGR_setPostFxOverride(true);
    EXPECT_EQ(SGR_postFxFrame(false).bloom, true);
    // The override set is now all zeros except entry 11, and the frame loses its bloom although
    // the current set was not touched. That shows which set the frame reads while the flag is set.
    PostFxParams o{};
    o.v[11] = 1;
    SGR_storeParamSet(kParamSetOverride, o);
    EXPECT_EQ(SGR_postFxFrame(false).bloom, false);
    // The flag outlives the test, so it is cleared here.
    SGR_setPostFxOverride(false);
}

TEST(DepthOfField, FocusAndRanges)
{
    TestSettingsStore store;
    SGR_resetDepthOfField();
    // With the camera at the origin looking along +z, an object's z is its view depth, so the
    // depths in the table can be checked by eye.
    float const cam[3] = {0, 0, 0}, dir[3] = {0, 0, 1};
    SGR_setDofCamera(cam, dir, 30);
    float objects[25][3] = {};
    for (auto& o : objects)
        o[2] = -500;  // behind the camera: no candidates
    // Each range reaches to the outermost candidate on its side of the focus. With depths 400,
    // 700, 1250 and 1600 around 1000, near is 1000 - 400 = 600 and far is 1600 - 1000 = 600, not
    // the 300 and 250 of the inner pair. A side without candidates gets 240 in front or 48 behind,
    // and with no candidate at all both ranges equal the focus. A target behind the camera puts
    // the focus at 32768, so near becomes 32768 - 500 = 32268.
    struct Case {
        char const* name;
        std::vector<float> depths;  // candidates' view depths
        float target;
        float focus, nearRange, farRange;
    } const cases[] = {
        {"none", {}, 1000, 1000, 1000, 1000},
        {"one behind the focus", {1300}, 1000, 1000, 240, 300},
        {"none behind the focus", {400}, 1000, 1000, 600, 48},
        {"two before and two behind", {400, 700, 1250, 1600}, 1000, 1000, 600, 600},
        {"target out of range", {500}, -50, 32768, 32268, 48},
    };
    for (Case const& c : cases) {
        // Each case starts again with all 25 objects behind the camera, so only the depths it
        // lists can count and nothing is left from the case before.
        float pos[25][3];
        std::memcpy(pos, objects, sizeof pos);
        for (std::size_t i = 0; i < c.depths.size(); ++i)
            pos[i][2] = c.depths[i];
        SGR_setDofObjects(pos, 25, 2050, 3050);
        float const target[3] = {0, 0, c.target};
        float f, n, fr;
        SGR_computeDofFocus(target, &f, &n, &fr);
        EXPECT_FLOAT_EQ(f, c.focus) << c.name;
        EXPECT_FLOAT_EQ(n, c.nearRange) << c.name;
        EXPECT_FLOAT_EQ(fr, c.farRange) << c.name;
    }
    // A candidate far off the pitch is none.
    float pos[25][3] = {};
    // The depth of 1000 alone would qualify; it is x = 5000, beyond both limits of 2050 and 3050,
    // that rules the object out.
    pos[0][0] = 5000, pos[0][2] = 1000;
    SGR_setDofObjects(pos, 1, 2050, 3050);
    EXPECT_FALSE(SGR_isDofCandidate(0));

    // The requested ranges of 10 and 5 are raised to 240 and 48, the same values the focus search
    // gives for an empty side. The blur follows from the camera's 30 doubled to 60: log2(60) is
    // about 5.907, so 890 - 850.6 leaves about 39.4.
    SGR_updateDepthOfField(1000, 10, 5, 0);
    EXPECT_FLOAT_EQ(SGR_dof().nearRange, 240.0f);
    EXPECT_FLOAT_EQ(SGR_dof().farRange, 48.0f);
    EXPECT_FLOAT_EQ(SGR_dof().blur, 890.0f - std::log2(60.0f) * 144.0f);
    SGR_dof().strength = 1;
    SGR_updateDepthOfField(-10, 300, 300, 0);  // behind the camera
    EXPECT_EQ(SGR_dof().strength, 0.0f);
    // The logarithmic formula would give 890 here, since log2(1) is 0. The expected 900 shows that
    // it does not cover a field of view this small.
    EXPECT_EQ(SGR_dofBlurFromFov(1.0f), 900.0f);

    // Set here, not at its first run only: the test may run again in one
    // process.
    static bool windowed;
    windowed = true;
    // The lambda captures nothing, so the flag it reads has to be static.
    SGR_setDofHooks({[] { return windowed; }, nullptr, nullptr});
    // While the first hook answers true, enabling leaves the strength at 0. Once it answers false,
    // enabling with a false argument gives 2.
    SGR_enableDepthOfField(true);
    EXPECT_EQ(SGR_dof().strength, 0.0f);
    windowed = false;
    SGR_enableDepthOfField(false);
    EXPECT_EQ(SGR_dof().strength, 2.0f);
    // This setting keeps the strength at 0 even though the hook now allows the effect.
    SETTINGS_setInt("DISABLE_DOF", 1);
    SGR_enableDepthOfField(true);
    EXPECT_EQ(SGR_dof().strength, 0.0f);
    // Empty hooks take out the lambda, which would otherwise go on answering for later tests.
    SGR_setDofHooks({});

    float nb, fb;
    // The expected biases match the file values over 9000: 4500 gives 0.5, and 9500 is held to
    // 8900 first, giving about 0.989, so a bias stays below 1.
    SGR_dof().fileValues[0] = 9500;
    SGR_dof().fileValues[1] = 4500;
    SGR_dofBiases(&nb, &fb);
    EXPECT_FLOAT_EQ(nb, 0.5f);
    EXPECT_FLOAT_EQ(fb, 8900.0f / 9000.0f);
}

TEST(PostEffects, BlurTaps)
{
    // Mode 0 spreads its taps along u in steps of the width, mode 1 along v in steps of the
    // height, both around a centre moved by 1.7 texels. The first tap of mode 0 is (1.7 - 2.25) /
    // 256, about -0.00215. Mode 2 takes the four corners 1.5 texels out, with equal weights of
    // 0.25.
    struct Case {
        int mode;
        float u[4], v[4];
        float outer;
    } const cases[] = {
        {0, {(1.7f - 2.25f) / 256, (1.7f + 2.25f) / 256, (1.7f - 0.75f) / 256, (1.7f + 0.75f) / 256}, {0, 0, 0, 0}, 1 / 6.0f},
        {1, {0, 0, 0, 0}, {(1.7f - 2.25f) / 128, (1.7f + 2.25f) / 128, (1.7f - 0.75f) / 128, (1.7f + 0.75f) / 128}, 1 / 6.0f},
        {2, {-1.5f / 256, 1.5f / 256, -1.5f / 256, 1.5f / 256}, {-1.5f / 128, -1.5f / 128, 1.5f / 128, 1.5f / 128}, 0.25f},
    };
    for (auto const& c : cases) {
        BlurTaps const t = MakeBlurTaps(1.0f, c.mode, 256, 128);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(t.offset[i][0], c.u[i]) << c.mode << " tap " << i;
            EXPECT_FLOAT_EQ(t.offset[i][1], c.v[i]) << c.mode << " tap " << i;
        }
        EXPECT_FLOAT_EQ(t.outerWeight[0], c.outer);
        // Matrix 1 carries tap 2, matrix 3 tap 1.
        EXPECT_FLOAT_EQ(t.matrix[1][8], t.offset[2][0]);
        // Elements 8 and 9 of a tap's matrix hold its u and v shift, and element 15 stays 1. The
        // matrices are not in tap order, so the index has to be checked as well as the value.
        EXPECT_FLOAT_EQ(t.matrix[3][9], t.offset[1][1]);
        EXPECT_FLOAT_EQ(t.matrix[3][15], 1.0f);
    }
    // The first scale is 1 / (1 - 0.75) = 4. The tint packs 1.0, 0.5 and 2.0 under a full alpha:
    // 1.0 gives FF, 0.5 gives 127.5 truncated to 7F, and 2.0 is clamped to FF. The last call below
    // passes 1, for which that division would have a zero divisor.
    BloomConstants const k = MakeBloomConstants(0.75f, 1.0f, 0.5f, 2.0f, 0.1f, 0.2f, 0.3f);
    EXPECT_FLOAT_EQ(k.scale[0], 4.0f);
    EXPECT_FLOAT_EQ(k.scale[3], 1.0f);
    EXPECT_EQ(k.tintColour, 0xFFFF7FFFu);
    EXPECT_FLOAT_EQ(MakeBloomConstants(1.0f, 0, 0, 0, 0, 0, 0).scale[1], 0.0f);
}

TEST(PostEffects, FadeAndGrabSplit)
{
    struct Fade {
        float level;
        std::uint32_t colour;
    } const fades[] = {{0, 0}, {0.01f, 0}, {-0.5f, 0x7F000000u}, {1.0f, 0xFFFFFFFFu}, {2.0f, 0xFFFFFFFFu},
                       {-0.0118f, 0x03000000u}};
    // A negative level gives black and a positive one white, with the size of the level as alpha.
    // For -0.5 the alpha is 127.5, truncated to 7F. Very small levels count as none: 0.01 would
    // give an alpha of 2 but yields 0, while 0.0118 gives 3 and is kept.
    for (Fade const& f : fades)
        EXPECT_EQ(FadeColour(f.level), f.colour) << f.level;
    struct Split {
        int n, main, strip, texture;
        float scale;
    } const splits[] = {{1024, 512, 512, 512, 1.0f}, {800, 512, 288, 512, 0.5625f}, {600, 512, 88, 128, 88 / 128.0f},
                        {256, 128, 128, 128, 1.0f}, {0, 0, 0, 0, 0}};
    // The main part is the largest power of two strictly below the size, so 1024 splits into 512
    // and 512 and not into 1024 and nothing. The strip goes into the smallest power of two that
    // holds it: 600 leaves 88, which needs a texture of 128 and a scale of 88 / 128 = 0.6875. A
    // size of 0 gives zeros throughout.
    for (Split const& s : splits) {
        GrabSplit const g = SplitForGrab(s.n);
        EXPECT_EQ(g.main, s.main) << s.n;
        EXPECT_EQ(g.strip, s.strip) << s.n;
        EXPECT_EQ(g.stripTexture, s.texture) << s.n;
        EXPECT_FLOAT_EQ(g.stripScale, s.scale) << s.n;
    }
}

// The vignette's texels against numpy's evaluation of the same formula.
TEST(PostEffects, VignetteAgreesWithNumpy)
{
    std::filesystem::path const dir =
        std::filesystem::temp_directory_path() / ("ob2-vignette-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    std::string const script = (dir / "v.py").string(), out = (dir / "v.bin").string();
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the interpreter opens it.
    std::ofstream(script) << "import numpy as np, sys\n"
                             "inner, outer, offset, maximum = map(float, sys.argv[2:6])\n"
                             "i, j = np.meshgrid(np.arange(64), np.arange(64), indexing='ij')\n"
                             "a = 64 - offset - i; b = 64 - offset - j\n"
                             "x = np.where(a < 0, 0, a / 64.0); y = np.where(b < 0, 0, b / 64.0)\n"
                             "r = np.sqrt(x * x + y * y)\n"
                             "alpha = np.where(r < outer, np.trunc((r - inner) * maximum / (outer - inner)), np.trunc(maximum))\n"
                             "alpha = np.where(((a < 0) & (b < 0)) | (r < inner), 0, alpha)\n"
                             "np.clip(alpha, 0, 255).astype(np.uint8).tofile(sys.argv[1])\n";
    struct Case {
        float inner, outer, offset, maximum;
    } const cases[] = {{0.9f, 1.1f, 0, 255}, {0.5f, 1.3f, 8, 200}};
    // The second case never reaches its maximum. With an offset of 8, texel (0, 0) has 56 / 64 =
    // 0.875 on both axes, so r is about 1.237, below the outer radius of 1.3, and the alpha is
    // (1.237 - 0.5) * 200 / 0.8, truncated to 184. The first case does reach its outer radius, so
    // together they cover the slope and the flat part.
    for (Case const& c : cases) {
        // The order of the arguments is fixed by the script: the output path comes first, then the
        // inner and outer radius, the offset and the maximum.
        ChildEnd const end = RunProgram({"/usr/bin/python3", script, out, std::to_string(c.inner), std::to_string(c.outer),
                                         std::to_string(c.offset), std::to_string(c.maximum)});
        ASSERT_TRUE(end.exited && end.code == 0);
        std::ifstream f(out, std::ios::binary);
        std::vector<char> want((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // One byte for each of the 64 x 64 texels. The script writes them row by row, so index k
        // means the same texel on both sides.
        ASSERT_EQ(want.size(), 4096u);
        std::vector<std::uint32_t> texels(4096);
        MakeVignetteTexels(texels.data(), c.inner, c.outer, c.offset, c.maximum);
        int off = 0;
        for (int k = 0; k < 4096; ++k) {
            // Only the top byte, the alpha, is compared with the reference; the three colour bytes
            // must be zero.
            int const got = int(texels[std::size_t(k)] >> 24), ref = int(std::uint8_t(want[std::size_t(k)]));
            // Single against double precision: a truncation may land one lower.
            if (std::abs(got - ref) > 1 || (texels[std::size_t(k)] & 0xFFFFFF) != 0)
                ++off;
        }
        EXPECT_EQ(off, 0) << c.inner;
    }
    // Texel (0, 0) is the outer corner: r is the square root of 2, about 1.414, past the outer
    // radius of 1.1, so the alpha is full. At (63, 63) both distances are 1 / 64 and r is about
    // 0.022, well inside the inner radius.
    EXPECT_EQ(VignetteAlpha(0, 0, 0.9f, 1.1f, 0, 255), 255);
    EXPECT_EQ(VignetteAlpha(63, 63, 0.9f, 1.1f, 0, 255), 0);
    std::filesystem::remove_all(dir);
}

namespace {

// The order of the lines is not the order of the set. The seventh line fills entries 0 to 5, the
// sixth fills 6 and 8 to 10, and the fifth fills 11 to 17; entries 7 and 18 stay at 0. The second
// and third lines are colour records: a first number, eight channel values and a last number. The
// eighth fills the depth-of-field file values. The first line ends in a carriage return and a line
// feed, the others in a line feed alone, so both endings are read.
char const* const kScreenFx =
    "1 2 3 4 5 6 7 8 9 1.0 2.0 3.0 4.0 5.0 6\r\n"
    "7 10 20 30 40 50 60 70 80 9\n"
    "8 11 21 31 41 51 61 71 81 10\n"
    "0.5 0.5\n"
    "0.1 0.2 0.3 0.4 0.6 0.7 0.8\n"
    "1 0.25 0.35 0.45\n"
    "100 110 120 0.3 0.59 0.11\n"
    "1500 2500 0.1 0.2 3 4 5 6\n";

}  // namespace

TEST(ScreenFx, FileFillsBlocksAndColourRecords)
{
    TestSettingsStore store;
    SGR_resetParamSets();
    SGR_resetDepthOfField();
    ResetColourRecords();
    // The two flags choose where the values go: neither set means set A, the first the override
    // set, the second set B.
    ASSERT_TRUE(ParseScreenFx(kScreenFx, std::strlen(kScreenFx), false, false));
    PostFxParams const& a = SGR_paramSet(kParamSetA);
    float const want[19] = {100, 110, 120, 0.3f, 0.59f, 0.11f, 1, 0, 0.25f, 0.35f, 0.45f, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.7f, 0.8f, 0};
    for (int i = 0; i < 19; ++i)
        EXPECT_FLOAT_EQ(a.v[i], want[i]) << i;
    // The plain file reaches the current set as well as set A, so it takes effect without a blend.
    EXPECT_FLOAT_EQ(SGR_paramSet(kParamSetCurrent).v[2], 120.0f);
    EXPECT_EQ(ColourRecords()[0].first, 7);
    EXPECT_EQ(ColourRecords()[0].colour[0][0], 10);
    EXPECT_EQ(ColourRecords()[0].colour[1][3], 80);
    EXPECT_EQ(ColourRecords()[3].last, 10);
    EXPECT_FLOAT_EQ(SGR_dof().fileValues[0], 1500.0f);
    EXPECT_FLOAT_EQ(SGR_dof().fileValues[5], 4.0f);

    // The changing file fills set B and records 2 and 5; the tunnel file
    // the override set and no record.
    ParseScreenFx(kScreenFx, std::strlen(kScreenFx), false, true);
    EXPECT_FLOAT_EQ(SGR_paramSet(kParamSetB).v[11], 0.1f);
    EXPECT_EQ(ColourRecords()[5].first, 8);
    ResetColourRecords();
    ParseScreenFx(kScreenFx, std::strlen(kScreenFx), true, false);
    EXPECT_FLOAT_EQ(SGR_paramSet(kParamSetOverride).v[0], 100.0f);
    // 1 is the value a reset leaves, whereas the text would have stored 7.
    EXPECT_EQ(ColourRecords()[0].first, 1);

    // Nine values on the colour lines: the records stay; a block line that
    // is short stores nothing of its own.
    ResetColourRecords();
    SGR_resetParamSets();
    char const* nine = "x\n7 10 20 30 40 50 60 70 80\n8 11 21 31 41 51 61 71\n0 0\n0.1 0.2\n";
    ParseScreenFx(nine, std::strlen(nine), false, false);
    EXPECT_EQ(ColourRecords()[0].first, 1);
    EXPECT_EQ(ColourRecords()[0].colour[0][0], 128);
    EXPECT_EQ(SGR_paramSet(kParamSetA).v[11], 0.0f);
    // 1024 bytes or more: not read.
    std::string big(kScreenFx);
    // Padding with spaces leaves the lines as they were, so the length alone decides: 1024 is
    // refused and 1023 is read.
    big.resize(1024, ' ');
    EXPECT_FALSE(ParseScreenFx(big.data(), big.size(), false, false));
    // Still the reset value of 128 and not the text's 120, so a refused text stores nothing in set
    // A.
    EXPECT_EQ(SGR_paramSet(kParamSetA).v[2], 128.0f);
    big.resize(1023);
    EXPECT_TRUE(ParseScreenFx(big.data(), big.size(), false, false));
}

TEST(ScreenFx, SkinFile)
{
    struct Case {
        char const* name;
        char const* text;
        int subsurfaceOn, specularOn;
        float specular0, power;
        bool tweakOn;
        float tweak0;
    } const cases[] = {
        {"only subsurfon", "subsurfon 1\n", 1, 1, 0, 0, true, 0.1f},
        {"full",
         "subsurfon 0\ncolour 40 2 22\ndensity 60\nspecularon 1\ncolour 51 102 153\npower 20\n"
         "direction -0.7 -0.7 0\nbindToCamera 5\nCameraOffset 1 2 3\nrimon 1\ncolour 1 1 1\nniscolour 2 2 2\n"
         "lighttweak 0 0.5 5 0.25\n",
         0, 1, 0.2f, 20, false, 0.5f},
        {"the rim switch is not an on value",
         "subsurfon 1\ncolour 1 2 3\ndensity 4\nspecularon 0\ncolour 0 0 0\npower 2\ndirection 0 -1 0\n"
         "bindToCamera 0\nCameraOffset 0 0 0\nrimon 1\n",
         1, 0, 0, 2, false, 0.1f},
        {"ends before the tweak", "subsurfon 1\ncolour 1 2 3\ndensity 4\nspecularon 0\n", 1, 0, 0, 0, false, 0.1f},
    };
    for (auto const& c : cases) {
        // The tweak is shared state that a text may leave alone, so each case starts from the same
        // one. An expected 0.1 means the value was not touched; 0.5 comes from the file.
        GetLightTweak() = LightTweak{true, {0.1f, 4.0f, 0.3f}};
        ParseSkin(c.text, std::strlen(c.text));
        SkinParams const& s = TheSkin();
        EXPECT_EQ(s.subsurfaceOn, c.subsurfaceOn) << c.name;
        EXPECT_EQ(s.specularOn, c.specularOn) << c.name;
        // Colours are read as bytes and kept as fractions: 51 / 255 = 0.2.
        EXPECT_FLOAT_EQ(s.specularColour[0], c.specular0) << c.name;
        // The last case expects a power of 0 straight after a case that read 2, so a parse does
        // not carry the previous text's power over.
        EXPECT_FLOAT_EQ(s.power, c.power) << c.name;
        EXPECT_EQ(GetLightTweak().on, c.tweakOn) << c.name;
        EXPECT_FLOAT_EQ(GetLightTweak().value[0], c.tweak0) << c.name;
    }
    EXPECT_EQ(TheSkin().density, 4);
    // This text stops after the camera offset, before the rim lines. What was read up to there
    // must still be stored.
    char const* full = "subsurfon 1\ncolour 9 8 7\ndensity 6\nspecularon 1\ncolour 0 0 0\npower 1\n"
                       "direction 0 -1 0\nbindToCamera 1\nCameraOffset 1 2 3\n";
    ParseSkin(full, std::strlen(full));
    EXPECT_EQ(TheSkin().bindToCamera, 1);
    EXPECT_FLOAT_EQ(TheSkin().cameraOffset[2], 3.0f);
    EXPECT_EQ(TheSkin().subsurfaceColour[2], 7);
}

TEST(ScreenFx, WeatherColourBlendAndSetUp)
{
    ResetColourRecords();
    ColourRecord* r = ColourRecords();
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 4; ++k) {
            r[3].colour[c][k] = 0;
            r[5].colour[c][k] = 255;
        }
    // Records 3 and 5 are the two ends and record 4 receives the mix. Halfway between 0 and 255 is
    // 127.5, which is truncated to 127.
    BlendWeatherColours(0);
    EXPECT_EQ(r[4].colour[1][2], 0);
    BlendWeatherColours(0.5f);
    EXPECT_EQ(r[4].colour[0][0], 127);
    BlendWeatherColours(1);
    EXPECT_EQ(r[4].colour[1][3], 255);

    DestroyWeatherRecord();
    TheSkin() = DefaultSkin(0);
    // A number that no default would give, so that finding it in record 2 below proves the set-up
    // copied record 0 there.
    r[0].first = 42;
    SetUpScreenFx();
    EXPECT_EQ(r[2].first, 42);
    FogRecord const& fog = SGR_fogRecord();
    // The skin assigned above shows up here in two forms: its 40 as a plain value in the fog
    // record and as 40 / 255, about 0.157, in the shader colour.
    EXPECT_EQ(fog.currentColour[0], 40);
    EXPECT_EQ(fog.toColour[3], 60);
    EXPECT_FLOAT_EQ(fog.shaderColour[0], 40 / 255.0f);
    EXPECT_FLOAT_EQ(SGR_sceneLight().finalColour[3], 20.0f);
    EXPECT_FLOAT_EQ(SGR_sceneLight().finalDirection[0], -0.707f);
}

TEST(ScreenFx, PassChoices)
{
    TestSettingsStore store;
    SGR_resetParamSets();
    SGR_resetDepthOfField();
    TheSkin() = DefaultSkin(0);
    struct Case {
        char const* name;
        int dofOption, postfxOption, disablePostfx;
        ScreenFxInputs in;
        bool dof, bloomHeld, postFx, clearDepth;
    } const cases[] = {
        {"gameplay", 1, 0, 0, {true, 1, false, false, false, false}, false, false, false, false},
        {"kind 23", 1, 0, 0, {true, 23, false, false, false, false}, true, false, false, true},
        {"dof option off", 0, 0, 0, {true, 23, true, true, true, false}, false, false, true, true},
        {"kind 5", 1, 0, 0, {true, 5, false, false, false, false}, false, false, true, false},
        {"kind 29", 1, 1, 0, {true, 29, false, false, false, false}, false, true, true, false},
        {"no presentation", 1, 0, 0, {false, 0, false, false, false, true}, false, true, false, false},
        {"disabled post effects", 1, 1, 1, {true, 4, false, false, false, false}, false, false, false, false},
    };
    for (auto const& c : cases) {
        SETTINGS_setInt("OPTIONS/DEPTH_OF_FIELD", c.dofOption);
        SETTINGS_setInt("OPTIONS/POSTFX_IN_GAMEPLAY", c.postfxOption);
        SETTINGS_setInt("DISABLE_POSTFX", c.disablePostfx);
        // Every case starts with the switch off and a bloom value of 0.75, so whatever is found
        // afterwards is this pass's doing and not the previous case's.
        SGR_setPostFxSwitch(false);
        SGR_setParamSingle(0, 0.75f);
        static float seenBloom;
        // Neither 0 nor 0.75, so a drawer that never ran fails the check below. It is expected to
        // run in every case, even where the post effects end up off.
        seenBloom = -1;
        SGR_setPostFxDrawer([](PostFxFrame const&) { seenBloom = SGR_getParamSingle(0); }, nullptr);
        // Starting in the other projection makes the check below meaningful: the pass itself has
        // to switch to pixels.
        SGR_setProjectionMode(kSGRPerspectiveProjection);
        ScreenFxPlan const p = RunScreenFxPass(c.in);
        EXPECT_EQ(SGR_getProjectionMode(), kSGRPixelProjection) << c.name << ": the post effects draw in pixels";
        EXPECT_EQ(p.dofOn, c.dof) << c.name;
        EXPECT_EQ(SGR_dof().strength != 0, c.dof) << c.name;
        EXPECT_EQ(p.bloomHeld, c.bloomHeld) << c.name;
        // A held bloom is zero only while the drawer runs. The next check makes sure the stored
        // 0.75 is put back, since a lasting zero would turn the bloom off in later frames too.
        EXPECT_FLOAT_EQ(seenBloom, c.bloomHeld ? 0.0f : 0.75f) << c.name;
        EXPECT_FLOAT_EQ(SGR_getParamSingle(0), 0.75f) << c.name;  // its own value again
        EXPECT_EQ(SGR_postFxSwitch(), c.postFx) << c.name;
        EXPECT_EQ(p.clearDepth, c.clearDepth) << c.name;
    }
    SGR_setPostFxDrawer(nullptr, nullptr);
    // In the tunnel the scene light is off whatever specularOn says.
    SetTunnelFlags(true);
    EXPECT_TRUE(SGR_postFxOverride());
    RunScreenFxPass({true, 1, false, false, false, false});
    EXPECT_EQ(SGR_sceneLight().lightOn, 0);
    EXPECT_EQ(SGR_sceneLight().finalColour[0], 0.0f);
    // Leaving the tunnel must bring the light back on the next pass without the skin being loaded
    // again.
    SetTunnelFlags(false);
    RunScreenFxPass({true, 1, false, false, false, true});
    EXPECT_EQ(SGR_sceneLight().lightOn, 1);
    EXPECT_EQ(PlanScreenFxPass({true, 1, false, false, false, true}).clearFlags, 6u);
}

// Each case of the pass that turns depth of field on sets its own focus:
// the ball's depth for the presentation's state 23, the fixed replay look
// (then the camera's target while a presentation runs), and the cut-scene
// camera's six values with the low-quality technique.
TEST(ScreenFx, EachDepthOfFieldCaseSetsItsFocus)
{
    TestSettingsStore store;
    SGR_resetParamSets();
    SGR_resetDepthOfField();
    SETTINGS_setInt("OPTIONS/DEPTH_OF_FIELD", 1);
    float const eye[3] = {0, 100, 0}, ahead[3] = {0, 0, 1};
    SGR_setDofCamera(eye, ahead, 30.0f);
    // No objects means no candidates, so the focus search makes both ranges equal to the focus.
    // That is why state 23 expects 1200 three times, the ball's depth.
    SGR_setDofObjects(nullptr, 0, 3400, 5200);
    WV_world().ballPosition[0] = 50, WV_world().ballPosition[1] = 0, WV_world().ballPosition[2] = 1200;
    WV_world().camera.target[0] = 0, WV_world().camera.target[1] = 0, WV_world().camera.target[2] = 2000;
    // The camera was given 30 and the blur is worked out for twice that, about 39.4. Cases that
    // expect 500 use a fixed blur instead.
    float const fovBlur = SGR_dofBlurFromFov(60.0f);
    ScreenFxInputs cut{false, 0, false, true, false, false};
    cut.cutSceneDof = true;
    float const values[6] = {1068, 647, 3045, 640, 3050, 0.5f};
    std::memcpy(cut.cutSceneDofValues, values, sizeof values);
    ScreenFxInputs replayWithPresentation{true, 1, true, false, false, false};
    struct Case {
        char const* name;
        ScreenFxInputs in;
        float farLimit;
        float strength, focus, nearRange, farRange, blur;
    } const cases[] = {
        {"state 23", {true, 23, false, false, false, false}, 65535, 1, 1200, 1200, 1200, 500},
        {"replay", {false, 0, true, true, false, false}, 65535, 1, 500, 240, 4000, 500},
        {"replay, far limit near", {false, 0, true, false, false, false}, 3000, 1, 500, 240, 2500, 500},
        // The camera's focus follows with the smoothing step from the
        // replay look's ranges.
        {"replay with a presentation", replayWithPresentation, 65535, 1, 2000, 290, 3950, fovBlur},
        {"cut-scene", cut, 65535, 2, 1068, 647, 3045, fovBlur},
        {"cut-scene without camera values", {false, 0, false, true, false, false}, 65535, 0, 0, 0, 0, 0},
    };
    for (auto const& c : cases) {
        // The state lasts from one pass to the next and the smoothing starts from the ranges it
        // finds, so each case begins from an effect that is off. Focus and blur are cleared by
        // hand, as the last case expects zeros in all five values.
        SGR_disableDepthOfField();
        SGR_dof().focus = SGR_dof().blur = 0;
        SGR_setDofLimits(1.0f, c.farLimit);
        RunScreenFxPass(c.in);
        DepthOfFieldState const& d = SGR_dof();
        EXPECT_EQ(d.strength, c.strength) << c.name;
        EXPECT_NEAR(d.focus, c.focus, 1e-3f) << c.name;
        EXPECT_NEAR(d.nearRange, c.nearRange, 1e-3f) << c.name;
        EXPECT_NEAR(d.farRange, c.farRange, 1e-3f) << c.name;
        EXPECT_NEAR(d.blur, c.blur, 1e-3f) << c.name;
    }
    // The cut-scene's last three values: the two tuning values and the
    // second value.
    SGR_disableDepthOfField();
    RunScreenFxPass(cut);
    EXPECT_FLOAT_EQ(SGR_dof().tuningA, 640);
    EXPECT_FLOAT_EQ(SGR_dof().tuningB, 3050);
    EXPECT_FLOAT_EQ(SGR_dof().second, 0.5f);
    SGR_resetDepthOfField();
    // The world is shared by the whole process, so the ball and camera placed above are cleared
    // for later tests.
    WV_world() = WV_WORLD_DEF{};
}

TEST(Weather, RainBuildAndRegions)
{
    TestSettingsStore store;
    WV_world().pitchWidth = 4100;
    WV_world().pitchLength = 6100;
    WV_world().nWeather = 1;
    WV_world().hasRetractableRoof = 0;
    FreeRain();
    // Listeners left by an earlier test would also run on the notifications below.
    activeconfig_clearListeners();
    LoadRain();
    EXPECT_FALSE(IsRainBuilt());  // the setting is absent: created as 0
    EXPECT_TRUE(Settings::Instance().Exists("RMCONFIG_DATA/RMRAIN_ENABLED"));
    SETTINGS_setInt("RMCONFIG_DATA/RMRAIN_ENABLED", 1);
    SETTINGS_setInt("RMCONFIG_DATA/RMRAIN_NUM_DROPS", 100);
    SETTINGS_setInt("RMCONFIG_DATA/RMRAIN_REGIONS_X", 2);
    SETTINGS_setInt("RMCONFIG_DATA/RMRAIN_REGIONS_Y", 1);
    SETTINGS_setInt("RMCONFIG_DATA/RMRAIN_REGIONS_Z", 3);
    // Starts the count of draw objects from none, so that the count of 1 below is the rain's own.
    DestroyAllDirectAccess();
    activeconfig_notify();  // the rebuild listener
    ASSERT_TRUE(IsRainBuilt());
    // A reference to the live geometry and not a copy, so the checks after each later notification
    // see the rebuilt rain.
    RainGeometry const& g = TheRain();
    // 100 drops with two ends of four floats each.
    EXPECT_EQ(g.points.size(), 800u);
    // The drops' draw object: 100 lines over the drop arrays, blended,
    // depth-tested without depth writes; a rebuild keeps the one object.
    ASSERT_NE(g.drawObject, nullptr);
    EXPECT_EQ(DirectAccessObjectCount(), 1);
    EXPECT_EQ(g.drawObject->type, 1);
    EXPECT_EQ(g.drawObject->positions, g.points.data());
    EXPECT_EQ(g.drawObject->colours, g.colours.data());
    EXPECT_EQ(g.drawObject->renderState.alphaBlendEnable, 1);
    EXPECT_EQ(g.drawObject->renderState.srcBlend, D3DBLEND_SRCALPHA);
    EXPECT_EQ(g.drawObject->renderState.destBlend, D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(g.drawObject->renderState.zFunc, D3DCMP_LESSEQUAL);
    EXPECT_EQ(g.drawObject->renderState.zWriteEnable, 0);
    activeconfig_notify();
    EXPECT_EQ(DirectAccessObjectCount(), 1);
    EXPECT_EQ(g.drawObject->positions, g.points.data());
    ASSERT_EQ(g.regions.size(), 6u);
    // Half the extent of the rain area: about 3355 along x and 2296 along z. The area spans twice
    // that, so two regions along x are 3355 wide each and three along z about 1530.7.
    float const X = 0.55f * 6100, Z = 0.56f * 4100;
    // 0.5 * 3355 - 3355 = -1677.5. The index runs through z first, so region 1 is the middle one
    // in z, centred on 0, and region 3 is the first of the second x column.
    EXPECT_FLOAT_EQ(g.regions[0].centre[0], 0.5f * X - X);
    EXPECT_FLOAT_EQ(g.regions[1].centre[2], 1.5f * (2 * Z / 3) - Z);  // k innermost
    EXPECT_FLOAT_EQ(g.regions[3].centre[0], 1.5f * X - X);
    // Half the diagonal of a cube with edge X, as the square root of 3 over 2 is 0.8660254; the
    // sphere around a region's centre holds that whole cube.
    EXPECT_FLOAT_EQ(g.cullRadius, X * 0.8660254f);
    for (int i = 0; i < 100; ++i) {
        float const* head = &g.points[std::size_t(i) * 8];
        // Each drop takes eight floats, the head first and the tail four floats later. Its length
        // is one of eight that repeat along the drops.
        float const* tail = head + 4;
        float const dx = head[0] - tail[0], dy = head[1] - tail[1], dz = head[2] - tail[2];
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), g.lengths[i % 8], 1e-5f);
        EXPECT_GE(head[1], 0.0f);
        EXPECT_LE(head[1], 1.0f);
        EXPECT_LT(dy, 0.0f);  // the tail trails above the head
    }
    // The lengths lie between 0.141 and 0.143; the small margin allows for single-precision
    // rounding.
    for (float l : g.lengths) {
        EXPECT_GE(l, 0.14f + 0.05f * 0.02f - 1e-6f);
        EXPECT_LE(l, 0.14f + 0.15f * 0.02f + 1e-6f);
    }
    // The colour tables stay between the base and tip colours' channels.
    // Each part is truncated before the two are added: one below at most.
    for (int e = 0; e < 32; ++e) {
        EXPECT_GE(g.headColour[e] >> 24, 63u);
        EXPECT_LE(g.headColour[e] >> 24, 64u);
        EXPECT_GE(g.tailColour[e] >> 24, 11u);
        EXPECT_LE(g.tailColour[e] >> 24, 12u);
        EXPECT_GE(g.tailColour[e] & 255u, 127u);
    }
    float world[8][16];
    // No test function means every region is drawn. The result is the number of matrices written,
    // 6, and not the room for 8 that was offered.
    EXPECT_EQ(DrawRain(nullptr, world, 8), 6);
    // The drops lie in a unit box, so the matrix scales by the region's edge and moves to its low
    // corner rather than its centre: -1677.5 - 1677.5 = -3355 for region 0.
    EXPECT_FLOAT_EQ(world[0][0], X);
    EXPECT_FLOAT_EQ(world[0][12], g.regions[0].centre[0] - 0.5f * X);
    EXPECT_FALSE(g.drawObject->fresh) << "drawn in the visible regions";
    // Only the three regions of the first x column have a negative centre, so the matrices fill
    // rows 0 to 2 and the last one is row 2.
    EXPECT_EQ(DrawRain([](float const* c, float) { return c[0] < 0; }, world, 8), 3);
    EXPECT_EQ(g.drawObject->world[12], world[2][12]) << "the last visible region's matrix";

    std::vector<float> const points = g.points;
    DrawRainLengths(0.5f);
    EXPECT_EQ(g.points, points);  // the drops stay
    // No layers in y means no regions at all, and drawing must cope with the empty list.
    SETTINGS_setInt("RMCONFIG_DATA/RMRAIN_REGIONS_Y", 0);
    activeconfig_notify();
    EXPECT_TRUE(g.regions.empty());
    EXPECT_EQ(DrawRain(nullptr, world, 8), 0);
    // The listener goes before the rain is freed, so a later notification cannot build it again.
    activeconfig_clearListeners();
    FreeRain();
    EXPECT_EQ(g.drawObject->positions, nullptr) << "the freed drops are not read";
    DestroyAllDirectAccess();
}

TEST(Weather, SkyBlendsOnlyPastItsThreshold)
{
    TestSettingsStore store;
    SGR_resetParamSets();
    WeatherRecord* r = CreateWeatherRecord();
    r->changingScreenFx = true;
    r->rainOn = true;
    // Set B is a copy of A except for entry 8, which is 1 against 0 in A. After a blend the
    // current set's entry 8 is therefore the blend weight itself.
    PostFxParams b = SGR_paramSet(kParamSetA);
    b.v[8] = 1.0f;
    SGR_storeParamSet(kParamSetB, b);
    static WeatherInputs in;
    in = {10, 0.7f, 0.05f, 0.02f, false};
    SetWeatherSource([] { return in; });
    UpdateWeather();
    EXPECT_EQ(r->skyValue, 0.0f);  // 0.02 is not above 0.02
    EXPECT_EQ(SGR_paramSet(kParamSetCurrent).v[8], 0.0f);
    // The rain's intensity comes through at once, although the sky value of the same inputs was
    // held back.
    EXPECT_FLOAT_EQ(r->rainIntensity, 0.7f);
    in.sky = 0.5f;
    UpdateWeather();
    EXPECT_FLOAT_EQ(r->skyValue, 0.5f);
    EXPECT_FLOAT_EQ(SGR_paramSet(kParamSetCurrent).v[8], 0.5f);
    // During a cut-scene the new sky value of 0.9 is ignored and the last one, 0.5, stays.
    in.cutScene = true;
    in.sky = 0.9f;
    UpdateWeather();
    EXPECT_FLOAT_EQ(r->skyValue, 0.5f);
    // A reset clears the record's value and also blends the current set back to A, so no trace of
    // the old sky is left in the picture.
    ResetWeather(r, 0.05f);
    EXPECT_EQ(r->skyValue, 0.0f);
    EXPECT_EQ(SGR_paramSet(kParamSetCurrent).v[8], 0.0f);
    SetWeatherSource(nullptr);
    DestroyWeatherRecord();
}

TEST(LookNodes, MadeByClassAndSetUp)
{
    TestSettingsStore store;
    GWLAB::RegisterLookNodes();
    struct Case {
        char const* type;
        char const* className;
    } const cases[] = {{"3D Grass()", "GrassNode"}, {"Clock()", "ClockNode"}, {"Screenfx()", "ScreenfxNode"},
                       {"Rain()", "RainNode"},      {"CornerFlags()", "CornerFlagsNode"}};
    for (Case const& c : cases) {
        // The type text is not the class name: "3D Grass()" has to lead to the maker registered as
        // GrassNode.
        std::unique_ptr<GWLAB::SceneObjectNode> n(GWLAB::CreateNode(c.type));
        ASSERT_NE(n, nullptr) << c.type;
        EXPECT_EQ(dynamic_cast<GWLAB::NamedObjectNode*>(n.get()), nullptr) << c.type << " is a class of its own";
    }
    // The grass with the option off builds nothing and frees nothing.
    SETTINGS_setInt("OPTIONS/FINGRASS", 0);
    std::unique_ptr<GWLAB::SceneObjectNode> grass(GWLAB::CreateNode("3D Grass()"));
    grass->PostLoad();
    EXPECT_FALSE(fingrass_enabled());
    grass->Release();
    // The clock shows the world's time once set up.
    std::unique_ptr<GWLAB::SceneObjectNode> clock(GWLAB::CreateNode("Clock()"));
    clock->PostLoad();
    // Setting the clock up gives only a placeholder; the time is written by Render.
    EXPECT_STREQ(TheStadiumClock().time, "-");
    WV_world().bShowClock = 1;
    // 125 seconds is 2 minutes and 5 seconds, and the seconds are padded to two digits.
    WV_world().clockSeconds = 125;
    clock->Render();
    EXPECT_STREQ(TheStadiumClock().time, "2:05");
    WV_world().bShowClock = 0;
}

// The camera's controller reset turns the depth of field off through the
// link the post effects install.
TEST(DepthOfField, TheCameraResetTurnsItOff)
{
    TestSettingsStore store;
    SGR_resetDepthOfField();
    // Everything starts away from its rest value, so the checks below can only pass if the reset
    // reached each field. The second value rests at 1 and not at 0.
    SGR_dof().strength = 1;
    SGR_dof().nearRange = SGR_dof().farRange = 500;
    SGR_dof().second = 3;
    CameraController controller;
    controller.Reset();
    EXPECT_EQ(SGR_dof().strength, 0.0f);
    EXPECT_EQ(SGR_dof().nearRange, 0.0f);
    EXPECT_EQ(SGR_dof().farRange, 0.0f);
    EXPECT_EQ(SGR_dof().second, 1.0f);
}
