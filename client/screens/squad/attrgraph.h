#pragma once
// The attribute graph: a player's five attribute-group averages as a
// polygon, one series per key so that two players can be compared.
#include "client/ui/controls/inrctrl.h"

#include <array>
#include <cstdint>

struct PlayerStatBlock;
class CPolygonGraph;

// The graph's five values, in axis order: common / 3, defence / 4,
// goalkeeping / 4, pass and dribble / 6, attack / 6, each at most 99.
std::array<int, 5> AttrGraphValues(PlayerStatBlock const& block);

// Children: 1 the polygon graph (created in place of the layout's child 1).
class PPlayerAttrGraph : public CInrCtrl {
public:
    PPlayerAttrGraph();
    // Sets the series of that key to the block's five values in the colour.
    void SetStats(std::int32_t key, PlayerStatBlock const& block, std::uint32_t colour);
    void Clear();
    CPolygonGraph* Graph();
};

// The frame: child 0 its background, child 1 the graph.
class PPlayerAttrGraphPane : public CInrCtrl {
public:
    PPlayerAttrGraphPane();
};
