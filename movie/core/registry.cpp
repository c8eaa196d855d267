#include "movie/core/registry.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "movie/core/format.h"
#include "movie/core/process_facts.h"
#include "platform/base/handles.h"
#include "platform/base/interlocked.h"
#include "platform/base/sync.h"

namespace jx::core {

namespace {

SingletonRegistry* g_registry = nullptr;
std::atomic<int> g_users{0};

CRITICAL_SECTION* LockOf(SingletonRegistry* r) { return reinterpret_cast<CRITICAL_SECTION*>(r->lock); }

// 55 bytes from the heap, the object aligned to 16 inside, the heap block's
// address kept right before it.
SingletonRegistry* CreateRegistry()
{
    constexpr std::size_t kAlign = 16;
    const std::size_t bytes = sizeof(SingletonRegistry) + kAlign + sizeof(void*);
    auto* raw = static_cast<std::uint8_t*>(std::malloc(bytes));
    if (!raw)
        return nullptr;
    std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*) + kAlign - 1) / kAlign * kAlign;
    auto* r = reinterpret_cast<SingletonRegistry*>(at);
    std::memcpy(reinterpret_cast<std::uint8_t*>(at) - sizeof(void*), &raw, sizeof(void*));
    r->next = r->previous = r;
    static_assert(sizeof(CRITICAL_SECTION) <= sizeof(r->lock));
    InitializeCriticalSectionAndSpinCount(LockOf(r), 10);
    r->references = 0;
    return r;
}

void DestroyRegistry(SingletonRegistry* r)
{
    DeleteCriticalSection(LockOf(r));
    void* raw;
    std::memcpy(&raw, reinterpret_cast<std::uint8_t*>(r) - sizeof(void*), sizeof(void*));
    std::free(raw);
}

}  // namespace

std::string RegistryName()
{
    char name[64];
    FormatString(name, sizeof name, "SingleMgrMutex%08x", CurrentProcessId());
    return name;
}

bool AcquireRegistry()
{
    if (g_registry) {
        ++g_users;
        return true;
    }
    const std::string name = RegistryName();
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    if (!mutex)
        return false;
    WaitForSingleObject(mutex, INFINITE);
    SingletonRegistry* r = nullptr;
    const std::string held = GetProcessVariable(name.c_str());
    if (!held.empty()) {
        r = reinterpret_cast<SingletonRegistry*>(static_cast<std::uintptr_t>(std::strtoull(held.c_str(), nullptr, 16)));
    } else {
        r = CreateRegistry();
        if (r) {
            char text[32];
            FormatString(text, sizeof text, "%I64x", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(r)));
            SetProcessVariable(name.c_str(), text);
        }
    }
    if (r)
        InterlockedIncrement(reinterpret_cast<volatile LONG*>(&r->references));
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    if (!r)
        return false;
    g_registry = r;
    ++g_users;
    return true;
}

void ReleaseRegistry()
{
    if (!g_registry || --g_users > 0)
        return;
    SingletonRegistry* r = g_registry;
    g_registry = nullptr;
    if (InterlockedDecrement(reinterpret_cast<volatile LONG*>(&r->references)) == 0)
        DestroyRegistry(r);
    RemoveProcessVariable(RegistryName().c_str());
}

SingletonRegistry* Registry() { return g_registry; }

}  // namespace jx::core
