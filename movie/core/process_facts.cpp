#include "movie/core/process_facts.h"

#include <cstdlib>
#include <fstream>

// The platform layer has no process-id or environment calls yet; these use
// the C library's environment and the process's own stat file until it does.

namespace jx::core {

std::uint32_t CurrentProcessId()
{
    static const std::uint32_t id = [] {
        std::ifstream stat("/proc/self/stat");
        std::uint32_t pid = 0;
        stat >> pid;
        return pid;
    }();
    return id;
}

std::string GetProcessVariable(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool SetProcessVariable(const char* name, const char* value) { return ::setenv(name, value, 1) == 0; }

void RemoveProcessVariable(const char* name) { ::unsetenv(name); }

}  // namespace jx::core
