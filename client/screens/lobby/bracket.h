#pragma once
// The knock-out bracket of a bracket room as its control draws it: which
// bracket lines (plain and highlighted) and which score badges show for the
// game context's match records. Server values index the layout here, so
// entrants at or above the room kind's team count are skipped and the
// rounds are limited to the layout's three.
#include "client/core/framework/zlist.h"

#include <set>
#include <vector>

struct SMatchIncident;

// Child ids of the bracket control.
enum : int {
    kBracketFirstLine = 9,   // 9-16: first-round win of entrant 0-7
    kBracketSecondLine = 17, // 17-20: second-round win of pair 0-3
    kBracketFirstLit = 21,
    kBracketSecondLit = 29,
    kBracketFirstBadge = 33, // 33-39
    kBracketLastBadge = 39,
};
constexpr int kBracketEntrants = 8;
constexpr int kBracketRounds = 3;

struct SBracketBadge {
    int id = 0;
    // The lower-indexed entrant's count first: goals, or the shoot-out's
    // goals after a draw (with the penalty mark).
    int first = 0, second = 0;
    bool penalties = false;
    bool operator==(SBracketBadge const&) const = default;
};

struct SBracketView {
    int rounds = 0;
    std::set<int> lines;
    std::vector<SBracketBadge> badges;
};

// Teams of a room kind 0-7 (2, 4, 8, 2, ...); 2 outside.
int BracketTeamCount(int roomKind);
SBracketView BuildBracketView(ZList<SMatchIncident> const& records, int roomKind);
