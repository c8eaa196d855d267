#pragma once
// A team's crest with one of its players' faces, his shirt number and the
// captain's mark, in the league, result and trade screens.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

class COBPermanentData;
class INSTANTTEAM;

struct SCrestPlayerMarks
{
    bool captain = false;
    int number = 0;
};
// The shirt number and captaincy of a player. mine: from the user's own
// team of the match set-up (none: 0 and no captain; a player the team lacks
// number 0). Otherwise from the game data: the team's captain and the
// number of the player's entry for that team, 1 when the player has no
// entry for it, 0 for a player the data lack.
SCrestPlayerMarks GetCrestPlayerMarks(std::int32_t teamId, std::int32_t playerId, bool mine,
                                      INSTANTTEAM const* ownTeam, COBPermanentData const* data);

// Child 0 the team's crest, child 1 the player's face, 2 the frame, 3 the
// shirt number, 4 the captain's mark; each as its layout makes it.
class PCrestPlayer : public CInrCtrl {
public:
    enum : int { kCrest = 0, kFace = 1, kFrame = 2, kNumber = 3, kCaptain = 4 };
    void SetPlayer(std::int32_t teamId, std::int32_t playerId, bool mine);
    std::int32_t TeamId() const { return m_teamId; }
    std::int32_t PlayerId() const { return m_playerId; }

private:
    std::int32_t m_teamId = 0, m_playerId = 0;
};
