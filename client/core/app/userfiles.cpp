// Shipped and user copies of the client's data files.
#include "client/core/app/userfiles.h"

#include "client/core/app/nation.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zfilestream.h"
#include "platform/base/files.h"
#include "platform/paths/paths.h"

namespace {
FUserFileHook g_renameHook = nullptr;

bool Exists(std::u16string const& path)
{
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

std::u16string ProgramDataPath(std::u16string const& name) { return GetModuleFolder() + u"/" + name; }

std::u16string UserDataPath(std::u16string const& name) { return GetUserDataFolder() + u"/" + name; }

std::u16string FindDataFile(std::u16string const& name)
{
    std::u16string path = UserDataPath(name);
    if (Exists(path))
        return path;
    path = ProgramDataPath(name);
    return Exists(path) ? path : std::u16string();
}

bool ReadDataFileBytes(std::u16string const& path, std::vector<unsigned char>& out)
{
    try {
        ZFileStream file;
        file.OpenRead(path.c_str());
        const std::uint64_t n = file.GetLength64();
        if (n > 0x7FFFFFF0u)
            return false;
        out.resize(static_cast<std::size_t>(n));
        if (n)
            file.ReadAll(out.data(), static_cast<std::uint32_t>(n));
        return true;
    } catch (ZException const&) {
        return false;
    }
}

bool ReplaceUserDataFile(std::u16string const& name, void const* data, std::size_t size)
{
    const std::u16string path = UserDataPath(name);
    const std::u16string temp = path + u".tmp";
    HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    const auto* bytes = static_cast<unsigned char const*>(data);
    for (std::size_t done = 0; ok && done < size;) {
        const DWORD piece = static_cast<DWORD>(size - done > 0x40000000 ? 0x40000000 : size - done);
        DWORD written = 0;
        ok = WriteFile(f, bytes + done, piece, &written, nullptr) && written == piece;
        done += piece;
    }
    ok = ok && FlushFileBuffers(f);
    CloseHandle(f);
    if (ok && g_renameHook)
        g_renameHook();
    if (!ok || !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

void SetUserFileRenameHookForTesting(FUserFileHook hook) { g_renameHook = hook; }
