// The formation screen's right-hand team pane on the sample layouts: the
// squad-wide buttons, the adaptability warning and the tabs, the
// information page, the adaptability rows and bars, the all-players list's
// order and sorting, re-contracting everyone, and the cure dialog's steps.
#include "client/screens/team/formationmain.h"
#include "client/screens/team/manageadapt.h"
#include "client/screens/team/parts/managecure.h"
#include "client/screens/team/manageplayers.h"
#include "client/screens/team/manageright.h"
#include "client/screens/team/tm_test_support.h"
#include "client/screens/squad/playerhistory.h"
#include "client/screens/squad/playermenu.h"
#include "client/screens/squad/squadcare.h"

#include "client/core/app/testsupport_test.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/bridge/gamecontext.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource_test_support.h"
#include "client/data/managers/worldcup.h"
#include "client/data/managers/positionadaptability.h"
#include "client/data/static/staticdata_test.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace {

constexpr std::int16_t kManageCodes[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 26, 28};

INSTANTPLAYER ManagePlayer(std::uint32_t id, std::int16_t code, int natural)
{
    INSTANTPLAYER p;
    p.PlayerId = id;
    for (std::int16_t& c : p.PositionCodes)
        c = code;
    p.BaseStats.preferredPosition = static_cast<std::uint16_t>(natural);
    p.BaseStats.termWord = p.EffectiveStats.termWord = 40;
    p.Status.condition = 4;
    return p;
}

// A player whose natural place is far away (a striker's) reaching `value`
// at `code`: the table's value for the pair plus his experience there.
void SetAdaptabilityAt(CPositionAdaptabilityMgr const& mgr, INSTANTPLAYER& p, std::int16_t code, float value)
{
    constexpr std::int16_t kFar = 30;
    p.BaseStats.preferredPosition = kFar;
    const float base = mgr.GetAdaptabilityBetween(kFar, code);
    ASSERT_LE(base, value);
    const float bonus = value - base;
    p.PositionEntries[0].code = static_cast<std::uint16_t>(code);
    std::memcpy(&p.PositionEntries[0].value, &bonus, 4);
}

// Players 1-11 start on a 4-4-2 at their natural places (1 in goal),
// 12-13 on the bench, 14 a reserve; the league record alike, fit and
// rested.
struct ManageSquad {
    TestWorld w;
    std::unique_ptr<COBPermanentData> d;
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    COBLeagueContext league;
    ManageSquad()
    {
        d = w.Make();
        OBFormation& f = d->m_formations.GetOrAdd(1);
        for (std::int16_t& c : f.positions)
            c = 38;
        std::copy(kManageCodes, kManageCodes + 11, f.positions);
        f.name = ZXStringW(u"4-4-2");
        for (int set = 0; set < 4; ++set)
            team->TacticSets[set].formationId = 1;
        league.m_tactics[0].formationId = 1;
        for (std::uint32_t id = 1; id <= 14; ++id) {
            const std::int16_t code = id <= 11 ? kManageCodes[id - 1] : id <= 13 ? std::int16_t(32) : std::int16_t(33);
            Add(ManagePlayer(id, code, code < 32 ? code : 5));
        }
    }
    void Add(INSTANTPLAYER const& p)
    {
        auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
        holder->value = p;
        holder->value.Name = ZXStringW((u"선수" + std::u16string(1, char16_t(u'0' + p.PlayerId % 10))).c_str());
        team->Players.SetAt(static_cast<std::int32_t>(p.PlayerId), ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
        team->Order.Add(static_cast<std::int32_t>(p.PlayerId));
        OBMMPlayer m;
        m.playerId = p.PlayerId;
        for (int i = 0; i < 12; ++i)
            m.positions[i] = static_cast<std::uint16_t>(p.PositionCodes[i & 3]);
        m.baseStats.preferredPosition = p.BaseStats.preferredPosition;
        m.baseStats.termWord = 40;
        m.status.condition = 4;
        league.m_squad.AddTail(m);
    }
    INSTANTPLAYER& P(std::uint32_t id) { return *team->GetPlayer(id); }
    OBMMPlayer& L(std::uint32_t id)
    {
        for (OBMMPlayer* it = league.m_squad.GetHeadPosition(); it;) {
            OBMMPlayer* p = league.m_squad.GetNext(it);
            if (p->playerId == id)
                return *p;
        }
        throw std::runtime_error("no such player");
    }
};

std::vector<std::pair<std::string, std::string>> ManageLayouts()
{
    std::vector<std::pair<std::string, std::string>> files = {
        {"xml/_fmempty.xml", "<pane width=1 height=1><img x=0 y=0 width=1 height=1 visible=0/></pane>"}};
    for (char const* name :
         {"_teammanageright.xml", "_teammanagetabs.xml", "_teammanagetab0.xml", "_teammanagetab1.xml",
          "_teammanagetab2.xml", "_teammanageplayers.xml", "_teammanagelist.xml", "_teammanagerow.xml",
          "_teammanagegraph.xml", "_teammanagebars.xml", "_teammanagebar.xml", "_teammanageinfo.xml",
          "_teammanageempty.xml", "_tradepager.xml", "_cure.xml", "_curescroll.xml", "_curelist.xml", "_curerow.xml",
          "_playerhistorylegenday_popup.xml", "_playerhistory.xml", "_position_adaptability_desc.xml"})
        files.push_back({std::string("xml/") + name, SampleLayoutWithTestImages(name)});
    return files;
}

// The formation screen with placeholders for its other children and the
// sample right-hand pane as child 10, on the root as a full screen lays out
// its body.
class manage_RightPane : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("tmright");
        folder->Region("DAK", ManageLayouts());
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        mgr = std::make_unique<CPositionAdaptabilityMgr>(q.d.get());
        SFormationWorld w;
        w.team = [this] { return q.team.get(); };
        w.league = [this] { return &q.league; };
        w.data = q.d.get();
        w.gameKind = [] { return std::uint8_t(0); };
        w.ask = [](std::u16string const&) { return true; };
        w.tell = [](std::u16string const&) {};
        w.leagueSituation = [] { return false; };
        screen = new CTeamFormationMain(w);
        std::string layout = "<pane width=1024 height=618>";
        for (int k = 0; k <= 10; ++k)
            layout += k == 10 ? "<inr sel=0 pane=_teammanageright x=756 y=320 visible=1/>"
                              : "<inr sel=0 pane=_fmempty x=0 y=0 visible=1/>";
        layout += "</pane>";
        ASSERT_EQ(LoadLayoutText(screen, std::u16string(layout.begin(), layout.end()), u"t", pm->GetRoot(), 0, -1, 0),
                  1);
        screen->InitialUpdateAll();
        ASSERT_NE(Right(), nullptr);
    }
    void TearDown() override
    {
        if (screen)
            CPane::RemoveChild(pm->GetRoot(), screen);
        mgr.reset();
        DeletePaneSingletons();
        folder.reset();
    }
    PTeamManageRight* Right() { return screen->RightPane(); }
    bool Enabled(int child) { return Right()->GetChildByIndex(child)->IsEnabled() != 0; }
    bool Shown(CPane* p) { return p && p->IsVisible(); }
    void Refill()
    {
        Right()->UpdateButtons();
    }

    ManageSquad q;
    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<CPositionAdaptabilityMgr> mgr;
    CPaneMan* pm = nullptr;
    CTeamFormationMain* screen = nullptr;
};

} // namespace

TEST_F(manage_RightPane, SquadButtonsAreEnabledOnlyWithSomethingToDo)
{
    bool expired = false;
    SManageRightActions actions;
    actions.expiredCard = [&] { return expired; };
    Right()->SetActions(actions);
    Refill();
    for (int b = PTeamManageRight::kStaminaAll; b <= PTeamManageRight::kRecontractAll; ++b)
        EXPECT_FALSE(Enabled(b)) << b;
    EXPECT_TRUE(Enabled(PTeamManageRight::kAccessory));
    EXPECT_EQ(static_cast<CBtnCtrl*>(Right()->GetChildByIndex(PTeamManageRight::kExtendCards))->GetText(),
              u"만료된 유니폼 카드 모두 연장");
    struct SCase {
        char const* what;
        std::function<void(OBMMPlayer&)> set;
        int button;
        bool on;
    };
    const SCase cases[] = {
        {"fatigue", [](OBMMPlayer& p) { p.status.fatigue = 1; }, PTeamManageRight::kStaminaAll, true},
        {"condition 3", [](OBMMPlayer& p) { p.status.condition = 3; }, PTeamManageRight::kConditionAll, true},
        {"injured", [](OBMMPlayer& p) { p.status.injury = 2; }, PTeamManageRight::kCureAll, true},
        {"10 games left", [](OBMMPlayer& p) { p.baseStats.termWord = 10; }, PTeamManageRight::kRecontractAll, true},
        {"1 game left", [](OBMMPlayer& p) { p.baseStats.termWord = 1; }, PTeamManageRight::kRecontractAll, true},
        {"11 games left", [](OBMMPlayer& p) { p.baseStats.termWord = 11; }, PTeamManageRight::kRecontractAll, false},
        {"none left", [](OBMMPlayer& p) { p.baseStats.termWord = 0; }, PTeamManageRight::kRecontractAll, false},
        {"kept", [](OBMMPlayer& p) { p.baseStats.termWord = 5, p.positions[0] = 36; }, PTeamManageRight::kRecontractAll, false},
        {"on loan", [](OBMMPlayer& p) { p.baseStats.termWord = 5, p.specialKind = 3; }, PTeamManageRight::kRecontractAll, false},
    };
    for (SCase const& c : cases) {
        OBMMPlayer saved = q.L(7);
        c.set(q.L(7));
        Refill();
        EXPECT_EQ(Enabled(c.button), c.on) << c.what;
        q.L(7) = saved;
    }
    expired = true;
    Refill();
    EXPECT_TRUE(Enabled(PTeamManageRight::kExtendCards));
}

// An accessory the item pool did not hold marks the panel (image 12)
// until the equipment popup opens; an update of a held one, or another
// kind of item, does not.
TEST_F(manage_RightPane, ArrivingEquipmentIsMarkedUntilTheEquipmentPopupOpens)
{
    TestCatalogue catalogue;
    catalogue.Add(800100, false).equipmentKind = 3;
    catalogue.Add(800200, false);
    bool opened = false;
    SManageRightActions actions;
    actions.accessoryManage = [&] { opened = true; };
    Right()->SetActions(actions);
    CUserItemPool& pool = *CUserItemPool::GetInstance();
    pool.newEquipment = 0;
    CPane* mark = Right()->GetChildByIndex(PTeamManageRight::kNewEquipment);
    ASSERT_NE(mark, nullptr);
    pool.ApplyPlayerInventory(TestPlayerItem(0, 11, 800200));
    Refill();
    EXPECT_FALSE(Shown(mark)) << "not an accessory";
    pool.ApplyPlayerInventory(TestPlayerItem(0, 12, 800100));
    Refill();
    EXPECT_TRUE(Shown(mark));
    ZRef<CPaneID> accessory = CPaneID::Make({PTeamManageRight::kAccessory});
    Right()->OnChildBtnClicked(accessory.get(), 0);
    EXPECT_TRUE(opened);
    EXPECT_EQ(pool.newEquipment, 0);
    EXPECT_FALSE(Shown(mark));
    pool.ApplyPlayerInventory(TestPlayerItem(0, 12, 800100, 2031));
    Refill();
    EXPECT_FALSE(Shown(mark)) << "the same accessory again";
    pool.own.RemovePlayerInventories(0);
}

TEST_F(manage_RightPane, WarningBlinksForAMisplacedPlayerUntilTheGraphTabOpens)
{
    CPane* warning = Right()->GetChildByIndex(PTeamManageRight::kWarning);
    ASSERT_NE(warning, nullptr);
    // Everyone at his natural place: no warning.
    screen->RefreshAdaptabilityGraph();
    EXPECT_FALSE(Shown(warning));
    // Player 7 (code 16) plays at 89.9 % there.
    SetAdaptabilityAt(*mgr, q.P(7), 16, 89.9f);
    screen->RefreshAdaptabilityGraph();
    EXPECT_TRUE(Shown(warning));
    EXPECT_EQ(warning->GetTooltipText(), u"적응도가 90% 미만인 선수가 존재 합니다");
    EXPECT_EQ(warning->GetBlinkState(), 1);
    // It blinks with 50 and 500 and stops with 1000 and 200.
    EXPECT_EQ(kWarningBlinkPeriod, 50);
    EXPECT_EQ(kWarningBlinkStep, 500);
    EXPECT_EQ(kWarningStopPeriod, 1000);
    EXPECT_EQ(kWarningStopStep, 200);
    // Clicking it opens the graph's tab; it stays away from then on.
    ClickThroughWindow(pm, warning);
    EXPECT_EQ(Right()->CurrentTab(), PTeamManageRight::kTabGraph);
    EXPECT_TRUE(Shown(Right()->GetChildByIndex(PTeamManageRight::kGraph)));
    EXPECT_FALSE(Shown(Right()->GetChildByIndex(PTeamManageRight::kAllPlayers)));
    EXPECT_FALSE(Shown(warning));
    EXPECT_EQ(warning->GetBlinkState(), 0);
    Right()->SelectTab(PTeamManageRight::kTabAllPlayers);
    screen->RefreshAdaptabilityGraph();
    EXPECT_FALSE(Shown(warning));
    EXPECT_FALSE(Right()->WarningAllowed());
    // The next initial update allows it again.
    Right()->OnInitialUpdate();
    screen->RefreshAdaptabilityGraph();
    EXPECT_TRUE(Shown(warning));
    // At exactly 90 % nobody is misplaced.
    SetAdaptabilityAt(*mgr, q.P(7), 16, 90.0f);
    screen->RefreshAdaptabilityGraph();
    EXPECT_FALSE(Shown(warning));
}

// The graph's help button runs the help modally with its seven texts in
// children 3 to 9; its close button ends it.
TEST_F(manage_RightPane, TheHelpButtonRunsTheAdaptabilityHelpModally)
{
    auto* graph = dynamic_cast<PPositionAdaptabilityGraph*>(Right()->GetChildByIndex(PTeamManageRight::kGraph));
    ASSERT_NE(graph, nullptr);
    int runs = 0, ended = -2;
    std::vector<std::u16string> shown;
    SModalLoop loop;
    loop.end = [&](int r) { ended = r; };
    loop.run = [&] {
        ++runs;
        CPositionAdaptabilityDescDialog* help = nullptr;
        for (auto const& child : pm->GetRoot()->Children())
            if (auto* d = dynamic_cast<CPositionAdaptabilityDescDialog*>(child.get()))
                help = d;
        if (!help)
            return -3;
        for (int c = 3; c <= 9; ++c)
            shown.push_back(static_cast<CTxtCtrl*>(help->GetChildByIndex(c))->GetText());
        ZRef<CPaneID> close = CPaneID::Make({CPositionAdaptabilityDescDialog::kClose});
        help->OnChildBtnClicked(close.get(), 0);
        return ended;
    };
    SetModalLoop(loop);
    ZRef<CPaneID> help = CPaneID::Make({PPositionAdaptabilityGraph::kHelp});
    EXPECT_EQ(graph->OnChildBtnClicked(help.get(), 0), 1);
    SetModalLoop({});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ended, -1) << "closed";
    ASSERT_EQ(shown.size(), 7u);
    // The texts as shown (their markup laid out), in order.
    const char16_t* const starts[] = {u"선수들은 각각", u"선호하는 포지션에서", u"예를 들어,", u"반대로 수비수는",
                                      u"따라서 선수의", u"하지만 적응도가", u"다만, 포지션을"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(shown[static_cast<std::size_t>(i)].rfind(starts[i], 0), 0u) << i;
    EXPECT_EQ(AdaptabilityDescTexts()[1],
              u"선호하는 포지션에서 뛰는 경우 포지션 적응도는 100%가 됩니다.\n<font color=blue>적응도가 높을수록 해당 "
              u"포지션에서 더 좋은 활약을 펼치게 됩니다.</font>");
    ZRef<CPaneID> other = CPaneID::Make({PPositionAdaptabilityGraph::kBars});
    EXPECT_EQ(graph->OnChildBtnClicked(other.get(), 0), 0) << "other clicks are not handled";
}

TEST_F(manage_RightPane, TheInformationTabShowsTheSelectedPlayerAndClearingEmptiesIt)
{
    PPlayerInfoSmall* info = Right()->Info();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Right()->FindPlayerInfoSmall(), info);
    // The screen starts on the all-players tab.
    EXPECT_EQ(Right()->CurrentTab(), PTeamManageRight::kTabAllPlayers);
    EXPECT_FALSE(Shown(info));
    // The player menus offer "show information" only while the page is
    // away.
    ZRef<SPopupMenuData> showInfo = CreatePlayerMenuCommand(kCmdShowInfo);
    ASSERT_TRUE(showInfo);
    EXPECT_FALSE(FormationInfoPaneShown());
    EXPECT_TRUE(showInfo->IsApplicable(q.P(7)));
    // On the information tab a pick shows at once.
    Right()->SelectTab(PTeamManageRight::kTabInfo);
    EXPECT_TRUE(Shown(info));
    EXPECT_TRUE(FormationInfoPaneShown());
    EXPECT_FALSE(showInfo->IsApplicable(q.P(7)));
    screen->SelectPlayer(7);
    EXPECT_EQ(info->Shown(), 7u);
    EXPECT_TRUE(Shown(info->GetChildByIndex(PPlayerInfoSmall::kLevelText)));
    EXPECT_EQ(static_cast<CTxtCtrl*>(info->GetChildByIndex(PPlayerInfoSmall::kLevelText))->GetText(), u"1");
    screen->SelectPlayer(0);
    EXPECT_EQ(info->Shown(), 0u);
    EXPECT_FALSE(Shown(info->GetChildByIndex(PPlayerInfoSmall::kLevelText)));
    // Elsewhere a player without points to spend does not pull the tab.
    Right()->SelectTab(PTeamManageRight::kTabAllPlayers);
    screen->SelectPlayer(8);
    EXPECT_EQ(Right()->CurrentTab(), PTeamManageRight::kTabAllPlayers);
    // Opening the information tab fills it with the selected player.
    Right()->SelectTab(PTeamManageRight::kTabInfo);
    EXPECT_EQ(info->Shown(), 8u);
}

namespace {

void ClickOnRoot(CPaneMan* pm, CPane* pane)
{
    const PANERECT r = pane->GetRectOnRoot();
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 2, r.top + 2));
}

} // namespace

TEST_F(manage_RightPane, TheHistoryButtonOpensTheSelectedAndFieldButtonZeroReturnsToTheFirstTab)
{
    Right()->SelectTab(PTeamManageRight::kTabInfo);
    CPane* history = Right()->Info()->GetChildByIndex(22);
    ASSERT_NE(history, nullptr);
    history->Show(1, 0);
    // Nobody selected: nothing opens.
    ClickOnRoot(pm, history);
    EXPECT_TRUE(TmOpenPopups<CLegendaryHistoryDialog>().empty());
    screen->SelectPlayer(7);
    history->Show(1, 0);
    ClickOnRoot(pm, history);
    std::vector<CLegendaryHistoryDialog*> dialogs = TmOpenPopups<CLegendaryHistoryDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->Player(), 7u);
    dialogs[0]->Close();
    // The field's button 0: no selection, and the pane back on its first tab.
    ZRef<CPaneID> fieldButton = CPaneID::Make({6, 0});
    for (bool right : {false, true}) {
        screen->SelectPlayer(7);
        Right()->SelectTab(PTeamManageRight::kTabGraph);
        if (right)
            screen->OnChildRClicked(fieldButton.get(), 0);
        else
            screen->OnChildBtnClicked(fieldButton.get(), 0);
        EXPECT_EQ(screen->SelectedPlayer(), 0u) << right;
        EXPECT_EQ(Right()->CurrentTab(), PTeamManageRight::kTabAllPlayers) << right;
    }
}

TEST_F(manage_RightPane, ADragOverAPlayerPreviewsTheSwapOnTheAdaptabilityPage)
{
    PPositionAdaptabilityGraph* graph = Right()->Graph();
    ASSERT_NE(graph, nullptr);
    // Pitch over pitch, hovering and dropped: the page opens on the pair.
    for (bool query : {true, false}) {
        Right()->SelectTab(PTeamManageRight::kTabAllPlayers);
        graph->SetPreview(0, 0);
        EXPECT_EQ(screen->DropOnPitchMarker(2, true, 3, query), 1);
        EXPECT_EQ(Right()->CurrentTab(), PTeamManageRight::kTabGraph) << query;
        EXPECT_EQ(graph->PreviewA(), 2u) << query;
        EXPECT_EQ(graph->PreviewB(), 3u) << query;
    }
    // Pitch over the bench: compared too; bench over bench: the page opens,
    // nothing is compared.
    Right()->SelectTab(PTeamManageRight::kTabAllPlayers);
    graph->SetPreview(0, 0);
    EXPECT_EQ(screen->DropOnListMarker(4, true, 12, true), 1);
    EXPECT_EQ(Right()->CurrentTab(), PTeamManageRight::kTabGraph);
    EXPECT_EQ(graph->PreviewA(), 4u);
    EXPECT_EQ(graph->PreviewB(), 12u);
    Right()->SelectTab(PTeamManageRight::kTabAllPlayers);
    graph->SetPreview(0, 0);
    EXPECT_EQ(screen->DropOnListMarker(14, false, 12, true), 1);
    EXPECT_EQ(Right()->CurrentTab(), PTeamManageRight::kTabGraph);
    EXPECT_EQ(graph->PreviewA(), 0u);
}

TEST_F(manage_RightPane, AllPlayersInSquadOrderWithoutKeptAndSortedByEveryKeyClicked)
{
    q.P(12).PositionCodes[0] = 36; // kept
    q.P(14).PositionCodes[0] = 37; // in training
    screen->RefreshRightPane();
    _PMyPlayerAllList* list = Right()->AllPlayers()->List();
    ASSERT_NE(list, nullptr);
    auto ids = [&] {
        std::vector<std::uint32_t> v;
        for (ZRef<InstantPlayerEx> const& r : list->Items())
            v.push_back(r->PlayerId);
        return v;
    };
    const std::vector<std::uint32_t> squad = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14};
    EXPECT_EQ(ids(), squad);
    // The trainee, last on the second page, names his matches left.
    OBTrainingRecord training;
    training.bytes[0] = 4;
    training.bytes[STrainingProgress::kRemainingAt] = 3;
    q.L(14).training.SetAt(4, training);
    q.L(14).carried4 = 4;
    list->SetPage(1);
    auto* trainee = list->GetChild<PMyPlayerAllListItem>(1);
    EXPECT_EQ(static_cast<CTxtCtrl*>(trainee->GetChildByIndex(PMyPlayerAllListItem::kPosition))->GetText(), u"TRA");
    EXPECT_EQ(trainee->GetChildByIndex(PMyPlayerAllListItem::kPosition)->GetTooltipText(), u"훈련중 3경기");
    list->SetPage(0);
    EXPECT_EQ(list->Rows(), kAllPlayersRows);
    EXPECT_EQ(list->GetPageCount(), 2);
    // Fatigue: 3 and 5 the most tired; the first click sorts descending,
    // equal keys coming out reversed.
    q.P(3).Status.fatigue = 20;
    q.P(5).Status.fatigue = 30;
    screen->RefreshRightPane();
    list->SortByColumn(5);
    std::vector<std::uint32_t> v = ids();
    EXPECT_EQ(v[0], 5u);
    EXPECT_EQ(v[1], 3u);
    EXPECT_EQ(v[2], 14u) << "the rest reversed";
    // The second click: ascending, ties kept in their order.
    list->SortByColumn(5);
    v = ids();
    EXPECT_EQ(v.back(), 5u);
    EXPECT_EQ(v[v.size() - 2], 3u);
    // Then position: the earlier key orders what position ties (none here
    // but the bench and training codes), and the comparators stay in order.
    list->SortByColumn(1);
    EXPECT_EQ(list->Comparators(), (std::vector<std::pair<int, bool>> {{5, false}, {1, true}}));
    EXPECT_EQ(ids().front(), 14u) << "code 37 first, descending";
    // A refresh shows squad order again.
    screen->RefreshRightPane();
    EXPECT_EQ(ids(), squad);
    // The bench and the rest in the squad's order, not the player map's.
    q.P(12).PositionCodes[0] = 32;
    q.P(14).PositionCodes[0] = 33;
    ZArray<std::int32_t> order;
    for (std::int32_t id : {14, 13})
        order.Add(id);
    for (std::int32_t id = 1; id <= 12; ++id)
        order.Add(id);
    q.team->Order = order;
    screen->RefreshRightPane();
    EXPECT_EQ(ids(), (std::vector<std::uint32_t> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12, 14}));
}

TEST_F(manage_RightPane, RowsShowStaminaConditionAndInjury)
{
    q.P(2).Status.fatigue = 30;
    q.P(3).Status.fatigue = 60;
    q.P(2).Status.condition = 9;
    q.P(3).Status.injury = 4;
    screen->RefreshRightPane();
    // Listing arranges nothing: the reserve is no substitute now.
    EXPECT_EQ(q.P(14).PositionCodes[0], 33);
    _PMyPlayerAllList* list = Right()->AllPlayers()->List();
    auto row = [&](int i) { return list->GetChild<PMyPlayerAllListItem>(i); };
    auto bar = [&](int i) { return static_cast<CPrgCtrl*>(row(i)->GetChildByIndex(PMyPlayerAllListItem::kStamina)); };
    EXPECT_EQ(bar(0)->GetTooltipText(), u"현재체력 : 99/99");
    EXPECT_EQ(bar(0)->TStateTrigger<long>::GetState(), 1);
    EXPECT_EQ(bar(1)->GetTooltipText(), u"현재체력 : 69/99");
    EXPECT_EQ(bar(1)->TStateTrigger<long>::GetState(), 2);
    EXPECT_EQ(bar(2)->GetTooltipText(), u"현재체력 : 39/99");
    EXPECT_EQ(bar(2)->TStateTrigger<long>::GetState(), 3);
    EXPECT_EQ(row(1)->GetChildByIndex(PMyPlayerAllListItem::kCondition)->GetTooltipText(), u"컨디션 최고");
    CPane* injury = row(2)->GetChildByIndex(PMyPlayerAllListItem::kInjury);
    EXPECT_TRUE(Shown(injury));
    EXPECT_EQ(injury->GetTooltipText(), u"부상(4일 남음)");
    EXPECT_FALSE(Shown(row(1)->GetChildByIndex(PMyPlayerAllListItem::kInjury)));
    EXPECT_EQ(static_cast<CTxtCtrl*>(row(0)->GetChildByIndex(PMyPlayerAllListItem::kPosition))->GetText(), u"GK");
    // The chosen row's texts are white, the others dark grey; an accessory
    // bonus keeps the total red with its tooltip.
    auto colour = [&](int child) { return static_cast<CFontCtrl*>(row(1)->GetChildByIndex(child))->m_fontColor; };
    list->Recolour(*row(1), true);
    EXPECT_EQ(colour(PMyPlayerAllListItem::kName), 0xFFFFFFFFu);
    EXPECT_EQ(colour(PMyPlayerAllListItem::kTotal), 0xFFFFFFFFu);
    list->Recolour(*row(1), false);
    EXPECT_EQ(colour(PMyPlayerAllListItem::kName), 0xFF333333u);
    EXPECT_EQ(colour(PMyPlayerAllListItem::kTotal), 0xFF333333u);
    EXPECT_EQ(row(1)->GetChildByIndex(PMyPlayerAllListItem::kTotal)->GetTooltipText(), u"");
    row(1)->itemBonus = 3;
    list->Recolour(*row(1), false);
    EXPECT_EQ(colour(PMyPlayerAllListItem::kTotal), 0xFFDD2217u);
    EXPECT_EQ(row(1)->GetChildByIndex(PMyPlayerAllListItem::kTotal)->GetTooltipText(), u"아이템+3");
}

// ---------------------------------------------------------------- adaptability rows

TEST(manage_Adaptability, OutfieldRowsPreviewAndTheAverageOverTen)
{
    ManageSquad q;
    CPositionAdaptabilityMgr mgr(q.d.get());
    // Nine outfield players: 11 goes to the bench.
    q.P(11).PositionCodes[0] = 32;
    SetAdaptabilityAt(mgr, q.P(4), 6, 39.9f);
    SAdaptabilityRows r = BuildAdaptabilityRows(*q.team, mgr, 0, 0, 0, 0);
    ASSERT_EQ(r.rows.size(), 9u);
    EXPECT_EQ(r.rows[0].code, 2) << "the goalkeeper is left out";
    EXPECT_TRUE(r.misplaced);
    // 8 x 100 + 39 (truncated) over ten.
    EXPECT_EQ(r.average, 83);
    for (SPosAdaptData const& d : r.rows)
        EXPECT_EQ(d.dimmed, 0);
    // A selected player dims the others.
    r = BuildAdaptabilityRows(*q.team, mgr, 0, 0, 0, 5);
    for (SPosAdaptData const& d : r.rows)
        EXPECT_EQ(d.dimmed, d.code == 8 ? 0 : 1) << d.code;
    // 4 (code 6) dragged over 5 (code 8): 5's row shows 4 at code 8, 4's
    // row shows 5 at code 6; the misplaced mark stays with the own values.
    r = BuildAdaptabilityRows(*q.team, mgr, 0, 4, 5, 0);
    EXPECT_EQ(r.rows[2].name, q.P(5).Name.c_str());
    EXPECT_FLOAT_EQ(r.rows[2].adaptability, mgr.GetAdaptabilityBetween(8, 6)) << "5 at 4's place";
    EXPECT_EQ(r.rows[3].name, q.P(4).Name.c_str());
    EXPECT_FLOAT_EQ(r.rows[3].adaptability, mgr.GetAdaptabilityBetween(30, 8)) << "4 at 5's place";
    EXPECT_EQ(r.rows[2].dimmed + r.rows[3].dimmed, 0);
    EXPECT_EQ(r.rows[0].dimmed, 1);
    EXPECT_TRUE(r.misplaced);
    // A bench player B takes A's row.
    r = BuildAdaptabilityRows(*q.team, mgr, 0, 4, 12, 0);
    EXPECT_EQ(r.rows[2].name, q.P(12).Name.c_str());
}

// The edges of the row rules: code 31 is on the pitch and 32 is not; a
// value of exactly 90 is not misplaced; B at 37 (a reserve) takes A's row,
// B at 38 leaves A's own values.
TEST(manage_Adaptability, TheEdgesOfThePitchTheWarningAndThePreview)
{
    ManageSquad q;
    CPositionAdaptabilityMgr mgr(q.d.get());
    q.P(11).PositionCodes[0] = 31;
    q.P(11).BaseStats.preferredPosition = 31;
    SAdaptabilityRows r = BuildAdaptabilityRows(*q.team, mgr, 0, 0, 0, 0);
    ASSERT_EQ(r.rows.size(), 10u);
    EXPECT_EQ(r.rows[9].code, 31);
    SetAdaptabilityAt(mgr, q.P(4), 6, 90.0f);
    r = BuildAdaptabilityRows(*q.team, mgr, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(r.rows[2].adaptability, 90.0f);
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        if (i != 2)
            EXPECT_FLOAT_EQ(r.rows[i].adaptability, 100.0f) << i;
    EXPECT_FALSE(r.misplaced) << "exactly 90 is in place";
    SetAdaptabilityAt(mgr, q.P(4), 6, 89.95f);
    EXPECT_TRUE(BuildAdaptabilityRows(*q.team, mgr, 0, 0, 0, 0).misplaced);

    for (std::int16_t code : {std::int16_t(37), std::int16_t(38)}) {
        q.P(12).PositionCodes[0] = code;
        r = BuildAdaptabilityRows(*q.team, mgr, 0, 4, 12, 0);
        EXPECT_EQ(r.rows[2].name, (code == 37 ? q.P(12) : q.P(4)).Name.c_str()) << code;
        EXPECT_EQ(r.rows[2].dimmed, 0) << code;
    }
}

// ---------------------------------------------------------------- bars

class manage_Bars : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("tmbars");
        folder->Region("DAK", ManageLayouts());
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        row = new PPositionAdaptabilityBarListItem();
        ASSERT_EQ(LoadLayout(row, u"xml\\_teammanagebar.xml", pm->GetRoot(), 0, -1, 0), 1);
        row->InitialUpdateAll();
    }
    void TearDown() override
    {
        CPane::RemoveChild(pm->GetRoot(), row);
        DeletePaneSingletons();
        folder.reset();
    }
    PANERECT R(int c) { return row->GetChildByIndex(c)->GetRect(); }
    std::u16string T(int c) { return static_cast<CTxtCtrl*>(row->GetChildByIndex(c))->GetText(); }
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    PPositionAdaptabilityBarListItem* row = nullptr;
};

TEST_F(manage_Bars, TheCoverAndTheNameFollowTheValue)
{
    const PANERECT cover = R(PPositionAdaptabilityBarListItem::kCover);
    const int w = cover.right - cover.left;
    const int nameLeft = R(5).left;
    SPosAdaptData d;
    d.name = u"김민수";
    d.code = 14;
    d.adaptability = 100.0f;
    row->Draw(d);
    EXPECT_EQ(R(1).right - R(1).left, 0) << "a full bar has no cover";
    EXPECT_EQ(R(1).bottom - R(1).top, cover.bottom - cover.top + 1);
    EXPECT_EQ(T(PPositionAdaptabilityBarListItem::kPercent), u"100%");
    d.adaptability = 0.0f;
    row->Draw(d);
    EXPECT_EQ(R(1).left, cover.left);
    EXPECT_EQ(R(1).right - R(1).left, w);
    // 40 %: the name inside, right-aligned, ending 5 pixels before the
    // fill's end; the percentage after it.
    d.adaptability = 40.0f;
    row->Draw(d);
    const int fill = w * 40 / 100;
    EXPECT_EQ(R(5).right, cover.left + fill - 5);
    EXPECT_EQ(T(5), u"김민수");
    EXPECT_TRUE(row->GetChildByIndex(3)->IsVisible());
    // 39.9 %: yellow, beyond the fill, with the percentage in its text.
    d.adaptability = 39.9f;
    row->Draw(d);
    EXPECT_EQ(T(5), u"김민수 39%") << "the name with the percentage in white";
    EXPECT_FALSE(row->GetChildByIndex(3)->IsVisible());
    EXPECT_EQ(static_cast<CFontCtrl*>(row->GetChildByIndex(5))->m_fontColor, 0xFFFFFF00u);
    EXPECT_EQ(static_cast<CTxtCtrl*>(row->GetChildByIndex(5))->m_align, 0) << "left-aligned beyond the fill";
    EXPECT_EQ(R(5).left, nameLeft + static_cast<int>(static_cast<float>(w) * 39.9f / 100.0f))
        << "placed at its own left plus the fill";
    d.adaptability = 40.0f;
    row->Draw(d);
    EXPECT_EQ(static_cast<CFontCtrl*>(row->GetChildByIndex(5))->m_fontColor, 0xFF666666u);
    EXPECT_EQ(static_cast<CTxtCtrl*>(row->GetChildByIndex(5))->m_align, 2) << "right-aligned inside the fill";
    // The bar keeps its alpha, lowered by 192 when the row is dimmed.
    auto alpha = [this] { return row->GetChildByIndex(0)->GetLayer()->GetAlphaVec()->GetLocalX(); };
    ASSERT_NE(row->GetChildByIndex(0)->GetLayer(), nullptr);
    ASSERT_NE(row->GetChildByIndex(0)->GetLayer()->GetAlphaVec(), nullptr);
    EXPECT_EQ(alpha(), 0);
    d.dimmed = 1;
    row->Draw(d);
    EXPECT_EQ(alpha(), -192);
    d.dimmed = 0;
    row->Draw(d);
    EXPECT_EQ(alpha(), 0);
    // An empty row hides everything.
    row->Draw(SPosAdaptData {});
    for (int c = 0; c <= 5; ++c)
        EXPECT_FALSE(row->GetChildByIndex(c)->IsVisible()) << c;
}

// ---------------------------------------------------------------- cure dialog

class manage_Cure : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("tmcure");
        folder->Region("DAK", ManageLayouts());
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
    }
    void Open()
    {
        SCureWorld w;
        if (!processSquad)
            w.injured = [this] { return injured; };
        w.itemsOf = [this](int s) { return sources[s]; };
        w.nationCode = [] { return 0; };
        w.nameOf = [](std::uint32_t p) { return u"P" + std::u16string(1, char16_t(u'0' + p)); };
        w.itemName = [] { return std::u16string(u"치료제"); };
        w.tell = [this](std::u16string const& t) { told.push_back(t); };
        w.useItem = [this](CPane*, std::uint32_t item) {
            EXPECT_EQ(item, kCureItem);
            CSendPacket out(89);
            if (dialog->WriteStep(out)) {
                CInPacket in = CInPacket::FromPayload(out.GetPayload() + 2, out.GetLength() - 2);
                std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
                while (in.GetRemaining() >= 8) {
                    const std::uint32_t p = in.ReadU32();
                    pairs.push_back({p, in.ReadU32()});
                }
                steps.push_back(pairs);
            }
        };
        w.buyItem = [this](std::uint32_t item) { bought.push_back(item); };
        dialog = new CCureDialog(w);
        ASSERT_EQ(LoadLayout(dialog, kCureLayout, pm->GetRoot(), 0, -1, 0), 1);
        dialog->InitialUpdateAll();
    }
    void TearDown() override
    {
        if (dialog && dialog->GetParent())
            CPane::RemoveChild(pm->GetRoot(), dialog);
        DeletePaneSingletons();
        folder.reset();
    }
    // The item-use result of the step: the pairs the server says it used.
    void Result(std::vector<std::pair<std::uint32_t, std::uint32_t>> const& used)
    {
        CSendPacket out(89);
        for (auto const& [p, n] : used) {
            out.WriteU32(p);
            out.WriteU32(n);
        }
        CInPacket in = CInPacket::FromPayload(out.GetPayload() + 2, out.GetLength() - 2);
        dialog->OnItemUseResult(in);
    }
    std::u16string T(int c) { return static_cast<CTxtCtrl*>(dialog->GetChildByIndex(c))->GetText(); }
    static SInjuryData Injury(std::uint32_t p, int days)
    {
        SInjuryData d;
        d.player = p;
        d.days = days;
        return d;
    }

    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    CCureDialog* dialog = nullptr;
    std::vector<SInjuryData> injured;
    // The rows come from the process's squads, not from `injured`.
    bool processSquad = false;
    int sources[3] = {0, 0, 0};
    std::vector<std::u16string> told;
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> steps;
    std::vector<std::uint32_t> bought;
};

TEST(manage_CureGrades, DaysAfterAPartialCure)
{
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 2}, {2, 5}, {3, 10}, {4, 10}};
    for (auto [grade, days] : cases)
        EXPECT_EQ(InjuryGradeToDays(grade), days) << grade;
}

TEST_F(manage_Cure, NeedsTheGradesAndCuresSourceBySourceFromTheLastPlayer)
{
    injured = {Injury(1, 2), Injury(2, 4), Injury(3, 7)};
    sources[0] = 4;
    sources[2] = 10;
    Open();
    EXPECT_EQ(dialog->ItemsNeeded(), 6);
    EXPECT_EQ(T(CCureDialog::kTotal), u"총 6개");
    EXPECT_EQ(T(CCureDialog::kOwned), u"14개");
    auto* scroll = dialog->GetChild<PCureScrollList>(CCureDialog::kList);
    EXPECT_FALSE(scroll->GetChildByIndex(1)->IsVisible()) << "three rows need no scrolling";
    auto* row = scroll->List()->GetChild<PCureListItem>(2);
    EXPECT_EQ(static_cast<CTxtCtrl*>(row->GetChildByIndex(PCureListItem::kGrade))->GetText(), u"심각한 부상");
    EXPECT_EQ(static_cast<CTxtCtrl*>(row->GetChildByIndex(PCureListItem::kDays))->GetText(), u"7일 남음");
    EXPECT_EQ(static_cast<CTxtCtrl*>(row->GetChildByIndex(PCureListItem::kNeeded))->GetText(), u"3개");
    dialog->CureAll();
    EXPECT_FALSE(dialog->GetChildByIndex(CCureDialog::kCureAll)->IsEnabled());
    // Source 0 gives 4: 3 for the last player, 1 for the one before.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0], (std::vector<std::pair<std::uint32_t, std::uint32_t>> {{3, 3}, {2, 1}}));
    EXPECT_TRUE(dialog->Waiting());
    sources[0] = 0;
    // Each pair is matched by its player: 3 is healed and leaves, 2 loses
    // one grade and keeps grade 1 (2 days).
    Result({{3, 3}, {2, 1}});
    ASSERT_EQ(dialog->Queue().size(), 2u);
    EXPECT_EQ(dialog->Queue().back().days, 2);
    EXPECT_EQ(dialog->ItemsNeeded(), 2);
    EXPECT_EQ(steps.size(), 1u) << "waits for 99 or 155";
    CInPacket none = CInPacket::FromPayload(nullptr, 0);
    dialog->OnPacket(kCureContinueA, none);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1], (std::vector<std::pair<std::uint32_t, std::uint32_t>> {{2, 1}, {1, 1}}));
    EXPECT_FALSE(dialog->Waiting()) << "source 2 does not wait";
    ZRef<CPane> keep(dialog);
    Result({{2, 1}, {1, 1}});
    EXPECT_TRUE(dialog->Queue().empty());
    EXPECT_EQ(dialog->GetParent(), nullptr) << "closed once everyone is healed";
    dialog = nullptr;
}

TEST_F(manage_Cure, AResultInAnyOrderCountsAndOneThatCuresNothingStopsTheLoop)
{
    injured = {Injury(1, 2), Injury(2, 4), Injury(3, 7)};
    sources[2] = 10;
    Open();
    dialog->CureAll();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_FALSE(dialog->Waiting());
    // The pairs in the queue's order, not the step's: every one counts.
    Result({{1, 1}, {2, 1}});
    ASSERT_EQ(dialog->Queue().size(), 2u);
    EXPECT_EQ(dialog->ItemsNeeded(), 4);
    ASSERT_EQ(steps.size(), 2u) << "progress: the next step";
    // A result naming nobody the queue holds cures nothing: no third use,
    // the button is usable again.
    Result({{9, 3}});
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_TRUE(dialog->GetChildByIndex(CCureDialog::kCureAll)->IsEnabled());
    EXPECT_EQ(dialog->Queue().size(), 2u);
}

TEST_F(manage_Cure, NobodyToCureAShortageAndTheScrollButtons)
{
    Open();
    ZRef<CPane> keep(dialog);
    dialog->CureAll();
    EXPECT_EQ(told, (std::vector<std::u16string> {u"치료할 선수가 없습니다."}));
    EXPECT_EQ(dialog->GetParent(), nullptr);
    dialog = nullptr;
    told.clear();
    injured = {Injury(1, 1), Injury(2, 1), Injury(3, 1), Injury(4, 1)};
    sources[2] = 3;
    Open();
    EXPECT_TRUE(dialog->GetChild<PCureScrollList>(CCureDialog::kList)->GetChildByIndex(1)->IsVisible());
    dialog->CureAll();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], u"치료할 아이템이 부족합니다.\n<font color = 'blue'>치료제</font>아이템으로 선수를 치료해 주세요.");
    EXPECT_EQ(bought, (std::vector<std::uint32_t> {kCureItem}));
    EXPECT_TRUE(steps.empty());
}

TEST_F(manage_Cure, TheRowsComeFromTheSquadTheGameModePlaysWith)
{
    ScopedTestLeagueContext league(nullptr);
    CGameContext& g = *CGameContext::GetInstance();
    CWorldCupTeamData& worldCup = *CWorldCupTeamData::GetInstance();
    const auto restore = std::make_tuple(g.gameType, g.directMatch);
    const auto injure = [](ZList<OBMMPlayer>& squad, std::uint32_t id, std::int16_t days) {
        OBMMPlayer p;
        p.playerId = id;
        p.status.injury = days;
        squad.AddTail(p);
    };
    injure(league.Context().m_squad, 1, 2);
    injure(league.Context().m_squad, 2, 0);
    injure(league.Context().m_squad, 4, 7);
    injure(league.Context().m_afcSquad, 3, 7);
    worldCup.m_pveSquad.RemoveAll();
    injure(worldCup.m_pveSquad, 5, 4);
    struct Case {
        std::uint8_t gameType;
        std::int32_t directMatch;
        char16_t const* total; // the grades of the mode's injured
    };
    // League 1 + 3; AFC 3; World Cup play 2; a direct match of type 3 is
    // no World Cup play.
    const Case cases[] = {{0, 1, u"총 4개"}, {2, 1, u"총 3개"}, {3, 0, u"총 2개"}, {3, 1, u"총 4개"}};
    processSquad = true;
    for (Case const& c : cases) {
        g.gameType = c.gameType;
        g.directMatch = c.directMatch;
        Open();
        EXPECT_EQ(T(CCureDialog::kTotal), c.total) << int(c.gameType) << c.directMatch;
        CPane::RemoveChild(pm->GetRoot(), dialog);
        dialog = nullptr;
    }
    std::tie(g.gameType, g.directMatch) = restore;
    worldCup.m_pveSquad.RemoveAll();
}

// ---------------------------------------------------------------- re-contract all

TEST_F(manage_RightPane, RecontractAllSendsTheRenewablePlayersFromTheLastToTheFirst)
{
    q.L(3).baseStats.termWord = 10;
    q.L(5).baseStats.termWord = 2;
    q.L(6).baseStats.termWord = 11;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::u16string> asked;
    SPlayerMenuServices s;
    s.confirm = [&](std::u16string const& t) {
        asked.push_back(t);
        return true;
    };
    s.notice = [&](std::u16string const& t) { asked.push_back(t); };
    s.renewalFacts = [](OBMMPlayer const&) {
        SRenewalFacts f;
        f.baseFee = 1000;
        f.eventDiscount = 10;
        return f;
    };
    s.lpBalance = [] { return 1800LL; };
    s.squad = [this] {
        std::vector<OBMMPlayer> out;
        for (OBMMPlayer const& p : q.league.m_squad)
            out.push_back(p);
        return out;
    };
    s.send = [&](CPane*, CSendPacket const& p, int reply, int) {
        EXPECT_EQ(reply, 167);
        sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
    };
    SetPlayerMenuServices(s);
    RecontractAll(Right());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"모든 선수의 재계약에는  <font color='blue'>1,800 LP</font>가 필요합니다.\n재계약하시겠습니까?");
    ASSERT_EQ(sent.size(), 1u);
    // 148: u8 13, u32 2, then (u32 id, u8 0, u8 1) from the last of the
    // squad's renewable players to the first: 5, then 3.
    const std::vector<std::uint8_t> body = {148, 0, 13, 2, 0, 0, 0, 5, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0, 1};
    EXPECT_EQ(sent[0], body);
    // Too little LP: told, nothing sent.
    s.lpBalance = [] { return 1799LL; };
    SetPlayerMenuServices(s);
    RecontractAll(Right());
    EXPECT_EQ(asked.back(), u"LP가 부족합니다.");
    EXPECT_EQ(sent.size(), 1u);
    SetPlayerMenuServices({});
}

// ---------------------------------------------------------------- everyone's stamina

TEST_F(manage_RightPane, StaminaForAllTakesTheItemByTheRuleElsePaysInLp)
{
    q.P(2).Status.fatigue = 11; // 200 LP
    q.P(3).Status.fatigue = 1;  // 100 LP
    q.P(4).Status.fatigue = -25; // nothing: it must not lower the total
    std::vector<std::u16string> boxes;
    std::vector<std::uint32_t> used;
    std::vector<std::vector<std::uint8_t>> sent;
    bool product = false;
    int held = 0;
    SItemUseFacts facts;
    SPlayerMenuServices s;
    s.confirm = [&](std::u16string const& t) {
        boxes.push_back(t);
        return true;
    };
    s.notice = [&](std::u16string const& t) { boxes.push_back(t); };
    s.hasProduct = [&](std::uint32_t item) { return product && item == 610500; };
    s.heldCount = [&](std::uint32_t) { return held; };
    s.itemAvailable = [](std::uint32_t) { return true; };
    s.itemUseFacts = [&](std::uint32_t) { return facts; };
    s.useItem = [&](std::uint32_t item) { used.push_back(item); };
    s.send = [&](CPane*, CSendPacket const& p, int, int) { sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength()); };
    s.localTeam = [this] { return q.team.get(); };
    s.roomFatigue = [](std::uint32_t, SRoomFatigue& out) {
        out.gameType = 4;
        return true;
    };
    SetPlayerMenuServices(s);
    // Without the shop's product the feature is not open.
    RecoverAllStamina(Right(), false);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], u"모든 선수의 체력을 회복 합니다.");
    EXPECT_EQ(boxes[1], u"This feature is currently unavailable");
    product = true;
    // A free use a day, used up by the PC-room rule alone, opens to the
    // feature switch here.
    facts.pcRoomFreeCount = 1;
    RecoverAllStamina(Right(), true);
    EXPECT_EQ(used, (std::vector<std::uint32_t> {610500}));
    // Nothing free and none held: the LP for everyone (135, player 0).
    boxes.clear();
    RecoverAllStamina(Right(), false);
    EXPECT_EQ(used.size(), 1u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], u"전체 선수의 체력을 회복하는 데 <font color='blue'>300 LP</font> 가 필요합니다.\n 회복하시겠습니까?");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 2u + 2 + 12);
    EXPECT_EQ(sent[0][0] | sent[0][1] << 8, 135);
    EXPECT_EQ(sent[0][3], 1) << "stand-alone";
    EXPECT_EQ(sent[0][8] | sent[0][9] << 8 | sent[0][10] << 16 | sent[0][11] << 24, 0) << "every player";
    // A held item is used before paying.
    held = 1;
    RecoverAllStamina(Right(), false);
    EXPECT_EQ(used.size(), 2u);
    EXPECT_EQ(sent.size(), 1u);
    // The gold membership recovers everyone's stamina free five times, not
    // ten: the fifth is paid.
    held = 0;
    facts.pcRoomFreeCount = 0;
    facts.recoveryItem = facts.premiumMembership = true;
    facts.membershipGrade = 0;
    facts.membershipUses = 4;
    RecoverAllStamina(Right(), false);
    EXPECT_EQ(used.size(), 3u);
    facts.membershipUses = 5;
    RecoverAllStamina(Right(), false);
    EXPECT_EQ(used.size(), 3u);
    EXPECT_EQ(sent.size(), 2u);
    SetPlayerMenuServices({});
}
