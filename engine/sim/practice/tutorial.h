#pragma once
// The basic-control tutorial (game modes 30 to 34): four lessons on a live
// pitch. Each step shows an instruction, waits for the match event that
// shows the user did it, confirms it, shows a follow-up and at the end of a
// lesson gives a timed free play. Texts come from the language database by
// id, in a keyboard and a pad variant, with the names of the controls the
// local user's device binds filled into their placeholders.
#include <cstdint>
#include <string>
#include <vector>

struct Player;

constexpr std::int32_t kTutorialFirstMode = 30;
constexpr std::int32_t kTutorialAllLessonsMode = 34;
constexpr std::int32_t kTutorialCue = 31;
constexpr std::int32_t kTutorialSkipGuardTicks = 300;  // loop ticks between two accepted skips
constexpr float kTutorialFreePlaySeconds = 46.0f;
constexpr float kTutorialLeadingZeroAfter = 36.0f;  // seconds into the free play
constexpr std::uint32_t kTutorialTimerColour = 0xFFDDDDDDu;
constexpr std::int32_t kTutorialTimerSize = 1;
constexpr int kTutorialMessageItems = 30;
constexpr std::int32_t kTutorialNextLessonLoopState = 6;
constexpr std::int32_t kTutorialEndLoopState = 2;

// The tutorial's message box: a text laid out into up to 30 items (words,
// with each "{n}" placeholder an item of its own).
class TutorialMessage {
 public:
  void Show(const std::string& text);
  // Increments the placeholder counter c and puts the name in place of every
  // item that reads exactly "{c}".
  void FillPlaceholder(const std::string& name);
  void Hide();
  void Unhide();
  std::int32_t ItemCount() const { return count_; }
  std::int32_t LastVisible() const { return lastVisible_; }
  const std::string& Item(std::int32_t i) const { return items_[i]; }
  // The item's row: each line feed of the text starts a new one.
  std::int32_t Row(std::int32_t i) const { return rows_[i]; }
  // The item holds a control's name filled into a placeholder.
  bool IsName(std::int32_t i) const { return names_[i]; }
  // The visible items joined by single blanks.
  std::string Text() const;

 private:
  std::string items_[kTutorialMessageItems];
  std::int32_t rows_[kTutorialMessageItems] = {};
  bool names_[kTutorialMessageItems] = {};
  std::int32_t count_ = 0;
  std::int32_t lastVisible_ = -1;
  std::int32_t saved_ = -1;
  std::int32_t placeholder_ = -1;
};

enum TutorialTimer : int { kTimerA, kTimerB, kTimerC, kTimerD, kTimerE, kTimerF, kTutorialTimers };

struct TutorialState {
  std::int32_t state;
  std::uint8_t padTexts;
  float timers[kTutorialTimers];  // match tick at the start, -1 stopped
  float countdownStart;
  float countdownElapsed;
  std::uint8_t kickFlag;
  std::uint8_t contactFlag;
  std::uint8_t skipped;  // a skip was accepted
  std::int32_t skipMark;  // the loop tick of that skip
  std::uint8_t cueB;      // timer B's cue played in this run of B
  std::string timerText;  // drawn in size 1, colour 0xFFDDDDDD
  std::int32_t lastTextId;  // the id of the newest text shown (-1 none)
};

// What the tutorial needs around it. The stand-in reads the landed
// simulation and the language database; the engine's front end installs
// one that also knows the devices, the loop and the input layer.
class TutorialHost {
 public:
  virtual ~TutorialHost() = default;
  virtual std::int32_t GameMode();
  virtual float MatchTick();
  virtual std::int32_t LoopTick() { return 0; }
  virtual std::string Text(std::int32_t id);
  // The local user's device slot (2: the keyboard played as a pad).
  virtual std::int32_t DeviceSlot() { return 2; }
  virtual std::string BoundControlName(std::int32_t /*action*/) { return {}; }
  virtual void PlayCue(std::int32_t /*cue*/) {}
  virtual void SetLoopState(std::int32_t state);
  // The match is being set up again for the next lesson (loop state 6).
  virtual bool NextLessonRestart();
  virtual void ResetInput() {}
  virtual const Player* BallHolder();
  virtual const Player* PreviousHolder();
  virtual bool SameSide(const Player* a, const Player* b);
  virtual bool HasPadRecord(const Player* p);
  virtual std::int32_t PadControl(const Player* p, std::int32_t control);
  // The type of the passing record of the kicker's side (11: not a pass the
  // lesson counts).
  virtual std::int32_t PassingRecordType(const Player* /*kicker*/) { return 0; }
  // The keeper's hold of event 26: his state bytes hold the hold, and he
  // stands inside the zone at one of the goals.
  virtual bool KeeperHolding(const Player* p);
  virtual bool InGoalZone(const Player* p);
  // Bit 1 of the match's play-state flag word.
  virtual bool PlayStateBit1();
  // The tutorial's restart of play (0) and timer B's restart for the next
  // attempt (1).
  virtual void RestartPlay(std::int32_t kind);
};
void TUTORIAL_setHost(TutorialHost* host);  // null: the stand-in
TutorialHost& TUTORIAL_host();

TutorialState& TUTORIAL_state();
TutorialMessage& TUTORIAL_message();

void TutorialBegin();
void TutorialShowInstruction();
void TutorialFollowUp();
void TutorialStartPlay(bool keepState);
void TutorialTick();
void TutorialOnEvent(std::int32_t event, const void* payload);
void TutorialSkip();
void TutorialTimeUp();
void TutorialReset();
void TutorialRestartPlay();
std::int32_t GetTutorialState();

// Every text the lessons can show, with the number of control names filled
// into it (the confirmation after the last direction fills one empty name).
// A text id may come more than once: the one-lesson modes share most texts.
struct TutorialTextUse {
  std::int32_t id;
  std::int32_t names;
};
std::vector<TutorialTextUse> TUTORIAL_textUses();

// Event 208's record as the pad records send it.
struct TutorialDirectionFields {
  const Player* player;
  std::int32_t direction;
  std::uint8_t sprint;
  std::uint8_t control13;
};
