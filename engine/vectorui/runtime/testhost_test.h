#pragma once
// The tests' host: a counting allocator, captured trace lines and a fixture
// that starts the runtime and checks every block came back at shutdown.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/value.h"
#include "platform/testing/capture.h"

namespace kel_test {

struct HostLog {
  std::map<void*, unsigned> blocks;
  long allocations = 0;
  long sizedFrees = 0;
  std::vector<std::string> traces;
};
inline HostLog& Log() {
  static HostLog log;
  return log;
}

inline void* Alloc(unsigned size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) SYS_error("test host: out of memory for %u bytes", size);
  Log().blocks[p] = size;
  ++Log().allocations;
  return p;
}
inline void Free(void* p) {
  if (Log().blocks.erase(p) != 1) ADD_FAILURE() << "freed a block the host never gave";
  std::free(p);
}
inline void FreeSized(void* p, unsigned size) {
  auto it = Log().blocks.find(p);
  if (it == Log().blocks.end())
    ADD_FAILURE() << "sized free of an unknown block";
  else
    EXPECT_EQ(it->second, size) << "sized free with a size other than the block's";
  ++Log().sizedFrees;
  Free(p);
}
inline void Trace(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Log().traces.emplace_back(line);
}

// Runs a Python 3 program (the oracle of a test) and answers its output
// lines; an empty list when Python could not run it.
inline std::vector<std::string> PythonLines(const std::string& program) {
  int status = -1;
  const std::string out = CommandOutput("python3 -c \"" + program + "\"", &status);
  return status == 0 ? OutputLines(out) : std::vector<std::string>();
}

inline void InstallHost(bool sized = true) {
  g_KelUserFunctions = {};
  g_KelUserFunctions.memAlloc = Alloc;
  g_KelUserFunctions.memFree = Free;
  g_KelUserFunctions.memFreeSized = sized ? FreeSized : nullptr;
  g_KelUserFunctions.trace = Trace;
}

// A started runtime for each test; every block returned at the end.
class Runtime : public ::testing::Test {
 protected:
  void SetUp() override {
    Log() = HostLog();
    InstallHost();
    KelInitialize(nullptr);
  }
  void TearDown() override {
    KelShutdown();
    EXPECT_TRUE(Log().blocks.empty()) << Log().blocks.size() << " blocks left after shutdown";
  }

  // Calls a native with the arguments (argument 0 first) pushed as a call
  // does, and answers the result with a reference the caller must release.
  static KelValue* CallNative(KelHostFunction fn, KelValue* self, std::vector<KelValue*> args) {
    KelActionInterpreter* in = KelActionInterpreter::Get();
    for (auto it = args.rbegin(); it != args.rend(); ++it) in->stackPush(*it);
    KelValue* r = fn(self, static_cast<int>(args.size()));
    if (!r) r = KelUndefined();
    in->stackPopAndPush(static_cast<int>(args.size()), r);
    KelValue* top = in->stackAt(0);
    top->AddRef();
    in->stackPop(1);
    return top;
  }
};

}  // namespace kel_test
