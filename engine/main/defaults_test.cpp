#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/main/defaults.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"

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
              {"MAIN_setEmotionDefaults", 162},  {"MAIN_setDazuriDefaults", 59}};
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
                {"STATIC_JOSTLE_NO_PAD_PUSH_FORCE", 0.9f},     {"STATIC_JOSTLE_SEPARATION_ANGLE", 120.0f}};
  for (const FloatRow& r : floats) EXPECT_EQ(s.GetFloat(r.key), r.value) << r.key;
  EXPECT_STREQ(s.GetString("RMCONFIG_DATA/ACTIVE_CONIFG"), "PC_H");
  EXPECT_STREQ(s.GetString("OPTIONS/DEFAULT_TEXT_LANGUAGE"), "kor");
  EXPECT_STREQ(s.GetString("GUI/BE_RETURN_SCREEN"), "MAINPAUSE");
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
