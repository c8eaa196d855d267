#pragma once
// The battle mode's player rules: what every battle player row shows from
// a room player record (position group, condition, stamina, uniform card,
// background), the row records of the line-up and starter lists, their
// sort keys, and the board rewards that strengthen a side's squad.
#include "client/data/managers/instantplayer.h"
#include "client/data/static/sortkey.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

class INSTANTTEAM;

// 0 goalkeeper, 1 defence (codes 1-8), 2 midfield (9-25), 3 attack
// (26-31); -1 for every other code (substitutes, reserves).
int BattlePositionGroup(int positionCode);
// Every player of the team's order whose record has an id of 1 or more,
// in that order (ids the map lacks are left out).
void ForEachBattlePlayer(INSTANTTEAM const& team, std::function<void(INSTANTPLAYER&)> const& fn);
// The name of the team's formation (its first tactic set) in the static
// data; empty without one.
std::u16string BattleFormationName(INSTANTTEAM const& team);
// 0 to 4; a value above 4 counts as 0 (worst).
int BattleCondition(int condition);
std::u16string BattleConditionTip(int condition);
// 99 - fatigue, never below 0.
int BattleStamina(int fatigue);
// 1 from 70, 2 from 40, 3 below.
int BattleStaminaState(int stamina);
std::u16string BattleStaminaTip(int stamina);
// The uniform card bonus of a card grade: grade + 1 for grades 0 to 9,
// 0 outside; plus 2 with the team card (state 2).
int BattleUniformBonus(std::int64_t grade, int state);
// The badge text, its colour and tooltip lines of a uniform card state
// (-1 none: empty texts).
struct SBattleUniformBadge {
    bool shown = false;
    int iconState = 0;
    std::u16string text;
    std::uint32_t colour = 0;
    std::u16string tip, tip2;
};
SBattleUniformBadge BattleUniformBadge(INSTANTPLAYER const& p);

// Which table of row backgrounds a row uses.
enum class EBattleRowKind { LineUp, Starter, Simulation };
// First rule that applies: legendary (static kind 3), a stat sum of 1500
// or more, of 1400 to 1499; else empty.
std::u16string BattleRowBackground(EBattleRowKind kind, bool legendary, int statSum);

// The stat total of the current attributes (unscaled).
int BattleStatTotal(INSTANTPLAYER const& p);

// The row of the line-up and bench lists.
struct InstantBattleStartPlayer : CTRLDATA {
    INSTANTPLAYER player;
    std::uint16_t extra = 0;
    bool operator==(InstantBattleStartPlayer const& o) const { return player.IsSame(o.player); }
};

// The row of the board game's starter list and the simulation line-up.
struct InstantBattleGamePlayer : CTRLDATA {
    INSTANTPLAYER player;
    std::uint32_t boosted = 0;
    std::int32_t boostCount = 0;
    std::uint32_t side = 0;
    bool operator==(InstantBattleGamePlayer const& o) const
    {
        return player.IsSame(o.player) && boosted == o.boosted && boostCount == o.boostCount && side == o.side;
    }
};

// A sort key of the starter list: an integer, or a text (the name).
struct SBattleSortKey {
    bool isText = false;
    std::int64_t number = 0;
    std::u16string text;
};
// Kind 0 position code, 1 the name (from `staticName`), 2 condition, 3 the
// stat total, 4 fatigue; every other kind the empty text.
SBattleSortKey BattleSortKey(InstantBattleGamePlayer const& row, int kind, std::u16string const& staticName = {});

// The lists' column keys (the battle player entries' sort keys) and the
// re-selection after a refresh (the player record's equality).
SSortKey GetSortKey(InstantBattleGamePlayer const& row, int column);
SSortKey GetSortKey(InstantBattleStartPlayer const& row, int column);
bool SameRecord(InstantBattleGamePlayer const& a, InstantBattleGamePlayer const& b);
bool SameRecord(InstantBattleStartPlayer const& a, InstantBattleStartPlayer const& b);

// What a reward did to a side: the players it changed and the boost count
// of every player boosted so far in the battle.
struct SBattleBoosts {
    std::set<std::uint32_t> boosted;
    std::map<std::uint32_t, std::int32_t> counts;
};
// The special block a kind-6 reward places: the cell and its target kind.
struct SBattleSpecialDraw {
    int x = -1, y = -1, target = -1;
};
// Applies reward `kind` (0 to 6) to every player of `team` whose position
// code is below 32. Kinds 0-3 raise the 23 attributes of that group's
// players by 1; 4 raises condition below 4; 5 lowers fatigue of 10 or more
// by 10. Kind 6 changes no player: on the user's own board (`ownBoard`) it
// draws the special block's cell and target (x, y from 0 to 7, target 0 to
// 5, in that order) into `special`. `boosts.boosted` is emptied first and
// holds the changed players; `boosts.counts` grows by one per attribute
// boost.
void ApplyBattleReward(INSTANTTEAM& team, int kind, bool ownBoard, SBattleBoosts& boosts,
                       SBattleSpecialDraw* special = nullptr);

// The line-up list's copy of a room record: state 2 lowered to 1 and the
// stat total recomputed, on the copy only (the room record is the one the
// battle screen sends; repeated refreshes must not change it).
InstantBattleStartPlayer BattleLineUpRow(INSTANTPLAYER const& room);
// The bench list's copy: the uniform card evaluated against the team's own
// cards on a copy (the bonus is added once, to the copy, however
// often the bench is refreshed).
InstantBattleStartPlayer BattleBenchRow(INSTANTPLAYER const& room, INSTANTTEAM const& team);
