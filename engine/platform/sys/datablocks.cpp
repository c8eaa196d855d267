// The connected lookup of start-up's data blocks.
#include "engine/platform/sys/datablocks.h"

namespace {
StartupDataBlockLookup g_dataBlockLookup = nullptr;
}  // namespace

void STARTUP_connectDataBlocks(StartupDataBlockLookup lookup) { g_dataBlockLookup = lookup; }

bool STARTUP_getDataBlock(const char* logicalName, const void** data, std::size_t* size) {
  *data = nullptr;
  *size = 0;
  // A lookup that reports success but leaves the pointer null counts as no block. The outputs are
  // cleared again because a failed lookup may have written them.
  if (!g_dataBlockLookup || !logicalName || !g_dataBlockLookup(logicalName, data, size) || !*data) {
    *data = nullptr;
    *size = 0;
    return false;
  }
  return true;
}
