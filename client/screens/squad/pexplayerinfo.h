#pragma once
// The player exchange screen's attribute view: two pictures, the attribute
// tree of a first player (read-only) and the pentagon graph with that
// player and, over him, a compared one.
#include "client/data/static/statblock.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

class PPlayerAttrTree;
class PPlayerPentagonGraph;

class PPexPlayerInfo : public CInrCtrl {
public:
    enum : int { kTree = 2, kPentagon = 3 };
    PPexPlayerInfo();
    // The first player (his id and stat block) and, when given, the
    // compared player's block drawn over him on the pentagon.
    void SetPlayers(std::uint32_t player, PlayerStatBlock const& block, PlayerStatBlock const* compare);
    // No player: empty bars, no series.
    void Clear();
    std::uint32_t Player() const { return m_player; }
    PPlayerAttrTree* Tree();
    PPlayerPentagonGraph* Pentagon();

private:
    std::uint32_t m_player = 0;
    // The tree reads the blocks it is bound to on every refresh.
    PlayerStatBlock m_working {}, m_record {};
};
