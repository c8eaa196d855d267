#pragma once
// The in-match popup: the one record a popup movie reads (type, duration,
// image kinds and 29 texts), the request that accepts or refuses a popup by
// its rule, the movie each type loads, the record's script function, the
// three image placeholders and the interrupt that asks a movie to leave.
#include <cstdint>
#include <string>

constexpr int kPopupTypeCount = 47;
constexpr int kPopupStrings = 29;
constexpr int kPopupImageSlots = 3;
// Texts are cut to this many bytes, never inside a UTF-8 character.
constexpr int kPopupTextMax = 63;
constexpr std::int32_t kPopupShownEvent = 189;

struct PopupRecord {
  std::int32_t popupType = 0;
  bool stop = false;
  std::int32_t duration = 0;  // frames of 1/60 s
  std::int32_t imageKind[kPopupImageSlots] = {};  // 0 none, 1 home, 2 away emblem, 3 advert logo
  std::string strings[kPopupStrings];  // texts 1..29 at [0..28]

  // Text n (1..29), cut at kPopupTextMax.
  void Set(int n, const std::string& text);
  const std::string& Get(int n) const { return strings[n - 1]; }
};
PopupRecord& POPUP_record();

// The movie side the popups reach (the engine wires the vector-UI host;
// tests record the calls).
struct PopupMovieServices {
  void (*loadMovie)(const char* name, const char* level) = nullptr;
  // The root variable's text form into buffer (zero-terminated); false
  // without a movie or variable.
  bool (*readRootVariable)(const char* name, char* buffer, int size) = nullptr;
  void (*callRootFunction)(const char* name) = nullptr;
  bool (*loadingScreenUp)() = nullptr;
  // Both audio state flags of the engine are set; and the cue post.
  bool (*audioReady)() = nullptr;
  void (*postAudioCue)(std::int32_t cue) = nullptr;
  // The widescreen flag of the engine (the stage is 1920 wide, else 1600).
  bool (*widescreen)() = nullptr;
  // The team ids of the home and away records.
  std::int32_t (*teamId)(std::int32_t side) = nullptr;
};
PopupMovieServices& POPUP_movieServices();

void POPUP_init();
void POPUP_clear();
void POPUP_setCallbacks();
// Drops the callbacks (scene shutdown, tests).
void POPUP_clearCallbacks();
void POPUP_show(std::int32_t type, std::int32_t duration);
void POPUP_interrupt();
void POPUP_display(std::int32_t type);
void POPUP_doInterrupt();
// The movie a requested type loads, or null; clockSeconds and shootoutScored
// decide type 14's exception.
const char* POPUP_movieFor(std::int32_t type, std::int32_t clockSeconds, bool shootoutScored);

// "GuiGetPopupData": the record as the script object's fields.
class GuiRecord;
void POPUP_getData(GuiRecord& out);
void POPUP_registerFunctions();

// The placeholders "POPUP_ICON_0".."POPUP_ICON_2".
void POPUP_drawIcon(std::int32_t slot, float x0, float y0, float x1, float y1);
// The pause menu's "POPUP_FIXTURE_LEFT_ICON" (0, the first team's emblem),
// "POPUP_FIXTURE_RIGHT_ICON" (1, the second team's) and "POPUP_ICON_3" (2,
// the pause-menu advert logo, drawn only while adverts are on).
void POPUP_drawFixtureIcon(std::int32_t which, float x0, float y0, float x1, float y1);
void POPUP_loadImages();
void POPUP_releaseImages();

// The advert folder setting, accepted only as one plain folder name
// (letters, digits, '_' and '-'); otherwise no advert logo is loaded.
bool POPUP_adFolderValid(const char* name);

// Where an image drawn into a custom control's rectangle goes. The
// rectangle is in the GUI's stage units with the screen offset applied (the
// GUI puts stage x at x times screen width over stage width, y at y times
// screen height over 1200); a sprite lies on the 1200-unit-high screen, x
// from the screen's left edge at y's scale. So y stays and x takes the
// ratio of the two scales (1 on a 4:3 screen). An image without size is
// not drawn.
struct PopupIconPlace {
  bool drawn = false;
  float x = 0, y = 0, sx = 0, sy = 0;
};
PopupIconPlace POPUP_placeIcon(float x0, float y0, float x1, float y1, float imageWidth, float imageHeight,
                               float stageWidth, float screenWidth, float screenHeight);

// For tests and screenshots: the draw of a placed image (slot kind, x, y,
// scale x, scale y; kind 4 the pause-menu advert).
using PopupIconObserver = void (*)(std::int32_t kind, float x, float y, float sx, float sy);
void POPUP_setIconObserver(PopupIconObserver observer);
