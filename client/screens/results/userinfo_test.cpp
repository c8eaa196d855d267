// The user information popup: which tabs exist by the feature switches,
// the tab bar's pages (the last two items swapped), the friendship tab for
// a friend, the profile page's texts and difficulty markers, one popup on
// top at a time.
#include "client/screens/results/userinfo.h"

#include "client/data/managers/session.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/static/features.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/results/userinfo_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/screenservices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<SUserInfoResult> SampleUser() { return SampleUserInfoRecord(); }

class FriendServices : public IScreenServices {
public:
    bool IsFriend(std::uint32_t key, std::uint32_t keyPart) override
    {
        asked = {key, keyPart};
        return friendly;
    }
    bool friendly = false;
    std::pair<std::uint32_t, std::uint32_t> asked {};
};

} // namespace

class UserInfoPopup : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetScreenServices(&services);
        for (int f : {kFeatureNoWorldTour, kFeatureUserDecks, kFeatureUserCoop})
            if (const int* v = GetFeatureMap()->Lookup(static_cast<eFeatures>(f)))
                saved[f] = *v;
    }
    void TearDown() override
    {
        for (int f : {kFeatureNoWorldTour, kFeatureUserDecks, kFeatureUserCoop})
            if (saved.count(f))
                Feature(f, saved[f]);
            else
                GetFeatureMap()->RemoveKey(static_cast<eFeatures>(f));
        SetScreenServices(nullptr);
        CMyInfo::GetInstance()->m_user.reset();
        LobbySuite::TearDown();
    }
    static void Feature(int f, int v) { GetFeatureMap()->SetAt(static_cast<eFeatures>(f), v); }
    static std::u16string TextOf(CPane* parent, int child)
    {
        auto* t = parent ? dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : u"<none>";
    }
    static PUserInfoBasic* Profile(CUserInfo* popup)
    {
        auto* basic = dynamic_cast<CUserInfoBasic*>(popup->Page(kUserInfoBasicPage));
        return basic ? basic->Profile() : nullptr;
    }
    static bool TabShown(CUserInfo* p, int item) { return p->TabButton(item) && p->TabButton(item)->IsVisible(); }

    FriendServices services;
    std::map<int, int> saved;
};

// Switch 28 on hides the world tour, 46 and 52 off hide the decks and the
// co-op tab; the friendship tab is hidden for everybody who is no friend.
TEST_F(UserInfoPopup, TheSwitchesDecideTheTabs)
{
    struct Case {
        const char* what;
        int noWorldTour, decks, coop;
        bool tour, deck, coopTab;
    };
    const Case cases[] = {
        {"everything on", 0, 1, 1, true, true, true},
        {"world tour off", 1, 1, 1, false, true, true},
        {"no decks", 0, 0, 1, true, false, true},
        {"no co-op", 0, 1, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Feature(kFeatureNoWorldTour, c.noWorldTour);
        Feature(kFeatureUserDecks, c.decks);
        Feature(kFeatureUserCoop, c.coop);
        auto user = SampleUser();
        CUserInfo* popup = OpenUserInfoPopup(*user);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(TabShown(popup, 0));
        EXPECT_TRUE(TabShown(popup, 1));
        EXPECT_TRUE(TabShown(popup, 2));
        EXPECT_EQ(TabShown(popup, 3), c.tour);
        EXPECT_EQ(popup->Page(kUserInfoWorldTourPage)->IsVisible(), false) << "hidden by the layout or the switch";
        EXPECT_EQ(TabShown(popup, 4), c.deck);
        EXPECT_EQ(TabShown(popup, 5), c.coopTab);
        EXPECT_FALSE(TabShown(popup, kUserInfoFriendTab));
        EXPECT_EQ(services.asked, std::make_pair(5002u, 2002u)) << "the friend key: serial and user id";
        popup->Close();
        EXPECT_FALSE(IsUserInfoOnTop());
    }
}

TEST_F(UserInfoPopup, AFriendGetsTheFriendshipTabButNeverTheLocalUser)
{
    services.friendly = true;
    auto user = SampleUser();
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(TabShown(popup, kUserInfoFriendTab));
    EXPECT_FALSE(popup->Page(kUserInfoFriendPage)->IsVisible()) << "reached through its tab only";
    popup->Close();

    CMyInfo::GetInstance()->m_user = std::make_unique<SMyUserRecord>();
    CMyInfo::GetInstance()->m_user->userId = 2002;
    popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(TabShown(popup, kUserInfoFriendTab)) << "the own record";
}

// Items 0 to 4 show their own page, 5 the co-op page (6) and 6 the
// friendship page (5); every other page is hidden; an item outside the bar
// changes nothing.
TEST_F(UserInfoPopup, TheTabBarShowsOnePageAndSwapsTheLastTwo)
{
    EXPECT_EQ(UserInfoTab(5).page, kUserInfoCoopPage);
    EXPECT_EQ(UserInfoTab(6).page, kUserInfoFriendPage);
    EXPECT_FALSE(UserInfoTab(0).refresh);
    EXPECT_FALSE(UserInfoTab(3).refresh);
    for (int item : {1, 2, 4, 5, 6})
        EXPECT_TRUE(UserInfoTab(item).refresh) << item;
    EXPECT_EQ(UserInfoTab(7).page, -1);
    EXPECT_EQ(UserInfoTab(-1).page, -1);

    auto user = SampleUser();
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    ZRef<CPaneID> tabs = CPaneID::Make({kUserInfoTabs});
    const int expected[kUserInfoTabCount] = {0, 1, 2, 3, 4, 6, 5};
    for (int item = 0; item < kUserInfoTabCount; ++item) {
        EXPECT_EQ(popup->OnChildSelChanged(tabs.get(), item), 1);
        for (int page = 0; page <= kUserInfoCoopPage; ++page)
            EXPECT_EQ(popup->Page(page)->IsVisible(), page == expected[item]) << "item " << item << " page " << page;
    }
    EXPECT_EQ(popup->OnChildSelChanged(tabs.get(), 9), 1);
    EXPECT_TRUE(popup->Page(kUserInfoFriendPage)->IsVisible()) << "unchanged";
    ZRef<CPaneID> other = CPaneID::Make({kUserInfoBasicPage});
    EXPECT_EQ(popup->OnChildSelChanged(other.get(), 0), 0) << "only the tab bar switches";
    EXPECT_TRUE(popup->Page(kUserInfoFriendPage)->IsVisible());
}

TEST_F(UserInfoPopup, TheProfileShowsTheRecord)
{
    auto user = SampleUser();
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoBasic* p = Profile(popup);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(TextOf(p, kBasicName), u"이감독");
    EXPECT_EQ(TextOf(p, kBasicTourWins), u"12");
    EXPECT_EQ(TextOf(p, kBasicTourLosses), u"5");
    EXPECT_EQ(TextOf(p, kBasicTourDisconnects), u"1");
    EXPECT_EQ(TextOf(p, kBasicTourPoints), u"340");
    EXPECT_EQ(TextOf(p, kBasicRating), u"1520");
    EXPECT_EQ(TextOf(p, kBasicWinRate), u"66.7 %") << "12 of 18";
    EXPECT_EQ(TextOf(p, kBasicGames), u"46") << "30 + 14 + 2";
    EXPECT_EQ(TextOf(p, kBasicDisconnects), u"2");
    EXPECT_EQ(p->UserNumber(), 5002u);
    EXPECT_EQ(p->GetChildByIndex(kBasicDifficulty)->GetTooltipText(), u"현재 난이도 : 5");
    EXPECT_EQ(p->GetChildByIndex(kBasicBestDifficulty)->GetTooltipText(), u"최고 난이도 기록 : 7");
}

// A marker moves right by difficulty x 123 / 10 from its layout place
// (integer division, the sign kept), and a refill starts from there again.
TEST_F(UserInfoPopup, DifficultyMarkersMoveFromTheirLayoutPlace)
{
    auto user = SampleUser();
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoBasic* p = Profile(popup);
    ASSERT_NE(p, nullptr);
    const auto x = [p](int child) { return p->GetChildByIndex(child)->GetRect().left; };
    const auto y = [p](int child) { return p->GetChildByIndex(child)->GetRect().top; };
    const int currentX = x(kBasicDifficulty) - 5 * 123 / 10, bestX = x(kBasicBestDifficulty) - 7 * 123 / 10;
    const int currentY = y(kBasicDifficulty);
    struct Case {
        std::int16_t difficulty;
        int dx;
    };
    for (const Case c : {Case {10, 123}, Case {1, 12}, Case {0, 0}, Case {-1, -12}, Case {9, 110}}) {
        SCOPED_TRACE(c.difficulty);
        SUserInfoProfile profile = UserInfoProfileOf(*user);
        profile.difficulty = c.difficulty;
        profile.bestDifficulty = c.difficulty;
        p->SetUserInfo(profile);
        EXPECT_EQ(x(kBasicDifficulty), currentX + c.dx);
        EXPECT_EQ(x(kBasicBestDifficulty), bestX + c.dx);
        EXPECT_EQ(y(kBasicDifficulty), currentY) << "y kept";
    }
}

TEST_F(UserInfoPopup, WinRateFormats)
{
    EXPECT_EQ(UserInfoWinRate(0, 0, 0), u"0.0 %") << "no games";
    EXPECT_EQ(UserInfoWinRate(3, 0, 0), u"100.0 %");
    EXPECT_EQ(UserInfoWinRate(1, 1, 1), u"33.3 %");
    EXPECT_EQ(UserInfoWinRate(1, 2, 0), u"33.3 %");
}

TEST_F(UserInfoPopup, OnePopupOnTopAtATime)
{
    auto user = SampleUser();
    CUserInfo* first = OpenUserInfoPopup(*user);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsUserInfoOnTop());
    EXPECT_EQ(OpenUserInfoPopup(*user), nullptr);
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CUserInfo>(true), 1);
    first->Close();
    EXPECT_NE(OpenUserInfoPopup(*user), nullptr) << "a new one once it closed";
}
