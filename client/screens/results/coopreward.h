#pragma once
// CCoopReward: the co-op reward dialog the result screen opens on the
// server's word (message 58), one at a time under the root.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

constexpr char16_t kCoopRewardLayout[] = u"xml\\_coopreward.xml";
constexpr int kCoopRewardClose = 3;

class CCoopReward : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    CCoopReward();

    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// Opens the dialog unless one is open under the root already; returns the
// open one (null when it could not be opened).
CCoopReward* OpenCoopRewardOnce();
