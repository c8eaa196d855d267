// The connector's lockstep operations: building the sync buffer, sending the
// local input with earlier inputs repeated, handing frames to the host and
// waiting for late ones with a resend of the local inputs.
#include "peerwire/comm/comm.h"

#include "platform/base/clocks.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kPayloadBytes = 2040;

int DuplicatesFor(float loss) {
  if (loss > 1.2f) return 5;
  if (loss > 0.8f) return 4;
  if (loss > 0.5f) return 3;
  if (loss > 0.2f) return 2;
  if (loss > 0.0f) return 1;
  return 0;
}
int LevelFor(float loss) {
  if (loss > 1.2f) return 3;
  if (loss > 0.4f) return 2;
  if (loss > 0.0f) return 1;
  return 0;
}
}  // namespace

int SSCommDuplicatesFor(float loss) { return DuplicatesFor(loss); }
int SSCommLevelFor(float loss) { return LevelFor(loss); }

HRESULT SSComm::CreateSync(int dataSize, int repeat) {
  SSChannel* channel = channel_.load();
  if (channel == nullptr || relayServer_) return SS_FAIL;
  // A repeat below 1 would never advance the local id; a slot past the
  // frame's 128 bytes would never complete.
  int slots = std::max(channel->HighestIndex() + 1, 1);
  if (repeat < 1 || dataSize < 1 || dataSize * slots > kSSSyncFrameBytes) {
    WriteLog(true, "CreateSync refused - DataSize [%d] RepeatCount [%d] Sessions [%d]", dataSize, repeat, slots);
    return SS_FAIL;
  }
  std::uint32_t worst = 0;
  float loss = 0.0f;
  for (int i = 0; i <= channel->HighestIndex(); ++i) {
    if (i == localIndex_.load()) continue;
    SSSession* s = nullptr;
    if (channel->GetSession(i, &s, false) != S_OK || s == nullptr) continue;
    SSNetworkInfoRecord info = s->InitialInfo();
    worst = std::max(worst, info.mean);
    loss += info.lossRate;
  }
  int size = std::clamp(static_cast<int>(worst / 48 + 1), 4, 50);
  int level = LevelFor(loss);
  int dup = DuplicatesFor(loss);
  if (size < level * repeat) size = (size / repeat + 1) * repeat;
  WriteLog(true, "WorstLatency : %d ms, SyncBufferSize : %d", static_cast<int>(worst), size);
  WriteLog(true, "TotalPacketLoss : %.3f, SendDuplicateCount : %d", static_cast<double>(loss), dup);
  inputSize = dataSize;
  sendDuplicateCount = dup;
  auto buffer = std::make_shared<SSSyncBuffer>();
  buffer->SetLog(&log_);
  buffer->Create(static_cast<std::uint32_t>(dataSize), static_cast<std::uint32_t>(size), repeat);
  buffer->AttachChannel(channel, localIndex_.load());
  std::shared_ptr<SSSyncBuffer> old;
  {
    SSAutoLock guard(syncLock_);
    old = std::move(syncBuffer_);
    syncBuffer_ = buffer;
  }
  // Other threads may still hold the old buffer; it goes when they let go.
  waitStallCount = 0;
  return S_OK;
}

void SSComm::SendLocalInputs(const std::shared_ptr<SSSyncBuffer>& buffer, std::int64_t firstId, int count,
                             const std::uint8_t* extra, bool logGap) {
  const int size = static_cast<int>(buffer->SlotSize());
  const int repeat = buffer->repeatCount.load();
  const int local = localIndex_.load();
  std::uint8_t payload[kPayloadBytes] = {};
  int n = 0;
  std::uint32_t first = static_cast<std::uint32_t>(std::max<std::int64_t>(firstId, 0));
  std::int64_t id = firstId;
  for (int k = 0; k < count; ++k, id += repeat) {
    if (id < 0) continue;
    std::uint8_t* at = payload + kSSSyncDataFixed + n * size;
    if (buffer->CopySlot(static_cast<std::uint32_t>(id), local, at, size) >= 0) {
      if (n == 0) first = static_cast<std::uint32_t>(id);
      ++n;
    } else if (n > 0 && !logGap) {
      n = 0;  // the blocks must run on without a gap: start after it
    } else if (n > 0) {
      WriteLog(true, "RESEND ERROR - SyncId [%d] LocalSyncId [%d] Delay [%d] ResendSyncId [%d] Count [%d]",
                 static_cast<int>(buffer->syncId.load()), static_cast<int>(buffer->localSyncId.load()),
               static_cast<int>(buffer->bufferSize.load()), static_cast<int>(first), n);
      break;
    }
  }
  if (extra != nullptr) {
    if (n == 0) first = static_cast<std::uint32_t>(id < 0 ? 0 : id);
    std::memcpy(payload + kSSSyncDataFixed + n * size, extra, static_cast<std::size_t>(size));
    ++n;
  }
  if (n == 0) return;
  payload[0] = static_cast<std::uint8_t>(n);
  SSPutU32(payload + 1, first);
  int length = static_cast<std::uint16_t>(n * size + 5);
  Broadcast(local, SSPROTO_CMD_SYNCDATA, payload, length, local);
}

HRESULT SSComm::InputSyncData(const std::uint8_t* input) {
  if (channel_.load() == nullptr || relayServer_ || input == nullptr) return SS_FAIL;
  if (commState_.load() <= COMM_STATE_CONNECTING) return SS_FAIL;
  std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer();
  if (!buffer) return SS_FAIL;
  const int local = localIndex_.load();
  const int repeat = buffer->repeatCount.load();
  const int size = static_cast<int>(buffer->SlotSize());
  if (buffer->StoreLocal(local, input) != S_OK) return SS_FAIL;
  std::int64_t b = buffer->Buffered();
  int d = sendDuplicateCount.load();
  if (b - static_cast<std::int64_t>(repeat) * d < 0) d = static_cast<int>(b / repeat);
  if ((d + 1) * size >= static_cast<int>(kSSMaxSyncBlockBytes)) d = static_cast<int>(kSSMaxSyncBlockBytes) / size - 1;
  // The new input is the one stored at b; the earlier ones lead up to it.
  SendLocalInputs(buffer, b - static_cast<std::int64_t>(repeat) * d, d + 1, nullptr, false);
  return S_OK;
}

HRESULT SSComm::NextSyncData(std::uint8_t* out, int capacity, int& frameLength) {
  frameLength = -1;
  if (channel_.load() == nullptr || relayServer_) return SS_FAIL;
  if (commState_.load() != COMM_STATE_SYNCHRONIZING) return SS_FAIL;
  std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer();
  if (!buffer) return SS_FAIL;
  return buffer->Next(out, capacity, frameLength);
}

HRESULT SSComm::WaitForSyncData(int& session, DWORD timeout) {
  SSChannel* channel = channel_.load();
  if (channel == nullptr || relayServer_) return SS_FAIL;
  if (commState_.load() < COMM_STATE_SYNCHRONIZING) return S_OK;
  std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer();
  if (!buffer) return SS_FAIL;
  const int repeat = buffer->repeatCount.load();
  const int size = static_cast<int>(buffer->SlotSize());
  int r = buffer->WaitNext(session, timeout);
  while (r != 0) {
    if (r == 4) return SS_FAIL;
    if (r == 1) {
      // Still filling: only the host's own input moves the buffer on, so
      // waiting here could never end. NextSyncData yields the empty frame.
      return timeout == 0 ? SS_FAIL : S_OK;
    }
    if (r == 2) {
      if (timeout == 0) return SS_FAIL;
      r = buffer->WaitNext(session, timeout);
      continue;
    }
    // r == 3: a stall of 100 ms.
    std::uint32_t missing = buffer->MissingMask();
    DWORD now = timeGetTime();
    for (int s = 0; s < kSSMaxSessions; ++s) {
      if ((missing >> s & 1u) == 0) continue;
      SSSession* p = nullptr;
      if (channel->GetSession(s, &p, false) != S_OK || p == nullptr) continue;
      if (p->state.load() == SESSION_STATE_DISCONNECTING) {
        WriteLog(true, "Gracefully exit [%d]", s);
        p->SetState(SESSION_STATE_EXITED, now);
        buffer->SetWaitedAll(s, false);
      }
    }
    if (waitStallCount.load() == 0 && buffer->stallCounter.load() < 7200) buffer->stallCounter.fetch_add(600);
    std::uint32_t sync = buffer->syncId.load();
    std::int64_t base = sync - sync % static_cast<std::uint32_t>(repeat);
    std::int64_t n = buffer->bufferSize.load() + waitStallCount.load() + 1;
    if (waitStallCount.load() >= 60) {
      WriteLog(true, "WaitForSyncData timeout - Sessions [%x]", missing);
      for (int s = 0; s < kSSMaxSessions; ++s) {
        if ((missing >> s & 1u) == 0) continue;
        SSSession* p = nullptr;
        if (channel->GetSession(s, &p, false) != S_OK || p == nullptr) continue;
        WriteLog(true, "WaitForSyncData timeout - Session [%d]", s);
        p->SetState(SESSION_STATE_EXITED, now);
        p->SetExitState(p->ExitState() == 1 ? 6 : 4);
        buffer->SetWaitedAll(s, false);
      }
    } else {
      waitStallCount.fetch_add(1);
    }
    if (base - repeat * n < 0) n = base / repeat + 1;
    if (size * n >= static_cast<std::int64_t>(kSSMaxSyncBlockBytes)) n = kSSMaxSyncBlockBytes / size;
    SendLocalInputs(buffer, base - (n - 1) * repeat, static_cast<int>(n), nullptr, true);
    if (timeout == 0) return SS_FAIL;
    r = buffer->WaitNext(session, timeout);
  }
  if (buffer->stallCounter.load() >= 1) buffer->stallCounter.fetch_sub(1);
  waitStallCount = 0;
  return S_OK;
}

int SSComm::SyncProcess() {
  if (commState_.load() != COMM_STATE_SYNCHRONIZING) return 0;
  std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer();
  return buffer ? buffer->Step() : 0;
}

void SSComm::SetSyncBufferSize(int n) {
  if (std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer()) {
    buffer->autoSize = false;
    buffer->SetTarget(n);
  }
}

int SSComm::GetSyncDataCount() {
  if (channel_.load() == nullptr || relayServer_) return static_cast<int>(SS_FAIL);
  if (commState_.load() != COMM_STATE_SYNCHRONIZING) return 0;
  std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer();
  return buffer ? buffer->ReadyCount() : 0;
}

HRESULT SSComm::PauseSync() {
  if (channel_.load() == nullptr || relayServer_) return SS_FAIL;
  commState_ = COMM_STATE_PAUSE_SYNCHRONIZING;
  return S_OK;
}

HRESULT SSComm::StoreRemoteInput(std::uint32_t firstId, int slot, const std::uint8_t* input) {
  if (channel_.load() == nullptr || relayServer_) return SS_FAIL;
  if (commState_.load() <= COMM_STATE_CONNECTING) return SS_FAIL;
  std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer();
  if (!buffer) return SS_FAIL;
  return buffer->StoreRemote(firstId, slot, input);
}
