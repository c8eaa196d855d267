// The team formation screen's body: fills, modes, formation and stored
// sets, drops with their delayed requests, hints and the team-edit replies.
#include "client/screens/team/formationmain.h"
#include "client/screens/team/trainingcamp.h"
#include "client/screens/team/manageright.h"
#include "client/screens/team/formationmenu.h"
#include "client/screens/team/parts/tmitemhost.h"
#include "client/screens/team/parts/tmitems.h"
#include "client/screens/team/formationpanel.h"
#include "client/screens/team/parts/formationtext.h"
#include "client/screens/team/parts/formationpentagon.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/instantteam.h"
#include "client/core/app/servertime.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/newsboard.h"
#include "client/data/managers/positionadaptability.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/squad/playerhistory.h"
#include "client/screens/squad/renewaldialog.h"
#include "client/screens/team/lockplayer.h"
#include "client/screens/team/formationcard.h"
#include "client/screens/team/formationfield.h"
#include "client/screens/team/formationinfodialog.h"
#include "client/screens/team/parts/formationitems.h"
#include "client/data/static/ratingrules.h"
#include "client/screens/team/parts/tmitems.h"
#include "client/screens/team/parts/lineupcheck.h"
#include "client/screens/team/teameditmsg.h"
#include "client/screens/team/teameditreply.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/ui/common/deckinfo.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/screens/team/formationslots.h"
#include "client/screens/team/parts/formationabout.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Layout children of the screen that it writes into.
constexpr int kFmField = 6, kFmFieldArea = 1, kFmFieldRows = 7, kFmSubText = 7, kFmReserveText = 8;
// The lists' rows: the substitutes' list is child 1 of its pane, the
// reserves' child 0 of its scroll pane (its buttons 2 up and 3 down).
constexpr int kFmSubListChild = 1, kFmReserveListChild = 0, kFmReserveUp = 2, kFmReserveDown = 3;
constexpr int kFmLeftPanel = 1, kFmRightPanel = 2, kFmModeTabs = 12;
// The formation combo, the stored sets' combo and the two help tooltips'
// carriers (stored sets, spare tactics).
constexpr int kFmFormationCombo = 14, kFmTacticCombo = 15, kFmTacticHelp = 16, kFmSpareHelp = 19;
// Field buttons shown by display mode: the toggle (5) outside tactics, the
// slot instructions' reset (2) and the team tendency help (6) in tactics.
constexpr int kFmFieldToggle = 5, kFmFieldResetInstructions = 2, kFmFieldTendency = 6;
constexpr int kFmCaption = 20, kFmStartersWarning = 21, kFmGuide = 22;
// The stored sets' picture and the animation played over it while a store
// or load goes out.
constexpr int kFmSetPicture = 17, kFmSetAnimation = 18;
// The right-hand information pane and the formation information button.
constexpr int kFmRightPane = 10, kFmFormationInfo = 9;
// The manage pane: its deck page's active deck list ([13, 0, 1]) and its
// tab bar ([13, 3]).
constexpr int kFmManage = 13, kFmManageDecks = 0, kFmManageDeckList = 1, kFmManageLocker = 1, kFmManageTabs = 3;
// The right-hand pane's information page and its legendary history button.
constexpr int kFmRightInfo = 2, kFmRightHistory = 22;

// The game kind of cup games.
constexpr std::uint8_t kCupGameKind = 1;

using formation_ui::ReplaceFirst;

std::u16string FormationNumberText(long long v) { return formation_ui::Number(v); }

// Linear search of the squad that returns the league record's own element, so callers change the
// record through it. Null without a league or a match; the first entry wins if an id occurs twice.
// The pointer holds as long as the squad array is not resized.
OBMMPlayer* LeaguePlayer(COBLeagueContext* league, std::uint32_t id)
{
    if (!league)
        return nullptr;
    for (OBMMPlayer& p : league->m_squad)
        if (p.playerId == id)
            return &p;
    return nullptr;
}

} // namespace

namespace {

// The function-local static is built at the first call, so an opener may be registered during
// start-up whatever order globals are constructed in.
std::function<void(std::uint32_t, std::uint32_t)>& UniformCardOpener()
{
    static std::function<void(std::uint32_t, std::uint32_t)> opener;
    return opener;
}

} // namespace

// Replaces the opener kept before; an empty function turns the result window off again, as
// ShowUniformCardResult tests it.
void SetUniformCardResultOpener(std::function<void(std::uint32_t player, std::uint32_t value)> opener)
{
    UniformCardOpener() = std::move(opener);
}

void ShowUniformCardResult(std::uint32_t player, std::uint32_t value)
{
    if (UniformCardOpener())
        UniformCardOpener()(player, value);
}

// Binds the screen's hooks to the running client. The lambdas look their singletons up when
// called, so a world built early still sees the current team, league and room. The data store, the
// item host and the league situation are left unset here, and the screen has a fallback for each:
// the published store, CFormationItemHost and a walk over the open panes.
SFormationWorld DefaultFormationWorld()
{
    SFormationWorld w;
    w.uniformCardResult = &ShowUniformCardResult;
    w.team = &OwnFormationTeam;
    // A raw pointer that keeps no reference of its own: the screen asks for it again in each
    // operation and does not store it.
    w.league = [] { return GetMyLeagueContext().get(); };
    w.gameKind = [] { return CGameContext::GetInstance()->gameType; };
    w.worldTour = [] {
        // A world-tour room, or a world-tour lobby among the shown screens.
        if (CGameContext::GetInstance()->roomMode != 0)
            return true;
        // The room mode alone misses a lobby that is open without a room, so the shown panes are
        // searched too; without a root the answer is false.
        CPane* root = CPaneMan::PublishedRoot();
        return root && FindFromTopmost(root, true, [](CPane* c) -> CPane* {
                   return IsMainScreenOf(EMainScreen::WorldTourLobby, c) ? c : nullptr;
               }) != nullptr;
    };
    w.ask = [](std::u16string const& text) { return ShowMessageBox(text, 3); };
    w.tell = [](std::u16string const& text) { ShowMessageBox(text, 1); };
    w.hintRecord = [] { return CMyInfo::GetInstance()->FindFreeData(kFormationMarksFreeData); };
    w.storeHintRecord = [](FreeData const& r) { CMyInfo::GetInstance()->SetFreeData(r); };
    w.tellModeless = [](std::u16string const& text) { ShowModelessMessageBox(text); };
    w.rebuildLocalUser = [] { RebuildLocalUserFromOwnTeam(); };
    w.conditionAdjustment = [](CPane* screen) { SendAwayAdjustment(screen, true, true); };
    w.guideSwitchRecord = [] { return CMyInfo::GetInstance()->FindFreeData(kFormationGuideSwitchFreeData); };
    w.infoDialog = [] {
        LogInfo("[CTeamFormationMain] formation help dialog");
        ShowTeamFormationInfoDialog();
    };
    w.tendencyInfo = [] {
        if (!ShowTeamFormationTendencyInfo())
            LogError("[CTeamFormationMain] the tendency guide has no layout");
    };
    w.formationInfo = [](std::int32_t formationId) {
        if (!ShowFormationInfoDialog(formationId))
            LogError("[CTeamFormationMain] the formation information dialog has no layout");
    };
    w.renewal = [](SRenewalResult const& result) {
        LogInfo("[CTeamFormationMain] contract renewal of %d players", static_cast<int>(result.renewals.size()));
        ShowRenewalResult(result);
    };
    w.roomSlot = [] { return static_cast<int>(CGameContext::GetInstance()->GetMySlot()); };
    // Copies just the facts about the room. The other fields of the context, such as the selected
    // player and the team, are filled by OnUseItem and must survive this call.
    w.itemRoomFacts = [](STmItemContext& c) {
        const STmItemContext room = TmScreenItemContext(true, false, 0);
        c.roomRecord = room.roomRecord;
        c.presetTeam = room.presetTeam;
        c.aiDifficulty = room.aiDifficulty;
        c.gradeAllowsLowerAi = room.gradeAllowsLowerAi;
        c.multiPlayRoom = CGameContext::GetInstance()->directMatch != 0;
    };
    w.trainingReport = [](std::vector<STrainingReportEntry> const& entries) {
        LogInfo("[CTeamFormationMain] training report of %d players", static_cast<int>(entries.size()));
        ShowTrainingReportPopup(entries);
    };
    return w;
}

CTeamFormationMain::CTeamFormationMain() : CTeamFormationMain(DefaultFormationWorld()) {}

// Registers which class to build for each layout path, counted from this screen; it has to happen
// before the layout is loaded, or those children would not be the classes that GetChild and
// FindById cast to later. The screen works on two copies of the line-up, the team and the league
// record. Most edits are only sent as requests, ApplyEditReply writes the answer into both copies,
// and RefreshLists rebuilds the three row lists from the team.
CTeamFormationMain::CTeamFormationMain(SFormationWorld world) : m_world(std::move(world))
{
    RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {kFmCaption});
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationGuide(); }, SStaticID {kFmGuide});
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationField(); }, SStaticID {kFmField});
    RegisterChildCreator([]() -> CPane* { return new PFormationSlotList(); }, SStaticID {kFmSlotBar});
    RegisterChildCreator([]() -> CPane* { return new PTeamFormationMainPentagon(); }, SStaticID {kFmPentagon});
    RegisterChildCreator([]() -> CPane* { return new PTeamFormationLeftPlayer(); }, SStaticID {kFmLeftPanel});
    RegisterChildCreator([]() -> CPane* { return new PTeamFormationRightPlayer(); }, SStaticID {kFmRightPanel});
    RegisterChildCreator([]() -> CPane* { return new PTeamManageRight(); }, SStaticID {kFmRightPane});
    // Two panels with two lines each give four adaptability panes, the player's own line and the
    // compared one on either side.
    for (int panel : {kFmLeftPanel, kFmRightPanel})
        for (int line : {kPanelOwnLine, kPanelComparedLine})
            RegisterChildCreator([]() -> CPane* { return new PTeamFormationAdaptability(); }, SStaticID {panel, line});
    // The field list's rows are cards where the layout nests their layout,
    // and so are the substitute and reserve lists' rows.
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItem(); },
                         SStaticID {kFmField, kFmFieldRows, SStaticID::kAny});
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationListItem(); },
                         SStaticID {kFmSubText, kFmSubListChild, SStaticID::kAny});
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItemBoundary(); },
                         SStaticID {kFmField, kFmFieldArea});
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItemMenu(); },
                         SStaticID {kFmField, kFieldMenuChild});
    // The two side lists keep their rows at different child numbers, 1 for the substitutes and 0
    // for the reserves, so the path is chosen per list; the row and menu parts are the same.
    for (int list : {kFmSubText, kFmReserveText})
        RegisterChildCreator([]() -> CPane* { return new CTeamFormationListItemMenu(); },
                             SStaticID {list, list == kFmSubText ? kFmSubListChild : kFmReserveListChild,
                                        SStaticID::kAny, kRowMenu});
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationSub(); }, SStaticID {kFmSubText});
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationReserve(); }, SStaticID {kFmReserveText});
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationListItem(); },
                         SStaticID {kFmReserveText, kFmReserveListChild, SStaticID::kAny});
}

CTeamFormationMain::~CTeamFormationMain()
{
    // The popup lies on the root and points back at this screen.
    CloseSwapPopup();
}

// These three tolerate a hook that is not set: null for the team and the league, 0 for the game
// kind. Callers must test both pointers, since either may be absent without the other.
INSTANTTEAM* CTeamFormationMain::Team() const { return m_world.team ? m_world.team() : nullptr; }
COBLeagueContext* CTeamFormationMain::League() const { return m_world.league ? m_world.league() : nullptr; }
std::uint8_t CTeamFormationMain::GameKind() const { return m_world.gameKind ? m_world.gameKind() : 0; }

// An awaited request names the reply it expects and a timeout; the others are sent and forgotten,
// and their answer is handled in OnPacket if it comes. Choose the awaited form only for a request
// that the server answers with kFormationEditReply.
void CTeamFormationMain::SendEdit(CSendPacket const& packet, bool awaited)
{
    if (awaited)
        FormationSend(this, packet, kFormationEditReply, kFormationReplyTimeoutMs);
    else
        FormationSend(this, packet);
}

// Opens the screen in a fixed order: state is reset, the local user is rebuilt, the starters are
// checked to choose the mode, combos and slots are filled, and only then are the lists built. The
// guide, the packets and the timer follow once the rows exist.
int CTeamFormationMain::OnInitialUpdate()
{
    // Held false while the controls are filled: FillTacticSlots then skips its refresh and
    // ChangeFormation ignores selection events, so opening the screen cannot send a formation
    // change.
    m_initialised = false;
    // The hint strip reads the screen's record 10012 and league context; it
    // stays hidden once all six gestures are done.
    if (CTeamFormationGuide* guide = Guide()) {
        // The hooks capture this screen, which owns the guide as a child; they read the record and
        // the league at the time of each call.
        SFormationGuideWorld w;
        w.hintRecord = [this] { return m_world.hintRecord ? m_world.hintRecord() : nullptr; };
        w.hasLeague = [this] { return League() != nullptr; };
        w.send = [](CPane* pane, CSendPacket const& out) { FormationSend(pane, out); };
        guide->SetWorld(std::move(w));
        guide->Show(HasAllFormationMarks(m_world.hintRecord ? m_world.hintRecord() : nullptr) ? 0 : 1, 0);
    }
    m_tacticSet = 0;
    m_reserveTop = 0;
    // The field opens with its detail toggle off.
    m_toggle = false;
    m_selected = m_focus = 0;
    // Comes before anything that reads the team, because the combos, the starters check and the
    // rows below depend on it.
    RebuildLocalUser();
    // No deck starts out chosen, so the first refresh builds the rows with kNoFormationDeck.
    if (TSelCtrl<SDeckCtrlData>* decks = DeckList())
        decks->SetSelection(nullptr, 0, 0);
    // The pentagon reads the players of the screen's league record.
    if (auto* pentagon = GetChild<PTeamFormationMainPentagon>(kFmPentagon))
        pentagon->SetLookup([this](std::uint32_t id) -> OBMMPlayer const* {
            COBLeagueContext* league = League();
            return league ? league->FindPlayer(id) : nullptr;
        });
    m_itemsEnabled = true;
    // A line-up that is not ready opens in management mode, where it can be put right; the check
    // also shows or hides the warning. This comes before ShowModeTabs and ShowModeButtons, which
    // read m_mode.
    m_mode = RunStartersCheck() ? kFormationModeBasic : kFormationModeManage;
    ShowModeTabs();
    ShowModeButtons();
    FillFormationCombo();
    FillTacticCombo();
    if (CPane* help = GetChildByIndex(kFmTacticHelp))
        help->SetTooltipText(Localized(
            u"A, B 슬롯에 각각 다른 선수 목록과 전술 세트(현재의 주 전술과 예비 전술들 모두 포함)를 저장하고, "
            u"불러올 수 있습니다.\n이를 사용하여 빠르게 1군, 2군 선수 목록으로 전환을 할 수 있습니다."));
    // Fills the slot bar without building rows, as m_initialised is still false; the RefreshLists
    // below then does it once.
    FillTacticSlots(0);
    m_initialised = true;
    RefreshLists();
    UpdatePlayerCard(false);
    if (CPane* help = GetChildByIndex(kFmSpareHelp))
        help->SetTooltipText(Localized(u"'+' 버튼을 눌러 최대 3개의 예비 전술을 만들 수 있으며, \n경기 중 사용 전술을 "
                                       u"숫자패드 0번을 눌러 실시간으로 전환할 수 있습니다."));
    // Selecting nobody empties the left panel, the pentagon and the information page, and closes
    // menus left open.
    SelectPlayer(0);
    SelectInfoTab(PTeamManageRight::kTabAllPlayers);
    // Conditions only go up to each player's best card here (no away drop).
    if (m_world.conditionAdjustment)
        m_world.conditionAdjustment(this);
    // The guide (which waits about a second before its first hint) starts
    // only when the record 10011 allows it; otherwise the help opens.
    FreeData const* guideSwitch = m_world.guideSwitchRecord ? m_world.guideSwitchRecord() : nullptr;
    // A missing record counts like one whose first value is 0: the help dialog opens instead of
    // the guide.
    if (guideSwitch && guideSwitch->m_nArg1 != 0)
        StartGuide(true);
    else if (m_world.infoDialog)
        m_world.infoDialog();
    // Trainees who are due back are put into the line-up and each change is sent as an edit; the
    // lists were built before this, so they are rebuilt if anyone returned.
    const std::vector<std::uint32_t> back = RestoreReturnedTrainees(
        Team(), League(), GameKind(), [this](CSendPacket const& out) { SendEdit(out, false); });
    if (!back.empty())
        RefreshLists();
    CSendPacket opened(kFormationOpenedMessage);
    FormationSend(this, opened);
    for (int c : {kFmSetPicture, kFmSetAnimation})
        if (CPane* picture = GetChildByIndex(c))
            picture->Show(0, 0);
    // Killed first so that reopening does not leave an older run of the timer going. Its handler
    // does not kill it, so the training times keep being redrawn while the screen is open.
    KillTimer(kReserveRefreshTimer);
    SetTimer(kReserveRefreshTimer, kReserveRefreshMs, 0);
    const int r = CInrCtrl::OnInitialUpdate();
    // The rows are filled and placed once more after the base class has done its own set-up, which
    // runs late in this method.
    ShowTexts();
    // Counted for the log line alone: rows that are both visible and hold a card.
    int cards = 0;
    for (int k = 0; k < 11; ++k)
        if (auto* row = FindById<CTeamFormationFieldListItem>(SStaticID {kFmField, kFmFieldRows, k}))
            cards += row->IsVisible() && row->Card() ? 1 : 0;
    LogInfo("[CTeamFormationMain] shown: mode %d, %d starters, %d substitutes, %d reserves, %d cards on the field",
            m_mode, static_cast<int>(m_field.size()), static_cast<int>(m_subs.size()),
            static_cast<int>(m_reserve.size()), cards);
    return r;
}

// The popup lies on the root and not among this screen's children, so the base class would not
// release it with them; it is closed while this screen is still whole.
int CTeamFormationMain::ReleaseResources()
{
    CloseSwapPopup();
    if (CPane* strip = GetChildByIndex(kFmGuide))
        strip->Show(0, 0);
    return CInrCtrl::ReleaseResources();
}

// Makes a set the current one and refills the slot bar. A value outside 0 to 3 falls back to 0 and
// not to the nearest end, so 4 gives 0.
void CTeamFormationMain::FillTacticSlots(int set)
{
    m_tacticSet = (set >= 0 && set <= 3) ? set : 0;
    if (auto* bar = GetChild<PFormationSlotList>(kFmSlotBar))
        bar->Fill(Team(), m_tacticSet);
    // While the screen is opening, the refresh is left to OnInitialUpdate, which calls it after
    // the remaining controls are filled.
    if (m_initialised)
        RefreshLists();
}

void CTeamFormationMain::SelectTacticSet(int set) { FillTacticSlots(set); }

// The slot bar decides while it has all its rows, with no selection read as 0; otherwise the
// remembered set is used. Either way m_tacticSet does not lead to an index outside the four live
// sets.
int CTeamFormationMain::GetTacticSet() const
{
    auto* bar = const_cast<CTeamFormationMain*>(this)->GetChild<PFormationSlotList>(kFmSlotBar);
    if (bar && bar->Rows() == PFormationSlotList::kSlots)
        return std::max(bar->SelectedSlot(), 0);
    return m_tacticSet >= 0 && m_tacticSet <= 3 ? m_tacticSet : 0;
}

// Adopts the bar's selection into m_tacticSet before rebuilding, so that the remembered set agrees
// if the bar is later unusable.
void CTeamFormationMain::RefreshFormationMain()
{
    m_tacticSet = GetTacticSet();
    RefreshLists();
    if (CPane* right = GetChildByIndex(kFmRightPane))
        right->UpdateAll();
}

void CTeamFormationMain::SelectFormationInCombo(std::int32_t formationId)
{
    if (auto* combo = GetChild<CComboCtrl>(kFmFormationCombo))
        combo->SelectByData(formationId, 0);
}

bool CTeamFormationMain::WorldTour() const { return m_world.worldTour && m_world.worldTour(); }

void CTeamFormationMain::Tell(std::u16string const& text)
{
    if (m_world.tell)
        m_world.tell(text);
}

// Switches the mode and rebuilds everything that depends on it. The rows are built for a given
// mode, so a refresh is needed and not just a redraw; values are held to 0 to 2, so 5 becomes 2.
void CTeamFormationMain::SetDisplayMode(int mode)
{
    // Compared before m_mode is overwritten, so just a real change marks the hint as done. A
    // change made through the tabs counts as well as the wheel.
    if (!IsHintDone(kHintWheelUsed) && mode != m_mode)
        SetHintDone(kHintWheelUsed);
    m_mode = std::clamp(mode, 0, 2);
    ShowModeButtons();
    RefreshLists();
    LogInfo("[CTeamFormationMain] display mode %d", m_mode);
}

void CTeamFormationMain::ShowModeButtons()
{
    CPane* field = GetChildByIndex(kFmField);
    if (!field)
        return;
    const bool tactics = m_mode == kFormationModeTactics;
    if (CPane* toggle = field->GetChildByIndex(kFmFieldToggle))
        toggle->Show(tactics ? 0 : 1, 0);
    for (int b : {kFmFieldResetInstructions, kFmFieldTendency})
        if (CPane* button = field->GetChildByIndex(b))
            button->Show(tactics ? 1 : 0, 0);
}

// Gives the tab bar exactly three items, rebuilding them when the layout supplied another number,
// and selects the current mode.
void CTeamFormationMain::ShowModeTabs()
{
    auto* tabs = GetChild<CSelCtrl>(kFmModeTabs);
    if (!tabs)
        return;
    if (tabs->ItemCount() != 3) {
        tabs->Items().RemoveAll();
        for (int i = 0; i < 3; ++i)
            tabs->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
    }
    tabs->RefreshItems(0);
    // Both flags are 0 here, while WheelOnField passes 1 to have the tabs act as on a click: this
    // call just shows a mode that is already set.
    tabs->SelectItem(m_mode, 0, 0);
}

// Lists the formations by id and selects the one of the team's first tactic set. Without a team
// the wanted id is 0, which no entry has, so the first entry ends up selected.
void CTeamFormationMain::FillFormationCombo()
{
    auto* combo = GetChild<CComboCtrl>(kFmFormationCombo);
    if (!combo)
        return;
    combo->ResetContent();
    for (auto const& [id, name] : FormationEntries())
        combo->AddItem(name, id, 0, 0, u"");
    INSTANTTEAM const* team = Team();
    const auto current = team ? static_cast<std::int32_t>(team->TacticSets[0].formationId) : 0;
    // Cleared first, so that an id not found leaves -1 behind and the fallback below can detect
    // it.
    combo->SetCurSel(-1, 0);
    combo->SelectByData(current, 0);
    if (combo->GetCurSel() < 0)
        combo->SetCurSel(0, 0);
}

// Rebuilt after each choice and each store, because whether a stored set can be loaded is part of
// the entries' text.
void CTeamFormationMain::FillTacticCombo()
{
    auto* combo = GetChild<CComboCtrl>(kFmTacticCombo);
    if (!combo)
        return;
    combo->ResetContent();
    for (STacticComboEntry const& e : TacticComboEntries())
        combo->AddItem(e.text, e.data, 0, 0, u"");
    // No entry stays chosen: the combo reads as its caption.
    combo->SetCurSel(-1, 0);
    combo->SetDisplayText(Localized(u"전술세트전환"));
}

// Sorts selection events by where they come from. A direct child gives its number, a deeper one
// gives -1 and is matched by path; what is not the screen's own goes to the base class.
int CTeamFormationMain::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    const int child = id && CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1;
    if (child == kFmFormationCombo || child == kFmTacticCombo) {
        auto* combo = GetChild<CComboCtrl>(child);
        const int sel = combo ? combo->GetCurSel() : -1;
        // A cleared or refilled combo has no valid selection; such events are swallowed, so
        // refilling cannot trigger a command.
        if (sel < 0 || sel >= static_cast<int>(combo->Items().size()))
            return 1;
        const int data = combo->Items()[static_cast<std::size_t>(sel)].data;
        if (child == kFmFormationCombo) {
            ChangeFormation(data);
        } else {
            ChooseTacticCombo(data);
            // Clears the choice again, so that the same entry can be picked twice in a row.
            FillTacticCombo();
        }
        return 1;
    }
    // Another page of the manage pane than the decks: no deck is chosen.
    if (CPaneID::MatchesStaticID(id, SStaticID {kFmManage, kFmManageTabs})) {
        // The low byte of param is the page picked. Page 0 is the deck page and keeps its choice;
        // for another page the deck is unselected and the rows are rebuilt without its results.
        if ((param & 0xFF) != 0)
            if (TSelCtrl<SDeckCtrlData>* decks = DeckList()) {
                decks->SetSelection(nullptr, 0, 0);
                RefreshLists();
            }
        // The pane under it still gets the event, since changing the page itself is not this
        // screen's work.
        return CInrCtrl::OnChildSelChanged(id, param);
    }
    if (child == kFmModeTabs) {
        const int mode = static_cast<int>(param & 0xFF);
        // An unchanged mode is ignored, so a repeated event does not rebuild the lists.
        if (mode >= 0 && mode <= 2 && mode != m_mode)
            SetDisplayMode(mode);
        return 1;
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

void CTeamFormationMain::SetWheelArea(int left, int top, int right, int bottom)
{
    m_wheelArea[0] = left;
    m_wheelArea[1] = top;
    m_wheelArea[2] = right;
    m_wheelArea[3] = bottom;
}

// True means that the pointer was over the pitch, even if the mode was already at its end and did
// not change. Outside the area nothing happens.
bool CTeamFormationMain::WheelOnField(int x, int y, int delta)
{
    if (!PointInRect(x, y, m_wheelArea[0], m_wheelArea[1], m_wheelArea[2], m_wheelArea[3]))
        return false;
    const int mode = WheelDisplayMode(m_mode, delta);
    if (mode == m_mode)
        return true;
    // The tabs take the mode as a click would, and so the screen refills.
    if (auto* tabs = GetChild<CSelCtrl>(kFmModeTabs); tabs && tabs->ItemCount() == 3)
        tabs->SelectItem(mode, 1, 1);
    // If the tabs reported the selection, OnChildSelChanged has already called SetDisplayMode and
    // m_mode equals mode, so the switch is not made twice. Without usable tabs this line makes it.
    if (mode != m_mode)
        SetDisplayMode(mode);
    return true;
}

int CTeamFormationMain::OnMouseWheel(SInputEvent& e)
{
    // The wheel area is the field's child 0, the pitch under the cards.
    if (CPane* field = GetChildByIndex(kFmField))
        if (CPane* pitch = field->GetChildByIndex(0)) {
            // The pitch's rectangle is relative to the field, so the field's corner is added: a
            // field at (200, 100) with a pitch starting at (10, 20) gives an area starting at
            // (210, 120). Worked out at each event, it follows a field that has moved.
            const PANERECT f = field->GetRect(), r = pitch->GetRect();
            SetWheelArea(f.left + r.left, f.top + r.top, f.left + r.right, f.top + r.bottom);
        }
    WheelOnField(e.x, e.y, e.wheelNotches);
    return CInrCtrl::OnMouseWheel(e);
}

// Routes clicks by their path from this screen: 1 for a click dealt with here, even when there was
// nothing to do, and the base class's answer for the rest.
int CTeamFormationMain::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::MatchesStaticID(id, SStaticID {kFmReserveText, kFmReserveUp}) ||
        CPaneID::MatchesStaticID(id, SStaticID {kFmReserveText, kFmReserveDown})) {
        // The middle index tells the two buttons apart: up scrolls by -1, down by 1. ScrollReserve
        // leaves the limits to ShowListRows.
        ScrollReserve(CPaneID::GetIndex(id, 1) == kFmReserveUp ? -1 : 1);
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kFmField, 0})) {
        ClearFieldSelection();
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kFormationRightPane, kFmRightInfo, kFmRightHistory})) {
        if (m_selected)
            OpenLegendaryHistory(m_selected);
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kFmField, 2}) || CPaneID::MatchesStaticID(id, SStaticID {kFmField, 3})) {
        // Button 3 resets the markers' offsets and button 2 the slots' instructions; both go to
        // all slots of the current set.
        ResetSlots(CPaneID::GetIndex(id, 1) == 3);
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kFmField, 4})) {
        BestPosition();
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kFmField, 5})) {
        SetDetailToggle(!m_toggle);
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kFmField, kFmFieldTendency})) {
        if (m_world.tendencyInfo)
            m_world.tendencyInfo();
        return 1;
    }
    // A deck chosen or unchosen in the manage pane (the list has taken the
    // click by now): the members of the chosen deck are marked.
    if (id && CPaneID::Length(id) >= 5 && CPaneID::GetIndex(id, 0) == kFmManage &&
        CPaneID::GetIndex(id, 1) == kFmManageDecks && CPaneID::GetIndex(id, 2) == kFmManageDeckList) {
        // Must come before the count: the refresh evaluates the decks anew and fills the
        // DeckResults that are counted below.
        RefreshLists();
        TSelCtrl<SDeckCtrlData>* decks = DeckList();
        const int chosen = decks ? decks->GetCurSel() : -1;
        if (chosen >= 0 && chosen < decks->Items().GetCount() && decks->Items()[chosen]) {
            int members = 0;
            // Counts over all three lists, so benched and reserve players who get the deck's
            // abilities are in the number too.
            for (auto const* rows : {&m_field, &m_subs, &m_reserve})
                for (STeamFormationInfo const& r : *rows)
                    members += r.DeckResults[chosen].active != 0 ? 1 : 0;
            LogInfo("[CTeamFormationMain] deck %u chosen: %d players get its abilities",
                    decks->Items()[chosen]->deck.deckId, members);
        } else {
            LogInfo("[CTeamFormationMain] no deck chosen");
        }
        return 1;
    }
    if (CPaneID::IsDirect(id, kFmFormationInfo)) {
        auto* combo = GetChild<CComboCtrl>(kFmFormationCombo);
        const int sel = combo ? combo->GetCurSel() : -1;
        // Shows the formation selected in the combo, whether or not the team already plays it.
        if (sel >= 0 && sel < static_cast<int>(combo->Items().size()) && m_world.formationInfo)
            m_world.formationInfo(combo->Items()[static_cast<std::size_t>(sel)].data);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// Opens the player menu for a right-clicked row. A click on the pitch clears the selection, an
// empty row or blocked items swallow the click, and paths that are no player row go to the base
// class.
int CTeamFormationMain::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::MatchesStaticID(id, SStaticID {kFmField, 0})) {
        ClearFieldSelection();
        return 1;
    }
    bool field = false;
    CPane* rowMenu = nullptr;
    const std::uint32_t player = RowPlayerOf(id, field, &rowMenu);
    if (!IsRowPath(id))
        return CInrCtrl::OnChildRClicked(id, param);
    if (!player || !m_itemsEnabled)
        return 1;
    if (!IsHintDone(kHintMenuOpened))
        SetHintDone(kHintMenuOpened);
    // Has to come before the menu is shown: SelectPlayer closes open menus and resets m_menuOpen,
    // so a later call would close this menu at once. The field menu is also placed by the
    // selection made here.
    SelectPlayer(player);
    LogInfo("[CTeamFormationMain] menu of %u on the %s", player, field ? "field" : "list");
    if (field) {
        if (auto* menu = FindById<CTeamFormationFieldListItemMenu>(SStaticID {kFmField, kFieldMenuChild})) {
            menu->PlaceAtSelection();
            menu->Show(1, 0);
            // Remembered because OfferSwap refuses to open its popup while a menu is up.
            m_menuOpen = true;
        }
    } else if (rowMenu) {
        rowMenu->Show(1, 0);
        m_menuOpen = true;
    }
    // Done last, as the CloseFieldMenu inside SelectPlayer takes the dimming off every row.
    MarkMenuPlayer(player);
    return 1;
}

// Looks at the first three indices, so clicks on something inside a row count as the row's. The
// path [6, 7, 4, ...] is the field's row 4, [7, 1, k] a substitute's row and [8, 0, k] a
// reserve's.
bool CTeamFormationMain::IsRowPath(CPaneID* id)
{
    if (!id || CPaneID::Length(id) < 3)
        return false;
    const int list = CPaneID::GetIndex(id, 0), child = CPaneID::GetIndex(id, 1);
    return (list == kFmField && child == kFmFieldRows) || (list == kFmSubText && child == kFmSubListChild) ||
           (list == kFmReserveText && child == kFmReserveListChild);
}

// Returns the player of the row on the path, 0 for no row or an empty one. It sets field in either
// case, but writes rowMenu just for side-list rows: the field has a single shared menu, so callers
// must start their pointer at null.
std::uint32_t CTeamFormationMain::RowPlayerOf(CPaneID* id, bool& field, CPane** rowMenu)
{
    field = false;
    if (!IsRowPath(id))
        return 0;
    const int list = CPaneID::GetIndex(id, 0), child = CPaneID::GetIndex(id, 1), index = CPaneID::GetIndex(id, 2);
    if (list == kFmField) {
        field = true;
        auto* row = FindById<CTeamFormationFieldListItem>(SStaticID {kFmField, kFmFieldRows, index});
        return row ? row->PlayerId() : 0;
    }
    auto* row = FindById<CTeamFormationListItem>(SStaticID {list, child, index});
    if (!row)
        return 0;
    // The menu pointer is optional; the double-click handler passes null because it opens no menu.
    if (rowMenu)
        *rowMenu = row->GetChildByIndex(kRowMenu);
    return row->PlayerId();
}

int CTeamFormationMain::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    bool field = false;
    const std::uint32_t player = RowPlayerOf(id, field, nullptr);
    if (!IsRowPath(id))
        return CInrCtrl::OnChildDblClicked(id, param);
    if (!player || !m_itemsEnabled)
        return 1;
    // The player alone is selected, nothing stays marked, and the field's
    // drop area no longer follows anybody.
    SelectPlayer(player);
    ClearMarks();
    // SelectPlayer does not touch the focus. Left set, it would make the next SetFocusPlayer for
    // the same id return early, and the drop area would not come back.
    m_focus = 0;
    ShowFocusBoundary(false, 0);
    // Passing true opens the card whatever page the right pane shows, unlike the update in
    // SelectPlayer, which depends on the current page.
    UpdatePlayerCard(true);
    LogInfo("[CTeamFormationMain] card of %u opened", player);
    return 1;
}

// Dims all rows except the given player's; 0 gives every row the value 0 and so removes the
// dimming. It walks the children that exist, so the number of rows does not matter.
void CTeamFormationMain::MarkMenuPlayer(std::uint32_t player)
{
    const auto value = [player](std::uint32_t id) { return player == 0 || id == player ? 0 : kMenuDimAlpha; };
    if (CPane* rows = FindById<CPane>(SStaticID {kFmField, kFmFieldRows}))
        for (ZRef<CPane> const& c : rows->Children())
            if (auto* row = dynamic_cast<CTeamFormationFieldListItem*>(c.get()))
                row->MarkPlayer(value(row->PlayerId()));
    for (int list : {kFmSubText, kFmReserveText})
        if (CPane* l = FindById<CPane>(SStaticID {list, list == kFmSubText ? kFmSubListChild : kFmReserveListChild}))
            for (ZRef<CPane> const& c : l->Children())
                if (auto* row = dynamic_cast<CTeamFormationListItem*>(c.get()))
                    row->MarkPlayer(value(row->PlayerId()));
}

// Hides the field's menu and the menu of every side-list row, not just the one last opened, and
// lifts the dimming. It can be called when nothing is open, and SelectPlayer and SetFocusPlayer
// rely on that.
void CTeamFormationMain::CloseFieldMenu()
{
    m_menuOpen = false;
    if (CPane* menu = FindById<CPane>(SStaticID {kFmField, kFieldMenuChild}))
        menu->Show(0, 0);
    for (int list : {kFmSubText, kFmReserveText})
        if (CPane* l = FindById<CPane>(SStaticID {list, list == kFmSubText ? kFmSubListChild : kFmReserveListChild}))
            for (ZRef<CPane> const& row : l->Children())
                if (CPane* menu = row->GetChildByIndex(kRowMenu))
                    menu->Show(0, 0);
    // The players the menu dimmed show again.
    MarkMenuPlayer(0);
}

void CTeamFormationMain::SetDetailToggle(bool on)
{
    m_toggle = on;
    RefreshLists();
}

// Lists id and name of the formations, counting up from 1. It stops at the first gap: with ids 1,
// 2 and 4 the count is 3, id 3 is not found and just 1 and 2 are listed. Empty without a data
// store.
std::vector<std::pair<int, std::u16string>> CTeamFormationMain::FormationEntries() const
{
    std::vector<std::pair<int, std::u16string>> out;
    COBPermanentData const* store = m_world.data ? m_world.data : COBPermanentData::Published();
    if (!store)
        return out;
    const int n = static_cast<int>(store->m_formations.GetCount());
    for (int id = 1; id <= n; ++id) {
        OBFormation const* f = store->m_formations.Lookup(id);
        if (!f)
            break;
        out.emplace_back(id, ToU16String(f->name));
    }
    return out;
}

// Asks the server for another formation in the current set. The request carries the position code
// each player would take, found by applying the formation to the team for a moment and taking it
// back; the lasting change is made in ApplyEditReply.
void CTeamFormationMain::ChangeFormation(int formationId)
{
    INSTANTTEAM* team = Team();
    if (!m_initialised || !team)
        return;
    const int set = GetTacticSet();
    // Also stops the event that comes when the combo is set to the formation already in use.
    if (static_cast<std::uint32_t>(formationId) == team->TacticSets[set].formationId)
        return;
    COBPermanentData const* store = m_world.data ? m_world.data : COBPermanentData::Published();
    const int count = store ? static_cast<int>(store->m_formations.GetCount()) : 0;
    // Held to the formations there are: an id past the last names none.
    const int id = std::clamp(formationId, 1, std::max(count, 1));
    if (store && !store->m_formations.Lookup(id))
        return;
    CSendPacket out(kFormationEditMessage);
    WriteEditHeader(out, GameKind(), 1, kTmSetFormation);
    out.WriteU32(static_cast<std::uint32_t>(id));
    out.WriteU8(static_cast<std::uint8_t>(set));
    // The codes the players would take, from a trial copy; the team itself
    // changes when the reply comes.
    const std::uint32_t old = team->TacticSets[set].formationId;
    team->TacticSets[set].formationId = static_cast<std::uint32_t>(id);
    // The codes sent below are read from the players' PositionCodes, which this call derives from
    // the new id.
    team->ApplyFormationPositions(set, store);
    std::vector<std::pair<std::uint32_t, std::uint8_t>> codes;
    for (std::int32_t pid : team->Order)
        if (INSTANTPLAYER const* p = team->GetPlayer(static_cast<std::uint32_t>(pid)))
            codes.emplace_back(p->PlayerId, static_cast<std::uint8_t>(p->PositionCodes[set]));
    team->TacticSets[set].formationId = old;
    // Putting the id back is not enough, since the players still hold the trial codes; they are
    // derived again from the old formation. Nothing between the two calls may leave the function
    // early.
    team->ApplyFormationPositions(set, store);
    // The count is a single byte, so it is capped at 255, and the loop below has the same cap.
    // Both must stay equal or the reader would lose its place in the packet.
    out.WriteU8(static_cast<std::uint8_t>(std::min<std::size_t>(codes.size(), 255)));
    for (std::size_t i = 0; i < codes.size() && i < 255; ++i) {
        out.WriteU32(codes[i].first);
        out.WriteU8(codes[i].second);
    }
    SendEdit(out, false);
    // The whole screen waits for the formation reply.
    Enable(0);
}

// Builds the four entries of the stored-set combo. Each data value packs a command and a set as
// command * 16 + set: 417 is 26 * 16 + 1 and 434 is 27 * 16 + 2. Storing is offered for both sets,
// loading just for a set that has something in it.
std::vector<STacticComboEntry> CTeamFormationMain::TacticComboEntries() const
{
    COBLeagueContext const* league = League();
    // Tactics lie in groups of four: 0 to 3 are the live sets, 4 to 7 belong to set A and 8 to 11
    // to set B. A formation id of 0 in a group's first block means that nothing was stored there.
    auto stored = [&](int which) { return league && league->m_tactics[4 * which].formationId != 0; };
    std::vector<STacticComboEntry> out;
    out.push_back({Localized(u"세트 A 저장하기"), 417, true});
    out.push_back({Localized(u"세트 B 저장하기"), 418, true});
    for (int which = 1; which <= 2; ++which) {
        const bool on = stored(which);
        std::u16string text = Localized(which == 1 ? u"<font color=%s>세트 A 불러오기</font>"
                                                   : u"<font color=%s>세트 B 불러오기</font>");
        text = ReplaceFirst(text, u"%s", on ? u"4284440415" : u"lightgray");
        out.push_back({text, 432 + which, on});
    }
    return out;
}

// Runs a picked entry: checks it, asks before loading, sends the request and starts the animation.
// The stored or loaded data itself arrives with the reply.
void CTeamFormationMain::ChooseTacticCombo(int itemData)
{
    // Undoes the packing of TacticComboEntries: 433 gives command 27 and set 1.
    const int sub = itemData / 16, which = itemData % 16;
    if ((sub != kTmStoreSet && sub != kTmLoadSet) || (which != 1 && which != 2))
        return;
    // The combo still lists an entry that cannot be used, so the pick is refused here. The entries
    // are built anew, which takes the league's present state into account.
    for (STacticComboEntry const& e : TacticComboEntries())
        if (e.data == itemData && !e.enabled)
            return;
    // Loading replaces the current line-up, so it needs a yes; with no question hook set it is
    // refused. Storing goes ahead without asking.
    if (sub == kTmLoadSet) {
        std::u16string q = Localized(u"<font color='blue'>전술 세트 %c</font>를 불러오시겠습니까?");
        q = ReplaceFirst(q, u"%c", which == 1 ? u"A" : u"B");
        if (!m_world.ask || !m_world.ask(q))
            return;
    }
    CSendPacket out(kFormationEditMessage);
    WriteEditHeader(out, GameKind(), 1, static_cast<std::uint8_t>(sub));
    out.WriteU8(static_cast<std::uint8_t>(which));
    SendEdit(out, true);
    if (!IsHintDone(kHintSetSwitched))
        SetHintDone(kHintSetSwitched);
    if (CPane* picture = GetChildByIndex(kFmSetPicture))
        picture->Show(0, 0);
    if (auto* animation = GetChild<CImgCtrl>(kFmSetAnimation)) {
        animation->Show(1, 0);
        animation->PlayFrames();
    }
    // The two timers end differently: storing just hides the animation, loading goes back to
    // tactic set 0 first and hides it with a third timer.
    SetTimer(sub == kTmStoreSet ? kStoreAnimTimer : kLoadAnimTimer, sub == kTmStoreSet ? kStoreAnimMs : kLoadAnimMs,
             0);
}

// Rebuilds all three lists from the team and pushes them to the panes. It is the one place where
// the rows are made, so code that changes the team, mode, set, toggle or deck calls it afterwards.
// Statistics and decks are evaluated before the rows, because the rows take their results over.
void CTeamFormationMain::RefreshLists()
{
    INSTANTTEAM* team = Team();
    // Without a team the old rows are dropped too, so that no card of an earlier team stays on the
    // pitch.
    if (!team) {
        m_field.clear();
        m_subs.clear();
        m_reserve.clear();
        ShowTexts();
        return;
    }
    const int set = GetTacticSet();
    // Kept in a member for the whole refresh: CardFactsOf reads it for each card and need not walk
    // the panes every time.
    if (m_world.leagueSituation) {
        m_leagueSituation = m_world.leagueSituation();
    } else {
        CPaneMan* pm = CPaneMan::Published();
        m_leagueSituation = FormationLeagueSituation(pm ? pm->GetRoot() : nullptr, *CGameContext::GetInstance(), false);
    }
    // Needed before the rows are built, which would otherwise show statistics from before the last
    // edit.
    RecomputeFormationStats(*team);
    const std::uint8_t deck = EvaluateChosenDeck(*team);
    m_field = BuildFieldRows(*team, set, set, m_mode, m_toggle, deck, m_world.data);
    m_subs = BuildSideRows(*team, set, false, m_mode, m_toggle, deck);
    m_reserve = BuildSideRows(*team, set, true, m_mode, m_toggle, deck);
    // Players in training carry their record's timing.
    if (COBLeagueContext* league = League())
        for (STeamFormationInfo& row : m_reserve)
            if (row.PositionCodes[0] == ePOS_TRA)
                if (OBMMPlayer const* p = league->FindPlayer(row.PlayerId))
                    if (OBTrainingRecord const* current = FindCurrentTraining(*p)) {
                        // The record of his current training region, not
                        // whichever the map holds first.
                        row.training = *current;
                        // Turns the stored record into what a row shows: whether the training is
                        // timed, what remains of it and when it ends.
                        const STrainingProgress progress(*current);
                        row.trainingTimed = progress.timed ? 1 : 0;
                        row.trainingMatches = static_cast<std::int32_t>(progress.remaining);
                        row.trainingEnd = progress.end;
                    }
    auto listed = [&](std::uint32_t id) {
        for (auto const* rows : {&m_field, &m_subs, &m_reserve})
            for (STeamFormationInfo const& r : *rows)
                if (r.PlayerId == id)
                    return true;
        return false;
    };
    // A selected player who has left all three lists, for instance after a release, is forgotten
    // before the panes are redrawn; otherwise the right pane would go on asking for him.
    if (m_selected && !listed(m_selected))
        m_selected = 0;
    ShowTexts();
    RefreshRightPane();
    // The manage pane's kept players follow the line-up. The rows above
    // were built in the team's order: the squad is not arranged again
    // here, which would reorder the next fill's rows under the pointer.
    if (auto* locker = FindById<_PLockPlayerPane>(SStaticID {kFmManage, kFmManageLocker}))
        locker->ShowPlayers(KeptPlayers(*team, set));
}

TSelCtrl<SDeckCtrlData>* CTeamFormationMain::DeckList()
{
    return FindById<TSelCtrl<SDeckCtrlData>>(SStaticID {kFmManage, kFmManageDecks, kFmManageDeckList});
}

// Copies the list's first two decks into the team, activates them and returns the index of the
// chosen one, or kNoFormationDeck. It also updates the field's legend, so legend and rows come
// from the same evaluation.
std::uint8_t CTeamFormationMain::EvaluateChosenDeck(INSTANTTEAM& team)
{
    TSelCtrl<SDeckCtrlData>* decks = DeckList();
    auto* field = GetChild<CTeamFormationField>(kFmField);
    if (!decks) {
        if (field)
            field->ShowDeckInfo(nullptr, m_mode);
        return kNoFormationDeck;
    }
    // The team's deck slots are the list's decks in its order, so that a
    // player's result for slot k is his result for the list's deck k.
    auto const& items = decks->Items();
    // Both slots are written each time, an absent deck as an empty one, so that a deck taken off
    // the list does not go on working in the team.
    for (int k = 0; k < 2; ++k)
        team.Decks[k] = k < items.GetCount() && items[k] ? items[k]->deck : SDeck();
    // All the team's decks are activated, not just the chosen one: the choice decides what is
    // shown and not which decks count.
    team.ActivateDecks(m_world.data);
    const int chosen = decks->GetCurSel();
    // A selection counts when its index is 0 or 1 and an item stands behind it; anything else is
    // treated as no deck.
    const bool some = chosen >= 0 && chosen < 2 && chosen < items.GetCount() && items[chosen];
    if (field)
        field->ShowDeckInfo(some ? items[chosen].get() : nullptr, m_mode);
    return some ? static_cast<std::uint8_t>(chosen) : kNoFormationDeck;
}

// Puts the rows on screen for two kinds of layout: card rows get their facts and a place, plain
// text children get labels. It changes no team data, so it can be repeated after the children have
// been set up anew.
void CTeamFormationMain::ShowTexts()
{
    if (CTxtCtrl* caption = FindById<CTxtCtrl>(SStaticID {kFmCaption}))
        caption->SetText(DescribeField(), 1);
    // Layouts that give the lists as texts get one line per player; the
    // field list's rows stand on the pitch at their players' places.
    const int set = GetTacticSet();
    // Position name first, then the player's name, with the gap left to the caller: a space in
    // lists, a line break on the pitch. Names are escaped because the text control reads markup.
    auto label = [set](STeamFormationInfo const& r, char16_t const* gap) {
        return ToU16String(GetPositionName(r.PositionCodes[set], true)) + gap + EscapeMarkupText(r.Name.c_str());
    };
    auto lines = [&](std::vector<STeamFormationInfo> const& rows) {
        std::u16string out;
        for (STeamFormationInfo const& r : rows) {
            if (!out.empty())
                out += u"\n";
            out += label(r, u" ");
        }
        return out;
    };
    ShowListRows();
    if (CTxtCtrl* subs = FindById<CTxtCtrl>(SStaticID {kFmSubText}))
        subs->SetText(lines(m_subs), 1);
    if (CTxtCtrl* reserve = FindById<CTxtCtrl>(SStaticID {kFmReserveText}))
        reserve->SetText(lines(m_reserve), 1);
    INSTANTTEAM const* team = Team();
    // Rows that are cards get their card; plain texts get the label.
    std::vector<SFieldPoint> points;
    // points and keepers grow together, one entry per field row in the same order, so the crowding
    // result at k belongs to row k.
    std::vector<bool> keepers;
    if (team)
        for (STeamFormationInfo const& r : m_field) {
            const int code = r.PositionCodes[set];
            SFieldPoint p = RowPlaceOnField(static_cast<int>(team->TacticSets[set].formationId), code, 0, 0, m_world.data);
            // A card stands inside its row at an offset of its own, so crowding is judged from the
            // row's place and the card's place added together.
            const SFieldPoint in = CardPlaceInRow(team->TacticSets[set], r.slotIndex, 0, 0);
            points.push_back({p.x + in.x + 56, p.y + in.y + 47});
            keepers.push_back(code == 0);
        }
    const std::vector<SCrowding> crowding = CardCrowding(points, keepers);
    // The rows stand all over the pitch, but the list fitted itself to them
    // as they were loaded (all at its corner): it spans the field, so that
    // the mouse reaches every card.
    if (CPane* field = GetChildByIndex(kFmField))
        if (CPane* list = field->GetChildByIndex(kFmFieldRows)) {
            const PANERECT f = field->GetRect(), l = list->GetRect();
            // The list is only made larger: a list that already covers the field in both
            // directions keeps its rectangle.
            if (l.right - l.left < f.right - f.left || l.bottom - l.top < f.bottom - f.top)
                list->SetRect(0, l.left, l.top, l.left + (f.right - f.left), l.top + (f.bottom - f.top));
        }
    for (int k = 0; k < 11; ++k) {
        if (auto* row = FindById<CTeamFormationFieldListItem>(SStaticID {kFmField, kFmFieldRows, k})) {
            // Rows beyond the line-up are filled with an empty entry and the place (-1, -1), so
            // that a card from a fuller line-up does not stay behind.
            if (k >= static_cast<int>(m_field.size()) || !team) {
                row->Place(STeamFormationInfo(), SCardFacts(), SFormationSlots(), {-1, -1});
                continue;
            }
            STeamFormationInfo const& r = m_field[k];
            const PANERECT rect = row->GetRect();
            const SFieldPoint at =
                RowPlaceOnField(static_cast<int>(team->TacticSets[set].formationId), r.PositionCodes[set],
                                rect.right - rect.left, rect.bottom - rect.top, m_world.data);
            SCardFacts facts = CardFactsOf(r);
            facts.teammateAhead = crowding[static_cast<std::size_t>(k)].ahead;
            facts.teammateBehind = crowding[static_cast<std::size_t>(k)].behind;
            row->Place(r, facts, team->TacticSets[set], at);
            continue;
        }
        // Reached when row k is no card: the same path may hold a text child in a simpler layout,
        // or nothing.
        CTxtCtrl* item = FindById<CTxtCtrl>(SStaticID {kFmField, kFmFieldRows, k});
        if (!item)
            continue;
        if (k >= static_cast<int>(m_field.size()) || !team) {
            item->Show(0, 0);
            continue;
        }
        STeamFormationInfo const& r = m_field[k];
        SFormationSlots const& block = team->TacticSets[set];
        const PANERECT rect = item->GetRect();
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        SFieldPoint at = RowPlaceOnField(static_cast<int>(block.formationId), r.PositionCodes[set], w, h, m_world.data);
        // (-1, -1) means that the formation has no place for this code, so the label is hidden
        // instead of being drawn at a corner.
        if (at == SFieldPoint {-1, -1}) {
            item->Show(0, 0);
            continue;
        }
        // Checked because the index goes into an array of eleven slots; a player without a slot
        // stands at the formation's own place.
        if (r.slotIndex < 11) {
            // The offsets are stored unsigned but mean signed distances: 4294967291 is read as -5
            // and moves the label five to the left.
            at.x += static_cast<std::int32_t>(block.slots[r.slotIndex].a);
            at.y += static_cast<std::int32_t>(block.slots[r.slotIndex].b);
        }
        item->SetPosition(at.x, at.y, 0);
        item->SetText(label(r, u"\n"), 1);
        item->Show(1, 0);
    }
}

// Fills the visible rows of both side lists from their player lists. The server time is read once,
// so that all rows of one pass count their training time from the same moment.
void CTeamFormationMain::ShowListRows()
{
    SYSTEMTIME now {};
    GetServerTime(now);
    const int slot = m_world.roomSlot ? m_world.roomSlot() : kNotInRoomSlot;
    auto fill = [&](std::vector<STeamFormationInfo> const& rows, int first, auto path) {
        for (int k = 0; k < kFormationListRows; ++k) {
            auto* item = FindById<CTeamFormationListItem>(path(k));
            if (!item)
                continue;
            const int at = first + k;
            // Rows past the end are filled with an empty entry, which wipes the player they showed
            // before.
            if (at >= static_cast<int>(rows.size())) {
                item->Fill(STeamFormationInfo(), SCardFacts(), now);
                continue;
            }
            SCardFacts facts = CardFactsOf(rows[static_cast<std::size_t>(at)]);
            // A secondary room slot does not spend points here.
            facts.attributePoints = facts.attributePoints && !IsSecondaryRoomSlot(slot);
            item->Fill(rows[static_cast<std::size_t>(at)], facts, now);
        }
    };
    fill(m_subs, 0, [](int k) { return SStaticID {kFmSubText, kFmSubListChild, k}; });
    // Limits the scroll position for the present list length. If there were 8 rows, 12 reserves
    // would allow a top of 0 to 4, and 5 reserves just 0. Doing it here also corrects the position
    // after the list has become shorter.
    m_reserveTop = std::clamp(m_reserveTop, 0, std::max(0, static_cast<int>(m_reserve.size()) - kFormationListRows));
    fill(m_reserve, m_reserveTop, [](int k) { return SStaticID {kFmReserveText, kFmReserveListChild, k}; });
}

// Tags the substitutes and reserves who could play at the dragged player's position well enough,
// judged by their adaptability to his code in the current set. When nobody hovers, or the dragged
// player is not in the line-up, every tag goes back to 0.
void CTeamFormationMain::MarkSuitable(std::uint32_t dragged, bool hovering)
{
    INSTANTTEAM const* team = Team();
    INSTANTPLAYER const* p = hovering && team ? team->GetPlayer(dragged) : nullptr;
    const int code = p ? p->PositionCodes[GetTacticSet()] : ePOS_NONE;
    CPositionAdaptabilityMgr const* mgr = CPositionAdaptabilityMgr::GetInstance();
    bool changed = false;
    for (auto* rows : {&m_subs, &m_reserve})
        for (STeamFormationInfo& r : *rows) {
            // The order of the tests matters: code is compared and used only once a player and the
            // manager exist, and just codes below ePOS_SUB are places on the pitch.
            const int tag = p && mgr && code < ePOS_SUB && AdaptabilityPercent(*mgr, r, code) >= kSuitableAdaptability;
            changed = changed || tag != r.listTag;
            r.listTag = tag;
        }
    // Redrawn just when a tag has changed, because this is called again and again during a drag.
    if (changed)
        ShowListRows();
}

// The sum may leave the valid range for a moment; ShowListRows pulls it back before any row is
// read.
void CTeamFormationMain::ScrollReserve(int rows)
{
    m_reserveTop += rows;
    ShowListRows();
}

// True while a league play screen is open, or when there is neither a multi-play screen nor a
// direct match. With coopExcluded a co-op match is ruled out before the panes are looked at.
bool FormationLeagueSituation(CPane* root, CGameContext const& ctx, bool coopExcluded)
{
    if (coopExcluded && ctx.IsCoopMatch())
        return false;
    bool league = false, multi = false;
    if (root)
        root->WalkDepthFirst(false, [&](CPane* p) {
            league = league || IsMainScreenOf(EMainScreen::LeaguePlay, p);
            multi = multi || IsMainScreenOf(EMainScreen::MultiPlay, p);
            // Once a league screen has been seen the result is settled, so the multi-play flag
            // need not be completed.
            return league;
        });
    return league || (!multi && ctx.directMatch == 0);
}

// Gathers what a card shows beyond its row: news effects, captain and takers, points to spend and
// the deck mark. Everything is read from the team and the league record when called, so the cards
// are right as long as they are filled after those have changed.
SCardFacts CTeamFormationMain::CardFactsOf(STeamFormationInfo const& row) const
{
    SCardFacts f;
    const int set = GetTacticSet();
    f.tacticSet = set;
    // The league news count while a league match is what the screen
    // prepares.
    f.leagueSituation = m_leagueSituation;
    // Outside a league situation the board is not even fetched, and the news values keep their
    // defaults.
    if (SLeagueNewsBoard const* board = m_leagueSituation ? SLeagueNewsBoard::Published() : nullptr) {
        const auto id = static_cast<std::int32_t>(row.PlayerId);
        f.newsFatigue = board->SumFatigueEffect(id);
        f.newsCondition = board->SumConditionEffect(id);
        f.newsGrowth = board->HasGrowthEffect(id);
    }
    if (INSTANTTEAM const* team = Team()) {
        SFormationSlots const& block = team->TacticSets[set];
        // The test for 0 keeps an empty row from matching a block whose captain is not set.
        f.captain = row.PlayerId != 0 && block.roles[0] == row.PlayerId;
        f.takers = TakersOfBlock(block);
    }
    f.trainingBonus = row.TrainingBonus;
    // The mark of points worth spending: three or more, and room to raise.
    f.attributePoints = HasPointsToSpend(League(), row.PlayerId);
    // Guards the array of results: with no deck chosen the row's slot lies outside 0 and 1, and
    // the deck facts keep their defaults.
    if (row.deckSlot < 2) {
        SDeckResult const& d = row.DeckResults[row.deckSlot];
        f.deckMember = d.active != 0;
        f.deckMark = d.flag;
    }
    return f;
}

// Builds the caption from mode, formation name and the sizes of the three lists, for example a
// mode and name followed by (11/7/9). The name is left out when the team, the data store or the
// formation is not found.
std::u16string CTeamFormationMain::DescribeField() const
{
    static char16_t const* const modes[] = {u"기본", u"전술", u"관리"};
    std::u16string out = Localized(modes[std::clamp(m_mode, 0, 2)]);
    INSTANTTEAM const* team = Team();
    COBPermanentData const* store = m_world.data ? m_world.data : COBPermanentData::Published();
    if (team && store)
        if (OBFormation const* f = store->m_formations.Lookup(
                static_cast<std::int32_t>(team->TacticSets[GetTacticSet()].formationId)))
            out += u" " + ToU16String(f->name);
    out += u" (" + FormationNumberText(m_field.size()) + u"/" + FormationNumberText(m_subs.size()) + u"/" +
           FormationNumberText(m_reserve.size()) + u")";
    return out;
}

// Forgets both ids without touching a pane; SelectPlayer(0) is the call that also empties the
// panels and closes the menus.
void CTeamFormationMain::ClearSelection()
{
    m_selected = 0;
    m_focus = 0;
}

// Makes a player the selected one and brings all dependent panes along; 0 selects nobody. It
// closes the menus even when the same player is selected again, so a caller that opens a menu must
// do so afterwards.
void CTeamFormationMain::SelectPlayer(std::uint32_t id)
{
    // The swap popup belongs to the pair with the old selection, so it goes away just when the
    // selection changes.
    if (id != m_selected)
        CloseSwapPopup();
    m_selected = id;
    CloseFieldMenu();
    ShowLeftPanel(id);
    // A player picked shows in the information page (at once while that
    // page is open); none empties it.
    if (id != 0) {
        PTeamManageRight* right = RightPane();
        // True while the information page is open, so the card changes at once; on another page
        // the player is passed on without switching to it.
        UpdatePlayerCard(right && right->CurrentTab() == PTeamManageRight::kTabInfo);
    } else {
        ResetPlayerCard();
    }
    RefreshAdaptabilityGraph();
}

void CTeamFormationMain::ShowLeftPanel(std::uint32_t id)
{
    if (auto* left = GetChild<PTeamFormationLeftPlayer>(kFmLeftPanel))
        left->SetPlayer(id);
    if (auto* pentagon = GetChild<PTeamFormationMainPentagon>(kFmPentagon))
        pentagon->SetPlayer(id);
}

// Shows the player under the pointer. With nobody selected or focused he goes into the left panel;
// otherwise the left panel keeps its player and this one appears on the right for comparison. 0
// empties the same place.
void CTeamFormationMain::ShowPlayerPanel(std::uint32_t id)
{
    if (m_selected == 0 && m_focus == 0) {
        ShowLeftPanel(id);
        return;
    }
    // The player pointed at is compared with the one in the left panel.
    auto* left = GetChild<PTeamFormationLeftPlayer>(kFmLeftPanel);
    if (auto* right = GetChild<PTeamFormationRightPlayer>(kFmRightPanel)) {
        right->SetPlayer(id);
        // Each panel is told the other's player, so the two can show how each would do at the
        // other's position.
        if (left)
            right->ShowComparedPosition(left->PlayerId());
    }
    if (left)
        left->ShowComparedPosition(id);
    if (auto* pentagon = GetChild<PTeamFormationMainPentagon>(kFmPentagon))
        pentagon->Compare(id);
}

// Empties the panes but leaves m_selected and m_focus as they are; callers that want the selection
// gone must clear it as well.
void CTeamFormationMain::ClearPlayerPanels()
{
    if (auto* left = GetChild<PTeamFormationLeftPlayer>(kFmLeftPanel))
        left->SetPlayer(0);
    if (auto* right = GetChild<PTeamFormationRightPlayer>(kFmRightPanel))
        right->SetPlayer(0);
    if (auto* pentagon = GetChild<PTeamFormationMainPentagon>(kFmPentagon))
        pentagon->SetPlayer(0);
}

// Follows the mouse button: a press gives the player's id, moving with the button up gives 0.
// Losing the focus keeps the selection, so the left panel goes on showing the last pressed player.
void CTeamFormationMain::SetFocusPlayer(std::uint32_t id)
{
    // Important for more than speed: the field calls this with 0 at every mouse move without a
    // button, and going on would close an open player menu at the first movement.
    if (id == m_focus)
        return;
    m_focus = id;
    // A pressed player becomes the selected one and the left panel's.
    if (id && id != m_selected)
        m_selected = id;
    if (id)
        ShowLeftPanel(id);
    CloseFieldMenu();
    // The field's drop area and the adaptability graph follow the player.
    ShowFocusBoundary(id > 0, id);
    RefreshAdaptabilityGraph();
}

// Shows the area in which the pressed player's marker may be dropped, or hides it. The area is
// placed from three things that all have to exist: his position in the league record, the team's
// formation and the formation's boundary box.
void CTeamFormationMain::ShowFocusBoundary(bool on, std::uint32_t id)
{
    // In tactics mode the cards' tendency arrows rest while a player is
    // pressed, so that his drag is not taken for an arrow's.
    if (m_mode == kFormationModeTactics)
        for (int k = 0; k < 11; ++k)
            if (auto* row = FindById<CTeamFormationFieldListItem>(SStaticID {kFmField, kFmFieldRows, k}))
                if (CPane* card = row->Card())
                    if (CPane* arrow = card->GetChildByIndex(kCardArrow))
                        arrow->Enable(on ? 0 : 1);
    auto* area = FindById<CTeamFormationFieldListItemBoundary>(SStaticID {kFmField, kFmFieldArea});
    if (!area)
        return;
    // Hidden before the tests, so that each early return below leaves no area of an earlier player
    // on the field.
    area->Show(0, 0);
    COBLeagueContext* league = League();
    INSTANTTEAM* team = Team();
    OBMMPlayer const* p = on && id && league ? league->FindPlayer(id) : nullptr;
    COBPermanentData const* store = m_world.data ? m_world.data : COBPermanentData::Published();
    const int t = GetTacticSet();
    // Codes from ePOS_SUB up are off the pitch; such a player has no place to move and gets no
    // area.
    if (!p || !team || !store || p->GetPosition(t) >= ePOS_SUB)
        return;
    const int code = p->GetPosition(t);
    const int formation = static_cast<int>(team->TacticSets[t].formationId);
    const SFieldPoint at = RowPlaceOnField(formation, code, 0, 0, store);
    if (at == SFieldPoint {-1, -1})
        return;
    const tagRECT r = store->GetBoundaryBox(formation, code);
    area->SetUpForPlayer(id, r.left, r.top, r.right, r.bottom, at.x, at.y);
    area->Show(1, 0);
}

// Blocks or frees the line-up while a swap or move is under way. The flag stops menus and double
// clicks, the panes' own state stops drags, and a timer frees everything again in case no reply
// comes.
void CTeamFormationMain::EnablePlayerItems(bool on)
{
    m_itemsEnabled = on;
    // The cards and both side lists take no input meanwhile: a second swap
    // must not start while the first waits for its reply.
    CPane* field = GetChildByIndex(kFmField);
    for (CPane* items : {field ? field->GetChildByIndex(kFmFieldRows) : nullptr, GetChildByIndex(kFmSubText),
                         GetChildByIndex(kFmReserveText)})
        if (items)
            items->Enable(on ? 1 : 0);
    // Freeing also cancels the fallback timer; if it were left running, it would fire later and
    // free the items in the middle of the next swap.
    if (on)
        KillTimer(kItemsReenableTimer);
    else
        SetTimer(kItemsReenableTimer, kItemsReenableMs, 0);
}

// Finds a starter's visible row among the eleven. 0 names nobody, and testing it first keeps empty
// rows from matching.
CTeamFormationFieldListItem* CTeamFormationMain::FieldRowOf(std::uint32_t player)
{
    if (!player)
        return nullptr;
    for (int k = 0; k < 11; ++k)
        if (auto* row = FindById<CTeamFormationFieldListItem>(SStaticID {kFmField, kFmFieldRows, k}))
            if (row->PlayerId() == player && row->IsVisible())
                return row;
    return nullptr;
}

void CTeamFormationMain::BringCardToFront(std::uint32_t player)
{
    std::vector<CPane*> rows;
    for (int k = 0; k < 11; ++k)
        if (auto* row = FindById<CTeamFormationFieldListItem>(SStaticID {kFmField, kFmFieldRows, k}))
            rows.push_back(row);
    RaisePaneAmong(FieldRowOf(player), rows);
}

// Opens the swap popup for the selected player and the marker pointed at. Nothing opens for the
// player himself, while a menu is up, or for a player in training off the pitch.
void CTeamFormationMain::OfferSwap(CTeamFormationFieldListItemPos* marker)
{
    const std::int32_t id = marker ? marker->PlayerId() : 0;
    // Not while a player's management menu is open.
    if (m_selected == 0 || id <= 0 || static_cast<std::uint32_t>(id) == m_selected || m_menuOpen)
        return;
    if (!marker->OnPitch()) {
        INSTANTTEAM* team = Team();
        INSTANTPLAYER const* p = team ? team->GetPlayer(static_cast<std::uint32_t>(id)) : nullptr;
        if (p && p->PositionCodes[0] == ePOS_TRA)
            return;
    }
    CloseSwapPopup();
    ZRef<PChangePlayer> popup = new PChangePlayer();
    // Kept in m_swapPopup just after it has opened, so a failed attempt leaves no popup there.
    if (!popup->Open(this, marker))
        return;
    m_swapPopup = popup;
    LogInfo("[CTeamFormationMain] swap popup: %u with %d", m_selected, id);
}

PChangePlayer* CTeamFormationMain::SwapPopup() const
{
    // A popup that ended itself is gone.
    return m_swapPopup && m_swapPopup->GetPaneID() ? m_swapPopup.get() : nullptr;
}

// The member is emptied before the dialog ends, so a call that comes back here during EndDialog
// finds nothing to close; the local reference keeps the popup alive until it has finished.
void CTeamFormationMain::CloseSwapPopup()
{
    ZRef<PChangePlayer> popup = m_swapPopup;
    m_swapPopup = nullptr;
    if (popup && popup->GetPaneID())
        popup->EndDialog(-1);
}

bool CTeamFormationMain::CanSwap(std::uint32_t a, std::uint32_t b)
{
    INSTANTTEAM* team = Team();
    return team && CanSwapPlayers(GetTacticSet(), team->GetPlayer(a), team->GetPlayer(b), WorldTour());
}

void CTeamFormationMain::ClearMarks()
{
    MarkSuitable(0, false);
    RefreshLists();
}

// Sends the swap with the target first and the picked player second, the order that the writer's
// parameters ask for. The lists change when the kTmSwap reply arrives.
void CTeamFormationMain::SwapInLists(std::uint32_t picked, std::uint32_t target)
{
    CSendPacket out(kFormationEditMessage);
    WriteTargetFirstSwap(out, GameKind(), target, picked, static_cast<std::uint8_t>(GetTacticSet()));
    SendEdit(out, false);
}

namespace {

// The two rows trade places on the pitch and their cards trade places
// inside them, so each card ends where the other stood.
void GlideSwappedCards(CTeamFormationFieldListItem* a, CTeamFormationFieldListItem* b)
{
    if (!a || !b)
        return;
    // Both rectangles are taken before either row starts to move, because a row's own rectangle no
    // longer tells its old place once it glides.
    const PANERECT ra = a->GetRect(), rb = b->GetRect();
    a->GlideTo(rb.left, rb.top, kCardGlideMs);
    b->GlideTo(ra.left, ra.top, kCardGlideMs);
    // Rows without cards still change places; the second exchange is needed because each card has
    // its own offset inside its row.
    CPane* ca = a->Card();
    CPane* cb = b->Card();
    if (!ca || !cb)
        return;
    const PANERECT pa = ca->GetRect(), pb = cb->GetRect();
    ca->GlideTo(pb.left, pb.top, kCardGlideMs);
    cb->GlideTo(pa.left, pa.top, kCardGlideMs);
}

} // namespace

// Handles a drag over a player on the pitch. With query set it is still hovering and just the
// comparison is shown; without it the player was dropped, and a swap is sent if the rules allow
// one. It answers 1 in either case, as this marker takes the drag.
int CTeamFormationMain::DropOnPitchMarker(std::uint32_t source, bool sourceOnPitch, std::uint32_t target, bool query)
{
    INSTANTTEAM* team = Team();
    const int t = GetTacticSet();
    if (!query) {
        // The gesture counts as learnt as soon as the drop is made, even if the swap is then
        // refused.
        if (!IsHintDone(kHintPlayersSwapped))
            SetHintDone(kHintPlayersSwapped);
        if (sourceOnPitch) {
            ClearPlayerPanels();
            ShowFocusBoundary(false, 0);
        }
        INSTANTPLAYER const* S = team ? team->GetPlayer(source) : nullptr;
        INSTANTPLAYER const* T = team ? team->GetPlayer(target) : nullptr;
        const bool wt = m_world.worldTour && m_world.worldTour();
        // A refused swap ends here and leaves the comparison as it was.
        if (!S || !CanSwapPlayers(t, S, T, wt))
            return 1;
        // Two starters first glide to each other's places and the request follows by timer; a
        // player from a side list has no card on the pitch to glide, so his request goes out at
        // once.
        if (sourceOnPitch) {
            BeginFieldSwap(source, target);
        } else {
            CSendPacket out(kFormationEditMessage);
            WriteTargetFirstSwap(out, GameKind(), source, target, static_cast<std::uint8_t>(t));
            SendEdit(out, false);
        }
    }
    // The target is the player compared with the dragged one, on the
    // adaptability page as the line-up would be after the swap.
    SelectCompareTab();
    CompareAdaptability(source, target);
    ShowPlayerPanel(target);
    return 1;
}

// Starts the visible part of a swap and leaves the request to kSwapTimer. There is room for one
// waiting pair, so the items are blocked first: a second swap would overwrite the ids before they
// are sent.
void CTeamFormationMain::BeginFieldSwap(std::uint32_t source, std::uint32_t target)
{
    EnablePlayerItems(false);
    GlideSwappedCards(FieldRowOf(source), FieldRowOf(target));
    m_swapSource = source;
    m_swapTarget = target;
    SetTimer(kSwapTimer, kSwapDelayMs, 0);
}

// The same for a target in the side lists. 0 tells the caller that this marker does not take the
// drag: the target is in training, or the swap would change nothing. A drop that fails
// CanSwapPlayers still answers 1 but sends nothing.
int CTeamFormationMain::DropOnListMarker(std::uint32_t source, bool sourceOnPitch, std::uint32_t target, bool query)
{
    INSTANTTEAM* team = Team();
    const int t = GetTacticSet();
    INSTANTPLAYER const* S = team ? team->GetPlayer(source) : nullptr;
    INSTANTPLAYER const* T = team ? team->GetPlayer(target) : nullptr;
    if (T && T->PositionCodes[t] == ePOS_TRA)
        return 0;
    if (!sourceOnPitch && S && T) {
        const int a = S->PositionCodes[t], b = T->PositionCodes[t];
        // Two players off the pitch with the same code, say both substitutes, would trade equal
        // places; codes that differ, such as a substitute and a reserve, may be swapped.
        if (a >= ePOS_SUB && a <= 35 && b >= ePOS_SUB && b <= 35 && a == b)
            return 0;
    }
    if (!query) {
        if (!IsHintDone(kHintPlayersSwapped))
            SetHintDone(kHintPlayersSwapped);
        const bool wt = m_world.worldTour && m_world.worldTour();
        if (S && CanSwapPlayers(t, S, T, wt)) {
            CSendPacket out(kFormationEditMessage);
            WriteTargetFirstSwap(out, GameKind(), source, target, static_cast<std::uint8_t>(t));
            SendEdit(out, false);
        }
    }
    SelectCompareTab();
    ShowPlayerPanel(target);
    if (sourceOnPitch)
        CompareAdaptability(source, target);
    return 1;
}

// Moves a starter's marker within his area. It answers 0 when the distance is not allowed; for a
// player from a side list it answers 1 and does nothing.
int CTeamFormationMain::DropOnMoveArea(std::uint32_t source, bool sourceOnPitch, int dx, int dy, bool query)
{
    if (!sourceOnPitch)
        return 1;
    if (!query && !IsHintDone(kHintMarkerMoved))
        SetHintDone(kHintMarkerMoved);
    const int t = GetTacticSet();
    if (!CanMoveMarker(League(), Team(), t, source, dx, dy, m_world.data))
        return 0;
    // While the drag hovers, the answer is all that is wanted; blocking, gliding and storing
    // belong to the drop.
    if (query)
        return 1;
    EnablePlayerItems(false);
    // The card glides ahead of the server's answer. If none comes, the refresh of
    // kItemsReenableTimer puts it back at the stored offset.
    if (CTeamFormationFieldListItem* row = FieldRowOf(source))
        if (CPane* card = row->Card()) {
            const PANERECT r = card->GetRect();
            card->GlideTo(r.left + dx, r.top + dy, kCardGlideMs);
        }
    m_movePlayer = source;
    m_moveDx = dx;
    m_moveDy = dy;
    SetTimer(kMoveTimer, kSwapDelayMs, 0);
    return 1;
}

// Ends what other methods began: delayed swaps and moves are sent, animations hidden and blocked
// items freed. Each one-shot timer is killed in its case or by the call made there.
void CTeamFormationMain::OnTimer(std::int32_t id, std::uint32_t value)
{
    switch (id) {
    case kReserveRefreshTimer:
        // The training times left move on.
        ShowListRows();
        return;
    case kSwapTimer: {
        KillTimer(kSwapTimer);
        INSTANTTEAM* team = Team();
        // The players are looked up again, because the team may have changed between the drop and
        // this tick; if one is gone, nothing is sent.
        if (team && team->GetPlayer(m_swapSource) && team->GetPlayer(m_swapTarget)) {
            CSendPacket out(kFormationEditMessage);
            WriteDelayedSwap(out, GameKind(), m_swapSource, m_swapTarget, static_cast<std::uint8_t>(GetTacticSet()));
            SendEdit(out, false);
        }
        m_swapSource = m_swapTarget = 0;
        // Clears the selection and the panels; the items stay blocked until the reply or the
        // fallback timer frees them.
        SelectPlayer(0);
        return;
    }
    case kMoveTimer: {
        KillTimer(kMoveTimer);
        COBLeagueContext* league = League();
        const int t = GetTacticSet();
        if (league && league->FindPlayer(m_movePlayer)) {
            // A player for whom no slot is found gives a negative index, which is raised to 0 to
            // fit the packet's unsigned byte.
            const int slot = std::max(0, league->GetTacticSlotIndex(m_movePlayer, t, m_world.data));
            CSendPacket out(kFormationEditMessage);
            WriteMarkerMove(out, GameKind(), static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(slot),
                            m_movePlayer, m_moveDx, m_moveDy);
            SendEdit(out, false);
        }
        m_movePlayer = 0;
        return;
    }
    case kItemsReenableTimer:
        // No reply came for the swap or move: the items work again.
        LogInfo("[CTeamFormationMain::OnTimer] no team-edit reply, player items enabled again");
        // Also kills this timer. The refresh after it returns cards that had glided to the places
        // the team still holds.
        EnablePlayerItems(true);
        RefreshLists();
        return;
    case kStoreAnimTimer:
    case kLoadAnimEndTimer:
        KillTimer(id);
        if (CPane* animation = GetChildByIndex(kFmSetAnimation))
            animation->Show(0, 0);
        return;
    case kLoadAnimTimer:
        KillTimer(id);
        // The first timer switches to set 0, the main tactic, and the animation stays up for a
        // further kLoadAnimEndMs over the refilled slots.
        SetTimer(kLoadAnimEndTimer, kLoadAnimEndMs, 0);
        FillTacticSlots(0);
        return;
    default: CInrCtrl::OnTimer(id, value); return;
    }
}

// Sends the set-piece takers of tactic set 0 and, for each starter, the value in his SlotValue.
// The same values are gathered in a STakersBody, so that the log shows exactly what was sent.
void CTeamFormationMain::SendKickTakers()
{
    INSTANTTEAM const* team = Team();
    if (!team)
        return;
    CSendPacket takers(kFormationEditMessage);
    WriteEditHeader(takers, GameKind(), 1, kTmKickTakers);
    SFormationSlots const& s = team->TacticSets[0];
    STakersBody logged;
    // captain, left, right, free kick, penalty as the block holds them
    int k = 0;
    // The packet's order differs from the block's: the captain stands at index 0, penalty at 1,
    // free kick at 2, left at 3 and right at 4, hence 0, 3, 4, 2, 1.
    for (int role : {0, 3, 4, 2, 1}) {
        takers.WriteU32(s.roles[role]);
        logged.takers[k++] = s.roles[role];
    }
    for (std::int32_t pid : team->Order)
        if (INSTANTPLAYER const* p = team->GetPlayer(static_cast<std::uint32_t>(pid));
            p && p->PositionCodes[0] < ePOS_SUB) {
            takers.WriteU32(p->PlayerId);
            takers.WriteU32(p->SlotValue);
            logged.markers.emplace_back(p->PlayerId, p->SlotValue);
        }
    // A zero id closes the list of pairs, as no count was written before it.
    takers.WriteU32(0);
    char name[128] = "";
    WideToUtf8(team->TeamName.c_str(), name, sizeof name);
    LogTakers(true, static_cast<int>(team->TeamId), name, logged);
    SendEdit(takers, false);
}

int CTeamFormationMain::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (param == kFormationSendTakersCommand) {
        SendKickTakers();
        return 1;
    }
    if (param == kFormationNextHintCommand) {
        StartGuide(false);
        return 1;
    }
    return CInrCtrl::OnChildMenuCommand(id, param);
}

// Arranges the line-up automatically for the current set. Unlike the other edits it changes the
// team here at once, and then sends the whole team and its takers so that the server follows.
void CTeamFormationMain::BestPosition()
{
    INSTANTTEAM* team = Team();
    if (!team)
        return;
    const int set = GetTacticSet();
    // Checked before anything is changed, so a squad that is too small leaves the line-up as it
    // was and just shows the message.
    if (!HasSubstitutesFor(*team, set)) {
        if (m_world.tell)
            m_world.tell(Localized(kTmTooFewSubstitutes));
        return;
    }
    // Nothing is sent when the arrangement reports no success.
    if (team->ArrangeSquad(true, set, m_world.data)) {
        SendTeamSave();
        SendKickTakers();
    }
}

// Asks to reset all slots of the current set with a single request, either their offsets or their
// instructions. The values are zeroed when the reply comes back with kAllSlots.
void CTeamFormationMain::ResetSlots(bool offsets)
{
    const auto set = static_cast<std::uint8_t>(GetTacticSet());
    const std::vector<std::uint8_t> b = offsets ? BuildSlotOffsetBody(GameKind(), 1, set, kAllSlots)
                                                : BuildSlotInstructionBody(GameKind(), 1, set, kAllSlots);
    CSendPacket out(kFormationEditMessage);
    out.WriteBytes(b.data(), static_cast<std::uint32_t>(b.size()));
    SendEdit(out, false);
}

// Sends the whole team and waits for the reply. Map entries without a player are skipped; the
// overload below sends whatever list it is given.
void CTeamFormationMain::SendTeamSave()
{
    INSTANTTEAM* team = Team();
    if (!team)
        return;
    std::vector<INSTANTPLAYER const*> players;
    for (auto const& e : team->Players)
        if (e.value)
            players.push_back(&e.value->value);
    SendTeamSave(players, true);
}

void CTeamFormationMain::SendTeamSave(std::vector<INSTANTPLAYER const*> const& players, bool awaited)
{
    INSTANTTEAM* team = Team();
    if (!team)
        return;
    CSendPacket out(kFormationEditMessage);
    WriteEditHeader(out, GameKind(), 1, kTmSaveTeam);
    WriteTeamList(out, *team, players);
    SendEdit(out, awaited);
}

// Updates m_startersReady and the warning, and returns the result. It runs at opening and after
// replies that can change the line-up, so the warning does not outlast its cause.
bool CTeamFormationMain::RunStartersCheck()
{
    INSTANTTEAM* team = Team();
    const bool worldTour = m_world.worldTour && m_world.worldTour();
    // Without a team there is nothing to warn about.
    m_startersReady = !team || AreTeamStartersReady(*team, GetTacticSet(), worldTour);
    if (CPane* warning = GetChildByIndex(kFmStartersWarning))
        warning->Show(m_startersReady ? 0 : 1, 0);
    return m_startersReady;
}

// Reads one bit of the hint record. As it is false without a league, callers then mark and send
// the gesture each time it is made.
bool CTeamFormationMain::IsHintDone(std::uint32_t bit) const
{
    FreeData const* r = m_world.hintRecord ? m_world.hintRecord() : nullptr;
    // Without a league context the hints read as not done.
    if (!League())
        return false;
    return HasFormationMark(r, bit);
}

// Adds a bit to the marks already set. The new record is stored on the client before it is sent,
// so the next IsHintDone sees it without waiting for an answer.
void CTeamFormationMain::SetHintDone(std::uint32_t bit)
{
    FreeData const* r = m_world.hintRecord ? m_world.hintRecord() : nullptr;
    const FreeData next = WithFormationMarks(r, bit);
    if (m_world.storeHintRecord)
        m_world.storeHintRecord(next);
    CSendPacket out(kFormationHintMessage);
    next.Write(out);
    FormationSend(this, out);
}

CTeamFormationGuide* CTeamFormationMain::Guide() { return GetChild<CTeamFormationGuide>(kFmGuide); }

void CTeamFormationMain::StartGuide(bool firstStart)
{
    if (CTeamFormationGuide* guide = Guide()) {
        guide->SetFirstStart(firstStart);
        guide->Start();
    }
}

namespace {

// The item rules' boxes are the screen's; the facts are the user's own.
class CFormationItemHost final : public CLeagueItemHost {
public:
    // Keeps a reference to the screen's hooks and not a copy, so a host must not outlive the
    // screen; it is made as a local for one item use or result.
    explicit CFormationItemHost(SFormationWorld const& world) : m_world(world) {}
    void Message(std::u16string const& text) override
    {
        if (m_world.tell)
            m_world.tell(text);
    }
    // With no question hook set the answer is no, so an item that needs consent is not used.
    bool Confirm(std::u16string const& text) override { return m_world.ask && m_world.ask(text); }
    // Uses the special question window when one is registered, and falls back to the plain yes or
    // no box.
    bool ConfirmForPlayer(std::u16string const& text, std::uint32_t player, int number) override
    {
        if (FExpTransformationAsker ask = GetExpTransformationAsker())
            return ask(player, number, text);
        return Confirm(text);
    }

private:
    SFormationWorld const& m_world;
};

} // namespace

// Uses an item on the selected player. The rules in TmUseItem decide from a context gathered here
// and may ask the user; the request goes out when they agree. 0 means the rules did not handle the
// item, 1 that it was dealt with, whether sent or declined.
int CTeamFormationMain::OnUseItem(int itemCode, int count)
{
    const auto code = static_cast<std::uint32_t>(itemCode);
    STmItemContext c;
    c.gameType = GameKind();
    c.coopMatch = c.gameType == kCoopGameType;
    c.standalone = true;
    c.selected = m_selected;
    // Just one side is filled, the user's own team: no opponent is present on this screen.
    c.side0 = Team();
    const int slot = m_world.roomSlot ? m_world.roomSlot() : kNotInRoomSlot;
    c.guestMember = IsSecondaryRoomSlot(slot);
    // The difficulty item is refused in cup games (game kind 1) as in
    // multi-play rooms.
    c.singleCupMatch = c.gameType == kCupGameKind;
    // Called after the screen's own facts are in place, so the hook adds to them and can replace a
    // value.
    if (m_world.itemRoomFacts)
        m_world.itemRoomFacts(c);
    COBPermanentData const* data = m_world.data ? m_world.data : COBPermanentData::Published();
    c.feature47 = data && data->Feature(kFeatureWorldElevenTransfer);
    CFormationItemHost fallback(m_world);
    ITmItemHost& host = m_world.itemHost ? *m_world.itemHost : fallback;
    const STmItemUse use = TmUseItem(code, c, host);
    if (!use.result)
        return 0;
    // The item was recognised but not used, for example because the user declined; nothing is
    // sent.
    if (use.cleared) {
        LogInfo("[CTeamFormationMain] item %u not used", code);
        return 1;
    }
    // At least one is used: a count of 0 or below becomes 1, which also keeps a negative number
    // from turning into a huge unsigned one.
    const std::vector<std::uint8_t> body = BuildItemUseBody(code, count > 0 ? static_cast<std::uint32_t>(count) : 1,
                                                            false, use.appended);
    CSendPacket out(kItemUseMessage);
    out.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    FormationSend(this, out, kItemUseMessage, kTrainingReturnTimeoutMs);
    LogInfo("[CTeamFormationMain] item %u used on %u (89)", code, m_selected);
    return 1;
}

// Applies the server's answer to an item use. The shared rules change the team, the league record
// is brought into line, and the flags of the result decide what to send, show and refresh.
int CTeamFormationMain::ApplyItemResult(int itemCode, CInPacket& reply)
{
    INSTANTTEAM* team = Team();
    COBLeagueContext* league = League();
    const auto code = static_cast<std::uint32_t>(itemCode);
    CFormationItemHost fallback(m_world);
    ITmItemHost& host = m_world.itemHost ? *m_world.itemHost : fallback;
    STmItemResult r;
    // The answer has a different length for each item, so a short one shows up as an exception; it
    // is logged, and the steps after it are skipped.
    try {
        std::vector<INSTANTTEAM*> copies;
        if (team)
            copies.push_back(team);
        r = TmApplyItemResult(code, reply, copies, host);
    } catch (ZException const&) {
        LogError("[CTeamFormationMain::OnItemUseResult] short reply for item %d", itemCode);
        return 1;
    }
    if (!r.result)
        return 0;
    // The league record takes what the answer changed in the team.
    if (league)
        TmMirrorItemAnswer(league->m_squad, team, code, r.player);
    // The uses after which nobody stays selected on this screen.
    static constexpr std::uint32_t kClearingItems[] = {88000,  110100, 470100, 470110, 470120,
                                                       470200, 470300, 470310, 470400, 470600};
    const bool clear = std::find(std::begin(kClearingItems), std::end(kClearingItems), code) != std::end(kClearingItems);
    // This item is not in the clearing list: its clearing and its message both depend on the
    // player being found in the league record.
    if (code == 610700) {
        // Told only for a player of the league record.
        r.message.clear();
        if (LeaguePlayer(league, r.player)) {
            ClearAfterItem();
            r.message = ReplaceFirst(Localized(u"<font color='blue'>%s</font> 선수의 능력치가 재분배 되었습니다."),
                                     u"%s", PlayerName(r.player));
        }
    }
    if (r.send179) {
        CSendPacket report(kUniformCardReportMessage);
        FormationSend(this, report);
    }
    if (r.uniformResult && m_world.uniformCardResult)
        m_world.uniformCardResult(r.uniformResult->first, r.uniformResult->second);
    // The rows are rebuilt before the save and the message, so the lists already show the new
    // values when the message box opens.
    if (r.refreshOwn)
        RefreshLists();
    if (r.sendSaveTeam)
        SendTeamSave();
    if (!r.message.empty() && m_world.tell)
        m_world.tell(r.message);
    // Comes last, because it drops the selection and rebuilds the lists once more.
    if (clear)
        ClearAfterItem();
    LogInfo("[CTeamFormationMain] item %u answered", code);
    return 1;
}

// SelectPlayer leaves the focus alone, so it is cleared here; otherwise ShowPlayerPanel would go
// on treating pointed-at players as a comparison.
void CTeamFormationMain::ClearAfterItem()
{
    SelectPlayer(0);
    m_focus = 0;
    ClearMarks();
}

namespace {

// Runs a message's reader; a body cut short is logged and drops the rest.
template <class F>
void ReadGuarded(int type, F&& read)
{
    try {
        read();
    } catch (ZException const&) {
        LogError("[CTeamFormationMain::OnPacket] short message %d", type);
    }
}

} // namespace

// Lets the children read a message first and then handles it for the screen. The result tells the
// caller whether the message was taken: some cases answer 0 although they acted on it, and unknown
// types return the children's answer.
int CTeamFormationMain::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    const int handled = CInrCtrl::OnPacket(type, packet);
    // The base class may have moved the read position while passing the packet on; without the
    // reset the readers below would start in the middle of the body.
    packet.SetReadPos(start);
    switch (type) {
    case 116:
    case 117:
        // The local user is rebuilt before the lists, which read the team that this renews.
        RebuildLocalUser();
        RefreshLists();
        RefreshShownPlayerFromLeague();
        return 0;
    case 345:
    case 348:
        RebuildLocalUser();
        RefreshLists();
        return 0;
    case 136:
        // The active deck changed: the rows and the selected player's card.
        RefreshLists();
        if (m_selected)
            UpdatePlayerCard(false);
        return 0;
    case 184:
    case 223:
        RefreshLists();
        return 0;
    case 89:
        ReadGuarded(89, [&] { OnItemPool(packet); });
        return 0;
    case 167:
        ReadGuarded(167, [&] { OnPlayerReply(packet); });
        // Runs even after a message that was cut short, as part of it may already have been
        // applied.
        RunStartersCheck();
        return 1;
    case kTrainingReturnReply:
        ReadGuarded(340, [&] { OnTrainingReturned(packet); });
        return 0;
    case kTrainingReportMessage:
        ReadGuarded(341, [&] { ShowTrainingReport(packet, m_world.trainingReport); });
        return 0;
    case 141:
        ReadGuarded(141, [&] {
            // Fatigue reset by the server: one player, or all for 0.
            const std::uint32_t id = packet.ReadU32();
            if (INSTANTTEAM* team = Team())
                for (auto& e : team->Players)
                    if (e.value && (id == 0 || e.value->value.PlayerId == id))
                        e.value->value.Status.fatigue = 0;
            // After the change the rows are rebuilt, the team is saved, and the answer goes out
            // after the save.
            RefreshLists();
            SendTeamSave();
            CSendPacket after(kFatigueResetAnswer);
            FormationSend(this, after);
            RunStartersCheck();
            SelectInfoTab(PTeamManageRight::kTabAllPlayers);
        });
        return 0;
    case 241:
        ReadGuarded(241, [&] {
            const std::u16string text = ToU16String(packet.ReadString());
            TellModeless(text);
            if (m_world.conditionAdjustment)
                m_world.conditionAdjustment(this);
        });
        return 1;
    default: break;
    }
    if (type != kFormationEditReply)
        return handled;
    // A short reply ends the handling of that reply but not of the packet: the starters check
    // below still runs on whatever state is there.
    try {
        ApplyEditReply(packet);
    } catch (ZException const&) {
        LogError("[CTeamFormationMain::OnPacket] short team-edit reply");
    }
    // Whatever the reply was, the starters check runs again.
    RunStartersCheck();
    return 1;
}

// Prefers the box that does not block; with that hook unset the ordinary message box is used, so
// the text is not lost.
void CTeamFormationMain::TellModeless(std::u16string const& text)
{
    if (m_world.tellModeless)
        m_world.tellModeless(text);
    else if (m_world.tell)
        m_world.tell(text);
}

void CTeamFormationMain::RebuildLocalUser()
{
    if (m_world.rebuildLocalUser)
        m_world.rebuildLocalUser();
}

// Looks for a name in the team, then the league record, then the data store, and falls back to the
// id as a number. Stored names are escaped, because the result is put into texts with font markup.
std::u16string CTeamFormationMain::PlayerName(std::uint32_t id) const
{
    if (INSTANTTEAM* team = Team())
        if (INSTANTPLAYER const* p = team->GetPlayer(id); p && !p->Name.IsEmpty())
            return EscapeMarkupText(p->Name.c_str());
    COBPermanentData const* store = m_world.data ? m_world.data : COBPermanentData::Published();
    if (OBMMPlayer const* p = LeaguePlayer(League(), id); p && !p->displayName.IsEmpty())
        return EscapeMarkupText(p->displayName.c_str());
    if (store)
        return EscapeMarkupText(store->GetPlayerDisplayName(static_cast<std::int32_t>(id)).c_str());
    return FormationNumberText(id);
}

// Reads the item pool's four state words and what follows for the given kind. Kinds 5 and 6 are
// just read and logged; kind 7 answers an item use.
void CTeamFormationMain::OnItemPool(CInPacket& in)
{
    std::uint32_t state[4];
    for (std::uint32_t& v : state)
        v = in.ReadU32();
    // Copied after all four are read, so a short message leaves the old state whole.
    std::copy(state, state + 4, m_itemPool);
    const std::uint8_t kind = in.ReadU8();
    if (kind == 5 || kind == 6) {
        in.ReadU32();
        in.ReadU32();
        in.ReadU8();
        LogInfo("recv ITEMPOOL_ACTIVATE_PLAYER_ITEM");
    } else if (kind == 7) {
        const std::uint32_t code = in.ReadU32();
        in.ReadU32();
        // Read as signed, since a negative value means that the use failed: 4294967295 becomes -1
        // and no result is read after it.
        const auto result = static_cast<std::int32_t>(in.ReadU32());
        // The adaptability graph (190100) and the info pane's first tab
        // (610500, 610600, 690700) live in the right-hand pane.
        LogInfo("[CTeamFormationMain] item pool: item %u used (%d)", code, result);
        // These refreshes depend on the item's code alone and happen whether or not the use went
        // through.
        if (code == 190100)
            RefreshAdaptabilityGraph();
        else if (code == 610500 || code == 610600 || code == 690700)
            SelectInfoTab(PTeamManageRight::kTabAllPlayers);
        // A use that went through carries the screen's result after it.
        if (result >= 0)
            ApplyItemResult(static_cast<int>(code), in);
    }
}

// Handles replies about players by their kind: 13 for contract renewals, 17 for releases and 18
// for a plain rebuild. Other kinds are ignored.
void CTeamFormationMain::OnPlayerReply(CInPacket& in)
{
    const std::uint8_t kind = in.ReadU8();
    switch (kind) {
    case 13: {
        // A count beyond the data ends the reading; the entries read stand.
        const SRenewalResult result =
            CollectRenewals(ReadRenewalReply(in), [this](std::u16string const& text) { TellModeless(text); });
        if (!result.renewals.empty() && m_world.renewal)
            m_world.renewal(result);
        SelectInfoTab(PTeamManageRight::kTabAllPlayers);
        return;
    }
    case 17: {
        // Done before the squad is looked at, so that no pane keeps showing a player who has just
        // left.
        SelectPlayer(0);
        std::u16string text = ToU16String(in.ReadString());
        // An empty text means success, and the screen supplies its own wording; any other text is
        // shown as it came and the line-up is left alone.
        if (text.empty()) {
            text = Localized(u"선수를 방출했습니다.");
            if (INSTANTTEAM* team = Team()) {
                // The release may have left a hole among the starters, so the squad is arranged
                // again and the result sent to the server in the team's order.
                team->ArrangeSquad(true, 0, m_world.data);
                std::vector<INSTANTPLAYER const*> players;
                for (std::int32_t id : team->Order)
                    if (INSTANTPLAYER const* p = team->GetPlayer(static_cast<std::uint32_t>(id)))
                        players.push_back(p);
                CSendPacket out(kTeamResendMessage);
                WriteTeamList(out, *team, players);
                FormationSend(this, out);
            }
            COBLeagueContext* league = League();
            // Chooses the wording for a squad that is now empty, which the team's own list would
            // not tell if there is no team.
            if (league && league->m_squad.IsEmpty())
                text = Localized(u"모든 선수를 방출했습니다.");
        }
        TellModeless(text);
        RefreshAdaptabilityGraph();
        return;
    }
    case 18:
        RebuildLocalUser();
        RefreshLists();
        return;
    default: return;
    }
}

// A player id other than 0 names the one who came back; 0 is followed by a text to show instead.
void CTeamFormationMain::OnTrainingReturned(CInPacket& in)
{
    const std::uint32_t player = in.ReadU32();
    if (player != 0)
        TellModeless(ReplaceFirst(Localized(u"%s 선수를 복귀시켰습니다."), u"%s", PlayerName(player)));
    else
        TellModeless(ToU16String(in.ReadString()));
}

// Asks whether to call a player back from training and sends the request on a yes. True means that
// the request went out; the player changes when the reply arrives.
bool CTeamFormationMain::AskTrainingReturn(std::uint32_t player)
{
    INSTANTTEAM* team = Team();
    INSTANTPLAYER const* p = team ? team->GetPlayer(player) : nullptr;
    // Just players with the training code in set 0 can be called back; for anybody else no
    // question is shown.
    if (!p || p->PositionCodes[0] != ePOS_TRA)
        return false;
    const std::u16string question = ReplaceFirst(
        Localized(u"훈련 도중에 복귀하면  <font color=red>훈련성과</font>를 받을 수 없으며,\n<font "
                  u"color=red>훈련비용</font>은 반환되지 않습니다.\n\n<font color=blue>%s</font> 선수를 "
                  u"복귀시키겠습니까?"),
        u"%s", PlayerName(player));
    if (!m_world.ask || !m_world.ask(question))
        return false;
    CSendPacket out(kTrainingReturnMessage);
    out.WriteU32(player);
    FormationSend(this, out, kTrainingReturnReply, kTrainingReturnTimeoutMs);
    return true;
}

// Applies a team-edit reply to the team and the league record, which must be changed together, as
// different panes read them. Either may be null, so each write is tested. Most cases read the
// whole body before they write, so that a short packet changes nothing, and then check the set
// number before it is used as an index.
void CTeamFormationMain::ApplyEditReply(CInPacket& in)
{
    INSTANTTEAM* team = Team();
    COBLeagueContext* league = League();
    const std::uint8_t sub = in.ReadU8();
    LogInfo("[CTeamFormationMain] team-edit reply %d", sub);
    switch (sub) {
    case kTmSetPosition: {
        in.ReadU32();
        const std::uint32_t id = in.ReadU32();
        const std::uint16_t code = in.ReadU16();
        // The one code goes into every entry, the stored sets included, so the player has the same
        // position in whichever set is loaded.
        if (OBMMPlayer* p = LeaguePlayer(league, id))
            for (std::uint16_t& c : p->positions)
                c = code;
        if (INSTANTPLAYER* p = team ? team->GetPlayer(id) : nullptr) {
            for (std::int16_t& c : p->PositionCodes)
                c = static_cast<std::int16_t>(code);
            // PositionCode repeats the low byte of the first set's code and has to follow whenever
            // that one changes.
            p->PositionCode = code & 0xFF;
        }
        RefreshLists();
        SendTeamSave();
        return;
    }
    case kTmKickTakers: {
        in.ReadU32();
        const STakersBody body = ReadTakersBody(in);
        // One loop for both copies: a null pointer stands for the copy that does not exist.
        for (SFormationSlots* block : {team ? &team->TacticSets[0] : nullptr, league ? &league->m_tactics[0] : nullptr})
            if (block)
                StoreTakers(*block, body);
        char name[128] = "";
        if (team)
            WideToUtf8(team->TeamName.c_str(), name, sizeof name);
        LogTakers(false, team ? static_cast<int>(team->TeamId) : 0, name, body);
        // Markers who are no longer in the team are skipped; the others take the target stored in
        // SlotValue.
        for (auto const& [marker, target] : body.markers)
            if (INSTANTPLAYER* p = team ? team->GetPlayer(marker) : nullptr)
                p->SlotValue = target;
        RefreshLists();
        return;
    }
    case kTmCondition: {
        in.ReadU32();
        // The second argument, 5, is the size of one entry: 4 bytes of id and 1 of condition.
        const std::uint32_t n = in.ReadBoundedCount(2, 5);
        // Gathered first and applied afterwards: a body that ends early throws before any player
        // has been changed.
        std::vector<std::pair<std::uint32_t, std::uint8_t>> values;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t id = in.ReadU32();
            values.emplace_back(id, in.ReadU8());
        }
        for (auto const& [id, condition] : values)
            if (INSTANTPLAYER* p = team ? team->GetPlayer(id) : nullptr)
                p->Status.condition = condition;
        RefreshLists();
        return;
    }
    case kTmCopyTactic: {
        const STacticCopyBody body = ReadTacticCopyBody(in);
        const std::uint8_t set = body.set;
        // There are four live sets, 0 to 3; a higher number would write outside both arrays.
        if (set > 3)
            return;
        for (auto const& [id, code] : body.codes) {
            OBMMPlayer* p = LeaguePlayer(league, id);
            if (!p)
                continue;
            p->positions[set] = code;
            // The team follows the league record and takes its value; a player unknown to the
            // league was already skipped above.
            if (INSTANTPLAYER* q = team ? team->GetPlayer(id) : nullptr)
                q->PositionCodes[set] = static_cast<std::int16_t>(p->positions[set]);
        }
        SFormationSlots const& block = body.block;
        if (league)
            league->m_tactics[set] = block;
        if (team)
            team->TacticSets[set] = block;
        // Shows the set that was just written and makes it current.
        FillTacticSlots(set);
        RefreshLists();
        return;
    }
    case kTmSwapTactics: {
        const std::uint8_t a = in.ReadU8(), b = in.ReadU8();
        // An entry is 8 bytes: the id and one 16-bit code for each of the two sets.
        const std::uint32_t n = in.ReadBoundedCount(2, 8);
        struct SCodes {
            std::uint32_t id;
            std::uint16_t a, b;
        };
        std::vector<SCodes> codes(n);
        for (SCodes& c : codes) {
            c.id = in.ReadU32();
            c.a = in.ReadU16();
            c.b = in.ReadU16();
        }
        SFormationSlots blocks[2];
        in.ReadBytes(blocks, sizeof blocks);
        // Checked after the whole body is read and before the first write.
        if (a > 3 || b > 3)
            return;
        for (SCodes const& c : codes) {
            if (OBMMPlayer* p = LeaguePlayer(league, c.id)) {
                p->positions[a] = c.a;
                p->positions[b] = c.b;
            }
            if (INSTANTPLAYER* p = team ? team->GetPlayer(c.id) : nullptr) {
                p->PositionCodes[a] = static_cast<std::int16_t>(c.a);
                p->PositionCodes[b] = static_cast<std::int16_t>(c.b);
            }
        }
        for (SFormationSlots* sets : {team ? team->TacticSets : nullptr, league ? league->m_tactics : nullptr})
            if (sets) {
                // The blocks arrive in the order of the two set numbers: the first one belongs to
                // a, the second to b.
                sets[a] = blocks[0];
                sets[b] = blocks[1];
            }
        FillTacticSlots(b);
        RefreshLists();
        return;
    }
    case kTmDeleteTactic: {
        const std::uint8_t set = in.ReadU8();
        const std::uint32_t n = in.ReadBoundedCount(2, 4);
        std::vector<OBMMPlayer> players(n);
        for (OBMMPlayer& p : players)
            p.Read(in);
        SFormationSlots blocks[4];
        in.ReadBytes(blocks, sizeof blocks);
        // Set 0 is the main tactic and cannot be the deleted one, so just 1 to 3 are accepted.
        if (set < 1 || set > 3)
            return;
        for (OBMMPlayer const& p : players) {
            OBMMPlayer* own = LeaguePlayer(league, p.playerId);
            if (!own)
                continue;
            *own = p;
            // The reply carries whole player records for the league; the team needs just the four
            // live codes out of them.
            if (INSTANTPLAYER* q = team ? team->GetPlayer(p.playerId) : nullptr) {
                for (int i = 0; i < 4; ++i)
                    q->PositionCodes[i] = own->GetPosition(i);
                q->PositionCode = q->PositionCodes[0] & 0xFF;
            }
        }
        if (league)
            std::memcpy(league->m_tactics, blocks, sizeof blocks);
        if (team)
            std::memcpy(team->TacticSets, blocks, sizeof blocks);
        // The deleted set may have been the selected one, so the screen goes back to set 0.
        FillTacticSlots(0);
        RefreshLists();
        return;
    }
    case kTmSwap: {
        in.ReadU32();
        const std::uint32_t a = in.ReadU32(), b = in.ReadU32();
        const std::uint8_t set = in.ReadU8();
        if (set > 3)
            return;
        OBMMPlayer* A = LeaguePlayer(league, a);
        OBMMPlayer* B = LeaguePlayer(league, b);
        // Both players must be in the league record; otherwise neither copy is touched, which
        // keeps the two in agreement.
        if (!A || !B) {
            LogInfo("can't find user [%d/%d] to subs", static_cast<int>(a), static_cast<int>(b));
            return;
        }
        if (team) {
            team->SwapPlayers(a, b, set);
            // A swap that left somebody off his formation's places (or a
            // goalkeeper out of goal) benches him and arranges the set.
            if (team->TeamId != 0 && CGameContext::RepairLineup(*team, set, m_world.data))
                team->ArrangeSquad(true, set, m_world.data);
        }
        // Codes below 32 are places in a formation. If both players have one, just this set
        // changes. If one is off the pitch, as with codes 5 and 33, his status holds for all
        // tactics, so all four live sets are swapped.
        if (A->positions[set] < 32 && B->positions[set] < 32) {
            std::swap(A->positions[set], B->positions[set]);
        } else {
            for (int i = 0; i < 4; ++i)
                std::swap(A->positions[i], B->positions[i]);
        }
        RefreshLists();
        SendTeamSave();
        SelectPlayer(0);
        // The answer to the request for which the items were blocked; this also stops the fallback
        // timer.
        EnablePlayerItems(true);
        return;
    }
    case kTmSetFormation: {
        in.ReadU32();
        const std::uint32_t id = in.ReadU32();
        COBPermanentData const* store = m_world.data ? m_world.data : COBPermanentData::Published();
        // ChangeFormation disabled the whole screen, so this early way out has to enable it too,
        // or it would take no more input.
        if (store && !store->m_formations.Lookup(static_cast<std::int32_t>(id))) {
            Enable(1);
            return;
        }
        const int set = GetTacticSet();
        for (SFormationSlots* block : {team ? &team->TacticSets[set] : nullptr, league ? &league->m_tactics[set] : nullptr})
            if (block) {
                block->formationId = id;
                // Offsets and instructions were made for the old formation's places, so every slot
                // starts again from its default.
                for (SFormationSlots::SSlot& s : block->slots)
                    s = SFormationSlots::SSlot {};
            }
        // Derives the team's position codes from the id written just above, so it cannot come
        // earlier.
        if (team)
            team->ApplyFormationPositions(set, store);
        Enable(1);
        FillTacticSlots(set);
        RefreshLists();
        return;
    }
    case kTmSlotOffset:
    case kTmSlotInstruction: {
        const std::uint8_t set = in.ReadU8(), slot = in.ReadU8();
        // A slot is either one of the eleven or kAllSlots, the highest value accepted.
        if (set > 3 || slot > kAllSlots)
            return;
        std::int32_t x = 0, y = 0;
        std::int8_t ia = 0, ib = 0;
        // For all slots no values follow in the packet: the zeros stay and reset every slot.
        if (slot != kAllSlots) {
            if (sub == kTmSlotOffset) {
                x = static_cast<std::int32_t>(in.ReadU32());
                y = static_cast<std::int32_t>(in.ReadU32());
            } else {
                // Read as signed bytes, and stored below in the slot's unsigned fields with the
                // same bits.
                ia = static_cast<std::int8_t>(in.ReadU8());
                ib = static_cast<std::int8_t>(in.ReadU8());
            }
        }
        for (SFormationSlots* block : {team ? &team->TacticSets[set] : nullptr, league ? &league->m_tactics[set] : nullptr}) {
            if (!block)
                continue;
            for (int k = 0; k < 11; ++k) {
                // With kAllSlots every slot is written, otherwise just the named one.
                if (slot != kAllSlots && k != slot)
                    continue;
                if (sub == kTmSlotOffset) {
                    block->slots[k].a = static_cast<std::uint32_t>(x);
                    block->slots[k].b = static_cast<std::uint32_t>(y);
                } else {
                    block->slots[k].c = static_cast<std::uint8_t>(ia);
                    block->slots[k].d = static_cast<std::uint8_t>(ib);
                }
            }
        }
        EnablePlayerItems(true);
        RefreshLists();
        return;
    }
    case kTmStoreSet:
    case kTmLoadSet: {
        // A load reply begins with a success byte and a store reply does not; the order of the two
        // tests makes sure that the byte is read for a load alone.
        if (sub == kTmLoadSet && in.ReadU8() == 0) {
            if (m_world.tell)
                m_world.tell(Localized(u"포메이션을 불러올 수 없습니다."));
            return;
        }
        const std::uint8_t which = in.ReadU8();
        SFormationSlots blocks[4];
        in.ReadBytes(blocks, sizeof blocks);
        // 12 bytes per entry: a 4-byte id and four 16-bit codes.
        const std::uint32_t n = in.ReadBoundedCount(1, 12);
        struct SCodes {
            std::uint32_t id;
            std::uint16_t codes[4];
        };
        std::vector<SCodes> codes(n);
        for (SCodes& c : codes) {
            c.id = in.ReadU32();
            for (std::uint16_t& v : c.codes)
                v = in.ReadU16();
        }
        if (which != 1 && which != 2)
            return;
        // Set A goes to blocks 4 to 7 and set B to 8 to 11, the same places that
        // TacticComboEntries tests.
        if (league)
            std::memcpy(&league->m_tactics[4 * which], blocks, sizeof blocks);
        for (SCodes const& c : codes)
            if (OBMMPlayer* p = LeaguePlayer(league, c.id))
                for (int i = 0; i < 4; ++i)
                    p->positions[4 * which + i] = c.codes[i];
        // Storing leaves the live tactics alone; just the combo is rebuilt, as the set can now be
        // loaded.
        if (sub == kTmStoreSet) {
            if (m_world.tell)
                m_world.tell(ReplaceFirst(Localized(u"<font color='blue'>전술 세트 %c</font>에 저장 되었습니다."),
                                          u"%c", which == 1 ? u"A" : u"B"));
            FillTacticCombo();
            return;
        }
        // A load also copies the blocks and codes over the live sets 0 to 3, in the league record
        // and in the team.
        if (league)
            std::memcpy(&league->m_tactics[0], blocks, sizeof blocks);
        for (SCodes const& c : codes) {
            if (OBMMPlayer* p = LeaguePlayer(league, c.id))
                for (int i = 0; i < 4; ++i)
                    p->positions[i] = c.codes[i];
            if (INSTANTPLAYER* p = team ? team->GetPlayer(c.id) : nullptr)
                for (int i = 0; i < 4; ++i)
                    p->PositionCodes[i] = static_cast<std::int16_t>(c.codes[i]);
        }
        if (team)
            std::memcpy(team->TacticSets, blocks, sizeof blocks);
        RebuildLocalUser();
        // The loaded tactics are shown from the main set on, and the team is then saved with them.
        FillTacticSlots(0);
        RefreshLists();
        SendTeamSave();
        FillTacticCombo();
        return;
    }
    case kTmSaveTeam: {
        // 13 bytes per entry: the id, one byte that is skipped, and four 16-bit codes.
        const std::uint32_t n = in.ReadBoundedCount(2, 13);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t id = in.ReadU32();
            in.ReadU8();
            std::uint16_t c[4];
            for (std::uint16_t& v : c)
                v = in.ReadU16();
            if (OBMMPlayer* p = LeaguePlayer(league, id))
                std::copy(c, c + 4, p->positions);
        }
        SFormationSlots block;
        in.ReadBytes(&block, sizeof block);
        // The reply carries a single block, the one of set 0, and it goes to both copies.
        if (league)
            league->m_tactics[0] = block;
        if (team)
            team->TacticSets[0] = block;
        RefreshLists();
        return;
    }
    default: return;
    }
}

// Returns the user's team, building it from the league record the first time it is asked for. The
// context keeps it afterwards, so edits made on this screen last; null when there is neither a
// team nor a league.
INSTANTTEAM* OwnFormationTeam()
{
    CGameContext* ctx = CGameContext::GetInstance();
    if (!ctx->ownTeam)
        if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext()) {
            ctx->ownTeam = BuildFormationTeam(*league);
            // BuildFormationTeam does not set the id. The swap reply repairs the line-up just for
            // a team whose id is not 0.
            ctx->ownTeam->TeamId = static_cast<std::uint32_t>(league->GetTeamId());
        }
    return ctx->ownTeam.get();
}

// Makes a new team out of a league record, one player per squad entry in the squad's order. The
// values are copied, so later changes to either side must be written to both.
ZRef<INSTANTTEAM> BuildFormationTeam(COBLeagueContext const& league, COBPermanentData const* data)
{
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    COBPermanentData const* store = data ? data : COBPermanentData::Published();
    for (OBMMPlayer const& m : league.m_squad) {
        INSTANTPLAYER p;
        p.PlayerId = m.playerId;
        p.Name = m.displayName;
        // The display name may be empty in the record; the data store then supplies the name that
        // belongs to the id.
        if (p.Name.IsEmpty() && store)
            p.Name = store->GetPlayerDisplayName(static_cast<std::int32_t>(m.playerId));
        // Effective statistics begin equal to the base ones; RecomputeFormationStats works out the
        // real values at the next refresh.
        p.BaseStats = p.EffectiveStats = m.baseStats;
        p.BonusStats = m.bonusStats;
        p.Status = m.status;
        // The loan value: a loaned player may not be moved, stored or
        // transferred.
        p.SpecialKind = m.specialKind;
        // The worn accessories, whose bonuses the player's attribute pane
        // explains.
        std::copy(std::begin(m.accessories), std::end(m.accessories), p.Accessories);
        p.AccessoryWord = m.accessoryWord;
        p.LevelIndex = static_cast<std::int32_t>(m.levelIndex);
        // Takes the live sets alone; the codes of stored sets A and B remain in the league record.
        for (int set = 0; set < INSTANTTEAM::kSets; ++set)
            p.PositionCodes[set] = m.GetPosition(set);
        p.PositionCode = p.PositionCodes[0] & 0xFF;
        // The map holds players through a counted reference, so each one gets a holder of its own,
        // which the map's reference then keeps alive.
        auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
        holder->value = p;
        team->Players.SetAt(static_cast<std::int32_t>(m.playerId), ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
        // Order carries the sequence that the map does not, and the screen's lists and packets go
        // through the players by it.
        team->Order.Add(static_cast<std::int32_t>(m.playerId));
    }
    for (int set = 0; set < INSTANTTEAM::kSets; ++set)
        team->TacticSets[set] = league.m_tactics[set];
    return team;
}

// Brings status and contract term up to date without rebuilding the team, so line-up, tactics and
// order stay as the user has them. Players of the record who are not in the team are skipped.
void RefreshFormationTeamCare(INSTANTTEAM& team, COBLeagueContext const& league)
{
    for (OBMMPlayer const& m : league.m_squad)
        if (INSTANTPLAYER* p = team.GetPlayer(m.playerId)) {
            p->BaseStats.termWord = p->EffectiveStats.termWord = m.baseStats.termWord;
            p->Status = m.status;
        }
}

// The search begins at the parent, so a pane does not find itself: handing in the screen gives an
// enclosing one or null. Null is also the answer for a pane outside the screen.
CTeamFormationMain* FindTeamFormationMain(CPane* pane)
{
    for (CPane* p = pane ? pane->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* main = dynamic_cast<CTeamFormationMain*>(p))
            return main;
    return nullptr;
}
