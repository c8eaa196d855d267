#pragma once
// The deployment values among the online defaults: the peer-play servers
// and the two account names. Placeholders from the documentation address
// range; a deployment's settings file or command line replaces them.
inline constexpr const char* kCommHostAccount = "ob2host";
inline constexpr const char* kCommClientAccount = "ob2client";
inline constexpr const char* kCommLobbyServer = "192.0.2.50";
inline constexpr const char* kCommServerAlpha = "192.0.2.51";
inline constexpr const char* kCommServerBeta1 = "192.0.2.52";
inline constexpr const char* kCommServerBeta2 = "192.0.2.53";
inline constexpr const char* kCommServerProduction = "192.0.2.54";

// The network library's addresses. The probes are route questions only:
// nothing is ever sent to them, so both are documentation addresses. The
// LAN advertisements and broadcast datagrams stay on this machine
// (127.0.0.1) while the broadcast address is empty and its port 0; a real
// LAN wants "255.255.255.255" and 9999.
inline constexpr const char* kNetLocalProbe = "192.0.2.1";
inline constexpr const char* kNetPublicProbe = "198.51.100.1";
inline constexpr const char* kNetLanBroadcast = "";
inline constexpr int kNetLanBroadcastPort = 0;

// The protocol modules' addresses. UPnP discovery goes to the SSDP target:
// empty and 0 it is 127.0.0.1 port 1900, so nothing leaves the machine; a
// home network wants the SSDP group "239.255.255.250" and 1900. The
// traversal service has no built-in host: empty, a request fails at once.
// The CA file is trusted by the secure streams besides the system store.
inline constexpr const char* kNetSsdpTarget = "";
inline constexpr int kNetSsdpPort = 0;
inline constexpr const char* kCrossgateHost = "";
inline constexpr int kCrossgatePort = 3658;
// The match relay's negotiation server: empty until configured, so that
// nothing is contacted (the client sets it before a match).
inline constexpr const char* kRelayServerHost = "";
inline constexpr int kRelayServerPort = 1050;
inline constexpr const char* kNetSslCaFile = "";

// The serial lines that stand in for COM ports, and the Hayes-compatible
// modems that stand in for telephony devices: "NAME=device" items split by
// ";". Only listed devices are ever opened. No modem by default, so the
// modem transport is absent as on a machine without one.
inline constexpr const char* kNetSerialPorts = "COM1=/dev/ttyS0;COM2=/dev/ttyS1;COM3=/dev/ttyS2;COM4=/dev/ttyS3";
inline constexpr const char* kNetModemDevices = "";
