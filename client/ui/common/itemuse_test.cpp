// Item use (89) and the purchase dialog's entrance: the level checks and
// their texts, the request's kind, a screen that adds its fields, cancels
// the use or sends its own request; the product the purchase checks and
// its refusals.
#include "client/ui/common/itemuse.h"
#include "client/bridge/gamecontext.h"
#include "client/ui/common/usermenu.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/pane_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;


// A screen pane that claims one item: it appends a word, clears the
// request, or sends a request of its own.
class CClaimingPane : public CPane {
public:
    enum class EDo { Append, Clear, Own };
    int OnUseItem(int code, int count) override
    {
        seen.emplace_back(code, count);
        if (code != claim)
            return 0;
        if (what == EDo::Own)
            return 1;
        CSendPacket* request = PendingItemUseRequest();
        if (!request)
            return 0;
        if (what == EDo::Append)
            request->WriteU32(0xA1B2C3D4);
        else
            request->Clear();
        return 1;
    }
    int claim = 0;
    EDo what = EDo::Append;
    std::vector<std::pair<int, int>> seen;
};

void Put32(OBItemInfo& p, int at, std::uint32_t v)
{
    for (int b = 0; b < 4; ++b) p.block[at + b] = static_cast<std::uint8_t>(v >> (8 * b));
}

class itemuse_Requests : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("itemuse");
        folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}});
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&connection);
        SetItemUseBoxes([this](std::u16string const& text, int kind) {
            boxes.emplace_back(text, kind);
            return answer;
        });
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // Level n from 100 × n experience; the manager has 500: level 5.
        for (int level = 0; level <= 20; ++level) data->m_managerExp.Add(level * 100);
        CMyInfo::GetInstance()->m_user = std::make_unique<SMyUserRecord>();
        CMyInfo::GetInstance()->m_user->managerExperience = 500;
        screen = new CPartedPane();
        claimer = new CClaimingPane();
        CPane::AddChild(pm->GetRoot(), claimer.get(), -1, 0);
        RegisterDialogOpener("CShopItemDlg", [this](SDialogRequest const& r) { dialogs.push_back(r.values); });
    }
    void TearDown() override
    {
        RegisterDialogOpener("CShopItemDlg", {});
        SetItemUseBoxes({});
        SetClientConnectionForTesting(nullptr);
        screen = nullptr;
        claimer = nullptr;
        delete CMyInfo::Published();
        data.reset();
        DeletePaneSingletons();
        delete CFeatureMap::Published();
        folder.reset();
    }
    OBItemInfo& Add(std::int32_t key, std::int32_t code, char16_t const* name, std::uint32_t price = 100)
    {
        OBItemInfo p;
        p.key = key;
        p.itemCode = code;
        p.name = ZXStringW(name);
        p.saleState = u'O';
        p.kind = u'L';
        p.saleEnd.wYear = 2999;
        p.saleEnd.wMonth = 12;
        p.saleEnd.wDay = 31;
        std::memcpy(p.block + SProductFields::kLabelAt, u"B1", 4);
        Put32(p, SProductFields::kPriorityAt, price);
        shop.AddItemInfo(p);
        return *shop.FindItemInfo(key);
    }
    std::unique_ptr<TestProgramFolder> folder;
    std::vector<std::pair<std::u16string, int>> boxes;
    bool answer = true;
    std::vector<std::vector<std::int64_t>> dialogs;
    CSentRecorder connection;
    CPaneMan* pm = nullptr;
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    std::unique_ptr<COBPermanentData> data;
    ZRef<CPartedPane> screen;
    ZRef<CClaimingPane> claimer;
};

TEST_F(itemuse_Requests, TheUseLevelsRefuseWithTheirBound)
{
    struct Case {
        std::uint32_t low, high;
        std::u16string refusal;
    } const cases[] = {
        {10, 999, u"<font color='blue'>회복제</font> 아이템은\n<font color='red'> 10</font> 레벨 이상만 사용할 수 있습니다."},
        {1, 4, u"<font color='blue'>회복제</font> 아이템은\n<font color='red'> 4</font> 레벨 이하만 사용할 수 있습니다."},
        {1, 999, u""},  // the whole range: no check
        {5, 5, u""},
        {0, 3, u""},    // a bound outside 1..999: no range
    };
    for (Case const& c : cases) {
        OBItemInfo& p = Add(1, 610500, u"회복제");
        Put32(p, 198, c.low);
        Put32(p, 202, c.high);
        boxes.clear();
        connection.sent.clear();
        const int r = UseItem(screen.get(), 610500, 1);
        if (c.refusal.empty()) {
            EXPECT_EQ(r, 1) << c.low << "-" << c.high;
            EXPECT_TRUE(boxes.empty());
            ASSERT_EQ(connection.sent.size(), 1u);
            EXPECT_EQ(connection.Wire(0), (Bytes {89, 0, 7, 0xC4, 0x50, 9, 0, 1, 0, 0, 0}));
        } else {
            EXPECT_EQ(r, 0);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], std::make_pair(c.refusal, 1));
            EXPECT_TRUE(connection.sent.empty());
        }
    }
    EXPECT_EQ(screen->GetLastSentMessage(), 89) << "the screen notes 89 as its last request";
}

TEST_F(itemuse_Requests, TheRequestsKindAndTheScreensPart)
{
    OBItemInfo& f = Add(1, 700100, u"팀 이름");
    f.block[100] = 'F';
    EXPECT_EQ(UseItem(screen.get(), 700100, 2), 1);
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.Wire(0), (Bytes {89, 0, 15, 0xC4, 0xAE, 0x0A, 0, 2, 0, 0, 0})) << "use class F: 15";
    ASSERT_FALSE(claimer->seen.empty());
    EXPECT_EQ(claimer->seen.back(), std::make_pair(700100, 2)) << "offered to the panes";
    EXPECT_EQ(PendingItemUseRequest(), nullptr) << "only while offered";

    Add(2, 440400, u"카드 이동권");
    claimer->claim = 440400;
    struct Case {
        CClaimingPane::EDo what;
        int result;
        Bytes sent;
    } const cases[] = {
        {CClaimingPane::EDo::Append, 1, {89, 0, 7, 0x50, 0xB8, 6, 0, 1, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}},
        {CClaimingPane::EDo::Clear, 0, {}},
        {CClaimingPane::EDo::Own, 1, {}},
    };
    for (Case const& c : cases) {
        claimer->what = c.what;
        connection.sent.clear();
        EXPECT_EQ(UseItem(screen.get(), 440400, 1), c.result) << int(c.what);
        if (c.sent.empty()) {
            EXPECT_TRUE(connection.sent.empty()) << int(c.what);
        } else {
            ASSERT_EQ(connection.sent.size(), 1u);
            EXPECT_EQ(connection.Wire(0), c.sent);
        }
    }
}

TEST_F(itemuse_Requests, WithoutAProductOrAScreenTheUseIsRefused)
{
    EXPECT_EQ(UseItem(screen.get(), 999999, 1), 0);
    Add(1, 610500, u"회복제");
    EXPECT_EQ(UseItem(nullptr, 610500, 1), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, u"아이템을 사용할 수 없습니다.");
    EXPECT_EQ(boxes[1].first, u"아이템을 사용할 수 없습니다.");
    EXPECT_TRUE(connection.sent.empty());
}

TEST_F(itemuse_Requests, ThePurchaseChecksTheMostExpensiveProduct)
{
    Add(1, 401200, u"드림팀 쿠폰", 100);
    OBItemInfo& dear = Add(2, 401200, u"드림팀 쿠폰 3장", 300);
    Add(3, 401200, u"드림팀 쿠폰 2장", 200);
    EXPECT_EQ(BuyShopItem(401200, 1, 0), 1);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], (std::vector<std::int64_t> {401200, 1, 0, 2}));
    // Only the one priced 300 has a buying range: it is the one checked.
    Put32(dear, 190, 10);
    Put32(dear, 194, 999);
    EXPECT_EQ(BuyShopItem(401200, 1, 0), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, u"<font color='blue'>드림팀 쿠폰 3장 </font>아이템은\n<font color='red'>10 </font> 레벨 이상만 "
                              u"구매할 수 있습니다.\n다른 아이템을 한번 둘러보세요.");
    Put32(dear, 190, 1);
    Put32(dear, 194, 4);
    EXPECT_EQ(BuyShopItem(401200, 1, 0), 0);
    EXPECT_NE(boxes.back().first.find(u"4 </font> 레벨 이하만 구매할"), std::u16string::npos);
    Put32(dear, 194, 999);
    // Outside its use levels it asks first; cancelling opens nothing.
    Put32(dear, 198, 8);
    Put32(dear, 202, 50);
    answer = false;
    boxes.clear();
    EXPECT_EQ(BuyShopItem(401200, 2, 3), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::make_pair(std::u16string(u"<font color='red'>8 </font>~<font color='red'> 50 </font>레벨 감독만 "
                                                      u"사용할 수 있는 아이템입니다. 구매하시겠습니까?"),
                                       3));
    answer = true;
    EXPECT_EQ(BuyShopItem(401200, 2, 3), 1);
    EXPECT_EQ(dialogs.back(), (std::vector<std::int64_t> {401200, 2, 3, 2}));
}

TEST_F(itemuse_Requests, ThePurchaseRefusals)
{
    EXPECT_EQ(BuyShopItem(401200, 1, 0), 0);
    EXPECT_EQ(boxes.back().first, u"서비스 준비중입니다.");
    OBItemInfo& p = Add(1, 401200, u"쿠폰");
    p.saleState = u'X';
    EXPECT_EQ(BuyShopItem(401200, 1, 0), 0);
    EXPECT_EQ(boxes.back().first, u"현재 판매중인 아이템이 아닙니다.") << "none on sale: the last of all, not on sale";
    p.saleState = u'O';
    GetFeatureMap()->SetAt(static_cast<eFeatures>(kTestServerFeature), 1);
    EXPECT_EQ(BuyShopItem(401200, 1, 0), 0);
    EXPECT_EQ(boxes.back().first, u"테스트 서버에서 이용할 수 없는 기능입니다.");
    GetFeatureMap()->RemoveKey(static_cast<eFeatures>(kTestServerFeature));
    EXPECT_TRUE(dialogs.empty());
}

} // namespace

TEST_F(itemuse_Requests, TheQuickMatchItemsAnswerPendingStatesFirst)
{
    Add(1, 280100, u"빠른 시작");
    Add(2, kWorldElevenCardItem, u"월드 일레븐");
    struct Case {
        const char* name;
        bool invitation;
        int pendingInvites;
        bool squadReady;
        int result;
        bool sent, quickStart, cleared;
    } const cases[] = {
        {"a pending world-cup invitation", true, 1, true, 0, false, false, false},
        {"a pending invite dealt with", false, 0, true, 1, false, false, false},
        {"a squad that fails the check", false, 1, false, 1, false, true, false},
        {"ready", false, 1, true, 1, true, false, true},
    };
    for (Case const& c : cases) {
        bool quickStart = false;
        CGameContext::GetInstance()->simulationPending = 1;
        SItemUseSeam seam;
        seam.answerPendingInvitation = [&] { return c.invitation; };
        seam.checkPendingInvites = [&] { return c.pendingInvites; };
        seam.squadReady = [&] { return c.squadReady; };
        seam.openQuickStartProblems = [&] { quickStart = true; };
        SetItemUseSeam(seam);
        connection.sent.clear();
        EXPECT_EQ(UseItem(screen.get(), 280100, 1), c.result) << c.name;
        EXPECT_EQ(!connection.sent.empty(), c.sent) << c.name;
        EXPECT_EQ(quickStart, c.quickStart) << c.name;
        EXPECT_EQ(CGameContext::GetInstance()->simulationPending == 0, c.cleared) << c.name;
    }
    // The world-eleven card item opens its screen through the seam.
    bool opened = false;
    SItemUseSeam seam;
    seam.openWorldElevenCard = [&] { opened = true; };
    SetItemUseSeam(seam);
    connection.sent.clear();
    EXPECT_EQ(UseItem(screen.get(), kWorldElevenCardItem, 1), 1);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(connection.sent.empty());
    SetItemUseSeam({});
}

TEST_F(itemuse_Requests, TheInputStepComesBeforeThePanes)
{
    Add(1, 610300, u"감독 이름 변경");
    auto& s = UserMenuServices();
    const auto saved = s.editText;
    for (bool given : {false, true}) {
        s.editText = [given](const std::u16string&, std::u16string& text, int, int, std::uint32_t, int) {
            text = u"새이름";
            return given;
        };
        connection.sent.clear();
        EXPECT_EQ(UseItem(screen.get(), 610300, 1), given ? 1 : 0);
        if (!given) {
            EXPECT_TRUE(connection.sent.empty()) << "a cancelled input sends nothing";
            continue;
        }
        ASSERT_EQ(connection.sent.size(), 1u);
        const Bytes wire = connection.Wire(0);
        // 89, sub-code 7, the code, the count, then the name as a string.
        ASSERT_EQ(wire.size(), 11u + 2 + 6);
        EXPECT_EQ(wire[11], 3);
    }
    s.editText = saved;
}
