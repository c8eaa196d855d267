// The vector-UI host's request slots and its shutdown order.
#include "engine/render/periphery/kelhostshutdown.h"

#include "engine/platform/sys/print.h"

#include <new>

namespace Kel {

// Sets up the vector-UI host's request slots and takes the host down in a fixed order. Shutdown
// stops and cancels work, runs updates until no slot is pending or maxPasses is reached, releases
// the slots, then ends the runtime and deletes the movies. A null table skips the slot steps only.
KelHostRequestTable* KelHostAllocRequestSlots(KelHostShutdownOps& ops)
{
    void* block = ops.Alloc(sizeof(KelHostRequestTable));
    if (!block) return nullptr;
    auto* table = new (block) KelHostRequestTable;
    table->count = kKelHostRequestSlots;
    return table;
}

int KelHostShutdown(KelHostShutdownOps& ops, KelHostRequestTable*& table, int maxPasses)
{
    ops.StopPendingWork();
    auto anyPending = [&] {
        if (!table) return false;
        for (const KelHostRequestSlot& s : table->slots)
            if (s.pending) return true;
        return false;
    };
    if (table)
        for (KelHostRequestSlot& s : table->slots)
            if (s.pending && s.request >= 0) ops.CancelRequest(s.request);
    int passes = 0;
    while (anyPending() && passes < maxPasses) {
        ops.RunHostUpdate();
        ops.ServiceAsyncFiles();
        ++passes;
    }
    if (anyPending()) PRINT_printf(PRINT_GENERAL, "KelHost: movie loads still pending at shutdown\n");
    if (table) {
        for (int i = kKelHostRequestSlots - 1; i >= 0; --i) {
            KelHostRequestSlot& s = table->slots[i];
            if (s.target) ops.ReleaseObject(s.target);
            s.target = nullptr;
        }
        // The table was built by placement new in a block from ops.Alloc, so the destructor is
        // called by hand and the block returned through ops.Free.
        table->~KelHostRequestTable();
        ops.Free(table);
        table = nullptr;
    }
    ops.ShutdownRuntime();
    for (int i = ops.LoadedMovieCount() - 1; i >= 0; --i) ops.CloseAndDeleteMovie(i);
    ops.FreeMovieLists();
    return passes;
}

}  // namespace Kel
