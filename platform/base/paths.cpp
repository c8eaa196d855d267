#include "platform/base/paths.h"

#include "platform/base/utf.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <system_error>
#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

namespace platform {
namespace {

locale_t CaseLocale()
{
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

// The entry of folder whose name equals name ignoring case; empty if none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    const std::u16string wanted = Utf8ToUtf16(name);
    std::string best;
    while (dirent* e = readdir(dir)) {
        // A name of ASCII letters only is compared as it stands: a search's
        // misses walk whole folders (the current one among them, which may
        // hold thousands of entries), and converting every entry cost more
        // than the rest of the search. A letter outside ASCII may fold onto
        // an ASCII one, so such a name takes the full comparison.
        const std::string_view candidate = e->d_name;
        const bool ascii = std::all_of(candidate.begin(), candidate.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii && candidate.size() != wanted.size())
            continue;
        const bool same = ascii ? std::equal(candidate.begin(), candidate.end(), wanted.begin(),
                                             [](char c, char16_t w) { return FoldCase(char16_t(c)) == FoldCase(w); })
                                : SameIgnoringCase(Utf8ToUtf16(candidate), wanted);
        if (same && (best.empty() || candidate < best))
            best = std::string(candidate);
    }
    closedir(dir);
    return best;
}

bool MatchFrom(std::u16string_view p, std::u16string_view n)
{
    // Iterative '*' matching with one backtrack point.
    std::size_t pi = 0, ni = 0, starP = std::u16string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == u'*') {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && (p[pi] == u'?' || FoldCase(p[pi]) == FoldCase(n[ni]))) {
            ++pi;
            ++ni;
        } else if (starP != std::u16string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

}  // namespace

char16_t FoldCase(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    locale_t locale = CaseLocale();
    if (!locale)
        return c;
    wint_t upper = towupper_l(static_cast<wint_t>(c), locale);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name)
{
    if (MatchFrom(pattern, name))
        return true;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*")
        return MatchFrom(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

std::string NativePathUtf8(std::string_view path)
{
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    if (native.empty() || Exists(native))
        return native;

    // Walk the components, keeping each one that exists as written and
    // replacing the others by a case-insensitive match. Repeated separators
    // collapse; a leading and a trailing one stay.
    std::string resolved = native[0] == '/' ? "/" : "";
    bool matching = true;
    std::size_t pos = 0;
    // The longest leading part that exists as written is kept without a
    // look at each of its folders: a search tries one folder after another,
    // and its misses mostly lie in folders that are there.
    for (std::size_t cut = native.find_last_of('/'); cut != std::string::npos && cut > 0;
         cut = native.find_last_of('/', cut - 1)) {
        const std::string lead = native.substr(0, cut);
        if (lead.find_first_not_of('/') == std::string::npos || !Exists(lead))
            continue;
        for (std::size_t at = 0; at < lead.size();) {
            const std::size_t end = std::min(lead.find('/', at), lead.size());
            if (end > at) {
                if (!resolved.empty() && resolved.back() != '/')
                    resolved += '/';
                resolved.append(lead, at, end - at);
            }
            at = end + 1;
        }
        pos = cut + 1;
        break;
    }
    while (pos < native.size()) {
        std::size_t end = std::min(native.find('/', pos), native.size());
        std::string component = native.substr(pos, end - pos);
        pos = end + 1;
        if (component.empty())
            continue;
        std::string folder = resolved;
        if (!resolved.empty() && resolved.back() != '/')
            resolved += '/';
        if (matching && component != "." && component != ".." && !Exists(resolved + component)) {
            std::string match = FindIgnoringCase(folder, component);
            if (match.empty())
                matching = false;  // nothing below a missing folder can exist
            else
                component = std::move(match);
        }
        resolved += component;
    }
    if (native.back() == '/' && !resolved.empty() && resolved.back() != '/')
        resolved += '/';
    return resolved;
}

std::string NativePath(std::u16string_view path)
{
    return NativePathUtf8(Utf16ToUtf8(path));
}

bool ResolveInside(std::string_view root, std::u16string_view path, std::string& resolved)
{
    resolved.clear();
    std::string p = Utf16ToUtf8(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    // A drive letter, a device or a stream name all carry a colon; no data
    // path of ours does.
    if (root.empty() || p.empty() || p[0] == '/' || p.find(':') != std::string::npos ||
        p.find('\0') != std::string::npos)
        return false;
    for (std::size_t pos = 0; pos <= p.size();) {
        std::size_t end = std::min(p.find('/', pos), p.size());
        if (p.compare(pos, end - pos, "..") == 0)
            return false;
        pos = end + 1;
    }
    std::string native = NativePathUtf8(std::string(root) + "/" + p);
    // Links are followed as the file system would follow them: the part of
    // the path that exists must stay inside the root's own real folder.
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path realRoot = fs::canonical(fs::path(root), ec);
    if (ec)
        return false;
    fs::path real = fs::weakly_canonical(fs::path(native), ec);
    if (ec)
        return false;
    fs::path rel = real.lexically_relative(realRoot);
    if (rel.empty() || *rel.begin() == "..")
        return false;
    resolved = std::move(native);
    return true;
}

}  // namespace platform
