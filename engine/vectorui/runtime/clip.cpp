// The movie-clip properties (_x ... _ymouse) and methods (gotoAndPlay,
// attachMovie, getBounds ...) that the member slots of an instance answer.
#include <cmath>
#include <cstring>

#include "engine/vectorui/runtime/builtins.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/draw.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/nativehash.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/scope.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/stringpool.h"
#include "engine/vectorui/runtime/textfield.h"
#include "engine/vectorui/runtime/textformat.h"

namespace {

// Gives display instances their script face: the underscore properties and the clip methods.
// KelCIH's two member functions at the end are the way in; they turn a name into a property code
// or a native method, and the properties read or write the instance's matrix, colour and state
// directly. Changes to position, size, rotation or alpha also set kScriptTransform, marking the
// transform as the script's. The methods check that the instance is still live, and those that
// place new instances hold references meanwhile, because the work can run script that removes
// them.
enum ClipProp {
  kPropX = 1, kPropY, kPropXScale, kPropYScale, kPropCurrentFrame, kPropTotalFrames, kPropAlpha, kPropVisible,
  kPropWidth, kPropHeight, kPropRotation, kPropTarget, kPropFramesLoaded, kPropName, kPropDropTarget, kPropUrl,
  kPropXMouse = 21, kPropYMouse = 22,
};

struct ClipKeyword {
  const char* name;
  int code;
};
// Matched exactly: letter case counts.
const ClipKeyword kClipProps[] = {
    {"_x", kPropX},           {"_y", kPropY},           {"_xscale", kPropXScale},   {"_yscale", kPropYScale},
    {"_currentframe", kPropCurrentFrame},                {"_totalframes", kPropTotalFrames},
    {"_alpha", kPropAlpha},   {"_visible", kPropVisible}, {"_width", kPropWidth},   {"_height", kPropHeight},
    {"_rotation", kPropRotation},                         {"_target", kPropTarget},
    {"_framesloaded", kPropFramesLoaded},                 {"_name", kPropName},     {"_url", kPropUrl},
    {"_xmouse", kPropXMouse}, {"_ymouse", kPropYMouse},
};

// The codes start at 1, which leaves 0 free to mean that the name is no property. Names without a
// leading underscore are turned away before the table is searched.
int ClipPropOf(const GWStringC& n) {
  if (n.Size() < 2 || n.c_str()[0] != '_') return 0;
  for (const ClipKeyword& k : kClipProps)
    if (!std::strcmp(n.c_str(), k.name)) return k.code;
  return 0;
}

// Checks the kind only; the instance may already have been removed. LiveClip adds that test.
KelCIH* ClipOf(KelValue* v) { return v && KelIsDisplayType(v->GetType()) ? static_cast<KelCIH*>(v) : nullptr; }

// The world matrix, the level's applied last: where the walk draws it.
void WorldMatrix(KelCIH* c, float* w) {
  float m[6] = {1, 0, 0, 1, 0, 0};
  int hops = 0;
  // Goes from the instance up through its parents, each parent's matrix applied over the result so
  // far. The hop limit ends the walk on a chain nested too deeply.
  for (KelCIH* p = c; p && hops <= kKelMaxNesting; p = p->parent, ++hops) KelMatrixMultiply(p->matrix, m, m);
  std::memcpy(w, m, sizeof m);
}

float Length(float a, float b) { return std::sqrt(a * a + b * b); }

// Without rotation or skew the sign is kept, so a mirrored clip reads as negative. Otherwise the
// scale is the length of the x axis and cannot be negative.
float XScaleOf(const float* m) { return (m[1] == 0 && m[2] == 0) ? 100 * m[0] : 100 * Length(m[0], m[1]); }
// The determinant over the x length: the signed y scale whatever the angle.
float YScaleOf(const float* m) {
  if (m[1] == 0 && m[2] == 0) return 100 * m[3];
  // For the matrix 0, 2, -3, 0 the x length is 2 and the determinant is 6, so the y scale is 300.
  // An x axis of length zero falls back to m[3] instead of dividing by zero.
  float r = Length(m[0], m[1]);
  return r == 0 ? 100 * m[3] : 100 * (m[0] * m[3] - m[1] * m[2]) / r;
}

void Extent(KelCIH* c, float* w, float* h) {
  float b[4];
  KelInstanceBounds(c, b);
  *w = b[2] - b[0] < 0 ? 0 : b[2] - b[0];
  *h = b[3] - b[1] < 0 ? 0 : b[3] - b[1];
}

void SetXScale(float* m, float s) {
  // A turned clip keeps its angle: the x axis is cut to length 1 and then stretched. An axis of 0,
  // 2 set to 50 percent becomes 0, 0.5. An axis of length zero has no direction to keep and is
  // left alone.
  if (m[1] != 0 || m[2] != 0) {
    float r = Length(m[0], m[1]);
    if (r == 0) return;
    m[0] = m[0] / r * s / 100;
    m[1] = m[1] / r * s / 100;
  } else {
    m[0] = s / 100;
  }
}

void SetYScale(float* m, float s) {
  if (m[1] != 0 || m[2] != 0) {
    float r = Length(m[0], m[1]);
    if (r == 0) return;
    // The y axis is laid at a right angle to the x axis, so a former skew is lost. With an x axis
    // of 0, 2 and a scale of 300, it becomes -3, 0.
    m[2] = -s / 100 * m[1] / r;
    m[3] = s / 100 * m[0] / r;
  } else {
    m[3] = s / 100;
  }
}

// Applies one property write. The cases that end in break mark the transform as the script's
// below; those that return early leave that mark unset.
bool SetClipProperty(KelCIH* c, int prop, KelValue* value) {
  float f = static_cast<float>(ToFloat(value));
  float* m = c->matrix;
  switch (prop) {
    case kPropX: m[4] = f; break;
    case kPropY: m[5] = f; break;
    case kPropXScale: SetXScale(m, f); break;
    case kPropYScale: SetYScale(m, f); break;
    // Percent becomes a multiplier, so 50 is stored as 0.5. Negative values become 0, but there is
    // no upper limit.
    case kPropAlpha: c->colour[0] = f < 0 ? 0 : f / 100; break;
    case kPropVisible:
      c->state = f > 0.5f ? (c->state | KelCIH::kVisible) : (c->state & ~KelCIH::kVisible);
      // Script lets the timeline move it again.
      c->state &= ~KelCIH::kScriptTransform;
      return true;
    case kPropRotation: {
      // Angles above 180 are brought down by one turn, so 270 is kept as -90.
      float v = f > 180 ? f - 360 : f;
      // The angle is remembered as given, so that reading _rotation answers it instead of working
      // it out from the matrix.
      c->hasRotation = true;
      c->rotation = v;
      float xs = Length(m[0], m[1]);
      float ys = YScaleOf(m) / 100;
      // An unturned matrix gives its signed x scale, so a mirrored clip stays mirrored; the length
      // taken above has lost the sign.
      if (m[1] == 0 && m[2] == 0) xs = m[0];
      float rad = v * 0.01745329f;
      // The matrix is rebuilt from angle and scales, which drops any skew. At 90 degrees with
      // scales 2 and 3 it becomes 0, 2, -3, 0.
      m[0] = std::cos(rad) * xs;
      m[1] = std::sin(rad) * xs;
      m[2] = -std::sin(rad) * ys;
      m[3] = std::cos(rad) * ys;
      break;
    }
    case kPropWidth:
    case kPropHeight: {
      float ew, eh;
      Extent(c, &ew, &eh);
      float extent = prop == kPropWidth ? ew : eh;
      // A negative size, or an instance that has no extent to scale from, leaves everything as it
      // was.
      if (f < 0 || extent == 0) return true;
      float v = f == 0 ? 0.0001f : f;
      float k = v / extent > 0.0001f ? v / extent : 0.0001f;
      float r = Length(m[0], m[1]);
      if (m[1] == 0 && m[2] == 0) {
        // The scale grows by the ratio of wanted to current size: a clip 50 wide at 100 percent,
        // set to a width of 100, goes to 200 percent.
        float s = 100 * (prop == kPropWidth ? m[0] : m[3]) * k;
        if (prop == kPropWidth) SetXScale(m, s > 1.1322573f ? s : 1.1322573f);
        else SetYScale(m, s > 1.1322573f ? s : 1.1322573f);
      } else if (r != 0) {
        float current = prop == kPropWidth ? r : YScaleOf(m) / 100;
        float len = (v - extent) / extent + current;
        if (len < 1.1322573f) len = 1.1322573f;
        if (prop == kPropWidth) {
          m[0] = m[0] / r * len;
          m[1] = m[1] / r * len;
        } else {
          m[2] = -len * m[1] / r;
          m[3] = len * m[0] / r;
        }
      }
      break;
    }
    default: return true;  // read-only (_name among them): swallowed
  }
  c->state |= KelCIH::kScriptTransform;
  return true;
}

// Null means this kind of instance lacks the property, as with the frame counts on something
// without a timeline.
KelValue* GetClipProperty(KelCIH* c, int prop) {
  const float* m = c->matrix;
  KelCharacterSpriteInstBase* s = c->Sprite();
  switch (prop) {
    case kPropX: return KelFloat::Create(m[4]);
    case kPropY: return KelFloat::Create(m[5]);
    case kPropXScale: return KelFloat::Create(XScaleOf(m));
    case kPropYScale: return KelFloat::Create(YScaleOf(m));
    // Frames are counted from 0 inside and from 1 in script.
    case kPropCurrentFrame: return s ? KelInteger::Create(s->currentFrame + 1) : nullptr;
    case kPropTotalFrames:
    // Shares the answer of _totalframes, so the two are always equal.
    case kPropFramesLoaded: return s ? KelInteger::Create(s->FrameCount()) : nullptr;
    case kPropAlpha: return KelFloat::Create(c->colour[0] * 100);
    case kPropVisible: return KelBoolean::Create((c->state & KelCIH::kVisible) != 0);
    case kPropWidth:
    case kPropHeight: {
      float w, h;
      Extent(c, &w, &h);
      return KelFloat::Create(prop == kPropWidth ? w : h);
    }
    case kPropRotation: {
      if (c->hasRotation) return KelFloat::Create(c->rotation);
      if (m[1] == 0 && m[2] == 0) return KelFloat::Create(0.0f);
      float r = Length(m[0], m[1]);
      // acos gives only 0 to 180, so the sign comes from the y part of the x axis: an axis of 0,
      // -2 gives -90.
      float deg = std::acos(m[0] / r) * 57.29578f;
      return KelFloat::Create(m[1] < 0 ? -deg : deg);
    }
    case kPropTarget:
    case kPropUrl: {
      GWStringC path;
      if (prop == kPropTarget) KelSlashPath(c, path);
      else KelTargetPath(c, path);
      return KelString::Create(path);
    }
    case kPropName: return KelString::Create(c->name);
    case kPropXMouse:
    case kPropYMouse: {
      // The mouse in the instance's own space: the world matrix inverted.
      float w[6];
      WorldMatrix(c, w);
      float det = w[0] * w[3] - w[1] * w[2];
      // A clip scaled flat cannot be inverted, and both coordinates read as 0.
      if (det == 0) return KelFloat::Create(0.0f);
      float dx = static_cast<float>(KelMouseX()) - w[4], dy = static_cast<float>(KelMouseY()) - w[5];
      // With scale 2 and an offset of 10, 20, a mouse at 30, 40 gives distances of 20 and a
      // determinant of 4, hence 10, 10 in the clip's own space.
      float x = (w[3] * dx - w[2] * dy) / det, y = (w[0] * dy - w[1] * dx) / det;
      return KelFloat::Create(prop == kPropXMouse ? x : y);
    }
    default: return nullptr;
  }
}

// --- methods -----------------------------------------------------------------

KelValue* Arg(int i) { return KelActionInterpreter::Get()->stackAt(i); }
KelValue* Undefined() { return KelUndefined(); }

// Scripts can keep a reference to a removed clip; its methods then find null here and do nothing.
KelCIH* LiveClip(KelValue* self) {
  KelCIH* c = ClipOf(self);
  return c && c->Live() ? c : nullptr;
}
// Null also for live instances that have no timeline, such as text fields.
KelCharacterSpriteInstBase* SpriteOf(KelValue* self) {
  KelCIH* c = LiveClip(self);
  return c ? c->Sprite() : nullptr;
}

KelValue* MPlay(KelValue* self, int) {
  if (KelCharacterSpriteInstBase* s = SpriteOf(self)) s->SetPlaying(true);
  return Undefined();
}
KelValue* MStop(KelValue* self, int) {
  if (KelCharacterSpriteInstBase* s = SpriteOf(self)) s->SetPlaying(false);
  return Undefined();
}

// Goes to a frame number counted from 1 or to a label. Labels hold frames counted from 0, so one
// at 4 becomes 5 here and goes out as 4 again, just as the number 5 does.
void GotoArg(KelValue* self, int argc, bool play) {
  KelCharacterSpriteInstBase* s = SpriteOf(self);
  if (!s || argc < 1) return;
  KelValue* a = Arg(0);
  int frame;
  // A string is always taken as a label, so "5" looks for a label of that name. An unknown label
  // gives 0 and the clip stays where it is.
  if (KelString* text = KelString::OfStringValue(a)) {
    KelNativeHash* labels = s->character.movie->Labels(s->character.index);
    KelValue* f = labels ? labels->Get(text->GetText()) : nullptr;
    frame = f ? ToInteger(f) + 1 : 0;
  } else {
    frame = ToInteger(a);
  }
  if (frame < 1) return;
  KelCIH* c = ClipOf(self);
  KelGoTo(c, frame - 1);
  // Looked up again, because going to a frame can remove the clip and the earlier pointer would
  // then be stale.
  if (KelCharacterSpriteInstBase* after = SpriteOf(self)) after->SetPlaying(play);
}
KelValue* MGotoAndPlay(KelValue* self, int argc) {
  GotoArg(self, argc, true);
  return Undefined();
}
KelValue* MGotoAndStop(KelValue* self, int argc) {
  GotoArg(self, argc, false);
  return Undefined();
}
// Moves relative to the current frame and always leaves the clip stopped, even if it was playing.
void Step(KelValue* self, int by) {
  KelCharacterSpriteInstBase* s = SpriteOf(self);
  if (!s) return;
  KelGoTo(ClipOf(self), s->currentFrame + by);
  if (KelCharacterSpriteInstBase* after = SpriteOf(self)) after->SetPlaying(false);
}
KelValue* MNextFrame(KelValue* self, int) {
  Step(self, 1);
  return Undefined();
}
KelValue* MPrevFrame(KelValue* self, int) {
  Step(self, -1);
  return Undefined();
}

KelValue* MGetDepth(KelValue* self, int) {
  KelCIH* c = LiveClip(self);
  // Takes off the offset that attachMovie adds, so a clip attached at depth 5 reports 5.
  return c ? KelInteger::Create(c->Depth() - kKelScriptDepth) : Undefined();
}

// Accepts an instance, the name of one in the parent's variables, or a number. The root has no
// parent and cannot be moved.
KelValue* MSwapDepths(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c || argc != 1 || !c->parent) return Undefined();
  KelValue* a = Arg(0);
  KelCIH* other = ClipOf(a);
  bool byDepth = a->GetType() == KEL_TYPE_INTEGER || a->GetType() == KEL_TYPE_FLOAT;
  if (!other) {
    // A name that finds no instance changes nothing, since it is not read as a number either.
    if (KelString* s = KelString::OfStringValue(a)) {
      KelNativeHash* vars = c->parent->GetHash();
      other = vars ? ClipOf(vars->Get(s->GetText())) : nullptr;
    } else if (byDepth) {
      // The number is a display-list depth, with no script offset: the same
      // depth the move below takes, so the instance never lands on a
      // sibling's depth beside it.
      other = KelChildAtDepth(c->parent, ToInteger(a));
    }
  }
  // Only a live sibling swaps; another parent's instance is refused.
  if (other && other->Live() && other != c) {
    if (other->parent != c->parent) return Undefined();
    // Both depths are read before anything moves, because the first relink already changes one of
    // them. Instances at 3 and 7 end up at 7 and 3.
    int mine = c->Depth(), theirs = other->Depth();
    KelRelink(other, mine);
    KelRelink(c, theirs);
  } else if (!other && byDepth) {
    // No sibling there: the number is taken as the depth itself.
    KelRelink(c, ToInteger(a));
  }
  return Undefined();
}

// The character an export or import name gives in a movie, case aside.
bool FindSymbol(KelMovieImage* m, const GWStringC& symbol, bool imports, KelCharacterRef* out) {
  // Exports are searched before imports. A match that does not resolve lets the search go on,
  // while one that resolves to an empty place, offset 0, ends it as not found.
  for (int i = 0; i < m->ExportCount(); ++i)
    if (symbol.EqualNoCase(m->ExportName(i)) && m->Resolve(m->ExportIndex(i), &out->movie, &out->index)) {
      out->offset = out->movie->CharacterOffset(out->index);
      return out->offset != 0;
    }
  if (imports)
    for (int i = 0; i < m->ImportCount(); ++i)
      if (symbol.EqualNoCase(m->ImportSymbol(i)) && m->Resolve(m->ImportSlot(i), &out->movie, &out->index)) {
        out->offset = out->movie->CharacterOffset(out->index);
        return out->offset != 0;
      }
  return false;
}

// Creates an instance of an exported symbol inside the clip and answers it. Symbol, name and depth
// are required; a fourth argument can supply an init object.
KelValue* MAttachMovie(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c || !c->Sprite() || argc < 3) return Undefined();
  GWStringC symbol, name;
  ToString(Arg(0), symbol);
  ToString(Arg(1), name);
  int depth = ToInteger(Arg(2));
  KelValue* init = argc > 3 ? Arg(3) : nullptr;
  KelCharacterRef ch;
  bool found = FindSymbol(c->instance->character.movie, symbol, true, &ch);
  // The clip's own movie is searched with its imports, its ancestors' movies by exports only, and
  // the nearest one wins.
  for (KelCIH* p = c->parent; !found && p; p = p->parent)
    if (p->instance) found = FindSymbol(p->instance->character.movie, symbol, false, &ch);
  if (!found) return Undefined();
  KelPlaceArgs a;
  // Script depths are shifted by kKelScriptDepth, and getDepth takes the same amount off again.
  a.depth = depth + kKelScriptDepth;
  a.character = ch;
  a.name = name.c_str();
  a.replace = true;
  float zero = 0;
  a.ratio = &zero;
  a.initObject = init && init->IsDefined() ? init : nullptr;
  // Placing and processing can run script that removes this clip or the new one, so both are held
  // until that is over.
  c->AddRef();
  KelCIH* made = KelPlace(c, a, nullptr);
  if (made) made->AddRef();
  KelProcessNewInstances();
  c->Release();
  if (!made) return Undefined();
  // The result holds it now; the pending stack lets this hold go.
  made->Release();
  return made;
}

// Places a character made for script into the clip, the creator's count
// of it let go once an instance holds its own.
KelCIH* PlaceOwned(KelCIH* c, const std::uint32_t* record, int words, const GWStringC& name, int depth) {
  // The image starts with one count held here. It is released only after placing, so the character
  // cannot vanish before an instance holds it.
  KelMovieImage* image = KelMovieImage::CreateOwned(record, words);
  KelPlaceArgs a;
  a.depth = depth + kKelScriptDepth;
  a.character.movie = image;
  a.character.index = KelMovieImage::kOwnedIndex;
  a.character.offset = image->CharacterOffset(KelMovieImage::kOwnedIndex);
  a.name = name.c_str();
  a.replace = true;
  c->AddRef();
  KelCIH* made = KelPlace(c, a, nullptr);
  if (made) made->AddRef();
  // Must come before the live check below: processing may already have removed the instance, and
  // null is then the answer.
  KelProcessNewInstances();
  c->Release();
  image->ReleaseOwned();
  if (made) made->Release();  // the result value holds it from here
  return made && made->Live() ? made : nullptr;
}

KelValue* MCreateEmptyMovieClip(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c || !c->Sprite() || argc != 2) return Undefined();
  GWStringC name;
  ToString(Arg(0), name);
  // A sprite record with everything after its type at zero, so the new clip starts empty.
  const std::uint32_t record[5] = {KEL_CHAR_SPRITE, 0, 0, 0, 0};  // no frames
  KelCIH* made = PlaceOwned(c, record, 5, name, ToInteger(Arg(1)));
  // The class step ran at placement; from here it owns its character.
  if (KelCharacterSpriteInstBase* s = made ? made->Sprite() : nullptr) s->ownsCharacter = true;
  return made ? made : Undefined();
}

// Takes name, depth, x, y, width and height, and requires all six. Size and font size go into a
// made-up character record, the position into the matrix after placing.
KelValue* MCreateTextField(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c || !c->Sprite() || argc != 6) return Undefined();
  GWStringC name;
  ToString(Arg(0), name);
  int depth = ToInteger(Arg(1));
  float x = static_cast<float>(ToFloat(Arg(2))), y = static_cast<float>(ToFloat(Arg(3)));
  float w = static_cast<float>(ToFloat(Arg(4))), h = static_cast<float>(ToFloat(Arg(5)));
  std::uint32_t record[15] = {KEL_CHAR_EDIT_TEXT, 0};
  float size = 12.0f;
  // Copies the float's bits into the word; an assignment would convert the number to an integer.
  std::memcpy(&record[4], &w, 4);
  std::memcpy(&record[5], &h, 4);
  // The made character is no part of the movie: it names no font index;
  // the movie's first font is kept by name below.
  record[6] = 0xffffffffu;
  std::memcpy(&record[9], &size, 4);
  KelCIH* made = PlaceOwned(c, record, 15, name, depth);
  if (!made || made->GetType() != KEL_TYPE_CIH_TEXT_FIELD) return Undefined();
  auto* f = static_cast<KelCharacterTextInst*>(made->instance);
  f->borderColour = 0xff000000u;
  f->backgroundColour = 0xffffffffu;
  // Of the former options only the wheel flag stays, and the field is marked as owner of its
  // character.
  f->options = (f->options & KelCharacterTextInst::kWheel) | KelCharacterTextInst::kOwnsCharacter;
  if (KelMovieImage* m = c->instance->character.movie)
    for (int i = 0; i < m->CharacterCount(); ++i) {
      std::uint32_t at = m->CharacterOffset(i);
      // Slots without a character have offset 0 and are passed over. The search ends at the first
      // font, even if that one carries no name.
      if (!at || m->U32(at) != KEL_CHAR_FONT) continue;
      if (std::uint32_t text = m->U32(at + 8)) f->fontName = GWStringC(reinterpret_cast<const char*>(m->Bytes() + text));
      break;
    }
  made->matrix[4] = x;
  made->matrix[5] = y;
  // Left unmarked, so the transform does not count as set by script.
  made->state &= ~KelCIH::kScriptTransform;
  return made;
}

// The copy is not handed back: the result is undefined, and script reaches the copy by its name.
KelValue* MDuplicate(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c || argc < 2) return Undefined();
  GWStringC name;
  ToString(Arg(0), name);
  int depth = ToInteger(Arg(1));
  KelValue* init = argc > 2 && Arg(2)->IsDefined() ? Arg(2) : nullptr;
  // Held because the copying may run script that removes the original.
  c->AddRef();
  KelDuplicate(c, name, depth + kKelScriptDepth, init);
  c->Release();
  return Undefined();
}

KelValue* MRemove(KelValue* self, int) {
  KelCIH* c = LiveClip(self);
  // Also serves removeTextField. An instance without a parent is a root and is not removed.
  if (c && c->parent) KelRemoveClip(c);
  return Undefined();
}

// Expects the box as left, top, right, bottom, which is why xMax comes from index 2 and yMin from
// index 1.
KelValue* BoundsObject(const float* b) {
  KelObject* o = KelExtObject::CreateNewKelObject();
  o->Set(GWStringC("xMin"), KelFloat::Create(b[0]));
  o->Set(GWStringC("xMax"), KelFloat::Create(b[2]));
  o->Set(GWStringC("yMin"), KelFloat::Create(b[1]));
  o->Set(GWStringC("yMax"), KelFloat::Create(b[3]));
  return o;
}

KelValue* MGetBounds(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c || argc > 1) return Undefined();
  KelCIH* target = c;
  if (argc == 1) {
    target = ClipOf(Arg(0));
    if (!target || !target->IsDefined()) return Undefined();
  }
  float b[4];
  KelInstanceBounds(c, b);
  // Only the target's position is taken off, not its scale or rotation. A box from 110 to 160 seen
  // from a target at x 100 reads 10 to 60. Without an argument, the clip's own position is used.
  b[0] -= target->matrix[4];
  b[2] -= target->matrix[4];
  b[1] -= target->matrix[5];
  b[3] -= target->matrix[5];
  return BoundsObject(b);
}

// With one argument it tests the boxes of two clips, with more a point given as x and y. The
// answer is the number 1 or 0, never undefined.
KelValue* MHitTest(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c || argc < 1) return KelInteger::Create(0);
  float b[4];
  KelInstanceBounds(c, b);
  if (argc == 1) {
    KelCIH* t = ClipOf(Arg(0));
    if (!t) return KelInteger::Create(0);
    float o[4];
    KelInstanceBounds(t, o);
    // Boxes that merely touch at an edge count as overlapping.
    bool overlap = b[0] <= o[2] && o[0] <= b[2] && b[1] <= o[3] && o[1] <= b[3];
    return KelInteger::Create(overlap ? 1 : 0);
  }
  float x = static_cast<float>(ToFloat(Arg(0))), y = static_cast<float>(ToFloat(Arg(1)));
  if (argc > 2 && ToInteger(Arg(2)) != 0) {
    // The shape test is the host's; without one the box decides.
    KelUserFunctions* h = KelHostFunctions();
    if (h && h->shapeHitTest) return KelInteger::Create(h->shapeHitTest(x, y, c) ? 1 : 0);
  }
  return KelInteger::Create(x >= b[0] && x <= b[2] && y >= b[1] && y <= b[3] ? 1 : 0);
}

// Changes the point object in place and answers undefined. With scale 2 and an offset of 10, 20,
// the point 5, 5 becomes 20, 30.
KelValue* MLocalToGlobal(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c || argc < 1 || !Arg(0)->HasHash()) return Undefined();
  KelValue* point = Arg(0);
  KelValue* xv = KelGetMember(point, GWStringC("x"));
  KelValue* yv = KelGetMember(point, GWStringC("y"));
  // A point without x or y is left as it is.
  if (!xv || !yv || !xv->IsDefined() || !yv->IsDefined()) return Undefined();
  float w[6];
  WorldMatrix(c, w);
  // Both coordinates are read before either is written, since each result needs both old values.
  float x = static_cast<float>(ToFloat(xv)), y = static_cast<float>(ToFloat(yv));
  KelNativeHash* h = point->GetHash();
  h->Set(GWStringC("x"), KelFloat::Create(w[0] * x + w[2] * y + w[4]));
  h->Set(GWStringC("y"), KelFloat::Create(w[1] * x + w[3] * y + w[5]));
  return Undefined();
}

KelValue* MSetMask(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c || argc != 1) return Undefined();
  KelValue* a = Arg(0);
  if (KelCIH* mask = ClipOf(a); mask && mask->instance) {
    int former = mask->Depth();
    c->SetDepth(former);
    c->instance->clipDepth = former + 1;
  } else if (!a->IsDefined()) {
    // Passing undefined switches the clip depth off with -1. Other values that are no clip change
    // nothing.
    c->instance->clipDepth = -1;
  }
  return Undefined();
}

KelValue* MStartDrag(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c) return Undefined();
  KelDragState& d = KelDrag();
  // The new clip is held before the old one is released, as both may be the same clip and its
  // count could otherwise fall to zero in between.
  c->AddRef();
  if (d.clip) d.clip->Release();
  d.clip = c;
  bool lock = argc > 0 && ToInteger(Arg(0)) != 0;
  // The distance from the clip's origin to the mouse: a mouse at 130 on a clip at 100 gives 30.
  // With the lock argument it is 0.
  d.grabX = lock ? 0 : static_cast<float>(KelMouseX()) - c->matrix[4];
  d.grabY = lock ? 0 : static_cast<float>(KelMouseY()) - c->matrix[5];
  d.left = d.top = d.right = d.bottom = -9999;
  if (argc > 1) {
    float* sides[4] = {&d.left, &d.top, &d.right, &d.bottom};
    // The sides stay at -9999 only when no limit is given at all; once there is one, each missing
    // side becomes 0.
    for (int i = 0; i < 4; ++i) *sides[i] = argc > 1 + i ? static_cast<float>(ToFloat(Arg(1 + i))) : 0;
  }
  return Undefined();
}

KelValue* MLoadMovie(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c || argc < 1) return Undefined();
  GWStringC url;
  ToString(Arg(0), url);
  std::size_t n = url.Size();
  const char* t = url.c_str();
  // Accepts names ending in .swf in either letter case; setting bit 0x20 folds the letters to
  // small ones.
  bool swf = n >= 4 && (t[n - 4] == '.') && (t[n - 3] | 0x20) == 's' && (t[n - 2] | 0x20) == 'w' &&
             (t[n - 1] | 0x20) == 'f';
  // Empty text is let through and unloads, just as unloadMovie does; other names without the
  // ending are ignored.
  if (n != 0 && !swf) return Undefined();
  GWStringC movie;
  // The movie is known by its name without the ending, so "menu.swf" loads "menu". Here n is below
  // 4 only for empty text.
  movie.AppendCount(t, n >= 4 ? static_cast<int>(n - 4) : 0);
  GWStringC path;
  KelTargetPath(c, path);
  KelLoadMovieInto(movie.c_str(), path.c_str());
  return Undefined();
}

KelValue* MUnloadMovie(KelValue* self, int) {
  KelCIH* c = LiveClip(self);
  if (!c) return Undefined();
  GWStringC path;
  KelTargetPath(c, path);
  // Loading an empty name into the clip's path is how a movie is unloaded.
  KelLoadMovieInto("", path.c_str());
  return Undefined();
}

KelValue* MLoadVariables(KelValue* self, int argc) {
  KelCIH* c = LiveClip(self);
  if (!c || argc < 1) return Undefined();
  GWStringC url;
  ToString(Arg(0), url);
  KelLoadVariables(c, url.c_str());
  return Undefined();
}

KelValue* Bytes(KelValue* self, bool total) {
  KelCIH* c = LiveClip(self);
  // Only movie instances have a byte count; every other kind answers 0 without asking the host.
  if (!c || c->GetType() != KEL_TYPE_CIH_MOVIE) return KelFloat::Create(0.0f);
  auto* anim = static_cast<KelCharacterAnimationInst*>(c->instance);
  KelUserFunctions* h = KelHostFunctions();
  // A movie without an entry is asked for under an empty name.
  const char* name = anim->movieEntry ? anim->movieEntry->name.c_str() : "";
  int n = 0;
  if (h && total && h->getBytesTotal) n = h->getBytesTotal(name, 0);
  if (h && !total && h->getBytesLoaded) n = h->getBytesLoaded(name, 0);
  return KelFloat::Create(static_cast<float>(n));
}
KelValue* MBytesLoaded(KelValue* self, int) { return Bytes(self, false); }
KelValue* MBytesTotal(KelValue* self, int) { return Bytes(self, true); }

// The methods open to each kind of instance, text fields included; those that need a timeline
// check for it themselves. removeMovieClip and removeTextField share one function.
KelCachedNative g_clipMethods[] = {
    {"attachMovie", MAttachMovie, nullptr},       {"duplicateMovieClip", MDuplicate, nullptr},
    {"gotoAndPlay", MGotoAndPlay, nullptr},       {"gotoAndStop", MGotoAndStop, nullptr},
    {"loadMovie", MLoadMovie, nullptr},           {"loadVariables", MLoadVariables, nullptr},
    {"play", MPlay, nullptr},                     {"prevFrame", MPrevFrame, nullptr},
    {"removeMovieClip", MRemove, nullptr},        {"stop", MStop, nullptr},
    {"getBytesLoaded", MBytesLoaded, nullptr},    {"getBytesTotal", MBytesTotal, nullptr},
    {"nextFrame", MNextFrame, nullptr},           {"getDepth", MGetDepth, nullptr},
    {"getBounds", MGetBounds, nullptr},           {"hitTest", MHitTest, nullptr},
    {"removeTextField", MRemove, nullptr},        {"swapDepths", MSwapDepths, nullptr},
    {"unloadMovie", MUnloadMovie, nullptr},       {"setMask", MSetMask, nullptr},
    {"startDrag", MStartDrag, nullptr},           {"localToGlobal", MLocalToGlobal, nullptr},
    {"createEmptyMovieClip", MCreateEmptyMovieClip, nullptr},
    {"createTextField", MCreateTextField, nullptr},
};

}  // namespace

void KelReleaseClipMethods() { KelReleaseCachedNatives(g_clipMethods); }

KelValue* KelCIH::GetBuiltinMember(KelValue*, const GWStringC& n) {
  // A level that could not be kept has no instance: it answers nothing.
  if (!instance) return nullptr;
  // A text field's own members and format methods are tried first, so they win over clip
  // properties of the same name.
  if (GetType() == KEL_TYPE_CIH_TEXT_FIELD) {
    if (KelValue* v = KelTextFieldGet(this, n)) return v;
    if (KelValue* m = KelTextFormatMethod(n)) return m;
  }
  // A known property ends the search even when its value is null, so _currentframe on a text field
  // does not go on to the methods.
  if (int prop = ClipPropOf(n)) return GetClipProperty(this, prop);
  if (KelValue* m = KelFindCachedNative(g_clipMethods, n)) return m;
  // The last resort lets script call a global function through a clip.
  return KelGlobalFunction(n);
}

// True means the name has been dealt with, even if nothing changed. False comes back only for
// names that are no clip property, leaving the caller to handle them.
bool KelCIH::SetBuiltinMember(KelValue*, const GWStringC& n, KelValue* value) {
  if (instance && GetType() == KEL_TYPE_CIH_TEXT_FIELD && value && KelTextFieldSet(this, n, value)) return true;
  int prop = ClipPropOf(n);
  if (!prop) return false;
  if (!instance) return true;  // swallowed: there is nothing to change
  int type = GetType();
  bool settable = type == KEL_TYPE_CIH_SPRITE || type == KEL_TYPE_CIH_MOVIE || type == KEL_TYPE_CIH_BUTTON ||
                  type == KEL_TYPE_CIH_TEXT_FIELD;
  // Other kinds, and undefined values, leave the instance as it is.
  if (!settable || !value || !value->IsDefined()) return true;
  return SetClipProperty(this, prop, value);
}
