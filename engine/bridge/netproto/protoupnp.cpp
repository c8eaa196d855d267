// UPnP port mapping: discovery, the device description, SOAP actions and
// the command sequences, with the router's fault codes.
#include "engine/bridge/netproto/protoupnp.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netproto/netxml.h"
#include "engine/bridge/netproto/protohttp.h"
#include "engine/bridge/netproto/protoudp.h"

namespace pupp {

constexpr std::uint32_t kTag = NetFourCC("pupp");
std::atomic<std::uint32_t> g_ssdpAddress{0x7F000001u};
std::atomic<int> g_ssdpPort{1900};

const char kDiscovery[] =
    "M-SEARCH * HTTP/1.1\r\nHost:239.255.255.250:1900\r\nST:urn:schemas-upnp-org:device:WANConnectionDevice:1\r\n"
    "Man:\"ssdp:discover\"\r\nMX:3\r\n\r\n";
static_assert(sizeof kDiscovery == 132);

constexpr std::uint32_t C(const char (&t)[5]) { return NetFourCC(t); }
const std::int32_t kAddp[] = {std::int32_t(C("disc")), 0, std::int32_t(C("desc")), 0, std::int32_t(C("gadr")), 0,
                              std::int32_t(C("gprt")), 0, std::int32_t(C("aprt")), 0, 0, 0};
const std::int32_t kTest[] = {
    std::int32_t(C("disc")), 0,    std::int32_t(C("desc")), 0,  std::int32_t(C("sdsc")), 0,
    std::int32_t(C("gadr")), 0,    std::int32_t(C("gprt")), 0,  std::int32_t(C("aprt")), 0,
    std::int32_t(C("dprt")), 0,    std::int32_t(C("host")), 0,  std::int32_t(C("aprt")), 0,
    std::int32_t(C("gprt")), 0,    std::int32_t(C("dprt")), 0,  std::int32_t(C("host")), -1,
    std::int32_t(C("extp")), 0,    std::int32_t(C("aprt")), 0,  std::int32_t(C("gprt")), 0,
    std::int32_t(C("dprt")), 0,    std::int32_t(C("extp")), 3000, std::int32_t(C("aprt")), 0,
    std::int32_t(C("gprt")), 0,    std::int32_t(C("dprt")), 0,  0, 0};

struct Service {
  char type[kUpnpText + 1];
  char scpd[kUpnpUrl + 1];
  char control[kUpnpUrl + 1];
};

}  // namespace pupp

struct ProtoUpnp {
  int references = 0;
  std::int32_t group = 0;
  ProtoUdp* udp = nullptr;
  ProtoHttp* http = nullptr;
  std::uint32_t localAddress = 0;
  std::uint32_t lastDiscovery = 0;
  char location[kUpnpUrl + 1] = {};
  char base[kUpnpText + 1] = {};
  char udn[kUpnpText + 1] = {};
  char description[127] = {};
  bool found = false;
  pupp::Service services[kUpnpServices] = {};
  int serviceCount = 0;
  int service = 0;
  int state = kUpnpIdle;
  bool httpBusy = false;
  int lastError = 0;
  std::uint32_t remoteHost = 0;  // 0 or ~0: none
  int externalPort = kUpnpDefaultPort;
  int internalPort = kUpnpDefaultPort;
  int lease = kUpnpDefaultLease;
  int enabled = 1;
  bool mapped = false;
  std::uint32_t externalAddress = 0;
  const std::int32_t* sequence = nullptr;
  bool steppedBack = false;  // the add waits for one delete at most
  int step = 0;
  char action[kUpnpText + 1] = {};
  char variable[kUpnpText + 1] = {};
  int spam = 0;
  char body[2048] = {};
  char response[16384] = {};
};

namespace pupp {

ProtoUpnp* g_module = nullptr;

bool NoHost(std::uint32_t h) { return h == 0 || h == ~0u; }

void Copy(char* out, const char* in, int n, int size) {
  if (n > size - 1) n = size - 1;
  std::memcpy(out, in, std::size_t(n));
  out[n] = '\0';
}

// An address from the description: the URL base is put before a relative
// one. An absolute one must lie on the device that answered discovery.
bool Resolve(ProtoUpnp* m, const char* url, char* out) {
  if (NetStrNICmp(url, "http", 4) == 0) {
    const int b = int(std::strlen(m->base));
    if (b == 0 || NetStrNICmp(url, m->base, b) != 0 || (url[b] != '/' && url[b] != '\0')) return false;
    NetStrCopy(out, url, kUpnpUrl + 1);
    return true;
  }
  NetStrCopy(out, m->base, kUpnpUrl + 1);
  if (url[0] != '/') NetStrAppend(out, kUpnpUrl + 1, "/");
  NetStrAppend(out, kUpnpUrl + 1, url);
  return true;
}

void EndCommand(ProtoUpnp* m) {
  m->state = kUpnpIdle;
  m->httpBusy = false;
}

void StartDiscovery(ProtoUpnp* m) {
  m->found = false;
  m->mapped = false;
  m->serviceCount = 0;
  m->service = 0;
  m->location[0] = m->base[0] = m->udn[0] = m->description[0] = '\0';
  std::memset(m->services, 0, sizeof m->services);
  m->state = kUpnpDiscovering;
  m->lastDiscovery = NetSockTick() - kUpnpDiscoveryRepeatMs;  // at once
}

void Get(ProtoUpnp* m, const char* url, int state) {
  ProtoHttpSetOption(m->http, NetFourCC("apnd"), 0, "");
  ProtoHttpFetch(m->http, url, false);
  m->httpBusy = true;
  m->state = state;
}

struct Arg {
  const char* name;
  char value[kUpnpText + 1];
};

void Soap(ProtoUpnp* m, const char* action, int state, const Arg* args, int count) {
  const Service& s = m->services[m->service];
  NetStrCopy(m->action, action, sizeof m->action);
  int n = NetPrintf(m->body, sizeof m->body,
                    "<s:Envelope "
                    "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                    "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n <s:Body>\r\n  <u:%s "
                    "xmlns:u=\"%s\">\r\n",
                    action, s.type);
  for (int i = 0; i < count; ++i) {
    char line[256];
    NetPrintf(line, sizeof line, "   <%s>%s</%s>\r\n", args[i].name, args[i].value, args[i].name);
    n = NetStrAppend(m->body, sizeof m->body, line);
  }
  char tail[128];
  NetPrintf(tail, sizeof tail, "  </u:%s>\r\n </s:Body>\r\n</s:Envelope>\r\n\r\n", action);
  n = NetStrAppend(m->body, sizeof m->body, tail);
  char headers[kHttpAppendText];
  NetPrintf(headers, sizeof headers,
            "User-Agent: Custom/1.0\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"%s#%s\"\r\n"
            "Cache-Control: no-cache\r\n",
            s.type, action);
  ProtoHttpSetOption(m->http, NetFourCC("apnd"), 0, headers);
  ProtoHttpSubmit(m->http, s.control, m->body, n, false);
  m->httpBusy = true;
  m->state = state;
}

void Text(Arg* a, const char* name, const char* value) {
  a->name = name;
  NetStrCopy(a->value, value, sizeof a->value);
}
void Number(Arg* a, const char* name, int value) {
  a->name = name;
  NetPrintf(a->value, sizeof a->value, "%d", value);
}
void Host(ProtoUpnp* m, Arg* a) { Text(a, "NewRemoteHost", NoHost(m->remoteHost) ? "" : NetInetText(m->remoteHost)); }

void AddMapping(ProtoUpnp* m) {
  Arg a[8];
  Host(m, &a[0]);
  Number(&a[1], "NewExternalPort", m->externalPort);
  Text(&a[2], "NewProtocol", "UDP");
  Number(&a[3], "NewInternalPort", m->internalPort);
  Text(&a[4], "NewInternalClient", NetInetText(m->localAddress));
  Text(&a[5], "NewPortMappingDescription", "GW Tunnel");
  Number(&a[6], "NewLeaseDuration", m->lease);
  Number(&a[7], "NewEnabled", m->enabled);
  Soap(m, "AddPortMapping", kUpnpAddMapping, a, 8);
}

void DeleteMapping(ProtoUpnp* m) {
  Arg a[3];
  Host(m, &a[0]);
  Number(&a[1], "NewExternalPort", m->externalPort);
  Text(&a[2], "NewProtocol", "UDP");
  Soap(m, "DeletePortMapping", kUpnpDeleteMapping, a, 3);
}

bool HaveService(ProtoUpnp* m) { return m->found && m->serviceCount > 0; }

// A command; -1 when it cannot run now.
int Issue(ProtoUpnp* m, std::uint32_t command, std::int32_t value, const char* text) {
  if (command == C("disc")) {
    StartDiscovery(m);
    return 0;
  }
  if (!m->found) return -1;
  if (command == C("desc")) {
    Get(m, m->location, kUpnpDescription);
    return 0;
  }
  if (!HaveService(m)) return -1;
  if (command == C("sdsc")) {
    Get(m, m->services[m->service].scpd, kUpnpServiceDescription);
    return 0;
  }
  Arg a[3] = {};
  if (command == C("aprt")) {
    if (m->mapped && !m->steppedBack) {
      // The old mapping goes first; the add runs again after it.
      DeleteMapping(m);
      if (m->sequence && m->step >= 2) {
        m->step -= 2;
        m->steppedBack = true;
      }
      return 0;
    }
    m->steppedBack = false;
    AddMapping(m);
  } else if (command == C("dprt")) {
    DeleteMapping(m);
  } else if (command == C("gadr")) {
    Soap(m, "GetExternalIPAddress", kUpnpExternalAddress, a, 0);
  } else if (command == C("ggpt")) {
    Number(&a[0], "NewPortMappingIndex", value);
    Soap(m, "GetGenericPortMappingEntry", kUpnpGetMapping, a, 1);
  } else if (command == C("gprt")) {
    Host(m, &a[0]);
    Number(&a[1], "NewExternalPort", m->externalPort);
    Text(&a[2], "NewProtocol", "UDP");
    Soap(m, "GetSpecificPortMappingEntry", kUpnpGetMapping, a, 3);
  } else if (command == C("gvar")) {
    NetStrCopy(m->variable, text ? text : "", sizeof m->variable);
    Text(&a[0], "varName", m->variable);
    Soap(m, "QueryStateVariable", kUpnpQueryVariable, a, 1);
  } else {
    return -1;
  }
  return 0;
}

int Setting(ProtoUpnp* m, std::uint32_t command, std::int32_t value) {
  if (command == C("abrt")) {
    EndCommand(m);
    m->sequence = nullptr;
    ProtoHttpSetOption(m->http, NetFourCC("disc"), 0, nullptr);
  } else if (command == C("extp")) {
    m->externalPort = value;
  } else if (command == C("intp")) {
    m->internalPort = value;
  } else if (command == C("port")) {
    m->externalPort = m->internalPort = value;
  } else if (command == C("host")) {
    m->remoteHost = std::uint32_t(value);
  } else if (command == C("ldur")) {
    m->lease = value;
  } else if (command == C("spam")) {
    m->spam = value;
    ProtoHttpSetOption(m->http, NetFourCC("spam"), value, nullptr);
  } else {
    return 1;  // not a setting
  }
  return 0;
}

void Discover(ProtoUpnp* m) {
  const std::uint32_t now = NetSockTick();
  if (now - m->lastDiscovery >= kUpnpDiscoveryRepeatMs) {
    SOCKADDR to;
    NetAddrInit(&to, g_ssdpAddress.load(), g_ssdpPort.load());
    ProtoUdpSendTo(m->udp, kDiscovery, int(sizeof kDiscovery), &to);
    m->lastDiscovery = now;
  }
  ProtoUdpPoll(m->udp);
  char d[kUpnpDatagram + 1];
  SOCKADDR from{};
  const int n = ProtoUdpRead(m->udp, d, kUpnpDatagram, &from);
  if (n <= 0) return;
  d[n] = '\0';
  if (std::strncmp(d, "HTTP", 4) != 0 || !NetStrIStr(d, "urn:schemas-upnp-org:device:wanconnectiondevice")) return;
  const char* l = NetStrIStr(d, "\nLocation:");
  if (!l) return;
  l += 10;
  while (*l == ' ' || *l == '\t') ++l;
  int len = 0;
  while (l[len] != '\0' && l[len] != '\r' && l[len] != '\n') ++len;
  // Only an http address of the device: SOAP goes nowhere else.
  if (NetStrNICmp(l, "http://", 7) != 0) return;
  Copy(m->location, l, len, int(sizeof m->location));
  const char* slash = std::strchr(m->location + 7, '/');
  Copy(m->base, m->location, slash ? int(slash - m->location) : int(std::strlen(m->location)), int(sizeof m->base));
  m->found = true;
  EndCommand(m);
}

bool Contains(const char* at, const char* path, const char* what) {
  char t[kUpnpUrl + 1];
  return XmlReadText(XmlFindPath(at, path), t, sizeof t, nullptr) > 0 && NetStrIStr(t, what);
}

// The first WAN connection device in document order among the devices
// from this one on and the devices nested in each (at most 8 levels down).
const char* FindConnectionDevice(const char* device, int depth) {
  for (const char* d = device; d; d = XmlNextSibling(d)) {
    if (Contains(d, ".deviceType", "WANConnectionDevice")) return d;
    if (depth < 8)
      if (const char* nested = FindConnectionDevice(XmlFindPath(d, ".deviceList.device"), depth + 1)) return nested;
  }
  return nullptr;
}

void ReadDescription(ProtoUpnp* m) {
  const char* root = XmlFindPath(m->response, "root");
  char text[kUpnpUrl + 1];
  if (XmlReadText(XmlFindPath(root, ".URLBase"), text, sizeof text, nullptr) > 0 &&
      NetStrNICmp(text, m->base, int(std::strlen(m->base))) == 0) {
    // A base on another host would send SOAP there: only the device's own.
    int n = int(std::strlen(text));
    while (n > 0 && text[n - 1] == '/') --n;
    Copy(m->base, text, n, int(sizeof m->base));
  }
  const char* found = FindConnectionDevice(XmlFindPath(root, ".device"), 0);
  m->serviceCount = 0;
  if (!found) return;
  XmlReadText(XmlFindPath(found, ".UDN"), m->udn, sizeof m->udn, "");
  char maker[64], model[64], number[64];
  XmlReadText(XmlFindPath(found, ".manufacturer"), maker, sizeof maker, "");
  XmlReadText(XmlFindPath(found, ".modelName"), model, sizeof model, "");
  XmlReadText(XmlFindPath(found, ".modelNumber"), number, sizeof number, "");
  NetPrintf(m->description, sizeof m->description, "%s %s %s", maker, model, number);
  for (const char* s = XmlFindPath(found, ".serviceList.service"); s && m->serviceCount < kUpnpServices;
       s = XmlNextSibling(s)) {
    Service& out = m->services[m->serviceCount];
    char control[kUpnpUrl + 1], scpd[kUpnpUrl + 1];
    if (!Contains(s, ".serviceType", "connection")) continue;
    if (XmlReadText(XmlFindPath(s, ".controlURL"), control, sizeof control, nullptr) <= 0) continue;
    XmlReadText(XmlFindPath(s, ".SCPDURL"), scpd, sizeof scpd, "");
    if (!Resolve(m, control, out.control)) continue;
    if (!Resolve(m, scpd, out.scpd)) out.scpd[0] = '\0';
    XmlReadText(XmlFindPath(s, ".serviceType"), out.type, sizeof out.type, "");
    ++m->serviceCount;
  }
}

// The SOAP answer's fault code, 0 for none.
int FaultCode(ProtoUpnp* m) {
  const char* e = XmlFindPath(m->response, "%*:Envelope.%*:Body.%*:Fault.detail.UPnPError");
  return XmlReadInteger(XmlFindPath(e, ".errorCode"), 0);
}

// A finished HTTP request in a SOAP state.
void Answer(ProtoUpnp* m, bool ok) {
  const int code = ok ? ProtoHttpQuery(m->http, NetFourCC("code"), nullptr, 0) : -1;
  const bool success = code == 200;
  const int error = code == 500 ? FaultCode(m) : 0;
  m->lastError = error;
  const int state = m->state;
  EndCommand(m);
  if (state == kUpnpExternalAddress) {
    std::uint32_t a = 0;
    if (success) {
      const char* r = XmlFindPath(m->response, "%*:Envelope.%*:Body.%*:GetExternalIPAddressResponse");
      a = XmlReadAddress(r, 0);
      if (a == 0) a = XmlReadAddress(XmlFindPath(r, ".NewExternalIPAddress"), 0);
    }
    m->externalAddress = a;
    if (a == 0 && m->service + 1 < m->serviceCount) {
      ++m->service;
      Issue(m, C("gadr"), 0, nullptr);
    }
  } else if (state == kUpnpGetMapping) {
    if (success)
      m->mapped = true;
    else if (error == 714 || error == 501)
      m->mapped = false;
  } else if (state == kUpnpDeleteMapping) {
    if (success || error == 714) m->mapped = false;
  } else if (state == kUpnpAddMapping) {
    if (success) {
      m->mapped = true;
      return;
    }
    if (!ok || error == 716) return;
    // The add goes again only after a change: a router that keeps refusing
    // a lease of 0 (725) or a remote host (726) is not asked forever.
    if (error == 725) {
      if (m->lease == 0) return;
      m->lease = 0;
    } else if (error == 726) {
      if (NoHost(m->remoteHost)) return;
      m->remoteHost = 0;
    } else if (m->lease != 0) {
      m->lease = 0;
    } else if (!NoHost(m->remoteHost)) {
      m->remoteHost = 0;
    } else {
      return;
    }
    AddMapping(m);
  }
}

void NextStep(ProtoUpnp* m) {
  while (m->sequence && m->state == kUpnpIdle) {
    const std::uint32_t command = std::uint32_t(m->sequence[m->step]);
    const std::int32_t value = m->sequence[m->step + 1];
    if (command == 0) {
      m->sequence = nullptr;
      return;
    }
    m->step += 2;
    if (Setting(m, command, value) == 0) continue;
    // A step that cannot run (no device, no service) is passed over.
    Issue(m, command, value, nullptr);
  }
}

}  // namespace pupp

void ProtoUpnpSetSsdpTarget(std::uint32_t address, int port) {
  pupp::g_ssdpAddress = address ? address : 0x7F000001u;
  pupp::g_ssdpPort = port > 0 && port <= 65535 ? port : 1900;
}

ProtoUpnp* ProtoUpnpOpen() {
  using namespace pupp;
  if (g_module) {
    ++g_module->references;
    return g_module;
  }
  const std::int32_t group = NetMemGroupCurrent();
  void* memory = NetMemAlloc(sizeof(ProtoUpnp), kTag, group);
  if (!memory) return nullptr;
  auto* m = new (memory) ProtoUpnp;
  m->group = group;
  m->references = 1;
  m->udp = ProtoUdpOpen(kUpnpDatagram, kUpnpRingDepth);
  m->http = ProtoHttpOpen(kHttpMinBuffer);
  if (!m->udp || !m->http || ProtoUdpBind(m->udp, 0) != 0) {
    ProtoUdpClose(m->udp);
    ProtoHttpClose(m->http);
    m->~ProtoUpnp();
    NetMemFree(memory, kTag);
    return nullptr;
  }
  ProtoHttpSetOption(m->http, NetFourCC("keep"), 1, nullptr);
  ProtoHttpSetOption(m->http, NetFourCC("spam"), 0, nullptr);
  m->localAddress = NetSockLocalAddress();
  g_module = m;
  return m;
}

ProtoUpnp* ProtoUpnpGet() { return pupp::g_module; }

void ProtoUpnpRelease(ProtoUpnp* m) {
  if (!m || --m->references > 0) return;
  ProtoHttpClose(m->http);
  ProtoUdpClose(m->udp);
  if (pupp::g_module == m) pupp::g_module = nullptr;
  m->~ProtoUpnp();
  NetMemFree(m, pupp::kTag);
}

int ProtoUpnpCommand(ProtoUpnp* m, std::uint32_t command, std::int32_t value, const char* text) {
  using namespace pupp;
  if (Setting(m, command, value) == 0) return 0;
  if (m->state != kUpnpIdle || m->httpBusy) return -1;
  if (command == C("macr")) {
    if (std::uint32_t(value) == C("addp"))
      m->sequence = kAddp;
    else if (std::uint32_t(value) == C("test"))
      m->sequence = kTest;
    else
      return -1;
    m->step = 0;
    NextStep(m);
    return 0;
  }
  return Issue(m, command, value, text);
}

void ProtoUpnpPoll(ProtoUpnp* m) {
  using namespace pupp;
  if (m->state == kUpnpDiscovering) {
    Discover(m);
  } else if (m->httpBusy) {
    ProtoHttpPoll(m->http);
    const int n = ProtoHttpReadAll(m->http, m->response, sizeof m->response);
    if (n != 0) {
      if (n < 0) m->response[0] = '\0';
      const int state = m->state;
      if (state == kUpnpDescription) {
        EndCommand(m);
        if (n > 0) ReadDescription(m);
      } else if (state == kUpnpServiceDescription) {
        EndCommand(m);
      } else {
        // A SOAP answer, or an HTTP failure that ends the command.
        Answer(m, n > 0);
      }
    }
  }
  NextStep(m);
}

std::int32_t ProtoUpnpStatus(ProtoUpnp* m, std::uint32_t selector) {
  using pupp::C;
  if (selector == C("stat")) return m->state;
  if (selector == C("dscv")) return m->found ? 1 : 0;
  if (selector == C("nsrv")) return m->serviceCount;
  if (selector == C("srvc")) return m->service;
  if (selector == C("extn")) return std::int32_t(m->externalAddress);
  if (selector == C("merr")) return m->lastError;
  if (selector == C("mapd")) return m->mapped ? 1 : 0;
  if (selector == C("ldur")) return m->lease;
  if (selector == C("host")) return std::int32_t(m->remoteHost);
  if (selector == C("extp")) return m->externalPort;
  if (selector == C("intp")) return m->internalPort;
  if (selector == C("macr")) return m->sequence ? 1 : 0;
  return -1;
}

int ProtoUpnpText(ProtoUpnp* m, std::uint32_t selector, int index, char* out, int size) {
  using pupp::C;
  const char* t = nullptr;
  if (selector == C("locn")) t = m->location;
  if (selector == C("base")) t = m->base;
  if (selector == C("udn ")) t = m->udn;
  if (selector == C("desc")) t = m->description;
  if (index >= 0 && index < m->serviceCount) {
    if (selector == C("styp")) t = m->services[index].type;
    if (selector == C("ctrl")) t = m->services[index].control;
    if (selector == C("scpd")) t = m->services[index].scpd;
  }
  if (!t || !out || size <= 0) return -1;
  NetStrCopy(out, t, size);
  return int(std::strlen(out));
}

void ProtoUpnpSsdpTarget(std::uint32_t* address, int* port) {
  if (address) *address = pupp::g_ssdpAddress.load();
  if (port) *port = pupp::g_ssdpPort.load();
}
