// The built-in values, the global objects' members, the global functions
// and construction by class name.
#include "engine/vectorui/runtime/builtins.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/functions.h"
#include "engine/vectorui/runtime/gc.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/operators.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/stringpool.h"
#include "engine/vectorui/runtime/textformat.h"

namespace {

// Makes the values that scripts share, answers reads of their members and builds objects by class
// name. Natives get only an argument count and read the arguments from the interpreter's stack
// through BArg, index 0 being the first; they leave popping to whoever called them. A read on
// Math, Key, Mouse or Stage goes through KelGlobalObject, which switches on its type and searches
// a static table whose function objects appear on the first hit. KelCreateBuiltins must run before
// these reads and KelReleaseBuiltins undoes it, tables included. KelConstructByName takes its
// arguments off the stack and leaves the new object there.
KelValue* BArg(int i) { return KelActionInterpreter::Get()->stackAt(i); }
KelValue* BUndefined() { return KelUndefined(); }

// --- natives, made on first read and kept until shutdown ----------------------

// --- Math ------------------------------------------------------------------------

float ArgFloat(int i) { return static_cast<float>(ToFloat(BArg(i))); }

// The math function is a template argument, so each table entry gets its own plain function
// pointer. The work is done in double and narrowed to float at the end.
template <double (*F)(double)>
KelValue* MathUnary(KelValue*, int argc) {
  return argc < 1 ? BUndefined() : KelFloat::Create(static_cast<float>(F(ToFloat(BArg(0)))));
}
// The argument is narrowed to float before the ceiling is taken, whereas floor, through MathUnary,
// works on the double.
KelValue* MathCeil(KelValue*, int argc) { return argc < 1 ? BUndefined() : KelFloat::Create(std::ceil(ArgFloat(0))); }
KelValue* MathRound(KelValue*, int argc) {
  if (argc < 1) return BUndefined();
  float v = ArgFloat(0);
  // Halves go away from zero because the half is added with the sign of the value: 2.5 becomes 3.0
  // and gives 3, -2.5 becomes -3.0 and gives -3, and 0.4 becomes 0.9 and gives 0.
  return KelInteger::Create(KelFloatToInt(v > 0 ? v + 0.5f : v - 0.5f));
}
KelValue* MathAbs(KelValue*, int argc) {
  if (argc < 1) return BUndefined();
  KelValue* a = BArg(0);
  // An integer argument keeps its type, so abs(-5) is the integer 5, while other values go through
  // float.
  if (a->IsDefined() && a->GetType() == KEL_TYPE_INTEGER) {
    int v = ToInteger(a);
    // The negation is done in unsigned arithmetic because negating the lowest int would overflow;
    // that value, -2147483648, wraps round to itself.
    return KelInteger::Create(v < 0 ? static_cast<int>(0u - static_cast<unsigned>(v)) : v);
  }
  return KelFloat::Create(static_cast<float>(std::fabs(ToFloat(a))));
}
KelValue* MathAtan2(KelValue*, int argc) {
  // The first argument is the y of the angle and the second the x, in the order of std::atan2.
  return argc < 2 ? BUndefined() : KelFloat::Create(static_cast<float>(std::atan2(static_cast<double>(ArgFloat(0)), ToFloat(BArg(1)))));
}
KelValue* MathPow(KelValue*, int argc) {
  return argc < 2 ? BUndefined() : KelFloat::Create(static_cast<float>(std::pow(static_cast<double>(ArgFloat(0)), ToFloat(BArg(1)))));
}
KelValue* MathMin(KelValue*, int argc) {
  if (argc < 2) return BUndefined();
  double a = ToFloat(BArg(0)), b = ToFloat(BArg(1));
  // Only the first two arguments count, and the result is a float even for integers. When either
  // one is NaN the comparison is false and the second argument is returned; MathMax follows the
  // same pattern.
  return KelFloat::Create(static_cast<float>(b > a ? a : b));
}
KelValue* MathMax(KelValue*, int argc) {
  if (argc < 2) return BUndefined();
  double a = ToFloat(BArg(0)), b = ToFloat(BArg(1));
  return KelFloat::Create(static_cast<float>(b < a ? a : b));
}
KelValue* MathRandom(KelValue*, int) {
  // The factor is 2 to the power -32, which brings a 32-bit draw below 1 in double. Narrowing to
  // float can still round up: 4294967295 scales to about 0.99999999977 and becomes 1, so callers
  // can't rely on a result under 1.
  return KelFloat::Create(static_cast<float>(static_cast<double>(KelRandomNext()) * (1.0 / 4294967296.0)));
}

// Functions alone are listed, so a constant such as PI finds nothing here and reads as null.
KelCachedNative g_math[] = {
    {"sin", MathUnary<std::sin>, nullptr},     {"cos", MathUnary<std::cos>, nullptr},
    {"tan", MathUnary<std::tan>, nullptr},     {"asin", MathUnary<std::asin>, nullptr},
    {"acos", MathUnary<std::acos>, nullptr},   {"atan", MathUnary<std::atan>, nullptr},
    {"exp", MathUnary<std::exp>, nullptr},     {"log", MathUnary<std::log>, nullptr},
    {"sqrt", MathUnary<std::sqrt>, nullptr},   {"floor", MathUnary<std::floor>, nullptr},
    {"ceil", MathCeil, nullptr},               {"round", MathRound, nullptr},
    {"abs", MathAbs, nullptr},                 {"atan2", MathAtan2, nullptr},
    {"pow", MathPow, nullptr},                 {"min", MathMin, nullptr},
    {"max", MathMax, nullptr},                 {"random", MathRandom, nullptr},
};

// --- Key and Mouse -----------------------------------------------------------------

int Translate(int code) {
  // Maps the input codes 0 to 19 to the key codes scripts compare with; -1 marks a code without
  // one. Code 1 gives 37, the value of LEFT in kKeyConstants.
  static const int kLow[20] = {-1, 37, 39, 36, 35, 45, 46, -1, 8, -1, -1, -1, -1, 13, 38, 40, 33, 34, 9, 27};
  // Letters report one code whatever their case: 97 for 'a' becomes 65. Codes outside both ranges
  // pass through unchanged.
  if (code >= 32 && code <= 126) return (code >= 'a' && code <= 'z') ? code - 32 : code;
  if (code >= 0 && code < 20) return kLow[code];
  return code;
}
// The word is read from the interpreter on each call, so the Key functions answer for the event
// that is current at that moment and keep no state of their own.
std::uint32_t Word() { return KelActionInterpreter::Get()->inputEvent; }
// The key code starts at bit 17, the controller takes bits 2 to 9, and bits 0 and 1 hold a state
// that KeyIsDown compares with 1. The word 131081 is 131072 + 8 + 1: key 1, controller field 2,
// state 1.
int WordKey() { return static_cast<int>(Word() >> 17); }
int WordController() { return static_cast<int>((Word() >> 2) & 0xff); }

KelValue* KeyIsDown(KelValue*, int argc) {
  // Without an argument nothing is down.
  if (argc < 1) return KelBoolean::Create(false);
  // Tests the current event alone: its state must be 1 and its translated key must equal the
  // argument. A second key held at the same time is not seen, and a word of 0 gives false.
  return KelBoolean::Create((Word() & 3u) == 1u && Translate(WordKey()) == ToInteger(BArg(0)));
}
KelValue* KeyIsToggled(KelValue*, int) { return KelBoolean::Create(false); }
KelValue* KeyGetCode(KelValue*, int) { return KelInteger::Create(Translate(WordKey())); }
KelValue* KeyGetAscii(KelValue*, int) {
  int code = WordKey();
  // Translation happens only for codes below 20 that carry a non-zero controller field. So 'a'
  // stays 97 here, while getCode reports 65.
  return KelInteger::Create(WordController() != 0 && code < 20 ? Translate(code) : code);
}
// The field is stored 2 higher than the number scripts see: a field of 2 is controller 0, and an
// empty field reads as -2.
KelValue* KeyGetController(KelValue*, int) { return KelInteger::Create(WordController() - 2); }
KelValue* KeyStickInfo(KelValue*, int) {
  KelObject* o = KelObject::Create();
  o->Set(GWStringC("controller"), KelInteger::Create(WordController() - 2));
  KelInputLog* log = KelGetInputLog();
  int key = WordKey();
  // The axis members are set only when the current key is one of the two sticks and a log exists;
  // otherwise the object holds the controller alone.
  if (log && (key == kKelStickLeft || key == kKelStickRight)) {
    // The distance from kKelStickLeft is the index, so the stick codes and the order of the sticks
    // array must stay in step.
    const KelInputLog::Stick& s = log->sticks[key - kKelStickLeft];
    o->Set(GWStringC("fXAxisValue"), KelFloat::Create(s.x));
    o->Set(GWStringC("fYAxisValue"), KelFloat::Create(s.y));
  }
  return o;
}
template <bool kMouse>
KelValue* AddListenerNative(KelValue*, int argc) {
  // Anything but exactly one argument is ignored without a sign to the script. The template flag
  // picks the mouse or the key listeners.
  if (argc == 1) {
    KelValue* v = BArg(0);
    // A display object that is no longer live must not join the list, so its state is checked
    // before it is added. The cast relies on the type test to its left.
    bool unloading = KelIsDisplayType(v->GetType()) && !static_cast<KelCIH*>(v)->Live();
    if (!unloading) KelAddListener(kMouse, v);
  }
  return BUndefined();
}
template <bool kMouse>
KelValue* RemoveListenerNative(KelValue*, int argc) {
  // The result tells whether a listener was removed. A wrong count or an undefined argument gives
  // false without touching the list.
  return KelBoolean::Create(argc == 1 && BArg(0)->IsDefined() && KelRemoveListener(kMouse, BArg(0)));
}

KelCachedNative g_key[] = {
    {"isDown", KeyIsDown, nullptr},           {"isToggled", KeyIsToggled, nullptr},
    {"getCode", KeyGetCode, nullptr},         {"getAscii", KeyGetAscii, nullptr},
    {"getController", KeyGetController, nullptr}, {"getAnalogStickInfo", KeyStickInfo, nullptr},
    {"addListener", AddListenerNative<false>, nullptr}, {"removeListener", RemoveListenerNative<false>, nullptr},
};
KelCachedNative g_mouse[] = {
    {"addListener", AddListenerNative<true>, nullptr},
    {"removeListener", RemoveListenerNative<true>, nullptr},
};

// The codes are in the same numbering that Translate produces; that is what lets isDown(Key.LEFT)
// match an event with code 1.
struct KeyConstant {
  const char* name;
  int code;
};
const KeyConstant kKeyConstants[] = {
    {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
    {"ENTER", 13},    {"ESCAPED", 27},  {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37}, {"PGDN", 34},
    {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},   {"UP", 38},
};

// --- global functions --------------------------------------------------------------

KelValue* SetIntervalNative(KelValue*, int argc) {
  // An undefined callback takes no timer slot.
  if (argc < 1 || !BArg(0)->IsDefined()) return KelInteger::Create(0);
  KelValue* first = BArg(0);
  int type = first->GetType();
  KelValue* fn = nullptr;
  KelValue* self = nullptr;
  int at;
  // Two call forms are accepted: function, interval, extras; or object, method name, interval,
  // extras. The variable at ends up as the index of the interval, 1 or 2, and the extras follow
  // it.
  if (type == KEL_TYPE_NATIVE_FUNCTION || type == KEL_TYPE_SCRIPT_FUNCTION) {
    fn = first;
    at = 1;
  } else {
    if (argc < 2) return BUndefined();
    self = first;
    GWStringC name;
    ToString(BArg(1), name);
    // The method is looked up once, here, and the timer receives the function found, not its name.
    fn = KelGetMember(first, name);
    at = 2;
  }
  // A missing method or a missing interval ends the call before any timer is made.
  if (!fn || argc <= at) return BUndefined();
  float interval = static_cast<float>(ToFloat(BArg(at)));
  KelValue* extra[6];
  int n = 0;
  // A slot keeps six extra arguments; further ones are dropped.
  for (int i = at + 1; i < argc && n < 6; ++i) extra[n++] = BArg(i);
  int id = KelAddIntervalTimer(fn, self, interval, extra, n);
  // Scripts don't get to see a negative id: the number of slots is returned in its place.
  return KelInteger::Create(id < 0 ? KelIntervalTimerSlots() : id);
}
KelValue* ClearIntervalNative(KelValue*, int argc) {
  // Undefined is stopped before the conversion, since whatever number came out would be taken for
  // a timer id.
  if (argc >= 1 && BArg(0)->IsDefined()) KelClearIntervalTimer(ToInteger(BArg(0)));
  return BUndefined();
}
KelValue* IsNaNNative(KelValue*, int argc) { return KelBoolean::Create(argc < 1 || _isNaN(BArg(0))); }
// Null stands for no usable text, and both callers turn it into an empty string result.
KelString* StringArg(int argc) { return argc >= 1 ? KelString::OfStringValue(BArg(0)) : nullptr; }
KelValue* EscapeNative(KelValue*, int argc) {
  KelString* s = StringArg(argc);
  GWStringC out;
  if (s) {
    const GWStringC& text = s->GetText();
    for (unsigned i = 0; i < text.Size(); ++i) {
      // The byte must be unsigned: its high half indexes kHex below, and a signed 0xC3 would give
      // a negative index. As it is, 0xC3 splits into 12 and 3 and becomes %C3.
      auto c = static_cast<unsigned char>(text.c_str()[i]);
      bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      char piece[4];
      if (plain) {
        piece[0] = static_cast<char>(c);
        // The buffer has no terminating zero, so the length has to be given.
        out.AppendCount(piece, 1);
      } else {
        static const char kHex[] = "0123456789ABCDEF";
        piece[0] = '%';
        piece[1] = kHex[c >> 4];
        piece[2] = kHex[c & 15];
        out.AppendCount(piece, 3);
      }
    }
  }
  return KelString::Create(out);
}
KelValue* UnescapeNative(KelValue*, int argc) {
  KelString* s = StringArg(argc);
  GWStringC out;
  if (s) KelUrlDecode(s->GetText().c_str(), s->GetText().c_str() + s->GetText().Size(), out);
  return KelString::Create(out);
}

// These are reached through KelGlobalFunction and not as members of the _global object.
KelCachedNative g_globals[] = {
    {"setInterval", SetIntervalNative, nullptr}, {"clearInterval", ClearIntervalNative, nullptr},
    {"isNaN", IsNaNNative, nullptr},             {"unescape", UnescapeNative, nullptr},
    {"escape", EscapeNative, nullptr},           {"Boolean", KelBooleanFunction, nullptr},
};

// --- the global objects ----------------------------------------------------------------

class KelGlobalObject : public KelObject {
 public:
  KelGlobalObject(int type, int capacity) : KelObject(type, capacity) {}
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;
  bool SetBuiltinMember(KelValue* owner, const GWStringC& name, KelValue* value) override;
};

KelValue* KelGlobalObject::GetBuiltinMember(KelValue*, const GWStringC& name) {
  // One class serves all the global objects and the type decides what a name means. Null says that
  // there is no such built-in member, which differs from a member whose value is undefined.
  switch (GetType()) {
    case KEL_TYPE_MATH: return KelFindCachedNative(g_math, name);
    case KEL_TYPE_KEY:
      // Constants are compared first and exactly, so ESCAPED is found and ESCAPE is not. Each read
      // makes a new integer.
      for (const KeyConstant& k : kKeyConstants)
        if (!std::strcmp(name.c_str(), k.name)) return KelInteger::Create(k.code);
      return KelFindCachedNative(g_key, name);
    case KEL_TYPE_MOUSE: return KelFindCachedNative(g_mouse, name);
    case KEL_TYPE_STAGE: {
      KelUserFunctions* h = KelHostFunctions();
      // The host may leave out either size function; the size then reads as 0.
      if (name == "height") return KelFloat::Create(h && h->stageHeight ? h->stageHeight() : 0.0f);
      if (name == "width") return KelFloat::Create(h && h->stageWidth ? h->stageWidth() : 0.0f);
      if (name == "align" || name == "scaleMode") return BUndefined();
      return nullptr;
    }
    case KEL_TYPE_GLOBAL: {
      // The host's extension object comes first.
      KelValue* ext = KelGetBuiltins().globalExtension;
      KelValue* v = ext ? ext->GetHash()->Get(name) : nullptr;
      // An extension entry that is undefined reads as absent.
      return v && v->IsDefined() ? v : nullptr;
    }
    default: return nullptr;
  }
}

// True means the write has been dealt with here and the value is dropped; false leaves it to the
// caller. If the extension holds x as 7, setting _global.x to 1 changes nothing, while an unknown
// y is stored as usual.
bool KelGlobalObject::SetBuiltinMember(KelValue*, const GWStringC& name, KelValue*) {
  if (GetType() != KEL_TYPE_GLOBAL) return false;
  // A name the extension object holds cannot be replaced by script.
  KelValue* ext = KelGetBuiltins().globalExtension;
  return ext && ext->GetHash()->Get(name) != nullptr;
}

// The object starts with a pin and one reference, both given back by DropGlobal.
KelValue* MakeGlobal(int type, int capacity) {
  auto* o = new KelGlobalObject(type, capacity);
  o->SetPinCount(1);
  o->AddRef();
  return o;
}

// Takes the pointer by reference so the shared slot ends up null, and accepts one that is null
// already. The members are dropped while this reference still keeps the object alive, so
// ClearReferences has to come before Release.
void DropGlobal(KelValue*& v) {
  if (!v) return;
  v->SetPinCount(0);
  v->ClearReferences();
  v->Release();
  v = nullptr;
}

// The body of the built-in class objects. It does nothing because KelConstructByName has already
// made the right object by name when it is called.
KelValue* UndefinedNative(KelValue*, int) { return BUndefined(); }

// "object" must stay first: KelCreateBuiltins takes its prototype as the parent for the classes
// after it. KelReleaseBuiltins walks the same list to undo the pins.
const char* const kClassNames[] = {"object",     "Array", "Sound",    "Color", "Date",  "TextFormat",
                                   "movieclip", "XML",   "LoadVars", "Error", "string"};

// Decides by the type of the constructor value whether new may build anything from it. The list
// holds plain type numbers, so it has to follow any renumbering of the KEL_TYPE constants.
bool Constructible(int type) {
  static const int kKinds[] = {1, 9, 10, 21, 22, 26, 27, 29, 30, 33, 35, 36, 41, 42};
  for (int k : kKinds)
    if (k == type) return true;
  return false;
}

}  // namespace

KelValue* KelCachedNativeValue(KelCachedNative& n) {
  if (!n.made) {
    n.made = KelNativeFunction::Create(n.fn);
    // The pin and the reference belong to the table entry and last until KelReleaseCachedNatives.
    n.made->SetPinCount(1);
    n.made->AddRef();
  }
  return n.made;
}

KelValue* KelFindCachedNative(KelCachedNative* table, int count, const GWStringC& name, bool ignoreCase) {
  for (int i = 0; i < count; ++i)
    if (ignoreCase ? name.EqualNoCase(table[i].name) : !std::strcmp(name.c_str(), table[i].name))
      return KelCachedNativeValue(table[i]);
  return nullptr;
}

void KelReleaseCachedNatives(KelCachedNative* table, int count) {
  for (int i = 0; i < count; ++i)
    if (KelNativeFunction* f = table[i].made) {
      // The entry is cleared before the function is let go, so the table never points at a
      // released object and a later read would simply make a new one.
      table[i].made = nullptr;
      f->SetPinCount(0);
      f->Release();
    }
}

void KelCreateBuiltins() {
  KelBuiltins& b = KelGetBuiltins();
  b.math = MakeGlobal(KEL_TYPE_MATH, 8);
  b.key = MakeGlobal(KEL_TYPE_KEY, 8);
  b.mouse = MakeGlobal(KEL_TYPE_MOUSE, 8);
  b.global = MakeGlobal(KEL_TYPE_GLOBAL, 11);
  b.globalExtension = MakeGlobal(KEL_TYPE_GLOBAL_EXTENSION, 8);
  b.stage = MakeGlobal(KEL_TYPE_STAGE, 8);
  KelString* placeholder = KelString::Create(GWStringC());
  placeholder->SetPinCount(1);
  placeholder->AddRef();
  b.stringPlaceholder = placeholder;
  // By now each value made above has its own reference, which it needs before the pending values
  // are flushed.
  KelFlushPending();
  // An error text hook that is already installed is kept.
  if (!KelGetHooks().errorText) KelGetHooks().errorText = KelErrorText;
  KelNativeHash* globals = b.global->GetHash();
  KelValue* objectPrototype = nullptr;
  for (const char* name : kClassNames) {
    KelNativeFunction* cls = KelNativeFunction::Create(UndefinedNative);
    KelPrototype* proto = KelPrototype::Create(8);
    cls->GetHash()->SetPrototype(proto);
    // The first pass, for "object", has no parent yet and supplies it. For the later names the
    // link is set on the class object itself, not on its prototype.
    if (objectPrototype) cls->GetHash()->Set__Proto__(objectPrototype);
    else objectPrototype = proto;
    // Pins without a reference: the class is held by the global object's members and the prototype
    // by its class.
    cls->SetPinCount(1);
    proto->SetPinCount(1);
    globals->Set(GWStringC(name), cls);
  }
  KelFlushPending();
}

void KelReleaseBuiltins() {
  KelBuiltins& b = KelGetBuiltins();
  // The class objects and prototypes go with the global object's members:
  // unpinned first, so the collector's last pass may take them.
  if (b.global) {
    // This has to come before the drops below, because the classes can be found only through the
    // global object's members.
    KelNativeHash* globals = b.global->GetHash();
    for (const char* name : kClassNames)
      if (KelValue* cls = globals->Get(GWStringC(name))) {
        if (KelValue* proto = cls->GetHash() ? cls->GetHash()->GetPrototype() : nullptr) proto->SetPinCount(0);
        cls->SetPinCount(0);
      }
  }
  for (KelValue** v : {&b.math, &b.key, &b.mouse, &b.global, &b.globalExtension, &b.stage}) DropGlobal(*v);
  if (b.stringPlaceholder) {
    b.stringPlaceholder->SetPinCount(0);
    b.stringPlaceholder->Release();
    b.stringPlaceholder = nullptr;
  }
  KelReleaseSharedClassNatives();
  KelReleaseTextFormatMethods();
  // The tables hold their functions independently of the objects just dropped, so each table needs
  // its own release.
  KelReleaseCachedNatives(g_math);
  KelReleaseCachedNatives(g_key);
  KelReleaseCachedNatives(g_mouse);
  KelReleaseCachedNatives(g_globals);
}

KelValue* KelGlobalFunction(const GWStringC& name) { return KelFindCachedNative(g_globals, name); }

// Works in a fixed order: check the constructor, make an object chosen by name, link it to the
// constructor's prototype, then run the constructor on it. In the end the arguments are replaced
// by one value, or by none if an exception is pending.
void KelConstructByName(KelActionInterpreter& in, KelValue* ctor, const GWStringC& name, KelValue* base, int argc) {
  // The count is forced into the range from 0 to the stack's size, so the reads and pops below
  // stay within the stack.
  if (argc < 0) argc = 0;
  if (argc > in.stackSize()) argc = in.stackSize();
  if (!ctor || !ctor->IsDefined() || !Constructible(ctor->GetType())) {
    in.stackPop(argc);
    in.stackPush(KelUndefined());
    return;
  }
  // Held until the end, since running script or popping values could drop the last other
  // reference.
  ctor->AddRef();
  KelObject* o = nullptr;
  if (name.EqualNoCase("Array")) {
    KelArray* a = KelArray::Create();
    KelValue* first = argc == 1 ? in.stackAt(0) : nullptr;
    int t = first && first->IsDefined() ? first->GetType() : 0;
    double f = first ? ToFloat(first) : 0;
    // A single whole number is a length and anything else is an element. Integer 3 and float 3.0
    // give length 3; 2.5, -1 and the string "3" give an array of one element.
    if (first && ((t == KEL_TYPE_INTEGER && ToInteger(first) >= 0) || (t == KEL_TYPE_FLOAT && std::fmod(f, 1.0) == 0))) {
      int length = ToInteger(first);
      // Setting the last index is what gives the length: for 3, index 2 is set. For 0 the index
      // would be -1, so the array stays empty.
      if (length - 1 >= 0) a->SetAt(length - 1, KelUndefined());
    } else {
      for (int i = 0; i < argc; ++i) a->Push(in.stackAt(i));
    }
    o = a;
  } else if (name.EqualNoCase("String")) {
    GWStringC text;
    if (argc == 1) ToString(in.stackAt(0), text);
    o = KelStringObject::Create(KelString::Create(text));
    // The shared "string" class replaces the constructor that was passed in, so the prototype link
    // and the call below use it. The new reference is taken before the old one is released, in
    // case both are the same object.
    KelValue* cls = KelGetBuiltins().global ? KelGetBuiltins().global->GetHash()->Get(GWStringC("string")) : nullptr;
    if (cls) {
      cls->AddRef();
      ctor->Release();
      ctor = cls;
    }
  } else if (name.EqualNoCase("Error")) {
    GWStringC message("Error");
    if (argc == 1) ToString(in.stackAt(0), message);
    o = KelError::Create(message);
  } else if (name.EqualNoCase("Color")) {
    // Without an argument the colour has no target.
    KelValue* target = argc >= 1 ? in.stackAt(0) : nullptr;
    // A string is taken as a path and resolved from the base target; another value is used as the
    // target itself.
    if (KelString* path = target ? KelString::OfStringValue(target) : nullptr)
      target = in.resolveTargetPath(base, nullptr, path->GetText());
    o = KelScriptColour::Create(target);
  } else if (name.EqualNoCase("Sound")) {
    o = KelSound::Create(base);
  } else if (name.EqualNoCase("Date")) {
    // Its arguments are read and not kept: a Date keeps no time.
    for (int i = 0; i < argc && i < 7; ++i) ToInteger(in.stackAt(i));
    o = new KelObject(KEL_TYPE_DATE, 8);
  } else if (name.EqualNoCase("XML")) {
    o = new KelObject(KEL_TYPE_XML, 8);
  } else if (name.EqualNoCase("TextFormat")) {
    // Slots without an argument stay null, and arguments after the thirteenth are not copied.
    KelValue* args[13] = {};
    for (int i = 0; i < argc && i < 13; ++i) args[i] = in.stackAt(i);
    o = KelNewTextFormat(args, argc);
  } else if (name.EqualNoCase("LoadVars")) {
    o = KelLoadVars::Create();
  } else if (name.EqualNoCase("MovieClip")) {
    o = new KelObject(KEL_TYPE_MOVIECLIP, 8);
  } else {
    // An unknown name, such as that of a script class, gets a plain object for its constructor to
    // fill.
    o = KelObject::Create();
  }
  o->AddRef();
  if (KelNativeHash* h = ctor->GetHash()) {
    KelValue* proto = h->GetPrototype();
    // A constructor without a prototype gets one on its first use. It is stored on the
    // constructor, so later objects share it.
    if (!proto) {
      KelPrototype* made = KelPrototype::Create(8);
      made->SetSuperConstructor(ctor);
      h->SetPrototype(made);
      proto = made;
    }
    o->SetInheritsFlag(1);
    o->Set__Proto__(proto);
  }
  int type = ctor->GetType();
  // The constructor's interfaces go with the object, so instanceof an
  // interface holds for what it builds.
  if (type == KEL_TYPE_OBJECT || type == KEL_TYPE_SCRIPT_FUNCTION) {
    auto* from = static_cast<KelObject*>(ctor);
    if (int n = from->GetInterfaceCount(); n > 0) {
      if (KelValue* list = from->Lookup(GWStringC("__INTERFACES__"))) o->Set(GWStringC("__INTERFACEs__"), list);
      o->SetInterfaceCount(n);
    }
  }
  if (type == KEL_TYPE_SCRIPT_FUNCTION || type == KEL_TYPE_NATIVE_FUNCTION) {
    // The call runs with the new object as this and uses up the arguments, so one value is left to
    // pop. The other branch has to remove the arguments itself.
    KelCallFunctionValue(ctor, o, argc);
    in.stackPop();  // the constructor's result
  } else {
    in.stackPop(argc);
  }
  // With an exception pending no result is pushed, and the release that follows gives up this
  // function's hold on the object.
  if (!in.pendingException) in.stackPush(o);
  o->Release();
  ctor->Release();
}
