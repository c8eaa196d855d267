// The card transfer dialog: which cards can move and why not, picking and
// un-picking a card, the lock menu and its request, the refill on 223, the
// player rows' marks, the confirmation's checks and question, and the item
// use's refusals and fields.
#include "client/screens/cards/cardtransferdialog.h"
#include "client/screens/cards/cardtransfer_test_support.h"

#include "client/core/app/testsupport_test.h"
#include "client/data/managers/names.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/rules/card.h"
#include "client/data/static/features.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/offlineresults_test_support.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/bufftooltip.h"
#include "client/net/packet.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/core/userrecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Stands in for the account behind the dialog. The vectors are public and handed out by value, so
// a test can change them at any time and the next query sees the new contents.
class CDialogTestHost : public ICardTransferHost {
public:
    std::vector<SManagerSlot> OwnTeams() override { return teams; }
    std::uint32_t CurrentTeam() override { return current; }
    std::uint32_t UserId() override { return 4321; }
    std::vector<SCard> OwnCards() override { return cards; }
    // Drops the request, so no team data arrives by itself. A test has to deliver the answer
    // through the fixture's Reply.
    void SendAwaiting(CPane*, CSendPacket const&, int, int) override {}
    std::vector<SManagerSlot> teams;
    std::uint32_t current = 0;
    std::vector<SCard> cards;
};

SManagerSlot Slot(std::uint32_t id, char16_t const* name)
{
    SManagerSlot s;
    s.teamId = id;
    // Copies the characters without their terminator, two bytes each, and checks no length. The
    // name has to be shorter than customTeamName, and the rest of that field has to be zero
    // already.
    std::memcpy(s.customTeamName, name, std::char_traits<char16_t>::length(name) * 2);
    return s;
}

SCard Card(std::uint32_t id, std::uint32_t serial, std::uint32_t player, std::uint32_t grade = 0, bool locked = false,
           std::uint32_t kind = 0, std::uint32_t further = 0)
{
    SCard c;
    c.cardId = id;
    c.cardSerial = serial;
    c.playerId = player;
    c.grade = grade;
    // Every card built here has five games left, so a test that needs an exhausted card has to set
    // this itself.
    c.remainingGames = 5;
    c.inUse = locked ? 1 : 0;
    c.kind = kind;
    c.furtherFlags = further;
    return c;
}

// Copies the whole payload, which starts with the message type as a little-endian u16. A request
// that was emptied gives an empty vector, which is how the refusals are recognised.
std::vector<std::uint8_t> Bytes(CSendPacket const& p) { return {p.GetPayload(), p.GetPayload() + p.GetLength()}; }

TEST(cardtransfer_Dialog, WhichCardsMoveAndWhatTheTooltipSays)
{
    struct Case {
        bool locked;
        std::uint32_t kind, further;
        int movable;
        // Text and movability are separate answers. The case with only the further word set has
        // movable 0 and still no text, because the row does not carry that flag on. Kind 10 cannot
        // move either, but has no name to put into a sentence.
        std::u16string tip;
    } const cases[] = {
        {false, 0, 0, 1, u""},
        {true, 0, 0, 0, u"잠겨있는 유니폼 카드는 옮길 수 없습니다. 먼저 카드를 잠금 해제해 주세요."},
        {false, 0, 1, 0, u""},
        {false, 1, 0, 0, u""},
        {false, 2, 0, 0, u"금색 물음표 카드 (명예) 2는 옮길 수 없습니다."},
        {true, 3, 0, 0, u"은색 물음표 카드 (체험판)는 옮길 수 없습니다."},
        {false, 5, 0, 0, u"유니폼 카드 +10는 옮길 수 없습니다."},
        {false, 6, 0, 0, u"W 유니폼 카드 +10는 옮길 수 없습니다."},
        {false, 9, 0, 0, u"프리미엄 유니폼 카드 +10는 옮길 수 없습니다."},
        {false, 10, 0, 0, u""},
    };
    for (Case const& c : cases) {
        // No permanent data is loaded in this test, so a row has to be buildable without a record
        // for player 501. The locked card of kind 3 shows that the kind's sentence wins over the
        // one about the lock.
        const SCardTransferData row = CardTransferRow(Card(0x11, 0x22, 501, 3, c.locked, c.kind, c.further));
        EXPECT_EQ(row.movable, c.movable) << c.kind << " " << c.locked << " " << c.further;
        EXPECT_EQ(CardTransferBlockedText(row), c.tip) << c.kind;
        // The serial 0x22 fills the high 32 bits and the id 0x11 the low ones.
        EXPECT_EQ(row.cardId, 0x0000002200000011ull);
        EXPECT_EQ(row.checked, 0);
        EXPECT_EQ(row.further, 0) << "the row's own further flag is always 0";
    }
}

TEST(cardtransfer_Dialog, AtMostOneCardIsPickedAndAgainUnpicks)
{
    SCardTransferData a = CardTransferRow(Card(1, 1, 501));
    SCardTransferData b = CardTransferRow(Card(2, 1, 502));
    SCardTransferData locked = CardTransferRow(Card(3, 1, 503, 0, true));
    // The toggle works through pointers, so the effects are read back from a, b and locked
    // themselves.
    std::vector<SCardTransferData*> rows {&a, &b, &locked};
    EXPECT_TRUE(ToggleTransferCard(rows, 0));
    EXPECT_EQ(a.checked + b.checked + locked.checked, 1);
    EXPECT_EQ(a.checked, 1);
    // Picking b has to clear a in the same call, otherwise two cards would be marked.
    EXPECT_TRUE(ToggleTransferCard(rows, 1));
    EXPECT_EQ(a.checked, 0);
    EXPECT_EQ(b.checked, 1);
    EXPECT_FALSE(ToggleTransferCard(rows, 2)) << "a locked card cannot be picked";
    EXPECT_EQ(b.checked, 1) << "and the pick stays";
    // The second click on the picked card flips its mark to 0. That still counts as a change, so
    // the result is true although nothing is picked afterwards.
    EXPECT_TRUE(ToggleTransferCard(rows, 1));
    EXPECT_EQ(a.checked + b.checked + locked.checked, 0);
    // Index 3 is one past the three rows and has to be turned down without reading the vector.
    EXPECT_FALSE(ToggleTransferCard(rows, 3));
}

TEST(cardtransfer_Dialog, MarksAndGradeBonus)
{
    // The totals sit on both sides of each limit: 1399 and 1400 for the semi-star, 1499 and 1500
    // for the star. The two legendary cases, 100 and 1600, show that the flag is tested before the
    // total.
    struct Case {
        bool legend;
        std::int32_t total;
        std::u16string mark;
    } const cases[] = {
        {false, 1399, u""},
        {false, 1400, u"teammanagement\\transfer_semistar.tga"},
        {false, 1499, u"teammanagement\\transfer_semistar.tga"},
        {false, 1500, u"teammanagement\\transfer_star.tga"},
        {true, 100, u"teammanagement\\transfer_legendary.tga"},
        {true, 1600, u"teammanagement\\transfer_legendary.tga"},
    };
    for (Case const& c : cases) EXPECT_EQ(TransferPlayerMark(c.legend, c.total), c.mark) << c.total;
    EXPECT_EQ(TransferCardMark(3), u"teammanagement\\cardtransfer_legendary.tga");
    EXPECT_EQ(TransferCardMark(4), u"teammanagement\\cardtransfer_orbaworld11.tga");
    EXPECT_EQ(TransferCardMark(0), u"");
    // Kind 5 shares its name with kind 4 but not its mark, so the mark cannot be chosen by name.
    EXPECT_EQ(TransferCardMark(5), u"");
    // Grades count from 0 while the shown bonus counts from 1: grade 0 reads +1 and grade 9 reads
    // +10.
    EXPECT_EQ(TransferGradeBonus(0, 1, false).text, u"+1");
    EXPECT_EQ(TransferGradeBonus(0, 1, false).colour, 0xff000000u);
    EXPECT_EQ(TransferGradeBonus(9, 0, false).text, u"+10");
    EXPECT_EQ(TransferGradeBonus(9, 0, false).colour, 0xffffffffu);
    EXPECT_EQ(TransferGradeBonus(4, 3, true).text, u"+7");
    // Three games are left, so it is the further flag alone that turns the colour white here. In
    // the case before it was the missing games.
    EXPECT_EQ(TransferGradeBonus(4, 3, true).colour, 0xffffffffu);
}

TEST(cardtransfer_Dialog, TheLockRequest)
{
    // Each byte of the key has its own value, so a wrong byte order or width would show. The key
    // goes out lowest byte first, between the two-byte type and the lock flag.
    EXPECT_EQ(Bytes(MakeCardLock(0x0807060504030201ull, true)),
              (std::vector<std::uint8_t> {198, 0, 1, 2, 3, 4, 5, 6, 7, 8, 1}));
    EXPECT_EQ(Bytes(MakeCardLock(5, false)), (std::vector<std::uint8_t> {198, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Builds a card row's layout. The code finds children by their index, so the loop emits them in
// the order of the kCardRow values, and each control type has to suit what the row does with that
// child.
std::string Row(int children)
{
    std::string s = "<pane width=400 height=20>";
    for (int i = 0; i < children; ++i) {
        // The pick mark is a button in checkbox form, so it can show a checked state.
        if (i == kCardRowCheck)
            s += "<btn x=0 y=0 width=10 height=10 visible=1 checkbox=1/>";
        else if (i == kCardRowButton)
            s += "<btn x=0 y=0 width=400 height=20 visible=1/>";
        else if (i == kCardRowMark || i == kCardRowLock)
            s += "<img x=0 y=0 visible=1 imgpath=\"teammanagement\\cardtransfer_legendary.tga;"
                 "teammanagement\\cardtransfer_orbaworld11.tga\"/>";
        else if (i == kCardRowFrame || i == kCardRowLine || i == kCardRowBuff)
            s += "<img x=0 y=0 visible=1/>";
        else
            s += "<txt x=0 y=0 width=60 height=16 visible=1/>";
    }
    return s + "</pane>";
}

// The player row's counterpart. Its indices differ from the card row's, for instance the name is
// child 6 in both but the mark is 4 here and 5 there, so the two layouts cannot be swapped.
std::string PlayerRow()
{
    std::string s = "<pane width=400 height=20>";
    for (int i = 0; i <= kPlayerRowBuff; ++i) {
        // The order of these pictures matters: legendary, star and semi-star become image states
        // 0, 1 and 2, and the test of the player marks compares those numbers.
        if (i == kPlayerRowMark)
            s += "<img x=0 y=0 visible=1 imgpath=\"teammanagement\\transfer_legendary.tga;"
                 "teammanagement\\transfer_star.tga;teammanagement\\transfer_semistar.tga\"/>";
        else if (i == kPlayerRowLine || i == kPlayerRowFrame || i == kPlayerRowBuff)
            s += "<img x=0 y=0 visible=1/>";
        else
            s += "<txt x=0 y=0 width=60 height=16 visible=1/>";
    }
    return s + "</pane>";
}

// A buff tooltip: background, body and title.
constexpr char kBuffTooltipLayout[] = "<pane width=201 height=79><img x=0 y=0 width=201 height=79 visible=1/>"
                                      "<txt x=4 y=43 width=193 height=32 visible=1/>"
                                      "<txt x=6 y=10 width=190 height=18 visible=1/></pane>";

// Runs the real dialog on small layouts, with the host and the seam replaced by recorders. A test
// fills host.cards first and then calls Open, since the card list is filled while the dialog is
// being created.
class cardtransfer_DialogPanes : public GraphSuite {
protected:
    void SetUp() override
    {
        std::string left = "<pane width=400 height=400><inr sel=0 pane=_tcard x=0 y=0 visible=1/>";
        // The buttons start at 1 because the card pane is child 0. The list then becomes child 8
        // and the pager child 9.
        for (int i = 1; i <= 7; ++i) left += "<btn x=" + std::to_string(i * 30) + " y=0 width=28 height=14 visible=1/>";
        left += "<inr sel=0 pane=_tcardlist x=0 y=20 visible=1/><inr sel=0 pane=_tpager x=0 y=380 visible=1/></pane>";
        std::string cardList = "<pane>", playerList = "<pane>";
        // Three rows a page instead of the real fifteen, so a fourth item is enough to test hidden
        // items and paging.
        for (int i = 0; i < 3; ++i) {
            cardList += "<inr sel=0 pane=_tcardrow x=0 y=" + std::to_string(i * 22) + " visible=1/>";
            playerList += "<inr sel=0 pane=_tplayerrow x=0 y=" + std::to_string(i * 22) + " visible=1/>";
        }
        cardList += "</pane>";
        playerList += "</pane>";
        std::string view = "<pane width=300 height=300><inr sel=0 pane=_tplayerlist x=0 y=40 visible=1/>"
                           "<btn x=0 y=0 width=80 height=20 visible=1/>"
                           "<inr sel=0 pane=_ttabs x=100 y=0 visible=1/>";
        // List, button and tabs are already children 0 to 2, so starting at 3 keeps i equal to the
        // child index. The summary follows as 7 and the pager as 8.
        for (int i = 3; i <= 6; ++i) view += "<btn x=" + std::to_string(i * 30) + " y=24 width=28 height=14 visible=1/>";
        view += "<inr sel=0 pane=_tsummary x=0 y=200 visible=1/><inr sel=0 pane=_tpager x=0 y=280 visible=1/></pane>";
        std::string summary = "<pane>";
        for (int i = 0; i < 2; ++i) summary += "<txt x=0 y=0 width=100 height=16 visible=1/>";
        for (int i = 0; i < 4; ++i) summary += "<prg x=0 y=0 width=60 height=8 visible=1 bar_width=60 bar_height=8 max=100/>";
        for (int i = 0; i < 2; ++i) summary += "<txt x=0 y=0 width=100 height=30 visible=1/>";
        summary += "<img x=0 y=0 visible=1/></pane>";
        folder = std::make_unique<TestProgramFolder>("cardtransferdlg");
        // Each pane name used in a layout needs its own file here, such as _tcard in
        // xml/_tcard.xml. The children of _cardtransfer.xml follow the dialog's enum: background,
        // two views, confirm, cancel and two notes.
        folder->Region("DAK", {
            {"cfg/nationality.xml", Nationality("korea")},
            {"xml/_cardtransfer.xml",
             "<pane width=800 height=500><img x=0 y=0 visible=1/><inr sel=0 pane=_tleft x=0 y=40 visible=1/>"
             "<inr sel=0 pane=_tview x=400 y=40 visible=1/><btn x=300 y=460 width=60 height=20 visible=1/>"
             "<btn x=400 y=460 width=60 height=20 visible=1/><txt x=0 y=0 width=380 height=36 visible=1/>"
             "<txt x=400 y=0 width=380 height=36 visible=1/></pane>"},
            {"xml/_tleft.xml", left},
            {"xml/_tcard.xml", "<pane><img x=0 y=0 visible=1/><txt x=0 y=100 width=90 height=16 visible=1/></pane>"},
            {"xml/_tcardlist.xml", cardList},
            {"xml/_tcardrow.xml", Row(kCardRowBuff + 1)},
            {"xml/_tplayerlist.xml", playerList},
            {"xml/_tplayerrow.xml", PlayerRow()},
            {"xml/_tview.xml", view},
            {"xml/_tsummary.xml", summary},
            {"xml/_ttabs.xml", "<pane><btn x=0 y=0 width=60 height=20 visible=1 checkbox=1/>"
                               "<btn x=60 y=0 width=60 height=20 visible=1 checkbox=1/></pane>"},
            {"xml/_tpager.xml", "<pane><btn x=0 y=0 width=10 height=10 visible=1/><btn x=20 y=0 width=10 "
                                "height=10 visible=1/><txt x=40 y=0 width=30 height=10 visible=1/></pane>"},
            {"xml/_legendarybuffinfo.xml", kBuffTooltipLayout},
            {"xml/_orbaworld11buffinfo.xml", kBuffTooltipLayout},
        });
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // Players 501 to 504 get records. Only 501 has position 0, the goalkeeper, and the first
        // attribute runs 10, 20, 30, 40, so 501's row shows a total of 10. Any other id, such as
        // 777, stays without a record.
        for (int i = 0; i < 4; ++i) {
            OBPlayer p;
            p.lastName = ZXStringW(i == 1 ? u"이" : u"김");
            p.firstName = ZXStringW(i == 1 ? u"순" : u"철");
            OBPlayerVarAttrAndPosition b {};
            b.block.preferredPosition = static_cast<std::uint16_t>(i == 0 ? 0 : 17);
            b.block.attr[0] = static_cast<std::int16_t>(10 * (i + 1));
            p.blocks.SetAt(0, b);
            data->m_players.SetAt(501 + i, p);
        }
        // Team 7 is the user's current one, which leaves 8 as the only possible receiver. Its name
        // contains markup on purpose, so the question has to escape it.
        host.teams = {Slot(7, u"지금"), Slot(8, u"<b>둘</b>")};
        host.current = 7;
        // The host is passed as a plain pointer to a member of the fixture, so TearDown has to
        // take it back before the fixture is destroyed.
        SetCardTransferHost(&host);
        // The three functions are given in the order of the seam's members: menu, box, send. They
        // capture this and answer at once from menuAnswer and boxAnswer, so no modal loop runs in
        // a test.
        SetCardTransferSeam({[this](CPane*, int x, int y, std::u16string const& title,
                                    std::vector<std::u16string> const& items) {
                                 menus.push_back({title, items, x, y});
                                 return menuAnswer;
                             },
                             [this](std::u16string const& text, int kind) {
                                 boxes.emplace_back(text, kind);
                                 return boxAnswer;
                             },
                             [this](CPane*, CSendPacket const& p, int reply, int timeout) {
                                 sent.push_back(Bytes(p));
                                 replies.push_back(reply);
                                 timeouts.push_back(timeout);
                             }});
    }
    void TearDown() override
    {
        // The hooks go first because they point into this fixture. The dialog's reference is then
        // dropped while the player data still exists, and the layout folder is removed last.
        SetCardTransferSeam({});
        SetCardTransferHost(nullptr);
        dialog = nullptr;
        // The item-use test creates this pool through GetInstance. Left alive, its cards would
        // carry over into the next test.
        delete CMyCardPool::Published();
        data.reset();
        DeletePaneSingletons();
        folder.reset();
    }
    PCardTransfer* Open()
    {
        dialog = new PCardTransfer(result);
        // EXPECT is used because the function returns a value; gtest's ASSERT macros only work in
        // functions returning void.
        EXPECT_EQ(dialog->Create(), 1);
        return dialog.get();
    }
    // Gives null when the view is missing or its list has another type. Click and CardText use the
    // result unchecked, so a test should assert it first.
    PCardTransferCardList* Cards()
    {
        auto* view = dialog->GetChild<PTransferLeftView>(kCardTransferCards);
        return view ? dynamic_cast<PCardTransferCardList*>(view->List()) : nullptr;
    }
    PTransferView* View() { return dialog->GetChild<PTransferView>(kCardTransferView); }
    // Calls the list's handler directly with the path row, then button. The button's enabled state
    // is therefore not consulted.
    void Click(int row)
    {
        ZRef<CPaneID> id = CPaneID::Make({row, kCardRowButton});
        Cards()->OnChildBtnClicked(id.get(), 0);
    }
    // The team query's reply for a team with that many uniform cards and
    // extra card slots.
    void Reply(std::uint32_t team, int cards, std::uint32_t extra)
    {
        // All the records are the same card of player 501, because only their number counts for
        // the slot check. The dialog has to be open, as the reply goes straight to its view.
        ob2test::CardRecord c;
        c.playerId = 501;
        DeliverTeamQueryReply(*View(), team, std::vector<ob2test::CardRecord>(static_cast<std::size_t>(cards), c), extra);
    }
    CTxtCtrl* CardText(int row, int child)
    {
        return dynamic_cast<CTxtCtrl*>(Cards()->GetChildByIndex(row)->GetChildByIndex(child));
    }

    struct Menu {
        std::u16string title;
        std::vector<std::u16string> items;
        int x, y;
    };
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    std::unique_ptr<COBPermanentData> data;
    CDialogTestHost host;
    // The dialog keeps a reference to this, so it is declared before the dialog and outlives it.
    SCardTransferResult result;
    ZRef<PCardTransfer> dialog;
    std::vector<Menu> menus;
    // -1 means the menu was dismissed; 0 picks its first entry.
    int menuAnswer = -1;
    std::vector<std::pair<std::u16string, int>> boxes;
    bool boxAnswer = true;
    std::vector<std::vector<std::uint8_t>> sent;
    // Filled together with sent, so the same index in all three describes one request.
    std::vector<int> replies, timeouts;
};

TEST_F(cardtransfer_DialogPanes, TheCardRowsShowThePoolAndTheirBlocks)
{
    // One card for each situation: movable, locked, of a kind that cannot move, and of a player
    // without a record.
    host.cards = {Card(1, 10, 501, 0), Card(2, 10, 502, 4, true), Card(3, 10, 503, 2, false, 5), Card(4, 10, 777)};
    Open();
    ASSERT_NE(Cards(), nullptr);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->Tab(), kTransferTabCards);
    CPane* tabs = View()->GetChildByIndex(kTransferViewTabs);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(dynamic_cast<CRawBtnCtrl*>(tabs->GetChildByIndex(0))->GetCheck(), 1) << "the card mode's tab";
    EXPECT_EQ(dynamic_cast<CRawBtnCtrl*>(tabs->GetChildByIndex(1))->GetCheck(), 0);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(dialog->GetChildByIndex(kCardTransferCardsNote))->GetText(),
              u"같은 계정 내 다른 감독으로 이동 시킬 카드를 선택해 주세요.\n"
              u"(잠긴 카드는 선택 할 수 없습니다. 잠금을 해제해 주세요.)");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(dialog->GetChildByIndex(kCardTransferViewNote))->GetText(),
              u"옮겨 받을 감독을 선택 해 주세요.");
    // The card of the unknown player 777 is still listed. The count is that of the items, not of
    // the three row panes on the page.
    ASSERT_EQ(Cards()->ItemCount(), 4);
    EXPECT_EQ(CardText(0, kCardRowBonus)->GetText(), u"+1");
    EXPECT_EQ(CardText(0, kCardRowGames)->GetText(), u"5");
    EXPECT_EQ(CardText(0, kCardRowTotal)->GetText(), u"10");
    EXPECT_EQ(CardText(0, kCardRowPosition)->GetTooltipText(), u"골키퍼 (Goal Keeper)");
    EXPECT_EQ(CardText(1, kCardRowBonus)->GetText(), u"+5");
    // The card does have five games left in its data; its kind 5 decides that the column shows a
    // dash.
    EXPECT_EQ(CardText(2, kCardRowGames)->GetText(), u"-") << "a term card has no games count";
    CPane* row0 = Cards()->GetChildByIndex(0);
    CPane* row1 = Cards()->GetChildByIndex(1);
    CPane* row2 = Cards()->GetChildByIndex(2);
    EXPECT_FALSE(row0->GetChildByIndex(kCardRowLock)->IsVisible());
    EXPECT_TRUE(row1->GetChildByIndex(kCardRowLock)->IsVisible());
    EXPECT_TRUE(row0->GetChildByIndex(kCardRowButton)->IsEnabled());
    EXPECT_FALSE(row1->GetChildByIndex(kCardRowButton)->IsEnabled());
    EXPECT_FALSE(row2->GetChildByIndex(kCardRowButton)->IsEnabled());
    EXPECT_EQ(row0->GetTooltipText(), u"");
    EXPECT_EQ(row1->GetTooltipText(), u"잠겨있는 유니폼 카드는 옮길 수 없습니다. 먼저 카드를 잠금 해제해 주세요.");
    EXPECT_EQ(row2->GetTooltipText(), u"유니폼 카드 +10는 옮길 수 없습니다.");
}

TEST_F(cardtransfer_DialogPanes, TheLockMenuSendsTheOppositeAndThePoolRefills)
{
    // The last card has id and serial 0, so its key is 0, which the row treats as having no card.
    host.cards = {Card(1, 10, 501), Card(2, 10, 502, 0, true), Card(0, 0, 503)};
    Open();
    auto* row1 = dynamic_cast<PCardTransferLeftListItem*>(Cards()->GetChildByIndex(1));
    ASSERT_NE(row1, nullptr);
    // The path has one step because the row itself is called. The list's handlers take the row
    // index in front of it.
    ZRef<CPaneID> button = CPaneID::Make({kCardRowButton});
    menuAnswer = 0;
    row1->OnChildRClicked(button.get(), 0);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].title, u"유니폼카드");
    // The entry names the opposite of the present state: this card is locked, so unlocking is
    // offered and the request carries false.
    EXPECT_EQ(menus[0].items, (std::vector<std::u16string> {u"카드 잠금 해제"}));
    EXPECT_EQ(menus[0].x, 10);
    EXPECT_EQ(menus[0].y, 10);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Bytes(MakeCardLock(0x0000000a00000002ull, false)));
    EXPECT_EQ(replies[0], 223);
    EXPECT_EQ(timeouts[0], 600000);

    auto* row0 = dynamic_cast<PCardTransferLeftListItem*>(Cards()->GetChildByIndex(0));
    menuAnswer = -1;
    row0->OnChildRClicked(button.get(), 0);
    EXPECT_EQ(menus.back().items, (std::vector<std::u16string> {u"카드 잠금 설정"}));
    EXPECT_EQ(sent.size(), 1u) << "a dismissed menu sends nothing";
    menuAnswer = 0;
    row0->OnChildRClicked(button.get(), 0);
    EXPECT_EQ(sent.back(), Bytes(MakeCardLock(0x0000000a00000001ull, true)));

    auto* row2 = dynamic_cast<PCardTransferLeftListItem*>(Cards()->GetChildByIndex(2));
    const std::size_t before = menus.size();
    row2->OnChildRClicked(button.get(), 0);
    EXPECT_EQ(menus.size(), before) << "a row without a card key opens no menu";

    // The pool as the server sent it after the lock: the list follows it.
    host.cards = {Card(1, 10, 501, 0, true)};
    CSendPacket p(kCardLockReply);
    CInPacket in(p);
    // Steps over the type, so the handlers get the reader at the start of the body. This reply has
    // no body: the refilled list comes from the host's cards, not from the packet.
    in.ReadU16();
    EXPECT_EQ(pm->DispatchPacket(kCardLockReply, in, nullptr), 0) << "left to the other panes";
    ASSERT_EQ(Cards()->ItemCount(), 1);
    EXPECT_EQ(Cards()->Items()[0]->locked, 1);
    // The pool shrank from three cards to one. The row panes stay in place and are hidden, so a
    // null check would not tell whether a row is in use.
    EXPECT_FALSE(Cards()->GetChildByIndex(1)->IsVisible()) << "rows past the pool are hidden";
}

TEST_F(cardtransfer_DialogPanes, TheConfirmationChecksInOrderAndAsks)
{
    // The checks run in a fixed order: team data, picked card, free slot, then the question. Each
    // step below removes just the obstacle that stopped the previous try.
    host.cards = {Card(1, 10, 501, 0), Card(2, 10, 502, 3)};
    Open();
    ASSERT_EQ(View()->ChosenTeam(), 8u);
    dialog->Confirm();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::make_pair(std::u16string(u"이동 할 감독의 팀 정보가 없어 선수를 이동 할 수 없습니다."), 3));
    Reply(9, 0, 0);
    dialog->Confirm();
    EXPECT_EQ(boxes.back().first, u"이동 할 감독의 팀 정보가 없어 선수를 이동 할 수 없습니다.")
        << "another team's reply is no team data for the chosen one";
    // Thirty cards and no extra slot is already a full team, yet the box asks for a card, which
    // shows that the pick is checked before the slots.
    Reply(8, 30, 0);
    dialog->Confirm();
    EXPECT_EQ(boxes.back(), std::make_pair(std::u16string(u"이동 할 카드를 선택 해 주세요."), 1));
    Click(0);
    Click(0);
    dialog->Confirm();
    EXPECT_EQ(boxes.back().first, u"이동 할 카드를 선택 해 주세요.") << "picked twice is none picked";
    Click(0);
    dialog->Confirm();
    EXPECT_EQ(boxes.back(), std::make_pair(std::u16string(u"이동 할 감독의 카드 슬롯에 더 이상 카드를 이동 할 수 없습니다."), 1));
    EXPECT_EQ(result.card, 0u);
    // One extra slot raises the limit from 30 to 31, so 30 cards leave room and the question is
    // reached. Answering no must leave the result untouched.
    Reply(8, 30, 1);
    boxAnswer = false;
    dialog->Confirm();
    const std::u16string name = ToU16String(GetPlayerNameWithIcon(501));
    EXPECT_EQ(boxes.back(),
              std::make_pair(u"<font color='green'>" + name +
                                 u"</font><font color='red'> +1</font> 유니폼 카드를\n<font color='blue'>"
                                 u"&lt;b&gt;둘&lt;/b&gt;</font> 감독에게 이동 하시겠습니까?",
                             3));
    EXPECT_EQ(result.card, 0u) << "declined";
    // The limit from the other side: 29 cards fit without any extra slot. Nothing is clicked
    // again, so the pick has survived the refusals and the new team replies.
    Reply(8, 29, 0);
    boxAnswer = true;
    dialog->Confirm();
    EXPECT_EQ(result.card, 0x0000000a00000001ull);
    EXPECT_EQ(result.manager, 8u);
}

TEST_F(cardtransfer_DialogPanes, ThePlayerRowsMarks)
{
    host.cards = {Card(1, 10, 501)};
    Open();
    auto* list = View()->List();
    ASSERT_NE(list, nullptr);
    struct Case {
        std::uint32_t player;
        std::int32_t total;
        std::int32_t legend, isCard;
        // The expected index into the mark's pictures: 0 legendary, 1 star, 2 semi-star.
        int markState;  // -1 hidden
    } const cases[] = {{501, 1500, 0, 1, 1}, {502, 1400, 0, 0, 2}, {503, 1399, 0, 0, -1}, {504, 900, 1, 0, 0}};
    // The rows are put in by hand, so the totals and flags can be set freely without a team reply.
    // RefreshItems then has to be called for the panes to show them.
    list->Items().RemoveAll();
    for (Case const& c : cases) {
        ZRef<STransferData> r(new STransferData());
        r->playerId = c.player;
        r->statTotal = c.total;
        r->legend = c.legend;
        r->isCard = c.isCard;
        r->cardGrade = 2;
        r->cardLevel = 0;
        list->Items().Add(r);
    }
    list->RefreshItems(1);
    for (int i = 0; i < 3; ++i) {
        CPane* row = list->GetChildByIndex(i);
        auto* mark = dynamic_cast<CImgCtrl*>(row->GetChildByIndex(kPlayerRowMark));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->IsVisible(), cases[i].markState >= 0) << i;
        if (cases[i].markState >= 0)
            EXPECT_EQ(mark->TStateTrigger<int>::GetState(), cases[i].markState) << i;
        // The bonus belongs to uniform cards only; a plain player's row hides it even though
        // cardGrade is set to 2 in every item.
        EXPECT_EQ(row->GetChildByIndex(kPlayerRowBonus)->IsVisible(), cases[i].isCard != 0) << i;
    }
    auto* bonus = dynamic_cast<CTxtCtrl*>(list->GetChildByIndex(0)->GetChildByIndex(kPlayerRowBonus));
    EXPECT_EQ(bonus->GetText(), u"+3");
    // The fourth item does not fit on the first page. After the page change it is shown by row
    // pane 0, which also proves that a reused pane takes the new mark.
    list->NextPage();
    auto* mark = dynamic_cast<CImgCtrl*>(list->GetChildByIndex(0)->GetChildByIndex(kPlayerRowMark));
    EXPECT_EQ(mark->TStateTrigger<int>::GetState(), 0) << "the legendary mark whatever the total";
    EXPECT_TRUE(mark->IsVisible());
}

TEST_F(cardtransfer_DialogPanes, TheItemUseRefusesOrCarriesTheMove)
{
    // Plays the modal dialog: code is what it returned and chosen is what it left in the result.
    // The request already holds the item id, so an empty payload afterwards means it was cleared,
    // not just left unextended.
    auto use = [&](int code, SCardTransferResult chosen) {
        CSendPacket request(89);
        request.WriteU32(kCardTransferItem);
        UseCardTransferItem(request, 70, [&](SCardTransferResult& r) {
            r = chosen;
            return code;
        });
        return Bytes(request);
    };
    host.teams = {Slot(7, u"하나")};
    host.cards = {Card(1, 10, 501)};
    // A confirmed, complete move is offered on purpose, so the refusal can only come from there
    // being a single manager.
    EXPECT_TRUE(use(3, {0x0000000a00000001ull, 8}).empty());
    EXPECT_EQ(boxes.back(), std::make_pair(std::u16string(u"계정 내에 옮겨 받을 감독이 없어 아이템을 사용 할 수 없습니다."), 3));
    host.teams = {Slot(7, u"하나"), Slot(8, u"둘")};
    host.cards.clear();
    EXPECT_TRUE(use(3, {0x0000000a00000001ull, 8}).empty());
    EXPECT_EQ(boxes.back(), std::make_pair(std::u16string(u"이동 할 카드가 없어 아이템을 사용 할 수 없습니다."), 3));
    host.cards = {Card(1, 10, 501)};
    ZList<SCard> pool;
    pool.AddTail(Card(1, 10, 501));
    // The published pool gets the same card as the host's list, because the item use also requires
    // the chosen card to be in the pool when the dialog ends.
    CMyCardPool::GetInstance()->AssignCards(pool);
    const std::size_t shown = boxes.size();
    // After the type 89 comes the item id, 440400 or 0x0006b850, lowest byte first. Then follow
    // the own manager 70, the receiver 8, and the card key as id 1 and serial 10.
    EXPECT_EQ(use(3, {0x0000000a00000001ull, 8}),
              (std::vector<std::uint8_t> {89, 0, 0x50, 0xb8, 6, 0, 70, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0}));
    EXPECT_EQ(boxes.size(), shown);
    // The result is filled in here too; without the confirm button's code it has to be ignored.
    EXPECT_TRUE(use(-1, {0x0000000a00000001ull, 8}).empty()) << "closed";
    EXPECT_TRUE(use(3, {0x0000000a00000002ull, 8}).empty()) << "no longer in the pool";
    EXPECT_TRUE(use(3, {0x0000000a00000001ull, 0}).empty()) << "no manager";
}

} // namespace

// The rows of a legend (card list) and of a world eleven (player list)
// carry the buff tooltip of their kind on the name; pointing at the name
// hands it the row's texts, pointing elsewhere does not.
TEST_F(cardtransfer_DialogPanes, TheBuffTooltipsOfBothListsTakeTheirRowsTexts)
{
    // The classes are set before Open, because the card rows take their buff texts when they are
    // filled.
    data->m_players.Lookup(501)->playerClass = 3;
    data->m_players.Lookup(502)->playerClass = 4;
    COfflineGameResultMgr results {data.get(), u"/nonexistent/ob2-test-state"};
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"bonus", {501, 502}}}));
    ASSERT_EQ(COfflineGameResultMgr::Published(), &results);
    host.cards = {Card(1, 10, 501), Card(2, 10, 503)};
    Open();
    PCardTransferCardList* cards = Cards();
    ASSERT_NE(cards, nullptr);
    auto* players = dynamic_cast<PCardTransferPlayerList*>(View()->List());
    ASSERT_NE(players, nullptr);
    players->Items().RemoveAll();
    // 503 goes first, so that the world eleven player 502 lands in row 1. With two rows in each
    // list, 1 - c.row is then the ordinary player's row in both cases.
    for (std::uint32_t id : {503u, 502u}) {
        ZRef<STransferData> r(new STransferData());
        r->playerId = id;
        players->Items().Add(r);
    }
    players->RefreshItems(1);

    struct Case {
        CPane* list;
        int row, name, other, kind;
        std::int32_t player;
    } const cases[] = {{cards, 0, kCardRowName, kCardRowTotal, 3, 501},
                       {players, 1, kPlayerRowName, kPlayerRowTotal, 4, 502}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.player);
        CPane* row = c.list->GetChildByIndex(c.row);
        // The buff texts sit in a second base class beside the pane, so they are reached by a
        // dynamic_cast across the two bases; a static_cast would not compile.
        auto* info = dynamic_cast<SpecialPlayerBuffInfo*>(row);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->buffKind, c.kind);
        EXPECT_EQ(info->buffTitle, ToU16String(GetPlayerNameWithIcon(c.player)));
        EXPECT_NE(info->buffBody.find(u"+3"), std::u16string::npos);
        CPane* name = row->GetChildByIndex(c.name);
        // The two getters return different pointer types, so one side is cast to the common base
        // to give the conditional a single type.
        PBuffInfoBase* tooltip = c.kind == 3 ? static_cast<PBuffInfoBase*>(GetLegendaryBuffTooltip(name))
                                             : GetOrbaWorld11BuffTooltip(name);
        ASSERT_NE(tooltip, nullptr);
        // The name must have no text tooltip of its own, since the buff pane takes that place.
        EXPECT_EQ(name->GetTooltipText(), u"");
        // The ordinary player's row has none.
        CPane* plain = c.list->GetChildByIndex(1 - c.row)->GetChildByIndex(c.name);
        EXPECT_EQ(plain->GetRolloverPane(), nullptr);
        // The other child is entered first, while the tooltip is still blank. After the name has
        // filled it, an empty title could no longer show that this call does nothing.
        c.list->OnChildMouseEnter(CPaneID::Make({c.row, c.other}).get(), 0);
        EXPECT_EQ(tooltip->Title(), u"");
        c.list->OnChildMouseEnter(CPaneID::Make({c.row, c.name}).get(), 0);
        EXPECT_EQ(tooltip->Title(), info->buffTitle);
        EXPECT_EQ(tooltip->Body(), info->buffBody);
    }
}
