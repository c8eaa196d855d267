// Script functions over the settings store: region and language tests,
// settings reads and writes with the online-mode keys, language texts,
// the options snapshot and the options screens' immediate effects.
#include <cstdlib>
#include <cstring>

#include "engine/data/text/textutil.h"
#include "engine/platform/settings/settings.h"
#include "engine/vectorui/flow/fetext.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/runtime/kelhost.h"

namespace {

// One cached test: evaluated on its first call, answered from then on.
struct RegionTest {
  bool first = true;
  std::int32_t result = 0;
  template <class Test>
  std::int32_t Answer(Test test) {
    // The flag is cleared before the test runs and only a true test changes the result, so a false
    // answer is kept just as firmly as a true one. A setting that changes later is not seen until
    // GuiForgetRegionTests puts a fresh record here.
    if (first) {
      first = false;
      if (test()) result = 1;
    }
    return result;
  }
};

// One record per test function, the combined tests included. A record added here must also join
// the list in GuiForgetRegionTests, or its answer outlives the reset.
RegionTest g_korean, g_roa, g_koreanOrRoa, g_chinese, g_japanese, g_english, g_indonesian, g_uiViet, g_vietnamese,
    g_thai, g_localized, g_unified;

// The comparison is exact and case-sensitive. With no ISO_TYPE in the store each code is refused,
// so even gIsEnglish answers 0 then.
bool IsoIs(const char* code) {
  Settings& s = Settings::Instance();
  if (!s.Exists("ISO_TYPE")) return false;
  const char* iso = s.GetString("ISO_TYPE");
  return iso && std::strcmp(iso, code) == 0;
}

// Flow services are optional function pointers. A missing one gives the empty text here, and the
// functions below test the pointer before each call in the same way.
std::string ShortCode() { return GuiGetFlowServices().languageShortCode ? GuiGetFlowServices().languageShortCode() : std::string(); }

// --- Script functions ---

GuiText gLanguageFn() { return {gIsKoreanOrROA() ? "ko" : ShortCode()}; }
GuiText gKeyboardLayoutFn() {
  if (gIsKoreanOrROA()) return {gIsROA() ? "ko" : "en"};
  return {ShortCode()};
}
GuiText gPlatformFn() { return {"PC"}; }
GuiText minCharsFn() { return {GuiGetFlowServices().languageText ? GuiGetFlowServices().languageText(2025) : std::string()}; }

GuiText GuiGetLanguageString(std::int32_t id, InlineString a, InlineString b, InlineString c, InlineString d,
                             InlineString e) {
  // A missing text service leaves an empty pattern, which still goes through FormatText5 with all
  // five arguments.
  const std::string text = GuiGetFlowServices().languageText ? GuiGetFlowServices().languageText(id) : std::string();
  const InlineString args[5] = {a, b, c, d, e};
  return {FormatText5(text.c_str(), args).c_str()};
}

std::int32_t gWidescreenModeFn() { return 1; }
// Defined as "the front end is not active", so it is also true when no frontEndActive service is
// set.
bool gGameInBEFn() { return !(GuiGetFlowServices().frontEndActive && GuiGetFlowServices().frontEndActive()); }
bool GuiIsGameNewbieTutorial() {
  // Both ends count: 30 and 34 are tutorial modes, 29 and 35 are not.
  const std::int32_t p = Settings::Instance().GetInt("PRACTICE_MODE");
  return p >= 30 && p <= 34;
}
std::int32_t GuiIsWorldCupMode() { return GuiGetFlowServices().gameMode && GuiGetFlowServices().gameMode() == 2 ? 1 : 0; }
std::int32_t GuiUseInGameAdvertisement() {
  return GuiGetFlowServices().useInGameAdvertisement ? GuiGetFlowServices().useInGameAdvertisement() : 0;
}
void GuiShowMouse() {
  if (GuiGetFlowServices().showCursor) GuiGetFlowServices().showCursor(true);
}
void GuiAssertFailure(InlineString) {}

// The online-mode names are matched before the store is asked, so a stored setting under one of
// these names is never what a script reads. The other keys fall through to the settings.
std::int32_t GuiGetInt(InlineString key) {
  const char* k = key.c_str();
  const GuiDazuriFlags& f = GuiDazuri();
  if (GuiNamesEqual(k, "IS_DAZURI_FLOW")) return 1;
  if (GuiNamesEqual(k, "IS_XBOX_DAZURI") || GuiNamesEqual(k, "IS_PS2_DAZURI")) return 0;
  if (GuiNamesEqual(k, "IS_PC_DAZURI")) return f.pcOnline;
  if (GuiNamesEqual(k, "IS_PC_DIRECT_IP")) return f.pcDirectIp;
  if (GuiNamesEqual(k, "IS_PC_LAN_GAME")) return f.pcLan;
  if (GuiNamesEqual(k, "IS_DISCONNECTED")) return f.disconnected;
  if (GuiNamesEqual(k, "IS_OUT_OF_SYNC")) return f.outOfSync;
  if (GuiNamesEqual(k, "IS_DUPLICATE_LOGIN")) return f.duplicateLogin;
  if (GuiNamesEqual(k, "IS_QARNET_INITIALIZED")) return 0;
  return Settings::Instance().GetInt(k);
}

void GuiSetInt(InlineString key, std::int32_t value) {
  const char* k = key.c_str();
  GuiDazuriFlags& f = GuiDazuri();
  // GuiGetInt answers these three with constants, so a write is dropped without reaching the
  // store.
  if (GuiNamesEqual(k, "IS_DAZURI_FLOW") || GuiNamesEqual(k, "IS_XBOX_DAZURI") || GuiNamesEqual(k, "IS_PS2_DAZURI"))
    return;
  // Online, direct IP and LAN exclude each other: writing one clears the other two whatever the
  // value. Only exactly 1 switches a mode on, so writing 0 to IS_PC_LAN_GAME while online is set
  // leaves all three off.
  if (GuiNamesEqual(k, "IS_PC_DAZURI")) {
    f.pcOnline = value == 1;
    f.pcLan = f.pcDirectIp = false;
    return;
  }
  if (GuiNamesEqual(k, "IS_PC_DIRECT_IP")) {
    f.pcDirectIp = value == 1;
    f.pcOnline = f.pcLan = false;
    return;
  }
  if (GuiNamesEqual(k, "IS_PC_LAN_GAME")) {
    f.pcLan = value == 1;
    f.pcOnline = f.pcDirectIp = false;
    return;
  }
  Settings::Instance().SetInt(k, value);
}

float GuiGetFloat(InlineString key) { return Settings::Instance().GetFloat(key.c_str()); }
void GuiSetFloat(InlineString key, float value) { Settings::Instance().SetFloat(key.c_str(), value); }

// The machine name belongs to the network core: without one, reads answer
// the empty text and writes change nothing.
GuiRawText GuiGetString(InlineString key) {
  if (GuiNamesEqual(key.c_str(), "DAZURI_MACHINE_NAME")) {
    const GuiFlowServices& v = GuiGetFlowServices();
    return {v.networkCore && v.networkCore() && v.machineName ? v.machineName() : std::string()};
  }
  // A null from the store becomes the empty text, so the returned text is never built from a null
  // pointer.
  const char* v = Settings::Instance().GetString(key.c_str());
  return {v ? v : ""};
}
void GuiSetString(InlineString key, InlineString value) {
  if (GuiNamesEqual(key.c_str(), "DAZURI_MACHINE_NAME")) {
    const GuiFlowServices& v = GuiGetFlowServices();
    if (v.networkCore && v.networkCore() && v.setMachineName) v.setMachineName(value.c_str());
    return;
  }
  Settings::Instance().SetString(key.c_str(), value.c_str());
}

// --- Machine and match kind ---

std::int32_t GuiGetControlMachineID() {
  const std::int32_t m = GuiGetFlowServices().controllerMachine ? GuiGetFlowServices().controllerMachine() : 2;
  // Values outside 0 to 2 become 2, the same answer as with no service: 1 stays 1, while -1 and 3
  // both give 2.
  return m >= 0 && m <= 2 ? m : 2;
}
bool GuiIsSinglePlayerMatch() { return GuiGetFlowServices().singlePlayerMatch ? GuiGetFlowServices().singlePlayerMatch() : true; }

// --- Options screens ---

std::int32_t g_teamQuit = -1;

// The value is stored first in each case. What follows depends on whether the pause owner is here:
// if not, the saved volumes are put back and nothing takes immediate effect; if so, a camera or
// volume key is also passed on to the running game.
void GuiSetOptionAndUpdate(InlineString key, std::int32_t value) {
  Settings& s = Settings::Instance();
  const char* k = key.c_str();
  s.SetInt(k, value);
  if (!GuiPauseOwnerHere()) {
    // saved holds music, effects and commentary in that order. Writing them back undoes a volume
    // change made by the SetInt above: setting OPTIONS/MUSICVOLUME to 7 with saved[0] at 4 leaves
    // 4. Other option keys keep their new value.
    const std::int32_t* saved = GuiSavedVolumes();
    s.SetInt("OPTIONS/MUSICVOLUME", saved[0]);
    s.SetInt("OPTIONS/GAMESFXVOLUME", saved[1]);
    s.SetInt("OPTIONS/COMMENTARYVOLUME", saved[2]);
    return;
  }
  const GuiFlowServices& v = GuiGetFlowServices();
  if (GuiNamesEqual(k, "OPTIONS/CAMERA")) {
    // The camera is set only when one exists and its mode differs, so choosing the current mode
    // again does not set it anew.
    if (v.cameraExists && v.cameraExists() && v.cameraMode && v.cameraMode() != value && v.setCamera)
      v.setCamera(value, -1, -1);
    return;
  }
  // The audio group numbers (commentary 0, music 1, effects 2) do not follow the order of the
  // saved volumes above (music, effects, commentary). -1 marks a key that is no volume, for which
  // storing the value was all there was to do.
  int group = -1;
  if (GuiNamesEqual(k, "OPTIONS/COMMENTARYVOLUME"))
    group = 0;
  else if (GuiNamesEqual(k, "OPTIONS/GAMESFXVOLUME"))
    group = 2;
  else if (GuiNamesEqual(k, "OPTIONS/MUSICVOLUME"))
    group = 1;
  // Outside audio state 1 the new volume stays in the settings only and is not sent to the audio.
  if (group >= 0 && v.audioState && v.audioState() == 1 && v.setVolumeGroup) v.setVolumeGroup(group, value);
}

// The side is kept until the next call; GuiTeamQuit answers -1 before the first one.
void GuiSetTeamQuit(std::int32_t side) { g_teamQuit = side; }
void GuiDisconnect() {}
void GuiBlameOtherPlayerForDisconnection() { GuiDazuri().blameOther = true; }
void GuiBlameYourselfForDisconnection() { GuiDazuri().blameOther = false; }
std::int32_t GuiIsLocalMachineTheHost() {
  const GuiFlowServices& v = GuiGetFlowServices();
  // The condition operator binds last, so the whole chain must hold for 1. Without a network core
  // the machine is not the host, and isHost is not called.
  return v.networkCore && v.networkCore() && v.isHost && v.isHost() ? 1 : 0;
}

// The online modes as the movies test them.
void GuiGetDazuriState(GuiRecord& r) {
  const GuiDazuriFlags& d = GuiDazuri();
  const GuiFlowServices& v = GuiGetFlowServices();
  const bool core = v.networkCore && v.networkCore();
  r["pconline"].Set(std::int32_t(d.pcOnline ? 1 : 0));
  r["pclangame"].Set(std::int32_t(d.pcLan ? 1 : 0));
  r["pcdirectip"].Set(std::int32_t(d.pcDirectIp ? 1 : 0));
  r["pcfakelan"].Set(std::int32_t(d.pcFakeLan ? 1 : 0));
  r["ps2dazuri"].Set(std::int32_t(d.ps2Dazuri ? 1 : 0));
  r["xboxonline"].Set(std::int32_t(d.xboxOnline ? 1 : 0));
  r["dazuri"].Set(std::int32_t(1));
  r["test"].Set(std::int32_t(0));
  r["host"].Set(GuiIsLocalMachineTheHost());
  // In control: the input's own user is the core's own machine (who owns a
  // pause menu is no part of it).
  const bool control = core && v.localMachineIndex && v.coreMachineId &&
                       v.localMachineIndex() == v.coreMachineId();
  // Stays 0 without a core or when either index service is missing, so absent values are never
  // compared as if they were equal.
  r["control"].Set(std::int32_t(control ? 1 : 0));
}

// Looks only at the first character after one optional minus: "12", "-3" and "3D" pass, while "",
// "-", "+5" and ".5" do not. An empty text is fine because its terminator is no digit.
bool StartsNumber(const char* t) {
  if (t[0] == '-') ++t;
  return t[0] >= '0' && t[0] <= '9';
}

}  // namespace

// The region and language tests freeze at their first call, so ISO_TYPE and LANG_UI must be set
// before then, or GuiForgetRegionTests called after they change.
std::int32_t gIsKorean() { return g_korean.Answer([] { return IsoIs("kor"); }); }
std::int32_t gIsROA() { return g_roa.Answer([] { return IsoIs("roa"); }); }
std::int32_t gIsKoreanOrROA() { return g_koreanOrRoa.Answer([] { return IsoIs("kor") || IsoIs("roa"); }); }
std::int32_t gIsChinese() { return g_chinese.Answer([] { return IsoIs("chi"); }); }
std::int32_t gIsJapanese() { return g_japanese.Answer([] { return IsoIs("jpn"); }); }
// The region code "na" is what counts as English here; the Vietnamese and Thai tests build on it.
std::int32_t gIsEnglish() { return g_english.Answer([] { return IsoIs("na"); }); }
// Uses a default instead of IsoIs: a missing ISO_TYPE reads as "na", which is not "ind", so the
// answer is again 0.
std::int32_t gIsIndonesian() {
  return g_indonesian.Answer(
      [] { return std::strcmp(Settings::Instance().GetStringOr("ISO_TYPE", "na"), "ind") == 0; });
}
// Looks at LANG_UI alone, whatever the region. With ISO_TYPE "kor" and LANG_UI 2 this answers 1
// while gIsVietnamese answers 0.
std::int32_t gIsUILangViet() { return g_uiViet.Answer([] { return Settings::Instance().GetInt("LANG_UI") == 2; }); }
std::int32_t gIsVietnamese() {
  // Vietnamese is a UI language within the "na" region, so gIsEnglish is 1 as well whenever this
  // is. Code that treats the languages differently must ask this test before gIsEnglish.
  return g_vietnamese.Answer([] { return gIsEnglish() && Settings::Instance().GetInt("LANG_UI") == 2; });
}
std::int32_t gIsThai() {
  return g_thai.Answer([] { return gIsEnglish() && Settings::Instance().GetInt("LANG_UI") == 1; });
}
// The inner tests fill their own records on the way. For a Korean region the second one is skipped
// and stays unevaluated until someone asks it.
std::int32_t gIsUsingLocalizedString() { return g_localized.Answer([] { return gIsKoreanOrROA() || gIsChinese(); }); }
// Since this rests on gIsEnglish, a Vietnamese or Thai UI in the "na" region counts as unified
// font too.
std::int32_t gIsUsingUnifiedFont() { return g_unified.Answer([] { return gIsEnglish() || gIsJapanese(); }); }

void GuiForgetRegionTests() {
  // Pointers are listed because a list of the records themselves would hold copies and reset
  // nothing. The combined tests must be cleared along with the basic ones, or they would go on
  // answering from the old region.
  for (RegionTest* t : {&g_korean, &g_roa, &g_koreanOrRoa, &g_chinese, &g_japanese, &g_english, &g_indonesian,
                        &g_uiViet, &g_vietnamese, &g_thai, &g_localized, &g_unified})
    *t = RegionTest();
}

std::int32_t GuiTeamQuit() { return g_teamQuit; }

// Writes "KEY=VALUE&KEY=VALUE" for the options keys and returns the same buffer, which must hold
// kGuiOptionsTextBytes bytes. ApplyOptionsText reads this form back.
const char* OptionsSnapshotText(char* buffer) {
  buffer[0] = 0;
  std::size_t used = 0;
  Settings& s = Settings::Instance();
  SettingsPatternIterator it;
  it.Begin("OPTIONS*", s.Table());
  for (const char* key = it.Next(); key; key = it.Next()) {
    // These two keys stay out of the text, so applying a snapshot leaves them as they are on the
    // receiving side.
    if (!std::strcmp(key, "OPTIONS/PAL60") || !std::strcmp(key, "OPTIONS/PROGRESSIVE_SCAN")) continue;
    char value[256];
    s.FormatValue(key, value, sizeof value);
    const std::size_t k = std::strlen(key), v = std::strlen(value);
    // key "=" value "&", with room for the terminator that replaces the
    // last "&": a pair that does not fit ends the text.
    if (used + k + 1 + v + 1 > kGuiOptionsTextBytes) break;
    // For OPTIONS/CAMERA with value 3, k is 14 and v is 1: "=" lands at offset 14, the value at 15
    // and "&" at 16, and used grows by 17. No terminator is written between pairs.
    std::memcpy(buffer + used, key, k);
    buffer[used + k] = '=';
    std::memcpy(buffer + used + k + 1, value, v);
    buffer[used + k + 1 + v] = '&';
    used += k + v + 2;
  }
  // Turns the final "&" into the terminator the copies left out. With no pair written, the zero
  // stored at the start already ends the text.
  if (used) buffer[used - 1] = 0;
  return buffer;
}

// The record is created on the first call and shared by all callers, so a change made through the
// returned reference is seen by the next one.
OptionsSnapshotRecord& OptionsSnapshot() {
  static OptionsSnapshotRecord record;
  return record;
}

// Only marks the record as taken; its texts stay as they were. TakeOptionsSnapshot is the call
// that fills them.
void OpenOptionsSnapshot() { OptionsSnapshot().taken = true; }

void TakeOptionsSnapshot() {
  OpenOptionsSnapshot();
  OptionsSnapshotRecord& r = OptionsSnapshot();
  OptionsSnapshotText(r.text);
  r.snapshot = InlineString(r.text);
}

// The "OPTIONS?" prefix makes the text look like a request, so the request parser splits it into
// names and values. A null text is treated as an empty one and sets nothing.
void ApplyOptionsText(const char* text) {
  const GuiRequest r = GuiParseRequest((std::string("OPTIONS?") + (text ? text : "")).c_str());
  Settings& s = Settings::Instance();
  for (const auto& [rawName, value] : r.arguments) {
    char name[256];
    // A key longer than the key buffer would be cut into another key.
    if (rawName.size() >= sizeof name) {
      KelTrace("ApplyOptionsText: a key of %u characters is too long; ignored\n", unsigned(rawName.size()));
      continue;
    }
    std::size_t n = 0;
    for (; n < rawName.size(); ++n) {
      const char c = rawName[n];
      // Raises ASCII letters only, independent of the locale: 'c' (99) becomes 'C' (67). This must
      // come before the prefix test, so that "options/camera" passes as OPTIONS/CAMERA.
      name[n] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    }
    name[n] = 0;
    // Options texts come from peers: only the options keys, which are all
    // a snapshot holds, may be set through them.
    if (std::strncmp(name, "OPTIONS/", 8) != 0) {
      KelTrace("ApplyOptionsText: '%.64s' is not an options key; ignored\n", name);
      continue;
    }
    const char* v = value.c_str();
    if (s.Exists(name)) {
      // An existing key keeps its type: text that is no number becomes 0 in an integer key. Keys
      // of a type other than these two are left unchanged.
      const std::int32_t type = s.GetType(name);
      if (type == Settings::INT)
        s.SetInt(name, std::atoi(v));
      else if (type == Settings::STRING)
        s.SetString(name, v);
    } else if (StartsNumber(v)) {
      // A new key has no type yet, so the first character of the value decides: "3" creates an
      // integer, "HIGH" a string.
      s.SetInt(name, std::atoi(v));
    } else {
      s.SetString(name, v);
    }
  }
}

void RestoreOptions(const OptionsSnapshotRecord& record) {
  // Reads the restore text, not the snapshot that TakeOptionsSnapshot fills. An empty one leaves
  // the options alone.
  if (record.restore.size() > 0) ApplyOptionsText(record.restore.c_str());
}

// The quoted names are what scripts call by, and some differ from the C++ names. Renaming a
// function here is harmless, renaming its string is not. gLanguage and gRegion share one function
// and so give the same text.
void GuiRegisterSettingsFunctions() {
  GuiRegister("GuiGetControlMachineID", &GuiGetControlMachineID);
  GuiRegister("GuiIsSinglePlayerMatch", &GuiIsSinglePlayerMatch);
  GuiRegister("gLanguage", &gLanguageFn);
  GuiRegister("gRegion", &gLanguageFn);
  GuiRegister("gKeyboardLayout", &gKeyboardLayoutFn);
  GuiRegister("minChars", &minCharsFn);
  GuiRegister("gPlatform", &gPlatformFn);
  GuiRegister("gIsUILangViet", &gIsUILangViet);
  GuiRegister("gIsKorean", &gIsKorean);
  GuiRegister("gIsKoreanOrROA", &gIsKoreanOrROA);
  GuiRegister("gIsROA", &gIsROA);
  GuiRegister("gIsChinese", &gIsChinese);
  GuiRegister("gIsEnglish", &gIsEnglish);
  GuiRegister("gIsThai", &gIsThai);
  GuiRegister("gIsVietnamese", &gIsVietnamese);
  GuiRegister("gIsIndonesian", &gIsIndonesian);
  GuiRegister("gIsJapanese", &gIsJapanese);
  GuiRegister("gIsUsingUnifiedFont", &gIsUsingUnifiedFont);
  GuiRegister("gIsUsingLocalizedString", &gIsUsingLocalizedString);
  GuiRegister("gWidescreenMode", &gWidescreenModeFn);
  GuiRegister("GuiIsWorldCupMode", &GuiIsWorldCupMode);
  GuiRegister("GuiUseInGameAdvertisement", &GuiUseInGameAdvertisement);
  GuiRegister("gGameInBE", &gGameInBEFn);
  GuiRegister("GuiIsGameNewbieTutorial", &GuiIsGameNewbieTutorial);
  GuiRegister("GuiShowMouse", &GuiShowMouse);
  GuiRegister("GuiGetInt", &GuiGetInt);
  GuiRegister("GuiGetFloat", &GuiGetFloat);
  GuiRegister("GuiGetString", &GuiGetString);
  GuiRegister("GuiGetLanguageString", &GuiGetLanguageString);
  GuiRegister("GuiSetInt", &GuiSetInt);
  GuiRegister("GuiSetFloat", &GuiSetFloat);
  GuiRegister("GuiSetString", &GuiSetString);
  GuiRegister("GuiAssertFailure", &GuiAssertFailure);
  GuiRegister("GuiSetOptionAndUpdate", &GuiSetOptionAndUpdate);
  GuiRegister("GuiSetTeamQuit", &GuiSetTeamQuit);
  GuiRegister("GuiDisconnect", &GuiDisconnect);
  GuiRegister("GuiBlameOtherPlayerForDisconnection", &GuiBlameOtherPlayerForDisconnection);
  GuiRegister("GuiBlameYourselfForDisconnection", &GuiBlameYourselfForDisconnection);
  GuiRegister("GuiIsLocalMachineTheHost", &GuiIsLocalMachineTheHost);
  GuiRegister("GuiGetDazuriState", &GuiGetDazuriState);
}
