#pragma once
// The picture of one reward candidate in the candidate-choice popups: the
// catalogue product's icon as the row's background and its name, amount
// text and count as the row's tooltip.
#include "client/data/managers/handlerrecords.h"

class CPane;

// Rewards whose amount text is never shown beside the name.
inline constexpr std::int32_t kShortTextRewards[] = {550101, 550201, 550301};

// Draws the candidate on the row; a product the catalogue does not know
// leaves the row untouched.
void FillCandidateRow(CPane* row, const STierItemList::STierItem& candidate);
