// The world-tour formation panel: its two child classes and its refresh.
#include "client/screens/team/parts/worldtourformation.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/lobbyentry.h"
#include "client/screens/team/parts/formationrecord.h"
#include "client/ui/controls/imgctrl.h"

// Fixes the classes of children 0 and 1 before a layout is loaded, then passes the own team's
// formation and the world-tour records to the record pane on the first update and on each later
// refresh.
PWorldTourMainFormation::PWorldTourMainFormation()
{
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {0});
    RegisterChildCreator([]() -> CPane* { return new PFormationWorldTourRecord(); }, SStaticID {1});
}

PWorldTourMainFormation::~PWorldTourMainFormation() = default;

int PWorldTourMainFormation::OnInitialUpdate()
{
    Refresh();
    return CInrCtrl::OnInitialUpdate();
}

void PWorldTourMainFormation::Refresh()
{
    // Stays -1 without a context or an own team; otherwise only the first tactic set counts.
    int formation = -1;
    if (CGameContext* ctx = CGameContext::GetInstance(); ctx && ctx->ownTeam)
        formation = static_cast<int>(ctx->ownTeam->TacticSets[0].formationId);
    CWorldTourFormationRecords* records = CWorldTourFormationRecords::GetInstance();
    // A found pane is kept. Without child 1 the search, and its count, repeats at each refresh.
    if (!m_record) {
        ++m_lookups;
        m_record = FindById<PFormationWorldTourRecord>(SStaticID {1});
    }
    if (m_record)
        m_record->SetRecords(records->m_maps, formation);
}
