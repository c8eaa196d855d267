#pragma once
// The locker room as a movable popup opened from the main bar: the comment
// board, the view tabs and category buttons shared with the lobby's
// locker-room page, and the member pane beside the board while expanded.
// Expanded or collapsed stays for the rest of the program's run; the popup
// never reaches past the 1024-pixel screen's right edge.
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>

class PClubLockerRoomComment;
class PClubLockerRoomMember;

constexpr char16_t kClubLockerRoomPopupLayout[] = u"xml\\_club_lockerroom_popup.xml";
constexpr int kLockerPopupScreenRight = 1024;

enum : int {
    kLockerPopupExpandedFrame = 0, kLockerPopupCollapsedFrame = 1, kLockerPopupTitle = 2, kLockerPopupMemberCaption = 3,
    kLockerPopupViewTabs = 4, kLockerPopupCategories = 5, kLockerPopupBoard = 6, kLockerPopupMembers = 7,
    kLockerPopupExpand = 8, kLockerPopupCollapse = 9, kLockerPopupCloseCollapsed = 10, kLockerPopupCloseExpanded = 11
};

// 1 expanded (at program start), 0 collapsed.
extern int LockerRoomPopupExpanded;

// The popup's left edge held so that left + width stays within the screen.
int ClampLockerPopupLeft(int left, int width);

class PClubLockerRoomPopup : public TPartedInitPane<TShadowPane<CPane>> {
    using Base = TPartedInitPane<TShadowPane<CPane>>;

public:
    PClubLockerRoomPopup();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    // The width and the children of the current form.
    void ApplyLayout();
    PClubLockerRoomComment* Board();
    PClubLockerRoomMember* Members();

private:
    bool m_applying = false;
};

// Opens the popup over the screen unless one is open; false when its
// layout is missing.
bool ShowClubLockerRoomPopup();
