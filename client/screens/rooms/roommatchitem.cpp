/*
 * Keeps two row creators in statics that all match items share; the constructor picks between them
 * and the plain inner control, so a setter affects only items constructed after it.
 */
#include "client/screens/rooms/roommatchitem.h"

namespace {

CPane::Creator g_worldCupPvpRow = nullptr;
CPane::Creator g_superTournamentRow = nullptr;

} // namespace

CRoomMatchItem::CRoomMatchItem()
{
    RegisterChildCreator(g_worldCupPvpRow ? g_worldCupPvpRow : &NewPane<CInrCtrl>, SStaticID {kWorldCupPvpRow});
    RegisterChildCreator(g_superTournamentRow ? g_superTournamentRow : &NewPane<CInrCtrl>,
                         SStaticID {kSuperTournamentRow});
}

void CRoomMatchItem::SetWorldCupPvpRowCreator(Creator creator) { g_worldCupPvpRow = creator; }

void CRoomMatchItem::SetSuperTournamentRowCreator(Creator creator) { g_superTournamentRow = creator; }
