/*
 * Determines which regional edition is running and derives its code page and region folder code,
 * and also supplies the program's folder, command line arguments and per-user registry values. The
 * nation comes from the pack's nationality file and, for the "central" edition, from the command
 * line; it is kept in a global once known. Resolving it also switches the process to that
 * edition's code page, so code that converts local text depends on GetNationCode having run. The
 * registry functions work on a shared key holder and fall back to a default or an error code when
 * its key is not open.
 */
#include "client/core/app/nation.h"

#include "client/core/app/moduleutil.h"
#include "client/core/app/pack.h"
#include "client/core/framework/zxml.h"
#include "client/core/framework/zexception.h"
#include "platform/base/codepage.h"
#include "platform/base/lasterror.h"
#include "platform/cmdline/cmdline.h"
#include "platform/paths/paths.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {
// -1 means both unknown and not yet looked up, so a failed lookup is tried again at the next call.
int g_nation = -1;
std::u16string g_moduleFolderOverride;

// Folds the letters A to Z only, which is enough for the ASCII names it is compared with.
std::u16string Lower(std::u16string s)
{
    for (auto& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}
} // namespace

int GetNationCode()
{
    if (g_nation != -1)
        return g_nation;
    std::u16string text;
    ReadPackText(u"cfg\\nationality.xml", text);
    SXmlElement doc;
    if (!ParseXmlDocument(text, doc) || doc.children.empty())
        return -1;
    // The first child of the document counts, whatever its element name; a missing attribute is
    // treated like an unknown nation.
    std::u16string const* name = doc.children.front().Attribute(u"name");
    std::u16string n = name ? *name : std::u16string();
    if (n == u"korea")
        g_nation = 0;
    else if (n == u"china")
        g_nation = 1;
    else if (n == u"japan")
        g_nation = 3;
    else if (n == u"central") {
        // Index 3 is the fourth entry, with the program itself at 0. "Thailand" is lowered to
        // "thailand" and gives 5; a missing or unknown language gives 4.
        std::u16string lang = Lower(GetCommandLineArg(3));
        g_nation = lang == u"thailand" ? 5 : lang == u"vietnam" ? 6 : lang == u"indonesia" ? 7 : 4;
    }
    // Texts typed, stored and sent in the local code page (edit limits in
    // bytes, names, passwords) follow the edition's, as on its own system.
    if (g_nation != -1)
        platform::SetAnsiCodePage(AnsiCodePageOfNation(g_nation));
    return g_nation;
}

// The default covers Korea (0) as well as unknown codes.
UINT AnsiCodePageOfNation(int nation)
{
    switch (nation) {
    case 1: return 936;
    case 3: return 932;
    case 4: return 1252;
    case 5: return 874;
    case 6: return 1258;
    case 7: return 1252;
    default: return 949;
    }
}

void ResetNationCodeCache()
{
    // Only the cached code is forgotten; the code page stays as it was set until the next
    // successful lookup.
    g_nation = -1;
}

void SetNationCodeForTesting(int nation)
{
    // Bypasses the lookup, so the code page is not changed. Passing -1 makes the next
    // GetNationCode look it up again.
    g_nation = nation;
}

std::u16string GetRegionFolderCode(int nation)
{
    switch (nation) {
    case 0: return u"DAK";
    case 1: return u"DAC";
    case 3: return u"DAJ";
    case 4: return u"DAE";
    case 5: return u"DAT";
    case 6: return u"DAV";
    case 7: return u"DAI";
    default: return {};
    }
}

std::u16string GetRegionFolderCode()
{
    return GetRegionFolderCode(GetNationCode());
}

std::u16string GetCommandLineArg(int n)
{
    std::vector<std::u16string> args;
    if (!CommandLineToArgvW(GetCommandLineW().c_str(), args))
        throw ZException(GetLastError());
    // The negative check comes first, because the cast would turn -1 into a huge index.
    if (n < 0 || static_cast<size_t>(n) >= args.size())
        return {};
    return args[static_cast<size_t>(n)];
}

std::u16string GetModuleFolder()
{
    // A folder set by a test wins over the module path, including one set through
    // SetModulePathForTesting.
    if (!g_moduleFolderOverride.empty())
        return g_moduleFolderOverride;
    return ModuleFolderOf(GetModulePath());
}

void SetModuleFolderForTesting(std::u16string folder)
{
    g_moduleFolderOverride = std::move(folder);
}

CStateRegistry* CStateRegistry::GetInstance()
{
    static std::mutex lock;
    static CStateRegistry* instance = nullptr;
    // Held across the check and the creation, so two threads asking at once get the same object.
    std::lock_guard<std::mutex> g(lock);
    if (!instance) {
        instance = new CStateRegistry;
        // Closed with the process's exit handlers.
        std::atexit([] { delete instance; instance = nullptr; });
    }
    return instance;
}

CStateRegistry::CStateRegistry()
{
    // A failure is kept as a null key instead of being reported; the functions below check for it.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKeyPath, &m_key) != ERROR_SUCCESS)
        m_key = nullptr;
}

CStateRegistry::~CStateRegistry()
{
    if (m_key)
        RegCloseKey(m_key);
}

DWORD ReadRegistryDword(CStateRegistry* holder, char16_t const* name, DWORD defaultValue)
{
    if (!holder || !holder->Key())
        return defaultValue;
    // size goes in as the room available and comes back as the bytes stored. A value of another
    // type or length yields the default.
    DWORD type = 0, value = 0, size = 4;
    if (RegQueryValueExW(holder->Key(), name, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != 4)
        return defaultValue;
    return value;
}

LONG WriteRegistryDword(CStateRegistry* holder, char16_t const* name, DWORD value)
{
    if (!holder || !holder->Key())
        return static_cast<LONG>(ERROR_INVALID_HANDLE);
    return RegSetValueExW(holder->Key(), name, REG_DWORD, reinterpret_cast<BYTE const*>(&value), 4);
}

std::u16string ReadRegistryText(CStateRegistry* holder, char16_t const* name, std::u16string_view defaultValue)
{
    if (!holder || !holder->Key())
        return std::u16string(defaultValue);
    // Room for 512 UTF-16 units including the terminator; a longer value makes the query fail and
    // gives the default.
    BYTE buf[1024];
    DWORD type = 0, size = sizeof buf;
    if (RegQueryValueExW(holder->Key(), name, &type, buf, &size) != ERROR_SUCCESS || type != REG_SZ)
        return std::u16string(defaultValue);
    std::u16string out(size / 2, u'\0');
    std::memcpy(out.data(), buf, out.size() * 2);
    // The stored size normally includes the terminator: "ab" arrives as 6 bytes, becomes 3 units
    // and is trimmed to 2.
    while (!out.empty() && out.back() == u'\0')
        out.pop_back();
    return out;
}

LONG WriteRegistryText(CStateRegistry* holder, char16_t const* name, std::u16string_view value)
{
    if (!holder || !holder->Key())
        return static_cast<LONG>(ERROR_INVALID_HANDLE);
    // A view need not end in a zero, so the copy supplies the terminator that is written along
    // with the text.
    std::u16string v(value);
    return RegSetValueExW(holder->Key(), name, REG_SZ, reinterpret_cast<BYTE const*>(v.c_str()),
                          static_cast<DWORD>((v.size() + 1) * 2));
}
