#include "client/core/app/apppath.h"
#include "client/core/app/crashhandler.h"

#include "client/core/app/nation.h"
#include "platform/base/clocks.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"

#include <cstdarg>
#include <cstdio>

namespace {
struct CodeName {
    DWORD code;
    char16_t const* name;
};
CodeName const kNames[] = {
    {EXCEPTION_ACCESS_VIOLATION, u"ACCESS_VIOLATION"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, u"DATATYPE_MISALIGNMENT"},
    {EXCEPTION_BREAKPOINT, u"BREAKPOINT"},
    {EXCEPTION_SINGLE_STEP, u"SINGLE_STEP"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, u"ARRAY_BOUNDS_EXCEEDED"},
    {EXCEPTION_FLT_DENORMAL_OPERAND, u"FLT_DENORMAL_OPERAND"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, u"FLT_DIVIDE_BY_ZERO"},
    {EXCEPTION_FLT_INEXACT_RESULT, u"FLT_INEXACT_RESULT"},
    {EXCEPTION_FLT_INVALID_OPERATION, u"FLT_INVALID_OPERATION"},
    {EXCEPTION_FLT_OVERFLOW, u"FLT_OVERFLOW"},
    {EXCEPTION_FLT_STACK_CHECK, u"FLT_STACK_CHECK"},
    {EXCEPTION_FLT_UNDERFLOW, u"FLT_UNDERFLOW"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, u"INT_DIVIDE_BY_ZERO"},
    {EXCEPTION_INT_OVERFLOW, u"INT_OVERFLOW"},
    {EXCEPTION_PRIV_INSTRUCTION, u"PRIV_INSTRUCTION"},
    {EXCEPTION_IN_PAGE_ERROR, u"IN_PAGE_ERROR"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, u"ILLEGAL_INSTRUCTION"},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, u"NONCONTINUABLE_EXCEPTION"},
    {EXCEPTION_STACK_OVERFLOW, u"STACK_OVERFLOW"},
    {EXCEPTION_INVALID_DISPOSITION, u"INVALID_DISPOSITION"},
    {EXCEPTION_GUARD_PAGE, u"GUARD_PAGE"},
    {EXCEPTION_INVALID_HANDLE, u"INVALID_HANDLE"},
    {0xE8000001u, u"ZTL_DEADLOCK"},
};

// One piece of the report, formatted into at most 1024 characters.
void Append(std::u16string& out, char const* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::u16string& out, char const* format, ...)
{
    char buf[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n > 0)
        out += platform::Utf8ToUtf16(std::string_view(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1)));
}

std::u16string BaseName()
{
    std::u16string exe = GetModuleFileNameW();
    size_t cut = exe.find_last_of(u"\\/");
    return cut == std::u16string::npos ? exe : exe.substr(cut + 1);
}

struct Installer {
    Installer() { GetExceptionHandler().Install(); }
} g_installer;
} // namespace

std::u16string ExceptionCodeName(DWORD code)
{
    for (auto const& n : kNames)
        if (n.code == code)
            return n.name;
    return DescribeExceptionCode(code);
}

ZExceptionHandler& GetExceptionHandler()
{
    static ZExceptionHandler handler;
    return handler;
}

void ZExceptionHandler::Install()
{
    if (m_installed)
        return;
    m_installed = true;
    m_busy = 0;
    m_overwrite = false;
    m_terminate = false;
    m_minidump = true;
    m_logFile.clear();
    m_extra.clear();
    m_programDir = GetModuleFolder() + u"/";
    m_previous = SetUnhandledExceptionFilter(&ZExceptionHandler::Filter);
}

void ZExceptionHandler::Restore()
{
    if (!m_installed)
        return;
    m_installed = false;
    SetUnhandledExceptionFilter(m_previous);
    RestoreCrashHandlers();
}

void ZExceptionHandler::SetLogFile(std::u16string path, bool overwrite, bool terminate)
{
    if (path.size() > 260)
        path.resize(260);
    m_logFile = std::move(path);
    m_overwrite = overwrite;
    m_terminate = terminate;
}

void ZExceptionHandler::SetMinidump(bool enabled, DWORD type)
{
    m_minidump = enabled;
    m_minidumpType = type;
}

std::u16string ZExceptionHandler::FormatReport(CRASH_INFO const& info) const
{
    std::u16string r;
    SYSTEMTIME t {};
    GetLocalTime(&t);
    Append(r, "==== %d/%d/%d %02d:%02d:%02d.%03d ==============================\r\n", t.wYear, t.wMonth, t.wDay,
           t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    Append(r, "PID(%X), TID(%X)\r\n", info.processId, info.threadId);
    Append(r, "Exception code: %08X %s", info.code, platform::Utf16ToUtf8(ExceptionCodeName(info.code)).c_str());
    ADDRESS_INFO where;
    bool known = DescribeAddress(info.address, where);
    // The module's "section" is the module itself here: 01 and the offset
    // from its base; an address in no module gives 00, 0 and no path.
    Append(r, "\r\nFault Address:  %016llX %02X:%016llX\r\nModule: %s\r\n",
           static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(info.address)), known ? 1 : 0,
           static_cast<unsigned long long>(known ? where.moduleOffset : 0), known ? where.modulePath.c_str() : "");
    Append(r, "Extra : %s", platform::Utf16ToUtf8(m_extra).c_str());
    Append(r, "\r\nRegisters:\r\n");
    Append(r, "RAX:%016llX\r\nRBX:%016llX\r\nRCX:%016llX\r\nRDX:%016llX\r\nRSI:%016llX\r\nRDI:%016llX\r\n",
           static_cast<unsigned long long>(info.rax), static_cast<unsigned long long>(info.rbx),
           static_cast<unsigned long long>(info.rcx), static_cast<unsigned long long>(info.rdx),
           static_cast<unsigned long long>(info.rsi), static_cast<unsigned long long>(info.rdi));
    Append(r, "CS:RIP:%04X:%016llX\r\n", info.cs, static_cast<unsigned long long>(info.rip));
    Append(r, "SS:RSP:%04X:%016llX  RBP:%016llX\r\n", info.ss, static_cast<unsigned long long>(info.rsp),
           static_cast<unsigned long long>(info.rbp));
    Append(r, "DS:%04X  ES:%04X  FS:%04X  GS:%04X\r\n", info.ds, info.es, info.fs, info.gs);
    Append(r, "Flags:%08X\r\n", static_cast<unsigned>(info.flags));
    Append(r, "\r\nCall stack:\r\n");
    Append(r, "Address           Frame\r\n");
    for (int i = 0; i < info.frameCount; ++i) {
        auto pc = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(info.frames[i]));
        Append(r, "%016llX  %02d  ", pc, i);
        ADDRESS_INFO a;
        if (!DescribeAddress(info.frames[i], a))
            Append(r, "0000:%016llX []\r\n", pc);
        else if (!a.symbol.empty())
            Append(r, "%s()+%llX [%s]\r\n", a.symbol.c_str(), static_cast<unsigned long long>(a.symbolOffset),
                   a.modulePath.c_str());
        else
            Append(r, "0001:%016llX [%s]\r\n", static_cast<unsigned long long>(a.moduleOffset), a.modulePath.c_str());
    }
    Append(r, "\r\n");
    return r;
}

void ZExceptionHandler::WriteReportFile(CRASH_INFO const& info)
{
    std::u16string name = m_logFile;
    if (name.empty()) {
        SYSTEMTIME t {};
        GetLocalTime(&t);
        char buf[64];
        std::snprintf(buf, sizeof buf, "_CRASH_%04u%02u%02u%02u%02u%02u.LOG", t.wYear, t.wMonth, t.wDay, t.wHour,
                      t.wMinute, t.wSecond);
        name = m_programDir + BaseName() + platform::Utf8ToUtf16(buf);
    }
    std::lock_guard<std::mutex> g(m_lock);
    FILE* f = std::fopen(PosixPath(name).c_str(), m_overwrite ? "wb" : "ab");
    if (!f)
        return;
    std::u16string text = FormatReport(info);
    unsigned char bom[2] = {0xFF, 0xFE};
    std::fwrite(bom, 1, 2, f);
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    std::fclose(f);
}

LONG ZExceptionHandler::Filter(CRASH_INFO const* info)
{
    ZExceptionHandler& h = GetExceptionHandler();
    while (h.m_busy.exchange(1) != 0)
        Sleep(100);
    h.WriteReportFile(*info);
    // No minidumps on this platform: the text report stands for them.
    h.m_busy = 0;
    Sleep(1000);
    while (h.m_busy.load() != 0)
        Sleep(1000);
    LONG answer = h.m_previous ? h.m_previous(info) : EXCEPTION_CONTINUE_SEARCH;
    return h.m_terminate ? EXCEPTION_EXECUTE_HANDLER : answer;
}
