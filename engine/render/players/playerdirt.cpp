// Player dirt: the event listener, AddDirt and the texture update.
#include "engine/render/players/playerdirt.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/worldsetup.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/setpieces/indicators.h"

#include <cstring>

namespace RenderManager {

namespace {

std::int32_t MatchEntry(const void* player)
{
    return player ? INDICATOR_getPlayerSlot(static_cast<const Player*>(player)) : -1;
}

DirtPlayerEntry g_entryOf = &MatchEntry;

}  // namespace

// Null puts the match lookup back, so the handler can call g_entryOf without a null check.
void SetDirtPlayerEntry(DirtPlayerEntry lookup) { g_entryOf = lookup ? lookup : &MatchEntry; }

void DIRT_STATE_DESC::AddDirt()
{
    // Both values are drawn before any test: the low three bits of the first pick the word, the
    // second is for the variant.
    const std::uint32_t a = PRES_next(PRES_FRAME);
    const std::uint32_t b = PRES_next(PRES_FRAME);
    std::int32_t& w = words[a & 7];
    const std::int32_t level = (w >> 2) & 3;
    // The variant is set while the level is 0 and kept afterwards. With b % 3 = 2, a word of 0
    // becomes 2, then 6 at level 1; the next hit makes it 10 at level 2, where it stays.
    if (level == 0) w = (w & ~3) | std::int32_t(b % 3);
    if (level >= 2) return;
    w = (w & ~0xc) | ((level + 1) << 2);
}

float DirtChance(std::int32_t event, std::int32_t flag, bool rain)
{
    float c = 0.0f;
    switch (event) {
    case 22:
    case 126: c = 0.8f; break;
    case 75:
    case 81: c = 0.5f; break;
    case 121: c = flag == 0 ? 1.0f : 0.0f; break;
    case 136: c = 1.0f; break;
    default: break;
    }
    return rain ? c * 2.0f : c;
}

void rmplayerdirt_EventHandler(std::int32_t event, const void* payload)
{
    DirtEventPayload p{};
    // A payload must hold at least sizeof p bytes. Null leaves p zeroed, so its null player stops
    // any dirt below.
    if (payload) std::memcpy(&p, payload, sizeof p);
    const bool rain = Settings::Instance().GetInt("OPTIONS/WEATHER") == 1;
    const float c = DirtChance(event, p.flag, rain);
    // Both draws happen whatever the outcome, so that the frame stream moves
    // alike whether or not a kit gets dirty.
    const std::uint32_t r = PRES_next(PRES_FRAME);
    // The chance is scaled to 50, not 100: 0.8 means 40 of 100 values dry and 80 in rain. Event
    // 136 in rain reaches 100, which r % 100 cannot fail.
    if (c > 0.0f && float(r % 100u) < c * 50.0f && p.player) {
        const std::int32_t entry = g_entryOf(p.player);
        // Only the 22 players have kits that get dirty.
        if (entry >= 0 && entry < 22) {
            WV_PLAYER_DEF& def = WV_world().player[entry];
            auto* state = reinterpret_cast<DIRT_STATE_DESC*>(def.dirt);
            state->AddDirt();
            // This comes after AddDirt so that the textures are given the new words.
            UpdatePlayerDirtTextures(entry, def);
        }
    }
    PRES_next(PRES_FRAME);
}

void InitPlayerDirt()
{
    if (Settings::Instance().GetInt("USER_DEFINED_PLAYERS_OFF") == 1) return;
    for (std::int32_t id : {81, 22, 136, 75, 121, 126}) EVENTBUS_register(id, id == 121 ? 68 : 76, &rmplayerdirt_EventHandler);
}

void UpdatePlayerDirtTextures(std::int32_t entryIndex, const WV_PLAYER_DEF& entry)
{
    wv_applyPlayerDirt(entryIndex, entry);
}

}  // namespace RenderManager
