#pragma once
// The online overlays of a match against other players' engines: the ping
// meter (a coloured ball, name and ping of every connected user), each
// side's last chat lines, the notices (top notice, centre message and the
// scrolling ticker), the early-leave hint and the box shown while the match
// waits for a dropped peer. Render thread only.
#include <cstdint>
#include <string>

namespace DazuriHud {

// One user of the play session.
struct PeerEntry {
  std::string name;
  std::int32_t side = 2;  // 2: no side
  bool connected = false;
  std::int32_t ping = 0;  // milliseconds
  bool local = false;
};

// What the overlays read of the peer play session; a null `exists` (or one
// answering false) means there is none.
struct PeerServices {
  bool (*exists)() = nullptr;
  std::int32_t (*entryCount)() = nullptr;
  bool (*entry)(std::int32_t i, PeerEntry* out) = nullptr;
  std::int32_t (*connectionType)(std::int32_t user) = nullptr;  // 1 direct, 2 relay
  bool (*connectionDetail)() = nullptr;
  std::int32_t (*setupMode)() = nullptr;  // 0: offline
  std::int32_t (*gameMode)() = nullptr;
  // Milliseconds of the session's clock: when leaving early is allowed, and now.
  std::uint32_t (*earlyExitTime)() = nullptr;
  std::uint32_t (*now)() = nullptr;
  bool (*noPausesLeft)() = nullptr;
  bool (*waitingForPeer)() = nullptr;
};
PeerServices& Peer();

// Every overlay's load and release; the HUD manager calls the parts in
// its own order.
void Load();
void Release();
void LoadPingMeter();
void ResetChat();
void LoadAnnouncements();
void LoadExitHint();
void LoadWaitBox();
void ReleasePingMeter();
void ReleaseAnnouncements();
void ReleaseChat();
void ReleaseExitHint();
void ReleaseWaitBox();
// The HUD manager draws these in its frame's order: the notices (they
// stop after the top notice while paused), the exit hint (with a session),
// the wait box while the session waits for a peer. The chat lines are the
// chat overlay's (DrawChat).
void DrawWaitBoxWhileWaiting();
// Drawn by the HUD manager with the name bars, outside replays, pauses and
// the presentation's sequences; needs a session.
void DrawPingMeter();
void DrawChat();
void DrawAnnouncements(bool paused);
void DrawExitHint(bool paused);
void DrawWaitBox();
// The match flow's centred text line (OnScreenMessage) while its kind is
// not 0, centred on its position.
void DrawOnScreenMessage();

// The name the ping meter shows: shortened to 10 bytes (11 when that would
// cut a two-byte character) and "..." on a side with three or more users.
std::string PingName(const std::string& name, bool shorten);
// The ball of a ping: 1 below 200 ms, 2 below 400, 3 from 400 on.
std::int32_t PingBall(std::int32_t ping);
// One user's places: ball, name and ping-text x.
struct PingPlaces {
  float ball, name, ping;
};
PingPlaces PingPlacesFor(std::int32_t index, bool right, bool first, std::int32_t usersOnSide, bool localSide);
// Whether a chat text fits one line: narrower than kChatFitWidth units when
// measured in font 1 at kChatFitPointSize. Nothing in the HUD asks it; the
// chat lines wrap at their own width.
constexpr float kChatFitPointSize = 10.0f;
constexpr std::int32_t kChatFitWidth = 200;
bool FitsChatLine(const char16_t* text);
// A side's chat scroll offset (tests).
std::int32_t ChatOffset(std::int32_t side);
// The exit hint's blink value and the wait box's ball (tests).
std::int32_t ExitBlink();
std::int32_t WaitBall();

}  // namespace DazuriHud
