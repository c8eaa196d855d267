#pragma once
// Writes a crash report (UTF-16LE text, a byte-order mark per report) for a
// fault that nothing else handled, then lets the process end.
#include "platform/base/wintypes.h"
#include "platform/crash/crash.h"

#include <atomic>
#include <mutex>
#include <string>

class ZExceptionHandler {
public:
    ZExceptionHandler() = default;
    // The exit handler: a fault after it is no longer reported through
    // this object's (then destroyed) settings.
    ~ZExceptionHandler() { Restore(); }
    ZExceptionHandler(ZExceptionHandler const&) = delete;
    ZExceptionHandler& operator=(ZExceptionHandler const&) = delete;
    void Install();
    void Restore();
    // Report file; append (overwrite false) or replace; end after writing.
    void SetLogFile(std::u16string path, bool overwrite, bool terminate);
    void SetMinidump(bool enabled, DWORD type);
    void SetExtraText(std::u16string text) { m_extra = std::move(text); }
    // Writes one report block for the fault to the report file.
    void WriteReportFile(CRASH_INFO const& info);
    // The report text of one block (without the byte-order mark).
    std::u16string FormatReport(CRASH_INFO const& info) const;
    static LONG Filter(CRASH_INFO const* info);

private:
    std::mutex m_lock;
    std::atomic<int> m_busy {0};
    std::u16string m_logFile;
    std::u16string m_programDir;
    std::u16string m_extra;
    bool m_overwrite = false;
    bool m_terminate = false;
    bool m_minidump = true;
    DWORD m_minidumpType = 0;
    CrashFilter m_previous = nullptr;
    bool m_installed = false;
};

ZExceptionHandler& GetExceptionHandler();
// Windows name of an exception code ("ACCESS_VIOLATION", "ZTL_DEADLOCK", ...).
std::u16string ExceptionCodeName(DWORD code);
