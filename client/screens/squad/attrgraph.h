#pragma once
// The attribute graph and the pentagon graph: a player's five
// attribute-group averages as a polygon, one series per key so that two
// players can be compared.
#include "client/ui/controls/inrctrl.h"

#include <array>
#include <cstdint>

struct PlayerStatBlock;
class CPolygonGraph;

// The five group averages in axis order: common / 3, defence / 4,
// goalkeeping / 4, pass and dribble / 6, attack / 6.
std::array<int, 5> AttrGroupAverages(PlayerStatBlock const& block);
// The attribute graph's values: the averages, each at most 99.
std::array<int, 5> AttrGraphValues(PlayerStatBlock const& block);
// A pentagon's scale of a group average: 0-99 take 85 %, from 100 on the
// rest is halved above 84.15; truncated, at most 100.
int PentagonScale(int groupMean);
// The pentagon graph's values: the averages on that scale.
std::array<int, 5> PentagonGraphValues(PlayerStatBlock const& block);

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

// The pentagon colours: the selected player in opaque cyan, a compared one
// over him in opaque yellow.
constexpr std::uint32_t kPentagonPlayerColour = 0xff00ffffu, kPentagonCompareColour = 0xffffff00u;
constexpr std::int32_t kPentagonPlayerKey = 0, kPentagonCompareKey = 1;

// The pentagon graph: child 0 the polygon graph (created in place of the
// layout's child 0), 1-5 the axis captions of the layout.
class PPlayerPentagonGraph : public CInrCtrl {
public:
    PPlayerPentagonGraph();
    void SetStats(std::int32_t key, PlayerStatBlock const& block, std::uint32_t colour);
    // Key 0 in cyan.
    void SetPlayer(PlayerStatBlock const& block);
    // Key 1 in yellow, over the selected player.
    void SetComparePlayer(PlayerStatBlock const& block);
    void ClearSeries();
    CPolygonGraph* Graph();
    std::array<int, 5> const& LastValues() const { return m_last; }

private:
    std::array<int, 5> m_last {};
};
