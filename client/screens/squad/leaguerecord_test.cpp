// The league records by formation on the sample layouts: the selector's
// order and padding, the graph's slots, average and places, the texts'
// rounding against Python's, the dialog without records, and the history
// pane's wheel and thumb.
#include "client/screens/squad/leaguerecord.h"
#include "client/screens/squad/playerhistory.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/squad/recordgraph.h"
#include "client/screens/squad/squad_test_support.h"

#include "client/data/static/permanentdata.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/paneman.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

OBFormationLeagueRecord Record(std::uint16_t wins, std::uint16_t draws, std::uint16_t losses,
                               std::vector<float> const& ratings = {})
{
    OBFormationLeagueRecord r;
    r.wins = wins;
    r.draws = draws;
    r.losses = losses;
    r.goalsFor = 3u * wins + draws;
    r.goalsAgainst = 2u * losses + draws;
    r.Recompute();
    for (float v : ratings)
        r.recent.AddTail(v);
    return r;
}

TEST(leaguerecord_Selector, MoreGamesFirstThenMoreWinsPaddedToFour)
{
    FormationLeagueRecords current;
    current.SetAt(3, Record(4, 6, 0)); // 10 games, 4 wins
    current.SetAt(5, Record(7, 0, 3)); // 10 games, 7 wins
    current.SetAt(8, Record(2, 0, 9)); // 11 games, 2 wins
    const std::vector<PFormationPlayRecord> items = FormationSelectorItems(current);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].formationId, 8) << "11 games come before 10 with more wins";
    EXPECT_EQ(items[1].formationId, 5);
    EXPECT_EQ(items[2].formationId, 3);
    EXPECT_EQ(items[3].formationId, 0);
    EXPECT_EQ(items[3].games, 0);
    EXPECT_EQ(FormationSelectorItems({}).size(), 4u);
}

TEST(leaguerecord_Graph, SlotsAlignRightAndTheAverageOfNoneIsZero)
{
    struct Case {
        char const* name;
        std::vector<float> ratings;
        std::array<float, 5> slots;
        float average;
    } const cases[] = {
        {"none (games without a rating)", {}, {0, 0, 0, 0, 0}, 0.0f},
        {"one: the fifth slot", {7.5f}, {0, 0, 0, 0, 7.5f}, 7.5f},
        {"three: slots 2 to 4, oldest first", {6, 7, 8}, {0, 0, 6, 7, 8}, 7.0f},
        {"seven: the last five", {1, 2, 3, 4, 5, 6, 7}, {3, 4, 5, 6, 7}, 5.0f},
    };
    for (Case const& c : cases) {
        const SRecordRatings r = RecordRatings(Record(1, 0, 0, c.ratings));
        EXPECT_EQ(r.slots, c.slots) << c.name;
        EXPECT_FLOAT_EQ(r.average, c.average) << c.name;
    }
}

TEST(leaguerecord_Graph, LineAndBarPlaces)
{
    EXPECT_EQ(RecordAverageLineY(100, 0.0f), 133) << "h + 33";
    EXPECT_EQ(RecordAverageLineY(100, 10.0f), 33);
    EXPECT_EQ(RecordAverageLineY(80, 5.5f), 69) << "113 - 44";
    EXPECT_EQ(RecordBarPosition(6.99f), 69);
    EXPECT_EQ(RecordBarPosition(10.0f), 100);
    EXPECT_EQ(RecordBarPosition(0.0f), 0);
    // 2 pixels above the filled part of a 100-pixel bar in a 114 gauge.
    EXPECT_EQ(RecordValueTextY(114, 100, 5.0f, 14), 48);
    EXPECT_EQ(RecordValueTextY(114, 100, 10.0f, 14), -2);
}

// The records' "%2.1f" against Python's around the rounding points, each
// value the float the record holds.
TEST(leaguerecord_Texts, OneDecimalAsPythonFormatsIt)
{
    const float values[] = {0.0f,  0.05f, 0.15f, 0.25f, 0.35f, 1.45f, 2.55f, 6.25f, 6.35f, 6.95f,
                            6.99f, 9.95f, 9.96f, 10.0f, 33.35f, 66.65f, 57.14f, 100.0f, -1.0f, 0.949f};
    std::ostringstream hex;
    std::vector<std::u16string> ours;
    for (float v : values) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        hex << std::hex << bits << ' ';
        ours.push_back(RecordValueText(v));
    }
    int status = -1;
    const std::string out = CommandOutput(
        "python3 -c \"import struct,sys\nfor h in sys.argv[1:]: "
        "print('%2.1f' % struct.unpack('<f', struct.pack('<I', int(h, 16)))[0])\" " + hex.str(),
        &status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    std::istringstream lines(out);
    std::string line;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        ASSERT_TRUE(std::getline(lines, line)) << i;
        EXPECT_EQ(std::string(ours[i].begin(), ours[i].end()), line) << values[i];
    }
}

// The evaluation as the record pane hands it the four values.
class CValuesEvaluation : public CInrCtrl, public ILeagueRecordEvaluation {
public:
    void SetEvaluation(float best, float average, float pastBest, float pastAverage) override
    {
        values = {best, average, pastBest, pastAverage};
    }
    std::array<float, 4> values {};
};

class leaguerecord_Dialog : public GraphSuite {
protected:
    void SetUp() override
    {
        SetLeagueEvaluationCreator(&NewPane<CValuesEvaluation>);
        folder = SampleLayoutFolder("leaguerecord", {"_leagueformationrecorddlg.xml", "_leagueformationrecord.xml",
                                                     "_leagueformationselector.xml", "_leagueformationbtn.xml",
                                                     "_recordgraph.xml", "_recordgraphgauge.xml",
                                                     "_leagueformationlines.xml", "_leagueformationevaluation.xml",
                                                     "_leagueformationempty.xml", "_tradepositions.xml",
                                                     "_playerhistorylegenday_popup.xml", "_playerhistory.xml"});
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        data->m_formations.SetAt(1, SquadTest442());
        OBFormation f433 = SquadTest442();
        f433.name = ZXStringW(u"4-3-3");
        data->m_formations.SetAt(2, f433);
        pm = CPaneMan::GetInstance();
        pm->SetKeyStateQuery([this](int vk) -> SHORT { return vk == 1 && lbutton ? SHORT(0x8000) : SHORT(0); });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
    }
    void TearDown() override
    {
        SetLeagueEvaluationCreator(nullptr);
        dialog = nullptr;
        DeletePaneSingletons();
        data.reset();
        folder.reset();
    }
    CLeagueFormationRecord* Open(PastFormationLeagueRecords const& past, FormationLeagueRecords const& current)
    {
        dialog = OpenLeagueFormationRecords(past, current);
        return dialog ? dialog->Record() : nullptr;
    }
    static std::u16string TextOf(CPane* p, int child)
    {
        auto* t = p ? p->GetChild<CTxtCtrl>(child) : nullptr;
        return t ? std::u16string(t->GetText()) : u"?";
    }
    static bool Shown(CPane* p, int child) { return p && p->GetChildByIndex(child) && p->GetChildByIndex(child)->IsVisible(); }

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    bool lbutton = false;
    ZRef<CLeagueFormationRecordDlg> dialog;
};

TEST_F(leaguerecord_Dialog, NoCurrentRecordsShowChildNineAndFourDisabledButtons)
{
    CLeagueFormationRecord* record = Open({}, {});
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(Shown(record, CLeagueFormationRecord::kEmpty));
    for (int c : {CLeagueFormationRecord::kEvaluation, CLeagueFormationRecord::kGraph, CLeagueFormationRecord::kLines,
                  CLeagueFormationRecord::kAverage})
        EXPECT_FALSE(Shown(record, c)) << c;
    CLeagueFormationRecordSelector* selector = record->Selector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetCurSel(), -1);
    for (int i = 0; i < CLeagueFormationRecordSelector::kRows; ++i) {
        CPane* row = selector->GetChildByIndex(i);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->IsVisible()) << i;
        EXPECT_FALSE(row->GetChildByIndex(CLeagueFormationRecordBtn::kFace)->IsEnabled()) << i;
        for (int c : {CLeagueFormationRecordBtn::kName, CLeagueFormationRecordBtn::kCount, CLeagueFormationRecordBtn::kPitch})
            EXPECT_FALSE(Shown(row, c)) << i << "/" << c;
    }
}

TEST_F(leaguerecord_Dialog, TheMostPlayedShowsItsLinesGraphAndEvaluation)
{
    FormationLeagueRecords current;
    current.SetAt(2, Record(7, 2, 1, {6.99f}));
    current.SetAt(1, Record(1, 0, 1, {5, 6}));
    // A formation the table lacks: no name, no mini pitch.
    current.SetAt(40, Record(0, 1, 0));
    PastFormationLeagueRecords past;
    const float pastBest = 9.5f, pastAverage = 6.25f;
    past[2].best = pastBest;
    past[2].average = pastAverage;
    current[2].best = 8.0f;
    current[2].average = 6.5f;
    CLeagueFormationRecord* record = Open(past, current);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(Shown(record, CLeagueFormationRecord::kEmpty));
    EXPECT_EQ(record->Shown(), 2) << "the first item is selected and shown";
    CPane* lines = record->GetChildByIndex(CLeagueFormationRecord::kLines);
    EXPECT_EQ(TextOf(lines, CLeagueFormationRecord::kWinRate), u"70.0");
    EXPECT_EQ(TextOf(lines, CLeagueFormationRecord::kWins), u"7");
    EXPECT_EQ(TextOf(lines, CLeagueFormationRecord::kGoalsFor), u"23");
    EXPECT_EQ(TextOf(lines, CLeagueFormationRecord::kDifference), u"19");
    EXPECT_EQ(TextOf(record, CLeagueFormationRecord::kAverage), u"7.0");
    auto* graph = record->GetChild<CRecordGraph>(CLeagueFormationRecord::kGraph);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(TextOf(graph, CRecordGraph::kAverageText), u"평균평점\n7.0") << "the markup's text";
    EXPECT_EQ(graph->GetChildByIndex(CRecordGraph::kAverageLine)->GetRect().top, RecordAverageLineY(100, 6.99f));
    // The one rating in the fifth gauge: its bar goes to 69, its value
    // shows when the bar has grown; an empty gauge shows "0.0" at once.
    CRecordGraphGauge* last = graph->Gauge(4);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetChild<CPrgCtrl>(CRecordGraphGauge::kBar)->GetPos(), 69);
    EXPECT_EQ(TextOf(last, CRecordGraphGauge::kValue), u"7.0");
    EXPECT_FALSE(Shown(last, CRecordGraphGauge::kValue));
    last->OnTimer(CRecordGraphGauge::kShowValueTimer, 0);
    EXPECT_TRUE(Shown(last, CRecordGraphGauge::kValue));
    EXPECT_EQ(TextOf(graph->Gauge(0), CRecordGraphGauge::kValue), u"0.0");
    EXPECT_TRUE(Shown(graph->Gauge(0), CRecordGraphGauge::kValue));
    auto* evaluation = dynamic_cast<CValuesEvaluation*>(record->GetChildByIndex(CLeagueFormationRecord::kEvaluation));
    ASSERT_NE(evaluation, nullptr);
    EXPECT_EQ(evaluation->values, (std::array<float, 4> {8.0f, 6.5f, 9.5f, 6.25f}));
    // The buttons: names from the table, the count, and none for 40.
    CLeagueFormationRecordSelector* selector = record->Selector();
    EXPECT_EQ(TextOf(selector->GetChildByIndex(0), CLeagueFormationRecordBtn::kName), u"4-3-3");
    EXPECT_EQ(TextOf(selector->GetChildByIndex(0), CLeagueFormationRecordBtn::kCount), u"플레이횟수 10회");
    EXPECT_TRUE(Shown(selector->GetChildByIndex(0), CLeagueFormationRecordBtn::kPitch));
    EXPECT_EQ(TextOf(selector->GetChildByIndex(2), CLeagueFormationRecordBtn::kName), u"");
    EXPECT_FALSE(Shown(selector->GetChildByIndex(2), CLeagueFormationRecordBtn::kPitch));
    EXPECT_FALSE(selector->GetChildByIndex(3)->GetChildByIndex(CLeagueFormationRecordBtn::kFace)->IsEnabled());
    // Another formation without a past record: zeros for the past.
    selector->SelectItem(1, 1, 0);
    EXPECT_EQ(record->Shown(), 1);
    EXPECT_EQ(evaluation->values[2], 0.0f);
    EXPECT_EQ(evaluation->values[3], 0.0f);
    EXPECT_EQ(TextOf(record, CLeagueFormationRecord::kAverage), u"5.5");
}

TEST_F(leaguerecord_Dialog, TheHistoryScrollsByWheelAndThumb)
{
    ZRef<CLegendaryHistoryDialog> history = new CLegendaryHistoryDialog(0);
    ASSERT_TRUE(history->Create());
    auto* pane = history->GetChild<PPlayerHistory>(kLegendaryHistoryPane);
    ASSERT_NE(pane, nullptr);
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"history line\n";
    pane->SetHistoryText(text);
    const int last = pane->GetContent()->GetScrollRange().second;
    ASSERT_GT(last, 3);
    CPane* thumb = pane->GetThumb();
    const int top = thumb->GetRect().top;
    // Two notches down over the pane: two lines, and the thumb follows.
    PANERECT on = pane->GetRectOnRoot();
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(on.left + 100, on.top + 100));
    pm->OnWindowMessage(WM_MOUSEWHEEL, WPARAM(static_cast<std::uint16_t>(-240)) << 16, MAKELPARAM(on.left + 100, on.top + 100));
    EXPECT_EQ(pane->FirstLine(), 2);
    EXPECT_GT(thumb->GetRect().top, top);
    // The thumb dragged to the track's end shows the last line.
    PANERECT t = thumb->GetRectOnRoot();
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(t.left + 4, t.top + 4));
    lbutton = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(t.left + 4, t.top + 4));
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(t.left + 4, t.top + 400));
    lbutton = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(t.left + 4, t.top + 400));
    EXPECT_EQ(pane->FirstLine(), last);
    history->Close();
}

} // namespace
