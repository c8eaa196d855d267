// String values: interning, the String members and natives.
#include <string>
#include <vector>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/stringnatives.h"
#include "engine/vectorui/runtime/testhost_test.h"

namespace {
// Drives the natives the way a script would: Call looks the method up as a builtin member of the
// value, runs its host function and turns the result into text that one EXPECT_EQ can compare.
class Strings : public kel_test::Runtime {
 protected:
  static KelString* S(const char* text) { return KelString::Create(GWStringC(text)); }
  // Calls String method `name` on self; the result's text, or "<undefined>".
  std::string Call(KelValue* self, const char* name, std::vector<KelValue*> args) {
    KelValue* f = self->GetBuiltinMember(self, GWStringC(name));
    if (!f) return "<no member>";
    KelValue* r = CallNative(static_cast<KelNativeFunction*>(f)->GetFunction(), self, args);
    std::string out;
    if (r == KelUndefined()) {
      out = "<undefined>";
    } else if (r->GetType() == KEL_TYPE_ARRAY) {
      auto* a = static_cast<KelArray*>(r);
      // The count comes first so that an empty array, "0[]", differs from an array holding one
      // empty string, "1[]".
      out = std::to_string(a->length()) + "[";
      for (int i = 0; i < a->length(); ++i) {
        GWStringC t;
        ToString(a->GetAt(i), t);
        // Built from pointer and size, since a piece may contain a 0 byte that would cut a plain C
        // string short.
        out += (i ? "|" : "") + std::string(t.c_str(), t.Size());
      }
      out += "]";
    } else {
      GWStringC t;
      ToString(r, t);
      out.assign(t.c_str(), t.Size());
    }
    // The result is released only after its text has been copied into out.
    r->Release();
    return out;
  }
  static KelValue* I(int i) { return KelInteger::Create(i); }
};

TEST_F(Strings, InterningByExactBytes) {
  KelString* a = KelString::Intern("Hello");
  KelString* b = KelString::Intern("Hello");
  KelString* c = KelString::Intern("HELLO");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Interning the same bytes twice returns one string with two pins, and each ReleaseInterned
  // takes one back.
  EXPECT_EQ(a->GetPinCount(), 2u);
  int bucket = GWStringC::CalculateHashValue("Hello") % KelString::InternBucketCount();
  EXPECT_EQ(KelString::InternBucket(bucket), c);  // one bucket, newest first
  KelString::ReleaseInterned(a);
  EXPECT_EQ(a->GetPinCount(), 1u);
  KelString::ReleaseInterned(a);
  EXPECT_EQ(KelString::InternBucket(bucket), c);
  // The hash ignores case while the intern comparison does not. That is why "HELLO" sits in the
  // bucket computed from "Hello" and yet is a separate string.
  EXPECT_EQ(c->GetText().GetHashValue(), GWStringC::CalculateHashValue("Hello"));
}

TEST_F(Strings, HangulLengthAndIndexes) {
  // Three characters of three bytes each, so a length of 3 shows that characters are counted, not
  // the nine bytes.
  KelString* s = S("\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4");
  KelValue* length = s->GetBuiltinMember(s, GWStringC("length"));
  EXPECT_EQ(ToInteger(length), 3);
  struct Case { const char* method; std::vector<int> args; const char* want; } cases[] = {
      {"charAt", {1}, "\xea\xb5\xad"}, {"charCodeAt", {0}, "54620"}, {"charAt", {3}, ""},
      {"charAt", {4}, "<undefined>"},  {"charAt", {-1}, "<undefined>"}, {"charAt", {}, "<undefined>"},
      {"charCodeAt", {}, "<undefined>"}, {"charCodeAt", {3}, "0"}};
  for (const Case& c : cases) {
    std::vector<KelValue*> args;
    for (int a : c.args) args.push_back(I(a));
    EXPECT_EQ(Call(s, c.method, args), c.want) << c.method;
  }
  // Members are matched by exact case, and toString is not among the String builtins.
  EXPECT_EQ(s->GetBuiltinMember(s, GWStringC("toString")), nullptr);
  EXPECT_EQ(s->GetBuiltinMember(s, GWStringC("CHARAT")), nullptr);
}

TEST_F(Strings, SubstringsAndSearch) {
  KelString* s = S("abcdef");
  // Each row gives the integer arguments and the expected text. In substr(-2, 1) the start becomes
  // 4, giving "e"; in substr(-8, 2) it is still -2 after adding the length, and the row pins the
  // result for such a start.
  struct Case { const char* method; std::vector<int> args; const char* want; } cases[] = {
      {"substring", {4, 1}, "bcd"}, {"slice", {-2}, "ef"}, {"slice", {2, -1}, "cde"},
      {"slice", {}, "<undefined>"}, {"slice", {4, 2}, ""}, {"substr", {-2, 1}, "e"},
      {"substr", {-8, 2}, "abcd"}, {"substr", {1}, "bcdef"}, {"substr", {1, 0}, ""},
      {"substring", {-3, 2}, "ab"}, {"substring", {}, "<undefined>"},
      {"lastIndexOf", {1}, "<undefined>"}, {"toUpperCase", {}, "ABCDEF"}};
  for (const Case& c : cases) {
    std::vector<KelValue*> args;
    for (int a : c.args) args.push_back(I(a));
    EXPECT_EQ(Call(s, c.method, args), c.want) << c.method << " " << c.args.size();
  }
  KelString* t = S("abcb");
  EXPECT_EQ(Call(t, "indexOf", {S("b"), I(2)}), "3");
  EXPECT_EQ(Call(t, "indexOf", {S("b"), I(2), I(0)}), "1");
  EXPECT_EQ(Call(t, "indexOf", {S(""), I(0)}), "0");
  // An empty needle is found at 0 but not at the end of the text, where start equals the length of
  // 4.
  EXPECT_EQ(Call(t, "indexOf", {S(""), I(4)}), "-1");
  EXPECT_EQ(Call(t, "indexOf", {}), "<undefined>");
  EXPECT_EQ(Call(t, "concat", {I(1), S("x")}), "abcb1x");
  // The literal is split because a hex escape takes every hex digit that follows; "ab" written
  // directly after \x9c would become part of it.
  KelString* mixed = S("\xed\x95\x9c" "ab");
  EXPECT_EQ(Call(mixed, "toUpperCase", {}), "\xed\x95\x9c" "AB");
}

TEST_F(Strings, FromCharCodeAndSplit) {
  // Only serves to look the method up; fromCharCode does not read this.
  KelString* any = S("");
  EXPECT_EQ(Call(any, "fromCharCode", {I(72), I(105)}), "Hi");
  EXPECT_EQ(Call(any, "fromCharCode", {I(0xAC00)}), "\xea\xb0\x80");
  // The explicit length of 3 is needed, as a std::string made from the bare literal would stop at
  // the 0 byte.
  EXPECT_EQ(Call(any, "fromCharCode", {I(65), I(0), I(66)}), std::string("A\0B", 3));
  EXPECT_EQ(Call(S("a,b,"), "split", {S(",")}), "3[a|b|]");
  EXPECT_EQ(Call(S("a,b,c"), "split", {S(","), I(2)}), "2[a|b]");
  // A limit of 0 gives an empty array, whereas a separator that does not occur gives the whole
  // text as one piece.
  EXPECT_EQ(Call(S("a,b,c"), "split", {S(","), I(0)}), "0[]");
  EXPECT_EQ(Call(S("abc"), "split", {S(",")}), "1[abc]");
  EXPECT_EQ(Call(S(""), "split", {S(",")}), "1[]");
  EXPECT_EQ(Call(S("\xea\xb0\x80" "z"), "split", {S("")}), "2[\xea\xb0\x80|z]");
  KelString* self = S("whole");
  EXPECT_EQ(Call(self, "split", {}), "1[whole]");
  // The separator is searched byte for byte over the whole text, past a 0
  // byte that fromCharCode(0) made.
  GWStringC zero("A");
  GWStringC nul;
  nul.UTF8_AssignCharacter(0);
  zero.Append(nul);
  zero.Append(",B");
  // Confirms that the 0 byte was kept as a character of the text (A, 0, comma, B) before the split
  // result relies on it. The expected string below is 7 bytes for the same reason.
  ASSERT_EQ(zero.Size(), 4);
  EXPECT_EQ(Call(KelString::Create(zero), "split", {S(",")}), std::string("2[A\0|B]", 7));
}

TEST_F(Strings, StringObjectAnswersStringMembers) {
  KelString* s = S("xyz");
  KelStringObject* o = KelStringObject::Create(s);
  // The object holds the string, and charAt reads it through StringOfThis, so index 1 of "xyz" is
  // "y".
  EXPECT_EQ(Call(o, "charAt", {I(1)}), "y");
  EXPECT_EQ(o->GetBuiltinMember(o, GWStringC("registerClass")), KelGetBuiltins().registerClass);
  // A this that is neither a string nor a String object answers undefined.
  KelValue* charAt = s->GetBuiltinMember(s, GWStringC("charAt"));
  // The function is taken from a real string and then run with a plain object as this, which gets
  // past the member lookup and reaches the null check in CharacterAt.
  KelValue* r = CallNative(static_cast<KelNativeFunction*>(charAt)->GetFunction(), KelObject::Create(), {I(0)});
  EXPECT_EQ(r, KelUndefined());
}

}  // namespace
