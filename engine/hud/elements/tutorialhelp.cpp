// The tutorial clock, the basic-control line, the help pages and the
// beginner help.
#include "engine/hud/elements/tutorialhelp.h"

#include <cstring>

#include "engine/data/db/langdb.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/practice/tutorial.h"
#include "platform/base/utf.h"

namespace TutorialHud {
namespace {

constexpr std::uint32_t kHelpGreen = 0x009fe871u;  // RGB (159, 232, 113)
constexpr std::uint32_t kHelpLit = 0x0000a8ffu;    // RGB (0, 168, 255)

// One set of sprites for all the pieces except the beginner panels, which own theirs. The release
// functions drop textures but leave shownText and lastRow as they are.
struct TutorialSprites {
  GWLAB::ImageSprite clock;
  GWLAB::StringSprite clockText;
  std::string shownText;
  GWLAB::ImageSprite helpTitles[2];
  // A single sprite serves every text run: it is set, drawn and measured before the next run takes
  // it over.
  GWLAB::StringSprite run;
  // The row of the last run seen, so that RowCount can keep the panel's height while the table is
  // empty; -1 when there is none.
  std::int32_t lastRow = -1;
};
TutorialSprites& TS() {
  static TutorialSprites s;
  return s;
}

std::string TutorialText(std::int32_t id) { return id < 0 ? std::string() : RMHUD::HUD_languageText(id); }

// A practiceMode service takes precedence over the setting, and without either the mode is 0,
// which is outside the tutorial range.
std::int32_t TutorialPracticeMode() {
  const Services& s = TutorialServices();
  return s.practiceMode ? s.practiceMode() : Settings::Instance().GetIntOr("PRACTICE_MODE", 0);
}

bool InTutorialModes() {
  const std::int32_t m = TutorialPracticeMode();
  return m >= 30 && m <= 34;
}

// Code -1 marks an empty cell, so the arrow rows use -2 and -3 instead.
constexpr HelpCell kNoCell{-1, -1};
// Indexed by mode, set and row. Codes are read by mode: kKeys[0][1][2] has code 0, the key A,
// while code 0 in kKeys[1] is the left mouse button.
constexpr HelpCell kKeys[2][8][5] = {
    {{{18, 882}, {3, 5000013}, {0, 883}, {22, 5000016}, {4, 5000014}},
     {{18, 5000017}, {3, 5000018}, {0, 5000019}, {4, 5000020}, {16, 5000021}},
     {{18, 5000012}, {0, 883}, kNoCell, kNoCell, kNoCell},
     {{18, 5000022}, {0, 5000023}, {22, 5000024}, kNoCell, kNoCell},
     {{-2, 5000013}, kNoCell, kNoCell, kNoCell, kNoCell},
     {{-3, 5000027}, kNoCell, kNoCell, kNoCell, kNoCell},
     {{18, 882}, {0, 883}, {3, 5000013}, kNoCell, kNoCell},
     {{0, 5000025}, {18, 5000026}, kNoCell, kNoCell, kNoCell}},
    {{{0, 5000012}, {1, 5000013}, kNoCell, kNoCell, kNoCell},
     {{5, 5000017}, {0, 5000018}, {1, 5000019}, kNoCell, kNoCell},
     {{0, 5000012}, {1, 883}, kNoCell, kNoCell, kNoCell},
     {{0, 5000022}, {1, 5000023}, kNoCell, kNoCell, kNoCell},
     {{-2, 5000013}, kNoCell, kNoCell, kNoCell, kNoCell},
     {{-3, 5000027}, kNoCell, kNoCell, kNoCell, kNoCell},
     {{0, 5000012}, {1, 5000013}, kNoCell, kNoCell, kNoCell},
     {{0, 5000025}, {5, 5000026}, kNoCell, kNoCell, kNoCell}},
};

const char* KeyText(std::int32_t mode, std::int32_t code) {
  // The arrow codes come before the split by mode because they read the same in both; in mouse
  // mode they are the key texts that are not a picture path.
  if (code == -3) return "Arrow";
  if (code == -2) return "Arrow + D";
  if (mode == 0) {
    switch (code) {
      case 0: return "A";
      case 3: return "D";
      case 4: return "E";
      case 16: return "Q";
      case 18: return "S";
      case 22: return "W";
      default: return "";
    }
  }
  switch (code) {
    case 0: return "data2/gui/hud/HelpOverlay/left_mouse.fsh";
    case 1: return "data2/gui/hud/HelpOverlay/right_mouse.fsh";
    case 2: return "data2/gui/hud/HelpOverlay/middle_mouse.fsh";
    case 5: return "data2/gui/hud/HelpOverlay/wheel_mouse.fsh";
    default: return "";
  }
}

struct HelpTable {
  std::string key[2][8][5], description[2][8][5];
  bool filled = false;
};
HelpTable& Table() {
  static HelpTable t;
  return t;
}

void FillHelpTable() {
  HelpTable& t = Table();
  // The table is filled once, and later loads reuse the texts looked up the first time.
  if (t.filled) return;
  for (int m = 0; m < 2; ++m)
    for (int s = 0; s < 8; ++s)
      for (int r = 0; r < 5; ++r) {
        const HelpCell c = kKeys[m][s][r];
        // An empty key text is what makes BeginnerPanel::Show skip a row, so an unused cell must
        // not get any text here.
        t.key[m][s][r] = c.code == -1 && c.textId == -1 ? std::string() : KeyText(m, c.code);
        t.description[m][s][r] = c.textId != -1 ? TutorialText(c.textId) : std::string();
      }
  t.filled = true;
}

// Turns a button code into an index of BeginnerPanel::pressed. The wheel's code 5 becomes 3, and
// the order must match the kPressed paths in BeginnerPanel::Load. Other codes, the arrow rows
// among them, give -1.
std::int32_t MouseButtonIndex(std::int32_t code) {
  switch (code) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 5: return 3;
    default: return -1;
  }
}

}  // namespace

TutorialTimerText& TimerText() {
  static TutorialTimerText t;
  return t;
}
PracticeMessageTable& Messages() {
  static PracticeMessageTable t;
  return t;
}
Services& TutorialServices() {
  // The function pointers start as null, and the code here tests each one before calling it, so a
  // service may be left out and its default applies.
  static Services s;
  return s;
}

// ---- tutorial clock ----------------------------------------------------------

void TimerLoad() {
  TutorialSprites& s = TS();
  s.clock.ReleaseTexture();
  s.clock.SetImage("data2/gui/hud/Tutorial/clock_training.fsh", nullptr);
  s.clockText.SetNarrow("0", 0, 0x00ffffffu, 34, false, 36, 0, 0, 0, 0);
  s.clockText.SetAlignX(2);
  // Forgetting the shown text makes the next TimerDraw render again even if the clock reads the
  // same as before, which is needed because the sprite now holds "0".
  s.shownText.clear();
}

void FeedFromTutorial() {
  // Outside the tutorial modes both records keep what they held; the draw functions check the mode
  // themselves.
  if (!InTutorialModes()) return;
  TutorialTimerText& clock = TimerText();
  clock.text = TUTORIAL_state().timerText;
  clock.shown = clock.text.empty() ? 0 : 1;
  PracticeMessageTable& t = Messages();
  const TutorialMessage& m = TUTORIAL_message();
  // The last visible item is held below the item count. With no items this is -1, the loop does
  // not run and the table stays empty.
  const std::int32_t last = m.LastVisible() < m.ItemCount() ? m.LastVisible() : m.ItemCount() - 1;
  t.last = -1;
  for (std::int32_t i = 0; i <= last && i < 30; ++i) {
    PracticeRun& r = t.runs[i];
    // Runs are laid side by side by their drawn widths, which leave out a
    // blank at the end: a word after another of its row starts with it.
    r.text = platform::Utf8ToUtf16(m.Item(i)).substr(0, 62);
    // The text was cut to 62 units above, so this space brings it to 63 at most, the length at
    // which BasicControlDraw cuts. Without the space, neighbouring words of a row would touch.
    if (i > 0 && m.Row(i - 1) == m.Row(i)) r.text.insert(r.text.begin(), u' ');
    r.values[4] = m.Row(i);
    r.colour = m.IsName(i) ? kTutorialNameColour : kTutorialTextColour;
    t.last = i;
  }
}

void TimerDraw() {
  TutorialTimerText& t = TimerText();
  if (t.text.empty() || !InTutorialModes()) return;
  TutorialSprites& s = TS();
  // The anchor is the clock picture's right edge, so its width is taken off to get the left one.
  // The text then sits 18 right of and 19 below the picture's corner.
  const float x = t.anchorX - s.clock.GetImageWidth();
  RMHUD::HUD_drawAt(s.clock, "tutorialClock", x, t.anchorY);
  // The clock's text is rendered again only when it changes.
  if (Tabrin::Database::LangDB::Instance().Compare(t.text.c_str(), s.shownText.c_str()) != 0 ||
      s.shownText.empty()) {
    // Keeps what was rendered, at most 63 characters, for the comparison on the next frame.
    s.shownText = t.text.substr(0, 63);
    s.clockText.SetNarrow(s.shownText.c_str(), 0, 0x00ffffffu, 34, false, 36, 0, 0, 0, 0);
    s.clockText.SetAlignX(2);
  }
  RMHUD::HUD_drawAt(s.clockText, "tutorialClockText", x + 18.0f, t.anchorY + 19.0f);
}

void TimerRelease() {
  TS().clock.ReleaseTexture();
  TS().clockText.ReleaseTexture();
}

// ---- help pages ----------------------------------------------------------------

std::int32_t HelpItem(std::int32_t page) {
  // The items lie 24 apart: 13, 37, 61, 85. Any other page, including the -1 that HelpDraw uses
  // without a page service, gives 0.
  switch (page) {
    case 0: return 13;
    case 1: return 37;
    case 2: return 61;
    case 3: return 85;
    default: return 0;
  }
}

void HelpLoad() {
  static const char* const kTitles[2] = {"data2/gui/hud/HelpOverlay/help_title01.fsh",
                                         "data2/gui/hud/HelpOverlay/help_title02.fsh"};
  for (int i = 0; i < 2; ++i) {
    TS().helpTitles[i].ReleaseTexture();
    TS().helpTitles[i].SetImage(kTitles[i], nullptr);
    TS().helpTitles[i].SetPosition(1097, 59);
  }
}

void HelpDraw() {
  const Services& s = TutorialServices();
  if (!s.helpShown || !s.helpShown()) return;
  const std::int32_t page = s.helpPage ? s.helpPage() : -1;
  // Two title pictures exist, so this test also keeps the page inside helpTitles; pages 2 and 3
  // are drawn without a title.
  if (page == 0 || page == 1) RMHUD::HUD_drawAt(TS().helpTitles[page], "helpTitle", 1097, 59);
  const HudScreenBox& b = HUD_screenBox();
  RMHUD::HUD_drawClientSprite(HelpItem(page), 1, b.left, b.top + 97.0f, 210.0f / 255.0f, -1);
}

void HelpRelease() {
  for (auto& t : TS().helpTitles) t.ReleaseTexture();
}

// ---- basic-control line ----------------------------------------------------------

std::int32_t RowCount() {
  const PracticeMessageTable& t = Messages();
  TutorialSprites& s = TS();
  std::int32_t row;
  if (t.last < 0) {
    // An empty table falls back on the row remembered from the last message, so the panel does not
    // shrink between two messages.
    row = s.lastRow < 0 ? 0 : s.lastRow;
  } else {
    const std::int32_t last = t.last < 30 ? t.last : 29;
    row = t.runs[last].values[4];
    s.lastRow = row;
  }
  // Rows count from 0, and the panel has at least four: row 2 gives 4 and row 5 gives 6.
  return row >= 3 ? row + 1 : 4;
}

void BasicControlDraw() {
  if (!InTutorialModes()) return;
  const std::int32_t rows = RowCount();
  const float left = float(std::int32_t(HUD_screenBox().centreX - 572.0f));
  // The frame is drawn before the check for an empty table, so it stays on screen while there is
  // no text.
  RMHUD::HUD_drawClientSprite(1, 1, left, 0, 1.0f, rows);
  const PracticeMessageTable& t = Messages();
  if (t.last < 0) return;
  float offset = 0;
  const std::int32_t last = t.last < 30 ? t.last : 29;
  for (std::int32_t i = 0; i <= last; ++i) {
    const PracticeRun& r = t.runs[i];
    // Each row starts again at the left. This relies on the runs of one row following each other
    // in the table.
    if (i > 0 && r.values[4] != t.runs[i - 1].values[4]) offset = 0;
    GWLAB::StringSprite& s = TS().run;
    s.Set(1, r.text.substr(0, 63).c_str(), r.colour, 20, false, 0, 0, 0, 0, 0);
    // Rows are 30 apart from 31 down, so row 2 is drawn at 2 * 30 + 31 = 91.
    RMHUD::HUD_drawAt(s, "practiceRun", left + 291.0f + offset, float(r.values[4] * 30 + 31));
    // The width belongs to the text just set, so it has to be read before the sprite takes the
    // next run. It is cut to whole units.
    offset += float(std::int32_t(s.GetWidth()));
  }
}

void BasicControlReset() { TS().lastRow = -1; }
void BasicControlRelease() { TS().run.ReleaseTexture(); }

// ---- beginner help ----------------------------------------------------------------

HelpCell HelpKey(std::int32_t mode, std::int32_t set, std::int32_t row) {
  // Callers may pass any numbers: whatever lies outside 2 modes, 8 sets and 5 rows yields the
  // empty cell instead of reading past the table.
  if (mode < 0 || mode > 1 || set < 0 || set > 7 || row < 0 || row > 4) return kNoCell;
  return kKeys[mode][set][row];
}

std::int32_t TitleId(std::int32_t set, bool altTitle) {
  switch (set) {
    case 1: return 886;
    case 2: case 3: return 5000030;
    // The flag matters for this set alone. BeginnerFrame raises it in play state 2, so set 6 has
    // another title there than in state 5.
    case 6: return altTitle ? 762 : 892;
    case 7: return 5000029;
    default: return 870;
  }
}

BeginnerPanel& Panel(std::int32_t i) {
  static BeginnerPanel panels[2];
  // The mask maps any index onto one of the two panels, 0 for the left side and 1 for the right.
  return panels[i & 1];
}

// The alternative-title flag is each panel's own; the frame step sets both.
void BeginnerSetFlag(bool on) { Panel(0).altTitle = Panel(1).altTitle = on; }

// Puts the panel back to showing nothing: set -1, no sprites and no key rows. The help table is
// filled first because Show reads its texts from there.
void BeginnerPanel::Load(std::int32_t s) {
  FillHelpTable();
  fadeStart = 0;
  set = -1;
  side = s;
  fading = false;
  titleId = 0;
  altTitle = false;
  visible = true;
  sprites.clear();
  for (std::int32_t& r : rows) r = -1;
  background.ReleaseTexture();
  background.SetImage("data2/gui/hud/HelpOverlay/ui_beginner_help_window.fsh", "uibe");
  background.SetAlpha(0.22f);
  static const char* const kPressed[4] = {"data2/gui/hud/HelpOverlay/left_clicked_mouse.fsh",
                                          "data2/gui/hud/HelpOverlay/right_clicked_mouse.fsh",
                                          "data2/gui/hud/HelpOverlay/middle_clicked_mouse.fsh",
                                          "data2/gui/hud/HelpOverlay/wheel_move_mouse.fsh"};
  for (int i = 0; i < 4; ++i) {
    pressed[i].ReleaseTexture();
    pressed[i].SetImage(kPressed[i], nullptr);
  }
}

// Meant to be called every frame. An unchanged set returns at once and keeps its sprites; a new
// set, or the same one during a fade, builds them anew and ends the fade.
void BeginnerPanel::Show(std::int32_t newSet) {
  if (newSet == set && !fading) return;
  if (newSet == -1) {
    // The start time is taken once. Repeated calls with -1 leave a running fade alone, and the set
    // itself stays until Draw has finished fading it.
    if (!fading) fading = true, fadeStart = RMHUD::HUDTime();
    return;
  }
  fading = false;
  set = newSet;
  sprites.clear();
  // The rows are indices into the sprite list, so both must be cleared together.
  for (std::int32_t& r : rows) r = -1;
  // The title is fixed when the set is built, so altTitle has to be set before Show is called.
  titleId = TitleId(set, altTitle);
  const Services& s = TutorialServices();
  if (!s.controlledPlayer || !s.controlledPlayer()) return;
  // Kept in the panel because Draw must read the keys in the mode the sprites were built for, even
  // if the input mode changes in between.
  mouse = s.mouseMode && s.mouseMode();
  const std::int32_t mode = mouse ? 1 : 0;
  const float column = side == 0 ? 43.0f : float(std::int32_t(HUD_screenBox().rightEdge - 217.0f));
  auto title = std::make_unique<GWLAB::StringSprite>();
  const std::string titleText = TutorialText(titleId) + (mouse ? "" : " (F1)");
  title->SetNarrow(titleText.c_str(), 1, kHelpGreen, 24, true, 131, 17, 0, 0, 0);
  title->SetAlignX(2);
  title->SetPosition(column + 21.0f, 268.0f);
  sprites.push_back(std::move(title));
  const HelpTable& t = Table();
  for (int r = 0; r < 5; ++r) {
    const std::string& key = t.key[mode][set][r];
    if (key.empty()) continue;
    const float y = 298.0f + 30.0f * float(r);
    // A key text that names no picture (the arrow rows) is shown as text.
    if (mouse && key.find(".fsh") != std::string::npos) {
      auto image = std::make_unique<GWLAB::ImageSprite>();
      image->SetImage(key.c_str(), nullptr);
      image->SetPosition(column, y);
      sprites.push_back(std::move(image));
    } else {
      auto text = std::make_unique<GWLAB::StringSprite>();
      text->SetNarrow(key.c_str(), 0, kHelpGreen, 24, false, 0, 0, 0, 0, 0);
      text->SetPosition(column, y);
      sprites.push_back(std::move(text));
    }
    // Taken before the description is added, so it points at the key. The title is element 0,
    // which puts the first key at 1 and the next at 3.
    rows[r] = std::int32_t(sprites.size()) - 1;
    auto description = std::make_unique<GWLAB::StringSprite>();
    description->SetNarrow(t.description[mode][set][r].c_str(), 1, 0x00ffffffu, 20, false, 0, 0, 0, 0, 0);
    description->SetPosition(column + 31.0f, y);
    sprites.push_back(std::move(description));
  }
}

void BeginnerPanel::Draw() {
  const HudScreenBox& b = HUD_screenBox();
  const float column = side == 0 ? 43.0f : float(std::int32_t(b.rightEdge - 217.0f));
  background.SetPosition(side == 0 ? 24.0f : b.rightEdge - 236.0f, 257.0f);
  // The fade lasts one second: after 0.25 s the sprites are at alpha 0.75 and the background at
  // 0.22 * 0.75 = 0.165. At the end the background gets its full value back for the next set.
  if (fading) {
    const float t = RMHUD::HUDTime() - fadeStart;
    if (t > 1.0f) {
      set = -1;
      fading = false;
      sprites.clear();
      for (std::int32_t& r : rows) r = -1;
      background.SetAlpha(0.22f);
    } else {
      for (auto& s : sprites) s->SetAlpha(1.0f - t);
      background.SetAlpha(0.22f * (1.0f - t));
    }
  }
  if (sprites.empty() || set < 0) return;
  if (visible) RMHUD::HUD_drawAt(background, "beginnerPanel", background.x, background.y);
  const Services& s = TutorialServices();
  if (!s.controlledPlayer || !s.controlledPlayer()) return;
  const std::int32_t mode = mouse ? 1 : 0;
  for (int r = 0; r < 5; ++r) {
    if (rows[r] < 0) continue;
    const HelpCell cell = kKeys[mode][set][r];
    if (cell.code == -1) continue;
    GWLAB::TexturedSprite& key = *sprites[std::size_t(rows[r])];
    const float y = 298.0f + 30.0f * float(r);
    if (mouse) {
      const std::int32_t button = MouseButtonIndex(cell.code);
      // The arrow rows have no button index, so they never count as down and pressed is not
      // indexed with -1.
      const bool down = button >= 0 && s.mouseButton && s.mouseButton(cell.code);
      const float baseY = y - 0.15f * key.GetHeight();
      if (down) {
        GWLAB::ImageSprite& p = pressed[button];
        p.SetScale(1.2f, 1.2f);
        // The pressed picture is a separate sprite that the fade above does not touch, so it
        // copies the alpha from the top byte of the key's colour.
        p.SetAlpha(float(key.colour >> 24) / 255.0f);
        RMHUD::HUD_drawAt(p, "beginnerKeyPressed", column - 0.1f * p.GetWidth(), baseY - 0.1f * p.GetHeight());
      } else {
        key.SetScale(1, 1);
        RMHUD::HUD_drawAt(key, "beginnerKey", column, baseY);
      }
    } else {
      // The cast holds because Show builds every key as a StringSprite when mouse is false;
      // pictures are made in mouse mode only.
      auto& text = static_cast<GWLAB::StringSprite&>(key);
      // Negative codes are the arrow rows: they are not asked of the key service and stay green.
      const bool held = cell.code >= 0 && s.keyHeld && s.keyHeld(cell.code);
      text.SetColour(held ? kHelpLit : kHelpGreen);
      if (held) {
        text.SetScale(1.3f, 1.3f);
        text.SetPosition(column + (text.GetImageWidth() - text.GetWidth()) / 2.0f,
                         y + (text.GetImageHeight() - text.GetHeight()) / 2.0f);
      } else {
        text.SetScale(1, 1);
        text.SetPosition(column, y);
      }
    }
  }
  if (!visible) return;
  if (mouse) {
    // The title and the descriptions; the keys were drawn above.
    for (std::size_t i = 0; i < sprites.size(); ++i) {
      bool isKey = false;
      // An element named in rows is a key and was drawn in the loop above; drawing it here too
      // would put it on screen twice.
      for (std::int32_t r : rows) isKey |= r == std::int32_t(i);
      if (!isKey) RMHUD::HUD_drawAt(*sprites[i], "beginnerText", sprites[i]->x, sprites[i]->y);
    }
  } else {
    // In keyboard mode the loop above only set colour, scale and place, so the keys are drawn here
    // with the rest.
    for (auto& sprite : sprites) RMHUD::HUD_drawAt(*sprite, "beginnerText", sprite->x, sprite->y);
  }
}

void BeginnerPanel::Release() {
  background.ReleaseTexture();
  sprites.clear();
  for (auto& p : pressed) p.ReleaseTexture();
}

void BeginnerLoad() {
  Panel(0).Load(0);
  Panel(1).Load(1);
}

void BeginnerShowHelp(std::int32_t flag, std::int32_t set) {
  if (set < -1 || set > 7) return;
  const std::int32_t f = flag == 1 ? 1 : 0;
  // Set 1 goes to the panel opposite the flag, the other sets to the flag's own: with flag 1, set
  // 0 shows in panel 1 and set 1 in panel 0. For -1 panel 0 is told to hide and the line for the
  // other panel hides panel 1.
  const std::int32_t target = set == 1 ? 1 - f : set == -1 ? 0 : f;
  BeginnerPanel& t = Panel(target);
  BeginnerPanel& other = Panel(1 - target);
  t.Show(set);
  // Whatever the other panel still shows fades out, and a fade already running keeps its start
  // time.
  if (!other.fading && other.set >= 0) other.fading = true, other.fadeStart = RMHUD::HUDTime();
}

void BeginnerDraw() {
  Panel(0).Draw();
  Panel(1).Draw();
}

void BeginnerRelease() {
  Panel(0).Release();
  Panel(1).Release();
}

void BeginnerFrame() {
  const Services& s = TutorialServices();
  if (!s.beginnerHelp || !s.beginnerHelp()) return;
  if (s.scriptPlaying && s.scriptPlaying()) return;
  const std::int32_t run = s.runState ? s.runState() : 0;
  if (run == 1 || run == 2 || run == 3) return;
  const std::int32_t team = s.localTeam ? s.localTeam() : -1;
  if (team != 0 && team != 1) return;
  // Cleared every frame before the switch, so the flag holds only for a frame in play state 2 with
  // the local team attacking.
  BeginnerSetFlag(false);
  bool visible = true;
  const bool attacking = s.attacking && s.attacking(team);
  std::int32_t set = -1;
  switch (s.playState ? s.playState() : 0) {
    case 0: case 9:
      if (!attacking) {
        set = 1;
      } else {
        const std::int32_t ball = s.ballControl ? s.ballControl(team) : 0;
        // A free ball gives set 0 and a ball held by the local team set 3; when the other team has
        // it no set is shown.
        set = ball == 0 ? 0 : ball == 1 ? 3 : -1;
      }
      break;
    case 1: set = attacking ? 7 : -1, visible = attacking; break;
    case 2:
      // Without the attack the set stays -1, and visible goes false too, so the background, title
      // and descriptions vanish at once instead of fading for a second.
      if (attacking) set = 6, BeginnerSetFlag(true);
      visible = attacking;
      break;
    case 3: set = attacking ? 2 : -1, visible = attacking; break;
    case 4: visible = false; break;
    case 5: set = attacking ? 6 : -1, visible = attacking; break;
    default: break;
  }
  // Routing comes before drawing, so a set chosen in this frame is built and seen in the same
  // frame. Without a direction service the flag is 0.
  BeginnerShowHelp(s.directionFlag ? s.directionFlag(team) : 0, set);
  Panel(0).visible = Panel(1).visible = visible;
  BeginnerDraw();
}

}  // namespace TutorialHud
