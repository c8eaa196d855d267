#pragma once
// The marks of players who carry a training stat bonus, for the player and
// card rows of many screens.
#include <cstdint>

class CPane;
class COBPermanentData;
class COfflineGameResultMgr;

// The mark's state by the player's kind: 1 legendary, 2 world eleven, 0
// any other (or no record).
int PlayerBuffMarkState(std::int32_t playerId, COBPermanentData const* data = nullptr);
// Shows the mark while the player's training bonus is above 0 (with
// notification), and sets its state whatever the bonus. data and results:
// the process's when null.
void SetPlayerBuffMark(CPane* mark, std::int32_t playerId, COBPermanentData const* data = nullptr,
                       COfflineGameResultMgr* results = nullptr);

// A row's state look around the buff mark: with the buff mark shown the
// icon is shown and the name keeps its own colour; otherwise the icon is
// shown only without the hide flag and the name takes the colour.
void SetPlayerBuffIcon(CPane* name, CPane* buffMark, CPane* icon, bool hide, std::uint32_t colour);
