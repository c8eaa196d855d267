#pragma once
// The formation screen's ability pentagon: the selected player's five
// ability groups as a pentagon outline on the pane's canvas, and a pointed-at
// player's over it in a second colour.
#include "client/screens/squad/attrgraph.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>

class OBMMPlayer;

// The compared player takes the pentagon graph's yellow.
constexpr std::uint32_t kPentagonOwnColour = 0xff71f0ffu;
constexpr int kFmPentagon = 5;

class PTeamFormationMainPentagon : public CInrCtrl {
public:
    // Where a player's league record is found (null: not a player of it).
    using Lookup = std::function<OBMMPlayer const*(std::uint32_t playerId)>;
    explicit PTeamFormationMainPentagon(Lookup lookup = {});
    void SetLookup(Lookup lookup) { m_lookup = std::move(lookup); }
    // The chart's own player, drawn alone.
    void SetPlayer(std::uint32_t playerId);
    // The own player in light blue and, for a player of the league record,
    // that one in yellow over it; nothing for the own player himself.
    void Compare(std::uint32_t playerId);
    std::uint32_t Player() const { return m_player; }
    // The players drawn since the last clearing, in order.
    std::vector<std::uint32_t> const& Drawn() const { return m_drawn; }

private:
    void ClearChart();
    void DrawPlayer(std::uint32_t playerId, std::uint32_t colour);

    Lookup m_lookup;
    std::uint32_t m_player = 0;
    std::vector<std::uint32_t> m_drawn;
};
