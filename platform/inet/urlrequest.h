#pragma once
// One web request whose answer nobody reads (the WinINet open-handle,
// open-URL, close-handles pattern), over libcurl: http and https only,
// certificate verification on, bounded connect and total waits.
#include <string>

namespace platform {

struct SUrlRequestLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
};

// Requests the address with the agent text; true when a response arrived.
// The address may carry secrets in its query: it is never logged.
bool RequestUrlIgnoringAnswer(std::string const& url, std::string const& agent, SUrlRequestLimits const& limits = {});

} // namespace platform
