// The LP envelope dialog on the sample layout: the receivers from the
// account's managers, the amount's digits, the limits and the item-use
// request.
#include "client/screens/lobby/lpenvelope.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"

namespace {

class lpenvelope_Dialog : public LobbySuite {
protected:
    ZRef<CLpEnvelopeDialog> Open()
    {
        ZRef<CLpEnvelopeDialog> d = new CLpEnvelopeDialog();
        EXPECT_TRUE(d->Create());
        return d;
    }
    static void Click(CPane* d, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        d->OnChildBtnClicked(id.get(), 0);
    }
    // The handler call does the trimming, so the edit control has to hold the new text first.
    // Tests read the control back afterwards to see what was kept.
    static void Type(CLpEnvelopeDialog* d, std::u16string const& text)
    {
        d->GetChild<CEditCtrl>(kLpAmount)->SetText(text, 0);
        ZRef<CPaneID> id = CPaneID::Make({kLpAmount});
        d->OnChildTextChanged(id.get(), 0);
    }
    static CBtnCtrl* Receiver(CLpEnvelopeDialog* d, int child) { return d->GetChild<CBtnCtrl>(child); }
};

TEST_F(lpenvelope_Dialog, TheAmountKeepsItsDigitsInSixtyFourBits)
{
    // 4294967296 is 2 to the 32nd and would become 0 in 32 bits; 9999999999 would become
    // 1410065407. Eleven digits give -1 instead of a number, and commas and letters are dropped
    // before the digits are counted.
    struct Case {
        char16_t const* text;
        std::int64_t value;
    } const cases[] = {{u"", 0},           {u"abc", 0},          {u"1a2b3", 123},
                       {u"9999999999", 9999999999LL}, {u"4294967296", 4294967296LL},
                       {u"12345678901", -1}, {u"10,000,000", 10000000}};
    for (Case const& c : cases)
        EXPECT_EQ(ParseAmountDigits(c.text), c.value) << std::string(c.text, c.text + 0);
    host.managers = {u"박감독", u"김감독"};
    ZRef<CLpEnvelopeDialog> d = Open();
    Type(d.get(), u"1a2");
    EXPECT_EQ(d->GetChild<CEditCtrl>(kLpAmount)->GetText(), u"12") << "letters between digits dropped";
    Type(d.get(), u"12345678901");
    EXPECT_EQ(d->GetChild<CEditCtrl>(kLpAmount)->GetText(), u"1234567890") << "an eleventh digit is left off";
}

TEST_F(lpenvelope_Dialog, TwoOtherManagersFillBothButtonsWhichExcludeEachOther)
{
    // The second name is the suite's own manager. Of the first three names that leaves the first
    // and third for the two buttons; the fourth name gets no button.
    host.managers = {u"김감독", u"박감독", u"이감독", u"최감독"};
    ZRef<CLpEnvelopeDialog> d = Open();
    ASSERT_TRUE(Receiver(d.get(), kLpReceiverA)->IsVisible());
    ASSERT_TRUE(Receiver(d.get(), kLpReceiverB)->IsVisible());
    EXPECT_EQ(Receiver(d.get(), kLpReceiverA)->GetText(), u"김감독");
    EXPECT_EQ(Receiver(d.get(), kLpReceiverB)->GetText(), u"이감독") << "the first three, the own one skipped";
    // The check is set by hand before the click, as a real press would leave it, so that the test
    // can see the second choice take the first button's check away.
    Receiver(d.get(), kLpReceiverA)->SetCheck(1, 0);
    Click(d.get(), kLpReceiverA);
    EXPECT_EQ(d->Choice(), 1);
    Receiver(d.get(), kLpReceiverB)->SetCheck(1, 0);
    Click(d.get(), kLpReceiverB);
    EXPECT_EQ(d->Choice(), 2);
    EXPECT_FALSE(Receiver(d.get(), kLpReceiverA)->GetCheck());
}

TEST_F(lpenvelope_Dialog, OneOtherManagerSitsHalfwayBetweenThePlaces)
{
    host.managers = {u"박감독", u"김감독"};
    ZRef<CLpEnvelopeDialog> d = Open();
    EXPECT_FALSE(Receiver(d.get(), kLpReceiverB)->IsVisible());
    const int a = Receiver(d.get(), kLpReceiverA)->GetRect().top;
    const int b = Receiver(d.get(), kLpReceiverB)->GetRect().top;
    // (76 + 108) / 2 = 92, while the hidden second button keeps its place at 108.
    EXPECT_EQ(a, (76 + 108) / 2) << "from the layout's 76 and 108";
    EXPECT_EQ(b, 108);
}

TEST_F(lpenvelope_Dialog, TheSendChecksRunInOrderAndTenMillionIsTheLimit)
{
    host.managers = {u"박감독", u"김감독"};
    host.lp = 20000000;
    // One row for each outcome. 9999999999 is over both the limit and the balance and gets the
    // limit's text, so the limit is checked before the balance. 10000000 and 5000 of 5000 pass:
    // both bounds are inclusive.
    struct Case {
        bool receiver;
        char16_t const* amount;
        std::uint32_t lp;
        char16_t const* refusal;
    } const cases[] = {
        {false, u"100", 20000000, kLpNoReceiver},     {true, u"", 20000000, kLpNoAmount},
        {true, u"0", 20000000, kLpNoAmount},          {true, u"10000001", 20000000, kLpTooMuch},
        {true, u"9999999999", 20000000, kLpTooMuch},  {true, u"5001", 5000, kLpOverBalance},
        {true, u"10000000", 20000000, nullptr},       {true, u"5000", 5000, nullptr},
    };
    for (Case const& c : cases) {
        host.boxes.clear();
        connection.sent.clear();
        host.lp = c.lp;
        ZRef<CLpEnvelopeDialog> d = Open();
        if (c.receiver) {
            Receiver(d.get(), kLpReceiverA)->SetCheck(1, 0);
            Click(d.get(), kLpReceiverA);
        }
        Type(d.get(), c.amount);
        Click(d.get(), kLpSend);
        if (c.refusal) {
            EXPECT_EQ(host.boxes, std::vector<std::u16string> {c.refusal}) << std::u16string(c.amount).size();
            EXPECT_EQ(Sent(kItemUseMessage), 0);
            EXPECT_TRUE(d->IsVisible());
            d->Close();
            continue;
        }
        EXPECT_TRUE(host.boxes.empty());
        ASSERT_EQ(Sent(kItemUseMessage), 1);
        CSendPacket expect(kItemUseMessage);
        expect.WriteU8(7);
        expect.WriteU32(910600);
        expect.WriteU32(1);
        PutString(expect, u"김감독");
        expect.WriteU32(static_cast<std::uint32_t>(ParseAmountDigits(c.amount)));
        // The first two payload bytes are the message number, which LastBody leaves out.
        std::vector<std::uint8_t> body(expect.GetPayload() + 2, expect.GetPayload() + expect.GetLength());
        EXPECT_EQ(LastBody(kItemUseMessage), body);
        EXPECT_FALSE(d->IsVisible()) << "closed after sending";
    }
}

TEST_F(lpenvelope_Dialog, TheAnswerForTheEnvelopeClosesItAndADoubleClickSendsNothing)
{
    ZRef<CLpEnvelopeDialog> d = Open();
    ZRef<CPaneID> id = CPaneID::Make({kLpSend});
    EXPECT_EQ(d->OnChildDblClicked(id.get(), 0), 1);
    EXPECT_EQ(Sent(kItemUseMessage), 0);
    // Both answers go to the same dialog, so the foreign item has to come first: 910600 closes it.
    for (std::uint32_t code : {910500u, 910600u}) {
        CSendPacket answer(kItemUseMessage);
        for (int i = 0; i < 16; ++i)
            answer.WriteU8(0);
        answer.WriteU8(7);
        answer.WriteU32(code);
        CInPacket in = Incoming(answer);
        EXPECT_EQ(d->OnPacket(kItemUseMessage, in), 0);
        EXPECT_EQ(d->IsVisible() != 0, code != 910600u) << code;
    }
    ZRef<CLpEnvelopeDialog> other = Open();
    // One byte cannot fill the 16 that precede the sub-code, so the 7 here must not be taken for
    // an envelope's answer.
    CSendPacket shortAnswer(kItemUseMessage);
    shortAnswer.WriteU8(7);
    CInPacket in = Incoming(shortAnswer);
    EXPECT_EQ(other->OnPacket(kItemUseMessage, in), 0) << "a short answer is only logged";
    EXPECT_TRUE(other->IsVisible());
}

} // namespace
