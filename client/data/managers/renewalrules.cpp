// The contract renewal's price rules.
#include "client/data/managers/renewalrules.h"

#include "client/data/managers/session.h"
#include "client/net/serverevents.h"

#include <algorithm>

int ClampRenewalDiscount(long long percent) { return static_cast<int>(std::clamp<long long>(percent, 0, 100)); }

int RenewalDiscountPercent(bool lowByte)
{
    const SServerEvent e = FindServerEvent(kRenewalDiscountEventKind);
    if (e.kind != kRenewalDiscountEventKind)
        return 0;
    return ClampRenewalDiscount(lowByte ? (e.value & 0xFF) : static_cast<long long>(e.value));
}

int DiscountedRenewalFee(int fee, int discountPercent)
{
    return static_cast<int>(fee * ((100 - ClampRenewalDiscount(discountPercent)) / 100.0));
}

int LoanGradeFee(int fee, std::uint8_t loanGrade)
{
    if (loanGrade >= 1 && loanGrade <= 4)
        return static_cast<int>(fee * 0.8);
    if (loanGrade >= 5 && loanGrade <= 8)
        return static_cast<int>(fee * 1.2);
    if (loanGrade >= 9 && loanGrade <= 10)
        return fee * 2;
    return fee;
}

int ApplyPremiumDiscount(int grade, int cost)
{
    const float factor = grade == 0 ? 0.7f : 0.8f;
    const float product = static_cast<float>(cost) * factor;
    return static_cast<int>(product);
}

SUserPremium UserPremium()
{
    CMyInfo const& me = *CMyInfo::GetInstance();
    return {static_cast<int>(me.m_premiumGrade), static_cast<int>(me.m_premiumTier)};
}
