// The pause menu over a running match: the pause and resume events, the
// online pause information, quitting, the match name, practice
// information, the substitution queue and the match facts.
#include <atomic>
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/sim/match/eventbus.h"
#include "engine/vectorui/flow/fetext.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/flow/guihost.h"

namespace {

// Pause(), Resume() and the small accessors further down share one record of this type.
// GuiPauseEvent() copies kind, side and user from the payload before either handler runs, so later
// readers see the values of the last event, whether it was a pause or a resume. A side of -1 means
// that no event has set it yet or that the event named none.
struct PauseState {
  std::int32_t kind = 0, side = -1, user = 0;
  bool menuShown = false;
  std::int32_t matchPaused = 0;
  // True when Pause() itself froze the highlight buffer. Resume() lifts the freeze only then, so a
  // buffer that was already frozen before the pause stays frozen.
  bool froze = false;
  // ReturnScreen() fills these for kinds 0 to 2; a pause of another kind leaves the values of an
  // earlier one in place.
  std::int32_t volumes[3] = {};  // music, game effects, commentary
};
PauseState g_pause;

std::int32_t SideValue(std::int32_t side) {
  // Only sides 0 and 1 have a team record: a resume without a side sends 0.
  if (side < 0 || side > 1 || !GuiGetFlowServices().teamValue) return 0;
  return GuiGetFlowServices().teamValue(side);
}

// Entries of the flow services may be null, so calls through them in these functions are guarded
// and fall back to a neutral value, here 0. GuiGetPracticeInfo() reads the PRACTICE_MODE setting
// instead of this service.
std::int32_t PracticeValue() { return GuiGetFlowServices().practiceModeValue ? GuiGetFlowServices().practiceModeValue() : 0; }

void LoadInto(const char* name, const char* level) {
  if (GuiGetFlowServices().loadMovie) GuiGetFlowServices().loadMovie(name, level);
}

// Maps the pause kind to the screen name that Pause() stores. It is more than a lookup: kinds 0 to
// 2 also record the volumes and kind 5 may clear the end-of-match timer, so calling it just to
// learn the name has side effects. Null for an unknown kind makes Pause() keep the screen stored
// before.
const char* ReturnScreen(std::int32_t kind) {
  Settings& s = Settings::Instance();
  switch (kind) {
    case 0:
    case 1:
    case 2:
      g_pause.volumes[0] = s.GetInt("OPTIONS/MUSICVOLUME");
      g_pause.volumes[1] = s.GetInt("OPTIONS/GAMESFXVOLUME");
      g_pause.volumes[2] = s.GetInt("OPTIONS/COMMENTARYVOLUME");
      // GuiSetPracticeMode() stores 11 for its type 0, so 11 opens PRACTICE, while a setting of 0
      // opens MAINPAUSE.
      return s.GetInt("PRACTICE_MODE") > 10 ? "PRACTICE" : "MAINPAUSE";
    case 3:
      return "OFFLINE_SIDESELECT";
    case 4:
      return "REPLAY";
    case 5:
      // A demo build or an ended online game goes straight to the facts; otherwise
      // PauseScreenName() chooses by the highlights and the practice mode.
      if ((GuiGetFlowServices().demoBuild && GuiGetFlowServices().demoBuild()) || GuiDazuri().onlineGameEnded) {
        GuiDazuri().endOfMatchTimer = 0;
        return "MATCHFACTS";
      }
      return PauseScreenName();
    case 6:
      return "DAZURIMGMT";
    default:
      return nullptr;
  }
}

void Pause(const std::int32_t* w) {
  GuiFlowServices& v = GuiGetFlowServices();
  if (v.applyButtonSet) v.applyButtonSet(0);
  g_pause.menuShown = true;
  g_pause.matchPaused = 1;
  // The state is copied before the frozen flag goes up. A buffer that is already frozen is left
  // alone, because a second copy would overwrite the saved state; one that is being played is not
  // touched either.
  if (GuiHighlightBuffer* h = v.highlights ? v.highlights() : nullptr; h && !h->frozen && !h->playing) {
    std::memcpy(h->saved, h->state, sizeof h->state);
    h->frozen = h->changed = true;
    g_pause.froze = true;
  }
  if (v.pausePresentation) v.pausePresentation();
  KelGuiLayerShown() = true;
  KelGuiOnlineMouse() = true;
  KelGuiClearSavedHighlights();
  if (v.showCursor) v.showCursor(true);
  Settings::Instance().SetInt("DAZURI_SHOW_MOUSE_ON_CLIENT", 1);
  if (const char* screen = ReturnScreen(w[0])) Settings::Instance().SetString("GUI/BE_RETURN_SCREEN", screen);
  LoadInto("gui_new/mainBE", "_level0");
  if (v.commandStreamPush) {
    const std::int32_t side = w[3] >= 0 ? 1 : 0;
    v.commandStreamPush(kGuiPauseCommand, side, SideValue(side), -1, 0);
  }
}

// Takes back what Pause() set up. The menu flag drops early, so IsPauseMenuShown() is already
// false for code reached from the calls that follow it.
void Resume(const std::int32_t* w) {
  GuiFlowServices& v = GuiGetFlowServices();
  if (v.applyButtonSet) v.applyButtonSet(2);
  g_pause.menuShown = false;
  if (v.callMovieFunction) v.callMovieFunction("RestoreDazuriPauseMenu");
  if (v.requestRedraw) v.requestRedraw();
  LoadInto("", "_level0");
  LoadInto("", "_level10");
  KelGuiLayerShown() = false;
  if (v.showCursor) v.showCursor(false);
  KelGuiClearSavedHighlights();
  KelGuiShowDazuriMouse(0);
  g_pause.matchPaused = 0;
  // The tick rate goes into the upper 16 bits: a rate of 50 gives 50 * 65536 = 3276800. Without a
  // rate service the accumulator becomes 0. RestartMatch() stores the same value.
  GuiTickAccumulator() = (v.ticksPerSecond ? v.ticksPerSecond() : 0) * 65536;
  // The buffer is fetched and tested again because it may be gone or thawed since the pause. froze
  // is cleared in either case, so a second resume does not touch the buffer.
  if (g_pause.froze) {
    GuiHighlightBuffer* h = v.highlights ? v.highlights() : nullptr;
    if (h && h->frozen) {
      h->frozen = false;
      h->changed = true;
    }
    g_pause.froze = false;
  }
  // GuiQuitGame() and SendResume() both put 0 in w[3], so their resumes go out for side 0 with
  // that side's team value.
  if (v.commandStreamPush) v.commandStreamPush(kGuiResumeCommand, w[3], SideValue(w[3]), -1, 0);
  if (v.resumePresentation) v.resumePresentation();
}

// --- Script functions ---

void GuiGetDazuriPauseMenuInfo(GuiRecord& r) {
  const GuiDazuriFlags& d = GuiDazuri();
  const GuiFlowServices& v = GuiGetFlowServices();
  // Rounds up in units of 50 ticks: 1 and 50 both give 1, 51 gives 2, and 0 stays 0. The value
  // therefore reaches 0 only when no ticks are left.
  r["timer_value"].Set((d.pauseTimerTicks + 49) / 50);
  const std::int32_t local = v.localMachineIndex ? v.localMachineIndex() : 0;
  const bool noPad = v.machineHasPad && !v.machineHasPad(local);
  // The second counter serves a local index of 4 or more as well as a machine without a pad.
  r["num_pauses"].Set(d.pauseCount[local >= 4 || noPad ? 1 : 0]);
  std::int32_t early = 0;
  // Gives 1 when the first exit count is the lower one and 2 otherwise, so a tie also gives 2.
  // With set-up mode 0 or fewer than two live peers it stays 0.
  if (v.gameSetupMode && v.gameSetupMode() != 0 && d.livePeers >= 2) early = d.exitCount[0] < d.exitCount[1] ? 1 : 2;
  r["early_exit"].Set(early);
}

// Quitting ends in event 178, the one a resume uses, so the menu is taken down by Resume(). The
// wish to quit travels separately, in quitRequested.
void GuiQuitGame() {
  Settings& s = Settings::Instance();
  if (s.GetInt("KEL_GREMLINS")) return;
  GuiDazuri().endOfMatchTimer = 0;
  if (s.GetInt("EVLOG_BATCH_RUN")) GuiEngineLoopState() = 4;
  // Only the step from 0 to 1 is made; a flag that already holds another value keeps it, which is
  // why the result of the exchange is not looked at. Code on other threads that touches this
  // integer at the same time must also go through an atomic_ref.
  std::atomic_ref<std::int32_t> quit(GuiDazuri().quitRequested);
  std::int32_t expected = 0;
  quit.compare_exchange_strong(expected, 1);
  const std::int32_t p = PracticeValue();
  if (p >= 30 && p <= 34 && GuiGetFlowServices().resetTutorial) GuiGetFlowServices().resetTutorial();
  // Kind and user of the last pause are sent back because GuiPauseEvent() overwrites g_pause with
  // whatever the payload holds; zeros here would wipe them.
  const std::int32_t payload[5] = {g_pause.kind, 0, 0, 0, g_pause.user};
  EVENTBUS_send(178, payload, sizeof payload);
}

void GuiMatchName(GuiRecord& r) {
  r["friendly"].Set(std::int32_t(GuiGetFlowServices().isFriendly && GuiGetFlowServices().isFriendly() ? 1 : 0));
  r["name"].Set(GuiGetFlowServices().matchName ? GuiGetFlowServices().matchName() : std::string());
}

void GuiGetPracticeInfo(GuiRecord& r) {
  Settings& s = Settings::Instance();
  const std::int32_t p = s.GetInt("PRACTICE_MODE");
  std::int32_t mode = 0, location = 0, location2 = 0;
  // Undoes the packing in GuiSetPracticeMode(): 14 becomes mode 1 with location2 1, 17 becomes
  // mode 2 with location 2, and 29 becomes mode 3. Other values report mode 0.
  if (p == 13 || p == 14) {
    mode = 1;
    location2 = p == 14 ? 1 : 0;
  } else if (p >= 15 && p <= 20) {
    mode = 2;
    location = p - 15;
  } else if (p == 29) {
    mode = 3;
  }
  const std::int32_t user = s.GetInt("PRACTICE_PLAYERS"), cpu = s.GetInt("PRACTICE_PLAYERS_CPU");
  r["mode"].Set(mode);
  // The settings are reported less 9, so 12 shows as 3. A setting of 0 is caught first, since it
  // would show as -9: the user count then becomes 0 and the cpu count 3.
  r["user"].Set(user ? user - 9 : 0);
  r["cpu"].Set(cpu ? cpu - 9 : 3);
  r["location"].Set(location);
  r["location2"].Set(location2);
}

void GuiGetSubsQueue(GuiRecord& r, std::int32_t side) {
  // The whole queue: the side's first three may come after the other
  // side's entries.
  GuiSubstitution queue[kGuiSubstitutionQueue];
  const int n = GuiGetFlowServices().substitutions ? GuiGetFlowServices().substitutions(queue, kGuiSubstitutionQueue) : 0;
  std::int32_t count = 0;
  // The first invalid entry ends the walk even if n is larger. Rows are numbered by count and not
  // by i, so skipped entries of the other side leave no gaps.
  for (int i = 0; i < n && queue[i].valid && count < 3; ++i) {
    if (queue[i].side != side) continue;
    auto name = [&](std::int32_t id) { return GuiGetFlowServices().playerName ? GuiGetFlowServices().playerName(side, id) : std::string(); };
    r["playerOnId"][count].Set(queue[i].playerOn);
    r["playerOnName"][count].Set(name(queue[i].playerOn));
    r["playerOffId"][count].Set(queue[i].playerOff);
    r["playerOffName"][count].Set(name(queue[i].playerOff));
    ++count;
  }
  r["count"].Set(count);
}

// Writes one side's figures under prefixed keys such as home_goals. GuiGetMatchFacts() runs it for
// both sides first and may replace the goals afterwards.
void WriteSideFacts(GuiRecord& r, const GuiMatchFactsView& f, int side) {
  const char* prefix = side ? "away_" : "home_";
  const std::int32_t* st = f.stats[side];
  auto put = [&](const char* key, std::int32_t value) { r[(std::string(prefix) + key).c_str()].Set(value); };
  put("goals", st[4]);
  put("totalshots", st[2]);
  put("shotsontarget", st[3]);
  put("tackles", st[11]);
  put("fouls", st[7]);
  put("bookings", st[8] + st[9]);
  put("corners", st[0]);
  put("offsides", st[1]);
  put("passing", f.passing[side]);
  // A statistic of 0 counts as not recorded, and the computed possession takes its place.
  put("possesion", st[17] ? st[17] : f.computedPossession[side]);
  // Whole per cent, cut and not rounded: 5 on target out of 8 shots give 500 / 8 = 62. Without
  // shots the division is skipped.
  put("accuracy", st[2] ? st[3] * 100 / st[2] : 0);
}

void GuiGetMatchFacts(GuiRecord& r) {
  // Stands in when there are no match facts, so the code below can read f without further null
  // checks.
  static const GuiMatchFactsView kNone;
  const GuiMatchFactsView& f = GuiGetFlowServices().matchFacts && GuiGetFlowServices().matchFacts() ? *GuiGetFlowServices().matchFacts() : kNone;
  Settings& s = Settings::Instance();
  WriteSideFacts(r, f, 0);
  WriteSideFacts(r, f, 1);
  r["home_name"].Set(f.teamName[0]);
  r["away_name"].Set(f.teamName[1]);
  r["home_id"].Set(f.teamId[0]);
  r["away_id"].Set(f.teamId[1]);
  r["stadium_id"].Set(f.stadiumId);
  r["weather"].Set(s.GetInt("OPTIONS/WEATHER"));
  r["lighting"].Set(f.lighting);
  r["game_time"].Set(ClockText(f.matchPhase == 1 || f.matchPhase == 2 ? f.clockSeconds : f.storedGameTime));
  bool penalty = false;
  // Shoot-out goals take precedence over the statistic at index 12, which counts only when the two
  // sides differ in it. If neither case holds, the three score keys are not written here and
  // penalty is 0, so a reader has to look at penalty first.
  if (f.shootoutFlag || (f.period == 4 && f.clockPhase == 0)) {
    r["pen_score"].Set(FormatTextId2(1041, f.shootoutGoals[0], f.shootoutGoals[1]));
    r["penScoreHome"].Set(f.shootoutGoals[0]);
    r["penScoreAway"].Set(f.shootoutGoals[1]);
    penalty = true;
  } else if (f.stats[0][12] != f.stats[1][12]) {
    r["pen_score"].Set(FormatTextId2(1041, f.stats[0][12], f.stats[1][12]));
    r["penScoreHome"].Set(f.stats[0][12]);
    r["penScoreAway"].Set(f.stats[1][12]);
    penalty = true;
  }
  r["penalty"].Set(std::int32_t(penalty));
  r["stadiumname"].Set(f.stadiumName);
  // Has to come last, because it replaces keys set above. Keys not named in this block, such as
  // the team ids, keep the values of the match view.
  if (s.GetInt("PLAYING_SAVED_HIGHLIGHTS") && GuiGetFlowServices().savedHighlights && GuiGetFlowServices().savedHighlights()) {
    const GuiSavedHighlights& h = *GuiGetFlowServices().savedHighlights();
    r["home_name"].Set(h.homeName);
    r["away_name"].Set(h.awayName);
    r["game_time"].Set(ClockText(h.gameTime));
    r["penalty"].Set(std::int32_t(0));
    r["home_goals"].Set(h.homeGoals);
    r["away_goals"].Set(h.awayGoals);
    // Stadium names lie ten text ids apart: stadium 12 uses 12 * 10 + 20000000 = 20000120.
    r["stadiumname"].Set(GuiGetFlowServices().languageText ? GuiGetFlowServices().languageText(h.stadiumId * 10 + 20000000) : std::string());
    r["lighting"].Set(h.lighting);
    r["weather"].Set(h.weather);
  }
}

}  // namespace

// Both ids carry the same five words, 20 bytes, which is also the size they are registered with.
// The copy avoids any demand on the payload's alignment.
void GuiPauseEvent(std::int32_t id, const void* payload) {
  if ((id != 177 && id != 178) || !payload) return;
  std::int32_t w[5];
  std::memcpy(w, payload, sizeof w);
  g_pause.kind = w[0];
  g_pause.side = w[3];
  g_pause.user = w[4];
  if (id == 177)
    Pause(w);
  else
    Resume(w);
}

// Reads four words and acts only if the last one is not zero and the soak setting is on. Loop
// state 3 is also what GuiSavedHighlightsEnded() sets.
void GuiSoakEvent(std::int32_t, const void* payload) {
  if (!payload) return;
  std::int32_t w[4];
  std::memcpy(w, payload, sizeof w);
  if (w[3] && Settings::Instance().GetInt("SYNCTEST_SOAK")) {
    GuiEngineLoopState() = 3;
    Settings::Instance().SetInt("SKIP_FE", 1);
  }
}

void GuiRegisterMatchListeners() {
  EVENTBUS_register(177, 20, &GuiPauseEvent);
  EVENTBUS_register(178, 20, &GuiPauseEvent);
  EVENTBUS_register(4, kEventPayloadBytes[4], &GuiSoakEvent);
  EVENTBUS_register(182, 20, &GuiHighlightViewerEvent);
  EVENTBUS_register(183, 20, &GuiHighlightViewerEvent);
  // Only a run that plays saved highlights ends with their end: in a match
  // the pause menu's highlight viewer sends the same event when it quits.
  if (Settings::Instance().GetInt("PLAYING_SAVED_HIGHLIGHTS")) EVENTBUS_register(180, 0, &GuiSavedHighlightsEnded);
  // A match can be left while paused, without a resume. Clearing froze keeps the next Resume()
  // from thawing a buffer that this match's pause did not freeze. Kind, user and volumes stay;
  // GuiResetPauseState() clears those too.
  g_pause.froze = false;
  g_pause.menuShown = false;
}

bool IsPauseMenuShown() { return g_pause.menuShown; }
std::int32_t GuiLastPauseKind() { return g_pause.kind; }
std::int32_t GuiLastPauseUser() { return g_pause.user; }
std::int32_t GuiPauseSide() { return g_pause.side; }
std::int32_t GuiMatchPaused() { return g_pause.matchPaused; }
// Music, game effects and commentary in that order. The pointer leads into g_pause itself, so the
// contents change with a later pause or a reset.
const std::int32_t* GuiSavedVolumes() { return g_pause.volumes; }
void GuiResetPauseState() { g_pause = PauseState(); }

// Highlights go first, so practice mode 29 with at least one highlight still opens HIGHLIGHTS.
// Other practice modes fall through to MATCHFACTS here, unlike in ReturnScreen() for kinds 0 to 2.
const char* PauseScreenName() {
  const GuiHighlightBuffer* h = GuiGetFlowServices().highlights ? GuiGetFlowServices().highlights() : nullptr;
  if (h && h->count >= 1) return "HIGHLIGHTS";
  if (PracticeValue() == 29) return "PRACTICE";
  return "MATCHFACTS";
}

// Builds the clock digit by digit, with a hundreds digit for the minutes only when it is not zero:
// 65 gives 01:05 and 6300 gives 105:00. The time must not be negative, or the remainders would
// produce characters below '0'.
std::string ClockText(std::int32_t s) {
  const std::string sepText = GuiGetFlowServices().languageText ? GuiGetFlowServices().languageText(23026) : std::string();
  // Only the first byte of the text is used, so the separator has to be a single-byte character.
  const char sep = sepText.empty() ? ':' : sepText[0];
  std::string out;
  if ((s / 6000) % 10 != 0) out += char('0' + (s / 6000) % 10);
  out += char('0' + (s / 600) % 10);
  out += char('0' + (s / 60) % 10);
  out += sep;
  out += char('0' + (s % 60) / 10);
  // 60 is a multiple of 10, so s % 10 already is the last digit of the seconds.
  out += char('0' + s % 10);
  return out;
}

// The handlers differ in their parameters, a record, a record with an integer, or none, and
// GuiRegister() takes them all.
void GuiRegisterPauseFunctions() {
  GuiRegister("GuiGetDazuriPauseMenuInfo", &GuiGetDazuriPauseMenuInfo);
  GuiRegister("GuiQuitGame", &GuiQuitGame);
  GuiRegister("GuiMatchName", &GuiMatchName);
  GuiRegister("GuiGetPracticeInfo", &GuiGetPracticeInfo);
  GuiRegister("GuiGetSubsQueue", &GuiGetSubsQueue);
  GuiRegister("GuiGetMatchFacts", &GuiGetMatchFacts);
}
