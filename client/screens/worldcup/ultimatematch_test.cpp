// The ultimate match dialogs: fees by nation, the entry texts, the star
// point check and the search handed over, and the result popup's texts.
#include "client/screens/worldcup/ultimatematch.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/squad/quickstart.h"
#include "client/handlers/worldcupmessages.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <limits>

namespace {

// Runs the ultimate match rules at two levels: plain functions fed from tables, and real dialogs
// created on the lobby fixture. A dialog test sets the host's nation, star points and items first,
// then creates the dialog, queues its clicks on the loop and runs it modally, since DoModal
// returns when a queued click ends it. The fixture replaces the search with two callbacks, so a
// confirmed dialog leaves its search kind in a list instead of opening anything. The result popup
// is reached from the other side, by handing its handler an incoming packet.
class ultimate_Dialogs : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        RegisterUltimateMatchPopup();
        // Both callbacks read the fixture when they are called, so a test may change searchOpen
        // after the set-up and the dialog still sees the new value.
        SetUltimateFindMatchSeam({[this] { return searchOpen; }, [this](int kind) { opened.push_back(kind); }});
    }
    // The callbacks capture this fixture, so they are taken out before it is destroyed; a later
    // dialog would otherwise call into a dead object.
    void TearDown() override
    {
        SetUltimateFindMatchSeam({});
        LobbySuite::TearDown();
    }
    // Calls the pane's click handler directly with a one-step child path. The ZRef keeps the path
    // alive until the handler returns.
    static void Click(CPane* d, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        d->OnChildBtnClicked(id.get(), 0);
    }
    // Tries a text control, then a button. A child that is absent or of another class gives "?",
    // because dynamic_cast of null is null, so a wrong index fails as a text mismatch and not as a
    // crash.
    static std::u16string Text(CPane* d, int child)
    {
        CPane* c = d->GetChildByIndex(child);
        if (auto* t = dynamic_cast<CTxtCtrl*>(c))
            return t->GetText();
        if (auto* b = dynamic_cast<CBtnCtrl*>(c))
            return b->GetText();
        return u"?";
    }
    bool searchOpen = false;
    // The search kinds handed over, in call order; an empty list means that no search was started.
    std::vector<int> opened;
};

// Nations 1 and 4 have rows of their own; 0, 3 and even -1 fall back to 10000 and 18000. The
// reward is not one fixed multiple of the fee: 54000 is 1.8 times 30000, but 95000 is 1.9 times
// 50000.
TEST(ultimate_Fees, ByNation)
{
    struct Case {
        int nation;
        std::uint32_t fee, reward;
    } const cases[] = {{1, 30000, 54000}, {4, 50000, 95000}, {0, 10000, 18000}, {3, 10000, 18000}, {-1, 10000, 18000}};
    for (auto const& c : cases) {
        EXPECT_EQ(UltimateFees(c.nation).fee, c.fee) << c.nation;
        EXPECT_EQ(UltimateFees(c.nation).reward, c.reward) << c.nation;
    }
}

TEST_F(ultimate_Dialogs, EntryTextsCarryTheKindAndTheFee)
{
    // Nation 4 pays 50000, a figure that differs from the fallback, so the texts prove that the
    // nation was looked up.
    host.nation = 4;
    ZRef<CUltimateMatchMultiDialog> d = new CUltimateMatchMultiDialog(kUltimateWorldCup);
    ASSERT_TRUE(d->Create());
    // The texts' markup is laid out: the plain text shows.
    EXPECT_EQ(Text(d.get(), kUltimateTitle), u"Ultimate Match  (월드컵)");
    EXPECT_EQ(Text(d.get(), kUltimateOk), u"확인(50000LP지불)");
    EXPECT_NE(Text(d.get(), kUltimateQuestion).find(u"50000LP"), std::u16string::npos);
    EXPECT_NE(Text(d.get(), kUltimateDescription).find(u"월드컵 팀"), std::u16string::npos);
    d->Close();
}

TEST_F(ultimate_Dialogs, TheWideNationMovesTheGreeting)
{
    host.nation = kUltimateWideNation;
    ZRef<CUltimateMatchMultiDialog> d = new CUltimateMatchMultiDialog(kUltimateWorldCup);
    ASSERT_TRUE(d->Create());
    // The rectangles are read after Create, when the layout and the nation's shift have both been
    // applied. Greeting and warning share the left edge 182.
    PANERECT g = d->GetChildByIndex(kUltimateGreeting)->GetRect();
    PANERECT w = d->GetChildByIndex(kUltimateWarning)->GetRect();
    EXPECT_EQ(g.left, 182);
    EXPECT_EQ(g.top, 40);
    EXPECT_EQ(g.right, 400);
    EXPECT_EQ(w.left, 182);
    EXPECT_EQ(w.top, 187);
    EXPECT_EQ(d->GetChild<CTxtCtrl>(kUltimateTitle)->GetFontSize(), 25);
    d->Close();
}

TEST_F(ultimate_Dialogs, StarPointsGateOnlyTheWorldCupKind)
{
    struct Case {
        int kind;
        std::uint16_t stars;
        // With -1 the item gets no entry in owned at all, which is a different state from owning a
        // count of 0.
        std::int64_t items; // -1: not owned
        bool proceeds;
        int search;
    } const cases[] = {
        {kUltimateWorldCup, 10, -1, true, kUltimateSearchWorldCup},
        {kUltimateWorldCup, 9, -1, false, 0},
        {kUltimateWorldCup, 6, 3, false, 0},
        {kUltimateWorldCup, 6, 4, true, kUltimateSearchWorldCup},
        {kUltimateCareer, 0, -1, true, kUltimateSearchCareer},
    };
    for (auto const& c : cases) {
        // The host outlives the rows, so its points, items, boxes and the search list are set anew
        // for each one. Points and items add up against 10: 6 and 4 pass, 6 and 3 do not.
        host.stars = c.stars;
        host.owned.clear();
        if (c.items >= 0)
            host.owned[610100] = c.items;
        host.boxes.clear();
        opened.clear();
        ZRef<CUltimateMatchMultiDialog> d = new CUltimateMatchMultiDialog(c.kind);
        ASSERT_TRUE(d->Create());
        int result = 0;
        // Queued before DoModal, which blocks. A refused OK leaves the dialog up, so those rows
        // queue a Cancel behind it; without that the modal run would have nothing to end it.
        loop.Then([&] { Click(d.get(), kUltimateOk); });
        if (!c.proceeds)
            loop.Then([&] { Click(d.get(), kUltimateCancel); });
        result = d->DoModal();
        EXPECT_EQ(result, c.proceeds ? kUltimateOk : kUltimateCancel) << c.stars;
        if (c.proceeds) {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_EQ(opened, std::vector<int>({c.search}));
        } else {
            // A refusal shows exactly one box and hands over no search; the count is asserted
            // first because the next line indexes the list.
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0], u"울티메이트 매치(월드컵)에 참여하기 위한 스타포인트가 부족합니다.");
            EXPECT_EQ(host.kinds.back(), 3);
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_F(ultimate_Dialogs, ASecondOkWhileASearchIsOpenOnlyCloses)
{
    searchOpen = true;
    // The career kind has no star-point check, so the open search is the one thing that can hold
    // back a new one.
    ZRef<CUltimateMatchMultiDialog> d = new CUltimateMatchMultiDialog(kUltimateCareer);
    ASSERT_TRUE(d->Create());
    loop.Then([&] { Click(d.get(), kUltimateOk); });
    EXPECT_EQ(d->DoModal(), kUltimateOk);
    EXPECT_TRUE(opened.empty());
}

// The packet carries just an amount, and the popup judges it by the nation's fees: the reward
// reads as a win, the fee as a void game, another figure as neither. So 54000 is a win in nation 1
// but a plain result in nation 0, whose figures are 18000 and 10000.
TEST_F(ultimate_Dialogs, ResultReadsAsWinVoidOrNeither)
{
    struct Case {
        int nation;
        std::uint32_t amount;
        char16_t const* word;
        char16_t const* sentence;
    } const cases[] = {
        {1, 54000, u"승리!", u"Ultimate match에서 승리하여 54000LP를 획득하셨습니다."},
        {1, 30000, u"무효게임", u"Ultimate match가 무효화되어 30000LP를 획득하셨습니다."},
        {0, 18000, u"승리!", u"Ultimate match에서 승리하여 18000LP를 획득하셨습니다."},
        {0, 54000, u"결과", u""},
    };
    for (auto const& c : cases) {
        host.nation = c.nation;
        CSendPacket m(kUltimateMatchResultMessage);
        m.WriteU32(c.amount);
        CInPacket in = Incoming(m);
        OnUltimateMatchResult(in);
        CUltimateMatchResultPane* pane = nullptr;
        // Returning true ends the walk. If it went on, the next pane's failed cast would overwrite
        // the pointer with null.
        pm->GetRoot()->WalkDepthFirst(false, [&](CPane* p) {
            pane = dynamic_cast<CUltimateMatchResultPane*>(p);
            return pane != nullptr;
        });
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->Amount(), c.amount);
        EXPECT_EQ(Text(pane, kUltimateResultWord), c.word) << c.amount;
        EXPECT_EQ(Text(pane, kUltimateResultSentence), c.sentence) << c.amount;
        EXPECT_EQ(Text(pane, kUltimateResultAmount), u"+" + LobbyFormat(u"%d", static_cast<int>(c.amount)) + u"LP");
        // Closed before the next row, so that its walk cannot find this popup again.
        Click(pane, kUltimateResultClose);
    }
}

} // namespace

TEST(ultimate_Entry, TheButtonsChecksInOrder)
{
    // Comparisons with NaN are false, so a test for "below 1" lets it through; the same rule
    // written as "not at least 1" would refuse it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        // Filled by position: entry dialog open, has a league, LP, nation, on the multi-play
        // screen, squad state, quick-start feature, fatigue factor, world-cup lobby. Short rows
        // rely on the defaults of the last ones, which let the entry pass.
        SUltimateEntryCheck check;
        bool consumed, open, quickStart;
        char16_t const* refusal;
    } const cases[] = {
        // The fee is the entry LP: 10000 elsewhere, 30000 in nation 1,
        // 50000 in nation 4; the fee itself is enough.
        {{false, true, 10000, 0, true}, true, true, false, nullptr},
        {{false, true, 9999, 0, true}, true, false, false, kUltimateNoLpText},
        {{false, true, 29999, 1, true}, true, false, false, kUltimateNoLpText},
        {{false, true, 30000, 1, true}, true, true, false, nullptr},
        {{false, true, 49999, 4, true}, true, false, false, kUltimateNoLpText},
        // An open entry dialog or no league: nothing, consumed.
        {{true, true, 99999, 0, true}, true, false, false, nullptr},
        {{false, false, 99999, 0, true}, true, false, false, nullptr},
        // Off the multi-play screen the click is not taken; the LP check
        // comes first.
        {{false, true, 99999, 0, false}, false, false, false, nullptr},
        {{false, true, 0, 0, false}, true, false, false, kUltimateNoLpText},
        // A squad that may not play: the quick-start check with feature 38.
        {{false, true, 99999, 0, true, -5, false}, true, false, false, kUltimateNoPlayersText},
        {{false, true, 99999, 0, true, -5, true}, true, false, true, nullptr},
        // Fatigue counts in nations 1 and 6 only; a factor that does not
        // compare passes.
        {{false, true, 99999, 1, true, 1, false, 0.5f}, true, false, false, kUltimateFatigueText},
        {{false, true, 99999, 6, true, 1, false, 0.99f}, true, false, false, kUltimateFatigueText},
        {{false, true, 99999, 6, true, 1, false, 1.0f}, true, true, false, nullptr},
        {{false, true, 99999, 0, true, 1, false, 0.0f}, true, true, false, nullptr},
        {{false, true, 99999, 1, true, 1, false, nan}, true, true, false, nullptr},
    };
    for (auto const& c : cases) {
        const SUltimateEntryStep s = DecideUltimateEntry(c.check);
        const std::string at = "LP " + std::to_string(c.check.lp) + ", nation " + std::to_string(c.check.nation);
        EXPECT_EQ(s.consumed, c.consumed) << at;
        EXPECT_EQ(s.openDialog, c.open) << at;
        EXPECT_EQ(s.quickStart, c.quickStart) << at;
        // This compares pointers, not characters: the decision has to return the named constant
        // itself, and null means no refusal.
        EXPECT_EQ(s.refusal, c.refusal) << at;
    }
}

TEST(ultimate_Entry, TheWorldCupPvpLobbyEntersWithoutTheSquadCheck)
{
    struct Case {
        char const* name;
        SUltimateEntryCheck check;
        bool open;
        int kind;
        char16_t const* refusal;
    } const cases[] = {
        // An invalid squad does not stop the world-cup entry, nor does the
        // quick-start feature divert it.
        {"invalid squad", {false, true, 10000, 0, false, -5, true, 1.0f, true}, true, kUltimateWorldCup, nullptr},
        {"fatigue nation 1", {false, true, 99999, 1, false, 1, false, 0.5f, true}, false, 0, kUltimateFatigueText},
        {"fatigue nation 6", {false, true, 99999, 6, false, -5, false, 0.9f, true}, false, 0, kUltimateFatigueText},
        {"no fatigue rule in 4", {false, true, 50000, 4, false, 1, false, 0.1f, true}, true, kUltimateWorldCup,
         nullptr},
        {"LP first", {false, true, 9999, 0, false, -5, false, 0.5f, true}, false, 0, kUltimateNoLpText},
        // The multi-play screen is nearer: its rules and the career kind.
        {"both screens", {false, true, 99999, 0, true, -5, false, 1.0f, true}, false, 0, kUltimateNoPlayersText},
        {"multi-play kind", {false, true, 99999, 0, true, 1, false, 1.0f, false}, true, kUltimateCareer, nullptr},
    };
    // In contrast to the table above, a click off the multi-play screen is consumed here, because
    // the last flag says that the world-cup lobby is up. With both flags set the squad refusal
    // shows that the multi-play rules win.
    for (auto const& c : cases) {
        const SUltimateEntryStep s = DecideUltimateEntry(c.check);
        EXPECT_TRUE(s.consumed) << c.name;
        EXPECT_FALSE(s.quickStart) << c.name;
        EXPECT_EQ(s.openDialog, c.open) << c.name;
        // Refused rows carry 0 as a filler, so the kind is compared just where a dialog opens.
        if (c.open)
            EXPECT_EQ(s.dialogKind, c.kind) << c.name;
        EXPECT_EQ(s.refusal, c.refusal) << c.name;
    }
}

// The entry's quick-start popup is shown, not run: the call comes back
// with the popup still up, and its own end closes it.
TEST_F(ultimate_Dialogs, TheQuickStartPopupOfTheEntryIsShownWithoutAModalRun)
{
    // No click is queued on the loop here; the popup has to be still in the tree when the call
    // returns.
    ASSERT_TRUE(ShowQuickStartPopup(0));
    CPane* root = CPaneMan::GetInstance()->GetRoot();
    auto* popup = root->GetNthDescendant<PQuickStartPopup>(0, true);
    ASSERT_NE(popup, nullptr) << "the popup ended before the call returned";
    // Ending the popup takes it out of the tree, so the pointer is not used after this and the
    // tree is searched again.
    popup->EndDialog(kQuickStartCannot);
    EXPECT_EQ(root->GetNthDescendant<PQuickStartPopup>(0, true), nullptr);
}
