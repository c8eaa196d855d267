// Text formats: construction, member reads and writes, and the text-field
// methods that read and apply them.
#include <string>
#include <vector>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/stagehost_test.h"
#include "engine/vectorui/runtime/textformat.h"

namespace {

// Plays a one-frame movie holding the text field "f" and drives text formats from two sides. As
// script objects, formats are built from arguments and then written and read back by member name.
// As field data, they are handed out by the field and applied to it through its script methods,
// after which the tests look at the field's own state. The helpers take care of the references:
// values are created with count 0, so whatever a test keeps across calls needs a reference of its
// own.
class TextFormats : public kel_test::StageTest {
 protected:
  void SetUp() override {
    kel_test::StageTest::SetUp();
    Play(R"(movie duration 40
frame
place 1 2 "f"
actions
  Stop
end
font 3 "Sans"
edittext 2 0 0 100 20 font 3 colour 0xff112233 size 14 text "hi"
)");
  }
  static std::string Read(KelValue* o, const char* name) {
    KelValue* v = o->GetBuiltinMember(o, GWStringC(name));
    // A missing member and a member holding the undefined value both read as "undefined", so the
    // tests do not tell the two apart.
    if (!v || !v->IsDefined()) return "undefined";
    GWStringC t;
    ToString(v, t);
    return t.c_str();
  }
  static void Write(KelValue* o, const char* name, KelValue* v) {
    // The value may arrive fresh with count 0; the reference keeps it alive through the write, and
    // the release leaves it to whatever reference the object took.
    v->AddRef();
    EXPECT_TRUE(o->SetBuiltinMember(o, GWStringC(name), v)) << name;
    v->Release();
  }
  static KelValue* Str(const char* s) { return KelString::Create(GWStringC(s)); }
  KelValue* CallOn(KelCIH* field, const char* method, std::vector<KelValue*> args) {
    KelValue* fn = field->GetBuiltinMember(field, GWStringC(method));
    EXPECT_NE(fn, nullptr) << method;
    KelActionInterpreter* in = KelActionInterpreter::Get();
    // Arguments go on in reverse, so the first one ends up on top of the stack.
    for (auto it = args.rbegin(); it != args.rend(); ++it) in->stackPush(*it);
    KelValue* r = static_cast<KelNativeFunction*>(fn)->GetFunction()(field, static_cast<int>(args.size()));
    // The result gets its reference before the stack is popped; callers must release it even when
    // they ignore it.
    r->AddRef();
    in->stackPop(static_cast<int>(args.size()));
    return r;  // one reference for the caller
  }
};

TEST_F(TextFormats, ConstructionAndReads) {
  KelTextFormat* empty = KelNewTextFormat(nullptr, 0);
  empty->AddRef();
  for (const char* n : {"align", "bold", "italic", "underline", "color", "font", "size", "indent", "leftMargin"})
    EXPECT_EQ(Read(empty, n), "undefined") << n;
  empty->Release();
  // The order is font, size, colour, bold, italic. Underline would come next and is not passed, so
  // it stays undefined below, while the 0 for italic reads as false.
  KelValue* args[5] = {Str("Arial"), KelInteger::Create(12), KelInteger::Create(255), KelInteger::Create(1),
                       KelInteger::Create(0)};
  for (KelValue* a : args) a->AddRef();
  KelTextFormat* t = KelNewTextFormat(args, 5);
  t->AddRef();
  EXPECT_EQ(Read(t, "color"), "255");
  EXPECT_EQ(Read(t, "bold"), "true");
  EXPECT_EQ(Read(t, "italic"), "false");
  EXPECT_EQ(Read(t, "underline"), "undefined");
  EXPECT_EQ(Read(t, "font"), "Arial");
  for (KelValue* a : args) a->Release();
  t->Release();
}

TEST_F(TextFormats, MemberWrites) {
  KelTextFormat* t = KelNewTextFormat(nullptr, 0);
  t->AddRef();
  Write(t, "align", Str("center"));
  Write(t, "align", Str("justify"));
  EXPECT_EQ(Read(t, "align"), "center") << "another text keeps it";
  Write(t, "align", Str("none"));
  EXPECT_EQ(Read(t, "align"), "undefined");
  // A boolean is turned into an alignment instead of being ignored like "justify": true gives
  // left.
  Write(t, "align", KelBoolean::Create(true));
  EXPECT_EQ(Read(t, "align"), "left");
  Write(t, "italic", Str("yes"));
  EXPECT_EQ(Read(t, "italic"), "true");
  Write(t, "italic", Str("yes"));
  EXPECT_EQ(Read(t, "italic"), "false") << "inverts each time";
  Write(t, "bold", Str("yes"));
  EXPECT_EQ(Read(t, "bold"), "undefined") << "bold ignores other texts";
  // The value written as leading is read back through leftMargin, and the one written as bullet
  // through indent.
  Write(t, "leading", KelInteger::Create(5));
  EXPECT_EQ(Read(t, "leftMargin"), "5");
  Write(t, "bullet", KelInteger::Create(3));
  EXPECT_EQ(Read(t, "indent"), "3");
  t->Release();
}

TEST_F(TextFormats, FieldsGiveAndTakeFormats) {
  KelCIH* f = Clip("f");
  KelValue* fresh = CallOn(f, "getTextFormat", {});
  EXPECT_EQ(Read(fresh, "bold"), "false");
  EXPECT_EQ(Read(fresh, "size"), "14");
  EXPECT_EQ(Read(fresh, "font"), "Sans");
  // Scripts see the colour without its top byte: 0xff112233 reads as 0x112233, which is 1122867.
  EXPECT_EQ(Read(fresh, "color"), std::to_string(0x112233));
  fresh->Release();
  // The format for new text leaves bold unset, where getTextFormat above answered false.
  KelValue* plain = CallOn(f, "getNewTextFormat", {});
  EXPECT_EQ(Read(plain, "bold"), "undefined");
  plain->Release();
  // A format that sets only bold leaves the field's size and colour.
  KelTextFormat* bold = KelNewTextFormat(nullptr, 0);
  bold->AddRef();
  Write(bold, "bold", Str("true"));
  CallOn(f, "setTextFormat", {bold})->Release();
  // The instance is read directly, so the checks see what the field stores and not what its
  // members report.
  auto* field = static_cast<KelCharacterTextInst*>(f->instance);
  EXPECT_EQ(field->size, 14.0f);
  EXPECT_EQ(field->textColour, 0xff112233u);
  KelValue* after = CallOn(f, "getTextFormat", {});
  EXPECT_EQ(Read(after, "bold"), "true");
  after->Release();
  Write(bold, "size", KelFloat::Create(0.5f));
  CallOn(f, "setTextFormat", {bold})->Release();
  EXPECT_EQ(field->size, 1.0f) << "a size below 1 becomes 1";
  // A textColor write reaches the field's format too, which the layout
  // takes its colour from.
  Write(bold, "color", KelInteger::Create(0x445566));
  CallOn(f, "setTextFormat", {bold})->Release();
  // Stops the test here if the field has no format, since the checks below read through this
  // pointer.
  ASSERT_NE(field->format, nullptr);
  Write(f, "textColor", KelInteger::Create(0x778899));
  // The write gave six hex digits; both stored colours carry 0xff in the top byte, and reading the
  // format drops it again.
  EXPECT_EQ(field->textColour, 0xff778899u);
  EXPECT_EQ(static_cast<std::uint32_t>(field->format->colour), 0xff778899u);
  KelValue* now = CallOn(f, "getTextFormat", {});
  EXPECT_EQ(Read(now, "color"), std::to_string(0x778899));
  now->Release();
  bold->Release();
}

}  // namespace
