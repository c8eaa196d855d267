// Tests of the pitch: the fin-grass parameters, geometry, visibility and
// advertisement fade, and the corner flags, the stadium clock and the
// active render configuration.
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/xml/config.h"
#include "engine/render/pitch/draw2d.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/render/pitch/stadium.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/worldsetup.h"
#include "engine/sim/match/eventbus.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <string>
#include <vector>

using namespace GWLAB;

// Checks the pitch code mostly through tables of cases, each row naming an input and the result
// worked out by hand. The grass tests go from parameters through geometry and visible sides to
// view point, tilt, footprint, gate and fade; the rest cover corner flags, stadium clock, active
// configuration, 2D drawing state, text slots, shape regions and ground quads. Much of what they
// touch is shared by the whole process: the grass geometry, the configuration, the world record,
// the event bus and the text slots. Tests therefore reset what they depend on first, and several
// clear it again at the end.
TEST(FinGrass, ParametersNeedAllThirtyNine)
{
    FinGrassParams p;
    fingrass_setDefaults(p);
    EXPECT_FLOAT_EQ(p.value[35], 800.0f);
    EXPECT_FLOAT_EQ(p.value[37], 2500.0f);
    EXPECT_FLOAT_EQ(p.current[3], 300.0f);
    std::string all;
    // Each number equals its place in the table, so a value found later tells which parameter it
    // came from. Every fifth is followed by a line break, which has to count as a blank.
    for (int i = 0; i < 39; ++i)
        all += std::to_string(i + 1) + (i % 5 == 4 ? "\n" : " ");
    // "39" occurs once, at the end, so the cut leaves exactly 38 numbers.
    std::string const short38 = all.substr(0, all.rfind("39"));
    struct Case {
        char const* name;
        std::string text;
        bool ok;
        float v13, v39;
    } const cases[] = {{"all", all, true, 13, 39}, {"38 numbers", short38, false, 1.5f, 300}, {"empty", "", false, 1.5f, 300},
                       {"a word", "1 2 x", false, 1.5f, 300}};
    // The defaults are set again for each case, so 1.5 and 300 after a failed parse show that even
    // the numbers read before the failure were not kept.
    for (Case const& c : cases) {
        fingrass_setDefaults(p);
        EXPECT_EQ(fingrass_parseParameters(p, c.text.c_str()), c.ok) << c.name;
        EXPECT_FLOAT_EQ(p.value[12], c.v13) << c.name;
        EXPECT_FLOAT_EQ(p.value[38], c.v39) << c.name;
        EXPECT_FLOAT_EQ(p.current[3], 300.0f) << c.name;  // copies follow only at a draw
    }
    fingrass_parseParameters(p, all.c_str());
    float block[9][4];
    fingrass_constantBlock(p, block);
    // Row by row B, B, C, D, E, F, G, H, I. Parameters 1 to 4 do not appear. D repeats 13 where 14
    // would stand and F repeats 21 in place of 22. The 800 is the current copy of parameter 36,
    // which parsing has not touched.
    float const want[9][4] = {{5, 6, 7, 8},     {5, 6, 7, 8},     {9, 10, 11, 12},  {13, 13, 15, 16}, {17, 18, 19, 20},
                              {21, 21, 23, 800}, {24, 25, 26, 27}, {28, 29, 30, 31}, {32, 33, 34, 35}};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(block[r][c], want[r][c]) << r << "," << c;
    // After the change step the same slot of F shows the loaded 36.
    fingrass_followParameters(p);
    fingrass_constantBlock(p, block);
    EXPECT_FLOAT_EQ(block[5][3], 36.0f);
}

TEST(FinGrass, LoadsTheLightTypesFile)
{
    EngineDataFolder folder;
    ASSERT_TRUE(folder.Open("ob2-pitch"));
    // The configuration is one shared instance, so it is emptied before the group is added and
    // again at the end.
    Config::Instance().Clear();
    Config::Instance().AddGroup("light")->Add("new_pitch_grass", "data2/pitch/grass_%d.txt");
    std::string text;
    for (int i = 0; i < 39; ++i)
        text += "0.5 ";
    folder.Put("data2/pitch/grass_2.txt", text);
    // The light type fills the %d of the path, so type 2 reads grass_2.txt.
    WV_world().nLightType = 2;
    fingrass_loadParameters();
    EXPECT_FLOAT_EQ(FinGrassParameters().value[0], 0.5f);
    // There is no file for type 3. The 0.45 is the default of the first parameter, so loading
    // resets the values first and does not keep the 0.5 of the previous light type.
    WV_world().nLightType = 3;
    fingrass_loadParameters();
    EXPECT_FLOAT_EQ(FinGrassParameters().value[0], 0.45f);
    Config::Instance().Clear();
}

TEST(FinGrass, GeometryOfTheDefaults)
{
    FinGrassGeometry& g = FinGrass();
    FinGrassParams p;
    fingrass_setDefaults(p);
    // FinGrass() is shared between tests; resetting and building again makes the result
    // independent of the order they run in.
    fingrass_resetSides(g);
    fingrass_buildGeometry(g, p);
    EXPECT_EQ(g.side[0].rows, 1680);
    EXPECT_EQ(g.side[1].rows, 1680);
    EXPECT_EQ(g.side[2].rows, 2500);
    EXPECT_EQ(g.side[3].rows, 2500);
    // 2 * 1680 + 2 * 2500 = 8360 quads of four vertices. The vectors below are nevertheless the
    // full buffer size, which the upload relies on.
    EXPECT_EQ(g.quads * 4, 33440);
    EXPECT_EQ(g.vertices.size() * sizeof(float), 3584000u);
    EXPECT_EQ(g.indices.size() * 2, 168000u);
    EXPECT_TRUE(g.dirty);
    auto vertex = [&](int i) { return &g.vertices[std::size_t(i) * 16]; };
    // Side 0 row 0 starts at (2050, 3050) and runs to z = -3050.
    EXPECT_FLOAT_EQ(vertex(0)[0], 2050.0f);
    EXPECT_FLOAT_EQ(vertex(0)[2], 3050.0f);
    EXPECT_FLOAT_EQ(vertex(1)[2], -3050.0f);
    EXPECT_FLOAT_EQ(vertex(2)[1], 1.0f);  // the tip
    // The last row of side 0 reaches x = -2050; side 1 starts at (-2050, -3050).
    int const side1 = fingrass_rowVertex(g, 1, 0);
    EXPECT_EQ(side1, 4 * 1680);
    // Four vertices back from side 1 is the first vertex of side 0's last row.
    EXPECT_NEAR(vertex(side1 - 4)[0], -2050.0f, 1e-3f);
    EXPECT_FLOAT_EQ(vertex(side1)[0], -2050.0f);
    EXPECT_FLOAT_EQ(vertex(side1)[2], -3050.0f);
    // Side 2 fins run across the width.
    int const side2 = fingrass_rowVertex(g, 2, 0);
    EXPECT_FLOAT_EQ(vertex(side2 + 1)[0], -2050.0f);
    EXPECT_FLOAT_EQ(vertex(side2 + 1)[2], 3050.0f);
    // The strip coordinate spans 300 repeats along a length fin.
    EXPECT_NEAR(vertex(1)[3] - vertex(0)[3], 300.0f, 1e-3f);
    // A width fin is 4100 long against 6100, so it takes 300 * 0.672 = about 201.6 repeats and the
    // strip keeps the same scale on both.
    EXPECT_NEAR(vertex(side2 + 1)[3] - vertex(side2)[3], 300.0f * 0.6721311f, 1e-3f);
    // Whole-pitch coordinates, side index and the white colour word.
    EXPECT_FLOAT_EQ(vertex(0)[12], 1.0f);
    EXPECT_FLOAT_EQ(vertex(0)[13], 1.0f);
    EXPECT_FLOAT_EQ(vertex(side2)[5], 2.0f);
    std::uint32_t colour;
    // The colour is a bit pattern in a float slot. As a float, 0xFFFFFFFF is a NaN and would not
    // compare equal to itself, so the bits are copied out.
    std::memcpy(&colour, &vertex(5)[15], 4);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    // Quad k: (0, 1, 3) and (2, 3, 1) from vertex 4k.
    std::uint16_t const want[6] = {40, 41, 43, 42, 43, 41};
    // Index 60 is where quad 10 begins, six indices a quad, and its vertices start at 40.
    EXPECT_EQ(std::memcmp(&g.indices[60], want, sizeof want), 0);
}

TEST(FinGrass, VisibleSidesAndTheirRows)
{
    FinGrassGeometry& g = FinGrass();
    FinGrassParams p;
    fingrass_setDefaults(p);
    fingrass_resetSides(g);
    fingrass_buildGeometry(g, p);
    FinGrassDraw draws[4];
    // Looking straight along an axis lists three sides: the one for that direction and the two
    // seen edge-on. A diagonal view lists two. Sides 0, 1, 2 and 3 answer to looking along +x, -x,
    // +z and -z.
    struct Case {
        char const* name;
        float fx, fz;
        int count;
        int sides[4];
    } const cases[] = {{"+x", 1, 0, 3, {2, 3, 0}}, {"-x", -1, 0, 3, {2, 3, 1}}, {"+z", 0, 1, 3, {0, 1, 2}},
                       {"diagonal", 1, -1, 2, {0, 3}}};
    for (Case const& c : cases) {
        int const n = fingrass_drawList(g, c.fx, c.fz, 0, 0, draws);
        ASSERT_EQ(n, c.count) << c.name;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(draws[i].side, c.sides[i]) << c.name << " " << i;
    }
    // Looking along +x from the centre: side 0's rows within 800 of x = 0.
    fingrass_drawList(g, 1, 0, 0, 0, draws);
    FinGrassDraw const& d = draws[2];
    EXPECT_EQ(d.side, 0);
    // Rows count down from x = 2050 and the fraction is cut off: 1250 * 1680 / 4100 = 512.2 gives
    // 512, and 2850 * 1680 / 4100 = 1167.8 gives 1167.
    EXPECT_EQ(d.firstRow, int((2050 - 800) * 1680 / 4100.0f));
    EXPECT_EQ(d.lastRow, int((2050 + 800) * 1680 / 4100.0f));
    // Both end rows are drawn, hence the + 1: 656 quads.
    EXPECT_EQ(d.quads, d.lastRow - d.firstRow + 1);
    EXPECT_EQ(d.baseVertex, 4 * d.firstRow);
    EXPECT_FLOAT_EQ(d.fade, 1.0f);
    EXPECT_FLOAT_EQ(draws[0].fade, 0.0f);
    // A focus beyond the end of the pitch: both points clamp to one row.
    EXPECT_EQ(fingrass_drawList(g, 0, 1, 9000, 0, draws), 1);
    // Sides 0 and 1 place their rows by x, where 9000 is far off the pitch, and drop out of the
    // list. Side 2 goes by z, where the focus is still in the middle.
    EXPECT_EQ(draws[0].side, 2);

    // The direction is not of unit length. From a height of 100 with y = -1 the ray needs 100
    // steps, which carries it to x = 100.
    float const o[3] = {0, 100, 0}, down[3] = {1, -1, 0};
    float hit[3];
    fingrass_groundPoint(o, down, hit);
    EXPECT_FLOAT_EQ(hit[0], 100.0f);
    EXPECT_FLOAT_EQ(hit[1], 0.0f);
}

TEST(FinGrass, ZoomedCameraLooksFromNearerItsTarget)
{
    float const camera[3] = {0, 300, 1000}, target[3] = {0, 0, 600};  // 500 apart
    // The four presentations differ in the flags set here alone; live sets both the online replay
    // and its live timeline.
    FinGrassPresentation play, sequence, online, live;
    sequence.sequence = true;
    online.onlineReplay = true;
    live.onlineReplay = live.liveTimeline = true;
    // The share of the way to the target is 1 - fov / 75 in a sequence and 1 - fov / 90 in an
    // online replay, not below 0. At 37.5 in a sequence that is 0.5: y = 300 - 150 and z = 1000 -
    // 200. A live timeline scales the share by 0.7, so 45 degrees gives 0.35.
    struct Case {
        char const* name;
        FinGrassPresentation const* p;
        float fov;
        float y, z;
    } const cases[] = {
        {"in play nothing moves", &play, 30, 300, 1000},
        {"a sequence at 75 degrees", &sequence, 75.9f, 300, 1000},
        {"a sequence at 37.5: half way", &sequence, 37.5f, 150, 800},
        {"wider than 75 is capped", &sequence, 120, 300, 1000},
        {"no field of view counts as 5", &sequence, 0, 300 - 300 * 70.0f / 75.0f, 1000 - 400 * 70.0f / 75.0f},
        {"online replay at 45", &online, 45, 150, 800},
        {"live timeline: 0.7 of it", &live, 45, 300 - 0.35f * 300, 1000 - 0.35f * 400},
        {"below 30 units: height 2", &online, 5, 2, 1000 - 400 * 85.0f / 90.0f},
    };
    // The height rule belongs to the replay cases: the sequence with no field of view ends at y =
    // 20 and stays there, while the online replay at 5 degrees would reach 16.7 and is put at 2.
    for (Case const& c : cases) {
        float out[3];
        fingrass_viewPoint(camera, target, c.fov, *c.p, out);
        EXPECT_NEAR(out[0], 0, 1e-3f) << c.name;
        EXPECT_NEAR(out[1], c.y, 1e-2f) << c.name;
        EXPECT_NEAR(out[2], c.z, 1e-2f) << c.name;
    }
}

TEST(FinGrass, TiltLeansEachSideTowardsTheCamera)
{
    FinGrassGeometry& g = FinGrass();
    fingrass_resetSides(g);
    // A camera pitched 40 degrees down: its up vector leans 40 degrees off
    // the vertical.
    float const a = glm::radians(40.0f);
    // The lean is towards +x, but the tilt uses just the angle from the vertical, so sides 2 and 3
    // tilt by the same 40 degrees in z.
    float const up[3] = {std::sin(a), std::cos(a), 0};
    float tilt[4][4];
    fingrass_tiltVectors(g, up, tilt);
    // The ground axis of each side, with a right-handed turn. About +z the vector (0, h, 0)
    // becomes (-h sin a, h cos a, 0), which is why side 0 goes towards -x.
    glm::vec3 const axes[4] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
    for (int s = 0; s < 4; ++s) {
        glm::vec4 const want = glm::rotate(glm::mat4(1.0f), a, axes[s]) * glm::vec4(0, g.side[s].footprint, 0, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(tilt[s][i], want[i], 1e-3f) << s << " " << i;
    }
    EXPECT_LT(tilt[0][0], 0) << "side 0, seen looking along +x, leans towards -x";
    EXPECT_GT(tilt[3][2], 0);
    // Turning keeps the length, so the y and z parts still add up to side 2's value of 90.
    EXPECT_NEAR(std::hypot(tilt[2][1], tilt[2][2]), 90.0f, 1e-3f);
    // Level camera: upright fins.
    float const level[3] = {0, 1, 0};
    // With the up vector vertical the angle is 0 and the side's value of 30 comes through
    // unturned.
    fingrass_tiltVectors(g, level, tilt);
    EXPECT_FLOAT_EQ(tilt[1][1], 30.0f);
    EXPECT_FLOAT_EQ(tilt[1][0], 0.0f);
}

TEST(FinGrass, FootprintFromTheBottomOfTheView)
{
    FinGrassGeometry& g = FinGrass();
    fingrass_resetSides(g);
    // 100 above the ground looking along -z, 60 degrees: the bottom edge
    // ray is 30 degrees down and meets the ground 173.2 ahead; turned by
    // atan(4/3) either way its points lie 200 cos 30 sin(53.13) apart from
    // the middle in x and level in z.
    float const point[3] = {0, 100, 0}, forward[3] = {0, 0, -1}, side[3] = {-1, 0, 0}, up[3] = {0, 1, 0};
    float focus[3];
    fingrass_footprint(g, point, forward, side, up, 60, 4.0f / 3.0f, focus);
    EXPECT_NEAR(focus[0], 0, 1e-3f);
    EXPECT_NEAR(focus[1], 0, 1e-3f);
    EXPECT_NEAR(focus[2], -173.205f, 1e-2f);
    // The edge ray is 200 long and covers 173.2 on the ground; its sideways part at 53.13 degrees
    // is 173.2 * 0.8 = 138.6.
    EXPECT_NEAR(g.side[0].halfExtent, 200 * 0.8660254f * 0.8f, 1e-2f);
    EXPECT_FLOAT_EQ(g.side[0].halfExtent, g.side[1].halfExtent);
    // Both turned points lie equally far ahead, so the extent in z is 0.
    EXPECT_NEAR(g.side[2].halfExtent, 0, 1e-2f);
    // The axes of a view matrix.
    float const view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -100, 0, 1};
    // The matrix has no rotation, so the axes are its plain columns with signs changed; the
    // translation of -100 must not show up in them.
    float f[3], sd[3], u[3];
    fingrass_viewAxes(view, f, sd, u);
    EXPECT_FLOAT_EQ(f[2], -1.0f);
    EXPECT_FLOAT_EQ(sd[0], -1.0f);
    EXPECT_FLOAT_EQ(u[1], 1.0f);
}

TEST(FinGrass, DrawGate)
{
    TestSettingsStore store;
    FinGrassPresentation p;
    // Modes 4 to 24 draw, both ends included. A sequence, a replay, a special view or the debug
    // camera each opens the gate alone, even in mode 0. The visible switch closes it whatever else
    // holds, as the last row shows.
    struct Case {
        char const* name;
        bool sequence, replay, special, debug;
        int mode;
        bool visible, drawn;
    } const cases[] = {
        {"mode 3", false, false, false, false, 3, true, false},   {"mode 4", false, false, false, false, 4, true, true},
        {"mode 24", false, false, false, false, 24, true, true},  {"mode 25", false, false, false, false, 25, true, false},
        {"sequence", true, false, false, false, 0, true, true},   {"replay", false, true, false, false, 0, true, true},
        {"special view", false, false, true, false, 0, true, true}, {"debug camera", false, false, false, true, 0, true, true},
        {"switched off", true, false, false, false, 10, false, false},
    };
    // One record serves every row, so each field the table varies is written again for each case.
    for (Case const& c : cases) {
        p.sequence = c.sequence, p.replay = c.replay, p.specialView = c.special, p.debugCamera = c.debug;
        p.cameraMode = c.mode;
        EXPECT_EQ(fingrass_gate(p, c.visible), c.drawn) << c.name;
    }
    // The setting "USE_DEBUG_CAMERA" counts as the debug camera.
    SETTINGS_setInt("USE_DEBUG_CAMERA", 1);
    // No source is set in this test, so the flag has to come from the setting.
    EXPECT_TRUE(fingrass_presentation().debugCamera);
}

TEST(FinGrass, WearTextureFile)
{
    char file[80];
    // Levels past either end use file 0, and quality 2 shares the file of quality 1.
    struct Case {
        int level, quality;
        char const* want;
    } const cases[] = {{2, 0, "data2/pitch/textures/grass_wear_2_0.dds"},
                       {3, 2, "data2/pitch/textures/grass_wear_3_1.dds"},
                       {5, 0, "data2/pitch/textures/grass_wear_0_0.dds"},
                       {-1, 1, "data2/pitch/textures/grass_wear_0_1.dds"}};
    for (Case const& c : cases) {
        fingrass_wearFile(c.level, c.quality, file, int(sizeof file));
        EXPECT_STREQ(file, c.want);
    }
}

// The clock source is a plain function pointer without a context argument, so the time it returns
// has to live at file scope.
float g_testClock = 0;
float TestClock() { return g_testClock; }

TEST(FinGrass, EventEightStartsTheFadeAtTheMatchClock)
{
    TestSettingsStore store;
    SETTINGS_setInt("USE_INGAME_AD", 1);
    // Listeners and a running fade would carry over from other tests and upset the count and the
    // first check below.
    EVENTBUS_clear();
    fingrass_clearAdFade();
    fingrass_setClockSource(TestClock);
    fingrass_registerEvents();
    // The second registration must not add another entry; the count of 1 below depends on it.
    fingrass_registerEvents();
    EXPECT_EQ(EVENTBUS_listenerCount(8), 1);
    g_testClock = 40.0f;
    EVENTBUS_send(7);
    EXPECT_FALSE(fingrass_adFadeRunning());
    EVENTBUS_send(8);
    EXPECT_TRUE(fingrass_adFadeRunning());
    // One second after the start at 40: 1 - 1 / 5 = 0.8. The event carried no time, so the 40 came
    // from the clock source.
    EXPECT_FLOAT_EQ(fingrass_adFade(41.0f), 0.8f);
    // Detaches the test clock so that later tests do not read it.
    fingrass_setClockSource(nullptr);
    EVENTBUS_clear();
}

TEST(FinGrass, AdvertisementFade)
{
    TestSettingsStore store;
    SETTINGS_setInt("USE_INGAME_AD", 1);
    fingrass_clearAdFade();
    // 25 ticks are half a second, so the first word counts fiftieths.
    EXPECT_FLOAT_EQ(fingrass_matchTime(25, 10), 10.5f);
    fingrass_onEvent(7, 10.0f);
    EXPECT_FALSE(fingrass_adFadeRunning());
    fingrass_onEvent(8, 10.0f);
    struct Case {
        float t;
        float v;
        bool running;
    } const cases[] = {{10.0f, 1.0f, true}, {12.5f, 0.5f, true}, {15.0f, 0.0f, false}};
    // The rows must stay in time order, because reading the fade at 15, five seconds after the
    // start, also ends it.
    for (Case const& c : cases) {
        EXPECT_FLOAT_EQ(fingrass_adFade(c.t), c.v) << c.t;
        EXPECT_EQ(fingrass_adFadeRunning(), c.running) << c.t;
    }
    // Starts the fade again with the setting off. Ten seconds later the value is 0 but the fade
    // still counts as running: with the setting at 0 the query returns before it would end the
    // fade.
    fingrass_onEvent(8, 20.0f);
    SETTINGS_setInt("USE_INGAME_AD", 0);
    EXPECT_EQ(fingrass_adFade(30.0f), 0.0f);
    EXPECT_TRUE(fingrass_adFadeRunning());
}

TEST(Stadium, CornerFlags)
{
    TestSettingsStore store;
    // The flags stand at half of these sizes: 4100 / 2 = 2050 in x and 6100 / 2 = 3050 in z.
    WV_world().pitchWidth = 4100;
    WV_world().pitchLength = 6100;
    cornerflags_place();
    // The order runs round the pitch from corner to corner, so neighbouring indices share a side.
    float const want[4][2] = {{2050, 3050}, {-2050, 3050}, {-2050, -3050}, {2050, -3050}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(WV_world().cornerFlags[i].matrix[12], want[i][0]);
        EXPECT_FLOAT_EQ(WV_world().cornerFlags[i].matrix[14], want[i][1]);
        float const position[4] = {want[i][0], 0, want[i][1], 1};
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(WV_world().cornerFlags[i].position[k], position[k]) << i << " " << k;
        EXPECT_EQ(std::uint32_t(WV_world().cornerFlags[i].nAnimationFrame), 0x666C6761u);  // "flga"
    }
    cornerflags_step();
    EXPECT_EQ(std::uint32_t(WV_world().cornerFlags[2].nAnimationFrame), 0x666C6761u);
    SETTINGS_setInt("RMCONFIG_DATA/CORNERFLAGS_DISABLED", 1);
    // A marker value no corner has: if it survives the call, placing was skipped.
    WV_world().cornerFlags[0].matrix[12] = 7;
    cornerflags_place();
    EXPECT_FLOAT_EQ(WV_world().cornerFlags[0].matrix[12], 7.0f);  // not placed
    EXPECT_FALSE(cornerflags_static());
    // Stepping still acts on the flags while placing is disabled.
    cornerflags_step();
    EXPECT_EQ(std::uint32_t(WV_world().cornerFlags[3].nAnimationFrame), 0x666C6762u);  // "flgb"
}

TEST(Stadium, ClockTexts)
{
    stadiumclock_init();
    EXPECT_STREQ(TheStadiumClock().time, "-");
    // Minutes are neither padded nor wrapped at an hour, while seconds always take two digits:
    // 6000 gives 100:00 and 59 gives 0:59. A score above 99 keeps its last two digits, zero
    // included, so 105 reads 05, whereas 3 stays a single digit.
    struct Case {
        int seconds, home, away;
        char const* time;
        char const* minutes;
        char const* secs;
        char const* homeText;
        char const* awayText;
    } const cases[] = {{6000, 105, 0, "100:00", "100", "00", "05", "0"},
                       {59, 3, 12, "0:59", "0", "59", "3", "12"},
                       {754, 10, 9, "12:34", "12", "34", "10", "9"},
                       {5999, 99, 100, "99:59", "99", "59", "99", "00"}};
    for (Case const& c : cases) {
        stadiumclock_set(c.seconds, c.home, c.away);
        EXPECT_STREQ(TheStadiumClock().time, c.time) << c.seconds;
        EXPECT_STREQ(TheStadiumClock().minutes, c.minutes) << c.seconds;
        EXPECT_STREQ(TheStadiumClock().seconds, c.secs) << c.seconds;
        EXPECT_STREQ(TheStadiumClock().home, c.homeText) << c.seconds;
        EXPECT_STREQ(TheStadiumClock().away, c.awayText) << c.seconds;
        // The one-character copies: a one-digit score's tens is the blank.
        StadiumClock const& k = TheStadiumClock();
        // The expected characters follow from the text: with one digit the tens place is blank and
        // back() is the units digit.
        std::string const home = c.homeText, away = c.awayText;
        EXPECT_EQ(k.homeTens, home.size() == 2 ? home[0] : ' ') << c.seconds;
        EXPECT_EQ(k.homeUnits, home.back()) << c.seconds;
        EXPECT_EQ(k.awayTens, away.size() == 2 ? away[0] : ' ') << c.seconds;
        EXPECT_EQ(k.awayUnits, away.back()) << c.seconds;
        // Built with an explicit length, so the comparison does not depend on a terminating zero.
        EXPECT_EQ(std::string(k.between, 3), " - ");
        EXPECT_EQ(k.fill, ' ');
    }
}

// In an online replay the clock shows the replay's own moment and writes it
// back into the world record; outside one the world's live values stand.
TEST(Stadium, ClockInAnOnlineReplayTakesTheReplaysRecord)
{
    // Answers the replay question from a switch, so a single test can compare both situations.
    struct Replay : WV_Services {
        bool on = false;
        bool OnlineReplayClock(std::int32_t* s, std::int32_t* h, std::int32_t* a) override
        {
            if (!on)
                return false;
            *s = 754, *h = 3, *a = 12;
            return true;
        }
    } replay;
    WV_setServices(&replay);
    WV_WORLD_DEF& w = WV_world();
    w.bShowClock = 1;
    // The live values differ from those of the replay in all three places, so a mix-up would show.
    w.clockSeconds = 59, w.side[0].score = 1, w.side[1].score = 0;
    stadiumclock_init();
    stadiumclock_update();
    EXPECT_STREQ(TheStadiumClock().time, "0:59");
    EXPECT_STREQ(TheStadiumClock().home, "1");
    replay.on = true;
    stadiumclock_update();
    EXPECT_STREQ(TheStadiumClock().time, "12:34");
    EXPECT_STREQ(TheStadiumClock().home, "3");
    EXPECT_STREQ(TheStadiumClock().away, "12");
    // The world record itself now holds the replay's values, and its former 59, 1 and 0 are gone.
    EXPECT_EQ(w.clockSeconds, 754);
    EXPECT_EQ(w.side[0].score, 3);
    EXPECT_EQ(w.side[1].score, 12);
    // The services object is a local variable and must be detached before it goes out of scope.
    WV_setServices(nullptr);
}

namespace {
// Larger than the listener limit of 32, so that the refused Listener<32> has a counter as well.
int g_calls[40];
// Listeners are plain function pointers without context. A separate function for each N gives each
// one its own address and its own counter.
template <int N>
void Listener()
{
    ++g_calls[N];
}
// The fold over the comma operator runs from left to right, so Listener<N> is registered as number
// N.
template <int... N>
void AddAll(std::integer_sequence<int, N...>)
{
    (activeconfig_addListener(&Listener<N>), ...);
}
}  // namespace

TEST(Stadium, ActiveConfigurationAndListeners)
{
    EngineDataFolder folder;
    ASSERT_TRUE(folder.Open("ob2-pitch"));
    Config::Instance().Clear();
    ConfigPaths* g = Config::Instance().AddGroup("active_config");
    g->Add("DEF", "def.ini");
    g->Add("PC_H", "high.ini");
    folder.Put("def.ini", "[RMCONFIG_DATA]\nA = 1\nB = 1\n");
    // Leaves out A on purpose, to show whether values of def.ini survive underneath.
    folder.Put("high.ini", "[RMCONFIG_DATA]\nB = 3\n");
    // The name must match in case: PC_M is 2, while pc_m and an empty value give 4, the index for
    // no match. The index in use is 3 in every row, whatever the setting says.
    struct Case {
        char const* value;
        int configured;
    } const cases[] = {{"PC_M", 2}, {"pc_m", 4}, {"DEF", 0}, {"", 4}};
    for (Case const& c : cases) {
        Settings::Instance().SetString("RMCONFIG_DATA/ACTIVE_CONIFG", c.value);
        activeconfig_init();
        EXPECT_EQ(activeconfig_configuredIndex(), c.configured) << c.value;
        EXPECT_EQ(activeconfig_getIndex(), 3) << c.value;
    }
    EXPECT_EQ(SETTINGS_getInt("RMCONFIG_DATA/A"), 1);
    // high.ini lies over def.ini: it replaces B, and A keeps its 1.
    EXPECT_EQ(SETTINGS_getInt("RMCONFIG_DATA/B"), 3);

    std::memset(g_calls, 0, sizeof g_calls);
    activeconfig_clearListeners();
    AddAll(std::make_integer_sequence<int, 32>{});
    // The list is full at 32, yet a listener already in it gets its existing index back instead of
    // a refusal.
    EXPECT_EQ(activeconfig_addListener(&Listener<5>), 5);
    EXPECT_EQ(activeconfig_addListener(&Listener<32>), -1);  // the 33rd
    // Each registered listener is told once; the refused one keeps a count of 0.
    activeconfig_select(1);
    EXPECT_EQ(activeconfig_getIndex(), 1);
    EXPECT_EQ(g_calls[0], 1);
    EXPECT_EQ(g_calls[31], 1);
    EXPECT_EQ(g_calls[32], 0);
    // Valid indices end at 3, and an invalid one leaves the selection as it was.
    activeconfig_select(4);  // no such configuration: nothing
    EXPECT_EQ(activeconfig_getIndex(), 1);
    activeconfig_clearListeners();
    Config::Instance().Clear();
}

TEST(Draw2d, ColourModulateAndStacks)
{
    // Each byte is a * b / 256 with the fraction dropped, so white is not neutral: 0xFF * 0xFF
    // gives 0xFE and 0xFF * 0x80 gives 0x7F.
    struct Case {
        std::uint32_t a, b, want;
    } const cases[] = {{0xFFFFFFFFu, 0x80402010u, 0x7F3F1F0Fu},
                       {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFEFEFEFEu},
                       {0x80808080u, 0x80808080u, 0x40404040u},
                       {0u, 0xFFFFFFFFu, 0u}};
    for (Case const& c : cases)
        EXPECT_EQ(colour_modulate(c.a, c.b), c.want) << std::hex << c.a << " " << c.b;
    draw2d_reset();
    EXPECT_EQ(draw2d_colour(), 0xFFFFFFFFu);
    // The arguments go row by row, so the third and sixth are the offsets, 3 and 6. Scaling by 2
    // and 10 multiplies whole rows, offsets included: b becomes 4, tx 6 and ty 60.
    draw2d_setTransform(1, 2, 3, 4, 5, 6);
    ASSERT_TRUE(draw2d_pushTransform());
    draw2d_scaleTransform(2, 10);
    Draw2dTransform const& t = draw2d_transform();
    EXPECT_FLOAT_EQ(t.b, 4.0f);
    EXPECT_FLOAT_EQ(t.tx, 6.0f);
    EXPECT_FLOAT_EQ(t.ty, 60.0f);
    ASSERT_TRUE(draw2d_popTransform());
    EXPECT_FLOAT_EQ(draw2d_transform().ty, 6.0f);
    // The one pushed transform is already back, so a further pop finds the stack empty and reports
    // it.
    EXPECT_FALSE(draw2d_popTransform());
    ASSERT_TRUE(draw2d_pushColour());
    // White times this colour: alpha 0xFF * 0x80 / 256 = 0x7F and red 0xFE. The pop then has to
    // bring back exact white.
    draw2d_modulateColour(0x80FF0000u);
    EXPECT_EQ(draw2d_colour(), 0x7FFE0000u);
    draw2d_popColour();
    EXPECT_EQ(draw2d_colour(), 0xFFFFFFFFu);
}

TEST(Draw2d, TextSlotsAndQueues)
{
    text_reset();
    // Static, so that the lambdas can reach it without a capture; cleared because it outlives a
    // single run of the test.
    static std::vector<std::uint32_t> colours;
    colours.clear();
    // The drawing routines record the font's colour at the moment of the call, and the measuring
    // one counts 2 per character, which gives "abc" its 6.
    text_setRoutines({[](TextFont& f, char16_t const*, int, int) { colours.push_back(f.colour); },
                      [](TextFont& f, char const*, int, int) { colours.push_back(f.colour); },
                      [](TextFont const&, char16_t const* s) { return int(std::char_traits<char16_t>::length(s)) * 2; }});
    // No font loaded, slot 0, queuing on: texts wait, the 41st is refused.
    text_setQueuing(true);
    text_setSlotFont(0, nullptr);
    text_selectSlot(0);
    EXPECT_EQ(text_currentSlot(), 17) << "a slot without a font selects 17";
    TextFont def{nullptr, 0xFF112233u};
    // Select slot 0 with a font, then take the font away to queue.
    TextFont zero{nullptr, 0xFF000000u};
    // Selecting a slot without a font goes to 17, so slot 0 needs one for the selection and loses
    // it afterwards. Neither it nor 17 then has a font, which is what makes texts wait.
    text_setSlotFont(0, &zero);
    text_selectSlot(0);
    text_setSlotFont(0, nullptr);
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(text_printNarrow("wait", i, 0));
    EXPECT_FALSE(text_printNarrow("refused", 0, 0));
    // Wide texts have a queue of their own, still open when the narrow one is full at 40.
    EXPECT_TRUE(text_printWide(u"wide", 0, 0, 0xFF00FF00u));
    EXPECT_EQ(text_queuedNarrow(), 40);
    EXPECT_EQ(text_queuedWide(), 1);
    EXPECT_TRUE(colours.empty());
    // With the default slot's font: slot 0 has none, so 17 draws, in the
    // call's colour, and keeps its own afterwards.
    text_setSlotFont(17, &def);
    text_printWide(u"now", 0, 0, 0xFFABCDEFu);
    // A single draw: printing with a font does not bring out the 41 texts that wait.
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0], 0xFFABCDEFu);
    // The call's colour was lent to the font for the draw and its own put back.
    EXPECT_EQ(def.colour, 0xFF112233u);
    EXPECT_EQ(text_measureWide(u"abc"), 6);
    text_reset();
    text_setRoutines({});
}

// The slot accessors: a slot's font and its colour word, the font-id table
// (-1 and ids outside it mean the default slot) with the font's metrics,
// and freeing one slot or all but the default.
TEST(Draw2d, SlotAccessorsAndFontIds)
{
    text_reset();
    // Returns the two low bytes of the colour as the metrics, so the numbers reveal which font was
    // asked: 0x0203 reads as 3 and 2, 0x0511 as 0x11 and 5.
    text_setRoutines({nullptr, nullptr, nullptr, [](TextFont const& f, int out[2]) {
                          out[0] = int(f.colour & 0xFF), out[1] = int(f.colour >> 8 & 0xFF);
                      }});
    TextFont three{nullptr, 0xFF000203u}, def{nullptr, 0xFF000511u};
    text_setSlotFont(3, &three);
    text_setSlotFont(17, &def);
    EXPECT_EQ(text_getSlotFont(3), &three);
    EXPECT_EQ(text_getSlotFont(4), nullptr);
    EXPECT_EQ(text_getSlotFont(18), nullptr);
    EXPECT_EQ(text_getSlotColour(3), 0xFF000203u);
    EXPECT_EQ(text_getSlotColour(4), 0u);
    text_setSlotColour(4, 1);  // no font: nothing to set
    int m[2] = {};
    ASSERT_TRUE(text_getFontMetrics(0, m)) << "an unmapped id reads the default slot";
    EXPECT_EQ(m[0], 0x11);
    EXPECT_EQ(m[1], 5);
    text_setFontIdSlot(37, 3);
    EXPECT_EQ(text_slotForFontId(37), 3);
    ASSERT_TRUE(text_getFontMetrics(37, m));
    EXPECT_EQ(m[0], 3);
    // Writes into the font itself, so the metrics read through id 37 change to 7 and 9.
    text_setSlotColour(3, 0xFF000907u);
    ASSERT_TRUE(text_getFontMetrics(37, m));
    EXPECT_EQ(m[0], 7);
    EXPECT_EQ(m[1], 9);
    // The first id past the table and -1 are refused, unlike an id inside it without a mapping,
    // which reads the default slot.
    EXPECT_FALSE(text_getFontMetrics(kTextFontIds, m));
    EXPECT_FALSE(text_getFontMetrics(-1, m));
    text_selectSlot(3);
    // The id stays mapped to slot 3, so its metrics fail from here on instead of falling back to
    // the default font.
    text_freeSlot(3);
    EXPECT_EQ(text_getSlotFont(3), nullptr);
    EXPECT_FALSE(text_getFontMetrics(37, m)) << "the id's slot has no font now";
    text_setSlotFont(3, &three);
    // Slot 3 is selected again so that freeing it has to move the selection to 17.
    text_selectSlot(3);
    text_freeAllSlots();
    EXPECT_EQ(text_getSlotFont(3), nullptr);
    EXPECT_EQ(text_getSlotFont(17), &def) << "the default slot stays";
    EXPECT_EQ(text_currentSlot(), 17);
    text_reset();
    EXPECT_EQ(text_slotForFontId(37), 17) << "reset clears the id table";
    text_setRoutines({});
}

TEST(Draw2d, ShapeRegions)
{
    std::int32_t const seven[7] = {1, 2, 3, 4, 5, 6, 7};
    ShapeRegions one = shaperegion_create(64, 32, seven, 7, nullptr);
    ASSERT_EQ(one.regions.size(), 1u);
    EXPECT_FLOAT_EQ(one.regions[0].top, -1.0f / 32);
    EXPECT_FLOAT_EQ(one.regions[0].right, 1.0f);
    // The bytes are packed lowest first and spell "_tu_".
    std::uint32_t const tu = 0x5F | 0x74u << 8 | 0x75u << 16 | 0x5Fu << 24;
    // Six words a region, the last four being left, top, right and bottom in texels. The second
    // one gives left 32 / 64 = 0.5 and bottom 32 / 32 = 1. The top is moved up by one texel: (16 -
    // 1) / 32.
    std::int32_t const two[12] = {7, 0, 0, 0, 32, 16, std::int32_t(tu), 0, 32, 16, 64, 32};
    ShapeRegions t = shaperegion_create(64, 32, two, 6, nullptr);
    ASSERT_EQ(t.regions.size(), 2u);
    EXPECT_FLOAT_EQ(t.regions[1].left, 0.5f);
    EXPECT_FLOAT_EQ(t.regions[1].top, 15.0f / 32);
    EXPECT_FLOAT_EQ(t.regions[1].bottom, 1.0f);
    EXPECT_EQ(t.regions[1].width, 64);
    ASSERT_NE(shaperegion_findTu(t), nullptr);
    EXPECT_EQ(shaperegion_findTu(t)->tag, tu);
    EXPECT_EQ(shaperegion_find(t, 7), &t.regions[0]);
    EXPECT_EQ(shaperegion_find(t, 8), nullptr);
}

TEST(Draw2d, TextureAnimationSteps)
{
    // The 5s are markers: the first update has to overwrite them with its own offset.
    float a[2] = {5, 5}, b[2] = {5, 5};
    texanim_create();
    texanim_add(a, b, 4);
    // The rows form one timeline in which each depends on the state left by the one before, so
    // they cannot be reordered. With mode 2 a reset request is without effect at 1903; the same
    // request restarts the animation at 1904 in mode 0.
    struct Step {
        int t, mode;
        bool reset;
        int state, frame;
        float value;
    } const steps[] = {
        {1000, 0, false, 1, 0, 0.0f},      // starts: offsets 0
        {1060, 0, false, 1, 0, 0.125f},    // half a step into frame 0
        {1121, 0, false, 2, 1, 0.5f},      // past the step: frame 1, waiting
        {1500, 0, false, 2, 1, 0.5f},      // within the hold
        {1901, 0, false, 0, 1, 0.5f},      // past the hold: start again
        {1902, 2, false, 2, 1, 0.0f},      // presentation mode 2 holds it
        {1903, 2, true, 2, 1, 0.0f},
        {1904, 0, true, 0, 1, 0.0f},       // a reset request restarts
    };
    for (Step const& s : steps) {
        texanim_update(s.t, s.mode, s.reset);
        TexAnim const& anim = texanim_list()[0];
        EXPECT_EQ(anim.state, s.state) << s.t;
        EXPECT_EQ(anim.frame, s.frame) << s.t;
        EXPECT_FLOAT_EQ(a[1], s.value) << s.t;
        EXPECT_FLOAT_EQ(b[1], s.value) << s.t;
    }
    texanim_destroy();
    EXPECT_TRUE(texanim_list().empty());
    float corners[4][2];
    // The turn is about the rectangle's centre, (10, 5), not its origin, so the turned corner (5,
    // -10) ends at (15, -5).
    groundquad_rotatedCorners(0, 0, 20, 10, 3.14159265f / 2, corners);
    EXPECT_NEAR(corners[0][0], 10 + 5, 1e-4f);  // (-10, -5) turned a quarter: (5, -10)
    EXPECT_NEAR(corners[0][1], 5 - 10, 1e-4f);
}

TEST(GroundQuads, BandsWidenWithTheCameraTilt)
{
    float const from[2] = {0, 0}, to[2] = {0, 100};  // along +z
    // The angle is taken from the middle of the band, (0, 0, 50), and the widening is linear in
    // it: none from straight above, double when level. In the last row the camera is 1050 up and
    // 1050 back, 45 degrees, so the far end grows by half, from 10 to 15. Seen square on, the
    // width at from grows instead.
    struct Case {
        char const* name;
        float camera[3];
        float w1, w2;  // the half widths at from and at to
    } const cases[] = {
        {"straight above", {0, 1000, 50}, 10, 10},
        {"level, looking along the band", {0, 0, -1000}, 10, 20},
        {"level, square on", {1000, 0, 50}, 20, 10},
        {"45 degrees up along", {0, 1050, -1000}, 10, 15},
    };
    for (Case const& c : cases) {
        float corners[4][2];
        groundquad_segmentCorners(from, to, 10, c.camera, corners);
        // The band's sides lie a quarter turn from its heading: along x here.
        EXPECT_NEAR(corners[0][1], 0, 1e-3f) << c.name;
        EXPECT_NEAR(corners[2][1], 100, 1e-3f) << c.name;
        // Corners 0 and 1 belong to from, 2 and 3 to to; half their distance in x is the half
        // width.
        EXPECT_NEAR(std::fabs(corners[0][0] - corners[1][0]) / 2, c.w1, 0.05f) << c.name;
        EXPECT_NEAR(std::fabs(corners[2][0] - corners[3][0]) / 2, c.w2, 0.05f) << c.name;
        EXPECT_LT(corners[0][0], corners[1][0]) << "from's left side first";
    }
    float const camera[3] = {1, 2, 3};
    groundquad_setCamera(camera);
    EXPECT_FLOAT_EQ(groundquad_camera()[2], 3.0f);
}
