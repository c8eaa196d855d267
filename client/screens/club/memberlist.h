#pragma once
// The club member list: ten members a page, each row with the running
// number, manager level, badge, name, grade, the three counts and the
// first one's percentage, world tour score, join date and the on-line or
// last-seen text. Header buttons 1-11 of the hosting pane sort it (the
// first press descending, each further press flips; earlier choices stay
// as tie-breakers), pagers page it; a double click asks for the member's
// information, a right click opens the user menu. The member tab of my
// club and the visit popup's member pane derive from the wrapper.
#include "client/data/managers/clubrecords.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/common/usermenu.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The row's children.
enum : int {
    kMemberRowButton = 0, kMemberRowNumber = 1, kMemberRowLevel = 3, kMemberRowBadge = 5, kMemberRowBadgeTip = 6,
    kMemberRowName = 7, kMemberRowGrade = 8, kMemberRowCount1 = 9, kMemberRowPercent = 12, kMemberRowWorldTour = 13,
    kMemberRowJoined = 14, kMemberRowOnlineImage = 15, kMemberRowSeen = 16
};
constexpr int kClubMemberRows = 10;
constexpr int kClubMemberSortColumns = 11;
constexpr std::uint32_t kOwnRowColour = 0xFF4D7CCEu;
constexpr std::uint32_t kOtherRowColour = 0xFF666666u;
constexpr std::uint16_t kUserInfoRequest = 49;

// The grade's name (1-4), empty for others.
std::u16string ClubGradeName(std::uint32_t grade);
// "접속중" on line; else the time since the member was last seen, by the
// server clock (a later time counts as just now).
std::u16string ClubLastSeenText(bool online, const SYSTEMTIME& seen, const SYSTEMTIME& now);
// "%4d%02d%02d%02d%02d": the join-date and last-seen sort strings.
std::u16string ClubMemberSortString(const SYSTEMTIME& t);

// What the list reaches outside itself; tests replace it.
struct SClubMemberListServices
{
    std::function<SYSTEMTIME()> serverTime;
    // The local user's account number and team (csn).
    std::function<std::uint32_t()> ownAccount, ownCsn;
    // The own information popup (no request), unless it is open already.
    std::function<void()> openOwnInfo;
    std::function<void(const Club::SClubMemberInfo& member, CPane* row)> openUserMenu;
};
SClubMemberListServices& ClubMemberListServices();

// A member row's double click: the user's own row opens the own
// information, another member's asks for his (49 through the row, logged
// under `who`).
void OpenClubMemberInfo(CPane* row, std::uint32_t account, std::uint32_t character, const char* who);
// The tooltip of a member row's background: the own row's or another's.
std::u16string ClubMemberRowTip(std::uint32_t character);
// What the user menu is told of a member row: no player, and the row's
// flags.
SUserMenuTarget ClubMemberMenuTarget(const Club::SClubMemberInfo& member);
// Its right click: the user menu for the member.
void OpenClubMemberMenu(CPane* row, std::uint32_t account, std::uint32_t character, std::uint32_t experience,
                        const ZXStringW& name);

class PClubMyClubMemberInfoListItem : public CInrCtrl {
public:
    PClubMyClubMemberInfoListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    const Club::SClubMemberInfo* Record();
};

class PClubMyClubMemberInfoList : public TSelCtrl<Club::SClubMemberInfo> {
public:
    PClubMyClubMemberInfoList();
    void AddItem(const Club::SClubMemberInfo& record);
    // The sort choices as the list keeps them: column and order, oldest
    // first.
    const std::vector<std::pair<int, bool>>& Comparators() const { return m_comparators; }
    // Columns 1-11 sort by the member's sort keys; others tie everywhere.
    void SortByColumn(int column) override;

private:
    std::vector<std::pair<int, bool>> m_comparators; // column, descending
};

// The wrapper the hosting panes derive from: header buttons 1-11 sort the
// first list under it, its pagers page the lists.
class PClubMemberListHost : public TAutoPrevNextCtrl<PClubMyClubMemberInfoList, CInrCtrl> {
    using Base = TAutoPrevNextCtrl<PClubMyClubMemberInfoList, CInrCtrl>;

public:
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
