#include "platform/paths/paths.h"

#include "platform/base/utf.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
std::string HomeFolder()
{
    if (char const* h = std::getenv("HOME"); h && *h)
        return h;
    if (passwd const* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

std::string EnvOr(char const* name, std::string const& fallback)
{
    char const* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}
} // namespace

std::string CreateTemporaryFolder(std::string const& prefix)
{
    char const* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

bool CreateFolderTree(std::string const& path)
{
    if (path.empty())
        return false;
    std::string cur;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos)
            j = path.size();
        cur = path.substr(0, j);
        if (!cur.empty() && mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        i = j + 1;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::u16string GetModuleFileNameW()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return platform::Utf8ToUtf16(std::string_view(buf, static_cast<size_t>(n)));
}

std::u16string GetSystemDirectoryW()
{
    std::string dir = EnvOr("OB2_SYSTEM_DIR", EnvOr("XDG_STATE_HOME", HomeFolder() + "/.local/state") + "/ob2");
    CreateFolderTree(dir);
    return platform::Utf8ToUtf16(dir);
}

std::u16string GetUserConfigFolder()
{
    std::string dir = EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config") + "/ob2";
    CreateFolderTree(dir);
    return platform::Utf8ToUtf16(dir);
}

bool GetComputerName(std::string& name)
{
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return false;
    name = buf;
    return true;
}

std::u16string GetUserDataFolder()
{
    std::string dir = EnvOr("OB2_USER_DATA_DIR", EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share") + "/ob2");
    CreateFolderTree(dir);
    return platform::Utf8ToUtf16(dir);
}

bool ReplaceFileWhole(std::string const& path, void const* bytes, size_t size)
{
    std::string temp = path + ".tmpXXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    auto const* p = static_cast<unsigned char const*>(bytes);
    size_t left = size;
    bool ok = true;
    while (ok && left) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            p += n, left -= static_cast<size_t>(n);
    }
    // Without the flush a crash after the rename could leave an empty file
    // under the final name on file systems that delay the data.
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(name.data(), path.c_str()) == 0;
    if (!ok)
        unlink(name.data());
    return ok;
}
