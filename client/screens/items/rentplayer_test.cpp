// The player rental dialog over its sample layout: the period entries with
// their prices, the LP test of the chosen length (equal LP rents), 96's
// body and the dialog's end.
#include "client/screens/items/rentplayer.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/graphics/canvas.h"

namespace {

// Runs the rental dialog through its opener or through Run and clicks its buttons from queued
// callbacks, as both calls block until the dialog ends. Each test sets the user's LP on the host
// where it matters, then compares the sent body with one that Body builds byte by byte. A callback
// that leaves the dialog open has to be followed by a click that ends it, or the run would not
// return. The picture tests reuse all of this with the sample's images added to the files.
class rentplayer_Dialog : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        RegisterRentPlayerDialog();
    }
    void TearDown() override
    {
        // Puts an empty opener under the name, so the one registered in SetUp does not stay behind
        // for other suites.
        RegisterDialogOpener("CRentPlayer", {});
        LobbySuite::TearDown();
    }
    static CRentPlayer* Dialog() { return FindTopmost<CRentPlayer>(CPaneMan::PublishedRoot(), true); }
    static int Click(CPane* p, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        return p->OnChildBtnClicked(id.get(), 0);
    }
    // The expected body: 12 bytes, the key and then the length, each with its lowest byte first. A
    // length of 50 becomes 50, 0, 0, 0.
    static std::vector<std::uint8_t> Body(std::uint64_t key, std::uint32_t matches)
    {
        std::vector<std::uint8_t> b;
        for (int i = 0; i < 8; ++i)
            b.push_back(static_cast<std::uint8_t>(key >> (8 * i)));
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(matches >> (8 * i)));
        return b;
    }
};

TEST_F(rentplayer_Dialog, TheEntriesCarryThePricesAndTheChosenLengthIsTested)
{
    // One LP short of the third price, 5,001, and well above the second, so a single run covers
    // both a refusal and a rental.
    host.lp = 5000;
    // Shows that the callback got to its end: a failed ASSERT inside it leaves the lambda alone,
    // and the test body goes on.
    bool ran = false;
    loop.Then([&] {
        CRentPlayer* d = Dialog();
        ASSERT_NE(d, nullptr);
        auto* combo = d->GetChild<CComboCtrl>(kRentPlayerPeriod);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->Items().size(), 3u);
        EXPECT_EQ(combo->Items()[0].text, u"30경기 - 900 LP") << "no separator below 1000";
        EXPECT_EQ(combo->Items()[1].text, u"50경기 - 1,500 LP");
        EXPECT_EQ(combo->Items()[2].text, u"100경기 - 5,001 LP");
        EXPECT_EQ(combo->GetCurSel(), 0);
        EXPECT_NE(ChildText(d, kRentPlayerNotice).find(u"임대 연장은 불가능합니다."), std::u16string::npos);
        // The third entry: 100 matches at 5,001 LP, one more than the user has.
        combo->SetCurSel(2, 0);
        EXPECT_EQ(Click(d, kRentPlayerRent), 1);
        EXPECT_EQ(host.boxes, std::vector<std::u16string> {u"LP가 부족합니다."});
        // The refusal shows its message and sends nothing, so the single request counted after the
        // run belongs to the second entry.
        EXPECT_EQ(Sent(kRentPlayerMessage), 0);
        EXPECT_TRUE(d->IsVisible()) << "the dialog stays open";
        // The second: 1,500 LP, enough.
        combo->SetCurSel(1, 0);
        Click(d, kRentPlayerRent);
        ran = true;
    });
    // Returns after the rent click has ended the dialog, so the checks below see the finished
    // state.
    ASSERT_TRUE(OpenRegisteredDialog({"CRentPlayer", {0x11223344, 0x55667788, 900, 1500, 5001}, {}}));
    EXPECT_TRUE(ran);
    ASSERT_EQ(Sent(kRentPlayerMessage), 1);
    // The low half of the key is the request's first value and the high half its second; 50 is the
    // length of the entry at index 1.
    EXPECT_EQ(LastBody(kRentPlayerMessage), Body(0x5566778811223344ull, 50));
    EXPECT_EQ(Dialog(), nullptr) << "ended after the request";
}

TEST_F(rentplayer_Dialog, LPEqualToThePriceRentsAndCancelSendsNothing)
{
    // Exactly the price for 100 matches, the boundary at which renting is still allowed.
    host.lp = 3000;
    loop.Then([&] {
        CRentPlayer* d = Dialog();
        ASSERT_NE(d, nullptr);
        d->GetChild<CComboCtrl>(kRentPlayerPeriod)->SetCurSel(2, 0);
        Click(d, kRentPlayerRent);
    });
    // The first run uses up the first callback; the second callback is queued after it and so acts
    // on the second dialog.
    ZRef<CRentPlayer> d = new CRentPlayer(1, 0, 1000, 2000, 3000);
    EXPECT_EQ(d->Run(), 0);
    EXPECT_EQ(LastBody(kRentPlayerMessage), Body(1, 100));
    EXPECT_TRUE(host.boxes.empty());
    loop.Then([&] { Click(Dialog(), kRentPlayerCancel); });
    ZRef<CRentPlayer> cancelled = new CRentPlayer(1, 0, 1000, 2000, 3000);
    EXPECT_EQ(cancelled->Run(), 0);
    // Still the one request from the first dialog, as cancelling added none.
    EXPECT_EQ(Sent(kRentPlayerMessage), 1);
    // The length of an index outside the entries is 30.
    EXPECT_EQ(RentalMatches(0), 30u);
    EXPECT_EQ(RentalMatches(1), 50u);
    EXPECT_EQ(RentalMatches(2), 100u);
    EXPECT_EQ(RentalMatches(-1), 30u);
    EXPECT_EQ(RentalMatches(3), 30u);
}

// The dialog on the sample's own pictures.
class rentplayer_Pictures : public rentplayer_Dialog {
protected:
    std::map<std::string, std::string> SuiteFiles() override
    {
        std::map<std::string, std::string> files = SampleLayoutFiles(true);
        AddSamplePictures(files, "lobby");
        return files;
    }
};

TEST_F(rentplayer_Pictures, TheFrameAndTheButtonsDrawAtTheirBoxes)
{
    // An image takes its picture's size: a larger frame stood far below
    // the buttons and past the dialog's box.
    bool ran = false;
    loop.Then([&] {
        CRentPlayer* d = Dialog();
        ASSERT_NE(d, nullptr);
        const PANERECT box = d->GetRect();
        EXPECT_EQ(box.right - box.left, 380);
        EXPECT_EQ(box.bottom - box.top, 220);
        // The casts give the list one element type; a plain 0 beside enumerators would not deduce.
        for (int child : {0, int(kRentPlayerRent), int(kRentPlayerCancel)}) {
            CPane* c = d->GetChildByIndex(child);
            ASSERT_NE(c, nullptr);
            // A child without a layer gives null here and fails the next check instead of being
            // dereferenced.
            COBGraphCanvas* canvas = c->GetLayer() ? c->GetLayer()->GetCanvas() : nullptr;
            ASSERT_NE(canvas, nullptr) << child;
            const PANERECT r = c->GetRect();
            // The canvas has the picture's size and the rectangle the pane's, so a picture that
            // does not fit its box shows up as a difference.
            EXPECT_EQ(canvas->GetWidth(), r.right - r.left) << child;
            EXPECT_EQ(canvas->GetHeight(), r.bottom - r.top) << child;
            // Compares the child's bottom with the dialog's height, taking the child's rectangle
            // as relative to the dialog.
            EXPECT_LE(r.bottom, box.bottom - box.top) << child;
        }
        ran = true;
        // Ends the modal run, so that Run below can return.
        Click(d, kRentPlayerCancel);
    });
    ZRef<CRentPlayer> d = new CRentPlayer(1, 0, 1000, 2000, 3000);
    EXPECT_EQ(d->Run(), 0);
    EXPECT_TRUE(ran);
}

} // namespace
