// The quest menu and the weekly leader board dialog.
#include "client/screens/quests/questmenu.h"

#include "client/core/app/log.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/serverdata.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/quests/questdata.h"
#include "client/screens/quests/questwindow.h"

namespace {

// Where message 185's mission id lands among the manager's seven values.
constexpr int kMissionValue = 4;

} // namespace

// Zero and negative values both come back as 0, so a caller only has to compare with 0: a stored 3
// gives 3, a stored -1 gives 0.
std::int32_t RunningWeeklyMission()
{
    const std::int32_t id = CWeeklyLeaderBoardMgr::GetInstance()->GetState().values[kMissionValue];
    return id > 0 ? id : 0;
}

bool IsWeeklyLeaderBoardActive()
{
    // Both conditions must hold. With the feature at 0 the answer is false even while a mission is
    // set, and with no mission the feature alone is not enough.
    return LobbyHost().FeatureValue(kWeeklyLeaderFeature) != 0 && RunningWeeklyMission() != 0;
}

PWeeklyLeaderBoardDlg::PWeeklyLeaderBoardDlg(std::uint8_t missionId, std::int32_t count)
    : Base(kWeeklyLeaderBoardLayout, 2), m_missionId(missionId), m_count(count)
{
}

int PWeeklyLeaderBoardDlg::OnInitialUpdate()
{
    // The mark is hidden before the mission is looked up, so opening the dialog clears it even
    // when no mission runs. A missing bar or mark is skipped.
    if (CMainBar* bar = CMainBar::GetInstance())
        if (CPane* mark = bar->GetChildByIndex(kBarQuestMarker))
            mark->Show(0, 0);
    const std::int32_t running = RunningWeeklyMission();
    COBPermanentData const* data = COBPermanentData::Published();
    // The finder takes the mission's low byte, as the table is looked up.
    OBWeeklyLeaderBoard const* mission =
        running != 0 && data ? data->FindWeeklyLeaderBoard(static_cast<std::uint8_t>(running)) : nullptr;
    // The record is null when no mission runs, when no permanent data is published or when the id
    // has no record. All three cases end in the same "no mission" text, and the description and
    // count panes are then left unwritten.
    if (mission) {
        SetPaneText(GetChildByIndex(kName), questdata::Text(mission->texts[0]));
        SetPaneText(GetChildByIndex(kDescription), questdata::Text(mission->texts[1]));
        // The saved count belongs to the saved mission only. With mission 3 running, a count of 7
        // saved for mission 3 shows 7, while the same count saved for mission 2 shows 0.
        const std::int32_t count = m_missionId == mission->id ? m_count : 0;
        SetPaneText(GetChildByIndex(kCount), LobbyFormat(u"%s : %d", mission->texts[2].c_str(), count));
        LogInfo("[PWeeklyLeaderBoardDlg] mission %d shown, count %d", int(mission->id), count);
    } else {
        SetPaneText(GetChildByIndex(kName), LobbyText(kNoWeeklyMission));
        LogInfo("[PWeeklyLeaderBoardDlg] no mission runs");
    }
    return Base::OnInitialUpdate();
}

int PWeeklyLeaderBoardDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kClose) {
        LogInfo("[PWeeklyLeaderBoardDlg] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

PWeeklyLeaderBoardDlg* OpenWeeklyLeaderBoard()
{
    FreeData entry;
    // The entry is copied into a local, so a null result simply leaves the default values to be
    // passed on.
    if (FreeData const* f = questdata::FindOwnFreeData(questdata::kWeeklyLeaderFreeData))
        entry = *f;
    ZRef<PWeeklyLeaderBoardDlg> dialog =
        new PWeeklyLeaderBoardDlg(static_cast<std::uint8_t>(entry.m_nArg1), entry.arg2);
    if (!dialog->Create()) {
        LogError("[OpenWeeklyLeaderBoard] the weekly leader board did not load");
        return nullptr;
    }
    return dialog.get();
}

PQuestMenu::PQuestMenu() : CRolloutSuicidePane(kQuestMenuLayout, 6) {}

int PQuestMenu::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kWeeklyButton), u"<img>common\\weeklyleader\\bt_i_weeklyleader.tga</img>");
    SetPaneText(GetChildByIndex(kQuestButton), LobbyText(u"퀘스트"));
    return CRolloutSuicidePane::OnInitialUpdate();
}

int PQuestMenu::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // This reference keeps the menu alive until the method returns, even if EndDialog gives up the
    // others.
    ZRef<PQuestMenu> keep(this);
    switch (DirectChildIndex(id)) {
    case kWeeklyButton:
        // The result is not looked at: the menu closes whether or not the board loaded.
        OpenWeeklyLeaderBoard();
        EndDialog(-1);
        return 1;
    case kQuestButton:
        // With the quest window already on top the click counts as handled, but EndDialog is not
        // reached and the menu stays open.
        if (questdata::IsTopPane<CQuestPane>())
            return 1;
        OpenQuestWindow();
        EndDialog(-1);
        return 1;
    default: return CRolloutSuicidePane::OnChildBtnClicked(id, param);
    }
}

int PQuestMenu::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!id) {
        EndDialog(-1);
        return 1;
    }
    return CRolloutSuicidePane::OnChildSelChanged(id, param);
}

void OpenQuestMenu(CPane* opener)
{
    if (!opener)
        return;
    ZRef<PQuestMenu> menu = new PQuestMenu();
    if (!menu->Create(1))
        return;
    // Placement comes after Create and before DoModal, because DoModal returns only once the menu
    // has closed.
    menu->PlaceAbove(*opener);
    LogInfo("[PQuestMenu] opened");
    menu->DoModal();
}
