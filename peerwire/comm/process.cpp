// The connector's clock-driven half: time-outs, resends, phase ends, the
// probe schedule and the retuning of the lockstep buffer.
#include "peerwire/comm/comm.h"

#include "platform/base/clocks.h"

#include <algorithm>
#include <atomic>
#include <cstring>

int SSCommDuplicatesFor(float loss);
int SSCommLevelFor(float loss);

namespace {
std::atomic<int> gLastLoggedCommState{0};
}

HRESULT SSComm::Process() { return ProcessAt(timeGetTime()); }

HRESULT SSComm::ProcessAt(DWORD now) {
  SSChannel* channel = channel_.load();
  if (channel == nullptr || relayServer_ || commState_.load() == COMM_STATE_OFFLINE) return S_OK;
  const int local = localIndex_.load();
  std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer();
  const std::int32_t comm = commState_.load();

  if (comm == COMM_STATE_SYNCHRONIZING && buffer && buffer->bufferSize.load() == buffer->targetSize.load() &&
      buffer->autoSize.load()) {
    std::uint32_t worst = 0;
    float loss = 0.0f;
    for (int i = 0; i <= channel->HighestIndex(); ++i) {
      if (i == local) continue;
      SSSession* s = nullptr;
      if (channel->GetSession(i, &s, false) != S_OK || s == nullptr) continue;
      SSNetworkInfoRecord info = s->CurrentInfo();
      worst = std::max(worst, info.recentLargest);
      loss += info.lossRate;
    }
    int size = static_cast<int>(worst / 48 + 1);
    int stall = buffer->stallCounter.load();
    if (stall > 0) size += (stall - 1) / 1000 + 1;
    size = std::clamp(size, 4, 50);
    int repeat = buffer->repeatCount.load();
    int level = SSCommLevelFor(loss), dup = SSCommDuplicatesFor(loss);
    if (size < repeat * level) size = (size / repeat + 1) * repeat;
    if (static_cast<std::uint32_t>(size) != buffer->bufferSize.load())
      WriteLog(true, "Change SyncBufferSize %d -> %d, WorstLatency : %d, LossRate : %f",
               static_cast<int>(buffer->bufferSize.load()), size, static_cast<int>(worst), static_cast<double>(loss));
    buffer->SetTarget(size);
    if (sendDuplicateCount.load() < dup) {
      WriteLog(false, "Change SendDuplicateCount %d -> %d", sendDuplicateCount.load(), dup);
      sendDuplicateCount = dup;
    }
  }

  int candidate;
  switch (comm) {
    case 1: case 2: case 3: case 4: candidate = COMM_STATE_CONNECTED; break;
    case 5: case 6: candidate = COMM_STATE_FINISH_GET_INITIALNETWORKINFO; break;
    case 7: case 8: candidate = COMM_STATE_FINISH_LOADING; break;
    default: candidate = comm; break;
  }
  bool probeDue = false, probeChecked = false;
  SSSession* localSession = FindSession(local);

  for (int i = 0; i <= channel->HighestIndex(); ++i) {
    SSSession* s = nullptr;
    if (channel->GetSession(i, &s, false) != S_OK || s == nullptr) continue;
    if (i == local) {
      if (s->state.load() == SESSION_STATE_WAIT_FOR_LOADING) {
        if (now - s->loadingTime.load() > 50000 && static_cast<std::int32_t>(now - s->loadingTime.load()) > 0)
          s->SetState(SESSION_STATE_LOADING_TIMEOUT, now);
        else
          candidate = COMM_STATE_WAIT_FOR_LOADING;
      }
    } else {
      const DWORD timeout = s->ConnectTimeout();
      auto past = [&](std::uint32_t t, DWORD limit) {
        return static_cast<std::int32_t>(now - t) > 0 && now - t > limit;
      };
      switch (s->state.load()) {
        case SESSION_STATE_HOLE_PUNCHING:
          if (past(s->linkTime.load(), timeout)) {
            WriteLog(true, "Session [%d][%s] direct connection failed. switch to relay.", i, s->UserName());
            s->SetState(SESSION_STATE_CONNECTING, now);
            s->TryRelay();
          } else if (past(s->stateTime.load(), 500) && !noHolePunching_) {
            WriteLog(true, "resend holepunch request for _pSession[%s][%d] local[%d]", s->UserName(), i, local);
            if (tcp_ != nullptr) {
              SSUserInfo info;
              SSCopyFixed(info.name, s->UserName(), 32);
              SendUserInfoTcp(tcp_, SSPROTO_CMD_HP_PEER_REQUEST, channel->Id(), static_cast<std::uint8_t>(i), info);
            }
            s->stateTime = now;
          }
          candidate = COMM_STATE_CONNECTING;
          break;
        case SESSION_STATE_CONNECTING:
        case SESSION_STATE_CONFIRMCONNECTED:
          if (past(s->linkTime.load(), timeout)) {
            s->TryRelay();
            if (s->linkMode.load() == SS_LINK_RELAY)
              WriteLog(true, "Session [%d][%s] direct connection failed. switch to relay.", i, s->UserName());
            else
              WriteLog(true, "Blockmark !!!![%s][%d] i[%d][%d]", s->UserName(), s->id.load(), i, local);
          } else if (past(s->stateTime.load(), 500) && localSession != nullptr) {
            WriteLog(true, "Send connect request to _pSession[%s][%d] i[%d][%d]", s->UserName(), s->id.load(), i,
                     local);
            std::uint8_t payload[kSSConnectSize];
            SSEncodeConnect(payload, static_cast<std::uint8_t>(i), localSession->UserName(), s->UserName());
            SendToSession(channel->Id(), i, local, SSPROTO_CMD_CONNECT_REQUEST, payload, sizeof payload);
            s->stateTime = now;
          }
          candidate = COMM_STATE_CONNECTING;
          break;
        case SESSION_STATE_GET_INITIALNETWORKINFO:
          candidate = COMM_STATE_GET_INITIALNETWORKINFO;
          break;
        case SESSION_STATE_WAIT_FOR_LOADING:
          if (past(s->loadingTime.load(), 50000)) {
            s->SetState(SESSION_STATE_LOADING_TIMEOUT, now);
          } else {
            if (past(s->stateTime.load(), 1000)) {
              SendToSession(channel->Id(), i, local, SSPROTO_CMD_FINISH_LOADING_REQUEST, nullptr, 0);
              s->stateTime = now;
            }
            candidate = COMM_STATE_WAIT_FOR_LOADING;
          }
          break;
        case SESSION_STATE_FINISH_LOADING:
          if (comm != COMM_STATE_GET_INITIALNETWORKINFO && candidate != COMM_STATE_WAIT_FOR_LOADING &&
              candidate < COMM_STATE_SYNCHRONIZING)
            candidate = COMM_STATE_FINISH_LOADING;
          break;
        default:
          break;
      }
      std::int32_t st = s->state.load();
      std::uint32_t silent = now - s->lastReceiveTime.load();
      if (static_cast<std::int32_t>(silent) >= 8000 &&
          (st == SESSION_STATE_SYNCHRONIZING || st == SESSION_STATE_PAUSE_SYNCHRONIZING ||
           st == SESSION_STATE_DISCONNECTING) &&
          buffer && buffer->localSyncId.load() > 100) {
        WriteLog(true, "Disconnecting!!!!!! Session [%d][%s] - gap [%d]", i, s->UserName(), static_cast<int>(silent));
        s->SetState(SESSION_STATE_EXITED, now);
        // A dropped peer is no longer waited for.
        buffer->SetWaitedAll(i, false);
      }
      if (!probeChecked && s->state.load() >= SESSION_STATE_GET_INITIALNETWORKINFO && localSession != nullptr) {
        probeChecked = true;
        DWORD spacing = 0;
        switch (localSession->state.load()) {
          case SESSION_STATE_GET_INITIALNETWORKINFO: {
            std::uint32_t elapsed = now - localSession->stateTime.load();
            if (static_cast<std::int32_t>(elapsed) >= 0 && elapsed >= 5000) {
              for (int j = 0; j <= channel->HighestIndex(); ++j) {
                SSSession* o = nullptr;
                if (channel->GetSession(j, &o, false) != S_OK || o == nullptr) continue;
                std::int32_t os = o->state.load();
                if (os >= SESSION_STATE_CONNECTING && os <= SESSION_STATE_GET_INITIALNETWORKINFO)
                  o->SetState(SESSION_STATE_FINISH_GET_INITIALNETWORKINFO, now);
              }
              candidate = COMM_STATE_FINISH_GET_INITIALNETWORKINFO;
              probeDue = false;
            } else if (static_cast<std::int32_t>(elapsed) < 0 || elapsed < 4500) {
              probeDue = true;
              spacing = 200;
            }
            break;
          }
          case SESSION_STATE_SYNCHRONIZING:
            probeDue = true;
            spacing = 1000;
            break;
          default:
            break;
        }
        if (probeDue) {
          if (past(localSession->probeTime.load(), spacing)) localSession->probeTime = now;
          else probeDue = false;
        }
      }
    }
    std::int32_t st = s->state.load();
    if (s->loggedState.load() != st) {
      WriteLog(true, "Session [%d][%s] State [%s] -> [%s]", i, s->UserName(), SessionStateName(s->loggedState.load()),
               SessionStateName(st));
      s->loggedState = st;
    }
  }

  if (commState_.load() >= COMM_STATE_GET_INITIALNETWORKINFO && localSession != nullptr && probeDue) {
    // Each peer gets its own request, numbered from its own sequence (see
    // SendProbe), rather than one broadcast numbered from the local session.
    for (int i = 0; i <= channel->HighestIndex(); ++i) {
      SSSession* s = nullptr;
      if (i == local || channel->GetSession(i, &s, false) != S_OK || s == nullptr) continue;
      SendProbe(channel->Id(), i, s, now);
    }
  }
  // A step the host took meanwhile (StartSync, PauseSync) wins over this walk.
  std::int32_t expected = comm;
  commState_.compare_exchange_strong(expected, candidate);
  int last = gLastLoggedCommState.load();
  if (candidate != last) {
    WriteLog(true, "SSComm state chage [%s] -> [%s]", CommStateName(last), CommStateName(candidate));
    gLastLoggedCommState = candidate;
  }
  return S_OK;
}
