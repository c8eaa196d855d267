// UPnP port mapping against a scripted router on 127.0.0.1: an SSDP
// responder on a plain UDP socket and the description and SOAP control
// on a test HTTP server. The fixtures are checked well formed by xmllint.
#include "engine/bridge/netproto/protoupnp.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <thread>
#include <map>
#include <string>

#include "engine/bridge/netlib/netlib_testing.h"
#include "platform/testing/netservers.h"
#include "platform/testing/nathomes.h"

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
  EXPECT_EQ(adds[0].rfind("<s:Envelope s:encodingStyle=", 0), 0u) << "the envelope is the body's first tag";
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
    int startLease = kUpnpDefaultLease;
    std::int32_t startHost = 0x01020304;
  } cases[] = {
      {"725 with a lease of 0 already gives up", {725}, 1, 0, false, 0},
      {"726 without a remote host gives up", {726}, 1, 14400, false, kUpnpDefaultLease, 0},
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
    ProtoUpnpCommand(m, NetFourCC("ldur"), k.startLease, nullptr);
    ProtoUpnpCommand(m, NetFourCC("host"), k.startHost, nullptr);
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

// The connection device is the first in document order: here under the
// second of the gateway's devices, after a device with devices of its own.
TEST_F(UpnpTest, TheConnectionDeviceIsFoundUnderAnyOfTheGatewaysDevices) {
  Router router;
  router.description =
      "<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
      "<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType><deviceList>"
      "<device><deviceType>urn:schemas-upnp-org:device:LANDevice:1</deviceType><deviceList><device>"
      "<deviceType>urn:schemas-upnp-org:device:Printer:1</deviceType></device></deviceList></device>"
      "<device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType><deviceList><device>"
      "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><UDN>uuid:second</UDN>"
      "<serviceList>" +
      Service("WANPPPConnection", "/ctl/ppp") + "</serviceList></device></deviceList></device></deviceList>"
      "</device></root>\r\n";
  ASSERT_TRUE(WellFormed(router.description));
  ASSERT_EQ(ProtoUpnpCommand(m, NetFourCC("disc"), 0, nullptr), 0);
  router.Run(m);
  ASSERT_EQ(ProtoUpnpCommand(m, NetFourCC("desc"), 0, nullptr), 0);
  router.Run(m);
  EXPECT_EQ(ProtoUpnpStatus(m, NetFourCC("nsrv")), 1);
  char t[200];
  ASSERT_GT(ProtoUpnpText(m, NetFourCC("udn "), 0, t, sizeof t), 0);
  EXPECT_STREQ(t, "uuid:second");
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

// A real router: the UPnP daemon on the router of a home made of network
// namespaces, found by discovery sent to its inside address, maps the game
// port to the client behind it; the daemon's own client reads the mapping
// back, the external address is the router's, a look-up of a port that is
// not mapped is refused with 714, and the delete leaves no mapping.
TEST(UpnpRouter, TheDaemonInAHomeMapsReportsAndDeletes) {
  if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
  for (const char* tool : {"miniupnpd", "upnpc", "nft"})
    if (netprototest::Shell(std::string("PATH=$PATH:/usr/sbin command -v ") + tool).empty())
      GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
  NatHomes homes("up");
  if (!homes.Make()) GTEST_SKIP() << "cannot build the namespaces: " << homes.failed;
  const std::string r1 = homes.prefix + "r1", c1 = homes.prefix + "c1";
  netprototest::TempDir d;
  // The daemon's rules go into chains of its own, jumped to from the
  // router's forward and address-translation hooks.
  netprototest::WriteFile(d / "rules.nft",
                          "table inet filter {\n chain forward { type filter hook forward priority 0; policy accept;\n"
                          "  jump miniupnpd\n }\n chain miniupnpd {\n }\n}\n"
                          "table inet nat {\n chain prerouting { type nat hook prerouting priority -100;\n"
                          "  jump prerouting_miniupnpd\n }\n chain postrouting { type nat hook postrouting priority 100;\n"
                          "  jump postrouting_miniupnpd\n }\n chain prerouting_miniupnpd {\n }\n"
                          " chain postrouting_miniupnpd {\n }\n}\n");
  ASSERT_TRUE(NatHomes::Run("ip netns exec " + r1 + " nft -f " + (d / "rules.nft")));
  // The daemon refuses an outside address of a reserved range (the
  // documentation ranges of the homes too) and is told one to report; it
  // never leaves the namespaces.
  netprototest::WriteFile(d / "miniupnpd.conf",
                          "ext_ifname=" + homes.prefix + "u1\next_ip=11.0.0.11\nlistening_ip=" + homes.prefix +
                              "i1\nhttp_port=0\nenable_natpmp=no\nenable_upnp=yes\nsecure_mode=yes\n"
                              "force_igd_desc_v1=yes\nsystem_uptime=yes\nlease_file=" + (d / "leases") +
                              "\nuuid=0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0\n"
                              "upnp_table_name=filter\nupnp_nat_table_name=nat\nupnp_forward_chain=miniupnpd\n"
                              "upnp_nat_chain=prerouting_miniupnpd\nupnp_nat_postrouting_chain=postrouting_miniupnpd\n"
                              "allow 1024-65535 192.0.2.0/24 1024-65535\ndeny 0-65535 0.0.0.0/0 0-65535\n");
  netprototest::Process daemon({"ip", "netns", "exec", r1, "/usr/sbin/miniupnpd", "-f", d / "miniupnpd.conf", "-P", d / "pid", "-d"});
  ASSERT_TRUE(daemon.WaitFor("HTTP listening on port")) << daemon.seen;
  auto readBack = [&] { return netprototest::Shell("ip netns exec " + c1 + " upnpc -l 2>&1"); };
  // The daemon opens its discovery socket after it says it listens; the
  // client asks once and then only every 15 s, so the daemon's own client
  // finds it first (each try waits at most 2 s for an answer).
  bool answered = false;
  for (int i = 0; i < 10 && !answered; ++i)
    answered = readBack().find("ExternalIPAddress = 11.0.0.11") != std::string::npos;
  ASSERT_TRUE(answered) << "the daemon never answered discovery";

  netlibtest::StartLayer();
  ProtoUpnpSetSsdpTarget(0xC0000201u, 1900);  // the router's inside address, 192.0.2.1
  NetSockSetProbeAddresses(NatHomes::kPublic, 0);  // this machine's address: the route's, 192.0.2.2
  std::int32_t external = 0, mapped = -1, lookupError = 0, afterDelete = -1;
  std::string mapping;
  bool entered = false;
  std::thread t([&] {
    if (!(entered = homes.Enter("c1"))) return;
    ProtoUpnp* m = ProtoUpnpOpen();
    auto run = [m](std::uint32_t command, std::int32_t value) {
      if (ProtoUpnpCommand(m, command, value, nullptr) != 0) return false;
      return netlibtest::WaitFor([m] {
        ProtoUpnpPoll(m);
        return ProtoUpnpStatus(m, NetFourCC("macr")) == 0 && ProtoUpnpStatus(m, NetFourCC("stat")) == kUpnpIdle;
      });
    };
    if (run(NetFourCC("macr"), std::int32_t(NetFourCC("addp")))) {
      external = ProtoUpnpStatus(m, NetFourCC("extn"));
      mapped = ProtoUpnpStatus(m, NetFourCC("mapd"));
      mapping = readBack();
      ProtoUpnpCommand(m, NetFourCC("extp"), 3659, nullptr);
      if (run(NetFourCC("gprt"), 0)) lookupError = ProtoUpnpStatus(m, NetFourCC("merr"));
      ProtoUpnpCommand(m, NetFourCC("extp"), kUpnpDefaultPort, nullptr);
      if (run(NetFourCC("dprt"), 0)) afterDelete = ProtoUpnpStatus(m, NetFourCC("mapd"));
    }
    ProtoUpnpRelease(m);
  });
  t.join();
  ProtoUpnpSetSsdpTarget(0, 0);
  NetSockSetProbeAddresses(0xC0000201u, 0);
  ASSERT_TRUE(entered);
  EXPECT_EQ(external, std::int32_t(0x0B00000Bu)) << daemon.seen;  // 11.0.0.11
  EXPECT_EQ(mapped, 1) << daemon.seen;
  EXPECT_NE(mapping.find("UDP  3658->192.0.2.2:3658  'GW Tunnel'"), std::string::npos) << mapping;
  EXPECT_EQ(lookupError, 714) << daemon.seen;
  EXPECT_EQ(afterDelete, 0) << daemon.seen;
  EXPECT_EQ(readBack().find("3658->"), std::string::npos);
}

}  // namespace
