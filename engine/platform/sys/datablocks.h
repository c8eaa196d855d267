#pragma once
// The data blocks start-up reads whole ("setplays_index", "setplays_big"
// and the like), found by their logical names for libraries below the
// start-up code: the start-up loader connects its lookup, the readers ask
// it. Without a connected lookup, or for a name it does not hold, there is
// no block.
#include <cstddef>

using StartupDataBlockLookup = bool (*)(const char* logicalName, const void** data, std::size_t* size);

void STARTUP_connectDataBlocks(StartupDataBlockLookup lookup);
// True with the block; false, with null and 0, when there is none.
bool STARTUP_getDataBlock(const char* logicalName, const void** data, std::size_t* size);
