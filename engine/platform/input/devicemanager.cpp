// The device manager, the six pollers and the pad value kinds.
#include "engine/platform/input/devicemanager.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/platform/sys/devinput.h"
#include "engine/platform/sys/print.h"
#include "platform/window/keylayout.h"
#include "platform/window/padlib.h"

namespace OrbaInput {

// Turns raw keyboard, mouse and pad readings into one DeviceState per slot. The manager's
// constructor starts the input layer, chooses a mapping table for each slot and builds its poller;
// each Poll then reads the device and publishes a freshly built state. Real pads go through
// EvaluatePadAction, text keys through TranslateKey, and the keyboard pad lays mouse steering over
// its mapped keys. The pending dead key, the keyboard pad's memory and the pad library's probe
// result are process-wide, and they last until ResetInputDeviceState.
const char kXInputControllerName[] = "XBox 360 For Windows (Controller)";
const char kNoPadName[] = "No Pad connected";

namespace {

// ---- pad value kinds --------------------------------------------------------------

enum class Eval { Next, Yield, End };

// Going through a signed integer drops the fraction and keeps a negative value as its two's
// complement byte: -127 becomes 129.
std::uint8_t Low8(float v) { return static_cast<std::uint8_t>(static_cast<std::int32_t>(v) & 0xFF); }

// Axis kinds below centre (7, 9, ..., 17 and 23).
Eval BelowCentre(std::int32_t a, float dz, std::uint8_t& value) {
  // The other half of the axis gives Next, not zero, so a further mapping of the same action can
  // still answer.
  if (a < 0 || a > 32767) return Eval::Next;
  const std::int32_t f = 32768 - a;
  // Full deflection, a = 0, gives f = 32768 and the value 255; a = 16384 gives 127. The comparison
  // is strict: with a dead zone of 0.25 the threshold is 8192, so a = 24576 still reads as 0.
  value = f > dz * 32768.0f ? Low8(static_cast<float>(f * 255) / 32768.0f) : 0;
  return f > dz * 32768.0f ? Eval::Yield : Eval::End;
}

Eval AboveCentre(std::int32_t a, float dz, std::uint8_t& value) {
  if (a < 32768 || a > 65535) return Eval::Next;
  // This half has one step fewer than the lower one, hence the divisor 32767: 65535 gives exactly
  // 255, and 32768 gives f = 0, which never passes the dead zone.
  const std::int32_t f = a - 32768;
  value = f > dz * 32767.0f ? Low8(static_cast<float>(f) / 32767.0f * 255.0f) : 0;
  return f > dz * 32767.0f ? Eval::Yield : Eval::End;
}

Eval Evaluate(const ControlMapping& m, float dz, const DIJOYSTATE& raw, std::uint8_t& value) {
  // DIJOYSTATE lays out its six axes and two sliders as consecutive LONGs, so lX can be indexed
  // from 0 to 7. The three range flags below match its 32 buttons, 8 axes and 4 hats and must be
  // tested before indexing.
  const std::int32_t* axes = &raw.lX;
  const bool button = m.control >= 0 && m.control < 32;
  const bool axis = m.control >= 0 && m.control < 8;
  const bool hat = m.control >= 0 && m.control < 4;
  value = 0;
  switch (m.value) {
    case 1:
      if (!button || raw.rgbButtons[m.control] == 0) return Eval::Next;
      value = Low8(static_cast<float>(raw.rgbButtons[m.control]) * 255.0f / 127.0f);
      return Eval::Yield;
    case 2:
      if (!button || raw.rgbButtons[m.control] == 0) return Eval::Next;
      value = 255;
      return Eval::Yield;
    case 3:
    case 5:
    case 4:
    case 6: {
      if (!axis) return Eval::Next;
      const std::int32_t a = axes[m.control];
      // Kinds 3 and 5 measure downwards from 32767, kinds 4 and 6 upwards. On the wrong side f is
      // negative and the result is End, so unlike kinds 7 to 18 these do not pass the action on to
      // a later mapping.
      const std::int32_t f = (m.value == 3 || m.value == 5) ? 32767 - a : a - 32767;
      if (f > dz * 32767.0f) {
        value = Low8(static_cast<float>(f) / 32767.0f * 255.0f);
        return Eval::Yield;
      }
      return Eval::End;
    }
    case 7:
    case 9:
    case 11:
    case 13:
    case 15:
    case 17:
      if (!axis) return Eval::Next;
      return BelowCentre(axes[m.control], dz, value);
    case 23: return BelowCentre(0, dz, value);
    case 8:
    case 10:
    case 12:
    case 14:
    case 16:
    case 18:
      if (!axis) return Eval::Next;
      return AboveCentre(axes[m.control], dz, value);
    case 24: return AboveCentre(0, dz, value);
    case 19:
    case 20:
    case 21:
    case 22: {
      if (!hat) return Eval::Next;
      const std::uint32_t h = raw.rgdwPOV[m.control];
      // DirectInput reports a centred hat with 0xFFFF in the low word. It ends the search with 0.
      if ((h & 0xFFFF) == 0xFFFF) return Eval::End;
      bool in = false;
      switch (m.value) {
        // Angles are hundredths of a degree clockwise from up. The quarters share their borders,
        // so 4500 satisfies both kind 20 and kind 21 and a diagonal drives two actions. Kind 21
        // needs "or" because its quarter wraps through 0.
        case 19: in = h >= 22500 && h <= 31500; break;
        case 20: in = h >= 4500 && h <= 13500; break;
        case 21: in = h <= 4500 || h >= 31500; break;
        default: in = h >= 13500 && h <= 22500; break;
      }
      if (!in) return Eval::Next;
      value = 255;
      return Eval::Yield;
    }
    default: return Eval::Next;
  }
}

// ---- dead keys -----------------------------------------------------------------------

std::uint16_t g_pendingDeadKey = 0;

// a to z, then A to Z, per dead key row.
const char16_t* const kComposeRows[11][2] = {
    {u"àbcdèfghìjklmnòpqrstùvwxyz", u"ÀBCDÈFGHÌJKLMNÒPQRSTÙVWXYZ"},
    {u"ábćdéfghíjkĺmńópqŕśtúvwxýź", u"ÁBĆDÉFGHÍJKĹMŃÓPQŔŚTÚVWXYŹ"},
    {u"âbĉdêfĝĥîĵklmnôpqrŝtûvŵxŷz", u"ÂBĈDÊFĜĤÎĴKLMNÔPQRŜTÛVŴXŶZ"},
    {u"ãbcdefghijklmñõpqrstũvwxyz", u"ÃBCDEFGHĨJKLMÑÕPQRSTŨVWXYZ"},
    {u"äbcdëfghïjklmnöpqrstüvwxyz", u"ÄBCDËFGHÏJKLMNÖPQRSTÜVWXŸZ"},
    {u"åbcdefghijklmnopqrstůvwxyz", u"ÅBCDEFGHIJKLMNOPQRSTŮVWXYZ"},
    {u"ābcđēfgħījklmnōpqrsŧūvwxyz", u"ĀBCĐĒFGĦĪJKLMNŌPQRSŦŪVWXYZ"},
    {u"ăbcdĕfğhĭjklmnŏpqrstŭvwxyz", u"ĂBCDĔFĞHĬJKLMNOPQRSTUVWXYZ"},
    {u"abčděfghǐjklmňǒpqřštǔvwxyž", u"ABČĎĚFGHIJKLMŇŎPQŘŠŤŬVWXYŽ"},
    {u"ąbcdęfghijklmnopqrstųvwxyz", u"ĄBCDĘFGHĮJKLMNOPQRSTŲVWXYZ"},
    {u"abcdefghijķļmņopqŗşţuvwxyz", u"ABCDEFĢHIJĶĻMŅOPQŖŞŢUVWXYZ"},
};
// A dead key's place here is its row in kComposeRows, so both lists must keep the same order. 180
// is second; with 'e', offset 4, it gives é.
constexpr std::uint16_t kDeadKeyOfRow[11] = {96, 180, 94, 126, 168, 176, 175, 728, 711, 731, 184};

bool TranslatesToNothing(std::int32_t scan) {
  // TranslateKey returns for these keys before it touches the pending dead key, so Shift can be
  // pressed between an accent and its letter.
  return scan == 0x3A || scan == 0x2A || scan == 0x36 || (scan >= 0x3B && scan <= 0x44) ||
         (scan >= 0x57 && scan <= 0x66);
}

// ---- process-wide state of the keyboard pad -----------------------------------------

struct KeyboardPadMemory {
  // Carried from one poll to the next and shared by all keyboard pad pollers. The ground point is
  // the last successful projection, and lastWheel is the reading that the next poll compares with
  // to detect a turn.
  float groundX = 0, groundZ = 0;
  std::int32_t lastWheel = 0;
  bool wheelMode = false;
  std::uint8_t clickLatch = 0;
} g_kbPad;

enum class PadLibrary { NotProbed, Available, Unavailable };
PadLibrary g_padLibrary = PadLibrary::NotProbed;

KBMousePadContext g_defaultContext;
KBMousePadContext* g_context = &g_defaultContext;

bool Attached(const INPUT_Description* d) { return d && (d->caps & INPUT_CAPS_ATTACHED); }

// ---- pollers ---------------------------------------------------------------------------

class KeyboardDevicePoller : public InputSystem::DevicePoller {
 public:
  using DevicePoller::DevicePoller;
  void Poll(DeviceState& out) override {
    KeyboardState k{};
    if (Attached(static_cast<INPUT_Description*>(KEYBOARD_getstate(INPUT_STATE_ABOUT)))) {
      k.connected = 1;
      std::uint8_t vk[256];
      GetKeyboardState(vk);
      // Two held keys may share a slot; the one later in the table then overwrites the other.
      for (int i = 0; i < info_.mappingCount; ++i) {
        const ControlMapping& m = info_.mappings[i];
        if (m.action < 0 || m.action >= kKeySlots) continue;
        // The layout decides which virtual key a scan code means; 0 means it has none. The state
        // array is indexed by virtual key, and its high bit says the key is down.
        const UINT v = MapVirtualKeyW(static_cast<UINT>(m.control), MAPVK_VSC_TO_VK);
        if (v == 0 || v > 255 || !(vk[v] & 0x80)) continue;
        // The top bit marks the slot as pressed and the low seven carry the character: 'a' (0x61)
        // is stored as 0xE1, and a key without text as 0x80.
        k.keys[m.action] = static_cast<std::uint8_t>(0x80 | (TranslateKey(m.control, v, vk) & 0x7F));
        // The second translation takes the layout's own pending dead key
        // away, so that only ours composes.
        TranslateKey(m.control, v, vk);
      }
    }
    out = MakeDeviceState(k, kStateKeyboard);
  }
};

class MouseDevicePoller : public InputSystem::DevicePoller {
 public:
  using DevicePoller::DevicePoller;
  void Poll(DeviceState& out) override {
    MouseState m{};
    // A null reading leaves position, wheel and buttons at zero, yet the mouse is still reported
    // as connected.
    if (auto* s = static_cast<MOUSE_State*>(MOUSE_getstate(INPUT_STATE_READ, nullptr))) {
      m.x = static_cast<std::int16_t>(s->x & 0xFFFF);
      m.y = static_cast<std::int16_t>(s->y & 0xFFFF);
      m.wheel = s->wheel;
      std::memcpy(m.buttons, s->buttons, sizeof s->buttons);
    }
    m.connected = 1;
    out = MakeDeviceState(m, kStateMouse);
  }
};

class PadDevicePoller : public InputSystem::DevicePoller {
 public:
  // The source is settled here for the poller's lifetime: a flagged slotId carries a pad library
  // index in its low 15 bits, any other means DirectInput and leaves -1. Replacing the info later
  // does not switch it.
  explicit PadDevicePoller(const InputSystem::DevicePollerInfo& info)
      : DevicePoller(info),
        xinputIndex_(static_cast<std::int16_t>((info.slotId & kPadLibrarySlotFlag) ? info.slotId & 0x7FFF : -1)) {}
  std::int16_t XInputIndex() const { return xinputIndex_; }

  void Poll(DeviceState& out) override {
    PadState p{};
    DIJOYSTATE raw{};
    bool connected = false;
    if (xinputIndex_ != -1) {
      if (PadLibraryAvailable())
        connected = platform::pad::GetInput(xinputIndex_, raw.rgbButtons, raw.rgdwPOV, &raw.lX) != 0;
    } else {
      auto* d = static_cast<INPUT_Description*>(INPUT_getstate(info_.deviceIndex, INPUT_STATE_ABOUT));
      if (Attached(d) && (d->type & 0xFF) == DIDEVTYPE_JOYSTICK) {
        connected = true;
        if (auto* s = static_cast<INPUT_State*>(INPUT_getstate(info_.deviceIndex, INPUT_STATE_READ)))
          std::memcpy(&raw, s->data, sizeof raw);
      }
    }
    // Without a connection the mappings are not evaluated, because the zeroed axes in raw would
    // read as full deflection for the below-centre kinds.
    if (connected) {
      p.connected = 1;
      // Each action searches the table on its own, so one control can drive several actions.
      for (int a = 0; a < kPadActions; ++a)
        p.actions[a] = EvaluatePadAction(a, info_.mappings, info_.mappingCount, info_.deadZone, raw);
    }
    out = MakeDeviceState(p, kStatePad);
  }

 private:
  std::int16_t xinputIndex_;
};

void Set(PadState& p, int action, std::uint8_t kind, std::uint8_t value) {
  p.actions[action].valueKind = kind;
  p.actions[action].value = value;
}

class KBMousePadDevicePoller : public InputSystem::DevicePoller {
 public:
  using DevicePoller::DevicePoller;
  void Poll(DeviceState& out) override {
    PadState p{};
    // A detached keyboard skips Steer as well, so the mouse is not read and the wheel memory stays
    // as it was.
    if (!Attached(static_cast<INPUT_Description*>(KEYBOARD_getstate(INPUT_STATE_ABOUT)))) {
      out = MakeDeviceState(p, kStatePad);
      return;
    }
    p.connected = 1;
    const auto* keys = static_cast<const std::uint8_t*>(KEYBOARD_getstate(INPUT_STATE_READ));
    for (int i = 0; keys && i < info_.mappingCount; ++i) {
      const ControlMapping& m = info_.mappings[i];
      // The range test on control must come before it is used as an index into the 256 key states.
      if (m.action < 0 || m.action >= kPadActions || m.control < 0 || m.control > 255 || !keys[m.control]) continue;
      Set(p, m.action, static_cast<std::uint8_t>(m.value), 255);
    }
    // Runs after the keys because Set overwrites: mouse steering wins over a key on the same
    // action, and the clearing at its end reaches key values too.
    Steer(p);
    out = MakeDeviceState(p, kStatePad);
  }

 private:
  static void Steer(PadState& p);
};

void KBMousePadDevicePoller::Steer(PadState& p) {
  KBMousePadContext& c = KBMousePadContext::Current();
  const float W = static_cast<float>(c.ScreenWidth()), H = static_cast<float>(c.ScreenHeight());
  // Distances from the player scale with screen width; at 1920 pixels they are about 83, 137 and
  // 499.
  const float nearD = W / 23.0f, walkD = W / 14.0f, farD = W / 3.85f;
  MOUSE_State mouse{};
  if (auto* s = static_cast<MOUSE_State*>(MOUSE_getstate(INPUT_STATE_READ, &g_kbPad.clickLatch))) mouse = *s;
  const float mx = static_cast<float>(mouse.x), my = static_cast<float>(mouse.y);
  const bool ended = (c.MatchFlags() & 0x10) != 0;
  const std::int32_t restart = c.RestartKind();

  if (!c.FrontEnd() && c.LocalPadUsesMouse()) {
    bool steer = true;
    if (!c.LoadingScreenShown() && !c.PresentationScriptPlaying() && restart <= 11 && !c.ReplayPresentation()) {
      float gx, gz;
      // Projects into temporaries, so a failed projection keeps the previous ground point.
      if (c.ProjectToGround(mx, my, gx, gz)) g_kbPad.groundX = gx, g_kbPad.groundZ = gz;
      if (ended) steer = false;
    }
    float px, py;
    if (steer && !ended && restart <= 11 && c.ControlledPlayerOnScreen(px, py)) {
      const float dx = mx - px, dy = py - my;  // screen y upward
      const float d = std::sqrt(dx * dx + dy * dy);
      // Kinds 4 and 6 are always steered by screen zones, kinds 2, 3 and 5 only when a teammate
      // takes them; otherwise those three use the distance steering below.
      const bool setPiece = restart == 4 || restart == 6 ||
                            ((restart == 2 || restart == 3 || restart == 5) && c.TakerIsTeammate());
      if (setPiece) {
        // On a 1920 by 1080 screen the neutral zone spans x 768 to 1152 and y 324 to 432 when
        // tight, otherwise x 384 to 1536 and y 324 to 756.
        const bool tight = restart == 4 || restart == 6;
        const float left = (tight ? 0.4f : 0.2f) * W, right = (tight ? 0.6f : 0.8f) * W;
        const float upper = 0.3f * H, lower = (tight ? 0.4f : 0.7f) * H;
        if (mx <= left) Set(p, 20, 1, 255);
        if (mx >= right) Set(p, 21, 1, 255);
        if (mouse.buttons[2] && mouse.buttons[3] == 1) g_kbPad.wheelMode = !g_kbPad.wheelMode;
        // In wheel mode the pointer's height is ignored and the wheel's movement since the last
        // poll selects 22 or 23; a still wheel selects neither.
        if (!g_kbPad.wheelMode) {
          if (my <= upper) Set(p, 22, 1, 255);
          if (my >= lower) Set(p, 23, 1, 255);
        } else if (mouse.wheel > g_kbPad.lastWheel) {
          Set(p, 22, 1, 255);
        } else if (mouse.wheel < g_kbPad.lastWheel) {
          Set(p, 23, 1, 255);
        }
        // Cancels action 13 even if a mapped key has just set it.
        Set(p, 13, 0, 0);
      } else if (d >= nearD) {
        if (d < walkD) Set(p, 14, 1, 255);
        const std::int32_t deg = static_cast<std::int32_t>(std::atan2(dy, dx) * 180.0f / 3.14159265f);
        // The four ranges overlap to form diagonals: 45 degrees sets 21 and 22, while 10 degrees
        // sets only 21. The left range has two parts because the angle jumps from 180 to -180
        // there.
        if (deg >= -67 && deg <= 67) Set(p, 21, 1, 255);
        if (deg <= -113 || deg >= 113) Set(p, 20, 1, 255);
        if (deg >= 23 && deg <= 157) Set(p, 22, 1, 255);
        if (deg >= -157 && deg <= -23) Set(p, 23, 1, 255);
        if (restart == 9 || restart == 1 || restart == 3 || restart == 5 || restart == 2) {
          // The pitch's length runs along z, its width along x.
          const float hl = c.PitchHalfLength(), hw = c.PitchHalfWidth();
          // The absolute values let one comparison serve both opposite lines, with the pitch
          // centred on the origin.
          const float gx = std::fabs(g_kbPad.groundX), gz = std::fabs(g_kbPad.groundZ);
          const float edge = 0.05f * H;
          const bool nearEdge = mx < edge || my < edge || mx > W - edge || my > H - edge;
          // Three cases set action 13: a pointer far from the player, one more than 200 units
          // beyond a line, or one just beyond a line that is also within 5% of the screen height
          // from a screen edge.
          if (d > farD || gz > hl + 200.0f || gx > hw + 200.0f || ((gz > hl || gx > hw) && nearEdge))
            Set(p, 13, 1, 255);
        }
      }
    }
  }

  p.pointerGroundX = static_cast<std::int32_t>(g_kbPad.groundX);
  p.pointerGroundZ = static_cast<std::int32_t>(g_kbPad.groundZ);
  // Maps the screen centre to 0 and the edges to -127 and 127, stored as a byte: the left edge
  // becomes 129. A size of zero would divide by zero, so it gives 0.
  const auto pointer = [](float v, float size) {
    return size > 0 ? Low8((v - size / 2) / (size / 2) * 127.0f) : std::uint8_t{0};
  };
  // Kind 25 marks pointer data; Evaluate has no such case. These actions are filled even when the
  // steering above was skipped.
  Set(p, 28, 25, pointer(mx, W));
  Set(p, 29, 25, pointer(my, H));
  Set(p, 30, 25, mouse.buttons[0] ? 255 : 0);
  Set(p, 31, 25, mouse.buttons[1] ? 255 : 0);
  Set(p, 33, 25, mouse.buttons[2] || g_kbPad.wheelMode ? 255 : 0);
  Set(p, 32, 25, mouse.wheel != g_kbPad.lastWheel ? 255 : 0);
  // Must stay after both wheel comparisons. It runs on every call, so turns made in the front end
  // do not count as a turn once play starts.
  g_kbPad.lastWheel = mouse.wheel;

  // Clears only the values and leaves the kinds, whether a key or the mouse set them.
  if (c.HasMatchRecord() && !c.LocalTeamLeader() && !ended)
    for (int a : {4, 9, 16, 17, 18, 19}) p.actions[a].value = 0;
}

InputSystem::DevicePollerInfo Info(std::int32_t device, std::int32_t slot, const char* name, std::int32_t kind,
                                   float deadZone, const ControlMapping* mappings, std::int32_t count) {
  InputSystem::DevicePollerInfo info;
  info.deviceIndex = device;
  info.slotId = slot;
  info.SetName(name);
  info.kind = kind;
  info.deadZone = deadZone;
  // Keeps the pointer without copying the mappings, so the table must outlive the poller; the
  // name, by contrast, is copied.
  info.mappings = mappings;
  info.mappingCount = count;
  return info;
}

InputSystem::DevicePollerInfo TableInfo(std::int32_t device, std::int32_t slot, const char* name,
                                        const ControllerConfig* config, unsigned entry) {
  // Without an entry the pad has no mappings, so a connected device reports all its actions as 0.
  if (!config || entry == kNoEntry) return Info(device, slot, name, kKindPad, 0, nullptr, 0);
  return Info(device, slot, name, kKindPad, config->GetDeadZone(entry, 0), config->GetTableMappings(entry, 0),
              static_cast<std::int32_t>(config->GetTableCount(entry, 0)));
}

}  // namespace

PadAction EvaluatePadAction(int action, const ControlMapping* mappings, int count, float deadZone,
                            const DIJOYSTATE& raw) {
  PadAction out{0, 0};
  for (int i = 0; mappings && i < count; ++i) {
    const ControlMapping& m = mappings[i];
    if (m.action != action) continue;
    out.valueKind = static_cast<std::uint8_t>(m.value);
    std::uint8_t value = 0;
    const Eval e = Evaluate(m, deadZone, raw, value);
    // Next tries the following mapping of the action; Yield and End both stop with the value
    // found. With a button listed before an axis, a released button lets the axis decide, but an
    // axis in its dead zone stops the search at 0. If nothing answers, the kind of the last
    // mapping tried remains with value 0.
    if (e == Eval::Next) continue;
    out.value = value;
    break;
  }
  return out;
}

std::uint16_t ComposeDeadKey(std::uint16_t d, std::uint16_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    // A letter with an unknown dead key comes back unchanged, as does one whose row holds the
    // plain letter; the accent is then lost.
    for (int row = 0; row < 11; ++row)
      if (kDeadKeyOfRow[row] == d)
        return c >= 'a' ? kComposeRows[row][0][c - 'a'] : kComposeRows[row][1][c - 'A'];
    return c;
  }
  if (d == 180) {
    switch (c) {
      case 198: return 508;
      case 230: return 509;
      case 216: return 510;
      case 248: return 511;
      default: return c;
    }
  }
  // Greek letters have their own accents: 900 turns 945 into 940, and 901 combines only with 953
  // and 965.
  if (c >= 880 && c <= 1023) {
    if (d == 900) {
      switch (c) {
        case 945: return 940;
        case 949: return 941;
        case 951: return 942;
        case 953: return 943;
        case 959: return 972;
        case 965: return 973;
        case 969: return 974;
        default: return c;
      }
    }
    if (d == 901) {
      if (c == 953) return 912;
      if (c == 965) return 944;
    }
  }
  return c;
}

std::uint16_t TranslateKey(std::int32_t scanCode, std::uint32_t virtualKey, const std::uint8_t keyState[256]) {
  if (TranslatesToNothing(scanCode)) return 0;
  WCHAR buffer[8] = {};
  const int n = ToUnicode(virtualKey, static_cast<UINT>(scanCode), keyState, buffer, 8, 0);
  if (n == 1) {
    if (g_pendingDeadKey) {
      const std::uint16_t composed = ComposeDeadKey(g_pendingDeadKey, buffer[0]);
      g_pendingDeadKey = 0;
      return composed;
    }
    return buffer[0];
  }
  // ToUnicode answers a dead key with a negative count first and keeps it in the layout. The
  // second call in the keyboard poll then yields two characters, which is where the dead key is
  // recorded, so that pair of calls must stay.
  if (n >= 2) g_pendingDeadKey = buffer[0];
  return 0;
}

void ClearPendingDeadKey() { g_pendingDeadKey = 0; }

bool PadLibraryAvailable() {
  // Probes once and remembers the answer until ResetInputDeviceState.
  if (g_padLibrary == PadLibrary::NotProbed)
    g_padLibrary = platform::pad::Available() ? PadLibrary::Available : PadLibrary::Unavailable;
  return g_padLibrary == PadLibrary::Available;
}

void ResetInputDeviceState() {
  g_pendingDeadKey = 0;
  g_kbPad = KeyboardPadMemory{};
  g_padLibrary = PadLibrary::NotProbed;
}

KBMousePadContext& KBMousePadContext::Current() { return *g_context; }
// Null restores the default, so Current can always dereference. The context is not owned and must
// live until another is installed.
void KBMousePadContext::Install(KBMousePadContext* context) { g_context = context ? context : &g_defaultContext; }

PCDeviceManager::PCDeviceManager(const ControllerConfig* config) {
  // Has to come before the device queries below.
  INPUT_init();
  int n = 0;
  const ControlMapping* keys = KeyboardKeyTable(n);
  pollers_[kSlotKeyboard] = std::make_unique<KeyboardDevicePoller>(Info(0, 0, "Keyboard", kKindKeyboard, 0, keys, n));
  const ControlMapping* buttons = MouseButtonTable(n);
  pollers_[kSlotMouse] = std::make_unique<MouseDevicePoller>(Info(1, 1, "Mouse", kKindMouse, 0, buttons, n));
  present_[kSlotKeyboard] = present_[kSlotMouse] = 1;

  unsigned keyboard = config ? config->FindEntry("Keyboard") : kNoEntry;
  if (keyboard == kNoEntry && config) {
    keyboard = config->GetDefaultEntry();
    PRINT_printf(PRINT_INPUT, "Input: no \"Keyboard\" controller entry; the keyboard pad uses %s\n",
                 keyboard == kNoEntry ? "no mappings" : "the default entry");
  }
  pollers_[kSlotKeyboardPad] =
      std::make_unique<KBMousePadDevicePoller>(TableInfo(0, kSlotKeyboardPad, "Keyboard", config, keyboard));
  present_[kSlotKeyboardPad] = 1;

  // Starting at the maximum when the library is unavailable makes the test in the loop fail, so
  // those pads fall back to DirectInput.
  int libraryPads = PadLibraryAvailable() ? 0 : kMaxLibraryPads;
  for (int slot = kSlotFirstPad; slot < kDeviceSlots; ++slot) {
    // The keyboard pad shares device 0 with the text keyboard, so device numbers run one behind
    // the slots here.
    const std::int32_t device = slot - 1;
    present_[slot] = 1;
    auto* d = static_cast<INPUT_Description*>(INPUT_getstate(device, INPUT_STATE_ABOUT));
    InputSystem::DevicePollerInfo info;
    // The choice of table is made once, here. A slot that is empty now keeps having no mappings
    // until SetDeviceInfo or SetMappingTable supplies them.
    if (!d || (d->type & 0xFF) != DIDEVTYPE_JOYSTICK) {
      info = Info(device, slot, kNoPadName, kKindPad, 0, nullptr, 0);
    } else {
      const unsigned xinput = config ? config->FindEntry(kXInputControllerName) : kNoEntry;
      const unsigned own = config ? config->FindEntry(d->productName) : kNoEntry;
      if (xinput != kNoEntry && own == xinput && libraryPads < kMaxLibraryPads) {
        // The slot id becomes the library index plus the flag, which the poller's constructor
        // unpacks. Indices are handed out in slot order.
        info = TableInfo(device, libraryPads | kPadLibrarySlotFlag, kXInputControllerName, config, xinput);
        ++libraryPads;
      } else if (own != kNoEntry) {
        info = TableInfo(device, slot, config->Entry(own)->name.c_str(), config, own);
      } else {
        if (!info.SetName(d->productName))
          PRINT_printf(PRINT_INPUT, "Input: pad name too long to store: %.40s...\n", d->productName);
        // Passing info.name while assigning to info works because TableInfo copies the name into a
        // separate object before the assignment.
        info = TableInfo(device, slot, info.name, config, config ? config->GetDefaultEntry() : kNoEntry);
      }
    }
    pollers_[slot] = std::make_unique<PadDevicePoller>(info);
  }
}

PCDeviceManager::~PCDeviceManager() = default;

InputSystem::DevicePoller* PCDeviceManager::GetPoller(std::int32_t slot) {
  // The manager keeps ownership, so the pointer is good only while the manager lives.
  return slot >= 0 && slot < kDeviceSlots ? pollers_[slot].get() : nullptr;
}

}  // namespace OrbaInput

namespace InputSystem {

bool DevicePollerInfo::SetName(const char* text) {
  if (!text) text = "";
  const std::size_t n = std::strlen(text);
  // A longer name keeps its first 127 characters.
  const std::size_t kept = n < sizeof name ? n : sizeof name - 1;
  std::memcpy(name, text, kept);
  name[kept] = 0;
  // False tells the caller that the name was cut; the terminator is written either way.
  return n < sizeof name;
}

std::int32_t DeviceManager::GetDeviceCount(std::int32_t kind) {
  // Fixed counts per kind; no device is asked whether it is attached.
  switch (kind) {
    case OrbaInput::kKindKeyboard:
    case OrbaInput::kKindMouse: return 1;
    case OrbaInput::kKindPad: return 4;
    default: return 0;
  }
}

void DeviceManager::SetDeviceInfo(std::int32_t slot, const DevicePollerInfo& info) {
  // A slot outside the range is silently ignored.
  if (DevicePoller* p = GetPoller(slot)) p->SetInfo(info);
}

void DeviceManager::SetMappingTable(std::int32_t slot, const OrbaInput::ControlMapping* mappings, std::int32_t count) {
  if (DevicePoller* p = GetPoller(slot)) p->SetMappings(mappings, count);
}

}  // namespace InputSystem
