#pragma once
// The formation screen's guide dialog: how to swap players, move their
// places and open the ring menu. Its check box stops it from opening again:
// OK with the box ticked stores the first value 1 in the team's record
// 10011 and sends the record (284).
#include "client/data/managers/freedata.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"

#include <functional>

constexpr char16_t kFormationInfoLayout[] = u"xml\\_teamformationinfodialog.xml";
// Children: the three guide texts, OK and the do-not-show-again box.
constexpr int kFormationInfoSwap = 5, kFormationInfoMove = 6, kFormationInfoRing = 7, kFormationInfoOk = 12,
              kFormationInfoNoMore = 13;

class CTeamFormationInfoDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    // record: the team's record 10011 (null: none yet); store keeps the
    // record the dialog sends.
    CTeamFormationInfoDialog(FreeData const* record, std::function<void(FreeData const&)> store);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    FreeData m_record;
    std::function<void(FreeData const&)> m_store;
};

// Opens the dialog over the screen with the user's record 10011; false when
// its layout is missing.
bool ShowTeamFormationInfoDialog();

// The team tendency guide the field's tendency button opens: its texts are
// the layout's; OK (child 11) closes it.
constexpr char16_t kTendencyInfoLayout[] = u"xml\\_teamformationtendencyinfo.xml";
constexpr int kTendencyInfoOk = 11;

class CTeamFormationTendencyInfo : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    CTeamFormationTendencyInfo();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// Opens the tendency guide; false when its layout is missing.
bool ShowTeamFormationTendencyInfo();
