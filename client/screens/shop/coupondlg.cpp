// The coupon dialog (see coupondlg.h).
#include "client/screens/shop/coupondlg.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/handlers/purchasemessages.h"
#include "client/screens/shop/cashmgr.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Turns the cash manager's coupons into sorted rows and shows them in pages. OpenCouponDialog
// creates the dialog, whose OnInitialUpdate writes the headings and calls Fill; Fill adds the rows
// from CouponRows to the list and sets the pager. A row's record reaches
// CCouponListItem::OnChildItemData, which writes its three texts. Pager clicks move the list's
// page and then bring the buttons and page text up to date.
SLocalizedText g_couponTexts[] = {u"이름", u"혜택", u"만료일", u"캐쉬아이템 %s캐쉬 할인", u"캐쉬아이템 %s%% 할인",
                                  u"~%s-%s-%s"};
CLocalizedTextRelease g_couponTextsRelease(g_couponTexts);
// These values index g_couponTexts, so both must keep the same order.
enum { kName, kBenefit, kExpiry, kCashOff, kPercentOff, kExpiryFormat };

void CouponText(CPane* pane, std::u16string const& text, bool tooltip = false)
{
    // The cast gives null for a missing pane as well as for one that is no text, so a layout
    // lacking the child is tolerated.
    auto* t = dynamic_cast<CTxtCtrl*>(pane);
    if (!t)
        return;
    t->SetText(text, 1);
    if (tooltip)
        t->SetTooltipText(text);
}

ZXStringW CouponW(std::u16string const& s) { return ZXStringW(s.c_str()); }

} // namespace

std::vector<OBUserCoupon> CouponRows(SCouponList const& list)
{
    std::vector<OBUserCoupon> rows;
    if (list.result == 0 || list.count == 0)
        return rows;
    for (auto const& [number, texts] : list.coupons) {
        (void)number;
        // Indexes 1 to 4 are read below, so a shorter entry must not get past this test.
        if (texts.size() != 5)
            continue;
        OBUserCoupon c;
        c.name = texts[1];
        // The mark may stand anywhere in the text: "MT" and "AMT" both choose the cash wording,
        // while "PT" gets the percent wording.
        const bool cash = texts[2].find(u"MT") != std::u16string::npos;
        c.benefit = ToU16String(FormatLocalized(g_couponTexts[cash ? kCashOff : kPercentOff].source, CouponW(texts[3])));
        c.expiry = texts[4];
        // Each goes before the first placed coupon whose expiry sorts after
        // it: equal expiries keep their order, an empty one sorts first.
        auto at = rows.begin();
        // Comparing as text gives date order because the digits run from year to second at fixed
        // widths: "20100315235959" sorts before "20100401000000".
        while (at != rows.end() && !(c.expiry < at->expiry))
            ++at;
        rows.insert(at, c);
    }
    return rows;
}

std::u16string CouponExpiryText(std::u16string const& expiry)
{
    if (expiry.size() < 8)
        return {};
    return ToU16String(FormatLocalized(g_couponTexts[kExpiryFormat].source, CouponW(expiry.substr(0, 4)),
                                       CouponW(expiry.substr(4, 2)), CouponW(expiry.substr(6, 2))));
}

int CCouponListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // An id names a child further down, which the base handles; a null id brings this row's own
    // record.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The number is turned back into the base record pointer first, so that the dynamic cast can
    // check the real type.
    auto* row = dynamic_cast<OBUserCoupon*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    CouponText(GetChildByIndex(kCouponRowName), row->name, true);
    CouponText(GetChildByIndex(kCouponRowBenefit), row->benefit, true);
    if (!row->expiry.empty())
        CouponText(GetChildByIndex(kCouponRowExpiry), CouponExpiryText(row->expiry));
    return 1;
}

CCouponList::CCouponList()
{
    for (int r = 0; r < kCouponRows; ++r)
        RegisterChildCreator(&NewPane<CCouponListItem>, SStaticID {r});
}

CCouponDlg::CCouponDlg() : Base(kCouponDlgLayout, 2)
{
    // List() casts to CCouponList, so the child at this index has to be created as that class.
    RegisterChildCreator(&NewPane<CCouponList>, SStaticID {kCouponDlgList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kCouponDlgPager});
}

CCouponList* CCouponDlg::List() { return dynamic_cast<CCouponList*>(GetChildByIndex(kCouponDlgList)); }

int CCouponDlg::OnInitialUpdate()
{
    CouponText(GetChildByIndex(kCouponDlgName), ToU16String(g_couponTexts[kName].GetString()));
    CouponText(GetChildByIndex(kCouponDlgBenefit), ToU16String(g_couponTexts[kBenefit].GetString()));
    CouponText(GetChildByIndex(kCouponDlgExpiry), ToU16String(g_couponTexts[kExpiry].GetString()));
    Fill();
    return Base::OnInitialUpdate();
}

void CCouponDlg::Fill()
{
    SCouponList const& all = COBCashMgr::GetInstance()->allCoupons;
    CCouponList* list = List();
    if (!list || all.result == 0 || all.count == 0)
        return;
    list->Items().RemoveAll();
    for (OBUserCoupon const& c : CouponRows(all)) {
        // Every row becomes an object of its own, since the vector being walked is gone after the
        // loop.
        ZRef<OBUserCoupon> row = new OBUserCoupon(c);
        list->Items().Add(row);
    }
    list->RefreshItems(1);
    // The pager follows the refill because its state is worked out from the list's item count.
    UpdatePager();
    UpdateAll();
}

std::u16string CCouponDlg::PagerText()
{
    CCouponList* list = List();
    if (!list)
        return {};
    const int n = list->ItemCount();
    // Five coupons give (5 - 1) / 5 + 1 = 1 page and six give 2; a single page shows no page text.
    const int pages = n == 0 ? 1 : (n - 1) / kCouponRows + 1;
    return pages >= 2 ? PagerMarkup(list->GetPage(), pages) : std::u16string();
}

void CCouponDlg::UpdatePager()
{
    CCouponList* list = List();
    CPane* pager = GetChildByIndex(kCouponDlgPager);
    if (!list || !pager)
        return;
    const int n = list->ItemCount();
    if (CPane* prev = pager->GetChildByIndex(0))
        prev->Enable(list->GetPage() > 0 ? 1 : 0);
    // Pages count from 0, so six coupons have 5 / 5 = 1 as the last page. With none, -1 / 5
    // truncates to 0 and the button stays disabled.
    if (CPane* next = pager->GetChildByIndex(1))
        next->Enable(list->GetPage() < (n - 1) / kCouponRows ? 1 : 0);
    CouponText(pager->GetChildByIndex(2), PagerText());
}

int CCouponDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The id is a path: first the dialog's child, then the button inside the pager. Clicks from
    // the pager end here; others go to the base.
    if (CPaneID::GetIndex(id, 0) == kCouponDlgPager) {
        CCouponList* list = List();
        const int button = CPaneID::GetIndex(id, 1);
        if (list && button == 0)
            list->PrevPage();
        else if (list && button == 1)
            list->NextPage();
        UpdatePager();
        UpdateAll();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CCouponDlg* OpenCouponDialog()
{
    ZRef<CCouponDlg> dialog = new CCouponDlg();
    if (!dialog->Create()) {
        LogError("[CCouponDlg] the layout did not load");
        return nullptr;
    }
    LogInfo("[CCouponDlg] shown");
    return dialog.get();
}
