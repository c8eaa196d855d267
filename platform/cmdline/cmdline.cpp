#include "platform/cmdline/cmdline.h"

#include "platform/base/lasterror.h"
#include "platform/base/utf.h"

#include <cstdint>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::mutex g_cmdlineLock;
std::u16string g_line;

std::u16string Quote(std::u16string const& arg)
{
    if (!arg.empty() && arg.find_first_of(u" \t\"") == std::u16string::npos)
        return arg;
    std::u16string out = u"\"";
    size_t slashes = 0;
    for (char16_t c : arg) {
        if (c == u'\\') {
            ++slashes;
            continue;
        }
        if (c == u'"')
            out.append(slashes * 2 + 1, u'\\');
        else
            out.append(slashes, u'\\');
        slashes = 0;
        out.push_back(c);
    }
    out.append(slashes * 2, u'\\');
    out.push_back(u'"');
    return out;
}
} // namespace

void SetProcessArguments(std::vector<std::u16string> const& args)
{
    std::u16string line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            line.push_back(u' ');
        line += Quote(args[i]);
    }
    std::lock_guard<std::mutex> g(g_cmdlineLock);
    g_line = std::move(line);
}

void SetProcessArguments(int argc, char const* const* argv)
{
    std::vector<std::u16string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(platform::Utf8ToUtf16(argv[i] ? argv[i] : ""));
    SetProcessArguments(args);
}

std::u16string GetCommandLineW()
{
    std::lock_guard<std::mutex> g(g_cmdlineLock);
    return g_line;
}

bool CommandLineToArgvW(char16_t const* p, std::vector<std::u16string>& args)
{
    args.clear();
    if (!p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    for (;;) {
        while (*p == u' ' || *p == u'\t')
            ++p;
        if (!*p)
            break;
        std::u16string arg;
        bool quoted = false;
        while (*p && (quoted || (*p != u' ' && *p != u'\t'))) {
            if (*p == u'\\') {
                size_t n = 0;
                while (*p == u'\\') {
                    ++n;
                    ++p;
                }
                if (*p == u'"') {
                    arg.append(n / 2, u'\\');
                    if (n % 2) {
                        arg.push_back(u'"');
                        ++p;
                    }
                } else {
                    arg.append(n, u'\\');
                }
                continue;
            }
            if (*p == u'"') {
                // Two quotes inside a quoted run stand for one literal quote.
                if (quoted && p[1] == u'"') {
                    arg.push_back(u'"');
                    p += 2;
                    continue;
                }
                quoted = !quoted;
                ++p;
                continue;
            }
            arg.push_back(*p++);
        }
        args.push_back(std::move(arg));
    }
    return true;
}

namespace {
// Opens path when it is a regular file of this user that no other user may
// read or write, and reads it whole (at most maxBytes). `regular` tells
// that path named a regular file (read or refused).
bool ReadOwnFile(char const* path, std::size_t maxBytes, std::string& text, std::string& error, bool& regular)
{
    regular = false;
    text.clear();
    // Non-blocking so that a named pipe at the path cannot stall the open
    // waiting for a writer; the regular-file check below refuses it. For a
    // regular file the flag changes nothing.
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot open it";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    regular = true;
    if (st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        ::close(fd);
        error = "other users may read or write it";
        return false;
    }
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = "too long";
        return false;
    }
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    ::close(fd);
    return true;
}
} // namespace

bool ReadPrivateFile(char const* path, std::size_t maxBytes, std::string& text, std::string& error)
{
    bool regular = false;
    return ReadOwnFile(path, maxBytes, text, error, regular);
}

bool TakeArgumentsFromFile(char const* path, std::vector<std::u16string>& args, std::string& error)
{
    args.clear();
    // Login arguments are short; a file far beyond them is not one.
    constexpr std::size_t kMaxBytes = 64 * 1024;
    std::string text;
    bool regular = false;
    const bool ok = ReadOwnFile(path, kMaxBytes, text, error, regular);
    // Once read, or refused for its permissions (its secrets were open to
    // others) or its length, it is not left.
    if (regular)
        ::unlink(path);
    if (!ok)
        return false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        args.push_back(platform::Utf8ToUtf16(line));
        at = end + 1;
    }
    return true;
}
