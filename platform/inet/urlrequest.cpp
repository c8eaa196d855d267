// A request over libcurl whose body is thrown away.
#include "platform/inet/urlrequest.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>

namespace platform {

namespace {

// Reports every byte as taken, since a smaller count would end the transfer with an error. Without
// a callback curl would print the body to standard output.
size_t Discard(char*, size_t size, size_t n, void*)
{
    return size * n;
}

// cut tells a stop at the cap from any other write error, which curl reports with the same code.
struct SCappedBody {
    std::string* out;
    std::size_t maxBytes;
    bool cut = false;
};

size_t KeepUpTo(char* data, size_t size, size_t n, void* user)
{
    auto& body = *static_cast<SCappedBody*>(user);
    size_t const bytes = size * n;
    // Cannot wrap as long as out starts empty, because it never grows past maxBytes. With a cap of
    // 10 and 8 bytes held, a piece of 5 adds 2 and sets cut; a body of exactly 10 is not cut.
    size_t const room = body.maxBytes - body.out->size();
    if (bytes > room) {
        body.out->append(data, room);
        body.cut = true;
        return 0;  // ends the transfer: nothing after the cap is wanted
    }
    body.out->append(data, bytes);
    return bytes;
}

// A handle for one http or https request with verification and the waits
// set; null for any other scheme or when curl cannot start.
CURL* OpenRequest(std::string const& url, std::string const& agent, SUrlRequestLimits const& limits)
{
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return nullptr;
    // Runs once for the process. A failure is remembered too, and every later request then gets
    // null.
    static bool const initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return nullptr;
    CURL* curl = curl_easy_init();
    if (!curl)
        return nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The check above sees only the first address; this one holds for the redirects that
    // DownloadUrlToFile follows.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The caller owns the handle and must clean it up.
    return curl;
}

struct SFileBody {
    std::FILE* file;
    std::size_t maxBytes;
    std::size_t written = 0;
};

size_t WriteCapped(char* data, size_t size, size_t n, void* user)
{
    auto& body = *static_cast<SFileBody*>(user);
    size_t const bytes = size * n;
    // Unlike KeepUpTo, this writes nothing of the piece that goes over, as a cut file is of no
    // use. Comparing with the remaining room avoids an overflow in the sum.
    if (bytes > body.maxBytes - body.written)
        return 0; // above the cap: the transfer fails
    if (std::fwrite(data, 1, bytes, body.file) != bytes)
        return 0;
    body.written += bytes;
    return bytes;
}

} // namespace

bool DownloadUrlToFile(std::string const& url, std::string const& path, std::string const& agent,
                       std::size_t maxBytes, SUrlRequestLimits const& limits)
{
    CURL* curl = OpenRequest(url, agent, limits);
    if (!curl)
        return false;
    // Beside the target, so the rename stays within one directory and need not copy.
    std::string const part = path + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) {
        curl_easy_cleanup(curl);
        return false;
    }
    SFileBody body{f, maxBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteCapped);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // Makes a status of 400 or above a failure; otherwise the server's error page would be stored
    // as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L); // no cached connection, as a reload
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // fclose stands first so that it runs even after a failed transfer. It also writes out the
    // buffered rest, so its failure means an incomplete file.
    bool ok = std::fclose(f) == 0 && rc == CURLE_OK;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(part, path, ec);
    if (!ok || ec) {
        // Also covers a failed rename. The result of the removal is ignored, as the answer is
        // false either way.
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

// A status such as 404 still counts as a response and gives true, and redirects are not followed.
bool RequestUrlIgnoringAnswer(std::string const& url, std::string const& agent, SUrlRequestLimits const& limits)
{
    CURL* curl = OpenRequest(url, agent, limits);
    if (!curl)
        return false;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK;
}

bool FetchUrl(std::string const& url, std::string const& agent, std::size_t maxBytes, std::string& out,
              SUrlRequestLimits const& limits)
{
    out.clear();
    CURL* curl = OpenRequest(url, agent, limits);
    if (!curl)
        return false;
    SCappedBody body{&out, maxBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepUpTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // A transfer ended at the cap is a success. On any other failure out may hold the part that
    // came before it.
    return rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && body.cut);
}

} // namespace platform
