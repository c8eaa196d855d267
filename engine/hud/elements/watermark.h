#pragma once
// Three small HUD texts over the match: the replay mark in the top right
// corner while a replay shows (logo, label, and a blinking icon or the
// saved highlight's minute), the online message box of the pause notices
// with its fade-out, and the timing telemetry's overlay lines. Render
// thread only.
#include <cstdint>
#include <string>

namespace Watermark {

void Load();
void Draw();
void Release();
// The minute text of a highlight time: a time that ends a period counts
// in the minute before.
std::int32_t MinuteIndex(std::int32_t clockSeconds);

// Where the replay mark's parts go in the corner whose right edge is R and
// top edge T, from the label's, the logo's and the icon's widths.
struct Places {
  float labelX, labelY;
  float logoX, logoY;  // the logo's x is whole
  float iconX, iconY;
  float minuteX, minuteY;
};
Places PlacesFor(float R, float T, float labelWidth, float logoWidth, float iconWidth);

}  // namespace Watermark

namespace DazuriText {

void Reset(bool show);
void Draw();
// The HUD's frame: a rising waiting flag resets the message to full, then
// it draws.
void Frame();
void Release();
// The fade and its stepped form (tests).
std::int32_t Fade();
std::int32_t SteppedFade();
// The timer count the fade reads (null: the engine's timer).
void SetClock(std::int32_t (*count)());

}  // namespace DazuriText

namespace TelemetryOverlay {

// The timing telemetry's figures the overlay shows; null when none exists.
struct TeleTimerView {
  std::int32_t display = 0;  // 1: show the overlay
  bool postLog = false, saveLogFile = false;
  std::string connection;
  float frameTime = 0, renderTime = 0;  // seconds
  std::string keyBuffer;
  std::int32_t longestLag = 0, totalLag = 0, ping = 0, latency = 0;
  std::int32_t detail = 0;  // 1: lines 6 to 10 too
};
void SetSource(const TeleTimerView* (*source)());

constexpr int kLines = 11;
// The line texts for the figures (line 0 "[RTTI]"); lines past 5 only with
// the detail switch.
int LineTexts(const TeleTimerView& t, std::string out[kLines]);
void SetFontSize(std::int32_t size);
void Draw();
void Release();

}  // namespace TelemetryOverlay
