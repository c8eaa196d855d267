#pragma once
// The card transfer item's dialog: the user picks one of his movable
// uniform cards on the left and, on the right, another manager of the same
// account; the move is checked, asked and handed back to the item use,
// which appends it to the item-use request. The card rows also lock and
// unlock cards (198, answered by the card pool, 223).
#include "client/screens/team/parts/cardtransfer.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;
class CSendPacket;
struct SCard;

constexpr char16_t kCardTransferLayout[] = u"xml\\_cardtransfer.xml";
constexpr std::uint16_t kCardLockMessage = 198, kCardLockReply = 223;
constexpr int kCardLockTimeoutMs = 600000;
// The item that moves a card to another manager of the account.
constexpr std::uint32_t kCardTransferItem = 440400;
// Both lists show this many rows a page.
constexpr int kCardTransferRows = 15;
// A player row's mark: the star from this stat total, the semi-star from
// the lower one.
constexpr std::int32_t kTransferStarTotal = 1500, kTransferSemiStarTotal = 1400;

// The dialog's children; the confirm button's index is also the modal
// result of a confirmed move.
enum : int {
    kCardTransferBackground = 0,
    kCardTransferCards = 1,
    kCardTransferView = 2,
    kCardTransferConfirm = 3,
    kCardTransferCancel = 4,
    kCardTransferCardsNote = 5,
    kCardTransferViewNote = 6,
};

// A card row's children.
enum : int {
    kCardRowCheck = 0,
    kCardRowFrame = 1,
    kCardRowBonus = 2,
    kCardRowLine = 3,
    kCardRowPosition = 4,
    kCardRowMark = 5,
    kCardRowName = 6,
    kCardRowTotal = 7,
    kCardRowGames = 8,
    kCardRowLock = 9,
    kCardRowButton = 10,
    kCardRowBuff = 11,
};
// A player row's children (the name is child 6).
enum : int {
    kPlayerRowLine = 0,
    kPlayerRowPosition = 1,
    kPlayerRowFrame = 2,
    kPlayerRowBonus = 3,
    kPlayerRowMark = 4,
    kPlayerRowTotal = 5,
    kPlayerRowName = 6,
    kPlayerRowBuff = 7,
};

// The confirmed move: the card's 64-bit key (id, then serial in the high
// word) and the receiving manager.
struct SCardTransferResult {
    std::uint64_t card = 0;
    std::uint32_t manager = 0;
};

// A row of the card list from a pool card; movable when the card is not
// locked, of kind 0 and without the pool record's further word.
SCardTransferData CardTransferRow(SCard const& card);
// Why a row cannot move (empty when it can, or when only the further word
// stops it).
std::u16string CardTransferBlockedText(SCardTransferData const& row);
// The click on a row: a movable row's mark flips and every other row's is
// cleared; an unmovable row changes nothing. True when anything changed.
bool ToggleTransferCard(std::vector<SCardTransferData*> const& rows, int clicked);

// The lock request: u64 card, u8 1 to lock or 0 to unlock.
CSendPacket MakeCardLock(std::uint64_t card, bool lock);

// The mark of a player row: the legendary image for a legendary player,
// else the star from 1500, the semi-star from 1400, else none (empty).
std::u16string TransferPlayerMark(bool legendary, std::int32_t statTotal);
// The mark of a card row by the card's kind: legendary (3), world eleven
// (4), else none.
std::u16string TransferCardMark(std::uint32_t kind);
// "+%d" of the grade's bonus and its colour: black while the card has games
// left and no further flag, white otherwise.
struct STransferBonus {
    std::u16string text;
    std::uint32_t colour = 0;
};
STransferBonus TransferGradeBonus(std::uint32_t grade, std::int32_t remaining, bool further);

// What the dialog's rows and checks reach elsewhere; the defaults open the
// popup menu, show message boxes and send through the pane.
struct SCardTransferSeam {
    // The chosen entry of a menu at (x, y) of the anchor, -1 when dismissed.
    std::function<int(CPane* anchor, int x, int y, std::u16string const& title,
                      std::vector<std::u16string> const& items)>
        menu;
    // A box of the button kind; true when its first button ended it.
    std::function<bool(std::u16string const& text, int kind)> box;
    std::function<void(CPane* pane, CSendPacket const& packet, int replyId, int timeoutMs)> send;
};
void SetCardTransferSeam(SCardTransferSeam seam);
// The seam's box (a message box by default), the position parts of a row
// (line state, short name, the long name as its tooltip) and an image
// control's picture by its name in the control's list (hidden when empty or
// not there), shared with the player transfer dialog.
bool TransferBox(std::u16string const& text, int kind);
// The name of card kinds 1 to 9 (4 and 5, 6 and 7, 8 and 9 share one); ""
// for the others.
std::u16string CardKindName(std::uint32_t kind);
void ShowTransferPosition(CPane* line, CPane* name, int code);
void ShowTransferNamedImage(CPane* pane, std::u16string const& path);

// A row of the user's cards: shows the card and, on a right click, offers
// its lock or unlock.
class PCardTransferLeftListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    PCardTransferLeftListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    void SendCardLock(bool lock);
};

// A row of the receiving manager's players (or uniform cards).
class PCardTransferListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    PCardTransferListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

// The user's cards, filled from the card pool on its initial update and
// again on every card pool (223); button 10 of a row picks that card.
class PCardTransferCardList : public PCardTransferLeftList {
public:
    PCardTransferCardList();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // A row's name hands its buff texts to its tooltip.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    void Fill();
};

class PCardTransferPlayerList : public PCardTransfeList {
public:
    PCardTransferPlayerList();
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
};

// The views with the dialog's rows.
class PCardTransferCardsView : public PTransferLeftView {
public:
    PCardTransferCardsView();
};
class PCardTransferManagerView : public PTransferView {
public:
    PCardTransferManagerView();
};

class PCardTransfer : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit PCardTransfer(SCardTransferResult& result);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The checks and the question of the confirm button.
    void Confirm();

private:
    SCardTransferResult& m_result;
};

// The item use of the card transfer item: refuses (the request emptied and
// a box shown) with one manager in the account or no cards; otherwise runs
// the dialog and, when a move was confirmed and the pool still holds the
// card, appends u32 own manager, u32 receiving manager, u64 card, else
// empties the request. run stands in for the modal dialog in tests.
int UseCardTransferItem(CSendPacket& request, std::uint32_t ownManager,
                        std::function<int(SCardTransferResult&)> run = {});
