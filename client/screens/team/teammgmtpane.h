#pragma once
// The team management screen's base, as far as the lobby's mode screens
// need it: the screen's mode and the set-piece takers request (message 68,
// sub-code 4). The squad, formation and tactic editing that fill the
// takers belong to the team management screen itself.
#include "client/bridge/gamecontext.h"
#include "client/data/managers/userrecords.h"
#include "client/screens/squad/playermgt.h"
#include "client/ui/common/partedpane.h"

#include <cstdint>
#include <utility>
#include <vector>

constexpr char16_t kTeamMgmtLayout[] = u"xml\\_teammanagement.xml";
constexpr std::uint16_t kTeamEditMessage = 68, kTeamEditReplyMessage = 64;
constexpr std::uint8_t kKickTakersSubCode = 4;
// The formation page (mini pitch, the formation's name, previous and next)
// and the tactic-set page of rooms (the four tactic slots, the decks).
constexpr int kTmFormationPage = 33, kTmTacticPage = 34;
// The selected player's information [1] and its card [1/1], whose button
// 22 shows for a legendary player and opens his history.
constexpr int kTmPlayerInfo = 1, kTmPlayerCard = 1, kTmCardHistoryButton = 22;

// The set-piece takers of tactic set 0 and the markers' targets.
struct SKickTakers {
    std::uint32_t captain = 0;
    std::uint32_t leftCorner = 0;
    std::uint32_t rightCorner = 0;
    std::uint32_t freeKick = 0;
    std::uint32_t penalty = 0;
    // (player id, marking target) of the starting players.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> markers;
};

// The request's body: u8 game kind, u8 apply, u8 4, the five takers, the
// pairs, u32 0.
std::vector<std::uint8_t> BuildKickTakersBody(std::uint8_t gameKind, std::uint8_t apply, SKickTakers const& t);
// The takers of a team record's tactic set 0 and the marking pairs of its
// players on the pitch (set-0 code below 32).
SKickTakers KickTakersOf(SUserTeamRecord const& team);

// The side of a room user: 0 the local user's group, 1 the group he
// plays against, 2 any other (or an unknown user).
int TmSideOfUser(long usn);
// A room user's side record: his team record of his active serial (null
// when the user or the record is missing).
SUserTeamRecord* TmSideRecordOf(long usn);

class CPlayerListPopupMenu;
struct STacticSetMenuEntry;
class INSTANTPLAYER;
class INSTANTTEAM;
class PPlayerInfo2;
class _PLockPlayerPane;
struct STmItemUse;
struct STmItemContext;

// The item rules' view of the game context for a team management screen:
// the local user's room record, the game, team record 0 as side 0, the
// picked player; a guest member only counts in rooms.
STmItemContext TmScreenItemContext(bool standalone, bool matchEntryMode, std::uint32_t selected);

// An item answer as it changed team record 0, onto a side record the
// screen shows: the whole side rested, or the answer's player's name,
// codes, growth value, preferred position or injury.
void TmMirrorItemAnswer(SUserTeamRecord& side, INSTANTTEAM const* team, std::uint32_t code, std::uint32_t player);
// The same onto a squad list (the league team's).
void TmMirrorItemAnswer(ZList<OBMMPlayer>& players, INSTANTTEAM const* team, std::uint32_t code, std::uint32_t player);

class CTeamMgmtPane : public CPartedPane, public IPlayerMgtHost {
public:
    // Room screens give the main bar's action button its ready mode.
    explicit CTeamMgmtPane(std::u16string layout = kTeamMgmtLayout, int actionMode = 0, int actionStyle = 0);
    ~CTeamMgmtPane() override;
    // 0 for the ordinary team management screen; the mode screens answer
    // their own.
    virtual int GetScreenMode() { return 0; }
    // The player management panel's save flag: the stand-alone screens'
    // requests apply at once (1), the rooms' copies do not (0).
    std::uint8_t PlayerMgtSaveFlag() override { return GetScreenMode() == 1 ? 1 : 0; }
    // The screen's own part of its screen kind (6 or 12 outside the
    // world-cup rooms, 38 or 37 in the second): the ordinary screen holds
    // it; the mode screens answer their own.
    virtual bool ScreenKindTest() { return true; }
    // Whether the screen saves the changes made on it (the saving variant
    // does; the temporary screens of match rooms do not), which lets the
    // attribute panes spend stat points here.
    virtual bool SavesChanges() const { return false; }
    // 1 when the screen shows the user's own saved team; the screens a
    // match room opens answer 0 (the main bar keeps the locker room and
    // the squad guide from them).
    virtual int IsOwnSavedTeam() { return 1; }
    // Message 68 sub-code 4 with the game context's game kind and the
    // screen's mode as its apply byte.
    void SendKickTakers();
    // The takers of the team's set 0 (and its starters' marking targets)
    // sent by SendKickTakers.
    void SendTakersOf(SUserTeamRecord const& team);

    SKickTakers& KickTakers() { return m_takers; }
    // After a swap of tactic sets in the tactic-slot list: the screen
    // shows its side again and sends what the change needs.
    virtual void OnTacticSetChanged() {}

    // The formation page's previous (-1) or next (+1) button under `id`
    // ([33/0/2/0], [33/0/2/1]); 0 for any other child.
    static int FormationNavDelta(CPaneID* id);
    // Formation previous or next of the team's set 0: 68/3 with the new
    // formation's places (apply = the screen's mode), the screen disabled
    // until the answer. Nothing without a team, while ready, or outside 1
    // to the number of formations.
    bool RequestFormationChange(INSTANTTEAM* team, int delta, bool ready);
    // The item-use request on offer takes the item's rules: their fields
    // appended, or the request emptied when they refuse; an item the rules
    // do not know goes to the pane default.
    int OfferItemUse(int itemCode, int count, STmItemUse const& use);
    // The formation page [33] and the tactic-set page [34] set up: their
    // tab bars on their first tab.
    void InitSidePages();
    // The formation page [33]: the formation, its name, the player marked
    // and the previous and next buttons as the rules allow.
    void ShowFormationPage(INSTANTTEAM const* team, std::int32_t formationId, std::uint32_t marked, bool ready);

    // The locker page [33/1] (null when the layout lacks it) and its list
    // of the own side's kept players.
    _PLockPlayerPane* Locker();
    void ShowLocker(std::vector<INSTANTPLAYER> const& kept);
    // The player card [1/1] (null when the layout lacks it).
    PPlayerInfo2* PlayerCard();
    // The card shows the player in its first (0) or second (1) place with
    // the detail flag; a legendary player (table kind 3) gets the history
    // button. None: the card is cleared.
    void ShowPlayerCard(int place, INSTANTPLAYER const* player, bool detail);
    void ClearPlayerCard();
    // The formation page's ability graph of the own player the card shows
    // (null: empty).
    void ShowPlayerGraph(INSTANTPLAYER const* player);
    // A click on the card's history button [1/1/22]: the legendary history
    // of the player (0: nothing opens). False for any other child.
    bool OnCardHistoryClicked(CPaneID* id, std::uint32_t player);

    // The marking popup of a starter beside the anchor: his roles and his
    // marking target change in `own` at once. After each change and after
    // the close the screen shows the change (OnMarkingChanged) and sends the
    // takers and markers (68/4, SendMarkingTakers); the close also lets the
    // popup go.
    void OpenMarkingPopup(CPane* anchor, std::uint32_t player, SUserTeamRecord& own, SUserTeamRecord const* opponent);
    CPlayerListPopupMenu* MarkingPopup() const;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;

    // Recovery with LP of `player` (0: all) for `cost`: the box when there is
    // nothing to recover, the question, and on yes 135 for team record 0.
    // False when nothing went out.
    bool AskAndSendRecovery(int cost, std::uint32_t player, bool standalone, std::uint32_t teamId);
    // The tactic-set menu's entries popped up over `anchor` (disabled ones
    // greyed); the chosen entry's index, -1 for none.
    int PopupTacticSetMenu(CPane* anchor, std::vector<STacticSetMenuEntry> const& entries);
    // A stored set's load asked, then on yes 68/27 awaiting 64 (nothing after
    // the countdown ran out). False when nothing went out.
    bool AskAndLoadTacticSet(bool setA, bool countdownOver);
    // The tactic-set menu's entries (stand-alone: with the saves), empty
    // without team record 0 or the own league team; stored set A is the own
    // team's blocks 4-7, B its blocks 8-11.
    std::vector<STacticSetMenuEntry> StoredSetMenu(bool standalone) const;
    // Best position: the team arranged for set 0 when its squad has
    // substitutes enough (else the box says so). False when it was not.
    static bool ArrangeBestPositions(INSTANTTEAM* team);

protected:
    virtual void OnMarkingChanged() {}
    virtual void SendMarkingTakers(SUserTeamRecord const& own) { SendTakersOf(own); }

private:
    SKickTakers m_takers;
    ZRef<CPlayerListPopupMenu> m_marking;
    SUserTeamRecord* m_markingOwn = nullptr;
};
