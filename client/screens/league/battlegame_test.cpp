// The board game panels driven by a small host pane that plays the battle
// game screen's part: the start boards, the opponent's breaks (110) and
// boards (112), the 180 s clock, F1 and the break report (101), on the
// sample layouts and the fake clock.
#include "client/screens/league/battleboardgame.h"

#include "client/bridge/battlecontext.h"
#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/services.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"
#include "client/net/packet.h"
#include "client/screens/league/battle_test_support.h"
#include "client/ui/controls/layout_test_support.h"
#include "client/screens/league/battlegamepanels.h"
#include "client/screens/league/battlepanes.h"
#include "client/ui/controls/templates.h"


namespace {

constexpr int kBattleSeconds = 180;
// The host's own timer id. OnTimer hands every other id on to CInrCtrl, so a timer of the base
// class still gets its turn.
constexpr std::int32_t kTimerSecond = PaneTimerId("bsec");
// The battle game screen's layout: its panels at these children.
enum : int { kTeam = 4, kInfo = 5, kTip = 6, kOwn = 7, kOpponent = 8, kTip2 = 9, kHint = 10 };

// The battle game screen's part, as far as these panels need it.
class CBattleHost : public CInrCtrl, public IBattleGameScreen {
public:
    // The creators must be registered before LoadLayout runs on the host, because they tell the
    // layout which class to build for each of these child ids. Panels() and the tests later fetch
    // the children by the same ids and types.
    CBattleHost()
    {
        RegisterChildCreator(&NewPane<PBattleGameInfo>, SStaticID {kInfo});
        RegisterChildCreator(&NewPane<PBattleTeamInfo>, SStaticID {kTeam});
        RegisterChildCreator(&NewPane<PBattleBoardGame>, SStaticID {kOwn});
        RegisterChildCreator(&NewPane<PBattleBoardGame>, SStaticID {kOpponent});
        RegisterChildCreator(&NewPane<PBattlePuzzleHint>, SStaticID {kHint});
        RegisterChildCreator(&NewPane<PBattlePointTooltip>, SStaticID {kTip});
        RegisterChildCreator(&NewPane<PBattlePointTooltip2>, SStaticID {kTip2});
    }
    // Looks the children up on each call instead of keeping pointers. The braces fill
    // SBattleBoardPanels by position (own, opponent, info, team). The first two have the same
    // type, so swapping them would still compile and send each side's breaks to the wrong board.
    SBattleBoardPanels Panels()
    {
        return {GetChild<PBattleBoardGame>(kOwn), GetChild<PBattleBoardGame>(kOpponent), GetChild<PBattleGameInfo>(kInfo),
                GetChild<PBattleTeamInfo>(kTeam)};
    }
    // Puts a new board on both panels and resets the clock and the hints. A test may call it again
    // on the same host to begin another battle. Only the user's panel is given the screen, so
    // OnBoardGameBreak is set up for the user's breaks alone; the opponent's arrive as packets.
    void Start(BattleCells const& own, BattleCells const& opponent)
    {
        SBattleBoardPanels p = Panels();
        // The layout shows the boards once they start.
        p.own->Show(1, 0);
        p.opponent->Show(1, 0);
        p.own->SetScreen(this);
        p.own->StartBoard(0, own);
        p.opponent->StartBoard(1, opponent);
        m_left = kBattleSeconds;
        m_hints = 2;
        if (auto* h = GetChild<PBattlePuzzleHint>(kHint))
            h->SetHints(m_hints);
        p.info->SetTime(m_left);
        // The timer is armed for one second at a time and OnTimer renews it, so the first tick
        // comes 1000 ms from here and shows 179.
        SetTimer(kTimerSecond, 1000, 0);
    }
    // ReportOwnBreak does more than build the body: it also takes the last combo, fills the gauges
    // and adds star points. It must therefore run exactly once for each break, or the break counts
    // twice.
    void OnBoardGameBreak(PBattleBoardGame*, std::vector<SBrokenCell> const& cells) override
    {
        const std::vector<std::uint8_t> body = ReportOwnBreak(Panels(), cells);
        CSendPacket p(kBoardBreakMessage);
        p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        SendPacket(p, 0, 0);
    }
    // The key code travels in e.x. F1 (0x70) is used up here whether or not a hint appears, and
    // every other key goes to the user's puzzle. Once that board has closed, Puzzle() is null and
    // the key is reported as not handled.
    int OnKeyDown(SInputEvent& e) override
    {
        if (e.x == 0x70) {
            PBattleBoardGame* own = Panels().own;
            // The order of these tests matters: ShowHint comes last, so it isn't called with no
            // hints left or on a hidden board, and a hint is spent only when ShowHint reports that
            // it showed one.
            if (m_hints > 0 && own && own->IsVisible() && own->ShowHint()) {
                --m_hints;
                if (auto* h = GetChild<PBattlePuzzleHint>(kHint))
                    h->SetHints(m_hints);
            }
            return 1;
        }
        if (PBattleBoardGame* own = Panels().own)
            if (PBattleBoardPuzzle* p = own->Puzzle())
                return p->OnKeyDown(e);
        return 0;
    }
    // Copies the rest of the packet into a buffer and lets the readers check it. A body a reader
    // turns down changes nothing, yet the message still counts as handled. The empty case skips
    // ReadBytes, since an empty vector has no storage to read into.
    int OnPacket(int type, CInPacket& packet) override
    {
        std::vector<std::uint8_t> b(packet.GetRemaining());
        if (!b.empty())
            packet.ReadBytes(b.data(), static_cast<std::uint32_t>(b.size()));
        SBattleBoardPanels p = Panels();
        if (type == kOpponentBreakMessage) {
            if (auto m = ReadOpponentBreak(b.data(), b.size()))
                ApplyOpponentBreak(p, *m);
            return 1;
        }
        if (type == kOpponentBoardMessage) {
            // A board message that comes after the opponent's board has closed itself is dropped
            // here, because Puzzle() is then null.
            if (auto m = ReadOpponentBoards(b.data(), b.size()))
                if (PBattleBoardPuzzle* board = p.opponent ? p.opponent->Puzzle() : nullptr)
                    board->SetBoards(m->board, m->snapshot);
            return 1;
        }
        return 0;
    }
    void OnTimer(std::int32_t id, std::uint32_t value) override
    {
        if (id != kTimerSecond) {
            CInrCtrl::OnTimer(id, value);
            return;
        }
        // Each tick ends the old timer and sets a new one only while time is left. Tick 179 shows
        // 1 and renews it; tick 180 shows 0, sets no timer and falls through to the end of the
        // game, so EndGame is called for one tick only.
        KillTimer(id);
        SBattleBoardPanels p = Panels();
        --m_left;
        p.info->SetTime(m_left);
        if (m_left > 0) {
            SetTimer(kTimerSecond, 1000, 0);
            return;
        }
        for (PBattleBoardGame* g : {p.own, p.opponent})
            if (g && g->IsVisible())
                g->EndGame();
    }
    // Seconds and hints left. They are public so that a test can set them directly; the panels
    // keep their own text, which has to be updated separately with SetTime and SetHints.
    int m_left = 0, m_hints = 0;
};

// Swapping (2, 7) and (3, 7) lines up three kind-0 blocks (the goalkeeper
// gauge's kind).
BattleCells OneMove()
{
    // The last string is row 7: 0 0 2 0 2 3 0 1. Exchanging its columns 2 and 3 gives 0 0 0 2 2 3
    // 0 1, so the cells (0, 7), (1, 7) and (2, 7) break. The scripted battle expects exactly these
    // in its report.
    return BattleRows({"01230123", "23012301", "01230123", "23012301", "01230123", "23012301", "21230123",
                       "00202301"});
}

// Every effective attribute gets the same value, so totals and averages can be worked out by hand.
// The stored rating is passed separately: MakeTeams gives 60 + i for the attributes and 50 + 5 x i
// for the rating, which agree for no whole i, so a panel that shows the wrong one fails the test.
// Names repeat after six ids, so players have to be told apart by id.
ZRef<ZRefCountedDummy<INSTANTPLAYER>> Player(std::uint32_t id, std::int16_t code, int stat, int rating)
{
    ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
    p->value.PlayerId = id;
    p->value.PositionCode = code;
    p->value.PositionCodes[0] = code;
    p->value.BaseStats.preferredPosition = static_cast<std::uint16_t>(code);
    p->value.EffectiveStats.preferredPosition = static_cast<std::uint16_t>(code);
    p->value.PositionRating = static_cast<std::uint32_t>(rating);
    static char16_t const* const kNames[] = {u"김민재", u"이강인", u"손흥민", u"황희찬", u"조규성", u"정우영"};
    p->value.Name = ZXStringW(kNames[id % 6]);
    for (auto& a : p->value.EffectiveStats.attr) a = static_cast<std::int16_t>(stat);
    return p;
}

// Two squads of the sample band 44000-44999: eleven starters and a
// substitute each.
ZRef<INSTANTTEAM> g_teams[2];
// The lookup given to SetBattleSideTeams. It returns a bare pointer while g_teams holds the
// reference, so the hook is taken away before the teams are released.
INSTANTTEAM* TestSide(int side) { return g_teams[side].get(); }

// Builds new squads for each test, because rewards change the players in place. Side 0 has the ids
// 44100 to 44111 and side 1 has 44200 to 44211. The last two digits are the index i, so 44208 is
// the opponent's player 8 with attributes of 68. Index 11 is the substitute with code 38.
void MakeTeams()
{
    for (int s = 0; s < 2; ++s) {
        g_teams[s] = new INSTANTTEAM();
        g_teams[s]->TacticSets[0].formationId = 1;
        for (int i = 0; i < 12; ++i) {
            const auto id = static_cast<std::uint32_t>(44100 + 100 * s + i);
            const std::int16_t code = i < 11 ? kBattleTestCodes[i] : std::int16_t(38);
            g_teams[s]->Players.GetOrAdd(static_cast<std::int32_t>(id)) = Player(id, code, 60 + i, 50 + 5 * i);
            g_teams[s]->Order.Add(static_cast<std::int32_t>(id));
        }
    }
}

// Fixture that runs the host on the real layout with a recorder in place of the connection, test
// squads and a key guide counter held in memory. Tests either drive it as a player would, through
// Key, Deliver and the clock, or call the panels directly.
class BattleGame : public BattleSuite {
protected:
    // The order counts: SetUpWith comes first because the layout needs its files and the root
    // pane, and the squads, names and random state are in place before the host is created, so the
    // panels find them when they initialise. The fixed random state makes refills repeat from run
    // to run.
    void SetUp() override
    {
        SetUpWith(false, SampleBattleFiles());
        SetClientConnectionForTesting(&sent);
        MakeTeams();
        SetBattleSideTeams(&TestSide);
        counter = 0;
        SetBattleKeyGuideStore({[this] { return counter; }, [this](std::int32_t v) { counter = v; }});
        CBattleGameContext* b = CBattleGameContext::GetInstance();
        b->Start(0);
        b->SetNames(ZXStringW(u"박감독"), ZXStringW(u"상대팀"));
        SetRandomState(0x2545f491u, 0x9e3779b9u, 0x85ebca6bu);
        host = new CBattleHost();
        ASSERT_TRUE(LoadLayout(host.get(), u"xml\\_battlegame.xml", pm->GetRoot(), 0, -1, 0));
        host->InitialUpdateAll();
    }
    // Runs even when SetUp stopped early, hence the test on host. The key guide store is replaced
    // because its lambdas hold this fixture's address and would outlive it. The host is closed and
    // released before the base class takes down what it was built on.
    void TearDown() override
    {
        SetClientConnectionForTesting(nullptr);
        SetBattleSideTeams(nullptr);
        SetBattleKeyGuideStore({});
        if (host)
            host->Close();
        host = nullptr;
        g_teams[0] = g_teams[1] = nullptr;
        BattleSuite::TearDown();
    }
    void Key(int code)
    {
        SInputEvent e;
        e.x = code;
        host->OnKeyDown(e);
    }
    // Reads little-endian 32-bit words from offset `at`; up to three bytes left at the end are
    // dropped. The bytes 01 02 00 00 give 513. The top byte is made unsigned before the shift,
    // since a value of 0x80 or more moved up by 24 bits doesn't fit an int.
    std::vector<std::uint32_t> Words(std::vector<std::uint8_t> const& b, std::size_t at = 0)
    {
        std::vector<std::uint32_t> w;
        for (std::size_t i = at; i + 4 <= b.size(); i += 4)
            w.push_back(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | static_cast<std::uint32_t>(b[i + 3]) << 24);
        return w;
    }
    // Calls the host's handler directly with the message number as an argument, so the packet
    // itself holds only the words.
    void Deliver(std::uint16_t id, std::vector<std::uint32_t> const& words)
    {
        CSendPacket p;
        p.Init(-1);  // the body alone, as the handler gets it
        for (std::uint32_t w : words) p.WriteU32(w);
        CInPacket in(p);
        host->OnPacket(id, in);
    }
    // Returns copies in the order they were sent. Other messages are left out, so a test can count
    // one kind whatever else the boards send in between.
    std::vector<CSentRecorder::SSent> Sent(std::uint16_t id) const
    {
        std::vector<CSentRecorder::SSent> out;
        for (auto const& s : sent.sent)
            if (s.id == id)
                out.push_back(s);
        return out;
    }

    CSentRecorder sent;
    ZRef<CBattleHost> host;
    std::int32_t counter = 0;
};

// The screen's panels as drawn: each line-up panel's frame holds its
// header buttons and its rows, and no two of the bench, the line-ups, the
// team and the game information overlap.
TEST_F(BattleGame, EachPanelsFrameHoldsItsControlsAndThePanelsStandApart)
{
    for (int side : {2, 3}) {
        CPane* lineup = host->GetChildByIndex(side);
        ASSERT_NE(lineup, nullptr);
        const PANERECT frame = FramedExtentWithin(lineup);
        std::vector<PANERECT> drawnParts;
        for (int child = 1; child <= 7; ++child)
            drawnParts.push_back(lineup->GetChildByIndex(child)->GetRect());
        // The rows as drawn: their shown controls (a row's hidden pitch
        // makes its own rectangle larger than what it draws).
        CPane* list = lineup->GetChildByIndex(8);
        const PANERECT l = list->GetRect();
        for (ZRef<CPane> const& row : list->Children()) {
            const PANERECT r = row->GetRect();
            for (ZRef<CPane> const& part : row->Children()) {
                if (!part->IsVisible())
                    continue;
                const PANERECT c = part->GetRect();
                // Each rectangle is relative to its parent, so the list's and the row's left and
                // top are added to all four sides of the part. That puts it in the line-up's
                // coordinates, where the header buttons and the frame already are. With l.left 5,
                // r.left 10 and a part from 20 to 50, the result runs from 35 to 65.
                drawnParts.push_back({l.left + r.left + c.left, l.top + r.top + c.top, l.left + r.left + c.right,
                                      l.top + r.top + c.bottom});
            }
        }
        for (std::size_t part = 0; part < drawnParts.size(); ++part) {
            const PANERECT c = drawnParts[part];
            EXPECT_TRUE(Holds(frame, c)) << "line-up " << side << " part " << part << " runs to " << c.right << ", "
                                         << c.bottom << " past the frame's " << frame.right << " x " << frame.bottom;
        }
    }
    // The five panels give ten pairs; a < b checks each once and keeps a panel from being compared
    // with itself.
    const int panels[] = {1, 2, 3, 4, 5};
    for (int a : panels)
        for (int b : panels)
            if (a < b)
                EXPECT_TRUE(Apart(FramedExtent(host->GetChildByIndex(a)), FramedExtent(host->GetChildByIndex(b))))
                    << "panels " << a << " and " << b << " overlap";
}

// The gauges are seven per side, so the second seven maxima repeat the first. Calling
// ReportOwnBreak directly feeds single blocks without a swap on the board. Each body reads combo
// 0, count 1, then kind 0 at (1, 1).
TEST_F(BattleGame, TheGaugeMaximaAndTheRewardOnTheFifteenthBreak)
{
    PBattleGameInfo* info = host->Panels().info;
    ASSERT_NE(info, nullptr);
    PBattleBoardGauge* g = info->Gauge();
    ASSERT_NE(g, nullptr);
    const int maxima[14] = {15, 12, 9, 9, 15, 15, 18, 15, 12, 9, 9, 15, 15, 18};
    for (int k = 0; k < 14; ++k) EXPECT_EQ(BattleBarMax(g->GetChildByIndex(k)), maxima[k]) << "gauge " << k;
    host->Start(BattleStuck(), BattleStuck());
    PBattleBoardGame* own = host->Panels().own;
    const int before = g_teams[0]->GetPlayer(44100)->EffectiveStats.attr[0];
    for (int i = 1; i <= 15; ++i) {
        const auto body = ReportOwnBreak(host->Panels(), {{0, 1, 1}});
        EXPECT_EQ(Words(body), (std::vector<std::uint32_t> {0, 1, 0, 1, 1}));
        // The gauge counts 1 to 14, and the block that brings it to its maximum of 15 empties it
        // again and pays the reward, so 15 itself never shows.
        EXPECT_EQ(g->Gauges().value[0][0], i == 15 ? 0 : i) << "break " << i;
    }
    // The goalkeeper group (code 0) got +1; the others did not.
    EXPECT_EQ(g_teams[0]->GetPlayer(44100)->EffectiveStats.attr[0], before + 1);
    // Player 1 was created with 60 + 1, so 61 means that the reward left the defenders alone.
    EXPECT_EQ(g_teams[0]->GetPlayer(44101)->EffectiveStats.attr[0], 61);
    EXPECT_EQ(own->BoostCounts().at(44100), 1);
    EXPECT_EQ(BattleBarPos(g->GetChildByIndex(0)), 0);
}

// Points are (combo + 1) x cells: five cells with combo 0 give 1 x 5 = 5, and with combo 3 give 4
// x 5 = 20, for 25 in all. The report also takes the combo, so LastCombo is 0 afterwards and a
// later break can't be paid for it again.
TEST_F(BattleGame, StarPointsForCombosZeroAndThreeAndThe3000Cap)
{
    host->Start(BattleStuck(), BattleStuck());
    CBattleGameContext* b = CBattleGameContext::GetInstance();
    const std::vector<SBrokenCell> five {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}};
    ReportOwnBreak(host->Panels(), five);
    EXPECT_EQ(b->starGauge[0], 5);
    host->Panels().own->ShowCombo(3);
    const auto body = ReportOwnBreak(host->Panels(), five);
    EXPECT_EQ(Words(body)[0], 3u);
    EXPECT_EQ(b->starGauge[0], 25);
    EXPECT_EQ(host->Panels().own->LastCombo(), 0);
    // The 61st star block still shows 3000.
    for (int i = 0; i < 61; ++i) host->Panels().info->AddBlock(i % 2, kStarBlock);
    EXPECT_EQ(b->battleValue, 3000);
    EXPECT_EQ(BattleTextOf(host->Panels().info->GetChildByIndex(2)), u"3,000");
}

// Four boards are started on one host and the counter goes 0, 1, 2, 3, so the fourth shows no
// guide and leaves the counter at 3. The 3100 ms step lands just after kKeyGuideMs.
TEST_F(BattleGame, TheKeyGuideShowsOnTheFirstThreeBoards)
{
    int shown = 0;
    for (int i = 0; i < 4; ++i) {
        host->Start(BattleStuck(), BattleStuck());
        CPane* guide = host->Panels().own->KeyGuide();
        ASSERT_NE(guide, nullptr);
        shown += guide->IsVisible();
        At(Now() + 3100);
        EXPECT_FALSE(guide->IsVisible()) << "hidden 3 s later";
        EXPECT_FALSE(host->Panels().opponent->KeyGuide()->IsVisible());
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(counter, 3);
}

TEST_F(BattleGame, ComboOneShowsZeroAndKeepsThePopupHidden)
{
    PBattleBoardGame* own = host->Panels().own;
    // The layout keeps the boards hidden until they start.
    own->Show(1, 0);
    own->ShowCombo(1);
    EXPECT_FALSE(own->ComboPopup()->IsVisible());
    EXPECT_EQ(BattleNumberText(own->ComboPopup()->GetChildByIndex(1)), u"0");
    EXPECT_EQ(own->LastCombo(), 0);
    own->ShowCombo(4);
    EXPECT_TRUE(own->ComboPopup()->IsVisible());
    EXPECT_EQ(own->LastCombo(), 4);
    At(Now() + 700);
    EXPECT_FALSE(own->ComboPopup()->IsVisible());
}

TEST_F(BattleGame, TeamInfoStarGaugeTable)
{
    PBattleTeamInfo* t = host->Panels().team;
    ASSERT_NE(t, nullptr);
    CBattleGameContext* b = CBattleGameContext::GetInstance();
    // Side 1's level and gauge before, the amount and flag, then what is expected. 90 + 30 = 120
    // passes 100: level 3 with 20 left. At level 5, 99 + 5 stops at 100. From level 4, 50 + 300 =
    // 350 goes up one level and keeps 250, though the bar stops at 100. With flag 2 nothing
    // changes. A bar of -1 isn't checked, and an emblem of -1 means it must stay untouched.
    struct Case {
        int level, gauge;
        std::int64_t amount;
        int flag, level2, gauge2, bar, emblem;
    } cases[] = {
        {2, 90, 30, 0, 3, 20, 20, 3},
        {5, 99, 5, 0, 5, 100, 100, -1},
        {4, 50, 300, 0, 5, 250, 100, 5},
        {2, 90, 30, 2, 2, 90, -1, -1},
    };
    for (Case const& c : cases) {
        b->starLevel[1] = c.level;
        b->starGauge[1] = c.gauge;
        // The emblem is put back to 0 before each case, so a 0 afterwards shows that AddGauge
        // didn't set it, and no case inherits the previous one's level.
        BattleSetState(t->GetChildByIndex(8), 0);
        t->AddGauge(1, c.amount, c.flag);
        EXPECT_EQ(b->starLevel[1], c.level2);
        EXPECT_EQ(b->starGauge[1], c.gauge2);
        if (c.bar >= 0)
            EXPECT_EQ(BattleBarPos(t->GetChildByIndex(6)), c.bar);
        EXPECT_EQ(BattleGetState(t->GetChildByIndex(8)), c.emblem < 0 ? 0 : c.emblem);
    }
    EXPECT_EQ(BattleBarMax(t->GetChildByIndex(5)), 100);
}

TEST_F(BattleGame, AttributeAndFormationPanels)
{
    auto data = BattleFormationData();
    PBattleTeamInfo* t = host->Panels().team;
    t->RefreshAttributes(2);
    t->RefreshFormations(2);
    // Both sides' eleven on the small pitch, the opponent's mirrored: the
    // keeper (along 34) at 34 / 4 - 2 = 6, or 135 - 34 / 4 = 127, times 0.55.
    for (int side = 0; side < 2; ++side) {
        auto* pitch = t->GetChildByIndex(1 + side)->GetChild<PPositionList>(0);
        ASSERT_NE(pitch, nullptr) << side;
        EXPECT_TRUE(pitch->IsSmall());
        EXPECT_TRUE(pitch->IsVisible());
        EXPECT_FALSE(pitch->IsEnabled()) << "read-only";
        const auto shown = ShownPitchMarkers(pitch);
        ASSERT_EQ(shown.size(), 11u) << side;
        // 34 / 4 is 8 in whole numbers, which gives 6 and 127. Times 0.55 these are 3.3 and 69.85,
        // both cut down rather than rounded, hence 3 and 69.
        EXPECT_EQ(shown[0].first, side == 0 ? 3 : 69);
        // The striker (code 30) stands at the other end.
        EXPECT_EQ(shown[10].first > shown[0].first, side == 0);
    }
    EXPECT_EQ(BattleTextOf(t->GetChildByIndex(1)->GetChildByIndex(1)), u"4-1-3-2-1");
    auto* a0 = t->GetChild<PBattleAttr>(3);
    ASSERT_NE(a0, nullptr);
    // Eleven starters of 23 x (60 + i); the substitute (code 38) left out.
    int total = 0;
    // The sum is 23 x 715 = 16445. Counting the substitute as well would add 23 x 71 = 1633.
    for (int i = 0; i < 11; ++i) total += 23 * (60 + i);
    EXPECT_EQ(a0->Shown().total, total);
    // The lines rated from the current attributes (every attribute 60 + i
    // rates 60 + i at its own place), not from the records' stored ratings.
    EXPECT_EQ(a0->Shown().defence, (61 + 62 + 63 + 64) / 4);
    EXPECT_EQ(a0->Shown().midfield, (65 + 66 + 67) / 3);
    EXPECT_EQ(a0->Shown().attack, (68 + 69 + 70) / 3);
    EXPECT_EQ(BattleBarPos(a0->GetChildByIndex(4)), a0->Shown().attack);
    EXPECT_EQ(BattleBarPos(a0->GetChildByIndex(6)), a0->Shown().defence);
    // An attack reward raises the attackers' attributes: the bar follows.
    host->Panels().own->Reward(3, 0);
    // The reward has changed the squad, and this call works the figures out again for side 0. The
    // attack goes from 69 to 70, and the defence stays at 62.
    t->RefreshAttributes(0);
    EXPECT_EQ(a0->Shown().attack, (69 + 70 + 71) / 3);
    EXPECT_EQ(a0->Shown().defence, (61 + 62 + 63 + 64) / 4);
    // No attackers: 0 on bar 4.
    for (std::uint32_t id : {44208u, 44209u, 44210u}) g_teams[1]->GetPlayer(id)->PositionCode = 38;
    t->RefreshAttributes(1);
    EXPECT_EQ(t->GetChild<PBattleAttr>(4)->Shown().attack, 0);
    // The opponent's formation panel shows no buttons.
    EXPECT_TRUE(t->GetChildByIndex(1)->GetChildByIndex(2)->IsVisible());
    EXPECT_FALSE(t->GetChildByIndex(2)->GetChildByIndex(2)->IsVisible());
    EXPECT_FALSE(t->GetChildByIndex(2)->GetChildByIndex(3)->IsVisible());
}

TEST_F(BattleGame, StarterListBadgesAndTheTwoSecondFlash)
{
    host->Start(BattleStuck(), BattleStuck());
    PBattleBoardGame* own = host->Panels().own;
    // Midfield is group 2, players 5 to 7, so three rows are expected to carry a badge and a lit
    // marker. Rows are judged by the position code of the player they show, not by their number,
    // so the check doesn't depend on how the list is sorted.
    own->Reward(2, 0);  // midfield
    PBattlePlayerStartingList* list = own->Starting()->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 12);
    int badges = 0, lit = 0;
    for (int r = 0; r < 11; ++r) {
        auto* row = dynamic_cast<PBattlePlayerStartingListItem*>(list->GetChildByIndex(r));
        ASSERT_NE(row, nullptr);
        const bool mid = BattlePositionGroup(row->Row().player.PositionCode) == 2;
        EXPECT_EQ(row->GetChildByIndex(16)->IsVisible(), mid) << "row " << r;
        EXPECT_FALSE(row->GetChildByIndex(15)->IsVisible());
        if (mid)
            EXPECT_EQ(BattleTextOf(row->GetChildByIndex(16)), u"+1");
        badges += mid;
        lit += row->Lit() == 2;
    }
    EXPECT_EQ(badges, 3);
    EXPECT_EQ(lit, 3);
    // The checks sit on both sides of kFlashMs: at 1990 ms the three markers are still lit, and at
    // 2010 ms they are out.
    At(Now() + 1990);
    int stillLit = 0;
    for (int r = 0; r < 11; ++r) stillLit += dynamic_cast<PBattlePlayerStartingListItem*>(list->GetChildByIndex(r))->Lit() >= 0;
    EXPECT_EQ(stillLit, 3);
    At(Now() + 20);
    for (int r = 0; r < 11; ++r)
        EXPECT_EQ(dynamic_cast<PBattlePlayerStartingListItem*>(list->GetChildByIndex(r))->Lit(), -1);
    // A defence reward keeps the midfield badges and lights only defenders.
    own->Reward(1, 0);
    for (int r = 0; r < 11; ++r) {
        auto* row = dynamic_cast<PBattlePlayerStartingListItem*>(list->GetChildByIndex(r));
        const int group = BattlePositionGroup(row->Row().player.PositionCode);
        EXPECT_EQ(row->GetChildByIndex(16)->IsVisible(), group == 1 || group == 2);
        EXPECT_EQ(row->Lit() >= 0, group == 1);
    }
}

// Attributes rise with the id, so 44111, at 71 each, has the highest total and 44100, at 60 each,
// the lowest. The first sort on the column puts the highest first, and the second turns the order
// round.
TEST_F(BattleGame, HeaderThreeSortsByStatTotalBothWays)
{
    host->Start(BattleStuck(), BattleStuck());
    PBattlePlayerStartingList* list = host->Panels().own->Starting()->List();
    list->SortByColumn(3);
    EXPECT_EQ(list->Items()[0]->player.PlayerId, 44111u);
    list->SortByColumn(3);
    EXPECT_EQ(list->Items()[0]->player.PlayerId, 44100u);
}

TEST_F(BattleGame, PointTooltipsAndTheHintPanel)
{
    auto* tip = host->GetChild<PBattlePointTooltip>(kTip);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(BattleTextOf(tip->GetChildByIndex(2)), u"남은선수배점 : 20.0");
    // Of 20 points 18.5 are used, which leaves 1.5. The label's text comes back without markup,
    // while BattlePointsLeftText returns it with the font markup, so the two expected strings
    // differ.
    tip->SetUsedPoints(18.5f);
    EXPECT_EQ(BattleTextOf(tip->GetChildByIndex(2)), u"남은선수배점 : 1.5");
    EXPECT_EQ(BattlePointsLeftText(18.5f), u"남은선수배점 :<font color='red'> 1.5</font>");
    auto* bob = host->GetChild<PBattlePointTooltip2>(kTip2);
    ASSERT_NE(bob, nullptr);
    int x0, y0;
    bob->GetPosition(x0, y0);
    // The timer is started by hand so that the phases are known. The pane is up at 410 ms, sits 3
    // pixels higher at 510 ms (y grows downwards) and is down again by 910 ms.
    bob->SetTimer(PBattlePointTooltip2::kTimerBob, 400, 0);
    At(Now() + 410);
    EXPECT_TRUE(bob->Raised());
    At(Now() + 100);
    int x1, y1;
    bob->GetPosition(x1, y1);
    EXPECT_EQ(y1, y0 - 3);
    At(Now() + 400);
    EXPECT_FALSE(bob->Raised());
    host->Start(BattleStuck(), BattleStuck());
    // Start has just given two hints, so the host's count and the panel's text are both set to 0.
    // F1 must then leave the count at 0 instead of taking it to -1.
    host->m_hints = 0;
    auto* hint = host->GetChild<PBattlePuzzleHint>(kHint);
    hint->SetHints(0);
    Key(0x70);
    EXPECT_EQ(host->m_hints, 0);
    EXPECT_EQ(BattleTextOf(hint->GetChildByIndex(3)), u"(0 회 남음)");
}

// t0 is taken before Start so that the later clock checks count from the moment the timer was
// armed, however much time the steps in between use up.
TEST_F(BattleGame, AScriptedBattleOfThreeMinutes)
{
    const int t0 = Now();
    host->Start(OneMove(), BattleStuck());
    // A swap that breaks a line: 101 1300 ms after the break.
    while (host->Panels().own->Puzzle()->CursorX() < 2) Key(0x27);
    while (host->Panels().own->Puzzle()->CursorY() < 7) Key(0x28);
    // With the cursor at (2, 7), the space bar picks the block up and the right arrow swaps it
    // with (3, 7), which is the move OneMove is built for.
    Key(0x20);
    Key(0x27);
    At(Now() + 1400);
    ASSERT_EQ(Sent(kBoardBreakMessage).size(), 1u);
    const auto first = Words(Sent(kBoardBreakMessage)[0].fields);
    // The combo is the board game's last combo when the report goes out:
    // the refill's cascade may have raised it already.
    EXPECT_LE(first[0], 9u);
    // After the combo come the count, 3, and then kind, x and y for each cell: kind 0 at (0, 7),
    // (1, 7) and (2, 7).
    EXPECT_EQ(std::vector<std::uint32_t>(first.begin() + 1, first.end()),
              (std::vector<std::uint32_t> {3, 0, 0, 7, 0, 1, 7, 0, 2, 7}));
    ASSERT_GE(Sent(kBoardRefillMessage).size(), 1u);
    // Two boards of 64 cells at 4 bytes each make 512: the cells and the snapshot.
    EXPECT_EQ(Sent(kBoardRefillMessage)[0].fields.size(), 512u);
    EXPECT_EQ(host->Panels().info->Gauge()->Gauges().value[0][0], 3);
    // The opponent breaks with combo 2 (one cell off the board, skipped)
    // and sends its boards (one with a bad cell).
    Deliver(kOpponentBreakMessage, {1001, 2, 3, 5, 1, 1, 6, 2, 2, 5, 9, 0});
    EXPECT_EQ(host->Panels().info->Gauge()->Gauges().value[1][5], 1);
    EXPECT_EQ(host->Panels().info->Gauge()->Gauges().value[1][6], 1);
    EXPECT_EQ(CBattleGameContext::GetInstance()->starGauge[1], 3 * 2);
    EXPECT_TRUE(host->Panels().opponent->ComboPopup()->IsVisible());
    // The message is one leading word, 64 cells and 64 snapshot words, 129 in all. The snapshot is
    // filled with -1 in its unsigned form.
    std::vector<std::uint32_t> boards {1001};
    BattleCells next = OneMove();
    for (int i = 0; i < 64; ++i) boards.push_back(static_cast<std::uint32_t>(next[i]));
    for (int i = 0; i < 64; ++i) boards.push_back(0xffffffffu);
    Deliver(kOpponentBoardMessage, boards);
    At(Now() + 600);
    EXPECT_EQ(host->Panels().opponent->Puzzle()->Cells(), next);
    // F1 twice uses both hints; a third press does nothing.
    for (int i = 0; i < 3; ++i) Key(0x70);
    EXPECT_EQ(host->m_hints, 0);
    EXPECT_EQ(BattleTextOf(host->GetChildByIndex(kHint)->GetChildByIndex(3)), u"(0 회 남음)");
    // Word 0 comes before the cells, so index 5 is cell 4. A 9 there makes the board close itself,
    // after which Puzzle() returns null.
    boards[5] = 9;
    Deliver(kOpponentBoardMessage, boards);
    EXPECT_EQ(host->Panels().opponent->Puzzle(), nullptr) << "a bad board closes the opponent's board";
    // Time: the clock counts to 0, the user's board ends and sends 65.
    At(t0 + 179 * 1000 + 20);
    EXPECT_EQ(BattleTextOf(host->Panels().info->GetChildByIndex(4)), u"1 초");
    EXPECT_TRUE(Sent(kBoardEndMessage).empty());
    // The end isn't expected at once when the clock reaches 0: the check allows 64 x 100 ms plus
    // 200 ms, 6.6 s in all, for the board to finish and send its message.
    At(t0 + 180 * 1000 + 64 * 100 + 200);
    EXPECT_EQ(Sent(kBoardEndMessage).size(), 1u);
    // 65 carries the user's squad as its wire form.
    CSendPacket expected(kBoardEndMessage);
    g_teams[0]->Write(expected);
    // GetLength includes the two bytes of the message number, which the recorded fields leave out,
    // hence the + 2. Only the lengths are compared, not the bytes.
    EXPECT_EQ(Sent(kBoardEndMessage)[0].fields.size() + 2, expected.GetLength());
    // No 101 after the end, and the time shows 0.
    EXPECT_EQ(BattleTextOf(host->Panels().info->GetChildByIndex(4)), u"0 초");
}

}  // namespace

// ---- screen shots

namespace {

// A named array, because a string literal can't be a template argument and TGrabSuite takes the
// variable's name as one.
constexpr char kBattleShotsVariable[] = "OB2_BATTLE_SHOTS";

// Doesn't share BattleGame's set-up, so it has neither the recorder nor the key guide store, and
// the test has to put back the hook and the teams it sets.
class BattleGameShots : public TBattleSuite<TGrabSuite<kBattleShotsVariable>> {
protected:
    // Set up by the test itself, once it knows it runs.
    void SetUp() override {}
};

// The battle game screen in play: both boards, a break under way, the
// gauges, the starter lists and the team info. Only with OB2_BATTLE_SHOTS
// (a folder for the grab) under an X server.
TEST_F(BattleGameShots, TheBoardInPlay)
{
    if (!std::getenv(kBattleShotsVariable))
        GTEST_SKIP() << "OB2_BATTLE_SHOTS (a folder for the grabs) not set";
    SetUpWith(false, SampleBattleFiles());
    auto data = BattleFormationData();
    MakeTeams();
    SetBattleSideTeams(&TestSide);
    CBattleGameContext* b = CBattleGameContext::GetInstance();
    b->Start(0);
    b->SetNames(ZXStringW(u"박감독"), ZXStringW(u"상대팀"));
    SetRandomState(0x2545f491u, 0x9e3779b9u, 0x85ebca6bu);
    ZRef<CBattleHost> host = new CBattleHost();
    ASSERT_TRUE(LoadLayout(host.get(), u"xml\\_battlegame.xml", pm->GetRoot(), 0, -1, 0));
    host->InitialUpdateAll();
    host->Start(OneMove(), BattleStuck());
    // Twelve breaks of two cells spread 24 blocks over the seven kinds, three or four for each.
    // The smallest gauge maximum is 9, so every gauge is partly filled and none pays a reward.
    for (int i = 0; i < 12; ++i) ReportOwnBreak(host->Panels(), {{i % 7, 0, 0}, {(i + 2) % 7, 1, 0}});
    host->Panels().team->RefreshAttributes(2);
    host->Panels().team->RefreshFormations(2);
    SInputEvent e;
    // Two steps right and seven down lead to (2, 7); the space bar and one more right swap it with
    // (3, 7), which starts the break.
    for (int code : {0x27, 0x27, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x20, 0x27}) {
        e.x = code;
        host->OnKeyDown(e);
    }
    // 60 ms after the swap is early enough to catch the break under way, well before its report is
    // due at 1300 ms.
    At(Now() + 60);
    GrabRoot("battle_board.png");
    host->Close();
    SetBattleSideTeams(nullptr);
    g_teams[0] = g_teams[1] = nullptr;
}

}  // namespace
