#include "peerwire/comm/hpserver.h"

#include "platform/base/handles.h"
#include "platform/net/winsock.h"

#include <cstdio>
#include <set>
#include <type_traits>
#include <vector>

// A completion hands back the request's overlapped record, its first member.
static_assert(std::is_standard_layout_v<SSIORequest>, "a request is found from its overlapped record");

namespace {

// The completion key of the packet that frees the oldest retired socket: a
// handle no socket has.
constexpr ULONG_PTR kRetireKey = static_cast<ULONG_PTR>(INVALID_SOCKET);

SSAddress BoundAddress(SOCKET s) {
  SOCKADDR_IN name{};
  int len = sizeof name;
  if (s == INVALID_SOCKET || getsockname(s, reinterpret_cast<SOCKADDR*>(&name), &len) != 0) return SSAddress();
  return SSAddress::FromSockaddr(name);
}

}  // namespace

HRESULT SSHolepunchingServer::Create(const SSHolepunchingConfig& c, const SSServerSettings& settings) {
  main_ = c.mainFlag != 0;
  handler_.SetHolepunchRole(main_ ? SSComm::HP_MAIN_SERVER : SSComm::HP_SUB_SERVER);
  handler_.SetHolepunchLimits(settings.maxPending, settings.pendingExpiry);
  if (!main_) handler_.SetFallbackMain(settings.FallbackMain(c.tcpAddress));
  WSADATA data;
  if (WSAStartup(0x0101, &data) != 0) return SS_FAIL;
  started_ = true;

  listen_ = new SSTCPSocket;
  listen_->SetLog(&handler_.Log());
  listen_->Open(false);
  port_ = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, SSProcessorCount());
  worker_ = SSStartWorker(&SSHolepunchingServer::Serve, this, 0, true);
  listen_->SetOwner(&handler_);

  // Each socket joins the port before anything is started on it, so that no
  // completion (the sub server's sign-on, an accept) can miss the port.
  bool listening = false;
  const SSAddress mainTcp(c.tcpAddress, c.tcpPort);
  if (main_) {
    if (listen_->Create(mainTcp, true) == S_OK) {
      Attach(listen_);
      listening = listen_->Listen() == S_OK;
      for (int i = 0; listening && i < c.acceptCount; ++i) PostAccept();
    }
  } else if (listen_->Create(SSAddress(0u, static_cast<std::uint16_t>(c.udpPort != 0 ? c.udpPort - 1 : 0)), true) ==
             S_OK) {
    // The link to the main server leaves from the port below the UDP port
    // (any port when the system picks the UDP port).
    Attach(listen_);
    listen_->Connect(mainTcp);
    handler_.SetTcpLink(listen_, mainTcp);
    handler_.SignOnAsSubServer();
  }
  std::printf("\nattach TCP socket [%d]\n", listen_->LogHandle());
  handler_.WriteLog(true, "\nattach TCP socket [%d]\n", listen_->LogHandle());

  udp_ = new SSUDPSocket;
  udp_->SetLog(&handler_.Log());
  udp_->Open(false, 1);
  udp_->SetOwner(&handler_);
  udp_->ServeFrom(port_);
  {
    // Registered before the worker can take the first datagram's completion.
    SSAutoLock guard(registryLock_);
    udp_->Bind(SSAddress(c.udpAddress, c.udpPort));
    std::printf("\nattach UDP socket [%d]\n", udp_->LogHandle());
    if (udp_->Record().Valid()) registry_[udp_->Handle()] = {udp_, UDP};
  }
  // A main server that cannot listen would serve nothing while looking alive.
  return main_ && !listening ? SS_FAIL : S_OK;
}

void SSHolepunchingServer::Attach(SSSocket* socket, bool associated) {
  if (socket == nullptr || !socket->Record().Valid()) return;
  const SOCKET h = socket->Handle();
  if (!associated)
    CreateIoCompletionPort(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(h)), port_, static_cast<ULONG_PTR>(h),
                           0);
  SSAutoLock guard(registryLock_);
  registry_[h] = {socket, socket == listen_ ? LISTENER : socket->Record().kind == SS_SOCKET_UDP ? UDP : ACCEPTING};
}

SSSocket* SSHolepunchingServer::Lookup(SOCKET handle) {
  SSAutoLock guard(registryLock_);
  auto it = registry_.find(handle);
  return it == registry_.end() ? nullptr : it->second.socket;
}

void SSHolepunchingServer::Detach(SOCKET handle) {
  SSAutoLock guard(registryLock_);
  registry_.erase(handle);
}

void SSHolepunchingServer::SetRole(SOCKET handle, Role role) {
  SSAutoLock guard(registryLock_);
  auto it = registry_.find(handle);
  if (it != registry_.end()) it->second.role = role;
}

HRESULT SSHolepunchingServer::PostAccept() {
  if (listen_ == nullptr || !listen_->Record().Valid()) return SS_FAIL;
  LPFN_ACCEPTEX acceptEx = nullptr;
  WSAEXTENSIONID id = WSAID_ACCEPTEX;
  DWORD got = 0;
  if (WSAIoctl(listen_->Handle(), SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &acceptEx, sizeof acceptEx, &got,
               nullptr, nullptr) != 0)
    return SS_FAIL;
  auto* s = new SSTCPSocket;
  s->SetLog(&handler_.Log());
  s->Open(false);
  if (s->Create(SSAddress(0u, std::uint16_t{0}), false) != S_OK) {
    delete s;
    return SS_FAIL;
  }
  // The accept goes into the socket's own receive request, whose buffer
  // later takes the link's receives: the first data and both addresses fit
  // in it.
  SSIORequest& r = s->ReceiveRequest();
  static_assert(kSSAcceptDataLength + 2 * kSSAcceptAddressLength <= kSSReceiveBufferSize);
  if (!r.AttachChunk(kSSReceiveBufferSize)) {
    s->Close();
    delete s;
    return SS_FAIL;
  }
  r.kind = SS_IO_ACCEPT;
  r.accepted = s->Handle();
  r.owner = s;
  s->SetOwner(&handler_);
  Attach(s);
  DWORD bytes = 0;
  if (!acceptEx(listen_->Handle(), s->Handle(), r.buffer.buf, kSSAcceptDataLength, kSSAcceptAddressLength,
                kSSAcceptAddressLength, &bytes, &r.overlapped) &&
      WSAGetLastError() != WSA_IO_PENDING) {
    std::printf("accept failed [%d]\n", WSAGetLastError());
    Detach(s->Handle());
    s->Close();
    delete s;
    return SS_FAIL;
  }
  acceptsStarted_.fetch_add(1);
  return S_OK;
}

DWORD SSHolepunchingServer::Serve(void* p, DWORD, DWORD) {
  static_cast<SSHolepunchingServer*>(p)->Round();
  return 0;
}

void SSHolepunchingServer::Round() {
  DWORD bytes = 0;
  ULONG_PTR key = 0;
  LPWSAOVERLAPPED overlapped = nullptr;
  const BOOL ok = GetQueuedCompletionStatus(port_, &bytes, &key, &overlapped, kSSServerWait);
  if (overlapped == nullptr) {
    if (ok && key == kRetireKey && !retired_.empty()) {
      FreeSocket(retired_.front());
      retired_.pop_front();
    }
    return;
  }
  // A failed operation moved nothing.
  Completed(static_cast<SOCKET>(key), reinterpret_cast<SSIORequest*>(overlapped), ok ? bytes : 0);
}

void SSHolepunchingServer::Completed(SOCKET key, SSIORequest* r, DWORD bytes) {
  SSSocket* socket = nullptr;
  Role role = LINK;
  {
    SSAutoLock guard(registryLock_);
    auto it = registry_.find(key);
    if (it == registry_.end()) return;
    socket = it->second.socket;
    role = it->second.role;
  }
  // A handle can come back on a new socket while completions of the closed
  // one still wait: a request that is not this socket's is not looked at
  // further (a send's request goes back to the pool).
  if (r->kind == SS_IO_SEND) {
    if (r->owner != socket) {
      r->Reset();
      SSIORequestPool::Instance().Release(r);
      return;
    }
    socket->OnSendComplete(r, bytes);
    if (bytes > 0) {
      handler_.ResendPending();
    } else if (role != UDP) {
      // A stream send that failed ends the link.
      auto* tcp = static_cast<SSTCPSocket*>(socket);
      handler_.ForgetSocket(tcp);
      Detach(key);
      tcp->OnClose();
      if (tcp != listen_) Retire(tcp);
    }
    return;
  }

  if (role == UDP) {
    if (r != udp_->PostedReceive(0)) return;
    if (bytes > 0) socket->OnReceiveFrom(r->source, reinterpret_cast<const std::uint8_t*>(r->buffer.buf), bytes);
    // An empty datagram (or a failed receive) is passed over; the service
    // goes on either way.
    socket->RecvRequest(0);
    r->Reset();
    SSIORequestPool::Instance().Release(r);
    if (bytes > 0) handler_.ResendPending();
    return;
  }

  auto* tcp = static_cast<SSTCPSocket*>(socket);
  if (r->kind == SS_IO_ACCEPT && role == LISTENER) {
    SSSocket* accepted = Lookup(r->accepted);
    if (accepted == nullptr || accepted->Record().kind != SS_SOCKET_TCP) return;
    auto* link = static_cast<SSTCPSocket*>(accepted);
    if (r != &link->ReceiveRequest()) return;
    if (bytes > 0) {
      SetRole(r->accepted, LINK);
      link->OnReceive(reinterpret_cast<const std::uint8_t*>(r->buffer.buf), bytes);
      link->RecvRequest(0);
      PostAccept();
      handler_.ResendPending();
      return;
    }
    // A client that closed without sending: its connection is let go and a
    // fresh accept takes the accept's place.
    Detach(r->accepted);
    Retire(link);
    PostAccept();
    return;
  }
  if (r != &tcp->ReceiveRequest()) return;
  if (bytes > 0) {
    if (r->buffer.len != 0) tcp->OnReceive(reinterpret_cast<const std::uint8_t*>(r->buffer.buf), bytes);
    tcp->RecvRequest(0);
    handler_.ResendPending();
    return;
  }
  // The peer closed the link, or it failed: its registrations go first.
  handler_.ForgetSocket(tcp);
  Detach(key);
  tcp->OnClose();
  if (tcp != listen_) Retire(tcp);
}

void SSHolepunchingServer::Retire(SSTCPSocket* socket) {
  // Closing ends the socket's pending operations, whose completions are
  // queued now; the packet queued after them frees the socket.
  socket->Close();
  retired_.push_back(socket);
  PostQueuedCompletionStatus(port_, 0, kRetireKey, nullptr);
}

void SSHolepunchingServer::FreeSocket(SSSocket* socket) {
  if (socket->Record().kind == SS_SOCKET_TCP) {
    handler_.ForgetSocket(socket);
    static_cast<SSTCPSocket*>(socket)->Close();
  } else {
    static_cast<SSUDPSocket*>(socket)->Close();
  }
  delete socket;
}

void SSHolepunchingServer::Destroy() {
  SSStopWorker(worker_);
  // A fall-back link that the handler made goes with the handler.
  handler_.Close(true);
  std::set<SSSocket*> sockets(retired_.begin(), retired_.end());
  retired_.clear();
  {
    SSAutoLock guard(registryLock_);
    for (const auto& e : registry_) sockets.insert(e.second.socket);
    registry_.clear();
  }
  if (listen_ != nullptr) sockets.insert(listen_);
  if (udp_ != nullptr) sockets.insert(udp_);
  // Closing ends what is still pending; the sends among the completions
  // left in the port go back to the request pool before the sockets (whose
  // own requests the others are) are freed.
  std::set<const SSIORequest*> own;
  if (udp_ != nullptr) own.insert(udp_->PostedReceive(0));
  for (SSSocket* s : sockets) {
    if (s->Record().kind == SS_SOCKET_TCP) {
      handler_.ForgetSocket(s);
      own.insert(&static_cast<SSTCPSocket*>(s)->ReceiveRequest());
      static_cast<SSTCPSocket*>(s)->Close();
    } else {
      static_cast<SSUDPSocket*>(s)->Close();
    }
  }
  DWORD bytes = 0;
  ULONG_PTR key = 0;
  LPWSAOVERLAPPED overlapped = nullptr;
  while (port_ != nullptr && (GetQueuedCompletionStatus(port_, &bytes, &key, &overlapped, 0) || overlapped != nullptr)) {
    auto* r = reinterpret_cast<SSIORequest*>(overlapped);
    if (r == nullptr || own.count(r) != 0 || r->kind != SS_IO_SEND) continue;
    r->Reset();
    SSIORequestPool::Instance().Release(r);
  }
  for (SSSocket* s : sockets) delete s;
  listen_ = nullptr;
  udp_ = nullptr;
  if (port_ != nullptr) {
    CloseHandle(port_);
    port_ = nullptr;
  }
  if (started_) {
    WSACleanup();
    started_ = false;
  }
}

SSAddress SSHolepunchingServer::TcpAddress() { return BoundAddress(listen_ != nullptr ? listen_->Handle() : INVALID_SOCKET); }
SSAddress SSHolepunchingServer::UdpAddress() { return BoundAddress(udp_ != nullptr ? udp_->Handle() : INVALID_SOCKET); }

std::size_t SSHolepunchingServer::LinkCount() {
  SSAutoLock guard(registryLock_);
  std::size_t n = 0;
  for (const auto& e : registry_) n += e.second.role == LINK ? 1 : 0;
  return n;
}

std::size_t SSHolepunchingServer::PostedAccepts() {
  SSAutoLock guard(registryLock_);
  std::size_t n = 0;
  for (const auto& e : registry_) n += e.second.role == ACCEPTING ? 1 : 0;
  return n;
}

std::size_t SSHolepunchingServer::RegisteredSockets() {
  SSAutoLock guard(registryLock_);
  return registry_.size();
}
