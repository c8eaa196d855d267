#pragma once
// The HUD's teaching pieces: the practice modes' clock with its text, the
// basic-control tutorial's framed panel of coloured text runs, the help
// pages the player toggles, and the beginner help's two panels that show
// the keys or mouse buttons of the current situation and light a key while
// it is held. Render thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/textures/sprites.h"

namespace TutorialHud {

// The record the practice-mode logic fills: the clock's text, and the
// anchor the tutorial panel's drawing stores.
struct TutorialTimerText {
  std::string text;
  std::int32_t shown = 0;
  std::uint32_t colour = 0;
  float anchorX = 0, anchorY = 0;
};
TutorialTimerText& TimerText();

// The basic-control tutorial's text runs, in order; runs of one row follow
// each other.
struct PracticeRun {
  std::u16string text;  // at most 63 characters
  std::int32_t values[5] = {};  // values[4]: the run's row
  std::uint32_t colour = 0xffffff;  // RGB
};
struct PracticeMessageTable {
  PracticeRun runs[30];
  std::int32_t last = -1;  // -1: empty
};
PracticeMessageTable& Messages();

// What the pieces read of the match, the session and the input.
struct Services {
  std::int32_t (*practiceMode)() = nullptr;  // "PRACTICE_MODE" when null
  bool (*helpShown)() = nullptr;
  std::int32_t (*helpPage)() = nullptr;
  // The beginner help's inputs.
  bool (*beginnerHelp)() = nullptr;      // the match record's beginner byte
  bool (*scriptPlaying)() = nullptr;
  std::int32_t (*runState)() = nullptr;  // the back end's
  std::int32_t (*localTeam)() = nullptr; // -1: none
  std::int32_t (*playState)() = nullptr;
  bool (*attacking)(std::int32_t team) = nullptr;
  // The ball: 0 not controlled, 1 by the local user's team, 2 by the other.
  std::int32_t (*ballControl)(std::int32_t team) = nullptr;
  std::int32_t (*directionFlag)(std::int32_t team) = nullptr;
  bool (*controlledPlayer)() = nullptr;
  bool (*mouseMode)() = nullptr;
  bool (*mouseButton)(std::int32_t button) = nullptr;
  bool (*keyHeld)(std::int32_t code) = nullptr;
};
Services& TutorialServices();

// The tutorial's message and clock text into the records above, once a
// frame before they are drawn: the message's visible items become runs
// (words of one row side by side, the names of controls in the help's
// green), a cleared clock text clears the record.
void FeedFromTutorial();
constexpr std::uint32_t kTutorialTextColour = 0xffffff;
constexpr std::uint32_t kTutorialNameColour = 0x9fe871;

// The tutorial clock.
void TimerLoad();
void TimerDraw();
void TimerRelease();

// The help pages: the tile item of a page (0: none) and whether it has a
// title image.
std::int32_t HelpItem(std::int32_t page);
void HelpLoad();
void HelpDraw();
void HelpRelease();

// The basic-control line.
std::int32_t RowCount();
void BasicControlDraw();
void BasicControlReset();
void BasicControlRelease();

// The beginner help.
struct BeginnerPanel {
  GWLAB::ImageSprite background;
  GWLAB::ImageSprite pressed[4];  // left, right, middle, wheel
  std::vector<std::unique_ptr<GWLAB::TexturedSprite>> sprites;  // title, then key and text per row
  std::int32_t side = 0;
  std::int32_t set = -1;
  bool fading = false;
  float fadeStart = 0;
  std::int32_t titleId = 0;
  bool altTitle = false;
  bool visible = true;
  bool mouse = false;
  std::int32_t rows[5] = {-1, -1, -1, -1, -1};  // the sprite list's key element per row, -1 none

  void Load(std::int32_t side);
  void Show(std::int32_t set);
  void Draw();
  void Release();
};
BeginnerPanel& Panel(std::int32_t i);
std::int32_t TitleId(std::int32_t set, bool altTitle);
// The key table: code and text id of a mode (0 keyboard, 1 mouse), set and row.
struct HelpCell {
  std::int32_t code, textId;
};
HelpCell HelpKey(std::int32_t mode, std::int32_t set, std::int32_t row);
void BeginnerLoad();
void BeginnerShowHelp(std::int32_t flag, std::int32_t set);
void BeginnerDraw();
void BeginnerRelease();
void BeginnerSetFlag(bool on);
// The frame step of the HUD: the set for the situation, routed and drawn.
void BeginnerFrame();

}  // namespace TutorialHud
