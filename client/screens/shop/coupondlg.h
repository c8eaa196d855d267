#pragma once
// CCouponDlg: the user's discount coupons for cash items, five to a page,
// soonest expiry first, from the cash manager's all-coupons list as last
// filled (the dialog fetches nothing).
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"

#include <string>
#include <vector>

struct SCouponList;

constexpr char16_t kCouponDlgLayout[] = u"xml\\_coupondlg.xml";
constexpr char16_t kCouponDlgTitle[] = u"보유 쿠폰";
constexpr int kCouponRows = 5;
enum : int { kCouponDlgName = 1, kCouponDlgBenefit = 2, kCouponDlgExpiry = 3, kCouponDlgList = 4, kCouponDlgPager = 5 };
enum : int { kCouponRowName = 0, kCouponRowBenefit = 1, kCouponRowExpiry = 2 };

struct OBUserCoupon : CTRLDATA {
    std::u16string name, benefit, expiry;
};
inline bool SameRecord(OBUserCoupon const& a, OBUserCoupon const& b)
{
    return a.name == b.name && a.benefit == b.benefit && a.expiry == b.expiry;
}
inline SSortKey GetSortKey(OBUserCoupon const&, int) { return SSortKey(0); }

// The list's rows: nothing unless the result and the count are both set;
// entries of exactly five texts, stably ordered by expiry (none first).
std::vector<OBUserCoupon> CouponRows(SCouponList const& list);
// "~YYYY-MM-DD" of a 14-digit expiry; empty when it is shorter than 8.
std::u16string CouponExpiryText(std::u16string const& expiry);

class CCouponListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class CCouponList : public TSelCtrl<OBUserCoupon> {
public:
    CCouponList();
};

class CCouponDlg : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    CCouponDlg();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    CCouponList* List();
    std::u16string PagerText();

private:
    void Fill();
    void UpdatePager();
};

// Opens the dialog under the root (modeless); null when its layout is
// missing.
CCouponDlg* OpenCouponDialog();
