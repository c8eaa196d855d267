#pragma once
// The notice shown once the co-op team is back in the co-op league screen
// after a match: too few users are left (a box), or the co-op run failed
// (CCoopFailDialog), by the co-op end code of the co-op block (message 57).
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/templates.h"

#include <cstdint>

constexpr char16_t kCoopFailLayout[] = u"xml\\_coopfaildialog.xml";
constexpr int kCoopFailClose = 3;
constexpr std::uint8_t kCoopEndTooFewUsers = 3;
constexpr std::uint8_t kCoopEndFailed = 4;
constexpr char16_t kCoopTooFewUsersText[] = u"최소 인원수 부족으로\n 더 이상 협동플레이를 진행할 수 없습니다.";

// The failure dialog: its image, two texts and button come from the layout;
// the button closes it.
class CCoopFailDialog : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    CCoopFailDialog();

    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// By the game context's co-op end code. Callers run it only after their
// switch to the co-op league screen succeeded.
void ShowCoopEndNotice();
