// The pause and highlight movies' cameras, sounds and screen changes, the
// highlight viewer's screens and free camera, and the highlight files.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/devinput.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/match/eventbus.h"
#include "engine/vectorui/flow/fetext.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/runtime/kelruntime.h"

namespace {

// Starts at 13, the free camera's id, so the first pick of another camera counts as a change in
// GuiSetCamera, the only function that writes it.
std::int32_t g_lastCamera = 13;

// 183 goes out before the highlight player is reset; it is the id on which GuiHighlightViewerEvent
// switches to button set 2. 175 carries a four-byte zero, and 180 comes last.
void GuiQuitHighlightReplay() {
  EVENTBUS_send(183);
  if (GuiGetFlowServices().resetHighlightPlayer) GuiGetFlowServices().resetHighlightPlayer();
  const std::int32_t zero = 0;
  EVENTBUS_send(175, &zero, sizeof zero);
  EVENTBUS_send(180);
}

struct CameraEntry {
  const char* name;
  std::int32_t id;
};
constexpr CameraEntry kCameras[] = {{"$500", 8},  {"$501", 5},    {"$502", 2},   {"$503", 7},
                                    {"$504", 1},  {"$10019", 10}, {"$10020", 11}, {"$10021", 12}};

// Fills two parallel arrays, so name[i] and cameraId[i] must stay in step. The eight table entries
// take 0 to 7, and the debug camera, when allowed, takes 8.
void GuiPopulateCamera(GuiRecord& r) {
  std::int32_t i = 0;
  for (const CameraEntry& c : kCameras) {
    r["name"][i].Set(c.name);
    r["cameraId"][i].Set(c.id);
    ++i;
  }
  if (Settings::Instance().GetInt("ALLOW_DEBUG_FREE_CAM") == 1) {
    r["name"][i].Set("DBG: Free Camera");
    r["cameraId"][i].Set(std::int32_t(13));
  }
}

// Ignored unless GuiPauseOwnerHere() holds. The two settings are scaled down by integer division
// after adding one: 49 gives 5, 99 gives 10, and both 0 and -1 give 0.
void GuiSetCamera(std::int32_t camera, std::int32_t first, std::int32_t second) {
  if (!GuiPauseOwnerHere()) return;
  const GuiFlowServices& v = GuiGetFlowServices();
  if (v.cameraExists && v.cameraExists() && v.setCamera) v.setCamera(camera, (first + 1) / 10, (second + 1) / 10);
  // Choosing the same camera again still passes on the two settings but does not repeat the HUD
  // transition.
  if (camera != g_lastCamera) {
    if (v.hudTransition) v.hudTransition(4, 30, 0);
    g_lastCamera = camera;
  }
}

struct SoundEntry {
  const char* name;
  int frontEnd, match;  // match -1: nothing during a match
};
constexpr SoundEntry kSounds[] = {
    {"back", 6, 0},    {"cancel", 6, 0},     {"confirm", 0, 0}, {"type", 8, 0},        {"fadein", 4, -1},
    {"fadeout", 5, -1}, {"leftright", 2, 1}, {"sideselect", 3, 1}, {"updown", 1, 1},   {"whoosh", 7, -1},
    {"popup", 4, -1},  {"switchpane", 11, 1}, {"paper", 9, -1},  {"signature", 10, -1},
};

// Silent unless the audio state is 1 and the AUDIO setting is nonzero. The first matching name
// decides, and an unknown name plays nothing.
void GuiPlaySound(InlineString name) {
  const GuiFlowServices& v = GuiGetFlowServices();
  if (!v.audioState || v.audioState() != 1 || !Settings::Instance().GetIntOr("AUDIO", 1)) return;
  for (const SoundEntry& s : kSounds) {
    if (!GuiNamesEqual(name.c_str(), s.name)) continue;
    // The front end takes precedence over a match: "back" plays 6 there and 0 in a match, where it
    // also needs GuiPauseOwnerHere(). "paper" has -1 and stays silent in a match.
    if (v.frontEndActive && v.frontEndActive()) {
      if (v.playFrontEndSound) v.playFrontEndSound(s.frontEnd);
    } else if (s.match >= 0 && GuiPauseOwnerHere() && v.playMatchSound) {
      v.playMatchSound(s.match);
    }
    return;
  }
}

void GuiAudioMusicFadeAndStop() {
  const GuiFlowServices& v = GuiGetFlowServices();
  if (v.audioState && v.audioState() == 1 && v.fadeOutMusic) v.fadeOutMusic(750);
}

void GuiDebugChangeScreen(InlineString, InlineString screen) {
  const char* s = screen.c_str();
  const GuiFlowServices& v = GuiGetFlowServices();
  if (GuiNamesEqual(s, "loading/loadstrt"))
    GuiAudioMusicFadeAndStop();
  else if (GuiNamesEqual(s, "menu/01_main")) {
    if (v.stopStopwatch) v.stopStopwatch(3);
  } else if (GuiNamesEqual(s, "boot/53_title")) {
    if (v.stopStopwatch) v.stopStopwatch(1);
  }
  static const char* const kHeavy[] = {"pause/85_squad", "pause/80_pause", "pause/88_kick", "pause/81_mf",
                                       "playnow/06_contl"};
  static const char* const kLight[] = {"playnow/03_offl", "pause/82_cam", "pause/5b_gsett", "pause/83_repl"};
  // Set on every call, so moving to a screen in neither list puts the setting back to 0. The lists
  // share no name, so their order does not matter.
  std::int32_t usage = 0;
  for (const char* h : kHeavy)
    if (!std::strcmp(s, h)) usage = 2;
  for (const char* l : kLight)
    if (!std::strcmp(s, l)) usage = 1;
  Settings::Instance().SetInt("FE_DMA_USAGE", usage);
  if (v.requestRedraw) v.requestRedraw();
}

// Builds the magic from single bytes, lowest first, so the result does not depend on the machine's
// byte order. Five bytes cover the magic and the version; a caller that reads the whole header
// must check for that length itself.
bool ValidHeader(const std::uint8_t* data, std::uint64_t size) {
  if (!data || size < 5) return false;
  const std::uint32_t magic = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16 |
                              std::uint32_t(data[3]) << 24;
  return magic == kGuiHighlightMagic && data[4] == kGuiHighlightVersion;
}

}  // namespace

// 182 brings up the viewer's movie and 183 takes it down again; other ids are ignored.
void GuiHighlightViewerEvent(std::int32_t id, const void*) {
  const GuiFlowServices& v = GuiGetFlowServices();
  if (id == 182) {
    if (v.applyButtonSet) v.applyButtonSet(0);
    if (v.requestRedraw) v.requestRedraw();
    if (v.loadMovie) v.loadMovie("gui_new/mainBE", "_level0");
  } else if (id == 183) {
    if (v.applyButtonSet) v.applyButtonSet(2);
    if (v.requestRedraw) v.requestRedraw();
    if (!v.loadMovie) return;
    if (Settings::Instance().GetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE")) {
      v.loadMovie("gui_new/popups/saving", "_level0");
    } else {
      v.loadMovie("", "_level0");
      v.loadMovie("", "_level10");
    }
  }
}

std::int32_t GuiLastCameraId() { return g_lastCamera; }

void FreeCameraKeys(const GuiFreeCameraInput& in) {
  // 65536 units make a full turn, so one degree is 65536 / 360, about 182.04. The key steps below
  // are therefore one degree (182) and two degrees (364) per call.
  constexpr double kPerDegree = 182.04445;
  std::int32_t yaw = 0, pitch = 0, zoom = 0;
  // The mouse counts only above the bottom 22 percent or so of the screen: at height 768 the limit
  // is about y = 598. The height test also skips the mouse when no size is known.
  if (in.height > 0 && in.y < in.height - in.height * 0.22135417) {
    const std::int32_t c = (in.y - in.height / 2) * 2;
    if (in.first) {
      // 90 pixels right of centre give a yaw of -182. The vertical offset c is already doubled, so
      // 90 pixels below centre make c = 180 and a pitch of -728.
      yaw = std::int32_t(-(in.x - in.width / 2) * kPerDegree / 90);
      pitch = std::int32_t(-2 * c * kPerDegree / 90);
    }
    if (in.second && c != 0) {
      // Divides by 8 rounding down for both signs, where plain division would round negatives
      // towards zero: c = -2 gives -1, while c = 2 gives 0. With c = 80 the result is 10 and the
      // zoom 22.
      const std::int32_t eighth = c >= 0 ? c / 8 : -((-c + 7) / 8);
      zoom = std::int32_t(eighth * kPerDegree / 80);
    }
  }
  if (in.keyPlus) zoom -= 182;
  if (in.keyMinus) zoom += 182;
  if (in.keyA) yaw -= 364;
  if (in.keyD) yaw += 364;
  if (in.keyW) pitch += 364;
  if (in.keyS) pitch -= 364;
  // Without this return, an idle frame would switch the chosen camera to the free one.
  if (!yaw && !pitch && !zoom) return;
  const GuiFlowServices& v = GuiGetFlowServices();
  // The switch to camera 13 comes before the move, so that the first movement already applies to
  // the free camera.
  if (v.cameraMode && v.cameraMode() != 13 && v.setCamera) v.setCamera(13, -1, -1);
  if (v.moveFreeCamera) v.moveFreeCamera(yaw, pitch, zoom);
}

GuiFreeCameraInput GuiReadFreeCameraInput(std::int32_t width, std::int32_t height) {
  GuiFreeCameraInput in;
  in.width = width;
  in.height = height;
  if (const auto* m = static_cast<const MOUSE_State*>(MOUSE_getstate(6, nullptr))) {
    in.x = m->x;
    in.y = m->y;
    in.first = m->buttons[0] != 0;
    in.second = m->buttons[1] != 0;
  }
  // Each key has one byte whose top bit is set while it is held. If a device gives no state, its
  // fields keep their defaults.
  if (const auto* keys = static_cast<const std::uint8_t*>(KEYBOARD_getstate(0))) {
    // DirectInput scan codes: 13 "=", 78 keypad "+", 12 "-", 74 keypad
    // "-", 30 A, 32 D, 17 W, 31 S (US layout).
    auto down = [&](int dik) { return (keys[dik] & 0x80) != 0; };
    in.keyPlus = down(13) || down(78);
    in.keyMinus = down(12) || down(74);
    in.keyA = down(30);
    in.keyD = down(32);
    in.keyW = down(17);
    in.keyS = down(31);
  }
  return in;
}

// Runs once per frame with a fixed step of 1/60 second. Input is applied before updateCamera, so a
// movement shows in the same update.
void HighlightViewerUpdate(GuiHighlightViewer& v, bool escapeDown, const GuiFreeCameraInput& in) {
  const GuiFlowServices& s = GuiGetFlowServices();
  const auto speed = [&] { return s.replayScrubSpeed ? s.replayScrubSpeed() : 0; };
  if (s.replayScrubbing && s.replayScrubbing() && speed() != 0 && s.advanceReplayClock) s.advanceReplayClock();
  if (escapeDown) KelPostKey(301, 0, 0);
  FreeCameraKeys(in);
  if (s.updateCamera) s.updateCamera(1.0f / 60.0f);
  const float p = s.replayPosition ? s.replayPosition() : 0.0f;
  constexpr float kNear = 0.0001f;
  // Position runs from 0 to 100. States below 2 stop at the start and states from 3 up stop at the
  // end; state 2 matches neither test, so the speed is zeroed once per arrival.
  if ((v.state < 2 && std::fabs(p) <= kNear) || (v.state >= 3 && std::fabs(p - 100.0f) <= kNear)) {
    if (s.setReplayScrubSpeed) s.setReplayScrubSpeed(0);
    v.state = 2;
  }
}

bool IsHighlightsFile(const char* name) {
  std::uint64_t size = 0;
  void* data = name ? DATAFILE_read("SGSM", name, 0, &size, nullptr, 0, false, 16, 0) : nullptr;
  if (!data) return false;
  const bool ok = ValidHeader(static_cast<const std::uint8_t*>(data), size);
  SHELL_freeFile(data);
  return ok;
}

// The strings and the PLAYING_SAVED_HIGHLIGHTS setting change only on success. A file of exactly
// the header's length is accepted and gives an empty payload.
bool LoadHighlights(const char* name, std::string* header, std::string* payload) {
  std::uint64_t size = 0;
  void* block = name ? DATAFILE_read("SGSM", name, 0, &size, nullptr, 0, false, 16, 0) : nullptr;
  if (!block) return false;
  const auto* data = static_cast<const std::uint8_t*>(block);
  // A file shorter than its header, or without the magic and version, is
  // not taken: its bytes would be read as the highlight state.
  const bool ok = size >= kGuiHighlightHeaderBytes && ValidHeader(data, size);
  if (ok) {
    // Explicit lengths keep zero bytes in the data, and the strings hold their own copies before
    // the block is freed.
    header->assign(reinterpret_cast<const char*>(data), kGuiHighlightHeaderBytes);
    payload->assign(reinterpret_cast<const char*>(data) + kGuiHighlightHeaderBytes,
                    std::size_t(size - kGuiHighlightHeaderBytes));
    Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 1);
  } else {
    PRINT_printf(0, "LoadHighlights: '%s' is not a highlights file\n", name);
  }
  SHELL_freeFile(block);
  return ok;
}

// Writes header and buffer back to back, the layout LoadHighlights splits again, so header must be
// exactly kGuiHighlightHeaderBytes long and begin with the magic and version.
bool SaveHighlights(const char* name, const std::string& header, const std::string& buffer) {
  const InlineString path = Utf8ToCodePage(name);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    PRINT_printf(0, "SaveHighlights: cannot open '%s' for writing\n", path.c_str());
    return false;
  }
  const bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
                  std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
  // fclose stands first so that the file is closed even after a failed write. Its result counts
  // too, since buffered bytes may reach the disk only then.
  if (std::fclose(out) != 0 || !ok) {
    PRINT_printf(0, "SaveHighlights: writing '%s' failed\n", path.c_str());
    return false;
  }
  return true;
}

// The handlers are local to this file, so outside callers reach them through these strings;
// renaming one breaks the movies that call it.
void GuiRegisterCameraFunctions() {
  GuiRegister("GuiQuitHighlightReplay", &GuiQuitHighlightReplay);
  GuiRegister("GuiPopulateCamera", &GuiPopulateCamera);
  GuiRegister("GuiSetCamera", &GuiSetCamera);
  GuiRegister("GuiPlaySound", &GuiPlaySound);
  GuiRegister("GuiAudioMusicFadeAndStop", &GuiAudioMusicFadeAndStop);
  GuiRegister("GuiDebugChangeScreen", &GuiDebugChangeScreen);
}
