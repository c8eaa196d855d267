#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/main/defaults.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/shooting.h"

namespace {

// The store at the engine's start-up sizing, with every set written in
// start-up order.
class DefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::Instance().Shutdown();
    block_.assign(0x23000 / 8, 0);
    Settings::Instance().Init(Settings::kEngineEntries, block_.data(), 0x23000, &OrbaZorvakFileLoader::Instance());
    for (const DefaultSet& set : kDefaultSets) MAIN_writeDefaults(set);
  }
  void TearDown() override { Settings::Instance().Shutdown(); }
  std::vector<std::uint64_t> block_;
};

std::int32_t RawBits(float f) {
  std::int32_t raw;
  std::memcpy(&raw, &f, 4);
  return raw;
}

TEST_F(DefaultsTest, SetsHoldTheirKeysInStartUpOrder) {
  struct Row {
    const char* name;
    std::size_t keys;
  } rows[] = {{"MAIN_setCpuDefaults", 195},      {"MAIN_setUserDefaults", 15},
              {"MAIN_setRenderConfigDefaults", 52}, {"MAIN_setRenderDefaults", 59},
              {"MAIN_setMiscDefaults", 4},       {"MAIN_setPlayerDefaults", 6},
              {"MAIN_setGameDefaults", 177},     {"MAIN_setGameplayDefaults", 327},
              // The online set ends with the network library's four addresses.
              {"MAIN_setEmotionDefaults", 162},  {"MAIN_setDazuriDefaults", 63}};
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_STREQ(kDefaultSets[i].name, rows[i].name) << i;
    EXPECT_EQ(kDefaultSets[i].count, rows[i].keys) << rows[i].name;
  }
}

// Every key holds the type and value of the last set that writes it: the
// store at its start-up size keeps them all.
TEST_F(DefaultsTest, EveryKeyKeepsItsLastTypedValue) {
  std::map<std::string, const SettingDefault*> last;
  for (const DefaultSet& set : kDefaultSets)
    for (std::size_t i = 0; i < set.count; ++i) last[set.rows[i].key] = &set.rows[i];
  Settings& s = Settings::Instance();
  for (const auto& [key, d] : last) {
    ASSERT_TRUE(s.Exists(key.c_str())) << key;
    EXPECT_EQ(s.GetType(key.c_str()), d->type) << key;
    if (d->type == Settings::INT) {
      EXPECT_EQ(s.GetInt(key.c_str()), d->i) << key;
    } else if (d->type == Settings::FLOAT) {
      EXPECT_EQ(s.GetFloat(key.c_str()), d->f) << key;
    } else {
      EXPECT_STREQ(s.GetString(key.c_str()), d->s) << key;
    }
  }
}

TEST_F(DefaultsTest, TellingValues) {
  Settings& s = Settings::Instance();
  struct IntRow {
    const char* key;
    std::int32_t value;
  } ints[] = {
      {"POWERUP_RATE", 24},                        // written 19, then 24
      {"CPUBG/CPU_BAD_PASS_PERCENT", 90},           {"CPUPF/CPU_BAD_PASS_PERCENT", 0},
      {"CPUWC/CPU_GOALIE_SKILL", 88},               {"CPUAM/HUMAN_GOALIE_SKILL", 90},
      {"USERPF/HUMAN_GOALIE_SKILL", 100},           {"USERAM/HUMAN_TACKLE_DIST", 81},
      {"RMCONFIG_DATA/RMRAIN_NUM_DROPS", 2048},      // the later render set wins
      {"RMCONFIG_DATA/SCREENGRAB_SIZE", 512},        {"RMCONFIG_DATA/RMFLASH_NUM_POINTS", 55},
      {"OPTIONS/HALF_LENGTH", 360},                 {"OPTIONS/POWERUPSPEED", 33},
      {"HOME_TEAM", 45},                            {"AWAY_TEAM", 243},
      {"MISS_NO_SAVE", -30},                        {"EMOTIONAL/EMOTION_PRESTIGE_TOLERANCE", 5},
      {"MAX_MODEM_WAIT_TIME", 15000},               {"WINDOWED", 0},
      {"THROW_IN_MAX", 35},                         {"MED_THROW_IN_DELAY", 20},
      {"LONG_THROW_IN_DELAY", 30},                  {"INAIR_ENABLED", 1},
      {"STATIC_JOSTLE_SEPARATION_MIN_TIME", 40},
      {"OPTIONS/INJURIES", 1},                      {"INJURY_PERCENTAGE", 5},
      {"INJURY_CHANCE_OF_WINDING", 60},
      // The HUD's switches start on: the scoreboard and clock need the
      // indicators, the radar its own switch.
      {"OPTIONS/VISUALINDICATORS", 1},              {"OPTIONS/RADAR", 1},
      {"OPTIONS/TACTICSINDICATOR", 1},              {"OPTIONS/TIMEDISPLAY", 2},
      {"OPTIONS/HOME_PLAYER_NAMEBAR", 1},           {"OPTIONS/AWAY_PLAYER_NAMEBAR", 1},
      {"OPTIONS/HOME_TEAM_PHASE", 1},               {"OPTIONS/AWAY_TEAM_PHASE", 1},
      {"OPTIONS/PLAYER_MARKER", 0},
      // The keeper's charge box is the penalty area: at 0 by 0 no catch
      // of his could ever end inside it.
      {"CHARGE_STRIP_BOX_WIDTH", 44},               {"CHARGE_STRIP_BOX_LENGTH", 18},
      // He rushes a lone carrier from about 9 yards.
      {"CHARGE_STRIP_RANGE", 4},                    {"CHARGE_STRIP_ANGLE", 30},
      // The keeper's positioning: off his line by the goal area's depth in
      // his third, the anchor line and his reading of the ball.
      {"NEARTHIRD_LINEDISTANCE", 18},               {"ANCHOR_WIDTH", 10},
      {"ANCHOR_MAX_BALL_ANGLE", 20},                {"TARGET_ANTICIPATION", 50},
      {"ANCHOR_ANTICIPATION", 100},                 {"MAX_BALL_PREDICT_TIME", 25},
      {"BALL_PREDICT_RANGE", 36},
      {"BALL_GRAVITY", RawBits(-0.3f)},             // an integer read of a float gives its raw word
  };
  for (const IntRow& r : ints) EXPECT_EQ(s.GetInt(r.key), r.value) << r.key;
  struct FloatRow {
    const char* key;
    float value;
  } floats[] = {{"RMCONFIG_DATA/PLAYER_LOD_HIGH_FAR", 1.806f}, {"RMCONFIG_DATA/PLAYER_LOD_LOW_FAR", 0.21f},
                {"NIS_GUARDBAND", 2.2f},                       {"EMOTIONAL/EMOTION_AWAY_WEAKER", 0.22f},
                // A free kick's charge fills in 19 ticks by button kind.
                {"DFK_FINESSE_POWERUP_TIME", 19.0f},           {"DFK_DRIVEN_POWERUP_TIME", 19.0f},
                {"DFK_LOB_POWERUP_TIME", 19.0f},               {"DFK_PASS_POWERUP_TIME", 19.0f},
                {"TRANSITIONS/BLOOM_DIFFUSE", 0.5f},           {"BALL_ROLLING_COEFF", 0.9845f},
                // The ball control's start-up values.
                {"MISS_DRIBBLE_HEADER_BLIP_RATIO", 0.8f},      {"TRAP_FTSTUMBLE_RATE_POOR", 0.1f},
                {"TRAP_FTSTUMBLE_RATE_AVG", 0.05f},            {"STATIC_JOSTLE_TURN_PER_FRAME", 7.0f},
                {"STATIC_JOSTLE_NO_ROTATE_RANGE", 40.0f},      {"STATIC_JOSTLE_ARTIFICIAL_TURN_MULTIPLIER", 0.05f},
                {"STATIC_JOSTLE_SPEED_MULTIPLIER", 0.3f},      {"STATIC_JOSTLE_STRENGTH_ADDITION", 2.0f},
                {"STATIC_JOSTLE_NO_PAD_PUSH_FORCE", 0.9f},     {"STATIC_JOSTLE_SEPARATION_ANGLE", 120.0f},
                // The camera leaves the ball for a high ball's landing point:
                // at 0 it never would.
                {"INAIR_CAMERA_RATIO", 0.55f},                 {"INAIR_CAMERA_UPFLIGHT_FACTOR", 0.8f},
                {"INAIR_CAMERA_RATIO_POST_CUT", 0.45f},        {"INAIR_CAMERA_UPFLIGHT_FACTOR_POST_CUT", 0.6f}};
  for (const FloatRow& r : floats) EXPECT_EQ(s.GetFloat(r.key), r.value) << r.key;
  EXPECT_STREQ(s.GetString("RMCONFIG_DATA/ACTIVE_CONIFG"), "PC_H");
  EXPECT_STREQ(s.GetString("OPTIONS/DEFAULT_TEXT_LANGUAGE"), "kor");
  EXPECT_STREQ(s.GetString("GUI/BE_RETURN_SCREEN"), "MAINPAUSE");
}

// The built-in values of the keys the simulation gives start-up values of
// its own: a zero written for them here would switch off what they tune
// (the ball's drag, bounce and spin models; the shot's contact ranges and
// animation speeds and the clearance's reach, which at 0 put a clearance's
// target at the kicker's own feet; the tackle contact search; the support
// runs and the offensive line; the hand-ball count).
TEST_F(DefaultsTest, TheSimulationsStartUpValuesAreWrittenAsTheyAre) {
  Settings& s = Settings::Instance();
  // The ball's own start-up values, registered into an empty store.
  const auto valueOf = [&s](const char* key) {
    return s.GetType(key) == Settings::INT ? double(s.GetInt(key)) : double(s.GetFloat(key));
  };
  const auto registered = [&s, &valueOf](void (*registerSettings)()) {
    std::map<std::string, double> values;
    std::vector<std::uint64_t> empty(0x23000 / 8, 0);
    s.Shutdown();
    s.Init(Settings::kEngineEntries, empty.data(), 0x23000, &OrbaZorvakFileLoader::Instance());
    registerSettings();
    SettingsPatternIterator keys;
    keys.Begin("*");
    while (const char* key = keys.Next()) values[key] = valueOf(key);
    s.Shutdown();
    return values;
  };
  const std::map<std::string, double> ball = registered(BALL_registerSettings);
  // The kick systems' keys; the one the built-in sets do not write keeps the
  // kick systems' own value.
  const std::map<std::string, double> kicks = registered(KICKSYS_registerSettings);
  SetUp();
  ASSERT_GT(ball.size(), 40u);
  for (const auto& [key, value] : ball) {
    ASSERT_TRUE(s.Exists(key.c_str())) << key;
    EXPECT_EQ(valueOf(key.c_str()), value) << key;
  }
  ASSERT_GT(kicks.size(), 15u);
  for (const auto& [key, value] : kicks) {
    if (!s.Exists(key.c_str())) continue;
    EXPECT_EQ(valueOf(key.c_str()), value) << key;
  }
  EXPECT_EQ(s.GetInt("MIN_USER_CLEARANCE_DIST"), 90);
  struct Row {
    const char* key;
    double value;
  } rows[] = {
      {"AUTO_TACKLE_MAX_CONTACT_POINTS", 4}, {"AUTO_TACKLE_CONTACT_FRAME_MAX", 10},
      {"BLOCK_TACKLE_MAX_CONTACT_POINTS", 8}, {"BLOCK_TACKLE_CONTACT_FRAME_MAX", 15},
      {"HAND_BALLS_MAX", -1},                 {"CLOSESUPPORT_DIST", 800},
      {"FS_SPACE_MOD", 0.4f},                 {"FS_DISTANCE_MOD", 0.6f},
      {"FOS_THREAT_DISTANCE_X", 1120},        {"FOS_THREAT_DISTANCE_Z", 1120},
      {"FOS_MAX_ANGLE", 0.3f},                {"OFL_THREAT_DISTANCE_X", 800},
      {"OFL_THREAT_DISTANCE_Z", 320},         {"OFL_BOX_THREAT_DISTANCE_X", 800},
      {"OFL_EVAL_SAFE_DISTANCE", 0.003125f},  {"OFL_SPACE_MOD", 0.29f},
      {"OFL_TOWARD_GOAL_MOD", 0.33f},         {"OFL_AVAIL_TIME_MOD", 0.28f},
      {"OFL_BOX_THREAT_GOAL_POST_Z", 2350},   {"WING_X_POS", 1440},
      {"PTAVOIDDELAY_POOR", 10},              {"PTAVOIDDELAY_AVG", 5},
      {"MAX_DEFENDER_ANGLE_FOR_SPACE_INFO", 80}, {"MAX_DEF_DIST_FOR_SPACE_INFO", 10},
      {"PASS_SHORT_PASS_BARRIER", 0.5f},      {"SHOT_CENTER_AIM_TOLERANCE", 0.125f},
      {"SHOT_MAX_BALL_OUT_ANGLE_TOLERANCE", 10}, {"MIN_USER_PASS_DIST", 8},
      {"MAX_USER_PASS_DIST", 100},            {"MIN_USER_PASS_TIME", 30},
      {"MAX_USER_PASS_TIME", 60},             {"MIN_USER_LOB_DIST", 10},
      {"MAX_USER_LOB_DIST", 70},              {"DIGITAL_SNAPTOANGLE", 110},
      {"POWERUPHEADINGLOCK", 2},              {"DISPLAY_POWERUP_THROW_INDICATOR", 1},
  };
  for (const Row& r : rows) EXPECT_EQ(valueOf(r.key), r.value) << r.key;
}

// The tuning values the engine chose where a zero switches a mechanism off:
// no tackle reaches a ball above the tackle height, and a keeper's throw,
// roll or punt at speed zero leaves the ball at his feet.
TEST_F(DefaultsTest, TuningThatAZeroWouldSwitchOff) {
  Settings& s = Settings::Instance();
  EXPECT_GT(s.GetFloat("BALL_TACKLE_MAX_HEIGHT") * 16, 5.853024f) << "a ball on the ground is within tackle height";
  for (const char* key : {"GOALIE_THROW_SPEED", "GOALIE_HARD_THROW_SPEED", "GOALIE_ROLL_SPEED", "GOALIE_PUNT_SPEED",
                          "GOALIE_PUNT_YV", "GOALIE_THROW_THRESHOLD"})
    EXPECT_GT(s.GetInt(key), 0) << key;
  EXPECT_LT(s.GetInt("GOALIE_ROLL_SPEED"), s.GetInt("GOALIE_THROW_SPEED"));
  EXPECT_LT(s.GetInt("GOALIE_THROW_SPEED"), s.GetInt("GOALIE_HARD_THROW_SPEED"));
  EXPECT_LT(s.GetInt("GOALIE_THROW_THRESHOLD"), s.GetInt("GOALIE_HARD_THROW_THRESHOLD"));
  EXPECT_LE(float(s.GetInt("GOALIE_PUNT_SPEED")), s.GetFloat("MAX_BALL_VELOCITY_XZ"));
  EXPECT_EQ(s.GetInt("OPTIONS/BOOKINGS"), 1);
  EXPECT_EQ(s.GetInt("OPTIONS/OFFSIDE"), 1);
}

TEST_F(DefaultsTest, KeysEndingInATabOrBlankAreTheirOwn) {
  Settings& s = Settings::Instance();
  const char* const trailing[] = {"BUMPY_GROUND_MIN_XZ_VEL\t",
                                  "PTAVOIDDELAY_EX ",
                                  "EMOTIONAL/EMOTION_REGULAR_NEUTRAL_END\t",
                                  "EMOTIONAL/EMOTION_DERBY_NEUTRAL_END\t",
                                  "EMOTIONAL/EMOTION_DERBY_ACHIEVEMENT_END\t",
                                  "EMOTIONAL/EMOTION_WEAKER_SHAME_END\t",
                                  "NOLOSSFOCUS "};
  for (const char* key : trailing) {
    EXPECT_TRUE(s.Exists(key)) << key;
    const std::string bare(key, std::strlen(key) - 1);
    EXPECT_FALSE(s.Exists(bare.c_str())) << bare;
  }
}

TEST_F(DefaultsTest, OnlineHostsAreDocumentationAddresses) {
  Settings& s = Settings::Instance();
  for (const char* key : {"COMM_LOBBY_SERVER", "COMM_SERVER_ALPHA", "COMM_SERVER_BATA1", "COMM_SERVER_BATA2",
                          "COMM_SERVER_PRODUCTION"}) {
    const char* host = s.GetString(key);
    ASSERT_NE(host, nullptr) << key;
    EXPECT_EQ(std::strncmp(host, "192.0.2.", 8), 0) << key << " " << host;
  }
}

}  // namespace
