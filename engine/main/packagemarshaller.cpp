// The devices' input marshaller, its frame, filters and tables.
#include "engine/main/packagemarshaller.h"

#include <cstring>

#include "engine/main/inputfetcher.h"
#include "engine/platform/input/devicemanager.h"

namespace OrbaInput {

std::int32_t g_activity[kUsers][kDeviceSlots] = {};
// Filled at start-up because zeroed tables would read as side 0 for every slot instead of kNoSide.
ControllerSlotTables g_controllerSlots = [] {
  ControllerSlotTables t;
  t.Init();
  return t;
}();

namespace {

bool PadOrMouseType(std::int32_t type) { return type >= 1 && type <= 9; }

// Leaves the keyboard and mouse copies and the neutral record alone, so the copies outlive the
// frame they came from.
void ClearRecords(FrameBuffer& f) {
  for (auto& user : f.records)
    for (InputContainer& r : user) r = EmptyRecord();
  f.firstTick = 0;
}

bool AnyAction(const PadState& p) {
  for (const PadAction& a : p.actions)
    if (a.value) return true;
  return false;
}

bool InRange(std::int32_t slot, std::int32_t user) {
  return slot >= 0 && slot < kDeviceSlots && user >= 0 && user < kUsers;
}

}  // namespace

// ---- filters ---------------------------------------------------------------------------

void MenuInputFilter::Clear() {
  // With the latches and previous keys gone, a control still held counts as newly pressed on the
  // next call.
  std::memset(repeatLatch, 0, sizeof repeatLatch);
  std::memset(repeatTimer, 0, sizeof repeatTimer);
  std::memset(releaseLatch, 0, sizeof releaseLatch);
  std::memset(previousKeyboard, 0, sizeof previousKeyboard);
}

void MenuInputFilter::Init() {
  Clear();
  previousMouse = MouseState{};
  for (MouseState& m : previousUserMouse) m = MouseState{};
  repeatEnabled = true;
}

// Emits a press at once, then repeats it while it is held. Each call is one tick of the timers, so
// call it once per tick for a slot. The emitted value is the one latched at the press, even if the
// control's value changes while held.
PadState MenuInputFilter::PadRepeat(const PadState& state, int slot, int user) {
  PadState out = state;
  for (PadAction& a : out.actions) a = PadAction{0, 0};
  if (!InRange(slot, user)) return out;
  PadState& latch = repeatLatch[user][slot];
  for (int i = 0; i < kPadActions; ++i) {
    std::int32_t& timer = repeatTimer[user][slot][i];
    std::uint8_t& held = latch.actions[i].value;
    const std::uint8_t v = state.actions[i].value;
    // Only actions 16 to 33 count down. A press on tick 1 sets 15, ticks 2 to 16 bring it to 0,
    // and the value goes out again on 16 and then 31. Other actions stay at 15 and so never
    // repeat.
    if (timer >= 0 && repeatEnabled && i >= 16 && i <= 33) --timer;
    if (held == 0) {
      if (v != 0) {
        held = v;
        timer = kRepeatTicks;
        out.actions[i].value = held;
      }
    } else if (v != 0) {
      if (timer <= 0) {
        out.actions[i].value = held;
        timer = kRepeatTicks;
      }
    } else if (timer > 0) {
      held = 0;
    } else {
      // A release on the tick the timer runs out still emits once.
      out.actions[i].value = held;
      // The latch stays set for this call; the next idle one counts 15 down to 14 and clears it,
      // so the value is not emitted twice.
      timer = kRepeatTicks;
    }
  }
  return out;
}

// Holds back the value seen at the press and emits it for one call when the control returns to 0:
// inputs 44, 44, 0, 0 give 0, 0, 44, 0.
PadState MenuInputFilter::PadOnRelease(const PadState& state, int slot, int user) {
  PadState out = state;
  for (PadAction& a : out.actions) a = PadAction{0, 0};
  if (!InRange(slot, user)) return out;
  PadState& latch = releaseLatch[user][slot];
  for (int i = 0; i < kPadActions; ++i) {
    std::uint8_t& r = latch.actions[i].value;
    const std::uint8_t v = state.actions[i].value;
    if (r == 0 && v != 0) {
      r = v;
    } else if (r != 0 && v == 0) {
      out.actions[i].value = r;
      r = 0;
    }
  }
  return out;
}

// Bit 0x80 marks a key as down; only keys that were up in the user's previous state are kept. The
// state is stored on every call, so asking twice with the same state finds nothing new the second
// time.
KeyboardState MenuInputFilter::Keyboard(int user, const KeyboardState& state) {
  KeyboardState out = state;
  if (user < 0 || user >= kUsers) return out;
  KeyboardState& previous = previousKeyboard[user];
  for (int k = 0; k < kKeySlots; ++k)
    out.keys[k] = (state.keys[k] & 0x80) && !(previous.keys[k] & 0x80) ? state.keys[k] : 0;
  previous = state;
  return out;
}

namespace {
// Only the buttons are filtered; position and the other fields pass through unchanged.
MouseState NewClicks(const MouseState& state, MouseState& previous) {
  MouseState out = state;
  for (int b = 0; b < 6; ++b) out.buttons[b] = state.buttons[b] && !previous.buttons[b] ? state.buttons[b] : 0;
  previous = state;
  return out;
}
}  // namespace

MouseState MenuInputFilter::Mouse(const MouseState& state) { return NewClicks(state, previousMouse); }

MouseState MenuInputFilter::Mouse(int user, const MouseState& state) {
  if (user < 0 || user >= kUsers) return state;
  return NewClicks(state, previousUserMouse[user]);
}

// ---- tables ----------------------------------------------------------------------------

void ControllerSlotTables::Init() {
  for (int u = 0; u < kUsers; ++u)
    for (int s = 0; s < kDeviceSlots; ++s) {
      side[u][s] = kNoSide;
      // -1 keeps an unassigned slot from matching pad record 0 in a search.
      padRecord[u][s] = -1;
      configNumber[u][s] = 0;
    }
}

void InitControllerSlotTables() { g_controllerSlots.Init(); }

// The two "just" states last a single call, so call this once per tick and device. Connected flags
// 1, 1, 0, 0 from absent give 2, 1, 3, 0. A device lost right after connecting still passes
// through just disconnected.
void UpdateActivity(bool connected, std::int32_t slot, std::int32_t user) {
  if (!InRange(slot, user)) return;
  std::int32_t& s = g_activity[user][slot];
  switch (s) {
    case kAbsent: s = connected ? kJustConnected : kAbsent; break;
    case kJustConnected: s = connected ? kPresent : kJustDisconnected; break;
    case kPresent: s = connected ? kPresent : kJustDisconnected; break;
    default: s = connected ? kJustConnected : kAbsent; break;
  }
}

bool IsDeviceConnected(const DeviceState& state) {
  switch (state.type) {
    case kStatePad: return StateOf<PadState>(state).connected != 0;
    case kStateMouse: return StateOf<MouseState>(state).connected != 0;
    case kStateKeyboard: return StateOf<KeyboardState>(state).connected != 0;
    default: return state.type >= 3 && state.type <= 9;
  }
}

int ListAssignedDevices(SlotUser (&out)[kUsers * kDeviceSlots]) {
  int n = 0;
  for (int u = 0; u < kUsers; ++u)
    for (int s = 0; s < 4; ++s)
      if (g_controllerSlots.side[u][s] != kNoSide) out[n++] = SlotUser{s, u};
  return n;
}

// The lowest slot that has a side wins. The last slot is returned as it stands, which yields
// kNoSide when no slot has one.
std::int32_t GetUserSide(std::int32_t user) {
  if (user < 0 || user >= kUsers) return kNoSide;
  for (int s = 0; s < 5; ++s)
    if (g_controllerSlots.side[user][s] != kNoSide) return g_controllerSlots.side[user][s];
  return g_controllerSlots.side[user][5];
}

// Walks the table as one flat row, user by user, so the lowest user and then the lowest slot wins.
// With six slots, index 15 is user 2 (15 / 6), slot 3 (15 % 6).
SlotUser FindSlotOfPadRecord(std::int32_t padRecord) {
  for (int i = 0; i < kUsers * kDeviceSlots; ++i)
    if (g_controllerSlots.padRecord[i / kDeviceSlots][i % kDeviceSlots] == padRecord)
      return SlotUser{i % kDeviceSlots, i / kDeviceSlots};
  return SlotUser{0, 0};
}

// ---- marshaller ------------------------------------------------------------------------

PackageMarshaller::PackageMarshaller() {
  // The head packages must be valid from the start, because BeginFrame reads them even from a
  // queue that has never been filled.
  for (Queue& q : packageQueues)
    for (InputPackage& p : q.packages) p = InputPackage{};
  ClearRecords(frame_);
  for (int u = 0; u < kUsers; ++u) frame_.keyboardCopy[u] = frame_.mouseCopy[u] = EmptyRecord();
  frame_.neutral = EmptyRecord();
  menuFilter.Init();
  tickFilter.Init();
}

// Keeps both pointers without owning them, and accepts null, after which polling returns false.
// The slot tables it resets are process-wide, so assignments made before the call are lost; queued
// packages stay.
void PackageMarshaller::Bind(DazuriInputFetcher* fetcher, InputSystem::DeviceManager* devices) {
  fetcher_ = fetcher;
  if (fetcher) fetcher->SetListener(this);
  devices_ = devices;
  assignment_ = ControllerAssignment{kNoSide, kNoSide, devices, 0};
  for (std::int32_t& s : lastActive_) s = -1;
  InitControllerSlotTables();
}

bool PackageMarshaller::PollDevicesAndFetch() {
  if (!fetcher_ || !devices_) return false;
  devices_->Update();
  bool ok = true;
  for (int slot = 0; slot < kDeviceSlots; ++slot) {
    DeviceState state{};
    // A slot without a poller is still fetched, as an empty state.
    state.type = kStateEmpty;
    if (InputSystem::DevicePoller* p = devices_->GetPoller(slot)) p->Poll(state);
    // Fetch stands before ok so that a failed slot does not stop the later ones from being
    // fetched; Commit below is placed first for the same reason.
    ok = fetcher_->Fetch(state, slot) && ok;
  }
  return fetcher_->Commit() && ok;
}

// Returns true even when the package is dropped, so the result does not reveal a full queue;
// HasRoom does, if asked beforehand.
bool PackageMarshaller::Push(const InputPackage& package, std::int32_t user) {
  if (user < 0 || user >= kUsers) return false;
  if (queues_[user] < kQueuePackages) packageQueues[user].packages[queues_[user]++] = package;
  return true;
}

bool PackageMarshaller::HasRoom() const {
  for (int u = 0; u < kUsers; ++u)
    if (queues_[u] >= kQueuePackages) return false;
  return true;
}

void PackageMarshaller::BeginFrame() {
  ClearRecords(frame_);
  for (int u = 0; u < kUsers; ++u) {
    // The queue's count is not checked: an empty queue shows its last package again, so its user's
    // input holds instead of vanishing.
    const InputPackage& head = packageQueues[u].packages[0];
    for (int s = 0; s < kDeviceSlots; ++s) frame_.records[u][s] = head.records[s];
    // Takes the first nonzero head tick in user order; 0 doubles as "not set yet".
    if (frame_.firstTick == 0 && head.Tick() != 0) frame_.firstTick = static_cast<std::int32_t>(head.Tick());
    // When record 0 is of another kind, the copy keeps the last keyboard record seen.
    if (!PadOrMouseType(head.records[0].state.type)) frame_.keyboardCopy[u] = head.records[0];
    if (head.records[1].state.type == kStateMouse) frame_.mouseCopy[u] = head.records[1];
  }
  frameReady_ = true;
}

void PackageMarshaller::EndFrame() {
  frameReady_ = false;
  ClearRecords(frame_);
  // A head package serves period frames before it is removed: period 3 with packages 1 and 2 gives
  // 1, 1, 1, 2, 2, 2. Every nonempty queue moves on together.
  if (++periodCounter >= period) {
    periodCounter = 0;
    // The head slot of a queue that empties keeps the package it held.
    for (int u = 0; u < kUsers; ++u) {
      if (queues_[u] == 0) continue;
      if (queues_[u] > 1)
        std::memmove(&packageQueues[u].packages[0], &packageQueues[u].packages[1], sizeof(InputPackage) * (queues_[u] - 1));
      --queues_[u];
    }
  }
  if (availableTicks > 0) --availableTicks;
}

bool PackageMarshaller::KeepsPackagesAcrossPasses() const { return fetcher_ && fetcher_->Distributing(); }

// Only the counts and pacing go back to zero. The packages stay in their slots, so a frame begun
// before the next Push still shows the old head.
void PackageMarshaller::Reset() {
  queues_.fill(0);
  availableTicks = 0;
  periodCounter = 0;
}

// Each call advances the repeat timers, so a second call in one frame shortens the repeat. A
// record that is not a pad returns before the filter and leaves its latch and timers as they were.
PadState PackageMarshaller::GetPadRepeated(std::int32_t slot, std::int32_t user) {
  if (!InRange(slot, user) || frame_.records[user][slot].state.type != kStatePad) return PadState{};
  const PadState out = menuFilter.PadRepeat(StateOf<PadState>(frame_.records[user][slot].state), slot, user);
  // Marked only when something is emitted, so a pad held between repeats does not take over as the
  // last active slot.
  if (AnyAction(out)) lastActive_[user] = slot;
  return out;
}

PadState PackageMarshaller::GetPadOnRelease(std::int32_t slot, std::int32_t user) {
  if (!InRange(slot, user) || frame_.records[user][slot].state.type != kStatePad) return PadState{};
  const PadState out = menuFilter.PadOnRelease(StateOf<PadState>(frame_.records[user][slot].state), slot, user);
  if (AnyAction(out)) lastActive_[user] = slot;
  return out;
}

std::int32_t PackageMarshaller::GetFirstNewKey(std::int32_t user, std::uint8_t& character) {
  character = 0;
  if (user < 0 || user >= kUsers) return kKeySlots;
  const InputContainer& r = frame_.records[user][kSlotKeyboard];
  if (PadOrMouseType(r.state.type)) return kKeySlots;
  // Filtering stores the whole keyboard as seen, so a second call in the same frame returns
  // kKeySlots.
  const KeyboardState fresh = menuFilter.Keyboard(user, StateOf<KeyboardState>(r.state));
  for (int k = 0; k < kKeySlots; ++k)
    if (fresh.keys[k] & 0x80) {
      // The low seven bits carry the character: 0x80 | 'd' gives 'd'.
      character = fresh.keys[k] & 0x7F;
      return k;
    }
  return kKeySlots;
}

// The pairs are copied, with the count held between 0 and the array's size, but the frame is kept
// by reference and must outlive the iterator.
FrameBufferIteratorGivenList::FrameBufferIteratorGivenList(const FrameBuffer& frame, const SlotUser* pairs, int count)
    : frame_(frame) {
  count_ = count < 0 ? 0 : count > kUsers * kDeviceSlots ? kUsers * kDeviceSlots : count;
  for (int i = 0; i < count_; ++i) pairs_[i] = pairs[i];
}

void FrameBufferIteratorGivenList::Get(InputContainer& out) const {
  // Past the end, index 0 keeps the read inside the array; the next line then gives the neutral
  // record, as it does for a pair such as slot 0 of user 4.
  const SlotUser p = pairs_[position_ < count_ ? position_ : 0];
  out = InRange(p.slot, p.user) && position_ < count_ ? frame_.records[p.user][p.slot] : frame_.neutral;
}

PackageMarshaller& TheMarshaller() {
  // Built on the first call, and the same object is returned from then on.
  static PackageMarshaller marshaller;
  return marshaller;
}

}  // namespace OrbaInput
