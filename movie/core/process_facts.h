#pragma once
// The process facts the singleton registry needs: the process id and the
// process's environment variables.
#include <cstdint>
#include <string>

namespace jx::core {

std::uint32_t CurrentProcessId();
// Empty when the variable is not set.
std::string GetProcessVariable(const char* name);
bool SetProcessVariable(const char* name, const char* value);
void RemoveProcessVariable(const char* name);

}  // namespace jx::core
