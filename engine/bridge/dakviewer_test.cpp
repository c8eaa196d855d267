// The lobby player viewer against a recording scene: the rectangle clamp,
// the fourth CreateView, release and re-creation, MoveTo and the glide, the
// custom kit write-back, the generic appearance, animations and their loop,
// RenderView of a hidden view, and when descriptions reach the renderer.
#include "engine/bridge/dakviewer.h"
#include "engine/bridge/frontendscene.h"
#include "engine/bridge/setup_testing.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using GWC::DakRenderPlayer;

class RecordingScene final : public GWC::FrontEndScene {
public:
    bool Load(char const* file) override
    {
        calls.push_back(std::string("load ") + file);
        return loads;
    }
    void Unload() override { calls.push_back("unload"); }
    void BuildPasses() override { calls.push_back("passes"); }
    void ReleaseSlotTextures(std::int32_t slot) override { calls.push_back("release " + std::to_string(slot)); }
    void CreateActors() override { calls.push_back("actors"); }
    void DeleteActors() override { calls.push_back("delete actors"); }
    // Knows two names only, so any other name makes the viewer fall back to its idle, FK_STAND.
    bool FindAnimation(char const* name) override
    {
        const std::string n = name;
        return n == "FK_STAND" || n == "FK_WAVE";
    }
    // Keeps the viewer's end callback in end. No sequence runs out by itself here; a test calls
    // end with an actor number to play that part.
    void PlaySequence(std::int32_t actor, char const* name, float blend, SequenceEnd e) override
    {
        played.push_back(std::to_string(actor) + " " + name);
        EXPECT_EQ(blend, 8.0f);
        end = e;
    }
    void AdvanceActor(std::int32_t actor, float step) override { steps.push_back({actor, step}); }
    // The near and far planes are checked on the spot as they are the same for every view. The
    // rectangle and the angle differ by view and are stored for the test to compare. The last
    // argument is ignored.
    void SetCamera(GWC::DakViewport const& r, float fov, float nearPlane, float farPlane, float) override
    {
        cameras.push_back({r, fov});
        EXPECT_EQ(nearPlane, 15.0f);
        EXPECT_EQ(farPlane, 1000.0f);
    }
    // The viewer must set the shared slots' drawn field to this slot before it calls, as a scene
    // may read it to know whose description to use. The matrix is copied so that a test can look
    // at it after the drawing; only the latest one is kept.
    void DrawSlot(std::int32_t slot, float const model[16]) override
    {
        drawn.push_back(slot);
        lastModel.assign(model, model + 16);
        EXPECT_EQ(GWC::ThePlayerSlots().drawn, slot);
    }
    void FillScreen(std::uint32_t colour) override { fills.push_back(colour); }
    // The three render state calls leave no entry, so the lists of expected calls in the tests say
    // nothing about them.
    void SaveRenderState() override {}
    void ApplyViewerRenderState() override {}
    void RestoreRenderState() override {}
    bool WideScreen() override { return wide; }
    // The size that CreateView clamps against in these tests: x -500 with a width of 200 becomes
    // -199.
    GWC::DakDisplayMode ScreenSize() override { return {800, 600}; }
    std::uint32_t Ticks() override { return now; }
    std::uint32_t TickRate() override { return 100; }
    // Records the pause instead of sleeping, which keeps the tests fast and lets them check where
    // in the release the pause falls.
    void Wait(std::uint32_t ms) override { calls.push_back("wait " + std::to_string(ms)); }

    struct Camera {
        GWC::DakViewport rect;
        float fov;
    };
    bool loads = true;
    bool wide = false;
    // Starts above 0 because a view whose lastDrawn is 0 counts as never drawn. Time moves only
    // when a test adds to it, so the animation steps come out exact.
    std::uint32_t now = 1000;
    std::vector<std::string> calls, played;
    std::vector<std::pair<int, float>> steps;
    std::vector<Camera> cameras;
    std::vector<int> drawn;
    std::vector<float> lastModel;
    std::vector<std::uint32_t> fills;
    SequenceEnd end = nullptr;
};

// Gives each test a recording scene and a set-up that CreateView accepts. The viewer is one object
// for the whole process, so it has to be put back to its first state around every test.
class PlayerViewer : public setuptest::SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        GWC::SetFrontEndScene(&scene);
        viewer().ResetForTesting();
        // The set-up only points at looks and kit. A test can change them after SetUp, and what
        // the viewer writes back through the pointers shows in these members.
        setup.looks = &looks;
        setup.kit = &kit;
        // -1 means no custom kit, so the kit's own id stands.
        setup.customKitId = -1;
        setup.playerId = 7;
        setup.dbId = 70;
        looks.faceValue = 1;
        looks.values[0] = 1;
    }
    void TearDown() override
    {
        // The release calls into the scene, so it must come before the scene is taken out. The
        // scene in turn must be taken out before this fixture is destroyed, or the viewer's next
        // call would reach a dead object.
        viewer().ReleaseScene();
        viewer().ResetForTesting();
        GWC::SetFrontEndScene(nullptr);
        SetupFixture::TearDown();
    }
    DakRenderPlayer& viewer() { return DakRenderPlayer::Instance(); }
    GWC::DakViewport Rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) { return {x, y, w, h}; }

    RecordingScene scene;
    Tarn::SAppearance looks {};
    Tarn::SKit kit {};
    GWC::DakPlayerSetup setup {};
};

// ClampRect is static and takes the screen size as arguments, so this needs neither the fixture
// nor a scene.
TEST(PlayerViewerClamp, AtLeastOnePixelStaysOnTheScreen)
{
    struct Case {
        GWC::DakViewport in, out;
    };
    // Sizes are held between 1 and the screen's: 5000 becomes 800 and -3 becomes 1. A position may
    // run from 1 minus the size to the screen size minus 1, so a width of 200 stops at x -199,
    // where its last column is column 0, and x 900 stops at 799.
    const Case cases[] = {
        {{10, 10, 0, 50}, {10, 10, 1, 50}},       {{-500, 0, 200, 100}, {-199, 0, 200, 100}},
        {{900, 700, 50, 50}, {799, 599, 50, 50}}, {{0, 0, 5000, -3}, {0, 0, 800, 1}},
        {{0, -1000, 10, 600}, {0, -599, 10, 600}}, {{100, 100, 200, 300}, {100, 100, 200, 300}},
    };
    for (Case const& c : cases) {
        const GWC::DakViewport r = DakRenderPlayer::ClampRect(c.in, 800, 600);
        EXPECT_EQ(r.x, c.out.x) << c.in.x << "," << c.in.width;
        EXPECT_EQ(r.y, c.out.y);
        EXPECT_EQ(r.width, c.out.width);
        EXPECT_EQ(r.height, c.out.height);
    }
}

TEST_F(PlayerViewer, AFourthViewIsRefusedAndReleaseFreesAllThree)
{
    const GWC::DakViewport r = Rect(-500, 0, 200, 100);
    EXPECT_EQ(viewer().CreateView(&r, &setup), 0);
    EXPECT_EQ(viewer().ViewState(0).rect.x, -199);
    EXPECT_EQ(viewer().CreateView(&r, &setup), 1);
    EXPECT_EQ(viewer().CreateView(&r, &setup), 2);
    // CreateView returns the index of the view it made, 0 to 2. 3 is the refusal, so callers must
    // not use it as an index.
    EXPECT_EQ(viewer().CreateView(&r, &setup), 3);
    EXPECT_TRUE(viewer().SetVisible(1, false));
    EXPECT_EQ(viewer().ReleaseScene(), 0);
    // View 0's visible flag is still set, but a released view does not exist, and IsVisible and
    // SetVisible answer false for it.
    EXPECT_FALSE(viewer().IsVisible(0));
    EXPECT_FALSE(viewer().SetVisible(0, true));
    // The visible flags keep their values for the views made next.
    EXPECT_TRUE(viewer().ViewState(0).visible);
    EXPECT_FALSE(viewer().ViewState(1).visible);
    EXPECT_EQ(viewer().CreateView(&r, &setup), 0);
    // A set-up without its records is refused and the view stays free.
    GWC::DakPlayerSetup bare {};
    EXPECT_EQ(viewer().CreateView(&r, &bare), 3);
    EXPECT_EQ(viewer().CreateView(&r, &setup), 1);
}

TEST_F(PlayerViewer, RefusedIndexesAndOperations)
{
    const GWC::DakViewport r = Rect(0, 0, 100, 100);
    // False here means that there is no view at all.
    EXPECT_FALSE(viewer().RenderAll());
    EXPECT_EQ(viewer().CreateView(&r, &setup), 0);
    EXPECT_FALSE(viewer().SetRotation(0, 10.0f, 3));
    EXPECT_TRUE(viewer().SetRotation(0, 10.0f, 2));
    EXPECT_FALSE(viewer().SetRotation(1, 10.0f, 0));
    // Positions run from 0 to 4, so 5 is the first one past the end.
    EXPECT_FALSE(viewer().MoveTo(0, 5));
    EXPECT_FALSE(viewer().MoveTo(0, -1));
    EXPECT_FALSE(viewer().PlayAnimation(3, "FK_WAVE"));
    EXPECT_FALSE(viewer().PlayAnimation(-1, "FK_WAVE"));
    EXPECT_TRUE(scene.played.empty());
    GWC::DakLight light {1, 2, 3, 0.5f, 0.5f, 0.5f, 1};
    // There are two lights, 0 and 1. Unlike the view calls, setting one needs no view.
    EXPECT_FALSE(viewer().SetLight(2, &light));
    EXPECT_TRUE(viewer().SetLight(1, &light));
    EXPECT_EQ(viewer().Light(1).y, 2.0f);
    // Index 2 is in range, but only view 0 has been created.
    EXPECT_FALSE(viewer().SetFieldOfView(2, 30.0f));
    viewer().SetModelLoaderFlag(0);
    EXPECT_EQ(viewer().ModelLoaderFlag(), 0);
}

TEST_F(PlayerViewer, MoveToGlidesToNinetySevenPercent)
{
    const GWC::DakViewport r = Rect(0, 0, 100, 100);
    ASSERT_EQ(viewer().CreateView(&r, &setup), 0);
    ASSERT_TRUE(viewer().RenderAll()); // loads: position entry 0
    EXPECT_EQ(viewer().ViewState(0).anim.position[2], -419.0f);
    ASSERT_TRUE(viewer().MoveTo(0, 3));
    const float from = -419.0f, to = -70.0f;
    float z[20];
    // One drawing more than the glide needs, to show that it stops by itself.
    for (int i = 0; i < 20; ++i) {
        viewer().RenderAll();
        z[i] = viewer().ViewState(0).anim.position[2];
        // Each drawing is placed where the glide stood before it.
        ASSERT_EQ(scene.lastModel.size(), 16u);
        EXPECT_NEAR(scene.lastModel[14], i == 0 ? from : z[i - 1], 1e-3f) << i;
    }
    // The first step uses the curve at 1: 1 - sqrt(0.9).
    EXPECT_NEAR(z[0], from + (to - from) * (1.0f - std::sqrt(0.9f)) / 2.0f, 1e-3f);
    EXPECT_NEAR(z[18], from + (to - from) * (1.0f + std::sqrt(0.9f)) / 2.0f, 1e-3f);
    EXPECT_EQ(z[19], z[18]); // 19 drawings and the glide is done
    // The curve ends short of 1: 0.974 of the 349 units from -419 to -70 leaves z at about -78.95,
    // not at -70. The second coordinate stops at the same share, about -15.9 on its way from -50
    // to -15.
    EXPECT_NEAR((z[18] - from) / (to - from), 0.974f, 0.001f);
    EXPECT_EQ(viewer().ViewState(0).anim.position[1], -50.0f + (-15.0f + 50.0f) * (1.0f + std::sqrt(0.9f)) / 2.0f);
    // The current target again does not restart the glide.
    EXPECT_TRUE(viewer().MoveTo(0, 3));
    EXPECT_EQ(viewer().ViewState(0).anim.step, 19);
    // A new target starts from step 0 and remembers the old target, 3, as the place it leaves.
    EXPECT_TRUE(viewer().MoveTo(0, 1));
    EXPECT_EQ(viewer().ViewState(0).anim.step, 0);
    EXPECT_EQ(viewer().ViewState(0).anim.previous, 3);
}

TEST_F(PlayerViewer, ACustomKitIsDrawnWithItsIdAndWrittenBack)
{
    // The custom kit's texture has to be among the known files before CreateView runs, since the
    // kit is validated there and not at the drawing.
    services.files.insert("data2/players/kit/textures/jersey0_12.jpg");
    setup.customKitId = 12;
    const GWC::DakViewport r = Rect(0, 0, 100, 100);
    ASSERT_EQ(viewer().CreateView(&r, &setup), 0);
    // The id moves from the set-up into the caller's kit record, and customKitId goes back to -1.
    // A second call with the same set-up therefore finds the id in the kit.
    EXPECT_EQ(setup.customKitId, -1);
    EXPECT_EQ(kit.kitID, 12);
    EXPECT_EQ(viewer().ViewState(0).kit.kitID, 12);
    EXPECT_EQ(viewer().ViewState(0).kit.own[0], 0);
    EXPECT_EQ(viewer().ViewState(0).kit.own[1], 1);
    viewer().RenderAll();
    EXPECT_EQ(GWC::ThePlayerSlots().kits[0].kitID, 12);
}

TEST_F(PlayerViewer, ANegativePlayerIdIsDrawnWithTheGenericAppearance)
{
    looks.headFlag = 0;
    setup.playerId = -1;
    // The head file for dbId 70 is there, so the generic head below comes from the negative
    // playerId and not from a missing file.
    services.files.insert("data2/players/heads/hhead70.pc.gw3.em");
    const GWC::DakViewport r = Rect(0, 0, 100, 100);
    ASSERT_EQ(viewer().CreateView(&r, &setup), 0);
    // This refers to the view's own record, which SetupView overwrites below. The checks of the
    // generic look must stay ahead of that call.
    GWC::WV_PLAYER_DEF const& p = viewer().ViewState(0).player;
    EXPECT_EQ(p.genericHead, 1);
    EXPECT_EQ(p.ownHeadSwitch, 1);
    EXPECT_EQ(p.genericWords[0], 1);
    EXPECT_EQ(p.genericWords[1], 65);
    EXPECT_STREQ(p.displayName, " ");
    // With an own head the part ids are the player's.
    setup.playerId = 7;
    Tarn::SetText(setup.name, "Kim");
    ASSERT_TRUE(viewer().SetupView(0, &setup));
    GWC::WV_PLAYER_DEF const& own = viewer().ViewState(0).player;
    EXPECT_EQ(own.genericHead, 0);
    EXPECT_EQ(own.headPartIds[0], 70);
    EXPECT_EQ(own.headPartIds[1], 0);
    EXPECT_STREQ(own.displayName, "Kim");
}

TEST_F(PlayerViewer, DescriptionsReachTheRendererAtLoadOrAfterSetupView)
{
    const GWC::DakViewport r = Rect(0, 0, 100, 100);
    setup.weight = 60;
    ASSERT_EQ(viewer().CreateView(&r, &setup), 0);
    viewer().RenderAll();
    EXPECT_EQ(GWC::ThePlayerSlots().players[0].weight, 60);
    // A view made after the load keeps the slot's earlier description.
    viewer().ReleaseScene();
    ASSERT_EQ(viewer().CreateView(&r, &setup), 0);
    viewer().RenderAll();
    // Changed only after view 0 has been drawn with 60, so a 90 in slot 1 can have come from view
    // 1 alone.
    setup.weight = 90;
    ASSERT_EQ(viewer().CreateView(&r, &setup), 1);
    viewer().RenderAll();
    EXPECT_NE(GWC::ThePlayerSlots().players[1].weight, 90);
    ASSERT_TRUE(viewer().SetupView(1, &setup));
    // SetupView only marks the view. The next drawing copies the description to the slot and
    // clears the mark.
    EXPECT_TRUE(viewer().ViewState(1).changed);
    viewer().RenderAll();
    EXPECT_EQ(GWC::ThePlayerSlots().players[1].weight, 90);
    EXPECT_FALSE(viewer().ViewState(1).changed);
}

TEST_F(PlayerViewer, RenderViewDrawsAHiddenViewOnceAndLeavesItHidden)
{
    const GWC::DakViewport r = Rect(10, 20, 100, 100);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(viewer().CreateView(&r, &setup), i);
    viewer().SetVisible(1, false);
    viewer().RenderAll();
    EXPECT_EQ(scene.drawn, (std::vector<int> {0, 2}));
    scene.drawn.clear();
    // RenderView draws the one view it is given, even a hidden one, and leaves the visible flags
    // of all views as they were.
    EXPECT_TRUE(viewer().RenderView(1));
    EXPECT_EQ(scene.drawn, (std::vector<int> {1}));
    EXPECT_FALSE(viewer().IsVisible(1));
    EXPECT_TRUE(viewer().IsVisible(2));
}

TEST_F(PlayerViewer, LoadingStepsAndTheCamera)
{
    const GWC::DakViewport r = Rect(10, 20, 100, 100);
    ASSERT_EQ(viewer().CreateView(&r, &setup), 0);
    viewer().SetFieldOfView(0, 10.5f);
    viewer().SetBackground(0xFF102030u);
    EXPECT_FALSE(viewer().IsReady());
    viewer().RenderAll();
    // The scene is loaded by the first drawing, not by CreateView, and in this order: file,
    // actors, passes.
    EXPECT_EQ(scene.calls[0], "load data2/fescene.cs.xml");
    EXPECT_EQ(scene.calls[1], "actors");
    EXPECT_EQ(scene.calls[2], "passes");
    // The first drawing fills before it loads; the load clears the
    // background.
    EXPECT_EQ(scene.fills.size(), 1u);
    EXPECT_FALSE(viewer().BackgroundEnabled());
    // All three actors start their idle at the load, although only view 0 exists.
    EXPECT_EQ(scene.played, (std::vector<std::string> {"0 FK_STAND", "1 FK_STAND", "2 FK_STAND"}));
    // Each actor advanced by 5 at the load, then the first drawing's 0.01.
    ASSERT_GE(scene.steps.size(), 4u);
    EXPECT_EQ(scene.steps[0].second, 5.0f);
    EXPECT_EQ(scene.steps[3], (std::pair<int, float> {0, 0.01f}));
    // One camera for the one existing view; the two idle actors without a view are not drawn.
    ASSERT_EQ(scene.cameras.size(), 1u);
    EXPECT_EQ(scene.cameras[0].fov, 10.5f);
    EXPECT_EQ(scene.cameras[0].rect.y, 20);
    // 30 ticks of 100 a second later: 15 steps of 1/50 s.
    scene.now += 30;
    viewer().SetBackground(0xFF102030u);
    viewer().RenderAll();
    EXPECT_EQ(scene.steps.back().first, 0);
    EXPECT_NEAR(scene.steps.back().second, 15.0f, 1e-4f);
    EXPECT_EQ(scene.fills, (std::vector<std::uint32_t> {0xFF102030u, 0xFF102030u}));
    EXPECT_FALSE(viewer().IsReady()); // loaded and its passes built
    scene.wide = true;
    viewer().RenderAll();
    // On a wide screen 48 degrees replaces the 10.5 set for the view.
    EXPECT_EQ(scene.cameras.back().fov, 48.0f);
    // Element 5 is the matrix's vertical scale, 0.85 on a wide screen. The cosine is that of the
    // view's untouched first angle, 0.
    EXPECT_NEAR(scene.lastModel[5], 0.85f * std::cos(0.0f), 1e-6f);
    viewer().ReleaseScene();
    EXPECT_EQ(scene.calls.back(), "unload");
    EXPECT_TRUE(viewer().Released());
}

TEST_F(PlayerViewer, ReleasingAnUnpreparedSceneReleasesTheSlotTextures)
{
    const GWC::DakViewport r = Rect(0, 0, 100, 100);
    ASSERT_EQ(viewer().CreateView(&r, &setup), 0);
    // Nothing has been drawn yet, so the scene was never loaded and its passes never built. The
    // release builds them first, then frees the textures of all three slots, though only one view
    // exists, and waits before it deletes the actors.
    viewer().ReleaseScene();
    const std::vector<std::string> expected = {"passes", "release 0", "release 1", "release 2",
                                               "wait 50", "delete actors", "unload"};
    EXPECT_EQ(scene.calls, expected);
    // A scene that fails to load draws nothing.
    scene.loads = false;
    scene.calls.clear();
    ASSERT_EQ(viewer().CreateView(&r, &setup), 0);
    // True although nothing is drawn: a view exists, and the result does not report the failed
    // load. Loaded tells the two apart.
    EXPECT_TRUE(viewer().RenderAll());
    EXPECT_TRUE(scene.drawn.empty());
    EXPECT_FALSE(viewer().Loaded());
}

TEST_F(PlayerViewer, AnimationsAreRememberedAndLoop)
{
    const GWC::DakViewport r = Rect(0, 0, 100, 100);
    ASSERT_EQ(viewer().CreateView(&r, &setup), 0);
    ASSERT_EQ(viewer().CreateView(&r, &setup), 1);
    // Before the load the name is remembered and played when it loads.
    EXPECT_FALSE(viewer().PlayAnimation(1, "FK_WAVE"));
    scene.played.clear();
    viewer().RenderAll();
    EXPECT_EQ(scene.played[1], "1 FK_WAVE");
    // An unknown name plays the idle and is remembered as it.
    scene.played.clear();
    viewer().PlayAnimation(0, "NO_SUCH");
    EXPECT_EQ(scene.played, (std::vector<std::string> {"0 FK_STAND"}));
    EXPECT_EQ(viewer().ViewState(0).animation, "FK_STAND");
    // The end of a sequence starts the view's animation again.
    ASSERT_NE(scene.end, nullptr);
    scene.played.clear();
    // Actor numbers are view numbers, so the end of actor 1's sequence restarts view 1's
    // remembered FK_WAVE and leaves view 0 alone.
    scene.end(1);
    EXPECT_EQ(scene.played, (std::vector<std::string> {"1 FK_WAVE"}));
}

} // namespace
