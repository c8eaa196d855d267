// The tutorial's lessons: texts by state, confirmations by match event,
// timers and the free-play countdown, skips and the end of a lesson.
#include "engine/sim/practice/tutorial.h"

#include <cstdio>

#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/match/rules/rules.h"

namespace {

// A timer holds its start tick and -1 means stopped, so all begin at -1; a zero would read as a
// timer running since tick 0.
TutorialState g_tutorial = [] {
  TutorialState s{};
  for (float& t : s.timers) t = -1.0f;
  s.lastTextId = -1;
  return s;
}();
TutorialMessage g_tutorialMessage;

// A text of a state: the keyboard and pad ids in mode 34 and in the
// one-lesson modes, and the pad actions whose bound controls fill its
// placeholders.
struct TutorialText {
  std::int32_t state;
  std::int32_t allKeys, allPad, singleKeys, singlePad;
  std::int32_t names[4];
  // How many entries of names are valid. Action 0 is a real action (state 11 uses it), so unused
  // zeros could not be told apart without the count.
  std::int32_t nameCount;
};

// Texts that TutorialShowInstruction shows: a lesson's opening state and the first step after it.
// Any other state has no row here and leaves the message as it is.
constexpr TutorialText kTutorialEntering[] = {
    {1, 35000220, 35000222, 35000298, 35000299, {}, 0},
    {2, 35000221, 35000223, 35000221, 35000223, {}, 0},
    {9, 35000248, 35000250, 35000300, 35000301, {}, 0},
    {10, 35000249, 35000251, 35000249, 35000251, {2}, 1},
    {15, 35000268, 35000270, 35000302, 35000303, {}, 0},
    {16, 35000269, 35000271, 35000269, 35000271, {1}, 1},
    {18, 35000276, 35000278, 35000304, 35000305, {}, 0},
    {19, 35000277, 35000279, 35000277, 35000279, {1, 2}, 2},
};

// Texts that TutorialFollowUp shows once a confirmation has been read. No confirmation leads to 7
// or 13, so they have no rows.
constexpr TutorialText kTutorialFollowUps[] = {
    {3, 35000229, 35000231, 35000229, 35000231, {}, 0},
    {4, 35000225, 35000227, 35000225, 35000227, {}, 0},
    {5, 35000233, 35000235, 35000233, 35000235, {}, 0},
    {6, 35000237, 35000239, 35000237, 35000239, {13}, 1},
    {8, 35000245, 35000247, 35000288, 35000290, {13, 14}, 2},
    {11, 35000253, 35000255, 35000253, 35000255, {0}, 1},
    {12, 35000257, 35000259, 35000257, 35000259, {3}, 1},
    {14, 35000265, 35000267, 35000292, 35000292, {2, 0, 3, 10}, 4},
    {17, 35000273, 35000275, 35000273, 35000275, {1}, 1},
    {20, 35000281, 35000283, 35000281, 35000283, {3}, 1},
    {21, 35000285, 35000287, 35000296, 35000296, {1, 3, 2}, 3},
};

// Step confirmations: the state, its text (keyboard, pad) and the next.
struct TutorialConfirmation {
  std::int32_t from, keys, pad, to;
};
// The confirmation of this state fills its placeholder with an empty name.
constexpr std::int32_t kTutorialEmptyNameState = 5;
// The steps are not in numeric order: lesson 1 runs 2, 4, 3, 5, 6, 8. States 8, 14, 17 and 21 have
// no row, since the countdown ends them and not a confirmation.
constexpr TutorialConfirmation kTutorialConfirmations[] = {
    {2, 35000224, 35000226, 4},   {4, 35000228, 35000230, 3},   {3, 35000232, 35000234, 5},
    {5, 35000236, 35000238, 6},   {6, 35000244, 35000246, 8},   {10, 35000252, 35000254, 11},
    {11, 35000256, 35000258, 12}, {12, 35000264, 35000266, 14}, {16, 35000272, 35000274, 17},
    {19, 35000280, 35000282, 20}, {20, 35000286, 35000284, 21},
};

TutorialState& T() { return g_tutorial; }

bool TutorialInModes() {
  const std::int32_t m = TUTORIAL_host().GameMode();
  return m >= kTutorialFirstMode && m <= kTutorialAllLessonsMode;
}
bool TutorialAll() { return TUTORIAL_host().GameMode() == kTutorialAllLessonsMode; }
// The lesson of the mode: 30 + lesson - 1, or all in mode 34.
bool TutorialLessonMode(std::int32_t single) {
  const std::int32_t m = TUTORIAL_host().GameMode();
  return m == single || m == kTutorialAllLessonsMode;
}

// Starting a timer that already runs sets its elapsed time back to zero.
void TutorialStart(int timer) { T().timers[timer] = TUTORIAL_host().MatchTick(); }
void TutorialStop(int timer) { T().timers[timer] = -1.0f; }
bool TutorialRuns(int timer) { return T().timers[timer] != -1.0f; }
// Match ticks run at 60 a second: started at 600 and read at 900 gives 5 seconds. The result means
// nothing for a stopped timer, so callers check TutorialRuns first.
float TutorialSeconds(int timer) { return (TUTORIAL_host().MatchTick() - T().timers[timer]) / 60.0f; }
// Timer D covers the wait between a confirmation and its follow-up, timer E the second after a new
// instruction. Step events check this first, so one action cannot confirm two steps in a row.
bool TutorialNothingPending() { return !TutorialRuns(kTimerD) && !TutorialRuns(kTimerE); }

void TutorialShowText(std::int32_t id) {
  T().lastTextId = id;
  g_tutorialMessage.Show(TUTORIAL_host().Text(id));
}

// Needs padTexts to be set already. The names are filled after the text is shown, because Show
// restarts the placeholder numbering: names[0] goes to {0}, names[1] to {1}.
void TutorialShowFrom(const TutorialText& t) {
  const bool pad = T().padTexts != 0;
  const std::int32_t id = TutorialAll() ? (pad ? t.allPad : t.allKeys) : (pad ? t.singlePad : t.singleKeys);
  TutorialShowText(id);
  for (std::int32_t i = 0; i < t.nameCount; ++i)
    g_tutorialMessage.FillPlaceholder(TUTORIAL_host().BoundControlName(t.names[i]));
}

template <std::size_t N>
const TutorialText* TutorialFind(const TutorialText (&table)[N], std::int32_t state) {
  for (const TutorialText& t : table)
    if (t.state == state) return &t;
  return nullptr;
}

void TutorialSetTimerText(const std::string& text) { T().timerText = text; }

// Shows the confirmation of the current state and moves on.
void TutorialConfirm() {
  for (const TutorialConfirmation& c : kTutorialConfirmations) {
    if (c.from != T().state) continue;
    TutorialShowText(T().padTexts ? c.pad : c.keys);
    // An empty item is skipped by Text(), so the mark {0} does not appear in the message.
    if (c.from == kTutorialEmptyNameState) g_tutorialMessage.FillPlaceholder(std::string());
    // The state moves at once, but its own text waits until timer D runs out in TutorialTick.
    // Until then the confirmation stays on screen.
    T().state = c.to;
    TutorialStart(kTimerD);
    TutorialStart(kTimerA);
    TUTORIAL_host().PlayCue(kTutorialCue);
    return;
  }
}

// Reads the payload's first field as the player, so it fits only events whose payload begins with
// a player pointer. A null payload gives null.
const Player* TutorialPayloadPlayer(const void* payload) {
  return payload ? *static_cast<const Player* const*>(payload) : nullptr;
}

void TutorialOnDirection(const void* payload) {
  if (!payload || !TutorialLessonMode(30) || !TutorialNothingPending()) return;
  const TutorialDirectionFields& d = *static_cast<const TutorialDirectionFields*>(payload);
  const Player* holder = TUTORIAL_host().BallHolder();
  // The null check comes first because a loose ball's null holder would otherwise match a null
  // player.
  if (!d.player || d.player != holder) return;
  const std::int32_t s = T().state;
  // In the order the steps are played (2, 4, 3, 5) the directions wanted are 0, 1, 2, 3. State 6
  // asks for sprint in whatever direction.
  const bool done = (s == 2 && d.direction == 0) || (s == 4 && d.direction == 1) || (s == 3 && d.direction == 2) ||
                    (s == 5 && d.direction == 3) || (s == 6 && d.sprint != 0);
  if (done) TutorialConfirm();
}

void TutorialOnPassTouch(const void* payload) {
  if (!payload) return;
  const DribblePassTouchFields& t = *static_cast<const DribblePassTouchFields*>(payload);
  TutorialHost& h = TUTORIAL_host();
  const Player* before = h.PreviousHolder();
  // Only a touch by another player of the previous holder's side counts; the passer touching his
  // own ball again, or an opponent, does not.
  const bool counts = t.player && before && t.player != before && h.SameSide(t.player, before);
  if (counts && TutorialLessonMode(31) && TutorialNothingPending()) {
    const std::int32_t s = T().state;
    bool done = (s == 10 && t.code == 5) || (s == 11 && t.code == 1);
    // This step accepts two codes, but not when the receiver's passing record is of type 11.
    if (s == 12) done = (t.code == 6 || t.code == 2) && h.PassingRecordType(t.player) != 11;
    if (done) TutorialConfirm();
  }
}

}  // namespace

// ---------------------------------------------------------------- message box

void TutorialMessage::Show(const std::string& text) {
  // Splits the text into items at white space and gives each item its row. Items beyond
  // kTutorialMessageItems are dropped.
  count_ = 0;
  placeholder_ = -1;
  std::int32_t row = 0;
  std::size_t i = 0;
  while (i < text.size() && count_ < kTutorialMessageItems) {
    if (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t') {
      if (text[i] == '\n') ++row;
      ++i;
      continue;
    }
    std::size_t end = i;
    if (text[i] == '{') {
      // "{digits}" is an item of its own.
      std::size_t j = i + 1;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      // Needs at least one digit and the closing brace. Otherwise end stays at i, and the brace is
      // read below as the start of an ordinary word.
      if (j > i + 1 && j < text.size() && text[j] == '}') end = j + 1;
    }
    if (end == i) {
      while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\r' && text[end] != '\t') {
        // A word ends before a brace, so "press{0}now" becomes "press", "{0}" and "now", and the
        // mark can be replaced as a whole item. The test on end lets a word begin with an
        // unmatched brace.
        if (end > i && text[end] == '{') break;
        ++end;
      }
      if (end == i) end = i + 1;
    }
    rows_[count_] = row;
    names_[count_] = false;
    items_[count_++] = text.substr(i, end - i);
    i = end;
  }
  // An empty text gives -1 here and in saved_, so Unhide has nothing to bring back.
  lastVisible_ = count_ - 1;
  saved_ = lastVisible_;
}

// Each call fills the next number, starting with {0} after Show, in every item that equals the
// mark. The number advances even when no item matches.
void TutorialMessage::FillPlaceholder(const std::string& name) {
  ++placeholder_;
  const std::string mark = "{" + std::to_string(placeholder_) + "}";
  for (std::int32_t i = 0; i < count_; ++i)
    if (items_[i] == mark) {
      items_[i] = name;
      names_[i] = true;
    }
}

void TutorialMessage::Hide() {
  // A second Hide must not store -1 in saved_, or Unhide could not restore the message. The blink
  // calls Hide on many ticks running.
  if (lastVisible_ < 0) return;
  saved_ = lastVisible_;
  lastVisible_ = -1;
}

void TutorialMessage::Unhide() {
  if (lastVisible_ == -1) lastVisible_ = saved_;
}

// Joins the visible items with single spaces; rows are not kept. A hidden message gives an empty
// string.
std::string TutorialMessage::Text() const {
  std::string out;
  for (std::int32_t i = 0; i <= lastVisible_ && i < count_; ++i) {
    if (items_[i].empty()) continue;
    if (!out.empty()) out += ' ';
    out += items_[i];
  }
  return out;
}

// ---------------------------------------------------------------- hooks

TutorialState& TUTORIAL_state() { return g_tutorial; }
TutorialMessage& TUTORIAL_message() { return g_tutorialMessage; }
std::int32_t GetTutorialState() { return g_tutorial.state; }

void TutorialBegin() {
  // Only state 0 opens a lesson, so a later kick-off keeps the step already reached.
  if (!TutorialInModes() || T().state != 0) return;
  switch (TUTORIAL_host().GameMode()) {
    case 30:
    case 34: T().state = 1; break;
    case 31: T().state = 9; break;
    case 32: T().state = 15; break;
    case 33: T().state = 18; break;
    default: break;
  }
}

void TutorialShowInstruction() {
  if (!TutorialInModes()) return;
  const std::int32_t s = T().state;
  if (const TutorialText* t = TutorialFind(kTutorialEntering, s)) TutorialShowFrom(*t);
  if (s == 1 || s == 9 || s == 15 || s == 18) {
    // Timer A blinks the new text, timer C holds it for five seconds before TutorialTick moves to
    // the first step.
    TutorialStart(kTimerA);
    TutorialStart(kTimerC);
  } else if (s == 2 || s == 10 || s == 16 || s == 19) {
    TutorialStart(kTimerE);
  }
}

void TutorialFollowUp() {
  if (!TutorialInModes()) return;
  const std::int32_t s = T().state;
  if (const TutorialText* t = TutorialFind(kTutorialFollowUps, s)) TutorialShowFrom(*t);
  // The free-play clock starts when its text appears, not at the confirmation. TutorialTick leaves
  // the countdown alone while timer D runs, so it does not read an old start.
  if (s == 8 || s == 14 || s == 17 || s == 21) T().countdownStart = TUTORIAL_host().MatchTick();
  else TutorialStart(kTimerE);
}

void TutorialStartPlay(bool keepState) {
  if (!TutorialInModes()) return;
  // Set before the instruction is shown, since the choice of text depends on it.
  T().padTexts = TUTORIAL_host().DeviceSlot() != 2 ? 1 : 0;
  if (!keepState) {
    TutorialBegin();
    TutorialShowInstruction();
  }
  // A blink that was already due starts over with the new play.
  if (TutorialRuns(kTimerA)) TutorialStart(kTimerA);
  T().kickFlag = T().contactFlag = 0;
  T().countdownElapsed = 0;
  // A lesson-4 restart or idle guard still waiting from the last play must not fire in this one.
  TutorialStop(kTimerB);
  TutorialStop(kTimerF);
}

void TutorialTick() {
  if (!TutorialInModes()) return;
  TutorialHost& h = TUTORIAL_host();
  TutorialState& s = T();
  // 1. The free-play countdown.
  if (!TutorialRuns(kTimerD) && (s.state == 8 || s.state == 14 || s.state == 17 || s.state == 21)) {
    s.countdownElapsed = (h.MatchTick() - s.countdownStart) / 60.0f;
    // Cut to whole seconds, so 12.7 left shows as 12. On the last tick the value is just below
    // zero and shows as "00".
    const std::int32_t left = std::int32_t(kTutorialFreePlaySeconds - s.countdownElapsed);
    char text[16];
    std::snprintf(text, sizeof text, s.countdownElapsed > kTutorialLeadingZeroAfter ? "0%d" : "%d", left);
    TutorialSetTimerText(text);
    if (s.countdownElapsed > kTutorialFreePlaySeconds) {
      TutorialTimeUp();
      // The state has just changed, so the steps below must not run on it in this tick.
      return;
    }
  }
  // 2. Timer A: the newest message blinks.
  if (TutorialRuns(kTimerA)) {
    const float t = TutorialSeconds(kTimerA);
    if (t > 1.2f) {
      g_tutorialMessage.Unhide();
      TutorialStop(kTimerA);
    } else if (t > 0.2f) {
      // Shown up to 0.2 seconds, then hidden and shown in turn every 0.2 seconds, and shown for
      // good after 1.2.
      if ((t > 0.4f && t < 0.6f) || (t > 0.8f && t < 1.0f)) g_tutorialMessage.Unhide();
      else g_tutorialMessage.Hide();
    }
  }
  // 3. Timer B: after a lesson-4 success.
  if (TutorialRuns(kTimerB)) {
    const float t = TutorialSeconds(kTimerB);
    if (t > 3.0f) {
      h.RestartPlay(1);
      TutorialStop(kTimerB);
    } else if (t >= 1.0f && (TutorialNothingPending() || TutorialRuns(kTimerE))) {
      // Confirming plays its own cue; in other states the cue sounds once, since cueB stays set
      // until event 25 starts timer B again.
      if (s.state == 19) {
        TutorialConfirm();
      } else if (!s.cueB) {
        h.PlayCue(kTutorialCue);
      }
      s.cueB = 1;
    }
  }
  // 4. Timer C: the opening instruction's hold.
  if (TutorialRuns(kTimerC) && TutorialSeconds(kTimerC) > 5.0f) {
    if (s.state == 1 || s.state == 9 || s.state == 15 || s.state == 18) {
      // 1 becomes 2, 9 becomes 10, 15 becomes 16 and 18 becomes 19. If the state is no longer an
      // opening one, as after a reset to 0, the hold just ends.
      s.state += 1;
      TutorialShowInstruction();
    }
    TutorialStop(kTimerC);
  }
  // 5. Timer D: the follow-up's delay.
  if (TutorialRuns(kTimerD) && TutorialSeconds(kTimerD) > 3.7f) {
    TutorialStop(kTimerD);
    TutorialFollowUp();
  }
  // 6. Timer E.
  if (TutorialRuns(kTimerE) && TutorialSeconds(kTimerE) > 1.0f) TutorialStop(kTimerE);
  // 7. Timer F: lesson 1's idle guard.
  if (s.state >= 1 && s.state <= 8 && TutorialRuns(kTimerF) && TutorialSeconds(kTimerF) > 10.5f) {
    // Stopped before the restart, because event 26 can arrive inside that call and start the timer
    // anew.
    TutorialStop(kTimerF);
    TutorialRestartPlay();
  }
}

void TutorialOnEvent(std::int32_t event, const void* payload) {
  if (!TutorialInModes()) return;
  TutorialHost& h = TUTORIAL_host();
  TutorialState& s = T();
  switch (event) {
    case 25: {
      if (s.state >= 1 && s.state <= 8) TutorialStop(kTimerF);
      const Player* p = TutorialPayloadPlayer(payload);
      // The check on timer B keeps a repeated event from pushing back the restart, which comes
      // three seconds after the first.
      if (TutorialLessonMode(33) && s.state >= 18 && s.state <= 21 && p && h.HasPadRecord(p) &&
          !TutorialRuns(kTimerB)) {
        TutorialStart(kTimerB);
        s.cueB = 0;
      }
      s.kickFlag = 0;
      break;
    }
    case 26: {
      // Started only when stopped, so the 10.5 seconds count from the first event 26 since the
      // last event 25.
      if (s.state >= 1 && s.state <= 8 && !TutorialRuns(kTimerF)) TutorialStart(kTimerF);
      const Player* p = TutorialPayloadPlayer(payload);
      if (p && h.KeeperHolding(p) && (h.InGoalZone(p) || s.contactFlag)) {
        if (!h.PlayStateBit1()) TutorialRestartPlay();
        // Cleared even when the play state holds back the restart, so an old contact does not
        // count for the next hold.
        s.contactFlag = 0;
      }
      break;
    }
    case 61:
      s.contactFlag = 1;
      break;
    case 84: {
      if (!payload) break;
      // Remembers whether the latest kick had this bit, for the goal check in event 130. Events 25
      // and 142 clear it.
      s.kickFlag = (static_cast<const DribbleKickFields*>(payload)->flags & 0x04u) != 0 ? 1 : 0;
      break;
    }
    case 121:
    case 123: {
      const Player* p = TutorialPayloadPlayer(payload);
      if (s.state == 20 && TutorialLessonMode(33) && TutorialNothingPending() && p && h.HasPadRecord(p) &&
          h.PadControl(p, 9) != 0)
        TutorialConfirm();
      break;
    }
    case 130: {
      if (!payload || !TutorialLessonMode(32)) break;
      const RulesGoalFields& g = *static_cast<const RulesGoalFields*>(payload);
      // A shot's goal into team 1's net, the side the lesson's user attacks;
      // the opponents' goals do not count.
      const bool held = g.ownGoal == 0 && g.keeperTeam != 0 && s.kickFlag;
      if (!held) break;
      if (s.state == 16 && TutorialNothingPending()) TutorialConfirm();
      else if (s.state == 17) h.PlayCue(kTutorialCue);
      s.kickFlag = 0;
      break;
    }
    case 142:
      TutorialOnPassTouch(payload);
      s.kickFlag = 0;
      break;
    case 208:
      TutorialOnDirection(payload);
      break;
    default:
      break;
  }
}

void TutorialSkip() {
  if (!TutorialInModes()) return;
  TutorialHost& h = TUTORIAL_host();
  TutorialState& s = T();
  const std::int32_t now = h.LoopTick();
  // Counted in loop ticks from the last accepted skip; ignored ones do not extend the wait. The
  // skipped flag lets the first through whatever skipMark holds.
  if (s.skipped && now - s.skipMark <= kTutorialSkipGuardTicks) return;
  s.skipped = 1;
  s.skipMark = now;
  if (!TutorialAll()) return;
  // A skip goes to the next lesson's opening state, for example 12 to 15, so the next
  // TutorialStartPlay shows its opening text. Opening states and lesson 4 stay where they are.
  if (s.state >= 2 && s.state <= 8) s.state = 9;
  else if (s.state >= 10 && s.state <= 14) s.state = 15;
  else if (s.state == 16 || s.state == 17) s.state = 18;
  h.ResetInput();
  h.SetLoopState(kTutorialNextLessonLoopState);
  TutorialSetTimerText(std::string());
  TutorialStart(kTimerA);
}

void TutorialTimeUp() {
  TutorialHost& h = TUTORIAL_host();
  TutorialState& s = T();
  // In mode 34 the end of free play leads to the next opening state, such as 8 to 9. A single
  // lesson, or the last one at state 21, ends the tutorial instead.
  if (TutorialAll() && s.state != 21) {
    if (s.state == 8 || s.state == 14 || s.state == 17) s.state += 1;
    h.ResetInput();
    h.SetLoopState(kTutorialNextLessonLoopState);
    TutorialStart(kTimerA);
    s.countdownStart = 0;
    TutorialSetTimerText(std::string());
  } else {
    TutorialReset();
    h.SetLoopState(kTutorialEndLoopState);
    s.state = 0;
    s.countdownStart = 0;
    TutorialSetTimerText(std::string());
  }
}

// Returns the state to 0, so TutorialBegin can open a lesson again. It calls the host, and the
// tests therefore run it before clearing theirs.
void TutorialReset() {
  TutorialState& s = T();
  s.kickFlag = s.contactFlag = 0;
  s.countdownStart = s.countdownElapsed = 0;
  s.cueB = 0;
  for (int t : {kTimerA, kTimerB, kTimerD, kTimerE, kTimerF}) TutorialStop(t);
  TUTORIAL_host().ResetInput();
  TutorialSetTimerText(std::string());
  s.state = 0;
}

void TutorialRestartPlay() {
  // The restart is set up at once, inside this call: releasing a keeper's
  // hold there sends event 26 again while he still holds the ball in his
  // area, which would ask for this restart again, and so on without end.
  static bool restarting = false;
  // A nested request is dropped, not queued, as the outer call is already setting up the same
  // restart.
  if (restarting) return;
  restarting = true;
  TUTORIAL_host().RestartPlay(0);
  restarting = false;
}

// Lists each text id with the number of names filled into it. An id used in several columns
// appears once for each.
std::vector<TutorialTextUse> TUTORIAL_textUses() {
  std::vector<TutorialTextUse> uses;
  auto add = [&](const TutorialText& t) {
    for (std::int32_t id : {t.allKeys, t.allPad, t.singleKeys, t.singlePad}) uses.push_back({id, t.nameCount});
  };
  for (const TutorialText& t : kTutorialEntering) add(t);
  for (const TutorialText& t : kTutorialFollowUps) add(t);
  for (const TutorialConfirmation& c : kTutorialConfirmations) {
    // The empty name still fills a placeholder, so it counts as one.
    const std::int32_t names = c.from == kTutorialEmptyNameState ? 1 : 0;
    uses.push_back({c.keys, names});
    uses.push_back({c.pad, names});
  }
  return uses;
}
