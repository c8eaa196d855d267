// The shutdown report against a loopback HTTP server run by Python: the
// query keys in order, the check value equal to Python's own SHA-1 of the
// same text, the agent text, and nothing sent without an address.
#include "client/ui/panes/shutdownreport.h"

#include "client/ui/panes/screensettings.h"
#include "platform/inet/urlrequest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kServer[] = R"PY(
import hashlib, http.server, sys, urllib.parse
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        u = urllib.parse.urlsplit(self.path)
        q = urllib.parse.parse_qsl(u.query, keep_blank_values=True)
        d = dict(q)
        want = hashlib.sha1((d.get('ts', '') + d.get('usn', '') + d.get('ssn', '') + d.get('tag', '')).encode('cp949')).hexdigest()
        print('path', u.path)
        print('keys', ','.join(k for k, _ in q))
        print('hash', 'ok' if d.get('hash') == want else 'bad')
        print('tag', d.get('tag'))
        print('ts', d.get('ts'))
        print('agent', self.headers.get('User-Agent'))
        sys.stdout.flush()
        self.send_response(200)
        self.end_headers()
        self.wfile.write(b'not read')
    def log_message(self, *a):
        pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
s.timeout = 20
print(s.server_address[1], flush=True)
s.handle_request()
)PY";

class ShutdownReport : public ::testing::Test {
protected:
    void TearDown() override { ScreenSettings() = {}; }
};

TEST_F(ShutdownReport, ReachesThePortalWithTheCheckValue)
{
    std::string command = "python3 -c \"$OB2_PY\"";
    setenv("OB2_PY", kServer, 1);
    FILE* py = popen(command.c_str(), "r");
    ASSERT_NE(py, nullptr);
    char line[512];
    ASSERT_NE(std::fgets(line, sizeof line, py), nullptr);
    int port = std::atoi(line);
    ASSERT_GT(port, 0);
    ScreenSettings().shutdownReportUrl = "http://127.0.0.1:" + std::to_string(port) + "/report/shutdown_log.pvl";
    ScreenSettings().serviceNumber = 77;
    SendShutdownReport(123456, u"tag&x=1", u"20240601 12:00");
    std::map<std::string, std::string> got;
    while (std::fgets(line, sizeof line, py)) {
        std::string l(line);
        if (!l.empty() && l.back() == '\n')
            l.pop_back();
        auto space = l.find(' ');
        got[l.substr(0, space)] = space == std::string::npos ? "" : l.substr(space + 1);
    }
    EXPECT_EQ(pclose(py), 0);
    unsetenv("OB2_PY");
    EXPECT_EQ(got["path"], "/report/shutdown_log.pvl");
    EXPECT_EQ(got["keys"], "usn,ssn,tag,ts,hash");
    EXPECT_EQ(got["hash"], "ok");
    EXPECT_EQ(got["tag"], "tag&x=1") << "a portal text cannot add keys";
    EXPECT_EQ(got["ts"], "20240601 12:00");
    EXPECT_EQ(got["agent"], "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)");
}

TEST_F(ShutdownReport, NothingWithoutAnAddress)
{
    EXPECT_EQ(ShutdownReportUrl(1, u"t", u"s"), "");
    ScreenSettings().shutdownReportUrl = "https://portal.example/shutdown_log.pvl";
    ScreenSettings().serviceNumber = 9;
    EXPECT_EQ(ShutdownReportUrl(1, u"t", u"s"),
              "https://portal.example/shutdown_log.pvl?usn=1&ssn=9&tag=t&ts=s&hash=" + ToSha1Hex("s19t"));
}

// The report waits at most 5 s for the connection and 10 s in all.
TEST_F(ShutdownReport, TheRequestWaitsFiveSecondsToConnectAndTenInAll)
{
    static std::vector<std::pair<std::string, platform::SUrlRequestLimits>> requests;
    requests.clear();
    SetShutdownReportRequestForTesting(
        [](std::string const& url, std::string const&, platform::SUrlRequestLimits const& limits) {
            requests.push_back({url, limits});
            return true;
        });
    SendShutdownReport(5, u"t", u"s");
    EXPECT_TRUE(requests.empty()) << "no address, no request";
    ScreenSettings().shutdownReportUrl = "https://portal.example/shutdown_log.pvl";
    SendShutdownReport(5, u"t", u"s");
    SetShutdownReportRequestForTesting(nullptr);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, ShutdownReportUrl(5, u"t", u"s"));
    EXPECT_EQ(requests[0].second.connectTimeoutMs, 5000);
    EXPECT_EQ(requests[0].second.totalTimeoutMs, 10000);
}

TEST_F(ShutdownReport, Sha1HexOfKnownTexts)
{
    // FIPS 180 examples.
    EXPECT_EQ(ToSha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(ToSha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST_F(ShutdownReport, OnlyWebAddressesAreRequested)
{
    EXPECT_FALSE(platform::RequestUrlIgnoringAnswer("file:///etc/passwd", "a"));
    EXPECT_FALSE(platform::RequestUrlIgnoringAnswer("ftp://127.0.0.1/", "a"));
    // A closed loopback port fails quietly.
    EXPECT_FALSE(platform::RequestUrlIgnoringAnswer("http://127.0.0.1:1/x", "a", {500, 1000}));
}

} // namespace
