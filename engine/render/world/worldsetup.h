#pragma once
// The visual world's set-up from the game database and the settings store,
// the kits and the people, and its per-frame update from the match. What
// the set-up reads of the match, the presentation and the camera comes
// through WV_Services, which the back end installs (the default answers as
// an empty match would).
#include "engine/render/world/worlddef.h"

#include <cstdint>

// A line-up player as the appearance set-up reads it.
struct WV_LineupPlayer {
    std::int32_t key = 0;
    std::int32_t outfield = 1;
    std::int32_t accessories[11][2] = {};  // (kind, value)
    std::int32_t eyeColour = 1, eyeBrow = 0, lodHair = 0, sockType = 1, jerseyNumber = 0;
    std::int32_t cleatType = 0, cleatId = 0;
    std::int32_t weightKg = 72, heightCm = 183, afterWeight = 2;
    char shortName[96] = {};
    char fullName[96] = {};
    std::int32_t headAsset = 0;
    std::int32_t hairWord = 0;
    std::int32_t dbHeadType = 0, dbHairType = 0, dbSpare = 0, dbHairColour = 0, dbNextWord = 0;
    std::uint8_t noStarHead = 0;
    std::int32_t sideburns = 0, facialHairColour = 0, facialHairType = 0, skinType = 0, skinTone = 1;
    std::int32_t sleeveCode = 0;  // 1 long sleeves
};

// The pitch record of the match.
struct WV_PitchRecord {
    float width = 680.0f, length = 1050.0f;
    float halfLength = 525.0f;
    float margin = 8.0f;
    float measures[5] = {};
    float goalGeometry[6] = {};
};

class WV_Services {
public:
    virtual ~WV_Services() = default;
    // Match set-up and line-ups.
    virtual std::int32_t TeamId(int side);
    virtual std::int32_t TeamRecordFirstWord(int side);
    virtual char const* TeamName(int side);
    virtual int LineupCount(int side);
    // The line-up slot's player, or (key != 0) the player with that key.
    virtual bool LineupPlayer(int side, int slot, WV_LineupPlayer* out);
    virtual bool FindPlayer(int side, std::int32_t key, WV_LineupPlayer* out);
    virtual std::int32_t LineupKey(int side, int slot);
    virtual bool LineupGoalkeeper(int side, int slot);
    virtual std::int32_t CaptainKey(int side);
    virtual void SetCaptainKey(int side, std::int32_t key);
    virtual std::int32_t RefereeHeadId() { return 0; }
    virtual std::int32_t BallModel() { return 0; }
    virtual std::int32_t AdboardSet() { return 0; }
    virtual std::int32_t Banner(int side, bool* custom);
    virtual std::int32_t ScreenDistance() { return 0; }
    virtual WV_PitchRecord Pitch() { return {}; }
    virtual std::int32_t GameType() { return 0; }
    virtual std::int32_t GameMode() { return 0; }
    virtual std::int32_t MatchPhase() { return 0; }
    virtual std::int32_t RestartType() { return 0; }
    // One of the practice modes 30 to 34 runs.
    virtual bool PracticeModes30To34() { return false; }
    virtual std::int32_t PresentationState() { return 0; }
    virtual std::int32_t Score(int /*side*/) { return 0; }
    virtual std::int32_t MatchSeconds() { return 0; }
    // In an online replay with a live timeline: the seconds and both scores
    // of the replay's current record; false outside one.
    virtual bool OnlineReplayClock(std::int32_t* /*seconds*/, std::int32_t* /*home*/, std::int32_t* /*away*/)
    {
        return false;
    }
    // A non-interactive sequence plays (cut scenes, presentations).
    virtual bool NonInteractiveSequence() { return false; }
    // Tells the person's actor of a player event in online play (the ball
    // for person 22, a line-up player below, an official above).
    virtual void TellActor(std::int32_t /*person*/, std::int32_t /*set*/) {}
    // The camera of the frame and the positions of the frame record:
    // 22 players (home first), the three officials, the ball and its
    // rotation quaternion (x, y, z, w).
    virtual void Camera(WV_CAMERA* camera);
    virtual void FramePositions(float (*people)[3], float* ball, float* ballQuaternion);
    // The HUD redraws the element of a person entry after it was refilled.
    virtual void RefreshPersonElement(std::int32_t /*entry*/) {}
};
void WV_setServices(WV_Services* services);
WV_Services& WV_services();

// Gives a snapshot made from an eye and a target the angles that look from
// its position at its target with no roll, as the camera record carries
// them: rotation[0] the heading, rotation[1] the pitch (radians, negated as
// the match frame negates them back).
void WV_aimCamera(WV_CAMERA* camera);

// The settings key "PLAYING_SAVED_HIGHLIGHTS" is non-zero.
bool WV_playingSavedHighlight();

void wv_readProductId();
void WV_initForBEFromDB();
void WV_initForBE();
void wv_setStadiumAndLighting();
std::int32_t wv_getWeather();
void wv_setPitchScaling(bool toFieldSize);
void WV_update();
void wv_refreshDirtyPlayers();
void wv_resetScreenTransform();
void wv_initCrowdAnimation();
bool wv_tunnelEnabled();

// The light type of weather w and lighting index i.
std::int32_t WV_lightTypeOf(std::int32_t weather, std::int32_t index);

// Kits and people.
namespace GWLAB {
class DbRows;
}
// The kit's colours, placements and number colours from a "teamkits" row.
void wv_readKitColumns(std::int32_t teamId, GWLAB::DbRows const& rows, int row, WV_KIT_DEF* kit);
std::int32_t wv_loadKit(WV_KIT_DEF* kit, WV_KIT_DEF const* fallback, std::int32_t teamId, std::int32_t kitType);
void wv_setGoalieGenericKit(WV_KIT_DEF* kit, WV_KIT_DEF const* reference);
void wv_loadColourTable();
void wv_setPlayerInfo(WV_PLAYER_DEF* entry, bool refreshScene, std::int32_t playerKey, bool fromSavedHighlight);
void wv_setPlayerScale(WV_PLAYER_DEF* entry);
// Hands an entry's dirt words to the texture manager for the kit's dirt
// textures, unless a user-defined scene is in use and no player node has
// registered a render item for the entry.
void wv_applyPlayerDirt(std::int32_t entryIndex, WV_PLAYER_DEF const& entry);
void wv_setFontPlacement(WV_PLAYER_DEF* entry);
// The client's person callback (person, object, set); null removes it.
using WV_PersonCallback = void (*)(std::int32_t person, void* object, std::int32_t set);
void wv_setPersonCallback(WV_PersonCallback callback);
void wv_onPlayerEvent(std::int32_t set, std::int32_t person, void* object);
// The clock and radar-clock flags and the shown time and score of a frame.
void wv_updateHighlightFlags();

// The scene-refresh request flag (served by the match frame).
extern bool g_wvSceneRefresh;
void WV_requestSceneRefresh();
