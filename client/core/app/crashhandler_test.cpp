// The crash report's text, and reports written from inside the fault
// handler by children that really fault.
#include "client/core/app/crashhandler.h"

#include "client/core/app/testsupport_test.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"
#include "platform/testing/child.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <vector>

namespace {

CRASH_INFO SampleInfo(void* inModule)
{
    CRASH_INFO info {};
    info.code = EXCEPTION_ACCESS_VIOLATION;
    info.address = reinterpret_cast<void*>(0x10);
    info.processId = 0x1A2B;
    info.threadId = 0xC3;
    info.rax = 0x1111222233334444ull;
    info.rbx = 2;
    info.rcx = 3;
    info.rdx = 4;
    info.rsi = 5;
    info.rdi = 0xFFFFFFFFFFFFFFFFull;
    info.rbp = 0xBB;
    info.rsp = 0xCC;
    info.rip = 0x10;
    info.flags = 0x10246;
    info.cs = 0x33;
    info.ss = 0x2B;
    info.ds = 1;
    info.es = 2;
    info.fs = 3;
    info.gs = 0xABCD;
    info.frames[0] = reinterpret_cast<void*>(0x10);
    info.frames[1] = inModule;
    info.frameAddresses[0] = reinterpret_cast<void*>(0x7FF0);
    info.frameAddresses[1] = reinterpret_cast<void*>(0x7FF8);
    info.frameCount = 2;
    info.localTime = {2026, 3, 6, 7, 4, 5, 6, 7}; // Saturday 7 March
    return info;
}

std::string Narrow(std::u16string const& s) { return platform::Utf16ToUtf8(s); }

std::string ReadFile(std::filesystem::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The UTF-16LE report file as UTF-8, one byte-order mark counted per block.
std::string DecodeReport(std::string const& bytes, int& marks)
{
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    marks = 0;
    std::u16string text;
    for (char16_t c : units)
        if (c == 0xFEFF)
            ++marks;
        else
            text.push_back(c);
    return Narrow(text);
}

} // namespace

TEST(CrashReport, EveryPieceAsTheReportHoldsIt)
{
    RefreshCrashModules();
    ZExceptionHandler h;
    h.SetExtraText(u"build \u00E9 7");
    void* inModule = reinterpret_cast<void*>(&SampleInfo);
    std::string text = Narrow(h.FormatReport(SampleInfo(inModule)));
    std::string const head = "==== 2026/3/7 04:05:06.007 ==============================\r\n"
                             "PID(1A2B), TID(C3)\r\n"
                             "Exception code: C0000005 ACCESS_VIOLATION\r\n"
                             "Fault Address:  0000000000000010 00:0000000000000000\r\n"
                             "Module: \r\n"
                             "Extra : build \xC3\xA9 7\r\n"
                             "Registers:\r\n"
                             "RAX:1111222233334444\r\nRBX:0000000000000002\r\nRCX:0000000000000003\r\n"
                             "RDX:0000000000000004\r\nRSI:0000000000000005\r\nRDI:FFFFFFFFFFFFFFFF\r\n"
                             "CS:RIP:0033:0000000000000010\r\n"
                             "SS:RSP:002B:00000000000000CC  RBP:00000000000000BB\r\n"
                             "DS:0001  ES:0002  FS:0003  GS:ABCD\r\n"
                             "Flags:00010246\r\n"
                             "IMAGEHLP.DLL or its exported functions not found\r\n"
                             "\r\nCall stack:\r\n"
                             "Address   Frame     Logical addr  Module\r\n"
                             "0000000000000010  0000000000007FF0  0000:0000000000000000 \r\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    // The second frame lies in this program: section 1, its offset, its path.
    char pc[64];
    std::snprintf(pc, sizeof pc, "%016llX  0000000000007FF8  0001:",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(inModule)));
    std::string rest = text.substr(head.size());
    std::string path = std::filesystem::canonical("/proc/self/exe").string();
    std::regex frame(std::string(pc) + "([0-9A-F]{16}) " + path + "\r\n\r\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(rest, m, frame)) << rest;
    EXPECT_LT(std::stoull(m[1].str(), nullptr, 16), reinterpret_cast<std::uintptr_t>(inModule));
}

TEST(CrashReport, CodeNamesAndTheExtraTextLimit)
{
    struct Case {
        DWORD code;
        char const* line;
    } const cases[] = {
        {0xE8000001, "Exception code: E8000001 ZTL_DEADLOCK"},
        {STATUS_FATAL_APP_EXIT, "Exception code: 40000015 FATAL_APP_EXIT"},
        {EXCEPTION_STACK_OVERFLOW, "Exception code: C00000FD STACK_OVERFLOW"},
        {0x12345678, "Exception code: 12345678 \r\n"},
    };
    ZExceptionHandler h;
    for (auto const& c : cases) {
        CRASH_INFO info = SampleInfo(nullptr);
        info.code = c.code;
        EXPECT_NE(Narrow(h.FormatReport(info)).find(c.line), std::string::npos) << c.line;
    }
    // The extra text keeps 255 characters, as its 256-character field does.
    h.SetExtraText(std::u16string(300, u'x'));
    std::string text = Narrow(h.FormatReport(SampleInfo(nullptr)));
    EXPECT_NE(text.find("Extra : " + std::string(255, 'x') + "\r\n"), std::string::npos);
}

namespace {

// Runs `what` in a child with the handler installed and waits for the
// child's end. The wait has a generous bound only so that a handler that
// hangs fails the test instead of stalling it: the child is then killed.
ChildEnd RunCrashingChild(std::u16string const& logFile, void (*what)(), ZExceptionHandler::ReportHook hook = nullptr)
{
    ChildProcess child([&] {
        ZExceptionHandler& h = GetExceptionHandler();
        h.Restore();
        h.Install();
        h.SetLogFile(logFile, false, true);
        h.SetReportHook(hook);
        what();
    });
    return child.WaitAtMost(60 * 1000);
}

// A real double free under the heap's arena lock: the C library finds it
// with that lock held and aborts, so a report that allocated would wait on
// the lock for ever.
__attribute__((noinline)) void FreeTwiceUnderTheHeapLock()
{
    // The heap locks its arena only once the process has had a second thread.
    std::thread([] {}).join();
    void* volatile chunk = std::malloc(1000);
    void* volatile guard = std::malloc(1000);
    // Fill this size's per-thread cache so that frees reach the arena.
    void* volatile fill[7];
    for (auto& f : fill)
        f = std::malloc(1000);
    for (auto& f : fill)
        std::free(f);
    std::free(chunk);
    std::free(chunk);
    std::free(guard);
}

__attribute__((noinline)) void Fault()
{
    volatile std::uintptr_t bad = 16;
    *reinterpret_cast<volatile int*>(bad) = 1;
}

} // namespace

TEST(CrashReport, ChildWithTheHeapLockHeldWritesItsReportAndEnds)
{
    TestProgramFolder folder("crashheap");
    std::filesystem::path log = folder.dir / "report.log";
    // Two crashes append two blocks, each with its own byte-order mark.
    for (int run = 0; run < 2; ++run) {
        ChildEnd end = RunCrashingChild(platform::Utf8ToUtf16(log.string()), FreeTwiceUnderTheHeapLock);
        ASSERT_EQ(end.signal, SIGABRT) << "run " << run;
    }
    int marks = 0;
    std::string bytes = ReadFile(log);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::string text = DecodeReport(bytes, marks);
    EXPECT_EQ(marks, 2);
    std::regex block("==== \\d+/\\d+/\\d+ \\d\\d:\\d\\d:\\d\\d\\.\\d{3} =+\r\nPID\\([0-9A-F]+\\), TID\\([0-9A-F]+\\)\r\n"
                     "Exception code: 40000015 FATAL_APP_EXIT\r\n"
                     "Fault Address:  [0-9A-F]{16} 01:[0-9A-F]{16}\r\nModule: [^\r]*libc[^\r]*\r\n"
                     "Extra : \r\n[^]*?\r\nIMAGEHLP.DLL or its exported functions not found\r\n"
                     "\r\nCall stack:\r\nAddress   Frame     Logical addr  Module\r\n"
                     "([0-9A-F]{16}  [0-9A-F]{16}  000[01]:[0-9A-F]{16} [^\r]*\r\n)+\r\n");
    std::smatch m;
    std::string rest = text;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(std::regex_search(rest, m, block)) << rest;
        EXPECT_EQ(m.position(0), 0) << rest;
        rest = m.suffix();
    }
    EXPECT_EQ(rest, "");
    // Every frame tells its frame address, and the faulting thread's frames
    // lie ever higher up its stack from the signal's trampoline outward.
    std::regex line("([0-9A-F]{16})  ([0-9A-F]{16})  000[01]:");
    std::vector<unsigned long long> frames;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        frames.push_back(std::stoull((*it)[2].str(), nullptr, 16));
    ASSERT_GT(frames.size(), 6u);
    int rising = 0;
    for (size_t i = 1; i < frames.size() / 2; ++i) {
        EXPECT_NE(frames[i], 0u);
        rising += frames[i] > frames[i - 1];
    }
    EXPECT_GT(rising, 2);
}

TEST(CrashReport, ARelativeReportNameLandsInTheProgramFolder)
{
    TestProgramFolder folder("crashrelative");
    EXPECT_EQ(RunCrashingChild(u"relative.log", Fault).signal, SIGSEGV);
    int marks = 0;
    std::string text = DecodeReport(ReadFile(folder.dir / "relative.log"), marks);
    EXPECT_EQ(marks, 1);
    EXPECT_NE(text.find("Exception code: C0000005 ACCESS_VIOLATION"), std::string::npos);
}

TEST(CrashReport, WithoutAFileNameTheReportIsNamedAfterTheProgramAndTime)
{
    TestProgramFolder folder("crashname");
    EXPECT_EQ(RunCrashingChild(u"", Fault).signal, SIGSEGV);
    std::string exe = std::filesystem::path(platform::Utf16ToUtf8(GetModuleFileNameW())).filename().string();
    std::regex name(exe + "_CRASH_(\\d{4})(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)\\.LOG");
    int found = 0;
    for (auto const& e : std::filesystem::directory_iterator(folder.dir)) {
        std::string file = e.path().filename().string();
        std::smatch m;
        if (!std::regex_match(file, m, name))
            continue;
        ++found;
        int marks = 0;
        std::string text = DecodeReport(ReadFile(e.path()), marks);
        EXPECT_EQ(marks, 1);
        // The name and the block's first line tell the same time.
        char head[64];
        std::snprintf(head, sizeof head, "==== %d/%d/%d %s:%s:%s.", std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]),
                      m[4].str().c_str(), m[5].str().c_str(), m[6].str().c_str());
        EXPECT_EQ(text.rfind(head, 0), 0u) << text.substr(0, 40) << " / " << file;
        EXPECT_NE(text.find("Exception code: C0000005 ACCESS_VIOLATION"), std::string::npos);
    }
    EXPECT_EQ(found, 1);
}

TEST(CrashReport, AFaultWhileReportingEndsTheChild)
{
    TestProgramFolder folder("crashnested");
    std::filesystem::path log = folder.dir / "report.log";
    // The first fault's report faults again (abort) before it is written.
    ChildEnd end = RunCrashingChild(platform::Utf8ToUtf16(log.string()), Fault, [](int stage, char const*) {
        if (stage == 0)
            std::abort();
    });
    EXPECT_EQ(end.signal, SIGABRT);
    EXPECT_FALSE(std::filesystem::exists(log));
}
