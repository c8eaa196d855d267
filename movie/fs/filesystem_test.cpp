// The file system: path resolution, search paths, the file driver checked
// against Python's view of the same folder, device queues and ordering.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/fs/filesystem.h"
#include "movie/fs/stream_reader.h"
#include "platform/base/files.h"
#include "platform/base/lasterror.h"
#include "movie/testing/support.h"
#include "platform/base/threads.h"

namespace jx::core::filesystem {
namespace {

using jx::testing::Quote;
using jx::testing::RunCommand;
using jx::testing::TempDir;

// The temporary stream is destroyed at the end of its statement, so the text is flushed and the
// file closed before the function returns. A test can then open or measure the file at once.
// Binary mode keeps the byte count equal to the text's length, which the size checks below depend
// on.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A manager with no system drive and no current directory of the process:
// only the devices a test adds.
ManagerParameters Isolated()
{
    ManagerParameters p;
    // Both switches go off so that a test's own devices decide the outcome. With the process
    // directory in use, the constructor would also make it a search path, and relative names would
    // then go through the search list instead of the current directory.
    p.systemDrives = false;
    p.useCurrentDirectory = false;
    return p;
}

// Runs a Python snippet with the folder as sys.argv[1]; its standard output.
// The system's interpreter where there is one: a version manager's shim in
// front of it costs seconds a call.
std::string Python(const std::string& script, const std::string& folder)
{
    const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    return RunCommand(std::string(python) + " -c " + Quote(script) + " " + Quote(folder)).Text();
}

// Builds its manager with default parameters, unlike the tests that use Isolated, because the
// subject is the set of drives the constructor adds by itself.
TEST(FileSystemPaths, DriveLetterCaseAndSlashesResolveAlike)
{
    TempDir dir;
    WriteText(dir.File("probe.txt"), "same");
    Manager m;  // the system's drives and the process directory
    // One device for each drive the system reports.
    const DWORD drives = GetLogicalDrives();
    // Bit i of the mask stands for the letter 'A' + i, so bit 2 is "C:". The shift binds tighter
    // than the mask in the expectation below: drives >> 2 & 1 is 1 when "C:" is reported, and then
    // a device of that name must exist.
    for (int i = 0; i < 26; ++i) {
        const char name[3] = {static_cast<char>('A' + i), ':', 0};
        EXPECT_EQ(m.FindDevice(name) != nullptr, (drives >> i & 1) != 0) << name;
    }
    ASSERT_NE(m.FindDevice("C:"), nullptr);
    std::string native = dir.File("probe.txt");
    std::string backslashed = native;
    // Turns the separators alone, so the two spellings name the same file and differ in nothing
    // else.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    struct Case {
        std::string path;
    };
    // The native path begins with a slash, so the drive is simply put in front of it. The four
    // cases pair both letter cases with both slash directions.
    const Case cases[] = {{"c:" + native}, {"C:" + backslashed}, {"c:" + backslashed}, {"C:" + native}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(m.Resolve(c.path), m.FindDevice("C:"));
        File* f = m.Open(c.path, kOpenExisting);
        ASSERT_NE(f, nullptr);
        // Zero-filled and longer than the four bytes read, so the text is terminated for the
        // string comparison.
        char buffer[8] = {};
        EXPECT_EQ(f->device->GetDriver().Read(f, buffer, sizeof buffer), 4u);
        EXPECT_STREQ(buffer, "same");
        // The file carries the name its device was registered under, not the spelling in the path:
        // "c:" still gives "C:".
        EXPECT_EQ(f->deviceName, "C:");
        m.Close(f);
    }
}

// Checks the three results of Resolve together: the device, the path handed to that device, and
// the result code. Two devices are registered so that rooted names, which take the first one, can
// be told apart from relative names, which follow the current directory to the second.
TEST(FileSystemPaths, ResolveTable)
{
    TempDir dir;
    Manager m(Isolated());
    // Data1: has to be added before C:, because the rooted cases expect the first device in the
    // ring.
    ASSERT_EQ(m.AddWin32Device("Data1:", dir.File("")), PathResult::kOk);
    ASSERT_EQ(m.AddWin32Device("C:", "/"), PathResult::kOk);
    m.SetCurrentDirectory("C:/work");
    struct Case {
        const char* path;
        const char* device;
        const char* devicePath;
        PathResult result;
    };
    // An absolute path reaches the device as typed, with its case and slashes untouched. Only the
    // relative cases are rewritten: "./relative" loses its "./" and is joined to "C:/work". An
    // unknown or network device still resolves with kOk, to the null device; the over-long prefix
    // is the one case with an error code. In "dir/name:with-colon" the colon comes after a slash,
    // so it is part of the name.
    const Case cases[] = {
        {"DATA1:/x", "Data1:", "DATA1:/x", PathResult::kOk},
        {"data1:\\x", "Data1:", "data1:\\x", PathResult::kOk},
        {"/rooted", "Data1:", "/rooted", PathResult::kOk},  // the first device
        {"\\rooted", "Data1:", "\\rooted", PathResult::kOk},
        {"relative/x", "C:", "C:/work/relative/x", PathResult::kOk},
        {"./relative", "C:", "C:/work/relative", PathResult::kOk},
        {"Q:/unknown", "null:", "Q:/unknown", PathResult::kOk},
        {"NULL:/x", "null:", "NULL:/x", PathResult::kOk},
        {"\\\\server\\share", "null:", "\\\\server\\share", PathResult::kOk},
        {"ABCDEFGHIJKLMN:/x", "null:", "ABCDEFGHIJKLMN:/x", PathResult::kOk},  // 15 with ':'
        {"ABCDEFGHIJKLMNO:/x", "null:", "ABCDEFGHIJKLMNO:/x", PathResult::kPrefixTooLong},
        {"dir/name:with-colon", "C:", "C:/work/dir/name:with-colon", PathResult::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string devicePath;
        // Starts from a code that no case expects, so a Resolve that left the result unset would
        // show.
        PathResult r = PathResult::kDuplicateName;
        Device* d = m.Resolve(c.path, &devicePath, &r);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Name(), c.device);
        EXPECT_EQ(devicePath, c.devicePath);
        EXPECT_EQ(r, c.result);
    }
    // A NUL ends the directory: the text before it is what relative names
    // join (once: the directory is rooted).
    m.SetCurrentDirectory(std::string_view("M\0x:", 4));
    std::string joined;
    m.Resolve("rel", &joined);
    EXPECT_EQ(joined, "/M/rel");
    // The name has 15 letters and a colon, 16 characters, one over the limit. The next line
    // differs from Data1: in case alone and still counts as a duplicate.
    EXPECT_EQ(m.AddWin32Device("ABCDEFGHIJKLMNO:", "/"), PathResult::kNameTooLong);
    EXPECT_EQ(m.AddWin32Device("data1:", "/"), PathResult::kDuplicateName);
}

TEST(FileSystemPaths, SearchPathListParsing)
{
    struct Case {
        const char* name;
        std::string text;
        PathResult result;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"two", "A:/x;B:/y", PathResult::kOk, {"A:/x", "B:/y"}},
        {"one trailing slash each", "A:/x/;B:\\y\\;C://", PathResult::kOk, {"A:/x", "B:\\y", "C:/"}},
        {"empty entries", ";;A:;", PathResult::kOk, {"A:"}},
        {"four", "a;b;c;d", PathResult::kOk, {"a", "b", "c", "d"}},
        {"five", "a;b;c;d;e", PathResult::kTooManyEntries, {}},
        {"4096 bytes", std::string(4096, 'x'), PathResult::kOk, {std::string(4096, 'x')}},
        {"4097 bytes", std::string(4097, 'x'), PathResult::kListTooLong, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale entry shows that the output is replaced on success and left empty on failure,
        // instead of keeping what the caller had in it.
        std::vector<std::string> entries{"stale"};
        EXPECT_EQ(ParseSearchPathList(c.text, &entries), c.result);
        EXPECT_EQ(entries, c.entries);
    }
}

TEST(FileSystemPaths, RelativeNameFoundOnlyUnderTheSecondSearchPathOpensThere)
{
    TempDir dir;
    std::filesystem::create_directories(dir.File("first"));
    std::filesystem::create_directories(dir.File("second/sub"));
    WriteText(dir.File("second/sub/only.txt"), "2");
    WriteText(dir.File("first/both.txt"), "1");
    WriteText(dir.File("second/sub/both.txt"), "2");
    Manager m(Isolated());
    ASSERT_EQ(m.AddWin32Device("ONE:", dir.File("first")), PathResult::kOk);
    ASSERT_EQ(m.AddWin32Device("TWO:", dir.File("second")), PathResult::kOk);
    // The device names are given in another case and the second entry uses backslashes with a
    // trailing one, so the list goes through the same name matching and trimming as other paths.
    ASSERT_EQ(m.SetSearchPaths("one:/;two:\\sub\\"), PathResult::kOk);
    struct Case {
        const char* name;
        const char* device;
    };
    // For "only.txt" the first entry fails and the second is tried. "both.txt" shows that list
    // order decides, since the first entry that opens ends the search. "ONLY.TXT" shows that the
    // driver finds a name whatever its case.
    const Case cases[] = {{"only.txt", "TWO:"}, {"./only.txt", "TWO:"}, {"both.txt", "ONE:"}, {"ONLY.TXT", "TWO:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File* f = m.Open(c.name, kOpenExisting);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->deviceName, c.device);
        m.Close(f);
    }
    EXPECT_EQ(m.Open("missing.txt", kOpenExisting), nullptr);
    // A refused list leaves the old one in place.
    EXPECT_EQ(m.SetSearchPaths(std::string(5000, 'x')), PathResult::kListTooLong);
    EXPECT_EQ(m.SearchPaths().size(), 2u);
}

// Creates a file (and its folders) whose absolute path has `length`
// characters; the path.
std::string FileWithPathLength(const TempDir& dir, std::size_t length)
{
    // Any trailing slash is dropped first, because each part added below brings its own leading
    // slash and a doubled one would upset the count.
    std::string path = dir.File("");
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    // Each round adds a slash and 99 letters, 100 characters. The loop stops with 2 to 101
    // characters left, so the file name gets at least 1 and at most 100. With 230 to go it adds
    // two folders and leaves 30: a slash and a 29-letter name. Short parts keep every single name
    // well below a file system's limit for one name.
    while (length - path.size() > 101) {
        path += '/' + std::string(99, 'd');
        std::filesystem::create_directories(path);
    }
    path += '/' + std::string(length - path.size() - 1, 'f');
    WriteText(path, "deep");
    return path;
}

// A file keeps its path in 256 characters and the system takes 260 wide
// characters with the terminator: longer paths are refused, not cut.
TEST(FileSystemPaths, PathsOverTheirRoomAreRefused)
{
    TempDir dir;
    const std::size_t root = dir.File("").size();
    // Leaves enough room below the shortest length tested, 254, for the folders and the file name
    // to be added.
    ASSERT_LT(root, 150u);
    struct Case {
        const char* name;
        const char* device;
        bool underDir;  // the device's root is the folder, else the system root
        std::size_t absolute;
        bool opens;
    };
    // The two devices separate the two limits. Through R: the file's path is the absolute path
    // plus two characters, so 254 gives 256 and 255 gives 257. Through L: the folder is replaced
    // by two characters, which keeps the file's path short while the system path reaches 259 or
    // 260; with the terminator that is 260 or 261.
    const Case cases[] = {
        // "R:" + the absolute path: the file's path is 2 characters longer.
        {"file path of 256", "R:", false, 254, true},
        {"file path of 257", "R:", false, 255, false},
        // Under the folder the file's path is shorter than the system's.
        {"system path of 259", "L:", true, 259, true},
        {"system path of 260", "L:", true, 260, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = FileWithPathLength(dir, c.absolute);
        ASSERT_EQ(path.size(), c.absolute);
        Manager m(Isolated());
        ASSERT_EQ(m.AddWin32Device(c.device, c.underDir ? dir.File("") : ""), PathResult::kOk);
        // For L: the cut starts one character before the end of the folder's text, which keeps its
        // final slash as the slash after the device name. For R: the whole absolute path follows
        // the device name.
        const std::string devicePath = std::string(c.device) + (c.underDir ? path.substr(root - 1) : path);
        File* f = m.Open(devicePath, kOpenExisting);
        EXPECT_EQ(f != nullptr, c.opens);
        if (!f) {
            // The error is read straight after the failed Open, before another call can replace
            // the thread's last error.
            EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
            continue;
        }
        std::string name;
        // The driver must give back the path exactly as it was opened, device name included, which
        // shows that the longest accepted path was stored whole.
        EXPECT_TRUE(f->device->GetDriver().GetName(f, &name));
        EXPECT_EQ(name, devicePath);
        m.Close(f);
    }
}

// Reads are shared; a writer is not, and a reader keeps writers out.
TEST(FileSystemDriver, FilesShareReadsOnly)
{
    TempDir dir;
    WriteText(dir.File("shared.txt"), "s");
    struct Case {
        const char* name;
        std::uint32_t first, second;
        bool secondOpens;
    };
    // Both files are open at the same time, so the second Open meets the sharing rule set by the
    // first. Either order of reader and writer has to fail.
    const Case cases[] = {
        {"two readers", kOpenExisting, kOpenExisting, true},
        {"reader then writer", kOpenExisting, kOpenWrite, false},
        {"writer then reader", kOpenWrite, kOpenExisting, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager m(Isolated());
        ASSERT_EQ(m.AddWin32Device("D:", dir.File("")), PathResult::kOk);
        File* a = m.Open("D:/shared.txt", c.first);
        ASSERT_NE(a, nullptr);
        File* b = m.Open("D:/shared.txt", c.second);
        EXPECT_EQ(b != nullptr, c.secondOpens);
        // In the refused cases b is null, which Close accepts. The files are closed before the
        // manager goes away, because closing works through the device's driver.
        m.Close(b);
        m.Close(a);
    }
}

// Devices, drivers, files, find handles, the search-path text and the
// reader's ring all come from the manager's allocator and go back to it.
TEST(FileSystemManager, EveryBlockComesFromTheManagersAllocator)
{
    TempDir dir;
    WriteText(dir.File("a.txt"), "a");
    TrackingAllocator allocator("fs test");
    {
        ManagerParameters p = Isolated();
        p.allocator = &allocator;
        Manager m(p);
        // The baseline for the steps that follow. A device adds 2, the open file makes 3 and the
        // find handle 4; closing the last two returns to 2.
        const std::int32_t made = allocator.OutstandingCount();
        EXPECT_GE(made, 2);  // the null device and the search-path text (the null driver is the process's)
        ASSERT_EQ(m.AddWin32Device("D:", dir.File("")), PathResult::kOk);
        EXPECT_EQ(allocator.OutstandingCount(), made + 2);  // a device and its driver
        File* f = m.Open("D:/a.txt", kOpenExisting);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(allocator.OutstandingCount(), made + 3);
        FindRecord record;
        // The search goes straight to the driver instead of through Find, since Find closes its
        // handle before it returns and the block could not be counted.
        FindHandle* h = m.FindDevice("D:")->GetDriver().FindFirst("D:/*", &record);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(allocator.OutstandingCount(), made + 4);
        m.FindDevice("D:")->GetDriver().FindClose(h);
        m.Close(f);
        EXPECT_EQ(allocator.OutstandingCount(), made + 2);
        {
            StreamReaderSettings s;
            s.ringBytes = 4096;
            StreamReader reader(m, s);
            ASSERT_TRUE(reader.Ok());
            EXPECT_EQ(allocator.OutstandingCount(), made + 3);
        }
        EXPECT_EQ(allocator.OutstandingCount(), made + 2);
    }
    // The manager has been destroyed at the end of the scope above, while the allocator outlives
    // it. Nothing may be left, the devices and their drivers included.
    EXPECT_EQ(allocator.OutstandingCount(), 0);
}

// The manager's listener hears the events its level takes; the pre-read
// hook sees each read before it runs.
TEST(FileSystemManager, ListenerLevelsAndThePreReadHook)
{
    TempDir dir;
    WriteText(dir.File("a.txt"), "abcdef");
    struct Heard {
        // The callbacks may come from the device's worker as well as from the test's thread, so
        // both lists are guarded by one lock.
        std::mutex lock;
        std::vector<std::uint32_t> events;
        std::vector<std::pair<std::int64_t, std::uint32_t>> reads;
        static void On(std::uint32_t event, std::uintptr_t, std::uintptr_t, void* user)
        {
            auto* h = static_cast<Heard*>(user);
            std::lock_guard<std::mutex> hold(h->lock);
            h->events.push_back(event);
        }
        static void PreRead(File*, std::int64_t position, std::uint32_t size, void* user)
        {
            auto* h = static_cast<Heard*>(user);
            std::lock_guard<std::mutex> hold(h->lock);
            h->reads.emplace_back(position, size);
        }
    };
    struct Case {
        std::uint32_t level;
        std::vector<std::uint32_t> events;
    };
    // An event is heard when its own level is not above the listener's. A failed open is level 1
    // and a successful one level 2, so level 0 hears nothing.
    const Case cases[] = {
        {0, {}},
        {1, {kFsOpenFailed}},
        {2, {kFsOpenFailed, kFsOpened, kFsWorkerStarted}},
        {3, {kFsOpenFailed, kFsOpened, kFsRequestQueued, kFsWorkerStarted, kFsRequestFinished}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Declared before the manager so that it is destroyed after it; the manager holds its
        // address as the user pointer of both hooks.
        Heard heard;
        Manager m(Isolated());
        ASSERT_EQ(m.AddWin32Device("D:", dir.File("")), PathResult::kOk);
        m.SetEventListener(&Heard::On, c.level, &heard);
        m.SetPreReadHook(&Heard::PreRead, &heard);
        EXPECT_EQ(m.Open("D:/missing.txt", kOpenExisting), nullptr);
        File* f = m.Open("D:/a.txt", kOpenExisting);
        ASSERT_NE(f, nullptr);
        char buffer[4] = {};
        Request r;
        // Three bytes from position 2 of "abcdef" are "cde". The fourth byte of the buffer stays
        // zero and ends the string. The hook must see the same pair, 2 and 3.
        PrepareRead(&r, f, 2, buffer, 3, 0);
        ASSERT_TRUE(f->device->Queue(&r, 0));
        EXPECT_EQ(f->device->Wait(&r), kRequestDone);
        EXPECT_STREQ(buffer, "cde");
        m.Close(f);
        // The device is stopped before the log is compared, so that the comparison comes after the
        // worker's events.
        m.FindDevice("D:")->Stop();
        std::lock_guard<std::mutex> hold(heard.lock);
        std::vector<std::uint32_t> events = heard.events;
        // The worker's start and the request's queueing race; their order is not the point.
        auto started = std::find(events.begin(), events.end(), kFsWorkerStarted);
        auto queued = std::find(events.begin(), events.end(), kFsRequestQueued);
        // If the start was heard before the queueing, the two are swapped into the order the table
        // uses. At level 2 the queueing is not heard, so the search ends at end() and nothing is
        // swapped.
        if (started != events.end() && queued != events.end() && started < queued)
            std::iter_swap(started, queued);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(heard.reads, (std::vector<std::pair<std::int64_t, std::uint32_t>>{{2, 3}}));
    }
}

// Paths that name no device must fail in the ordinary way, with null, false or an empty list.
// Callers can therefore use what Resolve returns without a special case for unknown devices.
TEST(FileSystemDriver, NullDeviceRefusesEverything)
{
    Manager m(Isolated());
    // The null device of every manager serves through the process's one null
    // driver, made when the library started.
    EXPECT_EQ(&m.NullDevice().GetDriver(), &SharedNullDriver());
    EXPECT_EQ(&Manager::Get().NullDevice().GetDriver(), &SharedNullDriver());
    EXPECT_EQ(m.Open("null:/x", kOpenCreateOrTruncate | kOpenWrite), nullptr);
    EXPECT_FALSE(m.Delete("null:/x"));
    EXPECT_FALSE(m.CreateDirectory("null:/d"));
    EXPECT_TRUE(m.Find("null:/*").empty());
    // Without any device, rooted names fall to the null device too.
    EXPECT_TRUE(m.Resolve("/x")->IsNull());
}

// The same folder as Python's os module sees it.
TEST(FileSystemDriver, AgreesWithPythonOnCreationRenameDeleteAndFolders)
{
    TempDir dir;
    WriteText(dir.File("existing.txt"), "hello");
    Manager m(Isolated());
    ASSERT_EQ(m.AddWin32Device("T:", dir.File("")), PathResult::kOk);
    // Prints a line for each name in sorted order: the name, then "dir" for a folder or the size
    // in bytes for a file.
    const std::string sizes = "import os,sys\n"
                              "d=sys.argv[1]\n"
                              "for n in sorted(os.listdir(d)):\n"
                              "  p=os.path.join(d,n)\n"
                              "  print(n, 'dir' if os.path.isdir(p) else os.path.getsize(p))\n";
    struct Step {
        const char* name;
        std::uint32_t flags;
        bool opens;
        const char* after;  // what Python lists afterwards
    };
    // The steps build on one another with the same file. Its size stays at 5 through a refused
    // creation and a plain open, then drops to 0 when it is truncated.
    const Step steps[] = {
        {"create new over an existing file", kOpenWrite | kOpenCreateNew, false, "existing.txt 5\n"},
        {"open existing", kOpenExisting, true, "existing.txt 5\n"},
        {"create or truncate", kOpenWrite | kOpenCreateOrTruncate, true, "existing.txt 0\n"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        File* f = m.Open("T:/existing.txt", s.flags);
        EXPECT_EQ(f != nullptr, s.opens);
        m.Close(f);
        EXPECT_EQ(Python(sizes, dir.File("")), s.after);
    }
    File* f = m.Open("T:\\New.txt", kOpenWrite | kOpenCreateNew);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->device->GetDriver().Write(f, "12345678", 8), 8u);
    // Eight bytes are written and the size is then cut to 6, so the listing shows the effect of
    // SetSize and not just of the write.
    EXPECT_TRUE(f->device->GetDriver().SetSize(f, 6));
    m.Close(f);
    // Python sorts by character code, where capitals come before small letters, so New.txt is
    // listed ahead of existing.txt.
    EXPECT_EQ(Python(sizes, dir.File("")), "New.txt 6\nexisting.txt 0\n");
    // The file on disk is "New.txt" and the device "T:". Both are named here in the other case, so
    // the rename also tests lookup without regard to case.
    EXPECT_TRUE(m.Rename("T:/new.txt", "t:/renamed.txt"));
    EXPECT_TRUE(m.CreateDirectory("T:/folder"));
    EXPECT_EQ(Python(sizes, dir.File("")), "existing.txt 0\nfolder dir\nrenamed.txt 6\n");
    EXPECT_TRUE(m.Delete("T:/EXISTING.TXT"));
    // The file went with the line before, under another spelling, so a second deletion has to
    // report failure. The folder below is treated the same way.
    EXPECT_FALSE(m.Delete("T:/existing.txt"));
    EXPECT_TRUE(m.RemoveDirectory("T:/folder"));
    EXPECT_FALSE(m.RemoveDirectory("T:/folder"));
    EXPECT_EQ(Python(sizes, dir.File("")), "renamed.txt 6\n");
}

// Both sides write one text row for each entry, with name, folder flag, size and two times, and
// the rows are compared as a whole. The file inside the subfolder must not appear, since the
// listing does not descend.
TEST(FileSystemDriver, FindListsWhatScandirLists)
{
    TempDir dir;
    WriteText(dir.File("b.bin"), std::string(1234, 'b'));
    WriteText(dir.File("A.txt"), "a");
    WriteText(dir.File("empty"), "");
    std::filesystem::create_directories(dir.File("sub"));
    WriteText(dir.File("sub/inner"), "not listed");
    Manager m(Isolated());
    ASSERT_EQ(m.AddWin32Device("F:", dir.File("")), PathResult::kOk);
    // FILETIME: 100 ns units since 1601.
    const std::string script = "import os,sys\n"
                               "E=116444736000000000\n"
                               "rows=[]\n"
                               "for e in os.scandir(sys.argv[1]):\n"
                               "  s=e.stat(follow_symlinks=False)\n"
                               "  rows.append('%s %d %d %d %d'%(e.name,e.is_dir(),0 if e.is_dir() else s.st_size,"
                               "E+s.st_mtime_ns//100,E+s.st_atime_ns//100))\n"
                               "print('\\n'.join(sorted(rows)))\n";
    const std::string expected = Python(script, dir.File(""));
    std::vector<std::string> rows;
    for (const FindRecord& r : m.Find("F:/*")) {
        std::ostringstream row;
        row << r.name << ' ' << ((r.flags & kFindDirectory) ? 1 : 0) << ' '
            << ((r.flags & kFindDirectory) ? 0 : r.size) << ' ' << r.lastWriteTime << ' ' << r.lastAccessTime;
        rows.push_back(row.str());
    }
    // Neither listing promises an order, so both are sorted as text before they are compared.
    std::sort(rows.begin(), rows.end());
    std::string ours;
    for (const std::string& r : rows)
        ours += r + "\n";
    EXPECT_EQ(ours, expected);
    // The four are A.txt, b.bin, empty and sub. The entries "." and ".." would raise the count and
    // are not expected.
    EXPECT_EQ(rows.size(), 4u);
    // A pattern narrows the list.
    const auto txt = m.Find("F:\\*.TXT");
    ASSERT_EQ(txt.size(), 1u);
    EXPECT_EQ(txt[0].name, "A.txt");
}

// ---------------------------------------------------------------- devices

// A request that holds the device's worker until released.
struct Blocker {
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    Request request;
    static bool Step(Request* r)
    {
        auto* b = reinterpret_cast<Blocker*>(r->user[0]);
        // Tells the test that the worker has taken this request. Requests queued from then on pile
        // up behind it, and the worker picks among all of them at once after the release.
        b->started = true;
        while (!b->release)
            std::this_thread::yield();
        return true;
    }
    Blocker()
    {
        request.step = &Step;
        // The request keeps the address of its Blocker, so a Blocker must stay where it is until
        // the worker is done with it.
        request.user[0] = reinterpret_cast<std::uintptr_t>(this);
    }
};

// Records the position of each request as it completes, which gives the order the worker served
// them in. It uses user[1], leaving user[0] to Blocker.
struct DoneLog {
    std::mutex lock;
    std::vector<std::int64_t> positions;
    static void Done(Request* r)
    {
        auto* log = reinterpret_cast<DoneLog*>(r->user[1]);
        std::lock_guard<std::mutex> hold(log->lock);
        log->positions.push_back(r->position);
    }
};

// Holds the worker, queues six reads, releases it and compares the order of completion. The same
// reads run with sweeping on and off, so the difference comes from the ordering alone.
TEST(FileSystemDevice, SweepOrdersReadsOfOnePriorityAscendingAfterThePreviousRead)
{
    struct Case {
        const char* name;
        bool sweep;
        std::vector<std::int64_t> order;
    };
    // The read at 650 has priority 9 and goes first in both cases. With the sweep, 655 and 700
    // follow as the next positions upward. Nothing lies beyond 700, so the earliest arrival still
    // waiting, 300, is next; 600 lies above it, and 100 is left for last. Without the sweep the
    // five equal reads run as they were queued.
    const Case cases[] = {
        // After the read at 650 (10 bytes), 655 is at or after where it
        // started, though before where it ended.
        {"sweep", true, {650, 655, 700, 300, 600, 100}},
        {"arrival", false, {650, 300, 100, 700, 600, 655}},
    };
    TempDir dir;
    WriteText(dir.File("data.bin"), std::string(1000, 'd'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager m(Isolated());
        ASSERT_EQ(m.AddWin32Device("D:", dir.File("")), PathResult::kOk);
        m.SetOrdering(c.sweep);
        Device* d = m.FindDevice("D:");
        File* f = m.Open("D:/data.bin", kOpenExisting);
        ASSERT_NE(f, nullptr);
        char sink[7][10];
        Blocker blocker;
        ASSERT_TRUE(d->Queue(&blocker.request, 100));
        // Queuing must wait until the blocker runs. Otherwise the worker could begin on the first
        // reads before the rest had arrived, and the order would depend on timing.
        while (!blocker.started)
            std::this_thread::yield();
        DoneLog log;
        Request reads[6];
        const std::int64_t positions[] = {300, 100, 700, 600, 650, 655};
        const std::int32_t priorities[] = {5, 5, 5, 5, 9, 5};
        for (int i = 0; i < 6; ++i) {
            PrepareRead(&reads[i], f, positions[i], sink[i], 10, priorities[i]);
            reads[i].done = &DoneLog::Done;
            reads[i].user[1] = reinterpret_cast<std::uintptr_t>(&log);
            ASSERT_TRUE(d->Queue(&reads[i], priorities[i]));
        }
        blocker.release = true;
        // Waiting for every read comes before the log is examined. The log is then read without
        // its lock, which relies on Wait returning after the done callback has run.
        for (Request& r : reads)
            EXPECT_EQ(d->Wait(&r), kRequestDone);
        EXPECT_EQ(log.positions, c.order);
        m.Close(f);
    }
}

TEST(FileSystemDevice, HigherPriorityFirstAndChangedPriorityMoves)
{
    TempDir dir;
    WriteText(dir.File("data.bin"), std::string(100, 'd'));
    Manager m(Isolated());
    ASSERT_EQ(m.AddWin32Device("D:", dir.File("")), PathResult::kOk);
    m.SetOrdering(true);
    Device* d = m.FindDevice("D:");
    File* f = m.Open("D:/data.bin", kOpenExisting);
    ASSERT_NE(f, nullptr);
    Blocker blocker;
    // The blocker has priority 0, below all the reads, so it has to be running before they are
    // queued or they could overtake it.
    ASSERT_TRUE(d->Queue(&blocker.request, 0));
    while (!blocker.started)
        std::this_thread::yield();
    DoneLog log;
    char sink[4][4];
    Request reads[4];
    const std::int32_t priorities[] = {1, 3, 2, 1};
    for (int i = 0; i < 4; ++i) {
        PrepareRead(&reads[i], f, i * 10, sink[i], 4, priorities[i]);
        reads[i].done = &DoneLog::Done;
        reads[i].user[1] = reinterpret_cast<std::uintptr_t>(&log);
        ASSERT_TRUE(d->Queue(&reads[i], priorities[i]));
    }
    // The read at position 30 rises from 1 to 4, above the 3 of the read at 10. The order becomes
    // 30, 10, 20, 0. Without the change, 30 would share the lowest priority with 0.
    EXPECT_TRUE(d->ChangePriority(&reads[3], 4));
    EXPECT_FALSE(d->ChangePriority(&blocker.request, 9)) << "a running request moved";
    blocker.release = true;
    for (Request& r : reads)
        EXPECT_EQ(d->Wait(&r), kRequestDone);
    EXPECT_EQ(log.positions, (std::vector<std::int64_t>{30, 10, 20, 0}));
    m.Close(f);
}

// Covers a read that runs past the end of the file, a write that the system refuses, and a request
// to a stopped device. They end in three different states: done, failed and refused.
TEST(FileSystemDevice, ReadsToTheEndAndReportsWriteErrors)
{
    TempDir dir;
    WriteText(dir.File("short.bin"), "abcdef");
    Manager m(Isolated());
    ASSERT_EQ(m.AddWin32Device("D:", dir.File("")), PathResult::kOk);
    struct Seen {
        // The starting value of extra is 9, so the later check for 0 also proves that the callback
        // ran and set it.
        std::uint32_t code = 0, kind = 0, extra = 9;
        File* file = nullptr;
        static void On(std::uint32_t code, std::uint32_t kind, File* file, std::uint32_t extra, void* user)
        {
            auto* s = static_cast<Seen*>(user);
            *s = Seen{code, kind, extra, file};
        }
    } seen;
    m.SetErrorCallback(&Seen::On, &seen);
    File* f = m.Open("D:/short.bin", kOpenExisting);
    ASSERT_NE(f, nullptr);
    char buffer[16] = {};
    Request read;
    // Sixteen bytes are asked for at position 2 of a 6-byte file. The 4 that exist are delivered
    // and the request counts as done; reaching the end is not an error.
    PrepareRead(&read, f, 2, buffer, sizeof buffer, 0);
    ASSERT_TRUE(f->device->Queue(&read, 0));
    EXPECT_EQ(f->device->Wait(&read), kRequestDone);
    EXPECT_EQ(read.transferred, 4u);
    EXPECT_STREQ(buffer, "cdef");
    Request write;
    // The file was opened without kOpenWrite, so the write is accepted into the queue and fails
    // when it runs. The failure comes back through Wait and through the error callback.
    PrepareWrite(&write, f, 0, "xyz", 3, 0);
    ASSERT_TRUE(f->device->Queue(&write, 0));
    EXPECT_EQ(f->device->Wait(&write), kRequestFailed);
    EXPECT_EQ(seen.kind, 4u);
    EXPECT_EQ(seen.file, f);
    EXPECT_EQ(seen.extra, 0u);
    EXPECT_NE(seen.code, 0u);
    m.Close(f);
    // A stopped device refuses.
    Device* d = m.FindDevice("D:");
    d->Stop();
    Request late;
    PrepareRead(&late, nullptr, 0, buffer, 1, 0);
    EXPECT_FALSE(d->Queue(&late, 0));
    EXPECT_EQ(late.state, kRequestRefused);
}

TEST(FileSystemDevice, WorkerThreadIsNamedAfterItsDevice)
{
    TempDir dir;
    WriteText(dir.File("x"), "x");
    Manager m(Isolated());
    ASSERT_EQ(m.AddWin32Device("Music:", dir.File("")), PathResult::kOk);
    File* f = m.Open("Music:/x", kOpenExisting);
    ASSERT_NE(f, nullptr);
    char c = 0;
    Request r;
    PrepareRead(&r, f, 0, &c, 1, 0);
    // The read is there to bring the worker into being; the thread's name can be asked for once a
    // request has run.
    ASSERT_TRUE(f->device->Queue(&r, 0));
    EXPECT_EQ(f->device->Wait(&r), kRequestDone);
    std::u16string name;
    ASSERT_EQ(GetThreadDescription(f->device->WorkerThread(), &name), S_OK);
    EXPECT_EQ(name, u"fs Music:");
    m.Close(f);
}

// The first request starts the worker and waits for it to run, without
// holding the device meanwhile: a request queued while the worker starts
// gets in at once, and the starter returns only once the worker runs.
TEST(FileSystemDevice, RequestsGetInWhileTheWorkerStarts)
{
    TempDir dir;
    WriteText(dir.File("x"), "xy");
    Manager m(Isolated());
    ASSERT_EQ(m.AddWin32Device("D:", dir.File("")), PathResult::kOk);
    File* f = m.Open("D:/x", kOpenExisting);
    ASSERT_NE(f, nullptr);
    char c[2] = {};
    Request first, second;
    PrepareRead(&first, f, 0, &c[0], 1, 0);
    PrepareRead(&second, f, 1, &c[1], 1, 0);
    std::atomic<bool> starterReturned{false}, hookRan{false}, queuedMeanwhile{false};
    // The hook runs during the start of the worker and queues the second request from there. If
    // the device were held for the whole start, that call could not return while the starter
    // waits. The flag starterReturned is set after the first Queue returns, so finding it false
    // shows that the starter was still inside.
    SetDeviceWorkerStartHookForTesting([&] {
        // The starter is still waiting for this thread.
        queuedMeanwhile = f->device->Queue(&second, 0) && !starterReturned;
        hookRan = true;
    });
    const bool queued = f->device->Queue(&first, 0);
    starterReturned = true;
    // The hook is taken out before the checks because it refers to this test's local variables,
    // which must not be used after the test returns.
    SetDeviceWorkerStartHookForTesting(nullptr);
    EXPECT_TRUE(queued);
    EXPECT_TRUE(hookRan) << "the starter did not wait for the worker";
    EXPECT_TRUE(queuedMeanwhile) << "a request queued while the worker started waited for the starter";
    EXPECT_EQ(f->device->Wait(&first), kRequestDone);
    EXPECT_EQ(f->device->Wait(&second), kRequestDone);
    // The two requests read one byte each into neighbouring places, so "xy" shows that both ran
    // and neither took the other's position.
    EXPECT_EQ(std::string(c, 2), "xy");
    m.Close(f);
}

}  // namespace
}  // namespace jx::core::filesystem
