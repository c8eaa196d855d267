#pragma once
// One match: up to sixteen sessions in fixed slots, the used slots ordered
// by user name, so that a user's index depends only on the set of names.
#include "peerwire/net/ssaddress.h"
#include "peerwire/net/worker.h"
#include "peerwire/session/session.h"

#include <atomic>
#include <cstdint>

class SSComm;

constexpr int kSSMaxSessions = 16;

class SSChannel {
 public:
  SSChannel();
  ~SSChannel();
  SSChannel(const SSChannel&) = delete;
  SSChannel& operator=(const SSChannel&) = delete;

  HRESULT Init(SSComm* owner, std::uint32_t id);
  HRESULT Reset();
  HRESULT CreateSession(SSSession** out, const char* userName, int* index);
  HRESULT DestroySession(int index, bool reorder);
  HRESULT GetSession(int index, SSSession** out, bool includeFree);
  HRESULT FindByName(SSSession** out, const char* userName);
  HRESULT SendToAll(const void* data, int length, int excluded);
  HRESULT SendToRelayed(const void* data, int length, const SSAddress& excluded);

  std::uint32_t Id() const { return id_.load(); }
  void SetId(std::uint32_t id) { id_ = id; }
  int HighestIndex() const { return highest_.load(); }
  SSComm* Owner() const { return owner_; }
  DWORD TimeStamp() const { return timeStamp_.load(); }
  void Touch(DWORD now) { timeStamp_ = now; }
  CRITICAL_SECTION* Lock() { return lock_.get(); }

 private:
  bool IsFree(int position) const;
  void Sort();

  SSComm* owner_ = nullptr;
  std::atomic<std::uint32_t> id_{0};
  SSSession* slots_[kSSMaxSessions];
  SSLock lock_;
  std::atomic<int> highest_{-1};
  std::atomic<DWORD> timeStamp_{0};
};
