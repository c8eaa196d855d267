// The stream connection against openssl s_server on 127.0.0.1 (its -rev
// mode answers every line reversed and closes on "CLOSE"), a port nobody
// listens on, and a server that speaks no TLS.
#include "engine/bridge/netproto/protosecure.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/bridge/netlib/netlib_testing.h"
#include "platform/testing/netservers.h"

namespace {

using netprototest::Certs;
using netprototest::Process;

struct Server {
  Process process;
  int port = 0;
  Server(const Certs& certs, const std::string& name, std::vector<std::string> extra = {})
      : process([&] {
          std::vector<std::string> a = {"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", certs.Pem(name),
                                        "-key", certs.Key(name), "-rev", "-naccept", "1"};
          a.insert(a.end(), extra.begin(), extra.end());
          return a;
        }()) {
    if (process.WaitFor("ACCEPT 127.0.0.1:")) {
      const std::size_t at = process.seen.find("ACCEPT 127.0.0.1:") + 17;
      port = std::atoi(process.seen.c_str() + at);
    }
  }
};

// Updates until the state leaves the lookup, connect and handshake states.
int Settle(ProtoSecure* c, std::vector<int>* stats = nullptr) {
  netlibtest::WaitFor([&] {
    ProtoSecureUpdate(c);
    const int s = ProtoSecureState(c);
    if (stats && s < kSecureEstablished) stats->push_back(ProtoSecureControl(c, NetFourCC("stat"), nullptr, 0));
    return s == kSecureEstablished || s == kSecurePlain || s >= kSecureLookupFailed;
  });
  return ProtoSecureState(c);
}

std::string Receive(ProtoSecure* c, std::size_t want) {
  std::string got;
  char buf[512];
  netlibtest::WaitFor([&] {
    const int n = ProtoSecureRecv(c, buf, sizeof buf);
    if (n > 0) got.append(buf, std::size_t(n));
    return got.size() >= want || n < 0;
  });
  return got;
}

struct SecureTest : ::testing::Test {
  Certs certs;
  void SetUp() override {
    netlibtest::StartLayer();
    ASSERT_TRUE(certs.Root("root", "/C=US/O=Test Org/OU=Roots/CN=Test Root"));
    ProtoSecureSetCaFile(certs.Pem("root").c_str());
  }
  void TearDown() override { ProtoSecureSetCaFile(""); }
};

TEST_F(SecureTest, GoodCertificateCarriesDataBothWaysUntilTheServerCloses) {
  ASSERT_TRUE(certs.Issue("leaf", "root", "/CN=localhost"));
  Server server(certs, "leaf");
  ASSERT_GT(server.port, 0);
  ProtoSecure* c = ProtoSecureCreate();
  ASSERT_NE(c, nullptr);
  // A dotted address needs no lookup; the port after the colon wins.
  const std::string address = "127.0.0.1:" + std::to_string(server.port);
  ASSERT_EQ(ProtoSecureConnect(c, 1, address.c_str(), 0, 1), 0);
  EXPECT_EQ(ProtoSecureState(c), kSecureAddressKnown);
  std::vector<int> stats;
  ASSERT_EQ(Settle(c, &stats), kSecureEstablished);
  ASSERT_FALSE(stats.empty());
  for (int s : stats) EXPECT_EQ(s, 0);  // the TCP connection was up long before
  EXPECT_EQ(ProtoSecureControl(c, NetFourCC("stat"), nullptr, 0), 1);
  EXPECT_EQ(ProtoSecureSend(c, "hello\n", -1), 6);
  EXPECT_EQ(Receive(c, 6), "olleh\n");
  EXPECT_EQ(ProtoSecureSend(c, "CLOSE\n", 6), 6);
  char buf[64];
  ASSERT_TRUE(netlibtest::WaitFor([&] { return ProtoSecureRecv(c, buf, sizeof buf) < 0; }));
  EXPECT_TRUE(ProtoSecureClosed(c));
  EXPECT_EQ(ProtoSecureState(c), kSecureEstablished);
  EXPECT_EQ(ProtoSecureControl(c, NetFourCC("stat"), nullptr, 0), -1);
  EXPECT_EQ(ProtoSecureSend(c, "x", 1), -1);
  NetSocket* sock = nullptr;
  EXPECT_EQ(ProtoSecureControl(c, NetFourCC("sock"), &sock, sizeof sock), 0);
  EXPECT_NE(sock, nullptr);
  // A 2048-bit key is beyond the certificate record's limits: no record.
  ServerCertInfo info;
  EXPECT_EQ(ProtoSecureControl(c, NetFourCC("cert"), &info, sizeof info), -1);
  ProtoSecureDestroy(c);
}

TEST_F(SecureTest, OneRecordPerReceiveAndOneRecordPerSend) {
  ASSERT_TRUE(certs.Issue("leaf", "root", "/CN=localhost"));
  Server server(certs, "leaf");
  ProtoSecure* c = ProtoSecureCreate();
  ASSERT_EQ(ProtoSecureConnect(c, 1, "127.0.0.1", 0, server.port), 0);
  ASSERT_EQ(Settle(c), kSecureEstablished);
  // 299 letters and the line end come back as one record of 300 bytes.
  std::string line(299, 'a');
  line[0] = 'z';
  ASSERT_EQ(ProtoSecureSend(c, (line + "\n").c_str(), 300), 300);
  char buf[101];
  std::string got;
  for (int i = 0; i < 3; ++i) {
    buf[100] = '#';
    int n = 0;
    ASSERT_TRUE(netlibtest::WaitFor([&] { return (n = ProtoSecureRecv(c, buf, 100)) != 0; }));
    EXPECT_EQ(n, 100) << i;
    EXPECT_EQ(buf[100], '#') << i;  // a full buffer gets no NUL after it
    got.append(buf, 100);
  }
  EXPECT_EQ(got.substr(0, 298), std::string(298, 'a'));
  EXPECT_EQ(got.substr(298), "z\n");
  // 20000 bytes are taken as 16000; the rest goes in a later call.
  std::string big(20000, 'b');
  EXPECT_EQ(ProtoSecureSend(c, big.data(), 20000), kSecureMaxSend);
  int rest = 0;
  ASSERT_TRUE(netlibtest::WaitFor([&] { return (rest = ProtoSecureSend(c, big.data() + 16000, 4000)) != 0; }));
  EXPECT_EQ(rest, 4000);
  ProtoSecureDestroy(c);
}

struct Rejection {
  const char* name;
  int state;
};

TEST_F(SecureTest, CertificateChecks) {
  ASSERT_TRUE(certs.Issue("other", "root", "/CN=other.example", "plainleaf"));
  ASSERT_TRUE(certs.Issue("expired", "root", "/CN=localhost", "leaf", 2048, "sha256", "200101000000Z",
                          "200102000000Z"));
  ASSERT_TRUE(certs.Root("self", "/CN=localhost"));
  ASSERT_TRUE(certs.Issue("inter", "root", "/C=US/O=Test Org/CN=Test Intermediate", "authority"));
  ASSERT_TRUE(certs.Issue("chained", "inter", "/CN=localhost"));
  // A second root with the trusted root's names but another unit and key.
  ASSERT_TRUE(certs.Root("unit", "/C=US/O=Test Org/OU=Elsewhere/CN=Test Root"));
  ASSERT_TRUE(certs.Issue("byunit", "unit", "/CN=localhost"));
  struct Case {
    const char* what;
    const char* cert;
    std::vector<std::string> extra;
    int state;
  } cases[] = {
      {"a certificate for another host", "other", {}, kSecureCertificateRejected},
      {"an expired certificate", "expired", {}, kSecureCertificateRejected},
      {"a self-signed certificate without the CA setting", "self", {}, kSecureCertificateRejected},
      {"safe form: a chain through an intermediate the server sends is accepted", "chained",
       {"-cert_chain", certs.Pem("inter")}, kSecureEstablished},
      {"safe form: without the intermediate the chain does not reach the root", "chained", {},
       kSecureCertificateRejected},
      {"safe form: an issuer whose unit differs is another authority", "byunit", {}, kSecureCertificateRejected},
      {"a server limited to TLS 1.0", "expired", {"-tls1", "-cipher", "DEFAULT:@SECLEVEL=0"}, kSecureFailed},
  };
  for (const Case& k : cases) {
    Server server(certs, k.cert, k.extra);
    ASSERT_GT(server.port, 0) << k.what;
    ProtoSecure* c = ProtoSecureCreate();
    ASSERT_EQ(ProtoSecureConnect(c, 1, "127.0.0.1", 0, server.port), 0);
    EXPECT_EQ(Settle(c), k.state) << k.what;
    if (k.state != kSecureEstablished) {
      EXPECT_EQ(ProtoSecureControl(c, NetFourCC("stat"), nullptr, 0), -1) << k.what;
      char buf[8];
      EXPECT_EQ(ProtoSecureRecv(c, buf, sizeof buf), -1) << k.what;
      EXPECT_EQ(ProtoSecureSend(c, "x", 1), -1) << k.what;
    }
    ProtoSecureDestroy(c);
  }
}

// The host check is OpenSSL's: names without regard to letter case, the
// subject alternative names first. A looked-up name reaches the server.
TEST_F(SecureTest, SafeFormHostCheckIgnoresLetterCase) {
  certs.WriteExt("san", "subjectAltName=DNS:LocalHost\n");
  ASSERT_TRUE(certs.Issue("mixed", "root", "/CN=nobody", "san"));
  Server server(certs, "mixed");
  ProtoSecure* c = ProtoSecureCreate();
  const std::string address = "localhost:" + std::to_string(server.port);
  ASSERT_EQ(ProtoSecureConnect(c, 1, address.c_str(), 0, 443), 0);
  EXPECT_EQ(ProtoSecureState(c), kSecureResolving);
  EXPECT_EQ(Settle(c), kSecureEstablished);
  ProtoSecureDestroy(c);
}

TEST_F(SecureTest, RefusedConnectAndAServerThatSpeaksNoTls) {
  // A port that was free a moment ago: the connect is refused.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  const int port = ntohs(a.sin_port);
  ProtoSecure* c = ProtoSecureCreate();
  ASSERT_EQ(ProtoSecureConnect(c, 1, "127.0.0.1", 0, port), 0);
  EXPECT_EQ(Settle(c), kSecureConnectFailed);
  EXPECT_TRUE(ProtoSecureClosed(c));
  // Now it listens and answers every connection with an HTTP header.
  ::listen(listener, 4);
  std::atomic<bool> stop{false};
  std::thread t([&] {
    while (!stop) {
      pollfd p{listener, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int s = ::accept(listener, nullptr, nullptr);
      const char answer[] = "HTTP/1.0 400 Bad Request\r\n\r\nno TLS spoken here, not at all\r\n";
      if (::write(s, answer, sizeof answer - 1) < 0) continue;
      ::usleep(20000);
      ::close(s);
    }
  });
  ASSERT_EQ(ProtoSecureConnect(c, 1, "127.0.0.1", 0, port), 0);
  EXPECT_EQ(Settle(c), kSecureFailed);
  // The same connection, plain this time, reads the answer.
  ASSERT_EQ(ProtoSecureConnect(c, 0, "127.0.0.1", 0, port), 0);
  EXPECT_EQ(Settle(c), kSecurePlain);
  const std::string got = Receive(c, 10);
  EXPECT_EQ(got.substr(0, 8), "HTTP/1.0");
  stop = true;
  t.join();
  ::close(listener);
  ProtoSecureDestroy(c);
}

// Once connected, "stat" is the socket layer's own answer: a connection
// the server reset is no longer up, before anything was read from it.
TEST_F(SecureTest, AConnectionTheServerResetIsNoLongerUp) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  ::listen(listener, 1);
  ProtoSecure* c = ProtoSecureCreate();
  ASSERT_EQ(ProtoSecureConnect(c, 0, "127.0.0.1", 0, ntohs(a.sin_port)), 0);
  ASSERT_EQ(Settle(c), kSecurePlain);
  EXPECT_EQ(ProtoSecureControl(c, NetFourCC("stat"), nullptr, 0), 1);
  const int s = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(s, 0);
  linger hard{1, 0};
  ::setsockopt(s, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  ::close(s);
  EXPECT_TRUE(netlibtest::WaitFor([&] { return ProtoSecureControl(c, NetFourCC("stat"), nullptr, 0) <= 0; }));
  EXPECT_FALSE(ProtoSecureClosed(c)) << "nothing was read yet";
  ProtoSecureDestroy(c);
  ::close(listener);
}

}  // namespace
