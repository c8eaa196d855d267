#pragma once
// Connects this machine to one other machine for a two-player match
// without the connection factory: a direct attempt through the core's
// connection manager (the host listens, the client connects), an optional
// confirmation exchange, the traversal service when the direct attempt
// fails, then the set-up synchronisations and the voice connection. One
// update call per frame advances the state machine.
//
// Start stores the peer, makes the first attempt and enters state 1; the
// online module starts its connector in direct-IP play (see dazuri.h) and
// steps it every frame. Voice goes straight to the peer's voice port
// first (state 8); when that fails and the traversal service is in use,
// the service is asked for the peer's voice address (states 9 to 11).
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
// The voice port of both machines on the direct path; the traversal
// service maps it to the peer's outside port.
constexpr int kConnectorVoicePort = 6000;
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
  // Fills the peer (host order), the host and confirmation flags and the
  // traversal session text (empty: the game feature id), clears what a
  // previous attempt left, attempts the first connection and enters state
  // 1. Voice goes to the peer's address on the voice port. Answers whether
  // the attempt was made; a refused one still runs to the traversal
  // service or to failure. Refused (false, state unchanged) while a
  // previous start has not come to rest in 13 or 14.
  bool Start(std::uint32_t address, int port, bool host, bool confirm, const char* sessionText,
             int ownVoicePort = kConnectorVoicePort);
  bool Running() const { return state != 0 && state != 13 && state != 14; }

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
  // This machine's voice port: asked of the traversal service in state 9,
  // and the local port of the voice connection.
  int ownVoicePort = kConnectorVoicePort;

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
