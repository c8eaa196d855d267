// The 3D player control against a recording viewer: view slots and their
// release, turning by drag, idle poses on the timers, animations by index,
// the rectangle sent only when it changed, drawing in layer order, the
// tooltip and the description built from the static data.
#include "client/ui/controls/player3dctrl.h"
#include "client/ui/controls/player3d_test_support.h"

#include "client/core/app/testsupport_test.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using RecordingViewer = ob2test::RecordingPlayerViewer;
using SlotHost = ob2test::PlayerViewSlots;

int g_now = 0;
int FakeNow() { return g_now; }

class Player3D : public GraphSuite {
protected:
    void SetUp() override
    {
        g_now = 1000;
        CTimerMan::SetClock(&FakeNow);
        folder = std::make_unique<TestProgramFolder>("player3d");
        folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}});
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        s_device->graph->SetPlayerViewHost(&host);
        screen = new CPane();
        ASSERT_TRUE(screen->Create(pm->GetRoot(), PANERECT {100, 50, 900, 700}, 0, -1, 0));
    }
    void TearDown() override
    {
        screen->Close();
        screen = nullptr;
        s_device->graph->SetPlayerViewHost(nullptr);
        DeletePaneSingletons();
        CTimerMan::SetClock(nullptr);
        folder.reset();
    }
    ZRef<C3DPlayerCtrl> Control(int x, int y, CPane* parent = nullptr)
    {
        ZRef<C3DPlayerCtrl> c = new C3DPlayerCtrl();
        CMarkup m(u"<plr x=" + DecimalText(x) + u" y=" + DecimalText(y) + u" width=240 height=440 visible=1 view=4/>");
        EXPECT_TRUE(m.FindElem());
        EXPECT_EQ(c->LoadFromXml(m, parent ? parent : screen.get()), 1);
        return c;
    }
    void Pass(int ms)
    {
        g_now += ms;
        CTimerMan::GetInstance()->Tick();
    }
    SInputEvent Mouse(int x, bool held)
    {
        SInputEvent e;
        e.x = x;
        e.y = 10;
        e.wParam = held ? MK_LBUTTON : 0;
        return e;
    }

    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    SlotHost host;
    ZRef<CPane> screen;
};

TEST(PlayerAnimations, NameTable)
{
    struct Case {
        int index;
        char const* name;
    } cases[] = {
        {0, "FE_SCREEN5_CELEBRATION1"}, {21, "FE_SCREEN5_CELEBRATION22"}, {22, "CP_LEFT_WRIST"},
        {32, "CP_SHOES_AND_SOCKS"},     {33, "FK_STAND"},                 {34, "PLAYER_CYCLE_FWD"},
        {38, "PLAYER_CYCLE_FWD_5"},     {39, "PLAYER_CYCLE_ARM_UP_FWD"},  {123, "PLAYER_CYCLE_ARM_UP_135L_5"},
        {124, "PHASE_WALK_RIGHT"},      {139, "PHASE_WALK_FORWARD_4"},    {140, "MARKING_CYCLE_FWD"},
        {145, "MARKING_CYCLE_FWD_6"},
    };
    for (auto const& c : cases) EXPECT_STREQ(PlayerAnimationName(c.index), c.name) << c.index;
    EXPECT_EQ(PlayerAnimationName(146), nullptr);
    EXPECT_EQ(PlayerAnimationName(-1), nullptr);
}

TEST_F(Player3D, AFourthControlStaysEmptyAndHidingAPaneFreesTheSlots)
{
    ZRef<CPane> group = new CPane();
    ASSERT_TRUE(group->Create(screen, PANERECT {0, 0, 800, 600}, 0, -1, 0));
    std::vector<ZRef<C3DPlayerCtrl>> shown;
    for (int i = 0; i < 3; ++i) {
        shown.push_back(Control(i * 250, 0, group));
        shown.back()->SetPlayer(7, 0);
        ASSERT_NE(shown.back()->PlayerLayer(), nullptr);
        EXPECT_EQ(shown.back()->PlayerLayer()->View(), i);
    }
    ZRef<C3DPlayerCtrl> fourth = Control(0, 0);
    fourth->SetPlayer(7, 0);
    EXPECT_EQ(fourth->PlayerLayer(), nullptr);
    EXPECT_EQ(fourth->GetTooltipText(), u"");
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(fourth.get(), -1));

    group->Show(0, 1);
    EXPECT_EQ(host.InUse(), 0);
    for (auto& c : shown) EXPECT_EQ(c->PlayerLayer(), nullptr);
    fourth->SetPlayer(7, 0);
    ASSERT_NE(fourth->PlayerLayer(), nullptr);
    EXPECT_EQ(fourth->PlayerLayer()->View(), 0);
    fourth = nullptr; // the layer goes with the control's last reference
    EXPECT_EQ(host.InUse(), 1) << "still in the pane tree";
}

TEST_F(Player3D, DraggingTurnsOneDegreeAPixel)
{
    ZRef<C3DPlayerCtrl> c = Control(10, 10);
    EXPECT_EQ(c->Rotation(), 360);
    c->SetPlayer(1, 2);
    c->SetRotation(350);
    SInputEvent down = Mouse(100, true);
    c->OnLButtonDown(down);
    SInputEvent move = Mouse(130, true);
    c->OnMouseMove(move);
    EXPECT_EQ(c->Rotation(), 20);
    SInputEvent back = Mouse(40, true);
    c->OnMouseMove(back);
    EXPECT_EQ(c->Rotation(), 290);
    auto turns = host.viewer.Take("rotate");
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0].arg, "20/1");
    EXPECT_EQ(turns[1].arg, "290/1");
    // Moving without the button held or after it was let go turns nothing.
    SInputEvent free = Mouse(200, false);
    c->OnMouseMove(free);
    SInputEvent up = Mouse(200, false);
    c->OnLButtonUp(up);
    SInputEvent after = Mouse(260, true);
    c->OnMouseMove(after);
    EXPECT_EQ(c->Rotation(), 290);
    EXPECT_EQ(host.viewer.Take("rotate").size(), 2u);
}

TEST_F(Player3D, IdlePoseOneSecondAfterSetPlayerThenEveryTenSeconds)
{
    ZRef<C3DPlayerCtrl> c = Control(10, 10);
    c->SetPlayer(1, 0);
    Pass(999);
    EXPECT_TRUE(host.viewer.Take("play").empty());
    Pass(1);
    auto plays = host.viewer.Take("play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].view, 0);
    EXPECT_GE(c->Animation(), 22);
    EXPECT_LE(c->Animation(), 32);
    EXPECT_EQ(plays[0].arg, PlayerAnimationName(c->Animation()));
    Pass(8999); // 9999 ms after SetPlayer
    EXPECT_EQ(host.viewer.Take("play").size(), 1u);
    Pass(1);
    EXPECT_EQ(host.viewer.Take("play").size(), 2u);
    // A celebration the owner asked for is not cut short by a pose.
    c->PlayAnimation(5);
    EXPECT_EQ(host.viewer.calls.back().arg, "FE_SCREEN5_CELEBRATION6");
    Pass(10000);
    EXPECT_EQ(host.viewer.Take("play").size(), 3u);
    EXPECT_EQ(c->Animation(), 5);
}

TEST_F(Player3D, AnimationsOutsideTheTableSendNothing)
{
    ZRef<C3DPlayerCtrl> c = Control(10, 10);
    c->SetPlayer(1, 0);
    for (int n : {146, -1, 1000}) {
        c->PlayAnimation(n);
        EXPECT_EQ(c->Animation(), n);
    }
    // Nothing is played on a view the viewer does not show.
    host.viewer.SetVisible(0, false);
    c->PlayAnimation(145);
    EXPECT_TRUE(host.viewer.Take("play").empty());
    host.viewer.SetVisible(0, true);
    c->PlayAnimation(145);
    EXPECT_EQ(host.viewer.Take("play").size(), 1u);
}

TEST_F(Player3D, RectangleIsSentOnlyWhenItChanged)
{
    ZRef<C3DPlayerCtrl> c = Control(30, 40);
    c->SetPlayer(1, 0);
    ASSERT_NE(c->PlayerLayer(), nullptr);
    s_device->graph->Render();
    s_device->graph->Render();
    auto rects = host.viewer.Take("rect");
    ASSERT_EQ(rects.size(), 1u);
    // The screen at (100, 50), the control 30, 40 into it, the layer at
    // (-10, -20) from the control.
    EXPECT_EQ(rects[0].arg, "120,70,262,480");
    EXPECT_EQ(host.viewer.Take("render").size(), 2u);
    c->SetPosition(60, 40, 0);
    s_device->graph->Render();
    rects = host.viewer.Take("rect");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].arg, "150,70,262,480");
    // Not drawn while locked, or while the viewer does not show the view.
    host.viewer.SetVisible(0, false);
    s_device->graph->Render();
    host.viewer.SetVisible(0, true);
    c->PlayerLayer()->SetLocked(true);
    s_device->graph->Render();
    c->PlayerLayer()->SetLocked(false);
    EXPECT_EQ(host.viewer.Take("render").size(), 3u);
}

// The viewer loads its scene at its first drawing: the first frame that
// shows a control must draw its view with nothing drawn before, or no
// player ever appears. Through a screen's road: the look given, then frames.
TEST_F(Player3D, TheFirstFrameDrawsTheViewAndSoLoadsTheScene)
{
    ZRef<C3DPlayerCtrl> c = Control(30, 40);
    c->SetPlayer(1, 0);
    ASSERT_NE(c->PlayerLayer(), nullptr);
    S3DPlayerLook look;
    c->SetPlayerData(look); // no such player in the static data: no set-up
    EXPECT_FALSE(host.viewer.loaded);
    EXPECT_TRUE(host.viewer.Take("render").empty());
    s_device->graph->Render();
    auto renders = host.viewer.Take("render");
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_EQ(renders[0].view, 0);
    EXPECT_TRUE(host.viewer.loaded);
    // Loaded and prepared, the viewer's own readiness is false: it is not
    // what decides whether a view is drawn.
    EXPECT_FALSE(host.viewer.IsReady());
    s_device->graph->Render();
    EXPECT_EQ(host.viewer.Take("render").size(), 2u);
    // Hidden, the slot is given back and the view no longer drawn.
    c->Show(0, 1);
    EXPECT_FALSE(host.viewer.IsVisible(0));
    s_device->graph->Render();
    EXPECT_EQ(host.viewer.Take("render").size(), 2u);
}

TEST_F(Player3D, ShowingAgainTakesASlotAgain)
{
    ZRef<C3DPlayerCtrl> c = Control(10, 10);
    c->SetPlayer(1, 0);
    c->Show(0, 1);
    EXPECT_EQ(host.InUse(), 0);
    EXPECT_EQ(c->PlayerLayer(), nullptr);
    c->Show(1, 1);
    c->SetActive(1); // SetPlayer (value 1, 0)
    ASSERT_NE(c->PlayerLayer(), nullptr);
    EXPECT_EQ(host.InUse(), 1);
    c->SetActive(0);
    EXPECT_EQ(host.InUse(), 0);
}

TEST_F(Player3D, TooltipAndViewAttribute)
{
    ZRef<C3DPlayerCtrl> c = Control(10, 10);
    EXPECT_EQ(c->ViewAttribute(), 4);
    EXPECT_EQ(c->GetTooltipText(), u"");
    c->SetPlayer(3, 0);
    EXPECT_EQ(c->GetTooltipText(), u"좌클릭 : 선수 회전");
    c->SetPlayer(3, 9);
    EXPECT_EQ(c->GetTooltipText(), u"좌클릭 : 선수 회전, 우클릭 : 세레모니");
}

TEST_F(Player3D, DescriptionFromTheStaticData)
{
    auto* data = new COBPermanentData();
    OBPlayer& p = data->m_players.GetOrAdd(500);
    p.firstName = u"Kim";
    p.lastName = u"Minjae";
    p.height = 190;
    p.weight = 88;
    OBTeam& club = data->m_teams.GetOrAdd(1473);
    club.kits.GetOrAdd(0).kitId = 10;
    club.kits.GetOrAdd(1).kitId = 11;
    club.valueC = 6;
    OBTeam& fallback = data->m_teams.GetOrAdd(111685);
    fallback.kits.GetOrAdd(0).kitId = 20;
    fallback.kits.GetOrAdd(2).kitId = 22;
    fallback.valueC = 6;

    struct Case {
        std::int32_t team;
        bool kitSwitch, home;
        bool ok;
        int kit;
        int colour;
    } cases[] = {
        {1473, false, true, true, 11, 0},    // no third kit: home; the plain club's colour 0
        {1473, false, false, true, 10, 0},   // away
        {1473, true, true, true, 11, 6},     // its own kits keep the colour
        {-1, false, false, true, 22, 6},     // the default club's third kit
        {-1, true, true, false, 0, 0},       // the default club has no home kit
        {999, false, false, false, 0, 0},    // no such club
    };
    for (auto const& c : cases) {
        S3DPlayerLook look;
        look.teamId = c.team;
        look.playerId = 500;
        look.kitSwitch = c.kitSwitch;
        look.home = c.home;
        S3DPlayerDescription d;
        ASSERT_EQ(Describe3DPlayer(look, d), c.ok) << c.team << " " << c.kitSwitch << c.home;
        if (!c.ok)
            continue;
        EXPECT_EQ(d.kit.kitID, c.kit);
        EXPECT_EQ(d.looks.values[3], c.colour);
        EXPECT_STREQ(d.setup.name, "Kim Minjae");
        EXPECT_EQ(d.setup.height, 190);
        EXPECT_EQ(d.setup.kit, &d.kit);
    }
    S3DPlayerLook unknown;
    unknown.playerId = 501;
    S3DPlayerDescription d;
    EXPECT_FALSE(Describe3DPlayer(unknown, d));

    // A special team's number (1 to 18) or kit kind (1 to 10) takes its kit
    // from the special teams' files; just outside either range the club's.
    struct KitCase {
        std::int32_t number, kind, kit;
        char const* folder;
    } const kits[] = {{1, 0, 950001, "data\\teams"}, {18, 0, 950018, "data\\teams"}, {0, 1, 950000, "data\\teams"},
                      {0, 10, 950000, "data\\teams"}, {19, 0, 11, ""}, {0, 11, 11, ""}, {-1, 0, 11, ""}};
    for (KitCase const& c : kits) {
        S3DPlayerLook look;
        look.teamId = 1473;
        look.playerId = 500;
        look.home = true;
        look.kitValue1 = c.number;
        look.kitValue2 = c.kind;
        S3DPlayerDescription special;
        ASSERT_TRUE(Describe3DPlayer(look, special)) << c.number << " " << c.kind;
        EXPECT_EQ(special.kit.kitID, c.kit) << c.number << " " << c.kind;
        EXPECT_STREQ(special.setup.kitFolder, c.folder) << c.number << " " << c.kind;
    }

    // The first worn accessory is shown and takes a headband's place.
    S3DPlayerLook worn;
    worn.playerId = 500;
    worn.teamId = 1473;
    worn.accessoryIds = {0, 71, 72};
    worn.accessoryRanks = {0, 1, 0};
    ASSERT_TRUE(Describe3DPlayer(worn, d));
    EXPECT_EQ(d.shownAccessory, 72);
    EXPECT_EQ(d.looks.values[1], 0);

    // Through the control: the view gets the description, then the animation.
    ZRef<C3DPlayerCtrl> c = Control(10, 10);
    worn.animation = 33;
    c->SetPlayerData(worn); // no layer yet: nothing
    EXPECT_TRUE(host.viewer.calls.empty());
    c->SetPlayer(1, 0);
    c->SetPlayerData(worn);
    ASSERT_EQ(host.viewer.calls.size(), 2u);
    EXPECT_EQ(host.viewer.calls[0].op, "setup");
    EXPECT_EQ(host.viewer.calls[0].arg, "Kim Minjae");
    EXPECT_EQ(host.viewer.calls[1].arg, "FK_STAND");
    worn.playerId = 501;
    c->SetPlayerData(worn);
    EXPECT_EQ(host.viewer.Take("setup").size(), 1u) << "a missing player stops quietly";
    delete data;
}

} // namespace
