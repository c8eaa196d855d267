// The message system: module registration, name resolution, events,
// instances and variables.
//
// A module image carries 32-bit fields for its tables, names and links that
// were meant to be patched in place with addresses. Here the image is only
// read: every entry lives in an engine-side record, and records are never
// freed, only recycled with a new generation, so that a handle kept past an
// unregistration (or past a shutdown) still points at valid memory and
// fails its id-word check.
#include "engine/audio/qorm.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

// Registering an image copies its name ids and starting values into pooled entries, while the
// names stay in the image. Resolving searches the modules and stores an entry pointer with its id
// word in the caller's handle, and later calls compare that word before using the entry. Raising,
// creating and setting then walk linked lists of nodes that the subscribers own. Functions ending
// in Unlocked leave the mutex to the caller, and their plain partners take it and delegate. The
// allocator must be set before QORM_init, and modules registered after it, because init drops
// those already present.
struct QormModuleRec;

struct QormEntry {
  QormModuleRec* module;
  // Points into the module image, so the image must stay in memory and unchanged for as long as it
  // is registered.
  const char* name;
  std::uint16_t nameId;
  // For name id 5 at generation 2 the word is 5 + 2 * 65536 = 131077. A recycled entry gets
  // another generation, so an older handle no longer matches.
  std::int32_t id;  // name id | generation << 16; -1 once unregistered
  // The list's kind follows the table: payload receivers for an event, constructors for a class,
  // change callbacks for a variable.
  QormListener* listeners;
  std::int32_t value;  // variables only
};

struct QormModuleRec {
  // Also the module's identity: double registration and unregistration are both decided by this
  // address, not by the contents.
  const std::uint8_t* image;
  std::uint16_t moduleId;
  std::vector<QormEntry*> events, classes, variables;
};

namespace {

// Recursive because listeners run with it held and may call locking functions again on the same
// thread.
std::recursive_mutex g_mutex;
GW::Allocator::IAllocator* g_allocator = nullptr;
GW::Allocator::ICoreAllocator* g_core = nullptr;
bool g_madeCore = false;
bool g_initialised = false;
// One counter serves the entries of all modules. Shutdown leaves it running, so handles from an
// earlier session do not match entries made in the next.
std::uint16_t g_generation = 0;
// Most recently registered first.
std::vector<QormModuleRec*> g_modules;
// A deque keeps its elements in place when it grows at the end. Handles hold raw pointers to these
// entries, which a growing vector would break.
std::deque<QormEntry> g_entryPool;
std::vector<QormEntry*> g_freeEntries;

struct Locked {
  Locked() { g_mutex.lock(); }
  ~Locked() { g_mutex.unlock(); }
};

std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
// Each byte is widened before its shift, so a top byte of 128 or more does not shift into the sign
// of an int.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A recycled entry comes back with its old contents, so the caller must overwrite every field.
QormEntry* NewEntry() {
  if (!g_freeEntries.empty()) {
    QormEntry* e = g_freeEntries.back();
    g_freeEntries.pop_back();
    return e;
  }
  g_entryPool.emplace_back();
  return &g_entryPool.back();
}

std::uint16_t NextGeneration() {
  // Generations run 1..32767 so that an id word is never negative or 0.
  g_generation = std::uint16_t(g_generation >= 32767 ? 1 : g_generation + 1);
  return g_generation;
}

// The common first step of every handle operation: the handle's own code
// while unresolved, -6 without an entry, -3 (and the handle reset) when the
// entry was unregistered or recycled since.
int Check(QormHandle* handle) {
  if (handle->id < 0) return handle->id;
  if (!handle->entry) return QORM_ERR_NOENTRY;
  // Reading the entry is valid even after its module has gone, since the pool keeps the memory.
  // Retired entries hold -1, which no handle that got past the first test can equal.
  if (handle->entry->id != handle->id) {
    *handle = QormHandle{};
    return QORM_ERR_UNRESOLVED;
  }
  return QORM_OK;
}

// prevNext holds the address of whichever pointer leads to the node, the list head or the previous
// node's next. Unlink can therefore work without knowing the list.
void PushFront(QormListener** head, QormListener* node) {
  node->next = *head;
  node->prevNext = head;
  if (*head) (*head)->prevNext = &node->next;
  *head = node;
}

void Unlink(QormListener* node) {
  // A null back link means the node is on no list, so removing it a second time does nothing.
  // Nodes must start with it null for this to hold.
  if (!node->prevNext) return;
  *node->prevNext = node->next;
  if (node->next) node->next->prevNext = node->prevNext;
  node->next = nullptr;
  node->prevNext = nullptr;
}

// Calls every listener of a list, newest first, as `Fn`; each node's next
// link is taken before its call, so a listener may take itself off.
template <class Fn, class... Args>
void CallAll(QormListener* head, Args... args) {
  for (QormListener* n = head; n;) {
    QormListener* next = n->next;
    // The callback was stored under a generic function type. Fn must be exactly the type it was
    // registered with, as a call through any other type is undefined.
    reinterpret_cast<Fn>(n->callback)(args..., n->user);
    n = next;
  }
}

enum Table { EVENTS, CLASSES, VARIABLES };

// The first pass looks only in modules with the wanted module id, the second in all of them, so a
// name is still found when another module declares it. Within a pass the newest module wins. On
// failure the handle is left as it was.
int Find(QormHandle* handle, const QormName& name, Table table) {
  for (int pass = 0; pass < 2; ++pass) {
    for (QormModuleRec* m : g_modules) {
      if (pass == 0 && m->moduleId != name.moduleId) continue;
      const auto& list = table == EVENTS ? m->events : table == CLASSES ? m->classes : m->variables;
      for (QormEntry* e : list) {
        // The id is a quick filter and the string decides, so two names sharing an id are not
        // confused. A null name matches nothing.
        if (e->nameId == name.nameId && name.name && std::strcmp(e->name, name.name) == 0) {
          handle->entry = e;
          handle->id = e->id;
          return QORM_OK;
        }
      }
    }
  }
  return QORM_ERR_NOTFOUND;
}

// Marks a module's entries unregistered (every handle to them fails from
// now on) and keeps them for reuse.
void RetireModule(QormModuleRec* m) {
  for (auto* list : {&m->events, &m->classes, &m->variables})
    for (QormEntry* e : *list) {
      e->id = -1;
      // The nodes belong to their subscribers, so the list is let go without touching them.
      e->listeners = nullptr;
      g_freeEntries.push_back(e);
    }
  delete m;
}

void DropAllModules() {
  for (QormModuleRec* m : g_modules) RetireModule(m);
  g_modules.clear();
}

// After shutdown the adaptor is gone but the allocator behind it is still set, so an instance
// released late returns to the allocator its block came from.
void FreeInstance(QormInstance* instance) {
  if (g_core)
    g_core->Free(instance, 0);
  else if (g_allocator)
    g_allocator->Free(instance);
}

void DropReference(QormInstance* instance) {
  if (--instance->refs == 0) FreeInstance(instance);
}

}  // namespace

// ---- allocation ---------------------------------------------------------------

namespace Qorm {

// Only the size reaches the allocator; the caller's name, flags and alignment are ignored. Without
// an allocator the result is null.
void* ICoreToIAllocatorAdaptor::Alloc(std::size_t size, const char*, unsigned, unsigned, unsigned) {
  static const GW::Allocator::Attribute kName{GW::Allocator::ATTRIBUTE_NAME, "QormAlloc", nullptr};
  return g_allocator ? g_allocator->Alloc(size, &kName) : nullptr;
}

void* ICoreToIAllocatorAdaptor::Alloc(std::size_t size, const char* name, unsigned flags) {
  return Alloc(size, name, flags, 0, 0);
}

void ICoreToIAllocatorAdaptor::Free(void* block, std::size_t) {
  if (g_allocator) g_allocator->Free(block);
}

}  // namespace Qorm

int QORM_setAllocator(GW::Allocator::IAllocator* allocator) {
  // Changing the allocator while running would return blocks to an allocator that did not supply
  // them.
  if (g_initialised) return QORM_ERR_INITIALISED;
  g_core = nullptr;
  g_madeCore = false;
  g_allocator = allocator;
  return QORM_OK;
}

// Succeeds even without an allocator: events and variables then work, but creating an instance
// gives QORM_ERR_NOMEM.
int QORM_init() {
  if (!g_core && g_allocator) {
    static const GW::Allocator::Attribute kName{GW::Allocator::ATTRIBUTE_NAME, "QormAlloc", nullptr};
    if (void* block = g_allocator->Alloc(sizeof(Qorm::ICoreToIAllocatorAdaptor), &kName)) {
      g_core = new (block) Qorm::ICoreToIAllocatorAdaptor();
      g_madeCore = true;
    }
  }
  g_initialised = true;
  Locked lock;
  DropAllModules();
  return QORM_OK;
}

bool QORM_isInitialised() { return g_initialised; }

int QORM_shutdown() {
  Locked lock;
  if (g_madeCore && g_core) {
    // The adaptor was built by placement new in a block from g_allocator, so it is destroyed by
    // hand and its block then given back, rather than deleted.
    g_core->~ICoreAllocator();
    if (g_allocator) g_allocator->Free(g_core);
    g_core = nullptr;
    g_madeCore = false;
  }
  DropAllModules();
  g_initialised = false;
  return QORM_OK;
}

// Every call needs a matching QORM_unlock on the same thread; nested calls are counted by the
// mutex.
int QORM_lock() {
  g_mutex.lock();
  return QORM_OK;
}

int QORM_unlock() {
  g_mutex.unlock();
  return QORM_OK;
}

void* QORM_alloc(std::size_t size) {
  Locked lock;
  return g_core ? g_core->Alloc(size, "QormAlloc", 1) : nullptr;
}

void QORM_free(void* block) {
  Locked lock;
  if (g_core) g_core->Free(block, 0);
}

// ---- modules -------------------------------------------------------------------

int QORM_registerModule(const void* image, std::size_t size) {
  // The module list is what every resolve on the mixer thread walks.
  Locked lock;
  const auto* p = static_cast<const std::uint8_t*>(image);
  if (!p || size < QORM_IMAGE_HEADER) return QORM_ERR_IMAGE;
  for (QormModuleRec* m : g_modules)
    if (m->image == p) return QORM_ERR_REGISTERED;
  const std::size_t events = Le16(p + 10), classes = Le16(p + 12), variables = Le16(p + 14);
  // The tables follow the header without gaps. With 2 events, 1 class and 1 variable, classes
  // start at 40 + 24 = 64, variables at 76, and the tables end at 92. The counts are 16-bit, so
  // the sums stay below 3 MB and cannot overflow.
  const std::size_t classAt = QORM_IMAGE_HEADER + QORM_ENTRY_BYTES * events;
  const std::size_t variableAt = classAt + QORM_ENTRY_BYTES * classes;
  const std::size_t end = variableAt + QORM_VARIABLE_BYTES * variables;
  if (end > size) return QORM_ERR_IMAGE;
  // Every name must lie inside the image with its terminating zero; checked
  // for all entries before anything is registered.
  auto nameOk = [&](std::size_t nameField) {
    const std::uint32_t offset = Le32(p + nameField);
    // The offset is tested first, so size - offset is at least 1 and the search stays inside the
    // image.
    return offset < size && std::memchr(p + offset, 0, size - offset) != nullptr;
  };
  // Events and classes have the same entry size and lie side by side, so one loop covers both
  // tables.
  for (std::size_t i = 0; i < events + classes; ++i)
    if (!nameOk(QORM_IMAGE_HEADER + QORM_ENTRY_BYTES * i + 4)) return QORM_ERR_IMAGE;
  for (std::size_t i = 0; i < variables; ++i)
    if (!nameOk(variableAt + QORM_VARIABLE_BYTES * i + 8)) return QORM_ERR_IMAGE;

  auto* m = new QormModuleRec{p, Le16(p + 16), {}, {}, {}};
  auto add = [&](std::vector<QormEntry*>& list, std::size_t at, std::size_t nameField, std::size_t idField,
                 std::int32_t value) {
    QormEntry* e = NewEntry();
    const std::uint16_t nameId = Le16(p + at + idField);
    *e = QormEntry{m, reinterpret_cast<const char*>(p + Le32(p + at + nameField)), nameId,
                   std::int32_t(std::uint32_t(nameId) | std::uint32_t(NextGeneration()) << 16), nullptr, value};
    list.push_back(e);
  };
  for (std::size_t i = 0; i < events; ++i) add(m->events, QORM_IMAGE_HEADER + QORM_ENTRY_BYTES * i, 4, 8, 0);
  for (std::size_t i = 0; i < classes; ++i) add(m->classes, classAt + QORM_ENTRY_BYTES * i, 4, 8, 0);
  for (std::size_t i = 0; i < variables; ++i) {
    const std::size_t at = variableAt + QORM_VARIABLE_BYTES * i;
    // A variable's record has its starting value at 4, which moves the name offset to 8 and the
    // name id to 12.
    add(m->variables, at, 8, 12, std::int32_t(Le32(p + at + 4)));
  }
  // Going in at the front lets a later module hide an earlier one's equal name from new resolves.
  // Handles already resolved keep their entry.
  g_modules.insert(g_modules.begin(), m);
  return QORM_OK;
}

int QORM_unregisterModule(const void* image) {
  Locked lock;
  for (auto it = g_modules.begin(); it != g_modules.end(); ++it) {
    QormModuleRec* m = *it;
    if (m->image != image) continue;
    g_modules.erase(it);
    RetireModule(m);
    return QORM_OK;
  }
  return QORM_ERR_REGISTERED;
}

// ---- resolution -----------------------------------------------------------------

int QORM_resolveEventUnlocked(QormHandle* handle, const QormName& name) { return Find(handle, name, EVENTS); }
int QORM_resolveClassUnlocked(QormHandle* handle, const QormName& name) { return Find(handle, name, CLASSES); }
int QORM_resolveVariableUnlocked(QormHandle* handle, const QormName& name) {
  return Find(handle, name, VARIABLES);
}
int QORM_resolveEvent(QormHandle* handle, const QormName& name) {
  Locked lock;
  return QORM_resolveEventUnlocked(handle, name);
}
int QORM_resolveClass(QormHandle* handle, const QormName& name) {
  Locked lock;
  return QORM_resolveClassUnlocked(handle, name);
}
int QORM_resolveVariable(QormHandle* handle, const QormName& name) {
  Locked lock;
  return QORM_resolveVariableUnlocked(handle, name);
}

// ---- events ----------------------------------------------------------------------

int QORM_raiseEventUnlocked(QormHandle* handle, void* payload) {
  // A handle must be resolved first: a fresh one holds -3, and that code is returned here.
  if (int r = Check(handle)) return r;
  QormListener* node = handle->entry->listeners;
  if (!node) return QORM_ERR_NOLISTENER;
  CallAll<QormEventFn>(node, payload);
  return QORM_OK;
}

int QORM_raiseEvent(QormHandle* handle, void* payload) {
  Locked lock;
  return QORM_raiseEventUnlocked(handle, payload);
}

int QORM_addListener(QormHandle* handle, QormListener* node) {
  if (int r = Check(handle)) return r;
  PushFront(&handle->entry->listeners, node);
  return QORM_OK;
}

int QORM_subscribeEvent(QormHandle* handle, QormListener* node) {
  Locked lock;
  return QORM_addListener(handle, node);
}

int QORM_removeListener(QormHandle* handle, QormListener* node) {
  // The check must come before the unlink. After the module has gone, the node's back link may
  // still point into an entry that now serves another name.
  if (int r = Check(handle)) return r;
  Unlink(node);
  return QORM_OK;
}

// ---- instances -------------------------------------------------------------------

int QORM_createInstanceUnlocked(QormHandle* handle, void* arguments, QormInstance** out) {
  *out = nullptr;
  if (int r = Check(handle)) return r;
  void* block = g_core ? g_core->Alloc(sizeof(QormInstance), "QormAlloc", 1) : nullptr;
  if (!block) return QORM_ERR_NOMEM;
  // The count starts at 1 for the creator. If constructors add one update and one release listener
  // it reaches 3, and the block is freed only after the creator's release and both removals.
  auto* instance = new (block) QormInstance{handle->entry, 1, nullptr, nullptr};
  CallAll<QormConstructorFn>(handle->entry->listeners, instance, arguments);
  // The list is read after the constructors have run, so update listeners they attached get the
  // creation arguments as their first update.
  CallAll<QormUpdateFn>(instance->updates, arguments);
  *out = instance;
  return QORM_OK;
}

int QORM_createInstance(QormHandle* handle, void* arguments, QormInstance** out) {
  Locked lock;
  return QORM_createInstanceUnlocked(handle, arguments, out);
}

int QORM_releaseInstanceUnlocked(QormInstance* instance) {
  // The poster's reference is held through the calls, so a listener that
  // removes itself cannot free the instance under the walk.
  CallAll<QormReleaseFn>(instance->releases, instance);
  // The instance may be freed here, so the caller must not use it afterwards. It lives on while
  // listeners still hold references.
  DropReference(instance);
  return QORM_OK;
}

int QORM_releaseInstance(QormInstance* instance) {
  Locked lock;
  return QORM_releaseInstanceUnlocked(instance);
}

int QORM_notifyInstance(QormInstance* instance, void* payload) {
  CallAll<QormUpdateFn>(instance->updates, payload);
  return QORM_OK;
}

int QORM_getRefCount(const QormInstance* instance, std::int32_t* out) {
  *out = instance->refs;
  return QORM_OK;
}

int QORM_addUpdateListener(QormInstance* instance, QormListener* node) {
  PushFront(&instance->updates, node);
  ++instance->refs;
  return QORM_OK;
}

int QORM_addReleaseListener(QormInstance* instance, QormListener* node) {
  PushFront(&instance->releases, node);
  ++instance->refs;
  return QORM_OK;
}

// Call it once for each add, because the reference is dropped whether or not the node was still
// linked. The last drop frees the instance.
int QORM_removeUpdateListener(QormInstance* instance, QormListener* node) {
  Unlink(node);
  DropReference(instance);
  return QORM_OK;
}

int QORM_removeReleaseListener(QormInstance* instance, QormListener* node) {
  Unlink(node);
  DropReference(instance);
  return QORM_OK;
}

// ---- variables -------------------------------------------------------------------

int QORM_setVariableUnlocked(QormHandle* handle, const std::int32_t* value) {
  if (int r = Check(handle)) return r;
  QormEntry* e = handle->entry;
  // Setting the value it already has succeeds without calling anyone, so listeners hear of changes
  // only.
  if (e->value == *value) return QORM_OK;
  e->value = *value;
  CallAll<QormVariableFn>(e->listeners, &e->value);
  return QORM_OK;
}

int QORM_setVariable(QormHandle* handle, const std::int32_t* value) {
  Locked lock;
  return QORM_setVariableUnlocked(handle, value);
}

int QORM_subscribeVariableUnlocked(QormHandle* handle, QormListener* node) {
  if (int r = Check(handle)) return r;
  PushFront(&handle->entry->listeners, node);
  // The new listener is told the current value at once and needs no separate read. It is already
  // linked by then, and earlier listeners are not called.
  reinterpret_cast<QormVariableFn>(node->callback)(&handle->entry->value, node->user);
  return QORM_OK;
}

int QORM_subscribeVariable(QormHandle* handle, QormListener* node) {
  Locked lock;
  return QORM_subscribeVariableUnlocked(handle, node);
}

int QORM_unsubscribeVariable(QormHandle* handle, QormListener* node) { return QORM_removeListener(handle, node); }

int QORM_getVariable(QormHandle* handle, std::int32_t* out) {
  Locked lock;
  if (int r = Check(handle)) return r;
  *out = handle->entry->value;
  return QORM_OK;
}

// ---- names -----------------------------------------------------------------------

std::uint32_t QORM_hashName(const char* text) {
  // Null and empty text both give 0. For "ab", h becomes 97, then (97 << 5) ^ 98 = 3104 ^ 98 =
  // 3138.
  std::uint32_t h = 0;
  for (const char* c = text; c && *c; ++c) {
    // The right shift copies the sign in; each byte counts as signed.
    const std::uint32_t arithmetic = std::uint32_t(std::int32_t(h) >> 27);
    h = (h << 5) ^ arithmetic ^ std::uint32_t(std::int32_t(static_cast<signed char>(*c)));
  }
  return h;
}

std::uint16_t QORM_generation() { return g_generation; }
// After setting 32767, the next entry registered takes generation 1.
void QORM_setGenerationForTesting(std::uint16_t value) { g_generation = value; }
