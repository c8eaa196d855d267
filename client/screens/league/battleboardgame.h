#pragma once
// PBattleBoardGame: one side's board game panel on the battle game screen:
// the side's name, its starter list (PBattlePlayerStarting), its puzzle
// board, the combo popup and, on the user's side, the key guide. It turns
// the board's refills and end into messages 99 and 65 and hands each break
// to the battle screen, which reports it (101) and turns it into gauges,
// rewards and star points (ReportOwnBreak; the opponent's 110 through
// ApplyOpponentBreak).
#include "client/screens/league/battleboard.h"
#include "client/screens/league/battlepuzzle.h"
#include "client/screens/league/battlerows.h"
#include "client/ui/controls/selctrl.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

class PBattleGameInfo;
class PBattleTeamInfo;

// ---- starter list

class PBattlePlayerStartingListItem : public CInrCtrl {
public:
    static constexpr std::int32_t kTimerFlash = PaneTimerId("tina");
    static constexpr int kFlashMs = 2000;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    InstantBattleGamePlayer const& Row() const { return m_row; }
    // The group marker lit by the last boost (-1 none).
    int Lit() const { return m_lit; }

private:
    InstantBattleGamePlayer m_row;
    int m_lit = -1;
};

class PBattlePlayerStartingList : public TSelCtrl<InstantBattleGamePlayer> {
public:
    PBattlePlayerStartingList();
};

class PBattlePlayerStarting
    : public TAutoSortCtrl<PBattlePlayerStartingList, CInrCtrl, 0, 1, 2, 3, 4, 254, 254, 254, 254, 254> {
public:
    PBattlePlayerStarting();
    // The side's players with an id above 0, boosted when in `boosted`,
    // with their boost counts.
    void Fill(int side, std::set<std::uint32_t> const& boosted, std::map<std::uint32_t, std::int32_t> const* counts);
    PBattlePlayerStartingList* List() { return GetChild<PBattlePlayerStartingList>(5); }
};

// ---- board game

class PBattleBoardGame;

// The battle screen's side of a board game panel.
class IBattleGameScreen {
public:
    virtual ~IBattleGameScreen() = default;
    virtual void OnBoardGameBreak(PBattleBoardGame* game, std::vector<SBrokenCell> const& cells) = 0;
};

// The key guide's counter (the first number of free data 1018); the user
// object that stores it belongs to the lobby's data.
struct SBattleKeyGuideStore {
    std::function<std::int32_t()> read;
    std::function<void(std::int32_t)> write;
};
void SetBattleKeyGuideStore(SBattleKeyGuideStore store);

class PBattleBoardGame : public CInrCtrl, public IBattleBoardOwner {
public:
    static constexpr std::int32_t kTimerSlideOut = PaneTimerId("sina");
    static constexpr std::int32_t kTimerHideCombo = PaneTimerId("tina");
    static constexpr int kKeyGuideMs = 3000;

    PBattleBoardGame();
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    void SetScreen(IBattleGameScreen* screen) { m_screen = screen; }
    // Side 0 the user, 1 the opponent: a new board with `cells`.
    bool StartBoard(int side, BattleCells const& cells);
    void ShowCombo(int n);
    // The reward of gauge `kind` for `side` (its squad changed, the starter
    // list rebuilt; kind 6 puts the special block on the user's board).
    void Reward(int kind, int side);
    void EndGame();
    int ShowHint();
    // The last combo shown, and 0 from now on.
    int TakeLastCombo();
    int LastCombo() const { return m_lastCombo; }

    // The board while it is open; null once it closed itself.
    PBattleBoardPuzzle* Puzzle();
    PBattlePlayerStarting* Starting() { return GetChild<PBattlePlayerStarting>(2); }
    CPane* ComboPopup() { return GetChildByIndex(4); }
    CPane* KeyGuide() { return GetChildByIndex(5); }
    int Side() const { return m_side; }
    std::map<std::uint32_t, std::int32_t> const& BoostCounts() const { return m_counts; }

    // IBattleBoardOwner
    void OnBoardBreak(PBattleBoardPuzzle* board, std::vector<SBrokenCell> const& cells) override;
    void OnBoardCombo(PBattleBoardPuzzle* board, int combo) override;
    void OnBoardRefill(PBattleBoardPuzzle* board, BattleCells const& cells, BattleCells const& snapshot) override;
    void OnBoardEnd(PBattleBoardPuzzle* board) override;
    std::int32_t BattlePoints() override;

private:
    IBattleGameScreen* m_screen = nullptr;
    int m_side = 0;
    int m_lastCombo = 0;
    int m_comboX = 0, m_comboY = 0;
    std::set<std::uint32_t> m_boosted;
    std::map<std::uint32_t, std::int32_t> m_counts;
};

// What the battle screen holds of the panels a break reaches.
struct SBattleBoardPanels {
    PBattleBoardGame* own = nullptr;
    PBattleBoardGame* opponent = nullptr;
    PBattleGameInfo* info = nullptr;
    PBattleTeamInfo* team = nullptr;
};
// A break of the user's board: the body of 101 (the combo taken from the
// user's board game), each cell's block added for side 0 with its reward
// on a full gauge, and (c + 1) x n star points.
std::vector<std::uint8_t> ReportOwnBreak(SBattleBoardPanels const& panels, std::vector<SBrokenCell> const& cells);
// The opponent's break (110), checked by its reader: side 1's blocks and
// rewards, star points, the combo shown when not 0 and the stars on the
// opponent's board.
void ApplyOpponentBreak(SBattleBoardPanels const& panels, SOpponentBreak const& b);
