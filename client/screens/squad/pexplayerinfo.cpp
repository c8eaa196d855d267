// The player exchange screen's attribute view.
#include "client/screens/squad/pexplayerinfo.h"

#include "client/screens/squad/attrgraph.h"
#include "client/screens/squad/attrtree.h"
#include "client/ui/controls/imgctrl.h"

PPexPlayerInfo::PPexPlayerInfo()
{
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {0});
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {1});
    RegisterChildCreator([]() -> CPane* { return new PPlayerAttrTree(); }, SStaticID {kTree});
    RegisterChildCreator([]() -> CPane* { return new PPlayerPentagonGraph(); }, SStaticID {kPentagon});
}

PPlayerAttrTree* PPexPlayerInfo::Tree() { return GetChild<PPlayerAttrTree>(kTree); }
PPlayerPentagonGraph* PPexPlayerInfo::Pentagon() { return GetChild<PPlayerPentagonGraph>(kPentagon); }

void PPexPlayerInfo::SetPlayers(std::uint32_t player, PlayerStatBlock const& block, PlayerStatBlock const* compare)
{
    m_player = player;
    m_working = m_record = block;
    if (PPlayerAttrTree* tree = Tree()) {
        tree->Bind(&m_working, &m_player, &m_record, nullptr, nullptr, nullptr, nullptr, nullptr);
        tree->UpdateAll();
    }
    if (PPlayerPentagonGraph* graph = Pentagon()) {
        graph->ClearSeries();
        graph->SetPlayer(block);
        if (compare)
            graph->SetComparePlayer(*compare);
    }
}

void PPexPlayerInfo::Clear()
{
    m_player = 0;
    m_working = m_record = PlayerStatBlock {};
    if (PPlayerAttrTree* tree = Tree()) {
        tree->Bind(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        tree->ResetRows();
    }
    if (PPlayerPentagonGraph* graph = Pentagon())
        graph->ClearSeries();
}
