// A headless frame with the sun, two pin lights and a shaken goal net on
// the stand-in device, read back and checked by an independent reader: a
// numpy script projects the effect points through the frame's own matrices
// and looks for each quad's colour at its place, and for the clear colour
// away from them. With OB2_EFFECTS_SHOT set the frame is also saved there
// as a BMP picture.
#include "engine/render/effects/effects.h"
#include "engine/render/effects/goalnet.h"
#include "engine/render/effects/stadiumeffects.h"

#include "engine/platform/data/datafolder_testing.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/frame/screen_testing.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/methods/renderstates.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/sim/match/eventbus.h"

#include "platform/d3d9/d3dx9.h"
#include "platform/testing/runfolder.h"
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RenderManager::Effects;

// Hands out null textures, so the quads show their own colours, which is what the script looks
// for. ReleaseTexture has to accept null, because the effects' Unload passes on whatever pointer
// they hold.
struct GoldenMatch : EffectNeighbours {
    GWLAB::TextureBase* Texture(const char*) override { return nullptr; }
    void ReleaseTexture(GWLAB::TextureBase*) override {}
};

// The test moves the clock by hand and keeps the ball still, 100 units in z from the goal plane at
// -1500, so the net sees only the times and the place set here.
struct GoldenNet : NetNeighbours {
    float clock = 0.0f;
    float ball[3] = {0.0f, 60.0f, -1400.0f};
    float MatchClock() override { return clock; }
    void BallPosition(float out[3]) override { std::memcpy(out, ball, sizeof ball); }
    float PitchLength() override { return 0.0f; }
    float GoalZ() override { return -1500.0f; }
};

class EffectsGolden : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but gtest still runs TearDown. The effect tables
    // are process-wide and outlive a test, so they are reset to keep values parsed by another test
    // out of this frame.
    void SetUp() override
    {
        ASSERT_TRUE(data_.Open("ob2_effects_golden_data_"));
        ASSERT_TRUE(screen_.Open(160, 120));
        EVENTBUS_clear();
        SetEffectNeighbours(&match_);
        SetNetNeighbours(&net_);
        InitEffects();
        ResetEffectTables();
        FreeLocations();
    }
    // The net and the effects are unloaded while their neighbours are still set, since the effects
    // return textures through Neighbours(). The screen closes only after that.
    void TearDown() override
    {
        FreeNet();
        Net() = NetState{};
        UnloadEffects();
        FreeLocations();
        SetNetNeighbours(nullptr);
        SetEffectNeighbours(nullptr);
        EVENTBUS_clear();
        screen_.Close();
        data_.Close();
    }
    EngineDataFolder data_;
    TestScreen screen_;
    GoldenMatch match_;
    GoldenNet net_;
};

TEST_F(EffectsGolden, SunPinLightsAndANetHit)
{
    // The names must equal those the effects look up: "Sun" and the names in the pin light table.
    // Parsing comes before LoadEffects because Load is where the points are looked up.
    const std::string locations =
        "3\n"
        "Sun 1 Position\n"
        "-2500 2200 -16000\n"
        "PinLightA 1 Position\n"
        "-700 -150 -2500\n"
        "PinLightB 1 Position\n"
        "700 -150 -2500\n";
    ASSERT_TRUE(ParseLocations(locations.c_str(), locations.size()));
    // The size 3000 gives the half-size 1500 written in the sun's quad line below. A glow scale of
    // 0 makes the glow's half-size 0, which Sun::Render skips.
    const std::string parameters = "[sunl]\nSun 3000 0 0.9\n";  // no glow: the disc alone
    ParseEffectParameters(parameters.c_str(), parameters.size());
    LoadEffects();
    // The net's texture: opaque white (the image layer reads it by its
    // contents, an uncompressed Targa picture).
    std::string tga(18, '\0');
    // Targa header: type 2 is uncompressed true colour, 8 by 8 pixels of 32 bits, 8 of them alpha.
    // The 256 bytes of 0xff appended next are the pixels.
    tga[2] = 2, tga[12] = 8, tga[14] = 8, tga[16] = 32, tga[17] = 8;
    tga += std::string(8 * 8 * 4, '\xff');
    data_.Put("data2/net/textures/net_00.dds", tga);
    SetupNet();
    ASSERT_NE(Net().draw.texture, nullptr);
    ASSERT_TRUE(Net().live);
    // The ball strikes the net from inside at clock 10.
    net_.clock = 10.0f;
    std::uint8_t hit[28] = {};
    const std::int32_t type = 6;
    std::memcpy(hit + 24, &type, 4);
    EVENTBUS_send(65, hit, sizeof hit);
    // The first frame runs at clock 13, so this makes its step 3, the same as between the later
    // frames.
    Net().lastClock = 10.0f;

    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -80, 0, 1};  // eye at y 80
    SGR_setClearColour(0, 0, 0);
    std::vector<std::uint32_t> pixels;
    // The batches live in a static object and their draw counts run on, so only the difference
    // from here is checked.
    const int sunDraws = TheStadiumEffects().sun0.batch.Geometry()->Draws();
    const int pinDraws = TheStadiumEffects().pinLights.batch.Geometry()->Draws();
    // The clock reads 13, 16 and 19. The camera is set before the nodes run, because node 0 takes
    // the snapshot that both nodes project with.
    for (int frame = 0; frame < 3; ++frame) {
        net_.clock += 3.0f;
        SGR_beginFrame(true);
        SGR_setViewMatrix(view);
        SGR_setPerspective(60.0f, 10.0f, 30000.0f);
        SGR_setProjectionMode(kSGRPerspectiveProjection);
        SGR_updateProjection();
        UpdateNet();
        // The effects select their own states and give the caller's back.
        SGR_setBlendMode(3);
        SGR_setDepthTest(false);
        SGR_setDepthWrite(true);
        // This has to be a copy: a reference to the live states would be compared with itself
        // further down.
        GWLAB::RenderStates before = SGR_immediateStates();
        RenderEffects0Node();
        RenderEffects1Node();
        const GWLAB::RenderStates& after = SGR_immediateStates();
        EXPECT_EQ(after.blendPreset, before.blendPreset);
        EXPECT_EQ(after.srcBlend, before.srcBlend);
        EXPECT_EQ(after.destBlend, before.destBlend);
        EXPECT_EQ(after.zFunc, before.zFunc);
        EXPECT_EQ(after.alphaBlendEnable, before.alphaBlendEnable);
        EXPECT_TRUE(SGR_getScreenContext()->GetDepthWrite());
        // Each frame replaces the pixels of the one before, so the script and the picture get the
        // third frame.
        pixels = ReadBackBuffer();
        SGR_endFrame();
    }
    ASSERT_EQ(pixels.size(), 160u * 120u);
    EXPECT_GT(Net().draws, 0);
    EXPECT_EQ(TheStadiumEffects().sun0.batch.Geometry()->Draws() - sunDraws, 3) << "one disc a frame";
    // A pin light entry with a visible point opens a batch of its own, so two entries over three
    // frames give 6 draws.
    EXPECT_EQ(TheStadiumEffects().pinLights.batch.Geometry()->Draws() - pinDraws, 6) << "two pin lights a frame";
    EXPECT_NE(Net().sim.current, Net().mesh.positions) << "the hit moved the net";

    const std::string dir = TemporaryFolderUntilExit("ob2_effects_golden_");
    ASSERT_FALSE(dir.empty());
    {
        // The enclosing block closes the stream, so the whole file is written out before the
        // script opens it.
        std::ofstream out(dir + "/frame.txt");
        out << "size 160 120\n";
        out << "view";
        for (float v : Camera().view) out << " " << v;
        out << "\nprojection";
        for (float v : Camera().projection) out << " " << v;
        out << "\nquad sun -2500 2200 -16000 1500 " << SunTable().discColour << "\n";
        for (int i = 0; i < 2; ++i) {
            const PinLightParams& p = PinLightTable()[i];
            // Same byte order as the effects' own packing, alpha on top. The red default {255, 0,
            // 0, 255} gives 0xffff0000, written in decimal as 4294901760.
            const std::uint32_t argb = std::uint32_t(p.rgba[3]) << 24 | std::uint32_t(p.rgba[0]) << 16 |
                                       std::uint32_t(p.rgba[1]) << 8 | std::uint32_t(p.rgba[2]);
            out << "quad pin" << i << " " << (i ? 700 : -700) << " -150 -2500 " << p.size / 2 << " " << argb << "\n";
        }
        const NetParams& n = Net().params;
        out << "net " << n.width << " " << n.lowerHeight + n.upperHeight << " " << n.depth << " -1500\n";
        out << "pixels";
        for (std::uint32_t p : pixels) out << " " << (p & 0xffffff);
        out << "\n";
    }
    const std::string script = (TestSourceDir() / "engine/render/effects/testdata/check_effects_frame.py").string();
    // The quotes keep paths with spaces in one piece. The script reports success by exit status 0.
    const std::string cmd = "/usr/bin/python3 '" + script + "' '" + dir + "/frame.txt'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);

    if (const char* shot = std::getenv("OB2_EFFECTS_SHOT")) {
        std::ofstream bmp(shot, std::ios::binary);
        const int w = 160, h = 120;
        // 54 is the 14-byte file header plus the 40-byte info header. Rows of 32-bit pixels need
        // no padding, so the size is 54 + 76800 = 76854.
        const std::uint32_t fileSize = 54 + std::uint32_t(w * h * 4);
        std::uint8_t head[54] = {'B', 'M'};
        std::memcpy(head + 2, &fileSize, 4);
        head[10] = 54, head[14] = 40;
        std::memcpy(head + 18, &w, 4);
        // A negative height marks the rows as stored top to bottom, the order in which the pixels
        // are written.
        const int negH = -h;
        std::memcpy(head + 22, &negH, 4);
        head[26] = 1, head[28] = 32;
        bmp.write(reinterpret_cast<const char*>(head), 54);
        bmp.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size() * 4));
    }
}

}  // namespace
