// The world-tour formation records: the list order and the favourable and
// unfavourable choice against Python's sorted on random maps, the 50 %
// edge, the per-match averages of the gauges and the panels' texts.
#include "client/screens/team/parts/formationrecord.h"

#include "client/core/app/testsupport_test.h"
#include "client/data/static/staticdata_test.h"
#include "client/screens/squad/positionlist.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/testing/capture.h"

#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

// Finds or creates the record for this pair and writes through the returned reference, so a second
// call for the same pair replaces wins and others and leaves the other counters as they were. The
// match count is the sum of the two: 5 wins and 5 others make 10 matches.
void WtRecord(FormationRecordMaps& maps, int formation, int against, std::uint32_t wins, std::uint32_t others)
{
    SFormationWorldTourRecord& r = GetFormationRecord(GetFormationRecordMap(maps, formation), against);
    r.formationId = static_cast<std::uint32_t>(formation);
    r.againstId = static_cast<std::uint32_t>(against);
    r.stats[0] = wins;
    r.stats[1] = others;
}

// "f:a:w:o;..." for the Python side.
std::string WtMapText(FormationRecordMaps const& maps)
{
    std::ostringstream s;
    // Every stored pair becomes one "f:a:w:o;" part, including pairs with no matches, so the
    // Python side has to apply the same limits itself. The order of the parts doesn't matter,
    // because both of its sorts end on an id.
    for (auto const& f : maps)
        for (auto const& a : f.value) s << f.key << ':' << a.key << ':' << a.value.stats[0] << ':' << a.value.stats[1] << ';';
    return s.str();
}

// The reference answer: three lines per case, holding up to three other formations, then the
// favourable and the unfavourable opponent. Opponents sort by rate, then more wins, then lower id;
// among 0 % rates the wins tie at 0, so the id decides whatever the match counts. f32 rounds each
// step to single precision so that rates compare as floats do, while the 50 % limit is tested on
// the unrounded rate.
constexpr char kWtPython[] = R"PY(
import struct, sys
f32 = lambda x: struct.unpack('f', struct.pack('f', x))[0]
def case(cur, text):
  recs = {}
  for part in text.split(';'):
    if not part: continue
    f, a, w, o = map(int, part.split(':'))
    recs.setdefault(f, {})[a] = (w, o)
  others = []
  for f, inner in recs.items():
      if f == cur: continue
      m = sum(w + o for w, o in inner.values()); w = sum(w for w, o in inner.values())
      if m >= 1: others.append((f, m, w))
  rows = [f for f, m, w in sorted(others, key=lambda r: (-r[1], -r[2], r[0]))[:3]]
  print(' '.join(map(str, rows)) or '-')
  for fav in (1, 0):
      inner = recs.get(cur)
      best = -1
      if inner is not None:
          for minimum in (10, 1):
              c = []
              for a, (w, o) in inner.items():
                  m = w + o
                  if m < minimum or m == 0: continue
                  r = w * 100.0 / m
                  if (r >= 50) != bool(fav): continue
                  c.append((a, m, w, f32(f32(f32(w) / f32(m)) * f32(100))))
              if c:
                  c = sorted(c, key=lambda x: ((-x[3] if fav else x[3]), -x[2], x[0]))
                  best = c[0][0]; break
      print(best)
for i in range(1, len(sys.argv), 2):
  case(int(sys.argv[i]), sys.argv[i + 1])
)PY";

// Runs all cases in one Python process and returns their joined output. A non-zero exit status is
// reported through ran, so the caller can tell a missing interpreter from a wrong answer.
std::string WtExpected(std::vector<std::pair<int, std::string>> const& cases, bool* ran)
{
    std::string args;
    // The quotes keep the shell from splitting the text at its semicolons. They also turn an empty
    // map into an empty argument, without which the script's pairs of formation and text would
    // shift.
    for (auto const& c : cases) args += " " + std::to_string(c.first) + " '" + c.second + "'";
    int status = -1;
    // The script travels in the environment and is expanded inside double quotes, so its own
    // quotes and line breaks need no escaping. WT_PY must be set before this runs.
    const std::string out = CommandOutput("python3 -c \"$WT_PY\"" + args, &status);
    *ran = status == 0;
    return out;
}

// Prints the C++ results in the script's format, so the two outputs can be compared as plain
// strings. When no opponent qualifies, the constructed record's id gives -1, which is also the
// script's starting value for best.
std::string WtActual(FormationRecordMaps const& maps, int current)
{
    std::ostringstream s;
    const auto items = WorldTourRecordItems(maps, current);
    std::string rows;
    // Row 0 is the current formation, which the script leaves out, so the loop starts at 1.
    // Fillers have id 0 and are dropped by the test below.
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i].id > 0)
            rows += (rows.empty() ? "" : " ") + std::to_string(items[i].id);
    s << (rows.empty() ? "-" : rows) << '\n';
    s << FindOpponentFormation(true, current, maps).id << '\n';
    s << FindOpponentFormation(false, current, maps).id << '\n';
    return s.str();
}

TEST(wtrecords_Python, ListOrderAndOpponentChoiceMatchSortedOnRandomMaps)
{
    setenv("WT_PY", kWtPython, 1);
    // The fixed seed gives the same 60 cases on every run, so a mismatch can be reproduced.
    std::mt19937 rng(20261220);
    std::vector<std::pair<int, std::string>> cases;
    std::string got;
    for (int round = 0; round < 60; ++round) {
        FormationRecordMaps maps;
        const int formations = 1 + static_cast<int>(rng() % 8);
        for (int f = 0; f < formations; ++f) {
            // Ids may repeat within a round, in which case the later opponents join the same
            // formation's map.
            const int id = 1 + static_cast<int>(rng() % 12);
            // With 0 here the formation gets no entry at all, which is different from an entry
            // whose counts are both 0.
            const int against = static_cast<int>(rng() % 6);
            for (int a = 0; a < against; ++a) {
                // Small counts make ties in matches, wins and rates common.
                const std::uint32_t w = rng() % (round % 2 ? 14 : 5), o = rng() % (round % 3 ? 14 : 4);
                // On rounds divisible by 6, wins stay at 4 or less and others at 3 or less. No
                // opponent then reaches 10 matches, and the choice falls to the one-match pass.
                // Other rounds can reach 10, so both passes get exercised.
                WtRecord(maps, id, 1 + static_cast<int>(rng() % 9), w, o);
            }
        }
        // Drawn from the same 1 to 12 as the formations, so the current one may or may not have
        // records.
        const int current = 1 + static_cast<int>(rng() % 12);
        cases.emplace_back(current, WtMapText(maps));
        got += WtActual(maps, current);
    }
    bool ran = false;
    const std::string want = WtExpected(cases, &ran);
    if (!ran)
        GTEST_SKIP() << "python3 is not available";
    EXPECT_EQ(got, want);
}

TEST(wtrecords_List, CurrentFirstThenMostMatchesWinsAndIdAndFillers)
{
    FormationRecordMaps maps;
    WtRecord(maps, 7, 1, 2, 3); // 5 matches, 2 wins
    WtRecord(maps, 4, 1, 3, 2); // 5 matches, 3 wins
    WtRecord(maps, 6, 1, 3, 2); // 5 matches, 3 wins: after 4
    WtRecord(maps, 9, 1, 0, 0); // never played
    // Formation 20 has no records, yet it must take the first row with 0 matches, not the -1 of a
    // constructed record.
    const auto items = WorldTourRecordItems(maps, 20);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, 20);
    EXPECT_EQ(items[0].current, 1);
    EXPECT_EQ(items[0].matches, 0);
    EXPECT_EQ(items[1].id, 4);
    EXPECT_EQ(items[2].id, 6);
    EXPECT_EQ(items[3].id, 7);
    // The 2 wins of formation 7 count for the sorting, but its row is expected to keep wins at 0.
    EXPECT_EQ(items[3].wins, 0);
    // With no other formation played, the remaining three rows are fillers with id 0 and 0
    // matches. The list keeps its four rows however few records there are.
    FormationRecordMaps few;
    WtRecord(few, 2, 1, 1, 0);
    const auto short_ = WorldTourRecordItems(few, 2);
    EXPECT_EQ(short_[0].matches, 1);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(short_[i].id, 0);
        EXPECT_EQ(short_[i].matches, 0);
    }
}

TEST(wtrecords_Opponent, FiftyPercentIsFavourableAndTenMatchesComeFirst)
{
    FormationRecordMaps maps;
    WtRecord(maps, 1, 30, 5, 5);   // exactly 50 %, 10 matches
    WtRecord(maps, 1, 31, 3, 0);   // 100 % over 3: ignored while 30 qualifies
    WtRecord(maps, 1, 32, 1, 3);   // 25 % over 4
    EXPECT_EQ(FindOpponentFormation(true, 1, maps).id, 30);
    EXPECT_EQ(FindOpponentFormation(true, 1, maps).matches, 10);
    // No opponent below 50 % has 10 matches, so the first pass finds nothing and the second
    // accepts 32 with its 4.
    EXPECT_EQ(FindOpponentFormation(false, 1, maps).id, 32);
    // This replaces the earlier 5 and 5. Opponent 30 is still favourable at 5 of 9, about 56 %,
    // but falls short of 10 matches, so 31 wins with 100 %.
    WtRecord(maps, 1, 30, 5, 4);   // now 9 matches: pass 2 takes the best rate
    EXPECT_EQ(FindOpponentFormation(true, 1, maps).id, 31);
    // Formation 2 has no records, so the constructed record with id -1 comes back.
    EXPECT_EQ(FindOpponentFormation(true, 2, maps).id, -1);
    // One win in two matches is exactly 50 %, which must count on the favourable side and not on
    // the other.
    FormationRecordMaps half;
    WtRecord(half, 1, 5, 1, 1);
    EXPECT_EQ(FindOpponentFormation(false, 1, half).id, -1);
    EXPECT_EQ(FindOpponentFormation(true, 1, half).id, 5);
}

TEST(wtrecords_Main, MadeAndTriedAreAveragedPerMatchFirst)
{
    // The counters are summed over both opponents and divided by the 2 matches, dropping
    // fractions: 9 tried becomes 4 and 7 made becomes 3. The rate is then 3 * 100 / 4 = 75; taken
    // from the undivided sums it would be 77.
    FormationRecordMaps maps;
    WtRecord(maps, 3, 1, 1, 0);
    WtRecord(maps, 3, 2, 0, 1);
    SFormationWorldTourRecord& a = GetFormationRecord(GetFormationRecordMap(maps, 3), 1);
    a.stats[6] = 9; // shots tried
    a.stats[7] = 7; // on target
    // Counter 2 feeds the first average, which keeps its fraction: 3 over 2 matches is 1.5.
    a.stats[2] = 3;
    // Each arrow shows its counter's share of the three together, so 1 of 3 gives 33 after the
    // fraction is dropped.
    a.stats[12] = 1;
    a.stats[13] = 1;
    a.stats[14] = 1;
    const SWorldTourMainFigures f = WorldTourMainFigures(3, maps);
    ASSERT_TRUE(f.hasData);
    EXPECT_EQ(f.matches, 2u);
    EXPECT_EQ(f.made[0], 3u);
    EXPECT_EQ(f.tried[0], 4u);
    EXPECT_EQ(WorldTourRate(f.made[0], f.tried[0]), 75u);
    EXPECT_FLOAT_EQ(f.averages[0], 1.5f);
    // Gauge 0 counter 12, gauge 1 counter 14, gauge 2 counter 13.
    EXPECT_EQ(f.arrows[0], 33u);
    EXPECT_EQ(f.arrows[1], 33u);
    EXPECT_EQ(f.arrows[2], 33u);
    // Id 0, which filler rows carry, and a formation without records must both report no data.
    EXPECT_FALSE(WorldTourMainFigures(0, maps).hasData);
    EXPECT_FALSE(WorldTourMainFigures(4, maps).hasData);
    EXPECT_EQ(WorldTourRate(5, 0), 0u);
}

// Loads the whole record pane from small layouts written here. The panes find their parts by child
// index, so the order of the elements in these strings must match the indices used by the code and
// the tests.
class wtrecords_Pane : public GraphSuite {
protected:
    void SetUp() override
    {
        // The children of the main panel by index: arrow gauges 0-2, texts 3-11, images 12-13,
        // success gauges 14-16, the ten averages 17-26, images 27-28 and texts 29-30. An element
        // added in the middle would shift everything after it.
        std::string main = "<pane>";
        for (int i = 0; i < 3; ++i) main += "<inr sel=0 pane=_wtarrow x=0 y=0 visible=1/>";
        for (int i = 3; i < 12; ++i) main += "<txt x=0 y=0 width=40 height=10 visible=1/>";
        main += "<img x=0 y=0 visible=1/><img x=0 y=0 visible=1/>";
        for (int i = 14; i < 17; ++i) main += "<inr sel=0 pane=_wtstat x=0 y=0 visible=1/>";
        for (int i = 17; i < 27; ++i) main += "<txt x=0 y=0 width=40 height=10 visible=1/>";
        main += "<img x=0 y=0 visible=1/><img x=0 y=0 visible=1/><txt x=0 y=0 width=40 height=10 visible=1/>"
                "<txt x=0 y=0 width=100 height=10 visible=1/></pane>";
        // Width and maximum are both 100, so one percent is one pixel, which the glide test relies
        // on.
        const std::string bar = "<prg x=10 y=0 width=100 height=8 visible=1 bar_width=100 bar_height=8 max=100/>";
        folder = std::make_unique<TestProgramFolder>("wtrecords");
        folder->Region("DAK", {
            {"cfg/nationality.xml", Nationality("korea")},
            {"xml/_wtarrow.xml", "<pane><img x=0 y=0 width=4 height=4 visible=1/>" + bar +
                                     "<img x=0 y=0 visible=1/><txt x=0 y=0 width=40 height=10 visible=1/></pane>"},
            {"xml/_wtstat.xml", "<pane><txt x=0 y=0 width=40 height=10 visible=1/><img x=0 y=0 visible=1/>" + bar +
                                    "<txt x=0 y=0 width=80 height=10 visible=1/></pane>"},
            {"xml/_wtmain.xml", main},
            {"xml/_wtopp.xml", "<pane><txt x=0 y=0 width=80 height=10 visible=1/><img x=0 y=0 visible=1/>"
                               "<txt x=0 y=0 width=80 height=10 visible=1/><txt x=0 y=0 width=80 height=10 visible=1/>"
                               "<txt x=0 y=0 width=80 height=10 visible=1/><txt x=0 y=0 width=80 height=10 visible=1/>"
                               "<txt x=0 y=0 width=80 height=10 visible=1/><inr sel=0 pane=_wtpitch x=0 y=0 "
                               "visible=1/></pane>"},
            {"xml/_wtpitch.xml", [] {
                 std::string p = "<pane width=80 height=60>";
                 // The markers start hidden, so a visible one has been switched on by the pitch
                 // code.
                 for (int i = 0; i < 12; ++i) p += "<img x=0 y=0 width=6 height=6 visible=0/>";
                 return p + "</pane>";
             }()},
            {"xml/_wtrow.xml", "<pane><btn x=0 y=0 width=40 height=20 visible=1/><txt x=0 y=0 width=80 height=10 "
                               "visible=1/><txt x=0 y=0 width=80 height=10 visible=1/><inr sel=0 pane=_wtpitch x=0 y=0 "
                               "visible=1/><img x=0 y=0 visible=1/><txt x=0 y=0 width=20 height=10 visible=1/></pane>"},
            {"xml/_wtlist.xml", "<pane><inr sel=0 pane=_wtrow x=0 y=0 visible=1/><inr sel=0 pane=_wtrow x=0 y=20 "
                                "visible=1/><inr sel=0 pane=_wtrow x=0 y=40 visible=1/><inr sel=0 pane=_wtrow x=0 "
                                "y=60 visible=1/></pane>"},
            {"xml/_wtrec.xml", "<pane><inr sel=0 pane=_wtmain x=0 y=0 visible=1/><inr sel=0 pane=_wtopp x=0 y=0 "
                               "visible=1/><inr sel=0 pane=_wtopp x=0 y=0 visible=1/><inr sel=0 pane=_wtlist x=0 "
                               "y=0 visible=1/></pane>"},
        });
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        screen = new CPane();
        // Must be registered before the layout is loaded, so that the child is built as the record
        // pane and the typed lookup below finds it.
        screen->RegisterChildCreator([]() -> CPane* { return new PFormationWorldTourRecord(); }, SStaticID {0});
        ASSERT_EQ(LoadLayoutText(screen, u"<p><inr sel=0 pane=_wtrec visible=1/></p>", u"t", pm->GetRoot(), 0, -1, 0), 1);
        pane = screen->GetChild<PFormationWorldTourRecord>(0);
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override
    {
        // The screen reference is released before the pane singletons are deleted, and the folder
        // with the layouts goes last. The raw pane pointer must not be used after this.
        screen = nullptr;
        DeletePaneSingletons();
        folder.reset();
    }
    // Follows child indices down from the record pane: {0, 14, 3} is the main panel, its first
    // success gauge, then that gauge's rate text. A broken path or a child that isn't a text gives
    // "?", which can't be mistaken for an empty text.
    std::u16string Text(std::initializer_list<int> path)
    {
        CPane* p = pane;
        for (int i : path) p = p ? p->GetChildByIndex(i) : nullptr;
        auto* t = dynamic_cast<CTxtCtrl*>(p);
        return t ? t->GetText() : u"?";
    }
    // A path that leads nowhere counts as not shown.
    bool Shown(std::initializer_list<int> path)
    {
        CPane* p = pane;
        for (int i : path) p = p ? p->GetChildByIndex(i) : nullptr;
        return p && p->IsVisible();
    }
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    ZRef<CPane> screen;
    // Points into the tree held by screen and owns nothing.
    PFormationWorldTourRecord* pane = nullptr;
};

TEST_F(wtrecords_Pane, FillsTheMainAndOpponentPanelsAndFollowsTheSelection)
{
    FormationRecordMaps maps;
    WtRecord(maps, 3, 11, 1, 0);
    WtRecord(maps, 3, 12, 0, 1);
    SFormationWorldTourRecord& a = GetFormationRecord(GetFormationRecordMap(maps, 3), 11);
    a.stats[6] = 9;
    a.stats[7] = 7;
    a.stats[2] = 3;
    WtRecord(maps, 5, 11, 4, 0);
    pane->SetRecords(maps, 3);
    EXPECT_EQ(pane->ShownFormation(), 3);
    EXPECT_EQ(Text({0, 17}), u"1.5");
    EXPECT_EQ(Text({0, 18}), u"0.0");
    EXPECT_EQ(Text({0, 14, 3}), u"75% (3/4)");
    // Nothing was tried for this gauge, so its text is empty and not "0%".
    EXPECT_EQ(Text({0, 15, 3}), u"");
    EXPECT_FALSE(Shown({0, 27}));
    EXPECT_EQ(Text({1, 0}), u"우세 포메이션");
    // Opponent 11 was beaten in its single match and opponent 12 won its own, so the two panels
    // show 100 % and 0 %.
    EXPECT_EQ(Text({1, 5}), u"1 경기");
    EXPECT_EQ(Text({1, 6}), u"100 %");
    EXPECT_EQ(Text({2, 0}), u"열세 포메이션");
    EXPECT_EQ(Text({2, 5}), u"1 경기");
    EXPECT_EQ(Text({2, 6}), u"0 %");
    EXPECT_EQ(Text({3, 1, 2}), u"플레이횟수 4회");
    // Child 4 of a row marks the current formation: shown on row 0, hidden on row 1.
    EXPECT_TRUE(Shown({3, 0, 4}));
    EXPECT_FALSE(Shown({3, 1, 4}));
    // Only two formations have records, so row 2 is a filler and its pitch is hidden.
    EXPECT_FALSE(Shown({3, 2, 3}));

    // Choosing the second row shows formation 5.
    auto* list = dynamic_cast<PFormationWorldTourRecordList*>(pane->GetChildByIndex(3));
    ASSERT_NE(list, nullptr);
    // The selection reaches the record pane through OnChildSelChanged, which rebuilds the panels
    // from its own copy of the records.
    list->SelectItem(1, 1, 0);
    EXPECT_EQ(pane->ShownFormation(), 5);
    // Formation 5 won all 4 matches, so it has no unfavourable opponent: the panel shows dashes
    // and hides its pitch.
    EXPECT_EQ(Text({2, 5}), u"- 경기");
    EXPECT_EQ(Text({2, 6}), u"- %");
    EXPECT_FALSE(Shown({2, 7}));

    // A formation without records: the no-data marks and empty gauges.
    pane->SetRecords(maps, 8);
    EXPECT_TRUE(Shown({0, 27}));
    EXPECT_TRUE(Shown({0, 29}));
    EXPECT_EQ(Text({0, 14, 0}), u"");
    EXPECT_EQ(Text({0, 14, 3}), u"");
}

// The rows and the opposing panels draw their formation's places on a
// small mini pitch: the rows as they are, the opposing one mirrored.
TEST_F(wtrecords_Pane, MiniPitchesShowTheFormationsSmallAndTheOpposingOneMirrored)
{
    TestWorld w;
    // Holds the static data with the formations' places, and has to stay alive while the pitches
    // are filled.
    std::unique_ptr<COBPermanentData> data = w.Make();
    constexpr std::int16_t codes[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 26, 28};
    // Both formations get the same places, so a difference between their markers can come only
    // from the mirroring.
    for (int id : {3, 11}) {
        OBFormation& f = data->m_formations.GetOrAdd(id);
        // The fill has to come before the copy, which then overwrites the first 11 entries; any
        // others keep 38.
        for (std::int16_t& c : f.positions) c = 38;
        std::copy(codes, codes + 11, f.positions);
        f.name = ZXStringW(id == 3 ? u"4-4-2" : u"4-3-3");
    }
    FormationRecordMaps maps;
    WtRecord(maps, 3, 11, 12, 0); // formation 11 is the favourable opponent
    WtRecord(maps, 11, 3, 2, 1);  // and the second row
    pane->SetRecords(maps, 3);
    ASSERT_EQ(pane->Items()[1].id, 11);
    auto pitchAt = [this](std::initializer_list<int> path) {
        CPane* p = pane;
        for (int i : path) p = p ? p->GetChildByIndex(i) : nullptr;
        return dynamic_cast<PPositionList*>(p);
    };
    PPositionList* row = pitchAt({3, 1, PFormationWorldTourRecordListItem::kPitch});
    PPositionList* opp = pitchAt({1, PFormationWorldTourRecordOpp::kPitch});
    ASSERT_NE(row, nullptr);
    ASSERT_NE(opp, nullptr);
    EXPECT_TRUE(row->IsSmall());
    EXPECT_TRUE(opp->IsSmall());
    int shown = 0;
    for (int i = 0; i < kPositionMarkers; ++i) shown += row->GetChildByIndex(i)->IsVisible() ? 1 : 0;
    EXPECT_EQ(shown, 11) << "formation 11's places on the row";
    // Marker 0 stands for the same place on both pitches. Mirroring must move it sideways and
    // leave its height unchanged.
    const PANERECT a = row->GetChildByIndex(0)->GetRect(), b = opp->GetChildByIndex(0)->GetRect();
    EXPECT_TRUE(opp->GetChildByIndex(0)->IsVisible());
    EXPECT_EQ(a.top, b.top);
    EXPECT_NE(a.left, b.left) << "the opposing formation is mirrored";
    EXPECT_FALSE(pitchAt({3, 2, PFormationWorldTourRecordListItem::kPitch})->IsVisible()) << "a filler row";
}

// The arrow gauge's marker glides over 1000 ms from its place in the
// layout by the percentage's share of the bar, the same start each time.
TEST_F(wtrecords_Pane, ArrowGaugeMarkerGlidesFromItsStart)
{
    auto* gauge = dynamic_cast<PFormationWorldTourRecordArrowGauge*>(pane->GetChildByIndex(0)->GetChildByIndex(0));
    ASSERT_NE(gauge, nullptr);
    CPane* marker = gauge->GetChildByIndex(0);
    // The second value shows that the start doesn't drift: the marker is again at 0 and ends at
    // 75, not at 40 + 75.
    for (std::uint32_t percent : {40u, 75u}) {
        gauge->SetPercent(percent);
        EXPECT_EQ(Text({0, 0, 3}), percent == 40 ? u"40%" : u"75%");
        EXPECT_EQ(marker->GetRect().left, 0) << percent;
        COBGraphVector* v = marker->GetLayer()->GetPosVec();
        ASSERT_TRUE(v->HasMover()) << percent;
        int x = 0, y = 0;
        const int t0 = GraphClock();
        // Times are passed in, so the test needs no waiting. Step returns 1 while the glide is
        // running and 0 once its 1000 ms are over, when x holds the end position.
        EXPECT_EQ(v->Mover()->Step(x, y, t0 + 999), 1) << percent;
        EXPECT_EQ(v->Mover()->Step(x, y, t0 + 1000), 0) << percent;
        EXPECT_EQ(x, static_cast<int>(percent)) << "a 100 px bar of maximum 100";
    }
}

} // namespace
