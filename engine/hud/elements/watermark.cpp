// The replay watermark, the online message and the telemetry overlay.
#include "engine/hud/elements/watermark.h"

#include <cstdio>

#include "engine/data/text/textutil.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/hud/popup/popup.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/timer.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/render/textures/sprites.h"

namespace {


constexpr std::uint32_t kMarkBlack = 0x00000000u;

struct WatermarkSprites {
  GWLAB::ImageSprite logo, replayIcon;
  GWLAB::StringSprite replayLabel, highlightLabel, minuteText;
  std::int32_t blinkPeriod = 0;
};
WatermarkSprites& WM() {
  static WatermarkSprites w;
  return w;
}

struct OnlineMessageSprites {
  GWLAB::ImageSprite box;
  GWLAB::StringSprite messageText, spare;
  std::int32_t fade = 0, steppedFade = 0, lastTime = 0, nowTime = 0;
  std::int32_t (*clock)() = nullptr;
  bool shown = false;
};
OnlineMessageSprites& OM() {
  static OnlineMessageSprites m;
  return m;
}

std::int32_t OnlineCount() { return OM().clock ? OM().clock() : std::int32_t(TIMER_getcount()); }

struct TelemetrySprites {
  GWLAB::StringSprite lines[TelemetryOverlay::kLines];
  std::int32_t fontSize = 18;
  const TelemetryOverlay::TeleTimerView* (*source)() = nullptr;
};
TelemetrySprites& TL() {
  static TelemetrySprites t;
  return t;
}

}  // namespace

namespace Watermark {

std::int32_t MinuteIndex(std::int32_t t) {
  if (t == 2700 || t == 5400 || t == 6300 || t == 7200) --t;
  return t / 60;
}

Places PlacesFor(float R, float T, float labelWidth, float logoWidth, float iconWidth) {
  Places p;
  p.labelX = R - (labelWidth + 26.0f);
  p.labelY = T + 74.0f;
  p.logoX = float(std::int32_t((R - 26.0f) - (logoWidth + labelWidth) / 2.0f));
  p.logoY = T + 21.0f;
  p.iconX = p.labelX - (iconWidth + 3.0f);
  p.iconY = T + 70.0f;
  p.minuteX = p.labelX + 3.0f;
  p.minuteY = T + 95.0f;
  return p;
}

void Load() {
  WatermarkSprites& w = WM();
  w.logo.ReleaseTexture();
  // The advertiser's folder must be one plain folder name; otherwise the
  // replay logo of our own shows.
  const char* folder = Settings::Instance().GetStringOr("INGAME_AD_DIR_NAME", "");
  if (Settings::Instance().GetIntOr("USE_INGAME_AD", 0) != 0 && POPUP_adFolderValid(folder)) {
    char path[160];
    std::snprintf(path, sizeof path, "data2/ingame_ad/%s/logotype_replay.fsh", folder);
    w.logo.SetImage(path, nullptr);
  } else {
    w.logo.SetImage("data2/gui/hud/watermark/replay_gw.fsh", nullptr);
  }
  w.replayIcon.ReleaseTexture();
  w.replayIcon.SetImage("data2/gui/hud/watermark/replay_c.fsh", nullptr);
  w.replayLabel.SetNarrow(RMHUD::HUD_languageText(784).c_str(), 1, kMarkBlack, 20, false, 0, 0, 0, 0, 0);
  w.highlightLabel.SetNarrow(RMHUD::HUD_languageText(5756).c_str(), 1, kMarkBlack, 20, false, 0, 0, 0, 0, 0);
  w.replayLabel.SetAlpha(0.55f);
  w.highlightLabel.SetAlpha(0.55f);
  w.blinkPeriod = std::int32_t(float(TIMER_getrate()) * 1.5f);
}

void Draw() {
  WatermarkSprites& w = WM();
  const HudScreenBox& b = HUD_screenBox();
  const float R = b.rightEdge, T = b.topEdge;
  const HighlightBuffer* hb = HIGHLIGHTS_buffer();
  const bool saved = hb && hb->HighlightActive();
  GWLAB::StringSprite& label = saved ? w.highlightLabel : w.replayLabel;
  const Places at = PlacesFor(R, T, label.GetWidth(), w.logo.GetImageWidth(), w.replayIcon.GetImageWidth());
  RMHUD::HUD_drawAt(label, "replayLabel", at.labelX, at.labelY);
  RMHUD::HUD_drawAt(w.logo, "replayMark", at.logoX, at.logoY);
  if (!saved) {
    const std::int32_t period = w.blinkPeriod > 1 ? w.blinkPeriod : 2;
    if ((std::int32_t(TIMER_getcount() % std::uint32_t(period))) / (period / 2) > 0)
      RMHUD::HUD_drawAt(w.replayIcon, "replayIcon", at.iconX, at.iconY);
    return;
  }
  const HighlightSlot* slot = hb->Slot(hb->CurrentIndex());
  const std::int32_t minute = MinuteIndex(slot ? slot->clockSeconds : 0);
  const InlineString line = FormatWithArg(InlineString(RMHUD::HUD_languageText(10221).c_str()),
                                          InlineString(RMHUD::HUD_languageText(10101 + minute).c_str()));
  w.minuteText.SetNarrow(line.c_str(), 1, kMarkBlack, 20, false, 0, 0, 0, 0, 0);
  RMHUD::HUD_drawAt(w.minuteText, "replayMinute", at.minuteX, at.minuteY);
}

void Release() {
  WatermarkSprites& w = WM();
  w.logo.ReleaseTexture();
  w.replayIcon.ReleaseTexture();
  w.replayLabel.ReleaseTexture();
  w.highlightLabel.ReleaseTexture();
  w.minuteText.ReleaseTexture();
}

}  // namespace Watermark

namespace DazuriText {

void SetClock(std::int32_t (*count)()) { OM().clock = count; }
std::int32_t Fade() { return OM().fade; }
std::int32_t SteppedFade() { return OM().steppedFade; }

void Reset(bool show) {
  OnlineMessageSprites& m = OM();
  m.fade = 0;
  m.nowTime = 0;
  m.lastTime = OnlineCount();
  if (show) m.fade = 255, m.steppedFade = 240;
  m.box.ReleaseTexture();
  m.box.SetImage("data2/gui/hud/WaitResponse/common_msg.fsh", nullptr);
}

void Draw() {
  OnlineMessageSprites& m = OM();
  const Choreo::OnlineMessage& msg = Choreo::Message();
  m.nowTime = OnlineCount();
  if (!msg.waiting) {
    if (m.fade <= 0) {
      m.lastTime = m.nowTime;
      return;
    }
    m.fade -= 2 * (m.nowTime - m.lastTime);
    m.steppedFade = (m.fade / 20) * 20;
    if (m.fade < 0) m.fade = m.steppedFade = 0;
  }
  if (msg.line1.empty()) {
    m.lastTime = m.nowTime;
    return;
  }
  const HudScreenBox& b = HUD_screenBox();
  const float x = float(std::int32_t(b.centreX - m.box.GetImageWidth() / 2.0f));
  m.box.SetAlpha(float(m.fade) / 255.0f);
  RMHUD::HUD_drawAt(m.box, "onlineMessageBox", x, 177.0f);
  m.messageText.SetNarrow(msg.line1.c_str(), 1, 0x00ffffffu, 22, false, 751, 0, 0, 0, 0);
  m.messageText.SetAlignX(2);
  m.messageText.SetAlpha(float(m.steppedFade) / 255.0f);
  RMHUD::HUD_drawAt(m.messageText, "onlineMessage1", x + 30.0f, 188.0f);
  if (msg.secondLine) {
    m.messageText.SetNarrow(msg.line2.c_str(), 1, 0x00dddd00u, 22, false, 751, 0, 0, 0, 0);
    m.messageText.SetAlignX(2);
    m.messageText.SetAlpha(float(m.steppedFade) / 255.0f);
    RMHUD::HUD_drawAt(m.messageText, "onlineMessage2", x + 30.0f, 216.0f);
  }
  m.lastTime = m.nowTime;
}

void Frame() {
  OnlineMessageSprites& m = OM();
  const bool now = Choreo::Message().waiting;
  if (now && !m.shown) Reset(true);
  m.shown = now;
  Draw();
}

void Release() {
  OM().shown = false;
  OM().box.ReleaseTexture();
  OM().messageText.ReleaseTexture();
  OM().spare.ReleaseTexture();
}

}  // namespace DazuriText

namespace TelemetryOverlay {

void SetSource(const TeleTimerView* (*source)()) { TL().source = source; }
void SetFontSize(std::int32_t size) { TL().fontSize = size; }

int LineTexts(const TeleTimerView& t, std::string out[kLines]) {
  char number[8], line[32];
  auto put = [&](int i, const char* format, const char* value) {
    std::snprintf(line, sizeof line, format, value);
    out[i] = line;
  };
  auto num = [&](std::int32_t v) {
    std::snprintf(number, sizeof number, "%d", int(v));
    return number;
  };
  out[0] = "[RTTI]";
  put(1, "POST LOG: %s", t.postLog ? "ON" : "OFF");
  put(2, "SAVE LOG FILE: %s", t.saveLogFile ? "ON" : "OFF");
  put(3, "CONNECTION: %s", t.connection.c_str());
  put(4, "FRAME TIME: %s", num(std::int32_t(t.frameTime * 1000.0f)));
  put(5, "RENDER TIME: %s", num(std::int32_t(t.renderTime * 1000.0f)));
  if (t.detail != 1) return 6;
  put(6, "KEY BUFFER: %s", t.keyBuffer.c_str());
  put(7, "LONGEST LAG TIME: %s", num(t.longestLag));
  put(8, "TOTAL LAG TIME: %s", num(t.totalLag));
  put(9, "PING: %s", num(t.ping));
  put(10, "LATENCY: %s", num(t.latency));
  return kLines;
}

void Draw() {
  TelemetrySprites& s = TL();
  const TeleTimerView* t = s.source ? s.source() : nullptr;
  if (!t || t->display != 1) return;
  std::string texts[kLines];
  const int n = LineTexts(*t, texts);
  const HudScreenBox& b = HUD_screenBox();
  for (int i = 0; i < n; ++i) {
    s.lines[i].SetNarrow(texts[i].c_str(), 0, 0x00ddddddu, s.fontSize, false, 0, 0, 0, 1, 1);
    s.lines[i].SetAlignX(2);
    RMHUD::HUD_drawAt(s.lines[i], "telemetryLine", b.left + 30.0f, b.midTop + 250.0f + 26.0f * float(i));
  }
}

void Release() {
  for (auto& l : TL().lines) l.ReleaseTexture();
}

}  // namespace TelemetryOverlay
