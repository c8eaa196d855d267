/*
 * Plays a fixed match through the whole render path in a throwaway world. SetUp puts data,
 * database, settings and host window in place before SGR_init brings the device up, and registers
 * the fixture's SampleMatch as the services object that supplies teams, clock, camera and
 * positions. A test then calls Start, and after it Frame for each picture, and reads pixels or
 * saves a shot while that frame is still open. Much of this state is process-wide, so TearDown
 * undoes it in order: scene, renderer, services, window, then database and data folder.
 */
#pragma once
// The match scene tests' fixture: the sample scene the scene writer made in
// a data folder of its own, the sample world tables, a window and the
// stand-in device; the back end's start and one frame of its loop; a
// match seen from the main stand; and helpers that read the frame.
#include "engine/platform/xml/config.h"
#include "engine/render/world/match/matchscene.h"
#include "engine/render/effects/goalnet.h"
#include "engine/render/prim/directaccess.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/pitch/stadium.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/data/db/testdb.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/math/vecmath.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/cpu.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/eventbus.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/render/methods/quality.h"
#include "engine/render/scene/modelfile.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/scene/playernodes.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/world/worldsetup.h"
#include "engine/presentation/camera/cameramatch.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/camera/cameratoolkit.h"
#include "tools/camerabuild/camerabuild.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/base/threads.h"
#include "platform/window/window.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace matchscene_testing {

namespace fs = std::filesystem;

// A match seen from the main stand: both teams in a 4-4-2, the officials,
// the ball on the centre spot.
class SampleMatch final : public WV_Services {
public:
    std::int32_t TeamId(int side) override { return side == 0 ? 101 : 102; }
    std::int32_t TeamRecordFirstWord(int) override { return 13; }
    // An online replay shows (tests switch it on).
    bool onlineReplay = false;
    // The three outputs are filled whatever the return value, which alone says whether a replay
    // shows: 754 seconds is 12:34 on the clock, at 3 to 1.
    bool OnlineReplayClock(std::int32_t* seconds, std::int32_t* home, std::int32_t* away) override
    {
        *seconds = 754, *home = 3, *away = 1;
        return onlineReplay;
    }
    // The match clock (tests move it).
    std::int32_t seconds = 0;
    std::int32_t MatchSeconds() override { return seconds; }
    void Camera(WV_CAMERA* c) override
    {
        *c = camera;
        // Aims the caller's copy, so the camera member keeps the values a test gave it.
        WV_aimCamera(c);
    }
    // The sample pitch: its goal lines at z = +-2880.
    WV_PitchRecord Pitch() override
    {
        WV_PitchRecord p;
        p.width = 3840.0f, p.length = 5760.0f, p.halfLength = 2880.0f, p.margin = 0.0f;
        return p;
    }
    // Both teams in a 4-4-2 and the officials (25 people).
    static void People(float (*people)[3])
    {
        static constexpr float kShape[11][2] = {{0, -2600}, {-1300, -1900}, {-450, -2000}, {450, -2000},
                                                {1300, -1900}, {-1350, -900}, {-450, -1000}, {450, -1000},
                                                {1350, -900}, {-400, -250}, {400, -300}};
        for (int i = 0; i < 22; ++i) {
            float const side = i < 11 ? 1.0f : -1.0f;
            // The second side is the first turned half round the centre: x and z both change sign,
            // so entry 12 takes shape 1, (-1300, -1900), and stands at (1300, 1900).
            people[i][0] = kShape[i % 11][0] * side;
            people[i][1] = 0.0f;
            people[i][2] = kShape[i % 11][1] * side;
        }
        float const officials[3][3] = {{150, 0, 350}, {-1950, 0, -1400}, {1950, 0, 1400}};
        // Rows 22 to 24, straight after the players, so the caller's array needs 25 rows. The two
        // at x = +-1950 stand just outside the 1920 half width.
        std::memcpy(people + 22, officials, sizeof officials);
    }
    void FramePositions(float (*people)[3], float* ball, float* q) override
    {
        People(people);
        ball[0] = 60, ball[1] = 0, ball[2] = 20;
        q[0] = q[1] = q[2] = 0, q[3] = 1;
    }
    WV_CAMERA camera {{0.0f, 1700.0f, -4300.0f}, {0.0f, 0.0f, -300.0f}, {0, 0, 0}, 1.1f, 10.0f, 30000.0f};
};

inline std::vector<std::uint8_t> FileBytes(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MatchSceneTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs, so it
    // may meet members that were never filled.
    void SetUp() override
    {
        ASSERT_TRUE(data_.Open("ob2_matchscene_"));
        fs::copy(OB2_SAMPLE_SCENE, data_.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        db_ = std::make_unique<dbtest::TestDb>(FileBytes(fs::path(OB2_SAMPLE_SCENE) / "data2/world.db"));
        ASSERT_NE(db_->Get(), nullptr);
        scope_ = std::make_unique<Tabrin::Database::CurrentDatabaseScope>(db_->Get());
        Settings::Instance().SetInt("WINDOWED", 1);
        Settings::Instance().SetInt("OPTIONS/REFEREE", 1);
        Settings::Instance().SetInt("OPTIONS/LINESMEN", 1);
        Settings::Instance().SetInt("STADIUM", 1);
        Settings::Instance().SetInt("LIGHTING", 0);
        // Quality, display settings, adapter and caps records outlive a test in this process, so
        // each is put back before the device starts.
        GWLAB::Quality() = GWLAB::QualitySwitches {};
        SGR_display() = SGR_DisplaySettings {};
        D3D9TestSetAdapter({});
        GWGL::ForgetCapsRecords();
        InitWindowing();
        host_ = CreateWindowExW(0, u"host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, DefWindowProcW, nullptr);
        GWLAB::Display().hostWindow = host_;
        WV_world() = WV_WORLD_DEF {};
        WV_setServices(&match_);
        SGR_init();
        ASSERT_NE(GWGL::GetDeviceHolder().Device(), nullptr);
        SGR_setDisplayMode(640, 480, 1, 24, 32);
    }
    void TearDown() override
    {
        matchscene_shutdown();
        SGR_shutdown();
        WV_setServices(nullptr);
        // Drops the stored window handle before DestroyWindow makes it invalid.
        GWLAB::Display() = GWLAB::StoredDisplay {};
        GWGL::ForgetCapsRecords();
        DestroyWindow(host_);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        // The scope was made from the database's pointer, so it ends first.
        scope_.reset();
        db_.reset();
        data_.Close();
    }
    // The back end's start.
    void Start()
    {
        wv_loadColourTable();
        WV_initForBEFromDB();
        WV_initForBE();
        matchscene_init();
        matchscene_postLoad();
    }
    // One frame of the back-end loop; the frame is drawn and still open.
    void Frame()
    {
        WV_update();
        wv_refreshDirtyPlayers();
        matchscene_renderFrame();
    }
    EngineDataFolder data_;
    std::unique_ptr<dbtest::TestDb> db_;
    std::unique_ptr<Tabrin::Database::CurrentDatabaseScope> scope_;
    SampleMatch match_;
    HWND host_ = nullptr;
};

// The sample data's engine configuration (its path templates) in the data
// folder, read in.
inline void UseSampleConfiguration(EngineDataFolder const& data)
{
    // copy_file creates no folders: data2 must already be there, as it is once SetUp has copied
    // the sample scene.
    fs::copy_file(fs::path(OB2_TEST_SOURCE_DIR) / "data/sample/engine/data2/config.xml",
                  fs::path(data.Root()) / "data2/config.xml", fs::copy_options::overwrite_existing);
    GWLAB::Config::Initialize(GWLAB::Config::Instance());
}

inline std::uint32_t At(std::vector<std::uint32_t> const& px, int x, int y)
{
    // Rows are 640 pixels, the width SetUp gives the display mode, so (10, 2) is entry 1290. The
    // mask drops the top byte and leaves the three colour channels.
    return px[std::size_t(y * 640 + x)] & 0xFFFFFFu;
}

inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    // Compares channel by channel and ignores the top byte. The tolerance is inclusive: 0x10
    // against 0x15 passes with 5 and fails with 4.
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > tolerance)
            return false;
    return true;
}

inline bool Greenish(std::uint32_t c)
{
    int const r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
    // Green has to lead both others by more than 20: with red at 80, 100 is not enough and 101 is.
    return g > r + 20 && g > b + 20;
}

inline void SaveShot(char const* path)
{
    IDirect3DSurface9* back = nullptr;
    if (GWGL::GetDeviceHolder().GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK)
        return;
    // Widens byte by byte, so the path has to be plain ASCII to name the same file.
    std::u16string wide;
    for (char const* p = path; *p; ++p)
        wide += char16_t(static_cast<unsigned char>(*p));
    D3DXSaveSurfaceToFileW(wide.c_str(), D3DXIFF_BMP, back, nullptr, nullptr);
    // The back buffer came with a reference of its own; while one is held, Direct3D 9 refuses to
    // reset the device.
    back->Release();
}

}  // namespace matchscene_testing
