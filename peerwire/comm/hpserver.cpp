#include "peerwire/comm/hpserver.h"

#include "platform/base/threads.h"
#include "platform/net/winsock.h"

#include <cstdio>

namespace {
SSAddress BoundAddress(SOCKET s) {
  SOCKADDR_IN name{};
  int len = sizeof name;
  if (getsockname(s, reinterpret_cast<SOCKADDR*>(&name), &len) != 0) return SSAddress();
  return SSAddress::FromSockaddr(name);
}
}  // namespace

HRESULT SSHolepunchingServer::Create(const SSHolepunchingConfig& c, const SSServerSettings& settings) {
  main_ = c.mainFlag != 0;
  handler_.SetHolepunchRole(main_ ? SSComm::HP_MAIN_SERVER : SSComm::HP_SUB_SERVER);
  handler_.SetHolepunchLimits(settings.maxPending, settings.pendingExpiry);
  if (!main_) handler_.SetFallbackMain(settings.FallbackMain(c.tcpAddress));
  SSCommConfig hc;
  hc.local = SSAddress(c.udpAddress, c.udpPort);
  if (!main_) {
    // The sub server's link to the main server is the handler's TCP link.
    hc.tcpLink = true;
    hc.tolerateTcpFailure = true;
    hc.mainTcp = SSAddress(c.tcpAddress, c.tcpPort);
    // The link leaves from the port just below the server's UDP port (any
    // port when that is picked by the system).
    hc.tcpLocal = SSAddress(0u, static_cast<std::uint16_t>(c.udpPort != 0 ? c.udpPort - 1 : 0));
  }
  if (handler_.Create(hc) != S_OK) return SS_FAIL;
  if (main_) {
    listen_.Open(false);
    if (listen_.Create(SSAddress(c.tcpAddress, c.tcpPort), true) != S_OK || listen_.Listen() != S_OK) return SS_FAIL;
  } else {
    handler_.SignOnAsSubServer();
  }
  SSSocket* tcp = main_ ? static_cast<SSSocket*>(&listen_) : handler_.TcpSocket();
  const int tcpHandle = tcp != nullptr ? tcp->LogHandle() : -1;
  std::printf("\nattach TCP socket [%d]\n", tcpHandle);
  handler_.WriteLog(true, "\nattach TCP socket [%d]\n", tcpHandle);
  std::printf("\nattach UDP socket [%d]\n", handler_.UdpSocket() != nullptr ? handler_.UdpSocket()->LogHandle() : -1);
  worker_ = SSStartWorker(&SSHolepunchingServer::Serve, this, 0, true);
  return worker_ != nullptr ? S_OK : SS_FAIL;
}

DWORD SSHolepunchingServer::Serve(void* p, DWORD, DWORD) {
  auto* self = static_cast<SSHolepunchingServer*>(p);
  if (self->main_) {
    SOCKET s = self->listen_.AcceptOne(50);
    if (s != ~static_cast<SOCKET>(0)) {
      auto* link = new SSTCPSocket;
      link->Open(true);
      link->SetOwner(&self->handler_);
      link->Adopt(s);
      SSAutoLock guard(self->linksLock_);
      self->links_.push_back(link);
    }
    // A link whose peer has gone stops receiving (its receiver pauses): its
    // registrations go and it is closed and freed here.
    std::vector<SSTCPSocket*> dead;
    {
      SSAutoLock guard(self->linksLock_);
      for (auto it = self->links_.begin(); it != self->links_.end();) {
        if (!(*it)->ReceivePosted()) {
          dead.push_back(*it);
          it = self->links_.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (SSTCPSocket* d : dead) {
      self->handler_.ForgetSocket(d);
      d->Close();
      delete d;
    }
    self->handler_.ResendPending();
  } else {
    Sleep(50);
  }
  return 0;
}

void SSHolepunchingServer::Destroy() {
  SSStopWorker(worker_);
  handler_.Close(true);
  listen_.Close();
  SSAutoLock guard(linksLock_);
  for (SSTCPSocket* l : links_) {
    handler_.ForgetSocket(l);
    l->Close();
    delete l;
  }
  links_.clear();
}

SSAddress SSHolepunchingServer::TcpAddress() { return BoundAddress(listen_.Handle()); }
SSAddress SSHolepunchingServer::UdpAddress() {
  return handler_.UdpSocket() != nullptr ? BoundAddress(handler_.UdpSocket()->Handle()) : SSAddress();
}
std::size_t SSHolepunchingServer::LinkCount() {
  SSAutoLock guard(linksLock_);
  return links_.size();
}
