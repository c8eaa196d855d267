// The lobby's screen services over the user state.
#include "client/screens/lobby/home/lobbyservices.h"

#include "client/data/managers/session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Both reads go through the registered services object, so the test covers the registration as
// well as the lookup. With the record in place the number is 1001; once unregistered, the same
// call falls back to 0.
TEST(LobbyScreenServices, TheOwnNicknameAndUserNumberComeFromTheUserState)
{
    CMyInfo* me = CMyInfo::GetInstance();
    // The user state is a process-wide singleton, so its record is moved aside here and moved back
    // at the end; otherwise later tests would see user 1001.
    std::unique_ptr<SMyUserRecord> saved = std::move(me->m_user);
    me->m_user = std::make_unique<SMyUserRecord>();
    me->m_user->userId = 1001;
    const std::u16string name = u"박감독";
    // copy writes the three characters and no terminator, so the end of the name depends on what
    // the fresh record holds behind them.
    name.copy(me->m_user->nickname, name.size());
    CLobbyScreenServices services;
    // Registered by address: the object lives on this stack frame and must be unregistered before
    // the test returns.
    SetScreenServices(&services);
    // What the replies, the invitations and the shutdown report read.
    EXPECT_EQ(ScreenServices().MyNickname(), name);
    EXPECT_EQ(ScreenServices().MyUserNumber(), 1001u);
    SetScreenServices(nullptr);
    EXPECT_EQ(ScreenServices().MyUserNumber(), 0u) << "the defaults without the lobby";
    me->m_user = std::move(saved);
}

#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/mainbar.h"
#include "client/core/app/sentrecorder_test_support.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardtransferdialog.h"
#include "client/screens/team/parts/cardtransfer.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/pane_test_support.h"

#include <cstring>

namespace {


class CTransferTeams : public ICardTransferHost {
public:
    std::vector<SManagerSlot> OwnTeams() override { return teams; }
    std::uint32_t CurrentTeam() override { return 7; }
    std::uint32_t UserId() override { return 1; }
    std::vector<SCard> OwnCards() override { return cards; }
    // Drops the request, so a transfer sent through the host would not show up in the recorder's
    // list.
    void SendAwaiting(CPane*, CSendPacket const&, int, int) override {}
    std::vector<SManagerSlot> teams;
    std::vector<SCard> cards;
};

// The recorder, the host and the box callback all point into the fixture, so TearDown unhooks them
// before the members are destroyed.
class lobbyservices_LeagueItems : public GraphSuite {
protected:
    void SetUp() override
    {
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&connection);
        SetCardTransferHost(&host);
        // Boxes are recorded as text and kind instead of being shown, and true is returned to the
        // caller.
        SetCardTransferSeam({{}, [this](std::u16string const& text, int kind) {
                                 boxes.emplace_back(text, kind);
                                 return true;
                             },
                             {}});
        screen = new CLeaguePlayPane();
        CPane::AddChild(pm->GetRoot(), screen.get(), -1, 0);
        for (std::int32_t code : {440400, 610500}) {
            OBItemInfo p;
            p.key = code;
            p.itemCode = code;
            shop.AddItemInfo(p);
        }
    }
    void TearDown() override
    {
        SetCardTransferSeam({});
        SetCardTransferHost(nullptr);
        SetClientConnectionForTesting(nullptr);
        // The fixture's own reference goes first, so that it does not keep the screen alive past
        // the pane singletons.
        screen = nullptr;
        DeletePaneSingletons();
    }
    CSentRecorder connection;
    CTransferTeams host;
    std::vector<std::pair<std::u16string, int>> boxes;
    CPaneMan* pm = nullptr;
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    ZRef<CLeaguePlayPane> screen;
};

// The league screen's item use of the card transfer item: refused with one
// manager in the account or no cards (nothing sent); other items are not
// its own and go out as they are.
TEST_F(lobbyservices_LeagueItems, TheCardTransferItemIsRefusedWithoutAManagerOrACard)
{
    host.teams.resize(1);
    EXPECT_EQ(UseItem(screen.get(), 440400, 1), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::make_pair(std::u16string(u"계정 내에 옮겨 받을 감독이 없어 아이템을 사용 할 수 없습니다."), 3));
    // Two managers now pass the first check, and the still empty card list triggers the second
    // refusal.
    host.teams.resize(2);
    EXPECT_EQ(UseItem(screen.get(), 440400, 1), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].first, u"이동 할 카드가 없어 아이템을 사용 할 수 없습니다.");
    EXPECT_TRUE(connection.sent.empty());
    // The other item returns 1, sends one message with id 89 and leaves the box count at two.
    EXPECT_EQ(UseItem(screen.get(), 610500, 1), 1);
    EXPECT_EQ(connection.Ids(), (std::vector<WORD> {89}));
    EXPECT_EQ(boxes.size(), 2u);
}

} // namespace

class lobbyservices_MainBar : public LobbySuite {
protected:
    // The bar is a singleton and would carry its mark into the next test; it goes before the base
    // suite's teardown.
    void TearDown() override
    {
        CMainBar::Destroy();
        LobbySuite::TearDown();
    }
};

TEST_F(lobbyservices_MainBar, TheBingoCompletionClearsTheRefreshMark)
{
    CLobbyScreenServices services;
    services.ClearMainBarRefreshMark(); // without a bar: nothing
    // Init has to bring up the bar first, as the next line dereferences its instance.
    ASSERT_NE(main->Init(), nullptr);
    CMainBar::GetInstance()->MarkRefresh();
    services.ClearMainBarRefreshMark();
    EXPECT_EQ(CMainBar::GetInstance()->RefreshMarked(), 0);
}
