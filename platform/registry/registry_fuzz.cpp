// The per-user registry store reading a key's file of arbitrary bytes: every
// query, whatever the buffer, stays inside it.
#include "platform/registry/registry.h"
#include "platform/testing/runfolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "platform/testing/fuzzreach.h"

namespace {
std::string Store()
{
    static std::string const root = [] {
        std::string r = TemporaryFolderUntilExit("ob2-registry-fuzz-");
        if (r.empty())
            __builtin_trap();
        setenv("OB2_REGISTRY_DIR", r.c_str(), 1);
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Fuzz", &key);
        RegCloseKey(key);
        return r;
    }();
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    const std::string values = Store() + "/software/fuzz/values";
    if (FILE* f = std::fopen(values.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Fuzz", &key) != ERROR_SUCCESS)
        return 0;
    for (char16_t const* name : {u"a", u"A", u"Value", u"", u"NoticeCount"}) {
        DWORD type = 0, need = 0;
        RegQueryValueExW(key, name, &type, nullptr, &need);
        BYTE small[4] = {};
        DWORD n = sizeof small;
        LONG r = RegQueryValueExW(key, name, &type, small, &n);
        if (r == ERROR_SUCCESS && n > sizeof small)
            __builtin_trap();
        if (r == ERROR_SUCCESS)
            FuzzReached();
    }
    RegCloseKey(key);
    return 0;
}
