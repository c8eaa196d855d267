// The bingo page on its sample layouts: the cards listed from the bingo
// pool (completed and closed ones left out), the board's cells by the
// formation's position codes (a code outside the 32 cells skipped), the
// ownership marks and their redraw on 223, the seven-cell rule of the
// complete button, the discard, and the puzzle piece's five-cell limit;
// the requests' board record against Python's struct size.
#include "client/screens/cards/bingoview.h"

#include "client/screens/cards/carddialog_test_support.h"

#include "client/screens/cards/cardpane.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/data/managers/names.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/text/text_test_support.h"
#include "tools/testserver/cards/questioncards.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Formation 43001: ten slots on the cells 0, 3, 4, 5, 6, 15, 16, 17, 18,
// 30 and one on code 33 (no cell).
std::unique_ptr<COBPermanentData> BingoData()
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    OBFormation f;
    f.name = ZXStringW(u"4-4-1");
    const std::int16_t codes[13] = {0, 3, 4, 5, 6, 15, 16, 17, 18, 30, 33, 32, 33};
    for (int i = 0; i < 13; ++i) f.positions[i] = codes[i];
    data->m_formations.SetAt(43001, f);
    OBTeam t;
    t.name = ZXStringW(u"가팀");
    t.leagueInfoSet = 1;
    for (std::int32_t id = 43101; id <= 43111; ++id) {
        OBPlayer p;
        p.displayName = ZXStringW(u"선수");
        p.blocks.SetAt(0, OBPlayerVarAttrAndPosition {});
        p.blocks.SetAt(43011, OBPlayerVarAttrAndPosition {});
        data->m_players.SetAt(id, p);
        t.squad.Add(id);
    }
    data->m_teams.SetAt(43011, t);
    return data;
}

ob2test::BingoBoard Board(std::uint32_t slot, int cleared, std::uint32_t state = 0, std::uint8_t done = 0)
{
    ob2test::BingoBoard b;
    b.slot = static_cast<std::uint8_t>(slot);
    b.id = 43001;
    for (int k = 0; k < 11; ++k) b.players[static_cast<std::size_t>(k)] = k < cleared ? 0 : 43101 + k;
    b.state = state;
    b.done = done;
    return b;
}

class bingo_View : public TCardDialogSuite<GraphSuite> {
protected:
    void SetUp() override
    {
        OpenRig(false);
        data = BingoData();
    }
    void TearDown() override
    {
        view = nullptr;
        data.reset();
        CloseRig();
    }
    void Pool(std::vector<ob2test::BingoBoard> const& boards)
    {
        ob2test::Writer w;
        ob2test::PutBingoBoards(w, boards);
        CSendPacket p;
        p.Init(-1);
        p.WriteBytes(w.bytes().data(), static_cast<std::uint32_t>(w.bytes().size()));
        CInPacket in(p);
        CMyBingoPool::GetInstance()->ReadBoards(in);
    }
    void Open()
    {
        view = new PBingoView();
        ASSERT_EQ(OpenPaneFromLayout(view.get(), u"xml\\_bingoview.xml", pm->GetRoot(), 2, 1), 1);
    }
    PBingoListItem* BoardPane() { return dynamic_cast<PBingoListItem*>(view->List()->GetChildByIndex(0)); }
    bool Shown(int child) { return BoardPane()->GetChildByIndex(child)->IsVisible(); }
    void Click(int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        BoardPane()->OnChildBtnClicked(id.get(), 0);
    }
    int Deliver(std::uint16_t type, CPane* to)
    {
        CSendPacket p;
        p.Init(-1);
        p.WriteU16(type);
        CInPacket in(p);
        in.ReadU16();
        return to->OnPacket(type, in);
    }

    std::unique_ptr<COBPermanentData> data;
    ZRef<PBingoView> view;
};

} // namespace

TEST_F(bingo_View, ListsOpenCardsOnlyAndDrawsTheCells)
{
    Pool({Board(0, 0), Board(1, 7, 1), Board(2, 7, 0, 1), Board(3, 7)});
    Open();
    ASSERT_EQ(view->List()->ItemCount(), 2) << "the completed and the closed card are not listed";
    EXPECT_EQ(view->List()->Items()[1]->board.slot, 3);
    // One card a page: the first card with no cell cleared and no card
    // owned; code 33 has no cell.
    for (int cell : {0, 3, 4, 5, 6, 15, 16, 17, 18, 30}) {
        EXPECT_TRUE(Shown(4 * cell)) << cell;
        EXPECT_FALSE(Shown(4 * cell + 1)) << cell;
        EXPECT_TRUE(Shown(4 * cell + 3)) << cell;
    }
    EXPECT_FALSE(Shown(4 * 1)) << "no slot on code 1";
    EXPECT_EQ(BoardPane()->CellPlayer(4 * 30 + 2), 43110u);
    // A usable card of the first cell's player turns its cell on 223.
    SCard c;
    c.cardId = 43500;
    c.cardSerial = 1;
    c.playerId = 43101;
    c.grade = 1;
    c.remainingGames = 10;
    CMyCardPool::GetInstance()->AddCardIfAbsent(c);
    EXPECT_TRUE(Shown(0)) << "not before the card list changes";
    Deliver(kCardPoolChanged, BoardPane());
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    // The next page: seven cells cleared.
    view->List()->NextPage();
    EXPECT_TRUE(Shown(4 * 0 + 2));
    EXPECT_TRUE(Shown(4 * 16 + 2)) << "slot 6";
    EXPECT_TRUE(Shown(4 * 18)) << "slot 8 keeps its player";
}

TEST_F(bingo_View, CompleteNeedsSevenDoneCells)
{
    // The main bar's refresh mark is cleared before the request goes.
    struct SBar : IScreenServices {
        CSentRecorder* sent = nullptr;
        std::vector<std::size_t> clearedAt;
        void ClearMainBarRefreshMark() override { clearedAt.push_back(sent->sent.size()); }
    } bar;
    bar.sent = &sent;
    SetScreenServices(&bar);
    for (int cleared : {6, 7}) {
        Pool({Board(0, cleared)});
        Open();
        sent.sent.clear();
        boxes.clear();
        Click(kBingoCompleteButton);
        if (cleared == 6) {
            EXPECT_TRUE(sent.sent.empty()) << cleared;
        } else {
            ASSERT_EQ(sent.sent.size(), 1u) << cleared;
            EXPECT_EQ(sent.sent[0].id, kBingoCompleteRequest);
            // Python: struct.calcsize("<BI11I11IIB") == 98.
            EXPECT_EQ(sent.sent[0].fields.size(), 98u);
            EXPECT_EQ(boxes, std::vector<std::u16string> {u"이 빙고카드를 완료하고 아이템을 받으시겠습니까?"});
            EXPECT_EQ(bar.clearedAt, std::vector<std::size_t> {0}) << "once, before 203";
        }
        if (cleared == 6)
            EXPECT_TRUE(bar.clearedAt.empty()) << "not when refused";
        view->Close();
    }
    SetScreenServices(nullptr);
    // The discard asks, then sends the card.
    Pool({Board(2, 0)});
    Open();
    sent.sent.clear();
    Click(kBingoDiscardButton);
    ASSERT_EQ(sent.sent.size(), 1u);
    EXPECT_EQ(sent.sent[0].id, kBingoDiscard);
    EXPECT_EQ(sent.sent[0].fields[0], 2) << "the card's marker";
}

TEST_F(bingo_View, PuzzlePiecesStopAtFiveClearedCells)
{
    Pool({Board(0, 5)});
    Open();
    view->UsePuzzlePiece(43106);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"빙고 퍼즐 조각은 5개 까지 사용 가능 합니다."});
    EXPECT_TRUE(sent.sent.empty());
    // Four cleared and no piece held: no request (the buy dialog instead).
    Pool({Board(0, 4)});
    Deliver(kBingoPoolMessage, view->List());
    boxes.clear();
    view->UsePuzzlePiece(43106);
    EXPECT_TRUE(std::find(boxes.begin(), boxes.end(), u"빙고 퍼즐 조각은 5개 까지 사용 가능 합니다.") == boxes.end());
    for (auto const& s : sent.sent) EXPECT_NE(s.id, kBingoPieceRequest);
}

// A right click on a cell of a player, with the card screen's main pane
// around the page: the menu's search asks the auction for the player, its
// second entry uses a puzzle piece on him; a cell without a player, or the
// page outside the card screen, shows no menu.
TEST_F(bingo_View, TheCellMenuSearchesTheAuctionOrUsesAPiece)
{
    Pool({Board(0, 5)});
    ZRef<PCardMain> main = new PCardMain();
    CPane::AddChild(pm->GetRoot(), main.get(), 0, 0);
    view = new PBingoView();
    ASSERT_EQ(OpenPaneFromLayout(view.get(), u"xml\\_bingoview.xml", main.get(), 2, 1), 1);
    int playerCell = -1, emptyCell = -1;
    for (int c = 0; c < 128; ++c) {
        if (!BoardPane()->GetChildByIndex(c))
            continue;
        if (BoardPane()->CellPlayer(c) != 0 && playerCell < 0)
            playerCell = c;
        else if (BoardPane()->CellPlayer(c) == 0 && emptyCell < 0)
            emptyCell = c;
    }
    ASSERT_GE(playerCell, 0);
    const std::uint32_t player = BoardPane()->CellPlayer(playerCell);
    std::vector<std::vector<std::u16string>> menus;
    int choice = 0;
    PBingoView::m_menu = [&](std::vector<std::u16string> const& items) {
        menus.push_back(items);
        return choice;
    };
    std::vector<std::uint32_t> searched;
    SCardScreenSeam seam;
    seam.searchAuction = [&](std::u16string const&, std::vector<std::uint32_t> const& players) { searched = players; };
    SetCardScreenSeam(seam);
    auto rclick = [&](int cell) {
        ZRef<CPaneID> id = CPaneID::Make({kBingoList, 0, cell});
        return view->OnChildRClicked(id.get(), 0);
    };
    EXPECT_EQ(rclick(playerCell), 1);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::vector<std::u16string> {u"경매시장에서 검색", u"빙고 퍼즐 조각 사용"}));
    EXPECT_EQ(searched, std::vector<std::uint32_t> {player});
    choice = 1;
    rclick(playerCell);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"빙고 퍼즐 조각은 5개 까지 사용 가능 합니다."})
        << "the piece's use ran (five cells already cleared)";
    choice = -1;
    searched.clear();
    boxes.clear();
    rclick(playerCell);
    EXPECT_TRUE(searched.empty() && boxes.empty()) << "dismissed";
    if (emptyCell >= 0) {
        rclick(emptyCell);
        EXPECT_EQ(menus.size(), 3u) << "no menu on a cell without a player";
    }
    view->Close();
    view = new PBingoView();
    ASSERT_EQ(OpenPaneFromLayout(view.get(), u"xml\\_bingoview.xml", pm->GetRoot(), 2, 1), 1);
    rclick(playerCell);
    EXPECT_EQ(menus.size(), 3u) << "outside the card screen";
    PBingoView::m_menu = {};
    SetCardScreenSeam({});
    main->Close();
}

TEST(bingo_Cells, NameTextsAndCounts)
{
    std::unique_ptr<COBPermanentData> data = BingoData();
    EXPECT_EQ(BingoCellText(0, 0), u"");
    const std::u16string name = ToU16String(GetPlayerNameWithIcon(43101, data.get()));
    for (int nation : {4, 5, 6, 7}) EXPECT_EQ(BingoCellText(43101, nation), name) << nation;
    for (int nation : {0, 1, 3, 8}) EXPECT_EQ(BingoCellText(43101, nation), name + u"\n가팀") << nation;
    SBingo b;
    b.bingoId = 43001;
    for (int k = 0; k < 11; ++k) b.playerIds[k] = k < 3 ? 0 : 43101 + static_cast<std::uint32_t>(k);
    EXPECT_EQ(CountClearedCells(b), 3);
    EXPECT_EQ(BingoCells(b).size(), 10u);
    b.bingoId = 1;
    EXPECT_TRUE(BingoCells(b).empty()) << "a formation the data lack draws no cells";
}

// The test server's bingo cards: pushed with the welcome, a completion of
// a held card answered by 251 and the refreshed 248 (which then lists it
// as completed), a card it does not hold refused, a malformed body left.
TEST(bingo_Server, CompletesHeldCardsOnly)
{
    ob2test::Account account;
    account.bingoBoards = {Board(0, 0), Board(1, 7)};
    ob2test::Responder server = ob2test::WithBingoMessages(
        [](ob2test::InMessage const&, std::function<void(std::string const&)> const&) {
            return std::vector<ob2test::Answer> {};
        },
        account);
    std::vector<std::string> log;
    auto ask = [&](std::uint16_t id, std::vector<std::uint8_t> fields) {
        ob2test::InMessage m;
        m.id = id;
        m.fields = std::move(fields);
        return server(m, [&](std::string const& line) { log.push_back(line); });
    };
    std::vector<ob2test::Answer> welcome = ask(215, {});
    ASSERT_EQ(welcome.size(), 1u);
    EXPECT_EQ(welcome[0].message.payload[0] | welcome[0].message.payload[1] << 8, kBingoPoolMessage);
    SBingo held;
    held.slot = 1;
    held.bingoId = 43001;
    for (int k = 7; k < 11; ++k) held.playerIds[k] = 43101 + static_cast<std::uint32_t>(k);
    CSendPacket p(kBingoCompleteRequest);
    SBingo::Write(p, held);
    std::vector<std::uint8_t> body(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
    ASSERT_EQ(body.size(), 98u);
    std::vector<ob2test::Answer> done = ask(kBingoCompleteRequest, body);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].message.payload[0] | done[0].message.payload[1] << 8, kBingoCompleteAnswer);
    EXPECT_EQ(done[0].message.payload[2], 1) << "accepted";
    EXPECT_NE(std::find(log.begin(), log.end(), "[card] bingo card 1 completed"), log.end());
    // Completed now: a second completion is refused with a text.
    std::vector<ob2test::Answer> again = ask(kBingoCompleteRequest, body);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].message.payload[2], 0);
    body.pop_back();
    EXPECT_TRUE(ask(kBingoDiscard, body).empty());
}

TEST_F(bingo_View, TheCardMainsBingoPageHoldsThePictureAndTheView)
{
    Pool({Board(0, 0), Board(1, 7)});
    ZRef<PCardMain> main = new PCardMain();
    ASSERT_EQ(OpenPaneFromLayout(main.get(), u"xml\\_cardmain.xml", pm->GetRoot(), 2, 1), 1);
    auto* page = dynamic_cast<PCardBingo*>(main->GetChildByIndex(PCardMain::kBingo));
    ASSERT_NE(page, nullptr);
    EXPECT_NE(dynamic_cast<CImgCtrl*>(page->GetChildByIndex(0)), nullptr);
    ASSERT_NE(page->View(), nullptr);
    ASSERT_NE(page->View()->List(), nullptr);
    EXPECT_EQ(page->View()->List()->ItemCount(), 2);
    main->Close();
}
