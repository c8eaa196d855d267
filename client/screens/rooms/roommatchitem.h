#pragma once
// The match row of the tournament rooms' brackets: in one inner control,
// the World Cup PvP room's match row (child 0) and the super tournament
// room's (child 1), with no behaviour of its own. The rows' classes live
// above this folder: the start-up sets both creators, and each bracket
// sets its own row's as it is made; a creator not set leaves its row a
// plain inner control.
#include "client/ui/controls/inrctrl.h"

class CRoomMatchItem : public CInrCtrl {
public:
    enum : int { kWorldCupPvpRow = 0, kSuperTournamentRow = 1 };
    CRoomMatchItem();
    // Null puts the plain inner control back.
    static void SetWorldCupPvpRowCreator(Creator creator);
    static void SetSuperTournamentRowCreator(Creator creator);
};
