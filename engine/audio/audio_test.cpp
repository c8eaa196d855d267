// The audio system front: switches, start and stop, volumes, banks, regions.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/astrm.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/audio/matchview.h"
#include "engine/audio/spch.h"
#include "engine/audio/speech.h"
#include "engine/audio/catalogue.h"
#include "engine/audio/dsout.h"
#include "engine/audio/qorm.h"
#include "engine/audio/qorm_testing.h"
#include "engine/audio/sfx.h"
#include "engine/audio/snd.h"
#include "engine/audio/tuning.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/timer.h"
#include "engine/platform/xml/config.h"
#include "platform/audio_out/ringout.h"
#include "tools/abkbuild/abkwriter.h"
#include "tools/archive/archivewriter.h"
#include "tools/spkbank/spkbank.h"

namespace {

// A test calls PutArchive or StartAll itself, so one that does neither sees a folder without
// archives. Files a test puts under "sound/" have to be there before the step that opens them,
// such as AUDIO_init for "audio.big" or AUDIO_startMatch for the name calls.
class AudioFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here makes gtest skip the test body, but TearDown still runs, so its
    // steps must cope with a system that was never created.
    ASSERT_TRUE(folder_.Open("ob2-audio-"));
    GWLAB::Config::Instance().GetGlobal()->Clear();
    // The audio path is relative to the data folder: "sound" here is why the files of these tests
    // are put under "sound/...".
    GWLAB::Config::Instance().GetGlobal()->Add("local_audio_path", "sound");
    platform::RingOutSelect(platform::RingOutBackend::Null);
    // The list of calls is global and outlives a test; without this the check for an empty list
    // would see what an earlier test left.
    AUDIO_recordedCalls().clear();
  }
  void TearDown() override {
    // Shutdown comes before destroy, the reverse of AUDIO_create and AUDIO_init. Some tests
    // already run this pair at the end of their own loops, so both steps must bear a second call
    // in a row.
    AUDIO_shutdown();
    AUDIO_destroy();
    GWLAB::Config::Instance().GetGlobal()->Clear();
    // The folder goes last, after the shutdown has given up the archive that was opened from it.
    folder_.Close();
  }
  void PutArchive() {
    const auto big = archivewriter::WriteBig({{"songlist.bin", {1, 2, 3, 4}}});
    folder_.Put("sound/audio.big", std::string(big.begin(), big.end()));
    // The message module and an empty code module under every image name
    // the banks of these tests choose.
    abk::Module empty;
    // One empty module serves under all the image names, because the tests ask which banks get
    // loaded and not what a bank plays.
    const auto module = abk::Build(empty);
    std::vector<archivewriter::Member> members{{"Kaso2.csi", AUDIOCAT_buildImage()}};
    // A bank that a test expects in the loaded state needs its image name in this list. Names that
    // a test merely asks SFX_bankNames for, such as "crowdloops_Asia.abk", need no member, since
    // nothing is loaded there.
    for (const char* name : {"crowdloops.abk", "crowdreactions_boos.abk", "pitch_sfx_dry.abk", "rainloop.abk",
                             "elements_StandardEurope.abk", "EndMatch_Whistles.abk", "playercalls00.abk",
                             "Heckles_ENG.abk", "Ole_Eng.abk", "practicepitch.abk", "fesfx.abk", "VisualSim.abk",
                             "besfx.abk", "NIS.abk"})
      members.push_back({name, module});
    const auto modules = archivewriter::WriteBig(members);
    folder_.Put("sound/kasobank.big", std::string(modules.begin(), modules.end()));
  }
  // Create, init and load the game with every part switched on.
  void StartAll() {
    // The archives must be on disk before AUDIO_init: when it finds no "audio.big" it sets the
    // five switches below back to 0.
    PutArchive();
    Settings& s = Settings::Instance();
    for (const char* key : {"AUDIO", "SFX", "SPEECH", "CHANTS", "MUSIC"}) s.SetInt(key, 1);
    AUDIO_create();
    AUDIO_init();
    AUDIO_loadGame();
  }
  // The match started on the sample commentary (the squads' name calls as
  // set before), every part switched on.
  void StartSampleCommentary(const std::string& headerArchive = "");
  bool Recorded(const std::string& call) const {
    const auto& c = AUDIO_recordedCalls();
    return std::find(c.begin(), c.end(), call) != c.end();
  }
  // Protected, so that the tests can add files of their own, also after the start (a file put late
  // is found by the next call that opens it).
  EngineDataFolder folder_;
};

// No archive is put here, so AUDIO_init has to turn the audio off by itself. The rest of the test
// then walks through a game in its usual order and expects that no front call starts the mixer or
// reaches a recorded step.
TEST_F(AudioFrontTest, AMissingArchiveSwitchesEverythingOffAndNothingReachesTheMixer) {
  Settings& s = Settings::Instance();
  for (const char* key : {"AUDIO", "SFX", "SPEECH", "CHANTS", "MUSIC"}) s.SetInt(key, 1);
  AUDIO_create();
  AUDIO_init();
  // The settings keys themselves are read, not just the bound variables: the user's 1 has been
  // replaced by 0.
  for (const char* key : {"AUDIO", "SFX", "SPEECH", "CHANTS", "MUSIC"}) EXPECT_EQ(s.GetInt(key), 0) << key;
  EXPECT_EQ(g_audioOn, 0);
  // The handle and the start state have three stages in these tests: 0 and 0 after an init without
  // an archive, a real handle and 1 when running, -1 and -1 after AUDIO_shutdown.
  EXPECT_EQ(g_audioSystem->bankArchive, 0);
  EXPECT_EQ(g_audioSystem->startState, 0);
  // A whole game run.
  AUDIO_prepareMatchContext();
  AUDIO_update(true);
  AUDIO_loadGame();
  AUDIO_startLoadingLoop();
  AUDIO_startMatch();
  AUDIO_beginMatchPlay();
  AUDIO_update(false);
  AUDIO_pause();
  AUDIO_resume();
  AUDIO_setVolume(0, 50);
  AUDIO_endMatch();
  AUDIO_stopMusic();
  EXPECT_EQ(SND_isRunning(), 0);
  // The message operand is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(AUDIO_recordedCalls().empty()) << AUDIO_recordedCalls().front();
}

TEST_F(AudioFrontTest, TheArchiveStartsTheMixerAndASecondInitChangesNothing) {
  StartAll();
  EXPECT_EQ(g_audioOn, 1);
  EXPECT_NE(g_audioSystem->bankArchive, 0);
  EXPECT_TRUE(g_audioSystem->archiveOpen);
  EXPECT_EQ(SND_isRunning(), 1);
  EXPECT_EQ(g_audioSystem->startState, 1);
  std::uint32_t size = 0;
  // The caller owns the returned block and gives it back with SHELL_freeFile. The size is 4
  // because PutArchive wrote the four bytes 1, 2, 3, 4; a member that is not there gives null.
  void* songs = AUDIO_loadBankMember("songlist.bin", 0, &size);
  EXPECT_NE(songs, nullptr);
  EXPECT_EQ(size, 4u);
  SHELL_freeFile(songs);
  EXPECT_EQ(AUDIO_loadBankMember("missing.bin", 0, &size), nullptr);
  // The file is looked for at each call: the same name gives 0 now and a handle once the file has
  // been put. The caller has to close that handle.
  EXPECT_EQ(AUDIO_openSpeechData("dat_eng.big"), 0);
  folder_.Put("sound/dat_eng.big", "speech");
  const std::int32_t speech = AUDIO_openSpeechData("dat_eng.big");
  EXPECT_NE(speech, 0);
  FILE_closeWait(speech, 100);

  // The number of calls and the handle are noted first, so that the second AUDIO_init can be shown
  // to have neither run a recorded step nor opened the archive anew.
  const auto calls = AUDIO_recordedCalls().size();
  const std::int32_t archive = g_audioSystem->bankArchive;
  AUDIO_init();
  EXPECT_EQ(AUDIO_recordedCalls().size(), calls);
  EXPECT_EQ(g_audioSystem->bankArchive, archive);
  EXPECT_EQ(g_audioSystem->startState, 1);

  AUDIO_shutdown();
  EXPECT_EQ(SND_isRunning(), 0);
  EXPECT_EQ(g_audioSystem->startState, -1);
  EXPECT_EQ(g_audioSystem->bankArchive, -1);
  EXPECT_FALSE(g_audioSystem->archiveOpen);
}

// The speech level is the value in percent of SPEECH_VOLUME: 30 of 200 gives 60, 100 of 200 gives
// 200. The stored level may pass 127, while the level that is played is capped there. Music works
// on the home chant voice the same way: 50 percent of 127 is 63.5, cut to 63.
TEST_F(AudioFrontTest, Volumes) {
  struct Case {
    const char* name;
    const char* off;  // a switch turned off before the call, or null
    int kind, value;
    // An expected level of -1 means that the call must leave that level alone, as the loop sets it
    // to -1 beforehand. For speechPlayed, -1 means that the played level is not checked.
    std::int32_t speechLevel, speechPlayed, chantLevel;
  } cases[] = {
      {"speech 100 with SPEECH_VOLUME 200 plays at 127", nullptr, 0, 100, 200, 127, -1},
      {"speech 30", nullptr, 0, 30, 60, 60, -1},
      {"music off still sets the home chant voice", "MUSIC", 1, 50, -1, -1, 63},
      {"music 100 caps the chant voice at 127", nullptr, 1, 100, -1, -1, 127},
  };
  // Both volume keys are set before the start. A test that changes such keys later has to call
  // AUDIOCFG_readKeys to bring them into the tuning.
  Settings::Instance().SetInt("SPEECH_VOLUME", 200);
  Settings::Instance().SetInt("CHANTS_FE_VOLUME", 127);
  StartAll();
  for (const Case& c : cases) {
    // The third case turns MUSIC off, so it is turned on again here; otherwise the fourth case
    // would run with the switch still off.
    Settings::Instance().SetInt("MUSIC", 1);
    if (c.off) Settings::Instance().SetInt(c.off, 0);
    g_speech->level = -1;
    // The chant level is checked on an open voice; the assertion stops the test if the start did
    // not open it, rather than letting the level checks below fail without a clear cause.
    ASSERT_TRUE(ASTRM_isOpen(&g_chants->homeVoice));
    g_chants->homeLevel = -1;
    AUDIO_setVolume(c.kind, c.value);
    EXPECT_EQ(g_speech->level, c.speechLevel) << c.name;
    if (c.speechPlayed >= 0) {
      EXPECT_EQ(SPEECH_playLevel(), c.speechPlayed) << c.name;
    }
    EXPECT_EQ(g_chants->homeLevel, c.chantLevel) << c.name;
  }
}

// The kinds come out in ascending order, so the expected lists of the test below have to be
// written in that order too.
std::vector<std::string> LoadedBanks() {
  std::vector<std::string> out;
  for (int kind = 0; kind < SFX_BANK_KINDS; ++kind)
    if (g_pitchSound->banks[kind].state == SFX_BANK_LOADED) out.push_back(std::to_string(kind));
  return out;
}

// The cases differ by single banks. A home language of 2 drops bank 5 from the full set, a demo
// drops 6 and 7, and practice mode 12 loads what mode 32 does except for bank 1.
TEST_F(AudioFrontTest, BanksOfAMatchAndOfThePracticeModes) {
  struct Case {
    const char* name;
    int practice, demo, homeSpeechLanguage;
    std::vector<std::string> banks;
  } cases[] = {
      {"a match", 0, 0, 0, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "14", "15"}},
      {"a match with a foreign home language", 0, 0, 2, {"0", "1", "2", "3", "4", "6", "7", "8", "9", "14", "15"}},
      {"practice mode 32 takes the boos", 32, 0, 0, {"1", "2", "3", "6", "7", "11", "14"}},
      {"practice mode 12 does not", 12, 0, 0, {"2", "3", "6", "7", "11", "14"}},
      {"a demo has no player calls", 0, 1, 0, {"0", "1", "2", "3", "4", "5", "8", "9", "14", "15"}},
  };
  StartAll();
  for (const Case& c : cases) {
    // All three inputs are set in each round, so that a practice mode or demo flag does not carry
    // over into the next case.
    Settings::Instance().SetInt("PRACTICE_MODE", c.practice);
    Settings::Instance().SetInt("DEMO_VAR", c.demo);
    g_matchAudioTeams.homeSpeechLanguage = c.homeSpeechLanguage;
    AUDIO_recordedCalls().clear();
    AUDIO_startMatch();
    EXPECT_EQ(LoadedBanks(), c.banks) << c.name;
    // This empties the banks for the next case, apart from bank 14, which stays loaded. That does
    // not blur the comparison, because 14 is in all five expected lists.
    AUDIO_endMatch();
  }
}

// At namespace scope because the lambda that counts captures nothing.
int g_pumps = 0;

TEST_F(AudioFrontTest, EndOfMatchKeepsTheBackEndEffectsBank) {
  StartAll();
  // Set after StartAll and cleared right after AUDIO_startMatch, so the count covers the match
  // start alone.
  g_audioLoadScreenPump = [] { ++g_pumps; };
  AUDIO_startMatch();
  g_audioLoadScreenPump = nullptr;
  EXPECT_EQ(g_pumps, 2);  // after the mix and after the speech data
  // Both banks must be loaded at this point, or the checks after AUDIO_endMatch would prove
  // nothing: a bank that was never loaded is empty as well.
  ASSERT_EQ(g_pitchSound->banks[14].state, SFX_BANK_LOADED);
  ASSERT_EQ(g_pitchSound->banks[2].state, SFX_BANK_LOADED);
  AUDIO_endMatch();
  EXPECT_EQ(g_pitchSound->banks[14].state, SFX_BANK_LOADED);
  for (int kind = 0; kind < SFX_BANK_KINDS; ++kind)
    if (kind != 14) {
      EXPECT_EQ(g_pitchSound->banks[kind].state, SFX_BANK_EMPTY) << kind;
    }
}

// The cases show which table decides. For league 76 it is the team: 4242 gives no region and 15029
// gives 3 and 7. For leagues 78 and 7 the same team 1413 gives different regions, so there the
// league decides. An unknown league gives -1 even with a listed team. The two last-row cases catch
// a search that stops one row early.
TEST_F(AudioFrontTest, RegionBanks) {
  struct Case {
    const char* name;
    std::int32_t league, team, crowdLoops, elements;
  } cases[] = {{"league 76 and a team absent from the team table", 76, 4242, -1, -1},
               {"league 78 and a listed team", 78, 1413, 1, 3},
               {"league 7", 7, 1413, 3, 7},
               {"last league row", 2028, 0, 2, 8},
               {"an unknown league", 5, 1413, -1, -1},
               {"the last team row", 76, 15029, 3, 7}};
  StartAll();
  for (const Case& c : cases) {
    g_matchAudioTeams.homeLeagueId = c.league;
    g_matchAudioTeams.homeTeamDbId = c.team;
    AUDIO_chooseRegionBanks();
    EXPECT_EQ(g_pitchSound->crowdLoopRegion, c.crowdLoops) << c.name;
    EXPECT_EQ(g_pitchSound->elementRegion, c.elements) << c.name;
  }
}

// The whole list is compared, so an additional recorded call fails the test just as a missing one
// does. In the front end no recorded step may run.
TEST_F(AudioFrontTest, UpdatesRunInTheirOrderPerLoop) {
  StartAll();
  struct Case {
    bool frontEnd;
    std::vector<std::string> calls;
  } cases[] = {{true, {}}, {false, {"SPEECH_update"}}};
  for (const Case& c : cases) {
    AUDIO_recordedCalls().clear();
    AUDIO_update(c.frontEnd);
    EXPECT_EQ(AUDIO_recordedCalls(), c.calls) << c.frontEnd;
  }
}

int g_pauseBegins = 0, g_pauseEnds = 0;

TEST_F(AudioFrontTest, TheWindowsActivationSuspendsAndRestores) {
  StartAll();
  // This puts the audio's handlers into the shell's hooks. They belong to the shell and not to the
  // audio system, which is why the test sets empty hooks at its end.
  AUDIO_hookWindowFocus();
  // The listeners are locals that the event lists point to, so they must be removed before the
  // function returns. The plus sign turns the lambda into a plain function pointer, from which
  // QORM_callback is built.
  QormListener begin{nullptr, nullptr, QORM_callback(+[](void*, void*) { ++g_pauseBegins; }), nullptr};
  QormListener end{nullptr, nullptr, QORM_callback(+[](void*, void*) { ++g_pauseEnds; }), nullptr};
  ASSERT_EQ(QORM_subscribeEvent(AUDIOMSG_eventHandle(AEV_pause_BEGIN), &begin), 0);
  ASSERT_EQ(QORM_subscribeEvent(AUDIOMSG_eventHandle(AEV_pause_END), &end), 0);
  AUDIO_recordedCalls().clear();
  SHELL_onMinimize();
  EXPECT_EQ(g_pauseBegins, 1);
  EXPECT_TRUE(g_speech->paused);
  SHELL_onRestore();
  EXPECT_EQ(g_pauseEnds, 1);
  EXPECT_FALSE(g_speech->paused);
  // With the main switch off the hooks are still installed, but minimising must no longer reach a
  // recorded step.
  Settings::Instance().SetInt("AUDIO", 0);
  AUDIO_recordedCalls().clear();
  SHELL_onMinimize();
  EXPECT_TRUE(AUDIO_recordedCalls().empty());
  Settings::Instance().SetInt("AUDIO", 1);
  SHELL_setHooks(SHELL_Hooks{});
  QORM_removeListener(AUDIOMSG_eventHandle(AEV_pause_BEGIN), &begin);
  QORM_removeListener(AUDIOMSG_eventHandle(AEV_pause_END), &end);
}

// Kind 2 is the game sound level. 50 percent of MASTER_MAIN_VOL 200 gives 100; MASTER_PITCH_VOL is
// set to 900 so that a level taken from the wrong key would give 450 and be noticed.
TEST_F(AudioFrontTest, TheGameSoundLevelReachesTheModuleVariable) {
  StartAll();
  Settings::Instance().SetInt("MASTER_MAIN_VOL", 200);
  Settings::Instance().SetInt("MASTER_PITCH_VOL", 900);
  // The keys were changed after the start, so they have to be read again before the volume call
  // uses them.
  AUDIOCFG_readKeys();
  AUDIO_setVolume(2, 50);
  std::int32_t value = 0;
  ASSERT_EQ(QORM_getVariable(AUDIOMSG_variableHandle(AVAR_gMaster_volume), &value), 0);
  EXPECT_EQ(value, 100);  // 0.5 of MASTER_MAIN_VOL, as the volume application gives
}


// ---- the catalogue's clamping ---------------------------------------------------------

TEST_F(AudioFrontTest, PostsAndSettersClampTheirArguments) {
  StartAll();
  AudioRequest* r = AUDIOMSG_alloc();
  ASSERT_NE(r, nullptr);
  // Each word has its own range: -5 is raised to 0, 900 is cut to 500 and 250 to 100. Three words
  // are passed, so the fourth must read as 0 and not as something left in the request.
  const std::int32_t kick[] = {-5, 900, 250};
  AUDIOMSG_post(ACL_sfx_kick, r, kick, 3);
  EXPECT_EQ(r->args[0], 0);
  EXPECT_EQ(r->args[1], 500);
  EXPECT_EQ(r->args[2], 100);
  EXPECT_EQ(r->args[3], 0) << "words beyond the class's own are zero";
  // The arguments are read between the post and the release, while the test still holds the
  // request; afterwards it may not be looked at.
  AUDIOMSG_release(r);
  struct Case {
    AudioVariable variable;
    std::int32_t set, got;
  } cases[] = {{AVAR_gCrowdloop_Intensity, 150, 100}, {AVAR_gRainloop_Intensity, -3, 0},
               {AVAR_gsfx_kick_volume, 40000, 32767}, {AVAR_gsfx_kick_volume, 1234, 1234}};
  for (const Case& c : cases) {
    // A result of 0 or more is success. An out-of-range value is no failure: it is clamped to the
    // range of its variable, so 150 is stored as 100 and -3 as 0.
    ASSERT_GE(AUDIOMSG_set(c.variable, c.set), 0);
    std::int32_t value = -1;
    ASSERT_EQ(QORM_getVariable(AUDIOMSG_variableHandle(c.variable), &value), 0);
    EXPECT_EQ(value, c.got) << c.set;
  }
  // A handle gone stale is resolved again on the failing call.
  *AUDIOMSG_variableHandle(AVAR_gCrowdloop_Intensity) = QormHandle{};
  EXPECT_GE(AUDIOMSG_set(AVAR_gCrowdloop_Intensity, 42), 0);
  std::int32_t value = -1;
  // The read goes straight through the shared handle that was blanked above, so it succeeds only
  // if the setter repaired that handle and did not just use a fresh one for its own call.
  ASSERT_EQ(QORM_getVariable(AUDIOMSG_variableHandle(AVAR_gCrowdloop_Intensity), &value), 0);
  EXPECT_EQ(value, 42);
}

// ---- tuning ---------------------------------------------------------------------------

TEST_F(AudioFrontTest, TuningKeysAndTheirUnits) {
  Settings& s = Settings::Instance();
  // Clear, load and read run in this order before both sets of checks. The second clear removes
  // the values of the first round, so what is checked later comes from the parsed text or from a
  // default.
  AUDIOCFG_clear();
  AUDIOCFG_loadSystemVars();
  AUDIOCFG_readKeys();
  // Size keys count in units of 1024 bytes, while the default is already in bytes: a key of 300
  // gives 307200, an absent one 204800, which is not multiplied again.
  EXPECT_EQ(g_audioTuning.STREAM_SIZE_SPEECH, 204800) << "an absent size key gives its default bytes";
  EXPECT_EQ(g_audioTuning.SFX_CROWD_REACT_MAX_SHOTMISSED_DIST, 100 * 16);
  // Times in seconds become ticks at 50 a second: the default of 4 gives 200.
  EXPECT_EQ(g_audioTuning.SFX_CROWD_REACT_SECOND_SAVE_TIMER, 4 * 50);
  EXPECT_EQ(g_audioTuning.volumes[0], 32767);
  const char text[] =
      "STREAM_SIZE_SPEECH = 300\n"
      "STREAM_SIZE_SHARED = 3000000\n"
      "SFX_CROWD_REACT_MAX_SHOTMISSED_DIST = 30\n"
      "SFX_CROWD_REACT_OH_MAX_SHOT_SAVED_DIST = 30\n"
      "CHANTS_FE_VISIM_TIME_DURATION = 3\n"
      "CROWDS_RAMP_UP_TIME = 250\n"
      "SFX_OH_REACTION_TIME_DELAY = soon\n"
      "MENU_FE_CONFIRM_VOL = 99999\n"
      "[MIX]\n"
      "SFX_APPLAUSE_REACTION_TIME_DELAY = 7\n";
  // The size passed leaves out the terminating zero of the array.
  s.ParseText(text, sizeof text - 1, nullptr);
  AUDIOCFG_clear();
  AUDIOCFG_loadSystemVars();
  AUDIOCFG_readKeys();
  EXPECT_EQ(g_audioTuning.STREAM_SIZE_SPEECH, 307200);
  // 3000000 x 1024 is 3072000000, above the largest 32-bit signed value of 2147483647, so the
  // product must be formed in a wider type before it is clamped.
  EXPECT_EQ(g_audioTuning.STREAM_SIZE_SHARED, 2147483647) << "x 1024 overflows: clamped";
  EXPECT_EQ(g_audioTuning.SFX_CROWD_REACT_MAX_SHOTMISSED_DIST, 480) << "feet";
  // The same 30 as above, but this key is in yards: 16 units to the foot and 48 to the yard, so
  // 1440 and not 480. The unit belongs to the key and has to be kept when a key is added or moved.
  EXPECT_EQ(g_audioTuning.SFX_CROWD_REACT_OH_MAX_SHOT_SAVED_DIST, 1440) << "yards";
  EXPECT_EQ(g_audioTuning.CHANTS_FE_VISIM_TIME_DURATION, 150) << "seconds in ticks";
  // The key is divided by a million: 250 becomes 0.00025.
  EXPECT_FLOAT_EQ(g_audioTuning.crowds.CROWDS_RAMP_UP_TIME, 0.00025f);
  EXPECT_EQ(g_audioTuning.SFX_OH_REACTION_TIME_DELAY, 50) << "a value that is not a number is absent";
  EXPECT_EQ(g_audioTuning.volumes[AUDIOCFG_volumeChannel("MENU_FE_CONFIRM_VOL")], 32767);
  EXPECT_EQ(AUDIOCFG_volumeChannel("MENU_FE_CONFIRM_VOL"), 4);
  // The 7 was stored under "MIX/SFX_APPLAUSE_REACTION_TIME_DELAY", so the plain key counts as
  // absent and keeps its default of 30.
  EXPECT_EQ(g_audioTuning.SFX_APPLAUSE_REACTION_TIME_DELAY, 30) << "a key after a section header is another key";
  EXPECT_EQ(s.GetInt("MIX/SFX_APPLAUSE_REACTION_TIME_DELAY"), 7);
}

// Two paths write the same module variable, the game level and the volume application. Half of
// 32767 is 16383.5, cut to 16383, and both must arrive at it in either order; a path that ignored
// the 50 percent or used MASTER_PITCH_VOL would show a jump.
TEST_F(AudioFrontTest, TheMasterLevelIsTheSameWhicheverSetsItLast) {
  StartAll();
  Settings::Instance().SetInt("MASTER_MAIN_VOL", 32767);
  Settings::Instance().SetInt("MASTER_PITCH_VOL", 20000);
  AUDIOCFG_readKeys();
  auto master = [] {
    // A failed read leaves the -1, which no expected level equals.
    std::int32_t value = -1;
    QORM_getVariable(AUDIOMSG_variableHandle(AVAR_gMaster_volume), &value);
    return value;
  };
  SFX_setGameLevel(50);
  EXPECT_EQ(master(), 16383);
  AUDIOCFG_applyVolumes();
  EXPECT_EQ(master(), 16383);
  SFX_setGameLevel(50);
  EXPECT_EQ(master(), 16383);
}

// ---- the sound-effect system ----------------------------------------------------------

TEST_F(AudioFrontTest, BankNamesByTheMatchFacts) {
  StartAll();
  struct Case {
    const char* name;
    int kind;
    bool small;
    int homeVoice, altPitch;
    std::int32_t crowdRegion, elementRegion;
    const char *image, *stream, *module;
    // A region of -1 is replaced while the name is made, and the choice is written back: 2 for the
    // crowd loops, 8 for the elements. A region that was already set stays as it was.
    std::int32_t regionAfter;
  } cases[] = {
      {"crowd loops, region -1", 0, false, 0, 0, -1, 0, "crowdloops.abk", "crowdloops.ast", "crowdloops", 2},
      {"crowd loops, Asia", 0, false, 0, 0, 1, 0, "crowdloops_Asia.abk", "crowdloops_Asia.ast", "crowdloops", 1},
      {"crowd loops, small stadium", 0, true, 0, 0, 1, 0, "crowdloopsSmStad.abk", "crowdloopsSmStad.ast",
       "crowdloops_s", 1},
      {"boos, small stadium", 1, true, 0, 0, 0, 0, "reactionsSmStad_boos.abk", "", "boos_small", 0},
      {"dry pitch sounds", 2, false, 0, 0, 0, 0, "pitch_sfx_dry.abk", "", "pitch_sfx_dry", 0},
      {"funny pitch sounds", 2, false, 0, 1, 0, 0, "pitch_sfx_funny.abk", "", "pitch_sfx_funny", 0},
      {"elements, region -1", 4, false, 0, 0, 0, -1, "elements_StandardEurope.abk", "elements_StandardEurope.ast",
       "elements_home", 8},
      {"home calls, voice 7", 6, false, 7, 0, 0, 0, "playercalls07.abk", "playercalls07.ast", "player_calls_home", 0},
      {"heckles, voice 2", 8, false, 2, 0, 0, 0, "Heckles_GER.abk", "Heckles_GER.ast", "hecklers", 0},
      {"heckles, voice 7", 8, false, 7, 0, 0, 0, "Heckles_Generic.abk", "", "hecklers", 0},
      {"passes, voice 0", 9, false, 0, 0, 0, 0, "Ole_Eng.abk", "", "consecpasses", 0},
      {"passes, voice 7", 9, false, 7, 0, 0, 0, "Ole.abk", "", "consecpasses", 0},
  };
  for (const Case& c : cases) {
    // Needed for the small-stadium rows. In the crowd-loop row the small stadium wins over region
    // 1: the image is the small one and the module name changes to "crowdloops_s", yet the stored
    // region stays 1.
    g_audioMatchContext.matchLoaded = true;
    g_audioMatchContext.smallStadium = c.small;
    g_audioMatchContext.homeCrowdVoice = c.homeVoice;
    Settings::Instance().SetInt("OPTIONS/ALT_PITCH_SFX", c.altPitch);
    g_pitchSound->crowdLoopRegion = c.crowdRegion;
    g_pitchSound->elementRegion = c.elementRegion;
    char image[128], stream[128], module[128];
    ASSERT_TRUE(SFX_bankNames(c.kind, image, stream, module)) << c.name;
    EXPECT_STREQ(image, c.image) << c.name;
    EXPECT_STREQ(stream, c.stream) << c.name;
    EXPECT_STREQ(module, c.module) << c.name;
    // Kinds 0 and 4 are the ones that write a region back, each into its own field, so regionAfter
    // is compared for them alone.
    if (c.kind == 0) EXPECT_EQ(g_pitchSound->crowdLoopRegion, c.regionAfter) << c.name;
    if (c.kind == 4) EXPECT_EQ(g_pitchSound->elementRegion, c.regionAfter) << c.name;
  }
  // The small-stadium flag counts only while a match is loaded.
  g_audioMatchContext.matchLoaded = false;
  g_audioMatchContext.smallStadium = true;
  char image[128], stream[128], module[128];
  ASSERT_TRUE(SFX_bankNames(1, image, stream, module));
  EXPECT_STREQ(image, "crowdreactions_boos.abk");
  // Kind 16 has no names; the call reports that by returning false, and callers have to check it.
  EXPECT_FALSE(SFX_bankNames(16, image, stream, module));
  // The context is global and the fixture does not reset it, so the facts set here would otherwise
  // reach later tests.
  g_audioMatchContext = AudioMatchContext{};
}

int g_shots = 0, g_applause = 0;

TEST_F(AudioFrontTest, DelayedEventsAndLockOuts) {
  StartAll();
  g_shots = g_applause = 0;
  QormListener shot{nullptr, nullptr, QORM_callback(+[](void*, void*) { ++g_shots; }), nullptr};
  QormListener applause{nullptr, nullptr,
                        QORM_callback(+[](QormInstance*, void*, void*) { ++g_applause; }), nullptr};
  ASSERT_EQ(QORM_subscribeEvent(AUDIOMSG_eventHandle(AEV_Crowdevt_Shot_BEGIN), &shot), 0);
  // A class listener gets the instance as an additional first argument, an event listener does
  // not; the lambda must have the signature that fits the call it is registered with.
  ASSERT_EQ(QORM_addListener(AUDIOMSG_classHandle(ACL_Crowdevt_Applause), &applause), 0);
  SFX_resetMatchState();
  // Delays are seconds turned into whole ticks at 50 a second. 0.01 s is half a tick and is cut to
  // 0, so no slot is taken; type 0 marks a free slot. The 0.5 s below is 25 ticks, hence the 24
  // updates without the event and the one that brings it.
  SFX_queueDelayed(0.01f, 41, 1, 0);
  for (const SfxDelayed& d : g_pitchSound->delayed) EXPECT_EQ(d.type, 0) << "0 ticks queue nothing";
  SFX_queueDelayed(0.5f, 41, 1, 0);
  for (int tick = 1; tick <= 24; ++tick) SFX_update(false);
  EXPECT_EQ(g_shots, 0) << "not before 25 ticks";
  SFX_update(false);
  EXPECT_EQ(g_shots, 1) << "at 25 ticks";
  SFX_update(false);
  EXPECT_EQ(g_shots, 1) << "once";
  // Six slots: a seventh event is dropped.
  for (int i = 0; i < 7; ++i) SFX_queueDelayed(0.1f, 41, 0, 0);
  for (int tick = 0; tick < 10; ++tick) SFX_update(false);
  // One event from before and six of the seven queued here. Each was due after 5 ticks, so ten
  // updates are enough for all that found a slot.
  EXPECT_EQ(g_shots, 7);

  // Two applause requests 10 updates apart: the lock-out keeps the second
  // out; after SFX_APPLAUSE_REACTION_TIME_DELAY updates one plays again.
  SFX_event(31, 0, 0, 0, 0);
  EXPECT_EQ(g_applause, 1);
  for (int tick = 0; tick < 10; ++tick) SFX_update(false);
  SFX_event(31, 0, 0, 0, 0);
  EXPECT_EQ(g_applause, 1);
  // The count goes on from the ten updates already run. With the default delay of 30 this makes 20
  // more, after which the lock-out has ended.
  for (int tick = 10; tick < g_audioTuning.SFX_APPLAUSE_REACTION_TIME_DELAY; ++tick) SFX_update(false);
  SFX_event(31, 0, 0, 0, 0);
  EXPECT_EQ(g_applause, 2);
  // Both listeners are locals, so they leave the lists before the test returns; the same call
  // serves event and class handles.
  QORM_removeListener(AUDIOMSG_eventHandle(AEV_Crowdevt_Shot_BEGIN), &shot);
  QORM_removeListener(AUDIOMSG_classHandle(ACL_Crowdevt_Applause), &applause);
}

// The azimuth divides the circle into 65536 steps, with 0 towards smaller z and a quarter turn of
// 16384 towards larger x. With the listener at (100, 200), a sound at (130, 200) is a quarter turn
// round at distance 30, and one at (100, 240) is half a turn round at 40.
TEST_F(AudioFrontTest, TheListenerRelativePosition) {
  StartAll();
  SFX_setListener(100.0f, 200.0f);
  struct Case {
    float x, z;
    std::int32_t azimuth, distance;
  } cases[] = {{130, 200, 16384, 30}, {100, 240, 32768, 40}, {70, 200, 49152, 30}, {100, 160, 0, 40}};
  for (const Case& c : cases) {
    const SfxPosition p = SFX_soundPosition(c.x, c.z);
    EXPECT_EQ(p.azimuth, c.azimuth) << c.x << "," << c.z;
    EXPECT_EQ(p.distance, c.distance) << c.x << "," << c.z;
  }
}

TEST(SoundEffects, AMenuSoundWithoutTheMessageSystemIsDropped) {
  // This test uses no fixture, so nothing has been started; the assertion also shows that earlier
  // tests have shut the message system down. There is no other check: the calls below just have to
  // return.
  ASSERT_FALSE(QORM_isInitialised());
  for (int kind = -1; kind <= 13; ++kind) SFX_playMenuSound(kind);
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty string and no error, so callers test for that.
// Without OB2_BINARY_DIR the path starts at the current directory.
std::string SpeechSampleFile(const std::string& name) {
  const char* b = std::getenv("OB2_BINARY_DIR");
  std::ifstream f(std::string(b ? b : ".") + "/data2/audio/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The sample commentary in the test's audio folder: its rule file and
// header archive in "audio.big", the data archive beside it.
// The sample header archive with an extra header before the player names
// (a copy of the first header under another name and major key).
std::string SampleHeadersWith(const char* extra) {
  // The members are copied in their order, and the extra one goes in before the first whose name
  // starts with "pn". The place matters, because the headers ahead of the player names are the
  // ones that get registered as general banks. An empty result means failure.
  const std::string headers = SpeechSampleFile("hdr_eng.big");
  std::vector<archivewriter::Member> members;
  const std::uint32_t n = ARCHIVE_count(headers.data(), headers.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    char name[256];
    std::uint64_t size = 0;
    if (!ARCHIVE_memberName(headers.data(), headers.size(), i, name, sizeof name)) return "";
    const std::uint8_t* bytes = ARCHIVE_memberByIndex(headers.data(), headers.size(), i, &size);
    if (!bytes) return "";
    if (std::strncmp(name, "pn", 2) == 0 && extra) {
      // The copy is taken from the first member already collected, so the archive must not begin
      // with a player name.
      archivewriter::Bytes copy(members.front().data);
      // The first byte is the low byte of the major key; changing it keeps the copy from having
      // the same key as the header it came from.
      copy[0] = 77;
      members.push_back({extra, copy});
      // Clearing the pointer makes the condition false for the remaining player names, so the
      // header is added once.
      extra = nullptr;
    }
    members.push_back({name, archivewriter::Bytes(bytes, bytes + size)});
  }
  const auto big = archivewriter::WriteBig(members);
  return std::string(big.begin(), big.end());
}

// This replaces the "audio.big" that PutArchive wrote, which is why it runs after it and puts
// "songlist.bin" in again. The data archive stays a file of its own beside it.
void PutSampleCommentary(EngineDataFolder& folder, const std::string& headerArchive = "") {
  const std::string rules = SpeechSampleFile("pbp_eng.evt"),
                    headers = headerArchive.empty() ? SpeechSampleFile("hdr_eng.big") : headerArchive,
                    data = SpeechSampleFile("dat_eng.big");
  // A failed assertion leaves this function alone; the caller carries on with the plain archive,
  // and its own checks on the speech then fail.
  ASSERT_FALSE(rules.empty() || headers.empty() || data.empty()) << "built with the sample audio";
  const auto big = archivewriter::WriteBig({{"songlist.bin", {1, 2, 3, 4}},
                                            {"pbp_eng.evt", archivewriter::Bytes(rules.begin(), rules.end())},
                                            {"hdr_eng.big", archivewriter::Bytes(headers.begin(), headers.end())}});
  folder.Put("sound/audio.big", std::string(big.begin(), big.end()));
  folder.Put("sound/dat_eng.big", data);
}

// The squads have to be set before this is called, since their name calls are loaded while the
// match starts.
void AudioFrontTest::StartSampleCommentary(const std::string& headerArchive) {
  PutArchive();
  PutSampleCommentary(folder_, headerArchive);
  Settings& s = Settings::Instance();
  for (const char* key : {"AUDIO", "SFX", "SPEECH", "CHANTS", "MUSIC"}) s.SetInt(key, 1);
  AUDIO_create();
  AUDIO_init();
  AUDIO_loadGame();
  AUDIO_startMatch();
}

TEST_F(AudioFrontTest, TheSampleCommentaryLoadsAndAGoalCallReachesTheSpeechStream) {
  SPEECH_setSquads(nullptr, 0, nullptr, 0);
  StartSampleCommentary();
  ASSERT_EQ(Settings::Instance().GetInt("SPEECH"), 1);
  ASSERT_STREQ(SPEECH_getLanguage(), "eng");
  EXPECT_EQ(SPCH_bankCount(), 6) << "every header before the player-name headers; no squads, no names";
  EXPECT_TRUE(g_speech->haveSilence);
  ASSERT_NE(g_speech->banterLive, nullptr);
  EXPECT_EQ(g_speech->banterLines, 4);
  // The host services the speech start gave the rule engine.
  const SpchHostServices* host = SPCH_getHostServices();
  ASSERT_NE(host->format, nullptr);
  EXPECT_EQ(host->format("line %d of %s", 12, "eng"), 14);
  EXPECT_EQ(host->clock, &TIMER_getcount);
  // The away side's goal: without the scorer's name bank the call plays
  // alone, at once.
  std::int32_t words[16] = {0x2, 2};
  SPEECH_request(84, 16, words);
  EXPECT_EQ(g_speech->lastLine, 84);
  EXPECT_TRUE(g_speech->speaking);
  EXPECT_FALSE(ASTRM_isEmpty(&g_speechStream));
  // While the goal call plays, the intro guard is off and an ordinary event
  // waits in the rule engine.
  std::int32_t shot[5] = {1, 0x1000};
  SPEECH_request(1, 5, shot);
  EXPECT_EQ(SPCH_pending(0), 0) << "dropped: the goal call has more than 500 ms to go";
  // Ending the match must take the registered banks away again, or they would add up over several
  // matches.
  AUDIO_endMatch();
  EXPECT_EQ(SPCH_bankCount(), 0);
}

// The sample player names as espeak-ng spoke them at build time.
struct SampleName {
  std::int32_t id;
  std::string text;
};
// A line counts when it starts with a digit; the number runs to the first space and the rest is
// the spoken text. A missing file gives an empty list, so callers check the size before they index
// it.
std::vector<SampleName> SampleNames() {
  const char* src = std::getenv("OB2_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/data/sample/engine/audio/speech/names.txt");
  std::vector<SampleName> out;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
      const std::size_t space = line.find(' ');
      out.push_back({std::atoi(line.substr(0, space).c_str()), line.substr(space + 1)});
    }
  return out;
}
std::string NameWav(std::int32_t id) {
  char name[32];
  // The id is padded to five digits, so 999 becomes "pn00999.wav". The header and data members use
  // the same pattern.
  std::snprintf(name, sizeof name, "pn%05d.wav", int(id));
  const char* b = std::getenv("OB2_BINARY_DIR");
  return std::string(b ? b : ".") + "/data2/audio/speechwav/" + name;
}
// The bank a name's WAV makes: one sample, major 20, the id as minor key.
bool NameBank(std::int32_t id, const std::string& wav, spkbank::Bank* bank, std::string* error) {
  // The path is split at its last slash: the folder goes to the parser separately and the
  // description names just the file. The id need not be that of the voice, which lets tests give a
  // made-up player the sound of a sample name.
  const std::size_t slash = wav.rfind('/');
  std::vector<spkbank::Bank> banks;
  const std::string description = "bank name=n major=20 minor=" + std::to_string(id) + " unit=0\nsample wav=" +
                                  wav.substr(slash + 1) + "\n";
  if (!spkbank::ParseBanks(description, wav.substr(0, slash), &banks, error) || banks.size() != 1) return false;
  *bank = banks[0];
  return true;
}
std::string SoxStat(const std::string& wav, const char* field) {
  // sox writes its statistics to the error stream, so that is joined to the output the pipe reads.
  const std::string cmd = "sox '" + wav + "' -n stat 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char line[256];
  while (std::fgets(line, sizeof line, p)) {
    const std::string l(line);
    // The field must match the start of the line, inner spaces included. When nothing matches the
    // result is empty, which atof turns into 0, so the caller's lower limits fail.
    if (l.rfind(field, 0) == 0) out = l.substr(l.find(':') + 1);
  }
  pclose(p);
  return out;
}

// Each sample name is a bank of the header archive holding what espeak-ng
// spoke: sox finds the WAV long and loud enough to be speech, the bank is
// major 20 keyed by the player's id with one sample, and its data member
// is that WAV's samples, not silence.
TEST(SampleNameBanks, EachNameHoldsItsSpokenName) {
  if (std::system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox missing";
  const std::vector<SampleName> names = SampleNames();
  ASSERT_GE(names.size(), 4u);
  const std::string headers = SpeechSampleFile("hdr_eng.big"), data = SpeechSampleFile("dat_eng.big");
  ASSERT_FALSE(headers.empty() || data.empty());
  for (const SampleName& n : names) {
    const std::string wav = NameWav(n.id);
    EXPECT_GT(std::atof(SoxStat(wav, "Length (seconds)").c_str()), 0.3) << n.text;
    EXPECT_GT(std::atof(SoxStat(wav, "RMS     amplitude").c_str()), 0.02) << n.text;
    char member[32];
    std::snprintf(member, sizeof member, "pn%05d.hdr", int(n.id));
    std::uint64_t hsize = 0, dsize = 0;
    const std::uint8_t* h = ARCHIVE_memberByName(headers.data(), headers.size(), member, &hsize);
    ASSERT_NE(h, nullptr) << member;
    // The checks below read the header up to byte 5, so its length is confirmed first.
    ASSERT_GE(hsize, 12u);
    // Both keys are stored low byte first in two bytes: major 20 is 20, 0. A player's id therefore
    // has to stay below 65536 to survive as the minor key.
    EXPECT_EQ(h[0] | h[1] << 8, 20) << member;
    EXPECT_EQ(h[2] | h[3] << 8, n.id) << member;
    EXPECT_EQ(h[5], 1) << member;
    std::snprintf(member, sizeof member, "pn%05d.dat", int(n.id));
    const std::uint8_t* d = ARCHIVE_memberByName(data.data(), data.size(), member, &dsize);
    ASSERT_NE(d, nullptr) << member;
    spkbank::Bank bank;
    std::string error;
    ASSERT_TRUE(NameBank(n.id, wav, &bank, &error)) << error;
    ASSERT_EQ(bank.samples.size(), 1u);
    double energy = 0;
    for (std::int16_t v : bank.samples[0].pcm) energy += double(v) * v;
    // This is the root mean square in 16-bit units, where 300 is a little under one percent of
    // full scale. A bank without samples gives 0 / 0, which is not greater than 300, so it fails
    // as well.
    EXPECT_GT(std::sqrt(energy / double(bank.samples[0].pcm.size())), 300.0) << n.text << ": silence";
    spkbank::Bytes hb, db;
    ASSERT_TRUE(spkbank::WriteBank(bank, &hb, &db, &error)) << error;
    // The bank built from the WAV must equal the archived one byte for byte, length included; this
    // ties the archive to the spoken file and not merely to some sound.
    EXPECT_EQ(std::string(hb.begin(), hb.end()), std::string(reinterpret_cast<const char*>(h), std::size_t(hsize)));
    EXPECT_EQ(std::string(db.begin(), db.end()), std::string(reinterpret_cast<const char*>(d), std::size_t(dsize)));
  }
}

// The squads' name calls load with the match: a loose "players" file
// first, then the call-name archive of the language (both held in memory),
// then the header archive; a player without a name bank, an empty slot and
// a second slot of the same id get none. The name-call rule speaks the bank
// of the number it is given.
TEST_F(AudioFrontTest, TheSquadsNameCallsLoadAndTheNameCallRuleSpeaksThem) {
  const std::vector<SampleName> names = SampleNames();
  ASSERT_GE(names.size(), 4u);
  // A loose name for a player the archive does not hold, from a sample voice.
  spkbank::Bank loose;
  std::string error;
  ASSERT_TRUE(NameBank(10299, NameWav(names[0].id), &loose, &error)) << error;
  spkbank::Bytes lh, ld;
  ASSERT_TRUE(spkbank::WriteBank(loose, &lh, &ld, &error)) << error;
  folder_.Put("sound/players/pn10299.hdr", std::string(lh.begin(), lh.end()));
  folder_.Put("sound/players/pn10299.dat", std::string(ld.begin(), ld.end()));
  // The call-name archive holds 10298, and a 10299 under another number
  // that the loose file hides.
  spkbank::Bank archived, hidden;
  ASSERT_TRUE(NameBank(10298, NameWav(names[1].id), &archived, &error)) << error;
  // This bank has the minor key 999 but is stored below as member "pn10299". If it were taken in
  // place of the loose file, 10299 would stay silent and 999 would speak, and the loops at the end
  // would show both.
  ASSERT_TRUE(NameBank(999, NameWav(names[1].id), &hidden, &error)) << error;
  spkbank::Bytes ah, ad, hh, hd;
  ASSERT_TRUE(spkbank::WriteBank(archived, &ah, &ad, &error) && spkbank::WriteBank(hidden, &hh, &hd, &error)) << error;
  const auto calls = archivewriter::WriteBig(
      {{"pn10298.hdr", ah}, {"pn10298.dat", ad}, {"pn10299.hdr", hh}, {"pn10299.dat", hd}});
  folder_.Put("sound/callnames_eng.big", std::string(calls.begin(), calls.end()));
  GWLAB::Config::Instance().GetGlobal()->Add("audio_callnames", "callnames_%s.big");
  // The slots cover the cases in turn: two names from the header archive, a repeat of the first,
  // an empty slot, and a number no source holds.
  const std::int32_t home[5] = {names[0].id, names[1].id, names[0].id, 0, 55555};
  const std::int32_t away[3] = {10299, names.back().id, 10298};
  SPEECH_setSquads(home, 5, away, 3);
  StartSampleCommentary();
  ASSERT_EQ(Settings::Instance().GetInt("SPEECH"), 1);
  // Six general headers and five names: two from the home side, then 10299, the last sample name
  // and 10298 from the away side. The repeat adds none.
  EXPECT_EQ(SPCH_bankCount(), 6 + 5);
  const bool want[5] = {true, true, false, false, false};
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(SPEECH_hasNameCall(slot), want[slot]) << slot;
  // The away side's slots start at 30, so 33 lies just past its three players.
  EXPECT_TRUE(SPEECH_hasNameCall(30));
  EXPECT_TRUE(SPEECH_hasNameCall(31));
  EXPECT_TRUE(SPEECH_hasNameCall(32));
  EXPECT_FALSE(SPEECH_hasNameCall(33));
  // The header archive's name plays from the data archive, the loose and the
  // call-name archive's from memory.
  for (const std::int32_t id : {names[0].id, std::int32_t(10299), std::int32_t(10298)}) {
    // The restart empties the speech stream, so what is found in it later comes from this round's
    // request.
    AUDIO_restartMatch();
    ASSERT_TRUE(ASTRM_isEmpty(&g_speechStream));
    const std::int32_t words[2] = {id, 1};
    SPEECH_request(83, 2, words);
    SPEECH_update();  // the rule engine chooses in a frame with the stream idle
    EXPECT_EQ(g_speech->lastLine, 83) << id;
    EXPECT_FALSE(ASTRM_isEmpty(&g_speechStream)) << id;
  }
  // A number without a name bank says nothing.
  AUDIO_restartMatch();
  for (const std::int32_t id : {55555, 999}) {
    AUDIO_restartMatch();
    const std::int32_t nobody[2] = {id, 1};
    SPEECH_request(83, 2, nobody);
    SPEECH_update();
    // The last name spoken above left lastLine at 83, so this check relies on AUDIO_restartMatch
    // having cleared it.
    EXPECT_NE(g_speech->lastLine, 83) << id;
  }
  AUDIO_endMatch();
  EXPECT_EQ(SPCH_bankCount(), 0);
  SPEECH_setSquads(nullptr, 0, nullptr, 0);
}

// The Chinese edition leaves out the language's headers of its skip list;
// other editions register them.
TEST_F(AudioFrontTest, TheChineseEditionSkipsTheHeadersOfItsList) {
  SPEECH_setSquads(nullptr, 0, nullptr, 0);
  // The two names share their beginning, but just the first is on the list, so a comparison by
  // prefix would wrongly leave out the second.
  for (const char* header : {"NIL_NIL.hdr", "NIL_NIL_TOO.hdr"})
    for (const char* iso : {"chi", "na"}) {
      const std::string headers = SampleHeadersWith(header);
      ASSERT_FALSE(headers.empty());
      Settings::Instance().SetString("ISO_TYPE", iso);
      StartSampleCommentary(headers);
      ASSERT_EQ(Settings::Instance().GetInt("SPEECH"), 1);
      const bool skipped = std::string(iso) == "chi" && std::string(header) == "NIL_NIL.hdr";
      // The sample has six general headers and the added one makes seven, unless it is skipped.
      EXPECT_EQ(SPCH_bankCount(), skipped ? 6 : 7) << iso << " " << header;
      AUDIO_endMatch();
      AUDIO_shutdown();
      // The system is torn down in full in each round, so the next start opens the newly written
      // archive under the new ISO_TYPE.
      AUDIO_destroy();
    }
  Settings::Instance().SetString("ISO_TYPE", "na");
}

// The Chinese edition leaves out the name calls of its skip list, from
// every source; other editions, and other players, load them.
TEST_F(AudioFrontTest, TheChineseEditionSkipsTheNameCallsOfItsList) {
  const std::vector<SampleName> names = SampleNames();
  ASSERT_FALSE(names.empty());
  for (const std::int32_t id : {50542, 10299}) {
    spkbank::Bank bank;
    std::string error;
    ASSERT_TRUE(NameBank(id, NameWav(names[0].id), &bank, &error)) << error;
    spkbank::Bytes h, d;
    ASSERT_TRUE(spkbank::WriteBank(bank, &h, &d, &error)) << error;
    folder_.Put("sound/players/pn" + std::to_string(id) + ".hdr", std::string(h.begin(), h.end()));
    folder_.Put("sound/players/pn" + std::to_string(id) + ".dat", std::string(d.begin(), d.end()));
  }
  // Slot 0 is on the skip list. The other two are not: one comes from a loose file and one from
  // the header archive, so a skip that took too much would show in either source.
  const std::int32_t home[3] = {50542, 10299, names[0].id};
  // Set once before the loop: the squads outlast shutdown and destroy, and both starts read them.
  // For the same reason they are cleared at the end.
  SPEECH_setSquads(home, 3, nullptr, 0);
  for (const char* iso : {"chi", "na"}) {
    Settings::Instance().SetString("ISO_TYPE", iso);
    StartSampleCommentary();
    ASSERT_EQ(Settings::Instance().GetInt("SPEECH"), 1);
    const bool chinese = std::string(iso) == "chi";
    EXPECT_EQ(SPEECH_hasNameCall(0), !chinese) << iso;
    EXPECT_TRUE(SPEECH_hasNameCall(1)) << iso;
    EXPECT_TRUE(SPEECH_hasNameCall(2)) << iso;
    AUDIO_endMatch();
    AUDIO_shutdown();
    AUDIO_destroy();
  }
  Settings::Instance().SetString("ISO_TYPE", "na");
  SPEECH_setSquads(nullptr, 0, nullptr, 0);
}

// A goal reported on the match event bus: the sample goal call says the
// call, then the scorer's name from the bank of his database id (the view
// numbers the pitch by keys of its own, 1 and up). A scorer without a name
// bank gets the call alone.
TEST_F(AudioFrontTest, AGoalCallSaysTheScorersNameFromHisBank) {
  const std::vector<SampleName> names = SampleNames();
  ASSERT_GE(names.size(), 2u);
  const std::int32_t home[2] = {names[0].id, 55555};
  SPEECH_setSquads(home, 2, nullptr, 0);
  StartSampleCommentary();
  ASSERT_EQ(Settings::Instance().GetInt("SPEECH"), 1);
  ASSERT_TRUE(SPEECH_hasNameCall(0));
  AUDIO_beginMatchPlay();
  // Each goal by another player: a second goal reported for the same
  // player is taken for a repeat of the first.
  struct Case {
    int slot;
    std::int32_t dataKey;
    std::vector<std::string> played;
  } cases[] = {
      {9, names[0].id, {"SPEECH_playLine 84 0 1", "SPEECH_playLine 84 " + std::to_string(names[0].id) + " 0"}},
      {10, 55555, {"SPEECH_playLine 84 0 1"}},
  };
  for (const Case& c : cases) {
    AUDIO_restartMatch();
    AudioMatchView& v = AUDIO_matchView();
    v.score[0] = 2;  // his side's second goal
    v.players[1][0] = AudioPlayerView{};
    v.players[1][0].key = AUDIO_VIEW_PLAYERS + 1;
    // Side 1 gets a player of its own with a key after those of the first side, so the view holds
    // both teams when the goal is handled.
    v.players[1][0].side = 1;
    AudioPlayerView& scorer = v.players[0][c.slot];
    scorer = AudioPlayerView{};
    scorer.key = 1 + c.slot;
    scorer.formationSlot = c.slot;
    scorer.z = 2200.0f;
    scorer.dataKey = c.dataKey;
    // The view key and the database id must differ, or the test could not tell which of them picks
    // the name bank. Slot 9, for example, has key 10.
    ASSERT_NE(scorer.key, scorer.dataKey);
    // Cleared after the restart, so the list holds just what this goal causes.
    AUDIO_recordedCalls().clear();
    // The goal player, his side, a goal for the home side, no own goal.
    AUDIOEVT_send(130, AudioEventWords{}.I(0, scorer.key).I(1, 0).I(2, 1).I(3, 0));
    SPEECH_update();
    std::vector<std::string> played;
    for (const std::string& call : AUDIO_recordedCalls())
      if (call.rfind("SPEECH_playLine ", 0) == 0) played.push_back(call);
    EXPECT_EQ(played, c.played) << c.dataKey;
  }
  AUDIO_endMatch();
  SPEECH_setSquads(nullptr, 0, nullptr, 0);
}

// The call-name setting is the archive's name with the language code in
// place of "%s": any other directive or a way out of the audio folder
// loads no call names.
TEST_F(AudioFrontTest, ACallNameSettingThatIsNoPlainNameLoadsNoCallNames) {
  const std::vector<SampleName> names = SampleNames();
  ASSERT_FALSE(names.empty());
  spkbank::Bank archived;
  std::string error;
  ASSERT_TRUE(NameBank(10298, NameWav(names[0].id), &archived, &error)) << error;
  spkbank::Bytes ah, ad;
  ASSERT_TRUE(spkbank::WriteBank(archived, &ah, &ad, &error)) << error;
  const auto calls = archivewriter::WriteBig({{"pn10298.hdr", ah}, {"pn10298.dat", ad}});
  const std::string archive(calls.begin(), calls.end());
  // The same archive is stored under the right name and, below, under the literal "calls_%n.big".
  // A loader that opened the setting without checking the directive would find that file and load
  // the name, which the check would catch.
  folder_.Put("sound/calls_eng.big", archive);
  folder_.Put("sound/calls_%n.big", archive);
  const std::int32_t away[1] = {10298};
  SPEECH_setSquads(nullptr, 0, away, 1);
  // Only the first setting may load. The last one leads back to a file that does exist, so it is
  // the rule about the path that refuses it and not a missing file.
  for (const char* setting : {"calls_%s.big", "calls_%n.big", "calls_%s_%s.big", "../sound/calls_%s.big"}) {
    GWLAB::ConfigPaths* config = GWLAB::Config::Instance().GetGlobal();
    // Clearing drops the audio path along with the earlier setting, so the path has to be added
    // again before the start.
    config->Clear();
    config->Add("local_audio_path", "sound");
    config->Add("audio_callnames", setting);
    StartSampleCommentary();
    EXPECT_EQ(SPEECH_hasNameCall(30), std::string(setting) == "calls_%s.big") << setting;
    AUDIO_endMatch();
    AUDIO_shutdown();
    AUDIO_destroy();
  }
  SPEECH_setSquads(nullptr, 0, nullptr, 0);
}

}  // namespace
