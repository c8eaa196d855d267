// Physical memory from sysinfo.
#include "platform/base/memstatus.h"

#include <sys/sysinfo.h>

void GlobalMemoryStatus(MEMORYSTATUS* status)
{
    if (!status)
        return;
    struct sysinfo info {};
    status->dwLength = sizeof *status;
    status->dwMemoryLoad = 0;
    status->dwTotalPhys = 0;
    status->dwAvailPhys = 0;
    if (sysinfo(&info) != 0)
        return;
    status->dwTotalPhys = static_cast<SIZE_T>(info.totalram) * info.mem_unit;
    status->dwAvailPhys = static_cast<SIZE_T>(info.freeram) * info.mem_unit;
    if (status->dwTotalPhys)
        status->dwMemoryLoad =
            static_cast<DWORD>(100 - status->dwAvailPhys * 100 / status->dwTotalPhys);
}
