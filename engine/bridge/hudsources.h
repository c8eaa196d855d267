#pragma once
// What the HUD reads of the running match through the bridge: the users'
// names of the client's match record for the name tags, the local user and
// his mouse, the pad's control 7, whether a replay, the highlight reel, a
// scripted sequence or a choreography queue runs, and the beginner help's
// inputs (the record's beginner flag, the local team, the play state, the
// teams' attack and direction flags and who has the ball), and the drawing
// of the client's images.
#include "engine/bridge/net/peersession.h"
#include "engine/hud/elements/dazuri.h"
#include "engine/interface/parmatch.h"

#include <cstdint>

namespace GWC {

// The record's users (0..6), a user's name (null outside them) and the
// session's entries: each named user of the record stands for his entry
// (the engine keeps no peer entries of its own), at most four.
std::int32_t HudUserCount(Tarn::CParMatch const* record);
char const* HudUserName(Tarn::CParMatch const* record, std::int32_t user);
std::int32_t HudSessionEntries(Tarn::CParMatch const* record);
bool HudEntryActive(Tarn::CParMatch const* record, std::int32_t entry);

// Whether the key of the beginner help's code is down in the last keyboard
// state polled (false for a code outside the state).
bool HudKeyHeld(std::int32_t code);
// Whether the beginner help's mouse code is pressed in the last mouse state
// polled: 0 left, 1 right, 2 middle, 5 the wheel (turned since its last
// reset); other codes never.
bool HudMouseButton(std::int32_t code);

// The HUD's client sprite draw: the item of the client's image table at
// (x, y) in white at alpha (0..1); count is the tutorial panel's rows.
void HudClientSpriteDraw(std::int32_t item, std::int32_t group, float x, float y, float alpha, std::int32_t count);

// The online overlays' view of the peer play session: an online session
// with a record; its peers in order (name, side, present, the ping
// monitor's average latency, local); whether a peer's pause holds the
// match (the wait box).
bool HudOnlineSession(MPPS::DakMppsImpl const& session);
bool HudPeerEntry(MPPS::DakMppsImpl& session, std::int32_t i, DazuriHud::PeerEntry* out);
// The exit hint's early-exit time on the clock `now` reads: the tick the
// session's quit timer reached its limit, or, while it runs, the tick it
// will (now plus what is left).
std::uint32_t HudEarlyExitTime(MPPS::DakMppsImpl const& session, std::uint32_t now);

// Points the HUD's sources at the match factory's current record and the
// live match.
void InstallHudMatchSources();

}  // namespace GWC
