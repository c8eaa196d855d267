#pragma once
// The exported interface of the peer connector library: the connector
// (PeerWire), the hole-punching servers (SSHolepunching) and the relay
// server (SSRelayServer). Every export returns 1 for success and 0 for
// failure unless it returns a record, a state or a count; a null or unknown
// handle never faults.
#include <cstdint>

#define PEERWIRE_API __attribute__((visibility("default")))

namespace PeerWire {

struct PEERWIRE_CONFIG {
  std::uint32_t channelId;
  std::uint32_t localAddress;  // host order
  std::uint32_t localPort;
  std::uint32_t tcpLink;
  std::uint32_t mainAddress;   // network order
  std::uint32_t mainTcpPort;
  std::uint32_t mainUdpPort;
  std::uint32_t subAddress;    // network order
  std::uint32_t subTcpPort;
  std::uint32_t subUdpPort;
  std::uint32_t directTimeout;
  std::uint32_t relayTimeout;
  std::uint32_t tolerateTcpFailure;
};
static_assert(sizeof(PEERWIRE_CONFIG) == 52);

struct PEERWIRE_SSSESSION_NETWORK_INFO {
  std::uint32_t mean, largest, smallest, recentMean, recentLargest, recentSmallest, last, count;
  std::uint32_t lost;
  float lossRate;
  std::uint32_t bytesSent, bytesReceived;
  std::uint32_t publicAddress;
  std::uint16_t port1, port2;
  std::uint32_t exitState;
  std::uint32_t linkMode;
};
static_assert(sizeof(PEERWIRE_SSSESSION_NETWORK_INFO) == 64);

using PEERWIRE_SESSION_EXIT_STATE = std::uint32_t;
using PEERWIRE_STATE = int;
using PEERWIRE_SESSION_STATE = int;
using PEERWIRE_SYNC_PROCESS_RESULT = int;
using PEERWIRE_CALLBACK_COMMAND = int;

struct PEERWIRE_CHAT_MESSAGE {
  std::uint8_t flag;
  std::uint32_t value;
  char name[33];
  char text[129];
};
struct PEERWIRE_SYNC_INFO {
  std::uint32_t first;
  std::uint32_t second;
};

using PEERWIRE_CALLBACK = int (*)(void* handle, PEERWIRE_CALLBACK_COMMAND command, void* record);

PEERWIRE_API int Create(void** out, PEERWIRE_CONFIG config, bool unused);
PEERWIRE_API int Destroy(void* handle, bool silent);
PEERWIRE_API int SetCallbackFunc(void* handle, PEERWIRE_CALLBACK callback);
PEERWIRE_API int SetRelayServerAddr(void* handle, const char* host, int port, bool noHolePunching);
PEERWIRE_API int AddPeer(void* handle, int session, const char* user, std::uint32_t address, int port, bool isLocal);
PEERWIRE_API int RemovePeer(void* handle, int session);
PEERWIRE_API int RemovePeerByName(void* handle, const char* user);
PEERWIRE_API int RemoveAllPeers(void* handle);
PEERWIRE_API int UpdateChannel(void** handle, std::uint32_t channelId);
PEERWIRE_API PEERWIRE_STATE Process(void* handle);
PEERWIRE_API int StartGetInitialNetworkInfo(void* handle);
PEERWIRE_API PEERWIRE_SSSESSION_NETWORK_INFO GetSessionInitialNetworkInfo(void* handle, int session);
PEERWIRE_API PEERWIRE_SSSESSION_NETWORK_INFO GetSessionNetworkInfo(void* handle, int session);
PEERWIRE_API PEERWIRE_SSSESSION_NETWORK_INFO GetSessionNetworkInfoByName(void* handle, const char* user);
PEERWIRE_API void SetSessionNetworkInfoExitState(void* handle, int session, PEERWIRE_SESSION_EXIT_STATE state);
PEERWIRE_API PEERWIRE_SESSION_STATE GetSessionState(void* handle, int session);
PEERWIRE_API PEERWIRE_SESSION_STATE GetSessionStateByName(void* handle, const char* user);
PEERWIRE_API int StartLoading(void* handle);
PEERWIRE_API int FinishLocalLoading(void* handle);
PEERWIRE_API int CreateSync(void* handle, int inputSize, int repeatCount);
PEERWIRE_API int StartSync(void* handle);
PEERWIRE_API int PauseSync(void* handle);
PEERWIRE_API PEERWIRE_SYNC_PROCESS_RESULT SyncProcess(void* handle);
PEERWIRE_API int InputSyncData(void* handle, const void* input);
PEERWIRE_API int InputSyncInfo(void* handle, std::uint32_t first, int second);
PEERWIRE_API int NextSyncData(void* handle, void* out, int& length);
PEERWIRE_API int WaitForSyncData(void* handle, int& session, int wait);
PEERWIRE_API int GetSyncDataId(void* handle);
PEERWIRE_API int GetLocalSyncDataId(void* handle);
PEERWIRE_API int GetSyncDataCount(void* handle);
PEERWIRE_API int GetGapBetweenLocalAndSync(void* handle);
PEERWIRE_API int GetRepeatCount(void* handle);
PEERWIRE_API int SetSyncBufferSize(void* handle, int frames);
PEERWIRE_API int GetSyncBufferSize(void* handle);
PEERWIRE_API void ProcessDesync(void* handle);
PEERWIRE_API int Chat(void* handle, bool flag, int value, const char* name, const char* message);
PEERWIRE_API int ReportStatsByQuery(void* handle, const char* query);
PEERWIRE_API int WriteLog(void* handle, bool stream, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace PeerWire

namespace SSRelayServer {
struct SSRELAY_SERVER_CONFIG {
  std::uint32_t address;  // host order
  int port;
};
PEERWIRE_API int Create(void** out, SSRELAY_SERVER_CONFIG config);
PEERWIRE_API int Destroy(void* handle);
PEERWIRE_API int DestroyUnusedChannels(void* handle, int age);
}  // namespace SSRelayServer

namespace SSHolepunching {
struct PEERWIRE_SERVER_CONFIG {
  std::uint32_t tcpAddress;  // host order; main: listen address, sub: the main server's
  std::uint16_t tcpPort;
  std::uint32_t udpAddress;  // host order
  std::uint16_t udpPort;
  std::uint8_t mainFlag;     // non-zero: main server
  int acceptCount;
};
// 1 with the handle stored, 0 when the socket layer cannot start or the
// server's sockets cannot be had.
PEERWIRE_API int Create(void** out, PEERWIRE_SERVER_CONFIG config);
// 1 always; a null or unknown handle does nothing.
PEERWIRE_API int Destroy(void* handle);
}  // namespace SSHolepunching
