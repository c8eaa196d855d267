#pragma once
// UPnP port mapping: the home router is found by SSDP discovery of a WAN
// connection device, its description names the connection services, and
// SOAP actions of one of them add, read and delete the mapping of the
// game port. One command at a time, driven by polling; one module per
// process, counted by its opens.
//
// Discovery goes to the SSDP target set with ProtoUpnpSetSsdpTarget
// (127.0.0.1:1900 until then, so that nothing leaves the machine; a home
// network wants 239.255.255.250:1900), and SOAP goes only to the device
// that answered: control addresses elsewhere are not used.
#include <cstdint>

struct ProtoUpnp;

enum ProtoUpnpState {
  kUpnpIdle = 0,
  kUpnpDiscovering,
  kUpnpDescription,
  kUpnpServiceDescription,
  kUpnpQueryVariable,
  kUpnpExternalAddress,
  kUpnpGetMapping,
  kUpnpDeleteMapping,
  kUpnpAddMapping,
};

constexpr int kUpnpUrl = 127, kUpnpText = 63, kUpnpServices = 4;
constexpr int kUpnpDatagram = 1024, kUpnpRingDepth = 4;
constexpr std::uint32_t kUpnpDiscoveryRepeatMs = 15000;
constexpr int kUpnpDefaultPort = 3658, kUpnpDefaultLease = 14400;

ProtoUpnp* ProtoUpnpOpen();
ProtoUpnp* ProtoUpnpGet();
void ProtoUpnpRelease(ProtoUpnp* module);
// Settings at any time: "abrt", "extp", "intp", "port", "host", "ldur",
// "spam". Commands, refused while one runs: "macr" with "addp" or "test"
// (value: the sequence's code), "disc", "desc", "sdsc", "aprt", "dprt",
// "gadr", "ggpt", "gprt", "gvar" (text: the variable). 0, or -1.
int ProtoUpnpCommand(ProtoUpnp* module, std::uint32_t command, std::int32_t value, const char* text);
void ProtoUpnpPoll(ProtoUpnp* module);
// "stat" command state, "dscv" device found, "nsrv" services, "srvc" the
// service in use, "extn" external address (host order), "merr" last UPnP
// error, "mapd" mapping exists, "ldur", "host", "extp", "intp", "macr" 1
// while a sequence runs. -1 otherwise.
std::int32_t ProtoUpnpStatus(ProtoUpnp* module, std::uint32_t selector);
// Copies: "locn" location, "base" URL base, "udn", "desc" the device's
// text, "styp"/"ctrl"/"scpd" of service `index`. -1 when absent.
int ProtoUpnpText(ProtoUpnp* module, std::uint32_t selector, int index, char* out, int size);
// Where discovery datagrams go (host order); 0 keeps 127.0.0.1 and 1900.
void ProtoUpnpSetSsdpTarget(std::uint32_t address, int port);
void ProtoUpnpSsdpTarget(std::uint32_t* address, int* port);
