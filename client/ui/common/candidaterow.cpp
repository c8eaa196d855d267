#include "client/ui/common/candidaterow.h"

#include "client/core/app/translatedformat.h"
#include "client/data/managers/itemcodes.h"
#include "client/data/managers/shop.h"
#include "client/ui/panes/pane.h"

#include <algorithm>
#include <iterator>

namespace {

// Catalogue text slots read here.
constexpr int kDescriptionSlot = 1;
constexpr int kTypeSlot = 8;    // "3": the amount text is not shown
constexpr int kAmountSlot = 11; // the bracketed amount beside the name

constexpr char16_t kLongText[] = u"%s (%s) %d개";
constexpr char16_t kShortText[] = u"%s %d개";
constexpr char16_t kLongTextTwoLines[] = u"%s\n(%s) %d개";
constexpr char16_t kShortTextTwoLines[] = u"%s\n%d개";

} // namespace

std::u16string RewardItemText(const OBItemInfo& product, std::int32_t code, std::int32_t count, bool twoLines)
{
    const bool shortText =
        ToU16String(product.texts[kTypeSlot]) == u"3" || IsExcludedRewardItem(static_cast<std::uint32_t>(code));
    std::u16string text;
    if (shortText)
        FormatTranslated(text, twoLines ? kShortTextTwoLines : kShortText, "si", product.name.c_str(), count);
    else
        FormatTranslated(text, twoLines ? kLongTextTwoLines : kLongText, "ssi", product.name.c_str(),
                         product.texts[kAmountSlot].c_str(), count);
    return text;
}

std::u16string RewardItemImage(const OBItemInfo& product) { return u"item\\" + ToU16String(product.GetIconName()) + u".tga"; }

std::int32_t RewardItemQuantity(const OBItemInfo& product)
{
    std::int32_t q = 0;
    for (int b = 3; b >= 0; --b) q = (q << 8) | product.block[OBItemInfo::kQuantityAt + b];
    return q;
}

std::u16string RewardItemDescription(const OBItemInfo& product) { return ToU16String(product.texts[kDescriptionSlot]); }

void FillCandidateRow(CPane* row, const STierItemList::STierItem& candidate)
{
    if (!row)
        return;
    const auto code = static_cast<std::int32_t>(candidate.id);
    const OBItemInfo* product = CShop::GetInstance()->FindItemInfo(code);
    if (!product)
        return;
    row->SetBkImage(RewardItemImage(*product), 0, 0);
    row->SetTooltipText(RewardItemText(*product, code, static_cast<std::int32_t>(candidate.value)));
    row->SetTooltipDesc(RewardItemDescription(*product));
}
