#pragma once
// A hole-punching server, main or sub. Every socket of the server is served
// by one completion port and one worker: the UDP socket whose datagrams go
// to the handler, the listening socket with its pre-posted accepts (main)
// or the link to the main server (sub), and the links the accepts bring. A
// registry maps each socket's handle (its completion key) to the socket.
// The handler is a connector object that is never created as a connector:
// it only receives the server's datagrams and stream data.
#include "peerwire/comm/comm.h"
#include "peerwire/comm/settings.h"

#include <cstdint>
#include <deque>
#include <map>

struct SSHolepunchingConfig {
  std::uint32_t tcpAddress = 0;  // main: listen address; sub: the main server's address
  std::uint16_t tcpPort = 0;
  std::uint32_t udpAddress = 0;
  std::uint16_t udpPort = 0;
  std::uint8_t mainFlag = 0;
  int acceptCount = 8;  // main: accepts kept posted
};

// An accept's first data, and its two address slots.
constexpr DWORD kSSAcceptDataLength = 512;
constexpr DWORD kSSAcceptAddressLength = 32;
// How long one round of the server's worker waits for a completion.
constexpr DWORD kSSServerWait = 50;

class SSHolepunchingServer {
 public:
  SSHolepunchingServer() = default;
  ~SSHolepunchingServer() { Destroy(); }
  SSHolepunchingServer(const SSHolepunchingServer&) = delete;
  SSHolepunchingServer& operator=(const SSHolepunchingServer&) = delete;

  // Fails when the socket layer cannot start, or when the server would have
  // no socket to serve: the listening socket (main), the UDP socket.
  HRESULT Create(const SSHolepunchingConfig& config,
                 const SSServerSettings& settings = SSServerSettings::FromEnvironment());
  // Stops the worker, then closes and frees every socket and the port.
  void Destroy();
  SSComm& Handler() { return handler_; }

  // Enters the socket in the registry under its handle, and (unless Bind
  // already did) associates the handle with the port, the handle its key.
  void Attach(SSSocket* socket, bool associated = false);
  SSSocket* Lookup(SOCKET handle);
  void Detach(SOCKET handle);
  // Starts one more accept on the listening socket into a new socket.
  HRESULT PostAccept();

  // The endpoints really bound (a port of 0 in the configuration picks one).
  SSAddress TcpAddress();
  SSAddress UdpAddress();
  // Accepted links being served, and accepts waiting for a connection.
  std::size_t LinkCount();
  std::size_t PostedAccepts();
  std::size_t RegisteredSockets();
  std::size_t AcceptsStarted() const { return acceptsStarted_.load(); }

 private:
  enum Role { LISTENER, UDP, ACCEPTING, LINK };
  struct Entry {
    SSSocket* socket;
    Role role;
  };
  static DWORD Serve(void* server, DWORD round, DWORD period);
  void Round();
  void Completed(SOCKET key, SSIORequest* request, DWORD bytes);
  void SetRole(SOCKET handle, Role role);
  // Closes a socket whose service ended and frees it once every completion
  // queued for it before now has been taken.
  void Retire(SSTCPSocket* socket);
  void FreeSocket(SSSocket* socket);

  HANDLE port_ = nullptr;
  SSWorkerThread* worker_ = nullptr;
  SSLock registryLock_;
  std::map<SOCKET, Entry> registry_;
  SSComm handler_;
  SSTCPSocket* listen_ = nullptr;
  SSUDPSocket* udp_ = nullptr;
  std::deque<SSTCPSocket*> retired_;  // worker only
  std::atomic<std::size_t> acceptsStarted_{0};
  bool main_ = false;
  bool started_ = false;  // the socket layer
};
