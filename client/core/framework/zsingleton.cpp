#include "client/core/framework/zsingleton.h"

#include <mutex>
#include <new>

namespace {

// Built on first use and never destroyed: holders run from exit handlers
// until the very end of the process.
std::recursive_mutex& Lock()
{
    alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
    static std::recursive_mutex* lock = new (storage) std::recursive_mutex;
    return *lock;
}

} // namespace

void ZSingletonLock::Enter() { Lock().lock(); }
void ZSingletonLock::Leave() { Lock().unlock(); }

ZSingletonLock& GetSingletonLock()
{
    static ZSingletonLock s_lock;
    return s_lock;
}
