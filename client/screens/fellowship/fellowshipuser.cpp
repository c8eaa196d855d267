// The fellowship screen's user panel.
#include "client/screens/fellowship/fellowshipuser.h"

#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/screens/lobby/lobbyhost.h"

#include <algorithm>
#include <vector>

int PFellowshipUserRow::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* row = id ? nullptr : dynamic_cast<SFellowshipUserRow*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    SetPaneText(GetChildByIndex(0), EscapeMarkupText(row->nickname));
    SetPaneText(GetChildByIndex(1), CFellowshipClient::GetGradeName(row->grade));
    SetPaneText(GetChildByIndex(2), CFellowshipClient::GetRegionName(static_cast<int>(row->region)));
    return CInrCtrl::OnChildItemData(id, param);
}

PFellowshipUserList::PFellowshipUserList()
{
    for (int r = 0; r < kFellowshipUserRows; ++r)
        RegisterChildCreator(&NewPane<PFellowshipUserRow>, SStaticID {r});
}

PFellowshipUserTrans::PFellowshipUserTrans()
{
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
    RegisterChildCreator(&NewPane<PFellowshipUserList>, SStaticID {kMembers});
}

void PFellowshipUserTrans::FillFellowshipMembers()
{
    PFellowshipUserList* list = Members();
    if (!list)
        return;
    list->Items().RemoveAll();
    std::vector<ZRef<SFellowshipUserRow>> rows;
    if (const Fellowship::Team* team = CFellowshipClient::GetInstance()->MyTeam()) {
        for (const auto& e : team->members) {
            if (!e.value)
                continue;
            ZRef<SFellowshipUserRow> row = new SFellowshipUserRow();
            row->csn = e.value->values[1];
            row->nickname = ToU16String(e.value->name);
            row->grade = e.value->grade;
            row->region = e.value->last;
            rows.push_back(row);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a->grade != b->grade ? a->grade > b->grade : a->nickname < b->nickname;
    });
    for (const auto& r : rows)
        list->Items().Add(r);
    list->RefreshItems(1);
    LogInfo("[PFellowshipUserTrans] %d fellowship members listed", list->ItemCount());
}

PFellowshipUserTransparent::PFellowshipUserTransparent()
{
    RegisterChildCreator(&NewPane<PFellowshipUserTrans>, SStaticID {kPanel});
}

PFellowshipUserTrans* PFellowshipUserTransparent::Panel()
{
    if (!m_panel)
        m_panel = GetChild<PFellowshipUserTrans>(kPanel);
    return m_panel;
}

void PFellowshipUserTransparent::ShowFellowshipTab()
{
    PFellowshipUserTrans* panel = Panel();
    if (!panel)
        return;
    if (auto* tabs = panel->GetChild<CSelCtrl>(PFellowshipUserTrans::kTabs))
        tabs->SelectItem(kFellowshipUserTab, 1, 1);
    panel->FillFellowshipMembers();
}
