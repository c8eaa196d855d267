// The front end's input routing to the vector-UI runtime.
#include "engine/main/feinput.h"

#include "engine/main/inputstep.h"
#include "engine/main/packagemarshaller.h"
#include "engine/main/services.h"
#include "engine/main/soccernet.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/shell.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/flow/guihost.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "platform/window/shellwin.h"

namespace {

// Turns one frame of mouse, keyboard and pad state into key, pointer and stick events for the
// vector-UI runtime. FEINPUT_routeFrame reads everything through g_feSource and sends through
// g_feSink, so both ends can be swapped; the defaults here talk to the engine and to the runtime.
// It handles the pointer first, then the keyboards, then every slot for every user, and returns
// the number of events counted. What must survive between frames, such as the last pointer
// position and which sticks were off centre, sits in g_fe until FEINPUT_reset clears it.
MAIN_FeInputSource g_feSourceStandIn;
FeInputSink g_feSinkStandIn;
FeInputSource* g_feSource = &g_feSourceStandIn;
FeInputSink* g_feSink = &g_feSinkStandIn;

// State carried from frame to frame so that the pointer, the mouse button and a stick's return to
// rest are reported on change only. The -1 entries mean nothing has been recorded yet.
struct FeKept {
  std::int32_t lastX = -1, lastY = -1;
  bool buttonKnown = false;
  bool buttonSent = false;
  bool clipPending = false;
  bool stickActive[kFeSlots][2] = {};
  std::int32_t lastPusher[2] = {-1, -1};
};
FeKept g_fe;

// Menu buttons of the pads and their vector-UI key codes, in order.
struct FeButton {
  std::int32_t button, code;
};
// Events go out in table order. Several buttons share a code: 20 and 16 both give 1, so pressing
// both in one frame sends code 1 twice to each destination.
constexpr FeButton kFeButtons[] = {
    {0, 302},  {1, 304},  {2, 305},  {3, 303},  {10, 306}, {11, 308}, {13, 307}, {14, 309}, {12, 310},
    {15, 311}, {8, 301},  {9, 300},  {20, 1},   {21, 2},   {22, 14},  {23, 15},  {16, 1},   {17, 2},
    {18, 14},  {19, 15},
};

// Counts what it forwards, which becomes routeFrame's return value. Calls made straight on
// g_feSink, such as the cursor clipping, are not counted.
class FeCounter {
 public:
  std::int32_t sent = 0;
  void Key(std::int32_t code, bool released, std::int32_t source) {
    g_feSink->Key(code, released, source);
    ++sent;
  }
  void Pointer(std::int32_t x, std::int32_t y) {
    g_feSink->Pointer(x, y);
    ++sent;
  }
  void Stick(const FeStick& s) {
    g_feSink->Stick(s);
    ++sent;
  }
};

// L owns the menu: it is the current user, has no side, or is on the
// menu's side.
bool FeOwnership(FeInputSource& in, std::int32_t c, std::int32_t L) {
  if (L == c) return true;
  // Users from 4 up are not looked up but get side 2, which counts as having no side, so they own
  // the menu whichever side opened it.
  const std::int32_t side = L >= 4 ? 2 : in.UserSide(L);
  return (side != 0 && side != 1) || side == in.MenuSide();
}

void FeRoutePointer(FeInputSource& in, FeCounter& out, std::int32_t c, std::int32_t L) {
  Settings& s = Settings::Instance();
  const std::int32_t movieW = s.GetInt("OPTIONS/WIDESCREEN") != 0 ? kFeMovieWideWidth : kFeMovieWidth;
  std::int32_t screenW = 0, screenH = 0;
  if (s.GetInt("WINDOWED") != 0) in.ClientSize(&screenW, &screenH);
  else in.DisplaySize(&screenW, &screenH);
  // A window with no client area would otherwise lead to a division by zero in the scaling below.
  if (screenW <= 0 || screenH <= 0) return;
  const std::int32_t user = c < 4 ? c : 4;
  if (in.PointerKind(user) != kFeDeviceMouseKeyboard) return;
  // Screen pixels are scaled to movie units, multiplying in 64 bits before dividing so that the
  // product can't overflow and no precision is lost early. A mouse at 512 on a screen 1024 wide
  // lands at half of movieW.
  const std::int32_t px = std::int32_t(std::int64_t(in.PointerX(user)) * movieW / screenW);
  const std::int32_t py = std::int32_t(std::int64_t(in.PointerY(user)) * kFeMovieHeight / screenH);
  const bool menuOnly = in.MenuOpen() && !in.MenuSecondFlag();
  // While only the menu is open and someone other than the local player is current, the pointer is
  // still sent but shifted sideways by kFeHiddenOffset. Owning the menu in client mode lifts that.
  bool hidden = c != L && menuOnly;
  if (hidden && in.ModeQuery8() && FeOwnership(in, c, L)) hidden = false;
  const std::int32_t offset = hidden ? kFeHiddenOffset : 0;
  std::int32_t ox = 0, oy = 0;
  in.MovieOrigin(&ox, &oy);
  // The comparison uses the scaled position before the offset and origin are applied, so a mouse
  // at rest sends no move event.
  if (px != g_fe.lastX || py != g_fe.lastY) {
    out.Pointer(offset + px - ox, py - oy);
    g_fe.lastX = px;
    g_fe.lastY = py;
  }
  // The clip is released once, when the local player is current again. Otherwise it is set anew
  // each frame the pointer is shown, and left as it was while the pointer is hidden.
  if (c == L) {
    if (g_fe.clipPending) g_feSink->ReleaseClip();
    g_fe.clipPending = false;
  } else if (!hidden) {
    std::int32_t cx = 0, cy = 0;
    in.ClientOrigin(&cx, &cy);
    g_feSink->ClipTo(cx, cy, screenW, screenH);
    g_fe.clipPending = true;
  }
  const bool button = in.PointerButton(user);
  // The first state seen after a reset is taken over silently, so a button already held then
  // produces no press, only its later release.
  if (!g_fe.buttonKnown) {
    g_fe.buttonKnown = true;
    g_fe.buttonSent = button;
  }
  if (button != g_fe.buttonSent) {
    out.Key(0, !button, kFeSourceMouse);
    // The position is repeated after each button change, even if the mouse has not moved; this
    // goes past the counter.
    g_feSink->Pointer(offset + px - ox, py - oy);
    g_fe.buttonSent = button;
  }
}

}  // namespace

void FeInputSink::Pointer(std::int32_t x, std::int32_t y) { KelPostMouse(x, y); }
void FeInputSink::Key(std::int32_t code, bool released, std::int32_t source) {
  KelPostKey(code, released ? 1 : 0, source);
}
void FeInputSink::Stick(const FeStick& s) { KelPostStick(s.x, s.y, s.slot, s.code); }
void FeInputSink::ReleaseClip() { ClipCursor(nullptr); }
void FeInputSink::ClipTo(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  // RECT holds edges, not a size, so width and height are added to the corner.
  const RECT r{x, y, x + w, y + h};
  ClipCursor(&r);
}

// Null brings back the built-in source. Only the pointer is kept, so the caller's object must
// outlive its use here.
void FEINPUT_setSource(FeInputSource* source) { g_feSource = source ? source : &g_feSourceStandIn; }
void FEINPUT_setSink(FeInputSink* sink) { g_feSink = sink ? sink : &g_feSinkStandIn; }
void FEINPUT_reset() { g_fe = FeKept{}; }
// Any side other than 0 reads the second entry; the result is -1 until a user has been recorded
// for that side.
std::int32_t FEINPUT_lastSidePusher(std::int32_t side) { return g_fe.lastPusher[side == 0 ? 0 : 1]; }

bool FEINPUT_readStick(std::int32_t slot, std::int32_t code, FeStick* out) {
  FeInputSource& in = *g_feSource;
  if (slot < 0 || slot >= kFeSlots || in.SlotDeviceKind(slot) != kFeDevicePad) return false;
  if (code != kFeStickLeft && code != kFeStickRight) return false;
  // Each stick takes four consecutive action values, from 20 for the left and from 24 for the
  // right. The first pair makes x, the second y.
  const std::int32_t d = code == kFeStickLeft ? 20 : 24;
  // With 255 on d + 1 and 0 on d, x is 127, which leaves as 127 / 255 * 2, about 0.996.
  const std::int32_t x = (in.AnalogValue(slot, d + 1) - in.AnalogValue(slot, d)) * 127 / 255;
  const std::int32_t y = (in.AnalogValue(slot, d + 2) - in.AnalogValue(slot, d + 3)) * 127 / 255;
  // The stick is at rest only if both axes are within the limit, bounds included. *out is left
  // untouched on every false return.
  if (x >= -kFeStickRest && x <= kFeStickRest && y >= -kFeStickRest && y <= kFeStickRest) return false;
  *out = FeStick{float(x) / 255 * 2, float(y) / 255 * 2, slot, code};
  return true;
}

std::int32_t FEINPUT_activeSlots(std::int32_t out[kFeSlots]) {
  FeInputSource& in = *g_feSource;
  const std::int32_t L = in.LocalPlayer();
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < kFeSlots; ++i) {
    // Kind 3, just disconnected, counts as inactive, and a local player outside the user range
    // makes every slot inactive.
    const std::int32_t k = L >= 0 && L < kFeUsers ? in.SlotKind(L, i) : 0;
    out[i] = (k == 1 || k == 2) ? 1 : 0;
    n += out[i];
  }
  return n;
}

std::int32_t FEINPUT_routeFrame() {
  FeInputSource& in = *g_feSource;
  Settings& s = Settings::Instance();
  FeCounter out;
  const std::int32_t c = in.CurrentUser();
  const std::int32_t L = in.LocalPlayer();
  // 1. The pointer.
  if ((in.OnlineMatch() || s.GetInt("DAZURI_GAME_OVER") == 1) && s.GetInt("DISABLE_MOUSE") != 1 &&
      (s.GetInt("IS_DAZURI_FLOW") == 0 || in.FrontEndFlag() || in.MenuOpen()))
    FeRoutePointer(in, out, c, L);
  // 2. The keyboards.
  for (std::int32_t u = 0; u < kFeUsers; ++u) {
    const std::int32_t key = in.FirstNewKey(u);
    // At most one new key per user and frame is sent, and only as a press. The source code tells
    // the current user's keyboard from the others.
    if (key >= 0 && key < kFeNoKey) out.Key(key, false, u == c ? kFeSourceKeyboard : kFeSourceOtherKeyboard);
  }
  // 3. The slots.
  std::int32_t active[kFeSlots];
  FEINPUT_activeSlots(active);
  // Stride between slots in slotCode. For slot 3 and user 1 the code is 4 with a stride of 1 and 7
  // with a stride of 4; with 1, different slot and user pairs can share a code.
  const std::int32_t m = (in.ModeQuery7() || in.ModeQuery8()) ? 4 : 1;
  for (std::int32_t slot = 0; slot < kFeSlots; ++slot) {
    for (std::int32_t u = 0; u < kFeUsers; ++u) {
      // FEINPUT_readStick takes no user, so sticks are handled once per slot.
      if (u == 0) {
        for (int i = 0; i < 2; ++i) {
          const std::int32_t code = i == 0 ? kFeStickLeft : kFeStickRight;
          FeStick st{};
          if (FEINPUT_readStick(slot, code, &st)) {
            out.Stick(st);
            g_fe.stickActive[slot][i] = true;
          } else if (g_fe.stickActive[slot][i]) {
            // One zero event marks the return to rest. A pad that vanishes while its stick is
            // tilted ends up here too, since the read then fails.
            out.Stick(FeStick{0, 0, slot + 2, code});
            g_fe.stickActive[slot][i] = false;
          }
        }
      }
      // Must precede the button queries below: the engine's source answers them from the arrays
      // this call fills.
      in.ReadPads(slot, u);
      const std::int32_t side = in.Side(u, slot);
      const bool online0 = u == 0 && in.ModeQuery8();
      const std::int32_t sideCode = side == 0   ? (online0 ? kFeSourceSide0Online : kFeSourceSide0)
                                    : side == 1 ? (online0 ? kFeSourceSide1Online : kFeSourceSide1)
                                                : -1;
      const std::int32_t slotCode = (slot - 2) * m + u + 2;
      for (const FeButton& b : kFeButtons) {
        // A press can go out up to four times, under user 0, the side, the current user and the
        // slot. A release goes out under the slot code alone.
        if (in.ButtonPressed(slot, u, b.button)) {
          if (u == 0) out.Key(b.code, false, kFeSourceUser0);
          if (sideCode >= 0) out.Key(b.code, false, sideCode);
          if (u == c) out.Key(b.code, false, kFeSourceCurrentUser);
          out.Key(b.code, false, slotCode);
        } else if (in.ButtonReleased(slot, u, b.button)) {
          out.Key(b.code, true, slotCode);
        }
      }
      // Mouse and keyboard records send no connection keys, though their buttons were already
      // routed above.
      if (in.RecordKind(u, slot) == kFeDeviceMouseKeyboard) continue;
      // Subtracting 2 leaves (slot - 2) * m + u, the form in which the source marks the local
      // slot. A slot on neither side never qualifies.
      const bool mine = in.LocalSlotMark() == slotCode - 2 && sideCode >= 0;
      const std::int32_t kind = in.SlotKind(u, slot);
      if (kind == 2) {
        if (mine)
          for (int i = 0; i < 3; ++i) out.Key(400, false, sideCode);
        for (int i = 0; i < 3; ++i) out.Key(400, false, slotCode);
      } else if (kind == 3) {
        if (mine) {
          out.Key(401, false, sideCode);
          // Keeps the user whose marked slot just disconnected, with the online and offline codes
          // of a side sharing one entry.
          g_fe.lastPusher[sideCode == kFeSourceSide0 || sideCode == kFeSourceSide0Online ? 0 : 1] = u;
        }
        out.Key(401, false, slotCode);
      }
    }
  }
  return out.sent;
}

// ---------------------------------------------------------------- the engine's source

namespace {
bool FeUserOk(std::int32_t u) { return u >= 0 && u < kFeUsers; }
bool FeSlotOk(std::int32_t s) { return s >= 0 && s < kFeSlots; }
// Does not check the user; callers test FeUserOk first.
OrbaInput::MouseState FeMouse(std::int32_t user) {
  return OrbaInput::StateOf<OrbaInput::MouseState>(OrbaInput::GetLatestState(user, OrbaInput::kSlotMouse));
}
}  // namespace

// The front end's current user is the local one until the flow keeps its own.
std::int32_t MAIN_FeInputSource::CurrentUser() { return SoccerNet::Session::Current().GetLocalIndex(); }
// Same index as CurrentUser, so with this source the pointer routing takes its c == L path: never
// hidden, never clipped.
std::int32_t MAIN_FeInputSource::LocalPlayer() { return SoccerNet::Session::Current().GetLocalIndex(); }
// The connection's two mode queries are the core's peer and client
// services, the operations that follow its activity query.
bool MAIN_FeInputSource::ModeQuery7() { return SoccerNet::Session::Current().HasPeerService(); }
bool MAIN_FeInputSource::ModeQuery8() { return SoccerNet::Session::Current().HasClientService(); }
// The peer session's online-match query, not its connection type: a match
// against the computer runs in the session with no connection, and its
// pause menu takes the pointer as an online one does.
bool MAIN_FeInputSource::OnlineMatch() { return MAIN_peerSession().PeerMatchRunning(); }
bool MAIN_FeInputSource::FrontEndFlag() { return g_mainFrontEnd != 0; }
bool MAIN_FeInputSource::MenuOpen() { return MAIN_vectorUi().OverlayOpen(); }
// The pause screens over a match set the online-mouse flag together with
// the layer they show; the menu's side is the one the pause recorded.
bool MAIN_FeInputSource::MenuSecondFlag() { return KelGuiOnlineMouse(); }
std::int32_t MAIN_FeInputSource::MenuSide() { return GuiPauseSide(); }
void MAIN_FeInputSource::MovieOrigin(std::int32_t* x, std::int32_t* y) { MAIN_vectorUi().ScreenOffset(x, y); }
std::int32_t MAIN_FeInputSource::UserSide(std::int32_t user) { return OrbaInput::GetUserSide(user); }
std::int32_t MAIN_FeInputSource::PointerKind(std::int32_t user) {
  return FeUserOk(user) ? OrbaInput::GetLatestState(user, OrbaInput::kSlotMouse).type : -1;
}
std::int32_t MAIN_FeInputSource::PointerX(std::int32_t user) { return FeUserOk(user) ? FeMouse(user).x : 0; }
std::int32_t MAIN_FeInputSource::PointerY(std::int32_t user) { return FeUserOk(user) ? FeMouse(user).y : 0; }
bool MAIN_FeInputSource::PointerButton(std::int32_t user) { return FeUserOk(user) && FeMouse(user).buttons[0] != 0; }
void MAIN_FeInputSource::ClientSize(std::int32_t* w, std::int32_t* h) {
  // Starts at zero, so a failed query reads as an empty window and the pointer routing stops
  // early.
  RECT r{};
  GetClientRect(SHELL_mainWindow(), &r);
  *w = r.right - r.left;
  *h = r.bottom - r.top;
}
void MAIN_FeInputSource::DisplaySize(std::int32_t* w, std::int32_t* h) {
  *w = GetSystemMetrics(SM_CXSCREEN);
  *h = GetSystemMetrics(SM_CYSCREEN);
}
void MAIN_FeInputSource::ClientOrigin(std::int32_t* x, std::int32_t* y) {
  // The client area's top left corner in screen coordinates, which ClipCursor expects.
  POINT p{0, 0};
  ClientToScreen(SHELL_mainWindow(), &p);
  *x = p.x;
  *y = p.y;
}
std::int32_t MAIN_FeInputSource::FirstNewKey(std::int32_t user) {
  std::uint8_t character = 0;
  return OrbaInput::TheMarshaller().GetFirstNewKey(user, character);
}
std::int32_t MAIN_FeInputSource::SlotDeviceKind(std::int32_t slot) {
  // Device kind and analog values come from user 0's state, whichever user is current.
  return FeSlotOk(slot) ? OrbaInput::GetLatestState(0, slot).type : -1;
}
std::int32_t MAIN_FeInputSource::AnalogValue(std::int32_t slot, std::int32_t k) {
  if (!FeSlotOk(slot) || k < 0 || k >= OrbaInput::kPadActions) return 0;
  return OrbaInput::StateOf<OrbaInput::PadState>(OrbaInput::GetLatestState(0, slot)).actions[k].value;
}
void MAIN_FeInputSource::ReadPads(std::int32_t slot, std::int32_t user) {
  const OrbaInput::PadState p = OrbaInput::TheMarshaller().GetPadRepeated(slot, user);
  const OrbaInput::PadState r = OrbaInput::TheMarshaller().GetPadOnRelease(slot, user);
  for (int i = 0; i < OrbaInput::kPadActions; ++i) {
    pressed_[i] = p.actions[i].value;
    released_[i] = r.actions[i].value;
  }
}
// Slot and user are ignored: the answer belongs to the pair last passed to ReadPads.
bool MAIN_FeInputSource::ButtonPressed(std::int32_t, std::int32_t, std::int32_t button) {
  return button >= 0 && button < OrbaInput::kPadActions && pressed_[button] != 0;
}
bool MAIN_FeInputSource::ButtonReleased(std::int32_t, std::int32_t, std::int32_t button) {
  return button >= 0 && button < OrbaInput::kPadActions && released_[button] != 0;
}
std::int32_t MAIN_FeInputSource::Side(std::int32_t user, std::int32_t slot) {
  // An invalid user or slot gets 2, neither side, so no side events are sent for it.
  return FeUserOk(user) && FeSlotOk(slot) ? OrbaInput::g_controllerSlots.side[user][slot] : 2;
}
// A slot's kind is its device's activity: 1 present, 2 just connected (the
// routing's key 400), 3 just disconnected (key 401), 0 absent.
std::int32_t MAIN_FeInputSource::SlotKind(std::int32_t user, std::int32_t slot) {
  return FeUserOk(user) && FeSlotOk(slot) ? OrbaInput::g_activity[user][slot] : 0;
}
std::int32_t MAIN_FeInputSource::RecordKind(std::int32_t user, std::int32_t slot) {
  return FeUserOk(user) && FeSlotOk(slot) ? OrbaInput::GetLatestState(user, slot).type : -1;
}
