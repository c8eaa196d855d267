#include "platform/profile/profile.h"

#include "platform/base/utf.h"
#include "platform/paths/paths.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// An options file is a small text file; anything larger is not one and is
// read as empty rather than held whole in memory.
constexpr std::size_t kMaxProfileBytes = 1 << 20;

std::u16string_view Trim(std::u16string_view s)
{
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t' || s.front() == u'\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r'))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string ReadText(std::string const& path, bool& exists)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    exists = static_cast<bool>(in);
    if (!in)
        return {};
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxProfileBytes)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::vector<std::u16string> SplitLines(std::u16string const& text)
{
    std::vector<std::u16string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(u'\n', at);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// "[name]" gives name; anything else false.
bool SectionName(std::u16string_view line, std::u16string_view& name)
{
    line = Trim(line);
    if (line.empty() || line.front() != u'[')
        return false;
    std::size_t close = line.find(u']');
    if (close == std::u16string_view::npos)
        return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

bool KeyName(std::u16string_view line, std::u16string_view& name)
{
    line = Trim(line);
    if (line.empty() || line.front() == u';')
        return false;
    std::size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos)
        return false;
    name = Trim(line.substr(0, eq));
    return true;
}

} // namespace

namespace platform {

bool FindProfileValue(std::u16string_view text, std::u16string_view section, std::u16string_view key,
                      std::u16string& value)
{
    bool inSection = false;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(u'\n', at);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string_view line = Trim(text.substr(at, end - at));
        at = end + 1;
        std::u16string_view name;
        if (SectionName(line, name)) {
            inSection = SameName(name, section);
            continue;
        }
        if (!inSection || !KeyName(line, name) || !SameName(name, key))
            continue;
        std::u16string_view v = Trim(line.substr(line.find(u'=') + 1));
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        value.assign(v);
        return true;
    }
    return false;
}

} // namespace platform

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file)
{
    if (!buffer || size == 0)
        return 0;
    std::u16string value;
    bool exists = false;
    const std::string text = file ? ReadText(platform::Utf16ToUtf8(file), exists) : std::string();
    if (!section || !key || !platform::FindProfileValue(platform::Utf8ToUtf16(text), section, key, value))
        value = defaultValue ? defaultValue : u"";
    const std::size_t n = std::min<std::size_t>(value.size(), size - 1);
    value.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
}

namespace platform {

CProfileWriter::CProfileWriter(std::u16string_view file) : m_path(Utf16ToUtf8(file))
{
    bool exists = false;
    m_lines = SplitLines(Utf8ToUtf16(ReadText(m_path, exists)));
}

bool CProfileWriter::Get(std::u16string_view section, std::u16string_view key, std::u16string& value) const
{
    if (!m_textValid) {
        m_text.clear();
        for (std::u16string const& l : m_lines)
            (m_text += l) += u'\n';
        m_textValid = true;
    }
    return FindProfileValue(m_text, section, key, value);
}

void CProfileWriter::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    m_textValid = false;
    std::vector<std::u16string>& lines = m_lines;
    std::u16string entry(key);
    entry += u"=";
    entry += value;

    // Find the section, the key inside it, and the section's last entry.
    std::size_t sectionAt = lines.size(), keyAt = lines.size(), lastEntry = lines.size();
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::u16string_view name;
        if (SectionName(lines[i], name)) {
            if (inSection)
                break;
            inSection = SameName(name, section);
            if (inSection) {
                sectionAt = i;
                lastEntry = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!Trim(lines[i]).empty())
            lastEntry = i;
        if (KeyName(lines[i], name) && SameName(name, key) && keyAt == lines.size())
            keyAt = i;
    }
    if (keyAt < lines.size()) {
        lines[keyAt] = entry;
    } else if (sectionAt < lines.size()) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), entry);
    } else {
        lines.push_back(u"[" + std::u16string(section) + u"]");
        lines.push_back(entry);
    }
}

bool CProfileWriter::Commit()
{
    std::string out;
    for (std::u16string const& l : m_lines)
        out += Utf16ToUtf8(l) + "\r\n";
    const std::size_t slash = m_path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !CreateFolderTree(m_path.substr(0, slash)))
        return false;
    // Written beside the file and renamed over it: a reader never sees half
    // a file, and a failed write leaves the old one.
    const std::string temp = m_path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        if (!o)
            return false;
        o.write(out.data(), static_cast<std::streamsize>(out.size()));
        o.flush();
        if (!o) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), m_path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace platform

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file)
{
    if (!section || !key || !file || !*section || !*key)
        return FALSE;
    platform::CProfileWriter writer(file);
    writer.Set(section, key, value ? value : u"");
    return writer.Commit() ? TRUE : FALSE;
}
