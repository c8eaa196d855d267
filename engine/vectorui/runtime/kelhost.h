#pragma once
// The runtime's way to the host: its callback table, memory and trace.
#include <cstdarg>

#include "engine/platform/sys/print.h"
#include "engine/vectorui/runtime/kelapi.h"

// The table installed for the runtime (GWStringC::MemInitialize), or null.
KelUserFunctions* KelHostFunctions();

// Allocation and release through the installed table. The host's memAlloc
// never answers null; a table that is missing is a programming error and
// ends the process through the engine's fatal-error path.
void* KelMemAlloc(unsigned size);
void KelMemFree(void* block);
void KelMemFreeSized(void* block, unsigned size);

// A line through the host's trace slot; nothing when no table or no slot.
void KelTrace(const char* format, ...) OB2_PRINTF(1, 2);

// Installs (or, with null, removes) the table; GWStringC::MemInitialize and
// MemUninitialize are its only callers.
void KelInstallHostFunctions(KelUserFunctions* functions);
