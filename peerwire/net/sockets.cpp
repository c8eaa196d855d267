#include "peerwire/net/sockets.h"

#include "peerwire/session/log.h"
#include "platform/base/handles.h"
#include "platform/base/threads.h"
#include "platform/net/winsock.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
std::atomic<DWORD> g_connectTimeout{10000};

// Waits for a list's event, then takes every request the list holds in one
// hold of its lock and handles them oldest first with the lock released,
// until the list stays empty. `active` (under the lock) tells the producers
// that a drainer is at work and will see what they add: they need not wake
// another one. So one drainer at a time handles the list, in its order, and
// the others stay asleep instead of fighting over the handlers' locks.
//
// DrainClaimed is the loop itself, for a caller that has already set
// `active` under the lock.
template <class Handle>
void DrainClaimed(SSLock& lock, std::deque<SSIORequest*>& list, bool& active, Handle handle) {
  std::deque<SSIORequest*> batch;
  for (;;) {
    {
      SSAutoLock guard(lock);
      if (list.empty()) {
        active = false;
        return;
      }
      batch.swap(list);
    }
    for (SSIORequest* r : batch) handle(r);
    batch.clear();
  }
}

template <class Handle>
void DrainList(SSEvent& event, SSLock& lock, std::deque<SSIORequest*>& list, bool& active, Handle handle) {
  if (!event.Wait(kSSIdleWait)) return;
  {
    SSAutoLock guard(lock);
    if (active || list.empty()) return;
    active = true;
  }
  DrainClaimed(lock, list, active, handle);
}

}  // namespace

void SSSocket::Log(const char* format, ...) {
  if (log_ == nullptr) return;
  va_list args;
  va_start(args, format);
  log_->WriteLogV(true, format, args);
  va_end(args);
}

// ---- UDP -----------------------------------------------------------------

SSUDPSocket::~SSUDPSocket() {
  SSGiveBackAll(completed_);
  SSGiveBackAll(sendQueue_);
  if (port_ != nullptr) CloseHandle(port_);
}

void SSUDPSocket::StopWorkers(std::vector<SSWorkerThread*>& workers) {
  for (SSWorkerThread* w : workers)
    if (w != nullptr) w->RequestStop();
  // Every worker of the set is woken out of its wait. Receive waiters sleep
  // in the port: one wake-up passes from each to the next.
  SSEvent* shared = &workers == &senders_ ? &sendEvent_ : &workers == &deliverers_ ? &completionEvent_ : nullptr;
  if (shared != nullptr) shared->SetForAll();
  if (&workers == &waiters_ && !workers.empty() && port_ != nullptr) PostQueuedCompletionStatus(port_, 0, 0, nullptr);
  SSStopWorkers(workers);
  if (shared != nullptr) shared->Reset();
}

HRESULT SSUDPSocket::Open(bool threaded, int slots) {
  StopWorkers(waiters_);
  StopWorkers(senders_);
  StopWorkers(deliverers_);
  threaded_ = threaded;
  if (threaded) {
    slots_ = slots > 0 ? slots : static_cast<int>(2 * SSProcessorCount());
    if (slots_ < 1) slots_ = 1;
  } else {
    slots_ = 1;
  }
  posted_ = std::vector<std::atomic<SSIORequest*>>(static_cast<std::size_t>(slots_));
  arguments_.clear();
  for (int i = 0; i < slots_; ++i) arguments_.push_back({this, i});
  for (int i = 0; i < slots_; ++i) {
    if (threaded) {
      waiters_.push_back(SSStartWorker(&SSUDPSocket::WaitReceive, &arguments_[static_cast<std::size_t>(i)], 0, false));
      senders_.push_back(SSStartWorker(&SSUDPSocket::DrainSends, this, 0, false));
    }
    deliverers_.push_back(SSStartWorker(&SSUDPSocket::Deliver, this, 0, false));
  }
  return S_OK;
}

HRESULT SSUDPSocket::Bind(const SSAddress& local) {
  SSAddress address = local;
  for (int attempt = 0; attempt < 100; ++attempt) {
    record_ = CreateSocket(SS_SOCKET_UDP, address, true);
    if (record_.Valid()) break;
    address = SSAddress(local.HostOrderAddress(), static_cast<std::uint16_t>(SSSwap16(local.port) + attempt + 1));
  }
  if (threaded_ && record_.Valid() && port_ == nullptr) {
    // One thread at a time takes the receives' completions (see WaitReceive).
    port_ = CreateIoCompletionPort(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(record_.handle)), nullptr,
                                   0, 1);
  }
  if (!threaded_ && record_.Valid() && servingPort_ != nullptr)
    CreateIoCompletionPort(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(record_.handle)), servingPort_,
                           static_cast<ULONG_PTR>(record_.handle), 0);
  for (int i = 0; i < slots_; ++i) RecvRequest(i);
  for (SSWorkerThread* w : deliverers_) w->Resume();
  for (SSWorkerThread* w : waiters_) w->Resume();
  for (SSWorkerThread* w : senders_) w->Resume();
  return S_OK;
}

HRESULT SSUDPSocket::RecvRequest(int slot) {
  for (;;) {
    SSIORequest* r = SSIORequestPool::Instance().Acquire();
    r->kind = SS_IO_RECEIVE;
    r->owner = this;
    if (!r->AttachChunk(kSSReceiveBufferSize)) {
      SSIORequestPool::Instance().Release(r);
      return SS_FAIL;
    }
    r->source = SSAddress();
    r->addressLength = 16;
    DWORD bytes = 0;
    r->flags = 0;
    int rc = WSARecvFrom(record_.handle, &r->buffer, 1, &bytes, &r->flags, reinterpret_cast<SOCKADDR*>(&r->source),
                         &r->addressLength, &r->overlapped, nullptr);
    int error = rc == 0 ? 0 : WSAGetLastError();
    if (rc == 0 || error == WSA_IO_PENDING) {
      posted_[static_cast<std::size_t>(slot)].store(r);
      return S_OK;
    }
    r->Reset();
    SSIORequestPool::Instance().Release(r);
    if (error == WSAECONNRESET) {
      Sleep(5);
      continue;
    }
    Log("[SSUDPSocket::_RecvRequest] Socket : %d, Failed - %d", LogHandle(), error);
    return SS_FAIL;
  }
}

DWORD SSUDPSocket::WaitReceive(void* argument, DWORD, DWORD) {
  auto* a = static_cast<SlotArgument*>(argument);
  SSUDPSocket* self = a->socket;
  SSWorkerThread* me = self->waiters_[static_cast<std::size_t>(a->slot)];
  if (self->posted_[static_cast<std::size_t>(a->slot)].load() == nullptr) {
    // The last post failed. Without a socket there is nothing to wait for;
    // otherwise try again shortly rather than leave the slot deaf.
    if (!self->record_.Valid()) {
      me->Pause();
      return 0;
    }
    Sleep(kSSReceiveRetryDelay);
    SSAutoLock guard(self->slotLock_);
    if (self->posted_[static_cast<std::size_t>(a->slot)].load() == nullptr) self->RecvRequest(a->slot);
    return 0;
  }
  // The receives of every slot complete into the socket's port, which lets
  // one waiter run at a time. That waiter takes every completed receive in
  // one go, posts each slot's next receive (which takes a datagram already
  // waiting at once) and hands the batch over; it then comes back for what
  // completed meanwhile without sleeping. The other waiters sleep through
  // all of it, so a stream of datagrams costs no wake-up at all while it
  // keeps one waiter busy. A slot left without a receive makes every waiter
  // look again soon, so that its own waiter posts it again.
  bool slotEmpty = false;
  for (auto& p : self->posted_) slotEmpty = slotEmpty || p.load() == nullptr;
  OVERLAPPED_ENTRY entries[kSSReceiveBatch];
  ULONG taken = 0;
  if (!GetQueuedCompletionStatusEx(self->port_, entries, kSSReceiveBatch, &taken,
                                   slotEmpty ? kSSReceiveRetryDelay : kSSIdleWait, FALSE))
    return 0;
  bool stopSeen = false;
  for (;;) {
    SSIORequest* batch[kSSReceiveBatch];
    int count = 0;
    // Under the slot lock: a slot's own waiter may be posting it again after
    // a failed post, and a receive it posts can complete before the post has
    // returned.
    SSAutoLock slots(self->slotLock_);
    for (ULONG i = 0; i < taken; ++i) {
      if (entries[i].lpOverlapped == nullptr) {
        // The wake-up that StopWorkers posts; one left over from an earlier
        // set of waiters means nothing to this one.
        if (WaitForSingleObject(me->StopEvent(), 0) == WAIT_OBJECT_0) stopSeen = true;
        continue;
      }
      for (int k = 0; k < self->slots_; ++k) {
        auto& slot = self->posted_[static_cast<std::size_t>(k)];
        SSIORequest* r = slot.load();
        if (r == nullptr || &r->overlapped != entries[i].lpOverlapped) continue;
        slot.store(nullptr);
        r->bytes = entries[i].Internal == 0 ? entries[i].dwNumberOfBytesTransferred : 0;
        batch[count++] = r;
        self->RecvRequest(k);
        break;
      }
    }
    slots.Release();
    // With no delivery running, this waiter becomes the one deliverer and
    // drains the list itself; otherwise the delivery at work picks the batch
    // up, in order, one handler at a time.
    bool deliverHere = false;
    if (count > 0) {
      SSAutoLock guard(self->completionLock_);
      self->completed_.insert(self->completed_.end(), batch, batch + count);
      if (!self->delivering_) {
        self->delivering_ = true;
        deliverHere = true;
      }
    }
    if (deliverHere)
      DrainClaimed(self->completionLock_, self->completed_, self->delivering_,
                   [self](SSIORequest* r) { self->DeliverOne(r); });
    if (stopSeen || WaitForSingleObject(me->StopEvent(), 0) == WAIT_OBJECT_0) break;
    // Coming back to the port lets another waiter run when nothing is left.
    if (!GetQueuedCompletionStatusEx(self->port_, entries, kSSReceiveBatch, &taken, 0, FALSE)) return 0;
  }
  // Stopping: the wake-up goes on to the next waiter, which the port lets
  // run once this thread has ended.
  if (stopSeen) PostQueuedCompletionStatus(self->port_, 0, 0, nullptr);
  return 0;
}

void SSUDPSocket::DeliverOne(SSIORequest* r) {
  // bytes: what the receive brought, 0 when it failed.
  if (r->bytes > 0) OnReceiveFrom(r->source, reinterpret_cast<const std::uint8_t*>(r->buffer.buf), r->bytes);
  r->Reset();
  SSIORequestPool::Instance().Release(r);
}

DWORD SSUDPSocket::Deliver(void* argument, DWORD, DWORD) {
  auto* self = static_cast<SSUDPSocket*>(argument);
  DrainList(self->completionEvent_, self->completionLock_, self->completed_, self->delivering_, [self](SSIORequest* r) { self->DeliverOne(r); });
  return 0;
}

HRESULT SSUDPSocket::SendTo(const SSAddress& destination, const void* data, int length) {
  if (threaded_ && length > 0 && record_.kind == SS_SOCKET_UDP) {
    // Nothing queued and nothing on its way out: the datagram leaves from the
    // caller's thread, which saves waking a send worker (a few hundred
    // microseconds on a busy machine, on every packet a relay forwards).
    // Under the send lock, so that it never overtakes an earlier datagram.
    SSAutoLock guard(sendLock_);
    if (sendQueue_.empty() && sendsInFlight_ == 0 && record_.Valid()) {
      SOCKADDR_IN to = destination.ToSockaddr();
      if (sendto(record_.handle, static_cast<const char*>(data), length, 0, reinterpret_cast<const SOCKADDR*>(&to),
                 sizeof to) == length)
        return S_OK;
      SSAddress failed = destination;
      Log("[SSUDPSocket::SendTo] Failed - %d to [%s:%d]", WSAGetLastError(), failed.GetText(), failed.GetPort());
      return S_OK;  // dropped, as a send worker drops it
    }
  }
  SSIORequest* r = SSIORequestPool::Instance().Acquire();
  r->kind = SS_IO_SEND;
  r->owner = this;
  if (!r->AttachChunk(length)) {
    SSIORequestPool::Instance().Release(r);
    return SS_FAIL;
  }
  if (length > 0) std::memcpy(r->buffer.buf, data, static_cast<std::size_t>(length));
  r->destination = destination;
  if (record_.kind != SS_SOCKET_UDP) Log("[SSUDPSocket::SendTo] link type is NOT UDP!!! [%u]", record_.kind);
  {
    SSAutoLock guard(sendLock_);
    sendQueue_.push_back(r);
  }
  sendEvent_.Set();
  return S_OK;
}

DWORD SSUDPSocket::DrainSends(void* argument, DWORD, DWORD) {
  auto* self = static_cast<SSUDPSocket*>(argument);
  if (!self->sendEvent_.Wait(kSSIdleWait)) return 0;
  SSAutoLock guard(self->sendLock_);
  while (!self->sendQueue_.empty()) {
    SSIORequest* r = self->sendQueue_.front();
    self->sendQueue_.pop_front();
    ++self->sendsInFlight_;
    guard.Release();
    DWORD sent = 0;
    SOCKADDR_IN to = r->destination.ToSockaddr();
    int rc = WSASendTo(self->record_.handle, &r->buffer, 1, &sent, 0, reinterpret_cast<const SOCKADDR*>(&to),
                       sizeof to, &r->overlapped, nullptr);
    int error = rc == 0 ? 0 : WSAGetLastError();
    if (rc != 0 && error != WSA_IO_PENDING) {
      self->Log("[SSUDPSocket::SendTo] Failed - %d to [%s:%d]", error, r->destination.GetText(),
                r->destination.GetPort());
    } else {
      if (rc != 0) WaitForSingleObject(r->overlapped.hEvent, INFINITE);  // done at once: nothing to wait for
      DWORD flags = 0;
      WSAGetOverlappedResult(self->record_.handle, &r->overlapped, &sent, TRUE, &flags);
    }
    self->OnSendComplete(r, sent);
    guard.Enter(self->sendLock_);
    --self->sendsInFlight_;
  }
  return 0;
}

HRESULT SSUDPSocket::OnReceiveFrom(SSAddress source, const std::uint8_t* buffer, DWORD bytes) {
  if (owner_ == nullptr) return SS_FAIL;
  return owner_->OnDatagram(this, source, buffer, bytes);
}

HRESULT SSUDPSocket::OnSendComplete(SSIORequest* request, DWORD) {
  request->Reset();
  SSIORequestPool::Instance().Release(request);
  return S_OK;
}

HRESULT SSUDPSocket::OnClose() {
  if (owner_ == nullptr) return S_OK;
  Log("[SSUDPSocket::OnClose]");
  return owner_->OnUdpSocketClosed(this);
}

bool SSUDPSocket::HasPostedReceive(int slot) const {
  return slot >= 0 && slot < slots_ && posted_[static_cast<std::size_t>(slot)].load() != nullptr;
}

SSIORequest* SSUDPSocket::PostedReceive(int slot) const {
  return slot >= 0 && slot < slots_ ? posted_[static_cast<std::size_t>(slot)].load() : nullptr;
}

std::size_t SSUDPSocket::QueuedSends() {
  SSAutoLock guard(sendLock_);
  return sendQueue_.size();
}

SSIORequest* SSUDPSocket::FrontQueuedSend() {
  SSAutoLock guard(sendLock_);
  return sendQueue_.empty() ? nullptr : sendQueue_.front();
}

HRESULT SSUDPSocket::Close() {
  if (!deliverers_.empty()) {
    for (SSWorkerThread* w : deliverers_) w->Pause();
    Sleep(100);
  }
  StopWorkers(waiters_);
  StopWorkers(senders_);
  // The waiters (which deliver too) and the deliverers end before the socket
  // and its requests go, so that no delivery can run into a closed socket.
  StopWorkers(deliverers_);
  if (record_.Valid()) {
    Log("[SSUDPSocket::Close] Success");
    CloseSocketRecord(record_);
  }
  {
    SSAutoLock guard(completionLock_);
    SSGiveBackAll(completed_);
  }
  {
    // Datagrams still queued are not sent; their requests go back.
    SSAutoLock guard(sendLock_);
    SSGiveBackAll(sendQueue_);
  }
  for (auto& p : posted_) {
    SSIORequest* r = p.exchange(nullptr);
    if (r != nullptr) delete r;  // closed with its event; it does not go back to the pool
  }
  posted_.clear();
  if (port_ != nullptr) {
    CloseHandle(port_);
    port_ = nullptr;
  }
  return S_OK;
}

// ---- TCP -----------------------------------------------------------------

void SSTCPSocket::SetConnectTimeout(DWORD ms) { g_connectTimeout = ms; }
DWORD SSTCPSocket::ConnectTimeout() { return g_connectTimeout.load(); }

SSTCPSocket::SSTCPSocket() { record_.kind = SS_SOCKET_TCP; }

SSTCPSocket::~SSTCPSocket() { SSGiveBackAll(pending_); }

HRESULT SSTCPSocket::Open(bool threaded) {
  threaded_ = threaded;
  if (!threaded) return S_OK;
  SSStopWorker(receiver_);
  SSStopWorker(sendCompleter_);
  receiver_ = SSStartWorker(&SSTCPSocket::WaitReceive, this, 0, false);
  sendCompleter_ = SSStartWorker(&SSTCPSocket::ReleaseSends, this, 0, false);
  return S_OK;
}

HRESULT SSTCPSocket::Create(const SSAddress& local, bool bindFlag) {
  record_ = CreateSocket(SS_SOCKET_TCP, local, bindFlag);
  if (!record_.Valid()) {
    std::printf("invalid socket in tcp socket\n");
    return SS_FAIL;
  }
  if (receiver_ != nullptr) receiver_->Resume();
  if (sendCompleter_ != nullptr) sendCompleter_->Resume();
  return S_OK;
}

HRESULT SSTCPSocket::Listen() {
  if (listen(record_.handle, 50000) == SOCKET_ERROR) {
    std::printf("listen tcp error [%d]\n", WSAGetLastError());
    return SS_FAIL;
  }
  return S_OK;
}

HRESULT SSTCPSocket::Connect(const SSAddress& remote) {
  SOCKADDR_IN to = remote.ToSockaddr();
  ULONG on = 1, off = 0;
  int error = 0;
  // A blocking connect, bounded: the platform would otherwise give up only
  // after minutes.
  ioctlsocket(record_.handle, FIONBIO, &on);
  if (connect(record_.handle, reinterpret_cast<const SOCKADDR*>(&to), sizeof to) == SOCKET_ERROR) {
    error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK) {
      WSAPOLLFD p{record_.handle, POLLWRNORM, 0};
      int n = WSAPoll(&p, 1, static_cast<int>(ConnectTimeout()));
      if (n == 0) {
        error = WSAETIMEDOUT;
      } else if (n < 0) {
        error = WSAGetLastError();
      } else {
        int len = sizeof error;
        getsockopt(record_.handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len);
      }
    }
  }
  ioctlsocket(record_.handle, FIONBIO, &off);
  if (error != 0) {
    std::printf("connect tcp error [%d]\n", error);
    return SS_FAIL;
  }
  RecvRequest(0);
  return S_OK;
}

HRESULT SSTCPSocket::RecvRequest(int) {
  ResetEvent(receive_.overlapped.hEvent);
  receive_.kind = SS_IO_RECEIVE;
  if (receive_.chunk == nullptr) {
    if (!receive_.AttachChunk(kSSReceiveBufferSize)) return SS_FAIL;
  } else {
    std::memset(receive_.chunk->Data(), 0, static_cast<std::size_t>(receive_.chunk->Capacity()));
    receive_.buffer.buf = reinterpret_cast<char*>(receive_.chunk->Data());
    receive_.buffer.len = kSSReceiveBufferSize;
  }
  receive_.bytes = 0;
  receive_.flags = 0;
  receive_.owner = this;
  DWORD bytes = 0;
  int rc = WSARecv(record_.handle, &receive_.buffer, 1, &bytes, &receive_.flags, &receive_.overlapped, nullptr);
  if (rc == 0 || WSAGetLastError() == WSA_IO_PENDING) {
    receivePosted_ = true;
    if (receiver_ != nullptr) receiver_->Resume();
    return S_OK;
  }
  receivePosted_ = false;
  std::printf("recv failed [%d]\n", WSAGetLastError());
  return SS_FAIL;
}

DWORD SSTCPSocket::WaitReceive(void* argument, DWORD, DWORD) {
  auto* self = static_cast<SSTCPSocket*>(argument);
  HANDLE waits[2] = {self->receive_.overlapped.hEvent, self->receiver_->StopEvent()};
  DWORD w = WaitForMultipleObjects(2, waits, FALSE, kSSIdleWait);
  if (w != WAIT_OBJECT_0 || !self->receivePosted_.load()) return 0;
  DWORD bytes = 0, flags = 0;
  BOOL ok = WSAGetOverlappedResult(self->record_.handle, &self->receive_.overlapped, &bytes, FALSE, &flags);
  if (ok && bytes > 0) {
    self->OnReceive(reinterpret_cast<const std::uint8_t*>(self->receive_.buffer.buf), bytes);
    self->RecvRequest(0);
    return 0;
  }
  // The peer closed the link or it failed: a receive posted now would end at
  // once, round after round. The link stays quiet until it is closed.
  self->receivePosted_ = false;
  self->Log("[SSTCPSocket] link closed on socket [%d] - %d", self->LogHandle(), ok ? 0 : WSAGetLastError());
  self->receiver_->Pause();
  return 0;
}

HRESULT SSTCPSocket::Send(const void* data, int length) {
  SSIORequest* r = SSIORequestPool::Instance().Acquire();
  r->kind = SS_IO_SEND;
  r->owner = this;
  if (!r->AttachChunk(length)) {
    SSIORequestPool::Instance().Release(r);
    return SS_FAIL;
  }
  if (length > 0) std::memcpy(r->buffer.buf, data, static_cast<std::size_t>(length));
  r->bytes = 0;
  if (record_.kind != SS_SOCKET_TCP) Log("[SSTCPSocket::Send] link type is NOT TCP!!! [%u]", record_.kind);
  DWORD sent = 0;
  int rc = WSASend(record_.handle, &r->buffer, 1, &sent, 0, &r->overlapped, nullptr);
  int error = rc == 0 ? 0 : WSAGetLastError();
  if (rc == 0 || error == WSA_IO_PENDING) {
    // A completion port reports every send of its sockets; the request goes
    // back when that report is handled.
    if (!threaded_) return S_OK;
    if (rc == 0) {
      r->Reset();
      SSIORequestPool::Instance().Release(r);
      return S_OK;
    }
    {
      SSAutoLock guard(pendingLock_);
      pending_.push_back(r);
    }
    sendPendingEvent_.Set();
    return S_OK;
  }
  r->Reset();
  SSIORequestPool::Instance().Release(r);
  lastSendError_ = error;
  std::printf("send tcp error [%d]\n", error);
  return SS_FAIL;
}

DWORD SSTCPSocket::ReleaseSends(void* argument, DWORD, DWORD) {
  auto* self = static_cast<SSTCPSocket*>(argument);
  bool empty;
  {
    SSAutoLock guard(self->pendingLock_);
    empty = self->pending_.empty();
  }
  if (empty) {
    // Nothing to release: wait for the next pending send rather than spin.
    self->sendPendingEvent_.Wait(kSSIdleWait);
    return 0;
  }
  SSAutoLock guard(self->pendingLock_);
  for (auto it = self->pending_.begin(); it != self->pending_.end();) {
    if (WaitForSingleObject((*it)->overlapped.hEvent, 5) == WAIT_OBJECT_0) {
      self->OnSendComplete(*it, 0);
      it = self->pending_.erase(it);
    } else {
      ++it;
    }
  }
  return 0;
}

HRESULT SSTCPSocket::OnReceive(const std::uint8_t* buffer, DWORD bytes) {
  if (owner_ == nullptr) return SS_FAIL;
  return owner_->OnTcpData(this, buffer, bytes);
}

HRESULT SSTCPSocket::OnSendComplete(SSIORequest* request, DWORD) {
  request->Reset();
  SSIORequestPool::Instance().Release(request);
  return S_OK;
}

HRESULT SSTCPSocket::OnClose() {
  SSStreamOwner* owner = owner_;
  if (owner != nullptr) owner->OnTcpSocketClosed(this);
  owner_ = nullptr;
  return S_OK;
}

std::size_t SSTCPSocket::PendingSends() {
  SSAutoLock guard(pendingLock_);
  return pending_.size();
}

HRESULT SSTCPSocket::Close() {
  if (receiver_ != nullptr) receiver_->Pause();
  if (sendCompleter_ != nullptr) sendCompleter_->Pause();
  // The workers end before the socket goes, so that no round can read a
  // request being reset.
  if (receiver_ != nullptr) receiver_->RequestStop();
  if (sendCompleter_ != nullptr) sendCompleter_->RequestStop();
  sendPendingEvent_.Set();
  SSStopWorker(receiver_);
  SSStopWorker(sendCompleter_);
  sendPendingEvent_.Reset();
  if (record_.Valid()) CloseSocketRecord(record_);
  receivePosted_ = false;
  receive_.Reset();
  {
    SSAutoLock guard(pendingLock_);
    SSGiveBackAll(pending_);
  }
  return S_OK;
}
