#pragma once
// The UDP comm transport: a reliable, ordered packet channel and a separate
// unreliable one over one UDP socket per local port, with cumulative
// acknowledgements, go-back-N resending, bundling, redundant resending of
// recent packets, a keyed connect handshake and NAT-friendly port learning.
// Every transport of the process is served by one receive step.
#include "engine/bridge/netlib/commtransport.h"

// Link states (what GetState reports is coarser).
enum CommUDPState { kUdpFailed = 0, kUdpIdle = 1, kUdpConnecting = 2, kUdpListening = 3, kUdpOpen = 4, kUdpClosed = 5 };

// Sequence words of the datagram header.
constexpr std::uint32_t kUdpConnectRequest = 1, kUdpConnectAccepted = 2, kUdpDisconnect = 3, kUdpResendRequest = 4,
                        kUdpProbe = 5, kUdpFirstUnreliable = 128, kUdpFirstReliable = 256;
constexpr int kUdpHeader = 8;
constexpr int kUdpSlotHeader = 16;
// The send window and the bundle's limits.
constexpr int kUdpWindow = 2048, kUdpIdleBudget = 256, kUdpBundleBytes = 1256, kUdpBundlePackets = 8,
              kUdpSmallPacket = 250, kUdpRedundantBytes = 64;
constexpr std::uint32_t kUdpIdleSendMs = 250, kUdpConnectRetryMs = 1000, kUdpSilenceMs = 120000,
                        kUdpSilenceSendMs = 2000, kUdpTickEventMs = 250, kUdpAckDelayMs = 100,
                        kUdpAckIdleMs = 2500, kUdpPeriodMs = 100;
// Free input slots an unreliable packet needs beyond this many.
constexpr int kUdpUnreliableReserve = 4;

// What tests read of a transport's inner state.
struct CommUDPView {
  int state;
  std::int32_t key;
  int inputQueued, outputQueued, outputUnsent;
  std::uint32_t expected, nextSend;
  SOCKADDR peer;
};
bool CommUDPInspect(CommTransport* t, CommUDPView* view);
// The redundancy cap, one value for the process.
int CommUDPRedundancyCap();
// A bundle's packets, oldest first: the offsets and lengths within the
// payload and their count, or -1 when the length bytes do not add up.
// `appended` is the count the sequence word's top 4 bits give.
int CommUDPSplitBundle(const std::uint8_t* payload, int length, int appended, int* offsets, int* lengths);
