#pragma once
// The client of the NAT-traversal service: over HTTP it asks the service
// for the address under which the peer of a session can be reached; while
// the service is still learning the two address translations it names
// addresses to fire UDP probes at, and the client asks again. The outcome
// of the connection is reported back to the service.
//
// Probes go only to the addresses the service names, and only for usable
// blocks; with an empty service host a request fails at once and nothing
// is sent.
#include <cstdint>

#include "engine/bridge/netlib/netsock.h"

struct ProtoCross;

// Exchange states.
enum ProtoCrossState { kCrossIdle = 0, kCrossAsking = 1, kCrossKnown = 2, kCrossFailed = 3, kCrossReporting = 4 };

constexpr int kCrossHttpTimeoutMs = 60000;
constexpr int kCrossAnswer = 1024;
constexpr int kCrossValue = 63, kCrossShortValue = 31;
constexpr int kCrossMinSends = 2, kCrossMaxSends = 31;
constexpr int kCrossReportBody = 128;

// The service's host and port. Null without memory.
ProtoCross* ProtoCrossOpen(const char* serviceHost, int servicePort, const char* gameFeatureId, const char* text);
// Closes the probe socket (a taken-over game socket is left open) and the
// HTTP client.
void ProtoCrossClose(ProtoCross* client);
// Asks for the peer's address with this machine's address and `ownPort`.
int ProtoCrossRequest(ProtoCross* client, int ownPort, const char* sessionId);
// As ProtoCrossRequest from the caller's game socket: its bound port is the
// own port, and probes whose source port is that port leave from it.
int ProtoCrossRequestOnSocket(ProtoCross* client, NetSocket* socket, const char* sessionId);
void ProtoCrossPoll(ProtoCross* client);
// 0 while asking or reporting; 1 with the peer's address (host order) and
// port; -1 otherwise. The client is idle again after 1 or -1.
int ProtoCrossComplete(ProtoCross* client, std::uint32_t* peerAddress, int* peerPort);
// result 0 "connected", 1 "failed"; a latency below 0 is left out. 0, or -1.
int ProtoCrossReport(ProtoCross* client, int result, int latency);
// "time": the HTTP timeout. 0, or -1.
int ProtoCrossSetOption(ProtoCross* client, std::uint32_t selector, int value);
// "idle" 1 when idle; "time" the HTTP timed-out flag; others -1.
int ProtoCrossGetInfo(ProtoCross* client, std::uint32_t selector);
int ProtoCrossState(ProtoCross* client);
// The next port a probe socket without a block source port binds to.
int ProtoCrossNextProbePort(ProtoCross* client);
