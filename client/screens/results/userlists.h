#pragma once
// The user lists: the relation panel of the main bar's user list popup
// with its four tabs (the channel's users, paged and sorted by the server;
// the friends, by head-to-head wins; the fellowship's and the club's
// members), its lists of user rows and the row with its short profile.
// A row is refilled only when its record changed.
#include "client/data/managers/userlistitem.h"
#include "client/screens/fellowship/fellowshipuser.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

constexpr char16_t kUserListPopupLayout[] = u"xml\\_userpane_opaque_long.xml";
constexpr int kUserListRows = 8;
constexpr int kUserListTabs = 4;
constexpr WORD kChannelUserPageRequest = 48;
constexpr WORD kChannelUserSortRequest = 45;
constexpr WORD kChannelUserPage = 40;
constexpr WORD kUserInfoRequest = 49;
constexpr int kChannelUserTimeoutMs = 600000;
// Points from which a user's points show red.
constexpr std::uint32_t kHighPoints = 14000;
constexpr int kShortProfileFeature = 18;
constexpr int kFellowshipFeature = 2;
constexpr int kClubFeature = 26;

// The writer of the 26 fields in their wire order and widths, and the
// equality the lists refill rows by: both records written, the bytes
// compared.
void WriteUserListItem(SUserListItem const& item, CSendPacket& out);
bool SameUserListItem(SUserListItem const& a, SUserListItem const& b);
inline bool SameRecord(SUserListRow const& a, SUserListRow const& b) { return SameUserListItem(a.user, b.user); }

// The short-profile state of each user's rows (by user number), shared by
// every row of the same user; emptied whenever a list is set up.
int ShortProfileState(std::uint32_t userNo);
void SetShortProfileState(std::uint32_t userNo, int open);
void ClearShortProfileStates();

// A row's user invited into the waiting room (33): what the checks see, in
// the order they run.
struct SRowInvitationCheck {
    // The room is full, and it is a multi-play room or a one-seat set-up.
    bool roomFull = false;
    bool ownRow = false;
    // The row's location is "게임중".
    bool inMatch = false;
    // The user's level may enter the current channel.
    bool levelAllowed = true;
};
// The refusal's box text for the first check that fails, the name escaped;
// empty when the invitation may go.
std::u16string RowInvitationRefusal(SRowInvitationCheck const& check, std::u16string const& name);
constexpr char16_t kRowInvitationSent[] = u"<font color='blue'>%s</font> 님께 초대 메세지를 보냈습니다.";

class PUseritemlistProfile : public CInrCtrl {
public:
    void SetProfileText(std::u16string const& text);
    void SetName(std::u16string const& text);
};

class PUserListItem : public CInrCtrl {
public:
    enum : int {
        kBody = 0,
        kTier = 1,
        kOperatorMark = 2,
        kLevel = 3,
        kLocation = 4,
        kRank = 5,
        kEmptied = 6,
        kRecord = 7,
        kPoints = 8,
        kExtra = 9,
        kPcRoom = 10,
        kOnline = 11,
        kGrace = 12,
        kGraceBuff = 13,
        kBadge = 14,
        kBadgeFrame = 15,
        kName = 16,
        kProfile = 17,
        kProfileClose = 18,
        kProfileOpen = 19,
    };
    PUserListItem();
    void SetUserItem(SUserListItem const& d);
    void SetProfileShown(bool show);
    SUserListItem const& User() const { return m_user; }
    bool IsOwnRow() const;
    // From a waiting room: the invitation (33) after the refusals' checks,
    // each refusal a box; whether it went.
    bool InviteToRoom();
    std::u16string GetTooltipText() override;
    std::u16string GetTooltipDesc() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    // How many times the row was filled from a record.
    int Fills() const { return m_fills; }

private:
    bool BlockedOperator() const;
    // Text 5: the world-tour rank (the own row of a newcomer says so).
    std::u16string RankText(SUserListItem const& d) const;
    SUserListItem m_user;
    bool m_locationWidened = false;
    int m_fills = 0;
};

// Whether a user row may be dragged: while a 1:1 chat window is open and
// shown (tests install their own answer; null restores it).
bool UserRowDragAllowed();
void SetUserRowDragAllowedForTesting(bool (*allowed)());

// A user row's body that starts a drag of the row (a copy of its picture
// carrying the user) on the first move with the left button held after a
// press, while dragging is allowed.
class PUserListDragBody : public CBtnCtrl {
public:
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
    int OnMouseMove(SInputEvent& e) override;

private:
    int m_pressX = -1, m_pressY = -1;
};

// The draggable user row.
class PUserListDragItem : public PUserListItem {
public:
    PUserListDragItem();
};

// A list of user rows that rebinds a row only when its record changed.
class PUserListTrans : public TSelCtrl<SUserListRow> {
public:
    PUserListTrans();
    int OnInitialUpdate() override;
    void SetUsers(std::vector<SUserListItem> const& users);

protected:
    void BindRow(int item, CPane* row) override;
};

using PUserTransBase = TSelCtrlAutomatable<PUserListTrans, CInrCtrl, 1, 2, 16, 3, 4, 5>;

class PUserTrans : public PUserTransBase {
public:
    enum : int {
        kStatus = 0,
        kLevelColumn = 1,
        kNameColumn = 2,
        kThirdColumn = 3,
        kPointsColumn = 4,
        kRecordColumn = 5,
        kChannelList = 6,
        kFriendList = 7,
        kFellowshipList = 8,
        kClubList = 9,
        kChannelPager = 10,
        kAddFriend = 14,
        kTabs = 15,
        kLocationColumn = 16,
    };
    PUserTrans();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void RefillFriends();
    void RefillFellowship();
    void RefillClub();
    void ShowTab(int tab);
    int SortKey() const { return m_sortKey; }
    int Page() const { return m_page; }
    int PageCount() const { return m_pageCount; }
    PUserListTrans* List(int tab) { return GetChild<PUserListTrans>(kChannelList + tab); }

private:
    void RequestPage();
    bool ReadChannelPage(CInPacket& packet);
    std::uint8_t m_lastPage = 1;
    std::uint16_t m_pageCount = 0;
    std::uint16_t m_page = 0;
    int m_onUserTab = 1;
    int m_onClubTab = 0;
    int m_sortKey = 1;
};

// The fellowship screen's variant of the panel: its initial update
// unchanged, answering the fellowship screen's calls (its tab list, the
// fellowship tab's refill).
class PFellowshipUserTrans : public PUserTrans, public IFellowshipUserPanel {
public:
    CSelCtrl* TabList() override;
    void FillFellowshipMembers() override;
};

// The relation panel on a background (0 the picture, 1 the panel).
class PUserTransparent : public CInrCtrl {
public:
    PUserTransparent();
};

// The main bar's user list popup: the relation panel (0) on its frame.
class CUserListPopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kPanel = 1 };
    CUserListPopup();
    int OnClose() override;
    PUserTrans* Panel() { return GetChild<PUserTrans>(kPanel); }
};

// Opens the popup; null when its layout did not load.
CUserListPopup* OpenUserListPopup(int closeAnchor = -1);
// The popup's registration ("CUserListPopup").
void RegisterUserLists();
