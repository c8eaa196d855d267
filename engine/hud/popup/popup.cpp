// The in-match popup record, its request, movies, script function, image
// placeholders and interrupt.
#include "engine/hud/popup/popup.h"

#include <cstdio>
#include <cstring>

#include "engine/hud/popup/popuprules.h"
#include "engine/platform/settings/settings.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/render/textures/sprites.h"
#include "engine/sim/match/eventbus.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/flow/guihost.h"
#include "engine/vectorui/host/drawhost.h"
#include "engine/vectorui/runtime/kelruntime.h"

namespace {

struct PopupImages {
  GWLAB::ImageSprite homeEmblem, awayEmblem, adBreaktime, adPauseMenu;
  bool adLoaded = false;
  // The team whose emblem each sprite holds (-1: none loaded).
  std::int32_t emblemTeam[2] = {-1, -1};
};
PopupImages& Images() {
  static PopupImages images;
  return images;
}

using DisplayFn = void (*)(std::int32_t);
DisplayFn g_displayCallback = nullptr;
void (*g_interruptCallback)() = nullptr;
PopupIconObserver g_iconObserver = nullptr;

bool AdvertsOn() { return Settings::Instance().GetIntOr("USE_INGAME_AD", 0) != 0; }

// The cut of a text at a byte count that does not split a UTF-8 sequence.
std::string CutText(const std::string& text) {
  if (text.size() <= std::size_t(kPopupTextMax)) return text;
  std::size_t n = kPopupTextMax;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xc0u) == 0x80u) --n;
  return text.substr(0, n);
}

void LoadMovieNamed(const char* name) {
  PopupMovieServices& m = POPUP_movieServices();
  if (m.loadMovie) {
    m.loadMovie(name, "_level0");
    return;
  }
  GuiFlowServices& flow = GuiGetFlowServices();
  if (flow.loadMovie) flow.loadMovie(name, "_level0");
}

void DrawPlaced(GWLAB::ImageSprite& sprite, std::int32_t kind, float x0, float y0, float x1, float y1) {
  PopupMovieServices& m = POPUP_movieServices();
  const KelGuiServices& g = KelGetGuiServices();
  const bool wide = m.widescreen ? m.widescreen() : true;
  const float width = g.backBufferWidth ? g.backBufferWidth() : 0.0f;
  const float height = g.backBufferHeight ? g.backBufferHeight() : 0.0f;
  const PopupIconPlace p = POPUP_placeIcon(x0, y0, x1, y1, sprite.GetImageWidth(), sprite.GetImageHeight(),
                                           wide ? 1920.0f : 1600.0f, width, height);
  if (!p.drawn) return;
  sprite.SetPosition(p.x, p.y);
  sprite.SetScale(p.sx, p.sy);
  sprite.Draw();
  if (g_iconObserver) g_iconObserver(kind, p.x, p.y, p.sx, p.sy);
}

std::int32_t TeamId(std::int32_t side) {
  PopupMovieServices& m = POPUP_movieServices();
  return m.teamId ? m.teamId(side) : POPUP_matchTeamId(side);
}

// A side's emblem, loaded for the side's team as it is now: the images may
// be set up before the match's teams are (the HUD's load runs among the
// loading steps), so a team that changed since is loaded on the next draw.
GWLAB::ImageSprite& Emblem(std::int32_t side) {
  PopupImages& im = Images();
  GWLAB::ImageSprite& sprite = side == 0 ? im.homeEmblem : im.awayEmblem;
  const std::int32_t team = TeamId(side);
  if (team != im.emblemTeam[side]) {
    char path[64];
    std::snprintf(path, sizeof path, "data2/teams/emblems/t122__%d.fsh", int(team));
    sprite.SetImage(path, "logo");
    im.emblemTeam[side] = team;
  }
  return sprite;
}

// An image of the popups' kinds: 1 the first team's emblem, 2 the
// second's, 3 the break-time advert (only while adverts are on).
void DrawKind(std::int32_t kind, float x0, float y0, float x1, float y1) {
  PopupImages& im = Images();
  switch (kind) {
    case 1: DrawPlaced(Emblem(0), 1, x0, y0, x1, y1); break;
    case 2: DrawPlaced(Emblem(1), 2, x0, y0, x1, y1); break;
    case 3:
      if (AdvertsOn() && im.adLoaded) DrawPlaced(im.adBreaktime, 3, x0, y0, x1, y1);
      break;
    default: break;
  }
}

void DrawIcon0(float l, float t, float r, float b) { POPUP_drawIcon(0, l, t, r, b); }
void DrawIcon1(float l, float t, float r, float b) { POPUP_drawIcon(1, l, t, r, b); }
void DrawIcon2(float l, float t, float r, float b) { POPUP_drawIcon(2, l, t, r, b); }
void DrawFixtureLeft(float l, float t, float r, float b) { POPUP_drawFixtureIcon(0, l, t, r, b); }
void DrawFixtureRight(float l, float t, float r, float b) { POPUP_drawFixtureIcon(1, l, t, r, b); }
void DrawPauseAdvert(float l, float t, float r, float b) { POPUP_drawFixtureIcon(2, l, t, r, b); }

[[maybe_unused]] const bool g_popupInitialised = (POPUP_init(), true);

}  // namespace

PopupIconPlace POPUP_placeIcon(float x0, float y0, float x1, float y1, float imageWidth, float imageHeight,
                               float stageWidth, float screenWidth, float screenHeight) {
  PopupIconPlace p;
  if (imageWidth <= 0.0f || imageHeight <= 0.0f) return p;
  // The screen's scales: x by width over the stage's width, y by height
  // over 1200; a sprite's x takes y's. Without a screen, 4:3's ratio 1.
  const float kx = screenWidth > 0.0f && screenHeight > 0.0f && stageWidth > 0.0f
                       ? (screenWidth / stageWidth) / (screenHeight / 1200.0f)
                       : 1.0f;
  p.drawn = true;
  p.x = x0 * kx;
  p.y = y0;
  p.sx = (x1 - x0) * kx / imageWidth;
  p.sy = (y1 - y0) / imageHeight;
  return p;
}

void PopupRecord::Set(int n, const std::string& text) {
  if (n < 1 || n > kPopupStrings) return;
  strings[n - 1] = CutText(text);
}

PopupRecord& POPUP_record() {
  static PopupRecord record;
  return record;
}

PopupMovieServices& POPUP_movieServices() {
  static PopupMovieServices services;
  return services;
}

void POPUP_setIconObserver(PopupIconObserver observer) { g_iconObserver = observer; }

void POPUP_init() {
  PopupRecord& r = POPUP_record();
  r.popupType = 0;
  r.stop = false;
  r.duration = 0;
  POPUP_clear();
}

void POPUP_clear() {
  PopupRecord& r = POPUP_record();
  for (std::int32_t& k : r.imageKind) k = 0;
  for (std::string& s : r.strings) s.clear();
}

void POPUP_setCallbacks() {
  g_displayCallback = &POPUP_display;
  g_interruptCallback = &POPUP_doInterrupt;
  Choreo::Overlay::SetPopup(&POPUP_show, &POPUP_interrupt);
}

void POPUP_clearCallbacks() {
  g_displayCallback = nullptr;
  g_interruptCallback = nullptr;
  Choreo::Overlay::SetPopup(nullptr, nullptr);
}

const char* POPUP_movieFor(std::int32_t type, std::int32_t clockSeconds, bool shootoutScored) {
  switch (type) {
    case 6: case 43: return "gui_new/popups/goal";
    case 7: case 30: return "gui_new/popups/card";
    case 12: return "gui_new/popups/substitu";
    case 13: case 44: return "gui_new/popups/breaktime";
    case 14:
      // At the end of extra time with no shoot-out goal the shoot-out
      // follows at once; the break-time panel would stand over it.
      if (clockSeconds == 7200 && !shootoutScored) return nullptr;
      return "gui_new/popups/breaktime";
    case 22: case 23: case 31: case 32: case 33: case 41: case 42: return "gui_new/popups/TeamShots";
    case 38: case 39: return "gui_new/popups/formation";
    default: return nullptr;
  }
}

void POPUP_display(std::int32_t type) {
  const PopupFacts& f = POPUP_facts();
  const char* movie = POPUP_movieFor(type, f.clockSeconds, f.shootoutGoals[0] > 0 || f.shootoutGoals[1] > 0);
  // The pause menu stands in the same level: play goes on under it, and a
  // goal's popup loaded there would take the menu's place while the pause
  // stayed open (the HUD and the pause key left waiting for a resume no
  // button can send). The record is filled all the same.
  if (movie && !IsPauseMenuShown()) LoadMovieNamed(movie);
}

void POPUP_show(std::int32_t type, std::int32_t duration) {
  PopupRecord& r = POPUP_record();
  r.stop = false;
  if (!g_displayCallback) return;
  // The rule and movie tables have one entry per type; anything else
  // would index past them.
  if (type < 0 || type >= kPopupTypeCount) return;
  switch (type) {
    case 2: case 3: case 4: case 5: case 8: case 10: case 11: return;
    default: break;
  }
  POPUP_clear();
  r.popupType = type;
  r.duration = duration;
  POPUP_beginRequest();
  if (!PopupRuleTable[type]()) return;
  g_displayCallback(type);
  const PopupRecord* payload = &r;
  EVENTBUS_send(kPopupShownEvent, &payload, sizeof payload);
}

void POPUP_interrupt() {
  if (g_interruptCallback) g_interruptCallback();
  POPUP_record().stop = true;
  POPUP_clear();
}

void POPUP_doInterrupt() {
  PopupMovieServices& m = POPUP_movieServices();
  if (m.loadingScreenUp && m.loadingScreenUp()) return;
  char text[32] = {};
  if (m.readRootVariable) {
    if (!m.readRootVariable("DoInterrupt", text, int(sizeof text))) return;
  } else {
    // Without a hook the running vector-UI runtime answers.
    if (!KelIsInitialized()) return;
    KelGetVariableText("DoInterrupt", text, int(sizeof text));
  }
  text[sizeof text - 1] = 0;
  // A script function's text form is "[function]"; a native one reads
  // "[native function 0x...]" and is not called.
  if (text[1] != 'f') return;
  if (m.callRootFunction) {
    m.callRootFunction("DoInterrupt");
    return;
  }
  GuiFlowServices& flow = GuiGetFlowServices();
  if (flow.callMovieFunction) flow.callMovieFunction("DoInterrupt");
  else KelCallMovieFunction("DoInterrupt", nullptr, 0, nullptr, 0);
}

void POPUP_getData(GuiRecord& out) {
  const PopupRecord& r = POPUP_record();
  out["stop"].Set(r.stop);
  if (r.stop) return;
  out["popupType"].Set(r.popupType);
  out["duration"].Set(std::int32_t(r.duration * 1000 / 60));
  PopupMovieServices& m = POPUP_movieServices();
  out["home_id"].Set(m.teamId ? m.teamId(0) : POPUP_matchTeamId(0));
  out["away_id"].Set(m.teamId ? m.teamId(1) : POPUP_matchTeamId(1));
  char name[16];
  for (int i = 1; i <= kPopupStrings; ++i) {
    std::snprintf(name, sizeof name, "string%d", i);
    out[name].Set(r.Get(i));
  }
  switch (r.popupType) {
    case 0: case 1: case 13: case 15: case 16: case 17: case 18: case 19: case 20:
    case 36: case 37: case 38: case 39:
      if (m.audioReady && m.audioReady() && m.postAudioCue) m.postAudioCue(7);
      break;
    default: break;
  }
}

void POPUP_registerFunctions() {
  static bool done = false;
  if (done) return;
  done = true;
  GuiRegister("GuiGetPopupData", &POPUP_getData);
  // The pause menu's fixture emblems and advert logo, then the popups' own
  // image slots; the table keeps this order.
  static const KelPopupIcon kIcons[] = {{"POPUP_FIXTURE_LEFT_ICON", &DrawFixtureLeft},
                                        {"POPUP_FIXTURE_RIGHT_ICON", &DrawFixtureRight},
                                        {"POPUP_ICON_3", &DrawPauseAdvert},
                                        {"POPUP_ICON_0", &DrawIcon0},
                                        {"POPUP_ICON_1", &DrawIcon1},
                                        {"POPUP_ICON_2", &DrawIcon2}};
  KelDrawHostSetPopupIcons(kIcons, int(sizeof kIcons / sizeof kIcons[0]));
}

void POPUP_drawFixtureIcon(std::int32_t which, float x0, float y0, float x1, float y1) {
  // The pause menu's advert is its own logo; the emblems are the popups'.
  if (which == 2) {
    PopupImages& im = Images();
    if (AdvertsOn() && im.adLoaded) DrawPlaced(im.adPauseMenu, 4, x0, y0, x1, y1);
    return;
  }
  if (which == 0 || which == 1) DrawKind(which + 1, x0, y0, x1, y1);
}

void POPUP_drawIcon(std::int32_t slot, float x0, float y0, float x1, float y1) {
  if (slot < 0 || slot >= kPopupImageSlots) return;
  DrawKind(POPUP_record().imageKind[slot], x0, y0, x1, y1);
}

bool POPUP_adFolderValid(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p) {
    const char c = *p;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return std::strlen(name) < 64;
}

void POPUP_loadImages() {
  // The statistics thresholds are cleared by the match's loading and by a
  // restart ("statistics pop-up thresholds clear").
  POPUP_setCallbacks();
  POPUP_registerFunctions();
  PopupImages& im = Images();
  char path[160];
  im.emblemTeam[0] = im.emblemTeam[1] = -1;
  Emblem(0);
  Emblem(1);
  im.adLoaded = false;
  if (AdvertsOn()) {
    const char* folder = Settings::Instance().GetStringOr("INGAME_AD_DIR_NAME", "default");
    if (POPUP_adFolderValid(folder)) {
      std::snprintf(path, sizeof path, "data2/ingame_ad/%s/logotype_breaktime.fsh", folder);
      im.adBreaktime.SetImage(path, nullptr);
      std::snprintf(path, sizeof path, "data2/ingame_ad/%s/logotype_pausemenu.fsh", folder);
      im.adPauseMenu.SetImage(path, nullptr);
      im.adLoaded = true;
    }
  }
}

void POPUP_releaseImages() {
  PopupImages& im = Images();
  im.homeEmblem.ReleaseTexture();
  im.awayEmblem.ReleaseTexture();
  im.emblemTeam[0] = im.emblemTeam[1] = -1;
  if (AdvertsOn() || im.adLoaded) {
    im.adBreaktime.ReleaseTexture();
    im.adPauseMenu.ReleaseTexture();
  }
  im.adLoaded = false;
}
