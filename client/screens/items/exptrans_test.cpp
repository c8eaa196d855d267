// The experience transformation dialogs on the sample layouts: the card,
// number and question shown, the results of each way out, and the grade
// sentence.
#include "client/screens/items/exptrans.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/team/parts/tmitemhost.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Runs both dialogs modally and drives them from callbacks queued beforehand, since DoModal does
// not return until its dialog has ended. Click imitates a button press by handing the pane a
// one-step child path, so no mouse input is involved. The first two tests create their dialogs and
// read the children before the run. The third lets the item rules open the dialog, finds it under
// the published root, and resets the asker it installed at its end.
class exptrans_Dialogs : public LobbySuite {
protected:
    static void Click(CPane* d, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        d->OnChildBtnClicked(id.get(), 0);
    }
};

TEST_F(exptrans_Dialogs, TheQuestionShowsTheCardNumberAndTextAndEndsWithFiveOrMinusOne)
{
    // Confirming ends with the confirm button's own index, 5; the cancel button, the close button
    // and a direct Close() all end with -1.
    struct Case {
        char const* way;
        int result;
    } const cases[] = {{"confirm", 5}, {"cancel", -1}, {"close", -1}, {"esc", -1}};
    for (Case const& c : cases) {
        ZRef<CExpTransformationDlg> d = new CExpTransformationDlg(1234, 37, u"경험치를 옮기시겠습니까?");
        ASSERT_TRUE(d->Create());
        EXPECT_EQ(d->GetChild<CTxtCtrl>(kExpNumber)->GetText(), u"37");
        EXPECT_EQ(d->GetChild<CTxtCtrl>(kExpQuestion)->GetText(), u"경험치를 옮기시겠습니까?");
        auto* card = d->GetChild<PCardPlayer>(kExpCard);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->Player(), 1234u);
        // The question shows the card as it is, with frame 0 and no badge; the result dialog below
        // uses the grade as its frame and sets the badge.
        EXPECT_EQ(card->FrameIndex(), 0);
        EXPECT_EQ(card->BadgeFlag(), 0);
        // A std::string makes the comparisons below compare characters; two char pointers would
        // compare addresses.
        const std::string way = c.way;
        loop.Then([&] {
            if (way == "confirm")
                Click(d.get(), kExpConfirm);
            else if (way == "cancel")
                Click(d.get(), kExpCancel);
            else if (way == "close")
                Click(d.get(), kCloseButtonIndex);
            else
                d->Close();
        });
        EXPECT_EQ(d->DoModal(), c.result) << c.way;
    }
}

TEST_F(exptrans_Dialogs, TheResultNamesTheGradePlusOne)
{
    // Grades count from zero while the sentence counts from one, so grade 9 reads +10.
    struct Case {
        int grade;
        char16_t const* shown;
    } const cases[] = {{0, u"+1"}, {2, u"+3"}, {9, u"+10"}};
    for (Case const& c : cases) {
        const int grade = c.grade;
        ZRef<CExpTransformationResultDlg> d = new CExpTransformationResultDlg(77, grade);
        ASSERT_TRUE(d->Create());
        EXPECT_EQ(d->GetChild<CTxtCtrl>(kExpResultText)->GetText(),
                  u"선수가 " + std::u16string(c.shown) + u" 유니폼 카드로 변환되었습니다.")
            << grade;
        EXPECT_EQ(d->GetChild<PCardPlayer>(kExpCard)->FrameIndex(), grade);
        EXPECT_EQ(d->GetChild<PCardPlayer>(kExpCard)->BadgeFlag(), 1);
        loop.Then([&] { Click(d.get(), kExpResultConfirm); });
        EXPECT_EQ(d->DoModal(), 3);
    }
}

// The item rules' player question runs in this dialog once the program
// installed it: the answer is the dialog's, and without it the yes/no box
// asks.
TEST_F(exptrans_Dialogs, TheItemRulesAskThroughTheDialog)
{
    SetExpTransformationAsker(&AskExpTransformation);
    CLeagueItemHost host;
    for (bool confirm : {true, false}) {
        // Filled inside the callback and checked after the call, when the dialog has already
        // ended.
        std::u16string number, question;
        loop.Then([&] {
            CPane* root = CPaneMan::PublishedRoot();
            auto* d = root ? root->GetNthDescendant<CExpTransformationDlg>(0, false) : nullptr;
            ASSERT_NE(d, nullptr);
            number = d->GetChild<CTxtCtrl>(kExpNumber)->GetText();
            question = d->GetChild<CTxtCtrl>(kExpQuestion)->GetText();
            Click(d, confirm ? kExpConfirm : kExpCancel);
        });
        EXPECT_EQ(host.ConfirmForPlayer(u"이 선수를 유니폼 카드로 변환합니다.", 1234, 2), confirm);
        EXPECT_EQ(number, u"2");
        EXPECT_EQ(question, u"이 선수를 유니폼 카드로 변환합니다.");
    }
    SetExpTransformationAsker(nullptr);
}

} // namespace
