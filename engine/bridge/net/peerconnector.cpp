// The peer connector and the traversal wrapper.
#include "engine/bridge/net/peerconnector.h"

#include <cstdlib>
#include <cstring>

#include "engine/bridge/net/connections.h"
#include "engine/bridge/net/dazuri.h"
#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netproto/protocross.h"

namespace SoccerNet {

namespace {
ConnectionManager*& Handed() {
  static ConnectionManager* connections = nullptr;
  return connections;
}
}  // namespace

void PeerConnectorSetConnections(ConnectionManager* connections) { Handed() = connections; }
ConnectionManager* PeerConnectorConnections() { return Handed(); }

// ---- traversal wrapper ----------------------------------------------------------

Crossgate::~Crossgate() {
  if (client) ProtoCrossClose(client);
}

Crossgate& Crossgate::Process() {
  static Crossgate wrapper;
  return wrapper;
}

void Crossgate::Open(const char* service, const char* sessionText, int port, std::uint32_t timeoutMs) {
  if (!client) {
    if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
    const char* text = service && *service ? service : ORBA::Dazuri::GetCrossgateServerAddress();
    char host[128];
    NetStrCopy(host, text ? text : "", int(sizeof host));
    int servicePort = kTraversalGamePort;
    if (char* colon = std::strchr(host, ':')) {
      *colon = 0;
      const int p = std::atoi(colon + 1);
      if (p > 0 && p < 65536) servicePort = p;
    } else if (!(service && *service) && ORBA::Dazuri::GetCrossgateServerPort() > 0) {
      servicePort = ORBA::Dazuri::GetCrossgateServerPort();
    }
    client = ProtoCrossOpen(host, servicePort, kTraversalGameName, sessionText ? sessionText : "");
  }
  peerAddress = 0;
  peerPort = 0;
  deadline = Tick() + timeoutMs;
  if (client) {
    char id[64];
    NetPrintf(id, int(sizeof id), "%s-%d", sessionText ? sessionText : "", port);
    ProtoCrossRequest(client, port, id);
  }
}

int Crossgate::Update() {
  if (!client) return -1;
  ProtoCrossPoll(client);
  std::uint32_t address = 0;
  int port = 0;
  int r = ProtoCrossComplete(client, &address, &port);
  peerAddress = address;
  peerPort = port;
  if (r > 0) {
    Trace("Crossgate::Update: Result = %d, Address = %08x:%d \n", r, unsigned(address), port);
  } else if (r < 0) {
    Trace("Crossgate::Update: ProtoCrossComplete failed \n");
    peerAddress = 0, peerPort = 0;
  } else if (deadline < Tick()) {
    Trace("Crossgate::Update: Crossgate timedout! \n");
    peerAddress = 0, peerPort = 0;
    r = -1;
  }
  return r;
}

// ---- connector --------------------------------------------------------------------

PeerConnector::~PeerConnector() { delete confirmPackets_; }

ConnectionManager* PeerConnector::Connections() {
  return connectionsOverride ? connectionsOverride : PeerConnectorConnections();
}

Crossgate& PeerConnector::Traversal() { return crossgateOverride ? *crossgateOverride : Crossgate::Process(); }

bool PeerConnector::Start(std::uint32_t address, int port, bool host, bool confirm, const char* sessionText,
                          int voicePortOwn) {
  if (Running()) return false;
  peerAddress = address;
  peerPort = port;
  hostFlag = host;
  waitForConfirmation = confirm;
  ownVoicePort = voicePortOwn;
  voiceAddress = address;
  voicePort = voicePortOwn;
  NetStrCopy(session, sessionText && *sessionText ? sessionText : ORBA::Dazuri::GetGameFeatureId(),
             int(sizeof session));
  crossgateSucceeded = confirmSent = confirmStarted = false;
  connection = -1;
  state = 1;
  return AttemptConnection();
}

bool PeerConnector::AttemptConnection() {
  ConnectionManager* m = Connections();
  if (!m) {
    Trace("No connection manager set!\n");
    return false;
  }
  m->DisconnectAll();
  m->OpenService(1);
  Trace("PeerConnector: Attempting connection to %08x on port %d and isHost=%d \n", unsigned(peerAddress), peerPort,
        int(hostFlag));
  const std::uint32_t now = Tick();
  connectDeadline = now + (state == 1 ? GetDirectTimeout() : state == 5 ? GetTraversalConnectTimeout() : 0);
  connection = hostFlag ? m->Listen(peerAddress, peerPort) : m->Connect(peerAddress, peerPort);
  const bool valid = connection >= 0;
  if (valid && waitForConfirmation) m->SetEnabled(false);
  return valid;
}

int PeerConnector::PollConnection() {
  ConnectionManager* m = Connections();
  if (!m) return 2;
  if (m->PollConnect(connection)) {
    Trace("Connected! \n");
    return 1;
  }
  if (connectDeadline < Tick()) {
    m->DisconnectAll();
    Trace("Connection timedout! \n");
    return 2;
  }
  return 0;
}

int PeerConnector::Confirmation() {
  ConnectionManager* m = Connections();
  if (!m) return 2;
  if (!confirmPackets_ || confirmFor_ != m) {
    // A small pool of its own: the confirmation is one packet each way.
    delete confirmPackets_;
    confirmPackets_ = new PacketManager(*m, kConfirmPool);
    confirmFor_ = m;
  }
  if (!confirmStarted) {
    confirmStarted = true;
    confirmSent = false;
    confirmDeadline = Tick() + kConfirmMs;
  }
  confirmPackets_->Update();
  if (hostFlag) {
    if (!confirmSent) {
      confirmSent = true;
      if (!confirmPackets_->Send(kTypeConfirm, kConfirmText, kConfirmBytes, -1)) return 2;
      confirmPackets_->Flush();
    }
    if (confirmPackets_->GetOutgoingCount() > 0) return 0;
    m->SetEnabled(true);
    return 1;
  }
  if (confirmPackets_->HasPacket(kTypeConfirm)) {
    char text[8] = {};
    confirmPackets_->Receive(kTypeConfirm, text, int(sizeof text), -1);
    if (std::memcmp(text, kConfirmText, kConfirmBytes) == 0) {
      m->SetEnabled(true);
      return 1;
    }
  }
  return confirmDeadline < Tick() ? 2 : 0;
}

int PeerConnector::TraversalResult(bool voice) {
  Crossgate& g = Traversal();
  const int r = g.Update();
  if (r == 0) return 0;
  if (g.peerAddress == 0) {
    Trace("Crossgate Failed! \n");
    return 2;
  }
  Trace("Crossgate Successful! \n");
  crossgateSucceeded = true;
  if (voice) {
    voiceAddress = g.peerAddress;
    voicePort = g.peerPort;
    Trace("Crossgate for voip succeeded! \n");
  } else {
    peerAddress = g.peerAddress;
    peerPort = g.peerPort;
    Trace("Crossgate for connection succeeded! \n");
    AttemptConnection();
  }
  return 1;
}

int PeerConnector::VoiceConnection() {
  ConnectionManager* m = Connections();
  return m && m->ConnectVoice(voiceAddress, voicePort, ownVoicePort) ? 1 : 2;
}

void PeerConnector::Update() {
  auto go = [this](int result, int success, int failure) {
    if (result == 1) state = success;
    else if (result == 2) state = failure;
  };
  switch (state) {
    case 0:
    case 13:
    case 14:
      return;
    case 1:
      confirmStarted = false;
      go(PollConnection(), waitForConfirmation ? 2 : 3, UsesCrossgate() ? 4 : 14);
      return;
    case 2:
      go(Confirmation(), 3, 14);
      return;
    case 3:
      SynchronizeMachines();
      SynchronizeSettings();
      state = UsesVoice() ? 8 : 12;
      return;
    case 4:
      Traversal().Open(crossgateAddress, session, peerPort, GetCrossgateTimeout());
      Trace("PeerConnector: Crossgate is open!\n");
      state = 5;
      return;
    case 5:
      go(TraversalResult(false), 6, 14);
      return;
    case 6:
      go(PollConnection(), 7, 14);
      return;
    case 7:
      SynchronizeMachines();
      SynchronizeSettings();
      state = UsesVoice() ? 9 : 12;
      return;
    case 8:
      go(VoiceConnection(), 12, UsesCrossgate() ? 9 : 12);
      return;
    case 9:
      // The direct voice attempt failed: the service finds the peer's
      // outside voice port as it found the game port.
      Traversal().Open(crossgateAddress, session, ownVoicePort, GetCrossgateTimeout());
      Trace("PeerConnector: Crossgate is open!\n");
      state = 10;
      return;
    case 10:
      go(TraversalResult(true), 11, 12);
      return;
    case 11:
      go(VoiceConnection(), 12, 12);
      return;
    case 12: {
      SynchronizeMachines();
      ConnectionManager* m = Connections();
      state = m && m->IsConnected(connection) ? 13 : 14;
      return;
    }
    default:
      Trace("Invalid connection state!\n");
      return;
  }
}

}  // namespace SoccerNet
