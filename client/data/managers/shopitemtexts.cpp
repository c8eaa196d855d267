// A product's text slots, its price text and the equality of two products.
#include "client/core/app/localizedtext.h"
#include "client/data/managers/shop.h"

#include <cstring>

// Answers small questions about one product from its text slots and raw block. A slot number out
// of range gives an empty string, the price text takes its currency letter and amount from block
// offsets, and equality needs the whole block and all text slots to agree.
ZXStringW OBItemInfo::GetTextSlot(int n) const
{
    return n >= 0 && n < kTexts ? texts[n] : ZXStringW();
}

ZXStringW OBItemInfo::GetSummaryText() const
{
    return texts[16].IsEmpty() ? texts[1] : texts[16];
}

ZXStringW OBItemInfo::GetPriceText() const
{
    static SLocalizedText words[] = {{u"%d %s"}, {u"캐쉬"}, {u"GP"}, {u"LP"}};
    static CLocalizedTextRelease const release(words);
    const char16_t currency = SProductFields::Letter(*this, SProductFields::kCurrencyAt);
    // Letters other than C and G, zero included, get the LP word.
    SLocalizedText& word = currency == u'C' ? words[1] : currency == u'G' ? words[2] : words[3];
    return ZXStringW::Formatted(words[0].GetText(), SProductFields::I32(*this, SProductFields::kItemPriceAt),
                                word.GetText());
}

bool ItemRecordsEqual(const OBItemInfo& a, const OBItemInfo& b)
{
    if (std::memcmp(a.block, b.block, OBItemInfo::kBlockBytes) != 0)
        return false;
    for (int i = 0; i < OBItemInfo::kTexts; ++i)
        if (a.texts[i] != b.texts[i])
            return false;
    return true;
}
