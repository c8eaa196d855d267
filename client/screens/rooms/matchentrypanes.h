#pragma once
// The match entry panes of a co-op room's team management screen (children
// 35 and 36 of its layout): the side's entry (eleven starters and up to five
// on the bench, sortable, with the team's name, the focused player's crest
// card and the best-position button), and the managers' tabs with each
// manager's candidate players and the opponents' tab. The panes keep no
// entry of their own: the entry is the game context's team record 0 and
// the screen runs every command; it refreshes the panes through these
// operations. The lists are the team management lists with the match
// entry's item layout.
#include "client/screens/rooms/roomteamlists.h"
#include "client/screens/team/parts/matchentry.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class INSTANTTEAM;
class CGameContext;
class CCardPool;
class PCrestPlayer;
class PPositionList;
struct USERINFO;

// Children of the entry pane.
enum : int {
    kMeSortFirst = 2, // 2-6: the sort buttons
    kMeSortLast = 6,
    kMeCrest = 7,
    kMePlayerName = 8,
    kMeTeamName = 9,
    kMeRecoverAll = 10,
    kMeStarting = 12,
    kMeBench = 13,
    kMeBestPosition = 14,
};
// Children of an entry item beyond the shared ones.
enum : int {
    kMeItemSetPiece = 8,
    kMeItemStamina = 9,
    kMeItemTotal = 10,
    kMeItemLeagueSuspension = 11,
    kMeItemLeagueWarning = 12,
    kMeItemCardFrame = 13,
    kMeItemCardBonus = 14,
    kMeItemManMarking = 15,
    kMeItemCondition = 17,
    kMeItemRecover = 18,
    kMeItemGrowth = 19,
    kMeItemContract = 20,
    kMeItemSwap = 21,
    kMeItemInjury = 22,
    kMeItemMarkByte = 23,
};
constexpr STmMyItemLayout kTmMatchEntryItemLayout {kMeItemManMarking, kMeItemSetPiece, kMeItemStamina,
                                                   kMeItemTotal,      kMeItemCardFrame,  kMeItemCardBonus,
                                                   kMeItemCondition,  kMeItemContract,   kMeItemSwap,
                                                   kMeItemInjury,     kMeItemLeagueSuspension, kMeItemLeagueWarning,
                                                   kMeItemGrowth,     kMeItemMarkByte};
// Children of the managers' pane, of a manager's page and of the opponents'.
enum : int {
    kMsBackground = 0,
    kMsCharacters = 1,
    kMsOpponent = 2,
    kMsTabs = 3,
    kMcList = 0,
    kMcPager = 1,
    kMcReplaceAll = 7,
    kMoList = 6,
    kMoName = 8,
    kMoPitch = 9,
    kMoInfo = 10,
    kMoFormation = 11,
    kMoPager = 13,
    kMoStaminaLabel = 4,
};
// Children of a candidate item (the opponent item's layout).
enum : int {
    kMsItemPosition = 6,
    kMsItemPlaced = 7,
    kMsItemPlacedText = 8,
    kMsItemMark = 16,
    kMsItemContract = 23,
    kMsItemSwap = 24,
};
// Blinking of two swapped players: 1000 ms period, 200 ms steps, 2000 ms.
constexpr int kMeBlinkMs = 2000;
// The flash of the man-marking and contract marks after a filling.
constexpr int kMeMarkFlashStepMs = 500;
// A candidate's mark byte from which he shows the mark image.
constexpr int kMsMarkShown = 2;

// The entry's records.
class SMatchEntryMainInstantPlayer : public InstantPlayerAug {
public:
    using InstantPlayerAug::InstantPlayerAug;
};
// A candidate: the manager's player and the manager's user serial.
class SMatchEntrySubInstantPlayer : public InstantYrPlayerAug {
public:
    SMatchEntrySubInstantPlayer() = default;
    SMatchEntrySubInstantPlayer(INSTANTPLAYER const& p, std::uint32_t ownerUsn) : InstantYrPlayerAug(p), owner(ownerUsn) {}
    std::uint32_t owner = 0;
};

class PMatchEntryPlayerItem : public CInrCtrl, public SpecialPlayerBuffInfo {
};

// The entry lists: the own list's filling on the entry item, sorted by the
// entry's columns; after every filling the man-marking and contract marks
// flash.
class PMatchEntryPlayerList : public _PMyPlayerList {
public:
    PMatchEntryPlayerList();
    ETmSortList SortKeys() const override { return ETmSortList::MatchEntry; }
    void FillItem(CPane* item, InstantPlayerAug const& record) override;
    // The mark images the list loads (legendary, star, semi-star, world
    // eleven).
    static std::vector<std::u16string> const& MarkImages();
};

// The side's entry: the starting list (12) and the bench (13).
class PMatchEntryMain : public TAutoSortCtrl<PMatchEntryPlayerList, CInrCtrl, 2, 3, 4, 5, 6> {
public:
    PMatchEntryMain();
    int OnInitialUpdate() override;
    PMatchEntryPlayerList* Starting() { return GetChild<PMatchEntryPlayerList>(kMeStarting); }
    PMatchEntryPlayerList* Bench() { return GetChild<PMatchEntryPlayerList>(kMeBench); }
    // Both lists from the team's order: codes below 32 start, the first
    // five with 32 to 35 sit on the bench (its page kept); each player's
    // effective attributes under his owner's cards and the side's bonus.
    void FillEntry(INSTANTTEAM const& team, bool bonus);
    // The player of the entry on the crest card (7) and in the name (8).
    void ShowPlayer(INSTANTTEAM const& team, std::uint32_t player);
    // Selects the player in the list whose codes hold him (32-35 the
    // bench, below 32 the starters) and clears the other; an unknown player
    // clears both.
    void SelectPlayer(INSTANTTEAM const& team, std::uint32_t player);
    // The items of the two players blink for two seconds.
    void BlinkPlayers(std::uint32_t a, std::uint32_t b);
};

// A manager's candidates: the opponent list's filling, then the marks of a
// candidate already placed in the entry; the swap button on hover.
class PMatchEntrySublist : public _PYrPlayerList {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    SMatchEntrySubInstantPlayer const* Candidate(int item);
};
class PMatchEntrySubOpponentList : public _PYrPlayerList {
};

// A manager's page: the candidates (0), their pager (1) and the
// replace-all button (7).
class PMatchEntryCharacters : public TAutoPrevNextCtrl<PMatchEntrySublist, CInrCtrl> {
public:
    PMatchEntryCharacters();
    int OnInitialUpdate() override;
    PMatchEntrySublist* List() { return GetChild<PMatchEntrySublist>(kMcList); }
    // The players of the user in that seat: his team records walked last
    // to first, every player below the locker's code, ordered by code.
    void FillSlotPlayers(std::uint8_t slot);
};

// The opponents' page: their list (6), the mini pitch (9) and the pager (13).
class PMatchEntrySubOpponent : public TAutoPrevNextCtrl<PMatchEntrySubOpponentList, CInrCtrl> {
public:
    PMatchEntrySubOpponent();
    void OnLayoutLoaded() override;
    PMatchEntrySubOpponentList* List() { return GetChild<PMatchEntrySubOpponentList>(kMoList); }
};

// The tab row: selectors 0, 1, 2 for 2, 3 and 4 managers.
class PMatchEntrySubTab : public CInrCtrl {
public:
    PMatchEntrySubTab();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    // The row of the game context's users per side (none with 5 or more),
    // each manager's tab named after his team records.
    void Refresh();
    SMatchEntryTabs const& Tabs() const { return m_tabs; }
    CSelCtrl* ActiveSelector();

private:
    SMatchEntryTabs m_tabs;
};

class PMatchEntrySub : public CInrCtrl {
public:
    PMatchEntrySub();
    int OnInitialUpdate() override;
    PMatchEntryCharacters* Characters() { return GetChild<PMatchEntryCharacters>(kMsCharacters); }
    PMatchEntrySubOpponent* Opponent() { return GetChild<PMatchEntrySubOpponent>(kMsOpponent); }
    PMatchEntrySubTab* Tabs() { return GetChild<PMatchEntrySubTab>(kMsTabs); }
    // The selected tab's code: 5 for the opponents or without a tab row.
    int GetTabCode();
    // Enables or disables the replace-all button; enabling forgets the
    // tab whose players went in, disabling stores the current one.
    void SetReplaceAllState(bool enable);
    // The selected tab's content: a manager's candidates, or the opponents.
    void ShowTab();
    // The page of a tab: the opponents' when it is the last.
    void ShowPage(bool opponents);
    CMatchEntryReplaceAll const& ReplaceAll() const { return m_replaceAll; }

private:
    CMatchEntryReplaceAll m_replaceAll;
};

// The managers of the local user's side: the users seated in the local
// user's group (not its spectator seat).
int MatchEntryUsersPerSide(CGameContext const& ctx);
// The co-op seat group's base seat user of the local user (null: none).
USERINFO* MatchEntryBaseUser(CGameContext const& ctx);
// Registers the creators of the panes' classes on the screen (35, 36).
void RegisterMatchEntryPanes(CPane& screen);
