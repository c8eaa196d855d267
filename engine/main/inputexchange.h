#pragma once
// The exchange of input packages with the peers of an online match: each
// step sends the local user's package to every peer and files the peers'
// packages into the user stores; after a peer leaves, a resynchronisation
// makes every engine hold the departed user's packages up to one agreed
// tick. Lateness statistics go to the timing telemetry.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/main/inputpackage.h"
#include "engine/main/soccernet.h"

namespace OrbaInput {

constexpr std::uint32_t kKindPackage = 0x696E7074u;    // each tick's package
constexpr std::uint32_t kKindResend = 0x73696E70u;     // tick, then a package
constexpr std::uint32_t kKindReportBase = 0x6973696Eu;  // plus the generation
constexpr int kMaxPeers = 50;
constexpr std::int32_t kMaxLead = 10;
constexpr int kReportUsers = 6;

// The telemetry's clock and the lateness samples.
class ExchangeTelemetry {
 public:
  virtual ~ExchangeTelemetry() = default;
  virtual bool Collecting() { return false; }
  virtual void RecordLead(std::int32_t /*lead*/) {}
  virtual std::uint32_t ClockMs() { return 0; }
  virtual void WriteLateness(std::uint32_t /*total*/, std::uint32_t /*max*/) {}
};

struct ExchangePeer {
  std::int32_t userIndex = 0;  // 0 to 5; packages are taken only for 0 to 3
  std::int32_t sessionPeerId = 0;
  std::uint32_t packagesReceived = 0;
  std::uint8_t previous[kPackageBytes] = {};
};

struct StoreView {
  std::uint32_t storedCount = 0, fetcherTick = 0, endTick = 0;
};

struct PeerReport {
  std::uint8_t reported = 0;
  std::uint8_t participant = 0;
  std::int32_t sessionPeerId = 0;
  struct Source {
    std::uint8_t sends = 0;
    std::uint32_t nextTick = 0;
  } sources[kUsers];
  StoreView views[kUsers];
};

enum class ResyncPhase : std::int32_t { Idle = 0, SendReport = 1, WaitReports = 2, SendPackages = 3, WaitPackages = 4 };

class DazuriExchange {
 public:
  void Init();
  void SetUserStores(UserStores* stores) { stores_ = stores; }
  // Null: SoccerNet::Session::Current().
  void SetSession(SoccerNet::Session* core) { core_ = core; }
  void SetTelemetry(ExchangeTelemetry* telemetry) { telemetry_ = telemetry; }
  void SetBackBuffer(BackBuffer screen) { screen_ = screen; }

  void ResetMessages();
  // Empties the local package being built.
  void ClearLocal();
  // False when the peer is known already or 50 peers exist.
  bool AddPeer(std::int32_t userIndex, std::int32_t sessionPeerId);
  void RemovePeer(std::int32_t sessionPeerId, bool all);
  bool CanTakeLocalInput();
  void StoreLocalRecord(const InputContainer& record);
  // A local package is stored and waits for the next step to send it.
  bool LocalPending() const { return localReady_ != 0; }
  std::int64_t Lead();
  bool LeadWithinLimit() { return Lead() <= kMaxLead; }
  void Step();

  // The resynchronisation after a peer left.
  void StartResync();
  ResyncPhase Phase() const { return phase_; }
  std::uint32_t Generation() const { return generation_; }
  const PeerReport& Report(int user) const { return reports_[user]; }

  std::uint32_t GetMaxLateness() const { return maxLateness_; }
  std::uint32_t GetTotalLateness();
  std::uint32_t GetLeastSlack() const { return leastSlack_ == 0xFFFFFFFFu ? 0 : leastSlack_; }
  void ResetStatistics();

  // 2 after a reset; 1: local records are accepted but not stored; 0: peers'
  // packages are not received.
  void SetMode(std::int32_t mode) { mode_ = mode; }
  std::int32_t Mode() const { return mode_; }
  std::uint32_t PeerCount() const { return static_cast<std::uint32_t>(peers_.size()); }
  const ExchangePeer* Peer(std::uint32_t i) const { return i < peers_.size() ? peers_[i].get() : nullptr; }
  std::uint32_t MessagesSent() const { return messagesSent_; }
  std::uint32_t BytesSent() const { return bytesSent_; }
  // Peer messages dropped as malformed or not the sender's to give.
  std::uint32_t Rejected() const { return rejected_; }

 private:
  SoccerNet::Session& Core() { return core_ ? *core_ : SoccerNet::Session::Current(); }
  std::int32_t LocalUser();
  void UpdateLateness();
  void SendLocalPackage();
  bool ReceivePackage(ExchangePeer& peer);
  void ReceivePackages();
  void ResyncStep();
  void DecideSources();
  bool DecideTargets();
  bool SendResends();
  void ReceiveResends();
  void FinishResync();
  void Drain(std::uint32_t kind);
  bool IsParticipantPeer(std::int32_t sessionPeerId) const;

  std::vector<std::unique_ptr<ExchangePeer>> peers_;
  std::uint32_t messagesSent_ = 0, bytesSent_ = 0, rejected_ = 0;
  InputPackage local_{};
  std::uint8_t lastSent_[kPackageBytes] = {};
  UserStores* stores_ = nullptr;
  SoccerNet::Session* core_ = nullptr;
  ExchangeTelemetry* telemetry_ = nullptr;
  BackBuffer screen_{};
  std::uint8_t localReady_ = 0;
  std::int32_t mode_ = 2;

  // Lateness statistics, milliseconds of the telemetry clock.
  std::uint32_t maxLateness_ = 0, totalLateness_ = 0, leastSlack_ = 0xFFFFFFFFu;
  std::uint32_t onTimeMark_ = 0, stretchStart_ = 0, lastSend_ = 0;
  bool ahead_ = false;

  ResyncPhase phase_ = ResyncPhase::Idle;
  PeerReport reports_[kReportUsers];
  std::uint32_t generation_ = 0;
  bool missingReported_ = false;
};

}  // namespace OrbaInput
