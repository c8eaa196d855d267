#pragma once
// The invitation panel's tab lists: a candidate row (badge, check button,
// level, nickname, value), the list that shows four of a tab's candidates
// and scrolls a row at a time, and the tab pane around it with its up and
// down buttons and thumb.
#include "client/ui/common/badgeimage.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

// A candidate row of one of the panel's tabs, with its check state.
struct SInviteCandidate {
    std::uint32_t usn = 0, csn = 0;
    std::u16string name;
    // Where the user is ("게임중": in a match).
    std::u16string status;
    std::int32_t level = 0;
    // The third column: the starting stat total, or on the fellowship tab
    // the member's contribution.
    std::uint32_t value = 0;
    // The representative badge: its code (a fellowship or club mark, a
    // quest badge, none chosen, or nothing known), the mark's two picture
    // numbers and the name its tooltip shows.
    std::int32_t badgeCode = kBadgeNone;
    std::int32_t badgeBack = 0, badgeMark = 0;
    std::u16string badgeText;
    bool selected = false;
};

// The record a row of the list binds.
struct SInviteUserRow : CTRLDATA {
    SInviteCandidate user;
};
inline bool SameRecord(SInviteUserRow const& a, SInviteUserRow const& b)
{
    return a.user.usn == b.user.usn && a.user.csn == b.user.csn;
}

constexpr int kInviteListRows = 4;
constexpr char16_t kInviteLevelMarkup[] = u"<img>accomplishments\\_lvl.tga</img> %d";

// One row: 0 its strip, 1 badge image, 2 badge panel, 3 check button,
// 4 level text, 5 nickname text, 6 value text.
class CInviteUserItem : public CInrCtrl {
public:
    enum : int { kBadgeImage = 1, kBadgePanel = 2, kCheck = 3, kLevel = 4, kName = 5, kValue = 6 };
    // The badge image is a two-layer image (a mark's back and front).
    CInviteUserItem();
    // Fills the row from its record (a serial of 1 or more); the list hides
    // the rows past its end.
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

// Four rows over a tab's candidates; the first shown is the scroll offset.
class CInviteUserList : public TScrollableSelCtrl<SInviteUserRow> {
public:
    CInviteUserList();
    // Replaces the candidates and shows them from the first.
    void SetRows(std::vector<SInviteCandidate> const& rows);
    // The candidate index a row pane shows (first shown + row index); -1
    // for a pane that is not one of the rows.
    int ItemOfRow(CPane* row);
};

// Places a scroll thumb between the up button's bottom and the down
// button's top in proportion to `position` of 0 to `last`; nothing when a
// pane is missing.
void PlaceThumbBetween(CPane* up, CPane* down, CPane* thumb, int position, int last);

// A tab: 0 the list, 1 up button, 2 thumb, 3 down button.
class CInviteScrollList : public CInrCtrl {
public:
    enum : int { kList = 0, kUp = 1, kThumb = 2, kDown = 3 };
    CInviteScrollList();
    // The list's clip from (0, 0) to the up button's right edge and the
    // track's length plus 2; the list scrolled to the top.
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    CInviteUserList* List() { return GetChild<CInviteUserList>(kList); }
    // Shows the candidates from the first, with the thumb at the top.
    void SetRows(std::vector<SInviteCandidate> const& rows);
    void PlaceThumb();
};
