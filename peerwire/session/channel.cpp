#include "peerwire/session/channel.h"

#include "peerwire/comm/comm.h"
#include "platform/base/clocks.h"

#include <cstdio>
#include <cstring>

SSChannel::SSChannel() {
  for (int i = 0; i < kSSMaxSessions; ++i) {
    slots_[i] = new SSSession;
    slots_[i]->id = i;
  }
}

SSChannel::~SSChannel() {
  for (SSSession* s : slots_) delete s;
}

HRESULT SSChannel::Init(SSComm* owner, std::uint32_t id) {
  SSAutoLock guard(lock_);
  owner_ = owner;
  id_ = id;
  highest_ = -1;
  for (int i = 0; i < kSSMaxSessions; ++i) slots_[i]->id = i;
  timeStamp_ = timeGetTime();
  std::printf("CreateTime : %d\n", static_cast<int>(timeStamp_.load()));
  return S_OK;
}

HRESULT SSChannel::Reset() {
  SSAutoLock guard(lock_);
  id_ = 0;
  highest_ = -1;
  for (SSSession* s : slots_) s->state = SESSION_STATE_INVALID;
  return S_OK;
}

bool SSChannel::IsFree(int position) const {
  return slots_[position]->state.load() == SESSION_STATE_INVALID || position > highest_.load();
}

// Active slots first, in ascending byte order of their names; a stable sort
// keeps ties and free slots in their present order.
void SSChannel::Sort() {
  int n = highest_.load() + 1;
  for (int i = 1; i < n; ++i) {
    SSSession* s = slots_[i];
    bool sFree = s->state.load() == SESSION_STATE_INVALID;
    int j = i - 1;
    while (j >= 0) {
      SSSession* t = slots_[j];
      bool tFree = t->state.load() == SESSION_STATE_INVALID;
      bool before = !sFree && (tFree || std::strcmp(s->UserName(), t->UserName()) < 0);
      if (!before) break;
      slots_[j + 1] = t;
      --j;
    }
    slots_[j + 1] = s;
  }
  for (int i = 0; i < n; ++i) slots_[i]->id = i;
}

HRESULT SSChannel::CreateSession(SSSession** out, const char* userName, int* index) {
  SSAutoLock guard(lock_);
  if (index == nullptr || *index < 0 || *index > 15) {
    if (out != nullptr) *out = nullptr;
    return SS_FAIL;
  }
  int pos = -1;
  for (int i = 0; i < kSSMaxSessions; ++i) {
    if (IsFree(i)) {
      pos = i;
      break;
    }
  }
  if (pos < 0) {  // sixteen sessions: there is no seventeenth slot
    if (out != nullptr) *out = nullptr;
    return SS_FAIL;
  }
  if (pos > highest_.load()) highest_ = pos;
  SSSession* s = slots_[pos];
  s->Begin(owner_);
  int result = pos;
  if (userName != nullptr) {
    s->SetUserName(userName);
    Sort();
    result = s->id.load();
    std::printf("SSChannel After Sort\n");
    for (int i = 0; i <= highest_.load(); ++i)
      std::printf(" [%d] name = [%s] id = [%d]\n", i, slots_[i]->UserName(), slots_[i]->id.load());
    std::printf(" created session = [%s]\n", s->UserName());
  }
  *index = result;
  if (out != nullptr) *out = s;
  if (owner_ != nullptr)
    owner_->WriteLog(true, "SSChannel - CreateSession [%d], MaxSessionId [%d]", result, highest_.load());
  return S_OK;
}

HRESULT SSChannel::DestroySession(int index, bool reorder) {
  SSAutoLock guard(lock_);
  if (index < 0 || index > highest_.load()) {
    std::printf(" destroy session fail\n");
    return SS_FAIL;
  }
  std::printf("destroy session [%s]\n", slots_[index]->UserName());
  slots_[index]->state = SESSION_STATE_INVALID;
  if (reorder) {
    Sort();
    highest_ = highest_.load() - 1;
    for (int i = 0; i <= highest_.load(); ++i) {
      slots_[i]->id = i;
      if (owner_ != nullptr)
        owner_->WriteLog(true, "SSChannel - Reordered session [%d] [%s]", i, slots_[i]->UserName());
    }
  }
  if (owner_ != nullptr)
    owner_->WriteLog(true, "SSChannel - DestroySession [%d], MaxSessionId [%d]", index, highest_.load());
  return S_OK;
}

HRESULT SSChannel::GetSession(int index, SSSession** out, bool includeFree) {
  SSAutoLock guard(lock_);
  if (index < 0 || index > highest_.load()) return SS_FAIL;
  if (out != nullptr) *out = slots_[index];
  if (!includeFree && IsFree(index)) return SS_FAIL;
  return S_OK;
}

HRESULT SSChannel::FindByName(SSSession** out, const char* userName) {
  SSAutoLock guard(lock_);
  if (out != nullptr) *out = nullptr;
  if (userName == nullptr) return SS_FAIL;
  char key[33];
  std::strncpy(key, userName, 32);
  key[32] = '\0';
  for (int i = 0; i <= highest_.load(); ++i) {
    if (std::strcmp(slots_[i]->UserName(), key) == 0) {
      if (out != nullptr) *out = slots_[i];
      return IsFree(i) ? SS_FAIL : S_OK;
    }
  }
  return SS_FAIL;
}

HRESULT SSChannel::SendToAll(const void* data, int length, int excluded) {
  SSAutoLock guard(lock_);
  HRESULT result = S_OK;
  for (int i = 0; i <= highest_.load(); ++i) {
    SSSession* s = slots_[i];
    if (s->state.load() <= SESSION_STATE_OFFLINE || s->id.load() == excluded) continue;
    if (s->Send(data, length) != S_OK) result = SS_FAIL;
  }
  return result;
}

HRESULT SSChannel::SendToRelayed(const void* data, int length, const SSAddress& excluded) {
  SSAutoLock guard(lock_);
  HRESULT result = S_OK;
  for (int i = 0; i <= highest_.load(); ++i) {
    SSSession* s = slots_[i];
    if (s->state.load() <= SESSION_STATE_OFFLINE || s->linkMode.load() != SS_LINK_RELAY) continue;
    if (s->SendExcept(data, length, excluded) != S_OK) result = SS_FAIL;
  }
  return result;
}
