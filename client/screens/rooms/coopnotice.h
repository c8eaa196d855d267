#pragma once
// The co-op notice of the room's team management: while a co-op league
// match is prepared it shows the room owner and the other members their
// own picture and the seconds left of the 60-second countdown (its texts
// 20 px lower for the owner).
#include "client/ui/controls/templates.h"

#include <array>

constexpr char16_t kCoopNoticeLayout[] = u"xml\\_teammanage_coopnotice.xml";
constexpr int kCoopNoticeX = 180, kCoopNoticeY = 37;
// The owner's texts sit this much lower.
constexpr int kCoopNoticeOwnerDrop = 20;

// 0 the members' picture, 1 the owner's, 2-4 texts (3 the seconds), 5 the
// members' text, 6 an image.
class CTeamManageCoopNotice : public TPartedInitPane<CPane> {
public:
    enum : int { kMemberImage = 0, kOwnerImage = 1, kSeconds = 3, kMemberText = 5 };
    CTeamManageCoopNotice();
    int OnInitialUpdate() override;
    void SetSecondsLeft(int n);

private:
    std::array<PANERECT, 3> m_layout {};
    bool m_layoutKept = false;
};
