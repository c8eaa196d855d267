// The operator opcodes: arithmetic, comparison, logic, bitwise, string and
// type operators under the version 6 and 7 rules, Trace, RandomNumber and
// GetTime, and the runtime's MT19937 generator.
#include <cmath>
#include <cstring>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/operators.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/stringpool.h"
#include "engine/vectorui/runtime/value.h"

// --- the generator -------------------------------------------------------------------

namespace {
// Takes operands from the interpreter's value stack, computes one operator and leaves its result
// in their place. KelInstallOperatorOps enters the handlers in the opcode table. All but GetTime
// read their operands through an Ops, many let R7 settle undefined operands first, and all that
// answer a value from operands end in Ops::Result. The loose and strict comparisons are ordinary
// functions which the handlers wrap. The random generator keeps its state in the one g_mt, so each
// draw moves the same sequence on, and a draw before any seeding seeds it first.
struct Twister {
  std::uint32_t words[624];
  // Index of the next word to hand out. A refill sets it to 1, because the refilling draw answers
  // word 0 itself.
  int position = 0;
  int countdown = -1;  // never seeded
};
Twister g_mt;

// Scrambles a copy of a state word for output; the state stays untouched. The four steps depend on
// each other's results, so their order is part of the sequence.
std::uint32_t Temper(std::uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}
}  // namespace

void KelRandomSeed(std::uint32_t seed) {
  // The lowest bit is forced on, so seeds 4 and 5 give the same sequence. An odd word times an odd
  // factor stays odd, so no word becomes 0; a seed of 0 would otherwise fill the whole state with
  // zeros.
  g_mt.words[0] = seed | 1u;
  for (int i = 1; i < 624; ++i) g_mt.words[i] = g_mt.words[i - 1] * 69069u;
  // Leaves no words to hand out, so the next draw mixes the fresh state before answering from it.
  g_mt.countdown = 0;
}

std::uint32_t KelRandomNext() {
  // The countdown is lowered before the test. A seeded or used-up state goes from 0 to -1 and is
  // refilled; one never seeded goes from -1 to -2, which the next line takes as the sign to seed.
  if (--g_mt.countdown >= 0) return Temper(g_mt.words[g_mt.position++]);
  if (g_mt.countdown < -1) KelRandomSeed(4357);
  std::uint32_t* mt = g_mt.words;
  auto mix = [](std::uint32_t a, std::uint32_t b, std::uint32_t far) {
    // Joins the top bit of one word to the low 31 bits of the next; the lowest bit of the result
    // decides whether the constant is mixed in.
    std::uint32_t y = (a & 0x80000000u) | (b & 0x7fffffffu);
    return far ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
  };
  int k = 0;
  // The refill works in place and must run upwards. Up to k = 226 the far word, k + 397, is still
  // an old one; from 227 on the index wraps to k - 227, a word already renewed. The last word
  // takes the renewed mt[0] as its neighbour.
  for (; k < 624 - 397; ++k) mt[k] = mix(mt[k], mt[k + 1], mt[k + 397]);
  for (; k < 623; ++k) mt[k] = mix(mt[k], mt[k + 1], mt[k + 397 - 624]);
  mt[623] = mix(mt[623], mt[0], mt[396]);
  // Word 0 is answered right here, which leaves 623 for the draws to come.
  g_mt.countdown = 623;
  g_mt.position = 1;
  return Temper(mt[0]);
}

// Back to the unseeded state: the next draw seeds with the fixed default, so the sequence starts
// over the same way each time.
void KelRandomForget() { g_mt.countdown = -1; }

// --- operand helpers ------------------------------------------------------------------

namespace {

// Operands above the block base; a missing one reads as undefined.
struct Ops {
  KelActionInterpreter& in;
  // How many operands are really there, at most n. Result pops this many, so an operator never
  // takes values from below the block base: with one value above it and n = 2, A is that value, B
  // is undefined and one value is popped.
  int have;
  KelValue* v[3];
  Ops(KelActionInterpreter& i, int n) : in(i) {
    int above = in.stackSize() - in.blockBase;
    have = above < n ? (above < 0 ? 0 : above) : n;
    for (int d = 0; d < 3; ++d) v[d] = d < have ? in.stackAt(d) : KelUndefined();
  }
  // A is the top of the stack, pushed last, and B lies below it. A binary operator therefore
  // computes B op A: 7 then 2 pushed for a subtraction gives 7 - 2.
  KelValue* A() const { return v[0]; }
  KelValue* B() const { return v[1]; }
  KelValue* C() const { return v[2]; }
  // Pops what is there and pushes the result.
  void Result(KelValue* r) {
    // The reference is taken before the pop because r may be one of the operands, as in ToNumber,
    // and the pop could drop its last one. The push then takes over this reference without adding
    // another.
    r->AddRef();
    in.stackPop(have);
    in.stackPushNoInc(r);
  }
};

bool Undef(KelValue* v) { return !v->IsDefined(); }
bool IsInt(KelValue* v) { return v->IsDefined() && v->GetType() == KEL_TYPE_INTEGER; }
bool IsFloat(KelValue* v) { return v->IsDefined() && v->GetType() == KEL_TYPE_FLOAT; }
bool IsNumber(KelValue* v) { return IsInt(v) || IsFloat(v); }
bool IsBool(KelValue* v) { return v->IsDefined() && v->GetType() == KEL_TYPE_BOOLEAN; }
// Null when v holds no string value, so it serves both as the test and as the access.
KelString* Str(KelValue* v) { return KelString::OfStringValue(v); }
// Casts without a check; call it only after IsInt has said yes. The same goes for FloatOf and
// IsFloat.
int IntOf(KelValue* v) { return static_cast<KelInteger*>(v)->GetInt(); }
float FloatOf(KelValue* v) { return static_cast<KelFloat*>(v)->GetFloat(); }

// A waiting level compares as the undefined value.
KelValue* Level19AsUndefined(KelValue* v) {
  return v->GetType() == KEL_TYPE_CIH_WAITING_LEVEL ? KelUndefined() : v;
}

// The version 7 rule: an undefined operand gives undefined.
bool R7(Ops& o, int n) {
  // True means that the result is already on the stack and the operands are gone, so the caller
  // must return at once.
  if (!KelVersion7()) return false;
  for (int i = 0; i < n; ++i)
    if (Undef(o.v[i])) {
      o.Result(KelUndefined());
      return true;
    }
  return false;
}

KelValue* Int(std::int32_t x) { return KelInteger::Create(x); }
KelValue* Float(double x) { return KelFloat::Create(static_cast<float>(x)); }
KelValue* Bool(bool b) { return KelBoolean::Create(b); }
KelValue* Text(const GWStringC& s) { return KelString::Create(s); }
float F(KelValue* v) { return static_cast<float>(ToFloat(v)); }
// Keeps the low 32 bits. Sums and products are formed in 64 bits and cut here, so overflow wraps
// instead of being undefined: 2147483647 + 1 gives -2147483648.
std::int32_t Wrap(std::int64_t x) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(x)); }

// An absolute distance, not a relative one, and the bound itself is outside: 1 and 1.0005 count as
// equal, 1 and 1.002 do not.
const float kTolerance = 0.001f;

// kOp 0 to 4 select add, subtract, multiply, divide and remainder. The first three stay integer
// when both operands are integers; any other pair is computed as floats.
template <int kOp>
void Arith(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  if (R7(o, 2)) return;
  KelValue* a = o.A();
  KelValue* b = o.B();
  bool ints = IsInt(a) && IsInt(b);
  switch (kOp) {
    case 0: o.Result(ints ? Int(Wrap(std::int64_t{IntOf(b)} + IntOf(a))) : Float(ToFloat(b) + double{F(a)})); return;
    case 1: o.Result(ints ? Int(Wrap(std::int64_t{IntOf(b)} - IntOf(a))) : Float(ToFloat(b) - double{F(a)})); return;
    case 2: o.Result(ints ? Int(Wrap(std::int64_t{IntOf(b)} * IntOf(a))) : Float(ToFloat(b) * double{F(a)})); return;
    case 3: {
      // Integers go this way too, so 7 / 2 gives 3.5. A zero divisor answers undefined, not
      // infinity.
      float d = F(a);
      o.Result(d == 0.0f ? KelUndefined() : Float(static_cast<float>(F(b) / d)));
      return;
    }
    default: {
      float d = F(a);
      // fmod takes the sign of the dividend: -7 and 3 give -1. The result is a float even for two
      // integers.
      o.Result(d == 0.0f ? KelUndefined() : Float(std::fmod(ToFloat(b), static_cast<double>(d))));
      return;
    }
  }
}

// kStep is 1 for increment and -1 for decrement. An integer wraps at its limits; other values
// become floats.
template <int kStep>
void Step(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 1);
  if (R7(o, 1)) return;
  KelValue* a = o.A();
  o.Result(IsInt(a) ? Int(Wrap(std::int64_t{IntOf(a)} + kStep)) : Float(ToFloat(a) + kStep));
}

bool Near(double d) { return !std::isnan(d) && std::fabs(d) < 0.001; }
bool NearF(float d) { return !std::isnan(d) && std::fabs(d) < kTolerance; }

void Equals(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  if (R7(o, 2)) return;
  KelValue* a = o.A();
  KelValue* b = o.B();
  if (IsInt(a) && IsInt(b)) return o.Result(Bool(IntOf(b) == IntOf(a)));
  // Whatever is not a pair of integers is compared as numbers, within the tolerance. A NaN
  // difference never counts as near, so NaN equals nothing, itself included.
  o.Result(Bool(Near(static_cast<float>(double{F(a)} - ToFloat(b)))));
}

void Less(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  if (R7(o, 2)) return;
  KelValue* a = o.A();
  KelValue* b = o.B();
  if (IsInt(a) && IsInt(b)) return o.Result(Bool(IntOf(b) < IntOf(a)));
  // Asks for B < A, written from A's side. With NaN on either side the answer is false.
  o.Result(Bool(double{F(a)} > ToFloat(b)));
}

// Both operands were evaluated before they reached the stack, so nothing is skipped here, whatever
// the first one holds.
template <bool kAnd>
void Logic(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  if (R7(o, 2)) return;
  KelValue* a = o.A();
  KelValue* b = o.B();
  bool x, y;
  if (IsInt(a) && IsInt(b)) {
    x = IntOf(a) != 0;
    y = IntOf(b) != 0;
  } else {
    x = F(a) != 0.0f;  // NaN counts as non-zero
    y = ToFloat(b) != 0.0;
  }
  o.Result(Bool(kAnd ? (x && y) : (x || y)));
}

void Not(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 1);
  // R7 is not asked, so an undefined operand gives a Boolean under version 7 as well.
  o.Result(Bool(!ToBoolean(o.A())));
}

// Compares byte by byte with case, so "B" sorts before "a". Both values must be strings, as Str is
// used without a null check.
int CompareText(KelValue* a, KelValue* b) {
  return std::strcmp(Str(a)->GetText().c_str(), Str(b)->GetText().c_str());
}

void Greater(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  if (R7(o, 2)) return;
  KelValue* a = o.A();
  KelValue* b = o.B();
  if (Str(a) && Str(b)) return o.Result(Bool(CompareText(b, a) > 0));
  // Two strings were settled above as text. In mixed pairs only a float operand brings in the
  // float comparison; the others go through ToInteger.
  if (IsFloat(a) || IsFloat(b)) return o.Result(Bool(ToFloat(b) > ToFloat(a)));
  o.Result(Bool(ToInteger(b) > ToInteger(a)));
}

void Add2(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  KelValue* a = o.A();
  KelValue* b = o.B();
  // The string test comes before R7, so under version 7 undefined joined to a string gives the
  // word "undefined" in the text and not an undefined result.
  if (Str(a) || Str(b)) {
    GWStringC x, y;
    if (KelVersion7() && Undef(b)) y = GWStringC("undefined"); else ToString(b, y);
    if (KelVersion7() && Undef(a)) x = GWStringC("undefined"); else ToString(a, x);
    y.Append(x);
    return o.Result(Text(y));
  }
  // Integer addition is left for an integer with another integer or with something that is no
  // float, such as a Boolean. Two Booleans add as floats.
  if ((!IsInt(a) && !IsInt(b)) || IsFloat(a) || IsFloat(b)) {
    if (R7(o, 2)) return;
    return o.Result(Float(double{F(b)} + double{F(a)}));
  }
  if (R7(o, 2)) return;
  o.Result(Int(Wrap(std::int64_t{ToInteger(b)} + ToInteger(a))));
}

bool NumericText(KelValue* v) {
  GWStringC s;
  ToString(v, s);
  return KelIsNumericText(s.c_str(), s.Size());
}

void Less2(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  if (R7(o, 2)) return;
  KelValue* a = o.A();
  KelValue* b = o.B();
  // Two strings compare as text even when both look like numbers, so "10" is less than "9".
  if (Str(a) && Str(b)) return o.Result(Bool(CompareText(b, a) < 0));
  // Lets through operands with a numeric reading. Booleans, objects and text that is no number
  // make the whole comparison undefined.
  auto passes = [](KelValue* v) {
    if (IsNumber(v)) return true;
    if (Str(v)) return NumericText(v);
    return Undef(v) && !KelVersion7();
  };
  if (!passes(a) || !passes(b)) return o.Result(KelUndefined());
  if (IsFloat(a) || IsFloat(b)) return o.Result(Bool(ToFloat(b) < ToFloat(a)));
  o.Result(Bool(ToInteger(b) < ToInteger(a)));
}

// Decides between integer and float comparison. A float counts even when its value is whole, and
// text counts by its point alone, so "3.0" does and "3" does not.
bool HasFraction(KelValue* v) {
  if (IsFloat(v)) return true;
  KelString* s = Str(v);
  return s && s->GetText().Size() > 0 && std::strchr(s->GetText().c_str(), '.');
}

bool SameText(KelValue* a, KelValue* b) {
  GWStringC x, y;
  ToString(a, x);
  ToString(b, y);
  // Compares sizes and then bytes, with case, so a zero byte inside a text does not end the
  // comparison early.
  return x.Size() == y.Size() && std::memcmp(x.c_str(), y.c_str(), static_cast<std::size_t>(x.Size())) == 0;
}

}  // namespace

bool KelLooseEquals(KelValue* a, KelValue* b) {
  a = Level19AsUndefined(a);
  b = Level19AsUndefined(b);
  // Under version 7 undefined equals only undefined; it is never converted to a number or text.
  if (KelVersion7() && (Undef(a) || Undef(b))) return Undef(a) && Undef(b);
  auto primitive = [](KelValue* v) { return IsNumber(v) || IsBool(v) || Str(v); };
  // Numbers, Booleans and strings may be compared across types. Once anything else is involved,
  // the types have to match, or both sides be undefined.
  if (!(primitive(a) && primitive(b)) && a->GetType() != b->GetType()) return Undef(a) && Undef(b);
  if (Undef(a)) return true;
  if (IsInt(a) && IsInt(b)) return ToInteger(a) == ToInteger(b);
  // Two floats must match exactly here; the tolerance is kept for the mixed pairs further down.
  if (IsFloat(a) && IsFloat(b)) return FloatOf(a) == FloatOf(b);
  if (Str(a) && Str(b)) return SameText(a, b);
  auto numericSide = [](KelValue* v) {
    if (IsNumber(v)) return true;
    if (Str(v)) return NumericText(v);
    return Undef(v) && !KelVersion7();
  };
  bool numeric;
  if (IsNumber(a)) numeric = numericSide(b);
  else if (IsNumber(b)) numeric = numericSide(a);
  else numeric = false;
  // Without a numeric reading on both sides, two Booleans compare by their integer values, and
  // objects of one type are equal only when they are the same object.
  if (!numeric) {
    if (Str(a) && !IsBool(b)) return SameText(a, b);
    if (IsBool(a) && !Str(b)) return ToInteger(a) == ToInteger(b);
    return a == b;
  }
  if (IsInt(a)) {
    // Text without a point is compared as an integer, so 12 equals "12" exactly. With a point it
    // goes by float and tolerance: 3 and "3.0005" differ by 0.0005 and count as equal.
    if (!HasFraction(b)) return ToInteger(a) == ToInteger(b);
    return NearF(static_cast<float>(ToInteger(a) - ToFloat(b)));
  }
  if (IsInt(b)) {
    if (!HasFraction(a)) return ToInteger(a) == ToInteger(b);
    return NearF(static_cast<float>(ToFloat(a) - ToInteger(b)));
  }
  return NearF(static_cast<float>(double{F(a)} - ToFloat(b)));
}

bool KelStrictEquals(KelValue* a, KelValue* b) {
  a = Level19AsUndefined(a);
  b = Level19AsUndefined(b);
  if (KelVersion7() && (Undef(a) || Undef(b))) return Undef(a) && Undef(b);
  // Integer and float count as one type, so 1 and 1.0 can be strictly equal; any other difference
  // in type ends in false.
  if (!(IsNumber(a) && IsNumber(b)) && a->GetType() != b->GetType()) return false;
  if (IsInt(a) || IsBool(a)) {
    if (IsInt(b)) return ToInteger(a) == ToInteger(b);
    return NearF(static_cast<float>(ToInteger(a) - ToFloat(b)));
  }
  if (IsFloat(a)) {
    if (IsInt(b)) return NearF(FloatOf(a) - static_cast<float>(IntOf(b)));
    return NearF(static_cast<float>(double{FloatOf(a)} - ToFloat(b)));
  }
  if (Str(a)) {
    const GWStringC& x = Str(a)->GetText();
    const GWStringC& y = Str(b)->GetText();
    return x.Size() == y.Size() && x.EqualNoCase(y);
  }
  return a == b;
}

namespace {

void Equals2(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  // No R7 here: the comparison has its own version 7 rule, under which two undefined operands give
  // true. The strict form below works the same way.
  o.Result(Bool(KelLooseEquals(o.A(), o.B())));
}

void StrictEquals(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  o.Result(Bool(KelStrictEquals(o.A(), o.B())));
}

void ToIntegerOp(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 1);
  if (R7(o, 1)) return;
  o.Result(Int(ToInteger(o.A())));
}

void ToNumber(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 1);
  KelValue* a = o.A();
  // A number goes back as the same value object, which Result allows by taking its reference
  // before the pop.
  if (IsNumber(a)) return o.Result(a);
  if (Str(a) && NumericText(a)) {
    // The point decides the type: "12" becomes an integer, "12.5" a float. Text that is no number,
    // Booleans and objects fall through to undefined at the end.
    if (std::strchr(Str(a)->GetText().c_str(), '.')) return o.Result(Float(F(a)));
    return o.Result(Int(ToInteger(a)));
  }
  if (Undef(a) && !KelVersion7()) return o.Result(Int(ToInteger(a)));
  o.Result(KelUndefined());
}

void ToStringOp(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 1);
  KelValue* a = o.A();
  if (Str(a)) return o.Result(a);
  if (KelVersion7() && Undef(a)) return o.Result(Text(GWStringC("undefined")));
  GWStringC s;
  ToString(a, s);
  o.Result(Text(s));
}

// kOp 0 to 4 select and, or, exclusive or, left shift and right shift. For the shifts A is the
// distance and B the value moved.
template <int kOp>
void Bits(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  if (R7(o, 2)) return;
  std::int32_t a = ToInteger(o.A()), b = ToInteger(o.B());
  std::int32_t r;
  switch (kOp) {
    case 0: r = b & a; break;
    case 1: r = b | a; break;
    case 2: r = b ^ a; break;
    // Only the low five bits of the distance count, so a shift by 33 moves by 1. Shifting as
    // unsigned lets bits fall off the top without signed overflow; the right shift below works on
    // the signed value, so -8 by 1 gives -4.
    case 3: r = static_cast<std::int32_t>(static_cast<std::uint32_t>(b) << (a & 31)); break;
    default: r = b >> (a & 31); break;
  }
  o.Result(Int(r));
}

void StringEquals(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  KelValue* a = o.A();
  KelValue* b = o.B();
  // Differs from R7 in one case: two undefined operands give true, and only a single one makes the
  // result undefined.
  if (KelVersion7() && (Undef(a) || Undef(b))) return o.Result(Undef(a) && Undef(b) ? Bool(true) : KelUndefined());
  o.Result(Bool(SameText(a, b)));
}

void StringLength(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 1);
  GWStringC s;
  ToString(o.A(), s);
  o.Result(Int(s.Size()));
}

void StringExtract(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 3);
  // From the top down the stack holds the count, the position of the first character and the text.
  int count = ToInteger(o.A());
  // The first character is numbered 1; one before it (any number the
  // script gives, down to int's least) starts at the first.
  const int first = ToInteger(o.B());
  const int index = first > 1 ? first - 1 : 0;
  GWStringC text;
  ToString(o.C(), text);
  if (count == 0 || index >= text.UTF8_GetSize()) return o.Result(Text(GWStringC()));
  // A negative count means up to the end. For "hello", position 2 and count 3, index is 1 and the
  // result "ell".
  o.Result(Text(count < 0 ? text.UTF8_Mid(index) : text.UTF8_Mid(index, count)));
}

// Always joins texts, B before A, where Add2 would add two numbers: 1 and 2 give "12" here.
void StringAdd(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 2);
  GWStringC x, y;
  if (KelVersion7() && Undef(o.B())) y = GWStringC("undefined"); else ToString(o.B(), y);
  if (KelVersion7() && Undef(o.A())) x = GWStringC("undefined"); else ToString(o.A(), x);
  y.Append(x);
  o.Result(Text(y));
}

void AsciiToChar(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 1);
  if (Undef(o.A())) return o.Result(KelUndefined());
  // Only the low byte counts: 321 is 256 + 65 and gives "A", the same as 65.
  char byte = static_cast<char>(ToInteger(o.A()) & 0xff);
  GWStringC s;
  s.AppendRaw(&byte, 1);
  o.Result(Text(s));
}

void TypeOf(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 1);
  KelValue* a = o.A();
  StringCode code;
  bool empty = false;
  // An undefined operand is sent to the first case whatever its type says, so it answers
  // "undefined".
  switch (Undef(a) ? KEL_TYPE_NONE : a->GetType()) {
    case KEL_TYPE_NONE:
    case KEL_TYPE_CIH_WAITING_LEVEL: code = SC_undefined; break;
    case KEL_TYPE_INTEGER:
    case KEL_TYPE_FLOAT: code = SC_number; break;
    case KEL_TYPE_BOOLEAN: code = SC_boolean; break;
    case KEL_TYPE_STRING:
    case KEL_TYPE_STRING_OBJECT: code = SC_string; break;
    case KEL_TYPE_OBJECT:
    case KEL_TYPE_ARRAY:
    case KEL_TYPE_CIH_SHAPE:
    case KEL_TYPE_CIH_BUTTON:
    case KEL_TYPE_CIH_TEXT_FIELD:
    case KEL_TYPE_CIH_STATIC_TEXT:
    case KEL_TYPE_CIH_MORPH: code = SC_object; break;
    case KEL_TYPE_CIH_SPRITE:
    case KEL_TYPE_CIH_MOVIE: code = SC_movieclip; break;
    case KEL_TYPE_NATIVE_FUNCTION:
    case KEL_TYPE_SCRIPT_FUNCTION: code = SC_function; break;
    // Types not listed answer an empty text. The code is set only to give the variable a value; it
    // is not read when empty is true.
    default: empty = true; code = SC_undefined; break;
  }
  o.Result(empty ? Text(GWStringC()) : Text(*StringPool::GetString(code)));
}

void Trace(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 1);
  GWStringC text;
  if (KelVersion7() && Undef(o.A())) text = GWStringC("undefined"); else ToString(o.A(), text);
  GWStringC line("KelTrace: ");
  line.Append(text);
  line.Append("\n");
  // The text goes in as an argument to "%s", so a percent sign written by the script is printed
  // and not taken as a format.
  if (KelUserFunctions* f = KelHostFunctions(); f && f->trace) f->trace("%s", line.c_str());
  // Leaves no result, so Ops::Result is not used; have keeps the pop above the block base when the
  // operand is missing.
  in.stackPop(o.have);
}

void RandomNumber(KelActionInterpreter& in, KelActionContext&) {
  Ops o(in, 1);
  // Answers before drawing, so an undefined limit does not advance the sequence. A limit of 0 does
  // use up one draw.
  if (Undef(o.A())) return o.Result(Int(0));
  std::uint32_t r = KelRandomNext();
  auto limit = static_cast<std::uint32_t>(ToInteger(o.A()));
  // A limit of 0 answers 0 instead of dividing by it.
  o.Result(Int(limit ? static_cast<std::int32_t>(r % limit) : 0));
}

void GetTime(KelActionInterpreter& in, KelActionContext&) {
  // Takes no operands, so it needs no Ops; the plain push adds the stack's reference to the new
  // value.
  in.stackPush(Int(static_cast<std::int32_t>(KelRuntimeClock())));
}

}  // namespace

// Writes only the opcodes listed, so h must reach at least to index 0x67 and other entries stay as
// they were. The older Equals and Less stay beside Equals2 and Less2 because their rules for
// strings differ.
void KelInstallOperatorOps(KelOpHandler* h) {
  h[0x0A] = Arith<0>;
  h[0x0B] = Arith<1>;
  h[0x0C] = Arith<2>;
  h[0x0D] = Arith<3>;
  h[0x3F] = Arith<4>;
  h[0x50] = Step<1>;
  h[0x51] = Step<-1>;
  h[0x0E] = Equals;
  h[0x0F] = Less;
  h[0x10] = Logic<true>;
  h[0x11] = Logic<false>;
  h[0x12] = Not;
  h[0x13] = StringEquals;
  h[0x14] = StringLength;
  h[0x15] = StringExtract;
  h[0x18] = ToIntegerOp;
  h[0x21] = StringAdd;
  h[0x26] = Trace;
  h[0x30] = RandomNumber;
  h[0x33] = AsciiToChar;
  h[0x34] = GetTime;
  h[0x44] = TypeOf;
  h[0x47] = Add2;
  h[0x48] = Less2;
  h[0x49] = Equals2;
  h[0x4A] = ToNumber;
  h[0x4B] = ToStringOp;
  h[0x60] = Bits<0>;
  h[0x61] = Bits<1>;
  h[0x62] = Bits<2>;
  h[0x63] = Bits<3>;
  h[0x64] = Bits<4>;
  h[0x66] = StrictEquals;
  h[0x67] = Greater;
}
