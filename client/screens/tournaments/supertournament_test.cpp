// The super tournament's popups on the sample layouts: the welcome popup's
// entry checks and search, the matching popup's kinds, its 30-second offer
// and what its answers send, a popup replaced from inside its own loop, the
// loser's and final winner's popups with the reward choice (126) and the
// reward tables.
#include "client/screens/tournaments/supertournament.h"
#include "client/screens/lobby/home/lobbyscreens.h"

#include "client/data/managers/serverdata.h"
#include "client/data/managers/shop.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/tournaments/supertournamentroom.h"
#include "client/screens/tournaments/tournament_test_support.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/ui/controls/btnctrl.h"

#include <gtest/gtest.h>

namespace {

// Drives the tournament's popups as a player would, by opening one, clicking its numbered children
// and reading the texts, requests and flags that result. A modal popup holds its opener until it
// is answered, so a test queues the answering clicks on the scripted loop first and opens the
// popup afterwards. Nation, tickets, LP, squad and clock come from the fixture's host, while the
// stage comes from a shared history list. The searching flag, the history and the two replaceable
// callbacks live outside the fixture, so the tests set them before they rely on them.
std::u16string Text(CPane* parent, int child) { return TournamentText(parent, child); }
bool Has(std::u16string const& text, std::u16string const& part) { return TournamentHas(text, part); }
void Click(CPane* p, int child) { TournamentClick(p, child); }

// Shared state for the tests below: an empty history, one ticket owned, full fatigue factor and a
// room switch that counts instead of entering a room.
class SuperTournament : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // What the lobby's main bar and guard reach of the modes, as the
        // program installs it.
        InstallModeHooks();
        RegisterSuperTournament();
        SetSuperTournamentRoomSwitch([this] { ++roomSwitches; });
        // The lambda reads the member at call time, so a test can change the factor after SetUp
        // and the next entry check sees it.
        SetSuperTournamentFatigueSource([this] { return fatigue; });
        History(false);
        // One ticket lets nation 0 pass the entry check by default; a test of the refusal sets the
        // count to 0 itself.
        host.owned[kStTicketItem] = 1;
    }
    void TearDown() override
    {
        // Both callbacks capture this fixture, which is destroyed after its test. Left installed,
        // they would point at a dead object when the next test reaches them.
        SetSuperTournamentRoomSwitch(nullptr);
        SetSuperTournamentFatigueSource(nullptr);
        // The history is a singleton and outlives the fixture, so an entry left here would shift
        // the current stage of a later test.
        History(false);
        LobbySuite::TearDown();
    }
    // An empty history, or one entry {stage, won}.
    static void History(bool entry, std::uint32_t stage = 0, bool won = false)
    {
        // Replaces the whole list instead of adding to it, so the entry written here is also the
        // latest one, from which the current stage is read.
        OBSuperTournamentHistories* h = OBSuperTournamentHistories::GetInstance();
        h->m_list.RemoveAll();
        h->m_values[0] = h->m_values[1] = 0;
        if (!entry)
            return;
        OBSuperTournamentHistory e;
        e.c = stage;
        // A win is marked by a non-empty name. The current stage is then one past the entry: stage
        // 1 won gives 2, the semi-final, while stage 1 not won stays 1.
        if (won)
            e.name[0] = u'W';
        h->m_list.AddTail(e);
    }
    // The first popup of type T under the root, or null when there is none; the tests use the null
    // to prove that a popup has closed.
    template <class T>
    T* Open()
    {
        return pm->GetRoot()->GetNthDescendant<T>(0, true);
    }
    // Walks the matching popups by index until the lookup returns null and adds 1 for each whose
    // kind matches. Counting by kind tells an offer from the popup it replaces, as both have the
    // same class.
    int Count(int kind)
    {
        int n = 0;
        for (int i = 0; auto* p = pm->GetRoot()->GetNthDescendant<CSuperTournamentMatchingPopup>(i, true); ++i)
            n += p->Kind() == kind;
        return n;
    }

    // Goes up once per accepted match, so 0 proves that no room was entered.
    int roomSwitches = 0;
    float fatigue = 1.0f;
};

} // namespace

TEST_F(SuperTournament, TheWelcomePopupTellsEachEditionAndTheStageUnderWay)
{
    // The intro and question are fragments searched for in the shown text, not whole texts.
    struct Case {
        char const* name;
        int nation;
        bool history;
        char16_t const* intro;
        char16_t const* question;
    } const cases[] = {
        {"ticket edition, new", 0, false, u"슈퍼 토너먼트 티켓을 소지해야만", u"슈퍼 토너먼트에 입장하시겠습니까?"},
        {"fee edition, new", 3, false, u"참가비용을 지불해야", u"참가비용 10000LP를"},
        {"under way: the semi-final", 0, true, u"슈퍼 토너먼트에 오신 것을 환영합니다!", u"현재  준결승 경기를"},
    };
    for (Case const& c : cases) {
        host.nation = c.nation;
        // The third row needs a stage under way: entry 1, won, makes the current stage 2, which
        // the question names as the semi-final. For the other rows the stage arguments are ignored
        // and the list stays empty.
        History(c.history, 1, true);
        // Cleared in each row, so the 1 expected below must come from this opening and not from
        // the row before.
        TournamentMatchingPopupFlag() = 0;
        ASSERT_TRUE(OpenSuperTournamentPopup()) << c.name;
        EXPECT_EQ(TournamentMatchingPopupFlag(), 1) << c.name << ": a room could open its matching popup over the welcome";
        auto* p = Open<CSuperTournamentPopup>();
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_TRUE(Has(Text(p, CSuperTournamentPopup::kIntro), c.intro)) << c.name;
        EXPECT_TRUE(Has(Text(p, CSuperTournamentPopup::kQuestion), c.question)) << c.name;
        Click(p, CSuperTournamentPopup::kClose);
        EXPECT_EQ(Open<CSuperTournamentPopup>(), nullptr) << c.name;
    }
}

TEST_F(SuperTournament, EnterChecksTheTicketOrFeeTheSquadAndFatigueBeforeItSearches)
{
    // Each refusal row fails one check and meets the others that apply to its nation. The pairs
    // sit on the limits: 9999 LP is refused and 10000 enters; a factor of 0.9 stops nation 1,
    // while 0.5 does not stop nation 3.
    struct Case {
        char const* name;
        int nation;
        std::int64_t tickets;
        std::uint32_t lp;
        bool squad;
        int quickStart;
        float fatigue;
        char16_t const* box;  // null: the search starts
        bool quickStartPopup;
    } const cases[] = {
        {"no ticket", 0, 0, 0, true, 0, 1.0f, u"슈퍼 토너먼트 티켓을 보유해야만 입장하실 수 있습니다.", false},
        {"LP one short of the fee", 3, 0, 9999, true, 0, 1.0f, u"보유중인 LP가 부족하여", false},
        {"a squad short, no quick start", 0, 1, 0, false, 0, 1.0f, u"선수가 부족하여", false},
        {"a squad short, quick start on", 0, 1, 0, false, 1, 1.0f, nullptr, true},
        {"fatigue in nation 1", 1, 0, 10000, true, 0, 0.9f, u"피로도가 적용되어 슈퍼 토너먼트에", false},
        {"ticket edition, all well", 0, 1, 0, true, 0, 1.0f, nullptr, false},
        {"fee edition at the fee exactly", 3, 0, 10000, true, 0, 0.5f, nullptr, false},
    };
    for (Case const& c : cases) {
        host.nation = c.nation;
        host.owned[kStTicketItem] = c.tickets;
        host.lp = c.lp;
        host.squadOk = c.squad;
        host.features[kStQuickStartFeature] = c.quickStart;
        // The host collects boxes and opened popups, so both lists are emptied to make the counts
        // below belong to this row.
        host.boxes.clear();
        host.opened.clear();
        fatigue = c.fatigue;
        // Requests pile up on the connection across rows, so the row is judged by the difference,
        // not by the total.
        const int before = Sent(kSuperTournamentRequest);
        ASSERT_TRUE(OpenSuperTournamentPopup()) << c.name;
        int shownKind = -1;
        // Queued before the click on enter, because a successful entry runs the "applied" popup
        // modally inside that click, which returns after this step has pressed OK.
        loop.Then([&] {
            auto* m = Open<CSuperTournamentMatchingPopup>();
            ASSERT_NE(m, nullptr);
            shownKind = m->Kind();
            Click(m, CSuperTournamentMatchingPopup::kOk);
        });
        Click(Open<CSuperTournamentPopup>(), CSuperTournamentPopup::kEnter);
        EXPECT_EQ(Open<CSuperTournamentPopup>(), nullptr) << c.name << ": the popup closes";
        // The quick-start row shows no box either, yet it opens another popup instead of
        // searching, so a null box alone does not mean that a search began.
        const bool searched = !c.box && !c.quickStartPopup;
        EXPECT_EQ(Sent(kSuperTournamentRequest) - before, searched ? 1 : 0) << c.name;
        EXPECT_EQ(SuperTournamentSearching(), searched) << c.name;
        if (c.box) {
            ASSERT_EQ(host.boxes.size(), 1u) << c.name;
            EXPECT_TRUE(Has(host.boxes[0], c.box)) << c.name;
        }
        EXPECT_EQ(!host.opened.empty(), c.quickStartPopup) << c.name;
        if (searched) {
            EXPECT_EQ(shownKind, CSuperTournamentMatchingPopup::kApplied) << c.name;
            const std::vector<std::uint8_t> body = LastBody(kSuperTournamentRequest);
            // The nine bytes compared below are kind 3, sub-code 0, the stage (0 with an empty
            // history), two zeros and the 1. The other 16 hold the three zeros and the local
            // address, which differs between machines, so they are covered by the length alone.
            ASSERT_EQ(body.size(), 25u) << c.name;
            EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + 9),
                      (std::vector<std::uint8_t> {3, 0, 0, 0, 0, 0, 0, 0, 1}))
                << c.name;
        } else {
            // Without a search no loop took the queued step. Left in the script, it would run in a
            // later row's loop and write to this row's variables.
            loop.script.clear();
        }
        SetSuperTournamentSearching(false);
    }
}

TEST_F(SuperTournament, EachMatchingKindShowsItsTextAndButtons)
{
    // With cancel hidden, OK stands at x 134; when both buttons show, it moves to 174. The empty
    // history from SetUp makes the stage 0, hence the round of 16 in the texts of kinds 0 and 2.
    struct Case {
        int kind;
        char16_t const* text;
        bool cancel;
        char16_t const* cancelText;
        int okX;
        bool countdown;
    } const cases[] = {
        {0, u"슈퍼 토너먼트  16강전에 참여 신청하였습니다.", false, nullptr, 134, false},
        {1, u"참가 신청 중입니다.", true, u"참가취소", 174, false},
        {2, u"슈퍼 토너먼트  16강전 경기를 시작합니다.", true, u"경기취소", 174, true},
        {3, u"상대방이 경기참여를 거절하여", false, nullptr, 134, false},
        {4, u"상대방과의 접속이 원활하지 않아", false, nullptr, 134, false},
    };
    for (Case const& c : cases) {
        // Created directly and not through the opener, so no modal loop runs and no answer is
        // acted on; the test has to close the popup itself.
        ZRef<CSuperTournamentMatchingPopup> p = new CSuperTournamentMatchingPopup(c.kind);
        ASSERT_TRUE(p->Create()) << c.kind;
        EXPECT_TRUE(Has(Text(p.get(), CSuperTournamentMatchingPopup::kMessage), c.text)) << c.kind;
        EXPECT_EQ(p->GetChildByIndex(CSuperTournamentMatchingPopup::kCancel)->IsVisible(), c.cancel) << c.kind;
        if (c.cancelText)
            EXPECT_EQ(Text(p.get(), CSuperTournamentMatchingPopup::kCancel), c.cancelText) << c.kind;
        EXPECT_EQ(p->GetChildByIndex(CSuperTournamentMatchingPopup::kOk)->GetRect().left, c.okX) << c.kind;
        EXPECT_EQ(p->GetChildByIndex(CSuperTournamentMatchingPopup::kCountdown)->IsVisible(), c.countdown) << c.kind;
        p->KillTimer(-1);
        p->Close();
    }
}

TEST_F(SuperTournament, TheOfferCountsDownFromThirtyAndDeclinesOnceAtZero)
{
    SetSuperTournamentSearching(true);
    // The start lies 4096 ms before the 32-bit wrap. The ninth step of 500 ms takes the clock to
    // 404, so a plain comparison of times would fail, while the unsigned difference still gives
    // 4500.
    host.ms = 0xFFFFF000u;  // the tick count wraps during the offer
    const std::uint32_t start = host.ms;
    std::vector<std::u16string> shown;
    int result = 0;
    auto* step = &loop;
    // One step of the offer: read the countdown, advance the clock by half a second and call the
    // timer handler directly, so no real time passes.
    std::function<void()> tick = [&] {
        auto* p = Open<CSuperTournamentMatchingPopup>();
        ASSERT_NE(p, nullptr);
        const std::u16string t = Text(p, CSuperTournamentMatchingPopup::kCountdown);
        // Two steps fall into each second, so a repeated text is skipped: 60 steps leave 30
        // different texts. The text is read before the clock moves, which makes 30 the first one
        // and 1 the last, read at 29500 ms.
        if (shown.empty() || shown.back() != t)
            shown.push_back(t);
        host.ms += 500;
        p->OnTimer(kStOfferTimer, 0);
        // Queues itself again while the popup still waits. At 30000 ms the offer has ended its
        // loop, and one more step would find no popup.
        if (p->IsInModalLoop())
            step->Then(tick);
    };
    loop.Then(tick);
    result = OpenSuperTournamentMatchingPopup(CSuperTournamentMatchingPopup::kFound);
    // A timed-out offer ends with -1, which is no button's number, so it cannot be taken for OK
    // (6) or cancel (7).
    EXPECT_EQ(result, -1);
    EXPECT_EQ(host.ms - start, 30000u) << "the offer ends at 30 s, not before";
    ASSERT_EQ(shown.size(), 30u) << "30, 29, ... 1 while it runs";
    EXPECT_EQ(shown.front(), u"남은시간 :  30초");
    EXPECT_EQ(shown.back(), u"남은시간 :  1초");
    EXPECT_EQ(Sent(54), 1) << "declined exactly once";
    EXPECT_FALSE(SuperTournamentSearching());
    EXPECT_EQ(roomSwitches, 0);
    EXPECT_EQ(Open<CSuperTournamentMatchingPopup>(), nullptr);
}

TEST_F(SuperTournament, TheAnswersToTheMatchingPopupsSendWhatTheyMean)
{
    // An entry at stage 1 that was not won keeps the current stage at 1, which is the third byte
    // of the requests expected below.
    History(true, 1, false);
    // Withdrawing an application sends sub-code 1 of request 78, while turning down a found match
    // sends 54 and no 78. An opponent's refusal sends both 54 and a new search with sub-code 0, so
    // the flag is on again afterwards.
    struct Case {
        char const* name;
        int kind;
        int button;
        int room;
        int leave;
        std::vector<std::uint8_t> search;  // the last 78, empty: none
        bool searching;
    } const cases[] = {
        {"match found, OK: the room", 2, 6, 1, 0, {}, false},
        {"match found, cancel: declined", 2, 7, 0, 1, {}, false},
        {"applying, cancel: withdrawn", 1, 7, 0, 0, {3, 1, 1, 0, 0, 0}, false},
        {"applying, OK: the search goes on", 1, 6, 0, 0, {}, true},
        {"declined by the opponent, OK: out and search again", 3, 6, 0, 1, {3, 0, 1, 0, 0, 0}, true},
    };
    for (Case const& c : cases) {
        SetSuperTournamentSearching(true);
        roomSwitches = 0;
        // Emptied for each row, so the counts below are totals for one answer.
        connection.sent.clear();
        loop.Then([&] { Click(Open<CSuperTournamentMatchingPopup>(), c.button); });
        // The dialog's result is the number of the clicked button, so the expected value is the
        // button itself.
        EXPECT_EQ(OpenSuperTournamentMatchingPopup(c.kind), c.button) << c.name;
        EXPECT_EQ(roomSwitches, c.room) << c.name;
        EXPECT_EQ(Sent(54), c.leave) << c.name;
        if (c.search.empty()) {
            EXPECT_EQ(Sent(kSuperTournamentRequest), 0) << c.name;
        } else {
            const std::vector<std::uint8_t> b = LastBody(kSuperTournamentRequest);
            ASSERT_GE(b.size(), 6u) << c.name;
            EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 6), c.search) << c.name;
        }
        EXPECT_EQ(SuperTournamentSearching(), c.searching) << c.name;
        EXPECT_EQ(Open<CSuperTournamentMatchingPopup>(), nullptr) << c.name;
    }
}

// The match found arrives while the "applied" popup runs its loop: that
// popup is replaced, and the offer runs a loop of its own to its answer. The
// loop here keeps its end request until a run takes it, as the
// application's escape event does.
TEST_F(SuperTournament, AnOfferReplacingAPopupInsideItsLoopRunsToItsOwnAnswer)
{
    // Takes the place of the fixture's loop for this test, so its steps go into its own queue and
    // not into the fixture's script.
    EscapeModalLoop escapeLoop;
    escapeLoop.Install();
    std::deque<std::function<void()>>& steps = escapeLoop.steps;
    SetSuperTournamentSearching(true);
    int offer = 0;
    // Runs inside the loop of the "applied" popup. Opening the offer here starts a second loop
    // within the first, and that inner loop takes the next step, so this call returns once the
    // offer is answered.
    steps.push_back([&] {
        ASSERT_EQ(Count(CSuperTournamentMatchingPopup::kApplied), 1);
        CloseSuperTournamentMatchingPopup();
        EXPECT_EQ(Count(CSuperTournamentMatchingPopup::kApplied), 0) << "hidden at once";
        offer = OpenSuperTournamentMatchingPopup(CSuperTournamentMatchingPopup::kFound);
    });
    steps.push_back([&] {
        ASSERT_EQ(Count(CSuperTournamentMatchingPopup::kFound), 1) << "the offer is up and waits";
        Click(Open<CSuperTournamentMatchingPopup>(), CSuperTournamentMatchingPopup::kOk);
    });
    const int applied = OpenSuperTournamentMatchingPopup(CSuperTournamentMatchingPopup::kApplied);
    EXPECT_EQ(offer, CSuperTournamentMatchingPopup::kOk) << "the offer's own answer";
    // The order is: applied opens, the first step closes it and opens the offer, the second step
    // presses OK, the offer returns 6, and then the outer call returns -1. An end request taken by
    // the wrong loop would end the offer without its answer.
    EXPECT_EQ(applied, -1) << "the replaced popup ends after the offer";
    EXPECT_EQ(roomSwitches, 1);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CSuperTournamentMatchingPopup>(false), 0);
    // Puts the fixture's loop back, because the one installed above is a local object that ends
    // with this test.
    loop.InstallModalLoop();
}

TEST_F(SuperTournament, TheLoserPopupOffersTheChoiceOfTheStageBefore)
{
    OBItemInfo known;
    // The first candidate of the loser at stage 2 is the one code added to the shop, which lets
    // one drawn and one undrawn candidate be compared in the same list.
    known.key = 330802;
    known.name = ZXStringW(u"훈련 카드");
    known.iconName = ZXStringW(u"train");
    CShop::GetInstance()->AddItemInfo(known);
    // A loser at stage n chooses from result n - 1: stage 2 gets the items of result 1 and stage 3
    // those of result 2. Stage 0 has no result before it. Stage 4 offers nothing, although result
    // 3 has items, which the final winner's popup offers. Nation 3 plays the fee edition and has
    // no choice.
    struct Case {
        int nation;
        int stage;
        std::vector<std::uint32_t> choice;  // empty: no choice
    } const cases[] = {
        {0, 0, {}},
        {0, 2, {330802, 331202, 550201}},
        {0, 3, {300201, 610801, 550101}},
        {0, 4, {}},
        {3, 2, {}},
    };
    for (Case const& c : cases) {
        host.nation = c.nation;
        ASSERT_TRUE(OpenSuperTournamentLoserPopup(c.stage));
        auto* p = Open<CSuperTournamentLoserPopup>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Text(p, 1), u"슈퍼 토너먼트가 종료되었습니다.");
        EXPECT_EQ(Text(p, 2), u"최종성적  " + (c.stage < 4 ? SuperTournamentStageName(c.stage) : u""))
            << "a stage outside 0 to 3 names none";
        // The choice opens from this click, so it is looked up after the loser's popup has gone.
        Click(p, CSuperTournamentLoserPopup::kOk);
        EXPECT_EQ(Open<CSuperTournamentLoserPopup>(), nullptr);
        auto* choice = Open<CSuperTournamentRewardSelectPopup>();
        ASSERT_EQ(choice != nullptr, !c.choice.empty()) << c.nation << "/" << c.stage;
        if (!choice)
            continue;
        auto* list = choice->GetChild<TSelectCandidateList<SSuperTournamentRewardInfo>>(kCandidateList);
        ASSERT_NE(list, nullptr);
        std::vector<std::uint32_t> codes;
        for (int i = 0; i < list->Items().GetCount(); ++i)
            codes.push_back(list->Items()[i]->code);
        EXPECT_EQ(codes, c.choice);
        // The known item is drawn; the unknown ones keep the layout's picture.
        CPane* first = list->GetChildByIndex(0)->GetChildByIndex(1);
        // At stage 3 the first code is 300201, which was not added to the shop, so its tooltip
        // stays empty.
        EXPECT_EQ(first->GetTooltipText(), c.stage == 2 ? u"훈련 카드 1개" : u"");
        EXPECT_EQ(list->GetChildByIndex(1)->GetChildByIndex(1)->GetTooltipText(), u"");
        // Closed by hand, or the next row's lookup would find this choice and take it for its own.
        choice->Close();
    }
}

TEST_F(SuperTournament, TheChoiceSendsOneCandidateAndOnlyOnceOneIsChosen)
{
    // The title follows the history and not the result passed to the opener: latest value 2 gives
    // name entry 6, the semi-final reached, though the items are those of result 1.
    History(true, 2, false);
    ASSERT_TRUE(OpenSuperTournamentRewardSelect(1));
    auto* p = Open<CSuperTournamentRewardSelectPopup>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Text(p, kCandidateTitle), u"4강진출하여 아이템을 획득합니다.")
        << "the stage-name entry at 4 + the latest value";
    std::u16string notice;
    // Confirming without a selection shows a modal box inside the click, so the step that reads
    // and dismisses it must be queued first.
    loop.Then([&] {
        auto* box = pm->GetRoot()->GetNthDescendant<COBMsgModalDlg>(0, true);
        ASSERT_NE(box, nullptr);
        notice = ChildText(box, kMsgText);
        box->EndDialog(kMsgButton2);
    });
    Click(p, kCandidateConfirm);
    EXPECT_EQ(notice, kChooseCandidateFirst);
    EXPECT_EQ(Sent(kCandidateChoiceMessage), 0) << "nothing chosen: nothing sent";
    EXPECT_NE(Open<CSuperTournamentRewardSelectPopup>(), nullptr) << "the popup stays";
    // Picks the third candidate, index 2, the number that the choice message carries after its
    // kind byte.
    p->GetChild<TSelectCandidateList<SSuperTournamentRewardInfo>>(kCandidateList)->SelectItem(2, 0, 0);
    Click(p, kCandidateConfirm);
    // The choice goes straight to the client socket (126 {1, 2}); the
    // popup closes.
    EXPECT_EQ(Open<CSuperTournamentRewardSelectPopup>(), nullptr);
    EXPECT_FALSE(OpenSuperTournamentRewardSelect(4)) << "a result outside 0 to 3 has no choice";
    EXPECT_FALSE(OpenSuperTournamentRewardSelect(-1));
}

TEST_F(SuperTournament, TheFinalWinnerPopupNamesThePrizeOrOpensTheChampionsChoice)
{
    for (int nation : {0, 3}) {
        host.nation = nation;
        ASSERT_TRUE(OpenSuperTournamentFinalWinnerPopup());
        auto* p = Open<CSuperTournamentFinalWinnerPopup>();
        ASSERT_NE(p, nullptr);
        // The prize text belongs to the fee edition and names the last entry of the prize table,
        // 80000. Nation 0 gets the congratulation alone, and its reward follows as a choice after
        // OK.
        EXPECT_EQ(Text(p, 3), nation == 0 ? std::u16string(u"축하합니다!!")
                                          : u"축하합니다!!\n우승 상금  80000LP를 획득하셨습니다.");
        Click(p, CSuperTournamentFinalWinnerPopup::kOk);
        auto* choice = Open<CSuperTournamentRewardSelectPopup>();
        ASSERT_EQ(choice != nullptr, nation == 0);
        if (choice) {
            EXPECT_EQ(choice->GetChild<TSelectCandidateList<SSuperTournamentRewardInfo>>(kCandidateList)->Items()[0]->code,
                      610701u);
            choice->Close();
        }
    }
}

TEST_F(SuperTournament, TheRewardListsShowBothEditionsTables)
{
    host.nation = 0;
    ASSERT_TRUE(OpenSuperTournamentRewardList());
    auto* items = Open<CSuperTournamentRewardPopup00>();
    ASSERT_NE(items, nullptr);
    auto* rows = items->GetChild<CSuperTournamentRewardPopup00list>(CSuperTournamentRewardPopup00::kList);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->Items().GetCount(), 4);
    EXPECT_EQ(Text(rows->GetChildByIndex(0), 0), u"8강진출");
    EXPECT_EQ(Text(rows->GetChildByIndex(3), 0), u"우승");
    // Row 3 is the champion's, and its first item is the same code that the final winner's choice
    // offers first.
    EXPECT_EQ(rows->Items()[3]->items[0], 610701u);
    Click(items, CSuperTournamentRewardPopup00::kOk);
    EXPECT_EQ(Open<CSuperTournamentRewardPopup00>(), nullptr);

    // Any nation other than 0 gets the LP list; 2 is used here to show that the edition does not
    // hang on nation 3, which the other tests use.
    host.nation = 2;
    ASSERT_TRUE(OpenSuperTournamentRewardList());
    auto* prizes = Open<CSuperTournamentRewardPopup01>();
    ASSERT_NE(prizes, nullptr);
    auto* list = prizes->GetChild<CSuperTournamentRewardPopup01list>(CSuperTournamentRewardPopup01::kList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Text(list->GetChildByIndex(0), 1), u"15,000");
    EXPECT_EQ(Text(list->GetChildByIndex(3), 1), u"80,000");
    Click(prizes, CSuperTournamentRewardPopup01::kOk);

    // The tables are also read directly at their edges: 0 is the first result, and both 4 and -1
    // fall outside, giving an empty list or a prize of 0 instead of a read past the table.
    EXPECT_EQ(SuperTournamentRewardItems(0), (std::vector<std::uint32_t> {310202, 320102, 550301}));
    EXPECT_TRUE(SuperTournamentRewardItems(4).empty());
    EXPECT_EQ(SuperTournamentPrize(2), 50000);
    EXPECT_EQ(SuperTournamentPrize(4), 0);
    EXPECT_EQ(SuperTournamentPrize(-1), 0);
}

TEST_F(SuperTournament, TheMenuReopensTheApplyingPopupOnlyWhileSearching)
{
    for (bool searching : {false, true}) {
        SetSuperTournamentSearching(searching);
        int kind = -1;
        loop.Then([&] { Click(Open<CSuperTournamentMenuPopup>(), CSuperTournamentMenuPopup::kApplying); });
        // While searching, the menu's click opens the "already applied" popup, which runs a loop
        // of its own and needs a second answer. Without a search nothing would take that step, so
        // it is not queued.
        if (searching)
            loop.Then([&] {
                kind = Open<CSuperTournamentMatchingPopup>()->Kind();
                Click(Open<CSuperTournamentMatchingPopup>(), CSuperTournamentMatchingPopup::kOk);
            });
        ASSERT_TRUE(OpenSuperTournamentMenuPopup());
        EXPECT_EQ(kind, searching ? 1 : -1);
        EXPECT_EQ(Open<CSuperTournamentMenuPopup>(), nullptr);
        // An empty script proves that each queued step found its loop, so neither popup was
        // skipped.
        EXPECT_TRUE(loop.script.empty());
    }
}

TEST_F(SuperTournament, TheRequestsDecodeWithPythonsStruct)
{
    // Stage 1 won makes both requests below carry stage 2.
    History(true, 1, true);
    StartSuperTournamentSearch(nullptr);
    // Cancelling the "already applied" popup sends the withdrawal, sub-code 1, so the connection
    // holds both 78 requests that the check looks for.
    loop.Then([&] { Click(Open<CSuperTournamentMatchingPopup>(), CSuperTournamentMatchingPopup::kCancel); });
    OpenSuperTournamentMatchingPopup(CSuperTournamentMatchingPopup::kAlreadyApplied);
    EXPECT_EQ(RunTournamentBodyCheck(connection, "78/3/0 78/3/1"), 0);
    // The choice message does not pass through this connection, so its body is given as a log
    // line: kind 01, then candidate 2 as four bytes, low byte first.
    EXPECT_EQ(RunTournamentBodyCheck(connection, "126", "  [testserver] [super] body 126: 0102000000"), 0);
    // The last two calls must fail; they show that the checker reports an absent request and a bad
    // value and does not accept whatever it is given. In the second body the stage byte is 07.
    EXPECT_NE(RunTournamentBodyCheck(connection, "78/3/2"), 0) << "no prize was taken";
    EXPECT_NE(RunTournamentBodyCheck(connection, "", "  [testserver] [super] body 78: 0300070000000000"), 0)
        << "a stage outside 0 to 3";
}

TEST_F(SuperTournament, LeavingTheLobbyWhileSearchingShowsTheApplyingPopupInstead)
{
    SetSuperTournamentSearching(true);
    int kind = -1;
    loop.Then([&] {
        kind = Open<CSuperTournamentMatchingPopup>()->Kind();
        Click(Open<CSuperTournamentMatchingPopup>(), CSuperTournamentMatchingPopup::kOk);
    });
    // The popup is answered inside this call. A result of 0 keeps the caller in the lobby, and
    // since OK does not withdraw the application, the search is still on afterwards.
    EXPECT_EQ(CheckPendingInvites(0), 0) << "the caller stays";
    EXPECT_EQ(kind, CSuperTournamentMatchingPopup::kAlreadyApplied);
    EXPECT_TRUE(SuperTournamentSearching());
    // With the flag off the same call returns 1 and needs no queued step, which shows that the
    // search alone held the caller back.
    SetSuperTournamentSearching(false);
    EXPECT_EQ(CheckPendingInvites(0), 1);
}
