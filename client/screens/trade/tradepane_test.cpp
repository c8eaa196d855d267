// The trade screen: the list request, the offers shown and compared, the
// un-check rule, and the trade replies with the recruiting result and the
// team re-send (checked with Python's struct).
#include "client/screens/trade/tradepane.h"

#include "client/bridge/gamecontext.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/squad/polygongraph.h"
#include "client/screens/squad/squad_test_support.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/testing/capture.h"

namespace {

// Drives the trade screen through a fixture that publishes a small set of player and team data, an
// own team of two and a seam of lambdas, then reads back what the panes show and what the
// connection sent. Most of the screen cases call Open, which creates the screen, then Reply, which
// makes it fill its list from the offers vector, and then act on the list, the market control or
// the screen's handlers. The lambdas read the fixture's fields when asked, so a case changes those
// fields and not the seam. Two cases check byte layouts with Python's struct and skip when the
// command fails.
class trade_Screen : public LobbySuite {
protected:
    // The data, the own team and both hooks must stand before Open creates a screen, so no case
    // may open one from a constructor or an earlier hook.
    void SetUp() override
    {
        LobbySuite::SetUp();
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        data->m_formations.SetAt(3, SquadTest442());
        // Team 40 plays formation 3, stored just above, while team 41 gets formation 0. The hover
        // case counts on 41 having no formation to draw.
        for (std::int32_t t : {40, 41}) {
            OBTeam team;
            team.formationId = t == 40 ? 3 : 0;
            data->m_teams.SetAt(t, team);
        }
        // Player 801 has 60 in every attribute and 802 has 70, and the own players below have 50,
        // so a value on the graph tells which player it was drawn from.
        for (std::int32_t id : {801, 802}) {
            OBPlayer p;
            p.lastName = ZXStringW(id == 801 ? u"가" : u"나");
            p.displayName = p.lastName;
            OBPlayerVarAttrAndPosition b {};
            for (auto& a : b.block.attr) a = static_cast<std::int16_t>(id == 801 ? 60 : 70);
            // The same block goes in under the offer's team (40 for 801, 41 for 802) and under key
            // 0, so a lookup by either key finds the same numbers.
            p.blocks.SetAt(id == 801 ? 40 : 41, b);
            p.blocks.SetAt(0, b);
            data->m_players.SetAt(id, p);
        }
        ZRef<INSTANTTEAM> team = new INSTANTTEAM();
        team->TacticSets[0].formationId = 3;
        // 901 stands at position code 0 and 902 at code 32, one starter and one substitute.
        // Players and Order are filled in the same pass, so each id in the order has its player.
        for (std::uint32_t id : {901u, 902u}) {
            ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
            p->value.PlayerId = id;
            p->value.PositionCodes[0] = static_cast<std::int16_t>(id == 901 ? 0 : 32);
            for (auto& a : p->value.BaseStats.attr) a = 50;
            team->Players.SetAt(static_cast<std::int32_t>(id), p);
            team->Order.InsertAt()[0] = static_cast<std::int32_t>(id);
        }
        CGameContext::GetInstance()->ownTeam = team;
        for (std::uint32_t id : {901u, 902u}) {
            squad[id].playerId = id;
            squad[id].experience = id == 901 ? 50 : 10;
        }
        // A miss gives null, not an empty record. The pointers handed out stay good while the
        // fixture lives, since a std::map does not move its entries.
        SetSquadEntryLookup([this](std::uint32_t id) -> OBMMPlayer const* {
            auto it = squad.find(id);
            return it == squad.end() ? nullptr : &it->second;
        });
        STradeSeam seam;
        seam.offers = [this] { return offers; };
        seam.portalAccount = [this] { return account; };
        seam.shareBox = [this](std::u16string const& a, std::u16string const& b, std::u16string const& t) {
            shares.push_back({a, b, t});
        };
        seam.rebuildLocalUser = [this] { ++rebuilds; };
        seam.squadSize = [this] { return squadSize; };
        // Only team 41 has a count here. Any other seller answers -1, which the contract case also
        // uses for a count that is not known.
        seam.sellerPlayers = [this](std::uint32_t team) { return team == 41 ? sellerPlayers : -1; };
        SetTradeSeam(seam);
        offers = {Offer(801, 40, 7), Offer(802, 41, 9)};
    }
    void TearDown() override
    {
        // The hooks go first because their lambdas hold the fixture's address. The own team is
        // cleared by hand as the game context is a singleton that outlives the test, and the data
        // goes before the base suite is taken down.
        SetTradeSeam({});
        SetSquadEntryLookup({});
        CGameContext::GetInstance()->ownTeam = nullptr;
        data.reset();
        LobbySuite::TearDown();
    }
    // Price, value and flags keep their defaults. The third argument is the position code, not a
    // price, so Offer(801, 40, 7) is player 801 of team 40 at code 7.
    static STradeListItem Offer(std::uint32_t p, std::uint32_t t, std::uint32_t v)
    {
        STradeListItem o;
        o.playerId = p;
        o.teamId = t;
        o.position = v;
        return o;
    }
    // The fixture's reference owns the screen and the returned pointer only borrows it. A second
    // call replaces that reference, which is why the cases that loop close the old screen first.
    CTradePane* Open()
    {
        screen = new CTradePane();
        EXPECT_TRUE(screen->Create(1));
        return screen.get();
    }
    // Writes the bytes, then the text and a u32 player if a text is given. Reply({1}) is a bare
    // subtype, while Reply({16}, u"", 801) still writes the empty string and the player, because
    // the test is for a null pointer and not for an empty text.
    void Reply(std::initializer_list<int> bytes, char16_t const* text = nullptr, std::uint32_t player = 0)
    {
        CSendPacket p(kTradeReplyMessage);
        for (int b : bytes) p.WriteU8(static_cast<std::uint8_t>(b));
        if (text) {
            p.WriteString(ZXStringW(text));
            p.WriteU32(player);
        }
        CInPacket in = Incoming(p);
        EXPECT_EQ(screen->OnPacket(kTradeReplyMessage, in), 1);
    }
    PPlayerAttrGraph* Graph() { return screen->Graph(); }
    // The graph's series of a layer (0 the player in focus, 1 the one
    // compared), null when it shows none.
    CPolygonGraph::SSeries const* Layer(int key)
    {
        // Without a graph the iterator is a default one that may not be compared with end(), so
        // the return tests g first.
        CPolygonGraph* g = Graph() ? Graph()->Graph() : nullptr;
        auto it = g ? g->Series().find(key) : std::map<std::int32_t, CPolygonGraph::SSeries>::const_iterator();
        return g && it != g->Series().end() ? &it->second : nullptr;
    }
    PPlayerInfo2* Info() { return screen->Info(); }
    PTradeMarket* Market() { return screen->GetChild<PTradeMarket>(kTradeMarket); }
    PTradeList* List() { return Market()->List(); }
    // The offers a page shows, in row order.
    std::vector<std::uint32_t> Page()
    {
        // The rows are fixed panes that the pages reuse, so a short page leaves some of them
        // hidden or without a player id, and those are skipped. With 35 offers the third page
        // gives one id out of 17 rows.
        std::vector<std::uint32_t> ids;
        for (int r = 0; r < List()->Rows(); ++r) {
            CPane* row = List()->GetChildByIndex(r);
            auto* ctrl = dynamic_cast<CCtrl*>(row);
            auto const* rec = ctrl ? dynamic_cast<STradeListItem const*>(ctrl->m_itemData.get()) : nullptr;
            if (row->IsVisible() && rec && rec->playerId)
                ids.push_back(rec->playerId);
        }
        return ids;
    }
    // Paths here start at the market control: {5} is a header and {kTradeMarketPager, 1} the step
    // to the next page. The handler is called directly, with no mouse event behind it.
    void ClickMarket(std::initializer_list<int> path)
    {
        ZRef<CPaneID> id = CPaneID::Make(path);
        Market()->OnChildBtnClicked(id.get(), 0);
    }
    CTxtCtrl* RowText(int row, int child)
    {
        return dynamic_cast<CTxtCtrl*>(List()->GetChildByIndex(row)->GetChildByIndex(child));
    }
    PPositionList* Positions() { return screen->Positions(); }
    CPane* Marker(int i) { return Positions()->GetChildByIndex(i); }
    // Unlike in ClickMarket, the path starts at the screen, so a market row needs kTradeMarket in
    // front of the list and the row.
    void Enter(std::initializer_list<int> path)
    {
        ZRef<CPaneID> id = CPaneID::Make(path);
        screen->OnChildMouseEnter(id.get(), 0);
    }

    std::unique_ptr<COBPermanentData> data;
    std::map<std::uint32_t, OBMMPlayer> squad;
    ZRef<CTradePane> screen;
    std::vector<STradeListItem> offers;
    // Empty stands for a user without a portal account, which is how every case but the sharing
    // one runs.
    std::u16string account;
    // One call of the share hook, with its strings in the order they came. The cases compare the
    // first two.
    struct Share {
        std::u16string a, b, text;
    };
    std::vector<Share> shares;
    int rebuilds = 0;
    // These defaults let a contract through, so a case has to move one of them to reach a refusal:
    // the squad up to 29 or the seller down to 17.
    int squadSize = 16, sellerPlayers = 20;
};

// The request leaves during creation with the single byte 2 as its body, and no offer is selected
// until subtype 1 arrives. The first offer then takes the focus without a click.
TEST_F(trade_Screen, AsksForTheListAndShowsTheFirstOffer)
{
    Open();
    EXPECT_EQ(Sent(kTradeRequestMessage), 1);
    EXPECT_EQ(LastBody(kTradeRequestMessage), std::vector<std::uint8_t>({2}));
    EXPECT_TRUE(screen->IsAwaiting(kTradeReplyMessage));
    EXPECT_EQ(screen->SelectedOffer(), 0u);
    Reply({1});
    EXPECT_EQ(List()->ItemCount(), 2);
    EXPECT_EQ(screen->SelectedOffer(), 801u);
    EXPECT_EQ(Info()->Shown(), 801u);
    ASSERT_NE(Layer(0), nullptr);
    EXPECT_EQ(Layer(0)->colour, kTradeFocusColour);
    // Every attribute of 801 is 60, so all five axes come to 60.
    EXPECT_EQ(Layer(0)->values, (std::vector<std::int32_t> {60, 60, 60, 60, 60}));
    EXPECT_EQ(Layer(1), nullptr);
    // The offer's team formation: the keeper first, the offer's position
    // (code 7, the left back) highlighted.
    EXPECT_TRUE(Marker(0)->IsVisible());
    EXPECT_EQ(Marker(0)->GetRect().left, 4);
    EXPECT_EQ(Marker(0)->GetRect().top, 46);
    EXPECT_EQ(Marker(4)->GetRect().left, 36);
    EXPECT_EQ(Marker(4)->GetRect().top, 78);
    EXPECT_TRUE(Marker(kPositionHighlight)->IsVisible());
    // The highlight sits three pixels left of and above the marker it frames: 36 - 3 = 33 and 78 -
    // 3 = 75.
    EXPECT_EQ(Marker(kPositionHighlight)->GetRect().left, 33);
    EXPECT_EQ(Marker(kPositionHighlight)->GetRect().top, 75);
    auto* name = dynamic_cast<CTxtCtrl*>(screen->GetChildByIndex(kTradeFormation)->GetChildByIndex(2));
    EXPECT_EQ(name->GetText(), u"4-4-2");
    EXPECT_FALSE(screen->GetChildByIndex(kTradeFormation)->GetChildByIndex(3)->GetChildByIndex(0)->IsVisible());
}

// Without a selected offer a hovered player takes the focus itself, so the information and the
// pitch change and layer 1 stays empty. With one selected, the hovered player is only drawn on
// layer 1 against it.
TEST_F(trade_Screen, HoverComparesOnLayerOneOnlyWithAnOfferSelected)
{
    Open();
    Reply({1});
    // Un-checking the selected offer leaves none selected.
    ZRef<CPaneID> first = CPaneID::Make({kTradeMarket, kTradeMarketList, 0, 0});
    screen->OnChildCheckChanged(first.get(), 0);
    ASSERT_EQ(screen->SelectedOffer(), 0u);
    Enter({kTradeMarket, kTradeMarketList, 1});
    EXPECT_EQ(Layer(1), nullptr) << "no offer selected: the hovered one is shown in full";
    EXPECT_EQ(Info()->Shown(), 802u);
    EXPECT_FALSE(Marker(kPositionHighlight)->IsVisible()) << "team 41 has no formation";
    Enter({kTradeOwnPlayers, kTradeOwnList, 0});
    EXPECT_EQ(Layer(1), nullptr);
    EXPECT_EQ(Info()->Shown(), 901u);
    EXPECT_TRUE(Marker(0)->IsVisible()) << "the own keeper on the pitch";
    EXPECT_FALSE(Marker(1)->IsVisible()) << "the substitute is not";
    EXPECT_TRUE(Marker(kPositionHighlight)->IsVisible()) << "the own team with the hovered player marked";
    // The selection is made in the list and not on the screen, so the path from the list's notice
    // to SelectedOffer is covered too.
    List()->SelectItem(0, 1, 0);
    ASSERT_EQ(screen->SelectedOffer(), 801u);
    Enter({kTradeMarket, kTradeMarketList, 1});
    ASSERT_NE(Layer(1), nullptr);
    EXPECT_EQ(Layer(1)->colour, kTradeCompareColour);
    EXPECT_EQ(Layer(1)->values[0], 70);
    EXPECT_EQ(Layer(0)->values[0], 60) << "the selected offer stays on layer 0";
    EXPECT_EQ(Info()->Shown(), 801u) << "the information stays on the selected offer";
    Enter({kTradeOwnPlayers, kTradeOwnList, 1});
    // 50 is the own players' value, so the series has moved on from the 70 of offer 802.
    EXPECT_EQ(Layer(1)->values[0], 50);
}

// An un-check counts only with state 0 and on the selected offer's own row. With 802 selected in
// row 1, state 0 on row 0 and state 1 on row 1 both leave it alone, and state 0 on row 1 clears
// the focus, the information and the list's cursor together.
TEST_F(trade_Screen, SelectingAndUncheckingOffers)
{
    Open();
    Reply({1});
    List()->SelectItem(1, 1, 0);
    EXPECT_EQ(screen->SelectedOffer(), 802u);
    EXPECT_EQ(Info()->Shown(), 802u);
    // Un-checking a row other than the selected offer's changes nothing.
    ZRef<CPaneID> other = CPaneID::Make({kTradeMarket, kTradeMarketList, 0, 0});
    screen->OnChildCheckChanged(other.get(), 0);
    EXPECT_EQ(screen->SelectedOffer(), 802u);
    EXPECT_NE(Layer(0), nullptr);
    ZRef<CPaneID> own = CPaneID::Make({kTradeMarket, kTradeMarketList, 1, 0});
    screen->OnChildCheckChanged(own.get(), 1);
    EXPECT_EQ(screen->SelectedOffer(), 802u) << "checking on is not an un-check";
    screen->OnChildCheckChanged(own.get(), 0);
    EXPECT_EQ(screen->SelectedOffer(), 0u);
    EXPECT_EQ(Layer(0), nullptr);
    EXPECT_EQ(Info()->Shown(), 0u);
    EXPECT_EQ(List()->GetCurSel(), -1);
}

// The four cases are the ways a subtype 16 reply can end. A text is shown as a refusal, an empty
// text with a player who is not on offer (777) shows nothing, one with a known offer announces the
// signing, and with sharing on the share box takes the place of that message. The team goes out
// again after each.
TEST_F(trade_Screen, RecruitingResultsAlwaysResendTheTeam)
{
    struct Case {
        char16_t const* text;
        std::uint32_t player;
        bool share;
        std::vector<std::u16string> boxes;
        std::size_t shares;
    } const cases[] = {
        {u"영입할 수 없습니다.", 801, false, {u"영입할 수 없습니다."}, 0},
        {u"", 777, false, {}, 0},
        {u"", 801, false, {u"가 선수와 성공적으로 계약을 맺고 영입했습니다."}, 0},
        {u"", 801, true, {}, 1},
    };
    for (auto const& c : cases) {
        Open();
        Reply({1});
        // Cleared after the list reply, so that the counts below belong to subtype 16 alone. The
        // fixture is set up once for all four cases, so leftovers would add up.
        host.boxes.clear();
        shares.clear();
        connection.sent.clear();
        host.features[kTradeShareFeature] = c.share ? 1 : 0;
        account = c.share ? u"portal-id" : u"";
        Reply({16}, c.text, c.player);
        EXPECT_EQ(host.boxes.size(), c.boxes.size()) << c.player;
        // The first ten characters are enough to tell the texts apart. The loop stops at the
        // shorter list, because a failed count above does not end the test.
        for (std::size_t i = 0; i < c.boxes.size() && i < host.boxes.size(); ++i)
            EXPECT_NE(host.boxes[i].find(c.boxes[i].substr(0, 10)), std::u16string::npos) << c.player;
        EXPECT_EQ(shares.size(), c.shares);
        if (!shares.empty()) {
            EXPECT_EQ(shares[0].a, u"박감독 님이 가 선수를 팀멤버로 영입했습니다.");
            EXPECT_EQ(shares[0].b, u"박감독 님이 가 선수를 팀멤버로 영입했습니다. (총스탯-1380)");
        }
        EXPECT_EQ(Sent(kTeamResendMessage), 1) << c.player;
        EXPECT_EQ(screen->LastRequest(), kTeamResendMessage);
        EXPECT_EQ(screen->SelectedOffer(), 0u);
        EXPECT_EQ(Layer(0), nullptr);
        // The next pass opens another screen on the same fixture, so this one is closed before it.
        screen->Close();
    }
    // A recruitment from a selected row leaves no row checked.
    Open();
    Reply({1});
    List()->SelectItem(0, 1, 0);
    auto* button = dynamic_cast<CRawBtnCtrl*>(List()->GetChildByIndex(0)->GetChildByIndex(1));
    ASSERT_NE(button, nullptr);
    // Asserted as checked first, so the 0 at the end shows that the reply cleared the mark and not
    // that it was never set.
    ASSERT_EQ(button->GetCheck(), 1);
    Reply({16}, u"", 801);
    EXPECT_EQ(List()->GetCurSel(), -1);
    EXPECT_EQ(button->GetCheck(), 0);
}

TEST_F(trade_Screen, OtherSubtypes)
{
    Open();
    // 15 carries a text without a player.
    CSendPacket p(kTradeReplyMessage);
    // Built by hand, since Reply would write a player after the text.
    p.WriteU8(15);
    p.WriteString(ZXStringW(u"공지"));
    CInPacket in = Incoming(p);
    screen->OnPacket(kTradeReplyMessage, in);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), u"공지");
    // The count is held here because 13 and 99 must add no box. Subtype 18 then rebuilds the local
    // user but does not send the team.
    const std::size_t boxes = host.boxes.size();
    Reply({13});
    Reply({99});
    EXPECT_EQ(host.boxes.size(), boxes);
    Reply({18});
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(Sent(kTeamResendMessage), 0);
    // A recruiting result cut short (no player after its text) is no
    // result: nothing is shown and the team is not sent again.
    CSendPacket cut(kTradeReplyMessage);
    cut.WriteU8(16);
    cut.WriteString(ZXStringW(u"x"));
    CInPacket cutIn = Incoming(cut);
    // The message still counts as handled, although it gave no result to act on.
    EXPECT_EQ(screen->OnPacket(kTradeReplyMessage, cutIn), 1);
    EXPECT_EQ(Sent(kTeamResendMessage), 0);
    EXPECT_EQ(host.boxes.size(), boxes);
    // A second packet is made from the same body, as the first one's read position has already
    // moved.
    CInPacket again = Incoming(cut);
    EXPECT_FALSE(ReadTradeReply(again).has_value());
}

// Each refusal changes one thing in a deal that would go through, so it points to one check. A
// squad of 28 passes and 29 does not, a seller with 18 passes and 17 does not, a count of -1 is
// not taken as short, and LP equal to the price is enough.
TEST_F(trade_Screen, TheContractIsCheckedBeforeItIsSent)
{
    // Offer 802 of team 41 for 9000 LP; the user has 1 234 567 LP.
    struct Case {
        char const* name;
        int selectRow;
        int squad, seller;
        std::uint32_t price, lp;
        bool coupon;
        // The user's answers to the boxes in turn. Left empty, the host accepts, which the cases
        // that send rely on.
        std::vector<bool> answers;
        bool sent;
        // Empty means that the last box is not compared, not that none was shown: the cases that
        // send still expect the question.
        std::u16string lastBox;
    } const cases[] = {
        {"no selection", -1, 16, 20, 9000, 1234567, false, {}, false, kTradeNoPlayerText},
        {"squad of 28", 1, 28, 20, 9000, 1234567, false, {}, true, u""},
        {"squad full", 1, 29, 20, 9000, 1234567, false, {}, false, kTradeSquadFullText},
        {"seller keeps 18", 1, 16, 18, 9000, 1234567, false, {}, true, u""},
        {"seller at 17", 1, 16, 17, 9000, 1234567, false, {}, false, kTradeSellerShortText},
        {"seller unknown", 1, 16, -1, 9000, 1234567, false, {}, true, u""},
        {"cancelled", 1, 16, 20, 9000, 1234567, false, {false}, false, u""},
        {"LP exactly the price", 1, 16, 20, 9000, 9000, false, {}, true, u""},
        {"LP short", 1, 16, 20, 9000, 8999, false, {}, false, kTradeNoLPText},
        {"free with the coupon", 1, 16, 20, 0, 0, true, {}, true, u""},
    };
    for (auto const& c : cases) {
        // Both offers take the case's price and flag before the reply arrives, since that is when
        // the list is filled.
        for (STradeListItem& o : offers) {
            o.price = c.price;
            o.freeWithCoupon = c.coupon;
        }
        Open();
        Reply({1});
        // With -1 no row is picked. The reply has already put the first offer in focus, yet the
        // contract is refused, so it goes by the row the user picked and not by the focus.
        if (c.selectRow >= 0)
            List()->SelectItem(c.selectRow, 1, 0);
        squadSize = c.squad;
        sellerPlayers = c.seller;
        host.lp = c.lp;
        host.answers = c.answers;
        host.boxes.clear();
        host.kinds.clear();
        connection.sent.clear();
        ZRef<CPaneID> contract = CPaneID::Make({kTradeContract});
        EXPECT_EQ(screen->GetChild<PTradeMarket>(kTradeMarket)->OnChildBtnClicked(contract.get(), 0), 1) << c.name;
        EXPECT_EQ(Sent(kTradeContractMessage), c.sent ? 1 : 0) << c.name;
        // The body is the byte 16, then the player and the team as little-endian u32. 802 is
        // 0x322, hence 0x22, 0x03, 0, 0, and the team is 41, 0, 0, 0.
        if (c.sent) {
            // The seller's team goes with the player, not the user's own.
            EXPECT_EQ(LastBody(kTradeContractMessage),
                      (std::vector<std::uint8_t> {16, 0x22, 0x03, 0, 0, 41, 0, 0, 0}))
                << c.name;
            EXPECT_EQ(screen->GetChild<PTradeMarket>(kTradeMarket)->GetLastSentMessage(), kTradeContractMessage)
                << "sent through the market control";
            ASSERT_FALSE(host.kinds.empty()) << c.name;
            EXPECT_EQ(host.kinds.back(), 3) << "the question has OK and Cancel";
        }
        if (!c.lastBox.empty()) {
            ASSERT_FALSE(host.boxes.empty()) << c.name;
            EXPECT_EQ(host.boxes.back(), c.lastBox) << c.name;
        }
        screen->Close();
    }
    // The question: the price with its thousands separators, and the
    // coupon's line with its fallback name when the shop does not know it.
    for (STradeListItem& o : offers) {
        o.price = 1234567;
        o.freeWithCoupon = true;
    }
    Open();
    Reply({1});
    List()->SelectItem(1, 1, 0);
    host.boxes.clear();
    // Having no LP does not stop the question. The refusal comes after the user has accepted, so
    // two boxes are expected and no message.
    host.lp = 0;
    connection.sent.clear();
    ZRef<CPaneID> contract = CPaneID::Make({kTradeContract});
    screen->GetChild<PTradeMarket>(kTradeMarket)->OnChildBtnClicked(contract.get(), 0);
    ASSERT_EQ(host.boxes.size(), 2u) << "the question, then the LP refusal";
    EXPECT_EQ(host.boxes[0],
              u"이 선수와 계약하는데 <font color = 'blue'> 1,234,567 LP</font>가 필요합니다.\n계약하시겠습니까? "
              u"\n\n* W 트레이드 갱신 쿠폰을 사용하였기 때문에, \n이 선수를 무료로 영입할 수 있습니다.");
    // A coupon offer's LP test is its listed price's, as for any other.
    EXPECT_EQ(host.boxes[1], kTradeNoLPText);
    EXPECT_EQ(Sent(148), 0) << "too little LP for the listed price: nothing goes out";
    // The negotiation button only tells what it needs.
    connection.sent.clear();
    ZRef<CPaneID> negotiation = CPaneID::Make({kTradeNegotiation});
    screen->GetChild<PTradeMarket>(kTradeMarket)->OnChildBtnClicked(negotiation.get(), 0);
    EXPECT_EQ(host.boxes.back(), kTradeNegotiationText);
    EXPECT_TRUE(connection.sent.empty());
}

// 35 offers on 17 rows make pages of 17, 17 and 1, which start at offers 1, 18 and 35.
TEST_F(trade_Screen, TheMarketPagesSeventeenOffersAndSortsByItsHeaders)
{
    offers.clear();
    for (std::uint32_t i = 1; i <= 35; ++i) {
        STradeListItem o = Offer(i, 40, 1);
        o.playerValue = 100 + i % 7;
        // 13 and 35 share no factor, so i from 1 to 35 gives each of 0 to 34 once. All prices
        // differ, the dearest is 34000 and the cheapest, at i = 35, is 0.
        o.price = 1000 * ((i * 13) % 35);
        offers.push_back(o);
    }
    Open();
    Reply({1});
    ASSERT_EQ(List()->Rows(), 17);
    for (int r = 0; r < 17; ++r)
        EXPECT_NE(dynamic_cast<PTradeListItem*>(List()->GetChildByIndex(r)), nullptr) << "row " << r;
    EXPECT_EQ(List()->GetPageCount(), 3);
    EXPECT_EQ(Page().size(), 17u);
    EXPECT_EQ(Page().front(), 1u);
    auto* pageText = dynamic_cast<CTxtCtrl*>(Market()->GetChildByIndex(kTradeMarketPager)->GetChildByIndex(2));
    ASSERT_NE(pageText, nullptr);
    EXPECT_EQ(pageText->GetText(), u"1/3");
    ClickMarket({kTradeMarketPager, 1});
    EXPECT_EQ(Page().size(), 17u);
    EXPECT_EQ(Page().front(), 18u);
    ClickMarket({kTradeMarketPager, 1});
    EXPECT_EQ(Page(), (std::vector<std::uint32_t> {35}));
    EXPECT_EQ(pageText->GetText(), u"3/3");
    ClickMarket({kTradeMarketPager, 0});
    EXPECT_EQ(Page().front(), 18u);
    // The price header: the dearest first, then the cheapest.
    ClickMarket({5});
    std::vector<std::uint32_t> page = Page();
    ASSERT_FALSE(page.empty());
    auto price = [](std::uint32_t i) { return 1000 * ((i * 13) % 35); };
    // The pager stood on page 2 before the header was clicked. Two steps back reach the first page
    // whether or not the sort kept the page, and a step too many does no harm.
    ClickMarket({kTradeMarketPager, 0});
    ClickMarket({kTradeMarketPager, 0});
    page = Page();
    EXPECT_EQ(price(page[0]), 34000u);
    EXPECT_GE(price(page[0]), price(page[1]));
    // A second click on the same header turns the order round, so the free offer comes to the top.
    ClickMarket({5});
    page = Page();
    EXPECT_EQ(price(page[0]), 0u);
    EXPECT_LE(price(page[0]), price(page[1]));
    // Every header sorts by its own column.
    STradeListItem a = Offer(801, 40, 3), b = Offer(802, 41, 28);
    // 802 is ahead in position (28 to 3) and value (9 to 5), 801 in price (300 to 200) and team
    // name, so a column that took its key from the other group would fail.
    a.playerValue = 5;
    b.playerValue = 9;
    a.price = 300;
    b.price = 200;
    a.teamName = u"Zeta";
    b.teamName = u"Alpha";
    struct Key {
        int column;
        std::uint32_t firstDescending;
    } const keys[] = {{2, 802}, {3, 802}, {4, 802}, {5, 801}, {6, 801}};
    for (Key const& k : keys) {
        EXPECT_EQ(GetSortKey(a, k.column) < GetSortKey(b, k.column), k.firstDescending == 802) << k.column;
        EXPECT_EQ(GetSortKey(b, k.column) < GetSortKey(a, k.column), k.firstDescending == 801) << k.column;
    }
    // Neither key is less than the other, so a column without a key of its own treats all offers
    // as equal.
    EXPECT_FALSE(GetSortKey(a, 7) < GetSortKey(b, 7));
    EXPECT_FALSE(GetSortKey(b, 7) < GetSortKey(a, 7));
    // Two records are the same when player and team agree. Position 9 against 3 still matches,
    // team 41 against 40 does not.
    EXPECT_TRUE(SameRecord(a, Offer(801, 40, 9)));
    EXPECT_FALSE(SameRecord(a, Offer(801, 41, 3)));
}

// Row 0 carries only the discount flag and row 1 only the coupon flag, so the effect of each is
// seen by itself.
TEST_F(trade_Screen, MarketRowsShowTheOfferAndColourByTheirFlagsAndLooks)
{
    offers[0].playerValue = 4321;
    offers[0].price = 12000;
    offers[0].discounted = true;
    offers[1].position = 29;
    offers[1].price = 5000;
    offers[1].freeWithCoupon = true;
    Open();
    Reply({1});
    // Row 0: player 801 of team 40, code 7, a left back (line 1).
    EXPECT_EQ(RowText(0, kTradeRowName)->GetText(), u" 가") << "the card-kind icon's place, then the name";
    EXPECT_EQ(RowText(0, kTradeRowValue)->GetText(), u"4321");
    EXPECT_EQ(RowText(0, kTradeRowPrice)->GetText(), u"12000");
    EXPECT_TRUE(RowText(0, kTradeRowPrice)->GetTooltipText().empty());
    EXPECT_FALSE(RowText(0, kTradeRowPosition)->GetText().empty());
    EXPECT_EQ(RowText(0, kTradeRowPosition)->GetFontSize(), 11) << "the layout's size";
    CPane* row0 = List()->GetChildByIndex(0);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(row0->GetChildByIndex(b)->IsVisible(), b == 1) << "line button " << b;
    // The tooltip quotes the offer's own price of 12000, so that price already has the discount in
    // it and must not be cut again.
    EXPECT_EQ(row0->GetTooltipText(),
              u"계약비가 1/3 할인되어 12000 LP로 영입할 수 있습니다.\n이 선수는 이적시장에 등장한 후 5경기가 지나면 "
              u"이적시장에서 사라집니다.");
    // Row 1: free with the coupon: price 0, the coupon named in its tooltip.
    CPane* row1 = List()->GetChildByIndex(1);
    // The row shows 0 although the offer's price is 5000. The contract's LP test still goes by the
    // listed price.
    EXPECT_EQ(RowText(1, kTradeRowPrice)->GetText(), u"0");
    EXPECT_EQ(RowText(1, kTradeRowPrice)->GetTooltipText(),
              u"W 트레이드 갱신 쿠폰을 사용하였기 때문에, 이 선수를 무료로 영입할 수 있습니다.");
    EXPECT_TRUE(row1->GetTooltipText().empty());
    EXPECT_TRUE(row1->GetChildByIndex(3)->IsVisible()) << "code 29 is a forward";
    // The looks: normal, under the pointer while checked (2), pressed (3),
    // checked (5); a rollover alone (1) is not a highlight.
    struct Look {
        // Colours expected for one button state. A lit row turns all its texts white. Unlit, a
        // discounted offer colours its whole row, a coupon offer only its price.
        BTN_STATE state;
        std::uint32_t discountedText, couponPrice, couponText;
    } const looks[] = {
        {BTN_STATE_NORMAL, 0xff4d7cce, 0xff4d7cce, 0xff333333},
        {BTN_STATE_ROLLOVER, 0xff4d7cce, 0xff4d7cce, 0xff333333},
        {BTN_STATE_CHECKOVER, 0xffffffff, 0xffffffff, 0xffffffff},
        {BTN_STATE_PRESSED, 0xffffffff, 0xffffffff, 0xffffffff},
        {BTN_STATE_CHECKPRESSED, 0xffffffff, 0xffffffff, 0xffffffff},
        {BTN_STATE_CHECKED, 0xffffffff, 0xffffffff, 0xffffffff},
        {BTN_STATE_DISABLED, 0xff4d7cce, 0xff4d7cce, 0xff333333},
    };
    // The button that carries the state is the one shown for the position's line, so it is child 1
    // in row 0 and child 3 in row 1.
    auto* button0 = dynamic_cast<CRawBtnCtrl*>(row0->GetChildByIndex(1));
    auto* button1 = dynamic_cast<CRawBtnCtrl*>(row1->GetChildByIndex(3));
    ASSERT_NE(button0, nullptr);
    ASSERT_NE(button1, nullptr);
    for (Look const& l : looks) {
        // The qualified call runs the trigger's own SetState and passes by any override, so the
        // colours are seen to follow the state alone, without mouse input.
        button0->TStateTrigger<BTN_STATE>::SetState(l.state);
        button1->TStateTrigger<BTN_STATE>::SetState(l.state);
        for (int t : {kTradeRowName, kTradeRowValue, kTradeRowPrice, kTradeRowTeam})
            EXPECT_EQ(RowText(0, t)->m_fontColor, l.discountedText) << "state " << l.state << " text " << t;
        EXPECT_EQ(RowText(1, kTradeRowPrice)->m_fontColor, l.couponPrice) << "state " << l.state;
        // No buff mark: the position takes the row's colour and its line
        // image hides while the row is lit.
        EXPECT_EQ(RowText(0, kTradeRowPosition)->m_fontColor, l.discountedText) << "state " << l.state;
        EXPECT_EQ(row0->GetChildByIndex(kTradeRowLine)->IsVisible(), l.discountedText != 0xffffffff)
            << "state " << l.state;
        for (int t : {kTradeRowName, kTradeRowValue, kTradeRowTeam})
            EXPECT_EQ(RowText(1, t)->m_fontColor, l.couponText) << "state " << l.state << " text " << t;
    }
    // Nation 1 draws the position at size 10.
    screen->Close();
    // Set between closing and opening, so that the new screen's rows are built under it.
    host.nation = 1;
    Open();
    Reply({1});
    EXPECT_EQ(RowText(0, kTradeRowPosition)->GetFontSize(), 10);
}

// The brief holds one player, whom a picked row or a hovered one replaces. The offer put in focus
// by the reply does not fill it.
TEST_F(trade_Screen, TheBriefFollowsTheSelectionAndThePointer)
{
    Open();
    Reply({1});
    EXPECT_EQ(Market()->BriefPlayer(), 0u) << "a refill clears the brief";
    List()->SelectItem(1, 1, 0);
    EXPECT_EQ(Market()->BriefPlayer(), 802u);
    ZRef<CPaneID> row0 = CPaneID::Make({kTradeMarketList, 0});
    // Row 1 is still selected here, so the pointer's row takes over from the selection.
    Market()->OnChildMouseEnter(row0.get(), 0);
    EXPECT_EQ(Market()->BriefPlayer(), 801u);
    CPane* brief = Market()->GetChildByIndex(kTradeMarketBrief);
    ASSERT_NE(brief, nullptr);
    auto* name = dynamic_cast<CTxtCtrl*>(brief->GetChildByIndex(2));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->IsVisible());
    EXPECT_EQ(name->GetText(), u" 가");
    // Off the list (the contract button) the last brief stays.
    ZRef<CPaneID> contract = CPaneID::Make({kTradeContract});
    Market()->OnChildMouseEnter(contract.get(), 0);
    EXPECT_EQ(Market()->BriefPlayer(), 801u);
    Reply({1});
    EXPECT_EQ(Market()->BriefPlayer(), 0u);
    // The same name control as before: a refill hides it and does not just empty it.
    EXPECT_FALSE(name->IsVisible());
}

TEST_F(trade_Screen, TheContractQuestionsLinesDoNotTouchInTheMessageBox)
{
    // The message box of the sample layouts with the coupon offer's
    // question: four lines (the blank one is not drawn), each drawn in a band
    // of rows of its own with a clear row between.
    ZRef<COBMessageBox> box = new COBMessageBox();
    ASSERT_EQ(LoadLayout(box, kMessagePopupLayout, CPaneMan::GetInstance()->GetRoot(), 0, -1, 0), 1);
    auto* text = box->GetChild<CTxtCtrl>(1);
    ASSERT_NE(text, nullptr);
    // The coupon's line is formatted first, with the fallback name, and the result goes into the
    // question as its second value.
    text->SetText(LobbyFormat(kTradeConfirmText, std::u16string(u"0"),
                              LobbyFormat(kTradeCouponLine, std::u16string(kTradeCouponFallback))),
                  1);
    ASSERT_EQ(text->Lines().size(), 4u);
    COBGraphCanvas* canvas = text->GetLayer() ? text->GetLayer()->GetCanvas() : nullptr;
    ASSERT_NE(canvas, nullptr);
    const PANERECT r = text->GetRect();
    // A band begins at an inked row that follows a clear one, so clear, ink, ink, clear, ink
    // counts two. Lines that touched would run into one band and bring the count below four.
    int bands = 0;
    bool inked = false;
    for (int y = 0; y < r.bottom - r.top; ++y) {
        bool row = false;
        // The top byte of a pixel is its alpha, and anything but zero counts as ink. The scan of a
        // row stops at the first such pixel.
        for (int x = 0; x < r.right - r.left && !row; ++x)
            row = (CanvasPixel(canvas, x, y) >> 24) != 0;
        bands += row && !inked ? 1 : 0;
        inked = row;
    }
    EXPECT_EQ(bands, 4);
    box->Close();
}

TEST_F(trade_Screen, TradeEntriesDecodeAsPythonPacksThem)
{
    int status = -1;
    // Player 1052 worth 777, position 29, of team 21, for 8500 LP; the
    // flags of a coupon offer (bit 4) and of a discounted one (bit 5).
    const std::string out = CommandOutput(
        "python3 -c \"import struct; "
        "print(struct.pack('<IIBI16sIBB',1052,777,29,21,b'\\x7f'*16,8500,0x10,0xff).hex()); "
        "print(struct.pack('<IIBI16sIBB',7,0,3,300000,bytes(16),0,0x20,0).hex())\"",
        &status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    std::vector<std::vector<std::uint8_t>> entries;
    std::vector<std::uint8_t> cur;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        // Two hex digits make a byte, and the extra step below moves past the second. A newline
        // ends an entry, but the loop stops short of the output's last character, so the last
        // entry is added after it.
        if (out[i] == '\n') {
            entries.push_back(cur);
            cur.clear();
            continue;
        }
        cur.push_back(static_cast<std::uint8_t>(std::stoi(out.substr(i, 2), nullptr, 16)));
        ++i;
    }
    if (!cur.empty())
        entries.push_back(cur);
    ASSERT_EQ(entries.size(), 2u) << out;
    // The '<' packs without padding, so an entry is 4 + 4 + 1 + 4 + 16 + 4 + 1 + 1 = 35 bytes.
    ASSERT_EQ(entries[0].size(), kTradeEntryBytes);
    STradeListItem a = TradeOfferFromEntry(entries[0].data());
    EXPECT_EQ(a.playerId, 1052u);
    EXPECT_EQ(a.playerValue, 777u);
    EXPECT_EQ(a.position, 29u);
    EXPECT_EQ(a.teamId, 21u);
    EXPECT_EQ(a.price, 8500u);
    EXPECT_TRUE(a.freeWithCoupon);
    EXPECT_FALSE(a.discounted);
    STradeListItem b = TradeOfferFromEntry(entries[1].data());
    EXPECT_EQ(b.playerId, 7u);
    EXPECT_EQ(b.teamId, 300000u);
    EXPECT_EQ(b.position, 3u);
    EXPECT_FALSE(b.freeWithCoupon);
    EXPECT_TRUE(b.discounted);
}

TEST_F(trade_Screen, PythonStructDecodes147And18)
{
    Open();
    // The text is not empty and player 1 is not on offer, but any complete subtype 16 reply makes
    // the team go out, which is all this case needs.
    Reply({16}, u"x", 1);
    std::vector<std::uint8_t> resend = LastBody(kTeamResendMessage);
    std::vector<std::uint8_t> request = LastBody(kTradeRequestMessage);
    // The bodies travel as command-line arguments, and plain hex digits need no quoting in a
    // shell.
    auto hex = [](std::vector<std::uint8_t> const& b) {
        std::string s;
        for (std::uint8_t c : b) {
            s += "0123456789abcdef"[c >> 4];
            s += "0123456789abcdef"[c & 15];
        }
        return s;
    };
    int status = -1;
    // The script reads a u16 count, 13 bytes a player (u32, u8 and four 16-bit values) and then a
    // u32, and prints how many bytes follow the player rows.
    const std::string out = CommandOutput(
        "python3 -c \"import struct,sys; a=bytes.fromhex(sys.argv[1]); b=bytes.fromhex(sys.argv[2]); "
        "n,=struct.unpack_from('<H',b); rows=[struct.unpack_from('<IB4h',b,2+i*13) for i in range(n)]; "
        "f,=struct.unpack_from('<I',b,2+n*13); print(struct.unpack('<B',a), n, rows, f, len(b)-2-n*13)\" " +
            hex(request) + " " + hex(resend),
        &status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    // Arranged set 0: the keeper in place, the other on the bench (32).
    EXPECT_EQ(out.substr(0, 8), "(2,) 2 [");
    EXPECT_NE(out.find("(901, 0, 0"), std::string::npos) << out;
    // The count and two rows take 2 + 2 * 13 = 28 bytes. The 134 left over include the u32 read
    // right after the rows.
    EXPECT_NE(out.find(" 134\n"), std::string::npos) << out;
}

} // namespace
