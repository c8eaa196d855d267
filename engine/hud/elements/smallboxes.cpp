// The small HUD boxes and badges.
#include "engine/hud/elements/smallboxes.h"

#include <cmath>
#include <cstdio>

#include "engine/data/text/textutil.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/playertexts.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/platform/sys/timer.h"
#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/indicators.h"

namespace SmallBoxes {

// Loads, places and draws small HUD pieces through RMHUD::HUD_drawAt, each owning its sprites from
// Load to Release. The logo, watch, distance box and ability icons are function-local statics, so
// their state lasts between frames; the fatigue bar and the badge belong to whoever creates them.
// The watch and the distance box read their phase or goal from the indicator's first value. The
// ability icons need SetIndicator before Draw and get their ids from the callback held in
// BoxServices.
Services& BoxServices() {
  static Services s;
  return s;
}

namespace {

// Releases first, so a repeated Load lets go of the old texture before the new image is set.
void BoxImage(GWLAB::ImageSprite& s, const char* file) {
  s.ReleaseTexture();
  s.SetImage(file, nullptr);
}

InlineString BoxLangText(std::int32_t id) { return InlineString(RMHUD::HUD_languageText(id).c_str()); }

}  // namespace

AFCLogo& Logo() {
  static AFCLogo l;
  return l;
}
KeeperWatch& Watch() {
  static KeeperWatch w;
  return w;
}
DistanceBox& Distance() {
  static DistanceBox d;
  return d;
}
AbilityIcons& Abilities() {
  static AbilityIcons a;
  return a;
}

void AFCLogo::Load() {
  BoxImage(image, "data2/gui/hud/AFClogo/emblem_02.fsh");
  x = 17, y = 9;
}
void AFCLogo::Draw() { RMHUD::HUD_drawAt(image, "afcLogo", x, y); }
void AFCLogo::Release() { image.ReleaseTexture(); }

void FatigueBar::Load(float px, float py) {
  BoxImage(image, "data2/gui/hud/namebar/stamina_bar.fsh");
  x = px, y = py;
}
void FatigueBar::Draw() {
  // The left part of the bar in proportion to the value, at its natural size.
  image.SetTexCoords(0, 0, value, 1);
  // The quad shrinks with the texture cut; without this the cut part would be stretched over the
  // full width. At 0.5 the left half of the image fills half the width.
  image.SetScale(value, 1);
  RMHUD::HUD_drawAt(image, "fatigueBar", x, y);
}
void FatigueBar::Release() { image.ReleaseTexture(); }

void WorldXIPlayer::Load(float px, float py) {
  BoxImage(image, "data2/gui/hud/namebar/f_wd11.fsh");
  x = px, y = py;
}
void WorldXIPlayer::SetPlayer(std::int32_t side, std::int32_t slot) {
  // The badge table runs over both sides with 11 slots each: side 1, slot 2 reads entry 13.
  visible = RMHUD::PlayerBadges(side * 11 + slot).worldEleven != 0;
  nameHandle = RMHUD::HudText_nameText(side, slot);
}
void WorldXIPlayer::Draw() {
  if (visible) RMHUD::HUD_drawAt(image, "worldEleven", x, y);
}
void WorldXIPlayer::Release() { image.ReleaseTexture(); }

void KeeperWatch::Load() {
  BoxImage(image, "data2/gui/hud/Timer/watch.fsh");
  text.SetNarrow("6", 0, 0x00d9ff86u, 48, false, 0, 0, 0, 0, 0);
  startTime = RMHUD::HUDTime();
}
void KeeperWatch::Restart() { startTime = RMHUD::HUDTime(); }
// The phase is the indicator's first value, truncated. From 3 up the clock restarts and nothing is
// drawn; phase 2 refreshes the elapsed count, while lower phases draw and leave it as it was.
void KeeperWatch::Draw(const Indicator& e) {
  const std::int32_t v = std::int32_t(e.values[0]);
  if (v >= 3) {
    Restart();
    return;
  }
  // Time since the restart multiplied by the timer rate gives whole timer ticks: 2.5 at a rate of
  // 60 is 150.
  if (v == 2) elapsed = std::int32_t((RMHUD::HUDTime() - startTime) * float(TIMER_getrate()));
  const HudScreenBox& b = HUD_screenBox();
  const float w = image.GetWidth();
  RMHUD::HUD_drawAt(image, "keeperWatch", b.centreX - w / 2, b.midTop + 100);
  const float tw = text.GetWidth();
  RMHUD::HUD_drawAt(text, "keeperWatchText", b.centreX - tw / 2, b.midTop + 113);
}
void KeeperWatch::Release() {
  image.ReleaseTexture();
  text.ReleaseTexture();
}

// Both digits are truncated, not rounded. For 1100, d is 20.955, so whole is 20 and tenth is 209 -
// 200 = 9, giving 20.9.
std::string DistanceText(float distance) {
  const float d = distance * 0.01905f;
  const std::int32_t whole = std::int32_t(d);
  const std::int32_t tenth = std::int32_t(d * 10.0f) - 10 * whole;
  char a[16], b[16];
  std::snprintf(a, sizeof a, "%d", int(whole));
  std::snprintf(b, sizeof b, "%d", int(tenth));
  TextTemplate t(BoxLangText(5426));
  t.Arg(a).Arg(b);
  const InlineString tail = BoxLangText(10029);
  return std::string(t.Text().c_str(), std::size_t(t.Text().size())) + std::string(tail.c_str(), std::size_t(tail.size()));
}

void DistanceBox::Load() {
  // With 0 stored, the next Update at any other distance sets the text again, which matters after
  // Release has emptied it.
  lastDistance = 0;
  BoxImage(image, "data2/gui/hud/DistanceToNet/distance.fsh");
}
// Measures on the ground from the ball to the middle of the goal line at x 0; the ball's height is
// left out. A goal of 1 picks the second line, any other value the first.
void DistanceBox::Update(std::int32_t goal) {
  const float goalZ = PITCH_constants().goalLineZ[goal == 1 ? 1 : 0];
  const COORD3& ball = BALL_state().position;
  const float dx = 0.0f - ball.x, dz = goalZ - ball.z;
  const float distance = MATH_sqrtf(dx * dx + dz * dz);
  // The exact comparison is enough: a resting ball yields the same float, and the text sprite is
  // then not rebuilt.
  if (distance == lastDistance) return;
  lastDistance = distance;
  text = DistanceText(distance);
  textSprite.SetNarrow(text.c_str(), 0, 0x00ffffffu, 30, false, 0, 0, 0, 0, 0);
  ++renders;
}
void DistanceBox::Draw(const Indicator& e) {
  Update(std::int32_t(e.values[0]));
  RMHUD::HUD_drawAt(image, "distanceBox", 16, 111);
  RMHUD::HUD_drawAt(textSprite, "distanceText", 150, 147);
}
void DistanceBox::Release() {
  image.ReleaseTexture();
  textSprite.ReleaseTexture();
  text.clear();
}

// A negative slot counts as 0. Slots run over both teams, so 14 gives team 1, and Draw later asks
// for that team's slot 14 % 11 = 3.
void AbilityIcons::SetIndicator(const Indicator& e) {
  right = RMHUD::IsIndicatorOnRight(e) == 1 ? 1 : 0;
  slot = e.slot < 0 ? 0 : e.slot;
  team = slot / 11 == 1 ? 1 : 0;
}

void AbilityIcons::Draw() {
  const HudScreenBox& b = HUD_screenBox();
  const HudLayout& l = HUD_layout();
  // The name bar's anchor on its side.
  const float ax = right ? float(std::int32_t(b.rightEdge2 - 473.0f)) : b.leftEdge2;
  const float ay = b.bottom - 111.0f;
  // Offset of the first icon from the name bar, truncated to whole units when scaled: a scaleX of
  // 0.75 turns 158 into 118.
  const float base = l.wide ? float(std::int32_t(158.0f * l.scaleX)) : 158.0f;
  const float y = ay + 24.0f;
  float x = right ? (l.wide ? ax - 18.0f : ax + 436.0f - base) : ax + base;
  const Services& s = BoxServices();
  if (!s.abilities) return;
  std::int32_t ids[8] = {};
  std::int32_t n = s.abilities(team, slot % 11, ids, 8);
  // The cap also keeps the loop inside ids if the source reports more entries than the 8 it was
  // offered.
  if (n > 5) n = 5;
  for (std::int32_t i = 0; i < n; ++i) {
    RMHUD::HUD_drawClientSprite(ids[i], 0, x, y, 1.0f, -1);
    x += right ? -22.0f : 22.0f;
  }
}

}  // namespace SmallBoxes
