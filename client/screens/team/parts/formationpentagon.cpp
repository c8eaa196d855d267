// The formation screen's ability pentagon.
#include "client/screens/team/parts/formationpentagon.h"

#include "client/data/rules/squadplayer.h"
#include "client/screens/team/parts/formationdisplay.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/layer.h"

// Draws the chosen player's ability pentagon and, on request, another player's over it. SetPlayer
// stores the id and draws him alone; Compare redraws that stored player first, so SetPlayer has to
// come before it. Both start from ClearChart, which resets the canvas and the list of drawn ids
// together.
PTeamFormationMainPentagon::PTeamFormationMainPentagon(Lookup lookup) : m_lookup(std::move(lookup)) {}

void PTeamFormationMainPentagon::ClearChart()
{
    SetColorFill(1, 0x00FFFFFFu);
    m_drawn.clear();
}

void PTeamFormationMainPentagon::DrawPlayer(std::uint32_t playerId, std::uint32_t colour)
{
    OBMMPlayer const* p = m_lookup && playerId ? m_lookup(playerId) : nullptr;
    COBGraphCanvas* canvas = m_layer ? m_layer->GetCanvas() : nullptr;
    if (!p)
        return;
    // Noted before the canvas test, so Drawn() lists a found player even without a layer.
    m_drawn.push_back(playerId);
    if (!canvas)
        return;
    const std::array<SPentagonPoint, 5> v = PentagonVertices(PentagonGroups(p->baseStats.attr));
    for (int i = 0; i < 5; ++i) {
        SPentagonPoint const& a = v[static_cast<std::size_t>(i)];
        SPentagonPoint const& b = v[static_cast<std::size_t>((i + 1) % 5)];
        DrawLine(canvas, a.x, a.y, b.x, b.y, colour);
    }
}

void PTeamFormationMainPentagon::SetPlayer(std::uint32_t playerId)
{
    m_player = playerId;
    ClearChart();
    DrawPlayer(playerId, kPentagonOwnColour);
}

void PTeamFormationMainPentagon::Compare(std::uint32_t playerId)
{
    // Returns before clearing, so the chart stays as it is. An id of 0 goes on and leaves the own
    // player alone.
    if (playerId > 0 && playerId == m_player)
        return;
    ClearChart();
    DrawPlayer(m_player, kPentagonOwnColour);
    if (playerId)
        DrawPlayer(playerId, kPentagonCompareColour);
}
