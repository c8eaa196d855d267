// The card transfer dialog on the sample layout: fifteen rows a page on
// both sides, every child where the dialog looks for it; and, when
// OB2_CARD_SHOTS names a folder (under an X server), the dialog drawn with
// the sample pictures for a screen grab.
#include "client/screens/cards/cardtransferdialog.h"
#include "client/screens/cards/playertransferdialog.h"
#include "client/screens/cards/cardtransfer_test_support.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/rules/card.h"
#include "client/data/static/features.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/offlineresults_test_support.h"
#include "client/data/static/permanentdata.h"
#include "client/data/managers/names.h"
#include "client/net/packet.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/panes/cursorhost.h"
#include "client/ui/panes/pane_test_support.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/core/userrecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Stands in for the account behind the dialogs. The fixture fills both vectors and registers the
// object; each getter hands out a copy, so a later change to the vectors shows up at the next call
// and not in lists already filled.
class CSampleHost : public ICardTransferHost {
public:
    std::vector<SManagerSlot> OwnTeams() override { return teams; }
    // Team 7 is also the first of the three teams in SetUp, which leaves 8 and 9 as receivers;
    // that is why the combo is expected to hold two items.
    std::uint32_t CurrentTeam() override { return 7; }
    std::uint32_t UserId() override { return 4321; }
    std::vector<SCard> OwnCards() override { return cards; }
    // Requests end here, so a test that needs the manager's team delivers the reply itself through
    // DeliverTeamQueryReply.
    void SendAwaiting(CPane*, CSendPacket const&, int, int) override {}
    std::vector<SManagerSlot> teams;
    std::vector<SCard> cards;
};

// Binary mode keeps picture bytes from being translated as text. A file that cannot be opened
// yields an empty string and no error.
std::string FileBytes(std::filesystem::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr char kCardShotsVariable[] = "OB2_CARD_SHOTS";

// Builds what both dialogs read: layouts, the pane root, twenty static players and a host with
// eighteen cards. The layouts come with plain test images unless the shots variable is set, so the
// ordinary run does not need the sample pictures.
class cardtransfer_Sample : public TGrabSuite<kCardShotsVariable> {
protected:
    void SetUp() override
    {
        const bool shots = std::getenv(kCardShotsVariable) != nullptr;
        std::map<std::string, std::string> files = TestDialogFiles();
        // Assigning by key lets a sample layout replace an entry of the same name that
        // TestDialogFiles supplied.
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml"))
            if (e.path().extension() == ".xml") {
                const std::string name = e.path().filename().string();
                files["xml/" + name] = shots ? ReadSampleLayout(name.c_str()) : SampleLayoutWithTestImages(name.c_str());
            }
        if (shots) {
            for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img/sample"))
                files["img/sample/" + e.path().filename().string()] = FileBytes(e.path());
            // "x.tga.bmp" sources go into the packs as "x.tga".
            for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img/teammanagement"))
                if (e.path().extension() == ".bmp")
                    files["img/teammanagement/" + e.path().filename().string()] = FileBytes(e.path());
        }
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs, so it
        // has to cope with members that are still null.
        ASSERT_TRUE(pm->CreateRoot());
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        char16_t const* const names[][2] = {{u"민수", u"김"}, {u"준호", u"이"}, {u"지성", u"박"}, {u"영훈", u"최"}};
        // Ids 1000 to 1019 cover the eighteen own cards and the seventeen cards of the reply. The
        // four names repeat, so player 4 is called the same as player 0.
        for (int i = 0; i < 20; ++i) {
            OBPlayer p;
            p.firstName = ZXStringW(names[i % 4][0]);
            p.lastName = ZXStringW(names[i % 4][1]);
            p.displayName = ZXStringW((std::u16string(names[i % 4][1]) + names[i % 4][0]).c_str());
            // Player 1003 belongs to the card of kind 3 below; the two have to stay on the same
            // index for the legend tests.
            p.playerClass = i == 3 ? 3 : 0;
            OBPlayerVarAttrAndPosition b {};
            // Spreads the positions over 0 to 30; player 5, for instance, gets 35 % 31 = 4.
            b.block.preferredPosition = static_cast<std::uint16_t>((i * 7) % 31);
            // Values fall between 40 and 89. For player 3 and attribute 2 that is 40 + (39 + 14) %
            // 50 = 43.
            for (int a = 0; a < 8; ++a) b.block.attr[a] = static_cast<std::int16_t>(40 + (i * 13 + a * 7) % 50);
            // Key 0 is the base block the card rows look up; without it a row returns before it
            // fills its position, name or total.
            p.blocks.SetAt(0, b);
            data->m_players.SetAt(1000 + i, p);
        }
        host.teams = {Slot(7, u"서울"), Slot(8, u"부산"), Slot(9, u"대구")};
        // Eighteen cards are three more than a page holds, so the list needs a second page.
        for (int i = 0; i < 18; ++i) {
            SCard c;
            c.cardId = 100 + i;
            c.cardSerial = 7;
            c.playerId = 1000 + i;
            c.grade = static_cast<std::uint32_t>(i % 10);
            c.remainingGames = i % 5;
            // Card 2 is the locked one. Together with cards 3 and 5, whose kind is not 0, it is
            // refused by the movable rule; the other fifteen can be picked.
            c.inUse = i == 2 ? 1 : 0;
            c.kind = i == 3 ? 3 : i == 5 ? 4 : 0;
            host.cards.push_back(c);
        }
        // Has to happen before a dialog is created, since the card list asks the host for its
        // cards during its initial update. The pointer refers to a fixture member, so TearDown
        // takes it back first.
        SetCardTransferHost(&host);
    }
    // Takes things down in reverse: the dialog reference goes before the pane singletons, and the
    // region, which was set up first, goes last.
    void TearDown() override
    {
        SetCardTransferHost(nullptr);
        dialog = nullptr;
        data.reset();
        DeletePaneSingletons();
        region.reset();
    }
    static SManagerSlot Slot(std::uint32_t id, char16_t const* name)
    {
        SManagerSlot s;
        s.teamId = id;
        // The length counts characters and the copy counts bytes, two for each char16_t, so a
        // two-letter name copies four bytes. The terminator is not copied, and the name must fit
        // the field.
        std::memcpy(s.customTeamName, name, std::char_traits<char16_t>::length(name) * 2);
        return s;
    }
    // Needs a created dialog, because the reply goes straight to its transfer view. Seventeen
    // cards with no extra slots give the summary its 17 out of 30.
    void ReplyFor(std::uint32_t team)
    {
        std::vector<ob2test::CardRecord> cards;
        for (int i = 0; i < 17; ++i) {
            ob2test::CardRecord c;
            c.playerId = 1000 + static_cast<std::uint32_t>(i);
            c.grade = static_cast<std::uint8_t>(i % 10);
            c.remaining = static_cast<std::uint32_t>(i % 3);
            cards.push_back(c);
        }
        DeliverTeamQueryReply(*dialog->GetChild<PTransferView>(kCardTransferView), team, cards, 0);
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    std::unique_ptr<COBPermanentData> data;
    CSampleHost host;
    SCardTransferResult result;
    // Declared after result because the dialog keeps a reference to it; members are destroyed in
    // reverse order, so the result outlives the dialog.
    ZRef<PCardTransfer> dialog;
};

TEST_F(cardtransfer_Sample, FifteenRowsAPageOnBothSides)
{
    dialog = new PCardTransfer(result);
    ASSERT_EQ(dialog->Create(), 1);
    auto* cards = dialog->GetChild<PTransferLeftView>(kCardTransferCards);
    auto* view = dialog->GetChild<PTransferView>(kCardTransferView);
    ASSERT_NE(cards, nullptr);
    ASSERT_NE(view, nullptr);
    // List() gives the base type. The casts prove that the dialog's own views and list classes
    // were created and not those of the shared base.
    auto* left = dynamic_cast<PCardTransferCardList*>(cards->List());
    auto* right = dynamic_cast<PCardTransferPlayerList*>(view->List());
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->Rows(), kCardTransferRows);
    EXPECT_EQ(right->Rows(), kCardTransferRows);
    for (int r = 0; r < left->Rows(); ++r) {
        EXPECT_NE(dynamic_cast<PCardTransferLeftListItem*>(left->GetChildByIndex(r)), nullptr) << r;
        EXPECT_NE(dynamic_cast<PCardTransferListItem*>(right->GetChildByIndex(r)), nullptr) << r;
    }
    EXPECT_EQ(left->ItemCount(), 18);
    // Fifteen rows on the first page, three on the second.
    EXPECT_EQ(left->GetPageCount(), 2);
    EXPECT_NE(dialog->GetChild<CTxtCtrl>(kCardTransferCardsNote), nullptr);
    EXPECT_NE(dialog->GetChild<CTxtCtrl>(kCardTransferViewNote), nullptr);
    EXPECT_NE(dynamic_cast<CRawBtnCtrl*>(dialog->GetChildByIndex(kCardTransferConfirm)), nullptr);
    EXPECT_NE(dynamic_cast<CRawBtnCtrl*>(dialog->GetChildByIndex(kCardTransferCancel)), nullptr);
    // The legendary card's mark, the locked card's lock.
    CPane* row3 = left->GetChildByIndex(3);
    auto* mark = dynamic_cast<CImgCtrl*>(row3->GetChildByIndex(kCardRowMark));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsVisible());
    // The state is the picture's place in the control's image list, so 0 says that the legendary
    // picture stands first there.
    EXPECT_EQ(mark->TStateTrigger<int>::GetState(), 0);
    EXPECT_TRUE(left->GetChildByIndex(2)->GetChildByIndex(kCardRowLock)->IsVisible());
    EXPECT_EQ(view->GetChild<CComboCtrl>(kTransferViewCombo)->Items().size(), 2u);
    ReplyFor(8);
    EXPECT_EQ(right->ItemCount(), 17);
    auto* count = dynamic_cast<CTxtCtrl*>(view->GetChildByIndex(kTransferViewSummary)->GetChildByIndex(kSummaryCount));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetText(), u"보유카드\n17 / 30");

    // The checks are done; the rest picks a card and draws the dialog, and runs just when shots
    // are wanted.
    if (!std::getenv(kCardShotsVariable))
        return;
    // The path names row 0 and the button inside it, the same two-part id that a real click
    // brings. Card 0 is unlocked and of kind 0, so the pick is accepted.
    ZRef<CPaneID> pick = CPaneID::Make({0, kCardRowButton});
    left->OnChildBtnClicked(pick.get(), 0);
    dialog->UpdateAll();
    ShowWindow(s_device->window, SW_SHOW);
    for (int frame = 0; frame < 40; ++frame) {
        COBGraph::Instance()->Tick();
        COBGraph::Instance()->Render();
    }
    const std::filesystem::path folder = std::getenv(kCardShotsVariable);
    if (std::filesystem::is_directory(folder)) {
        // The quotes keep a folder name with spaces in one piece for the shell.
        const std::string command = "import -window root '" + (folder / "card_transfer.png").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

// The player transfer dialog on the sample layout: the squad in pages of
// fifteen with its loan, storage and training rows, one row ticked, the
// receiving manager's players on the right.
TEST_F(cardtransfer_Sample, ThePlayerTransferDialogOnTheSampleLayout)
{
    CGameContext* gc = CGameContext::GetInstance();
    // The player list takes its squad from the game context, so the team has to be complete before
    // the dialog is created.
    gc->ownTeam = new INSTANTTEAM();
    for (int i = 0; i < 18; ++i) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> h = new ZRefCountedDummy<INSTANTPLAYER>();
        INSTANTPLAYER& p = h->value;
        p.PlayerId = 1000 + static_cast<std::uint32_t>(i);
        // Takes over the generated base block of the same player; SetUp stored one for each id
        // used here.
        p.EffectiveStats = data->m_players.Lookup(1000 + i)->blocks.Lookup(0)->block;
        p.SpecialKind = i == 1 ? 4 : 0;
        // Codes 36 and 37 put players 2 and 4 into the storage and training rows checked below;
        // the others use their own index as the code.
        p.PositionCodes[0] = static_cast<std::int16_t>(i == 2 ? 36 : i == 4 ? 37 : i);
        gc->ownTeam->Players.SetAt(1000 + i, h);
        gc->ownTeam->Order.Add(1000 + i);
    }
    SPlayerTransferResult chosen;
    ZRef<PPlayerTransfer> transfer = new PPlayerTransfer(chosen);
    ASSERT_EQ(transfer->Create(), 1);
    auto* left = transfer->GetChild<PPlayerTransferLeftView>(kPlayerTransferPlayers);
    ASSERT_NE(left, nullptr);
    PPlayerTransferLeftList* list = left->List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Rows(), kPlayerTransferRows);
    EXPECT_EQ(list->ItemCount(), 18);
    EXPECT_EQ(list->GetPageCount(), 2);
    CPane* loaned = list->GetChildByIndex(1);
    EXPECT_TRUE(loaned->GetChildByIndex(kPtRowLoan)->IsVisible());
    EXPECT_FALSE(loaned->GetChildByIndex(kPtRowCheck)->IsEnabled());
    EXPECT_EQ(loaned->GetTooltipText(), u"임대 선수는 옮길 수 없습니다.");
    EXPECT_TRUE(list->GetChildByIndex(2)->GetChildByIndex(kPtRowStorage)->IsVisible());
    EXPECT_TRUE(list->GetChildByIndex(4)->GetChildByIndex(kPtRowTraining)->IsVisible());
    ZRef<CPaneID> tick = CPaneID::Make({0, kPtRowCheck});
    list->OnChildBtnClicked(tick.get(), 0);
    // Reads the records and not the check control, so it shows that the click reached the data.
    EXPECT_EQ(ChosenTransferPlayer(list->Records()), 1000u);
    auto* note = transfer->GetChild<CTxtCtrl>(kPlayerTransferViewNote);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetText(), u"옮겨 받을 감독을 선택 해 주세요.");
    auto* view = transfer->GetChild<PTransferView>(kPlayerTransferView);
    ASSERT_NE(view, nullptr);
    // The manager view lists his players, not his cards: the dialog's tab
    // holds through the view's own initial update.
    EXPECT_EQ(view->Tab(), kTransferTabPlayers);
    std::vector<ob2test::CardRecord> none;
    DeliverTeamQueryReply(*view, 8, none, 0);
    if (std::getenv(kCardShotsVariable)) {
        transfer->UpdateAll();
        ShowWindow(s_device->window, SW_SHOW);
        for (int frame = 0; frame < 40; ++frame) {
            COBGraph::Instance()->Tick();
            COBGraph::Instance()->Render();
        }
        const std::filesystem::path folder = std::getenv(kCardShotsVariable);
        if (std::filesystem::is_directory(folder)) {
            const std::string command = "import -window root '" + (folder / "player_transfer.png").string() + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
    }
    // Closed while the team is still in place. The context is shared through GetInstance, so the
    // team is then removed to keep it out of the next test.
    transfer->Close();
    gc->ownTeam = nullptr;
}

// The pointer on a legend's name in the card list shows his buff tooltip
// with the row's texts.
TEST_F(cardtransfer_Sample, ALegendsNameUnderThePointerShowsHisBuffTooltip)
{
    // Comes before the dialog because the rows take their buff texts while they are being filled.
    COfflineGameResultMgr results {data.get(), u"/nonexistent/ob2-test-state"};
    // Both bonuses list player 1003. The row is expected to report kind 3 and to carry the first
    // title in its body.
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"전설선수의 함성", {1003}}, {2, 2, u"훈련 보너스", {1003}}}));
    dialog = new PCardTransfer(result);
    ASSERT_EQ(dialog->Create(), 1);
    auto* left = dynamic_cast<PCardTransferCardList*>(dialog->GetChild<PTransferLeftView>(kCardTransferCards)->List());
    ASSERT_NE(left, nullptr);
    CPane* row = left->GetChildByIndex(3);
    // The row is a pane and a buff record at once; this cast reaches the record that the tooltip's
    // text is compared with.
    auto* info = dynamic_cast<SpecialPlayerBuffInfo*>(row);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->buffKind, 3);
    CPane* name = row->GetChildByIndex(kCardRowName);
    PLegendaryBuffInfo* tooltip = GetLegendaryBuffTooltip(name);
    ASSERT_NE(tooltip, nullptr);
    EXPECT_FALSE(tooltip->IsVisible());
    CPaneCursorHost cursorHost;
    auto* cursor = new CCursor(&cursorHost);
    const PANERECT at = name->GetRectOnRoot();
    // A point just inside the name goes through the window message path, so the hit test and the
    // list's mouse-enter handler both take part in showing the tooltip.
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.left + 10, at.top + 4));
    EXPECT_TRUE(tooltip->IsVisible());
    // Drawn over the dialog.
    ASSERT_TRUE(tooltip->GetLayer() && dialog->GetLayer());
    EXPECT_GT(tooltip->GetLayer()->GetDepth(), dialog->GetLayer()->GetDepth());
    EXPECT_EQ(tooltip->Title(), ToU16String(GetPlayerNameWithIcon(1003)));
    EXPECT_EQ(tooltip->Body(), info->buffBody);
    EXPECT_NE(tooltip->Body().find(u"전설선수의 함성"), std::u16string::npos);
    GrabRoot("card_transfer_bufftooltip.png");
    // The cursor was built on cursorHost, so it is deleted before that local goes out of scope.
    delete cursor;
}

} // namespace
