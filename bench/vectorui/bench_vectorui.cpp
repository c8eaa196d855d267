// Call overhead of the action interpreter: a block of 1,000 CallFunction
// calls of an empty DefineFunction2 function, against Lua 5.1 calling an
// empty function 1,000 times. Host allocations per call are counted.
//
// After Google Benchmark's runs, a pass of its own alternates the two (the
// machine may be busy with other work) and prints the ratio of the fastest
// rounds.
#include <benchmark/benchmark.h>

#include "bench/run_then.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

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

// The runtime with an empty DefineFunction2 function "f" defined on a plain
// object, and the block of calls to it.
class ScriptCalls {
 public:
  ScriptCalls() {
    g_KelUserFunctions = {};
    g_KelUserFunctions.memAlloc = Alloc;
    g_KelUserFunctions.memFree = Free;
    g_KelUserFunctions.memFreeSized = FreeSized;
    g_KelUserFunctions.trace = Trace;
    KelInitialize(nullptr);
    target_ = KelObject::Create();
    target_->AddRef();
    std::size_t rec = define_->DefineFunction2("f", 0, {});
    define_->EndFunction2(rec);
    define_->Op(0);
    in_ = KelActionInterpreter::Get();
    const KelCodeImage& defineImage = define_->Link();  // before Code(): linking places the bytes
    in_->runTopLevel(&defineImage, define_->Code(), target_);
    KelValue* zero = KelInteger::Create(0);
    KelValue* name = KelString::Create(GWStringC("f"));
    for (int i = 0; i < kCalls; ++i) calls_->Push({zero, name}).Op(0x5B);
    calls_->Op(0);
    image_ = &calls_->Link();
    Run();  // warms the free lists
  }
  ~ScriptCalls() {
    target_->ClearReferences();
    target_->Release();
    // The blocks hold references to their constants.
    define_.reset();
    calls_.reset();
    KelShutdown();
  }
  void Run() { in_->runTopLevel(image_, calls_->Code(), target_); }

 private:
  KelObject* target_ = nullptr;
  KelActionInterpreter* in_ = nullptr;
  std::unique_ptr<kel_test::Asm> define_ = std::make_unique<kel_test::Asm>();
  std::unique_ptr<kel_test::Asm> calls_ = std::make_unique<kel_test::Asm>();
  const KelCodeImage* image_ = nullptr;
};

class LuaCalls {
 public:
  LuaCalls() : L_(luaL_newstate()) {
    luaL_openlibs(L_);
    luaL_dostring(L_, "function f() end\nfunction run() for i = 1, 1000 do f() end end");
  }
  ~LuaCalls() { lua_close(L_); }
  void Run() {
    lua_getglobal(L_, "run");
    lua_call(L_, 0, 0);
  }

 private:
  lua_State* L_;
};

void Interpreter(benchmark::State& state) {
  ScriptCalls calls;
  const long before = g_allocations;
  std::int64_t runs = 0;
  for (auto _ : state) {
    calls.Run();
    ++runs;
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(g_allocations - before) / static_cast<double>(runs * kCalls);
  state.SetItemsProcessed(runs * kCalls);
}
BENCHMARK(Interpreter);

void Lua51(benchmark::State& state) {
  LuaCalls calls;
  std::int64_t runs = 0;
  for (auto _ : state) {
    calls.Run();
    ++runs;
  }
  state.SetItemsProcessed(runs * kCalls);
}
BENCHMARK(Lua51);

// Nanoseconds per call of the fastest of `rounds` rounds of `runs` blocks.
template <class Calls>
double FastestRound(Calls& calls, int runs) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) calls.Run();
  const std::chrono::duration<double, std::nano> t = std::chrono::steady_clock::now() - start;
  return t.count() / (static_cast<double>(runs) * kCalls);
}

void Compare() {
  constexpr int kRounds = 30, kRuns = 100;
  double ours = 1e18, lua = 1e18;
  {
    ScriptCalls script;
    LuaCalls reference;
    for (int r = 0; r < kRounds; ++r) {
      ours = std::min(ours, FastestRound(script, kRuns));
      lua = std::min(lua, FastestRound(reference, kRuns));
    }
  }
  std::printf("\nCall overhead, fastest of %d alternating rounds of %d x %d calls:\n", kRounds, kRuns, kCalls);
  std::printf("  script CallFunction:   %7.1f ns per call\n", ours);
  std::printf("  Lua 5.1 f():           %7.1f ns per call\n", lua);
  std::printf("  script / Lua 5.1:      %7.2f (target: 3 or less)\n", ours / lua);
}

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarksThen(argc, argv, Compare); }
