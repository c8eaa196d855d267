#pragma once
// The built-in values every movie shares (the global objects Math, Key,
// Mouse, Stage, _global and its extension object, the String placeholder,
// the class objects with their prototypes, the global functions) and the
// construction of objects by class name.
#include "engine/vectorui/runtime/kelapi.h"

class KelValue;
class GWStringC;
class KelActionInterpreter;
class KelNativeFunction;
using KelHostFunction = KelValue* (*)(KelValue* thisValue, int argc);

// A method's native: made on first read, pinned, kept until shutdown, so a
// name read twice gives the same function object.
struct KelCachedNative {
  const char* name;
  KelHostFunction fn;
  KelNativeFunction* made;
};
// The native of a name in a table (exact bytes, or ASCII case aside), or null.
KelValue* KelFindCachedNative(KelCachedNative* table, int count, const GWStringC& name, bool ignoreCase = false);
KelValue* KelCachedNativeValue(KelCachedNative& entry);
void KelReleaseCachedNatives(KelCachedNative* table, int count);
template <int N>
inline KelValue* KelFindCachedNative(KelCachedNative (&table)[N], const GWStringC& name, bool ignoreCase = false) {
  return KelFindCachedNative(table, N, name, ignoreCase);
}
template <int N>
inline void KelReleaseCachedNatives(KelCachedNative (&table)[N]) {
  KelReleaseCachedNatives(table, N);
}

// Made at runtime start and released at shutdown (the lifecycle seams).
void KelCreateBuiltins();
void KelReleaseBuiltins();

// setInterval, clearInterval, isNaN, unescape, escape and Boolean by exact
// name, or null.
KelValue* KelGlobalFunction(const GWStringC& name);

// new: the constructor F looked up by the caller, the class name that
// chooses the object, the base target and the argument count (the
// arguments on the value stack, the first on top). Pushes the new object,
// or undefined when F constructs nothing.
void KelConstructByName(KelActionInterpreter& in, KelValue* ctor, const GWStringC& name, KelValue* base, int argc);
