// The per-tick input step, the controller slot tables' pad records, the
// sync-word history and the input pass's view of the latest states.
#include "engine/main/inputstep.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/interface/parmatch.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/matchstep.h"
#include "engine/main/services.h"
#include "engine/main/soccernet.h"
#include "engine/platform/input/controlmapping.h"
#include "engine/platform/input/controlnames.h"
#include "engine/platform/input/devicemanager.h"
#include "engine/platform/input/padrecord.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/match/cmdq.h"

namespace OrbaInput {

namespace {

// While this key is down, WritePadControls reports the digit keys as not pressed.
constexpr int kKeyCtrl = 65;
constexpr int kKeyDigit1 = 27;  // key slots 27 to 30: the digit keys 1 to 4

InputStepServices g_standIn;
InputStepServices* g_services = &g_standIn;

DazuriInputFetcher* g_fetcher = nullptr;
// Set by StartInputSystem and not cleared in this file. Installed() also asks which marshaller is
// current, so installing another one is enough to switch these tables off.
bool g_started = false;
// The filtered states of the last tick that InputStep took in, indexed user first, then slot. The
// raw records stay in the marshaller's frame.
DeviceState g_latest[kUsers][kDeviceSlots];

struct SyncEntry {
  // Signed and wider than the 32-bit tick, so that -1 lies below every real tick, 0 included.
  std::int64_t tick;  // -1: empty
  std::uint32_t word;
};
// A ring indexed by tick modulo kSyncHistory; a newer tick overwrites the older one that shares
// its place.
SyncEntry g_sync[kSyncHistory];

// The engine's tick counter and the sync word of its last simulated tick.
std::uint32_t g_engineTick = 0;
std::uint32_t g_engineWord = 0;

// Takes the slot first, while the tables it guards are indexed [user][slot]. Two swapped arguments
// would still compile.
bool InTables(std::int32_t slot, std::int32_t user) {
  return slot >= 0 && slot < kDeviceSlots && user >= 0 && user < kUsers;
}

// The devices' marshaller is the one the loop drives.
bool Installed() { return g_started && &InputSystem::InputMarshaller::Current() == &TheMarshaller(); }

// A zeroed state that keeps its device type; a type other than pad, keyboard or mouse becomes
// kStateEmpty.
DeviceState EmptyOfType(std::int32_t type) {
  DeviceState d{};
  d.type = type == kStatePad || type == kStateKeyboard || type == kStateMouse ? type : kStateEmpty;
  return d;
}

void ClearSyncHistory() {
  for (SyncEntry& e : g_sync) e = SyncEntry{-1, 0xFFFFFFFFu};
  // Before its first tick an engine reports (0, 0), as the made-up
  // packages of absent users do.
  g_engineTick = 0;
  g_engineWord = 0;
}

void ResetAllLatest() {
  for (int u = 0; u < kUsers; ++u)
    for (int s = 0; s < kDeviceSlots; ++s) ResetLatestState(u, s);
}

// The latest state of a frame record after the per-tick filters.
DeviceState Filtered(MenuInputFilter& filter, const InputContainer& r, int slot, int user) {
  // Each filter gets the user, and the pad filter the slot too, because repeat and press tracking
  // is kept apart for them. An unknown type comes out empty, so later readers meet only the four
  // kinds.
  switch (r.state.type) {
    case kStatePad: return MakeDeviceState(filter.PadRepeat(StateOf<PadState>(r.state), slot, user), kStatePad);
    case kStateKeyboard:
      return MakeDeviceState(filter.Keyboard(user, StateOf<KeyboardState>(r.state)), kStateKeyboard);
    case kStateMouse: return MakeDeviceState(filter.Mouse(user, StateOf<MouseState>(r.state)), kStateMouse);
    default: return EmptyOfType(kStateEmpty);
  }
}

// The input pass's view of a tick: the latest filtered states as the keys,
// actions and clicks pressed this tick, the frame's records as held.
class TickFrameView final : public MAIN_InputFrame {
 public:
  // The pointers in the result lead into bytes_, so they hold until the next call for the same
  // machine and slot rewrites those bytes. An inactive default device comes back for indexes out
  // of range, before the system is installed, and for an empty slot.
  MAIN_TickDevice Device(std::int32_t machine, std::int32_t slot) override {
    MAIN_TickDevice d;
    if (!InTables(slot, machine) || !Installed()) return d;
    const DeviceState& latest = g_latest[machine][slot];
    if (latest.type == kStateEmpty) return d;
    Bytes& b = bytes_[machine][slot];
    std::memset(&b, 0, sizeof b);
    const DeviceState& raw = TheMarshaller().Frame().records[machine][slot].state;
    d.active = true;
    switch (latest.type) {
      case kStateKeyboard: {
        const KeyboardState pressed = StateOf<KeyboardState>(latest);
        std::memcpy(b.pressed, pressed.keys, kKeySlots);
        // The latest state and the frame's record can differ in type, for one because a reset
        // keeps the old type. Without this check another device's bytes would be read as keys;
        // held simply stays zero.
        if (raw.type == kStateKeyboard) {
          const KeyboardState held = StateOf<KeyboardState>(raw);
          // Only the top bit marks a key as down; the lower bits are dropped, so 0x85 becomes 0x80
          // and 0x05 becomes 0.
          for (int k = 0; k < kKeySlots; ++k) b.held[k] = held.keys[k] & 0x80;
        }
        d.kind = MAIN_DEVICE_KEYBOARD;
        d.pressed = b.pressed;
        d.held = b.held;
        break;
      }
      case kStatePad: {
        const PadState pressed = StateOf<PadState>(latest);
        // A record that is not a pad counts as a pad at rest, with every action 0.
        const PadState now = raw.type == kStatePad ? StateOf<PadState>(raw) : PadState{};
        for (int a = 0; a < kPadActions; ++a) {
          b.pressed[a] = pressed.actions[a].value;
          b.state[a] = now.actions[a].value;
        }
        d.kind = MAIN_DEVICE_PAD;
        d.pressed = b.pressed;
        d.state = b.state;
        break;
      }
      default: {
        // The whole state body is copied, so MAIN_KEY_SLOTS must not be smaller than that body.
        std::memcpy(b.state, latest.body, sizeof latest.body);
        d.kind = MAIN_DEVICE_MOUSE;
        d.state = b.state;
        break;
      }
    }
    return d;
  }

  // Reads the raw frame and not g_latest, so the answer is the button's state as sent, before the
  // per-tick mouse filter.
  bool LocalMouseLeftDown() override {
    const std::int32_t local = g_services->LocalUser();
    if (!InTables(kSlotMouse, local) || !Installed()) return false;
    const DeviceState& raw = TheMarshaller().Frame().records[local][kSlotMouse].state;
    return raw.type == kStateMouse && StateOf<MouseState>(raw).buttons[0] != 0;
  }

 private:
  struct Bytes {
    std::uint8_t pressed[MAIN_KEY_SLOTS];
    std::uint8_t held[MAIN_KEY_SLOTS];
    std::uint8_t state[MAIN_KEY_SLOTS];
  };
  // One buffer for each machine and slot, so views of different devices can be used side by side.
  Bytes bytes_[kUsers][kDeviceSlots]{};
};

TickFrameView g_view;

}  // namespace

// ---- services --------------------------------------------------------------------------

void InputStepServices::RecordCommand(std::uint8_t id, const void* payload, std::size_t length) {
  CMDQ_push(id, payload, length);
}

void InputStepServices::ReportDesync(std::int32_t user) { MAIN_peerSession().PeerReportDesync(user); }

std::int32_t InputStepServices::LocalPeerState() {
  return MAIN_peerSession().LocalPeerSpectating() ? kPeerStateWatching : 0;
}

void InputStepServices::LocalSync(std::uint32_t& word, std::uint32_t& tick) { EngineSyncWords(word, tick); }

std::int32_t InputStepServices::LocalUser() { return SoccerNet::Session::Current().GetLocalIndex(); }

InputStepServices& InputStepServices::Current() { return *g_services; }
void InputStepServices::Install(InputStepServices* services) { g_services = services ? services : &g_standIn; }

// Counts before it stores, so the first simulated tick after a reset is reported as tick 1; tick 0
// stays the mark of an engine that has not run yet.
void NoteSimulatedTick(std::uint32_t word) {
  ++g_engineTick;
  g_engineWord = word;
}

void EngineSyncWords(std::uint32_t& word, std::uint32_t& tick) {
  word = g_engineWord;
  tick = g_engineTick;
}

// ---- start and resets --------------------------------------------------------------------

void StartInputSystem(DazuriInputFetcher* fetcher, InputSystem::DeviceManager* devices) {
  // The marshaller is bound before its filter and the tables are cleared, and g_started is raised
  // only after that. Installed() still answers false until the caller also installs this
  // marshaller as the current one.
  TheMarshaller().Bind(fetcher, devices);
  InitControllerSlotTables();
  g_fetcher = fetcher;
  ClearSyncHistory();
  TheMarshaller().tickFilter.Clear();
  ResetAllLatest();
  g_started = true;
  MAIN_setInputFrame(&g_view);
}

bool InputSystemStarted() { return Installed(); }

// Deals the pad records out afresh. All records are first released by command, then the devices
// that play a side are numbered from 0, user by user and slot by slot. If user 0 has one such pad
// and user 1 has two, they get records 0, 1 and 2. The sides and configurations must be in the
// slot tables before this runs.
void AssignPadRecords() {
  InputStepServices& services = *g_services;
  const auto assign = [&services](std::int32_t record, std::int32_t side, std::int32_t config) {
    // Four 32-bit words, 16 bytes in all; the last one is always 0.
    const std::int32_t payload[4] = {record, side, config, 0};
    services.RecordCommand(kCommandPadAssignment, payload, sizeof payload);
  };
  for (std::int32_t i = 0; i < PAD_RECORDS; ++i) assign(i, kNoSide, 0);

  ControllerAssignment& busy = TheMarshaller().Assignment();
  // Raised while the padRecord entries are being rewritten. A return added inside the loop would
  // leave it raised.
  busy.busy = 1;
  InputSystem::DeviceManager* devices = TheMarshaller().Devices();
  Settings& settings = Settings::Instance();
  std::int32_t n = 0;
  for (int user = 0; user < kUsers; ++user) {
    for (int slot = 0; slot < kDeviceSlots; ++slot) {
      InputSystem::DevicePoller* poller = devices ? devices->GetPoller(slot) : nullptr;
      // With no poller to ask, the slot number decides: those from kSlotKeyboardPad up count as
      // pads.
      const bool padKind = poller ? poller->Kind() == kKindPad : slot >= kSlotKeyboardPad;
      const std::int32_t side = g_controllerSlots.side[user][slot];
      // Once PAD_RECORDS devices are served, the rest are passed over without a message and get no
      // record.
      if (!padKind || side == kNoSide || n >= PAD_RECORDS) continue;
      const std::int32_t config = g_controllerSlots.configNumber[user][slot];
      g_controllerSlots.padRecord[user][slot] = n;
      if (settings.IsInitialised()) {
        char key[32];
        std::snprintf(key, sizeof key, "OPTIONS/BUTTON_CONFIG%d", n);
        settings.SetInt(key, config);
      }
      assign(n, side, config);
      ++n;
    }
  }
  busy.busy = 0;
}

namespace {
std::int32_t g_userControllerId[kUsers] = {};
}

// Gives 0 for a user out of range, which a caller can't tell from a stored 0.
std::int32_t UserControllerId(std::int32_t user) {
  return user >= 0 && user < kUsers ? g_userControllerId[user] : 0;
}

void SetUserControllerId(std::int32_t user, std::int32_t controller) {
  if (user >= 0 && user < kUsers) g_userControllerId[user] = controller;
}

// Copies each user's controller, side and button configuration from the match record into the slot
// tables. It touches only the slot the user names and hands out no pad records; AssignPadRecords
// does that afterwards from these tables.
void SetUpMatchInput(const Tarn::CParMatch& record) {
  const std::int32_t users = record.mGameSetup.userCount < kUsers ? record.mGameSetup.userCount : kUsers;
  for (std::int32_t u = 0; u < users; ++u) {
    const Tarn::SUser& user = record.users[u];
    const std::int32_t slot = user.controllerId;
    // Stored before the range check, so UserControllerId can return a number that is not a device
    // slot.
    g_userControllerId[u] = slot;
    if (slot < 0 || slot >= kDeviceSlots) continue;
    // Any side other than 0 or 1 means the user does not play, and the slot gets kNoSide.
    const bool plays = user.sideAssignment == 0 || user.sideAssignment == 1;
    g_controllerSlots.side[u][slot] = plays ? user.sideAssignment : kNoSide;
    g_controllerSlots.configNumber[u][slot] = user.controllerConfig;
  }
}

// Clears the side alone; no pad commands are sent here, unlike in ResetUserControllers.
void ReleaseUserController(std::int32_t user, std::int32_t slot) {
  if (user < 0 || user >= kUsers || slot < 0 || slot >= kDeviceSlots) return;
  g_controllerSlots.side[user][slot] = kNoSide;
}

void ResetUserControllers(std::int32_t user) {
  if (user < 0 || user >= kUsers) return;
  // The local user's devices are still attached here, so their activity and latest states are
  // kept.
  const bool remote = user != g_services->LocalUser();
  for (int slot = 0; slot < kDeviceSlots; ++slot) {
    g_controllerSlots.side[user][slot] = kNoSide;
    g_controllerSlots.padRecord[user][slot] = -1;
    if (remote) {
      g_activity[user][slot] = kAbsent;
      ResetLatestState(user, slot);
    }
  }
  // Numbers everyone again, so other users' records can move: if user 0 held record 0 and user 1
  // record 1, resetting user 0 gives user 1 record 0.
  AssignPadRecords();
}

void ResetRemoteUsersDevices() {
  const std::int32_t local = g_services->LocalUser();
  for (int user = 0; user < kUsers; ++user) {
    if (user == local) continue;
    for (int slot = 0; slot < kDeviceSlots; ++slot) {
      g_activity[user][slot] = kAbsent;
      ResetLatestState(user, slot);
    }
  }
}

// Keeps the type and zeroes the body, so the input pass still sees the device, with nothing
// pressed.
void ResetLatestState(std::int32_t user, std::int32_t slot) {
  if (InTables(slot, user)) g_latest[user][slot] = EmptyOfType(g_latest[user][slot].type);
}

// The current marshaller is reset whichever it is; the fetcher, the latest states and the tick
// filter only when ours is the installed one.
void ResetInput() {
  ClearSyncHistory();
  InputSystem::InputMarshaller::Current().Reset();
  if (!Installed()) return;
  if (g_fetcher) g_fetcher->Reset();
  ResetAllLatest();
  TheMarshaller().tickFilter.Clear();
}

bool LockstepStreamRuns() { return Installed() && TheMarshaller().KeepsPackagesAcrossPasses(); }

void ResetInputBetweenPasses() {
  // While the lockstep stream runs, its packages and the sync history must outlive the pass, so
  // only the filter and the latest states are cleared.
  if (!LockstepStreamRuns()) {
    ResetInput();
    return;
  }
  TheMarshaller().tickFilter.Clear();
  ResetAllLatest();
}

// ---- per tick ------------------------------------------------------------------------------

void WritePadControls(const PadState& pad, std::int16_t* c, const KeyboardState* keyboard, std::int32_t cameraCode) {
  const auto held = [&pad](int a) -> std::int16_t { return pad.actions[a].value != 0 ? 1 : 0; };
  // Maps 0 to 255 onto 0 to 127, rounding down: 128 gives 128 * 127 / 255 = 63. The difference of
  // two opposite actions thus stays within -127 to 127.
  const auto scaled = [&pad](int a) { return pad.actions[a].value * 127 / 255; };
  c[0] = static_cast<std::int16_t>(scaled(21) - scaled(20));
  c[1] = static_cast<std::int16_t>(scaled(22) - scaled(23));
  c[2] = static_cast<std::int16_t>(scaled(25) - scaled(24));
  c[3] = static_cast<std::int16_t>(scaled(26) - scaled(27));
  // If both directions are held, the first one tested wins: action 16 here, action 18 below.
  c[4] = held(16) ? -1 : held(17) ? 1 : 0;
  c[5] = held(18) ? 1 : held(19) ? -1 : 0;
  for (int i = 0; i < 4; ++i) c[6 + i] = held(i);
  // The order matters: c[10] to c[15] take these actions in turn, so c[11] is action 13 and c[12]
  // is action 11.
  const int triggers[] = {10, 13, 11, 14, 12, 15};
  for (int i = 0; i < 6; ++i) c[10 + i] = held(triggers[i]);
  c[16] = held(8);
  c[17] = held(9);
  const bool digits = keyboard && !(keyboard->keys[kKeyCtrl] & 0x80);
  for (int i = 0; i < 4; ++i) c[18 + i] = digits && (keyboard->keys[kKeyDigit1 + i] & 0x80) ? 1 : 0;
  // Keeps the low 16 bits as a signed number: -5000 survives unchanged, while 70000 would wrap to
  // 4464.
  c[22] = static_cast<std::int16_t>(static_cast<std::uint16_t>(pad.pointerGroundX & 0xFFFF));
  c[23] = static_cast<std::int16_t>(static_cast<std::uint16_t>(pad.pointerGroundZ & 0xFFFF));
  for (int i = 0; i < 4; ++i) c[24 + i] = held(30 + i);
  // The byte is read as signed, so 200 becomes -56.
  c[28] = static_cast<std::int8_t>(pad.actions[28].value);
  c[29] = static_cast<std::int8_t>(pad.actions[29].value);
  // The low ten bits are folded into -511 to 512: 300 stays 300, 512 stays 512, and 700 becomes
  // -324.
  std::int32_t angle = cameraCode & 0x3FF;
  if (angle > 512) angle -= 1024;
  c[30] = static_cast<std::int16_t>(angle);
  c[31] = 4;
  c[32] = held(4);
}

// Turns the frame's raw pad records, not the filtered ones, into one control command per assigned
// device.
void BuildControllerCommands() {
  if (!Installed()) return;
  const FrameBuffer& frame = TheMarshaller().Frame();
  SlotUser pairs[kUsers * kDeviceSlots];
  const int count = ListAssignedDevices(pairs);
  FrameBufferIteratorGivenList it(frame, pairs, count);
  // The counter must step together with the iterator, since pairs[i] names the slot and user of
  // the record just read.
  for (int i = 0; !it.IsDone(); it.Next(), ++i) {
    InputContainer r;
    it.Get(r);
    const std::int32_t index = GetPadRecordIndex(pairs[i].slot, pairs[i].user);
    PadRecord* pad = PAD_get(index);
    if (!pad || r.state.type != kStatePad) continue;
    // A keyboard record is any slot-0 record that is not a pad or mouse.
    const InputContainer& k = frame.records[pairs[i].user][kSlotKeyboard];
    const bool hasKeyboard = !(k.state.type >= 1 && k.state.type <= 9);
    const KeyboardState keyboard = hasKeyboard ? StateOf<KeyboardState>(k.state) : KeyboardState{};
    WritePadControls(StateOf<PadState>(r.state), PAD_getWriteBuffer(index), hasKeyboard ? &keyboard : nullptr,
                     r.cameraCode);
    // The pad record's index itself serves as the command id.
    g_services->RecordCommand(static_cast<std::uint8_t>(index), pad->controls, sizeof pad->controls);
  }
}

// The first word seen for a tick becomes the reference, and later words for that tick must agree
// with it to within 1. A tick older than the one in its place can no longer be judged and passes.
bool CheckSyncWord(std::uint32_t tick, std::uint32_t word) {
  SyncEntry& e = g_sync[tick % kSyncHistory];
  if (e.tick < static_cast<std::int64_t>(tick)) {
    e = SyncEntry{tick, word};
    return true;
  }
  if (e.tick == static_cast<std::int64_t>(tick)) {
    // The word is a sum of signed coordinates.
    const std::int64_t d = std::int64_t(std::int32_t(word)) - std::int64_t(std::int32_t(e.word));
    return d >= -1 && d <= 1;
  }
  return true;
}

// ---- lookups -----------------------------------------------------------------------------

SlotUser FindDeviceOfPadRecord(std::int32_t padRecord) { return FindSlotOfPadRecord(padRecord); }

std::int32_t GetPadRecordIndex(std::int32_t slot, std::int32_t user) {
  if (!InTables(slot, user)) return -1;
  return g_controllerSlots.padRecord[user][slot];
}

std::int32_t GetSideOfUser(std::int32_t user) { return GetUserSide(user); }

// Null when no devices are bound or the slot has no poller.
const InputSystem::DevicePollerInfo* GetDeviceInfo(std::int32_t slot) {
  InputSystem::DeviceManager* devices = TheMarshaller().Devices();
  InputSystem::DevicePoller* poller = devices ? devices->GetPoller(slot) : nullptr;
  return poller ? &poller->Info() : nullptr;
}

// Takes slot then user, the reverse of GetLatestState. Indexes out of range give the frame's
// neutral record, so the reference is always valid to read.
const InputContainer& GetFrameRecord(std::int32_t slot, std::int32_t user) {
  const FrameBuffer& frame = TheMarshaller().Frame();
  return InTables(slot, user) ? frame.records[user][slot] : frame.neutral;
}

const DeviceState& GetLatestState(std::int32_t user, std::int32_t slot) {
  static const DeviceState kNone = EmptyOfType(kStateEmpty);
  return InTables(slot, user) ? g_latest[user][slot] : kNone;
}

void SetKeyboardSnapshot(const KeyboardState& state) { g_lastKeyboardState = state; }

// Writes the name of the first control mapped to the action in table 2, the match's. On every
// failure the buffer is left untouched, so the caller should fill it beforehand.
void GetBoundControlName(std::int32_t action, char* buffer, std::size_t size) {
  const std::int32_t local = SoccerNet::Session::Current().GetLocalIndex();
  const Tarn::CParMatch* record = MAIN_matchRecord();
  if (!record || local < 0 || local >= kUsers) return;
  // The record's device slot is used only when it names one of the six.
  const std::int32_t slot = record->users[local].controllerId;
  const InputSystem::DevicePollerInfo* info = slot >= 0 && slot < kDeviceSlots ? GetDeviceInfo(slot) : nullptr;
  const ControllerConfig* config = ControllerConfig::Current();
  if (!info || !config) return;
  unsigned entry = config->FindEntry(info->name);
  // A device the configuration does not list by name uses the default entry.
  if (entry == kNoEntry) entry = config->GetDefaultEntry();
  const ControlMapping* mappings = config->GetTableMappings(entry, 2);
  const unsigned count = config->GetTableCount(entry, 2);
  for (unsigned i = 0; mappings && i < count; ++i) {
    if (mappings[i].action != action) continue;
    if (slot == kSlotKeyboardPad) GetKeyName(mappings[i].control, buffer, size);
    else GetPadControlName(mappings[i].control, buffer, size);
    return;
  }
}

}  // namespace OrbaInput

// ---- the step around each engine tick ---------------------------------------------------------

void InputStep() {
  using namespace OrbaInput;
  if (!Installed()) {
    InputSystem::InputMarshaller::Current().BeginFrame();
    return;
  }
  PackageMarshaller& m = TheMarshaller();
  m.BeginFrame();
  // Departures are applied before the records are read below, and also on passes that have no tick
  // to play.
  if (g_fetcher) g_fetcher->ApplyPendingDepartures(m.Frame().firstTick);
  // With no tick available the latest states stay as they were, and the filters do not advance.
  if (m.availableTicks < 1) return;
  const std::int32_t local = g_services->LocalUser();
  for (int slot = 0; slot < kDeviceSlots; ++slot) {
    for (int user = 0; user < kUsers; ++user) {
      const InputContainer& r = m.Frame().records[user][slot];
      // An empty record says nothing about the connection, so it leaves the activity alone.
      if (user == local && r.state.type != kStateEmpty) UpdateActivity(IsDeviceConnected(r.state), slot, user);
      g_latest[user][slot] = Filtered(m.tickFilter, r, slot, user);
    }
  }
}

void InputEndStep() {
  using namespace OrbaInput;
  if (!Installed()) {
    InputSystem::InputMarshaller::Current().EndFrame();
    return;
  }
  PackageMarshaller& m = TheMarshaller();
  InputStepServices& services = *g_services;
  services.TakeFrame(m.Frame());
  // The keyboard slot's record supplies each user's sync word. Users are checked in order, so for
  // a new tick the lowest user sets the reference and a later one that differs is reported. One
  // report per frame is enough to stop the loop.
  for (int user = 0; user < kUsers; ++user) {
    const InputContainer& r = m.Frame().records[user][kSlotKeyboard];
    if (!CheckSyncWord(r.syncTick, r.syncWord)) {
      services.ReportDesync(user);
      break;
    }
  }
  // A watching peer also checks its own engine's word, after the users' words have been entered as
  // references.
  if (services.LocalPeerState() == kPeerStateWatching) {
    std::uint32_t word = 0, tick = 0;
    services.LocalSync(word, tick);
    if (!CheckSyncWord(tick, word)) services.ReportDesync(services.LocalUser());
  }
  if (g_fetcher) g_fetcher->FinishFrame();
  m.EndFrame();
}
