#include "client/core/app/versionini.h"

#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/framework/zfilestream.h"
#include "client/core/framework/zxstring.h"
#include "platform/base/codepage.h"
#include "platform/profile/profile.h"

#include <algorithm>
#include <vector>

namespace {
constexpr size_t kValueBuffer = 512; // characters, the terminator included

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
    std::u16string value;
    if (!platform::FindProfileValue(text, section, key, value))
        return {};
    value.resize(std::min(value.size(), kValueBuffer - 1));
    return value;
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
