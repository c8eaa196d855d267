// The puzzle board's pieces: image tables, jewel moves, drops, bounces and
// transformations, the cursor, and the flying star.
#include "client/ui/controls/jewelctrl.h"

#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/ctrldraw.h"

#include <array>
#include <vector>

namespace {

// Kinds 0 to 7 are the jewels and 8 is the empty entry. Negative kinds pass ValidKind too and
// stand for the star.
constexpr int kJewelKinds = 8;

// Kinds past the table's empty entry are not pieces of the board.
bool ValidKind(int kind) { return kind <= kJewelKinds; }

struct SPuzzleImages {
    std::array<std::u16string, kJewelKinds + 1> jewel, lit; // index 8 empty
    std::array<std::u16string, 10> star;
    std::array<std::u16string, 6> spin;
    std::array<std::u16string, 2> cursor;
};

// Two digits with a leading zero, valid for 0 to 99: 6 gives "06", 15 gives "15".
std::u16string Two(int n) { return {char16_t(u'0' + n / 10), char16_t(u'0' + n % 10)}; }

SPuzzleImages const& Images()
{
    static const SPuzzleImages images = [] {
        SPuzzleImages t;
        // A kind is not its file number: kind 0 uses game_icon4 and kind 3 uses game_icon1.
        static constexpr char16_t kIcons[kJewelKinds] = {u'4', u'3', u'2', u'1', u'5', u'6', u'7', u'8'};
        for (int i = 0; i < kJewelKinds; ++i) {
            const std::u16string stem = std::u16string(u"simulation\\game_icon") + kIcons[i];
            t.jewel[i] = stem + u".tga";
            t.lit[i] = stem + u"_r.tga";
        }
        for (int i = 0; i < 10; ++i) t.star[i] = u"simulation\\star\\" + Two(6 + i) + u".tga";
        for (int i = 0; i < 6; ++i) t.spin[i] = u"simulation\\star2\\" + Two(1 + i) + u".tga";
        t.cursor = {u"simulation\\game_c.tga", u"simulation\\game_r.tga"};
        return t;
    }();
    return images;
}

template <size_t N>
std::u16string Entry(std::array<std::u16string, N> const& table, int index)
{
    // Indexes past the table read nothing rather than past its end.
    return index >= 0 && static_cast<size_t>(index) < N ? table[static_cast<size_t>(index)] : std::u16string();
}

// A new layer at (x, y) under the board, the size of its first image.
ZRef<IOBPaneLayer> PieceLayerAt(IOBPaneLayer* board, CPane* owner, int x, int y, std::u16string const& first)
{
    COBGraphCanvas* c = PaneImage(first, owner);
    return MakeLayerUnder(board, x, y, c ? c->GetWidth() : 0, c ? c->GetHeight() : 0);
}

// Shows the images as one still picture (frameMs 0) or as a looping
// animation of frameMs a frame; false when any image cannot be loaded.
bool ShowImages(IOBPaneLayer* layer, CPane* owner, std::vector<std::u16string> const& paths, int frameMs)
{
    if (!layer)
        return false;
    // All images are looked up before the layer is touched, so a missing one leaves the present
    // picture as it was.
    std::vector<COBGraphCanvas*> canvases;
    for (auto const& p : paths) {
        COBGraphCanvas* c = PaneImage(p, owner);
        if (!c)
            return false;
        canvases.push_back(c);
    }
    layer->ClearCanvases();
    for (COBGraphCanvas* c : canvases) layer->AddCanvas(c, frameMs, true);
    return true;
}

bool ShowImage(IOBPaneLayer* layer, CPane* owner, std::u16string const& path)
{
    return ShowImages(layer, owner, {path}, 0);
}

} // namespace

// Negative gives the star, 0 to 7 a jewel, 8 and above an empty path. Transform picks its
// animation by this result.
std::u16string JewelImage(int index) { return index < 0 ? kJewelStar : Entry(Images().jewel, index); }
std::u16string JewelLitImage(int index) { return Entry(Images().lit, index); }
std::u16string StarFrame(int index) { return Entry(Images().star, index); }
std::u16string StarSpinFrame(int index) { return Entry(Images().spin, index); }
std::u16string BoardCursorImage(int index) { return Entry(Images().cursor, index); }

// ---- jewel

CJewelCtrl::~CJewelCtrl() = default;

void CJewelCtrl::Init(int column, int row, int kind, IOBPaneLayer* board)
{
    m_column = column;
    m_row = row;
    m_kind = kind;
    m_board = board;
    // The fields are set even when no layer is made. The other methods test m_piece, so such a
    // jewel ignores moves and changes.
    if (!Ready() || !ValidKind(kind))
        return;
    m_piece = PieceLayerAt(board, this, column * kBoardCell, row * kBoardCell, JewelImage(kind));
    ShowImage(m_piece, this, JewelImage(kind));
}

void CJewelCtrl::MoveTo(int column, int row, bool bounce)
{
    if (!Ready() || !m_piece || column < 0 || row < 0)
        return;
    m_column = column;
    m_row = row;
    m_piece->GetPosVec()->MoveTo(column * kBoardCell, row * kBoardCell, kMoveMs, true);
    // The timer has the length of the move, so the bounce begins as the jewel lands.
    if (bounce)
        SetTimer(kTimerBounce, kMoveMs, 0);
}

void CJewelCtrl::DropIn(int kind, int rowsAbove)
{
    if (!Ready() || !m_piece || !ValidKind(kind))
        return;
    m_kind = kind;
    ShowImage(m_piece, this, JewelImage(kind));
    // A time of 0 puts the layer at its start at once; m_row keeps the landing row. With row 5 and
    // three rows above, the jewel appears at row 2 and falls to row 5.
    m_piece->GetPosVec()->MoveTo(m_column * kBoardCell, (m_row - rowsAbove) * kBoardCell, 0, true);
    MoveTo(m_column, m_row, true);
}

void CJewelCtrl::Transform(int kind)
{
    if (!Ready() || !m_piece || !ValidKind(kind))
        return;
    // Cleared up front, so unlike in the other methods a failed load leaves the jewel blank rather
    // than with its old look.
    m_piece->ClearCanvases();
    const std::u16string p = JewelImage(kind);
    if (p == kJewelStar) {
        std::vector<std::u16string> frames;
        for (int i = 0; i < 10; ++i) frames.push_back(StarFrame(i));
        ShowImages(m_piece, this, frames, 10);
        // m_kind still holds the kind before the change, which picks the sound: a jewel of kind 3
        // plays effect 13. This is why m_kind is assigned only at the end; a former star or empty
        // piece plays nothing.
        if (m_kind >= 0 && m_kind < kJewelKinds)
            PlayCtrlEffect(10 + m_kind);
    } else if (p.empty()) {
        std::vector<std::u16string> frames;
        // The empty kind cycles through the first six jewels, 50 ms each.
        for (int i = 0; i < 6; ++i) frames.push_back(JewelImage(i));
        ShowImages(m_piece, this, frames, 50);
        PlayCtrlEffect(23);
    } else {
        ShowImage(m_piece, this, p);
    }
    m_kind = kind;
}

// Alternates the picture of the given kind with the lit picture of the jewel's current kind.
// m_kind is not changed, and nothing happens if either picture is missing or the given kind is the
// star.
void CJewelCtrl::Blink(int kind)
{
    if (!Ready() || !m_piece)
        return;
    const std::u16string lit = JewelLitImage(m_kind), shown = JewelImage(kind);
    if (shown == kJewelStar || shown.empty() || lit.empty())
        return;
    ShowImages(m_piece, this, {shown, lit}, 50);
}

void CJewelCtrl::ShowReset()
{
    if (!Ready() || !m_piece)
        return;
    if (ShowImage(m_piece, this, u"simulation\\game_icon9.tga"))
        PlayCtrlEffect(21);
}

// The bounce runs in two steps: the first timer lifts the jewel by kBounceHeight and starts the
// second, which brings it back to its cell. Each timer is killed as it fires so that its step runs
// once. The position is read at that moment, so a move made in between shifts the bounce to the
// new cell.
void CJewelCtrl::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTimerBounce) {
        KillTimer(kTimerBounce);
        if (m_piece) {
            m_piece->GetPosVec()->MoveTo(m_column * kBoardCell, m_row * kBoardCell - kBounceHeight, kMoveMs, true);
            SetTimer(kTimerSettle, kMoveMs, 0);
        }
    } else if (id == kTimerSettle) {
        KillTimer(kTimerSettle);
        if (m_piece)
            m_piece->GetPosVec()->MoveTo(m_column * kBoardCell, m_row * kBoardCell, kMoveMs, true);
    } else {
        CCtrl::OnTimer(id, value);
    }
}

// ---- board cursor

CJewelSelCtrl::~CJewelSelCtrl() = default;

void CJewelSelCtrl::Init(IOBPaneLayer* board)
{
    m_board = board;
    if (!Ready())
        return;
    // The cursor sits 3 pixels up and left of its cell; MoveTo has to use the same offset or the
    // frame would drift on its first move.
    m_piece = PieceLayerAt(board, this, m_column * kBoardCell - 3, m_row * kBoardCell - 3, BoardCursorImage(0));
    ShowImage(m_piece, this, BoardCursorImage(0));
}

void CJewelSelCtrl::MoveTo(int column, int row)
{
    if (!Ready() || !m_piece || column < 0 || row < 0)
        return;
    m_column = column;
    m_row = row;
    m_piece->GetPosVec()->MoveTo(column * kBoardCell - 3, row * kBoardCell - 3, 50, true);
    PlayCtrlEffect(24);
}

void CJewelSelCtrl::SetPressed(bool pressed)
{
    if (!Ready() || !m_piece)
        return;
    if (!pressed) {
        ShowImage(m_piece, this, BoardCursorImage(0));
        return;
    }
    // The sound depends on both pictures loading; if one is missing the cursor keeps its look and
    // stays silent.
    if (ShowImages(m_piece, this, {BoardCursorImage(0), BoardCursorImage(1)}, 50))
        PlayCtrlEffect(20);
}

void CJewelSelCtrl::Show(bool shown)
{
    if (!Ready() || !m_piece)
        return;
    SetVecLocal(m_piece->GetAlphaVec(), shown ? 255 : -255, 0);
}

// ---- star

CPuzzleStarCtrl::~CPuzzleStarCtrl() = default;

// Picks the target in board coordinates, then creates the star at the given cell. Slots below 7
// are 28 pixels apart from 69 down, so slot 2 lies at 2 * 28 + 69 = 125; the x is right of the
// board's origin for the own side and left of it for the other. Returns false without a star on a
// null board, a negative cell or a failed layer.
bool CPuzzleStarCtrl::Launch(bool ownSide, int slot, int column, int row, IOBPaneLayer* board)
{
    if (!board || column < 0 || row < 0)
        return false;
    if (ownSide) {
        if (slot < 7) {
            m_targetX = 426;
            m_targetY = slot * 28 + 69;
        } else if (slot == 7) {
            m_targetX = 510;
            m_targetY = 0;
            m_slot7 = true;
        }
    } else if (slot < 7) {
        m_targetX = -191;
        m_targetY = slot * 28 + 69;
    } else {
        m_targetX = -102;
        m_targetY = 0;
    }
    m_enemy = !ownSide;
    m_board = board;
    m_star = MakeLayerUnder(board, column * kBoardCell, row * kBoardCell, 20, 21);
    if (!m_star)
        return false;
    std::vector<std::u16string> frames;
    for (int i = 0; i < 6; ++i) frames.push_back(StarSpinFrame(i));
    ShowImages(m_star, this, frames, 50);
    // The flight itself starts in OnTimer, 10 ms later; a second timer then marks its end.
    SetTimer(kTimerFly, 10, 0);
    return true;
}

void CPuzzleStarCtrl::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTimerFly) {
        KillTimer(kTimerFly);
        if (m_star)
            m_star->GetPosVec()->CurveTo(m_targetX, m_targetY, m_enemy);
        SetTimer(kTimerEnd, kFlightMs, 0);
    } else if (id == kTimerEnd) {
        // Launch only sets this flag, so it is cleared here; otherwise a later star for another
        // slot would play the sound as well.
        if (m_slot7) {
            PlayCtrlEffect(9);
            m_slot7 = false;
        }
        KillTimer(kTimerEnd);
        // The star is faded out by its alpha, while the layer stays referenced by m_star.
        if (m_star)
            SetVecLocal(m_star->GetAlphaVec(), -255, 0);
    } else {
        CCtrl::OnTimer(id, value);
    }
}
