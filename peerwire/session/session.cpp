#include "peerwire/session/session.h"

#include "peerwire/comm/comm.h"
#include "peerwire/net/sockets.h"
#include "platform/base/clocks.h"

#include <cstdio>
#include <cstring>

// ---- network information ---------------------------------------------------

void SSSessionNetworkInfo::Clear() {
  mean = largest = smallest = recentMean = recentLargest = recentSmallest = last = count = 0;
  lost = 0;
  lossRate = 0.0f;
  bytesSent = bytesReceived = 0;
  publicAddress = 0;
  port1 = port2 = 1;
  exitState = 0;
  linkMode = 0;
  window.clear();
  sent.clear();
  received.clear();
  sentSum = receivedSum = 0;
}

void SSSessionNetworkInfo::ClearMeasured() {
  mean = largest = smallest = recentMean = recentLargest = recentSmallest = last = count = 0;
  lost = 0;
  lossRate = 0.0f;
  bytesSent = bytesReceived = 0;
  exitState = 0;
  window.clear();
}

void SSSessionNetworkInfo::AddSample(std::uint32_t sample) {
  mean = static_cast<std::uint32_t>((static_cast<std::uint64_t>(mean) * count + sample) / (count + 1u));
  count = count + 1;
  if (count == 1) {
    smallest = largest = sample;
  } else {
    if (sample < smallest) smallest = sample;
    if (sample > largest) largest = sample;
  }
  if (window.size() > 10) window.pop_front();
  window.push_back(sample);
  std::uint64_t sum = 0;
  recentLargest = 0;
  recentSmallest = 0xFFFFFFFFu;
  for (std::uint32_t v : window) {
    sum += v;
    if (v > recentLargest) recentLargest = v;
    if (v < recentSmallest) recentSmallest = v;
  }
  recentMean = static_cast<std::uint32_t>(sum / window.size());
  last = sample;
  if (count != 0) lossRate = static_cast<float>(lost) / static_cast<float>(count);
}

void SSSessionNetworkInfo::CountLost() {
  ++lost;
  if (count != 0) lossRate = static_cast<float>(lost) / static_cast<float>(count);
}

namespace {
std::uint32_t AddTraffic(std::deque<std::pair<std::uint32_t, std::uint32_t>>& list, std::uint32_t& sum,
                         std::uint32_t now, std::uint32_t size) {
  list.emplace_back(now, size + 40);
  sum += size + 40;
  while (!list.empty() && now - list.front().first >= 1000) {
    sum -= list.front().second;
    list.pop_front();
  }
  return sum;
}
}  // namespace

void SSSessionNetworkInfo::AddSent(std::uint32_t now, std::uint32_t size) { bytesSent = AddTraffic(sent, sentSum, now, size); }

void SSSessionNetworkInfo::AddReceived(std::uint32_t now, std::uint32_t size) {
  bytesReceived = AddTraffic(received, receivedSum, now, size);
}

// ---- session ---------------------------------------------------------------

void SSSession::Begin(SSComm* owner) {
  owner_ = owner;
  state = SESSION_STATE_OFFLINE;
  loggedState = SESSION_STATE_INVALID;
  {
    SSAutoLock guard(socketLock_);
    sockets_.clear();
  }
  {
    SSAutoLock guard(linkLock_);
    links_.clear();
  }
  stateTime = lastReceiveTime = linkTime = loadingTime = keepAliveTime = probeTime = 0;
  infoRequestSequence = infoExpectedSequence = 0;
  lastContiguousSyncId = 0;
  linkMode = SS_LINK_DIRECT;
  relayAddress = SSAddress();
  {
    SSAutoLock guard(infoLock_);
    initial_.Clear();
    current_.Clear();
  }
  lastReceiveTime = timeGetTime();
}

void SSSession::SetUserName(const char* name) {
  std::memset(name_, 0, sizeof name_);
  if (name != nullptr) std::strncpy(name_, name, 32);
}

HRESULT SSSession::AddSocket(SSUDPSocket* socket) {
  SSAutoLock guard(socketLock_);
  for (SSUDPSocket* s : sockets_)
    if (s == socket) return SS_FAIL;
  sockets_.push_back(socket);
  return S_OK;
}

HRESULT SSSession::RegisterLinkAddr(const SSAddress& address) {
  SSAutoLock guard(linkLock_);
  for (const SSAddress& a : links_)
    if (a.SameEndpoint(address)) return SS_FAIL;
  SSAddress copy = address;
  if (owner_ != nullptr)
    owner_->WriteLog(true, "Session [%d] - RegisterLinkAddr [%s:%d]", id.load(), copy.GetText(), copy.GetPort());
  links_.push_back(address);
  return S_OK;
}

HRESULT SSSession::UnRegisterLinkAddr(const SSAddress& address) {
  SSAutoLock guard(linkLock_);
  for (auto it = links_.begin(); it != links_.end(); ++it) {
    if (it->SameEndpoint(address)) {
      SSAddress copy = address;
      if (owner_ != nullptr)
        owner_->WriteLog(true, "Session [%d] - UnRegisterLinkAddr [%s:%d]", id.load(), copy.GetText(),
                         copy.GetPort());
      links_.erase(it);
      return S_OK;
    }
  }
  return SS_FAIL;
}

void SSSession::UnRegisterLinkAddrAll() {
  std::printf("Session [%d] - UnRegisterLinkAddrAll\n", id.load());
  SSAutoLock guard(linkLock_);
  links_.clear();
}

bool SSSession::IsLinkAddr(const SSAddress& address) {
  SSAutoLock guard(linkLock_);
  for (const SSAddress& a : links_)
    if (a.SameEndpoint(address)) return true;
  return false;
}

std::vector<SSAddress> SSSession::LinkAddresses() {
  SSAutoLock guard(linkLock_);
  return links_;
}

std::size_t SSSession::SocketCount() {
  SSAutoLock guard(socketLock_);
  return sockets_.size();
}

HRESULT SSSession::Send(const void* data, int length) {
  return SendExcept(data, length, SSAddress());
}

HRESULT SSSession::SendExcept(const void* data, int length, const SSAddress& excluded) {
  bool exclude = excluded.family != 0;  // an empty address excludes nothing
  SSAutoLock sockets(socketLock_);
  for (SSUDPSocket* socket : sockets_) {
    SSAutoLock links(linkLock_);
    for (const SSAddress& a : links_) {
      if (exclude && a.SameEndpoint(excluded)) continue;
      socket->SendTo(a, data, length);
      SSAutoLock info(infoLock_);
      current_.AddSent(timeGetTime(), static_cast<std::uint32_t>(length));
    }
  }
  return S_OK;
}

void SSSession::TryRelay() {
  DWORD now = timeGetTime();
  if (linkMode.load() == SS_LINK_DIRECT) {
    UnRegisterLinkAddrAll();
    SwitchToRelay(now);
    if (owner_ != nullptr) owner_->OnSessionRelayed(this);
  } else {
    ConnectionFailed(now);
  }
}

DWORD SSSession::ConnectTimeout() const {
  if (owner_ == nullptr) return 5000;
  return linkMode.load() == SS_LINK_DIRECT ? owner_->DirectTimeout() : owner_->RelayTimeout();
}

void SSSession::SetState(std::int32_t value, DWORD now) {
  switch (value) {
    case SESSION_STATE_CONNECTING:
    case SESSION_STATE_GET_INITIALNETWORKINFO:
      lastReceiveTime = now;
      break;
    case SESSION_STATE_CONFIRMCONNECTED:
      linkTime = now;
      break;
    case SESSION_STATE_WAIT_FOR_LOADING:
      loadingTime = now;
      break;
    default:
      break;
  }
  stateTime = now;
  state = value;
}

void SSSession::SetLinkMode(std::int32_t mode, DWORD now, const char* what) {
  std::printf("Session [%d][%s] - %s.\n", id.load(), name_, what);
  linkTime = now;
  linkMode = mode;
  SSAutoLock guard(infoLock_);
  current_.linkMode = static_cast<std::uint32_t>(mode);
}

void SSSession::TryDirect(DWORD now) { SetLinkMode(SS_LINK_DIRECT, now, "try direct connection"); }

void SSSession::TryDirectAndPunch(DWORD now) {
  stateTime = now;
  TryDirect(now);
  SetState(SESSION_STATE_HOLE_PUNCHING, now);
}

void SSSession::SwitchToRelay(DWORD now) { SetLinkMode(SS_LINK_RELAY, now, "try relay connection"); }

void SSSession::ConnectionFailed(DWORD now) {
  SetLinkMode(SS_LINK_FAILED, now, "connection failed");
  SetState(SESSION_STATE_OFFLINE, now);
}

SSNetworkInfoRecord SSSession::CurrentInfo() {
  SSAutoLock guard(infoLock_);
  return current_.CopyOut();
}

SSNetworkInfoRecord SSSession::InitialInfo() {
  SSAutoLock guard(infoLock_);
  return initial_.CopyOut();
}

void SSSession::SetExitState(std::int32_t value) {
  SSAutoLock guard(infoLock_);
  current_.exitState = static_cast<std::uint32_t>(value);
}

std::int32_t SSSession::ExitState() {
  SSAutoLock guard(infoLock_);
  return static_cast<std::int32_t>(current_.exitState);
}

void SSSession::SetPublicAddress(std::uint32_t address, std::uint16_t port1, std::uint16_t port2) {
  SSAutoLock guard(infoLock_);
  current_.publicAddress = address;
  current_.port1 = port1;
  current_.port2 = port2;
}

void SSSession::AddReceivedTraffic(DWORD now, std::uint32_t length) {
  SSAutoLock guard(infoLock_);
  current_.AddReceived(now, length);
}

void SSSession::AddLatencySample(bool initial, std::uint32_t sample) {
  SSAutoLock guard(infoLock_);
  (initial ? initial_ : current_).AddSample(sample);
}

void SSSession::CountLostResponse(bool initial) {
  SSAutoLock guard(infoLock_);
  (initial ? initial_ : current_).CountLost();
}

void SSSession::ClearInfo(bool initial) {
  SSAutoLock guard(infoLock_);
  (initial ? initial_ : current_).ClearMeasured();
}

void SSSession::BeginPhase(bool initial, std::int32_t value, DWORD now) {
  ClearInfo(initial);
  infoRequestSequence = 0;
  infoExpectedSequence = 0;
  SetState(value, now);
}

// ---- relay group -------------------------------------------------------------

SSRelayGroup::~SSRelayGroup() { delete member; }

HRESULT SSRelayGroup::Create(SSComm* o, const SSAddress& c, std::uint32_t channel) {
  owner = o;
  creator = c;
  channelId = channel;
  member = new SSSession;
  member->Begin(owner);
  if (owner != nullptr && owner->UdpSocket() != nullptr) member->AddSocket(owner->UdpSocket());
  time = timeGetTime();
  if (owner != nullptr)
    owner->WriteLog(true, "RelayGroup Create From [%s:%d] Channel [%d]", creator.GetText(), creator.GetPort(),
                    static_cast<int>(channel));
  return S_OK;
}

HRESULT SSRelayGroup::Forward(const void* data, int length) {
  if (member == nullptr) return SS_FAIL;
  return member->SendExcept(data, length, creator);
}

void SSRelayGroup::Destroy() {
  if (owner != nullptr)
    owner->WriteLog(true, "RelayGroup Destroy From [%s:%d] Channel [%d]", creator.GetText(), creator.GetPort(),
                    static_cast<int>(channelId.load()));
  if (member != nullptr) {
    member->state = SESSION_STATE_INVALID;
    delete member;
    member = nullptr;
  }
  channelId = 0;
  creator = SSAddress();
}
