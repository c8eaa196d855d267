// The drawing walk over the levels and the bounds of instances.
#include "engine/vectorui/runtime/draw.h"

#include <cstring>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/nativehash.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/stringpool.h"
#include "engine/vectorui/runtime/textfield.h"
#include "engine/vectorui/runtime/typecodes.h"
#include "engine/vectorui/runtime/value.h"

namespace {

// Draws the display lists from the root down, handing the host each combined matrix and colour,
// and measures the bounding boxes of instances with the same matrix stack. DrawList passes
// children to DrawChild, which pushes their colour and matrix and calls DrawInstance; sprites and
// buttons lead back to DrawList. Both walks share one file-wide state, so a push that succeeded
// needs exactly one pop, and a refused push none. Of the byte here only the address is used, as
// the marker kKelEmptyLayout.
char g_emptyLayoutMark;

// The one drawing state. Every walk and every bounds computation restores
// what it saved, so between them the matrix is the identity.
struct DrawState {
  float colour[8] = {1, 1, 1, 1, 0, 0, 0, 0};
  float matrix[6] = {1, 0, 0, 1, 0, 0};
  float savedColour[kKelDrawStackDepth][8];
  float savedMatrix[kKelDrawStackDepth][6];
  int colourDepth = 0;
  int matrixDepth = 0;
  bool refusalTraced = false;
};
DrawState g_draw;

// Two bits of a sprite's flags remember whether it is a custom control, so DrawInstance looks up
// "_type" only while they are 0.
constexpr std::uint32_t kControlModeShift = 26;
constexpr std::uint32_t kControlModeMask = 3u << kControlModeShift;
constexpr std::uint32_t kControlUndecided = 0, kControlCustom = 1, kControlOrdinary = 2;

float DrawF32(KelMovieImage* m, std::uint32_t off) {
  std::uint32_t bits = m->U32(off);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

void Refused(const char* what) {
  // One line a walk: a movie that nests too deep would say it every frame.
  if (g_draw.refusalTraced) return;
  g_draw.refusalTraced = true;
  KelTrace("KelRenderStage: %s, not drawn\n", what);
}

void HandMatrix() {
  if (KelUserFunctions* h = KelHostFunctions(); h && h->setTransform) h->setTransform(g_draw.matrix);
}
void HandColour() {
  if (KelUserFunctions* h = KelHostFunctions(); h && h->setColourTransform) h->setColourTransform(g_draw.colour);
}

// Saves the matrix and combines m into it (current = current · m); false,
// with nothing changed, when the stack is full.
bool PushMatrix(const float* m) {
  if (g_draw.matrixDepth >= kKelDrawStackDepth) {
    Refused("matrices nested deeper than the drawing state holds");
    return false;
  }
  float* saved = g_draw.savedMatrix[g_draw.matrixDepth++];
  std::memcpy(saved, g_draw.matrix, sizeof g_draw.matrix);
  KelMatrixMultiply(saved, m, g_draw.matrix);
  HandMatrix();
  return true;
}
// Call only after a PushMatrix that returned true: the depth is lowered without a test. The host
// gets the outer matrix back at once, unlike the colour in PopColour.
void PopMatrix() {
  std::memcpy(g_draw.matrix, g_draw.savedMatrix[--g_draw.matrixDepth], sizeof g_draw.matrix);
  HandMatrix();
}

bool SaveColour() {
  if (g_draw.colourDepth >= kKelDrawStackDepth) {
    Refused("colour transforms nested deeper than the drawing state holds");
    return false;
  }
  std::memcpy(g_draw.savedColour[g_draw.colourDepth++], g_draw.colour, sizeof g_draw.colour);
  return true;
}
// Multipliers multiply, offsets add.
bool PushColour(const float* c) {
  if (!SaveColour()) return false;
  for (int i = 0; i < 4; ++i) {
    g_draw.colour[i] *= c[i];
    // Offsets are not scaled by the multipliers: an outer and an inner multiplier of 0.5 give
    // 0.25, while offsets of 0.1 and 0.1 give 0.2.
    g_draw.colour[4 + i] += c[4 + i];
  }
  HandColour();
  return true;
}
// Restored without handing over: the next combine hands the new value.
void PopColour() { std::memcpy(g_draw.colour, g_draw.savedColour[--g_draw.colourDepth], sizeof g_draw.colour); }

// The render handle of a character index of an image when it names a shape.
void* ShapeHandle(KelMovieImage* movie, int index) {
  KelMovieImage* m = nullptr;
  int i = -1;
  if (!movie || !movie->Resolve(index, &m, &i)) return nullptr;
  if (m->U32(m->CharacterOffset(i)) != KEL_CHAR_SHAPE) return nullptr;
  return m->Handle(i);
}

void DrawShapeHandle(void* handle, int mode) {
  KelUserFunctions* h = KelHostFunctions();
  if (handle && h && h->drawShape) h->drawShape(handle, mode);
}

void DrawList(KelDisplayList* list, int mode);

void DrawStaticText(KelCharacterInst* inst, int mode) {
  KelMovieImage* m = inst->character.movie;
  std::uint32_t off = inst->character.offset;
  float textMatrix[6];
  for (int i = 0; i < 6; ++i) textMatrix[i] = DrawF32(m, off + 24 + 4u * static_cast<unsigned>(i));
  if (!PushMatrix(textMatrix)) return;
  std::uint32_t count = m->U32(off + 48), records = m->U32(off + 52);
  float lastX = 0, lastY = 0, pen = 0;
  for (std::uint32_t r = 0; r < count; ++r) {
    // A record is 56 bytes: font index at 0, eight colour floats at 4, x, y and height at 36, 40
    // and 44, glyph count at 48, offset of the glyph entries at 52.
    std::uint32_t rec = records + 56 * r;
    float colour[8];
    for (int i = 0; i < 8; ++i) colour[i] = DrawF32(m, rec + 4 + 4u * static_cast<unsigned>(i));
    float x = DrawF32(m, rec + 36), y = DrawF32(m, rec + 40), height = DrawF32(m, rec + 44);
    // Consecutive records with the same origin continue one line: after advances totalling 200 the
    // next such record starts 10 units further along, while a new x or y starts again at 0.
    if (r == 0 || x != lastX || y != lastY) pen = 0;
    lastX = x;
    lastY = y;
    if (!PushColour(colour)) break;
    // The record's font: its glyph table names one shape a glyph.
    KelMovieImage* fm = nullptr;
    int fi = -1;
    std::uint32_t font = 0;
    if (m->Resolve(static_cast<int>(m->U32(rec)), &fm, &fi)) font = fm->CharacterOffset(fi);
    // Without a usable font the glyph count is 0: nothing is drawn, but the pen still moves for
    // the records after it.
    bool isFont = font && fm->U32(font) == KEL_CHAR_FONT;
    std::uint32_t glyphCount = isFont ? fm->U32(font + 12) : 0, glyphTable = isFont ? fm->U32(font + 16) : 0;
    std::uint32_t glyphs = m->U32(rec + 48), entries = m->U32(rec + 52);
    for (std::uint32_t g = 0; g < glyphs; ++g) {
      // The low half is the glyph, the high half the advance, both signed: 0x00C80003 is glyph 3
      // with advance 200, which moves the pen by 10.
      std::uint32_t entry = m->U32(entries + 4 * g);
      auto glyph = static_cast<std::int16_t>(entry & 0xffff);
      auto advance = static_cast<std::int16_t>(entry >> 16);
      if (glyph >= 0 && static_cast<std::uint32_t>(glyph) < glyphCount) {
        void* handle = ShapeHandle(fm, static_cast<int>(fm->U32(glyphTable + 4u * static_cast<unsigned>(glyph))));
        float place[6] = {height, 0, 0, height, x + pen, y};
        if (handle && PushMatrix(place)) {
          DrawShapeHandle(handle, mode);
          PopMatrix();
        }
      }
      pen += static_cast<float>(advance) / 20.0f;
    }
    PopColour();
  }
  PopMatrix();
}

// Draws the first shape with alpha 1 - ratio, then the second with ratio: 0.25 gives 0.75 and
// 0.25. SaveColour is used without a combine, and the one PopColour undoes both settings.
void DrawMorph(KelCharacterInst* inst, int mode) {
  auto* morph = static_cast<KelCharacterMorphInst*>(inst);
  KelMovieImage* m = inst->character.movie;
  if (!SaveColour()) return;
  // The alpha multiplier is replaced, not combined: a cross-fade.
  g_draw.colour[0] = 1.0f - morph->ratio;
  HandColour();
  DrawShapeHandle(ShapeHandle(m, static_cast<int>(m->U32(inst->character.offset + 8))), mode);
  g_draw.colour[0] = morph->ratio;
  HandColour();
  DrawShapeHandle(ShapeHandle(m, static_cast<int>(m->U32(inst->character.offset + 12))), mode);
  PopColour();
}

// A sprite whose own variables hold "_type" is drawn by the host as a whole.
void DrawCustomControl(KelCIH* c, KelCharacterSpriteInstBase* s) {
  KelUserFunctions* h = KelHostFunctions();
  KelNativeHash* vars = s->variables;
  GWStringC type, target;
  ToString(vars->Get(*StringPool::GetString(SC__type)), type);
  // _target is the clip's property: its target path.
  KelTargetPath(c, target);
  void* handle = nullptr;
  if (KelCIH* first = s->list.first; first && first->instance)
    handle = first->instance->character.movie->Handle(first->instance->character.index);
  GWStringC list;
  if (!h->customControlWantsProperties || h->customControlWantsProperties(handle)) {
    for (int i = vars->IsEmpty() ? -1 : vars->FirstUsed(); i >= 0; i = vars->NextUsed(i)) {
      const KelHashItem& item = vars->ItemAt(i);
      const char* name = item.key.c_str();
      // Passes on variables whose names start with an underscore, as in "_label=OK&_count=2", in
      // the order of the table. "__proto__" and "_type" are left out in any letter case, functions
      // just below.
      if (name[0] != '_' || item.key.EqualNoCase("__proto__") || item.key.EqualNoCase("_type")) continue;
      int vt = item.value ? item.value->GetType() : KEL_TYPE_NONE;
      if (vt == KEL_TYPE_NATIVE_FUNCTION || vt == KEL_TYPE_SCRIPT_FUNCTION) continue;
      GWStringC text;
      ToString(item.value, text);
      if (list.Size()) list.Append("&");
      list.Append(item.key);
      list.Append("=");
      list.Append(text);
    }
  }
  if (h->customControlRender) h->customControlRender(type.c_str(), target.c_str(), handle, list.c_str());
}

void DrawInstance(KelCIH* c, int mode) {
  // Returns before the button case, so a hidden button records no hit area.
  if (!(c->state & KelCIH::kVisible)) return;
  KelCharacterInst* inst = c->instance;
  switch (c->GetType()) {
    case KEL_TYPE_CIH_SPRITE:
    case KEL_TYPE_CIH_MOVIE: {
      auto* s = static_cast<KelCharacterSpriteInstBase*>(inst);
      std::uint32_t control = (s->flags & kControlModeMask) >> kControlModeShift;
      // Decided when the sprite is first drawn visible and then kept: a "_type" set later has no
      // effect here while the bits stand.
      if (control == kControlUndecided) {
        bool custom = s->variables && !s->variables->IsEmpty() &&
                      s->variables->Get(*StringPool::GetString(SC__type)) != nullptr;
        control = custom ? kControlCustom : kControlOrdinary;
        s->flags = (s->flags & ~kControlModeMask) | (control << kControlModeShift);
      }
      if (control == kControlCustom) DrawCustomControl(c, s);
      else DrawList(&s->list, mode);
      return;
    }
    case KEL_TYPE_CIH_BUTTON:
      KelAddButtonHit(c, g_draw.matrix);
      DrawList(&static_cast<KelCharacterButtonInst*>(inst)->list, mode);
      return;
    case KEL_TYPE_CIH_TEXT_FIELD: {
      void* layout = static_cast<KelCharacterTextInst*>(inst)->layout;
      KelUserFunctions* h = KelHostFunctions();
      // The empty-layout marker is not null, so it needs its own test or the host would receive it
      // as a layout.
      if (layout && layout != kKelEmptyLayout && h->drawTextSprite) h->drawTextSprite(layout, mode);
      return;
    }
    case KEL_TYPE_CIH_STATIC_TEXT: DrawStaticText(inst, mode); return;
    case KEL_TYPE_CIH_MORPH: DrawMorph(inst, mode); return;
    case KEL_TYPE_CIH_SHAPE: DrawShapeHandle(ShapeHandle(inst->character.movie, inst->character.index), mode); return;
    default: return;
  }
}

void DrawChild(KelCIH* c, int mode) {
  if (!PushColour(c->colour)) return;
  if (c->GetType() == KEL_TYPE_CIH_TEXT_FIELD) KelTextFieldLayout(c);
  if (PushMatrix(c->matrix)) {
    DrawInstance(c, mode);
    PopMatrix();
  }
  PopColour();
}

bool Drawable(KelCIH* c) {
  int t = c->GetType();
  return t >= KEL_TYPE_CIH_SHAPE && t <= KEL_TYPE_CIH_MOVIE && c->Live();
}

void DrawList(KelDisplayList* list, int mode) {
  // Open masks in descending order of clip depth: the last one ends first.
  KelCIH* open[kKelOpenMasks];
  int openCount = 0;
  for (KelCIH* c = list->first; c; c = c->next) {
    if (!Drawable(c)) continue;
    int clipDepth = c->instance->clipDepth;
    if (clipDepth < 0) {
      // The smallest clip depth is on top of the stack. With masks for 10 and 5 open, a child at
      // depth 7 ends the 5 and stays under the 10. This counts on the list being in ascending
      // depth.
      while (openCount > 0 && open[openCount - 1]->instance->clipDepth < c->Depth())
        DrawChild(open[--openCount], KEL_DRAW_END_MASK);
      DrawChild(c, mode);
      continue;
    }
    if (openCount >= kKelOpenMasks) {
      Refused("more masks open in one display list than the walk holds");
      continue;
    }
    int at = openCount;
    // Keeps the order descending: 7 goes between 10 and 5. A mask with an equal clip depth goes
    // above the older one.
    while (at > 0 && open[at - 1]->instance->clipDepth < clipDepth) {
      open[at] = open[at - 1];
      --at;
    }
    open[at] = c;
    ++openCount;
    DrawChild(c, KEL_DRAW_MASK);
  }
  // Ends the masks that reach past the last child, so they do not carry over into the enclosing
  // list.
  for (int i = 0; i < openCount; ++i) DrawChild(open[i], KEL_DRAW_END_MASK);
}

// --- bounds -----------------------------------------------------------------

void Extend(const float* rect, float* out) {
  const float* m = g_draw.matrix;
  const float xs[2] = {rect[0], rect[2]}, ys[2] = {rect[1], rect[3]};
  // All four corners are needed, because rotation can make any of them the extreme: a quarter turn
  // {0,1,-1,0,0,0} takes 0,0,10,20 to -20,0,0,10.
  for (float x : xs)
    for (float y : ys) {
      float px = m[0] * x + m[2] * y + m[4];
      float py = m[1] * x + m[3] * y + m[5];
      if (px < out[0]) out[0] = px;
      if (py < out[1]) out[1] = py;
      if (px > out[2]) out[2] = px;
      if (py > out[3]) out[3] = py;
    }
}

void BoundsInto(KelCIH* c, float* out) {
  if (!c->IsDefined() || !c->instance || c->GetType() == KEL_TYPE_CIH_WAITING_LEVEL) return;
  // The instance's own matrix is applied here, so the box comes out in its parent's coordinates.
  // Visibility is not tested: hidden instances count too.
  if (!PushMatrix(c->matrix)) return;
  KelCharacterInst* inst = c->instance;
  switch (c->GetType()) {
    case KEL_TYPE_CIH_SPRITE:
    case KEL_TYPE_CIH_MOVIE:
    case KEL_TYPE_CIH_BUTTON:
      // Masks, with a clip depth of 0 or more, do not add to the size.
      for (KelCIH* child = c->Children()->first; child; child = child->next)
        if (child->IsDefined() && child->instance && child->instance->clipDepth < 0) BoundsInto(child, out);
      break;
    case KEL_TYPE_CIH_TEXT_FIELD:
      Extend(static_cast<KelCharacterTextInst*>(inst)->bounds, out);
      break;
    case KEL_TYPE_CIH_SHAPE:
    case KEL_TYPE_CIH_STATIC_TEXT: {
      float rect[4];
      for (int i = 0; i < 4; ++i)
        rect[i] = DrawF32(inst->character.movie, inst->character.offset + 8 + 4u * static_cast<unsigned>(i));
      Extend(rect, out);
      break;
    }
    default: break;
  }
  PopMatrix();
}

// An inverted box: the first point replaces both ends, so (3, 4) gives 3,4,3,4. If nothing is
// added, the minimum stays above the maximum.
void StartBounds(float* out) {
  out[0] = out[1] = 1e9f;
  out[2] = out[3] = -1e9f;
}

}  // namespace

void* const kKelEmptyLayout = &g_emptyLayoutMark;

void KelMatrixMultiply(const float* a, const float* b, float* out) {
  // Worked out aside, so out may be a or b, as KelWorldBounds needs. b applies first: a scale of 2
  // with shift 10 over a shift of 5 gives a shift of 20.
  float r[6];
  r[0] = a[0] * b[0] + a[2] * b[1];
  r[1] = a[1] * b[0] + a[3] * b[1];
  r[2] = a[0] * b[2] + a[2] * b[3];
  r[3] = a[1] * b[2] + a[3] * b[3];
  r[4] = a[0] * b[4] + a[2] * b[5] + a[4];
  r[5] = a[1] * b[4] + a[3] * b[5] + a[5];
  std::memcpy(out, r, sizeof r);
}

// Points at the live state, which the next push or pop changes; copy it to keep it.
const float* KelDrawMatrix() { return g_draw.matrix; }

void KelDrawStage() {
  KelClearButtonHits();
  KelDisplayList* root = KelRootList();
  if (!root) return;
  g_draw.refusalTraced = false;
  DrawList(root, KEL_DRAW_NORMAL);
}

void KelInstanceBounds(KelCIH* c, float* out) {
  StartBounds(out);
  if (c) BoundsInto(c, out);
}

void KelWorldBounds(KelCIH* c, float* out) {
  StartBounds(out);
  if (!c) return;
  float world[6] = {1, 0, 0, 1, 0, 0};
  // Limits the climb, so a parent chain that looped would still end.
  int hops = 0;
  // From the parent upward, each ancestor applied after what is below it:
  // the product the drawing walk forms from the level down.
  for (KelCIH* p = c->parent; p && hops <= kKelMaxNesting; p = p->parent, ++hops)
    KelMatrixMultiply(p->matrix, world, world);
  // The whole chain takes one stack slot. The matrix of c itself is left out of it, since
  // BoundsInto applies that.
  if (!PushMatrix(world)) return;
  BoundsInto(c, out);
  PopMatrix();
}
