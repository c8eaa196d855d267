#pragma once
// The front end's drawing slots of the vector-UI runtime: the world and
// colour transforms, shapes drawn as prepared meshes with the two colour
// constants, the stencil masks, the text sprite table and custom controls.
// What draws behind them is the renderer's, reached through a table of
// services (the engine fills it; tests fill fakes).
#include <cstdint>
#include <string>

#include "engine/vectorui/runtime/kelapi.h"

struct KelDrawServices {
  // A mesh drawn under the world matrix (16 floats, row vectors) with the
  // colour multipliers and offsets (red, green, blue, alpha), in the normal
  // or the mask-write state.
  void (*drawMesh)(void* object, const float* world, const float* multiply, const float* add, bool maskWrite) = nullptr;
  // A text sprite drawn under the world matrix (slot 21's path).
  void (*drawSprite)(void* sprite, const float* world, bool maskWrite) = nullptr;
  // The renderer's state mode (2: normal drawing) and colour channel mask (0 or 15).
  void (*setStateMode)(int mode) = nullptr;
  void (*setColourWrites)(int mask) = nullptr;
  // A quad over the whole viewport in the mask-write state: resets the stencil.
  void (*drawClearQuad)(std::uint32_t colour) = nullptr;
  // The viewport in pixels.
  float (*viewportWidth)() = nullptr;
  float (*viewportHeight)() = nullptr;
  // The font system's text sprite: made from UTF-16 text, font index,
  // colour (alpha 255), size, wrap, box and layout word; opacity; gone.
  void* (*createSprite)(const std::u16string& text, int font, std::uint32_t colour, float size, bool wrap,
                        float boxWidth, float boxHeight, std::uint32_t layout) = nullptr;
  // The sprite's place: its box's left and top in stage units.
  void (*placeSprite)(void* sprite, float left, float top) = nullptr;
  void (*setSpriteOpacity)(void* sprite, float opacity) = nullptr;
  void (*destroySprite)(void* sprite) = nullptr;
  // The language database's text of an id (UTF-8; empty when it has none).
  std::string (*languageText)(int id) = nullptr;
  // A mesh's bounding box: minimum x, y, z, maximum x, y, z.
  void (*meshBounds)(void* object, float* box) = nullptr;
};
KelDrawServices& KelGetDrawServices();

constexpr int kKelTextSprites = 300;
constexpr int kKelPopupIcons = 7;

// Host start and stop of the drawing state; start installs slots 18 to 21,
// 31 to 35, 42 and 43 of g_KelUserFunctions.
void KelDrawHostStart();
void KelDrawHostStop();

// The fonts registered at GUI start: face names compared as UTF-16.
void KelDrawHostSetFonts(int count, const std::u16string* faceNames);
// The popup icon table of custom controls: {name, draw(left, top, right,
// bottom)}; kept across the host's stops and starts (null empties it).
struct KelPopupIcon {
  const char* name;
  void (*draw)(float left, float top, float right, float bottom);
};
void KelDrawHostSetPopupIcons(const KelPopupIcon* icons, int count);
// The registered table, in registration order.
int KelDrawHostPopupIconCount();
const KelPopupIcon* KelDrawHostPopupIcon(int index);
// The screen offset of the GUI draw, added to custom control rectangles.
void KelDrawHostSetScreenOffset(float x, float y);

// For tests.
const float* KelDrawHostWorld();
int KelDrawHostMaskCount();
int KelDrawHostSpritesInUse();
// The font index a request's font name chooses.
int KelDrawHostFontFor(const char* fontName);
