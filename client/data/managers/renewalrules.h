#pragma once
// The contract renewal's price rules shared by every screen that renews:
// the renewal discount of the newest server event of kind 11, the fee cut
// by it, the loan grade's factor and the premium membership's discount,
// and the user's two premium values.
#include <cstdint>

// The event record kind whose value is the renewal discount in percent.
constexpr std::uint8_t kRenewalDiscountEventKind = 11;

// The discount in percent: the newest kind-11 record's value (its low byte
// with lowByte), kept within 0 to 100 so that a record above 100 can never
// make a fee negative; 0 without a record.
int RenewalDiscountPercent(bool lowByte = false);
int ClampRenewalDiscount(long long percent);

// trunc(fee x ((100 - discount) / 100.0)), the discount kept within 0..100.
int DiscountedRenewalFee(int fee, int discountPercent);
// A loaned player's factor: grades 1 to 4 x 0.8, 5 to 8 x 1.2 (both
// truncated), 9 and 10 x 2; other grades leave the fee.
int LoanGradeFee(int fee, std::uint8_t loanGrade);
// The premium membership's price: trunc(float(cost x 0.7)) for grade 0
// (gold), trunc(float(cost x 0.8)) for any other grade; factor and product
// in single precision (1000 gives 700, not 699).
int ApplyPremiumDiscount(int grade, int cost);

// The user's premium values (CMyInfo): the service value (days left;
// positive while a membership runs) and the grade (0 gold, 1 silver, 2
// bronze).
struct SUserPremium {
    int serviceValue = 0;
    int grade = 0;
    bool Active() const { return serviceValue > 0; }
};
SUserPremium UserPremium();
