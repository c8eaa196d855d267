// The drawing slots of the front end's vector-UI host.
#include "engine/vectorui/host/drawhost.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/vectorui/runtime/kelhost.h"
#include "platform/base/utf.h"

namespace {

// Puts its functions into the runtime's callback table and turns the runtime's drawing calls into
// calls on a table of renderer services. The transform slots only store values that the next draw
// reads, so a transform must be set before the shape, text or control it is meant for. A draw with
// mode 0 goes to the renderer, while other modes edit the list of masks and have the stencil drawn
// again from it. This state lives in one host object made at start and deleted at stop, so the
// slots are to be called only in between. The services and the popup icons are kept outside it and
// survive a stop.
struct MaskEntry {
  bool text;
  void* element;
  float world[16];
};

struct SpriteEntry {
  bool inUse = false;
  void* sprite = nullptr;
  float fontHeight = 0, x = 0, y = 0;
};

struct DrawHost {
  float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float colour[8] = {1, 1, 1, 1, 0, 0, 0, 0};  // A, R, G, B multipliers, then offsets
  float multiply[4] = {1, 1, 1, 1};           // R, G, B, A
  float add[4] = {0, 0, 0, 0};
  // Grows as masks nest: no depth is refused.
  std::vector<MaskEntry> masks;
  std::uint32_t colourMaskWord = 0xffff00ffu;
  std::vector<std::u16string> fonts;
  // A fixed array, because the handles given to the runtime are pointers to its entries. Storage
  // that moved its elements would leave those handles dangling.
  SpriteEntry sprites[kKelTextSprites];
  float offsetX = 0, offsetY = 0;
};

DrawHost* g_drawHost = nullptr;
KelDrawServices g_drawServices;
// The popup icon table is the front-end flow's, registered once: it
// outlives the host's starts and stops.
std::vector<KelPopupIcon> g_popupIcons;

// The six inputs are two axis rows and a translation, so a point maps to x' = w[0]x + w[4]y +
// w[12] and y' = w[1]x + w[5]y + w[13]. Input {2, 3, 4, 5, 6, 7} gives the rows (2, 3, 0, 0), (4,
// 5, 0, 0), (0, 0, 1, 0), (6, 7, 0, 1).
void SetTransform(const float* m) {
  float* w = g_drawHost->world;
  std::memset(w, 0, sizeof g_drawHost->world);
  w[0] = m[0];
  w[1] = m[1];
  w[4] = m[2];
  w[5] = m[3];
  w[10] = 1;
  w[12] = m[4];
  w[13] = m[5];
  w[15] = 1;
}

void SetColourTransform(const float* c) { std::memcpy(g_drawHost->colour, c, sizeof g_drawHost->colour); }

// Multipliers and offsets, alpha first in the runtime's order, alpha last
// in the constants'.
void LoadConstants() {
  // With colour {0.5, 0.25, 1, 1, 0.1, 0.2, 0, 0} the multipliers become {0.25, 1, 1, 0.5} and the
  // offsets {0.2, 0, 0, 0.1}.
  const float* c = g_drawHost->colour;
  for (int i = 0; i < 3; ++i) {
    g_drawHost->multiply[i] = c[1 + i];
    g_drawHost->add[i] = c[5 + i];
  }
  g_drawHost->multiply[3] = c[0];
  g_drawHost->add[3] = c[4];
}

void DrawTextElement(void* element, const float* world, bool maskWrite) {
  auto* entry = static_cast<SpriteEntry*>(element);
  // An entry can be in use and still hold a null sprite, when the service made none; such an entry
  // draws nothing.
  if (g_drawServices.drawSprite && entry->sprite) g_drawServices.drawSprite(entry->sprite, world, maskWrite);
}

// The stencil cannot lose a single mask, so it is cleared and each mask still listed is drawn
// again, oldest first.
void RebuildStencil() {
  const KelDrawServices& s = g_drawServices;
  // Colour writes stay off until the end, so that masks change the stencil without showing on
  // screen.
  if (s.setColourWrites) s.setColourWrites(0);
  static const float kOne[4] = {1, 1, 1, 1}, kZero[4] = {0, 0, 0, 0};
  // Masks are drawn with neutral constants. This overwrites what the last shape used, which is
  // harmless only because DrawShape calls LoadConstants before each normal draw.
  std::memcpy(g_drawHost->multiply, kOne, sizeof kOne);
  std::memcpy(g_drawHost->add, kZero, sizeof kZero);
  if (s.drawClearQuad) s.drawClearQuad(g_drawHost->colourMaskWord);
  for (const MaskEntry& m : g_drawHost->masks) {
    if (m.text) DrawTextElement(m.element, g_drawHost->world, true);
    else if (s.drawMesh) s.drawMesh(m.element, m.world, g_drawHost->multiply, g_drawHost->add, true);
  }
  if (s.setColourWrites) s.setColourWrites(15);
}

// Mode 1 pushes a mask and any other value pops one; callers have already dealt with 0. Popping
// the last mask goes back to normal drawing without a rebuild.
void MaskMode(bool text, void* element, int mode) {
  std::vector<MaskEntry>& masks = g_drawHost->masks;
  if (mode == 1) {
    MaskEntry e{text, element, {}};
    // The matrix is copied because the runtime sets new transforms before later rebuilds draw this
    // mask again.
    std::memcpy(e.world, g_drawHost->world, sizeof e.world);
    masks.push_back(e);
  } else {
    if (masks.empty()) {
      if (g_drawServices.setStateMode) g_drawServices.setStateMode(2);
      return;
    }
    // The entry of this element goes; a pop whose element holds no entry
    // still takes one mask off (the last), so that pops keep pace with the
    // pushes of the walk.
    auto it = masks.begin();
    while (it != masks.end() && !(it->element == element && it->text == text)) ++it;
    // The list is not empty here, so end() - 1 is valid. The search runs from the front: if an
    // element was pushed twice, its older entry goes first.
    masks.erase(it != masks.end() ? it : masks.end() - 1);
    if (masks.empty()) {
      if (g_drawServices.setStateMode) g_drawServices.setStateMode(2);
      return;
    }
  }
  RebuildStencil();
}

void DrawShape(void* object, int mode) {
  if (!object) return;
  if (mode != 0) {
    MaskMode(false, object, mode);
    return;
  }
  LoadConstants();
  if (g_drawServices.drawMesh)
    g_drawServices.drawMesh(object, g_drawHost->world, g_drawHost->multiply, g_drawHost->add, false);
}

void DrawGeometry(void* element) { DrawTextElement(element, g_drawHost->world, false); }

void DrawTextSprite(void* handle, int mode) {
  if (!handle) return;
  if (mode != 0) {
    MaskMode(true, handle, mode);
    return;
  }
  auto* entry = static_cast<SpriteEntry*>(handle);
  // The alpha multiplier is passed on at each draw, since a sprite takes no colour constants as a
  // mesh does. The drawGeometry slot draws the same entry without this step.
  if (g_drawServices.setSpriteOpacity && entry->sprite) g_drawServices.setSpriteOpacity(entry->sprite, g_drawHost->colour[0]);
  DrawGeometry(handle);
}

void* CreateTextSprite(KelTextSpriteRequest* r) {
  std::string text = r->text ? r->text : "";
  // "$42" asks for language text 42. The length test keeps a lone "$" as ordinary text, and "$abc"
  // asks for id 0 because atoi finds no digits.
  if (text.size() > 1 && text[0] == '$') {
    int id = std::atoi(text.c_str() + 1);
    text = g_drawServices.languageText ? g_drawServices.languageText(id) : std::string();
  }
  // Returns before an entry is taken, so an empty text or an empty font list uses up no room in
  // the table.
  if (text.empty() || g_drawHost->fonts.empty()) return nullptr;
  SpriteEntry* entry = nullptr;
  for (SpriteEntry& e : g_drawHost->sprites)
    if (!e.inUse) {
      entry = &e;
      break;
    }
  if (!entry) {
    KelTrace("KelDrawHost: all %d text sprites in use, the text is not shown\n", kKelTextSprites);
    return nullptr;
  }
  int font = KelDrawHostFontFor(r->fontName);
  // The sprite is made with full alpha and the request's own alpha becomes its opacity below: 0x80
  // in the top byte gives 128 / 255, about 0.5.
  void* sprite = g_drawServices.createSprite
                     ? g_drawServices.createSprite(platform::Utf8ToUtf16(text), font, r->colour | 0xff000000u, r->size,
                                                   r->wordWrap != 0, r->right - r->left, r->bottom - r->top, r->layout)
                     : nullptr;
  if (sprite && g_drawServices.placeSprite) g_drawServices.placeSprite(sprite, r->left, r->top);
  if (sprite && g_drawServices.setSpriteOpacity)
    g_drawServices.setSpriteOpacity(sprite, static_cast<float>(r->colour >> 24) / 255.0f);
  // The entry is taken even when no sprite was made, so the runtime still gets a handle that it
  // has to destroy.
  entry->inUse = true;
  entry->sprite = sprite;
  entry->fontHeight = r->fontHeight;
  entry->x = r->left;
  entry->y = r->top;
  return entry;
}

void DestroyTextSprite(void* handle, int) {
  if (!handle) return;
  auto* entry = static_cast<SpriteEntry*>(handle);
  if (entry->sprite && g_drawServices.destroySprite) g_drawServices.destroySprite(entry->sprite);
  *entry = SpriteEntry();
}

void CustomControlRender(const char* type, const char*, void* object, const char*) {
  // The loop does not stop at a match, so icons registered twice under one name are both drawn.
  for (const KelPopupIcon& icon : g_popupIcons) {
    if (std::strcmp(icon.name, type) != 0) continue;
    float box[6] = {0, 0, 0, 0, 0, 0};
    if (object && g_drawServices.meshBounds) g_drawServices.meshBounds(object, box);
    const float* w = g_drawHost->world;
    // Only the size of the box counts: x from -5 to 15 gives 20. Without an object or the bounds
    // service the box is all zeros and the rectangle shrinks to the translated point.
    float x1 = box[3] - box[0], y1 = box[4] - box[1];
    float left = w[12] + g_drawHost->offsetX, top = w[13] + g_drawHost->offsetY;
    float right = w[0] * x1 + w[4] * y1 + w[12] + g_drawHost->offsetX;
    float bottom = w[1] * x1 + w[5] * y1 + w[13] + g_drawHost->offsetY;
    icon.draw(left, top, right, bottom);
  }
}

bool WantsNoProperties(void*) { return false; }
float StageWidth() { return g_drawServices.viewportWidth ? g_drawServices.viewportWidth() : 0; }
float StageHeight() { return g_drawServices.viewportHeight ? g_drawServices.viewportHeight() : 0; }

}  // namespace

KelDrawServices& KelGetDrawServices() { return g_drawServices; }

void KelDrawHostStart() {
  // A second start keeps the running host with its masks, fonts and sprites, and only installs the
  // slots again.
  if (!g_drawHost) g_drawHost = new DrawHost();
  KelUserFunctions& f = g_KelUserFunctions;
  f.createTextSprite = CreateTextSprite;
  f.destroyTextSprite = DestroyTextSprite;
  f.drawTextSprite = DrawTextSprite;
  f.drawGeometry = DrawGeometry;
  f.setTransform = SetTransform;
  f.setColourTransform = SetColourTransform;
  f.drawShape = DrawShape;
  f.customControlRender = CustomControlRender;
  f.customControlWantsProperties = WantsNoProperties;
  f.stageHeight = StageHeight;
  f.stageWidth = StageWidth;
}

void KelDrawHostStop() {
  if (!g_drawHost) return;
  // Sprites belong to the renderer and deleting the table would not free them. The destroySprite
  // service must therefore still be set when the host stops.
  for (SpriteEntry& e : g_drawHost->sprites)
    if (e.inUse) DestroyTextSprite(&e, 0);
  delete g_drawHost;
  g_drawHost = nullptr;
}

void KelDrawHostSetFonts(int count, const std::u16string* faceNames) {
  if (!g_drawHost) return;
  // A count of zero or less empties the list, and then no text sprite can be made.
  g_drawHost->fonts.assign(faceNames, faceNames + (count > 0 ? count : 0));
}

void KelDrawHostSetPopupIcons(const KelPopupIcon* icons, int count) {
  if (!icons) count = 0;
  // The entries are copied but their name pointers are not, so the name strings must outlive the
  // table. Counts are held between 0 and kKelPopupIcons.
  g_popupIcons.assign(icons, icons + (count > kKelPopupIcons ? kKelPopupIcons : count < 0 ? 0 : count));
}

int KelDrawHostPopupIconCount() { return int(g_popupIcons.size()); }

const KelPopupIcon* KelDrawHostPopupIcon(int index) {
  return index >= 0 && index < int(g_popupIcons.size()) ? &g_popupIcons[std::size_t(index)] : nullptr;
}

void KelDrawHostSetScreenOffset(float x, float y) {
  if (!g_drawHost) return;
  g_drawHost->offsetX = x;
  g_drawHost->offsetY = y;
}

// No name gives font 0, and a name that matches nothing gives font 1. The comparison is exact, so
// a difference in case counts as no match.
int KelDrawHostFontFor(const char* fontName) {
  if (!fontName) return 0;
  std::u16string wanted = platform::Utf8ToUtf16(fontName);
  for (std::size_t i = 0; g_drawHost && i < g_drawHost->fonts.size(); ++i)
    if (g_drawHost->fonts[i] == wanted) return static_cast<int>(i);
  return 1;
}

// Points at the live matrix: later transforms show through it, and it must not be used after a
// stop.
const float* KelDrawHostWorld() { return g_drawHost ? g_drawHost->world : nullptr; }
int KelDrawHostMaskCount() { return g_drawHost ? static_cast<int>(g_drawHost->masks.size()) : 0; }
int KelDrawHostSpritesInUse() {
  int n = 0;
  if (g_drawHost)
    for (const SpriteEntry& e : g_drawHost->sprites) n += e.inUse ? 1 : 0;
  return n;
}
