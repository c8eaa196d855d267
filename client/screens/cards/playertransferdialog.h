#pragma once
// The player transfer item's dialog: the user ticks one player of his squad
// on the left (loaned, stored and training players cannot move) and, on the
// right, another manager of the same account; the move is checked in
// order, asked and handed back to the item use, which appends it to the
// item-use request.
#include "client/screens/cards/cardtransferdialog.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class INSTANTPLAYER;
class COBPermanentData;

constexpr char16_t kPlayerTransferLayout[] = u"xml\\_playertransfer.xml";
// The item that moves a player to another manager of the account.
constexpr std::uint32_t kPlayerTransferItem = 440500;
// A manager with this many players receives no more.
constexpr int kPlayerTransferFull = 29;
constexpr int kPlayerTransferRows = 15;

// The dialog's children; the move button's index is the modal result of a
// confirmed move.
enum : int {
    kPlayerTransferBackground = 0,
    kPlayerTransferPlayers = 1,
    kPlayerTransferView = 2,
    kPlayerTransferConfirm = 3,
    kPlayerTransferCancel = 4,
    kPlayerTransferPlayersNote = 5,
    kPlayerTransferViewNote = 6,
};
// The left view's children: the card of the pointed-at player, the sort
// buttons 1-4 (their index is the sort kind), the list and its pager.
enum : int {
    kPlayerTransferCard = 0,
    kPlayerTransferList = 5,
    kPlayerTransferPager = 6,
};
// A row's children.
enum : int {
    kPtRowButton = 0,
    kPtRowLoan = 1,
    kPtRowBuff = 2,
    kPtRowLine = 3,
    kPtRowPosition = 4,
    kPtRowName = 5,
    kPtRowTotal = 6,
    kPtRowCheck = 7,
    kPtRowStorage = 8,
    kPtRowTraining = 9,
};

struct SPlayerTransferData : CTRLDATA {
    std::int16_t position = -1;
    std::uint32_t playerId = 0;
    std::int32_t totalStat = 0;
    std::int32_t onLoan = 0;
    std::int32_t inStorage = 0;
    std::int32_t inTraining = 0;
    std::int32_t ticked = 0;
    bool operator==(SPlayerTransferData const& o) const
    {
        return position == o.position && playerId == o.playerId && totalStat == o.totalStat &&
               onLoan == o.onLoan && inStorage == o.inStorage && inTraining == o.inTraining && ticked == o.ticked;
    }
};
// 1 position, 2 surname, 3 total, 4 ticked; other kinds 0 for every row.
SSortKey GetSortKey(SPlayerTransferData const& row, int key);
inline bool SameRecord(SPlayerTransferData const& a, SPlayerTransferData const& b) { return a == b; }

// A row of a squad player: his own position, the total of the effective
// stats he holds, loaned (loan counter 1-10), stored (36) or training (37)
// in tactic set 0.
SPlayerTransferData PlayerTransferRow(INSTANTPLAYER const& player);
// The rows of the squad in its order: each player's effective attributes
// recomputed into the team first (accessories, bonus block, the best of the
// squad's own cards, doubled for a full card squad, the training bonus), so
// the totals are those the formation screen shows.
std::vector<SPlayerTransferData> PlayerTransferRows(INSTANTTEAM& team);
// Why a row cannot move (empty when it can).
std::u16string PlayerTransferBlockedText(SPlayerTransferData const& row);
// The row background: legendary (3) and world eleven (4) by card kind,
// else the star from 1500, the semi-star from 1400, else none.
std::u16string PlayerTransferMark(std::int32_t cardKind, std::int32_t total);
// A click on the tick of the clicked record: it toggles, every other is
// cleared; at most one record is ever ticked.
void TogglePlayerTransfer(std::vector<SPlayerTransferData*> const& rows, SPlayerTransferData const& clicked);
// The first ticked record's player, unless loaned or stored; 0 otherwise.
std::uint32_t ChosenTransferPlayer(std::vector<SPlayerTransferData const*> const& rows);

// The receiving manager as the manager view knows him.
struct SPlayerTransferTarget {
    std::uint32_t manager = 0;
    std::int32_t teamId = 0;  // not positive: no team data
    std::u16string name;
    std::vector<std::uint32_t> players;
};
enum class EPlayerTransferCheck { NoTeamData, NoPlayer, Full, SamePlayer, Ask };
struct SPlayerTransferVerdict {
    EPlayerTransferCheck check = EPlayerTransferCheck::NoTeamData;
    std::u16string text;
    int kind = 1;  // the box's buttons: 1 OK, 3 OK and Cancel
};
// The confirmation's checks in order; the last is the question, with the
// manager's name escaped (he may have typed it).
SPlayerTransferVerdict CheckPlayerTransfer(SPlayerTransferTarget const& target, std::uint32_t player,
                                           COBPermanentData const* data = nullptr);

struct SPlayerTransferResult {
    std::uint32_t player = 0;
    std::uint32_t manager = 0;
};

class PPlayerTransferLeftListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    PPlayerTransferLeftListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PPlayerTransferLeftList : public TSelCtrl<SPlayerTransferData> {
public:
    PPlayerTransferLeftList();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    // The rows of the game context's own team, in its player order.
    void Fill();
    std::vector<SPlayerTransferData const*> Records() const;
};

class PPlayerTransferLeftView
    : public TSelCtrlAutomatable<PPlayerTransferLeftList, CInrCtrl, 1, 2, 3, 4, 254, 254, 254, 254, 254, 254> {
public:
    PPlayerTransferLeftView();
    int OnInitialUpdate() override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    PPlayerTransferLeftList* List();
};

class PPlayerTransfer : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit PPlayerTransfer(SPlayerTransferResult& result);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void Confirm();

private:
    SPlayerTransferResult& m_result;
};

// The item use of the player transfer item: refuses (the request emptied
// and a box shown) with one manager in the account or no squad players;
// otherwise runs the dialog and, on a confirmed move, appends u32 own
// manager, u32 receiving manager, u32 player, else empties the request.
// run stands in for the modal dialog in tests.
int UsePlayerTransferItem(CSendPacket& request, std::uint32_t ownManager,
                          std::function<int(SPlayerTransferResult&)> run = {});
