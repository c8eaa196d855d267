#pragma once
// One web request whose answer nobody reads (the WinINet open-handle,
// open-URL, close-handles pattern), over libcurl: http and https only,
// certificate verification on, bounded connect and total waits.
#include <cstddef>
#include <string>

namespace platform {

struct SUrlRequestLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
};

// Requests the address with the agent text; true when a response arrived.
// The address may carry secrets in its query: it is never logged.
bool RequestUrlIgnoringAnswer(std::string const& url, std::string const& agent, SUrlRequestLimits const& limits = {});

// One read of the answer (the WinINet InternetReadFile of a single call):
// at most maxBytes of the body go to `out`, the rest of the transfer is
// dropped. True when a response arrived, even when it was cut.
bool FetchUrl(std::string const& url, std::string const& agent, std::size_t maxBytes, std::string& out,
              SUrlRequestLimits const& limits = {});

// Downloads the address into the file at `path` (the caller's own path,
// never one from the address or the answer): http and https only, also
// across redirects; an error status, an unreachable host or a body above
// maxBytes fails. The body goes to a temporary file beside `path` that
// replaces it only when the whole body arrived, so a failure leaves an
// earlier copy as it was. True on success.
bool DownloadUrlToFile(std::string const& url, std::string const& path, std::string const& agent,
                       std::size_t maxBytes, SUrlRequestLimits const& limits = {});

} // namespace platform
