// A presentation script's shot drawn by the match scene: the sample goal
// script played by the script engine over the sample shot pack, the cast
// standing where the take puts them, the picture taken from the script
// camera through the camera system's script mode. With OB2_SCRIPT_SHOT set
// frame 40 is also written to that file (a BMP picture), with
// OB2_SCRIPT_SHOT_LATE frame 140.
#include "engine/render/world/match/matchscene_testing.h"

#include "engine/platform/sys/asyncfile.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/presentation/script/scriptfile.h"
#include "engine/render/post/postparams.h"

#include <cmath>

namespace {

using namespace matchscene_testing;

// The sample match's 4-4-2 until the script moves its cast, seen through the
// camera system's output.
class ScriptedMatch final : public WV_Services {
public:
    ScriptedMatch() { SampleMatch::People(people); }
    std::int32_t TeamId(int side) override { return side == 0 ? 101 : 102; }
    std::int32_t TeamRecordFirstWord(int) override { return 13; }
    void Camera(WV_CAMERA* c) override
    {
        BasicCamera const& o = *CAMERA_outputCamera();
        *c = WV_CAMERA {{o.position[0], o.position[1], o.position[2]}, {o.target[0], o.target[1], o.target[2]},
                        {0, 0, 0}, o.lensAngle, o.nearClip, o.farClip};
        WV_aimCamera(c);
    }
    WV_PitchRecord Pitch() override { return SampleMatch().Pitch(); }
    void FramePositions(float (*out)[3], float* b, float* q) override
    {
        std::memcpy(out, people, sizeof people);
        std::memcpy(b, ball, sizeof ball);
        q[0] = q[1] = q[2] = 0, q[3] = 1;
    }
    float people[25][3] = {};
    float ball[3] = {60, 0, 20};
};

// What the script engine asks of this match: the home side's player 9 scored
// at the +z end; the take's actors and ball move the scene's people and ball,
// and the script camera goes to the camera system.
struct SceneScriptHost : ScriptEngineHost {
    std::int32_t MatchTick() const override { return tick; }
    struct Cast : ScriptCastView {
        bool RolePlayer(std::int32_t role, std::int32_t* team, std::int32_t* index) const override
        {
            if (role != 1 && role != 12)
                return false;
            *team = 0;
            *index = 9;
            return true;
        }
        bool IsGoalkeeper(std::int32_t, std::int32_t index) const override { return index == 0; }
    } cast;
    const ScriptCastView& CastView() const override { return cast; }
    ScriptSituationFacts SituationFacts() const override
    {
        ScriptSituationFacts f;
        f.scorer = 9;
        return f;
    }
    FlipInputs FlipInputsFor(std::int32_t situation) const override
    {
        FlipInputs in;
        in.situation = situation;
        in.hasScorer = true;
        in.scorerX = 300.0f;
        in.scorerZ = 2000.0f;
        in.pitchHalfX = 1920.0f;
        in.pitchHalfZ = 2880.0f;
        return in;
    }
    void PlaceActor(const ScriptActorEntry& e, float x, float y, float z, float, bool) override
    {
        int const person = e.player == kCastReferee ? 22 : e.team * 11 + e.player;
        if (e.player != kCastReferee && (e.team < 0 || e.team > 1 || e.player < 0 || e.player > 10))
            return;
        float* p = match->people[person];
        p[0] = x, p[1] = y, p[2] = z;
    }
    void MoveBall(const float at[3], const float* /*flightTarget*/) override { std::memcpy(match->ball, at, sizeof match->ball); }
    void UseScriptCamera() override { CAMERA_system()->SetMode(kCameraModeScript, 0); }
    void SetScriptCamera(const float eye[3], const float target[3], float lens, float roll) override
    {
        camera.SetDefault();
        std::memcpy(camera.position, eye, sizeof camera.position);
        std::memcpy(camera.target, target, sizeof camera.target);
        camera.lensAngle = lens;
        camera.roll = roll;
        camera.UpdateAngles();
        valid = true;
    }
    std::int32_t tick = 0;
    ScriptedMatch* match = nullptr;
    BasicCamera camera {};
    bool valid = false;
};

SceneScriptHost* g_host = nullptr;
bool HostCamera(BasicCamera* out)
{
    if (!g_host || !g_host->valid)
        return false;
    *out = g_host->camera;
    return true;
}

// Pixels of two frames further apart than a small tolerance, and their
// centre.
int Differing(std::vector<std::uint32_t> const& a, std::vector<std::uint32_t> const& b, float* cx, float* cy)
{
    int n = 0;
    double sx = 0, sy = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!Near(At(a, x, y), At(b, x, y), 24)) {
                ++n;
                sx += x;
                sy += y;
            }
    *cx = n ? float(sx / n) : 0.0f;
    *cy = n ? float(sy / n) : 0.0f;
    return n;
}

TEST_F(MatchSceneTest, AGoalScriptsShotIsDrawnFromTheScriptCameraWithItsCast)
{
    for (char const* f : {"script.bin", "goal_a.viv", "fulltime_a.viv"})
        ASSERT_TRUE(fs::copy_file(fs::path(OB2_ENGINE_SAMPLE_DATA) / f, fs::path(data_.Root()) / f,
                                  fs::copy_options::overwrite_existing))
            << f;
    std::vector<std::uint8_t> const blob = FileBytes(fs::path(data_.Root()) / "script.bin");
    ASYNCFILE_init(8, 0);
    ScriptTable::Create(blob.data(), blob.size());
    ScriptedMatch play;
    SceneScriptHost host;
    host.match = &play;
    g_host = &host;
    WV_setServices(&play);
    CameraSystem* cameras = CameraSystem::Create();
    CAMERA_setScriptHooks(CameraScriptHooks {&HostCamera});
    ScriptEngine::Create(&host);
    ScriptEngine* e = ScriptEngine::Get();
    Start();
    // The match camera's picture first, from the main stand's solver.
    cameras->Update(1.0f);
    Frame();
    std::vector<std::uint32_t> const before = ReadBackBuffer();

    ASSERT_TRUE(e->LoadScript(ScriptTable::GetDescriptor(0)));
    for (int i = 0; i < 5 && e->GetState() != 3; ++i)
        e->Update();
    ASSERT_EQ(e->GetState(), 3);
    ASSERT_TRUE(e->StartScript(true));
    for (; host.tick <= 40; ++host.tick)
        e->Update();
    ASSERT_TRUE(NIS_isPlaying());
    ASSERT_EQ(e->Take().entries.size(), 4u);
    cameras->Update(1.0f);
    EXPECT_NEAR(CAMERA_outputCamera()->position[0], 700.0f - 4.0f * 40, 1.0f) << "the script camera";
    // The scene draws the positions of the frame before as well: two frames
    // show the cast where the take put them.
    Settings::Instance().SetInt("OPTIONS/DEPTH_OF_FIELD", 1);
    Frame();
    Frame();
    std::vector<std::uint32_t> const shot = ReadBackBuffer();
    // The screen-effect pass takes the cut-scene's depth of field from the
    // script camera: focused at the eye's distance from its target, aperture
    // channel 8's default; the controller sees the frame's camera. The test
    // display is windowed, so the effect itself stays off.
    {
        float const* eye = CAMERA_outputCamera()->position;
        float const* target = CAMERA_outputCamera()->target;
        float const distance = std::hypot(eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]);
        EXPECT_NEAR(GWLAB::SGR_dof().focus, distance, 1.0f);
        EXPECT_FLOAT_EQ(GWLAB::SGR_dof().second, 0.5f);
        EXPECT_EQ(GWLAB::SGR_dof().strength, 0.0f);
        EXPECT_NEAR(GWLAB::SGR_viewDepth(target), distance, 2.0f);
    }
    Settings::Instance().SetInt("OPTIONS/DEPTH_OF_FIELD", 0);
    if (char const* path = std::getenv("OB2_SCRIPT_SHOT"))
        SaveShot(path);
    // Low behind the scorer towards the goal: grass in the lower half.
    int green = 0;
    for (int y = 260; y < 460; y += 20)
        for (int x = 40; x < 600; x += 40)
            green += Greenish(At(shot, x, y)) ? 1 : 0;
    EXPECT_GT(green, 60);
    float cx = 0, cy = 0;
    EXPECT_GT(Differing(before, shot, &cx, &cy), 640 * 480 / 4) << "another picture than the match camera's";

    float shotPeople[25][3];
    std::memcpy(shotPeople, play.people, sizeof shotPeople);
    // The same frame with the cast put back where the match had them: what
    // changes is the cast, which stands in the middle of the picture.
    ScriptedMatch const empty;
    for (ScriptActorEntry const& en : e->Take().entries)
        if (en.team >= 0 && en.player >= 0)
            std::memcpy(play.people[en.team * 11 + en.player], empty.people[en.team * 11 + en.player], sizeof play.people[0]);
        else if (en.player == kCastReferee)
            std::memcpy(play.people[22], empty.people[22], sizeof play.people[0]);
    Frame();
    Frame();
    std::vector<std::uint32_t> const without = ReadBackBuffer();
    int const cast = Differing(shot, without, &cx, &cy);
    EXPECT_GT(cast, 400) << "the scorer, the keeper and the team-mate are in the picture (the referee stands outside it)";
    EXPECT_GT(cx, 160.0f);
    EXPECT_LT(cx, 480.0f);
    EXPECT_GT(cy, 60.0f);
    EXPECT_LT(cy, 420.0f);

    // Frame 140, the cast back in place: the eye has panned from x 540 to
    // 140, the goal and the cast moved across the picture.
    for (ScriptActorEntry const& en : e->Take().entries)
        if (en.team >= 0 && en.player >= 0)
            std::memcpy(play.people[en.team * 11 + en.player], shotPeople[en.team * 11 + en.player], sizeof play.people[0]);
    for (; host.tick <= 140; ++host.tick)
        e->Update();
    ASSERT_TRUE(NIS_isPlaying());
    cameras->Update(1.0f);
    EXPECT_NEAR(CAMERA_outputCamera()->position[0], 700.0f - 4.0f * 140, 1.0f);
    Frame();
    Frame();
    std::vector<std::uint32_t> const late = ReadBackBuffer();
    if (char const* path = std::getenv("OB2_SCRIPT_SHOT_LATE"))
        SaveShot(path);
    EXPECT_GT(Differing(shot, late, &cx, &cy), 640 * 480 / 20) << "the camera track pans";

    ScriptEngine::Destroy();
    ScriptTable::Destroy();
    CAMERA_setScriptHooks(CameraScriptHooks {});
    g_host = nullptr;
    CameraSystem::Destroy();
    ASYNCFILE_shutdown();
}

}  // namespace
