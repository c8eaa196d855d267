#pragma once
// A team's crest with one of its players' faces, in the result and trade
// screens.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

// Child 0 the team's crest, child 1 the player's face.
class PCrestPlayer : public CInrCtrl {
public:
    void SetPlayer(std::int32_t teamId, std::int32_t playerId, bool mine);
    std::int32_t TeamId() const { return m_teamId; }
    std::int32_t PlayerId() const { return m_playerId; }

private:
    std::int32_t m_teamId = 0, m_playerId = 0;
};
