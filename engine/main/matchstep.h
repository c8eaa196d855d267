#pragma once
// The back end's match step: the 16.16 accumulator that fits the match's own
// tick rate into the engine's ticks, the mode requests (play, held, highlight
// playback, instant replay), the play step with its hold and skip, the
// highlight scrubber and the in-match key handlers.
#include <cstddef>
#include <cstdint>

namespace Tarn {
struct CParMatch;
}

// The match simulation as the back end drives it. This base is the stand-in
// until the simulation installs its own: a clock-only match of two halves
// that raises "match over" when its time is up and scores nothing.
// What the match tunables' loader is given: the three data blocks of
// start-up ("ai.ebo", "skl.ebo", "skin_skl.ebo"), the mode and flag, the
// advertising-board file number, the visual world's stadium model, the
// invisible-walls switch, the CPU set-play flag and the animation list.
struct MAIN_TunablesLoad {
  const void* blocks[3];
  std::uint64_t blockSizes[3];
  std::int32_t mode, flag;
  std::int32_t adBoardFile, stadiumModel;
  std::int32_t invisibleWalls, cpuSetPlays;
  const void* animationData;
};

class MAIN_MatchSim {
 public:
  static constexpr std::uint32_t kFlagOver = 0x20;
  static constexpr std::uint32_t kFlagNoInput = 0x10;  // no match-over, no controller commands

  // halfSeconds 0: the length is read at each Init from "OPTIONS/HALF_LENGTH"
  // (seconds), or from "HALF_SECONDS" (at least 5) when that is above 1.
  explicit MAIN_MatchSim(std::int32_t halfSeconds = 0) : fixedHalfSeconds_(halfSeconds) {}
  virtual ~MAIN_MatchSim() = default;
  virtual bool SetUpTeams() { return true; }
  // The match tunables' load of the loading steps.
  virtual void LoadTunables(const MAIN_TunablesLoad& /*load*/) {}
  virtual void Init();
  virtual void Restart() { Init(); }
  virtual void KickOff() {}
  // One match tick; step and the 60 Hz time of one tick, both 16.16.
  virtual void Frame(std::int32_t step, std::int32_t time60);
  virtual std::uint32_t Flags() { return flags_; }
  virtual bool ScriptedSequenceActive() { return false; }
  virtual float SequenceSpeed() { return 1.0f; }
  // The pad input of the tick onto the command stream (the input step's).
  virtual void BuildControllerCommands();
  // Goals of team 0 and 1 at the end.
  virtual std::int32_t Score(int /*team*/) { return 0; }
  // The match's frame counter, which event and tick reports carry.
  virtual std::int32_t FrameNumber() { return ticks_; }
  // Writes the results of the match played into the record: the match
  // length and the time played, extra time, penalties, forfeit, each team's
  // goals, goals conceded and outcome (0 loss, 1 win, 2 draw).
  virtual void WriteResults(Tarn::CParMatch& record);
  // Decides the match without playing it and writes its results; false
  // when this simulation has no quick result (the match is then played).
  virtual bool QuickResult(Tarn::CParMatch& /*record*/) { return false; }
  std::int32_t TicksRun() const { return ticks_; }
  std::int32_t HalfSeconds() const { return halfSeconds_; }

 protected:
  std::int32_t fixedHalfSeconds_;
  std::int32_t halfSeconds_ = 0;
  std::int32_t ticks_ = 0;
  std::uint32_t flags_ = 0;
};
// Null restores a stand-in of the default length.
void MAIN_setMatchSim(MAIN_MatchSim* sim);
MAIN_MatchSim& MAIN_matchSim();

// Plays the installed simulation to its end without the loop, as fast as
// it runs, for a result without a match on screen: team set-up, start,
// kick-off and ticks until "match over" (at most the ticks of four hours),
// then its results into the record. False when the team set-up failed or
// the match did not end.
bool MAIN_simulateMatch(Tarn::CParMatch& record);

// Match ticks per second: 50, or 47 when "OPTIONS/GAME_SPEED" is 0, or 53
// when it is 2 or 3.
std::int32_t GAME_getTicksPerSecond();

// The saved highlight as the scrubber sees it.
class MAIN_Highlight {
 public:
  virtual ~MAIN_Highlight() = default;
  virtual bool Loaded() { return false; }
  // Moves by frames; 1 when it reached the end, -1 the start, else 0.
  virtual std::int32_t Seek(float /*frames*/) { return 0; }
};
void MAIN_setHighlight(MAIN_Highlight* highlight);

enum : std::int32_t { MAIN_MODE_PLAY = 0, MAIN_MODE_HELD = 1, MAIN_MODE_PLAYBACK = 2, MAIN_MODE_REPLAY = 3 };

struct MAIN_ModeRequest {
  std::uint8_t request;
  std::int32_t a, b;
};
// Requests posted beyond this many before they are applied are dropped.
constexpr int kMaxModeRequests = 4;
struct MAIN_BackEndState {
  std::int32_t mode = MAIN_MODE_PLAY;
  MAIN_ModeRequest requests[kMaxModeRequests]{};
  std::int32_t requestCount = 0;
  std::int32_t matchRate = 0;  // 16.16 match ticks a second
  std::int32_t accumulator = 0;
  std::int32_t hold = 0;
  std::int32_t skip = 0;
  std::int32_t lastRemainder = 0;
  std::int32_t stepCounter = 0;
  std::int32_t emotionWord = 0;
  std::uint8_t playingSavedHighlights = 0;
  // A saved-highlights pass that found nothing to play.
  std::uint8_t savedHighlightsUnplayed = 0;
  std::uint32_t demoStart = 0;  // the platform timer count when a demo started
};
extern MAIN_BackEndState g_backEnd;

// (a / b) in 16.16, with the remainder's product in 64 bits.
std::int32_t MAIN_fixedDiv(std::int32_t a, std::int32_t b);

std::int32_t MAIN_matchStep();
bool MAIN_applyModeRequests();
void MAIN_postModeRequest(std::uint8_t request);
void MAIN_advanceMatch();
void MAIN_stepPlay();
// The camera's step for one simulation tick: ticks per second over the
// loop's rate, over 50 (about 1/60 at 50 ticks a second in a 60 Hz loop).
float MAIN_cameraTickStep(std::int32_t ticksPerSecond, std::int32_t loopRate);
// First start (false) or restart (true).
void MAIN_initMatchBackEnd(bool restart);
// "ADBOARD_FILE_NUM" when it is not 0, else the stadium ("STADIUM").
std::int32_t MAIN_adBoardFileNumber();
// The match tunables and advertising boards, with the animation list: the
// hold flag cleared before and after the simulation's load, the skip
// counter 0, the tunables marked loaded.
void MAIN_loadMatchTunables(const void* animationData);
bool MAIN_matchTunablesLoaded();

struct MAIN_Scrubber {
  std::uint8_t active = 0;
  std::int32_t frameCount = 0;
  std::int32_t position = 0;  // 16.16 frames
  std::int32_t previousPosition = 0;
  std::int32_t scrubRate = 0;  // 16.16 frames a step
  std::int32_t time = 0;
};
extern MAIN_Scrubber g_scrubber;
void MAIN_startScrubber();
void MAIN_shutdownScrubber();
std::int32_t MAIN_scrubBy(std::int32_t delta);
void MAIN_applyScrubRate();
float MAIN_scrubProgress();

// A path has a ".." step (either separator).
bool MAIN_pathClimbs(const char* path);
// A path from the match record that stays below the folder it is taken in:
// it ends inside its field of capacity bytes, is not empty, not absolute (no
// leading separator, no drive) and has no ".." step.
bool MAIN_isConfinedRecordPath(const char* path, std::size_t capacity);

// The per-tick input pass over the tick's input frame: the end of a
// saved-highlight view, the developer switches, the in-match keys of the
// local keyboard, quick tactics, quick chat while the overlay is open,
// cut-scene skips from pads, and the spectator's camera keys.
void MAIN_tickInput();

// Key slots of a keyboard state, one byte each (non-zero: down).
constexpr int MAIN_KEY_SLOTS = 128;
// The local keyboard's keys during play; the quick-chat keys run after.
void MAIN_functionKeys(const std::uint8_t* pressed, const std::uint8_t* held, std::int32_t machine);
void MAIN_spectatorKeys(const std::uint8_t* pressed);
// With slot 65 held, keys 27 to 35 send quick-chat message 0 to 8 and key 26
// message 9, as a chat message of this type carrying the number plus 1.
constexpr std::uint16_t kQuickChatType = 0x7070;
void MAIN_quickChatKeys(const std::uint8_t* pressed, const std::uint8_t* held, std::int32_t machine);
// Keys 36 to 39: quick-tactic slot 0 to 3 of the machine's side.
void MAIN_tacticKeys(std::int32_t machine, const std::uint8_t* pressed);
// While the replay camera can be steered: the mouse's bytes 8 and 10 and
// its wheel word at 4, or a pad's action values 20 to 23, step the
// camera's position and target.
void MAIN_replayMouseKeys(const std::uint8_t* mouse);
void MAIN_replayPadKeys(const std::uint8_t* actionValues);

// The arming sequence of the telemetry's display switches (keys 4, 0, 10
// with slots 65 and 54 held); key 19 then toggles the timing overlay.
struct MAIN_TelemetryArming {
  std::uint8_t stage[3]{};
};
extern MAIN_TelemetryArming g_telemetryArming;
void MAIN_telemetryKeys(const std::uint8_t* pressed, const std::uint8_t* held);
// Forgets the previous tick's keys of the spectator handler.
void MAIN_resetSpectatorKeys();
