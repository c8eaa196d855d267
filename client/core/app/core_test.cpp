/*
 * Runs the client's core services against their real collaborators: threads, log, server clock,
 * nation lookup, stored settings, XML parser, file list and folder eraser. Much of what is tested
 * is process-wide, such as the log's line sink, the tick count offset, the main thread queue, the
 * process arguments, the ANSI code page and the current directory. Tests therefore set a known
 * state before the call under test and put shared hooks back before they end. File tests work in
 * temporary folders and remove the outside folders they create.
 */
#include "client/core/app/filecheck.h"
#include "platform/testing/scopedenv.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/servertime.h"
#include "client/core/app/testsupport_test.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/zxml.h"
#include "client/core/app/zthread.h"
#include "client/core/framework/crypto/crc32.h"
#include "client/core/framework/zfilestream.h"
#include "platform/base/clocks.h"
#include "platform/base/files.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <thread>

namespace {
// Reports failure before it returns, so the error handed over in Run must surface in the thread
// that called Start, as a false result with 1234 as its last error.
struct FailingThread : ZThread {
    DWORD Run(DWORD, ZThreadStart* start) override
    {
        ReportStartFailure(start, 1234);
        return static_cast<DWORD>(-1);
    }
};
// Takes 50 ms to report its start, so a Start that returned without waiting would be caught with
// signalled still false.
struct SlowStarter : ZThread {
    std::atomic<bool> signalled {false};
    // Starts as true so that false after the run proves Join(this) was reached and refused.
    std::atomic<bool> joinedSelf {true};
    DWORD Run(DWORD, ZThreadStart* start) override
    {
        Sleep(50);
        // Must come before SignalStarted: the report frees the starting thread, which reads this
        // flag straight away.
        signalled = true;
        SignalStarted(start);
        joinedSelf = Join(this);
        return 7;
    }
};
} // namespace

TEST(ZThread, HandshakeFailureAndJoin)
{
    FailingThread f;
    // Cleared first, so the 1234 read below can only come from this Start.
    SetLastError(0);
    EXPECT_FALSE(ZThread::Start(&f, 0));
    EXPECT_EQ(GetLastError(), 1234u);
    // A failed start leaves the object without a thread: id zero and handle null, which is the
    // state Join takes as nothing to wait for.
    EXPECT_EQ(f.GetThreadId(), 0u);
    EXPECT_EQ(f.GetThreadHandle(), nullptr);
    EXPECT_TRUE(ZThread::Join(&f)); // no thread: at once

    SlowStarter s;
    ASSERT_TRUE(ZThread::Start(&s, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_TRUE(s.signalled); // Start waited for the body's report
    EXPECT_TRUE(ZThread::Join(&s));
    EXPECT_FALSE(s.joinedSelf); // a thread never waits for itself
    // The handle still has to be open after Join for this query to work. Starting from 0 makes
    // sure the 7 is Run's return value and not a leftover.
    DWORD code = 0;
    GetExitCodeThread(s.GetThreadHandle(), &code);
    EXPECT_EQ(code, 7u);
}

TEST(Log, LineFormatChannelsAndLimits)
{
    std::vector<std::pair<int, std::string>> got;
    // The sink holds a reference to got, so it has to be replaced before got goes out of scope;
    // the empty sink at the end of the test does that.
    CLog::SetLineSink([&](int c, std::string const& l) { got.emplace_back(c, l); });
    CLog log;
    log.WriteF(0, LOG_INFO, "before init"); // nothing before Init
    EXPECT_TRUE(got.empty());
    log.Init(CLog::kChannels);
    EXPECT_EQ(log.ChannelCount(), 7);
    EXPECT_EQ(log.ChannelName(4), "zozarave_kicktakermarkman");
    // Init writes one header line of its own, on top of setting up the channels.
    ASSERT_EQ(got.size(), 1u);
    std::regex header(R"(\d\d-\d\d:\d\d:\d\d\] \* \d{14} \[Binary Version\] : 217\.2, \[Build Date\] : 914)");
    EXPECT_TRUE(std::regex_match(got[0].second, header)) << got[0].second;
    got.clear();
    log.WriteF(1, LOG_ERROR, "e%d", 5);
    log.WriteF(6, LOG_INFO | LOG_THREAD_ID, "end record");
    // With seven channels the valid numbers are 0 to 6, so 7 is one past the end and its line
    // vanishes without an error.
    log.WriteF(7, LOG_INFO, "dropped");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(std::regex_match(got[0].second, std::regex(R"(\d\d-\d\d:\d\d:\d\d\] ! \d{14} e5)"))) << got[0].second;
    // The terminating record has no flags of its own: no timestamp.
    EXPECT_TRUE(std::regex_match(got[1].second, std::regex(R"(\d\d-\d\d:\d\d:\d\d\] \* \[\d+\] end record)")))
        << got[1].second;
    got.clear();
    // Text is cut at 65,535 characters, so 70,000 lose the last 4,465. Subtracting the position of
    // the first x leaves the line's prefix out of the count.
    std::string big(70000, 'x');
    log.WriteF(0, 0, "%s", big.c_str());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second.size() - got[0].second.find("xxx"), 65535u);
    log.Stop();
    CLog::SetLineSink({});
}

TEST(Log, HeldLinesWaitForTheirReleaseAndOnlyTheirThreadIsHeld)
{
    std::vector<std::pair<int, std::string>> got;
    // The sink is also called from the second thread below, so writes to got need a lock.
    std::mutex gotLock;
    CLog::SetLineSink([&](int c, std::string const& l) {
        std::lock_guard<std::mutex> g(gotLock);
        got.emplace_back(c, l);
    });
    CLog log;
    log.Init(CLog::kChannels);
    // Drops the header line from Init so that the counts below start at zero.
    got.clear();
    // Declared outside the block because the taken lines are released only after both holds have
    // ended.
    std::vector<CLog::HeldLine> early, inner;
    {
        CLogHold hold;
        log.WriteF(0, LOG_INFO, "early %d", 1);
        {
            CLogHold nested; // the innermost hold takes the lines
            log.WriteF(2, LOG_ERROR, "nested");
            inner = nested.Take();
        }
        // Another thread's lines are not held by this thread's hold.
        std::thread other([&] { log.WriteF(0, LOG_INFO, "other thread"); });
        other.join();
        log.WriteF(1, LOG_ERROR, "early 2");
        early = hold.Take();
    }
    // Of the four lines written so far only the other thread's came out. That thread has been
    // joined, so got can be read without the lock.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].second.find("other thread"), std::string::npos);
    log.WriteF(0, LOG_INFO, "in turn");
    // Output follows the order of release, not of writing: "nested" was written before "early 2"
    // but comes last because inner is released second. The five lines are other thread, in turn,
    // early 1, early 2, nested, and the held ones keep their channels 0, 1 and 2.
    log.Release(early);
    log.Release(inner);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_NE(got[1].second.find("in turn"), std::string::npos);
    EXPECT_EQ(got[2].first, 0);
    EXPECT_TRUE(std::regex_match(got[2].second, std::regex(R"(\d\d-\d\d:\d\d:\d\d\] \* \d{14} early 1)"))) << got[2].second;
    EXPECT_EQ(got[3].first, 1);
    EXPECT_NE(got[3].second.find("! "), std::string::npos);
    EXPECT_NE(got[3].second.find("early 2"), std::string::npos);
    EXPECT_EQ(got[4].first, 2);
    EXPECT_NE(got[4].second.find("nested"), std::string::npos);
    log.Stop();
    CLog::SetLineSink({});
}

TEST(ServerTime, AdvancesInWholeSecondsAndRollsOverTheYear)
{
    CServerTimeThread clock;
    // SYSTEMTIME runs year, month, day of week, day, so this is Sunday 31 December 2023,
    // 23:59:59.500, half a second before the year ends.
    SYSTEMTIME t {2023, 12, 0, 31, 23, 59, 59, 500};
    clock.SetTime(t);
    platform::SetTickCountOffsetForTesting(0);
    SYSTEMTIME now {};
    clock.Tick();
    clock.GetTime(now);
    EXPECT_EQ(now.wSecond, 59); // under a second: nothing
    // One whole second takes 23:59:59.500 to 00:00:00.500 on 1 January 2024: every larger field
    // rolls over while the milliseconds stay at 500.
    platform::SetTickCountOffsetForTesting(1000);
    clock.Tick();
    clock.GetTime(now);
    EXPECT_EQ(now.wYear, 2024);
    EXPECT_EQ(now.wMonth, 1);
    EXPECT_EQ(now.wDay, 1);
    EXPECT_EQ(now.wHour, 0);
    EXPECT_EQ(now.wSecond, 0);
    EXPECT_EQ(now.wMilliseconds, 500);
    platform::SetTickCountOffsetForTesting(0);
    SYSTEMTIME a {2020, 1, 0, 1, 0, 0, 1, 500}, b {2020, 1, 0, 1, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(SystemTimeDiffSeconds(a, b), 1.5);
}

TEST(ServerTime, ResyncRequestGoesThroughTheMainThreadQueue)
{
    CServerTimeThread clock;
    SYSTEMTIME t {2020, 1, 0, 1, 0, 0, 0, 0};
    clock.SetTime(t);
    // The queue is shared by the whole process, so a call left in it earlier would make the check
    // after Tick pass for the wrong reason.
    ASSERT_TRUE(GetMainThreadCallQueue().Empty());
    // Set the current time far from the base without touching the base.
    platform::SetTickCountOffsetForTesting(3600001ull * 1000ull);
    // Tick only queues the request; nothing is carried out until the queue is run below.
    clock.Tick();
    platform::SetTickCountOffsetForTesting(0);
    EXPECT_FALSE(GetMainThreadCallQueue().Empty());
    GetMainThreadCallQueue().Run(); // no connection: a quiet no-op
    EXPECT_TRUE(GetMainThreadCallQueue().Empty());

    // The thread runs and stops when asked.
    ASSERT_TRUE(ZThread::Start(&clock, 0));
    Sleep(30);
    clock.Stop();
    EXPECT_EQ(clock.GetThreadHandle(), nullptr);
}

// Ticks every 200 ms: the clock advances one second on the pass at which a
// whole second has passed since the last advance, and the excess of that
// pass is lost, not carried.
TEST(ServerTime, ExcessMillisecondsOfAnAdvanceAreLost)
{
    CServerTimeThread clock;
    platform::SetTickCountOffsetForTesting(0);
    clock.SetTime(SYSTEMTIME {2020, 1, 3, 1, 0, 0, 0, 0});  // a Wednesday
    // One clock goes through all passes, so each result depends on the advance before it. At 1,900
    // only 900 ms have passed since the advance at 1,000, so the second stays. The advance at
    // 3,100 becomes the new starting point, which leaves 4,000 at 900 ms and still on 3; had the
    // extra 100 ms been carried, it would show 4.
    struct Pass {
        std::uint64_t ms;
        WORD second;
    } passes[] = {{200, 0}, {800, 0}, {1000, 1}, {1900, 1}, {2000, 2},
                  // 1,100 ms past the last advance: one second, 100 ms lost
                  {3100, 3}, {4000, 3}, {4100, 4}};
    for (Pass const& p : passes) {
        platform::SetTickCountOffsetForTesting(p.ms);
        clock.Tick();
        SYSTEMTIME now {};
        clock.GetTime(now);
        EXPECT_EQ(now.wSecond, p.second) << "at " << p.ms << " ms";
    }
    platform::SetTickCountOffsetForTesting(0);
}

// The request for the server's time goes out only once the kept time is
// more than 3,600,000 seconds (1,000 hours) past the last server value.
TEST(ServerTime, ResyncOnlyPastAThousandHours)
{
    struct Case {
        std::uint64_t seconds;
        // The limit itself does not count: exactly 3,600,000 seconds sends nothing, one second
        // more does.
        bool request;
    } cases[] = {{3600, false}, {3600000, false}, {3600001, true}};
    for (Case const& c : cases) {
        CServerTimeThread clock;
        platform::SetTickCountOffsetForTesting(0);
        clock.SetTime(SYSTEMTIME {2020, 1, 3, 1, 0, 0, 0, 0});
        // Empties the queue before the tick, so that what is found afterwards belongs to this case
        // alone.
        GetMainThreadCallQueue().Run();
        platform::SetTickCountOffsetForTesting(c.seconds * 1000);
        clock.Tick();
        platform::SetTickCountOffsetForTesting(0);
        EXPECT_EQ(!GetMainThreadCallQueue().Empty(), c.request) << c.seconds << " s past the server's value";
        GetMainThreadCallQueue().Run();
    }
}

TEST(Nation, CodesFromTheFileAndTheLanguageToken)
{
    // Only "central" looks at the fourth argument, whose rows mix upper and lower case; "english"
    // or no such argument gives 4. An unknown name and a damaged file both give -1.
    struct Case {
        char const* file;
        std::vector<std::u16string> args;
        int nation;
        UINT ansi;
    } cases[] = {
        {"korea", {u"c"}, 0, 949},
        {"china", {u"c"}, 1, 936},
        {"japan", {u"c"}, 3, 932},
        {"central", {u"c", u"p", u"x", u"THAILAND"}, 5, 874},
        {"central", {u"c", u"p", u"x", u"vietnam"}, 6, 1258},
        {"central", {u"c", u"p", u"x", u"Indonesia"}, 7, 1252},
        {"central", {u"c", u"p", u"x", u"english"}, 4, 1252},
        {"central", {u"c"}, 4, 1252},
        {"atlantis", {u"c"}, -1, 949},
        {nullptr, {u"c"}, -1, 949},
    };
    for (auto const& c : cases) {
        TestProgramFolder t("nation");
        if (c.file)
            t.Region("DAK", {{"cfg/nationality.xml", Nationality(c.file)}});
        else
            t.Region("DAK", {{"cfg/nationality.xml", "<broken"}});
        SetProcessArguments(c.args);
        // The lookup changes the code page of the whole process. Without this reset the "atlantis"
        // row would still see 1252 from the row before instead of 949.
        platform::SetAnsiCodePage(949);
        EXPECT_EQ(GetNationCode(), c.nation) << (c.file ? c.file : "broken");
        // Known nations have a three-character folder code; -1 has an empty one.
        EXPECT_EQ(GetRegionFolderCode(c.nation).size(), c.nation == -1 ? 0u : 3u);
        // The edition's code page, as iconv names it.
        EXPECT_EQ(GetACP(), c.ansi) << (c.file ? c.file : "broken");
    }
    SetProcessArguments(std::vector<std::u16string> {});
}

TEST(StateRegistry, DwordsAndTextsWithTheirDefaults)
{
    // The process id keeps test processes that run side by side out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("ob2state." + std::to_string(GetCurrentProcessId()));
    ScopedEnv registry("OB2_REGISTRY_DIR", dir.string());
    CStateRegistry r;
    // The defaults differ from the stored values throughout, so each result shows whether it was
    // read or fell back.
    EXPECT_EQ(ReadRegistryDword(&r, u"NoticeCount", 9), 9u);
    EXPECT_EQ(WriteRegistryDword(&r, u"NoticeCount", 3), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(ReadRegistryDword(&r, u"NoticeCount", 9), 3u);
    EXPECT_EQ(WriteRegistryText(&r, u"MP3List", u"NONE"), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(ReadRegistryText(&r, u"MP3List", u"d"), u"NONE");
    // A text under a 32-bit name reads as the default, and the reverse.
    EXPECT_EQ(ReadRegistryDword(&r, u"MP3List", 1), 1u);
    EXPECT_EQ(ReadRegistryText(&r, u"NoticeCount", u"d"), u"d");
    // Texts are read into 1024 bytes, the terminator included: 511
    // characters fit, 512 and a 600-character text read as the default.
    for (int n : {511, 512, 600}) {
        const std::u16string text(static_cast<std::size_t>(n), u'a');
        // The write succeeds at all three lengths; the limit applies to reading. 1024 bytes hold
        // 512 UTF-16 units, one of them the terminator, and a longer text yields the default
        // rather than a shortened copy.
        EXPECT_EQ(WriteRegistryText(&r, u"CNInitCode", text), static_cast<LONG>(ERROR_SUCCESS));
        EXPECT_EQ(ReadRegistryText(&r, u"CNInitCode", u"d"), n == 511 ? text : u"d") << n;
    }
    std::filesystem::remove_all(dir);
}

TEST(Xml, ReadsElementsAndAttributesAndRefusesDamage)
{
    SXmlElement doc;
    // Covers a byte order mark, a declaration, comments inside and outside the root, and attribute
    // values without quotes and with either kind. In y, &lt; gives < and &#x41; gives A; comments
    // do not count as children, so a has two.
    ASSERT_TRUE(ParseXmlDocument(u"\uFEFF<?xml version='1.0'?><!-- c --><a x=1 y=\"&lt;&#x41;\"><b/><!--z--><c k='v'></c></a>", doc));
    EXPECT_EQ(doc.name, u"a");
    EXPECT_EQ(*doc.Attribute(u"x"), u"1");
    EXPECT_EQ(*doc.Attribute(u"y"), u"<A");
    ASSERT_EQ(doc.children.size(), 2u);
    EXPECT_EQ(*doc.children[1].Attribute(u"k"), u"v");
    // In order: nothing at all, a missing end tag, a mismatched one, text without an element, an
    // unclosed quote and an unclosed comment.
    for (char16_t const* bad : {u"", u"<a>", u"<a></b>", u"text", u"<a x='1></a>", u"<!-- open"})
        EXPECT_FALSE(ParseXmlDocument(bad, doc)) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
    std::u16string deep;
    for (int i = 0; i < 300; ++i)
        deep += u"<a>";
    EXPECT_FALSE(ParseXmlDocument(deep, doc));
}

TEST(DataFiles, ListVerifiesSizesAndCrcs)
{
    TestProgramFolder t("crclist");
    t.Write("data/a.bin", "hello");
    t.Write("data/b.bin", "world!");
    DWORD crc = Crc32Update(0, "hello", 5);
    // Parses, loads and verifies in one step. The parse result is not checked, so damaged text
    // also reaches Load; it yields an empty list, which verifies as true because there is nothing
    // to fail.
    auto verify = [&](std::string const& xml, std::u16string& bad, size_t& count) {
        SXmlElement doc;
        ParseXmlDocument(platform::Utf8ToUtf16(xml), doc);
        CFileCrcList list(platform::Utf8ToUtf16(t.dir.string()));
        list.Load(doc);
        count = list.Count();
        return list.Verify(bad);
    };
    std::u16string bad;
    size_t n = 0;
    // A CRC of 0 leaves only the size to be compared, so b.bin passes on its 6 bytes.
    EXPECT_TRUE(verify("<l><file path='data\\a.bin' size='5' crc='" + std::to_string(crc) + "'/>"
                       "<file path='data\\b.bin' size='6' crc='0'/></l>", bad, n));
    EXPECT_EQ(n, 2u);
    EXPECT_FALSE(verify("<l><file path='data\\a.bin' size='5' crc='" + std::to_string(crc + 1) + "'/></l>", bad, n));
    EXPECT_EQ(bad, u"data\\a.bin");
    EXPECT_FALSE(verify("<l><file path='data\\b.bin' size='5'/></l>", bad, n));
    // A missing file fails even when the expected size is 0; it is not taken for an empty one.
    EXPECT_FALSE(verify("<l><file path='data\\gone.bin' size='0'/></l>", bad, n));
    // A foreign element stops the load; the entries before it still count.
    EXPECT_FALSE(verify("<l><file path='data\\gone.bin'/><other/><file path='x'/></l>", bad, n));
    EXPECT_EQ(n, 1u);
    // The first entry for a path wins and the duplicate is not counted. Had the second replaced
    // it, size 1 would fail against the 5 bytes of a.bin.
    EXPECT_TRUE(verify("<l><file path='data\\a.bin' size='5'/><file path='data\\a.bin' size='1'/></l>", bad, n));
    EXPECT_EQ(n, 1u);
    EXPECT_TRUE(verify("not xml", bad, n));
    EXPECT_EQ(n, 0u);
    // The CRC is read through the file stream: a file another program holds
    // without sharing is waited for, and one still held then counts 0 (a
    // size-only entry does not open it).
    {
        // Static because the lambda given to SetRetryWait captures nothing and can reach only such
        // a variable.
        static int waits;
        waits = 0;
        ZFileStream holder;
        // Share mode 0 keeps the file locked against other opens for as long as holder lives.
        holder.Open(platform::Utf8ToUtf16((t.dir / "data" / "a.bin").string()).c_str(), OPEN_EXISTING, 0, GENERIC_READ);
        ZFileStream::SetRetryWait([](DWORD) { ++waits; });
        EXPECT_TRUE(verify("<l><file path='data\\a.bin' size='5' crc='0'/></l>", bad, n));
        EXPECT_EQ(waits, 0);
        // The replaced wait only counts, so five retries pass without delay. The CRC then counts
        // as 0, which differs from the listed value, and the entry fails.
        EXPECT_FALSE(verify("<l><file path='data\\a.bin' size='5' crc='" + std::to_string(crc) + "'/></l>", bad, n));
        ZFileStream::SetRetryWait(nullptr);
        EXPECT_EQ(waits, 5);
    }
    // Paths that lead out of the program folder are refused unread, even
    // when the file they name would match.
    auto outside = std::filesystem::temp_directory_path() / ("ob2crcout." + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(outside);
    // Same content as a.bin, so size and CRC would both match and only the refusal of the path can
    // make Verify fail.
    std::ofstream(outside / "o.bin") << "hello";
    std::filesystem::create_directory_symlink(outside, t.dir / "data" / "link");
    const std::string tail = "' size='5' crc='" + std::to_string(crc) + "'/></l>";
    // Four ways out: a parent step, an absolute path, a link inside the data folder, and a drive
    // letter in front of an absolute path. The refused path must be reported just as the list
    // spells it.
    for (std::string const& path : {std::string("..\\") + outside.filename().string() + "\\o.bin",
                                    (outside / "o.bin").string(), std::string("data\\link\\o.bin"),
                                    std::string("C:") + (outside / "o.bin").string()}) {
        EXPECT_FALSE(verify("<l><file path='" + path + tail, bad, n)) << path;
        EXPECT_EQ(platform::Utf16ToUtf8(bad), path);
    }
    std::filesystem::remove_all(outside);
}

TEST(DataFiles, EraserRemovesOnlyInsideTheProgramFolderAndKeepsOnEarlyStop)
{
    TestProgramFolder t("eraser");
    t.Write("data/x/y.txt", "y");
    auto outside = std::filesystem::temp_directory_path() / ("ob2outside." + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(outside / "keep");
    std::ofstream(outside / "keep" / "f") << "f";
    std::filesystem::create_directory_symlink(outside / "keep", t.dir / "link");

    EXPECT_FALSE(EraseInsideProgramFolder(platform::Utf8ToUtf16((outside / "keep").string())));
    // Begins inside the program folder but resolves to its parent, so comparing the leading text
    // alone would let it through.
    EXPECT_FALSE(EraseInsideProgramFolder(platform::Utf8ToUtf16((t.dir / "data" / ".." / "..").string())));
    // A link is removed as a link; what it points to stays.
    EXPECT_TRUE(EraseInsideProgramFolder(platform::Utf8ToUtf16((t.dir / "link").string())));
    EXPECT_TRUE(std::filesystem::exists(outside / "keep" / "f"));
    // symlink_status looks at the link itself; a plain exists would follow it to the target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(t.dir / "link")));

    // The eraser is given the relative name "data", so the program folder has to be the current
    // directory while it works. The old one is put back for the tests that follow.
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(t.dir);
    // Stopped within 100 ms: the folder stays.
    StartFileEraser(u"data");
    StopFileEraser();
    EXPECT_TRUE(std::filesystem::exists(t.dir / "data" / "x" / "y.txt"));
    StartFileEraser(u"data");
    // Well past the 100 ms in which a stop still saves the folder, with time left for the removal.
    Sleep(300);
    StopFileEraser();
    EXPECT_FALSE(std::filesystem::exists(t.dir / "data"));
    EXPECT_EQ(GetFileEraser(), nullptr);
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(outside);
}
