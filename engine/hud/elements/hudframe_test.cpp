// The HUD drawn through the frame core on the stand-in device: fixture
// pictures for the scoreboard, the radar and the shoot-out board, the real
// font manager for their texts, a 640 x 480 frame read back. With
// OB2_HUD_SHOT set the frames are also written there (NAME-play.ppm,
// NAME-shootout.ppm) to be looked at.
#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/kicktaker.h"
#include "engine/hud/elements/matchmenu.h"
#include "engine/hud/elements/onfield.h"
#include "engine/render/device/view.h"
#include "engine/render/frame/immediate.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/hud/elements/radar.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/render/frame/sgrview.h"

#include "engine/hud/elements/hudframe_testing.h"
#include "engine/hud/font/fonthost.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/frame/screen_testing.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/render/pitch/stadium.h"
#include "engine/render/textures/sprites.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/hud/elements/playertexts.h"
#include "engine/hud/overlay/textshapes.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "platform/testing/ftreference.h"
#include "tools/shapewriter/shapewriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string HudFooterShape()
{
    std::vector<FshImage> images;
    for (int i = 0; i < 5; ++i) {
        const std::string one = HudFixtureShape(240, 60, 0xff1a2a5au);
        FshImage im;
        char name[5];
        std::snprintf(name, sizeof name, "%04d", i);
        im.name = name;
        im.type = 0x7D;
        im.width = 240, im.height = 60;
        im.pixels.assign(std::size_t(240) * 60 * 4, 0);
        for (std::size_t p = 0; p < im.pixels.size(); p += 4)
            im.pixels[p] = 0x5a, im.pixels[p + 1] = 0x2a, im.pixels[p + 2] = std::uint8_t(0x1a + 20 * i), im.pixels[p + 3] = 0xff;
        images.push_back(im);
    }
    const std::vector<std::uint8_t> bytes = FSH_file(images);
    return std::string(bytes.begin(), bytes.end());
}

class HudFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data_.Open("ob2_hudframe_"));
        HudPutShape("data2/gui/hud/scoreboard/score_clock_long.fsh", 444, 60, 0xff202830u);
        HudPutShape("data2/gui/hud/scoreboard/logotype_clock_default.fsh", 90, 20, 0xff805010u);
        HudPutShape("data2/gui/hud/radar/radar.fsh", 300, 200, 0xff1e7a32u);
        HudPutShape("data2/gui/hud/radar/ball.fsh", 10, 10, 0xffffffffu);
        HudPutShape("data2/gui/hud/radar/player05.fsh", 12, 12, 0xffd02020u);
        HudPutShape("data2/gui/hud/radar/player04.fsh", 12, 12, 0xff2040e0u);
        data_.Put("data2/gui/hud/PK/footer_long.fsh", HudFooterShape());
        HudPutShape("data2/gui/hud/PK/result_box.fsh", 210, 40, 0xff101010u);
        HudPutShape("data2/gui/hud/PK/ox_icon01.fsh", 32, 32, 0xff20c040u);
        HudPutShape("data2/gui/hud/PK/ox_icon02.fsh", 32, 32, 0xffc02020u);
        HudPutShape("data2/gui/hud/PK/logo_gw106.fsh", 130, 44, 0xffc0a040u);
        for (int i = 1; i <= 6; ++i) {
            const std::string file = "data2/gui/hud/KickTakerChooser/freekick_window_" + std::to_string(i) + ".fsh";
            HudPutShape(file.c_str(), 173, 190, i <= 3 ? 0xff283848u : 0xff203040u);
        }
        HudPutShape("data2/gui/hud/KickTakerChooser/team_uparrow.fsh", 16, 12, 0xff808080u);
        HudPutShape("data2/gui/hud/KickTakerChooser/team_uparrow02.fsh", 22, 18, 0xffffe040u);
        HudPutShape("data2/gui/hud/KickTakerChooser/team_downarrow.fsh", 16, 12, 0xff808080u);
        HudPutShape("data2/gui/hud/KickTakerChooser/team_downarrow02.fsh", 22, 18, 0xffffe040u);
        HudPutShape("data2/gui/hud/KickTakerChooser/ability_icon.fsh", 14, 14, 0xffc0c0c0u);
        HudPutShape("data2/gui/hud/KickTakerChooser/ability_icon02.fsh", 14, 14, 0xffffa000u);
        HudPutShape("data2/gui/hud/namebar/bg_left.fsh", 454, 90, 0xff303a48u);
        HudPutShape("data2/gui/hud/namebar/bg_right.fsh", 454, 90, 0xff483a30u);
        HudPutShape("data2/gui/hud/namebar/power_bar_bg.fsh", 300, 10, 0xff101010u);
        HudPutShape("data2/gui/hud/namebar/power_bar.fsh", 298, 8, 0xffe0c020u);
        HudPutShape("data2/gui/hud/namebar/stamina_bar.fsh", 250, 12, 0xff20d060u);
        HudPutShape("data2/gui/hud/namebar/star.fsh", 30, 30, 0xfff0f040u);
        HudPutShape("data2/gui/hud/namebar/f_wd11.fsh", 30, 30, 0xff40f0f0u);
        data_.Put("data2/teams/emblems/t122__100.fsh", HudFixtureShape(150, 150, 0xffc03030u, "logo"));
        data_.Put("data2/teams/emblems/t122__101.fsh", HudFixtureShape(150, 150, 0xff3050c0u, "logo"));
        ASSERT_TRUE(screen_.Open(640, 480));
        ASSERT_TRUE(HudStartTestFonts(font_, bold_));
        PITCH_setup(3200.0f, 5000.0f, 0, 0);
        TEAM_getData(0).teamName = InlineString("Riverside");
        TEAM_getData(1).teamName = InlineString("Harbour");
        GWLAB::StadiumClock& clock = GWLAB::TheStadiumClock();
        std::strcpy(clock.minutes, "63");
        std::strcpy(clock.seconds, "27");
        std::strcpy(clock.home, "2");
        std::strcpy(clock.away, "1");
        WV_world().bShowClock = 1;
        WV_world().bShowRadarClock = 1;
        GAME_flow().gameState = GS_IN_PLAY;
        RULES_state().shootout = ShootoutRecord{};
        RULES_state().shootoutFinished = 0;
        ASSERT_TRUE(RMHUD::InitHUD());
    }
    void TearDown() override
    {
        RMHUD::ReleaseHUD();
        FontHostStop();
        GAME_flow().gameState = 0;
        RULES_state().shootout = ShootoutRecord{};
        screen_.Close();
        data_.Close();
    }
    // Each picture named as its sprite asks: the file name's first four letters.
    void HudPutShape(const char* path, int w, int h, std::uint32_t argb)
    {
        data_.Put(path, HudFixtureShape(w, h, argb, GWLAB::ImageSprite::ImageTagFromFile(path).c_str()));
    }
    std::vector<std::uint32_t> Frame(const char* name) { return HudRenderFrame(name); }
    EngineDataFolder data_;
    TestScreen screen_;
    std::vector<std::uint8_t> font_, bold_;
};

TEST_F(HudFrameTest, PlayShowsTheScoreboardAndTheRadar)
{
    const std::vector<std::uint32_t> px = Frame("hud-play");
    ASSERT_EQ(px.size(), 640u * 480u);
    const HudScreenBox& box = HUD_screenBox();
    // The scoreboard's box: virtual (centreX - 222, midTop + 19), 444 x 60.
    const int sx = int((box.centreX - 200.0f) * 0.4f), sy = int((box.midTop + 19.0f + 5.0f) * 0.4f);
    EXPECT_EQ(HudPixel(px, sx, sy), 0x202830u) << "the scoreboard's fill";
    // The radar at the bottom centre.
    const Radar::Layout& l = Radar::CurrentLayout();
    const int rx = int((l.x0 + l.width * 0.5f) * 0.4f), ry = int((l.y0 + 10.0f - Radar::kRadarBottomMargin) * 0.4f);
    EXPECT_EQ(HudPixel(px, rx, ry), 0x1e7a32u) << "the radar's fill";
    EXPECT_EQ(HudPixel(px, 5, 240), 0u) << "nothing at the left edge";
    // The home name's grey ink ends before the home score's box
    // (virtual centreX - 39).
    int last = -1;
    for (int y = int((box.midTop + 22.0f) * 0.4f); y < int((box.midTop + 50.0f) * 0.4f); ++y)
        for (int x = int((box.centreX - 222.0f) * 0.4f); x < int(box.centreX * 0.4f); ++x) {
            const std::uint32_t c = HudPixel(px, x, y);
            const int r = int(c >> 16), g = int((c >> 8) & 255), b = int(c & 255);
            if (r > 0x90 && std::abs(r - g) < 12 && std::abs(g - b) < 12 && x > last) last = x;
        }
    EXPECT_GT(last, 0) << "the home name";
    EXPECT_LT(last, int((box.centreX - 39.0f) * 0.4f)) << "the home name runs into the score";
}

TEST_F(HudFrameTest, TheShootoutBoardWithThreeGoalsAndTwoMisses)
{
    GAME_flow().gameState = GS_SHOOTOUT;
    const std::int32_t home[5] = {2, 1, 2, 2, 1}, away[5] = {2, 2, 1, 0, 0};
    for (int k = 0; k < 5; ++k) RULES_state().shootout.slots[0][k] = home[k], RULES_state().shootout.slots[1][k] = away[k];
    const std::vector<std::uint32_t> px = Frame("hud-shootout");
    int green = 0, red = 0;
    for (std::uint32_t c : px) {
        c &= 0xffffffu;
        green += c == 0x20c040u;
        red += c == 0xc02020u;
    }
    // 32-unit marks are 12.8 pixels: 5 goals and 3 misses of about 12 x 12
    // pixels each, the inner fill without the border.
    EXPECT_GT(green, 5 * 64);
    EXPECT_GT(red, 3 * 64);
    EXPECT_LT(red, green);
}

TEST_F(HudFrameTest, TheTakerChooserInTheTopRightCorner)
{
    std::unique_ptr<Player[]> players{new Player[4]()};
    TEAM_DEF_T& team = TEAM_getRecord(0);
    team.index = 0;
    team.playerCount = 4;
    // The candidates' texts are their match slots' HUD texts, found by
    // player id: the list order differs from the candidates' order.
    TEAM_DATA_T& data = TEAM_getData(0);
    data.playerCount = 4;
    for (int i = 0; i < 4; ++i) {
        PLAYER_DATA_T& d = data.players[3 - i];
        d.key = 500 + i;
        d.slot = i;
        d.names[0] = InlineString(("Taker " + std::to_string(i)).c_str());
        d.names[2] = InlineString();
        players[i].index = i;
        players[i].team = &team;
        players[i].dataIndex = 3 - i;
        team.players[i] = &players[i];
        WV_world().player[3 - i].jerseyNumber = 7 + i;
    }
    RMHUD::HudText_buildPlayerTexts();
    Player* taker = &players[2];
    EVENTBUS_send(202, &taker, sizeof taker);
    EVENTBUS_send(204);
    ASSERT_TRUE(KickTaker_window().visible);
    const std::vector<std::uint32_t> px = Frame("hud-chooser");
    EXPECT_EQ(std::u16string(KickTaker::ShownName()), u"Taker 3") << "the browsed candidate's own name";
    EXPECT_EQ(std::u16string(KickTaker::ShownNumber()), u"10");
    EVENTBUS_send(203);
    data.playerCount = 0;
    team.playerCount = 0;
    for (auto& p : team.players) p = nullptr;
    // The panel's first piece: virtual (rightEdge - 559, topEdge + 13).
    const HudScreenBox& box = HUD_screenBox();
    const int x = int((box.rightEdge - 559.0f + 20.0f) * 0.4f), y = int((box.topEdge + 13.0f + 60.0f) * 0.4f);
    EXPECT_EQ(HudPixel(px, x, y), 0x283848u) << "the panel";
    int lit = 0;
    for (std::uint32_t c : px) lit += (c & 0xffffffu) == 0xffe040u;
    EXPECT_GT(lit, 20) << "the stepped arrow is lit";
    // The browsed taker's name, in the second font (of the first's family):
    // white ink right of the number, virtual (x0 + 121, y0 + 341).
    int ink = 0;
    const float nx = box.rightEdge - 559.0f + 121.0f, ny = box.topEdge + 13.0f + 341.0f;
    for (int yy = int(ny * 0.4f) - 2; yy < int(ny * 0.4f) + 12; ++yy)
        for (int xx = int(nx * 0.4f); xx < int(nx * 0.4f) + 40 && xx < 640; ++xx)
            ink += (HudPixel(px, xx, yy) & 0xff) > 0xa0;
    EXPECT_GT(ink, 15) << "the taker's name";
}

void HudFillNameBarTeams()
{
    for (int t = 0; t < 2; ++t) {
        TEAM_DATA_T& d = TEAM_getData(t);
        d.teamId = 100 + t;
        d.playerCount = 11;
        for (int i = 0; i < 11; ++i) {
            PLAYER_DATA_T& p = d.players[i];
            p.slot = i;
            p.names[0] = InlineString(t == 0 ? "Arno Vidal" : "Kim.Minjun");
            p.names[2] = InlineString();
            p.cardKind = t == 0 ? 3 : 4;
            p.twoLineName = t == 1;
            p.nameParts[0] = InlineString(t == 1 ? "Kim." : "");
            p.nameParts[1] = InlineString(t == 1 ? "Minjun" : "");
        }
    }
}

TEST_F(HudFrameTest, NameBarsWithCrestFatiguePowerNameAndBadge)
{
    RMHUD::ReleaseHUD();
    HudFillNameBarTeams();
    ASSERT_TRUE(RMHUD::InitHUD());
    INDICATOR_resetForRestart();
    GAUGE_set(0, 0.5f);
    INDICATOR_write(0, 4, 0, 60, 0.5f, 0, 0, 0);
    INDICATOR_write(1, 11 + 7, 1, 60, 1.0f, 0, 0, 0);
    const std::vector<std::uint32_t> px = Frame("hud-namebars");
    // Steady play: a second frame with nothing changed renders no text.
    const std::uint64_t builds = GWLAB::GetTextureManager()->StringBuilds();
    Frame("hud-namebars-again");
    EXPECT_EQ(GWLAB::GetTextureManager()->StringBuilds(), builds) << "text re-rendered in steady play";
    INDICATOR_resetForRestart();
    GAUGE_resetAll();
    for (int t = 0; t < 2; ++t) TEAM_getData(t).playerCount = 0;
    const HudScreenBox& box = HUD_screenBox();
    const float lx = box.leftEdge2 + 19.0f, y = box.bottom - 111.0f, rx = box.rightEdge2 - 19.0f - 454.0f;
    auto at = [&](float vx, float vy) { return HudPixel(px, int(vx * 0.4f), int(vy * 0.4f)); };
    EXPECT_EQ(at(lx + 250.0f, y + 80.0f), 0x303a48u) << "the left plate";
    EXPECT_EQ(at(rx + 200.0f, y + 80.0f), 0x483a30u) << "the right plate";
    // Crests at scale 0.5 and alpha 0.6 over the plate: red on the left,
    // blue on the right.
    const std::uint32_t lc = at(lx + 33.0f + 37.0f, y + 7.0f + 37.0f), rc = at(rx + 366.0f + 37.0f, y + 7.0f + 37.0f);
    EXPECT_GT(lc >> 16, (lc >> 8) & 255) << std::hex << lc;
    EXPECT_GT(rc & 255, rc >> 16) << std::hex << rc;
    // The fatigue bar: half of 250 on the left, whole on the right.
    EXPECT_EQ(at(lx + 137.0f + 100.0f, y + 55.0f + 6.0f), 0x20d060u);
    EXPECT_NE(at(lx + 137.0f + 160.0f, y + 55.0f + 6.0f), 0x20d060u) << "cut at half";
    EXPECT_EQ(at(rx + 28.0f + 230.0f, y + 55.0f + 6.0f), 0x20d060u);
    // The home power bar at half, none on the right (no gauge shown).
    EXPECT_EQ(at(lx + 7.0f + 1.0f + 100.0f, y - 8.0f + 5.0f), 0xe0c020u);
    EXPECT_NE(at(lx + 7.0f + 1.0f + 200.0f, y - 8.0f + 5.0f), 0xe0c020u);
    EXPECT_NE(at(rx + 8.0f + 1.0f + 100.0f, y - 8.0f + 5.0f), 0xe0c020u);
    // The legendary star on the left, the world-eleven badge on the right.
    EXPECT_EQ(at(lx + 406.0f + 15.0f, y + 24.0f + 15.0f), 0xf0f040u);
    EXPECT_EQ(at(rx + 297.0f + 15.0f, y + 24.0f + 15.0f), 0x40f0f0u);
    // Name ink: grey on the left, white parts on the right.
    int grey = 0, white = 0;
    for (int yy = int((y + 22.0f) * 0.4f); yy < int((y + 48.0f) * 0.4f); ++yy) {
        for (int xx = int((lx + 146.0f) * 0.4f); xx < int((lx + 400.0f) * 0.4f); ++xx) grey += (HudPixel(px, xx, yy) & 0xff) > 0xa0;
        for (int xx = int((rx + 37.0f) * 0.4f); xx < int((rx + 290.0f) * 0.4f); ++xx) white += (HudPixel(px, xx, yy) & 0xff) > 0xa0;
    }
    EXPECT_GT(grey, 20) << "the home player's name";
    EXPECT_GT(white, 20) << "the away player's two name parts";
}

// A substitution in play: the player who came on shows in the name bar of
// the slot he took (the bar of the home side, bottom left).
TEST_F(HudFrameTest, TheNameBarShowsThePlayerWhoCameOn)
{
    RMHUD::ReleaseHUD();
    HudFillNameBarTeams();
    TEAM_DATA_T& home = TEAM_getData(0);
    PLAYER_DATA_T& sub = home.players[11];
    sub = home.players[10];
    sub.slot = 32;
    sub.names[0] = InlineString("Ola Berg");
    home.playerCount = 12;
    ASSERT_TRUE(RMHUD::InitHUD());
    EXPECT_EQ(std::string(RMHUD::HudText_nameText(0, 10)->text.c_str()), "Arno Vidal");
    home.players[11].slot = 10;
    home.players[10].slot = 32;
    const std::int32_t change[3] = {0, home.players[10].key, home.players[11].key};
    EVENTBUS_send(6, change, sizeof change);
    EXPECT_EQ(std::string(RMHUD::HudText_nameText(0, 10)->text.c_str()), "Ola Berg");
    INDICATOR_resetForRestart();
    INDICATOR_write(0, 10, 0, 60, 0.5f, 0, 0, 0);
    const std::vector<std::uint32_t> px = Frame("hud-namebar-substitute");
    INDICATOR_resetForRestart();
    for (int t = 0; t < 2; ++t) TEAM_getData(t).playerCount = 0;
    const HudScreenBox& box = HUD_screenBox();
    const float lx = box.leftEdge2 + 19.0f, y = box.bottom - 111.0f;
    int ink = 0;
    for (int yy = int((y + 22.0f) * 0.4f); yy < int((y + 48.0f) * 0.4f); ++yy)
        for (int xx = int((lx + 146.0f) * 0.4f); xx < int((lx + 400.0f) * 0.4f); ++xx) ink += (HudPixel(px, xx, yy) & 0xff) > 0xa0;
    EXPECT_GT(ink, 20) << "the substitute's name";
}

// The pitch seen from straight above (x right, z down the screen): the two
// offside lines across the pitch and a landing spot, drawn in the pitch
// pass.
TEST_F(HudFrameTest, OffsideLinesAndALandingSpotFromAbove)
{
    std::vector<std::unique_ptr<ORBAActor>> actors;
    std::unique_ptr<Player[]> players{new Player[22]()};
    for (int t = 0; t < 2; ++t) {
        TEAM_DEF_T& team = TEAM_getRecord(t);
        team.index = t;
        team.end = t;  // team 1 defends the goal at +z
        for (int i = 0; i < 11; ++i) {
            Player& p = players[t * 11 + i];
            p.index = i, p.team = &team;
            actors.push_back(std::make_unique<ORBAActor>(nullptr));
            p.actor = actors.back().get();
            p.actor->SetPosition(COORD3{0.0f, 0.0f, t == 1 ? 2000.0f - 150.0f * float(i) : -300.0f});
            team.players[i] = &p;
        }
    }
    players[5].actor->SetPosition(COORD3{0.0f, 0.0f, 1200.0f});  // the attacker, team 0
    INDICATOR_resetForRestart();
    OnField::ResetOffside();
    INDICATOR_write(0, 5, 5, 60, 10.0f, 0, 0, 1.0f);
    INDICATOR_write(1, -1, 19, 60, -600.0f, -900.0f, 0, 0);
    // Eye 6000 above the centre spot looking down.
    const float view[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -6000, 1};
    std::vector<std::uint32_t> px;
    for (int frame = 0; frame < 50; ++frame) {
        SGR_setClearColour(0.0f, 0.0f, 0.0f);
        SGR_setProjectionMode(kSGRPerspectiveProjection);
        SGR_setPerspective(60.0f, 10.0f, 30000.0f);
        SGR_setViewMatrix(view);
        SGR_beginFrame(true);
        SGR_currentView()->SetViewMatrix(view);
        SGR_currentView()->UpdateViewProjection();
        HUD_drawOnfieldIndicators();
        px = ReadBackBuffer();
        SGR_endFrame();
    }
    if (const char* dir = std::getenv("OB2_HUD_SHOT")) HudSavePpm(std::string(dir) + "/hud-offside.ppm", px, 640, 480);
    INDICATOR_resetForRestart();
    for (int t = 0; t < 2; ++t)
        for (auto& p : TEAM_getRecord(t).players) p = nullptr;
    // Each line: the colour over black at its ramp's alpha, in one band of
    // rows across the pitch: the defender's orange (z 1842, the second
    // last of team 1) below the attacker's red (z 1192).
    int redRow = -1, orangeRow = -1, spot = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t c = HudPixel(px, x, y);
            const int r = int(c >> 16), g = int((c >> 8) & 255), b = int(c & 255);
            if (x == 320 && r > 60 && g < r / 2 && b < r / 2 && redRow < 0) redRow = y;
            if (x == 320 && r > 60 && g > r / 2 && b < 20 && orangeRow < 0) orangeRow = y;
            if (x < 320 && y < 240 && r > 30 && g > r / 2 && b < 20) ++spot;
        }
    EXPECT_GE(redRow, 0) << "the attacker's line";
    EXPECT_GE(orangeRow, 0) << "the defender's line";
    EXPECT_GT(orangeRow, redRow) << "the defender's line is nearer the +z goal";
    EXPECT_GT(spot, 0) << "the landing spot";
}

// The two wider screens: the HUD's 1200 units high map to the screen's
// height, the screen box widens (1280 x 720) or narrows (1280 x 1024), and
// the bars keep to the corners.
// The right end of the scoreboard home name's grey ink in a frame of w x h
// (-1 when none): searched from the board's left edge to its centre.
int HomeNameInkEnd(const std::vector<std::uint32_t>& px, int w, int h)
{
    const float f = float(h) / 1200.0f;
    const HudScreenBox& box = HUD_screenBox();
    int last = -1;
    for (int y = int((box.midTop + 22.0f) * f); y < int((box.midTop + 50.0f) * f); ++y)
        for (int x = int((box.centreX - 222.0f) * f); x < int(box.centreX * f); ++x) {
            const std::uint32_t c = px[std::size_t(y) * w + x] & 0xffffffu;
            const int r = int(c >> 16), g = int((c >> 8) & 255), b = int(c & 255);
            if (r > 0x90 && std::abs(r - g) < 12 && std::abs(g - b) < 12 && x > last) last = x;
        }
    return last;
}

TEST_F(HudFrameTest, TheKoreanBoardsLongHomeNameEndsBeforeTheScore)
{
    // The short layout puts the home name 121 left of the centre and the
    // home score's box 39 left of it: a long name shrinks to fit between,
    // measured in the face it is drawn in. A Hangul name lacks glyphs in
    // the body font and is drawn in the regional one (here a real Korean
    // face), so it must be measured there too.
    const std::vector<std::uint8_t> korean =
        platform::testing::ReadFileBytes("/usr/share/fonts/truetype/nanum/NanumGothic.ttf");
    if (korean.empty()) GTEST_SKIP() << "no Korean face";
    TestSettingsStore store;
    Settings::Instance().SetString("ISO_TYPE", "kor");
    FontHostStop();
    const FontTableEntry table[2] = {{font_.data(), font_.size()}, {korean.data(), korean.size()}};
    FontHostStart(table, 2);
    struct Size {
        int w, h;
        const char* name;
    } sizes[] = {{1280, 1024, "hud-kor-1280x1024"}, {800, 600, "hud-kor-800x600"}};
    for (const char* home : {"Riverside Rovers", "\xec\x84\x9c\xec\x9a\xb8 \xed\x83\x80\xec\x9d\xb4\xea\xb1\xb0\xec\xa6\x88"})
        for (const Size& z : sizes) {
            TEAM_getData(0).teamName = InlineString(home);
            RMHUD::ReleaseHUD();
            screen_.Close();
            ASSERT_TRUE(screen_.Open(float(z.w), float(z.h)));
            ASSERT_TRUE(RMHUD::InitHUD());
            const std::string shot = std::string(z.name) + (home[0] == 'R' ? "-latin" : "-hangul");
            const std::vector<std::uint32_t> px = HudRenderFrameAt(shot, z.w, z.h);
            ASSERT_EQ(px.size(), std::size_t(z.w) * z.h) << shot;
            const float f = float(z.h) / 1200.0f;
            const int end = HomeNameInkEnd(px, z.w, z.h);
            EXPECT_GT(end, int((HUD_screenBox().centreX - 121.0f) * f)) << shot << ": the home name";
            EXPECT_LT(end, int((HUD_screenBox().centreX - 39.0f) * f)) << shot << ": the home name runs into the score";
        }
    TEAM_getData(0).teamName = InlineString("Riverside");
    RMHUD::ReleaseHUD();
    FontHostStop();
    ASSERT_TRUE(HudStartTestFonts(font_, bold_));
    screen_.Close();
    ASSERT_TRUE(screen_.Open(640, 480));
    ASSERT_TRUE(RMHUD::InitHUD());
}

TEST_F(HudFrameTest, NameBarsAndScoreboardAt1280x720And1280x1024)
{
    struct Size {
        int w, h;
        const char* name;
    } sizes[] = {{1280, 720, "hud-1280x720"}, {1280, 1024, "hud-1280x1024"}};
    for (const Size& z : sizes) {
        RMHUD::ReleaseHUD();
        screen_.Close();
        ASSERT_TRUE(screen_.Open(float(z.w), float(z.h)));
        HudFillNameBarTeams();
        ASSERT_TRUE(RMHUD::InitHUD());
        INDICATOR_resetForRestart();
        INDICATOR_write(0, 4, 0, 60, 0.5f, 0, 0, 0);
        INDICATOR_write(1, 11 + 7, 1, 60, 1.0f, 0, 0, 0);
        const std::vector<std::uint32_t> px = HudRenderFrameAt(z.name, z.w, z.h);
        ASSERT_EQ(px.size(), std::size_t(z.w) * z.h) << z.name;
        INDICATOR_resetForRestart();
        const float f = float(z.h) / 1200.0f;
        const HudScreenBox& box = HUD_screenBox();
        auto at = [&](float vx, float vy) {
            const int x = int(vx * f), y = int(vy * f);
            return x >= 0 && x < z.w && y >= 0 && y < z.h ? px[std::size_t(y) * z.w + x] & 0xffffffu : 0xdeadu;
        };
        const float y = box.bottom - 111.0f, lx = box.leftEdge2 + 19.0f, rx = box.rightEdge2 - 19.0f - 454.0f;
        EXPECT_EQ(at(lx + 250.0f, y + 80.0f), 0x303a48u) << z.name << ": the left plate";
        EXPECT_EQ(at(rx + 200.0f, y + 80.0f), 0x483a30u) << z.name << ": the right plate";
        EXPECT_EQ(at(rx + 454.0f + 10.0f, y + 80.0f), 0u) << z.name << ": nothing right of the right plate";
        EXPECT_NEAR((rx + 454.0f + 19.0f) * f, float(z.w), 1.0f) << z.name << ": the right bar keeps 19 from the edge";
        EXPECT_EQ(at(box.centreX - 200.0f, box.midTop + 24.0f), 0x202830u) << z.name << ": the scoreboard";
    }
    for (int t = 0; t < 2; ++t) TEAM_getData(t).playerCount = 0;
    RMHUD::ReleaseHUD();
    screen_.Close();
    ASSERT_TRUE(screen_.Open(640, 480));
    ASSERT_TRUE(RMHUD::InitHUD());
}

}  // namespace
