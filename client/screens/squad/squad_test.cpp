// The player and squad panes: the polygon graph's corners and drawing, the
// attribute graph's values, the mini pitch's two drawings, the player
// information fill and the squad list's refresh, order and squad request.
#include "client/screens/squad/attrgraph.h"
#include "client/core/app/nation.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/common/crestplayer.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/squad/playerattr.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/squad/playerlist.h"
#include "client/screens/squad/polygongraph.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/squad/quickstart.h"
#include "client/screens/squad/squad_test_support.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/services.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/session.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/offlineresults_test_support.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/login/login_test_support.h"
#include "client/data/managers/names.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/fontctrl.h"
#include "platform/testing/sourcedir.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/testing/capture.h"

#include "client/data/managers/leaguesource_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// A layout of the sample data as it stands.
std::string ReadSquadSampleLayout(char const* name)
{
    std::ifstream in(TestSourceDir() / "data/sample/xml" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(squad_PolygonGraph, CornersClockwiseFromTheTop)
{
    const std::vector<SPolygonPoint> full = PolygonGraphCorners({100, 100, 100, 100, 100}, 100, 100);
    ASSERT_EQ(full.size(), 5u);
    EXPECT_EQ(full[0], (SPolygonPoint {50, 0}));
    EXPECT_EQ(full[1], (SPolygonPoint {98, 35}));
    EXPECT_EQ(full[4], (SPolygonPoint {2, 35}));
    EXPECT_EQ(PolygonGraphCorners({0, 0, 0}, 100, 100)[2], (SPolygonPoint {50, 50}));
    EXPECT_EQ(PolygonGraphCorners({40}, 100, 60).size(), 1u);
    EXPECT_TRUE(PolygonGraphCorners({}, 100, 100).empty());
}

TEST(squad_AttrGraph, GroupAveragesInAxisOrderCappedAt99)
{
    PlayerStatBlock b;
    // Common 3, 4, 21; attack 13, 14, 15, 22, 2, 0; pass 8, 12, 9, 11, 16, 7;
    // defence 6, 5, 10, 1; goalkeeping 18, 17, 19, 20.
    for (int a : {3, 4, 21}) b.attr[a] = 31;
    for (int a : {13, 14, 15, 22, 2, 0}) b.attr[a] = 61;
    for (int a : {8, 12, 9, 11, 16, 7}) b.attr[a] = 71;
    for (int a : {6, 5, 10, 1}) b.attr[a] = 41;
    for (int a : {18, 17, 19, 20}) b.attr[a] = 120;
    b.attr[4] = 32;
    EXPECT_EQ(AttrGraphValues(b), (std::array<int, 5> {31, 41, 99, 71, 61}));
}

// The pentagon takes the uncapped averages on its own scale: 99 and 100
// both draw at 84, 131 and more at the border.
TEST(squad_PentagonGraph, AveragesOnThePentagonScale)
{
    PlayerStatBlock b;
    for (int a : {3, 4, 21}) b.attr[a] = 99;
    for (int a : {6, 5, 10, 1}) b.attr[a] = 100;
    for (int a : {18, 17, 19, 20}) b.attr[a] = 131;
    for (int a : {8, 12, 9, 11, 16, 7}) b.attr[a] = 200;
    for (int a : {13, 14, 15, 22, 2, 0}) b.attr[a] = 50;
    EXPECT_EQ(AttrGroupAverages(b), (std::array<int, 5> {99, 100, 131, 200, 50}));
    EXPECT_EQ(PentagonGraphValues(b), (std::array<int, 5> {84, 84, 100, 100, 42}));
    EXPECT_EQ(kPentagonPlayerColour, 0xff00ffffu);
    EXPECT_EQ(kPentagonCompareColour, 0xffffff00u);
}

// A squad member: id, set-0 code, preferred position, experience, unspent
// points.
struct SSquadRow {
    std::uint32_t id;
    std::int16_t code;
    std::uint16_t preferred;
    std::uint32_t experience;
    std::int16_t points;
};

// What the panes send, by message id.
class CSquadConnection : public CRecordingConnection {
public:
    int Count(WORD id) const
    {
        const std::vector<WORD> ids = Ids();
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }
};

class squad_Panes : public GraphSuite {
protected:
    void SetUp() override
    {
        std::string marks = "<pane width=150 height=104>";
        for (int i = 0; i < 11; ++i) marks += "<img x=0 y=0 width=8 height=8 visible=0/>";
        marks += "<img x=0 y=0 width=14 height=14 visible=0/></pane>";
        std::string info = "<pane width=210 height=240><img visible=0/><inr sel=0 pane=_sqattr visible=0/>";
        for (int i = 2; i <= 16; ++i)
            info += "<txt x=0 y=" + std::to_string(10 * i) + " width=100 height=16 visible=1 font_size=11/>";
        info += "<prg x=0 y=200 width=164 height=20 visible=1 bar_width=160 bar_height=12 max=100/>";
        for (int i = 18; i <= 21; ++i) info += "<txt x=0 y=0 width=20 height=10 visible=1/>";
        info += "<btn x=0 y=0 width=10 height=10 visible=0/></pane>";
        std::string rows = "<pane width=170 height=220>";
        for (int i = 0; i < 11; ++i) rows += "<inr sel=0 pane=_sqrow x=0 y=" + std::to_string(20 * i) + " visible=1/>";
        rows += "</pane>";
        folder = std::make_unique<TestProgramFolder>("squad");
        folder->Region("DAK", {
            {"cfg/nationality.xml", Nationality("korea")},
            {"xml/_sqmarks.xml", marks},
            {"xml/_sqinfo.xml", info},
            {"xml/_sqgraph.xml", "<pane width=120 height=120><txt x=0 y=0 width=100 height=16 visible=1/>"
                                 "<img x=10 y=10 width=100 height=100 visible=1/></pane>"},
            {"xml/_sqrow.xml", "<pane width=170 height=18><img visible=0/><btn x=0 y=0 width=170 height=18 "
                               "visible=1 checkbox=1/><img visible=0/><img visible=0/><txt x=4 y=2 width=36 "
                               "height=14 visible=1/><txt x=40 y=1 width=96 height=16 visible=1/><txt x=136 "
                               "y=2 width=30 height=14 visible=1/><prg x=0 y=0 width=0 height=0 visible=0 max=100/><prg x=40 y=15 "
                               "width=96 height=3 visible=1 bar_width=96 bar_height=3 max=100/><img visible=0/><img "
                               "visible=0/></pane>"},
            {"xml/_sqrows.xml", rows},
            {"xml/_sqcrest.xml", "<pane width=60 height=30><img x=0 y=0 width=30 height=30 visible=1/><img x=30 "
                                 "y=0 width=30 height=30 visible=1/></pane>"},
            {"xml/_sqattr.xml", "<pane width=200 height=300><img x=0 y=0 width=200 height=200 visible=1/>"
                                "<txt x=0 y=210 width=40 height=14 visible=1/><txt x=40 y=210 width=30 height=14 "
                                "visible=1/><txt visible=0/><txt x=0 y=230 width=40 height=14 visible=1/><txt "
                                "visible=0/><txt x=0 y=250 width=40 height=14 visible=1/><btn x=0 y=270 width=40 "
                                "height=20 visible=1/><btn x=50 y=270 width=40 height=20 visible=1/></pane>"},
            {"xml/_sqpager.xml", "<pane><btn x=0 y=0 width=20 height=18 visible=1/><btn x=24 y=0 width=20 "
                                 "height=18 visible=1/><txt x=50 y=2 width=40 height=16 visible=1/></pane>"},
            {"xml/_sqpanel.xml", "<pane width=170 height=300><img visible=1/><img visible=0/><inr sel=0 "
                                 "pane=_sqrows x=10 y=46 visible=1/><btn visible=1/><btn visible=1/><btn "
                                 "visible=1/><inr sel=0 pane=_sqpager x=70 y=274 visible=1/></pane>"},
            {"xml/_sqleague.xml", "<pane width=190 height=300><img visible=1/><txt visible=1/><txt visible=1/>"
                                  "<btn visible=1/><btn visible=1/><btn visible=1/><img visible=0/><inr sel=0 "
                                  "pane=_sqcrest visible=1/><inr sel=0 pane=_sqrows x=10 y=46 visible=1/><inr sel=0 "
                                  "pane=_sqrows x=10 y=46 visible=0/><inr sel=0 pane=_sqpager x=70 y=274 "
                                  "visible=1/></pane>"},
            {"xml/_legendarybuffinfo.xml", ReadSquadSampleLayout("_legendarybuffinfo.xml")},
            {"xml/_orbaworld11buffinfo.xml", ReadSquadSampleLayout("_orbaworld11buffinfo.xml")},
        });
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        data->m_formations.SetAt(1, SquadTest442());
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        owner = new CPane();
        owner->RegisterChildCreator([]() -> CPane* { return new PPositionList(); }, SStaticID {0});
        owner->RegisterChildCreator([]() -> CPane* { return new PPlayerInfo2(); }, SStaticID {1});
        owner->RegisterChildCreator([]() -> CPane* { return new PPlayerAttrGraph(); }, SStaticID {2});
        owner->RegisterChildCreator([]() -> CPane* { return new PPlayerLeague(); }, SStaticID {3});
        SetClientConnectionForTesting(&connection);
        SetSquadEntryLookup([this](std::uint32_t id) -> OBMMPlayer const* {
            auto it = entries.find(id);
            return it == entries.end() ? nullptr : &it->second;
        });
        SquadNewsFlag() = false;
        CGameContext::GetInstance()->gameType = 9;
    }
    void Load(bool withLeague)
    {
        std::u16string root = u"<p><inr sel=0 pane=_sqmarks visible=1/><inr sel=0 pane=_sqinfo visible=1/>"
                              u"<inr sel=0 pane=_sqgraph visible=1/>";
        if (withLeague)
            root += u"<inr sel=0 pane=_sqleague visible=1/>";
        ASSERT_EQ(LoadLayoutText(owner.get(), root + u"</p>", u"t", pm->GetRoot(), 0, -1, 0), 1);
        owner->InitialUpdateAll();
    }
    void TearDown() override
    {
        SetClientConnectionForTesting(nullptr);
        SetSquadEntryLookup({});
        CGameContext::GetInstance()->ownTeam = nullptr;
        CGameContext::GetInstance()->gameType = 9;
        owner = nullptr;
        DeletePaneSingletons();
        data.reset();
        folder.reset();
    }
    ZRef<INSTANTTEAM> Team(std::vector<SSquadRow> const& rows, std::uint32_t formation = 1)
    {
        ZRef<INSTANTTEAM> t = new INSTANTTEAM();
        t->TacticSets[0].formationId = formation;
        for (SSquadRow const& r : rows) {
            ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
            p->value.PlayerId = r.id;
            for (std::int16_t& c : p->value.PositionCodes) c = r.code;
            p->value.BaseStats.preferredPosition = p->value.EffectiveStats.preferredPosition = r.preferred;
            p->value.EffectiveStats.bonusPoints = r.points;
            t->Players.SetAt(static_cast<std::int32_t>(r.id), p);
            t->Order.Add(static_cast<std::int32_t>(r.id));
            entries[r.id].playerId = r.id;
            entries[r.id].experience = r.experience;
            for (std::uint16_t& c : entries[r.id].positions) c = static_cast<std::uint16_t>(r.code);
        }
        return t;
    }
    PPositionList* Pitch() { return owner->GetChild<PPositionList>(0); }
    CPane* Marker(int i) { return Pitch()->GetChildByIndex(i); }
    std::pair<int, int> At(int i) { return {Marker(i)->GetRect().left, Marker(i)->GetRect().top}; }
    PPlayerInfo2* Info() { return owner->GetChild<PPlayerInfo2>(1); }
    std::u16string InfoText(int i) { return dynamic_cast<CTxtCtrl*>(Info()->GetChildByIndex(i))->GetText(); }
    PPlayerAttrGraph* Graph() { return owner->GetChild<PPlayerAttrGraph>(2); }
    PPlayerLeague* League() { return owner->GetChild<PPlayerLeague>(3); }
    std::vector<std::uint32_t> ListedIds()
    {
        std::vector<std::uint32_t> out;
        for (ZRef<SPlayerRow> const& r : League()->List()->Items()) out.push_back(r->player.PlayerId);
        return out;
    }
    // Static records: 901 a legend, 902 a world eleven, 903 neither.
    void AddBuffPlayers()
    {
        OBPlayer legend, eleven, plain;
        legend.playerClass = 3;
        eleven.playerClass = 4;
        data->m_players.SetAt(901, legend);
        data->m_players.SetAt(902, eleven);
        data->m_players.SetAt(903, plain);
    }

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    ZRef<CPane> owner;
    CSquadConnection connection;
    std::map<std::uint32_t, OBMMPlayer> entries;
};

// The template places of the 32 pitch codes, column by column.
TEST(squad_PositionList, TemplatePlacesOfEveryCode)
{
    struct Column {
        int first, x;
        std::vector<int> ys;
    } const columns[] = {
        {0, 0, {48}},
        {1, 16, {48}},
        {2, 32, {96, 80, 64, 48, 32, 16, 0}},
        {9, 51, {80, 64, 48, 32, 16}},
        {14, 69, {96, 80, 64, 48, 32, 16, 0}},
        {21, 87, {80, 64, 48, 32, 16}},
        {26, 105, {70, 48, 26}},
        {29, 123, {64, 48, 32}},
    };
    int code = 0;
    for (Column const& c : columns) {
        ASSERT_EQ(code, c.first);
        for (int y : c.ys) {
            int tx = -1, ty = -1;
            ASSERT_TRUE(PositionTemplatePlace(code, &tx, &ty)) << code;
            EXPECT_EQ(tx, c.x) << code;
            EXPECT_EQ(ty, y) << code;
            ++code;
        }
    }
    EXPECT_EQ(code, 32);
    int tx = 0, ty = 0;
    for (int off : {-1, 32, 38, 255})
        EXPECT_FALSE(PositionTemplatePlace(off, &tx, &ty)) << off;
}

TEST_F(squad_Panes, FormationTemplateNormalMirroredAndSmall)
{
    Load(false);
    struct Case {
        bool mirrored, small;
        std::pair<int, int> keeper, striker, highlight;
    } const cases[] = {
        {false, false, {4, 46}, {127, 46}, {124, 43}},
        {true, false, {135, 46}, {12, 46}, {9, 43}},
        // The highlight is not scaled.
        {false, true, {2, 25}, {69, 25}, {124, 43}},
    };
    for (Case const& c : cases) {
        Pitch()->SetSmall(c.small);
        Pitch()->ShowFormationTemplate(1, 30, c.mirrored);
        EXPECT_TRUE(Pitch()->IsVisible());
        EXPECT_EQ(At(0), c.keeper) << c.mirrored << c.small;
        EXPECT_EQ(At(10), c.striker) << c.mirrored << c.small;
        ASSERT_TRUE(Marker(kPositionHighlight)->IsVisible());
        EXPECT_EQ(At(kPositionHighlight), c.highlight) << c.mirrored << c.small;
    }
    Pitch()->SetSmall(false);
    for (int chosen : {255, 38}) {
        Pitch()->ShowFormationTemplate(1, chosen, false);
        EXPECT_FALSE(Marker(kPositionHighlight)->IsVisible()) << chosen;
        EXPECT_TRUE(Marker(10)->IsVisible());
    }
    Pitch()->ShowFormationTemplate(99, 0, false);
    EXPECT_FALSE(Marker(0)->IsVisible()) << "an unknown formation shows no marker";
    EXPECT_EQ(PositionMarkerImage(0, false, false), u"teammanagement\\_playericon_g.tga");
    EXPECT_EQ(PositionMarkerImage(3, true, false), u"teammanagement\\_playericon_s1.tga");
    EXPECT_EQ(PositionMarkerImage(1, true, true), u"teammanagement\\_playericon_d2.tga");
    EXPECT_EQ(PositionMarkerImage(4, false, false), u"");
}

TEST_F(squad_Panes, FormationOfATeamInstance)
{
    Load(false);
    std::vector<SSquadRow> rows;
    const std::int16_t codes[9] = {0, 3, 4, 6, 32, 15, 16, 18, 19};
    for (int i = 0; i < 9; ++i)
        rows.push_back({static_cast<std::uint32_t>(100 + i), codes[i], static_cast<std::uint16_t>(codes[i] % 32), 0, 0});
    ZRef<INSTANTTEAM> team = Team(rows);
    // The keeper's slot offsets move him 8 along and 4 across.
    team->TacticSets[0].slots[0].a = 8;
    team->TacticSets[0].slots[0].b = 4;
    Pitch()->ShowFormation(team.get(), 100, false);
    int shown = 0;
    for (int i = 0; i < kPositionMarkers; ++i) shown += Marker(i)->IsVisible() ? 1 : 0;
    EXPECT_EQ(shown, 8) << "nine ordered players, one on the bench; slots 9 and 10 stay hidden";
    EXPECT_FALSE(Marker(4)->IsVisible());
    // Along 34 + 8, across 181 + 4: (42 / 4 - 2, 185 / 4 - 2).
    EXPECT_EQ(At(0), (std::pair<int, int> {8, 44}));
    EXPECT_EQ(At(kPositionHighlight), (std::pair<int, int> {5, 41}));
    Pitch()->ShowFormation(team.get(), 100, true);
    EXPECT_EQ(At(0), (std::pair<int, int> {135 - 10, 94 - 46}));
    // Without a team the markers keep their state.
    Pitch()->ShowFormation(nullptr, 0, false);
    EXPECT_TRUE(Marker(0)->IsVisible());
}

TEST_F(squad_Panes, PolygonGraphDrawsTwoSeriesAndClears)
{
    Load(false);
    PlayerStatBlock low, high;
    for (auto& a : low.attr) a = 50;
    for (auto& a : high.attr) a = 99;
    Graph()->SetStats(0, low, 0xff00ffffu);
    Graph()->SetStats(1, high, 0xffffff00u);
    CPolygonGraph* g = Graph()->Graph();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Series().size(), 2u);
    EXPECT_EQ(g->Series().at(1).values, (std::vector<std::int32_t> {99, 99, 99, 99, 99}));
    Graph()->SetStats(1, low, 0xffffff00u);
    EXPECT_EQ(g->Series().size(), 2u) << "the same key replaces its series";
    EXPECT_EQ(g->Series().at(1).values[0], 50);
    // The top corner of the 50 % polygon on the 100 x 100 canvas: (50, 25).
    COBGraphCanvas* canvas = g->GetLayer() ? g->GetLayer()->GetCanvas() : nullptr;
    ASSERT_NE(canvas, nullptr);
    auto pixel = [canvas](int x, int y) {
        COBGraphRawCanvas* tile = canvas->GetTile(x, y);
        int pitch = 0;
        std::uint8_t* px = tile->Lock(&pitch);
        std::uint32_t v = 0;
        std::memcpy(&v, px + (y % canvas->GetTileHeight()) * pitch + (x % canvas->GetTileWidth()) * 4, 4);
        tile->Unlock(nullptr);
        return v;
    };
    EXPECT_GT(pixel(50, 25) >> 24, 0x80u);
    EXPECT_EQ(pixel(50, 50) >> 24, 0u) << "the centre stays clear";
    Graph()->Clear();
    EXPECT_TRUE(g->Series().empty());
    EXPECT_EQ(pixel(50, 25) >> 24, 0u);
}

TEST_F(squad_Panes, InformationFromAnInstanceAndFromTheStaticData)
{
    Load(false);
    OBPlayer p;
    p.displayName = ZXStringW(u"김민수");
    p.height = 181;
    p.weight = 74;
    p.preferredFoot = 1;
    p.birthDate.wYear = 1990;
    p.birthDate.wMonth = 3;
    p.birthDate.wDay = 7;
    OBPlayerVarAttrAndPosition b {};
    b.block.preferredPosition = 30;
    // The static data's block is the one of the player's team.
    data->m_teams.SetAt(40, OBTeam {});
    p.blocks.SetAt(40, b);
    data->m_players.SetAt(501, p);
    INSTANTPLAYER one;
    one.PlayerId = 501;
    one.BaseStats.preferredPosition = 30;
    for (auto& a : one.BaseStats.attr) a = 100;
    one.Experience = 700;
    struct Case {
        std::int32_t level;
        std::u16string text;
        int size;
    } const levels[] = {{998, u"999", 28}, {999, u"1000", 22}};
    for (Case const& c : levels) {
        one.LevelIndex = c.level;
        Info()->SetInstantPlayer(0, &one, false);
        EXPECT_EQ(InfoText(kInfoLevel), c.text);
        EXPECT_EQ(dynamic_cast<CTxtCtrl*>(Info()->GetChildByIndex(kInfoLevel))->GetFontSize(), c.size);
    }
    EXPECT_EQ(InfoText(kInfoBirth), u"1990.3.7");
    EXPECT_EQ(InfoText(kInfoHeight), u"181 cm");
    EXPECT_EQ(InfoText(kInfoFoot), u"왼발");
    EXPECT_EQ(InfoText(kInfoWeight), u"74 kg");
    EXPECT_EQ(InfoText(kInfoPosition), u"ST");
    EXPECT_EQ(Info()->GetChildByIndex(kInfoPosition)->GetTooltipText(), u"중앙 스트라이커 (Striker)");
    EXPECT_TRUE(Info()->GetChildByIndex(kInfoName)->IsVisible());
    EXPECT_FALSE(Info()->GetChildByIndex(kInfoValue)->IsVisible());
    // 23 attributes of 100: (18400 - 3000) / 5 = 3080, held to 3000.
    auto* bar = dynamic_cast<CPrgCtrl*>(Info()->GetChildByIndex(kInfoExperience));
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetMax(), 3000);
    EXPECT_EQ(bar->GetTooltipText(), u"700 / 3000");
    // The attribute pane takes the own block and the one with bonuses.
    auto* attr = Info()->GetChild<PPlayerAttr>(kInfoAttr);
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(attr->Player(), 501u);
    EXPECT_EQ(attr->Working().attr[7], 100);
    one.Experience = 0;
    Info()->SetInstantPlayer(0, &one, true);
    EXPECT_FALSE(bar->IsVisible()) << "no experience: no bar";
    EXPECT_FALSE(Info()->GetChildByIndex(kInfoName)->IsVisible());
    EXPECT_TRUE(Info()->GetChildByIndex(kInfoValue)->IsVisible());
    Info()->SetPlayerById(777);
    EXPECT_EQ(Info()->Shown(), 501u) << "a player the static data lack leaves the pane unchanged";
    Info()->SetPlayerById(501);
    EXPECT_EQ(Info()->Shown(), 501u);
    EXPECT_FALSE(Info()->GetChildByIndex(kInfoLevel)->IsVisible());
    Info()->Clear();
    EXPECT_EQ(Info()->Shown(), 0u);
    EXPECT_EQ(attr->Player(), 0u);
    EXPECT_EQ(attr->Working().attr[7], 0);
    EXPECT_EQ(InfoText(kInfoBirth), u"");
    EXPECT_EQ(GetLongPositionName(3), u"오른쪽 전담 수비수 (Right Back) ");
    EXPECT_EQ(GetLongPositionName(37), u"훈련중");
    EXPECT_EQ(GetLongPositionName(38), u"");
}

TEST_F(squad_Panes, ExperienceRangeHeldTo100And3000)
{
    struct Case {
        int perAttribute, points, range;
    } const cases[] = {{17, 9, 100}, {86, 22, 2600}, {97, 19, 3000}, {0, 0, 100}};
    for (Case const& c : cases) {
        PlayerStatBlock b;
        for (auto& a : b.attr) a = static_cast<std::int16_t>(c.perAttribute);
        b.bonusPoints = static_cast<std::int16_t>(c.points);
        EXPECT_EQ(MaxExperienceOfStats(b), c.range) << c.perAttribute;
    }
}

TEST_F(squad_Panes, SquadListOrderAndItsRequest)
{
    CGameContext::GetInstance()->ownTeam = Team({
        {201, 0, 0, 10, 0},
        {202, 3, 3, 30, 2},
        {203, 37, 4, 90, 9},  // in training: never listed
        {204, 4, 4, 20, 2},
        {205, 6, 6, 20, 2},
        {206, 7, 7, 40, 0},
    });
    entries.erase(206);  // no league squad entry: not listed
    // In training by the league's squad, whatever the instance says.
    entries[205].positions[0] = ePOS_TRA;
    Load(true);
    EXPECT_EQ(ListedIds(), (std::vector<std::uint32_t> {202, 204, 201}));
    entries[205].positions[0] = 6;
    League()->List()->Refresh();
    // Points first (2, 2, 2, 0), experience within (30, 20, 20), the team's
    // order last.
    EXPECT_EQ(ListedIds(), (std::vector<std::uint32_t> {202, 204, 205, 201}));
    // The face shows the first listed player, then the row pointed at.
    auto* crest = League()->GetChild<PCrestPlayer>(kLeagueCrest);
    ASSERT_NE(crest, nullptr);
    EXPECT_EQ(crest->PlayerId(), 202);
    ZRef<CPaneID> third = CPaneID::Make({kLeagueFirstList, 2, 1});
    League()->OnChildMouseEnter(third.get(), 0);
    EXPECT_EQ(crest->PlayerId(), 205);
    ZRef<CPaneID> label = CPaneID::Make({kLeagueFirstList, 3, 5});
    League()->OnChildMouseEnter(label.get(), 0);
    EXPECT_EQ(crest->PlayerId(), 205) << "only the row's button points at its player";
    auto* row = League()->List()->GetChildByIndex(0);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(4))->GetText(), u"RB");
    EXPECT_EQ(row->GetChildByIndex(4)->GetTooltipText(), u"오른쪽 전담 수비수 (Right Back) ");
    EXPECT_FALSE(League()->List()->GetChildByIndex(4)->IsVisible()) << "rows past the squad are hidden";
    const int asked = connection.Count(kSquadRequestMessage);
    EXPECT_GE(asked, 1) << "no news: the squad is asked for";
    EXPECT_EQ(League()->List()->LastRequest(), kSquadRequestMessage);
    SquadNewsFlag() = true;
    League()->Refresh();
    EXPECT_EQ(connection.Count(kSquadRequestMessage), asked) << "a refresh right after news asks for nothing";
    EXPECT_FALSE(SquadNewsFlag()) << "the refresh consumed the news";
    League()->Refresh();
    EXPECT_EQ(connection.Count(kSquadRequestMessage), asked + 1);
}

TEST_F(squad_Panes, RowBadgesExperienceAndPointsMark)
{
    // Attribute sums 1399, 1400, 1500 and a legendary 1500; experience 90,
    // 80, 70, 60 orders them.
    struct Row {
        std::uint32_t id;
        int sum;
        std::uint32_t experience;
        int entrySum;     // the league entry's sum sets a level's experience
        std::int16_t points;
    } const rows[] = {{301, 1399, 90, 300, 3}, {302, 1400, 80, 2000, 2}, {303, 1500, 70, 2300, 3}, {304, 1500, 60, 300, 0}};
    std::vector<SSquadRow> squad;
    for (Row const& r : rows) squad.push_back({r.id, 3, 3, r.experience, 0});
    CGameContext::GetInstance()->ownTeam = Team(squad);
    for (Row const& r : rows) {
        PlayerStatBlock& b = CGameContext::GetInstance()->ownTeam->GetPlayer(r.id)->BaseStats;
        b.attr[0] = static_cast<std::int16_t>(r.sum);
        PlayerStatBlock& e = entries[r.id].baseStats;
        e.attr[0] = static_cast<std::int16_t>(r.entrySum);
        e.bonusPoints = r.points;
    }
    OBPlayer legend;
    legend.playerClass = 3;
    data->m_players.SetAt(304, legend);
    // Off the screens that show experience the rows show none.
    Load(true);
    auto* first = League()->List()->GetChildByIndex(0)->GetChild<CPrgCtrl>(kRowExperience);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPos(), 0);
    EXPECT_FALSE(League()->List()->GetChildByIndex(0)->GetChildByIndex(kRowPointsMark)->IsVisible());
    RegisterRowScreens();
    ZRef<CRowTradeScreen> trade = new CRowTradeScreen();
    ASSERT_TRUE(trade->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    League()->List()->Refresh();
    ASSERT_EQ(ListedIds(), (std::vector<std::uint32_t> {301, 302, 303, 304}));
    struct Shown {
        bool badge;
        int state;
        bool top;
        int percent;
        bool mark;
    } const want[] = {{false, 0, false, 90, true}, {true, 0, false, 3, false}, {true, 1, true, 2, true},
                      {false, 1, true, 60, false}};
    for (int i = 0; i < 4; ++i) {
        CPane* row = League()->List()->GetChildByIndex(i);
        auto* badge = dynamic_cast<CImgCtrl*>(row->GetChildByIndex(kRowBadge));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->IsVisible(), want[i].badge) << i;
        if (want[i].badge)
            EXPECT_EQ(badge->TStateTrigger<int>::GetState(), want[i].state) << i;
        EXPECT_EQ(row->GetChildByIndex(kRowTopBadge)->IsVisible(), want[i].top) << i;
        auto* bar = dynamic_cast<CPrgCtrl*>(row->GetChildByIndex(kRowExperience));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetMax(), 100);
        EXPECT_EQ(bar->GetPos(), want[i].percent) << i;
        EXPECT_EQ(row->GetChildByIndex(kRowPointsMark)->IsVisible(), want[i].mark) << i;
    }
    EXPECT_EQ(League()->List()->GetChildByIndex(0)->GetTooltipText(), u"현재 경험치 : 90");
    trade->Close();
}

// The result screen's player panel: the own team's squad, sorted by the
// clicked column, high first, then the other way on a second click.
TEST_F(squad_Panes, PlayerPanelListsTheSquadAndSortsByItsThreeColumns)
{
    owner->RegisterChildCreator([]() -> CPane* { return new PPlayer(); }, SStaticID {4});
    CGameContext::GetInstance()->ownTeam =
        Team({{501, 12, 12, 0, 0}, {502, 0, 0, 0, 0}, {503, 32, 26, 0, 0}, {504, 20, 20, 0, 0}});
    const std::int16_t sums[] = {40, 90, 10, 60};
    for (int i = 0; i < 4; ++i) {
        PlayerStatBlock& b = CGameContext::GetInstance()->ownTeam->GetPlayer(501 + i)->BaseStats;
        b.attr[0] = sums[i];
        entries[501 + i].baseStats = b;
    }
    std::u16string root = u"<p><inr sel=0 pane=_sqmarks visible=1/><inr sel=0 pane=_sqinfo visible=1/>"
                          u"<inr sel=0 pane=_sqgraph visible=1/><inr sel=0 pane=_sqleague visible=0/>"
                          u"<inr sel=0 pane=_sqpanel visible=1/></p>";
    ASSERT_EQ(LoadLayoutText(owner.get(), root, u"t", pm->GetRoot(), 0, -1, 0), 1);
    owner->InitialUpdateAll();
    auto* panel = owner->GetChild<PPlayer>(4);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->List(), nullptr);
    for (int image : {0, 1})
        EXPECT_NE(panel->GetChild<CImgCtrl>(image), nullptr) << image;
    for (int sort : {3, 4, 5})
        EXPECT_NE(panel->GetChild<CBtnCtrl>(sort), nullptr) << sort;
    auto listed = [&] {
        std::vector<std::uint32_t> out;
        for (ZRef<SPlayerRow> const& r : panel->List()->Items()) out.push_back(r->player.PlayerId);
        return out;
    };
    EXPECT_EQ(listed().size(), 4u);
    auto click = [&](int column) {
        CPaneID id(column);
        panel->OnChildBtnClicked(&id, 0);
    };
    click(5);
    EXPECT_EQ(listed(), (std::vector<std::uint32_t> {502, 504, 501, 503})) << "highest sum first";
    click(5);
    EXPECT_EQ(listed(), (std::vector<std::uint32_t> {503, 501, 504, 502})) << "then lowest first";
    click(3);
    // The panel's rows hold 501, 503 and 504 at code 32 alike: largest
    // first reverses their previous order (503, 501, 504).
    EXPECT_EQ(listed(), (std::vector<std::uint32_t> {504, 501, 503, 502}));
    EXPECT_EQ(listed().back(), 502u) << "the goalkeeper (0) last";
}

TEST_F(squad_Panes, CoopListsTheLeagueSquadByItsKey)
{
    CGameContext::GetInstance()->gameType = 6;
    CGameContext::GetInstance()->ownTeam = nullptr;
    std::vector<OBMMPlayer> squad(4);
    const std::uint32_t ids[4] = {401, 402, 403, 404};
    for (int i = 0; i < 4; ++i) {
        squad[i].playerId = ids[i];
        for (std::uint16_t& c : squad[i].positions) c = i == 2 ? ePOS_TRA : 33;
    }
    std::map<std::uint32_t, int> keys {{401, 5}, {402, 9}, {403, 99}, {404, 9}};
    SetCoopSquadSource({[&] {
                            std::vector<OBMMPlayer const*> out;
                            for (OBMMPlayer const& m : squad) out.push_back(&m);
                            return out;
                        },
                        [&](std::uint32_t id) { return keys[id]; }});
    Load(true);
    // Larger keys first, equal keys in squad order; the trainee never.
    EXPECT_EQ(ListedIds(), (std::vector<std::uint32_t> {402, 404, 401}));
    SetCoopSquadSource({});
}

// A room that played another team (the popular team) reaches the result
// screen with no own team instance made: the list makes it through the
// installed source and lists the own squad.
TEST_F(squad_Panes, TheListMakesTheOwnTeamInstanceWhenTheRoadMadeNone)
{
    CGameContext::GetInstance()->ownTeam = nullptr;
    int made = 0;
    SetQuickStartTeamSource([&]() -> INSTANTTEAM* {
        CGameContext* ctx = CGameContext::GetInstance();
        if (!ctx->ownTeam) {
            ++made;
            ctx->ownTeam = Team({{201, 0, 0, 10, 0}, {202, 3, 3, 30, 2}});
        }
        return ctx->ownTeam.get();
    });
    Load(true);
    EXPECT_EQ(ListedIds(), (std::vector<std::uint32_t> {202, 201}));
    League()->List()->Refresh();
    EXPECT_EQ(made, 1) << "made once, then read";
    SetQuickStartTeamSource({});
}

TEST_F(squad_Panes, OffTheLeagueNoRequestAndNoRebuild)
{
    // The AFC season's squad gives the entries: the league squad's player
    // and a player of neither squad are not listed.
    SetSquadEntryLookup({});
    ScopedTestLeagueContext league(data.get());
    for (std::uint32_t id : {201u, 202u}) {
        OBMMPlayer p;
        p.playerId = id;
        p.experience = id == 202 ? 50 : 5;
        league.Context().m_afcSquad.AddTail(p);
    }
    OBMMPlayer leagueOnly;
    leagueOnly.playerId = 203;
    league.Context().m_squad.AddTail(leagueOnly);
    CGameContext::GetInstance()->gameType = 2;
    CGameContext::GetInstance()->ownTeam =
        Team({{201, 0, 0, 10, 0}, {202, 3, 3, 30, 0}, {203, 4, 4, 20, 0}, {204, 5, 5, 20, 0}});
    Load(true);
    EXPECT_EQ(ListedIds(), (std::vector<std::uint32_t> {202, 201})) << "by the AFC squad's experience";
    EXPECT_EQ(connection.Count(kSquadRequestMessage), 0);
    CSendPacket news(kPlayerChangedMessage);
    CInPacket in(news);
    in.ReadU16();
    League()->List()->OnPacket(kPlayerChangedMessage, in);
    EXPECT_EQ(connection.Count(kSquadRequestMessage), 0);
    EXPECT_TRUE(SquadNewsFlag()) << "the flag keeps its value off the league";
}

// Which messages rebuild the list: both player-changed messages (with the
// news flag, so no request follows) and the squad refresh (which asks).
TEST_F(squad_Panes, PlayerChangedAndRefreshMessagesRebuildTheList)
{
    struct Case {
        std::uint16_t type;
        bool rebuilds;
        int asks; // requests 108 the message's refresh sends
    } const cases[] = {{116, true, 0}, {117, true, 0}, {223, true, 1}, {115, false, 0}, {118, false, 0}, {222, false, 0},
                       {224, false, 0}};
    CGameContext::GetInstance()->ownTeam = Team({{201, 0, 0, 10, 0}});
    Load(true);
    for (const Case& c : cases) {
        CGameContext::GetInstance()->ownTeam = Team({{201, 0, 0, 10, 0}});
        SquadNewsFlag() = true;
        League()->List()->Refresh();
        ASSERT_EQ(ListedIds().size(), 1u) << c.type;
        CGameContext::GetInstance()->ownTeam = Team({{201, 0, 0, 10, 0}, {202, 3, 3, 30, 2}});
        const int asked = connection.Count(kSquadRequestMessage);
        CSendPacket msg(c.type);
        CInPacket in(msg);
        in.ReadU16();
        EXPECT_EQ(League()->List()->OnPacket(c.type, in), 0) << c.type;
        EXPECT_EQ(ListedIds().size(), c.rebuilds ? 2u : 1u) << c.type;
        EXPECT_EQ(connection.Count(kSquadRequestMessage) - asked, c.asks) << c.type;
        EXPECT_FALSE(SquadNewsFlag()) << c.type;
    }
}

// World-cup play (game type 3 with the first kind byte 0) asks for nothing,
// like game type 2; game type 3 with another kind byte asks.
TEST_F(squad_Panes, WorldCupPlayAsksForNothing)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.ownTeam = Team({{201, 0, 0, 10, 0}});
    Load(true);
    const std::int32_t savedKind = ctx.roomFlagA;
    struct Case {
        int gameType, kind, asks;
    } const cases[] = {{3, 0, 0}, {3, 1, 1}, {2, 0, 0}, {2, 1, 0}, {1, 0, 1}, {4, 0, 1}};
    for (const Case& c : cases) {
        ctx.gameType = c.gameType;
        ctx.roomFlagA = c.kind;
        SquadNewsFlag() = false;
        const int asked = connection.Count(kSquadRequestMessage);
        League()->List()->Refresh();
        EXPECT_EQ(connection.Count(kSquadRequestMessage) - asked, c.asks) << c.gameType << " " << c.kind;
    }
    ctx.roomFlagA = savedKind;
}

TEST_F(squad_Panes, ASquadChangeRebuildsTheLocalUserFromTheOwnTeam)
{
    // On the league a changed squad rebuilds the local user's room record
    // from the own team: his name, the team's serial and record stay.
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.gameType = 0;
    ctx.RemoveAllUsers();
    ctx.SetLocalUsn(3101);
    ctx.AddUser(3101).managerLevel = 9;
    CMyInfo& info = *CMyInfo::GetInstance();
    const ZXStringW savedName = info.m_name;
    const SUserTeamRecord savedTeam = info.m_teamRecord;
    info.m_name = u"김감독";
    info.m_teamRecord = SUserTeamRecord {};
    info.m_teamRecord.profile.SetU32(0, 7301);
    ctx.ownTeam = Team({{201, 0, 0, 10, 0}, {202, 3, 3, 30, 2}});
    Load(true);
    CSendPacket news(kPlayerChangedMessage);
    CInPacket in(news);
    in.ReadU16();
    League()->List()->OnPacket(kPlayerChangedMessage, in);
    USERINFO const* me = ctx.FindMyUser();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(std::u16string(me->name.c_str()), u"김감독");
    EXPECT_EQ(me->csn, 7301u);
    EXPECT_EQ(me->teamRecords.size(), 1u);
    EXPECT_EQ(me->managerLevel, 9) << "what the own team does not carry stays";
    info.m_name = savedName;
    info.m_teamRecord = savedTeam;
    ctx.RemoveAllUsers();
}

} // namespace

// ------------------------------------------------------ attribute pane

namespace {

// Player 601 of kind 2 (ceiling 105) with base 20 in attribute 0: its
// points cost 1 below 32, 2 from 32 to 46, 3 from 47 on.
constexpr std::uint32_t kAttrPlayer = 601;

} // namespace

class squad_Attr : public squad_Panes {
protected:
    void SetUp() override
    {
        squad_Panes::SetUp();
        OBPlayer p;
        p.playerClass = 2;
        OBPlayerVarAttrAndPosition b {};
        b.block.attr[0] = 20;
        data->m_teams.SetAt(41, OBTeam {});
        p.blocks.SetAt(41, b);
        data->m_players.SetAt(static_cast<std::int32_t>(kAttrPlayer), p);
        host = new CPane();
        host->RegisterChildCreator([]() -> CPane* { return new PPlayerAttr(); }, SStaticID {0});
        ASSERT_EQ(LoadLayoutText(host.get(), u"<p><inr sel=0 pane=_sqattr visible=1/></p>", u"t", pm->GetRoot(), 0,
                                 -1, 0),
                  1);
        host->InitialUpdateAll();
        Attr()->SetData(data.get());
        Attr()->SetMessageSink([this](std::u16string const& t) { told.push_back(t); });
    }
    void TearDown() override
    {
        host = nullptr;
        squad_Panes::TearDown();
    }
    PPlayerAttr* Attr() { return host->GetChild<PPlayerAttr>(0); }
    void Start(std::int16_t points, std::initializer_list<std::pair<int, std::int16_t>> values)
    {
        PlayerStatBlock b;
        for (auto [a, v] : values) b.attr[a] = v;
        b.bonusPoints = points;
        PlayerStatBlock totals = b;
        for (auto& a : totals.attr) a = static_cast<std::int16_t>(a + 2);
        Attr()->SetPlayer(0, kAttrPlayer, b, totals);
    }
    bool Shown(int child) { return Attr()->GetChildByIndex(child)->IsVisible(); }
    std::u16string Text(int child) { return dynamic_cast<CTxtCtrl*>(Attr()->GetChildByIndex(child))->GetText(); }

    ZRef<CPane> host;
    std::vector<std::u16string> told;
};

TEST_F(squad_Attr, EachStepPaysItsThresholdsCost)
{
    struct Case {
        std::int16_t value;
        int cost;
    } const cases[] = {{0, 1}, {31, 1}, {32, 2}, {46, 2}, {47, 3}, {-1, 3}};
    for (Case const& c : cases) {
        Start(10, {{0, c.value}});
        EXPECT_EQ(Attr()->NextCost(0), c.cost) << c.value;
        EXPECT_EQ(Attr()->RaiseOne(0), ERaiseResult::Raised) << c.value;
        EXPECT_EQ(Attr()->Working().bonusPoints, 10 - c.cost) << c.value;
        EXPECT_EQ(Attr()->Working().attr[0], c.value + 1) << c.value;
        EXPECT_EQ(Attr()->Record().attr[0], c.value) << "the record moved";
    }
    // The long raise gets dearer as it passes 32: 30, 31 at 1, then 2 each.
    Start(7, {{0, 30}});
    EXPECT_TRUE(Attr()->RaiseToLimit(0));
    EXPECT_EQ(Attr()->Working().attr[0], 34);
    EXPECT_EQ(Attr()->Working().bonusPoints, 1);
    EXPECT_TRUE(told.empty()) << "the raise to the limit is silent";
}

TEST_F(squad_Attr, PointsAreTestedBeforeTheCeiling)
{
    Start(1, {{0, 47}});
    EXPECT_EQ(Attr()->Ceiling(0), 105);
    EXPECT_EQ(Attr()->RaiseOne(0), ERaiseResult::NoPoints);
    Start(0, {{5, 105}});
    EXPECT_EQ(Attr()->RaiseOne(5), ERaiseResult::NoPoints);
    Start(9, {{5, 105}});
    EXPECT_EQ(Attr()->RaiseOne(5), ERaiseResult::AtCeiling);
    Start(9, {{5, 104}});
    EXPECT_EQ(Attr()->RaiseOne(5), ERaiseResult::Raised);
    EXPECT_FALSE(Attr()->RaiseToLimit(5)) << "raised above the ceiling";
    EXPECT_EQ(told, (std::vector<std::u16string> {u"이 능력치를 올리기 위한 스탯포인트가 부족합니다.",
                                                  u"이 능력치를 올리기 위한 스탯포인트가 부족합니다.",
                                                  u"이 능력치를 더 이상 올릴 수 없습니다."}));
    EXPECT_EQ(Attr()->Working().attr[5], 105);
    // Nothing bound: nothing raised.
    Attr()->SetPlayer(0, 0, PlayerStatBlock {}, PlayerStatBlock {});
    EXPECT_EQ(Attr()->RaiseOne(5), ERaiseResult::Unbound);
}

TEST_F(squad_Attr, AutoDistributionGoesRoundTheGroupFromItsStart)
{
    // Defence rows 6, 5, 10, 1 from row 2: 10, 1, 6, 5, 10 take a point.
    Start(5, {});
    EXPECT_TRUE(Attr()->CanAutoDistribute(3));
    EXPECT_EQ(Attr()->Working().bonusPoints, 5) << "the scratch copy spent the points";
    EXPECT_TRUE(Attr()->AutoDistribute(3, 2));
    PlayerStatBlock const& w = Attr()->Working();
    EXPECT_EQ(w.attr[10], 2);
    EXPECT_EQ(w.attr[1], 1);
    EXPECT_EQ(w.attr[6], 1);
    EXPECT_EQ(w.attr[5], 1);
    EXPECT_EQ(w.bonusPoints, 0);
    // A row at its ceiling is passed; the group stops once all fail.
    Start(4, {{18, 105}, {17, 105}, {19, 105}, {20, 104}});
    EXPECT_TRUE(Attr()->AutoDistribute(4, 0));
    EXPECT_EQ(Attr()->Working().attr[20], 105);
    EXPECT_EQ(Attr()->Working().bonusPoints, 1);
    EXPECT_FALSE(Attr()->CanAutoDistribute(4));
    // One boosted attribute of the group stops all of it.
    Start(4, {});
    Attr()->SetItemCheck([](std::uint32_t player, int a) { return player == kAttrPlayer && a == 21; });
    EXPECT_FALSE(Attr()->AutoDistribute(0, 0));
    EXPECT_EQ(Attr()->RaiseOne(21), ERaiseResult::Refused);
    EXPECT_EQ(Attr()->Working().bonusPoints, 4);
    EXPECT_TRUE(Attr()->AutoDistribute(1, 0));
}

TEST_F(squad_Attr, TextsButtonsResetAndTheRequestDecodedApart)
{
    // Attribute 2 (base 0) at 40 costs 3 a point, attribute 0 at 0 costs 1.
    Start(8, {{2, 40}});
    EXPECT_TRUE(Shown(kAttrPoints));
    EXPECT_EQ(Text(kAttrPoints), u"8");
    EXPECT_EQ(Text(kAttrTotal), u"94") << "22 attributes of 2, one of 42, and 8 points";
    EXPECT_FALSE(Shown(kAttrApply));
    EXPECT_FALSE(Shown(kAttrReset));
    Attr()->RaiseOne(2);
    Attr()->RaiseOne(2);
    Attr()->RaiseOne(0);
    EXPECT_EQ(Text(kAttrPoints), u"1");
    EXPECT_TRUE(Shown(kAttrApply));
    EXPECT_TRUE(Shown(kAttrReset));
    connection.sent.clear();
    CPaneID apply(kAttrApply);
    EXPECT_EQ(Attr()->OnChildBtnClicked(&apply, 0), 1);
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].id, kAttributeRaiseMessage);
    std::string hex;
    for (std::uint8_t b : connection.sent[0].fields) {
        static const char d[] = "0123456789abcdef";
        hex += {d[b >> 4], d[b & 15]};
    }
    int status = -1;
    const std::string out = CommandOutput(
        "/usr/bin/python3 -c \"import struct,sys; b=bytes.fromhex(sys.argv[1]); p,k,n=struct.unpack_from('<IBI',b); "
        "print(p,k,n,list(struct.unpack_from('<%dH'%n,b,9)),len(b)-9-2*n)\" " + hex,
        &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "601 4 3 [0, 2, 2] 0\n");
    // Both blocks stay after the request; reset drops the raises.
    EXPECT_EQ(Attr()->Working().attr[2], 42);
    CPaneID reset(kAttrReset);
    Attr()->OnChildBtnClicked(&reset, 0);
    EXPECT_EQ(Attr()->Working().attr[2], 40);
    EXPECT_EQ(Attr()->Working().bonusPoints, 8);
    EXPECT_FALSE(Shown(kAttrApply));
    // Nobody shown: apply sends nothing.
    Attr()->SetPlayer(0, 0, PlayerStatBlock {}, PlayerStatBlock {});
    connection.sent.clear();
    Attr()->OnChildBtnClicked(&apply, 0);
    EXPECT_TRUE(connection.sent.empty());
    // Without points the points and their label are hidden.
    Start(0, {});
    EXPECT_FALSE(Shown(kAttrPoints));
    EXPECT_FALSE(Shown(kAttrPointsLabel));
}

TEST(squad_AttrRules, CardBonusByKindGradeAndOwner)
{
    struct Case {
        int kind;
        std::uint32_t cardPlayer, grade;
        int bonus;
    } const cases[] = {{1, 7, 0, 1}, {1, 7, 9, 10}, {2, 7, 0, 3}, {2, 7, 9, 12}, {-1, 7, 5, 0}, {0, 7, 5, 0}, {1, 8, 5, 0}};
    for (Case const& c : cases)
        EXPECT_EQ(AttributeCardBonus(c.kind, c.cardPlayer, c.grade, 7), c.bonus) << c.kind << " " << c.grade;
}

TEST(squad_AttrRules, BreakdownNamesOnlyTheBonusesThatCount)
{
    EXPECT_EQ(AttributeBreakdownText(60, {}, false), u"");
    SAttributeBonuses b;
    b.card = 3;
    b.deck = 2;
    b.offline = 1;
    EXPECT_EQ(AttributeBreakdownText(60, b, false), u"기본 능력치 : 60\n카드 효과 : 3\n덱 효과 : 2\n오프라인 효과 : 1");
    b.item = 4;
    b.reward = 1;
    EXPECT_EQ(AttributeBreakdownText(60, b, true),
              u"기본 능력치 : 60\n카드 효과 : 3\n아이템 효과 : 4\n덱 효과 : 2\n리워드 효과 : 1\n전설선수의 함성 : 1");
    EXPECT_EQ(ShownAttributeValue(60, b), 71);
    EXPECT_EQ(RaiseCostTooltip(2), u"스탯포인트 2 필요");
}

TEST_F(squad_Panes, BuffMarkFollowsTheBonusAndTheKind)
{
    AddBuffPlayers();
    // A bonus of 3 running today for 901 and 902.
    COfflineGameResultMgr results {data.get(), u"/nonexistent/ob2-test-state"};
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"bonus", {901, 902}}}));
    ASSERT_EQ(results.GetTrainingBonus(901), 3);
    // An image of a loaded layout stands for a row's mark.
    Load(false);
    auto* mark = dynamic_cast<CImgCtrl*>(Info()->GetChildByIndex(0));
    ASSERT_NE(mark, nullptr);
    struct Case {
        std::int32_t id;
        bool shown;
        int state;
    } const cases[] = {{901, true, 1}, {902, true, 2}, {903, false, 0}, {904, false, 0}};
    for (Case const& c : cases) {
        mark->Show(c.shown ? 0 : 1, 0);
        SetPlayerBuffMark(mark, c.id, data.get(), &results);
        EXPECT_EQ(mark->IsVisible(), c.shown) << c.id;
        EXPECT_EQ(mark->TStateTrigger<int>::GetState(), c.state) << c.id;
    }
}

TEST_F(squad_Panes, BuffRolloverGoesToRunningLegendsAndWorldElevensOnly)
{
    AddBuffPlayers();
    data->m_players.SetAt(905, *data->m_players.Lookup(902));
    // A bonus of 3 running today for 901 and 902; 905's has ended.
    COfflineGameResultMgr results {data.get(), u"/nonexistent/ob2-test-state"};
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"bonus", {901, 902}}, {2, 3, u"old", {905}, false}}));
    ASSERT_EQ(results.GetTrainingBonus(905), 0);
    Load(false);
    CPane* row = Info()->GetChildByIndex(3);
    auto* name = dynamic_cast<CFontCtrl*>(Info()->GetChildByIndex(4));
    ASSERT_TRUE(row && name);

    // A running legend: kind 3, the row's tooltip (blue lines made white)
    // as the body, a white name, no row tooltip left, the shared pane on
    // the row.
    GetPlayerBuffName(row, 901, data.get(), &results);
    const std::u16string tooltip = row->GetTooltipText();
    EXPECT_NE(tooltip.find(u"<font color='white'>"), std::u16string::npos) << "a running legend's lines are white";
    row->SetTooltipText(u"<font color='blue'>A</font><font color=blue>B</font>");
    SpecialPlayerBuffInfo info;
    EXPECT_EQ(ShowPlayerBuffRollover(901, info, row, name, data.get(), &results), 3);
    EXPECT_EQ(info.buffKind, 3);
    EXPECT_EQ(info.buffBody, u"<font color='white'>A</font><font color=white>B</font>");
    EXPECT_EQ(info.buffTitle, ToU16String(GetPlayerNameWithIcon(901, data.get())));
    EXPECT_EQ(name->m_fontColor, 0xffffffffu);
    EXPECT_EQ(row->GetTooltipText(), u"");
    PLegendaryBuffInfo* legendary = GetLegendaryBuffTooltip(row);
    ASSERT_NE(legendary, nullptr);
    EXPECT_FALSE(legendary->IsVisible());
    // Another row of a legend shares that pane; a world eleven gets his own kind.
    CPane* other = Info()->GetChildByIndex(5);
    SpecialPlayerBuffInfo second;
    EXPECT_EQ(ShowPlayerBuffRollover(901, second, other, nullptr, data.get(), &results), 3);
    EXPECT_EQ(GetLegendaryBuffTooltip(other), legendary);
    EXPECT_EQ(ShowPlayerBuffRollover(902, second, other, nullptr, data.get(), &results), 4);
    EXPECT_NE(GetOrbaWorld11BuffTooltip(other), nullptr);
    EXPECT_EQ(second.buffKind, 4);

    // A world eleven whose bonus ended: nothing changes.
    row->SetTooltipText(u"kept");
    name->SetFontColor(0xff123456);
    SpecialPlayerBuffInfo ended;
    EXPECT_EQ(ShowPlayerBuffRollover(905, ended, row, name, data.get(), &results), 0);
    EXPECT_EQ(ended.buffKind, 0);
    EXPECT_EQ(row->GetTooltipText(), u"kept");
    EXPECT_EQ(GetLegendaryBuffTooltip(row), legendary);
    EXPECT_EQ(name->m_fontColor, 0xff123456u);
    // An ordinary player (and one without a record): a black name and no rollover.
    for (std::int32_t id : {903, 904}) {
        name->SetFontColor(0xffffffff);
        row->SetRolloverPane(legendary);
        EXPECT_EQ(ShowPlayerBuffRollover(id, ended, row, name, data.get(), &results), 0) << id;
        EXPECT_EQ(name->m_fontColor, 0xff000000u) << id;
        EXPECT_EQ(row->GetRolloverPane(), nullptr) << id;
    }
    // The ordinary player's tooltip is his name with no bonus lines.
    GetPlayerBuffName(row, 903, data.get(), &results);
    EXPECT_EQ(row->GetTooltipText(), ToU16String(GetPlayerFullName(903, data.get())));
}

TEST_F(squad_Panes, APanelsBuffMarkCarriesTheTooltipOfItsPlayersKind)
{
    AddBuffPlayers();
    COfflineGameResultMgr results {data.get(), u"/nonexistent/ob2-test-state"};
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"bonus", {901, 902}}}));
    Load(false);
    CPane* mark = Info()->GetChildByIndex(3);
    CPane* other = Info()->GetChildByIndex(5);
    ASSERT_TRUE(mark && other);

    // The mark's tooltip turns into the tooltip's body, its white lines
    // blue; the title is the name with its icon; the mark keeps no text.
    mark->SetTooltipText(u"<font color=white>A</font>\n<font color='white'>B</font><font color=white>C</font>");
    EXPECT_EQ(ShowBuffMarkRollover(mark, 901, data.get()), 3);
    PLegendaryBuffInfo* legendary = GetLegendaryBuffTooltip(mark);
    ASSERT_NE(legendary, nullptr);
    EXPECT_EQ(legendary->Title(), ToU16String(GetPlayerNameWithIcon(901, data.get())));
    EXPECT_EQ(legendary->Body(), u"<font color=blue>A</font>\n<font color='white'>B</font><font color=blue>C</font>");
    EXPECT_EQ(mark->GetTooltipText(), u"");
    // The pointer over the mark shows that tooltip and no text of its own.
    const PANERECT r = mark->GetRect();
    SInputEvent move;
    move.x = (r.right - r.left) / 2;
    move.y = (r.bottom - r.top) / 2;
    mark->OnMouseMove(move);
    EXPECT_EQ(move.tooltipPane.get(), legendary);
    EXPECT_EQ(move.tooltipText, u"");

    // A second legend's mark takes the one legendary tooltip, with his texts.
    other->SetTooltipText(u"second");
    EXPECT_EQ(ShowBuffMarkRollover(other, 901, data.get()), 3);
    EXPECT_EQ(GetLegendaryBuffTooltip(other), legendary);
    EXPECT_EQ(legendary->Body(), u"second");
    // A world eleven's mark gets the world-eleven tooltip.
    other->SetTooltipText(u"<font color=white>W</font>");
    EXPECT_EQ(ShowBuffMarkRollover(other, 902, data.get()), 4);
    POrbaWorld11BuffInfo* eleven11 = GetOrbaWorld11BuffTooltip(other);
    ASSERT_NE(eleven11, nullptr);
    EXPECT_EQ(eleven11->Title(), ToU16String(GetPlayerNameWithIcon(902, data.get())));
    EXPECT_EQ(eleven11->Body(), u"<font color=blue>W</font>");
    // Any other player (or none) releases the mark's tooltip and keeps its text.
    for (std::int32_t id : {903, 0}) {
        mark->SetRolloverPane(legendary);
        mark->SetTooltipText(u"kept");
        EXPECT_EQ(ShowBuffMarkRollover(mark, id, data.get()), 0) << id;
        EXPECT_EQ(mark->GetRolloverPane(), nullptr) << id;
        EXPECT_EQ(mark->GetTooltipText(), u"kept") << id;
    }
}

TEST_F(squad_Panes, ALegendsRowNameCarriesHisBuffTooltip)
{
    OBPlayer legend;
    legend.playerClass = 3;
    data->m_players.SetAt(901, legend);
    COfflineGameResultMgr results {data.get(), u"/nonexistent/ob2-test-state"};
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"bonus", {901}}}));
    ASSERT_EQ(COfflineGameResultMgr::Published(), &results);
    CGameContext::GetInstance()->ownTeam = Team({{201, 0, 0, 10, 0}, {901, 3, 3, 30, 2}});
    Load(true);
    PPlayerList* list = League()->List();
    ASSERT_NE(list, nullptr);
    int at = -1;
    for (int i = 0; i < list->ItemCount(); ++i)
        if (list->Items()[i]->player.PlayerId == 901)
            at = i;
    ASSERT_GE(at, 0);
    CPane* plain = list->GetChildByIndex(1 - at);
    CPane* row = list->GetChildByIndex(at);
    auto* info = dynamic_cast<SpecialPlayerBuffInfo*>(row);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->buffKind, 3);
    EXPECT_EQ(GetLegendaryBuffTooltip(plain->GetChildByIndex(5)), nullptr);
    PLegendaryBuffInfo* tooltip = GetLegendaryBuffTooltip(row->GetChildByIndex(5));
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(row->GetChildByIndex(5)->GetTooltipText(), u"");
    ZRef<CPaneID> other = CPaneID::Make({at, 6});
    list->OnChildMouseEnter(other.get(), 0);
    EXPECT_EQ(tooltip->Title(), u"") << "only the name hands over the texts";
    ZRef<CPaneID> name = CPaneID::Make({at, 5});
    list->OnChildMouseEnter(name.get(), 0);
    EXPECT_EQ(tooltip->Title(), info->buffTitle);
    EXPECT_EQ(tooltip->Body(), info->buffBody);
    EXPECT_NE(tooltip->Body().find(u"+3"), std::u16string::npos);
}

TEST_F(squad_Panes, RowDoubleClickOpensTheFormationScreenOnce)
{
    int opened = 0;
    SetPlayerRowFormationOpener([&] { ++opened; });
    CGameContext::GetInstance()->ownTeam = Team({{201, 0, 0, 10, 0}, {202, 3, 3, 30, 2}});
    Load(true);
    CPane* row = League()->List()->GetChildByIndex(0);
    ZRef<CPaneID> button = CPaneID::Make({1});
    ZRef<CPaneID> name = CPaneID::Make({5});
    EXPECT_EQ(row->OnChildDblClicked(name.get(), 0), 0);
    EXPECT_EQ(row->OnChildDblClicked(button.get(), 0), 1);
    EXPECT_EQ(row->OnChildDblClicked(button.get(), 0), 1);
    EXPECT_EQ(opened, 1) << "a second double click opened it again";
    // Off the league (game type 2) the row is marked but nothing opens.
    CPane* second = League()->List()->GetChildByIndex(1);
    CGameContext::GetInstance()->gameType = 2;
    second->OnChildDblClicked(button.get(), 0);
    CGameContext::GetInstance()->gameType = 9;
    second->OnChildDblClicked(button.get(), 0);
    EXPECT_EQ(opened, 1);
    // A row without a player does nothing.
    League()->List()->GetChildByIndex(5)->OnChildDblClicked(button.get(), 0);
    EXPECT_EQ(opened, 1);
    SetPlayerRowFormationOpener({});
}

// The match result screen's rows: the experience of the match and, as the
// bonus bar's reach, the premium or PC-room share; the level-up case; a
// missing squad record counts a level as 1.
TEST_F(squad_Panes, ResultRowsShowTheMatchsExperienceAndItsBonusShare)
{
    RegisterRowScreens();
    ZRef<CRowResultScreen> result = new CRowResultScreen();
    ASSERT_TRUE(result->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    struct Row {
        std::uint32_t id;
        std::uint32_t experience; // of the squad record; 0 with `missing`
        std::int16_t gained, bonus;
        std::uint8_t levelUp;
        bool missing;
        int own, second, all;
    } const rows[] = {
        {311, 50, 30, 10, 0, false, 40, 20, 50}, // P 50, g 30, b 10
        {312, 20, 5, 30, 1, false, 0, 0, 20},    // level-up, bonus above the experience: b = P
        {313, 60, 5, 10, 1, false, 50, 50, 60},  // level-up: b 10
        {314, 20, 50, 0, 0, false, 20, 20, 20},  // the gain capped at the experience
        {315, 0, 5, 0, 0, false, 0, 0, 0},       // no experience: a level of 1, the gain capped
    };
    std::vector<SSquadRow> squad;
    for (Row const& r : rows) squad.push_back({r.id, 3, 3, r.experience, 0});
    CGameContext::GetInstance()->ownTeam = Team(squad);
    CMyInfo::GetInstance()->m_matchResults.clear();
    for (Row const& r : rows) {
        entries[r.id].baseStats.attr[0] = 300; // a level of 100 experience
        if (r.missing)
            entries.erase(r.id);
        CMyInfo::GetInstance()->m_matchResults.push_back({r.id, r.gained, r.levelUp, r.bonus});
    }
    Load(true);
    std::map<std::uint32_t, CPane*> byId;
    for (int i = 0; i < 5; ++i) {
        CPane* row = League()->List()->GetChildByIndex(i);
        byId[League()->List()->Items()[i]->player.PlayerId] = row;
    }
    for (Row const& r : rows) {
        CPane* row = byId[r.id];
        ASSERT_NE(row, nullptr) << r.id;
        auto* own = row->GetChild<CPrgCtrl>(kRowExperience);
        auto* all = row->GetChild<CPrgCtrl>(kRowBonusExperience);
        ASSERT_TRUE(own && all);
        EXPECT_EQ(own->GetMax(), 100);
        EXPECT_EQ(own->GetPos(), r.own) << r.id;
        EXPECT_EQ(own->GetHighlight(), r.second) << r.id;
        EXPECT_EQ(all->GetPos(), r.all) << r.id;
        EXPECT_EQ(all->GetTooltipText(), r.bonus >= 1 ? u"pc방 혜택" : u"") << r.id;
    }
    // The bonus tooltip by nation code: the premium service in Japan.
    SetNationCodeForTesting(3);
    League()->Refresh();
    EXPECT_EQ(byId[311]->GetChild<CPrgCtrl>(kRowBonusExperience)->GetTooltipText(), u"Premium Service 혜택");
    SetNationCodeForTesting(-1);
    // A double click in game type 6 on the result screen goes nowhere.
    int opened = 0;
    SetPlayerRowFormationOpener([&] { ++opened; });
    CGameContext::GetInstance()->gameType = 6;
    ZRef<CPaneID> button = CPaneID::Make({kRowButton});
    EXPECT_EQ(byId[311]->OnChildDblClicked(button.get(), 0), 1);
    EXPECT_EQ(opened, 0);
    CGameContext::GetInstance()->gameType = 9;
    EXPECT_EQ(byId[313]->OnChildDblClicked(button.get(), 0), 1);
    EXPECT_EQ(opened, 1);
    SetPlayerRowFormationOpener({});
    CMyInfo::GetInstance()->m_matchResults.clear();
    result->Close();
}

// The row's look by the player's kind, the position's font in China and
// the league play screen's hint.
TEST_F(squad_Panes, RowBackgroundsFontAndTheLeaguePlayHint)
{
    RegisterRowScreens();
    AddBuffPlayers(); // 901 a legend, 902 a world eleven, 903 neither
    CGameContext::GetInstance()->ownTeam = Team({{901, 3, 3, 30, 0}, {902, 3, 3, 20, 0}, {903, 3, 3, 10, 0}});
    SetNationCodeForTesting(1);
    ZRef<CRowTradeScreen> trade = new CRowTradeScreen();
    ASSERT_TRUE(trade->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    Load(true);
    struct Look {
        int index;
        char16_t const* image;
    } const looks[] = {{0, kRowLegendaryImage}, {1, kRowWorldElevenImage}, {2, u""}};
    for (Look const& l : looks) {
        CPane* row = League()->List()->GetChildByIndex(l.index);
        auto* button = row->GetChild<CRawBtnCtrl>(kRowButton);
        ASSERT_NE(button, nullptr);
        BTNSTATEDATA const* d = button->TStateMachine<BTN_STATE>::GetStateData<BTNSTATEDATA>(BTN_STATE_NORMAL);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->path, l.image) << l.index;
        if (l.index < 2)
            EXPECT_EQ(d->color, 0xFF000000u);
        EXPECT_EQ(row->GetChild<CFontCtrl>(kRowPosition)->GetFontSize(), 10);
    }
    SetNationCodeForTesting(-1);
    CPane* row = League()->List()->GetChildByIndex(0);
    EXPECT_EQ(row->GetTooltipText(), u"현재 경험치 : 30") << "elsewhere the row shows its own tooltip";
    trade->Close();
    ZRef<CRowLeagueScreen> league = new CRowLeagueScreen();
    ASSERT_TRUE(league->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    EXPECT_EQ(row->GetTooltipText(), u"더블클릭하면 팀관리창으로 이동합니다.");
    league->Close();
}
