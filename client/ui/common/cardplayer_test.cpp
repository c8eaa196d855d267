// The player card face on the sample layout: the blank face, when a call
// refreshes it, the number (computed, reduced, overridden), the card team
// of an ordinary and of a world-eleven player, and the detail form.
#include "client/ui/common/cardplayer.h"

#include "client/core/app/testsupport_test.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Player 801 (base block 80 and 99) of team 20 in league 5; player 802 a
// world eleven based on 801, himself of team 30; team 31 of league 6.
class cardplayer_Face : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("cardplayer");
        folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")},
                               {"xml/_cardplayer.xml", ReadSampleLayout("_cardplayer.xml")},
                               {"xml/_cardbadge.xml", ReadSampleLayout("_cardbadge.xml")}});
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        AddTeam(20, u"서울 FC", 1, 5, u"K리그");
        AddTeam(30, u"월드 팀", 0, 0, u"");
        AddTeam(31, u"부산 FC", 1, 6, u"N리그");
        OBPlayerVarAttrAndPosition base {};
        base.block.attr[0] = 80;
        base.block.attr[1] = 99;
        OBPlayer p;
        p.displayName = ZXStringW(u"J. Park");
        p.blocks.SetAt(0, base);
        p.blocks.SetAt(20, base);
        data->m_players.SetAt(801, p);
        OBPlayer eleven;
        eleven.displayName = ZXStringW(u"W. Park");
        eleven.playerClass = 4;
        eleven.linkedPlayerId = 801;
        eleven.blocks.SetAt(0, base);
        eleven.blocks.SetAt(30, base);
        data->m_players.SetAt(802, eleven);
        data->m_worldElevenIds.Add(802);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        host = new CPane();
        host->RegisterChildCreator(&NewPane<PCardPlayer>, SStaticID {0});
        ASSERT_EQ(LoadLayoutText(host.get(), u"<p><inr sel=0 pane=_cardplayer visible=1/></p>", u"t", pm->GetRoot(), 0,
                                 -1, 0),
                  1);
        Face()->SetData(data.get());
        host->InitialUpdateAll();
    }
    void TearDown() override
    {
        host = nullptr;
        DeletePaneSingletons();
        data.reset();
        folder.reset();
    }
    void AddTeam(std::int32_t id, char16_t const* name, std::int32_t set, std::int32_t league, char16_t const* leagueName)
    {
        OBTeam t;
        t.name = ZXStringW(name);
        t.leagueInfoSet = set;
        data->m_teams.SetAt(id, t);
        if (league) {
            OBLeague l;
            l.name = ZXStringW(leagueName);
            l.teams.Add(id);
            data->m_leagues.SetAt(league, l);
        }
    }
    PCardPlayer* Face() { return host->GetChild<PCardPlayer>(0); }
    CPane* Child(int c) { return Face()->GetChildByIndex(c); }
    bool Shown(int c) { return Child(c)->IsVisible(); }
    std::u16string Text(int c) { return dynamic_cast<CTxtCtrl*>(Child(c))->GetText(); }
    std::u16string BadgeNumber() { return Child(kCardFaceBadge)->GetChild<CTxtCtrl>(1)->GetText(); }
    int FrameState() { return Child(kCardFaceBadge)->GetChild<CImgCtrl>(0)->TStateTrigger<int>::GetState(); }

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    ZRef<CPane> host;
};

} // namespace

TEST_F(cardplayer_Face, BlankUntilACardAndBlankAgainForPlayerZero)
{
    for (int c = 0; c < kCardFaceChildren; ++c)
        EXPECT_FALSE(Shown(c)) << c;
    Face()->SetCard(801, 3, 1);
    for (int c : {0, 1, 2, 3, 4, 7})
        EXPECT_TRUE(Shown(c)) << c;
    EXPECT_FALSE(Shown(kCardFaceNumber));
    EXPECT_FALSE(Shown(kCardFaceLabel));
    // The name, after the card kind's icon (none for an ordinary player).
    EXPECT_EQ(Text(kCardFaceName), u" J. Park");
    EXPECT_EQ(Text(kCardFaceTeam), u"서울 FC");
    EXPECT_EQ(Text(kCardFaceLeague), u"K리그");
    EXPECT_EQ(BadgeNumber(), u"179");
    EXPECT_EQ(FrameState(), 3);
    Face()->SetCard(0, 0, 1);
    for (int c = 0; c < kCardFaceChildren; ++c)
        EXPECT_FALSE(Shown(c)) << c;
}

TEST_F(cardplayer_Face, TheSameCardChangesNothingAnotherFrameRefreshes)
{
    Face()->SetCard(801, 3, 1);
    // Same player and frame: not even the badge flag is taken.
    Face()->SetCard(801, 3, 0);
    EXPECT_EQ(Face()->BadgeFlag(), 1);
    EXPECT_TRUE(Shown(kCardFaceBadge));
    // Another frame of the same player: stored and refreshed, badge hidden.
    Face()->SetCard(801, 4, 0);
    EXPECT_EQ(FrameState(), 4);
    EXPECT_FALSE(Shown(kCardFaceBadge));
    EXPECT_TRUE(Shown(kCardFaceName));
}

TEST_F(cardplayer_Face, TheNumberComputedReducedOrOverridden)
{
    struct Case {
        int override, reduced;
        char16_t const* shown;
    } const cases[] = {{0, 0, u"179"}, {0, 1, u"152"}, {-7, 0, u"-7"}, {1234, 1, u"1234"}};
    for (Case const& c : cases) {
        Face()->SetCardEx(801, 2, c.override, c.reduced, -1);
        EXPECT_EQ(BadgeNumber(), c.shown) << c.override << " " << c.reduced;
        EXPECT_TRUE(Shown(kCardFaceBadge));
    }
    // A player the data lack: no name, number 0, no team.
    Face()->SetCardEx(999, 2, 0, 0, -1);
    EXPECT_EQ(BadgeNumber(), u"0");
    EXPECT_EQ(Text(kCardFaceName), u"");
    EXPECT_EQ(Text(kCardFaceTeam), u"");
    EXPECT_EQ(Text(kCardFaceLeague), u"");
    EXPECT_EQ(Face()->ShownTeam(), 0);
}

TEST_F(cardplayer_Face, AWorldElevenShowsHisBasePlayersTeam)
{
    for (std::int32_t team : {-1, 0}) {
        Face()->SetCardEx(802, 1, 0, 0, team);
        EXPECT_EQ(Face()->ShownTeam(), 20) << team;
        EXPECT_EQ(Text(kCardFaceTeam), u"서울 FC");
        EXPECT_EQ(Text(kCardFaceLeague), u"K리그");
    }
}

TEST_F(cardplayer_Face, TheDetailFormStaysInPlaceOverRefreshes)
{
    int x3 = 0, y3 = 0, x4 = 0, y4 = 0, x7 = 0, y7 = 0;
    Child(kCardFaceName)->GetPosition(x3, y3);
    Child(kCardFaceTeam)->GetPosition(x4, y4);
    Child(kCardFaceLeague)->GetPosition(x7, y7);
    for (int refresh = 0; refresh < 3; ++refresh) {
        Face()->SetCardEx(801, 0, 0, 0, 31);
        EXPECT_EQ(Face()->ShownTeam(), 31);
        EXPECT_EQ(Text(kCardFaceTeam), u"부산 FC");
        EXPECT_EQ(Text(kCardFaceLeague), u"N리그");
        EXPECT_FALSE(Shown(kCardFaceBadge));
        EXPECT_TRUE(Shown(kCardFaceNumber));
        EXPECT_TRUE(Shown(kCardFaceLabel));
        EXPECT_EQ(Text(kCardFaceNumber), u"179");
        const std::pair<int, int> places[] = {{kCardFaceName, y3}, {kCardFaceTeam, y4}, {kCardFaceLeague, y7}};
        for (auto const& [child, y] : places) {
            int x = 0, now = 0;
            Child(child)->GetPosition(x, now);
            EXPECT_EQ(x, kCardFaceDetailX) << child << " after " << refresh + 1;
            EXPECT_EQ(now, y - kCardFaceDetailRise) << child << " after " << refresh + 1;
        }
    }
    EXPECT_EQ(kCardFaceDetailX, 100);
    EXPECT_EQ(kCardFaceDetailRise, 10);
}
