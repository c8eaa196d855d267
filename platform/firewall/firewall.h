#pragma once
// COM start-up and the firewall manager's list of allowed programs. This
// platform has no firewall manager reachable by a program: creating one
// fails with REGDB_E_CLASSNOTREG, as where the service is absent. Tests
// register a manager of their own to drive the callers' paths.
#include "platform/base/wintypes.h"

#include <memory>
#include <string>

constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);

// Per-thread COM start-up: S_OK the first time on a thread, S_FALSE when
// it was already started there; each success wants one CoUninitialize.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// The authorized applications of the current firewall profile.
class INetFwProfileApps {
public:
    virtual ~INetFwProfileApps() = default;
    // S_OK with found/enabled, or a failure.
    virtual HRESULT Item(std::u16string const& imagePath, bool* found, bool* enabled) = 0;
    // Adds (or replaces) the entry of the program, enabled.
    virtual HRESULT Add(std::u16string const& imagePath, std::u16string const& name) = 0;
};

// The current profile of the firewall manager, or a failure (no COM
// start-up on the thread: CO_E_NOTINITIALIZED; no manager:
// REGDB_E_CLASSNOTREG).
HRESULT GetCurrentFirewallProfile(std::shared_ptr<INetFwProfileApps>* profile);
// Tests: the profile the manager gives (null: no manager again).
void SetFirewallProfileForTests(std::shared_ptr<INetFwProfileApps> profile);

constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
