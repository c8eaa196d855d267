// The card screen: the explanation per page, the row texts and colours,
// the open requests and answers, the confirmation's ten-card button and the
// add-card item offer.
#include "client/screens/cards/cardopen.h"
#include "client/screens/cards/cardpane.h"
#include "client/handlers/cardmessages.h"
#include "client/ui/controls/selctrl.h"
#include "client/screens/cards/auctionsearch.h"
#include "client/screens/cards/carddialog_test_support.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/common/screens.h"

#include "client/core/app/services.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/obdialog.h"
#include "platform/msgbox/msgbox.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/testing/capture.h"
#include "tools/testserver/cards/cardscreen.h"
#include "platform/testing/hexbytes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Exercises the card screen on two levels. Plain tests call the text, price and request functions
// directly and compare results, while fixture tests build panes from small layouts and feed them
// clicks or packets, with message boxes and dialog openers replaced by recording callbacks.
// Packets go through the client's own packet classes, so a body written by the test server or by
// Python is read by the same code as a real answer. The user record, the screen seam, the client
// services and the dialog openers are process-wide, so tests that change them reset them by hand
// at the end or in TearDown. Panes under test are mostly driven through their handlers without a
// running message loop.
bool Starts(std::u16string const& text, std::u16string const& head) { return text.rfind(head, 0) == 0; }

// Only the beginning of each explanation is compared, since a page's text is several pieces
// appended. The row {1, 3, 2} also shows that on the bingo page the my-cards tab and the auction
// tab have no say.
TEST(cards_Screen, TheExplanationFollowsThePage)
{
    struct Case {
        SCardPage page;
        char16_t const* head;
    } const cases[] = {
        {{0, 0, 0}, u"<font color='blue'>물음표카드 오픈</font>\n\n파란색카드"},
        {{0, 1, 0}, u"<font color='blue'>리그카드 오픈</font>"},
        {{0, 2, 0}, u"<font color='blue'>W카드 오픈</font>"},
        {{0, 3, 0}, u"<font color='blue'>시즌카드 오픈</font>"},
        {{0, 4, 0}, u"<font color='blue'>유니폼카드 등급</font>\n+1 카드"},
        {{0, 5, 0}, u"<font color='blue'>유니폼카드 재활용</font>"},
        {{0, 6, 0}, u"<font color='blue'>유니폼 카드 판매</font>"},
        {{1, 3, 2}, u"<font color='blue'>빙고카드</font>"},
        {{2, 0, 0}, u"<font color='blue'>경매시장 - 카드목록</font>"},
        {{2, 0, 1}, u"<font color='blue'>경매시장 - 카드목록</font>"},
        {{2, 0, 2}, u"<font color='blue'>경매시장 - 내입찰목록</font>"},
        {{2, 0, 3}, u"<font color='blue'>경매시장 - 내판매목록</font>"},
    };
    // The streamed numbers name the failing page: "010" is main tab 0, my-cards tab 1, auction tab
    // 0.
    for (Case const& c : cases)
        EXPECT_TRUE(Starts(CardExplanation(c.page), c.head)) << c.page.main << c.page.mine << c.page.auction;
    // The second page also carries my-cards tab 5, which must not leak into the text while the
    // auction page is on display.
    EXPECT_EQ(CardExplanation({2, 0, 0}), CardExplanation({2, 5, 1})) << "auction tabs 0 and 1 share one";
    // Strengthening's material line runs into the next without a break.
    EXPECT_NE(CardExplanation({0, 4, 0}).find(u"필요합니다.강화할 유니폼 카드를"), std::u16string::npos);
    // These values lie just outside the ranges: 7 and -1 around the my-cards tabs 0-6, 3 after the
    // last main tab, 4 after the last auction tab. The answer is an empty text, not a neighbour's.
    for (SCardPage none : {SCardPage {0, 7, 0}, SCardPage {0, -1, 0}, SCardPage {3, 0, 0}, SCardPage {2, 0, 4}})
        EXPECT_EQ(CardExplanation(none), u"");
    EXPECT_EQ(BingoBankText(1234567), u"1,234,567 LP");
    EXPECT_EQ(BingoOpenCountText(2), u"빙고카드를 현재 <font color='green'>2번</font> 오픈했습니다.");
}

TEST(cards_Rows, ColoursPriceBandsAndGradeTables)
{
    // The rows fix a precedence. A locked card is brown whatever else is set, a highlighted one is
    // blue whether or not it can be marked, and markable merely decides between black and grey for
    // the rest.
    struct Colour {
        std::uint32_t locked, highlighted, markable, colour;
    } const colours[] = {
        {0, 0, 0, kCardRowGrey}, {0, 0, 1, kCardRowBlack}, {0, 1, 0, kCardRowBlue},
        {0, 1, 1, kCardRowBlue}, {1, 1, 1, kCardRowBrown}, {1, 0, 0, kCardRowBrown},
    };
    for (Colour const& c : colours) {
        SCardData d;
        d.locked = c.locked;
        d.highlighted = c.highlighted;
        d.markable = c.markable;
        EXPECT_EQ(CardRowColour(d), c.colour) << c.locked << c.highlighted << c.markable;
    }
    // Prices sit on both sides of each limit: 4999 is still band 0, 5000 is band 1. Zero and
    // negative prices also report band 0 but without a text, so the band number alone does not
    // tell a cheap card from an unpriced one.
    struct Band {
        std::int32_t price;
        int band;
        bool text;
    } const bands[] = {{-5, 0, false}, {0, 0, false}, {1, 0, true},     {4999, 0, true},    {5000, 1, true},
                       {19999, 1, true}, {20000, 2, true}, {159999, 2, true}, {160000, 3, true}, {639999, 3, true},
                       {640000, 4, true}};
    for (Band const& b : bands) {
        EXPECT_EQ(CardPriceBand(b.price).band, b.band) << b.price;
        EXPECT_EQ(!CardPriceBand(b.price).text.empty(), b.text) << b.price;
    }
    // Grades count from 0 here but are shown from 1: grade 9 is the "+10" card, costing 10000, as
    // the question further down spells out.
    EXPECT_EQ(CardExtensionPrice(0), 1000);
    EXPECT_EQ(CardExtensionPrice(9), 10000);
    EXPECT_EQ(CardExtensionPrice(10), 0) << "a grade outside the table";
    EXPECT_EQ(CardLevelRangeText(0), u"레벨 1 선수로 교환");
    EXPECT_EQ(CardLevelRangeText(9), u"레벨 106 ~ 150 선수로 교환");
    EXPECT_EQ(CardLevelRangeText(10), u"");
    EXPECT_EQ(CardExtensionQuestion(9),
              u"<font color='blue'>+10카드 기간연장</font>에는 <font color='red'>10,000 LP</font>가 사용됩니다.\n연장하시겠습니까?");
}

TEST(cards_Open, FamiliesRequestsAndAnswers)
{
    EXPECT_EQ(GetCardFamilyName(0, 6), u"블랙");
    EXPECT_EQ(CMessageCardOpen::Question(1, 7), u"<font color='blue'>AFC 챔피언스리그 카드</font> 한 장을 오픈하시겠습니까?");
    EXPECT_EQ(GetCardFamilyName(0, 5), u"") << "question cards have no kind 5";
    EXPECT_EQ(GetCardFamilyName(2, 9), u"");
    EXPECT_EQ(GetCardFamilyName(4, 0), u"");
    // The names are texts of the string table.
    struct SEnglish : CClientServices {
        // Translates a single name and hands the rest back unchanged, so a changed result proves
        // that the family name went through Localize when it was asked for, not once at start-up.
        std::u16string Localize(std::u16string_view source) override
        {
            return source == u"블랙" ? u"Black" : std::u16string(source);
        }
    } english;
    SetClientServices(&english);
    EXPECT_EQ(GetCardFamilyName(0, 6), u"Black");
    EXPECT_EQ(GetCardFamilyName(0, 5), u"");
    // The services object is a local of this test, so the registration has to go before it is
    // destroyed.
    SetClientServices(nullptr);
    // Numbers are little-endian, message id first: {180, 0, 3} is message 180 with index 3. Family
    // 2 repeats its index. Families 5 and 6 send message 89 with the byte 7, a four-byte item and
    // a four-byte 1; 0x90 0xbe 0x06 0 is item 442000, and the index does not appear. Families 4
    // and 7 have no request, hence no bytes.
    struct Case {
        std::uint32_t family, index;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        {0, 3, {180, 0, 3}},
        {1, 7, {181, 0, 7}},
        {2, 4, {182, 0, 4, 4}},
        {3, 6, {183, 0, 6}},
        {5, 6, {89, 0, 7, 0x90, 0xbe, 0x06, 0, 1, 0, 0, 0}},
        {6, 5, {89, 0, 7, 0xf4, 0xbe, 0x06, 0, 1, 0, 0, 0}},
        {4, 0, {}},
        {7, 0, {}},
    };
    for (Case const& c : cases) EXPECT_EQ(CardOpenRequestBytes(c.family, c.index), c.bytes) << c.family;

    // The answers as the test server writes them, read back; a body cut
    // anywhere is refused without reading past it.
    ob2test::CardRecord card;
    card.id = 9100;
    card.serial = 1;
    card.playerId = 1021;
    card.grade = 4;
    card.remaining = 30;
    // One accepted answer and one refusal go through the loop, because the two bodies differ after
    // their leading fields and both must stand being cut.
    for (ob2test::OutMessage const& m :
         {ob2test::CardOpenAccepted(224, 2, card), ob2test::CardOpenRefusal(225, u"오픈할 카드가 없습니다.")}) {
        // Starts at 2 because the message id is read before ReadCardOpenAnswer gets the packet; a
        // shorter cut would fail in the test itself. The last pass delivers the whole body.
        for (std::size_t cut = 2; cut <= m.payload.size(); ++cut) {
            CSendPacket p;
            // With -1 the packet gets no id of its own; the payload copied in next already begins
            // with one.
            p.Init(-1);
            p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(cut));
            CInPacket in(p);
            in.ReadU16();
            SCardOpenAnswer a;
            const bool read = ReadCardOpenAnswer(in, a);
            // Reading succeeds for the complete body and for no shorter one, so a body lacking
            // just its last byte is refused instead of giving a half-filled card.
            EXPECT_EQ(read, cut == m.payload.size()) << "cut at " << cut;
            if (read && a.accepted) {
                EXPECT_EQ(a.openType, 2);
                EXPECT_EQ(a.card.playerId, 1021u);
                EXPECT_EQ(a.card.grade, 4u);
            } else if (read) {
                EXPECT_EQ(a.text, u"오픈할 카드가 없습니다.");
            }
        }
    }
}

// The requests and an accepted answer as Python's struct packs them,
// written apart from the client and the test server.
TEST(cards_Open, TheBodiesAsPythonPacksThem)
{
    int status = -1;
    // The "<" makes struct pack little-endian without padding. The fourth-last request is cut to
    // 11 bytes because the format packs one integer more than the message holds (15 bytes). In the
    // answer the 64-bit field joins serial and id: (1<<32)|9100 reads back as id 9100 with serial
    // 1.
    const std::string out = CommandOutput(
        "python3 -c \"import struct; "
        "print(struct.pack('<HB',180,0).hex()); print(struct.pack('<HB',181,7).hex()); "
        "print(struct.pack('<HBB',182,4,4).hex()); print(struct.pack('<HB',183,6).hex()); "
        "print(struct.pack('<HBIII',89,7,442000,1,0)[:11].hex()); "
        "print(struct.pack('<HBBQIBIBBB8H8HIH',224,1,3,(1<<32)|9100,1021,4,30,0,0,0,*([0]*16),3000,50).hex())\"",
        &status);
    // A machine without a working python3 skips the test instead of failing it, as nothing was
    // learnt about the client.
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    std::vector<std::string> lines;
    // Print ends its lines with a newline, so cutting at newlines yields one entry per print; text
    // after the last newline would be dropped.
    for (std::size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(out.substr(at, nl - at));
    // An ASSERT, not an EXPECT, since lines[0] to lines[5] are indexed below.
    ASSERT_EQ(lines.size(), 6u) << out;
    EXPECT_EQ(CardOpenRequestBytes(0, 0), HexBytes(lines[0]));
    EXPECT_EQ(CardOpenRequestBytes(1, 7), HexBytes(lines[1]));
    EXPECT_EQ(CardOpenRequestBytes(2, 4), HexBytes(lines[2]));
    EXPECT_EQ(CardOpenRequestBytes(3, 6), HexBytes(lines[3]));
    // Index 0 must give the same bytes as index 6 did in the test above, the item alone telling
    // these cards apart.
    EXPECT_EQ(CardOpenRequestBytes(5, 0), HexBytes(lines[4]));
    const std::vector<std::uint8_t> body = HexBytes(lines[5]);
    CSendPacket p;
    p.Init(-1);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    CInPacket in(p);
    // Steps over the message id, which ReadCardOpenAnswer expects to be consumed already.
    in.ReadU16();
    SCardOpenAnswer a;
    ASSERT_TRUE(ReadCardOpenAnswer(in, a));
    EXPECT_TRUE(a.accepted);
    EXPECT_EQ(a.openType, 3);
    EXPECT_EQ(a.card.cardId, 9100u);
    EXPECT_EQ(a.card.cardSerial, 1u);
    EXPECT_EQ(a.card.playerId, 1021u);
    EXPECT_EQ(a.card.grade, 4u);
    EXPECT_EQ(a.card.remainingGames, 30);
    ob2test::CardRecord c;
    c.id = 9100;
    c.serial = 1;
    c.playerId = 1021;
    c.grade = 4;
    c.remaining = 30;
    c.price = 3000;
    c.rate = 50;
    EXPECT_EQ(ob2test::CardOpenAccepted(224, 3, c).payload, body) << "the test server writes the same";
}

TEST(cards_Open, TheCountsOfTheUserRecord)
{
    CMyInfo* me = CMyInfo::GetInstance();
    // The record has seven slots for question cards while the indexes run to 7 without a 5. Slots
    // 0-4 match their index, and from there on the index is one ahead: index 6 reads slot 5 (6
    // cards) and index 7 reads slot 6 (7 cards).
    const std::uint32_t question[7] = {3, 12, 0, 0, 5, 6, 7};
    std::copy(std::begin(question), std::end(question), me->m_questionCardCounts);
    // The counts are stored unsigned and returned signed, so this value must come back as -1.
    me->m_leagueCardCounts[7] = 0xffffffffu;
    me->m_wCardCounts[0] = 4;
    me->m_wCardCounts[8] = 2;
    me->m_seasonCardCounts[6] = 1;
    // Each family is asked at its last index and just past it: league 7 and 8, W 8 and 9, season 6
    // and 7. Past the end the count is 0, as it is for family 4, so callers need no range check of
    // their own.
    struct Case {
        std::uint32_t family, index;
        std::int32_t count;
    } const cases[] = {{0, 0, 3}, {0, 1, 12}, {0, 4, 5}, {0, 5, 0}, {0, 6, 6}, {0, 7, 7}, {0, 8, 0}, {1, 7, -1}, {1, 8, 0},
                       {2, 0, 4}, {2, 1, 0}, {2, 8, 2}, {2, 9, 0}, {3, 1, 0}, {3, 6, 1}, {3, 7, 0}, {4, 0, 0}};
    for (Case const& c : cases) EXPECT_EQ(GetOwnedCardCount(c.family, c.index), c.count) << c.family << "/" << c.index;
    // The user record is a singleton that outlives the test, and leftover counts would change what
    // later tests see as owned.
    std::fill(std::begin(me->m_questionCardCounts), std::end(me->m_questionCardCounts), 0u);
    me->m_leagueCardCounts[7] = 0;
    me->m_wCardCounts[0] = me->m_wCardCounts[8] = 0;
    me->m_seasonCardCounts[6] = 0;
}

TEST(cards_Screen, AnAddCardItemWithNoPlayerChosenSendsNothing)
{
    // Builds an item-use request for an add-card item: message 89, the byte 7 and the item number.
    CSendPacket request(89);
    request.WriteU8(7);
    request.WriteU32(411000);
    ASSERT_GT(request.GetLength(), 2u);
    // No seam has been set in this test, so the default player choice runs and yields no player.
    // The offer still returns true, because the item was an add-card item; the emptied request is
    // what tells the caller not to send.
    EXPECT_TRUE(CCardPane::OfferAddCard(411000, request));
    EXPECT_EQ(request.GetLength(), 0u) << "emptied: nothing goes out";
    CSendPacket other(89);
    other.WriteU8(7);
    const std::uint32_t before = other.GetLength();
    // An item that is not on the add-card list returns false and must leave the request untouched,
    // so the ordinary use can go on with it.
    EXPECT_FALSE(CCardPane::OfferAddCard(410100, other));
    EXPECT_EQ(other.GetLength(), before);
    SCardScreenSeam seam;
    seam.choosePlayerForAddCard = [](std::uint32_t) { return 1021u; };
    SetCardScreenSeam(seam);
    CSendPacket chosen(89);
    EXPECT_TRUE(CCardPane::OfferAddCard(411100, chosen));
    // Six bytes are the two of the message id plus a four-byte player. Byte 2 is thus the player's
    // lowest byte: 1021 is 0x3fd, so 0xfd.
    ASSERT_EQ(chosen.GetLength(), 6u);
    EXPECT_EQ(chosen.GetPayload()[2], 1021 & 0xff);
    // Takes the stubbed choice out again, or later tests would find player 1021 chosen without
    // being asked.
    SetCardScreenSeam({});
}

// The card screen is the place 'C' of the items' places of use: an item
// used there passes the main bar's use check only with the letter.
TEST(cards_Screen, TheScreenIsThePlaceOfUseC)
{
    // Registering comes first because it makes the card screen and its kind known; the screen
    // itself is merely constructed, without a layout.
    RegisterCardScreen();
    ZRef<CCardPane> screen = new CCardPane();
    EXPECT_EQ(GetLocationCode(screen.get()), 'C');
    EXPECT_EQ(GetLocationName('C'), u"유니폼카드창");
}

class cards_Confirmation : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("cardconfirm");
        // The confirmation's layout puts the first two buttons at x 60 and 128 and the third at
        // 196. The tests rely on these numbers to tell buttons left in place from buttons that
        // were moved.
        folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")},
                               {"xml/_messagepopup.xml", kTestMessagePopup},
                               {"xml/_messagecardopen.xml",
                                "<pane width=320 height=170><img x=0 y=0 width=320 height=170 visible=1/>"
                                "<txt x=16 y=16 width=288 height=96 visible=1/>"
                                "<btn x=60 y=132 width=72 height=24 visible=1/><btn x=128 y=132 width=72 height=24 "
                                "visible=1/><btn x=196 y=132 width=100 height=24 visible=1/></pane>"}});
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        std::fill(std::begin(CMyInfo::GetInstance()->m_questionCardCounts), std::end(CMyInfo::GetInstance()->m_questionCardCounts), 0u);
        // The panes go before the folder, so that nothing built from its layouts is left when the
        // files disappear.
        DeletePaneSingletons();
        folder.reset();
    }
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
};

TEST_F(cards_Confirmation, TheTenButtonOnlyWithTenOwned)
{
    // Nine and ten are the two sides of the limit. The dialog is built anew for each count, since
    // the buttons are placed for the count found then.
    for (std::uint32_t owned : {9u, 10u}) {
        CMyInfo::GetInstance()->m_questionCardCounts[1] = owned;
        ZRef<CMessageCardOpen> ask = new CMessageCardOpen(0, 1, nullptr);
        ASSERT_TRUE(ask->Create());
        auto* q = ask->GetChild<CTxtCtrl>(CMessageCardOpen::kQuestion);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->GetText(), u"녹색 카드 한 장을 오픈하시겠습니까?") << "the markup's text";
        const bool ten = owned >= 10;
        EXPECT_EQ(ask->GetChildByIndex(CMessageCardOpen::kOpenTen)->IsVisible(), ten) << owned;
        // With ten owned the buttons stay where the layout has them, 60 and 128. With nine the
        // ten-card button is hidden and the other two move to the dialog's own two-button
        // positions.
        EXPECT_EQ(ask->GetChildByIndex(CMessageCardOpen::kOpenOne)->GetRect().left, ten ? 60 : CMessageCardOpen::kOneX);
        EXPECT_EQ(ask->GetChildByIndex(CMessageCardOpen::kCancel)->GetRect().left,
                  ten ? 128 : CMessageCardOpen::kCancelX);
        ask->Close();
    }
}

TEST_F(cards_Confirmation, TheAfcQuestionCardOpensTheChampionsLeaguesCardPopup)
{
    SetHeadlessBoxAnswering(true);
    // Answers the question with OK in place of the user; without a consenting answer the click
    // would end at the box and open nothing.
    SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return IDOK; });
    int opened = 0;
    RegisterDialogOpener("PAFCCard", [&](SDialogRequest const&) { ++opened; });
    ZRef<PCardOpen2> page = new PCardOpen2();
    // The handler is called directly with the child's id, so the page needs neither a layout nor a
    // real button.
    EXPECT_EQ(page->OnChildBtnClicked(CPaneID::Make({17}), 0), 1);
    EXPECT_EQ(opened, 1) << "the button asks, then opens the popup the league registers";
    // The opener holds a reference to the local counter, so it is replaced by an empty one before
    // the test returns.
    RegisterDialogOpener("PAFCCard", {});
    SetMessageBoxResponder(nullptr);
    SetHeadlessBoxAnswering(false);
}

TEST_F(cards_Confirmation, OpenAnswersShowTheRefusalOrOpenTheirDialog)
{
    SetHeadlessBoxAnswering(true);
    std::vector<std::u16string> shown;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        shown.emplace_back(text);
        return IDOK;
    });
    std::vector<std::string> opened;
    std::vector<std::vector<std::int64_t>> values;
    // The name is captured by value because the loop variable changes, the two result lists by
    // reference so that both openers write to the same ones.
    for (char const* name : {"CCardOpenDetailDlg", "CCardContinueOpenDetailDlg"})
        RegisterDialogOpener(name, [&, name](SDialogRequest const& r) {
            opened.push_back(name);
            values.push_back(r.values);
        });
    ob2test::CardRecord card;
    card.id = 9100;
    card.serial = 1;
    card.playerId = 1021;
    card.grade = 3;
    // Plays the part of the network: it wraps the payload, reads the id off the front and hands
    // the pane the type with the packet standing right behind it, where OnPacket starts reading.
    auto deliver = [](CPane& pane, ob2test::OutMessage const& m) {
        CSendPacket p;
        p.Init(-1);
        p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
        CInPacket in(p);
        const int type = in.ReadU16();
        return pane.OnPacket(type, in);
    };
    ZRef<PCardOpen> question = new PCardOpen();
    ZRef<PCardOpenW> w = new PCardOpenW();
    EXPECT_EQ(deliver(*question, ob2test::CardOpenRefusal(224, u"오픈할 카드가 없습니다.")), 1);
    EXPECT_EQ(shown, std::vector<std::u16string> {u"오픈할 카드가 없습니다."}) << "the server's own text";
    EXPECT_TRUE(opened.empty());
    // The open type picks the dialog: 7 on the question tab and 8 on the W tab open the
    // single-card one, 5 and 2 the continuing one. The continuing dialog gets the tab's family and
    // then the type, so {0, 5} for question cards and {2, 2} for W cards. The lists are just the
    // leading values; more may follow.
    struct Case {
        CPane* pane;
        std::uint16_t id;
        std::uint8_t type;
        char const* dialog;
        std::vector<std::int64_t> head;
    } const cases[] = {
        {question.get(), 224, 7, "CCardOpenDetailDlg", {7, 1, 0, 1, 0, 3}},
        {question.get(), 224, 5, "CCardContinueOpenDetailDlg", {0, 5}},
        {w.get(), 226, 8, "CCardOpenDetailDlg", {8, 0}},
        {w.get(), 226, 2, "CCardContinueOpenDetailDlg", {2, 2}},
    };
    for (Case const& c : cases) {
        opened.clear();
        values.clear();
        EXPECT_EQ(deliver(*c.pane, ob2test::CardOpenAccepted(c.id, c.type, card)), 1);
        // Stops here when no dialog was opened, because values[0] would not exist.
        ASSERT_EQ(opened, std::vector<std::string> {c.dialog}) << c.id << "/" << int(c.type);
        ASSERT_GE(values[0].size(), c.head.size());
        EXPECT_EQ(std::vector<std::int64_t>(values[0].begin(), values[0].begin() + static_cast<long>(c.head.size())), c.head)
            << c.id << "/" << int(c.type);
    }
    opened.clear();
    // Message 224 answers the question tab and 226 the W tab. The W pane returns 0 for 224,
    // leaving the answer to others, and opens nothing.
    EXPECT_EQ(deliver(*w, ob2test::CardOpenAccepted(224, 0, card)), 0) << "another tab's answer is not taken";
    EXPECT_TRUE(opened.empty());
    // Both openers refer to locals of this test and are cleared before those go.
    for (char const* name : {"CCardOpenDetailDlg", "CCardContinueOpenDetailDlg"}) RegisterDialogOpener(name, {});
    SetMessageBoxResponder(nullptr);
    SetHeadlessBoxAnswering(false);
}

} // namespace

class cards_InfoPanel : public TCardDialogSuite<GraphSuite> {
protected:
    void SetUp() override { OpenRig(false); }
    void TearDown() override
    {
        // Releases the panel before the rig is closed; the fixture's member would otherwise hold
        // it until after the pane system is gone.
        info = nullptr;
        CloseRig();
    }
    ZRef<PCardInfo> info;
};

TEST_F(cards_InfoPanel, HostsTheAuctionSearchPaneAtChildTwo)
{
    info = new PCardInfo();
    ASSERT_EQ(OpenPaneFromLayout(info.get(), u"xml\\_cardinfo.xml", pm->GetRoot(), 2, 1), 1);
    auto* search = dynamic_cast<PCardAuctionSearch*>(info->GetChildByIndex(PCardInfo::kSearch));
    ASSERT_NE(search, nullptr);
    EXPECT_NE(dynamic_cast<CImgCtrl*>(search->GetChildByIndex(0)), nullptr);
    EXPECT_NE(dynamic_cast<CTxtCtrl*>(search->GetChildByIndex(1)), nullptr);
    // Any other click is passed on.
    ZRef<CPaneID> other = CPaneID::Make({PCardInfo::kExplanation});
    EXPECT_EQ(info->OnChildBtnClicked(other.get(), 0), 0);
}

// The server's bingo card offer (250) taken: the card screen opens on its
// bingo tab (the click on the control at 2, 5, 1), or, when it is the main
// screen already, only changes the tab.
class cards_BingoOffer : public TCardDialogSuite<GraphSuite> {
protected:
    void SetUp() override
    {
        OpenRig(false);
        // Taking the offer switches the main screen to the card screen, which has to be registered
        // for that.
        RegisterCardScreen();
    }
    void TearDown() override
    {
        CMyInfo::GetInstance()->m_bingoCardOffer = 0;
        CloseRig();
    }
    void Offer()
    {
        // The message is its id alone, 250 in little-endian order. The id is read off first and
        // the handler called directly, as the dispatcher would leave it.
        const std::uint8_t body[] = {250, 0};
        CInPacket in = CInPacket::FromPayload(body, sizeof body);
        in.ReadU16();
        OnBingoCardOffer(in);
    }
};

TEST_F(cards_BingoOffer, TakingTheOfferShowsTheCardScreensBingoTab)
{
    boxAnswer = IDOK;
    Offer();
    EXPECT_EQ(CMyInfo::GetInstance()->m_bingoCardOffer, 1);
    auto* screen = dynamic_cast<CCardPane*>(GetMainScreen(pm->GetRoot()));
    ASSERT_NE(screen, nullptr) << "the card screen was opened";
    ASSERT_NE(screen->Main(), nullptr);
    CSelCtrl* tabs = screen->Main()->Tabs();
    ASSERT_NE(tabs, nullptr);
    // Tab 1 of the main tabs is bingo, whose page must also have become visible: the selection
    // alone would not show that the page followed.
    EXPECT_EQ(tabs->GetCurSel(), 1);
    ASSERT_NE(screen->Main()->GetChildByIndex(PCardMain::kBingo), nullptr);
    EXPECT_TRUE(screen->Main()->GetChildByIndex(PCardMain::kBingo)->IsVisible());
    // Back on the first tab, a second offer taken keeps the same screen.
    tabs->SelectItem(0, 1, 0);
    Offer();
    // Comparing the pointers tells a reused screen from a second one of the same class.
    EXPECT_EQ(dynamic_cast<CCardPane*>(GetMainScreen(pm->GetRoot())), screen);
    EXPECT_EQ(tabs->GetCurSel(), 1);
    const std::vector<WORD> ids = sent.Ids();
    // The sent ids cover both offers, so neither acceptance may have produced message 202.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), WORD {202}), 0) << "the refusal is not sent";
}

// The card screen slides in over the old main screen, which is kept under
// the root and stays enabled; a second opening raises the same card screen.
TEST_F(cards_BingoOffer, TheCardScreenKeepsTheOldScreenEnabledUnderIt)
{
    // An ordinary screen is made the main one first, so that there is something for the card
    // screen to cover.
    ZRef<CPartedPane> old = new CPartedPane(u"xml\\_teammanagement.xml");
    ASSERT_TRUE(old->Create(0));
    old->InitialUpdateAll();
    ASSERT_EQ(GetMainScreen(pm->GetRoot()), old.get());
    CPane* cards = OpenCardScreen();
    ASSERT_TRUE(IsPaneOfClass<CCardPane>(cards));
    EXPECT_EQ(GetMainScreen(pm->GetRoot()), cards);
    EXPECT_EQ(old->GetParent(), pm->GetRoot()) << "kept under the root";
    EXPECT_FALSE(old->IsVisible());
    EXPECT_TRUE(old->IsEnabled());
    EXPECT_TRUE(pm->GetRoot()->IsEnabled());
    // The second opening must return the very same pane, and the check after it makes sure that
    // this does not disable the covered screen either.
    EXPECT_EQ(OpenCardScreen(), cards);
    EXPECT_TRUE(old->IsEnabled());
}
