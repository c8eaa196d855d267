#pragma once
// The connector's UDP and TCP sockets on overlapped I/O. A UDP socket keeps
// one receive posted per slot and hands each datagram to its owner, one
// handler at a time and in order, on the receive waiter that got it when no
// delivery is running, else on the thread already delivering; sends go
// through a queue drained by send workers. A TCP socket keeps one receive
// posted and sends without a queue.
#include "peerwire/net/mempool.h"
#include "peerwire/net/ssaddress.h"
#include "peerwire/net/worker.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <vector>

class SSLog;
class SSSocket;

// Receive buffers hold the protocol's largest packet (2,048 bytes).
constexpr int kSSReceiveBufferSize = 2048;
// How long an idle socket worker waits for its event before it looks at its
// pause and stop state again. Every such wait also wakes when the worker is
// stopped, so this only sets the rate of idle wake-ups: one a second per
// worker instead of two hundred, which on a loaded machine cost more than a
// per cent of a core for each socket.
constexpr DWORD kSSIdleWait = 1000;
// The most datagrams a receive waiter hands to the deliverer at once.
constexpr int kSSReceiveBatch = 64;
// A slot whose receive could not be posted tries again after this long.
constexpr DWORD kSSReceiveRetryDelay = 20;

class SSDatagramOwner {
 public:
  virtual HRESULT OnDatagram(SSSocket* socket, SSAddress source, const std::uint8_t* data, DWORD bytes) = 0;
  virtual HRESULT OnUdpSocketClosed(SSSocket* socket) = 0;

 protected:
  ~SSDatagramOwner() = default;
};

class SSStreamOwner {
 public:
  virtual HRESULT OnTcpData(SSSocket* socket, const std::uint8_t* data, DWORD bytes) = 0;
  virtual HRESULT OnTcpSocketClosed(SSSocket* socket) = 0;

 protected:
  ~SSStreamOwner() = default;
};

class SSSocket {
 public:
  virtual ~SSSocket() = default;
  virtual HRESULT OnReceiveFrom(SSAddress source, const std::uint8_t* buffer, DWORD bytes) { return S_OK; }
  virtual HRESULT OnReceive(const std::uint8_t* buffer, DWORD bytes) { return S_OK; }
  virtual HRESULT OnSendComplete(SSIORequest* request, DWORD bytes) { return S_OK; }
  virtual HRESULT OnClose() { return S_OK; }
  virtual HRESULT RecvRequest(int slot) { return S_OK; }

  const SSSocketRecord& Record() const { return record_; }
  SOCKET Handle() const { return record_.handle; }
  int LogHandle() const { return record_.LogHandle(); }
  void SetLog(SSLog* log) { log_ = log; }

 protected:
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  SSSocketRecord record_;
  SSLog* log_ = nullptr;
};

class SSUDPSocket : public SSSocket {
 public:
  SSUDPSocket() = default;
  ~SSUDPSocket() override;

  void SetOwner(SSDatagramOwner* owner) { owner_ = owner; }
  // threaded: slots receive waiters and send workers (0 = twice the
  // processors); single: one slot served by a completion port. Both modes
  // get one deliverer per slot.
  HRESULT Open(bool threaded, int slots);
  // Single mode: the receive completes into this completion port, which the
  // socket is associated with (its handle the key) as Bind creates it,
  // before its receive is posted.
  void ServeFrom(HANDLE port) { servingPort_ = port; }
  // Binds to the address or, when taken, to one of the next 99 ports; posts
  // the receives and lets the workers run.
  HRESULT Bind(const SSAddress& local);
  HRESULT SendTo(const SSAddress& destination, const void* data, int length);
  HRESULT Close();

  HRESULT OnReceiveFrom(SSAddress source, const std::uint8_t* buffer, DWORD bytes) override;
  HRESULT OnSendComplete(SSIORequest* request, DWORD bytes) override;
  HRESULT OnClose() override;
  HRESULT RecvRequest(int slot) override;

  int SlotCount() const { return slots_; }
  int ReceiveWaiterCount() const { return static_cast<int>(waiters_.size()); }
  int SendWorkerCount() const { return static_cast<int>(senders_.size()); }
  int DelivererCount() const { return static_cast<int>(deliverers_.size()); }
  bool HasPostedReceive(int slot) const;
  SSIORequest* PostedReceive(int slot) const;
  std::size_t QueuedSends();
  // The oldest datagram waiting to be sent, or null.
  SSIORequest* FrontQueuedSend();

 private:
  struct SlotArgument {
    SSUDPSocket* socket;
    int slot;
  };
  static DWORD WaitReceive(void* argument, DWORD round, DWORD period);
  static DWORD DrainSends(void* argument, DWORD round, DWORD period);
  static DWORD Deliver(void* argument, DWORD round, DWORD period);
  // Hands one received datagram to the owner and gives its request back.
  void DeliverOne(SSIORequest* r);
  // Stops workers and wakes them out of their event waits.
  void StopWorkers(std::vector<SSWorkerThread*>& workers);

  SSDatagramOwner* owner_ = nullptr;
  std::vector<SSWorkerThread*> waiters_;
  std::vector<SSWorkerThread*> senders_;
  int slots_ = 0;
  std::vector<SSWorkerThread*> deliverers_;
  std::deque<SSIORequest*> completed_;
  std::deque<SSIORequest*> sendQueue_;
  std::vector<std::atomic<SSIORequest*>> posted_;
  std::vector<SlotArgument> arguments_;
  SSEvent sendEvent_;
  SSEvent completionEvent_;
  SSLock sendLock_;
  int sendsInFlight_ = 0;  // under sendLock_: taken off the queue by a send worker, not yet sent
  SSLock completionLock_;
  bool delivering_ = false;  // under completionLock_: a deliverer is draining completed_
  bool threaded_ = true;
  HANDLE port_ = nullptr;  // threaded: where the receives complete
  HANDLE servingPort_ = nullptr;  // single: the owner's port (see ServeFrom)
  SSLock slotLock_;        // taken while a receive waiter posts a slot's receive
};

class SSTCPSocket : public SSSocket {
 public:
  SSTCPSocket();
  ~SSTCPSocket() override;

  void SetOwner(SSStreamOwner* owner) { owner_ = owner; }
  HRESULT Open(bool threaded);
  HRESULT Create(const SSAddress& local, bool bindFlag);
  HRESULT Listen();
  // Connects within the connect time-out and posts the first receive.
  HRESULT Connect(const SSAddress& remote);
  HRESULT Send(const void* data, int length);
  // The socket error of the last Send that failed (0 when none has).
  int LastSendError() const { return lastSendError_.load(); }
  HRESULT Close();

  HRESULT OnReceive(const std::uint8_t* buffer, DWORD bytes) override;
  HRESULT OnSendComplete(SSIORequest* request, DWORD bytes) override;
  HRESULT OnClose() override;
  HRESULT RecvRequest(int slot) override;

  std::size_t PendingSends();
  bool ReceivePosted() const { return receivePosted_.load(); }
  SSIORequest& ReceiveRequest() { return receive_; }

  // The bound on a blocking connect: a setting, 10 s unless changed.
  static void SetConnectTimeout(DWORD ms);
  static DWORD ConnectTimeout();

 private:
  std::atomic<int> lastSendError_{0};
  static DWORD WaitReceive(void* argument, DWORD round, DWORD period);
  static DWORD ReleaseSends(void* argument, DWORD round, DWORD period);

  SSStreamOwner* owner_ = nullptr;
  SSWorkerThread* receiver_ = nullptr;
  SSWorkerThread* sendCompleter_ = nullptr;
  SSIORequest receive_;
  std::list<SSIORequest*> pending_;
  SSLock pendingLock_;
  SSEvent sendPendingEvent_;
  std::atomic<bool> receivePosted_{false};
  bool threaded_ = false;
};
