// The String methods. Indexes, counts and lengths are characters; arguments
// are read at depth i of the value stack (argument 0 on top).
#include "engine/vectorui/runtime/stringnatives.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelstring.h"

namespace {

// Defaults of the optional end and count arguments.
constexpr int kNoEnd = 9999999;
constexpr int kNoLimit = 999999;

// Does not look at argc, so a method must test its argument count before it reads an argument.
KelValue* Arg(int i) { return KelActionInterpreter::Get()->stackAt(i); }
KelValue* Undefined() { return KelUndefined(); }

KelValue* NewString(const GWStringC& text) { return KelString::Create(text); }

// Converts whatever it is given, so methods that read this through TextOf also work on values that
// are not strings. CharacterAt and Split use StringOfThis instead and answer undefined there.
GWStringC TextOf(KelValue* v) {
  GWStringC t;
  ToString(v, t);
  return t;
}

// The string of this: a string value, or the string a String object holds.
KelString* StringOfThis(KelValue* self) { return KelString::OfStringValue(self); }

// charAt and charCodeAt: the address of character index, or null.
const char* CharacterAt(KelValue* self, int argc) {
  KelString* s = StringOfThis(self);
  if (argc < 1 || !s) return nullptr;
  int index = ToInteger(Arg(0));
  if (index < 0) return nullptr;
  // An index equal to the length gives the terminator, not null. So on a text of 3 characters
  // charAt(3) is an empty string, charCodeAt(3) is "0", and index 4 is undefined in both.
  return s->GetText().UTF8_GetBuffer(index);
}

KelValue* CharAt(KelValue* self, int argc) {
  const char* p = CharacterAt(self, argc);
  if (!p) return Undefined();
  KelString* r = KelString::Create();
  GWStringC t;
  // The 1 counts characters, so a three-byte character is copied whole.
  t.UTF8_Append(p, 1);
  r->SetText(t);
  return r;
}

KelValue* CharCodeAt(KelValue* self, int argc) {
  const char* p = CharacterAt(self, argc);
  if (!p) return Undefined();
  GWStringC t;
  // The code is returned as decimal text, not as a number value: U+D55C gives "54620".
  t.Format("%d", GWStringC::UTF8_GetCharacter(p));
  return NewString(t);
}

KelValue* Concat(KelValue* self, int argc) {
  GWStringC t = TextOf(self);
  for (int i = 0; i < argc; ++i) t.Append(TextOf(Arg(i)));
  return NewString(t);
}

KelValue* FromCharCode(KelValue*, int argc) {
  // The reservation is just a starting size; a single code such as 0xAC00 already takes three
  // bytes.
  GWStringC t = GWStringC::CreateReserved(2 * argc);
  for (int i = 0; i < argc; ++i) {
    GWStringC c;
    c.UTF8_AssignCharacter(ToInteger(Arg(i)));
    t.Append(c);
  }
  return NewString(t);
}

KelValue* IndexOf(KelValue* self, int argc) {
  if (argc < 1) return Undefined();
  GWStringC needle = TextOf(Arg(0));
  // The start index counts only with exactly two arguments. In "abcb", ("b", 2) finds 3, but a
  // third argument makes the search begin at 0 and find 1.
  int start = argc == 2 ? std::max(ToInteger(Arg(1)), 0) : 0;
  return KelInteger::Create(TextOf(self).UTF8_Find(needle, start));
}

KelValue* LastIndexOf(KelValue*, int) { return Undefined(); }

KelValue* Slice(KelValue* self, int argc) {
  if (argc < 1) return Undefined();
  int start = ToInteger(Arg(0));
  int end = argc >= 2 ? ToInteger(Arg(1)) : kNoEnd;
  GWStringC text = TextOf(self);
  int n = text.UTF8_GetSize();
  // Negative positions count from the end, then both are held within 0 to n. For "abcdef",
  // slice(-2) becomes 4 to 6, "ef", and slice(2, -1) becomes 2 to 5, "cde".
  auto clamp = [n](int x) {
    if (x < 0) x += n;
    return std::clamp(x, 0, n);
  };
  start = clamp(start);
  end = clamp(end);
  if (end <= start) return NewString(GWStringC());
  return NewString(text.UTF8_Mid(start, end - start));
}

KelValue* Split(KelValue* self, int argc) {
  KelArray* array = KelArray::Create();
  if (argc < 1) {
    // Without a separator the single element is this itself, not a copy of its text.
    array->Push(self);
    return array;
  }
  KelString* s = StringOfThis(self);
  if (!s) return Undefined();
  GWStringC separator = TextOf(Arg(0));
  int limit = argc >= 2 ? ToInteger(Arg(1)) : kNoLimit;
  if (limit <= 0) return array;
  const GWStringC& text = s->GetText();
  const char* base = text.c_str();
  int length = text.Size();
  if (separator.Size() > 0) {
    // Byte-exact over the whole text: a 0 byte (fromCharCode(0)) is a
    // character like any other.
    const std::string_view all(base, static_cast<std::size_t>(length));
    const std::string_view sep(separator.c_str(), static_cast<std::size_t>(separator.Size()));
    int c = 0, pieces = 0;
    for (;;) {
      const std::size_t match = c < length ? all.find(sep, static_cast<std::size_t>(c)) : std::string_view::npos;
      // The rest after the last separator is pushed even when empty: "a,b," gives "a", "b" and "",
      // and an empty text gives one empty piece.
      if (match == std::string_view::npos) {
        array->Push(NewString(text.Mid(c)));
        break;
      }
      int at = static_cast<int>(match);
      array->Push(NewString(text.Mid(c, at - c)));
      c = at + separator.Size();
      // Reaching the limit drops the remaining text: "a,b,c" with limit 2 gives "a" and "b".
      if (++pieces >= limit) break;
    }
  } else {
    // An empty separator yields one element per character. The loop ends at the first 0 character
    // it reads, normally the terminator, so an empty text gives an empty array.
    const char* p = base;
    for (int n = 0; n < limit; ++n) {
      int cp;
      p = GWStringC::UTF8_ReadCharacter(p, &cp);
      if (cp == 0) break;
      GWStringC one;
      one.UTF8_AssignCharacter(cp);
      array->Push(NewString(one));
    }
  }
  return array;
}

KelValue* Substr(KelValue* self, int argc) {
  if (argc < 1) return Undefined();
  int start = ToInteger(Arg(0));
  int count = argc >= 2 ? ToInteger(Arg(1)) : kNoEnd;
  GWStringC text = TextOf(self);
  if (start < 0) start += text.UTF8_GetSize();
  return NewString(text.UTF8_Mid(start, count));
}

KelValue* Substring(KelValue* self, int argc) {
  if (argc < 1) return Undefined();
  int a = ToInteger(Arg(0));
  int b = argc >= 2 ? ToInteger(Arg(1)) : kNoEnd;
  // Swapping before the clamp lets either order work: (4, 1) reads 1 to 4, and (2, -3) becomes -3
  // to 2, then 0 to 2. Clamping first would be equivalent here, but b - a below relies on a not
  // exceeding b.
  if (b < a) std::swap(a, b);
  a = std::max(a, 0);
  b = std::max(b, 0);
  return NewString(TextOf(self).UTF8_Mid(a, b - a));
}

KelValue* ToLowerCase(KelValue* self, int) {
  GWStringC t = TextOf(self);
  return NewString(t.UTF8_MakeLower());
}

KelValue* ToUpperCase(KelValue* self, int) {
  GWStringC t = TextOf(self);
  return NewString(t.UTF8_MakeUpper());
}

// Indexed by String member code, so the order of entries is part of the contract: CharAt must stay
// at 2 and ToUpperCase at 13. Codes 0 and 1 have no function.
const KelHostFunction kMethods[] = {nullptr,   nullptr, CharAt,    CharCodeAt,  Concat,
                                    FromCharCode, IndexOf, LastIndexOf, Slice,    Split,
                                    Substr,    Substring, ToLowerCase, ToUpperCase};
}  // namespace

KelHostFunction KelStringMethod(int code) { return kMethods[code]; }
