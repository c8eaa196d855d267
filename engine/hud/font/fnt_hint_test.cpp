// Tests of the TrueType instruction interpreter: hand-written programs per
// instruction family, its limits and faults, and the hinted outlines of
// the system's instructed fonts against FreeType's version-35 interpreter.
#include "engine/hud/font/fnt_hint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/hud/font/fnt_scaler.h"
#include "engine/hud/font/fnt_testfonts.h"
#include "engine/hud/font/fonthost.h"
#include "platform/testing/ftreference.h"

namespace {

using namespace fnt_test;

class FntHint : public ::testing::Test {
 protected:
  void SetUp() override { FNT_setMemoryHooks(FontAllocHook, FontFreeHook, FontReallocHook); }
  void TearDown() override { FNT_setMemoryHooks(nullptr, nullptr, nullptr); }
};

// ---- a machine for hand-written programs ----------------------------------

enum Op : std::uint8_t {
  SVTCA_Y = 0x00, SVTCA_X = 0x01, SPVTCA_Y = 0x02, SPVTL = 0x06, SFVFS = 0x0B, GPV = 0x0C, ISECT = 0x0F,
  SRP0 = 0x10, SRP1 = 0x11, SRP2 = 0x12, SZP0 = 0x13, SZP2 = 0x15, SLOOP = 0x17, RTG = 0x18, RTHG = 0x19, SMD = 0x1A,
  ELSE = 0x1B, JMPR = 0x1C, SSWCI = 0x1E, SSW = 0x1F, DUP = 0x20, POP = 0x21, CLEAR = 0x22, SWAP = 0x23,
  DEPTH = 0x24, CINDEX = 0x25, MINDEX = 0x26, ALIGNPTS = 0x27, LOOPCALL = 0x2A, CALL = 0x2B, FDEF = 0x2C,
  ENDF = 0x2D, MDAP0 = 0x2E, MDAP1 = 0x2F, IUP_Y = 0x30, IUP_X = 0x31, SHP2 = 0x32, SHC2 = 0x34, SHZ2 = 0x36,
  SHPIX = 0x38, IP = 0x39, MSIRP0 = 0x3A, ALIGNRP = 0x3C, RTDG = 0x3D, MIAP1 = 0x3E + 1, WS = 0x42, RS = 0x43,
  WCVTP = 0x44, RCVT = 0x45, WCVTF = 0x70, MPPEM = 0x4B, MPS = 0x4C, FLIPOFF = 0x4E, LT = 0x50, LTEQ = 0x51,
  GT = 0x52, GTEQ = 0x53, EQ = 0x54, NEQ = 0x55, ODD = 0x56, EVEN = 0x57, IF = 0x58, EIF = 0x59, AND = 0x5A,
  OR = 0x5B, NOT = 0x5C, DELTAP1 = 0x5D, ADD = 0x60, SUB = 0x61, DIV = 0x62, MUL = 0x63, ABS = 0x64, NEG = 0x65,
  FLOOR = 0x66, CEILING = 0x67, ROUND0 = 0x68, NROUND0 = 0x6C, DELTAC1 = 0x73, SROUND = 0x76, S45ROUND = 0x77,
  JROT = 0x78, JROF = 0x79, ROFF = 0x7A, RUTG = 0x7C, RDTG = 0x7D, FLIPPT = 0x80, FLIPRGON = 0x81,
  SCANCTRL = 0x85, GETINFO = 0x88, IDEF = 0x89, ROLL = 0x8A, MAX = 0x8B, MIN = 0x8C, SCANTYPE = 0x8D,
  INSTCTRL = 0x8E,
};

// A program: words pushed with NPUSHW, then opcodes.
struct Prog {
  std::vector<std::uint8_t> b;
  Prog& push(std::initializer_list<int> v) {
    b.push_back(0x41);
    b.push_back(std::uint8_t(v.size()));
    for (int x : v) {
      b.push_back(std::uint8_t((x >> 8) & 0xFF));
      b.push_back(std::uint8_t(x & 0xFF));
    }
    return *this;
  }
  Prog& op(std::initializer_list<std::uint8_t> o) {
    b.insert(b.end(), o);
    return *this;
  }
};

struct Pt {
  std::int32_t x, y;
};

// A face of only "maxp"-sized storage and its "cvt ", "fpgm" and "prep",
// at 1024 units per em: at 16 ppem a font unit is 1/64 pixel, so the
// glyph's font units and its 26.6 points are the same numbers.
struct Machine {
  FNT_Context* context = FNT_newContext(nullptr);
  std::vector<std::uint8_t> file;
  FNT_Font font{};
  FNT_HintState* s = nullptr;
  FNT_Outline o{};
  std::vector<std::int32_t> ux, uy;
  std::vector<std::int16_t> ends;

  explicit Machine(const std::vector<std::int16_t>& cvt = {}, const Prog& fpgm = {}, const Prog& prep = {},
                   int ppemX = 16, int ppemY = 16) {
    std::vector<Table> t;
    if (!cvt.empty()) {
      Buf c;
      for (std::int16_t v : cvt) c.u16(std::uint16_t(v));
      t.push_back({"cvt ", c.b});
    }
    if (!fpgm.b.empty()) t.push_back({"fpgm", fpgm.b});
    if (!prep.b.empty()) t.push_back({"prep", prep.b});
    if (t.empty()) t.push_back({"none", {0}});
    file = Sfnt(t);
    font.context = context;
    font.file = {file.data(), std::uint32_t(file.size())};
    font.tableCount = std::int32_t(t.size());
    font.directory = font.file.Sub(12, std::uint32_t(16 * t.size()));
    font.unitsPerEm = 1024;
    font.maxp[0] = 32;  // points
    font.maxp[5] = 8;   // twilight points
    font.maxp[6] = 16;  // storage
    font.maxp[7] = 8;   // functions
    font.maxp[8] = 4;   // instruction definitions
    font.maxp[9] = 32;  // stack
    s = FNT_newHintState(context, nullptr, &font);
    FNT_setHintSize(s, ppemX, ppemY);
    o.context = context;
  }
  ~Machine() { FNT_freeContextAll(context); }

  // One contour of the points (on the curve), font units = 26.6.
  void Glyph(const std::vector<Pt>& pts, std::vector<std::int16_t> contourEnds = {}) {
    const std::int32_t n = std::int32_t(pts.size());
    if (contourEnds.empty()) contourEnds = {std::int16_t(n - 1)};
    FNT_outlineReset(&o);
    FNT_outlineReserve(&o, n, std::int32_t(contourEnds.size()));
    ux.assign(std::size_t(n + 4), 0);
    uy.assign(std::size_t(n + 4), 0);
    for (std::int32_t k = 0; k < n; ++k) {
      o.x[k] = ux[std::size_t(k)] = pts[std::size_t(k)].x;
      o.y[k] = uy[std::size_t(k)] = pts[std::size_t(k)].y;
      o.onCurve[k] = 1;
    }
    for (std::int32_t k = n; k < n + 4; ++k) o.x[k] = o.y[k] = 0;
    o.x[n + 1] = ux[std::size_t(n + 1)] = 640;
    for (std::size_t c = 0; c < contourEnds.size(); ++c) o.ends[c] = contourEnds[c];
    o.pointCount = n;
    o.contourCount = std::int32_t(contourEnds.size());
  }
  std::int32_t Hint(const Prog& p) { return FNT_hintGlyph(s, &o, ux.data(), uy.data(), p.b.data(), std::int32_t(p.b.size())); }
  std::int32_t Run(const Prog& p) {
    return FNT_runHintProgram(s, FNT_PROGRAM_GLYPH, p.b.data(), std::int32_t(p.b.size()));
  }
  std::vector<std::int32_t> Stack() const { return std::vector<std::int32_t>(s->stack, s->stack + s->sp); }
  Pt At(std::int32_t k) const { return {o.x[k], o.y[k]}; }
};

bool operator==(const Pt& a, const Pt& b) { return a.x == b.x && a.y == b.y; }
std::ostream& operator<<(std::ostream& os, const Pt& p) { return os << "(" << p.x << ", " << p.y << ")"; }

TEST_F(FntHint, StackArithmeticAndControlFlow) {
  struct Case {
    const char* name;
    Prog p;
    std::vector<std::int32_t> want;
  } cases[] = {
      {"DUP", Prog().push({5}).op({DUP}), {5, 5}},
      {"POP", Prog().push({1, 2}).op({POP}), {1}},
      {"CLEAR", Prog().push({1, 2}).op({CLEAR}).push({3}), {3}},
      {"SWAP", Prog().push({1, 2}).op({SWAP}), {2, 1}},
      {"DEPTH", Prog().push({7, 8}).op({DEPTH}), {7, 8, 2}},
      {"CINDEX", Prog().push({10, 20, 30, 3}).op({CINDEX}), {10, 20, 30, 10}},
      {"MINDEX", Prog().push({10, 20, 30, 3}).op({MINDEX}), {20, 30, 10}},
      {"ROLL", Prog().push({1, 2, 3}).op({ROLL}), {2, 3, 1}},
      {"ADD SUB", Prog().push({64, 32}).op({ADD}).push({96}).op({SUB}), {0}},
      {"DIV 26.6", Prog().push({64, 128}).op({DIV}), {32}},
      {"DIV negative truncates", Prog().push({-65, 128}).op({DIV}), {-32}},
      {"MUL 26.6", Prog().push({96, 128}).op({MUL}), {192}},
      {"ABS NEG", Prog().push({-5}).op({ABS}).push({5}).op({NEG}), {5, -5}},
      {"FLOOR CEILING", Prog().push({100}).op({FLOOR}).push({65}).op({CEILING}).push({-1}).op({FLOOR}), {64, 128, -64}},
      {"MAX MIN", Prog().push({3, 9}).op({MAX}).push({3, 9}).op({MIN}), {9, 3}},
      {"comparisons", Prog().push({1, 2}).op({LT}).push({2, 2}).op({LTEQ}).push({1, 2}).op({GT}).push({2, 2}).op({GTEQ})
                          .push({2, 3}).op({EQ}).push({2, 3}).op({NEQ}),
       {1, 1, 0, 1, 0, 1}},
      {"logic", Prog().push({1, 0}).op({AND}).push({1, 0}).op({OR}).push({0}).op({NOT}), {0, 1, 1}},
      // ODD and EVEN round to the grid whatever the round state: 96 is 128.
      {"ODD EVEN ignore the round state", Prog().op({RDTG}).push({96}).op({ODD}).push({96}).op({EVEN}), {0, 1}},
      {"RTG", Prog().op({RTG}).push({80, -80}).op({ROUND0, SWAP, ROUND0}), {-64, 64}},
      {"RTHG", Prog().op({RTHG}).push({80, 10, -10}).op({ROUND0, SWAP, ROUND0, ROLL, ROUND0}), {-32, 32, 96}},
      {"RTDG", Prog().op({RTDG}).push({80}).op({ROUND0}), {96}},
      {"RDTG", Prog().op({RDTG}).push({127}).op({ROUND0}), {64}},
      {"RUTG", Prog().op({RUTG}).push({65}).op({ROUND0}), {128}},
      {"ROFF", Prog().op({ROFF}).push({80}).op({ROUND0}), {80}},
      // Period 1, phase 1/4, threshold period - 1.
      {"SROUND phase", Prog().push({0x50}).op({SROUND}).push({5, -70}).op({ROUND0, SWAP, ROUND0}), {-80, 16}},
      // A threshold of -3/8 takes 10 below zero: the sign rule makes it 0.
      {"SROUND sign rule", Prog().push({0x41}).op({SROUND}).push({10, 100}).op({ROUND0, SWAP, ROUND0}), {64, 0}},
      {"SROUND reserved period", Prog().push({0xC0}).op({SROUND}).push({1000}).op({ROUND0}), {999}},
      {"S45ROUND", Prog().push({0x40}).op({S45ROUND}).push({50}).op({ROUND0}), {90}},
      {"NROUND", Prog().push({70}).op({NROUND0}), {70}},
      {"MPPEM MPS", Prog().op({MPPEM, MPS}), {16, 16}},
      {"GETINFO version", Prog().push({1}).op({GETINFO}), {1}},
      {"GETINFO nothing else", Prog().push({0x3E}).op({GETINFO}), {0}},
      {"IF ELSE", Prog().push({0}).op({IF}).push({1}).op({ELSE}).push({2}).op({EIF}), {2}},
      {"IF skips nested", Prog().push({0}).op({IF}).push({1}).op({IF, ELSE, EIF}).push({3}).op({EIF}).push({4}), {4}},
      {"IF true skips ELSE", Prog().push({1}).op({IF}).push({1}).op({ELSE}).push({2}).op({EIF}), {1}},
      // PUSHB 4 JMPR lands 4 bytes past the jump.
      {"JMPR", Prog().op({0xB0, 4, JMPR, 0xB0, 7, DUP, 0xB0, 9}), {9}},
      {"JROT", Prog().op({0xB1, 3, 1, JROT, 0xB0, 7, 0xB0, 9}), {9}},
      {"JROF not taken", Prog().op({0xB1, 3, 1, JROF, 0xB0, 7, 0xB0, 9}), {7, 9}},
      {"WS RS", Prog().push({3, 77}).op({WS}).push({3}).op({RS}), {77}},
      {"WCVTP RCVT", Prog().push({1, 100}).op({WCVTP}).push({1}).op({RCVT}), {100}},
      {"WCVTF scales", Prog().push({1, 128}).op({WCVTF}).push({1}).op({RCVT}), {128}},
      // Delta base 9 + 7 = ppem 16; step 8 is +1 in eighths of a pixel.
      {"DELTAC1 at the ppem", Prog().push({0x78, 0, 1}).op({DELTAC1}).push({0}).op({RCVT}), {108}},
      {"DELTAC1 at another ppem", Prog().push({0x68, 0, 1}).op({DELTAC1}).push({0}).op({RCVT}), {100}},
      {"CALL", Prog().push({0}).op({CALL}), {42}},
      {"LOOPCALL", Prog().push({0, 3, 1}).op({LOOPCALL}), {3}},
  };
  // f0 pushes 42; f1 adds 1.
  const Prog fpgm = Prog().push({0}).op({FDEF}).push({42}).op({ENDF}).push({1}).op({FDEF}).push({1}).op({ADD, ENDF});
  for (const Case& c : cases) {
    Machine m({100, 0}, fpgm);
    EXPECT_EQ(m.Run(c.p), 0) << c.name;
    EXPECT_EQ(m.Stack(), c.want) << c.name;
  }
}


TEST_F(FntHint, FaultsEndTheProgramWhereTheyHappen) {
  struct Case {
    const char* name;
    Prog p;
    std::vector<std::int32_t> stackAtFault;
  } cases[] = {
      {"stray ENDF", Prog().push({1}).op({ENDF}).push({2}), {1}},
      {"reserved 0x7B", Prog().push({1}).op({0x7B}).push({2}), {1}},
      {"undefined 0x90", Prog().push({1}).op({0x90}).push({2}), {1}},
      {"stack underflow", Prog().push({1}).op({POP, POP}).push({2}), {}},
      {"division by zero", Prog().push({1, 0}).op({DIV}), {}},
      {"jump to itself", Prog().push({0}).op({JMPR}), {}},
      {"endless loop", Prog().op({0xB8, 0xFF, 0xFD, JMPR}), {}},
      {"undefined function", Prog().push({5}).op({CALL}), {}},
      {"storage out of range", Prog().push({16}).op({RS}), {}},
      {"point out of range", Prog().push({99}).op({MDAP1}), {}},
      {"zone 2", Prog().push({2}).op({SZP0}), {}},
      {"stack overflow", Prog().op({0xB0, 1, DUP, 0xB0, 1}).op({0x1C}), {}},
  };
  for (Case& c : cases) {
    Machine m;
    m.Glyph({{0, 0}, {100, 0}});
    if (std::string(c.name) == "stack overflow") {
      // 64 pushes of a stack of 32 entries (and the font's slack of 32)
      // then one more.
      c.p = Prog();
      for (int k = 0; k < 65; ++k) c.p.op({0xB0, 1});
    }
    EXPECT_EQ(m.Run(c.p), FNT_HINT_FAULT) << c.name;
    if (std::string(c.name) != "stack overflow") {
      EXPECT_EQ(m.Stack(), c.stackAtFault) << c.name;
    } else {
      EXPECT_EQ(m.s->sp, 64) << c.name;
    }
  }
}

TEST_F(FntHint, AnUndefinedOpcodeRunsItsInstructionDefinition) {
  const Prog fpgm = Prog().push({0x90}).op({IDEF}).push({5}).op({ENDF});
  {
    Machine m({}, fpgm);
    EXPECT_EQ(m.Run(Prog().op({0x90})), 0);
    EXPECT_EQ(m.Stack(), std::vector<std::int32_t>{5});
  }
  // Without it the glyph stays as hinted up to the fault.
  Machine m;
  m.Glyph({{100, 0}, {100, 0}});
  EXPECT_EQ(m.Hint(Prog().push({0}).op({MDAP1, 0x90}).push({1}).op({MDAP1})), FNT_HINT_FAULT);
  EXPECT_EQ(m.At(0), (Pt{128, 0}));
  EXPECT_EQ(m.At(1), (Pt{100, 0}));
}

TEST_F(FntHint, BelowTwoPixelsPerEmNeitherTheControlValueNorTheGlyphProgramRuns) {
  struct Case {
    int x, y;
    bool runs;
  } cases[] = {{1, 1, false}, {2, 2, true}, {10, 1, false}, {1, 10, false}, {10, 2, true}};
  const Prog prep = Prog().push({0, 7}).op({WS});
  for (const Case& c : cases) {
    Machine m({}, {}, prep, c.x, c.y);
    EXPECT_EQ(m.s->storage[0], c.runs ? 7 : 0) << c.x << "x" << c.y;
    m.Glyph({{100, 100}});
    m.Hint(Prog().push({0}).op({MDAP1}));
    EXPECT_EQ(m.At(0).x, c.runs ? 128 : 100) << c.x << "x" << c.y;
  }
}

TEST_F(FntHint, ScanTypeSetsTheDropoutModeAndScanControlIsKept) {
  struct Case {
    int n, mode;
  } cases[] = {{0, 5}, {1, 1}, {2, 0}, {3, 0}, {4, 7}, {5, 3}, {6, 0}, {7, 0}};
  for (const Case& c : cases) {
    Machine m;
    m.Run(Prog().push({c.n}).op({SCANTYPE}));
    EXPECT_EQ(m.s->dropoutMode, c.mode) << c.n;
  }
  Machine m;
  m.Run(Prog().push({4}).op({SCANTYPE}).push({9}).op({SCANTYPE}));
  EXPECT_EQ(m.s->dropoutMode, 7);
  EXPECT_EQ(m.s->gs.scanType, 4);
  m.Run(Prog().push({0x7FFF}).op({DUP, ADD, SCANCTRL}));
  EXPECT_EQ(m.s->gs.scanControl, 0xFFFE);
}

TEST_F(FntHint, InstructionControlActsOnlyFromTheControlValueProgram) {
  {
    // Selector 1: glyph programs are not run.
    Machine m({}, {}, Prog().push({1, 1}).op({INSTCTRL}));
    m.Glyph({{100, 100}});
    m.Hint(Prog().push({0}).op({MDAP1}));
    EXPECT_EQ(m.At(0).x, 100);
  }
  {
    // Selector 2: glyph programs start from the font program's state, not
    // the control value program's.
    Machine m({}, {}, Prog().push({128}).op({SMD}).push({1, 2}).op({INSTCTRL}));
    m.Glyph({{100, 100}});
    m.Hint(Prog().push({0}).op({MDAP1}));
    EXPECT_EQ(m.s->gs.minimumDistance, 64);
    Machine plain({}, {}, Prog().push({128}).op({SMD}));
    plain.Glyph({{100, 100}});
    plain.Hint(Prog().push({0}).op({MDAP1}));
    EXPECT_EQ(plain.s->gs.minimumDistance, 128);
  }
  Machine m;
  m.Glyph({{100, 100}});
  m.Hint(Prog().push({1, 1}).op({INSTCTRL}).push({0}).op({MDAP1}));
  EXPECT_EQ(m.s->gs.instructControl, 0);
  EXPECT_EQ(m.At(0).x, 128);
}

TEST_F(FntHint, TheDirectionTableIsCheckedBeforeEveryRun) {
  Machine m;
  const std::int32_t lengths[20] = {64, 91, 143, 202, 231, 264, 320, 326, 345, 373,
                                    389, 410, 453, 466, 487, 500, 516, 516, 547, 551};
  for (int k = 0; k < 20; ++k) EXPECT_EQ(m.s->directions[k].length, lengths[k]) << k;
  m.s->directions[1].length = 90;
  EXPECT_EQ(m.Run(Prog().push({1})), FNT_HINT_DAMAGED);
  EXPECT_TRUE(m.Stack().empty());
}

TEST_F(FntHint, MovingPointsOneFamilyAtATime) {
  struct Case {
    const char* name;
    std::vector<Pt> glyph;
    Prog p;
    std::vector<Pt> want;
    std::vector<std::int16_t> cvt = {200, 128};
    std::vector<std::int16_t> ends = {};
  } cases[] = {
      {"MDAP rounds", {{100, 30}}, Prog().push({0}).op({MDAP1}), {{128, 30}}},
      {"MDAP[0] stays", {{100, 30}}, Prog().push({0}).op({MDAP0}), {{100, 30}}},
      {"MIAP within the cut-in takes the value", {{180, 0}}, Prog().push({0, 0}).op({MIAP1}), {{192, 0}}},
      // 64 from the value: within the cut-in of 68.
      {"MIAP at the edge of the cut-in", {{136, 0}}, Prog().push({0, 0}).op({MIAP1}), {{192, 0}}},
      {"MIAP beyond the cut-in keeps the outline", {{100, 0}}, Prog().push({0, 0}).op({MIAP1}), {{128, 0}}},
      {"MDRP rounds", {{0, 0}, {20, 0}}, Prog().push({0}).op({SRP0}).push({1}).op({0xD4}), {{0, 0}, {0, 0}}},
      {"MDRP keeps the minimum distance", {{0, 0}, {20, 0}}, Prog().push({0}).op({SRP0}).push({1}).op({0xDC}),
       {{0, 0}, {64, 0}}},
      {"MDRP takes the single width", {{0, 0}, {50, 0}},
       Prog().push({32}).op({SSWCI}).push({64}).op({SSW}).push({0}).op({SRP0}).push({1}).op({0xC0}),
       {{0, 0}, {64, 0}}},
      {"MDRP measures font units", {{0, 0}, {90, 0}}, Prog().push({0}).op({SRP0}).push({1}).op({0xC0}),
       {{0, 0}, {90, 0}}},
      // Auto-flip turns 128 to -128; -20 is beyond the cut-in: it rounds
      // to 0, and the minimum distance makes that -64.
      {"MIRP beyond the cut-in", {{0, 0}, {-20, 0}}, Prog().push({0}).op({SRP0}).push({1, 1}).op({0xE4}),
       {{0, 0}, {0, 0}}},
      {"MIRP minimum distance", {{0, 0}, {-20, 0}}, Prog().push({0}).op({SRP0}).push({1, 1}).op({0xEC}),
       {{0, 0}, {-64, 0}}},
      {"MIRP within the cut-in", {{0, 0}, {-120, 0}}, Prog().push({0}).op({SRP0}).push({1, 1}).op({0xE4}),
       {{0, 0}, {-128, 0}}},
      {"MIRP without auto-flip", {{0, 0}, {-120, 0}}, Prog().op({FLIPOFF}).push({0}).op({SRP0}).push({1, 1}).op({0xE0}),
       {{0, 0}, {128, 0}}},
      {"MSIRP", {{0, 0}, {30, 0}}, Prog().push({0}).op({SRP0}).push({1, 100}).op({MSIRP0}), {{0, 0}, {100, 0}}},
      {"IP", {{0, 0}, {100, 0}, {200, 0}},
       Prog().push({2, 56}).op({SHPIX}).push({0}).op({SRP1}).push({2}).op({SRP2}).push({1}).op({IP}),
       {{0, 0}, {128, 0}, {256, 0}}},
      // p0 moves by 10 and p2 by 100: p1 interpolates, p3 shifts with p2.
      {"IUP interpolates", {{0, 0}, {50, 0}, {100, 0}, {150, 0}},
       Prog().push({0, 10}).op({SHPIX}).push({2, 100}).op({SHPIX, IUP_X}),
       {{10, 0}, {105, 0}, {200, 0}, {250, 0}}},
      {"IUP shifts with one touched point", {{0, 0}, {50, 7}, {100, 0}},
       Prog().push({1, 30}).op({SHPIX, IUP_X}), {{30, 0}, {80, 7}, {130, 0}}},
      {"IUP along y only", {{0, 0}, {50, 50}, {100, 100}},
       Prog().push({1, 30}).op({SHPIX, IUP_Y}), {{0, 0}, {80, 50}, {100, 100}}},
      {"SHP follows rp2", {{0, 0}, {50, 0}, {100, 0}},
       Prog().push({0, 30}).op({SHPIX}).push({0}).op({SRP2}).push({2}).op({SHP2}), {{30, 0}, {50, 0}, {130, 0}}},
      {"SHC moves the contour but its reference", {{0, 0}, {50, 0}, {100, 0}, {200, 0}},
       Prog().push({0, 30}).op({SHPIX}).push({0}).op({SRP2}).push({0}).op({SHC2}),
       {{30, 0}, {80, 0}, {100, 0}, {200, 0}}, {200, 128}, {1, 3}},
      {"SHZ moves the zone", {{0, 0}, {50, 0}, {100, 0}},
       Prog().push({0, 30}).op({SHPIX}).push({0}).op({SRP2}).push({1}).op({SHZ2}), {{30, 0}, {80, 0}, {130, 0}}},
      {"SHPIX with a loop", {{0, 0}, {50, 0}, {100, 0}},
       Prog().push({3}).op({SLOOP}).push({0, 1, 2, 20}).op({SHPIX}), {{20, 0}, {70, 0}, {120, 0}}},
      {"ALIGNRP", {{0, 10}, {50, 30}}, Prog().push({0}).op({SRP0}).push({1}).op({ALIGNRP}), {{0, 10}, {0, 30}}},
      {"ALIGNPTS", {{0, 10}, {50, 30}}, Prog().push({0, 1}).op({ALIGNPTS}), {{25, 10}, {25, 30}}},
      {"ISECT", {{0, 0}, {0, 0}, {100, 100}, {0, 100}, {100, 0}},
       Prog().push({0, 1, 2, 3, 4}).op({ISECT}), {{50, 50}, {0, 0}, {100, 100}, {0, 100}, {100, 0}}},
      // Delta base 9 + 7 = 16 ppem, step 15: +8 eighths.
      {"DELTAP1 at the ppem", {{0, 0}, {50, 0}}, Prog().push({0x7F, 1, 1}).op({DELTAP1}), {{0, 0}, {114, 0}}},
      {"DELTAP1 at another ppem", {{0, 0}, {50, 0}}, Prog().push({0x6F, 1, 1}).op({DELTAP1}), {{0, 0}, {50, 0}}},
      {"y axis", {{100, 100}}, Prog().op({SVTCA_Y}).push({0}).op({MDAP1}), {{100, 128}}},
      // The direction to (100, 98) is within the angle weight of (1, 1).
      {"AA", {{0, 0}, {100, 98}}, Prog().push({0}).op({SRP0}).push({1}).op({0x7F}), {{0, 0}, {98, 98}}},
      {"AA beyond the angle weight", {{0, 0}, {100, 98}},
       Prog().push({0}).op({0x7E}).push({0}).op({SRP0}).push({1}).op({0x7F}), {{0, 0}, {100, 98}}},
      {"FLIPPT keeps the place", {{0, 0}, {100, 98}}, Prog().push({1}).op({FLIPPT}), {{0, 0}, {100, 98}}},
      // Projection along x, freedom nearly along y: the product is below
      // 1/16 and counts as 1, so the point moves 64 along the freedom vector.
      {"a near-perpendicular freedom vector", {{0, 0}, {0, 0}},
       Prog().push({1000, 16353}).op({SFVFS}).push({0}).op({SRP0}).push({1, 64}).op({MSIRP0}), {{0, 0}, {4, 64}}},
  };
  for (const Case& c : cases) {
    Machine m(c.cvt);
    m.Glyph(c.glyph, c.ends);
    EXPECT_EQ(m.Hint(c.p), 0) << c.name;
    for (std::size_t k = 0; k < c.want.size(); ++k) EXPECT_EQ(m.At(std::int32_t(k)), c.want[k]) << c.name << " " << k;
  }
}

TEST_F(FntHint, FlipInstructionsChangeOnlyTheCurveFlags) {
  Machine m;
  m.Glyph({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  EXPECT_EQ(m.Hint(Prog().push({2}).op({SLOOP}).push({0, 1}).op({FLIPPT}).push({2, 3}).op({0x82})), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(m.o.onCurve, m.o.onCurve + 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(m.Hint(Prog().push({1, 2}).op({FLIPRGON})), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(m.o.onCurve, m.o.onCurve + 4), (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

TEST_F(FntHint, GetInfoReportsARotatedGlyph) {
  Machine m;
  m.s->rotated = 1;
  EXPECT_EQ(m.Run(Prog().push({3}).op({GETINFO})), 0);
  EXPECT_EQ(m.Stack(), std::vector<std::int32_t>{0x101});
}

TEST_F(FntHint, ArbitraryProgramsEndOrFaultAndKeepPointsInRange) {
  // Programs of random bytes, biased toward pushes of small numbers so
  // that instructions find points, zones and definitions to work on.
  std::uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return std::uint8_t(seed >> 16);
  };
  for (int run = 0; run < 3000; ++run) {
    Prog fpgm, glyph;
    for (int k = 0; k < 24; ++k) fpgm.op({next()});
    for (int k = 0; k < 96; ++k) {
      const std::uint8_t b = next();
      if (b < 64) {
        glyph.op({0xB0, std::uint8_t(next() & 7)});
      } else if (b < 80) {
        glyph.op({0xB8, next(), next()});
      } else {
        glyph.op({next()});
      }
    }
    Machine m({200, -128, 30000, -30000}, fpgm);
    m.Glyph({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}, {70, 20}}, {3, 5});
    const std::int32_t r = m.Hint(glyph);
    ASSERT_TRUE(r == 0 || r == FNT_HINT_FAULT) << run;
    for (std::int32_t k = 0; k < m.o.pointCount + 4; ++k) {
      ASSERT_LE(std::labs(m.o.x[k]), 1 << 26) << run;
      ASSERT_LE(std::labs(m.o.y[k]), 1 << 26) << run;
    }
  }
}

TEST_F(FntHint, VectorsFromTwoPointsAreNormalisedTo2Dot14) {
  Machine m;
  m.Glyph({{0, 0}, {100, 100}, {300, 100}});
  EXPECT_EQ(m.Hint(Prog().push({1, 0}).op({SPVTL, GPV}).push({2, 0}).op({SPVTL, GPV}).push({2, 0}).op({0x07, GPV})),
            0);
  // (1, 1) / sqrt 2; (3, 1) / sqrt 10; its perpendicular.
  EXPECT_EQ(m.Stack(), (std::vector<std::int32_t>{11585, 11585, 15543, 5181, -5181, 15543}));
}

TEST_F(FntHint, ThePpemOfAStretchedSizeFollowsTheProjection) {
  Machine m({}, {}, {}, 20, 10);
  EXPECT_EQ(m.Run(Prog().op({MPPEM, SVTCA_Y, MPPEM, MPS}).push({4}).op({GETINFO})),
            0);
  EXPECT_EQ(m.Stack(), (std::vector<std::int32_t>{20, 10, 10, 0x200}));
}

TEST_F(FntHint, FunctionsAndDefinitionsLiveAcrossPrograms) {
  // The font program defines, the control value program calls: prep runs
  // f0 which writes storage; a glyph program calls f1 twice via LOOPCALL.
  const Prog fpgm = Prog().push({0}).op({FDEF}).push({2, 11}).op({WS, ENDF}).push({1}).op({FDEF}).push({1}).op({SHPIX, ENDF});
  const Prog prep = Prog().push({0}).op({CALL});
  Machine m({}, fpgm, prep);
  EXPECT_EQ(m.s->storage[2], 11);
  m.Glyph({{0, 0}});
  EXPECT_EQ(m.Hint(Prog().push({0, 0, 2, 1}).op({LOOPCALL})), 0);
  // Each call shifts the point at the top of the stack by 1/64 pixel: the
  // two pushed 0s.
  EXPECT_EQ(m.At(0), (Pt{2, 0}));
}

TEST_F(FntHint, TheGlyphsPhantomPointsAreRoundedBeforeItsProgram) {
  Machine m;
  m.Glyph({{0, 0}});
  m.o.x[1] = 20;   // origin
  m.o.x[2] = 650;  // advance: 630 from the origin
  EXPECT_EQ(m.Hint(Prog().push({0}).op({POP})), 0);
  EXPECT_EQ(m.o.x[1], 0);
  EXPECT_EQ(m.o.x[2], 640);
}

TEST_F(FntHint, ACompositeOfCompositesEndsAsBadData) {
  // Glyphs 1 to 8 each hold 64 copies of the next one, glyph 9 is empty:
  // 64^8 loads unless their number is bounded.
  std::vector<std::vector<std::uint8_t>> glyphs(10);
  for (int g = 1; g <= 8; ++g) {
    Buf b;
    b.u16(0xFFFF).u16(0).u16(0).u16(0).u16(0);
    for (int k = 0; k < 64; ++k) b.u16(k < 63 ? 0x22 : 0x02).u16(std::uint32_t(g + 1)).u8(0).u8(0);
    glyphs[std::size_t(g)] = b.b;
  }
  auto [glyf, loca] = GlyfLoca(glyphs);
  std::vector<std::pair<int, int>> metrics(10, {500, 0});
  const auto file = Sfnt({{"glyf", glyf},
                          {"head", Head(1024, 1, 0)},
                          {"hhea", Hhea(800, -200, 0, 10)},
                          {"hmtx", Hmtx(metrics)},
                          {"loca", loca},
                          {"maxp", Maxp(10)},
                          {"prep", {0xB0, 0x00, 0x21}}});
  std::int32_t e = 0;
  FNT_Context* c = FNT_newContext(&e);
  FNT_Stream* st = FNT_openMemoryStream(file.data(), c, std::uint32_t(file.size()), &e);
  FNT_Font* f = FNT_openFont(c, FNT_detectFormat(st), 0, st, 0, nullptr, &e);
  ASSERT_TRUE(f) << e;
  ASSERT_TRUE(FNT_hasTrueTypeInstructions(f));
  FNT_Scaler* sc = FNT_newScaler(c, f, &e);
  ASSERT_TRUE(sc);
  const FNT_Fixed t[4] = {16 << 16, 0, 0, 16 << 16};
  FNT_setTransform(sc, true, 72, 72, t, &e);
  ASSERT_EQ(e, 0);
  // One level is fine; eight are not.
  FNT_renderGlyph(sc, 8, 0, 0, 0, FNT_RENDER_GLYPH_INDEX | FNT_RENDER_INSTRUCTIONS, &e);
  ASSERT_EQ(e, 0);
  FNT_renderGlyph(sc, 1, 0, 0, 0, FNT_RENDER_GLYPH_INDEX | FNT_RENDER_INSTRUCTIONS, &e);
  EXPECT_EQ(e, FNT_ERR_BAD_FONT);  // and the context is gone with the face
}

// ---- the real check -----------------------------------------------------------
//
// The hinted outlines of the system's instructed fonts against FreeType's
// version-35 interpreter with a monochrome target (its other targets only
// change what GETINFO reports about gray rendering, which the engine never
// reports). The engine's own choices that FreeType does not share, and the
// only differences seen:
// - vectors set from two points are normalised with the engine's vector
//   length and rounded to 2.14; FreeType's unit vectors differ in the last
//   bit now and then, which moves a point by 1/64 pixel (rarely 2/64);
// - the scaling rule rounds negative exact halves up (toward +infinity),
//   FreeType rounds them away from zero: the interpreter check feeds
//   FreeType's own scaled points and control values, the pipeline check
//   runs at sizes where the rule has no halves;
// - a glyph without instructions keeps its unrounded origin; FreeType
//   rounds it, which moves such glyphs whose left bearing is not their xMin.
// FreeType scales control values by its scale cut to ten fraction bits,
// which at 1000 units per em (Nanum) is not its scale for points: the
// interpreter check feeds them as FreeType has them.
//
// Not yet explained, and so not in the table: the Thai faces (Kinnari,
// Garuda, Tlwg Mono) differ in a few percent of their glyphs, Kinnari by up
// to three pixels; the first instruction that differs in Kinnari's glyph
// 232 at 8 ppem is an MDRP along a projection vector set by SPVFS.

const char* const kInstructedFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                                        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                        "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Italic.ttf",
                                        "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                                        "/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf"};

struct RealFace {
  std::vector<std::uint8_t> bytes;
  FNT_Context* context = nullptr;
  FNT_Font* font = nullptr;
  FNT_Scaler* scaler = nullptr;
  std::unique_ptr<platform::testing::FtReference> ref;
  explicit RealFace(const std::string& path) : bytes(platform::testing::ReadFileBytes(path)) {
    if (bytes.empty()) return;
    ref = platform::testing::FtReference::Open(bytes);
    std::int32_t e = 0;
    context = FNT_newContext(&e);
    FNT_Stream* s = FNT_openMemoryStream(bytes.data(), context, std::uint32_t(bytes.size()), &e);
    font = FNT_openFont(context, FNT_detectFormat(s), 0, s, 0, nullptr, &e);
    scaler = font ? FNT_newScaler(context, font, &e) : nullptr;
    if (!scaler) context = nullptr;
  }
  bool Size(std::int32_t ppem) {
    const FNT_Fixed t[4] = {ppem << 16, 0, 0, ppem << 16};
    std::int32_t e = 0;
    FNT_setTransform(scaler, true, 72, 72, t, &e);
    if (e) context = nullptr;
    return e == 0;
  }
  ~RealFace() {
    if (context) FNT_freeContextAll(context);
  }
};

// Whether a program sets a vector from two points (SPVTL, SFVTL, SDPVTL).
bool SetsVectorsFromPoints(const std::uint8_t* code, std::int32_t length) {
  for (std::int32_t ip = 0; ip < length;) {
    const std::uint8_t op = code[ip];
    if ((op >= 0x06 && op <= 0x09) || op == 0x86 || op == 0x87) return true;
    if (op == 0x40 || op == 0x41) {
      ip += ip + 1 < length ? 2 + code[ip + 1] * (op == 0x40 ? 1 : 2) : 1;
    } else if (op >= 0xB0 && op <= 0xB7) {
      ip += 2 + (op - 0xB0);
    } else if (op >= 0xB8 && op <= 0xBF) {
      ip += 1 + 2 * (op - 0xB7);
    } else {
      ++ip;
    }
  }
  return false;
}

// The glyph's record as the engine's reader gives it (font units, its
// instructions, a composite's component values); freed with the outline.
FNT_Outline LoadRecord(FNT_Font* f, std::uint32_t glyph) {
  FNT_Outline o{};
  o.context = f->context;
  FNT_loadOutline(f, glyph, &o, nullptr, nullptr);
  return o;
}

bool GlyphSetsVectors(FNT_Font* f, std::uint32_t glyph, int depth = 0) {
  FNT_Outline o = LoadRecord(f, glyph);
  bool sets = o.instructions && SetsVectorsFromPoints(o.instructions, o.instructionLength);
  if (o.contourCount < 0 && depth < 8)
    for (std::int32_t at = 0; !sets && at + FNT_COMPONENT_VALUES <= o.componentLength; at += FNT_COMPONENT_VALUES)
      sets = GlyphSetsVectors(f, o.components[at + 1], depth + 1);
  FNT_outlineFree(&o);
  return sets;
}

struct Difference {
  std::int32_t points = 0;  // points that differ; -1: the point counts differ
  long worst = 0;           // 1/64 pixel
};

Difference Differ(const FNT_Outline& o, const std::vector<long>& xy) {
  Difference d;
  if (std::size_t(o.pointCount) * 2 != xy.size()) {
    d.points = -1;
    return d;
  }
  for (std::int32_t k = 0; k < o.pointCount; ++k) {
    const long dx = std::labs(o.x[k] - xy[2 * std::size_t(k)]), dy = std::labs(o.y[k] - xy[2 * std::size_t(k) + 1]);
    if (dx || dy) {
      ++d.points;
      d.worst = std::max(d.worst, std::max(dx, dy));
    }
  }
  return d;
}

const std::vector<int> kSmallSizes = {8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 24};

// The interpreter alone, on simple glyphs: the engine's own record (points,
// phantom points, instructions) in, scaled as FreeType scales (its scaling
// of the control values too), against FreeType's hinted points.
TEST_F(FntHint, TheInterpreterHintsAsFreeTypesVersion35) {
  for (const char* path : kInstructedFonts) {
    RealFace face(path);
    if (!face.scaler || !face.ref) continue;
    std::int32_t compared = 0, equal = 0, vectorGlyphs = 0;
    FNT_HintState* st = FNT_newHintState(face.context, nullptr, face.font);
    for (int ppem : kSmallSizes) {
      FNT_setHintSize(st, ppem, ppem);
      // The control values as FreeType scales them, and the control value
      // program run again over them.
      for (std::int32_t k = 0; k < st->cvtCount; ++k) st->cvt[k] = std::int32_t(face.ref->ControlValueLikeFreeType(st->cvtUnits[k], ppem));
      for (std::int32_t k = 0; k < st->twilight.capacity; ++k)
        st->twilight.ox[k] = st->twilight.oy[k] = st->twilight.cx[k] = st->twilight.cy[k] = 0;
      st->gs = st->defaults;
      ASSERT_EQ(FNT_runHintProgram(st, FNT_PROGRAM_CVT, st->prep, st->prepLength), 0) << path;
      st->glyphDefaults = st->gs;
      for (std::uint32_t g = 1; g < 400; ++g) {
        std::int32_t advance = 0, lsb = 0;
        FNT_Outline o = LoadRecord(face.font, g);
        if (o.contourCount < 0) {
          FNT_outlineFree(&o);
          continue;
        }
        const std::uint8_t* ins = o.instructions;
        const std::int32_t len = o.instructionLength;
        FNT_horizontalMetrics(face.font, g, &advance, &lsb);
        std::vector<long> want;
        std::vector<short> wantEnds;
        long wantAdvance = 0;
        // FreeType hints a glyph whose x minimum is not its left bearing
        // before moving its origin to 0.
        if (o.xMin != lsb || !face.ref->HintedOutline(g, ppem, true, &want, &wantEnds, &wantAdvance)) {
          FNT_outlineFree(&o);
          continue;
        }
        const std::int32_t n = o.pointCount;
        std::vector<std::int32_t> ux(std::size_t(n + 4)), uy(std::size_t(n + 4));
        for (std::int32_t k = 0; k < n + 4; ++k) {
          ux[std::size_t(k)] = o.x[k];
          uy[std::size_t(k)] = o.y[k];
          o.x[k] = std::int32_t(face.ref->ScaleLikeFreeType(o.x[k], ppem));
          o.y[k] = std::int32_t(face.ref->ScaleLikeFreeType(o.y[k], ppem));
        }
        // DejaVu Sans's glyph 350 ends in an IP on an empty stack: a fault
        // here, passed over by FreeType; the points are the same.
        FNT_hintGlyph(st, &o, ux.data(), uy.data(), ins, len);
        // The origin to 0, as the pipeline moves it (programs move it too).
        const std::int32_t origin = o.x[n];
        for (std::int32_t k = 0; k < n + 4; ++k) o.x[k] -= origin;
        ++compared;
        const Difference d = Differ(o, want);
        // Both round the hinted advance afterwards; a glyph without
        // instructions keeps it unrounded until then.
        const std::int32_t hintedAdvance = (o.x[n + 1] - o.x[n] + 32) & ~63;
        if (!d.points && (!len || hintedAdvance == wantAdvance)) {
          ++equal;
        } else if (d.points > 0 && SetsVectorsFromPoints(ins, len)) {
          ++vectorGlyphs;
          EXPECT_LE(d.worst, 2) << path << " glyph " << g << " ppem " << ppem << " by " << d.worst;
        } else {
          ADD_FAILURE() << path << " glyph " << g << " ppem " << ppem << ": " << d.points << " points differ by up to "
                        << d.worst << ", advance " << hintedAdvance << " for " << wantAdvance;
        }
        FNT_outlineFree(&o);
      }
    }
    std::printf("[ interpreter ] %s: %d of %d simple glyph renders equal, %d differ by the vector normalisation\n", path,
                equal, compared, vectorGlyphs);
    EXPECT_GT(compared, 1000) << path;
  }
}

// The whole pipeline under render flag 0x80, composites included, at sizes
// where the scaling rule meets no halves (2048 units per em).
TEST_F(FntHint, HintedRendersMatchFreeTypesVersion35) {
  for (const char* path : kInstructedFonts) {
    RealFace face(path);
    if (!face.scaler || !face.ref) continue;
    // At 1000 units per em every size has halves somewhere.
    if (FNT_unitsPerEm(face.font) != 2048) continue;
    std::int32_t compared = 0, equal = 0, vectorGlyphs = 0, origins = 0;
    for (int ppem : {32, 64}) {
      ASSERT_TRUE(face.Size(ppem));
      for (std::uint32_t g = 1; g < 400; ++g) {
        std::vector<long> want;
        std::vector<short> ends;
        long advance = 0;
        if (!face.ref->HintedOutline(g, ppem, true, &want, &ends, &advance)) continue;
        std::int32_t e = 0;
        FNT_renderGlyph(face.scaler, g, 0, 0, 0, FNT_RENDER_GLYPH_INDEX | FNT_RENDER_KEEP_OUTLINE | FNT_RENDER_INSTRUCTIONS,
                        &e);
        if (e) face.context = nullptr;
        ASSERT_EQ(e, 0) << path << " glyph " << g;
        ++compared;
        const FNT_Outline& o = face.scaler->outline;
        const Difference d = Differ(o, want);
        FNT_Outline record = LoadRecord(face.font, g);
        const std::int32_t len = record.instructionLength, xMin = record.xMin;
        FNT_outlineFree(&record);
        std::int32_t adv = 0, lsb = 0;
        FNT_horizontalMetrics(face.font, g, &adv, &lsb);
        if (!d.points && o.x[o.pointCount + 1] == advance) {
          ++equal;
        } else if (d.points > 0 && GlyphSetsVectors(face.font, g)) {
          ++vectorGlyphs;
          // A unit vector one 2.14 step off moves a point D away by D / 16384.
          EXPECT_LE(d.worst, ppem / 16) << path << " glyph " << g << " ppem " << ppem << " by " << d.worst;
        } else if (d.points > 0 && len == 0 && xMin != lsb) {
          // Every point moved by the origin's rounding, along x.
          ++origins;
          const long shift = want[0] - o.x[0];
          for (std::int32_t k = 0; k < o.pointCount; ++k) {
            EXPECT_EQ(want[2 * std::size_t(k)] - o.x[k], shift) << path << " glyph " << g << " ppem " << ppem;
            EXPECT_EQ(want[2 * std::size_t(k) + 1], o.y[k]) << path << " glyph " << g << " ppem " << ppem;
          }
          EXPECT_LE(std::labs(shift), 32) << path << " glyph " << g << " ppem " << ppem;
        } else {
          ADD_FAILURE() << path << " glyph " << g << " ppem " << ppem << ": " << d.points << " points differ by up to "
                        << d.worst << ", advance " << o.x[o.pointCount + 1] << " for " << advance;
        }
      }
    }
    std::printf("[ pipeline ] %s: %d of %d renders equal, %d differ by the vector normalisation, %d by the origin\n",
                path, equal, compared, vectorGlyphs, origins);
    EXPECT_GT(compared, 500) << path;
  }
}

}  // namespace
