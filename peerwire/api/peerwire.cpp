#include "peerwire/api/peerwire.h"

#include "peerwire/comm/comm.h"
#include "peerwire/comm/hpserver.h"
#include "peerwire/comm/settings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace {
// Handles handed out and not yet destroyed: anything else is treated as null.
std::mutex gHandlesLock;
std::set<void*> gHandles;

void Remember(void* h) {
  std::lock_guard<std::mutex> g(gHandlesLock);
  gHandles.insert(h);
}
bool Forget(void* h) {
  std::lock_guard<std::mutex> g(gHandlesLock);
  return gHandles.erase(h) != 0;
}
SSComm* Live(void* h) {
  if (h == nullptr) return nullptr;
  std::lock_guard<std::mutex> g(gHandlesLock);
  return gHandles.count(h) != 0 ? static_cast<SSComm*>(h) : nullptr;
}
// Relay servers are connectors too, but take the relay exports only.
std::set<void*> gRelayServers;
std::set<void*> gHolepunchingServers;

PeerWire::PEERWIRE_SSSESSION_NETWORK_INFO ToExport(const SSNetworkInfoRecord& r) {
  PeerWire::PEERWIRE_SSSESSION_NETWORK_INFO out;
  static_assert(sizeof out == sizeof r);
  std::memcpy(&out, &r, sizeof out);
  return out;
}

int ExportedState(SSComm* c, int index) {
  SSSession* s = c->FindSession(index);
  if (s == nullptr) return 0;
  std::int32_t st = s->state.load();
  if (index == c->LocalIndex() && st < SESSION_STATE_CONNECTED) st = SESSION_STATE_CONNECTED;
  switch (st) {
    case SESSION_STATE_LOADING_TIMEOUT: return 1;
    case SESSION_STATE_CONNECTING:
    case SESSION_STATE_HOLE_PUNCHING: return 2;
    case SESSION_STATE_OFFLINE: {
      std::int32_t mode = s->linkMode.load();
      if (mode == SS_LINK_DIRECT || mode == SS_LINK_RELAY) return 2;
      return mode == SS_LINK_FAILED ? 3 : 0;
    }
    case SESSION_STATE_CONFIRMCONNECTED:
    case SESSION_STATE_CONNECTED: return 5;
    case SESSION_STATE_GET_INITIALNETWORKINFO: return 6;
    case SESSION_STATE_FINISH_GET_INITIALNETWORKINFO: return 7;
    case SESSION_STATE_WAIT_FOR_LOADING: return 8;
    case SESSION_STATE_FINISH_LOADING: return 9;
    case SESSION_STATE_SYNCHRONIZING: return 10;
    case SESSION_STATE_PAUSE_SYNCHRONIZING: return 11;
    case SESSION_STATE_DISCONNECTING: return 12;
    case SESSION_STATE_EXITED: return 13;
    default: return 0;
  }
}

SSAddress FromNetworkOrder(std::uint32_t addressNet, std::uint32_t port) {
  return SSAddress(SSSwap32(addressNet), static_cast<std::uint16_t>(port));
}
}  // namespace

namespace PeerWire {

int Create(void** out, PEERWIRE_CONFIG config, bool) {
  if (out == nullptr) return 0;
  if (StartNetwork() != S_OK) return 0;
  auto* c = new SSComm;
  SSCommConfig cc;
  cc.channelId = config.channelId;
  cc.local = SSAddress(config.localAddress, static_cast<std::uint16_t>(config.localPort));
  cc.mainTcp = FromNetworkOrder(config.mainAddress, config.mainTcpPort);
  cc.mainUdp = FromNetworkOrder(config.mainAddress, config.mainUdpPort);
  cc.subTcp = FromNetworkOrder(config.subAddress, config.subTcpPort);
  cc.subUdp = FromNetworkOrder(config.subAddress, config.subUdpPort);
  cc.directTimeout = config.directTimeout;
  cc.relayTimeout = config.relayTimeout;
  cc.tolerateTcpFailure = config.tolerateTcpFailure != 0;
  cc.tcpLink = config.tcpLink != 0;
  if (c->Create(cc) != S_OK) {
    c->Close(true);
    delete c;
    StopNetwork();
    return 0;
  }
  Remember(c);
  *out = c;
  return 1;
}

int Destroy(void* handle, bool silent) {
  SSComm* c = Live(handle);
  if (c == nullptr || !Forget(handle)) return 0;
  c->Close(silent);
  delete c;
  StopNetwork();
  return 1;
}

int SetCallbackFunc(void* handle, PEERWIRE_CALLBACK callback) {
  SSComm* c = Live(handle);
  if (c == nullptr) return 0;
  c->callback = reinterpret_cast<SSComm::Callback>(callback);
  return 1;
}

int SetRelayServerAddr(void* handle, const char* host, int port, bool noHolePunching) {
  SSComm* c = Live(handle);
  if (c == nullptr) return 0;
  c->SetRelayServerAddr(SSAddress(host, port), noHolePunching);
  return 1;
}

int AddPeer(void* handle, int session, const char* user, std::uint32_t address, int port, bool isLocal) {
  SSComm* c = Live(handle);
  if (c == nullptr || c->Channel() == nullptr) return 0;
  c->WriteLog(true, "PeerWire,AddPeer,session=%d,user=%s,islocal=%d", session, user != nullptr ? user : "",
              isLocal ? 1 : 0);
  return c->AddSession(c->Channel()->Id(), session, SSAddress(address, static_cast<std::uint16_t>(port)), user,
                       isLocal) == S_OK
             ? 1
             : 0;
}

int RemovePeer(void* handle, int session) {
  SSComm* c = Live(handle);
  if (c == nullptr) return 0;
  c->WriteLog(true, "RemovePeer - %d", session);
  if (c->Channel() == nullptr) return 0;
  return c->RemoveSession(c->Channel()->Id(), session) == S_OK ? 1 : 0;
}

int RemovePeerByName(void* handle, const char* user) {
  SSComm* c = Live(handle);
  if (c == nullptr) {
    std::printf(" cannot remove peer by name connector is null\n");
    return 0;
  }
  if (c->Channel() == nullptr) {
    std::printf(" cannot remove peer by name channel is null\n");
    return 0;
  }
  c->WriteLog(true, "PeerWire,RemovePeerByName,user=%s", user != nullptr ? user : "");
  SSSession* s = c->FindSessionByName(user);
  if (s == nullptr) {
    std::printf(" cannot remove peer by name session does not exist\n");
    return 0;
  }
  int index = s->id.load();
  std::printf("remove session [%d][%s]\n", index, s->UserName());
  if (c->RemoveSession(c->Channel()->Id(), index) != S_OK) {
    std::printf(" cannot remove peer by name remove session failed\n");
    return 0;
  }
  return 1;
}

int RemoveAllPeers(void* handle) {
  SSComm* c = Live(handle);
  if (c == nullptr) return 0;
  c->WriteLog(true, "RemoveAllPeers");
  if (c->Channel() == nullptr) return 0;
  return c->RemoveAllSessions(c->Channel()->Id()) == S_OK ? 1 : 0;
}

int UpdateChannel(void** handle, std::uint32_t channelId) {
  if (handle == nullptr) return 0;
  SSComm* c = Live(*handle);
  if (c == nullptr) return 0;
  SSChannel* ch = c->Channel();
  if (ch != nullptr && ch->Id() != channelId) c->ChangeChannel(channelId);
  return 1;
}

PEERWIRE_STATE Process(void* handle) {
  SSComm* c = Live(handle);
  if (c == nullptr || c->Process() != S_OK) return 0;
  int s = c->CommState();
  return s > COMM_STATE_PAUSE_SYNCHRONIZING ? 0 : s;
}

// The phase steps report whether the connector took the step.
int StartGetInitialNetworkInfo(void* handle) {
  SSComm* c = Live(handle);
  return c != nullptr && c->StartGetInitialNetworkInfo() == S_OK ? 1 : 0;
}

PEERWIRE_SSSESSION_NETWORK_INFO GetSessionInitialNetworkInfo(void* handle, int session) {
  SSComm* c = Live(handle);
  return ToExport(c != nullptr ? c->SessionInitialNetworkInfo(session) : SSNetworkInfoRecord{});
}
PEERWIRE_SSSESSION_NETWORK_INFO GetSessionNetworkInfo(void* handle, int session) {
  SSComm* c = Live(handle);
  return ToExport(c != nullptr ? c->SessionNetworkInfo(session) : SSNetworkInfoRecord{});
}
PEERWIRE_SSSESSION_NETWORK_INFO GetSessionNetworkInfoByName(void* handle, const char* user) {
  SSComm* c = Live(handle);
  return ToExport(c != nullptr ? c->SessionNetworkInfoByName(user) : SSNetworkInfoRecord{});
}
void SetSessionNetworkInfoExitState(void* handle, int session, PEERWIRE_SESSION_EXIT_STATE state) {
  if (SSComm* c = Live(handle)) c->SetSessionNetworkInfoExitState(session, static_cast<std::int32_t>(state));
}

PEERWIRE_SESSION_STATE GetSessionState(void* handle, int session) {
  SSComm* c = Live(handle);
  return c != nullptr ? ExportedState(c, session) : 0;
}
PEERWIRE_SESSION_STATE GetSessionStateByName(void* handle, const char* user) {
  SSComm* c = Live(handle);
  if (c == nullptr) return 0;
  SSSession* s = c->FindSessionByName(user);
  return s != nullptr ? ExportedState(c, s->id.load()) : 0;
}

int StartLoading(void* handle) {
  SSComm* c = Live(handle);
  return c != nullptr && c->StartLoading() == S_OK ? 1 : 0;
}
int FinishLocalLoading(void* handle) {
  SSComm* c = Live(handle);
  return c != nullptr && c->FinishLocalLoading() == S_OK ? 1 : 0;
}
int CreateSync(void* handle, int inputSize, int repeatCount) {
  SSComm* c = Live(handle);
  return c != nullptr && c->CreateSync(inputSize, repeatCount) == S_OK ? 1 : 0;
}
int StartSync(void* handle) {
  SSComm* c = Live(handle);
  return c != nullptr && c->StartSync() == S_OK ? 1 : 0;
}
int PauseSync(void* handle) {
  SSComm* c = Live(handle);
  return c != nullptr && c->PauseSync() == S_OK ? 1 : 0;
}
PEERWIRE_SYNC_PROCESS_RESULT SyncProcess(void* handle) {
  SSComm* c = Live(handle);
  return c != nullptr ? c->SyncProcess() : 0;
}
int InputSyncData(void* handle, const void* input) {
  SSComm* c = Live(handle);
  return c != nullptr && c->InputSyncData(static_cast<const std::uint8_t*>(input)) == S_OK ? 1 : 0;
}
int InputSyncInfo(void* handle, std::uint32_t first, int second) {
  SSComm* c = Live(handle);
  if (c == nullptr || c->Channel() == nullptr || c->IsRelayServer()) return 0;
  return c->SendSyncInfo(first, static_cast<std::uint32_t>(second)) == S_OK ? 1 : 0;
}
int NextSyncData(void* handle, void* out, int& length) {
  SSComm* c = Live(handle);
  if (c == nullptr) return 0;
  int capacity = length > 0 ? length : 0;
  if (out != nullptr) std::memset(out, 0, static_cast<std::size_t>(capacity));
  int copied = -1;
  if (c->NextSyncData(static_cast<std::uint8_t*>(out), out != nullptr ? capacity : 0, copied) != S_OK) {
    if (out != nullptr) std::memset(out, 0, static_cast<std::size_t>(capacity));
    return 0;
  }
  if (copied >= 0) length = copied;
  return 1;
}
int WaitForSyncData(void* handle, int& session, int wait) {
  SSComm* c = Live(handle);
  if (c == nullptr) return 0;
  return c->WaitForSyncData(session, static_cast<DWORD>(wait < 0 ? 0 : wait)) == S_OK ? 1 : 0;
}
int GetSyncDataId(void* handle) {
  SSComm* c = Live(handle);
  auto b = c != nullptr ? c->SyncBuffer() : nullptr;
  return b ? static_cast<int>(b->syncId.load()) : 0;
}
int GetLocalSyncDataId(void* handle) {
  SSComm* c = Live(handle);
  auto b = c != nullptr ? c->SyncBuffer() : nullptr;
  return b ? static_cast<int>(b->localSyncId.load()) : 0;
}
int GetSyncDataCount(void* handle) {
  SSComm* c = Live(handle);
  return c != nullptr ? c->GetSyncDataCount() : 0;
}
int GetGapBetweenLocalAndSync(void* handle) {
  SSComm* c = Live(handle);
  auto b = c != nullptr ? c->SyncBuffer() : nullptr;
  return b ? static_cast<int>(b->Gap()) : 0;
}
int GetRepeatCount(void* handle) {
  SSComm* c = Live(handle);
  auto b = c != nullptr ? c->SyncBuffer() : nullptr;
  return b ? b->repeatCount.load() : 0;
}
int SetSyncBufferSize(void* handle, int frames) {
  SSComm* c = Live(handle);
  if (c == nullptr || !c->SyncBuffer()) return 0;
  c->SetSyncBufferSize(frames);
  return 1;
}
int GetSyncBufferSize(void* handle) {
  SSComm* c = Live(handle);
  auto b = c != nullptr ? c->SyncBuffer() : nullptr;
  return b ? static_cast<int>(b->bufferSize.load()) : 0;
}
void ProcessDesync(void* handle) {
  if (SSComm* c = Live(handle)) c->SendDesync();
}
// These two answer the send step's success code, 0, whatever happened:
// hosts read nothing from them.
int Chat(void* handle, bool flag, int value, const char* name, const char* message) {
  SSComm* c = Live(handle);
  if (c != nullptr && c->Channel() != nullptr) c->Chat(flag, value, name, message);
  return 0;
}
int ReportStatsByQuery(void* handle, const char* query) {
  SSComm* c = Live(handle);
  if (c != nullptr && c->UdpSocket() != nullptr) c->ReportStatsByQuery(query);
  return 0;
}
int WriteLog(void* handle, bool stream, const char* format, ...) {
  SSComm* c = Live(handle);
  if (c == nullptr || format == nullptr) return 0;
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  c->Log().Write(stream, text);
  return 1;
}

}  // namespace PeerWire

namespace SSRelayServer {

int Create(void** out, SSRELAY_SERVER_CONFIG config) {
  if (out == nullptr) return 0;
  if (StartNetwork() != S_OK) return 0;
  auto* c = new SSComm;
  SSCommConfig cc;
  cc.local = SSAddress(config.address, static_cast<std::uint16_t>(config.port));
  cc.directTimeout = cc.relayTimeout = 10000;
  cc.relayServer = true;
  cc.tcpLink = true;
  const SSServerSettings settings = SSServerSettings::FromEnvironment();
  c->SetRelayLimits(settings.maxRelayGroups, settings.relayGroupExpiry);
  if (c->Create(cc) != S_OK) {
    c->Close(true);
    delete c;
    StopNetwork();
    return 0;
  }
  Remember(c);
  {
    std::lock_guard<std::mutex> g(gHandlesLock);
    gRelayServers.insert(c);
  }
  *out = c;
  return 1;
}

int Destroy(void* handle) {
  {
    std::lock_guard<std::mutex> g(gHandlesLock);
    if (gRelayServers.erase(handle) == 0) return 0;
  }
  return PeerWire::Destroy(handle, false);
}

int DestroyUnusedChannels(void* handle, int age) {
  {
    std::lock_guard<std::mutex> g(gHandlesLock);
    if (gRelayServers.count(handle) == 0) return 0;
  }
  SSComm* c = Live(handle);
  if (c == nullptr) return 0;
  c->CleanupRelayGroups(static_cast<DWORD>(age < 0 ? 0 : age));
  return 1;
}

}  // namespace SSRelayServer

namespace SSHolepunching {

int Create(void** out, PEERWIRE_SERVER_CONFIG config) {
  if (out == nullptr) return 0;
  auto* server = new SSHolepunchingServer;
  SSHolepunchingConfig c;
  c.tcpAddress = config.tcpAddress;
  c.tcpPort = config.tcpPort;
  c.udpAddress = config.udpAddress;
  c.udpPort = config.udpPort;
  c.mainFlag = config.mainFlag;
  c.acceptCount = config.acceptCount;
  // The server starts (and at its end stops) the socket layer itself.
  if (server->Create(c) != S_OK) {
    delete server;
    return 0;
  }
  {
    std::lock_guard<std::mutex> g(gHandlesLock);
    gHolepunchingServers.insert(server);
  }
  *out = server;
  return 1;
}

int Destroy(void* handle) {
  {
    std::lock_guard<std::mutex> g(gHandlesLock);
    if (gHolepunchingServers.erase(handle) == 0) return 1;
  }
  delete static_cast<SSHolepunchingServer*>(handle);
  return 1;
}

}  // namespace SSHolepunching
