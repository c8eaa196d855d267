// The connector's reaction to every datagram its UDP socket receives.
#include "peerwire/comm/comm.h"

#include "peerwire/api/peerwire.h"
#include "platform/base/clocks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The place a session's traffic must come from follows its link mode: a relayed session is matched
// only against the relay's endpoint, another one against its registered link addresses. With no
// relay address set (family 0) nothing matches a relayed session. Cases below that change a peer's
// state on its word ask this first.
bool SSComm::FromSession(SSSession* s, const SSAddress& source) {
  if (s == nullptr) return false;
  if (s->linkMode.load() == SS_LINK_RELAY) return relayAddress_.family != 0 && source.SameEndpoint(relayAddress_);
  return s->IsLinkAddr(source);
}

namespace {
// The states in which a connect request may still teach this side the peer's endpoint.
bool InSetUp(std::int32_t state) {
  return state == SESSION_STATE_CONNECTING || state == SESSION_STATE_CONFIRMCONNECTED ||
         state == SESSION_STATE_CONNECTED || state == SESSION_STATE_HOLE_PUNCHING;
}
// Leans on the numeric order of the session states: everything from SESSION_STATE_CONNECTED up
// counts, less the two states of a peer that is leaving. Renumbering the states changes which
// peers may deliver input and sync info.
bool Synchronised(std::int32_t state) {
  return state >= SESSION_STATE_CONNECTED && state != SESSION_STATE_DISCONNECTING && state != SESSION_STATE_EXITED;
}
}  // namespace

// SS_FAIL comes back for null data or a datagram shorter than its header, while a packet that is
// ignored for its content still yields S_OK, so the caller cannot tell a dropped packet from a
// handled one. A relay server hands everything on before the header is read.
HRESULT SSComm::OnDatagram(SSSocket* socket, SSAddress source, const std::uint8_t* data, DWORD bytes) {
  if (data == nullptr) return SS_FAIL;
  if (relayServer_) return OnRelayDatagram(socket, source, data, bytes);
  if (bytes < kSSHeaderSize) return SS_FAIL;
  SSPacketHeader h;
  SSReadHeader(data, bytes, h);
  // These three are taken before the channel test, so they reach the hole-punching code even when
  // this connector has no channel or the header names another one.
  if (h.command == SSPROTO_CMD_HP_MAIN_PROBE || h.command == SSPROTO_CMD_HP_SUB_PROBE ||
      h.command == SSPROTO_CMD_STATS_QUERY)
    return OnHolepunchDatagram(socket, source, h, data + kSSHeaderSize, bytes - kSSHeaderSize);
  SSChannel* channel = channel_.load();
  // Past this line a command below SSPROTO_CMD_HP_REGISTER has a non-null channel whose id matches
  // the header. Higher commands may still arrive with a null channel.
  if ((channel == nullptr || h.channelId != channel->Id()) && h.command < SSPROTO_CMD_HP_REGISTER) return S_OK;
  WriteLog(true, " rcvd [%s] from [%d][%s:%d] session[%d] local[%d]", SSCommandName(h.command),
           static_cast<int>(h.channelId), source.GetText(), source.GetPort(), h.sender, localIndex_.load());
  const DWORD now = timeGetTime();
  SSSession* sender = nullptr;
  if (channel != nullptr) {
    channel->Touch(now);
    // The sender is looked up by the index that the header claims. A non-null sender therefore
    // says only that such a session exists, not that the datagram came from it; that is what
    // FromSession adds.
    if (channel->GetSession(h.sender, &sender, false) != S_OK) sender = nullptr;
    // Only traffic from the sender's own endpoint counts as its sign of life.
    if (sender != nullptr && FromSession(sender, source)) {
      sender->lastReceiveTime = now;
      sender->AddReceivedTraffic(now, bytes);
    }
  }
  const std::uint8_t* p = data + kSSHeaderSize;
  const std::size_t len = bytes - kSSHeaderSize;
  const int local = localIndex_.load();
  // Stays false while no relay address is set, so an unset address cannot match by chance.
  const bool fromRelay = relayAddress_.family != 0 && source.SameEndpoint(relayAddress_);
  SSSession* localSession = FindSession(local);

  switch (h.command) {
    // Both halves of the connection handshake share the name checks. A request is answered with a
    // response; a peer's first response moves its session from CONNECTING to CONFIRMCONNECTED and
    // a second one to CONNECTED, so one stray packet does not complete a connection.
    case SSPROTO_CMD_CONNECT_REQUEST:
    case SSPROTO_CMD_CONNECT_RESPONSE: {
      SSConnectRecord r;
      if (!SSParseConnect(p, len, r)) return S_OK;
      const bool request = h.command == SSPROTO_CMD_CONNECT_REQUEST;
      const char* tag = request ? "CONNECT_REQUEST" : "CONNECT_RESPONSE";
      // The peer is identified by the name in the record; the header's index serves here only for
      // the log and as the target index in the reply.
      SSSession* from = FindSessionByName(r.fromName);
      if (from == nullptr) {
        WriteLog(true, "%s - Channel [%d] - Session [%d][%s] doesn't exist session.", tag,
                 static_cast<int>(h.channelId), h.sender, r.fromName);
        return S_OK;
      }
      SSSession* to = FindSessionByName(r.toName);
      if (to == nullptr) {
        WriteLog(true, "%s - Channel [%d] - SessionTo [%d][%s] doesn't exist session.", tag,
                 static_cast<int>(h.channelId), r.toIndex, r.toName);
        return S_OK;
      }
      // The record must be meant for the local session, not merely for some session this side
      // knows.
      if (to->id.load() != local) {
        WriteLog(true, "%s - Channel [%d] - SessionTo [%d][%s] it's not mine.", tag, static_cast<int>(h.channelId),
                 r.toIndex, r.toName);
        return S_OK;
      }
      std::int32_t st = from->state.load();
      if (request) {
        if (st == SESSION_STATE_OFFLINE || st == SESSION_STATE_INVALID) return S_OK;
        // A request that comes through the relay while this side still tries the direct way shows
        // that the peer has switched. This side restarts its set-up and tries the relay as well,
        // so that both ends use the same route.
        if ((st == SESSION_STATE_CONNECTING || st == SESSION_STATE_HOLE_PUNCHING) &&
            from->linkMode.load() == SS_LINK_DIRECT && fromRelay) {
          WriteLog(true,
                   "CONNECT_REQUEST - Channel [%d] - failover to relay - Session [%d][%s] -> [%d][%s] To - IP : %s, "
                   "Port : %d",
                   static_cast<int>(h.channelId), h.sender, r.fromName, r.toIndex, r.toName, source.GetText(),
                   source.GetPort());
          from->SetState(SESSION_STATE_CONNECTING, now);
          from->TryRelay();
        }
        WriteLog(true,
                 "CONNECT_REQUEST - Channel [%d] - Send Connect Response - Session [%d][%s] -> [%d][%s] To - IP : %s, "
                 "Port : %d",
                 static_cast<int>(h.channelId), h.sender, r.fromName, r.toIndex, r.toName, source.GetText(),
                 source.GetPort());
        // The peer's endpoint is learnt while the connection is being set
        // up, never later: a request after that cannot move the peer.
        if (from->linkMode.load() == SS_LINK_DIRECT && !fromRelay && InSetUp(from->state.load())) {
          // The old addresses go first, so that the source of this request is the one address left
          // for IsLinkAddr to match.
          from->UnRegisterLinkAddrAll();
          from->RegisterLinkAddr(source);
        }
        std::uint8_t payload[kSSConnectSize];
        SSEncodeConnect(payload, h.sender, LocalUserName(), from->UserName());
        // The answer goes out in later states too, not just during set-up: a peer whose earlier
        // response got lost keeps asking although this side may already be connected.
        SendToSession(channel->Id(), from->id.load(), local, SSPROTO_CMD_CONNECT_RESPONSE, payload, sizeof payload);
        return S_OK;
      }
      // Responses count only while the handshake runs. A late or repeated one cannot pull a peer
      // that is already connected or synchronising back to an earlier state.
      if (st != SESSION_STATE_CONNECTING && st != SESSION_STATE_CONFIRMCONNECTED) return S_OK;
      // Puts the other remote sessions that are CONNECTED back to CONFIRMCONNECTED, so each has to
      // answer once more. It runs when a further peer gives its first response; gaps in the index
      // range and the local session are skipped.
      auto demoteOthers = [&] {
        for (int i = 0; i <= channel->HighestIndex(); ++i) {
          if (i == local) continue;
          SSSession* o = nullptr;
          if (channel->GetSession(i, &o, false) != S_OK || o == nullptr || o == from) continue;
          if (o->state.load() == SESSION_STATE_CONNECTED) o->SetState(SESSION_STATE_CONFIRMCONNECTED, now);
        }
      };
      // On a relayed link only responses that come through the relay count. The second one also
      // clears the direct addresses, which FromSession does not consult in this mode.
      if (from->linkMode.load() == SS_LINK_RELAY) {
        if (!fromRelay) return S_OK;
        if (st == SESSION_STATE_CONFIRMCONNECTED) {
          from->UnRegisterLinkAddrAll();
          WriteLog(true, "CONNECT_RESPONSE - Channel [%d] - Session [%d][%s] - Session [%d][%s] linked with relayserver",
                   static_cast<int>(h.channelId), h.sender, r.fromName, r.toIndex, r.toName);
          from->SetState(SESSION_STATE_CONNECTED, now);
        } else {
          demoteOthers();
          from->SetState(SESSION_STATE_CONFIRMCONNECTED, now);
        }
        return S_OK;
      }
      if (st == SESSION_STATE_CONFIRMCONNECTED) {
        // The second response must come from an address already registered. It then becomes the
        // only one, and later traffic is held to it. A response from elsewhere is logged and
        // leaves the state as it is, so the handshake can still finish with the right endpoint.
        if (from->IsLinkAddr(source)) {
          from->UnRegisterLinkAddrAll();
          from->RegisterLinkAddr(source);
          WriteLog(true, "CONNECT_RESPONSE - Channel [%d] - Session [%d][%s] - Session [%d][%s] linked with [%s:%d]",
                   static_cast<int>(h.channelId), h.sender, r.fromName, r.toIndex, r.toName, source.GetText(),
                   source.GetPort());
          from->SetState(SESSION_STATE_CONNECTED, now);
        } else {
          WriteLog(true,
                   "CONNECT_RESPONSE - Channel [%d] - Session [%d][%s] - Session [%d][%s] [%s:%d] is not real ip/port",
                   static_cast<int>(h.channelId), h.sender, r.fromName, r.toIndex, r.toName, source.GetText(),
                   source.GetPort());
        }
        return S_OK;
      }
      // Without this test the relay's endpoint would be registered below as the peer's direct
      // address.
      if (fromRelay) return S_OK;
      demoteOthers();
      from->SetState(SESSION_STATE_CONFIRMCONNECTED, now);
      // The first direct response fixes the endpoint that the second has to repeat.
      from->UnRegisterLinkAddrAll();
      from->RegisterLinkAddr(source);
      return S_OK;
    }

    case SSPROTO_CMD_NETWORKINFO_REQUEST: {
      SSProbeRecord r;
      if (!SSParseProbe(p, len, r)) return S_OK;
      WriteLog(true, "received networkinfo request packet");
      // Target 255 addresses every receiver; any other value has to be the local index.
      if (sender == nullptr || (r.target != 255 && r.target != local)) return S_OK;
      WriteLog(true, "sent networkinfo response packet");
      // Only the target is replaced. Send time and sequence travel back as they came, so the asker
      // measures with its own clock and the two machines need no common time.
      r.target = h.sender;
      std::uint8_t payload[kSSProbeSize];
      SSEncodeProbe(payload, r);
      SendToSession(channel->Id(), h.sender, local, SSPROTO_CMD_NETWORKINFO_RESPONSE, payload, sizeof payload);
      return S_OK;
    }

    case SSPROTO_CMD_NETWORKINFO_RESPONSE: {
      SSProbeRecord r;
      if (!SSParseProbe(p, len, r)) return S_OK;
      WriteLog(true, "received networkinfo response packet");
      if (sender == nullptr || r.target != local || !FromSession(sender, source)) return S_OK;
      std::int32_t st = sender->state.load();
      bool initial;
      // Samples taken before the match and during it are kept apart, and the flag picks which set
      // the sample and the loss go to. In other states the response is ignored.
      if (st == SESSION_STATE_CONNECTED || st == SESSION_STATE_SYNCHRONIZING) initial = false;
      else if (st == SESSION_STATE_GET_INITIALNETWORKINFO) initial = true;
      else return S_OK;
      // Half the round trip is taken as the one-way latency: sent at 1000 and answered at 1060
      // gives 30 ms. The unsigned subtraction stays right when the millisecond clock wraps.
      sender->AddLatencySample(initial, (now - r.sendTime) / 2);
      // A jump in the sequence is reported with one call, however wide it is: with 5 expected and
      // 8 received CountLostResponse runs once, and 9 is expected next.
      if (r.sequence > sender->infoExpectedSequence.load()) sender->CountLostResponse(initial);
      SSNetworkInfoRecord info = initial ? sender->InitialInfo() : sender->CurrentInfo();
      WriteLog(true, initial ? "ping is [%d] in get_initial_network_info_state"
                             : "ping is [%d] in synchronizing or connected state",
               static_cast<int>(info.recentMean));
      sender->infoExpectedSequence = r.sequence + 1;
      return S_OK;
    }

    case SSPROTO_CMD_FINISH_LOADING_REQUEST:
      WriteLog(true, "RECV FINISH_LOADING_REQUEST from %d", h.sender);
      // Answered only once the local side has finished loading. Until then the request gets no
      // reply, and the peer learns nothing until it asks again.
      if (sender != nullptr && localSession != nullptr &&
          localSession->state.load() >= SESSION_STATE_FINISH_LOADING) {
        WriteLog(true, "SEND FINISH_LOADING_RESPONSE %d -> %d", local, h.sender);
        SendToSession(channel->Id(), h.sender, local, SSPROTO_CMD_FINISH_LOADING_RESPONSE, nullptr, 0);
      }
      return S_OK;

    case SSPROTO_CMD_FINISH_LOADING_RESPONSE:
      WriteLog(true, "RECV FINISH_LOADING_RESPONSE from %d", h.sender);
      // A peer that is already synchronising is left alone, since a late or repeated response
      // would otherwise throw it back to the loading stage.
      if (sender != nullptr && FromSession(sender, source) && sender->state.load() > SESSION_STATE_OFFLINE &&
          sender->state.load() != SESSION_STATE_SYNCHRONIZING)
        sender->SetState(SESSION_STATE_FINISH_LOADING, now);
      return S_OK;

    case SSPROTO_CMD_SYNCDATA: {
      // The shared pointer keeps the buffer alive to the end of this case, even if it is dropped
      // from the connector meanwhile.
      std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer();
      if (sender == nullptr || !buffer || h.sender == local || !FromSession(sender, source)) return S_OK;
      if (!Synchronised(sender->state.load())) return S_OK;
      const std::uint32_t size = buffer->SlotSize();
      // Frame ids advance by repeat, not by one: block k of the packet belongs to frame firstId +
      // k * repeat.
      const std::uint32_t repeat = static_cast<std::uint32_t>(buffer->repeatCount.load());
      SSSyncDataView v;
      if (!SSParseSyncData(p, len, size, v)) return S_OK;
      const int slot = sender->id.load();
      // The newest frame up to which this peer's input has no hole. It is worked on in a local
      // copy and written back once after the loop.
      std::uint32_t last = sender->lastContiguousSyncId.load();
      bool asked = false;
      for (std::uint32_t k = 0; k < v.count; ++k) {
        std::uint32_t id = v.firstId + k * repeat;
        // Blocks beyond a hole are stored as well, so the peer has to resend only the hole itself.
        StoreRemoteInput(id, slot, v.blocks + k * size);
        // The packet starts past the next expected frame, so frames in between are missing. The
        // signed difference keeps the test right when ids wrap. With repeat 1, last 10 and firstId
        // 14, 14 - 11 = 3 is above 0, and the request names frame 11 and count (14 - 1 - 10) / 1 =
        // 3, that is 11, 12 and 13. While last is 0 nothing is asked for.
        if (!asked && last > 0 && static_cast<std::int32_t>(v.firstId - (last + repeat)) > 0) {
          SSMissingRequest m;
          m.askedIndex = static_cast<std::uint8_t>(slot);
          m.firstId = last + repeat;
          m.count = static_cast<std::uint16_t>(std::min<std::uint32_t>((v.firstId - repeat - last) / repeat, 0xFFFF));
          std::uint8_t payload[kSSMissingRequestSize];
          SSEncodeMissingRequest(payload, m);
          SendToSession(channel->Id(), slot, local, SSPROTO_CMD_MISSINGSYNCDATA_REQUEST, payload, sizeof payload);
          std::printf("SEND SSPROTO_CMD_MISSINGSYNCDATA_REQUEST : from %d, count : %d\n", static_cast<int>(m.firstId),
                      static_cast<int>(m.count));
          WriteLog(false, "SEND MISSING [%d] -> [%d], SyncDataId [%d], Expected [%d]", local, slot,
                   static_cast<int>(v.firstId), static_cast<int>(last));
          // One request for each datagram is enough, as it covers the whole hole before firstId.
          asked = true;
        } else if (id == last + repeat) {
          last = id;
        }
      }
      // Steps over frames stored earlier, while a hole was open. If 11 to 13 arrive now and 14 to
      // 16 were already there, last goes from 13 to 16. The walk ends at the first absent frame or
      // at LastId. After a request the hole is still open, so it is skipped.
      if (!asked)
        while (buffer->HasSlot(last + repeat, slot) && buffer->LastId(slot) != last) last += repeat;
      sender->lastContiguousSyncId = last;
      return S_OK;
    }

    case SSPROTO_CMD_MISSINGSYNCDATA_REQUEST: {
      SSMissingRequest m;
      std::shared_ptr<SSSyncBuffer> buffer = SyncBuffer();
      if (!SSParseMissingRequest(p, len, m) || sender == nullptr || m.askedIndex != local || !buffer) return S_OK;
      if (!FromSession(sender, source)) return S_OK;
      const int size = static_cast<int>(buffer->SlotSize());
      const std::uint32_t repeat = static_cast<std::uint32_t>(buffer->repeatCount.load());
      // The reply's count is one byte: at most 255 blocks.
      int n = std::min<int>(m.count, 255);
      // A second limit keeps the blocks within the payload array; the division rounds down, so n *
      // size never exceeds it. A count of zero ends at the next test.
      if (n * size >= static_cast<int>(kSSMaxSyncBlockBytes)) n = static_cast<int>(kSSMaxSyncBlockBytes) / size;
      if (n <= 0) return S_OK;
      std::uint8_t payload[kSSSyncDataFixed + kSSMaxSyncBlockBytes] = {};
      for (int k = 0; k < n; ++k) {
        if (buffer->CopySlot(m.firstId + static_cast<std::uint32_t>(k) * repeat, local,
                             payload + kSSSyncDataFixed + k * size, size) < 0) {
          // What was filled runs without a gap. Without even the first frame
          // there is nothing to give: a zero block would be stored as this
          // session's input for that frame and the peers would part ways.
          if (k == 0) return S_OK;
          n = k;
          break;
        }
      }
      // The reply is an ordinary SYNCDATA packet: one byte of count, four of first frame id, then
      // the blocks. Three blocks of 4 bytes make 3 * 4 + 5 = 17 bytes.
      payload[0] = static_cast<std::uint8_t>(n);
      SSPutU32(payload + 1, m.firstId);
      SendToSession(channel->Id(), sender->id.load(), local, SSPROTO_CMD_SYNCDATA, payload,
                    static_cast<std::uint16_t>(n * size + 5));
      return S_OK;
    }

    case SSPROTO_CMD_CHATTING: {
      SSChatRecord r;
      // Loaded once, so the pointer that is tested is the one that gets called, even if another
      // thread replaces the callback.
      Callback cb = callback.load();
      if (cb == nullptr || !SSParseChat(p, len, r)) return S_OK;
      if (sender == nullptr || !FromSession(sender, source)) return S_OK;
      PeerWire::PEERWIRE_CHAT_MESSAGE m;
      std::memset(&m, 0, sizeof m);
      m.flag = r.flag;
      m.value = r.value;
      SSCopyFixed(m.name, r.name, 32);
      SSCopyFixed(m.text, r.text, 128);
      // The message lives on this stack frame, so the callback must copy what it wants to keep.
      // Command 0 marks chat, 2 marks sync info.
      cb(this, 0, &m);
      return S_OK;
    }

    case SSPROTO_CMD_SYNCINFO: {
      SSSyncInfoRecord r;
      Callback cb = callback.load();
      if (cb == nullptr || !SSParseSyncInfo(p, len, r)) return S_OK;
      if (sender == nullptr || h.sender == local || !Synchronised(sender->state.load()) ||
          !FromSession(sender, source))
        return S_OK;
      PeerWire::PEERWIRE_SYNC_INFO info{r.first, r.second};
      cb(this, 2, &info);
      return S_OK;
    }

    case SSPROTO_CMD_EXIT: {
      char name[34];
      if (channel == nullptr || !SSParseName(p, len, name)) return S_OK;
      // The leaving peer is named in the payload, so the source is checked against that session
      // and not against the header's sender.
      SSSession* s = FindSessionByName(name);
      if (s == nullptr || s->id.load() == local || !FromSession(s, source)) return S_OK;
      WriteLog(true, "Exit user [%d][%s]", s->id.load(), s->UserName());
      // A peer that reported a desync first (state 1) ends in 3, a plain exit in 2.
      s->SetExitState(s->ExitState() == 1 ? 3 : 2);
      std::int32_t st = s->state.load();
      // Only a session inside the match passes through DISCONNECTING, where the wait for input can
      // still let it go; in other states the exit state alone records the goodbye.
      if (st == SESSION_STATE_SYNCHRONIZING || st == SESSION_STATE_PAUSE_SYNCHRONIZING)
        s->SetState(SESSION_STATE_DISCONNECTING, now);
      return S_OK;
    }

    case SSPROTO_CMD_DESYNC:
      if (sender == nullptr || !FromSession(sender, source)) return S_OK;
      WriteLog(true, "DESYNC happened [%d][%s]", sender->id.load(), sender->UserName());
      // Only the exit state is marked. The session stays in the match until an EXIT or another
      // event ends it, and the payload is not read.
      sender->SetExitState(1);
      return S_OK;

    default:
      return S_OK;
  }
}
