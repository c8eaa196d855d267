#pragma once
// Connects this machine to one other machine for a two-player match
// without the connection factory: a direct attempt through the core's
// connection manager (the host listens, the client connects), an optional
// confirmation exchange, the traversal service when the direct attempt
// fails, then the set-up synchronisations and the voice connection. One
// update call per frame advances the state machine.
//
// Nothing in the engine starts a connector yet: the caller fills the peer
// address, port and host flag, attempts the first connection and enters
// state 1. State 9 moves straight to 12; the voice path through the
// traversal service (states 10 and 11) is not reached.
#include <cstdint>

#include "engine/bridge/net/packets.h"

struct ProtoCross;

namespace SoccerNet {

class ConnectionManager;

constexpr std::uint32_t kTypeConfirm = FourCC("cfrm");
constexpr int kConfirmBytes = 7;
constexpr char kConfirmText[kConfirmBytes] = "PWCONF";
constexpr std::uint32_t kConfirmMs = 5000;
constexpr int kConfirmPool = 8;
constexpr int kTraversalGamePort = 3658;
constexpr const char* kTraversalGameName = "ORBA2005";

// The core hands its connection manager over at creation.
void PeerConnectorSetConnections(ConnectionManager* connections);
ConnectionManager* PeerConnectorConnections();

// The traversal wrapper: one client, a deadline and the peer found.
struct Crossgate {
  ProtoCross* client = nullptr;
  std::uint32_t deadline = 0;
  std::uint32_t peerAddress = 0;
  int peerPort = 0;
  ~Crossgate();
  // service: "host" or "host:port" (empty: the engine's setting).
  void Open(const char* service, const char* session, int port, std::uint32_t timeoutMs);
  // 0 not yet, 1 (or more) found, -1 failed or timed out.
  int Update();
  static Crossgate& Process();
};

class PeerConnector {
 public:
  virtual ~PeerConnector();
  virtual void SynchronizeMachines() = 0;
  virtual void SynchronizeSettings() = 0;
  virtual std::uint32_t GetDirectTimeout() = 0;
  virtual std::uint32_t GetTraversalConnectTimeout() = 0;
  virtual std::uint32_t GetConfirmTimeout() = 0;
  virtual std::uint32_t GetCrossgateTimeout() = 0;
  virtual bool UsesCrossgate() = 0;
  virtual bool UsesVoice() = 0;
  virtual bool IsAvailable() = 0;

  void Update();
  bool AttemptConnection();

  char crossgateAddress[128] = {};
  char session[32] = {};
  int state = 0;
  std::uint32_t connectDeadline = 0;
  std::uint32_t peerAddress = 0;
  int peerPort = 0;
  std::uint32_t voiceAddress = 0;
  int voicePort = 0;
  int connection = -1;
  bool hostFlag = false;
  bool crossgateSucceeded = false;
  bool confirmSent = false;
  std::uint32_t confirmDeadline = 0;
  bool confirmStarted = false;
  bool waitForConfirmation = false;

  // Tests: another connection manager or traversal wrapper than the
  // process's (null: the process's).
  ConnectionManager* connectionsOverride = nullptr;
  Crossgate* crossgateOverride = nullptr;

 private:
  ConnectionManager* Connections();
  Crossgate& Traversal();
  int PollConnection();
  int Confirmation();
  int TraversalResult(bool voice);
  int VoiceConnection();
  PacketManager* confirmPackets_ = nullptr;
  ConnectionManager* confirmFor_ = nullptr;
};

}  // namespace SoccerNet
