#pragma once
// The card screen's bingo page: one bingo card a page on its formation's
// board (32 cells by position code, each marked by whether the user owns a
// usable uniform card of its player), the card face of the hovered cell,
// and the requests to discard a card (201, answered by 249), to complete it
// (203, 251) and to clear a cell with the bingo puzzle piece (204, 252).
// The boards are the bingo pool's (248); a card list change (223) redraws
// the ownership marks.
#include "client/data/managers/bingopool.h"
#include "client/data/static/ctrldata.h"
#include "client/data/static/sortkey.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;
class CSendPacket;

constexpr std::uint16_t kBingoDiscard = 201, kBingoDiscardAnswer = 249;
constexpr std::uint16_t kBingoCompleteRequest = 203, kBingoCompleteAnswer = 251;
constexpr std::uint16_t kBingoPieceRequest = 204, kBingoPieceAnswer = 252;
constexpr std::uint16_t kBingoPoolMessage = 248, kCardPoolChanged = 223;
constexpr int kBingoTimeoutMs = 600000;
constexpr std::uint32_t kBingoPuzzlePiece = 440200;
// A card completes with this many cells done (cleared, or of a player whose
// usable card the user owns).
constexpr int kBingoCellsToComplete = 7;
// A card takes puzzle pieces while fewer cells than this are cleared.
constexpr int kBingoMostCleared = 5;
constexpr int kBingoCells = 32;
enum : int { kBingoDiscardButton = 128, kBingoCompleteButton = 129 };
enum : int { kBingoFace = 0, kBingoList = 1, kBingoPager = 2 };

// A bingo card as a list row.
struct SBingoRow : CTRLDATA {
    SBingo board;
};
inline SSortKey GetSortKey(SBingoRow const& row, int) { return SSortKey(static_cast<std::int32_t>(row.board.bingoId)); }
inline bool SameRecord(SBingoRow const& a, SBingoRow const& b) { return SBingo::IsSameBoard(a.board, b.board); }

// The cells a board shows: for each of the formation's eleven slots the
// cell (its position code) and the player; a slot whose code lies outside
// 0 to 31 is left out (it has no cell). Empty for a formation the data lack.
struct SBingoCell {
    int cell;
    std::uint32_t playerId;
};
std::vector<SBingoCell> BingoCells(SBingo const& board);
// The cells done: cleared, or of a player the user owns a usable card of.
int CountBingoCellsDone(SBingo const& board);
int CountClearedCells(SBingo const& board);
// "%s" (nations 4 to 7) or "%s\n%s" with the team: a cell's name text.
std::u16string BingoCellText(std::uint32_t playerId, int nation);

class PBingoListItem : public CInrCtrl {
public:
    PBingoListItem();
    void OnUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    // The player id the cell's children carry.
    std::uint32_t CellPlayer(int child) const;

private:
    std::uint32_t m_cellPlayers[kBingoCells] = {};
};

class PBingoList : public TSelCtrl<SBingoRow> {
public:
    PBingoList();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void RebuildFromPool();
};

class PBingoView : public TAutoPrevNextCtrl<PBingoList, CInrCtrl> {
    using Base = TAutoPrevNextCtrl<PBingoList, CInrCtrl>;

public:
    PBingoView();
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    // The cell menu (the chosen entry, -1 dismissed); the default pops it
    // up at the mouse.
    static inline std::function<int(std::vector<std::u16string> const&)> m_menu;

    PBingoList* List() { return GetChild<PBingoList>(kBingoList); }
    std::uint32_t FacePlayer() const { return m_facePlayer; }
    // The shown card's puzzle piece for a cell's player: the limit's box,
    // 204, or the piece's buy dialog.
    void UsePuzzlePiece(std::uint32_t playerId);

private:
    std::uint32_t PlayerOf(CPaneID* id);
    std::uint32_t m_facePlayer = 0;
};

// The card screen's bingo page: a picture (0) and the bingo view (1).
class PCardBingo : public CInrCtrl {
public:
    enum : int { kView = 1 };
    PCardBingo();
    PBingoView* View() { return GetChild<PBingoView>(kView); }
};
CPane* NewBingoPage();
