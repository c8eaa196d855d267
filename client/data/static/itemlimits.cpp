/*
 * Answers item-limit and text-format questions from fixed tables, with no state of its own. The
 * results depend on the arguments, the nation code, feature 27 and, for the promotional period,
 * the server's clock, so the same item code can give another limit later in the same run.
 */
#include "client/data/static/itemlimits.h"

#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/zutil.h"
#include "client/data/static/features.h"

namespace {
// Feature 27 marks a test server, where the daily limits are lifted.
constexpr int kTestServerFeature = 27;
constexpr int kUnlimited = 999;
constexpr int kPromotionLimit = 10;
} // namespace

int GetPCRoomItemLimit(int itemCode)
{
    switch (itemCode) {
    case 610200:
    case 610500:
    case 610600:
        // The order of these tests decides the limit: during the promotional period the answer is
        // 10 even with feature 27 on, and feature 27 in turn goes before the nation's own numbers.
        if (IsSpecialPeriod())
            return kPromotionLimit;
        if (IsFeatureOn(kTestServerFeature))
            return kUnlimited;
        // In nation 3 only 610600 has a limit; the 0 for the other two makes IsPCRoomItem false
        // for them.
        if (GetNationCode() == 3)
            return itemCode == 610600 ? 2 : 0;
        return 5;
    case 710000:
        return GetNationCode() == 0 && !IsFeatureOn(kTestServerFeature) ? 3 : 0;
    default:
        return 0;
    }
}

bool IsPCRoomItem(int itemCode) { return GetPCRoomItemLimit(itemCode) > 0; }

int GetItemFreeAllowance(int itemCode, int premiumGrade)
{
    switch (itemCode) {
    case 110100: return premiumGrade == 2 ? 0 : 3;
    case 280100: return premiumGrade == 0 ? 5 : 0;
    case 441400: return premiumGrade == 2 ? 1 : 0;
    case 441500: return premiumGrade == 0 || premiumGrade == 1 ? 1 : 0;
    case 610200:
    case 610500:
    case 610600: return premiumGrade == 0 ? 10 : 5;
    default: return 0;
    }
}

bool IsSpecialPeriod()
{
    if (GetNationCode() != 0)
        return false;
    SYSTEMTIME now {};
    GetServerTime(now);
    const SYSTEMTIME start = MakeSystemTime(2010, 7, 29, 0, 0, 0, 0);
    const SYSTEMTIME end = MakeSystemTime(2011, 6, 14, 0, 0, 0, 0);
    // Both comparisons are strict, so a difference of 0 seconds at either end counts as outside.
    return SystemTimeDiffSeconds(now, start) > 0 && SystemTimeDiffSeconds(end, now) > 0;
}

ZXString<char16_t> AppendRegionFileSuffix(ZXString<char16_t> const& text)
{
    // A nation without a case below keeps the empty suffix and gets its text back unchanged.
    char16_t const* suffix = u"";
    switch (GetNationCode()) {
    case 0: suffix = u".fsh"; break;
    case 1: suffix = u".cn.fsh"; break;
    case 3: suffix = u".jp.fsh"; break;
    case 4:
    case 7: suffix = u".en.fsh"; break;
    case 5: suffix = u".th.fsh"; break;
    case 6: suffix = u".vt.fsh"; break;
    default: break;
    }
    return text + suffix;
}

ZXString<char16_t> FormatDigitsWithCommas(ZXString<char16_t> const& text)
{
    const int n = ParseDigits(text);
    return n == 0 ? ZXString<char16_t>() : FormatNumberWithCommas(n);
}
