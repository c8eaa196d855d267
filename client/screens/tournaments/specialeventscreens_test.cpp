// The special event's screens on the sample layouts, over the manager: the
// team list's order, the matching popup's kinds, its 30-second offer and a
// replaced offer inside a nested loop, the start popup's 298/1, the result
// popups' product placement, the past tournaments' rows, the main screen's
// panels by state and the banner's slide.
#include "client/screens/tournaments/specialeventscreens.h"

#include "client/data/managers/shop.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/tournaments/tournament_test_support.h"
#include "client/screens/lobby/home/multiplay.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/layout_test_support.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Short names for the shared tournament helpers, so that the assertions below read as child index
// against expected text.
std::u16string Text(CPane* parent, int child) { return TournamentText(parent, child); }
bool Has(std::u16string const& text, std::u16string const& part) { return TournamentHas(text, part); }
void Click(CPane* p, int child) { TournamentClick(p, child); }

// Each team goes with the country the national-team table pairs it with: 1335 with 18 and 1353
// with 37, as the order test below lists them. Changing one id without its partner breaks the
// country lookups, which go from team to country to name.
constexpr long kFrance = 1335, kFranceCountry = 18, kSpain = 1353, kSpainCountry = 37;

// Builds one stored-tournament row. Every argument after the title defaults to 0, so a heading
// needs only its type and title, and a match row without an opponent is written by passing 0 for
// the other team.
Euro2012::OBOldTournamentHistory Row(std::uint8_t type, char16_t const* title, std::uint32_t team = 0,
                                     std::uint32_t other = 0, std::uint32_t a = 0, std::uint32_t b = 0)
{
    Euro2012::OBOldTournamentHistory r;
    r.RowType = type;
    // The copy stops at the title's terminator or after 14 characters, whichever comes first, so a
    // longer test title is cut instead of running past the row's array.
    for (int i = 0; title[i] && i < 14; ++i)
        r.Title[i] = title[i];
    r.TeamId = team;
    r.OpponentTeamId = other;
    r.Score = a;
    r.OpponentScore = b;
    return r;
}

// Runs the screens against the single shared manager, with static data that holds just two teams
// and two countries. The manager outlives each test, so its fields are put back both before and
// after; the suite's host, connection and loop stand in for the client around it.
class SpecialEventScreens : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // Starts from empty data on purpose: a team of the national-team table that isn't added
        // below has no name here, and several tests use that to reach the empty-row and
        // unknown-opponent cases.
        store = MakeEmptyStaticData();
        // Both records are needed for a name to appear, the team's and its country's, because a
        // lookup that misses either one gives an empty name.
        for (auto [team, country, name] : {std::tuple {kFrance, kFranceCountry, u"프랑스"},
                                           std::tuple {kSpain, kSpainCountry, u"스페인"}}) {
            OBTeam t;
            t.name = ZXStringW(name);
            store->m_teams.SetAt(static_cast<std::int32_t>(team), t);
            OBCountry c;
            c.name = ZXStringW(name);
            store->m_countries.SetAt(static_cast<std::int32_t>(country), c);
        }
        // Installs the screens as the manager's ui, so it has to come before any test asks the
        // manager to open a screen or a popup.
        RegisterSpecialEventScreens();
        Reset();
    }
    void TearDown() override
    {
        Reset();
        store.reset();
        LobbySuite::TearDown();
    }
    static CEuro2012ClientMgr& Mgr() { return *CEuro2012ClientMgr::GetInstance(); }
    // Puts back the manager fields these tests change: no tournament, no team, stage 1, idle state
    // and no history. A test that changes a further field has to add it here, or the value carries
    // over into the next test.
    static void Reset()
    {
        CEuro2012ClientMgr& m = Mgr();
        m.m_Euro.m_nTournamentNo = 0;
        m.m_Euro.m_nTeamId = 0;
        m.m_Euro.m_nStage = 1;
        m.m_Euro.m_bEntered = false;
        m.m_Euro.m_Histories.RemoveAll();
        m.m_nState = 0;
        m.m_bLeaveForfeit = 0;
        m.m_OldHistories.clear();
        // The marker for having no oldest stored tournament goes together with the emptied
        // history; clearing one without the other would leave the two disagreeing.
        m.m_nOldestKey = kSpecialEventNoOldestKey;
        m.m_nLastResult = 0;
        m.m_bOfferReplaced = false;
        // Arms the automatic opening again. The banner clears this flag when it opens the screen
        // by itself, so without this line a later test would find it already spent.
        m.m_bAutoOpen = 1;
    }
    // Finds the first pane of the given type anywhere under the root, or null when none is open.
    // Tests use it from inside modal loops, where the manager made the popup and they hold no
    // pointer to it.
    template <class T>
    T* Open()
    {
        return pm->GetRoot()->GetNthDescendant<T>(0, true);
    }
    // Swaps in the loop that runs the queued steps from nested modal loops as well. A test that
    // calls this installs the suite's ordinary loop again before it ends.
    void InstallEscapeLoop() { escapeLoop.Install(); }
    // The fields of the nth sent message with this id, counting from 0. The counter moves only on
    // a matching id, because the comparison before it cuts the expression short: Body(298, 1)
    // skips one 298 and any number of other messages. Too few matches give an empty vector, which
    // differs from every body expected here.
    std::vector<std::uint8_t> Body(WORD id, int nth) const
    {
        int n = 0;
        for (auto const& m : connection.sent)
            if (m.id == id && n++ == nth)
                return m.fields;
        return {};
    }

    std::unique_ptr<COBPermanentData> store;
    EscapeModalLoop escapeLoop;
    // Has to stay declared after the escape loop: members are initialised in declaration order,
    // and this reference binds to a member of that object.
    std::deque<std::function<void()>>& steps = escapeLoop.steps;
};

} // namespace

TEST(specialevent_Order, TheTeamListFollowsTheTablesBucketOrder)
{
    // The countries show the bucket rule in numbers: 34, 37, 38 and 40 fall in buckets 3, 6, 7 and
    // 9 (mod 31), so they come before country 10 in bucket 10. Countries 45 and 14 share bucket
    // 14, and there the newer pair, 45, stands first. Sorting by country or by team would fail
    // this test.
    std::vector<int> countries, teams;
    for (SCountryItem const& c : SpecialEventTeamListOrder()) {
        countries.push_back(c.country);
        teams.push_back(c.team);
    }
    EXPECT_EQ(countries, (std::vector<int> {34, 37, 38, 40, 10, 13, 45, 14, 46, 18, 21, 22, 25, 27}));
    EXPECT_EQ(teams, (std::vector<int> {105035, 1353, 1354, 1357, 1328, 1331, 1362, 1318, 1363, 1335, 1337, 1338,
                                        1355, 1343}));
    // Checks each pair against the table by lookup too, so that a list in the right order but with
    // a team moved to another country is caught.
    for (SCountryItem const& c : SpecialEventTeamListOrder())
        EXPECT_EQ(CNationalTeamTable::GetInstance()->TeamCountry(c.team), c.country) << "the same pairs as the table";
}

TEST(specialevent_Banner, TheSlideMovesThreePixelsTowardsItsEndAndStops)
{
    // The steps near an end are cut to it: 9 goes to 10 and not 12, and 2 goes to 0 and not -1. At
    // the end it is heading for, the offset stays the same, which is how the caller can tell that
    // the slide has finished.
    struct Case {
        int offset, max;
        bool hover;
        int next;
    } const cases[] = {{0, 10, true, 3}, {9, 10, true, 10}, {10, 10, true, 10}, {10, 10, false, 7},
                       {2, 10, false, 0}, {0, 10, false, 0}, {5, 10, false, 2}};
    for (Case const& c : cases)
        EXPECT_EQ(SpecialEventSlideStep(c.offset, c.max, c.hover), c.next) << c.offset << "/" << c.hover;
}

TEST_F(SpecialEventScreens, EachMatchingKindShowsItsTextButtonsAndTheTeam)
{
    // Team 0 given to the popup stands for the user's own team, so kinds 1 and 3 below show
    // France, while the offer shows the opponent, Spain. Stage 2 is what puts the quarter-final
    // into the messages.
    Mgr().m_Euro.m_nTeamId = kFrance;
    Mgr().m_Euro.m_nStage = 2;
    struct Case {
        int kind;
        std::uint32_t team;
        char16_t const* text;
        bool left;
        char16_t const* country;
        bool countdown;
    } const cases[] = {
        {1, 0, u"현재 스페셜 이벤트  8강에 참가 신청 중입니다.", true, u"프랑스", false},
        {2, kSpain, u"8강 경기상대가 검색되었습니다.", true, u"스페인", true},
        {3, 0, u"상대방이 경기참여를 거절하여 매칭이 취소되었습니다.", false, u"프랑스", false},
        {3, 9999, u"상대방이 경기참여를 거절하여", false, u"", false},
    };
    for (Case const& c : cases) {
        ZRef<CSpecialEventMatchingPopup> p = new CSpecialEventMatchingPopup(c.kind, c.team);
        // Reads the right button's place from a separate popup of kind 0, which neither changes
        // the buttons nor depends on the case being tested. It is closed before the tested popup
        // is created. The check inside is an EXPECT because the lambda returns a value, and
        // gtest's ASSERT macros only work in functions returning void.
        const PANERECT right = [] {
            ZRef<CSpecialEventMatchingPopup> probe = new CSpecialEventMatchingPopup(0, 0);
            EXPECT_TRUE(probe->Create());
            PANERECT r = probe->GetChildByIndex(CSpecialEventMatchingPopup::kRight)->GetRect();
            probe->Close();
            return r;
        }();
        // Creates the popup directly instead of through the manager, whose call returns only once
        // the popup has been answered; here its children can be examined while it stands open.
        ASSERT_TRUE(p->Create()) << c.kind;
        EXPECT_TRUE(Has(Text(p.get(), CSpecialEventMatchingPopup::kMessage), c.text)) << c.kind;
        EXPECT_EQ(p->GetChildByIndex(CSpecialEventMatchingPopup::kLeft)->IsVisible(), c.left) << c.kind;
        EXPECT_EQ(Text(p.get(), CSpecialEventMatchingPopup::kCountry), c.country) << c.kind << "/" << c.team;
        EXPECT_EQ(p->GetChildByIndex(CSpecialEventMatchingPopup::kCountdown)->IsVisible(), c.countdown) << c.kind;
        // With both buttons the right one keeps its layout place; when the left one is hidden, as
        // in kind 3, it moves 30 px to the right.
        EXPECT_EQ(p->GetChildByIndex(CSpecialEventMatchingPopup::kRight)->GetRect().left, right.left + (c.left ? 0 : 30))
            << c.kind << ": a single button stands 30 px right";
        if (c.kind == 2) {
            EXPECT_EQ(Text(p.get(), CSpecialEventMatchingPopup::kRight), u"수락");
            EXPECT_EQ(Text(p.get(), CSpecialEventMatchingPopup::kLeft), u"거절");
        }
        p->KillTimer(-1);
        p->Close();
    }
}

TEST_F(SpecialEventScreens, TheOfferLeftAloneDeclinesOnceAfterThirtySeconds)
{
    Mgr().m_nState = CEuro2012ClientMgr::STATE_SEARCHING;
    // 0xFFFFFC00 is 1024 ms short of the wrap, so the fifth step of 250 ms passes it. Elapsed time
    // must be taken as an unsigned 32-bit difference; comparing the tick count with a stored end
    // time would end the offer far too early or too late.
    host.ms = 0xFFFFFC00u;  // the tick count wraps during the offer
    const std::uint32_t start = host.ms;
    std::vector<int> shown;
    // One turn of the offer's loop: it notes the shown second, moves the clock on and fires the
    // timer by hand. It queues itself again only while the popup is still in its loop, so the
    // chain ends with the offer.
    std::function<void()> tick = [&] {
        auto* p = Open<CSpecialEventMatchingPopup>();
        ASSERT_NE(p, nullptr);
        // Four steps of 250 ms fall into each second, so a value is kept only when it changes. It
        // is read before the clock moves, which makes the first entry the 30 set at opening and
        // the last one 1.
        if (shown.empty() || shown.back() != p->m_nShownSeconds)
            shown.push_back(p->m_nShownSeconds);
        host.ms += 250;
        p->OnTimer(kSpecialEventOfferTimer, 1);
        if (p->IsInModalLoop())
            loop.Then(tick);
    };
    // Queued before the popup is shown, because the next call does not return until the offer has
    // ended.
    loop.Then(tick);
    Mgr().ShowMatchingPopup(CEuro2012ClientMgr::POPUP_FOUND, kSpain);
    // 120 steps of 250 ms make exactly 30000, so the offer ends on the step that reaches the
    // limit, neither one before nor one after it.
    EXPECT_EQ(host.ms - start, 30000u);
    ASSERT_EQ(shown.size(), 30u);
    EXPECT_EQ(shown.front(), 30);
    EXPECT_EQ(shown.back(), 1);
    // An offer that runs out sends the same as a refusal: message 54 and a 298 with the single
    // byte 4. Each is counted once, so a timer firing again after the end would show up here.
    EXPECT_EQ(Sent(54), 1);
    EXPECT_EQ(Body(298, 0), (std::vector<std::uint8_t> {4}));
    EXPECT_EQ(Sent(298), 1);
    EXPECT_EQ(Mgr().m_nState, CEuro2012ClientMgr::STATE_IDLE);
    EXPECT_EQ(Open<CSpecialEventMatchingPopup>(), nullptr);
}

TEST_F(SpecialEventScreens, TheCloseButtonDeclinesAnOfferButKeepsTheSearch)
{
    // Kind 1 is the running search and kind 2 an offer. The same close button must refuse the
    // offer and go back to idle, yet leave the search running with nothing sent.
    for (int kind : {1, 2}) {
        Mgr().m_nState = CEuro2012ClientMgr::STATE_SEARCHING;
        // Both kinds share one connection, so it is emptied here to let the counts below stand for
        // one popup alone.
        connection.sent.clear();
        loop.Then([&] {
            auto* p = Open<CSpecialEventMatchingPopup>();
            ASSERT_NE(p, nullptr);
            ASSERT_NE(p->CloseButton(), nullptr);
            // Sends the click with the dialog's own close index, which is not one of the popup's
            // buttons; this takes the close path and not that of the left or right button.
            p->OnChildBtnClicked(CPaneID::Make({kCloseButtonIndex}).get(), 0);
        });
        Mgr().ShowMatchingPopup(kind, 0);
        EXPECT_EQ(Sent(54), kind == 2 ? 1 : 0) << kind;
        EXPECT_EQ(Sent(78), 0) << kind << ": the search is not cancelled";
        EXPECT_EQ(Mgr().m_nState, kind == 2 ? CEuro2012ClientMgr::STATE_IDLE : CEuro2012ClientMgr::STATE_SEARCHING);
    }
}

// An offer replaced from inside its own loop by another popup ends after
// that popup; the next accepted offer then declines instead of entering.
TEST_F(SpecialEventScreens, AnOfferReplacedInsideItsLoopMakesTheNextAcceptedOfferDecline)
{
    InstallEscapeLoop();
    Mgr().m_nState = CEuro2012ClientMgr::STATE_SEARCHING;
    int applyingShown = 0;
    // Runs inside the offer's loop. Showing the second popup from here does not return until that
    // one is answered, so the step answering it has to be in the queue already.
    steps.push_back([&] {
        ASSERT_NE(Open<CSpecialEventMatchingPopup>(), nullptr);
        Mgr().ShowMatchingPopup(CEuro2012ClientMgr::POPUP_APPLYING, 0);
    });
    steps.push_back([&] {
        auto* p = Open<CSpecialEventMatchingPopup>();
        ASSERT_NE(p, nullptr);
        applyingShown = p->m_nKind;
        Click(p, CSpecialEventMatchingPopup::kLeft);  // keep the search
    });
    // Returns only after both loops have ended, the inner one first. The replaced offer then ends
    // without an answer: it sends no 54 and leaves the flag checked below set.
    Mgr().ShowMatchingPopup(CEuro2012ClientMgr::POPUP_FOUND, kSpain);
    EXPECT_EQ(applyingShown, CEuro2012ClientMgr::POPUP_APPLYING) << "the applying popup ran to its own answer";
    EXPECT_TRUE(Mgr().m_bOfferReplaced);
    EXPECT_EQ(Sent(54), 0) << "a replaced offer sends nothing";
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CSpecialEventMatchingPopup>(false), 0);

    // Presses the accept button, yet the flag left by the replacement turns the answer into a
    // refusal. The flag is used up by this one offer, as the check for false after it shows.
    steps.push_back([&] { Click(Open<CSpecialEventMatchingPopup>(), CSpecialEventMatchingPopup::kRight); });
    Mgr().ShowMatchingPopup(CEuro2012ClientMgr::POPUP_FOUND, kSpain);
    EXPECT_FALSE(Mgr().m_bOfferReplaced);
    EXPECT_EQ(Sent(54), 1) << "accepted after a replacement: declined";
    EXPECT_EQ(Body(298, 0), (std::vector<std::uint8_t> {4}));
    EXPECT_EQ(Mgr().m_nState, CEuro2012ClientMgr::STATE_IDLE);
    // Puts the suite's ordinary modal loop back before the teardown runs.
    loop.InstallModalLoop();
}

TEST_F(SpecialEventScreens, TheTeamSelectionSendsTheChosenTeamOnlyAfterTheStartPopupsOk)
{
    Mgr().m_nState = CEuro2012ClientMgr::STATE_CHOOSING;
    Mgr().OpenMainScreen();
    auto* main = Open<PSpecialEventMain>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Mgr().m_nState, CEuro2012ClientMgr::STATE_IDLE) << "opening while choosing returns to idle";
    EXPECT_EQ(Body(298, 0), (std::vector<std::uint8_t> {0}));
    EXPECT_EQ(Body(298, 1), (std::vector<std::uint8_t> {3, 0, 0, 0, 0, 10, 0, 0, 0}));
    // Opening the screen dropped the state to idle, so choosing is entered again here, this time
    // with the screen open; the team selection then takes the place of the right-hand panel.
    Mgr().SetState(CEuro2012ClientMgr::STATE_CHOOSING);
    auto* select = main->GetChild<PSpecialEventMainSelectTeam>(PSpecialEventMain::kSelectTeam);
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->IsVisible());
    EXPECT_FALSE(main->GetChildByIndex(PSpecialEventMain::kRight)->IsVisible());
    auto* list = select->GetChild<PSpecialEventMainSelectTeamList>(PSpecialEventMainSelectTeam::kList);
    ASSERT_NE(list, nullptr);
    // The list holds all 14 pairs of the table, although only two of the teams have records. Row 1
    // is country 37, Spain; row 0 is country 34, which has no record here, so its row is there
    // with an empty name.
    ASSERT_EQ(list->ItemCount(), 14);
    EXPECT_EQ(Text(list->GetChildByIndex(1), 2), u"스페인") << "row 1: country 37";
    EXPECT_EQ(Text(list->GetChildByIndex(0), 2), u"") << "a team without records: an empty row";

    // Opening the screen has already sent 298s, so what follows is measured against this count and
    // not against zero.
    const int before = Sent(298);
    Click(select, PSpecialEventMainSelectTeam::kConfirm);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], u"팀을 선택해야 합니다.");
    // The id path names row 3 of the list, but the event goes straight to the panel and selects
    // nothing. The chosen row is therefore still missing, and the same message box comes up a
    // second time.
    select->OnChildDblClicked(CPaneID::Make({PSpecialEventMainSelectTeam::kList, 3}).get(), 0);
    EXPECT_EQ(host.boxes.size(), 2u) << "a double click takes the same check: team 0 is never sent";
    EXPECT_EQ(Sent(298), before);

    list->SelectItem(1, 0, 0);
    std::u16string startText;
    // The start popup is modal, so its answer is queued before the click on confirm opens it.
    // Cancelling leaves the selection as it was, which lets the second confirm below go ahead
    // without selecting again.
    loop.Then([&] {
        auto* start = Open<PSpecialEventStartPopup>();
        ASSERT_NE(start, nullptr);
        startText = Text(start, PSpecialEventStartPopup::kText);
        Click(start, PSpecialEventStartPopup::kCancel);
    });
    Click(select, PSpecialEventMainSelectTeam::kConfirm);
    EXPECT_EQ(Sent(298), before) << "cancelled: nothing sent";
    EXPECT_TRUE(Has(startText, u"스페셜 이벤트 응모권  1개를 소모하여")) << "the ticket's default name";
    loop.Then([&] { Click(Open<PSpecialEventStartPopup>(), PSpecialEventStartPopup::kOk); });
    Click(select, PSpecialEventMainSelectTeam::kConfirm);
    EXPECT_EQ(Sent(298), before + 1);
    // The team follows the leading 1 as a 32-bit number, low byte first: 1353 is 0x0549, hence 49
    // 05 00 00.
    EXPECT_EQ(LastBody(298), (std::vector<std::uint8_t> {1, 0x49, 0x05, 0, 0})) << "298 {1, 1353}";
    Click(main, PSpecialEventMain::kClose);
    EXPECT_FALSE(Mgr().m_nState == CEuro2012ClientMgr::STATE_ROOM);
    // These calls add the messages the steps above did not send, so that the body check has the
    // start and the cancel of a search and the refusal to look at along with the rest.
    Mgr().StartSearch();
    Mgr().CancelSearch();
    Mgr().DeclineMatch();
    EXPECT_EQ(RunTournamentBodyCheck(connection, "298/0 298/1 298/3 298/4 78/4/0 78/4/1"), 0);
    // The counter-check: a line choosing team 0 must be turned down. Without it, a body check that
    // accepted everything would pass the line above as well.
    EXPECT_NE(RunTournamentBodyCheck(connection, "", "  [testserver] [event] body 298: 0100000000"), 0)
        << "298/1 with team 0";
}

TEST_F(SpecialEventScreens, TheMainScreenFollowsTheTournament)
{
    Mgr().m_Euro.m_nTeamId = kFrance;
    Mgr().m_Euro.m_bEntered = true;
    Mgr().m_Euro.m_nStage = 1;
    Mgr().OpenMainScreen();
    auto* main = Open<PSpecialEventMain>();
    ASSERT_NE(main, nullptr);
    auto* right = main->GetChild<PSpecialEventMainRight>(PSpecialEventMain::kRight);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(Has(Text(right, PSpecialEventMainRight::kExplain), u"토너먼트 방식으로"));
    EXPECT_FALSE(right->GetChildByIndex(PSpecialEventMainRight::kHistory)->IsVisible()) << "no past tournaments";
    auto* info = right->GetChild<PSpecialEventMainMyInfo>(PSpecialEventMainRight::kMyInfo);
    auto* progress = info->GetChild<PSpecialEventMainMyInfoProgress>(PSpecialEventMainMyInfo::kProgress);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->IsVisible());
    EXPECT_EQ(Text(progress, PSpecialEventMainMyInfoProgress::kCountry), u"프랑스");
    auto* wait = progress->GetChild<PSpecialEventMainMyInfoProgressWait>(PSpecialEventMainMyInfoProgress::kWait);
    EXPECT_TRUE(wait->IsVisible());
    // Starting anew is offered only once the tournament has moved past its first stage: disabled
    // here at stage 1, enabled at stage 3 in the next test.
    EXPECT_FALSE(wait->GetChildByIndex(PSpecialEventMainMyInfoProgressWait::kAnew)->IsEnabled()) << "stage 1";
    auto* bar = progress->GetChild<PSpecialEventMainMyInfoProgressBar>(PSpecialEventMainMyInfoProgress::kBar);
    EXPECT_EQ(Text(bar, 5), u"16강");
    EXPECT_FALSE(bar->GetChildByIndex(6)->IsVisible()) << "the current stage's label is the marker's";

    // The state change alone swaps the two panels: the wait panel hides and the search panel
    // appears, with no reopening of the screen.
    Click(wait, PSpecialEventMainMyInfoProgressWait::kStart);
    EXPECT_EQ(Mgr().m_nState, CEuro2012ClientMgr::STATE_SEARCHING);
    EXPECT_FALSE(wait->IsVisible());
    EXPECT_TRUE(progress->GetChildByIndex(PSpecialEventMainMyInfoProgress::kSearch)->IsVisible());
    const std::vector<std::uint8_t> search = LastBody(78);
    ASSERT_EQ(search.size(), 25u);
    // Compares only the first six of the 25 bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(search.begin(), search.begin() + 6), (std::vector<std::uint8_t> {4, 0, 1, 0, 0, 0}));

    // With a team outside the table the redraw leaves the panels as they are, so the search panel
    // stays visible although the state is idle again.
    Mgr().m_Euro.m_nTeamId = 9999;  // not in the table: nothing switches
    Mgr().SetState(CEuro2012ClientMgr::STATE_IDLE);
    EXPECT_TRUE(progress->GetChildByIndex(PSpecialEventMainMyInfoProgress::kSearch)->IsVisible());
    Click(main, PSpecialEventMain::kClose);
}

TEST_F(SpecialEventScreens, StartingAnewNeedsATicketAndAConfirmation)
{
    Mgr().m_Euro.m_nTeamId = kFrance;
    Mgr().m_Euro.m_bEntered = true;
    Mgr().m_Euro.m_nStage = 3;
    Mgr().OpenMainScreen();
    auto* main = Open<PSpecialEventMain>();
    auto* wait = main->GetNthDescendant<PSpecialEventMainMyInfoProgressWait>(0, true);
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->GetChildByIndex(PSpecialEventMainMyInfoProgressWait::kAnew)->IsEnabled());
    // The ticket is checked before the confirmation: without one a message box appears and the
    // state stays idle.
    Click(wait, PSpecialEventMainMyInfoProgressWait::kAnew);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], u"<font color = 'blue'>스페셜 이벤트 응모권</font>  이 필요합니다.");
    EXPECT_EQ(Mgr().m_nState, CEuro2012ClientMgr::STATE_IDLE);
    host.owned[kSpecialEventTicket] = 1;
    // One answer for each of the next two clicks, in this order: refused first, which must change
    // nothing, then accepted, which leads to the team selection.
    host.answers = {false, true};
    Click(wait, PSpecialEventMainMyInfoProgressWait::kAnew);
    EXPECT_EQ(Mgr().m_nState, CEuro2012ClientMgr::STATE_IDLE) << "not confirmed";
    Click(wait, PSpecialEventMainMyInfoProgressWait::kAnew);
    EXPECT_EQ(Mgr().m_nState, CEuro2012ClientMgr::STATE_CHOOSING);
    EXPECT_TRUE(main->GetChildByIndex(PSpecialEventMain::kSelectTeam)->IsVisible());
    Click(main, PSpecialEventMain::kClose);
}

TEST_F(SpecialEventScreens, EveryStoredTournamentIsListedNewestFirst)
{
    std::map<long, Euro2012::OBOldTournamentHistories> stored;
    // Tournament 3 is left out to make a gap in the numbers; listing by counting down until a
    // number is missing would lose tournament 2. The titles can be the same, because only the
    // kinds are compared.
    for (long t : {5L, 4L, 2L}) {
        stored[t].AddTail(Row(0, u"제5회"));
        stored[t].AddTail(Row(1, u"16강", kFrance, kSpain, 3, 1));
    }
    // A heading alone makes one row, below the two a tournament needs to be listed, so number 1
    // must not appear at all.
    stored[1].AddTail(Row(0, u"한 줄"));
    // Row type 6 becomes a reward record, while type 0 becomes a heading and type 1 a match.
    stored[4].AddTail(Row(6, u"보상", 6));
    const std::vector<SSpecialEventHistoryItem> rows = BuildSpecialEventHistory(stored);
    std::vector<int> kinds;
    for (auto const& r : rows)
        kinds.push_back(r.Kind);
    // 5: head, match; 4: head, match, reward; 2: head, match; the end.
    EXPECT_EQ(kinds, (std::vector<int> {0, 1, 0, 1, 2, 0, 1, 3})) << "2 behind the gap is listed; 1 (one row) is not";
    EXPECT_EQ(BuildSpecialEventHistory({}).size(), 1u) << "only the end record";
}

// The past tournaments' list draws only inside the band its scroll buttons
// frame, and the sample's six rows stand wholly inside it.
TEST_F(SpecialEventScreens, ThePastTournamentsListIsClippedToItsScrollButtonsBand)
{
    // The sample pictures, whose sizes the scroll buttons take.
    region.reset();
    // The old region is released first and on its own line: assigning directly would build the new
    // one while the old one still existed.
    region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(true));
    // Two rows are the least that gets a tournament listed; with a heading alone the list would
    // hold only its end record.
    Mgr().m_OldHistories[1].AddTail(Row(0, u"제1회"));
    Mgr().m_OldHistories[1].AddTail(Row(1, u"16강", kFrance, kSpain, 3, 1));
    Mgr().OpenMainScreen();
    auto* main = Open<PSpecialEventMain>();
    ASSERT_NE(main, nullptr);
    auto* right = main->GetChild<PSpecialEventMainRight>(PSpecialEventMain::kRight);
    auto* history = right->GetChild<PSpecialEventMainHistory>(PSpecialEventMainRight::kHistory);
    ASSERT_NE(history, nullptr);
    PSpecialEventMainHistoryList* list = history->ScrollList();
    ASSERT_NE(list, nullptr);
    // Up button at (380, 4)-(396, 20), down button's bottom at 236.
    const PANERECT clip = list->GetClip();
    EXPECT_EQ(clip.left, 0);
    // In numbers the band runs from 24 down to 277 (236 - 4 + 45) and from 0 across to the up
    // button's right edge at 396. Moving the buttons in the sample layout moves these values with
    // them.
    EXPECT_EQ(clip.top, 4 + 20);
    EXPECT_EQ(clip.right, 396);
    EXPECT_EQ(clip.bottom, 236 - 4 + 45);
    for (int row = 0; row < 6; ++row) {
        const PANERECT r = list->GetChildByIndex(row)->GetRect();
        EXPECT_GE(r.top, clip.top) << "row " << row;
        EXPECT_LE(r.bottom, clip.bottom) << "row " << row;
        EXPECT_LE(r.right, clip.right) << "row " << row;
    }
    Click(main, PSpecialEventMain::kClose);
}

TEST_F(SpecialEventScreens, AMatchRowNamesItsResult)
{
    // One row object takes all the cases in turn, as a scrolled list reuses its rows, so every
    // case must overwrite the texts and colours the one before it left.
    ZRef<PSpecialEventMainHistoryListItemMatch> row = new PSpecialEventMainHistoryListItemMatch();
    struct Case {
        Euro2012::OBOldTournamentHistory row;
        char16_t const* result;
        char16_t const* country;
        // The row type names the round, 1 to 4 from the round of 16 to the final, and the scores
        // decide the result. Without an opponent a 0:0 is a defeat by leaving the room, not a
        // draw. The higher score gets the blue, and a draw leaves both grey. Team 1318 has an id
        // but no record here, so it is shown as an unknown user.
        std::uint32_t own, other;
    } const cases[] = {
        {Row(1, u"1경기", kFrance, 0, 0, 0), u"16강전 패배(대기실 퇴장)", u"알수없는유저", 0, 0},
        {Row(2, u"2경기", kFrance, kSpain, 2, 2), u"8강전 무승부", u"스페인", 0xFF666666, 0xFF666666},
        {Row(3, u"3경기", kFrance, kSpain, 3, 1), u"준결승전 승리", u"스페인", 0xFF4D7CCE, 0xFF666666},
        {Row(4, u"4경기", kFrance, 1318, 0, 1), u"결승전 패배", u"알수없는유저", 0xFF666666, 0xFF4D7CCE},
    };
    ASSERT_TRUE(OpenPaneFromLayout(row.get(), u"xml\\_SpecialEventMainHistoryMatch.xml", pm->GetRoot(), 2, 1));
    for (Case const& c : cases) {
        row->SetMatch(c.row);
        EXPECT_EQ(Text(row.get(), 2), c.result);
        EXPECT_EQ(Text(row.get(), 8), c.country);
        // A zero colour marks a case whose score colours are not checked.
        if (c.own) {
            EXPECT_EQ(row->GetChild<CFontCtrl>(6)->m_fontColor, c.own) << c.row.RowType;
            EXPECT_EQ(row->GetChild<CFontCtrl>(10)->m_fontColor, c.other) << c.row.RowType;
        }
    }
    // The opponent's name is his own writing: shown as he wrote it, its
    // angle brackets as text rather than read as markup.
    Euro2012::OBOldTournamentHistory named = Row(3, u"3경기", kFrance, kSpain, 3, 1);
    const std::u16string written = u"<b>상대</b>";
    std::copy(written.begin(), written.end(), named.OpponentName);
    row->SetMatch(named);
    auto* name = row->GetChild<CTxtCtrl>(9);
    ASSERT_NE(name, nullptr);
    std::u16string shown;
    for (STextLine const& l : name->Lines())
        shown += l.text;
    // Read as markup, the tags would vanish and the text would begin with the name's own letters.
    // Three characters are enough to tell the two apart, whatever the control does with the rest
    // of the name.
    EXPECT_EQ(shown.substr(0, 3), u"<b>") << "the name's first characters, not a bold run";
    row->Close();
}

TEST_F(SpecialEventScreens, AResultPopupPlacesItsProductsByTheirCount)
{
    // The popup finds each product's name and amount in the shop by its id, so all ids used below
    // are registered first.
    for (int code : {501, 502, 503}) {
        OBItemInfo item;
        item.key = code;
        item.name = ZXStringW(u"상품");
        item.iconName2 = ZXStringW(u"1개");
        CShop::GetInstance()->AddItemInfo(item);
    }
    // A product id of 0 hides its item, and no other item takes over its slot: {501, 0, 502} shows
    // items 3 and 5. A single product moves 157 px to the right, and three stay where the layout
    // put them.
    struct Case {
        std::int32_t products[3];
        std::vector<int> shown;
        std::vector<int> dx;
    } const cases[] = {
        {{501, 0, 0}, {3}, {157, 0, 0}},
        {{501, 0, 502}, {3, 5}, {30, 120, 0}},
        {{501, 502, 503}, {3, 4, 5}, {0, 0, 0}},
        {{0, 0, 0}, {}, {0, 0, 0}},
    };
    std::vector<PANERECT> layout;
    for (Case const& c : cases) {
        Euro2012::SREWARD reward;
        for (int i = 0; i < 3; ++i)
            reward.products[i] = c.products[i];
        reward.text = Euro2012::GetAchievementName(6);
        ZRef<PSpecialEventRewardPopup> p = new PSpecialEventRewardPopup();
        ASSERT_TRUE(p->Create());
        // Taken from the first popup before it is given a reward, because setting one moves the
        // items; taken later, the offsets would be measured from places already shifted.
        if (layout.empty())
            for (int i = 0; i < 3; ++i)
                layout.push_back(p->GetChildByIndex(3 + i)->GetRect());
        p->SetReward(reward);
        std::vector<int> shown;
        for (int i = 0; i < 3; ++i) {
            CPane* item = p->GetChildByIndex(3 + i);
            if (item->IsVisible())
                shown.push_back(3 + i);
            EXPECT_EQ(item->GetRect().left, layout[i].left + c.dx[i]) << i;
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Text(p.get(), 2), u"스페셜 이벤트 토너먼트 8강 진출을 달성하여 아래의 아이템을 지급합니다.");
        Click(p.get(), PSpecialEventResultPopup::kClose);
        EXPECT_EQ(Open<PSpecialEventRewardPopup>(), nullptr);
    }
}

// A product's tooltip is markup the text reader takes: its name in blue,
// then the display text (slot 16, else slot 1) and the amount.
TEST_F(SpecialEventScreens, AResultProductsTooltipIsWellFormedMarkup)
{
    struct Case {
        char16_t const* display;
        char16_t const* summary;
        char16_t const* shown;
    } const cases[] = {
        {u"", u"첫 줄", u"첫 줄"},
        {u"표시 글", u"첫 줄", u"표시 글"},
    };
    for (Case const& c : cases) {
        // The same id is registered again for each case, and the later entry has to replace the
        // earlier one for the second case to see its display text.
        OBItemInfo item;
        item.key = 601;
        item.name = ZXStringW(u"구급상자");
        item.iconName2 = ZXStringW(u"1개");
        item.texts[1] = ZXStringW(c.summary);
        item.texts[16] = ZXStringW(c.display);
        CShop::GetInstance()->AddItemInfo(item);
        ZRef<PSpecialEventRewardItem> p = new PSpecialEventRewardItem();
        p->SetItem(601);
        std::list<SRgnFont> runs;
        std::vector<std::int32_t> lines;
        ZRef<CAutoFont> font = new CAutoFont();
        // Parsing splits the markup into plain text and font runs. Comparing the whole plain text
        // shows both the order of the parts and that no tag is left over as visible characters.
        const std::u16string plain = ParseMarkup(static_cast<CPane*>(p.get())->GetTooltipText(), font.get(), runs, lines, 0);
        EXPECT_EQ(plain, u"[구급상자]\n" + std::u16string(c.shown) + u" x 1개") << "the display text: " << (c.display[0] ? "set" : "empty");
        bool blue = false;
        // Looks for a run at the very first character whose colour differs from the base font's;
        // it does not compare the exact shade.
        for (SRgnFont const& r : runs)
            blue = blue || (r.start == 0 && r.font && r.font->Colour() != font->Colour());
        EXPECT_TRUE(blue) << "the name has a colour of its own";
    }
}

// The popups' texts of more than one line step at least a glyph's height
// from line to line: no line is drawn over the one above it.
TEST_F(SpecialEventScreens, ThePopupsLinesAndButtonsDoNotOverlap)
{
    // The sample pictures, whose sizes the buttons are drawn at.
    region.reset();
    region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(true));
    // Each popup made and loaded, and the path to its text.
    auto made = [](auto* p) {
        EXPECT_TRUE(p->Create());
        return ZRef<CPane>(p);
    };
    // Each path is a list of child indexes leading from the popup to its text. Most have one step;
    // the product's goes through the first item to that item's child 2.
    std::vector<std::pair<ZRef<CPane>, std::vector<int>>> texts;
    texts.push_back({made(new PSpecialEventRewardPopup()), {PSpecialEventResultPopup::kMessage}});
    texts.push_back({made(new PSpecialEventWinPopup()), {PSpecialEventResultPopup::kMessage}});
    texts.push_back({made(new PSpecialEventSubWinPopup()), {PSpecialEventResultPopup::kMessage}});
    texts.push_back({made(new PSpecialEventRewardPopup()), {PSpecialEventResultPopup::kFirstItem, 2}});
    texts.push_back({made(new PSpecialEventStartPopup()), {PSpecialEventStartPopup::kText}});
    texts.push_back({made(new CSpecialEventMatchingPopup(CEuro2012ClientMgr::POPUP_GONE, 0)),
                     {CSpecialEventMatchingPopup::kMessage}});
    for (auto& [popup, path] : texts) {
        CPane* pane = popup.get();
        // A missing child turns the rest of the path into null, so a wrong index ends in the
        // assertion below and not in a crash.
        for (int i : path)
            pane = pane ? pane->GetChildByIndex(i) : nullptr;
        auto* text = dynamic_cast<CTxtCtrl*>(pane);
        ASSERT_NE(text, nullptr) << path.size();
        const int glyphs = GlyphRowHeight(text);
        ASSERT_GT(glyphs, 0);
        // A line height equal to the glyph height is still enough, since the lines then touch
        // without covering one another.
        EXPECT_GE(text->m_lineHeight, glyphs) << "a text of size " << text->m_fontSize << " in " << path.size() << "/" << path[0];
        // Nor do their buttons, as drawn (their pictures' size), stand
        // over each other.
        std::vector<PANERECT> buttons;
        for (ZRef<CPane> const& child : popup->Children())
            if (dynamic_cast<CBtnCtrl*>(child.get()) && child->IsVisible()) {
                // A button is drawn at its picture's size, which can differ from its layout
                // rectangle, so the width and height come from the canvas when there is one. A
                // button without a picture keeps its layout size.
                PANERECT r = child->GetRect();
                if (COBGraphCanvas* c = child->GetLayer() ? child->GetLayer()->GetCanvas() : nullptr)
                    r.right = r.left + c->GetWidth(), r.bottom = r.top + c->GetHeight();
                buttons.push_back(r);
            }
        for (std::size_t a = 0; a < buttons.size(); ++a)
            for (std::size_t b = a + 1; b < buttons.size(); ++b)
                EXPECT_TRUE(Apart(buttons[a], buttons[b])) << "buttons at " << buttons[a].left << " and " << buttons[b].left;
        popup->Close();
    }
}

TEST_F(SpecialEventScreens, AResultWithoutItsTableRowOpensNothing)
{
    // Only result 3 gets a row in the table; result 5 is a valid call with nothing to show and
    // must open no popup.
    SSpecialEventReward row;
    row.values[0] = 501;
    store->m_specialEventRewards.SetAt(3, row);
    for (int result : {3, 5}) {
        Mgr().m_nLastResult = result;
        Mgr().ShowResultPopup();
    }
    EXPECT_NE(Open<PSpecialEventWinPopup>(), nullptr) << "result 3 has its row";
    EXPECT_EQ(Open<PSpecialEventRewardPopup>(), nullptr) << "result 5 has none";
}

// The banner in the multi-play lobby: shown only with feature 49, the
// lobby as the main screen and the event record; the slide-out panel's
// texts; the automatic opening once while a ticket is owned.
TEST_F(SpecialEventScreens, TheBannerShowsOnlyWhileTheEventRunsAndOpensTheScreenOnce)
{
    ZRef<CMultiPlayPane> lobby = new CMultiPlayPane();
    ASSERT_TRUE(lobby->Create(0));
    lobby->Show(1, 0);
    auto* banner = lobby->GetChild<PSpecialEventInfo>(kMultiPlayEventBanner);
    ASSERT_NE(banner, nullptr);
    struct Case {
        int feature;
        bool event;
        bool shown;
    } const cases[] = {{0, true, false}, {1, false, false}, {1, true, true}};
    // Leaves out either condition in turn and then meets both, all on the same banner with the
    // lobby already shown.
    for (Case const& c : cases) {
        host.features[kSpecialEventFeature] = c.feature;
        host.events.clear();
        if (c.event)
            host.events.insert(kSpecialEventRecordKind);
        // Cleared before the initial update runs again, so that the flag checked below comes from
        // this case and not from the one before.
        banner->m_bShown = 0;
        banner->OnInitialUpdate();
        EXPECT_EQ(banner->IsVisible(), c.shown) << c.feature << "/" << c.event;
        EXPECT_EQ(banner->m_bShown, c.shown ? 1 : 0);
    }
    auto* bottom = banner->GetChild<PSpecialEventInfoBottom>(PSpecialEventInfo::kBottom);
    bottom->UpdateAll();
    EXPECT_EQ(Text(bottom, 1), u"경기 대기 중");
    EXPECT_EQ(Text(bottom, 2), u"0 장 남음") << "no ticket: a count of 0";

    constexpr std::int32_t kAutoOpen = 0x636B7070;  // 'ckpp'
    // Fires the timer by hand instead of waiting for it, so the id here has to match the one the
    // banner handles.
    banner->OnTimer(kAutoOpen, 0);
    EXPECT_EQ(Open<PSpecialEventMain>(), nullptr) << "no ticket: never opened by itself";
    host.owned[kSpecialEventTicket] = 2;
    Mgr().m_Euro.m_bEntered = true;
    Mgr().m_Euro.m_nStage = 3;
    // The panel reads the tickets and the stage when it is redrawn, so the changes above show only
    // after this update.
    bottom->UpdateAll();
    EXPECT_EQ(Text(bottom, 1), u"준결승 진행 중");
    EXPECT_EQ(Text(bottom, 2), u"2 장 남음");
    // It opens now, which also shows that the earlier attempt without a ticket did not use up the
    // arming.
    banner->OnTimer(kAutoOpen, 0);
    auto* main = Open<PSpecialEventMain>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Mgr().m_bAutoOpen, 0);
    main->Close();
    // The ticket is still owned, so the cleared flag alone keeps the screen from opening again.
    banner->OnTimer(kAutoOpen, 0);
    EXPECT_EQ(Open<PSpecialEventMain>(), nullptr) << "once per arming";
    lobby->Close();
}
