// Match audio: the set-up record, crowd excitement, the music and chant
// players, the audio event listeners and the crowd reactions, driven by a
// scripted match view and events sent on the match event bus, with every
// class post, event and variable set of the message module recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audioevt.h"
#include "engine/audio/catalogue.h"
#include "engine/audio/bloom.h"
#include "engine/audio/chants.h"
#include "engine/audio/choreo.h"
#include "engine/audio/crowdreact.h"
#include "engine/audio/excite.h"
#include "engine/audio/matchsetup.h"
#include "engine/audio/matchview.h"
#include "engine/audio/music.h"
#include "engine/audio/qorm.h"
#include "engine/audio/sfx.h"
#include "engine/audio/tuning.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/platform/xml/config.h"
#include "engine/sim/match/eventbus.h"
#include "platform/audio_out/ringout.h"
#include "tools/abkbuild/abkwriter.h"
#include "tools/archive/archivewriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The module side as the recording sees it: "class name a b", "event name"
// and "var name value".
std::vector<std::string> g_log;
const char* const* g_names = nullptr;

void OnClass(QormInstance*, void* args, void* user) {
  const auto* a = static_cast<const std::int32_t*>(args);
  g_log.push_back(std::string("class ") + static_cast<const char*>(user) + " " + std::to_string(a[0]) + " " +
                  std::to_string(a[1]));
}
void OnEvent(void*, void* user) { g_log.push_back(std::string("event ") + static_cast<const char*>(user)); }
void OnVariable(std::int32_t* value, void* user) {
  g_log.push_back(std::string("var ") + static_cast<const char*>(user) + " " + std::to_string(*value));
}

Bytes ExciteRecord(int category, int crowd, int index, int amount, int duration, int attack, int release, int mode) {
  return Bytes{std::uint8_t(category), std::uint8_t(crowd), std::uint8_t(index),  std::uint8_t(amount),
               std::uint8_t(duration), std::uint8_t(attack), std::uint8_t(release), std::uint8_t(mode)};
}

Bytes ChantRecord(std::int32_t id, int kind, int category, const char* name) {
  Bytes r(CHANT_RECORD_BYTES, 0);
  for (int i = 0; i < 4; ++i) r[i] = std::uint8_t(std::uint32_t(id) >> (8 * i));
  r[4] = std::uint8_t(kind);
  r[6] = std::uint8_t(category);
  std::strncpy(reinterpret_cast<char*>(&r[8]), name, CHANT_NAME_BYTES);
  return r;
}

Bytes SongList(const std::vector<std::string>& names) {
  Bytes out;
  for (const std::string& n : names) {
    Bytes r(MUSIC_SONG_RECORD_BYTES, 0);
    std::memcpy(&r[MUSIC_SONG_NAME_OFFSET], n.data(), n.size());
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

void Append(Bytes* to, const Bytes& b) { to->insert(to->end(), b.begin(), b.end()); }

using Words = AudioEventWords;
void Send(std::int32_t id, const Words& words = Words{}) { AUDIOEVT_send(id, words); }

class MatchAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Open("ob2-matchaudio-"));
    GWLAB::Config::Instance().GetGlobal()->Clear();
    GWLAB::Config::Instance().GetGlobal()->Add("local_audio_path", "sound");
    platform::RingOutSelect(platform::RingOutBackend::Null);
    EVENTBUS_clear();
    AUDIO_matchView() = AudioMatchView{};
    AUDIO_matchView().halfLength = 2520.0f;
    AUDIO_matchView().halfWidth = 1632.0f;
    AUDIO_matchView().playState = 9;
    AUDIO_matchView().moodLevel[0] = AUDIO_matchView().moodLevel[1] = 3;
    g_matchAudioSetup = MatchAudioSetup{};
    g_log.clear();
    // The default envelope table: one entry per event category.
    for (int c = 1; c < EXCITE_CATEGORIES; ++c)
      for (int crowd = 0; crowd < 2; ++crowd)
        for (int i = 0; i < EXCITE_categorySlots(c); ++i) Append(&excite_, ExciteRecord(c, crowd, i, 50, 10, 2, 3, 0));
  }
  void TearDown() override {
    for (Sub& s : subs_) QORM_removeListener(s.handle, &s.listener);
    subs_.clear();
    AUDIO_shutdown();
    AUDIO_destroy();
    EVENTBUS_clear();
    AUDIOSETUP_setProvider(nullptr);
    GWLAB::Config::Instance().GetGlobal()->Clear();
    folder_.Close();
    Settings& s = Settings::Instance();
    for (const char* key : {"OPTIONS/SONG_GROUP0", "OPTIONS/SONG_GROUP1", "PRACTICE_MODE"}) s.SetInt(key, 0);
  }
  void StartAll(const char* off = nullptr) {
    const auto big = archivewriter::WriteBig(
        {{"songlist.bin", songs_}, {"chants.bin", chants_}, {"c_excite.bin", excite_}});
    folder_.Put("sound/audio.big", std::string(big.begin(), big.end()));
    abk::Module empty;
    const auto module = abk::Build(empty);
    std::vector<archivewriter::Member> members{{"Kaso2.csi", AUDIOCAT_buildImage()}};
    const auto modules = archivewriter::WriteBig(members);
    folder_.Put("sound/kasobank.big", std::string(modules.begin(), modules.end()));
    Settings& s = Settings::Instance();
    for (const char* key : {"AUDIO", "SFX", "SPEECH", "CHANTS", "MUSIC"}) s.SetInt(key, 1);
    s.SetInt("SOUNDTRACK_MISC_MUSIC_MENU", 100);
    s.SetInt("SOUNDTRACK_BE_DUCKER", 40);
    s.SetInt("CHANTS_TIME_BETWEEN_CHANTS", 300);
    s.SetInt("OPTIONS/GAMESFXVOLUME", 80);
    if (off) s.SetInt(off, 0);
    AUDIO_create();
    AUDIO_init();
    AUDIO_loadGame();
    AUDIO_prepareMatchContext();
    AUDIO_beginMatchPlay();
    Record();
  }
  void Record() {
    for (int i = 0; i < AUDIO_CLASS_COUNT; ++i)
      Subscribe(AUDIOMSG_classHandle(AudioClass(i)), QORM_callback(&OnClass), kAudioClasses[i].name, 0);
    for (int i = 0; i < AUDIO_EVENT_COUNT; ++i)
      Subscribe(AUDIOMSG_eventHandle(AudioEvent(i)), QORM_callback(&OnEvent), kAudioEvents[i].name, 1);
    for (AudioVariable v : {AVAR_gCrowdloop_Intensity, AVAR_gRainloop_Intensity})
      Subscribe(AUDIOMSG_variableHandle(v), QORM_callback(&OnVariable), kAudioVariables[v].name, 2);
  }
  bool Logged(const std::string& line) const { return std::find(g_log.begin(), g_log.end(), line) != g_log.end(); }
  std::vector<std::string> Classes() const {
    std::vector<std::string> out;
    for (const std::string& l : g_log)
      if (l.rfind("class ", 0) == 0 || l.rfind("event ", 0) == 0) out.push_back(l);
    return out;
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++AUDIO_matchView().tick;
      AUDIOSTATE_tick();
      AUDIO_update(false);
    }
  }

  struct Sub {
    QormHandle* handle;
    QormListener listener;
  };
  void Subscribe(QormHandle* h, QormCallback cb, const char* name, int kind) {
    subs_.push_back(Sub{h, QormListener{nullptr, nullptr, cb, const_cast<char*>(name)}});
    Sub& s = subs_.back();
    const int r = kind == 0 ? QORM_addListener(h, &s.listener)
                            : kind == 1 ? QORM_subscribeEvent(h, &s.listener) : QORM_subscribeVariable(h, &s.listener);
    if (r != 0) subs_.pop_back();
  }

  EngineDataFolder folder_;
  Bytes excite_, chants_, songs_;
  std::vector<Sub> subs_;

 public:
  MatchAudioTest() { subs_.reserve(256); }
};

// ---- the set-up record ---------------------------------------------------------------

TEST(MatchAudioSetupRecord, PrestigeBalanceRatingAndSeason) {
  struct Case {
    const char* name;
    std::int32_t homePrestige, awayPrestige, homeSize, awaySize, comparison, balanced;
  } cases[] = {
      {"9 and 10 are different classes", 9, 10, 1, 1, 3, 1},
      {"15 and 16 likewise", 16, 15, 1, 1, 1, 1},
      {"equal classes", 3, 7, 1, 1, 2, 1},
      {"home 3 against away 2 is balanced", 0, 0, 3, 2, 2, 1},
      {"home 2 against away 1 is not", 0, 0, 2, 1, 2, 0},
      {"home 0 is balanced against anything", 0, 0, 0, 3, 2, 1},
      {"prestige above 20 is the top class", 25, 16, 1, 1, 2, 1},
      {"crowd size above 3 counts as 3", 0, 0, 9, 1, 2, 0},
      {"a negative crowd size counts as 0", 0, 0, -4, 1, 2, 1},
  };
  for (const Case& c : cases) {
    AudioSetupSource s{};
    s.home = {100, 0, 13, true, c.homePrestige, c.homeSize, 70};
    s.away = {200, 1, 14, true, c.awayPrestige, c.awaySize, 70};
    MatchAudioSetup m{};
    AUDIOSETUP_buildFrom(s, &m);
    EXPECT_EQ(m.prestigeComparison, c.comparison) << c.name;
    EXPECT_EQ(m.balancedCrowd, c.balanced) << c.name;
  }
  struct Rating {
    std::int32_t rating, cls;
  } ratings[] = {{44, 1}, {45, 2}, {59, 4}, {60, 5}, {64, 5}, {65, 6}, {84, 9}, {85, 10}};
  for (const Rating& r : ratings) EXPECT_EQ(AUDIOSETUP_ratingClass(r.rating), r.cls) << r.rating;

  AudioSetupSource s{};
  s.home = {130000, 0, 13, false, 18, 3, 70};
  s.away = {7, 0, 13, false, 18, 3, 70};
  s.leagueGames = 2;
  s.leagueTeams = 20;
  s.currentHomeGame = 5;
  s.currentAwayGame = 6;
  s.matchType = 1;
  MatchAudioSetup m{};
  AUDIOSETUP_buildFrom(s, &m);
  EXPECT_EQ(m.home.prestige, 0) << "no row";
  EXPECT_EQ(m.home.homeCrowdSize, 1) << "no row";
  EXPECT_TRUE(m.home.specialTeam);
  EXPECT_EQ(m.home.seasonGames, 38);
  EXPECT_EQ(m.away.seasonGames, 38);
  EXPECT_EQ(m.home.currentGame, 5);
  EXPECT_EQ(m.away.currentGame, 6);
  s.matchType = 2;
  AUDIOSETUP_buildFrom(s, &m);
  EXPECT_EQ(m.home.seasonGames + m.away.seasonGames + m.home.currentGame + m.away.currentGame, 0) << "cup match";

  s.situationMode = 1;
  AUDIOSETUP_buildFrom(s, &m);
  EXPECT_TRUE(m.situationMode);
  EXPECT_FALSE(AUDIOSETUP_isDerbyOrFinal(m)) << "the situation mode is no rivalry";
  s.derbyFlag = 1;
  AUDIOSETUP_buildFrom(s, &m);
  EXPECT_TRUE(AUDIOSETUP_isDerbyOrFinal(m));
  s.derbyFlag = 0;
  s.cupType = 6;
  AUDIOSETUP_buildFrom(s, &m);
  EXPECT_TRUE(AUDIOSETUP_isDerbyOrFinal(m));

  for (std::int32_t type : {0, 1, 2, 3}) {
    s.matchTypeValue = type;
    s.restrictedAudio = 1;
    AUDIOSETUP_buildFrom(s, &m);
    EXPECT_EQ(m.restrictedChants, type == 1 || type == 2) << type;
  }
}

// ---- crowd excitement ------------------------------------------------------------------

TEST(CrowdExcitementEnvelope, RiseHoldFallAndRetrigger) {
  // Attack 2 s, duration 10 s, release 3 s, amount 0.5.
  ExcitementEntry e{0.5f, 500, 500, 100, 150, 0, true};
  struct Case {
    std::int32_t elapsed;
    float level;
  } cases[] = {{0, 0.0f}, {50, 0.25f}, {100, 0.5f}, {349, 0.5f}, {350, 0.5f}, {460, 0.5f * 40 / 150}, {500, 0.0f}};
  for (const Case& c : cases) {
    e.remaining = e.duration - c.elapsed;
    EXPECT_NEAR(EXCITE_entryLevel(e), c.level, 1e-6f) << c.elapsed;
  }
  e.remaining = 40;
  EXPECT_EQ(EXCITE_retriggerRemaining(e), 474) << "rises again from 0.13 without a jump";
  e.remaining = 300;
  EXPECT_EQ(EXCITE_retriggerRemaining(e), 400) << "holding: the hold starts over";
  e.remaining = 450;
  EXPECT_EQ(EXCITE_retriggerRemaining(e), 450) << "still rising: unchanged";

  // The zero divisions: attack 0 is full level at once, release 0 drops at
  // the end, amount 0 contributes nothing and restarts cleanly.
  ExcitementEntry sharp{0.4f, 100, 100, 0, 0, 0, true};
  EXPECT_FLOAT_EQ(EXCITE_entryLevel(sharp), 0.4f);
  sharp.remaining = 1;
  EXPECT_FLOAT_EQ(EXCITE_entryLevel(sharp), 0.4f);
  sharp.remaining = 0;
  EXPECT_FLOAT_EQ(EXCITE_entryLevel(sharp), 0.0f);
  EXPECT_EQ(EXCITE_retriggerRemaining(sharp), 100);
  ExcitementEntry nothing{0.0f, 500, 40, 100, 150, 0, true};
  EXPECT_FLOAT_EQ(EXCITE_entryLevel(nothing), 0.0f);
  EXPECT_EQ(EXCITE_retriggerRemaining(nothing), 500);
}

TEST(CrowdExcitementFile, RecordsSlotsAndBadInput) {
  CrowdExcitement model{};
  Bytes data;
  Append(&data, ExciteRecord(4, 0, 1, 30, 5, 1, 1, 2));   // category 4 index 1, negative
  Append(&data, ExciteRecord(14, 0, 0, 30, 5, 1, 1, 0));  // category out of range
  Append(&data, ExciteRecord(4, 2, 0, 30, 5, 1, 1, 0));   // crowd out of range
  Append(&data, ExciteRecord(5, 1, 4, 30, 5, 1, 1, 0));   // index past category 5's four slots
  Append(&data, ExciteRecord(1, 1, 9, 20, 4, 0, 2, 0));   // one-slot category: index ignored
  data.push_back(3);                                       // a partial last record
  EXCITE_loadBytes(&model, data.data(), data.size());
  ASSERT_EQ(model.listCounts[0], 1);
  ASSERT_EQ(model.listCounts[1], 1);
  const ExcitementEntry& goal = model.entries[0][EXCITE_categoryFirst(4) + 1];
  EXPECT_EQ(model.lists[0][0], &goal);
  EXPECT_FLOAT_EQ(goal.amount, -0.3f);
  EXPECT_EQ(goal.duration, 250);
  EXPECT_EQ(goal.attack, 50);
  EXPECT_EQ(model.lists[1][0], &model.entries[1][EXCITE_categoryFirst(1)]);
  EXPECT_EQ(EXCITE_categoryFirst(13) + EXCITE_categorySlots(13), EXCITE_SLOTS);
}

// The category and index each event starts, for the crowds it names.
TEST_F(MatchAudioTest, EventsStartTheirExcitementEntries) {
  StartAll();
  struct Case {
    const char* name;
    std::int32_t id;
    Words payload;
    int category, index;
    bool home, away;
  } cases[] = {
      {"first kick-off", 24, Words{}.I(0, 0), 1, 0, true, true},
      {"home goal", 130, Words{}.I(1, 0).I(2, 1), 4, 0, true, true},
      {"away own goal counts for home", 130, Words{}.I(1, 1).I(2, 1).I(3, 1), 4, 0, true, true},
      {"away goal", 130, Words{}.I(1, 1).I(2, 0), 4, 1, true, true},
      {"threat gains the ball", 112, Words{}.I(1, 1), 6, 1, true, true},
      {"home player reaches a ball, kind 2", 142, Words{}.I(1, 0).I(2, 2), 7, 0, true, false},
      {"away player reaches a ball, kind 7", 142, Words{}.I(1, 1).I(2, 7), 7, 1, false, true},
      {"event 89 for the away side", 89, Words{}.I(4, 1), 8, 0, false, true},
      {"home wins the ball in its own box", 91, Words{}.I(0, 0).I(1, 1), 10, 0, true, true},
      {"away wins it in the opponents' box", 91, Words{}.I(0, 1).I(2, 1), 10, 2, true, true},
      {"restart to the away side", 59, Words{}.I(4, 1), 11, 1, true, true},
      {"close miss by the home side", 19, Words{}.I(1, 0).I(2, 10).I(3, 20), 12, 0, true, true},
      {"home keeper", 85, Words{}.I(4, 0), 13, 0, true, true},
      {"away keeper", 85, Words{}.I(4, 1), 13, 1, true, true},
  };
  for (const Case& c : cases) {
    EXCITE_clearEntries();
    Send(c.id, c.payload);
    for (int crowd = 0; crowd < 2; ++crowd)
      for (int slot = 0; slot < EXCITE_SLOTS; ++slot) {
        const bool expected = slot == EXCITE_categoryFirst(c.category) + c.index && (crowd == 0 ? c.home : c.away);
        EXPECT_EQ(g_excitement->entries[crowd][slot].active, expected) << c.name << " crowd " << crowd << " slot " << slot;
      }
  }
  // Events that start nothing.
  EXCITE_clearEntries();
  Send(24, Words{}.I(0, 1));                         // a later period's kick-off
  Send(142, Words{}.I(1, 0).I(2, 4));                // reach kind 4
  Send(19, Words{}.I(1, 0).I(2, 1000).I(3, 10));     // not close
  Send(91, Words{}.I(0, 0));                         // elsewhere
  AUDIO_matchView().playState = 11;
  Send(142, Words{}.I(1, 0).I(2, 2));                // play state 11
  for (int crowd = 0; crowd < 2; ++crowd)
    for (const ExcitementEntry& e : g_excitement->entries[crowd]) EXPECT_FALSE(e.active);
  // A period's end: index 0 when the home side leads, or is level with the
  // higher tie-break count; the flag word starts nothing.
  const struct {
    std::int32_t home, away, homeTieBreak, awayTieBreak, flag, index;
  } ends[] = {{1, 0, 0, 0, 0, 0}, {0, 1, 5, 0, 0, 1}, {1, 1, 2, 1, 0, 0}, {1, 1, 1, 1, 0, 1}, {1, 0, 0, 0, 1, -1}};
  AUDIO_matchView().playState = 9;
  for (const auto& e : ends) {
    EXCITE_clearEntries();
    AudioMatchView& v = AUDIO_matchView();
    v.score[0] = e.home;
    v.score[1] = e.away;
    v.tieBreakCount[0] = e.homeTieBreak;
    v.tieBreakCount[1] = e.awayTieBreak;
    Send(4, Words{}.I(3, e.flag));
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(g_excitement->entries[0][EXCITE_categoryFirst(3) + i].active, i == e.index)
          << e.home << "-" << e.away << " tie-break " << e.homeTieBreak << "-" << e.awayTieBreak;
  }
  AUDIO_matchView().score[0] = AUDIO_matchView().score[1] = 0;
  // The card entry waits for the presentation's cue.
  Send(116, Words{}.I(AUDIOEVT_FOUL_CARD, 2).I(AUDIOEVT_FOUL_SIDE, 1));
  EXPECT_FALSE(g_excitement->entries[0][EXCITE_categoryFirst(5) + 3].active);
  Send(179, Words{}.I(0, 1));
  EXPECT_TRUE(g_excitement->entries[0][EXCITE_categoryFirst(5) + 3].active);
}

TEST_F(MatchAudioTest, PositionTermsAtTheCentreSpotAndTheGoalLine) {
  Settings& s = Settings::Instance();
  s.SetInt("CROWDS_BASE_EXCITEMENT", 20);
  s.SetInt("CROWDS_STATE_TUNING_MID_EXCITEMENT", 300);
  s.SetInt("CROWDS_RAMP_UP_TIME", 40000);  // 0.04 a tick
  s.SetInt("CROWDS_RAMP_DOWN_TIME", 40000);
  StartAll();
  ASSERT_FLOAT_EQ(g_audioTuning.crowds.CROWDS_STATE_TUNING_MID_EXCITEMENT, 0.3f);
  struct Case {
    float x, z, target;
  } cases[] = {{0, 0, 0.2f}, {0, 2520, 0.5f}, {0, -2520, 0.5f}};
  for (const Case& c : cases) {
    g_excitement->homePosition = g_excitement->awayPosition = 0.2f;
    AUDIO_matchView().ballX = c.x;
    AUDIO_matchView().ballZ = c.z;
    EXCITE_updatePositionTerms(g_excitement->base);
    if (c.target > 0.2f) EXPECT_FLOAT_EQ(g_excitement->homePosition, 0.24f) << "one step a tick";
    for (int i = 0; i < 20; ++i) EXCITE_updatePositionTerms(g_excitement->base);
    // A term moves one step at a time: it stays within a step of the target.
    EXPECT_NEAR(g_excitement->homePosition, c.target, 0.0401f) << c.z;
    EXPECT_FLOAT_EQ(g_excitement->homePosition, g_excitement->awayPosition) << c.z;
  }
  s.SetInt("CROWDS_RAMP_UP_TIME", 0);
  s.SetInt("CROWDS_RAMP_DOWN_TIME", 0);
  s.SetInt("CROWDS_BASE_EXCITEMENT", 0);
  s.SetInt("CROWDS_STATE_TUNING_MID_EXCITEMENT", 0);
}

// A home goal lifts the crowd loop's intensity, which the modules read.
TEST_F(MatchAudioTest, TheCrowdLoopRisesAfterAHomeGoal) {
  StartAll();
  Tick(5);
  const std::int32_t before = std::clamp(std::int32_t(g_excitement->level * 100.0f), 1, 100);
  EXPECT_TRUE(Logged("var gCrowdloop_Intensity " + std::to_string(before)));
  Send(130, Words{}.I(1, 0).I(2, 1));
  Tick(50);
  EXPECT_NEAR(g_excitement->homeEventSum, 0.25f, 0.01f) << "half way up the 2 s attack";
  Tick(60);
  EXPECT_TRUE(Logged("var gCrowdloop_Intensity 50"));
}

// ---- crowd reactions -------------------------------------------------------------------

TEST_F(MatchAudioTest, HomeGoalLoopByMinuteAndMatch) {
  StartAll();
  struct Case {
    const char* name;
    bool derby;
    std::int32_t minute, home, away, prestige;
    std::string expect;
  } cases[] = {
      {"two behind against a stronger side", false, 30, 1, 3, 3, "class Crowdevt_Cheer 2 0"},
      {"levelling a derby in minute 80", true, 80, 1, 1, 2, "class Crowdevt_HomeGoal 2 1"},
      {"levelling a derby in minute 60", true, 60, 1, 1, 2, "class Crowdevt_HomeGoal 2 0"},
      {"going ahead in a derby", true, 20, 2, 1, 2, "class Crowdevt_HomeGoal 2 1"},
      {"level late against a weaker side", false, 86, 1, 1, 1, "class Crowdevt_HomeGoal 2 1"},
      {"level early", false, 30, 1, 1, 1, "class Crowdevt_HomeGoal 2 0"},
  };
  for (const Case& c : cases) {
    SFX_stopLoop(CROWD_HOME_GOAL_SLOT);
    g_matchAudioSetup.rivalryFlags[1] = c.derby;
    g_matchAudioSetup.prestigeComparison = c.prestige;
    AUDIO_matchView().period = 1;
    AUDIO_matchView().minute = c.minute;
    AUDIO_matchView().score[0] = c.home;
    AUDIO_matchView().score[1] = c.away;
    g_log.clear();
    Send(130, Words{}.I(1, 0).I(2, 1));
    EXPECT_TRUE(Logged(c.expect)) << c.name << ": " << (g_log.empty() ? "" : g_log.front());
  }
  // The next kick-off ends the celebration.
  g_log.clear();
  Send(88, Words{}.I(0, 0));
  EXPECT_TRUE(Logged("event Crowdevt_HomeGoal_END"));
}

TEST_F(MatchAudioTest, AnAwayGoalAndThePeriodEndsByMood) {
  StartAll();
  g_matchAudioSetup.home.speechLanguage = 0;  // English: boos
  AUDIO_matchView().score[0] = 0;
  AUDIO_matchView().score[1] = 1;
  AUDIO_matchView().moodLevel[0] = 2;
  Send(130, Words{}.I(1, 1).I(2, 0));
  EXPECT_EQ(Classes(), (std::vector<std::string>{"class Crowdevt_Oh_Short 2 0", "class Crowdevt_Cheer 2 0"}));
  Tick(25);
  EXPECT_TRUE(Logged("class Crowdevt_Heckles 2 0"));
  EXPECT_TRUE(Logged("class Crowdevt_Boos 2 0"));
  struct Case {
    std::int32_t mood;
    std::string first;
  } cases[] = {{0, "class Crowdevt_Boos 2 0"}, {1, "class Crowdevt_Heckles 2 0"}, {6, "class Crowdevt_Applause 2 0"}};
  for (const Case& c : cases) {
    AUDIO_matchView().moodLevel[0] = c.mood;
    g_pitchSound->applauseLockout = 0;
    g_log.clear();
    Send(3, Words{}.F(0, 100.0f).F(2, 0.0f));
    ASSERT_GE(Classes().size(), 2u) << c.mood;
    EXPECT_EQ(Classes()[0].rfind("class sfx_whistle", 0), 0u) << c.mood;
    EXPECT_EQ(Classes()[1], c.first) << c.mood;
  }
}

TEST_F(MatchAudioTest, OleStagesAtTheFourthAndSeventhPass) {
  StartAll();
  AudioMatchView& v = AUDIO_matchView();
  v.score[0] = 2;
  v.score[1] = 0;
  // Home passes from its own half (home attacks +z) to its own players.
  auto pass = [](std::int32_t side, std::int32_t key) {
    Send(84, Words{}.F(2, side == 0 ? -500.0f : 500.0f).I(3, side).I(4, 0x2).I(5, 40).I(8, key).I(9, 1));
  };
  const struct {
    int passes;
    std::int32_t stage;
  } stages[] = {{3, 0}, {4, 1}, {6, 1}, {7, 2}, {9, 2}};
  int made = 0;
  for (const auto& st : stages) {
    for (; made < st.passes; ++made) pass(0, 10 + made % 2);
    EXPECT_EQ(g_crowdReactions->oleStage, st.stage) << st.passes << " passes";
  }
  EXPECT_TRUE(Logged("class crowdevt_multiplepasses 1 0"));
  // The same player passing twice does not count; the away side's pass and
  // a level score reset the count.
  pass(0, 11);
  pass(0, 11);
  pass(1, 20);
  EXPECT_EQ(g_crowdReactions->oleCount, 0);
  EXPECT_EQ(g_crowdReactions->oleSide, 1);
  v.score[0] = 1;
  v.score[1] = 1;
  for (int i = 0; i < 8; ++i) pass(0, 30 + i % 2);
  EXPECT_EQ(g_crowdReactions->oleStage, 0) << "no Ole without the goal difference";
}

TEST_F(MatchAudioTest, TurnoversRestartWatchEndWhistlesAndShame) {
  StartAll();
  AudioMatchView& v = AUDIO_matchView();
  // Two turnovers 10 ticks apart give one reaction; after the delay again.
  const Words lost = Words{}.I(0, 0).I(3, 0x400).I(4, 5);
  v.tick = 1000;
  Send(91, lost);
  EXPECT_EQ(g_crowdReactions->lastTurnoverTick, 1000);
  v.tick = 1010;
  Send(91, lost);
  EXPECT_EQ(g_crowdReactions->lastTurnoverTick, 1000);
  v.tick = 1000 + g_audioTuning.SFX_TURNOVER_REACTION_TIME_DELAY;
  Send(91, lost);
  EXPECT_EQ(g_crowdReactions->lastTurnoverTick, v.tick);

  // The kick-off not taken: whistles 0 after 985 ticks, anger at 1155.
  v.tick = 0;
  v.playState = 8;
  Send(111, Words{}.I(3, 1));
  g_log.clear();
  Tick(984);
  EXPECT_FALSE(Logged("class Crowdevt_Whistles 0 0"));
  Tick(1);
  EXPECT_TRUE(Logged("class Crowdevt_Whistles 0 0"));
  EXPECT_FALSE(Logged("class crowdevt_angry 0 0"));
  Tick(170);
  EXPECT_TRUE(Logged("class crowdevt_angry 0 0"));
  EXPECT_TRUE(Logged("class Crowdevt_Whistles 1 0"));
  Send(88, Words{}.I(0, 1));
  EXPECT_FALSE(g_crowdReactions->restartWatch) << "the kick-off taken stops the watch";

  // End whistles: an English crowd leading 1-0 in minute 88 of the second
  // half, once; a French-speaking one never.
  struct EndCase {
    std::int32_t language, minute, home, away;
    bool whistles;
  } ends[] = {{0, 88, 1, 0, true}, {1, 88, 1, 0, false}, {0, 87, 1, 0, false}, {0, 88, 2, 0, false}};
  for (const EndCase& e : ends) {
    SFX_stopLoop(CROWD_END_WHISTLES_SLOT);
    g_crowdReactions->endWhistlesRunning = false;
    g_matchAudioSetup.home.speechLanguage = e.language;
    v.playState = 9;
    v.period = 1;
    v.minute = e.minute;
    v.score[0] = e.home;
    v.score[1] = e.away;
    g_log.clear();
    Tick(3);
    int count = 0;
    for (const std::string& l : g_log) count += l == "class Crowdevt_Endmatch_Whistles 0 0";
    EXPECT_EQ(count, e.whistles ? 1 : 0) << e.language << " " << e.minute << " " << e.home;
  }

  // Shame: three down, mood 1, past minute 30, holding the ball in its own
  // half: disapproval every 500 to 749 ticks.
  SFX_stopLoop(CROWD_END_WHISTLES_SLOT);
  g_matchAudioSetup.home.speechLanguage = 1;  // whistles
  v.period = 0;
  v.minute = 31;
  v.score[0] = 0;
  v.score[1] = 3;
  v.moodLevel[0] = 1;
  v.carrier = AudioCarrierView{true, 0, 4, 0.0f, -900.0f, 2520.0f, false, 500.0f, false, 3};
  std::vector<std::int32_t> at;
  for (int i = 0; i < 2400; ++i) {
    g_log.clear();
    g_pitchSound->ohLockout = 0;
    Tick();
    if (Logged("class Crowdevt_Whistles 0 0")) at.push_back(v.tick);
  }
  ASSERT_GE(at.size(), 3u);
  for (std::size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], 500);
    EXPECT_LT(at[i] - at[i - 1], 750);
  }
  // Not in a practice mode.
  v.practiceMode = 20;
  int shamed = 0;
  for (int i = 0; i < 2400; ++i) {
    g_log.clear();
    Tick();
    shamed += Logged("class Crowdevt_Whistles 0 0");
  }
  EXPECT_EQ(shamed, 0);
  v.practiceMode = 0;
}

TEST_F(MatchAudioTest, SavesShootOutsAndNearMisses) {
  StartAll();
  AudioMatchView& v = AUDIO_matchView();
  v.moodLevel[0] = 0;
  g_matchAudioSetup.home.speechLanguage = 0;
  // A home shot from 40 or 50 yards, saved by the away goalkeeper.
  struct Case {
    float yards;
    bool full;
  } cases[] = {{40, true}, {50, false}};
  for (const Case& c : cases) {
    Send(84, Words{}.F(0, 0.0f).F(2, -2520.0f + c.yards * 48.0f).I(3, 0).I(4, 0x4).I(5, 80));
    g_log.clear();
    g_pitchSound->ohLockout = 0;
    Send(85, Words{}.F(1, 0.0f).F(3, -2520.0f).I(4, 1).I(5, 2).I(6, 30).I(7, 1));
    EXPECT_EQ(Logged("class Crowdevt_Oh_Short 2 0"), c.full) << c.yards;
    EXPECT_TRUE(Logged("class sfx_catch " + std::to_string(SFX_soundPosition(0.0f, -2520.0f).azimuth) + " " +
                       std::to_string(std::min(500, SFX_soundPosition(0.0f, -2520.0f).distance))))
        << "the goalkeeper's catch, " << c.yards;
    Tick(50);
    EXPECT_EQ(Logged("class Crowdevt_Boos 2 0"), c.full) << c.yards;
  }
  // A second save by the home goalkeeper within 4 s goes to the cheer rule.
  Send(84, Words{}.F(2, 2520.0f - 30 * 48.0f).I(3, 1).I(4, 0x4));
  g_log.clear();
  Send(85, Words{}.F(3, 2520.0f).I(4, 0).I(5, 2).I(7, 1));
  EXPECT_FALSE(Logged("class Crowdevt_Cheer 2 0")) << "the first: an oh";
  Tick(100);
  g_log.clear();
  Send(85, Words{}.F(3, 2520.0f).I(4, 0).I(5, 2).I(7, 1));
  EXPECT_TRUE(Logged("class Crowdevt_Cheer 2 0")) << "the second, within 4 s";

  // The shoot-out: the home goalkeeper saves with mood 1; the whistle after
  // adds nothing.
  v.playState = 6;
  v.moodLevel[0] = 1;
  SFX_stopLoop(CROWD_HOME_GOAL_SLOT);
  g_log.clear();
  Send(85, Words{}.I(4, 0).I(5, 2));
  EXPECT_TRUE(Logged("class Crowdevt_HomeGoal 2 0"));
  SFX_stopLoop(CROWD_HOME_GOAL_SLOT);
  g_log.clear();
  Send(60, Words{}.I(3, 1));
  EXPECT_EQ(Classes().size(), 1u) << "only the whistle";
  Send(60, Words{}.I(3, 1));
  EXPECT_TRUE(Logged("class Crowdevt_HomeGoal 2 0")) << "the next kick's whistle reacts";

  // An away near miss: jeers after 0.5 s from an English crowd, applause
  // from a French-speaking one.
  v.playState = 9;
  v.moodLevel[0] = 3;
  for (std::int32_t language : {0, 1}) {
    g_matchAudioSetup.home.speechLanguage = language;
    g_pitchSound->applauseLockout = 0;
    g_pitchSound->ohLockout = 0;
    Send(84, Words{}.I(3, 1).I(4, 0x4));
    Send(19, Words{}.I(1, 1).I(2, 10).I(3, 10));
    g_log.clear();
    Tick(25);
    EXPECT_TRUE(Logged(language == 0 ? "class Crowdevt_jeers 2 0" : "class Crowdevt_Applause 1 0")) << language;
  }
}

// ---- crowd rules by event -------------------------------------------------------------

// A pitch with the home side attacking +z, players placed by key, and the
// periodic player calls and crowd elements out of the way.
class CrowdRulesTest : public MatchAudioTest {
 protected:
  void SetUp() override {
    MatchAudioTest::SetUp();
    StartAll();
    g_aiSit = AiSituationMemory{};
    AudioMatchView& v = AUDIO_matchView();
    v.attackedGoalZ[0] = 2520.0f;
    v.attackedGoalZ[1] = -2520.0f;
    g_audioTuning.SFX_PLAYER_CALLS_FREQUENCY = 1 << 30;
    g_audioTuning.SFX_CROWD_ELEMENTS_FREQUENCY = 1 << 30;
  }
  static AudioPlayerView& Put(std::int32_t side, std::int32_t slot, std::int32_t key, float x, float z) {
    AudioPlayerView& p = AUDIO_matchView().players[side][slot];
    p = AudioPlayerView{};
    p.key = key;
    p.side = side;
    p.formationSlot = slot;
    p.x = x;
    p.z = z;
    return p;
  }
  // The crowd's posts of an event and the 3 s after it (the delayed ones).
  std::vector<std::string> After(std::int32_t id, const Words& w) {
    g_log.clear();
    g_pitchSound->ohLockout = g_pitchSound->applauseLockout = 0;
    Send(id, w);
    Tick(150);
    std::vector<std::string> out;
    for (const std::string& l : Classes())
      if (l.find("Crowdevt_") != std::string::npos || l.find("crowdevt_") != std::string::npos ||
          l.find("Tunnel") != std::string::npos || l.find("NIS_FLASH") != std::string::npos)
        out.push_back(l);
    return out;
  }
};

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
  return out;
}

// The booking step's record as the rules send it: the card, side, penalty,
// second yellow and referee words are read where the record puts them, past
// the offender pointer's two words.
TEST_F(CrowdRulesTest, TheBookingStepsDecisionRecordIsReadWordForWord) {
  Put(0, 6, 7, 0.0f, 0.0f);
  Put(1, 6, 18, 0.0f, 0.0f);
  g_matchAudioSetup.home.speechLanguage = 1;
  const int someone = 0;
  FoulDecisionRecord d{};
  d.offender = reinterpret_cast<const Player*>(&someone);
  d.card = 2;
  d.decision = 3;
  d.secondYellow = 1;
  d.penalty = 1;
  d.offenderSide = 0;
  d.referee[0] = 120.0f;
  d.referee[2] = -2400.0f;
  g_log.clear();
  g_pitchSound->ohLockout = g_pitchSound->applauseLockout = 0;
  EVENTBUS_send<116>(d);
  EXPECT_TRUE(g_aiSit.booking);
  EXPECT_TRUE(g_aiSit.penalty);
  EXPECT_EQ(g_aiSit.decisionKind, 3) << "a second yellow";
  EXPECT_EQ(g_aiSit.foulB, 1);
  EXPECT_TRUE(g_aiSit.decisionBlock) << "challenge lines wait for the decision";
  Tick(150);
  // A penalty given away by the home side: anger, then whistles 1.
  std::vector<std::string> crowd;
  for (const std::string& l : Classes())
    if (l.find("rowdevt_") != std::string::npos) crowd.push_back(l);
  EXPECT_EQ(Join(crowd), "class crowdevt_angry 0 0, class Crowdevt_Whistles 1 0");
  // A straight red for the away side: the card word says red, the record
  // no second yellow.
  d.secondYellow = 0;
  d.penalty = 0;
  d.decision = 4;
  d.offenderSide = 1;
  // Until the free kick is taken the first decision is the one kept.
  EVENTBUS_send<116>(d);
  EXPECT_EQ(g_aiSit.decisionKind, 3);
  EVENTBUS_send(100);
  EVENTBUS_send<116>(d);
  EXPECT_EQ(g_aiSit.decisionKind, 4);
  EXPECT_FALSE(g_aiSit.penalty);
  EXPECT_EQ(g_crowdReactions->pendingCard, 2);
}

TEST_F(CrowdRulesTest, FreeKicksTacklesOffencesAndFouls) {
  AudioMatchView& v = AUDIO_matchView();
  g_matchAudioSetup.home.speechLanguage = 0;  // boos
  Put(0, 5, 6, 0.0f, 2300.0f);    // a home player inside the box he attacks
  Put(0, 6, 7, 0.0f, 0.0f);       // a home player at the centre spot
  Put(1, 5, 17, 0.0f, -2300.0f);  // an away player inside the box he attacks
  Put(1, 6, 18, 0.0f, 0.0f);
  struct Case {
    const char* what;
    std::int32_t mood;
    std::int32_t id;
    Words payload;
    std::vector<std::string> want;
  } cases[] = {
      {"free kick against an away player in the box he attacks", 3, 2, Words{}.I(3, 17).I(4, 1),
       {"class Crowdevt_Cheer 2 0"}},
      {"against an away player elsewhere", 3, 2, Words{}.I(3, 18).I(4, 1), {"class Crowdevt_Applause 1 0"}},
      {"against a home player in the box he attacks", 3, 2, Words{}.I(3, 6).I(4, 0),
       {"class Crowdevt_Oh_Short 2 2", "class Crowdevt_Heckles 1 0"}},
      {"against a home player elsewhere", 3, 2, Words{}.I(3, 7).I(4, 0), {"class Crowdevt_Oh_Short 2 0"}},
      {"an away tackler's foul tackle", 3, 122, Words{}.I(0, 18).I(1, 1).I(2, 7).I(3, 3),
       {"class crowdevt_angry 0 0", "class Crowdevt_Boos 2 0"}},
      {"a home tackler's foul tackle", 3, 122, Words{}.I(0, 7).I(1, 0).I(2, 18).I(3, 3),
       {"class Crowdevt_jeers 2 0", "class Crowdevt_Applause 1 0"}},
      {"a home tackler wins the ball", 3, 122, Words{}.I(0, 7).I(1, 0).I(2, 18).I(3, 1),
       {"class Crowdevt_Oh_Short 0 1"}},
      {"an away tackler wins the ball", 3, 122, Words{}.I(0, 18).I(1, 1).I(2, 7).I(3, 2),
       {"class Crowdevt_Oh_Short 0 2"}},
      {"a tackle without outcome", 3, 122, Words{}.I(0, 18).I(1, 1).I(2, 7).I(3, 0), {}},
      {"an away offence on a victim in the box he attacks", 3, 55, Words{}.I(0, 18).I(1, 1).I(2, 6).I(3, 0),
       {"class crowdevt_angry 0 0"}},
      {"an away offence in midfield", 3, 55, Words{}.I(0, 18).I(1, 1).I(2, 7).I(3, 0),
       {"class Crowdevt_Oh_Short 2 2"}},
      {"a home offence", 3, 55, Words{}.I(0, 7).I(1, 0).I(2, 18).I(3, 1), {}},
      {"a foul waved on", 3, 119, Words{}.I(0, 0), {"class Crowdevt_Applause 1 0"}},
  };
  for (const Case& c : cases) {
    v.moodLevel[0] = c.mood;
    EXPECT_EQ(Join(After(c.id, c.payload)), Join(c.want)) << c.what;
  }
  // A foul on a victim inside the box he attacks: anger, boos and heckles.
  Send(55, Words{}.I(0, 18).I(1, 1).I(2, 6).I(3, 0));
  EXPECT_EQ(Join(After(119, Words{}.I(0, 1))),
            "class crowdevt_angry 0 0, class Crowdevt_Boos 2 0, class Crowdevt_Heckles 1 0");
  // Kind 5 forgets the victim: the foul then draws nothing.
  Send(55, Words{}.I(0, 18).I(1, 1).I(2, 6).I(3, 0).I(4, 5));
  EXPECT_EQ(Join(After(119, Words{}.I(0, 1))), "");
  // Moods 0 and 6 leave a midfield foul alone.
  for (std::int32_t mood : {0, 6}) {
    v.moodLevel[0] = mood;
    Send(55, Words{}.I(0, 18).I(1, 1).I(2, 7).I(3, 0));
    EXPECT_EQ(Join(After(119, Words{}.I(0, 1))), "") << mood;
  }
}

// In the scripted practices (modes 30 to 34) the crowd leaves the
// offences, fouls, decisions, cues, substitutions and kick-offs alone; in
// a match each of them draws a reaction.
TEST_F(CrowdRulesTest, TheScriptedPracticesDrawNoCrowdOnTheRulesEvents) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 6, 7, 0.0f, 0.0f);
  Put(1, 6, 18, 0.0f, 0.0f);
  v.moodLevel[0] = 3;
  const struct {
    const char* what;
    std::int32_t id;
    Words payload;
  } events[] = {
      {"an away offence in midfield", 55, Words{}.I(0, 18).I(1, 1).I(2, 7).I(3, 0)},
      {"the foul waved on", 119, Words{}.I(0, 0)},
      {"a penalty given away by a home player",
       116, Words{}.I(AUDIOEVT_FOUL_CARD, 0).I(AUDIOEVT_FOUL_SIDE, 0).I(AUDIOEVT_FOUL_PENALTY, 1)},
      {"the presentation's cue 3", 179, Words{}.I(0, 3)},
      {"a home substitution", 6, Words{}.I(0, 0).I(1, 0).I(2, 7)},
      {"a kick-off taken", 88, Words{}.I(0, 1)},
  };
  for (const std::int32_t practice : {0, 32}) {
    v.practiceMode = practice;
    for (const auto& e : events)
      EXPECT_EQ(After(e.id, e.payload).empty(), practice == 32) << e.what << " in practice mode " << practice;
  }
  v.practiceMode = 0;
}

TEST_F(CrowdRulesTest, BookingsCardsAndTheTunnel) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 6, 7, 0.0f, 0.0f);
  Put(1, 6, 18, 0.0f, 0.0f);
  // A penalty given away by a home player, before a French-speaking crowd:
  // anger, then whistles 1.
  g_matchAudioSetup.home.speechLanguage = 1;
  EXPECT_EQ(Join(After(116, Words{}.I(AUDIOEVT_FOUL_CARD, 0).I(AUDIOEVT_FOUL_SIDE, 0).I(AUDIOEVT_FOUL_PENALTY, 1))), "class crowdevt_angry 0 0, class Crowdevt_Whistles 1 0");
  // A penalty for the home side that was near the box: cheer and applause.
  EXPECT_EQ(Join(After(116, Words{}.I(AUDIOEVT_FOUL_CARD, 0).I(AUDIOEVT_FOUL_SIDE, 1).I(AUDIOEVT_FOUL_PENALTY, 1).I(AUDIOEVT_FOUL_NEAR_BOX, 1))),
            "class Crowdevt_Cheer 2 0, class Crowdevt_Applause 2 0");
  // A yellow card for an away player: anger and boos at the decision; the
  // card's cue then by mood.
  g_matchAudioSetup.home.speechLanguage = 0;
  struct Card {
    std::int32_t card, side, mood;
    const char* cue;
  } cards[] = {
      {1, 1, 1, "class Crowdevt_Applause 2 0"},
      {1, 1, 2, "class Crowdevt_Applause 0 0"},
      {1, 1, 4, "class Crowdevt_Applause 1 0"},
      {1, 1, 0, ""},
      {2, 1, 0, "class Crowdevt_Applause 0 0"},
      {2, 1, 3, "class Crowdevt_Cheer 2 0, class Crowdevt_Applause 2 0"},
      {2, 0, 0, "class Crowdevt_Boos 2 0, class Crowdevt_Heckles 2 0, class Crowdevt_Boos 2 0"},
      {2, 0, 6, "class Crowdevt_Boos 2 0, class Crowdevt_Heckles 2 0"},
  };
  for (const Card& c : cards) {
    v.moodLevel[0] = c.mood;
    Send(116, Words{}.I(AUDIOEVT_FOUL_CARD, c.card).I(AUDIOEVT_FOUL_SIDE, c.side));
    EXPECT_EQ(g_crowdReactions->pendingCard, c.card);
    Tick(150);
    EXPECT_EQ(Join(After(179, Words{}.I(0, 1))), c.cue) << c.card << " " << c.side << " " << c.mood;
    EXPECT_EQ(g_crowdReactions->pendingCard, 0);
  }
  // A home yellow with mood 5 draws nothing, unless the side already has
  // more than two cards.
  v.moodLevel[0] = 5;
  Send(116, Words{}.I(AUDIOEVT_FOUL_CARD, 1).I(AUDIOEVT_FOUL_SIDE, 0));
  Tick(150);
  EXPECT_EQ(Join(After(179, Words{}.I(0, 2))), "");
  v.cardCount[0][0] = 3;
  Send(116, Words{}.I(AUDIOEVT_FOUL_CARD, 1).I(AUDIOEVT_FOUL_SIDE, 0));
  Tick(150);
  EXPECT_EQ(Join(After(179, Words{}.I(0, 2))), "class crowdevt_angry 0 0, class Crowdevt_Heckles 2 0, class Crowdevt_Boos 2 0");
  // The tunnel filter and the flash.
  const std::string ramp = std::to_string(g_audioTuning.SFX_NIS_FILTER_RAMP_SHORT);
  EXPECT_EQ(Join(After(179, Words{}.I(0, 56))), "event Tunnel_EQ_On");
  EXPECT_EQ(Join(After(179, Words{}.I(0, 57).I(1, 1))),
            "event Tunnel_EQ_Off, class Crowdevt_Cheer 2 0, class Crowdevt_Cheer 2 0, class Crowdevt_Applause 2 0");
  EXPECT_EQ(Join(After(179, Words{}.I(0, 59))), "event Tunnel_EQ_Off");
  EXPECT_EQ(Join(After(179, Words{}.I(0, 60))), "class NIS_FLASH 0 0");
  // A booking stops a running end-whistles loop and marks the next kick:
  // a shot after it draws no shot start.
  g_matchAudioSetup.home.speechLanguage = 0;
  SFX_startLoop(0, CROWD_END_WHISTLES_SLOT, 0);
  g_crowdReactions->endWhistlesRunning = true;
  Send(116, Words{}.I(AUDIOEVT_FOUL_SIDE, 1));
  EXPECT_FALSE(g_crowdReactions->endWhistlesRunning);
  Tick(150);
  Put(0, 9, 10, 0.0f, 1800.0f);
  const Words shot = Words{}.F(2, 1800.0f).I(3, 0).I(4, 0x4).I(8, 10);
  EXPECT_EQ(Join(After(84, shot)), "") << "the first kick after a booking";
  EXPECT_EQ(Join(After(84, shot)), "event Crowdevt_Shot_BEGIN");
}

TEST_F(CrowdRulesTest, ContactsBallsOutSubstitutionsAndReachedBalls) {
  AudioMatchView& v = AUDIO_matchView();
  g_matchAudioSetup.home.speechLanguage = 0;
  Put(0, 4, 5, 0.0f, -2000.0f);  // home, in his own third
  Put(1, 4, 15, 0.0f, 2000.0f);  // away, in his own third
  Put(0, 9, 10, 0.0f, 2000.0f);  // home, in his attacking third
  Put(0, 6, 7, 0.0f, 0.0f).rating = 80;
  struct Case {
    const char* what;
    std::int32_t mood;
    std::int32_t id;
    Words payload;
    const char* want;
  } cases[] = {
      {"an away defender's hard contact, mood 0", 0, 136, Words{}.I(0, 15).I(1, 1),
       "class Crowdevt_Oh_Short 2 2, class crowdevt_angry 0 0, class Crowdevt_Heckles 1 0"},
      {"mood 2", 2, 136, Words{}.I(0, 15).I(1, 1), "class Crowdevt_Oh_Short 2 2"},
      {"mood 5", 5, 75, Words{}.I(0, 15).I(1, 1).I(2, 0x4), "class Crowdevt_Oh_Short 2 1, class Crowdevt_Applause 2 0"},
      {"a home defender's", 3, 136, Words{}.I(0, 5).I(1, 0), "class Crowdevt_Oh_Short 2 1, class Crowdevt_Applause 1 0"},
      {"a home attacker's", 3, 136, Words{}.I(0, 10).I(1, 0), "class Crowdevt_Oh_Short 2 0"},
      {"a midfield contact", 3, 136, Words{}.I(0, 7).I(1, 0), ""},
      {"a light contact in the attacking third", 3, 75, Words{}.I(0, 10).I(1, 0).I(2, 0x2),
       "class Crowdevt_Oh_Short 2 0"},
      {"a light contact without bit 1", 3, 75, Words{}.I(0, 10).I(1, 0), ""},
      {"a home player puts it out, mood 2", 2, 57, Words{}.I(0, 7).I(1, 0).I(2, 1),
       "class Crowdevt_Oh_Short 2 0, class crowdevt_angry 0 0, class Crowdevt_Heckles 1 0"},
      {"without the event flag", 2, 57, Words{}.I(0, 7).I(1, 0), ""},
      {"a home star off late, level", 3, 6, Words{}.I(0, 0).I(1, 7),
       "class Crowdevt_Cheer 2 0, class Crowdevt_Applause 2 0"},
      {"another home player off", 3, 6, Words{}.I(0, 0).I(1, 10), "class Crowdevt_Applause 1 0"},
      {"a home player reaches a pass in his attacking third", 3, 142, Words{}.I(0, 10).I(1, 0).I(2, 1),
       "class Crowdevt_Applause 1 0, class Crowdevt_Cheer 2 0"},
      {"reach kind 4 in midfield", 3, 142, Words{}.I(0, 7).I(1, 0).I(2, 4), "class Crowdevt_Applause 1 0"},
      {"reach kind 2", 3, 142, Words{}.I(0, 10).I(1, 0).I(2, 2), ""},
      {"an away player reaches it", 3, 142, Words{}.I(0, 15).I(1, 1).I(2, 1), ""},
  };
  v.period = 1;
  v.minute = 80;
  for (const Case& c : cases) {
    v.moodLevel[0] = c.mood;
    EXPECT_EQ(Join(After(c.id, c.payload)), c.want) << c.what;
  }
  // The home defender's hard contact holds the oh for 360 ticks; a restart
  // whistle inside the hold is noted, and the ball going out clears it.
  Send(136, Words{}.I(0, 5).I(1, 0));
  EXPECT_TRUE(g_crowdReactions->ohHoldOn);
  Send(58);
  EXPECT_TRUE(g_crowdReactions->whistleInHold);
  Send(57, Words{}.I(0, 7).I(1, 0));
  EXPECT_FALSE(g_crowdReactions->whistleInHold);
  Tick(359);
  EXPECT_TRUE(g_crowdReactions->ohHoldOn);
  Tick(1);
  EXPECT_FALSE(g_crowdReactions->ohHoldOn);
  // A falling player makes the collision sound; pressure keeps the crowd
  // quiet when he puts the ball out.
  Put(0, 6, 7, 0.0f, 0.0f).stateWord = 37;
  g_log.clear();
  Send(75, Words{}.I(0, 7).I(1, 0));
  EXPECT_EQ(Classes().size(), 1u);
  EXPECT_EQ(Classes()[0].rfind("class sfx_collision", 0), 0u);
  Put(0, 6, 7, 0.0f, 0.0f).pressure = 0.25f;
  v.moodLevel[0] = 2;
  EXPECT_EQ(Join(After(57, Words{}.I(0, 7).I(1, 0).I(2, 1))), "");
  // Nobody named: the rules that need a player stay quiet; a free kick
  // against nobody counts as one against the away side.
  const struct {
    std::int32_t id;
    Words payload;
    const char* want;
  } nobody[] = {{2, Words{}.I(4, 2), "class Crowdevt_Applause 1 0"},
                {6, Words{}.I(0, 2), ""},
                {6, Words{}.I(0, 0), "class Crowdevt_Applause 1 0"},
                {55, Words{}.I(1, 2).I(3, 2), ""},
                {57, Words{}.I(1, 2).I(2, 1), ""},
                {75, Words{}.I(1, 2).I(2, 0x6), ""},
                {119, Words{}.I(0, 1), ""},
                {122, Words{}.I(1, 2).I(3, 3), ""},
                {136, Words{}.I(1, 2), ""},
                {142, Words{}.I(1, 2).I(2, 1), ""},
                {143, Words{}.I(1, 2).I(2, 1), ""}};
  Send(55, Words{}.I(4, 5));  // no victim remembered
  for (const auto& n : nobody) EXPECT_EQ(Join(After(n.id, n.payload)), n.want) << n.id;
}

TEST_F(CrowdRulesTest, TouchesBackToTheKeeperAndSkillMoves) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 0, 1, 0.0f, -2400.0f);  // the home goalkeeper
  Put(0, 4, 5, 0.0f, -1800.0f);
  Put(1, 0, 12, 0.0f, 2400.0f);  // the away goalkeeper
  Put(1, 4, 15, 0.0f, 1800.0f);
  const Words backHeader = Words{}.F(2, -1800.0f).I(3, 0).I(4, 0x800).I(8, 5);
  // A home header back to the home goalkeeper from 12.5 yards: applause;
  // from 30 yards: nothing.
  Send(84, backHeader);
  EXPECT_EQ(Join(After(81, Words{}.I(4, 0).I(5, 1))), "class Crowdevt_Applause 1 0");
  Send(84, Words{}.F(2, -1000.0f).I(3, 0).I(4, 0x800).I(8, 5));
  EXPECT_EQ(Join(After(81, Words{}.I(4, 0).I(5, 1))), "");
  // An away player's pass back to the away goalkeeper, the away side
  // leading late on: the crowd whistles or boos it.
  v.period = 1;
  v.minute = 65;
  v.score[1] = 1;
  g_matchAudioSetup.home.speechLanguage = 1;
  Send(84, Words{}.F(2, 1000.0f).I(3, 1).I(4, 0x2).I(8, 15));
  EXPECT_EQ(Join(After(81, Words{}.I(4, 1).I(5, 12).I(6, 0x2))), "class Crowdevt_Whistles 2 0");
  v.minute = 55;
  EXPECT_EQ(Join(After(81, Words{}.I(4, 1).I(5, 12).I(6, 0x2))), "") << "not before minute 60";
  // A home touch after a kick with a second flag byte: applause.
  Send(84, Words{}.F(2, -1000.0f).I(3, 0).I(4, 0x2).I(8, 5).I(13, 1));
  EXPECT_EQ(Join(After(80, Words{}.I(4, 0).I(5, 5).I(6, 0x2))), "class Crowdevt_Applause 1 0");
  // Skill moves: a home side two up at Ole stage 1 goes strong.
  v.score[0] = 3;
  v.score[1] = 1;
  g_crowdReactions->oleSide = 0;
  g_crowdReactions->oleStage = 1;
  EXPECT_EQ(Join(After(143, Words{}.I(0, 5).I(1, 0).I(2, 1))), "class crowdevt_multiplepasses 2 0");
  EXPECT_EQ(g_crowdReactions->oleStage, 2);
  EXPECT_EQ(Join(After(143, Words{}.I(0, 5).I(1, 0).I(2, 1))), "") << "already strong";
  g_crowdReactions->oleStage = 1;
  EXPECT_EQ(Join(After(143, Words{}.I(0, 5).I(1, 0).I(2, 0))), "") << "a failed move";
  EXPECT_EQ(Join(After(143, Words{}.I(0, 15).I(1, 1).I(2, 1))), "") << "a change of side resets the count";
  EXPECT_EQ(g_crowdReactions->oleSide, 1);
  EXPECT_EQ(g_crowdReactions->oleStage, 0);
}

TEST_F(CrowdRulesTest, KicksOpenTheKeeperWindowStartShotsAndApplaud) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 0, 1, 0.0f, -2400.0f);
  Put(0, 9, 10, 0.0f, 1800.0f);
  Put(0, 3, 4, 0.0f, -2300.0f);  // a home defender in his own goal area
  // The goalkeeper's pass out of his own third opens the 180-tick window.
  Send(84, Words{}.F(2, -2400.0f).I(3, 0).I(4, 0x2).I(8, 1));
  EXPECT_EQ(g_crowdReactions->keeperKickWindow, 180);
  Send(81, Words{}.I(5, 10));
  EXPECT_EQ(g_crowdReactions->keeperKickWindow, 0) << "a touch closes it";
  // A shot from 15 yards: the shot start after 0.25 s; from 50 yards (the
  // limit is 45): nothing; in a small stadium: nothing.
  struct Shot {
    float yards;
    bool small;
    bool start;
  } shots[] = {{15, false, true}, {44, false, true}, {46, false, false}, {15, true, false}};
  for (const Shot& s : shots) {
    g_audioMatchContext.smallStadium = s.small;
    g_log.clear();
    Send(84, Words{}.F(2, 2520.0f - s.yards * 48.0f).I(3, 0).I(4, 0x4).I(8, 10));
    EXPECT_FALSE(Logged("event Crowdevt_Shot_BEGIN")) << "not at once";
    Tick(13);
    EXPECT_EQ(Logged("event Crowdevt_Shot_BEGIN"), s.start) << s.yards << " " << s.small;
  }
  g_audioMatchContext.smallStadium = false;
  // A flagged kick: applause 1 after 0.5 s, or a cheer and applause 2 in
  // the home side's own goal area.
  v.moodLevel[0] = 3;
  EXPECT_EQ(Join(After(84, Words{}.F(2, 0.0f).I(3, 0).I(4, 0x2).I(8, 10).I(12, 1))), "class Crowdevt_Applause 1 0");
  EXPECT_EQ(Join(After(84, Words{}.F(2, -2300.0f).I(3, 0).I(4, 0x2).I(8, 4).I(12, 1))),
            "class Crowdevt_Cheer 2 0, class Crowdevt_Applause 2 0");
  EXPECT_EQ(Join(After(84, Words{}.F(2, 0.0f).I(3, 1).I(4, 0x2).I(8, 10).I(12, 1))), "") << "an away kick";
}

TEST_F(CrowdRulesTest, PlayerCallsCrowdElementsAndThreatCheers) {
  AudioMatchView& v = AUDIO_matchView();
  g_matchAudioSetup.home.speechLanguage = 3;
  g_matchAudioSetup.away.speechLanguage = 5;
  g_audioTuning.SFX_PLAYER_CALLS_FREQUENCY = 100;
  g_audioTuning.SFX_PLAYER_CALL_INPLAY_CHANCE_PER_ATTEMPT = 100;
  g_audioTuning.SFX_PLAYER_CALL_OUTPLAY_CHANCE_PER_ATTEMPT = 100;
  // With someone on the ball, a call in his side's language once the
  // counter passes the frequency; none without a carrier.
  v.carrier = AudioCarrierView{true, 1, 4, 0.0f, 0.0f, -2520.0f, false, 500.0f, false, 15};
  g_log.clear();
  Tick(100);
  EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& l) { return l.rfind("class playercalls", 0) == 0; }), 0);
  Tick(1);
  EXPECT_TRUE(std::any_of(g_log.begin(), g_log.end(), [](const std::string& l) { return l.rfind("class playercalls05", 0) == 0; }));
  // Out of play: calls at half the frequency, from far away.
  v.playState = 8;
  g_log.clear();
  Tick(51);
  EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(),
                          [](const std::string& l) { return l == "class playercalls03 500 0" || l == "class playercalls05 500 0"; }),
            1);
  // Crowd elements: every time the counter passes the frequency.
  g_pitchSound->elementsEnabled = true;
  g_audioTuning.SFX_PLAYER_CALLS_FREQUENCY = 1 << 30;
  g_audioTuning.SFX_CROWD_ELEMENTS_FREQUENCY = 60;
  g_audioTuning.SFX_CROWD_ELEMENTS_CHANCE_PER_ATTEMPT = 100;
  v.playState = 9;
  g_crowdReactions->elementCounter = 0;
  g_log.clear();
  Tick(183);
  EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& l) { return l.rfind("class elements_", 0) == 0; }), 3);
  g_audioTuning.SFX_CROWD_ELEMENTS_FREQUENCY = 1 << 30;
  // A home threat in the attacking third: two cheers, once for him.
  v.carrier = AudioCarrierView{true, 0, 9, 0.0f, 1500.0f, 2520.0f, true, 500.0f, false, 10};
  auto cheers = [] {
    return std::count(g_log.begin(), g_log.end(), std::string("class Crowdevt_Cheer 2 0"));
  };
  g_log.clear();
  Tick(20);
  EXPECT_EQ(cheers(), 2);
  g_log.clear();
  Tick(20);
  EXPECT_EQ(cheers(), 0) << "once";
  // An away threat: the shot start.
  v.carrier = AudioCarrierView{true, 1, 9, 0.0f, -1500.0f, -2520.0f, true, 500.0f, false, 20};
  g_crowdReactions->cheeredAttacker = g_crowdReactions->cheeredBoxEntrant = 0;
  g_log.clear();
  Tick(2);
  EXPECT_TRUE(Logged("event Crowdevt_Shot_BEGIN"));
  EXPECT_EQ(cheers(), 0);
  // A home carrier breaking into the box facing goal, nobody near: a cheer.
  v.carrier = AudioCarrierView{true, 0, 9, 0.0f, 2000.0f, 2520.0f, false, 200.0f, false, 10};
  Put(0, 9, 10, 0.0f, 2000.0f).facesAttackedGoal = true;
  g_crowdReactions->cheeredAttacker = g_crowdReactions->cheeredBoxEntrant = 0;
  g_log.clear();
  Tick(20);
  EXPECT_EQ(cheers(), 1);
  EXPECT_EQ(g_crowdReactions->cheeredBoxEntrant, 10);
}

// The front end's crowd elements: a failed draw leaves the counter so the
// next update draws again.
TEST_F(CrowdRulesTest, TheFrontEndsCrowdElements) {
  g_pitchSound->elementsEnabled = true;
  g_audioTuning.SFX_CROWD_ELEMENTS_VISIM_FREQUENCY = 10;
  g_audioTuning.SFX_CROWD_ELEMENTS_CHANCE_PER_ATTEMPT = 0;
  g_crowdReactions->elementCounter = 0;
  for (int i = 0; i < 30; ++i) CROWDREACT_updateVisualSim();
  EXPECT_EQ(g_crowdReactions->elementCounter, 30);
  g_audioTuning.SFX_CROWD_ELEMENTS_CHANCE_PER_ATTEMPT = 100;
  g_log.clear();
  CROWDREACT_updateVisualSim();
  EXPECT_EQ(g_crowdReactions->elementCounter, 0);
  EXPECT_TRUE(std::any_of(g_log.begin(), g_log.end(), [](const std::string& l) { return l.rfind("class elements_", 0) == 0; }));
}


TEST_F(CrowdRulesTest, TheGoalFrameTheNetAndTheMatchEnd) {
  AudioMatchView& v = AUDIO_matchView();
  g_matchAudioSetup.home.speechLanguage = 1;
  const Words shot = Words{}.F(2, 1800.0f).I(3, 0).I(4, 0x4).I(8, 10);
  const Words bit13Shot = Words{}.F(2, 1800.0f).I(3, 0).I(4, 0x4).I(7, 0x2000).I(8, 10);
  const Words pass = Words{}.F(2, 0.0f).I(3, 0).I(4, 0x2).I(8, 10);
  struct Case {
    const char* what;
    std::int32_t playState, mood;
    const Words* kick;
    bool inGoal;
    const char* want;
  } cases[] = {
      {"a shot on the post, mood 0", 9, 0, &shot, false,
       "class Crowdevt_Oh_Short 2 2, class crowdevt_angry 0 0, class Crowdevt_Heckles 1 0"},
      {"mood 4", 9, 4, &shot, false, "class Crowdevt_Oh_Short 2 1, class Crowdevt_Applause 1 0"},
      {"in off the post", 9, 3, &shot, true, "class Crowdevt_Oh_Short 2 0, class Crowdevt_Cheer 2 0"},
      {"after a pass", 9, 0, &pass, false, ""},
      {"bit 13, mood 1", 9, 1, &bit13Shot, false,
       "class Crowdevt_Oh_Short 2 2, class crowdevt_angry 0 0, class Crowdevt_Boos 2 0"},
      {"bit 13, mood 6", 9, 6, &bit13Shot, false, "class Crowdevt_Oh_Short 2 1, class Crowdevt_Applause 1 0"},
      {"bit 13 in goal, mood 5", 9, 5, &bit13Shot, true,
       "class Crowdevt_Cheer 2 0, class Crowdevt_Cheer 2 0, class Crowdevt_Applause 2 0"},
      {"bit 13 in goal, mood 0", 9, 0, &bit13Shot, true,
       "class Crowdevt_Cheer 2 0, class Crowdevt_Applause 2 0, class Crowdevt_Cheer 2 0"},
      {"the shoot-out, in goal, mood 5", 6, 5, &shot, true, "event Crowdevt_HomeGoal_BEGIN, class Crowdevt_HomeGoal 2 1"},
      {"the shoot-out, saved off the post, mood 6", 6, 6, &shot, false, "class Crowdevt_Applause 2 0"},
      {"the shoot-out, mood 3", 6, 3, &shot, true, ""},
  };
  for (const Case& c : cases) {
    v.playState = c.playState;
    v.moodLevel[0] = c.mood;
    SFX_stopLoop(CROWD_HOME_GOAL_SLOT);
    g_crowdReactions->shootoutReactionGiven = false;
    g_crowdReactions->oleStage = 1;
    Send(84, *c.kick);
    std::vector<std::string> got = After(61, Words{}.F(0, 30.0f).F(3, 2520.0f).I(4, c.inGoal ? 1 : 0));
    got.erase(std::remove(got.begin(), got.end(), "event Crowdevt_HomeGoal_END"), got.end());
    EXPECT_EQ(Join(got), c.want) << c.what;
    EXPECT_EQ(g_crowdReactions->oleStage, 0) << c.what;
    EXPECT_EQ(g_crowdReactions->shootoutReactionGiven, c.playState == 6) << c.what;
  }
  // The rule that follows a shot clears what was queued before it.
  v.playState = 9;
  v.moodLevel[0] = 3;
  Send(84, shot);
  SFX_queueDelayed(1.0f, CROWD_HECKLES, 2, 0);
  EXPECT_EQ(Join(After(62, Words{}.I(4, 1))), "class Crowdevt_Oh_Short 2 0, class Crowdevt_Cheer 2 0");
  // The ball out after the last kicker's shot ends the end whistles; after
  // someone else's kick it does not.
  for (std::int32_t key : {11, 10}) {
    SFX_startLoop(0, CROWD_END_WHISTLES_SLOT, 0);
    g_crowdReactions->endWhistlesRunning = true;
    Send(84, shot);
    Send(60, Words{}.I(5, key));
    EXPECT_EQ(g_crowdReactions->endWhistlesRunning, key != 10) << key;
  }
  // The match end: the side's flag with a tally at 0 starts the home-goal
  // loop and nothing else.
  v.endValue = 0;
  EXPECT_EQ(Join(After(187, Words{})), "class Crowdevt_Cheer 2 0, class Crowdevt_Applause 2 0");
  v.endSideFlag[0] = true;
  v.endTallies[0][0] = v.endTallies[0][1] = v.endTallies[0][2] = 1;
  EXPECT_EQ(Join(After(187, Words{})), "class Crowdevt_Cheer 2 0, class Crowdevt_Applause 2 0");
  v.endTallies[0][1] = 0;
  EXPECT_EQ(Join(After(187, Words{})), "event Crowdevt_HomeGoal_BEGIN, class Crowdevt_HomeGoal 2 0");
  // A shoot-out goal by the home kicker: the loop's extra follows the
  // shoot-out's score difference, not the match score.
  SFX_stopLoop(CROWD_HOME_GOAL_SLOT);
  v.playState = 6;
  v.score[0] = 3;
  v.shootoutScoreDiff[0] = 0;
  g_log.clear();
  Send(130, Words{}.I(2, 1));
  EXPECT_TRUE(Logged("class Crowdevt_HomeGoal 2 0"));
  SFX_stopLoop(CROWD_HOME_GOAL_SLOT);
  v.shootoutScoreDiff[0] = 1;
  g_log.clear();
  Send(130, Words{}.I(2, 1));
  EXPECT_TRUE(Logged("class Crowdevt_HomeGoal 2 1"));
}

// The pitch sounds the listeners post themselves.
TEST_F(CrowdRulesTest, PitchSoundsOfTheListeners) {
  AudioMatchView& v = AUDIO_matchView();
  // The log shows a class's first two arguments: azimuth and distance.
  auto at = [](const char* cls, float x, float z) {
    const SfxPosition p = SFX_soundPosition(x, z);
    return std::string("class ") + cls + " " + std::to_string(p.azimuth) + " " +
           std::to_string(std::min(500, p.distance));
  };
  g_log.clear();
  Send(22, Words{}.F(0, 100.0f).F(2, 200.0f));
  EXPECT_TRUE(Logged(at("sfx_collision", 100.0f, 200.0f))) << "22: a collision at the second player";
  g_log.clear();
  Send(98, Words{}.F(0, -300.0f).F(2, 400.0f));
  EXPECT_TRUE(Logged(at("sfx_whistle", -300.0f, 400.0f))) << "98: a whistle at the event";
  g_log.clear();
  Send(64, Words{}.I(0, 0).F(1, 10.0f).F(3, 20.0f));
  EXPECT_TRUE(Classes().empty()) << "64 without its flag";
  Send(64, Words{}.I(0, 1).F(1, 10.0f).F(3, 20.0f).F(4, -7.9f));
  EXPECT_TRUE(Logged(at("sfx_bounce", 10.0f, 20.0f))) << "64: a bounce";
  // 101: the whistle a quarter second later, where the restart is placed.
  v.placementX = 500;
  v.placementZ = -600;
  g_log.clear();
  Send(101, Words{}.I(0, 3).I(1, 0));
  EXPECT_FALSE(Logged(at("sfx_whistle", 500.0f, -600.0f)));
  Tick(13);
  EXPECT_TRUE(Logged(at("sfx_whistle", 500.0f, -600.0f)));
  // Its restart line (event 14, kind 1) only after a restart whistle, once.
  auto restartLines = [] {
    int n = 0;
    for (const std::string& call : AUDIO_recordedCalls()) n += call.rfind("SPEECH_request 14 1 ", 0) == 0;
    return n;
  };
  AUDIO_recordedCalls().clear();
  Send(101, Words{}.I(0, 3).I(1, 0));
  EXPECT_EQ(restartLines(), 0) << "no restart whistle before it";
  Send(59, Words{}.I(4, 0));
  Send(101, Words{}.I(0, 3).I(1, 0));
  Send(101, Words{}.I(0, 3).I(1, 0));
  EXPECT_EQ(restartLines(), 1);
  // 129: a slide at the player; a home player's holds 180 ticks.
  Put(0, 4, 5, 50.0f, 60.0f);
  g_log.clear();
  Send(129, Words{}.I(0, 5).I(1, 0));
  EXPECT_TRUE(Logged(at("sfx_slide", 50.0f, 60.0f)));
  EXPECT_EQ(g_crowdReactions->event129Hold, 180);
  // 154: the tunnel filter off with the short ramp.
  g_log.clear();
  Send(154);
  EXPECT_TRUE(Logged("event Tunnel_EQ_Off"));
}

// ---- the kick record and the contact step ---------------------------------------------

TEST_F(CrowdRulesTest, TheKickRecordsDerivedFlags) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& kicker = Put(0, 9, 10, 0.0f, 1800.0f);
  struct Case {
    const char* what;
    std::int32_t flags, secondWord;
    bool sideFlag;
    float shooting;
    bool attribute, faces, wide, pairA, touched;
    bool want[7];
  } cases[] = {
      {"a plain shot", 0x4, 0, false, 0.5f, false, false, false, false, false, {0, 0, 0, 0, 1, 0, 0}},
      // The shot attribute counts with the side's shooting flag set.
      {"the shot attribute", 0x4, 0, true, 0.5f, true, false, false, false, false, {1, 0, 0, 1, 1, 0, 0}},
      {"the attribute alone", 0x4, 0, false, 0.5f, true, false, false, false, false, {0, 0, 0, 0, 1, 0, 0}},
      {"a header with it", 0x800, 0, true, 0.5f, true, false, false, false, false, {0, 0, 0, 0, 1, 0, 0}},
      {"shooting 0.7 itself", 0x4, 0, false, 0.7f, false, false, false, false, false, {0, 0, 0, 0, 1, 0, 0}},
      {"shooting above 0.7", 0x4, 0, false, 0.71f, false, false, false, false, false, {0, 0, 1, 0, 1, 0, 0}},
      {"the side's shooting flag", 0x4, 0, true, 0.5f, false, false, false, false, false, {0, 0, 0, 1, 1, 0, 0}},
      {"and bit 13", 0x4, 0x2000, true, 0.5f, false, false, false, false, false, {0, 0, 0, 0, 0, 0, 0}},
      {"and pair flag A", 0x4, 0, true, 0.5f, false, false, false, true, false, {0, 0, 0, 0, 0, 0, 0}},
      {"by the last toucher", 0x4, 0, true, 0.5f, false, false, false, false, true, {0, 0, 0, 0, 0, 0, 0}},
      {"facing the goal, wide", 0x4, 0, false, 0.5f, false, true, true, false, false, {0, 0, 0, 0, 1, 1, 1}},
      {"a pass facing the goal, wide", 0x2, 0, false, 0.5f, false, true, true, false, false, {0, 0, 0, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    kicker.shotAttribute = c.attribute ? 0.5f : 3.0f;
    kicker.facesAttackedGoal = c.faces;
    kicker.x = c.wide ? 1200.0f : 10.0f;
    kicker.facing = c.wide ? 0.25f : 0.0f;
    v.shootingValue[0] = c.shooting;
    v.shootingFlag[0] = c.sideFlag;
    Send(c.pairA ? 101 : 103, Words{});
    Send(81, Words{}.I(5, c.touched ? 10 : 99));
    Send(84, Words{}.F(2, 1800.0f).I(3, 0).I(4, c.flags).I(7, c.secondWord).I(8, 10));
    const AudioKickRecord& k = g_audioEventMemory.kick;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(k.derived[i], c.want[i]) << c.what << ", flag " << i + 1;
    EXPECT_EQ(k.pairA, c.pairA) << c.what;
  }
  // The long-run flag of the possession tracker.
  v.carrier = AudioCarrierView{true, 0, 9, 0.0f, -1000.0f, 2520.0f, false, 500.0f, false, 10};
  Tick();
  v.carrier.z = 100.0f;
  Tick(200);
  ASSERT_TRUE(g_excitement->possession.longRun);
  Send(84, Words{}.F(2, 100.0f).I(3, 0).I(4, 0x4).I(8, 10));
  EXPECT_TRUE(g_audioEventMemory.kick.derived[1]);
  // The record's other fields.
  Send(84, Words{}.F(0, 12.0f).F(1, 3.0f).F(2, 34.0f).I(3, 1).I(4, 0x20321).I(5, 40).I(11, 41).I(7, 0x2000).I(8, 10)
                .I(12, 0x1ff).I(13, 2));
  const AudioKickRecord& k = g_audioEventMemory.kick;
  EXPECT_TRUE(k.deadBall);
  EXPECT_TRUE(k.bit5);
  EXPECT_TRUE(k.bit17);
  EXPECT_TRUE(k.eitherPass);
  EXPECT_FALSE(k.shot);
  EXPECT_EQ(k.strength2, 41);
  EXPECT_EQ(k.firstFlagByte, 0xff);
  EXPECT_EQ(k.secondFlagByte, 2);
  EXPECT_FLOAT_EQ(k.z, 34.0f);
  EXPECT_EQ(g_audioEventMemory.lastShooter, 10);
  // The last shot's record outlives the kicks after it.
  Send(84, Words{}.F(0, 12.0f).I(3, 0).I(4, 0x4 | 0x8 | 0x80).I(8, 10));
  Send(84, Words{}.I(3, 1).I(4, 0x2).I(8, 16));
  EXPECT_EQ(g_audioEventMemory.kick.kicker, 16);
  EXPECT_EQ(g_audioEventMemory.shotKick.kicker, 10);
  EXPECT_EQ(g_audioEventMemory.shotKick.flags, 0x4u | 0x8u | 0x80u);
  EXPECT_FLOAT_EQ(g_audioEventMemory.shotKick.x, 12.0f);
}

TEST_F(CrowdRulesTest, TheContactStep) {
  AudioMatchView& v = AUDIO_matchView();
  Put(1, 4, 15, 0.0f, 2000.0f);  // an away defender in his own third
  Put(1, 6, 17, 0.0f, 0.0f);     // an away midfielder
  Put(0, 9, 7, 0.0f, 1500.0f);   // the home possessor
  Put(1, 9, 8, 0.0f, -1500.0f);  // the away possessor
  // The possessor and change kind are the change handler's, the scoring
  // side the goal record's.
  auto possess = [](std::int32_t scoring, std::int32_t side, std::uint32_t change) {
    g_aiScore.goal.scoringTeam = scoring;
    g_aiSit.possessor = side == 0 ? 7 : 8;
    g_aiSit.previousPossessor = 0;
    g_aiSit.changeKind = change;
  };
  struct Case {
    const char* what;
    std::int32_t id;
    Words payload;
    std::int32_t playState, scoring, possessorSide;
    std::uint32_t change;
    std::int32_t contactValue, contactMark, contactCounter, matchPhase;
    bool predicted;
    const char* want;
  } cases[] = {
      {"a block of a home shot", 75, Words{}.I(0, 15), 9, 2, 0, 0x4, 0, 0, 0, 0, false,
       "SPEECH_request 1 1 4096 0 0 0|AiAUDIO_countShotWide 15"},
      {"a goal predicted", 75, Words{}.I(0, 15), 9, 2, 0, 0x4, 0, 0, 0, 0, true, ""},
      {"not a shot", 75, Words{}.I(0, 15), 9, 2, 0, 0x1, 0, 0, 0, 0, false, ""},
      {"by his own side", 75, Words{}.I(0, 15), 9, 2, 1, 0x4, 0, 0, 0, 0, false, ""},
      {"in midfield", 75, Words{}.I(0, 17), 9, 2, 0, 0x4, 0, 0, 0, 0, false, ""},
      {"after a goal", 75, Words{}.I(0, 15), 9, 0, 0, 0x4, 0, 0, 0, 0, false, ""},
      {"out of play", 75, Words{}.I(0, 15), 8, 2, 0, 0x4, 0, 0, 0, 0, false, ""},
      {"the marked contact", 136, Words{}.I(0, 15), 9, 2, 0, 0x1, 3, 15, 2, 0, false,
       "SPEECH_request 1 1 8192 0 0 0|AiAUDIO_countShotWide 15"},
      {"a marked light contact without a shot", 75, Words{}.I(0, 15), 9, 2, 0, 0x1, 3, 15, 2, 0, false, ""},
      {"a hard contact without a shot or a mark", 136, Words{}.I(0, 15), 9, 2, 0, 0x1, 0, 0, 0, 0, false, ""},
      {"the marked contact of a shot", 136, Words{}.I(0, 15), 9, 2, 0, 0x4, 3, 15, 2, 0, false,
       "SPEECH_request 1 1 8192 0 0 0|AiAUDIO_countShotWide 15"},
      {"counted once", 136, Words{}.I(0, 15), 9, 2, 0, 0x4, 3, 15, 1, 0, false,
       "SPEECH_request 1 1 4096 0 0 0|AiAUDIO_countShotWide 15"},
      {"event 135 after a shot", 135, Words{}.I(0, 15), 9, 2, 0, 0x4, 0, 0, 0, 0, false,
       "AiAUDIO_schedule sayShotEnd 2"},
      {"in the shoot-out", 135, Words{}.I(0, 15), 7, 2, 0, 0x4, 0, 0, 0, 4, false, "AiAUDIO_schedule sayShotEnd 1"},
      {"event 135 without a shot", 135, Words{}.I(0, 15), 9, 2, 0, 0x1, 0, 0, 0, 0, false, ""},
  };
  // The ball state's goal bit (0x2) set: the block line is not said.
  v.play.ballStateFlags = 0x2;
  possess(2, 0, 0x4);
  v.playState = 9;
  AUDIO_recordedCalls().clear();
  Send(75, Words{}.I(0, 15));
  for (const std::string& call : AUDIO_recordedCalls()) EXPECT_NE(call.rfind("SPEECH_request", 0), 0u) << call;
  v.play.ballStateFlags = 0;
  for (const Case& c : cases) {
    v.playState = c.playState;
    v.contactValue = c.contactValue;
    for (auto& side : v.players)
      for (AudioPlayerView& pv : side) pv.marked = c.contactMark != 0 && pv.key == c.contactMark;
    v.contactCounter = c.contactCounter;
    v.goalPredicted = c.predicted;
    v.matchPhase = c.matchPhase;
    possess(c.scoring, c.possessorSide, c.change);
    const std::int32_t possessor = g_aiSit.possessor;
    AUDIO_recordedCalls().clear();
    Send(c.id, c.payload);
    std::string got;
    for (const std::string& call : AUDIO_recordedCalls())
      if (call.rfind("SPEECH_request", 0) == 0 || call.rfind("AiAUDIO_", 0) == 0) got += (got.empty() ? "" : "|") + call;
    EXPECT_EQ(got, c.want) << c.what;
    // The possession ends with the contact, unless the step stopped early.
    const bool ran = c.scoring == 2 && c.playState != 8 && c.id != 135;
    EXPECT_EQ(g_aiSit.possessor, ran ? 0 : possessor) << c.what;
    if (ran) EXPECT_EQ(g_aiSit.previousPossessor, possessor) << c.what;
    // ... and so do the match's contact marks.
    const auto& calls = AUDIO_recordedCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("MATCH_clearContactMarks")), ran ? 1 : 0) << c.what;
  }
  // Through the listeners: the home shot's kick makes the possession state
  // that the away defender's contact (event 135) ends with the shot-end line.
  v.playState = 9;
  v.contactValue = 0;
  v.goalPredicted = false;
  v.matchPhase = 0;
  g_aiScore.goal.scoringTeam = 2;
  g_aiSit.possessor = 0;
  g_aiSit.changeKind = 0;
  Send(84, Words{}.I(4, 0x4).I(8, 7));
  EXPECT_EQ(g_aiSit.possessor, 7);
  AUDIO_recordedCalls().clear();
  Send(135, Words{}.I(0, 15));
  const std::vector<std::string>& calls = AUDIO_recordedCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "AiAUDIO_schedule sayShotEnd 2"), calls.end());
}

// ---- event capture ------------------------------------------------------------------

TEST_F(MatchAudioTest, ListenersRegisterInTheirOrderAndOnlyOnce) {
  StartAll();
  const std::int16_t expected[] = {
      79,  184, 171, 185, 188, 64,  62,  135, 66,  75,  61,  57,  59,  60,  58,  112, 80,  27,  22,  101,
      103, 117, 82,  199, 143, 4,   3,   144, 140, 116, 160, 98,  100, 25,  104, 106, 130, 187, 175, 133,
      84,  137, 88,  118, 119, 2,   177, 178, 89,  90,  142, 55,  162, 163, 111, 85,  154, 179, 16,  136,
      19,  24,  120, 110, 7,   6,   5,   134, 124, 125, 122, 129, 121, 97,  96,  81,  91,  115};
  ASSERT_EQ(std::size(expected), std::size_t(AUDIOEVT_REGISTRATIONS));
  for (int i = 0; i < AUDIOEVT_REGISTRATIONS; ++i) {
    EXPECT_EQ(kAudioEventOrder[i], expected[i]) << i;
    EXPECT_EQ(EVENTBUS_listenerCount(expected[i]), 1) << expected[i];
  }
  AUDIO_beginMatchPlay();
  for (std::int16_t id : expected) EXPECT_EQ(EVENTBUS_listenerCount(id), 1) << "again for " << id;
  // Shared listeners share one record; the others have their own.
  EXPECT_EQ(AUDIOEVT_record(185), AUDIOEVT_record(184));
  EXPECT_EQ(AUDIOEVT_record(66), AUDIOEVT_record(61));
  EXPECT_EQ(AUDIOEVT_record(137), AUDIOEVT_record(75));
  EXPECT_NE(AUDIOEVT_record(130), AUDIOEVT_record(89));
  EXPECT_EQ(AUDIOEVT_record(1), nullptr);
}

TEST_F(MatchAudioTest, RecordsStampsSidesAndPairFlags) {
  StartAll();
  AudioMatchView& v = AUDIO_matchView();
  v.tick = 1234;
  v.period = 1;
  v.seconds = 2800;
  v.clock = 3100;
  Send(89, Words{}.F(0, 10.0f).I(4, 7));
  const AudioEventRecord* r = AUDIOEVT_record(89);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->tick, 1234);
  EXPECT_EQ(r->period, 1);
  EXPECT_EQ(r->matchSeconds, 2800);
  EXPECT_EQ(r->clock, 3100);
  EXPECT_EQ(r->side, 2) << "a payload naming no player stores side 2";
  EXPECT_TRUE(g_audioEventMemory.flagD);
  Send(90);
  EXPECT_FALSE(g_audioEventMemory.flagD);
  struct Pair {
    std::int32_t set, clear;
    bool AudioEventMemory::*flag;
  } pairs[] = {{101, 103, &AudioEventMemory::flagA}, {98, 100, &AudioEventMemory::flagB},
               {104, 106, &AudioEventMemory::flagC}, {97, 96, &AudioEventMemory::flagE}};
  for (const Pair& p : pairs) {
    Send(p.set);
    EXPECT_TRUE(g_audioEventMemory.*p.flag) << p.set;
    Send(p.clear);
    EXPECT_FALSE(g_audioEventMemory.*p.flag) << p.clear;
  }
  // A kick with bit 13 of its second word names the last shooter; a goal
  // clears him.
  Send(84, Words{}.I(7, 0x2000).I(8, 55));
  EXPECT_EQ(g_audioEventMemory.lastShooter, 55);
  Send(130, Words{}.I(2, 1));
  EXPECT_EQ(g_audioEventMemory.lastShooter, 0);
  // The save, the frame, the net and the goal kick clear him as well; the
  // near miss, which comes before the goal kick, does not; the goal kick's
  // record notes whether he was still there.
  for (std::int32_t id : {85, 61, 62, 66, 60, 19}) {
    Send(84, Words{}.I(7, 0x2000).I(8, 55));
    Send(id);
    EXPECT_EQ(g_audioEventMemory.lastShooter, id == 19 ? 55 : 0) << id;
    if (id == 60) EXPECT_EQ(AUDIOEVT_record(60)->words[6], 1);
  }
  Send(60);  // the near miss's shooter, cleared
  Send(60);
  EXPECT_EQ(AUDIOEVT_record(60)->words[6], 0) << "no last shooter";
  // In the shoot-out each run-up pushes the shoot-out's kick count; out of
  // it the word pushed is 0.
  AUDIO_matchView().matchPhase = 4;
  for (std::int32_t kicks : {3, 4}) {
    AUDIO_matchView().play.shootKicks = kicks;
    Send(89);
  }
  EXPECT_EQ(g_audioEventMemory.goalWords[0], 4);
  EXPECT_EQ(g_audioEventMemory.goalWords[1], 3);
  AUDIO_matchView().matchPhase = 0;
  Send(89);
  EXPECT_EQ(g_audioEventMemory.goalWords[0], 0);
  EXPECT_EQ(g_audioEventMemory.goalWords[1], 4);
  // A period start clears the goal words.
  g_audioEventMemory.goalWords[0] = g_audioEventMemory.goalWords[1] = 3;
  Send(24, Words{}.I(0, 1));
  EXPECT_EQ(g_audioEventMemory.goalWords[0] + g_audioEventMemory.goalWords[1], 0);
  AUDIO_restartMatch();
  EXPECT_EQ(AUDIOEVT_record(89)->tick, 0) << "a restart clears the memory";
}

TEST_F(MatchAudioTest, ReactionsRunInTheirOrder) {
  StartAll();
  struct Case {
    std::int32_t id;
    Words payload;
    const char* reactions;
  } cases[] = {
      {130, Words{}.I(2, 1), "CROWDREACT_onGoal EXCITE_onGoal CHANT_onGoal AiAUDIO_recordGoal AiAUDIO_onGoal"},
      {24, Words{}, "CROWDREACT_onKickOff EXCITE_onKickOff CHANT_onPeriodStart AiAUDIO_resetForKickOff"},
      {85, Words{}, "CROWDREACT_onSave EXCITE_onKeeperEvent AiAUDIO_onSave"},
      {89, Words{}, "CROWDREACT_onGoalEvent89 EXCITE_onGoalEvent89"},
      {4, Words{}, "EXCITE_onPeriodEnd CHANT_fadeOutBoth AiAUDIO_onPeriodEnd"},
      {3, Words{}.I(3, 1), "CROWDREACT_onEvent3 CHANT_fadeOutAway"},
      {184, Words{}, "MUSIC_onSpeech CHANT_duck"},
      {185, Words{}, "MUSIC_onSpeech CHANT_unduck"},
      {187, Words{}, "CROWDREACT_onMatchEnd EXCITE_onMatchEnd"},
      {59, Words{}, "CROWDREACT_onWhistle EXCITE_onRestartWhistle"},
      {58, Words{}, "CROWDREACT_onWhistle AiAUDIO_deadBallCue"},
      {116, Words{}.I(AUDIOEVT_FOUL_CARD, 1), "CROWDREACT_onBooking CHANT_onRefereeDecision EXCITE_onBooking"},
      {160, Words{}, "AiAUDIO_sayRefereeDecision"},
      {142, Words{}, "CROWDREACT_onBallReached EXCITE_onBallReached"},
      {179, Words{}, "CROWDREACT_onPresentationCue EXCITE_onCardShown CHANT_onPresentationCue AiAUDIO_onPresentationCue"},
      {135, Words{}, "CROWDREACT_onCollision AUDIOEVT_contactStep"},
      {80, Words{}, "CROWDREACT_onFirstTouch"},
      {2, Words{}, "CROWDREACT_onEvent2"},
      {6, Words{}, "CROWDREACT_onEvent6"},
      {134, Words{}, "CHANT_fadeOutAway AiAUDIO_onSubstitution"},
      {55, Words{}, "CROWDREACT_onOffence"},
      {57, Words{}, "CROWDREACT_onEvent57"},
      {119, Words{}, "CROWDREACT_onFoul"},
      {122, Words{}, "CROWDREACT_onTackle"},
      {143, Words{}, "CROWDREACT_onEvent143"},
      {88, Words{}.I(0, 1), "CROWDREACT_onKickOffTaken CHANT_onKickoff AiAUDIO_onKickOff"},
  };
  for (const Case& c : cases) {
    Send(c.id, c.payload);
    EXPECT_STREQ(AUDIOEVT_lastReactions(), c.reactions) << c.id;
  }
}

TEST_F(MatchAudioTest, SpeechDucksTheMusicAndWithChantsOffOnlyTheMusic) {
  StartAll("CHANTS");
  g_log.clear();
  Send(184);
  EXPECT_STREQ(AUDIOEVT_lastReactions(), "MUSIC_onSpeech");
  EXPECT_TRUE(Logged("event ducker_BEGIN"));
  EXPECT_FLOAT_EQ(g_music->gain, 0.4f);
  Send(185);
  EXPECT_TRUE(Logged("event ducker_END"));
  EXPECT_FLOAT_EQ(g_music->gain, 1.0f);
}

// ---- music -----------------------------------------------------------------------------

TEST_F(MatchAudioTest, SongsExclusionsAlternationAndLevels) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("song" + std::to_string(i));
  songs_ = SongList(names);
  songs_.push_back(7);  // a partial record is ignored
  StartAll();
  ASSERT_EQ(g_music->songCount, 40);
  Settings& s = Settings::Instance();
  s.SetInt("OPTIONS/SONG_GROUP1", 1 << 2);
  for (int n = 0; n < 40; ++n) EXPECT_EQ(MUSIC_isSongEnabled(n), n != 32) << n;
  EXPECT_FALSE(MUSIC_isSongEnabled(40));
  EXPECT_FALSE(MUSIC_isSongEnabled(-1));
  // Two enabled songs alternate.
  s.SetInt("OPTIONS/SONG_GROUP0", ~((1 << 3) | (1 << 17)));
  s.SetInt("OPTIONS/SONG_GROUP1", -1);
  ASSERT_EQ(MUSIC_countEnabled(), 2);
  g_music->previous = -1;
  std::int32_t last = MUSIC_pickSong();
  for (int i = 0; i < 10; ++i) {
    g_music->previous = last;
    const std::int32_t next = MUSIC_pickSong();
    EXPECT_TRUE(next == 3 || next == 17);
    EXPECT_NE(next, last);
    last = next;
  }
  // One enabled song comes back even after itself; none gives -1.
  s.SetInt("OPTIONS/SONG_GROUP0", ~(1 << 3));
  g_music->previous = 3;
  EXPECT_EQ(MUSIC_pickSong(), 3);
  s.SetInt("OPTIONS/SONG_GROUP0", -1);
  EXPECT_EQ(MUSIC_pickSong(), -1);
  // Levels.
  struct Level {
    std::int32_t volume, menu;
    float gain;
    int stream;
  } levels[] = {{50, 100, 1.0f, 50}, {100, 200, 1.0f, 127}, {50, 100, 0.4f, 20}, {0, 100, 1.0f, 0}};
  for (const Level& l : levels) {
    s.SetInt("SOUNDTRACK_MISC_MUSIC_MENU", l.menu);
    AUDIOCFG_readKeys();
    g_music->gain = l.gain;
    EXPECT_EQ(MUSIC_streamVolume(l.volume), l.stream) << l.volume << " " << l.menu;
  }
  g_music->gain = 1.0f;
}

TEST_F(MatchAudioTest, SongAndChantNamesStayInsideTheAudioFolder) {
  songs_ = SongList({"good", "../up", "/abs", "a\\b", "c/d", ""});
  Bytes longName(MUSIC_SONG_RECORD_BYTES, 'x');  // no zero within its record
  Append(&songs_, longName);
  Append(&chants_, ChantRecord(1, 1, 0, "fine"));
  Append(&chants_, ChantRecord(1, 1, 0, "../../etc"));
  Bytes full = ChantRecord(1, 1, 0, "");
  std::memset(&full[8], 'y', CHANT_NAME_BYTES);  // twelve bytes without a zero
  Append(&chants_, full);
  StartAll();
  folder_.Put("sound/good.sng", "x");
  folder_.Put("sound/chants/fine.asf", "x");
  char path[521];
  EXPECT_TRUE(MUSIC_songPath(0, path, sizeof path));
  EXPECT_NE(std::string(path).find("good.sng"), std::string::npos);
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(MUSIC_songPath(n, path, sizeof path)) << n;
  EXPECT_TRUE(CHANT_path(0, path, sizeof path));
  EXPECT_NE(std::string(path).find("chants/fine.asf"), std::string::npos);
  EXPECT_FALSE(CHANT_path(1, path, sizeof path));
  EXPECT_FALSE(CHANT_path(2, path, sizeof path));
  EXPECT_STREQ(CHANT_entryName(2), "");
}

// A song that cannot be found leaves the player waiting out a countdown
// rather than drawing a song every frame.
TEST_F(MatchAudioTest, AMissingSongWaits) {
  songs_ = SongList({"absent"});
  StartAll();
  MUSIC_requestMenuMusic(true);
  for (int i = 0; i <= 200; ++i) MUSIC_update(false);
  EXPECT_EQ(g_music->current, 0);
  EXPECT_EQ(g_music->state, MUSIC_WAITING);
  EXPECT_EQ(g_music->countdown, 200);
}

// ---- chants ------------------------------------------------------------------------------

// The chants' levels come from the game sound-effects option once the
// chants are loaded.
TEST_F(MatchAudioTest, TheChantLevelsFollowTheGameSoundOption) {
  StartAll();
  EXPECT_EQ(g_chants->baseHome, 80);
  EXPECT_EQ(g_chants->baseAway, 80);
  EXPECT_EQ(g_chants->baseAnthem, 80);
}

TEST_F(MatchAudioTest, ChantListsByTeamGroupAndPlayerSection) {
  Append(&chants_, ChantRecord(100, 1, 1, "t_first"));  // home team chant of category 1, placed first
  Append(&chants_, ChantRecord(0, 2, 1, "g_first"));    // group 0: hidden for the home side
  Append(&chants_, ChantRecord(8, 2, 6, "g_react"));    // group 8 reaction, before the away team's
  Append(&chants_, ChantRecord(200, 1, 6, "t_react"));  // away team chant of category 6
  Append(&chants_, ChantRecord(8, 2, 0, "g_gen"));
  Append(&chants_, ChantRecord(0, 2, 17, "g_bad"));     // category out of range
  Append(&chants_, ChantRecord(0, 3, 0, "marker"));     // the player section
  Append(&chants_, ChantRecord(11, 1, 0, "p_eleven"));
  Append(&chants_, ChantRecord(22, 2, 5, "p_twentytwo"));
  StartAll();
  g_matchAudioSetup.home = MatchAudioSetupTeam{100, 0, 13};
  g_matchAudioSetup.away = MatchAudioSetupTeam{200, 12, 14};  // group 12 becomes 8
  const std::int32_t home[] = {11, 33}, away[] = {22, 11};
  CHANT_setSquads(home, 2, away, 2);
  CHANT_buildLists();
  const ChantPlayer& c = *g_chants;
  EXPECT_EQ(c.counts[0][1], 1) << "a team chant placed first hides the group's";
  EXPECT_EQ(c.lists[0][1][0], 0);
  EXPECT_EQ(c.counts[1][0], 1) << "the away side's group 8 general chant";
  EXPECT_EQ(c.counts[0][6], 0);
  EXPECT_EQ(c.counts[1][6], 0) << "the away side's reactions copy the home side's";
  EXPECT_EQ(c.counts[0][13], 1);
  EXPECT_EQ(c.lists[0][13][0], 7);
  EXPECT_EQ(c.counts[1][13], 2);
  for (int s = 0; s < 2; ++s) EXPECT_EQ(c.counts[s][5], 0) << "player records never enter categories";
  // League 39 also uses group 8, and the group chant placed before the team
  // chant of category 6 is not hidden.
  g_matchAudioSetup.home = MatchAudioSetupTeam{200, 0, 39};
  CHANT_buildLists();
  EXPECT_EQ(c.counts[0][6], 2);
  EXPECT_EQ(c.counts[1][6], 2);
  // At most 42 per list.
  chants_.clear();
  for (int i = 0; i < 50; ++i) Append(&chants_, ChantRecord(0, 2, 0, "many"));
  CHANT_setTable(chants_.data(), chants_.size());
  g_matchAudioSetup.home = MatchAudioSetupTeam{1, 0, 13};
  CHANT_buildLists();
  EXPECT_EQ(c.counts[0][0], CHANT_LIST_MAX);
}

TEST_F(MatchAudioTest, RampTicksGapsAndAlternation) {
  Append(&chants_, ChantRecord(0, 2, 0, "zero"));
  Append(&chants_, ChantRecord(0, 2, 15, "fifteen"));
  StartAll();
  struct Ramp {
    int ms, ticks;
  } ramps[] = {{100, 5}, {0, 1}, {39, 1}, {40, 2}, {-5, 1}, {1000, 50}};
  for (const Ramp& r : ramps) EXPECT_EQ(CHANT_rampTicks(r.ms), r.ticks) << r.ms;
  ChantRamp ramp{0, 10000, 0, 0};
  CHANT_setRamp(&ramp, 1003, 100);
  EXPECT_EQ(ramp.step, (1003 - 10000) / 5);
  // Every tick steps; the ramp lands exactly on its target one tick after.
  g_chants->homeLowPass = ramp;
  for (int i = 0; i < 6; ++i) CHANT_updateRamps();
  EXPECT_EQ(g_chants->homeLowPass.current, 1003);
  EXPECT_EQ(g_chants->homeLowPass.ticksLeft, 0);

  g_matchAudioSetup.home = MatchAudioSetupTeam{1, 0, 13};
  g_matchAudioSetup.away = MatchAudioSetupTeam{2, 0, 13};
  CHANT_buildLists();
  ASSERT_EQ(g_chants->gapFull, 300);
  struct Gap {
    std::int32_t mood, gap;
  } gaps[] = {{2, 300}, {4, 150}, {5, 0}, {6, 0}, {0, 77}, {1, 77}};
  for (const Gap& g : gaps) {
    AUDIO_matchView().moodLevel[0] = g.mood;
    g_chants->homeGap = 77;
    ASSERT_TRUE(CHANT_playCategory(0, 0, true)) << g.mood;
    EXPECT_EQ(g_chants->homeGap, g.gap) << g.mood;
  }
  // Strict alternation between 15 and 0 when the side has no single 0 chant
  // to repeat... here it has exactly one, so 15 first comes back often.
  g_chants->alternation = 15;
  ASSERT_TRUE(CHANT_playGeneral(0, true));
  EXPECT_EQ(g_chants->alternation, 0);
  int fifteenAgain = 0;
  for (int i = 0; i < 200; ++i) {
    g_chants->alternation = 0;
    CHANT_playGeneral(0, true);
    fifteenAgain += g_chants->alternation == 0;
  }
  EXPECT_GT(fifteenAgain, 100);
  EXPECT_LT(fifteenAgain, 170);
  // Restricted mode plays only categories 6, 14 and 16.
  g_matchAudioSetup.restrictedChants = true;
  EXPECT_FALSE(CHANT_playCategory(0, 0, true));
  EXPECT_FALSE(CHANT_playGeneral(0, true)) << "no category-14 chant";
}

TEST_F(MatchAudioTest, TheMusicHoldingTheSharedStreamSilencesTheChants) {
  Append(&chants_, ChantRecord(0, 2, 0, "zero"));
  StartAll();
  g_matchAudioSetup.home = MatchAudioSetupTeam{1, 0, 13};
  g_matchAudioSetup.away = MatchAudioSetupTeam{2, 0, 13};
  CHANT_buildLists();
  g_music->playing = true;
  EXPECT_FALSE(CHANT_playCategory(0, 0, true));
  EXPECT_FALSE(CHANT_playCategory(0, 1, true));
  g_music->playing = false;
  EXPECT_TRUE(CHANT_playCategory(0, 1, true));
}

// ---- the chant scheduler ---------------------------------------------------------------

class ChantSchedule : public MatchAudioTest {
 protected:
  void StartChants() {
    Append(&chants_, ChantRecord(0, 2, 0, "zero"));
    Append(&chants_, ChantRecord(0, 2, 6, "react"));
    Append(&chants_, ChantRecord(0, 2, 12, "goal"));
    StartAll();
    g_matchAudioSetup.home = MatchAudioSetupTeam{1, 0, 13};
    g_matchAudioSetup.away = MatchAudioSetupTeam{2, 0, 14};
    CHANT_buildLists();
    CHANT_reset();
  }
};

// Once the drawn side's voice has been ready for longer than its gap a
// chant is chosen, which restarts its ready count; with no chant to sing
// the count runs on.
TEST_F(ChantSchedule, ASideSingsOnceReadyForLongerThanItsGap) {
  StartChants();
  ChantPlayer& c = *g_chants;
  ASSERT_TRUE(CHANT_voiceReady(0));
  c.homePercentage = 100;  // the home side is drawn every tick
  c.homeGap = 3;
  c.tenDone = true;        // no tenth-minute try
  c.drownDone = true;
  for (int tick = 1; tick <= 3; ++tick) {
    CHANT_update(false);
    EXPECT_EQ(c.homeReadyTicks, tick) << "within the gap";
  }
  CHANT_update(false);
  EXPECT_EQ(c.homeReadyTicks, 0) << "a chant chosen past the gap";
  // A crowd in mood 0 or 1 does not sing; the tick ends before counting.
  AUDIO_matchView().moodLevel[0] = 1;
  for (int tick = 0; tick < 5; ++tick) CHANT_update(false);
  EXPECT_EQ(c.homeReadyTicks, 0);
  // Out of play nothing is scheduled.
  AUDIO_matchView().moodLevel[0] = 3;
  AUDIO_matchView().playState = 8;
  for (int tick = 0; tick < 5; ++tick) CHANT_update(false);
  EXPECT_EQ(c.homeReadyTicks, 0);
}

TEST_F(ChantSchedule, GoalsAndOwnGoals) {
  StartChants();
  ChantPlayer& c = *g_chants;
  AUDIO_matchView().score[0] = 1;
  CHANT_onGoal(false, true, 11);
  EXPECT_TRUE(c.goalPending);
  EXPECT_EQ(c.goalSide, 0);
  EXPECT_EQ(c.goalPlayerId, 11);
  CHANT_update(false);
  EXPECT_FALSE(c.goalPending) << "the goal chant is sung on the next tick";
  EXPECT_EQ(c.goalPlayerId, 0) << "the scorer's chant was tried";
  EXPECT_EQ(c.homeReadyTicks, 0);
  CHANT_onGoal(true, false, 12);
  EXPECT_FALSE(c.goalPending) << "an own goal sets no goal chant";
  // After the goal's kick-off the conceding crowd answers: the away side.
  c.awayReadyTicks = 9;
  CHANT_onKickoff(false);
  EXPECT_EQ(c.awayReadyTicks, 0);
}

// The motivational chance is drawn once a period: a failed draw marks it
// and category 2 is not tried again until the next period starts.
TEST_F(ChantSchedule, TheMotivationalDrawIsOncePerPeriod) {
  Append(&chants_, ChantRecord(0, 2, 2, "come_on"));
  StartChants();
  ChantPlayer& c = *g_chants;
  c.counts[1][2] = 1;
  c.homePercentage = 0;  // the away side is drawn every tick
  c.motivationalChance = 0;
  c.motivationalSpread = 1;
  AUDIO_matchView().score[0] = 1;  // away behind by one
  c.awayReadyTicks = 1000;
  CHANT_update(false);
  EXPECT_EQ(c.motivationalState, 2);
  c.motivationalChance = 100;
  c.awayReadyTicks = 1000;
  CHANT_update(false);
  EXPECT_EQ(c.motivationalState, 2) << "not drawn again this period";
  AUDIO_matchView().periodElapsed = 5;  // a restart within the period: no away reaction
  CHANT_onPeriodStart(1);
  EXPECT_EQ(c.motivationalState, 0);
  c.awayReadyTicks = 1000;
  CHANT_update(false);
  EXPECT_EQ(c.motivationalState, 1);
  EXPECT_EQ(c.specialSide, 1);
}

TEST_F(ChantSchedule, CardsReplaysAndCues) {
  StartChants();
  ChantPlayer& c = *g_chants;
  c.foulChance = 0;
  CHANT_onRefereeDecision(2, 0);
  EXPECT_TRUE(c.pendingAwayReaction) << "the other crowd answers a home player's card";
  EXPECT_FALSE(c.pendingHomeReaction);
  CHANT_onRefereeDecision(1, 1);
  EXPECT_FALSE(c.pendingHomeReaction) << "no card, no reaction";
  c.awayReadyTicks = 7;
  CHANT_onReplayEnd();
  EXPECT_FALSE(c.pendingAwayReaction);
  EXPECT_EQ(c.awayReadyTicks, 0) << "the away crowd's reaction played";
  // The replay filters: only cue 57 with 1 ends the filtered state.
  CHANT_onPresentationCue(56, 0);
  EXPECT_TRUE(c.nisFilter);
  EXPECT_EQ(c.homeLowPass.target, g_audioTuning.CHANTS_NIS_LOW_PASS);
  CHANT_onPresentationCue(57, 0);
  EXPECT_TRUE(c.nisFilter);
  EXPECT_EQ(c.homeLowPass.target, CHANT_OPEN_LOW_PASS);
  CHANT_onPresentationCue(57, 1);
  EXPECT_FALSE(c.nisFilter);
  CHANT_onPresentationCue(64, 0);
  EXPECT_TRUE(c.awayReactionPending);
  EXPECT_EQ(c.awayStopCountdown, 150);
}

// The clock's thresholds: the late lead from minute 70 of the second half
// with a lead of three, the home side's late-lead chant after minute 84,
// the kick-off chants once 30 ticks of the period have passed.
TEST_F(ChantSchedule, TheClocksThresholds) {
  Append(&chants_, ChantRecord(0, 2, 8, "late"));
  StartChants();
  ChantPlayer& c = *g_chants;
  AudioMatchView& v = AUDIO_matchView();
  c.homePercentage = 100;
  c.motivationalSpread = 99;
  v.period = 1;
  struct Case {
    std::int32_t minute, home, away;
    std::int32_t lateLead;
    bool oneDone;
  } cases[] = {
      {69, 3, 0, 0, false}, {70, 3, 0, 1, false}, {70, 2, 0, 0, false},
      {84, 1, 0, 0, false}, {85, 1, 0, 0, true},  {85, 1, 1, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.minute);
    c.lateLeadState = c.narrowLeadState = 0;
    c.oneDone = false;
    c.counts[0][7] = 0;  // no narrow-lead chants
    c.fadeState = CHANT_FADE_NONE;
    v.minute = k.minute, v.score[0] = k.home, v.score[1] = k.away;
    c.homeReadyTicks = 1000;
    c.tenDone = true;
    CHANT_update(false);
    EXPECT_EQ(c.lateLeadState, k.lateLead);
    EXPECT_EQ(c.oneDone, k.oneDone);
  }
  c.kickoffPending = true;
  c.periodTicks = 29;  // the update counts this tick as the 30th
  CHANT_update(false);
  EXPECT_TRUE(c.kickoffPending);
  CHANT_update(false);
  EXPECT_FALSE(c.kickoffPending);
}

// A period's start (after the first) stops the shared stream 40 ticks on
// and lets the away crowd react; the first one stops it at once.
TEST_F(ChantSchedule, PeriodStartsAndThePracticeModes) {
  StartChants();
  ChantPlayer& c = *g_chants;
  AUDIO_matchView().periodLength = 1000;
  CHANT_onPeriodStart(1);
  EXPECT_EQ(c.awayStopCountdown, 40);
  EXPECT_TRUE(c.awayReactionPending);
  EXPECT_EQ(c.periodLength, 1000);
  for (int tick = 0; tick < 40; ++tick) CHANT_update(false);
  EXPECT_EQ(c.awayStopCountdown, 0);
  EXPECT_FALSE(c.awayReactionPending) << "the away reaction was sung";
  // In the practice modes above 10 the events change nothing.
  AUDIO_matchView().practiceMode = 11;
  CHANT_onGoal(false, true, 5);
  CHANT_onRefereeDecision(4, 1);
  EXPECT_FALSE(c.goalPending);
  EXPECT_FALSE(c.pendingHomeReaction);
}

// ---- the audio's own generator ------------------------------------------------------

// How many draws the music and chants make depends on the user's settings;
// none of them moves the match's synchronised generator.
TEST_F(MatchAudioTest, AudioDrawsLeaveTheMatchGeneratorAlone) {
  std::vector<std::string> names{"a", "b", "c"};
  songs_ = SongList(names);
  Append(&chants_, ChantRecord(0, 2, 0, "zero"));
  Append(&chants_, ChantRecord(0, 2, 0, "one"));
  StartAll();
  g_matchAudioSetup.home = MatchAudioSetupTeam{1, 0, 13};
  CHANT_buildLists();
  RAND_seed(99);
  std::uint32_t before[6], after[6];
  RAND_getState(before);
  for (int i = 0; i < 20; ++i) {
    MUSIC_pickSong();
    CHANT_playCategory(0, 0, true);
  }
  RAND_getState(after);
  EXPECT_TRUE(std::equal(before, before + 6, after));
}

// ---- periphery ---------------------------------------------------------------------------

int g_reapplied = 0;

TEST(BloomSetters, TintThresholdAndSlot2) {
  BLOOM_setHooks(BloomHooks{[](BloomNode*, void*) { ++g_reapplied; },
                            [](void* p, float v) { *static_cast<float*>(p) = v; }});
  BloomNode node{0, 7};
  g_reapplied = 0;
  BloomSetTint(&node, 1.0f, 1.0f, 1.0f, 0.1f, 0.2f, 0.3f, nullptr);
  for (std::uint32_t c : g_bloomConstants.colour) EXPECT_EQ(c, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(g_bloomConstants.tint[2], 0.3f);
  EXPECT_FLOAT_EQ(g_bloomConstants.tint[3], 0.0f);
  EXPECT_EQ(node.tintSet, 1);
  EXPECT_EQ(node.tintNext, 0);
  // Components outside 0..1 are clamped rather than wrapped.
  BloomSetTint(&node, 1.5f, -0.2f, 0.5f, 0, 0, 0, nullptr);
  EXPECT_EQ(g_bloomConstants.colour[0], 0xFFFF007Fu);
  struct Case {
    float t, scale;
  } cases[] = {{0.5f, 2.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {3.0f, 0.0f}};
  for (const Case& c : cases) {
    BloomSetThreshold(&node, c.t, nullptr);
    EXPECT_FLOAT_EQ(g_bloomConstants.threshold[1], c.t);
    EXPECT_FLOAT_EQ(g_bloomConstants.scale[0], c.scale) << c.t;
    EXPECT_FLOAT_EQ(g_bloomConstants.scale[3], 1.0f);
  }
  EXPECT_EQ(g_reapplied, 6);
  float slot = 0;
  EXPECT_EQ(BloomSetParam2(&slot, 0.75f), &slot);
  EXPECT_FLOAT_EQ(slot, 0.75f);
  BLOOM_setHooks(BloomHooks{});
}

TEST(Choreography, VariantsByKind) {
  struct Case {
    std::int32_t kind;
    ChoreoFacts facts;
    bool computed;
    std::int32_t variant;
  } cases[] = {
      {0, {}, true, 0},
      {3, {}, true, 0},
      {6, {1, 0, 0, 0, 0}, true, 1},
      {6, {2, 0, 1, 0, 0}, true, 0},
      {6, {2, 0, 0, 0, 0}, true, 1},
      {6, {0, 1, 1, 0, 0}, true, 1},
      {6, {0, 0, 0, 0, 0}, true, 0},
      {7, {0, 0, 0, 2, 0}, true, 1},
      {7, {0, 0, 0, 5, 0}, true, 0},
      {8, {0, 0, 0, 0, -3.0f}, true, 2},
      {8, {0, 0, 0, 0, 3.0f}, true, 3},
      {11, {0, 1, 0, 0, 0}, true, 1},
      {4, {}, true, 0},
  };
  for (const Case& c : cases) {
    CHOREO_setFacts(c.facts);
    std::int32_t v = -9;
    EXPECT_EQ(CHOREO_computeVariant(c.kind, &v), c.computed) << c.kind;
    EXPECT_EQ(v, c.variant) << c.kind;
  }
  // The picker sees the kind and the computed variant; the script it picks
  // stands in for one of the presentation's records.
  static std::int32_t picked[2];
  static int script;
  CHOREO_setPicker([](std::int32_t kind, std::int32_t variant, ScriptDescriptor** out) {
    picked[0] = kind, picked[1] = variant;
    *out = reinterpret_cast<ScriptDescriptor*>(&script);
    return true;
  });
  ScriptDescriptor* d = reinterpret_cast<ScriptDescriptor*>(&picked);
  CHOREO_setFacts(ChoreoFacts{0, 1, 0, 0, 0});
  EXPECT_TRUE(CHOREO_chooseScript(-1, &d, 11));
  EXPECT_EQ(picked[0], 11);
  EXPECT_EQ(picked[1], 1);
  EXPECT_EQ(d, reinterpret_cast<ScriptDescriptor*>(&script));
  CHOREO_setPicker(nullptr);
  EXPECT_FALSE(CHOREO_chooseScript(-1, &d, 5)) << "no picker";
  EXPECT_EQ(d, nullptr) << "cleared first";
}

// The documented reading of kinds 1, 4 and 5.
TEST(Choreography, TheEndOfMatchTheOnlineAndTheLateComebackVariants) {
  CHOREO_resetMatch();
  ChoreoFacts f{};
  std::int32_t v = -1;
  struct {
    std::int32_t winner;
    bool level;
    std::int32_t variant;
  } ends[] = {{0, false, 1}, {1, false, 2}, {2, true, 4}, {2, false, 6}};
  for (const auto& e : ends) {
    f.shootoutWinner = e.winner;
    f.levelAtEnd = e.level;
    CHOREO_setFacts(f);
    EXPECT_TRUE(CHOREO_computeVariant(1, &v));
    EXPECT_EQ(v, e.variant);
  }
  f.onlineVariant = 7;
  CHOREO_setFacts(f);
  EXPECT_TRUE(CHOREO_computeVariant(4, &v));
  EXPECT_EQ(v, 7);
  f.onlineVariant = -1;
  f.minute = 95;
  CHOREO_setFacts(f);
  CHOREO_computeVariant(4, &v);
  EXPECT_EQ(v, 9);
  f.minute = 70;
  f.lastEventSideOneShort = true;
  CHOREO_setFacts(f);
  CHOREO_computeVariant(5, &v);
  EXPECT_EQ(v, 2) << "not after minute 70 yet";
  f.minute = 71;
  CHOREO_setFacts(f);
  CHOREO_computeVariant(5, &v);
  EXPECT_EQ(v, 4);
  CHOREO_computeVariant(5, &v);
  EXPECT_EQ(v, 2) << "once a match";
  CHOREO_resetMatch();
  CHOREO_computeVariant(5, &v);
  EXPECT_EQ(v, 4);
}

}  // namespace
