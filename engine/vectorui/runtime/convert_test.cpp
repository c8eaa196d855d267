// The conversions under script versions 6 and 7, checked against tables and
// against Python and glibc as oracles.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/testhost_test.h"

namespace {
// Checks the conversions of script values to text, integer, number and truth against hand-written
// tables, glibc and lines printed by Python. The cases share one fixture: it wraps C texts as
// script strings, reads a value's text back as a std::string, and puts the process-wide script
// version back to 0 after each case. Cases that compare versions set the version themselves before
// converting.
class Convert : public kel_test::Runtime {
 protected:
  void TearDown() override {
    // The version survives a runtime restart, so a 6 or 7 left by one case would otherwise decide
    // conversions in the next.
    KelScriptVersion() = 0;
    kel_test::Runtime::TearDown();
  }
  static KelString* S(const char* text) { return KelString::Create(GWStringC(text)); }
  static std::string Text(KelValue* v) {
    GWStringC t;
    ToString(v, t);
    return std::string(t.c_str(), t.Size());
  }
};

TEST_F(Convert, ToStringTable) {
  KelArray* array = KelArray::Create();
  array->Push(KelInteger::Create(1));
  array->Push(S("a"));
  array->Push(nullptr);
  struct Case { KelValue* v; const char* want; } cases[] = {
      {KelUndefined(), ""}, {KelFloat::Create(2.0f), "2"}, {KelFloat::Create(2.5f), "2.500000"},
      {KelFloat::Create(-0.0f), "0"}, {KelFloat::Create(1e10f), "-2147483648"},
      {KelFloat::Create(-0.25f), "-0.250000"}, {KelFloat::Create(0.1f), "0.100000"},
      {KelFloat::Create(std::numeric_limits<float>::infinity()), "inf"},
      {KelFloat::Create(std::nanf("")), "nan"}, {KelInteger::Create(-42), "-42"},
      {KelBoolean::Create(true), "true"}, {array, "1,a,"}, {KelObject::Create(), "[object Object]"},
      {KelPrototype::Create(), "[object (prototype)]"}, {KelExternValue(), "[Extern]"},
      {KelRegister::Create(3), "[Register]"}, {KelLookup::Create(1), "[Lookup]"}};
  for (const Case& c : cases) EXPECT_EQ(Text(c.v), c.want) << c.want;
  // An array that holds itself joins without recursing forever.
  array->Push(array);
  EXPECT_EQ(Text(array), "1,a,,");
}

// The two readings can differ for one text. "0x1F" is 31 as an integer but 0 as a number, because
// the decimal reading stops at the x; a capital X gives 0 both ways. " 1.5e2" is 1 as an integer
// and 150 as a number.
TEST_F(Convert, NumbersFromTexts) {
  struct Case { const char* text; int integer; float number; } cases[] = {
      {"0x1F", 31, 0}, {"0X1F", 0, 0}, {"  -42xyz", -42, -42}, {"0x", 0, 0}, {"12abc", 12, 12},
      {"abc", 0, 0}, {"0x10", 16, 0}, {" 1.5e2", 1, 150}, {"1e", 1, 1}, {"3.9", 3, 3.9f},
      {"0xFFFFFFFFFF", 2147483647, 0}, {"", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ToInteger(S(c.text)), c.integer) << c.text;
    EXPECT_EQ(ToFloat(S(c.text)), c.number) << c.text;
  }
  EXPECT_EQ(ToFloat(S("1e999")), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ToFloat(S("-1e999")), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ToFloat(S("1e-999")), 0.0);
}

// 16777217 is 2^24 + 1, which single precision cannot hold; the double column shows that an
// integer passes through ToFloat unrounded.
TEST_F(Convert, OtherKindsToNumbers) {
  struct Case { KelValue* v; int integer; double number; } cases[] = {
      {KelBoolean::Create(true), 1, 1}, {KelObject::Create(), 1, 1}, {KelFloat::Create(3.9f), 3, 3.9f},
      {KelFloat::Create(-3.9f), -3, -3.9f}, {KelUndefined(), 0, 0},
      {KelFloat::Create(std::numeric_limits<float>::infinity()), INT32_MIN, INFINITY},
      {KelInteger::Create(16777217), 16777217, 16777217.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ToInteger(c.v), c.integer);
    EXPECT_EQ(ToFloat(c.v), c.number);
  }
  EXPECT_EQ(ToInteger(KelFloat::Create(std::nanf(""))), INT32_MIN);
  EXPECT_EQ(ToFloat(KelNativeFunction::Create(KelBooleanFunction)), 1.0);
}

// Version 6 decides by the number read from the text, so "abc" and "0" are false and "0x10" is
// true; version 7 makes each non-empty text here true, even "0x0".
TEST_F(Convert, TruthUnderVersions6And7) {
  struct Case { const char* text; bool v6, v7; } cases[] = {
      {"0", false, true}, {"abc", false, true}, {"0x10", true, true}, {"0x0", false, true},
      {"1", true, true}, {"", false, false}};
  for (const Case& c : cases) {
    KelScriptVersion() = 6;
    EXPECT_EQ(ToBoolean(S(c.text)), c.v6) << c.text;
    KelScriptVersion() = 7;
    EXPECT_EQ(ToBoolean(S(c.text)), c.v7) << c.text;
  }
  KelScriptVersion() = 7;
  // A buffer of its own with length 0 is not the empty text.
  KelString* own = KelString::Create(GWStringC("x"));
  GWStringC t("x");
  t.Reserve(0);
  own->SetText(t);
  EXPECT_TRUE(ToBoolean(own));
  EXPECT_TRUE(ToBoolean(KelFloat::Create(std::nanf(""))));
  EXPECT_TRUE(ToBoolean(KelFloat::Create(INFINITY)));
  EXPECT_FALSE(ToBoolean(KelUndefined()));
}

// The exponent rule depends on what precedes the e: "12e5" and "1.5e2" count as numeric, "1e5" and
// "+1e5" do not, and "12e" counts without exponent digits. For texts _isNaN gives the opposite
// answer, so a change to the rule reaches scripts.
TEST_F(Convert, NumericTextAndIsNaN) {
  struct Case { const char* text; bool numeric; } cases[] = {
      {"12", true}, {"-3.5", true}, {".5", true}, {"12e5", true}, {"1.5e2", true}, {"12e", true},
      {"0x1F", true}, {"", false}, {"abc", false}, {"1.2.3", false}, {"1e5", false},
      {"+1e5", false}, {"1E5", false}, {"0x", false}, {"0xg", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(KelIsNumericText(c.text, static_cast<int>(std::strlen(c.text))), c.numeric) << c.text;
    EXPECT_EQ(_isNaN(S(c.text)), !c.numeric) << c.text;
  }
  // _isNaN does not simply ask for a NaN value: under version 6 a true boolean reports true and a
  // NaN float false. Undefined changes its answer between 6 and 7.
  KelScriptVersion() = 6;
  EXPECT_FALSE(_isNaN(KelUndefined()));
  EXPECT_TRUE(_isNaN(KelBoolean::Create(true)));
  EXPECT_FALSE(_isNaN(KelFloat::Create(std::nanf(""))));
  KelScriptVersion() = 7;
  EXPECT_TRUE(_isNaN(KelUndefined()));
}

// Texts must pass the numeric-text rule first: "12e3" is true, while "1e5" and "abc" fail it and
// give false. "0" passes but is zero.
TEST_F(Convert, BooleanFunction) {
  struct Case { KelValue* v; int want; } cases[] = {  // -1: undefined
      {KelBoolean::Create(true), 1}, {S("12e3"), 1}, {S("1e5"), 0}, {S("abc"), 0}, {S("0"), 0},
      {KelObject::Create(), 1}, {KelUndefined(), 0}, {KelInteger::Create(0), 0},
      {KelFloat::Create(std::nanf("")), 1}, {KelArray::Create(), 0}};
  for (const Case& c : cases) {
    KelValue* r = CallNative(KelBooleanFunction, KelUndefined(), {c.v});
    // Stops the case here on a wrong type, because the cast below is valid only for a boolean.
    ASSERT_EQ(r->GetType(), KEL_TYPE_BOOLEAN);
    EXPECT_EQ(static_cast<KelBoolean*>(r)->GetBool(), c.want == 1);
    r->Release();
  }
  EXPECT_EQ(CallNative(KelBooleanFunction, KelUndefined(), {}), KelUndefined());
}

TEST_F(Convert, ToStringBufferCutsToSize) {
  char buffer[6];
  KelToStringBuffer(S("abcdefgh"), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abcde");
  KelToStringBuffer(KelInteger::Create(7), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "7");
}

TEST_F(Convert, GlibcReadingsCaseByCase) {
  // Readings the Part names after the C library: compare with glibc itself
  // for texts in the forms it reads the same (decimal forms).
  std::mt19937 rng(7);
  // With no n, i or f in the set, "nan" and "inf", which strtod would accept, cannot turn up.
  const char alphabet[] = "0123456789+-.e xE\t";
  for (int i = 0; i < 4000; ++i) {
    std::string t;
    int n = 1 + static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) t += alphabet[rng() % (sizeof alphabet - 1)];
    EXPECT_EQ(KelAtoi(t.c_str()), std::atoi(t.c_str())) << "[" << t << "]";
    // glibc also reads hexadecimal floats; the runtime's reading does not.
    if (t.find("0x") != std::string::npos || t.find("0X") != std::string::npos) continue;
    double mine = KelAtof(t.c_str()), glibc = std::strtod(t.c_str(), nullptr);
    EXPECT_TRUE(mine == glibc || (std::isnan(mine) && std::isnan(glibc))) << "[" << t << "]";
  }
  // Values past 32 bits: 99999999999 fits in 64 bits and is cut to its low half, 1215752191. The
  // last one is beyond 64 bits too: the reading stops at the largest 64-bit value, whose low half
  // is -1.
  for (const char* t : {"99999999999", "-99999999999", "2147483648", "-2147483649", "9223372036854775808"})
    EXPECT_EQ(KelAtoi(t), std::atoi(t)) << t;
  for (const char* t : {"0x1F", "0xff", "0x7fffffff", "0x12g"})
    EXPECT_EQ(KelHexToInt(t), static_cast<int>(std::strtol(t, nullptr, 16))) << t;
}

TEST_F(Convert, PythonOracleForNumberTexts) {
  // Python prints "%f"/"%d" of random floats and the single-precision value of
  // random decimal texts; each line is checked against our conversions.
  const char* script =
      "import random,struct,math\n"
      "r=random.Random(11)\n"
      "for i in range(3000):\n"
      "  b=r.getrandbits(32); x=struct.unpack('<f',struct.pack('<I',b))[0]\n"
      "  if r.random()<0.3: x=float(r.randint(-100000,100000))/r.choice([1,2,4,8,10])\n"
      "  x=struct.unpack('<f',struct.pack('<f',x))[0]\n"
      "  if math.isnan(x) or math.isinf(x): continue\n"
      "  t=('%d'%int(x)) if math.fmod(x,1)==0 and -2**31<=x<2**31 else ('%f'%x if math.fmod(x,1)!=0 else '-2147483648')\n"
      "  print('F',struct.unpack('<I',struct.pack('<f',x))[0],t)\n"
      "for i in range(3000):\n"
      "  t=str(r.randint(-10**r.randint(1,12),10**r.randint(1,12)))\n"
      "  if r.random()<0.7: t+='.'+str(r.randint(0,10**r.randint(1,9)))\n"
      "  if r.random()<0.4: t+='e'+str(r.randint(-45,40))\n"
      "  try: bits=struct.unpack('<I',struct.pack('<f',float(t)))[0]\n"
      "  except OverflowError: continue\n"
      "  print('P',t,bits)\n";
  int lines = 0;
  // An F line carries a float's bits and the expected text, a P line a decimal text and the
  // expected bits. Passing bits as integers keeps rounding in the printing out of the comparison.
  for (const std::string& line : kel_test::PythonLines(script)) {
    std::istringstream in(line);
    std::string kind, a, b;
    in >> kind >> a >> b;
    ++lines;
    if (kind == "F") {
      std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(a));
      float x;
      std::memcpy(&x, &bits, 4);
      EXPECT_EQ(Text(KelFloat::Create(x)), b) << x;
    } else {
      float want;
      std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(b));
      std::memcpy(&want, &bits, 4);
      EXPECT_EQ(static_cast<float>(ToFloat(S(a.c_str()))), want) << a;
    }
    if (lines % 50 == 0) KelFlushPending();
  }
  // Up to 6000 lines are printed, fewer where a value is skipped; without this check a script that
  // printed nothing would pass with nothing compared.
  EXPECT_GT(lines, 5000);
}

}  // namespace
