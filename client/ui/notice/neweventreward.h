#pragma once
// The event reward popup: the gift an event gave, an item of the shop's
// catalogue with its picture or, for a code the shop does not know, a ball.
#include "client/ui/common/obdialog.h"

#include <cstdint>

constexpr char16_t kNewYearRewardLayout[] = u"xml\\_newyeareventreward.xml";

class CNewYearEventReward : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kImage = 0, kClose = 1, kGiftImage = 2, kTitle = 3, kMessage = 4 };

    explicit CNewYearEventReward(std::uint32_t itemCode);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::uint32_t m_itemCode;
};
