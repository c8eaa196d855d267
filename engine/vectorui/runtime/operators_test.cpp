// The operator opcodes under versions 6 and 7, checked against the rules'
// case table, CPython's MT19937 and Python's single-precision arithmetic.
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/operators.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/scope.h"
#include "engine/vectorui/runtime/testhost_test.h"

namespace {

using kel_test::Log;

// Checks the opcode handlers by pushing operands on the interpreter's stack, calling the handler
// found by its opcode number and comparing what ends up on top. Run does this for the case table
// and most of the single checks. Some tests drive the handler by hand, where a printed description
// would hide a detail such as a text's length. Random words and single-precision results are
// compared with lines printed by python3. The script version is shared state that rows and tests
// change, so the fixture saves it and puts it back.
class Operators : public kel_test::Runtime {
 protected:
  // Runs even when an ASSERT has ended the test body early, so the next test finds the version
  // this one started with.
  void TearDown() override {
    KelScriptVersion() = savedVersion_;
    kel_test::Runtime::TearDown();
  }
  // Runs opcode op on the values (bottom first) and describes what is left
  // on top; the stack is emptied afterwards.
  std::string Run(int op, std::vector<KelValue*> values, int* left = nullptr) {
    KelActionInterpreter* in = KelActionInterpreter::Get();
    // The last value given becomes the top of the stack. {I(7), I(9)} with Subtract therefore
    // computes 7 - 9 = -2.
    for (KelValue* v : values) in->stackPush(v);
    KelActionContext ctx;
    KelGetOpHandler(op)(*in, ctx);
    // Taken before the cleanup below, so a test can tell an operator that left one result from one
    // that left its operands in place.
    if (left) *left = in->stackSize();
    // Described while it is still on the stack, because the pop and the flush below may free the
    // value.
    std::string d = in->stackSize() ? Describe(in->stackAt(0)) : "empty";
    in->stackPop(in->stackSize());
    KelFlushPending();
    return d;
  }
  static std::string Describe(KelValue* v) {
    // Being undefined is a flag and not a type, so it has to be tested before the switch on the
    // type.
    if (!v->IsDefined()) return "undefined";
    std::ostringstream s;
    switch (v->GetType()) {
      case KEL_TYPE_INTEGER: s << "int " << static_cast<KelInteger*>(v)->GetInt(); break;
      // Nine significant digits tell any two different floats apart, and a value such as 0.25
      // still prints short.
      case KEL_TYPE_FLOAT: s.precision(9); s << "float " << static_cast<KelFloat*>(v)->GetFloat(); break;
      case KEL_TYPE_BOOLEAN: s << (static_cast<KelBoolean*>(v)->GetBool() ? "true" : "false"); break;
      case KEL_TYPE_STRING: s << "'" << static_cast<KelString*>(v)->GetText().c_str() << "'"; break;
      default: s << "type " << v->GetType(); break;
    }
    return s.str();
  }
  int savedVersion_ = KelScriptVersion();
};

KelValue* I(int x) { return KelInteger::Create(x); }
KelValue* F(float x) { return KelFloat::Create(x); }
KelValue* S(const char* x) { return KelString::Create(GWStringC(x)); }
KelValue* B(bool x) { return KelBoolean::Create(x); }
KelValue* U() { return KelUndefined(); }

TEST_F(Operators, CaseTableUnderVersionsSixAndSeven) {
  struct Row {
    int version, op;
    std::vector<KelValue*> values;  // bottom first: B then A
    std::string want;
    const char* what;
  };
  // Values stand bottom first, so {I(-7), I(3)} under Modulo is -7 modulo 3, which gives -1.
  // Integer results wrap at 32 bits: 65536 times 65536 is 2 to the 32nd, whose low word is 0, and
  // 2147483647 + 1 becomes the least int. A shift by 33 acts as a shift by 1, so 1 becomes 2.
  std::vector<Row> rows = {
      {6, 0x0A, {I(7), I(2)}, "int 9", "Add of integers"},
      {6, 0x0A, {I(7), F(2.0f)}, "float 9", "Add with a float"},
      {6, 0x0A, {I(2147483647), I(1)}, "int -2147483648", "integer Add wraps"},
      {6, 0x0B, {I(7), I(9)}, "int -2", "Subtract"},
      {6, 0x0C, {I(65536), I(65536)}, "int 0", "Multiply wraps"},
      {6, 0x0D, {I(1), I(0)}, "undefined", "Divide by zero"},
      {7, 0x0D, {I(1), F(-0.0f)}, "undefined", "Divide by negative zero, version 7"},
      {6, 0x0D, {I(1), I(4)}, "float 0.25", "Divide is never integer"},
      {6, 0x3F, {I(5), I(0)}, "undefined", "Modulo by zero"},
      {6, 0x3F, {I(-7), I(3)}, "float -1", "Modulo keeps the sign of B"},
      {6, 0x0E, {I(1), F(1.0005f)}, "true", "Equals within 0.001"},
      {6, 0x0E, {I(1), F(1.002f)}, "false", "Equals outside 0.001"},
      {6, 0x0F, {I(2), I(3)}, "true", "Less of integers"},
      {6, 0x49, {I(1), F(1.0005f)}, "true", "Equals2 integer and float within tolerance"},
      {6, 0x49, {F(1.0f), F(1.0005f)}, "false", "Equals2 of two floats is exact"},
      {6, 0x49, {S("5"), I(5)}, "true", "Equals2 numeric text"},
      {6, 0x49, {S("5.0"), I(5)}, "true", "Equals2 fraction text within tolerance"},
      {6, 0x49, {S("abc"), S("ABC")}, "false", "Equals2 texts compare exactly"},
      {6, 0x66, {S("abc"), S("ABC")}, "true", "StrictEquals texts ignore case"},
      {6, 0x66, {I(1), F(1.0f)}, "true", "StrictEquals 1 and 1.0"},
      {6, 0x66, {S("1"), I(1)}, "false", "StrictEquals of other kinds"},
      {7, 0x47, {U(), I(1)}, "undefined", "version 7: undefined + 1"},
      {6, 0x47, {U(), I(1)}, "int 1", "version 6: undefined + 1"},
      {6, 0x47, {S("a"), I(1)}, "'a1'", "Add2 with a text"},
      {7, 0x47, {S("a"), U()}, "'aundefined'", "version 7: Add2 text and undefined"},
      {6, 0x47, {I(1), B(true)}, "int 2", "Add2 integer and boolean"},
      {7, 0x49, {U(), U()}, "true", "version 7: undefined == undefined"},
      {7, 0x49, {U(), I(0)}, "false", "version 7: undefined == 0"},
      {6, 0x48, {S("abc"), S("abd")}, "true", "Less2 texts"},
      {6, 0x48, {S("10"), S("9")}, "true", "Less2 texts in text order"},
      {6, 0x48, {S("10"), I(9)}, "false", "Less2 numeric text and integer"},
      {6, 0x48, {S("abc"), I(1)}, "undefined", "Less2 non-numeric text"},
      {6, 0x48, {B(true), I(2)}, "undefined", "Less2 boolean"},
      {6, 0x48, {S("2.5"), I(3)}, "true", "Less2 '2.5' < 3 as integers"},
      {6, 0x67, {S("b"), S("a")}, "true", "Greater texts"},
      {6, 0x4A, {S("12")}, "int 12", "ToNumber integer text"},
      {6, 0x4A, {S("1.5")}, "float 1.5", "ToNumber fraction"},
      {6, 0x4A, {S("0x10")}, "int 16", "ToNumber hexadecimal"},
      {6, 0x4A, {S("12e5")}, "int 12", "ToNumber '12e5' without a point"},
      {6, 0x4A, {S("1.5e2")}, "float 150", "ToNumber '1.5e2'"},
      {6, 0x4A, {S("1e5")}, "undefined", "ToNumber '1e5' fails the test"},
      {6, 0x4A, {B(true)}, "undefined", "ToNumber of a boolean"},
      {6, 0x4A, {U()}, "int 0", "ToNumber undefined, version 6"},
      {7, 0x4A, {U()}, "undefined", "ToNumber undefined, version 7"},
      {7, 0x4B, {U()}, "'undefined'", "ToString undefined, version 7"},
      {6, 0x63, {I(1), I(33)}, "int 2", "BitLShift by 33"},
      {6, 0x64, {I(-8), I(1)}, "int -4", "BitRShift keeps the sign"},
      {7, 0x60, {U(), I(1)}, "undefined", "version 7: BitAnd of undefined"},
      {6, 0x14, {S("\xC3\xA9")}, "int 2", "StringLength counts bytes"},
      {6, 0x15, {S("h\xC3\xA9llo"), I(2), I(3)}, "'\xC3\xA9ll'", "StringExtract by characters"},
      {6, 0x15, {S("abc"), I(9), I(1)}, "''", "StringExtract past the end"},
      {6, 0x15, {S("abcd"), I(2), I(-1)}, "'bcd'", "StringExtract of a negative count"},
      {6, 0x15, {S("abcd"), I(std::numeric_limits<int>::min()), I(2)}, "'ab'", "StringExtract from int's least"},
      {6, 0x15, {S("abcd"), I(0), I(2)}, "'ab'", "StringExtract from 0"},
      {7, 0x13, {U(), S("x")}, "undefined", "version 7: StringEquals with one undefined"},
      {6, 0x33, {U()}, "undefined", "AsciiToChar of undefined"},
      {6, 0x44, {U()}, "'undefined'", "typeof undefined"},
      {6, 0x44, {I(1)}, "'number'", "typeof a number"},
      {6, 0x44, {KelExtObject::CreateNewKelFunction(nullptr)}, "'function'", "typeof a function"},
      {6, 0x12, {S("")}, "true", "Not of the empty text"},
      {6, 0x10, {I(2), I(0)}, "false", "And of integers"},
      {6, 0x11, {F(0.0f), F(0.5f)}, "true", "Or of floats"},
      {6, 0x50, {I(2147483647)}, "int -2147483648", "Increment wraps"},
      {6, 0x51, {F(1.5f)}, "float 0.5", "Decrement of a float"},
      {6, 0x18, {S("42.9")}, "int 42", "ToInteger"},
  };
  // Held before any run: a run's flush frees values nobody holds.
  for (Row& r : rows)
    for (KelValue* v : r.values) v->AddRef();
  for (Row& r : rows) {
    // Set again for each row, since rows for version 6 and version 7 are mixed in the table.
    KelScriptVersion() = r.version;
    // EXPECT rather than ASSERT: a failing row must not keep the later rows from running and from
    // having their values released.
    EXPECT_EQ(Run(r.op, r.values), r.want) << r.what;
    for (KelValue* v : r.values) v->Release();
  }
}

TEST_F(Operators, MissingOperandsReadAsUndefined) {
  // Starts at a size that no stack can have, so a Run that failed to report the count would show.
  int left = -1;
  EXPECT_EQ(Run(0x0A, {}, &left), "float 0");  // undefined + undefined under version 6
  EXPECT_EQ(left, 1);
  // From here a missing operand spoils the sum: 1 plus undefined is undefined, where version 6
  // counts undefined as 0.
  KelScriptVersion() = 7;
  EXPECT_EQ(Run(0x47, {I(1)}, &left), "undefined");
  EXPECT_EQ(left, 1);
  EXPECT_EQ(Run(0x15, {I(1)}, &left), "''");
}

TEST_F(Operators, UnimplementedOperatorsLeaveTheirOperands) {
  int left = 0;
  // Both operands stay, so 1 is still on top and the count is 2. A working shift would leave a
  // single value.
  EXPECT_EQ(Run(0x65, {I(8), I(1)}, &left), "int 1");  // BitURShift: a no-op
  EXPECT_EQ(left, 2);
}

TEST_F(Operators, AsciiToCharKeepsAZeroByte) {
  KelActionInterpreter* in = KelActionInterpreter::Get();
  // 0x141 is 321. The low byte, 0x41, is the letter A, and the higher bits are dropped.
  in->stackPush(I(0x141));
  KelActionContext ctx;
  KelGetOpHandler(0x33)(*in, ctx);
  // A reference into the value on the stack, so the pop has to wait until both checks are done.
  const GWStringC& text = static_cast<KelString*>(in->stackAt(0))->GetText();
  EXPECT_EQ(text.Size(), 1);
  EXPECT_EQ(text.c_str()[0], 'A');
  in->stackPop(1);
  // The low byte of 256 is zero. The result must be a text of one zero byte and not an empty text,
  // which Describe could not show because it prints up to the first zero byte.
  in->stackPush(I(256));
  KelGetOpHandler(0x33)(*in, ctx);
  EXPECT_EQ(static_cast<KelString*>(in->stackAt(0))->GetText().Size(), 1);
  in->stackPop(1);
}

TEST_F(Operators, RandomNumberWithLimitZeroAndUndefined) {
  KelRandomSeed(99);
  std::uint32_t w0 = KelRandomNext(), w1 = KelRandomNext();
  // The same seed replays the same words, so w0 and w1 are known in advance for the draws below.
  KelRandomSeed(99);
  EXPECT_EQ(Run(0x30, {I(0)}), "int 0");  // draws a word but divides by nothing
  EXPECT_EQ(Run(0x30, {U()}), "int 0");   // draws nothing
  // The next word is w1, so the two calls above took exactly one word between them: the zero limit
  // drew one and the undefined limit drew none.
  EXPECT_EQ(KelRandomNext(), w1);
  KelRandomSeed(99);
  // The result is the drawn word modulo the limit, so it lies between 0 and 999.
  EXPECT_EQ(Run(0x30, {I(1000)}), "int " + std::to_string(w0 % 1000));
  KelRandomSeed(99);
  // A negative limit is a huge unsigned one.
  EXPECT_EQ(Run(0x30, {I(-1)}), "int " + std::to_string(static_cast<std::int32_t>(w0 % 0xffffffffu)));
}

// Builds the 624 state words with the multiplying seed rule and loads them into CPython's own
// generator. The position 624 after the words says that all are used up, so the first draw
// regenerates the state, just as after a fresh seed. The lines come back with their newline, which
// the callers add to their side of the comparison.
std::vector<std::string> PythonTwister(std::uint32_t seed, int n) {
  std::ostringstream p;
  p << "import random; s=" << seed << "; w=[(s|1)&0xffffffff]\n"
    << "for i in range(623): w.append((w[-1]*69069)&0xffffffff)\n"
    << "r=random.Random(); r.setstate((3,tuple(w)+(624,),None))\n"
    << "for _ in range(" << n << "): print(r.getrandbits(32))";
  return kel_test::PythonLines(p.str());
}

TEST_F(Operators, GeneratorMatchesCPythonsTwister) {
  for (std::uint32_t seed : {1u, 12345u, 0xdeadbeefu}) {
    // 1500 words use the 624-word state up twice, so the regeneration at words 625 and 1249 is
    // checked as well as the first one.
    std::vector<std::string> want = PythonTwister(seed, 1500);
    // Stops here when python3 gave too few lines, since the loop below indexes want without a
    // check.
    ASSERT_EQ(want.size(), 1500u) << "python3 did not run";
    KelRandomSeed(seed);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(std::to_string(KelRandomNext()) + "\n", want[i]) << "seed " << seed << " word " << i;
  }
  // Never seeded: as if seeded with 4357.
  std::vector<std::string> want = PythonTwister(4357, 700);
  ASSERT_EQ(want.size(), 700u);
  // Needed because the loop above left the generator seeded. 700 words again reach past the first
  // 624.
  KelRandomForget();
  for (int i = 0; i < 700; ++i) ASSERT_EQ(std::to_string(KelRandomNext()) + "\n", want[i]) << "word " << i;
}

TEST_F(Operators, SinglePrecisionResultsMatchPython) {
  // The pairs are bottom then top. They include cases where single precision rounds: 16777217 is
  // stored as 16777216, and 1e7 + 0.3 gives 1e7 because floats of that size are 1 apart.
  const float pairs[][2] = {{0.1f, 0.2f}, {1e7f, 0.3f}, {-5.5f, 2.25f}, {3.3333333f, -1.1f}, {16777217.0f, 3.0f},
                            {1e-20f, 7.0f}, {-0.0f, 5.0f}, {123456.789f, 0.001f}};
  std::ostringstream p;
  // Nine digits carry each float into the Python text without loss.
  p.precision(9);
  // f rounds a Python number to single precision by packing and unpacking it. chr(102) is the
  // letter f, struct's code for a float, written without a quote mark.
  p << "import struct, math\nf=lambda x: struct.unpack(chr(102), struct.pack(chr(102), x))[0]\n";
  p << "for b, a in [";
  for (auto& pr : pairs) p << "(" << static_cast<double>(pr[0]) << "," << static_cast<double>(pr[1]) << "),";
  // Python computes in double precision and rounds once at the end. For these operations on two
  // floats that gives the same result as computing in single precision, so the comparison below
  // can be exact.
  p << "]:\n b=f(b); a=f(a); print(repr(f(b+a)), repr(f(b-a)), repr(f(b*a)), repr(f(b/a)), repr(f(math.fmod(b, a))))";
  std::vector<std::string> lines = kel_test::PythonLines(p.str());
  ASSERT_EQ(lines.size(), sizeof pairs / sizeof *pairs) << "python3 did not run";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::istringstream want(lines[i]);
    // The opcodes must stand in the order of the five printed columns: add, subtract, multiply,
    // divide, modulo.
    for (int op : {0x0A, 0x0B, 0x0C, 0x0D, 0x3F}) {
      double w;
      want >> w;
      KelActionInterpreter* in = KelActionInterpreter::Get();
      in->stackPush(F(pairs[i][0]));
      in->stackPush(F(pairs[i][1]));
      KelActionContext ctx;
      KelGetOpHandler(op)(*in, ctx);
      // Checked before the cast below, which would misread a value of another type.
      ASSERT_EQ(in->stackAt(0)->GetType(), KEL_TYPE_FLOAT);
      float got = static_cast<KelFloat*>(in->stackAt(0))->GetFloat();
      EXPECT_EQ(got, static_cast<float>(w)) << "pair " << i << " op 0x" << std::hex << op;
      in->stackPop(1);
    }
  }
}

TEST_F(Operators, TraceAndGetTime) {
  // The log is shared between tests, so it is emptied before the single expected line is counted.
  Log().traces.clear();
  KelScriptVersion() = 7;
  int left = -1;
  Run(0x26, {U()}, &left);
  // Trace takes its operand and pushes nothing.
  EXPECT_EQ(left, 0);
  ASSERT_EQ(Log().traces.size(), 1u);
  EXPECT_EQ(Log().traces[0], "KelTrace: undefined\n");
  // No tick runs between the opcode and the comparison, so both read the same clock.
  EXPECT_EQ(Run(0x34, {}), "int " + std::to_string(static_cast<std::int32_t>(KelRuntimeClock())));
}

}  // namespace
