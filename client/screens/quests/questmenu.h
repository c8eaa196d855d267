#pragma once
// The quest menu: the roll-out over the main bar's quest button while a
// weekly leader board mission runs, with the weekly leader board and the
// quest window; and the weekly leader board dialog, which names the
// running mission and the user's count for it.
#include "client/handlers/teamhandlers.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>

constexpr char16_t kWeeklyLeaderBoardLayout[] = u"xml\\_weeklyleaderboarddlg.xml";
constexpr char16_t kQuestMenuLayout[] = u"xml\\_quest_menu.xml";
constexpr char16_t kNoWeeklyMission[] = u"진행중인 Weekly Leader Board 미션이 없습니다.";

// The running weekly mission (the value message 185 carries after the
// user number's place), 0 when none runs.
std::int32_t RunningWeeklyMission();
// The main bar's quest button opens the quest menu instead of the window.
bool IsWeeklyLeaderBoardActive();

class PWeeklyLeaderBoardDlg : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kName = 1, kDescription = 2, kCount = 3, kClose = 4 };
    PWeeklyLeaderBoardDlg(std::uint8_t missionId, std::int32_t count);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::uint8_t m_missionId;
    std::int32_t m_count;
};

// Opens the dialog with FreeData 1021's mission and count (0 and 0 without
// a league context or the entry); null when its layout did not load.
PWeeklyLeaderBoardDlg* OpenWeeklyLeaderBoard();

class PQuestMenu : public CRolloutSuicidePane {
public:
    enum : int { kWeeklyButton = 1, kQuestButton = 2 };
    PQuestMenu();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
};

// Opens the menu over the button (centred, 5 pixels above it) and runs it
// until it closes.
void OpenQuestMenu(CPane* opener);
