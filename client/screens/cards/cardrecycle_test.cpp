// The recycling tab: the preview's rules, the request body (against
// Python's struct and the test server's reader), and the tab on its sample
// layout: five ticks asked and sent, four refused, the answers 238.
#include "client/screens/cards/cardrecycle.h"
#include "client/screens/cards/cardview.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/testing/capture.h"
#include "tools/testserver/cards/cardworkshop.h"
#include "platform/testing/hexbytes.h"

#include "client/screens/shop/shopsquad_test_support.h"

#include <gtest/gtest.h>

namespace {

// Players 1-6: 1-4 ordinary, 5 legendary, 6 without attribute sets; each
// set's attributes sum to 23 x (10 + id) plus the bonus 0.
void AddPlayers(COBPermanentData& data)
{
    // The totals run 253, 276, 299, 322 and 345 for players 1 to 5, and the averages expected in
    // the preview test are worked out from these numbers. Player 6 gets no set at all, so a card
    // of his stands for a player whose total can't be read.
    for (int i = 1; i <= 6; ++i) {
        OBPlayer p;
        p.lastName = ZXStringW(u"김");
        p.displayName = ZXStringW(u"김민수");
        p.playerClass = i == 5 ? 3 : 0;
        if (i != 6) {
            OBPlayerVarAttrAndPosition b {};
            for (int a = 0; a < 23; ++a) b.block.attr[a] = static_cast<std::int16_t>(10 + i);
            p.blocks.SetAt(7, b);
        }
        data.m_players.SetAt(i, p);
    }
}

// The high half of the serial is 1, so the whole u64 is (1<<32)|id. A body that dropped or swapped
// the halves would therefore differ from what Python packs.
SCardData Row(std::uint32_t id, std::uint32_t player, std::uint32_t grade)
{
    SCardData d;
    d.serialLow = id;
    d.serialHigh = 1;
    d.playerId = player;
    d.grade = grade;
    d.marked = 1;
    return d;
}

TEST(cards_Recycle, ThePreview)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    AddPlayers(data);
    EXPECT_EQ(CardGradeName(0), u"+1");
    EXPECT_EQ(CardGradeName(9), u"+10");
    EXPECT_EQ(CardGradeName(10), u"");
    // The first case averages (253 + 276 + 299 + 322 + 253) / 5 = 280.6 and expects 280, so the
    // fraction is cut and not rounded. The second gives (345 + 253) / 2 = 299. In the fourth, one
    // missing set turns the whole average to 0 instead of leaving 253 or half of it, while type
    // and grade still come out.
    struct Case {
        char const* name;
        std::vector<SCardData> ticked;
        char16_t const *type, *grade, *average;
    } const cases[] = {
        {"grades +3 +1 +7 +2 +5",
         {Row(1, 1, 2), Row(2, 2, 0), Row(3, 3, 6), Row(4, 4, 1), Row(5, 1, 4)},
         u"일반 카드 이상",
         u"+1",
         u"280"},
        {"a legend among ordinary players", {Row(1, 5, 3), Row(2, 1, 3)}, u"일반 카드 이상", u"+4", u"299"},
        {"a legend alone", {Row(1, 5, 3)}, u"전설 카드 이상", u"+4", u"345"},
        {"a player without attribute sets", {Row(1, 1, 3), Row(2, 6, 5)}, u"일반 카드 이상", u"+4", u"0"},
        {"no card", {}, u"", u"", u""},
    };
    for (Case const& c : cases) {
        const SRecyclePreview p = RecyclePreview(c.ticked, data);
        EXPECT_EQ(p.typeText, c.type) << c.name;
        EXPECT_EQ(p.gradeText, c.grade) << c.name;
        EXPECT_EQ(p.averageText, c.average) << c.name;
    }
}

TEST(cards_Recycle, TheRequestAsPythonPacksIt)
{
    // Id 9004 is left out on purpose of the check below: card 3 must be 9005, which an id counted
    // up from the first card would miss.
    const std::vector<SCardData> ticked {Row(9001, 1001, 0), Row(9002, 1002, 1), Row(9003, 1003, 2), Row(9005, 1005, 4),
                                         Row(9006, 1006, 5)};
    const std::vector<std::uint8_t> body = RecycleRequestBody(ticked);
    int status = -1;
    // The '<' format packs little-endian without padding, so the body is 4 + 5 x 12 = 64 bytes.
    // Native alignment would put gaps before the u64 serials.
    const std::string out = CommandOutput(
        "python3 -c \"import struct; print(struct.pack('<I' + 'QI' * 5, 5, (1<<32)|9001, 1001, (1<<32)|9002, 1002, "
        "(1<<32)|9003, 1003, (1<<32)|9005, 1005, (1<<32)|9006, 1006).hex())\"",
        &status);
    // The skip leaves the test here, so the reader checks below don't run either on a machine
    // without python3.
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    // The last character is the newline that print adds; it is no hex digit and has to go before
    // the conversion.
    EXPECT_EQ(body, HexBytes(out.substr(0, out.size() - 1)));
    const std::optional<ob2test::RecycleRequest> read = ob2test::ReadRecycleRequest(body);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->cards.size(), 5u);
    // The reader's id is compared with the low half of the serial alone, 9005 and not
    // (1<<32)|9005.
    EXPECT_EQ(read->cards[3].id, 9005u);
    EXPECT_EQ(read->cards[3].player, 1005u);
    // Each proper prefix, from no bytes to one byte short, must be refused, so the reader may not
    // accept a body that holds fewer cards than its count says.
    for (std::size_t cut = 0; cut < body.size(); ++cut)
        EXPECT_FALSE(ob2test::ReadRecycleRequest(std::vector<std::uint8_t>(body.begin(), body.begin() + cut)))
            << "cut at " << cut;
}

// Runs the real tab on the sample layout with its outer ends replaced: requests land in a
// recorder, questions, boxes and result dialogs in vectors. A test drives it with Tick and Deliver
// and then looks at those records.
class cards_RecycleTab : public GraphSuite {
protected:
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(false));
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        AddPlayers(*data);
        ZList<SCard> cards;
        // Grades 1 to 6 show as +2 to +7, so the first five rows have +2 as their lowest. Cards 5
        // and 6 reuse player 1, since player 5 is the legend and 6 has no attribute set.
        for (std::uint32_t i = 1; i <= 6; ++i) {
            SCard c;
            c.cardId = 51000 + i;
            c.cardSerial = 1;
            c.playerId = i <= 4 ? i : 1;
            c.grade = i;
            cards.AddTail(c);
        }
        // The pool has to be filled before InitialUpdateAll below, which is when the tab's list
        // takes up its cards.
        CMyCardPool::GetInstance()->AssignCards(cards);
        SetClientConnectionForTesting(&sent);
        SCardRecycleSeam seam;
        // The question is always answered with OK, so Recycle goes on to send; the text is kept to
        // prove that it was asked.
        seam.ask = [this](std::u16string const& text) {
            asked.push_back(text);
            return true;
        };
        seam.box = [this](std::u16string const& text) { boxes.push_back(text); };
        seam.openResult = [this](SCard const& card, std::uint8_t const (&)[4]) { opened.push_back(card.cardId); };
        SetCardRecycleSeam(seam);
        tab = new PCardRecycle();
        ASSERT_EQ(LoadLayout(tab.get(), u"xml\\_cardrecycle.xml", pm->GetRoot(), 0, -1, 0), 1);
        tab->InitialUpdateAll();
    }
    void TearDown() override
    {
        // The tab goes first, while the pool, connection and data it works with still exist. The
        // seam is then emptied because its lambdas hold this fixture's address.
        tab = nullptr;
        SetCardRecycleSeam({});
        SetClientConnectionForTesting(nullptr);
        // The pool is a singleton that outlives the fixture, so its cards would otherwise show up
        // in the next test.
        delete CMyCardPool::Published();
        DeletePaneSingletons();
        data.reset();
        region.reset();
    }
    void Tick(int row)
    {
        // The click goes through the window to the row's first child and not straight to
        // ToggleCard, so the path from mouse to tick is covered too. The null check leaves only
        // this helper; the calling test runs on.
        CPane* rowPane = tab->List()->GetChildByIndex(row);
        ASSERT_NE(rowPane, nullptr);
        ClickThroughWindow(pm, rowPane->GetChildByIndex(0));
    }
    std::u16string Preview(int child) { return tab->GetChildByIndex(PCardRecycle::kPreview)->GetChild<CTxtCtrl>(child)->GetText(); }
    int Deliver(ob2test::OutMessage const& m)
    {
        // The server's message is written into a send packet and read back, because OnPacket wants
        // a reader. The payload begins with its own u16 type, which is taken off here so that the
        // tab starts at the first field.
        CSendPacket p;
        p.Init(-1);
        p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
        CInPacket in(p);
        const int type = in.ReadU16();
        return tab->OnPacket(type, in);
    }

    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    CSentRecorder sent;
    ZRef<PCardRecycle> tab;
    std::vector<std::u16string> asked, boxes;
    std::vector<std::uint32_t> opened;
};

TEST_F(cards_RecycleTab, FourTicksAreRefusedFiveAreSent)
{
    ASSERT_NE(tab->Side(), nullptr);
    EXPECT_EQ(tab->Side()->ItemCount(), 5) << "five empty places";
    EXPECT_EQ(Preview(6), u"");
    for (int row = 0; row < 4; ++row) Tick(row);
    EXPECT_EQ(tab->Ticked().size(), 4u);
    tab->Recycle();
    ASSERT_EQ(boxes.size(), 1u);
    // The number in the text is the five cards needed, not the four that are ticked.
    EXPECT_NE(boxes[0].find(u" 5장</font>의 유니폼 카드가 필요 합니다."), std::u16string::npos) << "filled with 5";
    EXPECT_TRUE(sent.sent.empty());
    Tick(4);
    EXPECT_EQ(Preview(6), u"+2") << "the lowest of +2 to +6";
    // Row 4 is the last of the five places, and its name appears only once a fifth card is ticked.
    EXPECT_TRUE(tab->Side()->GetChildByIndex(4)->GetChildByIndex(PCardRecycleListItem::kName)->IsVisible());
    tab->Recycle();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(sent.sent.size(), 1u);
    EXPECT_EQ(sent.sent[0].id, kRecycleRequest);
    // The expected body is built from the ticks after sending, so this also shows that a request
    // leaves them in place.
    EXPECT_EQ(sent.sent[0].fields, RecycleRequestBody(tab->Ticked()));
    // The server's refusal: its text, the ticks kept.
    boxes.clear();
    EXPECT_EQ(Deliver(ob2test::RecycleRefusal(u"재활용할 수 없는 카드가 있습니다.")), 0);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"재활용할 수 없는 카드가 있습니다."});
    EXPECT_EQ(tab->Ticked().size(), 5u);
    ob2test::CardRecord made;
    made.id = 51100;
    made.serial = 1;
    made.playerId = 3;
    made.grade = 3;
    EXPECT_EQ(Deliver(ob2test::RecycleAccepted(made)), 1);
    EXPECT_EQ(opened, std::vector<std::uint32_t> {51100u});
    // A cut answer is dropped without reading past it.
    ob2test::OutMessage cut = ob2test::RecycleAccepted(made);
    // Three bytes off the end leave the card record incomplete. The tab still reports the answer
    // as taken, but no second dialog opens.
    cut.payload.resize(cut.payload.size() - 3);
    EXPECT_EQ(Deliver(cut), 1);
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace

namespace {

TEST_F(cards_RecycleTab, AMaterialOfTheSquadShowsTheTeamBonusOnItsGrade)
{
    // Sixteen squad players (1 and 3-17), each with a card that has games
    // left: the team-card rule holds for them; player 2 has a card and is
    // not in the squad.
    std::vector<CShopTestSquad::SPlayer> members;
    for (std::uint32_t id = 1; id <= 17; ++id)
        if (id != 2)
            members.push_back({id, u"선수"});
    CShopTestSquad squad(members, 1);
    // The squad's source brings an empty table of its own: the players go
    // back in front of it.
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData players(std::move(setup));
    AddPlayers(players);
    // Players 7 to 17 are copies of player 1, so that each card in the pool has a player record
    // behind it.
    for (int id = 7; id <= 17; ++id)
        players.m_players.SetAt(id, *players.FindPlayer(1));
    ZList<SCard> cards;
    for (std::uint32_t id = 1; id <= 17; ++id) {
        SCard c;
        c.cardId = 52000 + id;
        c.cardSerial = 1;
        c.playerId = id;
        c.grade = id % 4;
        c.remainingGames = 3;
        cards.AddTail(c);
    }
    CMyCardPool::GetInstance()->AssignCards(cards);
    // The fixture has already shown its own six cards; updating again makes the list read the new
    // pool.
    tab->InitialUpdateAll();
    PRecycleList* list = tab->List();
    ASSERT_NE(list, nullptr);
    // Copies are kept, not pointers into Items(), so the choice doesn't depend on what ToggleCard
    // does to the list.
    std::vector<SCardData> chosen;
    for (int i = 0; i < list->ItemCount(); ++i) {
        SCardData const& d = *list->Items()[i];
        if ((d.playerId >= 2 && d.playerId <= 5) || d.playerId == 1)
            chosen.push_back(d);
    }
    ASSERT_EQ(chosen.size(), 5u);
    for (SCardData const& d : chosen)
        list->ToggleCard(d);
    // The ticks were set on the list directly, so an update is needed before the side list is
    // looked at.
    tab->UpdateAll();
    ASSERT_EQ(tab->Ticked().size(), 5u);
    for (int row = 0; row < 5; ++row) {
        CPane* item = tab->Side()->GetChildByIndex(row);
        SCardData const* data = PCardList::GetRowData(item);
        ASSERT_NE(data, nullptr);
        auto* grade = item->GetChild<CTxtCtrl>(PCardRecycleListItem::kGrade);
        ASSERT_NE(grade, nullptr);
        const bool inSquad = data->playerId != 2;
        std::u16string want = u"+";
        // Player 1 has grade index 1 and is in the squad: 1 + 1 + 2 gives +4. Player 2 has index 2
        // and no bonus, which gives +3.
        for (char c : std::to_string(data->grade + 1 + (inSquad ? 2 : 0)))
            want += static_cast<char16_t>(c);
        EXPECT_EQ(grade->GetText(), want) << "player " << data->playerId;
        // Games left draw the plus dark unless the bonus applies.
        EXPECT_EQ(grade->m_fontColor, inSquad ? 0xffffffffu : 0xff000000u) << "player " << data->playerId;
    }
}

} // namespace
