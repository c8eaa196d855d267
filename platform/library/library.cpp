#include "platform/library/library.h"

#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/crash/crash.h"
#include "platform/paths/paths.h"

#include <dlfcn.h>
#include <string>

namespace {
thread_local std::string t_error;

std::string Resolve(std::u16string const& name)
{
    std::u16string n = name;
    for (auto& c : n)
        if (c == u'\\')
            c = u'/';
    if (n.find(u'/') != std::u16string::npos)
        return platform::Utf16ToUtf8(n);
    if (n.find(u'.') == std::u16string::npos)
        n += u".so";
    std::u16string exe = GetModuleFileNameW();
    size_t slash = exe.rfind(u'/');
    std::u16string folder = slash == std::u16string::npos ? u"." : exe.substr(0, slash);
    return platform::Utf16ToUtf8(folder + u"/" + n);
}
} // namespace

HMODULE LoadLibraryW(char16_t const* name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path = Resolve(name);
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        char const* e = dlerror();
        t_error = e ? e : "dlopen failed";
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Crash reports name the module of each address from this list.
    RefreshCrashModules();
    return static_cast<HMODULE>(h);
}

FARPROC GetProcAddress(HMODULE module, char const* exportName)
{
    if (!module || !exportName) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dlerror();
    void* p = dlsym(static_cast<void*>(module), exportName);
    if (!p) {
        char const* e = dlerror();
        t_error = e ? e : "symbol not found";
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(p);
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module)
        return FALSE;
    BOOL closed = dlclose(static_cast<void*>(module)) == 0 ? TRUE : FALSE;
    RefreshCrashModules();
    return closed;
}

char const* GetLastLibraryError()
{
    return t_error.c_str();
}
