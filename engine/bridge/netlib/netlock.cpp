// The network library's locks, memory groups, tagged allocations and tick.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/bridge/netlib/netsock.h"
#include "platform/base/clocks.h"

namespace nlock {

struct LockImpl {
  std::recursive_mutex mutex;
  std::atomic<std::thread::id> owner{};
  int count = 0;  // only the owner touches it
};

LockImpl* ImplOf(NetLock* lock) {
  static NetLock* global = [] {
    auto* l = new NetLock;  // outlives every thread of the layer
    NetLockInit(l, "netsock-global");
    return l;
  }();
  return static_cast<LockImpl*>((lock ? lock : global)->impl);
}

}  // namespace nlock

void NetLockInit(NetLock* lock, const char* name) {
  using namespace nlock;
  lock->impl = new LockImpl;
  NetStrCopy(lock->name, name ? name : "", int(sizeof lock->name));
}

void NetLockDestroy(NetLock* lock) {
  using namespace nlock;
  delete static_cast<LockImpl*>(lock->impl);
  lock->impl = nullptr;
}

int NetLockTry(NetLock* lock) {
  using namespace nlock;
  LockImpl* l = ImplOf(lock);
  if (!l->mutex.try_lock()) return 0;
  l->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  ++l->count;
  return 1;
}

void NetLockEnter(NetLock* lock) {
  using namespace nlock;
  LockImpl* l = ImplOf(lock);
  l->mutex.lock();
  l->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  ++l->count;
}

void NetLockLeave(NetLock* lock) {
  using namespace nlock;
  LockImpl* l = ImplOf(lock);
  if (--l->count <= 0) {
    l->count = 0;
    l->owner.store(std::thread::id(), std::memory_order_relaxed);
  }
  l->mutex.unlock();
}

// ---- memory groups --------------------------------------------------------

namespace nlock {
struct Groups {
  std::mutex mutex;
  std::int32_t stack[16] = {};
  int depth = 0;
  // Pushes beyond the stack's depth: their pops must not pop real groups.
  int ignored = 0;
};
Groups& TheGroups() {
  static Groups* g = new Groups;
  return *g;
}

struct Pools {
  std::mutex mutex;
  std::uint32_t lobbyTags[16] = {};
  int lobbyCount = 0;
  std::atomic<long> lobby{0}, net{0};
};
Pools& ThePools() {
  static Pools* p = new Pools;
  return *p;
}
bool IsLobbyTag(std::uint32_t tag) {
  Pools& p = ThePools();
  std::lock_guard<std::mutex> g(p.mutex);
  for (int i = 0; i < p.lobbyCount; ++i)
    if (p.lobbyTags[i] == tag) return true;
  return false;
}
}  // namespace nlock

void NetMemGroupPush(std::int32_t group) {
  using namespace nlock;
  Groups& g = TheGroups();
  std::lock_guard<std::mutex> lock(g.mutex);
  if (g.depth >= 16) {
    ++g.ignored;
    return;
  }
  g.stack[g.depth++] = group;
}

void NetMemGroupPop() {
  using namespace nlock;
  Groups& g = TheGroups();
  std::lock_guard<std::mutex> lock(g.mutex);
  if (g.ignored > 0) {
    --g.ignored;
    return;
  }
  if (g.depth > 0) --g.depth;
}

std::int32_t NetMemGroupCurrent() {
  using namespace nlock;
  Groups& g = TheGroups();
  std::lock_guard<std::mutex> lock(g.mutex);
  return g.depth > 0 ? g.stack[g.depth - 1] : 0;
}

void* NetMemAlloc(std::size_t size, std::uint32_t tag, std::int32_t) {
  using namespace nlock;
  void* p = std::malloc(size ? size : 1);
  if (!p) return nullptr;
  (IsLobbyTag(tag) ? ThePools().lobby : ThePools().net).fetch_add(1);
  return p;
}

void NetMemFree(void* pointer, std::uint32_t tag) {
  using namespace nlock;
  if (!pointer) return;
  (IsLobbyTag(tag) ? ThePools().lobby : ThePools().net).fetch_sub(1);
  std::free(pointer);
}

void NetMemSetLobbyTags(const std::uint32_t* tags, int count) {
  using namespace nlock;
  Pools& p = ThePools();
  std::lock_guard<std::mutex> g(p.mutex);
  p.lobbyCount = count < 0 ? 0 : count > 16 ? 16 : count;
  for (int i = 0; i < p.lobbyCount; ++i) p.lobbyTags[i] = tags[i];
}

long NetMemPoolCount(const char* pool) {
  using namespace nlock;
  if (pool && std::strcmp(pool, "LobbyAlloc") == 0) return ThePools().lobby.load();
  if (pool && std::strcmp(pool, "NetAlloc") == 0) return ThePools().net.load();
  return -1;
}

// ---- the tick -------------------------------------------------------------

namespace nlock {
std::uint32_t PlatformTick() { return GetTickCount(); }
std::atomic<NetTickFn> g_tick{&PlatformTick};
}  // namespace nlock

std::uint32_t NetSockTick() { return nlock::g_tick.load(std::memory_order_acquire)(); }
void NetSockSetTickSource(NetTickFn tick) {
  nlock::g_tick.store(tick ? tick : &nlock::PlatformTick, std::memory_order_release);
}
