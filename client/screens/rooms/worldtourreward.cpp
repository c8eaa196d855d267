// The world-tour reward and blessing-tier marks.
#include "client/screens/rooms/worldtourreward.h"

#include "client/core/app/log.h"
#include "client/ui/controls/txtctrl.h"

// Shows either a reward number or one of three tier marks; both tier methods share one helper, and
// a pane without the expected child is still shown.
void PWorldTourReward::SetReward(std::uint32_t value)
{
    m_value = value;
    if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kWorldTourRewardValue)))
        t->SetNumberGrouped(static_cast<int>(value));
    Show(1, 0);
    LogInfo("[PWorldTourReward] reward %u", value);
}

namespace {
void ShowTierOf(CPane& pane, std::int32_t tier)
{
    pane.Show(1, 0);
    // Sets all three marks each time, so one left from an earlier tier is hidden.
    for (int i = 0; i < 3; ++i)
        if (CPane* mark = pane.GetChildByIndex(i))
            mark->Show(tier == i + 1 ? 1 : 0, 0);
}
} // namespace

void PWorldTourReward::ShowTier(std::int32_t tier) { ShowTierOf(*this, tier); }
void PWorldTourRewardUser::ShowTier(std::int32_t tier) { ShowTierOf(*this, tier); }
