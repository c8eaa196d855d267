// The file driver over the platform's wide-character file calls.
#include "movie/fs/filesystem.h"

#include <cstring>
#include <new>

#include "movie/codec/allocator.h"
#include "platform/base/codepage.h"

#include "platform/base/files.h"
#include "platform/base/lasterror.h"
#include "platform/base/paths.h"
#include "platform/base/utf.h"

namespace jx::core::filesystem {

namespace {

// Holds the system handle and the path given to Open. Read, Write and Seek keep position in step
// with the handle's own file pointer. There is no destructor to close the handle, so Close must do
// that before the block is freed.
struct Win32File final : File {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::int64_t position = 0;
    char path[kFilePathChars + 1] = {};
};

struct Win32Find final : FindHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

// Folds only a-z, by subtracting 32 ('c', 99, becomes 'C', 67), so the result doesn't depend on
// the locale. Bytes outside that range must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// A path in the ANSI code page as the system's wide-character calls take it:
// false (ERROR_FILENAME_EXCED_RANGE) when it needs more than 260 wide
// characters with its terminator.
bool ToWide(const std::string& path, WCHAR (&wide)[kSystemPathChars])
{
    // The length of -1 makes the call convert the terminator too, so 259 wide characters of text
    // are the most that fit. Every conversion failure is reported as a path that is too long.
    if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, static_cast<int>(kSystemPathChars)) == 0) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return true;
}

std::string FromWide(const WCHAR* name)
{
    char text[kSystemPathChars * 2];
    // The count includes the terminator, hence n - 1: "abc" gives 4 and a string of 3. A failed
    // conversion gives an empty name.
    const int n = WideCharToMultiByte(CP_ACP, 0, name, -1, text, sizeof text, nullptr, nullptr);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n - 1)) : std::string();
}

// The record of a found entry; false for "." and "..", which the callers
// never want.
bool FillRecord(const WIN32_FIND_DATAW& data, FindRecord* record)
{
    // The test comes before any write, so a skipped entry leaves the caller's record as it was.
    const std::u16string_view name(data.cFileName);
    if (name == u"." || name == u"..")
        return false;
    // Callers may pass the same record for entry after entry, so flags of the previous one must
    // not linger.
    record->flags = 0;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        record->flags |= kFindReadOnly;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        record->flags |= kFindDirectory;
    // The high half is widened before the shift, since a DWORD has only 32 bits. High 1 and low 5
    // give 4294967301.
    auto time = [](const FILETIME& t) { return static_cast<std::uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
    record->creationTime = time(data.ftCreationTime);
    record->lastAccessTime = time(data.ftLastAccessTime);
    record->lastWriteTime = time(data.ftLastWriteTime);
    record->size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    record->name = FromWide(data.cFileName);
    return true;
}

}  // namespace

bool SameDeviceName(std::string_view a, std::string_view b) { return SameIgnoringCase(a, b); }

Win32Driver::Win32Driver(Allocator& allocator, std::string deviceName, std::string root)
    : allocator_(allocator), deviceName_(std::move(deviceName)), root_(std::move(root))
{
    // SystemPath puts the separator back when it joins, so a root of "D:\data\" is kept as
    // "D:\data" and a root of "/" becomes empty.
    while (!root_.empty() && (root_.back() == '/' || root_.back() == '\\'))
        root_.pop_back();
}

// An empty result means the path is refused, and the callers test for it before converting. With
// device "C:" and root "D:/data", the paths "c:/maps/a", "/maps/a" and "maps/a" all become
// "D:/data/maps/a".
std::string Win32Driver::SystemPath(std::string_view path) const
{
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        return {};
    std::string_view rest;
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        rest = path;
    } else {
        std::string_view prefix;
        if (DevicePrefix(path, &prefix) != PathResult::kOk)
            return {};
        // The prefix includes its ':', so the device name must carry one too in order to match.
        if (prefix.empty())
            rest = path;  // relative: under the root
        else if (SameIgnoringCase(prefix, deviceName_))
            rest = path.substr(prefix.size());
        else
            return {};
    }
    std::string out = root_;
    // Adds a separator only where the remainder brings none. A bare "C:" leaves an empty remainder
    // and names the root with a '/' after it.
    if (rest.empty() || (rest[0] != '/' && rest[0] != '\\'))
        out += '/';
    out += rest;
    return out;
}

File* Win32Driver::Open(std::string_view path, std::uint32_t flags)
{
    const std::string system = SystemPath(path);
    if (system.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    WCHAR wide[kSystemPathChars];
    // The limit applies to the path as given, not to the joined one, because this is the text
    // copied into the file's fixed array below.
    if (path.size() > kFilePathChars) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    if (!ToWide(system, wide))
        return nullptr;
    DWORD access = GENERIC_READ;
    if (flags & kOpenWrite)
        access |= GENERIC_WRITE;
    DWORD creation = OPEN_EXISTING;
    // Creation mode and write access are separate bits: flags 7 is kOpenWrite with
    // kOpenCreateOrTruncate, since 7 & 6 is 6. The default case is kOpenExisting, which fails if
    // the file is missing.
    switch (flags & kOpenCreationMask) {
    case kOpenCreateNew:
        creation = CREATE_NEW;
        break;
    case kOpenTruncateExisting:
        creation = TRUNCATE_EXISTING;
        access |= GENERIC_WRITE;  // truncating is writing
        break;
    case kOpenCreateOrTruncate:
        creation = CREATE_ALWAYS;
        break;
    default:
        break;
    }
    const DWORD attributes = FILE_ATTRIBUTE_NORMAL | ((flags & kOpenSequential) ? FILE_FLAG_SEQUENTIAL_SCAN : 0);
    // Sharing reads only means that, while this handle is open, another open of the file that asks
    // for write access fails.
    HANDLE h = CreateFileW(wide, access, FILE_SHARE_READ, nullptr, creation, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    void* block = allocator_.Alloc(sizeof(Win32File), kAllocationName, 0, alignof(Win32File), 0);
    if (!block) {
        CloseHandle(h);
        // Set after CloseHandle, which could otherwise replace the code that LastError reports.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* file = new (block) Win32File;
    file->handle = h;
    // string_view::copy writes no terminator. The array starts zeroed and has one char more than
    // the limit checked above, so the text still ends in 0.
    path.copy(file->path, path.size());
    return file;
}

// Undoes Open in reverse: the handle, then the object built by placement new, then its block,
// which must go back to the same allocator.
void Win32Driver::Close(File* file)
{
    auto* f = static_cast<Win32File*>(file);
    if (!f)
        return;
    CloseHandle(f->handle);
    f->~Win32File();
    allocator_.Free(f, 0);
}

// Returns 0 both at the end of the file and on failure. A short count is normal near the end, and
// position advances by what was really read.
std::uint32_t Win32Driver::Read(File* file, void* buffer, std::uint32_t size)
{
    auto* f = static_cast<Win32File*>(file);
    DWORD got = 0;
    if (!f || !ReadFile(f->handle, buffer, size, &got, nullptr))
        return 0;
    f->position += got;
    return got;
}

std::uint32_t Win32Driver::Write(File* file, const void* buffer, std::uint32_t size)
{
    auto* f = static_cast<Win32File*>(file);
    DWORD put = 0;
    if (!f || !WriteFile(f->handle, buffer, size, &put, nullptr))
        return 0;
    f->position += put;
    return put;
}

// Positions count from the start of the file. Moving past the end succeeds and doesn't change the
// size by itself.
std::int64_t Win32Driver::Seek(File* file, std::int64_t position)
{
    auto* f = static_cast<Win32File*>(file);
    if (!f)
        return -1;
    LARGE_INTEGER to{}, now{};
    to.QuadPart = position;
    if (!SetFilePointerEx(f->handle, to, &now, FILE_BEGIN))
        return -1;
    f->position = now.QuadPart;
    return f->position;
}

std::int64_t Win32Driver::Size(File* file)
{
    auto* f = static_cast<Win32File*>(file);
    LARGE_INTEGER size{};
    if (!f || !GetFileSizeEx(f->handle, &size))
        return -1;
    return size.QuadPart;
}

// SetEndOfFile cuts or extends at the file pointer, so the seek must come first. The pointer stays
// there: after SetSize(file, 40) the next Read or Write starts at 40 unless the caller seeks.
bool Win32Driver::SetSize(File* file, std::int64_t size)
{
    auto* f = static_cast<Win32File*>(file);
    if (!f || Seek(f, size) != size)
        return false;
    return SetEndOfFile(f->handle) != FALSE;
}

bool Win32Driver::Delete(std::string_view path)
{
    const std::string system = SystemPath(path);
    WCHAR wide[kSystemPathChars];
    // The order of the tests matters: wide holds a usable path only once ToWide has succeeded.
    return !system.empty() && ToWide(system, wide) && DeleteFileW(wide);
}

// Both names must belong to this device, as SystemPath gives nothing for another one's prefix.
// MoveFileW fails if the target already exists.
bool Win32Driver::Rename(std::string_view from, std::string_view to)
{
    const std::string a = SystemPath(from), b = SystemPath(to);
    WCHAR wideA[kSystemPathChars], wideB[kSystemPathChars];
    return !a.empty() && !b.empty() && ToWide(a, wideA) && ToWide(b, wideB) && MoveFileW(wideA, wideB);
}

FindHandle* Win32Driver::FindFirst(std::string_view pattern, FindRecord* record)
{
    const std::string system = SystemPath(pattern);
    WCHAR wide[kSystemPathChars];
    if (system.empty() || !record || !ToWide(system, wide))
        return nullptr;
    WIN32_FIND_DATAW data{};
    HANDLE h = FindFirstFileW(wide, &data);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    // The first matches of a pattern such as "*" are usually "." and "..", so the search moves on
    // to the first real entry. If there is none, the search is closed and the caller gets null, as
    // for no match.
    while (!FillRecord(data, record))
        if (!FindNextFileW(h, &data)) {
            ::FindClose(h);
            return nullptr;
        }
    void* block = allocator_.Alloc(sizeof(Win32Find), kAllocationName, 0, alignof(Win32Find), 0);
    if (!block) {
        ::FindClose(h);
        return nullptr;
    }
    auto* find = new (block) Win32Find;
    find->handle = h;
    return find;
}

// On false the record keeps the last entry found, and the handle stays open until FindClose.
bool Win32Driver::FindNext(FindHandle* handle, FindRecord* record)
{
    auto* find = static_cast<Win32Find*>(handle);
    if (!find || !record)
        return false;
    WIN32_FIND_DATAW data{};
    do
        if (!FindNextFileW(find->handle, &data))
            return false;
    while (!FillRecord(data, record));
    return true;
}

void Win32Driver::FindClose(FindHandle* handle)
{
    auto* find = static_cast<Win32Find*>(handle);
    if (!find)
        return;
    ::FindClose(find->handle);
    find->~Win32Find();
    allocator_.Free(find, 0);
}

bool Win32Driver::CreateDirectory(std::string_view path)
{
    const std::string system = SystemPath(path);
    WCHAR wide[kSystemPathChars];
    // Creates the last folder of the path only; its parents must already exist.
    return !system.empty() && ToWide(system, wide) && CreateDirectoryW(wide, nullptr);
}

bool Win32Driver::RemoveDirectory(std::string_view path)
{
    const std::string system = SystemPath(path);
    WCHAR wide[kSystemPathChars];
    // The system removes a folder only when it is empty.
    return !system.empty() && ToWide(system, wide) && RemoveDirectoryW(wide);
}

// Gives back the path as Open received it, with any device prefix, not the joined system path.
bool Win32Driver::GetName(File* file, std::string* name)
{
    auto* f = static_cast<Win32File*>(file);
    if (!f || !name)
        return false;
    *name = f->path;
    return true;
}

// The code belongs to the calling thread, and later system calls may replace it, so read it right
// after the failure.
std::uint32_t Win32Driver::LastError() { return GetLastError(); }

}  // namespace jx::core::filesystem
