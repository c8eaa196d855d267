// The connector's send operations and its close.
#include "peerwire/comm/comm.h"

#include "platform/base/clocks.h"
#include "platform/base/threads.h"

#include <cstring>

SSMemChunk* SSComm::Frame(std::uint8_t command, std::uint32_t channelId, std::uint8_t sender, const void* payload,
                          int length) {
  if (length < 0 || length > 0xFFFF || (length > 0 && payload == nullptr)) return nullptr;
  SSMemChunk* chunk = SSMemPool::Instance().Alloc(length + static_cast<int>(kSSHeaderSize));
  if (chunk == nullptr) return nullptr;
  SSPacketHeader h;
  h.command = command;
  h.length = static_cast<std::uint16_t>(length);
  h.channelId = channelId;
  h.sender = sender;
  SSWriteHeader(chunk->Data(), h);
  if (length > 0) std::memcpy(chunk->Data() + kSSHeaderSize, payload, static_cast<std::size_t>(length));
  return chunk;
}

HRESULT SSComm::SendToChannel(std::uint32_t channelId, int sender, std::uint8_t command, const void* payload,
                              int length, int except) {
  SSChannel* current = channel_.load();
  SSChannel* channel = current;
  if (relayServer_ || current == nullptr || current->Id() != channelId) channel = FindChannel(channelId);
  if (channel == nullptr) return SS_FAIL;
  // A client always names its current channel, also through the relay channel.
  std::uint32_t headerId = relayServer_ || current == nullptr ? channelId : current->Id();
  SSMemChunk* chunk = Frame(command, headerId, static_cast<std::uint8_t>(sender), payload, length);
  if (chunk == nullptr) return SS_FAIL;
  channel->SendToAll(chunk->Data(), chunk->Length(), except);
  chunk->Release();
  return S_OK;
}

HRESULT SSComm::Broadcast(int sender, std::uint8_t command, const void* payload, int length, int except) {
  if (SSChannel* c = channel_.load()) SendToChannel(c->Id(), sender, command, payload, length, except);
  if (SSChannel* r = relayChannel_.load()) SendToChannel(r->Id(), sender, command, payload, length, -1);
  return S_OK;
}

HRESULT SSComm::SendDirect(std::uint32_t channelId, int target, int sender, std::uint8_t command,
                           const void* payload, int length) {
  SSChannel* current = channel_.load();
  SSChannel* channel = relayServer_ ? FindChannel(channelId) : current;
  if (channel == nullptr) return SS_FAIL;
  SSSession* s = nullptr;
  if (channel->GetSession(target, &s, false) != S_OK || s == nullptr) return SS_FAIL;
  SSMemChunk* chunk = Frame(command, relayServer_ ? channelId : channel->Id(), static_cast<std::uint8_t>(sender),
                            payload, length);
  if (chunk == nullptr) return SS_FAIL;
  s->Send(chunk->Data(), chunk->Length());
  chunk->Release();
  return S_OK;
}

HRESULT SSComm::SendToSession(std::uint32_t channelId, int target, int sender, std::uint8_t command,
                              const void* payload, int length) {
  if (relayServer_) return SS_FAIL;
  SSSession* s = FindSession(target);
  if (s == nullptr) return SS_FAIL;
  switch (s->linkMode.load()) {
    case SS_LINK_DIRECT:
      return SendDirect(channelId, target, sender, command, payload, length);
    case SS_LINK_RELAY: {
      SSChannel* r = relayChannel_.load();
      if (r == nullptr) return SS_FAIL;
      return SendToChannel(r->Id(), sender, command, payload, length, -1);
    }
    default:
      return SS_FAIL;
  }
}

HRESULT SSComm::Chat(bool flag, int value, const char* name, const char* text) {
  std::uint8_t payload[kSSChatSize];
  SSEncodeChat(payload, flag ? 1 : 0, static_cast<std::uint32_t>(value), name, text);
  int local = localIndex_.load();
  return Broadcast(local, SSPROTO_CMD_CHATTING, payload, sizeof payload, local);
}

HRESULT SSComm::SendSyncInfo(std::uint32_t first, std::uint32_t second) {
  std::uint8_t payload[kSSSyncInfoSize];
  SSEncodeSyncInfo(payload, first, second);
  int local = localIndex_.load();
  return Broadcast(local, SSPROTO_CMD_SYNCINFO, payload, sizeof payload, local);
}

HRESULT SSComm::SendDesync() {
  std::uint8_t payload[kSSDesyncSize];
  SSEncodeDesync(payload);
  int local = localIndex_.load();
  return Broadcast(local, SSPROTO_CMD_DESYNC, payload, sizeof payload, local);
}

HRESULT SSComm::ReportStatsByQuery(const char* text) {
  if (udp_ == nullptr) return S_OK;
  std::uint8_t payload[kSSStatsQuerySize];
  SSEncodeStatsQuery(payload, text);
  SSMemChunk* chunk = Frame(SSPROTO_CMD_STATS_QUERY, 0, 0, payload, sizeof payload);
  if (chunk == nullptr) return S_OK;
  udp_->SendTo(mainUdp_, chunk->Data(), chunk->Length());
  chunk->Release();
  return S_OK;
}

namespace {
// Frames a 48-byte message of the exchange and hands it to send; the chunk
// is released after.
template <typename Send>
HRESULT SendUserInfo(std::uint8_t command, std::uint32_t channelId, std::uint8_t sender, const SSUserInfo& info,
                     Send send) {
  std::uint8_t body[kSSUserInfoSize];
  SSEncodeUserInfo(body, info);
  SSMemChunk* chunk = SSComm::Frame(command, channelId, sender, body, sizeof body);
  if (chunk == nullptr) return SS_FAIL;
  HRESULT r = send(chunk->Data(), chunk->Length());
  chunk->Release();
  return r;
}
}  // namespace

HRESULT SSComm::SendUserInfoTcp(SSTCPSocket* socket, std::uint8_t command, std::uint32_t channelId,
                                std::uint8_t sender, const SSUserInfo& info) {
  if (socket == nullptr) return SS_FAIL;
  return SendUserInfo(command, channelId, sender, info,
                      [&](const void* data, int length) { return socket->Send(data, length); });
}

HRESULT SSComm::SendUserInfoUdp(const SSAddress& to, std::uint8_t command, std::uint32_t channelId,
                                std::uint8_t sender, const SSUserInfo& info) {
  if (udp_ == nullptr) return SS_FAIL;
  return SendUserInfo(command, channelId, sender, info,
                      [&](const void* data, int length) { return udp_->SendTo(to, data, length); });
}

HRESULT SSComm::Close(bool quiet) {
  SSStopWorker(keepAliveWorker_);
  SSStopWorker(networkInfoWorker_);
  SSChannel* channel = channel_.load();
  int local = localIndex_.load();
  if (!quiet && channel != nullptr && commState_.load() != COMM_STATE_OFFLINE) {
    SSSession* s = nullptr;
    if (channel->GetSession(local, &s, false) == S_OK && s != nullptr) {
      std::uint8_t payload[kSSNameSize];
      SSEncodeName(payload, s->UserName());
      Broadcast(local, SSPROTO_CMD_EXIT, payload, sizeof payload, local);
      Sleep(200);
    }
  }
  log_.CloseStreams();
  localIndex_ = -1;
  // The sockets go first: their deliverers may still be in a handler that
  // reads the channels.
  if (udp_ != nullptr) {
    udp_->Close();
    delete udp_;
    udp_ = nullptr;
  }
  if (tcp_ != nullptr) {
    tcp_->Close();
    if (tcpOwned_) delete tcp_;
    tcp_ = nullptr;
  }
  DeleteChannel(channel_);
  DeleteChannel(relayChannel_);
  {
    SSAutoLock guard(channelMapLock_);
    for (SSChannel* c : retiredChannels_) delete c;
    retiredChannels_.clear();
  }
  // The lockstep buffer goes with the connector's parts; a host thread still
  // in a wait holds its own reference, and the frames go when it lets go.
  std::shared_ptr<SSSyncBuffer> buffer;
  {
    SSAutoLock guard(syncLock_);
    buffer = std::move(syncBuffer_);
  }
  buffer.reset();
  commState_ = COMM_STATE_OFFLINE;
  return S_OK;
}
