#include "movie/core/process_facts.h"

#include <cstdlib>

#include "platform/base/threads.h"

// The environment is the C library's; the platform layer has no calls of its
// own for it.

namespace jx::core {

std::uint32_t CurrentProcessId()
{
    return static_cast<std::uint32_t>(GetCurrentProcessId());
}

std::string GetProcessVariable(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool SetProcessVariable(const char* name, const char* value) { return ::setenv(name, value, 1) == 0; }

void RemoveProcessVariable(const char* name) { ::unsetenv(name); }

}  // namespace jx::core
