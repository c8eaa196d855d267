#pragma once
// The process-wide singleton registry: one object per process that every
// module finds through a named mutex and an environment variable, both
// named "SingleMgrMutex" and the process id in 8 hex digits.
#include <cstdint>
#include <string>

namespace jx::core {

struct SingletonRegistry {
    SingletonRegistry* next;      // circular list head: itself when empty
    SingletonRegistry* previous;
    unsigned char lock[64];       // critical section, spin count 10
    volatile std::int32_t references;
};

// At library start-up and shut-down. Acquire fails only when the named
// mutex cannot be had.
bool AcquireRegistry();
void ReleaseRegistry();
// The registry this module holds, or null.
SingletonRegistry* Registry();
std::string RegistryName();

}  // namespace jx::core
