// The user information popup: which tabs exist by the feature switches,
// the tab bar's pages (the last two items swapped), the friendship tab for
// a friend, the profile page's texts and difficulty markers, one popup on
// top at a time.
#include "client/screens/results/userinfo.h"
#include "client/ui/common/obdialog.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/screens/results/userinfoformation.h"
#include "client/screens/squad/playerattr.h"
#include "client/ui/controls/templates.h"
#include "client/ui/common/partedpane.h"
#include "client/screens/squad/squad_test_support.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/squad/leaguerecord.h"
#include "client/screens/squad/recordgraph.h"
#include "client/screens/results/userinfobadges.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/ui/common/badgeimage.h"
#include "tools/testserver/lobby/lobbyroad.h"

#include "client/data/managers/session.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/static/features.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/results/userinfo_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/static/leaguerecords.h"
#include "client/data/managers/leaguecontext.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/screens/team/parts/formationrecord.h"
#include <cstring>
#include "client/ui/panes/screenservices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Each call hands out a record of its own, so a test may change its fields before the popup opens
// without touching another test's. Values that the tests expect but do not set, such as the 46
// games, the rating 1520 or the serial 5002, come from SampleUserInfoRecord and have to change
// together with it.
std::unique_ptr<SUserInfoResult> SampleUser() { return SampleUserInfoRecord(); }

// Screen services whose answer about friendship is set by the test. The answer is no by default,
// so a test that wants the friendship tab has to set friendly before it opens the popup.
class FriendServices : public IScreenServices {
public:
    bool IsFriend(std::uint32_t key, std::uint32_t keyPart) override
    {
        // Overwritten by each question, so asked holds the last key pair, in the order of the
        // parameters.
        asked = {key, keyPart};
        return friendly;
    }
    bool friendly = false;
    std::pair<std::uint32_t, std::uint32_t> asked {};
};

} // namespace

// The fixture keeps three global things from leaking between tests: the installed screen services,
// the feature switches and the local user. Whatever a test changes beyond these, such as leagues
// in the permanent data or the club manager's state, the test puts back itself.
class UserInfoPopup : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetScreenServices(&services);
        // A switch missing from the map gets no entry in saved, so TearDown can tell "was absent"
        // from "was 0".
        for (int f : kSwitches)
            if (const int* v = GetFeatureMap()->Lookup(static_cast<eFeatures>(f)))
                saved[f] = *v;
    }
    void TearDown() override
    {
        // A switch that had a value gets it back; one that was absent is removed again rather than
        // set to 0, because the map can tell the two apart.
        for (int f : kSwitches)
            if (saved.count(f))
                Feature(f, saved[f]);
            else
                GetFeatureMap()->RemoveKey(static_cast<eFeatures>(f));
        // The global pointer refers to a member of this fixture and has to be cleared before the
        // fixture is destroyed.
        SetScreenServices(nullptr);
        // Several tests make themselves the local user. Left in place, that record would turn the
        // sample user into the own user in a later test and change its tabs and badges.
        CMyInfo::GetInstance()->m_user.reset();
        LobbySuite::TearDown();
    }
    static void Feature(int f, int v) { GetFeatureMap()->SetAt(static_cast<eFeatures>(f), v); }
    static std::u16string TextOf(CPane* parent, int child)
    {
        auto* t = parent ? dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : u"<none>";
    }
    // The profile is not a direct page of the popup: page 0 is the basic tab, and the profile sits
    // inside it. The popup itself must not be null; the result is null when page 0 is not the
    // expected type.
    static PUserInfoBasic* Profile(CUserInfo* popup)
    {
        auto* basic = dynamic_cast<CUserInfoBasic*>(popup->Page(kUserInfoBasicPage));
        return basic ? basic->Profile() : nullptr;
    }
    // False both for a hidden button and for one that does not exist, so a false result alone does
    // not say which of the two it is.
    static bool TabShown(CUserInfo* p, int item) { return p->TabButton(item) && p->TabButton(item)->IsVisible(); }

    // A switch changed through Feature has to be listed here, or SetUp does not save it and its
    // new value stays for the tests that follow.
    static constexpr int kSwitches[] = {kFeatureNoWorldTour, kFeatureUserDecks, kFeatureUserCoop, kFeatureClubs,
                                        kFeatureTourFormationRecords};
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
    // The first row is the base, and each row after it flips one switch. The world tour column
    // works the other way round from the other two: 1 takes the tab away, while a 1 for decks or
    // co-op brings the tab.
    const Case cases[] = {
        {"everything on", 0, 1, 1, true, true, true},
        {"world tour off", 1, 1, 1, false, true, true},
        {"no decks", 0, 0, 1, true, false, true},
        {"no co-op", 0, 1, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switches are set before the popup is opened, and a new popup is opened per row, so
        // what is checked is the state a popup starts with.
        Feature(kFeatureNoWorldTour, c.noWorldTour);
        Feature(kFeatureUserDecks, c.decks);
        Feature(kFeatureUserCoop, c.coop);
        auto user = SampleUser();
        CUserInfo* popup = OpenUserInfoPopup(*user);
        ASSERT_NE(popup, nullptr);
        // Items 0 to 2 have no switch and are expected in every row.
        EXPECT_TRUE(TabShown(popup, 0));
        EXPECT_TRUE(TabShown(popup, 1));
        EXPECT_TRUE(TabShown(popup, 2));
        EXPECT_EQ(TabShown(popup, 3), c.tour);
        // Expected hidden in the rows where the tab is shown too: a tab being offered does not
        // mean that its page is visible, since the popup starts on another page.
        EXPECT_EQ(popup->Page(kUserInfoWorldTourPage)->IsVisible(), false) << "hidden by the layout or the switch";
        EXPECT_EQ(TabShown(popup, 4), c.deck);
        EXPECT_EQ(TabShown(popup, 5), c.coopTab);
        EXPECT_FALSE(TabShown(popup, kUserInfoFriendTab));
        EXPECT_EQ(services.asked, std::make_pair(5002u, 2002u)) << "the friend key: serial and user id";
        // Needed inside the loop: while a popup is on top, OpenUserInfoPopup returns null, and the
        // next row would stop at its ASSERT.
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

    // The local user gets the user id of the sample record, 2002, while friendly stays true. The
    // services would still answer yes, so the missing tab can come only from the record being
    // one's own.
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
    // The basic page (0) and the world tour page (3) are the two that are shown without a refresh.
    for (int item : {1, 2, 4, 5, 6})
        EXPECT_TRUE(UserInfoTab(item).refresh) << item;
    // An item outside 0 to 6 maps to page -1, which the selection handler has to catch before it
    // switches pages.
    EXPECT_EQ(UserInfoTab(7).page, -1);
    EXPECT_EQ(UserInfoTab(-1).page, -1);

    auto user = SampleUser();
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    // The handler finds out which child sent the selection from this id, so the tests call it
    // directly with an id made of the tab bar's index instead of clicking.
    ZRef<CPaneID> tabs = CPaneID::Make({kUserInfoTabs});
    // Indexed by item. The sample user is no friend here, so the button of item 6 is hidden, yet
    // selecting item 6 still shows page 5: the handler goes by the item number and not by whether
    // its button is visible.
    const int expected[kUserInfoTabCount] = {0, 1, 2, 3, 4, 6, 5};
    for (int item = 0; item < kUserInfoTabCount; ++item) {
        EXPECT_EQ(popup->OnChildSelChanged(tabs.get(), item), 1);
        // All seven pages are checked after each selection, so a page left visible from the item
        // before would be noticed.
        for (int page = 0; page <= kUserInfoCoopPage; ++page)
            EXPECT_EQ(popup->Page(page)->IsVisible(), page == expected[item]) << "item " << item << " page " << page;
    }
    // The bar's message counts as handled (1) even for an item without a page. The loop ended on
    // item 6, so the friendship page has to stay on show.
    EXPECT_EQ(popup->OnChildSelChanged(tabs.get(), 9), 1);
    EXPECT_TRUE(popup->Page(kUserInfoFriendPage)->IsVisible()) << "unchanged";
    ZRef<CPaneID> other = CPaneID::Make({kUserInfoBasicPage});
    // A message from another child returns 0, which leaves it to other handlers.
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
    // Disconnects count as games: 12 / (12 + 5 + 1) = 0.6667, shown with one decimal. Without the
    // disconnect it would be 12 / 17, or 70.6.
    EXPECT_EQ(TextOf(p, kBasicWinRate), u"66.7 %") << "12 of 18";
    EXPECT_EQ(TextOf(p, kBasicGames), u"46") << "30 + 14 + 2";
    EXPECT_EQ(TextOf(p, kBasicDisconnects), u"2");
    // The profile's user number is the record's serial 5002, not the user id 2002 by which the
    // popup recognises the local user.
    EXPECT_EQ(p->UserNumber(), 5002u);
    // The tooltip carries the difficulty itself, while the marker's position carries the scaled
    // value.
    EXPECT_EQ(p->GetChildByIndex(kBasicDifficulty)->GetTooltipText(), u"현재 난이도 : 5");
    EXPECT_EQ(p->GetChildByIndex(kBasicBestDifficulty)->GetTooltipText(), u"최고 난이도 기록 : 7");
}

// The history feed names a title's or a cup's league through the game
// data's league codes: the own league's counts go to the profile's title
// and cup counts; a key of no league (20024) or of a league the game data
// lacks gives no line.
TEST_F(UserInfoPopup, TheHistoryNamesTheLeaguesOfTitlesAndCups)
{
    // This is the shared game data, not a copy, which is why the two leagues are taken out again
    // at the end.
    COBPermanentData* data = GetPermanentData();
    OBLeague own, other;
    own.name = ZXStringW(u"잉글랜드");
    other.name = ZXStringW(u"스페인");
    // League 1 becomes the own league because it contains team 20 and the record's team id is set
    // to 20 below.
    own.teams.Add(20);
    data->m_leagues.SetAt(1, own);
    data->m_leagues.SetAt(4, other);
    auto user = SampleUser();
    user->profile.SetU32(SUserBaseInfo::kTeamIdAt, 20);
    // The last digits of a key are a code to look up and not the league's id: 20001 leads to
    // league 1, but 20002 leads to league 4 and 20003 to league 7. Keys from 20000 count league
    // titles; 21001 counts cups won with a team of league 1.
    for (auto [key, count] : {std::pair {20001, 3}, std::pair {20002, 1}, std::pair {21001, 2}, std::pair {20024, 5},
                              std::pair {20003, 4}})
        user->freeData.SetAt(key, FreeData {key, count, 0, 0, {}, 0});
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoBasic* p = Profile(popup);
    ASSERT_NE(p, nullptr);
    // Keyed by the free data key, so the checks do not depend on the order in which the list shows
    // its lines.
    std::map<std::int32_t, std::pair<std::u16string, std::u16string>> lines;
    PUserInfoHistoryList2* list = p->History();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->Items().GetCount(); ++i)
        lines[list->Items()[i]->key] = {list->Items()[i]->title, list->Items()[i]->value};
    EXPECT_EQ(lines.size(), 3u) << "20024 names no league, league 7 (20003) is not in the game data";
    EXPECT_EQ(lines[20001], (std::pair<std::u16string, std::u16string> {u"잉글랜드 리그 우승", u"3 회"}));
    EXPECT_EQ(lines[20002], (std::pair<std::u16string, std::u16string> {u"스페인 리그 우승", u"1 회"}));
    EXPECT_EQ(lines[21001], (std::pair<std::u16string, std::u16string> {u"잉글랜드 리그 팀으로 컵 우승", u"2 회"}));
    // Just the own league's counts arrive here: 3 from key 20001 and 2 from key 21001. The single
    // title in league 4 has its line in the feed but is not added.
    EXPECT_EQ(TextOf(p, kBasicOwnLeagueTitles), u"3 회");
    EXPECT_EQ(TextOf(p, kBasicOwnLeagueCups), u"2 회");
    popup->Close();
    data->m_leagues.RemoveKey(1);
    data->m_leagues.RemoveKey(4);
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
    // Works back to the layout places from the filled popup, whose record has the difficulties 5
    // and 7: the markers were moved by 5 x 123 / 10 = 61 and 7 x 123 / 10 = 86 pixels.
    const int currentX = x(kBasicDifficulty) - 5 * 123 / 10, bestX = x(kBasicBestDifficulty) - 7 * 123 / 10;
    const int currentY = y(kBasicDifficulty);
    struct Case {
        std::int16_t difficulty;
        int dx;
    };
    // The last two rows fix the rounding: 9 gives 1107 / 10 = 110, and -1 gives -123 / 10 = -12,
    // cut towards zero, where rounding down would give -13.
    for (const Case c : {Case {10, 123}, Case {1, 12}, Case {0, 0}, Case {-1, -12}, Case {9, 110}}) {
        SCOPED_TRACE(c.difficulty);
        SUserInfoProfile profile = UserInfoProfileOf(*user);
        profile.difficulty = c.difficulty;
        profile.bestDifficulty = c.difficulty;
        // The same page is refilled for all rows. If a move started from the marker's present
        // place instead of its layout place, the second row would land at 123 + 12 instead of 12.
        p->SetUserInfo(profile);
        EXPECT_EQ(x(kBasicDifficulty), currentX + c.dx);
        EXPECT_EQ(x(kBasicBestDifficulty), bestX + c.dx);
        EXPECT_EQ(y(kBasicDifficulty), currentY) << "y kept";
    }
}

TEST_F(UserInfoPopup, WinRateFormats)
{
    // Without games there is nothing to divide by, so this input needs its own answer of 0.
    EXPECT_EQ(UserInfoWinRate(0, 0, 0), u"0.0 %") << "no games";
    EXPECT_EQ(UserInfoWinRate(3, 0, 0), u"100.0 %");
    // One win, one loss and one disconnect are three games, so the disconnect lowers the rate just
    // as a loss does.
    EXPECT_EQ(UserInfoWinRate(1, 1, 1), u"33.3 %");
    EXPECT_EQ(UserInfoWinRate(1, 2, 0), u"33.3 %");
}

TEST_F(UserInfoPopup, OnePopupOnTopAtATime)
{
    auto user = SampleUser();
    CUserInfo* first = OpenUserInfoPopup(*user);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsUserInfoOnTop());
    // A second call does not replace or refill the open popup. It returns null, so a caller has to
    // check the result before using it.
    EXPECT_EQ(OpenUserInfoPopup(*user), nullptr);
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CUserInfo>(true), 1);
    first->Close();
    EXPECT_NE(OpenUserInfoPopup(*user), nullptr) << "a new one once it closed";
}

TEST_F(UserInfoPopup, WinRateInChina)
{
    // Under 100 the Chinese form keeps its decimal and drops the blank; at 100 it drops the
    // decimal as well.
    EXPECT_EQ(UserInfoWinRate(3, 0, 0, 1), u"100%") << "whole from 100, no blank";
    EXPECT_EQ(UserInfoWinRate(1, 2, 0, 1), u"33.3%");
    EXPECT_EQ(UserInfoWinRate(0, 0, 0, 1), u"0.0%");
    EXPECT_EQ(UserInfoWinRate(3, 0, 0, 0), u"100.0 %") << "elsewhere";
}

// The star players, the rating at 1162, the marks and their tooltips, the
// club's name asked for when the model lacks the club.
TEST_F(UserInfoPopup, TheProfilesMarksAndCounts)
{
    // Has to be on before the popup opens, because the club's mark, name and label are hidden when
    // the switch is off, as the second half of the test shows.
    Feature(kFeatureClubs, 1);
    CClubManager_Client clubs;
    auto user = SampleUser();
    user->word = 7;
    // The first member value is the club's id, the number that message 263 asks about below. The
    // first text is the club's name as the record carries it, shown as the mark's tooltip without
    // waiting for the reply.
    user->memberValues[0] = 31;
    user->memberValues[1] = 2;
    user->memberValues[2] = 0;
    user->texts[0] = u"번개 클럽";
    // The representative badge is kept as free data under key 1010, with the badge's code in the
    // first argument. Code 1 is the fellowship badge, and its text is the fellowship's name, to
    // which the tooltip adds a word.
    FreeData badge;
    badge.id = 1010;
    badge.m_nArg1 = 1;
    badge.arg2 = 3;
    badge.arg3 = 12;
    badge.text = u"바다";
    user->freeData.SetAt(badge.id, badge);
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoBasic* p = Profile(popup);
    EXPECT_EQ(TextOf(p, kBasicStarPlayers), u"7");
    EXPECT_EQ(TextOf(p, kBasicRating), u"1520");
    auto* mark = p->GetChild<CImgDuoLayer>(kBasicBadge);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetLastImagePath(), u"fellowship\\_mark_b_35_03.tga") << "two digits";
    EXPECT_EQ(mark->GetTooltipText(), u"바다 원정대");
    auto* club = p->GetChild<CImgDuoLayer>(kBasicClubMark);
    ASSERT_NE(club, nullptr);
    EXPECT_EQ(club->GetLastImagePath(), u"club\\new\\mark\\club_mark_bg1_s.tga");
    EXPECT_EQ(club->GetTooltipText(), u"번개 클럽");
    EXPECT_EQ(p->GetChild<CImgDuoLayer>(kBasicFellowshipMark)->GetTooltipText(), u"원정대 가입 정보가 없습니다.");
    ASSERT_EQ(Sent(263), 1) << "the club model lacks club 31";
    // The body is nothing but the club's id as four bytes, lowest byte first.
    EXPECT_EQ(LastBody(263), (std::vector<std::uint8_t> {31, 0, 0, 0}));
    EXPECT_EQ(dynamic_cast<CBtnCtrl*>(p->GetChildByIndex(kBasicLeagueRecordsButton))->GetText(), u"전술\n보기");

    CSendPacket name(315);
    // The length counts characters, not bytes: the name has eight, its two blanks included.
    name.WriteString(u"번개 클럽 본부", 8);
    CInPacket in = Incoming(name);
    // The result 0 leaves the message unconsumed, so other panes waiting for the same club name
    // can still receive it.
    EXPECT_EQ(p->OnPacket(315, in), 0);
    EXPECT_EQ(TextOf(p, kBasicClubName), u"번개 클럽 본부");
    CSendPacket empty(315);
    empty.WriteString(u"", 0);
    CInPacket none = Incoming(empty);
    p->OnPacket(315, none);
    EXPECT_EQ(TextOf(p, kBasicClubName), u"번개 클럽 본부") << "an empty name changes nothing";
    popup->Close();

    // Second half: no badge, no club and the switch off. The popup is opened anew, and the profile
    // pointer has to be fetched again because the old one belonged to the popup just closed.
    user->freeData.RemoveAll();
    user->memberValues[0] = 0;
    Feature(kFeatureClubs, 0);
    popup = OpenUserInfoPopup(*user);
    p = Profile(popup);
    EXPECT_EQ(p->GetChild<CImgDuoLayer>(kBasicBadge)->GetTooltipText(), u"대표 뱃지가 없습니다.");
    EXPECT_FALSE(p->GetChildByIndex(kBasicClubMark)->IsVisible()) << "clubs off";
    EXPECT_FALSE(p->GetChildByIndex(kBasicClubName)->IsVisible());
    EXPECT_FALSE(p->GetChildByIndex(kBasicClubLabel)->IsVisible());
}

// A quest badge on the profile: its definition names its quest, whose name
// and description are the tooltip and whose grade shows one image of the
// effect frame; a badge without a definition keeps the upper image; without
// an owner the frame is left alone.
TEST_F(UserInfoPopup, TheProfileBadgeIsTheQuestsWithItsGrade)
{
    auto store = MakeEmptyStaticData();
    // Adds a quest that a badge can point to. The grade is held in valueF and decides which image
    // of the effect frame is shown.
    auto quest = [&](std::int32_t id, std::int32_t grade) {
        QUEST_INFO& q = store->m_quests.GetOrAdd(id);
        q.id = id;
        q.title = u"골든 부트";
        q.description = u"리그에서 열 골을 넣으세요";
        q.valueF = grade;
    };
    // The grades cover the edges of the nine images: 3 lies inside, 0 means no grade, 10 is past
    // the last image and 1 is the first. Quest 1502 is left out on purpose.
    quest(1501, 3);
    quest(1503, 0);
    quest(1504, 10);
    quest(1505, 1);
    // Badge 502's quest is missing; badge 777 has no definition.
    store->m_dailySetQuests = {{501, 1501}, {502, 1502}, {503, 1503}, {504, 1504}, {505, 1505}};
    auto user = SampleUser();
    FreeData chosen;
    chosen.id = 1010;
    chosen.m_nArg1 = 501;
    user->freeData.SetAt(chosen.id, chosen);
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoBasic* p = Profile(popup);
    auto* image = p->GetChild<CImgDuoLayer>(kBasicBadge);
    CPane* frame = p->GetChildByIndex(kBasicBadgeFrame);
    ASSERT_TRUE(image && frame);
    // Children 0 to 8 of the frame stand for the grades 1 to 9. Collecting every visible one also
    // shows when two images are on at once.
    auto shownGrades = [&] {
        std::vector<int> out;
        for (int g = 0; g < 9; ++g)
            if (frame->GetChildByIndex(g) && frame->GetChildByIndex(g)->IsVisible())
                out.push_back(g + 1);
        return out;
    };
    EXPECT_EQ(image->GetLastImagePath(), u"quest\\badge\\badge_501.tga");
    EXPECT_EQ(image->GetTooltipText(), u"골든 부트");
    EXPECT_EQ(image->GetTooltipDesc(), u"리그에서 열 골을 넣으세요");
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(shownGrades(), std::vector<int> {3});

    // owner tells whether the profile page or null is passed as the first argument, back is the
    // expected lower image, and grades lists the effect images expected to be visible.
    const struct {
        std::int32_t badge;
        bool owner;
        std::u16string back, tooltip;
        bool frameShown;
        std::vector<int> grades;
    } cases[] = {
        {505, true, u"quest\\badge\\badge_505.tga", u"골든 부트", true, {1}},
        {503, true, u"quest\\badge\\badge_503.tga", u"골든 부트", false, {}},  // grade 0
        {504, true, u"quest\\badge\\badge_504.tga", u"골든 부트", true, {}},   // grade 10: the frame alone
        {502, true, u"quest\\badge\\badge_502.tga", u"", false, {}},            // no quest
        {777, true, u"quest\\badge\\_no_badge.tga", u"선택된 뱃지가 없습니다.", false, {}},
        {505, false, u"quest\\badge\\badge_505.tga", u"골든 부트", true, {}},  // no owner: left shown
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "badge " << c.badge << (c.owner ? "" : " without owner"));
        // The frame starts hidden with an owner and shown without one. A frame that is visible
        // afterwards was therefore either shown by the call or, in the row without an owner, left
        // as it was.
        frame->Show(c.owner ? 0 : 1, 0);
        SetBadgeImage(c.owner ? p : nullptr, image, frame, c.badge, 0, 0, u"");
        EXPECT_EQ(image->GetLastImagePath(), c.back);
        EXPECT_EQ(image->GetTooltipText(), c.tooltip);
        EXPECT_EQ(frame->IsVisible(), c.frameShown);
        // The grade images are compared only where the call had an owner and the frame is shown,
        // because otherwise they may still be those of an earlier row.
        if (c.frameShown && c.owner) {
            EXPECT_EQ(shownGrades(), c.grades);
        }
    }
    // A fellowship mark, then a badge without a definition: the mark's
    // upper image stays; code 0 clears it.
    SetBadgeImage(p, image, frame, kBadgeFellowship, 3, 12, u"바다");
    // There has to be an upper image first, or the next check could not tell "kept" from "not
    // there before".
    ASSERT_NE(image->GetOverlay(), nullptr);
    SetBadgeImage(p, image, frame, 777, 0, 0, u"");
    EXPECT_NE(image->GetOverlay(), nullptr) << "the upper image is left as it was";
    SetBadgeImage(p, image, frame, kBadgeNotChosen, 0, 0, u"");
    EXPECT_EQ(image->GetOverlay(), nullptr);
    popup->Close();
}

TEST_F(UserInfoPopup, ATournamentChannelShowsTheTournamentsRecord)
{
    auto user = SampleUser();
    SUserBaseInfo& b = user->profile;
    // The record of tournament 2 starts at 601 + 2 x 36 = 673. Inside a record the wins are at 4,
    // the losses at 12 and the disconnects at 16, here bytes 677, 685 and 689.
    b.SetU32(601 + 36 * 2 + 4, 9);
    b.SetU32(601 + 36 * 2 + 12, 4);
    b.SetU32(601 + 36 * 2 + 16, 1);
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoBasic* p = Profile(popup);
    SUserInfoLocalState tournament;
    tournament.channelKind = 6;
    tournament.tournamentIndex = 2;
    // The same state goes into both calls: it picks the record whose numbers are read and the
    // headings and fields they are shown under. Different states would put one record's numbers
    // under the other's heading.
    p->SetUserInfo(UserInfoProfileOf(*user, tournament), tournament);
    EXPECT_EQ(TextOf(p, kBasicRecordTitle), u"대회전적");
    // Under the tournament heading the fields change their meaning: the games field shows wins and
    // the disconnects field shows losses, so the disconnects move to a field of their own with its
    // own label.
    EXPECT_EQ(TextOf(p, kBasicGames), u"9") << "the wins";
    EXPECT_EQ(TextOf(p, kBasicDisconnects), u"4") << "the losses";
    EXPECT_EQ(TextOf(p, kBasicTournamentDisconnects), u"1");
    EXPECT_EQ(TextOf(p, kBasicTournamentDisLabel), u"dis");
    SUserInfoLocalState lobby;
    lobby.channelKind = 4;
    // Refilling the same page with a channel kind outside 5 and 6 has to undo the tournament view,
    // so the page must not rely on being new.
    p->SetUserInfo(UserInfoProfileOf(*user, lobby), lobby);
    EXPECT_EQ(TextOf(p, kBasicGames), u"46") << "the overall record again";
}

// Opened on a tournament channel, the popup's own path shows the
// tournament's record under the tournament heading, not the overall one.
TEST_F(UserInfoPopup, OnATournamentChannelThePopupShowsTheTournamentsRecord)
{
    auto user = SampleUser();
    SUserBaseInfo& b = user->profile;
    // The values are written to the first tournament's slot, so they show up only if the client's
    // current tournament index is 0.
    b.SetU32(601 + 4, 7);
    b.SetU32(601 + 12, 3);
    b.SetU32(601 + 16, 2);
    // 5 and 6 are the tournament kinds; 7 is the first kind past them and fixes the upper end of
    // the range.
    for (const int channel : {5, 6, 7}) {
        // The channel is set before the popup opens, because the profile takes the client's state
        // at the moment it is filled.
        host.channelKind = channel;
        CUserInfo* popup = OpenUserInfoPopup(*user);
        ASSERT_NE(popup, nullptr);
        PUserInfoBasic* p = Profile(popup);
        if (channel == 7) {
            EXPECT_EQ(TextOf(p, kBasicGames), u"46") << "the overall record off a tournament channel";
        } else {
            EXPECT_EQ(TextOf(p, kBasicRecordTitle), u"대회전적") << channel;
            EXPECT_EQ(TextOf(p, kBasicGames), u"7") << channel;
            EXPECT_EQ(TextOf(p, kBasicDisconnects), u"3") << channel;
            EXPECT_EQ(TextOf(p, kBasicTournamentDisconnects), u"2") << channel;
        }
        popup->Close();
    }
}

// A full member's fellowship is named by 189 of its id; the shout buff
// adds its icon.
TEST_F(UserInfoPopup, TheFellowshipsNameComesWithItsTeam)
{
    auto user = SampleUser();
    user->member.memberId = 77;
    // The member's grade field carries the membership state. 4 lies within 3 to 5, so the user
    // counts as a full member and the page keeps fellowship id 77.
    user->member.grade = 4;
    user->member.last = 120;
    // The points shown are a sum over the statistics, here 30 + 12 = 42, set against the 120 in
    // the member's last field.
    user->member.statistics.groups[0][0] = 30;
    user->member.statistics.groups[0][5] = 12;
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoBasic* p = Profile(popup);
    EXPECT_EQ(p->FellowshipId(), 77u);
    EXPECT_EQ(TextOf(p, kBasicFellowshipPoints), u"42/120");
    // Builds message 189 with four parts that vary: the sub-code, the ok flag, the fellowship's id
    // and, at the very end, the buff. All that lies between has to be present in this order,
    // because the buff is reached only by reading past it. The fourth text is the fellowship's
    // name.
    const auto team = [this, p](std::uint8_t sub, std::uint8_t ok, std::uint32_t id, std::uint32_t buff) {
        CSendPacket out(189);
        out.WriteU8(sub);
        out.WriteU8(ok);
        out.WriteU32(id);
        for (int i = 0; i < 2; ++i)
            out.WriteU32(0);
        out.WriteU8(0);
        out.WriteU8(0);
        out.WriteU32(0);
        out.WriteU32(0);
        for (char16_t const* t : {u"장", u"1", u"2", u"<바다>", u"", u""})
            out.WriteString(t, std::char_traits<char16_t>::length(t));
        for (int i = 0; i < 32; ++i)
            out.WriteU8(0);
        out.WriteU32(0);
        for (int g = 0; g < 3 * 8; ++g)
            out.WriteU32(0);
        out.WriteU32(0);
        out.WriteU32(buff);
        CInPacket in = Incoming(out);
        EXPECT_EQ(p->OnPacket(189, in), 0);
    };
    // The three messages that must be ignored come first, while the name is still empty, so a
    // message accepted by mistake would leave a visible name.
    team(1, 1, 78, 0);
    EXPECT_EQ(TextOf(p, kBasicFellowshipName), u"") << "another fellowship";
    team(2, 1, 77, 0);
    EXPECT_EQ(TextOf(p, kBasicFellowshipName), u"") << "another sub-code";
    team(1, 0, 77, 0);
    EXPECT_EQ(TextOf(p, kBasicFellowshipName), u"") << "not ok";
    team(1, 1, 77, 0);
    EXPECT_EQ(TextOf(p, kBasicFellowshipName), u"<바다>") << "escaped, shown as written";
    // The name may be set more than once: the same fellowship sent again with the shout buff adds
    // the tooltip.
    team(1, 1, 77, 621000u);
    EXPECT_EQ(p->GetChildByIndex(kBasicFellowshipName)->GetTooltipText(), u"원정대의 함성 LP 50% 혜택 적용 중");

    // State 2 is below the full members' range, so neither the id nor the points are taken from
    // the record, although both are still in it.
    user->member.grade = 2;
    popup->Close();
    popup = OpenUserInfoPopup(*user);
    p = Profile(popup);
    EXPECT_EQ(p->FellowshipId(), 0u) << "an applicant is no member";
    EXPECT_EQ(TextOf(p, kBasicFellowshipPoints), u"");
}

TEST_F(UserInfoPopup, WhichFellowshipTeamIsAskedFor)
{
    const auto member = [](std::uint32_t id, std::int32_t state) {
        Fellowship::Member m;
        m.memberId = id;
        m.grade = state;
        return m;
    };
    struct Case {
        const char* what;
        bool local;
        Fellowship::Member own, user;
        bool ownHeld, userHeld;
        std::uint32_t asked;
    };
    // The states 3 and 5 are the ends of the accepted range, 2 and 6 lie just outside. An id of 0
    // means no fellowship, whatever the state says, and a team the client already holds is not
    // asked for again.
    const Case cases[] = {
        {"another user, full member", false, member(0, 0), member(40, 3), false, false, 40},
        {"another user, its team held", false, member(0, 0), member(40, 5), false, true, 0},
        {"another user, applicant", false, member(0, 0), member(40, 2), false, false, 0},
        {"another user, state 6", false, member(0, 0), member(40, 6), false, false, 0},
        {"another user, state 1", false, member(0, 0), member(40, 1), false, false, 0},
        {"another user, no fellowship", false, member(0, 0), member(0, 4), false, false, 0},
        {"the local user, own team missing", true, member(12, 4), member(12, 4), false, false, 12},
        {"the local user, own team held", true, member(12, 4), member(12, 4), true, true, 0},
        {"the local user, no full member", true, member(12, 1), member(12, 1), false, false, 0},
    };
    for (Case const& c : cases) {
        SFellowshipTeamQuery q;
        q.localUser = c.local;
        q.own = c.own;
        q.user = c.user;
        q.ownTeamHeld = c.ownHeld;
        q.userTeamHeld = c.userHeld;
        EXPECT_EQ(FellowshipTeamToAsk(q), c.asked) << c.what;
    }
    // The same rule through the popup itself: opening it for a full member of fellowship 40 sends
    // one request, a byte 1 and then the id as four bytes, lowest first.
    auto user = SampleUser();
    user->member.memberId = 40;
    user->member.grade = 3;
    ASSERT_NE(OpenUserInfoPopup(*user), nullptr);
    ASSERT_EQ(Sent(157), 1);
    EXPECT_EQ(LastBody(157), (std::vector<std::uint8_t> {1, 40, 0, 0, 0}));
}

TEST_F(UserInfoPopup, TheRecordButtons)
{
    // Set before the popup opens, like the other switches.
    Feature(kFeatureTourFormationRecords, 1);
    auto user = SampleUser();
    SFormationWorldTourRecord r;
    r.formationId = 3;
    r.againstId = 5;
    // The records are nested: the outer map goes by the user's own formation, here 3, and the
    // inner one by the formation played against, here 5. Both helpers hand back references into
    // the record, so the assignment stores the entry there.
    GetFormationRecord(GetFormationRecordMap(user->formationRecords, 3), 5) = r;
    user->block536[0] = 3; // the manager's current formation
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoBasic* p = Profile(popup);
    ZRef<CPaneID> league = CPaneID::Make({kBasicLeagueRecordsButton});
    p->OnChildBtnClicked(league.get(), 0);
    ASSERT_EQ(Sent(50), 1);
    // Both numbers are sent as four bytes, lowest first: 0x138A is 5002 and 0x07D2 is 2002.
    EXPECT_EQ(LastBody(50), (std::vector<std::uint8_t> {0x8A, 0x13, 0, 0, 0xD2, 0x07, 0, 0}))
        << "user 5002, team 2002";
    ZRef<CPaneID> tour = CPaneID::Make({kBasicTourRecordsButton});
    p->OnChildBtnClicked(tour.get(), 0);
    // The button handler does not hand out the popup it opens, so it is looked up below the pane
    // manager's root.
    auto* records = pm->GetRoot()->GetNthDescendant<PUserInfoFormationWorldtourRecordPopup>(0, false);
    ASSERT_NE(records, nullptr);
    auto* list = records->GetNthDescendant<PFormationWorldTourRecord>(0, false);
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->FillCount(), 1) << "the records handed over";
    // A real row drawn while this popup is open takes the popup's look for
    // its disabled state; a filler row keeps the empty one.
    auto rowImage = [&](int row) -> std::u16string {
        // A row's look is read from its first child, a button, by the image path of the disabled
        // state. "?" stands for a missing row, button or state.
        CPane* item = list->GetChildByIndex(3) ? list->GetChildByIndex(3)->GetChildByIndex(row) : nullptr;
        auto* b = item ? dynamic_cast<CBtnCtrl*>(item->GetChildByIndex(0)) : nullptr;
        BTNSTATEDATA const* d = b ? b->BtnData(BTN_STATE_DISABLED) : nullptr;
        return d ? d->path : u"?";
    };
    EXPECT_EQ(rowImage(0), u"worldtour\\formation_c.tga");
    EXPECT_EQ(rowImage(3), u"worldtour\\formation_e.tga");
}

TEST_F(UserInfoPopup, TheLeagueFormationRecordsOfMessage43)
{
    // One current record for formation 7, then one past record for formation 9. Each part starts
    // with a 16-bit count and gives the formation's number before the record's data.
    CSendPacket out(43);
    out.WriteU16(1);
    out.WriteU16(7);
    out.WriteU16(3);
    out.WriteU16(1);
    out.WriteU16(2);
    out.WriteU32(10);
    out.WriteU32(6);
    for (float f : {8.5f, 7.0f, 42.0f}) {
        std::uint32_t bits;
        // The float is sent as its four raw bytes; copying them into an integer keeps the bits,
        // whereas a conversion would round the value.
        std::memcpy(&bits, &f, 4);
        out.WriteU32(bits);
    }
    out.WriteU16(6);
    out.WriteU32(0);
    out.WriteU32(4);
    // The number of recent ratings; as many four-byte values follow. A count that does not match
    // them would shift all that is read afterwards.
    out.WriteU8(2);
    out.WriteU32(0);
    out.WriteU32(0);
    out.WriteU16(1);
    out.WriteU16(9);
    // With byte i holding i + 1, a value tells where it was read: wins at offset 4 are the bytes
    // 05 06, which read lowest first give 0x0605. A field read one byte off would give another
    // number.
    std::uint8_t past[72];
    for (int i = 0; i < 72; ++i)
        past[i] = static_cast<std::uint8_t>(i + 1);
    out.WriteBytes(past, 72);
    CInPacket in = Incoming(out);
    ZMap<std::int16_t, OBFormationLeagueRecord, std::int16_t> current;
    ZMap<std::int16_t, OBFormationPastLeagueRecord, std::int16_t> pastMap;
    ReadFormationLeagueRecords(in, current, pastMap);
    ASSERT_NE(current.Lookup(7), nullptr);
    EXPECT_EQ(current.Lookup(7)->wins, 3);
    EXPECT_EQ(current.Lookup(7)->losses, 2);
    EXPECT_EQ(current.Lookup(7)->goalsFor, 10u);
    EXPECT_FLOAT_EQ(current.Lookup(7)->best, 8.5f);
    EXPECT_EQ(current.Lookup(7)->games, 6);
    EXPECT_EQ(current.Lookup(7)->recent.GetCount(), 2);
    // The image's bytes are their offset + 1: each field from its own
    // offset, bytes 0-3 and 40-59 read into nothing.
    OBFormationPastLeagueRecord const* p = pastMap.Lookup(9);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->wins, 0x0605);
    EXPECT_EQ(p->losses, 0x0a09);
    EXPECT_EQ(p->goalsAgainst, 0x1211100fu);
    EXPECT_EQ(p->games, 0x201f);
    EXPECT_EQ(p->goalDifference, 0x28272625);
    // The past record's bytes are not zero in this range, yet no ratings may come out of them.
    EXPECT_EQ(p->recent.GetCount(), 0);
    EXPECT_EQ(p->markedSeasons, 0x44434241u);
    EXPECT_EQ(p->seasons, 0x48474645u);

    CSendPacket huge(43);
    // The message ends right after a count of 60000, so the reader has to fail on the first entry
    // instead of filling the map with made-up records.
    huge.WriteU16(60000);
    CInPacket bad = Incoming(huge);
    EXPECT_ANY_THROW(ReadFormationLeagueRecords(bad, current, pastMap)) << "a count the body cannot hold";
}

// Another user's records (43) open the league formation records dialog on
// what was read; a record sent with seven ratings keeps the last five.
TEST_F(UserInfoPopup, Message43OpensTheRecordsDialogWithTheLastFiveRatings)
{
    auto user = SampleUser();
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    CSendPacket out(43);
    // Two 32-bit values come before the counts. The reader test above starts at the count, so
    // these two are taken off by the page's handler before it reads the maps.
    out.WriteU32(2002);
    out.WriteU32(77);
    out.WriteU16(1);
    out.WriteU16(2);
    for (std::uint16_t v : {5, 1, 1})
        out.WriteU16(v);
    for (std::uint32_t v : {12u, 6u, 0u, 0u, 0u})
        out.WriteU32(v);
    out.WriteU16(7);
    for (std::uint32_t v : {0u, 0u})
        out.WriteU32(v);
    // Seven ratings with the values 1 to 7, more than the graph's five gauges, so the gauges show
    // which end of the list is dropped.
    out.WriteU8(7);
    for (int i = 1; i <= 7; ++i) {
        const float f = static_cast<float>(i);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        out.WriteU32(bits);
    }
    // No past records: the second count has to be there even when it is zero.
    out.WriteU16(0);
    CInPacket in = Incoming(out);
    // The dialog runs modally: what it shows is read inside its loop, which
    // the dialog's close ends.
    int runs = 0, ended = 0;
    std::vector<float> gauges;
    int shown = -1;
    // Takes the place of the real modal loop: run is called when the dialog goes modal, and end
    // receives the result with which it closes. The test can so look at the dialog while it is
    // open and then close it.
    SModalLoop loop;
    loop.end = [&](int r) { ended = r; };
    loop.run = [&] {
        ++runs;
        auto* dialog = pm->GetRoot()->GetNthDescendant<CLeagueFormationRecordDlg>(0, false);
        // Ends the loop with a result of its own when there is no dialog or it is not running
        // modally; shown and gauges then keep their starting values, and the checks below fail.
        if (!dialog || !dialog->IsInModalLoop() || !dialog->Record())
            return -3;
        shown = dialog->Record()->Shown();
        if (auto* graph = dialog->Record()->GetChild<CRecordGraph>(CLeagueFormationRecord::kGraph))
            for (int i = 0; i < 5; ++i)
                gauges.push_back(graph->Gauge(i)->Value());
        dialog->Close();
        return ended;
    };
    // Has to be installed before the message is delivered, since the handler comes back only when
    // the modal loop has ended.
    SetModalLoop(loop);
    Profile(popup)->OnPacket(43, in);
    // The loop's functions refer to local variables of this test, so they are taken out before
    // those go out of scope.
    SetModalLoop({});
    EXPECT_EQ(runs, 1) << "the dialog runs modally";
    EXPECT_EQ(ended, -1) << "closed";
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(gauges, (std::vector<float> {3, 4, 5, 6, 7}));
}

// ------------------------------------------------------------ formation view

namespace {

// All position entries get the same code, so the result does not depend on which tactic set is
// read. Code 0 is the goalkeeper, who also gets preferred position 0; the other players get 9.
OBMMPlayer ViewPlayer(std::uint32_t id, std::uint16_t code)
{
    OBMMPlayer p;
    p.playerId = id;
    for (std::uint16_t& c : p.positions)
        c = code;
    p.baseStats.preferredPosition = code == 0 ? 0 : 9;
    for (std::int16_t& a : p.baseStats.attr)
        a = 50;
    return p;
}

} // namespace

TEST_F(UserInfoPopup, TheFormationViewPlacesTheFirstSetsStarters)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    data.m_formations.SetAt(1, SquadTest442());
    auto user = SampleUser();
    user->tacticSets[0].formationId = 1;
    // Fourteen players with ids from 1100 up: the first eleven codes are the starters of a 4-4-2,
    // 32 is a player outside the eleven, and 36 and 37 are the kept and training players. That
    // makes 12 in the team and 11 on the pitch.
    const std::uint16_t codes[] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30, 32, 36, 37};
    for (std::uint32_t i = 0; i < std::size(codes); ++i)
        user->players.AddTail(ViewPlayer(1100 + i, codes[i]));
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    auto* basic = dynamic_cast<CUserInfoBasic*>(popup->Page(kUserInfoBasicPage));
    ASSERT_NE(basic, nullptr);
    PUserInfoFormation* view = basic->Formation();
    ASSERT_NE(view, nullptr);
    // The tab's upper button slides the view in over the profile.
    ZRef<CPaneID> open = CPaneID::Make({CUserInfoBasic::kFormationOpen});
    basic->OnChildBtnClicked(open.get(), 0);
    // The view is visible as soon as the slide starts; the clock has not moved yet.
    EXPECT_TRUE(view->IsVisible());
    // Over a screen where points are spent, the shown view keeps every
    // attribute pane read only; once it slides away they are offered again.
    ZRef<CPartedPane> screen = new CPartedPane();
    // A pane that merely has to exist under the root and be recognised as a screen where points
    // are spent; its content does not matter.
    ASSERT_EQ(LoadLayoutText(screen.get(), u"<p visible=1/>", u"t", pm->GetRoot(), 0, -1, 0), 1);
    SetAttributeRaiseScreens({[&](CPane* main) { return main == screen.get(); }, {}});
    RegisterUserInfoRaiseBlock();
    EXPECT_FALSE(AttributeRaisingOffered(pm->GetRoot()));
    EXPECT_EQ(TextOf(view, PUserInfoFormation::kName), u"4-4-2 Formation");
    EXPECT_EQ(view->Team()->Players.GetCount(), 12u) << "kept and training players stay out";
    std::vector<std::uint32_t> shown;
    for (int i = 0; i < PUserInfoFormationList::kItems; ++i)
        if (view->List()->Item(i)->IsVisible())
            shown.push_back(view->List()->Item(i)->Shown());
    EXPECT_EQ(shown.size(), 11u);
    // The keeper: board point (34, 181) on a list 480 wide for 540 board
    // units is (30, 160); his item 60 left and 44 up, the overall right of
    // the marker (160 - 34 is below 100).
    PUserInfoFormationListItem* keeper = view->List()->Item(0);

    EXPECT_EQ(keeper->Shown(), 1100u);
    // 34 x 480 / 540 is 30.2 and 181 x 480 / 540 is 160.9; both are cut to whole pixels before the
    // item's shift is taken off.
    EXPECT_EQ(keeper->GetRect().left, 30 - kUifItemShiftX);
    EXPECT_EQ(keeper->GetRect().top, 160 - kUifKeeperShiftY);
    EXPECT_TRUE(keeper->GetChildByIndex(PUserInfoFormationListItem::kOverallRight)->IsVisible());
    EXPECT_FALSE(keeper->GetChildByIndex(PUserInfoFormationListItem::kOverallLeft)->IsVisible());
    // A click on a marker asks for the player's card detail for the user.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> asked;
    // Puts a recorder in place of the program's opener to see what is passed on: the player's id
    // and the serial of the user shown. Setting an empty opener below brings the program's own
    // back.
    SetUserInfoCardDetailOpener([&](INSTANTPLAYER const& p, std::uint32_t serial) { asked.push_back({p.PlayerId, serial}); });
    ZRef<CPaneID> marker = CPaneID::Make({PUserInfoFormationListItem::kMarker});
    keeper->OnChildBtnClicked(marker.get(), 0);
    SetUserInfoCardDetailOpener({});
    EXPECT_EQ(asked, (std::vector<std::pair<std::uint32_t, std::uint32_t>> {{1100u, 5002u}}));
    // The program's own opener: the player's detail dialog by its kind.
    keeper->OnChildBtnClicked(marker.get(), 0);
    EXPECT_NE(pm->GetRoot()->GetNthDescendant<CPlayerDetailGraphDialog>(0, false), nullptr);

    // Every player kept or in training: an empty pitch under the name.
    auto kept = SampleUser();
    kept->tacticSets[0].formationId = 1;
    for (std::uint32_t i = 0; i < 4; ++i)
        kept->players.AddTail(ViewPlayer(1200 + i, i % 2 ? 36 : 37));
    // Refills the view that still shows eleven players, so their markers have to be hidden again.
    // The name stays because it comes from the tactic set's formation and not from the players.
    view->SetUser(*kept);
    EXPECT_EQ(TextOf(view, PUserInfoFormation::kName), u"4-4-2 Formation");
    for (int i = 0; i < PUserInfoFormationList::kItems; ++i)
        EXPECT_FALSE(view->List()->Item(i)->IsVisible()) << i;
    // Its other button slides the card view over it.
    ZRef<CPaneID> close = CPaneID::Make({CUserInfoBasic::kFormationClose});
    basic->OnChildBtnClicked(close.get(), 0);
    // The slide ends on a timer tick that finds 1000 ms gone by. The test moves its clock just
    // past that and delivers the tick itself; without the tick the view would stay visible.
    clock.Advance(kCurtainSettledMs + 1);
    basic->OnTimer(kCurtainTimer, 0);
    EXPECT_FALSE(view->IsVisible());
    // The popup is still open here: what blocks the raising of attributes is the visible formation
    // view, not the popup.
    EXPECT_TRUE(AttributeRaisingOffered(pm->GetRoot()));
    // The registered function refers to the local screen pane, so it has to go before the test
    // ends.
    SetAttributeRaiseScreens({});
}

// The uniform card's frame, bonus and tooltip by the card's state.
TEST_F(UserInfoPopup, TheFormationViewsCardMarkByItsState)
{
    auto user = SampleUser();
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    auto* basic = dynamic_cast<CUserInfoBasic*>(popup->Page(kUserInfoBasicPage));
    ZRef<CPaneID> open = CPaneID::Make({CUserInfoBasic::kFormationOpen});
    basic->OnChildBtnClicked(open.get(), 0);
    PUserInfoFormationListItem* item = basic->Formation()->List()->Item(3);
    ASSERT_NE(item, nullptr);
    // The bonus follows from the card's grade and state: grade 9 gives +10 in state 1 and +12 in
    // state 2, where the team card adds two, and grade 3 gives +4. State 0 still shows frame and
    // bonus, but its tooltip says they do not apply. -1 and 3 lie outside the known states and
    // show nothing.
    struct Case {
        int state;
        std::uint32_t grade;
        bool frame;
        char16_t const* bonus;
        char16_t const* title;
    } const cases[] = {
        {2, 9, true, u"+12", u"유니폼카드로 +12 적용(팀카드 효과 추가)"},
        {1, 9, true, u"+10", u"유니폼카드로 +10 적용"},
        {0, 3, true, u"+4", u"남은 경기가 없어 유니폼 카드 효과 적용 되지 않습니다."},
        {-1, 9, false, u"", u""},
        {3, 9, false, u"", u""},
    };
    for (Case const& c : cases) {
        INSTANTPLAYER p;
        p.PlayerId = 77;
        p.PositionCodes[0] = 15;
        p.CardBonusResult = c.state;
        p.Card.grade = c.grade;
        // The same in all rows, including state 0 with its tooltip about no games being left: the
        // text follows the state and not this count.
        p.Card.remainingGames = 5;
        // One item is used for all rows, so the last two also check that frame, bonus text and
        // tooltip of the row before are cleared.
        item->SetPlayer(&p, 1200, 200, 200, 1);
        CPane* frame = item->GetChildByIndex(PUserInfoFormationListItem::kFrame);
        EXPECT_EQ(frame->IsVisible(), c.frame) << c.state;
        EXPECT_EQ(item->GetChildByIndex(PUserInfoFormationListItem::kBonus)->IsVisible(), c.frame) << c.state;
        EXPECT_EQ(TextOf(item, PUserInfoFormationListItem::kBonus), c.bonus) << c.state;
        EXPECT_EQ(frame->GetTooltipText(), c.title) << c.state;
    }
}

// ------------------------------------------------------------ badge page

namespace {

// Quest badges 500 and up have a definition (quest = badge + 1000).
std::int32_t SampleBadgeQuest(std::int32_t badge) { return badge >= 500 ? badge + 1000 : -1; }

std::vector<std::int32_t> Codes(std::vector<BadgeItem> const& items)
{
    std::vector<std::int32_t> out;
    for (BadgeItem const& b : items)
        out.push_back(b.code);
    return out;
}

} // namespace

// Runs without the popup and its fixture: the list is built from the record and the sources passed
// in, with the quest lookup handed over as a function.
TEST(UserInfoBadgeItems, TheListsOrderAndWhatItSkips)
{
    auto user = SampleUser();
    user->badges.AddTail(static_cast<eBADGE_ID>(501));
    user->badges.AddTail(static_cast<eBADGE_ID>(77)); // no definition
    user->badges.AddTail(static_cast<eBADGE_ID>(502));
    // The extra badge is not among the record's badges but comes as free data; it goes after the
    // fellowship badge and ahead of the record's own badges.
    user->freeData.SetAt(kExtraBadgeKey, FreeData {kExtraBadgeKey, 600, 0, 0, {}, 0});
    user->freeData.SetAt(kRepresentativeBadgeKey, FreeData {kRepresentativeBadgeKey, 502, 0, 0, {}, 0});
    SBadgeSources other;
    other.fellowshipId = 77;
    other.clubBadge = true; // only one's own list shows the club badge
    other.questOf = &SampleBadgeQuest;
    std::vector<BadgeItem> items = BuildBadgeItems(*user, other);
    EXPECT_EQ(Codes(items), (std::vector<std::int32_t> {1, 600, 501, 502}));
    // The fellowship badge carries the fellowship's id, which its row needs later to recognise
    // that fellowship's record.
    EXPECT_EQ(items[0].value, 77u);
    EXPECT_EQ(items[1].questId, 1600);
    for (BadgeItem const& b : items) {
        EXPECT_FALSE(b.editable) << b.code;
        EXPECT_EQ(b.representative, b.code == 502) << b.code;
    }
    // The same sources except for the owner. The club badge, code 1000, now appears in second
    // place, and all entries become editable.
    SBadgeSources own = other;
    own.own = true;
    items = BuildBadgeItems(*user, own);
    EXPECT_EQ(Codes(items), (std::vector<std::int32_t> {1, 1000, 600, 501, 502}));
    for (BadgeItem const& b : items)
        EXPECT_TRUE(b.editable) << b.code;
    own.clubBadge = false;
    user->freeData.RemoveKey(kExtraBadgeKey);
    EXPECT_EQ(Codes(BuildBadgeItems(*user, own)), (std::vector<std::int32_t> {1, 501, 502}));
}

TEST_F(UserInfoPopup, BadgePagesOfTwentySevenAndOneChoiceSentOnClose)
{
    auto user = SampleUser();
    // 27 badges, which with the fellowship badge in front make 28, one more than a page holds.
    // Badge 501 is therefore item 1 and badge 502 item 2.
    for (std::int32_t b = 501; b <= 527; ++b)
        user->badges.AddTail(static_cast<eBADGE_ID>(b));
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    auto* page = dynamic_cast<CUserInfoBadges*>(popup->Page(kUserInfoBadgesPage));
    ASSERT_TRUE(page && page->Badges() && page->Badges()->List());
    PUserInfoBadgeList* list = page->Badges()->List();
    ASSERT_EQ(list->Rows(), kBadgeRowsPerPage);
    SBadgeSources sources;
    sources.questOf = &SampleBadgeQuest;
    // Another user's 28 badges: two pages of 27 and 1, no tooltip, no
    // choice.
    list->SetBadges(BuildBadgeItems(*user, sources));
    EXPECT_EQ(list->ItemCount(), 28);
    EXPECT_EQ(list->GetPageCount(), 2);
    EXPECT_EQ(list->GetChildByIndex(1)->GetTooltipText(), u"");
    // A refused choice returns false, and in another user's list all choices are refused.
    EXPECT_FALSE(list->Choose(1));
    // One's own: choosing A, then B sends one 92 with B when the page
    // closes; A is unmarked.
    sources.own = true;
    list->SetBadges(BuildBadgeItems(*user, sources));
    EXPECT_EQ(list->GetChildByIndex(1)->GetTooltipText(), u"더블 클릭하면 대표 뱃지가 변경 됩니다.");
    ASSERT_TRUE(list->Choose(1));
    EXPECT_FALSE(list->Choose(1)) << "already the representative badge";
    ASSERT_TRUE(list->Choose(2));
    // There is one representative badge at a time, so choosing another has to unmark the one
    // before.
    EXPECT_FALSE(list->Items()[1]->representative);
    EXPECT_TRUE(list->Items()[2]->representative);
    // The invitation to double-click goes away on the badge that is already the representative
    // one.
    EXPECT_EQ(list->GetChildByIndex(2)->GetTooltipText(), u"");
    // A choice changes just the list; the message waits for the close, so trying several badges
    // costs a single message.
    EXPECT_EQ(Sent(kRepresentativeBadgeMessage), 0);
    popup->Close();
    ASSERT_EQ(Sent(kRepresentativeBadgeMessage), 1);
    // u32 key 1010, u32 502, two zero values, an empty text, the flag.
    EXPECT_EQ(LastBody(kRepresentativeBadgeMessage),
              (std::vector<std::uint8_t> {0xF2, 0x03, 0, 0, 0xF6, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A member whose club record the model does not hold yet still has the
// club badge in his own list; its row shows the look of no club until the
// record comes.
TEST_F(UserInfoPopup, AClubMemberHasTheClubBadgeBeforeHisClubsRecordComes)
{
    Feature(kFeatureClubs, 1);
    // The shared club manager, whose state outlives the test, which is why the membership and the
    // club id are taken back at the end.
    CClubManager_Client& clubs = *CClubManager_Client::GetInstance();
    clubs.SetMyClubId(41);
    clubs.SetMyGrade(3, false);
    // State 2 makes the user a member and state 1 an applicant, as the last check shows.
    clubs.SetMyState(2, false);
    ASSERT_EQ(clubs.GetMyClub(), nullptr);
    auto user = SampleUser();
    CMyInfo::GetInstance()->m_user = std::make_unique<SMyUserRecord>();
    // The local user gets the id of the record, so that the list counts as one's own; another
    // user's list has no club badge.
    CMyInfo::GetInstance()->m_user->userId = user->profile.GetUserId();
    const SBadgeSources sources = LocalBadgeSources(*user);
    EXPECT_TRUE(sources.clubBadge);
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    auto* page = dynamic_cast<CUserInfoBadges*>(popup->Page(kUserInfoBadgesPage));
    ASSERT_TRUE(page && page->Badges() && page->Badges()->List());
    PUserInfoBadgeList* list = page->Badges()->List();
    list->SetBadges(BuildBadgeItems(*user, sources));
    ASSERT_GE(list->ItemCount(), 2);
    // The second item, right after the fellowship badge.
    EXPECT_EQ(list->Items()[1]->code, kBadgeClub);
    EXPECT_EQ(TextOf(list->GetChildByIndex(1), 5), u"클럽에 가입 되어 있지 않습니다.");
    clubs.SetMyState(1, false);
    EXPECT_FALSE(LocalBadgeSources(*user).clubBadge) << "an applicant is no member";
    clubs.SetMyClubId(0);
    CMyInfo::GetInstance()->m_user.reset();
    Feature(kFeatureClubs, 0);
}

TEST_F(UserInfoPopup, TheFellowshipBadgeTakesItsLookFromTheFellowshipsRecord)
{
    auto user = SampleUser();
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    auto* page = dynamic_cast<CUserInfoBadges*>(popup->Page(kUserInfoBadgesPage));
    ASSERT_TRUE(page && page->Badges() && page->Badges()->List());
    PUserInfoBadgeList* list = page->Badges()->List();
    SBadgeSources sources;
    sources.fellowshipId = 77;
    list->SetBadges(BuildBadgeItems(*user, sources));
    CPane* row = list->GetChildByIndex(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(TextOf(row, 5), u"원정대에 가입 되어 있지 않습니다.") << "the model holds no fellowship 77";
    // The payload starts with the message's 16-bit number, which has to be read off first: the
    // row's handler takes the number as an argument and expects the packet to stand at the body.
    const auto feed = [&](ob2test::OutMessage const& m) {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        const int id = in.ReadU16();
        row->OnPacket(id, in);
    };
    // Another fellowship's record changes nothing; its own draws its mark
    // and name, the name as text (its tags shown, not applied).
    feed(ob2test::MakeFellowshipTeam(78, u"산"));
    EXPECT_EQ(TextOf(row, 5), u"원정대에 가입 되어 있지 않습니다.");
    feed(ob2test::MakeFellowshipTeam(77, u"<b>바다</b>"));
    EXPECT_EQ(TextOf(row, 5), u"<b>바다</b> 원정대");
}
