// The match-level set-up: the record's settings into the settings store and
// the match description, each out-of-range value replaced in the record.
#include "engine/bridge/tarnsetup.h"

#include "engine/bridge/matchevents.h"
#include "engine/bridge/matchtextures.h"
#include "engine/bridge/recordvalues.h"
#include "engine/bridge/setupservices.h"
#include "engine/bridge/visualworld.h"
#include "engine/data/db/condition.h"
#include "engine/data/db/dbfile.h"
#include "engine/data/db/query.h"
#include "engine/hud/popup/popuprules.h"
#include "engine/main/services.h"
#include "engine/platform/settings/settings.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace GWC {

// The record's set-up fields where this file reads them.
static_assert(offsetof(Tarn::CParMatch, ballType) == 0x24624);
// The two offsets lie two bytes apart, so ball type and situation are 16-bit words. ApplySetup
// casts both to int16 before comparing, which makes 0xFFFF a negative value.
static_assert(offsetof(Tarn::CParMatch, practiceCpuPlayers) == 0x24626); // the situation word
static_assert(offsetof(Tarn::CParMatch, mGameSettings.quality) == 0x265E0);
static_assert(offsetof(Tarn::CParMatch, mGameSettings.framesBetweenHeartbeat) == 0x265F4);
static_assert(offsetof(Tarn::CParMatch, mGameSettings.camera) == 0x26608);
static_assert(offsetof(Tarn::CParMatch, mGameSettings.bSaveHighlightsMovie) == 0x26716);
static_assert(offsetof(Tarn::CParMatch, mGameSettings.numHalfLengthSeconds) == 0x26924);
static_assert(offsetof(Tarn::CParMatch, highlightFrameStep) == 0x26CD8);  // the capture count
static_assert(offsetof(Tarn::CParMatch, highlightFrameCount) == 0x26CDC); // the capture interval
static_assert(offsetof(Tarn::CParMatch, hasPracticeScenario) == 0x26E70); // the tutorial flag
static_assert(offsetof(Tarn::CParMatch, practiceScenarioId) == 0x26E74);  // the tutorial kind
static_assert(offsetof(Tarn::CParMatch, isPracticeMode) == 0x27274);
static_assert(offsetof(Tarn::CParMatch, customText1) == 0x27284 && offsetof(Tarn::CParMatch, customText2) == 0x27384);
static_assert(offsetof(Tarn::CParMatch, matchName) == 0x27510);
static_assert(offsetof(Tarn::CParMatch, ingameAdDirName) == 0x28511);

namespace {

constexpr std::int16_t kBallTypes[] = {1, 10, 11, 50, 51, 52, 53, 54, 55, 56, 66, 67};
// ApplySetup falls back to camera 10 for a value that is not listed here, so 10 has to stay in the
// list. The same holds for ball type 10 in the list above.
constexpr std::int32_t kCameras[] = {1, 2, 5, 7, 8, 10, 11};
// ApplySetup puts this id into the record when the database has no row for the requested stadium,
// which includes the case where no database is open.
constexpr std::int32_t kUnknownStadium = 105;
constexpr std::int32_t kPracticeStadium = 38;
constexpr std::int32_t kPracticeStadium2 = 39;

char const* const kCpuSections[5] = {"CPUBG", "CPUAM", "CPUPR", "CPUWC", "CPUPF"};
char const* const kUserSections[5] = {"USERBG", "USERAM", "USERPR", "USERWC", "USERPF"};
char const* const kCpuKeys[37] = {"%s/CPU_BAD_PASS_PERCENT",
                                  "%s/CPU_SETPLAY_AGGRESSION",
                                  "%s/CPU_SETPLAY_ACCURACY",
                                  "%s/CPU_GOALIE_SKILL",
                                  "%s/CPU_BAD_TACKLE_PERCENT",
                                  "%s/CPU_BAD_MARKBALL_PERCENT",
                                  "%s/CPU_INTERCEPT_SKILL",
                                  "%s/CPU_CLOSEDOWN_SPEED_SCALE",
                                  "%s/CPU_GOOD_CLOSEDOWN_PERCENT",
                                  "%s/CPU_NORMAL_SPRINT_PERCENT",
                                  "%s/CPU_AGGRESIVE_DIF_TEAM_TIME",
                                  "%s/CPU_AGGRESIVE_DIF_PLAYER_TIME",
                                  "%s/CPU_CALL_2ND_DEFENDER_TIME",
                                  "%s/CPU_MIN_TIME_UPDATING_FREEDIR",
                                  "%s/CPU_MIN_TIME_UPDATING_TACTIC",
                                  "%s/CPU_MIN_TIME_UPDATING_RELAY_TACTIC",
                                  "%s/CPU_MIN_TIME_RELEASE_BALL",
                                  "%s/CPU_TIME_START_TO_AVOID_FROM_JOSTLING",
                                  "%s/CPU_FREQUENCY_USING_SPECIEL_DRIBBLE",
                                  "%s/CPU_LIMIT_MARKED_RATING_TO_CLEARANCE",
                                  "%s/CPU_MIN_TIME_UNMARKED_LONG_SHOT",
                                  "%s/CPU_ACTION_ERROR_RATE",
                                  "%s/CPU_SHOT_ACTION_SKILL",
                                  "%s/CPU_PRESS_MAX_DIST_NORMAL_TACTICS",
                                  "%s/CPU_PRESS_MAX_DIST_PRESS_TACTICS",
                                  "%s/CPU_MAX_NUM_DRIBBLER_COVERER",
                                  "%s/CPU_MARK_ATTACK_MAX_NON_SPRINT_SPEED",
                                  "%s/CPU_MIN_THREAT_FOR_PRESSING_IN_DANGEROUS_SITUATION",
                                  "%s/CPU_MIN_THREAT_FOR_MAN_MARKING",
                                  "%s/CPU_MARK_ATTACK_MIN_DIST",
                                  "%s/CPU_MARK_ATTACK_MIN_DIST_IN_BOX",
                                  "%s/CPU_IN_AIR_JOSTLE_MAX_ENGAGING_TIME",
                                  "%s/CPU_IN_AIR_JOSTLE_MAX_NOT_ENGAGING_TIME",
                                  "%s/CPU_DEFENDER_SPEED_RATIO_DURING_TRANSITION",
                                  "%s/CPU_MIN_MARK_BALL_CONTAIN_DIST",
                                  "%s/CPU_FORWARD_TRAP_MAX_TIME_ADVANCE",
                                  "%s/CPU_USE_TRANSITION_PRESSURE"};

// The rows after the 37 computer rows: array (1-based), key, user section.
struct HumanRow {
    // Counted from 1, so WriteDifficulty subtracts 1 before indexing. The 37 computer rows use
    // indexes 0 to 36, and these five go on with 37 to 41.
    int array;
    char const* key;
    bool user;
};
// The goalie and intercept keys each appear twice. The last field keeps them apart by choosing a
// computer or a user section, so without it the later row would overwrite the earlier one.
constexpr HumanRow kHumanRows[] = {{39, "%s/HUMAN_INTERCEPT_SKILL", false},
                                   {38, "%s/HUMAN_GOALIE_SKILL", false},
                                   {40, "%s/HUMAN_GOALIE_SKILL", true},
                                   {41, "%s/HUMAN_TACKLE_DIST", true},
                                   {42, "%s/HUMAN_INTERCEPT_SKILL", true}};


template <class T> bool IsOneOf(T v, T const* first, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (first[i] == v)
            return true;
    return false;
}

// Clamps of unsigned record words: a value above the maximum (a negative
// word included) becomes the maximum.
void ClampUnsigned(std::int32_t& v, std::uint32_t max)
{
    if (std::uint32_t(v) > max)
        v = std::int32_t(max);
}


// The first test is written as a negation so that NaN, which fails every comparison, becomes lo
// instead of passing through. ApplySetup relies on this for values taken straight from the record.
void ClampFloat(float& v, float lo, float hi)
{
    v = !(v >= lo) ? lo : v > hi ? hi : v;
}


// Puts the scenario fields it checks into range inside the record, so that WriteScenario can copy
// them as they are. The starting half goes first because it decides the range of the time
// remaining.
void ClampScenario(Tarn::SScenarioSettings& sc)
{
    ReplaceOutside(sc.startingHalf, 0, 4, 0);
    // Halves 0 and 1 allow up to 45, halves 2 and 3 up to 15, and half 4 always gets 45. With half
    // 2 and 30 remaining, the time becomes 15.
    if (sc.startingHalf <= 1)
        ReplaceOutside(sc.timeRemaining, 0, 45, 45);
    else if (sc.startingHalf <= 3)
        ReplaceOutside(sc.timeRemaining, 0, 15, 15);
    else
        sc.timeRemaining = 45;
    ReplaceOutside(sc.ballPosition, 0, 9, 0);
    ReplaceOutside(sc.ballPossession, 0, 2, 0);
    ReplaceOutside(sc.homeScore, 0, 5, 0);
    ReplaceOutside(sc.awayScore, 0, 5, 0);
    ReplaceOutside(sc.homeYellow, 0, 8, 0);
    ReplaceOutside(sc.awayYellow, 0, 8, 0);
    ReplaceOutside(sc.homeRed, 0, 2, 0);
    ReplaceOutside(sc.awayRed, 0, 2, 0);
    ReplaceOutside(sc.homeInjuries, 0, 3, 0);
    ReplaceOutside(sc.awayInjuries, 0, 3, 0);
    ReplaceOutside(sc.homeSubsLeft, 0, 3, 0);
    ReplaceOutside(sc.awaySubsLeft, 0, 3, 0);
}

// Only copies, without checks, so ClampScenario has to run first. ApplySetup also sets bEnabled
// and extratimeFormat for situations 1 to 9 before it gets here.
void WriteScenario(Settings& s, Tarn::SScenarioSettings const& sc)
{
    s.SetInt("OPTIONS/AIS_SITUATION_MODE", sc.bEnabled);
    s.SetInt("OPTIONS/AIS_HOME_SCORE", sc.homeScore);
    s.SetInt("OPTIONS/AIS_AWAY_SCORE", sc.awayScore);
    s.SetInt("OPTIONS/AIS_EXTRA_TIME_FORMAT", sc.extratimeFormat);
    s.SetInt("OPTIONS/AIS_STARTING_HALF", sc.startingHalf);
    s.SetInt("OPTIONS/AIS_TIME_REMAINING_IN_HALF", sc.timeRemaining);
    s.SetInt("OPTIONS/AIS_POSSESSION", sc.ballPossession);
    s.SetInt("OPTIONS/AIS_BALL_POSITION_SETTING", sc.ballPosition);
    s.SetInt("OPTIONS/AIS_HOME_YELLOW", sc.homeYellow);
    s.SetInt("OPTIONS/AIS_AWAY_YELLOW", sc.awayYellow);
    s.SetInt("OPTIONS/AIS_HOME_RED", sc.homeRed);
    s.SetInt("OPTIONS/AIS_AWAY_RED", sc.awayRed);
    s.SetInt("OPTIONS/AIS_HOME_INJURIES", sc.homeInjuries);
    s.SetInt("OPTIONS/AIS_AWAY_INJURIES", sc.awayInjuries);
    s.SetInt("OPTIONS/AIS_HOME_SUBSLEFT", sc.homeSubsLeft);
    s.SetInt("OPTIONS/AIS_AWAY_SUBSLEFT", sc.awaySubsLeft);
}

// Each value is stored under a key made of a section for the level and a name for the row. For
// level 2 and row 3 the key is CPUPR/CPU_GOALIE_SKILL and the value is values[3][2].
void WriteDifficulty(Settings& s, Tarn::SDifficultySettings const& d)
{
    char key[100];
    for (int level = 0; level < 5; ++level) {
        for (int k = 0; k < 37; ++k) {
            std::snprintf(key, sizeof key, kCpuKeys[k], kCpuSections[level]);
            s.SetInt(key, d.values[k][level]);
        }
        for (HumanRow const& row : kHumanRows) {
            std::snprintf(key, sizeof key, row.key, row.user ? kUserSections[level] : kCpuSections[level]);
            // For level 0 and the row with array 41, the key is USERBG/HUMAN_TACKLE_DIST and the
            // value is values[40][0].
            s.SetInt(key, d.values[row.array - 1][level]);
        }
    }
}

// The stadium's rows; with exactly one, whether it has the special
// lighting (overcast, else sunset).
struct StadiumCheck {
    std::int32_t rows = 0;
    bool overcast = false, sunset = false;
    bool specialLighting = false;
};

// A missing database, a failed query and an unknown stadium all give zero rows, so callers cannot
// tell them apart. The lighting flags are read only for exactly one row and otherwise stay false.
StadiumCheck QueryStadium(std::int32_t stadiumId)
{
    using namespace Tabrin::Database;
    StadiumCheck out;
    Database* db = TheSetupServices().GameDatabase();
    if (!db)
        return out;
    CurrentDatabaseScope scope(db);
    QueryRef q = CreateQuery(db, "stadiums");
    q->SetCondition(AttribEquals<int>("stadiumid", stadiumId));
    RecordSetRef set(q->Run());
    if (!set)
        return out;
    out.rows = set->GetNumRecords();
    if (out.rows == 1) {
        const GetProxy r = set->GetRecord(0);
        out.overcast = r.GetInt("hasovercast") == 1;
        out.sunset = r.GetInt("hassunset") == 1;
        out.specialLighting = out.overcast || out.sunset;
    }
    return out;
}

// The back end asks the same of the stadium when it draws a random
// weather: how many rows it has and, for one row, its two variants.
struct StadiumRowsOfTheGameDatabase final : MAIN_GameDatabase {
    std::int32_t StadiumRows(std::int32_t stadium, bool* overcast, bool* sunset) override
    {
        // Both outputs are written even when no row is found, so the caller gets false and not an
        // unset value. The pointers must not be null.
        const StadiumCheck c = QueryStadium(stadium);
        *overcast = c.overcast;
        *sunset = c.sunset;
        return c.rows;
    }
};
StadiumRowsOfTheGameDatabase g_stadiumRows;
// The constructor registers the object during static initialisation, so no set-up call is needed.
// g_stadiumRows is defined first in the same file and is therefore constructed before its address
// is handed out.
struct InstallStadiumRows {
    InstallStadiumRows() { MAIN_setGameDatabase(&g_stadiumRows); }
} g_installStadiumRows;

} // namespace

// One zero-initialised state, created on the first call and shared by the whole bridge. ApplySetup
// fills the description, and the results code later reads it along with the teams, players and
// shoot-out tally, so it carries over from match to match unless it is reset.
MatchSetupState& TheMatchSetup()
{
    static MatchSetupState state {};
    return state;
}

ParvelTarnCallback& ParvelTarnCallback::Instance()
{
    static ParvelTarnCallback callback;
    return callback;
}

// Only the pointer is kept, so the record has to outlive the match or be replaced by null first.
// The methods here check for null before they use it.
void ParvelTarnCallback::SetRecord(Tarn::CParMatch* record)
{
    m_record = record;
}

// Stores the code in the shared state even without a record, and in the record's status as well
// when there is one. It does not stop the caller, so ApplySetup returns by itself right after the
// call.
void ParvelTarnCallback::Fail(std::int32_t code)
{
    TheMatchSetup().failureCode = code;
    if (m_record)
        m_record->status = code;
}

// The steps depend on their order: later ones read back settings and record fields that earlier
// ones wrote or replaced. The two arguments are not used. Without a record only the state of the
// previous match is cleared and no setting changes.
void ParvelTarnCallback::ApplySetup(std::int32_t, std::int32_t)
{
    MatchSetupState& st = TheMatchSetup();
    st.failureCode = kFailNone;
    m_block[0] = m_block[1] = nullptr;
    MatchTextures_Reset();
    if (!m_record)
        return;
    Tarn::CParMatch& m = *m_record;
    Tarn::SGameSettings& gs = m.mGameSettings;
    Settings& s = Settings::Instance();
    SetupServices& services = TheSetupServices();

    // 1. The renderer's world and the shoot-out tally.
    TheVisualWorld().Clear();
    // CollectMatchResults copies this tally into the results, so a match without a shoot-out would
    // otherwise report the one before it.
    std::memset(st.shootout, 0, sizeof st.shootout);

    // 2. Audio language and the speech bank.
    if (!s.Exists("OPTIONS/DEFAULT_AUDIO_LANGUAGE"))
        s.SetString("OPTIONS/DEFAULT_AUDIO_LANGUAGE", s.GetStringOr("OPTIONS/DEFAULT_TEXT_LANGUAGE", "eng"));
    char bank[256];
    std::snprintf(bank, sizeof bank, "data2\\audio\\dat_%s.big", s.GetStringOr("OPTIONS/DEFAULT_AUDIO_LANGUAGE", ""));
    // The bank's name comes from the audio language, which was filled in just above if it was
    // missing. With no languages stored, the file looked for is data2\audio\dat_eng.big, and
    // SPEECH tells whether it exists.
    s.SetInt("SPEECH", services.ShellFileExists(bank) ? 1 : 0);

    // 3. Ball.
    if (!IsOneOf(std::int16_t(m.ballType), kBallTypes, std::size(kBallTypes)))
        m.ballType = 10;

    // 4. Practice and situations.
    const std::int16_t situation = std::int16_t(m.practiceCpuPlayers);
    // Practice mode comes first, and the situation word is then not looked at. AUDIO is written
    // only in the other branch, so practice keeps the stored value.
    if (m.isPracticeMode) {
        s.SetInt("PRACTICE_MODE", 11);
        s.SetInt("PRACTICE_PLAYERS", 11);
        s.SetInt("PRACTICE_PLAYERS_CPU", 11);
    } else {
        s.SetInt("AUDIO", 1);
        if (situation <= 0) {
            s.SetInt("PRACTICE_MODE", 0);
        } else if (situation <= 9) {
            s.SetInt("AUDIO", 0);
            // These two fields are changed in the record and not in the store, because step 18
            // writes the whole scenario from there.
            m.mScenarioSettings.bEnabled = 1;
            m.mScenarioSettings.extratimeFormat = 4;
            s.SetInt("PRACTICE_MODE", situation);
        } else {
            // A situation of 10 or more ends the set-up here. Nothing below runs, so the match
            // description and the remaining settings keep their earlier values.
            Fail(kFailSituation);
            return;
        }
    }

    // 5. Tutorial.
    if (m.hasPracticeScenario) {
        struct Tutorial {
            std::int32_t mode, players, cpu;
        };
        // Indexed by the tutorial kind. This step follows the practice step, so a tutorial's mode
        // replaces the one written there; kind 3, for example, sets mode 33 with 8 players and 4
        // for the computer.
        static constexpr Tutorial kTutorials[4] = {{30, 1, 0}, {31, 11, 0}, {32, 11, 0}, {33, 8, 4}};
        const std::int32_t kind = m.practiceScenarioId;
        if (kind >= 0 && kind <= 3) {
            s.SetInt("PRACTICE_MODE", kTutorials[kind].mode);
            s.SetInt("PRACTICE_PLAYERS", kTutorials[kind].players);
            s.SetInt("PRACTICE_PLAYERS_CPU", kTutorials[kind].cpu);
        } else if (kind == 4) {
            s.SetInt("PRACTICE_MODE", 34);
            const std::int32_t step = services.PracticeScriptStep();
            if (step >= 0 && step <= 21) {
                // Script steps 0 to 8 use one player, 9 to 17 use eleven, and 18 to 21 use eight
                // against four. For a step outside 0 to 21 the player counts stay as they were,
                // although mode 34 is already set.
                const Tutorial t = step <= 8 ? Tutorial {34, 1, 0} : step <= 17 ? Tutorial {34, 11, 0} : Tutorial {34, 8, 4};
                s.SetInt("PRACTICE_PLAYERS", t.players);
                s.SetInt("PRACTICE_PLAYERS_CPU", t.cpu);
            }
        }
    }

    // 6. Settings from the record. The advertising folder is outside input
    // that picks files: only a folder inside the data folders is taken.
    s.SetInt("USE_INGAME_AD", m.useIngameAd ? 1 : 0);
    // The string is kept in a local because c_str() must stay valid until SetString has been
    // called. The + 1 in the check below makes the size include the terminating zero.
    const std::string adFolder = FieldText(m.ingameAdDirName, sizeof m.ingameAdDirName);
    s.SetString("INGAME_AD_DIR_NAME", m.useIngameAd && IsConfinedDataPath(adFolder.c_str(), adFolder.size() + 1)
                                          ? adFolder.c_str()
                                          : "default");
    s.SetInt("HOME_TEAM", m.teams[0].dbId);
    s.SetInt("AWAY_TEAM", m.teams[1].dbId);
    s.SetInt("STADIUM", m.stadiumID);
    s.SetInt("OPTIONS/WEATHER_RAW", m.weather);
    // Saving a movie takes both flags: the wish to save one and a loaded highlights replay.
    s.SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", gs.bSaveHighlightsMovie && gs.bLoadHighlightsReplay ? 1 : 0);
    s.SetInt("OPTIONS/WEATHER", m.weather);
    s.SetInt("LIGHTING", m.lighting);
    s.SetInt("OPTIONS/BALL_TYPE", std::int16_t(m.ballType));
    s.SetInt("TIEMODE", m.tieMode);
    // The weather was already written twice above, so a value over 1 has to be put back to 0 in
    // both settings as well as in the record.
    if (m.weather > 1) {
        s.SetInt("OPTIONS/WEATHER_RAW", 0);
        s.SetInt("OPTIONS/WEATHER", 0);
        m.weather = 0;
    }
    s.SetInt("OPTIONS/DISABLE_PLAYER_INJURY_TIME", m.disablePlayerInjuryTime ? 1 : 0);

    // 7. Stadium.
    const StadiumCheck first = QueryStadium(m.stadiumID);
    // The record is changed along with the setting because later steps, such as the stadium's
    // name, read the id from the record.
    if (first.rows == 0) {
        m.stadiumID = kUnknownStadium;
        s.SetInt("STADIUM", kUnknownStadium);
    }
    // Reads back what the practice and tutorial steps stored, so it has to come after them. A
    // practice match at stadium 20 moves to 38, while one at 39 stays there.
    if (s.GetInt("PRACTICE_MODE") != 0 && m.stadiumID != kPracticeStadium && m.stadiumID != kPracticeStadium2) {
        m.stadiumID = kPracticeStadium;
        s.SetInt("STADIUM", kPracticeStadium);
    }
    // Resets weather and lighting in the store only; the record keeps the values it has at this
    // point.
    const auto darken = [&] {
        s.SetInt("OPTIONS/WEATHER_RAW", 0);
        s.SetInt("OPTIONS/WEATHER", 0);
        s.SetInt("LIGHTING", 0);
    };
    // Stadium 38 is always reset. Elsewhere, lighting 1 is kept only if the stadium first asked
    // for has an overcast or sunset variant, since the query is not repeated after the id is
    // replaced.
    if (m.stadiumID == kPracticeStadium)
        darken();
    else if (!first.specialLighting && s.GetInt("LIGHTING") == 1)
        darken();

    // 8. Online timing.
    if (m.mGameSetup.mode == 1) {
        // A type outside 1 to 3 writes none of these settings, so the stored values stay in force.
        // Type 2 gives an input duplication of 4 and a minimum buffer of 3, one less than the
        // duplication, as with the other two types.
        if (gs.typeOfBandwidth >= 1 && gs.typeOfBandwidth <= 3) {
            static constexpr std::int32_t kDuplication[3] = {3, 4, 6};
            static constexpr std::int32_t kMinBuffered[3] = {2, 3, 5};
            s.SetInt("TIMER_DAZURI/SIM_FREQ", 60);
            s.SetInt("TIMER_DAZURI/INPUT_DUPLICATION", kDuplication[gs.typeOfBandwidth - 1]);
            s.SetInt("TIMER_DAZURI/MIN_BUFFERED_INPUT", kMinBuffered[gs.typeOfBandwidth - 1]);
            s.SetInt("TIMER_DAZURI/MAX_INPUT_PER_FRAME", 10);
            s.SetInt("TIMER_DAZURI/LIMIT_UPDATE_RATE", 0);
            s.SetInt("TIMER_DAZURI/LIMIT_RENDER_RATE", 1);
        }
        // Read after the bandwidth block so that it sees the duplication just chosen, or 2 if none
        // is stored. The variable latency then replaces the minimum buffer: with a duplication of
        // 4 and latency type 3 it becomes 4 + 4 = 8, not 3.
        const std::int32_t g = s.GetIntOr("TIMER_DAZURI/INPUT_DUPLICATION", 2);
        if (gs.typeOfVariableLatency >= 1 && gs.typeOfVariableLatency <= 3) {
            static constexpr std::int32_t kExtra[3] = {1, 2, 4};
            s.SetInt("TIMER_DAZURI/MIN_BUFFERED_INPUT", g + kExtra[gs.typeOfVariableLatency - 1]);
        }
        s.SetInt("COMM_USE_UDPRELAY", gs.bForceRelay);
    }

    // 9. Pause time and frame capture.
    if (std::uint32_t(gs.pauseTime) < 30)
        gs.pauseTime = 30;
    else if (std::uint32_t(gs.pauseTime) > 300)
        gs.pauseTime = 300;
    // A capture count of 0 leaves the interval untouched. Otherwise the count is limited to 64 and
    // the interval is brought into 256 to 1024.
    if (m.highlightFrameStep != 0) {
        if (m.highlightFrameStep > 64)
            m.highlightFrameStep = 64;
        ClampInt(m.highlightFrameCount, 256, 1024);
    }
    // Online matches get 30 whatever was asked, so this must follow the range check. Offline, a
    // negative time counts as a large unsigned number and ends at 300.
    if (m.mGameSetup.mode == 1)
        gs.pauseTime = 30;
    s.SetInt("OPTIONS/PAUSEMENU_TIME", gs.pauseTime);

    // 10. Length, difficulty, speed.
    ClampUnsigned(gs.numHalfLengthMinutes, 45);
    // The store holds seconds, so 6 minutes become 360. Step 16 replaces this value if the record
    // gives a length in seconds.
    s.SetInt("OPTIONS/HALF_LENGTH", gs.numHalfLengthMinutes * 60);
    ClampUnsigned(gs.numGameDifficulty, 4);
    s.SetInt("OPTIONS/DIFFICULTY_LEVEL", gs.numGameDifficulty);
    ClampUnsigned(gs.numGameSpeed, 3);
    s.SetInt("OPTIONS/GAME_SPEED", gs.numGameSpeed);

    // 11. Heartbeat.
    TheMatchEventQueue().SetUp(gs.framesBetweenHeartbeat);

    // 12. Sound and camera.
    ClampUnsigned(gs.sfxVolume, 100);
    s.SetInt("OPTIONS/GAMESFXVOLUME", gs.sfxVolume);
    ClampUnsigned(gs.commentaryVolume, 100);
    s.SetInt("OPTIONS/COMMENTARYVOLUME", gs.commentaryVolume);
    // Here the fallback goes into the store alone and the record keeps the value it came with,
    // unlike the clamped fields around it. Camera 3, for example, is stored as 10.
    s.SetInt("OPTIONS/CAMERA", IsOneOf(gs.camera, kCameras, std::size(kCameras)) ? gs.camera : 10);
    ClampUnsigned(gs.cameraHeight, 100);
    s.SetInt("OPTIONS/CAMERA_HEIGHT", gs.cameraHeight);
    ClampUnsigned(gs.cameraZoom, 100);
    s.SetInt("OPTIONS/CAMERA_ZOOM", gs.cameraZoom);
    s.SetInt("OPTIONS/ALT_PITCH_SFX", gs.altPitchSfx ? 1 : 0);

    // 13. Quality.
    if (gs.quality >= 0 && gs.quality <= 2)
        s.SetInt("OPTIONS/QUALITY", gs.quality);
    else
        services.ChooseQuality();

    // 14. Officials and injuries.
    s.SetInt("OPTIONS/LINESMEN", gs.bEnableLinesmen ? 1 : 0);
    s.SetInt("OPTIONS/REFEREE", gs.bEnableReferee ? 1 : 0);
    ClampUnsigned(gs.numInjuryFrequency, 100);
    s.SetInt("INJURY_PERCENTAGE", gs.numInjuryFrequency);
    ClampUnsigned(gs.numChanceOfWinding, 100);
    s.SetInt("INJURY_CHANCE_OF_WINDING", gs.numChanceOfWinding);

    // 15. Tuning values.
    ClampInt(m.aggressiveTackleChance, 0, 90);
    s.SetInt("PARVEL/AGGRESSIVE_TACKLE_CHANCE", m.aggressiveTackleChance);
    ClampFloat(m.cornerKickErrorDegreesWhenMaxPower, 0.0f, 90.0f);
    s.SetFloat("PARVEL/CORNERKICK_ERROR_DEGREES_WHEN_MAXPOWER", m.cornerKickErrorDegreesWhenMaxPower);
    ClampFloat(m.cornerKickAccuracyModifierWhenMaxPower, 0.0f, 1.0f);
    s.SetFloat("PARVEL/CORNERKICK_ACCURACY_MODIFIER_WHEN_MAXPOWER", m.cornerKickAccuracyModifierWhenMaxPower);
    ClampFloat(m.shotAccuracyModifierWhenMaxPower, 0.0f, 1.0f);
    s.SetFloat("PARVEL/SHOTACCURACY_MODIFIER_WHEN_MAXPOWER", m.shotAccuracyModifierWhenMaxPower);
    s.SetFloat("PARVEL/PASSACCURACY_MODIFIER_WHEN_MAXPOWER", m.passAccuracyModifierWhenMaxPower);

    // 16. Half length in seconds.
    if (gs.numHalfLengthSeconds != 0)
        s.SetInt("OPTIONS/HALF_LENGTH", gs.numHalfLengthSeconds);

    // 17. Match description.
    MatchDescription& d = st.description;
    // Starting from an empty description keeps values of the last match out. It also resets the
    // referee that ApplyTextures sets, so ApplySetup has to be called before ApplyTextures.
    d = MatchDescription {};
    d.numSubs = m.numSubs;
    d.importance = m.mMatchImportance;
    d.international = m.mGameIsInternational;
    d.ballType = std::int16_t(m.ballType);
    d.stadiumSize = m.stadiumSize;
    d.smallStadium = m.isSmallStadium;
    d.homeGround = m.isHomeTeamOnHomeGround;
    // Uses the id left by the stadium step, so a replaced stadium also gets its own name; for id
    // 105 the text number is 20001050.
    d.stadiumName = services.LanguageText(m.stadiumID * 10 + 20000000);
    d.friendly = m.isFriendlyGame;
    d.derby = m.isDarbyMatch;
    d.bigGame = m.isBigGame;
    d.title = FieldText(m.matchName, sizeof m.matchName);
    std::memcpy(d.rivalry, m.rivalryHistory, sizeof d.rivalry);
    d.competition1 = FieldText(m.customText1, sizeof m.customText1);
    d.trophyAssetId = m.trophyAssetID;
    d.competition2 = FieldText(m.customText2, sizeof m.customText2);
    d.cup = m.isCupGame;
    d.final = m.isFinalGame;
    d.firstInTournament = m.isFirstGameInTournament;
    d.awayGoalRule = m.mUseAwayGoalRule;
    d.legNumber = m.legNumber;
    d.numLegs = m.numLegsInTournament;
    // The popups' share of the record. The title number names the match's
    // ground (its localized name is text 20000000 + 10 x the number, the
    // stadium names' range); the first competition text and the trophy go
    // to the leading side's popup, the second text to the later leg's; a
    // head-to-head draw is one at either ground.
    PopupRecordTexts popup;
    popup.matchTitle = d.title;
    popup.venueText = d.stadiumName;
    // This is the stadium id itself, not the text number computed from it above.
    popup.titleNumber = m.stadiumID;
    popup.leaderText = d.competition1;
    popup.leaderNumber = d.trophyAssetId;
    popup.legText = d.competition2;
    popup.legs = d.numLegs;
    popup.currentLeg = d.legNumber;
    popup.h2hHomeWins = m.rivalryHistory[0];
    // Entries 1 and 3 both count as draws. A history of {4, 1, 2, 3, 10} gives 4 home wins, 1 + 3
    // = 4 draws and 2 away wins, with the 10 games taken from the record and not added up here.
    popup.h2hDraws = m.rivalryHistory[1] + m.rivalryHistory[3];
    popup.h2hAwayWins = m.rivalryHistory[2];
    popup.h2hGames = m.rivalryHistory[4];
    POPUP_setRecordTexts(popup);

    // 18. Scenario.
    ClampScenario(m.mScenarioSettings);
    WriteScenario(s, m.mScenarioSettings);
    // Called after the scenario's options are in the store, so it can find this match's values
    // there.
    services.ScenarioSetup();

    // 19. Difficulty levels.
    WriteDifficulty(s, m.mDifficultySettings);

    // 20. The renderer's cached names.
    TheTeamAssetNames().Reset();
}

} // namespace GWC
