#pragma once
// Routines around the visual world record: a player's descriptor slot, the
// kit style setters that turn style codes into the one-hot flags the player
// shaders read, the default and generic kits, the number colour banks, the
// crowd animation (three groups cycling frame codes, calm or roused by the
// crowd-mood event) and the weather and lighting lookups.
#include <cstdint>

#include "engine/render/world/worlddef.h"

std::int32_t WV_findPlayerSlot(std::int32_t side, std::int32_t playerId);
void WV_setSleeveStyle(WV_PLAYER_DEF* p, std::int32_t style);
void WV_setAccessory(std::int32_t value, WV_PLAYER_DEF* p, std::int32_t accessoryType);
WV_PLAYER_DEF* WV_setSockStyle(WV_PLAYER_DEF* p, std::int32_t sockType);
WV_PLAYER_DEF* WV_setCollarStyle(WV_PLAYER_DEF* p, std::int32_t collarType);
void WV_setDefaultKit(WV_KIT_DEF* kit);
void WV_setGenericKit(WV_KIT_DEF* kit);
void WV_setGenericKits(WV_KIT_DEF* home, WV_KIT_DEF* away);
// The start of the 22-id bank holding a number colour id; 0 in none.
std::int32_t WV_numberColourBank(std::int32_t id);

// One crowd channel: a frame list shared by the four channels of its set.
struct CrowdFrameChannel {
    const std::int32_t* frames;
    std::int32_t frameCount;
    float rate;
    float time;
};
enum : int { WV_CROWD_SET_A = 0, WV_CROWD_SET_B, WV_CROWD_SET_C, WV_CROWD_SET_D, WV_CROWD_SET_E, WV_CROWD_SETS };
// Channel 4 x set + j.
CrowdFrameChannel& WV_crowdChannel(int set, int j);
// The set each crowd group shows (the crowd set-up gives A, B and D).
void WV_setCrowdGroupSource(int group, int set);
int WV_crowdGroupSource(int group);
// The speed of the crowd animation: the script engine's crowd rate while a
// script plays, else 1.
using WV_CrowdSpeedSource = float (*)();
void WV_setCrowdSpeedSource(WV_CrowdSpeedSource source);
void WV_updateCrowdFrames();
void WV_onCrowdMood(std::int32_t id, const void* payload);
void WV_onCaptureEvent(std::int32_t id, const void* payload);
bool WV_crowdAnimRunning();
// Registers the crowd-mood (except in practice mode) and capture listeners.
void WV_registerCrowdListeners();

std::int32_t WV_getModelLightType();
bool WV_isRaining();
// The light type of a stadium light type in dry weather (0) or rain (1);
// outside the table the light type as given.
std::int32_t WV_lightTypeForWeather(std::int32_t weather, std::int32_t lightType);
