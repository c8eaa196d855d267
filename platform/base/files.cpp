#include "platform/base/files.h"

#include "platform/base/clocks.h"
#include "platform/base/kernel_object.h"
#include "platform/base/lasterror.h"
#include "platform/base/paths.h"
#include "platform/base/sync.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using platform::KernelObject;
using platform::ObjectKind;

namespace platform {
namespace {

// ---------------------------------------------------------------- sharing

constexpr DWORD kRead = 1, kWrite = 2, kDelete = 4;

DWORD AccessBits(DWORD access)
{
    DWORD bits = 0;
    if (access & (GENERIC_READ | GENERIC_ALL | 0x1 /* FILE_READ_DATA */))
        bits |= kRead;
    if (access & (GENERIC_WRITE | GENERIC_ALL | 0x2 /* FILE_WRITE_DATA */ | 0x4 /* FILE_APPEND_DATA */))
        bits |= kWrite;
    if (access & (DELETE | GENERIC_ALL))
        bits |= kDelete;
    return bits;
}

struct FileKey {
    dev_t dev;
    ino_t ino;
    bool operator<(const FileKey& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

struct OpenRecord {
    DWORD access;  // kRead | kWrite | kDelete
    DWORD share;   // FILE_SHARE_*
};

// Every open of this process that takes part in sharing, by file identity.
// Never destroyed: handles may still be closed by other libraries' exit code.
std::mutex g_shareLock;
auto& g_opens = *new std::map<FileKey, std::vector<const OpenRecord*>>;

bool Conflicts(const OpenRecord& a, const OpenRecord& b)
{
    auto denies = [](const OpenRecord& want, const OpenRecord& held) {
        return ((want.access & kRead) && !(held.share & FILE_SHARE_READ)) ||
               ((want.access & kWrite) && !(held.share & FILE_SHARE_WRITE)) ||
               ((want.access & kDelete) && !(held.share & FILE_SHARE_DELETE));
    };
    return denies(a, b) || denies(b, a);
}

// With g_shareLock held.
bool SharingAllows(const FileKey& key, const OpenRecord& wanted)
{
    if (wanted.access == 0)
        return true;
    auto it = g_opens.find(key);
    if (it == g_opens.end())
        return true;
    return std::none_of(it->second.begin(), it->second.end(),
                        [&](const OpenRecord* held) { return Conflicts(wanted, *held); });
}

FileKey KeyOf(const struct stat& st) { return FileKey{st.st_dev, st.st_ino}; }

// ---------------------------------------------------------------- errors

// The error Windows gives for a path that does not exist: 3 when a folder
// on the way is missing, else 2.
DWORD MissingError(const std::string& native)
{
    std::size_t slash = native.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return ERROR_FILE_NOT_FOUND;
    struct stat st;
    std::string folder = native.substr(0, slash);
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

BOOL FailErrno(int error, const std::string& native)
{
    return FailWith(error == ENOENT ? MissingError(native) : error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                                         : Win32ErrorFromErrno(error));
}

FILETIME ToFileTime(const timespec& t)
{
    return U64ToFileTime(kUnixEpochAsFileTime + static_cast<ULONGLONG>(t.tv_sec) * 10000000ull +
                         static_cast<ULONGLONG>(t.tv_nsec) / 100);
}

DWORD AttributesOf(const struct stat& st)
{
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

// ---------------------------------------------------------------- objects

class FileObject : public KernelObject {
public:
    FileObject() : KernelObject(ObjectKind::File) {}
    ~FileObject() override
    {
        std::lock_guard<std::mutex> g(g_shareLock);
        if (registered) {
            auto& list = g_opens[key];
            list.erase(std::find(list.begin(), list.end(), &record));
            if (list.empty())
                g_opens.erase(key);
        }
        if (deleteOnClose)
            unlink(path.c_str());
        if (fd >= 0)
            close(fd);
    }

    int fd = -1;
    OpenRecord record{};
    FileKey key{};
    bool registered = false;
    bool deleteOnClose = false;
    std::string path;
};

class MappingObject : public KernelObject {
public:
    MappingObject() : KernelObject(ObjectKind::FileMapping) {}
    ~MappingObject() override
    {
        if (fd >= 0)
            close(fd);
    }
    int fd = -1;
    ULONGLONG size = 0;
    bool writable = false;
    std::shared_ptr<FileObject> file;  // keeps the file's sharing record while mapped
};

struct View {
    SIZE_T length;
    std::shared_ptr<MappingObject> mapping;
};
std::mutex g_viewLock;
auto& g_views = *new std::map<const void*, View>;

class FindObject : public KernelObject {
public:
    FindObject() : KernelObject(ObjectKind::FindFile) {}
    std::string folder;
    std::vector<std::pair<std::u16string, std::string>> names;  // display name, native name
    std::size_t next = 0;
};

std::shared_ptr<FileObject> FileOf(HANDLE h)
{
    return LookupHandleAs<FileObject>(h, ObjectKind::File);
}

// The file behind h when it was opened with the access bits given.
std::shared_ptr<FileObject> FileWith(HANDLE h, DWORD access)
{
    auto f = FileOf(h);
    if (f && (f->record.access & access) != access) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return f;
}

// Reads or writes n bytes at the file pointer, or at *offset; stops early
// only at the end of the file (reading) or on an error.
bool Transfer(int fd, void* buffer, DWORD n, const ULONGLONG* offset, bool write, DWORD& done)
{
    done = 0;
    while (done < n) {
        char* at = static_cast<char*>(buffer) + done;
        ssize_t r = offset ? (write ? pwrite(fd, at, n - done, static_cast<off_t>(*offset + done))
                                    : pread(fd, at, n - done, static_cast<off_t>(*offset + done)))
                           : (write ? ::write(fd, at, n - done) : read(fd, at, n - done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            SetLastError(errno == EISDIR ? ERROR_INVALID_FUNCTION : Win32ErrorFromErrno(errno));
            return false;
        }
        if (r == 0)
            break;
        done += static_cast<DWORD>(r);
    }
    return true;
}

// Moves the file pointer; false with ERROR_NEGATIVE_SEEK when the target lies
// before the start (the pointer then stays where it was).
bool Seek(FileObject& f, LONGLONG distance, DWORD method, LONGLONG& result)
{
    LONGLONG base;
    if (method == FILE_BEGIN) {
        base = 0;
    } else if (method == FILE_CURRENT) {
        base = lseek(f.fd, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat st;
        base = fstat(f.fd, &st) == 0 ? st.st_size : -1;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (base < 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    if ((distance < 0 && base + distance < 0)) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    result = lseek(f.fd, static_cast<off_t>(base + distance), SEEK_SET);
    if (result < 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}

bool HasOpenWithout(const std::string& native, DWORD shareFlag)
{
    struct stat st;
    if (lstat(native.c_str(), &st) != 0)
        return false;
    auto it = g_opens.find(KeyOf(st));
    if (it == g_opens.end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const OpenRecord* r) { return !(r->share & shareFlag); });
}

void CompleteOverlapped(LPOVERLAPPED ov, DWORD error, DWORD bytes)
{
    ov->Internal = error;
    ov->InternalHigh = bytes;
    if (ov->hEvent)
        SetEvent(ov->hEvent);
}

}  // namespace
}  // namespace platform

using namespace platform;

// ---------------------------------------------------------------- opening

HANDLE CreateFileW(LPCWSTR name, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE)
{
    if (!name || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
        (disposition == TRUNCATE_EXISTING && !(AccessBits(desiredAccess) & kWrite))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<FileObject>();
    file->path = NativePath(name);
    file->record = OpenRecord{AccessBits(desiredAccess), shareMode & (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)};
    const bool wantsWrite = file->record.access & kWrite;
    const bool wantsRead = file->record.access & kRead;

    std::lock_guard<std::mutex> g(g_shareLock);
    struct stat st;
    bool existed = !file->path.empty() && stat(file->path.c_str(), &st) == 0;
    if (existed) {
        if (disposition == CREATE_NEW) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        if (S_ISDIR(st.st_mode) && (!(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || wantsWrite)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        if (!SharingAllows(KeyOf(st), file->record)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE;
        }
    } else if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
        SetLastError(file->path.empty() ? ERROR_PATH_NOT_FOUND : MissingError(file->path));
        return INVALID_HANDLE_VALUE;
    }

    int flags = O_CLOEXEC | (wantsWrite ? (wantsRead ? O_RDWR : O_WRONLY) : O_RDONLY);
    if (disposition == CREATE_NEW)
        flags |= O_CREAT | O_EXCL;
    else if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
        flags |= O_CREAT;
    if (existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING))
        flags |= O_TRUNC;
    file->fd = open(file->path.c_str(), flags, 0666);
    if (file->fd < 0) {
        FailErrno(errno, file->path);
        return INVALID_HANDLE_VALUE;
    }
    if (fstat(file->fd, &st) == 0 && file->record.access != 0) {
        file->key = KeyOf(st);
        g_opens[file->key].push_back(&file->record);
        file->registered = true;
    }
    file->deleteOnClose = flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;
    HANDLE h = InsertHandle(std::move(file));
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                         : ERROR_SUCCESS);
    return h;
}

// ---------------------------------------------------------------- reading and writing

namespace {

BOOL TransferFile(HANDLE h, void* buffer, DWORD n, LPDWORD count, LPOVERLAPPED ov, bool write)
{
    if (count)
        *count = 0;
    auto f = FileWith(h, write ? kWrite : kRead);
    if (!f)
        return FALSE;
    DWORD done = 0;
    ULONGLONG offset = ov ? (static_cast<ULONGLONG>(ov->OffsetHigh) << 32 | ov->Offset) : 0;
    bool ok = Transfer(f->fd, buffer, n, ov ? &offset : nullptr, write, done);
    if (count)
        *count = done;
    if (!ok)
        return FALSE;
    if (ov) {
        if (!write && done == 0 && n > 0) {
            CompleteOverlapped(ov, ERROR_HANDLE_EOF, 0);
            return FailWith(ERROR_HANDLE_EOF);
        }
        CompleteOverlapped(ov, ERROR_SUCCESS, done);
    }
    return TRUE;
}

}  // namespace

BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD n, LPDWORD bytesRead, LPOVERLAPPED ov)
{
    return TransferFile(h, buffer, n, bytesRead, ov, false);
}

BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD n, LPDWORD bytesWritten, LPOVERLAPPED ov)
{
    return TransferFile(h, const_cast<void*>(buffer), n, bytesWritten, ov, true);
}

BOOL GetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD bytesTransferred, BOOL)
{
    if (!FileOf(h))
        return FALSE;
    if (!ov || !bytesTransferred)
        return FailWith(ERROR_INVALID_PARAMETER);
    *bytesTransferred = static_cast<DWORD>(ov->InternalHigh);
    if (ov->Internal != ERROR_SUCCESS)
        return FailWith(static_cast<DWORD>(ov->Internal));
    return TRUE;
}

DWORD SetFilePointer(HANDLE h, LONG distance, LPLONG distanceHigh, DWORD method)
{
    auto f = FileOf(h);
    if (!f)
        return INVALID_SET_FILE_POINTER;
    LONGLONG move = distanceHigh ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                         static_cast<DWORD>(distance))
                                 : distance;
    if (!distanceHigh) {
        // Without the high half the new position must fit in 32 bits.
        LONGLONG now = lseek(f->fd, 0, SEEK_CUR);
        struct stat st;
        LONGLONG base = method == FILE_BEGIN ? 0 : method == FILE_CURRENT ? now : fstat(f->fd, &st) == 0 ? st.st_size : 0;
        if (base + move > 0xFFFFFFFFll) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
        }
    }
    LONGLONG result;
    if (!Seek(*f, move, method, result))
        return INVALID_SET_FILE_POINTER;
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(result) >> 32);
    // A position whose low half is all ones looks like failure; callers then
    // look at the last error, which must say success.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(result);
}

BOOL SetFilePointerEx(HANDLE h, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method)
{
    auto f = FileOf(h);
    if (!f)
        return FALSE;
    LONGLONG result;
    if (!Seek(*f, distance.QuadPart, method, result))
        return FALSE;
    if (newPosition)
        newPosition->QuadPart = result;
    return TRUE;
}

DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size))
        return INVALID_FILE_SIZE;
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size.QuadPart);
}

BOOL GetFileSizeEx(HANDLE h, LARGE_INTEGER* size)
{
    auto f = FileOf(h);
    if (!f)
        return FALSE;
    struct stat st;
    if (fstat(f->fd, &st) != 0)
        return FailWith(Win32ErrorFromErrno(errno));
    size->QuadPart = st.st_size;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE h)
{
    auto f = FileWith(h, kWrite);
    if (!f)
        return FALSE;
    off_t at = lseek(f->fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(f->fd, at) != 0)
        return FailWith(Win32ErrorFromErrno(errno));
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE h)
{
    auto f = FileWith(h, kWrite);
    if (!f)
        return FALSE;
    if (fsync(f->fd) != 0)
        return FailWith(Win32ErrorFromErrno(errno));
    return TRUE;
}

BOOL GetFileTime(HANDLE h, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    auto f = FileOf(h);
    if (!f)
        return FALSE;
    struct stat st;
    if (fstat(f->fd, &st) != 0)
        return FailWith(Win32ErrorFromErrno(errno));
    // Linux keeps no creation time everywhere; the change time stands in.
    if (creation)
        *creation = ToFileTime(st.st_ctim);
    if (lastAccess)
        *lastAccess = ToFileTime(st.st_atim);
    if (lastWrite)
        *lastWrite = ToFileTime(st.st_mtim);
    return TRUE;
}

// ---------------------------------------------------------------- names

BOOL DeleteFileW(LPCWSTR name)
{
    if (!name)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string native = NativePath(name);
    std::lock_guard<std::mutex> g(g_shareLock);
    struct stat st;
    if (lstat(native.c_str(), &st) != 0)
        return FailErrno(errno, native);
    if (S_ISDIR(st.st_mode))
        return FailWith(ERROR_ACCESS_DENIED);
    if (HasOpenWithout(native, FILE_SHARE_DELETE))
        return FailWith(ERROR_SHARING_VIOLATION);
    if (unlink(native.c_str()) != 0)
        return FailErrno(errno, native);
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags)
{
    if (!existing || !target)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string from = NativePath(existing);
    std::string to = NativePath(target);
    {
        std::lock_guard<std::mutex> g(g_shareLock);
        struct stat src, dst;
        if (lstat(from.c_str(), &src) != 0)
            return FailErrno(errno, from);
        if (HasOpenWithout(from, FILE_SHARE_DELETE))
            return FailWith(ERROR_SHARING_VIOLATION);
        bool targetExists = lstat(to.c_str(), &dst) == 0;
        if (targetExists && KeyOf(dst).dev == KeyOf(src).dev && KeyOf(dst).ino == KeyOf(src).ino) {
            // A new letter case for the same file: rename to the name as written.
            std::size_t slash = to.find_last_of('/');
            std::string asWritten = Utf16ToUtf8(target);
            std::replace(asWritten.begin(), asWritten.end(), '\\', '/');
            std::size_t lastSlash = asWritten.find_last_of('/');
            to = (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) +
                 (lastSlash == std::string::npos ? asWritten : asWritten.substr(lastSlash + 1));
            targetExists = false;
        } else if (targetExists) {
            if (!(flags & MOVEFILE_REPLACE_EXISTING))
                return FailWith(ERROR_ALREADY_EXISTS);
            if (S_ISDIR(dst.st_mode) || HasOpenWithout(to, FILE_SHARE_DELETE))
                return FailWith(ERROR_ACCESS_DENIED);
        }
        if (rename(from.c_str(), to.c_str()) == 0) {
            if (flags & MOVEFILE_WRITE_THROUGH)
                sync();
            return TRUE;
        }
        if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(src.st_mode))
            return FailErrno(errno, to);
    }
    // Another file system: copy, then delete the source.
    if (!CopyFileW(existing, target, (flags & MOVEFILE_REPLACE_EXISTING) ? FALSE : TRUE))
        return FALSE;
    return DeleteFileW(existing);
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target)
{
    return MoveFileExW(existing, target, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists)
{
    HANDLE in = CreateFileW(existing, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return FALSE;
    HANDLE out = CreateFileW(target, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        CloseHandle(in);
        return FailWith(error);
    }
    auto src = FileOf(in), dst = FileOf(out);
    BOOL ok = TRUE;
    char buffer[65536];
    for (;;) {
        DWORD got, put;
        if (!Transfer(src->fd, buffer, sizeof buffer, nullptr, false, got) ||
            !Transfer(dst->fd, buffer, got, nullptr, true, put)) {
            ok = FALSE;
            break;
        }
        if (got < sizeof buffer)
            break;
    }
    DWORD error = GetLastError();
    struct stat st;
    if (ok && fstat(src->fd, &st) == 0) {
        // Windows keeps the last-write time and attributes of the source.
        timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(dst->fd, times);
        fchmod(dst->fd, st.st_mode & 07777);
    }
    CloseHandle(in);
    CloseHandle(out);
    if (!ok)
        return FailWith(error);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string native = NativePath(path);
    if (mkdir(native.c_str(), 0777) != 0) {
        if (errno == EEXIST)
            return FailWith(ERROR_ALREADY_EXISTS);
        return FailWith(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    if (!path)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string native = NativePath(path);
    if (rmdir(native.c_str()) != 0) {
        if (errno == ENOTDIR) {
            struct stat st;
            if (stat(native.c_str(), &st) == 0)
                return FailWith(ERROR_DIRECTORY);
        }
        return FailErrno(errno, native);
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string native = NativePath(name);
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0) {
        FailErrno(native.empty() ? ENOENT : errno, native);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(st);
}

BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes)
{
    if (!name)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string native = NativePath(name);
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0)
        return FailErrno(native.empty() ? ENOENT : errno, native);
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (chmod(native.c_str(), mode) != 0)
        return FailWith(Win32ErrorFromErrno(errno));
    return TRUE;
}

BOOL GetFileAttributesExW(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info)
{
    if (!name || !info || level != GetFileExInfoStandard)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string native = NativePath(name);
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0)
        return FailErrno(native.empty() ? ENOENT : errno, native);
    auto* out = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
    out->dwFileAttributes = AttributesOf(st);
    out->ftCreationTime = ToFileTime(st.st_ctim);
    out->ftLastAccessTime = ToFileTime(st.st_atim);
    out->ftLastWriteTime = ToFileTime(st.st_mtim);
    const auto size = S_ISDIR(st.st_mode) ? 0ull : static_cast<ULONGLONG>(st.st_size);
    out->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    out->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR folder, ULARGE_INTEGER* available, ULARGE_INTEGER* total, ULARGE_INTEGER* totalFree)
{
    std::string native = folder && *folder ? NativePath(folder) : std::string(".");
    struct statvfs vfs;
    if (statvfs(native.c_str(), &vfs) != 0)
        return FailWith(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
    if (available)
        available->QuadPart = static_cast<ULONGLONG>(vfs.f_bavail) * vfs.f_frsize;
    if (total)
        total->QuadPart = static_cast<ULONGLONG>(vfs.f_blocks) * vfs.f_frsize;
    if (totalFree)
        totalFree->QuadPart = static_cast<ULONGLONG>(vfs.f_bfree) * vfs.f_frsize;
    return TRUE;
}

DWORD GetLogicalDrives() { return 1u << ('C' - 'A'); }

// ---------------------------------------------------------------- search

namespace {

// Fills data from the next entry that still exists; false when none is left.
bool NextFound(FindObject& find, LPWIN32_FIND_DATAW data)
{
    while (find.next < find.names.size()) {
        const auto& [display, native] = find.names[find.next++];
        struct stat st;
        std::string path = find.folder.empty() ? native : find.folder + "/" + native;
        if (stat(path.c_str(), &st) != 0)
            continue;  // gone since the search started
        std::memset(data, 0, sizeof *data);
        data->dwFileAttributes = AttributesOf(st);
        data->ftCreationTime = ToFileTime(st.st_ctim);
        data->ftLastAccessTime = ToFileTime(st.st_atim);
        data->ftLastWriteTime = ToFileTime(st.st_mtim);
        if (!S_ISDIR(st.st_mode)) {
            data->nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size) >> 32);
            data->nFileSizeLow = static_cast<DWORD>(st.st_size);
        }
        std::size_t n = std::min<std::size_t>(display.size(), MAX_PATH - 1);
        std::copy_n(display.begin(), n, data->cFileName);
        return true;
    }
    return false;
}

bool FoldedLess(const std::u16string& a, const std::u16string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return FoldCase(x) < FoldCase(y); });
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string text(pattern);
    std::size_t slash = text.find_last_of(u"\\/");
    std::u16string namePattern = slash == std::u16string::npos ? text : text.substr(slash + 1);
    auto find = std::make_shared<FindObject>();
    if (slash != std::u16string::npos)
        find->folder = NativePath(std::u16string_view(text).substr(0, slash == 0 ? 1 : slash));
    if (namePattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = opendir(find->folder.empty() ? "." : find->folder.c_str());
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    while (dirent* e = readdir(dir)) {
        std::u16string display = Utf8ToUtf16(e->d_name);
        if (MatchesWildcard(namePattern, display))
            find->names.emplace_back(std::move(display), e->d_name);
    }
    closedir(dir);
    std::sort(find->names.begin(), find->names.end(), [](const auto& a, const auto& b) {
        return FoldedLess(a.first, b.first) || (!FoldedLess(b.first, a.first) && a.second < b.second);
    });
    if (!NextFound(*find, data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return InsertHandle(std::move(find));
}

BOOL FindNextFileW(HANDLE h, LPWIN32_FIND_DATAW data)
{
    auto find = LookupHandleAs<FindObject>(h, ObjectKind::FindFile);
    if (!find)
        return FALSE;
    if (!data)
        return FailWith(ERROR_INVALID_PARAMETER);
    if (!NextFound(*find, data))
        return FailWith(ERROR_NO_MORE_FILES);
    return TRUE;
}

BOOL FindClose(HANDLE h)
{
    if (!LookupHandle(h, ObjectKind::FindFile))
        return FALSE;
    return CloseHandle(h);
}

// ---------------------------------------------------------------- mapping

HANDLE CreateFileMappingW(HANDLE h, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name)
{
    DWORD page = protect & 0xFF;
    if (page != PAGE_READONLY && page != PAGE_READWRITE && page != PAGE_WRITECOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ULONGLONG size = static_cast<ULONGLONG>(sizeHigh) << 32 | sizeLow;
    std::shared_ptr<FileObject> file;
    if (h != INVALID_HANDLE_VALUE) {
        file = FileOf(h);
        if (!file)
            return nullptr;
        DWORD needed = page == PAGE_READWRITE ? (kRead | kWrite) : kRead;
        if ((file->record.access & needed) != needed) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
    } else if (size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto make = [&]() -> std::shared_ptr<KernelObject> {
        auto mapping = std::make_shared<MappingObject>();
        mapping->writable = page == PAGE_READWRITE;
        if (!file) {
            mapping->fd = memfd_create("ob2-mapping", MFD_CLOEXEC);
            if (mapping->fd < 0 || ftruncate(mapping->fd, static_cast<off_t>(size)) != 0) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            mapping->size = size;
            return mapping;
        }
        struct stat st;
        if (fstat(file->fd, &st) != 0) {
            SetLastError(Win32ErrorFromErrno(errno));
            return nullptr;
        }
        ULONGLONG fileSize = static_cast<ULONGLONG>(st.st_size);
        if (size == 0) {
            if (fileSize == 0) {
                SetLastError(ERROR_FILE_INVALID);
                return nullptr;
            }
            size = fileSize;
        } else if (size > fileSize) {
            // A writable mapping grows the file; a read-only one cannot.
            if (page != PAGE_READWRITE) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            if (ftruncate(file->fd, static_cast<off_t>(size)) != 0) {
                SetLastError(ERROR_DISK_FULL);
                return nullptr;
            }
        }
        mapping->fd = fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
        mapping->size = size;
        mapping->file = file;
        return mapping;
    };
    return CreateNamedObject(ObjectKind::FileMapping, name, make);
}

HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name)
{
    return OpenNamedObject(ObjectKind::FileMapping, name);
}

LPVOID MapViewOfFile(HANDLE h, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    auto mapping = LookupHandleAs<MappingObject>(h, ObjectKind::FileMapping);
    if (!mapping)
        return nullptr;
    ULONGLONG offset = static_cast<ULONGLONG>(offsetHigh) << 32 | offsetLow;
    if (offset % 65536 != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    bool copy = (access & FILE_MAP_COPY) && !(access & FILE_MAP_WRITE);
    bool write = (access & FILE_MAP_WRITE) != 0;
    if ((write && !mapping->writable) || offset >= mapping->size ||
        (bytes != 0 && bytes > mapping->size - offset)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    SIZE_T length = bytes ? bytes : static_cast<SIZE_T>(mapping->size - offset);
    int prot = PROT_READ | ((write || copy) ? PROT_WRITE : 0);
    void* base = mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, mapping->fd, static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : Win32ErrorFromErrno(errno));
        return nullptr;
    }
    std::lock_guard<std::mutex> g(g_viewLock);
    g_views[base] = View{length, std::move(mapping)};
    return base;
}

BOOL UnmapViewOfFile(LPCVOID base)
{
    std::shared_ptr<MappingObject> mapping;  // released after the lock
    std::lock_guard<std::mutex> g(g_viewLock);
    auto it = g_views.find(base);
    if (it == g_views.end())
        return FailWith(ERROR_INVALID_ADDRESS);
    munmap(const_cast<void*>(base), it->second.length);
    mapping = std::move(it->second.mapping);
    g_views.erase(it);
    return TRUE;
}

BOOL FlushViewOfFile(LPCVOID base, SIZE_T bytes)
{
    std::lock_guard<std::mutex> g(g_viewLock);
    auto it = g_views.upper_bound(base);
    if (it == g_views.begin())
        return FailWith(ERROR_INVALID_ADDRESS);
    --it;
    auto start = static_cast<const char*>(it->first);
    auto at = static_cast<const char*>(base);
    if (at >= start + it->second.length)
        return FailWith(ERROR_INVALID_ADDRESS);
    SIZE_T rest = it->second.length - static_cast<SIZE_T>(at - start);
    SIZE_T n = bytes == 0 || bytes > rest ? rest : bytes;
    // msync wants a page-aligned start.
    auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    auto from = reinterpret_cast<std::uintptr_t>(at) & ~(page - 1);
    if (msync(reinterpret_cast<void*>(from), n + (reinterpret_cast<std::uintptr_t>(at) - from), MS_SYNC) != 0)
        return FailWith(Win32ErrorFromErrno(errno));
    return TRUE;
}
