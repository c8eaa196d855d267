// The attribute graph over the polygon graph.
#include "client/screens/squad/attrgraph.h"

#include "client/data/static/ratingrules.h"
#include "client/screens/squad/polygongraph.h"
#include "client/ui/controls/imgctrl.h"

#include <algorithm>

std::array<int, 5> AttrGroupAverages(PlayerStatBlock const& block)
{
    // Group sums in the attribute screens' order: common, attack, pass and
    // dribble, defence, goalkeeping.
    int sums[5] = {};
    GetAttributeGroupSums(block, sums);
    return {sums[0] / 3, sums[3] / 4, sums[4] / 4, sums[2] / 6, sums[1] / 6};
}

std::array<int, 5> AttrGraphValues(PlayerStatBlock const& block)
{
    std::array<int, 5> out = AttrGroupAverages(block);
    for (int& v : out) v = std::min(v, 99);
    return out;
}

int PentagonScale(int g)
{
    const double s = (g >= 0 && g < 100) ? g * 0.85 : (g - 99) * 0.5 + 84.15;
    const int t = static_cast<int>(s);
    return t > 100 ? 100 : t;
}

std::array<int, 5> PentagonGraphValues(PlayerStatBlock const& block)
{
    std::array<int, 5> out = AttrGroupAverages(block);
    for (int& v : out) v = PentagonScale(v);
    return out;
}

PPlayerAttrGraph::PPlayerAttrGraph()
{
    RegisterChildCreator([]() -> CPane* { return new CPolygonGraph(); }, SStaticID {1});
}

CPolygonGraph* PPlayerAttrGraph::Graph() { return GetPolygonGraphChild(this, 1); }

void PPlayerAttrGraph::SetStats(std::int32_t key, PlayerStatBlock const& block, std::uint32_t colour)
{
    const std::array<int, 5> v = AttrGraphValues(block);
    if (CPolygonGraph* g = Graph())
        g->SetSeries(key, std::vector<std::int32_t>(v.begin(), v.end()), colour);
    UpdateAll();
}

void PPlayerAttrGraph::Clear()
{
    if (CPolygonGraph* g = Graph())
        g->ClearSeries();
    UpdateAll();
}

PPlayerAttrGraphPane::PPlayerAttrGraphPane()
{
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {0});
    RegisterChildCreator([]() -> CPane* { return new PPlayerAttrGraph(); }, SStaticID {1});
}

PPlayerPentagonGraph::PPlayerPentagonGraph()
{
    RegisterChildCreator([]() -> CPane* { return new CPolygonGraph(); }, SStaticID {0});
}

CPolygonGraph* PPlayerPentagonGraph::Graph() { return GetPolygonGraphChild(this, 0); }

void PPlayerPentagonGraph::SetStats(std::int32_t key, PlayerStatBlock const& block, std::uint32_t colour)
{
    m_last = PentagonGraphValues(block);
    if (CPolygonGraph* g = Graph())
        g->SetSeries(key, std::vector<std::int32_t>(m_last.begin(), m_last.end()), colour);
}

void PPlayerPentagonGraph::SetPlayer(PlayerStatBlock const& block)
{
    SetStats(kPentagonPlayerKey, block, kPentagonPlayerColour);
}

void PPlayerPentagonGraph::SetComparePlayer(PlayerStatBlock const& block)
{
    SetStats(kPentagonCompareKey, block, kPentagonCompareColour);
}

void PPlayerPentagonGraph::ClearSeries()
{
    if (CPolygonGraph* g = Graph())
        g->ClearSeries();
}
