#pragma once
// The built-in values every movie shares (the global objects Math, Key,
// Mouse, Stage, _global and its extension object, the String placeholder,
// the class objects with their prototypes, the global functions) and the
// construction of objects by class name.
#include "engine/vectorui/runtime/kelapi.h"

class KelValue;
class GWStringC;
class KelActionInterpreter;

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
