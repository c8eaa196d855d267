// The match-level set-up: each clamp and replacement of the record, the
// settings written, the situation failure, the stadium check against a game
// database, the online timing and the difficulty keys.
#include "engine/bridge/matchevents.h"
#include "engine/bridge/setup_testing.h"
#include "engine/data/db/testdb.h"
#include "engine/hud/popup/popup.h"
#include "engine/hud/popup/popuprules.h"
#include "engine/main/services.h"
#include "engine/sim/players/ssrand.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/difficulty.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using setuptest::SetupFixture;

// One row of the table test. arrange changes the reset record, the fake services or the settings
// before ApplySetup runs. check then gets the record as const, so a row can compare the value
// written back into the record with the one stored in the settings; the two differ for some
// fields, such as the camera.
struct Case {
    char const* name;
    std::function<void(Tarn::CParMatch&, setuptest::FakeServices&, Settings&)> arrange;
    std::function<void(Tarn::CParMatch const&, Settings&, setuptest::FakeServices const&)> check;
};

// Stadium 7 has neither variant, 12 the overcast one, 13 the sunset one;
// 20 has two rows; 38 is the practice ground.
constexpr char kStadiums[] = R"(table stadiums
column int stadiumid
column packed hasovercast 0 1
column packed hassunset 0 1
row 7 0 0
row 12 1 0
row 13 0 1
row 20 1 1
row 20 1 1
row 38 0 0
row 39 0 0
row 105 0 0
end
)";

// Fixture with a game database behind the fake services, so that the stadium check has rows to
// read. The tests start from stadium 7, which has one row and neither variant, and change the
// stadium where they need another.
class SetupApplySetup : public SetupFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, since the lines after it write to the services and the
        // record that the base class provides.
        SetupFixture::SetUp();
        services.db = db.Get();
        record->stadiumID = 7;
    }
    // Built together with the fixture object, which happens before SetUp runs, so db.Get() already
    // has the parsed table there.
    dbtest::TestDb db {std::string(kStadiums)};
};

// Runs ApplySetup once per row, each time on a reset record and a new settings store. To add a
// rule, add a row; a row must not count on anything an earlier one left behind.
TEST_F(SetupApplySetup, EveryClampAndReplacement)
{
    const Case cases[] = {
        {"ball type 12 becomes 10", [](auto& m, auto&, auto&) { m.ballType = 12; },
         [](auto const& m, auto& s, auto&) {
             // The replacement must show up twice: in the record, which the client reads back, and
             // in the settings, which the engine plays from. A change to one without the other
             // breaks this row.
             EXPECT_EQ(m.ballType, 10);
             EXPECT_EQ(s.GetInt("OPTIONS/BALL_TYPE"), 10);
         }},
        {"ball type 67 is kept", [](auto& m, auto&, auto&) { m.ballType = 67; },
         [](auto const& m, auto&, auto&) { EXPECT_EQ(m.ballType, 67); }},
        {"situation 9", [](auto& m, auto&, auto&) { m.practiceCpuPlayers = 9; },
         [](auto const& m, auto& s, auto&) {
             // 9 is the highest situation that passes: the status stays 0 here, while 10 fails in
             // the test after the table. A running situation also turns the audio off and the
             // scenario settings on.
             EXPECT_EQ(s.GetInt("PRACTICE_MODE"), 9);
             EXPECT_EQ(s.GetInt("AUDIO"), 0);
             EXPECT_EQ(m.mScenarioSettings.bEnabled, 1);
             EXPECT_EQ(m.mScenarioSettings.extratimeFormat, 4);
             EXPECT_EQ(m.status, 0);
         }},
        {"situation -3", [](auto& m, auto&, auto&) { m.practiceCpuPlayers = std::uint16_t(std::int16_t(-3)); },
         [](auto const&, auto& s, auto&) {
             // The -3 reaches the record as the unsigned 16-bit word 65533. Mode 0 with audio on
             // shows that it is taken as a negative number, meaning no situation, and not as one
             // above 9.
             EXPECT_EQ(s.GetInt("PRACTICE_MODE"), 0);
             EXPECT_EQ(s.GetInt("AUDIO"), 1);
         }},
        {"practice mode ignores the situation word",
         [](auto& m, auto&, auto&) {
             // With the practice flag set, a word of 10, which alone would end the set-up with
             // status 1, has no effect. The mode becomes 11 and the reset record's stadium 7 is
             // replaced by 38.
             m.isPracticeMode = 1;
             m.practiceCpuPlayers = 10;
         },
         [](auto const& m, auto& s, auto&) {
             EXPECT_EQ(m.status, 0);
             EXPECT_EQ(s.GetInt("PRACTICE_MODE"), 11);
             EXPECT_EQ(s.GetInt("PRACTICE_PLAYERS_CPU"), 11);
             EXPECT_EQ(m.stadiumID, 38);
         }},
        {"tutorial 4 at step 22 keeps the player counts",
         [](auto& m, auto& f, auto&) {
             m.isPracticeMode = 1;
             m.hasPracticeScenario = 1;
             m.practiceScenarioId = 4;
             f.step = 22;
         },
         [](auto const&, auto& s, auto&) {
             // Mode 34 for tutorial 4 and mode 33 for tutorial 3 further down both equal 30 plus
             // the scenario id.
             EXPECT_EQ(s.GetInt("PRACTICE_MODE"), 34);
             // The tutorial step decides here: step 22 leaves the full 11 players, while the same
             // tutorial at step 19 in the next row gets 8 against 4.
             EXPECT_EQ(s.GetInt("PRACTICE_PLAYERS"), 11);
         }},
        {"tutorial 4 at step 19",
         [](auto& m, auto& f, auto&) {
             // The practice flag is not set in this row, nor in the one for tutorial 3, so the
             // scenario flag alone is enough to start a tutorial.
             m.hasPracticeScenario = 1;
             m.practiceScenarioId = 4;
             f.step = 19;
         },
         [](auto const&, auto& s, auto&) {
             EXPECT_EQ(s.GetInt("PRACTICE_PLAYERS"), 8);
             EXPECT_EQ(s.GetInt("PRACTICE_PLAYERS_CPU"), 4);
         }},
        {"tutorial 3",
         [](auto& m, auto&, auto&) {
             // The step stays at the 0 the loop sets, and tutorial 3 still gets 8 against 4
             // players.
             m.hasPracticeScenario = 1;
             m.practiceScenarioId = 3;
         },
         [](auto const&, auto& s, auto&) {
             EXPECT_EQ(s.GetInt("PRACTICE_MODE"), 33);
             EXPECT_EQ(s.GetInt("PRACTICE_PLAYERS"), 8);
             EXPECT_EQ(s.GetInt("PRACTICE_PLAYERS_CPU"), 4);
         }},
        {"a situation moves the match to stadium 38 without weather",
         [](auto& m, auto&, auto&) {
             // Stadium 12 has the overcast variant, so lighting 1 and weather 1 would survive in
             // an ordinary match, as a later row shows. The zeros below therefore come from the
             // situation's move to stadium 38.
             m.practiceCpuPlayers = 2;
             m.stadiumID = 12;
             m.weather = 1;
             m.lighting = 1;
         },
         [](auto const& m, auto& s, auto&) {
             EXPECT_EQ(m.stadiumID, 38);
             EXPECT_EQ(s.GetInt("STADIUM"), 38);
             EXPECT_EQ(s.GetInt("OPTIONS/WEATHER"), 0);
             EXPECT_EQ(s.GetInt("LIGHTING"), 0);
         }},
        {"practice keeps stadium 39", [](auto& m, auto&, auto&) {
             // 39 is the exception to the move: the same situation 2 takes stadium 12 to 38 in the
             // row above but leaves this one in place.
             m.practiceCpuPlayers = 2;
             m.stadiumID = 39;
         },
         [](auto const& m, auto&, auto&) { EXPECT_EQ(m.stadiumID, 39); }},
        {"an unknown stadium becomes 105 and loses its lighting",
         [](auto& m, auto&, auto&) {
             // 4444 has no row in the table, which is what makes it unknown. Its replacement 105
             // has a row with neither variant, so lighting 1 has nothing to rest on.
             m.stadiumID = 4444;
             m.lighting = 1;
             m.weather = 1;
         },
         [](auto const& m, auto& s, auto&) {
             EXPECT_EQ(m.stadiumID, 105);
             EXPECT_EQ(s.GetInt("STADIUM"), 105);
             EXPECT_EQ(s.GetInt("LIGHTING"), 0);
             EXPECT_EQ(s.GetInt("OPTIONS/WEATHER_RAW"), 0);
             EXPECT_EQ(s.GetInt("OPTIONS/WEATHER"), 0);
         }},
        {"an overcast stadium keeps lighting 1",
         [](auto& m, auto&, auto&) {
             m.stadiumID = 12;
             m.lighting = 1;
             m.weather = 1;
         },
         [](auto const&, auto& s, auto&) {
             // One variant is enough to keep lighting 1: stadium 12 has just the overcast one, and
             // stadium 13 in the next row just the sunset one.
             EXPECT_EQ(s.GetInt("LIGHTING"), 1);
             EXPECT_EQ(s.GetInt("OPTIONS/WEATHER"), 1);
         }},
        {"a sunset stadium keeps lighting 1", [](auto& m, auto&, auto&) {
             m.stadiumID = 13;
             m.lighting = 1;
         },
         [](auto const&, auto& s, auto&) { EXPECT_EQ(s.GetInt("LIGHTING"), 1); }},
        {"a stadium with two rows has no special lighting",
         [](auto& m, auto&, auto&) {
             // Both rows of stadium 20 carry both variants, yet the lighting is dropped: the
             // variants count when the query finds exactly one row. The stadium itself stays,
             // because it does exist.
             m.stadiumID = 20;
             m.lighting = 1;
         },
         [](auto const& m, auto& s, auto&) {
             EXPECT_EQ(m.stadiumID, 20);
             EXPECT_EQ(s.GetInt("LIGHTING"), 0);
         }},
        {"a plain stadium keeps lighting 0 and its weather",
         [](auto& m, auto&, auto&) {
             // Unlike lighting, weather does not depend on the stadium's variants: stadium 7 has
             // neither and still keeps weather 1.
             m.stadiumID = 7;
             m.weather = 1;
         },
         [](auto const&, auto& s, auto&) { EXPECT_EQ(s.GetInt("OPTIONS/WEATHER"), 1); }},
        {"weather 2 becomes 0", [](auto& m, auto&, auto&) { m.weather = 2; },
         [](auto const& m, auto& s, auto&) {
             // A value above the range goes to 0 and not to the nearest valid value, 1. The
             // record, the weather key and the raw key must all agree on it.
             EXPECT_EQ(m.weather, 0);
             EXPECT_EQ(s.GetInt("OPTIONS/WEATHER"), 0);
             EXPECT_EQ(s.GetInt("OPTIONS/WEATHER_RAW"), 0);
         }},
        {"online bandwidth 2 and latency 3",
         [](auto& m, auto&, auto&) {
             // Mode 1 marks an online match. Bandwidth type 2 gives the duplication of 4 and
             // latency type 3 the buffer of 8; the next row changes both types and gets no
             // duplication and a buffer of 3.
             m.mGameSetup.mode = 1;
             m.mGameSettings.typeOfBandwidth = 2;
             m.mGameSettings.typeOfVariableLatency = 3;
         },
         [](auto const&, auto& s, auto&) {
             EXPECT_EQ(s.GetInt("TIMER_DAZURI/INPUT_DUPLICATION"), 4);
             EXPECT_EQ(s.GetInt("TIMER_DAZURI/MIN_BUFFERED_INPUT"), 8);
             EXPECT_EQ(s.GetInt("TIMER_DAZURI/SIM_FREQ"), 60);
             EXPECT_EQ(s.GetInt("TIMER_DAZURI/LIMIT_RENDER_RATE"), 1);
         }},
        {"online latency 1 without a stored duplication",
         [](auto& m, auto&, auto&) {
             m.mGameSetup.mode = 1;
             m.mGameSettings.typeOfBandwidth = 0;
             m.mGameSettings.typeOfVariableLatency = 1;
         },
         [](auto const&, auto& s, auto&) {
             // Bandwidth type 0 must leave the key out altogether, so the row asks whether the key
             // exists and does not compare its value with 0.
             EXPECT_FALSE(s.Exists("TIMER_DAZURI/INPUT_DUPLICATION"));
             EXPECT_EQ(s.GetInt("TIMER_DAZURI/MIN_BUFFERED_INPUT"), 3);
         }},
        {"offline writes no online timing", [](auto& m, auto&, auto&) { m.mGameSettings.typeOfBandwidth = 3; },
         [](auto const&, auto& s, auto&) {
             // The bandwidth type is set but the mode is left as the reset made it, so none of the
             // online keys may appear, whatever the type says.
             EXPECT_FALSE(s.Exists("TIMER_DAZURI/SIM_FREQ"));
             EXPECT_FALSE(s.Exists("COMM_USE_UDPRELAY"));
         }},
        {"pause time 10 becomes 30", [](auto& m, auto&, auto&) { m.mGameSettings.pauseTime = 10; },
         [](auto const& m, auto& s, auto&) {
             // Offline the pause time is held between 30 and 300: 10 is raised to 30, and 1000 in
             // the next row is lowered to 300.
             EXPECT_EQ(m.mGameSettings.pauseTime, 30);
             EXPECT_EQ(s.GetInt("OPTIONS/PAUSEMENU_TIME"), 30);
         }},
        {"pause time 1000 becomes 300", [](auto& m, auto&, auto&) { m.mGameSettings.pauseTime = 1000; },
         [](auto const& m, auto&, auto&) { EXPECT_EQ(m.mGameSettings.pauseTime, 300); }},
        {"online pause time is 30",
         [](auto& m, auto&, auto&) {
             // 200 lies inside the offline range of 30 to 300 and would be kept there, so the 30
             // below can come only from the online mode.
             m.mGameSetup.mode = 1;
             m.mGameSettings.pauseTime = 200;
         },
         [](auto const& m, auto&, auto&) { EXPECT_EQ(m.mGameSettings.pauseTime, 30); }},
        {"half length 60 minutes becomes 45", [](auto& m, auto&, auto&) {
             // The seconds are set to 0 so that the minutes count. 60 is cut to 45 in the record,
             // and the setting is in seconds: 45 * 60 = 2700.
             m.mGameSettings.numHalfLengthMinutes = 60;
             m.mGameSettings.numHalfLengthSeconds = 0;
         },
         [](auto const& m, auto& s, auto&) {
             EXPECT_EQ(m.mGameSettings.numHalfLengthMinutes, 45);
             EXPECT_EQ(s.GetInt("OPTIONS/HALF_LENGTH"), 2700);
         }},
        {"half length in seconds wins", [](auto& m, auto&, auto&) {
             // Seconds other than 0 take precedence and are stored as they are. The minutes would
             // have given 2700 after their clamp, but the setting is 90.
             m.mGameSettings.numHalfLengthMinutes = 60;
             m.mGameSettings.numHalfLengthSeconds = 90;
         },
         [](auto const&, auto& s, auto&) { EXPECT_EQ(s.GetInt("OPTIONS/HALF_LENGTH"), 90); }},
        {"difficulty 9 and speed -1", [](auto& m, auto&, auto&) {
             m.mGameSettings.numGameDifficulty = 9;
             m.mGameSettings.numGameSpeed = -1;
         },
         [](auto const& m, auto& s, auto&) {
             // The two fields treat bad values differently. Difficulty 9 goes to the top level 4,
             // while speed -1 becomes 3, which is not the nearest end of a range that starts at 0
             // or above.
             EXPECT_EQ(s.GetInt("OPTIONS/DIFFICULTY_LEVEL"), 4);
             EXPECT_EQ(m.mGameSettings.numGameSpeed, 3);
         }},
        {"camera 0 is played as 10, the record keeps it", [](auto& m, auto&, auto&) { m.mGameSettings.camera = 0; },
         [](auto const& m, auto& s, auto&) {
             // An exception to the usual write-back: the replacement 10 reaches the settings only,
             // and the client finds its own 0 in the record. Cameras 3 and 12 in the rows below
             // are also played as 10, and 5 is kept.
             EXPECT_EQ(s.GetInt("OPTIONS/CAMERA"), 10);
             EXPECT_EQ(m.mGameSettings.camera, 0);
         }},
        {"camera 3", [](auto& m, auto&, auto&) { m.mGameSettings.camera = 3; },
         [](auto const&, auto& s, auto&) { EXPECT_EQ(s.GetInt("OPTIONS/CAMERA"), 10); }},
        {"camera 12", [](auto& m, auto&, auto&) { m.mGameSettings.camera = 12; },
         [](auto const&, auto& s, auto&) { EXPECT_EQ(s.GetInt("OPTIONS/CAMERA"), 10); }},
        {"camera 5 is kept", [](auto& m, auto&, auto&) { m.mGameSettings.camera = 5; },
         [](auto const&, auto& s, auto&) { EXPECT_EQ(s.GetInt("OPTIONS/CAMERA"), 5); }},
        {"volumes, camera height and zoom above 100",
         [](auto& m, auto&, auto&) {
             m.mGameSettings.sfxVolume = 150;
             m.mGameSettings.commentaryVolume = -1;
             m.mGameSettings.cameraHeight = 101;
             m.mGameSettings.cameraZoom = 100;
         },
         [](auto const& m, auto& s, auto&) {
             // A volume below 0 ends at 100 just like one above it, so -1 gives full volume and
             // not silence. 100 itself, used for the zoom, is within range.
             EXPECT_EQ(m.mGameSettings.sfxVolume, 100);
             EXPECT_EQ(m.mGameSettings.commentaryVolume, 100);
             EXPECT_EQ(s.GetInt("OPTIONS/CAMERA_HEIGHT"), 100);
             EXPECT_EQ(s.GetInt("OPTIONS/CAMERA_ZOOM"), 100);
         }},
        {"a capture count of 0 leaves the interval", [](auto& m, auto&, auto&) {
             // Step 0 switches the clamp of the frame count off, so 10 stays. With step 100 in the
             // next row the same 10 is raised to 256.
             m.highlightFrameStep = 0;
             m.highlightFrameCount = 10;
         },
         [](auto const& m, auto&, auto&) { EXPECT_EQ(m.highlightFrameCount, 10); }},
        {"a capture count of 100", [](auto& m, auto&, auto&) {
             m.highlightFrameStep = 100;
             m.highlightFrameCount = 10;
         },
         [](auto const& m, auto&, auto&) {
             EXPECT_EQ(m.highlightFrameStep, 64);
             EXPECT_EQ(m.highlightFrameCount, 256);
         }},
        {"a capture interval of 5000", [](auto& m, auto&, auto&) {
             // With a step other than 0 the count has an upper end too: 5000 is cut to 1024.
             // Together with the row above this gives a range of 256 to 1024.
             m.highlightFrameStep = 3;
             m.highlightFrameCount = 5000;
         },
         [](auto const& m, auto&, auto&) { EXPECT_EQ(m.highlightFrameCount, 1024); }},
        {"scenario half 3 with 20 minutes", [](auto& m, auto&, auto&) {
             // The limit on the remaining time depends on the half. Half 3 allows 15 minutes, so
             // 20 is cut to 15, though it would fit the 45 of half 0.
             m.mScenarioSettings.startingHalf = 3;
             m.mScenarioSettings.timeRemaining = 20;
         },
         [](auto const& m, auto& s, auto&) {
             EXPECT_EQ(m.mScenarioSettings.timeRemaining, 15);
             EXPECT_EQ(s.GetInt("OPTIONS/AIS_TIME_REMAINING_IN_HALF"), 15);
         }},
        {"scenario half 5", [](auto& m, auto&, auto&) {
             // The half must be corrected before the time: 5 is invalid and becomes 0, and the
             // limit of that half then cuts 50 to 45.
             m.mScenarioSettings.startingHalf = 5;
             m.mScenarioSettings.timeRemaining = 50;
         },
         [](auto const& m, auto&, auto&) {
             EXPECT_EQ(m.mScenarioSettings.startingHalf, 0);
             EXPECT_EQ(m.mScenarioSettings.timeRemaining, 45);
         }},
        {"scenario half 4 always plays 45", [](auto& m, auto&, auto&) {
             // For half 4 the time is replaced and not clamped: even 3, which is below the limit,
             // becomes 45.
             m.mScenarioSettings.startingHalf = 4;
             m.mScenarioSettings.timeRemaining = 3;
         },
         [](auto const& m, auto&, auto&) { EXPECT_EQ(m.mScenarioSettings.timeRemaining, 45); }},
        {"scenario counts out of range become 0",
         [](auto& m, auto&, auto&) {
             // Each field has its own upper end, and a value beyond it goes to 0 rather than to
             // that end. Score 6 becomes 0, while score 5 is the highest kept.
             m.mScenarioSettings.homeScore = 6;
             m.mScenarioSettings.awayScore = 5;
             m.mScenarioSettings.homeYellow = 9;
             m.mScenarioSettings.awayRed = 3;
             m.mScenarioSettings.homeInjuries = 4;
             m.mScenarioSettings.awaySubsLeft = -1;
             m.mScenarioSettings.ballPosition = 10;
             m.mScenarioSettings.ballPossession = 3;
         },
         [](auto const& m, auto& s, auto& f) {
             EXPECT_EQ(m.mScenarioSettings.homeScore, 0);
             EXPECT_EQ(m.mScenarioSettings.awayScore, 5);
             EXPECT_EQ(m.mScenarioSettings.homeYellow, 0);
             EXPECT_EQ(m.mScenarioSettings.awayRed, 0);
             EXPECT_EQ(m.mScenarioSettings.homeInjuries, 0);
             EXPECT_EQ(m.mScenarioSettings.awaySubsLeft, 0);
             EXPECT_EQ(m.mScenarioSettings.ballPosition, 0);
             EXPECT_EQ(m.mScenarioSettings.ballPossession, 0);
             EXPECT_EQ(s.GetInt("OPTIONS/AIS_AWAY_SCORE"), 5);
             // The scenario service must run exactly once per set-up. The loop clears the counter
             // before each row, so the count belongs to this row alone.
             EXPECT_EQ(f.scenarioSetups, 1);
         }},
        {"tuning values", [](auto& m, auto&, auto&) {
             // The limits differ by field: the tackle chance stops at 90, the error angle at 0
             // from below and the corner accuracy at 1.0, while the pass accuracy keeps 3.5.
             m.aggressiveTackleChance = 120;
             m.cornerKickErrorDegreesWhenMaxPower = -4.0f;
             m.cornerKickAccuracyModifierWhenMaxPower = 1.5f;
             m.shotAccuracyModifierWhenMaxPower = 0.25f;
             m.passAccuracyModifierWhenMaxPower = 3.5f;
         },
         [](auto const& m, auto& s, auto&) {
             EXPECT_EQ(m.aggressiveTackleChance, 90);
             EXPECT_EQ(s.GetInt("PARVEL/AGGRESSIVE_TACKLE_CHANCE"), 90);
             EXPECT_EQ(m.cornerKickErrorDegreesWhenMaxPower, 0.0f);
             EXPECT_EQ(m.cornerKickAccuracyModifierWhenMaxPower, 1.0f);
             EXPECT_EQ(s.GetFloat("PARVEL/SHOTACCURACY_MODIFIER_WHEN_MAXPOWER"), 0.25f);
             EXPECT_EQ(m.passAccuracyModifierWhenMaxPower, 3.5f);
             EXPECT_EQ(s.GetFloat("PARVEL/PASSACCURACY_MODIFIER_WHEN_MAXPOWER"), 3.5f);
         }},
        {"injury frequency and winding", [](auto& m, auto&, auto&) {
             m.mGameSettings.numInjuryFrequency = 101;
             m.mGameSettings.numChanceOfWinding = 40;
         },
         [](auto const& m, auto& s, auto&) {
             EXPECT_EQ(m.mGameSettings.numInjuryFrequency, 100);
             EXPECT_EQ(s.GetInt("INJURY_CHANCE_OF_WINDING"), 40);
         }},
        {"quality 2 is written, 5 is chosen by the shell", [](auto& m, auto&, auto&) { m.mGameSettings.quality = 5; },
         [](auto const&, auto& s, auto& f) {
             // With quality 5 the set-up asks the service once and writes no key itself. The
             // absent key can be relied on because the settings store is new for each row.
             EXPECT_EQ(f.qualityChoices, 1);
             EXPECT_FALSE(s.Exists("OPTIONS/QUALITY"));
         }},
        {"the speech bank of the text language",
         [](auto&, auto& f, auto& s) {
             // The bank's file name ends in the text language, here kor. SPEECH becomes 1 because
             // the fake services list that file; the next row lists none and gets 0.
             s.SetString("OPTIONS/DEFAULT_TEXT_LANGUAGE", "kor");
             f.files.insert("data2\\audio\\dat_kor.big");
         },
         [](auto const&, auto& s, auto&) {
             EXPECT_STREQ(s.GetString("OPTIONS/DEFAULT_AUDIO_LANGUAGE"), "kor");
             EXPECT_EQ(s.GetInt("SPEECH"), 1);
         }},
        {"no text language: English, no bank", [](auto&, auto&, auto&) {},
         [](auto const&, auto& s, auto&) {
             EXPECT_STREQ(s.GetString("OPTIONS/DEFAULT_AUDIO_LANGUAGE"), "eng");
             EXPECT_EQ(s.GetInt("SPEECH"), 0);
         }},
        {"an advertising folder", [](auto& m, auto&, auto&) {
             m.useIngameAd = 1;
             Tarn::SetText(m.ingameAdDirName, "ads/spring");
         },
         [](auto const&, auto& s, auto&) { EXPECT_STREQ(s.GetString("INGAME_AD_DIR_NAME"), "ads/spring"); }},
        {"an advertising folder that climbs out is refused", [](auto& m, auto&, auto&) {
             // A folder name containing a step to the parent directory is not shortened or
             // repaired but replaced as a whole by the default, as is one with a drive letter in
             // the next row.
             m.useIngameAd = 1;
             Tarn::SetText(m.ingameAdDirName, "../../etc");
         },
         [](auto const&, auto& s, auto&) { EXPECT_STREQ(s.GetString("INGAME_AD_DIR_NAME"), "default"); }},
        {"an advertising folder with a drive is refused", [](auto& m, auto&, auto&) {
             m.useIngameAd = 1;
             Tarn::SetText(m.ingameAdDirName, "C:\\ads");
         },
         [](auto const&, auto& s, auto&) { EXPECT_STREQ(s.GetString("INGAME_AD_DIR_NAME"), "default"); }},
        {"an advertising folder that fills its field is read to the field's end",
         [](auto& m, auto&, auto&) {
             // The fill leaves no terminating zero in the field. The copy must stop after the
             // field's 64 characters; reading on to the next zero would take in the bytes that
             // follow it.
             m.useIngameAd = 1;
             std::memset(m.ingameAdDirName, 'a', sizeof m.ingameAdDirName);
         },
         [](auto const&, auto& s, auto&) { EXPECT_EQ(std::string(s.GetString("INGAME_AD_DIR_NAME")), std::string(64, 'a')); }},
        {"no advertising: the default folder", [](auto& m, auto&, auto&) { Tarn::SetText(m.ingameAdDirName, "ads"); },
         [](auto const&, auto& s, auto&) { EXPECT_STREQ(s.GetString("INGAME_AD_DIR_NAME"), "default"); }},
        {"heartbeat 0 disables the tick reports", [](auto& m, auto&, auto&) { m.mGameSettings.framesBetweenHeartbeat = 0; },
         [](auto const&, auto&, auto&) { EXPECT_FALSE(GWC::TheMatchEventQueue().Enabled()); }},
        {"heartbeat 30 enables them", [](auto& m, auto&, auto&) { m.mGameSettings.framesBetweenHeartbeat = 30; },
         [](auto const&, auto&, auto&) {
             // These two rows look at the event queue and not at the settings, because the
             // heartbeat's effect is kept there. With a heartbeat of 30 the frame counter stands
             // at 1 right after the set-up.
             EXPECT_TRUE(GWC::TheMatchEventQueue().Enabled());
             EXPECT_EQ(GWC::TheMatchEventQueue().FrameCounter(), 1);
         }},
        {"the saved movie needs both flags", [](auto& m, auto&, auto&) {
             m.mGameSettings.bSaveHighlightsMovie = 1;
             m.mGameSettings.bLoadHighlightsReplay = 0;
         },
         [](auto const&, auto& s, auto&) { EXPECT_EQ(s.GetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE"), 0); }},
        {"the stadium's name from the language database", [](auto& m, auto&, auto&) { m.stadiumID = 12; },
         [](auto const&, auto&, auto&) { EXPECT_EQ(GWC::TheMatchSetup().description.stadiumName, "text20000120"); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row: several checks ask that a key does not exist, and a key
        // written by an earlier row would break them.
        TestSettingsStore fresh;
        Tarn::InitParMatch(*record);
        // This has to follow InitParMatch, which resets the stadium set by the fixture. Without a
        // known stadium the rows about weather and lighting would depend on the reset value.
        record->stadiumID = 7;
        services.scenarioSetups = services.qualityChoices = 0;
        services.files.clear();
        services.step = 0;
        c.arrange(*record, services, S());
        Callback().ApplySetup(1, 2);
        c.check(*record, S(), services);
    }
}

// A failing set-up must stop at once: the status is set, and the steps for pause time and stadium
// are not reached, neither in the record nor in the settings.
TEST_F(SetupApplySetup, ASituationAboveNineFailsBeforeTheLaterSteps)
{
    record->practiceCpuPlayers = 10;
    // In a complete set-up this 10 would become 30 and the stadium below would become 105. Finding
    // both unchanged afterwards proves that those steps did not run.
    record->mGameSettings.pauseTime = 10;
    record->stadiumID = 4444;
    Callback().ApplySetup(1, 2);
    EXPECT_EQ(record->status, 1);
    EXPECT_EQ(Callback().ErrorFlag(), 1);
    EXPECT_EQ(record->mGameSettings.pauseTime, 10);
    EXPECT_EQ(record->stadiumID, 4444);
    EXPECT_FALSE(S().Exists("OPTIONS/PAUSEMENU_TIME"));
    EXPECT_FALSE(S().Exists("STADIUM"));
}

TEST_F(SetupApplySetup, DifficultyLevelsGoToTheirSections)
{
    // Each cell gets a number that names its place: row k and level give 1000 * (k + 1) + level. A
    // wrong row shows in the thousands and a wrong level in the last digit.
    for (int k = 0; k < 42; ++k)
        for (int level = 0; level < 5; ++level)
            record->mDifficultySettings.values[k][level] = 1000 * (k + 1) + level;
    Callback().ApplySetup(1, 2);
    struct Key {
        char const* key;
        std::int32_t value;
    };
    // The section follows from the level: BG is 0, AM 1, PR 2, WC 3 and PF 4. The same key name
    // can come from different rows: HUMAN_GOALIE_SKILL is 38002 in CPUPR, so row 37, but 40000 in
    // USERBG, so row 39.
    const Key keys[] = {
        {"CPUBG/CPU_BAD_PASS_PERCENT", 1000},
        {"CPUPF/CPU_USE_TRANSITION_PRESSURE", 37004},
        {"CPUWC/CPU_GOALIE_SKILL", 4003},
        {"CPUAM/HUMAN_INTERCEPT_SKILL", 39001},
        {"CPUPR/HUMAN_GOALIE_SKILL", 38002},
        {"USERBG/HUMAN_GOALIE_SKILL", 40000},
        {"USERPF/HUMAN_TACKLE_DIST", 41004},
        {"USERWC/HUMAN_INTERCEPT_SKILL", 42003},
    };
    for (Key const& k : keys)
        EXPECT_EQ(S().GetInt(k.key), k.value) << k.key;
}

// The block a fresh record holds (what the client's sample difficulty table
// copies in for every level) reaches the engine's parameter sets: at each
// level the match plays that level's values.
TEST_F(SetupApplySetup, TheBuiltInDifficultyBlockPlaysEachLevelsValues)
{
    // One row per level with the values expected from the untouched block. The computer keeper's
    // skill rises from 8 to 100 over the levels while the human side's falls from 100 to 20, so a
    // swapped level or row shows.
    struct Case {
        std::int32_t level, keeperSkill, interceptSkill, transitionRatio, humanKeeperSkill;
    } const cases[] = {{0, 8, 0, 70, 100}, {1, 29, 0, 90, 90}, {2, 48, 1, 100, 70}, {3, 88, 2, 100, 55},
                       {4, 100, 3, 100, 20}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.level);
        Tarn::InitParMatch(*record);
        record->stadiumID = 7;
        record->mGameSettings.numGameDifficulty = c.level;
        Callback().ApplySetup(1, 2);
        ASSERT_EQ(S().GetInt("OPTIONS/DIFFICULTY_LEVEL"), c.level);
        // The order matters: ApplySetup writes the level and its values into the settings first,
        // and the engine's parameter sets are built after that. The controllers are set before the
        // values are asked for, with a user on side 0 and none on side 1.
        DIFFICULTY_setup();
        TEAM_getRecord(0).humanControllers = 1;
        TEAM_getRecord(1).humanControllers = 0;
        EXPECT_EQ(DIFFICULTY_get(0), c.keeperSkill) << "CPU_GOALIE_SKILL";
        EXPECT_EQ(DIFFICULTY_get(8), c.interceptSkill) << "CPU_INTERCEPT_SKILL";
        EXPECT_EQ(DIFFICULTY_get(32), c.transitionRatio) << "CPU_DEFENDER_SPEED_RATIO_DURING_TRANSITION";
        EXPECT_EQ(DIFFICULTY_get(37), c.humanKeeperSkill) << "HUMAN_GOALIE_SKILL";
    }
    // The team records outlive this test, so the user put on side 0 is taken off again for the
    // tests that follow.
    TEAM_getRecord(0).humanControllers = TEAM_getRecord(1).humanControllers = 0;
}

TEST_F(SetupApplySetup, TheDescriptionComesFromTheRecord)
{
    record->numSubs = 7;
    record->isDarbyMatch = 1;
    record->legNumber = 2;
    record->rivalryHistory[4] = 11;
    // Texts that fill their fields are read to the field's end, no further.
    std::memset(record->matchName, 'T', sizeof record->matchName);
    std::memset(record->customText1, 'C', sizeof record->customText1);
    Callback().ApplySetup(1, 2);
    GWC::MatchDescription const& d = GWC::TheMatchSetup().description;
    EXPECT_EQ(d.numSubs, 7);
    EXPECT_EQ(d.derby, 1);
    EXPECT_EQ(d.legNumber, 2);
    EXPECT_EQ(d.rivalry[4], 11);
    // Neither field holds a terminating zero, so the exact lengths prove that each copy ends with
    // its own field: 128 characters for the title and 256 for the first competition text.
    EXPECT_EQ(d.title, std::string(128, 'T'));
    EXPECT_EQ(d.competition1, std::string(256, 'C'));
}

// The popups read the record's texts and numbers as the set-up copied
// them: the head-to-head record, the legs and the later leg's text, the
// title and the ground's name.
TEST_F(SetupApplySetup, ThePopupsShowTheRecordsTextsAfterTheSetUp)
{
    // The source answers with T and the text's id, so the expected strings below show which id a
    // popup asked for.
    POPUP_setTextSource([](std::int32_t id) { return "T" + std::to_string(id); });
    POPUP_setRecordTexts(PopupRecordTexts {});
    POPUP_beginRequest();
    // The rule declines before the set-up has copied any rivalry numbers. The same rule accepts
    // after ApplySetup, which shows that it reads the copied texts and not the match record
    // directly.
    EXPECT_FALSE(PopupRuleTable[20]());  // no games yet
    const std::int32_t rivalry[5] = {3, 1, 2, 4, 10};
    std::memcpy(record->rivalryHistory, rivalry, sizeof rivalry);
    record->numLegsInTournament = 2;
    record->legNumber = 2;
    std::strcpy(record->matchName, "Cup final");
    std::strcpy(record->customText2, "Second leg");
    Callback().ApplySetup(1, 2);
    // The popup record is emptied before each rule, so that a line left by an earlier rule cannot
    // satisfy the checks of the next.
    POPUP_record() = PopupRecord {};
    POPUP_beginRequest();
    ASSERT_TRUE(PopupRuleTable[20]());
    EXPECT_EQ(POPUP_record().Get(3), "T1086 3");
    EXPECT_EQ(POPUP_record().Get(4), "T1086 2");
    EXPECT_EQ(POPUP_record().Get(6), "T1088 5");
    POPUP_record() = PopupRecord {};
    ASSERT_TRUE(PopupRuleTable[1]());
    EXPECT_EQ(POPUP_record().Get(4), "Second leg");
    POPUP_record() = PopupRecord {};
    ASSERT_TRUE(PopupRuleTable[13]());
    EXPECT_EQ(POPUP_record().Get(1), "Cup final");
    // The id is 20000000 plus ten times the stadium: 7 gives 20000070. The T prefix shows a lookup
    // by the popup itself, while the name without it in rule 15 is the one the set-up fetched
    // through the fake services.
    EXPECT_EQ(POPUP_record().Get(4), "T20000070");  // stadium 7's name
    POPUP_record() = PopupRecord {};
    ASSERT_TRUE(PopupRuleTable[15]());
    EXPECT_EQ(POPUP_record().Get(3), "text20000070");
    // The text source and the record texts are shared by all popups, so both are put back for
    // later tests.
    POPUP_setTextSource(nullptr);
    POPUP_setRecordTexts(PopupRecordTexts {});
}

// The engine's own services run the front end's scenario generator: an
// ordinary match draws nothing from the match generator, a situation match
// gets its past goals.
TEST_F(SetupApplySetup, TheEnginesScenarioSetUpGeneratesOnlyInSituationMode)
{
    // The real services object is used here in place of the fixture's fake, whose scenario set-up
    // is merely counted.
    GWC::SetupServices engine;
    SSRand::Seed(77);
    GuiScenario().goalCount = 0;
    S().SetInt("OPTIONS/AIS_SITUATION_MODE", 0);
    S().SetInt("OPTIONS/AIS_HOME_SCORE", 2);
    S().SetInt("OPTIONS/AIS_AWAY_SCORE", 1);
    S().SetInt("OPTIONS/AIS_TIME_REMAINING_IN_HALF", 30);
    std::int32_t const before = SSRand::DrawCount();
    engine.ScenarioSetup();
    // Comparing the number of draws, and not just the goals, matters: a draw made in an ordinary
    // match would shift each later random number of the same seed.
    EXPECT_EQ(SSRand::DrawCount(), before);
    EXPECT_EQ(GuiScenario().goalCount, 0);
    S().SetInt("OPTIONS/AIS_SITUATION_MODE", 1);
    engine.ScenarioSetup();
    EXPECT_GT(SSRand::DrawCount(), before);
    // The past goals add up to the score in the settings: 2 for the home side and 1 for the away
    // side make 3.
    EXPECT_EQ(GuiScenario().goalCount, 3);
    EXPECT_EQ(GuiScenario().goals[0].time <= GuiScenario().goals[2].time, true) << "sorted by time";
}

} // namespace

namespace {

// The back end's random weather asks the game database for the stadium's
// rows and, for a single row, its overcast and sunset variants.
TEST_F(SetupApplySetup, TheBackEndReadsTheStadiumsRowsFromTheGameDatabase)
{
    // Expected answers for each kind of stadium. The variants are reported for a single row; with
    // two rows, as for 20, or none, as for 99, both must come back false.
    struct Case {
        std::int32_t stadium, rows;
        bool overcast, sunset;
    } const cases[] = {{7, 1, false, false}, {12, 1, true, false}, {13, 1, false, true}, {20, 2, false, false}, {99, 0, false, false}};
    for (const Case& c : cases) {
        // Both flags start as the opposite of what is expected, so the call must write them in
        // each case. A flag left untouched, for example when no row is found, fails the check.
        bool overcast = !c.overcast, sunset = !c.sunset;
        EXPECT_EQ(MAIN_gameDatabase().StadiumRows(c.stadium, &overcast, &sunset), c.rows) << c.stadium;
        EXPECT_EQ(overcast, c.overcast) << c.stadium;
        EXPECT_EQ(sunset, c.sunset) << c.stadium;
    }
}

} // namespace
