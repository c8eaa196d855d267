// The battle puzzle board on the pane timers, and the star-break burst.
#include "client/screens/league/battlepuzzle.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/templates.h"
#include "client/ui/panes/timerman.h"

#include <algorithm>

// ---- star-break burst

bool PBattleStarBreakAni::Place(int column, int row, CPane* parent)
{
    // The cell and position are stored before the range check, so the getters report them even
    // after a refused call. Column 10, row 8 gives 10 * 31 - 200 = 110 and 8 * 31 - 170 = 78.
    m_column = column;
    m_row = row;
    m_x = column * kBoardCell - 200;
    m_y = row * kBoardCell - 170;
    if (column < 0 || row < 0)
        return false;
    // A layout that fails to load still gives true; the widget is then neither positioned nor
    // hidden here. False is kept for negative cells.
    if (LoadLayout(this, kLayout, parent, 0, -1, 0)) {
        SetPosition(m_x, m_y, 0);
        Show(0, 0);
    }
    return true;
}

void PBattleStarBreakAni::Play()
{
    Show(1, 0);
    // The frames from the first (their delay and repeat from the layout).
    if (auto* frames = GetChild<CImgCtrl>(0))
        frames->PlayFrames();
    // Already running: the timer manager keeps the first call's end.
    if (!CTimerMan::GetInstance()->HasTimer(this, kTimerEnd))
        SetTimer(kTimerEnd, kShowMs, 0);
}

void PBattleStarBreakAni::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kTimerEnd) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    // Killing the timer lets a later Play() start a new one, since Play() sets it only while none
    // is running.
    KillTimer(kTimerEnd);
    Show(0, 0);
}

// ---- board

namespace {

// Windows virtual-key codes, compared with the event's x in OnKeyDown.
constexpr int kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28, kKeySpace = 0x20;

// The image a jewel is made with: a kind of the table (the special block
// and empty cells start from kind 0 and change at once).
int StartKind(int v) { return v >= 0 && v < kSpecialBlock ? v : 0; }

}  // namespace

PBattleBoardPuzzle::PBattleBoardPuzzle()
{
    // The array's own zeros would read as blocks of kind 0, so the snapshot starts as empty cells
    // until a break or SetBoards fills it.
    m_snapshot.fill(kCellEmpty);
}

PBattleBoardPuzzle::~PBattleBoardPuzzle() = default;

int PBattleBoardPuzzle::PendingBreaks() const
{
    return static_cast<int>(std::count_if(m_pending.begin(), m_pending.end(), [](SPending const& p) { return p.used; }));
}

// A jewel counts as failed when it is null, has no piece layer, or its layer holds no canvas. The
// board runs this test after giving jewels an image and closes if it fails.
bool PBattleBoardPuzzle::JewelFailed(CJewelCtrl* j) const
{
    return !j || !j->PieceLayer() || !j->PieceLayer()->GetCanvas();
}

// Ends the board for good: nothing in this class sets m_closed back, so StartBoard refuses
// afterwards too. A second call returns early, so the log keeps the first reason. The flag is set
// before Close(), and the pending breaks are dropped without being reported.
void PBattleBoardPuzzle::CloseBoard(char const* why)
{
    if (m_closed)
        return;
    LogError("[PBattleBoardPuzzle] %s: the board closes", why);
    m_closed = true;
    KillBoardTimers();
    for (SPending& p : m_pending) p = SPending {};
    Close();
}

void PBattleBoardPuzzle::KillBoardTimers()
{
    for (std::int32_t id : {kTimerBreak, kTimerSpecial, kTimerCheckEmpty, kTimerHide, kTimerFall, kTimerRefill,
                            kTimerShuffle, kTimerShuffleStep, kTimerShuffleEnd, kTimerEndStep, kTimerRedraw})
        KillTimer(id);
    // The slot timers have consecutive ids counted up from their base, so the two families are
    // stopped by offset.
    for (int i = 0; i < kPendingSlots; ++i) {
        KillTimer(kTimerStarSlot + i);
        KillTimer(kTimerReportSlot + i);
    }
}

// Visibility is just the alpha of the piece layer: the control keeps its kind and its place in
// m_jewels, and can be shown again later. A missing jewel or layer is skipped.
void PBattleBoardPuzzle::ShowJewel(int index, bool shown)
{
    if (CJewelCtrl* j = m_jewels[static_cast<size_t>(index)].get())
        if (IOBPaneLayer* l = j->PieceLayer())
            SetVecLocal(l->GetAlphaVec(), shown ? 255 : -255, 0);
}

void PBattleBoardPuzzle::ShowAll()
{
    for (int i = 0; i < kBoardCells; ++i) ShowJewel(i, true);
}

// Brings the jewels in line with m_cells. Blocks are shown and changed if their kind differs, and
// a kCellEmpty cell turns its jewel to -1 once. A kCellBroken cell is left untouched, so a burst
// already running goes on. False means the board has been closed, so a caller must not set timers
// or queue breaks after it.
bool PBattleBoardPuzzle::Redraw(bool force)
{
    bool empty = false;
    for (int i = 0; i < kBoardCells; ++i) {
        CJewelCtrl* j = m_jewels[static_cast<size_t>(i)].get();
        if (!j)
            continue;
        const int v = m_cells[static_cast<size_t>(i)];
        if (v >= 0) {
            if (force || j->Kind() != v)
                j->Transform(v);
            ShowJewel(i, true);
        } else if (v == kCellEmpty && j->Kind() != -1) {
            j->Transform(-1);  // the burst and the break sound of its old kind
        }
        empty = empty || v < 0;
        if (JewelFailed(j)) {
            CloseBoard("a jewel cannot take its image");
            return false;
        }
    }
    // Empty cells: their jewels are checked once the redraw settled.
    if (empty)
        SetTimer(kTimerCheckEmpty, 10, 0);
    return true;
}

bool PBattleBoardPuzzle::StartBoard(int mode, BattleCells const& cells)
{
    if (m_closed)
        return false;
    // The cells are checked before any state changes, since a cell's value later serves as a jewel
    // kind.
    if (!BoardCellsValid(cells)) {
        CloseBoard("a start board with a cell outside -2 ... 8");
        return false;
    }
    // Timers and pending breaks of the previous game go first; a leftover step would otherwise
    // work on the new cells or report an old break.
    KillBoardTimers();
    for (SPending& p : m_pending) p = SPending {};
    m_stars.clear();
    m_cursorX = m_cursorY = 0;
    // Runs while m_cursor is still the previous game's control, or null in the first game, which
    // ClearPick allows for.
    ClearPick();
    m_combo = m_brokenCount = m_stepX = m_stepY = 0;
    m_busy = false;
    m_specialTarget = -1;
    m_mode = mode;
    m_snapshot.fill(kCellEmpty);
    m_cells = cells;
    IOBPaneLayer* layer = GetLayer();
    for (int x = 0; x < kBoardSide; ++x)
        for (int y = 0; y < kBoardSide; ++y) {
            const int i = BoardIndex(x, y);
            ZRef<CJewelCtrl> j = new CJewelCtrl();
            j->Init(x, y, StartKind(m_cells[static_cast<size_t>(i)]), layer);
            m_jewels[static_cast<size_t>(i)] = j;
            if (JewelFailed(j.get())) {
                CloseBoard("a jewel cannot be made");
                return false;
            }
            // The jewel was made with kind 0 for these two cases. The special block takes its real
            // image now, and a cell below 0 keeps its jewel but hides it, so that each cell has a
            // control.
            if (m_cells[static_cast<size_t>(i)] == kSpecialBlock)
                j->Transform(kSpecialBlock);
            else if (m_cells[static_cast<size_t>(i)] < 0)
                ShowJewel(i, false);
        }
    PlaceBursts();
    m_cursor = new CJewelSelCtrl();
    m_cursor->SetCell(0, 0);
    m_cursor->Init(layer);
    if (mode == 1)
        m_cursor->Show(false);
    return true;
}

// Both boards are checked before either is stored, so a bad snapshot does not leave new cells
// behind. The jewels must exist already: before a first StartBoard they are null, which counts as
// failed and closes the board.
bool PBattleBoardPuzzle::SetBoards(BattleCells const& cells, BattleCells const& snapshot)
{
    if (m_closed)
        return false;
    if (!BoardCellsValid(cells) || !BoardCellsValid(snapshot)) {
        CloseBoard("a board of 112 with a cell outside -2 ... 8");
        return false;
    }
    m_cells = cells;
    m_snapshot = snapshot;
    for (auto const& j : m_jewels)
        if (JewelFailed(j.get())) {
            CloseBoard("a jewel cannot take its image");
            return false;
        }
    // A second call within the 500 ms finds this timer running and does not delay it; the redraw
    // then shows whichever cells were stored last.
    SetTimer(kTimerRedraw, 500, 0);
    return true;
}

void PBattleBoardPuzzle::ClearPick()
{
    // -1 in the picked coordinates means no cell is picked; PickOrUse tests for it.
    m_pickedX = m_pickedY = -1;
    m_picked = false;
    if (m_cursor)
        m_cursor->SetPressed(false);
}

// The five board keys return 1 even when the move itself is refused, for example at the edge or on
// a busy board. Other keys go to the base class.
int PBattleBoardPuzzle::OnKeyDown(SInputEvent& e)
{
    switch (e.x) {
    case kKeySpace: PickOrUse(); return 1;
    case kKeyLeft: MoveCursor(-1, 0); return 1;
    case kKeyUp: MoveCursor(0, -1); return 1;
    case kKeyRight: MoveCursor(1, 0); return 1;
    case kKeyDown: MoveCursor(0, 1); return 1;
    default: return CInrCtrl::OnKeyDown(e);
    }
}

void PBattleBoardPuzzle::MoveCursor(int dx, int dy)
{
    // m_mode is 2 until StartBoard sets it, so input is refused before the first game as well as
    // on the opponent's board.
    if (m_closed || m_busy || m_mode != 0)
        return;
    const int tx = m_cursorX + dx, ty = m_cursorY + dy;
    if (!OnBoard(tx, ty))
        return;
    if (!m_picked) {
        m_cursorX = tx;
        m_cursorY = ty;
        if (m_cursor)
            m_cursor->MoveTo(tx, ty);
        return;
    }
    // While a block is picked the cursor stands on it, so one step from the cursor is also a
    // neighbour of the picked cell. `a` is the picked cell and `b` the one it is swapped with.
    const int a = BoardIndex(m_pickedX, m_pickedY), b = BoardIndex(tx, ty);
    // Empty and broken cells hold no block to swap with, so a move into a gap is refused while a
    // block is picked.
    if (m_cells[static_cast<size_t>(b)] < 0)
        return;
    m_cursorX = tx;
    m_cursorY = ty;
    // The two jewels slide to each other's places whether or not the swap
    // holds, and their controls change places with them.
    if (CJewelCtrl* ja = m_jewels[static_cast<size_t>(a)].get())
        ja->MoveTo(tx, ty, false);
    if (CJewelCtrl* jb = m_jewels[static_cast<size_t>(b)].get())
        jb->MoveTo(m_pickedX, m_pickedY, false);
    // Jewels and cells are swapped together to keep one index valid for both. IsInLine then looks
    // at both ends, since either block may complete a line at its new place.
    std::swap(m_jewels[static_cast<size_t>(a)], m_jewels[static_cast<size_t>(b)]);
    std::swap(m_cells[static_cast<size_t>(a)], m_cells[static_cast<size_t>(b)]);
    if (IsInLine(m_cells, m_pickedX, m_pickedY) || IsInLine(m_cells, tx, ty)) {
        ClearPick();
        if (m_cursor)
            m_cursor->MoveTo(m_cursorX, m_cursorY);
        if (!Redraw(false))
            return;
        // The timer value is 0, so BreakLines treats this as a fresh swap and restarts the combo.
        SetTimer(kTimerBreak, 10, 0);
        return;
    }
    // No line: the values go back, each moved jewel takes its new cell's
    // block, and the block stays picked at its place.
    std::swap(m_cells[static_cast<size_t>(a)], m_cells[static_cast<size_t>(b)]);
    // If the picked cell held 2 and its neighbour 5, the picked cell is 2 again but now owns the
    // jewel showing 5; Redraw turns that jewel to 2 and the other to 5.
    m_cursorX = m_pickedX;
    m_cursorY = m_pickedY;
    Redraw(false);
}

// Space toggles the pick on an ordinary block, but uses a special block at once. Cells below 0 are
// ignored, so a gap cannot be picked.
void PBattleBoardPuzzle::PickOrUse()
{
    if (m_closed || m_busy || m_mode != 0)
        return;
    const int i = BoardIndex(m_cursorX, m_cursorY);
    std::int32_t& v = m_cells[static_cast<size_t>(i)];
    if (v < 0)
        return;
    m_picked = !m_picked;
    if (v == kSpecialBlock) {
        // The special block becomes a block of its target kind, so that FindKindCells counts this
        // cell too when BreakSpecial runs 200 ms later. ClearPick then undoes the toggle above.
        v = m_specialTarget;
        SetTimer(kTimerSpecial, 200, 0);
        ClearPick();
        return;
    }
    if (m_cursor)
        m_cursor->SetPressed(m_picked);
    if (m_pickedX < 0) {
        m_pickedX = m_cursorX;
        m_pickedY = m_cursorY;
    } else if (!m_picked && m_pickedX == m_cursorX && m_pickedY == m_cursorY) {
        m_pickedX = m_pickedY = -1;
    }
}

// Keeps a copy of the broken cells in a free slot until its two timers have fired. The slot stays
// used until the report, not just until the stars have been launched.
void PBattleBoardPuzzle::QueueBreak(std::vector<SBrokenCell> const& cells)
{
    auto free = std::find_if(m_pending.begin(), m_pending.end(), [](SPending const& p) { return !p.used; });
    if (free == m_pending.end()) {
        // More breaks in flight than slots (not reachable at the board's
        // pace): the break is reported now rather than lost.
        if (m_owner)
            m_owner->OnBoardBreak(this, cells);
        return;
    }
    // The slot number is the offset of both timer ids: slot 2 uses kTimerStarSlot + 2 and
    // kTimerReportSlot + 2. OnTimer finds the slot again from the id.
    const int slot = static_cast<int>(free - m_pending.begin());
    *free = SPending {};
    free->used = true;
    free->cells = cells;
    SetTimer(kTimerStarSlot + slot, kStarDelayMs, static_cast<std::uint32_t>(slot));
    SetTimer(kTimerReportSlot + slot, kReportDelayMs, static_cast<std::uint32_t>(slot));
}

void PBattleBoardPuzzle::BreakLines(bool chain)
{
    if (!chain)
        m_combo = 0;
    const std::vector<SBrokenCell> broken = FindLineBreaks(m_cells);
    // With no line the method sets no timer, and this is how a cascade ends.
    if (broken.empty())
        return;
    // The cells pass through two marks. kCellEmpty goes into the snapshot and makes Redraw play
    // each jewel's burst; kCellBroken, set after the redraw, is what the hide step looks for.
    // Marking them broken first would make Redraw skip the bursts.
    for (SBrokenCell const& b : broken) m_cells[static_cast<size_t>(BoardIndex(b.x, b.y))] = kCellEmpty;
    m_snapshot = m_cells;
    ++m_combo;
    m_brokenCount = static_cast<int>(broken.size());
    if (!Redraw(false))
        return;
    QueueBreak(broken);
    for (SBrokenCell const& b : broken) m_cells[static_cast<size_t>(BoardIndex(b.x, b.y))] = kCellBroken;
    // Starts the chain of steps: hide after 100 ms, fall after 350, refill after 300, next break
    // after 300. A cascade therefore breaks again about 1050 ms later, before this break's report
    // at 1300 ms.
    SetTimer(kTimerHide, 100, 0);
    if (m_owner)
        m_owner->OnBoardCombo(this, m_combo);
}

// Breaks each cell of the target kind and then follows the same hide, fall and refill steps as a
// line. It neither counts as a combo nor takes a new snapshot. The target is cleared even when
// nothing matches.
void PBattleBoardPuzzle::BreakSpecial()
{
    const std::vector<SBrokenCell> broken = FindKindCells(m_cells, m_specialTarget);
    m_specialTarget = -1;
    if (broken.empty())
        return;
    for (SBrokenCell const& b : broken) m_cells[static_cast<size_t>(BoardIndex(b.x, b.y))] = kCellEmpty;
    m_brokenCount = static_cast<int>(broken.size());
    if (!Redraw(false))
        return;
    QueueBreak(broken);
    for (SBrokenCell const& b : broken) m_cells[static_cast<size_t>(BoardIndex(b.x, b.y))] = kCellBroken;
    SetTimer(kTimerHide, 100, 0);
}

void PBattleBoardPuzzle::Fall()
{
    // FallBoard supplies the moves, and the loop carries them over to the jewels in the order
    // given. The broken jewel at toY goes up to fromY in exchange, so no control is lost and
    // Refill can reuse it for a new block.
    for (SBoardMove const& m : FallBoard(m_cells)) {
        const int from = BoardIndex(m.x, m.fromY), to = BoardIndex(m.x, m.toY);
        if (CJewelCtrl* j = m_jewels[static_cast<size_t>(from)].get())
            j->MoveTo(m.x, m.toY, false);
        if (CJewelCtrl* j = m_jewels[static_cast<size_t>(to)].get())
            j->MoveTo(m.x, m.fromY, false);
        std::swap(m_jewels[static_cast<size_t>(from)], m_jewels[static_cast<size_t>(to)]);
    }
    SetTimer(kTimerRefill, 300, 0);
}

void PBattleBoardPuzzle::Refill()
{
    // The owner is asked at each refill, so reaching the cap takes effect from the next one.
    // Without an owner star blocks stay possible.
    const bool noStar = m_owner && m_owner->BattlePoints() >= kBattlePointsCap;
    const std::vector<SBrokenCell> filled = RefillBoard(m_cells, noStar);
    if (m_owner)
        m_owner->OnBoardRefill(this, m_cells, m_snapshot);
    // Counts the filled cells per column. When column 2 gets three new blocks, DropIn is given 3
    // for each of them.
    int empties[kBoardSide] = {};
    for (SBrokenCell const& f : filled) ++empties[f.x];
    for (SBrokenCell const& f : filled) {
        CJewelCtrl* j = m_jewels[static_cast<size_t>(BoardIndex(f.x, f.y))].get();
        if (!j)
            continue;
        j->DropIn(f.kind, empties[f.x]);
        if (JewelFailed(j)) {
            CloseBoard("a jewel cannot take its image");
            return;
        }
    }
    // The value 1 marks the next BreakLines as part of the chain, so the combo goes on counting.
    // The timer is set whether or not the refill made a line; without one, BreakLines simply
    // returns.
    if (HasMove(m_cells)) {
        SetTimer(kTimerBreak, 300, 1);
        return;
    }
    ShowAll();
    SetTimer(kTimerShuffle, 100, 0);
}

// The cells are shuffled at once, but the jewels keep their old kinds until the forced redraw
// after the last step. m_busy and Enable(0) keep input out while the two differ.
void PBattleBoardPuzzle::StartShuffle()
{
    m_busy = true;
    if (m_cursor)
        m_cursor->Show(false);
    Enable(0);
    ShuffleBoard(m_cells);
    m_stepX = m_stepY = 0;
    SetTimer(kTimerShuffleStep, 50, 0);
}

// Handles one cell per call and sets `nextTimer` for the next, running along a row before going
// down: (7, 0) is followed by (0, 1). All 64 cells take 64 steps. StartShuffle and EndGame must
// reset m_stepX and m_stepY first, or the guard on the row ends the pass at once.
void PBattleBoardPuzzle::StepEffect(std::int32_t nextTimer, int ms, bool endAnimation)
{
    if (m_stepY >= kBoardSide)
        return;
    CJewelCtrl* j = m_jewels[static_cast<size_t>(BoardIndex(m_stepX, m_stepY))].get();
    if (j) {
        ShowJewel(BoardIndex(m_stepX, m_stepY), true);
        j->ShowReset();
    }
    if (!j || !j->PieceLayer() || !j->PieceLayer()->GetCanvas()) {
        CloseBoard("a jewel cannot show the step effect");
        return;
    }
    if (++m_stepX == kBoardSide) {
        m_stepX = 0;
        ++m_stepY;
    }
    if (m_stepY < kBoardSide) {
        SetTimer(nextTimer, ms, 0);
        return;
    }
    // After the end animation m_busy stays set and the board disabled until another StartBoard or
    // shuffle pass; the code below it is for the shuffle, which gives the board back.
    if (endAnimation) {
        if (m_mode == 0 && m_owner)
            m_owner->OnBoardEnd(this);
        return;
    }
    m_busy = false;
    if (m_cursor)
        m_cursor->Show(true);
    Enable(1);
    SetTimer(kTimerShuffleEnd, 100, 0);
}

void PBattleBoardPuzzle::EndGame()
{
    if (m_closed)
        return;
    // This also stops the star and report timers, so a break less than 1300 ms old no longer
    // reaches the owner.
    KillBoardTimers();
    m_stepX = m_stepY = 0;
    ShowAll();
    SetTimer(kTimerEndStep, 100, 0);
}

// Returns 0 on a closed or busy board and when no move exists. A hint changes neither the cells
// nor the pick.
int PBattleBoardPuzzle::ShowHint()
{
    if (m_closed || m_busy)
        return 0;
    const auto hint = FindHint(m_cells);
    if (!hint)
        return 0;
    for (SBrokenCell const& h : *hint)
        if (CJewelCtrl* j = m_jewels[static_cast<size_t>(BoardIndex(h.x, h.y))].get())
            j->Blink(h.kind);
    return 1;
}

void PBattleBoardPuzzle::PlaceSpecial(int x, int y, int target)
{
    // The target must be a kind below kSpecialBlock; other values, and cells off the board, are
    // ignored without a message.
    if (m_closed || m_mode != 0 || !OnBoard(x, y) || target < 0 || target >= kSpecialBlock)
        return;
    const int i = BoardIndex(x, y);
    m_cells[static_cast<size_t>(i)] = kSpecialBlock;
    // The board holds a single target, so placing another special block replaces the target of an
    // earlier one.
    m_specialTarget = target;
    if (CJewelCtrl* j = m_jewels[static_cast<size_t>(i)].get()) {
        ShowJewel(i, true);
        j->Transform(kSpecialBlock);
    }
}

void PBattleBoardPuzzle::PlaceBursts()
{
    for (int x = 0; x < kBoardSide; ++x)
        for (int y = 0; y < kBoardSide; ++y) {
            ZRef<PBattleStarBreakAni>& burst = m_bursts[static_cast<size_t>(BoardIndex(x, y))];
            // A later StartBoard finds the bursts in place and keeps them, so the layout is not
            // loaded again for each game.
            if (burst)
                continue;
            burst = new PBattleStarBreakAni();
            burst->Place(x, y, this);
        }
}

void PBattleBoardPuzzle::LaunchStars(std::vector<SBrokenCell> const& cells)
{
    // 64 cells a break and a few breaks in flight at most.
    constexpr std::size_t kKeptStars = 256;
    // Trimming keeps the newest 128: with 300 stars held, the first 172 are erased. It happens
    // before the new stars are added, so the list may pass 256 for a while.
    if (m_stars.size() > kKeptStars)
        m_stars.erase(m_stars.begin(), m_stars.begin() + static_cast<std::ptrdiff_t>(m_stars.size() - kKeptStars / 2));
    for (SBrokenCell const& c : cells) {
        // ShowStars passes on cells from outside the board, and one off the board would index past
        // m_bursts.
        if (!OnBoard(c.x, c.y))
            continue;
        ZRef<CPuzzleStarCtrl> star = new CPuzzleStarCtrl();
        if (star->Launch(m_mode == 0, c.kind, c.x, c.y, GetLayer()))
            m_stars.push_back(star);
        // A broken star block bursts where it stood.
        if (c.kind == kStarBlock)
            if (PBattleStarBreakAni* burst = m_bursts[static_cast<size_t>(BoardIndex(c.x, c.y))].get())
                burst->Play();
    }
}

void PBattleBoardPuzzle::ShowStars(std::vector<SBrokenCell> const& cells)
{
    if (!m_closed)
        LaunchStars(cells);
}

// Slot timers are sorted out first by id range, then the step effects, then the board steps, which
// are dropped while the board is busy. Each timer handled here is killed before its work, because
// a running timer cannot be started again and StepEffect sets the very id that has just fired.
void PBattleBoardPuzzle::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (m_closed) {
        KillTimer(id);
        return;
    }
    if (id >= kTimerStarSlot && id < kTimerStarSlot + kPendingSlots) {
        KillTimer(id);
        LaunchStars(m_pending[static_cast<size_t>(id - kTimerStarSlot)].cells);
        return;
    }
    if (id >= kTimerReportSlot && id < kTimerReportSlot + kPendingSlots) {
        KillTimer(id);
        SPending& p = m_pending[static_cast<size_t>(id - kTimerReportSlot)];
        if (!p.used)
            return;
        // The cells are moved out and the slot freed before the owner is called, so the callback
        // may queue a break or restart the board without touching the list it is reading.
        const std::vector<SBrokenCell> cells = std::move(p.cells);
        p.used = false;
        p.cells.clear();
        if (m_owner)
            m_owner->OnBoardBreak(this, cells);
        return;
    }
    switch (id) {
    case kTimerShuffleStep:
        KillTimer(id);
        StepEffect(kTimerShuffleStep, 50, false);
        return;
    case kTimerShuffleEnd:
        KillTimer(id);
        PlayCtrlEffect(22);
        // The redraw is forced because the step effect has replaced the images: a jewel whose kind
        // happens to match its cell still needs its own image back.
        Redraw(true);
        return;
    case kTimerEndStep:
        KillTimer(id);
        // Set again at each step; the first one is what blocks input and the ordinary board steps.
        m_busy = true;
        if (m_cursor)
            m_cursor->Show(false);
        Enable(0);
        StepEffect(kTimerEndStep, 100, true);
        return;
    default: break;
    }
    static constexpr std::int32_t kBoardSteps[] = {kTimerBreak,  kTimerSpecial, kTimerCheckEmpty, kTimerHide,
                                                   kTimerFall,   kTimerRefill,  kTimerShuffle,    kTimerRedraw};
    // Ids the board does not know belong to the base class and must reach it, even while the board
    // is busy.
    if (std::find(std::begin(kBoardSteps), std::end(kBoardSteps), id) == std::end(kBoardSteps)) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    KillTimer(id);
    // The timer is already killed here, so a step that comes due during a shuffle or the end
    // animation is lost rather than postponed.
    if (m_busy)
        return;
    switch (id) {
    case kTimerBreak: BreakLines(value != 0); break;
    case kTimerSpecial: BreakSpecial(); break;
    case kTimerCheckEmpty:
        for (int i = 0; i < kBoardCells; ++i)
            if (m_cells[static_cast<size_t>(i)] < 0 && JewelFailed(m_jewels[static_cast<size_t>(i)].get())) {
                CloseBoard("an empty cell's jewel is gone");
                return;
            }
        break;
    // Hides the jewels once their burst has had 100 ms. Looking for kCellBroken rather than any
    // negative value limits this to the cells just broken.
    case kTimerHide:
        for (int i = 0; i < kBoardCells; ++i)
            if (m_cells[static_cast<size_t>(i)] == kCellBroken)
                ShowJewel(i, false);
        SetTimer(kTimerFall, 350, 0);
        break;
    case kTimerFall: Fall(); break;
    case kTimerRefill:
        // The jewels hidden after the break are reused for the new blocks, so they must be visible
        // again before they drop in.
        ShowAll();
        Refill();
        break;
    case kTimerShuffle: StartShuffle(); break;
    case kTimerRedraw:
        // A server board may contain gaps; their jewels are hidden after the redraw. If Redraw
        // fails the board is closed and the jewels are left alone.
        if (Redraw(false)) {
            for (int i = 0; i < kBoardCells; ++i)
                if (m_cells[static_cast<size_t>(i)] < 0)
                    ShowJewel(i, false);
        }
        break;
    default: break;
    }
}
