// The co-op reward dialog: opened once, closed by its button.
#include "client/screens/results/coopreward.h"

#include "client/ui/panes/paneman.h"

CCoopReward::CCoopReward() : Base(kCoopRewardLayout, 2) {}

int CCoopReward::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kCoopRewardClose))
        return Base::OnChildBtnClicked(id, param);
    Close();
    return 1;
}

CCoopReward* OpenCoopRewardOnce()
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    CCoopReward* open = nullptr;
    root->WalkDepthFirst(false, [&](CPane* p) {
        open = dynamic_cast<CCoopReward*>(p);
        return open != nullptr;
    });
    if (open)
        return open;
    ZRef<CCoopReward> dialog = new CCoopReward();
    if (!dialog->Create())
        return nullptr;
    return dialog.get();
}
