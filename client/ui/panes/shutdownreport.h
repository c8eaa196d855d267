#pragma once
// The shutdown report to the portal: one request whose answer is not read,
// sent when the user confirms the server's shutdown notice.
#include "platform/inet/urlrequest.h"

#include <cstdint>
#include <string>

// The narrow form of the text, its SHA-1 digest as 40 lower-case
// hexadecimal digits.
std::string ToSha1Hex(std::string const& text);
// The report page's address with the query keys usn, ssn, tag, ts and hash,
// in that order; empty when no report address is configured.
std::string ShutdownReportUrl(std::uint32_t userNumber, std::u16string const& tag, std::u16string const& ts);
// Sends the report when an address is configured; every failure is ignored.
void SendShutdownReport(std::uint32_t userNumber, std::u16string const& tag, std::u16string const& ts);

// The report's waits: the user has confirmed the server's shutdown and the
// client ends after the report, so neither an unreachable portal nor a
// slow one may hold it for long.
constexpr platform::SUrlRequestLimits kShutdownReportLimits {5000, 10000};

// For tests: the request SendShutdownReport makes (null: the real one).
using ShutdownReportRequest = bool (*)(std::string const& url, std::string const& agent,
                                       platform::SUrlRequestLimits const& limits);
void SetShutdownReportRequestForTesting(ShutdownReportRequest request);
