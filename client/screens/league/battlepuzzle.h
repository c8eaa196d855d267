#pragma once
// PBattleBoardPuzzle: the battle mode's match-three board on the pane
// timers. The user's board (mode 0) moves a cursor with the arrow keys,
// picks a block with space and swaps it with a neighbour; lines break,
// blocks fall, the board refills (reported as 99) and, with no move left,
// shuffles. The opponent's board (mode 1) only shows the server's boards.
// Each break reaches the board's owner 1300 ms after it happened, with
// its star effect 100 ms after it; breaks that follow each other closely
// (a cascade, a quick next swap) are each kept until their own time.
// PBattleStarBreakAni: the burst over one board cell.
#include "client/screens/league/battleboard.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/jewelctrl.h"

#include <array>
#include <vector>

class PBattleBoardPuzzle;

// What the board tells the panel that holds it.
class IBattleBoardOwner {
public:
    virtual ~IBattleBoardOwner() = default;
    // A break's cells, 1300 ms after it (the user's board: message 101).
    virtual void OnBoardBreak(PBattleBoardPuzzle* board, std::vector<SBrokenCell> const& cells) = 0;
    virtual void OnBoardCombo(PBattleBoardPuzzle* board, int combo) = 0;
    // After every refill: the board and the snapshot (message 99).
    virtual void OnBoardRefill(PBattleBoardPuzzle* board, BattleCells const& cells, BattleCells const& snapshot) = 0;
    // The end animation is over on the user's board (message 65).
    virtual void OnBoardEnd(PBattleBoardPuzzle* board) = 0;
    // The battle points decide whether refills draw star blocks.
    virtual std::int32_t BattlePoints() = 0;
};

class PBattleStarBreakAni : public CInrCtrl {
public:
    static constexpr std::int32_t kTimerEnd = PaneTimerId("anit");
    static constexpr int kShowMs = 630;
    static constexpr char16_t kLayout[] = u"xml\\_battleboardbreakani.xml";

    // False, loading nothing, for a negative column or row; else the
    // layout is loaded under `parent` (when it loads) and the widget placed
    // at (31 column - 200, 31 row - 170), hidden.
    bool Place(int column, int row, CPane* parent);
    // Shown and the frames played once; hidden 630 ms after the first call
    // (a second call while it shows does not extend it).
    void Play();
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    int Column() const { return m_column; }
    int Row() const { return m_row; }
    int X() const { return m_x; }
    int Y() const { return m_y; }

private:
    std::int32_t m_column = -1, m_row = -1;
    std::int32_t m_x = 0, m_y = 0;
};

class PBattleBoardPuzzle : public CInrCtrl {
public:
    static constexpr std::int32_t kTimerBreak = PaneTimerId("brek");
    static constexpr std::int32_t kTimerSpecial = PaneTimerId("brka");
    static constexpr std::int32_t kTimerCheckEmpty = PaneTimerId("brks");
    static constexpr std::int32_t kTimerHide = PaneTimerId("blak");
    static constexpr std::int32_t kTimerFall = PaneTimerId("grav");
    static constexpr std::int32_t kTimerRefill = PaneTimerId("refi");
    static constexpr std::int32_t kTimerShuffle = PaneTimerId("sshu");
    static constexpr std::int32_t kTimerShuffleStep = PaneTimerId("dshu");
    static constexpr std::int32_t kTimerShuffleEnd = PaneTimerId("eshu");
    static constexpr std::int32_t kTimerEndStep = PaneTimerId("ecel");
    static constexpr std::int32_t kTimerRedraw = PaneTimerId("rnew");
    // A pending break's star effect and report: one timer pair per slot
    // ('fst0'.., 'upb0'..), the slot number as the timer value. A pane
    // timer that already runs cannot be started again, so one id for all
    // breaks would drop every break that follows within 1300 ms.
    static constexpr std::int32_t kTimerStarSlot = PaneTimerId("fst0");
    static constexpr std::int32_t kTimerReportSlot = PaneTimerId("upb0");
    static constexpr int kPendingSlots = 16;
    static constexpr int kStarDelayMs = 100, kReportDelayMs = 1300;

    PBattleBoardPuzzle();
    ~PBattleBoardPuzzle() override;

    void SetOwner(IBattleBoardOwner* owner) { m_owner = owner; }
    // A new game with `mode` 0 (the user's) or 1 (the opponent's). False,
    // with the board closed, when a cell lies outside -2 ... 8 or a jewel
    // cannot take its image.
    bool StartBoard(int mode, BattleCells const& cells);
    // The opponent's boards; the same checks, redrawn after 500 ms.
    bool SetBoards(BattleCells const& cells, BattleCells const& snapshot);
    // The time is over: every timer stopped, the end animation started.
    void EndGame();
    // 1 with the hint marks shown on the first possible move.
    int ShowHint();
    // The reward of gauge 6 on the user's board.
    void PlaceSpecial(int x, int y, int target);
    // Star effects over cells broken on the opponent's board (110).
    void ShowStars(std::vector<SBrokenCell> const& cells);

    int OnKeyDown(SInputEvent& e) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // The keys as the battle screen routes them.
    void MoveCursor(int dx, int dy);
    void PickOrUse();

    bool IsOpen() const { return !m_closed; }
    BattleCells const& Cells() const { return m_cells; }
    BattleCells const& Snapshot() const { return m_snapshot; }
    int CursorX() const { return m_cursorX; }
    int CursorY() const { return m_cursorY; }
    int PickedX() const { return m_pickedX; }
    int PickedY() const { return m_pickedY; }
    bool Picked() const { return m_picked; }
    int Combo() const { return m_combo; }
    int BrokenCount() const { return m_brokenCount; }
    bool Busy() const { return m_busy; }
    int Mode() const { return m_mode; }
    int SpecialTarget() const { return m_specialTarget; }
    CJewelCtrl* Jewel(int x, int y) const { return m_jewels[BoardIndex(x, y)].get(); }
    PBattleStarBreakAni* Burst(int x, int y) const { return m_bursts[BoardIndex(x, y)].get(); }
    int PendingBreaks() const;

private:
    void CloseBoard(char const* why);
    bool JewelFailed(CJewelCtrl* j) const;
    void ShowJewel(int index, bool shown);
    void ShowAll();
    // Every jewel shows its cell; `force` sets the image even when the
    // jewel already holds the kind (after the step effects).
    bool Redraw(bool force);
    void KillBoardTimers();
    void QueueBreak(std::vector<SBrokenCell> const& cells);
    void BreakLines(bool chain);
    void BreakSpecial();
    void Fall();
    void Refill();
    void StartShuffle();
    void StepEffect(std::int32_t nextTimer, int ms, bool endAnimation);
    void ClearPick();
    void LaunchStars(std::vector<SBrokenCell> const& cells);
    void PlaceBursts();

    IBattleBoardOwner* m_owner = nullptr;
    BattleCells m_cells {};
    BattleCells m_snapshot {};
    std::array<ZRef<CJewelCtrl>, kBoardCells> m_jewels;
    // Each cell's burst, made with the first game and kept with the board.
    std::array<ZRef<PBattleStarBreakAni>, kBoardCells> m_bursts;
    ZRef<CJewelSelCtrl> m_cursor;
    std::int32_t m_cursorX = 0, m_cursorY = 0;
    std::int32_t m_pickedX = -1, m_pickedY = -1;
    bool m_picked = false;
    std::int32_t m_specialTarget = -1;
    std::int32_t m_combo = 0;
    std::int32_t m_brokenCount = 0;
    std::int32_t m_stepX = 0, m_stepY = 0;
    bool m_busy = false;
    std::int32_t m_mode = 2;
    bool m_closed = false;
    struct SPending {
        bool used = false;
        std::vector<SBrokenCell> cells;
    };
    std::array<SPending, kPendingSlots> m_pending;
    // The stars in flight: kept past their break's report (a star flies
    // 1.3 s from 100 ms after its break), the oldest let go past a bound.
    std::vector<ZRef<CPuzzleStarCtrl>> m_stars;
};
