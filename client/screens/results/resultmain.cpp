// The result tabs: which tab buttons a match offers and which page a tab
// shows.
#include "client/screens/results/resultmain.h"

#include "client/net/packet.h"
#include "client/screens/login/optionpane.h"
#include "client/screens/results/resultevaluation.h"
#include "client/screens/results/resulthomeaway.h"
#include "client/screens/results/resultteamrecord.h"
#include "client/screens/results/resultpane.h"
#include "client/screens/results/resultrecord.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/panes/paneman.h"

// Holds the four result pages and shows one at a time. A selection in the tab selector reaches
// OnChildSelChanged, which passes the tab to ShowTab; there the room kind decides which page the
// tab stands for. The tab buttons are hidden at the initial update and the team record button
// comes back through ApplyTeamRecordRule, which runs again on the match record message.
CResultMain::CResultMain()
{
    RegisterChildCreator(&NewPane<CResultEvaluation>, SStaticID {kResultEvaluationPage});
    RegisterChildCreator(&NewPane<CResultTeamRecord>, SStaticID {kResultTeamRecordPage});
    RegisterChildCreator(&NewPane<CResultPlayerRecord>, SStaticID {kResultPlayerRecordPage});
    RegisterChildCreator(&NewPane<CResultHomenaway>, SStaticID {kResultHomeAwayPage});
}

// Only ever shows the button. Hiding is left to OnInitialUpdate, which must therefore hide it
// before calling this.
void CResultMain::ApplyTeamRecordRule()
{
    auto* tabs = GetChild<CSelCtrl>(kResultTabSelector);
    CPane* button = tabs ? tabs->GetChildByIndex(kResultTeamRecordPage) : nullptr;
    if (!button)
        return;
    IResultHost& host = ResultHost();
    if (TeamRecordTabOffered(host.SimulatedLeague(), host.Online() && host.RoomKind() == 3, host.Match()))
        button->Show(1, 0);
}

int CResultMain::OnInitialUpdate()
{
    if (auto* tabs = GetChild<CSelCtrl>(kResultTabSelector)) {
        // Rows show only with a record each; rows without one stay hidden.
        FillTabs(*tabs, kResultTabCount);
        tabs->SelectItem(-1, 0, 0);
        tabs->SelectItem(0, 1, 0);
        for (int item : {kResultTeamRecordPage, kResultPlayerRecordPage})
            if (CPane* button = tabs->GetChildByIndex(item))
                button->Show(0, 0);
    }
    ApplyTeamRecordRule();
    return CInrCtrl::OnInitialUpdate();
}

// A tab is not a page number: ResultTabPage maps it using the room kind. All four pages are
// visited so that exactly the chosen one stays visible.
void CResultMain::ShowTab(int tab)
{
    const int page = ResultTabPage(tab, ResultHost().RoomKind());
    for (int p = 0; p < kResultPageCount; ++p)
        if (CPane* pane = GetChildByIndex(p))
            pane->Show(p == page ? 1 : 0, 1);
    m_shownPage = page;
    UpdateAll();
}

int CResultMain::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::GetIndex(id, 0) == kResultTabSelector) {
        // Only the low byte holds the tab. A cleared selection of -1 becomes 255 here and fails
        // the range check.
        const int tab = static_cast<int>(param & 0xFF);
        if (tab >= 0 && tab < kResultTabCount)
            ShowTab(tab);
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

int CResultMain::OnPacket(int type, CInPacket& packet)
{
    // The rule depends on the match record, so it is applied again when this message arrives,
    // before the base passes the packet on.
    if (type == kMatchRecordMessage)
        ApplyTeamRecordRule();
    return CInrCtrl::OnPacket(type, packet);
}
