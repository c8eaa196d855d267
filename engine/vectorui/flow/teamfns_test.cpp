// The team-management functions on a small fixture database (outside a
// match) and on the match's team data (during one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/data/db/condition.h"
#include "engine/data/db/overlay.h"
#include "engine/data/db/query.h"
#include "engine/data/db/testdb.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/game/teamsheet/dbchecks.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/flow/teamfns.h"

using namespace Tabrin::Database;

namespace {

// Team 1: players 10 (keeper), 11 (slot 5), 12 (bench, 32); team 2's
// player 90 at slot 3.
const char* const kFixture =
    "table teamplayerlinks\ncolumn int teamid\ncolumn int playerid\ncolumn packed position 0 40\n"
    "column packed jerseynumber 0 99\n"
    "row 1 10 0 1\nrow 1 11 5 7\nrow 1 12 32 14\nrow 2 90 3 9\nend\n"
    "table players\ncolumn int playerid\ncolumn packed preferredposition1 0 31\ncolumn packed finishing 0 99\n"
    "column packed shotpower 0 99\ncolumn packed longshotaccuracy 0 99\ncolumn packed preferredfoot 0 1\n"
    "column packed accessoryid1 0 20\ncolumn packed accessoryid2 0 20\ncolumn packed accessoryid3 0 20\n"
    "column packed accessoryid4 0 20\ncolumn packed accessoryid5 0 20\ncolumn packed accessorycolor1 0 9\n"
    "column packed accessorycolor2 0 9\ncolumn packed accessorycolor3 0 9\ncolumn packed accessorycolor4 0 9\n"
    "column packed accessorycolor5 0 9\n"
    "row 10 0 20 30 40 1 0 0 0 0 0 0 0 0 0 0\nrow 11 5 60 70 80 0 0 0 0 0 0 0 0 0 0 0\n"
    "row 12 9 50 51 52 1 0 0 0 0 0 0 0 0 0 0\nrow 90 3 1 2 3 0 0 0 0 0 0 0 0 0 0 0\nend\n"
    "table teamwrite\ncolumn int teamid\ncolumn packed captain 0 65535\n"
    "column packed leftcornerkicktakerid 0 65535\ncolumn packed rightcornerkicktakerid 0 65535\n"
    "column packed penaltytakerid 0 65535\ncolumn packed kicktakerid 0 65535\ncolumn packed formationid 0 100\n"
    "row 1 11 11 12 10 12 1\nrow 2 90 90 90 90 90 1\nend\n";

std::int32_t g_state = 0;
bool g_frontEnd = true;

class TeamFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_unique<dbtest::TestDb>(std::string(kFixture));
    links = CreateOverlay(db->db, "teamplayerlinks", 64, 0, true);
    sheets = CreateOverlay(db->db, "teamwrite", 4, 0, true);
    InstallOverlay(links);
    InstallOverlay(sheets);
    MakeCurrent(db->Get());
    GuiFlowServices& s = GuiGetFlowServices();
    s = GuiFlowServices();
    s.matchState = [] { return g_state; };
    s.frontEndActive = [] { return g_frontEnd; };
    g_state = 0;
    g_frontEnd = true;
  }
  void TearDown() override {
    DB_setCheckDatabase(nullptr);
    GuiGetFlowServices() = GuiFlowServices();
  }
  std::int32_t Column(const char* table, const char* key, std::int32_t value, const char* column) {
    QueryRef q = CreateQuery(db->Get(), table);
    q->SetCondition(AttribEquals<int>(key, value));
    RecordSetRef rs(q->Run());
    return rs->GetNumRecords() ? rs->GetRecord(0).GetInt(column) : -1;
  }
  static std::string Call(const std::string& r) { return GuiDispatch(r.c_str()); }
  TestSettingsStore store;
  std::unique_ptr<dbtest::TestDb> db;
  OverlayPair links, sheets;
};

TEST_F(TeamFunctions, TakersFromTheDatabase) {
  EXPECT_EQ(Call("GuiGetSpecialTeamPlayerIds?t=1&s=0"),
            "rtype=obj&leftcorner=11&rightcorner=12&freekick=12&penalty=10&captain=11");
  Call("GuiSetSpecialTeamPlayer?t=1&s=0&k=penalty&p=11");
  EXPECT_EQ(Column("teamwrite", "teamid", 1, "penaltytakerid"), 11);
  // A kind that names no column is refused; nothing changes.
  Call("GuiSetSpecialTeamPlayer?t=1&s=0&k=goalie&p=12");
  EXPECT_EQ(Call("GuiGetSpecialTeamPlayerIds?t=1&s=0"),
            "rtype=obj&leftcorner=11&rightcorner=12&freekick=12&penalty=11&captain=11");
  EXPECT_EQ(Call("GuiGetSubsLeft?s=1"), "rtype=obj&subsleft=3");
  EXPECT_EQ(Call("ComputeTeamFormation?a=7&b=1&c=2"), "rtype=obj&formation=7");
}

TEST_F(TeamFunctions, KickerListSkipsTheBench) {
  const std::string t = Call("GuiGetKickerList?t=1&s=0");
  EXPECT_NE(t.find("&playerid0=10&number0=1&playername0=&pos0=0&longshot0=40&shotacc0=20&shotpow0=30&"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("&playerid1=11&number1=7&"), std::string::npos);
  EXPECT_EQ(t.find("playerid2"), std::string::npos);
  EXPECT_NE(t.find("&arr_nelements=2,2,2,2,2,2,2,2,2"), std::string::npos);
}

// The swap moves the captain and the left-corner taker (11) to the bench:
// both give way to players on the pitch, the other takers stay.
TEST_F(TeamFunctions, FrontEndSubstitutionSwapsPositions) {
  DB_setCheckDatabase(db->Get());  // the line-up checks' database
  Call("GuiSubPlayers?t=1&s=0&a=11&b=12");
  EXPECT_EQ(Column("teamplayerlinks", "playerid", 11, "position"), 32);
  EXPECT_EQ(Column("teamplayerlinks", "playerid", 12, "position"), 5);
  EXPECT_EQ(Column("teamwrite", "teamid", 1, "leftcornerkicktakerid"), 12);
  EXPECT_EQ(Column("teamwrite", "teamid", 1, "rightcornerkicktakerid"), 12);
  const std::int32_t captain = Column("teamwrite", "teamid", 1, "captain");
  EXPECT_TRUE(captain == 10 || captain == 12) << captain;
}

// The back-end start's test line-ups from the settings: each listed id in
// turn takes the line-up slot of its place in the list, with its shirt
// number and accessories; the second of a list becomes every taker and the
// captain. An empty list changes nothing.
TEST_F(TeamFunctions, TheTestLineupsOfTheSettings) {
  FORMATION_DEF f{};
  f.id = 1;
  f.count = 11;
  const std::int32_t codes[11] = {0, 3, 5, 7, 4, 12, 14, 16, 13, 25, 27};
  std::copy(codes, codes + 11, f.codes);
  FORMATION_setDatabaseEntries(&f, 1);
  DB_setCheckDatabase(db->Get());
  OverlayPair players = CreateOverlay(db->db, "players", 8, 0, true);
  InstallOverlay(players);
  Settings& s = Settings::Instance();
  s.SetInt("HOME_TEAM", 1);
  s.SetString("PLAYERID1", "90,10");
  s.SetInt("AWAY_TEAM", 2);
  s.SetString("PLAYERID2", "");
  GuiTestLineup();
  EXPECT_EQ(GuiJerseyNumber(1, 90), 0);
  EXPECT_EQ(GuiJerseyNumber(1, 10), 1);
  auto position = [&](std::int32_t team, std::int32_t player) {
    QueryRef q = CreateQuery(db->Get(), "teamplayerlinks");
    q->SetCondition(ConditionAnd(AttribEquals<int>("teamid", team), AttribEquals<int>("playerid", player)));
    RecordSetRef rs(q->Run());
    return rs->GetNumRecords() == 1 ? rs->GetRecord(0).GetInt("position") : -1;
  };
  EXPECT_EQ(position(1, 90), 0) << "slot 0 of formation 1";
  EXPECT_EQ(position(1, 10), 3) << "slot 1";
  for (const char* column : {"captain", "kicktakerid", "penaltytakerid", "leftcornerkicktakerid"})
    EXPECT_EQ(Column("teamwrite", "teamid", 1, column), 10) << column;
  const char* const accessories[] = {"accessoryid1", "accessoryid2", "accessoryid3", "accessoryid4", "accessoryid5"};
  const char* const colours[] = {"accessorycolor1", "accessorycolor2", "accessorycolor3", "accessorycolor4",
                                 "accessorycolor5"};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Column("players", "playerid", 90, accessories[k]), k) << k;
    EXPECT_EQ(Column("players", "playerid", 10, accessories[k]), 1 + k) << k;
    EXPECT_EQ(Column("players", "playerid", 10, colours[k]), 1 + k) << k;
  }
  EXPECT_EQ(position(2, 90), 3) << "the away team's empty list";
  EXPECT_EQ(Column("teamwrite", "teamid", 2, "captain"), 90);
  FORMATION_freeTable();
}

TEST_F(TeamFunctions, TestLineupAndAccessories) {
  SetTestLineupPlayer(90, 1, 1);
  EXPECT_EQ(Column("teamwrite", "teamid", 1, "captain"), 90);
  EXPECT_EQ(Column("teamwrite", "teamid", 1, "kicktakerid"), 90);
  EXPECT_EQ(GuiJerseyNumber(1, 90), 1);
}

TEST_F(TeamFunctions, FormationsAndTheFrontEndSheet) {
  FORMATION_DEF f{};
  std::strcpy(f.name, "4-4-2");
  f.id = 1;
  f.count = 11;
  const std::int32_t codes[11] = {0, 3, 5, 7, 4, 12, 14, 16, 13, 25, 27};
  std::copy(codes, codes + 11, f.codes);
  FORMATION_setDatabaseEntries(&f, 1);
  EXPECT_EQ(Call("GuiGetFormationList"), "rtype=obj&formationName0=4-4-2&arr_names=formationName&arr_nelements=1");
  EXPECT_EQ(Call("GuiGetFormation?t=1&s=0"), "rtype=obj&formation=0&mentality=0");
  EXPECT_EQ(Call("GuiGetFormationData?t=1&s=0&i=27"), "");
  EXPECT_EQ(Call("GuiGetFormationData?t=1&s=0&i=1"), "");  // a per-match place no team filled
  const std::string sheet = Call("GuiGetFormationData?t=1&s=0&i=0");
  // The keeper first (slot 0), then slot 5; the positions of 11 slots.
  EXPECT_EQ(sheet.rfind("rtype=obj&playerid0=10&number0=1&pos0=0&prefpos0=0&linepos0=0&", 0), 0u) << sheet;
  EXPECT_NE(sheet.find("&playerid1=11&"), std::string::npos);
  EXPECT_NE(sheet.find("&offence10=0&defence10=0"), std::string::npos);
  EXPECT_EQ(sheet.find("&x11="), std::string::npos);
  // The current formation again: nothing is written.
  Call("GuiSetFormation?t=1&x=0&i=0");
  EXPECT_EQ(Column("teamwrite", "teamid", 1, "formationid"), 1);
  FORMATION_freeTable();
}

TEST(GuiRegistry, EveryFlowFunctionIsRegistered) {
  // 74 names in all; GuiCancelSub, GuiGetTeamSide, GuiSetMarkingAssignment,
  // GuiSetPKShootoutKickers, GuiGetPopupData and GuiGetDazuriState are the
  // HUD's and the online layer's.
  const char* const names[] = {
      "GuiGetControlMachineID", "GuiIsSinglePlayerMatch", "gLanguage", "gRegion", "gKeyboardLayout", "minChars",
      "gPlatform", "gIsUILangViet", "gIsKorean", "gIsKoreanOrROA", "gIsROA", "gIsChinese", "gIsEnglish", "gIsThai",
      "gIsVietnamese", "gIsIndonesian", "gIsJapanese", "gIsUsingUnifiedFont", "gIsUsingLocalizedString",
      "gWidescreenMode", "GuiIsWorldCupMode", "GuiUseInGameAdvertisement", "gGameInBE", "GuiIsGameNewbieTutorial",
      "GuiShowMouse", "GuiGetInt", "GuiGetFloat", "GuiGetString", "GuiGetLanguageString", "GuiSetInt",
      "GuiSetFloat", "GuiSetString", "GuiAssertFailure", "GuiQuitGame", "GuiGetMatchFacts", "GuiGetPracticeInfo",
      "GuiGetDazuriPauseMenuInfo", "GuiMatchName", "GuiGetSubsQueue", "GuiDebugChangeScreen",
      "GuiAudioMusicFadeAndStop", "GuiQuitHighlightReplay", "GuiSetCamera", "GuiPlaySound", "GuiPopulateCamera",
      "GuiResumePractice", "GuiSetPracticeMode", "GuiResumeGame", "GuiResumeHighlightReplay", "GuiGetFormationList",
      "GuiGetFormation", "GuiGetDefaultFormation", "GuiGetSpecialTeamPlayerIds", "GuiGetKickerList",
      "ComputeTeamFormation", "GuiGetFormationData", "GuiGetSubsLeft", "GuiGetPKShootoutKickers",
      "GuiGetCompareInGameAttributes", "GuiSubPlayers", "GuiSetSpecialTeamPlayer", "GuiSetFormation",
      "GuiBlameYourselfForDisconnection", "GuiBlameOtherPlayerForDisconnection", "GuiDisconnect", "GuiSetTeamQuit",
      "GuiIsLocalMachineTheHost", "GuiSetOptionAndUpdate"};
  static_assert(sizeof names / sizeof names[0] == 68);
  for (const char* name : names) EXPECT_TRUE(GuiIsRegistered(name)) << name;
  EXPECT_TRUE(GuiIsRegistered("guigetint"));
  EXPECT_FALSE(GuiIsRegistered("GuiCancelSub"));
  EXPECT_GE(GuiFunctionCount(), 68);
}

class MatchTeamFunctions : public TeamFunctions {
 protected:
  void SetUp() override {
    TeamFunctions::SetUp();
    g_state = 1;
    TEAM_DATA_T& t = TEAM_getData(0);
    TEAM_reset(&t, true, 1);
    t.teamId = 1;
    t.playerCount = 4;
    const std::int32_t keys[4] = {10, 11, 12, 13}, slots[4] = {0, 5, 32, 9}, finishing[4] = {20, 60, 50, 70};
    for (int i = 0; i < 4; ++i) {
      PLAYER_DATA_T& p = t.players[i];
      p.key = keys[i];
      p.slot = slots[i];
      p.names[0] = InlineString(("P" + std::to_string(keys[i])).c_str());
      p.attributes[13] = std::int8_t(finishing[i]);
      p.baseAttributes[13] = std::int8_t(finishing[i]);
      p.attributes[36] = std::int8_t(40 + i);
      p.attributes[14] = std::int8_t(i);
    }
    t.players[3].sentOff = 1;
    t.players[3].unavailable = 1;  // how the match marks a player sent off
  }
};

TEST_F(MatchTeamFunctions, CaptainIsTheCaptain) {
  Call("GuiSetSpecialTeamPlayer?t=1&s=0&k=captain&p=12");
  EXPECT_EQ(TEAM_getData(0).captainKey, 12);
  EXPECT_NE(TEAM_getData(0).setPieceTakers[0], 12);
  Call("GuiSetSpecialTeamPlayer?t=1&s=0&k=leftcorner&p=13");
  EXPECT_EQ(TEAM_getData(0).setPieceTakers[0], 13);
}

TEST_F(MatchTeamFunctions, ShootoutKickersByFinishing) {
  const std::string t = Call("GuiGetPKShootoutKickers?s=0");
  // Slot below 32 and not sent off: 11 (60) then 10 (20).
  EXPECT_EQ(t.rfind("rtype=obj&kickerId0=11&kickerName0=P11&kickerPower0=1&kickerAccuracy0=60&", 0), 0u) << t;
  EXPECT_NE(t.find("&kickerId1=10&"), std::string::npos);
  EXPECT_EQ(t.find("kickerId2"), std::string::npos);
  EXPECT_EQ(Call("GuiGetPKShootoutKickers?s=0"), t);
}

// The value of "name<k>" in a result, or "" when it has none.
std::string Field(const std::string& result, const std::string& name) {
  const std::string key = "&" + name + "=";
  const std::size_t at = result.find(key);
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size();
  return result.substr(from, result.find('&', from) - from);
}

// Two formations in the table: 3 (a 4-4-2) and 4 (a 3-5-2). The side's
// tactic set runs the 3-5-2's positions with slot run settings 1..10
// (attacking) and 11..20 (defending).
class FormationSheet : public MatchTeamFunctions {
 protected:
  void SetUp() override {
    MatchTeamFunctions::SetUp();
    FORMATION_DEF f[2] = {};
    std::strcpy(f[0].name, "4-4-2");
    f[0].id = 3;
    std::strcpy(f[1].name, "3-5-2");
    f[1].id = 4;
    const std::int32_t a[11] = {0, 3, 5, 7, 4, 12, 14, 16, 13, 25, 27};
    const std::int32_t b[11] = {0, 4, 5, 6, 9, 13, 11, 21, 25, 26, 28};
    for (int i = 0; i < 11; ++i) {
      f[0].codes[i] = a[i];
      f[1].codes[i] = b[i];
    }
    f[0].count = f[1].count = 11;
    FORMATION_setDatabaseEntries(f, 2);
    TacticSet sets[2][4] = {};
    TacticSet& own = sets[0][0];
    own.customFormationSlotEnabled = 1;
    own.usingFormation = 1;
    for (int i = 0; i < 10; ++i) {
      own.slotPosition[i] = b[i + 1];
      own.slotRole[i] = std::int16_t(i + 1);
      own.slotStyle[i] = std::int16_t(11 + i);
    }
    FORMATION_getTeamSets()->Reset();
    FORMATION_getTeamSets()->LoadFromSets(sets[0], sets[1]);
  }
  void TearDown() override {
    FORMATION_getTeamSets()->Reset();
    FORMATION_freeTable();
    MatchTeamFunctions::TearDown();
  }
};

TEST_F(FormationSheet, RunSettingsOfTheSidesTacticsBesideSlotsOneToTen) {
  TEAM_getData(0).formationId = 3;
  const std::string t = Call("GuiGetFormationData?t=1&s=0&i=0");
  EXPECT_EQ(Field(t, "offence0"), "0");
  EXPECT_EQ(Field(t, "defence0"), "0") << "the goalkeeper has none";
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(Field(t, "offence" + std::to_string(i)), std::to_string(i)) << i;
    EXPECT_EQ(Field(t, "defence" + std::to_string(i)), std::to_string(10 + i)) << i;
  }
}

TEST_F(FormationSheet, AFormationOfTheSidesOwnIsDrawnFromItsTactics) {
  // The side plays formation 4: the 3-5-2 of the table at index 1.
  TEAM_getData(0).formationId = 4;
  const std::string table = Call("GuiGetFormationData?t=1&s=0&i=1");
  // A number the table does not hold: its own set's positions (the same
  // 3-5-2), whatever index the screen asks.
  TEAM_getData(0).formationId = 77;
  const std::string own = Call("GuiGetFormationData?t=1&s=0&i=0");
  TEAM_getData(0).formationId = 3;
  const std::string listed = Call("GuiGetFormationData?t=1&s=0&i=0");
  bool differs = false;
  for (int i = 0; i < 11; ++i)
    for (const char* axis : {"x", "y"}) {
      const std::string name = axis + std::to_string(i);
      EXPECT_EQ(Field(own, name), Field(table, name)) << name;
      differs = differs || Field(listed, name) != Field(table, name);
    }
  EXPECT_TRUE(differs) << "the 4-4-2 is drawn apart from the 3-5-2";
}

// From the team data (the back end): morale and international duty as the
// set-up brought them, and the match's substitution suggestion for a
// player on the pitch.
TEST_F(MatchTeamFunctions, TheTeamDataSheetCarriesMoraleDutyAndTheSuggestion) {
  g_frontEnd = false;
  TEAM_DATA_T& t = TEAM_getData(0);
  t.players[1].morale = 83;
  t.players[1].internationalDuty = 1;
  t.players[1].booked = 1;
  TEAM_DEF_T& record = TEAM_getRecord(0);
  const TEAM_DEF_T saved = record;
  Player onPitch{};
  onPitch.index = 1;
  onPitch.id = 11;
  onPitch.dataIndex = 1;
  onPitch.team = &record;
  onPitch.stamina = 1.0f;
  record.players[1] = &onPitch;
  record.playerCount = 2;
  record.subOffPlayer = 1;
  FORMATION_DEF f{};
  std::strcpy(f.name, "4-4-2");
  f.id = 1;
  f.count = 11;
  FORMATION_setDatabaseEntries(&f, 1);
  const std::string sheet = Call("GuiGetFormationData?t=1&s=0&i=0");
  record = saved;
  FORMATION_freeTable();
  // The sheet lists by slot: 10 (slot 0), 11 (slot 5), 13 (slot 9), 12.
  ASSERT_EQ(Field(sheet, "playerid1"), "11") << sheet;
  EXPECT_EQ(Field(sheet, "morale1"), "83");
  EXPECT_EQ(Field(sheet, "internationalDuty1"), "1");
  EXPECT_EQ(Field(sheet, "subsuggest1"), "1") << "booked and suggested";
  EXPECT_EQ(Field(sheet, "subsuggest0"), "0");
  EXPECT_EQ(Field(sheet, "EnableSubSuggest1"), "1");
}

// From the game database during a match in the front end: the rating at
// the player's slot (all attributes 60: 60 at any code), the stored
// overall for a bench player.
TEST_F(MatchTeamFunctions, TheDatabaseSheetRatesAPitchPlayerAtHisSlot) {
  TEAM_DATA_T& t = TEAM_getData(0);
  for (std::int8_t& a : t.players[1].attributes) a = 60;
  for (std::int8_t& a : t.players[2].attributes) a = 60;
  FORMATION_DEF f{};
  std::strcpy(f.name, "4-4-2");
  f.id = 1;
  f.count = 11;
  FORMATION_setDatabaseEntries(&f, 1);
  const std::string sheet = Call("GuiGetFormationData?t=1&s=0&i=0");
  FORMATION_freeTable();
  ASSERT_EQ(Field(sheet, "playerid1"), "11") << sheet;
  EXPECT_EQ(Field(sheet, "overallForPos1"), "60");
  // 13 has no row of the team's: 12 (the bench) comes next.
  ASSERT_EQ(Field(sheet, "playerid2"), "12") << sheet;
  EXPECT_EQ(Field(sheet, "overallForPos2"), Field(sheet, "overall2")) << "the bench keeps the stored overall";
}

// A swap before the kick-off: the records change places, each taking the
// other's slot and starter mark, and a taker or captain who left the pitch
// gives way to a player on it.
TEST_F(MatchTeamFunctions, AFrontEndSwapReChecksTheTakersAndTheCaptain) {
  TEAM_DATA_T& t = TEAM_getData(0);
  t.players[1].starter = 1;
  t.players[2].starter = 0;
  t.setPieceTakers[2] = 11;
  t.captainKey = 11;
  Call("GuiSubPlayers?t=1&s=0&a=11&b=12");
  EXPECT_EQ(t.players[1].key, 12);
  EXPECT_EQ(t.players[1].slot, 5);
  EXPECT_EQ(t.players[1].starter, 1);
  EXPECT_EQ(t.players[2].key, 11);
  EXPECT_EQ(t.players[2].slot, 32);
  EXPECT_EQ(t.players[2].starter, 0);
  for (std::int32_t key : {t.setPieceTakers[2], t.captainKey}) {
    EXPECT_NE(key, 11);
    const PLAYER_DATA_T* p = TEAM_findPlayerDataOrNull(&t, key);
    ASSERT_NE(p, nullptr) << key;
    EXPECT_LT(p->slot, 32) << key;
  }
}

TEST_F(MatchTeamFunctions, CompareAttributes) {
  const std::string t = Call("GuiGetCompareInGameAttributes?a=0&p=10&b=0&q=99");
  EXPECT_EQ(t.rfind("rtype=obj&attribName0=%246334&attribId0=334&", 0), 0u) << t;
  // Attribute 36 (row 22) shows one more; the unknown id 99 reads player 10.
  EXPECT_NE(t.find("&attribId22=338&attribVal22=41&attribValComp22=41&"), std::string::npos);
  EXPECT_NE(t.find("&arr_nelements=24,24,24,24"), std::string::npos);
}

}  // namespace
