// The stage: instances and their handles, display lists and levels, place,
// move, remove and the goto rebuild, the action queue, interval timers and
// the tick of the animation pool.
#include "engine/vectorui/runtime/stage.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "engine/vectorui/runtime/builtins.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/draw.h"
#include "engine/vectorui/runtime/functions.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/stagepool.h"
#include "engine/vectorui/runtime/stringpool.h"
#include "engine/vectorui/runtime/textfield.h"

// Keeps the tree of placed instances and moves it through time. AdvanceRoot runs the timers,
// advances the levels, which applies their frame records and queues their code, and then runs the
// queue. A KelCIH is a counted handle that can outlive its instance, and display lists, sets,
// queue entries and timers hold references to it. Script can run in the middle of placing,
// removing or advancing, so the code holds what it works on and looks again at whether it is still
// live. The shared state hangs on g_kelPool, set by CreatePool and cleared by DestroyPool.
KelAnimationPoolData* g_kelPool = nullptr;

namespace {

// Movie time in milliseconds. AdvanceRoot adds one frame's duration per step, so it stands still
// between steps and does not follow the wall clock.
std::uint32_t g_clock = 0;
// The hook that was installed before StageSpecialName, which passes on the names it does not
// handle itself.
KelValue* (*g_chainSpecialName)(KelValue*, const GWStringC&, KelValue*) = nullptr;
// Handed out by KelDrag while there is no pool, so its callers get a valid reference. What is
// written here does not reach a pool created later.
KelDragState g_noDrag;
// Stands in for both mouse coordinates while there is no pool.
int g_noMouse = 0;

KelActionInterpreter& In() { return *KelActionInterpreter::Get(); }

std::uint32_t U32(KelMovieImage* m, std::uint32_t off) { return m->U32(off); }
float F32(KelMovieImage* m, std::uint32_t off) {
  std::uint32_t bits = m->U32(off);
  float f;
  // The bits are copied, not converted: the word 0x3F800000 becomes 1.0.
  std::memcpy(&f, &bits, 4);
  return f;
}

// The member-handler table: flag and name.
// The names come from the name pool: no text is made per dispatch.
struct Handler {
  std::uint32_t flag;
  StringCode code;
  const GWStringC& name() const { return *StringPool::GetString(code); }
};
// Dispatch, the class step, KelNoteMemberSet and KelHasEventHandler all walk this table, so a new
// row reaches all four. Each row carries one single bit, because a dispatch matches rows by
// testing bits.
const Handler kHandlers[] = {
    {0x2, SC_onEnterFrame},     {0x400, SC_onPress},     {0x800, SC_onRelease},     {0x1000, SC_onReleaseOutside},
    {0x10, SC_onMouseDown},     {0x20, SC_onMouseUp},    {0x8, SC_onMouseMove},     {0x80, SC_onKeyUp},
    {0x40, SC_onKeyDown},       {0x1, SC_onLoad},        {0x4, SC_onUnload},        {0x100, SC_onData},
    {0x2000, SC_onRollOver},    {0x4000, SC_onRollOut},  {0x10000, SC_onDragOut},   {0x8000, SC_onDragOver},
    {0x80000, SC_onMouseWheel},
};

KelValue* MovieClipPrototype() { return KelBuiltinPrototype(*StringPool::GetString(SC_movieclip)); }

// --- display lists -------------------------------------------------------------------

void Unlink(KelDisplayList* list, KelCIH* c) {
  if (c->prev) c->prev->next = c->next; else if (list && list->first == c) list->first = c->next;
  if (c->next) c->next->prev = c->prev;
  c->prev = c->next = nullptr;
}

// Inserts after the last instance whose depth is below the new one.
void Insert(KelDisplayList* list, KelCIH* c) {
  int depth = c->Depth();
  KelCIH* after = nullptr;
  // Stops at the first depth that is not lower, so a newcomer goes in front of an instance at the
  // same depth. With depths 1, 3 and 5, a new 3 lands between the 1 and the old 3.
  for (KelCIH* p = list->first; p && p->Depth() < depth; p = p->next) after = p;
  c->prev = after;
  c->next = after ? after->next : list->first;
  if (c->next) c->next->prev = c;
  if (after) after->next = c; else list->first = c;
}

// Compares addresses and does not read c, so a walk may ask about a neighbour it saved before
// script ran. Null is in no list.
bool InList(KelDisplayList* list, KelCIH* c) {
  for (KelCIH* p = list->first; p; p = p->next)
    if (p == c) return true;
  return false;
}

// A null parent stands for the levels, whose list is the pool's root. A parent of a kind without
// children gives null.
KelDisplayList* ListOf(KelCIH* parent) { return parent ? parent->Children() : (g_kelPool ? &g_kelPool->root : nullptr); }

KelCIH* AtDepth(KelDisplayList* list, int depth) {
  for (KelCIH* p = list->first; p; p = p->next)
    if (p->Depth() == depth) return p;
  return nullptr;
}

// The name leaves the parent's variables when it maps to the instance (or
// always, for the goto rebuild).
void ForgetName(KelCIH* c, bool always) {
  if (!c->parent || c->name.Size() == 0) return;
  KelNativeHash* h = c->parent->GetHash();
  if (!h) return;
  if (always || h->Get(c->name) == c) h->Remove(c->name);
}

void ReleaseList(KelDisplayList* list, bool deep) {
  while (KelCIH* c = list->first) {
    // Held for the whole pass, since the removal gives up the list's reference and c is still used
    // below.
    c->AddRef();
    if (c->IsDefined()) {
      ForgetName(c, false);
      KelRemove(c);
    } else {
      Unlink(list, c);
      c->Release();  // the list's reference
    }
    if (deep) {
      c->SetPinCount(0);
      KelUnload(c, true);
    }
    // Waits for an empty value stack: a running script's stack may hold values that are still
    // pending, and a flush would free them.
    if (In().stackSize() == 0) KelFlushPending();
    // A removal leaves the instance off the list; anything else would loop.
    if (list->first == c) {
      Unlink(list, c);
      c->Release();
    }
    c->Release();
  }
}

// --- the queue ---------------------------------------------------------------------

void ReleaseEntry(KelQueueEntry& e) {
  if (e.target) e.target->Release();
  if (e.thisValue) e.thisValue->Release();
  if (e.function) e.function->Release();
  // Blanked so that the sweep at the end of a queue run can release the slot again without
  // dropping a reference twice.
  e = KelQueueEntry();
}

KelQueueEntry* NewEntry(bool front) {
  KelAnimationPoolData* p = g_kelPool;
  // Counts positions, not waiting entries: those already run keep theirs until the ring is reset
  // at the end of a run.
  if (!p || p->tail - p->head >= p->ringCapacity) {
    if (p) KelTrace("KelAnimationPool: action queue full, entry dropped\n");
    return nullptr;
  }
  // head and tail are running positions and not slots. Putting an entry in front moves head down,
  // below zero if need be.
  long at = front ? --p->head : p->tail++;
  // The added capacity keeps the slot from being negative. Position -1 in a ring of 8 gives -1 % 8
  // = -1, then 7, the last slot. CreatePool makes the capacity at least 1, so the division is
  // defined.
  long slot = ((at % p->ringCapacity) + p->ringCapacity) % p->ringCapacity;
  KelQueueEntry& e = p->ring[slot];
  e = KelQueueEntry();
  // The entry runs later, so it keeps the input event of this moment. KelRunQueue puts it back
  // before the entry runs.
  e.word = In().inputEvent;
  return &e;
}

KelQueueEntry& EntryAt(long at) {
  KelAnimationPoolData* p = g_kelPool;
  return p->ring[((at % p->ringCapacity) + p->ringCapacity) % p->ringCapacity];
}

void DropQueuedBlocksOf(KelCIH* c) {
  KelAnimationPoolData* p = g_kelPool;
  for (long at = p->head; at < p->tail; ++at) {
    KelQueueEntry& e = EntryAt(at);
    if (e.kind == 0 && e.target == c) {
      ReleaseEntry(e);
      // Set after the release, which resets the kind. The slot stays where it is and KelRunQueue
      // skips it, since closing the gap would shift the positions of a walk in progress.
      e.kind = -1;
    }
  }
}

// --- instance sets ---------------------------------------------------------------------

void Forget(KelValue*& slot, KelValue* v) {
  if (slot == v) {
    // The slot is emptied before the release, so anything the release sets off finds it empty
    // already.
    slot = nullptr;
    v->Release();
  }
}

void LeaveSets(KelCIH* c) {
  KelAnimationPoolData* p = g_kelPool;
  if (!p) return;
  p->buttons.Remove(c);
  p->eventClips.Remove(c);
  p->keyListeners.Remove(c);
  p->mouseListeners.Remove(c);
  Forget(p->pressed, c);
  Forget(p->over, c);
  for (int i = 0; i < p->hitCount;) {
    if (p->hits[i].button == c) {
      c->Release();
      // The last hit fills the gap and i stays, so that the moved hit is looked at too.
      p->hits[i] = p->hits[--p->hitCount];
    } else {
      ++i;
    }
  }
  for (int i = 0; i < p->freshCount;) {
    if (p->fresh[i] == c) {
      c->Release();
      // Closed by shifting and not by swapping, because KelProcessNewInstances takes instances
      // from the front in the order they were placed.
      for (int j = i + 1; j < p->freshCount; ++j) p->fresh[j - 1] = p->fresh[j];
      --p->freshCount;
    } else {
      ++i;
    }
  }
}

// Empties the slot but keeps its argument array, which the next timer in this slot uses and
// DestroyPool frees. The in-use count has to follow, because RunTimers uses it to know when to
// stop looking.
void ReleaseTimer(KelIntervalTimer& t) {
  if (t.function) t.function->Release();
  if (t.thisObject) t.thisObject->Release();
  for (int i = 0; i < t.argc; ++i) t.args[i]->Release();
  t.function = t.thisObject = nullptr;
  t.argc = 0;
  t.inUse = false;
  --g_kelPool->timersInUse;
}

KelValue* DefiningTimeline(KelValue* f) {
  if (!f || f->GetType() != KEL_TYPE_SCRIPT_FUNCTION) return nullptr;
  return static_cast<KelScriptFunctionBase*>(f)->GetTarget();
}

// Null counts as gone, and DefiningTimeline answers null for native functions. Callers therefore
// rule those out first, or a native timer would be dropped.
bool TimelineGone(KelValue* t) {
  return !t || !t->IsDefined() || t->GetType() == KEL_TYPE_CIH_WAITING_LEVEL;
}

// --- character instances ---------------------------------------------------------------

KelCharacterInst* NewInstance(const KelCharacterRef& ch, int* code) {
  switch (ch.Type()) {
    case KEL_CHAR_SHAPE: *code = KEL_TYPE_CIH_SHAPE; return new KelCharacterShapeInst();
    case KEL_CHAR_EDIT_TEXT: *code = KEL_TYPE_CIH_TEXT_FIELD; return new KelCharacterTextInst();
    case KEL_CHAR_BUTTON: *code = KEL_TYPE_CIH_BUTTON; return new KelCharacterButtonInst();
    case KEL_CHAR_SPRITE: {
      *code = KEL_TYPE_CIH_SPRITE;
      auto* s = new KelCharacterSpriteInst();
      // Built in place on the runtime's allocator, so the destructor of KelCharacterInst has to
      // take it down by hand in the same two steps.
      s->variables = new (KelMemAlloc(sizeof(KelNativeHash))) KelNativeHash(8);
      if (KelValue* proto = MovieClipPrototype()) s->variables->Set__Proto__(proto);
      return s;
    }
    case KEL_CHAR_MORPH: *code = KEL_TYPE_CIH_MORPH; return new KelCharacterMorphInst();
    case KEL_CHAR_STATIC_TEXT: *code = KEL_TYPE_CIH_STATIC_TEXT; return new KelCharacterStaticTextInst();
    default: return nullptr;  // fonts, sounds, images and movies are not placed
  }
}

void ReadColour(KelMovieImage* m, std::uint32_t off, float* out) {
  std::uint32_t mul = U32(m, off), add = U32(m, off + 4);
  // Words 0xAARRGGBB: A, R, G, B in that order.
  for (int i = 0; i < 4; ++i) {
    // The shifts run 24, 16, 8, 0. The first word 0xFF804020 gives 1.0, 0.502, 0.251 and 0.125 in
    // entries 0 to 3, and the second word fills entries 4 to 7 in the same way.
    int shift = 24 - 8 * i;
    out[i] = static_cast<float>((mul >> shift) & 0xff) / 255.0f;
    out[4 + i] = static_cast<float>((add >> shift) & 0xff) / 255.0f;
  }
}

void ReadMatrix(KelMovieImage* m, std::uint32_t off, float* out) {
  // Six floats take 24 bytes, which is why a place record with its matrix at offset 16 has its
  // colour at 40.
  for (int i = 0; i < 6; ++i) out[i] = F32(m, off + 4u * static_cast<unsigned>(i));
}

void SetButtonState(KelCIH* button, int state);
void ClassStep(KelCIH* c);

// Places every character the records of frame `frame` name; see Advance.
void ApplyFrame(KelCIH* c, int frame);
void RunInitActionsOf(KelMovieImage* movie, int index, KelCIH* target);

// Runs a block as a top-level run with its register window.
void RunBlock(KelMovieImage* movie, std::uint32_t block, KelCIH* target) {
  if (!block) return;
  In().runTopLevel(&movie->Code(), movie->Bytes() + block, target);
}

void Register(KelCIH* c, bool fresh) {
  KelAnimationPoolData* p = g_kelPool;
  // A repeated placement of a live instance changes nothing here, so its initialize and construct
  // code does not run a second time.
  if (!fresh || !p) return;
  int type = c->GetType();
  if (type == KEL_TYPE_CIH_BUTTON) {
    if (!p->buttons.Contains(c)) p->buttons.Add(c);
  } else if (type == KEL_TYPE_CIH_SPRITE || type == KEL_TYPE_CIH_MOVIE) {
    if (p->eventClips.Contains(c)) return;
    // KelDispatch calls these two at once and does not queue them, so script runs here and may
    // remove the clip.
    KelDispatch(c, KEL_EVENT_INITIALIZE, In().inputEvent, true);
    KelDispatch(c, KEL_EVENT_CONSTRUCT, In().inputEvent, true);
    // Asked for after the dispatches, as their script may have taken the instance away.
    KelCharacterSpriteInstBase* s = c->Sprite();
    if (s && s->clipActions) {
      // The clip actions start with a count and the offset of the entries. Each entry is 12 bytes:
      // the event bits, a key and the block's offset. One entry with an input event is enough for
      // a place among the event clips.
      std::uint32_t n = U32(s->clipActionMovie, s->clipActions), e = U32(s->clipActionMovie, s->clipActions + 4);
      for (std::uint32_t i = 0; i < n; ++i)
        if (U32(s->clipActionMovie, e + 12 * i) & KEL_EVENT_INPUT) {
          p->eventClips.Add(c);
          break;
        }
    }
  } else if (type == KEL_TYPE_CIH_TEXT_FIELD && p->textFieldWheel) {
    p->mouseListeners.Add(c);
    p->eventClips.Add(c);
  }
}

void AddFresh(KelCIH* c) {
  KelAnimationPoolData* p = g_kelPool;
  // With the list full the instance stays placed but is not noted, so KelProcessNewInstances will
  // not give it its first step.
  if (p->freshCount >= p->freshCapacity) {
    KelTrace("KelAnimationPool: new-instance list full\n");
    return;
  }
  c->AddRef();
  p->fresh[p->freshCount++] = c;
}

}  // namespace

// --- KelCharacterRef / instances ---------------------------------------------------------

int KelCharacterRef::Type() const { return movie && offset ? static_cast<int>(movie->U32(offset)) : 0; }

void* KelCharacterInst::operator new(std::size_t size) { return KelMemAlloc(static_cast<unsigned>(size)); }
void KelCharacterInst::operator delete(void* block, std::size_t size) {
  KelMemFreeSized(block, static_cast<unsigned>(size));
}

KelCharacterInst::~KelCharacterInst() {
  if (variables) {
    // References go first, then the destructor, then the block, since the table was built in place
    // and delete would not match its allocation.
    variables->ClearReferences();
    variables->~KelNativeHash();
    KelMemFree(variables);
  }
  // Gives back the count that KelPlace took when it placed a character of an owned movie.
  if (holdsOwned) character.movie->ReleaseOwned();
}

void KelCharacterInst::ClearVariables() {
  if (variables) variables->Empty();
  released = true;
}

void KelCharacterButtonInst::ReleaseChildren() { ReleaseList(&list, false); }
void KelCharacterSpriteInstBase::ReleaseChildren() { ReleaseList(&list, false); }

int KelCharacterSpriteInstBase::FrameCount() const {
  return static_cast<int>(character.movie->U32(character.offset + 8));
}

KelCharacterAnimationInst::~KelCharacterAnimationInst() {
  // Pairs with the reference taken in KelAttachMovie, which holds the entry whose image this
  // instance reads its timeline from.
  if (movieEntry) KelMovieRelease(movieEntry);
}

// --- KelCIH ---------------------------------------------------------------------------

KelCIH::KelCIH(int type) : KelValueGC(type, 0) {}

KelCIH* KelCIH::Create(int type) { return new KelCIH(type); }

int KelCIH::Depth() const {
  // A signed 17-bit field.
  return static_cast<int>(placement << 15) >> 15;
}
// The upper 15 bits of the word stay as they are. A depth out of range wraps: 65536 reads back as
// -65536.
void KelCIH::SetDepth(int depth) { placement = (placement & ~0x1ffffu) | (static_cast<std::uint32_t>(depth) & 0x1ffffu); }

// Answers null once the instance is gone, which is why callers ask again after running script and
// do not go on with an old pointer.
KelCharacterSpriteInstBase* KelCIH::Sprite() const {
  int t = GetType();
  return instance && (t == KEL_TYPE_CIH_SPRITE || t == KEL_TYPE_CIH_MOVIE)
             ? static_cast<KelCharacterSpriteInstBase*>(instance)
             : nullptr;
}
KelCharacterButtonInst* KelCIH::Button() const {
  return instance && GetType() == KEL_TYPE_CIH_BUTTON ? static_cast<KelCharacterButtonInst*>(instance) : nullptr;
}
KelDisplayList* KelCIH::Children() const {
  if (KelCharacterSpriteInstBase* s = Sprite()) return &s->list;
  if (KelCharacterButtonInst* b = Button()) return &b->list;
  return nullptr;
}

KelNativeHash* KelCIH::GetHash() {
  if (!instance || GetType() == KEL_TYPE_CIH_WAITING_LEVEL) return nullptr;
  return instance->variables;
}

void KelCIH::Destroy() {
  // Without events, so no unload handler runs on a handle about to be deleted, and the handle
  // cannot go into the sprite cache.
  KelUnload(this, false);
  // An instance alone on its list has no neighbours, so the list's first entry has to be compared
  // as well. The same test recurs wherever code asks whether a handle is listed.
  if (KelDisplayList* list = ListOf(parent); list && (prev || next || list->first == this)) Unlink(list, this);
  ReleaseChildren();
  ClearReferences();
  delete this;
}

void KelCIH::ReleaseChildren() {
  if (instance) instance->ReleaseChildren();
}

void KelCIH::ClearReferences() {
  if (instance) instance->ClearVariables();
  if (KelCIH* p = parent) {
    // Emptied before the release, so a release that comes back to this handle finds no parent to
    // drop again.
    parent = nullptr;
    p->Release();
  }
}

KelCIH::~KelCIH() { delete instance; }

void KelCIH::Trace() {
  KelTraceChild(parent);
  if (KelNativeHash* h = GetHash()) h->Trace();
  if (KelDisplayList* list = Children())
    for (KelCIH* c = list->first; c; c = c->next) KelTraceChild(c);
}

void KelRenameClip(KelCIH* c, const GWStringC& text) {
  // Has to come before the assignment, because the entry is looked up under the old name.
  ForgetName(c, false);
  c->name = text;
  if (c->parent && c->parent->GetHash() && c->name.Size()) c->parent->GetHash()->Set(c->name, c);
}

KelCIH* KelChildAtDepth(KelCIH* parent, int depth) {
  KelDisplayList* list = ListOf(parent);
  return list ? AtDepth(list, depth) : nullptr;
}

void KelRelink(KelCIH* c, int depth) {
  KelDisplayList* list = ListOf(c->parent);
  if (!list || !InList(list, c)) {
    // Off the list there is no order to keep, so the new depth is simply noted.
    c->SetDepth(depth);
    return;
  }
  Unlink(list, c);
  // Changed while the instance is off the list. Insert and the merge in Reconcile rely on the list
  // being sorted by depth.
  c->SetDepth(depth);
  Insert(list, c);
}

// --- special names and texts -------------------------------------------------------------

namespace {

KelCIH* AsClip(KelValue* v) {
  return v && KelIsDisplayType(v->GetType()) ? static_cast<KelCIH*>(v) : nullptr;
}

KelCIH* LevelRoot(KelCIH* c) {
  // The limit ends the climb if the parents ever form a ring.
  for (int hops = 0; c && c->parent && hops < 4096; ++hops) c = c->parent;
  return c;
}

KelValue* StageSpecialName(KelValue* o, const GWStringC& name, KelValue* place) {
  const char* n = name.c_str();
  // The digits after the prefix are the level number: _level12 gives level 12, and a bare _level
  // gives 0. KelLevel makes the level when there is none yet.
  if (!std::strncmp(n, "_level", 6)) return g_kelPool ? KelLevel(std::atoi(n + 6)) : nullptr;
  if (!std::strcmp(n, "_root") || !std::strcmp(n, "_parent")) {
    // place, when given, decides where the name is read from, and o serves otherwise.
    KelValue* at = place ? place : o;
    KelCIH* c = at && at->IsDefined() ? AsClip(at) : nullptr;
    if (n[1] == 'p') return c ? c->parent : nullptr;  // a plain object has no parent
    if (!c) {
      // Outside a clip: the running function's level root, else level 0.
      KelActionInterpreter* in = KelActionInterpreter::Get();
      KelCIH* root = in && in->currentFunction ? in->currentFunction->GetLevelRoot() : nullptr;
      // Lets a function called without a clip still reach the level its movie runs in, and not
      // level 0 in every case.
      if (root && root->IsDefined()) return LevelRoot(root);
      return g_kelPool ? KelLevel(0) : nullptr;
    }
    return LevelRoot(c);
  }
  return g_chainSpecialName ? g_chainSpecialName(o, name, place) : nullptr;
}

void DisplayText(KelValue* v, GWStringC& out) { KelTargetPath(static_cast<KelCIH*>(v), out); }

}  // namespace

namespace {
// Collected from the leaf up, then joined root first. An unnamed instance
// met on the way is named after its depth, and known by that name since.
void PathOf(KelCIH* c, GWStringC& out, bool slash) {
  KelCIH* chain[256];
  int n = 0;
  for (KelCIH* p = c; p && n < 256; p = p->parent) chain[n++] = p;
  out = GWStringC();
  for (int i = n - 1; i >= 0; --i) {
    KelCIH* link = chain[i];
    // The top of the chain is written as a level. Clip b in clip a on level 0 gives _level0.a.b
    // or, with slashes, /a/b. On level 2 the slash form is _level2/a/b, and level 0 itself comes
    // out empty and is turned into a single slash at the end.
    if (i == n - 1) {
      if (!slash) out.Format("_level%d", link->Depth());
      else if (link->Depth() != 0) out.Format("_level%d", link->Depth());
      continue;
    }
    if (!link->name.Size()) {
      GWStringC made;
      made.Format("instance%ld", static_cast<long>(link->Depth()));
      // Renaming also enters the name in the parent's variables, so the path built here can be
      // looked up afterwards.
      KelRenameClip(link, made);
    }
    out.Append(slash ? "/" : ".");
    out.Append(link->name);
  }
  if (slash && !out.Size()) out = GWStringC("/");
}
}  // namespace

void KelTargetPath(KelCIH* c, GWStringC& out) { PathOf(c, out, false); }
void KelSlashPath(KelCIH* c, GWStringC& out) { PathOf(c, out, true); }

// --- dispatch -------------------------------------------------------------------------------

bool KelQueueBlock(KelCIH* target, KelMovieImage* movie, std::uint32_t block, bool front) {
  KelQueueEntry* e = NewEntry(front);
  if (!e) return false;
  e->kind = 0;
  KelCharacterSpriteInstBase* s = target->Sprite();
  // Remembers how the sprite stood when the block was queued. KelRunQueue runs a block with a
  // negative stamp just when the sprite is still on that frame.
  e->stamp = s ? s->actionStamp : 0;
  e->movie = movie;
  e->block = block;
  target->AddRef();
  e->target = target;
  return true;
}

bool KelQueueCall(KelValue* thisValue, KelValue* function, int argc, bool front) {
  KelQueueEntry* e = NewEntry(front);
  if (!e) return false;
  e->kind = 1;
  // Neither value is checked, so both must be given. The entry holds them until ReleaseEntry.
  thisValue->AddRef();
  function->AddRef();
  e->thisValue = thisValue;
  e->function = function;
  e->argc = argc;
  return true;
}

bool KelDispatch(KelCIH* c, std::uint32_t flag, std::uint32_t word, bool withMembers) {
  // Text fields get nothing from here, and neither does a handle that is no longer live.
  if (!c->Live() || c->GetType() == KEL_TYPE_CIH_TEXT_FIELD) return false;
  bool any = false;
  KelCharacterSpriteInstBase* s = c->Sprite();
  if (s && s->clipActions) {
    KelMovieImage* m = s->clipActionMovie;
    std::uint32_t n = U32(m, s->clipActions), entries = U32(m, s->clipActions + 4);
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint32_t e = entries + 12 * i;
      std::uint32_t events = U32(m, e), key = U32(m, e + 4), block = U32(m, e + 8);
      if (!(events & flag)) continue;
      if (flag == KEL_EVENT_KEY_PRESS) {
        // The key is kept in the event word from bit 17 up: a word of 65 << 17 matches an entry
        // whose key is 65.
        if ((word >> 17) == key) any |= KelQueueBlock(c, m, block, true);
      } else if (flag == KEL_EVENT_ENTER_FRAME) {
        // Put in front, so it runs ahead of frame code already waiting. Each later one goes before
        // the earlier ones, so a child, advanced after its parent, has its block run first.
        any |= KelQueueBlock(c, m, block, true);
      } else if (flag == KEL_EVENT_INITIALIZE || flag == KEL_EVENT_CONSTRUCT || flag == KEL_EVENT_UNLOAD) {
        // These three run at once through a temporary function. Queued, an unload block would find
        // its instance gone, and initialize and construct would come after the rest of the
        // placement.
        KelScriptFunctionByteCodeBlock* f = KelScriptFunctionByteCodeBlock::Create(
            &m->Code(), m->Bytes() + block, -1, c, flag == KEL_EVENT_INITIALIZE ? "onLoad" : "onUnload");
        f->AddRef();
        KelCallFunctionValue(f, c, 0);
        // Drops the call's result, which nobody here reads.
        In().stackPop();
        f->Release();
        any = true;
      } else {
        any |= KelQueueBlock(c, m, block, false);
      }
    }
  }
  if (!withMembers) return any;
  KelNativeHash* own = c->GetHash();
  for (const Handler& h : kHandlers) {
    if (!(h.flag & flag)) continue;
    KelValue* f = own ? own->Get(h.name()) : nullptr;
    // Remembered before the search along the chain, since a handler of the clip's own is used as
    // it is, whatever timeline it was defined on.
    bool inherited = !f;
    // Along the prototype chain, past the own members just read.
    KelValue* proto = own ? own->Get__Proto__() : nullptr;
    for (int links = 0; !f && proto && links <= kKelMaxChainLinks; ++links) {
      KelNativeHash* ph = proto->GetHash();
      if (!ph) break;
      f = ph->Get(h.name());
      proto = ph->Get__Proto__();
    }
    if (!f || !f->IsDefined()) continue;
    int type = f->GetType();
    // Any other kind of value under a handler's name is passed over.
    if (type != KEL_TYPE_SCRIPT_FUNCTION && type != KEL_TYPE_NATIVE_FUNCTION) continue;
    KelValue* use = f;
    // A handler inherited from another timeline runs as this clip's own.
    if (inherited && type == KEL_TYPE_SCRIPT_FUNCTION && DefiningTimeline(f) != c && AsClip(DefiningTimeline(f))) {
      if (KelScriptFunctionBase* copy = static_cast<KelScriptFunctionBase*>(f)->Clone(c)) use = copy;
    }
    // Handlers found as members go to the front of the queue. Roll over and roll out are appended
    // and so run in the order in which they were dispatched.
    bool back = h.flag == KEL_EVENT_ROLL_OVER || h.flag == KEL_EVENT_ROLL_OUT;
    any |= KelQueueCall(c, use, 0, !back);
  }
  return any;
}

// --- place ---------------------------------------------------------------------------------

KelCIH* KelPlace(KelCIH* parent, const KelPlaceArgs& a, bool* made) {
  if (made) *made = false;
  KelDisplayList* list = ListOf(parent);
  if (!list || !a.character.movie || !a.character.offset) return nullptr;
  // A sprite that places itself would nest without end; the tree stops at
  // a depth no real movie reaches, so every walk over it stays shallow.
  int nesting = 0;
  for (KelCIH* p = parent; p; p = p->parent)
    if (++nesting > kKelMaxNesting) {
      KelTrace("KelAnimationPool: instances nested deeper than %d, nothing placed\n", kKelMaxNesting);
      return nullptr;
    }
  // An unloaded handle of the same name is looked for first, whatever its depth, so that script
  // still holding it reaches the new instance. Failing that, whatever stands at the depth counts.
  KelCIH* found = nullptr;
  if (a.name && *a.name)
    for (KelCIH* p = list->first; p; p = p->next)
      if (!p->IsDefined() && p->name == a.name) {
        found = p;
        break;
      }
  if (!found) found = AtDepth(list, a.depth);
  KelCIH* c = nullptr;
  bool fresh = false;
  if (found && a.replace) {
    found->AddRef();
    ForgetName(found, false);
    KelRemove(found);
    // The removal normally unlinks the handle. If it is still listed, it is taken off here so that
    // the depth is free for the new instance.
    if (found->prev || found->next || list->first == found) {
      Unlink(list, found);
      found->Release();
    }
    found->Release();
    found = nullptr;
  }
  if (found && found->IsDefined()) {
    c = found;
  } else {
    int code = 0;
    KelCharacterInst* inst = NewInstance(a.character, &code);
    if (!inst) return nullptr;
    inst->character = a.character;
    // A duplicate of a made character shares it: one count each.
    if (a.character.movie->IsOwned()) {
      a.character.movie->AddOwnedRef();
      inst->holdsOwned = true;
    }
    KelCharacterSpriteInstBase* parentSprite = parent ? parent->Sprite() : nullptr;
    // Reconcile later compares this frame with the record's to tell whether the instance came from
    // the same placement.
    inst->placedFrame = parentSprite ? parentSprite->currentFrame : -1;
    // Only a handle of the same name is revived, with no name counting as the empty text. One that
    // script knows by another name stays unloaded.
    if (found && found->name == (a.name ? a.name : "")) {
      // Revived: the same handle comes back with a new instance.
      c = found;
      c->SetDefined(true);
      c->SetTypeCode(code);
      if (c->Depth() != a.depth) {
        Unlink(list, c);
        c->SetDepth(a.depth);
        Insert(list, c);
      }
    } else {
      c = KelCIH::Create(code);
      c->SetDepth(a.depth);
      c->AddRef();  // the display list's reference
      // An unloaded handle may still stand at this depth. Insert puts the new one in front of it,
      // so AtDepth finds the new one.
      Insert(list, c);
    }
    c->instance = inst;
    c->SetPlacedFrame(inst->placedFrame < 0 ? KelCIH::kNoFrame : inst->placedFrame);
    c->SetPinCount(1);
    fresh = true;
    // These two kinds still need a first step: a sprite its first frame, a button its first state.
    // KelProcessNewInstances gives it.
    if (code == KEL_TYPE_CIH_SPRITE || code == KEL_TYPE_CIH_BUTTON) AddFresh(c);
    if (a.name && *a.name) {
      c->name = GWStringC(a.name);
      if (parent && parent->GetHash()) parent->GetHash()->Set(c->name, c);
    }
  }
  // The common tail.
  if (c->parent != parent) {
    // The new parent is counted before the old one is released.
    if (parent) parent->AddRef();
    KelCIH* old = c->parent;
    c->parent = parent;
    if (old) old->Release();
  }
  c->instance->clipDepth = a.clipDepth;
  if (fresh && c->GetType() == KEL_TYPE_CIH_TEXT_FIELD) KelTextFieldPlaced(c, g_kelPool->textFieldWheel);
  // State 0 means that no state has been shown yet, so the children of state 1 are placed now.
  if (c->GetType() == KEL_TYPE_CIH_BUTTON && c->Button()->state == 0) SetButtonState(c, 1);
  if (a.colour) std::memcpy(c->colour, a.colour, sizeof c->colour);
  if (a.matrix) std::memcpy(c->matrix, a.matrix, sizeof c->matrix);
  if (KelCharacterSpriteInstBase* s = c->Sprite(); s && a.clipActions) {
    s->clipActionMovie = a.clipActionMovie;
    s->clipActions = a.clipActions;
  }
  if (a.ratio && c->GetType() == KEL_TYPE_CIH_MORPH) static_cast<KelCharacterMorphInst*>(c->instance)->ratio = *a.ratio;
  Register(c, fresh);
  // Tested again because Register may have run script that removed the clip.
  if (c->Sprite() && c->Live()) {
    // The members are copied before the class step, so the class's constructor can already read
    // them.
    if (a.initObject && a.initObject->GetHash()) {
      KelNativeHash* h = a.initObject->GetHash();
      for (int i = h->FirstUsed(); i >= 0; i = h->NextUsed(i)) {
        const GWStringC& key = h->ItemAt(i).key;
        // The clip's own chain is set by ClassStep, so the source object's links are left out.
        if (key == "__proto__" || key == "prototype") continue;
        In().setVariable(c, nullptr, key, h->GetAt(i), true, false, true);
      }
    }
    ClassStep(c);
  }
  if (made) *made = fresh;
  return c;
}

namespace {

// Gives a placed sprite its prototype chain, runs the constructor of the class registered for its
// export name, and enters it among the event clips when a handler is found on the chain. Sprites
// that own their character are left alone.
void ClassStep(KelCIH* c) {
  KelCharacterSpriteInstBase* s = c->Sprite();
  if (!s || s->ownsCharacter || !s->variables) return;
  KelValue* mcProto = MovieClipPrototype();
  s->variables->SetPrototype(KelPrototype::Create(8));
  s->variables->Set__Proto__(mcProto);
  KelMovieImage* m = s->character.movie;
  for (int i = 0; i < m->ExportCount(); ++i) {
    // The first export name of the character decides. The loop ends there whether or not a class
    // is registered for it.
    if (m->ExportIndex(i) != s->character.index) continue;
    KelNativeHash* classes = KelRegisteredClasses();
    KelValue* cls = classes ? classes->Get(GWStringC(m->ExportName(i))) : nullptr;
    if (cls && cls->IsDefined()) {
      KelValue* proto = cls->GetHash() ? cls->GetHash()->GetPrototype() : nullptr;
      if (proto && proto->IsDefined()) s->variables->Set__Proto__(proto);
      // The first frame is applied before the constructor runs, so the constructor finds the
      // clip's children in place.
      KelAdvance(c);
      c->SetInheritsFlag(1);
      // Class and clip are both held, since the constructor may remove the clip or register
      // another class.
      cls->AddRef();
      c->AddRef();
      KelActionInterpreter& in = In();
      // The constructor gets a register window of its own, closed again right after the call.
      int window = in.openRegisterWindow();
      KelCallFunctionValue(cls, c, 0);
      in.stackPop();
      in.closeRegisterWindow(window);
      c->Release();
      cls->Release();
    }
    break;
  }
  // The constructor may have removed the clip, and then s would point to nothing. This test has to
  // come before the table is read again.
  if (!c->Live() || !g_kelPool || g_kelPool->eventClips.Contains(c)) return;
  // Looks along the chain and not at the clip's own members. Those set later are noticed by
  // KelNoteMemberSet.
  KelValue* p = s->variables->Get__Proto__();
  for (int links = 0; p && links < kKelMaxChainLinks; ++links) {
    KelNativeHash* h = p->GetHash();
    if (!h) break;
    for (const Handler& hd : kHandlers)
      if (h->Get(hd.name())) {
        g_kelPool->eventClips.Add(c);
        return;
      }
    p = h->Get__Proto__();
  }
}

void SetButtonState(KelCIH* button, int state) {
  KelCharacterButtonInst* b = button->Button();
  if (!b || b->state == state) return;
  // Set before anything is placed, so a nested call for the same state returns at once.
  b->state = state;
  ReleaseList(&b->list, false);
  KelMovieImage* m = b->character.movie;
  std::uint32_t n = U32(m, b->character.offset + 44), records = U32(m, b->character.offset + 48);
  for (std::uint32_t r = 0; r < n; ++r) {
    // A record takes 68 bytes: the states it belongs to, the character's index, six floats of
    // matrix at 12 and eight of colour at 36.
    std::uint32_t rec = records + 68 * r;
    // States are bits, so one record can belong to several of them.
    if (!(U32(m, rec) & static_cast<std::uint32_t>(state))) continue;
    KelPlaceArgs a;
    int index = static_cast<int>(U32(m, rec + 4));
    if (!m->Resolve(index, &a.character.movie, &a.character.index)) continue;
    a.character.offset = a.character.movie->CharacterOffset(a.character.index);
    float matrix[6], colour[8];
    ReadMatrix(m, rec + 12, matrix);
    for (int i = 0; i < 8; ++i) colour[i] = F32(m, rec + 36 + 4 * static_cast<unsigned>(i));
    // The record's number serves as the depth, so the children are stacked in the order of the
    // records.
    a.depth = static_cast<int>(r);
    a.matrix = matrix;
    a.colour = colour;
    KelPlace(button, a, nullptr);
    // Placing a child may run script that removes the button, and with it the list being filled.
    if (!button->Live()) return;
  }
}

// The init actions of the items of one frame that name a character.
void RunInitItems(KelMovieImage* m, std::uint32_t timeline, int frame, int index, KelCIH* target) {
  std::uint32_t frames = U32(m, timeline + 8), list = U32(m, timeline + 12);
  if (frame < 0 || static_cast<std::uint32_t>(frame) >= frames) return;
  // A timeline has its frame count at offset 8 and its frame table at 12. Each frame takes 8 bytes
  // there: the number of items and the offset of an array of item offsets.
  std::uint32_t items = U32(m, list + 8u * frame), array = U32(m, list + 8u * frame + 4);
  for (std::uint32_t i = 0; i < items; ++i) {
    std::uint32_t item = U32(m, array + 4 * i);
    if (U32(m, item) != 8) continue;
    auto named = static_cast<std::int32_t>(U32(m, item + 4));
    // A negative index asks for every block of the frame. A negative number in the item means that
    // its block has been run.
    if (named < 0 || (index >= 0 && named != index)) continue;
    // Marked before the run: a block that places its own character again
    // must not run itself twice.
    std::int32_t mark = -named - 1;
    // The mark is negative for any index from 0 up: 0 becomes -1 and 7 becomes -8. It is written
    // into the movie's own bytes, so a block runs once per loaded image and not once per instance.
    std::memcpy(m->Bytes() + item + 4, &mark, 4);
    RunBlock(m, U32(m, item + 8), target);
  }
}

// Runs the init blocks of exported packages, found by name, from the first frame of the main
// timeline. Calling it again costs no more than the scan, because blocks already run are marked.
void RunPackages(KelMovieImage* m, KelCIH* target) {
  for (int e = 0; e < m->ExportCount(); ++e) {
    if (!std::strstr(m->ExportName(e), "__Packages.")) continue;
    int index = m->ExportIndex(e);
    if (index < 0) break;
    RunInitItems(m, m->MovieCharacter(), 0, index, target);
  }
}

void RunInitActionsOf(KelMovieImage* movie, int index, KelCIH* target) {
  KelMovieImage* m = nullptr;
  int i = -1;
  // From here on m is the movie that holds the character, which need not be the one that asked for
  // it.
  if (!movie->Resolve(index, &m, &i)) return;
  RunPackages(m, target);
  std::uint32_t off = m->CharacterOffset(i);
  // For a sprite, the characters placed by its first frame have their blocks run before its own.
  // This goes one level down and does not repeat for the children's children.
  if (U32(m, off) == KEL_CHAR_SPRITE) {
    std::uint32_t frames = U32(m, off + 8), list = U32(m, off + 12);
    if (frames) {
      std::uint32_t items = U32(m, list), array = U32(m, list + 4);
      for (std::uint32_t k = 0; k < items; ++k) {
        std::uint32_t item = U32(m, array + 4 * k);
        if (U32(m, item) == 3 && (U32(m, item + 4) & 0x02))
          RunInitItems(m, m->MovieCharacter(), 0, static_cast<int>(U32(m, item + 12)), target);
      }
    }
  }
  RunInitItems(m, m->MovieCharacter(), 0, i, target);
}

void ApplyPlaceRecord(KelCIH* c, KelMovieImage* m, std::uint32_t item) {
  KelCharacterSpriteInstBase* s = c->Sprite();
  KelDisplayList* list = c->Children();
  std::uint32_t flags = U32(m, item + 4);
  int depth = static_cast<int>(U32(m, item + 8));
  int index = static_cast<int>(U32(m, item + 12));
  float matrix[6], colour[8];
  ReadMatrix(m, item + 16, matrix);
  ReadColour(m, item + 40, colour);
  float ratio = F32(m, item + 48);
  // Bit 0x02 means the record brings a character. With 0x01 alone it changes the instance already
  // at the depth.
  if (flags & 0x02) {
    // Init code comes before the placement, so a class it registers is there when ClassStep looks
    // for it. It may also remove c, hence the test that follows.
    RunInitActionsOf(m, index, c);
    if (!c->Live()) return;
    KelPlaceArgs a;
    if (!m->Resolve(index, &a.character.movie, &a.character.index)) return;
    a.character.offset = a.character.movie->CharacterOffset(a.character.index);
    a.depth = depth;
    // Optional parts are announced by flag bits: 0x04 matrix, 0x08 colour, 0x20 name, 0x80 clip
    // actions. The name points into the movie's bytes and is copied by KelPlace.
    std::uint32_t nameOff = (flags & 0x20) ? U32(m, item + 52) : 0;
    a.name = nameOff ? reinterpret_cast<const char*>(m->Bytes() + nameOff) : nullptr;
    std::int16_t clip;
    // The clip depth takes two bytes in the record and is signed. Reading a full word would take
    // in its neighbours.
    std::memcpy(&clip, m->Bytes() + item + 56, 2);
    a.clipDepth = clip;
    a.colour = (flags & 0x08) ? colour : nullptr;
    a.matrix = (flags & 0x04) ? matrix : nullptr;
    if (flags & 0x80) {
      a.clipActionMovie = m;
      a.clipActions = U32(m, item + 60);
    }
    a.ratio = &ratio;
    KelPlace(c, a, nullptr);
  } else if (flags & 0x01) {
    // A move record at an empty depth places nothing.
    KelCIH* at = AtDepth(list, depth);
    if (!at || !at->Live()) return;
    if (flags & 0x08) std::memcpy(at->colour, colour, sizeof colour);
    if (flags & 0x04) std::memcpy(at->matrix, matrix, sizeof matrix);
    if (KelCharacterSpriteInstBase* as = at->Sprite(); as && (flags & 0x80)) {
      as->clipActionMovie = m;
      as->clipActions = U32(m, item + 60);
    }
    if (at->GetType() == KEL_TYPE_CIH_MORPH) static_cast<KelCharacterMorphInst*>(at->instance)->ratio = ratio;
    if (at->Sprite()) ClassStep(at);
  }
  (void)s;
}

// Lets just the first background record reach the host. CreatePool and KelResetBackgroundColour
// clear it, after which the next record counts again.
bool g_backgroundSent = false;

// Carries out one frame's records in their order, with the frame's init code ahead of all of them.
// Ordinary frame code is left to QueueFrameActions, which callers run afterwards, so that code
// finds the whole frame placed.
void ApplyFrame(KelCIH* c, int frame) {
  KelCharacterSpriteInstBase* s = c->Sprite();
  KelMovieImage* m = s->character.movie;
  std::uint32_t timeline = s->character.offset;
  RunInitItems(m, timeline, frame, -1, c);
  if (!c->Live()) return;
  std::uint32_t list = U32(m, timeline + 12);
  std::uint32_t items = U32(m, list + 8u * frame), array = U32(m, list + 8u * frame + 4);
  // Live is asked on each round, because script run by a placement can remove this clip and the
  // list with it.
  for (std::uint32_t i = 0; i < items && c->Live(); ++i) {
    std::uint32_t item = U32(m, array + 4 * i);
    switch (U32(m, item)) {
      case 3: ApplyPlaceRecord(c, m, item); break;
      case 4: {
        KelCIH* at = AtDepth(&s->list, static_cast<int>(U32(m, item + 4)));
        if (at && at->Live()) {
          ForgetName(at, false);
          KelRemove(at);
        }
        break;
      }
      case 5:
        if (!g_backgroundSent) {
          g_backgroundSent = true;
          if (KelUserFunctions* f = KelHostFunctions(); f && f->setBackgroundColour)
            f->setBackgroundColour(U32(m, item + 4));
        }
        break;
      case 6: {
        KelMovieImage* sm = nullptr;
        int si = -1;
        if (m->Resolve(static_cast<int>(U32(m, item + 4)), &sm, &si))
          if (KelUserFunctions* f = KelHostFunctions(); f && f->startSound && sm->Handle(si))
            f->startSound(sm->Handle(si), 0);
        break;
      }
      default: break;
    }
  }
}

void QueueFrameActions(KelCIH* c, int frame) {
  KelCharacterSpriteInstBase* s = c->Sprite();
  KelMovieImage* m = s->character.movie;
  std::uint32_t list = U32(m, s->character.offset + 12);
  std::uint32_t items = U32(m, list + 8u * frame), array = U32(m, list + 8u * frame + 4);
  for (std::uint32_t i = 0; i < items; ++i) {
    std::uint32_t item = U32(m, array + 4 * i);
    // Appended, so the blocks of one frame run in the order of their records.
    if (U32(m, item) == 1) KelQueueBlock(c, m, U32(m, item + 4), false);
  }
}

}  // namespace

void KelResetBackgroundColour() { g_backgroundSent = false; }

// --- remove and unload -----------------------------------------------------------------

namespace {

// The instance goes; the handle keeps no instance.
void DestroyInstance(KelCIH* c) {
  KelCharacterInst* inst = c->instance;
  if (!inst) return;
  // The children go while the handle still reaches its instance.
  inst->ReleaseChildren();
  // An unload handler of a child may have emptied the handle already.
  if (c->instance != inst) return;
  // Variables are let go while the handle still points to the instance, and the pointer is cleared
  // before the delete, so the handle does not lead to a half-destroyed instance.
  inst->ClearVariables();
  c->instance = nullptr;
  delete inst;
}

bool IsLevelZero(const KelCIH* c) { return !c->parent && c->Depth() == 0; }

// A movie in a level or target whose code still has script functions goes
// into the removed-sprite cache instead of losing its instance: the
// functions' bodies live in its movie's bytes. Answers whether it was kept.
bool KeepForFunctions(KelCIH* c) {
  KelValueVector* cache = KelSpriteCache();
  if (In().shuttingDown || !cache || cache->IsVectorFull()) {
    // Records that functions remain although the instance goes. KelMakePlaceholder reads this mark
    // and then gives the next movie a new handle.
    c->state = (c->state & ~KelCIH::kKeptMask) | KelCIH::kNotKept;
    return false;
  }
  ReleaseList(&c->Sprite()->list, true);
  if (!c->instance) return false;
  c->instance->ClearVariables();
  // Functions only the variables held go now, unless a script is running
  // (its stack may hold values that are still pending); then the collection
  // asked for below finds them.
  if (In().stackSize() == 0) KelFlushPending();
  // Counted again after the children and variables have gone: functions held only by them may have
  // gone too, and then the caller destroys the instance in the usual way.
  if (!c->instance || c->FunctionCount() == 0) return false;
  c->state &= ~(KelCIH::kScriptTransform | KelCIH::kInherits | KelCIH::kKeptMask);
  c->state |= KelCIH::kKept;
  c->AddRef();  // the cache's
  cache->items[cache->count++] = c;
  // Functions that survive only in rings of references are found by a collection, which may bring
  // the count to zero and free the cached movie.
  KelRequestCollection();
  return true;
}

// A level leaves the cache: its instance (and with it the movie entry) goes.
void Finalise(KelValueVector* cache, int at) {
  auto* c = static_cast<KelCIH*>(cache->items[at]);
  // Off the cache before anything is destroyed, since the destruction may release other functions
  // and bring KelUncountLevelFunction back to this cache. The cache's reference is kept until the
  // last line.
  cache->RemoveAt(at);
  c->state &= ~KelCIH::kKeptMask;
  DestroyInstance(c);
  c->SetPinCount(0);
  // Off every display list and without an instance: script that still
  // holds it sees an unloaded clip.
  c->SetDefined(false);
  KelRequestCollection();
  c->Release();
}

}  // namespace

KelCIH* KelFunctionLevelRoot(KelValue* target) {
  // The movie whose code runs on the target: the nearest movie in a level
  // or target up its chain (a movie loaded into a clip counts for itself).
  if (KelCIH* c = AsClip(target)) {
    int hops = 0;
    for (KelCIH* p = c; p && hops < 4096; p = p->parent, ++hops)
      if (p->GetType() == KEL_TYPE_CIH_MOVIE) return p;
    return LevelRoot(c);
  }
  return g_kelPool ? KelLevel(0) : nullptr;
}

void KelCountLevelFunction(KelCIH* root) {
  // A count that reaches the field's top stays there: the level is then
  // never finalised early, at the price of staying cached until shutdown.
  if (root->FunctionCount() < static_cast<int>(KelCIH::kFunctionCountMask)) ++root->state;
}

void KelUncountLevelFunction(KelCIH* root) {
  int n = root->FunctionCount();
  // A count at the top has stopped counting, so it is not lowered. Zero is ruled out because the
  // decrement would then borrow from the flags above the count.
  if (n == 0 || n == static_cast<int>(KelCIH::kFunctionCountMask)) return;
  --root->state;
  // Just the step from 1 to 0 can free a cached movie.
  if (n != 1) return;
  KelValueVector* cache = KelSpriteCache();
  // A finalised level's variables may let go of other levels' last
  // functions in turn: each pass starts over.
  for (bool again = cache != nullptr; again;) {
    again = false;
    for (int i = 0; i < cache->count; ++i)
      if (static_cast<KelCIH*>(cache->items[i])->FunctionCount() == 0) {
        Finalise(cache, i);
        again = true;
        break;
      }
  }
}

int KelSpriteCacheCount() { return KelSpriteCache() ? KelSpriteCache()->count : 0; }
KelCIH* KelSpriteCacheAt(int index) {
  KelValueVector* cache = KelSpriteCache();
  return cache && index >= 0 && index < cache->count ? static_cast<KelCIH*>(cache->items[index]) : nullptr;
}

void KelUnload(KelCIH* c, bool withEvents) {
  if (!c->IsDefined() || !c->instance) return;
  // A kept handle has already lost its children and variables and must hold on to its instance.
  if (c->Kept()) return;
  // Leaves the buttons, listeners, hits and new-instance list before any unload handler runs, so
  // these no longer lead to the instance.
  LeaveSets(c);
  if (g_kelPool && c->GetType() == KEL_TYPE_CIH_MOVIE) {
    for (int i = 0; i < g_kelPool->timerSlots; ++i) {
      KelIntervalTimer& t = g_kelPool->timers[i];
      if (!t.inUse) continue;
      KelValue* tl = DefiningTimeline(t.function);
      // Timers go with the movie their function was defined on, and script timers whose timeline
      // is already gone go along. Native functions have no timeline and keep their timers.
      if (tl == c || (t.function && t.function->GetType() == KEL_TYPE_SCRIPT_FUNCTION && TimelineGone(tl)))
        ReleaseTimer(t);
    }
  }
  if (withEvents && c->GetType() == KEL_TYPE_CIH_SPRITE) {
    c->AddRef();
    // Members are left out here because KelDispatch would queue them, and the queue runs after the
    // instance has gone. The onUnload member is called directly below instead.
    KelDispatch(c, KEL_EVENT_UNLOAD, In().inputEvent, false);
    KelValue* f = c->instance ? KelGetMember(c, *StringPool::GetString(SC_onUnload)) : nullptr;
    if (f && f->IsDefined() &&
        (f->GetType() == KEL_TYPE_SCRIPT_FUNCTION || f->GetType() == KEL_TYPE_NATIVE_FUNCTION)) {
      f->AddRef();
      KelCallFunctionValue(f, c, 0);
      In().stackPop();
      f->Release();
    }
    c->Release();
    // The handler may itself have removed the clip, and then nothing is left to destroy.
    if (!c->instance) return;
  }
  // Kept only on an unload that has the handle live on: never on its
  // destruction.
  if (withEvents && c->GetType() == KEL_TYPE_CIH_MOVIE && !IsLevelZero(c) && c->FunctionCount() > 0 &&
      KeepForFunctions(c))
    return;
  c->SetPinCount(0);
  DestroyInstance(c);
  c->state &= ~(KelCIH::kScriptTransform | KelCIH::kInherits);
}

void KelRemove(KelCIH* c) {
  if (g_kelPool) Forget(g_kelPool->focused, c);
  // A load still on its way into this clip must not arrive after the clip has gone.
  KelCancelLoadInto(c);
  c->AddRef();
  KelUnload(c, true);
  KelDisplayList* list = ListOf(c->parent);
  // Asked after the unload, whose handlers may have taken the handle off the list already. Its
  // reference must be dropped once.
  bool listed = list && (c->prev || c->next || list->first == c);
  if (listed) {
    Unlink(list, c);
    // Only a level kept for its functions stays defined; one that could not
    // be kept has no instance and reads as unloaded.
    if (!c->Kept()) c->SetDefined(false);
    c->Release();  // the display list's reference
  }
  c->Release();
}

void KelRemoveClip(KelCIH* c) {
  // KelRemove leaves the name in the parent's variables, so it is taken out here, while the handle
  // still knows its parent.
  ForgetName(c, false);
  KelRemove(c);
}

// --- advance and goto ----------------------------------------------------------------------

void KelAdvance(KelCIH* c) {
  if (!c->Live()) return;
  int type = c->GetType();
  if (type == KEL_TYPE_CIH_BUTTON) {
    c->AddRef();
    for (KelCIH* child = c->Button() ? c->Button()->list.first : nullptr; child;) {
      KelCIH* next = child->next;
      if (child->Live()) KelAdvance(child);
      child = c->Button() && InList(&c->Button()->list, next) ? next : nullptr;
    }
    c->Release();
    return;
  }
  KelCharacterSpriteInstBase* s = c->Sprite();
  if (!s) return;
  c->AddRef();
  // Blocks queued while the stamp is 0 run whatever the frame. Frame code gets its own stamp
  // further down.
  s->actionStamp = 0;
  bool skip = false;
  if (s->Playing()) {
    int frames = s->FrameCount();
    int next = s->ownsCharacter ? 0 : s->currentFrame + 1;
    // A clip of one frame goes from -1 to 0 and is applied once. On the next tick next is 1, and
    // the clip stays on its frame without placing or queueing anything again.
    if (frames == 1 && next == 1) {
      s->currentFrame = 0;
      // Past the last frame the clip returns to frame 0. KelGoTo rebuilds the list and queues the
      // code itself, so the block below is skipped.
      skip = true;
    } else if (next >= frames) {
      KelGoTo(c, 0);
      skip = true;
    } else {
      s->currentFrame = next;
    }
    if (!skip && frames > 0) {
      ApplyFrame(c, s->currentFrame);
      if ((s = c->Sprite()) != nullptr) {
        // Code queued by playing carries the negated frame: on frame 5 the stamp is -5, and the
        // queue drops the block if the clip has left frame 5 by then. The positive value set
        // afterwards leaves later blocks free of that test.
        s->actionStamp = -s->currentFrame;
        QueueFrameActions(c, s->currentFrame);
        s->actionStamp = s->currentFrame;
      }
    }
  }
  s = c->Sprite();
  // On its first step a clip gets the load event in place of enter frame. A loaded movie gets
  // both.
  bool pending = s && (s->flags & KelCharacterSpriteInstBase::kFirstFramePending) && type != KEL_TYPE_CIH_MOVIE;
  if (s && !pending) KelDispatch(c, KEL_EVENT_ENTER_FRAME, In().inputEvent, true);
  if ((s = c->Sprite()) && (s->flags & KelCharacterSpriteInstBase::kFirstFramePending)) {
    s->flags &= ~KelCharacterSpriteInstBase::kFirstFramePending;
    KelDispatch(c, KEL_EVENT_LOAD, In().inputEvent, true);
  }
  if ((s = c->Sprite())) {
    for (KelCIH* child = s->list.first; child;) {
      // Held because advancing the child may remove it. If it is no longer listed, its next
      // pointer leads nowhere and the walk ends for this tick.
      child->AddRef();
      int ct = child->GetType();
      if (child->Live() && (ct == KEL_TYPE_CIH_SPRITE || ct == KEL_TYPE_CIH_MOVIE || ct == KEL_TYPE_CIH_BUTTON))
        KelAdvance(child);
      KelCIH* next = (c->Sprite() && InList(&c->Sprite()->list, child)) ? child->next : nullptr;
      child->Release();
      child = next;
    }
  }
  c->Release();
}

namespace {

// The net result, at one depth, of the frames a goto passes over: the character that ends up there
// and its last transform, or a removal. The name points into the movie's bytes and is not owned.
struct ChangeNode {
  int depth;
  int index;  // -1: no character
  std::uint32_t flags;
  bool remove;
  int frame;
  float matrix[6];
  float colour[8];
  float ratio;
  KelMovieImage* actionMovie;
  std::uint32_t clipActions;
  const char* name;
  int clipDepth;
};

// A sorted growable change list.
struct ChangeList {
  ChangeNode* nodes = nullptr;
  int count = 0, capacity = 0;
  ~ChangeList() { KelMemFree(nodes); }
  ChangeNode* Find(int depth) {
    for (int i = 0; i < count; ++i)
      if (nodes[i].depth == depth) return &nodes[i];
    return nullptr;
  }
  ChangeNode* Put(int depth) {
    if (ChangeNode* n = Find(depth)) return n;
    if (count == capacity) {
      int grown = capacity ? capacity * 2 : 16;
      auto* fresh = static_cast<ChangeNode*>(KelMemAlloc(static_cast<unsigned>(sizeof(ChangeNode) * grown)));
      if (count) std::memcpy(fresh, nodes, sizeof(ChangeNode) * static_cast<unsigned>(count));
      KelMemFree(nodes);
      nodes = fresh;
      capacity = grown;
    }
    int at = count;
    while (at > 0 && nodes[at - 1].depth > depth) --at;
    // Opens a gap so that the nodes stay sorted by depth, which the merge in Reconcile needs. With
    // 2 and 7 present, 5 goes in between.
    std::memmove(nodes + at + 1, nodes + at, sizeof(ChangeNode) * static_cast<unsigned>(count - at));
    ++count;
    ChangeNode* n = &nodes[at];
    std::memset(n, 0, sizeof *n);
    n->depth = depth;
    n->index = -1;
    n->clipDepth = -1;
    // Neutral start values: the factors are 1, the added parts 0 from the memset, and the matrix
    // is the identity.
    for (int i = 0; i < 4; ++i) n->colour[i] = 1;
    n->matrix[0] = n->matrix[3] = 1;
    return n;
  }
};

void Replay(KelMovieImage* m, std::uint32_t timeline, int from, int to, ChangeList& out) {
  std::uint32_t list = U32(m, timeline + 12);
  for (int f = from; f <= to; ++f) {
    std::uint32_t items = U32(m, list + 8u * f), array = U32(m, list + 8u * f + 4);
    for (std::uint32_t i = 0; i < items; ++i) {
      std::uint32_t item = U32(m, array + 4 * i);
      std::uint32_t kind = U32(m, item);
      if (kind == 4) {
        // The node stays with its removal mark and is not dropped, because the instance may date
        // from before the replayed frames and then has to go.
        ChangeNode* n = out.Put(static_cast<int>(U32(m, item + 4)));
        n->remove = true;
        n->index = -1;
        continue;
      }
      if (kind != 3) continue;
      std::uint32_t flags = U32(m, item + 4);
      int index = static_cast<int>(U32(m, item + 12));
      ChangeNode* n = out.Put(static_cast<int>(U32(m, item + 8)));
      // A record with a character starts the node afresh, and later moves are laid over it.
      // Character 5 placed in frame 2 and moved in frame 4 leaves index 5, frame 2 and the matrix
      // of frame 4.
      if (index != -1) {
        std::memset(n, 0, sizeof *n);
        n->depth = static_cast<int>(U32(m, item + 8));
        n->index = index;
        n->flags = flags;
        n->frame = f;
        ReadMatrix(m, item + 16, n->matrix);
        ReadColour(m, item + 40, n->colour);
        std::uint32_t nameOff = (flags & 0x20) ? U32(m, item + 52) : 0;
        n->name = nameOff ? reinterpret_cast<const char*>(m->Bytes() + nameOff) : nullptr;
        std::int16_t clip;
        std::memcpy(&clip, m->Bytes() + item + 56, 2);
        n->clipDepth = clip;
        n->ratio = F32(m, item + 48);
        if (flags & 0x80) {
          n->actionMovie = m;
          n->clipActions = U32(m, item + 60);
        }
      } else {
        n->remove = false;
        if (flags & 0x04) ReadMatrix(m, item + 16, n->matrix);
        if (flags & 0x08) ReadColour(m, item + 40, n->colour);
        if (flags & 0x80) {
          n->actionMovie = m;
          n->clipActions = U32(m, item + 60);
        }
        if (flags & 0x10) n->ratio = F32(m, item + 48);
        // Flags add up, so a colour from one frame and a matrix from a later one both take effect.
        n->flags |= flags;
      }
    }
  }
}

void RebuildRemove(KelCIH* c) {
  c->AddRef();
  // Run here with events. The unload inside KelRemove then finds no instance, so the handlers are
  // not called twice.
  KelUnload(c, true);
  // KelPlace may revive this same handle, and blocks queued for the old instance would then run on
  // the new one.
  DropQueuedBlocksOf(c);
  LeaveSets(c);
  if (g_kelPool) Forget(g_kelPool->focused, c);
  // The name goes even when it maps to something else by now, since the frame being rebuilt sets
  // its names anew.
  ForgetName(c, true);
  KelRemove(c);
  c->Release();
}

void TakeTransforms(KelCIH* c, const ChangeNode& n) {
  // Once this flag is set, the timeline no longer moves or colours the clip. An unload clears it.
  if (c->state & KelCIH::kScriptTransform) return;
  if (n.flags & 0x08) std::memcpy(c->colour, n.colour, sizeof c->colour);
  if (n.flags & 0x04) std::memcpy(c->matrix, n.matrix, sizeof c->matrix);
}

void PlaceNode(KelCIH* parent, KelMovieImage* m, const ChangeNode& n) {
  if (n.remove || n.index == -1) return;
  RunInitActionsOf(m, n.index, parent);
  if (!parent->Live()) return;
  KelPlaceArgs a;
  if (!m->Resolve(n.index, &a.character.movie, &a.character.index)) return;
  a.character.offset = a.character.movie->CharacterOffset(a.character.index);
  a.depth = n.depth;
  a.name = n.name;
  a.clipDepth = n.clipDepth;
  a.colour = (n.flags & 0x08) ? n.colour : nullptr;
  a.matrix = (n.flags & 0x04) ? n.matrix : nullptr;
  a.clipActionMovie = n.actionMovie;
  a.clipActions = n.clipActions;
  a.ratio = &n.ratio;
  // KelPlace noted the parent's current frame, which during a goto is still the old one. The
  // record's own frame is set instead, so the next goto can recognise the instance.
  if (KelCIH* placed = KelPlace(parent, a, nullptr)) placed->SetPlacedFrame(n.frame);
}

// Holds the same pairs as NewInstance. If the two differed, Reconcile would take an unchanged
// instance for another character and rebuild it.
int CodeOfType(int type) {
  switch (type) {
    case KEL_CHAR_SHAPE: return KEL_TYPE_CIH_SHAPE;
    case KEL_CHAR_EDIT_TEXT: return KEL_TYPE_CIH_TEXT_FIELD;
    case KEL_CHAR_BUTTON: return KEL_TYPE_CIH_BUTTON;
    case KEL_CHAR_SPRITE: return KEL_TYPE_CIH_SPRITE;
    case KEL_CHAR_MORPH: return KEL_TYPE_CIH_MORPH;
    case KEL_CHAR_STATIC_TEXT: return KEL_TYPE_CIH_STATIC_TEXT;
    default: return -1;
  }
}

// Merges two lists sorted by depth, the instances and the change nodes. A node without an instance
// is placed, and where both exist the instance is kept with new transforms, or replaced. An
// instance without a node goes only when removals is set, that is on a goto backwards: the replay
// then began at frame 0 and names everything that should exist.
void Reconcile(KelCIH* parent, KelMovieImage* m, ChangeList& changes, bool removals) {
  KelDisplayList* list = parent->Children();
  int ni = 0;
  KelCIH* c = list->first;
  while (c && parent->Live()) {
    // Instances from this depth up belong to script and are left alone. The list is sorted, so the
    // walk can end here.
    if (c->Depth() >= kKelScriptDepth) break;
    KelCIH* next = c->next;
    c->AddRef();
    // Nodes in front of this instance have no instance: placed.
    while (ni < changes.count && changes.nodes[ni].depth < c->Depth()) PlaceNode(parent, m, changes.nodes[ni++]);
    if (ni < changes.count && changes.nodes[ni].depth == c->Depth()) {
      const ChangeNode& n = changes.nodes[ni++];
      KelCharacterSpriteInstBase* cs = c->Sprite();
      if (cs && cs->ownsCharacter) {
        // kept as it is
      } else if (n.remove) {
        RebuildRemove(c);
      } else {
        bool level = c->GetType() == KEL_TYPE_CIH_MOVIE && !c->parent;
        // The same character placed again counts as another instance. Going from frame 5 to 9 over
        // a second placement in frame 8, the node says 8 and the instance says 2, so it is
        // rebuilt. A node without a character just moves what is there.
        bool sameFrame = level || n.frame == c->PlacedFrame() || n.index == -1;
        bool sameChar = true;
        if (n.index != -1) {
          KelMovieImage* rm = nullptr;
          int ri = -1;
          sameChar = c->instance && m->Resolve(n.index, &rm, &ri) && rm == c->instance->character.movie &&
                     ri == c->instance->character.index &&
                     CodeOfType(static_cast<int>(rm->U32(rm->CharacterOffset(ri)))) == c->GetType();
        }
        if (sameFrame && sameChar) {
          TakeTransforms(c, n);
        } else if (n.index != -1) {
          RebuildRemove(c);
          PlaceNode(parent, m, n);
        } else {
          TakeTransforms(c, n);
        }
      }
    } else if (removals) {
      RebuildRemove(c);
    }
    bool stillListed = parent->Children() && InList(parent->Children(), next);
    c->Release();
    c = stillListed ? next : nullptr;
    if (!stillListed && parent->Children()) {
      // The list changed under the walk: go on from the first instance past
      // the depth just handled.
      int done = ni > 0 ? changes.nodes[ni - 1].depth : -0x20000;
      c = parent->Children()->first;
      while (c && c->Depth() <= done) c = c->next;
    }
  }
  while (ni < changes.count && parent->Live()) PlaceNode(parent, m, changes.nodes[ni++]);
}

}  // namespace

void KelGoTo(KelCIH* c, int frame) {
  KelCharacterSpriteInstBase* s = c->Sprite();
  if (!s || !c->Live()) return;
  int frames = s->FrameCount();
  // A frame out of range, or the one already shown, changes nothing and queues nothing.
  if (frame < 0 || frame >= frames || frame == s->currentFrame) return;
  c->AddRef();
  // One step forward is the same as playing on, so the records are applied directly and no change
  // list is needed.
  if (frame == s->currentFrame + 1) {
    s->currentFrame = frame;
    ApplyFrame(c, frame);
  } else {
    ChangeList changes;
    bool forward = frame > s->currentFrame;
    KelMovieImage* m = s->character.movie;
    // From frame 3 to 10 the frames 4 to 10 are replayed over what is there. From 10 to 3 it is 0
    // to 3, and instances that these do not name are removed.
    Replay(m, s->character.offset, forward ? s->currentFrame + 1 : 0, frame, changes);
    Reconcile(c, m, changes, !forward);
  }
  if ((s = c->Sprite())) {
    s->currentFrame = frame;
    // Not negated as in KelAdvance, so this code runs even if the clip has moved on before the
    // queue gets to it.
    s->actionStamp = frame;
    QueueFrameActions(c, frame);
  }
  c->Release();
}

// --- duplicate ---------------------------------------------------------------------

KelCIH* KelDuplicate(KelCIH* source, const GWStringC& name, int depth, KelValue* initObject) {
  // A level has no parent to put the copy into, so it cannot be duplicated.
  if (!source || !source->Live() || !source->parent) return nullptr;
  KelPlaceArgs a;
  a.character = source->instance->character;
  a.depth = depth;
  a.name = name.c_str();
  a.replace = true;
  a.colour = source->colour;
  a.matrix = source->matrix;
  // Declared outside the block below, because the arguments point to it until KelPlace returns.
  float ratio = 0;
  if (KelCharacterSpriteInstBase* s = source->Sprite()) {
    a.clipActionMovie = s->clipActionMovie;
    a.clipActions = s->clipActions;
  }
  if (source->GetType() == KEL_TYPE_CIH_MORPH) {
    ratio = static_cast<KelCharacterMorphInst*>(source->instance)->ratio;
    a.ratio = &ratio;
  }
  a.initObject = initObject;
  KelCIH* parent = source->parent;
  // Placing runs script, which could otherwise let go of the last reference to the parent.
  parent->AddRef();
  KelCIH* copy = KelPlace(parent, a, nullptr);
  parent->Release();
  if (copy && copy->Sprite() && source->Sprite() && source->Sprite()->ownsCharacter)
    copy->Sprite()->ownsCharacter = true;
  // Gives the copy its first step now, so the calling script finds its first frame's children.
  KelProcessNewInstances();
  return copy;
}

// --- the queue and the new-instance list ------------------------------------------------------

void KelProcessNewInstances() {
  KelAnimationPoolData* p = g_kelPool;
  if (!p) return;
  while (p->freshCount > 0) {
    KelCIH* c = p->fresh[0];
    // Taken off the list before its step, because the step may place more instances or lead back
    // here. The oldest goes first.
    for (int j = 1; j < p->freshCount; ++j) p->fresh[j - 1] = p->fresh[j];
    --p->freshCount;
    if (c->Live()) {
      // State 0 and frame -1 mean not yet stepped. Those that the class step or the parent's walk
      // has already advanced are passed over.
      if (c->GetType() == KEL_TYPE_CIH_BUTTON && c->Button()->state == 0) SetButtonState(c, 1);
      else if (KelCharacterSpriteInstBase* s = c->Sprite(); s && s->currentFrame == -1) KelAdvance(c);
    }
    c->Release();
  }
}

void KelRunQueue() {
  KelAnimationPoolData* p = g_kelPool;
  if (!p) return;
  KelActionInterpreter& in = In();
  // A nested run changes this number, which tells the outer run to stop, since the nested one has
  // dealt with the ring.
  unsigned generation = ++p->generation;
  // tail is read on each round, so entries appended by the code being run are run in this same
  // pass.
  for (long at = p->head; at < p->tail && p->generation == generation; ++at) {
    KelQueueEntry e = EntryAt(at);
    if (e.kind < 0) continue;
    // Taken off before it runs: the run may queue or run the queue again.
    EntryAt(at) = KelQueueEntry();
    in.inputEvent = e.word;
    if (e.kind == 0) {
      KelCharacterSpriteInstBase* s = e.target->Sprite();
      bool alive = e.target->Live() && e.target->GetType() != KEL_TYPE_CIH_WAITING_LEVEL;
      // A stamp of -5 runs if the sprite is still on frame 5. Zero and positive stamps run while
      // the target is live, and that includes code queued by playing frame 0.
      if (alive && (e.stamp >= 0 || (s && -e.stamp == s->currentFrame))) RunBlock(e.movie, e.block, e.target);
      // Instances placed by the block get their first step before the next entry runs.
      KelProcessNewInstances();
    } else {
      // this is set for the length of the call. If it cannot be pushed, the call is left out and
      // the entry is still released below.
      if (in.thisStack.Push(e.thisValue, "this-stack")) {
        int pushed = 0;
        std::uint32_t w = e.word;
        // Arguments are passed just for event words of this form: 1 in the low two bits, 1 in the
        // next eight, and bits 10 to 12 not zero.
        if ((w & 3u) == 1u && ((w >> 2) & 0xff) == 1 && ((w >> 10) & 7) != 0 && e.argc > 0) {
          if (e.argc > 1) {
            // Pushed before the number, which puts it below: the number is the first argument and
            // this the second.
            in.stackPush(p->hit ? p->hit : KelUndefined());
            ++pushed;
          }
          int v = static_cast<int>(w >> 17);
          // The number comes from bit 17 up, and 4 in bits 10 to 12 makes it negative: 3 << 17
          // gives -3 with 4 there, and 3 otherwise.
          in.stackPushNoInc(KelInteger::Create(((w >> 10) & 7) == 4 ? -v : v));
          in.stackAt(0)->AddRef();
          ++pushed;
        }
        // Only the values pushed here are passed, whatever the count says.
        KelCallFunctionValue(e.function, e.thisValue, pushed);
        in.stackPop();
        in.thisStack.Pop();
      }
    }
    // The slot was blanked above, so this copy now owns the references and gives them back once.
    ReleaseEntry(e);
  }
  if (p->generation != generation) return;  // a nested run emptied the ring
  for (long at = p->head; at < p->tail; ++at) ReleaseEntry(EntryAt(at));
  p->head = p->tail = 0;
  ++p->generation;
}

// --- levels, attach, placeholders -------------------------------------------------------------

bool KelStageExists() { return g_kelPool != nullptr; }
KelDisplayList* KelRootList() { return g_kelPool ? &g_kelPool->root : nullptr; }

KelCIH* KelLevel(int n) {
  if (!g_kelPool) return nullptr;
  if (KelCIH* c = AtDepth(&g_kelPool->root, n)) return c;
  // A level can be named before a movie is loaded into it. It then gets a waiting handle, which
  // KelAttachMovie later turns into the movie.
  KelCIH* c = KelCIH::Create(KEL_TYPE_CIH_WAITING_LEVEL);
  c->SetDepth(n);
  c->SetPinCount(1);
  c->AddRef();
  Insert(&g_kelPool->root, c);
  return c;
}

// Empties the target for a coming load. Callers must go on with the handle returned, which need
// not be the one they passed.
KelCIH* KelMakePlaceholder(KelCIH* target) {
  KelUnload(target, true);
  std::uint32_t kept = target->state & KelCIH::kKeptMask;
  // No functions of the old movie remain, so the same handle can simply wait for the next one.
  if (kept == 0) {
    target->SetTypeCode(KEL_TYPE_CIH_WAITING_LEVEL);
    target->SetDefined(true);
    return target;
  }
  // Functions of the unloaded movie remain. A kept handle stays with them
  // in the cache; one that could not be kept reads as unloaded from now on,
  // so that they never run on the next movie of the same handle. Either
  // way a new waiting handle takes its depth, its name and its place.
  KelDisplayList* list = ListOf(target->parent);
  bool listed = list && (target->prev || target->next || list->first == target);
  // A handle cached earlier has left its list: whatever holds its depth now
  // is the one the load empties.
  if (!listed && list)
    if (KelCIH* there = AtDepth(list, target->Depth())) return KelMakePlaceholder(there);
  target->AddRef();
  KelCIH* fresh = KelCIH::Create(KEL_TYPE_CIH_WAITING_LEVEL);
  fresh->SetDepth(target->Depth());
  fresh->SetPlacedFrame(target->PlacedFrame());
  fresh->name = target->name;
  fresh->SetPinCount(1);
  fresh->SetDefined(true);
  if (KelCIH* p = target->parent) {
    p->AddRef();
    fresh->parent = p;
  }
  // The name moves to the new handle if it still led to the old one. If script has put something
  // else there, that stays.
  if (KelNativeHash* h = fresh->parent ? fresh->parent->GetHash() : nullptr;
      h && fresh->name.Size() && h->Get(fresh->name) == target)
    h->Set(fresh->name, fresh);
  if (list) fresh->AddRef();  // the display list's
  if (listed) {
    // Takes the exact place of the old handle, where Insert would look for one by depth.
    fresh->prev = target->prev;
    fresh->next = target->next;
    if (fresh->prev) fresh->prev->next = fresh; else list->first = fresh;
    if (fresh->next) fresh->next->prev = fresh;
    target->prev = target->next = nullptr;
    target->Release();  // the list's reference
  } else if (list) {
    Insert(list, fresh);
  }
  if (kept == KelCIH::kNotKept) target->SetDefined(false);
  target->Release();
  return fresh;
}

void KelAttachMovie(KelCIH* target, MovieLoadHandle* movie) {
  KelMovieImage* image = movie->image;
  if (!image) return;
  // The first movie attached decides the script version, as long as none has been set.
  if (KelScriptVersion() == 0) KelScriptVersion() = image->Version();
  target->AddRef();
  // Whatever the target held goes first, with its unload events.
  KelUnload(target, true);
  auto* inst = new KelCharacterAnimationInst();
  inst->character.movie = image;
  inst->character.index = 0;
  inst->character.offset = image->MovieCharacter();
  inst->variables = new (KelMemAlloc(sizeof(KelNativeHash))) KelNativeHash(8);
  if (KelValue* proto = MovieClipPrototype()) inst->variables->Set__Proto__(proto);
  // Held by the instance and given back in its destructor.
  KelMovieAddRef(movie);
  inst->movieEntry = movie;
  KelCharacterSpriteInstBase* parentSprite = target->parent ? target->parent->Sprite() : nullptr;
  inst->placedFrame = parentSprite ? parentSprite->currentFrame : -1;
  target->SetTypeCode(KEL_TYPE_CIH_MOVIE);
  target->state &= ~KelCIH::kKeptMask;
  target->SetDefined(true);
  target->instance = inst;
  target->SetPinCount(1);
  // The first frame is placed and its code queued straight away, so the host is told of a movie
  // that already has its children, and only if it survived.
  KelAdvance(target);
  if (KelUserFunctions* f = KelHostFunctions(); f && f->movieAttached && target->Live())
    f->movieAttached(movie->name.c_str(), target->name.c_str());
  target->Release();
}

// --- interval timers --------------------------------------------------------------------------

int KelAddIntervalTimer(KelValue* function, KelValue* thisObject, float interval, KelValue** args, int argc) {
  KelAnimationPoolData* p = g_kelPool;
  if (!p || !function) return -1;
  for (int i = 0; i < p->timerSlots; ++i) {
    KelIntervalTimer& t = p->timers[i];
    if (t.inUse) continue;
    t.inUse = true;
    function->AddRef();
    t.function = function;
    // Undefined stands for no object given, and RunTimers then uses the function's timeline as
    // this.
    KelValue* self = thisObject ? thisObject : KelUndefined();
    self->AddRef();
    t.thisObject = self;
    t.interval = t.remaining = interval;
    // Arguments beyond the slot's capacity are dropped, and a negative count becomes 0.
    t.argc = argc < 0 ? 0 : (argc > t.argCapacity ? t.argCapacity : argc);
    for (int a = 0; a < t.argc; ++a) {
      args[a]->AddRef();
      t.args[a] = args[a];
    }
    ++p->timersInUse;
    return i;
  }
  return -1;
}

int KelIntervalTimerSlots() { return g_kelPool ? g_kelPool->timerSlots : 0; }

void KelClearIntervalTimer(int id) {
  KelAnimationPoolData* p = g_kelPool;
  if (p && id >= 0 && id < p->timerSlots && p->timers[id].inUse) ReleaseTimer(p->timers[id]);
}

namespace {

void RunTimers(float frameMs) {
  KelAnimationPoolData* p = g_kelPool;
  KelActionInterpreter& in = In();
  // Once as many timers as were in use have been seen, the remaining slots need no look.
  int toVisit = p->timersInUse;
  for (int i = 0; i < p->timerSlots && toVisit > 0; ++i) {
    KelIntervalTimer& t = p->timers[i];
    if (!t.inUse) continue;
    --toVisit;
    t.remaining -= frameMs;
    // Fires when the time left is below zero, not at zero. With an interval of 100 and frames of
    // 40 it goes 60, 20, -20, fires, and restarts from 80, so the overshoot shortens the next
    // wait. A timer fires at most once per frame, however short its interval.
    if (!(t.remaining < 0)) continue;
    KelValue* f = t.function;
    bool native = f->GetType() == KEL_TYPE_NATIVE_FUNCTION;
    KelValue* tl = DefiningTimeline(f);
    if (!native && TimelineGone(tl)) {
      ReleaseTimer(t);
      continue;
    }
    int window = in.openRegisterWindow();
    // Pushed from last to first, which leaves the first argument on top.
    for (int a = t.argc - 1; a >= 0; --a) in.stackPush(t.args[a]);
    KelValue* self = t.thisObject->IsDefined() ? t.thisObject : (tl ? tl : KelUndefined());
    int base = in.stackSize() - t.argc;
    // The callback may clear its own timer, which would release the function while it runs.
    f->AddRef();
    KelCallFunctionValue(f, self, t.argc);
    f->Release();
    // Reported here, so an exception of one timer does not carry over into the next call.
    if (in.pendingException) in.reportUncaughtException();
    while (in.stackSize() > base) in.stackPop();
    in.closeRegisterWindow(window);
    // Skipped when the callback cleared the timer.
    if (t.inUse) t.remaining += t.interval;
  }
}

// --- the tick -----------------------------------------------------------------------

bool AdvanceRoot(int elapsedMs) {
  KelAnimationPoolData* p = g_kelPool;
  if (!p) return false;
  KelCIH* level = p->root.first;
  if (!level || level->GetType() != KEL_TYPE_CIH_MOVIE || !level->Live()) return false;
  auto* anim = static_cast<KelCharacterAnimationInst*>(level->instance);
  level->AddRef();
  anim->carriedTime += elapsedMs;
  for (;;) {
    if (!level->Live()) break;
    anim = static_cast<KelCharacterAnimationInst*>(level->instance);
    // Read anew on each round, since the last step may have put another movie in the level. With a
    // duration of 40, 100 elapsed milliseconds make two steps and 20 are carried to the next call.
    int duration = static_cast<int>(anim->character.movie->U32(anim->character.offset + 36));
    if (duration <= 0 || anim->carriedTime < duration) break;
    RunTimers(static_cast<float>(duration));
    for (KelCIH* l = p->root.first; l;) {
      l->AddRef();
      KelAdvance(l);
      KelCIH* next = InList(&p->root, l) ? l->next : nullptr;
      l->Release();
      l = next;
    }
    // Runs after all levels have advanced, so queued code sees each of them on its new frame.
    KelRunQueue();
    KelDragStep();
    KelReplayInput();
    KelMovieManagerUpdate();
    g_clock += static_cast<std::uint32_t>(duration);
    // A new movie in the level counts its own time, so the loop ends and nothing is taken from it.
    if (level->Live() && level->instance == anim) anim->carriedTime -= duration;
    else break;
  }
  level->Release();
  return true;
}

void CreatePool(const KelInitParameters& params) {
  void* block = KelMemAlloc(sizeof(KelAnimationPoolData));
  KelAnimationPoolData* p = new (block) KelAnimationPoolData();
  p->ringCapacity = params.actionQueue > 0 ? params.actionQueue : 1;
  p->ring = static_cast<KelQueueEntry*>(KelMemAlloc(static_cast<unsigned>(sizeof(KelQueueEntry) * p->ringCapacity)));
  // The block is raw memory, so each entry has to be constructed before NewEntry assigns to it.
  for (int i = 0; i < p->ringCapacity; ++i) new (&p->ring[i]) KelQueueEntry();
  p->freshCapacity = params.newInstances > 0 ? params.newInstances : 1;
  p->fresh = static_cast<KelCIH**>(KelMemAlloc(static_cast<unsigned>(sizeof(KelCIH*) * p->freshCapacity)));
  p->buttons.Create(512);
  p->eventClips.Create(512);
  p->keyListeners.Create(64);
  p->mouseListeners.Create(64);
  p->hitCapacity = params.buttonHitList > 0 ? params.buttonHitList : 0;
  // One more than needed, so that a capacity of 0 still asks for a block of some size.
  p->hits = static_cast<KelButtonHit*>(KelMemAlloc(static_cast<unsigned>(sizeof(KelButtonHit) * (p->hitCapacity + 1))));
  p->timerSlots = params.intervalTimers > 0 ? params.intervalTimers : 0;
  p->timers = static_cast<KelIntervalTimer*>(
      KelMemAlloc(static_cast<unsigned>(sizeof(KelIntervalTimer) * (p->timerSlots + 1))));
  for (int i = 0; i < p->timerSlots; ++i) {
    new (&p->timers[i]) KelIntervalTimer();
    p->timers[i].args = static_cast<KelValue**>(KelMemAlloc(sizeof(KelValue*) * 6));
  }
  p->textFieldWheel = params.textFieldOption3;
  // Set before KelLevel, which answers null while there is no pool.
  g_kelPool = p;
  g_backgroundSent = false;
  KelLevel(0);
}

void ReleaseLevels() {
  KelAnimationPoolData* p = g_kelPool;
  if (!p) return;
  KelReleaseClipMethods();
  p->buttons.Empty();
  for (int i = 0; i < p->timerSlots; ++i)
    if (p->timers[i].inUse) ReleaseTimer(p->timers[i]);
  p->keyListeners.Empty();
  p->mouseListeners.Empty();
  KelClearButtonHits();
  // Waiting code is dropped and not run, which also lets go of the instances it holds.
  KelRunQueueDiscard();
  while (KelCIH* level = p->root.first) {
    level->AddRef();
    level->SetPinCount(0);
    KelRemove(level);
    // A level still in first place after its removal would keep this loop going for good.
    if (p->root.first == level) {
      Unlink(&p->root, level);
      level->Release();
    }
    level->Release();
  }
  KelProcessNewInstancesDiscard();
  // Each of these slots holds a counted reference, cleared so that nothing later reads it.
  for (KelValue** v : {&p->pressed, &p->over, &p->hit, &p->focused, &p->modalRoot, &p->drag.clip})
    if (*v) {
      (*v)->Release();
      *v = nullptr;
    }
}

// Shutdown: every cached level goes, whatever functions remain.
void DestroySpriteCache() {
  KelValueVector* cache = KelSpriteCache();
  while (cache && cache->count > 0) Finalise(cache, cache->count - 1);
}

// Gives back memory but no references: entries and timers still in use would keep their values
// alive. ReleaseLevels has to run before it.
void DestroyPool() {
  KelAnimationPoolData* p = g_kelPool;
  if (!p) return;
  KelMemFree(p->ring);
  KelMemFree(p->fresh);
  p->buttons.Destroy();
  p->eventClips.Destroy();
  p->keyListeners.Destroy();
  p->mouseListeners.Destroy();
  KelMemFree(p->hits);
  for (int i = 0; i < p->timerSlots; ++i) KelMemFree(p->timers[i].args);
  KelMemFree(p->timers);
  p->~KelAnimationPoolData();
  KelMemFree(p);
  g_kelPool = nullptr;
}

}  // namespace

void KelRunQueueDiscard() {
  KelAnimationPoolData* p = g_kelPool;
  if (!p) return;
  for (long at = p->head; at < p->tail; ++at) ReleaseEntry(EntryAt(at));
  p->head = p->tail = 0;
  // Makes a queue run that is in progress stop after its current entry.
  ++p->generation;
}

void KelProcessNewInstancesDiscard() {
  KelAnimationPoolData* p = g_kelPool;
  if (!p) return;
  for (int i = 0; i < p->freshCount; ++i) p->fresh[i]->Release();
  p->freshCount = 0;
}

void KelClearButtonHits() {
  KelAnimationPoolData* p = g_kelPool;
  if (!p) return;
  for (int i = 0; i < p->hitCount; ++i) p->hits[i].button->Release();
  p->hitCount = 0;
}

void KelAddButtonHit(KelCIH* button, const float* matrix) {
  KelAnimationPoolData* p = g_kelPool;
  // With the list full, further hits are left out without a trace.
  if (!p || p->hitCount >= p->hitCapacity) return;
  KelButtonHit& e = p->hits[p->hitCount++];
  button->AddRef();
  e.button = button;
  std::memcpy(e.matrix, matrix, sizeof e.matrix);
}

int KelButtonHitCount() { return g_kelPool ? g_kelPool->hitCount : 0; }
KelCIH* KelButtonHitAt(int index, const float** matrix) {
  KelAnimationPoolData* p = g_kelPool;
  if (!p || index < 0 || index >= p->hitCount) return nullptr;
  // Points into the hit list itself, so it holds until the list is changed.
  if (matrix) *matrix = p->hits[index].matrix;
  return p->hits[index].button;
}

std::uint32_t& KelRuntimeClock() { return g_clock; }
KelDragState& KelDrag() { return g_kelPool ? g_kelPool->drag : g_noDrag; }
int& KelMouseX() { return g_kelPool ? g_kelPool->mouseX : g_noMouse; }
int& KelMouseY() { return g_kelPool ? g_kelPool->mouseY : g_noMouse; }

// One matching entry or member is enough, and events may carry several bits at once. The members
// are looked up through KelGetMember.
bool KelHasEventHandler(KelCIH* c, std::uint32_t events) {
  if (KelCharacterSpriteInstBase* s = c->Sprite(); s && s->clipActions) {
    std::uint32_t n = U32(s->clipActionMovie, s->clipActions), e = U32(s->clipActionMovie, s->clipActions + 4);
    for (std::uint32_t i = 0; i < n; ++i)
      if (U32(s->clipActionMovie, e + 12 * i) & events) return true;
  }
  for (const Handler& h : kHandlers)
    if ((h.flag & events) && c->GetHash()) {
      KelValue* f = KelGetMember(c, h.name());
      if (f && f->IsDefined()) return true;
    }
  return false;
}

void KelSetButtonState(KelCIH* button, int state) { SetButtonState(button, state); }

void KelNoteMemberSet(KelValue* target, const GWStringC& name, KelValue* value) {
  KelAnimationPoolData* p = g_kelPool;
  KelCIH* c = AsClip(target);
  // No value, or the undefined value, deletes the member.
  if (KelCharacterButtonInst* b = c ? c->Button() : nullptr) {
    KelNoteButtonHandler(b, name, value && value->IsDefined());
    return;
  }
  // A clip is entered once a handler is set on it. Deleting the handler does not take it out again
  // here.
  if (!p || !c || !c->Sprite() || !value || !value->IsDefined() || p->eventClips.Contains(c)) return;
  for (const Handler& h : kHandlers)
    if (name.EqualNoCase(h.name())) {
      p->eventClips.Add(c);
      return;
    }
}

// Shows the collector each reference the stage holds. A counted field added to the pool belongs
// here too, or the collector would not know that the stage holds its value.
void KelTraceStage() {
  KelAnimationPoolData* p = g_kelPool;
  if (!p) return;
  for (KelValue* v : {p->hit, p->focused, p->modalRoot, p->pressed, p->over, p->drag.clip}) KelTraceChild(v);
  for (int i = 0; i < p->freshCount; ++i) KelTraceChild(p->fresh[i]);
  for (int i = 0; i < p->hitCount; ++i) KelTraceChild(p->hits[i].button);
  p->buttons.Trace();
  p->eventClips.Trace();
  p->keyListeners.Trace();
  p->mouseListeners.Trace();
  for (KelCIH* l = p->root.first; l; l = l->next) KelTraceChild(l);
  // Button variables outlive the button instances that set them.
  for (int i = 0, n = KelMovieCount(); i < n; ++i)
    if (MovieLoadHandle* m = KelMovieAt(i); m && m->image) m->image->TraceButtonVariables();
  for (long at = p->head; at < p->tail; ++at) {
    KelQueueEntry& e = EntryAt(at);
    KelTraceChild(e.target);
    KelTraceChild(e.thisValue);
    KelTraceChild(e.function);
  }
  for (int i = 0; i < p->timerSlots; ++i) {
    KelIntervalTimer& t = p->timers[i];
    if (!t.inUse) continue;
    KelTraceChild(t.function);
    KelTraceChild(t.thisObject);
    for (int a = 0; a < t.argc; ++a) KelTraceChild(t.args[a]);
  }
}

// Fills only the seams that are still empty, so one set beforehand stays in force and a second
// call changes nothing.
void KelInstallStage() {
  KelLifecycleSeams& s = KelGetLifecycleSeams();
  if (!s.createAnimationPool) s.createAnimationPool = CreatePool;
  if (!s.releaseLevels) s.releaseLevels = ReleaseLevels;
  if (!s.destroySpriteCache) s.destroySpriteCache = DestroySpriteCache;
  if (!s.destroyAnimationPool) s.destroyAnimationPool = DestroyPool;
  if (!s.advanceRoot) s.advanceRoot = AdvanceRoot;
  if (!s.updateMovieManager) s.updateMovieManager = KelMovieManagerUpdate;
  if (!s.createMovies) s.createMovies = KelCreateMovies;
  if (!s.destroyMovieManager) s.destroyMovieManager = KelDestroyMovieManager;
  if (!s.unloadAllMovies) s.unloadAllMovies = KelUnloadAllMovies;
  if (!s.holdMovies) s.holdMovies = KelHoldMovies;
  if (!s.dropMovies) s.dropMovies = KelDropMovies;
  if (!s.collect) s.collect = KelCollect;
  if (!s.drawStage) s.drawStage = KelDrawStage;
  if (!s.createBuiltins) s.createBuiltins = KelCreateBuiltins;
  if (!s.releaseBuiltins) s.releaseBuiltins = KelReleaseBuiltins;
}

namespace {

// A button's variables live in its character's table, shared by every
// instance of that button.
KelNativeHash* ButtonCharacterTable(KelValue* button) {
  KelCharacterButtonInst* b = button ? static_cast<KelCIH*>(button)->Button() : nullptr;
  // A button without a usable character index gets no table.
  if (!b || !b->character.movie || b->character.index < 0 ||
      b->character.index >= b->character.movie->CharacterCount())
    return nullptr;
  return b->character.movie->ButtonVariables(b->character.index);
}

}  // namespace

void KelInstallStageHooks() {
  KelRuntimeHooks& h = KelGetHooks();
  if (!h.buttonTable) h.buttonTable = ButtonCharacterTable;
  // Without this test a second call would make the hook its own successor, and an unknown name
  // would recurse without end.
  if (h.specialName != StageSpecialName) {
    g_chainSpecialName = h.specialName;
    h.specialName = StageSpecialName;
  }
  if (!h.displayText) h.displayText = DisplayText;
}
