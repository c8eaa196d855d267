// The engine's start-up sequence and its shutdown.
#include "engine/main/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/data/db/dbmodes.h"
#include "engine/data/debug/tweakerinput.h"
#include "engine/data/db/langdb.h"
#include "engine/hud/font/fonthost.h"
#include "engine/main/defaults.h"
#include "engine/main/framestats.h"
#include "engine/main/inputsetup.h"
#include "engine/main/loading.h"
#include "engine/main/matchstep.h"
#include "engine/main/services.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/hashtable.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/checks.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/asyncfile.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/timer.h"
#include "engine/platform/sys/datablocks.h"
#include "engine/platform/sys/devinput.h"
#include "engine/platform/util/allocator.h"
#include "engine/platform/util/rand.h"
#include "engine/platform/xml/config.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/support/dbtables.h"
#include "engine/sim/match/pitch.h"
#include "engine/data/db/virtattr.h"
#include "engine/sim/players/ssrand.h"
#include "platform/base/sysinfo.h"
#include "platform/base/utf.h"
#include "platform/cmdline/cmdline.h"

// Brings the engine up from an empty settings store to the front-end hand-over and takes it down
// again. Control runs from MAIN_start to MAIN_init, which stops if MAIN_initBackEnd fails; after
// that come the data files, audio, the cameras and the front end. Most steps talk through the
// settings store, where a later write replaces an earlier one, so the order of defaults, ini files
// and arguments decides the result. Archives must be open before data files or fonts are resolved.
// Work owned by other subsystems is reached through seams, functions looked up by name when
// called.
std::int32_t g_mainBusy = 0;
std::int32_t g_mainDataFilesLoaded = 0;
std::int32_t g_mainProductId = 0;
std::int32_t g_mainFonts[2] = {-1, -1};
std::int32_t g_mainFontTableChanged = 0;
MAIN_AutoExit g_mainAutoExit{};
std::int32_t g_mainMotionArchive = 0;
// Each logical name is also the configuration key under which LoadDataFile finds the real path. A
// null buffer marks an entry that is not loaded. Alignment 0 becomes 16 at the read, so the first
// three files get 128 bytes and the other four get 16.
MAIN_DataFile g_mainDataFiles[MAIN_DATA_FILES] = {
    {"ai.ebo", 128, nullptr, 0},         {"skl.ebo", 128, nullptr, 0},        {"skin_skl.ebo", 128, nullptr, 0},
    {"camkick.dat", 0, nullptr, 0},      {"script.bin", 0, nullptr, 0},       {"setplays_index", 0, nullptr, 0},
    {"setplays_big", 0, nullptr, 0},
};

namespace {

// The store's block: 1023 entries and their arena in static memory.
constexpr std::size_t kSettingsBlock = 0x23000;
// Handed to the settings store by MAIN_initBackEnd. It is static because the store works inside it
// until MAIN_shutdown closes the store.
alignas(16) unsigned char g_settingsBlock[kSettingsBlock];

// Read by MAIN_loadIniFiles, so it has to be set before MAIN_start. Left untouched it holds zeros,
// and selector 0 picks locale_kor.ini, not the English default.
MAIN_InitRecord g_init;
bool g_optionsInitialised = false;
bool g_languageInitialised = false;

// ---- seams ----------------------------------------------------------------

std::map<std::string, MAIN_SeamFn>& Seams() {
  // A static inside the function is built on the first call, so a seam can be installed even from
  // another file's static initialiser, whatever order the globals are built in.
  static std::map<std::string, MAIN_SeamFn> seams;
  return seams;
}
std::set<std::string>& LoggedSeams() {
  static std::set<std::string> logged;
  return logged;
}

// ---- bound variables --------------------------------------------------------

const char* const kBoundInts[] = {
    // match options
    "OPTIONS/PAUSEMENU_TIME", "OPTIONS/DIFFICULTY_LEVEL", "OPTIONS/VISUALINDICATORS", "OPTIONS/GAMEMODE",
    "OPTIONS/GAME_SPEED", "OPTIONS/HALF_LENGTH", "OPTIONS/TIMEDISPLAY", "OPTIONS/RADAR", "OPTIONS/PLAYER_MARKER",
    "OPTIONS/DEPTH_OF_FIELD", "OPTIONS/OFFSIDE", "OPTIONS/WEATHER", "OPTIONS/WIDESCREEN", "OPTIONS/SONG_GROUP0",
    "OPTIONS/TICKER_IN_FE", "OPTIONS/TICKER_IN_BE", "OPTIONS/RADIO_UPDATE", "OPTIONS/VOLUME_RADIO_UPDATE",
    "OPTIONS/SILENT_LOGIN",
    // engine modes
    "INTERPOLATION_OFF", "PLAYING_SAVED_HIGHLIGHTS", "USE_DEBUG_CAMERA", "KEL_FONT_MODE", "SUPER_SOAK",
    "RANDOM_INGAME_INPUT", "SUPER_SOAK_NIL_NIL", "DEMO_VAR", "DEBUG_MAINLOOP", "ALLOW_DEBUG_FREE_CAM",
    "IS_DAZURI_FLOW", "DISABLE_MOUSE", "GUI/ALLOW_SCREEN_DEBUG", "AUTO_BUTTON_PRESSES", "AUTO_NAV_PAUSE", "STADIUM",
    "LIGHTING", "SHOW_SCRIPT_TEXT", "DO_CPU_SUB", "SPEECH_EVLOG", "DISABLE_DOF", "DISABLE_POSTFX", "PCSHADERQUALITY",
    // gameplay tuning
    "DEADZONE_X", "DEADZONE_Z", "NEARTHIRD_LINEDISTANCE", "MIDDLETHIRD_LINEDISTANCE", "FARTHIRD_LINEDISTANCE",
    "CHARGE_STRIP_RANGE", "CHARGE_STRIP_BOX_WIDTH", "CHARGE_STRIP_BOX_LENGTH", "AWAY_GOALIE_FLAMBOYANT",
    "HOME_GOALIE_FLAMBOYANT", "FLAMBOYANT_AGGRESSION_THRESHOLD", "GOALIE_TIME_BEFORE_USER_KICK",
    "GOALIE_TIME_BEFORE_CPU_KICK", "KEEPER_INTERCEPTION_AMNESTY_FRAMES", "MIN_USER_LOB_DIST", "MAX_USER_LOB_DIST",
    "MIN_USER_LOB_HEIGHT", "MAX_USER_LOB_HEIGHT", "MIN_USER_CROSS_DIST", "MAX_USER_CROSS_DIST",
    "MAX_USER_CLEARANCE_HEIGHT", "MIN_USER_CLEARANCE_HEIGHT", "MAX_USER_CLEARANCE_DIST", "MIN_USER_CLEARANCE_DIST",
    "POWERUPHEADINGLOCK"};
// Ball physics.
const char* const kBoundFloats[] = {"SPIN_EFFECT_MULTIPLIER", "SPIN_CREATION_MULTIPLIER",
                                    "SHOT_BEST_CONTACT_RANGE_RATE", "BALL_ROTATION_BACKSPIN_ADDITION_ON_MIN_KICK",
                                    "BALL_ROTATION_MAX_KICK_STRENGTH"};
// Both counts follow from the name lists, so a new key needs one edit: its storage and its binding
// grow with it.
constexpr std::size_t kIntCount = sizeof kBoundInts / sizeof kBoundInts[0];
constexpr std::size_t kFloatCount = sizeof kBoundFloats / sizeof kBoundFloats[0];
// Entry i belongs to name i of kBoundInts. The settings store keeps these addresses once bound, so
// the storage must be static and must not move.
std::int32_t g_boundInts[kIntCount];
float g_boundFloats[kFloatCount];

// Runs once the ini files are read but before the last forced values in MAIN_loadIniFiles, so
// those writes reach the bound variables too, SHOW_SCRIPT_TEXT for one.
void BindVariables() {
  Settings& s = Settings::Instance();
  for (std::size_t i = 0; i < kIntCount; ++i) s.BindInt(kBoundInts[i], &g_boundInts[i]);
  for (std::size_t i = 0; i < kFloatCount; ++i) s.BindFloat(kBoundFloats[i], &g_boundFloats[i]);
}

// ---- fonts ------------------------------------------------------------------

std::vector<MAIN_FontEntry> g_fontTable;

// Takes over the file buffer, which FreeFontSlot later gives back through SHELL_freeFile. The
// first emptied entry is used again before the table grows, which keeps handles small and close to
// the slot numbers.
std::int32_t RegisterFont(void* data, std::uint64_t size) {
  for (std::size_t i = 0; i < g_fontTable.size(); ++i)
    if (!g_fontTable[i].data) {
      g_fontTable[i] = {data, size};
      g_mainFontTableChanged = 1;
      return std::int32_t(i);
    }
  g_fontTable.push_back({data, size});
  g_mainFontTableChanged = 1;
  return std::int32_t(g_fontTable.size() - 1);
}

// The entry is emptied, not erased: erasing it would shift the later entries and break handles
// still held by the other slot. Setting the slot to -1 makes a second call do nothing.
void FreeFontSlot(int slot) {
  const std::int32_t h = g_mainFonts[slot];
  if (h < 0) return;
  if (std::size_t(h) < g_fontTable.size()) {
    SHELL_freeFile(g_fontTable[std::size_t(h)].data);
    g_fontTable[std::size_t(h)] = {nullptr, 0};
  }
  g_mainFontTableChanged = 1;
  g_mainFonts[slot] = -1;
}

// The font manager takes the loaded fonts in slot order, so that a slot's
// number is its face index (0 the body font, 1 the regional one).
void StartFontHost() {
  FontTableEntry table[FONT_TABLE_SLOTS] = {};
  // Entries beyond the font manager's capacity are left out. An emptied entry inside the range is
  // still passed, as a null pointer with size 0, so that the fonts after it keep their index.
  const std::size_t n = g_fontTable.size() < std::size_t(FONT_TABLE_SLOTS) ? g_fontTable.size() : FONT_TABLE_SLOTS;
  for (std::size_t i = 0; i < n; ++i) table[i] = {g_fontTable[i].data, g_fontTable[i].size};
  FontHostStart(table, std::int32_t(n));
}

// ---- helpers ----------------------------------------------------------------

void ApplyCommandLine() {
  std::vector<std::u16string> args;
  const std::u16string line = GetCommandLineW();
  CommandLineToArgvW(line.c_str(), args);
  std::vector<std::string> utf8;
  for (const auto& a : args) utf8.push_back(platform::Utf16ToUtf8(a));
  std::vector<const char*> argv;
  // The pointers are gathered in a loop of their own, once utf8 has stopped growing. Taken while
  // it grew, they could dangle, since a vector moves its strings when it reallocates. They are
  // good only until this function returns.
  for (const auto& a : utf8) argv.push_back(a.c_str());
  SettingsFromCommandLine(int(argv.size()), argv.data());
}

// A missing setting comes back as null and matches no text, so callers can compare GetString
// results directly.
bool Is(const char* value, const char* text) { return value && std::strcmp(value, text) == 0; }

// The soak set-ups: looping wins over the never-ending game.
void ApplySoakSettings() {
  Settings& s = Settings::Instance();
  // Called after the second command-line pass, so the soak switches may come from an ini file or
  // an argument, and the values written here win over both. SGR_DISABLE_PERFORMANCE_STATS goes
  // back to 0 here after MAIN_loadIniFiles set it to 1.
  if (s.GetInt("SOAK_LOOPING") == 1) {
    s.SetInt("SUPER_SOAK", 1);
    s.SetInt("AUTO_BUTTON_PRESSES", 1);
    s.SetInt("SGR_DISABLE_PERFORMANCE_STATS", 0);
    // All teams and stadiums are played only when nothing narrower was asked for. With
    // SUPER_SOAK_HOME_TEAM at 5, for example, the key is left alone.
    if (s.GetInt("SUPER_SOAK_RANDOM_TEAMS") == 0 && s.GetInt("SUPER_SOAK_HOME_TEAM") == 0 &&
        s.GetInt("SUPER_SOAK_AWAY_TEAM") == 0)
      s.SetInt("SUPER_SOAK_ALL_TEAMS_STADIUMS", 1);
    // A side chosen earlier is kept here, while the never-ending game below overwrites it.
    if (!s.GetString("SIDE_SELECT")) s.SetString("SIDE_SELECT", "--");
  } else if (s.GetInt("SOAK_NEVERENDING_GAME") == 1) {
    s.SetInt("AUTO_BUTTON_PRESSES", 1);
    s.SetInt("SKIP_FE", 1);
    s.SetInt("STADIUM_MODEL", 107);
    s.SetInt("HOME_TEAM", 1);
    s.SetInt("AWAY_TEAM", 11);
    s.SetString("SIDE_SELECT", "--");
    s.SetInt("NEVERENDING_GAME", 1);
  }
}

void OpenBigFiles() {
  // The "bigfiles" group comes from the configuration, so MAIN_loadIniFiles has to run first.
  // Names past DATAFILE_BIGFILES are dropped, and the log says so.
  GWLAB::ConfigPaths* list = GWLAB::Config::Instance().GetGroup("bigfiles");
  std::vector<const char*> names;
  for (std::size_t i = 0; i < list->Count() && i < std::size_t(DATAFILE_BIGFILES); ++i)
    names.push_back(list->At(i).value.c_str());
  if (list->Count() > std::size_t(DATAFILE_BIGFILES))
    PRINT_printf(PRINT_SYSTEM, "BE: %zu archives listed, the first %d opened\n", list->Count(), DATAFILE_BIGFILES);
  DATAFILE_openbigfiles(&DATAFILE_manager(), names.data(), int(names.size()));
  int opened = 0;
  // The handle at index i belongs to name i, and 0 means that archive did not open. A failed
  // archive only lowers the count in the log; start-up goes on.
  for (std::size_t i = 0; i < names.size(); ++i) opened += DATAFILE_manager().bigfiles[i] != 0;
  PRINT_printf(PRINT_SYSTEM, "BE: %d of %zu archives opened\n", opened, names.size());
}

// The free camera's step reads the debug tweaker's input state (buttons,
// movement, the arrow-key axes) and the pointer with its first button on
// the active display mode.
void RefreshFreeCameraInput(CameraFreeInput* in) {
  Peekwell::Win32PcInputStateImpl& state = Peekwell::EngineInputState();
  // The state is updated before it is read, so that buttons, movement and axes all belong to the
  // same step.
  state.Update();
  in->buttons = state.GetButtons();
  in->mouseDx = float(state.GetDeltaX());
  in->mouseDy = float(state.GetDeltaY());
  in->axisUpDown = float(state.GetStickY());
  in->axisLeftRight = float(state.GetStickX());
  const auto* mouse = static_cast<const MOUSE_State*>(MOUSE_getstate(INPUT_STATE_READ, nullptr));
  // With no pointer state the button counts as released and the pointer sits at 0, 0.
  in->cursorButton = mouse && mouse->buttons[0] != 0;
  in->cursorX = mouse ? float(mouse->x) : 0.0f;
  in->cursorY = mouse ? float(mouse->y) : 0.0f;
  in->screenWidth = float(g_shellActiveMode.width);
  in->screenHeight = float(g_shellActiveMode.height);
}

}  // namespace

// ---- seams ------------------------------------------------------------------

void MAIN_setSeam(const char* name, MAIN_SeamFn fn) {
  // A second function under the same name replaces the first. A null function leaves an entry that
  // MAIN_callSeam treats as not installed, which is how a seam can be taken out again.
  if (name) Seams()[name] = fn;
}

void MAIN_callSeam(const char* name) {
  // The lookup uses find, since indexing would add an empty entry for each unknown name. The name
  // must not be null here, because it is turned into a std::string.
  auto it = Seams().find(name);
  if (it != Seams().end() && it->second) {
    it->second();
    return;
  }
  // insert reports true only the first time a name goes in, so a seam called for every match
  // prints a single line.
  if (LoggedSeams().insert(name).second) PRINT_printf(PRINT_SYSTEM, "BE: %s: not present\n", name);
}

// Compares the key with each name in turn. The result points into static storage and stays good
// for the whole run, so a caller in a hot path can look it up once and keep it.
std::int32_t* MAIN_boundInt(const char* key) {
  for (std::size_t i = 0; i < kIntCount; ++i)
    if (key && std::strcmp(kBoundInts[i], key) == 0) return &g_boundInts[i];
  return nullptr;
}

float* MAIN_boundFloat(const char* key) {
  for (std::size_t i = 0; i < kFloatCount; ++i)
    if (key && std::strcmp(kBoundFloats[i], key) == 0) return &g_boundFloats[i];
  return nullptr;
}

void MAIN_setInitRecord(const MAIN_InitRecord& record) { g_init = record; }

// Selector 4 has no case, so it gets the English file like any value outside 0 to 7.
const char* MAIN_localeFile(std::int32_t selector) {
  switch (selector) {
    case 0: return "locale_kor.ini";
    case 1: return "locale_chi.ini";
    case 2: return "locale_tai.ini";
    case 3: return "locale_jpn.ini";
    case 5: return "locale_tha.ini";
    case 6: return "locale_vie.ini";
    case 7: return "locale_ind.ini";
    default: return "locale_eng.ini";
  }
}

// ---- start-up ---------------------------------------------------------------

int MAIN_start() {
  // Keeping the display awake is the shell's screen-saver inhibit (SHELL_init).
  // No processor affinity and no priority change: the file, audio and
  // network threads need cores of their own.
  MAIN_init();
  return 0;
}

void MAIN_init() {
  // A failure here leaves before the shell, audio, data files and seams are touched. MAIN_start
  // still returns 0, so the log line is what tells the two outcomes apart.
  if (!MAIN_initBackEnd()) {
    PRINT_printf(PRINT_SYSTEM, "BE: no usable display device, start-up stops\n");
    return;
  }
  LOADPHASE_start(1);
  SHELL_init();
  MAIN_loadDataFiles();
  PRINT_printf(PRINT_SYSTEM, "BE: data files loaded\n");
  // The game run's audio: the mixer runs (or audio is off) from here on.
  g_audioLoadScreenPump = MAIN_loadingRefresh;
  AUDIO_create();
  AUDIO_init();
  AUDIO_hookWindowFocus();
  AUDIO_prepareMatchContext();
  // The match's audio steps, in the back end's order.
  MAIN_setSeam("match audio prepare", AUDIO_loadGame);
  MAIN_setSeam("match audio", AUDIO_startLoadingLoop);
  MAIN_setSeam("match audio set-up", AUDIO_startMatch);
  MAIN_setSeam("audio events, crowd and speech", AUDIO_beginMatchPlay);
  MAIN_setSeam("match audio shutdown", [] {
    AUDIO_endMatch();
    AUDIO_stopMusic();
  });
  MAIN_installInputSeams();
  // The camera system and its data files, once; reset for every match.
  MAIN_setSeam("cameras", [] {
    CameraBackEndHooks hooks;
    // The camera gets the addresses of these two fields, not their values, so it sees later
    // changes without being told.
    hooks.hold = &g_backEnd.hold;
    hooks.tickRate = &g_backEnd.matchRate;
    hooks.ticksPerSecond = &GAME_getTicksPerSecond;
    hooks.localUserWatches = [] { return MAIN_peerSession().LocalPeerSpectating(); };
    hooks.refreshFreeInput = RefreshFreeCameraInput;
    CAMERA_setBackEndHooks(hooks);
    g_cameraFreeCameraAllowed = Settings::Instance().GetInt("ALLOW_DEBUG_FREE_CAM") != 0;
    // The tweaker's input state belongs to the window active now.
    Peekwell::EngineInputState();
    CameraSystem::Create();
  });
  MAIN_setSeam("camera reset", [] {
    // Does nothing as long as no camera system exists, so a reset may come before the "cameras"
    // seam has run.
    if (CameraSystem* c = CAMERA_system()) c->Reset();
  });
  MAIN_initFrontEnd();
  MAIN_callSeam("command stream");
  MAIN_callSeam("render configuration");
  MAIN_callSeam("cameras");
  // The event bus needs no start of its own: its table empties itself
  // before the first registration or send.
  MAIN_resetFrontEnd();
  MAIN_callSeam("vector-UI flow reset");
  g_mainBusy = 0;
  // MAIN_resetFrontEnd has just cleared this flag, so it is set after that call and before the
  // hand-over.
  g_mainFrontEnd = 1;
  MAIN_callSeam("front-end hand-over");
}

bool MAIN_initBackEnd() {
  HASHTABLE_setAllocator(&OrbaZorvakAllocator::Static());
  Settings& s = Settings::Instance();
  s.Init(Settings::kEngineEntries, g_settingsBlock, sizeof g_settingsBlock, &OrbaZorvakFileLoader::Instance());
  SHELL_checkHardware();
  // The first of two passes. It gives the arguments to the steps that run before the ini files,
  // such as the directories. Defaults and ini files may then overwrite the same keys, which is why
  // the pass is repeated below.
  ApplyCommandLine();
  SHELL_initDirectories();
  ASYNCFILE_init(20, 0);
  PRINT_printf(PRINT_SYSTEM, "BE: settings store and directories ready\n");

  MAIN_setCpuDefaults();
  MAIN_setUserDefaults();
  MAIN_setRenderConfigDefaults();
  MAIN_setRenderDefaults();
  MAIN_setMiscDefaults();

  // Unlike the defaults above, the option strings are set up once per process, even if the back
  // end is started again.
  if (!g_optionsInitialised) {
    MAIN_callSeam("option strings");
    g_optionsInitialised = true;
  }
  MAIN_loadIniFiles();
  OpenBigFiles();

  g_mainAutoExit = {s.GetInt("AUTO_EXIT_ENABLED"), s.GetInt("AUTO_EXIT_FE_PASSES"), s.GetInt("AUTO_EXIT_BE_PASSES"),
                    s.GetInt("AUTO_EXIT_TIMEOUT_IN_FRAMES"), 0, 0};
  LOADPHASE_clearAll();
  // The command line again: arguments override the ini files.
  ApplyCommandLine();
  SHELL_setDefaultModes();

  // Checked before the window is made, so a failure leaves no window behind.
  if (!SHELL_checkSystem()) return false;
  SHELL_createMainWindow();
  PRINT_printf(PRINT_SYSTEM, "BE: main window created\n");

  // Each generator takes the low 32 bits of its own reading of the counter, so their sequences
  // differ from run to run.
  RAND_seed(std::uint32_t(platform::ReadTimeStampCounter()));
  SSRand::Seed(std::int32_t(std::uint32_t(platform::ReadTimeStampCounter())));

  g_mainProductId = s.GetInt("PRODUCT_ID");
  MAIN_callSeam("model loader and buffer manager");
  MAIN_callSeam("texture manager");
  MAIN_callSeam("scene renderer");
  MAIN_callSeam("match-record callback");
  ApplySoakSettings();
  // Comes after the archives are opened and the arguments applied, since it reads the language
  // keys and opens the text databases.
  MAIN_setLanguage();
  PRINT_printf(PRINT_SYSTEM, "BE: back end ready\n");
  return true;
}

namespace {

// The pitch's collision file: named by the configuration, read through the
// data files (the archives mounted at start-up are among them).
const char* MainPitchConfig(const char* key) { return GWLAB::Config::Instance().GetGlobal()->Find(key); }

// Copies the file into the caller's vector and frees the read buffer, so the caller owns what it
// gets. On failure the vector is left as it was. The first parameter is not used.
bool MainPitchRead(const char*, const char* name, std::vector<std::uint8_t>* out) {
  const char* resolved = DATAFILE_resolvePath(&DATAFILE_manager(), name);
  if (!resolved) return false;
  char full[521];
  // The resolved path is copied, so the read does not depend on the resolver's storage. The buffer
  // holds 520 characters and the terminator.
  std::snprintf(full, sizeof full, "%s", resolved);
  std::uint64_t size = 0;
  void* data = DATAFILE_read("PITCH_loadCollision", full, 0, &size, nullptr, 0, false, 16, 0);
  if (!data) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->assign(bytes, bytes + size);
  SHELL_freeFile(data);
  return true;
}

// Start-up's data blocks by logical name, for the readers below it.
bool MainDataBlock(const char* name, const void** data, std::size_t* size) {
  // Hands out a pointer into the table, not a copy: it is good until MAIN_freeDataFiles runs. The
  // lookup is connected before the files are loaded and answers false until then.
  for (const MAIN_DataFile& f : g_mainDataFiles)
    if (std::strcmp(f.logicalName, name) == 0 && f.buffer) {
      *data = f.buffer;
      *size = std::size_t(f.size);
      return true;
    }
  return false;
}

}  // namespace

void MAIN_loadIniFiles() {
  Settings& s = Settings::Instance();
  // The configuration comes first because the archive list, the pitch file and the data-file paths
  // are all looked up in it.
  GWLAB::Config::Initialize(GWLAB::Config::Instance());
  PITCH_connect(MainPitchConfig, MainPitchRead);
  STARTUP_connectDataBlocks(MainDataBlock);
  s.SetString("DATA_PATH/NIS", "data\\cmn\\be\\");
  MAIN_setPlayerDefaults();
  s.LoadFile("situation.ini", nullptr);
  s.LoadFile("user.ini", nullptr);
  MAIN_setGameDefaults();
  s.LoadFile(MAIN_localeFile(g_init.localeSelector), nullptr);
  // Written after the locale file, so the initialisation record decides the interface language
  // even if that file names one. An argument can still change it in the second command-line pass.
  s.SetInt("LANG_UI", g_init.interfaceLanguage);
  MAIN_setGameplayDefaults();
  MAIN_setEmotionDefaults();
  MAIN_setDazuriDefaults();
  s.SetInt("PRODUCT_ID", 0);
  s.SetString("FE_DIR", "data2/gui/");
  s.SetInt("WINDOWED", g_init.windowed ? 1 : 0);
  BindVariables();
  // These are forced after every ini file, so no ini file read above can switch them. The second
  // command-line pass still can.
  s.SetInt("QA_TOOLS_ENABLED", 0);
  s.SetInt("SGR_DISABLE_PERFORMANCE_STATS", 1);
  s.SetInt("SHOW_SCRIPT_TEXT", 0);
  s.SetInt("GUI/ALLOW_SCREEN_DEBUG", 0);
  MAIN_callSeam("option text copy");
  PRINT_printf(PRINT_SYSTEM, "BE: ini files read, %zu bytes of settings left\n", s.ArenaFree());
}

void MAIN_setLanguage() {
  Settings& s = Settings::Instance();
  using Tabrin::Database::LangDB;
  if (const char* folder = GWLAB::Config::Instance().GetGlobal()->Find("langdb")) LangDB::SetFolder(folder);
  LangDB& db = LangDB::Instance();
  // The override wins over the stored default and is applied on every call. If neither key is set,
  // the database keeps the language it already has.
  if (const char* forced = s.GetString("TEXT_LANGUAGE_OVERRIDE")) {
    db.SetLanguage(forced);
  } else if (const char* wanted = s.GetString("OPTIONS/DEFAULT_TEXT_LANGUAGE")) {
    // The switch is skipped only when the wanted language is already active and the databases have
    // been started. The first call always switches, even if the codes match.
    if (!db.Code().size() || std::strcmp(wanted, db.Code().c_str()) != 0 || !g_languageInitialised)
      db.SetLanguage(wanted);
  }
  if (!g_languageInitialised) {
    // The databases' start-up, once per process: the available languages,
    // the front end's databases held whole, the text cache, then the table
    // registry opened and sized on those databases. Without it no text of
    // the language database reaches the screen.
    Tabrin::Database::DatabaseStartUp();
    // "_randomsort" draws from the match simulation's generator.
    Tabrin::Database::SetRandomSortSource(
        [] { return SSRand::Next(SSRAND_TAG(GetVirtualAttributeRandomSort), __LINE__); });
    DbTables::StartUp();
    // The switch above ran before the file was open, so it found no
    // collation texts; they are read again from the open file.
    db.SetLanguage(db.Code().c_str());
    g_languageInitialised = true;
  }
  // The language really in use is written back, so an override also becomes the default that the
  // next call finds.
  s.SetString("OPTIONS/DEFAULT_TEXT_LANGUAGE", db.Code().c_str());
  s.SetString("OPTIONS/TEXT_LANGUAGE", s.GetStringOr("OPTIONS/DEFAULT_TEXT_LANGUAGE", "eng"));
  PRINT_printf(PRINT_SYSTEM, "BE: text language %s\n", db.Code().c_str());
}

// ---- data files ---------------------------------------------------------------

namespace {

// One data file whole into an aligned buffer; its size, 0 (and a null
// buffer) when the name does not resolve or the file is empty.
std::uint64_t LoadDataFile(const char* logicalName, void** buffer, std::size_t alignment) {
  *buffer = nullptr;
  // Two steps lead to the file: the configuration turns the logical name into a path, and the
  // data-file manager resolves that path. A miss at either step gives size 0.
  const char* path = GWLAB::Config::Instance().GetGlobal()->Find(logicalName);
  const char* resolved = path ? DATAFILE_resolvePath(&DATAFILE_manager(), path) : nullptr;
  if (!resolved) return 0;
  char full[521];
  std::snprintf(full, sizeof full, "%s", resolved);
  if (SHELL_resolvedFileSize(full) == 0) return 0;
  std::uint64_t size = 0;
  *buffer = DATAFILE_read("MAIN_loadDataFile", full, 0, &size, nullptr, 0, false, alignment ? alignment : 16, 0);
  return *buffer ? size : 0;
}

}  // namespace

// The buffer belongs to the caller; MAIN_freeDataFiles releases only those in g_mainDataFiles. The
// size is not passed on.
void MAIN_loadDataFile(const char* logicalName, void** buffer, std::size_t alignment) {
  LoadDataFile(logicalName, buffer, alignment);
}

void MAIN_loadDataFiles() {
  const char* motion = GWLAB::Config::Instance().GetGlobal()->Find("motion.big");
  if (const char* resolved = motion ? DATAFILE_resolvePath(&DATAFILE_manager(), motion) : nullptr) {
    char path[260];
    std::snprintf(path, sizeof path, "%s", resolved);
    g_mainMotionArchive = SHELL_mountResolved(path);
  }
  int loaded = 0;
  // A missing file does not stop start-up; it shows only in the logged count. Each load overwrites
  // the entry's buffer pointer, so MAIN_freeDataFiles has to run before the table is loaded again.
  for (MAIN_DataFile& f : g_mainDataFiles) {
    f.size = LoadDataFile(f.logicalName, &f.buffer, f.alignment);
    loaded += f.buffer != nullptr;
  }
  PRINT_printf(PRINT_SYSTEM, "BE: %d of %d data files loaded%s\n", loaded, MAIN_DATA_FILES,
               g_mainMotionArchive ? ", motion archive open" : "");
  g_mainDataFilesLoaded = 1;
}

void MAIN_freeDataFiles() {
  for (MAIN_DataFile& f : g_mainDataFiles) {
    SHELL_freeFile(f.buffer);
    // Clearing the pointer makes MainDataBlock report the block as absent instead of handing out
    // freed memory.
    f.buffer = nullptr;
    f.size = 0;
  }
  if (g_mainMotionArchive) FILE_unmountWait(g_mainMotionArchive, 100);
  g_mainMotionArchive = 0;
  // The text database and its string tables go with the language
  // database's shutdown below.
  // The registry's handles go before the files they point into.
  DbTables::CloseAll();
  Tabrin::Database::ReleaseAllOverlays();
  Tabrin::Database::LangDB::Instance().Shutdown();
  Tabrin::Database::GameDatabaseFile().Close();
  Tabrin::Database::LangDB::Instance().SetCacheMode(false);
}

// ---- front end ----------------------------------------------------------------

void MAIN_initFrontEnd() {
  Settings& s = Settings::Instance();
  MAIN_callSeam("vector-UI front end");
  if (s.GetInt("SUPER_SOAK")) {
    s.SetInt("ATTRACT_DELAY_SEC", 10);
    // Exists is tested, not the value, so a 0 set on purpose is kept. The delay above is forced in
    // any case.
    if (!s.Exists("ATTRACT_USE_RANDOM_TEAMS")) s.SetInt("ATTRACT_USE_RANDOM_TEAMS", 1);
    if (!s.Exists("ATTRACT_USE_RANDOM_STADIUM")) s.SetInt("ATTRACT_USE_RANDOM_STADIUM", 1);
  }
  if (s.GetInt("ENABLE_DAZURI")) MAIN_callSeam("online play");
  SHELL_applyBelgianKits();
  MAIN_callSeam("controller configuration");
  MAIN_callSeam("device manager and input fetcher");
  s.LoadFile("gui.ini", nullptr);
  // The build's change-list number, when the data carries one.
  DATAFILE_MANAGER* m = &DATAFILE_manager();
  if (const char* cl = DATAFILE_resolvePath(m, "data/cl.bin")) {
    std::uint64_t size = 0;
    char path[521];
    std::snprintf(path, sizeof path, "%s", cl);
    if (char* text = static_cast<char*>(DATAFILE_read("CL", path, 0, &size, nullptr, 0, false, 16, 0))) {
      std::string digits;
      // The file has no terminator, so the loop stops at its size, at the first character that is
      // no digit, or after nine digits. "123456" and a line break give 123456; ten digits lose the
      // last one, which keeps the number within 32 bits. With no digits the result is 0.
      for (std::uint64_t i = 0; i < size && text[i] >= '0' && text[i] <= '9' && digits.size() < 9; ++i)
        digits += text[i];
      s.SetInt("CHANGELIST_NUMBER", std::atoi(digits.c_str()));
      SHELL_freeFile(text);
    }
  }
  MAIN_callSeam("quick-result table");
  PRINT_printf(PRINT_SYSTEM, "BE: front-end systems ready\n");
}

void MAIN_resetFrontEnd() {
  Settings::Instance().SetInt("KEL_FONT_MODE", 1);
  // Fonts are freed before they are loaded, so entering the front end again starts from released
  // slots. On the first run both slots are -1 and nothing is freed.
  MAIN_freeFonts();
  MAIN_loadFonts();
  MAIN_callSeam("controller mapping table");
  MAIN_callSeam("input assigner reset");
  SHELL_enterFrontEndMode();
  g_mainDataFilesLoaded = 0;
  MAIN_callSeam("language, formation and colour reset");
  g_mainFrontEnd = 0;
}

// ---- fonts --------------------------------------------------------------------

std::int32_t MAIN_loadFont(const char* path) {
  DATAFILE_MANAGER* m = &DATAFILE_manager();
  const char* resolved = DATAFILE_resolvePath(m, path);
  if (!resolved) {
    PRINT_printf(PRINT_SYSTEM, "BE: font %s not found\n", path);
    return -1;
  }
  char full[521];
  std::snprintf(full, sizeof full, "%s", resolved);
  std::uint64_t size = 0;
  void* data = DATAFILE_read("FONT", full, 0, &size, nullptr, 0, false, 16, 0);
  // An empty file counts as a failure, and its buffer is released here because no table entry
  // takes it over.
  if (!data || !size) {
    SHELL_freeFile(data);
    return -1;
  }
  return RegisterFont(data, size);
}

void MAIN_loadFonts() {
  Settings& s = Settings::Instance();
  const char* body = "data2/gui/font/GW05_Body.ttf";
  g_mainFonts[0] = MAIN_loadFont(body);
  // The body font is read twice so that each slot owns its own bytes and can be freed without
  // touching the other.
  g_mainFonts[1] = MAIN_loadFont(body);
  // ISO_TYPE picks the regional font, and LANG_UI matters only for "na": 1 or 2 gives tahoma.ttf,
  // while 0 keeps the second body copy. A type not listed, or none, leaves slot 1 at -1.
  const char* iso = s.GetString("ISO_TYPE");
  const std::int32_t ui = s.GetInt("LANG_UI");
  const char* regional = nullptr;
  bool keepBody = false;
  if (Is(iso, "kor") || Is(iso, "roa"))
    regional = "data2/gui/font/Ygo150.ttf";
  else if (Is(iso, "chi"))
    regional = "data2/gui/font/arial_chi.pfr";
  else if ((Is(iso, "na") && (ui == 1 || ui == 2)) || Is(iso, "ind"))
    regional = "data2/gui/font/tahoma.ttf";
  else if (Is(iso, "jpn"))
    regional = "data2/gui/font/central_jpn.pfr";
  else if (Is(iso, "na"))
    keepBody = true;
  if (!keepBody) {
    // Slot 1 gives up its first copy of the body font.
    FreeFontSlot(1);
    // On a first load the body copies take entries 0 and 1, entry 1 has just been emptied, and the
    // regional font moves into it. Its entry then equals its slot number, which the font manager's
    // face index relies on.
    if (regional) g_mainFonts[1] = MAIN_loadFont(regional);
  }
  StartFontHost();
}

void MAIN_freeFonts() {
  // The font manager reads the font files in place: it stops first.
  FontHostStop();
  Settings& s = Settings::Instance();
  FreeFontSlot(0);
  if (!(Is(s.GetString("ISO_TYPE"), "na") && s.GetInt("LANG_UI") == 0)) FreeFontSlot(1);
}

// The pointer leads into a vector that may move when a font is registered, so use it at once and
// do not keep it across a font load. A released handle gives null until its entry is used again.
const MAIN_FontEntry* MAIN_fontEntry(std::int32_t handle) {
  if (handle < 0 || std::size_t(handle) >= g_fontTable.size() || !g_fontTable[std::size_t(handle)].data)
    return nullptr;
  return &g_fontTable[std::size_t(handle)];
}

// ---- shutdown -----------------------------------------------------------------

void MAIN_shutdown() {
  std::fputs("****************Exiting Main Loop\n", stdout);
  std::fflush(stdout);
  Settings& s = Settings::Instance();
  s.SetInt("KEL_FONT_MODE", s.GetInt("DISABLE_BITMAP_FONTS"));
  MAIN_callSeam("vector-UI flow shutdown");
  MAIN_callSeam("front-end input shutdown");
  MAIN_freeFonts();
  MAIN_callSeam("render objects release");
  MAIN_callSeam("command stream release");
  // The players' actors and the animation bank, pool and graph.
  MAIN_callSeam("animation runtime shutdown");
  MAIN_freeDataFiles();
  SYNCTASK_remove(SHELL_idleTask);
  SHELL_removeFocusChangeCallback();
  SHELL_restoreSystemKeys();
  AUDIO_shutdown();
  AUDIO_destroy();
  // The settings close last, since earlier steps still read them: MAIN_freeFonts, for one, asks
  // for ISO_TYPE and LANG_UI.
  s.Shutdown();
  g_mainFrontEnd = 0;
}
