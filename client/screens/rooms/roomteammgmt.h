#pragma once
// The team management screen of a match room (TTeamMgmtPaneTemp<X>): the
// two sides' lists, the 60-second countdown, the ready toggle (set-piece
// takers, 77, 58), the bridge start, and the server's start sequence (65
// team upload, 66 side team data, 160 the wait for the peers, 54 and 44 the
// way back). The pieces that need no pane (countdown, bridge gate, the
// readers of 66 and 160, the start wait) stand apart so tests drive them
// with a fake clock.
#include "client/data/managers/userrecords.h"
#include "client/screens/rooms/coopnotice.h"
#include "client/screens/rooms/coophelp.h"
#include "client/screens/rooms/roomteamlists.h"
#include "client/screens/rooms/teammgmtsave.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/ui/common/panesearch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CConnectingDialog;
struct STmItemUse;

constexpr std::uint16_t kTeamEditReply = 64;
constexpr std::uint16_t kTeamUploadMessage = 65, kSideTeamMessage = 66, kMatchUsersChangedMessage = 67;
constexpr std::uint16_t kPeerConnectFailedMessage = 72, kMatchStartMessage = 160, kSoloGameStartMessage = 163;
constexpr std::uint16_t kTeamMgmtLeadMessage = 108, kTeamMgmtShownMessage = 297;
// The screen's smaller messages: a system line for the chat (39), the
// active deck changed (136), a player to select (142), both sides' data
// (184) and the own side's (223) to show again.
constexpr std::uint16_t kTmSystemLineMessage = 39, kTmActiveDeckMessage = 136, kTmSelectPlayerMessage = 142;
constexpr std::uint16_t kTmBothSidesMessage = 184, kTmOwnDataMessage = 223;
// A user-information record (the full-screen base reads and shows it), a
// room user entering or leaving (48 kinds 1 and 2), a side's co-op entry
// block (56), the own team changed (116, 117), the special-item marks
// (130), a user's record (161) and the pick released or the own team
// rebuilt (167 kinds 17 and 18).
constexpr std::uint16_t kTmUserInfoMessage = 41, kTmRoomUserMessage = 48, kTmCoopEntryMessage = 56;
constexpr std::uint16_t kTmOwnTeamChanged = 116, kTmOwnTeamChanged2 = 117, kTmSpecialMarksMessage = 130;
constexpr std::uint16_t kTmUserRecordMessage = 161, kTmPlayerStateMessage = 167;
constexpr std::uint8_t kTmRoomUserAdd = 1, kTmRoomUserRemove = 2;
constexpr std::uint8_t kTmPlayerReleased = 17, kTmOwnTeamRebuilt = 18;
// Message 161's record of the opposing group leader.
constexpr std::uint32_t kTmLeaderRecordBytes = 28;
// The league context's server value that rests the side before a room match.
constexpr std::int32_t kRoomRestFreeData = 197;

// The room's countdown: 'tmsp' every 100 ms, 60 seconds.
constexpr std::int32_t kTeamMgmtCountdownTimer = 0x746D7370;
constexpr int kTeamMgmtCountdownTickMs = 100;
constexpr int kTeamMgmtCountdownSeconds = 60;
// Bridge starts from team management at most once per this many ms.
constexpr std::uint32_t kTeamMgmtBridgeGapMs = 3000;
// Message 160's connection data above this size is not read.
constexpr std::uint32_t kMaxPeerDataBytes = 6144;
// One pass of the start wait sleeps this long.
constexpr int kStartWaitSliceMs = 20;

// Where the co-op helps stand: building the entry (1 s after the screen
// opens) and starting the match (after 40 s).
constexpr int kTmCoopHelpX = 533, kTmCoopHelpY = 177, kTmCoopStartHelpX = 758, kTmCoopStartHelpY = 685;
constexpr int kTmCoopStartHelpMs = 40000;

// Layout children of the room screen.
constexpr int kTmOpponent = 2, kTmOpponentName = 12, kTmOpponentInfo = 13, kTmOpponentMark = 14;
// The player information's small pitch (over its picture) and the
// formation's name, where rooms show the opponent's formation.
constexpr int kTmInfoPitchPicture = 2, kTmInfoPitch = 3, kTmInfoFormationName = 4;
// The own header: the team's name (10), the standings line (11) and the
// focused player's name (16).
constexpr int kTmOwn = 6, kTmOwnStarting = 0, kTmOwnBench = 1, kTmOwnName = 10, kTmOwnStandings = 11;
constexpr int kTmOwnFocusName = 16;
// The own lists' recovery buttons: recovery of all ([6/0/13]) and of an
// item's player ([6/p/l/i/20]). `playerAt` names the item's player (0 for
// an empty line, which takes no recovery). True when the click was taken.
template <class Recover, class PlayerAt>
bool RouteTmRecoveryClick(CPaneID* id, Recover recover, PlayerAt playerAt)
{
    if (CPaneID::GetIndex(id, 0) != kTmOwn)
        return false;
    const int n = CPaneID::Length(id);
    if (n == 3 && CPaneID::GetIndex(id, 1) == kTmOwnStarting && CPaneID::GetIndex(id, 2) == kTmRecoverAll) {
        recover(std::uint32_t{0});
        return true;
    }
    if (n == 5 && CPaneID::GetIndex(id, 4) == kTmItemRecover)
        if (const std::uint32_t player = playerAt(id)) {
            recover(player);
            return true;
        }
    return false;
}
constexpr int kTmOwnBadgeButton = 14, kTmOwnBadgeImage = 15;
constexpr int kTmOwnReadyMark = 7, kTmOpponentReadyMark = 8;
constexpr int kTmChat = 38;

// The own list an item path below the screen runs through: [6/0/12/i/..]
// the starting list, [6/1/2/i/..] the bench; null for any other path. With
// `item` the item's index in it.
class _PMyPlayerList;
_PMyPlayerList* TmOwnListAt(CPaneID* id, _PMyPlayerList* starting, _PMyPlayerList* bench, int* item = nullptr);
// The own list whose selection changed ([6/0/..] or [6/1/..], three
// levels), null for any other notification; and its selected record.
_PMyPlayerList* TmOwnListOfSelection(CPaneID* id, _PMyPlayerList* starting, _PMyPlayerList* bench);
InstantPlayerAug const* TmSelectedRecord(_PMyPlayerList* list);
// A World Tour match: the game context's world-tour value is set. Its swaps
// count the world tour's cards on room screens and no cards stand-alone.
bool TmWorldTourMatch();
// A stand-alone screen's swap of two players of its own side: the swap
// rules (a refusal shows its box and sends nothing), then 68/2 with the
// apply byte. False when either player is missing or the rules refuse.
bool TmSendStandaloneSwap(SUserTeamRecord const& side, std::uint32_t pick, std::uint32_t target, std::uint8_t apply,
                          char const* screen);

// The match entry panes of co-op matches and the frame behind them.
constexpr int kTmEntryMain = 35, kTmEntrySub = 36, kTmEntryFrame = 37;

class PMatchEntryMain;
class PPositionList;
class PMatchEntrySub;
class PManageDeckActiveListTeamMgmt;
// The tactic-set page's deck lists under its deck page.
constexpr int kTmOwnDecks = 1, kTmOpponentDecks = 2;

// The 60-second countdown. Remaining seconds are 60 - elapsed / 1000 in
// unsigned arithmetic; more than 60 (a clock that stepped back) counts as 0.
class CTeamMgmtCountdown {
public:
    struct STick {
        int notice = -1; // "%d초 남았습니다." when 0 or more
        bool end = false;
        int left = -1; // the seconds left while it runs
    };
    void Start(std::uint32_t now);
    void Stop() { m_running = false; }
    STick Tick(std::uint32_t now);
    bool Running() const { return m_running; }
    bool Over() const { return m_over; }

private:
    std::uint32_t m_start = 0;
    int m_lastAnnounced = -1;
    bool m_running = false, m_over = false;
};

// The program-wide time of the last bridge start from team management.
class CTeamMgmtBridgeGate {
public:
    // True (and the time stored) when more than 3000 ms passed since the
    // last start; a clock that went back resets the stored time to 0.
    bool TryStart(std::uint32_t now);
    std::uint32_t last = 0;
};
CTeamMgmtBridgeGate& TeamMgmtBridgeGate();

// Message 66: u32 user serial, u32 (ignored), the side's team record. The
// whole body is read before anything is applied; a short body throws the
// packet reader's error.
struct SSideTeamData {
    long usn = 0;
    SUserTeamRecord team;
};
SSideTeamData ReadSideTeamData(CInPacket& in);
// Whether 66 {1} answers now: the own side arrived and the opposing side
// arrived too or its leader is a computer user.
inline bool SidesReady(bool ownDone, bool opponentDone, bool opposingLeaderCpu)
{
    return ownDone && (opponentDone || opposingLeaderCpu);
}

// Message 160: u32 a, u32 b, u8 c, u8 d, u8 e; when e is 0, u32 n and n
// bytes of the peers' connection data, read only when n is 6144 or less.
struct SMatchStartData {
    std::uint32_t startValue = 0, b = 0;
    std::uint8_t startBytes[2] = {};
    bool peerDataRead = false;
    std::vector<std::uint8_t> peerData;
};
SMatchStartData ReadMatchStart(CInPacket& in);

// The wait for the peers after 160. Each pass polls the bridge, pumps one
// frame and sleeps 20 ms.
class IStartWaitHost {
public:
    virtual ~IStartWaitHost() = default;
    virtual int PollBridge() = 0;
    virtual void PumpFrame() = 0;
    virtual void Sleep(int ms) = 0;
    // The connecting popup's countdown (90 s); none: -1.
    virtual int PopupSecondsLeft() = 0;
    virtual bool ScreenOpen() = 0;
    virtual bool Connected() = 0;
    virtual bool QuitRequested() = 0;
};
enum class EStartWaitEnd {
    RunMatch,   // the bridge reported 2
    PeerFailed, // the bridge reported 4: send 72
    TimedOut,   // the popup's countdown ran out: send 72
    Left,       // the screen closed, the connection dropped or quit
};
EStartWaitEnd RunStartWait(IStartWaitHost& host);

// The room chat of team management shows in multi-play rooms, special
// rooms and co-op matches, and in other rooms of player set-up 1.
constexpr int kTmNoSetup = -1;
inline bool TmRoomChatShown(bool multiPlay, bool special, bool coop, int setup)
{
    return multiPlay || special || coop || setup == 1;
}

// The group leaders' reward level panes (own [9], opposing [10]) and
// operator-blessing marks ([11], [12]).
constexpr int kTmOwnReward = 9, kTmOpponentReward = 10, kTmOwnBlessing = 11, kTmOpponentBlessing = 12;
constexpr int kTmRewardLevels = 3;
// Level n (1 to 3) shows child n-1 of the reward pane alone; any other
// level shows none and hides the pane. True when a level shows.
bool ShowRewardLevel(CPane* pane, std::int32_t level);
// Whether the screen shows the leaders' reward levels: not in game type 2,
// nor in co-op or single-player World Cup matches (preset-team rooms and
// World Tour matches are not marked in the game context).
inline bool RewardLevelsShown(int gameType, bool coop, bool worldCup) { return gameType != 2 && !coop && !worldCup; }

// The own league team's standings line from the user's league standings
// when the header shows it (ShowsOwnStandings); empty otherwise, or
// without a league or an entry of the team.
std::u16string TmOwnStandings(bool leads, bool multiPlay, int gameType);

// The crest of each header: child 1 of the own header [6/0] and of the
// opponent's [2].
constexpr int kTmHeaderCrest = 1;
// Single-player World Cup matches, preset-team rooms and club-league
// matches show the teams' country flags in place of their crests.
bool TmHeadersShowFlags();
// A header's picture of a team: its big crest (a user-made team, whose id
// is negative, has its own numbered crest `ownCrest`), or with `flag` the
// middle flag of the team's country. Empty when the packs lack the crest.
std::u16string TmHeaderCrestPath(std::int32_t teamId, std::int32_t ownCrest, bool flag);
// The picture faded in on the header's crest child; no team clears it.
void ShowTmHeaderCrest(CPane* crest, std::int32_t teamId, std::int32_t ownCrest);

// Whether a player of the squad has a card in the pool whose further flags
// (the pool's mark of a card set apart) are clear.
class CCardPool;
bool TmSquadHasPlainCard(ZList<OBMMPlayer> const& squad, CCardPool& pool);

// Fatigue 0 for the player, or for every player of the side when it is 0
// (the recovery's answer, 141).
void TmClearFatigue(SUserTeamRecord& side, std::uint32_t player);
// Message 16: the server is told the recovery was applied.
constexpr std::uint16_t kTmFatigueResetMessage = 16;

// Message 163 (the single-player start): u8 (ignored), the banner, the
// two presentation values (each cut to 3).
struct SSoloGameStart {
    std::u16string banner;
    int bandwidth = 0, latency = 0;
};
SSoloGameStart ReadSoloGameStart(CInPacket& in);

// Where a room screen goes on the leave answer (44): the world tour's
// lobby after a world-tour match; else, with an expedition region (0 to
// 7), the fellowship screen; else the multi-play lobby from a multi-play
// room, or the league screen.
EMainScreen TeamMgmtLeaveScreen(bool worldTourMatch, std::uint32_t expeditionRegion, bool multiPlay);

// The room screen: IsStandalone is 0.
class CRoomTeamMgmtPane : public CTeamMgmtPane, private ITmListHost, public CCoopHelpManager {
public:
    CTeamManageCoopNotice* CoopNotice() const { return m_coopNotice.get(); }
    explicit CRoomTeamMgmtPane(EMainScreen room);
    ~CRoomTeamMgmtPane() override;
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnClose() override;
    int ReleaseResources() override;
    // A co-op help that faded out: the screen lets it go.
    void OnHelpClosed() override { m_help = nullptr; }
    // The main bar's back (the room screen again) and action (ready).
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;
    // The room's copy of a team, not the saved one.
    int IsOwnSavedTeam() override { return 0; }

    // The side records the room hands over when it moves on.
    void SetSideTeam(int side, SUserTeamRecord const& team);
    // What the room knows of itself: a multi-play room starts the countdown;
    // the room chat shows as TmRoomChatShown says (a special room: preset
    // teams, world tour, expedition or a tournament; `setup` the room's
    // player set-up).
    void BeginRoom(bool multiPlay, bool special = false, int setup = kTmNoSetup);
    SUserTeamRecord const* SideTeam(int side) const;
    void RefreshOwnSide();
    void RefreshOpponentSide(bool bonus);
    // The own lists locked (no selecting clicks, the player menu closed)
    // for a user who does not lead his group or is ready; the ready marks
    // of the two group leaders.
    void UpdateListLocks();
    // Ready toggle: the line-up check, then takers (68/4), 77 and 58.
    void ToggleReady(bool forced);
    // The bridge's peer match for the room, at most once per 3000 ms.
    void StartBridge();
    bool IsReady() const { return m_ready; }
    // The own lists show only the players the filter takes.
    void SetPlayerFilter(TmPlayerFilter filter) { m_playerFilter = std::move(filter); }
    bool HasPlayerFilter() const { return static_cast<bool>(m_playerFilter); }
    // A co-op match whose group leader plays his own squad: the entry
    // panes replace the own and opponent lists.
    bool MatchEntryMode() const { return m_matchEntryMode; }
    PMatchEntryMain* EntryMain();
    PMatchEntrySub* EntrySub();
    // The entry the panes show: side record 0 with team record 0's co-op
    // owners (null outside match entry).
    INSTANTTEAM const* EntryTeam() const;
    bool OwnSideDone() const { return m_ownSideDone; }
    bool OpponentSideDone() const { return m_opponentSideDone; }
    CTeamMgmtCountdown const& Countdown() const { return m_countdown; }

    // Commands of the lists (roomteammgmt_commands.cpp). The selection is
    // cleared before the swap's rules run; a refusal is a message box and
    // sends nothing.
    // Picks the player (0: none) and selects him in the list that holds
    // him, clearing the other lists (roomteammgmt_lists.cpp).
    void SelectPlayer(std::uint32_t player);
    std::uint32_t SelectedPlayer() const { return m_selectedPlayer; }
    std::uint32_t FocusPlayer() const { return m_focusPlayer; }
    std::uint32_t FocusOwner() const { return m_focusOwner; }
    // The player card [1/1] in its first place: the selected (else the
    // focused) player of side record 0 with his effective attributes under
    // the own bonus (in match entry the cards are his owner's: the own card
    // pool for the local user's players, none for a partner's). A player
    // the side does not hold leaves the card as it is.
    void ShowRoomPlayerCard();
    // The focused player of side record 1 in the card's second place, with
    // the opponent's bonus.
    void ShowOpponentPlayerCard();
    // Match entry: the focused candidate as his owner's team record holds
    // him (the owner's candidates, codes below 36); an owner or player not
    // found empties the card.
    void UpdateOwnerCard();
    // A candidate of the managers' tab hovered: he and his owner focused.
    void FocusCandidate(std::uint32_t player, std::uint32_t owner);
    // The lists (null when the layout lacks them).
    _PMyPlayerList* OwnStartingList();
    _PMyPlayerList* OwnBenchList();
    _PYrPlayerList* OpponentList();
    // The list notifications: a selection picks the player, the swap
    // marker of another item swaps him in, hovering an item focuses it.
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    // A leader's right click on a starter ([6/0/12], [35/12]): his marking
    // popup beside the item, with the opposing side's field players to mark.
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    bool TrySwap(std::uint32_t target);
    // Match entry: the pick swapped with a manager's candidate (`owner` the
    // manager's user serial). A candidate already in the entry is refused.
    bool TrySwapCandidate(INSTANTPLAYER const& candidate, std::uint32_t owner);
    // Recovery of one player (0: all) with LP: 135 after the confirmation.
    bool RecoverPlayers(std::uint32_t player);
    // A stored tactic set made current (68/27) after the confirmation.
    bool LoadTacticSet(bool setA);
    // Best position of the own team ([6/1/4]): the squad arranged for set
    // 0, then the formation (68/3), the room's tactics (68/19) and the
    // takers (68/4) (roomteammgmt_entry.cpp).
    bool BestPosition();
    // The match entry made anew by the game context ([35/14] best position
    // with partner 0, [36/1/7] a partner's players): the leader only, not
    // while ready; then the formation (68/3), the entry (62, flag 1), the
    // room's tactics (68/19), the takers (68/4), a chat line and the
    // replace-all button's state.
    bool ApplyEntry(long partner);
    // The user of the managers' tab shown ([36]'s tab below 4): 0 for the
    // opponents' tab or an empty seat.
    long SelectedTabPartner();
    // The tactic-set button ([6/1/5]): the menu's entries, or empty when
    // it is refused; RunTacticSetEntry runs the one chosen.
    std::vector<STacticSetMenuEntry> TacticSetMenuEntries();
    bool RunTacticSetEntry(ETacticSetCommand command);
    // Called by the tactic-slot list after a swap of tactic sets: the own
    // side refreshed, then the formation, the room's tactics and the takers.
    void OnTacticSetChanged() override;
    // Formation previous (-1) or next (+1) of the formation page ([33/0/2/0],
    // [33/0/2/1]): 68/3 with the new formation's places, the pane disabled
    // until the answer. False when refused or out of the formations.
    bool ChangeFormation(int delta);
    // Whether the own side shows on the tactic-set page [34] (the local
    // user plays his own team outside single-player World Cup matches and
    // preset-team rooms) rather than on the formation page [33].
    bool TacticPageShown() const;
    // The own side view: the tactic slots refilled with their pitch, or the
    // formation page with the player (0: the focused one) marked.
    void ShowOwnSideView(std::uint32_t player = 0);
    // A side's formation: side 0 the own side view; side 1 the opponent's
    // set-0 formation mirrored with its name, on the match entry's
    // opponent page or else on the player information's small pitch; any
    // other side nothing.
    void ShowSideView(int side, std::uint32_t player = 0);
    // The deck lists of the tactic-set page ([34/1/1] own, [34/1/2]
    // opponent; null when the layout lacks them).
    PManageDeckActiveListTeamMgmt* DeckList(int side);
    // The deck flag of a side's list records: the side leader's two decks
    // evaluated on its line-up into its deck list, then the index of the
    // deck picked there (2: none, no deck, or no deck page).
    int SideDeckIndex(int side);
    // The room record of a side's group leader (null: none or not read).
    SRoomUserExtra const* SideLeaderExtra(int side) const;
    // The side leader's decks as they hold for each listed player.
    template <class Row> void TakeDeckResults(int side, std::vector<Row>& rows);
    // A guest sees no best-position button; the tactic-set button shows
    // only over the user's own league team.
    void ShowSquadButtons();
    // The badge button [6/0/14] and image [6/0/15]: shown to a group
    // leader playing his own team when a player of his league squad has a
    // card in the card pool that is not set apart; hidden otherwise.
    void ShowBadgeControls();
    // Each header's crest (or flag) for the side record it shows.
    void ShowHeaderCrests();
    // The co-op helps of the room's host: the reference cleared and the
    // two timers started (1 s and 40 s) when he is new to the game or to
    // co-op.
    void ShowCoopNotice();
    void StartCoopHelp();
    // The co-op notice and the current co-op help closed.
    void CloseCoopPopups();
    // An item used on the screen: 89 unless its checks refuse it.
    bool UseTeamItem(std::uint32_t code, std::uint32_t serial, bool category70);
    // The item-use offer (UseItem): a team management item's checks, then
    // its fields appended to the request or the request emptied.
    int OnUseItem(int itemCode, int count) override;

    // The clock of every team management screen (tests put a fake one).
    static void SetClock(std::uint32_t (*clock)());

protected:
    // The popup's changes: set 0's roles mirrored into team record 0 (and
    // the entry's co-op block), the own side redrawn; its close sends the
    // takers and markers (68/4).
    void OnMarkingChanged() override;
    void SendMarkingTakers(SUserTeamRecord const& own) override;

private:
    void SendReady();
    // Message 68/4 with side record 0's set-0 takers and markers.
    void SendSideTakers();
    // The server value 197's rest and bonus requests (68/14, 68/15).
    void RestOwnSide();
    void BeginCountdown();
    // The own header's standings line (empty when it does not show).
    void ShowOwnStandings();
    // The leaders' reward levels and blessing marks: a blessed leader's
    // mark shows (its tooltip the blessings) in place of his reward level.
    void ShowLeaderMarks();
    void OnSideTeamData(CInPacket& packet);
    void OnMatchStart(CInPacket& packet);
    void OnMatchOver();
    void OnSoloGameStart(CInPacket& packet);
    void OnRoomUser(CInPacket& packet);
    void OnCoopEntry(CInPacket& packet);
    void OnPlayerState(CInPacket& packet);
    void AddSystemLine(std::u16string const& markup);
    CPane* PaneAt(std::initializer_list<int> path) { return ChildAtPath(this, path); }
    bool LeadsGroup() const;
    // 0 the own side, 1 the opponent, 2 neither.
    int SideOfUser(long usn) const;
    // The own lists and the opponent's, from the side records with their
    // effective attributes (roomteammgmt_lists.cpp).
    void FillOwnLists();
    // Both own lists empty: the filter cleared, the focus header and the
    // card emptied, the own pitch hidden and the formation's marks cleared.
    void ResetOwnViews();
    void FillOpponentList(bool bonus);
    void FillEntry();
    // The opponents' formation mirrored, with its name, on the pitch and
    // the text given.
    void ShowOpponentFormation(PPositionList* pitch, CPane* name);
    // The focus (FocusPlayer): the player and his owner stored, the side's
    // formation drawn on the visible pitch with him marked, the focus header
    // and the card.
    void SetFocus(std::uint32_t player, int side, std::uint32_t owner = 0);
    void ShowFocusFormation(int side, std::uint32_t marked);
    // The focus header: the pick, else the focus (the entry's own view in
    // match entry).
    void ShowFocusPlayer();
    // The equipped badge (the league context's record 1010) on [6/0/15].
    void ShowOwnBadge();
    // The player an own or opponent list item at `id` (below the screen)
    // shows; 0 when none. `side` gets 0 or 1.
    std::uint32_t PlayerAt(CPaneID* id, int& side);
    // ITmListHost
    std::uint32_t PendingPick() const override { return m_selectedPlayer; }
    bool HoldsLeadSlot() const override;
    bool LeaderBlocks() const override { return false; }
    INSTANTTEAM const* TeamRecord0() const override;
    SFormationSlots const* OwnSetZero() const override;
    std::u16string PlayerName(std::uint32_t id) const override;
    bool NewsApplies() const override;
    bool IsLocalUsersPlayer(std::uint32_t id) const override;
    COBLeagueContext const* League() const override;
    // Team-edit replies beyond the takers, 141 and the item pool's 89.
    void OnTeamEditReply(std::uint8_t sub, CInPacket& packet);
    // Match entry: message 62 with the team record's co-op block.
    void SendCoopEntry(std::uint8_t flag);
    // A manager's player who came in by a swap: team record 0 names him
    // with his owner where the player he replaced stood.
    void TakeIntoEntry(std::uint32_t incoming, std::uint32_t outgoing, std::uint32_t owner);
    void OnRecoveryDone(CInPacket& packet);
    void OnItemPoolAnswer(CInPacket& packet);
    // The item rules on this screen's state and dialogs.
    STmItemUse ItemRules(std::uint32_t code);

    EMainScreen m_room;
    std::optional<SUserTeamRecord> m_sides[2];
    bool m_ready = false, m_ownSideDone = false, m_opponentSideDone = false, m_vsComputer = false;
    CTeamMgmtCountdown m_countdown;
    // Co-op notice: the panel of a co-op match with the seconds left.
    ZRef<CTeamManageCoopNotice> m_coopNotice;
    int m_coopNoticeShown = -1;
    // The room's user records (52) and the bridge's match-user requests.
    CWaitingRoomModel m_model;
    CRoomMatchPrep m_prep;
    ZRef<CConnectingDialog> m_connecting;
    std::uint32_t m_selectedPlayer = 0, m_focusPlayer = 0, m_focusOwner = 0;
    bool m_ownBonus = false, m_opponentBonus = false, m_multiPlay = false;
    bool m_matchEntryMode = false;
    ZRef<INSTANTTEAM> m_entryTeam;
    // The players the own lists take (none: all); cleared on opening and
    // when it leaves both lists empty.
    TmPlayerFilter m_playerFilter;
};

// The room screen X's main screen.
template <class X> struct SRoomScreenOf;
template <> struct SRoomScreenOf<CWaitingRoomPane> {
    static constexpr EMainScreen value = EMainScreen::WaitingRoom;
};

template <class X> class TTeamMgmtPaneTemp : public CRoomTeamMgmtPane {
public:
    TTeamMgmtPaneTemp() : CRoomTeamMgmtPane(SRoomScreenOf<X>::value) {}
};

// Registers the waiting room's team management screen.
void RegisterRoomTeamMgmtPanes();
