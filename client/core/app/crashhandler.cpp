/*
 * Turns a CRASH_INFO into a text report and stores it from inside the fault handler. Install
 * prepares the paths and registers Filter; on a fault Filter takes the busy word, enters the
 * program folder and calls WriteReportFile, which picks the file name and runs WriteReport into a
 * FileSink. WriteReport builds each part of the text in a Piece and hands it to a Sink, so
 * FormatReport can reuse it with a StringSink. The setters must run after Install, which resets
 * the log file, extra text and hook.
 */
#include "client/core/app/crashhandler.h"

#include "client/core/app/apppath.h"
#include "client/core/app/nation.h"
#include "platform/base/threads.h"
#include "platform/base/utf_codec.h"
#include "platform/paths/paths.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {
struct CodeName {
    DWORD code;
    char16_t const* name;
};
// Searched from the top by ExceptionCodeName. A code that is not listed here, such as
// STATUS_FATAL_APP_EXIT, gets its name from DescribeExceptionCode instead.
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

// Appends v in hexadecimal (upper case) or decimal, at least `digits`
// digits with leading zeros, as far as cap allows.
template <class C>
void PutNumber(C* out, std::size_t& length, std::size_t cap, unsigned long long v, int digits, unsigned base)
{
    // Digits come out lowest first, so they are collected here and copied backwards. 24 places are
    // enough for any 64-bit value: at most 20 decimal or 16 hexadecimal digits.
    C text[24];
    int n = 0;
    // The body runs once even for zero, so 0 prints as "0" and not as nothing.
    do {
        unsigned d = static_cast<unsigned>(v % base);
        text[n++] = static_cast<C>(d < 10 ? '0' + d : 'A' + d - 10);
        v /= base;
    } while (v != 0 && n < 24);
    // Padding is added after the number because the text is still reversed: 7 with digits 3 is
    // held as "7", "0", "0" and leaves as "007". A number longer than digits is not cut.
    while (n < digits && n < 24)
        text[n++] = static_cast<C>('0');
    // When the buffer is full the leading digits are kept and the rest are dropped, without an
    // error.
    while (n > 0 && length < cap)
        out[length++] = text[--n];
}

// Numbers in a piece: hexadecimal (upper case) or decimal, zero-padded to
// at least `digits` digits.
struct Hex {
    unsigned long long value;
    int digits;
};
struct Dec {
    unsigned long long value;
    int digits = 1;
};

// One piece of the report. The pieces go through buffers of 1024
// characters, so a longer piece is cut after 1023.
class Piece {
public:
    explicit Piece(ZExceptionHandler::Sink& sink) : m_sink(sink) {}
    Piece& operator<<(char const* utf8)
    {
        // The decoder appends through push_back, which makes this object the output container. The
        // text is thus converted straight into the fixed buffer and needs no temporary string.
        platform::DecodeUtf8To(std::string_view(utf8), *this, nullptr);
        return *this;
    }
    Piece& Wide(char16_t const* text, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i)
            push_back(text[i]);
        return *this;
    }
    Piece& operator<<(Hex n)
    {
        PutNumber(m_text, m_length, kCap, n.value, n.digits, 16);
        return *this;
    }
    Piece& operator<<(Dec n)
    {
        PutNumber(m_text, m_length, kCap, n.value, n.digits, 10);
        return *this;
    }
    // Hands the piece to the sink and starts the next.
    void End()
    {
        // Text reaches the sink only here, so every run of << must finish with End. Resetting the
        // length lets the same buffer serve the next piece.
        m_sink.Put(m_text, m_length);
        m_length = 0;
    }
    void push_back(char16_t c)
    {
        // Characters past the cap are dropped silently, which keeps an overlong path from writing
        // outside m_text.
        if (m_length < kCap)
            m_text[m_length++] = c;
    }

private:
    static constexpr std::size_t kCap = 1023;
    ZExceptionHandler::Sink& m_sink;
    char16_t m_text[kCap];
    std::size_t m_length = 0;
};

// Grows a heap string, so it suits FormatReport in normal running and not the fault handler.
class StringSink final : public ZExceptionHandler::Sink {
public:
    void Put(char16_t const* text, std::size_t length) override { out.append(text, length); }
    std::u16string out;
};

// UTF-16LE into a fixed buffer, written out when it fills and at the end.
class FileSink final : public ZExceptionHandler::Sink {
public:
    explicit FileSink(int file) : m_file(file) {}
    void Put(char16_t const* text, std::size_t length) override
    {
        for (std::size_t i = 0; i < length; ++i) {
            // Each character takes two bytes and the buffer size is even, so a character is never
            // split between two writes.
            if (m_used + 2 > sizeof m_bytes)
                Flush();
            // Low byte first, whatever the byte order of the machine: 0xFEFF is stored as FF FE.
            m_bytes[m_used++] = static_cast<unsigned char>(text[i] & 0xFF);
            m_bytes[m_used++] = static_cast<unsigned char>(text[i] >> 8);
        }
    }
    // There is no destructor that does this, so the owner must call Flush before closing the file
    // or the last part of the report is lost.
    void Flush()
    {
        WriteCrashReport(m_file, m_bytes, m_used);
        m_used = 0;
    }

private:
    int m_file;
    unsigned char m_bytes[4096];
    std::size_t m_used = 0;
};

// Copies at most N - 1 bytes and always terminates, so readers can rely on strlen. A longer string
// loses its end.
template <std::size_t N>
void CopyCut(char (&to)[N], std::string const& from)
{
    std::size_t n = std::min(from.size(), N - 1);
    std::memcpy(to, from.data(), n);
    to[n] = 0;
}

std::u16string BaseName()
{
    std::u16string exe = GetModuleFileNameW();
    // Both separators are accepted, so the name is found in a Windows or a POSIX style path. A
    // path with neither is already the bare name.
    size_t cut = exe.find_last_of(u"\\/");
    return cut == std::u16string::npos ? exe : exe.substr(cut + 1);
}

} // namespace

// WriteReport measures the result as a terminated string, so the fallback has to return text for
// every code; for an unknown one it is empty.
char16_t const* ExceptionCodeName(DWORD code)
{
    for (auto const& n : kNames)
        if (n.code == code)
            return n.name;
    return DescribeExceptionCode(code);
}

// Filter always works on this object, since a filter function receives no object pointer. Settings
// made on another ZExceptionHandler do not affect what Filter writes.
ZExceptionHandler& GetExceptionHandler()
{
    static ZExceptionHandler handler;
    return handler;
}

void ZExceptionHandler::Install()
{
    // A second registration would store Filter itself as m_previous, and Filter would then call
    // itself without end.
    if (m_installed)
        return;
    m_installed = true;
    m_busy = 0;
    m_overwrite = false;
    m_terminate = false;
    m_minidump = true;
    m_hook = nullptr;
    m_logFile[0] = 0;
    m_extraLength = 0;
    // The built report name's fixed part, made now: the fault handler
    // cannot convert or allocate.
    CopyCut(m_namePrefix, PosixPath(GetModuleFolder() + u"/" + BaseName()));
    CopyCut(m_folder, PosixPath(GetModuleFolder()));
    // Registered last, so that a fault can reach Filter only once the name prefix and folder are
    // in place.
    m_previous = SetUnhandledExceptionFilter(&ZExceptionHandler::Filter);
}

void ZExceptionHandler::Restore()
{
    if (!m_installed)
        return;
    m_installed = false;
    // The earlier filter goes back first, then the platform's own handlers are undone. Without a
    // matching Install neither happens, so the destructor may call this at any time.
    SetUnhandledExceptionFilter(m_previous);
    RestoreCrashHandlers();
}

void ZExceptionHandler::SetLogFile(std::u16string path, bool overwrite, bool terminate)
{
    // The limit counts UTF-16 units and is applied before the conversion, so the stored path can
    // take more than 260 bytes.
    if (path.size() > 260)
        path.resize(260);
    // Converted now because the fault handler may not allocate. An empty path selects the name
    // built from program and time.
    CopyCut(m_logFile, PosixPath(path));
    m_overwrite = overwrite;
    m_terminate = terminate;
}

void ZExceptionHandler::SetMinidump(bool enabled, DWORD type)
{
    m_minidump = enabled;
    m_minidumpType = type;
}

void ZExceptionHandler::SetExtraText(std::u16string const& text)
{
    // Keeps at most 255 characters. The length is stored beside the text, as m_extra gets no
    // terminator.
    m_extraLength = std::min(text.size(), sizeof m_extra / sizeof m_extra[0] - 1);
    std::memcpy(m_extra, text.data(), m_extraLength * sizeof(char16_t));
}

// Each part ends with its own End call so that no single piece comes near the buffer limit. Digit
// counts are minimums: year 2026, month 3, day 7 give "2026/3/7", while hour 4 gives "04".
void ZExceptionHandler::WriteReport(CRASH_INFO const& info, Sink& out) const
{
    SYSTEMTIME const& t = info.localTime;
    Piece p(out);
    p << "==== " << Dec {t.wYear} << "/" << Dec {t.wMonth} << "/" << Dec {t.wDay} << " " << Dec {t.wHour, 2} << ":"
      << Dec {t.wMinute, 2} << ":" << Dec {t.wSecond, 2} << "." << Dec {t.wMilliseconds, 3}
      << " ==============================\r\n";
    p.End();
    p << "PID(" << Hex {info.processId, 1} << "), TID(" << Hex {info.threadId, 1} << ")\r\n";
    p.End();
    char16_t const* name = ExceptionCodeName(info.code);
    p << "Exception code: " << Hex {info.code, 8} << " ";
    // This line has no line break of its own; the next piece begins with it. The "Extra" line
    // below works the same way.
    p.Wide(name, std::char_traits<char16_t>::length(name)).End();
    ADDRESS_INFO where;
    // The fields of where are read only if this succeeds, hence the tests on known in the output
    // below.
    bool known = DescribeAddress(info.address, where);
    // The module's "section" is the module itself here: 01 and the offset
    // from its base; an address in no module gives 00, 0 and no path.
    p << "\r\nFault Address:  " << Hex {reinterpret_cast<std::uintptr_t>(info.address), 16} << " "
      << Hex {known ? 1u : 0u, 2} << ":" << Hex {known ? where.moduleOffset : 0, 16} << "\r\nModule: "
      << (known ? where.modulePath : "") << "\r\n";
    p.End();
    p << "Extra : ";
    p.Wide(m_extra, m_extraLength).End();
    p << "\r\nRegisters:\r\n";
    p.End();
    p << "RAX:" << Hex {info.rax, 16} << "\r\nRBX:" << Hex {info.rbx, 16} << "\r\nRCX:" << Hex {info.rcx, 16}
      << "\r\nRDX:" << Hex {info.rdx, 16} << "\r\nRSI:" << Hex {info.rsi, 16} << "\r\nRDI:" << Hex {info.rdi, 16}
      << "\r\n";
    p.End();
    p << "CS:RIP:" << Hex {info.cs, 4} << ":" << Hex {info.rip, 16} << "\r\n";
    p.End();
    p << "SS:RSP:" << Hex {info.ss, 4} << ":" << Hex {info.rsp, 16} << "  RBP:" << Hex {info.rbp, 16} << "\r\n";
    p.End();
    p << "DS:" << Hex {info.ds, 4} << "  ES:" << Hex {info.es, 4} << "  FS:" << Hex {info.fs, 4} << "  GS:"
      << Hex {info.gs, 4} << "\r\n";
    p.End();
    p << "Flags:" << Hex {static_cast<std::uint32_t>(info.flags), 8} << "\r\n";
    p.End();
    // This platform has no debug help library: the report takes the form
    // without symbols, each frame's module and offset in it.
    p << "IMAGEHLP.DLL or its exported functions not found\r\n";
    p.End();
    p << "\r\nCall stack:\r\n";
    p.End();
    p << "Address   Frame     Logical addr  Module\r\n";
    p.End();
    // The second bound keeps the walk to 64 frames even if frameCount is larger.
    for (int i = 0; i < info.frameCount && i < 64; ++i) {
        auto pc = reinterpret_cast<std::uintptr_t>(info.frames[i]);
        ADDRESS_INFO a;
        bool inModule = DescribeAddress(info.frames[i], a);
        p << Hex {pc, 16} << "  " << Hex {reinterpret_cast<std::uintptr_t>(info.frameAddresses[i]), 16} << "  "
          << Hex {inModule ? 1u : 0u, 4} << ":" << Hex {inModule ? a.moduleOffset : 0, 16} << " "
          << (inModule ? a.modulePath : "") << "\r\n";
        p.End();
    }
    p << "\r\n";
    p.End();
}

std::u16string ZExceptionHandler::FormatReport(CRASH_INFO const& info) const
{
    StringSink sink;
    WriteReport(info, sink);
    // A member of a local object is not moved implicitly on return, so without the explicit move
    // the whole report would be copied.
    return std::move(sink.out);
}

void ZExceptionHandler::WriteReportFile(CRASH_INFO const& info)
{
    char built[kPathBytes];
    char const* name = m_logFile;
    // With no log file set, the name is put together in a stack buffer: for 7 March 2026, 04:05:06
    // it is the prefix followed by "_CRASH_20260307040506.LOG".
    if (!*name) {
        SYSTEMTIME const& t = info.localTime;
        std::size_t n = std::strlen(m_namePrefix);
        std::memcpy(built, m_namePrefix, n);
        auto put = [&](char const* text) {
            // Stops one byte short of the end, as PutNumber does through its cap, so the
            // terminator always fits.
            for (; *text && n < sizeof built - 1; ++text)
                built[n++] = *text;
        };
        put("_CRASH_");
        PutNumber(built, n, sizeof built - 1, t.wYear, 4, 10);
        for (unsigned v : {t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond})
            PutNumber(built, n, sizeof built - 1, v, 2, 10);
        put(".LOG");
        built[n] = 0;
        name = built;
    }
    if (m_hook)
        m_hook(0, name);
    int file = OpenCrashReport(name, m_overwrite);
    if (file >= 0) {
        FileSink sink(file);
        char16_t const bom = 0xFEFF;
        // Written for each report, also when appending, so a file with two reports holds two
        // marks.
        sink.Put(&bom, 1);
        WriteReport(info, sink);
        sink.Flush();
        CloseCrashReport(file);
    }
    // Stage 1 is announced even if the file could not be opened, so it does not prove that a
    // report exists.
    if (m_hook)
        m_hook(1, name);
}

LONG ZExceptionHandler::Filter(CRASH_INFO const* info)
{
    // One thread reports at a time. A fault on the thread that is reporting
    // never gets here: the fault handler ends the process for it.
    ZExceptionHandler& h = GetExceptionHandler();
    // exchange returns the old value: 0 means this thread now owns the reporter, 1 means another
    // thread is still writing.
    while (h.m_busy.exchange(1) != 0)
        Sleep(100);
    // Must come before the report is written, because a relative log file name is resolved against
    // the current folder.
    EnterCrashFolder(h.m_folder);
    h.WriteReportFile(*info);
    // No minidumps on this platform: the text report stands for them.
    h.m_busy = 0;
    // Returning ends the process: a thread that faulted at about the same
    // time gets a second to take the busy word and finish its report.
    Sleep(1000);
    while (h.m_busy.load() != 0)
        Sleep(1000);
    // The earlier filter runs after the report and is called even when m_terminate then overrides
    // its answer.
    LONG answer = h.m_previous ? h.m_previous(info) : EXCEPTION_CONTINUE_SEARCH;
    return h.m_terminate ? EXCEPTION_EXECUTE_HANDLER : answer;
}
