#pragma once
// The message system between the game and the audio modules: named events,
// classes (whose constructors make instances with update and release
// listeners) and variables, declared by module images that are registered
// and unregistered at run time. The game side holds lazily resolved handles
// that fail cleanly once their module is gone. One re-entrant mutex guards
// it all and is also the audio engine's lock.
#include <cstddef>
#include <cstdint>

#include "engine/platform/util/allocator.h"

enum : int {
  QORM_OK = 0,
  QORM_ERR_NOMEM = -1,
  QORM_ERR_UNRESOLVED = -3,
  QORM_ERR_NOLISTENER = -4,
  QORM_ERR_NOTFOUND = -5,
  QORM_ERR_NOENTRY = -6,
  QORM_ERR_INITIALISED = -7,
  // An image whose counts or names do not fit inside it.
  QORM_ERR_IMAGE = -8,
  // Registering an image twice, or unregistering one that is not registered.
  QORM_ERR_REGISTERED = -9,
};

// Byte offsets of a module image.
constexpr std::size_t QORM_IMAGE_HEADER = 40;
constexpr std::size_t QORM_ENTRY_BYTES = 12;
constexpr std::size_t QORM_VARIABLE_BYTES = 16;

namespace GW::Allocator {
// The allocator interface the message system allocates through.
class ICoreAllocator {
 public:
  virtual ~ICoreAllocator() = default;
  virtual void* Alloc(std::size_t size, const char* name, unsigned flags, unsigned alignment,
                      unsigned alignmentOffset) = 0;
  virtual void* Alloc(std::size_t size, const char* name, unsigned flags) = 0;
  virtual void Free(void* block, std::size_t size) = 0;
};
}  // namespace GW::Allocator

namespace Qorm {
// Forwards to the IAllocator the system was given, naming every block
// "QormAlloc".
class ICoreToIAllocatorAdaptor final : public GW::Allocator::ICoreAllocator {
 public:
  void* Alloc(std::size_t size, const char* name, unsigned flags, unsigned alignment,
              unsigned alignmentOffset) override;
  void* Alloc(std::size_t size, const char* name, unsigned flags) override;
  void Free(void* block, std::size_t size) override;
};
}  // namespace Qorm

struct QormEntry;
struct QormInstance;

// A listener node, owned by whoever subscribes it and linked in place.
// `callback` is called with the arguments of its list's kind (see below).
using QormCallback = void (*)();
struct QormListener {
  QormListener* next;
  QormListener** prevNext;
  QormCallback callback;
  void* user;
};
using QormEventFn = void (*)(void* payload, void* user);
using QormConstructorFn = void (*)(QormInstance* instance, void* arguments, void* user);
using QormVariableFn = void (*)(std::int32_t* value, void* user);
using QormUpdateFn = void (*)(void* payload, void* user);
using QormReleaseFn = void (*)(QormInstance* instance, void* user);
template <class Fn>
QormCallback QORM_callback(Fn fn) {
  return reinterpret_cast<QormCallback>(fn);
}

struct QormName {
  const char* name;
  std::uint16_t moduleId;
  std::uint16_t nameId;
};

// Unresolved: (null, -3).
struct QormHandle {
  QormEntry* entry = nullptr;
  std::int32_t id = QORM_ERR_UNRESOLVED;
};

struct QormInstance {
  QormEntry* classEntry;
  std::int32_t refs;
  QormListener* updates;
  QormListener* releases;
};

int QORM_setAllocator(GW::Allocator::IAllocator* allocator);
int QORM_init();
// Between QORM_init and QORM_shutdown.
bool QORM_isInitialised();
int QORM_shutdown();
int QORM_lock();
int QORM_unlock();
void* QORM_alloc(std::size_t size);
void QORM_free(void* block);

// The image stays the caller's and is only read; `size` bounds every read.
int QORM_registerModule(const void* image, std::size_t size);
int QORM_unregisterModule(const void* image);

int QORM_resolveEvent(QormHandle* handle, const QormName& name);
int QORM_resolveEventUnlocked(QormHandle* handle, const QormName& name);
int QORM_resolveClass(QormHandle* handle, const QormName& name);
int QORM_resolveClassUnlocked(QormHandle* handle, const QormName& name);
int QORM_resolveVariable(QormHandle* handle, const QormName& name);
int QORM_resolveVariableUnlocked(QormHandle* handle, const QormName& name);

int QORM_raiseEvent(QormHandle* handle, void* payload);
int QORM_raiseEventUnlocked(QormHandle* handle, void* payload);
int QORM_subscribeEvent(QormHandle* handle, QormListener* node);
int QORM_addListener(QormHandle* handle, QormListener* node);
int QORM_removeListener(QormHandle* handle, QormListener* node);

int QORM_createInstance(QormHandle* handle, void* arguments, QormInstance** out);
int QORM_createInstanceUnlocked(QormHandle* handle, void* arguments, QormInstance** out);
int QORM_releaseInstance(QormInstance* instance);
int QORM_releaseInstanceUnlocked(QormInstance* instance);
int QORM_notifyInstance(QormInstance* instance, void* payload);
int QORM_getRefCount(const QormInstance* instance, std::int32_t* out);
int QORM_addUpdateListener(QormInstance* instance, QormListener* node);
int QORM_addReleaseListener(QormInstance* instance, QormListener* node);
int QORM_removeUpdateListener(QormInstance* instance, QormListener* node);
int QORM_removeReleaseListener(QormInstance* instance, QormListener* node);

int QORM_setVariable(QormHandle* handle, const std::int32_t* value);
int QORM_setVariableUnlocked(QormHandle* handle, const std::int32_t* value);
int QORM_subscribeVariable(QormHandle* handle, QormListener* node);
int QORM_subscribeVariableUnlocked(QormHandle* handle, QormListener* node);
int QORM_unsubscribeVariable(QormHandle* handle, QormListener* node);
// The current value of a resolved variable.
int QORM_getVariable(QormHandle* handle, std::int32_t* out);

std::uint32_t QORM_hashName(const char* text);

// The generation counter (tests of its wrap set it).
std::uint16_t QORM_generation();
void QORM_setGenerationForTesting(std::uint16_t value);
