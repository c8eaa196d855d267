// The shutdown report's address and its request.
#include "client/ui/panes/shutdownreport.h"

#include "client/core/app/dxinput.h"
#include "client/core/framework/crypto/sha1.h"
#include "client/ui/panes/screensettings.h"
#include "platform/inet/urlrequest.h"

#include <string>

namespace {

ShutdownReportRequest g_reportRequest = nullptr;

// Query values are percent-encoded except the unreserved characters, so a
// portal text cannot add keys or change the address.
std::string Encode(std::string const& text)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

SScreenSettings& ScreenSettings()
{
    static SScreenSettings settings;
    return settings;
}

std::string ToSha1Hex(std::string const& text)
{
    static char const hex[] = "0123456789abcdef";
    auto digest = Sha1Digest(text.data(), text.size());
    std::string out;
    for (std::uint8_t b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string ShutdownReportUrl(std::uint32_t userNumber, std::u16string const& tag, std::u16string const& ts)
{
    SScreenSettings const& s = ScreenSettings();
    if (s.shutdownReportUrl.empty())
        return {};
    std::string usn = std::to_string(userNumber);
    std::string ssn = std::to_string(s.serviceNumber);
    std::string narrowTag = ToSystemCodePage(tag), narrowTs = ToSystemCodePage(ts);
    std::string hash = ToSha1Hex(narrowTs + usn + ssn + narrowTag);
    return s.shutdownReportUrl + "?usn=" + usn + "&ssn=" + ssn + "&tag=" + Encode(narrowTag) +
           "&ts=" + Encode(narrowTs) + "&hash=" + hash;
}

void SetShutdownReportRequestForTesting(ShutdownReportRequest request) { g_reportRequest = request; }

void SendShutdownReport(std::uint32_t userNumber, std::u16string const& tag, std::u16string const& ts)
{
    std::string url = ShutdownReportUrl(userNumber, tag, ts);
    if (!url.empty())
        (g_reportRequest ? g_reportRequest : &platform::RequestUrlIgnoringAnswer)(
            url, ScreenSettings().shutdownReportAgent, kShutdownReportLimits);
}
