// Rules parser and struct definitions: diagnostics, layout and walks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/ebodiag.h"

namespace {

// These tests feed rule text to an EboManager and check three things together: the return code,
// the exact diagnostic text and the definitions left behind. Further tests walk raw bytes with
// SizeOf, where element counts come from the data, and check that symbols are shared and released.
// Diagnostics arrive through one process-wide sink, so a test that inspects messages first creates
// a DiagScope, which routes them through Capture into this list.
std::vector<std::pair<int, std::string>> g_diags;
void Capture(int level, const std::string& text) { g_diags.emplace_back(level, text); }

// The constructor empties g_diags, so one table row never sees the messages of the row before it.
// The destructor puts the previous sink back, also when a failed ASSERT leaves the test early.
struct DiagScope {
  DiagScope() {
    g_diags.clear();
    old = EboSetDiagSink(Capture);
  }
  ~DiagScope() { EboSetDiagSink(old); }
  EboDiagSink old;
};

// A result of 1 means the whole text was taken, 0 a syntax error, and a negative value the code of
// a refused element. The diagnostic is compared as a whole, line number and final newline
// included.
struct RulesCase {
  const char* name;
  std::string text;
  int32_t result;
  const char* diag;  // null: no diagnostic
  const char* defined;  // a struct that must exist afterwards, or null
};

// The line number counts the newlines read so far: in "S {\n\n 5 x; }" two of them precede the 5,
// hence Line(3). A byte such as 0x80 or a backspace ends the input: between definitions that is a
// normal end with result 1, inside a body it is an error.
TEST(EboRules, ParserResultsAndDiagnostics) {
  const RulesCase cases[] = {
      {"empty", "", 1, nullptr, nullptr},
      {"comments only", " \n// x\n/* y\n */ \t", 1, nullptr, nullptr},
      {"empty struct", "Foo {}", 1, nullptr, "Foo"},
      {"missing left brace", "Foo 8 {}", 0, "EboManager::AddRules(): Line(1) - Foo - Missing Left Brace\n", nullptr},
      {"missing alignment", "Foo, x {}", 0, "EboManager::AddRules(): Line(1) - 'Foo' - Missing Alignment Size\n",
       nullptr},
      {"no struct name", "{ }", 0, "EboManager::AddRules(): Line(1) - Expecting Struct Definition Name\n", nullptr},
      {"semicolon", "S { i16 v[3] }", 0, "EboManager::AddRules(): Line(1) - S:v - Expecting SemiColon\n", nullptr},
      {"right bracket", "S { i16 v[3; }", 0, "EboManager::AddRules(): Line(1) - S:v - Missing Right Bracket\n",
       nullptr},
      {"array size", "S { i16 v[-]; }", 0,
       "EboManager::AddRules(): Line(1) - S:v - Array Size must be Int or Identifier\n", nullptr},
      {"element name", "S { i16 5; }", 0, "EboManager::AddRules(): Line(1) - S:i16 - Expecting Identifier\n", nullptr},
      {"element type", "S {\n\n 5 x; }", 0, "EboManager::AddRules(): Line(3) - S - Expecting Identifier\n", nullptr},
      {"ends inside body", "S { i32 a;\n", 0, "EboManager::AddRules(): Line(2) - Input terminiated early\n", nullptr},
      {"high byte ends input", "S { i32 a; }\x80 T {", 1, nullptr, "S"},
      {"backspace ends input", "S { i32 a; }\b T {", 1, nullptr, "S"},
      {"high byte inside body", "S { i32 a; \xC3\xA9 }", 0, "EboManager::AddRules(): Line(1) - Input terminiated early\n",
       nullptr},
      {"unknown element type", "S { Nope a; }", -251,
       "EboStructDefinition::AddElement() - Nope:a - Unknown StructDefinition\n", nullptr},
      {"first element alignment", "A, 2 { i32 x; }", -239,
       "EboStructDefinition::AddElement() - i32:x - 1st Element Alignment Is Less Than That Of Parent Struct\n",
       nullptr},
      {"later element alignment free", "A, 4 { i8 c; i32 x; }", 1, nullptr, "A"},
      {"base type is duplicate", "i32, 4 { i8 a; }", 1,
       "EboManager::AddRules(): Line(1) - i32 - Skipping Duplicate Struct Definition\n", nullptr},
      {"operator token", "S { i32 a; } ==", 0, "EboManager::AddRules(): Line(1) - Expecting Struct Definition Name\n",
       "S"},
  };
  for (const RulesCase& c : cases) {
    SCOPED_TRACE(c.name);
    DiagScope d;
    // Many rows define a struct called S, so each needs its own manager; in a shared one the later
    // rows would be skipped as duplicates.
    EboManager m;
    m.AddBuiltInRules();
    size_t before = m.DefinitionCount();
    EXPECT_EQ(m.AddRules(c.text.data(), static_cast<uint32_t>(c.text.size())), c.result);
    if (c.diag) {
      // ASSERT rather than EXPECT, because the next line indexes the first message.
      ASSERT_EQ(g_diags.size(), 1u);
      EXPECT_EQ(g_diags[0].second, c.diag);
    } else {
      EXPECT_TRUE(g_diags.empty());
    }
    if (c.defined) {
      EXPECT_NE(m.FindStructDefinition(c.defined), nullptr);
    }
    // A failed parse may keep only definitions completed before the error. The "operator token"
    // row returns 0 with S already closed, so the count grows by one; "Foo 8 {}" adds nothing.
    // Successful rows are left out because the duplicate row returns 1 without adding a
    // definition.
    if (c.result <= 0) {
      EXPECT_EQ(m.DefinitionCount(), before + (c.defined ? 1 : 0));
    }
  }
}

TEST(EboRules, BuiltInTypes) {
  EboManager m;
  m.AddBuiltInRules();
  // Size and alignment are independent: f64 takes 8 bytes but aligns to 4, while i64 aligns to 8.
  // The types that hold links or pointers are the ones that are not plain.
  struct Row {
    const char* name;
    uint32_t kind, size, alignment;
    bool plain;
  };
  const Row rows[] = {
      {"String", 2, 4, 4, false}, {"AssetName", 3, 4, 4, false}, {"ptr", 1, 4, 4, false},
      {"pad", 4, 1, 1, true},     {"i8", 5, 1, 1, true},         {"i16", 6, 2, 2, true},
      {"i32", 7, 4, 4, true},     {"i64", 8, 8, 8, true},        {"i128", 9, 16, 16, true},
      {"f32", 10, 4, 4, true},    {"f64", 11, 8, 4, true},       {"ExternalVariable", 0, 20, 4, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const EboStructDefinition* d = m.FindStructDefinition(r.name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, r.kind);
    EXPECT_EQ(d->size, r.size);
    EXPECT_EQ(d->alignment, r.alignment);
    EXPECT_EQ(d->plain, r.plain);
  }
}

TEST(EboRules, BaseTypeTakesNoElements) {
  // Without the built-in rules the name i32 is new, so the rule is parsed
  // and its element refused.
  DiagScope d;
  EboManager m;
  EXPECT_EQ(m.AddRules("i32, 4 { i8 a; }"), -240);
  ASSERT_EQ(g_diags.size(), 1u);
  EXPECT_EQ(g_diags[0].second, "EboStructDefinition::AddElement() - i8:a - Adding Element To A BaseType\n");
  // The refused element discards the whole definition, so no empty i32 is left behind to block a
  // later rule of that name.
  EXPECT_EQ(m.FindStructDefinition("i32"), nullptr);
}

TEST(EboRules, LayoutAndElements) {
  EboManager m;
  m.AddBuiltInRules();
  ASSERT_EQ(m.AddRules("Foo {} Bar, 8 {} A, 4 { i8 c; i32 x; } P { i32 **p; }\n"
                       "Pair, 4 { i32 mCount; f32 mValues[mCount]; ptr *mNext; }\n"
                       "Self { ptr a; Self *next; Self inner[0]; }"),
            1);
  EXPECT_EQ(m.FindStructDefinition("Foo")->size, 0u);
  // Without a number after the name the alignment is 4, even for an empty struct.
  EXPECT_EQ(m.FindStructDefinition("Foo")->alignment, 4u);
  EXPECT_EQ(m.FindStructDefinition("Bar")->alignment, 8u);
  // Elements are packed without padding: the i8 takes byte 0 and the i32 follows at once, so 1 + 4
  // = 5 although the struct aligns to 4.
  EXPECT_EQ(m.FindStructDefinition("A")->size, 5u);
  EXPECT_TRUE(m.FindStructDefinition("A")->plain);
  const EboStructDefinition* p = m.FindStructDefinition("P");
  ASSERT_EQ(p->elements.size(), 1u);
  // Any starred element is stored as the single type ptr, whatever it points to and however many
  // stars it has.
  EXPECT_TRUE(p->elements[0].type->name.Equals("ptr"));
  EXPECT_TRUE(p->elements[0].name.Equals("p"));
  EXPECT_FALSE(p->plain);
  const EboStructDefinition* pair = m.FindStructDefinition("Pair");
  ASSERT_EQ(pair->elements.size(), 3u);
  // The length of mValues is read from the data, so no fixed size exists and 0 stands for that.
  EXPECT_EQ(pair->size, 0u);
  EXPECT_TRUE(pair->elements[1].countPath.Equals("mCount"));
  EXPECT_EQ(pair->elements[2].type, m.FindStructDefinition("ptr"));
  const EboStructDefinition* self = m.FindStructDefinition("Self");
  // A struct can name itself inside its own body, so the definition must be found by name before
  // its closing brace is reached.
  EXPECT_EQ(self->elements[2].type, self);
}

TEST(EboRules, DuplicateKeepsFirstAndGoesOn) {
  DiagScope d;
  EboManager m;
  m.AddBuiltInRules();
  EXPECT_EQ(m.AddRules("Foo { i32 a; }\nFoo { i8 a; i8 b; }\nBaz { i16 q; }"), 1);
  // The second Foo would have been 2 bytes; 4 shows that the first one stayed.
  EXPECT_EQ(m.FindStructDefinition("Foo")->size, 4u);
  EXPECT_EQ(m.FindStructDefinition("Baz")->size, 2u);
  ASSERT_EQ(g_diags.size(), 1u);
  EXPECT_EQ(g_diags[0].first, EBO_DIAG_WARNING);
  EXPECT_EQ(g_diags[0].second, "EboManager::AddRules(): Line(2) - Foo - Skipping Duplicate Struct Definition\n");
}

TEST(EboRules, ErrorKeepsEarlierRules) {
  EboManager m;
  m.AddBuiltInRules();
  // Good is closed before the missing semicolon in Bad is met, so it survives the failure.
  EXPECT_EQ(m.AddRules("Good { i32 a; } Bad { i32 b }"), 0);
  EXPECT_NE(m.FindStructDefinition("Good"), nullptr);
  EXPECT_EQ(m.FindStructDefinition("Bad"), nullptr);
}

TEST(EboRules, CallbacksAndNoCallbacks) {
  DiagScope d;
  EboManager m;
  m.AddBuiltInRules();
  ASSERT_EQ(m.AddRules("Leaf { i32 a; } Mid { Leaf l[2]; } Top { i8 x; Mid m; } Other { i32 q; }"), 1);
  // Before any SetRuleCallbacks call every definition counts as free of callbacks.
  EXPECT_TRUE(m.FindStructDefinition("Top")->noCallbacks);
  EboCallback cb = [](void*) {};
  // One callback of the pair is enough to clear noCallbacks. The change travels up through
  // embedding: Mid holds an array of Leaf and Top holds a Mid, so both lose the flag, while Other,
  // which embeds neither, keeps it.
  EXPECT_EQ(m.SetRuleCallbacks("Leaf", cb, nullptr), 1);
  EXPECT_FALSE(m.FindStructDefinition("Leaf")->noCallbacks);
  EXPECT_FALSE(m.FindStructDefinition("Mid")->noCallbacks);
  EXPECT_FALSE(m.FindStructDefinition("Top")->noCallbacks);
  EXPECT_TRUE(m.FindStructDefinition("Other")->noCallbacks);
  EXPECT_EQ(m.SetRuleCallbacks("Nope", cb, cb), -251);
  ASSERT_EQ(g_diags.size(), 1u);
  EXPECT_EQ(g_diags[0].second, "EboManager::SetRuleCallbacks(): - Nope - Unknown StructDefinition\n");
  // Removing the callbacks has to recompute the flag for the embedding structs too, not just for
  // Leaf.
  EXPECT_EQ(m.SetRuleCallbacks("Leaf", nullptr, nullptr), 1);
  EXPECT_TRUE(m.FindStructDefinition("Top")->noCallbacks);
}

// Measures n consecutive records starting at the first byte. The returned size means something
// only when *ok is true.
uint64_t Walk(const EboStructDefinition* d, const std::vector<uint8_t>& bytes, uint64_t n, bool* ok) {
  EboWalk w;
  w.end = bytes.data() + bytes.size();
  // The budget is finite because Loop contains itself: a walk over it must end in failure, not run
  // on.
  w.budget = 1000;
  uint64_t size = 0;
  *ok = d->SizeOf(w, bytes.data(), n, &size);
  return size;
}

TEST(EboRules, SizeWalkReadsCounts) {
  EboManager m;
  m.AddBuiltInRules();
  ASSERT_EQ(m.AddRules("S { i8 n; i16 v[n]; }\n"
                       "Hdr { i16 pad0; i32 count; }\n"
                       "N { Hdr h; i8 data[h.count]; }\n"
                       "Loop { Loop x; }"),
            1);
  // For S, the first byte 3 announces three i16 values, so 1 + 3 * 2 = 7. Two records starting
  // with 1 and 0 take 3 + 1 = 4 bytes, and the trailing 0xAA is not counted. For N, the unpadded
  // Hdr takes 6 bytes and its count of 2 adds two more, giving 8.
  struct Row {
    const char* name;
    const char* type;
    std::vector<uint8_t> bytes;
    uint64_t n;
    bool ok;
    uint64_t size;
  };
  const Row rows[] = {
      {"n is 3", "S", {3, 1, 0, 2, 0, 3, 0}, 1, true, 7},
      {"two records", "S", {1, 9, 9, 0, 0xAA}, 2, true, 4},
      {"count past end", "S", {3, 1, 0}, 1, false, 0},
      {"nested path", "N", {0, 0, 2, 0, 0, 0, 7, 8}, 1, true, 8},
      {"self nesting ends", "Loop", {0, 0, 0, 0}, 1, false, 0},
      {"zero records", "S", {}, 0, true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    bool ok = false;
    uint64_t size = Walk(m.FindStructDefinition(r.type), r.bytes, r.n, &ok);
    EXPECT_EQ(ok, r.ok);
    if (r.ok) {
      EXPECT_EQ(size, r.size);
    }
  }
  EXPECT_EQ(m.FindStructDefinition("S")->size, 0u);
}

TEST(EboSymbols, InternedAndCounted) {
  // Symbols held elsewhere in the process also count, so only the difference from this baseline is
  // checked.
  uint32_t live = EboSymbol::LiveCount();
  {
    EboSymbol a("alpha"), b(std::string("alpha")), c("beta"), e("");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(e.Empty());
    EXPECT_EQ(e.Handle(), 0u);
    // Handles are even, so a handle plus one can never name a symbol and has to come back empty.
    EXPECT_EQ(a.Handle() % 2, 0u);
    EXPECT_TRUE(EboSymbol::FromHandle(a.Handle()) == a);
    EXPECT_TRUE(EboSymbol::FromHandle(a.Handle() + 1).Empty());
    // Four symbols add two live entries: both "alpha" objects share one, "beta" has its own, and
    // the empty one takes none.
    EXPECT_EQ(EboSymbol::LiveCount(), live + 2);
  }
  EXPECT_EQ(EboSymbol::LiveCount(), live);
}

}  // namespace
