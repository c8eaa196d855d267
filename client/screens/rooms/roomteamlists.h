#pragma once
// The player lists of the room's team management screen: the own starting
// and bench lists (_PMyPlayerList, with the co-op swap marker of an item's
// line buttons), the opponent's starting list (_PYrPlayerList), their item
// panes, and the panes around them: the own side's header with its sort
// buttons (_PMyStarting), the bench page with its pager (_PMyBenchPane) and
// the opponent header with its sort buttons (_PYrStarting). The sorting is
// the comparator list of the team management lists (one insertion pass per
// comparator), the paging the list framework's.
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/screens/team/parts/tmsort.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/statemachine.h"

#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class COBLeagueContext;
class COBPermanentData;
class INSTANTTEAM;
struct SFormationSlots;

// A refill selects again the item that shows the same player.
inline bool SameRecord(InstantPlayerAug const& a, InstantPlayerAug const& b)
{
    return a.PlayerId != 0 && a.IsSame(b);
}
inline bool SameRecord(InstantYrPlayerAug const& a, InstantYrPlayerAug const& b)
{
    return a.PlayerId != 0 && a.IsSame(b) && a.deckFlag == b.deckFlag;
}

// Children of an own list item.
enum : int {
    kTmItemLineFirst = 0, // 0-3: goalkeeper, defence, midfield, attack backgrounds
    kTmItemLineLast = 3,
    kTmItemBuffMark = 4,
    kTmItemLineMark = 5,
    kTmItemPosition = 6,
    kTmItemName = 7,
    kTmItemManMarking = 8,
    kTmItemSetPiece = 9,
    kTmItemStamina = 10,
    kTmItemTotal = 11,
    kTmItemTourSuspension = 12, // world-tour cards
    kTmItemTourWarning = 13,
    kTmItemLeagueSuspension = 14,
    kTmItemLeagueWarning = 15,
    kTmItemCardFrame = 16,
    kTmItemCardBonus = 17,
    kTmItemCondition = 19,
    kTmItemRecover = 20,
    kTmItemGrowth = 21,
    kTmItemContract = 22,
    kTmItemSwapMarker = 23,
    kTmItemInjury = 24,
    kTmItemMarkByte = 25,
    kTmItemDeckMark = 26,
};
// Children of an opponent list item.
enum : int {
    kTmYrItemName = 9,
    kTmYrItemStamina = 12,
    kTmYrItemTotal = 13,
    kTmYrItemCardFrame = 18,
    kTmYrItemCardBonus = 19,
    kTmYrItemCondition = 21,
    kTmYrItemInjury = 22,
    kTmYrItemSpare = 23,
};
// Children of the panes around the lists.
enum : int {
    kTmStartingList = 12,
    kTmBenchList = 2,
    kTmBenchPager = 3,
    kTmBestPosition = 4,
    kTmTacticSetButton = 5,
    kTmOpponentList = 8,
    kTmRecoverAll = 13, // of the starting page
    kTmYrFatigueColumn = 6, // of the opponent header
    kTmYrPitch = 11,
};
// The items a list registers a creator for.
constexpr int kTmListItems = 11;

// Where an own-player item keeps the children the filling and the line
// buttons' state handler address beyond the shared ones (line backgrounds
// 0-3, buff mark 4, line mark 5, position 6, name 7): the own lists' items
// and the match entry's items lay them out apart.
struct STmMyItemLayout {
    int manMarking, setPiece, stamina, total, cardFrame, cardBonus, condition, contract, swapMarker, injury;
    int leagueSuspension, leagueWarning, growth, markByte;
};
constexpr STmMyItemLayout kTmOwnItemLayout {kTmItemManMarking,       kTmItemSetPiece,      kTmItemStamina,
                                            kTmItemTotal,            kTmItemCardFrame,     kTmItemCardBonus,
                                            kTmItemCondition,        kTmItemContract,      kTmItemSwapMarker,
                                            kTmItemInjury,           kTmItemLeagueSuspension, kTmItemLeagueWarning,
                                            kTmItemGrowth,           kTmItemMarkByte};

// The colours of an own item's texts by its line buttons' state: dark, and
// white while checked or pressed; an attribute total that accessories raise
// is red.
constexpr std::uint32_t kTmItemTextColour = 0xff333333, kTmItemLitColour = 0xffffffff,
                        kTmItemBonusColour = 0xffdd2217;
// The opponent item's position, name and total: black, blue for a player
// with a uniform card.
constexpr std::uint32_t kTmYrTextColour = 0xff000000, kTmYrCardTextColour = 0xff4d7cce;
// The line buttons' normal picture of a player of the shown deck.
inline constexpr char16_t kTmOwnDeckBackground[] = u"teammanagement\\new\\deck_playerlist_yellow.tga";
inline constexpr char16_t kTmYrDeckBackground[] = u"teammanagement\\new\\deck_playerlist_yellow1.tga";
// The position text's font size for nation 1.
constexpr int kTmNation1PositionFontSize = 10;
// The contract warning's blink values (switched off) and the growth
// marker's (on while a card or marking mark shows).
constexpr int kTmContractFlashPeriod = 1000, kTmContractFlashStep = 200;
constexpr int kTmGrowthFlashPeriod = 0, kTmGrowthFlashStep = 1000;

// The position text of an item: the position code's name.
std::u16string TmPositionText(int code);

// The marks of an own item from its record: the contract warning (not for
// the locker), the injury mark when the warning is not shown, and the
// condition's state (0 worst to 4 best) with their tooltips.
struct STmItemMarks {
    bool contractWarning = false;
    bool injury = false;
    int injuryState = 0;
    std::u16string injuryTooltip;
    int condition = 0;
    std::u16string conditionTooltip;
};
// The condition takes the league news' effect within 0-4.
STmItemMarks TmItemMarks(INSTANTPLAYER const& r, int conditionEffect = 0);

// What the own lists ask the screen: the player picked for a swap (0:
// none), whether the local user's seat leads its group, and whether the
// group leader's record blocks changes.
class ITmListHost {
public:
    virtual ~ITmListHost() = default;
    virtual std::uint32_t PendingPick() const = 0;
    virtual bool HoldsLeadSlot() const = 0;
    virtual bool LeaderBlocks() const = 0;
    // The game context's team record 0 (null: none).
    virtual INSTANTTEAM const* TeamRecord0() const = 0;
    // The own side's tactic set 0, whose takers the items mark (null: none).
    virtual SFormationSlots const* OwnSetZero() const { return nullptr; }
    // The shown name of a player of either side (a marking target).
    virtual std::u16string PlayerName(std::uint32_t) const { return {}; }
    // Whether the league news touch the items (a league setting outside
    // co-op play; TmNewsApplies).
    virtual bool NewsApplies() const { return false; }
    // The game context marks a world-tour match; the screen was opened from
    // a room. The league cards hide in a world-tour room, the world-tour
    // cards in any other room.
    virtual bool WorldTourMatch() const { return false; }
    virtual bool OpenedFromRoom() const { return true; }
    // The player is the local user's (he is in the room and the player is
    // his to improve), and the league context's squad entry with his
    // points to spend (null: none).
    virtual bool IsLocalUsersPlayer(std::uint32_t) const { return false; }
    virtual COBLeagueContext const* League() const { return nullptr; }
};

// The league news touch the items outside co-op play in a league setting:
// a league-play screen in the tree, or neither a multi-play screen there
// nor a multi-play room.
bool TmNewsApplies(bool coop, bool leagueScreen, bool multiPlayScreen, bool multiPlayRoom);
// The lines the news add to a player's name tooltip, in the order stamina,
// condition, growth (each when present).
std::u16string TmNewsLines(int fatigueEffect, int conditionEffect, bool growth);
// "  - name" lines of the abilities the record's two deck entries name
// (the names' line breaks made blanks), under "ㆍ덱 효과"; the tooltip
// with them appended (a line break after a tooltip that is not empty), or
// as it was when no ability is known.
std::u16string TmWithDeckLines(std::u16string const& tooltip, INSTANTPLAYER const& r,
                               COBPermanentData const* data = nullptr);

// Whether the swap marker of an item showing `shown` appears for the line
// button state.
bool TmSwapMarkerShown(ITmListHost const& host, int buttonState, std::uint32_t shown);

// Items keep the buff kind and texts their name's tooltip shows.
class _PMyPlayerListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
};
class _PyrPlayerListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
};

// An item's buff look: its buff mark, the name's buff tooltip text and,
// for an item that keeps buff texts, the rollover on the name with the
// colour of `colourText`; a colour the rollover changed is put back when
// the mark stays hidden.
void TmShowItemBuff(CPane* item, CPane* name, CPane* colourText, std::uint32_t playerId);
// The two halves of it: the mark with the name's buff tooltip, and the
// rollover.
void TmShowItemBuffMark(CPane* item, CPane* name, std::uint32_t playerId);
void TmShowItemBuffRollover(CPane* item, CPane* name, CPane* colourText, std::uint32_t playerId);

// The own starting and bench lists.
class _PMyPlayerList : public TTmSortedList<InstantPlayerAug, ETmSortList::OwnStarting>,
                       public TStateMachine<BTN_STATE> {
public:
    explicit _PMyPlayerList(STmMyItemLayout const& layout = kTmOwnItemLayout);
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    // The line buttons' states: colours and the swap marker.
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override;
    // The own list's filling: the shared one, then the world-tour cards,
    // the deck lines and the deck's look.
    virtual void FillItem(CPane* item, InstantPlayerAug const& record);
    // The filling the own lists and the match entry's share.
    void FillSharedItem(CPane* item, InstantPlayerAug const& record);
    // Fills every item again from its record (data the records do not
    // compare changed).
    void RefillItems();
    // The record shown by item i of the page; null when none.
    InstantPlayerAug const* ItemRecord(int i);
    // The item showing the player; -1 when he is not on the page.
    int ItemOfPlayer(std::uint32_t playerId);
    void SetHost(ITmListHost* host) { m_host = host; }
    STmMyItemLayout const& ItemLayout() const { return m_layout; }

protected:
    ITmListHost* m_host = nullptr;
    STmMyItemLayout m_layout;
};

class _PYrPlayerList : public TTmSortedList<InstantYrPlayerAug, ETmSortList::OpponentStarting> {
public:
    _PYrPlayerList();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    InstantYrPlayerAug const* ItemRecord(int i);
    // The item showing the player; -1 when he is not on the page.
    int ItemOfPlayer(std::uint32_t playerId);
    void SetHost(ITmListHost* host) { m_host = host; }

protected:
    // The item a kind-15 notification binds a player's record to (a direct
    // item of this list, a record with a player), else null.
    CPane* BoundItem(CPaneID* id, std::intptr_t param, InstantYrPlayerAug const*& record);
    ITmListHost* m_host = nullptr;
};

// The own header with the starting list at 12 and its sort buttons 3-7.
class _PMyStarting : public TAutoSortCtrl<_PMyPlayerList, CInrCtrl, 3, 4, 5, 6, 7> {
public:
    _PMyStarting();
    _PMyPlayerList* List() { return GetChild<_PMyPlayerList>(kTmStartingList); }
};
// The opponent header with its list at 8 and its sort buttons 7 to 3.
class _PYrStarting : public TAutoSortCtrl<_PYrPlayerList, CInrCtrl, 7, 6, 5, 4, 3> {
public:
    _PYrStarting();
    // The header's mini pitch (11) drawn small; in the service regions 4
    // to 7 the fatigue column (6) reads "For Central : 체력".
    void OnLayoutLoaded() override;
    _PYrPlayerList* List() { return GetChild<_PYrPlayerList>(kTmOpponentList); }
};
// The bench page: the list at 2, its pager at 3.
class _PMyBenchPane : public TAutoPrevNextCtrl<_PMyPlayerList, CInrCtrl> {
public:
    _PMyBenchPane();
    _PMyPlayerList* List() { return GetChild<_PMyPlayerList>(kTmBenchList); }
};
class _PMyPlayer : public CInrCtrl {
public:
    _PMyPlayer();
};

// The own side's starting players (codes below 32), bench (32-35) and
// locker (36) as the lists show them: in the order given, each the filter
// takes (none: every player), with the effective attributes under the
// side's bonus and the marking targets the side keeps.
struct SUserTeamRecord;
class CCardPool;
struct STmOwnRows {
    std::vector<InstantPlayerAug> starting, bench;
    std::vector<INSTANTPLAYER> locker; // code 36
};
using TmPlayerFilter = std::function<bool(OBMMPlayer const&)>;
STmOwnRows TmOwnRows(std::vector<OBMMPlayer const*> const& order, SUserTeamRecord const& side, CCardPool* pool,
                     bool bonus, int deck, TmPlayerFilter const& filter);
// The side's players in the order a squad arranged for set 0 takes: the
// formation's places in order, the substitutes, the others, the kept
// players. Without the formation, by code. The record's codes stay.
class COBPermanentData;
std::vector<OBMMPlayer const*> TmArrangeSide(SUserTeamRecord const& side, COBPermanentData const* data);
// The room record of a side that plays a game-data team (a national team
// has no room team record): the side's team as the game context built it,
// its players in the team's order with their codes, base attributes and
// state, the team id in the profile block.
SUserTeamRecord TmRecordOfTeam(INSTANTTEAM const& team);
// Every worn accessory code that the pool no longer holds as a usable item
// of that player is taken off.
class CItemPool;
void TmDropUnusableAccessories(SUserTeamRecord& side, CItemPool const& items, SYSTEMTIME const* now = nullptr);
// A shown player with his effective attributes: the record's worn
// accessories (or `accessories` in their place, a try-on), the bonus
// block, the pool's best card, +1 with the side's bonus, the training
// bonus; the stat total; the marking target the side keeps.
INSTANTPLAYER TmShownInstant(OBMMPlayer const& p, CCardPool* pool, bool sideBonus, SUserTeamRecord const& side,
                             std::uint32_t const (*accessories)[14] = nullptr);
// The side's player (null: not in the side).
OBMMPlayer const* TmSidePlayer(SUserTeamRecord const& side, std::uint32_t player);
// The match entry's team from side record 0: its players in team order
// (starters by code first) with their marking targets, the co-op owners of
// team record 0 (none: every player the side's own) and, under key 0, the
// cards of the side's own players.
ZRef<INSTANTTEAM> TmEntryTeam(SUserTeamRecord const& side, INSTANTTEAM const* record0, CCardPool* ownCards);
// A player's name as the items show it (a marking target): his display name
// in one of the teams, else the static data's, else "#id"; plain text.
std::u16string TmShownPlayerName(std::uint32_t id, std::initializer_list<SUserTeamRecord const*> teams);

// The player selected in the own side's list that shows him; the others
// lose their selection (a null list is passed over; 0 clears both).
void TmSelectInOwnLists(std::uint32_t player, std::initializer_list<_PMyPlayerList*> lists);

// A list's records replaced by these (in order) and refreshed; `keepPage`
// returns the list to the page it showed.
template <class List, class Record>
void TmFillList(List& list, std::vector<Record> const& records, bool keepPage)
{
    const int page = list.GetPage();
    list.Items().RemoveAll();
    for (Record const& r : records)
        list.Items().Add(ZRef<Record>(new Record(r)));
    if (keepPage)
        list.SetPage(page);
    else
        list.RefreshItems(1);
}

// The own side's two lists (a null one passed over) answer to `host` and
// show these rows: the starters from their first page, the bench on the
// page it showed.
inline void TmShowOwnLists(ITmListHost* host, _PMyPlayerList* starting, _PMyPlayerList* bench,
                           std::vector<InstantPlayerAug> const& startingRows,
                           std::vector<InstantPlayerAug> const& benchRows)
{
    for (_PMyPlayerList* list : {starting, bench})
        if (list)
            list->SetHost(host);
    if (starting)
        TmFillList(*starting, startingRows, false);
    if (bench)
        TmFillList(*bench, benchRows, true);
}
