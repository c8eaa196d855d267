#pragma once
// The lockstep buffer: a ring of 512 frame records indexed by sync id, each
// holding one fixed-size input slot per session, a received mask and an
// event signalled when every waited-for session's input is in.
#include "peerwire/net/worker.h"

#include <atomic>
#include <cstdint>

class SSChannel;
class SSLog;

constexpr int kSSSyncRing = 512;
constexpr int kSSSyncFrameBytes = 128;
constexpr int kSSSyncSlots = 32;
constexpr std::uint32_t kSSAllSlots = 0xFFFFFFFFu;

class SSSyncFrame {
 public:
  explicit SSSyncFrame(std::uint32_t size) : size_(size) { event_.Reset(); }
  void Recycle();
  bool StoreSlot(int slot, const std::uint8_t* input);
  int CopySlot(int slot, std::uint8_t* out, int capacity) const;
  int CopyAll(std::uint8_t* out, int capacity) const;
  void SetWaited(int slot, bool waited);
  bool IsComplete() const { return received_ == kSSAllSlots; }
  bool HasSlot(int slot) const { return slot >= 0 && slot < kSSSyncSlots && (received_ >> slot & 1u) != 0; }
  void Signal() { event_.Set(); }
  bool WaitEvent(DWORD ms) { return event_.Wait(ms); }

  std::uint32_t id = 0;
  std::uint32_t received() const { return received_; }
  int length() const { return length_; }

 private:
  std::uint8_t data_[kSSSyncFrameBytes] = {};
  std::uint32_t received_ = kSSAllSlots;
  std::uint32_t base_ = kSSAllSlots;
  int length_ = 0;
  std::uint32_t size_;
  SSEvent event_{true};
};

class SSSyncBuffer {
 public:
  SSSyncBuffer() = default;
  ~SSSyncBuffer() { Reset(); }
  SSSyncBuffer(const SSSyncBuffer&) = delete;
  SSSyncBuffer& operator=(const SSSyncBuffer&) = delete;

  HRESULT Create(std::uint32_t slotSize, std::uint32_t bufferSize, std::int32_t repeat);
  void AttachChannel(SSChannel* channel, int localIndex);
  // Slots 0..15 that no session holds are no longer waited for.
  void ForgetFreeSlots(SSChannel* channel);
  void SetWaitedAll(int slot, bool waited);
  void SetLog(SSLog* log) { log_ = log; }

  // Stores: refused (failure) outside the window of frames the ring can hold
  // without recycling one still to be consumed, or when the frame already
  // moved on to a newer id.
  HRESULT Store(std::uint32_t id, int slot, const std::uint8_t* input);
  HRESULT StoreLocal(int slot, const std::uint8_t* input);
  HRESULT StoreRemote(std::uint32_t firstId, int slot, const std::uint8_t* input);

  // Copies of frame contents, taken under the ring lock. -1: frame not there
  // (or not complete when asked).
  int CopySlot(std::uint32_t id, int slot, std::uint8_t* out, int capacity);
  bool HasSlot(std::uint32_t id, int slot);
  bool IsComplete(std::uint32_t id);
  std::uint32_t LastId(int slot);

  std::uint32_t Buffered() const;
  // Success with frameLength -1 while filling; success with the copied bytes
  // when the next frame was complete; failure otherwise.
  HRESULT Next(std::uint8_t* out, int capacity, int& frameLength);
  int ReadyCount();
  int WaitNext(int& missing, DWORD timeout);
  std::uint32_t MissingMask();
  std::uint32_t Gap() const;
  int Step();
  void SetTarget(int n);
  void Reset();

  std::atomic<std::uint32_t> localSyncId{0};
  std::atomic<std::uint32_t> syncId{0};
  std::atomic<std::uint32_t> bufferSize{4};
  std::atomic<std::uint32_t> targetSize{4};
  std::atomic<std::int32_t> repeatCount{6};
  std::atomic<std::int32_t> stallCounter{0};
  std::atomic<std::uint32_t> lastConsumeTime{0};
  std::atomic<bool> autoSize{true};
  std::uint32_t SlotSize() const { return slotSize_; }

 private:
  SSSyncFrame* FrameFor(std::uint32_t id) const { return frames_[id & (kSSSyncRing - 1)]; }

  SSSyncFrame* frames_[kSSSyncRing] = {};
  std::uint32_t lastId_[kSSSyncSlots] = {};
  std::uint32_t slotSize_ = 0;
  SSLock lock_;
  SSLog* log_ = nullptr;
};
