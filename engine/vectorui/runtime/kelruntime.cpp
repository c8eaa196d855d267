// KelInitialize, KelUpdate, KelShutdown and the input posts, step by step.
#include "engine/vectorui/runtime/kelruntime.h"

#include <cstdarg>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/functions.h"
#include "engine/vectorui/runtime/gc.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/stringpool.h"

namespace {
bool g_initialized = false;
bool g_collectionRequested = false;
bool g_textFieldOption3 = false;
KelValueVector* g_spriteCache = nullptr;
KelInputLog* g_inputLog = nullptr;
KelLifecycleSeams g_seams;
// The runtime's current empty string: a counted hold on the shared buffer.
GWStringC g_currentEmpty(GWStringC::kInvalidString);

// Sized release for a host that gives none: the size is not needed.
void FreeIgnoringSize(void* block, unsigned) { g_KelUserFunctions.memFree(block); }

void Append(std::uint32_t word) {
  KelInputLog* log = g_inputLog;
  if (!g_initialized || !log) return;
  if (log->count > 0 && log->words[log->count - 1] == word) return;
  if (log->count >= log->capacity) return;
  log->words[log->count++] = word;
}

KelInputLog* CreateInputLog(int capacity) {
  auto* log = static_cast<KelInputLog*>(KelMemAlloc(sizeof(KelInputLog)));
  log->capacity = capacity < 0 ? 0 : capacity;
  log->count = 0;
  log->words = static_cast<std::uint32_t*>(
      KelMemAlloc(static_cast<unsigned>(sizeof(std::uint32_t)) * static_cast<unsigned>(log->capacity + 1)));
  log->sticks[0] = log->sticks[1] = {0, 0.0f, 0.0f};
  return log;
}

void DestroyInputLog() {
  if (!g_inputLog) return;
  KelMemFree(g_inputLog->words);
  KelMemFree(g_inputLog);
  g_inputLog = nullptr;
}

template <typename... A>
void Run(void (*step)(A...), A... args) {
  if (step) step(args...);
}
}  // namespace

KelLifecycleSeams& KelGetLifecycleSeams() { return g_seams; }
KelInputLog* KelGetInputLog() { return g_inputLog; }
bool KelIsInitialized() { return g_initialized; }
KelValueVector* KelSpriteCache() { return g_spriteCache; }

void KelInitialize(const KelInitParameters* params) {
  KelInitParameters defaults;
  const KelInitParameters& p = params ? *params : defaults;
  // The stage's own steps fill the seams nobody else took.
  KelInstallStage();
  if (g_currentEmpty.IsValid()) g_currentEmpty.Clear(); else g_currentEmpty.Validate();
  g_textFieldOption3 = p.textFieldOption3;
  if (!g_KelUserFunctions.memFreeSized) g_KelUserFunctions.memFreeSized = FreeIgnoringSize;
  GWStringC::MemInitialize(&g_KelUserFunctions);
  StringPool::Build(p.internBuckets);
  KelPendingValues() = KelValueVector::Create(p.pendingValues);
  g_spriteCache = p.spriteCache != 0 ? KelValueVector::Create(p.spriteCache) : nullptr;
  // Step 9: the undefined and extern values and the registerClass function
  // here; the other built-in values with their owner.
  KelCreateSingletons();
  KelNativeFunction* rc = KelNativeFunction::Create(KelRegisterClass);
  rc->SetPinCount(1);
  rc->AddRef();
  KelGetBuiltins().registerClass = rc;
  Run(g_seams.createBuiltins);
  KelActionInterpreter::Setup(p);
  KelInstallStageHooks();
  Run(g_seams.createMovies);
  g_inputLog = CreateInputLog(p.inputLog);
  if (g_seams.createAnimationPool) g_seams.createAnimationPool(p);
  g_initialized = true;
}

void KelUpdate(int elapsedMs) {
  if (!g_initialized) return;
  Run(g_seams.holdMovies);
  bool advanced = g_seams.advanceRoot && g_seams.advanceRoot(elapsedMs);
  if (!advanced) {
    Run(g_seams.updateMovieManager);
    if (g_inputLog) g_inputLog->count = 0;
  }
  KelFlushPending();
  if (g_collectionRequested) {
    // Cleared first: a level the collection finalises asks for the next one.
    g_collectionRequested = false;
    Run(g_seams.collect);
  }
  Run(g_seams.dropMovies);
}

void KelRenderStage() {
  if (!g_initialized) return;
  Run(g_seams.drawStage);
}

void KelRequestCollection() { g_collectionRequested = true; }

void KelGetVariableText(const char* path, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  KelActionInterpreter* in = KelActionInterpreter::Get();
  if (!g_initialized || !in || !path) return;
  KelToStringBuffer(in->getVariable(KelLevel(0), nullptr, GWStringC(path), false, false), buffer, size);
}

void KelCallMovieFunction(const char* name, char* buffer, int size, const char* target, int count, ...) {
  if (buffer && size > 0) buffer[0] = 0;
  KelActionInterpreter* in = KelActionInterpreter::Get();
  if (!g_initialized || !in || !name) return;
  if (count < 0) count = 0;
  if (count > kKelMovieCallArguments) {
    // The argument block is fixed; a longer call would run past it.
    KelTrace("KelCallMovieFunction: %d arguments for \"%s\", at most %d\n", count, name, kKelMovieCallArguments);
    return;
  }
  const char* args[kKelMovieCallArguments];
  va_list list;
  va_start(list, count);
  for (int i = 0; i < count; ++i) args[i] = va_arg(list, const char*);
  va_end(list);

  KelValue* self = KelLevel(0);
  if (target) self = in->getVariable(self, nullptr, GWStringC(target), false, false);
  if (!self) return;
  self->AddRef();
  const int depth = in->stackSize();
  // Last argument first, so the first one is on top.
  for (int i = count - 1; i >= 0; --i) in->stackPush(KelString::Create(GWStringC(args[i] ? args[i] : "")));
  KelValue* f = in->getVariable(self, nullptr, GWStringC(name), false, false);
  if (f) f->AddRef();
  const int saved = in->openRegisterWindow();
  KelCallFunctionValue(f, self, count);
  in->closeRegisterWindow(saved);
  if (in->pendingException) {
    // Left pending, it would stop the next block the runtime runs.
    in->reportUncaughtException();
  } else if (buffer && size > 0 && in->stackSize() > depth) {
    KelToStringBuffer(in->stackAt(0), buffer, size);
  }
  if (in->stackSize() > depth) in->stackPop(in->stackSize() - depth);
  if (f) f->Release();
  self->Release();
}

void KelPostMouse(int x, int y) {
  std::uint32_t word = ((static_cast<std::uint32_t>(x) << 15) | (static_cast<std::uint32_t>(y) & 0x7fff)) << 2;
  Append(word);
}

void KelPostKey(int key, int eventType, int device) {
  std::uint32_t word = (static_cast<std::uint32_t>(key) << 17) |
                       ((static_cast<std::uint32_t>(eventType) << 10) & 0x1fc00u) |
                       ((static_cast<std::uint32_t>(device) << 2) & 0x3fcu) | 1u;
  Append(word);
}

void KelPostStick(float x, float y, int pad, int stick) {
  if (!g_initialized || !g_inputLog) return;
  if (stick == kKelStickLeft || stick == kKelStickRight)
    g_inputLog->sticks[stick - kKelStickLeft] = {pad, x, y};
  std::uint32_t word =
      (((static_cast<std::uint32_t>(stick) << 15) | (static_cast<std::uint32_t>(pad) & 0xff)) << 2) | 1u;
  Append(word);
}

void KelShutdown() {
  if (!g_initialized) return;
  if (KelActionInterpreter* in = KelActionInterpreter::Get()) in->shuttingDown = true;
  Run(g_seams.releaseLevels);
  if (g_spriteCache) {
    Run(g_seams.destroySpriteCache);
    KelRequestCollection();
  }
  Run(g_seams.destroyMovieManager);
  Run(g_seams.unloadAllMovies);
  KelReleaseRegisteredClasses();
  Run(g_seams.releaseBuiltins);
  if (KelNativeFunction* rc = KelGetBuiltins().registerClass) {
    rc->SetPinCount(0);
    rc->Release();
    KelGetBuiltins().registerClass = nullptr;
  }
  KelString::ShutdownClass();
  // The interpreter's stacks and registers may still hold values: they go with the rest.
  if (KelActionInterpreter* in = KelActionInterpreter::Get()) in->releaseAll();
  KelDestroyAllCollected();
  KelDestroySingletons();
  KelFlushPending();
  Run(g_seams.destroyAnimationPool);
  DestroyInputLog();
  KelValueVector::Free(g_spriteCache);
  g_spriteCache = nullptr;
  g_currentEmpty.Clear();
  StringPool::Teardown();
  KelFlushPending();
  KelValueVector::Free(KelPendingValues());
  KelPendingValues() = nullptr;
  // Values the teardown of the interned strings recycled would otherwise
  // stay on the free lists, their memory never returned to the host.
  KelTrimFreeLists();
  // The stacks go back through the host before its table is let go.
  KelActionInterpreter::Teardown();
  GWStringC::MemUninitialize();
  g_collectionRequested = false;
  g_initialized = false;
}
