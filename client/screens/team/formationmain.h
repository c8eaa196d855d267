#pragma once
// The team formation screen's body (CTeamFormationMain): the field of the
// starting eleven and the substitute and reserve lists for the current
// tactic set, the display modes (also by the wheel on the field), the
// formation combo, the stored sets A and B, best position, slot resets, the
// swaps and marker moves of the field with their delayed requests, the hint
// strip, and the team-edit replies (64) applied to both copies of the team,
// each followed by the starters check. The player items stay disabled while
// a swap or move waits for its reply, at most kItemsReenableMs.
#include "client/screens/squad/renewaldialog.h"
#include "client/screens/team/changeplayer.h"
#include "client/screens/team/formationcard.h"
#include "client/screens/team/formationguide.h"
#include "client/screens/team/parts/formationdisplay.h"
#include "client/screens/team/formationrules.h"
#include "client/screens/team/parts/trainingreport.h"
#include "client/core/framework/zref.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class COBLeagueContext;
struct SDeckCtrlData;
class ITmItemHost;
struct STmItemContext;
class PTeamManageRight;
class COBPermanentData;
class INSTANTTEAM;

// Timers of the screen and its field.
constexpr std::int32_t kStoreAnimTimer = 0x73737661, kLoadAnimTimer = 0x736C6261, kLoadAnimEndTimer = 0x736C6161;
constexpr std::int32_t kSwapTimer = 0x74637375, kMoveTimer = 0x7463706d;
constexpr std::int32_t kItemsReenableTimer = 0x74636965;
constexpr int kStoreAnimMs = 700, kLoadAnimMs = 300, kLoadAnimEndMs = 400, kSwapDelayMs = 400;
// Cards glide to their new places while a swap or a move waits to be sent.
constexpr int kCardGlideMs = 300;
// The reserve list re-shows its rows (training time left) every minute.
constexpr std::int32_t kReserveRefreshTimer = 0x74637574;
constexpr int kReserveRefreshMs = 60000;
// The right-hand pane's child of the screen.
constexpr int kFormationRightPane = 10;
// Rows each list shows.
constexpr int kFormationListRows = 5;
// The adaptability from which a list player suits a dragged one's place.
constexpr int kSuitableAdaptability = 90;
// The alpha value of the players dimmed while a player's menu is open.
constexpr int kMenuDimAlpha = -128;
// How long the player items wait for the reply of a swap or move.
constexpr int kItemsReenableMs = 10000;
// Messages the screen sends besides 68.
constexpr std::uint16_t kTrainingReturnMessage = 286, kFormationOpenedMessage = 287;
constexpr std::uint16_t kFormationHintMessage = 284;
// The report that a uniform-card conversion's result was shown (no body).
constexpr std::uint16_t kUniformCardReportMessage = 179;
// Sent after the server reset the players' fatigue (141).
constexpr std::uint16_t kFatigueResetAnswer = 16;
// The answer to a training return (286), and the training report.
constexpr std::uint16_t kTrainingReturnReply = 340, kTrainingReportMessage = 341;
constexpr int kTrainingReturnTimeoutMs = 600000;
// The record whose first value lets the guide start on opening.
constexpr std::int32_t kFormationGuideSwitchFreeData = 10011;

// Hint bits of the record 10012.
enum : std::uint32_t {
    kHintMarkerMoved = 1,
    kHintMenuOpened = 2,
    kHintSetSwitched = 4,
    kHintPlayersSwapped = 8,
    kHintSpareTactic = 16,
    kHintWheelUsed = 32,
};

// One entry of the tactic-set combo.
struct STacticComboEntry {
    std::u16string text;
    int data = 0;
    bool enabled = true;
};

// One record of the training report (341) the popup shows.
using STrainingReportEntry = STrainingReportRecord;

// What the screen reads and asks outside itself; tests give their own.
struct SFormationWorld {
    std::function<INSTANTTEAM*()> team;
    std::function<COBLeagueContext*()> league;
    COBPermanentData const* data = nullptr;
    std::function<std::uint8_t()> gameKind;
    std::function<bool()> worldTour;
    // A yes/no question; true for yes.
    std::function<bool(std::u16string const&)> ask;
    // A plain message box.
    std::function<void(std::u16string const&)> tell;
    // The record 10012 (null when missing) and its store.
    std::function<FreeData const*()> hintRecord;
    std::function<void(FreeData const&)> storeHintRecord;
    // The uniform-card result dialog (modal) for the player and the card
    // value; none: nothing opens.
    std::function<void(std::uint32_t player, std::uint32_t value)> uniformCardResult;
    // A modeless message box (none: the plain box).
    std::function<void(std::u16string const&)> tellModeless;
    // The local user's room record rebuilt from the own team.
    std::function<void()> rebuildLocalUser;
    // The pre-match condition adjustment that only raises conditions to
    // each player's best card (68/11 when any changed).
    std::function<void(CPane* screen)> conditionAdjustment;
    // The record 10011 (null when missing).
    std::function<FreeData const*()> guideSwitchRecord;
    // The formation help dialog, opened when the guide does not start.
    std::function<void()> infoDialog;
    // The formation information dialog on a formation (the information
    // button, child 9).
    std::function<void(std::int32_t formationId)> formationInfo;
    // The team tendency guide (the field's tendency button).
    std::function<void()> tendencyInfo;
    // The contract renewal dialog over the renewal list.
    // A contract renewal's result (167 kind 13): the renewals and the
    // fellowship shares.
    std::function<void(SRenewalResult const&)> renewal;
    // The training screen's report popup.
    std::function<void(std::vector<STrainingReportEntry> const&)> trainingReport;
    // The local user's room slot code (none: not in a room).
    std::function<int()> roomSlot;
    // Whether the league news count (none: FormationLeagueSituation over
    // the panes and the game context).
    std::function<bool()> leagueSituation;
    // The item rules' facts and dialogs (none: the user's own records; the
    // boxes are the world's ask and tell either way).
    ITmItemHost* itemHost = nullptr;
    // The game context's part of the item rules: the local user's room
    // record and whether it plays a preset team, a multi-play room, the
    // computer's difficulty and the league grade's floor (none: the rules'
    // defaults, a room record of the own team).
    std::function<void(STmItemContext&)> itemRoomFacts;
};
// The dialog the default world opens after a uniform-card conversion; the
// lobby, which owns the dialog, sets it.
void SetUniformCardResultOpener(std::function<void(std::uint32_t player, std::uint32_t value)> opener);
// Opens the uniform-card result dialog through that opener (nothing when
// none is installed).
void ShowUniformCardResult(std::uint32_t player, std::uint32_t value);
SFormationWorld DefaultFormationWorld();

class CTeamFormationMain : public CInrCtrl {
public:
    CTeamFormationMain();
    explicit CTeamFormationMain(SFormationWorld world);
    ~CTeamFormationMain() override;

    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnMouseWheel(SInputEvent& e) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // A right click on a player of the field or of a list selects him and
    // opens his management menu (the field's beside him, a row's in the
    // row); on the field's clear button it clears the selection.
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    // A double click on a player of the field or of a list selects him
    // alone, clears the marks and the field's focus and shows his card.
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    // The display-mode tabs (child 12): a click sets the mode.
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int ReleaseResources() override;
    INSTANTTEAM* GetTeam() const { return Team(); }
    COBPermanentData const* StaticData() const { return m_world.data; }
    COBLeagueContext* LeagueContext() const { return League(); }
    // Hides the field's menu and every row's, and shows every player again.
    void CloseFieldMenu();
    // While a player's menu is open every other player of the field and
    // the lists is dimmed (kMenuDimAlpha); 0 shows them all.
    void MarkMenuPlayer(std::uint32_t player);
    bool MenuOpen() const { return m_menuOpen; }

    // The slot bar's selection when the layout has the bar (0 while it
    // selects nothing), else the set last chosen.
    int GetTacticSet() const;
    void SelectTacticSet(int set);
    // The screen's refresh after a slot was loaded: the lists, then the
    // right-hand pane's subtree.
    void RefreshFormationMain();
    // The formation combo shows the formation (nobody told).
    void SelectFormationInCombo(std::int32_t formationId);
    std::uint8_t GameKind() const;
    // A world-tour room or lobby: the line-up rules' room mode.
    bool WorldTour() const;
    // A plain message box.
    void Tell(std::u16string const& text);
    int DisplayMode() const { return m_mode; }
    // The display-mode selector's change: stores the mode and refills.
    void SetDisplayMode(int mode);
    // The wheel over the field; the area is the field's child 0 (pane
    // coordinates). False when the point is outside it.
    bool WheelOnField(int x, int y, int delta);
    void SetWheelArea(int left, int top, int right, int bottom);
    bool DetailToggle() const { return m_toggle; }
    void SetDetailToggle(bool on);

    // Formation combo: the formations of the static data, id 1 up.
    std::vector<std::pair<int, std::u16string>> FormationEntries() const;
    void ChangeFormation(int formationId);
    bool Initialised() const { return m_initialised; }
    std::vector<STacticComboEntry> TacticComboEntries() const;
    void ChooseTacticCombo(int itemData);

    void RefreshLists();
    std::vector<STeamFormationInfo> const& FieldRows() const { return m_field; }
    std::vector<STeamFormationInfo> const& SubRows() const { return m_subs; }
    std::vector<STeamFormationInfo> const& ReserveRows() const { return m_reserve; }

    void SelectPlayer(std::uint32_t id);
    std::uint32_t SelectedPlayer() const { return m_selected; }
    void SetFocusPlayer(std::uint32_t id);
    // Shows the field's drop area for a starter of the league record (on),
    // hides it otherwise.
    void ShowFocusBoundary(bool on, std::uint32_t id);
    std::uint32_t FocusPlayer() const { return m_focus; }
    // The panels: while a player is selected or focused the id is the one
    // compared with him (the right panel, the second line of the left one
    // and the pentagon's second outline); otherwise the left panel and the
    // pentagon show it. 0 clears the panel it goes to.
    void ShowPlayerPanel(std::uint32_t id);
    void ClearPlayerPanels();
    void EnablePlayerItems(bool on);
    // The field row of a player on the pitch (null when none shows him).
    CTeamFormationFieldListItem* FieldRowOf(std::uint32_t player);
    // A pressed card is drawn over the others: its row's layer goes to the
    // top depth (the number of rows) and the rows above its old depth come
    // down one.
    void BringCardToFront(std::uint32_t player);
    // The change popup offered over a marker while another player is
    // selected (not over a list player in training); one at a time.
    void OfferSwap(CTeamFormationFieldListItemPos* marker);
    void CloseSwapPopup();
    PChangePlayer* SwapPopup() const;
    // What the change popup asks of the screen: the rules' answer for two
    // players of the current set (a refusal is shown), the suitable
    // players' marks cleared with the lists refreshed, the cards of a field
    // swap gliding while the swap timer waits to send it (68/2 when it
    // fires), and a swap of the lists sent at once (68/2, first the
    // picked player).
    bool CanSwap(std::uint32_t a, std::uint32_t b);
    void ClearMarks();
    void BeginFieldSwap(std::uint32_t source, std::uint32_t target);
    void SwapInLists(std::uint32_t picked, std::uint32_t target);
    bool PlayerItemsEnabled() const { return m_itemsEnabled; }

    // Drops on the field: a marker of the pitch (sourceOnPitch) or of a list
    // dropped on a pitch marker, a list marker or the drop area. query: the
    // drag only hovers. The answer is the drag framework's (1 accepted).
    int DropOnPitchMarker(std::uint32_t source, bool sourceOnPitch, std::uint32_t target, bool query);
    int DropOnListMarker(std::uint32_t source, bool sourceOnPitch, std::uint32_t target, bool query);
    int DropOnMoveArea(std::uint32_t source, bool sourceOnPitch, int dx, int dy, bool query);

    void BestPosition();
    // The takers and man-markers of set 0 (68/4); a child's menu command
    // kFormationSendTakersCommand asks for it (kFormationNextHintCommand
    // starts the guide again, its next hint shown at once).
    void SendKickTakers();
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    void ResetSlots(bool offsets);
    void SendTeamSave();
    // The return-from-training command: asks, and on yes sends 286 for the
    // player (awaiting 340). False when nothing was sent.
    bool AskTrainingReturn(std::uint32_t player);
    // The last item-pool state of message 89 (four words).
    std::uint32_t const* ItemPoolState() const { return m_itemPool; }
    // The starters check of the current tactic set (the warning mark shown
    // when it fails).
    bool RunStartersCheck();
    bool StartersReady() const { return m_startersReady; }

    // Hints: the strip (child 22) started, its first-start flag set first.
    void StartGuide(bool firstStart);
    CTeamFormationGuide* Guide();
    // Sets a hint bit once: stores the record and sends it (284).
    void SetHintDone(std::uint32_t bit);
    bool IsHintDone(std::uint32_t bit) const;

    // An item of the user's pool used while the screen shows: the item
    // rules check it against the selected player and the team, ask what
    // they need, and the use (89) goes out with their fields; 0 for codes
    // the screen does not take, 1 for the others (sent or not).
    int OnUseItem(int itemCode, int count) override;
    int ApplyItemResult(int itemCode, CInPacket& reply);

    // Text of the screen as it stands (the field, lists and captions), for
    // the layout's text children and for tests.
    std::u16string DescribeField() const;
    // What a field card reads beside its row: the captain and takers of
    // the current set, the training bonus, the unspent points' mark and the
    // chosen deck's entry.
    SCardFacts CardFactsOf(STeamFormationInfo const& row) const;
    // The substitute and reserve rows where the layout has them; the
    // reserve list from its first shown row, moved by whole rows.
    void ShowListRows();
    void ScrollReserve(int rows);
    // While a pitch player is dragged (hovering) the substitutes and
    // reserves who suit his place (adaptability 90 or more) are marked;
    // otherwise every mark is cleared.
    void MarkSuitable(std::uint32_t dragged, bool hovering);
    int ReserveTop() const { return m_reserveTop; }

    // The active deck list of the manage pane (null without one).
    TSelCtrl<SDeckCtrlData>* DeckList();
    // The right-hand pane (child 10; null when the layout has none) and what
    // the screen does with it.
    PTeamManageRight* RightPane();
    // Shows the selected player in the pane's information page (see the
    // definition for when it waits).
    void UpdatePlayerCard(bool forced);
    // After the server's own team (116 or 117): the selected player's
    // instance takes his squad record as the server holds it (stats and
    // accessories), and the information page, when it is shown, shows him
    // again.
    void RefreshShownPlayerFromLeague();
    // The information page emptied, its level and face hidden.
    void ResetPlayerCard();
    void SelectInfoTab(int tab);
    // The right-hand pane on its adaptability page.
    void SelectCompareTab();
    // No player selected (marks, menu, card and both panels reset), the
    // adaptability graph refreshed and the right-hand pane on its first page.
    void ClearFieldSelection();
    // The adaptability page previews source over target (0, 0: none).
    void CompareAdaptability(std::uint32_t source, std::uint32_t target);
    void RefreshAdaptabilityGraph();
    // The pane's buttons, its all-players page and its graph refreshed.
    void RefreshRightPane();

private:
    // The deck chosen in the manage pane, evaluated over the team: the
    // deck slot the rows mark (kNoFormationDeck when none is chosen).
    std::uint8_t EvaluateChosenDeck(INSTANTTEAM& team);
    void ApplyEditReply(CInPacket& packet);
    // After an item answer: nobody selected, no list marks, the card reset.
    void ClearAfterItem();
    // The player of the field row or list row a child path starts with (0
    // when it names none); field tells which, rowMenu gets a list row's
    // menu child.
    std::uint32_t RowPlayerOf(CPaneID* id, bool& field, CPane** rowMenu);
    static bool IsRowPath(CPaneID* id);
    void OnItemPool(CInPacket& in);
    void OnPlayerReply(CInPacket& in);
    void OnTrainingReturned(CInPacket& in);
    void TellModeless(std::u16string const& text);
    void RebuildLocalUser();
    std::u16string PlayerName(std::uint32_t id) const;
    void FillTacticSlots(int set);
    void ClearSelection();
    void ShowLeftPanel(std::uint32_t id);
    void ShowModeTabs();
    // The formation combo (14): every formation, set 0's chosen; the stored
    // sets' combo (15): its four entries under its caption.
    void FillFormationCombo();
    void FillTacticCombo();
    void ShowModeButtons();
    void SendTeamSave(std::vector<INSTANTPLAYER const*> const& players, bool awaited);
    void SendEdit(CSendPacket const& packet, bool awaited);
    void ShowTexts();
    INSTANTTEAM* Team() const;
    COBLeagueContext* League() const;

    SFormationWorld m_world;
    int m_tacticSet = 0;
    int m_mode = 0;
    bool m_toggle = false;
    bool m_initialised = false;
    bool m_itemsEnabled = true;
    bool m_startersReady = true;
    bool m_menuOpen = false;
    std::uint32_t m_selected = 0, m_focus = 0;
    ZRef<PChangePlayer> m_swapPopup;
    int m_wheelArea[4] = {0, 0, 0, 0};
    std::vector<STeamFormationInfo> m_field, m_subs, m_reserve;
    // The pending delayed swap and marker move.
    std::uint32_t m_swapSource = 0, m_swapTarget = 0;
    std::uint32_t m_movePlayer = 0;
    int m_moveDx = 0, m_moveDy = 0;
    std::uint32_t m_itemPool[4] = {0, 0, 0, 0};
    bool m_leagueSituation = false;
    int m_reserveTop = 0;
};

constexpr std::intptr_t kFormationSendTakersCommand = 2, kFormationNextHintCommand = 3;

// A team instance for the screen from the user's league record when the
// game context holds none: the squad in its order with its current codes,
// stats and status, and the four current tactic blocks.
ZRef<INSTANTTEAM> BuildFormationTeam(COBLeagueContext const& league, COBPermanentData const* data = nullptr);
// The game context's own team instance; the first screen that asks for it
// builds it from the league squad. Null without either.
INSTANTTEAM* OwnFormationTeam();
// The league squad's contracts and states (fatigue, injury, cautions,
// condition) into the team instance's players of the same ids, their
// places kept: after the server sent the own team's data again (a renewal,
// a recovery or a cure changed them).
void RefreshFormationTeamCare(INSTANTTEAM& team, COBLeagueContext const& league);

// A league match is what the screen prepares: a league play screen stands
// under the root, or no multi-play screen does and the room is no
// multi-play room. The league news count then. The team management lists
// also leave the news out of a co-op match (`coopExcluded`); the
// formation screen's cards do not.
class CGameContext;
bool FormationLeagueSituation(CPane* root, CGameContext const& ctx, bool coopExcluded);

// Walks up from the pane's parent to the first formation screen; null when
// there is none.
CTeamFormationMain* FindTeamFormationMain(CPane* pane);
