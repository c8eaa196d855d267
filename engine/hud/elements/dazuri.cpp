// The online overlays: ping meter, chat lines, notices, exit hint, wait box.
#include "engine/hud/elements/dazuri.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/hud/elements/chatmanager.h"
#include "engine/hud/font/fontmanager.h"
#include "engine/platform/notice/chatlists.h"
#include "engine/platform/notice/noticeboard.h"
#include "engine/platform/notice/onscreenmessage.h"
#include "engine/render/textures/sprites.h"
#include "platform/base/utf.h"

namespace DazuriHud {
namespace {

constexpr std::uint32_t kDazuriWhite = 0x00ffffffu;

// One set of sprites and counters serves all the overlays and lasts from frame to frame. names,
// nameTexts, nameBoxWidth and pings share the index of Peer().entry, so the peer order seen by
// LoadPingMeter must still hold when DrawPingMeter runs.
struct DazuriSprites {
  GWLAB::ImageSprite balls[3];
  GWLAB::StringSprite names[4], pings[4];
  std::string nameTexts[4];
  // The box width each name was last built with, kept so that a name is rebuilt only when it
  // changes.
  std::int32_t nameBoxWidth[4] = {};
  GWLAB::StringSprite chat[kChatLinesPerSide];
  // chatOffset is the y of a side's first line, with 0 meaning not placed yet. chatCount is the
  // number of lines at the last draw, from which DrawChat tells how many have gone.
  std::int32_t chatOffset[2] = {}, chatCount[2] = {};
  GWLAB::ImageSprite noticeBox;
  GWLAB::GouraudSprite centreQuad, tickerQuad;
  GWLAB::StringSprite top, centre, tickerName, tickerMessage;
  GWLAB::StringSprite exitKey, exitWord;
  std::int32_t blink = 0, blinkDirection = 1;
  GWLAB::ImageSprite waitBox, waitBalls[4];
  GWLAB::StringSprite waitText;
  // waitBall counts from 1 to 4, so it is one more than its index in waitBalls.
  std::int32_t waitCounter = 0, waitBall = 1;
  GWLAB::StringSprite onScreen;
};
DazuriSprites& DZ() {
  static DazuriSprites s;
  return s;
}

// An unset hook counts as no session.
bool DazuriSession() {
  const PeerServices& p = Peer();
  return p.exists && p.exists();
}

// The ticks are unsigned, so a caller's difference from an earlier tick stays right across a wrap.
std::uint32_t DazuriNow() {
  const PeerServices& p = Peer();
  return p.now ? p.now() : NoticeBoard::Get().Now();
}

// The sprites are static and may still hold a texture from an earlier Load, so that one is let go
// first.
void DazuriImage(GWLAB::ImageSprite& s, const char* file) {
  s.ReleaseTexture();
  s.SetImage(file, nullptr);
}

std::u16string DazuriWide(const InlineWString& w) { return std::u16string(w.c_str(), std::size_t(w.size())); }

void DazuriQuad(GWLAB::GouraudSprite& q, float x0, float y0, float x1, float y1) {
  q.SetColour(0x58000000u);  // black, alpha 88
  q.SetPosition(x0, y0);
  q.SetSize(x1 - x0, y1 - y0);
  q.Draw();
}

}  // namespace

// The hooks are filled in from outside through this reference. Any of them may be empty, so the
// code here tests each one before calling it.
PeerServices& Peer() {
  static PeerServices services;
  return services;
}

// Lengths are bytes, not characters. The name is cut to 32 bytes first; shortening then keeps ten
// and adds dots, so "ABCDEFGHIJKL" becomes "ABCDEFGHIJ...".
std::string PingName(const std::string& name, bool shorten) {
  const std::string whole = name.substr(0, 32);
  if (!shorten) return whole;
  std::size_t n = whole.size() < 10 ? whole.size() : 10;
  // Nine ASCII letters followed by a two-byte character give a count of 9, so the cut moves to 11.
  // Eight letters and such a character give 8, and the cut at 10 already falls behind it.
  int ascii = 0;
  for (std::size_t i = 0; i < n; ++i) ascii += static_cast<unsigned char>(whole[i]) < 128 ? 1 : 0;
  // An odd count of one-byte characters among ten bytes means the tenth
  // starts a two-byte one: take its second byte too.
  if (n == 10 && (ascii % 2) == 1 && whole.size() > 10) n = 11;
  return whole.substr(0, n) + "...";
}

bool FitsChatLine(const char16_t* text) {
  std::int32_t width = 0, height = 0;
  FontManager::Instance().MeasureText(1, text, std::int32_t(kChatFitPointSize), &width, &height, 0, 0, false, 0, 0,
                                      1);
  // A text exactly kChatFitWidth wide does not fit.
  return width < kChatFitWidth;
}

// The result counts from 1, and the caller takes one off for the sprite index. A ping of 199 gives
// 1, 200 and 399 give 2, and 400 gives 3.
std::int32_t PingBall(std::int32_t ping) { return ping < 200 ? 1 : ping < 400 ? 2 : 3; }

// With three or more users the places are spread by index and first is ignored; with fewer, first
// picks one of two fixed places, and index and localSide are ignored.
PingPlaces PingPlacesFor(std::int32_t index, bool right, bool first, std::int32_t users, bool localSide) {
  const float r = HUD_screenBox().rightEdge2;
  PingPlaces p{};
  if (users >= 3) {
    // The step is a whole number: three users give 538 / 3 = 179, so index 2 has a = 358 and the
    // left side's values are 372, 399 and 339.
    const float a = float(index * std::int32_t(538 / users));
    p = right ? PingPlaces{r - 479 + a, r - 452 + a, r - 513 + a} : PingPlaces{a + 14, a + 41, a - 19};
    // The local user has no ball, so its name and those after it on that side move left by 34.
    if (localSide) p.ball -= 34, p.name -= 34, p.ping -= 34;
  } else if (right) {
    p = first ? PingPlaces{r - 422, r - 395, r - 456} : PingPlaces{r - 211, r - 184, r - 245};
  } else {
    p = first ? PingPlaces{71, 98, 38} : PingPlaces{283, 310, 249};
  }
  return p;
}

std::int32_t ChatOffset(std::int32_t side) { return DZ().chatOffset[side & 1]; }
std::int32_t ExitBlink() { return DZ().blink; }
std::int32_t WaitBall() { return DZ().waitBall; }

void LoadPingMeter() {
  DazuriSprites& s = DZ();
  static const char* const kBalls[3] = {"data2/gui/hud/PingMeter/state_ball01.fsh",
                                        "data2/gui/hud/PingMeter/state_ball02.fsh",
                                        "data2/gui/hud/PingMeter/state_ball03.fsh"};
  for (int i = 0; i < 3; ++i) DazuriImage(s.balls[i], kBalls[i]);
  const PeerServices& p = Peer();
  if (DazuriSession() && p.entryCount && p.entry) {
    std::int32_t n = p.entryCount();
    // The entry array and the sprites hold four, so further peers are not shown.
    if (n > 4) n = 4;
    PeerEntry entries[4];
    std::int32_t perSide[2] = {};
    for (std::int32_t i = 0; i < n; ++i) {
      p.entry(i, &entries[i]);
      // A peer may have another side value, such as 2, which must not index perSide.
      if (entries[i].side == 0 || entries[i].side == 1) ++perSide[entries[i].side];
    }
    for (std::int32_t i = 0; i < n; ++i) {
      const PeerEntry& e = entries[i];
      // Names are shortened only on a side of three or more. The test for 11 bytes keeps dots off
      // a name that already fits in ten.
      const bool shorten = e.side != 2 && perSide[e.side & 1] >= 3 && e.name.size() >= 11;
      s.nameTexts[i] = PingName(e.name, shorten);
      s.names[i].SetNarrow(s.nameTexts[i].c_str(), 1, kDazuriWhite, 14, false, 0, 0, 0, 0, 0);
      s.names[i].SetAlpha(0.55f);
      // This matches the width 0 just passed to SetNarrow, so DrawPingMeter rebuilds the name only
      // if it needs the other width.
      s.nameBoxWidth[i] = 0;
      s.pings[i].ResetText();
    }
  }
}

void ResetChat() {
  DazuriSprites& s = DZ();
  // Zero makes DrawChat start again from the bottom row, and the zero count below keeps it from
  // taking old lines for ones that have just gone.
  s.chatOffset[0] = s.chatOffset[1] = 0;
  s.chatCount[0] = s.chatCount[1] = 0;
}

void LoadAnnouncements() {
  DazuriSprites& s = DZ();
  DazuriImage(s.noticeBox, "data2/gui/hud/Announcement/ingame_textbox_top.fsh");
  s.noticeBox.SetPosition(549, 0);
  s.top.SetNarrow("", 0, kDazuriWhite, 12, false, 349, 0, 0, 0, 0);
  s.top.SetAlignX(2);
}

void LoadExitHint() {
  DazuriSprites& s = DZ();
  s.blinkDirection = 1, s.blink = 0;
  s.exitKey.SetNarrow("CTRL+L", 0, kDazuriWhite, 14, false, 60, 10, 0, 0, 0);
  s.exitWord.SetNarrow("EXIT", 0, 0x00c1dbffu, 14, false, 60, 10, 0, 0, 0);
}

void LoadWaitBox() {
  DazuriSprites& s = DZ();
  DazuriImage(s.waitBox, "data2/gui/hud/WaitResponse/common_msg.fsh");
  for (int i = 0; i < 4; ++i) {
    char file[80];
    // The file numbers start at 01, as waitBall starts at 1.
    std::snprintf(file, sizeof file, "data2/gui/hud/WaitResponse/network_ping_ball%02d.fsh", i + 1);
    DazuriImage(s.waitBalls[i], file);
  }
  const std::string wait = RMHUD::HUD_languageText(5000009) + " " + RMHUD::HUD_languageText(5000010) + " " + RMHUD::HUD_languageText(115);
  s.waitText.SetNarrow(wait.c_str(), 1, kDazuriWhite, 22, false, 751, 0, 0, 0, 0);
  s.waitText.SetAlignX(2);
  s.waitCounter = 0, s.waitBall = 1;
}

void Load() {
  LoadPingMeter();
  ResetChat();
  LoadAnnouncements();
  LoadExitHint();
  LoadWaitBox();
}

void ReleasePingMeter() {
  DazuriSprites& s = DZ();
  for (auto& b : s.balls) b.ReleaseTexture();
  for (auto& t : s.names) t.ReleaseTexture();
  for (auto& t : s.pings) t.ReleaseTexture();
}

void ReleaseAnnouncements() {
  DazuriSprites& s = DZ();
  s.noticeBox.ReleaseTexture();
  // The centre, ticker and on-screen texts have no loading step: their draw functions set them
  // anew each time. Their textures are still released here.
  for (GWLAB::StringSprite* t : {&s.top, &s.centre, &s.tickerName, &s.tickerMessage, &s.onScreen}) t->ReleaseTexture();
}

void ReleaseChat() {
  for (auto& t : DZ().chat) t.ReleaseTexture();
}

void ReleaseExitHint() {
  DZ().exitKey.ReleaseTexture();
  DZ().exitWord.ReleaseTexture();
}

void ReleaseWaitBox() {
  DazuriSprites& s = DZ();
  s.waitText.ReleaseTexture();
  s.waitBox.ReleaseTexture();
  for (auto& b : s.waitBalls) b.ReleaseTexture();
}

// Offsets and counters are not touched here; Load puts them back to their starting values.
void Release() {
  ReleasePingMeter();
  ReleaseAnnouncements();
  ReleaseChat();
  ReleaseExitHint();
  ReleaseWaitBox();
}

// Two passes are needed, because a place depends on how many peers the whole side has and on where
// the local one stands among them.
void DrawPingMeter() {
  const PeerServices& p = Peer();
  if (!DazuriSession() || !p.entryCount || !p.entry) return;
  DazuriSprites& s = DZ();
  std::int32_t n = p.entryCount();
  if (n > 4) n = 4;
  PeerEntry entries[4];
  std::int32_t perSide[2] = {}, local = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    p.entry(i, &entries[i]);
    if (entries[i].side == 0 || entries[i].side == 1) ++perSide[entries[i].side];
    if (entries[i].local) local = i;
  }
  // Nothing is drawn for anyone when there is no local entry, when it is on side 2, or when the
  // setup mode is 0.
  if (local < 0 || entries[local].side == 2 || (p.setupMode && p.setupMode() == 0)) return;
  bool firstOfSide[2] = {true, true};
  // Counts only the peers drawn, while perSide also counts the unconnected ones. When a peer
  // drops, the spacing therefore stays and the names after it move up one place.
  std::int32_t drawnOfSide[2] = {};
  for (std::int32_t j = 0; j < n; ++j) {
    const PeerEntry& e = entries[j];
    if (e.side != 0 && e.side != 1) continue;
    if (!e.connected) continue;
    const std::int32_t side = e.side;
    const bool localSide = side == entries[local].side && j >= local;
    // The -1 keeps the local user from getting a ball or a ping text; a negative ping from the
    // hook does the same for a peer.
    const std::int32_t ping = j == local ? -1 : e.ping;
    const std::int32_t users = perSide[side];
    const PingPlaces at = PingPlacesFor(drawnOfSide[side], RMHUD::IsRightSide(side), firstOfSide[side], users, localSide);
    ++drawnOfSide[side];
    firstOfSide[side] = false;
    if (ping >= 0) {
      RMHUD::HUD_drawAt(s.balls[PingBall(ping) - 1], "pingBall", at.ball, 1168);
      const std::int32_t type = p.connectionType ? p.connectionType(j) : 0;
      // Only types 1 and 2 get a text, such as "D 85" or "R 85"; other types show the ball alone.
      if (p.connectionDetail && p.connectionDetail() && (type == 1 || type == 2)) {
        char text[24];
        std::snprintf(text, sizeof text, "%s %d", type == 1 ? "D" : "R", int(ping));
        s.pings[j].SetNarrow(text, 0, kDazuriWhite, 14, false, 34, 0, 0, 0, 0);
        s.pings[j].SetAlignX(1);
        s.pings[j].SetAlpha(0.6f);
        RMHUD::HUD_drawAt(s.pings[j], "pingText", at.ping, 1174);
      }
    }
    const std::int32_t box = users >= 3 ? 5 : 0;
    // Names are loaded with box 0, so a side of three or more rebuilds each of its names once, at
    // the first draw. The alpha is then set again on the rebuilt sprite.
    if (box != s.nameBoxWidth[j]) {
      s.nameBoxWidth[j] = box;
      s.names[j].SetNarrow(s.nameTexts[j].c_str(), 1, kDazuriWhite, 14, false, box, 0, 0, 0, 0);
      s.names[j].SetAlpha(0.55f);
    }
    RMHUD::HUD_drawAt(s.names[j], "pingName", at.name, 1173);
  }
}

void DrawChat() {
  if (!DazuriSession()) return;
  DazuriSprites& s = DZ();
  const HudScreenBox& b = HUD_screenBox();
  for (std::int32_t side = 0; side < 2; ++side) {
    ChatLists::View view = ChatLists::Get().Lock(side);
    // A side whose list gives no view is left out of this frame, and its offset and count stay as
    // they were.
    if (!view) continue;
    const std::int32_t bottom = std::int32_t(b.bottomEdge2 - 171.0f);
    const float x = RMHUD::IsRightSide(side) ? float(std::int32_t(b.rightEdge2 - 480.0f)) : 19.0f;
    std::int32_t& offset = s.chatOffset[side];
    if (offset == 0) offset = bottom;
    // When lines leave the top of the list, the start moves down by their rows so that the rest
    // stay where they were. Going from three lines to two adds 24, which puts the old second line,
    // now first, back at its own y.
    if (view->count < s.chatCount[side]) offset += 24 * (s.chatCount[side] - view->count);
    s.chatCount[side] = view->count;
    if (offset > bottom) offset = bottom;
    // A line that wraps (a long notice) takes the rows it needs: the next
    // line goes below them, not over its second row.
    std::int32_t y = offset;
    for (std::int32_t i = 0; i < view->count; ++i) {
      // A line that would start below the bottom row is not drawn yet. With one line at the
      // bottom, the second starts 24 too low, so twelve draws raise the list by 2 each and the
      // next one shows it.
      if (y > bottom) {
        offset -= 2;  // new lines slide up
        break;
      }
      const ChatLine& line = view->lines[i];
      // A new line fades in: age 5 gives 127, and from age 10 on it stays at 255.
      const std::int32_t alpha = line.age > 10 ? 255 : line.age * 255 / 10;
      // Both sides use the same sprites, so each line must be set and drawn before the other side
      // takes its turn.
      GWLAB::StringSprite& t = s.chat[i];
      t.Set(1, line.text.c_str(), line.colour & 0xffffffu, 20, true, 433, 0, 0, 1, 1);
      t.SetAlpha(float(alpha) / 255.0f);
      RMHUD::HUD_drawAt(t, "chatLine", x, float(y));
      // The height is rounded to the nearest whole number, with 24 as the least: a height of 47.6
      // takes 48.
      y += std::max<std::int32_t>(24, std::int32_t(t.GetHeight() + 0.5f));
    }
    // The view's lock is left here, when the last copy goes.
  }
  // The chat's entry line while it is open.
  if (ChatSystem::ChatManager* chat = ChatSystem::ChatManager::Current(); chat && chat->IsOpen())
    chat->Layout(chat->LocalSide());
}

// The top notice is drawn even while paused; the centre message and the ticker are not.
void DrawAnnouncements(bool paused) {
  DazuriSprites& s = DZ();
  NoticeBoard& board = NoticeBoard::Get();
  const HudScreenBox& b = HUD_screenBox();
  if (const NoticeSlot* top = board.CurrentA()) {
    if (top->first.size()) {
      if (top->image == 1) RMHUD::HUD_drawAt(s.noticeBox, "noticeBox", 549, 0);
      s.top.Set(0, DazuriWide(top->first).c_str(), kDazuriWhite, 12, false, 349, 0, 0, 0, 0);
      s.top.SetAlignX(2);
      RMHUD::HUD_drawAt(s.top, "topNotice", 607, 2);
    }
  }
  if (paused) return;
  if (const NoticeSlot* c = board.CurrentC()) {
    if (c->first.size()) {
      s.centre.Set(1, DazuriWide(c->first).c_str(), 0x00ddddddu, 20, false, 0, 0, 0, 0, 0);
      // The 8 is a margin of 4 on either side of the text, which is why the text is drawn at x + 4
      // and y + 4.
      const float w = s.centre.GetWidth() + 8.0f;
      const float x = float(std::int32_t((b.rightEdge2 - w) * 0.5f)), y = float(std::int32_t(b.bottomEdge2 * 0.25f));
      DazuriQuad(s.centreQuad, x, y, x + w, y + s.centre.GetHeight() + 8.0f);
      RMHUD::HUD_drawAt(s.centre, "centreMessage", x + 4, y + 4);
    }
  }
  if (const NoticeSlot* t = board.CurrentD()) {
    if (t->second.size()) {
      const std::uint32_t elapsed = DazuriNow() - t->start;
      const PeerServices& p = Peer();
      const float left = p.gameMode && p.gameMode() == 1 ? 41.0f : 22.0f;
      s.tickerName.Set(1, DazuriWide(t->first).c_str(), 0x00ffff00u, 20, false, 0, 0, 0, 0, 0);
      s.tickerMessage.Set(1, DazuriWide(t->second).c_str(), 0x00ddddddu, 20, false, 0, 0, 0, 0, 0);
      const float nameWidth = s.tickerName.GetWidth();
      float pp = float(elapsed) / 9000.0f;
      // Stopping at 0.99 keeps 1 - pp above zero, as it is a divisor below.
      if (pp >= 1.0f) pp = 0.99f;
      const float room = 566.0f - left - nameWidth;
      const float mw = s.tickerMessage.GetImageWidth();
      // pp and q are the left and right edges of the part of the message shown, as fractions of
      // its width. At the start, with room 444 and a message 888 wide, they are 0 and 0.5, so the
      // first half shows. An empty message takes 1 and avoids the division by zero.
      float q = mw > 0 ? pp + room / (mw * (1.0f - pp)) : 1.0f;
      if (q > 1.0f) q = 1.0f;
      DazuriQuad(s.tickerQuad, left, 20, 578, s.tickerMessage.GetHeight() + 28.0f);
      s.tickerMessage.SetTexCoords(pp, 0, q, 1);
      // The sprite is narrowed to the same fraction as the texture, so the letters are not
      // stretched.
      s.tickerMessage.SetScale(q - pp, 1);
      RMHUD::HUD_drawAt(s.tickerName, "tickerName", left + 4, 24);
      RMHUD::HUD_drawAt(s.tickerMessage, "tickerMessage", left + nameWidth + 8, 24);
    }
  }
}

void DrawExitHint(bool paused) {
  if (paused || !DazuriSession()) return;
  DazuriSprites& s = DZ();
  const PeerServices& p = Peer();
  const HudScreenBox& b = HUD_screenBox();
  const std::uint32_t now = DazuriNow(), exitAt = p.earlyExitTime ? p.earlyExitTime() : 0xffffffffu;
  auto place = [&] {
    const float y = b.bottomY - s.exitKey.GetHeight() - 3.0f;
    s.exitKey.SetAlignX(1);
    s.exitWord.SetAlignX(0);
    RMHUD::HUD_drawAt(s.exitKey, "exitKey", b.bottomCentreX - 60.0f, y);
    RMHUD::HUD_drawAt(s.exitWord, "exitWord", b.bottomCentreX + 4.0f, y);
  };
  // Compared as differences, so that the tick count's wrap does not turn
  // an exit time just passed into one far ahead.
  const std::int32_t since = std::int32_t(now - exitAt);
  // Once blink is above zero this holds without the exit time, so the hint stays up after the five
  // seconds have passed.
  if ((p.earlyExitTime && since > 0) || s.blink > 0) {
    if (since >= 0 && since < 5000) {
      // The step is per draw, not per millisecond. From 0, the 22nd step reaches 264 and is held
      // at 255; 22 more lead down to -9, held at 0, and it turns again.
      s.blink += s.blinkDirection * 12;
      if (s.blink >= 256) s.blink = 255, s.blinkDirection = -1;
      if (s.blink < 0) s.blink = 0, s.blinkDirection = 1;
    } else {
      s.blink = 255;
    }
    s.exitKey.SetColour(kDazuriWhite);
    s.exitWord.SetColour(kDazuriWhite);
    place();
  }
  if (p.noPausesLeft && p.noPausesLeft()) {
    // This also keeps the condition above true on later draws, until LoadExitHint sets blink back
    // to 0.
    s.blink = 255;
    s.exitKey.SetAlpha(1.0f);
    s.exitWord.SetAlpha(1.0f);
    place();
  }
}

void DrawWaitBox() {
  DazuriSprites& s = DZ();
  const HudScreenBox& b = HUD_screenBox();
  ++s.waitCounter;
  const float x = b.centreX - 403.0f, y = b.midTop + 177.0f;
  RMHUD::HUD_drawAt(s.waitBox, "waitBox", x, y);
  RMHUD::HUD_drawAt(s.waitText, "waitText", x + 30, y + 11);
  // Each ball stays for 45 draws. The remainder is taken before adding one, so 1 goes to 2 and 4
  // goes back to 1.
  if (s.waitCounter >= 45) {
    s.waitBall = s.waitBall % 4 + 1;
    s.waitCounter = 0;
  }
  RMHUD::HUD_drawAt(s.waitBalls[s.waitBall - 1], "waitBall", x + 329, y + 40);
}

void DrawOnScreenMessage() {
  const OnScreenMessage& m = OnScreenMessage::Instance();
  if (m.Kind() == 0 || m.Text().empty()) return;
  GWLAB::StringSprite& t = DZ().onScreen;
  // The alpha of the colour is not drawn, as the chat lines' is not.
  t.Set(1, platform::Utf8ToUtf16(m.Text()).c_str(), m.Colour() & 0xffffffu, 20, false, 0, 0, 0, 0, 0);
  t.RebuildTexture();  // its width now, not the last text's
  // X is the middle of the message, so half the width is taken off, and the result is cut to a
  // whole pixel.
  RMHUD::HUD_drawAt(t, "onScreenMessage", float(std::int32_t(m.X() - t.GetWidth() * 0.5f)), m.Y());
}

// While no peer is awaited the counter stands still, so the ball carries on from where it stopped.
void DrawWaitBoxWhileWaiting() {
  const PeerServices& p = Peer();
  if (p.waitingForPeer && p.waitingForPeer()) DrawWaitBox();
}

}  // namespace DazuriHud
