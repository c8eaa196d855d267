// The machine's values for the regional road's system report (message 47).
#include "client/screens/login/regionallogin.h"

#include "client/ui/common/sysreport.h"
#include "platform/base/utf.h"

#include <cstdio>
#include <string>

void FillSystemReportValues(SSystemReport& r)
{
    // Each query leaves its outputs as they were when it fails, so the
    // report goes on with what the others told.
    GetMemoryStatus(r.memoryLoad, r.freeMemory, r.totalMemory);
    GetProcessorName(r.processor);
    GetWindowsVersionText(r.system);
    std::u16string provider, description, version, date;
    std::uint16_t videoMiB = 0;
    GetDisplayDriverInfo(provider, description, version, date, videoMiB);
    char line[600];
    std::snprintf(line, sizeof line, "Provider:%s, Desc:%s, Version:%s, Date:%s, Ram:%d",
                  platform::Utf16ToUtf8(provider).c_str(), platform::Utf16ToUtf8(description).c_str(),
                  platform::Utf16ToUtf8(version).c_str(), platform::Utf16ToUtf8(date).c_str(), int(videoMiB));
    r.driver = platform::Utf8ToUtf16(line);
    GetScreenMode(r.width, r.height, r.depth);
    GetImeFileName(r.inputMethod);
}
