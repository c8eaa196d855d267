// The world-tour formation panel: which classes its children are, the
// formation it fills the record pane for, one look-up for any number of
// refreshes, and the record pane's rows.
#include "client/screens/team/parts/worldtourformation.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/managers/lobbyentry.h"
#include "client/screens/team/parts/formationrecord.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"

#include <gtest/gtest.h>

namespace {

// Loads the panel from small layouts in a temporary program folder and checks what it hands to its
// record pane. Tests write records into the shared record maps and may set an own team, then Load
// builds the panel inside a bare screen. Loading doesn't fill the pane, so each test that needs
// rows calls Refresh or OnInitialUpdate itself.
class WorldTourPanel : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("wtformation");
        folder->Region("DAK", {
            {"cfg/nationality.xml", Nationality("korea")},
            // Child 0 says txt and child 1 a nested layout of no children:
            // the panel decides both classes.
            {"xml/_wtform.xml", "<pane><txt x=0 y=0 width=10 height=10 visible=1/>"
                                "<inr sel=0 pane=_wtnone x=0 y=20 visible=1/>"
                                "<txt x=0 y=40 width=10 height=10 visible=1/></pane>"},
            {"xml/_wtnone.xml", "<pane width=10 height=10></pane>"},
            {"xml/_wtonly.xml", "<pane><img x=0 y=0 width=10 height=10 visible=1/></pane>"},
        });
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        records = CWorldTourFormationRecords::GetInstance();
        // The records and the context are shared by all the tests here, so both are emptied before
        // and after each one.
        records->m_maps.RemoveAll();
        ctx = CGameContext::GetInstance();
        ctx->ownTeam = nullptr;
    }
    void TearDown() override
    {
        ctx->ownTeam = nullptr;
        records->m_maps.RemoveAll();
        DeletePaneSingletons();
        folder.reset();
    }
    PWorldTourMainFormation* Load(char16_t const* layout)
    {
        screen = new CPane();
        // The creator for id 0 makes the nested pane a PWorldTourMainFormation; it must be
        // registered before the layout is read. The fixture's screen reference keeps the returned
        // panel alive.
        screen->RegisterChildCreator([]() -> CPane* { return new PWorldTourMainFormation(); }, SStaticID {0});
        const std::u16string text = u"<p><inr sel=0 pane=" + std::u16string(layout) + u" visible=1/></p>";
        EXPECT_EQ(LoadLayoutText(screen, text, u"t", pm->GetRoot(), 0, -1, 0), 1);
        return screen->GetChild<PWorldTourMainFormation>(0);
    }
    // Finds the entry for this pair of formations and overwrites it, so a second call replaces the
    // numbers instead of adding to them. A row's match count is the sum of a and b over a
    // formation's opponents.
    void Record(int formation, int against, std::uint32_t a, std::uint32_t b)
    {
        SFormationWorldTourRecord& r = GetFormationRecord(GetFormationRecordMap(records->m_maps, formation), against);
        r.formationId = std::uint32_t(formation);
        r.againstId = std::uint32_t(against);
        r.stats[0] = a;
        r.stats[1] = b;
    }

    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    CWorldTourFormationRecords* records = nullptr;
    CGameContext* ctx = nullptr;
    ZRef<CPane> screen;
};

TEST_F(WorldTourPanel, ChildrenAreTheClassesThePanelChooses)
{
    PWorldTourMainFormation* panel = Load(u"_wtform");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->Children().size(), 3u);
    EXPECT_NE(panel->GetChild<CImgCtrl>(0), nullptr);
    EXPECT_NE(panel->GetChild<PFormationWorldTourRecord>(1), nullptr);
    // No creator is registered for child 2, so it keeps the class its tag asks for.
    EXPECT_NE(panel->GetChild<CTxtCtrl>(2), nullptr);
}

TEST_F(WorldTourPanel, WithoutATeamRecordTheFormationIsMinusOne)
{
    Record(5, 7, 2, 1);
    PWorldTourMainFormation* panel = Load(u"_wtform");
    ASSERT_NE(panel, nullptr);
    panel->OnInitialUpdate();
    PFormationWorldTourRecord* pane = panel->RecordPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->Items().size(), 4u);
    // The first row belongs to the team's formation even when that is -1, with no matches.
    // Formation 5 follows with 2 + 1 = 3.
    EXPECT_EQ(pane->Items()[0].id, -1);
    EXPECT_EQ(pane->Items()[0].matches, 0);
    EXPECT_EQ(pane->Items()[1].id, 5);
    EXPECT_EQ(pane->Items()[1].matches, 3);
    // Filler rows.
    EXPECT_EQ(pane->Items()[2].id, 0);
    EXPECT_EQ(pane->Items()[2].matches, 0);
}

TEST_F(WorldTourPanel, TwoRefreshesLookThePaneUpOnceAndFillItTwice)
{
    PWorldTourMainFormation* panel = Load(u"_wtform");
    ASSERT_NE(panel, nullptr);
    panel->Refresh();
    panel->Refresh();
    EXPECT_EQ(panel->Lookups(), 1);
    // Two fills in all, which also shows that loading the layout did none.
    EXPECT_EQ(panel->RecordPane()->FillCount(), 2);
}

TEST_F(WorldTourPanel, TheOwnTeamsFormationFirstThenTheMostPlayed)
{
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    team->TacticSets[0].formationId = 3;
    team->TacticSets[1].formationId = 8; // only the first set counts
    ctx->ownTeam = team;
    // Formation 3 adds up to 1 + 0 + 2 + 2 = 5 matches. It comes first as the team's own, although
    // formation 8 has 10.
    Record(3, 9, 1, 0);
    Record(3, 4, 2, 2);
    Record(8, 1, 5, 5);
    Record(6, 1, 0, 0); // never played: no row
    // Formations 2 and 1 tie at 4 matches and the lower id goes first, whatever the order of
    // recording. Formation 9, with 1 match, no longer fits into the four rows.
    Record(2, 1, 4, 0);
    Record(1, 1, 4, 0);
    Record(9, 1, 1, 0);
    PWorldTourMainFormation* panel = Load(u"_wtform");
    ASSERT_NE(panel, nullptr);
    panel->Refresh();
    std::vector<std::pair<int, std::int32_t>> rows;
    for (auto const& r : panel->RecordPane()->Items()) rows.emplace_back(r.id, r.matches);
    EXPECT_EQ(rows, (std::vector<std::pair<int, std::int32_t>> {{3, 5}, {8, 10}, {1, 4}, {2, 4}}));
    EXPECT_EQ(panel->RecordPane()->ShownFormation(), 3);
    // The records as they are at the refresh: nothing kept between.
    Record(3, 9, 10, 0);
    panel->Refresh();
    // The new 10 replaces the old 1 against formation 9: 10 + 0 + 2 + 2 = 14.
    EXPECT_EQ(panel->RecordPane()->Items()[0].matches, 14);
}

TEST_F(WorldTourPanel, ALayoutWithoutChildOneFillsNothing)
{
    // This layout has the image alone, so Refresh finds no record pane and must leave it at that.
    PWorldTourMainFormation* panel = Load(u"_wtonly");
    ASSERT_NE(panel, nullptr);
    panel->Refresh();
    EXPECT_EQ(panel->RecordPane(), nullptr);
    EXPECT_NE(panel->GetChild<CImgCtrl>(0), nullptr);
}

} // namespace
