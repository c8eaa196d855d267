#pragma once
// Writes a crash report (UTF-16LE text, a byte-order mark per report) for a
// fault that nothing else handled, then lets the process end.
//
// The report is written from inside the fault handler, where the heap and
// the C library's locks may be held by the faulting code: everything the
// report needs is prepared when it is installed or set, and the report is
// formatted by hand into fixed buffers and written with plain file calls.
#include "platform/base/wintypes.h"
#include "platform/crash/crash.h"

#include <atomic>
#include <cstddef>
#include <string>

class ZExceptionHandler {
public:
    // Called with 0 before and 1 after a report is written, with the report
    // file's path; it runs inside the fault handler.
    using ReportHook = void (*)(int stage, char const* path);
    // Where the report's pieces go, one formatted piece at a time.
    class Sink {
    public:
        virtual void Put(char16_t const* text, std::size_t length) = 0;

    protected:
        ~Sink() = default;
    };

    ZExceptionHandler() = default;
    // The exit handler: a fault after it is no longer reported through
    // this object's (then destroyed) settings.
    ~ZExceptionHandler() { Restore(); }
    ZExceptionHandler(ZExceptionHandler const&) = delete;
    ZExceptionHandler& operator=(ZExceptionHandler const&) = delete;
    void Install();
    void Restore();
    // Report file (at most 260 characters); append (overwrite false) or
    // replace; end after writing.
    void SetLogFile(std::u16string path, bool overwrite, bool terminate);
    void SetMinidump(bool enabled, DWORD type);
    // At most 256 characters.
    void SetExtraText(std::u16string const& text);
    void SetReportHook(ReportHook hook) { m_hook = hook; }
    // Writes one report block for the fault to the report file.
    void WriteReportFile(CRASH_INFO const& info);
    // The report text of one block (without the byte-order mark).
    std::u16string FormatReport(CRASH_INFO const& info) const;
    // Formats one block piece by piece; allocates nothing.
    void WriteReport(CRASH_INFO const& info, Sink& out) const;
    static LONG Filter(CRASH_INFO const* info);

private:
    static constexpr std::size_t kPathBytes = 4096;
    std::atomic<int> m_busy {0};
    // The report file as the file system takes it; empty: a name is built
    // at crash time after m_namePrefix (program folder and base name).
    char m_logFile[kPathBytes] = {};
    char m_namePrefix[kPathBytes] = {};
    // The program's folder, made the current one when a fault is reported.
    char m_folder[kPathBytes] = {};
    char16_t m_extra[256] = {};
    std::size_t m_extraLength = 0;
    bool m_overwrite = false;
    bool m_terminate = false;
    bool m_minidump = true;
    DWORD m_minidumpType = 0;
    ReportHook m_hook = nullptr;
    CrashFilter m_previous = nullptr;
    bool m_installed = false;
};

ZExceptionHandler& GetExceptionHandler();
// Windows name of an exception code ("ACCESS_VIOLATION", "ZTL_DEADLOCK", ...);
// empty when unknown.
char16_t const* ExceptionCodeName(DWORD code);
