// Tests of the front-end flow: request parsing, dispatch and answer texts,
// the settings and region functions, options texts, the pause and resume
// effects, match facts, cameras, sounds, screens, highlight files and the
// scenario history's draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/shell/shell.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/manage/scenario.h"
#include "engine/sim/players/ssrand.h"
#include "engine/vectorui/flow/fetext.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/flow/guiflow_testing.h"
#include "engine/vectorui/flow/guihost.h"
#include "engine/platform/data/datafolder_testing.h"

namespace {

// A fake of the engine's services that records what the flow asks of it.
struct FakeEngine {
  // Service calls in the order they were made, as text. Tests compare the whole list, so they
  // clear it after any set-up step that makes calls of its own.
  std::vector<std::string> calls;
  std::int32_t local = 0, owner = 0, machine = 0, camera = 0, audio = 1;
  bool frontEnd = true, core = false, host = false;
  // Null stands for a flow without a highlights buffer; a test that needs one points this at a
  // buffer on its own stack.
  GuiHighlightBuffer* highlights = nullptr;
  GuiMatchFactsView facts;
  std::vector<GuiSubstitution> subs;
  std::vector<std::string> texts = std::vector<std::string>(1);
  std::int32_t practice = 0;
};
// The service lambdas capture nothing, so they reach the running test's fake through this pointer.
// It is valid from InstallFake until TearDown.
FakeEngine* g_fake = nullptr;

// Each text exercises one formatting rule: 1041 two places in order, 2025 a character that answers
// must escape, 77 places out of order with some arguments unused. Other ids answer with an empty
// text.
std::string FakeText(std::int32_t id) {
  if (id == 1041) return "{0} - {1}";
  if (id == 23026) return "";
  if (id == 2025) return "min&chars";
  if (id == 77) return "{1} and {0}, then {4}";
  return std::string();
}

void Note(const std::string& s) { g_fake->calls.push_back(s); }

// Points g_fake at the given object and rebuilds the global service table from its defaults before
// filling it, so that a service replaced by an earlier test does not carry over. The services read
// the fake at call time, which lets a test change a field between two requests.
void InstallFake(FakeEngine& f) {
  g_fake = &f;
  GuiFlowServices& s = GuiGetFlowServices();
  s = GuiFlowServices();
  s.networkCore = [] { return g_fake->core; };
  s.isHost = [] { return g_fake->host; };
  s.localMachineIndex = [] { return g_fake->local; };
  s.pauseOwnerMachine = [] { return g_fake->owner; };
  s.coreMachineId = [] { return g_fake->machine; };
  s.practiceModeValue = [] { return g_fake->practice; };
  // The value differs by side, so a recorded command shows which side was asked: 100 for side 0
  // and 101 for side 1.
  s.teamValue = [](std::int32_t side) { return 100 + side; };
  s.highlights = [] { return g_fake->highlights; };
  s.matchFacts = []() -> const GuiMatchFactsView* { return &g_fake->facts; };
  // Copies at most max entries in queue order and returns the number copied, without sorting or
  // filtering by side; choosing the side is left to the caller.
  s.substitutions = [](GuiSubstitution* out, int max) {
    int n = 0;
    for (; n < max && n < int(g_fake->subs.size()); ++n) out[n] = g_fake->subs[n];
    return n;
  };
  // The name spells out its arguments, so "p1_20" proves that side 1 and id 20 were passed in that
  // order.
  s.playerName = [](std::int32_t side, std::int32_t id) { return "p" + std::to_string(side) + "_" + std::to_string(id); };
  // Records the command code as eight hex digits followed by the side, the value and the two
  // further arguments, so one string comparison covers the whole command.
  s.commandStreamPush = [](std::uint32_t c, std::int32_t side, std::int32_t v, std::int32_t a, std::int32_t b) {
    char t[96];
    std::snprintf(t, sizeof t, "cmd %08X %d %d %d %d", c, side, v, a, b);
    Note(t);
  };
  s.ticksPerSecond = [] { return 50; };
  s.applyButtonSet = [](int set) { Note("buttons " + std::to_string(set)); };
  s.showCursor = [](bool show) { Note(show ? "cursor on" : "cursor off"); };
  s.loadMovie = [](const char* n, const char* l) { Note(std::string("load '") + n + "' " + l); };
  s.callMovieFunction = [](const char* n) { Note(std::string("call ") + n); };
  s.cameraExists = [] { return true; };
  s.cameraMode = [] { return g_fake->camera; };
  s.setCamera = [](std::int32_t m, std::int32_t a, std::int32_t b) {
    Note("camera " + std::to_string(m) + " " + std::to_string(a) + " " + std::to_string(b));
  };
  s.moveFreeCamera = [](std::int32_t y, std::int32_t p, std::int32_t z) {
    Note("free " + std::to_string(y) + " " + std::to_string(p) + " " + std::to_string(z));
  };
  s.hudTransition = [](int k, int a, int b) {
    Note("transition " + std::to_string(k) + " " + std::to_string(a) + " " + std::to_string(b));
  };
  s.audioState = [] { return g_fake->audio; };
  s.setVolumeGroup = [](int g, std::int32_t v) { Note("volume " + std::to_string(g) + " " + std::to_string(v)); };
  s.playFrontEndSound = [](int n) { Note("fe sound " + std::to_string(n)); };
  s.playMatchSound = [](int n) { Note("match sound " + std::to_string(n)); };
  s.fadeOutMusic = [](int ms) { Note("fade " + std::to_string(ms)); };
  s.stopStopwatch = [](int m) { Note("stopwatch " + std::to_string(m)); };
  s.languageText = &FakeText;
  s.languageShortCode = [] { return std::string("en"); };
  s.frontEndActive = [] { return g_fake->frontEnd; };
}

// Fixture of the flow tests: a settings store, the fake services and a forgotten flow state for
// each test. Tests mostly send a request text through Call and then look at the answer, the
// settings or the recorded calls.
class Flow : public ::testing::Test {
 protected:
  // The services are installed before the flow state is forgotten, so anything the reset asks of
  // them meets the fake of this test.
  void SetUp() override {
    InstallFake(fake);
    GuiForgetFlowState();
  }
  void TearDown() override {
    EVENTBUS_clear();
    // The table goes back to its defaults before g_fake becomes null; in the other order the
    // installed lambdas would for a moment point at nothing.
    GuiGetFlowServices() = GuiFlowServices();
    g_fake = nullptr;
  }
  static std::string Call(const char* request) { return GuiDispatch(request); }
  Settings& S() { return Settings::Instance(); }
  TestSettingsStore store;
  FakeEngine fake;
};

// --- Requests and answers ---

TEST(GuiRequestParse, Table) {
  // The cases settle how separators are read. A closing "&" with nothing behind it stays in the
  // value, the first "=" splits key from value, and a key without "=" has an empty value. With two
  // question marks the text between them is dropped, while one inside a value is kept. Escapes
  // such as %26 are not decoded here.
  struct Case {
    const char* text;
    const char* name;
    std::vector<std::pair<std::string, std::string>> args;
  } cases[] = {
      {"GuiSetInt?key=OPTIONS/NUM_SUBS&val=3", "GuiSetInt", {{"key", "OPTIONS/NUM_SUBS"}, {"val", "3"}}},
      {"Name?a=1&", "Name", {{"a", "1&"}}},
      {"Name", "Name", {}},
      {"Name?x?k=v?w", "Name", {{"k", "v?w"}}},
      {"Name?a", "Name", {{"a", ""}}},
      {"Name?a=1=2&b", "Name", {{"a", "1=2"}, {"b", ""}}},
      {"Name?a=%26", "Name", {{"a", "%26"}}},
  };
  for (const Case& c : cases) {
    const GuiRequest r = GuiParseRequest(c.text);
    EXPECT_EQ(r.name, c.name) << c.text;
    EXPECT_EQ(r.arguments, c.args) << c.text;
  }
  // Missing positional values read as the empty text.
  EXPECT_EQ(GuiParseRequest("F?a=1").Value(3), "");
}

// Decimal parsing is strict: a plus sign, a leading blank or a trailing letter makes the whole
// number 0 instead of yielding its readable part. In a list a bad item becomes 0 and keeps its
// place, so later items do not shift, and the list ends at 256 items however many commas follow.
TEST(GuiRequestParse, Numbers) {
  EXPECT_EQ(GuiParseDecimal("42"), 42);
  EXPECT_EQ(GuiParseDecimal("-17"), -17);
  EXPECT_EQ(GuiParseDecimal("+5"), 0);
  EXPECT_EQ(GuiParseDecimal("5a"), 0);
  EXPECT_EQ(GuiParseDecimal(" 5"), 0);
  EXPECT_EQ(GuiParseDecimal(""), 0);
  EXPECT_FLOAT_EQ(GuiParseFloat("2.25"), 2.25f);
  EXPECT_FLOAT_EQ(GuiParseFloat("-0.5"), -0.5f);
  EXPECT_FLOAT_EQ(GuiParseFloat("1.2.3"), 0.0f);
  EXPECT_EQ(GuiParseIntList("3,-1,x,7"), (std::vector<std::int32_t>{3, -1, 0, 7}));
  EXPECT_EQ(GuiParseIntList(std::string(600, ',')).size(), 256u);
}

TEST(GuiAnswers, EscapeAndRecords) {
  EXPECT_EQ(GuiEscape("a&b%"), "a%26b%25");
  EXPECT_EQ(GuiEscape("$+=?"), "%24%2B%3D%3F");
  // Bytes above ASCII pass through unescaped, so UTF-8 names stay readable in answers.
  EXPECT_EQ(GuiEscape("\xC3\xA9"), "\xC3\xA9");
  GuiRecord plain;
  // A record without members answers with the empty text; the "rtype=obj" head appears with the
  // first member.
  EXPECT_EQ(plain.Serialize(), "");
  plain["subsleft"].Set(std::int32_t(3));
  EXPECT_EQ(plain.Serialize(), "rtype=obj&subsleft=3");
  GuiRecord arrays;
  for (int i = 0; i < 5; ++i) arrays["a"][i].Set(i);
  arrays["b"][0].Set("x=y");
  EXPECT_EQ(arrays.Serialize(),
            "rtype=obj&a0=0&a1=1&a2=2&a3=3&a4=4&b0=x%3Dy&arr_names=a,b&arr_nelements=5,1");
  // Elements are written in the order they were first set, here 3 before 1, but the element count
  // is the highest index plus one: 3 + 1 = 4, although two were set.
  GuiRecord sparse;
  sparse["cameraId"][3].Set(std::int32_t(1));
  sparse["cameraId"][1].Set(std::int32_t(2));
  EXPECT_EQ(sparse.Serialize(), "rtype=obj&cameraId3=1&cameraId1=2&arr_names=cameraId&arr_nelements=4");
  // Members are told apart by the name's hash alone (h = h * 33 + byte from
  // 5381): "bA" and "ab" hash alike and count as one member, named as first
  // written.
  GuiRecord alike;
  // Both names reach the same hash because 98 * 33 + 65 and 97 * 33 + 98 are both 3299. The second
  // write therefore joins the member "bA" and raises its element count to 4.
  alike["bA"][0].Set(std::int32_t(1));
  alike["ab"][3].Set(std::int32_t(2));
  EXPECT_EQ(alike.Object()->FieldCount(), 1);
  EXPECT_EQ(alike.Serialize(), "rtype=obj&bA0=1&ab3=2&arr_names=bA&arr_nelements=4");
}

// Only the list of array names is limited. The value of f32 is still written, as "f320" for name
// f32 and index 0, while arr_names ends with f31.
TEST(GuiAnswers, ThirtyThirdArrayFieldIsNotCounted) {
  GuiRecord r;
  std::vector<std::string> names;
  for (int i = 0; i < 33; ++i) names.push_back("f" + std::to_string(i));
  for (const std::string& n : names) r[n.c_str()][0].Set(std::int32_t(1));
  EXPECT_EQ(r.Object()->FieldCount(), kGuiResultArrayFields);
  const std::string text = r.Serialize();
  EXPECT_NE(text.find("&f320=1"), std::string::npos);
  EXPECT_NE(text.find(",f31&arr_nelements="), std::string::npos);
}

std::int32_t Seven() { return 7; }
std::int32_t Sum(std::int32_t a, std::int32_t b) { return a + b; }

TEST_F(Flow, DispatchFindsNamesWithoutCase) {
  GuiRegister("TestSeven", &Seven);
  GuiRegister("TestSum", &Sum);
  EXPECT_EQ(Call("testseven"), "7");
  // An extension behind the function name is dropped before the lookup. The dot in the argument
  // A.B further down shows that this does not reach into the arguments.
  EXPECT_EQ(Call("TestSeven.dat"), "7");
  EXPECT_EQ(Call("TestSum?a=2&b=40"), "42");
  // An argument that is not given reads as the empty text, which parses as 0, so the sum is 2 + 0.
  EXPECT_EQ(Call("TestSum?a=2"), "2");
  EXPECT_EQ(Call("NoSuchFunction?a=1"), "");
  S().SetString("A.B", "dotted");
  EXPECT_EQ(Call("GuiGetString?k=A.B"), "dotted");
}

// --- Settings-backed functions ---

TEST_F(Flow, RegionTestsAreCached) {
  // Each region test keeps the result of its first call. The store is changed to "chi" below
  // without a reset, and the answers have to stay those of "roa" until GuiForgetRegionTests is
  // called.
  S().SetString("ISO_TYPE", "roa");
  EXPECT_EQ(Call("gIsKorean"), "0");
  EXPECT_EQ(Call("gIsROA"), "1");
  EXPECT_EQ(Call("gIsKoreanOrROA"), "1");
  EXPECT_EQ(Call("gLanguage"), "ko");
  EXPECT_EQ(Call("gKeyboardLayout"), "ko");
  EXPECT_EQ(Call("gIsChinese"), "0");
  S().SetString("ISO_TYPE", "chi");
  EXPECT_EQ(Call("gIsChinese"), "0");  // fixed by its first call
  EXPECT_EQ(Call("gIsROA"), "1");
  GuiForgetRegionTests();
  S().SetString("ISO_TYPE", "kor");
  EXPECT_EQ(Call("gKeyboardLayout"), "en");
  GuiForgetRegionTests();
  // The region code is compared with its case: "CHI" does not count as "chi". The cache is dropped
  // just before, so this 0 comes from a new comparison.
  S().SetString("ISO_TYPE", "CHI");
  EXPECT_EQ(Call("gIsChinese"), "0");
  GuiForgetRegionTests();
  S().SetString("ISO_TYPE", "na");
  S().SetInt("LANG_UI", 2);
  EXPECT_EQ(Call("gIsVietnamese"), "1");
  EXPECT_EQ(Call("gIsThai"), "0");
  EXPECT_EQ(Call("gIsUsingUnifiedFont"), "1");
  EXPECT_EQ(Call("gLanguage"), "en");
  EXPECT_EQ(Call("gPlatform"), "PC");
  // The text 2025 holds "min&chars"; the answer escapes the ampersand, since a bare one would
  // separate two variables.
  EXPECT_EQ(Call("minChars"), "min%26chars");
}

TEST_F(Flow, MissingIsoFailsEveryTest) {
  for (const char* n : {"gIsKorean", "gIsROA", "gIsChinese", "gIsJapanese", "gIsEnglish", "gIsIndonesian"})
    EXPECT_EQ(Call(n), "0") << n;
}

TEST_F(Flow, SettingsReadsAndWrites) {
  // A key that does not exist reads as 0 or as the empty text, so a script cannot tell it from a
  // stored zero or empty string.
  EXPECT_EQ(Call("GuiGetInt?k=MISSING"), "0");
  EXPECT_EQ(Call("GuiGetString?k=MISSING"), "");
  Call("GuiSetInt?k=OPTIONS/NUM_SUBS&v=3");
  EXPECT_EQ(S().GetInt("OPTIONS/NUM_SUBS"), 3);
  Call("GuiSetFloat?k=F&v=2.5");
  EXPECT_EQ(Call("GuiGetFloat?k=F"), GuiFloatText(2.5f));
  // The value is stored as sent, with %26 undecoded, and comes back the same. Together with the
  // raw "x&y" below this shows that neither the write nor the read of a string converts escapes.
  Call("GuiSetString?k=S&v=a%26b");
  EXPECT_EQ(Call("GuiGetString?k=S"), "a%26b");
  S().SetString("T", "x&y");
  EXPECT_EQ(Call("GuiGetString?k=T"), "x&y");  // raw, not escaped
  EXPECT_EQ(Call("GuiGetInt?k=IS_DAZURI_FLOW"), "1");
  GuiDazuri().pcOnline = true;
  EXPECT_EQ(Call("GuiGetInt?k=is_pc_dazuri"), "1");
  // The LAN key drives the online mode flags instead of a plain setting. Value 1 selects LAN and
  // clears the online flag set above; value 2 leaves LAN, online and direct IP all off.
  Call("GuiSetInt?k=IS_PC_LAN_GAME&v=1");
  EXPECT_TRUE(GuiDazuri().pcLan);
  EXPECT_FALSE(GuiDazuri().pcOnline);
  Call("GuiSetInt?k=IS_PC_LAN_GAME&v=2");
  EXPECT_FALSE(GuiDazuri().pcLan || GuiDazuri().pcOnline || GuiDazuri().pcDirectIp);
  // The machine name belongs to the network core: without one it reads
  // empty and a write changes nothing; with one the core keeps it.
  Call("GuiSetString?k=DAZURI_MACHINE_NAME&v=box");
  EXPECT_FALSE(S().Exists("DAZURI_MACHINE_NAME"));
  EXPECT_EQ(Call("GuiGetString?k=dazuri_machine_name"), "");
  // Static because the service lambdas below capture nothing; it is assigned anew on the next line
  // so that a repeated run starts from the same name.
  static std::string machine;
  machine = "pitchside";
  GuiFlowServices& f = GuiGetFlowServices();
  f.networkCore = [] { return true; };
  f.machineName = [] { return machine; };
  f.setMachineName = [](const char* name) { machine = name; };
  EXPECT_EQ(Call("GuiGetString?k=dazuri_machine_name"), "pitchside");
  Call("GuiSetString?k=Dazuri_Machine_Name&v=box");
  EXPECT_EQ(machine, "box");
  EXPECT_FALSE(S().Exists("DAZURI_MACHINE_NAME"));
  f.networkCore = nullptr;
  f.machineName = nullptr;
  f.setMachineName = nullptr;
  // 29 and 35 lie just outside the modes counted as the tutorial and must answer 0, while 30 and
  // 34 answer 1.
  for (std::int32_t p : {29, 30, 34, 35}) {
    S().SetInt("PRACTICE_MODE", p);
    EXPECT_EQ(Call("GuiIsGameNewbieTutorial"), p == 30 || p == 34 ? "1" : "0") << p;
  }
  // Text 77 uses places 1, 0 and 4, so the arguments C and D are dropped without an effect. The
  // dollar sign of the last argument is escaped as %24 in the finished text.
  EXPECT_EQ(Call("GuiGetLanguageString?id=77&a=A&b=B&c=C&d=D&e=E$"), "B and A, then E%24");
}

TEST_F(Flow, LoadVariablesPrefixesSimpleAnswers) {
  // The host's loadVariables slot goes through the registry.
  char* seven = GuiDispatchHostText("gWidescreenMode");
  EXPECT_STREQ(seven, "1");
  // The host text is a malloc block that belongs to the caller, so it is released with free and
  // not with delete.
  std::free(seven);
}

// --- Options ---

TEST_F(Flow, OptionsSnapshot) {
  S().SetInt("OPTIONS/PAL60", 1);
  S().SetInt("OPTIONS/MUSICVOLUME", 80);
  char text[kGuiOptionsTextBytes];
  OptionsSnapshotText(text);
  EXPECT_NE(std::string(text).find("OPTIONS/MUSICVOLUME=80"), std::string::npos);
  EXPECT_EQ(std::string(text).find("PAL60"), std::string::npos);
  // Separators stand between pairs and not behind the last one; a closing "&" would become part of
  // the last value when the text is parsed again.
  EXPECT_NE(text[std::strlen(text) - 1], '&');
}

// The start-up's snapshot keeps the text it took, apart from later changes.
TEST_F(Flow, TheStartUpsSnapshotKeepsTheOptionsItFound) {
  S().SetInt("OPTIONS/PAL60", 1);
  S().SetInt("OPTIONS/MUSICVOLUME", 80);
  // The record is global, so it is emptied first; otherwise a snapshot taken earlier could satisfy
  // the checks below.
  OptionsSnapshot() = OptionsSnapshotRecord{};
  TakeOptionsSnapshot();
  const OptionsSnapshotRecord& r = OptionsSnapshot();
  EXPECT_TRUE(r.taken);
  EXPECT_NE(std::string(r.snapshot.c_str()).find("OPTIONS/MUSICVOLUME=80"), std::string::npos);
  EXPECT_STREQ(r.snapshot.c_str(), r.text);
  S().SetInt("OPTIONS/MUSICVOLUME", 20);
  EXPECT_NE(std::string(r.snapshot.c_str()).find("OPTIONS/MUSICVOLUME=80"), std::string::npos);
}

TEST_F(Flow, OptionsSnapshotStopsAtTheLastWholePair) {
  std::string value(250, 'v');
  // Forty pairs of 264 or 265 characters exceed the buffer by far, so the writer has to stop
  // early. It must do so between two pairs, because a cut value would be applied as a valid but
  // different one.
  for (int i = 0; i < 40; ++i) S().SetString(("OPTIONS/LONG" + std::to_string(i)).c_str(), value.c_str());
  char text[kGuiOptionsTextBytes];
  OptionsSnapshotText(text);
  const std::string t = text;
  EXPECT_LT(t.size(), kGuiOptionsTextBytes);
  EXPECT_EQ(t.back(), 'v');
  // Every pair is whole: a key, "=" and the full value.
  std::size_t pairs = 0;
  // Walks the pairs between separators. At the last pair amp is the text's length, which moves
  // from one past it and ends the loop; the loop's step counts that pair too.
  for (std::size_t from = 0; from <= t.size(); ++pairs) {
    std::size_t amp = t.find('&', from);
    if (amp == std::string::npos) amp = t.size();
    const std::string pair = t.substr(from, amp - from);
    EXPECT_EQ(pair.substr(pair.find('=') + 1), value);
    from = amp + 1;
  }
  EXPECT_EQ(pairs, 11u);
}

TEST_F(Flow, ApplyOptionsText) {
  S().SetInt("OPTIONS/MUSICVOLUME", 10);
  S().SetFloat("OPTIONS/GAMMA", 1.5f);
  // One text covers the cases: a key in other case finds the existing integer, a float setting
  // keeps its 1.5, a new key with a number becomes an integer, and a new key with a word becomes a
  // string.
  ApplyOptionsText("options/musicvolume=50&OPTIONS/GAMMA=3&OPTIONS/NEW=-3&OPTIONS/WORD=abc&FE_DIR=/tmp/x");
  EXPECT_EQ(S().GetInt("OPTIONS/MUSICVOLUME"), 50);
  EXPECT_FLOAT_EQ(S().GetFloat("OPTIONS/GAMMA"), 1.5f);
  EXPECT_EQ(S().GetType("OPTIONS/NEW"), Settings::INT);
  EXPECT_EQ(S().GetInt("OPTIONS/NEW"), -3);
  EXPECT_STREQ(S().GetString("OPTIONS/WORD"), "abc");
  // Peers exchange these texts: keys outside "OPTIONS/" are not taken.
  EXPECT_FALSE(S().Exists("FE_DIR"));
}

TEST_F(Flow, OptionAndUpdate) {
  S().SetInt("OPTIONS/MUSICVOLUME", 70);
  const std::int32_t pause[5] = {0, 0, 0, 0, 0};
  GuiPauseEvent(177, pause);  // saves the volumes
  fake.calls.clear();
  // The camera already stands at 2, so choosing camera option 2 asks for no change. That is why
  // the volume call is the single one recorded.
  fake.camera = 2;
  Call("GuiSetOptionAndUpdate?k=OPTIONS/CAMERA&v=2");
  Call("GuiSetOptionAndUpdate?k=OPTIONS/MUSICVOLUME&v=30");
  EXPECT_EQ(fake.calls, std::vector<std::string>{"volume 1 30"});
  // Machine 1 is now the local one while machine 0 owns the pause. The new value 0 is not kept:
  // the setting reads 70, the volume in force when the pause began, and not the 30 set in between.
  fake.local = 1;
  Call("GuiSetOptionAndUpdate?k=OPTIONS/MUSICVOLUME&v=0");
  EXPECT_EQ(S().GetInt("OPTIONS/MUSICVOLUME"), 70);
  EXPECT_EQ(Call("GuiIsLocalMachineTheHost"), "0");
}

TEST_F(Flow, DazuriStateNamesTheOnlineModeTheHostAndTheControl) {
  GuiDazuri().pcLan = true;
  fake.core = true;
  fake.host = true;
  fake.local = 1;
  fake.machine = 1;
  fake.owner = 0;
  EXPECT_EQ(Call("GuiGetDazuriState"),
            "rtype=obj&pconline=0&pclangame=1&pcdirectip=0&pcfakelan=0&ps2dazuri=0&xboxonline=0&dazuri=1&test=0&"
            "host=1&control=1");
  // Control is the input's own user against the core's machine id, not the
  // pause menu's owner.
  fake.machine = 0;
  fake.owner = 1;
  EXPECT_EQ(Call("GuiGetDazuriState"),
            "rtype=obj&pconline=0&pclangame=1&pcdirectip=0&pcfakelan=0&ps2dazuri=0&xboxonline=0&dazuri=1&test=0&"
            "host=1&control=0");
  // The machine id matches the local index again, so the absent network core is the one reason
  // left for control=0.
  fake.machine = 1;
  fake.core = false;  // no network core: neither host nor in control
  EXPECT_EQ(Call("GuiGetDazuriState"),
            "rtype=obj&pconline=0&pclangame=1&pcdirectip=0&pcfakelan=0&ps2dazuri=0&xboxonline=0&dazuri=1&test=0&"
            "host=0&control=0");
  // Each mode flag as it stands.
  GuiDazuriFlags& d = GuiDazuri();
  d.pcFakeLan = d.xboxOnline = true;
  EXPECT_EQ(Call("GuiGetDazuriState"),
            "rtype=obj&pconline=0&pclangame=1&pcdirectip=0&pcfakelan=1&ps2dazuri=0&xboxonline=1&dazuri=1&test=0&"
            "host=0&control=0");
  d.pcFakeLan = d.xboxOnline = false;
}

// --- Pause and resume ---

TEST_F(Flow, PauseReturnScreens) {
  struct Case {
    std::int32_t kind, practiceMode;
    const char* screen;
  } cases[] = {{0, 10, "MAINPAUSE"},  {1, 11, "PRACTICE"},  {3, 0, "OFFLINE_SIDESELECT"}, {4, 0, "REPLAY"},
               {5, 0, "MATCHFACTS"},  {6, 0, "DAZURIMGMT"}, {7, 0, "unchanged"}};
  for (const Case& c : cases) {
    // A marker text is written before each case, so a kind that sets nothing cannot pass with the
    // previous case's screen.
    S().SetString("GUI/BE_RETURN_SCREEN", "unchanged");
    S().SetInt("PRACTICE_MODE", c.practiceMode);
    fake.calls.clear();
    const std::int32_t payload[5] = {c.kind, 0, 0, 1, 9};
    GuiPauseEvent(177, payload);
    EXPECT_STREQ(S().GetString("GUI/BE_RETURN_SCREEN"), c.screen) << c.kind;
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "load 'gui_new/mainBE' _level0"), fake.calls.end());
  }
  GuiHighlightBuffer h;
  // The same kind 5 that led to MATCHFACTS leads to HIGHLIGHTS once the buffer holds at least one
  // highlight.
  h.count = 1;
  fake.highlights = &h;
  const std::int32_t five[5] = {5, 0, 0, 0, 0};
  GuiPauseEvent(177, five);
  EXPECT_STREQ(S().GetString("GUI/BE_RETURN_SCREEN"), "HIGHLIGHTS");
}

TEST_F(Flow, PauseAndResumeRecordsAndFreeze) {
  GuiHighlightBuffer h;
  h.state[0][0] = 7;
  fake.highlights = &h;
  // The events travel over the bus here instead of by direct call, so this also checks that the
  // listeners are registered for 177 and 178.
  GuiRegisterMatchListeners();
  const std::int32_t pause[5] = {0, 0, 0, 1, 9};
  EVENTBUS_send(177, pause, sizeof pause);
  EXPECT_TRUE(IsPauseMenuShown());
  EXPECT_TRUE(KelGuiLayerShown());
  EXPECT_EQ(GuiMatchPaused(), 1);
  EXPECT_TRUE(h.frozen);
  EXPECT_EQ(h.saved[0][0], 7);
  // The live state changes while the buffer is frozen. If the second pause copied again, the saved
  // value would become 8 and the state from the first pause would be lost.
  h.state[0][0] = 8;
  EVENTBUS_send(177, pause, sizeof pause);  // a second pause copies nothing
  EXPECT_EQ(h.saved[0][0], 7);
  fake.calls.clear();
  const std::int32_t resume[5] = {0, 0, 0, -1, 9};
  EVENTBUS_send(178, resume, sizeof resume);
  EXPECT_FALSE(IsPauseMenuShown());
  EXPECT_FALSE(KelGuiLayerShown());
  EXPECT_EQ(S().GetInt("DAZURI_SHOW_MOUSE_ON_CLIENT"), 0);
  EXPECT_FALSE(h.frozen);
  EXPECT_TRUE(h.changed);
  // The accumulator is preset to 50 ticks per second in 16.16 fixed point, 3276800, which is one
  // second's worth of ticks.
  EXPECT_EQ(GuiTickAccumulator(), 50 * 65536);
  // The exact order is compared, including both "cursor off" calls, so reordering the steps of the
  // resume or dropping a repeated one fails here.
  const std::vector<std::string> expected = {"buttons 2",     "call RestoreDazuriPauseMenu", "load '' _level0",
                                             "load '' _level10", "cursor off", "cursor off", "cmd 3DE48ABB -1 0 -1 0"};
  EXPECT_EQ(fake.calls, expected);
}

TEST_F(Flow, PauseCommandSide) {
  // The fourth payload word decides the side of the command: -1 gives side 0 with team value 100,
  // and 0 gives side 1 with team value 101. The code and the two closing arguments stay the same.
  const std::int32_t none[5] = {0, 0, 0, -1, 0};
  GuiPauseEvent(177, none);
  EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "cmd 05477AB6 0 100 -1 0"), fake.calls.end());
  fake.calls.clear();
  const std::int32_t side0[5] = {0, 0, 0, 0, 0};
  GuiPauseEvent(177, side0);
  EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "cmd 05477AB6 1 101 -1 0"), fake.calls.end());
}

std::vector<std::int32_t> g_resumes;
// The bus hands over an untyped payload, so its five words are copied out with memcpy before they
// are stored. The payload itself is not kept past the call.
void RecordResume(std::int32_t, const void* p) {
  std::int32_t w[5];
  std::memcpy(w, p, sizeof w);
  g_resumes.assign(w, w + 5);
}

TEST_F(Flow, QuitGameSendsTheResume) {
  const std::int32_t pause[5] = {2, 0, 0, 1, 6};
  GuiPauseEvent(177, pause);
  EVENTBUS_register(178, 20, &RecordResume);
  g_resumes.clear();
  // With this setting on, the quit request is ignored and sends no resume. It is switched off
  // again to show that the same request then goes through.
  S().SetInt("KEL_GREMLINS", 1);
  Call("GuiQuitGame");
  EXPECT_TRUE(g_resumes.empty());
  S().SetInt("KEL_GREMLINS", 0);
  Call("GuiQuitGame");
  // The resume repeats the words of the pause that opened the menu, {2, 0, 0, 1, 6}, with the
  // fourth one set to 0.
  EXPECT_EQ(g_resumes, (std::vector<std::int32_t>{2, 0, 0, 0, 6}));
  EXPECT_EQ(GuiDazuri().quitRequested, 1);
}

// What the flow writes to the loop word reaches the engine's own loop: the
// end of a saved highlight goes back to the front end (3), a practice
// restart restarts the match (6).
TEST_F(Flow, TheLoopWordIsTheEnginesLoopState) {
  g_mainLoopState = 0;
  S().SetInt("PLAYING_SAVED_HIGHLIGHTS", 1);
  GuiSavedHighlightsEnded(180, nullptr);
  EXPECT_EQ(g_mainLoopState, 3);
  EXPECT_EQ(S().GetInt("PLAYING_SAVED_HIGHLIGHTS"), 0);
  // Cleared between the two parts, so the 6 below can come from the practice restart alone.
  g_mainLoopState = 0;
  Call("GuiResumePractice?restart=1");
  EXPECT_EQ(g_mainLoopState, 6);
  g_mainLoopState = 0;
}

// Minutes have at least two digits and may grow to three, so 6000 seconds read "100:00" and do not
// wrap. 754 seconds are 12 * 60 + 34.
TEST_F(Flow, ClockText) {
  EXPECT_EQ(ClockText(59), "00:59");
  EXPECT_EQ(ClockText(5999), "99:59");
  EXPECT_EQ(ClockText(6000), "100:00");
  EXPECT_EQ(ClockText(754), "12:34");
}

// Bookings add two statistics, 1 + 1 = 2. Accuracy is 3 of 7 shots in whole percent, 300 / 7 = 42
// with the fraction dropped, and a side without shots gets 0 instead of a division by zero.
// Possession comes from the computed value 45 and not from the statistic that is left at 0.
TEST_F(Flow, MatchFacts) {
  GuiMatchFactsView& f = fake.facts;
  f.stats[0][2] = 7;
  f.stats[0][3] = 3;
  f.stats[0][4] = 2;
  f.stats[0][8] = 1;
  f.stats[0][9] = 1;
  f.stats[1][17] = 0;
  f.computedPossession[1] = 45;
  f.stats[0][12] = 1;
  f.teamName[0] = "Home&Co";
  f.matchPhase = 1;
  f.clockSeconds = 59;
  const std::string t = Call("GuiGetMatchFacts");
  // Searching backwards from position 0 can match at the very start and nowhere else, so this is a
  // prefix test that also checks the order of the first members.
  EXPECT_EQ(t.rfind("rtype=obj&home_goals=2&home_totalshots=7&home_shotsontarget=3", 0), 0u) << t;
  EXPECT_NE(t.find("&home_bookings=2&"), std::string::npos);
  EXPECT_NE(t.find("&home_accuracy=42&"), std::string::npos);
  EXPECT_NE(t.find("&away_possesion=45&"), std::string::npos);
  EXPECT_NE(t.find("&away_accuracy=0&"), std::string::npos);
  EXPECT_NE(t.find("&home_name=Home%26Co&"), std::string::npos);
  EXPECT_NE(t.find("&game_time=00:59&"), std::string::npos);
  EXPECT_NE(t.find("&pen_score=1 - 0&penScoreHome=1&penScoreAway=0&penalty=1&"), std::string::npos);
}

TEST_F(Flow, SubsQueueAndPracticeInfo) {
  // Each entry holds the side, then the player going off and the one coming on. Four are queued
  // for side 1, but the answer carries three and its count says 3.
  for (int i = 0; i < 4; ++i) fake.subs.push_back({true, 1, 10 + i, 20 + i});
  EXPECT_EQ(Call("GuiGetSubsQueue?s=1"),
            "rtype=obj&playerOnId0=20&playerOnName0=p1_20&playerOffId0=10&playerOffName0=p1_10&playerOnId1=21&"
            "playerOnName1=p1_21&playerOffId1=11&playerOffName1=p1_11&playerOnId2=22&playerOnName2=p1_22&"
            "playerOffId2=12&playerOffName2=p1_12&count=3&arr_names=playerOnId,playerOnName,playerOffId,"
            "playerOffName&arr_nelements=3,3,3,3");
  // With nothing queued for the side the count is still written, while the array name list is left
  // out because no array member exists.
  EXPECT_EQ(Call("GuiGetSubsQueue?s=0"), "rtype=obj&count=0");
  // The other side's four come first: side 0's one behind them is read.
  fake.subs.push_back({true, 0, 30, 40});
  EXPECT_EQ(Call("GuiGetSubsQueue?s=0"),
            "rtype=obj&playerOnId0=40&playerOnName0=p0_40&playerOffId0=30&playerOffName0=p0_30&count=1&"
            "arr_names=playerOnId,playerOnName,playerOffId,playerOffName&arr_nelements=1,1,1,1");
  S().SetInt("PRACTICE_MODE", 17);
  EXPECT_EQ(Call("GuiGetPracticeInfo"), "rtype=obj&mode=2&user=0&cpu=3&location=2&location2=0");
}

// --- Cameras, sounds, screens, highlight files ---

TEST_F(Flow, PopulateCamera) {
  S().SetInt("ALLOW_DEBUG_FREE_CAM", 0);
  std::string t = Call("GuiPopulateCamera");
  // Eight cameras are listed with places 0 to 7. The debug setting appends a ninth with id 13
  // behind them, so the places of the others do not move. The %24 in the names is an escaped
  // dollar sign.
  EXPECT_NE(t.find("name7=%2410021&cameraId7=12&arr_names=name,cameraId&arr_nelements=8,8"), std::string::npos) << t;
  S().SetInt("ALLOW_DEBUG_FREE_CAM", 1);
  t = Call("GuiPopulateCamera");
  EXPECT_NE(t.find("name8=DBG: Free Camera&cameraId8=13&arr_names=name,cameraId&arr_nelements=9,9"), std::string::npos);
  EXPECT_EQ(t.rfind("rtype=obj&name0=%24500&cameraId0=8&", 0), 0u);
}

TEST_F(Flow, SetCameraTransitionsOnChange) {
  // The free camera 13 is set without a transition, and its arguments 9 and 19 arrive scaled down
  // to 1 and 2. Camera 5 with zero arguments follows and does get a transition.
  Call("GuiSetCamera?c=13&a=9&b=19");
  EXPECT_EQ(fake.calls, std::vector<std::string>{"camera 13 1 2"});
  fake.calls.clear();
  Call("GuiSetCamera?c=5&a=0&b=0");
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"camera 5 0 0", "transition 4 30 0"}));
  EXPECT_EQ(GuiLastCameraId(), 5);
  fake.calls.clear();
  // Local machine 1 is not the pause owner 0, so the request leaves the camera untouched and
  // records nothing.
  fake.local = 1;
  Call("GuiSetCamera?c=8&a=0&b=0");
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(Flow, PlaySound) {
  Call("GuiPlaySound?n=Back");
  // Outside the front end names go to the match sounds. Of the three requests that follow one
  // gives a sound, and the unknown name is passed over in silence.
  fake.frontEnd = false;
  Call("GuiPlaySound?n=fadein");
  Call("GuiPlaySound?n=switchpane");
  Call("GuiPlaySound?n=nothing");
  // With audio state 0 even "back", which sounded at the start, plays nothing.
  fake.audio = 0;
  Call("GuiPlaySound?n=back");
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"fe sound 6", "match sound 1"}));
}

// The screen path picks the memory usage value, and the comparison respects case: "Pause/80_pause"
// counts as an ordinary screen and gives 0, where the lower-case path gives 2.
TEST_F(Flow, DebugChangeScreen) {
  struct Case {
    const char* screen;
    std::int32_t usage;
  } cases[] = {{"pause/80_pause", 2}, {"Pause/80_pause", 0}, {"pause/82_cam", 1}, {"menu/01_main", 0}};
  for (const Case& c : cases) {
    Call((std::string("GuiDebugChangeScreen?t=x&s=") + c.screen).c_str());
    EXPECT_EQ(S().GetInt("FE_DMA_USAGE"), c.usage) << c.screen;
  }
  EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "stopwatch 3"), fake.calls.end());
  fake.calls.clear();
  Call("GuiDebugChangeScreen?t=x&s=LOADING/loadstrt");
  EXPECT_EQ(fake.calls.front(), "fade 750");
}

TEST_F(Flow, FreeCameraKeys) {
  GuiFreeCameraInput in;
  in.keyW = true;
  in.keyD = true;
  in.keyPlus = true;
  // A held key turns by two degrees and zooms by one, with 65536 units to the full circle: 2 *
  // 182.04 = 364 and 182 after the fraction is dropped. The camera is switched to 13 before it is
  // moved.
  FreeCameraKeys(in);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"camera 13 -1 -1", "free 364 364 -182"}));
  fake.calls.clear();
  GuiFreeCameraInput mouse;
  mouse.width = 800;
  mouse.height = 600;
  mouse.x = 500;
  mouse.y = 290;  // c = -20
  mouse.first = true;
  mouse.second = true;
  FreeCameraKeys(mouse);
  // yaw -(100)*182.04445/90, pitch 40*182.04445/90, zoom floor(-20/8)=-3 -> -3*182.04445/80
  EXPECT_EQ(fake.calls.back(), "free -202 80 -6");
  fake.calls.clear();
  // Input without a key or button must not even select the free camera, or an idle frame would
  // take the view away from the current one.
  FreeCameraKeys(GuiFreeCameraInput());
  EXPECT_TRUE(fake.calls.empty());
}

// The viewer moves the back end's replay clock while it scrubs, and stops
// it at the end it runs to: state 0 or 1 at the start, 3 or more at the end.
struct FakeReplayClock {
  bool scrubbing = true;
  // Speed is 16.16 fixed point: 65536 moves the position by 1 for each advance, 32768 by one half.
  std::int32_t speed = 0;
  float position = 0;
  int advances = 0;
};
FakeReplayClock g_clock;

// The replay runs from 0 to 100. Rows differ in state, speed and start position; the expected
// columns give the number of clock advances and the state and speed afterwards. State 2 is the
// stopped one. 99.5 + 0.5 reaches the end and stops, while 99.5 + 0.25 runs on. The start stops
// the states below 2 and the end those above, which is why forward play at position 0 continues.
TEST_F(Flow, HighlightViewerStopsAtTheEnds) {
  GuiFlowServices& s = GuiGetFlowServices();
  s.replayScrubbing = [] { return g_clock.scrubbing; };
  s.replayScrubSpeed = [] { return g_clock.speed; };
  s.setReplayScrubSpeed = [](std::int32_t v) { g_clock.speed = v; };
  s.advanceReplayClock = [] {
    ++g_clock.advances;
    g_clock.position += float(g_clock.speed) / 65536.0f;
  };
  s.replayPosition = [] { return g_clock.position; };
  // The time step is scaled by 600 to give a short whole number: "update 10" stands for a step of
  // about 1/60. The camera is updated in every case, including those where the clock stays still.
  s.updateCamera = [](float t) { Note("update " + std::to_string(int(t * 600))); };
  struct Case {
    const char* name;
    bool scrubbing;
    std::int32_t state, speed;
    float position;
    int advances;
    std::int32_t stateAfter, speedAfter;
  } cases[] = {
      {"forward onto the end", true, 3, 65536 / 2, 99.5f, 1, 2, 0},
      {"forward short of the end", true, 3, 65536 / 4, 99.5f, 1, 3, 65536 / 4},
      {"backward onto the start", true, 1, -65536, 1.0f, 1, 2, 0},
      {"at the start while playing forward", true, 3, 65536, -1.0f, 1, 3, 65536},
      {"not scrubbing: the clock stays", false, 0, 65536, 0.0f, 0, 2, 0},
      {"no speed: no move", true, 3, 0, 50.0f, 0, 3, 0},
      {"within the margin of the end", true, 4, 0, 100.00005f, 0, 2, 0},
      {"beyond the margin of the start", true, 0, 0, 0.0002f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    fake.calls.clear();
    // The clock is set anew for each row, since the viewer changes its speed and position through
    // the services.
    g_clock = FakeReplayClock{c.scrubbing, c.speed, c.position, 0};
    GuiHighlightViewer v;
    v.state = c.state;
    HighlightViewerUpdate(v, false, GuiFreeCameraInput());
    EXPECT_EQ(g_clock.advances, c.advances) << c.name;
    EXPECT_EQ(v.state, c.stateAfter) << c.name;
    EXPECT_EQ(g_clock.speed, c.speedAfter) << c.name;
    EXPECT_EQ(fake.calls, std::vector<std::string>{"update 10"}) << c.name;
  }
}

// Builds a header image of any size: the magic with its lowest byte first, the version in byte 4,
// then a running pattern. The pattern makes a shifted or shortened header differ when it is
// compared with the one loaded. The size tests let it build pieces smaller than the magic.
std::string HighlightFile(std::uint8_t version, std::size_t size) {
  std::string data(size, '\0');
  const std::uint32_t magic = kGuiHighlightMagic;
  for (int i = 0; i < 4 && std::size_t(i) < size; ++i) data[i] = char((magic >> (8 * i)) & 0xff);
  if (size > 4) data[4] = char(version);
  for (std::size_t i = 5; i < size; ++i) data[i] = char(i * 7);
  return data;
}

TEST(FlowFiles, HighlightFiles) {
  EngineDataFolder folder;
  ASSERT_TRUE(folder.Open("flowtest"));
  Settings& settings = Settings::Instance();
  std::string payload = "PAYLOAD";
  std::string header = HighlightFile(3, kGuiHighlightHeaderBytes);
  ASSERT_TRUE(SaveHighlights("good.hl", header, payload));
  // Long enough and with the right magic, so the version byte 2 is the one thing that sets this
  // file apart from a good one.
  folder.Put("old.hl", HighlightFile(2, kGuiHighlightHeaderBytes + 4));
  folder.Put("short.hl", HighlightFile(3, 100));
  EXPECT_TRUE(IsHighlightsFile("good.hl"));
  EXPECT_FALSE(IsHighlightsFile("old.hl"));
  EXPECT_FALSE(IsHighlightsFile("missing.hl"));
  std::string h, p;
  EXPECT_FALSE(LoadHighlights("short.hl", &h, &p));
  // Checked straight after the failed load: a rejected file must not leave the game believing that
  // it plays saved highlights.
  EXPECT_FALSE(settings.Exists("PLAYING_SAVED_HIGHLIGHTS"));
  EXPECT_FALSE(LoadHighlights("old.hl", &h, &p));
  ASSERT_TRUE(LoadHighlights("good.hl", &h, &p));
  EXPECT_EQ(h, header);
  EXPECT_EQ(p, payload);
  EXPECT_EQ(settings.GetInt("PLAYING_SAVED_HIGHLIGHTS"), 1);
  EXPECT_FALSE(SaveHighlights("no/such/dir/x.hl", header, payload));
}

// --- Text helpers ---

TEST(FrontEndText, WideToUtf8MatchesPythonSurrogatepass) {
  // Each unit encoded on its own, as Python's UTF-8 codec with
  // "surrogatepass" encodes a lone unit.
  struct Case {
    // The units sit on both sides of the length limits: 0x7FF is the last with two bytes and 0x800
    // the first with three.
    char16_t unit;
    std::vector<unsigned char> bytes;
  } cases[] = {{0x41, {0x41}},
               {0xE9, {0xC3, 0xA9}},
               {0x7FF, {0xDF, 0xBF}},
               {0x800, {0xE0, 0xA0, 0x80}},
               {0x20AC, {0xE2, 0x82, 0xAC}},
               {0xD83D, {0xED, 0xA0, 0xBD}},
               {0xDE00, {0xED, 0xB8, 0x80}},
               {0xFFFF, {0xEF, 0xBF, 0xBF}}};
  std::u16string all;
  std::vector<unsigned char> allBytes;
  for (const Case& c : cases) {
    const InlineString s = WideToUtf8(&c.unit, 1);
    EXPECT_EQ(std::vector<unsigned char>(s.c_str(), s.c_str() + s.size()), c.bytes) << int(c.unit);
    all += c.unit;
    allBytes.insert(allBytes.end(), c.bytes.begin(), c.bytes.end());
  }
  // In the joined text 0xD83D and 0xDE00 stand side by side and would form one character. The
  // result must still hold three bytes for each of them, six together, and not the four of a
  // combined pair.
  const InlineString s = WideToUtf8(all.c_str(), std::int32_t(all.size()));
  EXPECT_EQ(std::vector<unsigned char>(s.c_str(), s.c_str() + s.size()), allBytes);
}

TEST(FrontEndText, WideToUpper) {
  // Python's str.upper over a to z and the Latin-1 small letters the table
  // holds (U+00E0 to U+00FD without U+00F0 and U+00F7).
  std::u16string in, expected;
  for (char16_t c = u'a'; c <= u'z'; ++c) {
    in += c;
    expected += char16_t(c - 32);
  }
  for (char16_t c = 0xE0; c <= 0xFD; ++c) {
    // These two places hold no small letter with a capital 0x20 below it: U+00F0 is not in the
    // table, and U+00F7 is the division sign.
    if (c == 0xF0 || c == 0xF7) continue;
    in += c;
    expected += char16_t(c - 0x20);
  }
  in += u"\u00DF\u0161\u00C5\u017E\u0436";
  expected += u"\u00A7\u0160\u00C5\u017E\u0436";
  // One unit longer than the input and filled with "x", so if the end mark were not written, the
  // comparison would find an extra letter.
  std::u16string out(in.size() + 1, u'x');
  WideToUpper(in.c_str(), out.data());
  EXPECT_EQ(std::u16string(out.c_str()), expected);
  char16_t same[] = u"\u00e9a";
  // Source and target may be the same buffer, since each unit is replaced in its own place.
  WideToUpper(same, same);
  EXPECT_EQ(std::u16string(same), u"\u00c9A");
  char16_t empty[] = u"";
  WideToUpper(empty, empty);
  EXPECT_EQ(empty[0], 0);
}

TEST(FrontEndText, Formats) {
  EXPECT_STREQ(FormatInts2("{1}:{0}", 3, -4).c_str(), "-4:3");
  EXPECT_STREQ(FormatText1("none", "x").c_str(), "none");
  EXPECT_STREQ(FormatText1("\\{0} {0}", "x").c_str(), "\\{0} {0}");
  EXPECT_STREQ(Utf8ToCodePage("").c_str(), "");
}

// --- Scenario history ---

struct DrawLog final : RandomTrace {
  std::vector<std::uint32_t> tags, values;
  void TraceDraw(std::uint32_t tag, std::uint32_t value, std::uint32_t) override {
    tags.push_back(tag);
    values.push_back(value);
  }
  // Does nothing, so a clear requested by the random generator cannot empty the log during a test.
  void ClearTrace() override {}
};

// Adds a seeded generator and the draw log to the flow fixture and switches the situation mode on,
// so each test sets just the options it is about.
class Scenario : public Flow {
 protected:
  void SetUp() override {
    Flow::SetUp();
    SSRand::Seed(12345);
    SSRand::SetTrace(&log);
    S().SetInt("OPTIONS/AIS_SITUATION_MODE", 1);
  }
  void TearDown() override {
    // The log is a member of this fixture, so the generator must let go of it before the object is
    // destroyed.
    SSRand::SetTrace(nullptr);
    Flow::TearDown();
  }
  std::uint32_t Tag(const char* fn) const { return SSRand::TagHash(fn); }
  DrawLog log;
};

TEST_F(Scenario, OffIsNothing) {
  S().SetInt("OPTIONS/AIS_SITUATION_MODE", 0);
  GuiScenarioSetup();
  EXPECT_TRUE(log.tags.empty());
}

TEST_F(Scenario, FirstHalfFullTimeDrawOrder) {
  // Half 0 with 45 minutes left: t = 1, so every time is 60; no goals, one
  // home yellow, ball position 3 with possession 0.
  S().SetInt("OPTIONS/AIS_TIME_REMAINING_IN_HALF", 45);
  S().SetInt("OPTIONS/AIS_HOME_YELLOW", 1);
  S().SetInt("OPTIONS/AIS_BALL_POSITION_SETTING", 3);
  S().SetInt("OPTIONS/AIS_POSSESSION", 0);
  GuiScenarioSetup();
  const GuiScenarioHistory& h = GuiScenario();
  std::size_t d = 0;
  const auto& v = log.values;
  const auto& tags = log.tags;
  // Checks that the next draw came from the named function and hands back its raw value, moving d
  // on by one. All functions draw from one generator, so a draw added or removed anywhere shifts
  // those behind it and shows here. When the log is used up it reports a failure and returns 0
  // instead of reading past the end.
  auto expectTag = [&](const char* fn) -> std::uint32_t {
    if (d >= tags.size()) {
      ADD_FAILURE() << "missing draw " << d << " " << fn;
      return 0;
    }
    EXPECT_EQ(tags[d], Tag(fn)) << d << " " << fn;
    return v[d++];
  };
  // Restart spot.
  EXPECT_EQ(h.restartKind, 5);
  EXPECT_EQ(h.restartSpot, std::int32_t(expectTag(SSRAND_TAG(GuiScenarioSetup)) % 5));
  // The card: time, then (line, player) once (every place is free).
  EXPECT_EQ(std::int32_t(expectTag(SSRAND_TAG(ScenarioDoCards)) % 1) + 60, h.cards[0].time);
  EXPECT_EQ(std::int32_t(expectTag(SSRAND_TAG(ScenarioDoCards)) % 3), h.cards[0].position);
  EXPECT_EQ(std::int32_t(expectTag(SSRAND_TAG(ScenarioDoCards)) % 5), h.cards[0].player);
  EXPECT_EQ(h.cardCount, 1);
  EXPECT_EQ(h.cards[0].card, 1);
  // Fouls 1 and 2 (side, position), then the away foul of ball position 3.
  for (int i = 1; i < 3; ++i) {
    // Foul 0 belongs to the card itself and uses no draw, so the loop starts at 1. With the two
    // here and the away foul below, one card leads to 4 fouls.
    EXPECT_EQ(std::int32_t(expectTag(SSRAND_TAG(ScenarioDoFouls)) & 1), h.fouls[i].side);
    EXPECT_EQ(std::int32_t(expectTag(SSRAND_TAG(GetRandomScorerPosition)) & 1), h.fouls[i].position);
  }
  EXPECT_EQ(std::int32_t(expectTag(SSRAND_TAG(GetRandomScorerPosition)) & 1), h.fouls[3].position);
  EXPECT_EQ(h.fouls[3].side, 1);
  EXPECT_EQ(h.foulCount, 4);
  std::int32_t fouls[2] = {};
  for (int i = 0; i < 4; ++i) ++fouls[h.fouls[i].side];
  // Tackles: two slight randomizations, then (position, outcome) each.
  auto slight = [&](std::int32_t x) {
    std::int32_t a = x / 10;
    if (a == 0) a = 1;
    const std::int32_t r = std::int32_t(expectTag(SSRAND_TAG(SlightRandomization)) % std::uint32_t(2 * a + 1));
    return std::abs(r - a + x);
  };
  // The home draw has to come first, as in the set-up, because each call uses up one logged value.
  const std::int32_t H = slight(2 * fouls[0]), W = slight(2 * fouls[1]);
  // Four fouls give 8 tackles before randomization and at most 10 after it, so the list's limit
  // stays out of play and every tackle has its two draws.
  ASSERT_LT(H + W, 80);
  EXPECT_EQ(h.tackleCount, H + W);
  for (std::int32_t i = 0; i < H + W; ++i) {
    EXPECT_EQ(std::int32_t(expectTag(SSRAND_TAG(GetRandomScorerPosition)) & 1), h.tackles[i].position);
    EXPECT_EQ(std::int32_t(expectTag(SSRAND_TAG(ScenarioDoTackles)) & 1), h.tackles[i].player);
    EXPECT_EQ(h.tackles[i].side, i < H ? 0 : 1);
  }
  // No goals: x = 1 / 120 - 0 = 0, so a = 1 and 0 to 1 further shots.
  const std::int32_t shots = slight(0);
  EXPECT_EQ(h.shotCount, shots);
  for (std::int32_t i = 0; i < shots; ++i) {
    EXPECT_EQ(std::int32_t(expectTag(SSRAND_TAG(ScenarioSetShotsForTheseGoals)) & 1), h.shots[i].side);
    // The position draw is used up without a comparison; skipping it would pair the target check
    // with the wrong value.
    expectTag(SSRAND_TAG(GetRandomScorerPosition));
    EXPECT_EQ(std::int32_t(expectTag(SSRAND_TAG(ScenarioSetShotsForTheseGoals)) & 1), h.shots[i].target);
  }
  // Corners and offsides: n = slight(0) draws each.
  const std::int32_t corners = slight(0);
  for (std::int32_t i = 0; i < corners; ++i) expectTag(SSRAND_TAG(ScenarioDoCorners));
  EXPECT_EQ(h.corners[0] + h.corners[1], corners);
  const std::int32_t offsides = slight(0);
  for (std::int32_t i = 0; i < offsides; ++i) expectTag(SSRAND_TAG(ScenarioDoOffsides));
  // Every logged draw has been accounted for, so the set-up made no further ones at its end.
  EXPECT_EQ(d, tags.size());
}

// With 10 minutes left of a 15-minute extra half, play stands at minute 95, or 5700 seconds. The 2
// to 1 score is split so that ninety minutes end level at 1 to 1: the home side's lead goal falls
// from 5400 on and the other two before it.
TEST_F(Scenario, ExtraTimeGoalsAndLimits) {
  S().SetInt("OPTIONS/AIS_STARTING_HALF", 2);
  S().SetInt("OPTIONS/AIS_TIME_REMAINING_IN_HALF", 10);
  S().SetInt("OPTIONS/AIS_HOME_SCORE", 2);
  S().SetInt("OPTIONS/AIS_AWAY_SCORE", 1);
  GuiScenarioSetup();
  const GuiScenarioHistory& h = GuiScenario();
  ASSERT_EQ(h.goalCount, 3);
  int late = 0;
  for (int i = 0; i < 3; ++i) {
    if (h.goals[i].time >= 5400) {
      ++late;
      EXPECT_LT(h.goals[i].time, 5700);
      EXPECT_EQ(h.goals[i].side, 0);
    } else {
      EXPECT_GE(h.goals[i].time, 60);
    }
    // Goals are kept in the order of their times, with equal times allowed.
    if (i) EXPECT_LE(h.goals[i - 1].time, h.goals[i].time);
  }
  EXPECT_EQ(late, 1);
  // The first shots of the list are the goals themselves, and a goal counts as on target.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.shots[i].target, 1);
}

// The match's situation set-up starts from the history: the description
// carries the period, time, restart and every list, players by position
// class and rank, times in minutes; a red card's man is also out of play.
TEST_F(Scenario, TheHistoryBecomesTheMatchsScenarioDescription) {
  // The description is global, so it is emptied here and again at the end; a leftover one would
  // give other tests a scenario they did not ask for.
  SCENARIO_description() = ScenarioDescription{};
  S().SetInt("OPTIONS/AIS_STARTING_HALF", 1);
  S().SetInt("OPTIONS/AIS_TIME_REMAINING_IN_HALF", 20);
  S().SetInt("OPTIONS/AIS_HOME_SCORE", 2);
  S().SetInt("OPTIONS/AIS_AWAY_SCORE", 1);
  S().SetInt("OPTIONS/AIS_HOME_YELLOW", 5);
  S().SetInt("OPTIONS/AIS_HOME_RED", 1);
  S().SetInt("OPTIONS/AIS_AWAY_INJURIES", 2);
  S().SetInt("OPTIONS/AIS_BALL_POSITION_SETTING", 6);
  S().SetInt("OPTIONS/AIS_POSSESSION", 1);
  S().SetInt("OPTIONS/AIS_EXTRA_TIME_FORMAT", 4);
  GuiScenarioSetup();
  const GuiScenarioHistory& h = GuiScenario();
  const ScenarioDescription& d = SCENARIO_description();
  ASSERT_EQ(d.present, 1);
  EXPECT_EQ(d.period, 1);
  EXPECT_EQ(d.minutesLeft, 20);
  EXPECT_EQ(d.restartTeam, 1);
  EXPECT_EQ(d.restartKind, 2);
  EXPECT_EQ(d.restartVariant, 3);
  EXPECT_EQ(d.tieRule, 4);
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(d.firstStats[side][0], h.corners[side]);
    EXPECT_EQ(d.firstStats[side][1], h.offsides[side]);
  }
  // Played time (90 - 20 - 1) minutes: every event minute lies within it.
  ASSERT_EQ(d.goals.count, 3);
  int homeGoals = 0;
  for (int i = 0; i < 3; ++i) {
    const ScenarioEvent& g = d.goals.events[i];
    homeGoals += g.team == 0;
    EXPECT_GE(g.value, 1);
    // Minute 69 is 90 - 20 - 1, the last full minute played in the second half with 20 minutes
    // left.
    EXPECT_LE(g.value, 69);
    EXPECT_TRUE(g.positionClass == 0 || g.positionClass == 1) << "scorers come from attack or midfield";
    EXPECT_GE(g.skillRank, 0);
    EXPECT_LE(g.skillRank, 4);
  }
  EXPECT_EQ(homeGoals, 2);
  // Five yellow cards and one red make six bookings. The status list has one entry, for the red
  // card's man alone.
  ASSERT_EQ(d.bookings.count, 6);
  ASSERT_EQ(d.statuses.count, 1);
  int reds = 0;
  for (int i = 0; i < 6; ++i) {
    const ScenarioEvent& b = d.bookings.events[i];
    EXPECT_EQ(b.team, 0);
    if (b.kind != 1) continue;
    ++reds;
    // The man is identified by team, position class and skill rank, so the status entry must
    // repeat all three from the red card or another player would be taken out.
    const ScenarioEvent& out = d.statuses.events[0];
    EXPECT_EQ(out.kind, 2);
    EXPECT_EQ(out.team, b.team);
    EXPECT_EQ(out.positionClass, b.positionClass);
    EXPECT_EQ(out.skillRank, b.skillRank);
  }
  EXPECT_EQ(reds, 1);
  // Six cards give 18 fouls: every one reaches the match.
  EXPECT_EQ(h.foulCount, 18);
  EXPECT_EQ(d.fouls.count, 18);
  ASSERT_EQ(d.shots.count, h.shotCount);
  // The meaning turns round between the two lists: the history marks a shot on target with 1, the
  // description gives it kind 0.
  for (int i = 0; i < d.shots.count; ++i) EXPECT_EQ(d.shots.events[i].kind, h.shots[i].target ? 0 : 1) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d.shots.events[i].kind, 0) << "a goal is a shot on target";
  ASSERT_EQ(d.injuries.count, 2);
  for (int i = 0; i < 2; ++i) {
    const ScenarioEvent& e = d.injuries.events[i];
    EXPECT_EQ(e.team, 1);
    EXPECT_GE(e.severity, 1);
    EXPECT_LE(e.severity, 3);
    // For injuries the value field carries the severity and not a minute, unlike the goals above.
    EXPECT_EQ(e.value, e.severity);
  }
  // The match start takes it as its scenario.
  Situation::Create();
  ASSERT_NE(Situation::Get(), nullptr);
  EXPECT_EQ(Situation::Get()->period, 1);
  EXPECT_EQ(Situation::Get()->restartKind, 2);
  EXPECT_EQ(Situation::Get()->bookingCount, 6);
  Situation::Destroy();
  SCENARIO_description() = ScenarioDescription{};
}

// Eighty cards and thirty injuries are asked for; the lists stop at 20 and 8 without writing past
// their ends.
TEST_F(Scenario, CardsBeyondTheLimitsAreClamped) {
  S().SetInt("OPTIONS/AIS_TIME_REMAINING_IN_HALF", 10);
  S().SetInt("OPTIONS/AIS_HOME_YELLOW", 40);
  S().SetInt("OPTIONS/AIS_AWAY_RED", 40);
  S().SetInt("OPTIONS/AIS_HOME_INJURIES", 30);
  GuiScenarioSetup();
  const GuiScenarioHistory& h = GuiScenario();
  EXPECT_EQ(h.cardCount, 20);
  EXPECT_EQ(h.injuryCount, 8);
  // Two sides, three positions and five players make 30 places. The 20 cards must fall on 20
  // different ones, since a man is given at most one card.
  bool used[2][3][5] = {};
  for (int i = 0; i < 20; ++i) {
    const EventStruct& c = h.cards[i];
    EXPECT_FALSE(used[c.side][c.position][c.player]) << i;
    used[c.side][c.position][c.player] = true;
  }
}

}  // namespace
