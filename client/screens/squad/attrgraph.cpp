// The attribute graph over the polygon graph.
#include "client/screens/squad/attrgraph.h"

#include "client/data/static/ratingrules.h"
#include "client/screens/squad/polygongraph.h"

#include <algorithm>

std::array<int, 5> AttrGraphValues(PlayerStatBlock const& block)
{
    // Group sums in the attribute screens' order: common, attack, pass and
    // dribble, defence, goalkeeping.
    int sums[5] = {};
    GetAttributeGroupSums(block, sums);
    const std::array<int, 5> raw = {sums[0] / 3, sums[3] / 4, sums[4] / 4, sums[2] / 6, sums[1] / 6};
    std::array<int, 5> out {};
    for (int i = 0; i < 5; ++i) out[static_cast<std::size_t>(i)] = std::min(raw[static_cast<std::size_t>(i)], 99);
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
    RegisterChildCreator([]() -> CPane* { return new PPlayerAttrGraph(); }, SStaticID {1});
}
