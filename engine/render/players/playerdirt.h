#pragma once
// Player dirt: match events may add a level of dirt to a random region of
// the involved player's kit, drawn from the synchronised match stream so
// every peer dirties the same kits; the kit's dirt textures follow.
#include <cstdint>

struct WV_PLAYER_DEF;

namespace RenderManager {

// Eight words a player: bits 0-1 the overlay variant (0 to 2), bits 2-3 the
// level (0 clean, 1, 2). Regions 1, 3, 7 and 0 are shown.
struct DIRT_STATE_DESC {
    std::int32_t words[8];
    void AddDirt();
};

// The payload of the dirt events: the player involved (null when none),
// and for event 121 a flag word.
struct DirtEventPayload {
    const void* player;
    std::int32_t flag;
};

// The chance of an event (0 for none), doubled in rain; the flag word only
// matters for event 121.
float DirtChance(std::int32_t event, std::int32_t flag, bool rain);

void rmplayerdirt_EventHandler(std::int32_t event, const void* payload);
// Registers the listener for events 81, 22, 136, 75, 121 and 126 unless
// "USER_DEFINED_PLAYERS_OFF" is 1.
void InitPlayerDirt();
void UpdatePlayerDirtTextures(std::int32_t entryIndex, const WV_PLAYER_DEF& entry);

// The world entry (side × 11 + slot) of an event's player, -1 when none;
// the match's lookup by default.
using DirtPlayerEntry = std::int32_t (*)(const void* player);
void SetDirtPlayerEntry(DirtPlayerEntry lookup);

}  // namespace RenderManager
