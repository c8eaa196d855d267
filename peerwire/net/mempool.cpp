#include "peerwire/net/mempool.h"

#include "platform/base/handles.h"
#include "platform/net/winsock.h"

#include <cstring>

LONG SSRefCounted::AddRef() { return refs_.fetch_add(1) + 1; }

LONG SSRefCounted::Release() {
  LONG n = refs_.fetch_sub(1) - 1;
  if (n == 0) {
    FinalRelease();
    return 0;
  }
  return n < 0 ? 0 : n;
}

SSMemChunk::SSMemChunk(SSMemPoolBucket* bucket, int capacity)
    : bucket_(bucket), data_(new std::uint8_t[static_cast<std::size_t>(capacity)]()), capacity_(capacity) {}

SSMemChunk::~SSMemChunk() {
  delete[] data_;
  length_ = 0;
  capacity_ = 0;
}

void SSMemChunk::FinalRelease() { bucket_->GiveBack(this); }

SSMemChunk* SSMemPoolBucket::Take() {
  SSAutoLock guard(lock_);
  if (!free_.empty()) {
    SSMemChunk* c = free_.front();
    free_.pop_front();
    c->AddRef();
    return c;
  }
  made_.fetch_add(1);
  return new SSMemChunk(this, size_);
}

void SSMemPoolBucket::GiveBack(SSMemChunk* chunk) {
  SSAutoLock guard(lock_);
  if (chunk->capacity_ > 0) std::memset(chunk->data_, 0, static_cast<std::size_t>(chunk->capacity_));
  free_.push_back(chunk);
}

void SSMemPoolBucket::FreeChunks() {
  SSAutoLock guard(lock_);
  for (SSMemChunk* c : free_) delete c;
  free_.clear();
  made_.store(0);
}

std::size_t SSMemPoolBucket::FreeCount() {
  SSAutoLock guard(lock_);
  return free_.size();
}

namespace {

// Runs when the library is unloaded (or the process ends). The pool lives
// on while any chunk is out: a connector the host never destroyed may still
// give one back from a thread of its own. With every chunk back, nothing of
// the library can touch it again, and it goes with the library.
struct SSMemPoolTeardown {
  explicit SSMemPoolTeardown(SSMemPool* pool) : pool(pool) {}
  ~SSMemPoolTeardown() {
    if (pool->FreeIfIdle()) delete pool;
  }
  SSMemPool* pool;
};

}  // namespace

SSMemPool& SSMemPool::Instance() {
  static SSMemPool* pool = new SSMemPool;
  static SSMemPoolTeardown teardown(pool);
  return *pool;
}

bool SSMemPool::FreeIfIdle() {
  SSAutoLock guard(lock_);
  for (auto& kv : buckets_)
    if (kv.second->FreeCount() != kv.second->ChunksMade()) return false;
  for (auto& kv : buckets_) {
    kv.second->FreeChunks();
    delete kv.second;
  }
  buckets_.clear();
  return true;
}

SSMemChunk* SSMemPool::Alloc(int size) {
  if (size < 0) return nullptr;
  SSAutoLock guard(lock_);
  int cls = SizeClass(size);
  auto it = buckets_.find(cls);
  if (it == buckets_.end()) it = buckets_.emplace(cls, new SSMemPoolBucket(this, cls)).first;
  SSMemChunk* c = it->second->Take();
  c->length_ = size;
  return c;
}

std::size_t SSMemPool::ChunksMade() {
  SSAutoLock guard(lock_);
  std::size_t n = 0;
  for (auto& kv : buckets_) n += kv.second->ChunksMade();
  return n;
}

std::size_t SSMemPool::ChunksMade(int size) {
  SSAutoLock guard(lock_);
  auto it = buckets_.find(SizeClass(size));
  return it == buckets_.end() ? 0 : it->second->ChunksMade();
}

SSIORequest::SSIORequest() {
  overlapped.hEvent = WSACreateEvent();
  Reset();
}

SSIORequest::~SSIORequest() {
  Reset();
  if (overlapped.hEvent != nullptr) WSACloseEvent(overlapped.hEvent);
}

void SSIORequest::Reset() {
  source = SSAddress();
  destination = SSAddress();
  addressLength = 0;
  kind = SS_IO_RECEIVE;
  owner = nullptr;
  overlapped.Internal = 0;
  overlapped.InternalHigh = 0;
  overlapped.Offset = 0;
  overlapped.OffsetHigh = 0;
  if (overlapped.hEvent != nullptr) WSAResetEvent(overlapped.hEvent);
  flags = 0;
  buffer.buf = nullptr;
  buffer.len = 0;
  bytes = 0;
  accepted = INVALID_SOCKET;
  if (chunk != nullptr) {
    chunk->Release();
    chunk = nullptr;
  }
}

bool SSIORequest::AttachChunk(int size) {
  SSMemChunk* c = SSMemPool::Instance().Alloc(size);
  if (c == nullptr) return false;
  if (chunk != nullptr) chunk->Release();
  chunk = c;
  buffer.buf = reinterpret_cast<char*>(c->Data());
  buffer.len = static_cast<ULONG>(size);
  return true;
}

SSIORequestPool& SSIORequestPool::Instance() {
  static SSIORequestPool pool;
  return pool;
}

SSIORequestPool::~SSIORequestPool() {
  for (SSIORequest* r : free_) delete r;
  free_.clear();
}

SSIORequest* SSIORequestPool::Acquire() {
  SSAutoLock guard(lock_);
  if (!free_.empty()) {
    SSIORequest* r = free_.front();
    free_.pop_front();
    return r;
  }
  made_.fetch_add(1);
  return new SSIORequest;
}

void SSIORequestPool::Release(SSIORequest* request) {
  if (request == nullptr) return;
  SSAutoLock guard(lock_);
  if (cap_ == -1 || static_cast<long>(free_.size()) < cap_) {
    free_.push_back(request);
  } else {
    delete request;  // its destructor resets it and closes its event
  }
}
