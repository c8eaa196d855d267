#pragma once
// What a team management list item shows beside a player's name: the
// man-marking mark, the set-piece mark with his duties, the uniform card's
// frame and bonus, and the stamina bar. The lists put these on their item
// children; tests read them without panes.
#include <cstdint>
#include <functional>
#include <string>

class COBLeagueContext;
struct SCard;
struct SFormationSlots;

// The set-piece takers of a tactic block (roles: captain, penalty, free
// kick, left corner, right corner).
struct STmTakers {
    std::uint32_t freeKick = 0, penalty = 0, leftCorner = 0, rightCorner = 0;
};
STmTakers TakersOfBlock(SFormationSlots const& block);
// The player's duties in the order free kick, penalty, left corner, right
// corner, joined by ", "; empty when he takes none.
std::u16string SetPieceDuties(std::uint32_t player, STmTakers const& takers);
// "전담마크 : %s" with the target's name (escaped markup).
std::u16string ManMarkingTooltip(std::u16string const& targetName);

// The contract warning of an item or card shows at this many remaining
// matches or fewer.
constexpr int kTmContractWarningMatches = 10;

// The uniform-card bonus of a card grade: 1 to 10 for grades 0-9, again for
// 10-19 and 20-29; outside the table (the grade is a byte of the wire) 0.
int UniformCardBonus(std::uint32_t grade);
// The frame's state: card kinds 1-9 show 28 + 2 x min(kind, 4) (+1 with
// the team-card bonus); other kinds 3 x grade, +1 with matches left and a
// further +1 then with the team-card bonus.
int GetCardFrameIndex(std::int32_t grade, std::int32_t kind, std::int32_t remaining, bool teamBonus);

// The uniform card of an item from the card and its state (-1 none, 0 no
// matches left, 1 applied, 2 applied with the team-card bonus).
struct STmUniformCard {
    bool shown = false;
    int frame = 0;
    std::u16string bonusText;
    std::uint32_t bonusColour = 0xffffffff;
    std::u16string title, description;
};
STmUniformCard UniformCardMark(SCard const& card, int state);

// The stamina bar: 99 - fatigue - the news effect; the own list clamps it
// to 0-99, the opponent list shows it as it is. State 1 from 70, 2 from 40,
// else 3.
struct STmStamina {
    int value = 0;
    int state = 1;
    std::u16string tooltip;
};
STmStamina StaminaOf(int fatigue, int newsEffect, bool clamp);

// A taker's name that is wider than 76 pixels (with 20 more for a card of
// kind 3, 2 or 10, whose limit is then 56) is cut to what fits the limit
// less the width of "..." and ends in "..."; `width` measures a text in the
// name's font. Names of 76 pixels or less stay.
std::u16string CutTakerName(std::u16string const& name, std::uint32_t cardKind,
                            std::function<int(std::u16string const&)> const& width);
// The cut itself: a name whose width (plus 20 with an icon) is over 76 is
// cut to what fits 76 (56 with an icon) less the width of "...", never
// inside a surrogate pair, and ends in "...".
std::u16string CutNameWithDots(std::u16string const& name, bool icon,
                               std::function<int(std::u16string const&)> const& width);
constexpr int kTmTakerNameWidth = 76, kTmTakerNameWidthWithIcon = 56;

// The normal-state picture of an item's line buttons that marks a star
// player, tried in this order: a legendary card (kind 3), a world-eleven
// card (kind 4), an unscaled attribute total of 1500 or more, one of
// 1400-1499; empty for any other player. The own and the opponent lists
// have pictures of their own.
constexpr std::uint32_t kTmStarTotal = 1500, kTmGoodTotal = 1400;
std::u16string TmStarBackground(std::uint32_t cardKind, std::uint32_t total, bool ownList);

// A player with points to spend: his squad entry in the league context
// holds 3 or more and not all of its 23 attributes are at his ceiling.
constexpr int kTmGrowthPoints = 3;
bool HasPointsToSpend(COBLeagueContext const* league, std::uint32_t playerId);
