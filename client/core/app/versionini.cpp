#include "client/core/app/versionini.h"

#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/framework/zfilestream.h"
#include "client/core/framework/zxstring.h"
#include "platform/base/codepage.h"

#include <algorithm>
#include <vector>

namespace {
constexpr size_t kValueBuffer = 512; // characters, the terminator included

std::u16string_view Trim(std::u16string_view s)
{
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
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

// The file's text: UTF-16LE after its mark, UTF-8 after its mark, else the
// system code page.
std::u16string FileText(std::u16string const& path)
{
    std::vector<std::uint8_t> bytes;
    try {
        ZFileStream f;
        f.OpenRead(path.c_str());
        std::uint8_t buf[4096];
        for (std::uint32_t n; (n = f.Read(buf, sizeof buf)) > 0;)
            bytes.insert(bytes.end(), buf, buf + n);
    } catch (ZException const&) {
        return {};
    }
    std::u16string text;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        return text;
    }
    UINT page = CP_ACP;
    size_t skip = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        page = CP_UTF8;
        skip = 3;
    }
    if (bytes.size() <= skip)
        return {};
    auto const* p = reinterpret_cast<char const*>(bytes.data() + skip);
    int const n = static_cast<int>(bytes.size() - skip);
    int const need = MultiByteToWideChar(page, 0, p, n, nullptr, 0);
    if (need <= 0)
        return {};
    text.resize(static_cast<size_t>(need));
    text.resize(static_cast<size_t>(std::max(0, MultiByteToWideChar(page, 0, p, n, text.data(), need))));
    return text;
}

std::u16string ServerValue()
{
    std::u16string v = ReadVersionIni(u"SERVER", u"IP1");
    if (v.empty())
        LogInfo("can't get SERVER's IP1 from ini file");
    return v;
}
} // namespace

std::u16string ReadIniValue(std::u16string_view text, std::u16string_view section, std::u16string_view key)
{
    bool inSection = false;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(u'\n', at);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string_view line = Trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            size_t close = line.find(u']');
            inSection = close != std::u16string_view::npos && SameName(Trim(line.substr(1, close - 1)), section);
            continue;
        }
        size_t eq = line.find(u'=');
        if (!inSection || eq == std::u16string_view::npos || !SameName(Trim(line.substr(0, eq)), key))
            continue;
        std::u16string_view value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::u16string(value.substr(0, kValueBuffer - 1));
    }
    return {};
}

std::u16string ReadVersionIni(std::u16string_view section, std::u16string_view key)
{
    return ReadIniValue(FileText(GetModuleFolder() + u"/version.ini"), section, key);
}

std::u16string GetServerAddressFromIni()
{
    std::u16string v = ServerValue();
    return v.substr(0, v.find(u':'));
}

std::uint16_t GetServerPortFromIni()
{
    std::u16string v = ServerValue();
    size_t colon = v.find(u':');
    if (colon == std::u16string::npos)
        return kDefaultServerPort;
    return static_cast<std::uint16_t>(WStrToInt(v.c_str() + colon + 1));
}
