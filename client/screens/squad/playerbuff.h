#pragma once
// The marks of players who carry a training stat bonus, for the player and
// card rows of many screens.
#include <cstdint>
#include <string>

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

struct SpecialPlayerBuffInfo;

// The tooltip of a player's name: for a legendary or world-eleven player
// with a running bonus the bonus lines in their white style; for any other
// player his full name followed by the bonus lines in their blue style.
void GetPlayerBuffName(CPane* pane, std::int32_t playerId, COBPermanentData const* data = nullptr,
                       COfflineGameResultMgr* results = nullptr);
// Attaches the buff tooltip of a legendary (kind 3) or world-eleven (kind
// 4) player with a running bonus to the row pane: the row's own tooltip
// (blue lines turned white) becomes the body, the name with its card-kind
// icon the title, the name control turns white and the row's tooltip is
// emptied. A legendary or world-eleven player without a running bonus
// changes nothing (0); any other player turns the name black and loses the
// row's rollover (0). Returns the kind set.
int ShowPlayerBuffRollover(std::int32_t playerId, SpecialPlayerBuffInfo& info, CPane* row, CPane* name,
                           COBPermanentData const* data = nullptr, COfflineGameResultMgr* results = nullptr);

// A row's buff look in one go: the mark, the name's tooltip (its buff
// name) and the rollover of the name with the texts the row keeps for its
// hover; colourText is the control whose colour follows the kind (null:
// none). Returns the kind set.
int FillRowPlayerBuff(std::int32_t playerId, SpecialPlayerBuffInfo& info, CPane* mark, CPane* name,
                      CPane* colourText, COBPermanentData const* data = nullptr,
                      COfflineGameResultMgr* results = nullptr);

// A player's name tooltip with the player record's extra text: the text
// goes on a line of its own below what the tooltip already says; either
// part alone stands as it is.
std::u16string PlayerTooltipWithExtra(std::u16string const& tooltip, std::u16string const& extra);

// The buff mark of a player panel carries the buff tooltip itself: a
// legendary (3) or world-eleven (4) player's mark keeps the tooltip of his
// kind (its own, else the shared one, else a new one under the shared host)
// showing the mark's tooltip (white lines turned blue) under his name with
// its icon, and the mark's own tooltip is emptied; any other player's mark
// loses its rollover pane (0). Call after the mark's tooltip is set.
int ShowBuffMarkRollover(CPane* mark, std::int32_t playerId, COBPermanentData const* data = nullptr);
