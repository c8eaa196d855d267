// Call overhead of the action interpreter: a block of 1,000 CallFunction
// calls of an empty DefineFunction2 function, against Lua 5.1 calling an
// empty function 1,000 times. Host allocations per call are counted.
#include <benchmark/benchmark.h>

#include <cstdlib>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelasm_test.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/object.h"

namespace {

constexpr int kCalls = 1000;
long g_allocations = 0;
void* Alloc(unsigned n) {
  ++g_allocations;
  return std::malloc(n ? n : 1);
}
void Free(void* p) { std::free(p); }
void FreeSized(void* p, unsigned) { std::free(p); }
void Trace(const char*, ...) {}

void Interpreter(benchmark::State& state) {
  g_KelUserFunctions = {};
  g_KelUserFunctions.memAlloc = Alloc;
  g_KelUserFunctions.memFree = Free;
  g_KelUserFunctions.memFreeSized = FreeSized;
  g_KelUserFunctions.trace = Trace;
  KelInitialize(nullptr);
  {
    KelObject* target = KelObject::Create();
    target->AddRef();
    kel_test::Asm define;
    std::size_t rec = define.DefineFunction2("f", 0, {});
    define.EndFunction2(rec);
    define.Op(0);
    const KelCodeImage& defineImage = define.Link();
    KelActionInterpreter* in = KelActionInterpreter::Get();
    in->runTopLevel(&defineImage, define.Code(), target);

    kel_test::Asm calls;
    KelValue* zero = KelInteger::Create(0);
    KelValue* name = KelString::Create(GWStringC("f"));
    for (int i = 0; i < kCalls; ++i) calls.Push({zero, name}).Op(0x5B);
    calls.Op(0);
    const KelCodeImage& image = calls.Link();
    in->runTopLevel(&image, calls.Code(), target);  // warm the free lists
    long before = g_allocations;
    std::int64_t runs = 0;
    for (auto _ : state) {
      in->runTopLevel(&image, calls.Code(), target);
      ++runs;
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(runs * kCalls);
    state.SetItemsProcessed(runs * kCalls);
    target->ClearReferences();
    target->Release();
  }
  KelShutdown();
}
BENCHMARK(Interpreter);

void Lua51(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_dostring(L, "function f() end\nfunction run() for i = 1, 1000 do f() end end");
  std::int64_t runs = 0;
  for (auto _ : state) {
    lua_getglobal(L, "run");
    lua_call(L, 0, 0);
    ++runs;
  }
  state.SetItemsProcessed(runs * kCalls);
  lua_close(L);
}
BENCHMARK(Lua51);

}  // namespace
