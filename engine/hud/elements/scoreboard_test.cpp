// The scoreboard: the added-time test and digit colour, the clock digit
// and score places, names by the time-display option, momentum icons by
// either phase option, the substitution mark's unfold and fold, and the
// added-time box's cap and pop-up length.
#include "engine/hud/elements/scoreboard.h"
#include "engine/hud/elements/hudmanager.h"

#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/timer.h"
#include "engine/sim/game/game.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Drawn {
    std::string what;
    float x, y;
};
std::vector<Drawn> g_drawn;
void RecordDraw(const char* what, float x, float y) { g_drawn.push_back({what, x, y}); }

const Drawn* Find(const std::string& what)
{
    for (const Drawn& d : g_drawn)
        if (d.what == what) return &d;
    return nullptr;
}
int Count(const std::string& what)
{
    int n = 0;
    for (const Drawn& d : g_drawn) n += d.what == what;
    return n;
}

struct ScoreboardTest : ::testing::Test {
    TestSettingsStore store;
    void SetUp() override
    {
        Scoreboard::Load();
        Scoreboard::SetDrawObserver(&RecordDraw);
        g_drawn.clear();
        for (const char* k : {"OPTIONS/TIMEDISPLAY", "OPTIONS/HOME_TEAM_PHASE", "OPTIONS/AWAY_TEAM_PHASE"})
            Settings::Instance().SetInt(k, k[8] == 'T' ? 2 : 1);
    }
    void TearDown() override
    {
        Scoreboard::SetDrawObserver(nullptr);
        Scoreboard::Release();
    }
    static Scoreboard::Frame MatchFrame(std::int32_t seconds)
    {
        Scoreboard::Frame f;
        f.clockSeconds = seconds;
        f.regulationMinutes = 90;
        f.minutes = std::to_string(seconds / 60);
        const std::int32_t s = seconds % 60;
        f.seconds = (s < 10 ? "0" : "") + std::to_string(s);
        f.homeScore = "2", f.awayScore = "1";
        f.homeName = "HOSTS", f.awayName = "GUESTS";
        return f;
    }
};

TEST_F(ScoreboardTest, AddedTimeDarkensTheDigitsAndShowsTheOverlay)
{
    Scoreboard::DrawFrame(MatchFrame(89 * 60 + 59));
    EXPECT_FALSE(Scoreboard::DigitsDark());
    EXPECT_EQ(Find("addedOverlay"), nullptr);
    g_drawn.clear();
    Scoreboard::DrawFrame(MatchFrame(90 * 60));
    EXPECT_TRUE(Scoreboard::DigitsDark());
    ASSERT_NE(Find("addedOverlay"), nullptr);
    EXPECT_EQ(Find("addedOverlay")->x, 800.0f - 222.0f + 71.5f);
    EXPECT_EQ(Find("addedOverlay")->y, 19.0f + 33.0f);
    struct Case {
        std::int32_t seconds, regulation;
        bool added;
    } cases[] = {{5400, 90, true}, {5399, 90, false}, {2700, 45, true}, {50, 0, false}, {30, 0, false}, {7300, 120, true}};
    for (const Case& c : cases) EXPECT_EQ(Scoreboard::InAddedTime(c.seconds, c.regulation), c.added) << c.seconds;
}

TEST_F(ScoreboardTest, ClockDigitsAndScorePlaces)
{
    Scoreboard::DrawFrame(MatchFrame(83 * 60 + 7));
    const float x0 = 800.0f - 222.0f, boxX = x0 + 185.5f, colonX = boxX + 35.0f - 6.0f, y = 19.0f + 38.0f;
    const Drawn* colon = Find("#:");
    ASSERT_NE(colon, nullptr);
    EXPECT_EQ(colon->x, colonX);
    EXPECT_EQ(colon->y, y);
    // Minutes from the last character backwards, seconds forwards.
    ASSERT_NE(Find("#3"), nullptr);
    EXPECT_EQ(Find("#3")->x, colonX - 18.0f);
    EXPECT_EQ(Find("#8")->x, colonX - 30.0f);
    EXPECT_EQ(Find("#0")->x, colonX + 12.0f);
    EXPECT_EQ(Find("#7")->x, colonX + 24.0f);
    EXPECT_EQ(Find("homeScore")->x, 800.0f - 39.0f);
    EXPECT_EQ(Find("awayScore")->x, 807.0f);
    EXPECT_EQ(Find("homeScore")->y, 28.0f);
    EXPECT_EQ(Find("background")->x, x0);
    EXPECT_EQ(Find("background")->y, 19.0f);
    // A minute text of four characters shows its last three.
    g_drawn.clear();
    Scoreboard::Frame f = MatchFrame(0);
    f.minutes = "1234";
    Scoreboard::DrawFrame(f);
    EXPECT_EQ(Count("#1"), 0);
    EXPECT_EQ(Find("#2")->x, colonX - 42.0f);
    // An empty score text suppresses the score, not the clock.
    g_drawn.clear();
    f.homeScore.clear();
    Scoreboard::DrawFrame(f);
    EXPECT_EQ(Find("homeScore"), nullptr);
    EXPECT_EQ(Find("separator"), nullptr);
    EXPECT_NE(Find("#:"), nullptr);
}

TEST_F(ScoreboardTest, OptionsChooseNamesAndMomentum)
{
    struct Case {
        std::int32_t timeDisplay, homePhase, awayPhase;
        bool names;
        int icons;
    } cases[] = {{2, 1, 1, true, 2}, {1, 1, 1, false, 2}, {2, 0, 1, true, 2}, {2, 1, 0, true, 2}, {2, 0, 0, true, 0}};
    for (const Case& c : cases) {
        Settings::Instance().SetInt("OPTIONS/TIMEDISPLAY", c.timeDisplay);
        Settings::Instance().SetInt("OPTIONS/HOME_TEAM_PHASE", c.homePhase);
        Settings::Instance().SetInt("OPTIONS/AWAY_TEAM_PHASE", c.awayPhase);
        g_drawn.clear();
        Scoreboard::DrawFrame(MatchFrame(600));
        EXPECT_EQ(Find("homeName") != nullptr, c.names) << c.timeDisplay;
        EXPECT_EQ(Count("momentum1"), c.icons) << c.homePhase << c.awayPhase;
        EXPECT_NE(Find("#:"), nullptr);
    }
    Settings::Instance().SetInt("OPTIONS/HOME_TEAM_PHASE", 1);
    g_drawn.clear();
    Scoreboard::Frame f = MatchFrame(600);
    f.momentum[0] = 0, f.momentum[1] = 7;  // an unknown level draws nothing
    Scoreboard::DrawFrame(f);
    ASSERT_EQ(Count("momentum0"), 1);
    EXPECT_EQ(Find("momentum0")->x, 800.0f - 222.0f + 14.0f);
    EXPECT_EQ(Count("momentum2") + Count("momentum1"), 0);
    f.replay = true;
    g_drawn.clear();
    Scoreboard::DrawFrame(f);
    EXPECT_EQ(Count("momentum2"), 2);
}

TEST_F(ScoreboardTest, SubstitutionMarkUnfoldsAndFolds)
{
    Scoreboard::SubstitutionMark& home = Scoreboard::Mark(0);
    std::uint32_t timer = 1000;
    std::int32_t second = 100;
    auto step = [&] { return home.Update(second++, timer += 60); };
    EXPECT_FALSE(step());  // starts folded
    const std::int32_t two[2] = {2, 0};
    Scoreboard::OnSubstitutionCount(42, two);
    EXPECT_TRUE(home.IsPending());
    EXPECT_FALSE(Scoreboard::Mark(1).IsPending());
    // About five clock seconds later it unfolds and stays while pending.
    std::vector<bool> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(step());
    EXPECT_FALSE(drawn[0]);
    EXPECT_TRUE(drawn[7]);
    const std::int32_t one[2] = {1, 0};
    Scoreboard::OnSubstitutionCount(42, one);  // one carried out: still pending
    EXPECT_TRUE(home.IsPending());
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(step());
    const std::int32_t none[2] = {0, 0};
    Scoreboard::OnSubstitutionCount(42, none);
    EXPECT_FALSE(home.IsPending());
    int shownAfter = 0;
    while (step() && shownAfter < 100) ++shownAfter;
    // Five clock seconds, then the fold (30 timer counts, one frame here).
    EXPECT_GE(shownAfter, 5);
    EXPECT_LE(shownAfter, 7);
}

TEST_F(ScoreboardTest, AddedTimeBoxCapsAtFourAndPopsUp)
{
    EXPECT_EQ(Scoreboard::AddedMinutes(7 * 60), 4);
    EXPECT_EQ(Scoreboard::AddedMinutes(59), 0);
    EXPECT_EQ(Scoreboard::AddedMinutes(3 * 60 + 30), 3);
    // Less than a minute announced after a load: the box shows its load text.
    GAME_flow().addedSeconds = 30;
    Scoreboard::UpdateAddedTime(true);
    EXPECT_EQ(Scoreboard::AddedTime().label, "+1Min");
    EXPECT_EQ(Scoreboard::AddedTime().text.Text(), u"+1Min");
    EXPECT_EQ(Scoreboard::AddedTime().text.pointSize, 30);
    EXPECT_EQ(Scoreboard::AddedTime().text.boxWidth, 85);
    Scoreboard::UpdateAddedTime(false);
    GAME_flow().addedSeconds = 7 * 60;
    Scoreboard::UpdateAddedTime(true);
    EXPECT_EQ(Scoreboard::AddedTime().label, "+4Min");
    EXPECT_EQ(Scoreboard::AddedTime().text.Text(), u"+4Min");
    int frames = 0;
    while (!Scoreboard::AddedTime().Draw() && frames < 100) ++frames;
    EXPECT_EQ(frames, 15);  // the pop-up's length before the box draws
    EXPECT_EQ(Scoreboard::AddedTime().grow.duration, 9);
    EXPECT_EQ(Scoreboard::AddedTime().settle.duration, 6);
    // Zero minutes keep the previous text.
    Scoreboard::UpdateAddedTime(false);
    GAME_flow().addedSeconds = 20;
    Scoreboard::UpdateAddedTime(true);
    EXPECT_EQ(Scoreboard::AddedTime().label, "+4Min");
    Scoreboard::UpdateAddedTime(false);
    EXPECT_FALSE(Scoreboard::AddedTime().Draw());
    GAME_flow().addedSeconds = 0;
}

}  // namespace

namespace {

void BoardFakeMeasure(std::int32_t, const char16_t* text, std::int32_t size, std::int32_t* w, std::int32_t* h)
{
    std::int32_t n = 0;
    while (text[n]) ++n;
    *w = n * size;
    *h = size - 2;
}

TEST_F(ScoreboardTest, NamesAreFittedAfterALoadAndWhenTheyChange)
{
    RMHUD::SetTextMeasure(&BoardFakeMeasure);
    Scoreboard::Load();
    Scoreboard::Frame f = MatchFrame(600);
    f.homeName = "\xe5\x8c\x97\xe4\xba\xac\xe5\x9b\xbd\xe5\xae\x89";  // four characters: 4 x 25 = 100 fits
    f.awayName = "AB";                                                // 2 x 30 fits at once
    Scoreboard::DrawFrame(f);
    EXPECT_EQ(Scoreboard::NameSize(0), 25);
    EXPECT_EQ(Scoreboard::NameSize(1), 30) << "fits at once";
    f.homeName = "Riverside";  // 9 x 11 = 99
    Scoreboard::DrawFrame(f);
    EXPECT_EQ(Scoreboard::NameSize(0), 11) << "a new name is fitted from 30";
    EXPECT_EQ(Scoreboard::NameSize(1), 30);
    Settings::Instance().SetString("ISO_TYPE", "chi");
    f.homeName = "AB";
    Scoreboard::Load();
    Scoreboard::DrawFrame(f);
    EXPECT_EQ(Scoreboard::NameSize(0), 30) << "a load starts again at 30";
    RMHUD::SetTextMeasure(nullptr);
}

// Font 1 half as wide as font 0.
void TwoFontMeasure(std::int32_t font, const char16_t* text, std::int32_t size, std::int32_t* w, std::int32_t* h)
{
    BoardFakeMeasure(font, text, size, w, h);
    if (font == 1) *w /= 2;
}

TEST_F(ScoreboardTest, NamesAreFittedWithTheirOwnFontIntoTheRoomBeforeTheScore)
{
    // Drawn with font 0 outside the Chinese and Japanese builds, so fitted
    // with it: into 82 units in the short layout (the home name starts 121
    // left of the centre, the score's box 39 left: 41 letters fit at 2, at
    // 81 they would not), 102 in the long one (17 letters at 6); the
    // Japanese and Chinese builds measure with font 1, half as wide here.
    struct Row {
        const char* iso;
        std::size_t letters;
        std::int32_t size;
    } const rows[] = {{"kor", 41, 2}, {"kor", 10, 8}, {"na", 17, 6}, {"", 17, 6}, {"jpn", 17, 12}, {"chi", 17, 12}};
    RMHUD::SetTextMeasure(&TwoFontMeasure);
    for (const Row& r : rows) {
        Settings::Instance().SetString("ISO_TYPE", r.iso);
        Scoreboard::Load();
        Scoreboard::Frame f = MatchFrame(600);
        f.homeName = std::string(r.letters, 'A');
        Scoreboard::DrawFrame(f);
        EXPECT_EQ(Scoreboard::NameSize(0), r.size) << r.iso << " " << r.letters;
    }
    RMHUD::SetTextMeasure(nullptr);
}

// Three units below the size: a name kept at 30 measures 27 high, an
// offset of (29 - 27) / 2 = 1 in the 29-unit slot.
void ShortMeasure(std::int32_t, const char16_t* text, std::int32_t size, std::int32_t* w, std::int32_t* h)
{
    std::int32_t n = 0;
    while (text[n]) ++n;
    *w = n * size;
    *h = size - 3;
}

TEST_F(ScoreboardTest, OnlyShrunkOrChineseNamesAreCentredInTheSlot)
{
    RMHUD::SetTextMeasure(&ShortMeasure);
    struct Row {
        const char* iso;
        const char* name;
        float offset;
    } const rows[] = {{"na", "AB", 0.0f},           // kept at 30: where the layout puts it
                      {"chi", "AB", 1.0f},          // the Chinese board centres every name
                      {"na", "ABCDEFGHIJ", 11.0f}}; // shrunk to 10: (29 - 7) / 2
    for (const Row& r : rows) {
        Settings::Instance().SetString("ISO_TYPE", r.iso);
        Scoreboard::Load();
        g_drawn.clear();
        Scoreboard::Frame f = MatchFrame(600);
        f.homeName = r.name;
        Scoreboard::DrawFrame(f);
        ASSERT_NE(Find("homeName"), nullptr);
        EXPECT_FLOAT_EQ(Find("homeName")->y, 25.0f + r.offset) << r.iso << " " << r.name;
    }
    RMHUD::SetTextMeasure(nullptr);
}

TEST_F(ScoreboardTest, TheKoreanBuildLoadsTheShortLayout)
{
    Settings::Instance().SetString("ISO_TYPE", "kor");
    Scoreboard::Load();
    Scoreboard::DrawFrame(MatchFrame(90 * 60));
    const float x0 = 800.0f - 161.5f;
    EXPECT_EQ(Find("background")->x, x0);
    EXPECT_EQ(Find("addedOverlay")->x, x0 + 11.0f);
    EXPECT_EQ(Find("#:")->x, x0 + 125.0f + 35.0f - 6.0f);
    EXPECT_EQ(Find("awayMark"), nullptr);
    Settings::Instance().SetString("ISO_TYPE", "na");
    Scoreboard::Load();
    g_drawn.clear();
    Scoreboard::DrawFrame(MatchFrame(90 * 60));
    EXPECT_EQ(Find("background")->x, 800.0f - 222.0f) << "sampled again at each load";
}

TEST_F(ScoreboardTest, TheMarksFoldOnTheTickTimerOfTheDrawnFrame)
{
    // A mark whose last substitution was carried out five seconds ago: the
    // next draw starts its fold, which ends 30 timer counts later.
    Scoreboard::SubstitutionMark& home = Scoreboard::Mark(0);
    home.current = &home.unfold;
    home.unfold.Finish();
    home.remaining = 0;
    Scoreboard::Draw();
    EXPECT_EQ(home.current, &home.fold);
    int drawnFrames = 0;
    for (int frame = 0; frame < 10; ++frame) {
        g_drawn.clear();
        TIMER_tickForTesting(5);
        Scoreboard::Draw();
        drawnFrames += Find("homeMark") != nullptr;
    }
    EXPECT_GE(drawnFrames, 5);
    EXPECT_LE(drawnFrames, 6) << "folded away after 30 counts";
    EXPECT_EQ(Find("homeMark"), nullptr);
}

}  // namespace
