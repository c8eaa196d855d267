#pragma once
// The online input fetcher: packs the local devices' states into the local
// user's package, pumps the peer exchange, and hands the packages of all
// four users for the next tick to the marshaller once every user store can
// answer for it. Its distribution face is what the peer session calls as
// peers join and leave.
#include <cstdint>

#include "engine/main/inputexchange.h"
#include "engine/main/inputpackage.h"

namespace OrbaInput {

class PackageMarshaller;

// What the fetcher asks of the session, the cameras and the input record.
class FetcherServices : public DepartureHooks {
 public:
  // The active camera's yaw, radians: the heading from its target to its
  // eye (0 looking along -z), so that the stick pushed up runs away from
  // the viewer. 0 without a camera system.
  virtual float CameraYaw();
  // The session's two synchronisation words: the engine's sync word of its
  // last simulated tick and its tick counter (EngineSyncWords).
  virtual void SyncWords(std::uint32_t& word, std::uint32_t& tick);
  // A departed user's controllers are reset once play reaches his end tick
  // (the input step's ResetUserControllers), and the match flags say
  // whether the match has stopped. The presentation's followed user and
  // its message queue are the presentation's: it keeps no queue, so the
  // base's answers stay.
  void ResetUserControllers(std::int32_t user) override;
  std::uint32_t MatchFlags() override;
  // Appends a package to the match input record while recording.
  virtual void WritePackage(const InputPackage& /*package*/) {}
  // The same with the user (peer slot) whose package it is.
  virtual void WriteUserPackage(std::int32_t /*user*/, const InputPackage& package) { WritePackage(package); }
  virtual bool IsReplaying() { return false; }
  // The user's package of the current playback frame; null when none.
  virtual const InputPackage* ReplayPackage(std::int32_t /*user*/) { return nullptr; }
  virtual bool AdvanceReplay() { return false; }
  // The match wants input the recording cannot give (it has run out, or
  // its next frame is not the next tick's): playback ends, and the match
  // with it.
  virtual void EndReplay() {}
  virtual BackBuffer Screen() { return {}; }
  // Null: no telemetry.
  virtual ExchangeTelemetry* Telemetry() { return nullptr; }
};

// The last keyboard state polled, for the menus.
extern KeyboardState g_lastKeyboardState;
// The last mouse state polled, for the HUD's beginner help.
extern MouseState g_lastMouseState;

class InputDistributionInterface {
 public:
  virtual ~InputDistributionInterface() = default;
  virtual void ResetExchange(std::int32_t peer, bool relayed) = 0;
  virtual void OpenUser(std::int32_t user) = 0;
  virtual bool AddPeer(std::int32_t peer, std::int32_t user) = 0;
  virtual void OpenUserStore(std::int32_t user) = 0;
  virtual void RemovePeer(std::int32_t peer, std::int32_t user, bool relayed) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool CommitIfActive() = 0;
  virtual void SetLocalInputMasked(bool masked) = 0;
  // An online match played back from its input record: the recorded users
  // beside the local one play on from one period to the next, as the peers
  // of a live match do (until Stop).
  virtual void PlayRecordedUsers() {}
};

class DazuriInputFetcher : public InputDistributionInterface {
 public:
  DazuriInputFetcher();
  // Null: the stand-ins (no camera, no record, SoccerNet::Session::Current()).
  void SetServices(FetcherServices* services, SoccerNet::Session* session);
  void SetListener(PackageMarshaller* listener) { listener_ = listener; }

  bool Fetch(const DeviceState& state, std::int32_t slot);
  bool Commit();
  void Reset();
  void ApplyPendingDepartures(std::int32_t firstTick);
  // The input end step's call at a frame's end: the online fetcher has
  // nothing to do there.
  void FinishFrame() {}
  bool AdvanceReplay();

  void ResetExchange(std::int32_t peer, bool relayed) override;
  void OpenUser(std::int32_t user) override;
  bool AddPeer(std::int32_t peer, std::int32_t user) override;
  void OpenUserStore(std::int32_t user) override;
  void RemovePeer(std::int32_t peer, std::int32_t user, bool relayed) override;
  void Start() override;
  void Stop() override;
  bool CommitIfActive() override;
  void SetLocalInputMasked(bool masked) override { localInputMasked_ = masked; }
  void PlayRecordedUsers() override { recordedUsers_ = true; }

  DazuriExchange& Exchange() { return exchange_; }
  UserStores& Stores() { return stores_; }
  std::uint32_t Tick() const { return stores_.tick; }
  bool Active() const { return active_; }
  // Started, with at least one peer to exchange packages with (or the
  // recorded users of a played-back online match).
  bool Distributing() const { return active_ && (exchange_.PeerCount() > 0 || recordedUsers_); }

 private:
  FetcherServices& Services() { return services_ ? *services_ : defaults_; }
  SoccerNet::Session& Session() { return session_ ? *session_ : SoccerNet::Session::Current(); }
  std::int32_t LocalUser();
  InputContainer MakeRecord(const DeviceState& state, std::int32_t slot);
  bool FetchReplay();
  // Everything the local user's store took has been handed on, and the
  // match has played it.
  bool Starved();
  // Playback stopped (the results were handed over, or it ended): the
  // recorded users' stores close at what they hold, and the match plays on
  // with the local user's input alone.
  void CloseRecordedUsers();

  PackageMarshaller* listener_ = nullptr;
  FetcherServices* services_ = nullptr;
  FetcherServices defaults_;
  SoccerNet::Session* session_ = nullptr;
  DazuriExchange exchange_;
  UserStores stores_;
  bool active_ = false;
  bool localInputMasked_ = false;
  bool recordedUsers_ = false;
  // The last fetch came from a playback.
  bool replayed_ = false;
};

// The engine's fetcher.
DazuriInputFetcher& TheFetcher();

}  // namespace OrbaInput
