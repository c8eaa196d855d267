// ToString, ToInteger, ToFloat, ToBoolean, isNaN, Boolean and the number
// readings and texts they use.
#include "engine/vectorui/runtime/convert.h"

#include <charconv>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/stringpool.h"

namespace {
int g_scriptVersion = 0;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The -1 also ends a scan at the terminating zero, so the loops that use it on C strings need no
// length.
int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes a lower-case x with at least one character after it: "0X10" and "0x" are read as decimal
// and give 0.
bool IsHexForm(const GWStringC& t) { return t.Size() > 2 && t[0] == '0' && t[1] == 'x'; }

const GWStringC& Pool(StringCode code) { return *StringPool::GetString(code); }

// Arrays being joined, so that an array holding itself (directly or through
// another) joins as the empty text instead of recursing without end.
constexpr int kMaxJoinDepth = 64;
// A stack of the joins in progress, shared by the nested calls. Entries below g_joinDepth are
// live, and they hold no references.
KelValue* g_joining[kMaxJoinDepth];
int g_joinDepth = 0;

// Recurses through ToString, so nested arrays flatten into one comma list. An array a = [1, a, 2]
// gives "1,,2": the inner call finds a on the stack and returns with out cleared. Clearing comes
// first because piece is reused, and the previous element's text would otherwise be added twice.
void JoinArray(KelArray* a, GWStringC& out) {
  out.Clear();
  for (int i = 0; i < g_joinDepth; ++i)
    if (g_joining[i] == a) return;
  if (g_joinDepth == kMaxJoinDepth) return;
  g_joining[g_joinDepth++] = a;
  GWStringC piece;
  for (int i = 0; i < a->length(); ++i) {
    if (i > 0) out.Append(",");
    // A null element adds no text but keeps its comma, so the others stay in position.
    if (KelValue* e = a->GetAt(i)) {
      ToString(e, piece);
      out.Append(piece);
    }
  }
  // A return added between the push and this line must also do this, or the array would join as
  // empty from then on.
  --g_joinDepth;
}
}  // namespace

int& KelScriptVersion() { return g_scriptVersion; }

// --- number readings -------------------------------------------------------------

int KelAtoi(const char* s) {
  while (IsSpace(*s)) ++s;
  // Reading stops at the first character that is not a digit: "12abc" gives 12, and text without
  // digits gives 0.
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  // glibc reads into a 64-bit long, saturating, and atoi keeps its low 32 bits.
  std::uint64_t magnitude = 0;
  bool saturated = false;
  for (; IsDigit(*s); ++s) {
    if (!saturated) {
      magnitude = magnitude * 10 + static_cast<unsigned>(*s - '0');
      if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1 : 0)) saturated = true;
    }
  }
  std::int64_t v;
  if (saturated)
    v = negative ? INT64_MIN : INT64_MAX;
  else
    v = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  // Keeping the low 32 bits means that "4294967297", which is 2^32 + 1, reads as 1.
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

int KelHexToInt(const char* s) {
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2;
  std::int64_t v = 0;
  // Past INT_MAX the result stays there: "0xFFFFFFFF" gives 2147483647, not -1. Testing at each
  // digit also keeps the 64-bit v from overflowing.
  for (int d; (d = HexDigit(*s)) >= 0; ++s)
    if ((v = v * 16 + d) > INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

double KelAtof(const char* s) {
  while (IsSpace(*s)) ++s;
  const char* start = s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  const char* digits = s;
  int before = 0, after = 0, leadingZeros = 0, pointAt = -1;
  bool nonZero = false;
  for (; IsDigit(*s); ++s, ++before)
    if (!nonZero && *s == '0') ++leadingZeros; else nonZero = true;
  if (*s == '.') {
    pointAt = before;
    for (++s; IsDigit(*s); ++s, ++after)
      if (!nonZero && *s == '0') ++leadingZeros; else nonZero = true;
  }
  // Text such as "-", "." or "abc" has no digits and gives 0.
  if (before + after == 0) return 0.0;
  const char* end = s;
  long exponent = 0;
  if (*s == 'e' || *s == 'E') {
    const char* e = s + 1;
    bool eNegative = *e == '-';
    if (*e == '-' || *e == '+') ++e;
    // Without a digit after it the e is not part of the number, so end stays before it: "1e+"
    // reads as 1.
    if (IsDigit(*e)) {
      for (; IsDigit(*e); ++e)
        if (exponent < 100000) exponent = exponent * 10 + (*e - '0');
      if (eNegative) exponent = -exponent;
      end = e;
    }
  }
  (void)start;
  double value = 0.0;
  // from_chars accepts no leading plus, so the range starts after the sign, which is applied at
  // the end.
  auto r = std::from_chars(digits, end, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // The decimal exponent of the first significant digit tells overflow
    // (infinity) from underflow (zero), as strtod answers them.
    long magnitude = exponent + (pointAt < 0 ? before : pointAt) - leadingZeros;
    // "1e400" gives 400 + 1 - 0 = 401 and so infinity; "0.001e-400" gives -400 + 1 - 3 = -402 and
    // so 0.
    value = magnitude > 0 ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

int KelFloatToInt(double x) {
  // Written as a negated range so that NaN, which fails these comparisons, also takes this branch.
  // The cast below is undefined for a value that does not fit an int.
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT_MIN;
  return static_cast<int>(x);
}

void KelFormatFloat(float x, GWStringC& out) {
  char buffer[128];
  double d = x;
  // The fraction decides the form: 2.5 prints as "2.500000" and 3.0 as "3". The remainder of
  // infinity is NaN, so it takes the first branch too and prints as "inf".
  float r = static_cast<float>(std::fmod(d, 1.0));
  if (r != 0.0f || std::isnan(r)) {
    // "%f": six decimals, as the C locale prints them.
    auto res = std::to_chars(buffer, buffer + sizeof buffer - 1, d, std::chars_format::fixed, 6);
    *res.ptr = 0;
  } else {
    std::snprintf(buffer, sizeof buffer, "%d", KelFloatToInt(d));
  }
  out = GWStringC(buffer);
}

// Stricter than KelAtof, which reads as far as it can: a leading space or a tail as in "12px" is
// refused here.
bool KelIsNumericText(const char* s, int n) {
  if (n <= 0) return false;
  if (s[0] == '0' && n >= 3 && s[1] == 'x') {
    // strtol consumes the whole text: every byte after "0x" a hex digit.
    bool all = true;
    for (int i = 2; i < n; ++i) all = all && HexDigit(s[i]) >= 0;
    if (all) return true;
  }
  auto signOrDot = [](char c) { return c == '+' || c == '-' || c == '.'; };
  char last = s[n - 1];
  if (!IsDigit(last) && !signOrDot(last) && last != 'e') return false;
  if (!IsDigit(s[0]) && !signOrDot(s[0])) return false;
  bool dot = false;
  for (int i = 1; i < n; ++i) {
    char c = s[i];
    if (c == '.' && !dot) {
      dot = true;
    } else if (c == 'e' && i >= 2) {
      // An exponent needs two characters before it, not counting a sign: "10e5" passes, "1e5" and
      // "-1e5" do not.
      if (i == 2 && (s[0] == '+' || s[0] == '-')) return false;
      if (i + 1 < n) {
        char next = s[i + 1];
        if (next != '+' && next != '-' && !IsDigit(next)) return false;
        ++i;
      }
    } else if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

// --- the conversions ----------------------------------------------------------------

void ToString(KelValue* v, GWStringC& out) {
  if (!v || !v->IsDefined()) {
    out.Clear();
    return;
  }
  int type = v->GetType();
  const char* fixed = nullptr;
  switch (type) {
    case KEL_TYPE_STRING:
    case KEL_TYPE_STRING_OBJECT:
      out = KelString::OfStringValue(v)->GetText();
      return;
    case KEL_TYPE_BOOLEAN:
      out = Pool(static_cast<KelBoolean*>(v)->GetBool() ? SC_true : SC_false);
      return;
    case KEL_TYPE_INTEGER:
      out.Format("%d", static_cast<KelInteger*>(v)->GetInt());
      return;
    case KEL_TYPE_FLOAT:
      KelFormatFloat(static_cast<KelFloat*>(v)->GetFloat(), out);
      return;
    case KEL_TYPE_NATIVE_FUNCTION:
      out.Format("[native function 0x%08" PRIxPTR "]",
                 reinterpret_cast<std::uintptr_t>(static_cast<KelNativeFunction*>(v)->GetFunction()));
      return;
    case KEL_TYPE_ARRAY:
      JoinArray(static_cast<KelArray*>(v), out);
      return;
    case KEL_TYPE_CIH_SPRITE:
    case KEL_TYPE_CIH_BUTTON:
    case KEL_TYPE_CIH_TEXT_FIELD:
    case KEL_TYPE_CIH_MOVIE:
    case KEL_TYPE_CIH_WAITING_LEVEL:
      // Without a hook the value drops to the bare type number at the end, and so does an error
      // without its own.
      if (KelGetHooks().displayText) {
        KelGetHooks().displayText(v, out);
        return;
      }
      break;
    case KEL_TYPE_ERROR:
      if (KelGetHooks().errorText) {
        KelGetHooks().errorText(v, out);
        return;
      }
      break;
    case KEL_TYPE_REGISTER: fixed = "[Register]"; break;
    case KEL_TYPE_LOOKUP: fixed = "[Lookup]"; break;
    case KEL_TYPE_SCRIPT_FUNCTION: fixed = "[function]"; break;
    case KEL_TYPE_EXTERN: fixed = "[Extern]"; break;
    case KEL_TYPE_FRAME_STACK: fixed = "[FrameStack]"; break;
    case KEL_TYPE_SOUND: fixed = "[sound]"; break;
    case KEL_TYPE_MATH:
    case KEL_TYPE_KEY:
    case KEL_TYPE_GLOBAL:
    case KEL_TYPE_SCRIPT_COLOUR:
    case KEL_TYPE_OBJECT:
    case KEL_TYPE_MOUSE:
    case KEL_TYPE_LOADVARS:
    case KEL_TYPE_TEXT_FORMAT:
    case KEL_TYPE_STAGE:
    case KEL_TYPE_DATE:  // a date keeps no time: it reads as any object
      fixed = "[object Object]";
      break;
    case KEL_TYPE_PROTOTYPE: fixed = "[object (prototype)]"; break;
    case KEL_TYPE_MOVIECLIP: fixed = "[MovieClip]"; break;
    case KEL_TYPE_XML: fixed = "[object]"; break;
    case KEL_TYPE_GLOBAL_EXTENSION: fixed = "[GlobalExtension]"; break;
    default: break;
  }
  if (fixed)
    out = GWStringC(fixed);
  else
    out.Format("[Type=0x%X]", type);
}

// Hexadecimal text is read here, "0x1F" giving 31, but not in ToFloat, which stops at the x and
// gives 0. Defined values of the types not listed count as 1.
int ToInteger(KelValue* v) {
  if (!v || !v->IsDefined()) return 0;
  switch (v->GetType()) {
    case KEL_TYPE_STRING:
    case KEL_TYPE_STRING_OBJECT: {
      const GWStringC& t = KelString::OfStringValue(v)->GetText();
      return IsHexForm(t) ? KelHexToInt(t) : KelAtoi(t);
    }
    case KEL_TYPE_BOOLEAN: return static_cast<KelBoolean*>(v)->GetBool() ? 1 : 0;
    case KEL_TYPE_INTEGER: return static_cast<KelInteger*>(v)->GetInt();
    case KEL_TYPE_FLOAT: return KelFloatToInt(static_cast<KelFloat*>(v)->GetFloat());
    default: return 1;
  }
}

double ToFloat(KelValue* v) {
  if (!v || !v->IsDefined()) return 0.0;
  switch (v->GetType()) {
    case KEL_TYPE_STRING:
    case KEL_TYPE_STRING_OBJECT:
      // Narrowed to float so that the text "0.1" equals a KelFloat of 0.1, while an integer goes
      // to double without loss.
      return static_cast<float>(KelAtof(KelString::OfStringValue(v)->GetText()));
    case KEL_TYPE_BOOLEAN: return static_cast<KelBoolean*>(v)->GetBool() ? 1.0 : 0.0;
    case KEL_TYPE_INTEGER: return static_cast<KelInteger*>(v)->GetInt();
    case KEL_TYPE_FLOAT: return static_cast<KelFloat*>(v)->GetFloat();
    default: return 1.0;
  }
}

// With KelVersion7 a string is judged by whether it is empty, so "0" is true. Otherwise its number
// decides: "0" and "abc" are false, "0x10" is true.
bool ToBoolean(KelValue* v) {
  if (!v) return false;
  switch (v->GetType()) {
    case KEL_TYPE_STRING:
    case KEL_TYPE_STRING_OBJECT: {
      const GWStringC& t = KelString::OfStringValue(v)->GetText();
      if (KelVersion7()) return !t.IsEmpty();
      if (IsHexForm(t)) return KelHexToInt(t) != 0;
      return static_cast<float>(KelAtof(t)) != 0.0f;
    }
    case KEL_TYPE_BOOLEAN: return static_cast<KelBoolean*>(v)->GetBool();
    case KEL_TYPE_FLOAT: return static_cast<KelFloat*>(v)->GetFloat() != 0.0f;
    case KEL_TYPE_INTEGER: return static_cast<KelInteger*>(v)->GetInt() != 0;
    default: return v != KelUndefined();
  }
}

// Unlike in the conversions above, v must not be null. The type decides first: a defined integer
// or float answers false whatever it holds, a string is judged by its text, undefined by
// KelVersion7, and other defined values, booleans included, answer true.
bool _isNaN(KelValue* v) {
  int type = v->GetType();
  bool defined = v->IsDefined();
  if (defined && (type == KEL_TYPE_INTEGER || type == KEL_TYPE_FLOAT)) return false;
  if (!(defined && (type == KEL_TYPE_STRING || type == KEL_TYPE_STRING_OBJECT))) {
    if (defined && type != KEL_TYPE_NONE) return true;
    return KelVersion7();
  }
  GWStringC t;
  ToString(v, t);
  if (t.Size() == 0) return true;
  return !KelIsNumericText(t, t.Size());
}

// Reads its argument from the top of the stack and leaves it there for the caller to pop. It
// differs from ToBoolean: "abc" is false in every script version, and an array is false too. No
// argument gives undefined rather than false.
KelValue* KelBooleanFunction(KelValue*, int argc) {
  if (argc == 0) return KelUndefined();
  KelValue* v = KelActionInterpreter::Get()->stackAt(0);
  int type = v->GetType();
  bool defined = v->IsDefined();
  bool result;
  if (defined && (KelIsDisplayType(type) || type == KEL_TYPE_OBJECT)) {
    result = true;
  } else if (v == KelUndefined()) {
    result = false;
  } else if (defined && type == KEL_TYPE_BOOLEAN) {
    result = static_cast<KelBoolean*>(v)->GetBool();
  } else if (defined && (type == KEL_TYPE_INTEGER || type == KEL_TYPE_FLOAT)) {
    double f = ToFloat(v);
    result = f != 0.0 || std::isnan(f);
  } else if (defined && (type == KEL_TYPE_STRING || type == KEL_TYPE_STRING_OBJECT)) {
    GWStringC t;
    ToString(v, t);
    if (t.Size() == 0 || !KelIsNumericText(t, t.Size())) {
      result = false;
    } else {
      double f = ToFloat(v);
      result = f != 0.0 || std::isnan(f);
    }
  } else {
    result = false;
  }
  return KelBoolean::Create(result);
}

// The size counts the terminating zero: with size 4, "hello" becomes "hel".
void KelToStringBuffer(KelValue* v, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  GWStringC t;
  ToString(v, t);
  int n = t.Size() < size - 1 ? t.Size() : size - 1;
  std::memcpy(buffer, t.c_str(), static_cast<std::size_t>(n));
  buffer[n] = 0;
}
