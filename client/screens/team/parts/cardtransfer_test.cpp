// The card transfer views: the team query with its team, the combo of the
// other teams, a reply for another team ignored, the uniform-card and
// player rows, both lists' sort keys and the sort buttons.
#include "client/screens/team/parts/cardtransfer.h"

#include "client/core/app/testsupport_test.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/core/userrecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Drives the card transfer view from a fake host and a small static data store, and checks what it
// sends, which rows a reply leaves in its list and how the sort buttons reorder them. A test sets
// the host's teams and current team first. Open then builds the view from layouts written to a
// temporary program folder, and its query lands in the host's vectors. Reply makes a server answer
// for a chosen team, which the test feeds to OnPacket by hand. The sort keys are checked as plain
// functions, and so are the player rows, over a store of their own.
class CTransferTestHost : public ICardTransferHost {
public:
    std::vector<SManagerSlot> OwnTeams() override { return teams; }
    std::uint32_t CurrentTeam() override { return current; }
    std::uint32_t UserId() override { return 4321; }
    std::vector<SCard> OwnCards() override { return cards; }
    void SendAwaiting(CPane*, CSendPacket const& p, int reply, int timeout) override
    {
        // The payload begins with the two-byte message id, so a recorded query compares directly
        // with QueryBytes. The bytes are copied, as the packet is only lent for the call.
        sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
        replies.push_back(reply);
        timeouts.push_back(timeout);
    }
    std::vector<SManagerSlot> teams;
    std::uint32_t current = 0;
    std::vector<SCard> cards;
    // SendAwaiting appends to all three vectors, so one index in sent, replies and timeouts
    // belongs to one request.
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<int> replies, timeouts;
};

SManagerSlot TransferSlot(std::uint32_t id, char16_t const* name)
{
    SManagerSlot s;
    s.teamId = id;
    // Copies the UTF-16 units without a terminator, two bytes each: a name of two syllables takes
    // 4 bytes. The length is not checked here, so a name has to fit the slot's fixed field.
    std::memcpy(s.customTeamName, name, std::char_traits<char16_t>::length(name) * 2);
    return s;
}

// Spells the 14 expected bytes by hand, low byte first, so the test does not lean on
// MakeTeamQuery. User 4321 is 0x10E1 and goes out as E1 10 00 00.
std::vector<std::uint8_t> QueryBytes(std::uint32_t user, std::uint32_t team)
{
    return {49, 0, std::uint8_t(user), std::uint8_t(user >> 8), std::uint8_t(user >> 16), std::uint8_t(user >> 24),
            11, 0, 0, std::uint8_t(team), std::uint8_t(team >> 8), std::uint8_t(team >> 16), std::uint8_t(team >> 24),
            1};
}

class cardtransfer_Views : public GraphSuite {
protected:
    void SetUp() override
    {
        std::string list = "<pane>";
        for (int i = 0; i < 4; ++i) list += "<txt x=0 y=" + std::to_string(i * 20) + " width=100 height=18 visible=1/>";
        list += "</pane>";
        // A child's number is its place in the layout: 0 the list, 1 the combo's place, 2 the
        // tabs, 3 to 6 the sort buttons, 7 the summary, 8 the pager. The kTransferView constants
        // rely on this order.
        std::string view = "<pane width=300 height=300><inr sel=0 pane=_ctlist x=0 y=40 visible=1/>"
                           "<btn x=0 y=0 width=80 height=20 visible=1/>"
                           "<inr sel=0 pane=_cttabs x=100 y=0 visible=1/>";
        for (int i = 3; i <= 6; ++i) view += "<btn x=" + std::to_string(i * 30) + " y=24 width=28 height=14 visible=1/>";
        view += "<inr sel=0 pane=_ctsummary x=0 y=200 visible=1/><inr sel=0 pane=_ctpager x=0 y=280 visible=1/></pane>";
        // Laid out to match the kSummary constants: two texts, four gauges from 2, two more texts
        // (6 and 7) and the badge image as 8.
        std::string summary = "<pane>";
        for (int i = 0; i < 2; ++i) summary += "<txt x=0 y=0 width=100 height=16 visible=1/>";
        for (int i = 0; i < 4; ++i) summary += "<prg x=0 y=0 width=60 height=8 visible=1 bar_width=60 bar_height=8 max=100/>";
        for (int i = 0; i < 2; ++i) summary += "<txt x=0 y=0 width=100 height=30 visible=1/>";
        summary += "<img x=0 y=0 visible=1/></pane>";
        folder = std::make_unique<TestProgramFolder>("ctransfer");
        folder->Region("DAK", {
            {"cfg/nationality.xml", Nationality("korea")},
            {"xml/_ctlist.xml", list},
            {"xml/_ctview.xml", view},
            {"xml/_ctsummary.xml", summary},
            {"xml/_cttabs.xml", "<pane><btn x=0 y=0 width=60 height=20 visible=1 checkbox=1/>"
                                "<btn x=60 y=0 width=60 height=20 visible=1 checkbox=1/></pane>"},
            {"xml/_ctpager.xml", "<pane><btn x=0 y=0 width=10 height=10 visible=1/><btn x=20 y=0 width=10 "
                                 "height=10 visible=1/><txt x=40 y=0 width=30 height=10 visible=1/></pane>"},
        });
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // The surnames are out of step with the ids: 501, 502, 503 hold the second, first and
        // third in alphabetical order. Position codes fall 20, 19, 18 and the first attribute
        // rises 10, 20, 30, so a sort by name can't be mistaken for one by id or position.
        const char16_t* names[] = {u"나", u"가", u"다"};
        for (int i = 0; i < 3; ++i) {
            OBPlayer p;
            p.lastName = ZXStringW(names[i]);
            p.playerClass = i == 2 ? 3 : 0;
            OBPlayerVarAttrAndPosition b {};
            b.block.preferredPosition = static_cast<std::uint16_t>(20 - i);
            b.block.attr[0] = static_cast<std::int16_t>(10 * (i + 1));
            p.blocks.SetAt(0, b);
            data->m_players.SetAt(501 + i, p);
        }
        OBPlayer noBase;
        data->m_players.SetAt(509, noBase);
        SetCardTransferHost(&host);
    }
    // The host pointer is cleared first because the host is a member of this fixture and dies with
    // it. The panes go before the pane singletons, and the folder with their layouts goes last.
    void TearDown() override
    {
        SetCardTransferHost(nullptr);
        screen = nullptr;
        data.reset();
        DeletePaneSingletons();
        folder.reset();
    }
    PTransferView* Open()
    {
        screen = new CPane();
        // The creator has to be registered before the layout loads, so that child 0 is made as a
        // PTransferView. If it is not, GetChild gives null, the start is skipped and the caller's
        // ASSERT_NE reports it.
        screen->RegisterChildCreator([]() -> CPane* { return new PTransferView(); }, SStaticID {0});
        EXPECT_EQ(LoadLayoutText(screen, u"<p><inr sel=0 pane=_ctview visible=1/></p>", u"t", pm->GetRoot(), 0, -1, 0), 1);
        auto* v = screen->GetChild<PTransferView>(0);
        if (v)
            v->OnInitialUpdate();
        return v;
    }
    static CSendPacket Reply(std::uint32_t team, std::vector<std::uint32_t> const& cardPlayers)
    {
        ob2test::UserTeamInfo u;
        for (std::uint32_t id : cardPlayers) {
            ob2test::CardRecord c;
            c.playerId = id;
            c.kind = 3;
            // A card's identity is its id and its serial; the in-use flag
            // is the card's second flag.
            c.id = 0x1000 + id;
            c.serial = 0x80000000u + id;
            c.flag1 = 0;
            c.inUse = 1;
            u.cards.push_back(c);
        }
        ob2test::OutMessage m = ob2test::MakeUserTeamInfo(u, IsFeatureOn(36), IsFeatureOn(46), IsFeatureOn(52));
        // The profile block's first word is the team's number: after the
        // id, two u32, the empty name, u8, ten u32, u16 and u32.
        const std::size_t at = 2 + 8 + 2 + 1 + 40 + 2 + 4;
        // The message is already serialised, so the team number is patched in, low byte first. The
        // offset adds up to 2 + 8 + 2 + 1 + 40 + 2 + 4 = 59 and holds only while the name before
        // it is empty.
        for (int i = 0; i < 4; ++i) m.payload[at + i] = static_cast<std::uint8_t>(team >> (8 * i));
        CSendPacket p;
        p.Init(-1);
        // These bytes already start with the reply's id, which is why the tests read one u16
        // before they hand the packet to OnPacket.
        p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
        return p;
    }
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    std::unique_ptr<COBPermanentData> data;
    CTransferTestHost host;
    ZRef<CPane> screen;
};

// The user's only team is the current one, so nothing is left to offer: the combo stays empty, the
// chosen team is 0, and the query still goes out with 0 as its team.
TEST_F(cardtransfer_Views, ASingleTeamAsksWithZeroAndFillsNoCombo)
{
    host.teams = {TransferSlot(7, u"하나")};
    host.current = 7;
    PTransferView* v = Open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ChosenTeam(), 0u);
    EXPECT_TRUE(v->GetChild<CComboCtrl>(kTransferViewCombo)->Items().empty());
    ASSERT_FALSE(host.sent.empty());
    EXPECT_EQ(host.sent.back(), QueryBytes(4321, 0));
    EXPECT_EQ(host.replies.back(), kTeamQueryReply);
    EXPECT_EQ(host.timeouts.back(), 600000);
}

TEST_F(cardtransfer_Views, TheOtherTeamsAtMostThreeAndTheFirstChosen)
{
    host.teams = {TransferSlot(7, u"지금"), TransferSlot(8, u"둘"), TransferSlot(9, u"셋"), TransferSlot(10, u"넷"),
                  TransferSlot(11, u"다섯")};
    host.current = 7;
    PTransferView* v = Open();
    ASSERT_NE(v, nullptr);
    auto const& items = v->GetChild<CComboCtrl>(kTransferViewCombo)->Items();
    // Of the five teams the current one (7) is left out and kTransferMaxOtherTeams cuts the rest
    // to 8, 9 and 10, so 11 is not offered. The first entry is chosen and asked for at once.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].data, 8);
    EXPECT_EQ(items[0].text, u"둘");
    EXPECT_EQ(items[2].data, 10);
    EXPECT_EQ(v->ChosenTeam(), 8u);
    EXPECT_EQ(host.sent.back(), QueryBytes(4321, 8));
    auto* tab1 = dynamic_cast<CRawBtnCtrl*>(v->GetChildByIndex(kTransferViewTabs)->GetChildByIndex(0));
    ASSERT_NE(tab1, nullptr);
    EXPECT_EQ(tab1->GetText(), u"유니폼 카드 보기");
    EXPECT_EQ(tab1->GetCheck(), 1);
    v->SetTab(2);
    EXPECT_EQ(tab1->GetCheck(), 0);
    v->SetTab(5);
    EXPECT_EQ(tab1->GetCheck(), 0) << "other kinds are ignored";
}

TEST_F(cardtransfer_Views, AReplyForAnotherTeamIsIgnoredAndMissingPlayersAreSkipped)
{
    host.teams = {TransferSlot(7, u"지금"), TransferSlot(8, u"둘")};
    host.current = 7;
    PTransferView* v = Open();
    ASSERT_NE(v, nullptr);
    {
        // Team 8 is chosen, so a reply for 9 still counts as handled (1) but leaves the list and
        // the summary's count empty.
        CSendPacket p = Reply(9, {501, 502});
        CInPacket in(p);
        in.ReadU16();
        EXPECT_EQ(v->OnPacket(kTeamQueryReply, in), 1);
        EXPECT_EQ(v->List()->ItemCount(), 0);
        auto* count = dynamic_cast<CTxtCtrl*>(v->GetChildByIndex(kTransferViewSummary)->GetChildByIndex(kSummaryCount));
        EXPECT_EQ(count->GetText(), u"");
    }
    // 509 has no base block, 777 is not in the static data, 0 is no player.
    CSendPacket p = Reply(8, {501, 502, 509, 777, 0});
    CInPacket in(p);
    in.ReadU16();
    EXPECT_EQ(v->OnPacket(kTeamQueryReply, in), 1);
    ASSERT_EQ(v->List()->ItemCount(), 2);
    EXPECT_EQ(v->List()->Items()[0]->playerId, 501u);
    EXPECT_EQ(v->List()->Items()[0]->position, 20);
    EXPECT_EQ(v->List()->Items()[0]->isCard, 1);
    // The row's card id joins the serial as the high word with the id as the low one: 0x80000000 +
    // 501 gives 800001F5 and 0x1000 + 501 gives 11F5.
    EXPECT_EQ(v->List()->Items()[0]->cardId, 0x800001F5'000011F5ull);
    EXPECT_EQ(v->List()->Items()[0]->cardFlag2, 1u);
    auto* count = dynamic_cast<CTxtCtrl*>(v->GetChildByIndex(kTransferViewSummary)->GetChildByIndex(kSummaryCount));
    // The summary counts all five received cards, also the three that made no row. The 30 is
    // kUniformCardBase with no expansion added.
    EXPECT_EQ(count->GetText(), u"보유카드\n5 / 30");
    EXPECT_EQ(v->OnPacket(48, in), 0);
}

TEST_F(cardtransfer_Views, SortKeysOfBothLists)
{
    SCardTransferData row;
    row.playerId = 502;
    row.locked = 1;
    row.cardType = 6;
    row.cardLevel = 4;
    row.checked = 1;
    // The player's own data answers keys 3 and 5: 502 has position code 19 and first attribute 20.
    // Keys 0 and 8 lie outside the columns and give 0.
    struct Case {
        int key;
        std::int32_t number;
    } const own[] = {{1, 1}, {2, 6}, {3, 19}, {5, 20}, {6, 4}, {7, 1}, {8, 0}, {0, 0}};
    for (auto const& c : own) {
        const SSortKey k = GetSortKey(row, c.key);
        EXPECT_EQ(k.kind, 0) << c.key;
        EXPECT_EQ(k.number, c.number) << c.key;
    }
    EXPECT_EQ(GetSortKey(row, 4).kind, 1);
    EXPECT_EQ(GetSortKey(row, 4).text, ZXStringW(u"가"));
    row.playerId = 509; // no base block: every key is 0
    for (int key = 1; key <= 7; ++key) {
        EXPECT_EQ(GetSortKey(row, key).kind, 0) << key;
        EXPECT_EQ(GetSortKey(row, key).number, 0) << key;
    }
    STransferData t;
    t.playerId = 503;
    t.cardType = 2;
    t.position = 12;
    t.statTotal = 345;
    // This list has its columns on keys 3 to 6 only, the numbers of its sort buttons, so 1 and 7
    // give 0.
    EXPECT_EQ(GetSortKey(t, 3).number, 2);
    EXPECT_EQ(GetSortKey(t, 4).number, 12);
    EXPECT_EQ(GetSortKey(t, 5).text, ZXStringW(u"다"));
    EXPECT_EQ(GetSortKey(t, 6).number, 345);
    EXPECT_EQ(GetSortKey(t, 1).number, 0);
    EXPECT_EQ(GetSortKey(t, 7).number, 0);
}

TEST_F(cardtransfer_Views, ASortButtonSortsTheRowsAndAgainReverses)
{
    host.teams = {TransferSlot(7, u"지금"), TransferSlot(8, u"둘")};
    host.current = 7;
    PTransferView* v = Open();
    ASSERT_NE(v, nullptr);
    CSendPacket p = Reply(8, {501, 502, 503});
    CInPacket in(p);
    in.ReadU16();
    v->OnPacket(kTeamQueryReply, in);
    auto order = [&] {
        std::vector<std::uint32_t> ids;
        for (auto const& r : v->List()->Items()) ids.push_back(r->playerId);
        return ids;
    };
    // Button 5 sorts by surname (가 502, 나 501, 다 503), the lists' first
    // click from the top down; a second click reverses.
    ZRef<CPaneID> five = CPaneID::Make({5});
    v->OnChildBtnClicked(five.get(), 0);
    EXPECT_EQ(order(), (std::vector<std::uint32_t> {503, 501, 502}));
    v->OnChildBtnClicked(five.get(), 0);
    EXPECT_EQ(order(), (std::vector<std::uint32_t> {502, 501, 503}));
    // Button 4, the position code: 501 (20), 502 (19), 503 (18).
    ZRef<CPaneID> four = CPaneID::Make({4});
    v->OnChildBtnClicked(four.get(), 0);
    EXPECT_EQ(order(), (std::vector<std::uint32_t> {501, 502, 503}));
    // A button outside 3-6 sorts nothing.
    ZRef<CPaneID> seven = CPaneID::Make({1});
    v->OnChildBtnClicked(seven.get(), 0);
    EXPECT_EQ(order(), (std::vector<std::uint32_t> {501, 502, 503}));
}

TEST(cardtransfer_Rows, PlayerRowsCarryTheirFlags)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    OBPlayer legend;
    legend.playerClass = 3;
    data.m_players.SetAt(60, legend);
    // The team's set-0 formation: the order starts with its places.
    OBFormation& f = data.m_formations.GetOrAdd(1);
    const std::int16_t codes[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 26, 28};
    std::copy(codes, codes + 11, f.positions);
    SUserInfoResult team;
    team.tacticSets[0].formationId = 1;
    OBMMPlayer a, b, none;
    a.playerId = 60;
    // Code 36 in each set makes him a locker player. The static record's class 3 makes him a
    // legend as well.
    for (auto& c : a.positions) c = 36;
    a.baseStats.preferredPosition = 11;
    b.playerId = 61;
    for (auto& c : b.positions) c = 2;
    // The display total counts the bonus block, as the formation lists do.
    b.baseStats.attr[0] = 10;
    b.bonusStats.attr[0] = 5;
    none.playerId = 0;
    team.players.AddTail(a);
    team.players.AddTail(b);
    team.players.AddTail(none);
    const auto rows = TransferPlayerRows(team, &data);
    ASSERT_EQ(rows.size(), 2u);
    // Player 61 comes first although he was added second: his code 2 is a place of the formation,
    // while 60 stands in the locker. The entry with id 0 gives no row.
    EXPECT_EQ(rows[0].playerId, 61u);
    EXPECT_EQ(rows[0].statTotal, 15);
    EXPECT_EQ(rows[1].locker, 1);
    EXPECT_EQ(rows[1].legend, 1);
    EXPECT_EQ(rows[1].position, 11);
    EXPECT_EQ(rows[1].isCard, 0);
    EXPECT_EQ(rows[0].locker, 0);
}

} // namespace
