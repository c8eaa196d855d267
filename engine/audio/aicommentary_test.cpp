// The test commentary: its rules cover every event number the situations
// post, and a scripted match (goals, misses, saves, fouls, substitutions
// and a shoot-out) rendered through the rule engine with the espeak-ng
// phrases gives one segment per line as sox measures it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/audio/aigoal.h"
#include "engine/audio/aiperiod.h"
#include "engine/audio/aiplay.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aishot.h"
#include "engine/audio/aisit_testing.h"
#include "engine/audio/speechtest_testing.h"

namespace {

// Every event number the commentary situations post.
constexpr int kAiPostedEvents[] = {1,  2,  3,  6,  7,  10, 11, 12, 14, 15, 16, 19, 21, 22, 23, 24,
                                   25, 26, 28, 29, 34, 37, 39, 41, 45, 47, 50, 51, 69, 71, 72, 73,
                                   74, 76, 77, 78, 79, 80, 83, 84, 85, 86, 88, 91, 93, 99, 100, 101, 102,
                                   103, 105, 108, 111, 115, 126, 129};

class AiCommentaryTest : public AiSituationFixture {
 protected:
  // A scripted match through the situations; the lines said, in order.
  std::vector<std::string> ScriptedMatch() {
    AudioMatchView& v = AUDIO_matchView();
    std::vector<std::string> all;
    auto take = [&] {
      for (const std::string& s : Said()) all.push_back(s);
      Clear();
    };
    Put(0, 0, 0, -2400);
    Put(1, 0, 0, 2400);
    AudioPlayerView& striker = Put(0, 9, 100, 1900);
    striker.positionCode = 30;
    striker.callName = 3;
    striker.callNameAlt = 4;
    Put(0, 6, 200, 100).callName = 5;
    Put(1, 8, 250, 150);
    Put(1, 4, 900, 900);
    v.play.currentPlayer[1] = Key(1, 0);
    v.play.userControllers[0] = 1;
    // The introduction.
    AiAUDIO_onPresentationCue(0);
    Ticks(100);
    if (g_speechIdleHook) g_speechIdleHook();
    g_speechIdleHook = nullptr;
    // The kick-off.
    v.periodElapsed = 10;
    AiAUDIO_onKickOff();
    AiAUDIO_onPeriodStart();
    take();
    // A possession change and a through ball played on.
    AiAUDIO_onPossessionChange(Key(0, 9), 1u << 4);
    g_aiSit.attackKey = Key(0, 10);
    AiAUDIO_lineOfShot(Key(0, 9));
    take();
    // A miss wide, then the restart.
    v.periodElapsed = 1000 * 50;
    AudioKickRecord& k = g_audioEventMemory.kick;
    k = AudioKickRecord{};
    k.kicker = Key(0, 9);
    k.shot = true;
    k.x = 600;
    k.z = 1800;
    v.play.crossX = 251;
    AiAUDIO_describeShotMiss(Key(0, 9));
    AiAUDIO_restartCue();
    take();
    // A save held by the keeper.
    v.tick += 200;
    v.play.lastPossessor = Key(0, 9);
    v.play.possessor = Key(1, 0);
    g_aiSit.changeKind = 0x4;
    AiAUDIO_onSave(Key(1, 0), 2, 3, false);
    v.play.possessor = 0;
    take();
    // A foul and a booking, the restart after it.
    v.tick += 200;
    v.play.possessor = Key(1, 8);
    AiAUDIO_onChallengeStart(0, Key(0, 6), Key(1, 8));
    g_aiSit.challengeKind = 6;
    AiAUDIO_sayChallenge();
    g_aiSit.booking = true;
    AiAUDIO_sayRefereeDecision(2);
    AiAUDIO_sayRestartAfterFoul();
    v.play.possessor = 0;
    take();
    // A goal struck and its reflection.
    v.tick += 400;
    v.score[0] = 1;
    striker.goals = 1;
    AiGoalCapture c{};
    c.shooter = true;
    c.x = 150;
    c.y = 30;
    c.speed = 25;
    AiAUDIO_recordGoal(Key(1, 0), Key(0, 9), c);
    AiAUDIO_onGoal(true, false, Key(0, 9), false);
    Ticks(300);
    v.playState = 9;
    for (int i = 0; i < 300; ++i) {
      ++v.tick;
      AiAUDIO_runFollowUp();
    }
    take();
    // Half time; a substitution; the second half's start.
    AiAUDIO_onPeriodEnd(0);
    v.period = 1;
    v.minute = 60;
    v.periodElapsed = 100;
    AiAUDIO_onSubstitution(Key(1, 4), 1);
    AiAUDIO_saySubstitution();
    AiAUDIO_onPeriodStart();
    take();
    // An own goal levels it late on.
    v.tick += 1000;
    v.score[1] = 1;
    AiAUDIO_onGoal(true, true, Key(0, 6), false);
    Ticks(300);
    take();
    // Extra time, then the shoot-out: a miss, a save, the end.
    v.period = 1;
    v.playState = 14;
    AiAUDIO_onPeriodEnd(1);
    v.matchPhase = 4;
    v.period = 4;
    v.playState = 9;
    v.play.crossX = 300;
    v.play.crossY = 20;
    AiAUDIO_shootoutMissCue();
    v.tick += 100;
    AiAUDIO_saySaveOutcome(Key(1, 0), 5, 0);
    AiShootOutRecord so;
    so.goals[0] = 3;
    so.goals[1] = 2;
    so.kicks = 5;
    so.kicker = 0;
    AiAUDIO_sayShootOutScore(so);
    v.play.shootGoals[0] = 4;
    v.play.shootGoals[1] = 3;
    AiAUDIO_onShootOutEnd();
    take();
    return all;
  }
};

TEST_F(AiCommentaryTest, TheTestRulesHoldOneEventPerPostedNumberWithItsWords) {
  spkbank::RuleFile rules;
  std::string error;
  ASSERT_TRUE(spkbank::ParseEvents(speechtest::ReadText(speechtest::Source(speechtest::kRules)), &rules,
                                   &error))
      << error;
  std::set<int> numbers;
  for (const spkbank::Event& e : rules.events) EXPECT_TRUE(numbers.insert(e.number).second) << e.number;
  for (int n : kAiPostedEvents) EXPECT_TRUE(numbers.count(n)) << "no rule for event " << n;
  EXPECT_EQ(numbers.size(), std::size(kAiPostedEvents));
  // The built rule file is the description's.
  spkbank::Bytes built;
  ASSERT_TRUE(spkbank::WriteEvents(rules, &built, &error)) << error;
  const std::string made = speechtest::ReadText(speechtest::Binary("data2/audio/speechtest/pbp_test.evt"));
  EXPECT_EQ(made, std::string(built.begin(), built.end()));
}

// The list above against the situations' sources: every literal event
// number handed to a posting call is listed (a number posted without a
// rule speaks nothing).
TEST_F(AiCommentaryTest, EveryEventNumberTheSourcesPostIsListed) {
  const std::set<int> listed(std::begin(kAiPostedEvents), std::end(kAiPostedEvents));
  // The calls whose first argument is the event, and those whose second is.
  const std::regex first(R"(\b(AiAUDIO_say|AiScoreSay|AiGoalPost|SPEECH_request)\(\s*([0-9]+)\s*,)");
  const std::regex second(R"(\b(AiPlayAdd|AiFoulCandidate)\(\s*[^,()]+,\s*([0-9]+)\s*,)");
  int found = 0;
  for (const char* name : {"aigoal.cpp", "aiplay.cpp", "aiperiod.cpp", "aishot.cpp", "aisave.cpp", "aifoul.cpp",
                           "aiscore.cpp", "aisit.cpp", "aiaudio.cpp"}) {
    const std::string text = speechtest::ReadText(speechtest::Source(std::string("engine/audio/") + name));
    ASSERT_FALSE(text.empty()) << name;
    for (const std::regex* r : {&first, &second})
      for (std::sregex_iterator i(text.begin(), text.end(), *r), end; i != end; ++i) {
        const int n = std::stoi((*i)[2]);
        EXPECT_TRUE(listed.count(n)) << name << " posts event " << n << " without a test rule";
        ++found;
      }
  }
  EXPECT_GT(found, 100);
}

TEST_F(AiCommentaryTest, EveryLineOfTheScriptedMatchIsAPostedNumberWithItsWordCount) {
  spkbank::RuleFile rules;
  std::string error;
  ASSERT_TRUE(spkbank::ParseEvents(speechtest::ReadText(speechtest::Source(speechtest::kRules)), &rules,
                                   &error));
  std::map<int, int> wordCount;
  for (const spkbank::Event& e : rules.events) wordCount[e.number] = e.na;
  const std::vector<std::string> lines = ScriptedMatch();
  std::set<int> seen;
  for (const std::string& s : lines) {
    const speechtest::Line l = speechtest::ParseLine(s);
    ASSERT_TRUE(wordCount.count(l.event)) << s;
    EXPECT_EQ(int(l.words.size()), wordCount[l.event]) << s;
    seen.insert(l.event);
  }
  for (int n : {84, 85, 86, 88, 91, 93, 10, 39, 14, 21, 2, 34, 3, 6, 26, 50, 16, 41, 129}) EXPECT_TRUE(seen.count(n)) << n;
}

// Events 16 and 41 carry several kinds of line; the rules tell them by the
// first word, so a goal is not said as a miss nor a miss as a goal.
TEST_F(AiCommentaryTest, EachKindOfShotOutcomeLineSpeaksItsOwnPhrase) {
  speechtest::Engine engine;
  std::string error;
  ASSERT_TRUE(engine.Load(&error)) << error;
  const struct {
    const char* line;
    int major;
  } rows[] = {{"16 1 128", 216}, {"16 1 8", 216}, {"16 4 8192", 416}, {"16 2 8192", 516},
              {"41 1 256", 241}, {"41 2 2048", 441}};
  for (const auto& r : rows) {
    ASSERT_EQ(engine.Say(speechtest::ParseLine(r.line)), 1) << r.line;
    EXPECT_EQ(speechtest::Engine::LastBank(), engine.BankOf(r.major - 200)) << r.line;
  }
  engine.Unload();
}

void AiWriteWav(const std::string& path, const std::vector<std::int16_t>& pcm) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) f.put(char(v >> (8 * i))); };
  auto u16 = [&](std::uint16_t v) { f.put(char(v)), f.put(char(v >> 8)); };
  const std::uint32_t bytes = std::uint32_t(pcm.size() * 2);
  f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(22050), u32(44100),
      u16(2), u16(16), f.write("data", 4), u32(bytes);
  for (std::int16_t v : pcm) u16(std::uint16_t(v));
}

TEST_F(AiCommentaryTest, AScriptedMatchRendersOneMeasuredSegmentPerLine) {
  if (std::system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox missing";
  speechtest::Engine engine;
  std::string error;
  ASSERT_TRUE(engine.Load(&error)) << error;
  // Each line in turn, with 400 ms of quiet after it.
  const std::vector<std::string> lines = ScriptedMatch();
  ASSERT_GE(lines.size(), 20u);
  std::vector<std::int16_t>& render = speechtest::Engine::Render();
  render.assign(22050 / 2, 0);
  for (const std::string& s : lines) {
    EXPECT_EQ(engine.Say(speechtest::ParseLine(s)), 1) << s;
    render.insert(render.end(), 22050 * 4 / 10, 0);
  }
  engine.Unload();
  // The render stays in the build folder to be listened to.
  const std::string folder = speechtest::Binary("data2/audio/speechtest/render");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  AiWriteWav(folder + "/match.wav", render);
  // sox splits the render at each 300 ms of quiet: one file per spoken line.
  const std::string cmd = "cd '" + folder + "' && sox match.wav seg.wav silence 1 0.01 0.5% 1 0.3 0.5% : newfile : restart 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int segments = 0;
  for (int i = 1; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/seg%03d.wav", i);
    std::ifstream f(folder + name, std::ios::binary);
    if (!f) break;
    f.seekg(0, std::ios::end);
    if (f.tellg() > 44 + 2 * 2205) ++segments;  // longer than 100 ms
  }
  EXPECT_EQ(segments, int(lines.size()));
}

// Two minutes of commentary as a listener hears it: scripted matches back
// to back, each line followed by 400 ms of quiet. sox splits the render at
// the quiet; each piece is the line expected there (the length of its phrase's sound
// above sox's threshold, within 50 ms) and not silent.
// lines.txt beside the render names each piece's line and phrase.
TEST_F(AiCommentaryTest, ATwoMinuteRenderIsTheLinesExpectedInOrder) {
  if (std::system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox missing";
  speechtest::Engine engine;
  std::string error;
  ASSERT_TRUE(engine.Load(&error)) << error;
  std::map<int, std::string> phrase;
  {
    std::istringstream in(speechtest::ReadText(speechtest::Source("data/sample/engine/audio/speech/test/phrases.txt")));
    for (std::string row; std::getline(in, row);)
      if (!row.empty() && row[0] != '#') phrase[std::atoi(row.c_str())] = row.substr(row.find(' ') + 1);
  }
  constexpr int kRate = 22050, kGap = kRate * 4 / 10;
  std::vector<std::int16_t>& render = speechtest::Engine::Render();
  render.assign(kRate / 2, 0);
  struct Spoken {
    std::string line;
    std::size_t samples;
  };
  std::vector<Spoken> spoken;
  for (int match = 0; render.size() < std::size_t(kRate) * 120; ++match) {
    ASSERT_LT(match, 10);
    if (match > 0) {
      TearDown();
      AUDIO_matchView() = AudioMatchView{};
      SetUp();
    }
    for (const std::string& s : ScriptedMatch()) {
      const std::size_t before = render.size();
      ASSERT_EQ(engine.Say(speechtest::ParseLine(s)), 1) << s;
      // The span sox keeps: from the first to the last sample above its
      // 0.5 % threshold (the phrases have quiet at both ends).
      std::size_t first = render.size(), last = before;
      for (std::size_t i = before; i < render.size(); ++i)
        if (std::abs(render[i]) > 164) first = std::min(first, i), last = i;
      spoken.push_back({s, last >= first ? last - first + 1 : 0});
      render.insert(render.end(), kGap, 0);
    }
  }
  engine.Unload();
  const std::string folder = speechtest::Binary("data2/audio/speechtest/render2");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  AiWriteWav(folder + "/match.wav", render);
  const double seconds = double(render.size()) / kRate;
  EXPECT_GE(seconds, 120.0);
  const std::string cmd = "cd '" + folder +
                          "' && sox match.wav seg.wav silence 1 0.01 0.5% 1 0.3 0.5% : newfile : restart 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ofstream list(folder + "/lines.txt");
  int pieces = 0;
  for (int i = 1; i < 10000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "seg%03d.wav", i);
    const std::string path = folder + "/" + name;
    std::ifstream f(path, std::ios::binary);
    if (!f) break;
    f.seekg(0, std::ios::end);
    const std::size_t samples = (std::size_t(f.tellg()) - 44) / 2;
    if (samples <= std::size_t(kRate) / 10) continue;  // a click, not a line
    ASSERT_LT(std::size_t(pieces), spoken.size()) << name << ": more pieces than lines";
    const Spoken& want = spoken[std::size_t(pieces)];
    const int event = speechtest::ParseLine(want.line).event;
    EXPECT_NEAR(double(samples), double(want.samples), kRate / 20.0) << name << " is not \"" << want.line << "\"";
    // sox's statistics: the piece's RMS level, well above quiet.
    const std::string stat = "sox '" + path + "' -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}' > '" + path + ".rms'";
    ASSERT_EQ(std::system(stat.c_str()), 0);
    double rms = 0.0;
    std::ifstream(path + ".rms") >> rms;
    EXPECT_GT(rms, 0.01) << name;
    // Events 16 and 41 have a phrase per kind of line (400 and 500 + the number).
    std::string said = phrase[event];
    for (int more : {400 + event, 500 + event})
      if (phrase.count(more)) said += " / " + phrase[more];
    list << name << ' ' << double(samples) / kRate << "s rms " << rms << " | " << want.line << " | " << said
         << '\n';
    ++pieces;
  }
  EXPECT_EQ(pieces, int(spoken.size()));
  RecordProperty("seconds", int(seconds));
  RecordProperty("lines", pieces);
}

}  // namespace
