#pragma once
// What the team management screen's side views show: which of the own
// lists a player goes to (starting, bench, locker), the deck flag of a fill, the effective
// attributes of a shown player and the opponent header's record text.
#include "client/data/managers/instantplayer.h"
#include "client/data/static/statblock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class INSTANTTEAM;
class INSTANTPLAYER;

enum class ETmOwnList { Starting, Bench, Locker, None };
// Below 32 the starting list, 32 to 35 the bench, 36 the locker.
ETmOwnList OwnListOfCode(int code);

// The deck flag of a fill: 2 on stand-alone screens, without a deck, or
// without the tactic-set page or a deck list; otherwise the index of the
// deck selected in the side's deck list (-1: its entry holds no deck, 2).
int ActiveDeckIndex(bool standalone, bool sideHasDeck, bool deckPagesPresent, int selectedDeck);

// The side's bonus step of the effective attributes is the shown player's
// own (AddSideBonus beside INSTANTPLAYER).

// "%d위 <font color='blue'> (%d-%d-%d)</font>".
std::u16string OpponentRecordText(int rank, int wins, int draws, int losses);
// The own header's standings line: "%d위  %d점  <font color='blue'>
// (%d-%d-%d)</font>" with the points, 3 a win and 1 a draw.
std::u16string OwnStandingsText(int rank, int wins, int draws, int losses);
// Whether the own header shows it: the local user leads its group, in a
// league match outside multi-play rooms (game type 0) or a single-player
// cup match (game type 1).
inline bool ShowsOwnStandings(bool leads, bool multiPlay, int gameType)
{
    return leads && ((gameType == 0 && !multiPlay) || gameType == 1);
}

// The formation page's previous and next buttons: previous from formation
// 2, next below the number of formations, neither while ready.
struct STmFormationButtons {
    bool previous = false, next = false;
};
STmFormationButtons FormationButtons(int formationId, int formations, bool ready);
