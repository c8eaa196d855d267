// UPnP port mapping against a scripted router on 127.0.0.1: an SSDP
// responder on a plain UDP socket and the description and SOAP control
// on a test HTTP server. The fixtures are checked well formed by xmllint.
#include "engine/bridge/netproto/protoupnp.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netproto/netproto_testing.h"

namespace {

using netlibtest::UdpPeer;
using netprototest::HttpServer;
using netprototest::Ok;

std::string Service(const std::string& type, const std::string& control) {
  return "<service><serviceType>urn:schemas-upnp-org:service:" + type +
         ":1</serviceType><serviceId>urn:upnp-org:serviceId:x</serviceId><controlURL>" + control +
         "</controlURL><SCPDURL>/scpd.xml</SCPDURL></service>";
}

std::string Description(const std::string& services) {
  return "<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "</specVersion><device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>"
         "<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType><deviceList><device>"
         "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><manufacturer>Maker</manufacturer>"
         "<modelName>Router</modelName><modelNumber>7</modelNumber><UDN>uuid:router-1</UDN><serviceList>" +
         services + "</serviceList></device></deviceList></device></deviceList></device></root>\r\n";
}

std::string Envelope(const std::string& body) {
  return "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>" +
         body + "</s:Body></s:Envelope>\r\n";
}

HttpServer::Answer Fault(int code) {
  const std::string body = Envelope(
      "<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail><UPnPError "
      "xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
      std::to_string(code) + "</errorCode><errorDescription>x</errorDescription></UPnPError></detail></s:Fault>");
  HttpServer::Answer a;
  a.pieces.push_back("HTTP/1.1 500 Internal Server Error\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\n\r\n" + body);
  return a;
}

bool WellFormed(const std::string& xml) {
  netprototest::TempDir d;
  netprototest::WriteFile(d / "f.xml", xml);
  bool ok = false;
  netprototest::Shell("xmllint --noout " + (d / "f.xml") + " 2>&1", &ok);
  return ok;
}

struct Router {
  UdpPeer ssdp;
  std::string description;
  std::map<std::string, std::deque<HttpServer::Answer>> answers;  // by action
  std::vector<std::string> actions;
  HttpServer http{[this](const HttpServer::Request& r) { return Serve(r); }};
  std::string answer;  // the SSDP answer; empty: none
  Router() {
    ProtoUpnpSetSsdpTarget(0x7F000001u, ssdp.port);
    answer = "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nST: urn:schemas-upnp-org:device:WANConnectionDevice:1\r\n"
             "LOCATION: http://127.0.0.1:" + std::to_string(http.port) + "/desc.xml\r\n\r\n";
  }
  ~Router() { ProtoUpnpSetSsdpTarget(0, 0); }
  HttpServer::Answer Serve(const HttpServer::Request& r) {
    if (r.head.rfind("GET /desc.xml", 0) == 0) return Ok(description);
    if (r.head.rfind("GET /scpd.xml", 0) == 0) return Ok("<scpd/>");
    const std::size_t at = r.head.find("SOAPAction: \"");
    const std::size_t hash = r.head.find('#', at);
    const std::string action = r.head.substr(hash + 1, r.head.find('"', hash) - hash - 1);
    actions.push_back(r.head.substr(5, r.head.find(' ', 5) - 5) + " " + action);
    auto& queue = answers[action];
    if (queue.empty()) return Ok(Envelope("<u:" + action + "Response xmlns:u=\"x\"/>"));
    HttpServer::Answer a = queue.front();
    if (queue.size() > 1) queue.pop_front();
    return a;
  }
  // Polls, answering discovery, until the sequence or command is over.
  void Run(ProtoUpnp* m) {
    netlibtest::WaitFor([&] {
      ProtoUpnpPoll(m);
      UdpPeer::Got g = ssdp.Receive(0);
      if (!g.bytes.empty() && !answer.empty()) ssdp.SendTo(g.from, answer.data(), answer.size());
      return ProtoUpnpStatus(m, NetFourCC("macr")) == 0 && ProtoUpnpStatus(m, NetFourCC("stat")) == kUpnpIdle;
    });
  }
};

struct UpnpTest : ::testing::Test {
  ProtoUpnp* m = nullptr;
  void SetUp() override {
    netlibtest::StartLayer();
    NetSockSetProbeAddresses(0x7F000001u, 0);
    m = ProtoUpnpOpen();
    ASSERT_NE(m, nullptr);
  }
  void TearDown() override {
    ProtoUpnpRelease(m);
    EXPECT_EQ(ProtoUpnpGet(), nullptr);
    NetSockSetProbeAddresses(0xC0000201u, 0);
  }
};

// The add sequence: the first service has no external address, so the
// second one is used; the mapping exists already, so it is deleted and
// added again; the router refuses a lease (725) and takes a lease of 0.
TEST_F(UpnpTest, AddSequenceWithTheRoutersFaults) {
  Router router;
  router.description = Description(Service("WANIPConnection", "/ctl/ip") + Service("WANPPPConnection", "/ctl/ppp"));
  ASSERT_TRUE(WellFormed(router.description));
  router.answers["GetExternalIPAddress"] = {
      Ok(Envelope("<u:GetExternalIPAddressResponse xmlns:u=\"x\"><NewExternalIPAddress></NewExternalIPAddress>"
                  "</u:GetExternalIPAddressResponse>")),
      Ok(Envelope("<m:GetExternalIPAddressResponse xmlns:m=\"x\"><NewExternalIPAddress>203.0.113.5"
                  "</NewExternalIPAddress></m:GetExternalIPAddressResponse>"))};
  router.answers["GetSpecificPortMappingEntry"] = {Ok(Envelope(
      "<u:GetSpecificPortMappingEntryResponse xmlns:u=\"x\"><NewInternalPort>3658</NewInternalPort>"
      "<NewInternalClient>127.0.0.1</NewInternalClient><NewEnabled>1</NewEnabled>"
      "<NewPortMappingDescription>old</NewPortMappingDescription></u:GetSpecificPortMappingEntryResponse>"))};
  router.answers["AddPortMapping"] = {Fault(725), Ok(Envelope("<u:AddPortMappingResponse xmlns:u=\"x\"/>"))};
  ASSERT_EQ(ProtoUpnpCommand(m, NetFourCC("macr"), std::int32_t(NetFourCC("addp")), nullptr), 0);
  EXPECT_EQ(ProtoUpnpCommand(m, NetFourCC("gadr"), 0, nullptr), -1);  // a command is running
  router.Run(m);
  const std::vector<std::string> expect = {
      "/ctl/ip GetExternalIPAddress", "/ctl/ppp GetExternalIPAddress", "/ctl/ppp GetSpecificPortMappingEntry",
      "/ctl/ppp DeletePortMapping",   "/ctl/ppp AddPortMapping",       "/ctl/ppp AddPortMapping"};
  EXPECT_EQ(router.actions, expect);
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("extn")), std::int32_t(0xCB007105u));
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("srvc")), 1);
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("nsrv")), 2);
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("mapd")), 1);
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("ldur")), 0);
  char t[128];
  ProtoUpnpText(m, NetFourCC("desc"), 0, t, sizeof t);
  EXPECT_STREQ(t, "Maker Router 7");
  ProtoUpnpText(m, NetFourCC("ctrl"), 1, t, sizeof t);
  EXPECT_EQ(std::string(t), "http://127.0.0.1:" + std::to_string(router.http.port) + "/ctl/ppp");
  // The two adds: the lease of 14400, then 0; the body is well formed.
  const auto requests = router.http.Requests();
  std::vector<std::string> adds;
  for (const auto& r : requests)
    if (r.head.find("#AddPortMapping") != std::string::npos) adds.push_back(r.body);
  ASSERT_EQ(adds.size(), 2u);
  EXPECT_TRUE(WellFormed(adds[0]));
  for (const char* arg : {"<NewRemoteHost></NewRemoteHost>", "<NewExternalPort>3658</NewExternalPort>",
                          "<NewProtocol>UDP</NewProtocol>", "<NewInternalPort>3658</NewInternalPort>",
                          "<NewInternalClient>127.0.0.1</NewInternalClient>",
                          "<NewPortMappingDescription>GW Tunnel</NewPortMappingDescription>",
                          "<NewEnabled>1</NewEnabled>"})
    EXPECT_NE(adds[0].find(arg), std::string::npos) << arg;
  EXPECT_NE(adds[0].find("<NewLeaseDuration>14400</NewLeaseDuration>"), std::string::npos);
  EXPECT_NE(adds[1].find("<NewLeaseDuration>0</NewLeaseDuration>"), std::string::npos);
  const std::string& head = requests.back().head;
  EXPECT_NE(head.find("SOAPAction: \"urn:schemas-upnp-org:service:WANPPPConnection:1#AddPortMapping\"\r\n"),
            std::string::npos);
  EXPECT_NE(head.find("Content-Type: text/xml; charset=\"utf-8\"\r\n"), std::string::npos);
}

TEST_F(UpnpTest, FaultCodesOfTheAdd) {
  struct Case {
    const char* what;
    std::vector<int> faults;  // answers to the adds, 0 = success
    int adds;
    int lease;
    bool mapped;
  } cases[] = {
      {"716 ends the command", {716}, 1, 14400, false},
      {"726 clears the remote host and adds again", {726, 0}, 2, 14400, true},
      {"another code drops the lease first", {402, 0}, 2, 0, true},
      {"then the remote host, then gives up", {402, 402, 402}, 3, 0, false},
  };
  for (const Case& k : cases) {
    Router router;
    router.description = Description(Service("WANIPConnection", "/ctl/ip"));
    router.answers["GetSpecificPortMappingEntry"] = {Fault(714)};
    for (int f : k.faults)
      router.answers["AddPortMapping"].push_back(f ? Fault(f) : Ok(Envelope("<u:AddPortMappingResponse/>")));
    ProtoUpnpCommand(m, NetFourCC("ldur"), kUpnpDefaultLease, nullptr);
    ProtoUpnpCommand(m, NetFourCC("host"), 0x01020304, nullptr);
    ASSERT_EQ(ProtoUpnpCommand(m, NetFourCC("macr"), std::int32_t(NetFourCC("addp")), nullptr), 0);
    router.Run(m);
    int adds = 0;
    for (const auto& a : router.actions) adds += a.find("AddPortMapping") != std::string::npos;
    EXPECT_EQ(adds, k.adds) << k.what;
    EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("ldur")), k.lease) << k.what;
    EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("mapd")), k.mapped ? 1 : 0) << k.what;
  }
}

TEST_F(UpnpTest, DescriptionLimits) {
  Router router;
  std::string six;
  for (int i = 0; i < 6; ++i) six += Service("WANIPConnection", "/ctl/" + std::to_string(i));
  six += Service("Layer3Forwarding", "/ctl/l3");  // not a connection service
  six += Service("WANIPConnection", "http://192.0.2.99/elsewhere");  // another host
  router.description = Description(six);
  ASSERT_TRUE(WellFormed(router.description));
  ASSERT_EQ(ProtoUpnpCommand(m, NetFourCC("disc"), 0, nullptr), 0);
  router.Run(m);
  ASSERT_EQ(ProtoUpnpStatus(m, NetFourCC("dscv")), 1);
  ASSERT_EQ(ProtoUpnpCommand(m, NetFourCC("desc"), 0, nullptr), 0);
  router.Run(m);
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("nsrv")), 4);
  char t[200];
  ProtoUpnpText(m, NetFourCC("ctrl"), 3, t, sizeof t);
  EXPECT_EQ(std::string(t).substr(std::string(t).size() - 6), "/ctl/3");

  // Texts past their fields are cut; an answer without a location, or
  // not about a WAN connection device, is passed over.
  Router other;
  other.answer = "HTTP/1.1 200 OK\r\nST: urn:schemas-upnp-org:device:WANConnectionDevice:1\r\n\r\n";
  ASSERT_EQ(ProtoUpnpCommand(m, NetFourCC("disc"), 0, nullptr), 0);
  for (int i = 0; i < 50; ++i) {
    ProtoUpnpPoll(m);
    UdpPeer::Got g = other.ssdp.Receive(2);
    if (!g.bytes.empty()) other.ssdp.SendTo(g.from, other.answer.data(), other.answer.size());
  }
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("dscv")), 0);
  other.answer = "HTTP/1.1 200 OK\r\nST: urn:schemas-upnp-org:device:WANConnectionDevice:1\r\nLocation: http://127.0.0.1:" +
                 std::to_string(other.http.port) + "/" + std::string(200, 'p') + "\r\n" + std::string(900, 'x');  // past the ring's 1024 bytes
  ProtoUpnpCommand(m, NetFourCC("abrt"), 0, nullptr);
  ASSERT_EQ(ProtoUpnpCommand(m, NetFourCC("disc"), 0, nullptr), 0);
  other.Run(m);
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("dscv")), 1);
  EXPECT_EQ(ProtoUpnpText(m, NetFourCC("locn"), 0, t, sizeof t), kUpnpUrl);
  EXPECT_EQ(ProtoUpnpText(m, NetFourCC("base"), 0, t, sizeof t), int(("http://127.0.0.1:" + std::to_string(other.http.port)).size()));
  ProtoUpnpCommand(m, NetFourCC("abrt"), 0, nullptr);
}

TEST_F(UpnpTest, DiscoveryRepeatsEveryFifteenSeconds) {
  netlibtest::FakeClock clock;
  Router router;
  ASSERT_EQ(ProtoUpnpCommand(m, NetFourCC("disc"), 0, nullptr), 0);
  ProtoUpnpPoll(m);
  UdpPeer::Got first = router.ssdp.Receive(2000);
  ASSERT_EQ(first.bytes.size(), 132u);
  EXPECT_EQ(std::string(first.bytes.begin(), first.bytes.begin() + 18), "M-SEARCH * HTTP/1.");
  EXPECT_EQ(first.bytes.back(), 0);
  clock.Advance(kUpnpDiscoveryRepeatMs - 1);
  ProtoUpnpPoll(m);
  EXPECT_TRUE(router.ssdp.Receive(50).bytes.empty());
  clock.Advance(1);
  ProtoUpnpPoll(m);
  EXPECT_EQ(router.ssdp.Receive(2000).bytes.size(), 132u);
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("stat")), kUpnpDiscovering);
  ProtoUpnpCommand(m, NetFourCC("abrt"), 0, nullptr);
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("stat")), kUpnpIdle);
}

// An answer that does not parse ends its command; the sequence goes on.
TEST_F(UpnpTest, UnparsableAnswerEndsTheCommandOnly) {
  Router router;
  router.description = Description(Service("WANIPConnection", "/ctl/ip"));
  HttpServer::Answer garbage;
  garbage.pieces.push_back("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n<s:Envel");
  router.answers["GetExternalIPAddress"] = {garbage};
  ASSERT_EQ(ProtoUpnpCommand(m, NetFourCC("macr"), std::int32_t(NetFourCC("addp")), nullptr), 0);
  router.Run(m);
  const std::vector<std::string> expect = {"/ctl/ip GetExternalIPAddress", "/ctl/ip GetSpecificPortMappingEntry",
                                           "/ctl/ip DeletePortMapping", "/ctl/ip AddPortMapping"};
  EXPECT_EQ(router.actions, expect);
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("extn")), 0);
}

}  // namespace
