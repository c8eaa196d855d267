// Variable lookup and assignment: the path splitter, getVariable and
// setVariable over the running call's scope chain, the with-target and
// the target's members.
#include <cstring>

#include "engine/vectorui/runtime/functions.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/scope.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/stringpool.h"

namespace {

constexpr int kMaxSegment = 255;


bool IsPlainName(const char* n) {
  for (const char* p = n; *p; ++p)
    if (static_cast<unsigned char>(*p) < '0' || *p == ':') return false;
  return true;
}

// What a name splits into. The name is the text itself for plain names
// (no copy of the string on the hot path of every call and variable read)
// and the path's last segment otherwise.
struct Split {
  KelValue* target = nullptr;  // none when a segment named nothing
  const GWStringC* name = nullptr;
  bool absolute = false;
  GWStringC last{GWStringC::kInvalidString};
};

KelValue* Member(KelValue* object, const char* segment, std::size_t n, KelValue* place) {
  if (!object || n > kMaxSegment) return nullptr;
  char buffer[kMaxSegment + 1];
  std::memcpy(buffer, segment, n);
  buffer[n] = 0;
  KelValue* v = KelGetMember(object, GWStringC(buffer), place);
  return (v && v->IsDefined()) ? v : nullptr;
}

// Splits a name into the object its path reaches and the final name. The
// first lookup goes to the with-target when one is set.
void SplitPath(KelValue* base, KelValue* with, const GWStringC& text, bool plainName, Split& s) {
  const char* n = text.c_str();
  s.name = &text;
  if (plainName) {
    s.target = base;
    return;
  }
  if (IsPlainName(n)) {
    s.target = with ? with : base;
    return;
  }
  // A path that names nothing on the way leaves the name empty.
  s.last = GWStringC();
  s.name = &s.last;
  KelValue* cur = with ? with : base;
  KelValue* place = with;
  const char* p = n;
  if (*p == '/') {
    // Absolute paths start at the root clip of _level0, which the display
    // list provides; without it they name nothing.
    s.absolute = true;
    s.target = KelGetMember(base ? base : KelUndefined(), GWStringC("_level0"));
    if (!s.target) return;
    cur = s.target;
    place = nullptr;
    ++p;
  }
  const char* segment = p;
  for (; *p; ++p) {
    if (*p == '.' && p[1] == '.') {
      ++p;  // ".." stays part of the segment
      continue;
    }
    if (*p == '.') {
      cur = Member(cur, segment, static_cast<std::size_t>(p - segment), place);
      place = nullptr;
      if (!cur) return;  // no target
      segment = p + 1;
    } else if (*p == ':') {
      if (KelValue* found = Member(cur, segment, static_cast<std::size_t>(p - segment), place)) cur = found;
      place = nullptr;
      segment = p + 1;
    }
  }
  s.target = cur;
  s.last = GWStringC(segment);
}

}  // namespace

KelValue* KelActionInterpreter::getVariable(KelValue* base, KelValue* with, const GWStringC& name,
                                            bool scopeChain, bool plainName) {
  const char* n = name.c_str();
  if (n[0] == '$') return KelString::Create(name);
  for (int pass = 0; pass < 2; ++pass) {
    Split s;
    SplitPath(base, with, name, plainName, s);
    const GWStringC& last = *s.name;
    if (last.Size() == 0) return s.target ? s.target : KelUndefined();
    if (s.target && s.target->IsDefined()) {
      if (s.absolute)
        if (KelValue* v = KelGetMember(s.target, last)) return v;
      if (scopeChain && currentFunction)
        if (KelValue* v = KelScriptFunctionBase::GetInScopeChain(last)) return v;
      if (KelValue* v = s.target->GetBuiltinMember(s.target, last)) return v;
      if (KelValue* v = KelGetMember(s.target, last)) return v;
    } else if (scopeChain && currentFunction) {
      if (KelValue* v = KelScriptFunctionBase::GetInScopeChain(last)) return v;
    }
    if (!with) {
      // Outside a clip, a running function also sees its level root: the
      // root of its timeline's level, or _level0's for a function defined
      // on an object.
      if (s.target && !KelIsDisplayType(s.target->GetType()) && currentFunction && !plainName) {
        KelCIH* root = currentFunction->GetLevelRoot();
        if (KelNativeHash* h = root && root->IsDefined() ? root->GetHash() : nullptr)
          if (KelValue* v = h->Get(last)) return v;
      }
      // A name whose target is missing or the undefined value is not an
      // undefined variable: nothing is told.
      KelUserFunctions* f = KelHostFunctions();
      if (s.target && s.target->IsDefined() && f && f->undefinedVariable) f->undefinedVariable(last.c_str());
      return KelUndefined();
    }
    // Not found through the with-target: once more from the base alone.
    with = nullptr;
    scopeChain = true;
    plainName = false;
  }
  return KelUndefined();
}

bool KelActionInterpreter::setVariable(KelValue* base, KelValue* with, const GWStringC& name, KelValue* value,
                                       bool scopeChain, bool assignWhereExists, bool plainName) {
  Split s;
  SplitPath(base, with, name, plainName, s);
  if (!s.target || s.target->GetType() == KEL_TYPE_CIH_SHAPE) return false;
  const GWStringC& last = *s.name;
  if (s.target->IsDefined() && value && s.target->SetBuiltinMember(s.target, last, value)) return true;
  if (!scopeChain) {
    if (currentFunction) {
      KelScriptFunctionBase::SetInLocalScope(last, value);
      return true;
    }
  } else if (assignWhereExists && currentFunction &&
             KelScriptFunctionBase::SetWhereExistsInScopeChain(last, value)) {
    return true;
  }
  KelNoteMemberSet(s.target, last, value);
  KelNativeHash* buttonTable = nullptr;
  if (scopeChain && !s.target->GetHash() && s.target->GetType() == KEL_TYPE_CIH_BUTTON && KelGetHooks().buttonTable)
    buttonTable = KelGetHooks().buttonTable(s.target);
  if (buttonTable) {
    buttonTable->Set(last, value);
  } else if (KelNativeHash* h = s.target->GetHash()) {
    h->Set(last, value);
    // A function stored on Object.prototype must not inherit from it in turn.
    if (scopeChain && value && value->GetType() == KEL_TYPE_SCRIPT_FUNCTION && s.target == KelBuiltinPrototype(*StringPool::GetString(SC_object)))
      if (KelNativeHash* fh = value->GetHash())
        if (KelValue* own = fh->GetPrototype(); own && own->GetHash()) own->GetHash()->Set__Proto__(nullptr);
  }
  return true;
}

KelValue* KelActionInterpreter::resolveTargetPath(KelValue* base, KelValue* with, const GWStringC& path) {
  if (path.Size() == 0) return base;
  Split s;
  SplitPath(base, with, path, false, s);
  if (!s.target) return nullptr;
  KelValue* v = KelGetMember(s.target, *s.name);
  return (v && v->HasHash()) ? v : nullptr;
}

KelValue* KelActionInterpreter::resolveTarget(KelValue* base, KelValue* with, KelValue* value) {
  if (!value || !value->IsDefined()) return nullptr;
  if (KelIsDisplayType(value->GetType()) || value->HasHash()) return value;
  if (KelString* s = KelString::OfStringValue(value)) return resolveTargetPath(base, with, s->GetText());
  return nullptr;
}
