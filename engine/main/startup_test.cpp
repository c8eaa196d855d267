// The start-up sequence, each case in a child process of its own: start-up
// runs once per process and leaves the window, the store and the shell set
// up behind it.
#include <gtest/gtest.h>
#include "engine/main/matchstep.h"
#include "engine/presentation/camera/camerasystem.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/snd.h"
#include "engine/data/db/dbmodes.h"
#include "engine/data/db/langdb.h"
#include "engine/data/db/virtattr.h"
#include "engine/sim/players/ssrand.h"
#include "engine/hud/font/fonthost.h"
#include "engine/hud/font/fontmanager.h"
#include "engine/main/startup.h"
#include "engine/sim/match/pitch.h"

#include "engine/main/framestats.h"
#include "engine/main/inputsetup.h"
#include "engine/main/inputstep.h"
#include "engine/platform/input/controlmapping.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/xml/config.h"
#include "engine/presentation/support/dbtables.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/loco/animlist.h"
#include "platform/cmdline/cmdline.h"
#include "platform/window/focus.h"
#include "platform/window/monitors.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "platform/paths/paths.h"
#include "tools/engdb-build/engdbwriter.h"

namespace fs = std::filesystem;

namespace {

// A device probe that finds no capable device.
class NoDevice : public ShellRenderServices {
 public:
  // The shared capabilities are wiped before the probe answers false, so values left in
  // g_shellDeviceCaps cannot pass for a device that was found.
  bool RENDER_probeDevice() override {
    g_shellDeviceCaps = SHELL_DeviceCaps{};
    return false;
  }
  void RENDER_setPresentInterval(int) override {}
  void RENDER_setModeKind(int) override {}
  void RENDER_resetDevice(float, float, bool, int, int, int) override {}
  void RENDER_activateConfig(int) override {}
  int RENDER_activeConfigKind() override { return 0; }
  int RENDER_addConfigListener(void (*)()) override { return -1; }
  void SCENE_reevaluateConfig() override {}
};

// Raised by the callback that RunScenario hangs on the "front-end hand-over" seam. It counts
// instead of flagging, so a hand-over that runs twice fails the sample case just as one that never
// runs.
int g_handOvers = 0;

// The input of one case and the check of its outcome. Left at its defaults it means an empty
// folder, no arguments, a zeroed record and the usual render services, which is what
// WithoutFilesTheDefaultsStand relies on.
struct Scenario {
  std::string name;
  bool sampleData = false;
  // Pairs of a path relative to the case's folder and the file's bytes. A path that the sample
  // data also holds is overwritten, which is how the collation case swaps in its own kor.db.
  std::vector<std::pair<std::string, std::string>> files;  // written after the sample data
  std::vector<std::string> arguments;                      // after the program name
  // The tests pass the interface language as the second value and the locale selector as the
  // third, so {0, 1, 4} means language 1 and locale_eng.ini.
  MAIN_InitRecord record{};
  bool noDevice = false;
  // Failures, one per line; empty when the case holds.
  std::function<std::string()> check;
};

// Returns the failure as text, because a check runs in the child, where a failed gtest expectation
// would not reach the parent's results. The message is built before the call even when the
// condition holds, so it must not follow a pointer that the condition is there to test.
std::string Expect(bool ok, const std::string& what) { return ok ? "" : what + "\n"; }

Settings& S() { return Settings::Instance(); }

// The key has to exist as well as match. Otherwise an expected 0, as for SKIP_FE, could not be
// told from a key that was never set.
std::string ExpectInt(const char* key, std::int32_t want) {
  const std::int32_t got = S().GetInt(key);
  return Expect(S().Exists(key) && got == want, std::string(key) + " is " + std::to_string(got) + ", not " +
                                                    std::to_string(want));
}

// A missing string may come back as null, so both the comparison and the message test the pointer
// before using it.
std::string ExpectString(const char* key, const char* want) {
  const char* got = S().GetString(key);
  return Expect(got && std::strcmp(got, want) == 0,
                std::string(key) + " is \"" + (got ? got : "<none>") + "\", not \"" + want + "\"");
}

// Builds the case's folder, points the process at it, runs start-up and then the check. It never
// returns: the exit code is 0 when the case holds, 1 when something failed and 3 when there was no
// folder to work in. std::_Exit skips static destructors and exit handlers, so a check may leave
// the engine running.
[[noreturn]] void RunScenario(const Scenario& s) {
  const std::string root = CreateTemporaryFolder("ob2_startup");
  if (root.empty()) {
    std::fprintf(stderr, "no temporary folder\n");
    std::_Exit(3);
  }
  if (s.sampleData) {
    // What the build made from the sample data, and the files it copies as
    // they stand (the main job's client empties the installed "data/").
    const fs::path built(OB2_ENGINE_SAMPLE_DATA), source(OB2_ENGINE_SAMPLE_SOURCE);
    // The two trees come from different places: "data2" from the build's output and "data" from
    // the source tree. A missing folder or ini file makes the copy throw, so the case fails before
    // start-up is reached.
    fs::copy(built / "data2", fs::path(root) / "data2", fs::copy_options::recursive);
    fs::copy(source / "data", fs::path(root) / "data", fs::copy_options::recursive);
    for (const char* ini : {"situation.ini", "user.ini", "gui.ini", "locale_kor.ini", "locale_eng.ini"})
      fs::copy_file(source / ini, fs::path(root) / ini);
  }
  for (const auto& f : s.files) {
    // An output stream does not create folders, and a failed open would pass silently here, so the
    // parents are made first. Binary mode keeps database and font bytes as given.
    fs::create_directories((fs::path(root) / f.first).parent_path());
    std::ofstream(fs::path(root) / f.first, std::ios::binary) << f.second;
  }
  // Start-up and the checks use relative paths such as "data2/gui/font/Ygo150.ttf", so the folder
  // must be current before MAIN_start and stay so until the check is done.
  fs::current_path(root);
  // SDL reads its driver choice when its subsystems start, so both variables are set before
  // MAIN_start. With these drivers a window and a running mixer can be expected on a machine that
  // has neither display nor sound card.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Both locations are turned to the case's folder, so what start-up keeps there is not shared
  // between cases and goes when the folder is removed.
  setenv("OB2_DOCUMENTS_DIR", root.c_str(), 1);
  setenv("OB2_REGISTRY_DIR", root.c_str(), 1);
  // The strings are all in place before any c_str() is taken, since a growing vector moves its
  // strings and would leave the pointers dangling. Both vectors live until the process ends, so
  // the pointers hold for the whole run.
  std::vector<std::string> args{"OB2Client"};
  args.insert(args.end(), s.arguments.begin(), s.arguments.end());
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  SetProcessArguments(int(argv.size()), argv.data());
  static NoDevice noDevice;
  // The services have to be in place before MAIN_start, which is where the device is probed.
  if (s.noDevice) SHELL_setRenderServices(&noDevice);
  MAIN_setInitRecord(s.record);
  MAIN_setSeam("front-end hand-over", [] { ++g_handOvers; });
  // A phase left over from before: start-up clears every phase.
  LOADPHASE_start(2);

  // Zero is demanded of every case, the one without a capable device included: stopping early
  // there is not an error result. What start-up did or left undone is for the check to tell.
  const int result = MAIN_start();
  std::string failures = Expect(result == 0, "MAIN_start returned " + std::to_string(result));
  // The check runs even after a bad result, so one run reports both. Every scenario must set it,
  // since calling an empty std::function throws.
  failures += s.check();
  // The process leaves the folder before deleting it, and only after the check, which still reads
  // files through relative paths.
  fs::current_path("/");
  fs::remove_all(root);
  if (!failures.empty()) {
    std::fprintf(stderr, "%s", failures.c_str());
    std::_Exit(1);
  }
  // RunCase asks for this text as well as for exit code 0, so a process that ends with 0 somewhere
  // inside start-up does not count as a pass.
  std::fprintf(stderr, "case holds\n");
  std::_Exit(0);
}

// Runs the scenario as a death test and names it when it fails.
void RunCase(const Scenario& s) {
  // In this style gtest starts the test program afresh for the child instead of only forking it.
  // The child runs the test body again up to its own EXPECT_EXIT, so code ahead of RunCase is
  // executed in both processes and has to give the same scenario each time.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunScenario(s), ::testing::ExitedWithCode(0), "case holds") << s.name;
}

// Throws when the file is missing. The path is relative to the case's folder, so this only works
// inside a check.
std::uint64_t FileSize(const char* path) { return fs::file_size(path); }

// The focus-callback list's free places, counted by filling it.
template <int N>
void Filler(int, int) {}
// Each number gives a separate function, so the list receives distinct pointers and each removal
// names one entry. All are added before the first is removed, because an early removal would free
// a place and inflate the count.
template <int... N>
int FillFocusList(std::integer_sequence<int, N...>) {
  const SHELL_FocusCallback fillers[] = {Filler<N>...};
  int added = 0;
  for (SHELL_FocusCallback f : fillers)
    if (SHELL_addFocusCallback(f)) ++added;
  for (SHELL_FocusCallback f : fillers) SHELL_removeFocusCallback(f);
  return added;
}
// The answer cannot exceed 64. The comparison before and after shutdown needs fewer free places
// than that at the first count, or the place gained would not show.
int FreeFocusSlots() { return FillFocusList(std::make_integer_sequence<int, 64>()); }

// Follows one full start-up and the shutdown after it. The order inside the check matters:
// whatever needs settings, fonts, databases or the camera comes before MAIN_shutdown, and what
// follows only asks whether things were let go.
TEST(StartUp, SampleDataReachesTheHandOver) {
  Scenario s;
  s.name = "sample data";
  s.sampleData = true;
  s.record = {1, 0, 0};
  s.check = [] {
    std::string f;
    f += Expect(g_mainFrontEnd == 1, "front-end flag clear");
    f += Expect(g_mainBusy == 0, "match-busy flag set");
    f += Expect(g_handOvers == 1, "hand-over ran " + std::to_string(g_handOvers) + " times");
    f += Expect(LOADPHASE_get(1).started == 1 && LOADPHASE_get(1).stopped == 0, "phase 1 not running");
    f += Expect(LOADPHASE_get(2).started == 0, "phase 2 not cleared");
    f += Expect(SHELL_mainWindow() != nullptr, "no main window");
    for (const MAIN_DataFile& d : g_mainDataFiles) {
      f += Expect(d.buffer != nullptr && d.size > 0, std::string(d.logicalName) + " not loaded");
      // The three animation and skeleton images sit on 128-byte boundaries.
      const bool aligned = std::strstr(d.logicalName, ".ebo") != nullptr;
      // Works in both directions: an .ebo entry must ask for 128, and any other entry must not.
      f += Expect(aligned == (d.alignment == 128), std::string(d.logicalName) + " has the wrong alignment");
      if (d.buffer && aligned)
        f += Expect(reinterpret_cast<std::uintptr_t>(d.buffer) % 128 == 0, std::string(d.logicalName) + " not aligned");
      const bool setPlays = !std::strncmp(d.logicalName, "setplays_", 9);
      // The animation data is an image of its own (magic "EBO\0").
      const bool animData = !std::strcmp(d.logicalName, kAnimDataBlock);
      if (d.buffer && animData)
        f += Expect(d.size > 0x48 && std::memcmp(d.buffer, "EBO", 4) == 0, "ai.ebo is no data image");
      if (d.buffer && !setPlays && !animData)
        f += Expect(std::memcmp(d.buffer, "OB2 sample placeholder", 22) == 0,
                    std::string(d.logicalName) + " holds other bytes");
      // The set-play catalogue is built from its routines: an index whose
      // count fills it, an archive with its directory.
      std::int32_t count = -1;
      // The count stays at -1 when the file is too short to hold one, which then fails the test
      // for a positive count. A valid index is 4 bytes of count and 12 bytes an entry, so 10
      // entries make 124 bytes.
      if (d.buffer && d.size >= 4) std::memcpy(&count, d.buffer, 4);
      if (d.buffer && !std::strcmp(d.logicalName, "setplays_index"))
        f += Expect(count > 0 && d.size == 4 + 12 * std::size_t(count), "the set-play index does not hold its count");
      if (d.buffer && !std::strcmp(d.logicalName, "setplays_big"))
        f += Expect(d.size > 16 && std::memcmp(d.buffer, "BIGF", 4) == 0, "the set-play archive is no archive");
    }
    f += Expect(g_mainMotionArchive != 0, "motion archive not open");
    // A match's set-up gives the animation graph start-up's ai.ebo: the
    // graph's evaluators are built from its evaluator graphs.
    ANIM_setup(nullptr, 0, "");
    const AnimGraph* graph = AnimGraph::Instance();
    f += Expect(graph && graph->EvaluatorsFromData() && graph->MissingEvaluatorObjects() == 0,
                "the match set-up did not build the graph's evaluators from ai.ebo");
    f += Expect(ANIM_isBankLoaded(), "the match set-up did not load the bank");
    // Takes down what ANIM_setup built, so the remaining checks and the shutdown do not run on top
    // of a match's animation runtime.
    ANIM_stopRuntime();
    // The match bank is the configured member of that archive: it resolves
    // and reads through the data-file layer once the archive is open.
    const char* bankPath = GWLAB::Config::Instance().GetGlobal()->Find("motion.big|animlist.bin");
    // Each step is skipped when the one before gave null, so a missing configuration entry is
    // reported as a failure instead of crashing the check.
    const char* bankResolved = bankPath ? DATAFILE_resolvePath(&DATAFILE_manager(), bankPath) : nullptr;
    f += Expect(bankResolved != nullptr, "the configured animation list does not resolve");
    std::uint64_t bankSize = 0;
    void* bank = bankResolved ? DATAFILE_read("Animation::animlist", bankResolved, 0, &bankSize, nullptr, 0, false, 256, 0)
                              : nullptr;
    f += Expect(bank != nullptr && bankSize > 64, "the configured animation list does not read");
    // The bytes that DATAFILE_read returned belong to the caller and are given back through the
    // shell.
    SHELL_freeFile(bank);
    // The pitch reads the configured collision file of the match's stadium.
    PITCH_loadCollision(0, 0);
    f += Expect(PITCH_collisionObjects().size() == 6, "the pitch has " +
                std::to_string(PITCH_collisionObjects().size()) + " collision objects, not the sample's 6");
    PITCH_freeCollision();
    // The sample audio archive keeps the audio on: the mixer runs.
    f += ExpectInt("AUDIO", 1);
    f += Expect(SND_isRunning() == 1, "the audio engine does not run");
    f += Expect(DATAFILE_manager().bigfiles[0] != 0, "the listed archive is not open");
    f += ExpectInt("CHANGELIST_NUMBER", 20261217);  // data/cl.bin
    // The record's selector 0 picks locale_kor.ini, and ISO_TYPE shows it was read.
    // OPTIONS/TEXT_LANGUAGE does not prove that: the case without any files finds it "kor" as
    // well.
    f += ExpectString("ISO_TYPE", "kor");
    f += ExpectString("OPTIONS/DEFAULT_TEXT_LANGUAGE", "kor");
    f += ExpectString("OPTIONS/TEXT_LANGUAGE", "kor");
    f += ExpectInt("WINDOWED", 1);
    // The databases' start-up ran: the chosen language's texts read from its
    // file, the front end's memory mode, the table registry opened on the
    // text database and sized (the sample has no game database).
    using Tabrin::Database::LangDB;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test,
    // with "%d" taken as plain text. The prefix alone would not tell the language, so Hangul bytes
    // have to occur too.
    f += Expect(std::string(LangDB::Instance().GetString(9428).c_str()).rfind("Orba %d", 0) == 0 &&
                    std::strstr(LangDB::Instance().GetString(9428).c_str(), "\xEC\x8B\x9C\xEC\x9E\x91") != nullptr,
                "text 9428 is \"" + std::string(LangDB::Instance().GetString(9428).c_str()) + "\", not the Korean one");
    f += Expect(Tabrin::Database::DatabaseMode() == 1, "the databases are not in front-end mode");
    // A missing file is no database: the match's readers fall back to the sample.
    f += Expect(Tabrin::Database::GameDatabase() == nullptr, "the missing game database counts as open");
    f += Expect(DbTables::Opened(), "the table registry was not opened");
    const DbTables::DbTableDesc* language = DbTables::Find("language");
    f += Expect(language && language->table.overlay && language->table.db.Get() == LangDB::Instance().File().Db(),
                "the registry's language table is not on the text database");
    f += Expect(language && language->rowSize > 0 && language->rowCapacity == 100, "the language table was not sized");
    // A key below an ini section is stored as "section/name", so the bare name must stay unknown
    // while GUI/KICK_OFF_NOW holds the value.
    f += Expect(!S().Exists("KICK_OFF_NOW"), "gui.ini's key left its section");
    f += ExpectInt("GUI/KICK_OFF_NOW", 1);
    // The body font in slot 0, the Korean regional font in slot 1.
    const MAIN_FontEntry* body = MAIN_fontEntry(g_mainFonts[0]);
    // Fonts are told apart by size: the loaded entry must be as long as the file expected in that
    // slot.
    const MAIN_FontEntry* regional = MAIN_fontEntry(g_mainFonts[1]);
    f += Expect(body && body->size == FileSize("data2/gui/font/GW05_Body.ttf"), "slot 0 is not the body font");
    f += Expect(regional && regional->size == FileSize("data2/gui/font/Ygo150.ttf"),
                "slot 1 is not the regional font");
    // The font manager runs on them: face 0 the body font, face 1 the regional.
    f += Expect(FontHostRunning(), "the font manager was not started");
    f += Expect(std::u16string(FontHostFamilyName(0)) == u"DejaVu Sans", "face 0 is not the body font");
    f += Expect(std::u16string(FontHostFamilyName(1)) == u"NanumGothic", "face 1 is not the regional font");
    // DejaVu Sans has no Hangul, so a correct choice has to pass over face 0 and settle on the
    // regional font.
    f += Expect(FontManager::Instance().SelectFace(u"\uD55C", 0, 0) == 1, "Hangul does not fall back to face 1");
    // Bound variables follow their keys.
    std::int32_t* speed = MAIN_boundInt("OPTIONS/GAME_SPEED");
    f += Expect(speed && *speed == 2, "OPTIONS/GAME_SPEED not bound");
    // The pointer fetched before the change is read again without a new look-up. That is the
    // promise to code holding a bound variable: its address stays and the value behind it moves
    // from 2 to 3.
    S().SetInt("OPTIONS/GAME_SPEED", 3);
    f += Expect(speed && *speed == 3, "a change of OPTIONS/GAME_SPEED does not reach its variable");
    float* kick = MAIN_boundFloat("BALL_ROTATION_MAX_KICK_STRENGTH");
    f += Expect(kick && *kick == 2000000.0f, "BALL_ROTATION_MAX_KICK_STRENGTH not bound");
    // The camera system stands, its in-air settings as the camera wants
    // them, and it reaches the loop: each update gives the loop its full
    // tick rate.
    f += Expect(CAMERA_system() != nullptr, "no camera system after start-up");
    f += Expect(S().GetFloat("INAIR_CAMERA_RATIO") == 0.55f && S().GetFloat("INAIR_CAMERA_UPFLIGHT_FACTOR_POST_CUT") == 0.6f,
                "the in-air camera settings are not 0.55 and 0.6");
    // Cleared first, so the rate found afterwards can only come from this update. The expected
    // value is the tick rate times 65536; 30 ticks a second would give 1966080.
    g_backEnd.matchRate = 0;
    if (CAMERA_system()) CAMERA_system()->Update(0.0f);
    f += Expect(g_backEnd.matchRate == GAME_getTicksPerSecond() * 65536, "the camera update left the loop's tick rate");
    // Counted while start-up's own focus callback still holds a place. Shutdown must free exactly
    // that one, hence freeBefore + 1 further down.
    const int freeBefore = FreeFocusSlots();
    f += Expect(MAIN_deviceManager() != nullptr && OrbaInput::InputSystemStarted(), "no input devices after start-up");
    MAIN_shutdown();
    f += Expect(MAIN_deviceManager() == nullptr, "the device manager is held after shutdown");
    f += Expect(!OrbaInput::InputSystemStarted() && OrbaInput::TheMarshaller().Devices() == nullptr,
                "the marshaller still reads the devices after shutdown");
    f += Expect(OrbaInput::ControllerConfig::Current() == nullptr, "the controller configuration is held after shutdown");
    f += Expect(FreeFocusSlots() == freeBefore + 1, "the shell's focus callback stays after shutdown");
    f += Expect(g_mainFrontEnd == 0, "front-end flag set after shutdown");
    // -1 marks a font slot that holds nothing.
    f += Expect(g_mainFonts[0] == -1 && g_mainFonts[1] == -1, "fonts held after shutdown");
    f += Expect(!FontHostRunning(), "the font manager runs after shutdown");
    for (const MAIN_DataFile& d : g_mainDataFiles)
      f += Expect(d.buffer == nullptr, std::string(d.logicalName) + " held after shutdown");
    f += Expect(!S().IsInitialised(), "settings store still set up");
    // The registry still has to know the table by name after shutdown; only its tie to a database
    // is gone. A null description therefore counts as a failure here.
    const DbTables::DbTableDesc* closed = DbTables::Find("language");
    f += Expect(!DbTables::Opened() && closed && !closed->table.overlay, "the registry holds tables after shutdown");
    f += Expect(!LangDB::Instance().File().Db() && !Tabrin::Database::GameDatabase(), "a database is open after shutdown");
    return f;
  };
  RunCase(s);
}

// The debug free camera, allowed by its setting, steps on the tweaker's
// input state: a key held raises it, the pointer's offset from the window's
// centre turns it; without the setting scheme 13 is an ordinary scheme.
TEST(StartUp, TheFreeCameraStepsOnTheTweakersInput) {
  // The same steps run with and without the setting, so the second pass shows that the movement
  // comes from the free camera and not from scheme 13 as such.
  for (const bool allowed : {true, false}) {
    Scenario s;
    s.name = allowed ? "free camera allowed" : "free camera not allowed";
    s.sampleData = true;
    s.record = {1, 0, 0};
    if (allowed) s.arguments = {"-allow_debug_free_cam=1"};
    s.check = [allowed] {
      std::string f;
      CameraSystem* c = CAMERA_system();
      // Everything below goes through this pointer, so the check stops here. Leaving MAIN_shutdown
      // out is harmless, as the process ends right after the check.
      if (!c) return Expect(false, "no camera system after start-up");
      f += Expect(g_cameraFreeCameraAllowed == allowed, "the free-camera switch does not follow the setting");
      c->SetScheme(13);
      // The hold is cleared and one update made before measuring, so the change of scheme is not
      // mistaken for movement by the key.
      g_backEnd.hold = 0;
      c->Update(0.0f);
      // A copy, not the pointer: the output camera is rewritten by later updates, and both heights
      // are needed for the difference.
      const BasicCamera before = *CAMERA_outputCamera();
      // 'X' raises the camera by 5 a step.
      HoldInputKey('X', true);
      c->Update(0.0f);
      // Released after a single update, so the rise measured is that of one step and the pointer's
      // step below runs without the key.
      HoldInputKey('X', false);
      const BasicCamera after = *CAMERA_outputCamera();
      const float rise = after.position[1] - before.position[1];
      if (allowed) {
        f += Expect(g_backEnd.hold == 1, "the free camera does not hold the loop");
        f += Expect(rise > 4.99f && rise < 5.01f, "the held key raised the camera by " + std::to_string(rise));
        // The pointer 100 pixels right of the window's centre: 150 units of
        // movement, a turn of 150 x 0.00002.
        RECT r{};
        const HWND w = GetForegroundWindow();
        f += Expect(w != nullptr && GetWindowRect(w, &r), "no active window");
        SetCursorPos((r.left + r.right) / 2 + 100, (r.top + r.bottom) / 2);
        c->Update(0.0f);
        // Moving the pointer to the right lowers the heading, so the turn of 0.003 is expected as
        // a negative number, with 0.0001 allowed either way.
        const float turn = CAMERA_outputCamera()->heading - after.heading;
        f += Expect(turn < -0.0029f && turn > -0.0031f, "the pointer turned the camera by " + std::to_string(turn));
        POINT p{};
        GetCursorPos(&p);
        // The step measures the pointer's offset from the centre. Were it left 100 pixels out, the
        // next update would turn the camera again with no new movement.
        f += Expect(p.x == (r.left + r.right) / 2, "the pointer was not put back at the centre");
      } else {
        // Compared exactly: with no time passing and no free camera, the held key must not change
        // the height at all.
        f += Expect(rise == 0.0f, "scheme 13 flew without the setting");
      }
      MAIN_shutdown();
      return f;
    };
    RunCase(s);
  }
}

// Each locale file carries its own ISO_TYPE, so the value found afterwards tells which file was
// read. Selectors 8 and -1 lie outside the table of 0 to 7 and must end at locale_eng.ini, as 4
// does.
TEST(StartUp, LocaleSelectorChoosesTheLocaleFile) {
  struct Row {
    std::int32_t selector;
    const char* iso;
  } rows[] = {{0, "kor"}, {4, "na"}, {8, "na"}, {-1, "na"}, {3, "jpn"}};
  for (const Row& r : rows) {
    Scenario s;
    s.name = "selector " + std::to_string(r.selector);
    s.files = {{"locale_kor.ini", "ISO_TYPE = \"kor\"\n"},
               {"locale_eng.ini", "ISO_TYPE = \"na\"\n"},
               {"locale_jpn.ini", "ISO_TYPE = \"jpn\"\n"}};
    s.record = {0, 0, r.selector};
    // Copied out of the row so the check holds the literal's address and not a reference to the
    // loop variable.
    const char* iso = r.iso;
    s.check = [iso] { return ExpectString("ISO_TYPE", iso); };
    RunCase(s);
  }
}

TEST(StartUp, CommandLineOverridesTheIniFilesAndTheRecord) {
  // The last row also fixes two details of parsing: a name in lower case reaches the key
  // OPTIONS/PAUSEMENU_TIME, and an argument without a leading dash changes neither setting.
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::int32_t windowed;
    std::int32_t pauseTime;
  } rows[] = {
      {"no arguments", {}, 0, 90},
      {"-windowed", {"-windowed"}, 1, 90},
      {"name=value", {"-options/pausemenu_time=45", "portal|argument|1"}, 0, 45},
  };
  for (const Row& r : rows) {
    Scenario s;
    s.name = r.name;
    // WINDOWED stands ahead of the section header and so stays a plain key, while PAUSEMENU_TIME
    // becomes OPTIONS/PAUSEMENU_TIME.
    s.files = {{"user.ini", "WINDOWED = 0\n[OPTIONS]\nPAUSEMENU_TIME = 90\n"}};
    s.arguments = r.args;
    s.record = {0, 0, 4};
    const std::int32_t windowed = r.windowed, pause = r.pauseTime;
    s.check = [windowed, pause] {
      // The stored value and the bound variable are both read, since an override that reached only
      // the store would leave code using the variable at 90.
      return ExpectInt("WINDOWED", windowed) + ExpectInt("OPTIONS/PAUSEMENU_TIME", pause) +
             Expect(*MAIN_boundInt("OPTIONS/PAUSEMENU_TIME") == pause, "the bound variable missed the change");
    };
    RunCase(s);
  }
}

TEST(StartUp, SoakLoopingWinsOverTheNeverEndingGame) {
  struct Row {
    const char* name;
    const char* ini;
    // A check for each row, because the rows differ in which keys must exist, not only in their
    // values.
    std::function<std::string()> check;
  } rows[] = {
      {"looping and never-ending", "SOAK_LOOPING = 1\nSOAK_NEVERENDING_GAME = 1\n",
       [] {
         // With both switches on, every trace of the never-ending game has to be absent: the front
         // end is not skipped, the attract delay is 10 and not 120, and NEVERENDING_GAME is not
         // even created.
         return ExpectInt("SUPER_SOAK", 1) + ExpectInt("AUTO_BUTTON_PRESSES", 1) +
                ExpectInt("SUPER_SOAK_ALL_TEAMS_STADIUMS", 1) + ExpectString("SIDE_SELECT", "--") +
                ExpectInt("SKIP_FE", 0) + ExpectInt("STADIUM_MODEL", 0) + ExpectInt("ATTRACT_DELAY_SEC", 10) +
                Expect(!S().Exists("NEVERENDING_GAME"), "NEVERENDING_GAME set");
       }},
      {"looping with a home team", "SOAK_LOOPING = 1\nSUPER_SOAK_HOME_TEAM = 5\nSIDE_SELECT = \"H-\"\n",
       [] {
         // Naming a home team keeps the side selection from the ini file, where the row above gets
         // "--", and leaves the run over all teams and stadiums unset.
         return ExpectInt("SUPER_SOAK", 1) + ExpectString("SIDE_SELECT", "H-") +
                Expect(!S().Exists("SUPER_SOAK_ALL_TEAMS_STADIUMS"), "all teams and stadiums set");
       }},
      {"never-ending only", "SOAK_NEVERENDING_GAME = 1\n",
       [] {
         // SUPER_SOAK must be present with the value 0 here; a missing key would fail ExpectInt.
         return ExpectInt("SKIP_FE", 1) + ExpectInt("STADIUM_MODEL", 107) + ExpectInt("HOME_TEAM", 1) +
                ExpectInt("AWAY_TEAM", 11) + ExpectString("SIDE_SELECT", "--") + ExpectInt("NEVERENDING_GAME", 1) +
                ExpectInt("SUPER_SOAK", 0) + ExpectInt("ATTRACT_DELAY_SEC", 120);
       }},
  };
  for (const Row& r : rows) {
    Scenario s;
    s.name = r.name;
    s.files = {{"user.ini", r.ini}};
    s.record = {0, 0, 4};
    s.check = r.check;
    RunCase(s);
  }
}

TEST(StartUp, RegionalFontSlotFollowsIsoTypeAndLanguage) {
  // The contents are not real fonts. Only the lengths matter: 100, 200 and 300 bytes show in slot
  // 1 which file was taken.
  const std::string body(100, 'b'), korean(200, 'k'), tahoma(300, 't');
  struct Row {
    const char* name;
    const char* locale;  // locale_eng.ini
    std::int32_t ui;
    std::uint64_t slot1;  // 0: no font
    // True only where slot 1 took the body font itself, in the row "na, language 0".
    // MAIN_freeFonts then empties slot 0 but leaves slot 1 and its entry in place.
    bool slot1AfterFree;
  } rows[] = {
      {"no ISO_TYPE", "", 0, 0, false},
      {"kor", "ISO_TYPE = \"kor\"\n", 0, 200, false},
      {"roa", "ISO_TYPE = \"roa\"\n", 0, 200, false},
      {"na, language 0", "ISO_TYPE = \"na\"\n", 0, 100, true},
      {"na, language 1", "ISO_TYPE = \"na\"\n", 1, 300, false},
      {"ind", "ISO_TYPE = \"ind\"\n", 0, 300, false},
      {"chi without its font", "ISO_TYPE = \"chi\"\n", 0, 0, false},
  };
  for (const Row& r : rows) {
    Scenario s;
    s.name = r.name;
    // Every row goes through locale_eng.ini, the Korean one too, so the font is shown to follow
    // the ISO_TYPE inside the file and not the selector that picked it.
    s.files = {{"locale_eng.ini", r.locale},
               {"data2/gui/font/GW05_Body.ttf", body},
               {"data2/gui/font/Ygo150.ttf", korean},
               {"data2/gui/font/tahoma.ttf", tahoma}};
    // The row's language goes in as the second value. For "na" it decides between the body font
    // (0) and tahoma.ttf (1).
    s.record = {0, r.ui, 4};
    const std::uint64_t slot1 = r.slot1;
    const bool kept = r.slot1AfterFree;
    s.check = [slot1, kept] {
      std::string f;
      const MAIN_FontEntry* b = MAIN_fontEntry(g_mainFonts[0]);
      const MAIN_FontEntry* regional = MAIN_fontEntry(g_mainFonts[1]);
      f += Expect(b && b->size == 100, "slot 0 is not the body font");
      if (slot1)
        f += Expect(regional && regional->size == slot1, "slot 1 holds the wrong font");
      else
        f += Expect(g_mainFonts[1] == -1, "slot 1 holds a font");
      // Remembered before freeing, so that a kept slot is shown to hold the same entry and not
      // merely some entry.
      const std::int32_t before = g_mainFonts[1];
      MAIN_freeFonts();
      f += Expect(g_mainFonts[0] == -1, "slot 0 not freed");
      f += Expect((g_mainFonts[1] != -1) == kept, "slot 1 freed wrongly");
      if (kept) f += Expect(g_mainFonts[1] == before && MAIN_fontEntry(before), "the kept slot lost its font");
      return f;
    };
    RunCase(s);
  }
}

TEST(StartUp, TheTextLanguageCollatesByItsOwnTexts) {
  // A language file with collation texts: "\xC3\xA1" (a-acute) weighs as
  // "b", so it sorts after "a" and before "c".
  engdb::Description d;
  std::string error;
  // The literal is split after \xA1 because a hex escape takes every hex digit that follows, and
  // "c" is one. Texts 5559 and 5560 belong together: three characters in the first against "123"
  // in the second.
  ASSERT_TRUE(engdb::Parse("table language\ncolumn int textid\ncolumn string string\n"
                           "row 5559 \"a\xC3\xA1" "c\"\nrow 5560 \"123\"\nrow 9428 \"started\"\nend\n",
                           &d, &error))
      << error;
  const std::vector<std::uint8_t> bytes = engdb::Build(d, &error);
  // Without a built file there is nothing to test, so the case ends here instead of starting with
  // an empty database.
  ASSERT_FALSE(bytes.empty()) << error;
  Scenario s;
  s.name = "collation";
  s.sampleData = true;
  s.record = {1, 0, 0};
  // Selector 0 leads to Korean, so this is the language file start-up opens, in place of the
  // sample's. Building the string from a range keeps the zero bytes.
  s.files = {{"data2/lang/kor.db", std::string(bytes.begin(), bytes.end())}};
  s.check = [] {
    using Tabrin::Database::LangDB;
    LangDB& db = LangDB::Instance();
    // Shows first that the written file is in use; the sample's text 9428 is a different one, and
    // the collation checks would mean nothing on it.
    std::string f = Expect(std::string(db.GetString(9428).c_str()) == "started", "not the written language file");
    f += Expect(db.CollationCharacters().size() == 3, "collation has " +
                std::to_string(db.CollationCharacters().size()) + " characters, not 3");
    // Plain byte order would fail this: a-acute begins with 0xC3, which is above "c" at 0x63. Only
    // the file's own collation puts it between the two.
    f += Expect(db.Compare("\xC3\xA1", "c") < 0 && db.Compare("\xC3\xA1", "a") > 0, "a-acute is not between a and c");
    return f;
  };
  RunCase(s);
}

TEST(StartUp, TheRandomSortDrawsFromTheSimulationsGenerator) {
  Scenario s;
  s.name = "random sort";
  s.sampleData = true;
  s.record = {1, 0, 0};
  s.check = [] {
    // The same seed is set twice: the first draw yields the expected value, and the second seeding
    // lets the function under test make that very draw again.
    SSRand::Seed(7);
    const std::uint32_t expected = SSRand::Next("expected", 0) % 100;
    SSRand::Seed(7);
    const std::int32_t before = SSRand::DrawCount();
    const std::int32_t v = Tabrin::Database::GetVirtualAttributeRandomSort();
    std::string f = Expect(std::uint32_t(v) == expected, "the value is " + std::to_string(v) + ", not " +
                                                             std::to_string(expected));
    // Exactly one draw is allowed, since each one moves on the generator that the simulation
    // shares.
    f += Expect(SSRand::DrawCount() == before + 1, "the simulation's generator was not drawn");
    return f;
  };
  RunCase(s);
}

// The sample data is installed on purpose: files and fonts that are not loaded then show that
// start-up stopped, not that there was nothing to load. Phase 2 must still be cleared, so the
// clearing comes before the probe.
TEST(StartUp, NoCapableDeviceStopsBeforeTheWindow) {
  Scenario s;
  s.name = "no device";
  s.sampleData = true;
  s.noDevice = true;
  s.check = [] {
    return Expect(g_mainFrontEnd == 0, "front-end flag set") + Expect(g_handOvers == 0, "hand-over ran") +
           Expect(SHELL_mainWindow() == nullptr, "window created") +
           Expect(g_mainDataFiles[0].buffer == nullptr, "data files loaded") +
           Expect(g_mainFonts[0] == -1, "fonts loaded") +
           Expect(LOADPHASE_get(1).started == 0, "phase 1 started") +
           Expect(LOADPHASE_get(2).started == 0, "phase 2 not cleared");
  };
  RunCase(s);
}

TEST(StartUp, WithoutFilesTheDefaultsStand) {
  Scenario s;
  s.name = "no files";
  s.check = [] {
    std::string f;
    f += Expect(g_mainFrontEnd == 1, "front-end flag clear");
    f += ExpectInt("POWERUP_RATE", 24);
    // Keys are matched by their exact text, so the spelling here has to stay as the defaults have
    // it.
    f += ExpectString("RMCONFIG_DATA/ACTIVE_CONIFG", "PC_H");
    // This key holds the bits of a float read as an integer: -0.3f is 0xBE99999A, which as a
    // signed number is -1097229926. Copying the bytes gives that value, where a numeric conversion
    // would give 0.
    float gravity = -0.3f;
    std::int32_t raw = 0;
    std::memcpy(&raw, &gravity, 4);
    f += ExpectInt("BALL_GRAVITY", raw);
    // The tab is part of the stored name, so the two spellings are different keys and only the one
    // with the tab may exist.
    f += Expect(!S().Exists("BUMPY_GROUND_MIN_XZ_VEL"), "the key without its tab exists");
    f += Expect(S().Exists("BUMPY_GROUND_MIN_XZ_VEL\t"), "the key with its tab is missing");
    f += Expect(!S().Exists("CHANGELIST_NUMBER"), "CHANGELIST_NUMBER set");
    for (const MAIN_DataFile& d : g_mainDataFiles)
      f += Expect(d.buffer == nullptr, std::string(d.logicalName) + " has a buffer");
    f += Expect(g_mainMotionArchive == 0, "a motion archive");
    // The forced values after the ini files.
    f += ExpectInt("SGR_DISABLE_PERFORMANCE_STATS", 1) + ExpectInt("SHOW_SCRIPT_TEXT", 0) +
         ExpectInt("GUI/ALLOW_SCREEN_DEBUG", 0) + ExpectInt("QA_TOOLS_ENABLED", 0) + ExpectInt("PRODUCT_ID", 0);
    f += ExpectString("FE_DIR", "data2/gui/");
    f += ExpectString("OPTIONS/TEXT_LANGUAGE", "kor");
    return f;
  };
  RunCase(s);
}

// Calls the look-up directly, with no start-up and no child process, so it can cover every
// selector, including those whose locale file no other case writes.
TEST(StartUp, LocaleFileTable) {
  struct Row {
    std::int32_t selector;
    const char* file;
  } rows[] = {{0, "locale_kor.ini"}, {1, "locale_chi.ini"}, {2, "locale_tai.ini"}, {3, "locale_jpn.ini"},
              {4, "locale_eng.ini"}, {5, "locale_tha.ini"}, {6, "locale_vie.ini"}, {7, "locale_ind.ini"},
              {8, "locale_eng.ini"}, {-1, "locale_eng.ini"}};
  for (const Row& r : rows) EXPECT_STREQ(MAIN_localeFile(r.selector), r.file) << r.selector;
}

}  // namespace
