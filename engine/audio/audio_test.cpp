// The audio system front: switches, start and stop, volumes, banks, regions.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/audio_parts.h"
#include "engine/audio/catalogue.h"
#include "engine/audio/dsout.h"
#include "engine/audio/qorm.h"
#include "engine/audio/qorm_testing.h"
#include "engine/audio/snd.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/xml/config.h"
#include "platform/audio_out/ringout.h"
#include "tools/abkbuild/abkwriter.h"
#include "tools/archive/archivewriter.h"

namespace {

class AudioFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Open("ob2-audio-"));
    GWLAB::Config::Instance().GetGlobal()->Clear();
    GWLAB::Config::Instance().GetGlobal()->Add("local_audio_path", "sound");
    platform::RingOutSelect(platform::RingOutBackend::Null);
    AUDIO_recordedCalls().clear();
  }
  void TearDown() override {
    AUDIO_shutdown();
    AUDIO_destroy();
    GWLAB::Config::Instance().GetGlobal()->Clear();
    folder_.Close();
  }
  void PutArchive() {
    const auto big = archivewriter::WriteBig({{"songlist.bin", {1, 2, 3, 4}}});
    folder_.Put("sound/audio.big", std::string(big.begin(), big.end()));
    // The message module and an empty code module under every image name
    // the banks of these tests choose.
    abk::Module empty;
    const auto module = abk::Build(empty);
    std::vector<archivewriter::Member> members{{"Kaso2.csi", AUDIOCAT_buildImage()}};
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
    PutArchive();
    Settings& s = Settings::Instance();
    for (const char* key : {"AUDIO", "SFX", "SPEECH", "CHANTS", "MUSIC"}) s.SetInt(key, 1);
    AUDIO_create();
    AUDIO_init();
    AUDIO_loadGame();
  }
  bool Recorded(const std::string& call) const {
    const auto& c = AUDIO_recordedCalls();
    return std::find(c.begin(), c.end(), call) != c.end();
  }
  EngineDataFolder folder_;
};

TEST_F(AudioFrontTest, AMissingArchiveSwitchesEverythingOffAndNothingReachesTheMixer) {
  Settings& s = Settings::Instance();
  for (const char* key : {"AUDIO", "SFX", "SPEECH", "CHANTS", "MUSIC"}) s.SetInt(key, 1);
  AUDIO_create();
  AUDIO_init();
  for (const char* key : {"AUDIO", "SFX", "SPEECH", "CHANTS", "MUSIC"}) EXPECT_EQ(s.GetInt(key), 0) << key;
  EXPECT_EQ(g_audioOn, 0);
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
  void* songs = AUDIO_loadBankMember("songlist.bin", 0, &size);
  EXPECT_NE(songs, nullptr);
  EXPECT_EQ(size, 4u);
  SHELL_freeFile(songs);
  EXPECT_EQ(AUDIO_loadBankMember("missing.bin", 0, &size), nullptr);
  EXPECT_EQ(AUDIO_openSpeechData("dat_eng.big"), 0);
  folder_.Put("sound/dat_eng.big", "speech");
  const std::int32_t speech = AUDIO_openSpeechData("dat_eng.big");
  EXPECT_NE(speech, 0);
  FILE_closeWait(speech, 100);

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

TEST_F(AudioFrontTest, Volumes) {
  struct Case {
    const char* name;
    const char* off;  // a switch turned off before the call, or null
    int kind, value;
    std::int32_t speechLevel, speechPlayed, chantLevel;
  } cases[] = {
      {"speech 100 with SPEECH_VOLUME 200 plays at 127", nullptr, 0, 100, 200, 127, -1},
      {"speech 30", nullptr, 0, 30, 60, 60, -1},
      {"music off still sets the home chant voice", "MUSIC", 1, 50, -1, -1, 63},
      {"music 100 caps the chant voice at 127", nullptr, 1, 100, -1, -1, 127},
  };
  Settings::Instance().SetInt("SPEECH_VOLUME", 200);
  Settings::Instance().SetInt("CHANTS_FE_VOLUME", 127);
  StartAll();
  for (const Case& c : cases) {
    Settings::Instance().SetInt("MUSIC", 1);
    if (c.off) Settings::Instance().SetInt(c.off, 0);
    g_speech->level = -1;
    g_chants->homeVoice = true;
    g_chants->homeLevel = -1;
    AUDIO_setVolume(c.kind, c.value);
    EXPECT_EQ(g_speech->level, c.speechLevel) << c.name;
    if (c.speechPlayed >= 0) {
      EXPECT_EQ(SPEECH_playLevel(), c.speechPlayed) << c.name;
    }
    EXPECT_EQ(g_chants->homeLevel, c.chantLevel) << c.name;
  }
}

std::vector<std::string> LoadedBanks() {
  std::vector<std::string> out;
  for (int kind = 0; kind < SFX_BANK_KINDS; ++kind)
    if (g_pitchSound->banks[kind].state == SFX_BANK_LOADED) out.push_back(std::to_string(kind));
  return out;
}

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
    Settings::Instance().SetInt("PRACTICE_MODE", c.practice);
    Settings::Instance().SetInt("DEMO_VAR", c.demo);
    g_matchAudioTeams.homeSpeechLanguage = c.homeSpeechLanguage;
    AUDIO_recordedCalls().clear();
    AUDIO_startMatch();
    EXPECT_EQ(LoadedBanks(), c.banks) << c.name;
    AUDIO_endMatch();
  }
}

int g_pumps = 0;

TEST_F(AudioFrontTest, EndOfMatchKeepsTheBackEndEffectsBank) {
  StartAll();
  g_audioLoadScreenPump = [] { ++g_pumps; };
  AUDIO_startMatch();
  g_audioLoadScreenPump = nullptr;
  EXPECT_EQ(g_pumps, 2);  // after the mix and after the speech data
  ASSERT_EQ(g_pitchSound->banks[14].state, SFX_BANK_LOADED);
  ASSERT_EQ(g_pitchSound->banks[2].state, SFX_BANK_LOADED);
  AUDIO_endMatch();
  EXPECT_EQ(g_pitchSound->banks[14].state, SFX_BANK_LOADED);
  for (int kind = 0; kind < SFX_BANK_KINDS; ++kind)
    if (kind != 14) {
      EXPECT_EQ(g_pitchSound->banks[kind].state, SFX_BANK_EMPTY) << kind;
    }
}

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

TEST_F(AudioFrontTest, UpdatesRunInTheirOrderPerLoop) {
  StartAll();
  struct Case {
    bool frontEnd;
    std::vector<std::string> calls;
  } cases[] = {{true, {"CROWDREACT_updateVisualSim", "CHANT_update fe", "MUSIC_update fe"}},
               {false, {"SPEECH_update", "EXCITE_update", "CROWDREACT_update", "CHANT_update be", "MUSIC_update be"}}};
  for (const Case& c : cases) {
    AUDIO_recordedCalls().clear();
    AUDIO_update(c.frontEnd);
    EXPECT_EQ(AUDIO_recordedCalls(), c.calls) << c.frontEnd;
  }
}

int g_pauseBegins = 0, g_pauseEnds = 0;

TEST_F(AudioFrontTest, TheWindowsActivationSuspendsAndRestores) {
  StartAll();
  AUDIO_hookWindowFocus();
  QormListener begin{nullptr, nullptr, QORM_callback(+[](void*, void*) { ++g_pauseBegins; }), nullptr};
  QormListener end{nullptr, nullptr, QORM_callback(+[](void*, void*) { ++g_pauseEnds; }), nullptr};
  ASSERT_EQ(QORM_subscribeEvent(AUDIOMSG_eventHandle(AEV_pause_BEGIN), &begin), 0);
  ASSERT_EQ(QORM_subscribeEvent(AUDIOMSG_eventHandle(AEV_pause_END), &end), 0);
  AUDIO_recordedCalls().clear();
  SHELL_onMinimize();
  EXPECT_EQ(g_pauseBegins, 1);
  EXPECT_TRUE(Recorded("MUSIC_suspend"));
  EXPECT_TRUE(g_speech->paused);
  SHELL_onRestore();
  EXPECT_EQ(g_pauseEnds, 1);
  EXPECT_FALSE(g_speech->paused);
  Settings::Instance().SetInt("AUDIO", 0);
  AUDIO_recordedCalls().clear();
  SHELL_onMinimize();
  EXPECT_TRUE(AUDIO_recordedCalls().empty());
  Settings::Instance().SetInt("AUDIO", 1);
  SHELL_setHooks(SHELL_Hooks{});
  QORM_removeListener(AUDIOMSG_eventHandle(AEV_pause_BEGIN), &begin);
  QORM_removeListener(AUDIOMSG_eventHandle(AEV_pause_END), &end);
}

TEST_F(AudioFrontTest, TheGameSoundLevelReachesTheModuleVariable) {
  StartAll();
  Settings::Instance().SetInt("MASTER_MAIN_VOL", 200);
  Settings::Instance().SetInt("MASTER_PITCH_VOL", 900);
  AUDIOCFG_readKeys();
  AUDIO_setVolume(2, 50);
  std::int32_t value = 0;
  ASSERT_EQ(QORM_getVariable(AUDIOMSG_variableHandle(AVAR_gMaster_volume), &value), 0);
  EXPECT_EQ(value, 100);  // 0.5 of MASTER_MAIN_VOL, as the volume application gives
}

}  // namespace
