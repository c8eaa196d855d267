#pragma once
// Physical memory of the machine.
#include "platform/base/wintypes.h"

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
};

void GlobalMemoryStatus(MEMORYSTATUS* status);
