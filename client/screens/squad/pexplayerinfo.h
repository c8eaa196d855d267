#pragma once
// The player exchange screen's attribute view: two pictures, the attribute
// tree of the player picked last (read-only) and the pentagon graph with
// the left list's pick and, over him, the right list's.
#include "client/data/rules/card.h"
#include "client/data/static/statblock.h"
#include "client/screens/squad/playerattr.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

class PPlayerAttrTree;
class PPlayerPentagonGraph;

class PPexPlayerInfo : public CInrCtrl {
public:
    enum : int { kTree = 2, kPentagon = 3 };
    PPexPlayerInfo();
    // The pentagon: the first player's block and the compared one's drawn
    // over him; either may be missing.
    void SetPlayers(PlayerStatBlock const* first, PlayerStatBlock const* compare);
    // The tree: the player's own block with his best card (kind -1 none,
    // 1 a card, 2 a doubled card) and his worn accessories, whose bonuses
    // the rows show apart.
    void BindPlayer(std::uint32_t player, PlayerStatBlock const& own, int cardKind, SCard const& card,
                    std::uint32_t const* accessories);
    // No player: empty bars, no series.
    void Clear();
    std::uint32_t Player() const { return m_player; }
    int CardKind() const { return m_cardKind; }
    PPlayerAttrTree* Tree();
    PPlayerPentagonGraph* Pentagon();

private:
    std::uint32_t m_player = 0;
    // The tree reads the values it is bound to on every refresh.
    PlayerStatBlock m_working {}, m_record {};
    int m_cardKind = -1;
    SCard m_card {};
    std::uint32_t m_accessories[kWornAccessories] = {};
};
