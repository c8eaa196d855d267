// The built-in classes' members: Array methods, Error and Color.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/builtins.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/functions.h"
#include "engine/vectorui/runtime/gc.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/stage.h"

namespace {

// Answers the member reads, writes and calls that scripts make on arrays, errors, colours,
// variable loaders and sounds. A GetBuiltinMember looks a name up in its class's method table, and
// the native function found there reads its arguments with CArg from the interpreter's stack,
// index 0 being the first argument. The natives first check the type of self and answer undefined
// on a mismatch, so a method borrowed by another kind of object does nothing. Sorting passes its
// comparison through file-level variables because qsort carries no context, so each sort saves and
// restores them. The method tables live as long as the program, and KelReleaseSharedClassNatives
// releases what they hold.
KelValue* CArg(int i) { return KelActionInterpreter::Get()->stackAt(i); }
KelArray* ArrayOf(KelValue* v) { return v && v->GetType() == KEL_TYPE_ARRAY ? static_cast<KelArray*>(v) : nullptr; }
// An empty slot reads as the undefined value.
KelValue* Element(KelArray* a, int i) {
  // Both an index outside the array and an empty slot come back as undefined, so callers can use
  // the result without a null check.
  KelValue* v = i >= 0 && i < a->length() ? a->GetAt(i) : nullptr;
  return v ? v : KelUndefined();
}

// The answer is the length read back after the pushes, not a count of the arguments. With no
// arguments it is simply the current length, and an array already at its longest length answers
// that same length.
KelValue* APush(KelValue* self, int argc) {
  KelArray* a = ArrayOf(self);
  if (!a) return KelUndefined();
  for (int i = 0; i < argc; ++i) a->Push(CArg(i));
  return KelInteger::Create(a->length());
}
// Puts the arguments in front in their given order, moving them through a fixed buffer of 64. With
// 100 arguments, the first 64 go in at index 0 and the other 36 at index 64, right behind them.
KelValue* AUnshift(KelValue* self, int argc) {
  KelArray* a = ArrayOf(self);
  if (!a) return KelUndefined();
  KelValue* items[64];
  for (int done = 0; done < argc;) {
    int n = argc - done < 64 ? argc - done : 64;
    // The stack index runs on across batches through done, so batch borders neither repeat nor
    // skip an argument.
    for (int i = 0; i < n; ++i) items[i] = CArg(done + i);
    a->InsertAt(done, items, n);
    done += n;
  }
  return KelInteger::Create(a->length());
}
// Shared by pop and shift; callers make sure the index exists.
KelValue* TakeAt(KelArray* a, int i) {
  KelValue* v = Element(a, i);
  // Taken before the removal because the array's reference may be the last one, and the value must
  // survive RemoveRange to be returned.
  v->AddRef();
  a->RemoveRange(i, 1);
  // The caller's result holds it from the pending stack.
  v->Release();
  return v;
}
KelValue* APop(KelValue* self, int) {
  KelArray* a = ArrayOf(self);
  // An empty array is caught here, since the index passed on below would be -1.
  if (!a || a->length() == 0) return KelUndefined();
  return TakeAt(a, a->length() - 1);
}
KelValue* AShift(KelValue* self, int) {
  KelArray* a = ArrayOf(self);
  if (!a || a->length() == 0) return KelUndefined();
  return TakeAt(a, 0);
}
// Reverses in place and answers the same array, so other holders of it see the new order too.
KelValue* AReverse(KelValue* self, int) {
  KelArray* a = ArrayOf(self);
  if (!a) return KelUndefined();
  KelValue** s = a->Slots();
  // Only pointers trade places, empty slots included, so no reference count changes. An empty
  // array starts with j at -1 and the loop never runs.
  for (int i = 0, j = a->length() - 1; i < j; ++i, --j) {
    KelValue* t = s[i];
    s[i] = s[j];
    s[j] = t;
  }
  return a;
}
// Builds a new array and leaves the original alone. An array argument adds its elements, any other
// value adds itself, and arrays nested inside an argument stay single elements: ["a"] with [1, 2]
// and 3 gives a,1,2,3.
KelValue* AConcat(KelValue* self, int argc) {
  KelArray* a = ArrayOf(self);
  if (!a) return KelUndefined();
  KelArray* r = KelArray::Create();
  for (int i = 0; i < a->length(); ++i) r->Push(a->GetAt(i));
  for (int k = 0; k < argc; ++k) {
    if (KelArray* other = ArrayOf(CArg(k))) {
      for (int i = 0; i < other->length(); ++i) r->Push(other->GetAt(i));
    } else {
      r->Push(CArg(k));
    }
  }
  return r;
}
// Also serves as the array's toString, which therefore takes a separator as well. The comma holds
// only when no argument is given, because ToString overwrites its output.
KelValue* AJoin(KelValue* self, int argc) {
  KelArray* a = ArrayOf(self);
  if (!a) return KelUndefined();
  GWStringC sep(",");
  if (argc >= 1) ToString(CArg(0), sep);
  GWStringC out, piece;
  for (int i = 0; i < a->length(); ++i) {
    if (i) out.Append(sep);
    // An empty slot adds no text but still gets its separator, so positions stay countable: y at
    // index 3 and x at index 5 join as ",,,y,,x".
    if (KelValue* v = a->GetAt(i)) {
      ToString(v, piece);
      out.Append(piece);
    }
  }
  return KelString::Create(out);
}
// Copies the range from start up to but not including end. Negative positions count back from the
// length: for [1, 2, 3], a start of -2 becomes 1 and the end defaults to 3, giving 2,3.
KelValue* ASlice(KelValue* self, int argc) {
  KelArray* a = ArrayOf(self);
  if (!a) return KelUndefined();
  int n = a->length();
  int start = argc >= 1 ? ToInteger(CArg(0)) : 0;
  if (start < 0) start += n;
  int end = argc >= 2 ? ToInteger(CArg(1)) : n;
  if (end < 0) end += n;
  else if (end > n) end = n;
  // A range that runs backwards, or a position still negative after the length was added, answers
  // undefined. Equal positions pass and give an empty array. A start past the length also ends
  // here, as end never exceeds n.
  if (end < start || start < 0 || end < 0) return KelUndefined();
  KelArray* r = KelArray::Create();
  // Going through Element turns empty slots into undefined values in the copy.
  for (int i = start; i < end; ++i) r->Push(Element(a, i));
  return r;
}
// Removes count elements at start, inserts the arguments from the third on in their place, and
// answers the changed array itself rather than the elements removed.
KelValue* ASplice(KelValue* self, int argc) {
  KelArray* a = ArrayOf(self);
  if (!a || argc < 1) return KelUndefined();
  int n = a->length();
  int start = ToInteger(CArg(0));
  // With length 3, a start of -1 becomes 2, while -9 becomes -6 and is then raised to 0.
  if (start < 0) start += n;
  // A start still negative, or a negative count, is clamped to the array.
  if (start < 0) start = 0;
  // Without a count, everything from start to the end goes.
  int count = argc >= 2 ? ToInteger(CArg(1)) : n - start;
  if (count < 0) count = 0;
  // Keeps the array alive while elements are let go and new ones are inserted.
  a->AddRef();
  // A start at or past the end removes nothing.
  a->RemoveRange(start, start >= n ? 0 : count);
  KelValue* items[64];
  for (int done = 2; done < argc;) {
    int k = argc - done < 64 ? argc - done : 64;
    for (int i = 0; i < k; ++i) items[i] = CArg(done + i);
    // done starts at 2, the first argument to insert, so the first batch lands at start and a
    // second one at start + 64.
    a->InsertAt(start + done - 2, items, k);
    done += k;
  }
  a->Release();
  return a;
}

// The comparison qsort runs: by text, or through a script function.
KelValue* g_sortFunction = nullptr;
// qsort hands over pointers to the slots, not the values, hence the extra dereference. Texts
// compare byte by byte, so 10 sorts before 9 and capitals before small letters; an empty slot
// compares as undefined does.
int ByText(const void* x, const void* y) {
  KelValue* a = *static_cast<KelValue* const*>(x);
  KelValue* b = *static_cast<KelValue* const*>(y);
  GWStringC ta, tb;
  ToString(a ? a : KelUndefined(), ta);
  ToString(b ? b : KelUndefined(), tb);
  return std::strcmp(ta.c_str(), tb.c_str());
}
// Calls the script function with the two elements and hands its number to qsort: negative puts the
// first before the second.
int ByFunction(const void* x, const void* y) {
  KelValue* a = *static_cast<KelValue* const*>(x);
  KelValue* b = *static_cast<KelValue* const*>(y);
  KelActionInterpreter& in = *KelActionInterpreter::Get();
  // The call gets a register window of its own, closed again once the result has been read, so the
  // registers of the script that called sort are kept.
  int window = in.openRegisterWindow();
  // The second element is pushed first, because the top of the stack is argument 0 and the
  // function expects a before b.
  in.stackPush(b ? b : KelUndefined());
  in.stackPush(a ? a : KelUndefined());
  // A script function runs with its own target as this; other callables get none.
  KelValue* self = g_sortFunction->GetType() == KEL_TYPE_SCRIPT_FUNCTION
                       ? static_cast<KelScriptFunctionBase*>(g_sortFunction)->GetTarget()
                       : nullptr;
  KelCallFunctionValue(g_sortFunction, self, 2);
  // The call leaves its answer on top of the stack. It must be popped here, or every comparison
  // would grow the stack by one value.
  int r = ToInteger(in.stackAt(0));
  in.stackPop();
  in.closeRegisterWindow(window);
  return r;
}
// Sorts in place and answers undefined, not the array. qsort promises no order among elements that
// compare equal.
KelValue* ASort(KelValue* self, int argc) {
  KelArray* a = ArrayOf(self);
  if (!a || a->length() < 2) return KelUndefined();
  a->AddRef();
  if (argc >= 1) {
    // A comparison function may itself sort another array. Saving the outer function and putting
    // it back afterwards lets the outer sort go on with its own.
    KelValue* saved = g_sortFunction;
    g_sortFunction = CArg(0);
    // Held for the whole sort, since the comparison calls push and pop on the stack the argument
    // came from.
    g_sortFunction->AddRef();
    std::qsort(a->Slots(), static_cast<std::size_t>(a->length()), sizeof(KelValue*), ByFunction);
    g_sortFunction->Release();
    g_sortFunction = saved;
  } else {
    std::qsort(a->Slots(), static_cast<std::size_t>(a->length()), sizeof(KelValue*), ByText);
  }
  a->Release();
  return KelUndefined();
}
// The member name ByMember compares by, set only while ASortOn runs.
GWStringC g_sortName;
// Compares two objects by the named member, or two arrays by the element at that index, always as
// text. Pairs of mixed or other kinds, empty slots and objects without the member count as equal.
int ByMember(const void* x, const void* y) {
  KelValue* a = *static_cast<KelValue* const*>(x);
  KelValue* b = *static_cast<KelValue* const*>(y);
  if (!a || !b) return 0;
  KelValue* va = nullptr;
  KelValue* vb = nullptr;
  if (a->GetType() == KEL_TYPE_OBJECT && b->GetType() == KEL_TYPE_OBJECT) {
    va = a->GetHash()->Get(g_sortName);
    vb = b->GetHash()->Get(g_sortName);
    if (!va || !vb) return 0;
  } else if (a->GetType() == KEL_TYPE_ARRAY && b->GetType() == KEL_TYPE_ARRAY) {
    // For arrays the name is read as a number, so a name that does not begin with one means
    // element 0.
    int i = std::atoi(g_sortName.c_str());
    va = Element(static_cast<KelArray*>(a), i);
    vb = Element(static_cast<KelArray*>(b), i);
  } else {
    return 0;
  }
  // ByText expects pointers to slots, so the addresses of the two locals stand in for them.
  return ByText(&va, &vb);
}
KelValue* ASortOn(KelValue* self, int argc) {
  KelArray* a = ArrayOf(self);
  if (!a || argc < 1) return KelUndefined();
  if (a->length() < 2) return KelUndefined();
  // Kept as a copy and put back at the end, so a sortOn that starts during another one does not
  // change the outer one's member name.
  GWStringC saved = g_sortName;
  ToString(CArg(0), g_sortName);
  a->AddRef();
  std::qsort(a->Slots(), static_cast<std::size_t>(a->length()), sizeof(KelValue*), ByMember);
  a->Release();
  g_sortName = saved;
  return KelUndefined();
}

// The names a script can call on an array. toString shares the function of join, so both give the
// same text.
KelCachedNative g_arrayMethods[] = {
    {"concat", AConcat, nullptr}, {"join", AJoin, nullptr},       {"pop", APop, nullptr},
    {"push", APush, nullptr},     {"reverse", AReverse, nullptr}, {"shift", AShift, nullptr},
    {"slice", ASlice, nullptr},   {"sort", ASort, nullptr},       {"sortOn", ASortOn, nullptr},
    {"splice", ASplice, nullptr}, {"toString", AJoin, nullptr},   {"unshift", AUnshift, nullptr},
};

// A name strtol reads whole in base 10.
bool IndexName(const GWStringC& name, long* index) {
  const char* s = name.c_str();
  // Empty text must be refused here: strtol would stop at once on the terminator, and the test
  // below would accept it as index 0.
  if (!*s) return false;
  char* end = nullptr;
  *index = std::strtol(s, &end, 10);
  // Anything left after the digits refuses the name, so "3abc" is no index. A sign is allowed, so
  // "-1" passes and the caller has to check the range.
  return end && *end == 0;
}

}  // namespace


// Tries length, then the methods, then an index, and only then the base class. A whole number
// outside the array ends the search with undefined instead of reaching the base class.
KelValue* KelArray::GetBuiltinMember(KelValue* owner, const GWStringC& name) {
  if (!std::strcmp(name.c_str(), "length")) return KelInteger::Create(length_);
  if (KelValue* m = KelFindCachedNative(g_arrayMethods, name)) return m;
  long index = 0;
  if (IndexName(name, &index)) {
    // The range is checked on the long before it is used as an index, so a number too big for an
    // int cannot wrap into the array.
    KelValue* v = index >= 0 && index < length_ ? elements_[index] : nullptr;
    return v ? v : KelUndefined();
  }
  return KelObject::GetBuiltinMember(owner, name);
}

// True means the name was taken as an index, even when SetAt stores nothing because the index is
// past the longest length. Leading digits are enough here: "3abc" writes element 3, although
// reading goes by whole numbers only.
bool KelArray::SetBuiltinMember(KelValue*, const GWStringC& name, KelValue* value) {
  int index = std::atoi(name.c_str());
  // atoi gives 0 both for "0" and for text without a number; the first character tells them apart,
  // so "length" is turned down and "0" is stored.
  if (index == 0 && name.c_str()[0] != '0') return false;
  SetAt(index, value ? value : KelUndefined());
  return true;
}

// --- Error and Color ------------------------------------------------------------

namespace {

// name=value& for each own property but the two prototype slots, the last
// "&" dropped; no escaping.
KelValue* EncodeVariables(KelValue* self, int) {
  GWStringC out, text;
  // A value that is undefined or has no table encodes as empty text.
  KelNativeHash* h = self && self->IsDefined() ? self->GetHash() : nullptr;
  for (int i = h && !h->IsEmpty() ? h->FirstUsed() : -1; i >= 0; i = h->NextUsed(i)) {
    const KelHashItem& item = h->ItemAt(i);
    if (item.key.EqualNoCase("__proto__") || item.key.EqualNoCase("prototype")) continue;
    // The separator goes before a pair once something has been written, so skipped prototype slots
    // leave no stray "&".
    if (out.Size()) out.Append("&");
    out.Append(item.key);
    out.Append("=");
    ToString(item.value, text);
    out.Append(text);
  }
  return KelString::Create(out);
}
// Shared by LoadVars and Error as their toString. An error keeps its message and name in fields
// rather than in its table, so a fresh error encodes as empty text.
KelCachedNative g_encode[] = {{"toString", EncodeVariables, nullptr}};

// The target is checked for being live on each call, as a colour object can outlast the instance
// it was made for.
KelCIH* ColourTarget(KelValue* self) {
  if (!self || self->GetType() != KEL_TYPE_SCRIPT_COLOUR) return nullptr;
  KelCIH* t = static_cast<KelScriptColour*>(self)->Target();
  return t && t->Live() ? t : nullptr;
}
// Paints the target in one flat colour. The multipliers in slots 1 to 3 drop to 0 and the offsets
// in 5 to 7 take the colour, while alpha in slots 0 and 4 stays. For 0x102030 the shifts 16, 8 and
// 0 give 16, 32 and 48, each stored divided by 255.
KelValue* CSetRGB(KelValue* self, int argc) {
  KelCIH* t = ColourTarget(self);
  if (!t || argc < 1) return KelUndefined();
  auto c = static_cast<std::uint32_t>(ToInteger(CArg(0)));
  for (int i = 0; i < 3; ++i) {
    t->colour[5 + i] = static_cast<float>((c >> (16 - 8 * i)) & 255) / 255.0f;
    t->colour[1 + i] = 0;
  }
  // Marks the transform as set by script. Setting _visible clears this flag to hand the instance
  // back to the timeline.
  t->state |= KelCIH::kScriptTransform;
  return KelUndefined();
}
// Reads back the offsets alone and ignores the multipliers. The mask keeps a value beyond 255 from
// spilling into the neighbouring channel.
KelValue* CGetRGB(KelValue* self, int) {
  KelCIH* t = ColourTarget(self);
  if (!t) return KelUndefined();
  int rgb = 0;
  for (int i = 0; i < 3; ++i) rgb |= (KelFloatToInt(t->colour[5 + i] * 255.0f) & 255) << (16 - 8 * i);
  return KelInteger::Create(rgb);
}
// The members of a transform object: multipliers in percent, offsets in 0..255.
const char* const kTransformNames[8] = {"aa", "ra", "ga", "ba", "ab", "rb", "gb", "bb"};
// Takes plain objects only. Members the object lacks leave their slot as it was, so one channel
// can be changed alone; an ra of 50 is stored as 0.5 and an rb of 255 as 1.
KelValue* CSetTransform(KelValue* self, int argc) {
  KelCIH* t = ColourTarget(self);
  if (!t || argc < 1 || CArg(0)->GetType() != KEL_TYPE_OBJECT) return KelUndefined();
  KelNativeHash* h = CArg(0)->GetHash();
  for (int i = 0; i < 8; ++i)
    if (KelValue* v = h->Get(GWStringC(kTransformNames[i])))
      t->colour[i] = static_cast<float>(ToInteger(v)) / (i < 4 ? 100.0f : 255.0f);
  t->state |= KelCIH::kScriptTransform;
  return KelUndefined();
}
// Gives a new object, so changing it does not touch the target until it is passed to setTransform.
// After setRGB with 0x102030, ra is 0 and rb is 16.
KelValue* CGetTransform(KelValue* self, int argc) {
  KelCIH* t = ColourTarget(self);
  if (!t || argc != 0) return KelUndefined();
  KelObject* o = KelObject::Create();
  static const int kOrder[8] = {1, 2, 3, 0, 5, 6, 7, 4};  // ra ga ba aa, then rb gb bb ab
  for (int k : kOrder)
    o->Set(GWStringC(kTransformNames[k]), KelInteger::Create(KelFloatToInt(t->colour[k] * (k < 4 ? 100.0f : 255.0f))));
  return o;
}
KelCachedNative g_colourMethods[] = {
    {"setRGB", CSetRGB, nullptr},
    {"getRGB", CGetRGB, nullptr},
    {"setTransform", CSetTransform, nullptr},
    {"getTransform", CGetTransform, nullptr},
};

KelLoadVars* LoadVarsOf(KelValue* v) {
  return v && v->GetType() == KEL_TYPE_LOADVARS ? static_cast<KelLoadVars*>(v) : nullptr;
}
// Every own property goes but the two prototype slots (which live apart).
void EmptyOwn(KelValue* self) {
  KelNativeHash* h = self->GetHash();
  if (!h || h->IsEmpty()) return;
  std::vector<GWStringC> names;
  // The names are gathered first because removing entries during the walk could upset the position
  // NextUsed continues from.
  for (int i = h->FirstUsed(); i >= 0; i = h->NextUsed(i)) names.push_back(h->ItemAt(i).key);
  for (const GWStringC& n : names) h->Remove(n);
}
// A missing argument reads as empty text. The result is a copy of its own, independent of the
// stack.
std::string TextArg(int argc, int i) {
  if (i >= argc) return std::string();
  GWStringC t;
  ToString(CArg(i), t);
  return t.c_str();
}
KelValue* LLoad(KelValue* self, int argc) {
  KelLoadVars* l = LoadVarsOf(self);
  if (!l) return KelUndefined();
  // Cleared before the argument check, so a call with the wrong number of arguments leaves loaded
  // false and answers false.
  l->loaded = false;
  if (argc != 1) return KelBoolean::Create(false);
  // The address is copied out before the object is emptied.
  std::string url = TextArg(argc, 0);
  l->AddRef();
  // Old properties go first, so after a load the object holds only what that load brought.
  EmptyOwn(l);
  KelLoadVariables(l, url.c_str());
  l->loaded = true;
  l->Release();
  return KelBoolean::Create(true);
}
// Takes an address, a target and a method, the last two optional and empty when left out. True
// means the arguments were accepted; it is also the answer when the host has no sendVariables
// callback.
KelValue* LSend(KelValue* self, int argc) {
  KelLoadVars* l = LoadVarsOf(self);
  if (!l) return KelUndefined();
  if (argc < 1 || argc > 3) return KelBoolean::Create(false);
  std::string url = TextArg(argc, 0), target = TextArg(argc, 1), method = TextArg(argc, 2);
  GWStringC vars;
  ToString(EncodeVariables(l, 0), vars);
  KelUserFunctions* h = KelHostFunctions();
  if (h && h->sendVariables) h->sendVariables(url.c_str(), target.c_str(), method.c_str(), vars.c_str(), 0);
  return KelBoolean::Create(true);
}
KelValue* LSendAndLoad(KelValue* self, int argc) {
  KelLoadVars* l = LoadVarsOf(self);
  if (!l) return KelUndefined();
  l->loaded = false;
  if (argc < 1 || argc > 3) return KelBoolean::Create(false);
  std::string url = TextArg(argc, 0), method = TextArg(argc, 2);
  KelValue* into = argc >= 2 ? CArg(1) : nullptr;
  GWStringC vars;
  // Encoded before EmptyOwn below, which would leave nothing to send.
  ToString(EncodeVariables(l, 0), vars);
  KelUserFunctions* h = KelHostFunctions();
  if (h && h->sendVariables) h->sendVariables(url.c_str(), "", method.c_str(), vars.c_str(), 1);
  l->AddRef();
  EmptyOwn(l);
  if (into && into->HasHash()) KelLoadVariables(into, nullptr);
  l->loaded = true;
  l->Release();
  return KelBoolean::Create(true);
}
// Asks the host for a byte count without naming a movie. Without a matching callback the count is
// 0.
KelValue* LBytes(bool total) {
  KelUserFunctions* h = KelHostFunctions();
  int n = 0;
  if (h && total && h->getBytesTotal) n = h->getBytesTotal(nullptr, 3);
  if (h && !total && h->getBytesLoaded) n = h->getBytesLoaded(nullptr, 3);
  return KelFloat::Create(static_cast<float>(n));
}
KelValue* LBytesTotal(KelValue* self, int) { return LoadVarsOf(self) ? LBytes(true) : KelUndefined(); }
KelValue* LBytesLoaded(KelValue* self, int) { return LoadVarsOf(self) ? LBytes(false) : KelUndefined(); }
KelCachedNative g_loadVarsMethods[] = {
    {"load", LLoad, nullptr},
    {"send", LSend, nullptr},
    {"sendAndLoad", LSendAndLoad, nullptr},
    {"getBytesTotal", LBytesTotal, nullptr},
    {"getBytesLoaded", LBytesLoaded, nullptr},
};

}  // namespace

KelValue* KelLoadVars::GetBuiltinMember(KelValue* owner, const GWStringC& n) {
  if (n == "loaded") return KelBoolean::Create(loaded);
  if (n == "contentType") return KelString::Create(GWStringC("application/x-www-form-urlencoded"));
  // Answered ahead of the base class, so a loader turns into its encoded variables as text.
  if (n == "toString") return KelCachedNativeValue(g_encode[0]);
  if (KelValue* m = KelFindCachedNative(g_loadVarsMethods, n)) return m;
  return KelObject::GetBuiltinMember(owner, n);
}

namespace {

KelSound* SoundOf(KelValue* v) { return v && v->GetType() == KEL_TYPE_SOUND ? static_cast<KelSound*>(v) : nullptr; }

KelValue* SAttach(KelValue* self, int argc) {
  KelSound* s = SoundOf(self);
  if (!s || argc < 1) return KelUndefined();
  GWStringC name;
  ToString(CArg(0), name);
  // The movie of the timeline as it is now: a timeline gone has none.
  KelCIH* t = s->timeline && KelIsDisplayType(s->timeline->GetType()) ? static_cast<KelCIH*>(s->timeline) : nullptr;
  // A missing or dead timeline gives no movie, and the loop below then ends before its first step.
  KelMovieImage* m = t && t->Live() ? t->instance->character.movie : nullptr;
  for (int i = 0; m && i < m->ExportCount(); ++i) {
    // Letter case is ignored, so "CLICK" finds an export named "Click".
    if (!name.EqualNoCase(m->ExportName(i))) continue;
    KelMovieImage* sm = nullptr;
    int si = -1;
    // An export may resolve into another movie, so type and handle are read from the movie Resolve
    // gives. A character that is not a sound leaves the former handle in place.
    if (m->Resolve(m->ExportIndex(i), &sm, &si) && sm->U32(sm->CharacterOffset(si)) == KEL_CHAR_SOUND) {
      s->handle = sm->Handle(si);
      s->exportName = GWStringC(m->ExportName(i));
    }
    // The first export of that name settles the search, whether or not it is a sound.
    break;
  }
  return KelUndefined();
}
KelValue* SStart(KelValue* self, int) {
  KelSound* s = SoundOf(self);
  KelUserFunctions* h = KelHostFunctions();
  // Without an attached sound or a host callback, start does nothing.
  if (s && s->handle && h && h->startSound) h->startSound(s->handle, 0);
  return KelUndefined();
}
KelValue* SStop(KelValue*, int) { return KelUndefined(); }
KelCachedNative g_soundMethods[] = {
    {"attachSound", SAttach, nullptr},
    {"start", SStart, nullptr},
    {"stop", SStop, nullptr},
};

}  // namespace

KelSound* KelSound::Create(KelValue* timeline) {
  auto* s = new KelSound();
  // Only a defined timeline is held; otherwise the field stays null and attachSound finds no movie
  // to search.
  if (timeline && timeline->IsDefined()) {
    timeline->AddRef();
    s->timeline = timeline;
  }
  return s;
}

KelValue* KelSound::GetBuiltinMember(KelValue* owner, const GWStringC& n) {
  if (KelValue* m = KelFindCachedNative(g_soundMethods, n)) return m;
  return KelObject::GetBuiltinMember(owner, n);
}

// Drops the references this object holds while the object itself still exists.
void KelSound::ClearReferences() {
  KelObject::ClearReferences();
  if (KelValue* t = timeline) {
    // Cleared before the release, so code reached through Release finds no stale pointer and the
    // destructor does not release a second time.
    timeline = nullptr;
    t->Release();
  }
}

// Reports the timeline as a child next to those of the base class, so the collector sees this
// reference.
void KelSound::Trace() {
  KelObject::Trace();
  KelTraceChild(timeline);
}

KelSound::~KelSound() {
  if (timeline) timeline->Release();
}

KelError* KelError::Create(const GWStringC& message) { return new KelError(message); }

KelValue* KelError::GetBuiltinMember(KelValue* owner, const GWStringC& n) {
  if (n == "message") return KelString::Create(message_);
  if (n == "name") return KelString::Create(name_);
  if (n == "toString") return KelCachedNativeValue(g_encode[0]);
  return KelObject::GetBuiltinMember(owner, n);
}

// Only message and name are handled here; false for other names leaves them to the caller. The
// text is written straight into the field.
bool KelError::SetBuiltinMember(KelValue*, const GWStringC& n, KelValue* value) {
  if (!(n == "message") && !(n == "name")) return false;
  ToString(value, n == "message" ? message_ : name_);
  return true;
}

KelScriptColour* KelScriptColour::Create(KelValue* target) {
  auto* c = new KelScriptColour();
  int t = target ? target->GetType() : 0;
  // Other kinds of value leave the colour without a target, and its methods then answer undefined.
  if (t == KEL_TYPE_CIH_SPRITE || t == KEL_TYPE_CIH_TEXT_FIELD || t == KEL_TYPE_CIH_MOVIE) {
    target->AddRef();
    c->target_ = static_cast<KelCIH*>(target);
  }
  return c;
}

KelValue* KelScriptColour::GetBuiltinMember(KelValue* owner, const GWStringC& n) {
  if (KelValue* m = KelFindCachedNative(g_colourMethods, n, true)) return m;
  return KelObject::GetBuiltinMember(owner, n);
}

void KelScriptColour::ClearReferences() {
  KelObject::ClearReferences();
  if (KelCIH* t = target_) {
    // The field is emptied first, so the destructor finds nothing left to release.
    target_ = nullptr;
    t->Release();
  }
}

void KelScriptColour::Trace() {
  KelObject::Trace();
  KelTraceChild(target_);
}

KelScriptColour::~KelScriptColour() {
  if (target_) target_->Release();
}

// For a value that is not an error, out is left untouched, so a caller can fill it with a default
// beforehand.
void KelErrorText(KelValue* error, GWStringC& out) {
  if (error && error->GetType() == KEL_TYPE_ERROR) out = static_cast<KelError*>(error)->Message();
}

// Each method table in this file has to be listed here, or the values it has cached are not
// released.
void KelReleaseSharedClassNatives() {
  KelReleaseCachedNatives(g_arrayMethods);
  KelReleaseCachedNatives(g_encode);
  KelReleaseCachedNatives(g_colourMethods);
  KelReleaseCachedNatives(g_loadVarsMethods);
  KelReleaseCachedNatives(g_soundMethods);
}
