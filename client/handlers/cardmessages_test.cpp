// The random reward, auction, card pool and bingo messages, and the
// purchase replies that wake a waiting cash request.
#include "client/handlers/cardmessages.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/session.h"
#include "client/net/clientsocket.h"
#include "client/net/nettest_util.h"
#include "client/net/packet.h"
#include "client/ui/common/handlertest_util.h"
#include "tools/testserver/core/pushmessages.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/testserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Feeds hand-built server messages to the card and purchase handlers and checks what they show,
// send and store. The fixture puts a Recorder in place of the default ICardMessageUi, so boxes,
// dialogs and packets land in vectors that the tests compare. Most card tests go through Run,
// which skips the id, calls the handler and demands that the body is read to its last byte. The
// purchase tests instead register an SCashWaitRecord and let a fake loop deliver the reply while
// WaitForCashReply waits. CMyInfo, CMyBingoPool and CGameContext are singletons that outlive a
// test, so what a test changes there has to be put back or cleared by hand.
struct Recorder : ICardMessageUi
{
    std::vector<std::u16string> boxes, modeless, asked;
    std::vector<SDialogRequest> dialogs;
    std::vector<CSendPacket> sent;
    // What AskTwoButtons returns: true for the first button (확인), false for the second (받지 않기).
    bool answer = false;
    int nation = 0;
    int bingoPages = 0;
    // Runs inside AskTwoButtons before it returns, in the place of a real box's nested loop. A
    // test uses it to deliver another message while the offer's handler is still on the stack.
    std::function<void()> whileAsking;

    void ShowMessage(const std::u16string& t) override { boxes.push_back(t); }
    void ShowModelessMessage(const std::u16string& t) override { modeless.push_back(t); }
    bool AskTwoButtons(const std::u16string& t, const std::u16string& a, const std::u16string& b) override
    {
        // Replaced, not appended: it holds the text and the two button labels of the last box, so
        // indexes 0 to 2 are valid once a box was asked for.
        asked = {t, a, b};
        if (whileAsking)
            whileAsking();
        return answer;
    }
    void OpenDialog(const SDialogRequest& r) override { dialogs.push_back(r); }
    void Send(const CSendPacket& p) override { sent.push_back(p); }
    int NationCode() override { return nation; }
    void ShowBingoPage() override { ++bingoPages; }
};

CInPacket Message(const CSendPacket& out) { return CInPacket(out); }

// Installs the recorder for the length of one test and undoes the global settings that the tests
// touch.
class net_handlers_cards_Messages : public ::testing::Test
{
protected:
    void SetUp() override { SetCardMessageUi(&ui); }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so the global pointer has to
        // let go of it here.
        SetCardMessageUi(nullptr);
        // The loops that tests install capture their local clock and step counter by reference.
        // Those locals are gone once the test body has returned, so the loop must not stay
        // installed.
        SetCashWaitLoop({});
        // A confirmed offer sets this to 1 in a singleton; left there, it would break the refusal
        // test's expectation of 0.
        CMyInfo::GetInstance()->m_bingoCardOffer = 0;
    }
    // Runs the handler on the body after the id.
    template <class H>
    void Run(H handler, const CSendPacket& out)
    {
        CInPacket in = Message(out);
        // The handlers expect the reader to stand just behind the u16 id.
        in.ReadU16();
        handler(in);
        // Catches a handler whose field list is shorter than the message: one u32 left unread
        // shows up here as 4 bytes.
        EXPECT_EQ(in.GetRemaining(), 0u) << "the handler left bytes unread";
    }
    Recorder ui;
};

// The success form of message 251: a result byte of 1, then six u32. Of the fixed three, 71 and 72
// turn up as the dialog's values and 9 does not; the last three go into the text.
CSendPacket BingoComplete(std::uint32_t lp, std::uint32_t payout, std::uint32_t left)
{
    CSendPacket out(kBingoCompleteMessage);
    out.WriteU8(1);
    for (std::uint32_t v : {9u, 71u, 72u, lp, payout, left})
        out.WriteU32(v);
    return out;
}

} // namespace

TEST_F(net_handlers_cards_Messages, BingoCompletionGroupsTheLPAndShowsOnlyItsParagraphs)
{
    // A payout of 0 and 0 deposits left drop their paragraphs, so that only the deposit sentence
    // and the closing one remain.
    Run(OnBingoComplete, BingoComplete(1234567, 0, 0));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    const SDialogRequest& d = ui.dialogs[0];
    EXPECT_EQ(d.name, "CRewardDialog");
    EXPECT_EQ(d.values, (std::vector<std::int64_t> {71, 72}));
    EXPECT_EQ(d.texts[0], u"Congratulation!");
    EXPECT_EQ(d.texts[1], u"빙고카드 완료를 축하드립니다.");
    EXPECT_EQ(d.texts[2], u"빙고카드를 완료하여\n<font color='green'>1,234,567 LP</font>가 빙고은행에 적립되었습니다.\n"
                          u"아래의 [아이템 받기] 버튼을 클릭하시고\n아이템 선물도 받아가세요.");

    // With both amounts nonzero the payout paragraph comes first and the remaining deposits
    // second. Grouping starts at four digits: 900 stays as it is, 45000 becomes 45,000.
    const std::u16string all = BuildBingoCompleteText(900, 45000, 2);
    EXPECT_EQ(all, u"빙고카드를 완료하여\n<font color='green'>900 LP</font>가 빙고은행에 적립되었습니다.\n"
                   u"<font color='darkgray'>빙고은행에 3번 적립된 금액,\n<font color='green'>45,000 LP</font>를 "
                   u"지급받으셨습니다.</font>\n"
                   u"<font color='darkgray'><font color='green'>2 번 더 적립</font>하시면\n빙고은행에 적립된 "
                   u"금액들을\n한꺼번에 지급받으실 수 있습니다.</font>\n\n"
                   u"아래의 [아이템 받기] 버튼을 클릭하시고\n아이템 선물도 받아가세요.");

    // The failure form is a zero byte and the server's own text. It goes to a modeless box, and
    // the dialog count stays at the 1 of the first message.
    CSendPacket failed(kBingoCompleteMessage);
    failed.WriteU8(0);
    PutString(failed, u"이미 완료된 빙고카드입니다.");
    Run(OnBingoComplete, failed);
    EXPECT_EQ(ui.modeless, (std::vector<std::u16string> {u"이미 완료된 빙고카드입니다."}));
    EXPECT_EQ(ui.dialogs.size(), 1u);
}

// Message 223: the card pool reads its cards and, while the game context
// holds the local user's team instance, that instance takes them as its
// own cards (key 0).
TEST_F(net_handlers_cards_Messages, CardPoolGoesIntoTheLocalTeamInstance)
{
    SetCardMessageUi(nullptr); // the program's default: the game context's team
    CGameContext* context = CGameContext::GetInstance();
    // Holds a reference to the context's current team so that it can be put back at the end.
    ZRef<INSTANTTEAM> before = context->ownTeam;
    context->ownTeam = ZRef<INSTANTTEAM>(new INSTANTTEAM());
    ob2test::CardRecord a, b;
    a.id = 501;
    a.playerId = 77;
    b.id = 502;
    b.playerId = 78;
    const ob2test::OutMessage m = ob2test::MakeCardPool({a, b});
    ob2test::Bytes wire;
    CInPacket in = OpenServerMessage(m, 223, wire);
    OnMyCardPool(in);
    const ZList<SCard>* cards = context->ownTeam->FindCards(0);
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->GetCount(), 2);
    // Without a team instance the pool alone reads them.
    context->ownTeam = ZRef<INSTANTTEAM>();
    // The same cards once more, now with a null team: the handler must still read the body to its
    // end.
    CInPacket again = OpenServerMessage(m, 223, wire);
    OnMyCardPool(again);
    EXPECT_EQ(again.GetRemaining(), 0u);
    context->ownTeam = before;
    SetCardMessageUi(&ui);
}

TEST_F(net_handlers_cards_Messages, BingoOfferOverTheLimit)
{
    // Refusing sends one packet that consists of the id 202 alone, opens no bingo page and leaves
    // the offer flag at 0.
    ui.answer = false;
    Run(OnBingoCardOffer, CSendPacket(kBingoCardOfferMessage));
    EXPECT_EQ(ui.asked[0], u"빙고카드는 최대 3장까지 보유할 수 있습니다.\n보유 중인 빙고카드를 완료하시거나 삭제해주시기 "
                           u"바랍니다.");
    EXPECT_EQ(ui.asked[1], u"확인");
    EXPECT_EQ(ui.asked[2], u"받지 않기");
    ASSERT_EQ(ui.sent.size(), 1u);
    CInPacket refusal(ui.sent[0]);
    EXPECT_EQ(refusal.ReadU16(), kBingoCardRefusal);
    EXPECT_EQ(refusal.GetRemaining(), 0u);
    EXPECT_EQ(ui.bingoPages, 0);
    EXPECT_EQ(CMyInfo::GetInstance()->m_bingoCardOffer, 0);

    ui.answer = true;
    Run(OnBingoCardOffer, CSendPacket(kBingoCardOfferMessage));
    // Still the one packet from the refusal above: confirming sends nothing, it opens the bingo
    // page and sets the flag.
    EXPECT_EQ(ui.sent.size(), 1u);
    EXPECT_EQ(ui.bingoPages, 1);
    EXPECT_EQ(CMyInfo::GetInstance()->m_bingoCardOffer, 1);
}

// The offer's box runs a nested loop; the next message (the boards) arrives
// and is handled inside it, and the offer's handling goes on afterwards with
// its own message intact for the panes.
TEST_F(net_handlers_cards_Messages, NextMessageIsHandledInsideTheOffersBox)
{
    nettest::FakeHost host;
    // Not connected. The test hands packets to OnPacket directly, id included, so the real
    // dispatch by id runs without a network.
    CClientSocket dispatcher {&host};
    RegisterCardMessageHandlers(dispatcher);
    CSendPacket boards(kBingoBoardsMessage);
    boards.WriteU32(1);
    SBingo b;
    b.slot = 4;
    b.playerIds[0] = 88;
    SBingo::Write(boards, b);
    // No count can be -1, so the check below also fails when the box was never asked for.
    int openWhileAsking = -1;
    // Runs while the offer's handler waits in its box. The boards get a reader of their own, so
    // the offer's read position is not touched.
    ui.whileAsking = [&] {
        CInPacket next(boards);
        dispatcher.OnPacket(next);
        openWhileAsking = CMyBingoPool::GetInstance()->CountOpenBoards();
    };
    ui.answer = true;
    CSendPacket offer(kBingoCardOfferMessage);
    CInPacket in(offer);
    dispatcher.OnPacket(in);
    EXPECT_EQ(openWhileAsking, 1);
    // An assertion that ends the test, since the next line dereferences begin() and needs a board
    // in the list.
    ASSERT_EQ(CMyBingoPool::GetInstance()->GetBoards().GetCount(), 1);
    EXPECT_EQ(CMyBingoPool::GetInstance()->GetBoards().begin()->playerIds[0], 88u);
    EXPECT_EQ(ui.bingoPages, 1);
    // The inner message reached the panes first, then the offer.
    ASSERT_EQ(host.offers.size(), 2u);
    EXPECT_EQ(host.offers[0].id, kBingoBoardsMessage);
    EXPECT_EQ(host.offers[1].id, kBingoCardOfferMessage);
}

TEST_F(net_handlers_cards_Messages, RewardDialogsAndTheirSilentCases)
{
    CSendPacket none(kAuctionFinishedMessage);
    // Two zeros mean that there is nothing to show. Below, 0 and 3 open the dialog, so one nonzero
    // number is enough.
    none.WriteU16(0);
    none.WriteU16(0);
    Run(OnAuctionFinished, none);
    EXPECT_TRUE(ui.dialogs.empty());
    CSendPacket some(kAuctionFinishedMessage);
    some.WriteU16(0);
    some.WriteU16(3);
    Run(OnAuctionFinished, some);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].name, "PCardAuctionFinishedDlg");
    EXPECT_EQ(ui.dialogs[0].values, (std::vector<std::int64_t> {0, 3}));

    // 107: result 1 with the flag set reads nothing more and opens nothing.
    CSendPacket flagged(kRandomItemMessage);
    flagged.WriteU8(1);
    flagged.WriteU8(1);
    Run(OnRandomItemResult, flagged);
    EXPECT_EQ(ui.dialogs.size(), 1u);
    CSendPacket failed(kRandomItemMessage);
    failed.WriteU8(0);
    failed.WriteU8(0);
    Run(OnRandomItemResult, failed);
    EXPECT_EQ(ui.boxes, (std::vector<std::u16string> {u"아이템 사용에 실패하였습니다."}));
    CSendPacket won(kRandomItemMessage);
    won.WriteU8(1);
    won.WriteU8(0);
    // Three numbers are read but the dialog receives the first and the last: the 5 is consumed and
    // left out.
    for (std::uint32_t v : {610100u, 5u, 30u})
        won.WriteU32(v);
    Run(OnRandomItemResult, won);
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[1].name, "CRandomItemDlg");
    EXPECT_EQ(ui.dialogs[1].values, (std::vector<std::int64_t> {610100, 30}));

    // 105 without the used item in the user's pool: an empty name.
    CSendPacket chest(kTreasureChestMessage);
    // Three numbers, then a u8 count of 2 and that many u32. The dialog's values are 7, 8 and the
    // two listed ones; 123456 is not among them.
    for (std::uint32_t v : {123456u, 7u, 8u})
        chest.WriteU32(v);
    chest.WriteU8(2);
    chest.WriteU32(500);
    chest.WriteU32(501);
    Run(OnTreasureChest, chest);
    ASSERT_EQ(ui.dialogs.size(), 3u);
    EXPECT_EQ(ui.dialogs[2].values, (std::vector<std::int64_t> {7, 8, 500, 501}));
    EXPECT_EQ(ui.dialogs[2].texts[0], u"Treasure Chest!");
    EXPECT_EQ(ui.dialogs[2].texts[2],
              u"<font color='red'></font><font color='darkgray'> 아이템을 사용하셨습니다.</font>");
}

TEST_F(net_handlers_cards_Messages, RandomLPAndItsExtendedForm)
{
    // Builds message 98, whose last fixed field is the flag byte. The tail of a text and two
    // numbers is added on request and independently of the flag, so that each combination can be
    // tried.
    const auto message = [](std::uint8_t flag, bool extended) {
        CSendPacket out(kRandomLPMessage);
        for (std::uint32_t v : {1u, 2u, 3u, 2u, 40u, 50u})
            out.WriteU32(v);
        out.WriteU8(flag);
        if (extended) {
            PutString(out, u"보너스");
            out.WriteU32(6);
            out.WriteU32(7);
        }
        return out;
    };
    // The flag is set but the nation is 0, so no tail may be read: a handler that went by the flag
    // alone would run past the end.
    Run(OnRandomLP, message(1, false));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].name, "CRandomLPDialog");
    EXPECT_EQ(ui.dialogs[0].values, (std::vector<std::int64_t> {2, 3, 1, 40, 50}));
    ui.nation = kExtendedRandomLPNation;
    // The reverse case: the right nation with the flag clear also keeps the plain form. Both
    // conditions together select CRandomLPDialogEx, which gets three more values and the text.
    Run(OnRandomLP, message(0, false));
    EXPECT_EQ(ui.dialogs[1].name, "CRandomLPDialog");
    Run(OnRandomLP, message(1, true));
    EXPECT_EQ(ui.dialogs[2].name, "CRandomLPDialogEx");
    EXPECT_EQ(ui.dialogs[2].values, (std::vector<std::int64_t> {2, 3, 1, 40, 50, 1, 6, 7}));
    EXPECT_EQ(ui.dialogs[2].texts, (std::vector<std::u16string> {u"보너스"}));
}

TEST_F(net_handlers_cards_Messages, ShortMessagesRaise38)
{
    CSendPacket chest(kTreasureChestMessage);
    chest.WriteU32(1);
    chest.WriteU32(2);
    chest.WriteU32(3);
    // Announces three entries although one follows, so the second read hits the end.
    chest.WriteU8(3);
    chest.WriteU32(1);
    CInPacket in(chest);
    in.ReadU16();
    ExpectShortRead([&] { OnTreasureChest(in); });
    CSendPacket bingo(kBingoCompleteMessage);
    bingo.WriteU8(1);
    bingo.WriteU32(1);
    CInPacket in2(bingo);
    in2.ReadU16();
    ExpectShortRead([&] { OnBingoComplete(in2); });
    // Neither cut message opened a dialog: the handlers have to finish reading before they ask for
    // one.
    EXPECT_TRUE(ui.dialogs.empty());
}

namespace {

// The body of a buy reply: a result byte and the two numbers that a waiting request receives as
// values[0] and values[1].
CSendPacket BuyReply(std::uint8_t result, std::uint32_t a, std::uint32_t b)
{
    CSendPacket out(kBuyItemResultMessage);
    out.WriteU8(result);
    out.WriteU32(a);
    out.WriteU32(b);
    return out;
}

// A billing reply has a u32 code instead of a byte, and each of its two numbers follows a text.
// The second text ends up as serverText.
CSendPacket BillingReply(std::uint16_t id, std::uint32_t code, std::uint32_t a, std::uint32_t b)
{
    CSendPacket out(id);
    out.WriteU32(code);
    PutString(out, u"잔액 부족");
    out.WriteU32(a);
    PutString(out, u"영수증");
    out.WriteU32(b);
    return out;
}

} // namespace

TEST_F(net_handlers_cards_Messages, PurchaseReplyWithNoWaitingRequestIsIgnored)
{
    // The precondition of the test: a request still waiting from elsewhere would take the replies
    // below.
    ASSERT_EQ(WaitingCashRequest(ECashReply::Buy), nullptr);
    // Run also checks here that a reply nobody waits for is still read completely.
    Run(OnBuyItemResult, BuyReply(0, 1, 2));
    Run(OnBillingBuyResult, BillingReply(kBillingBuyResultMessage, 1, 3, 4));
    EXPECT_EQ(WaitingCashRequest(ECashReply::Buy), nullptr);
    EXPECT_EQ(WaitingCashRequest(ECashReply::BillingBuy), nullptr);
}

TEST_F(net_handlers_cards_Messages, ReplyArrivingInTheWaitFillsTheRequest)
{
    std::uint32_t clock = 0;
    int steps = 0;
    SCashWaitRecord wait;
    SCashWaitLoop loop;
    // Time passes only in step, 100 ms a call, so the test does not depend on the real clock.
    loop.now = [&] { return clock; };
    loop.step = [&] {
        ++steps;
        clock += 100;
        // A gift reply is not this request's; the buy reply comes third.
        if (steps == 1) {
            CSendPacket gift(kGiftItemResultMessage);
            gift.WriteU8(0);
            gift.WriteU32(5);
            CInPacket in(gift);
            in.ReadU16();
            OnGiftItemResult(in);
        }
        if (steps == 3) {
            // Result 4 is a refusal for lack of cash, yet it ends the wait just as a success
            // would.
            CInPacket in(BuyReply(4, 11, 12));
            in.ReadU16();
            OnBuyItemResult(in);
        }
    };
    SetCashWaitLoop(loop);
    bool sent = false;
    // The record has to be registered before the request goes out, or a quick reply would find
    // nobody waiting; the callback checks that order. The returned true means that a reply came,
    // not that the purchase worked: wait.failed tells that.
    EXPECT_TRUE(WaitForCashReply(ECashReply::Buy, wait, [&] {
        sent = true;
        EXPECT_EQ(WaitingCashRequest(ECashReply::Buy), &wait);
    }));
    EXPECT_TRUE(sent);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(wait.text, u"캐쉬가 부족합니다.");
    EXPECT_TRUE(wait.failed) << "only result 0 took the payment";
    EXPECT_EQ(wait.values[0], 11u);
    EXPECT_EQ(wait.values[1], 12u);
    // The record is a local of the caller, so it must be withdrawn by the time the wait returns.
    EXPECT_EQ(WaitingCashRequest(ECashReply::Buy), nullptr);

    // No reply: the wait gives up after 10000 ms of the clock.
    clock = 0;
    steps = 0;
    SCashWaitRecord lost;
    // Filled by position: step first, then now. Ten steps of 1000 ms reach the limit of 10000. The
    // wait also accepts a null send callback.
    SetCashWaitLoop({[&] { clock += 1000; ++steps; }, [&] { return clock; }});
    EXPECT_FALSE(WaitForCashReply(ECashReply::BillingGift, lost, nullptr));
    EXPECT_EQ(steps, 10) << "10000 ms of the clock";
    EXPECT_EQ(WaitingCashRequest(ECashReply::BillingGift), nullptr);
}

TEST_F(net_handlers_cards_Messages, PurchaseAndBillingTexts)
{
    struct Case
    {
        std::int32_t result;
        const char16_t* text;
        bool failed;
    };
    // 0 is the one success. 2, 3 and 4 have their own texts, while 1 and -1 get the general
    // failure.
    const Case cases[] = {
        {0, u"아이템 구입에 성공했습니다.", false},  {2, u"아이템 정보를 찾을 수없습니다.", true},
        {3, u"캐쉬 아이템이 아닙니다.", true},      {4, u"캐쉬가 부족합니다.", true},
        {1, u"아이템 구입에 실패하였습니다.", true}, {-1, u"아이템 구입에 실패하였습니다.", true},
    };
    for (const Case& c : cases) {
        SCashWaitRecord w;
        SetPurchaseResult(c.result, w);
        EXPECT_EQ(w.text, c.text) << c.result;
        EXPECT_EQ(w.failed, c.failed) << c.result;
    }
    SCashWaitRecord bad;
    // Billing codes run the other way from purchase results: 1 is success and 0 a failure. On
    // failure the code and the server's text are appended to the message, and the numbers 3 and 4
    // are not taken over, though serverText is.
    SetBillingResult(0, u"잔액 부족", 3, u"영수증", 4, bad);
    EXPECT_TRUE(bad.failed);
    EXPECT_EQ(bad.text, u"구매 도중 오류가 발생하였습니다. \nOrba 온라인 2 사이트 내 [고객센터 - 1:1 문의]를 \n통해 "
                        u"요청해 주시기 바랍니다. \n[0] 잔액 부족");
    EXPECT_EQ(bad.values[0], 0u);
    EXPECT_EQ(bad.serverText, u"영수증");
    SCashWaitRecord good;
    SetBillingResult(1, u"", 3, u"영수증", 4, good);
    EXPECT_FALSE(good.failed);
    EXPECT_EQ(good.text, u"아이템 구입에 성공했습니다.");
    EXPECT_EQ(good.values[0], 3u);
    EXPECT_EQ(good.values[1], 4u);
}

// Over the connection: the offer and the boards arrive in one write; the
// offer's box runs the network step of a nested loop, which dispatches the
// boards while the box is open.
TEST_F(net_handlers_cards_Messages, BoardsArrivingBehindTheOfferAreHandledInsideItsBox)
{
    using namespace std::chrono_literals;
    ob2test::TestServer server;
    ASSERT_TRUE(server.Start());
    nettest::FakeHost host;
    CClientSocket socket {&host, nettest::FastSettings()};
    ASSERT_TRUE(socket.ConnectAndHandshake(nettest::Loopback(server.Port())));
    ASSERT_TRUE(server.WaitForClient(2s));
    RegisterCardMessageHandlers(socket);
    // A packet without an id that holds a count of 0: reading it empties the singleton's boards. A
    // board left by another test would satisfy the wait inside the box at once.
    CSendPacket none;
    none.WriteU32(0);
    CInPacket empty = CInPacket::FromPayload(none.GetPayload(), none.GetLength());
    CMyBingoPool::GetInstance()->ReadBoards(empty);

    ob2test::BingoBoard board;
    board.slot = 2;
    board.players[0] = 4711;
    int boardsInsideTheBox = -1;
    ui.answer = true;
    ui.whileAsking = [&] {
        // Pumps the same socket again from within the offer's handler, until the boards are there
        // or 2 seconds have passed.
        nettest::Pump(socket, [] { return !CMyBingoPool::GetInstance()->GetBoards().IsEmpty(); }, 2s);
        boardsInsideTheBox = CMyBingoPool::GetInstance()->GetBoards().GetCount();
    };
    server.SendTwoInOne(ob2test::BingoCardOfferMessage(), ob2test::BingoBoardsMessage({board}));
    EXPECT_FALSE(nettest::Pump(socket, [&] { return ui.bingoPages > 0; }, 3s));
    EXPECT_EQ(boardsInsideTheBox, 1);
    EXPECT_EQ(ui.bingoPages, 1);
    ASSERT_EQ(CMyBingoPool::GetInstance()->GetBoards().GetCount(), 1);
    EXPECT_EQ(CMyBingoPool::GetInstance()->GetBoards().begin()->playerIds[0], 4711u);
    // The boards' handling ends inside the box, so they are offered to the panes before the offer
    // itself.
    ASSERT_EQ(host.offers.size(), 2u);
    EXPECT_EQ(host.offers[0].id, kBingoBoardsMessage);
    EXPECT_EQ(host.offers[1].id, kBingoCardOfferMessage);
    socket.Close();
    server.Stop();
}
