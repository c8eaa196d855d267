// The online input fetcher and its distribution operations.
#include "engine/main/inputfetcher.h"

#include <cstdlib>

#include "engine/main/packagemarshaller.h"
#include "engine/main/inputstep.h"
#include "engine/main/services.h"
#include "engine/presentation/camera/basiccamera.h"
#include "engine/presentation/camera/camerasystem.h"

namespace OrbaInput {

KeyboardState g_lastKeyboardState{};
MouseState g_lastMouseState{};

namespace {

constexpr std::uint32_t kReplayWindow = 25;

DeviceState Masked(const DeviceState& state) {
  switch (state.type) {
    case kStateKeyboard: return MakeDeviceState(KeyboardState{}, kStateKeyboard);
    case kStateMouse: return MakeDeviceState(MouseState{}, kStateMouse);
    default: return MakeDeviceState(PadState{}, kStatePad);
  }
}

// A walk's pause on a tick of its own (OB2_PAUSE_PRESS_TICK, a package
// tick): the local keyboard pad presses its pause action in that tick's
// package alone, so the pause lands on the same tick of the match however
// busy the machine is (a press held on would be taken again when the menu
// lets the match go). Once a run: the stores number that tick again after
// the menu. -1: none.
std::int64_t ScriptedPauseTick() {
  static const std::int64_t tick = [] {
    const char* v = std::getenv("OB2_PAUSE_PRESS_TICK");
    return v && *v ? std::strtoll(v, nullptr, 10) : std::int64_t{-1};
  }();
  return tick;
}
enum class ScriptedPause { Waiting, Pressing, Done } g_scriptedPause = ScriptedPause::Waiting;

}  // namespace

DazuriInputFetcher::DazuriInputFetcher() {
  exchange_.Init();
  stores_.Init();
  exchange_.SetUserStores(&stores_);
  stores_.hooks = &defaults_;
}

void FetcherServices::SyncWords(std::uint32_t& word, std::uint32_t& tick) { EngineSyncWords(word, tick); }

float FetcherServices::CameraYaw() {
  const BasicCamera* camera = CAMERA_outputCamera();
  return camera ? camera->heading : 0.0f;
}
void FetcherServices::ResetUserControllers(std::int32_t user) { OrbaInput::ResetUserControllers(user); }
std::uint32_t FetcherServices::MatchFlags() { return MAIN_matchFlow().MatchFlags(); }

void DazuriInputFetcher::SetServices(FetcherServices* services, SoccerNet::Session* session) {
  services_ = services;
  session_ = session;
  stores_.hooks = &Services();
  exchange_.SetSession(session);
  exchange_.SetTelemetry(Services().Telemetry());
  exchange_.SetBackBuffer(Services().Screen());
}

std::int32_t DazuriInputFetcher::LocalUser() {
  const std::int32_t u = Session().GetLocalIndex();
  return u >= 0 && u < kUsers ? u : 0;
}

InputContainer DazuriInputFetcher::MakeRecord(const DeviceState& state, std::int32_t slot) {
  InputContainer r{};
  r.state = state;
  r.slot = slot;
  r.user = LocalUser();
  r.cameraCode = CameraAngleCode(Services().CameraYaw());
  Services().SyncWords(r.syncWord, r.syncTick);
  return r;
}

bool DazuriInputFetcher::FetchReplay() {
  FetcherServices& s = Services();
  const std::int32_t local = LocalUser();
  // One frame a poll: the device slots after the first find it taken.
  if (exchange_.LocalPending()) return false;
  const InputPackage* p = s.ReplayPackage(local);
  while (p && stores_.tick == 0 && p->Tick() > kReplayWindow) {
    if (!AdvanceReplay()) return false;
    p = s.ReplayPackage(local);
  }
  const std::uint32_t tick = p ? p->Tick() : 0;
  const std::uint32_t distance = tick > stores_.tick ? tick - stores_.tick : stores_.tick - tick;
  if (!p || tick != stores_.stores[local].storedCount || distance >= kReplayWindow) {
    // The recording is read a frame ahead of the match, which has the
    // ticks handed on still to play: only once it has played them all does
    // a frame that cannot be taken (none left, or not the next tick's)
    // leave it waiting for good.
    if (Starved()) s.EndReplay();
    return false;
  }
  // The recorded camera codes steer the local user's sticks as they did in
  // the match, whatever camera this engine shows now.
  for (int j = 0; j < kDeviceSlots; ++j) {
    InputContainer r = MakeRecord(p->records[j].state, j);
    r.cameraCode = p->records[j].cameraCode;
    exchange_.StoreLocalRecord(r);
  }
  for (std::int32_t u = 1; u < kUsers; ++u)
    if (const InputPackage* other = s.ReplayPackage(u)) stores_.stores[u].PushNumbered(*other);
  AdvanceReplay();
  return true;
}

bool DazuriInputFetcher::Starved() {
  const std::int32_t local = LocalUser();
  return stores_.tick >= stores_.stores[local].storedCount && (!listener_ || listener_->QueueCount(local) == 0);
}

void DazuriInputFetcher::CloseRecordedUsers() {
  const std::int32_t local = LocalUser();
  for (std::int32_t u = 0; u < kUsers; ++u) {
    UserStore& s = stores_.stores[u];
    if (u != local && s.endTick > s.storedCount) s.endTick = s.storedCount;
  }
}

bool DazuriInputFetcher::Fetch(const DeviceState& input, std::int32_t slot) {
  if (slot < 0 || slot >= kDeviceSlots) return false;
  if (Services().IsReplaying()) {
    replayed_ = true;
    return FetchReplay();
  }
  if (replayed_) {
    replayed_ = false;
    CloseRecordedUsers();
  }
  DeviceState state = localInputMasked_ ? Masked(input) : input;
  if (state.type == kStateKeyboard) g_lastKeyboardState = StateOf<KeyboardState>(state);
  if (state.type == kStateMouse) g_lastMouseState = StateOf<MouseState>(state);
  if (!exchange_.CanTakeLocalInput()) return false;
  const std::int32_t local = LocalUser();
  if (const std::int64_t at = ScriptedPauseTick();
      at >= 0 && slot == kSlotKeyboardPad && state.type == kStatePad && local >= 0 && local < kUsers) {
    // Every record the tick's package may take holds the press; the next
    // tick's ends it. The front end's packages before the match count
    // from 0 too, while the engine simulates nothing (a package a tick
    // ahead of the engine by at most the exchange's lead, so the match's
    // tick 60 comes with ticks simulated).
    std::uint32_t word = 0, simulated = 0;
    EngineSyncWords(word, simulated);
    const std::int64_t tick = stores_.stores[local].storedCount;
    if (tick == at && simulated > 0 && g_scriptedPause != ScriptedPause::Done) {
      g_scriptedPause = ScriptedPause::Pressing;
      PadState pad = StateOf<PadState>(state);
      pad.actions[kPadPauseAction].value = 255;
      if (pad.actions[kPadPauseAction].valueKind == 0) pad.actions[kPadPauseAction].valueKind = 2;
      state = MakeDeviceState(pad, kStatePad);
    } else if (g_scriptedPause == ScriptedPause::Pressing) {
      g_scriptedPause = ScriptedPause::Done;
    }
  }
  exchange_.StoreLocalRecord(MakeRecord(state, slot));
  return true;
}

bool DazuriInputFetcher::Commit() {
  exchange_.Step();
  // A tick is handed on whole or not at all: with a full queue its
  // packages would be lost on this engine alone, and the engines would
  // play different inputs from then on. It waits for the loop to take one.
  if (listener_ && !listener_->HasRoom()) return true;
  const InputPackage* packages[kUsers] = {};
  StoreAnswer answers[kUsers];
  for (int u = 0; u < kUsers; ++u) {
    answers[u] = StoreAnswer::Unset;
    packages[u] = stores_.stores[u].GetPackageForTick(stores_.tick, answers[u]);
    if (answers[u] != StoreAnswer::Available && answers[u] != StoreAnswer::AlreadyPast) return true;
  }
  const std::int32_t local = LocalUser();
  for (int u = 0; u < kUsers; ++u) {
    if (answers[u] != StoreAnswer::Available || !packages[u]) continue;
    const InputPackage& p = *packages[u];
    if (u != local)
      for (const InputContainer& r : p.records) UpdateActivity(IsDeviceConnected(r.state), r.slot, r.user);
    Services().WriteUserPackage(u, p);
    if (listener_ && listener_->Push(p, u)) ++stores_.stores[u].nextTick;
  }
  ++stores_.tick;
  return true;
}

void DazuriInputFetcher::Reset() {
  exchange_.ClearLocal();
  exchange_.ResetMessages();
  stores_.Reset();
}

void DazuriInputFetcher::ApplyPendingDepartures(std::int32_t firstTick) {
  stores_.ApplyDepartures(static_cast<std::uint32_t>(firstTick));
}

bool DazuriInputFetcher::AdvanceReplay() { return Services().IsReplaying() && Services().AdvanceReplay(); }

void DazuriInputFetcher::ResetExchange(std::int32_t, bool) {
  exchange_.ClearLocal();
  exchange_.SetMode(2);
}

void DazuriInputFetcher::OpenUser(std::int32_t user) {
  OpenUserStore(user);
  exchange_.SetMode(2);
}

bool DazuriInputFetcher::AddPeer(std::int32_t peer, std::int32_t user) {
  const bool added = exchange_.AddPeer(user, peer);
  OpenUserStore(user);
  return added;
}

void DazuriInputFetcher::OpenUserStore(std::int32_t user) {
  if (user >= 0 && user < kUsers) stores_.stores[user].endTick = kNoEnd;
}

void DazuriInputFetcher::RemovePeer(std::int32_t peer, std::int32_t, bool) {
  exchange_.RemovePeer(peer, false);
  for (int i = 0; i < 10; ++i) exchange_.Step();
  exchange_.StartResync();
}

void DazuriInputFetcher::Start() {
  Reset();
  for (UserStore& s : stores_.stores) s.endTick = 0;
  active_ = true;
  replayed_ = false;
}

void DazuriInputFetcher::Stop() {
  for (UserStore& s : stores_.stores) s.endTick = 0;
  exchange_.RemovePeer(0, true);
  active_ = false;
  recordedUsers_ = false;
  replayed_ = false;
}

bool DazuriInputFetcher::CommitIfActive() { return active_ ? Commit() : true; }

DazuriInputFetcher& TheFetcher() {
  static DazuriInputFetcher fetcher;
  return fetcher;
}

}  // namespace OrbaInput
