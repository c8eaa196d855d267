// The team management screen's side views.
#include "client/screens/team/parts/sideview.h"

#include "client/data/managers/instantteam.h"
#include "client/screens/team/parts/tmtext.h"

// Stateless helpers that turn codes, flags and counts into what the side views show, each working
// from its arguments alone.
ETmOwnList OwnListOfCode(int code)
{
    if (code >= 0 && code < ePOS_SUB)
        return ETmOwnList::Starting;
    if (code >= ePOS_SUB && code <= 35)
        return ETmOwnList::Bench;
    if (code == ePOS_LOCK)
        return ETmOwnList::Locker;
    return ETmOwnList::None;
}

int ActiveDeckIndex(bool standalone, bool sideHasDeck, bool deckPagesPresent, int selectedDeck)
{
    if (standalone || !sideHasDeck || !deckPagesPresent)
        return 2;
    // Only 0 and 1 name a deck; anything else, such as -1 for an entry without one, becomes 2.
    return selectedDeck == 0 || selectedDeck == 1 ? selectedDeck : 2;
}

std::u16string OpponentRecordText(int rank, int wins, int draws, int losses)
{
    return TmText(u"%d위 <font color='blue'> (%d-%d-%d)</font>", "iiii", rank, wins, draws, losses);
}

std::u16string OwnStandingsText(int rank, int wins, int draws, int losses)
{
    // The letter string has one i per value, so it must change together with the arguments. Ten
    // wins and three draws give 3 * 10 + 3 = 33 points.
    return TmText(u"%d위  %d점  <font color='blue'> (%d-%d-%d)</font>", "iiiii", rank, 3 * wins + draws, wins, draws,
                  losses);
}

STmFormationButtons FormationButtons(int formationId, int formations, bool ready)
{
    // Of 10 formations, 1 allows only next and 10 only previous.
    return {!ready && formationId >= 2, !ready && formationId < formations};
}
