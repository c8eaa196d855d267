// The player exchange screen over a host whose answers the test sets: the
// headers of both modes, a swap through the button and its 71 on the
// dream-team confirmation, the team move's allowance, the card question
// and the refusal when the cards no longer pay, revert, and the search's
// length rule.
#include "client/screens/trade/playerexchange.h"

#include "client/data/managers/instantplayer.h"
#include "client/data/managers/leaguesource_test_support.h"
#include "client/data/rules/card.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/squad/attrgraph.h"
#include "client/screens/squad/attrtree.h"
#include "client/screens/squad/pexplayerinfo.h"
#include "client/screens/squad/polygongraph.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <set>

namespace {

// Players: the hundreds give the line (1 keeper ... 4 attack).
void AddPlayer(INSTANTTEAM& team, std::int32_t id)
{
    static const std::uint16_t kCodes[] = {0, 0, 3, 12, 28};
    // The team keeps counted handles, not plain records, so each player goes into a counted holder
    // that the team then owns; no test has to free one.
    ZRef<ZRefCountedDummy<INSTANTPLAYER>> h = new ZRefCountedDummy<INSTANTPLAYER>();
    h->value.PlayerId = static_cast<std::uint32_t>(id);
    h->value.EffectiveStats.preferredPosition = kCodes[id / 100];
    // Gives the players of one line different first attributes: 203 % 100 + 50 is 53, and 204
    // gives 54.
    h->value.EffectiveStats.attr[0] = static_cast<std::int16_t>(id % 100 + 50);
    team.Players.SetAt(id, h);
    // Both containers are needed: Players finds a record by its id, Order holds the places in the
    // list, which the place test at the end compares.
    team.Order.Add(id);
}

// Answers the screen's questions from the public fields below and writes down what the screen asks
// of it. A test sets the fields, drives the screen, then compares the recorded vectors and
// counters. Nothing here sends a packet or opens a dialog.
class CTestExchangeHost : public IPlayerExchangeHost {
public:
    std::uint32_t ItemInUse() override { return inUse; }
    // Counts the calls as well as zeroing the item, so a test can tell one clearing from two.
    void ClearItemInUse() override { inUse = 0, ++clears; }
    bool FillOwnTeam(INSTANTTEAM& team) override
    {
        // Team 20 is also the first of LeagueTeams, which lets the combo test see the own team
        // left out.
        team.TeamId = 20;
        for (std::int32_t id : own) AddPlayer(team, id);
        return true;
    }
    bool FillStaticTeam(INSTANTTEAM& team, std::int32_t id) override
    {
        // The team takes whatever id the screen asks for; the players come from other in any case.
        team.TeamId = static_cast<std::uint32_t>(id);
        for (std::int32_t p : other) AddPlayer(team, p);
        return true;
    }
    void FillCandidates(INSTANTTEAM& team, std::vector<std::int32_t> const& players) override
    {
        for (std::int32_t p : players) AddPlayer(team, p);
    }
    int ManagerLevel() override { return level; }
    // The count test comes first because operator[] on a map would insert a zero entry for a card
    // that was merely asked about.
    int UsableItemCount(std::uint32_t code) override { return items.count(code) ? items[code] : 0; }
    bool IsFeatureOn(int f) override
    {
        // Each of the two features follows its own flag; a question about another feature gets no.
        return (f == kSpecialLeagueFeature && feature34) || (f == kSelectableTeamsFeature && feature30);
    }
    // 2080 stands among the ordinary leagues so that the combo test can show it dropped even with
    // feature 30 off.
    std::vector<std::int32_t> Leagues() override { return {1, 2, 2080, 3}; }
    // The same three teams for every league, so the expected team rows do not depend on the league
    // picked.
    std::vector<std::int32_t> LeagueTeams(std::int32_t) override { return {20, 21, 22}; }
    std::u16string LeagueName(std::int32_t l) override { return u"L" + std::u16string(1, char16_t(u'0' + l % 10)); }
    std::u16string TeamName(std::int32_t t) override { return u"T" + std::u16string(1, char16_t(u'0' + t % 10)); }
    bool IsLeagueAvailable(std::int32_t l) override { return availableLeagues.count(l) != 0; }
    bool IsTeamAvailable(std::int32_t t) override { return availableTeams.count(t) != 0; }
    int Nation() override { return nation; }
    std::u16string ItemName(std::uint32_t code) override
    {
        return code == kSpecialExtensionCard ? u"특별 확장 카드" : code == kTransferExtensionCard ? u"확장 카드" : u"해제 카드";
    }
    std::vector<std::int32_t> SearchPlayers(std::u16string const& text) override
    {
        // Stored as it arrives, so searches shows what the screen made of the typed text. Player
        // 305 is the answer to any text.
        searches.push_back(text);
        return {305};
    }
    std::int32_t JumpLeague() override { return league; }
    std::int32_t JumpTeam() override { return 30; }
    void StartTeamChange(CPane*, std::vector<SExchangeEntry> const& entries, int changes) override
    {
        // push_back copies the entries, so this record stays as it was when the screen later
        // changes its ledger. The special change has its own vector, which is how a test tells the
        // two apart.
        started.push_back(entries);
        startedChanges = changes;
    }
    void StartSpecialTeamChange(CPane*, std::vector<SExchangeEntry> const& entries, int changes) override
    {
        startedSpecial.push_back(entries);
        startedChanges = changes;
    }
    void Send(CPane*, CSendPacket const& p, int reply, int timeout) override
    {
        // The bytes are copied out because the packet is just borrowed for the call.
        sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
        replies.push_back({reply, timeout});
    }
    // The comma operator records the question first and then yields answer, so a question answered
    // with no is in asked too.
    bool Ask(std::u16string const& text) override { return asked.push_back(text), answer; }
    void Tell(std::u16string const& text) override { told.push_back(text); }
    void ReturnToPreviousScreen(CPane*) override { ++returns; }
    bool HoldsOwnPlayer(std::uint32_t player) override
    {
        // own holds signed ids and the screen passes unsigned ones, hence the cast. Swaps do not
        // touch own: a player swapped out still counts as the user's here.
        return std::find(own.begin(), own.end(), static_cast<std::int32_t>(player)) != own.end();
    }
    std::vector<std::uint32_t> OwnPlayers() override { return {own.begin(), own.end()}; }
    void OpenPlayerDetail(std::uint32_t player, bool mine) override { details.push_back({player, mine}); }

    // At 0 the screen opens for a team move; kDreamTeamCoupon gives the dream-team mode. Tests set
    // it before Open.
    std::uint32_t inUse = 0;
    int clears = 0, level = 9, nation = 0, returns = 0, startedChanges = -1;
    std::int32_t league = 1;
    bool feature34 = false, feature30 = false, answer = true;
    // One league and one team pass, so a filtered combo differs plainly from an unfiltered one.
    std::set<std::int32_t> availableLeagues {2}, availableTeams {22};
    // The sides share no id, and each has one player in the 100s, two in the 200s and one in the
    // 300s, so a swap such as 201 for 203 stays within a line.
    std::vector<std::int32_t> own {101, 201, 202, 301}, other {102, 203, 204, 302};
    std::map<std::uint32_t, int> items;
    std::vector<std::u16string> asked, told, searches;
    std::vector<std::vector<SExchangeEntry>> started, startedSpecial;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::pair<int, int>> replies;
    std::vector<std::pair<std::uint32_t, bool>> details;
};

// Holds the test host and the screen under test. A test sets the fields of ex, calls Open, then
// acts through Swap or the screen's own handlers. The base set-up runs first and its tear-down
// last, so the exchange host is installed and removed inside the lobby suite's lifetime.
class playerexchange_Screen : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetPlayerExchangeHost(&ex);
    }
    void TearDown() override
    {
        // Null when the test opened no screen, or closed and dropped it itself.
        if (screen)
            screen->Close();
        screen = nullptr;
        SetPlayerExchangeHost(nullptr);
        LobbySuite::TearDown();
    }
    // Keeps the counted reference in screen; the returned pointer is borrowed. Assigning drops an
    // earlier screen without closing it, so a test that opens twice calls Close in between.
    CPlayerExchangePane* Open()
    {
        screen = new CPlayerExchangePane();
        EXPECT_TRUE(screen->Create(1));
        return screen.get();
    }
    std::u16string Header(int panel, int child)
    {
        return screen->Panel(panel)->GetChild<CTxtCtrl>(child)->GetText();
    }
    // Picks a on the left and b on the right, then gives the click handler the one-part path of
    // the swap button. It does not report whether the swap was accepted: tests read the teams, the
    // ledger or told for that.
    void Swap(std::uint32_t a, std::uint32_t b)
    {
        screen->SelectA(a);
        screen->SelectB(b);
        ZRef<CPaneID> id = CPaneID::Make({kExSwap});
        screen->OnChildBtnClicked(id.get(), 0);
    }
    // Lookup gives null for an absent id, so this follows the left side as it stands after swaps
    // and reverts.
    bool InA(std::int32_t id) { return screen->TeamA().Players.Lookup(id) != nullptr; }

    CTestExchangeHost ex;
    ZRef<CPlayerExchangePane> screen;
};

TEST_F(playerexchange_Screen, DreamTeamSwapsAndConfirmsWith71)
{
    ex.inUse = kDreamTeamCoupon;
    Open();
    EXPECT_TRUE(screen->DreamTeam());
    EXPECT_EQ(Header(kExPanelA, kExHeaderTextA), kExchangeDreamHeaderA);
    EXPECT_EQ(Header(kExPanelB, kExHeaderTextB), kExchangeDreamHeaderB);
    EXPECT_EQ(screen->TeamB().Order.GetCount(), 0) << "no candidates before a choice";
    // Candidates by name: one midfielder.
    auto* edit = dynamic_cast<CEditCtrl*>(screen->Panel(kExPanelB)->GetChildByIndex(kExSearchEdit));
    ASSERT_NE(edit, nullptr);
    // Two blanks, KIM and another blank reach the host as kim: trimmed and in small letters.
    edit->SetText(u"  KIM ", 0);
    screen->SearchPlayers();
    EXPECT_EQ(ex.searches, std::vector<std::u16string> {u"kim"});
    ASSERT_NE(screen->TeamB().Players.Lookup(305), nullptr);
    // 301 and 305 share the hundred and so the position code 12 (kCodes[3]); the swap passes with
    // no release card held.
    ex.items[kPositionReleaseCard] = 0;
    Swap(301, 305);
    EXPECT_TRUE(InA(305));
    EXPECT_FALSE(InA(301));
    screen->OnAppEvent2050(0);
    ASSERT_EQ(ex.sent.size(), 1u);
    // The joining player comes before the leaving one, four bytes each with the lowest first: 0x31
    // + 1 * 256 is 305 and 0x2D + 1 * 256 is 301. The 1 in front of them matches the one swap
    // made.
    EXPECT_EQ(ex.sent[0], (std::vector<std::uint8_t> {71, 0, 1, 0, 0x31, 1, 0, 0, 0x2D, 1, 0, 0}));
    EXPECT_EQ(ex.replies[0], (std::pair<int, int> {104, 600000}));
    // In RevertAsksAndRestores, leaving through 2049 ends with one clearing and one return; this
    // confirmation ends with two clearings and the same single return.
    EXPECT_EQ(ex.clears, 2);
    EXPECT_EQ(ex.returns, 1);
}

// The length is taken after trimming: " b " has three characters but one letter, so it gets the
// same message as "a". Three blanks leave nothing and pass without a message, which is why three
// searches give two messages.
TEST_F(playerexchange_Screen, SearchTextsTooShortChangeNothing)
{
    ex.inUse = kDreamTeamCoupon;
    Open();
    auto* edit = dynamic_cast<CEditCtrl*>(screen->Panel(kExPanelB)->GetChildByIndex(kExSearchEdit));
    ASSERT_NE(edit, nullptr);
    for (char16_t const* text : {u"a", u" b "}) {
        edit->SetText(text, 0);
        screen->SearchPlayers();
    }
    edit->SetText(u"   ", 0);
    screen->SearchPlayers();
    EXPECT_TRUE(ex.searches.empty());
    EXPECT_EQ(ex.told, (std::vector<std::u16string> {kTwoLettersText, kTwoLettersText})) << "empty: nothing at all";
}

TEST_F(playerexchange_Screen, TeamMoveAllowanceCardsAndTheRefusalWhenTheyNoLongerPay)
{
    ex.level = 9;
    ex.items[kTransferExtensionCard] = 1;
    Open();
    EXPECT_FALSE(screen->DreamTeam());
    EXPECT_EQ(Header(kExPanelA, kExHeaderTextA), kExchangeMoveHeaderA);
    EXPECT_EQ(screen->LevelAllowance(), 1);
    // Level 9 allows one swap and the one card held adds another, so the limit is 2 and the third
    // swap below is turned away.
    EXPECT_EQ(screen->Ledger().Limit(), 2);
    Swap(201, 203);
    Swap(202, 204);
    Swap(101, 102);
    EXPECT_EQ(ex.told.back(), kSwapsUsedUpText) << "level 1 plus one card";
    EXPECT_EQ(screen->Ledger().Entries().size(), 2u);
    screen->OnAppEvent2050(0);
    ASSERT_EQ(ex.asked.size(), 1u);
    // Two swaps less the one the level allows leave one for a card, so the question has to carry
    // the card's name and a count of 1.
    EXPECT_NE(ex.asked[0].find(u"확장 카드"), std::u16string::npos);
    EXPECT_NE(ex.asked[0].find(u"1개"), std::u16string::npos);
    ASSERT_EQ(ex.started.size(), 1u);
    EXPECT_EQ(ex.started[0].size(), 2u);
    // The card sold meanwhile: the click says why instead of doing nothing.
    ex.items[kTransferExtensionCard] = 0;
    // The third swap left the same text in told; without clearing it the next comparison could not
    // tell the new refusal from the old one.
    ex.told.clear();
    screen->OnAppEvent2050(0);
    EXPECT_EQ(ex.told, std::vector<std::u16string> {kSwapsUsedUpText});
    // Still the single start of the first confirmation: with the card gone the limit is 1 against
    // two entries, and nothing more is handed over.
    EXPECT_EQ(ex.started.size(), 1u);
}

// Opened for a team move, both lists show their players at once: nothing
// else on that road refreshes them before the first click on a row, and a
// hidden row takes none.
TEST_F(playerexchange_Screen, ATeamMoveOpensWithBothListsFilled)
{
    Open();
    ASSERT_FALSE(screen->DreamTeam());
    for (int panel : {kExPanelA, kExPanelB}) {
        PMyPlayerList2* list = screen->Panel(panel)->List();
        ASSERT_NE(list, nullptr);
        // With the default players both sides have four rows; Order is the count to compare, since
        // it is what the list shows.
        EXPECT_EQ(list->ItemCount(), static_cast<int>((panel == kExPanelA ? screen->TeamA() : screen->TeamB()).Order.GetCount()))
            << panel;
        ASSERT_GE(list->ItemCount(), 1) << panel;
        CPane* row = list->GetChildByIndex(0);
        ASSERT_NE(row, nullptr) << panel;
        EXPECT_TRUE(row->IsVisible()) << "row 0 of panel " << panel;
    }
}

TEST_F(playerexchange_Screen, TheSpecialLeagueUsesOneCardOfTheSecondKind)
{
    ex.level = 10;  // allowance 2
    ex.league = kSpecialLeague;
    ex.feature34 = true;
    ex.items[kTransferExtensionCard] = 1;
    ex.items[kSpecialExtensionCard] = 1;
    Open();
    Swap(201, 203);
    Swap(202, 204);
    Swap(101, 102);
    // Three swaps against an allowance of 2 leave one for a card, while one card of each kind is
    // held.
    ASSERT_EQ(screen->Ledger().Entries().size(), 3u);
    screen->OnAppEvent2050(0);
    ASSERT_EQ(ex.asked.size(), 1u);
    EXPECT_NE(ex.asked[0].find(u"특별 확장 카드"), std::u16string::npos);
    // The ordinary card's name is contained in the special one's, so a search for it could not
    // show that it is missing. The bracketed count is looked for instead.
    EXPECT_EQ(ex.asked[0].find(u"(1개)"), std::u16string::npos) << "one kind only";
}

// The confirmation starts the super league's team change only for league
// 900001 with feature 34 on; any other case is the plain change (70).
TEST_F(playerexchange_Screen, TheConfirmationTellsTheSuperLeaguesTeamChangeApart)
{
    // The third row goes one league past the special one with the feature on, which would catch a
    // test for a range in place of the one id.
    const struct {
        std::int32_t league;
        bool feature34, special;
    } cases[] = {
        {kSpecialLeague, true, true},
        {kSpecialLeague, false, false},
        {kSpecialLeague + 1, true, false},
        {1, false, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "league " << c.league << ", feature 34 " << c.feature34);
        // The host lives through all cases, so the records of the case before have to go or the
        // size checks would count them.
        ex.started.clear();
        ex.startedSpecial.clear();
        ex.league = c.league;
        ex.feature34 = c.feature34;
        Open();
        Swap(201, 203);
        screen->OnAppEvent2050(0);
        EXPECT_EQ(ex.startedSpecial.size(), c.special ? 1u : 0u);
        EXPECT_EQ(ex.started.size(), c.special ? 0u : 1u);
        // Both branches are lvalues of one type, so this binds to the host's own vector without a
        // copy.
        auto const& handed = c.special ? ex.startedSpecial : ex.started;
        ASSERT_EQ(handed.size(), 1u);
        ASSERT_EQ(handed[0].size(), 1u);
        EXPECT_EQ(handed[0][0].leaving, 201u);
        EXPECT_EQ(handed[0][0].joining, 203u);
        // Each case gets its own screen, and dropping the reference keeps TearDown from closing
        // this one again.
        screen->Close();
        screen = nullptr;
    }
}

// The default host hands the swaps to the team change's context: the plain
// change sends 70 at once; the super league's opens its invitation screen,
// whose confirmation (follow-up 0) sends 103 with the swaps and the side
// left.
TEST_F(playerexchange_Screen, TheDefaultHostHandsTheSwapsToTheTeamChange)
{
    // The interface's own methods are the default behaviour, so the base class itself is the
    // object under test.
    IPlayerExchangeHost real;
    CLeagueJumpContext* jump = CLeagueJumpContext::GetInstance();
    host.teamId = 20;
    const std::vector<SExchangeEntry> swaps {{201, 203, 4}, {101, 102, 0}};
    // Starts at a value other than 0, so the check below shows that the call itself resets it.
    jump->followUp = 2;
    jump->league = 13;
    jump->team = 10;
    real.StartSpecialTeamChange(nullptr, swaps, 1);
    // The first swap {201, 203, 4} is spread over the entry: leaving into sent[0], joining into
    // sent[1] and the third value into kept.
    ASSERT_EQ(jump->Entries().size(), 2u);
    EXPECT_EQ(jump->Entries()[0].sent[0], 201u);
    EXPECT_EQ(jump->Entries()[0].sent[1], 203u);
    EXPECT_EQ(jump->Entries()[0].kept, 4u);
    EXPECT_EQ(jump->positionChanges, 1);
    EXPECT_EQ(jump->currentTeam, 20u);
    EXPECT_EQ(jump->followUp, 0);
    ASSERT_FALSE(host.opened.empty());
    EXPECT_EQ(host.opened.back(), "super league invitation");
    // Taken before the plain change, so that another opened screen would show as a higher count.
    const std::size_t opened = host.opened.size();
    EXPECT_EQ(Sent(kChangeTeamMessage), 0);
    // Handing over replaces the earlier swaps instead of adding to them: two entries become one,
    // and positionChanges goes from 1 to 0.
    real.StartTeamChange(main.get(), {swaps[0]}, 0);
    EXPECT_EQ(Sent(kChangeTeamMessage), 1);
    EXPECT_EQ(Sent(kJoinTeamMessage), 0);
    EXPECT_EQ(jump->Entries().size(), 1u);
    EXPECT_EQ(jump->positionChanges, 0);
    EXPECT_EQ(host.opened.size(), opened) << "the plain change opens no screen";
}

// Takes one swap through both answers. After the yes the ledger has to be empty too, or a later
// confirmation would hand on swaps that the teams no longer show.
TEST_F(playerexchange_Screen, RevertAsksAndRestores)
{
    Open();
    Swap(201, 203);
    EXPECT_TRUE(InA(203));
    ex.answer = false;
    screen->Revert();
    EXPECT_TRUE(InA(203)) << "no: nothing changes";
    ex.answer = true;
    screen->Revert();
    EXPECT_TRUE(InA(201));
    EXPECT_FALSE(InA(203));
    EXPECT_TRUE(screen->Ledger().Entries().empty());
    EXPECT_EQ(ex.asked.back(), u"처음 상태로 되돌리시겠습니까?");
    screen->OnAppEvent2049(0);
    // One clearing over the whole test: the swap and both reverts add none to it.
    EXPECT_EQ(ex.clears, 1);
    EXPECT_EQ(ex.returns, 1);
}

// The screen's mode follows the item the main bar's use marked in the user
// state (the coupon), and leaving clears that mark.
TEST(playerexchange_Host, TheItemInUseIsTheUserStates)
{
    IPlayerExchangeHost host;
    // The user state is shared by the process. The mark set here is cleared again through the
    // host, so it does not carry over into the tests that follow.
    CMyInfo::GetInstance()->m_itemInUse = kDreamTeamCoupon;
    EXPECT_EQ(host.ItemInUse(), kDreamTeamCoupon);
    host.ClearItemInUse();
    EXPECT_EQ(CMyInfo::GetInstance()->m_itemInUse, 0u);
    EXPECT_EQ(host.ItemInUse(), 0u);
}

}  // namespace

namespace {

// Picking a row shows the player in the attribute view: the left pick with
// the right one over it on the pentagon, a right pick alone by itself.
TEST_F(playerexchange_Screen, PickedRowsFillTheAttributeView)
{
    Open();
    auto* view = screen->GetChild<PPexPlayerInfo>(kExAttrView);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Tree(), nullptr);
    ASSERT_NE(view->Pentagon(), nullptr);
    // The path names the panel, its list, the row and a child of the row; the 1 reports the row as
    // checked.
    auto pick = [&](int panel, int row) {
        ZRef<CPaneID> id = CPaneID::Make({panel, kExList, row, 0});
        screen->OnChildCheckChanged(id.get(), 1);
    };
    auto rowPlayer = [&](int panel, int row) {
        return screen->Panel(panel)->List()->Items()[row]->player.PlayerId;
    };
    auto series = [&] { return view->Pentagon()->Graph()->Series().size(); };
    // A row needs its record before a pick can lead to a player, and the left side needs two
    // because its row 1 is picked.
    for (int panel : {kExPanelA, kExPanelB}) {
        screen->Panel(panel)->RebuildList();
        ASSERT_GE(screen->Panel(panel)->List()->ItemCount(), 2) << panel;
    }
    // The right side goes first: with no left pick the view falls back to this player and one
    // series. The left pick then becomes the main player and the count rises to two.
    pick(kExPanelB, 0);
    EXPECT_EQ(view->Player(), rowPlayer(kExPanelB, 0)) << "the right pick alone";
    EXPECT_EQ(series(), 1u);
    pick(kExPanelA, 1);
    EXPECT_EQ(view->Player(), rowPlayer(kExPanelA, 1)) << "the left pick first";
    EXPECT_EQ(series(), 2u) << "the right one over it";
    EXPECT_NE(view->Tree()->Group(0), nullptr) << "the tree's groups come from its own layout";
}

} // namespace

namespace {

// A double click on a row opens the player's detail: the own-player detail
// for a player of the user's squad, the detail graph for another.
TEST_F(playerexchange_Screen, DoubleClickedRowsOpenThePlayersDetail)
{
    Open();
    for (int panel : {kExPanelA, kExPanelB})
        screen->Panel(panel)->RebuildList();
    auto dbl = [&](int panel, int row) {
        ZRef<CPaneID> id = CPaneID::Make({panel, kExList, row, 0});
        return screen->OnChildDblClicked(id.get(), 0);
    };
    auto rowPlayer = [&](int panel, int row) {
        return screen->Panel(panel)->List()->Items()[row]->player.PlayerId;
    };
    EXPECT_EQ(dbl(kExPanelA, 0), 1);
    EXPECT_EQ(dbl(kExPanelB, 1), 1);
    using D = std::vector<std::pair<std::uint32_t, bool>>;
    // In the order clicked, with true for the left player, who is in own, and false for the right
    // one.
    EXPECT_EQ(ex.details, (D {{rowPlayer(kExPanelA, 0), true}, {rowPlayer(kExPanelB, 1), false}}));
    // Four players fill rows 0 to 3, so row 14 has no item.
    dbl(kExPanelA, 14);
    EXPECT_EQ(ex.details.size(), 2u) << "a row without a record opens nothing";
}

} // namespace

namespace {

// Under feature 30 the combos offer only the leagues and teams the static
// data's availability tests pass; without it every one (the hidden leagues
// and the own team never).
TEST_F(playerexchange_Screen, FeatureThirtyLeavesUnavailableLeaguesAndTeamsOut)
{
    ex.inUse = kDreamTeamCoupon;
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "feature 30 on" : "feature 30 off");
        // Set before Open, because the league combo is read straight after it; each round
        // therefore needs a new screen.
        ex.feature30 = on;
        Open();
        auto* leagues = dynamic_cast<CComboCtrl*>(screen->Panel(kExPanelB)->GetChildByIndex(kExLeagueCombo));
        auto* teams = dynamic_cast<CComboCtrl*>(screen->Panel(kExPanelB)->GetChildByIndex(kExTeamCombo));
        ASSERT_TRUE(leagues && teams);
        auto values = [](CComboCtrl* c) {
            std::vector<std::int32_t> out;
            for (auto const& row : c->Items())
                out.push_back(row.data);
            return out;
        };
        using V = std::vector<std::int32_t>;
        // The rows -1 and 0 stand in front in both rounds. Off leaves 1, 2 and 3 of the host's
        // four leagues; on leaves 2, the one in availableLeagues.
        EXPECT_EQ(values(leagues), on ? (V {-1, 0, 2}) : (V {-1, 0, 1, 2, 3}));
        // Row 2 is the first league after those two: league 1 in the first round, league 2 in the
        // second. The change is then handed to the screen, which fills the team combo.
        leagues->SetCurSel(2, 0);
        ZRef<CPaneID> id = CPaneID::Make({kExPanelB, kExLeagueCombo});
        screen->OnChildSelChanged(id.get(), 0);
        EXPECT_EQ(values(teams), on ? (V {-1, 22}) : (V {-1, 21, 22})) << "the own team 20 never";
        screen->Close();
        screen = nullptr;
    }
}

} // namespace

namespace {

// The information panel's guide scrolls by a line with its step buttons,
// never above the first line.
TEST_F(playerexchange_Screen, TheGuideScrollsWithItsButtons)
{
    Open();
    auto* info = screen->GetChild<CPlayerExchangeMyInfo>(kExInfo);
    ASSERT_NE(info, nullptr);
    CTxtCtrl* guide = info->GetContent();
    ASSERT_NE(guide, nullptr);
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"안내 줄\n";
    guide->SetText(text, 1);
    // The clicks below go down to position 2, so the range has to reach at least that far.
    ASSERT_GT(guide->GetScrollRange().second, 1) << "forty lines do not fit";
    // Goes through the pane manager with the button's real id instead of calling a handler, so the
    // way from the button to the panel is covered as well. Gives the vertical position after the
    // click.
    auto click = [&](int child) {
        CPaneMan::GetInstance()->RouteNotify(info->GetChildByIndex(child)->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
        return guide->m_scroll.second;
    };
    EXPECT_EQ(click(CPlayerExchangeMyInfo::kDown), 1);
    EXPECT_EQ(click(CPlayerExchangeMyInfo::kDown), 2);
    EXPECT_EQ(click(CPlayerExchangeMyInfo::kUp), 1);
    EXPECT_EQ(click(CPlayerExchangeMyInfo::kUp), 0);
    EXPECT_EQ(click(CPlayerExchangeMyInfo::kUp), 0) << "not above the first line";
}

} // namespace

namespace {

// The screen over the process's own host (only the messages and the side
// of the team change stubbed): the squad comes from the league context
// with the card pool's best cards and the loan values, a loaned player
// warns once, and a side loses the players the league context holds.
class CContextExchangeHost : public IPlayerExchangeHost {
public:
    // A fixed 0 opens the team move whatever the user state holds. Questions without an override
    // here go to the base class, which is what this host is for.
    std::uint32_t ItemInUse() override { return 0; }
    bool FillStaticTeam(INSTANTTEAM& team, std::int32_t id) override
    {
        team.TeamId = static_cast<std::uint32_t>(id);
        // 801 is in the squad below as well, so this side has to lose him while 901 stays.
        for (std::int32_t p : {801, 901, 902}) AddPlayer(team, p);
        return true;
    }
    std::int32_t JumpTeam() override { return 30; }
    void Tell(std::u16string const& text) override { told.push_back(text); }
    std::vector<std::u16string> told;
};

TEST_F(playerexchange_Screen, TheSquadComesFromTheLeagueContextWithItsCardsAndLoans)
{
    ScopedTestLeagueContext league(nullptr);
    // Starts from an empty squad, so the three players added below are the whole of it.
    league.Context().m_squad.RemoveAll();
    const struct {
        std::uint32_t id;
        std::uint8_t loan;
    } squad[] = {{801, 3}, {802, 0}, {803, 5}};
    for (auto const& s : squad) {
        OBMMPlayer m;
        m.playerId = s.id;
        m.specialKind = s.loan;
        league.Context().m_squad.AddTail(m);
    }
    SCard card;
    card.cardId = 1;
    card.playerId = 802;
    card.grade = 4;
    card.remainingGames = 6;
    ZList<SCard> cards;
    cards.AddTail(card);
    CMyCardPool::GetInstance()->AssignCards(cards);
    CContextExchangeHost real;
    SetPlayerExchangeHost(&real);
    Open();
    // The card pool is shared by the process, so it is emptied as soon as the screen is built. The
    // card checks below thus read what the team's records took over while opening.
    CMyCardPool::GetInstance()->AssignCards({});
    EXPECT_EQ(std::count(real.told.begin(), real.told.end(),
                         u"팀에 임대 선수가 있습니다.\n임대 선수를 새 팀으로 이동하지 않을 경우\n해당 선수는 카드로 돌아갑니다"),
              1)
        << "two loaned players, one warning";
    INSTANTTEAM& a = screen->TeamA();
    ASSERT_EQ(a.Order.GetCount(), 3);
    EXPECT_EQ(a.Players.Lookup(801)->get()->value.SpecialKind, 3);
    INSTANTPLAYER const& carded = a.Players.Lookup(802)->get()->value;
    EXPECT_EQ(carded.CardBonusResult, 1) << "a card of one squad player only: not doubled";
    EXPECT_EQ(carded.Card.grade, 4u);
    EXPECT_EQ(carded.EffectiveStats.attr[0], carded.BaseStats.attr[0] + 5) << "grade 4 adds five";
    EXPECT_TRUE(real.HoldsOwnPlayer(803));
    EXPECT_FALSE(real.HoldsOwnPlayer(901));
    EXPECT_EQ(real.OwnPlayers(), (std::vector<std::uint32_t> {801, 802, 803}));
    EXPECT_EQ(screen->TeamB().Players.Lookup(801), nullptr) << "the league context's player leaves the new side";
    EXPECT_NE(screen->TeamB().Players.Lookup(901), nullptr);
    // A pick on the left binds the attribute tree to that player's card.
    screen->Panel(kExPanelA)->RebuildList();
    auto* view = screen->GetChild<PPexPlayerInfo>(kExAttrView);
    auto const& rows = screen->Panel(kExPanelA)->List()->Items();
    // Finds the row by its player, so the test does not depend on the order of the rebuilt list.
    for (int r = 0; r < static_cast<int>(rows.GetCount()); ++r)
        if (rows[r]->player.PlayerId == 802) {
            ZRef<CPaneID> id = CPaneID::Make({kExPanelA, kExList, r, 0});
            screen->OnChildCheckChanged(id.get(), 1);
        }
    EXPECT_EQ(view->Player(), 802u);
    EXPECT_EQ(view->CardKind(), 1);
}

// A swap puts each player in the other's place in the list he joins, and
// the dream-team layout moves the left pager and hides the right header.
TEST_F(playerexchange_Screen, ASwapKeepsTheListPlacesAndTheModesShowTheirControls)
{
    Open();
    Swap(201, 203);
    // 201 stood second on the left and 203 second on the right, so each takes the second place on
    // the other side while the rest stay put.
    EXPECT_EQ(std::vector<std::int32_t>(screen->TeamA().Order.begin(), screen->TeamA().Order.end()),
              (std::vector<std::int32_t> {101, 203, 202, 301}));
    EXPECT_EQ(std::vector<std::int32_t>(screen->TeamB().Order.begin(), screen->TeamB().Order.end()),
              (std::vector<std::int32_t> {102, 201, 204, 302}));
    auto visible = [&](int panel, int child) { return screen->Panel(panel)->GetChildByIndex(child)->IsVisible(); };
    auto pagerX = [&] {
        int x = 0, y = 0;
        screen->Panel(kExPanelA)->GetChildByIndex(kExPager)->GetPosition(x, y);
        return x;
    };
    const int moveX = pagerX();
    EXPECT_NE(moveX, kExDreamPagerX);
    EXPECT_TRUE(visible(kExPanelB, kExHeader));
    EXPECT_TRUE(visible(kExPanelB, kExName));
    // Closed by hand because the next Open just replaces the reference; the new screen then takes
    // its mode from the coupon set in between.
    screen->Close();
    ex.inUse = kDreamTeamCoupon;
    Open();
    EXPECT_EQ(pagerX(), kExDreamPagerX);
    EXPECT_FALSE(visible(kExPanelB, kExHeader));
    EXPECT_FALSE(visible(kExPanelB, kExName));
    EXPECT_TRUE(visible(kExPanelA, kExHeader));
}

} // namespace
