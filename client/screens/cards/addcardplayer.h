#pragma once
// The player choice of an add-card item: the items of the add-card table
// and the two question-card items 411000 and 411100 give a uniform card of
// a squad player the user picks. The modal dialog lists the squad (rented
// players shown but not choosable), sorts it by position, family name and
// total, scrolls it a row at a time, shows the hovered or chosen player's
// crest and face, and gives the chosen player to the card screen, which
// appends him to the item-use request.
#include "client/data/static/ctrldata.h"
#include "client/data/static/sortkey.h"
#include "client/screens/cards/choosesort.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

class COBPermanentData;

constexpr char16_t kAddCardPlayerLayout[] = u"xml\\_selectplayeraddcard.xml";
constexpr int kAddCardPlayerRows = 13;
constexpr std::uint32_t kAddCardQuestionItemA = 411000, kAddCardQuestionItemB = 411100;

// The dialog's children.
enum : int {
    kAddCardKindImage = 0,
    kAddCardTitle = 1,
    kAddCardRule = 2,
    kAddCardView = 3,
    kAddCardOk = 4,
    kAddCardCancel = 5,
};
// The view's children: sort buttons 0-2 (position, family name, total)
// and a spare button, the list, the track's ends, the thumb, the crest and
// face, the shown player's name, the user's team and league.
enum : int {
    kAddCardSortPosition = 0,
    kAddCardSortName = 1,
    kAddCardSortTotal = 2,
    kAddCardViewList = 4,
    kAddCardViewUp = 5,
    kAddCardViewDown = 6,
    kAddCardViewThumb = 7,
    kAddCardViewCrest = 8,
    kAddCardViewName = 9,
    kAddCardViewTeam = 10,
    kAddCardViewLeague = 11,
};
// A row's children.
enum : int {
    kAddCardRowButton = 0,
    kAddCardRowBuff = 1,
    kAddCardRowLine = 2,
    kAddCardRowPosition = 3,
    kAddCardRowRented = 4,
    kAddCardRowName = 5,
    kAddCardRowTotal = 6,
    kAddCardRowChoice = 7,
};

// The item's card kind: 2 for 411000, 3 for 411100, else the kind byte of
// its add-card table row (0 without one).
int AddCardItemKind(std::uint32_t item, COBPermanentData const* data = nullptr);
// The item has a row in the add-card table.
bool IsAddCardItem(std::uint32_t item, COBPermanentData const* data = nullptr);
// The highest player kind a card kind accepts: 2 for 6 and 7, 11 for 8 and
// 9, 0 for any other.
int AddCardHighestPlayerKind(int cardKind);
// Whether the item takes a player of that kind: only items of the add-card
// table are limited.
bool AddCardAcceptsPlayer(std::uint32_t item, std::int32_t playerKind, COBPermanentData const* data = nullptr);

// One player row: id, displayed total, position code, rented, chosen.
struct SSelectPlayerData : CTRLDATA {
    std::uint32_t playerId = 0, total = 0, position = 0, rented = 0, chosen = 0;
    bool operator==(SSelectPlayerData const& o) const
    {
        return playerId == o.playerId && total == o.total && position == o.position && rented == o.rented &&
               chosen == o.chosen;
    }
};
// Column 0 the position code, 1 the family name, 2 the total; others 0.
SSortKey GetSortKey(SSelectPlayerData const& row, int column);
inline bool SameRecord(SSelectPlayerData const& a, SSelectPlayerData const& b) { return a == b; }

// The rows the item offers: the user's squad in its order, each rated
// with his accessories, added points, best card (the squad's team-card
// bonus counted) and training; players the table lacks, and players of a
// kind the item does not take, left out.
std::vector<SSelectPlayerData> AddCardPlayerRows(std::uint32_t item);

class PSelectPlayerAddCardListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    PSelectPlayerAddCardListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;

private:
    std::vector<std::u16string> m_ownImages;
};

class PSelectPlayerAddCardList : public TChoosePlayerSelCtrl<SSelectPlayerData> {
public:
    PSelectPlayerAddCardList();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int GetFirstIndex() override { return m_scrollRow; }
    bool HasPrevPage() override { return m_scrollRow > 0; }

    // Rows refilled from the first shown one; with nobody chosen no row is
    // current.
    void Refresh();
    // The first chosen row's player that is not rented, or 0.
    std::uint32_t FindChosen() const;
    // The first shown row within 0 to ScrollRange().
    void SetScrollRow(int row);
    int ScrollRow() const { return m_scrollRow; }
    int ScrollRange() const;

private:
    // The dialog's item, taken when the list is filled.
    std::uint32_t m_item = 0;
    int m_scrollRow = 0;
};

class PSelectPlayerAddCardView
    : public TSelCtrlAutomatable<PSelectPlayerAddCardList, CInrCtrl, kAddCardSortPosition, kAddCardSortName,
                                 kAddCardSortTotal, 254, 254, 254, 254, 254, 254, 254> {
    using Base = TSelCtrlAutomatable<PSelectPlayerAddCardList, CInrCtrl, kAddCardSortPosition, kAddCardSortName,
                                     kAddCardSortTotal, 254, 254, 254, 254, 254, 254, 254>;

public:
    PSelectPlayerAddCardView();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;

    PSelectPlayerAddCardList* List() { return GetChild<PSelectPlayerAddCardList>(kAddCardViewList); }
    void ShowPlayer(std::uint32_t player);
    std::uint32_t ShownPlayer() const { return m_shown; }

private:
    void PlaceThumb();
    std::uint32_t m_shown = 0;
};

class CSelectPlayerAddCardPane : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    // The chosen player goes to *player only when the user confirms.
    CSelectPlayerAddCardPane(std::uint32_t* player, std::uint32_t item);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // Loads the layout under the root and runs the dialog: kAddCardOk when
    // a player was confirmed.
    int Run();

    int CardKind() const { return m_kind; }
    std::uint32_t Item() const { return m_item; }
    PSelectPlayerAddCardView* View() { return GetChild<PSelectPlayerAddCardView>(kAddCardView); }

private:
    void Confirm();
    std::uint32_t* m_player;
    std::uint32_t m_item;
    int m_kind;
};

// The card screen's player choice: the chosen player of the item, 0 when
// the user cancelled or chose nobody.
std::uint32_t ChoosePlayerForAddCard(std::uint32_t item);
