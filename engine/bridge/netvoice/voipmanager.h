#pragma once
// The VoIP manager: voice between the players of a match over one UDP
// socket and a fixed set of voice connections, each to one peer, with a
// small connect exchange, pings every 500 ms, time-outs and voice packets.
// A worker thread serves the network and the audio side every 20 ms under
// the manager's lock. One manager per process.
#include <cstdint>

#include "engine/bridge/netvoice/voipaudio.h"

// Status bits of a connection.
constexpr int kVoipConnected = 0x01, kVoipTalking = 0x02, kVoipBothWays = 0x04, kVoipReceived = 0x08,
              kVoipClosed = 0x80;
constexpr int kVoipConnectBytes = 37, kVoipPingBytes = 12, kVoipDisconnectBytes = 16, kVoipVoiceHeader = 10,
              kVoipReceiveBytes = 1032, kVoipDefaultPort = 6000;
constexpr std::uint32_t kVoipControlMs = 500, kVoipConnectingMs = 10000, kVoipDefaultTimeoutMs = 15000,
                        kVoipWorkerMs = 20, kVoipReceivePeriodMs = 5000;
// Manager flags.
constexpr std::uint32_t kVoipFlagConnecting = 0x20, kVoipFlagSent = 0x100;

struct VoipManager;

VoipManager* VoipManagerOpen(int capacity);
VoipManager* VoipManagerGet();
void VoipManagerClose(VoipManager* m);
void VoipManagerSetName(VoipManager* m, const char* name);
// The connection index, or -1 no socket, -2 the local port differs from
// the bound one, -3 no slot (or the peer's name is already connected).
// address and ports in host order.
int VoipManagerConnect(VoipManager* m, int index, const char* peerName, std::uint32_t address, int remotePort,
                       int localPort, std::uint32_t peerId, std::uint32_t pair);
// An index, or -2 for all.
void VoipManagerDisconnect(VoipManager* m, int index);
// -2 the OR over all; out of range INT32_MIN.
int VoipManagerStatus(VoipManager* m, int index);
// "from", "micr", "spkr" masks, "lprt" the bound port, "sock" 1 while a
// socket is open, "idev"/"odev" with -1 the number of listed devices, with
// an index 0 when that device's record was copied into out (-1 when not
// listed); -1 for others.
int VoipManagerInfo(VoipManager* m, std::uint32_t selector, int value, void* out = nullptr, int size = 0);
// "micr" the talk switch, "qual" to the codec, "time" the connection
// time-out; others to the audio side.
int VoipManagerSetOption(VoipManager* m, std::uint32_t selector, int value);

// What tests read of a connection: the peer's port that replies go to, the
// address its packets come from (host order; 0 none yet), its state.
struct VoipConnectionView {
  int state;
  int peerPort;
  std::uint32_t sourceAddress;
  int sourcePort;
  std::uint8_t peerVoiceOn;
  char name[20];
};
bool VoipManagerInspect(VoipManager* m, int index, VoipConnectionView* view);
VoipAudio* VoipManagerAudio(VoipManager* m);
// For fuzzing: one datagram as if received from that address and port
// (host order).
void VoipManagerDatagram(VoipManager* m, const void* data, int length, std::uint32_t address, int port);
