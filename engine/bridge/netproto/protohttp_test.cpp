// The HTTP client against test servers on 127.0.0.1 (curl asks the same
// servers for the same headers and bodies), and against openssl s_server's
// file server for https. Time-outs run on the net layer's frozen clock.
#include "engine/bridge/netproto/protohttp.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/bridge/netlib/netlib_testing.h"
#include "platform/testing/netservers.h"
#include "engine/bridge/netproto/protosecure.h"

namespace {

using netprototest::HttpServer;
using netprototest::Ok;
using netprototest::Shell;

// Polls and gathers the body until it is whole or the request ends.
int Fetch(ProtoHttp* h, std::string* body, int size = 8192) {
  std::string buf(std::size_t(size), '\0');
  int r = 0;
  netlibtest::WaitFor([&] {
    ProtoHttpPoll(h);
    r = ProtoHttpReadAll(h, buf.data(), size);
    return r != 0;
  });
  if (r > 0) body->assign(buf.data(), std::size_t(r));
  return r;
}

std::string HeaderText(ProtoHttp* h) {
  char t[kHttpHeaderText];
  ProtoHttpQuery(h, NetFourCC("htxt"), t, sizeof t);
  return t;
}

struct HttpTest : ::testing::Test {
  netlibtest::FakeClock clock;
  ProtoHttp* h = nullptr;
  void SetUp() override {
    netlibtest::StartLayer();
    h = ProtoHttpOpen(4096);
    ASSERT_NE(h, nullptr);
  }
  void TearDown() override { ProtoHttpClose(h); }
};

TEST_F(HttpTest, KeepAliveReusesTheConnectionAndCurlSeesTheSame) {
  HttpServer server([](const HttpServer::Request& r) {
    return Ok("body of " + r.head.substr(4, r.head.find(' ', 4) - 4), "X-Test: yes\r\n");
  });
  ProtoHttpSetOption(h, NetFourCC("keep"), 1, nullptr);
  std::string body;
  ASSERT_EQ(ProtoHttpFetch(h, server.Url("/first").c_str(), false), 0);
  EXPECT_EQ(Fetch(h, &body), 14);
  EXPECT_EQ(body, "body of /first");
  const std::string first = HeaderText(h);
  ASSERT_EQ(ProtoHttpFetch(h, server.Url("/second").c_str(), false), 0);
  EXPECT_EQ(Fetch(h, &body), 15);
  EXPECT_EQ(body, "body of /second");
  EXPECT_EQ(ProtoHttpQuery(h, NetFourCC("code"), nullptr, 0), 200);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].connection, requests[1].connection);
  EXPECT_NE(requests[0].head.find("Connection: Keep-Alive\r\n"), std::string::npos);
  EXPECT_NE(requests[1].head.find("Host: 127.0.0.1:" + std::to_string(server.port) + "\r\n"), std::string::npos);
  // curl reads the same header and body from the same server.
  const std::string curl = Shell("curl -s -i " + server.Url("/first"));
  EXPECT_EQ(curl, first + "body of /first");
}

TEST_F(HttpTest, AppendedHeaderReplacesTheAgentLines) {
  HttpServer server([](const HttpServer::Request&) { return Ok("ok"); });
  ProtoHttpSetOption(h, NetFourCC("apnd"), 0, "Cookie: sessionID=abc123\r\n");
  std::string body;
  ASSERT_EQ(ProtoHttpFetch(h, server.Url("/getPeerAddress?a=1").c_str(), false), 0);
  EXPECT_EQ(Fetch(h, &body), 2);
  const std::string head = server.Requests().at(0).head;
  EXPECT_EQ(head.find("User-Agent"), std::string::npos);
  EXPECT_EQ(head.find("Accept"), std::string::npos);
  EXPECT_EQ(head.substr(0, 33), "GET /getPeerAddress?a=1 HTTP/1.1\r");
  EXPECT_EQ(head.substr(head.size() - 28), "Cookie: sessionID=abc123\r\n\r\n");
  char rtxt[kHttpHeaderText];
  ProtoHttpQuery(h, NetFourCC("rtxt"), rtxt, sizeof rtxt);
  EXPECT_EQ(std::string(rtxt), head);
}

TEST_F(HttpTest, PostBodyAndRedirectedPostBecomesGet) {
  std::string base;
  HttpServer server([&](const HttpServer::Request& r) {
    if (r.head.rfind("POST /form", 0) == 0) return Ok("posted " + r.body);
    if (r.head.rfind("PUT /moved", 0) == 0) {
      HttpServer::Answer a;
      a.pieces.push_back("HTTP/1.1 303 See Other\r\nLocation: " + base + "/result\r\nContent-Length: 0\r\n\r\n");
      return a;
    }
    return Ok(r.head.substr(0, r.head.find(' ')) + " with " + std::to_string(r.body.size()));
  });
  base = "http://127.0.0.1:" + std::to_string(server.port);
  std::string body;
  EXPECT_EQ(ProtoHttpSubmit(h, server.Url("/form").c_str(), "a=1&b=2", -1, false), 7);
  EXPECT_EQ(Fetch(h, &body), 14);
  EXPECT_EQ(body, "posted a=1&b=2");
  EXPECT_EQ(server.Requests().at(0).body, "a=1&b=2");
  EXPECT_EQ(Shell("curl -s -d 'a=1&b=2' " + server.Url("/form")), "posted a=1&b=2");
  EXPECT_EQ(ProtoHttpSubmit(h, server.Url("/moved").c_str(), "x=1", 3, true), 3);
  EXPECT_EQ(Fetch(h, &body), 10);
  EXPECT_EQ(body, "GET with 0");
  EXPECT_EQ(server.Requests().at(2).head.substr(0, 11), "PUT /moved ");
  EXPECT_EQ(server.Requests().at(3).head.substr(0, 12), "GET /result ");
}

TEST_F(HttpTest, RedirectsUpToThreeAndOnlyToHttpAddresses) {
  std::string target, base;
  HttpServer server([&](const HttpServer::Request& r) {
    const std::string path = r.head.substr(4, r.head.find(' ', 4) - 4);
    if (path.rfind("/hop", 0) == 0) {
      const int n = std::atoi(path.c_str() + 4);
      HttpServer::Answer a;
      const std::string next = n > 1 ? base + "/hop" + std::to_string(n - 1) : target;
      a.pieces.push_back("HTTP/1.1 302 Found\r\nLocation: " + next + "\r\nContent-Length: 0\r\n\r\n");
      return a;
    }
    return Ok("arrived");
  });
  base = "http://127.0.0.1:" + std::to_string(server.port);
  struct Case {
    const char* what;
    std::string start, target;
    int result;
  } cases[] = {
      {"three redirects", "/hop3", base + "/end", 7},
      {"a fourth redirect", "/hop4", base + "/end", -2},
      {"a location without a scheme", "/hop1", "/end", -2},
      {"a location of another scheme", "/hop1", "ftp://127.0.0.1/end", -2},
  };
  for (const Case& c : cases) {
    target = c.target;
    std::string body;
    ASSERT_EQ(ProtoHttpFetch(h, (base + c.start).c_str(), false), 0);
    EXPECT_EQ(Fetch(h, &body), c.result) << c.what;
    if (c.result > 0) {
      EXPECT_EQ(body, "arrived") << c.what;
    }
  }
  target = base + "/end";
  EXPECT_EQ(Shell("curl -s -L " + base + "/hop3"), "arrived");
}

TEST_F(HttpTest, HeadIsDoneAfterTheHeader) {
  HttpServer server([](const HttpServer::Request&) { return Ok("a body HEAD must not read"); });
  ASSERT_EQ(ProtoHttpFetch(h, server.Url("/x").c_str(), true), 0);
  ASSERT_TRUE(netlibtest::WaitFor([&] {
    ProtoHttpPoll(h);
    return ProtoHttpQuery(h, NetFourCC("done"), nullptr, 0) != 0;
  }));
  EXPECT_EQ(ProtoHttpQuery(h, NetFourCC("done"), nullptr, 0), 1);
  EXPECT_EQ(ProtoHttpQuery(h, NetFourCC("body"), nullptr, 0), 25);
  char b[64];
  EXPECT_EQ(ProtoHttpRead(h, b, 1, sizeof b), -4);
  EXPECT_EQ(server.Requests().at(0).head.substr(0, 8), "HEAD /x ");
}

// The terminating chunk ends the body at once on a connection the server
// keeps open, and the next request goes out on it.
TEST_F(HttpTest, ChunkedBodiesEndAtTheLastChunk) {
  HttpServer server([](const HttpServer::Request& r) {
    HttpServer::Answer a;
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    if (r.head.find("/split") != std::string::npos) {
      // A size line cut in two, and the chunk end in a piece of its own.
      a.pieces = {head + "1", "a\r\n0123456789", "abcdef0123456789\r", "\n0\r\nX-Trailer: t\r\n\r\n"};
    } else if (r.head.find("/bad") != std::string::npos) {
      a.pieces = {head + "zz\r\nhello\r\n0\r\n\r\n"};
    } else {
      a.pieces = {head + "5\r\nhello\r\n0\r\n\r\n"};
    }
    return a;
  });
  ProtoHttpSetOption(h, NetFourCC("keep"), 1, nullptr);
  std::string body;
  ASSERT_EQ(ProtoHttpFetch(h, server.Url("/five").c_str(), false), 0);
  EXPECT_EQ(Fetch(h, &body), 5);
  EXPECT_EQ(body, "hello");
  ASSERT_EQ(ProtoHttpFetch(h, server.Url("/split").c_str(), false), 0);
  EXPECT_EQ(Fetch(h, &body), 26);
  EXPECT_EQ(body, "0123456789abcdef0123456789");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].connection, requests[1].connection);
  EXPECT_EQ(Shell("curl -s " + server.Url("/split")), "0123456789abcdef0123456789");
  ASSERT_EQ(ProtoHttpFetch(h, server.Url("/bad").c_str(), false), 0);
  EXPECT_EQ(Fetch(h, &body), -2);
}

TEST_F(HttpTest, BadAnswersFail) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    bool close;
    int result;
  } cases[] = {
      {"a close before the Content-Length", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten.."}, true, -2},
      {"no HTTP at the start", {"SMTP 220 ready\r\n\r\n"}, true, -2},
      {"a header that fills the buffer", {"HTTP/1.1 200 OK\r\nX: " + std::string(5000, 'x')}, false, -2},
      {"HTTP/1.0 with a zero length and a body, to the close", {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\nrest"},
       true, 4},
      {"a body to the close", {"HTTP/1.1 200 OK\r\n\r\nuntil ", "the end"}, true, 13},
  };
  for (const Case& c : cases) {
    HttpServer server([&](const HttpServer::Request&) {
      HttpServer::Answer a;
      a.pieces = c.pieces;
      a.close = c.close;
      return a;
    });
    std::string body;
    ASSERT_EQ(ProtoHttpFetch(h, server.Url("/").c_str(), false), 0);
    EXPECT_EQ(Fetch(h, &body), c.result) << c.what;
  }
}

TEST_F(HttpTest, TimeoutSetsTheTimedOutFlag) {
  HttpServer server([](const HttpServer::Request&) {
    HttpServer::Answer a;
    a.silent = true;
    return a;
  });
  ProtoHttpSetOption(h, NetFourCC("time"), 5000, nullptr);
  ASSERT_EQ(ProtoHttpFetch(h, server.Url("/").c_str(), false), 0);
  ASSERT_TRUE(netlibtest::WaitFor([&] {
    ProtoHttpPoll(h);
    return server.Requests().size() == 1 && ProtoHttpState(h) == kHttpWaiting;
  }));
  clock.Advance(5000);
  ProtoHttpPoll(h);
  EXPECT_EQ(ProtoHttpState(h), kHttpWaiting);
  clock.Advance(1);
  ProtoHttpPoll(h);
  EXPECT_EQ(ProtoHttpState(h), kHttpFailed);
  EXPECT_EQ(ProtoHttpQuery(h, NetFourCC("time"), nullptr, 0), 1);
  EXPECT_EQ(ProtoHttpQuery(h, NetFourCC("done"), nullptr, 0), -1);
  char b[8];
  EXPECT_EQ(ProtoHttpRead(h, b, 1, 8), -2);
}

TEST_F(HttpTest, ReadAllReportsAFullBuffer) {
  HttpServer server([](const HttpServer::Request&) { return Ok(std::string(100, 'q'), "", true); });
  ASSERT_EQ(ProtoHttpFetch(h, server.Url("/").c_str(), false), 0);
  std::string body;
  EXPECT_EQ(Fetch(h, &body, 50), -5);
  ASSERT_EQ(ProtoHttpFetch(h, server.Url("/").c_str(), false), 0);
  EXPECT_EQ(Fetch(h, &body, 101), 100);
}

TEST_F(HttpTest, HttpsThroughTheSecureStream) {
  netprototest::Certs certs;
  ASSERT_TRUE(certs.Root("root", "/CN=Test Root"));
  ASSERT_TRUE(certs.Issue("leaf", "root", "/CN=localhost"));
  netprototest::WriteFile(certs.dir / "page.txt", "secure page\n");
  ProtoSecureSetCaFile(certs.Pem("root").c_str());
  netprototest::Process server({"sh", "-c",
                                "cd " + certs.dir.path + " && exec openssl s_server -accept 127.0.0.1:0 -WWW -cert " +
                                    certs.Pem("leaf") + " -key " + certs.Key("leaf")});
  ASSERT_TRUE(server.WaitFor("ACCEPT 127.0.0.1:"));
  const int port = std::atoi(server.seen.c_str() + server.seen.find("ACCEPT 127.0.0.1:") + 17);
  std::string body;
  ASSERT_EQ(ProtoHttpFetch(h, ("https://127.0.0.1:" + std::to_string(port) + "/page.txt").c_str(), false), 0);
  EXPECT_EQ(Fetch(h, &body), 12);
  EXPECT_EQ(body, "secure page\n");
  ProtoSecureSetCaFile("");
}

}  // namespace
