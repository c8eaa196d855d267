// The my-club panel and its member tab.
#include "client/screens/club/myclub.h"

#include "client/core/app/log.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/clubmanager.h"
#include "client/screens/club/clubinfo.h"
#include "client/screens/club/clublobby.h"
#include "client/ui/controls/selctrl.h"

#include <algorithm>

using namespace Club;

namespace {

constexpr int kRefreshMembers = 100;

int WinRate(const SClubMemberInfo& m)
{
    const std::uint64_t wins = m.values[1], games = wins + m.values[2] + m.values[3];
    return wins == 0 || games == 0 ? 0 : static_cast<int>(wins * 100 / games);
}

} // namespace

void UpdateClubMemberRow(SClubMemberInfo& row, const SClubMemberInfo& member, const SYSTEMTIME& now)
{
    const std::int32_t place = row.row;
    row = member;
    row.row = place;
    row.gap = static_cast<std::uint32_t>(WinRate(member));
    row.screenTexts[0] = ClubMemberSortString(member.dates[1]).c_str();
    if (member.online == 1) {
        row.dates[2] = now;
        AddSecondsToSystemTime(row.dates[2], 3600);
    }
    row.screenTexts[1] = ClubMemberSortString(row.dates[2]).c_str();
}

std::vector<SClubMemberInfo> ClubMemberRows(const CClubManager_Client& model, const SYSTEMTIME& now)
{
    std::vector<const SClubMemberInfo*> members;
    for (auto& p : model.Members())
        if (p.value.Grade() != 0 && (p.value.State() == 1 || p.value.State() == 2))
            members.push_back(&p.value);
    std::stable_sort(members.begin(), members.end(),
                     [](const SClubMemberInfo* a, const SClubMemberInfo* b) { return CompareLeagueMembers(*a, *b) < 0; });
    std::vector<SClubMemberInfo> rows(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        rows[i].row = static_cast<std::int32_t>(i + 1);
        UpdateClubMemberRow(rows[i], *members[i], now);
    }
    return rows;
}

PClubMyClubMemberInfo::PClubMyClubMemberInfo()
{
    RegisterChildCreator(&NewPane<PClubMyClubMemberInfoList>, SStaticID {kMyMembersList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kMyMembersPager});
}

bool PClubMyClubMemberInfo::Refresh()
{
    PClubMyClubMemberInfoList* list = List();
    if (!list)
        return false;
    const CClubManager_Client& m = ClubModel();
    const SYSTEMTIME now = ClubMemberListServices().serverTime();
    bool rebuilt = list->ItemCount() != m.CountActiveMembers();
    if (!rebuilt) {
        // The same count: each row from the member with its user number; a
        // row whose member is gone means the set changed after all.
        for (int i = 0; i < list->ItemCount() && !rebuilt; ++i) {
            SClubMemberInfo& row = *list->Items()[i];
            if (const SClubMemberInfo* member = m.FindMember(row.UserId()))
                UpdateClubMemberRow(row, *member, now);
            else
                rebuilt = true;
        }
    }
    if (rebuilt) {
        list->Items().RemoveAll();
        for (const SClubMemberInfo& row : ClubMemberRows(m, now))
            list->AddItem(row);
        LogInfo("[PClubMyClubMemberInfo] %d members listed", list->ItemCount());
    }
    list->RefreshItems(1);
    return rebuilt;
}

int PClubMyClubMemberInfo::OnInitialUpdate()
{
    Refresh();
    return PClubMemberListHost::OnInitialUpdate();
}

int PClubMyClubMemberInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kMyMembersLeave)) {
        ClubModel().LeaveClub();
        return 1;
    }
    if (CPaneID::IsDirect(id, kMyMembersGradeInfo)) {
        LogInfo("[PClubMyClubMemberInfo] the grade explanation: not built yet");
        return 1;
    }
    return PClubMemberListHost::OnChildBtnClicked(id, param);
}

int PClubMyClubMemberInfo::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return PClubMemberListHost::OnChildMenuCommand(id, param);
    if (param == kRefreshMembers)
        Refresh();
    return 0;
}

PClubMyClub::PClubMyClub()
{
    RegisterChildCreator(&NewPane<PClubMyClubClubInfo>, SStaticID {kMyClubInfoTab});
    RegisterChildCreator(&NewPane<PClubMyClubMemberInfo>, SStaticID {kMyClubMembersTab});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kMyClubTabs});
}

int PClubMyClub::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    if (auto* tabs = GetChild<CSelCtrl>(kMyClubTabs))
        tabs->SelectItem(m_tab >= 0 && m_tab <= 3 ? m_tab : 0, 1, 0);
    m_ready = true;
    return r;
}

int PClubMyClub::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kMyClubTabs))
        return CInrCtrl::OnChildSelChanged(id, param);
    const int index = static_cast<int>(param & 0xFF);
    if (m_ready)
        m_tab = index;
    for (int i = 0; i < kMyClubTabs; ++i)
        ClubShowChild(this, i, i == index);
    PClubMyClubMemberInfo* members = Members();
    if (index == kMyClubMembersTab && members) {
        members->UpdateAll();
        LogInfo("[PClubMyClub] tab 1 shown: %d members", members->List() ? members->List()->ItemCount() : 0);
    } else {
        LogInfo("[PClubMyClub] tab %d shown", index);
    }
    return 0;
}

int PClubMyClub::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildMenuCommand(id, param);
    for (int i = 0; i < kMyClubTabs; ++i)
        DeliverClubRefresh(GetChildByIndex(i), static_cast<int>(param));
    return 0;
}
