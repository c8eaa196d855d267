// Text formats and the text-field methods that read and apply them.
#include "engine/vectorui/runtime/textformat.h"

#include <cstring>
#include <new>

#include "engine/vectorui/runtime/builtins.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/stage.h"

namespace {

using Rec = KelTextFormatRecord;

// Moves text attributes between script TextFormat objects and text fields, through records in
// which each attribute has a value meaning unset. Constructor arguments and member writes fill an
// object's record; setTextFormat merges that into a record the field owns and marks the layout
// stale when colour, size or alignment came along. The two getters go the other way, building a
// new object from the field's record and then taking font, alignment and size from the field
// itself. Bold, italic and underline each use two style bits, one for the value and one telling
// that it was set.
int AlignOf(const GWStringC& t, int keep) {
  if (t == "left" || t == "true") return 0;
  if (t == "right") return 1;
  if (t == "center") return 2;
  return keep;
}

// 0: set and false; 1: set and true; else not set.
void StyleArg(Rec& r, KelValue* v, std::uint32_t bit, std::uint32_t isSet) {
  // A missing argument becomes -1, which matches neither case below and leaves the style alone, as
  // does a number such as 2. From the initial style 0x2, bold 0 gives 0x10002 and bold 1 gives
  // 0x10003.
  int i = v ? ToInteger(v) : -1;
  if (i == 0) r.style = (r.style & ~bit) | isSet;
  if (i == 1) r.style |= bit | isSet;
}

// The "is set" bit separates false from never set, which script reads as undefined.
KelValue* StyleValue(const Rec& r, std::uint32_t bit, std::uint32_t isSet) {
  return (r.style & isSet) ? KelBoolean::Create((r.style & bit) != 0) : KelUndefined();
}

// "true" and "false" set the bit; any other text sets "is set" and, when
// toggles, inverts the bit.
void StyleText(Rec& r, KelValue* v, std::uint32_t bit, std::uint32_t isSet, bool toggles) {
  // The comparison is on text, so the number 1 does not count as "true". With toggles, a first
  // "yes" on an unset italic turns it on and a second turns it off.
  GWStringC t;
  ToString(v, t);
  if (t == "true") r.style |= bit | isSet;
  else if (t == "false") r.style = (r.style & ~bit) | isSet;
  else if (toggles) r.style = (r.style ^ bit) | isSet;
}

// The type is checked before the cast, and the instance is handed out only while the clip is live,
// so a method called on a removed field finds no field.
KelCharacterTextInst* FieldOfThis(KelValue* self) {
  if (!self || self->GetType() != KEL_TYPE_CIH_TEXT_FIELD) return nullptr;
  auto* c = static_cast<KelCIH*>(self);
  return c->Live() ? static_cast<KelCharacterTextInst*>(c->instance) : nullptr;
}

// The field's own name comes first, then the name in its font character, read from the image that
// Resolve answered. The result is empty when neither gives one.
GWStringC FontNameOf(KelCharacterTextInst* f) {
  if (f->fontName.Size()) return f->fontName;
  KelMovieImage* fm = nullptr;
  int fi = -1;
  if (f->fontIndex < 0 || !f->character.movie->Resolve(f->fontIndex, &fm, &fi)) return GWStringC();
  std::uint32_t ch = fm->CharacterOffset(fi);
  if (fm->U32(ch) != KEL_CHAR_FONT || !fm->U32(ch + 8)) return GWStringC();
  return GWStringC(reinterpret_cast<const char*>(fm->Bytes() + fm->U32(ch + 8)));
}

// Font, alignment and size as the field has them.
void FromField(Rec& r, KelCharacterTextInst* f) {
  r.font = FontNameOf(f);
  // Mode 3 means no auto-size on a field but unset in a record, so it is reported as 0, left.
  r.align = f->autoSize == 3 ? 0 : f->autoSize;
  r.size = f->size;
}

// Copies the field's record whole, so margins, indent and styles that were never set stay
// undefined to script. Only a missing colour is filled in from the field.
KelValue* GetNewTextFormat(KelValue* self, int argc) {
  KelCharacterTextInst* f = FieldOfThis(self);
  if (!f || argc > 0) return KelUndefined();
  KelTextFormat* t = KelTextFormat::Create();
  if (f->format) t->record = *f->format;
  if (t->record.colour == -1) t->record.colour = static_cast<std::int32_t>(f->textColour);
  FromField(t->record, f);
  return t;
}

// Unlike getNewTextFormat, this starts from definite values, zero margins and indent and the three
// styles marked as set, so script reads numbers and false where the field has no format.
KelValue* GetTextFormat(KelValue* self, int argc) {
  KelCharacterTextInst* f = FieldOfThis(self);
  if (!f || argc > 2) return KelUndefined();
  KelTextFormat* t = KelTextFormat::Create();
  Rec& r = t->record;
  r.size = 0;
  r.align = 0;
  r.style = Rec::kNoStyle | Rec::kBoldSet | Rec::kItalicSet | Rec::kUnderlineSet;
  r.indent = r.leftMargin = r.rightMargin = 0;
  if (f->format) r.Merge(*f->format);
  // Merge may have replaced the whole style word with one that lacks some of these bits, so they
  // are set again.
  r.style |= Rec::kBoldSet | Rec::kItalicSet | Rec::kUnderlineSet;
  if (r.colour == -1) r.colour = static_cast<std::int32_t>(f->textColour | 0xff000000u);
  // Runs after the merge because the field's own font, alignment and size must win over those in
  // its record.
  FromField(r, f);
  return t;
}

KelValue* SetTextFormat(KelValue* self, int argc) {
  KelCharacterTextInst* f = FieldOfThis(self);
  // The format is argument 0, on top of the value stack. With no argument the stack is not read,
  // since its top would belong to someone else.
  KelValue* a = argc >= 1 ? KelActionInterpreter::Get()->stackAt(0) : nullptr;
  if (!f || argc > 3 || !a || a->GetType() != KEL_TYPE_TEXT_FORMAT) return KelUndefined();
  const Rec& from = static_cast<KelTextFormat*>(a)->record;
  // Made on first use and owned by the field, whose destructor destroys the record and frees the
  // block.
  if (!f->format) f->format = new (KelMemAlloc(sizeof(Rec))) Rec();
  // Saved because Merge replaces the style word as a whole. Joining old and new keeps earlier
  // styles: a bold field (0x10003) given an italic format (0x100012) ends with 0x110013.
  std::uint32_t oldStyle = f->format->style;
  f->format->Merge(from);
  f->format->style = oldStyle | from.style;
  if (from.colour != -1) f->changeFlags = (f->changeFlags | 0x400) & ~KelCharacterTextInst::kLayoutValid;
  if (from.size != -1.0f) {
    // The test is on the whole part of the size: 0.5 truncates to 0 and becomes 1, while 12.5 is
    // kept as it is.
    f->size = static_cast<int>(from.size) <= 0 ? 1.0f : from.size;
    f->changeFlags = (f->changeFlags | KelCharacterTextInst::kLayoutNeeded) & ~KelCharacterTextInst::kLayoutValid;
  }
  // Alignment is stored as the field's auto-size mode; 0, 1 and 2 mean the same in both.
  if (from.align != 3) {
    f->autoSize = from.align;
    f->changeFlags = (f->changeFlags | KelCharacterTextInst::kLayoutNeeded) & ~KelCharacterTextInst::kLayoutValid;
  }
  return KelUndefined();
}

KelCachedNative g_formatMethods[] = {
    {"getNewTextFormat", GetNewTextFormat, nullptr},
    {"getTextFormat", GetTextFormat, nullptr},
    {"setTextFormat", SetTextFormat, nullptr},
};

}  // namespace

// Each test is against that attribute's unset value, which must match the defaults in the record.
// A zero margin is therefore a real value and is copied, while -1 is skipped.
void KelTextFormatRecord::Merge(const KelTextFormatRecord& from) {
  if (from.align != 3) align = from.align;
  if (from.colour != -1) colour = from.colour;
  if (from.font.Size()) font = from.font;
  if (from.size != -1.0f) size = from.size;
  // The style travels as one word, so bits set only in the target are lost here; SetTextFormat
  // puts them back itself.
  if (from.style != kNoStyle) style = from.style;
  if (from.indent != -1) indent = from.indent;
  if (from.leftMargin != -1) leftMargin = from.leftMargin;
  if (from.rightMargin != -1) rightMargin = from.rightMargin;
}

KelTextFormat* KelNewTextFormat(KelValue* const* args, int argc) {
  KelTextFormat* t = KelTextFormat::Create();
  Rec& r = t->record;
  // A null or undefined argument counts as missing, so script can skip one by passing undefined
  // and its attribute stays unset.
  auto arg = [&](int i) -> KelValue* { return i < argc && args[i] && args[i]->IsDefined() ? args[i] : nullptr; };
  if (KelValue* v = arg(0)) ToString(v, r.font);
  if (KelValue* v = arg(1)) r.size = static_cast<float>(ToFloat(v));
  if (KelValue* v = arg(2)) {
    int c = ToInteger(v);
    // -1 passes through as unset; other numbers get 0xff in the top byte, so 0x123456 is stored as
    // 0xff123456.
    r.colour = c == -1 ? -1 : static_cast<std::int32_t>(static_cast<std::uint32_t>(c) | 0xff000000u);
  }
  StyleArg(r, arg(3), Rec::kBold, Rec::kBoldSet);
  StyleArg(r, arg(4), Rec::kItalic, Rec::kItalicSet);
  StyleArg(r, arg(5), Rec::kUnderline, Rec::kUnderlineSet);
  if (KelValue* v = arg(8)) {
    GWStringC a;
    ToString(v, a);
    // Starting from 3, an unknown word leaves the alignment unset.
    r.align = AlignOf(a, 3);
  }
  if (KelValue* v = arg(9)) r.leftMargin = ToInteger(v);
  if (KelValue* v = arg(10)) r.rightMargin = ToInteger(v);
  if (KelValue* v = arg(11)) r.indent = ToInteger(v);
  return t;
}

KelValue* KelTextFormat::GetBuiltinMember(KelValue* owner, const GWStringC& n) {
  const Rec& r = record;
  auto orUndefined = [](bool set, KelValue* v) { return set ? v : KelUndefined(); };
  if (n == "align") {
    static const char* const kAlign[] = {"left", "right", "center"};
    // The range check keeps 3, unset, from indexing past the three names.
    return r.align >= 0 && r.align < 3 ? KelString::Create(GWStringC(kAlign[r.align])) : KelUndefined();
  }
  if (n == "bold") return StyleValue(r, Rec::kBold, Rec::kBoldSet);
  if (n == "italic") return StyleValue(r, Rec::kItalic, Rec::kItalicSet);
  if (n == "underline") return StyleValue(r, Rec::kUnderline, Rec::kUnderlineSet);
  if (n == "color") return orUndefined(r.colour != -1, KelInteger::Create(r.colour & 0xffffff));
  if (n == "font") return r.font.Size() ? KelString::Create(r.font) : KelUndefined();
  if (n == "size") return r.size != -1.0f ? KelFloat::Create(r.size) : KelUndefined();
  if (n == "indent") return r.indent != -1 ? KelInteger::Create(r.indent) : KelUndefined();
  if (n == "leftMargin") return r.leftMargin != -1 ? KelInteger::Create(r.leftMargin) : KelUndefined();
  if (n == "rightMargin") return r.rightMargin != -1 ? KelInteger::Create(r.rightMargin) : KelUndefined();
  return KelObject::GetBuiltinMember(owner, n);
}

bool KelTextFormat::SetBuiltinMember(KelValue*, const GWStringC& n, KelValue* v) {
  Rec& r = record;
  if (n == "align") {
    GWStringC t;
    ToString(v, t);
    // "false" and "none" unset the alignment, while a word AlignOf does not know keeps the present
    // one.
    r.align = (t == "false" || t == "none") ? 3 : AlignOf(t, r.align);
  } else if (n == "bold" || n == "blockIndent") {
    StyleText(r, v, Rec::kBold, Rec::kBoldSet, false);
  } else if (n == "italic") {
    StyleText(r, v, Rec::kItalic, Rec::kItalicSet, true);
  } else if (n == "underline" || n == "tabStops" || n == "target") {
    StyleText(r, v, Rec::kUnderline, Rec::kUnderlineSet, true);
  } else if (n == "color") {
    r.colour = static_cast<std::int32_t>(static_cast<std::uint32_t>(ToInteger(v)) | 0xff000000u);
  } else if (n == "font") {
    ToString(v, r.font);
  } else if (n == "size") {
    r.size = static_cast<float>(ToFloat(v));
  } else if (n == "indent" || n == "bullet") {
    r.indent = ToInteger(v);
  } else if (n == "leftMargin" || n == "leading") {
    r.leftMargin = ToInteger(v);
  } else if (n == "rightMargin") {
    r.rightMargin = ToInteger(v);
  } else if (!(n == "url")) {
    // A write to url is accepted and dropped; a name matched by no branch answers false.
    return false;
  }
  return true;
}

KelValue* KelTextFormatMethod(const GWStringC& name) { return KelFindCachedNative(g_formatMethods, name); }
void KelReleaseTextFormatMethods() { KelReleaseCachedNatives(g_formatMethods); }
