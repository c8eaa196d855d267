#include "client/core/app/firewallauth.h"

#include "platform/firewall/firewall.h"
#include "platform/paths/paths.h"

#include <memory>
#include <mutex>

namespace {
std::mutex g_lock;
std::shared_ptr<INetFwProfileApps> g_profile;

std::shared_ptr<INetFwProfileApps> HeldProfile()
{
    std::lock_guard<std::mutex> g(g_lock);
    return g_profile;
}
} // namespace

HRESULT InitFirewallProfile()
{
    std::shared_ptr<INetFwProfileApps> profile;
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_profile.reset();
    }
    HRESULT hr = GetCurrentFirewallProfile(&profile);
    if (hr < 0)
        return hr;
    std::lock_guard<std::mutex> g(g_lock);
    g_profile = std::move(profile);
    return S_OK;
}

void ReleaseFirewallProfile()
{
    std::lock_guard<std::mutex> g(g_lock);
    g_profile.reset();
}

HRESULT IsAppAuthorized(std::u16string const& path, BOOL* authorized)
{
    if (!authorized)
        return E_INVALIDARG;
    *authorized = FALSE;
    auto profile = HeldProfile();
    if (!profile)
        return E_FAIL;
    // An empty path cannot be made into a name to look up.
    if (path.empty())
        return E_OUTOFMEMORY;
    bool found = false, enabled = false;
    HRESULT hr = profile->Item(path, &found, &enabled);
    if (hr < 0)
        return hr;
    *authorized = found && enabled ? TRUE : FALSE;
    return S_OK;
}

HRESULT AuthorizeApp(std::u16string const& path)
{
    BOOL authorized = FALSE;
    HRESULT hr = IsAppAuthorized(path, &authorized);
    if (hr < 0)
        return hr;
    if (authorized)
        return S_OK;
    return HeldProfile()->Add(path, kFirewallAppName);
}

HRESULT AddFirewallException()
{
    HRESULT hr = CoInitialize(nullptr);
    if (hr < 0)
        return hr;
    hr = InitFirewallProfile();
    if (hr >= 0) {
        hr = AuthorizeApp(GetModuleFileNameW());
        ReleaseFirewallProfile();
    }
    // The start-up thread keeps COM for the life of the process.
    return hr;
}
