// Script functions and calls, with, Throw and Try; the resolution of
// "this" and "super" from the this-stack and method-owner stack.
#include "engine/vectorui/runtime/functions.h"

#include <cstring>
#include <string>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/builtins.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/scope.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/stringpool.h"
#include "engine/vectorui/runtime/value.h"

namespace {

KelActionInterpreter& In() { return *KelActionInterpreter::Get(); }

// Takes the new reference before giving up the old one, so storing the value a slot already holds
// cannot free it. The slot is rewritten before the release, so whatever the release sets off sees
// the new value. Null is accepted on both sides and then simply costs no count.
void Hold(KelValue*& slot, KelValue* v) {
  if (v) v->AddRef();
  KelValue* old = slot;
  slot = v;
  if (old) old->Release();
}

// field is a byte position inside the record, and the word found there is an offset from the image
// base. Offset 0 stands for no text and gives "", so callers can test the first character without
// a null check.
const char* RecordText(const KelCodeImage* image, const std::uint8_t* record, int field) {
  std::uint32_t off = kelop::U32At(record + field);
  return off ? reinterpret_cast<const char*>(image->base + off) : "";
}

// Whether v occurs in the "__proto__" chain of o.
bool InProtoChain(KelValue* o, KelValue* v) {
  // The search starts one link above o, so o does not count as a member of its own chain. Callers
  // that want equality to count test it separately, as ResolveThis does with w == t. A null o, or
  // one without a hash, gives false.
  KelNativeHash* h = o ? o->GetHash() : nullptr;
  KelValue* r = h ? h->Get__Proto__() : nullptr;
  // Scripts can link prototypes into a loop, so the walk is cut off at kKelMaxChainLinks. A value
  // further up than that counts as absent.
  for (int links = 0; r && links < kKelMaxChainLinks; ++links) {
    if (r == v) return true;
    KelNativeHash* rh = r->GetHash();
    r = rh ? rh->Get__Proto__() : nullptr;
  }
  return false;
}

// Picks the object that "this" means while code runs on target o. If a method was found on a
// prototype t and called for instance w, the this-stack holds t and the owner stack holds w; t
// lies in w's chain, so the answer is w, the instance. Without such an owner, o is taken when t
// lies in its chain, and otherwise t itself.
KelValue* ResolveThis(KelValue* o) {
  KelActionInterpreter& in = In();
  KelValue* t = in.thisStack.Top();
  if (!t || o == t) return o;
  KelValue* w = in.ownerStack.Top();
  if (w && w->IsDefined() && (w == t || InProtoChain(w, t))) return w;
  if (InProtoChain(o, t)) return o;
  return t;
}

// Finds the prototype that "super" stands for, starting from the top of the this-stack and not
// from o. The result is either the first link p or the link above it, depending on what kind of
// value t is. Null means there is no this entry, or its chain is too short.
KelValue* ResolveSuper(KelValue* o) {
  KelValue* t = In().thisStack.Top();
  if (!t || !t->HasHash()) return nullptr;
  KelValue* p = t->GetHash()->Get__Proto__();
  if (!p) return nullptr;
  // An instance of a MovieClip class that is not itself a display object. While CallMethod has it
  // marked as method owner, the search moves one link further up; unmarked, it stays at p.
  if (t != o && KelInheritsFromMovieClip(t) && !KelIsDisplayType(t->GetType())) {
    auto* obj = t->GetType() == KEL_TYPE_OBJECT ? static_cast<KelObject*>(t) : nullptr;
    if (obj && (obj->GetFlags() & KelObject::kOwnerMark)) return p->HasHash() ? p->GetHash()->Get__Proto__() : p;
    return p;
  }
  if (t->GetType() == KEL_TYPE_PROTOTYPE) return p;
  // A prototype that records a super constructor is itself the value a super call needs, since
  // CallMethod reads the constructor from it. Otherwise the parent class is one link higher.
  if (p->GetType() == KEL_TYPE_PROTOTYPE && static_cast<KelPrototype*>(p)->GetSuperConstructor()) return p;
  return p->HasHash() ? p->GetHash()->Get__Proto__() : nullptr;
}

// The special names the script calls answer; the display list adds the
// clip names (_root, _parent, _levelN) in a hook that chains to this one.
KelValue* SpecialName(KelValue* o, const GWStringC& name, KelValue*) {
  // Answers just these two names; null tells the caller that the name is an ordinary one.
  if (!std::strcmp(name.c_str(), "this")) return ResolveThis(o);
  if (!std::strcmp(name.c_str(), "super")) return ResolveSuper(o);
  return nullptr;
}

// Raised when calls nest deeper than the interpreter's stacks allow.
void RaiseTooDeep(KelActionInterpreter& in) {
  // The first exception wins. One that is already pending is kept, so a nesting failure met while
  // it is on its way out does not hide it.
  if (in.pendingException) return;
  KelValue* e = KelString::Create(GWStringC("calls nested too deep"));
  // pendingException owns a reference, which whoever takes the exception out must release or pass
  // on.
  e->AddRef();
  in.pendingException = e;
}

}  // namespace

// --- scopes -------------------------------------------------------------------------

bool KelScriptFunctionBase::ExistsInLocalScope(const GWStringC& name) {
  // localScope stays null until a call stores its first named local, so before that the question
  // goes to the scope the running function captured. One frame is asked here; the walk through the
  // parents is done by GetInScopeChain.
  KelActionInterpreter& in = In();
  KelFrameStack* s = in.localScope;
  if (!s && in.currentFunction) s = in.currentFunction->captured_;
  return s && s->ExistsInLocalScope(name);
}

KelValue* KelScriptFunctionBase::GetInScopeChain(const GWStringC& name) {
  KelActionInterpreter& in = In();
  // Starting from the captured scope when no local one exists gives the same outer names, because
  // MakeLocalScope makes the captured scope the parent of the new frame.
  KelFrameStack* s = in.localScope;
  if (!s && in.currentFunction) s = in.currentFunction->captured_;
  for (int links = 0; s && links < kKelMaxChainLinks; ++links, s = s->GetParent())
    if (KelValue* v = s->Lookup(name)) return v;
  return nullptr;
}

void KelScriptFunctionBase::SetInLocalScope(const GWStringC& name, KelValue* value) {
  KelActionInterpreter& in = In();
  // Outside a function there is no local scope to write to and the value is dropped. Try therefore
  // checks currentFunction first and uses setVariable instead.
  if (!in.currentFunction) return;
  in.currentFunction->MakeLocalScope();
  in.localScope->SetInLocalScope(name, value);
}

bool KelScriptFunctionBase::SetWhereExistsInScopeChain(const GWStringC& name, KelValue* value) {
  KelActionInterpreter& in = In();
  // The innermost frame that already has the name takes the value, so an inner local shadows an
  // outer one of the same name. False means nothing was stored.
  KelFrameStack* s = in.localScope;
  if (!s && in.currentFunction) s = in.currentFunction->captured_;
  for (int links = 0; s && links < kKelMaxChainLinks; ++links, s = s->GetParent())
    if (s->ExistsInLocalScope(name)) {
      s->SetInLocalScope(name, value);
      return true;
    }
  return false;
}

// Creates the frame on demand, so a call whose parameters live in registers and which stores no
// named local does without one. It reads captured_ from this object but stores into the
// interpreter, so it has to be called on the function that is running.
void KelScriptFunctionBase::MakeLocalScope() {
  KelActionInterpreter& in = In();
  if (in.localScope) return;
  // The capacity reached by the previous call is reused as the starting size, which saves growing
  // the table again; a function that has not yet left a scope behind starts at 4.
  auto* s = new KelFrameStack(captured_, rememberedSize_ ? rememberedSize_ : 4);
  // This reference belongs to in.localScope and is given back by LeaveCall.
  s->AddRef();
  in.localScope = s;
}

// --- function objects ----------------------------------------------------------------

KelScriptFunctionBase::KelScriptFunctionBase(const KelCodeImage* image, KelScriptFunctionBase* definer,
                                             KelValue* target)
    : KelObject(KEL_TYPE_SCRIPT_FUNCTION, 8), image_(image) {
  KelActionInterpreter& in = In();
  // A closure shares its definer's live frame, not a copy, so later changes to those locals are
  // seen by both. The frame is read from the interpreter, hence definer has to be the function now
  // running. The frame is created even if the definer has no locals yet, because ones added later
  // must be visible too.
  if (definer) {
    definer->MakeLocalScope();
    captured_ = in.localScope;
    if (captured_) captured_->AddRef();
  }
  Hold(target_, target ? target : KelUndefined());
  // The level is both referenced and counted as having functions. ClearReferences undoes the two
  // together, so they must stay paired.
  if ((levelRoot_ = KelFunctionLevelRoot(target_)) != nullptr) {
    levelRoot_->AddRef();
    KelCountLevelFunction(levelRoot_);
  }
  // Pool indexes in the body refer to the pool in force at the definition. Remembering it here
  // lets KelCallFunctionValue put it back whatever pool the caller is using.
  poolCount_ = in.poolCount;
  pool_ = in.constantPool();
  // The prototype object every defined function carries.
  // (Its link to Object.prototype comes with the built-in classes.)
  hash_.SetPrototype(KelPrototype::Create());
}

// Completes a clone. captured_ must still be null here, which holds because Clone passes no
// definer; an earlier reference would be overwritten without a release.
void KelScriptFunctionBase::CopyFrom(const KelScriptFunctionBase& other) {
  if (other.captured_) {
    captured_ = other.captured_;
    captured_->AddRef();
  }
  poolCount_ = other.poolCount_;
  pool_ = other.pool_;
  KelNativeHash& from = const_cast<KelNativeHash&>(other.hash_);
  // The clone shares the original's prototype object in place of the one its constructor made, so
  // methods added to either function's prototype show up on both.
  hash_.SetPrototype(from.GetPrototype());
  hash_.Set__Proto__(from.Get__Proto__());
}

// Null is stored as undefined, which KelCallFunctionValue treats as a function that runs nothing.
// The level root and its count stay as the constructor set them.
void KelScriptFunctionBase::SetTarget(KelValue* target) { Hold(target_, target ? target : KelUndefined()); }

// Each member is emptied before its release, so a release that leads back here finds nothing left
// to give up twice. The level is uncounted while the function's reference still keeps it alive.
void KelScriptFunctionBase::ClearReferences() {
  if (KelFrameStack* s = captured_) {
    captured_ = nullptr;
    s->Release();
  }
  if (KelValue* t = target_) {
    target_ = nullptr;
    t->Release();
  }
  if (KelCIH* root = levelRoot_) {
    levelRoot_ = nullptr;
    KelUncountLevelFunction(root);
    root->Release();
  }
  KelObject::ClearReferences();
}

// Reports the three counted references the function holds besides those of KelObject. A new
// counted member has to be added both here and in ClearReferences.
void KelScriptFunctionBase::Trace() {
  KelObject::Trace();
  KelTraceChild(captured_);
  KelTraceChild(target_);
  KelTraceChild(levelRoot_);
}

void KelScriptFunctionBase::EnterCall(KelValue*, KelCallSave& save) {
  KelActionInterpreter& in = In();
  // The caller's scope moves into save with its reference, uncounted. Clearing localScope keeps
  // the callee from writing its locals into the caller's frame.
  save.scope = in.localScope;
  in.localScope = nullptr;
}

void KelScriptFunctionBase::LeaveCall(KelCallSave& save) {
  KelActionInterpreter& in = In();
  // Null if the call never needed a frame. Otherwise the capacity is read before the release,
  // which may free the frame; closures defined during the call keep it alive through their own
  // reference.
  if (KelFrameStack* s = in.localScope) {
    rememberedSize_ = s->GetHash()->GetCapacity();
    s->Release();
  }
  in.localScope = save.scope;
}

KelScriptFunction1* KelScriptFunction1::Create(const KelCodeImage* image, const std::uint8_t* record,
                                               KelScriptFunctionBase* definer, KelValue* target) {
  return new KelScriptFunction1(image, record, definer, target);
}

KelScriptFunctionBase* KelScriptFunction1::Clone(KelValue* newTarget) {
  // With a null definer the constructor captures nothing. CopyFrom then supplies the original's
  // scope, so the clone sees the names where the original was defined and not those where it was
  // cloned.
  auto* f = new KelScriptFunction1(image_, record_, nullptr, newTarget);
  f->CopyFrom(*this);
  return f;
}

const char* KelScriptFunction1::GetName() const { return RecordText(image_, record_, 0); }
int KelScriptFunction1::GetParameterCount() const { return static_cast<int>(kelop::U32At(record_ + 4)); }
int KelScriptFunction1::GetBodyLength() const { return static_cast<int>(kelop::U32At(record_ + 12)); }

// The record holds the offset of a table of 4-byte name offsets, both counted from the image base.
// Parameter 2, for example, is named by the word at names + 8.
void KelScriptFunction1::BindArgument(KelValue* value, int index) {
  std::uint32_t names = kelop::U32At(record_ + 8);
  std::uint32_t nameOff = kelop::U32At(image_->base + names + 4 * static_cast<unsigned>(index));
  MakeLocalScope();
  In().localScope->SetInLocalScope(GWStringC(reinterpret_cast<const char*>(image_->base + nameOff)), value);
}

KelScriptFunction2* KelScriptFunction2::Create(const KelCodeImage* image, const std::uint8_t* record,
                                               KelScriptFunctionBase* definer, KelValue* target) {
  return new KelScriptFunction2(image, record, definer, target);
}

KelScriptFunctionBase* KelScriptFunction2::Clone(KelValue* newTarget) {
  auto* f = new KelScriptFunction2(image_, record_, nullptr, newTarget);
  f->CopyFrom(*this);
  return f;
}

const char* KelScriptFunction2::GetName() const { return RecordText(image_, record_, 0); }
int KelScriptFunction2::GetParameterCount() const { return static_cast<int>(kelop::U32At(record_ + 4)); }
int KelScriptFunction2::GetBodyLength() const { return static_cast<int>(kelop::U32At(record_ + 16)); }

// Saves the scope, opens a register window and fills its first registers. It has to run after the
// receiver is pushed on the this-stack, since ResolveThis and ResolveSuper read the top of that
// stack.
void KelScriptFunction2::EnterCall(KelValue* thisObject, KelCallSave& save) {
  KelScriptFunctionBase::EnterCall(thisObject, save);
  KelActionInterpreter& in = In();
  save.windowBase = in.openRegisterWindow();
  // Two bytes put together low byte first, which works at any alignment and byte order.
  std::uint16_t flags = static_cast<std::uint16_t>(record_[10] | (record_[11] << 8));
  auto member = [this](const char* name) {
    KelValue* v = KelGetMember(target_, GWStringC(name));
    return v ? v : KelUndefined();
  };
  // Preloads start at register 1, because BindArgument reads register 0 as "bind by name". The
  // order of the tests below fixes the numbering, as a flag that is off takes no register. With
  // flags 0x0055, "this" goes to 1, undefined to 2, "super" to 3 and "_root" to 4.
  int next = 1;
  auto preload = [&in, &next](KelValue* v) { in.setRegister(next++, v ? v : KelUndefined()); };
  if (flags & 0x0001) preload(member("this"));
  if (flags & 0x0004) preload(KelUndefined());
  if (flags & 0x0010) {
    // The receiver's own super comes first; the function's target is asked when there is no
    // receiver or its answer is missing or undefined.
    KelValue* s = thisObject ? KelGetMember(thisObject, GWStringC("super")) : nullptr;
    preload((s && s != KelUndefined()) ? s : member("super"));
  }
  if (flags & 0x0040) preload(member("_root"));
  if (flags & 0x0080) preload(member("_parent"));
  if (flags & 0x0100) preload(KelGetBuiltins().global);
}

void KelScriptFunction2::BindArgument(KelValue* value, int index) {
  std::uint32_t params = kelop::U32At(record_ + 12);
  // Entries are 8 bytes: a register number, then a name offset. Parameter 2 is at params + 16. A
  // nonzero register takes the value and the name is not read, so no local scope is made for it.
  const std::uint8_t* entry = image_->base + params + 8 * static_cast<unsigned>(index);
  std::uint32_t reg = kelop::U32At(entry);
  if (reg) {
    In().setRegister(static_cast<int>(reg), value);
    return;
  }
  std::uint32_t nameOff = kelop::U32At(entry + 4);
  MakeLocalScope();
  In().localScope->SetInLocalScope(GWStringC(reinterpret_cast<const char*>(image_->base + nameOff)), value);
}

void KelScriptFunction2::LeaveCall(KelCallSave& save) {
  KelScriptFunctionBase::LeaveCall(save);
  In().closeRegisterWindow(save.windowBase);
}

KelScriptFunctionByteCodeBlock* KelScriptFunctionByteCodeBlock::Create(const KelCodeImage* image,
                                                                       const std::uint8_t* code, int length,
                                                                       KelValue* target, const char* name) {
  return new KelScriptFunctionByteCodeBlock(image, code, length, target, name);
}

// --- calling -------------------------------------------------------------------------

void KelCallFunctionValue(KelValue* f, KelValue* t, int argc) {
  // Expects the arguments on top of the stack with the first one uppermost, and consumes them. A
  // script function with a body length of 0 or more leaves one result in their place. When an
  // exception is pending on return there is no result, so callers check pendingException before
  // they touch the stack.
  KelActionInterpreter& in = In();
  if (argc < 0) argc = 0;
  // The count comes from script and may be too large. With 5 values on the stack and argc 9, argc
  // becomes 5 and depth 0, so the pops below cannot run past the bottom.
  if (argc > in.stackSize()) argc = in.stackSize();
  const int depth = in.stackSize() - argc;
  if (!t) t = KelUndefined();
  int type = f ? f->GetType() : KEL_TYPE_NONE;
  if (type == KEL_TYPE_NATIVE_FUNCTION) {
    int savedCount = in.poolCount;
    KelValue** savedPool = in.constantPool();
    // The native function may call back into script or other natives, which change these fields;
    // they are put back for the code that is still running.
    int savedArgc = in.nativeArgc;
    in.nativeArgc = argc;
    static_cast<KelNativeFunction*>(f)->Call(t, argc);
    in.nativeArgc = savedArgc;
    in.setConstantPool(savedCount, savedPool);
  } else if (type != KEL_TYPE_SCRIPT_FUNCTION) {
    // Calling something that is not a function is no error: the arguments go and undefined is the
    // result.
    in.stackPop(argc);
    in.stackPush(KelUndefined());
  } else {
    auto* fn = static_cast<KelScriptFunctionBase*>(f);
    KelScriptFunctionBase* savedFunction = in.currentFunction;
    int savedCount = in.poolCount;
    KelValue** savedPool = in.constantPool();
    // Has to be set before EnterCall and BindArgument, as scope lookups fall back on
    // currentFunction's captured scope.
    in.currentFunction = fn;
    in.setConstantPool(fn->GetPoolCount(), fn->GetPool());
    KelValue* target = fn->GetTarget();
    // A level waiting for its movie runs nothing, unless it is a level kept
    // for the functions its code defined.
    bool waiting = target && target->GetType() == KEL_TYPE_CIH_WAITING_LEVEL && !static_cast<KelCIH*>(target)->Kept();
    if (!target || !target->IsDefined() || waiting) {
      in.stackPop(argc);
      in.stackPush(KelUndefined());
    } else if (!in.thisStack.Push(t, "this-stack")) {
      // Nested deeper than the this-stack: a script exception, reported as
      // an uncaught one unless a Try catches it.
      in.stackPop(argc);
      RaiseTooDeep(in);
    } else {
      // The body may overwrite the variable that held the last reference to this function, and
      // LeaveCall still needs the object.
      fn->AddRef();
      KelCallSave save;
      fn->EnterCall(t, save);
      int params = fn->GetParameterCount();
      // Missing arguments become undefined and surplus ones are ignored. With 3 parameters and
      // argc 1, the first gets stackAt(0) and the other two undefined. The arguments stay on the
      // stack until all are bound, so the stack's references keep them alive.
      for (int i = 0; i < params; ++i) fn->BindArgument(i < argc ? in.stackAt(i) : KelUndefined(), i);
      in.stackPop(argc);
      const int length = fn->GetBodyLength();
      if (in.hasFault()) {
        // The preloads or parameters ran past the register file.
        RaiseTooDeep(in);
      } else {
        in.runActions(fn->GetImage(), fn->GetBody(), target, length);
      }
      // A call leaves one result, except a whole action block run as a call
      // (length -1), whose callers expect nothing.
      if (in.stackSize() == depth && !in.pendingException && length >= 0)
        in.stackPush(KelUndefined());
      // Undoes the entry in reverse: scope and registers first, then the function's reference,
      // then the this-stack entry. An exception is a field and not a C++ throw, so this also runs
      // when the body failed.
      fn->LeaveCall(save);
      fn->Release();
      in.thisStack.Pop();
    }
    in.currentFunction = savedFunction;
    in.setConstantPool(savedCount, savedPool);
  }
  // Clears whatever the failed body left, down to the level below the arguments.
  if (in.pendingException && in.stackSize() > depth) in.stackPop(in.stackSize() - depth);
}

// --- opcodes -------------------------------------------------------------------------

namespace {

void Throw(KelActionInterpreter& in, KelActionContext&) {
  KelValue* v = in.stackGetPop();
  if (!v) v = KelUndefined();
  // The popped reference moves to the pending exception.
  if (in.pendingException) in.pendingException->Release();
  in.pendingException = v;
}

// Just ends the block. The returned value is already on the stack, where KelCallFunctionValue
// finds the size above its starting depth and so adds no undefined.
void Return(KelActionInterpreter&, KelActionContext& ctx) { ctx.stop = true; }

// CallFunction: args..., argc, name -> result. A Constant8 form names the
// callee by a pool entry instead of the top value.
void CallFunction(KelActionInterpreter& in, KelActionContext& ctx, KelValue* nameValue) {
  KelValue* name = nameValue ? nameValue : in.stackAt(0);
  int argcDepth = nameValue ? 0 : 1;
  KelValue* argcValue = in.stackAt(argcDepth);
  // The count is nearly always an integer.
  int argc = !argcValue ? 0
             : (argcValue->GetType() == KEL_TYPE_INTEGER && argcValue->IsDefined())
                 ? static_cast<KelInteger*>(argcValue)->GetInt()
                 : ToInteger(argcValue);
  if (!name) name = KelUndefined();
  KelValue* callee = name;
  KelValue* self = ctx.target;
  // An array in the callee's place stands for its first element; an empty array gives undefined,
  // which is then called without effect.
  if (callee->GetType() == KEL_TYPE_ARRAY) {
    auto* a = static_cast<KelArray*>(callee);
    callee = (a->length() > 0 && a->GetAt(0)) ? a->GetAt(0) : KelUndefined();
  }
  if (KelString* s = KelString::OfStringValue(callee)) {
    const GWStringC& path = s->GetText();
    callee = in.getVariable(ctx.target, ctx.withTarget, path, true, false);
    // This is the object the path's target part reaches.
    const char* text = path.c_str();
    // One pass for the last "." or ":" (most names have neither).
    const char* cut = nullptr;
    for (const char* p = text; *p; ++p)
      if (*p == '.' || *p == ':') cut = p;
    // The part before the last separator selects the receiver. For "a.b.f" the function runs with
    // the object at "a.b" as its receiver; for plain "f" it is the with object, or the target if
    // no with is in force.
    if (cut) {
      std::string targetPath(text, static_cast<std::size_t>(cut - text));
      KelValue* t = in.resolveTargetPath(ctx.target, ctx.withTarget, GWStringC(targetPath.c_str()));
      self = t ? t : KelUndefined();
    } else {
      self = ctx.withTarget ? ctx.withTarget : ctx.target;
    }
  }
  // The name slot may hold the last reference to the callee, and the lookup may have returned an
  // object that nothing else keeps, so both are held before the pop.
  callee->AddRef();
  if (self) self->AddRef();
  in.stackPop(argcDepth + 1);
  KelCallFunctionValue(callee, self, argc);
  if (self) self->Release();
  callee->Release();
}

void CallFunctionOp(KelActionInterpreter& in, KelActionContext& ctx) { CallFunction(in, ctx, nullptr); }

// The Pop that ends the fused call forms ignores the block base.
void PopResult(KelActionInterpreter& in) {
  in.stackPop();
  kelop::FlushIfEmpty(in);
}

void CallFunctionPop(KelActionInterpreter& in, KelActionContext& ctx) {
  CallFunction(in, ctx, nullptr);
  if (!in.pendingException) PopResult(in);
}

KelValue* PoolEntry(KelActionInterpreter& in, KelActionContext& ctx) {
  // A one-byte index that follows the opcode; reading it moves pc on. An index outside the pool
  // gives undefined instead of reading past the end.
  int index = *ctx.pc++;
  KelValue** pool = in.constantPool();
  return (pool && index < in.poolCount) ? pool[index] : KelUndefined();
}


// SetVariable's second half: name (below), value (top) -> nothing.
void StoreVariable(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* value = in.stackAt(0);
  KelValue* name = in.stackAt(1);
  if (value && name) {
    GWStringC text;
    ToString(name, text);
    in.setVariable(ctx.target, ctx.withTarget, text, value, true, true, false);
  }
  in.stackPop(value && name ? 2 : 1);
  kelop::FlushIfEmpty(in);
}

void CallFunctionSetVariable(KelActionInterpreter& in, KelActionContext& ctx) {
  CallFunction(in, ctx, nullptr);
  // After a failed call there is no result on the stack, and StoreVariable would take the waiting
  // name for the value and whatever lies below for the name. On success the stack holds name, then
  // result, just as it expects.
  if (!in.pendingException) StoreVariable(in, ctx);
}


void SetVariableZero(KelActionInterpreter& in, KelActionContext& ctx) {
  in.stackPush(KelInteger::Create(0));
  StoreVariable(in, ctx);
}

void SetVariableString(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  in.stackPush(KelString::Create(GWStringC(kelop::Text(ctx, kelop::U32(ctx)))));
  StoreVariable(in, ctx);
}

void PushVariable(KelActionInterpreter& in, KelActionContext& ctx, const GWStringC& name) {
  in.stackPush(in.getVariable(ctx.target, ctx.withTarget, name, true, false));
}

void GetVariableString(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  PushVariable(in, ctx, GWStringC(kelop::Text(ctx, kelop::U32(ctx))));
}

void GetVariableConstant8(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* entry = PoolEntry(in, ctx);
  if (KelString* s = KelString::OfStringValue(entry)) {
    PushVariable(in, ctx, s->GetText());
  } else {
    GWStringC text;
    ToString(entry, text);
    PushVariable(in, ctx, text);
  }
}

bool IsNumber(KelValue* v) { return v->GetType() == KEL_TYPE_INTEGER || v->GetType() == KEL_TYPE_FLOAT; }

// The method-owner entry of a call on receiver r, or null when none is
// pushed.
KelValue* ChooseOwner(KelActionInterpreter& in, KelActionContext& ctx, KelValue* r) {
  // The entry chosen here is what ResolveThis later prefers over the this-stack. Null leaves the
  // owner stack as it is, so an owner already on top goes on acting.
  if (!r->GetInheritsFlag()) return nullptr;
  KelValue* top = in.ownerStack.Top();
  if (!top) {
    KelValue* super = KelGetMember(ctx.target, GWStringC("super"));
    // A first call through super acts for the instance and not for the prototype: its "this" is
    // pushed, so the parent's method still sees the object the call began on.
    if (super && r == super) {
      KelValue* self = KelGetMember(ctx.target, GWStringC("this"));
      return self ? self : r;
    }
    return r;
  }
  // A receiver in the owner's chain acts for that owner, unless it is the
  // owner's own child clip.
  const bool child = KelIsDisplayType(r->GetType()) && static_cast<KelCIH*>(r)->parent == top;
  if (r != top && !child && InProtoChain(top, r)) return nullptr;
  return r;
}

// The call of CallMethod. Receivers of the MovieClip class (its prototype,
// or a value whose chain reaches it before Object's) differ: the prototype
// itself calls for the object the running code acts for (the this-stack
// entry below the caller's own), and a script method called on the
// context's super value runs its body on the context's target.
void CallOnReceiver(KelActionInterpreter& in, KelActionContext& ctx, KelValue* callee, KelValue* receiver,
                    int argc) {
  if (!KelInheritsFromMovieClip(receiver)) {
    KelCallFunctionValue(callee, receiver, argc);
    return;
  }
  KelValue* self = receiver;
  const KelSmallStack& stack = in.thisStack;
  if (receiver == KelBuiltinPrototype(*StringPool::GetString(SC_movieclip)) && stack.count >= 2)
    self = stack.items[stack.count - 2];
  // From here on the special case is a script method reached through super. Its function object
  // belongs to the parent class, so its target is switched to the running clip for the length of
  // the call.
  KelValue* super = ctx.target ? KelGetMember(ctx.target, *StringPool::GetString(SC_super)) : nullptr;
  if (!super || self != super || !callee || callee->GetType() != KEL_TYPE_SCRIPT_FUNCTION) {
    KelCallFunctionValue(callee, self, argc);
    return;
  }
  auto* fn = static_cast<KelScriptFunctionBase*>(callee);
  // The body may drop the function or the receiver, and SetTarget releases the old target, so all
  // three are held until the target is restored.
  fn->AddRef();
  self->AddRef();
  KelValue* saved = fn->GetTarget() ? fn->GetTarget() : KelUndefined();
  saved->AddRef();
  fn->SetTarget(ctx.target);
  KelCallFunctionValue(fn, self, argc);
  fn->SetTarget(saved);
  saved->Release();
  self->Release();
  fn->Release();
}

// CallMethod: args..., argc, object, name -> result. The Constant8 forms
// give the name from the pool instead of the stack.
void CallMethod(KelActionInterpreter& in, KelActionContext& ctx, KelValue* nameOverride) {
  // Stack from the top: name (absent if it came from the pool), object, argc, then the arguments.
  // The values needed later are taken off and held, the callee and receiver are worked out, and
  // CallOnReceiver makes the call.
  const int nameSlots = nameOverride ? 0 : 1;
  KelValue* name = nameOverride ? nameOverride : in.stackAt(0);
  KelValue* object = in.stackAt(nameSlots);
  KelValue* argcValue = in.stackAt(nameSlots + 1);
  if (!name || !object || !argcValue) {
    in.stackPop(in.stackSize() - in.blockBase);
    in.stackPush(KelUndefined());
    return;
  }
  int argc = ToInteger(argcValue);
  KelValue* callee = nullptr;
  GWStringC method;
  // An undefined name is the form super(...) takes: the object itself is called, or its super
  // constructor if it is a prototype.
  if (name == KelUndefined()) {
    method = "super";
    callee = object;
    if (object->GetType() == KEL_TYPE_PROTOTYPE) callee = static_cast<KelPrototype*>(object)->GetSuperConstructor();
    if (!callee) callee = KelUndefined();
  } else {
    ToString(name, method);
  }
  if (!object->IsDefined()) {
    // Removes the arguments as well as the operands. With argc 2 and the name on the stack that is
    // 2 + 1 + 2 = 5 values, limited to what is there.
    in.stackPop(argc + nameSlots + 2 <= in.stackSize() ? argc + nameSlots + 2 : in.stackSize());
    in.stackPush(KelUndefined());
    return;
  }
  // Pushes the target of the running code, not the receiver, which KelCallFunctionValue pushes on
  // top of it. CallOnReceiver counts on this entry when it looks two places down. Every path after
  // this point must reach the matching pop.
  if (!in.thisStack.Push(ctx.target ? ctx.target : KelUndefined(), "this-stack")) {
    in.stackPop(in.stackSize() - in.blockBase);
    RaiseTooDeep(in);
    return;
  }
  // The stack may hold the last reference to either value, and both are used after the pop.
  object->AddRef();
  argcValue->AddRef();
  in.stackPop(nameSlots + 2);
  if (!callee) callee = in.getVariable(object, nullptr, method, false, false);
  KelValue* receiver = object;
  // These names get their built-in meaning when the object has no member so called. The object is
  // then the function to run, and the first argument becomes its receiver.
  if (callee == KelUndefined() && (method == "apply" || method == "call")) {
    callee = object;
    if (IsNumber(argcValue)) {
      receiver = KelUndefined();
      if (argc > 0) {
        receiver = in.stackGetPop();
        --argc;
      }
      // Spreads the array over the stack. Pushing from the last element to the first leaves
      // element 0 on top, where the first argument belongs. The array's own slot is replaced,
      // hence n - 1: a three-element array turns argc 1 into 3, and an empty one turns it into 0.
      // argc > 0 makes sure the top value is an argument and not the caller's.
      if (method == "apply" && in.stackAt(0) && argc > 0 && in.stackAt(0)->GetType() == KEL_TYPE_ARRAY) {
        auto* array = static_cast<KelArray*>(in.stackGetPop());
        int n = array->length();
        for (int i = n - 1; i >= 0; --i) in.stackPush(array->GetAt(i) ? array->GetAt(i) : KelUndefined());
        argc += n - 1;
        array->Release();
      }
    } else {
      receiver->AddRef();
    }
  } else {
    receiver->AddRef();
  }
  KelValue* owner = ChooseOwner(in, ctx, receiver);
  bool pushedOwner = owner && in.ownerStack.Push(owner, "method-owner stack");
  // ResolveSuper reads this mark to step one prototype link further while the method runs.
  if (pushedOwner && owner->GetType() == KEL_TYPE_OBJECT) static_cast<KelObject*>(owner)->SetOwnerMark(true);
  // A full owner stack is turned into a script exception here, so the method does not run with the
  // wrong owner.
  if (in.hasFault()) {
    in.stackPop(argc);
    RaiseTooDeep(in);
  } else {
    CallOnReceiver(in, ctx, callee, receiver, argc);
  }
  if (pushedOwner) {
    if (owner->GetType() == KEL_TYPE_OBJECT) static_cast<KelObject*>(owner)->SetOwnerMark(false);
    in.ownerStack.Pop();
  }
  receiver->Release();
  in.thisStack.Pop();
  object->Release();
  argcValue->Release();
}

void CallMethodOp(KelActionInterpreter& in, KelActionContext& ctx) { CallMethod(in, ctx, nullptr); }

void CallMethodPop(KelActionInterpreter& in, KelActionContext& ctx) {
  CallMethod(in, ctx, nullptr);
  if (!in.pendingException) PopResult(in);
}

void CallMethodSetVariable(KelActionInterpreter& in, KelActionContext& ctx) {
  CallMethod(in, ctx, nullptr);
  if (!in.pendingException) StoreVariable(in, ctx);
}

// The Constant8 call forms: the callee's name from the pool, then the
// result popped or stored.
template <void (*kCall)(KelActionInterpreter&, KelActionContext&, KelValue*), bool kStore>
void CallConstant8(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* name = PoolEntry(in, ctx);
  // The call switches pools and may run code that changes them, so the name is held until it
  // returns.
  name->AddRef();
  kCall(in, ctx, name);
  name->Release();
  if (in.pendingException) return;
  if (kStore) {
    StoreVariable(in, ctx);
  } else {
    PopResult(in);
  }
}

void NewObject(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* nameValue = in.stackAt(0);
  KelValue* argcValue = in.stackAt(1);
  if (!nameValue || !argcValue) return;
  GWStringC name;
  ToString(nameValue, name);
  int argc = ToInteger(argcValue);
  // Name and count are removed first, so the constructor's arguments are on top of the stack when
  // KelConstructByName runs.
  in.stackPop(2);
  KelConstructByName(in, in.getVariable(ctx.target, ctx.withTarget, name, true, false), name, ctx.target, argc);
}

void NewMethod(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* nameValue = in.stackAt(0);
  KelValue* object = in.stackAt(1);
  KelValue* argcValue = in.stackAt(2);
  if (!nameValue || !object || !argcValue) return;
  GWStringC name;
  ToString(nameValue, name);
  int argc = ToInteger(argcValue);
  object->AddRef();
  in.stackPop(3);
  // With an empty name the object itself is the constructor; otherwise it is looked up as a member
  // of the object.
  KelValue* ctor = name.Size() == 0 ? object : in.getVariable(object, ctx.withTarget, name, false, true);
  KelConstructByName(in, ctor, name, object, argc);
  object->Release();
}

template <bool kTwo>
void DefineFunction(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  // The record lies in the code itself, followed by the body. The function keeps pointing into the
  // image, so nothing is copied.
  const std::uint8_t* record = ctx.pc;
  KelScriptFunctionBase* f;
  if (kTwo) {
    f = KelScriptFunction2::Create(ctx.image, record, in.currentFunction, ctx.target);
  } else {
    f = KelScriptFunction1::Create(ctx.image, record, in.currentFunction, ctx.target);
  }
  // Jumps over the body, which would otherwise run at the place of its definition.
  ctx.pc = f->GetBody() + f->GetBodyLength();
  const char* name = f->GetName();
  // A nameless function is an expression and leaves its value on the stack. A named one is stored
  // as a variable and leaves nothing.
  if (!*name) {
    in.stackPush(f);
  } else {
    in.setVariable(ctx.target, ctx.withTarget, GWStringC(name), f, true, true, false);
  }
}

void With(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  const std::uint8_t* end = kelop::Ref(ctx, kelop::U32(ctx));
  KelValue* top = in.stackAt(0);
  // A value that is not an object or clip skips the block like undefined.
  KelValue* object = in.resolveTarget(ctx.target, ctx.withTarget, top);
  // Nothing to work on: pc goes straight to the end of the block, so its statements do not act on
  // the surrounding target.
  if (!object) {
    ctx.pc = end;
    if (ctx.withTarget) ctx.withTarget->Release();
    ctx.withTarget = nullptr;
    ctx.withEnd = nullptr;
  } else {
    // Takes its own reference before the pop below, which may release the last other one.
    Hold(ctx.withTarget, object);
    ctx.withEnd = end;
  }
  in.stackPop();
}

void Try(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  // Sizes of the try, catch and finally blocks at 0, 4 and 8, flags at 12, register at 15, name
  // offset at 16, and the blocks one after another from 20. With sizes 30, 12 and 8, catch starts
  // at block + 30, finally at block + 42, and execution goes on at block + 50.
  const std::uint8_t* record = ctx.pc;
  const int depth = in.stackSize();
  int trySize = static_cast<int>(kelop::U32At(record));
  int catchSize = static_cast<int>(kelop::U32At(record + 4));
  int finallySize = static_cast<int>(kelop::U32At(record + 8));
  std::uint8_t flags = record[12];
  std::uint8_t catchRegister = record[15];
  const char* catchName = kelop::Text(ctx, kelop::U32At(record + 16));
  const std::uint8_t* block = record + 20;
  ctx.pc = block + trySize + catchSize + finallySize;
  in.runActions(ctx.image, block, ctx.target, trySize);
  if (in.pendingException && (flags & 0x01)) {
    // Taken out before the catch block runs, so that block starts with nothing pending and a throw
    // inside it counts as a new exception. The reference moves to e and is released once the value
    // has been stored.
    KelValue* e = in.pendingException;
    in.pendingException = nullptr;
    // Flag 0x04 chooses a register for the caught value. Otherwise it becomes a local of the
    // running function, or a variable of the target in code outside functions.
    if (flags & 0x04) {
      in.setRegister(catchRegister, e);
    } else if (in.currentFunction) {
      KelScriptFunctionBase::SetInLocalScope(GWStringC(catchName), e);
    } else {
      in.setVariable(ctx.target, nullptr, GWStringC(catchName), e, true, true, false);
    }
    e->Release();
    in.runActions(ctx.image, block + trySize, ctx.target, catchSize);
  }
  if (flags & 0x02) {
    // An exception not caught, or thrown by the catch block, is set aside so that the finally
    // block can run. It is put back afterwards unless finally raised its own, which then replaces
    // it.
    KelValue* taken = in.pendingException;
    in.pendingException = nullptr;
    in.runActions(ctx.image, block + trySize + catchSize, ctx.target, finallySize);
    if (taken) {
      if (!in.pendingException)
        in.pendingException = taken;
      else
        taken->Release();
    }
  }
  if (in.stackSize() > depth) in.stackPop(in.stackSize() - depth);
}

}  // namespace

// The index is the opcode byte. For the Constant8 calls the template flag tells whether the result
// is popped (false) or stored in a variable (true). Entries not listed here keep the handler they
// had.
void KelInstallFunctionOps(KelOpHandler* h) {
  h[0x2A] = Throw;
  h[0x3E] = Return;
  h[0x3D] = CallFunctionOp;
  h[0x5B] = CallFunctionPop;
  h[0xB0] = CallConstant8<CallFunction, false>;
  h[0x9B] = DefineFunction<false>;
  h[0x8E] = DefineFunction<true>;
  h[0x8F] = Try;
  h[0x94] = With;
  h[0x5C] = CallFunctionSetVariable;
  h[0xB1] = CallConstant8<CallFunction, true>;
  h[0x72] = SetVariableZero;
  h[0xA6] = SetVariableString;
  h[0xA4] = GetVariableString;
  h[0xAE] = GetVariableConstant8;
  h[0x52] = CallMethodOp;
  h[0x5D] = CallMethodPop;
  h[0x5E] = CallMethodSetVariable;
  h[0xB2] = CallConstant8<CallMethod, false>;
  h[0xB3] = CallConstant8<CallMethod, true>;
  h[0x40] = NewObject;
  h[0x53] = NewMethod;
}

void KelInstallSpecialNames() {
  KelRuntimeHooks& hooks = KelGetHooks();
  // Does nothing if a hook is already present, so a hook that chains to this one has to be
  // installed afterwards.
  if (!hooks.specialName) hooks.specialName = SpecialName;
}
