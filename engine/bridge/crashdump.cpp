// The engine's crash dump, written from inside the fault handler: every
// text is formatted by hand into fixed buffers.
#include "engine/bridge/crashdump.h"

#include <cstdint>
#include <cstring>

namespace GWC {
namespace {

// The filter the guard replaced (the client's report): it still runs.
CrashFilter g_previous = nullptr;

// A fixed text buffer; what does not fit is cut.
class Line {
public:
    // A null string adds nothing, so optional names can be passed unchecked. Returning the line
    // itself allows a row to be built in one chain.
    Line& Text(char const* s)
    {
        while (s && *s && m_length < sizeof m_text)
            m_text[m_length++] = *s++;
        return *this;
    }
    // Digits come out lowest first into t, are padded with zeros, then copied in reverse.
    // Number(5, 2) stores '5', '0' and appends "05". The width is a minimum: a longer number keeps
    // all its digits.
    Line& Number(unsigned long long v, int digits = 1, unsigned base = 10)
    {
        // A 64-bit value needs at most 20 decimal or 16 hexadecimal digits, so 24 is enough for
        // both bases used here.
        char t[24];
        int n = 0;
        // Runs at least once, so zero is written as "0" and not as nothing.
        do {
            const unsigned d = unsigned(v % base);
            t[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
            v /= base;
        } while (v && n < 24);
        while (n < digits && n < 24)
            t[n++] = '0';
        while (n > 0 && m_length < sizeof m_text)
            m_text[m_length++] = t[--n];
        return *this;
    }
    Line& Hex(unsigned long long v, int digits = 16) { return Text("0x").Number(v, digits, 16); }
    bool Fits() const { return m_length < sizeof m_text; }
    void Write(int file)
    {
        Text("\n");
        WriteCrashReport(file, m_text, m_length);
        // Emptied after each row, so one Line on the stack serves the whole report.
        m_length = 0;
    }
    std::size_t Length() const { return m_length; }
    char const* Data() const { return m_text; }

private:
    // Not null-terminated: only the first m_length bytes count, so Data must be used together with
    // Length.
    char m_text[512];
    std::size_t m_length = 0;
};

} // namespace

bool CrashDumpName(CRASH_INFO const& info, char* out, std::size_t capacity)
{
    SYSTEMTIME const& t = info.localTime;
    Line l;
    l.Text("DA2-")
        .Number(t.wYear, 4)
        .Number(t.wMonth, 2)
        .Number(t.wDay, 2)
        .Text("-")
        .Number(t.wHour, 2)
        .Number(t.wMinute, 2)
        .Number(t.wSecond, 2)
        .Text("-")
        .Number(info.processId)
        .Text("-")
        .Number(info.threadId)
        .Text(".dmp");
    // The length excludes the terminator, hence the + 1. The 33-character name
    // "DA2-20240307-090501-4321-4325.dmp" needs a capacity of 34. On failure out is left
    // untouched.
    if (l.Length() > 259 || l.Length() + 1 > capacity)
        return false;
    std::memcpy(out, l.Data(), l.Length());
    out[l.Length()] = 0;
    return true;
}

LONG DakMatch_WriteCrashDump(CRASH_INFO const* info)
{
    char name[260];
    // A null record, a name that does not fit and a file that cannot be opened all end as a
    // negative handle, handled together below.
    const int file = info && CrashDumpName(*info, name, sizeof name) ? OpenCrashReport(name, true) : -1;
    if (file < 0) {
        // Even without a dump the replaced filter gets its turn, provided there is a record to
        // pass on.
        if (g_previous && info)
            g_previous(info);
        return EXCEPTION_EXECUTE_HANDLER;
    }
    Line l;
    l.Text("Engine crash dump").Write(file);
    // Eight digits give the code its usual form, such as 0xc0000005 for an access violation.
    l.Text("Exception code: ").Hex(info->code, 8).Text(", signal ").Number(unsigned(info->signal)).Write(file);
    l.Text("Address: ").Hex(reinterpret_cast<std::uintptr_t>(info->address));
    // Reused for the stack frames below; its fields are read only after DescribeAddress has
    // succeeded.
    ADDRESS_INFO where {};
    if (DescribeAddress(info->address, where))
        l.Text(" (").Text(where.modulePath).Text(" + ").Hex(where.moduleOffset, 1).Text(")");
    l.Write(file);
    l.Text("Data address: ").Hex(reinterpret_cast<std::uintptr_t>(info->dataAddress)).Write(file);
    l.Text("Process ").Number(info->processId).Text(", thread ").Number(info->threadId).Write(file);
    struct Reg {
        char const* name;
        std::uint64_t value;
    } const regs[] = {{"rax", info->rax}, {"rbx", info->rbx}, {"rcx", info->rcx}, {"rdx", info->rdx},
                      {"rsi", info->rsi}, {"rdi", info->rdi}, {"rbp", info->rbp}, {"rsp", info->rsp},
                      {"rip", info->rip}, {"flags", info->flags}};
    for (Reg const& r : regs)
        l.Text(r.name).Text(" = ").Hex(r.value).Write(file);
    l.Text("cs ").Hex(info->cs, 4).Text(" ss ").Hex(info->ss, 4).Text(" ds ").Hex(info->ds, 4).Text(" es ")
        .Hex(info->es, 4).Text(" fs ").Hex(info->fs, 4).Text(" gs ").Hex(info->gs, 4).Write(file);
    l.Text("Call stack:").Write(file);
    // Clamped to 0..64 before it is used as an index limit: -1 gives no frames and 100 gives 64.
    const int frames = info->frameCount < 0 ? 0 : info->frameCount > 64 ? 64 : info->frameCount;
    for (int i = 0; i < frames; ++i) {
        // The raw address is written first, so a frame that belongs to no known module still
        // leaves a row.
        l.Text("  ").Hex(reinterpret_cast<std::uintptr_t>(info->frames[i]));
        if (DescribeAddress(info->frames[i], where))
            l.Text(" ").Text(where.modulePath).Text(" + ").Hex(where.moduleOffset, 1);
        l.Write(file);
    }
    // Closed before the previous filter runs, so the report is finished even if that filter never
    // returns.
    CloseCrashReport(file);
    if (g_previous)
        g_previous(info);
    return EXCEPTION_EXECUTE_HANDLER;
}

CrashDumpGuard::CrashDumpGuard(bool chinese)
{
    if (!chinese)
        return;
    m_previous = SetUnhandledExceptionFilter(&DakMatch_WriteCrashDump);
    // If this filter was already in place, as under a second guard, chaining to it would make it
    // call itself without end. m_previous still keeps the real value for the destructor to put
    // back.
    g_previous = m_previous == &DakMatch_WriteCrashDump ? nullptr : m_previous;
    m_installed = true;
}

CrashDumpGuard::~CrashDumpGuard()
{
    // A guard that installed nothing must not touch the process's filter.
    if (!m_installed)
        return;
    SetUnhandledExceptionFilter(m_previous);
    g_previous = nullptr;
}

} // namespace GWC
