// The team-selection world map on the sample layouts: the region lists
// with and without the super league, the map's pictures while a country is
// hovered, the league popups (by league count, beside or left of the item,
// closed on leaving), the flight timeline under a fake clock, and the back
// command during the flight.
#include "client/screens/maketeam/maketeammap.h"

#include "client/data/managers/session.h"
#include "client/handlers/teamhandlers.h"
#include "client/core/app/mainqueue.h"
#include "client/net/channelmigration.h"
#include "client/net/packet.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/maketeam/maketeam.h"
#include "client/screens/lobby/newteambar.h"
#include "client/screens/maketeam/teamrecommend.h"
#include "client/screens/quests/tutorial.h"
#include "client/screens/quests/questdata.h"
#include "client/screens/login/channelhost.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/panes/timerman.h"

#include <gtest/gtest.h>

namespace {

std::u16string ButtonText(CPane* item)
{
    auto* b = item ? dynamic_cast<CBtnCtrl*>(item->GetChildByIndex(0)) : nullptr;
    return b ? b->GetText() : u"(none)";
}

} // namespace

class maketeammap_Screen : public QuestSuite {
protected:
    void SetUp() override
    {
        QuestSuite::SetUp();
        for (auto [id, name] : {std::pair {13, u"미국"}, std::pair {14, u"잉글랜드"}, std::pair {54, u"브라질"},
                                std::pair {167, u"대한민국"}, std::pair {188, u"일본"}, std::pair {195, u"호주"}})
            store->m_countries.GetOrAdd(id).name = ZXStringW(name);
        // England: two leagues; Korea: four; Brazil: five; Australia: none.
        League(73110, 14, u"프리미어");
        // The second holds a badge number (1101), the others none.
        League(900001, 14, u"챔피언십");
        for (std::int32_t l = 73120; l < 73124; ++l)
            League(l, 167, u"K리그");
        for (std::int32_t l = 73130; l < 73135; ++l)
            League(l, 54, u"세리에");
        host.teamId = 73001;
        RegisterMakeTeamMapScreens();
        // Other suites register the tutorial's first message; here one test
        // alone registers it, the others walk the arrival without it.
        RegisterDialogOpener("PTutorialFirstMsg", {});
    }
    void TearDown() override
    {
        PMaketeamMapInfo::Destroy();
        QuestSuite::TearDown();
    }
    void League(std::int32_t id, std::int32_t country, char16_t const* name)
    {
        OBLeague& l = store->m_leagues.GetOrAdd(id);
        l.name = ZXStringW(name);
        l.valueD = country;
    }
    PMakeTeamMapPane* Enter() { return dynamic_cast<PMakeTeamMapPane*>(SwitchToMakeTeamMap()); }
    static CPane* Image(PMakeTeamMapPane* map, int i)
    {
        CPane* world = map->GetChildByIndex(PMakeTeamMapPane::kWorldMap);
        return world ? world->GetChildByIndex(i) : nullptr;
    }
    static std::u16string ImagePath(PMakeTeamMapPane* map, int i)
    {
        CPane* p = Image(map, i);
        return p ? p->GetLastImagePath() : u"(none)";
    }
    static PMakeTeamMapListItem* Item(PMakeTeamMapPane* map, int list, int child)
    {
        CPane* l = map->GetChildByIndex(list);
        return l ? dynamic_cast<PMakeTeamMapListItem*>(l->GetChildByIndex(child)) : nullptr;
    }
    void Run(int ms)
    {
        clock.Advance(ms);
        CTimerMan::GetInstance()->Tick();
    }
    static bool Pending(CPane* p, std::int32_t id) { return CTimerMan::GetInstance()->HasTimer(p, id); }
};

TEST_F(maketeammap_Screen, TheAsiaListAndTheMarkFollowTheSuperLeague)
{
    for (int feature : {1, 0}) {
        host.features[34] = feature;
        PMakeTeamMapPane* map = Enter();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetChildByIndex(PMakeTeamMapPane::kAsiaSuperList)->IsVisible(), feature == 1);
        EXPECT_EQ(map->GetChildByIndex(PMakeTeamMapPane::kAsiaList)->IsVisible(), feature == 0);
        EXPECT_EQ(Image(map, 2)->IsVisible(), feature == 1);
        EXPECT_EQ(ImagePath(map, 1), feature ? u"teamselect\\superleague\\worldmap1_1.tga" : u"teamselect\\worldmap1.tga");
        if (feature) {
            // Three countries, the super league's as a button of its own.
            EXPECT_EQ(Item(map, 5, 2)->Country(), 167);
            EXPECT_EQ(Item(map, 5, 3)->Country(), 195);
            EXPECT_EQ(Item(map, 5, 4)->Country(), 188);
            map->SetWorldMap(167);
            EXPECT_TRUE(Image(map, 2)->IsVisible());
            map->SetWorldMap(188);
            EXPECT_FALSE(Image(map, 2)->IsVisible());
            EXPECT_EQ(ImagePath(map, 1), u"teamselect\\superleague\\map_asia03.tga");
        }
    }
}

TEST_F(maketeammap_Screen, HoveringReplacesTheBaseOrTheOverlayAndLeavingRestores)
{
    PMakeTeamMapPane* map = Enter();
    ASSERT_NE(map, nullptr);
    struct Case {
        int country;
        char16_t const* base;
        char16_t const* overlay;
    } const cases[] = {
        {14, u"teamselect\\map_europe_c03.tga", u"teamselect\\worldmap1.tga"},
        {0, u"teamselect\\worldmap.tga", u"teamselect\\worldmap1.tga"},
        {54, u"teamselect\\worldmap.tga", u"teamselect\\map_southamerica01.tga"},
        // An id outside the table clears the base map.
        {99, u"", u"teamselect\\worldmap1.tga"},
    };
    for (Case const& c : cases) {
        map->HoverCountry(c.country, PANERECT {100, 100, 228, 122});
        EXPECT_EQ(ImagePath(map, 0), c.base) << c.country;
        EXPECT_EQ(ImagePath(map, 1), c.overlay) << c.country;
    }
}

TEST_F(maketeammap_Screen, RegionNamesAndHardCountriesInRed)
{
    PMakeTeamMapPane* map = Enter();
    ASSERT_NE(map, nullptr);
    // Europe C's child 6 is England (hard), Europe D's child 8 the USA.
    EXPECT_EQ(ButtonText(Item(map, 8, 6)), u"잉글랜드");
    EXPECT_EQ(ButtonText(Item(map, 7, 8)), u"미국");
    EXPECT_EQ(MapCountryLabel(14), u"<font color = red>잉글랜드</font>");
    EXPECT_EQ(MapCountryLabel(13), u"미국");
    EXPECT_EQ(MapCountryLabel(12), u"") << "not in the static data";
    auto* list = map->GetChildByIndex(3);
    auto* name = list ? dynamic_cast<CTxtCtrl*>(list->GetChildByIndex(1)) : nullptr;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), u"남아메리카");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(map->GetChildByIndex(PMakeTeamMapPane::kHelp))->GetText().substr(0, 8),
              u"팀 선택을 위해");
    // Set while the switch held the children off the screen, it is back in
    // its place.
    CPane* help = map->GetChildByIndex(PMakeTeamMapPane::kHelp);
    EXPECT_EQ(help->GetRectOnRoot().left, 20);
    EXPECT_TRUE(help->IsVisible());
}

TEST_F(maketeammap_Screen, ThePopupByLeagueCountBesideTheItemAndClosedOnLeaving)
{
    PMakeTeamMapPane* map = Enter();
    ASSERT_NE(map, nullptr);
    struct Case {
        int country;
        int slot;  // -1: no popup
        PANERECT item;
        int x;
    } const cases[] = {
        {14, 1, {100, 200, 228, 222}, 238},
        // Four leagues near the right edge: to the left of the item.
        {167, 2, {860, 300, 988, 322}, 860 - 240},
        {54, -1, {100, 200, 228, 222}, 0},
        {195, -1, {100, 200, 228, 222}, 0},
    };
    for (Case const& c : cases) {
        map->HoverCountry(c.country, c.item);
        PMaketeamMapInfo* holder = PMaketeamMapInfo::Get();
        ASSERT_NE(holder, nullptr);
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(holder->Held(s) != nullptr, s == c.slot) << c.country << " slot " << s;
        if (c.slot >= 0) {
            CPane* popup = holder->Held(c.slot);
            EXPECT_EQ(popup->GetRect().left, c.x) << c.country;
            EXPECT_EQ(popup->GetRect().top, c.item.bottom) << c.country;
            const int badges = c.slot == 1 ? 2 : 4;
            for (int k = 1; k <= badges; ++k)
                EXPECT_EQ(popup->GetChildByIndex(k)->GetLastImagePath(),
                          c.country == 14 && k == 2 ? u"quest\\badge\\badge_1101.tga" : u"")
                    << c.country << " badge " << k;
            EXPECT_EQ(dynamic_cast<CTxtCtrl*>(popup->GetChildByIndex(badges + 1))->GetText(),
                      c.slot == 1 ? u"프리미어" : u"K리그");
        }
        map->HoverCountry(0, {});
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(holder->Held(s), nullptr) << "leaving closes every popup";
    }
    // Hovering twice keeps one popup in the slot.
    map->HoverCountry(14, {100, 200, 228, 222});
    ZRef<CPane> first = PMaketeamMapInfo::Get()->Held(1);
    map->HoverCountry(14, {100, 200, 228, 222});
    EXPECT_NE(PMaketeamMapInfo::Get()->Held(1), first.get());
    EXPECT_FALSE(first->IsVisible()) << "the earlier popup was closed";
}

TEST_F(maketeammap_Screen, TheFlightUnderAFakeClockEndsOnTheMakeTeamScreen)
{
    // England's first league, open, with a cheaper and a dearer side.
    store->m_leaguePoints = {{73110, 0}};
    for (auto [team, sum] : {std::pair {73201, 10150}, std::pair {73202, 10900}}) {
        store->m_leagues.GetOrAdd(73110).teams.Add(team);
        store->m_teams.GetOrAdd(team).name = ZXStringW(u"팀");
        store->m_teams.GetOrAdd(team).squad.Add(team * 10);
        store->m_players.GetOrAdd(team * 10).blocks.GetOrAdd(team).block.bonusPoints = static_cast<std::int16_t>(sum);
    }
    PMakeTeamMapPane* map = Enter();
    ASSERT_NE(map, nullptr);
    map->EnterCountry(14);
    EXPECT_EQ(map->EnteringCountry(), 14);
    EXPECT_FALSE(map->GetChildByIndex(3)->IsVisible()) << "the lists are hidden";
    EXPECT_TRUE(map->GetChildByIndex(PMakeTeamMapPane::kZoomImage)->IsVisible());
    EXPECT_FALSE(map->GetChildByIndex(PMakeTeamMapPane::kWorldMap)->IsVisible());
    EXPECT_NEAR(map->Target().x, 152.0f / 1000.0f, 1e-4);
    EXPECT_NEAR(map->Target().y, 352.0f / 560.0f, 1e-4);
    EXPECT_TRUE(Pending(map, kMapTimerStartFly));
    Run(499);
    EXPECT_EQ(map->Plane(), nullptr);
    Run(1);
    ASSERT_NE(map->Plane(), nullptr) << "the airplane starts after 500 ms";
    EXPECT_FALSE(Pending(map, kMapTimerStartFly));
    EXPECT_TRUE(Pending(map, kMapTimerEndFly));
    Run(1999);
    EXPECT_FALSE(Pending(map, kMapTimerSwitch));
    Run(1);
    EXPECT_TRUE(Pending(map, kMapTimerSwitch));
    Run(499);
    EXPECT_EQ(GetMainScreen(), map);
    Run(1);
    auto* screen = dynamic_cast<CMakeTeamPane*>(GetMainScreen());
    ASSERT_NE(screen, nullptr) << "the make-team screen follows";
    EXPECT_EQ(screen->ChosenLeague(), 73110) << "the country's first league";
    // The league the screen opened on is the country's: the list is filled
    // and sorted once, dearest first, not sorted back by a second fill.
    std::vector<std::uint32_t> order;
    for (STeamItem const& i : screen->TeamItems())
        order.push_back(i.teamCode);
    EXPECT_EQ(order, (std::vector<std::uint32_t> {73202, 73201}));
}

TEST_F(maketeammap_Screen, BackDuringTheFlightStopsItAndRestoresTheMap)
{
    PMakeTeamMapPane* map = Enter();
    ASSERT_NE(map, nullptr);
    map->EnterCountry(14);
    Run(500);
    ASSERT_NE(map->Plane(), nullptr);
    map->OnAppEvent2049(0);
    EXPECT_EQ(map->Plane(), nullptr);
    for (std::int32_t t : {kMapTimerStartFly, kMapTimerEndFly, kMapTimerSwitch})
        EXPECT_FALSE(Pending(map, t));
    EXPECT_EQ(GetMainScreen(), map);
    EXPECT_TRUE(map->GetChildByIndex(3)->IsVisible()) << "the map's lists are back";
    EXPECT_TRUE(map->GetChildByIndex(PMakeTeamMapPane::kWorldMap)->IsVisible());
    Run(kMapFlyMs + kMapReturnMs);
    EXPECT_EQ(GetMainScreen(), map) << "no switch follows";
}

TEST_F(maketeammap_Screen, AUserWithoutATeamStartsTheNewTeamStepsAndBackReturns)
{
    host.teamId = 0;
    PMakeTeamMapPane* map = Enter();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->NewTeam());
    map->OnAppEvent2049(0);
    ASSERT_EQ(host.returnTargets.size(), 1u);
    EXPECT_EQ(host.returnTargets[0].first, -1);
    // The opener by name switches to the map.
    SDialogRequest r;
    r.name = "PMakeTeamMapPane";
    EXPECT_TRUE(OpenRegisteredDialog(r));
    EXPECT_NE(dynamic_cast<PMakeTeamMapPane*>(GetMainScreen()), nullptr);
}

TEST_F(maketeammap_Screen, TheMakeTeamArrivalOpensTheMap)
{
    host.teamId = 0;
    int offers = 0;
    RegisterDialogOpener("PTeamRecommend", [&](SDialogRequest const&) { ++offers; });
    CClientChannelHost channel;
    channel.SwitchToKind(kReturnMakeTeam);
    GetPostedCallbackQueue().Run();
    RegisterDialogOpener("PTeamRecommend", {});
    auto* map = dynamic_cast<PMakeTeamMapPane*>(GetMainScreen());
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->NewTeam());
    EXPECT_EQ(offers, 1) << "a user without a team is offered the recommended clubs over the map";
}

// The same arrival as the program makes it, inside the lobby entry's
// handler: the map's first showing creates the new-team bar, whose first
// update offers the recommended clubs, and the arrival offers them after
// its switch. One dialog, run from the posted callbacks once the handler
// has returned; the bar's button offers it again later.
TEST_F(maketeammap_Screen, TheArrivalWithoutATeamRunsOneRecommendationAfterTheHandler)
{
    host.teamId = 0;
    CLobbyScreenServices services;
    SetScreenServices(&services);
    RegisterTeamRecommendScreens();
    PMainbarNewteam::Destroy();
    int runs = 0;
    auto cancel = [&] {
        ++runs;
        auto* p = pm->GetRoot()->GetNthDescendant<PTeamRecommend>(0, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(pm->GetRoot()->GetNthDescendant<PTeamRecommend>(1, false), nullptr) << "one copy";
        ZRef<CPaneID> button = CPaneID::Make({PTeamRecommend::kCancel});
        p->OnChildBtnClicked(button.get(), 0);
    };
    loop.Then(cancel);
    CClientChannelHost channel;
    channel.SwitchToKind(kReturnMakeTeam);
    EXPECT_EQ(runs, 0) << "no dialog runs inside the message's handler";
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<PTeamRecommend>(0, false), nullptr);
    EXPECT_EQ(PMainbarNewteam::Published(), nullptr) << "the map comes after the handler";
    GetPostedCallbackQueue().Run();
    EXPECT_EQ(runs, 1);
    PMainbarNewteam* bar = PMainbarNewteam::Published();
    ASSERT_NE(bar, nullptr) << "the map shows the new-team bar";
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->Mode(), 0);
    EXPECT_FALSE(IsTeamRecommendOffered());
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<PTeamRecommend>(0, false), nullptr) << "cancelled";
    // The bar's button, pressed twice before the dialog opens: one dialog.
    loop.Then(cancel);
    ZRef<CPaneID> recommend = CPaneID::Make({kNewTeamRecommend});
    bar->OnChildBtnClicked(recommend.get(), 0);
    bar->OnChildBtnClicked(recommend.get(), 0);
    GetPostedCallbackQueue().Run();
    EXPECT_EQ(runs, 2);
    RegisterDialogOpener("PTeamRecommend", {});
    SetScreenServices(nullptr);
}

// The arrival without a team (return kind 3) shows the tutorial's first
// message once, after the lobby entry's handler has returned, and only then
// the map and its recommended clubs; the other kinds show no message (a
// modal run there would find no script step and fail).
TEST_F(maketeammap_Screen, OnlyTheMakeTeamArrivalShowsTheTutorialFirstMessageBeforeTheMap)
{
    host.teamId = 0;
    RegisterTutorialScreen();
    std::vector<std::string> order;
    RegisterDialogOpener("PTeamRecommend", [&](SDialogRequest const&) { order.push_back("recommend"); });
    CClientChannelHost channel;
    for (int kind : {kReturnLeaguePlay, kReturnFellowship, kReturnMakeTeam}) {
        SCOPED_TRACE(kind);
        order.clear();
        int shown = 0;
        if (kind == kReturnMakeTeam)
            loop.Then([&] {
                ++shown;
                auto* d = dynamic_cast<PTutorialFirstMsg*>(questdata::TopPane());
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(dynamic_cast<PMakeTeamMapPane*>(GetMainScreen()), nullptr) << "no map under the message";
                order.push_back("first message");
                ZRef<CPaneID> skip = CPaneID::Make({3});
                d->OnChildBtnClicked(skip.get(), 0);
            });
        channel.SwitchToKind(kind);
        EXPECT_EQ(shown, 0) << "nothing runs inside the message's handler";
        GetPostedCallbackQueue().Run();
        if (kind != kReturnMakeTeam) {
            EXPECT_EQ(shown, 0);
            EXPECT_TRUE(order.empty());
            continue;
        }
        EXPECT_EQ(shown, 1);
        EXPECT_NE(dynamic_cast<PMakeTeamMapPane*>(GetMainScreen()), nullptr);
        EXPECT_EQ(order, (std::vector<std::string> {"first message", "recommend"}));
    }
    EXPECT_TRUE(loop.script.empty());
    RegisterDialogOpener("PTutorialFirstMsg", {});
    RegisterDialogOpener("PTeamRecommend", {});
}

// The server's state byte (125): its bits are ORed in; the map clears bit 0
// alone as it goes, the other bits stay.
TEST_F(maketeammap_Screen, LeavingTheMapClearsTheServersFirstStateBitOnly)
{
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_serverFlags = 0;
    for (std::uint8_t b : {std::uint8_t(0x01), std::uint8_t(0x04)}) {
        CInPacket in = CInPacket::FromPayload(&b, 1);
        EXPECT_EQ(OnServerFlags(in), 0) << "offered to the panes after";
    }
    EXPECT_EQ(me->m_serverFlags, 0x05);
    PMakeTeamMapPane* map = Enter();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(me->m_serverFlags, 0x05) << "entering changes nothing";
    map->ReleaseResources();
    EXPECT_EQ(me->m_serverFlags, 0x04);
    me->m_serverFlags = 0;
}
