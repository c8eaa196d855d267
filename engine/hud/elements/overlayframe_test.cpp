// The HUD's overlays drawn through the frame core on the stand-in device:
// the tactics displays, the skill-move list, the advantage mark and the
// distance box from their indicators; the online overlays of a scripted
// session with chat lines, notices, the wait box and the online message;
// the replay mark and the item notices. With OB2_HUD_SHOT set the frames
// are written there (NAME.ppm) to be looked at.
#include "engine/data/db/dbmodes.h"
#include "engine/data/db/langdb.h"
#include "engine/hud/elements/dazuri.h"
#include "engine/hud/elements/dekeicons.h"
#include "engine/hud/elements/hudframe_testing.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/itemnotices.h"
#include "engine/hud/elements/matchmenu.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/hud/elements/smallboxes.h"
#include "engine/hud/elements/tactics.h"
#include "engine/hud/elements/tutorialhelp.h"
#include "engine/hud/font/fonthost.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/notice/chatlists.h"
#include "engine/platform/notice/noticeboard.h"
#include "engine/platform/notice/onscreenmessage.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/render/frame/screen_testing.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/sim/match/eventbus.h"
#include "engine/render/textures/sprites.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/items.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/practice/tutorial.h"
#include "platform/testing/ftreference.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<DazuriHud::PeerEntry> g_frameEntries;
bool g_frameReplay = false;

int CountColour(const std::vector<std::uint32_t>& px, std::uint32_t rgb, int x0 = 0, int y0 = 0, int x1 = 640,
                int y1 = 480)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += HudPixel(px, x, y) == rgb;
    return n;
}

int CountBright(const std::vector<std::uint32_t>& px, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t c = HudPixel(px, x, y);
            n += ((c >> 16) & 255) > 160 && ((c >> 8) & 255) > 160 && (c & 255) > 160;
        }
    return n;
}

// Tesseract's reading of a cut-out of a frame (WxH+X+Y), enlarged and
// turned dark on light.
std::string HudOcr(const std::vector<std::uint32_t>& px, const std::string& crop, const char* scale, const char* psm,
                   const char* languages)
{
    const std::filesystem::path shot = UniqueTempPath("ob2_hud_ocr", ".ppm");
    HudSavePpm(shot.string(), px, 640, 480);
    const std::string prepared = shot.string() + ".png";
    const std::string command = "convert '" + shot.string() + "' -crop " + crop + " +repage -resize " + scale +
                                " -colorspace Gray -negate -bordercolor white -border 20 '" + prepared +
                                "' && OMP_THREAD_LIMIT=1 tesseract '" + prepared + "' - -l " + languages +
                                " --psm " + psm + " 2>/dev/null; rm -f '" + prepared + "'";
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, pipe)) out += buf;
        pclose(pipe);
    }
    std::filesystem::remove(shot);
    return out;
}

bool HaveTesseract()
{
    return std::system("command -v tesseract >/dev/null && command -v convert >/dev/null") == 0;
}

class OverlayFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data_.Open("ob2_overlayframe_"));
        Put("data2/gui/hud/TacticalMenu/tactical_menu01.fsh", 56, 34, 0xff304060u);
        Put("data2/gui/hud/TacticalMenu/tactical_menu02.fsh", 56, 34, 0xff30a0e0u);
        Put("data2/gui/hud/Deke/skill_menu01.fsh", 260, 34, 0xff2a8040u);
        Put("data2/gui/hud/RefAdvantage/continued.fsh", 120, 40, 0xffe0c020u);
        Put("data2/gui/hud/DistanceToNet/distance.fsh", 300, 80, 0xff603080u);
        Put("data2/gui/hud/PingMeter/state_ball01.fsh", 20, 20, 0xff20e020u);
        Put("data2/gui/hud/PingMeter/state_ball02.fsh", 20, 20, 0xffe0e020u);
        Put("data2/gui/hud/PingMeter/state_ball03.fsh", 20, 20, 0xffe02020u);
        Put("data2/gui/hud/Announcement/ingame_textbox_top.fsh", 500, 40, 0xff203050u);
        Put("data2/gui/hud/WaitResponse/common_msg.fsh", 806, 100, 0xff282828u);
        for (int i = 1; i <= 4; ++i)
            Put(("data2/gui/hud/WaitResponse/network_ping_ball0" + std::to_string(i) + ".fsh").c_str(), 24, 24,
                0xff40c0ffu);
        Put("data2/gui/hud/watermark/replay_gw.fsh", 160, 50, 0xffc06010u);
        Put("data2/gui/hud/watermark/replay_c.fsh", 30, 30, 0xffff2050u);
        Put("data2/gui/hud/items/item0.fsh", 40, 40, 0xffa0ff40u);
        Put("data2/gui/hud/items/item1.fsh", 40, 40, 0xff40a0ffu);
        Put("data2/gui/hud/Tutorial/clock_training.fsh", 60, 60, 0xff803020u);
        ASSERT_TRUE(screen_.Open(640, 480));
        ASSERT_TRUE(HudStartTestFonts(font_, bold_));
        PITCH_setup(3200.0f, 5000.0f, 0, 0);
        TEAM_getRecord(0).end = 1;
        TEAM_getRecord(1).end = 0;
        GAME_flow().gameState = GS_IN_PLAY;
        WV_world().bShowClock = 0;
        WV_world().bShowRadarClock = 0;
        INDICATOR_table() = IndicatorTable{};
        // No taker chooser left open by an earlier test over players gone.
        KickTaker_window() = KickTakerWindow{};
        RMHUD::HudSources sources;
        sources.localController = [] { return std::int32_t(-1); };
        sources.replayShowing = [] { return g_frameReplay; };
        RMHUD::SetHudSources(sources);
        DekeIcons::SetSlotIdSource([](std::int32_t side, std::int32_t slot) {
            return side == 0 && slot != 2 ? std::int32_t(5000038 + slot) : std::int32_t(0);
        });
    }
    void TearDown() override
    {
        RMHUD::ReleaseHUD();
        DekeIcons::SetSlotIdSource(nullptr);
        RMHUD::SetHudSources(RMHUD::HudSources());
        DazuriHud::Peer() = DazuriHud::PeerServices();
        ITEM_clearAll();
        ITEM_setup() = ItemSetup{};
        TutorialHud::TutorialServices() = TutorialHud::Services();
        TutorialReset();
        TUTORIAL_message().Show("");
        ChatLists::Get().Clear();
        NoticeBoard::Get().Clear();
        Choreo::Message() = Choreo::OnlineMessage();
        INDICATOR_table() = IndicatorTable{};
        g_frameReplay = false;
        FontHostStop();
        GAME_flow().gameState = 0;
        screen_.Close();
        data_.Close();
    }
    void Put(const char* path, int w, int h, std::uint32_t argb)
    {
        data_.Put(path, HudFixtureShape(w, h, argb, GWLAB::ImageSprite::ImageTagFromFile(path).c_str()));
    }
    std::vector<std::uint32_t> Frame(const char* name, bool chat = false) { return HudRenderFrame(name, chat); }
    EngineDataFolder data_;
    TestScreen screen_;
    std::vector<std::uint8_t> font_, bold_;
};

TEST_F(OverlayFrameTest, TacticsSkillMovesAndTheAdvantageMark)
{
    ASSERT_TRUE(RMHUD::InitHUD());
    ASSERT_TRUE(INDICATOR_add(nullptr, 17, 120, 0.0f, 0, 0, 0));   // tactic icons, side 0
    ASSERT_TRUE(INDICATOR_add(nullptr, 13, 100, 1.0f, 0, 0, 0));   // mode menu, side 1
    ASSERT_TRUE(INDICATOR_add(nullptr, 22, 100, 0.0f, 0, 0, 0));   // skill slot 1, side 0
    ASSERT_TRUE(INDICATOR_add(nullptr, 8, 120, 30.0f, 30.0f, 0, 0));  // advantage
    for (int i = 0; i < 40; ++i) INDICATOR_tick();
    std::uint8_t keys[12] = {};
    keys[5] = keys[8] = 1;  // keys 8 and 4 apply
    EVENTBUS_send(190, keys, sizeof keys);
    const std::vector<std::uint32_t> px = Frame("hud-tactics");
    const HudScreenBox& b = HUD_screenBox();
    // Two lit tiles and two dim ones in the lower left corner.
    const int lowerLeft = int(b.bottom * 0.4f) - 140;
    EXPECT_GT(CountColour(px, 0x30a0e0u, 0, lowerLeft, 200, 480), 2 * 150);
    EXPECT_GT(CountColour(px, 0x304060u, 0, lowerLeft, 200, 480), 2 * 150);
    // The skill bar in the top left corner, 60 of its 100 ticks left.
    EXPECT_GT(CountColour(px, 0x2a8040u, 0, 0, 200, 60), 300);
    // The mode menu's dim tile on the right side.
    EXPECT_GT(CountColour(px, 0x304060u, 400, lowerLeft - 60, 640, 480), 150);
    // The advantage mark at (20, 194).
    EXPECT_GT(CountColour(px, 0xe0c020u, 0, 70, 70, 100), 200);
}

TEST_F(OverlayFrameTest, OnlineOverlaysOfASession)
{
    g_frameEntries = {{"Ahn", 0, true, 120, true}, {"Bae", 0, true, 260, false}, {"Choi", 1, true, 450, false}};
    DazuriHud::PeerServices& p = DazuriHud::Peer();
    p.exists = [] { return true; };
    p.entryCount = [] { return std::int32_t(g_frameEntries.size()); };
    p.entry = [](std::int32_t i, DazuriHud::PeerEntry* out) {
        *out = g_frameEntries[std::size_t(i)];
        return true;
    };
    p.setupMode = [] { return std::int32_t(1); };
    p.connectionType = [](std::int32_t) { return std::int32_t(1); };
    p.connectionDetail = [] { return true; };
    p.waitingForPeer = [] { return true; };
    ASSERT_TRUE(RMHUD::InitHUD());
    ChatLists::Get().Post(0, u"Ahn: good pass!", 0xffff80);
    ChatLists::Get().Post(1, u"Choi: watch the left", 0x80ffff);
    for (int i = 0; i < 20; ++i) ChatLists::Get().Age();
    NoticeBoard::Get().SetMessage("Server notice", -1, 0);
    NoticeBoard::Get().SetTwoLine("Referee", "The match resumes shortly");
    Choreo::Message().waiting = true;
    Choreo::Message().line1 = "Waiting for the other player";
    INDICATOR_write(0, 3, 0, 60, 0, 0, 0, 0);  // a name bar: the ping meter rides with it
    const std::vector<std::uint32_t> px = Frame("hud-online", true);
    // Ping balls along the bottom: 260 ms yellow, 450 ms red; the local
    // user's own ping is not shown.
    EXPECT_GT(CountColour(px, 0xe0e020u, 0, 440, 640, 480), 15);
    EXPECT_GT(CountColour(px, 0xe02020u, 0, 440, 640, 480), 15);
    EXPECT_EQ(CountColour(px, 0x20e020u, 0, 440, 640, 480), 0);
    // The wait box in the middle with its ball.
    const HudScreenBox& b = HUD_screenBox();
    const int boxTop = int((b.midTop + 177.0f) * 0.4f);
    EXPECT_GT(CountColour(px, 0x282828u, 0, boxTop, 640, boxTop + 40), 5000);
    EXPECT_GT(CountColour(px, 0x40c0ffu, 0, boxTop, 640, boxTop + 40), 40);
    // The top notice's text at the top.
    EXPECT_GT(CountBright(px, 240, 0, 400, 8), 5);
}

TEST_F(OverlayFrameTest, ItemNoticesAndTheReplayMark)
{
    const std::int32_t savedSide = CONTROL_slot(0).side;
    CONTROL_slot(0).side = 0;
    RMHUD::HudSources sources;
    sources.localController = [] { return std::int32_t(0); };
    sources.replayShowing = [] { return g_frameReplay; };
    RMHUD::SetHudSources(sources);
    ItemRecord* items = ITEM_list(0);
    for (int i = 0; i < 2; ++i) {
        items[i].state = ITEM_READY, items[i].type = i;
        std::snprintf(items[i].name, sizeof items[i].name, "data2/gui/hud/items/item%d", i);
    }
    WV_world().bShowClock = 1;
    // A match set up without items shows none; one with items, to its one
    // local user, shows the notices.
    ASSERT_TRUE(RMHUD::InitHUD());
    EXPECT_EQ(ItemNotices::Renderer().notices[0].state, ItemNotices::kNone) << "items off in the set-up";
    RMHUD::ReleaseHUD();
    ITEM_setup().enabled = true;
    ITEM_setup().userCount = 1;
    ASSERT_TRUE(RMHUD::InitHUD());
    EXPECT_EQ(ItemNotices::Renderer().notices[0].state, ItemNotices::kWaiting);
    Frame("hud-items-waiting");
    items[1].state = ITEM_ACTIVE;
    for (int i = 0; i < 12; ++i) ItemNotices::Update(true);
    const std::vector<std::uint32_t> px = Frame("hud-items");
    // The waiting item in the top-left row, the triggered one sliding right.
    EXPECT_GT(CountColour(px, 0xa0ff40u, 0, 0, 60, 30), 50);
    EXPECT_GT(CountColour(px, 0x40a0ffu, 60, 0, 640, 60), 50);
    g_frameReplay = true;
    const std::vector<std::uint32_t> replay = Frame("hud-replay");
    CONTROL_slot(0).side = savedSide;
    // The replay logo in the top right corner; no item notices in a replay.
    EXPECT_GT(CountColour(replay, 0xc06010u, 400, 0, 640, 60), 300);
    EXPECT_EQ(CountColour(replay, 0xa0ff40u), 0);
}

}  // namespace

namespace {

// Pixels whose green stands well above red and blue: the control names.
int CountNameGreen(const std::vector<std::uint32_t>& px, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t c = HudPixel(px, x, y);
            const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            n += g > 120 && g > r + 40 && g > b + 60;
        }
    return n;
}

}  // namespace

// A lesson on screen: the tutorial's message in the basic-control panel at
// the top, its second line a row below, the bound control's name in green,
// the free play's countdown on the clock beside the panel; and the notice
// board's slots over it, a single notice in the middle.
TEST_F(OverlayFrameTest, TheTutorialsMessageClockAndTheNotices)
{
    TutorialHud::TutorialServices().practiceMode = [] { return std::int32_t(34); };
    ASSERT_TRUE(RMHUD::InitHUD());
    TUTORIAL_message().Show("Press {0} to pass the ball\nto a team-mate nearby");
    TUTORIAL_message().FillPlaceholder("S");
    TUTORIAL_state().timerText = "06";
    NoticeBoard::Get().SetNotice("Screenshot saved", 1000);
    const std::vector<std::uint32_t> px = Frame("hud-tutorial");
    const TutorialHud::PracticeMessageTable& t = TutorialHud::Messages();
    ASSERT_EQ(t.last, 9);
    EXPECT_EQ(t.runs[1].colour, TutorialHud::kTutorialNameColour);
    EXPECT_TRUE(t.runs[0].text == u"Press");
    EXPECT_TRUE(t.runs[1].text == u" S");
    EXPECT_TRUE(t.runs[6].text == u"to") << "a row starts without a blank";
    EXPECT_EQ(t.runs[6].values[4], 1) << "the line feed starts the second row";
    // Rows at 31 and 61 virtual units down (12 and 24 pixels), from the
    // panel's left + 291.
    const HudScreenBox& b = HUD_screenBox();
    const int left = int((b.centreX - 572.0f + 291.0f) * 0.4f);
    EXPECT_GT(CountBright(px, left, 10, left + 200, 22), 20) << "the first row";
    EXPECT_GT(CountBright(px, left, 22, left + 200, 34), 20) << "the second row";
    EXPECT_GT(CountNameGreen(px, left, 10, left + 100, 22), 5) << "the control's name";
    // The clock at the panel's right end with its text.
    EXPECT_GT(CountColour(px, 0x803020u, 0, 0, 640, 40), 100);
    EXPECT_EQ(TutorialHud::TimerText().text, "06");
    // The single notice in the middle of the screen.
    EXPECT_GT(CountBright(px, 200, 100, 440, 140), 10);

    // A cleared countdown leaves no clock; a hidden message no runs.
    TUTORIAL_state().timerText.clear();
    TUTORIAL_message().Hide();
    const std::vector<std::uint32_t> after = Frame("hud-tutorial-hidden");
    EXPECT_EQ(CountColour(after, 0x803020u, 0, 0, 640, 40), 0);
    EXPECT_EQ(TutorialHud::Messages().last, -1);
    EXPECT_LT(CountBright(after, left, 10, left + 200, 34), 5);
}

// A lesson's text in Korean: the Hangul words take the Korean face (not the
// body font's empty boxes) on both rows, the control's name stays green.
TEST_F(OverlayFrameTest, TheTutorialsMessageInKorean)
{
    TutorialHud::TutorialServices().practiceMode = [] { return std::int32_t(31); };
    const auto korean = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/nanum/NanumGothic.ttf");
    ASSERT_FALSE(korean.empty());
    const HudScreenBox& b = HUD_screenBox();
    auto show = [] {
        TUTORIAL_message().Show("{0} \xED\x82\xA4\xEB\xA5\xBC \xEB\x88\x8C\xEB\x9F\xAC\n"
                                "\xEA\xB0\x80\xEA\xB9\x8C\xEC\x9A\xB4 \xEB\x8F\x99\xEB\xA3\x8C\xEC\x97\x90\xEA\xB2\x8C "
                                "\xED\x8C\xA8\xEC\x8A\xA4\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94.");
        TUTORIAL_message().FillPlaceholder("S");
    };
    // The body fonts alone, then with the Korean face where the game loads
    // it, as the face after the body font.
    ASSERT_TRUE(RMHUD::InitHUD());
    show();
    const std::vector<std::uint32_t> boxes = Frame("hud-tutorial-kor-nofont");
    RMHUD::ReleaseHUD();
    // The rendered words are kept by their text and font number: drop them.
    GWLAB::GetTextureManager()->DestroyAll();
    const FontTableEntry table[2] = {{font_.data(), font_.size()}, {korean.data(), korean.size()}};
    FontHostStart(table, 2);
    ASSERT_TRUE(RMHUD::InitHUD());
    show();
    const std::vector<std::uint32_t> px = Frame("hud-tutorial-kor");
    const TutorialHud::PracticeMessageTable& t = TutorialHud::Messages();
    ASSERT_EQ(t.last, 5);
    EXPECT_TRUE(t.runs[0].text == u"S");
    EXPECT_EQ(t.runs[0].colour, TutorialHud::kTutorialNameColour);
    EXPECT_TRUE(t.runs[3].text == u"\uAC00\uAE4C\uC6B4");
    EXPECT_EQ(t.runs[3].values[4], 1);
    const int left = int((b.centreX - 572.0f + 291.0f) * 0.4f);
    // The one-letter name is some 6 pixels tall here: its strokes, which the
    // engine's light hinting leaves unsnapped, give five strongly green
    // pixels.
    EXPECT_GE(CountNameGreen(px, left, 10, left + 40, 22), 5) << "the control's name";
    for (int row = 0; row < 2; ++row) {
        const int y0 = 10 + 12 * row, y1 = y0 + 12;
        EXPECT_GT(CountBright(px, left, y0, left + 200, y1), 20) << "row " << row;
        int differ = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = left; x < left + 200; ++x) differ += HudPixel(px, x, y) != HudPixel(boxes, x, y);
        EXPECT_GT(differ, 20) << "row " << row << " drawn as without the Korean face";
    }
}

// The mentality menu names the side's state with a text of the language
// database: the sample Korean database, opened as the engine's start-up
// opens it, drawn with the Korean face. Without the database the menu shows
// its tile and key label only.
TEST_F(OverlayFrameTest, TheMentalityMenuNamesItsStateFromTheLanguageDatabase)
{
    using namespace Tabrin::Database;
    const auto korean = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/nanum/NanumGothic.ttf");
    const auto sample = platform::testing::ReadFileBytes(OB2_ENGINE_SAMPLE_DATA "/data2/lang/kor.db");
    ASSERT_FALSE(korean.empty());
    ASSERT_FALSE(sample.empty());
    const FontTableEntry table[2] = {{font_.data(), font_.size()}, {korean.data(), korean.size()}};
    FontHostStart(table, 2);
    auto frame = [](const char* name) {
        std::vector<std::uint32_t> px;
        if (!RMHUD::InitHUD()) return px;
        INDICATOR_table() = IndicatorTable{};
        if (INDICATOR_add(nullptr, 13, 100, 0.0f, 0, 0, 0)) {  // mode menu, side 0, state 0
            for (int i = 0; i < 10; ++i) INDICATOR_tick();
            px = HudRenderFrame(name, false);
        }
        RMHUD::ReleaseHUD();
        GWLAB::GetTextureManager()->DestroyAll();
        return px;
    };
    LangDB::SetFolder("data2/lang/");
    Settings::Instance().SetString("OPTIONS/DEFAULT_TEXT_LANGUAGE", "kor");
    ResetDatabasesForTesting();
    LangDB::Instance().Init();
    DatabaseStartUp();
    const std::vector<std::uint32_t> without = frame("hud-mentality-nodb");
    ResetDatabasesForTesting();
    data_.Put("data2/lang/kor.db", std::string(sample.begin(), sample.end()));
    LangDB::Instance().Init();
    DatabaseStartUp();
    EXPECT_STREQ(LangDB::Instance().GetString(5000037).c_str(), "\xEA\xB7\xA0\xED\x98\x95");  // state 0
    const std::vector<std::uint32_t> with = frame("hud-mentality");
    ResetDatabasesForTesting();
    ASSERT_EQ(with.size(), std::size_t(640 * 480));
    ASSERT_EQ(without.size(), with.size());
    // The tile in the lower left in both frames; the name beside it only
    // with the database.
    const int lowerLeft = int(HUD_screenBox().bottom * 0.4f) - 140;
    EXPECT_GT(CountColour(without, 0x304060u, 0, lowerLeft, 200, 480), 150);
    EXPECT_GT(CountColour(with, 0x304060u, 0, lowerLeft, 200, 480), 150);
    // The name's light grey ink (peak alpha 168, part way into its fade)
    // right of the tile, which ends 36 pixels in.
    auto ink = [lowerLeft](const std::vector<std::uint32_t>& px) {
        int n = 0;
        for (int y = lowerLeft; y < 480; ++y)
            for (int x = 37; x < 200; ++x) {
                const std::uint32_t c = HudPixel(px, x, y);
                n += ((c >> 16) & 255) > 96 && ((c >> 8) & 255) > 96 && (c & 255) > 96;
            }
        return n;
    };
    EXPECT_EQ(ink(without), 0) << "a name drawn without the database";
    EXPECT_GT(ink(with), 20) << "no name drawn beside the tile";
}

// Every text the match's HUD, its beginner help and pause notices read has
// a sample text in both sample languages: a missing one leaves its box or label blank.
TEST_F(OverlayFrameTest, TheSampleLanguagesHoldTheMatchHudsTexts)
{
    using namespace Tabrin::Database;
    static const std::int32_t kIds[] = {115,     5000009, 5000010, 436,     1370,    5000002, 5000003, 784,
                                        5756,    5000030, 5000031, 5000032, 5000033, 5000035, 5000036, 5000037,
                                        10038,   10039,   10040,   10041,   10042,   10043,   10044,   10045,
                                        5426,    10029,
                                        // The in-match chat's notices.
                                        5000004, 5000005, 5000006, 5000007, 5000008, 5000055, 5000056,
                                        // The beginner help's titles and key actions.
                                        762, 870, 882, 883, 886, 892, 5000012, 5000013, 5000014, 5000016,
                                        5000017, 5000018, 5000019, 5000020, 5000021, 5000022, 5000023, 5000024,
                                        5000025, 5000026, 5000027, 5000029};
    LangDB::SetFolder("data2/lang/");
    for (const char* code : {"kor", "eng"}) {
        const auto bytes =
            platform::testing::ReadFileBytes(std::string(OB2_ENGINE_SAMPLE_DATA "/data2/lang/") + code + ".db");
        ASSERT_FALSE(bytes.empty()) << code;
        data_.Put(std::string("data2/lang/") + code + ".db", std::string(bytes.begin(), bytes.end()));
        Settings::Instance().SetString("OPTIONS/DEFAULT_TEXT_LANGUAGE", code);
        ResetDatabasesForTesting();
        LangDB::Instance().Init();
        DatabaseStartUp();
        for (std::int32_t id : kIds)
            EXPECT_GT(LangDB::Instance().GetString(id).size(), 0) << code << " text " << id;
    }
    ResetDatabasesForTesting();
}

// ---- In-match chat: the open entry line over the HUD's chat lists.
#include "engine/hud/elements/chatmanager.h"

namespace {

// The chat's face on the HUD's own screen, font manager and quads.
struct FrameChat : ChatSystem::IChatInterface {
  std::int32_t ScreenWidth() override { return std::int32_t(HUD_screenBox().rightEdge2); }
  std::int32_t ScreenHeight() override { return std::int32_t(HUD_screenBox().bottomEdge2); }
  bool TeamChatMode() override { return false; }
  HWND GameWindow() override { return nullptr; }
  bool LineFits(const char16_t*) override { return true; }
  void MeasureText(std::int32_t font, const char16_t* text, float size, ChatSystem::ChatRect* r, bool) override {
    std::int32_t w = 0, h = 0;
    if (text && text[0]) GWLAB::GetFontServices()->measure(font, text, std::int32_t(size), &w, &h, 0, 0, false, 0, 0);
    r->right = r->left + float(w);
    r->bottom = r->top + float(h);
  }
  void DrawRect(std::uint32_t colour, float x, float y, float w, float h) override {
    GWLAB::GouraudSprite q;
    q.SetColour(colour);
    q.SetPosition(x, y);
    q.SetSize(w, h);
    q.Draw();
  }
  void DrawImage(GWLAB::TexturedSprite*, std::uint32_t, const ChatSystem::ChatRect&) override {}
  bool AdvancedChat() override { return true; }
  bool SendPacket(const char*, const void*, std::int32_t, std::int32_t) override { return true; }
  bool ReceivePacket(const char*, void*, std::int32_t, std::int32_t) override { return false; }
  void SubmitLine(const char16_t*) override {}
  void DrawChatHud() override {}
};

}  // namespace

TEST_F(OverlayFrameTest, TheOpenChatLineShowsItsBoxTheAllLabelTheIndicatorAndTheLines)
{
  const auto box = platform::testing::ReadFileBytes(OB2_ENGINE_SAMPLE_DATA "/data2/gui/hud/chatting/chatting_box.fsh");
  ASSERT_FALSE(box.empty()) << "the build makes the chat box picture";
  data_.Put("data2/gui/hud/chatting/chatting_box.fsh", std::string(box.begin(), box.end()));
  DazuriHud::PeerServices& p = DazuriHud::Peer();
  p.exists = [] { return true; };
  p.entryCount = [] { return std::int32_t(0); };
  p.setupMode = [] { return std::int32_t(1); };
  ASSERT_TRUE(RMHUD::InitHUD());
  FrameChat face;
  ChatSystem::ChatManager chat(&face);
  chat.Setup("host", 0);
  chat.SetChatEnabled(true);
  chat.Open();
  bool handled = false;
  for (char16_t c : std::u16string(u"see you")) chat.HandleMessage(WM_CHAR, c, 0, &handled);
  ChatLists::Get().Post(0, u"host: Good luck", ChatSystem::kChatColourAll);
  ChatLists::Get().Post(0, u"guest: Nice pass", ChatSystem::kChatColourAll);
  for (int i = 0; i < 20; ++i) ChatLists::Get().Age();
  // The block of lines slides up 2 units a frame until both show.
  for (int f = 0; f < 12; ++f) Frame("hud-chat-slide", true);
  const std::vector<std::uint32_t> px = Frame("hud-chat", true);
  chat.Shutdown();
  // The box's dark blue fill in the lower left, where the entry line sits
  // (x 19, 146 units above the bottom of the 1600-unit-wide screen).
  const int boxTop = int((HUD_screenBox().bottomEdge2 - 146.0f) * 480.0f / HUD_screenBox().bottomEdge2);
  EXPECT_GT(CountColour(px, 0x101723u, 0, boxTop - 2, 200, boxTop + 14), 200);
  // Light text inside the box (the label, the typed text, the indicator)
  // and in the two lines above it.
  auto light = [&px](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::uint32_t c = HudPixel(px, x, y);
        n += ((c >> 16) & 255) > 140 && ((c >> 8) & 255) > 140 && (c & 255) > 140;
      }
    return n;
  };
  EXPECT_GT(light(0, boxTop, 200, boxTop + 16), 20) << "nothing written in the box";
  EXPECT_GT(light(0, boxTop - 60, 220, boxTop - 2), 40) << "no chat lines above the box";
  // Tesseract reads the two lines and the label from the lower left corner,
  // enlarged and turned dark on light.
  if (!HaveTesseract())
    GTEST_SKIP() << "tesseract or convert is not installed";
  auto ocr = [&px](const std::string& crop, const char* scale, const char* psm) {
    return HudOcr(px, crop, scale, psm, "eng");
  };
  const std::string read = ocr("200x52+0+" + std::to_string(boxTop - 52), "400%", "6");
  // The label is 6 pixels high: its own cut-out, read as one line.
  std::string label = ocr("12x9+9+" + std::to_string(boxTop + 3), "600%", "7");
  for (char& c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(read.find("Good luck"), std::string::npos) << read;
  EXPECT_NE(read.find("Nice pass"), std::string::npos) << read;
  EXPECT_NE(label.find("all"), std::string::npos) << label;
}

// The match flow's centred line shows its text centred on its place until
// it is set without one.
TEST_F(OverlayFrameTest, TheCentredLineShowsAtItsPlaceUntilItIsSetWithoutAText)
{
    DazuriHud::PeerServices& p = DazuriHud::Peer();
    p.exists = [] { return true; };
    p.entryCount = [] { return std::int32_t(0); };
    p.setupMode = [] { return std::int32_t(1); };
    ASSERT_TRUE(RMHUD::InitHUD());
    OnScreenMessage& message = OnScreenMessage::Instance();
    ASSERT_TRUE(message.Set("Second half starts", 1, 0xffffffffu));
    message.SetPosition(800.0f, 500.0f);
    const std::vector<std::uint32_t> px = Frame("hud-onscreen-message", true);
    // Centred on x 800 of the 1600-unit screen (320 pixels), its top at 200.
    EXPECT_GT(CountBright(px, 220, 196, 320, 214), 20) << "left of the centre";
    EXPECT_GT(CountBright(px, 320, 196, 420, 214), 20) << "right of the centre";
    EXPECT_FALSE(message.Set(nullptr, 1, 0xffffffffu));
    const std::vector<std::uint32_t> cleared = Frame("hud-onscreen-message-cleared", true);
    EXPECT_EQ(CountBright(cleared, 200, 190, 440, 220), 0) << "set without a text hides it";
    message.Clear();
    if (!HaveTesseract())
        GTEST_SKIP() << "tesseract or convert is not installed";
    const std::string line = HudOcr(px, "240x24+200+194", "300%", "7", "eng");
    EXPECT_NE(line.find("Second half starts"), std::string::npos) << line;
}
