// The hole-punching exchange: the TCP messages between a client connector and
// the main server (and between the sub server and the main server), the
// main server's pending registrations and their resends, and the UDP probes
// that the two servers read source endpoints from.
#include "peerwire/comm/comm.h"

#include "platform/base/clocks.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// One counter for the whole process, shared by all connectors in it.
std::atomic<std::uint32_t> gStatsQueries{0};

// A TCP message of the exchange is 48 bytes; anything announcing more than
// the largest packet cannot be one, and the stream cannot be resynchronised.
constexpr std::size_t kMaxTcpPayload = kSSLargestPacket - kSSHeaderSize;

// For the messages that only need to say whom they concern. A name too long for the field is cut,
// and it is always terminated.
SSUserInfo Bare(const char* name) {
  SSUserInfo u;
  std::snprintf(u.name, sizeof u.name, "%s", name);
  return u;
}

// The text is copied out because the address object ends with this call. The buffer belongs to the
// thread and holds until its next call here; its last byte is never written and stays zero, which
// terminates the string.
const char* Dotted(std::uint32_t address) {
  SSAddress a(address, std::uint16_t{0});
  static thread_local char text[20];
  std::strncpy(text, a.GetText(), sizeof text - 1);
  return text;
}

}  // namespace

std::uint32_t SSComm::StatsQueryCount() { return gStatsQueries.load(); }

// Cuts the byte stream of a link into whole messages and hands them to OnTcpMessage in order of
// arrival. The cutting is done under the lock, the handling after its release. Except for null
// data it returns S_OK, whatever becomes of the messages.
HRESULT SSComm::OnTcpData(SSSocket* socket, const std::uint8_t* data, DWORD bytes) {
  const int handle = socket != nullptr ? socket->LogHandle() : -1;
  if (data == nullptr) return SS_FAIL;
  // The stream keeps no message boundaries: bytes gather per socket until the
  // header's length is complete, and a delivery may hold several messages.
  std::vector<std::vector<std::uint8_t>> messages;
  {
    SSAutoLock guard(hpLock_);
    // The entry appears with a link's first bytes and is erased below as soon as nothing is left
    // over, so the map holds only links with an unfinished message.
    std::vector<std::uint8_t>& buffer = streams_[socket];
    buffer.insert(buffer.end(), data, data + bytes);
    std::size_t at = 0;
    while (buffer.size() - at >= kSSHeaderSize) {
      SSPacketHeader h;
      SSReadHeader(buffer.data() + at, buffer.size() - at, h);
      if (h.length > kMaxTcpPayload) {
        WriteLog(true, "message of [%d] bytes on socket [%d] dropped with the stream", static_cast<int>(h.length),
                 handle);
        // Marks all buffered bytes as used, so the erase below clears them. Messages cut before
        // the bad header are still handled.
        at = buffer.size();
        break;
      }
      const std::size_t total = kSSHeaderSize + h.length;
      // The rest has not arrived yet. If 60 bytes are buffered and messages are 48 bytes long, one
      // is cut, and the remaining 12 wait for the next delivery.
      if (buffer.size() - at < total) break;
      messages.emplace_back(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                            buffer.begin() + static_cast<std::ptrdiff_t>(at + total));
      at += total;
    }
    // The messages are copies, so the used bytes can go in one step after the loop.
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
    if (buffer.empty()) streams_.erase(socket);
  }
  if (messages.empty() && bytes < kSSHeaderSize) {
    WriteLog(true, "buffer size [%d] < [%d] on socket [%d]\n", static_cast<int>(bytes), 8, handle);
  }
  for (const auto& m : messages) OnTcpMessage(socket, m.data(), m.size());
  return S_OK;
}

// Runs the TCP side of the exchange. A client registers at the main server, is acknowledged,
// probes it by UDP, is acknowledged again and probes the sub server; that one reports the port it
// saw, and the main server sends the client its full address. Afterwards users of the same channel
// can ask for that address by name. The numbers 1 to 7 in the log lines follow these steps, and an
// entry's state is the step it has reached.
HRESULT SSComm::OnTcpMessage(SSSocket* socket, const std::uint8_t* message, std::size_t bytes) {
  SSPacketHeader h;
  SSReadHeader(message, bytes, h);
  const int handle = socket != nullptr ? socket->LogHandle() : -1;
  const DWORD now = timeGetTime();
  SSChannel* channel = channel_.load();
  SSSession* sender = nullptr;
  if (channel != nullptr) {
    channel->Touch(now);
    if (channel->GetSession(h.sender, &sender, false) != S_OK) sender = nullptr;
  }
  SSUserInfo info;
  // Each command here carries a user record, the sign-on included, so a message without a readable
  // one is ignored whatever its command.
  if (!SSParseUserInfo(message + kSSHeaderSize, bytes - kSSHeaderSize, info)) return S_OK;
  // Holds only because this function is reached with TCP sockets; a null socket stays null.
  auto* tcp = static_cast<SSTCPSocket*>(socket);
  const bool server = hpRole_ == HP_MAIN_SERVER;
  // A client takes the server's answers only from its own link to the main server.
  const bool fromMain = hpRole_ == HP_CLIENT && socket != nullptr && socket == tcp_;

  switch (h.command) {
    case SSPROTO_CMD_HP_REGISTER: {
      if (!server) return S_OK;
      {
        SSAutoLock guard(hpLock_);
        auto it = pending_.find(info.name);
        if (it != pending_.end()) {
          // A name registered in one match cannot be taken over from another.
          if (it->second.channelId != h.channelId) {
            WriteLog(true, "register of [%s] from channel [%u] refused: registered in channel [%u]", info.name,
                     h.channelId, it->second.channelId);
            return S_OK;
          }
          // Registering again from the same channel starts over: state, addresses and link of the
          // old entry are lost. It goes before the limit is tested, so with 64 entries allowed and
          // 64 pending a known name can still register again.
          pending_.erase(it);
        }
        if (pending_.size() >= hpMaxPending_) {
          WriteLog(true, "register of [%s] refused: [%d] registrations pending", info.name,
                   static_cast<int>(pending_.size()));
          return S_OK;
        }
        HolepunchEntry e;
        e.info = info;
        // State 2 means acknowledged and waiting for the UDP probe. As long as it lasts,
        // ResendPendingAt repeats the acknowledgement.
        e.state = 2;
        e.lastSend = now;
        // Never changed afterwards: the expiry counts from here, while lastSend moves with each
        // resend.
        e.created = now;
        e.socket = tcp;
        e.channelId = h.channelId;
        e.sender = h.sender;
        pending_[info.name] = e;
      }
      WriteLog(false, ",RECV,TCP,%s-%d,%d", info.name, 1, handle);
      SendUserInfoTcp(tcp, SSPROTO_CMD_HP_REGISTER_ACK, h.channelId, h.sender, Bare(info.name));
      WriteLog(false, ",SEND,TCP,%s-%d,%d", info.name, 2, handle);
      return S_OK;
    }
    case SSPROTO_CMD_HP_REGISTER_ACK:
      if (!fromMain || udp_ == nullptr) return S_OK;
      WriteLog(false, ",RECV,TCP,%s-%d,%d", info.name, 2, handle);
      // Has to leave through the UDP socket, because the server reads the client's address and
      // port from the datagram's source and not from its content.
      SendUserInfoUdp(mainUdp_, SSPROTO_CMD_HP_MAIN_PROBE, h.channelId, h.sender, Bare(info.name));
      WriteLog(false, ",SEND,UDP,%s-%d,%d", info.name, 2, udp_->LogHandle());
      return S_OK;
    case SSPROTO_CMD_HP_MAIN_PROBE:
      WriteLog(true, "cannot get here 3 should be UDP\n");
      return S_OK;
    case SSPROTO_CMD_HP_MAIN_PROBE_ACK:
      if (!fromMain || udp_ == nullptr) return S_OK;
      WriteLog(false, ",RECV,TCP,%s-%d,%d", info.name, 4, handle);
      // The same probe to the second server, which yields the port that this client shows towards
      // another destination.
      SendUserInfoUdp(subUdp_, SSPROTO_CMD_HP_SUB_PROBE, h.channelId, h.sender, Bare(info.name));
      WriteLog(false, ",SEND,UDP,%s-%d,%d", info.name, 5, udp_->LogHandle());
      return S_OK;
    case SSPROTO_CMD_HP_SUB_REPORT: {
      if (!server) return S_OK;
      // The entry's link is used under the lock: the server's worker frees a
      // closed link only after forgetting its entries under the same lock.
      SSAutoLock guard(hpLock_);
      // Only the sub server's own link may complete a registration.
      if (subLinks_.count(socket) == 0) {
        WriteLog(true, "sub report for [%s] on socket [%d] refused: not a sub server link", info.name, handle);
        return S_OK;
      }
      auto it = pending_.find(info.name);
      if (it == pending_.end()) return S_OK;
      // Only the second port is taken from the report; the address and first port were recorded
      // when the main server got its own probe.
      it->second.info.port2 = info.port2;
      // State 7 ends the resends and lets SSPROTO_CMD_HP_PEER_REQUEST hand the entry out.
      it->second.state = 7;
      const HolepunchEntry& e = it->second;
      WriteLog(false, ",RECV,TCP,%s-%d,%d", info.name, 6, handle);
      // Goes to the link stored at registration, the client's own; the link that this message came
      // in on is the sub server's.
      SendUserInfoTcp(e.socket, SSPROTO_CMD_HP_ADDRESS_REPORT, h.channelId, h.sender, e.info);
      WriteLog(false, ",SEND,TCP,%s-%d,%d", info.name, 7, e.socket != nullptr ? e.socket->LogHandle() : -1);
      return S_OK;
    }
    case SSPROTO_CMD_HP_ADDRESS_REPORT:
    case SSPROTO_CMD_HP_PEER_ADDRESS: {
      if (!fromMain) return S_OK;
      // An address report concerns the session in the header, whereas a peer address names its
      // session in the record, as it describes someone other than the asker.
      SSSession* s = sender;
      if (h.command == SSPROTO_CMD_HP_PEER_ADDRESS) {
        if (channel == nullptr) return S_OK;
        s = FindSessionByName(info.name);
        if (s == nullptr) return S_OK;
        WriteLog(true, "user information fetched!");
      } else {
        WriteLog(true, "hole punched at sub server!!");
        WriteLog(true, "user information");
      }
      WriteLog(true, "   name\t= [%s]", info.name);
      WriteLog(true, "   ip\t\t= [%s]", Dotted(info.address));
      WriteLog(true, "   port1\t= [%d]", info.port1);
      WriteLog(true, "   port2\t= [%d]", info.port2);
      if (s == nullptr) return S_OK;
      if (h.command == SSPROTO_CMD_HP_ADDRESS_REPORT) WriteLog(true, "   set the ip address info");
      s->SetPublicAddress(info.address, info.port1, info.port2);
      // Learning a peer's address starts the connection to it. The first port becomes its link
      // address; the second is only kept with the public address. The local session must not be
      // set connecting to itself.
      if (h.command == SSPROTO_CMD_HP_PEER_ADDRESS && s->id.load() != localIndex_.load()) {
        s->RegisterLinkAddr(SSAddress(info.address, info.port1));
        s->SetState(SESSION_STATE_CONNECTING, now);
      }
      return S_OK;
    }
    case SSPROTO_CMD_HP_PEER_REQUEST: {
      if (!server) return S_OK;
      HolepunchEntry e;
      {
        SSAutoLock guard(hpLock_);
        auto it = pending_.find(info.name);
        // Endpoints are handed only to users of the same match.
        if (it == pending_.end() || it->second.state != 7 || it->second.channelId != h.channelId) return S_OK;
        // Copied so that the reply is built and sent after the lock is released. A request for a
        // name that is not complete gets no answer, so the asker has to repeat it.
        e = it->second;
      }
      SendUserInfoTcp(tcp, SSPROTO_CMD_HP_PEER_ADDRESS, h.channelId, h.sender, e.info);
      return S_OK;
    }
    case SSPROTO_CMD_HP_SUB_SIGNON:
      if (!server) return S_OK;
      WriteLog(true, " received 10 from sub socket [%d]", handle);
      {
        SSAutoLock guard(hpLock_);
        // From now on SSPROTO_CMD_HP_SUB_REPORT is accepted on this link, until ForgetSocket takes
        // it out. The sign-on must therefore come before the first report.
        subLinks_.insert(socket);
      }
      return S_OK;
    default:
      return S_OK;
  }
}

HRESULT SSComm::OnHolepunchDatagram(SSSocket* socket, const SSAddress& source, const SSPacketHeader& h,
                                    const std::uint8_t* payload, std::size_t length) {
  // Used for the log only; without a socket the connector's own UDP socket stands in.
  const int handle = socket != nullptr ? socket->LogHandle() : (udp_ != nullptr ? udp_->LogHandle() : -1);
  SSAddress from = source;
  switch (h.command) {
    case SSPROTO_CMD_HP_MAIN_PROBE: {
      if (hpRole_ != HP_MAIN_SERVER) return S_OK;
      SSUserInfo info;
      if (!SSParseUserInfo(payload, length, info)) return S_OK;
      // The entry's link is used under the lock (see the sub report).
      SSAutoLock guard(hpLock_);
      auto it = pending_.find(info.name);
      // The probe answers the server's own 16, which carried the channel.
      if (it == pending_.end() || it->second.channelId != h.channelId) return S_OK;
      // Address and port come from the datagram's source, since the client cannot know how its
      // packets look from outside.
      it->second.info.address = from.HostOrderAddress();
      it->second.info.port1 = from.GetPort();
      it->second.lastSend = timeGetTime();
      // State 4 makes ResendPendingAt repeat SSPROTO_CMD_HP_MAIN_PROBE_ACK from now on, and
      // lastSend restarts its pause, as the first one is sent right below.
      it->second.state = 4;
      const HolepunchEntry& e = it->second;
      WriteLog(false, ",RECV,UDP,%s-%d,%d,%s:%d", info.name, 3, handle, from.GetText(), from.GetPort());
      WriteLog(false, ",SEND,TCP,%s-%d,%d", info.name, 4, e.socket != nullptr ? e.socket->LogHandle() : -1);
      SendUserInfoTcp(e.socket, SSPROTO_CMD_HP_MAIN_PROBE_ACK, h.channelId, h.sender, Bare(info.name));
      return S_OK;
    }
    case SSPROTO_CMD_HP_SUB_PROBE: {
      if (hpRole_ != HP_SUB_SERVER) return S_OK;
      SSUserInfo info;
      if (!SSParseUserInfo(payload, length, info)) return S_OK;
      WriteLog(false, ",RECV,UDP,%s-%d,%d,%d", info.name, 5, handle, from.GetPort());
      SSUserInfo report = Bare(info.name);
      // Only the port is reported; the main server already has the address from its own probe.
      report.port2 = from.GetPort();
      WriteLog(false, ",SEND,TCP,%s-%d,%d", info.name, 6, tcp_ != nullptr ? tcp_->LogHandle() : -1);
      // The usual way ends here. What follows runs only when the report could not be sent, and
      // replaces the link.
      if (SendUserInfoTcp(tcp_, SSPROTO_CMD_HP_SUB_REPORT, h.channelId, h.sender, report) == S_OK) return S_OK;
      WriteLog(true, "send to hole punch main failed. try to connect and send again");
      if (fallbackMain_.family == 0) return S_OK;  // no fall-back main server set
      // A new link to the fall-back main server. It signs on first: the main
      // server takes reports only on a link that did.
      if (tcp_ != nullptr) {
        tcp_->Close();
        // The maps are keyed by the socket's address, so its entries go before the object does. It
        // is deleted only if this class created it, as tcpOwned_ tells.
        ForgetSocket(tcp_);
        if (tcpOwned_) delete tcp_;
        tcp_ = nullptr;
      }
      auto* link = new SSTCPSocket;
      if (link->Open(true) != S_OK) {
        std::printf("create failed\n");
        delete link;
        return SS_FAIL;
      }
      if (link->Create(SSAddress(0u, std::uint16_t{0}), true) != S_OK) {
        std::printf("open failed\n");
        link->Close();
        delete link;
        return SS_FAIL;
      }
      link->SetOwner(this);
      // Set only after the new link has been opened and bound, so both failure paths above leave
      // no pointer to the deleted object.
      tcp_ = link;
      tcpOwned_ = true;
      mainTcp_ = fallbackMain_;
      link->Connect(mainTcp_);
      SignOnAsSubServer();
      SendUserInfoTcp(tcp_, SSPROTO_CMD_HP_SUB_REPORT, h.channelId, h.sender, report);
      return S_OK;
    }
    case SSPROTO_CMD_STATS_QUERY: {
      if (hpRole_ != HP_MAIN_SERVER) return S_OK;
      char text[1025];
      SSParseStatsQuery(payload, length, h.length, text);
      // fetch_add gives the value before the increment, so the first query is logged as 0.
      WriteLog(true, "[%u] real query succeed\n", gStatsQueries.fetch_add(1));
      if (text[0] == '\0') WriteLog(true, "empty query\n");
      return S_OK;
    }
    default:
      return S_OK;
  }
}

// The main server acts on the link that this arrives on and not on its content; channel and sender
// are 0 because the link speaks for no single match.
HRESULT SSComm::SignOnAsSubServer() {
  if (tcp_ == nullptr) return SS_FAIL;
  return SendUserInfoTcp(tcp_, SSPROTO_CMD_HP_SUB_SIGNON, 0, 0, Bare("HP Sub Server"));
}

HRESULT SSComm::ResendPending() { return ResendPendingAt(timeGetTime()); }

// Drops registrations that are too old and repeats the last acknowledgement of those that are
// stuck. The time is a parameter, so a caller can choose the moment; ResendPending passes the
// current one.
HRESULT SSComm::ResendPendingAt(DWORD now) {
  std::vector<HolepunchEntry> due;
  {
    SSAutoLock guard(hpLock_);
    for (auto it = pending_.begin(); it != pending_.end();) {
      HolepunchEntry& e = it->second;
      // The signed test covers an entry created just after now was read. With now 1000 and created
      // 1005 the unsigned difference is huge and would expire the entry at once, while the signed
      // one is -5 and keeps it.
      if (now - e.created > hpExpiry_ && static_cast<std::int32_t>(now - e.created) > 0) {
        WriteLog(true, "registration of [%s] expired", e.info.name);
        it = pending_.erase(it);
        continue;
      }
      // Only states that wait for the client's next probe are repeated, and only after more than a
      // second: with lastSend 5000 nothing happens at 6000, but a resend at 6001.
      if ((e.state == 2 || e.state == 4) && static_cast<std::int32_t>(now - e.lastSend) > 1000) {
        // Set before the sending, so an attempt that fails also waits a second before the next
        // one.
        e.lastSend = now;
        due.push_back(e);
      }
      ++it;
    }
  }
  for (const HolepunchEntry& e : due) {
    const int handle = e.socket != nullptr ? e.socket->LogHandle() : -1;
    WriteLog(false, ",RESEND,TCP,%s-%d,%d", e.info.name, e.state, handle);
    // State 2 repeats the answer to the registration, state 4 the answer to the main probe.
    const std::uint8_t command = e.state == 2 ? SSPROTO_CMD_HP_REGISTER_ACK : SSPROTO_CMD_HP_MAIN_PROBE_ACK;
    if (SendUserInfoTcp(e.socket, command, e.channelId, e.sender, Bare(e.info.name)) != S_OK)
      WriteLog(false, ",RESEND,ERROR,%s-%d,%d", e.info.name, e.socket != nullptr ? e.socket->LastSendError() : -1,
               handle);
  }
  return S_OK;
}

// To be called before a link's socket is freed, since all three maps hold its bare pointer.
HRESULT SSComm::ForgetSocket(SSSocket* socket) {
  SSAutoLock guard(hpLock_);
  // Every registration of the link goes, not just the first: an entry left
  // behind would hold a socket that is about to be freed.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.socket == socket)
      it = pending_.erase(it);
    else
      ++it;
  }
  // A later socket may get the same memory address. It would otherwise inherit a half-received
  // message or the sub server's standing.
  streams_.erase(socket);
  subLinks_.erase(socket);
  return S_OK;
}

// Gives a copy, which does not follow later changes to the entry. When the name is unknown, out is
// left as it was.
bool SSComm::PendingEntry(const char* name, HolepunchEntry& out) {
  SSAutoLock guard(hpLock_);
  auto it = pending_.find(name != nullptr ? name : "");
  if (it == pending_.end()) return false;
  out = it->second;
  return true;
}

std::size_t SSComm::PendingCount() {
  SSAutoLock guard(hpLock_);
  return pending_.size();
}
