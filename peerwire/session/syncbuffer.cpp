#include "peerwire/session/syncbuffer.h"

#include "peerwire/net/ssaddress.h"
#include "peerwire/session/channel.h"
#include "peerwire/session/log.h"
#include "platform/base/clocks.h"
#include "platform/base/threads.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---- frame -------------------------------------------------------------------

void SSSyncFrame::Recycle() {
  received_ = base_;
  std::memset(data_, 0, sizeof data_);
  length_ = 0;
  event_.Reset();
  if (IsComplete()) event_.Set();
}

bool SSSyncFrame::StoreSlot(int slot, const std::uint8_t* input) {
  if (slot < 0 || slot >= kSSSyncSlots) return false;
  std::uint32_t end = static_cast<std::uint32_t>(slot + 1) * size_;
  if (size_ == 0 || end > kSSSyncFrameBytes) return false;
  std::memcpy(data_ + static_cast<std::uint32_t>(slot) * size_, input, size_);
  if (static_cast<int>(end) > length_) length_ = static_cast<int>(end);
  received_ |= 1u << slot;
  if (IsComplete()) event_.Set();
  return true;
}

int SSSyncFrame::CopySlot(int slot, std::uint8_t* out, int capacity) const {
  if (slot < 0 || slot >= kSSSyncSlots) return 0;
  if (static_cast<std::uint32_t>(slot + 1) * size_ > kSSSyncFrameBytes) return 0;
  int n = std::min(static_cast<int>(size_), std::max(capacity, 0));
  std::memcpy(out, data_ + static_cast<std::uint32_t>(slot) * size_, static_cast<std::size_t>(n));
  return n;
}

int SSSyncFrame::CopyAll(std::uint8_t* out, int capacity) const {
  int n = std::min(length_, std::max(capacity, 0));
  std::memcpy(out, data_, static_cast<std::size_t>(n));
  return n;
}

void SSSyncFrame::SetWaited(int slot, bool waited) {
  if (slot < 0 || slot >= kSSSyncSlots) return;
  std::uint32_t bit = 1u << slot;
  if (waited) {
    received_ &= ~bit;
    base_ &= ~bit;
    event_.Reset();
  } else {
    received_ |= bit;
    base_ |= bit;
    if (IsComplete()) event_.Set();
  }
}

// ---- buffer ------------------------------------------------------------------

HRESULT SSSyncBuffer::Create(std::uint32_t slotSize, std::uint32_t size, std::int32_t repeat) {
  Reset();
  SSAutoLock guard(lock_);
  slotSize_ = slotSize;
  for (auto*& f : frames_) f = new SSSyncFrame(slotSize);
  std::fill(std::begin(lastId_), std::end(lastId_), 0u);
  bufferSize = size;
  targetSize = size;
  repeatCount = repeat;
  localSyncId = 0;
  syncId = 0;
  stallCounter = 0;
  lastConsumeTime = 0;
  autoSize = true;
  return S_OK;
}

void SSSyncBuffer::SetWaitedAll(int slot, bool waited) {
  SSAutoLock guard(lock_);
  for (SSSyncFrame* f : frames_)
    if (f != nullptr) f->SetWaited(slot, waited);
}

void SSSyncBuffer::AttachChannel(SSChannel* channel, int) {
  if (channel == nullptr) return;
  for (int i = 0; i <= channel->HighestIndex() && i < kSSSyncSlots; ++i) {
    SSSession* s = nullptr;
    std::int32_t state = SESSION_STATE_OFFLINE;
    if (channel->GetSession(i, &s, false) == S_OK && s != nullptr) state = s->state.load();
    SetWaitedAll(i, state >= SESSION_STATE_CONNECTED);
  }
}

void SSSyncBuffer::ForgetFreeSlots(SSChannel* channel) {
  if (channel == nullptr) return;
  for (int i = 0; i < kSSMaxSessions; ++i) {
    SSSession* s = nullptr;
    if (channel->GetSession(i, &s, false) != S_OK || s == nullptr) SetWaitedAll(i, false);
  }
}

HRESULT SSSyncBuffer::Store(std::uint32_t id, int slot, const std::uint8_t* input) {
  SSAutoLock guard(lock_);
  SSSyncFrame* f = FrameFor(id);
  if (f == nullptr) return SS_FAIL;
  // Only ids whose frame nobody still needs: the frame of an id 512 or more
  // ahead of the next one to consume is that still unconsumed frame.
  if (id - syncId.load() >= static_cast<std::uint32_t>(kSSSyncRing)) return SS_FAIL;
  if (static_cast<std::int32_t>(f->id - id) > 0) return SS_FAIL;  // the frame moved on
  if (f->id != id) {
    f->Recycle();
    f->id = id;
  }
  if (!f->StoreSlot(slot, input)) return SS_FAIL;
  if (slot >= 0 && slot < kSSSyncSlots && static_cast<std::int32_t>(id - lastId_[slot]) > 0) lastId_[slot] = id;
  return S_OK;
}

HRESULT SSSyncBuffer::StoreLocal(int slot, const std::uint8_t* input) {
  HRESULT r = S_OK;
  for (std::int32_t k = 0; k < repeatCount.load(); ++k) {
    if (Store(localSyncId.load(), slot, input) != S_OK) r = SS_FAIL;
    localSyncId.fetch_add(1);
  }
  return r;
}

HRESULT SSSyncBuffer::StoreRemote(std::uint32_t firstId, int slot, const std::uint8_t* input) {
  HRESULT r = S_OK;
  for (std::int32_t k = 0; k < repeatCount.load(); ++k)
    if (Store(firstId + static_cast<std::uint32_t>(k), slot, input) != S_OK) r = SS_FAIL;
  return r;
}

int SSSyncBuffer::CopySlot(std::uint32_t id, int slot, std::uint8_t* out, int capacity) {
  SSAutoLock guard(lock_);
  SSSyncFrame* f = FrameFor(id);
  if (f == nullptr || f->id != id) return -1;
  return f->CopySlot(slot, out, capacity);
}

bool SSSyncBuffer::HasSlot(std::uint32_t id, int slot) {
  SSAutoLock guard(lock_);
  SSSyncFrame* f = FrameFor(id);
  return f != nullptr && f->id == id && f->HasSlot(slot);
}

bool SSSyncBuffer::IsComplete(std::uint32_t id) {
  SSAutoLock guard(lock_);
  SSSyncFrame* f = FrameFor(id);
  return f != nullptr && f->id == id && f->IsComplete();
}

std::uint32_t SSSyncBuffer::LastId(int slot) {
  SSAutoLock guard(lock_);
  return slot >= 0 && slot < kSSSyncSlots ? lastId_[slot] : 0;
}

std::uint32_t SSSyncBuffer::Buffered() const {
  std::uint32_t local = localSyncId.load();
  std::uint32_t r = static_cast<std::uint32_t>(repeatCount.load());
  return local < r ? 0 : local - r;
}

HRESULT SSSyncBuffer::Next(std::uint8_t* out, int capacity, int& frameLength) {
  frameLength = -1;
  if (Buffered() < bufferSize.load()) {
    lastConsumeTime = timeGetTime();
    return S_OK;
  }
  std::uint32_t id = syncId.load();
  {
    SSAutoLock guard(lock_);
    SSSyncFrame* f = FrameFor(id);
    if (f != nullptr && f->id == id && f->IsComplete()) {
      frameLength = out != nullptr ? f->CopyAll(out, capacity) : 0;
      syncId = id + 1;
      lastConsumeTime = timeGetTime();
      return S_OK;
    }
  }
  SSWriteLog(log_, true, "NextSyncData Failed - SyncId [%d] LocalSyncId [%d]", static_cast<int>(id),
             static_cast<int>(localSyncId.load()));
  return SS_FAIL;
}

int SSSyncBuffer::ReadyCount() {
  std::uint32_t buffered = Buffered();
  if (buffered < bufferSize.load()) return static_cast<int>(bufferSize.load() - buffered);
  int n = 0;
  for (std::uint32_t id = syncId.load(); n < kSSSyncRing && IsComplete(id); ++id) ++n;
  return n;
}

int SSSyncBuffer::WaitNext(int& missing, DWORD timeout) {
  if (Buffered() < bufferSize.load()) return 1;
  std::uint32_t id = syncId.load();
  SSSyncFrame* f = nullptr;
  {
    SSAutoLock guard(lock_);
    f = FrameFor(id);
    if (f == nullptr || f->id != id) f = nullptr;
    else if (f->IsComplete()) {
      f->Signal();
      return 0;
    }
  }
  DWORD now = timeGetTime();
  if (timeout == 0) {
    if (f != nullptr && f->WaitEvent(0)) return 0;
    if (now - lastConsumeTime.load() > 100) {
      lastConsumeTime = now;
      return 3;
    }
    return 2;
  }
  if (f == nullptr) {
    // Nothing of this frame has arrived yet: wait as for an empty frame.
    Sleep(std::min<DWORD>(timeout, 100));
  } else if (f->WaitEvent(std::min<DWORD>(timeout, 100))) {
    return 0;
  }
  now = timeGetTime();
  if (now - lastConsumeTime.load() > timeout) {
    std::uint32_t mask = ~MissingMask();
    missing = 0;
    for (int s = 0; s < kSSSyncSlots; ++s)
      if ((mask >> s & 1u) == 0) {
        missing = s;
        break;
      }
    return 4;
  }
  return 3;
}

std::uint32_t SSSyncBuffer::MissingMask() {
  SSAutoLock guard(lock_);
  std::uint32_t id = syncId.load();
  SSSyncFrame* f = FrameFor(id);
  if (f == nullptr || f->id != id) return 0;
  return ~f->received();
}

std::uint32_t SSSyncBuffer::Gap() const {
  std::uint32_t local = localSyncId.load(), sync = syncId.load();
  return static_cast<std::int32_t>(local - sync) > 0 ? local - sync : 0;
}

int SSSyncBuffer::Step() {
  std::uint32_t target = targetSize.load(), size = bufferSize.load();
  if (target < size) {
    if (size > 4) bufferSize = size - 1;
    return 2;
  }
  if (target > size) {
    if (size < 50) bufferSize = size + 1;
    return 1;
  }
  return 0;
}

void SSSyncBuffer::SetTarget(int n) {
  n = std::clamp(n, 4, 50);
  std::uint32_t old = targetSize.load();
  if (static_cast<std::uint32_t>(n) != old) {
    std::printf("Change SyncBuffer : %d ->%d\n", static_cast<int>(old), n);
    targetSize = static_cast<std::uint32_t>(n);
  }
}

void SSSyncBuffer::Reset() {
  SSAutoLock guard(lock_);
  for (auto*& f : frames_) {
    delete f;
    f = nullptr;
  }
  localSyncId = 0;
  syncId = 0;
  stallCounter = 0;
}
