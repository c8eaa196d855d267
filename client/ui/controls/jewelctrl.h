#pragma once
// The pieces of the battle puzzle board: a jewel on the board grid, the
// board cursor and a star that flies from a cleared cell to a side's score
// slot. They keep no game rules: the board screen creates them in code,
// says where they are and what they show, and each animates a layer of its
// own under the board's layer. Positions are board cells of 31 pixels.
#include "client/ui/controls/ctrl.h"

#include <string>

constexpr int kBoardCell = 31;

// The image tables, built once. Out of a table's range: empty, and for the
// jewel table a negative index gives the star marker (kJewelStar).
inline constexpr char16_t kJewelStar[] = u"star";
std::u16string JewelImage(int index);
std::u16string JewelLitImage(int index);
std::u16string StarFrame(int index);
std::u16string StarSpinFrame(int index);
std::u16string BoardCursorImage(int index);

class CJewelCtrl : public CCtrl {
public:
    static constexpr std::int32_t kTimerBounce = PaneTimerId("aftu");
    static constexpr std::int32_t kTimerSettle = PaneTimerId("move");
    static constexpr int kMoveMs = 100;
    static constexpr int kBounceHeight = 10;

    ~CJewelCtrl() override;

    void Init(int column, int row, int kind, IOBPaneLayer* board);
    void MoveTo(int column, int row, bool bounce);
    void DropIn(int kind, int rowsAbove);
    void Transform(int kind);
    void Blink(int kind);
    void ShowReset();
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    int Column() const { return m_column; }
    int Row() const { return m_row; }
    int Kind() const { return m_kind; }
    IOBPaneLayer* PieceLayer() const { return m_piece.get(); }

private:
    bool Ready() const { return m_board && m_column >= 0 && m_row >= 0; }

    ZRef<IOBPaneLayer> m_piece;
    ZRef<IOBPaneLayer> m_board;
    std::int32_t m_column = -1, m_row = -1;
    std::int32_t m_kind = -1;
};

class CJewelSelCtrl : public CCtrl {
public:
    ~CJewelSelCtrl() override;

    // The cell is set first (SetCell), then Init makes the layer there.
    void SetCell(int column, int row)
    {
        m_column = column;
        m_row = row;
    }
    void Init(IOBPaneLayer* board);
    void MoveTo(int column, int row);
    void SetPressed(bool pressed);
    void Show(bool shown);

    int Column() const { return m_column; }
    int Row() const { return m_row; }
    IOBPaneLayer* PieceLayer() const { return m_piece.get(); }

private:
    bool Ready() const { return m_board && m_column >= 0 && m_row >= 0; }

    ZRef<IOBPaneLayer> m_piece;
    ZRef<IOBPaneLayer> m_board;
    std::int32_t m_column = 0, m_row = 0;
};

class CPuzzleStarCtrl : public CCtrl {
public:
    static constexpr std::int32_t kTimerFly = PaneTimerId("sfly");
    static constexpr std::int32_t kTimerEnd = PaneTimerId("efly");
    static constexpr int kFlightMs = 1300;

    ~CPuzzleStarCtrl() override;

    // False when the star did not start (no board layer, a negative cell).
    bool Launch(bool ownSide, int slot, int column, int row, IOBPaneLayer* board);
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    int TargetX() const { return m_targetX; }
    int TargetY() const { return m_targetY; }
    bool Enemy() const { return m_enemy; }
    IOBPaneLayer* PieceLayer() const { return m_star.get(); }

private:
    bool m_enemy = false;
    std::int32_t m_targetX = 0, m_targetY = 0;
    bool m_slot7 = false;
    ZRef<IOBPaneLayer> m_star;
    ZRef<IOBPaneLayer> m_board;
};
