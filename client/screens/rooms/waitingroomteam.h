#pragma once
// The waiting room's team choice: the uniform items' kit numbers, the
// refusals of a room information change, of a squad that cannot play and
// of the difficulty-down item, and the team picker's model (star ratings,
// the selection by record and by team id, the order by rating).
#include "client/data/managers/teamrows.h"

#include <cstdint>
#include <string>
#include <vector>

// Kit number of a uniform item (-1 for other items); a home or away entry
// (below 10001) gives 3. The kit variant is 1 for the away uniforms.
int UniformKitNumber(std::int32_t item);
int UniformKitVariant(std::int32_t item);
constexpr std::int32_t kHomeKitEntry = 0, kAwayKitEntry = 1, kFirstUniformItem = 10001;
struct SKitChoice {
    int kitNumber = 3;
    int kitVariant = 0;
};
SKitChoice KitChoiceOf(std::int32_t comboData);

// The uniforms the kit combo offers to a user-made team, with their names.
struct SUniformEntry {
    char16_t const* name;
    std::int32_t item;
};
extern SUniformEntry const kRoomUniforms[6];

constexpr std::size_t kRoomTitleMaxUnits = 20;
// Why a new title or password is refused; empty when it is not. Lengths
// count UTF-16 units.
std::u16string RoomInfoRefusal(std::u16string const& title, std::u16string const& password);

// The refusal of a team whose squad check gave `result` (1 passes: empty).
std::u16string SquadRefusalText(int result);

// The room's rule for the difficulty-down item (270100).
constexpr std::int32_t kDifficultyDownItem = 270100;
struct SDifficultyDownRoom {
    bool multiPlay = false;
    bool cupOutsideLobby = false;
    bool teamPlay = false;
    int gameType = 9;
    bool guestSeat = false;
    bool lowestForGrade = false; // the own team is at its grade's lowest
    std::uint32_t difficulty = 0;
};
struct SItemUseAnswer {
    bool cancel = false;         // the use is cancelled (packet emptied)
    bool appendDifficulty = false; // the difficulty goes on the packet as u32
    bool gradeDownOffer = false; // the box offers the league grade-down popup
    bool modeless = false;
    std::u16string text;         // the box shown, when any
};
SItemUseAnswer DifficultyDownAnswer(SDifficultyDownRoom const& room);

// ---- the team picker

// Stars of a team rating: 0 for exactly 0, else 1 below 45 up to 10 from 85.
int RatingToStars(float rating);

// The picker's rows and selection (the list control shows them page by
// page, three rows a page).
class CRoomTeamList {
public:
    static constexpr int kRowsPerPage = 3;
    std::vector<TEAMITEM> rows;
    TEAMITEM selected;
    int selectedRow = -1; // item control selected, -1 none
    int page = 0;
    // The list's "sel" layout attribute: 2 keeps a selection not listed.
    int selAttribute = 0;

    // Selects the first equal row; a record not listed clears the
    // selection unless "sel" is 2.
    void SelectTeam(TEAMITEM const& record);
    // The page of the selected record.
    void ShowSelectedPage();
};

// A static-table team's row (name and rating as the table has them).
TEAMITEM StaticTeamItem(std::int32_t teamId, std::u16string const& name, float rating, std::int32_t statTotal);
// The room's array ordered by rating, highest first, by the room's swap
// pass (a later entry with a higher rating swaps into each place in turn).
void OrderTeamsByRating(std::vector<TEAMITEM>& teams);
// Selects the team by id in the list and marks the row of its first
// occurrence in the room's array (row index mod 3); the row or -1.
int SelectTeamById(CRoomTeamList& list, std::vector<TEAMITEM> const& teams, std::int32_t teamId);

// ---- the team choice of a lead (or of a guest in a team-play room)

struct STeamChoiceInput {
    TEAMITEM team;
    bool leagueSelected = false;
    std::int32_t leagueData = 0;
    bool worldCupPvp = false;
    // An own team: whether the user holds the record, and its squad check
    // (1 passes; rooms of kind 6 and 7 skip the check).
    bool ownRecordFound = false;
    int squadResult = 1;
    // A static team: the seat's side, the room kind and the star points.
    bool homeSide = false;
    int roomKind = 0;
    bool paysStarPoints = true;
    int starPoints = 0;
    float teamCost = 0;
    bool teamPlayGuest = false;
};
struct STeamChoice {
    bool accepted = false;
    std::u16string refusal;      // a message box
    bool repurchase = false;     // the star-point repurchase offer instead
    bool storeLeague = false;
    std::int32_t league = 0;
    bool send = false;           // the ready-and-team message (58)
};
constexpr std::int32_t kStarPointItem = 610100;
constexpr std::int32_t kWorldCupPvpLeague = 78;
STeamChoice DecideTeamChoice(STeamChoiceInput const& in);
// The star points a static team costs (its value rounded).
int TeamStarCost(float value);
