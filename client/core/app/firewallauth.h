#pragma once
// Adds the program file to the allowed programs of the current firewall
// profile when it is not there yet. Every failure ends the operation with
// its HRESULT; none is shown or logged, and none stops the client.
#include "platform/base/wintypes.h"

#include <string>

// Holds the current profile; failure when the firewall manager cannot be
// reached.
HRESULT InitFirewallProfile();
void ReleaseFirewallProfile();
// *authorized is 1 when the path is listed and enabled in the held profile.
HRESULT IsAppAuthorized(std::u16string const& path, BOOL* authorized);
HRESULT AuthorizeApp(std::u16string const& path);
// The start-up step: COM, the profile, AuthorizeApp of the program file,
// the profile released. Returns the first failure or S_OK.
HRESULT AddFirewallException();

// The name the program is listed under.
inline constexpr char16_t kFirewallAppName[] = u"ORBA DAZURI";
