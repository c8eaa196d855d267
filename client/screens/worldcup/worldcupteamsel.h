#pragma once
// The World Cup PVP team selections of the final and the preliminary
// tournament: a paged, sortable list of national teams by continent (or
// the 32 participants) with their flag, name, total stat, reward
// multiplier and, for the preliminary one, the star-point cost; confirmed
// through the notice dialog's kind 3.
#include "client/core/framework/zxstring.h"
#include "client/data/static/ctrldata.h"
#include "client/data/static/sortkey.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kWorldCupTeamSelHighLayout[] = u"xml\\_worldcup_pvp_teamsel_high.xml";
constexpr char16_t kWorldCupTeamSelNormalLayout[] = u"xml\\_worldcup_pvp_teamsel_normal.xml";
// The stat bounds of the multiplier bands (1.0 from the upper, 1.3 from
// the lower, 1.5 below it) and the team rows of a page.
constexpr int kWorldCupStatUpper = 17000, kWorldCupStatLower = 14000;
constexpr int kWorldCupTeamSelRows = 13;
// The combo's item data of the 32 participants and of every continent.
constexpr int kWorldCupParticipants = 8, kWorldCupAllContinents = 7;

float WorldCupStatMultiplier(int statTotal);

struct SWorldCupTeamSelData : CTRLDATA {
    std::int16_t countryId = 0;
    std::uint32_t teamId = 0;
    std::int32_t statTotal = 0;
    std::int32_t spare = 0;  // the final list's "대기시간": never filled
    float starPointCost = 0;
    float multiplier = 0;
    std::int32_t selectValue = 0;  // "선택": never filled
    ZXStringW name;
};
// Equal when every field but the name is.
inline bool SameTeamSelFields(SWorldCupTeamSelData const& a, SWorldCupTeamSelData const& b)
{
    return a.countryId == b.countryId && a.teamId == b.teamId && a.statTotal == b.statTotal && a.spare == b.spare &&
           a.starPointCost == b.starPointCost && a.multiplier == b.multiplier && a.selectValue == b.selectValue;
}
struct SWorldCupTeamHighSelData : SWorldCupTeamSelData {
};
struct SWorldCupTeamNormalSelData : SWorldCupTeamSelData {
};
inline bool SameRecord(SWorldCupTeamHighSelData const& a, SWorldCupTeamHighSelData const& b) { return SameTeamSelFields(a, b); }
inline bool SameRecord(SWorldCupTeamNormalSelData const& a, SWorldCupTeamNormalSelData const& b) { return SameTeamSelFields(a, b); }
// Final: 7 name, 8 stat, 9 wait, 10 multiplier x 10, 11 select.
SSortKey GetSortKey(SWorldCupTeamHighSelData const& r, int column);
// Preliminary: 7 name, 8 stat, 9 multiplier x 10, 10 select, 11 the cost.
SSortKey GetSortKey(SWorldCupTeamNormalSelData const& r, int column);

// The team ids of a combo item: the fixed groups' teams in group order for
// 8, every team of the table for 7, one continent's otherwise.
std::vector<std::int32_t> WorldCupTeamSelIds(int data);

class PWorldCupPVPTeamSelListItem : public CInrCtrl {
public:
    explicit PWorldCupPVPTeamSelListItem(bool withCost) : m_withCost(withCost) {}
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;

private:
    bool m_withCost;
};
class PWorldCupPVPHighTeamSelListItem : public PWorldCupPVPTeamSelListItem {
public:
    PWorldCupPVPHighTeamSelListItem() : PWorldCupPVPTeamSelListItem(false) {}
};
class PWorldCupPVPNormalTeamSelListItem : public PWorldCupPVPTeamSelListItem {
public:
    PWorldCupPVPNormalTeamSelListItem() : PWorldCupPVPTeamSelListItem(true) {}
};
class PWorldCupPVPHighTeamSelList : public TSelCtrl<SWorldCupTeamHighSelData> {
public:
    PWorldCupPVPHighTeamSelList();
};
class PWorldCupPVPNormalTeamSelList : public TSelCtrl<SWorldCupTeamNormalSelData> {
public:
    PWorldCupPVPNormalTeamSelList();
};

// The two dialogs share their steps; `Prelim` picks the preliminary one's.
template <class List, bool Prelim, int... Keys>
class TWorldCupPVPTeamSelDlg
    : public TPartedInitPane<TShadowPane<TSelCtrlAutomatable<List, TClosePane<COBDialog>, Keys...>>> {
    using Base = TPartedInitPane<TShadowPane<TSelCtrlAutomatable<List, TClosePane<COBDialog>, Keys...>>>;

public:
    enum : int { kList = 1, kCancel = 2, kConfirm = 3, kTitle = 4, kExplain = 5, kPager = 6, kCombo = 12 };
    TWorldCupPVPTeamSelDlg();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void SetTeams(std::vector<std::int32_t> const& ids);
    std::uint32_t SelectedTeam() const { return m_selectedTeam; }
    List* TeamList() { return this->template GetChild<List>(kList); }

private:
    std::uint32_t m_selectedTeam = 0;
    std::int16_t m_selectedCountry = 0;
};
using CWorldCupPVPHighTeamSelDlg = TWorldCupPVPTeamSelDlg<PWorldCupPVPHighTeamSelList, false, 7, 8, 9, 10, 11>;
using CWorldCupPVPNormalTeamSelDlg = TWorldCupPVPTeamSelDlg<PWorldCupPVPNormalTeamSelList, true, 7, 8, 11, 9, 10>;

// Runs the dialog modally: the chosen team, 0 (preliminary cancel) or -1.
int RunWorldCupPVPHighTeamSelDialog();
int RunWorldCupPVPNormalTeamSelDialog();
// The star-point item's repurchase offer: the repurchase popup with the
// star-point shortage text, "취소" and the item 610100 listed.
void OpenWorldCupStarPointRepurchase();
void RegisterWorldCupTeamSelFinders();
