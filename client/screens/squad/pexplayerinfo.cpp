// The player exchange screen's attribute view.
#include "client/screens/squad/pexplayerinfo.h"

#include "client/screens/squad/attrgraph.h"
#include "client/screens/squad/attrtree.h"
#include "client/ui/controls/imgctrl.h"

// The ids registered here are the ones Tree() and Pentagon() look up, so both sides have to change
// together.
PPexPlayerInfo::PPexPlayerInfo()
{
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {0});
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {1});
    RegisterChildCreator([]() -> CPane* { return new PPlayerAttrTree(); }, SStaticID {kTree});
    RegisterChildCreator([]() -> CPane* { return new PPlayerPentagonGraph(); }, SStaticID {kPentagon});
}

PPlayerAttrTree* PPexPlayerInfo::Tree() { return GetChild<PPlayerAttrTree>(kTree); }
PPlayerPentagonGraph* PPexPlayerInfo::Pentagon() { return GetChild<PPlayerPentagonGraph>(kPentagon); }

// The old series are cleared first, so a null argument leaves that player out instead of keeping
// the previous one. The tree is not touched.
void PPexPlayerInfo::SetPlayers(PlayerStatBlock const* first, PlayerStatBlock const* compare)
{
    PPlayerPentagonGraph* graph = Pentagon();
    if (!graph)
        return;
    graph->ClearSeries();
    if (first)
        graph->SetPlayer(*first);
    if (compare)
        graph->SetComparePlayer(*compare);
}

// The arguments are copied into members because the tree is bound to addresses and reads them
// again later; binding it to the caller's data would leave it dangling. Working and record blocks
// are equal, and the two closing nulls give the tree no reward flag and no raise rules.
void PPexPlayerInfo::BindPlayer(std::uint32_t player, PlayerStatBlock const& own, int cardKind, SCard const& card,
                                std::uint32_t const* accessories)
{
    m_player = player;
    m_working = m_record = own;
    TakeCardAndAccessories(cardKind, &card, accessories, m_cardKind, m_card, m_accessories);
    if (PPlayerAttrTree* tree = Tree()) {
        tree->Bind(&m_working, &m_player, &m_record, &m_cardKind, &m_card, m_accessories, nullptr, nullptr);
        tree->UpdateAll();
    }
}

// The tree is unbound before its rows are reset, so they cannot draw on the emptied members.
void PPexPlayerInfo::Clear()
{
    m_player = 0;
    m_working = m_record = PlayerStatBlock {};
    TakeCardAndAccessories(-1, nullptr, nullptr, m_cardKind, m_card, m_accessories);
    if (PPlayerAttrTree* tree = Tree()) {
        tree->Bind(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        tree->ResetRows();
    }
    if (PPlayerPentagonGraph* graph = Pentagon())
        graph->ClearSeries();
}
