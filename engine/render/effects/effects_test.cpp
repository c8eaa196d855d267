// The effects framework and the stadium effects without a device: the
// registry's lists and order, the parameter and location files (bad counts,
// stride 0, the 17th file), the update clock and the updating events, the
// enabling rule, the projection, the camera flashes' pause and the splash
// ring.
#include "engine/render/effects/effects.h"
#include "engine/render/effects/stadiumeffects.h"

#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/match/eventbus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace RenderManager::Effects;

// Answers the effects' questions from plain fields that a test can change between calls. Textures
// are null and releasing does nothing, so no texture manager takes part.
struct Scripted : EffectNeighbours {
    std::int32_t kind = 1, second = 0;
    bool hasState = true;
    float clock = 0.0f;
    float rain = 0.0f;
    bool tunnel = false;
    bool TunnelEnabled() override { return tunnel; }
    // The kind is written even when there is no state, so a caller has to go by the return value.
    bool PresentationState(std::int32_t* k, std::int32_t* s) override
    {
        *k = kind, *s = second;
        return hasState;
    }
    float MatchClock() override { return clock; }
    float RainIntensity() override { return rain; }
    bool Rain() override { return true; }
    GWLAB::TextureBase* Texture(const char*) override { return nullptr; }
    void ReleaseTexture(GWLAB::TextureBase*) override {}
};

// Records the step of each update and counts the renders, which shows what the framework passes
// on. Tests that register one must take it out of the list before it goes out of scope.
struct Probe : IEffect {
    std::vector<float> dts;
    int renders = 0;
    std::uint32_t GetId() const override { return EffectCode("prob"); }
    void Load() override {}
    void Unload() override {}
    void Update(float dt) override { dts.push_back(dt); }
    void Render() override { ++renders; }
};

// The registry, the effect tables, the locations and the camera are shared by all tests in the
// process, so the fixture resets part of them and each test has to undo what else it changes.
struct EffectsFixture : ::testing::Test {
    TestSettingsStore settings;
    Scripted match;
    void SetUp() override
    {
        // Clearing the bus comes first: InitEffects then registers the updating listener anew. The
        // other way round, events 182 and 183 would reach nobody.
        EVENTBUS_clear();
        InitEffects();
        SetEffectNeighbours(&match);
        ResetEffectTables();
        FreeLocations();
    }
    void TearDown() override
    {
        FreeLocations();
        // The fixture's neighbours are destroyed with it, so the framework must go back to its
        // defaults here.
        SetEffectNeighbours(nullptr);
        EVENTBUS_clear();
        // A test that stops after sending 182 would leave updating off for the tests that follow.
        Registry().updating = true;
    }
};

TEST_F(EffectsFixture, TheRegistryHoldsTheEffectsInOrder)
{
    EffectRegistry& r = Registry();
    ASSERT_EQ(r.counts[0], 1);
    ASSERT_EQ(r.counts[1], 5);
    const char* want[] = {"aglw", "camf", "pinl", "splh", "sunl"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.lists[1][i]->GetId(), EffectCode(want[i])) << i;
    EXPECT_EQ(r.lists[0][0], &TheStadiumEffects().sun0);
    EXPECT_EQ(FindEffect(EffectCode("sunl")), &TheStadiumEffects().sun0) << "list 0 first";
    EXPECT_EQ(FindEffect(EffectCode("none")), nullptr);
    EXPECT_EQ(EffectCode("sunl"), 0x73756e6cu);
    // A full list drops further effects.
    std::vector<Probe> probes(16);
    int added = 0;
    for (Probe& p : probes) added += RegisterEffect(&p, 0) ? 1 : 0;
    // List 0 already holds the sun, so 15 of the 16 probes fit and the last is refused.
    EXPECT_EQ(added, 15);
    EXPECT_EQ(r.counts[0], 16);
    // Cuts the probes off the list, since they are destroyed at the end of this test and
    // EachEffect would otherwise call them later. Entries beyond the count are not read.
    r.counts[0] = 1;
}

TEST_F(EffectsFixture, TheParameterFileTunesTheSelectedEffect)
{
    const std::string text =
        "PinLightA 1 2 3 4 5\n"  // before any "[": ignored
        "[pinl]\n"
        "PinLightB 50 1 2 3 4\n"
        "PinLightX 60 9 9 9 9\n"  // no such entry
        "PinLightC 70 1 2\n"      // too few values
        "[sunl]\r\n"
        "Sun 100 2.5 0.5\r\n"
        "[zzzz]\n"
        "Sun 1 1 1\n"
        "[aglw]\n"
        "AtmosGlowD 10 20 1 2 3 4\n"
        "AVeryLongNameThatOverflowsTheField 10 20 1 2 3 4\n";
    ParseEffectParameters(text.c_str(), text.size());
    // Still the default, because the line for it stands before any header, when no effect is
    // selected.
    EXPECT_EQ(PinLightTable()[0].size, 135.0f);
    EXPECT_EQ(PinLightTable()[1].size, 50.0f);
    EXPECT_EQ(PinLightTable()[1].rgba[3], 4);
    // The line for this entry has too few values and must leave the entry as it was.
    EXPECT_EQ(PinLightTable()[2].size, 135.0f);
    // These lines end in a carriage return and line feed, so the test also covers the stripping.
    // The later "Sun 1 1 1" stands under an unknown code and must not overwrite them.
    EXPECT_EQ(SunTable().size, 100.0f);
    EXPECT_EQ(SunTable().glowScale, 2.5f);
    EXPECT_EQ(SunTable().viewFactor, 0.5f);
    EXPECT_EQ(AtmosGlowTable()[3].distanceScale, 20.0f);
    EXPECT_EQ(AtmosGlowTable()[0].size, 3000.0f);
    // Parsing stops at the length given.
    ResetEffectTables();
    // The Sun line is still in memory after the given length, so reading too far would show as a
    // size of 100.
    ParseEffectParameters(text.c_str(), text.find("[sunl]"));
    EXPECT_EQ(SunTable().size, 3000.0f);
    EXPECT_EQ(PinLightTable()[1].size, 50.0f);
}

TEST_F(EffectsFixture, LocationFilesAreReadWithinTheirBounds)
{
    const std::string text =
        "5\n"
        "Sun 1 Position\n"
        "10 20 30\n"
        "Bare 2\n"
        "Pins 3 Position Direction\n"
        "1 2 3 4 5 6\n"
        "7 8 9 10 11 12\n"
        "short 1 2\n"
        "Huge 2147483647 Position\n"
        "1 1 1\n";
    // The count of 5 is used up by Sun, Bare, Pins, short and Huge. Bare has no flag word, so its
    // 2 announces points that are never looked for and Pins is read as the next header.
    ASSERT_TRUE(ParseLocations(text.c_str(), text.size()));
    FoundLocation sun = FindLocation("Sun");
    ASSERT_EQ(sun.count, 1);
    EXPECT_EQ(sun.stride, 12);
    EXPECT_EQ(sun.flags, 1u);
    EXPECT_EQ(sun.data[2], 30.0f);
    FoundLocation bare = FindLocation("Bare");
    EXPECT_EQ(bare.stride, 0);
    EXPECT_EQ(bare.count, 0);
    EXPECT_EQ(bare.data, nullptr);
    FoundLocation pins = FindLocation("Pins");
    EXPECT_EQ(pins.stride, 24);
    EXPECT_EQ(pins.flags, 3u);
    // Three points are announced, but "short 1 2" does not scan as six numbers. It is put back and
    // becomes a record of its own.
    EXPECT_EQ(pins.count, 2) << "a short line ends the record";
    EXPECT_EQ(pins.data[11], 12.0f);
    FoundLocation none = FindLocation("Nowhere");
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.count, 0);
    // The short line was the next header; the huge count is bounded and
    // stops at the end of the text.
    EXPECT_EQ(FindLocation("short").count, 0);
    // The count is cut to 65536, then reading ends with the text after one point.
    EXPECT_EQ(FindLocation("Huge").count, 1);
    // Negative and huge record counts, a text without a count.
    for (const char* t : {"-5\nSun 1 Position\n1 2 3\n", "99999999\nA 1 Position\n1 2 3\n"})
        EXPECT_TRUE(ParseLocations(t, std::strlen(t)));
    EXPECT_FALSE(ParseLocations("junk\n", 5));
    // Comes from the text with the huge record count. The one with -5 was accepted as well, but as
    // a set without records that still takes a slot.
    EXPECT_EQ(FindLocation("A").count, 1);
    while (LocationSetsInUse() < kLocationSets) ASSERT_TRUE(ParseLocations("0\n", 2));
    // The loop above has filled the remaining slots with empty sets, so no slot is free and the
    // text is not read at all.
    EXPECT_FALSE(ParseLocations("1\nLate 1 Position\n1 2 3\n", 24)) << "a 17th file is ignored";
    EXPECT_EQ(FindLocation("Late").count, 0);
    // A longer name is cut at 31 characters.
    FreeLocations();
    const std::string longName = "1\n" + std::string(40, 'n') + " 1 Position\n1 2 3\n";
    ASSERT_TRUE(ParseLocations(longName.c_str(), longName.size()));
    EXPECT_EQ(FindLocation(std::string(31, 'n').c_str()).count, 0) << "a name past 31 characters does not scan: no record";
}

TEST_F(EffectsFixture, UpdatesFollowTheClockAndTheUpdatingEvents)
{
    Probe probe;
    ASSERT_TRUE(RegisterEffect(&probe, 0));
    // Sets the last update time to -1, so that an earlier test's clock does not leak into the
    // first step.
    LoadEffects();
    match.clock = 10.0f;
    UpdateEffects();  // first: dt 0
    match.clock = 12.5f;
    UpdateEffects();
    match.clock = -10.0f;  // back by 22.5: below -16 gives 0
    UpdateEffects();
    match.clock = 3.0f;  // a negative last time counts as none
    UpdateEffects();
    EVENTBUS_send(182);
    match.clock = 5.0f;
    UpdateEffects();
    EVENTBUS_send(183);
    match.clock = 9.0f;
    UpdateEffects();
    // Traced: 10 is the first time, giving 0; 12.5 gives 2.5; -10 is a step of -22.5, giving 0; 3
    // follows a negative last time, giving 0; 5 is skipped while updating is off; 9 is measured
    // from 3, giving 6.
    EXPECT_EQ(probe.dts, (std::vector<float>{0.0f, 2.5f, 0.0f, 0.0f, 6.0f}));
    Registry().counts[0] = 1;
}

TEST_F(EffectsFixture, TheEnablingRule)
{
    // Kind 1 is on when a state exists, so the first case is off only through the missing state.
    // Kinds 31 and 4 sit right beside listed ones and check the edges.
    struct Case {
        bool hasState;
        std::int32_t kind;
        bool off;
    } cases[] = {{false, 1, true}, {true, 0, true}, {true, 2, true}, {true, 3, true}, {true, 32, true},
                 {true, 33, true}, {true, 1, false}, {true, 31, false}, {true, 4, false}};
    for (const Case& c : cases) {
        match.hasState = c.hasState;
        match.kind = c.kind;
        EXPECT_EQ(EffectsOff(), c.off) << c.kind;
    }
}

TEST_F(EffectsFixture, DisabledParticlesStillSnapshotTheCamera)
{
    Probe probe;
    ASSERT_TRUE(RegisterEffect(&probe, 0));
    Settings::Instance().SetInt("RMPARTICLES_DISABLED", 1);
    match.kind = 2;
    // Starts from the opposite of the expected answer, so that the snapshot has a change to
    // report.
    Camera().off = false;
    RenderEffects0Node();
    RenderEffects1Node();
    EXPECT_TRUE(probe.dts.empty());
    EXPECT_EQ(probe.renders, 0);
    EXPECT_TRUE(Camera().off);
    // Holds after both node calls only if the rule is applied once for the pair, since a second
    // pass with the same answer would clear the flag.
    EXPECT_TRUE(Camera().offChanged);
    Settings::Instance().SetInt("RMPARTICLES_DISABLED", 0);
    RenderEffects0Node();
    EXPECT_EQ(probe.dts.size(), 1u);
    EXPECT_EQ(probe.renders, 1);
    Registry().counts[0] = 1;
}

TEST_F(EffectsFixture, ProjectionToTheScreen)
{
    EffectCamera& c = Camera();
    // The camera is shared, so values left by other tests are replaced before this one sets its
    // own.
    c = EffectCamera{};
    c.width = 200, c.height = 100;
    c.nearDistance = 1.0f;
    // A projection that takes camera-space x/-z and y/-z (w = -z).
    const float p[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, -1, 0, 0, -1, 0};
    std::memcpy(c.projection, p, sizeof p);
    const float world[3] = {0.0f, 0.0f, -10.0f};
    Projected pr = ProjectEffectPoint(world);
    EXPECT_TRUE(pr.inFront);
    const float behind[3] = {0.0f, 0.0f, 5.0f};
    EXPECT_FALSE(ProjectEffectPoint(behind).inFront);
    const float halfway[3] = {0, 0, -0.5f};
    EXPECT_FALSE(ProjectEffectPoint(halfway).inFront) << "nearer than the near distance";
    float a[3], b[3];
    // Corner a is (-5, 2.5, -10) in camera space. The projection doubles y and gives w = 10, so x
    // = -5 / 10 = -0.5 and y = -(5 / 10) = -0.5.
    ASSERT_TRUE(ProjectQuad(pr.camera, 5.0f, 2.5f, a, b));
    EXPECT_FLOAT_EQ(a[0], -0.5f);
    EXPECT_FLOAT_EQ(a[1], -0.5f) << "y up in camera space is up on the screen";
    EXPECT_FLOAT_EQ(b[0], 0.5f);
    float s[3];
    ToScreen(a, s);
    EXPECT_FLOAT_EQ(s[0], 50.0f);
    EXPECT_FLOAT_EQ(s[1], 25.0f);
    // Divided by w = 10, both corners land near x = 100, far outside -1..1.
    const float far[4] = {1000.0f, 0.0f, -10.0f, 1.0f};
    EXPECT_FALSE(ProjectQuad(far, 1.0f, 1.0f, a, b)) << "off the screen";
}

TEST_F(EffectsFixture, CameraFlashesWaitWhileTheClockStands)
{
    CameraFlash& f = TheStadiumEffects().cameraFlash;
    static const float kPoints[6] = {1, 2, 3, 4, 5, 6};
    // Two points of 12 bytes each with the Position flag, in the same form that FindLocation
    // returns.
    f.points = {kPoints, 2, 12, 1};
    f.enabled = true;
    f.countdown = 3.0f;
    f.flashFrames = 0;
    // A step of 0 is what the effect gets while the clock stands; neither the countdown nor the
    // flash may move.
    f.Update(0.0f);
    EXPECT_EQ(f.countdown, 3.0f);
    EXPECT_EQ(f.flashFrames, 0);
    f.Update(1.0f);
    EXPECT_EQ(f.countdown, 2.0f);
    // Takes the countdown from 2 below zero: a flash starts and a new wait between 5 and 30 is
    // drawn. The wait is random, so only its range is checked.
    f.Update(2.5f);
    EXPECT_EQ(f.flashFrames, 2);
    EXPECT_GE(f.countdown, 5.0f);
    EXPECT_LT(f.countdown, 30.0f);
    // With two points, the chosen indices can only be 0 or 1.
    for (int p : f.positions) EXPECT_TRUE(p == 0 || p == 1);
    f.points = {};
}

TEST_F(EffectsFixture, TheSplashRingOverwritesItsOldestRecord)
{
    Splash& s = TheStadiumEffects().splash;
    for (Splash::Record& r : s.ring) r = Splash::Record{};
    s.next = 0;
    // Eleven contacts go into a ring of ten: the last one, number 10, lands in slot 0 again and
    // leaves next at 1, while slot 1 keeps contact 1.
    for (int i = 0; i < 11; ++i) {
        const float v[3] = {float(i), 2.0f, 0.0f}, p[3] = {float(i), 0.0f, 0.0f};
        s.OnContact(v, p);
    }
    EXPECT_EQ(s.next, 1);
    EXPECT_EQ(s.ring[0].position[0], 10.0f);
    EXPECT_EQ(s.ring[0].velocity[1], -2.0f) << "y negated";
    EXPECT_EQ(s.ring[1].position[0], 1.0f);
    // Raining too little: recorded but not drawn.
    s.enabled = true;
    // Rain() still answers true, so it is the low intensity alone that stops the drawing.
    match.rain = 0.01f;
    s.Render();
    EXPECT_EQ(s.ribbonsDrawn, 0);
    EXPECT_TRUE(s.ring[5].active);
}

TEST_F(EffectsFixture, TheEffectDefaults)
{
    StadiumEffects& e = TheStadiumEffects();
    // The codes as plain numbers, which checks the byte order without using EffectCode: 1634167927
    // is 0x61676c77, the characters "aglw".
    const struct {
        IEffect* effect;
        std::uint32_t id;
    } ids[] = {{&e.atmosGlow, 1634167927u}, {&e.cameraFlash, 1667329382u}, {&e.pinLights, 1885957740u},
               {&e.splash, 1936747624u}, {&e.sun0, 1937075820u}};
    for (const auto& c : ids) {
        EXPECT_EQ(c.effect->GetId(), c.id);
        // Forced on, an effect stays enabled; the splash takes the switch.
        c.effect->forcedOn = true;
        c.effect->Enable(7, 8, false);
        // The splash is the exception: it follows the switch even when forced on, while the others
        // stay enabled.
        EXPECT_EQ(c.effect->enabled, c.effect != &e.splash) << c.id;
        c.effect->forcedOn = false;
        // This time the form with two arguments, with the force removed, so that the switch itself
        // has to turn the effect on.
        c.effect->Enable(7, true);
        EXPECT_TRUE(c.effect->IsEnabled()) << c.id;
        // In the tunnel the sun and the camera flashes are not active.
        match.tunnel = true;
        const bool wantActive = c.effect != &e.sun0 && c.effect != &e.cameraFlash;
        EXPECT_EQ(c.effect->IsActive(0), wantActive) << c.id;
        EXPECT_EQ(c.effect->IsEnabled(), wantActive) << c.id;
        match.tunnel = false;
        // The effects are shared between tests, so each is left switched off.
        c.effect->SetEnabled(false);
    }
}

TEST_F(EffectsFixture, PinLightsDrawThroughTheirBatch)
{
    const std::string locations = "1\nPinLightA 1 Position\n0 0 -2500\n";
    ASSERT_TRUE(ParseLocations(locations.c_str(), locations.size()));
    PinLights& pins = TheStadiumEffects().pinLights;
    pins.Load();
    ASSERT_TRUE(pins.batch.Created());
    pins.enabled = true;
    EffectCamera& c = Camera();
    c = EffectCamera{};
    c.width = 640, c.height = 480;
    const float p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, -1, 0};
    std::memcpy(c.projection, p, sizeof p);
    // The draw counter runs on over the life of the geometry, so the test compares with its value
    // before.
    const int before = pins.batch.Geometry()->Draws();
    pins.Render();
    ASSERT_EQ(pins.batch.Geometry()->Draws(), before + 1);
    const ColourGeometry::DrawRecord& d = pins.batch.Geometry()->LastDraw();
    // One point gives one quad, drawn as two triangles.
    EXPECT_EQ(d.primitives, 2);
    EXPECT_FALSE(d.strips);
    EXPECT_EQ(pins.batch.Colours()[0], 0xffffffffu) << "PinLightA's colour";
    // The neighbours here return no texture, so the batch is given a non-null pointer first;
    // otherwise the null expected after Unload would prove nothing.
    pins.batch.Begin(reinterpret_cast<GWLAB::TextureBase*>(0x40));
    pins.batch.End();
    pins.Unload();
    EXPECT_EQ(pins.batch.Geometry()->Texture(), nullptr) << "no released texture kept";
    // The point's data belongs to the location set that TearDown frees, so the shared effect must
    // let go of it here.
    pins.points[0] = {};
}

}  // namespace
