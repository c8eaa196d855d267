#pragma once
// How screens show a player, a team or a club: the standard team card, the
// tournament slot and the player brief panels, the short profile texts of
// a player, a squad player's status lines, the operator-grace texts, the
// match-reward reasons, a deck's condition line and the image paths of
// faces, crests, badges, ping bars and club marks. Nothing is kept here:
// each call reads the static data and writes into the panes it is given.
#include "client/core/framework/zxstring.h"

#include <cstdint>

class CPane;
class CImgCtrl;
class COBLeagueContext;
class COBPermanentData;
struct OBPlayer;
struct OBPlayerVarAttrAndPosition;
struct SPlayerStatus;
struct SDeckBase;

// ---- profile texts (the static data's published store unless one is given)

// The text every profile line shows for a player the static data lacks.
extern char16_t const kUnknownProfileText[];
ZXStringW GetPlayerBirthDateText(std::int32_t playerId, const COBPermanentData* data = nullptr);
ZXStringW GetPlayerHeightText(std::int32_t playerId, const COBPermanentData* data = nullptr);
ZXStringW GetPlayerWeightText(std::int32_t playerId, const COBPermanentData* data = nullptr);
ZXStringW GetPlayerFootText(std::int32_t playerId, const COBPermanentData* data = nullptr);
// The nation's name; "" for a nation the data lacks.
ZXStringW GetPlayerCountryText(std::int32_t playerId, const COBPermanentData* data = nullptr);

// The face picture's number: player.db names no column for it; the record's
// value X carries it.
std::int32_t GetPlayerFaceNumber(const OBPlayer& player);

// The status lines of a squad player (injury, league and world-tour cards,
// exhaustion), each ending in "\n"; "" when none applies. The two card
// counts are the record's availability counters 4 (league) and 5 (world
// tour).
ZXStringW GetPlayerStatusText(const SPlayerStatus& status);

// ---- operator graces: entry 0 unused, 1 to 8 the grace kinds

struct SGmGrace
{
    std::uint32_t active = 0;
    std::int32_t value = 0;
};
constexpr int kGmGraceEntries = 9;
int HasGmGrace(const SGmGrace (&graces)[kGmGraceEntries]);
// The effect line of kind 1 to 8 ("" for the kinds without one and outside);
// a value of 1 or more fills the line's number.
ZXStringW GetGmGraceEffectText(int kind, std::int32_t value);
ZXStringW GetGmGraceText(const SGmGrace (&graces)[kGmGraceEntries]);

// The label of reward reason 0 to 10; "" otherwise.
ZXStringW GetMatchRewardReasonText(int reason);

// A deck list entry's condition name, "\n" with the flag, then the ability
// names in brackets; "" when the condition or the first ability is unknown.
ZXStringW GetDeckConditionText(const SDeckBase& deck, bool lineBreak, const COBPermanentData* data = nullptr);

// ---- image paths and markup

// The image number of a badge id; 0 when the badge has no image.
std::int32_t GetBadgeImageNumber(std::int32_t badgeId);
ZXStringW GetBadgeImagePath(std::int32_t badgeId);
// A user's badge on a two-layer image: badge {code, background, emblem},
// drawn as `SetBadgeImage` draws a representative badge (no grade effect).
class CImgDuoLayer;
void ShowTeamCardBadge(const std::int32_t (&badge)[3], CImgDuoLayer* image);
// Ping levels 0 to 4; "" otherwise.
ZXStringW GetPingImageMarkup(int level);
// Indexes are held to the table (a negative one to 0).
ZXStringW GetClubMarkPath(int index, int big);
ZXStringW GetClubMarkBgPath(int index, int big);
ZXStringW GetClubInsigniaPath(int index, int sizeKind);
// The reply box of colour 1 purple, 2 red, 3 green, else grey; the second
// look while the club model's reply throttle is in force.
ZXStringW GetClubReplyBoxImage(int colour, bool throttled);
// The slot of the club model's setting array a locker-room button changes
// (11 for a button outside 0 to 6).
int GetLockerRoomSlot(int button);

// ---- panels

// The bits of SetTeamBriefPanel's show mask.
enum ETeamBriefBits : std::uint32_t
{
    eBRIEF_NAME = 1u << 0,
    eBRIEF_VALUE1 = 1u << 1, // to 1 << 4: values 1 to 4
    eBRIEF_CREST = 1u << 5,
    eBRIEF_NUMBER = 1u << 6,
    eBRIEF_BADGE = 1u << 7,
    eBRIEF_LEVEL = 1u << 8,
    eBRIEF_POINTS = 1u << 9,
};
struct STeamBrief
{
    ZXStringW name;
    std::int32_t values[4] = {};
    std::int32_t teamId = 0;
    std::int32_t number = 0;
    std::int32_t level = 0;
    std::int32_t points = -1;
    std::int32_t badge[3] = {};
};
// Fills the team card of the room, team-making and world-cup screens by
// the bits of the mask.
void SetTeamBriefPanel(CPane* panel, const STeamBrief& brief, std::uint32_t mask);
// The country of a special-event team, from the special-event team table
// that the lobby holds (0 when unknown); the team card of a special-event
// game shows that country's flag. Installed as the lobby is built in.
using SpecialEventCountryOf = long (*)(long teamId);
void SetSpecialEventCountrySource(SpecialEventCountryOf source);
void SetTournamentSlotCard(CPane* slot, const ZXStringW& name, std::int32_t teamId, std::int32_t number);
// The player brief as the user's league context sees the player: the name
// in the user's squad, the team that holds him and his attributes there.
void SetUIPlayerBrief(CPane* panel, std::int32_t playerId, const COBLeagueContext& league,
                      const COBPermanentData* data = nullptr);
void SetPlayerBriefPanel(CPane* panel, std::int32_t playerId, const OBPlayerVarAttrAndPosition& attributes,
                         std::int32_t teamId, const ZXStringW& teamName, const ZXStringW& squadName,
                         const COBPermanentData* data = nullptr);
// The player's face as the pane's background; an unknown player clears it.
void SetPlayerFaceImage(CPane* pane, std::int32_t playerId, int x, int y, bool fade,
                        const COBPermanentData* data = nullptr);
// A team's crest, or a national side's flag, on the control; a control
// placed as a point gets the picture's size centred on it.
void SetTeamCrest(CImgCtrl* control, std::int32_t teamId, int sizeIndex, const COBPermanentData* data = nullptr);
