#pragma once
// The front-end flow around the vector-UI movies: what it needs of the
// engine's other parts (a table of services the engine fills and tests
// fake), the state it keeps between script calls and match events, and the
// engine-side operations of its screens.
#include <cstdint>
#include <string>

#include "engine/platform/util/strings.h"

// The online play layer's status bytes.
struct GuiDazuriFlags {
  bool disconnected = false;
  bool outOfSync = false;
  bool duplicateLogin = false;
  bool pcOnline = false;
  bool pcLan = false;
  bool pcDirectIp = false;
  // The other online modes the movies test: nothing in this build plays on
  // the console services or a simulated LAN; the online module's full
  // reset clears the first two.
  bool pcFakeLan = false;
  bool ps2Dazuri = false;
  bool xboxOnline = false;
  bool blameOther = false;
  bool onlineGameEnded = false;
  std::int32_t quitRequested = 0;  // 0 or 1, set once by compare-and-exchange
  std::int32_t endOfMatchTimer = 0;
  std::int32_t pauseTimerTicks = 0;
  std::int32_t pauseCount[2] = {};
  std::int32_t exitCount[2] = {};
  std::int32_t livePeers = 0;
};

// The match's highlight buffer as the pause and the viewer see it.
constexpr int kGuiHighlightStateBytes = 4120;
struct GuiHighlightBuffer {
  std::int32_t count = 0;
  std::uint8_t state[2][kGuiHighlightStateBytes] = {};
  std::uint8_t saved[2][kGuiHighlightStateBytes] = {};
  bool frozen = false, changed = false, playing = false;
};

// One pending substitution of the match's queue, which holds 20.
constexpr int kGuiSubstitutionQueue = 20;
struct GuiSubstitution {
  bool valid = false;
  std::int32_t side = 0, playerOff = 0, playerOn = 0;
};

// What the match facts read of the running match.
constexpr int kGuiStatCount = 18;
struct GuiMatchFactsView {
  std::int32_t stats[2][kGuiStatCount] = {};
  std::int32_t passing[2] = {}, computedPossession[2] = {};
  std::string teamName[2];
  std::int32_t teamId[2] = {};
  std::int32_t stadiumId = 0;
  std::string stadiumName;
  std::int32_t lighting = 0;
  std::int32_t matchPhase = 0, clockSeconds = 0, storedGameTime = 0;
  bool shootoutFlag = false;
  std::int32_t period = 0, clockPhase = 0;
  std::int32_t shootoutGoals[2] = {};
};

// The highlights a saved-highlights run plays.
struct GuiSavedHighlights {
  std::string homeName, awayName;
  std::int32_t gameTime = 0, homeGoals = 0, awayGoals = 0, stadiumId = 0, lighting = 0, weather = 0;
};

struct GuiFlowServices {
  // Online play (null core: no network core exists).
  bool (*networkCore)() = nullptr;
  std::int32_t (*localMachineIndex)() = nullptr;
  std::int32_t (*pauseOwnerMachine)() = nullptr;
  // The network core's own machine id.
  std::int32_t (*coreMachineId)() = nullptr;
  bool (*isHost)() = nullptr;
  // This machine's name in the network core.
  std::string (*machineName)() = nullptr;
  void (*setMachineName)(const char* name) = nullptr;
  // Whether the machine has a pad in one of its six slots.
  bool (*machineHasPad)(std::int32_t machine) = nullptr;
  // The match record and the match.
  std::int32_t (*gameMode)() = nullptr;
  std::int32_t (*gameSetupMode)() = nullptr;
  bool (*demoBuild)() = nullptr;
  std::uint8_t (*useInGameAdvertisement)() = nullptr;
  bool (*isFriendly)() = nullptr;
  std::string (*matchName)() = nullptr;
  std::int32_t (*practiceModeValue)() = nullptr;
  // 2 after a match is set up, 1 while it runs, 3 after its results.
  std::int32_t (*matchState)() = nullptr;
  std::int32_t (*teamValue)(std::int32_t side) = nullptr;
  GuiHighlightBuffer* (*highlights)() = nullptr;  // null: the match records none
  const GuiMatchFactsView* (*matchFacts)() = nullptr;
  const GuiSavedHighlights* (*savedHighlights)() = nullptr;
  // The first entries of the substitution queue (at most max), the count.
  int (*substitutions)(GuiSubstitution* out, int max) = nullptr;
  std::string (*playerName)(std::int32_t side, std::int32_t playerId) = nullptr;
  void (*commandStreamPush)(std::uint32_t command, std::int32_t side, std::int32_t value, std::int32_t a,
                            std::int32_t b) = nullptr;
  std::int32_t (*ticksPerSecond)() = nullptr;
  // The back end's tick-rate word (16.16 ticks a second), which the resume
  // and a practice restart set; null: the flow keeps its own.
  std::int32_t* (*tickRate)() = nullptr;
  void (*restartMatch)() = nullptr;
  void (*resetTutorial)() = nullptr;
  void (*stopCutScene)() = nullptr;
  // Input, cursor and screen.
  void (*applyButtonSet)(int set) = nullptr;
  void (*showCursor)(bool show) = nullptr;
  void (*requestRedraw)() = nullptr;
  // Movies: load into a level ("" unloads), call a root function.
  void (*loadMovie)(const char* name, const char* level) = nullptr;
  void (*callMovieFunction)(const char* name) = nullptr;
  // Presentation, HUD and transitions.
  void (*pausePresentation)() = nullptr;   // transitions cleared, HUD values, event slots
  void (*resumePresentation)() = nullptr;  // viewer camera restored, resumed flag
  void (*hudTransition)(int kind, int a, int b) = nullptr;
  // Cameras: exists, current mode, select a mode with two adjustments
  // (adjustments below 0 keep the camera's own).
  bool (*cameraExists)() = nullptr;
  std::int32_t (*cameraMode)() = nullptr;
  void (*setCamera)(std::int32_t mode, std::int32_t first, std::int32_t second) = nullptr;
  void (*moveFreeCamera)(std::int32_t yaw, std::int32_t pitch, std::int32_t zoom) = nullptr;
  void (*updateCamera)(float seconds) = nullptr;
  void (*resetHighlightPlayer)() = nullptr;
  // The back end's replay clock: whether it scrubs, its scrub speed (1/65536
  // units, 0 stops it), one move by that speed (a move the highlight
  // refuses stops the clock at its end) and its position, 0 to 100.
  bool (*replayScrubbing)() = nullptr;
  std::int32_t (*replayScrubSpeed)() = nullptr;
  void (*setReplayScrubSpeed)(std::int32_t speed) = nullptr;
  void (*advanceReplayClock)() = nullptr;
  float (*replayPosition)() = nullptr;
  // Audio (state 1: running).
  std::int32_t (*audioState)() = nullptr;
  void (*setVolumeGroup)(int group, std::int32_t value) = nullptr;
  void (*playFrontEndSound)(int sound) = nullptr;
  void (*playMatchSound)(int sound) = nullptr;
  void (*fadeOutMusic)(int milliseconds) = nullptr;
  // Start-up stopwatch marks.
  void (*stopStopwatch)(int mark) = nullptr;
  // Localized texts.
  std::string (*languageText)(std::int32_t id) = nullptr;
  std::string (*languageShortCode)() = nullptr;
  // Set while the front-end loop owns the screen.
  bool (*frontEndActive)() = nullptr;
  std::int32_t (*controllerMachine)() = nullptr;
  bool (*singlePlayerMatch)() = nullptr;
};
GuiFlowServices& GuiGetFlowServices();
// Whether this machine owns the pause menu (the network core's local
// machine index is the owner's).
bool GuiPauseOwnerHere();
GuiDazuriFlags& GuiDazuri();

// The loop state the match loop watches: 3 back to the front end, 4 a batch
// run's quit, 6 restart the match.
std::int32_t& GuiEngineLoopState();
std::int32_t& GuiTickAccumulator();

// Registers the engine's script functions (the registry's first use).
void GuiRegisterFlowFunctions();

// --- Settings-backed functions ------------------------------------------------
// The cached region and language tests; each evaluates once.
std::int32_t gIsKorean();
std::int32_t gIsROA();
std::int32_t gIsKoreanOrROA();
std::int32_t gIsChinese();
std::int32_t gIsJapanese();
std::int32_t gIsEnglish();
std::int32_t gIsIndonesian();
std::int32_t gIsUILangViet();
std::int32_t gIsVietnamese();
std::int32_t gIsThai();
std::int32_t gIsUsingLocalizedString();
std::int32_t gIsUsingUnifiedFont();
// Forgets the cached answers (a library reload; tests).
void GuiForgetRegionTests();

// --- Pause, match facts ----------------------------------------------------------
constexpr std::uint32_t kGuiPauseCommand = 0x05477AB6u;
constexpr std::uint32_t kGuiResumeCommand = 0x3DE48ABBu;
// The handler of events 177 (pause) and 178 (resume), 4 and 182/183;
// registered on the event bus by GuiRegisterMatchListeners.
void GuiPauseEvent(std::int32_t id, const void* payload);
void GuiSoakEvent(std::int32_t id, const void* payload);
void GuiHighlightViewerEvent(std::int32_t id, const void* payload);
void GuiSavedHighlightsEnded(std::int32_t id, const void* payload);
void GuiRegisterMatchListeners();
bool IsPauseMenuShown();
// The kind and user value of the last pause or resume event.
std::int32_t GuiLastPauseKind();
std::int32_t GuiLastPauseUser();
// The side the last pause or resume event named (0 or 1; negative for none),
// which the front end's pointer routing compares with the local user's.
std::int32_t GuiPauseSide();
std::int32_t GuiMatchPaused();
const char* PauseScreenName();
std::string ClockText(std::int32_t seconds);
// The volumes saved on pausing: music, game effects, commentary.
const std::int32_t* GuiSavedVolumes();
// Forgets the pause state (library start; tests).
void GuiResetPauseState();

// --- Options ------------------------------------------------------------------
constexpr std::size_t kGuiOptionsTextBytes = 3000;
// The "OPTIONS*" settings as "key=value" pairs joined by "&", cut at the
// last pair that fits the buffer.
const char* OptionsSnapshotText(char* buffer);
// The snapshot the engine's settings start-up takes of its options once
// the ini files are read ("option text copy"): the last text, whether it
// was taken, and the copy kept from start-up.
struct OptionsSnapshotRecord {
  char text[kGuiOptionsTextBytes] = {};
  bool taken = false;
  InlineString snapshot;
  // An options text applied again when an online game is set up (empty:
  // none).
  InlineString restore;
};
OptionsSnapshotRecord& OptionsSnapshot();
// The start-up's two steps: the record made and marked taken before the ini
// files are read, the text taken once they are.
void OpenOptionsSnapshot();
void TakeOptionsSnapshot();
void ApplyOptionsText(const char* text);
// The record's restore text applied to the settings store when it holds one.
void RestoreOptions(const OptionsSnapshotRecord& record);
std::int32_t GuiTeamQuit();

// --- Cameras, highlights, screens ---------------------------------------------
constexpr std::uint32_t kGuiHighlightMagic = 0xF3D0327Eu;
constexpr std::uint8_t kGuiHighlightVersion = 3;
constexpr std::size_t kGuiHighlightHeaderBytes = 8785;
bool IsHighlightsFile(const char* name);
// The loaded file's payload after its header; false (nothing changed) for a
// file that is missing, short or not a highlights file.
bool LoadHighlights(const char* name, std::string* header, std::string* payload);
// Writes header and buffer; false (with a log line) when the file cannot be
// written.
bool SaveHighlights(const char* name, const std::string& header, const std::string& buffer);
// The debug free camera's changes from the mouse and keys.
struct GuiFreeCameraInput {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool first = false, second = false;
  bool keyPlus = false, keyMinus = false;
  bool keyA = false, keyD = false, keyW = false, keyS = false;
};
void FreeCameraKeys(const GuiFreeCameraInput& in);
// The free camera's input from the engine's mouse and keyboard state.
GuiFreeCameraInput GuiReadFreeCameraInput(std::int32_t width, std::int32_t height);
// The highlight viewer's per-frame step: the scrubbing replay clock, Escape
// as the runtime's input 301, the free camera and the camera's update, the
// viewer state at either end of the replay (the clock is the back end's).
struct GuiHighlightViewer {
  std::int32_t state = 0;
};
void HighlightViewerUpdate(GuiHighlightViewer& viewer, bool escapeDown, const GuiFreeCameraInput& in);
std::int32_t GuiLastCameraId();

// --- Scenario ------------------------------------------------------------------
struct EventStruct {
  std::int32_t time = 0;
  std::uint8_t side = 0, position = 0, player = 0, severity = 0, card = 0, target = 0;
};
struct GuiScenarioHistory {
  EventStruct goals[10], cards[20], injuries[8], shots[45], tackles[80], fouls[80];
  std::int32_t goalCount = 0, shotCount = 0, cardCount = 0, foulCount = 0, tackleCount = 0, injuryCount = 0;
  std::int32_t corners[2] = {}, offsides[2] = {};
  std::int32_t restartKind = 0, restartVariant = 0, restartSpot = 0;
};
GuiScenarioHistory& GuiScenario();
// The data a saved-highlights run plays; freed when playback ends (event 180).
std::string& GuiSavedHighlightsBuffer();
void GuiScenarioSetup();
std::int32_t SlightRandomization(std::int32_t x);
std::int32_t GetRandomScorerPosition();
