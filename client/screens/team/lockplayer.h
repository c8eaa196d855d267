#pragma once
// The kept players pane: the team's players at code 36 (LOCK), three to a
// page, each row on the background of his kind; a click releases him after
// a confirmation (68/1 with code 36), a right click asks for his details.
#include "client/data/managers/instantplayer.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/statemachine.h"

#include <cstdint>
#include <string>
#include <vector>

class COBLeagueContext;
class INSTANTTEAM;

// A kept player as the team instance holds him.
class InstantLockPlayerAug : public CTRLDATA, public INSTANTPLAYER {
public:
    InstantLockPlayerAug() = default;
    explicit InstantLockPlayerAug(INSTANTPLAYER const& p) : INSTANTPLAYER(p) {}
};

// A row: 0-3 the line buttons (only the player's line shows), 4 the buff
// mark, 5 the line image, 6 the position, 7 the name, 8 an image, 9 a
// button, 10 the attribute sum.
enum : int {
    kLockLineFirst = 0,
    kLockLineLast = 3,
    kLockBuffMark = 4,
    kLockLineMark = 5,
    kLockPosition = 6,
    kLockName = 7,
    kLockTotal = 10,
};
constexpr int kLockRows = 3;
constexpr char16_t kLockReleaseQuestion[] = u"선택한 선수를 해제 하시겠습니까?";
constexpr char16_t kLockNameTooltip[] = u"우클릭 : 선수정보";

class _PLockPlayerListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    void SetPlayer(InstantLockPlayerAug const& r);
};

// The kind background of a kept player: legendary (kind 3) and world
// eleven (4) by kind, else by the attribute sum (1500 and more, 1400 to
// 1499); none below.
std::u16string LockRowBackground(int kind, int total);

// The team's players kept (code 36) in the set, in team order.
std::vector<INSTANTPLAYER> KeptPlayers(INSTANTTEAM& team, int set);

class _PLockPlayerList : public TSelCtrl<InstantLockPlayerAug>, public TStateMachine<BTN_STATE> {
public:
    _PLockPlayerList();
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    // Leaving the list while the formation screen has nobody selected
    // takes the mark off its row.
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    InstantLockPlayerAug const* ItemRecord(int row);
    // The row showing the player (-1: not on the page); selecting 0 or a
    // player not shown clears the selection.
    int RowOfPlayer(std::uint32_t player);
    void SelectPlayer(std::uint32_t player);
};

// The pane: 0 an image, 1 the list, 2 the page control.
class _PLockPlayerPane : public TAutoPrevNextCtrl<_PLockPlayerList, CInrCtrl> {
public:
    enum : int { kList = 1, kPager = 2 };
    _PLockPlayerPane();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    _PLockPlayerList* List() { return GetChild<_PLockPlayerList>(kList); }
    // The team (null: the game context's team record 0) arranged for the
    // formation screen's current set (0 without one), then its players at
    // code 36 in team order; the list keeps its page while it exists.
    void FillList(INSTANTTEAM* team = nullptr);
    // The list made of these players (in order), on the page it showed
    // while that page still exists.
    void ShowPlayers(std::vector<INSTANTPLAYER> const& kept);
    // After the confirmation, 68/1 with code 36 when the league squad (null:
    // the user's) still keeps the player; whether it went out.
    bool ReleaseKeep(std::uint32_t player, COBLeagueContext const* league = nullptr);
};
