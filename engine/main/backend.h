#pragma once
// Playing one match on the client's thread: leaving the front end, the
// back-end loop with its play-again and restart passes, the auto-exit of
// soak runs, the match shutdown and the hand-back of the window.
#include <cstdint>
#include <string>

#include "engine/main/gameloop.h"

namespace Tarn {
struct CParMatch;
}

// The session's side table is the input assigner's side assignment (the
// controller slot tables, 4 machines x 6 device slots): 0 home, 1 away,
// 2 none; 2 for an entry outside the table. The local machine is the
// session's local user.
std::int32_t MAIN_sideEntry(std::int32_t machine, std::int32_t slot);
std::int32_t MAIN_localMachine();
// "SIDE_SELECT": "h" puts the counted position on the home side, "a" on the
// away side, "-" leaves it; other characters are not counted. Position k
// names the entry k places after the first of the local machine's block of
// six; positions that fall outside the block are ignored.
void MAIN_applySideSelect(const char* text);

struct MAIN_Weather {
  std::int32_t weather, lighting;
};
// The weather and lighting of the match from "OPTIONS/WEATHER_RAW" and
// "LIGHTING" (written back to "OPTIONS/WEATHER" and "LIGHTING").
MAIN_Weather MAIN_pickWeather();

extern std::int32_t g_mainGamesPlayed;
extern std::uint8_t g_mainHomeHuman, g_mainAwayHuman;

// The shader-quality name of the match ("PCSHADERQUALITY": 1 "medium",
// 2 "low", else "default").
extern const char* g_mainShaderQuality;
// Set while a match loads and plays.
extern std::uint8_t g_mainMatchLoading;

void FE_leave();
void MAIN_beginBackEnd();
// True when the loop ended with state 4 (finished).
bool MAIN_runBackEnd();
void MAIN_endBackEnd();
void MAIN_autoExitCheck();
// Soak runs: with "SUPER_SOAK" and "SUPER_SOAK_NIL_NIL" the scores are 0-0,
// with "SUPER_SOAK" alone or "RANDOM_INGAME_INPUT" 1-0; forced on the match
// and written to "teamScoreHome" and "teamScoreAway".
void MAIN_soakScoring();
// Where the match's recorded highlights go: the record's replay path inside
// the save folder; false when that path could leave it.
bool MAIN_highlightSavePath(const Tarn::CParMatch& record, std::string* path);
// Plays one match, blocking; the outcome stays in the match record.
void MAIN_enterGame();

// What the loop passes of the last match ran: passes, engine ticks and
// rendered frames; the wall time of the passes and the loops' waits for a
// tick's input (GameLoop::inputWaits), for the benchmarks.
struct MAIN_BackEndCounts {
  std::int32_t passes, ticks, frames;
  std::int64_t wallMicros;
  std::int32_t inputWaits;
  std::int64_t inputWaitMicros, worstInputWaitMicros;
};
extern MAIN_BackEndCounts g_mainBackEndCounts;

// A match nobody watches (no display, or "SIMULATED_TIME" set; the setting
// wins when it exists) runs its loop on simulated time: the loop's clock
// moves one engine tick each time the loop would wait, so the match plays
// as fast as it computes, with the same ticks, frames and records.
bool MAIN_matchRunsOnSimulatedTime();

namespace Arch {

class BeLoop : public GameLoop {
 public:
  using GameLoop::GameLoop;
  bool IsDone() override;
  std::int32_t EndFrame() override;
  void End() override;
  void TickUpdate() override;
  void Render() override;
  void TickInput() override;
  void RenderEnd() override;
  bool IsSequenceActive() override;
  bool PollEveryFrame() override;
  // Re-applies the display quality when the user changed it; never skips.
  bool SkipFrame() override;
};

}  // namespace Arch
