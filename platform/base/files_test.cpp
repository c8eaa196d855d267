#include "platform/base/files.h"
#include "platform/base/lasterror.h"
#include "platform/base/utf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ob2-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    // The Windows-style path of a name under the test folder.
    std::u16string W(const std::string& relative) const
    {
        std::string path = root_ + "/" + relative;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return platform::Utf8ToUtf16(path);
    }
    std::string N(const std::string& relative) const { return root_ + "/" + relative; }

    void Write(const std::string& relative, const std::string& bytes) const
    {
        fs::create_directories(fs::path(N(relative)).parent_path());
        std::ofstream(N(relative), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(N(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    HANDLE Open(const std::string& relative, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) const
    {
        return CreateFileW(W(relative).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    std::string root_;
};

}  // namespace

TEST_F(Files, CreationDispositions)
{
    struct Case {
        DWORD disposition;
        bool exists;
        bool succeeds;
        DWORD error;  // last error after the call
        const char* contentAfter;
    } cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const Case& c : cases) {
        fs::remove(N("f.bin"));
        if (c.exists)
            Write("f.bin", "old");
        SetLastError(12345);
        HANDLE h = Open("f.bin", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.succeeds);
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        if (c.contentAfter)
            EXPECT_EQ(Read("f.bin"), c.contentAfter);
        else
            EXPECT_FALSE(fs::exists(N("f.bin")));
    }
    EXPECT_EQ(Open("f.bin", GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Open("f.bin", GENERIC_READ, 0, 9), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Open("missing\\f.bin", GENERIC_READ, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    fs::create_directory(N("folder"));
    EXPECT_EQ(Open("folder", GENERIC_READ, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(Files, SharingViolationsBetweenHandles)
{
    constexpr DWORD R = GENERIC_READ, Wr = GENERIC_WRITE, RW = R | Wr;
    constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = SR | SW;
    struct Case {
        DWORD access1, share1, access2, share2;
        bool secondOpens;
    } cases[] = {
        {R, SR, R, SR, true},
        {R, SR, Wr, SRW, false},   // the first does not share writing
        {RW, SRW, R, SR, false},  // the second does not share the first's writing
        {Wr, SR, R, SRW, true},
        {R, 0, R, SRW, false},
        {0, 0, RW, 0, true},  // an open without data access takes no part
        {R, SRW, RW, SRW, true},
        {DELETE, SRW, R, SRW, false},  // the second does not share deleting
    };
    Write("s.bin", "data");
    for (const Case& c : cases) {
        HANDLE a = Open("s.bin", c.access1, c.share1);
        ASSERT_NE(a, INVALID_HANDLE_VALUE);
        HANDLE b = Open("s.bin", c.access2, c.share2);
        SCOPED_TRACE(testing::Message() << std::hex << c.access1 << "/" << c.share1 << " then " << c.access2 << "/"
                                        << c.share2);
        EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.secondOpens);
        if (b != INVALID_HANDLE_VALUE)
            CloseHandle(b);
        else
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        CloseHandle(a);
    }
    // A refused CREATE_ALWAYS must not have truncated the file first.
    HANDLE held = Open("s.bin", R, 0);
    EXPECT_EQ(Open("s.bin", RW, SRW, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(Read("s.bin"), "data");
    // Same file, other spelling: still the same file.
    EXPECT_EQ(CreateFileW(W("S.BIN").c_str(), R, SRW, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(held);
    HANDLE again = Open("s.bin", R, 0);
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << "closing the handle must end its sharing restrictions";
    CloseHandle(again);
}

TEST_F(Files, DeleteAndMoveRespectShareDelete)
{
    Write("d.bin", "x");
    HANDLE h = Open("d.bin", GENERIC_READ, FILE_SHARE_READ);
    EXPECT_FALSE(DeleteFileW(W("d.bin").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(MoveFileW(W("d.bin").c_str(), W("e.bin").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    h = Open("d.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    EXPECT_TRUE(DeleteFileW(W("d.bin").c_str()));
    CloseHandle(h);
    EXPECT_FALSE(fs::exists(N("d.bin")));
    EXPECT_FALSE(DeleteFileW(W("d.bin").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    fs::create_directory(N("dir"));
    EXPECT_FALSE(DeleteFileW(W("dir").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(Files, SeekBeforeStartFailsAndKeepsThePosition)
{
    Write("p.bin", "0123456789");
    HANDLE h = Open("p.bin", GENERIC_READ, FILE_SHARE_READ);
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    SetLastError(0);
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(h, -11, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    LARGE_INTEGER d, pos;
    d.QuadPart = -1;
    EXPECT_FALSE(SetFilePointerEx(h, d, &pos, FILE_BEGIN));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    char c = 0;
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(c, '4');
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 9u);
    LONG high = 0;
    EXPECT_EQ(SetFilePointer(h, 2, &high, FILE_CURRENT), 11u);  // past the end is allowed
    EXPECT_EQ(high, 0);
    d.QuadPart = 0x100000000ll;
    EXPECT_TRUE(SetFilePointerEx(h, d, &pos, FILE_BEGIN));
    EXPECT_EQ(pos.QuadPart, 0x100000000ll);
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    EXPECT_EQ(SetFilePointer(h, 0x7FFFFFFF, nullptr, FILE_BEGIN), 0x7FFFFFFFu);
    EXPECT_EQ(SetFilePointer(h, 0x7FFFFFFF, nullptr, FILE_CURRENT), 0xFFFFFFFEu);
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);  // would not fit 32 bits
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(h);
}

TEST_F(Files, ShortReadsAndEndOfFile)
{
    Write("r.bin", "abcdef");
    HANDLE h = Open("r.bin", GENERIC_READ, FILE_SHARE_READ);
    char buffer[16] = {};
    DWORD n = 99;
    EXPECT_TRUE(ReadFile(h, buffer, 10, &n, nullptr));
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_TRUE(ReadFile(h, buffer, 10, &n, nullptr));
    EXPECT_EQ(n, 0u);
    OVERLAPPED ov{};
    ov.Offset = 4;
    EXPECT_TRUE(ReadFile(h, buffer, 10, &n, &ov));
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    DWORD moved = 0;
    EXPECT_TRUE(GetOverlappedResult(h, &ov, &moved, TRUE));
    EXPECT_EQ(moved, 2u);
    ov.Offset = 6;
    EXPECT_FALSE(ReadFile(h, buffer, 10, &n, &ov));
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_EOF);
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(SetEndOfFile(h));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(h);
    EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Files, WriteSizeAndEndOfFile)
{
    HANDLE h = Open("w.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 11u);
    EXPECT_EQ(high, 0u);
    SetFilePointer(h, 5, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(h));
    LARGE_INTEGER size;
    EXPECT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 5);
    SetFilePointer(h, 8, nullptr, FILE_BEGIN);
    EXPECT_TRUE(WriteFile(h, "!", 1, &n, nullptr));  // the gap reads as zeros
    EXPECT_TRUE(FlushFileBuffers(h));
    CloseHandle(h);
    EXPECT_EQ(Read("w.bin"), std::string("hello\0\0\0!", 9));
}

TEST_F(Files, MixedCaseBackslashPathsFindTheFile)
{
    Write("Data/Img/Logo.TGA", "logo");
    HANDLE h = CreateFileW(W("data\\IMG\\logo.tga").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buffer[8];
    DWORD n;
    ReadFile(h, buffer, 8, &n, nullptr);
    EXPECT_EQ(std::string(buffer, n), "logo");
    CloseHandle(h);
    // A new file lands in the existing folder under the name as written.
    h = CreateFileW(W("DATA\\img\\New.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(fs::exists(N("Data/Img/New.txt")));
    EXPECT_EQ(GetFileAttributesW(W("DATA").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(W("data\\img\\LOGO.tga").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetFileAttributesW(W("data\\img\\none.tga").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(W("data\\nope\\none.tga").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(Files, Folders)
{
    EXPECT_TRUE(CreateDirectoryW(W("Cache").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(W("cache").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryW(W("none\\sub").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    Write("Cache/f", "x");
    EXPECT_FALSE(RemoveDirectoryW(W("cache").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(RemoveDirectoryW(W("cache\\f").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    fs::remove(N("Cache/f"));
    EXPECT_TRUE(RemoveDirectoryW(W("CACHE").c_str()));
    EXPECT_FALSE(RemoveDirectoryW(W("cache").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, MoveAndCopy)
{
    Write("a.txt", "alpha");
    Write("b.txt", "beta");
    EXPECT_FALSE(MoveFileW(W("a.txt").c_str(), W("b.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileExW(W("a.txt").c_str(), W("B.TXT").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Read("b.txt"), "alpha");
    EXPECT_FALSE(fs::exists(N("a.txt")));
    EXPECT_TRUE(MoveFileW(W("b.txt").c_str(), W("Beta.TXT").c_str()));
    EXPECT_TRUE(MoveFileW(W("beta.txt").c_str(), W("BETA.txt").c_str()));  // only the letter case changes
    EXPECT_TRUE(fs::exists(N("BETA.txt")));
    EXPECT_FALSE(MoveFileW(W("gone.txt").c_str(), W("x.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    EXPECT_TRUE(CopyFileW(W("beta.txt").c_str(), W("copy.txt").c_str(), TRUE));
    EXPECT_EQ(Read("copy.txt"), "alpha");
    EXPECT_EQ(fs::last_write_time(N("copy.txt")), fs::last_write_time(N("BETA.txt")));
    EXPECT_FALSE(CopyFileW(W("beta.txt").c_str(), W("copy.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_FALSE(CopyFileW(W("beta.txt").c_str(), W("Beta.txt").c_str(), FALSE));  // onto itself
    EXPECT_EQ(Read("BETA.txt"), "alpha");
    std::string big(200000, 'q');
    Write("big.bin", big);
    EXPECT_TRUE(CopyFileW(W("big.bin").c_str(), W("copy.txt").c_str(), FALSE));
    EXPECT_EQ(Read("copy.txt"), big);
}

TEST_F(Files, ReadOnlyAttributeAndLastWriteTime)
{
    Write("cfg.ini", "abc");
    fs::last_write_time(N("cfg.ini"), std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1700000000))));
    EXPECT_TRUE(SetFileAttributesW(W("cfg.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(W("CFG.ini").c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(fs::status(N("cfg.ini")).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(SetFileAttributesW(W("cfg.ini").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(W("cfg.ini").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_NE(fs::status(N("cfg.ini")).permissions() & fs::perms::owner_write, fs::perms::none);

    WIN32_FILE_ATTRIBUTE_DATA a {};
    ASSERT_TRUE(GetFileAttributesExW(W("cfg.ini").c_str(), GetFileExInfoStandard, &a));
    EXPECT_EQ(a.nFileSizeLow, 3u);
    EXPECT_EQ(a.nFileSizeHigh, 0u);
    EXPECT_EQ(a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // 1601 to 1970 is 11644473600 s; FILETIME counts 100 ns.
    const ULONGLONG t = (ULONGLONG(a.ftLastWriteTime.dwHighDateTime) << 32) | a.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(t, (11644473600ull + 1700000000ull) * 10000000ull);

    EXPECT_FALSE(GetFileAttributesExW(W("none.ini").c_str(), GetFileExInfoStandard, &a));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(SetFileAttributesW(W("none.ini").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, DeleteOnClose)
{
    HANDLE h = CreateFileW(W("tmp.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(fs::exists(N("tmp.bin")));
    CloseHandle(h);
    EXPECT_FALSE(fs::exists(N("tmp.bin")));
}

TEST_F(Files, FindWithWildcards)
{
    for (const char* name : {"a.txt", "B.TXT", "ab.txt", "c.dat", "readme"})
        Write(std::string("s/") + name, "12345");
    fs::create_directory(N("s/Sub"));
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*.txt", {"a.txt", "ab.txt", "B.TXT"}},
        {"?.TXT", {"a.txt", "B.TXT"}},
        {"*.*", {".", "..", "a.txt", "ab.txt", "B.TXT", "c.dat", "readme", "Sub"}},
        {"*", {".", "..", "a.txt", "ab.txt", "B.TXT", "c.dat", "readme", "Sub"}},
        {"readme.*", {"readme"}},
        {"README", {"readme"}},
        {"sub", {"Sub"}},
        {"*e*", {"readme"}},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(W(std::string("S\\") + c.pattern).c_str(), &data);
        std::vector<std::string> found;
        if (h != INVALID_HANDLE_VALUE) {
            do
                found.push_back(platform::Utf16ToUtf8(data.cFileName));
            while (FindNextFileW(h, &data));
            EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
            EXPECT_TRUE(FindClose(h));
        }
        EXPECT_EQ(found, c.names) << c.pattern;
    }
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(W("s\\c.DAT").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    FindClose(h);
    h = FindFirstFileW(W("s\\sub").c_str(), &data);
    EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    FindClose(h);
    EXPECT_EQ(FindFirstFileW(W("s\\x*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW(W("nothing\\*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(Files, MappingViews)
{
    Write("empty.bin", "");
    HANDLE h = Open("empty.bin", GENERIC_READ, FILE_SHARE_READ);
    EXPECT_EQ(CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    EXPECT_EQ(CreateFileMappingW(h, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(h);

    std::string content(70000, 'a');
    content[65536] = 'B';
    Write("m.bin", content);
    h = Open("m.bin", GENERIC_READ | GENERIC_WRITE, 0);
    HANDLE m = CreateFileMappingW(h, nullptr, PAGE_READWRITE, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    CloseHandle(h);  // the mapping keeps the file
    auto* view = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[65536], 'B');
    view[0] = 'Z';
    EXPECT_TRUE(FlushViewOfFile(view + 10, 5));
    auto* tail = static_cast<char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 65536, 0));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail[0], 'B');
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 4096, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 70001), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
    CloseHandle(m);
    EXPECT_EQ(tail[0], 'B') << "a view outlives the mapping handle";
    EXPECT_TRUE(UnmapViewOfFile(tail));
    EXPECT_EQ(Read("m.bin")[0], 'Z');

    // A read-only mapping refuses write views and cannot grow the file.
    h = Open("m.bin", GENERIC_READ, FILE_SHARE_READ);
    m = CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(m);
    EXPECT_EQ(CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 80000, nullptr), nullptr);
    CloseHandle(h);
}

TEST_F(Files, NamedMemoryMappingIsShared)
{
    HANDLE a = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"ob2.test.shared");
    ASSERT_NE(a, nullptr);
    HANDLE b = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"ob2.test.shared");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    HANDLE c = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"ob2.test.shared");
    ASSERT_NE(c, nullptr);
    auto* va = static_cast<char*>(MapViewOfFile(a, FILE_MAP_WRITE, 0, 0, 0));
    auto* vc = static_cast<char*>(MapViewOfFile(c, FILE_MAP_READ, 0, 0, 0));
    va[100] = 42;
    EXPECT_EQ(vc[100], 42);
    UnmapViewOfFile(va);
    UnmapViewOfFile(vc);
    CloseHandle(a);
    CloseHandle(b);
    CloseHandle(c);
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
}

TEST_F(Files, FreeDiskSpace)
{
    ULARGE_INTEGER available, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExW(W("").c_str(), &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(available.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    EXPECT_FALSE(GetDiskFreeSpaceExW(W("missing").c_str(), &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}
