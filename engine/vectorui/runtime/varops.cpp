// The variable, member and object opcodes, and the target, property and
// timeline opcodes that act on clips through the same lookups.
#include <cstdlib>
#include <cstring>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/functions.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/scope.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/stringpool.h"

namespace {

// The values above the block base, at most n.
int Have(KelActionInterpreter& in, int n) {
  int above = in.stackSize() - in.blockBase;
  if (above < 0) above = 0;
  return above < n ? above : n;
}
KelValue* At(KelActionInterpreter& in, int depth) {
  KelValue* v = depth < Have(in, depth + 1) ? in.stackAt(depth) : nullptr;
  return v ? v : KelUndefined();
}
void PopPush(KelActionInterpreter& in, int n, KelValue* r) {
  r->AddRef();
  in.stackPop(Have(in, n));
  in.stackPushNoInc(r);
}
void Pop(KelActionInterpreter& in, int n) {
  in.stackPop(Have(in, n));
  kelop::FlushIfEmpty(in);
}
GWStringC Name(KelValue* v) {
  GWStringC s;
  ToString(v, s);
  return s;
}
bool IsNumberKey(KelValue* v) {
  return v->IsDefined() && (v->GetType() == KEL_TYPE_INTEGER || v->GetType() == KEL_TYPE_FLOAT);
}
KelCIH* Clip(KelValue* v) {
  return v && v->IsDefined() && KelIsDisplayType(v->GetType()) ? static_cast<KelCIH*>(v) : nullptr;
}

// --- variables and members ------------------------------------------------------------

void GetVariable(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* top = At(in, 0);
  if (!top->IsDefined()) return;
  GWStringC name = Name(top);
  PopPush(in, 1, in.getVariable(ctx.target, ctx.withTarget, name, true, false));
}

void SetVariable(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* value = At(in, 0);
  GWStringC name = Name(At(in, 1));
  value->AddRef();
  in.setVariable(ctx.target, ctx.withTarget, name, value, true, true, false);
  value->Release();
  Pop(in, 2);
}

KelValue* MemberOf(KelActionInterpreter& in, KelValue* object, KelValue* key) {
  if (!object->IsDefined() || !key->IsDefined()) return KelUndefined();
  if (object->GetType() == KEL_TYPE_ARRAY && IsNumberKey(key)) {
    auto* array = static_cast<KelArray*>(object);
    int i = ToInteger(key);
    KelValue* v = (i >= 0 && i < array->length()) ? array->GetAt(i) : nullptr;
    return v ? v : KelUndefined();
  }
  GWStringC name = Name(key);
  if (object->GetType() == KEL_TYPE_EXTERN) {
    KelUserFunctions* f = KelHostFunctions();
    char* text = f && f->externGet ? f->externGet(name.c_str()) : nullptr;
    KelValue* r = KelString::Create(GWStringC(text ? text : ""));
    std::free(text);
    return r;
  }
  return in.getVariable(object, nullptr, name, false, true);
}

void GetMember(KelActionInterpreter& in, KelActionContext&) {
  KelValue* v = MemberOf(in, At(in, 1), At(in, 0));
  PopPush(in, 2, v);
}

void StoreMember(KelActionInterpreter& in, KelValue* object, KelValue* key, KelValue* value) {
  if (object->GetType() == KEL_TYPE_ARRAY && IsNumberKey(key)) {
    int i = ToInteger(key);
    if (i >= 0) static_cast<KelArray*>(object)->SetAt(i, value);
    return;
  }
  GWStringC name = Name(key);
  if (!object->HasHash() && !Clip(object)) {
    if (object->GetType() == KEL_TYPE_EXTERN) {
      GWStringC text = Name(value);
      if (KelUserFunctions* f = KelHostFunctions(); f && f->externSet) f->externSet(name.c_str(), text.c_str());
    }
    return;
  }
  in.setVariable(object, nullptr, name, value, true, false, true);
  int type = object->GetType();
  if (name == "__proto__" && (type == KEL_TYPE_OBJECT || Clip(object))) object->SetInheritsFlag(1);
}

void SetMember(KelActionInterpreter& in, KelActionContext&) {
  KelValue* object = At(in, 2);
  KelValue* key = At(in, 1);
  KelValue* value = At(in, 0);
  object->AddRef();
  key->AddRef();
  value->AddRef();
  StoreMember(in, object, key, value);
  value->Release();
  key->Release();
  object->Release();
  Pop(in, 3);
}

// The fused member forms: the name is the operand.
void GetMemberNamed(KelActionInterpreter& in, const GWStringC& name) {
  KelString* key = KelString::Create(name);
  key->AddRef();
  KelValue* v = MemberOf(in, At(in, 0), key);
  PopPush(in, 1, v);
  key->Release();
}

void GetMemberString(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  GetMemberNamed(in, GWStringC(kelop::Text(ctx, kelop::U32(ctx))));
}

void GetMemberConstant8(KelActionInterpreter& in, KelActionContext& ctx) {
  int index = *ctx.pc++;
  KelValue** pool = in.constantPool();
  KelValue* key = (pool && index < in.poolCount) ? pool[index] : KelUndefined();
  GetMemberNamed(in, Name(key));
}

void SetMemberString(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  KelString* key = KelString::Create(GWStringC(kelop::Text(ctx, kelop::U32(ctx))));
  key->AddRef();
  KelValue* object = At(in, 1);
  KelValue* value = At(in, 0);
  object->AddRef();
  value->AddRef();
  StoreMember(in, object, key, value);
  value->Release();
  object->Release();
  key->Release();
  Pop(in, 2);
}

void DefineLocal(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* value = At(in, 0);
  KelString* name = KelString::OfStringValue(At(in, 1));
  if (name) {
    value->AddRef();
    GWStringC text = name->GetText();
    if (in.currentFunction)
      KelScriptFunctionBase::SetInLocalScope(text, value);
    else
      in.setVariable(ctx.target, ctx.withTarget, text, value, false, true, false);
    value->Release();
  }
  Pop(in, 2);
}

void DefineLocal2(KelActionInterpreter& in, KelActionContext& ctx) {
  KelString* name = KelString::OfStringValue(At(in, 0));
  if (name) {
    GWStringC text = name->GetText();
    if (in.currentFunction) {
      if (!KelScriptFunctionBase::ExistsInLocalScope(text)) KelScriptFunctionBase::SetInLocalScope(text, KelUndefined());
    } else if (!in.getVariable(ctx.target, ctx.withTarget, text, true, false)->IsDefined()) {
      in.setVariable(ctx.target, ctx.withTarget, text, KelUndefined(), false, true, false);
    }
  }
  Pop(in, 1);
}

void Delete(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* object = At(in, 1);
  if (object->HasHash()) {
    object->AddRef();
    in.setVariable(object, ctx.withTarget, Name(At(in, 0)), nullptr, true, true, false);
    object->Release();
  }
  PopPush(in, 2, KelInteger::Create(1));
}

void Delete2(KelActionInterpreter& in, KelActionContext& ctx) {
  in.setVariable(ctx.target, ctx.withTarget, Name(At(in, 0)), nullptr, true, true, false);
  PopPush(in, 1, KelInteger::Create(1));
}

void InitArray(KelActionInterpreter& in, KelActionContext&) {
  int count = ToInteger(At(in, 0));
  Pop(in, 1);
  if (count < 0) count = 0;
  int have = Have(in, count);
  KelArray* array = KelArray::Create();
  array->AddRef();
  for (int i = 0; i < count; ++i) array->Push(i < have ? in.stackAt(i) : KelUndefined());
  in.stackPop(have);
  in.stackPushNoInc(array);
}


void InitObject(KelActionInterpreter& in, KelActionContext&) {
  int count = ToInteger(At(in, 0));
  Pop(in, 1);
  if (count < 0) count = 0;
  int have = Have(in, 2 * count);
  KelObject* object = KelObject::Create();
  object->AddRef();
  if (KelValue* proto = KelBuiltinPrototype(*StringPool::GetString(SC_object))) object->Set__Proto__(proto);
  for (int i = 0; i < count && 2 * i + 1 < have; ++i)
    object->GetHash()->Set(Name(in.stackAt(2 * i + 1)), in.stackAt(2 * i));
  in.stackPop(have);
  in.stackPushNoInc(object);
}

void Enumerate(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* top = At(in, 0);
  KelValue* object = KelString::OfStringValue(top) ? in.getVariable(ctx.target, ctx.withTarget, Name(top), true, false)
                                                   : top;
  object->AddRef();
  Pop(in, 1);
  in.stackPush(KelUndefined());
  KelNativeHash* h = object->GetHash();
  for (int links = 0; h && links < kKelMaxChainLinks && !in.hasFault(); ++links) {
    for (int i = h->FirstUsed(); i >= 0; i = h->NextUsed(i)) {
      const GWStringC& key = h->ItemAt(i).key;
      if (key.EqualNoCase("__proto__") || key.EqualNoCase("prototype")) continue;
      if (!in.stackPush(KelString::Create(key))) break;
    }
    KelValue* next = h->Get__Proto__();
    h = next ? next->GetHash() : nullptr;
  }
  object->Release();
}

bool InstanceTest(KelValue* ctor, KelValue* object) {
  if (!ctor->HasHash() || !object->HasHash()) {
    int t = object->GetType();
    return t != KEL_TYPE_SCRIPT_FUNCTION && t != KEL_TYPE_OBJECT && t == ctor->GetType();
  }
  KelValue* p = ctor->GetHash()->GetPrototype();
  if (Clip(object)) {
    KelValue* r = object->GetHash()->Get__Proto__();
    for (int links = 0; r && links < kKelMaxChainLinks; ++links) {
      if (r == p) return true;
      r = r->GetHash() ? r->GetHash()->Get__Proto__() : nullptr;
    }
    return false;
  }
  return p && KelIsInstanceOf(object, p);
}

template <bool kCast>
void InstanceOf(KelActionInterpreter& in, KelActionContext&) {
  if (Have(in, 2) < 2) {
    PopPush(in, 2, KelUndefined());
    return;
  }
  KelValue* object = in.stackAt(0);
  KelValue* ctor = in.stackAt(1);
  bool is = InstanceTest(ctor, object);
  PopPush(in, 2, kCast ? (is ? object : KelUndefined()) : KelBoolean::Create(is));
}

KelValue* PrototypeOf(KelValue* f) {
  KelNativeHash* h = f->GetHash();
  if (!h->GetPrototype()) h->SetPrototype(KelPrototype::Create(8));
  return h->GetPrototype();
}

void Extends(KelActionInterpreter& in, KelActionContext&) {
  KelValue* super = At(in, 0);
  KelValue* sub = At(in, 1);
  if (super->HasHash() && sub->GetType() == KEL_TYPE_SCRIPT_FUNCTION) {
    KelValue* subProto = PrototypeOf(sub);
    KelValue* superProto = PrototypeOf(super);
    if (subProto->GetType() == KEL_TYPE_PROTOTYPE) static_cast<KelPrototype*>(subProto)->SetSuperConstructor(super);
    sub->SetInheritsFlag(1);
    super->SetInheritsFlag(1);
    subProto->GetHash()->Set__Proto__(superProto);
  } else {
    KelTrace("--KelWarning-- Actionscript is attempting to use invalid objects in Extends Opcode.");
  }
  Pop(in, 2);
}

void Implements(KelActionInterpreter& in, KelActionContext&) {
  KelValue* ctor = At(in, 0);
  int count = ToInteger(At(in, 1));
  if (count < 0) count = 0;
  int type = ctor->GetType();
  if ((type == KEL_TYPE_SCRIPT_FUNCTION || type == KEL_TYPE_NATIVE_FUNCTION) && ctor->HasHash()) {
    KelArray* list = KelArray::Create();
    list->AddRef();
    int have = Have(in, count + 2) - 2;
    for (int i = 0; i < count; ++i) {
      KelValue* face = i < have ? in.stackAt(i + 2) : KelUndefined();
      list->Push(face->HasHash() ? PrototypeOf(face) : KelUndefined());
    }
    ctor->GetHash()->Set(GWStringC("__INTERFACES__"), list);
    static_cast<KelObject*>(ctor)->SetInterfaceCount(count & 0xff);
    list->Release();
  } else {
    KelTrace("Implements Opcode attempting to mess with invalid object.");
  }
  Pop(in, count + 2);
}

// --- targets and properties ----------------------------------------------------------------

void SetWith(KelActionContext& ctx, KelValue* v) {
  if (v) v->AddRef();
  if (ctx.withTarget) ctx.withTarget->Release();
  ctx.withTarget = v;
  ctx.withEnd = nullptr;
}

void SetTarget(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  const char* text = kelop::Text(ctx, kelop::U32(ctx));
  if (!*text) return SetWith(ctx, nullptr);
  KelValue* next = nullptr;
  if (text[0] == '/') {
    next = ctx.target;
  } else if (text[0] == '.') {
    KelCIH* c = Clip(ctx.target);
    next = ctx.target;
    for (const char* p = text; p[0] == '.' && p[1] == '.' && c && c->parent; p += 2) next = c = c->parent;
  } else {
    GWStringC path(text);
    int n = path.Size();
    while (n > 0 && path.c_str()[n - 1] == '/') --n;
    next = in.resolveTargetPath(ctx.target, nullptr, path.Left(n));
  }
  // A path that names nothing keeps the plain target.
  SetWith(ctx, next);
}

void SetTarget2(KelActionInterpreter& in, KelActionContext& ctx) {
  GWStringC path = Name(At(in, 0));
  if (path.Size() == 0) SetWith(ctx, nullptr);
  else SetWith(ctx, in.resolveTargetPath(ctx.target, ctx.withTarget, path));
  Pop(in, 1);
}

void TargetPath(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* v = in.resolveTarget(ctx.target, ctx.withTarget, At(in, 0));
  KelValue* r = KelUndefined();
  if (KelCIH* c = Clip(v)) {
    GWStringC path;
    KelTargetPath(c, path);
    r = KelString::Create(path);
  } else if (v) {
    r = KelString::Create(GWStringC());
  }
  PopPush(in, 1, r);
}

// The 22 property names of the property opcodes, by index.
const StringCode kProperties[22] = {SC__x, SC__y, SC__xscale, SC__yscale, SC__currentframe, SC__totalframes,
                                    SC__alpha, SC__visible, SC__width, SC__height, SC__rotation, SC__target,
                                    SC__framesloaded, SC__name, SC__droptarget, SC__url, SC__highquality,
                                    SC__focusrect, SC__soundbuftime, SC__quality, SC__xmouse, SC__ymouse};

void GetProperty(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* object = in.resolveTarget(ctx.target, ctx.withTarget, At(in, 1));
  KelValue* r = KelUndefined();
  int index = ToInteger(At(in, 0));
  // An index outside the table reads as undefined.
  if (object && index >= 0 && index < 22)
    r = in.getVariable(object, ctx.withTarget, *StringPool::GetString(kProperties[index]), true, false);
  PopPush(in, 2, r);
}

void SetProperty(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* object = in.resolveTarget(ctx.target, ctx.withTarget, At(in, 2));
  int index = ToInteger(At(in, 1));
  KelValue* value = At(in, 0);
  if (object && index >= 0 && index < 22) {
    value->AddRef();
    in.setVariable(object, ctx.withTarget, *StringPool::GetString(kProperties[index]), value, true, true, false);
    value->Release();
  }
  Pop(in, 3);
}

// The clip frame control acts on: the with-target when it is a clip, else the target.
KelCIH* ControlClip(KelActionContext& ctx) {
  if (KelCIH* w = Clip(ctx.withTarget)) return w;
  return Clip(ctx.target);
}
KelCharacterSpriteInstBase* SpriteOf(KelCIH* c) { return c ? c->Sprite() : nullptr; }

void NextFrame(KelActionInterpreter&, KelActionContext& ctx) {
  KelCIH* c = Clip(ctx.target);
  if (KelCharacterSpriteInstBase* s = SpriteOf(c)) {
    KelGoTo(c, s->currentFrame + 1);
    if ((s = c->Sprite())) s->SetPlaying(false);
  }
}

void PrevFrame(KelActionInterpreter&, KelActionContext& ctx) {
  KelCIH* c = Clip(ctx.target);
  if (KelCharacterSpriteInstBase* s = SpriteOf(c)) {
    KelGoTo(c, s->currentFrame - 1);
    if ((s = c->Sprite())) s->SetPlaying(false);
  }
}

void Play(KelActionInterpreter&, KelActionContext& ctx) {
  if (KelCharacterSpriteInstBase* s = SpriteOf(ControlClip(ctx))) s->SetPlaying(true);
}

void Stop(KelActionInterpreter&, KelActionContext& ctx) {
  if (KelCharacterSpriteInstBase* s = SpriteOf(Clip(ctx.target))) s->SetPlaying(false);
}

void GoAndStop(KelCIH* c, int frame) {
  KelGoTo(c, frame);
  if (KelCharacterSpriteInstBase* s = SpriteOf(c)) s->SetPlaying(false);
}

void GotoFrame(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  int frame = static_cast<int>(kelop::U32(ctx));
  if (KelCIH* c = ControlClip(ctx); SpriteOf(c)) GoAndStop(c, frame);
  kelop::FlushIfEmpty(in);
}

int LabelFrame(KelCIH* c, const GWStringC& label) {
  KelCharacterSpriteInstBase* s = SpriteOf(c);
  if (!s) return -1;
  KelNativeHash* labels = s->character.movie->Labels(s->character.index);
  KelValue* v = labels ? labels->Get(label) : nullptr;
  return v ? ToInteger(v) : -1;
}

void GoToLabel(KelActionInterpreter&, KelActionContext& ctx) {
  kelop::Align(ctx);
  GWStringC label(kelop::Text(ctx, kelop::U32(ctx)));
  KelCIH* c = ControlClip(ctx);
  int frame = LabelFrame(c, label);
  if (frame >= 0) GoAndStop(c, frame);
}

// A frame operand: an integer frame index, or a label text (a path's last
// segment, in the clip its target part names). -1: no frame.
int FrameOperand(KelActionInterpreter& in, KelActionContext& ctx, KelValue* v, KelCIH** clip) {
  if (v->IsDefined() && v->GetType() == KEL_TYPE_INTEGER) return ToInteger(v);
  KelString* s = KelString::OfStringValue(v);
  if (!s) return -1;
  const GWStringC& text = s->GetText();
  const char* t = text.c_str();
  const char* cut = std::strrchr(t, ':');
  if (!cut) cut = std::strrchr(t, '.');
  if (cut) {
    GWStringC path = text.Left(static_cast<int>(cut - t));
    *clip = Clip(in.resolveTargetPath(ctx.target, ctx.withTarget, path));
    if (!*clip || (*clip)->GetType() == KEL_TYPE_CIH_SHAPE) return -1;
    return LabelFrame(*clip, GWStringC(cut + 1));
  }
  return LabelFrame(*clip, text);
}

void GotoFrame2(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  bool play = kelop::U32(ctx) != 0;
  KelCIH* c = ControlClip(ctx);
  KelCIH* labelled = c;
  int frame = FrameOperand(in, ctx, At(in, 0), &labelled);
  int type = labelled ? labelled->GetType() : 0;
  if (frame >= 0 && labelled && (type == KEL_TYPE_CIH_SPRITE || type == KEL_TYPE_CIH_MOVIE)) {
    KelCIH* acted = KelString::OfStringValue(At(in, 0)) ? labelled : c;
    KelGoTo(acted, frame);
    if (KelCharacterSpriteInstBase* s = SpriteOf(acted)) s->SetPlaying(play);
  }
  Pop(in, 1);
}

void CallFrame(KelActionInterpreter& in, KelActionContext& ctx) {
  KelCIH* c = Clip(ctx.target);
  KelCIH* labelled = c;
  int frame = FrameOperand(in, ctx, At(in, 0), &labelled);
  Pop(in, 1);
  KelCharacterSpriteInstBase* s = SpriteOf(c);
  if (!s || frame < 0 || frame >= s->FrameCount()) return;
  KelMovieImage* m = s->character.movie;
  std::uint32_t list = m->U32(s->character.offset + 12);
  std::uint32_t items = m->U32(list + 8u * static_cast<unsigned>(frame));
  std::uint32_t array = m->U32(list + 8u * static_cast<unsigned>(frame) + 4);
  c->AddRef();
  for (std::uint32_t i = 0; i < items; ++i) {
    std::uint32_t item = m->U32(array + 4 * i);
    if (m->U32(item) == 1) in.runTopLevel(&m->Code(), m->Bytes() + m->U32(item + 4), c);
  }
  c->Release();
}

void StartDrag(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* t = At(in, 0);
  KelValue* clip = Clip(t) ? t : (KelString::OfStringValue(t) ? in.getVariable(ctx.target, ctx.withTarget, Name(t), true, false) : KelUndefined());
  KelValue* lock = At(in, 1);
  KelValue* constrain = At(in, 2);
  KelDragState& d = KelDrag();
  if (clip) clip->AddRef();
  if (d.clip) d.clip->Release();
  d.clip = clip;
  d.grabX = d.grabY = 0;
  d.left = d.top = d.right = d.bottom = -9999;
  if (!(lock->IsDefined() && lock->GetType() == KEL_TYPE_INTEGER))
    if (KelCIH* c = Clip(clip)) {
      d.grabX = static_cast<float>(KelMouseX()) - c->matrix[4];
      d.grabY = static_cast<float>(KelMouseY()) - c->matrix[5];
    }
  if (constrain->IsDefined() && constrain->GetType() == KEL_TYPE_INTEGER) {
    d.left = static_cast<float>(ToFloat(At(in, 6)));
    d.top = static_cast<float>(ToFloat(At(in, 5)));
    d.right = static_cast<float>(ToFloat(At(in, 4)));
    d.bottom = static_cast<float>(ToFloat(At(in, 3)));
    Pop(in, 7);
  } else {
    Pop(in, 3);
  }
}

void EndDrag(KelActionInterpreter&, KelActionContext&) {
  KelDragState& d = KelDrag();
  if (d.clip) d.clip->Release();
  d.clip = nullptr;
}

void CloneSprite(KelActionInterpreter& in, KelActionContext& ctx) {
  int depth = ToInteger(At(in, 0));
  GWStringC name = Name(At(in, 1));
  KelCIH* source = Clip(in.resolveTarget(ctx.target, ctx.withTarget, At(in, 2)));
  if (source) {
    source->AddRef();
    KelDuplicate(source, name, depth, nullptr);
    source->Release();
  }
  Pop(in, 3);
}

void RemoveSprite(KelActionInterpreter& in, KelActionContext& ctx) {
  KelValue* top = At(in, 0);
  KelCIH* c = top->IsDefined() ? Clip(in.resolveTarget(ctx.target, ctx.withTarget, top)) : nullptr;
  if (c && c->parent) {
    c->AddRef();
    KelRemoveClip(c);
    c->Release();
  }
  Pop(in, 1);
}

}  // namespace

void KelInstallVariableOps(KelOpHandler* h) {
  h[0x1C] = GetVariable;
  h[0x1D] = SetVariable;
  h[0x4E] = GetMember;
  h[0x4F] = SetMember;
  h[0xA5] = GetMemberString;
  h[0xA7] = SetMemberString;
  h[0xAF] = GetMemberConstant8;
  h[0x3C] = DefineLocal;
  h[0x41] = DefineLocal2;
  h[0x3A] = Delete;
  h[0x3B] = Delete2;
  h[0x42] = InitArray;
  h[0x43] = InitObject;
  h[0x46] = Enumerate;
  h[0x55] = Enumerate;
  h[0x54] = InstanceOf<false>;
  h[0x2B] = InstanceOf<true>;
  h[0x69] = Extends;
  h[0x2C] = Implements;
  h[0x8B] = SetTarget;
  h[0x20] = SetTarget2;
  h[0x45] = TargetPath;
  h[0x22] = GetProperty;
  h[0x23] = SetProperty;
  h[0x04] = NextFrame;
  h[0x05] = PrevFrame;
  h[0x06] = Play;
  h[0x07] = Stop;
  h[0x81] = GotoFrame;
  h[0x8C] = GoToLabel;
  h[0x9F] = GotoFrame2;
  h[0x9E] = CallFrame;
  h[0x27] = StartDrag;
  h[0x28] = EndDrag;
  h[0x24] = CloneSprite;
  h[0x25] = RemoveSprite;
  h[0x83] = KelOpGetURL;
  h[0x9A] = KelOpGetURL2;
}
