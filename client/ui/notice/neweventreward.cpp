/*
 * Shows an event gift in a dialog: the constructor ties each child number to the control class
 * that will be made for it. OnInitialUpdate then looks the item code up in the shop and lets
 * NewYearGift choose picture and message. The close button ends the dialog.
 */
#include "client/ui/notice/neweventreward.h"

#include "client/core/app/log.h"
#include "client/data/managers/shop.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/webpopups.h"

CNewYearEventReward::CNewYearEventReward(std::uint32_t itemCode) : Base(kNewYearRewardLayout, 2), m_itemCode(itemCode)
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kImage});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kClose});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kGiftImage});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kTitle});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kMessage});
}

int CNewYearEventReward::OnInitialUpdate()
{
    OBItemInfo* item = CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(m_itemCode));
    // An unknown code gives a null item, so its name and icon are read only on the branch that has
    // one.
    SGiftShown gift = item ? NewYearGift(true, ToU16String(item->GetName()), ToU16String(item->iconName)) : NewYearGift(false, u"", u"");
    if (CPane* image = GetChildByIndex(kGiftImage))
        image->SetBkImage(gift.image, 0, 0);
    if (auto* message = GetChild<CTxtCtrl>(kMessage))
        message->SetText(gift.message, 1);
    LogInfo("[CNewYearEventReward] shown: item %u, %s", m_itemCode, item ? "from the shop" : "the ball");
    return Base::OnInitialUpdate();
}

int CNewYearEventReward::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Other children's clicks go on to the base class.
    if (DirectChildIndex(id) == kClose) {
        LogInfo("[CNewYearEventReward] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}
