// The peer input exchange, its resynchronisation and its lateness figures.
#include "engine/main/inputexchange.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/sys/print.h"

namespace OrbaInput {

namespace {

constexpr std::size_t kResendBuffer = 632;
constexpr std::size_t kReportBytes = sizeof(StoreView) * kUsers;
static_assert(kReportBytes == 48);
constexpr std::size_t kReportBuffer = 633;
// A session delivers what it holds; the bound only keeps a misbehaving one
// from holding the engine thread.
constexpr int kDrainLimit = 100000;

void WriteViews(const StoreView (&views)[kUsers], std::uint8_t* out) {
  for (int j = 0; j < kUsers; ++j) {
    std::memcpy(out + 12 * j + 0, &views[j].storedCount, 4);
    std::memcpy(out + 12 * j + 4, &views[j].fetcherTick, 4);
    std::memcpy(out + 12 * j + 8, &views[j].endTick, 4);
  }
}

void ReadViews(const std::uint8_t* in, StoreView (&views)[kUsers]) {
  for (int j = 0; j < kUsers; ++j) {
    std::memcpy(&views[j].storedCount, in + 12 * j + 0, 4);
    std::memcpy(&views[j].fetcherTick, in + 12 * j + 4, 4);
    std::memcpy(&views[j].endTick, in + 12 * j + 8, 4);
  }
}

// The package a peer sees once it decoded ours: mouse positions go through
// the 1024-space, every record carries the first record's words.
InputPackage AsPeersSeeIt(const InputPackage& package, std::int32_t user, BackBuffer screen) {
  std::uint8_t packed[kPackageBytes];
  const std::size_t n = PackInputPackage(package, packed, screen);
  InputPackage out{};
  UnpackInputPackage(packed, n, out.records, user, screen);
  out.tickWord = package.tickWord;
  return out;
}

}  // namespace

void DazuriExchange::Init() {
  peers_.clear();
  messagesSent_ = bytesSent_ = rejected_ = 0;
  local_ = InputPackage{};
  std::memset(lastSent_, 0, sizeof lastSent_);
  stores_ = nullptr;
  phase_ = ResyncPhase::Idle;
  for (PeerReport& r : reports_) r = PeerReport{};
  generation_ = 0;
  localReady_ = 0;
  mode_ = 2;
  ResetStatistics();
}

void DazuriExchange::ResetStatistics() {
  maxLateness_ = totalLateness_ = 0;
  leastSlack_ = 0xFFFFFFFFu;
  onTimeMark_ = stretchStart_ = lastSend_ = 0;
  ahead_ = false;
}

void DazuriExchange::Drain(std::uint32_t kind) {
  std::uint8_t sink[kResendBuffer + 8];
  for (int i = 0; i < kDrainLimit && Core().Receive(kind, sink, sizeof sink, SoccerNet::kAnyPeer) != 0; ++i) {
  }
}

void DazuriExchange::ResetMessages() {
  Drain(kKindPackage);
  std::memset(lastSent_, 0, sizeof lastSent_);
  messagesSent_ = bytesSent_ = 0;
  for (auto& p : peers_) {
    std::memset(p->previous, 0, sizeof p->previous);
    p->packagesReceived = 0;
  }
  Drain(kKindResend);
  Drain(kKindReportBase + generation_);
  generation_ = 0;
  phase_ = ResyncPhase::Idle;
}

void DazuriExchange::ClearLocal() {
  local_ = InputPackage{};
  localReady_ = 0;
}

bool DazuriExchange::AddPeer(std::int32_t userIndex, std::int32_t sessionPeerId) {
  for (auto& p : peers_)
    if (p->sessionPeerId == sessionPeerId) return false;
  if (peers_.size() >= kMaxPeers) return false;
  auto peer = std::make_unique<ExchangePeer>();
  peer->userIndex = userIndex;
  peer->sessionPeerId = sessionPeerId;
  peers_.push_back(std::move(peer));
  return true;
}

void DazuriExchange::RemovePeer(std::int32_t sessionPeerId, bool all) {
  if (all) {
    peers_.clear();
    return;
  }
  // The packages the departing peer sent before it went are its user's
  // input for ticks its engine has played: they are taken now, all of
  // them, or they would be left unread behind the one-a-step pace and the
  // engines that remain would play those ticks without them. A peer whose
  // match ended first leaves while the others still play its last ticks.
  for (auto& peer : peers_)
    if (peer->sessionPeerId == sessionPeerId)
      for (int i = 0; i < kDrainLimit && ReceivePackage(*peer); ++i) {
      }
  peers_.erase(std::remove_if(peers_.begin(), peers_.end(),
                              [&](const std::unique_ptr<ExchangePeer>& p) { return p->sessionPeerId == sessionPeerId; }),
               peers_.end());
}

std::int32_t DazuriExchange::LocalUser() {
  const std::int32_t u = Core().GetLocalIndex();
  return u >= 0 && u < kUsers ? u : 0;
}

std::int64_t DazuriExchange::Lead() {
  if (!stores_) return 0;
  return std::int64_t{stores_->stores[LocalUser()].storedCount} - std::int64_t{stores_->tick};
}

bool DazuriExchange::CanTakeLocalInput() {
  const bool idle = phase_ == ResyncPhase::Idle;
  if (mode_ == 1) return idle;
  if (!idle) return false;
  if (!peers_.empty() && Core().IsCongested()) return false;
  return Lead() <= kMaxLead;
}

void DazuriExchange::StoreLocalRecord(const InputContainer& record) {
  if (mode_ == 1 || record.slot < 0 || record.slot >= kDeviceSlots) return;
  local_.records[record.slot] = record;
  localReady_ = 1;
}

void DazuriExchange::UpdateLateness() {
  if (!telemetry_ || !stores_) return;
  const std::int64_t lead = Lead();
  if (telemetry_->Collecting()) telemetry_->RecordLead(static_cast<std::int32_t>(lead));
  const std::uint32_t t = telemetry_->ClockMs();
  lastSend_ = t;
  if (stores_->tick != 0) {
    if (lead > 1) {
      ahead_ = true;
    } else {
      if (ahead_) {
        const std::uint32_t stretch = t - stretchStart_;
        totalLateness_ += stretch;
        maxLateness_ = std::max(maxLateness_, stretch);
        telemetry_->WriteLateness(totalLateness_, maxLateness_);
      }
      onTimeMark_ = stretchStart_ = t;
      ahead_ = false;
    }
    if (lead > kMaxLead) leastSlack_ = std::min(leastSlack_, t - onTimeMark_);
  } else {
    onTimeMark_ = stretchStart_ = lastSend_ = t;
    ahead_ = lead > 1;
  }
}

std::uint32_t DazuriExchange::GetTotalLateness() {
  if (!telemetry_ || !ahead_) return totalLateness_;
  const std::uint32_t now = telemetry_->ClockMs();
  if (now - lastSend_ < 1000) return totalLateness_ + (now - stretchStart_);
  return totalLateness_;
}

void DazuriExchange::SendLocalPackage() {
  const std::int32_t user = LocalUser();
  UserStore& own = stores_->stores[user];
  // The local store takes the package in the form the peers decode, so
  // that every engine simulates from the same bytes.
  own.PushNumbered(AsPeersSeeIt(local_, user, screen_));
  local_.SetTick(own.storedCount - 1);
  localReady_ = 0;
  if (peers_.empty()) return;
  std::uint8_t message[kPackageBytes];
  std::uint8_t reference[kPackageBytes];
  std::memcpy(reference, lastSent_, sizeof reference);
  const std::size_t n = EncodeInputMessage(local_, message, kMessageXor | kMessageZeroRun, &reference, screen_);
  if (n == 0) return;
  bytesSent_ += static_cast<std::uint32_t>(n);
  ++messagesSent_;
  // The peers' reference moves only with a package they were sent.
  if (Core().Send(kKindPackage, message, n, SoccerNet::kAllPeers)) std::memcpy(lastSent_, reference, sizeof lastSent_);
}

bool DazuriExchange::ReceivePackage(ExchangePeer& peer) {
  std::uint8_t message[kPackageBytes];
  const std::size_t n = Core().Receive(kKindPackage, message, sizeof message, peer.sessionPeerId);
  if (n == 0) return false;
  ++peer.packagesReceived;
  InputPackage package{};
  std::int32_t user = -1;
  if (n > sizeof message || !DecodeInputMessage(n, message, package.records, &peer.previous, screen_, &user)) {
    ++rejected_;
    return true;
  }
  // A peer gives only its own user's packages.
  if (user >= kUsers || user != peer.userIndex) {
    ++rejected_;
    return true;
  }
  if (stores_) stores_->stores[user].PushNumbered(package);
  return true;
}

void DazuriExchange::ReceivePackages() {
  for (auto& peer : peers_) ReceivePackage(*peer);
}

void DazuriExchange::Step() {
  if (!stores_) return;
  if (localReady_) {
    if (!peers_.empty()) UpdateLateness();
    SendLocalPackage();
  } else {
    ResyncStep();
  }
  if (mode_ != 0) ReceivePackages();
}

// ---- resynchronisation ----------------------------------------------------------

bool DazuriExchange::IsParticipantPeer(std::int32_t sessionPeerId) const {
  for (const PeerReport& r : reports_)
    if (r.participant && r.sessionPeerId == sessionPeerId) return true;
  return false;
}

void DazuriExchange::StartResync() {
  if (!stores_) return;
  ++generation_;
  const std::int32_t local = LocalUser();
  missingReported_ = false;
  for (int i = 0; i < kReportUsers; ++i) {
    PeerReport& r = reports_[i];
    r.reported = 1;
    r.participant = i == local;
    r.sessionPeerId = 0;
    for (auto& s : r.sources) s = PeerReport::Source{};
  }
  PeerReport& mine = reports_[local];
  for (int j = 0; j < kUsers; ++j) {
    const UserStore& s = stores_->stores[j];
    mine.views[j] = StoreView{s.storedCount, stores_->tick, s.endTick};
    if (j != local && s.endTick != 0) stores_->stores[j].departing = 1;
  }
  for (auto& peer : peers_) {
    if (peer->userIndex < 0 || peer->userIndex >= kReportUsers) continue;
    PeerReport& r = reports_[peer->userIndex];
    r.participant = 1;
    r.reported = 0;
    r.sessionPeerId = peer->sessionPeerId;
    if (peer->userIndex < kUsers) stores_->stores[peer->userIndex].departing = 0;
  }
  if (peers_.empty()) {
    DecideTargets();
    FinishResync();
    return;
  }
  phase_ = ResyncPhase::SendReport;
}

void DazuriExchange::DecideSources() {
  phase_ = DecideTargets() ? ResyncPhase::SendPackages : ResyncPhase::WaitPackages;
}

// A departed user's store ends, on every engine that remains, after the
// most of its packages that any of them holds (no engine can have played a
// tick past its own count), and the engine that holds the most sends the
// others what they lack. Ending it at the furthest engine's tick instead
// would drop input that the departed engine sent for ticks it played: at a
// match's end, where the first engine to finish leaves while the others
// still play their last ticks, they would end another match than its own.
bool DazuriExchange::DecideTargets() {
  const std::int32_t local = LocalUser();
  bool localSends = false;
  for (int j = 0; j < kUsers; ++j) {
    if (reports_[j].participant) continue;
    std::uint32_t target = 0, first = 0;
    int source = 0;
    bool any = false;
    for (int i = 0; i < kReportUsers; ++i) {
      const PeerReport& r = reports_[i];
      if (!r.participant) continue;
      const StoreView& v = r.views[j];
      if (v.fetcherTick >= v.endTick) continue;
      if (v.storedCount > target) {
        target = v.storedCount;
        source = i;
      }
      first = any ? std::min(first, v.storedCount) : v.storedCount;
      any = true;
    }
    for (PeerReport& r : reports_) r.views[j].fetcherTick = target;
    reports_[source].sources[j].sends = 1;
    reports_[source].sources[j].nextTick = first;
    if (source == local) localSends = true;
  }
  return localSends;
}

bool DazuriExchange::SendResends() {
  PeerReport& mine = reports_[LocalUser()];
  bool complete = true;
  for (int j = 0; j < kUsers; ++j) {
    if (reports_[j].participant || !mine.sources[j].sends) continue;
    PeerReport::Source& src = mine.sources[j];
    const std::uint32_t target = mine.views[j].fetcherTick;
    while (src.nextTick < target) {
      const InputPackage* p = stores_->stores[j].FindByTick(src.nextTick);
      if (!p) {
        // Gone from the ring: the others cannot reach the target, and the
        // match stalls until the loop gives up on it.
        if (!missingReported_)
          PRINT_printf(PRINT_CONNECTION, "Dazuri: resend of user %d tick %u no longer held\n", j, src.nextTick);
        missingReported_ = true;
        break;
      }
      std::uint8_t message[kResendBuffer];
      std::uint8_t encoded[kPackageBytes];
      const std::size_t n = EncodeInputMessage(*p, encoded, kMessageZeroRun, nullptr, screen_);
      if (n == 0) break;
      std::memcpy(message, &src.nextTick, 4);
      std::memcpy(message + 4, encoded, n);
      if (!Core().Send(kKindResend, message, n + 4, SoccerNet::kAllPeers)) break;
      ++src.nextTick;
    }
    if (src.nextTick < target) complete = false;
  }
  return complete;
}

void DazuriExchange::ReceiveResends() {
  PeerReport& mine = reports_[LocalUser()];
  std::uint8_t message[kResendBuffer];
  for (int k = 0; k < kDrainLimit; ++k) {
    std::int32_t from = -1;
    const std::size_t n = Core().Receive(kKindResend, message, sizeof message, SoccerNet::kAnyPeer, &from);
    if (n == 0) break;
    InputPackage package{};
    std::int32_t user = -1;
    std::uint32_t tick = 0;
    if (n < 5 || n > sizeof message || !IsParticipantPeer(from)) {
      ++rejected_;
      continue;
    }
    std::memcpy(&tick, message, 4);
    if (!DecodeInputMessage(n - 4, message + 4, package.records, nullptr, screen_, &user) || user >= kUsers ||
        reports_[user].participant) {
      ++rejected_;
      continue;
    }
    if (tick != mine.views[user].storedCount) continue;
    stores_->stores[user].PushNumbered(package);
    ++mine.views[user].storedCount;
  }
  for (int j = 0; j < kUsers; ++j)
    if (!reports_[j].participant && mine.views[j].storedCount < mine.views[j].fetcherTick) return;
  FinishResync();
}

void DazuriExchange::FinishResync() {
  const PeerReport& mine = reports_[LocalUser()];
  for (int j = 0; j < kUsers; ++j) {
    if (reports_[j].participant) continue;
    stores_->stores[j].endTick = std::min(mine.views[j].fetcherTick, mine.views[j].endTick);
  }
  phase_ = ResyncPhase::Idle;
  Drain(kKindResend);
  Drain(kKindReportBase + generation_);
}

void DazuriExchange::ResyncStep() {
  const std::uint32_t reportKind = kKindReportBase + generation_;
  switch (phase_) {
    case ResyncPhase::Idle: return;
    case ResyncPhase::SendReport: {
      std::uint8_t views[kReportBytes];
      WriteViews(reports_[LocalUser()].views, views);
      if (!Core().Send(reportKind, views, sizeof views, SoccerNet::kAllPeers)) return;
      phase_ = ResyncPhase::WaitReports;
      [[fallthrough]];
    }
    case ResyncPhase::WaitReports: {
      bool all = true;
      for (PeerReport& r : reports_) {
        if (r.reported) continue;
        std::uint8_t buffer[kReportBuffer];
        const std::size_t n = Core().Receive(reportKind, buffer, sizeof buffer, r.sessionPeerId);
        if (n == kReportBytes) {
          ReadViews(buffer, r.views);
          r.reported = 1;
        } else {
          if (n != 0) ++rejected_;
          all = false;
        }
      }
      if (!all) return;
      DecideSources();
      if (phase_ == ResyncPhase::WaitPackages) {
        ReceiveResends();
        return;
      }
      [[fallthrough]];
    }
    case ResyncPhase::SendPackages:
      if (!SendResends()) return;
      phase_ = ResyncPhase::WaitPackages;
      [[fallthrough]];
    case ResyncPhase::WaitPackages: ReceiveResends(); return;
  }
}

}  // namespace OrbaInput
