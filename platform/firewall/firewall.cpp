#include "platform/firewall/firewall.h"

#include <mutex>

namespace {
thread_local int t_comStarts = 0;
std::mutex g_firewallLock;
std::shared_ptr<INetFwProfileApps> g_profile;
}  // namespace

HRESULT CoInitialize(void*)
{
    return t_comStarts++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_comStarts > 0)
        --t_comStarts;
}

HRESULT GetCurrentFirewallProfile(std::shared_ptr<INetFwProfileApps>* profile)
{
    if (!profile)
        return E_INVALIDARG;
    profile->reset();
    if (t_comStarts == 0)
        return CO_E_NOTINITIALIZED;
    std::lock_guard<std::mutex> g(g_firewallLock);
    if (!g_profile)
        return REGDB_E_CLASSNOTREG;
    *profile = g_profile;
    return S_OK;
}

void SetFirewallProfileForTests(std::shared_ptr<INetFwProfileApps> profile)
{
    std::lock_guard<std::mutex> g(g_firewallLock);
    g_profile = std::move(profile);
}
