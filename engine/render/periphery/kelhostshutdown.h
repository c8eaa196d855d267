#pragma once
// The vector-UI host's request slots (one asynchronous movie-archive load
// each) and the host's shutdown order. The host owns the operations the
// shutdown calls; this file holds the slot table and the order.
#include <cstddef>
#include <cstdint>

namespace Kel {

struct KelHostRequestSlot {
    std::int32_t pending = 0;  // 1 while the load is under way
    void* target = nullptr;    // the object that receives the movie (one reference)
    char name[256] = {};       // the movie's name without its folder
    std::int32_t request = -1; // asynchronous file request handle
    void* buffer = nullptr;    // the archive read whole
};
constexpr int kKelHostRequestSlots = 32;

// The table as the runtime's memory hook gets it: the element count, then
// the slots.
struct KelHostRequestTable {
    std::int32_t count;
    KelHostRequestSlot slots[kKelHostRequestSlots];
};

// What the shutdown calls of the host, the runtime and the file layer.
class KelHostShutdownOps {
public:
    virtual ~KelHostShutdownOps() = default;
    virtual void* Alloc(std::size_t bytes) = 0;
    virtual void Free(void* block) = 0;
    virtual void StopPendingWork() = 0;
    virtual void CancelRequest(std::int32_t request) = 0;
    // One host update and one asynchronous-file service pass; either may
    // finish slots (clear pending).
    virtual void RunHostUpdate() = 0;
    virtual void ServiceAsyncFiles() = 0;
    virtual void ReleaseObject(void* object) = 0;
    virtual void ShutdownRuntime() = 0;
    // The loaded movies: count, close (the movie's slot 1) and delete.
    virtual int LoadedMovieCount() = 0;
    virtual void CloseAndDeleteMovie(int index) = 0;
    virtual void FreeMovieLists() = 0;
};

// The 32 slots in their initial state, in one block from the memory hook.
KelHostRequestTable* KelHostAllocRequestSlots(KelHostShutdownOps& ops);

// The host shutdown: stop, cancel pending requests, drain until no slot is
// pending (at most maxPasses update passes; a host whose loads never end
// must not hang the exit), release held objects last to first, free the
// table, shut the runtime down and close every loaded movie. The passes
// it took.
int KelHostShutdown(KelHostShutdownOps& ops, KelHostRequestTable*& table, int maxPasses = 10000);

}  // namespace Kel
