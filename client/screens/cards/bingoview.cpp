// The card screen's bingo page.
#include "client/screens/cards/bingoview.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/names.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/screens/cards/cardpane.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/screenservices.h"

#include <string>

namespace {

// Draws bingo boards from the bingo pool as pages of cells and turns clicks on them into discard,
// complete and puzzle piece requests. The list copies open boards into rows, its item draws the
// current row and remembers which player each cell holds, and the view reads those players back to
// serve hover, double click and right click. Ownership is looked up in the card pool while
// drawing, so a card change shows only after a redraw. Requests never change the rows here; a new
// pool message rebuilds them.
std::u16string BingoText(char16_t const* source) { return ToU16String(FormatLocalized(source)); }

constexpr char16_t kDiscardAsk[] =
    u"빙고카드를 버리시겠습니까?\n(빙고카드만 삭제되고 유니폼카드는 없어지지 않습니다.)";
constexpr char16_t kTooFew[] =
    u"빙고카드에 있는 선수들 중\n<font color='green'>%d명 이상</font>의 유니폼카드를 가지고있어야합니다.";
constexpr char16_t kCompleteAsk[] = u"이 빙고카드를 완료하고 아이템을 받으시겠습니까?";
constexpr char16_t kPieceLimit[] = u"빙고 퍼즐 조각은<font color='red'> 5개</font> 까지 사용 가능 합니다.";
constexpr char16_t kMenuTitle[] = u"유니폼카드";
constexpr char16_t kMenuSearch[] = u"경매시장에서 검색";
constexpr char16_t kMenuPiece[] = u"빙고 퍼즐 조각 사용";

// Owning a card is not enough: the best card found must also pass IsCardUsable. Without a card
// pool the answer is false.
bool OwnsUsableCard(std::uint32_t playerId)
{
    SCard best;
    CMyCardPool* pool = CMyCardPool::GetInstance();
    return pool && pool->FindBestCard(playerId, best, 0) && IsCardUsable(best);
}

// The board record comes first in all three requests; the puzzle piece request appends its player
// id after it.
CSendPacket BoardRequest(std::uint16_t id, SBingo const& board)
{
    CSendPacket p(id);
    SBingo::Write(p, board);
    return p;
}

} // namespace

std::vector<SBingoCell> BingoCells(SBingo const& board)
{
    std::vector<SBingoCell> cells;
    COBPermanentData const* data = COBPermanentData::Published();
    OBFormation const* f = data ? data->FindFormation(static_cast<std::int32_t>(board.bingoId)) : nullptr;
    if (!f)
        return cells;
    for (int k = 0; k < SBingo::kSquares; ++k) {
        // The slot index k pairs a position code with a player, so a skipped slot must not shift
        // the others. With codes 30 and 33 in the last two slots, the first gives cell 30 and the
        // second gives nothing.
        const int code = f->positions[k];
        // A slot outside the board's 32 cells has no children to show.
        if (code < 0 || code >= kBingoCells)
            continue;
        cells.push_back({code, board.playerIds[k]});
    }
    return cells;
}

int CountBingoCellsDone(SBingo const& board)
{
    CMyCardPool* pool = CMyCardPool::GetInstance();
    // Without a card pool no ownership can be checked, so only cleared cells count.
    return pool ? SBingo::CountReadySquares(board, *pool) : CountClearedCells(board);
}

// Player id 0 marks a cleared slot. The formation is not consulted, so a cleared slot whose code
// has no cell on the board still counts.
int CountClearedCells(SBingo const& board)
{
    int n = 0;
    for (std::uint32_t p : board.playerIds) n += p == 0;
    return n;
}

std::u16string BingoCellText(std::uint32_t playerId, int nation)
{
    if (playerId == 0)
        return u"";
    COBPermanentData const* data = COBPermanentData::Published();
    const std::u16string name = ToU16String(GetPlayerNameWithIcon(static_cast<int>(playerId), data));
    if (nation >= 4 && nation <= 7)
        return name;
    // A team id of 0 leaves the second line empty, but the line break stays after the name.
    const std::int32_t team = data ? data->FindTeamOfPlayer(static_cast<std::int32_t>(playerId), 1) : 0;
    return name + u"\n" + (team && data ? ToU16String(data->GetTeamName(team)) : std::u16string());
}

// ------------------------------------------------------------ the board

PBingoListItem::PBingoListItem()
{
    // Each cell owns four consecutive child ids: three buttons, one per state, and a text. Cell 16
    // has buttons 64, 65 and 66 and text 67. The ids end at 127, just below the discard button's
    // 128, and OnUpdate and CellPlayer rely on this numbering.
    for (int c = 0; c < kBingoCells; ++c) {
        for (int k = 0; k < 3; ++k)
            RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {4 * c + k});
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {4 * c + 3});
    }
    for (int k : {int(kBingoDiscardButton), int(kBingoCompleteButton)})
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {k});
}

std::uint32_t PBingoListItem::CellPlayer(int child) const
{
    // Integer division maps a cell's four children to one entry: 120 to 123 all give cell 30. The
    // range check keeps the discard and complete buttons, and negative ids, out of the array.
    return child >= 0 && child < 4 * kBingoCells ? m_cellPlayers[child / 4] : 0;
}

void PBingoListItem::OnUpdate()
{
    auto* row = GetItemData<SBingoRow>(this);
    if (!row)
        return;
    const SBingo board = row->board;
    if (board.bingoId == 0) {
        Show(0, 0);
        return;
    }
    // Everything is hidden first because the loop below touches only cells of the current
    // formation; marks of a previously drawn board would otherwise remain.
    for (int i = 0; i < 4 * kBingoCells; ++i)
        if (CPane* c = GetChildByIndex(i))
            c->Show(0, 0);
    for (std::uint32_t& p : m_cellPlayers) p = 0;
    const int nation = GetNationCode();
    for (SBingoCell const& cell : BingoCells(board)) {
        const int base = 4 * cell.cell;
        // Exactly one state button is shown: base + 2 for a cleared cell, base + 1 when a usable
        // card is owned, base otherwise. For cell 4 these are 18, 17 and 16.
        const int shown = cell.playerId == 0 ? base + 2 : OwnsUsableCard(cell.playerId) ? base + 1 : base;
        if (CPane* c = GetChildByIndex(shown))
            c->Show(1, 0);
        if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(base + 3))) {
            t->Show(1, 0);
            t->SetText(BingoCellText(cell.playerId, nation), 1);
        }
        m_cellPlayers[cell.cell] = cell.playerId;
    }
}

int PBingoListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id stands for the item's own data rather than a child's, so the board is redrawn.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    OnUpdate();
    return 1;
}

int PBingoListItem::OnPacket(int type, CInPacket& packet)
{
    const int handled = CInrCtrl::OnPacket(type, packet);
    if (type == kCardPoolChanged)
        UpdateAll();
    return handled;
}

int PBingoListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    auto* row = GetItemData<SBingoRow>(this);
    // Only a direct child has an id path of length 1; deeper paths become -1 and go to the base
    // class.
    const int child = CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1;
    if (!row || (child != kBingoDiscardButton && child != kBingoCompleteButton))
        return CInrCtrl::OnChildBtnClicked(id, param);
    // The copy keeps the request on the board that was clicked, even if RebuildFromPool replaces
    // the row meanwhile.
    const SBingo board = row->board;
    if (child == kBingoDiscardButton) {
        if (ShowMessageBox(BingoText(kDiscardAsk), 3)) {
            LogInfo("[PBingoListItem] discard bingo card %u", board.bingoId);
            SendPacket(BoardRequest(kBingoDiscard, board), kBingoDiscardAnswer, kBingoTimeoutMs);
        }
        return 1;
    }
    const int done = CountBingoCellsDone(board);
    // Cleared and owned cells add up: five cleared and two owned make 7 and pass, four and two
    // make 6 and are refused before any question is asked.
    if (done < kBingoCellsToComplete) {
        ShowModelessMessageBox(ToU16String(FormatLocalized(kTooFew, kBingoCellsToComplete)));
        LogInfo("[PBingoListItem] bingo card %u: %d cells done, not enough", board.bingoId, done);
        return 1;
    }
    if (ShowMessageBox(BingoText(kCompleteAsk), 3)) {
        LogInfo("[PBingoListItem] complete bingo card %u (%d cells done)", board.bingoId, done);
        // The mark must be cleared before the request goes out, and only once the user has agreed.
        ScreenServices().ClearMainBarRefreshMark();
        SendPacket(BoardRequest(kBingoCompleteRequest, board), kBingoCompleteAnswer, kBingoTimeoutMs);
    }
    return 1;
}

// ------------------------------------------------------------ the list

PBingoList::PBingoList()
{
    RegisterChildCreator([]() -> CPane* { return new PBingoListItem(); }, SStaticID {0});
}

void PBingoList::RebuildFromPool()
{
    Items().RemoveAll();
    int listed = 0;
    for (SBingo const& b : CMyBingoPool::GetInstance()->GetBoards()) {
        // Of four boards where one has a nonzero state and another is done, two become rows.
        if (b.state != 0 || b.done)
            continue;
        auto* row = new SBingoRow();
        row->board = b;
        Items().Add(ZRef<SBingoRow>(row));
        ++listed;
    }
    RefreshItems(1);
    // The parent is redrawn too, since the number of pages may have changed.
    if (CPane* parent = GetParent())
        parent->UpdateAll();
    LogInfo("[PBingoList] %d bingo cards listed", listed);
}

int PBingoList::OnInitialUpdate()
{
    const int r = TSelCtrl<SBingoRow>::OnInitialUpdate();
    // The pool may have been filled before this list existed, so the first fill cannot wait for a
    // pool message.
    RebuildFromPool();
    return r;
}

int PBingoList::OnPacket(int type, CInPacket& packet)
{
    const int handled = TSelCtrl<SBingoRow>::OnPacket(type, packet);
    if (type == kBingoPoolMessage)
        RebuildFromPool();
    return handled;
}

// ------------------------------------------------------------ the view

PBingoView::PBingoView()
{
    RegisterChildCreator([]() -> CPane* { return new PCardPlayer(); }, SStaticID {kBingoFace});
    RegisterChildCreator([]() -> CPane* { return new PBingoList(); }, SStaticID {kBingoList});
    RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {kBingoPager});
}

std::uint32_t PBingoView::PlayerOf(CPaneID* id)
{
    // {list, row, child} of the board.
    if (CPaneID::Length(id) != 3 || CPaneID::GetIndex(id, 0) != kBingoList)
        return 0;
    PBingoList* list = List();
    // The middle index picks the row's pane and the last one its child: {1, 0, 122} gives the
    // player of cell 30 on the first pane. A missing pane or cleared cell gives 0.
    auto* board = list ? dynamic_cast<PBingoListItem*>(list->GetChildByIndex(CPaneID::GetIndex(id, 1))) : nullptr;
    return board ? board->CellPlayer(CPaneID::GetIndex(id, 2)) : 0;
}

int PBingoView::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kBingoList) {
        // Entering a cleared cell or a board button sets the face to player 0; panes outside the
        // list leave it as it was.
        m_facePlayer = PlayerOf(id);
        if (auto* face = GetChild<PCardPlayer>(kBingoFace))
            face->SetCard(m_facePlayer, 0, 1);
    }
    return Base::OnChildMouseEnter(id, param);
}

int PBingoView::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    const std::uint32_t player = PlayerOf(id);
    if (player == 0)
        return Base::OnChildDblClicked(id, param);
    SCard best;
    CMyCardPool* pool = CMyCardPool::GetInstance();
    // Grade 0 is passed when the user has no usable card of the player.
    const std::uint32_t grade = pool && pool->FindBestCard(player, best, 0) && IsCardUsable(best) ? best.grade : 0;
    ShowPlayerDetailGraph(player, grade, 0);
    return 1;
}

void PBingoView::UsePuzzlePiece(std::uint32_t playerId)
{
    PBingoList* list = List();
    // With one card a page, the first visible index is the shown card. An empty list, 0 <= 0,
    // returns here.
    if (!list || list->ItemCount() <= list->GetFirstIndex())
        return;
    const SBingo board = list->Items()[list->GetFirstIndex()]->board;
    // The limit comes before the item check, so at five cleared cells neither a request nor the
    // buy dialog follows; at four the piece may be used.
    if (CountClearedCells(board) >= kBingoMostCleared) {
        ShowMessageBox(BingoText(kPieceLimit), 1);
        return;
    }
    CUserItemPool* items = CUserItemPool::GetInstance();
    if (items && items->FindItem(kBingoPuzzlePiece) && items->IsItemAvailable(kBingoPuzzlePiece, 1)) {
        CSendPacket p = BoardRequest(kBingoPieceRequest, board);
        p.WriteU32(playerId);
        LogInfo("[PBingoView] puzzle piece on player %u of bingo card %u", playerId, board.bingoId);
        SendPacket(p, kBingoPieceAnswer, kBingoTimeoutMs);
        return;
    }
    LogInfo("[PBingoView] no usable puzzle piece: the buy dialog");
    // This path sends no request; after buying, the piece has to be used again.
    BuyShopItem(kBingoPuzzlePiece, 1, 0);
}

int PBingoView::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    const std::uint32_t player = PlayerOf(id);
    PCardMain* main = nullptr;
    // The menu needs the card screen's main pane for the auction search, so it is looked up among
    // the ancestors; outside it the click goes to the base class.
    for (CPane* p = GetParent(); p && !main; p = p->GetParent()) main = dynamic_cast<PCardMain*>(p);
    if (!main || player == 0)
        return Base::OnChildRClicked(id, param);
    // The order matters: the chosen index is compared with 0 for the search and 1 for the piece. A
    // dismissed menu, -1, does nothing but still counts as handled.
    const std::vector<std::u16string> entries {BingoText(kMenuSearch), BingoText(kMenuPiece)};
    const int chosen =
        m_menu ? m_menu(entries) : CPopupMenu::Popup(this, MouseX() + 10, MouseY() + 10, 0, BingoText(kMenuTitle), entries, -1);
    if (chosen == 0)
        main->SearchAuctionForPlayer(player);
    else if (chosen == 1)
        UsePuzzlePiece(player);
    return 1;
}

PCardBingo::PCardBingo()
{
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {0});
    RegisterChildCreator([]() -> CPane* { return new PBingoView(); }, SStaticID {kView});
}

CPane* NewBingoPage() { return new PCardBingo(); }
