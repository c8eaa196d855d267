// The match audio beside the simulation: with the audio on (its listeners
// on the event bus, the crowd model, chants and music drawing from their
// generator every frame) the simulation computes the same state, tick for
// tick, as with it off; and the audio's view follows the match.
#include <algorithm>
#include <gtest/gtest.h>

#include "engine/presentation/choreo/emotion.h"
#include "engine/presentation/replay/highlightbuffer.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/aigoal.h"
#include "engine/audio/aidesc.h"
#include "engine/audio/aiperiod.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/audio/audiosit.h"
#include "engine/audio/sfx.h"
#include "engine/audio/speechtest_testing.h"
#include "engine/audio/chants.h"
#include "engine/audio/matchsetup.h"
#include "engine/audio/matchview.h"
#include "engine/data/db/testdb.h"
#include "engine/interface/parmatch.h"
#include "engine/main/commentary.h"
#include "engine/main/gameloop.h"
#include "engine/render/world/worlddef.h"
#include "engine/audio/music.h"
#include "engine/main/defaults.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/game/backend/matchaudio.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/setup.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/statehash.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/match/manage/ratings.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/tackle/tackle.h"

namespace {

class MatchAudioBeside : public GameTest {
 protected:
  // No earlier match's highlight buffer: its ticks would set the replay
  // events' freshness.
  void SetUp() override {
    GameTest::SetUp();
    HIGHLIGHTS_destroy();
  }
  void TearDown() override {
    AUDIO_destroy();
    g_audioOn = g_chantsOn = g_musicOn = g_sfxOn = 0;
    GAME_setHooks(nullptr, nullptr, GAME_playerSlotHook());
    GameTest::TearDown();
  }
  std::vector<std::uint64_t> Stream(bool audio, int ticks) {
    if (audio) {
      AUDIO_create();
      g_audioOn = g_chantsOn = g_musicOn = 1;
      std::vector<std::uint8_t> songs(3 * MUSIC_SONG_RECORD_BYTES, 0);
      for (int i = 0; i < 3; ++i) songs[std::size_t(i) * MUSIC_SONG_RECORD_BYTES + 4] = std::uint8_t('a' + i);
      MUSIC_setSongList(songs.data(), songs.size());
      std::vector<std::uint8_t> chants(2 * CHANT_RECORD_BYTES, 0);
      for (int i = 0; i < 2; ++i) {
        chants[std::size_t(i) * CHANT_RECORD_BYTES + 4] = 2;  // a language group's chant
        chants[std::size_t(i) * CHANT_RECORD_BYTES + 8] = std::uint8_t('x' + i);
      }
      CHANT_setTable(chants.data(), chants.size());
      AUDIO_beginMatchPlay();
    }
    std::memset(g_teamCommentary, 0, sizeof g_teamCommentary);
    GameMatchRun run;
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
    GAME_startMatchAudio(31);
    std::vector<std::uint64_t> hashes;
    for (int i = 0; i < ticks && run.Step(); ++i) {
      hashes.push_back(GAME_stateHash());
      if (audio) {
        AUDIO_update(false);
        MUSIC_pickSong();
        CHANT_playGeneral(i & 1, true);
      }
    }
    run.Finish();
    if (audio) {
      // The listeners heard the match: the first kick-off filled the
      // commentary's team counters.
      heardKickOff_ = g_teamCommentary[0].playersOnPitch == 11;
      AUDIO_destroy();
      g_audioOn = g_chantsOn = g_musicOn = 0;
    }
    return hashes;
  }
  bool heardKickOff_ = false;
};

TEST_F(MatchAudioBeside, TheSimulationIsTheSameWithTheAudioOnAndOff) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  const std::vector<std::uint64_t> off = Stream(false, 2000);
  ASSERT_EQ(off.size(), 2000u);
  const std::vector<std::uint64_t> on = Stream(true, 2000);
  EXPECT_EQ(on, off);
  EXPECT_TRUE(heardKickOff_);
}

TEST_F(MatchAudioBeside, TheViewFollowsTheMatch) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 9);
  GAME_startMatchAudio(9);
  // The indicators ask the back end's lookup for a player's slot.
  EXPECT_EQ(GAME_playerSlotHook(), &INDICATOR_listSlotOfKey);
  bool sawInPlay = false, sawCarrier = false;
  int facing[2] = {0, 0};  // players not facing and facing the goal they attack
  std::set<std::int32_t> ratings, roles;
  bool tired = false;
  // The match tick runs the commentary: a score line due soon is taken.
  g_aiScore.scoreLineTick = GAME_flow().tick + 100;
  bool sawLevelStart = false;
  for (int i = 0; i < 3000; ++i) {
    const std::int32_t period = GAME_flow().period;
    if (!run.Step()) break;
    const AudioMatchView& v = AUDIO_matchView();
    EXPECT_EQ(v.tick, GAME_flow().tick);
    // The run starts the next period after the step's frame, and the audio
    // sees it on its next tick.
    if (GAME_flow().period != period) continue;
    // Goalless while the score itself is of middle tension (early on): a
    // goal would be the first, of high tension for the situation tests.
    if (v.score[0] == 0 && v.score[1] == 0 && v.playState == GS_IN_PLAY)
      for (int side = 0; side < 2; ++side)
        if (v.tension[side] == 2) {
          EXPECT_TRUE(AUDIOSIT_tensionHigh(side)) << "tick " << v.tick;
          sawLevelStart = true;
        }
    EXPECT_EQ(v.periodLength, GAME_flow().periodLength * 50);
    EXPECT_LE(v.periodElapsed, v.periodLength + GAME_flow().addedSeconds * 50 + 50);
    EXPECT_EQ(v.playState, GAME_flow().gameState);
    sawInPlay = sawInPlay || v.playState == GS_IN_PLAY;
    if (v.carrier.present) {
      EXPECT_TRUE(v.carrier.side == 0 || v.carrier.side == 1);
      EXPECT_EQ(std::abs(v.carrier.attackedGoalZ), v.halfLength);
      // The carrier is one of the players the view lists, by the same key.
      const AudioPlayerView* p = AUDIO_findPlayer(v.carrier.key);
      ASSERT_NE(p, nullptr) << "tick " << v.tick;
      EXPECT_EQ(p->side, v.carrier.side);
      EXPECT_EQ(p->formationSlot, v.carrier.formationSlot);
      EXPECT_FLOAT_EQ(p->z, v.carrier.z);
      sawCarrier = true;
    }
    // Eleven players a side, each key naming one player, each with the
    // overall rating of his match data (the crowd's star test reads it).
    std::set<std::int32_t> keys;
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < AUDIO_VIEW_PLAYERS; ++i) {
        const AudioPlayerView& p = v.players[side][i];
        if (p.key != 0) keys.insert(p.key);
        if (const Player* pl = PLAYERS_get(side, i); pl && pl->Data()) {
          EXPECT_EQ(p.rating, pl->Data()->attributes[0]);
          ratings.insert(p.rating);
          // His role by his preferred position, his stamina, whether an
          // injury hampers him.
          EXPECT_EQ(p.roleValue, pl->Data()->preferredPosition);
          roles.insert(p.roleValue);
          EXPECT_EQ(p.valueC, pl->stamina);
          tired = tired || p.valueC < 1.0f;
          EXPECT_EQ(p.hurt, pl->hampered != 0);
        }
        EXPECT_GE(p.pressure, 0.0f);
        EXPECT_LE(p.pressure, 1.0f);
        ++facing[p.facesAttackedGoal ? 1 : 0];
      }
    EXPECT_EQ(keys.size(), 22u) << "tick " << v.tick;
  }
  EXPECT_TRUE(sawCarrier);
  EXPECT_TRUE(sawLevelStart);
  // The sample squads' players are rated, and not all alike.
  EXPECT_GT(ratings.size(), 1u);
  EXPECT_EQ(ratings.count(0), 0u);
  EXPECT_GT(roles.size(), 3u);
  EXPECT_TRUE(tired) << "the players tire as they run";
  EXPECT_EQ(g_aiScore.scoreLineTick, 0);
  EXPECT_GT(facing[0], 0);
  EXPECT_GT(facing[1], 0);
  run.Finish();
  EXPECT_TRUE(sawInPlay);
  EXPECT_GT(AUDIO_matchView().halfLength, 0.0f);
}

// The set-up record from the clubs' rows of a fixture database and the
// tournament context.
// The audio's preparation, as the start-up runs it, fills the commentary's
// tournament context from the match record the client set up.
TEST_F(MatchAudioBeside, ThePreparationFillsTheTournamentContextFromTheMatchRecord) {
  auto record = std::make_unique<Tarn::CParMatch>();
  record->teams[0].dbId = 9;
  record->teams[1].dbId = 7;
  record->teams[0].teamsinleague = 20;
  MAIN_setMatchRecord(record.get());
  g_commentaryContext = CommentaryContext{};
  AUDIO_create();
  g_audioOn = 1;
  AUDIO_prepareMatchContext();
  EXPECT_EQ(g_commentaryContext.homeTeamId, 9);
  EXPECT_EQ(g_commentaryContext.awayTeamId, 7);
  EXPECT_EQ(g_commentaryContext.leagueTeams, 20);
  EXPECT_EQ(g_commentaryContext.derby, 1) << "9 and 7 are a derby pair";
  EXPECT_EQ(g_commentaryContext.bigMatch, 1);
  MAIN_setMatchRecord(nullptr);
}

TEST_F(MatchAudioBeside, TheSetUpReadsTheClubsRowsAndTheContext) {
  dbtest::TestDb db(
      "table teams\ncolumn int teamid\ncolumn int internationalprestige\ncolumn int homecrowdsize\n"
      "row 501 9 2\nrow 502 10 1\nend\n");
  GAME_setMatchAudioDatabase(db.Get());
  TEAM_getData(0).teamId = 501;
  TEAM_getData(1).teamId = 502;
  g_commentaryContext.cupType = 6;
  g_commentaryContext.derby = 1;
  GAME_startMatchAudio(1);
  const MatchAudioSetup& m = g_matchAudioSetup;
  EXPECT_EQ(m.home.dbId, 501);
  EXPECT_EQ(m.home.prestige, 9);
  EXPECT_EQ(m.away.prestige, 10);
  EXPECT_EQ(m.prestigeComparison, 3) << "9 and 10 are different classes";
  EXPECT_EQ(m.balancedCrowd, 0) << "home 2 against away 1";
  EXPECT_EQ(m.competitionKind, 6);
  EXPECT_TRUE(m.rivalryFlags[1]);
  // A club without a row: prestige 0, crowd size 1.
  TEAM_getData(1).teamId = 999;
  GAME_startMatchAudio(1);
  EXPECT_EQ(g_matchAudioSetup.away.prestige, 0);
  EXPECT_EQ(g_matchAudioSetup.away.homeCrowdSize, 1);
  // The leagues and crowd languages from the match record, the clubs'
  // rating classes from their elevens, the stadium and its look.
  auto record = std::make_unique<Tarn::CParMatch>();
  record->teams[0].leagueId = 76;
  record->teams[0].speechLanguage = 3;
  record->teams[1].leagueId = 14;
  MAIN_setMatchRecord(record.get());
  for (int side = 0; side < 2; ++side) {
    TEAM_DATA_T& block = TEAM_getData(side);
    block.playerCount = 16;
    for (int i = 0; i < 16; ++i) block.players[i].attributes[ATTR_OVERALL] = std::int8_t(i < 11 ? (side ? 86 : 64) : 20);
  }
  Settings::Instance().SetInt("STADIUM", 42);
  WV_world().hasRetractableRoof = 1;
  WV_world().nModelLightType = 3;
  GAME_startMatchAudio(1);
  EXPECT_EQ(g_matchAudioSetup.home.leagueId, 76);
  EXPECT_EQ(g_matchAudioSetup.home.speechLanguage, 3);
  EXPECT_EQ(g_matchAudioSetup.away.leagueId, 14);
  EXPECT_EQ(g_matchAudioSetup.home.ratingClass, 5) << "an eleven rated 64";
  EXPECT_EQ(g_matchAudioSetup.away.ratingClass, 10);
  EXPECT_EQ(g_matchAudioSetup.stadium, 42);
  EXPECT_TRUE(g_matchAudioSetup.retractableRoof);
  EXPECT_TRUE(g_matchAudioSetup.lightingKind3);
  EXPECT_FALSE(g_matchAudioSetup.lightingKind0);
  MAIN_setMatchRecord(nullptr);
  GAME_endMatchAudio();
  WV_world().hasRetractableRoof = 0;
  WV_world().nModelLightType = 0;
  Settings::Instance().SetInt("STADIUM", 0);
  GAME_setMatchAudioDatabase(nullptr);
  g_commentaryContext = CommentaryContext{};
}

// The match's stadium and its clubs' languages reach the audio's bank
// choice: a small stadium's crowd loops, each crowd's player calls and the
// home crowd's heckles; once the match is let go, the small stadium goes.
TEST_F(MatchAudioBeside, TheBanksFollowTheStadiumAndTheCrowdsLanguages) {
  AUDIO_create();
  auto record = std::make_unique<Tarn::CParMatch>();
  record->isSmallStadium = 1;
  record->teams[0].speechLanguage = 3;
  record->teams[1].speechLanguage = 1;
  MAIN_setMatchRecord(record.get());
  GAME_startMatchAudio(1);
  auto image = [](int kind) {
    char image[128] = {}, stream[128] = {}, module[128] = {};
    EXPECT_TRUE(SFX_bankNames(kind, image, stream, module)) << kind;
    return std::string(image);
  };
  EXPECT_TRUE(g_audioMatchContext.matchLoaded);
  EXPECT_EQ(image(0), "crowdloopsSmStad.abk");
  EXPECT_EQ(image(1), "reactionsSmStad_boos.abk");
  EXPECT_EQ(image(6), "playercalls03.abk");
  EXPECT_EQ(image(7), "playercalls01.abk");
  EXPECT_EQ(image(8), "Heckles_ITA.abk");
  EXPECT_EQ(image(9), "Ole.abk");
  GAME_endMatchAudio();
  EXPECT_FALSE(g_audioMatchContext.matchLoaded);
  EXPECT_EQ(image(1), "crowdreactions_boos.abk");
  MAIN_setMatchRecord(nullptr);
}

}  // namespace

// A back-end match with the audio on; what the commentary says is
// recorded.
class MatchAudioCommentary : public BackEndMatchTest {
 protected:
  void SetUp() override {
    BackEndMatchTest::SetUp();
    AUDIO_create();
    g_audioOn = 1;
    AUDIO_beginMatchPlay();
    AUDIO_recordedCalls().clear();
  }
  void TearDown() override {
    AUDIO_destroy();
    g_audioOn = 0;
    BackEndMatchTest::TearDown();
  }
  // A seeded match (seed 3 unless given) with its audio, played on for the
  // ticks.
  static void StartAndPlay(GameMatchRun& run, int ticks, int seed = 3) {
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], seed);
    GAME_startMatchAudio(seed);
    for (int i = 0; i < ticks && run.Step(); ++i) AUDIO_update(false);
  }
  static std::vector<std::string> Said() {
    std::vector<std::string> out;
    const std::string prefix = "SPEECH_request ";
    for (const std::string& c : AUDIO_recordedCalls())
      if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size()));
    return out;
  }
};

// A real simulated match with the audio on: the view carries the match's
// team statistics, controllers, added time and period kind, the
// commentary speaks, and its writes to the match (performance points, the
// action context, the save rating, the goal assessment) land on the match
// side.
TEST_F(MatchAudioCommentary, ARealMatchFillsTheViewAndTakesTheCommentarysWrites) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 7);
  GAME_startMatchAudio(7);
  bool sawSecondHalf = false;
  int highlights = 0, afterStrike = 0;
  std::set<std::int32_t> moods;
  for (int ticks = 0; ticks < 30000 && run.Step(); ++ticks) {
    AUDIO_update(false);
    const AudioMatchView& v = AUDIO_matchView();
    // Ticks the presentation's script takes over, and the frames before
    // the first kick-off, refresh nothing.
    if (v.tick != GAME_flow().tick || v.tick == 0) continue;
    for (int side = 0; side < 2; ++side) {
      const TEAM_DATA_T& block = TEAM_getData(side);
      ASSERT_EQ(v.play.numSaves[side], block.stats[TS_SAVES]);
      ASSERT_EQ(v.play.numCorners[side], block.stats[TS_CORNERS]);
      ASSERT_EQ(v.play.numFouls[side], block.stats[TS_FOULS]);
      ASSERT_EQ(v.play.possessionTime[side][1], block.stats[TS_ATT_POSS]);
      ASSERT_EQ(v.play.teamId[side], block.teamId);
      ASSERT_EQ(v.play.userControllers[side], TEAM_getRecord(side).humanControllers);
      ASSERT_EQ(v.cardCount[side][0], block.stats[TS_YELLOW_CARDS]);
      // The crowd's mood level is the side's emotional state.
      ASSERT_EQ(v.moodLevel[side], EmotionalEngine::GetState(side));
      moods.insert(v.moodLevel[side]);
    }
    // The forecast, the last shot and the shoot-out record as the match
    // holds them.
    ASSERT_EQ(v.goalPredicted, BALL_isGoalPredicted());
    ASSERT_EQ(v.play.secondEndLinePredicted, BALL_isForecastEventAhead(FCTICK_GOAL_EVENT2));
    ASSERT_EQ(v.play.heightMax, BALL_getHeightMax());
    if (v.play.bounce) {
      COORD3 at{};
      ASSERT_TRUE(BALL_forecastGetEntry(BALL_state().forecast.eventTicks[FCTICK_FIRST_BOUNCE], &at, nullptr, nullptr));
      ASSERT_EQ(v.play.bounceX, at.x);
      ASSERT_EQ(v.play.bounceZ, at.z);
    }
    for (int side = 0; side < 2; ++side) ASSERT_EQ(v.play.shootGoals[side], RULES_state().shootout.goals[side]);
    ASSERT_EQ(v.play.shootKicks, RULES_state().shootout.kickNumber);
    // The sides' tension, shooting flags and highlight histories, the last
    // shot's shooter while he shoots and after the strike.
    // While both sides' shooting systems hold a shooter, the one whose
    // shooter made the newer contact.
    const Player* preparing = nullptr;
    std::int32_t preparingContact = 0;
    for (int side = 0; side < 2; ++side) {
      ASSERT_EQ(v.tension[side], MATCH_goalImportance(side, 0));
      const bool exists = ShootingSys::Exists(side);
      ASSERT_EQ(v.shootingFlag[side], exists && ShootingSys::Get(side).weakFoot != 0);
      if (exists && ShootingSys::Get(side).shooter &&
          (!preparing || ShootingSys::Get(side).contactTick > preparingContact)) {
        preparing = ShootingSys::Get(side).shooter;
        preparingContact = ShootingSys::Get(side).contactTick;
      }
      std::int32_t newer = 0x7fffffff;
      for (const AudioHighlightView& h : v.play.highlights[side]) {
        if (h.classMask == 0) break;
        ASSERT_LE(h.tick, newer) << "newest first";
        newer = h.tick;
        if (h.key != 0) {
          ASSERT_EQ(AiAUDIO_sideOf(h.key), side);
        }
        ++highlights;
      }
    }
    if (preparing) {
      const AudioPlayerView* p = AUDIO_findPlayer(v.play.shotKey);
      ASSERT_NE(p, nullptr) << "tick " << v.tick;
      ASSERT_EQ(p->side, PLAYER_team(preparing) & 1);
      ASSERT_EQ(p->formationSlot, PLAYER_formationSlot(preparing));
    } else if (v.play.shotKey != 0) {
      ++afterStrike;
      ASSERT_GE(v.play.shotPeak, v.ballY) << "tick " << v.tick;
    }
    // No table or tie thresholds known: a level score decides no tie.
    ASSERT_EQ(v.play.qualifyingPosition, 255);
    ASSERT_EQ(AiAUDIO_tieResult(v.score[0], v.score[0]), 2);
    // The period's kind and added time change at its restart, after the
    // tick's refresh; in play they stand.
    if (v.playState == GS_IN_PLAY && GAME_flow().gameState == GS_IN_PLAY) {
      ASSERT_EQ(v.matchPhase, GAME_flow().periodKind);
      ASSERT_EQ(v.play.addedSeconds, GAME_flow().addedSeconds);
    }
    sawSecondHalf = sawSecondHalf || v.period == 1;
  }
  EXPECT_TRUE(sawSecondHalf);
  // The emotion starts both sides at its middle state (3), not at a silent
  // crowd's 0.
  EXPECT_EQ(moods.count(0), 0u);
  // The sample matches have no shot and no replay event yet; the shot and
  // highlight fills are shown on a written record below.
  RecordProperty("highlights", highlights);
  RecordProperty("afterStrike", afterStrike);
  std::int32_t possession = 0;
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 3; ++k) possession += AUDIO_matchView().play.possessionTime[side][k];
  EXPECT_GT(possession, 0);
  // The commentary spoke over the match.
  EXPECT_GT(Said().size(), 0u);
  // Its writes reach the match side through the hooks the match start set.
  const std::int32_t keeper = AUDIO_matchView().players[1][0].key, scorer = AUDIO_matchView().players[0][9].key;
  ASSERT_NE(keeper, 0);
  // What the match itself wrote (a goal conceded, a save) stands; the
  // hooks add to it.
  const std::int32_t keeper1 = GAME_commentaryPerformance(keeper, 1);
  const std::int32_t scorer0 = GAME_commentaryPerformance(scorer, 0), scorer1 = GAME_commentaryPerformance(scorer, 1);
  AiAUDIO_addPerformance(-3, 1, scorer);
  EXPECT_EQ(GAME_commentaryPerformance(scorer, 1), scorer1 - 3);
  g_aiMatchHooks.assessGoal(keeper, scorer);
  EXPECT_EQ(GAME_commentaryPerformance(keeper, 1), keeper1 - 1);
  EXPECT_EQ(GAME_commentaryPerformance(scorer, 0), scorer0 + 5);
  // A rated save is the keeper's defensive action of the save's kind
  // against the shooter: kind 5 +3 and +2, kind 8 +3 for the keeper alone,
  // a kind above 8 nothing.
  g_aiMatchHooks.rateSave(5, keeper, scorer, 0);
  EXPECT_EQ(GAME_commentaryPerformance(keeper, 1), keeper1 + 2);
  EXPECT_EQ(GAME_commentaryPerformance(scorer, 0), scorer0 + 7);
  g_aiMatchHooks.rateSave(8, keeper, scorer, 0);
  EXPECT_EQ(GAME_commentaryPerformance(keeper, 1), keeper1 + 5);
  EXPECT_EQ(GAME_commentaryPerformance(scorer, 0), scorer0 + 7);
  g_aiMatchHooks.rateSave(12, keeper, scorer, 0);
  EXPECT_EQ(GAME_commentaryPerformance(keeper, 1), keeper1 + 5);
  // The points are the players' match ratings, which name the best player.
  const Player* k = PLAYERS_get(1, 0);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(RATING_record(1, k->dataIndex).defencePoints, keeper1 + 5);
  AiAUDIO_addPerformance(7, 0, 0);  // nobody: nothing
  EXPECT_EQ(GAME_commentaryPerformance(0, 0), 0);
  // The action context the commentary sets is the match's commentary state,
  // and its chance flag the state's shot flag, which a gain of the ball
  // clears.
  AiAUDIO_setActionContext(7);
  AiAUDIO_markChance();
  EXPECT_EQ(RATING_commentary().commentaryState, 7);
  EXPECT_TRUE(RATING_commentary().shotFlag);
  GAME_matchAudioTick();
  EXPECT_EQ(AUDIO_matchView().play.actionContext, 7);
  EXPECT_TRUE(AUDIO_matchView().play.chanceFlag);
  AiAUDIO_setActionContext(10);
  RATING_commentary().holder = nullptr;
  RATING_notePossession(PLAYERS_get(0, 5), true);
  GAME_matchAudioTick();
  EXPECT_EQ(AUDIO_matchView().play.actionContext, 11) << "a gain of the ball after state 10";
  EXPECT_EQ(AUDIO_matchView().play.previousActionContext, 10);
  EXPECT_FALSE(AUDIO_matchView().play.chanceFlag);
  // A corner taken (event 103) is the commentary's context 2; the players
  // picked out (event 138) are the contact step's count.
  EVENTBUS_send(103);
  RATING_clearMarks();
  RATING_markPlayer(PLAYERS_get(1, 3));
  RATING_markPlayer(PLAYERS_get(1, 4));
  GAME_matchAudioTick();
  EXPECT_EQ(AUDIO_matchView().play.actionContext, 2);
  EXPECT_EQ(AUDIO_matchView().contactValue, 2);
  EXPECT_EQ(AUDIO_matchView().contactCounter, 2);
  EXPECT_TRUE(AUDIO_matchView().players[1][3].marked);
  EXPECT_FALSE(AUDIO_matchView().players[1][5].marked);
  // The commentary's contact step ends by clearing them.
  g_aiMatchHooks.clearContactMarks();
  GAME_matchAudioTick();
  EXPECT_EQ(AUDIO_matchView().contactCounter, 0);
  EXPECT_FALSE(AUDIO_matchView().players[1][3].marked);
  run.Finish();
}

// The situation tests over a real match's view answer as the simulation
// stands, and every line the commentary says in the match is a rule of the
// test commentary, with its word count, that the rule engine speaks from
// the event's own bank.
TEST_F(MatchAudioCommentary, TheSituationTestsAndTheRuleEngineOverARealMatch) {
  speechtest::Engine engine;
  std::string error;
  ASSERT_TRUE(engine.Load(&error)) << error;
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 11);
  GAME_startMatchAudio(11);
  int middle[2] = {}, wide[2] = {};  // players in and out of the middle third; wide and facing across or not
  int moving = 0;
  for (int ticks = 0; ticks < 30000 && run.Step(); ++ticks) {
    AUDIO_update(false);
    const AudioMatchView& v = AUDIO_matchView();
    // In play only: a restart places the players after the tick's refresh.
    if (v.tick != GAME_flow().tick || v.tick == 0 || v.playState != GS_IN_PLAY ||
        GAME_flow().gameState != GS_IN_PLAY)
      continue;
    const float third = PITCH_constants().halfLength / 3.0f;
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < AUDIO_VIEW_PLAYERS; ++i) {
        const Player* p = PLAYERS_get(side, i);
        const AudioPlayerView& pv = v.players[side][i];
        if (!p) continue;
        const COORD3 at = PLAYER_actorPosition(p);
        const float facing = std::fabs(p->actor ? p->actor->facing : 0.0f);
        const bool across = std::fabs(at.x) > 1056.0f && facing > 0.125f && facing < 0.375f;
        ASSERT_EQ(AUDIOSIT_wideFacingAcross(&pv), across) << "tick " << v.tick;
        ++wide[across ? 1 : 0];
        // Either end: the line nearer the side's own goal is in the middle third.
        const bool inMiddle = at.z >= -third && at.z < third;
        ASSERT_EQ(AUDIOSIT_inMiddleThird(&pv), inMiddle) << "tick " << v.tick << " z " << at.z;
        ++middle[inMiddle ? 1 : 0];
        // His run as his actor moves him: a velocity of his speed along his
        // direction of travel.
        ASSERT_NE(p->actor, nullptr);
        ASSERT_EQ(pv.speed, p->actor->speed);
        ASSERT_EQ(pv.heading, p->actor->GetMoveDirection());
        ASSERT_NEAR(std::hypot(pv.vx, pv.vz), pv.speed, 1e-3f);
        if (pv.speed > 1.0f) ++moving;
        PLAYER_DATA_T* d = p->Data();
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(AUDIOSIT_netGoals(side, pv.key), STATS_player(d, PS_GOALS) - STATS_player(d, PS_OWN_GOALS));
        ASSERT_EQ(pv.positionCode, d->slot);
        ASSERT_EQ(pv.shotAttempts, STATS_player(d, PS_SHOTS));
        ASSERT_EQ(pv.shotsOnGoal, STATS_player(d, PS_SHOTS_ON_TARGET));
      }
  }
  run.Finish();
  EXPECT_GT(middle[0], 0);
  EXPECT_GT(middle[1], 0);
  EXPECT_GT(wide[0], 0);
  EXPECT_GT(moving, 0);
  const std::vector<std::string> said = Said();
  ASSERT_GT(said.size(), 0u);
  std::set<std::int32_t> events;
  for (const std::string& s : said) {
    const speechtest::Line l = speechtest::ParseLine(s);
    const auto rule = engine.WordCounts().find(l.event);
    ASSERT_NE(rule, engine.WordCounts().end()) << "no rule for " << s;
    EXPECT_EQ(int(l.words.size()), rule->second) << s;
    EXPECT_EQ(engine.Say(l), 1) << s;
    EXPECT_EQ(speechtest::Engine::LastBank(), engine.BankOf(l.event)) << s;
    events.insert(l.event);
  }
  RecordProperty("lines", int(said.size()));
  RecordProperty("events", int(events.size()));
}

// A goal as the rules send it (players by pointer) reaches the goal
// commentary as the scorer's view key: the immediate call carries the home
// goal kind and names the scorer by his database id, the key of his name
// bank.
TEST_F(MatchAudioCommentary, TheRulesGoalEventReachesTheGoalCallWithTheScorersId) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 400 && run.Step(); ++ticks) AUDIO_update(false);
  ASSERT_GT(AUDIO_matchView().tick, 0);
  const Player* scorer = PLAYERS_get(0, 9);
  const Player* keeper = PLAYERS_get(1, 0);
  ASSERT_TRUE(scorer && keeper && scorer->Data());
  const std::int32_t id = scorer->Data()->key;
  AUDIO_recordedCalls().clear();
  const RulesGoalFields goal{keeper, scorer, 0, 1};
  EVENTBUS_send(130, &goal, sizeof goal);
  std::vector<std::string> calls;
  for (const std::string& s : Said())
    if (s.rfind("84 ", 0) == 0) calls.push_back(s);
  ASSERT_EQ(calls.size(), 1u);
  const speechtest::Line l = speechtest::ParseLine(calls[0]);
  ASSERT_EQ(l.words.size(), 16u);
  EXPECT_EQ(l.words[1], 33) << "a home scorer";
  EXPECT_EQ(l.words[14], id);
  EXPECT_NE(id, AUDIO_matchView().players[0][9].key);
  run.Finish();
}

// The simulation's records reach the audio's listeners in the words they
// read: the players named by pointer arrive as the view's keys with their
// sides, the kick's flags, strength and receiver as the kick record keeps
// them, a save's keeper and kind, a possession change's carrier.
TEST_F(MatchAudioCommentary, TheSimulationsRecordsReachTheListenersInTheirWords) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 400 && run.Step(); ++ticks) AUDIO_update(false);
  const AudioMatchView& v = AUDIO_matchView();
  ASSERT_GT(v.tick, 0);
  const Player* home = PLAYERS_get(0, 9);
  const Player* away = PLAYERS_get(1, 4);
  const Player* mate = PLAYERS_get(0, 7);
  const Player* keeper = PLAYERS_get(1, 0);
  ASSERT_TRUE(home && away && mate && keeper);
  const std::int32_t homeKey = v.players[0][9].key, awayKey = v.players[1][4].key, keeperKey = v.players[1][0].key;
  ASSERT_NE(homeKey, 0);
  ASSERT_NE(awayKey, homeKey);
  auto words = [](std::int32_t id) { return AUDIOEVT_record(id)->words; };

  DribbleKickFields kick{};
  kick.player = home;
  kick.flags = 0x2 | 0x20000;
  kick.power = 64;
  kick.side = 0;
  kick.position = {100, 30, -200};
  kick.receiver = mate;
  kick.arrivalTicks = 17;
  BALL_sendEvent<84>(kick);
  EXPECT_EQ(words(84)[8], homeKey);
  EXPECT_EQ(words(84)[3], 0);
  EXPECT_EQ(std::uint32_t(words(84)[4]), kick.flags);
  EXPECT_EQ(words(84)[5], 64);
  EXPECT_EQ(words(84)[9], 1) << "the aimed receiver is a team-mate";
  EXPECT_EQ(words(84)[10], 17);
  EXPECT_EQ(g_audioEventMemory.kick.kicker, homeKey);
  EXPECT_TRUE(g_audioEventMemory.kick.pass);
  // The kick's two flag bytes: a clearance under pressure, a switch of play.
  EXPECT_EQ(g_audioEventMemory.kick.firstFlagByte, 0);
  EXPECT_EQ(g_audioEventMemory.kick.secondFlagByte, 0);
  for (const auto& [clearance, switchOfPlay] : {std::pair{1, 0}, std::pair{0, 1}}) {
    kick.clearanceUnderPressure = std::uint8_t(clearance);
    kick.switchOfPlay = std::uint8_t(switchOfPlay);
    BALL_sendEvent<84>(kick);
    EXPECT_EQ(g_audioEventMemory.kick.firstFlagByte, clearance);
    EXPECT_EQ(g_audioEventMemory.kick.secondFlagByte, switchOfPlay);
  }
  kick.clearanceUnderPressure = kick.switchOfPlay = 0;

  const RulesFoulPayload foul{away, home, 0.5f, 0, 0, 0, 1, 0, 1};
  EVENTBUS_send(55, &foul, sizeof foul);
  EXPECT_EQ(words(55)[0], awayKey);
  EXPECT_EQ(words(55)[1], 1);
  EXPECT_EQ(words(55)[2], homeKey);
  EXPECT_EQ(words(55)[3], 0);
  EXPECT_EQ(words(55)[4], 0);
  const RulesFoulPayload handBall{away, nullptr, 0, 0, 2, 0, 1, 0, 1};
  EVENTBUS_send(55, &handBall, sizeof handBall);
  EXPECT_EQ(words(55)[2], 0);
  EXPECT_EQ(words(55)[4], 5) << "a hand ball";

  const GkSaveCountEvent save{keeper, 3, 0, 8192, 6, 0, 21.5f, {0, 0, 0}};
  EVENTBUS_send(85, &save, sizeof save);
  EXPECT_EQ(words(85)[0], keeperKey);
  EXPECT_EQ(words(85)[4], 1);
  EXPECT_EQ(words(85)[5], 6);
  EXPECT_EQ(words(85)[7], 3);
  EXPECT_NE(words(85)[8] & 0x2000, 0);

  BALL_sendEvent<91>(BallSideChangeFields{away, 0x400, 1, PLAYER_actorPosition(away)});
  EXPECT_EQ(words(91)[0], 1);
  EXPECT_EQ(std::uint32_t(words(91)[3]) & 0xc00u, 0x800u) << "won in the winner's own third";
  EXPECT_EQ(words(91)[4], PLAYER_formationSlot(away));

  TrapTouchFields touch{};
  touch.player = away;
  touch.sameSidePass = 2;
  touch.speed = 9;
  touch.side = 1;
  touch.position = {5, 80, 6};
  BALL_sendEvent<80>(touch);
  EXPECT_EQ(words(80)[5], awayKey);
  EXPECT_EQ(words(80)[4], 1);
  EXPECT_EQ(words(80)[6], 2);
  float height, speed;
  std::memcpy(&height, &words(80)[1], sizeof height);
  std::memcpy(&speed, &words(80)[3], sizeof speed);
  EXPECT_EQ(height, 80.0f);
  EXPECT_EQ(speed, 9.0f);

  // One player by pointer, two by pointer with a value, a notice.
  BALL_sendEvent<112>(BallThreatFields{home, 0});
  EXPECT_EQ(words(112)[0], homeKey);
  BALL_sendEvent<140>(DribblePossessionFields{away, 1, 1});
  EXPECT_EQ(words(140)[0], awayKey);
  EXPECT_EQ(words(140)[1], 0x010101) << "the side and both bytes in the payload's second word";
  const GkValueEvent tackle{away, home, 2};
  EVENTBUS_send(122, &tackle, sizeof tackle);
  EXPECT_EQ(words(122)[0], awayKey);
  EXPECT_EQ(words(122)[2], homeKey);
  EXPECT_EQ(words(122)[3], 2);
  EVENTBUS_sendNotice(35, home, nullptr);
  EXPECT_EQ(words(171)[0], 35);
  EXPECT_EQ(words(171)[1], homeKey);

  // The restart whistle: the referee's position after 64 bytes; a period's
  // kick-off by the match flow.
  std::uint8_t whistle[76] = {};
  const float ref[3] = {-120.5f, 0, 640.25f};
  std::memcpy(whistle + 64, ref, sizeof ref);
  GameFlow& g = GAME_flow();
  const GameFlow saved = g;
  for (const bool periodStart : {false, true}) {
    g.restartKind = RK_KICKOFF;
    g.flowFlags = periodStart ? (g.flowFlags | FF_PERIOD_START) : (g.flowFlags & ~FF_PERIOD_START);
    EVENTBUS_send(111, whistle, sizeof whistle);
    float x, z;
    std::memcpy(&x, &words(111)[0], sizeof x);
    std::memcpy(&z, &words(111)[2], sizeof z);
    EXPECT_EQ(x, ref[0]);
    EXPECT_EQ(z, ref[2]);
    EXPECT_EQ(words(111)[3], periodStart ? 1 : 0);
  }
  g.restartKind = saved.restartKind;
  g.flowFlags = saved.flowFlags;
  // The run after a pass names its runner and his side.
  const AfterPassRunFields afterPass{away, 1};
  EVENTBUS_send(115, &afterPass, sizeof afterPass);
  EXPECT_EQ(words(115)[0], awayKey);
  EXPECT_EQ(words(115)[1], 1);
  run.Finish();
}

// The end of a challenge reaches the commentary with its kind: the
// tackle's result (5 the ball poked away, 6 won, both clearing the
// commentary's possessor), and 0 from a foul, which sends no record.
TEST_F(MatchAudioCommentary, TheTacklesResultIsTheChallengesKind) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 100 && run.Step(); ++ticks) AUDIO_update(false);
  Player* tackler = PLAYERS_get(1, 4);
  const Player* target = PLAYERS_get(0, 9);
  ASSERT_TRUE(tackler && target);
  struct Case {
    std::int32_t result;
    bool clearsPossessor;
  } cases[] = {{6, true}, {5, true}, {3, false}};
  for (const Case& c : cases) {
    g_aiSit.possessor = g_aiSit.previousPossessor = 17;
    TACKLE_reportResult(tackler, target, c.result, 0);
    ASSERT_NE(AUDIOEVT_record(118), nullptr);
    EXPECT_EQ(AUDIOEVT_record(118)->words[0], c.result);
    EXPECT_EQ(AUDIOEVT_record(118)->words[1], 0) << "no advantage after a tackle";
    EXPECT_EQ(g_aiSit.challengeKind, c.result);
    EXPECT_EQ(g_aiSit.possessor == 0, c.clearsPossessor) << c.result;
  }
  MATCHREPORT_FoulOnly(tackler, 1);
  EXPECT_EQ(AUDIOEVT_record(118)->words[0], 0) << "a foul's end of challenge";
  EXPECT_EQ(AUDIOEVT_record(118)->words[1], 0);
  EXPECT_EQ(g_aiSit.challengeKind, 0);
  EXPECT_FALSE(g_aiSit.advantage);
  // A foul the lenient referee lets go: the challenge ends with play going
  // on, the advantage word set.
  Settings& settings = Settings::Instance();
  settings.SetInt("REFEREE_STRICTNESS", 1);
  RulesFoulPayload foul{};
  foul.fouler = tackler;
  foul.victim = target;
  foul.severity = 0.1f;
  foul.foulType = 0;
  const std::int32_t state = GAME_flow().gameState;
  GAME_flow().gameState = GS_IN_PLAY;
  RULES_processFoul(&foul);
  GAME_flow().gameState = state;
  settings.SetInt("REFEREE_STRICTNESS", 0);
  ASSERT_NE(AUDIOEVT_record(118), nullptr);
  EXPECT_EQ(AUDIOEVT_record(118)->words[0], 0);
  EXPECT_EQ(AUDIOEVT_record(118)->words[1], 1) << "play went on";
  EXPECT_TRUE(g_aiSit.advantage);
  // The next tackle's end carries no advantage.
  TACKLE_reportResult(tackler, target, 6, 0);
  EXPECT_EQ(AUDIOEVT_record(118)->words[1], 0);
  EXPECT_FALSE(g_aiSit.advantage);
  run.Finish();
}

// A challenge on the man on the ball arms the possession-lost remark; one
// on anyone else does not.
TEST_F(MatchAudioCommentary, AChallengeOnTheBallCarrierArmsThePossessionLostRemark) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  int ticks = 0;
  for (; ticks < 3000 && run.Step(); ++ticks) {
    AUDIO_update(false);
    if (BALL_state().possessor && ticks > 100) break;
  }
  const Player* carrier = BALL_state().possessor;
  ASSERT_TRUE(carrier && carrier->team) << "nobody on the ball after " << ticks << " ticks";
  const int side = PLAYER_team(carrier) & 1;
  Player* tackler = PLAYERS_get(side ^ 1, 4);
  const Player* other = nullptr;
  for (int slot = 1; slot < 11 && !other; ++slot)
    if (PLAYERS_get(side, slot) && PLAYERS_get(side, slot) != carrier) other = PLAYERS_get(side, slot);
  ASSERT_TRUE(tackler && other);
  g_aiSit.remarkArmed = false;
  TACKLE_reportAttempt(tackler, carrier, 1);
  EXPECT_TRUE(g_aiSit.holder);
  EXPECT_TRUE(g_aiSit.remarkArmed);
  TACKLE_reportAttempt(tackler, other, 1);
  EXPECT_FALSE(g_aiSit.holder);
  EXPECT_FALSE(g_aiSit.remarkArmed);
  run.Finish();
}

// A kick from where the kicker stands, as the dribble's launch reports it:
// the ball is struck from beside him at the point in 30 ticks (the launch
// writes the forecast the commentary reads) and the kick event goes out on
// the match's bus at once, within the tick, as the launch sends it.
void KickFrom(Player* kicker, const COORD3& at, const COORD3& target, std::uint32_t flags) {
  kicker->actor->SetPosition(at);
  BALL_placeAt(COORD3{at.x, 11.0f, at.z}, false);
  BALL_launchToTarget(kicker, target, 30, 0.0f, 0.0f, flags, false, false);
  DribbleKickFields e{};
  e.player = kicker;
  e.flags = flags;
  e.power = 50;
  e.side = PLAYER_team(kicker);
  e.position = BALL_state().position;
  EVENTBUS_send(84, &e, sizeof e);
}

// A cross from wide in the attacking third whose forecast takes it over
// the touch line (the fourth end-line event) arms the possession follow-up
// 12 ticks on, with the ball's height in its marks; a ball still on the
// pitch from there arms nothing.
TEST_F(MatchAudioCommentary, AWideCrossGoingOverTheLineArmsTheFollowUp) {
  GameMatchRun run;
  StartAndPlay(run, 200);
  const PitchConstants& pitch = PITCH_constants();
  Player* winger = PLAYERS_get(0, 9);
  ASSERT_TRUE(winger && winger->actor && winger->team);
  const float toGoal = winger->team->end == 1 ? -1.0f : 1.0f;
  const COORD3 at{pitch.boxHalfWidth + 100.0f, 0.0f, toGoal * pitch.halfLength * 0.8f};
  const struct {
    const char* name;
    float targetX;
    bool over;
  } cases[] = {{"over the touch line", pitch.halfWidth + 600.0f, true}, {"into the box", 0.0f, false}};
  for (const auto& c : cases) {
    KickFrom(winger, at, COORD3{c.targetX, 0.0f, at.z}, 0x20001u);
    ASSERT_EQ(AUDIO_matchView().play.fourthEventPredicted, c.over) << c.name;
    ASSERT_FALSE(AUDIO_matchView().play.thirdEventPredicted) << c.name;
    EXPECT_EQ(g_aiSit.possessor, AUDIO_matchView().players[0][9].key) << c.name;
    EXPECT_EQ(g_aiSit.followInterval, c.over ? 12 : 0) << c.name;
    if (c.over) EXPECT_NE(g_aiSit.followMarks & 0xBu, 0u) << c.name;
  }
  run.Finish();
}

// The wide cross's marks measure how far short of the opposing side's line
// the crosser stands, wherever its players are: 1440 or more short of it
// marks the ball as played from far from the defence (8); at the line it
// takes the ball's height (1 low, 2 high) instead. A defender next to the
// ball changes neither.
TEST_F(MatchAudioCommentary, TheWideCrossesMarksMeasureTheGapToTheOpposingLine) {
  GameMatchRun run;
  StartAndPlay(run, 200);
  const PitchConstants& pitch = PITCH_constants();
  Player* winger = PLAYERS_get(0, 9);
  Player* defender = PLAYERS_get(1, 3);
  ASSERT_TRUE(winger && winger->actor && winger->team && defender && defender->actor);
  const float toGoal = winger->team->end == 1 ? -1.0f : 1.0f;
  // Just inside the attacking third, wide of the box.
  const COORD3 at{pitch.boxHalfWidth + 100.0f, 0.0f, toGoal * (pitch.halfLength / 3.0f + 100.0f)};
  const struct {
    float lineGap;  // how far beyond him toward the goal the line stands
    std::uint32_t marks;
  } cases[] = {{1500.0f, 0x8u}, {1440.0f, 0x8u}, {1400.0f, 0x1u}, {0.0f, 0x1u}};
  for (const auto& c : cases) {
    defender->actor->SetPosition(COORD3{at.x - 40.0f, 0.0f, at.z});
    TEAM_getRecord(1).offsideLine = at.z + toGoal * c.lineGap;
    g_aiSit.attackKey = AUDIO_matchView().players[0][9].key;
    KickFrom(winger, at, COORD3{pitch.halfWidth + 600.0f, 0.0f, at.z}, 0x20001u);
    ASSERT_TRUE(AUDIO_matchView().play.fourthEventPredicted) << c.lineGap;
    EXPECT_EQ(g_aiSit.followInterval, 12) << c.lineGap;
    EXPECT_EQ(g_aiSit.followMarks & 0xFu, c.marks) << c.lineGap;
  }
  run.Finish();
}

// A penalty in the match: the taker's run-up is remarked on before he
// kicks; his kick event marks the kick as a shot at goal (bit 13 of its
// report word), so the audio's kick record keeps him as the last shooter
// and counts no fresh touch; when it goes wide (seed 2's does) the ball
// over the line is the last shooter's miss: his shot is counted wide, he
// loses 15 points and the wide cue is said, not the plain goal kick line.
TEST_F(MatchAudioCommentary, AMissedPenaltyIsTheLastShootersShotGoingWide) {
  GameMatchRun run;
  StartAndPlay(run, 0, 2);
  for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY && run.Step(); ++i) AUDIO_update(false);
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  const float goalLine = TEAM_getRecord(0).end == 1 ? PITCH_constants().halfLength : -PITCH_constants().halfLength;
  BALL_placeAt(PITCH_constants().penaltySpots[goalLine > 0 ? 1 : 0], false);
  GAME_setState(GS_PENALTY, 1, nullptr);
  AUDIO_recordedCalls().clear();
  const std::int32_t before = AUDIOEVT_record(84)->tick;
  int ticks = 0;
  for (; ticks < 1500 && run.Step() && AUDIOEVT_record(84)->tick == before; ++ticks) AUDIO_update(false);
  ASSERT_NE(AUDIOEVT_record(84)->tick, before) << "no penalty kick in " << ticks << " ticks";
  const std::vector<std::string> runUp = Said();
  EXPECT_NE(std::find(runUp.begin(), runUp.end(), "2 256 4194304"), runUp.end()) << "the run-up's remark";
  const AudioKickRecord& k = g_audioEventMemory.kick;
  const int side = AiAUDIO_sideOf(k.kicker);
  ASSERT_TRUE(side == 0 || side == 1);
  EXPECT_EQ(std::uint32_t(AUDIOEVT_record(84)->words[7]) & 0x2000u, 0x2000u);
  EXPECT_TRUE(k.bit13);
  EXPECT_TRUE(k.shot);
  EXPECT_EQ(g_audioEventMemory.lastShooter, k.kicker);
  EXPECT_FALSE(k.derived[4]) << "a shot at goal is no fresh touch";
  const std::int32_t taker = k.kicker, points = GAME_commentaryPerformance(taker, 0);
  const std::int32_t shots = AiAUDIO_playerShotTotal(taker);
  AUDIO_recordedCalls().clear();
  const std::int32_t out = AUDIOEVT_record(60)->tick;
  for (int i = 0; i < 600 && run.Step() && AUDIOEVT_record(60)->tick == out; ++i) AUDIO_update(false);
  ASSERT_NE(AUDIOEVT_record(60)->tick, out) << "the penalty stays in play";
  ASSERT_EQ(TEAM_getData(side).stats[TS_GOALS], 0) << "seed 2's penalty goes wide";
  EXPECT_EQ(AUDIOEVT_record(60)->words[6], 1) << "the ball went out from the last shooter";
  EXPECT_EQ(g_audioEventMemory.lastShooter, 0);
  EXPECT_GE(std::fabs(AUDIO_matchView().play.crossX), 201.0f);
  const std::vector<std::string> miss = Said();
  EXPECT_NE(std::find(miss.begin(), miss.end(), "16 1 128"), miss.end());
  EXPECT_EQ(std::find(miss.begin(), miss.end(), "14 4 4 0 0"), miss.end());
  EXPECT_EQ(AiAUDIO_playerShotTotal(taker), shots + 1) << "counted wide";
  EXPECT_EQ(GAME_commentaryPerformance(taker, 0), points - 15);
  run.Finish();
}

// The restart that led to the current play (the goal's origin, the
// shoot-out's result line) is the one taken when play last resumed; it
// holds while the rules set up the next restart.
TEST_F(MatchAudioCommentary, TheLeadRestartIsTheOneTakenWhenPlayLastResumed) {
  GameMatchRun run;
  StartAndPlay(run, 0);
  std::int32_t expected = -1, state = GAME_flow().gameState;
  int setPieceLeads = 0, heldOverANewRestart = 0;
  for (int ticks = 0; ticks < 12000 && run.Step(); ++ticks) {
    AUDIO_update(false);
    const GameFlow& g = GAME_flow();
    if (g.gameState == GS_IN_PLAY && state != GS_IN_PLAY) expected = g.restartKind;
    state = g.gameState;
    if (expected < 0) continue;
    const AudioPlayFacts& f = AUDIO_matchView().play;
    ASSERT_EQ(f.leadRestartKind, expected) << "tick " << g.tick;
    if (expected >= RK_THROWIN && expected <= RK_PENALTY && g.gameState == GS_IN_PLAY) ++setPieceLeads;
    if (f.restartKind != expected) ++heldOverANewRestart;
  }
  EXPECT_GT(setPieceLeads, 0);
  EXPECT_GT(heldOverANewRestart, 0);
  run.Finish();
}

// A restart's whistle (event 101) sounds from where the referee stands.
TEST_F(MatchAudioCommentary, TheRestartPlacementIsTheRefereesPlace) {
  GameMatchRun run;
  StartAndPlay(run, 600);
  const COORD3 referee = REFEREE_position();
  ASSERT_TRUE(std::int32_t(referee.x) != 0 || std::int32_t(referee.z) != 0) << "the referee left the centre spot";
  EXPECT_EQ(AUDIO_matchView().placementX, std::int32_t(referee.x));
  EXPECT_EQ(AUDIO_matchView().placementZ, std::int32_t(referee.z));
  run.Finish();
}

// The crowd loops start at the presentation's crowd intensity, the level
// its table gives the minute and the goal difference.
TEST_F(MatchAudioCommentary, TheViewCarriesThePresentationsCrowdIntensity) {
  std::uint8_t table[7][9], saved[7][9];
  for (int row = 0; row < 7; ++row)
    for (int column = 0; column < 9; ++column) {
      saved[row][column] = Choreo::Crowd::IntensityAt(row, column);
      table[row][column] = 0;
    }
  table[0][4] = 2;  // the first quarter hour, level
  Choreo::Crowd::SetIntensityTable(table);
  GameMatchRun run;
  StartAndPlay(run, 2);
  EXPECT_EQ(AUDIO_matchView().crowdIntensityLevel, 2);
  EXPECT_EQ(AUDIO_matchView().crowdIntensityLevel, Choreo::Crowd::MeanLevel());
  run.Finish();
  Choreo::Crowd::SetIntensityTable(saved);
}

// The client plays one match after another in one process: a match that
// ended inside a restart placement (event 101 without its 103) left that
// pair flag set, and every kick of the next match read as one made during
// the placement (its missed penalty was never called wide).
TEST_F(MatchAudioCommentary, TheNextMatchInTheProcessStartsWithAnEmptyEventMemory) {
  {
    GameMatchRun first;
    StartAndPlay(first, 200);
    EVENTBUS_send(101, nullptr, 0);
    ASSERT_TRUE(g_audioEventMemory.flagA);
    ASSERT_NE(AUDIOEVT_record(101)->tick, 0);
    first.Finish();
  }
  GameMatchRun run;
  StartAndPlay(run, 0);
  EXPECT_FALSE(g_audioEventMemory.flagA);
  EXPECT_EQ(AUDIOEVT_record(101)->tick, 0);
  EXPECT_EQ(g_audioEventMemory.lastShooter, 0);
  for (int i = 0; i < 2000 && AUDIOEVT_record(84)->tick == 0 && run.Step(); ++i) AUDIO_update(false);
  ASSERT_NE(AUDIOEVT_record(84)->tick, 0) << "no kick";
  EXPECT_FALSE(g_audioEventMemory.kick.pairA);
  run.Finish();
}

// The closing line waits for the match's last period: while the rules have
// not stopped the match another period follows and the line keeps quiet.
TEST_F(MatchAudioCommentary, TheClosingLineWaitsForTheLastPeriod) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 100 && run.Step(); ++ticks) AUDIO_update(false);
  auto closingLines = [] {
    int n = 0;
    for (const std::string& s : Said()) n += s.rfind("74 ", 0) == 0;
    return n;
  };
  ASSERT_TRUE(AUDIO_matchView().play.anotherPeriodFollows);
  g_aiSit.closing[1] = false;
  AiAUDIO_closingLine();
  EXPECT_EQ(closingLines(), 0);
  EXPECT_FALSE(g_aiSit.closing[1]);
  GameFlow& g = GAME_flow();
  g.flowFlags |= FF_MATCH_STOPPED;
  GAME_matchAudioTick();
  EXPECT_FALSE(AUDIO_matchView().play.anotherPeriodFollows);
  AiAUDIO_closingLine();
  EXPECT_EQ(closingLines(), 1);
  EXPECT_TRUE(g_aiSit.closing[1]);
  g.flowFlags &= ~FF_MATCH_STOPPED;
  run.Finish();
}

// The first kick-off of a real match fills the commentary's team counters
// from the match: eleven on the pitch a side.
TEST_F(MatchAudioCommentary, TheFirstKickOffFillsTheTeamCounters) {
  std::memset(g_teamCommentary, 0, sizeof g_teamCommentary);
  // As the back end orders it: the match audio starts before the first
  // period does.
  GAME_startMatchAudio(3);
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  for (int ticks = 0; ticks < 100 && run.Step(); ++ticks) {
  }
  EXPECT_EQ(g_teamCommentary[0].playersOnPitch, 11);
  EXPECT_EQ(g_teamCommentary[1].playersOnPitch, 11);
  run.Finish();
}

// The shoot-out score difference of each side, which the crowd's goal
// reaction reads in a shoot-out, follows the shoot-out's goals.
TEST_F(MatchAudioCommentary, TheShootOutScoreDifferenceFollowsTheShootOutGoals) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 20 && run.Step(); ++ticks) {
  }
  ShootoutRecord& so = RULES_state().shootout;
  const ShootoutRecord saved = so;
  so.goals[0] = 3;
  so.goals[1] = 1;
  GAME_matchAudioTick();
  EXPECT_EQ(AUDIO_matchView().shootoutScoreDiff[0], 2);
  EXPECT_EQ(AUDIO_matchView().shootoutScoreDiff[1], -2);
  // The shoot-out's goals decide who leads a level match at the period end.
  EXPECT_EQ(AUDIO_matchView().tieBreakCount[0], 3);
  EXPECT_EQ(AUDIO_matchView().tieBreakCount[1], 1);
  so = saved;
  run.Finish();
}

std::int32_t g_shootoutKicksTaken = 0;
void CountShootoutKick(std::int32_t, const void*) { ++g_shootoutKicksTaken; }

// Two level five-second halves into a real shoot-out: at each kicker's
// run-up the commentary gives the running score (event 25 by the goals
// after the round, or the plain event 2 before any round is complete). The
// shoot-out's summary (result and end lines) waits until it is decided: a
// miss that leaves it open brings none.
TEST_F(MatchAudioCommentary, EachShootOutRunUpGivesTheRunningScore) {
  Settings& settings = Settings::Instance();
  settings.SetInt("HALF_SECONDS", 5);
  settings.SetInt("TIEMODE", 2);
  g_shootoutKicksTaken = 0;
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 4);
  GAME_startMatchAudio(3);
  EVENTBUS_register(47, 0, &CountShootoutKick);
  struct Line {
    std::string said;
    std::int32_t goals[2];
  };
  std::vector<Line> running;
  bool summaryBeforeAKick = false, decided = false;
  int summariesBeforeDecided = 0, missesBeforeDecided = 0, summaries = 0;
  std::size_t seen = 0;
  for (int ticks = 0; ticks < 200000 && run.Step(); ++ticks) {
    AUDIO_update(false);
    const std::vector<std::string> said = Said();
    const bool inShootout = GAME_flow().periodKind == PK_SHOOTOUT;
    decided = decided || (RULES_state().shootout.flags & 0x20) != 0;
    if (inShootout && !decided) {
      const ShootoutRecord& so = RULES_state().shootout;
      int misses = 0;
      for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 5; ++k) misses += so.slots[side][k] == 1;
      missesBeforeDecided = std::max(missesBeforeDecided, misses);
    }
    for (; seen < said.size(); ++seen) {
      const std::string& s = said[seen];
      if (!inShootout) continue;
      const bool summary = s.rfind("71 ", 0) == 0 || s.rfind("77 ", 0) == 0 || s.rfind("69 ", 0) == 0;
      summaries += summary;
      if (summary && !decided) ++summariesBeforeDecided;
      if (s.rfind("25 ", 0) == 0 || s == "2 256 4194304")
        running.push_back(Line{s, {RULES_state().shootout.goals[0], RULES_state().shootout.goals[1]}});
      if (g_shootoutKicksTaken == 0 && (s.rfind("71 ", 0) == 0 || s.rfind("69 ", 0) == 0 || s.rfind("77 ", 0) == 0))
        summaryBeforeAKick = true;
    }
  }
  settings.SetInt("TIEMODE", 0);
  settings.SetInt("HALF_SECONDS", 0);
  // The seed is one whose two short halves end level (a goal in them
  // leaves no shoot-out to comment on).
  ASSERT_TRUE(decided) << "the shoot-out did not end; the halves ended " << TEAM_getData(0).stats[TS_GOALS] << "-"
                       << TEAM_getData(1).stats[TS_GOALS];
  EXPECT_FALSE(summaryBeforeAKick);
  ASSERT_GE(missesBeforeDecided, 1) << "the seed's shoot-out has no miss before it is decided";
  EXPECT_EQ(summariesBeforeDecided, 0) << "a miss that left the shoot-out open brought its summary";
  EXPECT_GE(summaries, 1) << "the decided shoot-out brought no summary";
  ASSERT_GE(g_shootoutKicksTaken, 6);
  // One running score for each kick.
  ASSERT_EQ(int(running.size()), g_shootoutKicksTaken);
  // The two first kickers: no round complete yet.
  EXPECT_EQ(running[0].said, "2 256 4194304");
  EXPECT_EQ(running[1].said, "2 256 4194304");
  // The third kicker: the first round's score; the away side kicked last.
  struct Case {
    int home, away;
    const char* said;
  };
  const Case cases[] = {{0, 0, "25 8"}, {1, 1, "25 64"}, {1, 0, "25 65568"}, {0, 1, "25 32"}};
  const Line& third = running[2];
  bool matched = false;
  for (const Case& c : cases)
    if (c.home == third.goals[0] && c.away == third.goals[1]) {
      EXPECT_EQ(third.said, c.said) << c.home << "-" << c.away;
      matched = true;
    }
  EXPECT_TRUE(matched);
  run.Finish();
}

// The carrier's hold: carrying the ball in his dribbling task with the
// dribble's hold on (the crowd's long-hold count reads it).
TEST_F(MatchAudioCommentary, TheCarriersHoldIsTheDribblesHold) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 20 && run.Step(); ++ticks) {
  }
  BALL_STATE_DEF& b = BALL_state();
  const Player* const possessor = b.possessor;
  Player* p = PLAYERS_get(0, 9);
  ASSERT_TRUE(p && DRIBBLE_players());
  DRIBBLE_INFO_DEF* info = DRIBBLE_players()->Info(p);
  ASSERT_NE(info, nullptr);
  const std::int32_t task = p->task;
  const std::uint8_t hold = info->holdActive;
  b.possessor = p;
  struct {
    std::int32_t task;
    std::uint8_t hold;
    bool expected;
  } rows[] = {{PT_DRIBBLE, 1, true}, {PT_DRIBBLE, 0, false}, {PT_FIRST_TOUCH, 1, false}};
  for (const auto& r : rows) {
    p->task = r.task;
    info->holdActive = r.hold;
    GAME_matchAudioTick();
    ASSERT_TRUE(AUDIO_matchView().carrier.present);
    EXPECT_EQ(AUDIO_matchView().carrier.dribbleHold, r.expected) << r.task << " " << int(r.hold);
  }
  p->task = task;
  info->holdActive = hold;
  b.possessor = possessor;
  run.Finish();
}

// The view's minute and clock are the nominal match clock's: 340 real
// seconds into a 360-second second half is the 87th minute, so the late
// minute tests come true in a short real half.
TEST_F(MatchAudioCommentary, TheMinuteTestsReadTheNominalClock) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 50 && run.Step(); ++ticks) {
  }
  GameFlow& g = GAME_flow();
  const GameFlow saved = g;
  g.period = 1;
  g.periodLength = 360;
  g.periodTicks = 0;
  struct Row {
    std::int32_t periodSecond, minute;
    bool m60, m75, m85;
  } rows[] = {{120, 60, true, false, false}, {240, 75, true, true, false}, {319, 84, true, true, false},
              {320, 85, true, true, true}, {340, 87, true, true, true}};
  for (const Row& r : rows) {
    g.periodSecond = r.periodSecond;
    g.gameSecond = 360 + r.periodSecond;
    GAME_matchAudioTick();
    const AudioMatchView& v = AUDIO_matchView();
    EXPECT_EQ(v.minute, r.minute) << r.periodSecond;
    EXPECT_EQ(v.clock, 2700 + r.periodSecond * 2700 / 360) << r.periodSecond;
    EXPECT_EQ(v.seconds, 360 + r.periodSecond);
    EXPECT_EQ(AUDIOSIT_secondHalf60(), r.m60) << r.periodSecond;
    EXPECT_EQ(AUDIOSIT_secondHalf75(), r.m75) << r.periodSecond;
    EXPECT_EQ(AUDIOSIT_lateSecondHalf85(), r.m85) << r.periodSecond;
  }
  // Extra time of 5 minutes a half (the period table's row): 10 of 40 real
  // seconds leave less than five nominal minutes, the last five.
  GAMEHALF_DEF& row = GAME_periodTable()[2];
  const std::int32_t minutes = row.minutes;
  row.minutes = 5;
  g.period = 2;
  g.periodLength = 40;
  g.periodSecond = 10;
  GAME_matchAudioTick();
  EXPECT_EQ(AUDIO_matchView().periodMinutes, 5);
  EXPECT_EQ(AiAUDIO_descMatchTime(), 0x40C000u);
  row.minutes = minutes;
  g = saved;
  run.Finish();
}

// The free-kick award of the stoppage sequence: the notice names the
// offender (35 in the box his side attacks, 36 elsewhere) and event 2
// reaches the crowd's listener with the referee's position, the offender's
// key and his side.
TEST_F(MatchAudioCommentary, TheFreeKickAwardSendsTheRefereeAndTheOffender) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 200 && run.Step(); ++ticks) AUDIO_update(false);
  const AudioMatchView& v = AUDIO_matchView();
  Player* away = PLAYERS_get(1, 9);
  Player* home = PLAYERS_get(0, 4);
  ASSERT_TRUE(away && home && away->team && REFEREE_actor());
  const std::int32_t awayKey = v.players[1][9].key;
  ASSERT_NE(awayKey, 0);
  auto words = [](std::int32_t id) { return AUDIOEVT_record(id)->words; };
  auto wordFloat = [&](int i) {
    float f;
    std::memcpy(&f, &words(2)[i], sizeof f);
    return f;
  };
  REFEREE_actor()->SetPosition(COORD3{-310, 0, 455});
  RULES_state().foul.fouler = away;
  RULES_state().foul.victim = home;
  const float attackedGoalZ = away->team->end == 1 ? -PITCH_constants().halfLength : PITCH_constants().halfLength;
  const struct {
    COORD3 at;
    std::int32_t notice;
  } cases[] = {{{0, 0, attackedGoalZ * 0.95f}, 35}, {{0, 0, 0}, 36}, {{0, 0, -attackedGoalZ * 0.95f}, 36}};
  for (const auto& c : cases) {
    away->actor->SetPosition(c.at);
    STOPPAGE_setStep(5);
    STOPPAGE_runStep();
    EXPECT_EQ(words(171)[0], c.notice) << c.at.z;
    EXPECT_EQ(words(171)[1], awayKey);
    EXPECT_EQ(words(2)[3], awayKey) << "the offender's key";
    EXPECT_EQ(words(2)[4], 1) << "the offender's side";
    EXPECT_EQ(wordFloat(0), -310.0f);
    EXPECT_EQ(wordFloat(2), 455.0f);
  }
  run.Finish();
}

// The referee's decision is spoken when the card step ends (event 160),
// with the rules' own foul: its offender and fouled player, its card and
// kind and its spot; a foul let go (event 119) only stirs the crowd.
TEST_F(MatchAudioCommentary, TheRefereesDecisionIsSpokenWhenTheCardStepEndsWithTheRulesFoul) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 200 && run.Step(); ++ticks) AUDIO_update(false);
  Player* away = PLAYERS_get(1, 4);
  Player* home = PLAYERS_get(0, 9);
  ASSERT_TRUE(away && home && away->team && home->team);
  const AudioMatchView& v = AUDIO_matchView();
  const std::int32_t awayKey = v.players[1][4].key, homeKey = v.players[0][9].key;
  ASSERT_NE(awayKey, 0);
  ASSERT_NE(homeKey, 0);
  auto decisionLines = [](std::size_t from) {
    std::vector<std::string> out;
    const std::vector<std::string> said = Said();
    for (std::size_t i = from; i < said.size(); ++i)
      if (said[i].rfind("2 ", 0) == 0 || said[i].rfind("34 ", 0) == 0) out.push_back(said[i]);
    return out;
  };
  // Runs the booking step of the current foul to its end; true when the
  // decision waited for the end of the step.
  auto book = [&](std::size_t from) {
    STOPPAGE_setStep(3);
    bool quietWhileShown = true;
    for (int i = 0; i < 400 && STOPPAGE_step() == 3; ++i) {
      STOPPAGE_runStep();
      if (STOPPAGE_step() == 3) quietWhileShown = quietWhileShown && decisionLines(from).empty();
      ++CLOCK_state().stoppageTicks;
      GAME_refreshAudioView();
    }
    return quietWhileShown;
  };
  g_aiSit.challenger = g_aiSit.challenged = 0;
  g_aiSit.holder = g_aiSit.advantagePending = false;
  const std::int32_t yellowsBefore = g_teamCommentary[1].yellowCards;
  RulesFoulRecord& foul = RULES_state().foul;
  foul = RulesFoulRecord{};
  foul.kind = 3;
  foul.booking = 1;
  foul.foulType = 3;
  foul.foulSpot = COORD3{-200, 0, 640};
  foul.fouler = away;
  foul.victim = home;
  GAME_refreshAudioView();
  std::size_t from = Said().size();
  EXPECT_TRUE(book(from)) << "nothing is said while the card is shown";
  // A yellow card: the card word (bit 1), the decision pending; the second
  // word 4 with bit 9 (the fouled player did not hold the ball) and bit 6
  // (the booking the card step captured).
  EXPECT_EQ(decisionLines(from), std::vector<std::string>{"2 2 580"});
  EXPECT_EQ(g_aiSit.offender, awayKey);
  EXPECT_EQ(g_aiSit.fouled, homeKey);
  EXPECT_EQ(g_aiSit.challenger, awayKey) << "the offender stands in for the missing challenger";
  EXPECT_EQ(g_aiSit.challenged, homeKey);
  EXPECT_EQ(g_aiSit.foulE, 1);
  EXPECT_EQ(g_aiSit.foulR, 3);
  EXPECT_FLOAT_EQ(g_aiSit.foulX, -200.0f);
  EXPECT_FLOAT_EQ(g_aiSit.foulZ, 640.0f);
  EXPECT_TRUE(g_aiSit.decisionPending);
  EXPECT_FALSE(g_aiSit.decisionBlock);
  EXPECT_EQ(g_teamCommentary[1].yellowCards, yellowsBefore + 1);
  // A hand ball (the decision flag) with a challenger on record and no card:
  // the hand-ball words and the free kick's line, nothing else.
  foul = RulesFoulRecord{};
  foul.kind = 3;
  foul.foulType = 2;
  foul.foulSpot = COORD3{0, 0, 0};
  foul.fouler = away;
  GAME_refreshAudioView();
  g_aiSit.challenger = awayKey;
  from = Said().size();
  book(from);
  EXPECT_EQ(g_aiSit.fouled, 0) << "a hand ball fouls no one";
  EXPECT_EQ(decisionLines(from), (std::vector<std::string>{"2 16 8192", "34 5 0 1"}));
  // A foul let go: the crowd hears it, the commentary says nothing.
  RulesFoulPayload letGo{};
  letGo.fouler = away;
  letGo.victim = home;
  letGo.clearFoul = 1;
  from = Said().size();
  EVENTBUS_send(119, &letGo, sizeof letGo);
  EXPECT_EQ(AUDIOEVT_record(119)->words[0], 1) << "a clear foul went uncalled";
  EXPECT_TRUE(decisionLines(from).empty());
  letGo.clearFoul = 0;
  EVENTBUS_send(119, &letGo, sizeof letGo);
  EXPECT_EQ(AUDIOEVT_record(119)->words[0], 0);
  run.Finish();
}

// The competition's table positions, qualifying position and tie
// thresholds come to the commentary's view from the commentary record;
// without them the view knows none (255, -1).
TEST_F(MatchAudioCommentary, TheTablePositionsAndTieThresholdsComeFromTheCommentaryRecord) {
  const CommentaryContext saved = g_commentaryContext;
  g_commentaryContext = CommentaryContext{};
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 60 && run.Step(); ++ticks) AUDIO_update(false);
  const AudioMatchView& v = AUDIO_matchView();
  ASSERT_GT(v.tick, 0);
  EXPECT_EQ(v.play.qualifyingPosition, 255);
  for (std::int32_t t : v.play.tieThreshold) EXPECT_EQ(t, -1);
  g_commentaryContext.qualifyingPosition = 2;
  const std::int32_t thresholds[4] = {1, 3, -1, 2};
  for (int i = 0; i < 4; ++i) g_commentaryContext.tieThresholds[i] = thresholds[i];
  g_commentaryContext.reach[0] = CommentaryTableReach{{0, 1, 2}, {3, 4, 5}};
  g_commentaryContext.reach[1] = CommentaryTableReach{{6, 7, 8}, {9, 10, 11}};
  for (int ticks = 0; ticks < 5 && run.Step(); ++ticks) AUDIO_update(false);
  EXPECT_EQ(v.play.qualifyingPosition, 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v.play.tieThreshold[i], thresholds[i]) << i;
  EXPECT_EQ(v.play.reach[0].bestWin, 0);
  EXPECT_EQ(v.play.reach[0].bestLoss, 2);
  EXPECT_EQ(v.play.reach[0].worstDraw, 4);
  EXPECT_EQ(v.play.reach[1].bestDraw, 7);
  EXPECT_EQ(v.play.reach[1].worstWin, 9);
  EXPECT_EQ(v.play.reach[1].worstLoss, 11);
  EXPECT_EQ(AiAUDIO_tieResult(3, 3), 0) << "level on 3: the home threshold of 1 reached";
  run.Finish();
  g_commentaryContext = saved;
}

// The goal record, the crossing and the substitution queue from their
// owners: the last goal-list entry's kind and own-goal flag (-1 and false
// before the first goal), the point where the ball last crossed a goal line
// (kept after the restart moves the spot), and a waiting substitution.
TEST_F(MatchAudioCommentary, TheGoalKindCrossingAndWaitingSubstitutionComeFromTheirOwners) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 100 && run.Step(); ++ticks) {
  }
  const AudioPlayFacts& f = AUDIO_matchView().play;
  ASSERT_EQ(STATS_lists().goalCount, 0);
  GAME_matchAudioTick();
  EXPECT_EQ(f.goalKind, -1);
  EXPECT_FALSE(f.ownGoalScorerSet);
  EXPECT_FALSE(f.substitutionWaiting);
  struct Goal {
    std::uint8_t flags;
    std::int32_t kind;
    bool ownGoal;
  } goals[] = {{0x01, 2, false}, {0x02, 8, true}, {0x04, 6, false}};
  for (const Goal& g : goals) {
    GoalEntry e{};
    e.flags = g.flags;
    e.kind = g.kind;
    StatsLists& lists = STATS_lists();
    STATS_appendEntry(lists.goals, lists.goalCount, e);
    GAME_matchAudioTick();
    EXPECT_EQ(f.goalKind, g.kind);
    EXPECT_EQ(f.ownGoalScorerSet, g.ownGoal) << g.kind;
  }
  BALL_STATE_DEF& b = BALL_state();
  const std::uint32_t status = b.status;
  b.status |= 0x01u;
  b.restartSpot = COORD3{150.0f, 40.0f, 2521.0f};
  GAME_matchAudioTick();
  EXPECT_EQ(f.crossX, 150.0f);
  EXPECT_EQ(f.crossY, 40.0f);
  b.status &= ~0x01u;
  b.restartSpot = COORD3{0.0f, 0.0f, 2400.0f};
  GAME_matchAudioTick();
  EXPECT_EQ(f.crossX, 150.0f) << "the goal kick's spot is no crossing";
  EXPECT_EQ(f.crossY, 40.0f);
  b.status = status;
  SUBS_state().subsPending = 1;
  GAME_matchAudioTick();
  EXPECT_EQ(f.substitutionWaiting, SUBS_isPending());
  EXPECT_TRUE(f.substitutionWaiting);
  SUBS_state().subsPending = 0;
  GAME_matchAudioTick();
  EXPECT_FALSE(f.substitutionWaiting);
  run.Finish();
}

// Each side's match plan is its mentality as the match holds it (a user's
// command changes it mid-match); the time of day is the options' for the
// whole match, read when its audio starts.
TEST_F(MatchAudioCommentary, TheMatchPlanIsTheMentalityAndTheTimeOfDayTheOptions) {
  Settings::Instance().SetInt("OPTIONS/TIMEOFDAY", 1);
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  Settings::Instance().SetInt("OPTIONS/WEATHER", 3);
  GAME_startMatchAudio(3);
  Settings::Instance().SetInt("OPTIONS/TIMEOFDAY", 2);
  for (int ticks = 0; ticks < 100 && run.Step(); ++ticks) {
  }
  const AudioPlayFacts& f = AUDIO_matchView().play;
  EXPECT_EQ(f.timeOfDay, 1);
  // The weather kind reaches the introduction's weather word.
  EXPECT_EQ(f.weatherKind, 3);
  EXPECT_EQ(AiAUDIO_descWeather(false, f.weatherWord, f.weatherKind), 8u);
  Settings::Instance().SetInt("OPTIONS/WEATHER", 0);
  for (const std::int32_t plan : {1, 2, 0}) {
    TEAM_getData(0).teamMentality = plan;
    TEAM_getData(1).teamMentality = 2 - plan;
    GAME_matchAudioTick();
    EXPECT_EQ(f.matchPlan[0], plan);
    EXPECT_EQ(f.matchPlan[1], 2 - plan);
  }
  run.Finish();
}

// The goals a player brought into the match, this season's and the cup's,
// come from his entry in the match record, found by his database id.
TEST_F(MatchAudioCommentary, ThePlayersSeasonAndCupGoalsComeFromTheMatchRecord) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 20 && run.Step(); ++ticks) {
  }
  const AudioMatchView& v = AUDIO_matchView();
  const std::int32_t striker = v.players[0][9].dataKey, keeper = v.players[1][0].dataKey;
  ASSERT_NE(striker, 0);
  ASSERT_NE(keeper, 0);
  auto record = std::make_unique<Tarn::CParMatch>();
  Tarn::InitParMatch(*record);
  record->teams[0].numPlayers = 2;
  record->teams[0].players[0].dbId = keeper;  // the other side's id on this side: not his
  record->teams[0].players[0].playerStats.numSeasonGoals = 5;
  record->teams[0].players[1].dbId = striker;
  record->teams[0].players[1].playerStats.numSeasonGoals = 9;
  record->teams[0].players[1].playerStats.numCupGoals = 2;
  record->teams[1].numPlayers = 0;
  const CommentaryContext saved = g_commentaryContext;
  GAME_fillCommentaryContext(record.get());
  GAME_matchAudioTick();
  EXPECT_EQ(v.players[0][9].seasonGoals, 9);
  EXPECT_EQ(v.players[0][9].cupGoals, 2);
  EXPECT_EQ(v.players[1][0].seasonGoals, 0);
  EXPECT_EQ(v.players[0][8].seasonGoals, 0);
  // Without a record nobody brings goals.
  GAME_fillCommentaryContext(nullptr);
  GAME_matchAudioTick();
  EXPECT_EQ(v.players[0][9].seasonGoals, 0);
  g_commentaryContext = saved;
  run.Finish();
}

// The commentary measures the last shot against the match statistics'
// long range, 720 units (15 yards) from the goal: a shot from 720 is no
// long-range shot, one from beyond it is.
TEST_F(MatchAudioCommentary, TheLongRangeIsTheStatisticsFifteenYards) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 200 && run.Step(); ++ticks) {
  }
  AudioMatchView& v = AUDIO_matchView();
  ASSERT_GT(v.tick, 0);
  EXPECT_EQ(v.play.longRange, 720.0f);
  EXPECT_EQ(v.play.longRange, STATS_LONG_RANGE);
  v.ballY = v.play.shotPeak = v.play.crossY = 0.0f;
  v.play.shotDistance = 720.0f;
  EXPECT_EQ(AiAUDIO_shotRange() & 3u, 0u);
  v.play.shotDistance = 720.5f;
  EXPECT_EQ(AiAUDIO_shotRange() & 3u, 1u);
  run.Finish();
}

// The last shot and the highlight history from records written into the
// live match: the strike clears the shooting system's shooter, and the view
// still names him, with the ball's peak since the launch; each side's
// highlights are its own team's replay events, newest first, by key.
// A substitution in a real match: the commentary's record is taken from
// the man going off (the rules announce the change before they make it),
// so the line's role comparison sets the two men apart; when the change
// is made, the man who came on is marked as a substitute.
TEST_F(MatchAudioCommentary, TheSubstitutionRecordIsTheManGoingOffAndTheManOnIsMarked) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 300 && run.Step(); ++ticks) {
  }
  const int leaving = 5;
  Player* off = TEAM_getRecord(0).players[leaving];
  ASSERT_NE(off, nullptr);
  const PLAYER_DATA_T* offData = TEAM_findPlayerDataOrNull(&TEAM_getData(0), off->id);
  ASSERT_NE(offData, nullptr);
  // A substitute whose role class differs from the leaving man's.
  std::int32_t onKey = 0;
  for (const PLAYER_DATA_T& q : TEAM_getData(0).players)
    if (q.slot == kSlotSubstitute && q.key &&
        AiAUDIO_roleClass(q.preferredPosition) != AiAUDIO_roleClass(offData->preferredPosition))
      onKey = q.key;
  ASSERT_NE(onKey, 0);
  const std::int32_t offRole = AiAUDIO_roleClass(offData->preferredPosition);
  GAME_matchAudioTick();
  std::int32_t key = 0;
  int slot = -1;
  for (const AudioPlayerView& q : AUDIO_matchView().players[0])
    if (q.key != 0 && q.dataKey == off->id) key = q.key, slot = q.formationSlot;
  ASSERT_NE(key, 0);
  ASSERT_GE(slot, 0);
  ASSERT_FALSE(g_teamCommentary[0].players[slot].substituted);
  SUBS_execute(0, off->id, onKey, false);
  EXPECT_EQ(g_teamCommentary[0].subsMade, 1);
  EXPECT_EQ(g_aiSit.subKey, key);
  EXPECT_EQ(g_aiSit.subRole, offRole) << "the role of the man who went off";
  EXPECT_TRUE(g_teamCommentary[0].players[slot].substituted);
  run.Finish();
}

// The ball's travel since the last touch, as the interception line reads
// it: it grows while the ball runs from a kick and starts again from the
// next player's touch.
TEST_F(MatchAudioCommentary, TheBallsTravelStartsAgainAtEveryTouch) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  GAME_startMatchAudio(5);
  float longest = 0.0f, previous = 0.0f;
  int restarts = 0;
  for (int ticks = 0; ticks < 6000 && run.Step(); ++ticks) {
    const AudioMatchView& v = AUDIO_matchView();
    if (v.tick != GAME_flow().tick || v.tick == 0) continue;
    longest = std::max(longest, v.play.travel);
    // A ball touched again after a run of 200 or more: no ball goes 64
    // units in the tick or two since the touch.
    if (previous >= 200.0f && v.play.travel < 64.0f) ++restarts;
    previous = v.play.travel;
  }
  EXPECT_GT(longest, 480.0f) << "a long ball";
  EXPECT_GT(restarts, 20);
}

// The striker of the ball's motion and his task reach the view from the
// ball, and leave it when the ball is placed for a restart.
TEST_F(MatchAudioCommentary, TheMotionsStrikerAndHisTaskComeFromTheBall) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  GAME_startMatchAudio(5);
  int struck = 0, placed = 0;
  for (int ticks = 0; ticks < 6000 && run.Step(); ++ticks) {
    const AudioMatchView& v = AUDIO_matchView();
    if (v.tick != GAME_flow().tick || v.tick == 0) continue;
    const BALL_STATE_DEF& b = BALL_state();
    if (b.lastKickerOfMotion) {
      ++struck;
      const int side = PLAYER_team(b.lastKickerOfMotion) & 1;
      EXPECT_EQ(v.play.motionKicker, 1 + side * AUDIO_VIEW_PLAYERS + PLAYER_index(b.lastKickerOfMotion));
      EXPECT_EQ(v.play.motionKickerTask, b.lastKickerTask);
    } else {
      ++placed;
      EXPECT_EQ(v.play.motionKicker, 0);
    }
  }
  EXPECT_GT(struck, 100);
  EXPECT_GT(placed, 0);
}

TEST_F(MatchAudioCommentary, TheLastShotAndTheHighlightsFromTheMatchsRecords) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  GAME_startMatchAudio(3);
  for (int ticks = 0; ticks < 200 && run.Step(); ++ticks) {
  }
  const AudioMatchView& v = AUDIO_matchView();
  ASSERT_GT(v.tick, 0);
  const Player* shooter = PLAYERS_get(1, 9);
  ASSERT_NE(shooter, nullptr);
  const std::int32_t key = v.players[1][9].key;
  ShootingSys& s = ShootingSys::Get(1);
  s.shooter = shooter;
  s.contactTick = v.tick;
  s.shooterPos = COORD3{100.0f, 0.0f, -900.0f};
  s.goalDistance = 1234.0f;
  s.weakFoot = 1;
  s.requestPower = 0.75f;
  BALL_state().position.y = 3.0f;
  GAME_matchAudioTick();
  EXPECT_EQ(v.play.shotKey, key);
  EXPECT_EQ(v.play.shotPeak, 0.0f) << "not launched yet";
  EXPECT_TRUE(v.shootingFlag[1]);
  EXPECT_FALSE(v.shootingFlag[0]);
  EXPECT_EQ(v.shootingValue[1], 0.75f);
  // The weak-foot test compares the attribute's fraction with 3.0: with the
  // side's flag set it holds for any rating.
  EXPECT_EQ(v.players[1][9].shotAttribute, shooter->GetAttributeFraction(36, false));
  EXPECT_LT(v.players[1][9].shotAttribute, 1.0f);
  EXPECT_TRUE(AUDIOSIT_shotFlagAndAttribute(&v.players[1][9]));
  // The strike: no shooter, a new launch; the ball rises, then falls.
  s.shooter = nullptr;
  ++s.launchKick;
  for (float y : {20.0f, 90.0f, 40.0f}) {
    BALL_state().position.y = y;
    GAME_matchAudioTick();
  }
  EXPECT_EQ(v.play.shotKey, key);
  EXPECT_EQ(v.play.shotX, 100.0f);
  EXPECT_EQ(v.play.shotZ, -900.0f);
  EXPECT_EQ(v.play.shotDistance, 1234.0f);
  EXPECT_EQ(v.play.shotPeak, 90.0f);
  // The next launch measures its own peak.
  ++s.launchKick;
  BALL_state().position.y = 10.0f;
  GAME_matchAudioTick();
  EXPECT_EQ(v.play.shotPeak, 10.0f);

  ReplayEventHistory& h = REPLAY_liveHistory();
  h.Clear();
  const std::int32_t ids[3] = {PLAYERS_get(0, 7)->id, PLAYERS_get(1, 4)->id, PLAYERS_get(0, 2)->id};
  const std::uint32_t kinds[3] = {0x200u, 0x1u, 0x40000u | 0x200u};
  for (int i = 0; i < 3; ++i) {
    ReplayEvent e;
    e.kinds = kinds[i];
    e.tick = std::uint32_t(100 + i);
    e.team = i == 1 ? 1 : 0;
    e.playerId = ids[i];
    h.Add(e);
  }
  GAME_matchAudioTick();
  const AudioHighlightView* home = v.play.highlights[0];
  EXPECT_EQ(home[0].classMask, 0x40200u);
  EXPECT_EQ(home[0].tick, 102);
  EXPECT_EQ(home[0].key, v.players[0][2].key);
  EXPECT_EQ(home[1].classMask, 0x200u);
  EXPECT_EQ(home[1].key, v.players[0][7].key);
  EXPECT_EQ(home[2].classMask, 0u) << "the list ends";
  EXPECT_EQ(v.play.highlights[1][0].key, v.players[1][4].key);
  EXPECT_EQ(v.play.highlights[1][0].classMask, 0x1u);
  EXPECT_EQ(v.play.highlights[1][1].classMask, 0u);
  // The goal's play flags read the newest entry: 1 for class 0x200, 8 for
  // class 0x40000, when it is the scorer's.
  EXPECT_EQ(AiAUDIO_goalPlayFlags(0, v.players[0][2].key) & 9, 9);
  const std::uint32_t restart = (v.play.restartKind == 1 ? 1u : 0u) | (v.play.restartKind == 3 ? 8u : 0u);
  EXPECT_EQ(AiAUDIO_goalPlayFlags(0, v.players[0][7].key) & 9, restart);
  h.Clear();
  run.Finish();
}
