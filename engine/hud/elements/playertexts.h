#pragma once
// The HUD's player texts, built once a match scene: per pitch slot (team x
// 11 + on-pitch index) the player's display name and shirt number as text
// shapes, the two scoreboard team names, and the two draw queues of
// positioned text lines and text boxes; beside them the player badge table
// (card flags, two-line names and their parts, a team-name shape per team)
// that the name bars read. Render thread only.
#include "engine/platform/util/strings.h"

#include <cstdint>

struct PLAYER_DATA_T;

namespace RenderManager {
class StringShape;
class TextShapePool;
}  // namespace RenderManager

namespace RMHUD {

constexpr std::int32_t kHudTextPoolShapes = 140;
constexpr std::int32_t kHudTextLines = 96;
constexpr std::int32_t kHudTextBoxes = 32;
constexpr std::int32_t kPitchSlots = 22;

// The name the HUD shows for a player: his display name, or his name when
// the display name is empty.
const char* HUD_displayName(const PLAYER_DATA_T& player);
// The on-pitch player of a team at an on-pitch index (counting in list
// order only the players whose position code is below 32); none past them.
PLAYER_DATA_T* HUD_pitchPlayer(std::int32_t team, std::int32_t index);

struct HudTextLine {
    float x = 0, y = 0;
    std::int32_t words[2] = {};
    std::uint32_t colour = 0;
    RenderManager::StringShape* shape = nullptr;
};
struct HudTextBox {
    InlineString text;
    float x = 0, y = 0;
    std::uint32_t colour = 0;
    std::int32_t width = 0, height = 0, align = 0;
};

void HudText_init();
void HudText_buildPlayerTexts();
void HudText_setScoreboardNames();
// Null for a slot outside the 2 x 11, an absent player or an exhausted pool.
RenderManager::StringShape* HudText_nameText(std::int32_t team, std::int32_t index);
RenderManager::StringShape* HudText_numberText(std::int32_t team, std::int32_t index);
RenderManager::StringShape* HudText_scoreboardName(std::int32_t side);
RenderManager::TextShapePool* HudText_pool();
// False when the queue is full (or not created).
bool HudText_queueLine(const HudTextLine& line);
bool HudText_queueBox(const HudTextBox& box);
std::int32_t HudText_queuedLines();
std::int32_t HudText_queuedBoxes();
void HudText_drawQueued();
void HudText_release();

// --- Player badge table --------------------------------------------------------
struct PlayerBadge {
    std::uint8_t worldEleven = 0, season2011 = 0, season2010 = 0, worldCup = 0, twoLine = 0, legendary = 0;
    RenderManager::StringShape* nameParts[2] = {};
};
// The entry of side x 11 + slot; slots outside 0..21 read a blank entry.
PlayerBadge& PlayerBadges(std::int32_t pitchSlot);
RenderManager::StringShape* PlayerBadges_teamName(std::int32_t team);
// Fills the table for the players on the pitch (shapes from the text-shape
// pool); RefreshPlayerBadges rewrites one pitch slot after its player
// changed, with that slot's name and number texts.
void InitPlayerBadges();
void RefreshPlayerBadges(std::int32_t pitchSlot);
void ReleasePlayerBadges();

}  // namespace RMHUD
