#pragma once
// The management's join request page: the club's pending requests from the
// member map in a sortable, paged list of eighteen rows, marked one by one
// or all at once and approved or rejected as a batch of 243 (one each, the
// last flag on the last, a millisecond apart), within the club's member
// limit; the answer 295 (the last one shows a box) and club events 12-14
// rebuild it.
#include "client/data/managers/clubrecords.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <vector>

class CClubManager_Client;

constexpr std::uint16_t kClubJoinDecisionRequest = 243;
constexpr std::uint16_t kClubJoinDecisionReply = 295;
constexpr int kClubJoinRows = 18;

// Page children.
enum : int {
    kJoinPageList = 1, kJoinMarkAll = 2, kJoinUnmarkAll = 3, kJoinSortFirst = 5, kJoinSortLast = 12, kJoinPager = 13,
    kJoinApprove = 14, kJoinReject = 15
};
// Row children.
enum : int {
    kJoinRowBack = 0, kJoinRowCheck = 1, kJoinRowNumber = 2, kJoinRowLevel = 4, kJoinRowName = 5, kJoinRowFigure = 6,
    kJoinRowWins = 7, kJoinRowRate = 10, kJoinRowApplied = 11
};

namespace ClubJoin {
// The record's fields by what they hold.
inline std::uint32_t Account(const Club::SClubJoinMember& r) { return r.head[0]; }
inline std::uint32_t Character(const Club::SClubJoinMember& r) { return r.head[1]; }
inline bool Marked(const Club::SClubJoinMember& r) { return r.last != 0; }

// Wins over games times 100 with the games in single precision, cut to an
// integer; 0 without wins or games.
int JoinWinRate(std::uint32_t wins, std::uint32_t draws, std::uint32_t losses);
// The requests (grade 0, state 0) in the member map's order, numbered from
// 0, unmarked.
std::vector<Club::SClubJoinMember> JoinRows(const CClubManager_Client& model);
// Whether approving `count` more would pass the member limit; false when
// the model lacks the club's record (the server decides then).
bool OverMemberLimit(const CClubManager_Client& model, int count);
} // namespace ClubJoin

class PClubManagementJoinListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;

private:
    Club::SClubJoinMember m_row;
    int m_base = -1;
};

class PClubManagementJoinList : public TSelCtrl<Club::SClubJoinMember> {
public:
    PClubManagementJoinList();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PClubManagementJoin
    : public TSelCtrlAutomatable<PClubManagementJoinList, CInrCtrl, 5, 6, 7, 8, 9, 10, 11, 12> {
    using Base = TSelCtrlAutomatable<PClubManagementJoinList, CInrCtrl, 5, 6, 7, 8, 9, 10, 11, 12>;

public:
    // The page the rows number themselves by.
    static std::int32_t CurrentPage;

    PClubManagementJoin();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnMouseWheel(SInputEvent& e) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void RebuildList();
    void MarkAll(bool on);
    // Sends the marked requests' decisions; the number sent.
    int Decide(bool approve);
    PClubManagementJoinList* List() { return GetChild<PClubManagementJoinList>(kJoinPageList); }
};
