// Text field instances: binding, refresh, layout and properties.
#include "engine/vectorui/runtime/textfield.h"

#include <cstring>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/draw.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/textformat.h"

namespace {

using Field = KelCharacterTextInst;

// Keeps a text field instance in step with three things: its character record in the movie image,
// the script variable it may be bound to, and the layout the host makes for it. Placement copies
// the record into the instance and binds the variable. Property writes then record change bits,
// and a clear kLayoutValid bit makes the next KelTextFieldLayout ask the host for a new layout,
// whose results are copied back into the instance. Reading a measured property runs the same
// layout early when kLayoutNeeded is set. Multiline and word wrap live in the image, so instances
// of one character share them.
Field* FieldOf(KelCIH* c) {
  return c && c->instance && c->GetType() == KEL_TYPE_CIH_TEXT_FIELD ? static_cast<Field*>(c->instance) : nullptr;
}

// Copies the bits instead of converting the number: the word 0x3f800000 becomes 1.0f, where a cast
// would give 1065353216.
float FieldF32(KelMovieImage* m, std::uint32_t off) {
  std::uint32_t bits = m->U32(off);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// The word at this place in the record is itself an offset from the start of the image. Zero
// stands for no string and gives an empty one, so callers need no null check. The pointer aims
// into the image and must not outlive it.
const char* CharacterText(Field* f, std::uint32_t at) {
  KelMovieImage* m = f->character.movie;
  std::uint32_t off = m->U32(f->character.offset + at);
  // The linker checked the string ends inside the file.
  return off ? reinterpret_cast<const char*>(m->Bytes() + off) : "";
}
const char* InitialText(Field* f) { return CharacterText(f, 52); }

// A name starting with '$' is not looked up as a variable: Bind shows the name itself as the text,
// and Refresh and the text setter leave script variables alone.
bool TextKey(const Field* f) { return f->variable.Size() && f->variable.c_str()[0] == '$'; }

// The nearest sprite or movie from the field's parent up.
KelCIH* Scope(KelCIH* c) {
  for (KelCIH* p = c->parent; p; p = p->parent)
    if (p->Sprite()) return p;
  return nullptr;
}

// Null when no sprite or movie encloses the field. Callers treat null and an undefined value
// alike, falling back on the character's initial text.
KelValue* ReadVariable(KelCIH* c, const GWStringC& name) {
  KelCIH* scope = Scope(c);
  if (!scope) return nullptr;
  return KelActionInterpreter::Get()->getVariable(scope, nullptr, name, false, false);
}

void WriteVariable(KelCIH* c, const GWStringC& name, const GWStringC& text) {
  KelCIH* scope = Scope(c);
  if (!scope) return;
  KelValue* v = KelString::Create(text);
  // Our own reference holds the new string through setVariable, whatever that call does with
  // references of its own; Release gives it back.
  v->AddRef();
  KelActionInterpreter::Get()->setVariable(scope, nullptr, name, v, false, false, false);
  v->Release();
}

// A defined variable wins over the character's text. An undefined one is seeded: with variable
// "score" and initial text "0", the field shows "0" and script can read "0" from score. No change
// bits are set here, so each caller sets them itself.
void Bind(KelCIH* c, Field* f) {
  if (!f->variable.Size()) return;
  if (TextKey(f)) {
    f->text = f->variable;
    return;
  }
  KelValue* v = ReadVariable(c, f->variable);
  if (v && v->IsDefined()) {
    ToString(v, f->text);
  } else {
    // Starts from the character's text, not from f->text, so rebinding to an undefined variable
    // brings the initial text back.
    f->text = GWStringC(InitialText(f));
    WriteVariable(c, f->variable, f->text);
  }
}

// Polls the bound variable, since nothing here is told when script writes it. If the variable has
// become undefined the initial text shows again but, unlike in Bind, is not written back to it.
void Refresh(KelCIH* c, Field* f) {
  if (!f->variable.Size() || TextKey(f)) return;
  KelValue* v = ReadVariable(c, f->variable);
  GWStringC now;
  if (v && v->IsDefined()) ToString(v, now);
  else now = GWStringC(InitialText(f));
  // Only a real difference clears the valid bit. Without the comparison every draw would throw the
  // host's layout away and make a new one.
  if (!(now == f->text)) {
    f->text = now;
    f->changeFlags = (f->changeFlags | Field::kTextChanged) & ~Field::kLayoutValid;
  }
}

void ReleaseLayout(Field* f, std::uint32_t flags) {
  // kKelEmptyLayout is a marker Layout stores for empty text, not something the host created, so
  // it must not reach destroyTextSprite.
  if (f->layout && f->layout != kKelEmptyLayout)
    if (KelUserFunctions* h = KelHostFunctions(); h && h->destroyTextSprite) h->destroyTextSprite(f->layout, static_cast<int>(flags));
  f->layout = nullptr;
}

// The valid bit is tested before the variable is read, so a changed variable alone would go
// unnoticed here; KelTextFieldLayout calls Refresh first for that reason. On the way out the valid
// bit is the only one left set.
void Layout(KelCIH* c, Field* f) {
  if (f->changeFlags & Field::kLayoutValid) return;
  Refresh(c, f);
  ReleaseLayout(f, f->changeFlags);
  // Empty text never reaches the host. Unless autoSize is 3 (none), the box shrinks to 4 by 4 from
  // its top left corner: bounds 10, 10, 110, 30 become 10, 10, 14, 14.
  if (!f->text.Size()) {
    f->layout = kKelEmptyLayout;
    if (f->autoSize != 3) {
      f->bounds[2] = f->bounds[0] + 4;
      f->bounds[3] = f->bounds[1] + 4;
    }
    f->textWidth = f->textHeight = 0;
    f->changeFlags = Field::kLayoutValid;
    return;
  }
  KelMovieImage* m = f->character.movie;
  std::uint32_t ch = f->character.offset;
  KelTextSpriteRequest r;
  // The font name is looked for in the format first, then in the field's own name, then in the
  // font character the record points at. If none gives one, the request goes out without a name
  // from here.
  if (f->format && f->format->font.Size()) {
    r.fontName = f->format->font.c_str();
  } else if (f->fontName.Size()) {
    r.fontName = f->fontName.c_str();
  } else if (f->fontIndex >= 0) {
    KelMovieImage* fm = nullptr;
    int fi = -1;
    // The index may resolve to a character in another image, so the type and the name offset are
    // read from fm, not from the field's own movie.
    if (m->Resolve(f->fontIndex, &fm, &fi) && fm->U32(fm->CharacterOffset(fi)) == KEL_CHAR_FONT) {
      std::uint32_t name = fm->U32(fm->CharacterOffset(fi) + 8);
      r.fontName = name ? reinterpret_cast<const char*>(fm->Bytes() + name) : nullptr;
    }
  }
  // The request carries values both ways: the box, maxScroll, text sizes and further go in as the
  // last layout left them, and whatever the host writes over them is copied back below.
  r.left = f->bounds[0];
  r.top = f->bounds[1];
  r.right = f->bounds[2];
  r.bottom = f->bounds[3];
  r.fontHeight = f->fontHeight;
  r.autoSize = f->autoSize;
  r.maxScroll = f->maxScroll;
  r.further = f->extra;
  r.multiline = static_cast<std::int32_t>(m->U32(ch + 44));
  r.wordWrap = static_cast<std::int32_t>(m->U32(ch + 48));
  // A format colour of -1 means unset and lets the field's own colour through.
  r.colour = f->format && f->format->colour != -1 ? static_cast<std::uint32_t>(f->format->colour) : f->textColour;
  r.backgroundColour = f->backgroundColour;
  r.borderColour = f->borderColour;
  r.background = (f->options & Field::kBackground) ? 1 : 0;
  r.border = (f->options & Field::kBorder) ? 1 : 0;
  r.textWidth = f->textWidth;
  r.textHeight = f->textHeight;
  r.size = f->size;
  r.scroll = f->scroll;
  r.text = f->text.c_str();
  r.changeFlags = f->changeFlags;
  if (f->format) {
    r.layout = f->format->style;
    r.format[0] = f->format->indent;
    r.format[1] = f->format->leftMargin;
    r.format[2] = f->format->rightMargin;
  } else {
    r.layout = 0;
  }
  // Taken while bounds still hold the old box; the shift below needs the difference.
  float oldWidth = f->bounds[2] - f->bounds[0];
  KelUserFunctions* h = KelHostFunctions();
  // Without a host service the layout stays null and the request's values come back unchanged. The
  // valid bit is still set at the end, so the host is not asked again until something changes.
  f->layout = h && h->createTextSprite ? h->createTextSprite(&r) : nullptr;
  float newWidth = r.right - r.left;
  if (f->autoSize == 2 || f->autoSize == 1) {
    // Growth is taken up on the left, so that the centre or the right edge stays put. A centered
    // field at x 100 growing from 100 to 120 moves by -10 to 90; a right field growing by 20 moves
    // by the whole -20.
    c->matrix[4] += f->autoSize == 2 ? -(newWidth - oldWidth) / 2 : oldWidth - newWidth;
    c->state |= KelCIH::kScriptTransform;
  }
  f->bounds[0] = r.left;
  f->bounds[1] = r.top;
  f->bounds[2] = r.right;
  f->bounds[3] = r.bottom;
  f->maxScroll = r.maxScroll;
  // The upper limit comes first and the lower one last, so a maxScroll of 0 still leaves scroll at
  // 1, the first line.
  if (f->scroll > f->maxScroll) f->scroll = f->maxScroll;
  if (f->scroll < 1) f->scroll = 1;
  f->textWidth = r.textWidth;
  f->textHeight = r.textHeight;
  f->extra = r.further;
  // A plain assignment, not an OR: it drops the change bits just passed to the host, so each
  // change is reported to one layout only.
  f->changeFlags = Field::kLayoutValid;
}

// For reads of measured properties. A colour change goes through Changed without kLayoutNeeded, so
// it waits for the draw and costs nothing here.
void LayoutIfNeeded(KelCIH* c, Field* f) {
  if (f->changeFlags & Field::kLayoutNeeded) Layout(c, f);
}

// A change: the layout is redone before the next draw; geometry changes
// also redo it before the next measurement.
void Changed(Field* f, std::uint32_t flag, bool geometry) {
  // Bits already pending are kept, so several changes between two draws reach the host together.
  f->changeFlags = (f->changeFlags | flag | (geometry ? Field::kLayoutNeeded : 0)) & ~Field::kLayoutValid;
}

// The values are indexes into kFieldNames, so the two lists must keep the same order: kText is 12,
// and "text" stands at index 12. Zero is left free to mean no such property.
enum FieldProp {
  kAutoSize = 1, kBackground, kBackgroundColor, kBorder, kBorderColor, kHScroll, kLength, kMaxChars, kMaxScroll,
  kMultiline, kScroll, kText, kTextColor, kTextHeight, kTextWidth, kType, kVariable, kWordWrap, kHeight, kWidth,
  kWheel,
};
const char* const kFieldNames[] = {nullptr,      "autoSize",  "background", "backgroundColor", "border",
                                   "borderColor", "hscroll",  "length",     "maxChars",        "maxscroll",
                                   "multiline",  "scroll",    "text",       "textColor",       "textHeight",
                                   "textWidth",  "type",      "variable",   "wordWrap",        "_height",
                                   "_width",     "mouseWheelEnabled"};

int FieldPropOf(const GWStringC& n) {
  // Starts at 1 because entry 0 is null and strcmp must not see it. The match is exact in case:
  // "maxscroll" is found, "maxScroll" is not.
  for (int i = 1; i < static_cast<int>(sizeof kFieldNames / sizeof *kFieldNames); ++i)
    if (!std::strcmp(n.c_str(), kFieldNames[i])) return i;
  return 0;
}

std::uint32_t CharacterWord(Field* f, std::uint32_t at) { return f->character.movie->U32(f->character.offset + at); }
void SetCharacterWord(Field* f, std::uint32_t at, std::uint32_t v) {
  // Shared by every instance of the character: it lives in the image (the
  // linker checked the record lies inside it).
  std::memcpy(f->character.movie->Bytes() + f->character.offset + at, &v, 4);
}

}  // namespace

KelCharacterTextInst::~KelCharacterTextInst() {
  ReleaseLayout(this, kTextChanged);
  // SetTextFormat builds the format with placement new in a KelMemAlloc block, so it is destroyed
  // by hand, which frees its font string, and the block goes back through KelMemFree. A delete
  // would not match.
  if (format) {
    format->~KelTextFormatRecord();
    KelMemFree(format);
  }
}

void KelTextFieldPlaced(KelCIH* c, bool wheel) {
  Field* f = FieldOf(c);
  if (!f) return;
  KelMovieImage* m = f->character.movie;
  std::uint32_t ch = f->character.offset;
  // Four floats at offsets 8, 12, 16 and 20: left, top, right, bottom.
  for (int i = 0; i < 4; ++i) f->bounds[i] = FieldF32(m, ch + 8 + 4u * static_cast<unsigned>(i));
  f->fontIndex = static_cast<int>(m->U32(ch + 24));
  f->fontHeight = m->U32(ch + 28);
  f->textColour = m->U32(ch + 32);
  f->size = FieldF32(m, ch + 36);
  f->text = GWStringC(InitialText(f));
  f->variable = GWStringC(CharacterText(f, 56));
  if (wheel) f->options |= Field::kWheel;
  // kLayoutNeeded lets script read a measured property, such as maxscroll, before the first draw.
  f->changeFlags = Field::kTextChanged | Field::kLayoutNeeded;
  // Comes last because it needs the variable name and may replace the initial text just stored.
  Bind(c, f);
}

void KelTextFieldLayout(KelCIH* c) {
  Field* f = FieldOf(c);
  if (!f) return;
  // A bound variable that script changed since the last layout asks for a
  // new one: the field shows the variable as it is now.
  Refresh(c, f);
  Layout(c, f);
}

KelValue* KelTextFieldGet(KelCIH* c, const GWStringC& n) {
  Field* f = FieldOf(c);
  // A clip that is not a text field gets 0 as well, and so the same null answer as an unknown
  // name.
  int prop = f ? FieldPropOf(n) : 0;
  if (!prop) return nullptr;
  switch (prop) {
    case kAutoSize: {
      static const char* const modes[] = {"left", "right", "center", "none"};
      // The table's order matches the modes the setter stores; the mask keeps the index within its
      // four entries.
      return KelString::Create(GWStringC(modes[f->autoSize & 3]));
    }
    case kBackground: return KelBoolean::Create((f->options & Field::kBackground) != 0);
    // Stored colours carry 0xff in the top byte, which script does not see: 0xff345678 reads as
    // 0x345678.
    case kBackgroundColor: return KelInteger::Create(static_cast<int>(f->backgroundColour & 0xffffff));
    case kBorder: return KelBoolean::Create((f->options & Field::kBorder) != 0);
    case kBorderColor: return KelInteger::Create(static_cast<int>(f->borderColour & 0xffffff));
    case kLength:
      Refresh(c, f);
      // Counts bytes, not characters: a euro sign and "!" in UTF-8 give 4.
      return KelInteger::Create(static_cast<int>(f->text.Size()));
    case kMaxScroll:
      LayoutIfNeeded(c, f);
      return KelInteger::Create(f->maxScroll);
    case kMultiline: return KelBoolean::Create(CharacterWord(f, 44) != 0);
    case kScroll:
      LayoutIfNeeded(c, f);
      return KelInteger::Create(f->scroll);
    case kText:
      Refresh(c, f);
      return KelString::Create(f->text);
    case kTextColor: return KelInteger::Create(static_cast<int>(f->textColour & 0xffffff));
    case kTextHeight:
      LayoutIfNeeded(c, f);
      return KelFloat::Create(f->textHeight);
    case kTextWidth:
      LayoutIfNeeded(c, f);
      return KelFloat::Create(f->textWidth);
    case kType: return KelString::Create(GWStringC("dynamic"));
    case kVariable: return f->variable.Size() ? KelString::Create(f->variable) : KelUndefined();
    case kWordWrap: return KelBoolean::Create(CharacterWord(f, 48) != 0);
    case kHeight:
    case kWidth: {
      LayoutIfNeeded(c, f);
      float v = prop == kWidth ? f->bounds[2] - f->bounds[0] : f->bounds[3] - f->bounds[1];
      return KelFloat::Create(v < 0 ? 0 : v);
    }
    case kWheel: return KelBoolean::Create((f->options & Field::kWheel) != 0);
    default: return nullptr;  // hscroll, maxChars: not provided
  }
}

bool KelTextFieldSet(KelCIH* c, const GWStringC& n, KelValue* value) {
  Field* f = FieldOf(c);
  int prop = f ? FieldPropOf(n) : 0;
  if (!prop) return false;
  // Only the low 24 bits of the number are used: 0x12345678 is stored as 0xff345678.
  auto colour = [&](std::uint32_t* slot, std::uint32_t flag) {
    *slot = (static_cast<std::uint32_t>(ToInteger(value)) & 0xffffffu) | 0xff000000u;
    Changed(f, flag, false);
  };
  auto option = [&](std::uint32_t bit, std::uint32_t flag) {
    // Only the lowest bit decides: 1 and 3 switch the option on, 0 and 2 switch it off.
    f->options = (ToInteger(value) & 1) ? (f->options | bit) : (f->options & ~bit);
    Changed(f, flag, false);
  };
  switch (prop) {
    case kAutoSize: {
      GWStringC t;
      ToString(value, t);
      int mode = t == "left" || t == "true" ? 0 : t == "right" ? 1 : t == "center" ? 2 : t == "none" || t == "false" ? 3 : -1;
      // An unknown word changes nothing, yet the name still counts as taken.
      if (mode < 0) return true;
      bool stays = f->autoSize == 3 && mode == 3;
      f->autoSize = mode;
      Changed(f, stays ? 0x8 : 0x10, true);
      return true;
    }
    case kBackground: option(Field::kBackground, 0x20); return true;
    case kBackgroundColor: colour(&f->backgroundColour, 0x40); return true;
    case kBorder: option(Field::kBorder, 0x80); return true;
    case kBorderColor: colour(&f->borderColour, 0x100); return true;
    case kMultiline: SetCharacterWord(f, 44, static_cast<std::uint32_t>(ToInteger(value))); return true;
    case kScroll: {
      // The limit must belong to the current text, so a pending layout runs before the clamp. With
      // a maxScroll of 3, writing 9 gives 3 and writing 0 gives 1.
      LayoutIfNeeded(c, f);
      int s = ToInteger(value);
      if (s > f->maxScroll) s = f->maxScroll;
      if (s < 1) s = 1;
      if (s != f->scroll) {
        f->scroll = s;
        f->changeFlags = 0x204;
      }
      return true;
    }
    case kText: {
      GWStringC t;
      ToString(value, t);
      if (!(t == f->text)) {
        f->text = t;
        // The variable must follow the text; otherwise the next Refresh would read its old value
        // and undo this write.
        if (f->variable.Size() && !TextKey(f)) WriteVariable(c, f->variable, t);
        f->changeFlags = 0x204;
      }
      return true;
    }
    case kTextColor:
      colour(&f->textColour, 0x400);
      // A format set on the field would otherwise go on giving the layout
      // its own colour.
      if (f->format) f->format->colour = static_cast<std::int32_t>(f->textColour);
      return true;
    case kVariable: {
      GWStringC t;
      ToString(value, t);
      if (!(t == f->variable)) {
        f->variable = t;
        Bind(c, f);
        f->changeFlags = 0x204;
      }
      return true;
    }
    case kWordWrap:
      SetCharacterWord(f, 48, static_cast<std::uint32_t>(ToInteger(value)));
      Changed(f, 0x1000, true);
      return true;
    case kHeight:
    case kWidth: {
      float v = static_cast<float>(ToFloat(value));
      // Written as !(v >= 0) so that NaN is turned away along with negative sizes; v < 0 would let
      // NaN through.
      if (!value->IsDefined() || !(v >= 0)) return true;
      // The left or top edge stays and the opposite one moves: left 40 with a width of 50 puts
      // right at 90.
      if (prop == kWidth) f->bounds[2] = f->bounds[0] + v;
      else f->bounds[3] = f->bounds[1] + v;
      Changed(f, prop == kWidth ? 0x4000 : 0x2000, true);
      return true;
    }
    case kWheel: {
      f->options = (ToInteger(value) & 1) ? (f->options | Field::kWheel) : (f->options & ~Field::kWheel);
      if (ToInteger(value) == 1) {
        KelAddListener(true, c);
        KelEnrolEventClip(c);
      }
      return true;
    }
    default: return true;  // hscroll, maxChars, type, length and the measurements: accepted, ignored
  }
}
