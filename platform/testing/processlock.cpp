#include "platform/testing/processlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

bool HoldProcessLock(std::string const& folder, std::string const& name)
{
    const std::string dir = (std::filesystem::temp_directory_path() / folder).string();
    if (::mkdir(dir.c_str(), 01777) == 0)
        ::chmod(dir.c_str(), 01777); // past the umask: every user's tests share it
    const std::string path = dir + "/" + name;
    // Read-only, and made only where it is not there yet: the lock needs no
    // more, and a file another user made (mode 0644 under the usual umask, or
    // refused to O_CREAT in a sticky folder) is then still opened and its
    // lock seen.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        struct stat st;
        return ::stat(dir.c_str(), &st) != 0;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true; // the descriptor stays open: the lock lasts as long as the process
}

bool RunsAsSuperUser()
{
    return ::geteuid() == 0;
}

bool BecomeNobody()
{
    return ::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0;
}
