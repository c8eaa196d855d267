#pragma once
// The formation screen's right-hand pane: three tab pages (all the user's
// players, the line-up's position adaptability, the selected player's
// small information pane) and a column of squad-wide buttons (equipped
// items, recover everyone's stamina or condition, cure the injured, extend
// the expired uniform cards, re-contract everyone), each enabled only when
// the squad gives it something to do. A blinking warning button stands out
// while a line-up player's adaptability is below 90 %, until the
// adaptability tab has been opened once.
#include "client/screens/squad/playerattr.h"
#include "client/screens/squad/playerinfo.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>
#include <string>

class CTeamFormationMain;
class OBMMPlayer;
class PMyPlayerAll;
class PPositionAdaptabilityGraph;

// The information pane of the right-hand pane: PPlayerInfo2 with the small
// attribute pane; the layout adds the level text (23) and the face (24).
class PPlayerInfoSmall : public PPlayerInfo2 {
public:
    enum : int { kLevelText = 23, kFace = 24 };
    PPlayerInfoSmall();
};

// The pane's warning text and the blink values of the warning button.
constexpr char16_t kAdaptabilityWarningText[] = u"적응도가 90% 미만인 선수가 존재 합니다";
constexpr int kWarningBlinkPeriod = 50, kWarningBlinkStep = 500;
constexpr int kWarningStopPeriod = 1000, kWarningStopStep = 200;
// Below this condition everyone's condition may be recovered.
constexpr int kBestCondition = 4;

// What the buttons do and read outside the pane; empty members take the
// process's own.
struct SManageRightActions {
    // The item pool's mark of newly received equipment, and its clearing.
    std::function<bool()> newEquipment;
    std::function<void()> clearNewEquipment;
    // Some uniform card of the user's pool has expired.
    std::function<bool()> expiredCard;
    std::function<void()> accessoryManage;
    std::function<void()> staminaAll;
    std::function<void()> conditionAll;
    std::function<void()> cure;
    std::function<void()> extendCards;
    std::function<void()> recontractAll;
};

class PTeamManageRight : public CInrCtrl {
public:
    enum : int {
        kImage = 0,
        kGraph = 1,
        kInfo = 2,
        kAllPlayers = 3,
        kText = 4,
        kAccessory = 5,
        kStaminaAll = 6,
        kConditionAll = 7,
        kCureAll = 8,
        kExtendCards = 9,
        kRecontractAll = 10,
        kTabs = 11,
        kNewEquipment = 12,
        kWarning = 13,
    };
    enum : int { kTabAllPlayers = 0, kTabGraph = 1, kTabInfo = 2 };

    PTeamManageRight();
    explicit PTeamManageRight(SManageRightActions actions);

    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    void SetActions(SManageRightActions actions) { m_actions = std::move(actions); }
    void UpdateButtons();
    void SetAdaptabilityWarning(bool on);
    bool WarningAllowed() const { return m_warningAllowed != 0; }
    // Selects a tab of the selector (with notification): the pages follow.
    void SelectTab(int tab);
    int CurrentTab() const { return m_tab; }

    PPositionAdaptabilityGraph* Graph();
    PPlayerInfoSmall* Info();
    PMyPlayerAll* AllPlayers();
    // The first child whose pane ID has two levels, as the information pane.
    PPlayerInfoSmall* FindPlayerInfoSmall();

    // The six labels, in button order.
    static std::u16string ButtonLabel(int child);

private:
    void ShowPages(int tab);
    CTeamFormationMain* Screen();
    SManageRightActions m_actions;
    std::int32_t m_warningAllowed = 1;
    int m_tab = 0;
};

// Whether the shown formation screen's right-hand pane shows its small
// information page (the player menus then offer no "show information").
bool FormationInfoPaneShown();
