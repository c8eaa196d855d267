// The input replay: the tick's logged words turned into clip events, button
// transitions, listener calls and keyboard focus with its grid and explicit
// navigation; dragging; button handler registration.
#include <cstring>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/draw.h"
#include "engine/vectorui/runtime/functions.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/stagepool.h"
#include "engine/vectorui/runtime/stringpool.h"

namespace {

// Event flags the replay sends.
enum : std::uint32_t {
  kEvMouseMove = 0x8,
  kEvMouseDown = 0x10,
  kEvMouseUp = 0x20,
  kEvKeyDown = 0x40,
  kEvKeyUp = 0x80,
  kEvPress = 0x400,
  kEvRelease = 0x800,
  kEvReleaseOutside = 0x1000,
  kEvRollOver = 0x2000,
  kEvRollOut = 0x4000,
  kEvDragOver = 0x8000,
  kEvDragOut = 0x10000,
  // Like key down and key up, this bit lies outside kEvMouseEvents, so key handlers alone do not
  // make a clip a candidate for the hit target.
  kEvKeyPress = 0x20000,
  // The events that make an event clip a candidate for the hit target.
  kEvMouseEvents = 0x1FC38,
};

// Button transitions (button action condition bits).
enum : std::uint32_t {
  // These seven bits fill the low 0x7f of an action's condition word. They are numbered
  // differently from the kEv flags, so Transition translates between the two.
  kTrRollOver = 0x01,
  kTrRollOut = 0x02,
  kTrPress = 0x04,
  kTrRelease = 0x08,
  kTrDragOut = 0x10,
  kTrDragOver = 0x20,
  kTrReleaseOutside = 0x40,
};

// Event types of a key word and the key codes of the focus logic.
enum { kTypeDown = 0, kTypeUp = 1, kTypeWheelForward = 3, kTypeWheelBack = 4, kTypeMove = 5 };
// Key 0 from the mouse device is also its primary button, so a click and the activate key take the
// same path in FocusKeys.
enum { kKeyActivate = 0, kKeyLeft = 1, kKeyRight = 2, kKeyUp = 14, kKeyDown = 15 };
constexpr int kMouseDevice = 1;

// The button-handler table: event flag, name, and the event type its call's
// input word carries.
struct ButtonHandler {
  std::uint32_t flag;
  StringCode code;
  // Goes into the word from bit 10 up, where DecodeWord reads the type: 0 reads as down, 1 as up.
  std::uint32_t type;
};
const ButtonHandler kButtonHandlers[] = {
    {kEvRelease, SC_onRelease, 1},   {kEvPress, SC_onPress, 0},       {kEvReleaseOutside, SC_onReleaseOutside, 1},
    {kEvRollOver, SC_onRollOver, 1}, {kEvRollOut, SC_onRollOut, 1},   {kEvDragOver, SC_onDragOver, 0},
    {kEvDragOut, SC_onDragOut, 0},
};

// The names a button's handler mask answers to.
struct MaskName {
  std::uint32_t flag;
  StringCode code;
};
// The last two bits can be set in a handler mask, but no entry of kButtonHandlers carries them, so
// Transition calls nothing for them.
const MaskName kButtonMaskNames[] = {
    {kEvPress, SC_onPress},     {kEvRelease, SC_onRelease}, {kEvReleaseOutside, SC_onReleaseOutside},
    {kEvRollOver, SC_onRollOver}, {kEvRollOut, SC_onRollOut}, {kEvDragOut, SC_onDragOut},
    {kEvDragOver, SC_onDragOver}, {0x1, SC_onLoad},          {0x4, SC_onUnload},
};

struct Word {
  std::uint32_t raw;
  bool position;  // a mouse-position word
  int device, type, key;
};

// Splits a logged word. With the low two bits 0 it is a position; otherwise the device is in bits
// 2-9, the type in bits 10-16 and the key from bit 17 up. 1029, which is 5 | (1 << 10), gives
// device 1, type 1, key 0: the primary mouse button let go.
Word DecodeWord(std::uint32_t w) {
  Word d{w, (w & 3u) == 0, 0, 0, 0};
  if (d.position) {
    d.device = kMouseDevice;
    d.type = kTypeMove;
    // Differs from the focus key codes; left at 0 it would equal kKeyActivate.
    d.key = 200;
  } else {
    d.device = static_cast<int>((w >> 2) & 0xff);
    d.type = static_cast<int>((w >> 10) & 0x7f);
    d.key = static_cast<int>(w >> 17);
  }
  return d;
}

// Dereferences the pool without a test, so the entry points at the end of the file check g_kelPool
// before they get here.
KelAnimationPoolData& PoolData() { return *g_kelPool; }
KelActionInterpreter& Interp() { return *KelActionInterpreter::Get(); }

// Accepts null and values of other types and answers null for them, so a pool slot can be passed
// straight in. It says nothing about whether the instance is still live.
KelCIH* AsInstance(KelValue* v) {
  return v && KelIsDisplayType(v->GetType()) ? static_cast<KelCIH*>(v) : nullptr;
}
bool LiveInstance(KelValue* v) {
  KelCIH* c = AsInstance(v);
  return c && c->Live();
}

// A counted field of the pool: holds the new value, lets the old one go.
void HoldIn(KelValue*& slot, KelValue* v) {
  // The same value again leaves the count alone. Otherwise the new value is counted before the old
  // one is released, in case the old one was what kept the new one alive.
  if (slot == v) return;
  if (v) v->AddRef();
  if (slot) slot->Release();
  slot = v;
}

// Without a modal root every instance takes input. With one, only the root and what lies below it
// do; the hop limit ends the climb even if the parent links never reach null.
bool InsideModal(KelCIH* c) {
  KelValue* root = PoolData().modalRoot;
  if (!root) return true;
  for (int hops = 0; c && hops <= kKelMaxNesting; c = c->parent, ++hops)
    if (c == root) return true;
  return false;
}

// One hidden ancestor is enough to make the instance invisible.
bool VisibleChain(KelCIH* c) {
  for (int hops = 0; c && hops <= kKelMaxNesting; c = c->parent, ++hops)
    if (!(c->state & KelCIH::kVisible)) return false;
  return true;
}

// Tests the bounding box in world space with its edges included, not the drawn shape. A null or
// dead instance is never under the mouse.
bool MouseInside(KelCIH* c) {
  if (!LiveInstance(c)) return false;
  float b[4];
  KelWorldBounds(c, b);
  float x = static_cast<float>(PoolData().mouseX), y = static_cast<float>(PoolData().mouseY);
  return x >= b[0] && x <= b[2] && y >= b[1] && y <= b[3];
}

// Level first, then each ancestor down to the instance.
int ChainOf(KelCIH* c, KelCIH** out) {
  int n = 0;
  for (KelCIH* p = c; p && n <= kKelMaxNesting; p = p->parent) out[n++] = p;
  for (int i = 0; i < n / 2; ++i) {
    KelCIH* t = out[i];
    out[i] = out[n - 1 - i];
    out[n - 1 - i] = t;
  }
  return n;
}

// Whether `later` stacks above `current`: at the first level where the two
// chains differ, the greater depth is higher; an ancestor is never higher.
bool StacksAbove(KelCIH* later, KelCIH* current) {
  KelCIH* a[kKelMaxNesting + 2];
  KelCIH* b[kKelMaxNesting + 2];
  int na = ChainOf(later, a), nb = ChainOf(current, b);
  for (int i = 0; i < na && i < nb; ++i)
    if (a[i] != b[i]) return a[i]->Depth() > b[i]->Depth();
  return false;
}

// An instance counts as its own ancestor here.
bool IsAncestor(KelCIH* ancestor, KelCIH* c) {
  for (int hops = 0; c && hops <= kKelMaxNesting; c = c->parent, ++hops)
    if (c == ancestor) return true;
  return false;
}

// --- buttons -----------------------------------------------------------------

float ButtonF32(KelMovieImage* m, std::uint32_t off) {
  std::uint32_t bits = m->U32(off);
  float f;
  // Copies the bits, because the word holds a float's pattern and a numeric conversion would give
  // another value.
  std::memcpy(&f, &bits, 4);
  return f;
}

// A horizontal ray from the point crosses an odd number of the edges.
bool InTriangle(const float* v, float x, float y) {
  bool inside = false;
  // j trails i by one corner, so the edges are 2-0, 0-1 and 1-2, and either winding works.
  for (int i = 0, j = 2; i < 3; j = i++) {
    float xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
    // The first test lets through only edges whose ends lie on different sides of y, so yj - yi
    // cannot be 0 in the division. As it is strict at one end only, a corner at exactly y is not
    // counted twice.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Applies a 2x3 matrix with the translation in its last two entries: {2, 0, 0, 2, 10, 20} takes
// (3, 4) to (16, 28).
void Apply(const float* m, float x, float y, float* out) {
  out[0] = m[0] * x + m[2] * y + m[4];
  out[1] = m[1] * x + m[3] * y + m[5];
}

// Tests one hit record. Its matrix, at offset 12, is combined with the button's world matrix, and
// the geometry is carried into world space to meet the point there. Characters other than shapes
// and edit texts, and ones that do not resolve, are never hit.
bool RecordHit(KelMovieImage* m, std::uint32_t button, std::uint32_t rec, const float* world, float x, float y) {
  float recordMatrix[6], combined[6];
  for (int i = 0; i < 6; ++i) recordMatrix[i] = ButtonF32(m, rec + 12 + 4u * static_cast<unsigned>(i));
  KelMatrixMultiply(world, recordMatrix, combined);
  KelMovieImage* cm = nullptr;
  int ci = -1;
  // The character may belong to another movie, so its type and bounds are read through cm, while
  // the record and the triangles stay with m.
  if (!m->Resolve(static_cast<int>(m->U32(rec + 4)), &cm, &ci)) return false;
  std::uint32_t ch = cm->CharacterOffset(ci);
  std::uint32_t type = cm->U32(ch);
  if (type == KEL_CHAR_SHAPE) {
    // The triangles come from the button's own data, not from the shape; the shape's type only
    // selects this branch.
    std::uint32_t count = m->U32(button + 28), vertices = m->U32(button + 36), tris = m->U32(button + 40);
    for (std::uint32_t t = 0; t < count; ++t) {
      float v[6];
      for (int k = 0; k < 3; ++k) {
        // Three 16-bit indices a triangle (the linker checked them).
        std::uint32_t at = tris + 6 * t + 2u * static_cast<unsigned>(k);
        // U32 is given a word-aligned offset, and bit 1 of the original one selects the half. With
        // tris a multiple of 4, the second index of triangle 0 is at tris + 2: the word at tris,
        // upper half.
        std::uint32_t word = m->U32(at & ~3u);
        auto index = static_cast<std::uint16_t>((at & 2u) ? word >> 16 : word & 0xffff);
        Apply(combined, ButtonF32(m, vertices + 8u * index), ButtonF32(m, vertices + 8u * index + 4), v + 2 * k);
      }
      if (InTriangle(v, x, y)) return true;
    }
    return false;
  }
  if (type == KEL_CHAR_EDIT_TEXT) {
    // All four corners are transformed, so a rotated or skewed field is still tested by its real
    // outline.
    float l = ButtonF32(cm, ch + 8), t = ButtonF32(cm, ch + 12), r = ButtonF32(cm, ch + 16), b = ButtonF32(cm, ch + 20);
    float c[8];
    Apply(combined, l, t, c);
    Apply(combined, r, t, c + 2);
    Apply(combined, r, b, c + 4);
    Apply(combined, l, b, c + 6);
    // c starts with the corners left-top, right-top and right-bottom, which already form the first
    // triangle. This is the other half: left-top, right-bottom, left-bottom.
    float second[6] = {c[0], c[1], c[4], c[5], c[6], c[7]};
    return InTriangle(c, x, y) || InTriangle(second, x, y);
  }
  return false;
}

KelCIH* ButtonUnderMouse() {
  KelAnimationPoolData& p = PoolData();
  float x = static_cast<float>(p.mouseX), y = static_cast<float>(p.mouseY);
  // Walks the recorded hits from the last to the first, so where buttons overlap the later entry
  // wins. Dead buttons and those outside the modal root are passed over and do not block what lies
  // beneath.
  for (int i = p.hitCount - 1; i >= 0; --i) {
    KelCIH* b = p.hits[i].button;
    if (!b->Live() || !InsideModal(b)) continue;
    if (KelButtonHitTest(b, p.hits[i].matrix, x, y)) return b;
  }
  return nullptr;
}

void QueueAt(KelValue* thisValue, KelValue* function, std::uint32_t word, bool front) {
  // The word reaches the queued call through inputEvent, so it is swapped in just for the
  // queueing. Without the restore, later handlers of this tick's word would see the made-up one.
  std::uint32_t saved = Interp().inputEvent;
  Interp().inputEvent = word;
  KelQueueCall(thisValue, function, 0, front);
  Interp().inputEvent = saved;
}

// Carries out everything a transition sets off and runs the queue before returning. Scripts may
// therefore have removed buttons or changed the focus by the time a caller goes on.
void Transition(KelCIH* button, std::uint32_t transition) {
  KelCharacterButtonInst* b = button->Button();
  if (!b || !button->Live()) return;
  KelMovieImage* m = b->character.movie;
  std::uint32_t ch = b->character.offset;
  KelCIH* parent = button->parent;
  // 1. The button actions of the transition, on the button's parent.
  std::uint32_t actions = m->U32(ch + 52), table = m->U32(ch + 56);
  // An entry is 8 bytes: the condition word, then the offset of the action block. Masking with
  // 0x7f keeps the key code in the higher bits from matching a transition.
  for (std::uint32_t a = 0; a < actions; ++a)
    if ((m->U32(table + 8 * a) & 0x7f & transition) && parent) KelQueueBlock(parent, m, m->U32(table + 8 * a + 4), false);
  // 2. Handlers the button's parent holds under the handler names.
  static const std::uint32_t kFlagOf[7][2] = {{kTrPress, kEvPress},       {kTrRelease, kEvRelease},
                                              {kTrReleaseOutside, kEvReleaseOutside}, {kTrRollOver, kEvRollOver},
                                              {kTrRollOut, kEvRollOut},   {kTrDragOver, kEvDragOver},
                                              {kTrDragOut, kEvDragOut}};
  std::uint32_t events = 0;
  for (const auto& f : kFlagOf)
    if (transition & f[0]) events |= f[1];
  // The mask avoids the name lookups when no handler was noted for the event. The function itself
  // is still fetched from the parent at call time, so a reassigned handler takes effect.
  if ((events & b->handlerMask) && parent && parent->GetHash()) {
    for (const ButtonHandler& h : kButtonHandlers) {
      if (!(h.flag & events & b->handlerMask)) continue;
      KelValue* f = parent->GetHash()->Get(*StringPool::GetString(h.code));
      // The mask only says that a name was set; its value may since have become something that
      // cannot be called. The call has the button as this and goes to the front of the queue,
      // ahead of the actions queued above.
      if (f && f->IsDefined() && (f->GetType() == KEL_TYPE_SCRIPT_FUNCTION || f->GetType() == KEL_TYPE_NATIVE_FUNCTION))
        QueueAt(button, f, 5u | (h.type << 10), true);
    }
  }
  // 3. The transition's sound: slots for roll out, roll over, press, release.
  int slot = transition == kTrRollOut ? 0 : transition == kTrRollOver ? 1 : transition == kTrPress ? 2
           : transition == kTrRelease ? 3 : -1;
  std::uint32_t sounds = m->U32(ch + 60);
  KelUserFunctions* host = KelHostFunctions();
  // An absent sound table, host or callback leaves the transition silent, as does a slot index of
  // 0. The drag transitions and release outside have no slot.
  if (slot >= 0 && sounds && host && host->startSound) {
    KelMovieImage* sm = nullptr;
    int si = -1;
    auto index = static_cast<int>(m->U32(sounds + 4u * static_cast<unsigned>(slot)));
    if (index > 0 && m->Resolve(index, &sm, &si) && sm->U32(sm->CharacterOffset(si)) == KEL_CHAR_SOUND && sm->Handle(si))
      host->startSound(sm->Handle(si), 0);
  }
  // 4. At once.
  KelRunQueue();
}

void StateAndTransition(KelCIH* button, int state, std::uint32_t transition) {
  if (!LiveInstance(button)) return;
  // The state changes first, because Transition runs scripts and they should find the button in
  // its new state.
  KelSetButtonState(button, state);
  Transition(button, transition);
}

// Answers 0 for anything that is not a button. The values used in this file are 1 for left alone,
// 2 for over and 4 for pressed.
int ButtonStateOf(KelValue* v) {
  KelCIH* c = AsInstance(v);
  KelCharacterButtonInst* b = c ? c->Button() : nullptr;
  return b ? b->state : 0;
}

// Lets the focus follow the mouse. The focus is shared with keyboard navigation, so moving the
// mouse can take it from a button chosen by key.
void ButtonsUnderMouse() {
  KelAnimationPoolData& p = PoolData();
  KelCIH* under = ButtonUnderMouse();
  KelValue* focus = p.focused;
  // While pressed, the focus stays put. Leaving the button takes it from state 4 to 2 with a drag
  // out, and coming back takes it from 2 to 4 with a drag over, so each crossing is reported once.
  if (p.focusPressed) {
    if (LiveInstance(focus)) {
      KelCIH* f = AsInstance(focus);
      if (ButtonStateOf(f) == 4 && under != f) StateAndTransition(f, 2, kTrDragOut);
      else if (ButtonStateOf(f) == 2 && under == f) StateAndTransition(f, 4, kTrDragOver);
    } else if (under) {
      // The press began with nothing focused. The button below gets the transition, but neither
      // its state nor the focus changes.
      Transition(under, kTrDragOver);
    }
    return;
  }
  if (under == focus) return;
  if (LiveInstance(focus)) StateAndTransition(AsInstance(focus), 1, kTrRollOut);
  // Also runs with null, so moving off all buttons clears the focus.
  HoldIn(p.focused, under);
  if (under) StateAndTransition(under, 2, kTrRollOver);
}

// --- focus ---------------------------------------------------------------------

// "item3_2": column 3, row 2.
bool GridName(KelCIH* c, int* column, int* row) {
  const char* s = c->name.c_str();
  int n = static_cast<int>(c->name.Size());
  int i = n;
  while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
  if (i == n || i == 0 || s[i - 1] != '_') return false;
  int underscore = i - 1, j = underscore;
  while (j > 0 && s[j - 1] >= '0' && s[j - 1] <= '9') --j;
  if (j == underscore) return false;
  // Accumulation stops once a value reaches a million, so a long run of digits cannot overflow,
  // and the scores built from it still fit an int.
  long col = 0, r = 0;
  for (int k = j; k < underscore && col < 1000000; ++k) col = col * 10 + (s[k] - '0');
  for (int k = i; k < n && r < 1000000; ++k) r = r * 10 + (s[k] - '0');
  *column = static_cast<int>(col);
  *row = static_cast<int>(r);
  return true;
}

bool NavigableKind(KelCIH* c) {
  int t = c->GetType();
  return t == KEL_TYPE_CIH_SPRITE || t == KEL_TYPE_CIH_BUTTON || t == KEL_TYPE_CIH_MOVIE;
}

KelCIH* SearchGrid(KelCIH* container, KelCIH* start, int key, int budget);

// The best candidate among the container's named members, or null.
KelCIH* BestIn(KelCIH* container, KelCIH* start, int key) {
  KelNativeHash* vars = container->GetHash();
  if (!vars || vars->IsEmpty()) return nullptr;
  int sc = 0, sr = 0;
  if (start && !GridName(start, &sc, &sr)) return nullptr;  // nothing to measure from
  KelCIH* best = nullptr;
  int bestScore = 0;
  for (int i = vars->FirstUsed(); i >= 0; i = vars->NextUsed(i)) {
    KelCIH* c = AsInstance(vars->GetAt(i));
    int col = 0, row = 0;
    // A variable may refer to an instance that lives elsewhere; the parent test keeps those out.
    if (!c || c == start || !c->Live() || c->parent != container || !NavigableKind(c) || !GridName(c, &col, &row) ||
        !InsideModal(c))
      continue;
    if (!start) return c;
    int dc = col - sc, dr = row - sr, score;
    auto abs = [](int v) { return v < 0 ? -v : v; };
    if (key == kKeyLeft || key == kKeyRight) {
      if (key == kKeyLeft ? dc >= 0 : dc <= 0) continue;
      // A step off the line costs ten steps along it. Going right from column 1, row 1, a button
      // at 4,1 scores 3 and beats one at 2,2, which scores 1 * 10 + 1 = 11.
      score = abs(dr) * 10 + abs(dc);
    } else {
      if (key == kKeyUp ? dr >= 0 : dr <= 0) continue;
      score = abs(dc) * 10 + abs(dr);
    }
    // On equal scores the member found first stays.
    if (!best || score < bestScore) {
      best = c;
      bestScore = score;
    }
  }
  return best;
}

KelCIH* SearchGrid(KelCIH* container, KelCIH* start, int key, int budget) {
  // Each step down into a clip or up to a parent uses one unit of the budget, so the search ends
  // even if it keeps moving between levels.
  for (; container && budget > 0; --budget) {
    KelCIH* won = BestIn(container, start, key);
    if (won && won->GetType() == KEL_TYPE_CIH_BUTTON) return won;
    // A clip that wins is searched in turn, from no start; one that yields
    // nothing is left as the start one level up.
    if (won) {
      start = nullptr;
      container = won;
      continue;
    }
    start = container;
    // From here the container that gave nothing is measured by its own grid name against its
    // siblings, in the same direction.
    container = container->parent;
  }
  return nullptr;
}

// Looks for a direction variable on the button's parent that overrides the grid. It may hold an
// instance, a path, or a function that is called on every navigation. An unset variable or an
// unusable target gives null, and Navigate then falls back to the grid.
KelCIH* ExplicitTarget(KelCIH* focus, int key) {
  KelCIH* parent = focus->parent;
  KelNativeHash* vars = parent ? parent->GetHash() : nullptr;
  if (!vars) return nullptr;
  StringCode code = key == kKeyLeft ? SC__left : key == kKeyRight ? SC__right : key == kKeyUp ? SC__up : SC__down;
  KelValue* v = vars->Get(*StringPool::GetString(code));
  if (!v || !v->IsDefined()) return nullptr;
  KelValue* result = nullptr;
  bool popResult = false;
  int type = v->GetType();
  if (type == KEL_TYPE_SCRIPT_FUNCTION || type == KEL_TYPE_NATIVE_FUNCTION) {
    KelCallFunctionValue(v, parent, 0);
    // The call's result is the top of the interpreter's stack. It is popped only after the checks
    // below have looked at it.
    result = Interp().stackAt(0);
    popResult = true;
  } else if (KelString* s = KelString::OfStringValue(v)) {
    // A path relative to the parent; buttons have no variables, so the
    // path is read as a variable rather than resolved as a target.
    result = Interp().getVariable(parent, nullptr, s->GetText(), false, false);
  } else {
    result = v;
  }
  KelCIH* target = AsInstance(result);
  if (target && !(target->Live() && NavigableKind(target) && InsideModal(target))) target = nullptr;
  if (popResult) Interp().stackPop();
  return target;
}

void MoveFocus(KelCIH* to) {
  KelAnimationPoolData& p = PoolData();
  // When the search finds nothing, the focus stays where it is.
  if (!to || to == p.focused) return;
  if (LiveInstance(p.focused)) StateAndTransition(AsInstance(p.focused), 1, kTrRollOut);
  HoldIn(p.focused, to);
  StateAndTransition(to, 2, kTrRollOver);
}

// Moves the focus one step. A focus that is gone or has no grid name cannot be measured from, so
// the first usable grid button in the pool's list takes over.
void Navigate(int key) {
  KelAnimationPoolData& p = PoolData();
  int col, row;
  KelCIH* focus = AsInstance(p.focused);
  if (!focus || !focus->Live() || !GridName(focus, &col, &row)) {
    if (LiveInstance(p.focused)) StateAndTransition(AsInstance(p.focused), 1, kTrRollOut);
    HoldIn(p.focused, nullptr);
    for (int i = 0; i < p.buttons.slots; ++i) {
      KelCIH* b = AsInstance(p.buttons.items[i]);
      if (b && b->Live() && InsideModal(b) && GridName(b, &col, &row)) {
        HoldIn(p.focused, b);
        StateAndTransition(b, 2, kTrRollOver);
        break;
      }
    }
    // Read again because the roll over above has run scripts. The step below then starts from this
    // button, so the same key press can both choose it and move on.
    focus = AsInstance(p.focused);
    if (!focus) return;
  }
  KelCIH* next = nullptr;
  if (KelCIH* explicitTarget = ExplicitTarget(focus, key)) {
    // A clip given as the explicit target is searched from no start, so its first grid button is
    // taken, not the nearest.
    next = explicitTarget->GetType() == KEL_TYPE_CIH_BUTTON ? explicitTarget
                                                            : SearchGrid(explicitTarget, nullptr, key, kKelMaxNesting);
  } else {
    next = SearchGrid(focus->parent, focus, key, kKelMaxNesting);
  }
  MoveFocus(next);
}

void FocusKeys(const Word& w) {
  KelAnimationPoolData& p = PoolData();
  if (w.position) return;
  // The device is not tested, so mouse and keyboard share one pressed state.
  if (w.key == kKeyActivate && (w.type == kTypeDown || w.type == kTypeUp)) {
    KelCIH* focus = LiveInstance(p.focused) ? AsInstance(p.focused) : nullptr;
    if (!focus) {
      // With nothing focused the press is still remembered; ButtonsUnderMouse relies on it to
      // report drag over.
      p.focusPressed = w.type == kTypeDown;
      return;
    }
    // Testing the flag keeps a repeated down without an up between from pressing the button twice.
    if (w.type == kTypeDown && !p.focusPressed) {
      p.focusPressed = true;
      StateAndTransition(focus, 4, kTrPress);
    } else if (w.type == kTypeUp && p.focusPressed) {
      // Cleared before the transition, so scripts run by the release already see the key as up.
      p.focusPressed = false;
      int state = ButtonStateOf(focus);
      if (state == 2) {
        // The mouse left it while pressed.
        StateAndTransition(focus, 1, kTrReleaseOutside);
        // The button is still focused, so it goes back to state 2. It then gets a release if its
        // parent is the clip being dragged, since such a button did not really lose the mouse, and
        // a roll over otherwise.
        KelSetButtonState(focus, 2);
        if (PoolData().drag.clip != focus->parent) Transition(focus, kTrRollOver);
        else Transition(focus, kTrRelease);
      } else if (state == 4) {
        StateAndTransition(focus, 2, kTrRelease);
      }
    }
    return;
  }
  // Direction keys are ignored during a press, so the focus cannot move off a button that still
  // waits for its release.
  bool direction = w.key == kKeyLeft || w.key == kKeyRight || w.key == kKeyUp || w.key == kKeyDown;
  if (direction && w.type == kTypeDown && !p.focusPressed) Navigate(w.key);
}

// --- listeners -----------------------------------------------------------------

void CallListeners(KelStageSet& set, StringCode code, bool skipTextFields) {
  const GWStringC& name = *StringPool::GetString(code);
  for (int i = 0; i < set.slots; ++i) {
    KelValue* l = set.items[i];
    if (!l || !l->IsDefined()) continue;
    if (skipTextFields && l->GetType() == KEL_TYPE_CIH_TEXT_FIELD) continue;
    KelValue* f = KelGetMember(l, name);
    if (!f || f->GetType() != KEL_TYPE_SCRIPT_FUNCTION) continue;
    auto* fn = static_cast<KelScriptFunctionBase*>(f);
    KelValue* use = fn;
    // A function bound to another object is cloned with the listener as its target. If no clone
    // can be made, the original is used.
    if (fn->GetTarget() != l)
      if (KelScriptFunctionBase* copy = fn->Clone(l)) use = copy;
    KelQueueCall(l, use, static_cast<KelScriptFunctionBase*>(use)->GetParameterCount(), false);
  }
}

void Listeners(const Word& w) {
  KelAnimationPoolData& p = PoolData();
  // Wheel words end here: the key field carries a count, not a key, and must not reach the
  // listeners below.
  if (w.type == kTypeWheelForward || w.type == kTypeWheelBack) {
    CallListeners(p.mouseListeners, SC_onMouseWheel, true);
    // A text field under the mouse scrolls: the word's count is written to
    // its scroll property (which clamps it), negated for the back turn.
    KelCIH* hit = LiveInstance(p.hit) ? AsInstance(p.hit) : nullptr;
    if (hit && hit->GetType() == KEL_TYPE_CIH_TEXT_FIELD) {
      // Not static: the runtime's strings go with its heap at shutdown.
      const GWStringC scroll("scroll");
      KelValue* lines = KelInteger::Create(w.type == kTypeWheelBack ? -w.key : w.key);
      // The new integer is held across the call, so that it is freed afterwards unless the field
      // kept it.
      lines->AddRef();
      hit->SetBuiltinMember(hit, scroll, lines);
      lines->Release();
    }
    return;
  }
  bool primaryMouse = w.device == kMouseDevice && !w.position && w.key == kKeyActivate;
  if (primaryMouse) {
    if (w.type == kTypeDown) CallListeners(p.mouseListeners, SC_onMouseDown, false);
    if (w.type == kTypeUp) CallListeners(p.mouseListeners, SC_onMouseUp, false);
    return;
  }
  // Reached by keys and by mouse buttons other than the primary one. A position word has neither
  // type and calls no listener.
  if (w.type == kTypeDown) CallListeners(p.keyListeners, SC_onKeyDown, false);
  if (w.type == kTypeUp) CallListeners(p.keyListeners, SC_onKeyUp, false);
}

// --- clip events ---------------------------------------------------------------------

void Dispatch(KelValue* v, std::uint32_t flag, std::uint32_t word) {
  if (KelCIH* c = AsInstance(v); c && c->Live()) KelDispatch(c, flag, word, true);
}

// The first button with a key condition for the key queues that action.
bool ButtonKey(int key) {
  KelAnimationPoolData& p = PoolData();
  for (int i = 0; i < p.buttons.slots; ++i) {
    KelCIH* b = AsInstance(p.buttons.items[i]);
    KelCharacterButtonInst* inst = b ? b->Button() : nullptr;
    if (!inst || !b->Live() || !InsideModal(b) || !b->parent) continue;
    KelMovieImage* m = inst->character.movie;
    std::uint32_t actions = m->U32(inst->character.offset + 52), table = m->U32(inst->character.offset + 56);
    for (std::uint32_t a = 0; a < actions; ++a)
      if (static_cast<int>((m->U32(table + 8 * a) >> 9) & 0x7f) == key) {
        KelQueueBlock(b->parent, m, m->U32(table + 8 * a + 4), false);
        return true;
      }
  }
  return false;
}

// Replays one word in a fixed order: mouse position, event clips, hit and press tracking, buttons,
// listeners, focus keys. The later steps use the position and hit target set by the earlier ones.
void ReplayWord(const Word& w, bool first) {
  KelAnimationPoolData& p = PoolData();
  // Set before any handler runs, so that scripts can ask which input they are answering.
  Interp().inputEvent = w.raw;
  if (w.position) {
    // The x coordinate is in bits 17 and up and y in the 15 bits above the position mark.
    p.mouseX = static_cast<int>(w.raw >> 17);
    p.mouseY = static_cast<int>((w.raw >> 2) & 0x7fff);
  }
  bool stick = w.key == kKelStickLeft || w.key == kKelStickRight;
  bool mouse = w.device == kMouseDevice;
  KelCIH* candidate = nullptr;
  bool keyTaken = false;
  // Hold every event clip across the pass: a handler run at once may
  // remove clips from the set.
  for (int i = 0; i < p.eventClips.slots; ++i) {
    KelCIH* c = AsInstance(p.eventClips.items[i]);
    if (!c || !c->Live() || !InsideModal(c)) continue;
    c->AddRef();
    if (first && VisibleChain(c) &&
        ((c->GetType() == KEL_TYPE_CIH_TEXT_FIELD && p.textFieldWheel) || KelHasEventHandler(c, kEvMouseEvents)) &&
        MouseInside(c)) {
      // A candidate gives way to a clip stacked above it, but not to its own descendant, so the
      // outer clip keeps the mouse.
      if (!candidate || (!IsAncestor(candidate, c) && StacksAbove(c, candidate))) candidate = c;
    }
    bool field = c->GetType() == KEL_TYPE_CIH_TEXT_FIELD;
    if (mouse) {
      if (w.type == kTypeDown) KelDispatch(c, kEvMouseDown, w.raw, true);
      else if (w.type == kTypeUp) KelDispatch(c, kEvMouseUp, w.raw, true);
      else if (w.type == kTypeMove && !field) KelDispatch(c, kEvMouseMove, w.raw, true);
    } else if (!field && w.type == kTypeDown) {
      KelDispatch(c, kEvKeyDown, w.raw, false);
      // Offered to one clip after another until a dispatch answers true; that also keeps ButtonKey
      // from using the key. Stick words are left out.
      if (!stick && !keyTaken) keyTaken = KelDispatch(c, kEvKeyPress, w.raw, false);
    } else if (!field && w.type == kTypeUp) {
      KelDispatch(c, kEvKeyUp, w.raw, false);
    }
    c->Release();
  }
  // A key no clip took goes to the buttons' key conditions. If one matches, the hit and press
  // tracking is skipped, but listeners and focus keys still get the word.
  bool consumed = !mouse && !stick && w.type == kTypeDown && !keyTaken && ButtonKey(w.key);
  if (!consumed) {
    // The hit target is chosen on the tick's first word and kept for the rest. No candidate clears
    // it.
    if (first) HoldIn(p.hit, candidate);
    KelCIH* hit = LiveInstance(p.hit) ? AsInstance(p.hit) : nullptr;
    KelCIH* pressed = AsInstance(p.pressed);
    // The branches from here on exclude each other, so a word leads to a release, a press, a drag
    // crossing or a change of roll over, but not to several of them.
    if (mouse && w.type == kTypeUp && pressed) {
      std::uint32_t flag;
      // During a drag the dragged clip itself gets the release wherever the mouse is. Without one,
      // the mouse must be inside the pressed clip and that clip must still be the hit target.
      if (p.drag.clip && p.drag.clip->IsDefined()) flag = pressed == p.drag.clip ? kEvRelease : kEvReleaseOutside;
      else flag = MouseInside(pressed) && pressed == hit ? kEvRelease : kEvReleaseOutside;
      // The next line drops the pool's reference before the handler runs, so the clip needs
      // another one to last through it.
      pressed->AddRef();
      HoldIn(p.pressed, nullptr);
      Dispatch(pressed, flag, w.raw);
      pressed->Release();
    } else if (mouse && w.type == kTypeDown && hit) {
      HoldIn(p.pressed, hit);
      Dispatch(hit, kEvPress, w.raw);
    } else if (pressed) {
      // While a clip is pressed, over only records whether the mouse is inside it, and each change
      // sends one drag out or drag over.
      if (p.over && !MouseInside(pressed)) {
        HoldIn(p.over, nullptr);
        Dispatch(pressed, kEvDragOut, w.raw);
      } else if (!p.over && MouseInside(pressed)) {
        HoldIn(p.over, pressed);
        Dispatch(pressed, kEvDragOver, w.raw);
      }
    } else if (hit && hit != p.over) {
      // The old target rolls out before the new one rolls over, and is held because its handler
      // may drop the last other reference.
      if (KelValue* old = p.over) {
        old->AddRef();
        Dispatch(old, kEvRollOut, w.raw);
        old->Release();
      }
      HoldIn(p.over, hit);
      Dispatch(hit, kEvRollOver, w.raw);
    } else if (p.over && p.over != hit && !MouseInside(AsInstance(p.over))) {
      KelValue* old = p.over;
      old->AddRef();
      HoldIn(p.over, nullptr);
      Dispatch(old, kEvRollOut, w.raw);
      old->Release();
    }
  }
  if (mouse) ButtonsUnderMouse();
  Listeners(w);
  FocusKeys(w);
}

}  // namespace

// Tests a world-space point against the button's 68-byte records, using only those with bit 0x8
// set. One hit is enough; a null pointer or an instance that is no button is a miss.
bool KelButtonHitTest(KelCIH* button, const float* world, float x, float y) {
  KelCharacterButtonInst* b = button ? button->Button() : nullptr;
  if (!b) return false;
  KelMovieImage* m = b->character.movie;
  std::uint32_t ch = b->character.offset;
  std::uint32_t n = m->U32(ch + 44), records = m->U32(ch + 48);
  for (std::uint32_t r = 0; r < n; ++r) {
    std::uint32_t rec = records + 68 * r;
    if ((m->U32(rec) & 0x8u) && RecordHit(m, ch, rec, world, x, y)) return true;
  }
  return false;
}

// Keeps the point where the clip was grabbed under the mouse, within the drag limits. A limit of
// -9999 leaves that side open. With the mouse at 300, a grab offset of 20 and a right limit of
// 250, x becomes 280 and then 250.
void KelDragStep() {
  if (!g_kelPool) return;
  KelDragState& d = PoolData().drag;
  KelCIH* c = AsInstance(d.clip);
  if (!c || !c->Live()) return;
  float x = static_cast<float>(PoolData().mouseX) - d.grabX, y = static_cast<float>(PoolData().mouseY) - d.grabY;
  if (d.left != -9999 && x < d.left) x = d.left;
  if (d.right != -9999 && x > d.right) x = d.right;
  if (d.top != -9999 && y < d.top) y = d.top;
  if (d.bottom != -9999 && y > d.bottom) y = d.bottom;
  c->matrix[4] = x;
  c->matrix[5] = y;
  c->state |= KelCIH::kScriptTransform;
}

void KelReplayInput() {
  KelInputLog* log = KelGetInputLog();
  if (!g_kelPool || !log) return;
  // Words logged by handlers the replay runs wait for the next tick.
  int count = log->count;
  // Tests the log's own count as well, so the replay stops if a handler shortens the log. Only
  // index 0 lets ReplayWord choose a new hit target.
  for (int i = 0; i < count && i < log->count; ++i) ReplayWord(DecodeWord(log->words[i]), i == 0);
  log->count = 0;
}

// Keeps the mask that Transition consults in step with the handler names a script sets or removes.
// Names match without regard to case, and unknown ones change nothing.
void KelNoteButtonHandler(KelCharacterButtonInst* button, const GWStringC& name, bool set) {
  for (const MaskName& m : kButtonMaskNames)
    if (name.EqualNoCase(*StringPool::GetString(m.code))) {
      button->handlerMask = set ? (button->handlerMask | m.flag) : (button->handlerMask & ~m.flag);
      return;
    }
}

void KelAddListener(bool mouse, KelValue* listener) {
  if (!g_kelPool || !listener || !listener->IsDefined()) return;
  KelStageSet& set = mouse ? PoolData().mouseListeners : PoolData().keyListeners;
  // A listener is entered once however often it is added, so it is called once per event.
  if (!set.Contains(listener)) set.Add(listener);
}

// Answers whether the listener was registered, so removing it a second time gives false.
bool KelRemoveListener(bool mouse, KelValue* listener) {
  if (!g_kelPool || !listener) return false;
  KelStageSet& set = mouse ? PoolData().mouseListeners : PoolData().keyListeners;
  if (!set.Contains(listener)) return false;
  set.Remove(listener);
  return true;
}

// May be called repeatedly for the same clip; a second entry would have each event dispatched to
// it twice.
void KelEnrolEventClip(KelCIH* c) {
  if (g_kelPool && c && !PoolData().eventClips.Contains(c)) PoolData().eventClips.Add(c);
}

// Null lifts the restriction, since InsideModal then accepts every instance.
void KelSetModalRoot(KelValue* root) {
  if (g_kelPool) HoldIn(PoolData().modalRoot, root);
}

// The pointer comes back without a reference of its own, so a caller that keeps it has to add one.
// It is null before the pool exists or when nothing is focused.
KelValue* KelFocus() { return g_kelPool ? PoolData().focused : nullptr; }
KelValue* KelHitTarget() { return g_kelPool ? PoolData().hit : nullptr; }
