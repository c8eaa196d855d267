#pragma once
// The management's member grade page: the club's members other than the
// master in a sortable, searchable, paged list of thirteen rows, each with
// the master's tools (raise and lower in the list, apply the row, hand the
// master's grade over, expel); apply-all sends every changed grade as one
// 248 each with the last flag on the last; the answers 300 and 306; the
// grade permission popup.
#include "client/data/managers/clubrecords.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

class CClubManager_Client;

constexpr std::uint16_t kClubGradeChangeRequest = 248;
constexpr std::uint16_t kClubExpelRequest = 254;
constexpr std::uint16_t kClubGradeChangeReply = 300;
constexpr std::uint16_t kClubExpelReply = 306;
constexpr int kClubGradeRows = 13;
constexpr char16_t kClubGradeInfoLayout[] = u"xml\\_club_management_grade_info_popup.xml";

// Page children.
enum : int {
    kGradeBack = 0, kGradeCaption = 1, kGradeSortName = 2, kGradeSortGrade = 3, kGradeSortLevel = 4,
    kGradeSortJoined = 5, kGradeList = 8, kGradeSearch = 10, kGradeSearchText = 11, kGradeClear = 12,
    kGradePager = 13, kGradeHelp = 14, kGradeApplyAll = 15, kGradeReload = 16
};
// Row children.
enum : int {
    kGradeRowBack = 0, kGradeRowNumber = 1, kGradeRowName = 2, kGradeRowGrade = 4, kGradeRowRaise = 5,
    kGradeRowLower = 6, kGradeRowApply = 7, kGradeRowLevel = 9, kGradeRowJoined = 10, kGradeRowHandOver = 11,
    kGradeRowExpel = 12
};

namespace ClubGrade {
// The record's fields by what they hold.
inline std::uint32_t Account(const Club::SClubMemberInfoLite_grade& r) { return r.values[0]; }
inline std::uint32_t Character(const Club::SClubMemberInfoLite_grade& r) { return r.values[1]; }
inline std::uint32_t Experience(const Club::SClubMemberInfoLite_grade& r) { return r.values[2]; }
inline std::int32_t Grade(const Club::SClubMemberInfoLite_grade& r) { return static_cast<std::int32_t>(r.value); }

// The members listed: grade 2-4, state 1 or 2, the name holding the filter
// (all for an empty one), in the member map's order, numbered from 0.
std::vector<Club::SClubMemberInfoLite_grade> GradeRows(const CClubManager_Client& model, const std::u16string& filter);
// Raise (up) or lower a valid grade, held to 2-4; others unchanged.
std::int32_t StepGrade(std::int32_t grade, bool up);
// One change of apply-all: the model's grade (4 for a member it lacks) to
// the row's.
struct SChange
{
    std::uint32_t account, character;
    ZXStringW name;
    std::int32_t from, to;
};
std::vector<SChange> Changes(const CClubManager_Client& model, const std::vector<Club::SClubMemberInfoLite_grade>& rows);
} // namespace ClubGrade

class PClubManagementGradeListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;

private:
    Club::SClubMemberInfoLite_grade m_row;
    int m_base = -1;
};

class PClubManagementGradeList : public TSelCtrl<Club::SClubMemberInfoLite_grade> {
public:
    PClubManagementGradeList();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PClubManagementGrade
    : public TSelCtrlAutomatable<PClubManagementGradeList, CInrCtrl, kGradeSortLevel, kGradeSortName, kGradeSortJoined,
                                 kGradeSortGrade> {
    using Base = TSelCtrlAutomatable<PClubManagementGradeList, CInrCtrl, kGradeSortLevel, kGradeSortName,
                                     kGradeSortJoined, kGradeSortGrade>;

public:
    // The page the rows number themselves by.
    static std::int32_t CurrentPage;

    PClubManagementGrade();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnKeyUp(SInputEvent& e) override;
    int OnMouseWheel(SInputEvent& e) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void RebuildList(const std::u16string& filter);
    void Search();
    // Sends the changed grades; the number sent.
    int ApplyChanges();
    PClubManagementGradeList* List() { return GetChild<PClubManagementGradeList>(kGradeList); }
};

class PClubManagementGradeInfoPopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PClubManagementGradeInfoPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
bool ShowClubGradeInfoPopup();
