#pragma once
// A hole-punching server, main or sub: a handler connector that receives the
// server's datagrams and stream data, a TCP listener (main) or a TCP link to
// the main server (sub), and one worker that accepts connections, resends the
// unanswered steps of the exchange and frees links that have closed.
#include "peerwire/comm/comm.h"
#include "peerwire/comm/settings.h"

#include <cstdint>
#include <vector>

struct SSHolepunchingConfig {
  std::uint32_t tcpAddress = 0;  // main: listen address; sub: the main server's address
  std::uint16_t tcpPort = 0;
  std::uint32_t udpAddress = 0;
  std::uint16_t udpPort = 0;
  std::uint8_t mainFlag = 0;
  int acceptCount = 8;
};

class SSHolepunchingServer {
 public:
  SSHolepunchingServer() = default;
  ~SSHolepunchingServer() { Destroy(); }
  SSHolepunchingServer(const SSHolepunchingServer&) = delete;
  SSHolepunchingServer& operator=(const SSHolepunchingServer&) = delete;

  HRESULT Create(const SSHolepunchingConfig& config,
                 const SSServerSettings& settings = SSServerSettings::FromEnvironment());
  void Destroy();
  SSComm& Handler() { return handler_; }
  // The endpoints really bound (a port of 0 in the configuration picks one).
  SSAddress TcpAddress();
  SSAddress UdpAddress();
  std::size_t LinkCount();

 private:
  static DWORD Serve(void* server, DWORD round, DWORD period);
  SSComm handler_;
  SSTCPSocket listen_;
  bool main_ = false;
  SSWorkerThread* worker_ = nullptr;
  SSLock linksLock_;
  std::vector<SSTCPSocket*> links_;
};
