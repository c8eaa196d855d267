// The open dialogs on the sample layouts under a fake clock: the roll's
// schedule, the effect and bonus animations before it, 179 after it, 12
// from the reporting variant, the next-card action and the share button;
// the large face's kind frame, band and stats; the player detail dialogs;
// the random item confirmation.
#include "client/screens/cards/cardopendialog.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"
#include "client/screens/cards/cardopen.h"
#include "client/screens/squad/playerhistory.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/sharebox.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "client/handlers/rewardmessages.h"
#include "tools/testserver/cards/cardscreen.h"
#include "tools/testserver/lobby/mainbarmessages.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The fake clock in milliseconds. It stands at namespace level because the timer manager takes a
// plain function pointer, which cannot capture fixture state. SetUp puts it back to 1000 and
// RunUntil moves it on.
int g_now = 0;
int FakeNow() { return g_now; }

// What a short Python run of the roll rule gives (value from 1: interval
// max(30, v // 10000), the roll ends once it passes 850, v = max(3, v *
// 4 // 3) after each step): 54 steps over 3781 ms.
constexpr int kOracleRollSteps = 54, kOracleRollMs = 3781;

// A click on a direct child's button, as the child reports it.
void ClickChild(CPane* dialog, int child)
{
    // The handler is called directly with a one-step path, so a click here does not test whether
    // the button is visible. Tests that care about that must check it themselves.
    ZRef<CPaneID> id = CPaneID::Make({child});
    dialog->OnChildBtnClicked(id.get(), 0);
}

// Builds the world in dependency order: clock, layouts, pane root, timers, data, then the
// connection and share seams. The seams and the connection point into the fixture object, so
// TearDown has to detach them before the fixture goes away.
class cards_OpenDialogs : public GraphSuite {
protected:
    void SetUp() override
    {
        g_now = 1000;
        // The clock is replaced before the timer manager is first fetched below, so the test's
        // timers run on fake time only.
        CTimerMan::SetClock(&FakeNow);
        std::map<std::string, std::string> files = SampleLayoutFiles(false);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        // A fatal failure here skips the test body, but TearDown still runs, so TearDown has to
        // cope with data that was never created.
        ASSERT_TRUE(pm->CreateRoot());
        CTimerMan::GetInstance();
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // 1 a plain player, 2 legendary, 3 world eleven, all of team 7.
        data->m_teams.SetAt(7, OBTeam {});
        for (int i = 1; i <= 3; ++i) {
            OBPlayer p;
            p.lastName = ZXStringW(u"김");
            p.firstName = ZXStringW(u"민수");
            p.displayName = ZXStringW(u"김민수");
            // This value selects the form ShowPlayerDetailGraph opens: 3 gives player 2 the
            // legendary dialog, 4 gives player 3 the world-eleven one, and 0 leaves player 1 with
            // the plain one.
            p.playerClass = i == 2 ? 3 : i == 3 ? 4 : 0;
            p.height = 181;
            OBPlayerVarAttrAndPosition b {};
            b.block.preferredPosition = 20;
            // Each attribute gets its own value, from 60 at index 0 to 82 at index 22, so a
            // shifted or wrongly scaled copy shows up in the checks of the first and last entry.
            for (int a = 0; a < 23; ++a) b.block.attr[a] = static_cast<std::int16_t>(60 + a);
            p.blocks.SetAt(7, b);
            data->m_players.SetAt(i, p);
        }
        // Ids and texts go into separate lists, so an id and its text must be added at the same
        // position.
        data->m_legendaryIds.Add(2);
        data->m_legendaryTexts.Add(ZXStringW(u"전설의 선수 이야기"));
        data->m_worldElevenIds.Add(3);
        data->m_worldElevenTexts.Add(ZXStringW(u"월드 일레븐 이야기"));
        SetClientConnectionForTesting(&sent);
        // The seams read feature and account at the moment they are called, so a test can change
        // both between two dialogs. At most one feature counts as on, and the default 0 turns on
        // neither sharing feature.
        SetShareBoxSeam({[this](int f) { return f == feature; }, [this] { return account; }, [] {}, {}});
        // A fixed seed makes the rolled numbers repeat from run to run.
        SeedRandom(7);
    }
    void TearDown() override
    {
        // The installed functions hold this fixture's address and must not outlive it.
        SetShareBoxSeam({});
        SetClientConnectionForTesting(nullptr);
        // The counts live in a singleton and one test sets them, so they are zeroed to keep the
        // tests independent of their order.
        std::fill(std::begin(CMyInfo::GetInstance()->m_questionCardCounts), std::end(CMyInfo::GetInstance()->m_questionCardCounts), 0u);
        // The panes go first, while the data, the clock and the layouts they were built on still
        // exist. Those follow afterwards.
        DeletePaneSingletons();
        data.reset();
        CTimerMan::SetClock(nullptr);
        region.reset();
    }
    // Ticks the timers one millisecond at a time until the predicate holds
    // or the bound passes; the milliseconds it took, -1 when it never held.
    template <class F>
    int RunUntil(F done, int boundMs)
    {
        // The timers are ticked before the predicate is asked, and both happen once at 0 ms. On
        // success the clock stays on the hit, so a following call starts at that same millisecond:
        // a hit at 1030 after a start at 1000 returns 30. The bound is inclusive.
        const int start = g_now;
        for (; g_now - start <= boundMs; ++g_now) {
            CTimerMan::GetInstance()->Tick();
            if (done())
                return g_now - start;
        }
        return -1;
    }
    int Count(WORD id) const
    {
        int n = 0;
        // The comparison adds 0 or 1. The count covers everything since the recorder was last
        // cleared, so a test looping over several dialogs must clear it in between.
        for (auto const& s : sent.sent) n += s.id == id;
        return n;
    }
    static SCard Card(std::uint32_t player, std::uint32_t grade, std::uint32_t kind = 0)
    {
        SCard c;
        c.cardId = 9100;
        c.cardSerial = 1;
        c.playerId = player;
        c.grade = grade;
        c.kind = kind;
        return c;
    }
    // A child that does not exist counts as not visible. EXPECT_FALSE therefore also passes when
    // the layout lacks the child, while EXPECT_TRUE proves that it is there and shown.
    static bool Visible(CPane* p, int child) { return p->GetChildByIndex(child) && p->GetChildByIndex(child)->IsVisible(); }

    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    CSentRecorder sent;
    int feature = 0;
    std::u16string account;
};

TEST_F(cards_OpenDialogs, TheRollKeepsThePythonScheduleAndSends179Once)
{
    // The reference keeps the dialog object alive after it closes, so its state can still be read
    // then.
    ZRef<CCardOpenDetailDlg> d = new CCardOpenDetailDlg();
    // With no effect record there is nothing to play first, so the roll starts from Open itself.
    ASSERT_TRUE(d->Open(2, nullptr, Card(1, 4)));
    for (int child = CCardOpenDetailDlg::kEffectFirst; child <= CCardOpenDetailDlg::kBonusImage; ++child)
        EXPECT_FALSE(Visible(d.get(), child)) << "no effect record: child " << child << " hidden";
    EXPECT_FALSE(Visible(d.get(), CCardOpenDetailDlg::kConfirm));
    EXPECT_TRUE(Visible(d->Detail(), CCardOpenDetailDlg::kStatusLine)) << "the status line while rolling";
    // The cast gives null when the layout holds another control type at this place, and the
    // assertion stops the test before the text is read.
    auto* number = dynamic_cast<CTxtCtrl*>(d->Detail()->RollingText());
    ASSERT_NE(number, nullptr);
    int steps = 0;
    std::u16string last = number->GetText();
    // The check for 179 has to come first. The tick that sends it also writes the card's real
    // total, which would otherwise be counted as a 55th step and might fall outside 1000 to 2276.
    const int ms = RunUntil(
        [&] {
            // The last tick writes the card's own total: no roll step.
            if (Count(kRollDoneMessage) > 0)
                return true;
            if (number->GetText() != last) {
                const int n = ScanInt(number->GetText());
                EXPECT_GE(n, 1000);
                EXPECT_LE(n, 2276);
                EXPECT_NE(number->GetText(), last) << "a new number differs from the one shown";
                last = number->GetText();
                ++steps;
            }
            return false;
        },
        10000);
    // The first step falls on the tick at 0 ms. The 43 values from 1 to 275296 each wait the 30 ms
    // minimum, 1290 ms together; the next 11 wait 36 to 651 ms, 2491 together. That makes 3781 ms,
    // when value 8690869 gives 869, passes 850 and ends the roll.
    EXPECT_EQ(ms, kOracleRollMs);
    EXPECT_EQ(steps, kOracleRollSteps);
    EXPECT_TRUE(d->Rolled());
    EXPECT_TRUE(Visible(d.get(), CCardOpenDetailDlg::kConfirm)) << "confirm after the roll";
    EXPECT_FALSE(Visible(d.get(), CCardOpenDetailDlg::kShare)) << "features 48 and 21 off: no share";
    // The predicate never holds, so this only lets two more seconds pass, in which a timer left
    // running would send a second 179.
    RunUntil([] { return false; }, 2000);
    EXPECT_EQ(Count(kRollDoneMessage), 1) << "one 179 per roll, with an empty body";
    EXPECT_TRUE(sent.sent.back().fields.empty());
    // The card's face shows the player with his price band.
    EXPECT_EQ(d->Detail()->Player(), 1u);
    EXPECT_TRUE(Visible(d->Detail(), PCardOpenDetail::kBand));
    d->Close();
}

TEST(cards_Roll, TheTickRuleAtItsBounds)
{
    // The rows sit on the edges of the rule. From 1, 1 * 4 / 3 is still 1 in whole numbers, so the
    // minimum of 3 is what gets the roll moving. 300000 is the last round value on the 30 ms
    // floor, while 400000 gives 40. 8500000 gives exactly 850 and still steps, 8510000 gives 851
    // and ends, with the next value computed all the same.
    struct Case {
        std::uint32_t value;
        int interval;
        bool step;
        std::uint32_t next;
    } const cases[] = {
        {1, 30, true, 3},           {3, 30, true, 4},
        {300000, 30, true, 400000}, {400000, 40, true, 533333},
        {8500000, 850, true, 11333333}, {8510000, 851, false, 11346666},
    };
    for (Case const& c : cases) {
        const SRollTick t = NextRollTick(c.value);
        EXPECT_EQ(t.interval, c.interval) << c.value;
        EXPECT_EQ(t.step, c.step) << c.value;
        EXPECT_EQ(t.next, c.next) << c.value;
    }
    SeedRandom(11);
    // 999 and 2277 lie just outside the range, so they exclude nothing. 1000 and 2276 are its
    // ends, where avoiding the previous number could step out of the range, and 1638 is the
    // middle.
    for (int previous : {999, 1000, 1638, 2276, 2277})
        for (int i = 0; i < 200; ++i) {
            const int n = PickRollingNumber(previous);
            EXPECT_TRUE(n >= 1000 && n <= 2276 && n != previous) << previous << " gave " << n;
        }
}

TEST_F(cards_OpenDialogs, AKindEffectThenAGradeBonusRunBeforeTheRoll)
{
    // In field order: a kind effect is played, a grade bonus is played, the effect kind is 3 and
    // the bonus grade is 4.
    SCardOpenEffect effect {1, 1, 3, 4};
    ZRef<CCardOpenDetailDlg> d = new CCardOpenDetailDlg();
    ASSERT_TRUE(d->Open(6, &effect, Card(1, 4)));
    EXPECT_TRUE(Visible(d.get(), 7)) << "effect kind 3 shows child 7";
    EXPECT_TRUE(d->Detail()->Prefilled());
    // The kind effect: 32 frames 30 ms apart, ended by the 33rd tick.
    EXPECT_EQ(RunUntil([&] { return Visible(d.get(), CCardOpenDetailDlg::kBonusImage); }, 5000), 33 * 30);
    EXPECT_FALSE(Visible(d.get(), 7));
    EXPECT_EQ(d->Frame(), 1u) << "the ending tick counted frame 0: the bonus starts at frame 1";
    // The bonus: frames 1 to 17 and the tick that finds 18, then its label
    // for 500 ms and a 300 ms fade.
    EXPECT_EQ(RunUntil([&] { return Visible(d.get(), CCardOpenDetailDlg::kBonusLabel); }, 5000), 18 * 35);
    // Grades count from 0, so the label shows one more than the stored value.
    auto* label = d->GetChild<CBtnCtrl>(CCardOpenDetailDlg::kBonusLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), u"+5") << "bonus grade 4 is shown as +5";
    // The roll must not have begun while the label is up. From here 179 is due after 500 ms of
    // hold, 300 ms of fade, 1 ms to the next timer pass and 3781 ms of roll, 4582 ms in all.
    EXPECT_EQ(Count(kRollDoneMessage), 0);
    // The roll started inside a timer pass begins on the next one (1 ms on).
    EXPECT_EQ(RunUntil([&] { return Count(kRollDoneMessage) > 0; }, 10000), 500 + 300 + 1 + kOracleRollMs);
    d->Close();
}

TEST_F(cards_OpenDialogs, OnlyTheReportingVariantSends12WhenConfirmed)
{
    for (bool ex : {false, true}) {
        // Both variants write to the same recorder, so the first dialog's 179 is dropped before
        // the second one opens.
        sent.sent.clear();
        // Both are held through the base type, so the difference in what is sent rests on
        // OnConfirm being virtual.
        ZRef<CCardOpenDetailDlg> d = ex ? new CCardOpenDetailDlgEx() : new CCardOpenDetailDlg();
        ASSERT_TRUE(d->Open(8, nullptr, Card(1, 0)));
        RunUntil([&] { return d->Rolled(); }, 10000);
        ClickChild(d.get(), CCardOpenDetailDlg::kConfirm);
        EXPECT_EQ(Count(kOpenDialogClosed), ex ? 1 : 0) << ex;
        if (ex) {
            // The dialog keeps its index in one byte but sends it as four, low byte first, so 8
            // becomes 8, 0, 0, 0. The fields leave out the message id, unlike Wire, which starts
            // with it.
            EXPECT_EQ(sent.sent.back().fields, (std::vector<std::uint8_t> {8, 0, 0, 0})) << "u32 index";
        }
        EXPECT_FALSE(d->IsVisible()) << "confirm closes";
    }
}

TEST_F(cards_OpenDialogs, TheShareButtonFollowsTheFeatures)
{
    // The social feature shows the button only with an account name, and without the image. The
    // portal feature needs no account and shows both. An account alone, with no feature on, shows
    // nothing.
    struct Case {
        int feature;
        std::u16string account;
        bool button, image;
    } const cases[] = {
        {0, u"someone", false, false},
        {kShareSocialFeature, u"", false, false},
        {kShareSocialFeature, u"someone", true, false},
        {kSharePortalFeature, u"", true, true},
    };
    for (Case const& c : cases) {
        feature = c.feature;
        account = c.account;
        ZRef<CCardContinueOpenDetailDlg> d = new CCardContinueOpenDetailDlg();
        ASSERT_TRUE(d->Open(0, 0, Card(1, 2)));
        EXPECT_FALSE(Visible(d.get(), CCardContinueOpenDetailDlg::kShare)) << "hidden while rolling";
        RunUntil([&] { return d->Rolled(); }, 10000);
        EXPECT_EQ(Visible(d.get(), CCardContinueOpenDetailDlg::kShare), c.button) << c.feature;
        EXPECT_EQ(Visible(d.get(), CCardContinueOpenDetailDlg::kShareImage), c.image) << c.feature;
        d->Close();
    }
}

TEST_F(cards_OpenDialogs, TheNextCardIsAskedForOrRefusedWithABox)
{
    SetHeadlessBoxAnswering(true);
    std::vector<std::u16string> boxes;
    // Message boxes are answered with OK here instead of waiting for a user, and their texts are
    // kept. The responder holds boxes by reference, so it is removed at the end of the test.
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        boxes.emplace_back(text);
        return IDOK;
    });
    CMyInfo::GetInstance()->m_questionCardCounts[0] = 3;
    // Family 0 takes its number straight from the player's counts, so 3 held reads as 3. The item
    // family below counts one less than is held, yet with none held it must stop at 0 and not show
    // -1.
    EXPECT_EQ(CCardContinueOpenDetailDlg::RemainingText(0, 0), u"남은 파란색 물음표 카드 : 3 장");
    EXPECT_EQ(CCardContinueOpenDetailDlg::RemainingText(5, 6), u"남은 2011' 대한민국대표 물음표 카드 : 0 장")
        << "an item card not held shows 0";
    // The next card is asked for by button and by key while cards remain, then by button with none
    // left.
    struct Case {
        std::uint32_t owned;
        bool key;
    } const cases[] = {{3, false}, {3, true}, {0, false}};
    for (Case const& c : cases) {
        CMyInfo::GetInstance()->m_questionCardCounts[0] = c.owned;
        sent.sent.clear();
        boxes.clear();
        ZRef<CCardContinueOpenDetailDlg> d = new CCardContinueOpenDetailDlg();
        ASSERT_TRUE(d->Open(0, 0, Card(1, 2)));
        // The key code travels in x. The dialog is still rolling at this point, so the key must
        // neither close it nor ask for another card.
        SInputEvent enter;
        enter.x = 13;
        d->OnKeyDown(enter);
        EXPECT_TRUE(d->IsVisible()) << "Enter does nothing while the next button is hidden";
        RunUntil([&] { return d->Rolled(); }, 10000);
        // The finished roll has just sent its 179. Dropping it lets the size check below count
        // only what the next-card action sends.
        sent.sent.clear();
        if (c.key) {
            SInputEvent key;
            key.x = 108;
            d->OnKeyDown(key);
        } else {
            ClickChild(d.get(), CCardContinueOpenDetailDlg::kNext);
        }
        EXPECT_FALSE(d->IsVisible()) << "the dialog closes first";
        if (c.owned) {
            ASSERT_EQ(sent.sent.size(), 1u);
            // Wire begins with the message id in two bytes, low byte first, so 180, 0 is the id
            // and the last 0 is the whole body.
            EXPECT_EQ(sent.Wire(0), (std::vector<std::uint8_t> {180, 0, 0}));
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_TRUE(sent.sent.empty()) << "none left: nothing sent";
            EXPECT_EQ(boxes, std::vector<std::u16string> {u"남아있는 파란색 물음표 카드가 없습니다."});
        }
    }
    SetMessageBoxResponder(nullptr);
    SetHeadlessBoxAnswering(false);
}

TEST_F(cards_OpenDialogs, TheRegisteredOpenersReadTheAnswersValues)
{
    // The first request below reads as index 8, effect given, then the four effect fields 0, 1, 0,
    // 2 (no kind effect, a bonus of grade 2), then card 9100 with serial 1, player 1, grade 2, 0
    // games and kind 4.
    RegisterCardOpenDialogs();
    // The W answer's single dialog with an effect block, then the card.
    OpenRegisteredDialog({"CCardOpenDetailDlgEx", {8, 1, 0, 1, 0, 2, 9100, 1, 1, 2, 0, 4}, {}});
    // Family 5 and index 6 come first, then the card's id, serial, player, grade and games. The
    // list stops before the kind, which a card may leave out.
    OpenRegisteredDialog({"CCardContinueOpenDetailDlg", {5, 6, 9101, 1, 1, 3, 0}, {}});
    CCardOpenDetailDlg* single = nullptr;
    CCardContinueOpenDetailDlg* continued = nullptr;
    // The requests hand back no dialog, so both are looked up by type among the root's children.
    // Casting to the Ex class means a plain dialog opened by mistake is not accepted.
    for (ZRef<CPane> const& c : pm->GetRoot()->Children()) {
        if (auto* s = dynamic_cast<CCardOpenDetailDlgEx*>(c.get()))
            single = s;
        if (auto* s = dynamic_cast<CCardContinueOpenDetailDlg*>(c.get()))
            continued = s;
    }
    ASSERT_NE(single, nullptr);
    ASSERT_NE(continued, nullptr);
    EXPECT_EQ(single->Index(), 8);
    EXPECT_TRUE(single->Detail()->Prefilled()) << "an effect block was given";
    EXPECT_TRUE(Visible(single, CCardOpenDetailDlg::kBonusImage)) << "grade bonus only";
    EXPECT_EQ(continued->Family(), 5u);
    single->Close();
    continued->Close();
}

TEST_F(cards_OpenDialogs, TheFaceFramesTheKindsAndKeepsPrefilledStats)
{
    ZRef<CCardOpenDetailDlg> d = new CCardOpenDetailDlg();
    ASSERT_TRUE(d->Open(0, nullptr, Card(1, 0)));
    PCardOpenDetail* face = d->Detail();
    // Child 0 of the stat box is the kind frame, the image whose state tells whether a kind is
    // framed.
    auto* frame = face->StatBox() ? face->StatBox()->GetChild<CImgCtrl>(0) : nullptr;
    ASSERT_NE(frame, nullptr);
    for (std::uint32_t kind = 0; kind <= 11; ++kind) {
        // State 2 is a marker set anew for each kind. A framed kind overwrites it with 9, while
        // kinds 0, 3, 10 and 11 must leave it as it is, so a frame left over from the kind before
        // cannot pass.
        frame->TStateTrigger<int>::SetState(2);
        face->ShowResult(kind, 1, 2, 0);
        const bool framed = kind == 1 || kind == 2 || (kind >= 4 && kind <= 9);
        EXPECT_EQ(frame->TStateTrigger<int>::GetState(), framed ? PCardOpenDetail::kKindFrameState : 2) << kind;
    }
    face->ShowPlayer(1, 0, 1);
    // Whole-number division cuts the fraction: 60 becomes 51, and 82 becomes 69 from 69.7.
    EXPECT_EQ(face->Stats().attr[0], 60 * 85 / 100) << "scaled stats at 85/100";
    EXPECT_EQ(face->Stats().attr[22], 82 * 85 / 100);
    auto* height = face->GetChild<CTxtCtrl>(PCardOpenDetail::kHeight);
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->GetText(), u"181 cm");
    // Player 99 is not in the data. The height still reads 181 cm from the player before, so the
    // empty text proves that old facts are cleared.
    face->ShowPlayer(99, 0, 0);
    EXPECT_EQ(height->GetText(), u"") << "a player the data lacks: empty facts";
    // Pre-filled: the stats come at the roll's start and stay.
    face->SetPrefilled(true);
    face->PrepareRoll(0, 1);
    EXPECT_EQ(face->Stats().attr[0], 60);
    // Player 3 has the same attributes as player 1, so the scaling flag is what makes a reload
    // visible: loading again would turn 60 into 51.
    face->SetCard(3, 0, 0, 1);
    EXPECT_EQ(face->Stats().attr[0], 60) << "SetCard leaves pre-filled stats";
    d->Close();
    const char16_t* const colours[] = {u"blue", u"green", u"orange", u"purple", u"red"};
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(PriceGradeBandPath(g), u"cardauction\\grade_" + std::u16string(colours[g]) + u"_gradation.tga");
    EXPECT_EQ(PriceGradeBandPath(5), u"");
    EXPECT_EQ(PriceGradeBandPath(-1), u"");
}

TEST_F(cards_OpenDialogs, TheDetailGraphOpensByThePlayersKind)
{
    // Each form is tracked on its own, so this plain dialog stays open through the test without
    // blocking the legendary or world-eleven one. Asking again for a form that is already open
    // gives null.
    CPane* plain = ShowPlayerDetailGraph(1, 3, 0);
    ASSERT_NE(dynamic_cast<CPlayerDetailGraphDialog*>(plain), nullptr);
    EXPECT_FALSE(Visible(plain, CPlayerDetailGraphDialog::kBack));
    EXPECT_TRUE(Visible(plain, CPlayerDetailGraphDialog::kFront));
    EXPECT_FALSE(Visible(plain, CPlayerDetailGraphDialog::kShare));
    EXPECT_EQ(ShowPlayerDetailGraph(99, 0, 0), nullptr) << "a missing player takes the plain form, already open";
    auto* legendary = dynamic_cast<CPlayerDetailLegendaryGraphDialog*>(ShowPlayerDetailGraph(2, 0, 0));
    ASSERT_NE(legendary, nullptr) << "a plain dialog may be open at the same time";
    auto* text = legendary->History()->GetChild<CTxtCtrl>(PPlayerHistory::kText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), u"전설의 선수 이야기");
    EXPECT_EQ(ShowPlayerDetailGraph(2, 0, 0), nullptr) << "a second legendary card while one is open";
    auto* eleven = dynamic_cast<CPlayerDetailOrbaWorld11GraphDialog*>(ShowPlayerDetailGraph(3, 0, 0));
    ASSERT_NE(eleven, nullptr);
    EXPECT_EQ(eleven->History()->GetChild<CTxtCtrl>(PPlayerHistory::kText)->GetText(), u"월드 일레븐 이야기");
    // The legendary history grew by 70; the world-eleven one kept its size.
    const PANERECT l = legendary->History()->GetRect(), w = eleven->History()->GetRect();
    // Comparing the two heights relies on both sample layouts giving the history the same height
    // to begin with, so the difference is the growth alone.
    EXPECT_EQ((l.bottom - l.top) - (w.bottom - w.top), CPlayerDetailHistoryDialog::kLegendaryGrowth);
    // Closing is what frees the legendary form, so the request that gave null above gives a dialog
    // again.
    ClickChild(legendary, CPlayerDetailHistoryDialog::kClose);
    EXPECT_FALSE(legendary->IsVisible());
    EXPECT_NE(ShowPlayerDetailGraph(2, 0, 0), nullptr) << "closed: a new one opens";
}

TEST_F(cards_OpenDialogs, TheRandomItemConfirmationCountsFreeUses)
{
    constexpr std::uint32_t kItem = 110100;  // three free uses a day on grade 0
    // Without premium days there are no free uses. With them, the three uses lose those already
    // made: 0 used leaves 3, 2 used leaves 1, and 5 used leaves 0, not -2.
    struct Case {
        int premiumDays, used;
        std::uint32_t atOnce;
    } const cases[] = {{0, 0, 0}, {1, 0, 3}, {1, 2, 1}, {1, 5, 0}};
    for (Case const& c : cases) {
        // The allowance source is a lambda without captures, so it reaches the row under test
        // through a static variable.
        static Case current;
        current = c;
        SetItemAllowanceSource([](std::uint32_t) {
            SItemAllowanceFacts f;
            f.premiumDays = current.premiumDays;
            f.itemCounter = current.used;
            return f;
        });
        ZRef<CMessageRandomItemOpen> ask = new CMessageRandomItemOpen(kItem);
        ASSERT_TRUE(ask->Create());
        EXPECT_EQ(ask->AtOnce(), c.atOnce) << c.premiumDays << "/" << c.used;
        // One free use is no more than the ordinary single use, so the several button needs at
        // least two. Without it the other two buttons move to the positions of the two-button
        // layout.
        const bool several = c.atOnce > 1;
        EXPECT_EQ(Visible(ask.get(), CMessageRandomItemOpen::kUseSeveral), several);
        EXPECT_EQ(ask->GetChildByIndex(CMessageRandomItemOpen::kUseOne)->GetRect().left == CMessageCardOpen::kOneX,
                  !several);
        EXPECT_EQ(ask->GetChildByIndex(CMessageRandomItemOpen::kCancel)->GetRect().left == CMessageCardOpen::kCancelX,
                  !several);
        if (several) {
            EXPECT_EQ(ask->GetChild<CBtnCtrl>(CMessageRandomItemOpen::kUseSeveral)->GetText(), u"3개 한 번에 열기");
        }
        sent.sent.clear();
        ClickChild(ask.get(), CMessageRandomItemOpen::kUseOne);
        ASSERT_EQ(sent.sent.size(), 1u);
        // After the id 89, 0 and the leading 7, item 110100 is 0x1AE14, sent low byte first as 14
        // ae 01 00. The count 1 takes four bytes and a single 0 byte ends the body.
        EXPECT_EQ(sent.Wire(0), (std::vector<std::uint8_t> {89, 0, 7, 0x14, 0xae, 0x01, 0, 1, 0, 0, 0, 0}))
            << "89 {7, item, 1, 0} straight to the connection";
        EXPECT_FALSE(ask->IsVisible());
    }
    SetItemAllowanceSource(nullptr);
}

} // namespace

namespace {

// The test server's roads behind the card road: they count what reaches them.
ob2test::Responder CountingRoads(int& behind)
{
    // The returned function keeps a reference to the counter, so the counter must live as long as
    // the server built on it. The answer is empty, so the count is what shows that a message came
    // this far.
    return [&behind](ob2test::InMessage const&, std::function<void(std::string const&)> const&) {
        ++behind;
        return std::vector<ob2test::Answer> {};
    };
}

// An item use (89) through the server, its log lines kept.
std::vector<ob2test::Answer> SendItemUse(ob2test::Responder const& server, std::vector<std::uint8_t> fields,
                                         std::vector<std::string>& log)
{
    ob2test::InMessage m;
    m.id = 89;
    m.fields = std::move(fields);
    return server(m, [&](std::string const& line) { log.push_back(line); });
}

void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    // Low byte first: 442000 is 0x6BE90 and is written as 90 be 06 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::vector<int> AnswerIds(std::vector<ob2test::Answer> const& out)
{
    std::vector<int> v;
    // A payload opens with its message id, low byte first, and the body starts at index 2. The
    // shift binds tighter than the bitwise or, so no brackets are needed.
    for (auto const& a : out) v.push_back(a.message.payload[0] | a.message.payload[1] << 8);
    return v;
}

} // namespace

// The item cards' use on the test server: the in-use item taken by the
// road that holds it, then the card in 233 (442000) or 234 (442100) and
// the pool; an item not held is refused in the same message. The client's
// handler opens the continued-open dialog from the answer.
TEST(cards_ItemCardServer, TheUseIsAnsweredWithTheCardOrRefused)
{
    ob2test::Account account;
    ob2test::AccountInUseItem held;
    held.slot = 98;
    held.itemCode = 442000;
    held.count = 1;
    account.inUse.push_back(held);
    int behind = 0;
    // The roads are nested around the counter: a message that neither the card road nor the main
    // bar road takes ends there.
    ob2test::Responder server =
        ob2test::WithCardScreenMessages(ob2test::WithMainBarMessages(CountingRoads(behind), account, 0), account);
    std::vector<std::string> log;
    // This body ends after the count. A random item's use carries one more byte, and that is how
    // the two forms differ.
    auto use = [&](std::uint32_t code, std::uint32_t count) {
        std::vector<std::uint8_t> fields {7};
        PutU32(fields, code);
        PutU32(fields, count);
        return SendItemUse(server, fields, log);
    };
    auto const ids = AnswerIds;
    std::vector<ob2test::Answer> first = use(442000, 1);
    ASSERT_EQ(ids(first), (std::vector<int> {89, 89, 99, 233, 223}));
    std::vector<std::int64_t> opened;
    // The opener is replaced by one that keeps the requested values, so the client's handler is
    // tested without building a dialog. It refers to a local variable and is cleared right after
    // use.
    RegisterDialogOpener("CCardContinueOpenDetailDlg", [&](SDialogRequest const& r) { opened = r.values; });
    {
        ob2test::OutMessage const& m = first[3].message;
        // The first two payload bytes are the id, which the handler does not expect, so the packet
        // starts behind them.
        CInPacket in = CInPacket::FromPayload(m.payload.data() + 2, m.payload.size() - 2);
        OnCardContinueOpenResult(in);
    }
    RegisterDialogOpener("CCardContinueOpenDetailDlg", {});
    ASSERT_GE(opened.size(), 3u);
    EXPECT_EQ(opened[0], 5) << "family 5";
    EXPECT_EQ(opened[1], 6);
    EXPECT_EQ(opened[2], 98000) << "the opened card";
    // The one held is used up; the other was never held.
    std::vector<ob2test::Answer> again = use(442000, 1);
    // A refusal is the 233 alone, its first body byte 0, with no pool message after it.
    ASSERT_EQ(ids(again), std::vector<int> {233});
    EXPECT_EQ(again[0].message.payload[2], 0) << "refused";
    std::vector<ob2test::Answer> other = use(442100, 1);
    ASSERT_EQ(ids(other), std::vector<int> {234});
    EXPECT_EQ(other[0].message.payload[2], 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "[card] item card 442000 opened, card 98000 of player 1021; 233 and 223 back"),
              log.end());
    // Two at once is not the item card's use: the roads behind take it.
    const int before = behind;
    EXPECT_TRUE(ids(use(442000, 2)).empty());
    EXPECT_EQ(behind, before + 1);
}

// A random item's single use and a +7 card's conversion on the test server:
// the random item is answered by 107 with the product it gives, the
// conversion by 247 with the card that replaces the converted one and the
// pool; the client's handlers open the result dialogs from the answers. A
// body of another form, or a card not held, goes to the roads behind.
TEST(cards_ItemCardServer, RandomItemsAndConversionsAreAnswered)
{
    ob2test::Account account;
    ob2test::CardRecord card;
    card.id = 9007;
    card.serial = 1;
    card.playerId = 1007;
    card.grade = 6;
    card.remaining = 30;
    account.cards.push_back(card);
    int behind = 0;
    ob2test::Responder server = ob2test::WithCardScreenMessages(CountingRoads(behind), account);
    std::vector<std::string> log;
    auto send = [&](std::vector<std::uint8_t> fields) { return SendItemUse(server, std::move(fields), log); };
    auto const u32 = PutU32;
    auto const ids = AnswerIds;
    // The body is 7, the item code, a count of 1 and a closing flag, 0 for a single use.
    std::vector<std::uint8_t> random {7};
    u32(random, 441300);
    u32(random, 1);
    random.push_back(0);
    std::vector<ob2test::Answer> won = send(random);
    ASSERT_EQ(ids(won), std::vector<int> {107});
    {
        std::vector<std::uint8_t> const& p = won[0].message.payload;
        CInPacket in = CInPacket::FromPayload(p.data() + 2, p.size() - 2);
        EXPECT_EQ(in.ReadU8(), 1);
        EXPECT_EQ(in.ReadU8(), 0);
        EXPECT_EQ(in.ReadU32(), 441300u);
        // This value is not checked, but it has to be read to reach the product behind it.
        in.ReadU32();
        EXPECT_EQ(in.ReadU32(), 802u) << "the product of the sample's random item";
    }
    // Without the trailing byte it is no random item's use.
    random.pop_back();
    EXPECT_TRUE(ids(send(random)).empty());
    EXPECT_EQ(behind, 1);
    // Three at once (flag 1): three products in one 107, which the
    // several-at-once dialog reads.
    std::vector<std::uint8_t> several {7};
    u32(several, 441300);
    u32(several, 3);
    several.push_back(1);
    std::vector<ob2test::Answer> wonSeveral = send(several);
    ASSERT_EQ(ids(wonSeveral), std::vector<int> {107});
    {
        std::vector<std::uint8_t> const& p = wonSeveral[0].message.payload;
        CInPacket in = CInPacket::FromPayload(p.data() + 2, p.size() - 2);
        EXPECT_EQ(in.ReadU8(), 1);
        EXPECT_EQ(in.ReadU8(), 1) << "the several uses' answer, which opens no single reel";
        EXPECT_EQ(in.ReadU32(), 441300u);
        // The several-uses answer gives the number of products and then each one, and nothing may
        // be left over after the third.
        ASSERT_EQ(in.ReadU32(), 3u);
        std::vector<std::uint32_t> products;
        for (int i = 0; i < 3; ++i)
            products.push_back(in.ReadU32());
        EXPECT_EQ(products, (std::vector<std::uint32_t> {801, 802, 805})) << "the sample group's products in turn";
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    several.back() = 0; // several uses take the flag 1
    EXPECT_TRUE(ids(send(several)).empty());
    EXPECT_EQ(behind, 2);

    // The first four fields have the form of a random item's use. The id and serial of the card to
    // convert follow, and the serial is always 1 here.
    auto conversion = [&](std::uint32_t id) {
        std::vector<std::uint8_t> b {7};
        u32(b, 11010000);
        u32(b, 1);
        b.push_back(0);
        u32(b, id);
        u32(b, 1);
        return b;
    };
    std::vector<ob2test::Answer> converted = send(conversion(9007));
    ASSERT_EQ(ids(converted), (std::vector<int> {247, 223}));
    std::vector<std::int64_t> opened;
    RegisterDialogOpener("CCCardConvertDlg", [&](SDialogRequest const& r) { opened = r.values; });
    {
        std::vector<std::uint8_t> const& p = converted[0].message.payload;
        CInPacket in = CInPacket::FromPayload(p.data() + 2, p.size() - 2);
        OnCardConvertResult(in);
    }
    RegisterDialogOpener("CCCardConvertDlg", {});
    // The card starts at position 2 in the order id, serial, player, grade, which puts the player
    // at 4 and the grade at 5. Grade 6 is the +7 card, as grades count from 0.
    ASSERT_GE(opened.size(), 6u);
    EXPECT_EQ(opened[0], 0) << "the conversion kind";
    EXPECT_EQ(opened[1], 0) << "no effect";
    EXPECT_EQ(opened[2], 82000) << "the new card";
    EXPECT_EQ(opened[4], 1021) << "the first prize player";
    EXPECT_EQ(opened[5], 6) << "+7";
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "[card] card 9007/1 converted (kind 0) into card 82000 of player 1021; 247 and 223 back"),
              log.end());
    // The card is gone: converting it again is refused to the roads behind.
    EXPECT_TRUE(ids(send(conversion(9007))).empty());
    // Three bodies have now passed through: the random use without its last byte, the three uses
    // with flag 0, and this conversion of a card no longer held.
    EXPECT_EQ(behind, 3);
}
