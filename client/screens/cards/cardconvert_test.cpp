// The +7 conversion: the kinds and texts, the item use's body (against
// Python's struct), the choice on its sample layout (no candidates closes,
// a cancelled question keeps it open, the confirmed one sends 89), and the
// result rolling in and sending 179.
#include "client/screens/cards/cardconvert.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zutil.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

namespace {

// Drives the two conversion dialogs and their helper functions with no server, real clock or user.
// Time is g_now, outgoing messages land in a recorder, and the confirmation question is answered
// by the fixture's `answer`. The first test needs no panes and checks the plain functions; the two
// dialog tests share a fixture that builds region, root pane, timers and player table before a
// dialog is made. Time moves on when a test raises g_now and calls Tick, so an animation lasts as
// long as the loop runs it.
int g_now = 0;
int FakeNow() { return g_now; }

// Serial 1 goes in the high half of the 64-bit serial, so a body that dropped or swapped the
// halves would not match. The grade is 6, one below the converted grade.
SCard Card(std::uint32_t id, std::uint32_t player)
{
    SCard c;
    c.cardId = id;
    c.cardSerial = 1;
    c.playerId = player;
    c.grade = kConvertedGrade - 1;
    return c;
}

TEST(cards_Convert, KindsTextsAndTheBody)
{
    struct Case {
        // Kinds 1 to 4 each have one item. 11010000 shares kind 0 with items that have no kind of
        // their own, which is why 11010100 and 0 are listed too.
        std::uint32_t item;
        std::uint8_t kind;
    } const cases[] = {{11010000, 0}, {11010200, 1}, {11010300, 2}, {11010400, 3}, {11010500, 4}, {11010100, 0}, {0, 0}};
    for (Case const& c : cases) EXPECT_EQ(ConversionKind(c.item), c.kind) << c.item;
    EXPECT_EQ(ConversionQuestion(11010500, u"김 민수"),
              u"김 민수 +7카드를\n 사용자들이 가장 많이 선택한 Top5 팀의\n 소속선수 중 한명의 +7 카드로 바꿔줍니다.\n<font "
              u"color='red'>주의!!! 변환된 선수는 다시 예전으로 돌릴 수 없습니다.</font>");
    int status = -1;
    // The '<' format packs little-endian without padding: 1 + 4 + 4 + 1 + 8 = 18 bytes, printed as
    // 36 hex digits. The last value, (1<<32)|51601, is cardSerial 1 above cardId 51601.
    const std::string out = CommandOutput(
        "python3 -c \"import struct; print(struct.pack('<BIIBQ', 7, 11010500, 1, 4, (1<<32)|51601).hex())\"", &status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    std::string hex;
    for (std::uint8_t b : ConversionUseBody(11010500, Card(51601, 1))) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    // Python's print ends its line with a newline, so one is added to our side before comparing.
    EXPECT_EQ(hex + "\n", out);
}

class cards_ConvertDialogs : public GraphSuite {
protected:
    void SetUp() override
    {
        g_now = 1000;
        // The clock is replaced before the timer manager is first asked for, so timers start from
        // 1000 and not from real time.
        CTimerMan::SetClock(&FakeNow);
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(false));
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        CTimerMan::GetInstance();
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        for (int i = 1; i <= 2; ++i) {
            OBPlayer p;
            p.firstName = ZXStringW(i == 1 ? u"민수" : u"철수");
            p.lastName = ZXStringW(u"김");
            data->m_players.SetAt(i, p);
        }
        SetClientConnectionForTesting(&sent);
        SCardConvertSeam seam;
        // The lambda reads `answer` when the question is asked, so a test can change the reply
        // between two calls of Convert.
        seam.ask = [this](std::u16string const& text) {
            asked.push_back(text);
            return answer;
        };
        SetCardConvertSeam(seam);
        // A fixed seed makes whatever the dialogs draw at random repeat from run to run.
        SeedRandom(5);
    }
    void TearDown() override
    {
        // The seam's lambda holds `this` and the connection points at the member `sent`, so both
        // are detached before the fixture goes. The panes are deleted while the player data and
        // region still exist, and the region goes last.
        SetCardConvertSeam({});
        SetClientConnectionForTesting(nullptr);
        DeletePaneSingletons();
        data.reset();
        CTimerMan::SetClock(nullptr);
        region.reset();
    }

    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    CSentRecorder sent;
    std::vector<std::u16string> asked;
    bool answer = false;
};

TEST_F(cards_ConvertDialogs, TheChoice)
{
    ZRef<CPlayerConvertGraphDlg> none = new CPlayerConvertGraphDlg(11010000, {});
    EXPECT_FALSE(none->Open()) << "no candidates: closed at once";
    ZRef<CPlayerConvertGraphDlg> d = new CPlayerConvertGraphDlg(11010300, {Card(51601, 1), Card(51602, 2)});
    ASSERT_TRUE(d->Open());
    EXPECT_EQ(d->ShownPlayer(), 1u);
    // The candidate's price band at once (no price known: the lowest grade),
    // without the roll's gauge and caption.
    auto* face = d->GetChild<PCardOpenDetail>(CPlayerConvertGraphDlg::kFace);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->GetChildByIndex(PCardOpenDetail::kBand)->IsVisible());
    EXPECT_EQ(face->GetChildByIndex(PCardOpenDetail::kBand)->GetLastImagePath(), u"cardauction\\grade_blue_gradation.tga");
    EXPECT_FALSE(face->GetChildByIndex(PCardOpenDetail::kGauge)->IsVisible());
    EXPECT_FALSE(face->GetChildByIndex(PCardOpenDetail::kCaption)->IsVisible());
    EXPECT_FALSE(d->GetChildByIndex(CPlayerConvertGraphDlg::kCloseButton)->IsVisible());
    d->Convert();
    ASSERT_EQ(asked.size(), 1u) << "cancelled: the choice stays";
    // The question puts the first name before the last name, and its wording belongs to kind 2,
    // the kind of item 11010300.
    EXPECT_NE(asked[0].find(u"민수 김 +7카드를\n 일반 혹은 W선수 중"), std::u16string::npos);
    EXPECT_TRUE(sent.sent.empty());
    answer = true;
    d->Convert();
    ASSERT_EQ(sent.sent.size(), 1u);
    EXPECT_EQ(sent.sent[0].id, 89);
    // The first candidate was never changed, so the body must carry its serial and not that of
    // card 51602.
    EXPECT_EQ(sent.sent[0].fields, ConversionUseBody(11010300, Card(51601, 1)));
}

TEST_F(cards_ConvertDialogs, TheResultRollsAndSends179)
{
    ZRef<CCCardConvertDlg> d = new CCCardConvertDlg();
    ASSERT_TRUE(d->Open(1, 0, Card(51601, 2)));
    EXPECT_FALSE(d->GetChildByIndex(CCCardConvertDlg::kOk)->IsVisible());
    // The caption stands under the rolling face (the layout hides it).
    auto* caption = d->GetChild<PCardOpenDetail>(CCCardConvertDlg::kFace)->GetChild<CTxtCtrl>(CCardOpenDetailDlg::kStatusLine);
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->IsVisible());
    EXPECT_EQ(caption->GetText(), u"카드를 변환하고 있습니다.");
    // Each turn is one millisecond of fake time. The limit of 6000 makes a roll that never
    // finishes fail the next assertion instead of hanging the test.
    for (int i = 0; i < 6000 && !d->Done(); ++i, ++g_now) CTimerMan::GetInstance()->Tick();
    ASSERT_TRUE(d->Done());
    EXPECT_TRUE(d->GetChildByIndex(CCCardConvertDlg::kOk)->IsVisible());
    EXPECT_EQ(d->GetChild<CTxtCtrl>(CCCardConvertDlg::kMessage)->GetText(), u"카드가 성공적으로 변환 되었습니다.");
    // Checked before the second dialog opens, so the one recorded message can come from this roll
    // alone.
    ASSERT_EQ(sent.sent.size(), 1u);
    EXPECT_EQ(sent.sent[0].id, kRollDoneMessage);
    // With effect kind 3, 32 frames come first.
    ZRef<CCCardConvertDlg> e = new CCCardConvertDlg();
    ASSERT_TRUE(e->Open(0, 3, Card(51602, 1)));
    // Index 14 is kEffectFirst + 2, that is 12 + 3 - 1 for effect kind 3.
    EXPECT_TRUE(e->GetChildByIndex(14)->IsVisible());
    // 34 frame times cover the 32 frames with two to spare, so the check does not depend on the
    // exact tick of the last frame.
    for (int i = 0; i < 34 * kKindEffectMs; ++i, ++g_now) CTimerMan::GetInstance()->Tick();
    EXPECT_FALSE(e->GetChildByIndex(14)->IsVisible()) << "the roll follows the effect";
}

} // namespace
