// The user information's basic tab: the curtain between the card and the
// formation views (against a Python model of the slide), and the card
// view's rows, counts, sorts (against a Python model of the re-sort),
// pages and detail graph.
#include "client/screens/results/userinfo.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/results/userinfocard.h"
#include "client/screens/results/userinfo_test_support.h"
#include "client/screens/results/userinfoformation.h"

#include "client/data/managers/session.h"
#include "client/data/static/leaguerecords.h"
#include "client/net/packet.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/clocks.h"
#include "platform/testing/capture.h"
#include "platform/testing/sourcedir.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

std::string Reference() { return (TestSourceDir() / "client/screens/results/testdata/userinfocard_ref.py").string(); }

std::u16string TextOf(CPane* parent, int child)
{
    auto* t = parent ? dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)) : nullptr;
    return t ? t->GetText() : u"<none>";
}

} // namespace

// ------------------------------------------------------------ the curtain

TEST(UserInfoCurtain, TheButtonTravelsOvershootsAndSettles)
{
    struct Case {
        int view;
        std::uint32_t t;
        int y;
    } const cases[] = {
        {CUserInfoBasic::kCardView, 0, 565},      {CUserInfoBasic::kCardView, 600, 56},
        {CUserInfoBasic::kCardView, 800, 106},    {CUserInfoBasic::kCardView, 1000, 56},
        {CUserInfoBasic::kFormationView, 0, 56},  {CUserInfoBasic::kFormationView, 600, 565},
        {CUserInfoBasic::kFormationView, 800, 514},
        // cos 450 degrees with the rounded pi is a hair above 0: 564 until
        // the slide's end snaps the button.
        {CUserInfoBasic::kFormationView, 1000, 564},
        // Half way through the travel: cos 45 degrees of 509.
        {CUserInfoBasic::kCardView, 300, 415},
    };
    for (Case const& c : cases)
        EXPECT_EQ(UserInfoCurtainY(c.view, c.t), c.y) << "view " << c.view << " at " << c.t << " ms";
}

TEST(UserInfoCurtain, EveryMillisecondMatchesThePythonModel)
{
    int status = -1;
    const std::string out = CommandOutput("python3 '" + Reference() + "' curtain", &status);
    ASSERT_EQ(status, 0);
    std::istringstream in(out);
    int view = 0, rows = 0;
    std::uint32_t t = 0;
    int y = 0;
    while (in >> view >> t >> y) {
        ++rows;
        ASSERT_EQ(UserInfoCurtainY(view, t), y) << "view " << view << " at " << t << " ms";
    }
    EXPECT_EQ(rows, 2 * 1101);
}

// ------------------------------------------------------------ the re-sort

// Random keys with many ties, sorted through a random run of column
// clicks on two key columns: each pass of the list against Python's stable
// sort (ascending) and stable sort of the reversed list (descending).
TEST(UserInfoCardSort, TheInsertionResortMatchesThePythonModel)
{
    std::mt19937 rng(181);
    std::ostringstream cases;
    std::vector<std::vector<int>> ours;
    for (int n = 0; n < 60; ++n) {
        const int count = 1 + static_cast<int>(rng() % 30);
        std::vector<std::pair<int, int>> keys;
        for (int i = 0; i < count; ++i)
            keys.push_back({static_cast<int>(rng() % 4), static_cast<int>(rng() % 3)});
        // The clicks' comparator list, as the list keeps it.
        std::vector<std::pair<int, bool>> comparators;
        const int clicks = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < clicks; ++k) {
            const int column = static_cast<int>(rng() % 2);
            auto down = std::find(comparators.begin(), comparators.end(), std::pair {column, true});
            if (down != comparators.end()) {
                comparators.erase(down);
                comparators.push_back({column, false});
            } else {
                std::erase(comparators, std::pair {column, false});
                comparators.push_back({column, true});
            }
        }
        std::vector<int> order(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            order[static_cast<std::size_t>(i)] = i;
        for (auto const& [column, descending] : comparators) {
            std::vector<SSortKey> k;
            for (int i : order)
                k.emplace_back(column == 0 ? keys[static_cast<std::size_t>(i)].first : keys[static_cast<std::size_t>(i)].second);
            const std::vector<int> pass = UserInfoCardInsertionOrder(k, descending);
            std::vector<int> next;
            for (int p : pass)
                next.push_back(order[static_cast<std::size_t>(p)]);
            order = next;
        }
        ours.push_back(order);
        for (std::size_t c = 0; c < comparators.size(); ++c)
            cases << (c ? "," : "") << (comparators[c].second ? "-" : "+") << comparators[c].first;
        cases << ";";
        for (auto const& [a, b] : keys)
            cases << a << "/" << b << " ";
        cases << "\n";
    }
    const std::string path = UniqueTempPath("userinfocard_sort", ".txt");
    std::ofstream(path) << cases.str();
    int status = -1;
    const std::string out = CommandOutput("python3 '" + Reference() + "' sort '" + path + "'", &status);
    std::filesystem::remove(path);
    ASSERT_EQ(status, 0);
    std::istringstream lines(out);
    std::string line;
    for (std::size_t n = 0; n < ours.size(); ++n) {
        ASSERT_TRUE(std::getline(lines, line)) << n;
        std::istringstream items(line);
        std::vector<int> theirs;
        for (int i; items >> i;)
            theirs.push_back(i);
        EXPECT_EQ(ours[n], theirs) << "case " << n;
    }
}

TEST(UserInfoCardSort, TheComparatorsByTheirDirection)
{
    const SSortKey one(1), two(2);
    EXPECT_EQ(UserInfoCardCompare(one, two, true), 1);
    EXPECT_EQ(UserInfoCardCompare(two, one, true), -1);
    EXPECT_EQ(UserInfoCardCompare(one, one, true), -1);
    EXPECT_EQ(UserInfoCardCompare(one, two, false), -1);
    EXPECT_EQ(UserInfoCardCompare(two, one, false), 1);
    EXPECT_EQ(UserInfoCardCompare(one, one, false), 1);
}

TEST(UserInfoCardSort, TheLevelText)
{
    EXPECT_EQ(UserInfoCardLevelText(0, false), u"+1");
    EXPECT_EQ(UserInfoCardLevelText(9, false), u"+10");
    EXPECT_EQ(UserInfoCardLevelText(4, true), u"+7");
}

// ------------------------------------------------------------ on the popup

class UserInfoBasicTab : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // Teams 40 "Alpha" and 41 "Bravo"; players 700-719 alternate
        // between them, named by their number.
        for (int team : {40, 41}) {
            OBTeam t;
            t.name = ZXStringW(team == 40 ? u"Alpha" : u"Bravo");
            t.leagueInfoSet = 1;
            data->m_teams.SetAt(team, t);
        }
        for (std::int32_t id = 700; id < 720; ++id) {
            OBPlayer p;
            const std::string last = "P" + std::to_string(id);
            p.lastName = ZXStringW(std::u16string(last.begin(), last.end()).c_str());
            p.displayName = p.lastName;
            OBPlayerVarAttrAndPosition b {};
            b.position = static_cast<std::int16_t>(id % 5 == 0 ? 0 : 15);
            b.block.attr[0] = static_cast<std::int16_t>(id - 690);
            p.blocks.SetAt(id % 2 ? 41 : 40, b);
            data->m_players.SetAt(id, p);
        }
    }
    void TearDown() override
    {
        RegisterDialogOpener("CPlayerDetailGraphDlg", {});
        data.reset();
        LobbySuite::TearDown();
    }
    // Twenty cards of players 700-719, levels 0-9 twice over (card i has
    // level i % 10).
    std::unique_ptr<SUserInfoResult> UserWithCards()
    {
        auto user = SampleUserInfoRecord();
        for (std::uint32_t i = 0; i < 20; ++i) {
            SCard c;
            c.cardId = 900 + i;
            c.cardSerial = 9900 + i;
            c.playerId = 700 + i;
            c.grade = i % 10;
            c.remainingGames = i % 3 == 0 ? 0 : 4;
            user->cards.AddTail(c);
        }
        return user;
    }
    // The basic tab of the popup opened on `user`; null when the popup or
    // its page did not open.
    CUserInfoBasic* OpenBasicTab(const SUserInfoResult& user)
    {
        CUserInfo* popup = OpenUserInfoPopup(user);
        return popup ? dynamic_cast<CUserInfoBasic*>(popup->Page(kUserInfoBasicPage)) : nullptr;
    }
    static std::vector<int> Levels(PUserInfoCardList2* list)
    {
        std::vector<int> out;
        for (ZRef<SUserInfoCardData> const& d : list->Items())
            out.push_back(d->level);
        return out;
    }
    static std::vector<int> Players(PUserInfoCardList2* list)
    {
        std::vector<int> out;
        for (ZRef<SUserInfoCardData> const& d : list->Items())
            out.push_back(d->playerId);
        return out;
    }
    void Click(CPane* pane, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({static_cast<std::uint8_t>(child)});
        pane->OnChildBtnClicked(id.get(), 0);
    }
    std::unique_ptr<COBPermanentData> data;
};

// The main bar stands above the popups as the root's last child; the open
// popup is still the one on top, and a second one is not opened over it.
TEST_F(UserInfoBasicTab, ASecondPopupIsRefusedUnderTheMainBar)
{
    CMainBar* bar = CMainBar::GetInstance();
    ASSERT_NE(bar, nullptr);
    bar->Show(1, 0);
    auto user = UserWithCards();
    ZRef<CUserInfo> popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup.get(), nullptr);
    ASSERT_EQ(CPaneMan::PublishedRoot()->Children().back().get(), bar) << "the bar above the popup";
    EXPECT_TRUE(IsUserInfoOnTop());
    EXPECT_EQ(OpenUserInfoPopup(*user), nullptr);
    popup->Close();
    EXPECT_FALSE(IsUserInfoOnTop());
}

// The popup opens on the formation view with the lower button under it;
// both views share the area under the profile, where the curtain's edge
// runs from the upper button's resting place down.
TEST_F(UserInfoBasicTab, ThePopupOpensOnTheFormationView)
{
    auto user = UserWithCards();
    CUserInfoBasic* basic = OpenBasicTab(*user);
    ASSERT_NE(basic, nullptr);
    CPane* upper = basic->GetChildByIndex(CUserInfoBasic::kFormationOpen);
    CPane* lower = basic->GetChildByIndex(CUserInfoBasic::kFormationClose);
    CPane* profile = basic->Profile();
    ASSERT_TRUE(upper && lower && profile && basic->Cards() && basic->Formation());
    EXPECT_EQ(basic->View(), CUserInfoBasic::kFormationView);
    EXPECT_FALSE(basic->Sliding());
    EXPECT_TRUE(basic->Formation()->IsVisible());
    EXPECT_FALSE(basic->Cards()->IsVisible());
    EXPECT_TRUE(lower->IsVisible());
    EXPECT_FALSE(upper->IsVisible());
    EXPECT_TRUE(profile->IsVisible());
    EXPECT_EQ(basic->Formation()->GetRect().top, kCurtainTopY);
    for (CPane* view : {static_cast<CPane*>(basic->Cards()), static_cast<CPane*>(basic->Formation())}) {
        const PANERECT v = view->GetRect(), p = profile->GetRect();
        const bool apart = v.right <= p.left || p.right <= v.left || v.bottom <= p.top || p.bottom <= v.top;
        EXPECT_TRUE(apart) << "a view over the profile: " << v.left << "," << v.top << "," << v.right << "," << v.bottom << " / " << p.left << "," << p.top << "," << p.right << "," << p.bottom;
    }
}

// The lower button slides the card view in: the button rises along the
// curtain and covers the formation view; the step past 1000 ms moves it
// once more, ends the slide and snaps both buttons; the upper button
// slides the formation view back. Another timer moves nothing.
TEST_F(UserInfoBasicTab, TheCurtainSlidesBetweenTheViews)
{
    auto user = UserWithCards();
    CUserInfoBasic* basic = OpenBasicTab(*user);
    ASSERT_NE(basic, nullptr);
    CPane* upper = basic->GetChildByIndex(CUserInfoBasic::kFormationOpen);
    CPane* lower = basic->GetChildByIndex(CUserInfoBasic::kFormationClose);
    CPane* cards = basic->Cards();
    PUserInfoFormation* formation = basic->Formation();
    ASSERT_TRUE(upper && lower && cards && formation);
    const int lowerHeight = lower->GetRect().bottom - lower->GetRect().top;

    Click(basic, CUserInfoBasic::kFormationClose);
    EXPECT_EQ(basic->View(), CUserInfoBasic::kCardView);
    EXPECT_TRUE(basic->Sliding());
    EXPECT_TRUE(cards->IsVisible());
    EXPECT_TRUE(formation->IsVisible());
    struct Step {
        int advance;
        int y;
    } const steps[] = {{0, 565}, {600, 56}, {200, 106}, {200, 56}};
    for (Step const& s : steps) {
        clock.Advance(s.advance);
        basic->OnTimer(kCurtainTimer, 0);
        EXPECT_EQ(lower->GetRect().top, s.y);
        EXPECT_EQ(formation->GetClip().bottom, s.y - kCurtainTopY + lowerHeight) << "the curtain follows the button";
    }
    const PANERECT before = lower->GetRect();
    basic->OnTimer(kCurtainTimer + 1, 0);
    EXPECT_EQ(lower->GetRect(), before) << "another timer";
    EXPECT_TRUE(basic->Sliding());
    clock.Advance(1);
    basic->OnTimer(kCurtainTimer, 0);
    EXPECT_FALSE(basic->Sliding());
    EXPECT_EQ(formation->GetClip().bottom, 0);
    EXPECT_EQ(upper->GetRect().top, kCurtainTopY);
    EXPECT_EQ(lower->GetRect().top, kCurtainBottomY);
    EXPECT_TRUE(upper->IsVisible());
    EXPECT_FALSE(lower->IsVisible());
    EXPECT_TRUE(cards->IsVisible());
    EXPECT_FALSE(formation->IsVisible());

    // Back: the upper button descends and uncovers the formation view.
    Click(basic, CUserInfoBasic::kFormationOpen);
    EXPECT_EQ(basic->View(), CUserInfoBasic::kFormationView);
    clock.Advance(300);
    basic->OnTimer(kCurtainTimer, 0);
    EXPECT_EQ(upper->GetRect().top, 149 + 56);  // 509 less 509 cos 45 degrees
    EXPECT_EQ(formation->GetClip().bottom, upper->GetRect().top - kCurtainTopY);
    clock.Advance(701);
    basic->OnTimer(kCurtainTimer, 0);
    EXPECT_FALSE(basic->Sliding());
    EXPECT_EQ(formation->GetClip().bottom, formation->GetRect().bottom - formation->GetRect().top);
    EXPECT_FALSE(upper->IsVisible());
    EXPECT_TRUE(lower->IsVisible());
    EXPECT_FALSE(cards->IsVisible());
    EXPECT_TRUE(formation->IsVisible());
    EXPECT_EQ(upper->GetRect().top, kCurtainTopY);
}

// The count, the face of the first card, a row's texts and the second
// page; an empty list shows 0 and leaves the face.
TEST_F(UserInfoBasicTab, TheCardViewListsTheCards)
{
    auto user = UserWithCards();
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoCard* view = dynamic_cast<CUserInfoBasic*>(popup->Page(kUserInfoBasicPage))->Cards();
    ASSERT_NE(view, nullptr);
    view->Show(1, 0);
    PUserInfoCardList2* list = view->List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Rows(), kUserCardRows);
    EXPECT_EQ(list->ItemCount(), 20);
    EXPECT_EQ(TextOf(view, kUserCardCount), u"총   20  개");
    auto* face = view->GetChild<PCardPlayer>(kUserCardFace);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Player(), 700u);
    CPane* row = list->GetChildByIndex(1);
    EXPECT_EQ(TextOf(row, kUserCardRowLevel), u"+2");
    EXPECT_EQ(TextOf(row, kUserCardRowOverall), u"11");
    EXPECT_EQ(TextOf(row, kUserCardRowTeam), u"Bravo");
    EXPECT_NE(TextOf(row, kUserCardRowName).find(u"P701"), std::u16string::npos);
    list->NextPage();
    EXPECT_TRUE(list->GetChildByIndex(2)->IsVisible());
    EXPECT_FALSE(list->GetChildByIndex(3)->IsVisible());
    EXPECT_EQ(TextOf(list->GetChildByIndex(0), kUserCardRowTeam), u"Bravo");  // player 717

    ZList<SCard> none;
    view->SetCards(none, user->players, false);
    EXPECT_EQ(TextOf(view, kUserCardCount), u"총   0  개");
    EXPECT_EQ(face->Player(), 700u);
    for (int r = 0; r < kUserCardRows; ++r)
        EXPECT_FALSE(list->GetChildByIndex(r)->IsVisible()) << r;
}

// In the full card set a card of a squad player shows two levels more.
TEST_F(UserInfoBasicTab, TheFullCardSetAddsTwoLevels)
{
    auto user = UserWithCards();
    OBMMPlayer p;
    p.playerId = 704;
    user->players.AddTail(p);
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoCard* view = dynamic_cast<CUserInfoBasic*>(popup->Page(kUserInfoBasicPage))->Cards();
    view->SetCards(user->cards, user->players, true);
    EXPECT_EQ(TextOf(view->List()->GetChildByIndex(4), kUserCardRowLevel), u"+7");
    EXPECT_EQ(TextOf(view->List()->GetChildByIndex(5), kUserCardRowLevel), u"+6");
    EXPECT_EQ(view->List()->Items()[4]->inFullSet, 1);
    EXPECT_EQ(view->List()->Items()[5]->inFullSet, 0);
}

// Level three times: descending, ascending, descending (equal levels
// reversed descending, kept ascending); level then team: team descending,
// one team's cards in the reverse of their level-descending order.
TEST_F(UserInfoBasicTab, TheColumnsSortByTheirComparators)
{
    auto user = UserWithCards();
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoCard* view = dynamic_cast<CUserInfoBasic*>(popup->Page(kUserInfoBasicPage))->Cards();
    PUserInfoCardList2* list = view->List();
    // The buttons sort the list shown.
    view->Show(1, 0);
    Click(view, kUserCardSortLevel);
    EXPECT_EQ(Players(list), (std::vector<int> {719, 709, 718, 708, 717, 707, 716, 706, 715, 705, 714, 704, 713, 703, 712,
                                                702, 711, 701, 710, 700}));
    Click(view, kUserCardSortLevel);
    // Equal levels keep the order the descending pass left them in.
    EXPECT_EQ(Players(list), (std::vector<int> {710, 700, 711, 701, 712, 702, 713, 703, 714, 704, 715, 705, 716, 706, 717,
                                                707, 718, 708, 719, 709}));
    Click(view, kUserCardSortLevel);
    EXPECT_EQ(Levels(list), (std::vector<int> {9, 9, 8, 8, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0}));
    EXPECT_EQ(list->Comparators().size(), 1u);

    Click(view, kUserCardSortTeam);
    ASSERT_EQ(list->Comparators().size(), 2u);
    // Bravo (odd players) before Alpha; within a team levels ascend.
    EXPECT_EQ(Players(list), (std::vector<int> {701, 711, 703, 713, 705, 715, 707, 717, 709, 719, 700, 710, 702, 712, 704,
                                                714, 706, 716, 708, 718}));
    EXPECT_EQ(TextOf(list->GetChildByIndex(0), kUserCardRowTeam), u"Bravo");
    EXPECT_EQ(TextOf(list->GetChildByIndex(10), kUserCardRowTeam), u"Alpha");
}

// A double click opens the detail graph of the row's card on its page;
// selecting a row shows its card on the face.
TEST_F(UserInfoBasicTab, ARowOpensTheDetailGraphAndShowsItsFace)
{
    auto user = UserWithCards();
    CUserInfo* popup = OpenUserInfoPopup(*user);
    ASSERT_NE(popup, nullptr);
    PUserInfoCard* view = dynamic_cast<CUserInfoBasic*>(popup->Page(kUserInfoBasicPage))->Cards();
    PUserInfoCardList2* list = view->List();
    std::vector<std::vector<std::int64_t>> asked;
    RegisterDialogOpener("CPlayerDetailGraphDlg", [&](SDialogRequest const& r) { asked.push_back(r.values); });
    list->NextPage();
    ZRef<CPaneID> row = CPaneID::Make({1, 0});
    EXPECT_EQ(list->OnChildDblClicked(row.get(), 0), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::vector<std::int64_t> {718, 8, 0}));
    ZRef<CPaneID> empty = CPaneID::Make({5, 0});
    list->OnChildDblClicked(empty.get(), 0);
    EXPECT_EQ(asked.size(), 1u) << "no card on that row";

    list->SelectItem(2, 1, 0);
    EXPECT_EQ(view->GetChild<PCardPlayer>(kUserCardFace)->Player(), 719u);
}

// ------------------------------------------------------------ message 43

// A body of 43 packed by Python's struct apart from the client: a current
// record with three ratings (formation 3 twice: the second updates the
// same entry) and a past record whose bytes 0-3 and 40-59 are not zero.
TEST(UserInfoLeagueRecords, APythonStructBodyOf43)
{
    const std::string script =
        "import struct,sys\n"
        "cur=struct.pack('<HHHIIfffHfiB',3,1,2,10,6,8.5,7.0,42.0,6,50.0,4,3)+struct.pack('<3f',6.0,7.5,8.5)\n"
        "cur2=struct.pack('<HHHIIfffHfiB',4,0,0,9,1,9.0,8.0,32.0,4,100.0,8,1)+struct.pack('<f',9.0)\n"
        "past=bytearray(b'\\xee'*72)\n"
        "struct.pack_into('<HHHIIfffHfi',past,4,10,5,7,31,25,8.0,6.0,132.0,22,45.45,6)\n"
        "struct.pack_into('<fII',past,60,33.5,2,6)\n"
        "body=struct.pack('<IIH',2002,5002,2)+struct.pack('<H',3)+cur+struct.pack('<H',3)+cur2\n"
        "body+=struct.pack('<HH',1,9)+bytes(past)\n"
        "sys.stdout.write(body.hex())\n";
    int status = -1;
    const std::string hex = CommandOutput("python3 -c \"" + script + "\"", &status);
    ASSERT_EQ(status, 0);
    CSendPacket out(kLeagueFormationRecordsReply);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.WriteU8(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    CInPacket in(out);
    in.ReadU16();
    EXPECT_EQ(in.ReadU32(), 2002u);
    EXPECT_EQ(in.ReadU32(), 5002u);
    ZMap<std::int16_t, OBFormationLeagueRecord, std::int16_t> current;
    ZMap<std::int16_t, OBFormationPastLeagueRecord, std::int16_t> past;
    ReadFormationLeagueRecords(in, current, past);
    EXPECT_EQ(current.GetCount(), 1);
    OBFormationLeagueRecord const* c = current.Lookup(3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->wins, 4) << "the second entry of formation 3 updated the first";
    EXPECT_EQ(c->goalsFor, 9u);
    EXPECT_FLOAT_EQ(c->winRate, 100.0f);
    ASSERT_EQ(c->recent.GetCount(), 1);
    EXPECT_FLOAT_EQ(*c->recent.GetHeadPosition(), 9.0f);
    OBFormationPastLeagueRecord const* p = past.Lookup(9);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->wins, 10);
    EXPECT_EQ(p->draws, 5);
    EXPECT_EQ(p->losses, 7);
    EXPECT_EQ(p->goalsFor, 31u);
    EXPECT_EQ(p->goalsAgainst, 25u);
    EXPECT_FLOAT_EQ(p->best, 8.0f);
    EXPECT_FLOAT_EQ(p->average, 6.0f);
    EXPECT_FLOAT_EQ(p->sum, 132.0f);
    EXPECT_EQ(p->games, 22);
    EXPECT_FLOAT_EQ(p->winRate, 45.45f);
    EXPECT_EQ(p->goalDifference, 6);
    EXPECT_EQ(p->recent.GetCount(), 0) << "bytes 40-59 carry no recent values";
    EXPECT_FLOAT_EQ(p->markedRate, 33.5f);
    EXPECT_EQ(p->markedSeasons, 2u);
    EXPECT_EQ(p->seasons, 6u);
}
