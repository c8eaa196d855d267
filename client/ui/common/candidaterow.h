#pragma once
// The picture of one reward candidate in the candidate-choice popups: the
// catalogue product's icon as the row's background and its name, amount
// text and count as the row's tooltip.
#include "client/data/managers/handlerrecords.h"

#include <string>

class CPane;
struct OBItemInfo;

// "%s (%s) %d개" of the product's name, amount text and the count, or "%s
// %d개" without the amount text for type "3" and the excluded reward items
// (IsExcludedRewardItem); with
// twoLines the name stands on a line of its own ("%s\n(%s) %d개", "%s\n%d개").
std::u16string RewardItemText(const OBItemInfo& product, std::int32_t code, std::int32_t count, bool twoLines = false);
// The product's icon as an image path ("item\\<icon>.tga").
std::u16string RewardItemImage(const OBItemInfo& product);
// The units the product grants (its catalogue quantity).
std::int32_t RewardItemQuantity(const OBItemInfo& product);
// The product's description.
std::u16string RewardItemDescription(const OBItemInfo& product);

// Draws the candidate on the row; a product the catalogue does not know
// leaves the row untouched.
void FillCandidateRow(CPane* row, const STierItemList::STierItem& candidate);
