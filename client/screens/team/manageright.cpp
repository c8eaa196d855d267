// The formation screen's right-hand pane: its tab pages, the squad-wide
// buttons and the adaptability warning.
#include "client/screens/team/manageright.h"

#include "client/screens/team/accessorymanage.h"

#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/formationtext.h"
#include "client/screens/team/manageadapt.h"
#include "client/screens/team/parts/managecure.h"
#include "client/screens/team/manageplayers.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/screens/squad/playermenu.h"
#include "client/screens/squad/squadcare.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/core/framework/zutil.h"
#include "client/net/packet.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/common/itemhelpers.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

namespace {

// For the warning button, which changes the tab from code instead of through a click on the
// selector.
constexpr int kTabClickSound = 5;

template <class T>
CPane* NewRightPane()
{
    return new T();
}

} // namespace

PPlayerInfoSmall::PPlayerInfoSmall()
{
    RegisterChildCreator(&NewRightPane<PPlayerAttrSmall>, SStaticID {kInfoAttr});
}

// The child creators call constructors without arguments, so this form is needed. With no actions
// set, the handlers below fall back to their built-in commands.
PTeamManageRight::PTeamManageRight() : PTeamManageRight(SManageRightActions {}) {}

bool FormationInfoPaneShown()
{
    CPaneMan* pm = CPaneMan::Published();
    CPane* root = pm ? pm->GetRoot() : nullptr;
    if (!root)
        return false;
    // The formation screen among the shown panes, then its pane's
    // information page, shown all the way up.
    CTeamFormationMain* screen = nullptr;
    // A depth-first walk with its own stack of plain pointers; the pane tree must not change while
    // it runs.
    std::vector<CPane*> todo {root};
    while (!todo.empty() && !screen) {
        CPane* p = todo.back();
        todo.pop_back();
        // Skipping a hidden pane also skips everything below it, so a formation screen inside a
        // hidden parent is not found.
        if (!p->IsVisible())
            continue;
        // Null for any other pane, which keeps the loop going. The first screen found ends it,
        // whatever is still on the stack.
        screen = dynamic_cast<CTeamFormationMain*>(p);
        for (ZRef<CPane> const& c : p->Children())
            todo.push_back(c.get());
    }
    PTeamManageRight* right = screen ? screen->RightPane() : nullptr;
    PPlayerInfoSmall* info = right ? right->FindPlayerInfoSmall() : nullptr;
    // A page can be hidden by its own tab or by any pane above it, so the check climbs to the
    // root.
    for (CPane* p = info; p; p = p->GetParent())
        if (!p->IsVisible())
            return false;
    // Without an information page the loop above never runs, so this test has to give the negative
    // answer.
    return info != nullptr;
}

PTeamManageRight::PTeamManageRight(SManageRightActions actions) : m_actions(std::move(actions))
{
    // The registered function keeps no pointer to this pane but searches the tree at each call, so
    // it does not go stale when the pane is destroyed.
    SetPlayerInfoPaneQuery(&FormationInfoPaneShown);
    RegisterChildCreator(&NewRightPane<CImgCtrl>, SStaticID {kImage});
    RegisterChildCreator(&NewRightPane<PPositionAdaptabilityGraph>, SStaticID {kGraph});
    RegisterChildCreator(&NewRightPane<PPlayerInfoSmall>, SStaticID {kInfo});
    RegisterChildCreator(&NewRightPane<PMyPlayerAll>, SStaticID {kAllPlayers});
    RegisterChildCreator(&NewRightPane<CTxtCtrl>, SStaticID {kText});
    // Relies on the ids from kAccessory to kRecontractAll being consecutive buttons.
    // OnInitialUpdate walks the same range for the captions, so an id added in between also needs
    // a text in ButtonLabel.
    for (int b = kAccessory; b <= kRecontractAll; ++b)
        RegisterChildCreator(&NewRightPane<CBtnCtrl>, SStaticID {b});
    RegisterChildCreator(&NewRightPane<CSelCtrl>, SStaticID {kTabs});
    RegisterChildCreator(&NewRightPane<CImgCtrl>, SStaticID {kNewEquipment});
    RegisterChildCreator(&NewRightPane<CBtnCtrl>, SStaticID {kWarning});
}

std::u16string PTeamManageRight::ButtonLabel(int child)
{
    switch (child) {
    case kAccessory: return Localized(u"장착 아이템 관리");
    case kStaminaAll: return Localized(u"모든 선수 체력 회복");
    case kConditionAll: return Localized(u"모든 선수 컨디션 회복");
    case kCureAll: return Localized(u"모든 부상 선수 치료");
    case kExtendCards: return Localized(u"만료된 유니폼 카드 모두 연장");
    case kRecontractAll: return Localized(u"모든 선수 재계약");
    default: return {};
    }
}

CTeamFormationMain* PTeamManageRight::Screen() { return FindTeamFormationMain(this); }

PPositionAdaptabilityGraph* PTeamManageRight::Graph() { return GetChild<PPositionAdaptabilityGraph>(kGraph); }
PPlayerInfoSmall* PTeamManageRight::Info() { return GetChild<PPlayerInfoSmall>(kInfo); }
PMyPlayerAll* PTeamManageRight::AllPlayers() { return GetChild<PMyPlayerAll>(kAllPlayers); }

// Searches by type rather than by child id, and among direct children alone. The result is null
// until such a child exists.
PPlayerInfoSmall* PTeamManageRight::FindPlayerInfoSmall()
{
    for (ZRef<CPane> const& c : Children())
        if (auto* info = dynamic_cast<PPlayerInfoSmall*>(c.get()))
            return info;
    return nullptr;
}

int PTeamManageRight::OnInitialUpdate()
{
    for (int b = kAccessory; b <= kRecontractAll; ++b)
        if (auto* button = GetChild<CBtnCtrl>(b))
            button->SetText(ButtonLabel(b), 0);
    UpdateButtons();
    if (PMyPlayerAll* all = AllPlayers())
        all->Refresh();
    // Allows the adaptability warning until the graph tab is opened, which sets this back to 0.
    m_warningAllowed = 1;
    // The selector shows a tab per record.
    if (auto* tabs = GetChild<CSelCtrl>(kTabs); tabs && tabs->ItemCount() != 3) {
        // The three records carry no data; their number is what gives the selector its three tabs.
        // The count test before this keeps a selector that already has three from being rebuilt.
        tabs->Items().RemoveAll();
        for (int i = 0; i < 3; ++i)
            tabs->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
        tabs->RefreshItems(0);
        tabs->SelectItem(m_tab, 0, 0);
    }
    // The result is kept so that the pages can be switched after the base's own first update,
    // leaving the page of m_tab as the one shown.
    const int r = CInrCtrl::OnInitialUpdate();
    ShowPages(m_tab);
    return r;
}

void PTeamManageRight::UpdateButtons()
{
    // These stay false without a league, which disables the stamina, condition, cure and
    // recontract buttons. The card button does not depend on them.
    bool tired = false, lowCondition = false, injured = false, renewable = false;
    CTeamFormationMain* screen = Screen();
    if (COBLeagueContext* league = screen ? screen->LeagueContext() : nullptr) {
        for (OBMMPlayer* it = league->m_squad.GetHeadPosition(); it;) {
            // GetNext returns the current player and moves the position on, which is why the loop
            // header has no step of its own.
            OBMMPlayer const* p = league->m_squad.GetNext(it);
            // One player is enough: a single fatigue of 1 in the whole squad enables the stamina
            // button. Once a flag is true the test behind it is skipped.
            tired = tired || p->status.fatigue != 0;
            lowCondition = lowCondition || p->status.condition < kBestCondition;
            injured = injured || p->status.injury != 0;
            renewable = renewable || ::CanRecontract(*p);
        }
    }
    // An action supplied by the caller replaces the card pool as the source of this answer;
    // otherwise one expired card is enough.
    const bool expired = m_actions.expiredCard ? m_actions.expiredCard()
                                               : CollectExpiredCards(*CMyCardPool::GetInstance()).count > 0;
    // The accessory button is not in this table, so its state is never changed here.
    const std::pair<int, bool> states[] = {{kStaminaAll, tired},
                                           {kConditionAll, lowCondition},
                                           {kCureAll, injured},
                                           {kExtendCards, expired},
                                           {kRecontractAll, renewable}};
    for (auto const& [child, on] : states)
        if (CPane* b = GetChildByIndex(child))
            b->Enable(on ? 1 : 0);
    // Must agree with what a click on the accessory button clears, or the mark would come back at
    // the next update.
    const bool fresh = m_actions.newEquipment ? m_actions.newEquipment()
                                              : CUserItemPool::GetInstance()->newEquipment != 0;
    formation_ui::ShowChild(GetChildByIndex(kNewEquipment), fresh);
}

// Changes visibility alone; m_tab is up to the caller. A value that matches none of the three tabs
// hides all the pages.
void PTeamManageRight::ShowPages(int tab)
{
    formation_ui::ShowChild(GetChildByIndex(kAllPlayers), tab == kTabAllPlayers);
    formation_ui::ShowChild(GetChildByIndex(kGraph), tab == kTabGraph);
    formation_ui::ShowChild(GetChildByIndex(kInfo), tab == kTabInfo);
}

int PTeamManageRight::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // Selections from other children, or from deeper inside the selector, belong to the base
    // class.
    if (!CPaneID::IsDirect(id, kTabs))
        return CInrCtrl::OnChildSelChanged(id, param);
    auto* tabs = GetChild<CSelCtrl>(kTabs);
    // The selector's own state goes before the event's parameter, which serves only when no
    // selector is found.
    const int tab = tabs ? tabs->GetCurSel() : static_cast<int>(param);
    m_tab = tab;
    ShowPages(tab);
    if (tab == kTabGraph) {
        formation_ui::ShowChild(GetChildByIndex(kWarning), false);
        // From here on a request to show the warning is treated as one to hide it, until
        // OnInitialUpdate runs again: whoever has opened the graph has no more need of the hint.
        m_warningAllowed = 0;
        SetAdaptabilityWarning(false);
        if (PPositionAdaptabilityGraph* graph = Graph()) {
            // The graph is brought up to date before its figures are logged, since both numbers
            // are read from it.
            graph->Refresh();
            LogInfo("[PTeamManageRight] tab 1: %d players, average %d%%", graph->Players(), graph->Average());
        }
    } else if (tab == kTabAllPlayers) {
        // Nothing is rebuilt for this tab. Its list is filled by OnInitialUpdate and
        // RefreshRightPane, whether it is visible or not.
        PMyPlayerAll* all = AllPlayers();
        _PMyPlayerAllList* list = all ? all->List() : nullptr;
        LogInfo("[PTeamManageRight] tab 0: %d players", list ? list->ItemCount() : 0);
    } else if (tab == kTabInfo) {
        CTeamFormationMain* screen = Screen();
        INSTANTTEAM* team = screen ? screen->GetTeam() : nullptr;
        const std::uint32_t selected = screen ? screen->SelectedPlayer() : 0;
        // Id 0 means that no player is selected; the page then keeps what it last showed.
        if (selected > 0 && team)
            if (PPlayerInfoSmall* info = Info())
                info->SetInstantPlayer(0, team->GetPlayer(selected), false);
        LogInfo("[PTeamManageRight] tab 2: player %u", selected);
    }
    return 1;
}

void PTeamManageRight::SelectTab(int tab)
{
    // With a selector that has this tab, the switch is left to it, and its selection event brings
    // control to OnChildSelChanged, which sets m_tab and fills the page.
    if (auto* tabs = GetChild<CSelCtrl>(kTabs); tabs && tab < tabs->Rows()) {
        tabs->SelectItem(tab, 1, 0);
        return;
    }
    // A layout without the selector still switches its pages.
    m_tab = tab;
    ShowPages(tab);
}

void PTeamManageRight::SetAdaptabilityWarning(bool on)
{
    auto* button = GetChild<CBtnCtrl>(kWarning);
    if (!button)
        return;
    // Both conditions are needed, so calling this with true after the graph has been opened runs
    // the hiding branch instead.
    if (on && m_warningAllowed) {
        button->SetTooltipText(Localized(kAdaptabilityWarningText));
        button->Show(1, 0);
        button->SetFlash(1, kWarningBlinkPeriod, kWarningBlinkStep);
    } else {
        button->SetTooltipText(std::u16string());
        // Flashing is stopped before the button is hidden, so it is not left running on an
        // invisible control.
        button->SetFlash(0, kWarningStopPeriod, kWarningStopStep);
        button->Show(0, 0);
    }
}

int PTeamManageRight::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Matches a direct child only, so a click from inside one of the pages falls through to the
    // base class at the end.
    const auto is = [id](int child) { return CPaneID::IsDirect(id, child); };
    if (is(kAccessory)) {
        if (m_actions.accessoryManage)
            m_actions.accessoryManage();
        else
            OpenAccessoryManage();
        // Clears the state behind the mark as well as the mark itself; with the mark alone hidden,
        // the next UpdateButtons would show it again. A caller who supplies newEquipment has to
        // supply a matching clearNewEquipment.
        if (m_actions.clearNewEquipment)
            m_actions.clearNewEquipment();
        else
            CUserItemPool::GetInstance()->newEquipment = 0;
        formation_ui::ShowChild(GetChildByIndex(kNewEquipment), false);
    } else if (is(kStaminaAll)) {
        // In the built-in case featureOn is tested before it is called, because calling an empty
        // function object would throw. Without it the flag passed on is false.
        if (m_actions.staminaAll)
            m_actions.staminaAll();
        else
            RecoverAllStamina(this, PlayerMenuServices().featureOn &&
                                        PlayerMenuServices().featureOn(kFeatureNoMarketSearch));
    } else if (is(kConditionAll)) {
        // No command may come back; the click then does nothing but still counts as handled.
        if (m_actions.conditionAll)
            m_actions.conditionAll();
        else if (ZRef<SPopupMenuData> command = CreatePlayerMenuCommand(kCmdCondition))
            command->Run();
    } else if (is(kCureAll)) {
        if (m_actions.cure)
            m_actions.cure();
        else
            OpenCureDialog();
    } else if (is(kExtendCards)) {
        if (m_actions.extendCards)
            m_actions.extendCards();
        else
            RenewExpiredUniformCards();
    } else if (is(kRecontractAll)) {
        if (m_actions.recontractAll)
            m_actions.recontractAll();
        else
            RecontractAll(this);
    } else if (is(kWarning)) {
        // The hint has served its purpose once clicked, so it is stopped and hidden before the tab
        // it points to opens.
        if (CPane* warning = GetChildByIndex(kWarning)) {
            warning->SetFlash(0, kWarningStopPeriod, kWarningStopStep);
            warning->Show(0, 0);
        }
        PlayCtrlEffect(kTabClickSound);
        SelectTab(kTabGraph);
    } else {
        return CInrCtrl::OnChildBtnClicked(id, param);
    }
    return 1;
}

// ---- the formation screen's side of the pane

PTeamManageRight* CTeamFormationMain::RightPane() { return GetChild<PTeamManageRight>(kFormationRightPane); }

void CTeamFormationMain::UpdatePlayerCard(bool forced)
{
    PTeamManageRight* right = RightPane();
    COBLeagueContext* league = League();
    INSTANTTEAM* team = Team();
    const std::uint32_t id = SelectedPlayer();
    // Both sources are needed: the level comes from the league's record, the shown figures from
    // the team's player. If either is missing, or the id is 0, the card stays as it is.
    OBMMPlayer const* record = league && id ? league->FindPlayer(id) : nullptr;
    INSTANTPLAYER const* player = team && id ? team->GetPlayer(id) : nullptr;
    PPlayerInfoSmall* info = right ? right->Info() : nullptr;
    if (!record || !player || !info)
        return;
    // Unasked, the card only comes up for a player with points worth
    // spending, and not over the second display mode.
    if (!forced && (!HasPointsToSpend(league, id) || (DisplayMode() != 0 && DisplayMode() != 2)))
        return;
    // The screen's own static data goes first, the published set is the fallback. If neither
    // exists, rec is null and the extra button stays hidden.
    COBPermanentData const* data = StaticData() ? StaticData() : COBPermanentData::Published();
    OBPlayer const* rec = data ? data->FindPlayer(static_cast<std::int32_t>(id)) : nullptr;
    info->ShowExtraButton(rec && rec->playerClass == kKindLegend);
    CGameContext const& ctx = *CGameContext::GetInstance();
    const std::uint8_t kind = GameKind();
    // False for kind 2, and for kind 3 unless directMatch is set. Kind 3 with directMatch 1 gives
    // true, as does any other kind.
    const bool detail = !(kind == 2 || (kind == 3 && ctx.directMatch == 0));
    // The page is filled first; the name, level and face adjustments below are applied on top of
    // that.
    info->SetInstantPlayer(0, player, detail);
    formation_ui::ShowChild(info->GetChildByIndex(kInfoName), true);
    formation_ui::ShowChild(info->GetChildByIndex(kInfoLevel), false);
    CPane* level = info->GetChildByIndex(PPlayerInfoSmall::kLevelText);
    // The level index counts from 0, so index 0 is shown as 1. Widening it before the addition
    // keeps the sum from wrapping.
    formation_ui::SetText(level, formation_ui::Number(static_cast<long long>(record->levelIndex) + 1));
    formation_ui::ShowChild(level, true);
    if (CPane* face = info->GetChildByIndex(PPlayerInfoSmall::kFace)) {
        SetPlayerFaceImage(face, static_cast<std::int32_t>(id), 0, 0, false, data);
        face->Show(1, 0);
    }
    // The tab is switched after the card has been set up, and also brings the page to the front
    // when another one was open.
    right->SelectTab(PTeamManageRight::kTabInfo);
    LogInfo("[CTeamFormationMain] information of player %u shown", id);
}

// Carries the league's record of the selected player over into the team's copy. Without a
// selection, or with the player missing on either side, nothing is touched.
void CTeamFormationMain::RefreshShownPlayerFromLeague()
{
    COBLeagueContext* league = League();
    INSTANTTEAM* team = Team();
    const std::uint32_t id = SelectedPlayer();
    OBMMPlayer const* record = league && id ? league->FindPlayer(id) : nullptr;
    INSTANTPLAYER* player = team && id ? team->GetPlayer(id) : nullptr;
    if (!record || !player)
        return;
    // The computed block falls back to the base as well, so bonuses are absent from it until the
    // figures are computed again.
    player->BaseStats = player->EffectiveStats = record->baseStats;
    // Copies the whole array without a length check, so the team's accessory array must be at
    // least as long as the record's.
    std::copy(std::begin(record->accessories), std::end(record->accessories), player->Accessories);
    PTeamManageRight* right = RightPane();
    if (right && right->CurrentTab() == PTeamManageRight::kTabInfo) {
        // Forced, because the player may have just spent his last point, and an unforced call
        // would return without showing the new figures.
        UpdatePlayerCard(true);
        LogInfo("[CTeamFormationMain] player %u shown as the server holds him: %d points left", id,
                record->baseStats.bonusPoints);
    }
}

// Hides the face and level that UpdatePlayerCard brought up and then empties the page. The open
// tab stays as it is.
void CTeamFormationMain::ResetPlayerCard()
{
    PTeamManageRight* right = RightPane();
    PPlayerInfoSmall* info = right ? right->Info() : nullptr;
    if (!info)
        return;
    formation_ui::ShowChild(info->GetChildByIndex(PPlayerInfoSmall::kFace), false);
    formation_ui::ShowChild(info->GetChildByIndex(PPlayerInfoSmall::kLevelText), false);
    info->Clear();
}

void CTeamFormationMain::SelectInfoTab(int tab)
{
    if (PTeamManageRight* right = RightPane())
        right->SelectTab(tab);
}

void CTeamFormationMain::SelectCompareTab() { SelectInfoTab(PTeamManageRight::kTabGraph); }

void CTeamFormationMain::ClearFieldSelection()
{
    // Id 0 stands for no selection, so the methods above that ask for the selected player stop
    // early from here on. The focus is reset with it, and the pane returns to the full list.
    SelectPlayer(0);
    m_focus = 0;
    SelectInfoTab(PTeamManageRight::kTabAllPlayers);
}

void CTeamFormationMain::CompareAdaptability(std::uint32_t source, std::uint32_t target)
{
    PTeamManageRight* right = RightPane();
    if (PPositionAdaptabilityGraph* graph = right ? right->Graph() : nullptr) {
        // The pair has to be set before the refresh, which is what makes the graph take it up.
        graph->SetPreview(source, target);
        graph->Refresh();
    }
}

void CTeamFormationMain::RefreshAdaptabilityGraph()
{
    PTeamManageRight* right = RightPane();
    if (PPositionAdaptabilityGraph* graph = right ? right->Graph() : nullptr)
        graph->Refresh();
}

// Updates the list and the graph even while their pages are hidden, so either is current when its
// tab opens. The information page and the chosen tab are not touched; UpdatePlayerCard looks after
// those.
void CTeamFormationMain::RefreshRightPane()
{
    PTeamManageRight* right = RightPane();
    if (!right)
        return;
    right->UpdateButtons();
    if (PMyPlayerAll* all = right->AllPlayers())
        all->Refresh();
    if (PPositionAdaptabilityGraph* graph = right->Graph())
        graph->Refresh();
}
