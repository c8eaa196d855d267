#pragma once
// Pooled packet memory and the pool of overlapped socket requests. Steady
// traffic allocates nothing: chunks and requests are recycled, and a chunk
// comes back zero-filled.
#include "peerwire/net/ssaddress.h"
#include "peerwire/net/worker.h"
#include "platform/net/winsock_api.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>

class SSRefCounted {
 public:
  virtual LONG AddRef();
  // At 0 calls FinalRelease; a count that goes below 0 also gives 0.
  virtual LONG Release();
  virtual void FinalRelease() {}
  LONG RefCount() const { return refs_.load(); }

 protected:
  virtual ~SSRefCounted() = default;
  std::atomic<LONG> refs_{1};
};

class SSMemPoolBucket;

class SSMemChunk : public SSRefCounted {
 public:
  std::uint8_t* Data() { return data_; }
  int Length() const { return length_; }
  int Capacity() const { return capacity_; }
  SSMemPoolBucket* Bucket() const { return bucket_; }
  void FinalRelease() override;

 private:
  friend class SSMemPoolBucket;
  friend class SSMemPool;
  SSMemChunk(SSMemPoolBucket* bucket, int capacity);
  ~SSMemChunk() override;

  SSMemPoolBucket* bucket_;
  std::uint8_t* data_;
  int length_ = 0;
  int capacity_;
};

class SSMemPoolBucket {
 public:
  SSMemPoolBucket(class SSMemPool* pool, int size) : pool_(pool), size_(size) {}
  SSMemChunk* Take();
  void GiveBack(SSMemChunk* chunk);
  int Size() const { return size_; }
  std::size_t ChunksMade() const { return made_.load(); }
  std::size_t FreeCount();
  // Frees every chunk of the free list.
  void FreeChunks();

 private:
  class SSMemPool* pool_;
  std::deque<SSMemChunk*> free_;
  SSLock lock_;
  int size_;
  std::atomic<std::size_t> made_{0};
};

class SSMemPool {
 public:
  static SSMemPool& Instance();
  // A chunk with reference count 1 and length = size; null for a negative size.
  SSMemChunk* Alloc(int size);
  // Chunks ever made, over all size classes: the pool's high-water mark.
  std::size_t ChunksMade();
  std::size_t ChunksMade(int size);
  static int SizeClass(int size) { return size == 0 ? 0 : ((size - 1) / 8 + 1) * 8; }
  // When every chunk ever made is back in its bucket, frees them all and the
  // buckets, and gives true; otherwise changes nothing. The pool stays
  // usable: buckets are made again on demand.
  bool FreeIfIdle();

  // The process has one, Instance; tests make pools of their own.
  SSMemPool() = default;

 private:
  std::map<int, SSMemPoolBucket*> buckets_;
  SSLock lock_;
};

enum SSIORequestKind : DWORD { SS_IO_SEND = 0, SS_IO_RECEIVE = 1, SS_IO_ACCEPT = 3 };

// One overlapped socket operation.
struct SSIORequest {
  WSAOVERLAPPED overlapped{};  // its hEvent is made once with the request
  DWORD kind = SS_IO_RECEIVE;
  WSABUF buffer{};
  SSMemChunk* chunk = nullptr;
  void* owner = nullptr;
  SSAddress source;
  SSAddress destination;
  int addressLength = 0;
  DWORD bytes = 0;
  DWORD flags = 0;
  SOCKET accepted = ~static_cast<SOCKET>(0);

  SSIORequest();
  ~SSIORequest();
  SSIORequest(const SSIORequest&) = delete;
  SSIORequest& operator=(const SSIORequest&) = delete;
  // Clears the request for reuse and releases its chunk.
  void Reset();
  // Gives the request a zeroed pooled buffer of the size; false without one.
  bool AttachChunk(int size);
};

class SSIORequestPool;

// Resets every request of a list, gives it back to the pool and empties the list.
template <class List>
void SSGiveBackAll(List& requests);

class SSIORequestPool {
 public:
  static SSIORequestPool& Instance();
  SSIORequest* Acquire();  // never null
  void Release(SSIORequest* request);
  void SetCap(long cap) { cap_ = cap; }
  std::size_t RequestsMade() const { return made_.load(); }
  ~SSIORequestPool();

 private:
  SSIORequestPool() = default;
  std::deque<SSIORequest*> free_;
  long cap_ = -1;
  SSLock lock_;
  std::atomic<std::size_t> made_{0};
};

template <class List>
void SSGiveBackAll(List& requests) {
  for (SSIORequest* r : requests) {
    r->Reset();
    SSIORequestPool::Instance().Release(r);
  }
  requests.clear();
}
