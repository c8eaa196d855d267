// The user information popup's co-op page: which matches are won, the
// level rates and their bands, the history's runs (last first, cleared
// runs, the games the table lacks), opening and closing runs, and the
// page's empty state.
#include "client/screens/coop/userinfocoop.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds one match record at the byte offsets the tests expect ReadCoopMatch to read: header
// people at 1, five 32-bit numbers from 2 to 21, row people at 22 and the rating at 23 to 26. The
// row count is one more than the header count, so a reader that mixes up the two bytes fails.
SCoopInstanceGameResult::SEntry Entry(std::int32_t own, std::int32_t opp, std::int32_t ownPen = 0,
                                      std::int32_t oppPen = 0, std::uint8_t people = 3)
{
    SCoopInstanceGameResult::SEntry e;
    // The numbers start at offset 2 and so are not aligned to four bytes; memcpy writes them
    // without a misaligned store.
    const auto put = [&e](int at, std::int32_t v) { std::memcpy(e.bytes + at, &v, 4); };
    e.bytes[1] = people;
    put(2, 21);
    put(6, own);
    put(10, opp);
    put(14, ownPen);
    put(18, oppPen);
    e.bytes[22] = static_cast<std::uint8_t>(people + 1);
    const float rating = 7.5f;
    std::memcpy(e.bytes + 23, &rating, 4);
    return e;
}

// The entries keep the order they are given in; the tests rely on it when they check an opened
// run's rows by index.
SCoopInstanceGameResult CoopRun(std::uint8_t game, std::uint32_t value, std::vector<SCoopInstanceGameResult::SEntry> entries)
{
    SCoopInstanceGameResult r;
    r.b = game;
    r.c = value;
    for (auto const& e : entries)
        r.entries.AddTail(e);
    return r;
}

// Games 1 and 2 of three matches, game 3 of none; 9 is not in the table.
std::optional<SCoopGameInfo> Games(std::uint8_t game)
{
    // Both games need three matches but differ in level, 2 and 4, so a header shows which table
    // row it was filled from.
    if (game == 1 || game == 2)
        return SCoopGameInfo {game == 1 ? 2 : 4, 3};
    if (game == 3)
        return SCoopGameInfo {0, 0};
    // An empty result marks an unknown game. A level of 0 does not, as game 3 is a valid row with
    // level 0 and target 0.
    return std::nullopt;
}

class CCoopPageHost : public TPartedInitPane<CUserinfoCoop> {
public:
    CCoopPageHost() : TPartedInitPane(u"xml\\_userinfocoop.xml", 2) {}
};

} // namespace

// The cases that need the penalties are the level scores: 2:2 with 4:3 is won, 2:2 with 3:4 is
// lost, and 0:0 without penalties is won because 0 is at least 0.
TEST(UserInfoCoopRules, WhichMatchesAreWon)
{
    struct Case {
        std::int32_t own, opp, ownPen, oppPen;
        bool won;
    };
    for (Case c : {Case {3, 1, 0, 0, true}, Case {1, 3, 0, 0, false}, Case {2, 2, 4, 3, true}, Case {2, 2, 3, 4, false},
                   Case {0, 0, 0, 0, true}}) {
        EXPECT_EQ(ReadCoopMatch(Entry(c.own, c.opp, c.ownPen, c.oppPen)).Won(), c.won)
            << c.own << ":" << c.opp << " (" << c.ownPen << ":" << c.oppPen << ")";
    }
    const SCoopMatch m = ReadCoopMatch(Entry(2, 1, 0, 0, 4));
    EXPECT_EQ(m.opponentTeam, 21);
    EXPECT_EQ(m.headerPeople, 4);
    EXPECT_EQ(m.rowPeople, 5);
    EXPECT_FLOAT_EQ(m.rating, 7.5f);
}

// Each band includes its lower bound, so cases sit on both sides of the limits: 24 gives band 3
// but 25 gives 2, 49 gives 2 but 50 gives 1, 74 gives 1 but 75 gives 0. Nothing played must give 0
// percent without dividing by zero, and 1 of 3 gives 33 without its fraction.
TEST(UserInfoCoopRules, LevelRatesAndTheirBands)
{
    struct Case {
        std::uint32_t played, won;
        int percent, band;
    };
    for (Case c : {Case {0, 0, 0, 3}, Case {4, 3, 75, 0}, Case {3, 1, 33, 2}, Case {2, 1, 50, 1}, Case {100, 24, 24, 3},
                   Case {100, 25, 25, 2}, Case {100, 49, 49, 2}, Case {100, 74, 74, 1}}) {
        EXPECT_EQ(CoopRatePercent(c.played, c.won), c.percent) << c.won << "/" << c.played;
        EXPECT_EQ(CoopRateBand(c.percent), c.band) << c.percent;
    }
}

// Four of the five runs become headers, in the reverse of the order added: 500, 400, 300, 100. Run
// 200 drops out because Games has no row for game 9.
TEST(UserInfoCoopRules, TheHistorysRuns)
{
    ZList<SCoopInstanceGameResult> career;
    career.AddTail(CoopRun(1, 100, {Entry(2, 0), Entry(1, 0), Entry(3, 1)}));      // cleared
    career.AddTail(CoopRun(9, 200, {Entry(2, 0)}));                               // not in the table
    career.AddTail(CoopRun(2, 300, {Entry(2, 0), Entry(1, 0)}));                  // too few matches
    career.AddTail(CoopRun(1, 400, {Entry(2, 0), Entry(0, 1, 0, 0, 6), Entry(3, 0)})); // lost the second
    career.AddTail(CoopRun(3, 500, {}));                                          // a target of 0
    std::vector<ZRef<SCategoryInfo>> h = BuildCoopHeaders(career, Games);
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0]->runValue, 500) << "the last run first";
    EXPECT_EQ(h[0]->won, 1) << "no matches against a target of 0";
    EXPECT_EQ(h[1]->runValue, 400);
    EXPECT_EQ(h[1]->won, 0);
    // The lost second match carries 6 people where its neighbours carry 3, so a 6 here shows that
    // the check ends at the first lost match and the header keeps that match's count.
    EXPECT_EQ(h[1]->headerPeople, 6) << "the people of the match the test stopped at";
    EXPECT_EQ(h[2]->runValue, 300);
    EXPECT_EQ(h[2]->won, 0) << "all won but fewer than the game's three";
    EXPECT_EQ(h[2]->level, 4);
    EXPECT_EQ(h[3]->runValue, 100);
    EXPECT_EQ(h[3]->won, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(h[i]->headerRow, i);
    EXPECT_TRUE(BuildCoopHeaders(career, nullptr).empty()) << "without a table every run is left out";
}

// The headers keep their open state and row number between calls, so the steps build on each
// other. The run added last, with two matches, is header 0; the three-match run is header 1.
TEST(UserInfoCoopRules, OpeningAndClosingRuns)
{
    ZList<SCoopInstanceGameResult> career;
    career.AddTail(CoopRun(1, 100, {Entry(2, 0), Entry(1, 1, 4, 3), Entry(0, 3)}));
    career.AddTail(CoopRun(2, 300, {Entry(2, 0), Entry(1, 0)}));
    std::vector<ZRef<SCategoryInfo>> h = BuildCoopHeaders(career, Games);
    std::vector<ZRef<SCategoryInfo>> rows = ExpandCoopRun(h, 0, true);
    ASSERT_EQ(rows.size(), 5u) << "the open run's two matches and its summary, then the other header";
    EXPECT_EQ(rows[0]->rowKind, SCategoryInfo::kExpanded);
    EXPECT_EQ(rows[1]->rowKind, SCategoryInfo::kMatch);
    EXPECT_EQ(rows[1]->parity, 0);
    EXPECT_EQ(rows[2]->parity, 1);
    EXPECT_EQ(rows[3]->rowKind, SCategoryInfo::kSummary);
    EXPECT_EQ(rows[3]->ownTotal, 3);
    EXPECT_EQ(rows[3]->opponentTotal, 0);
    EXPECT_EQ(rows[4]->headerRow, 4) << "moved by two matches and the summary";
    // The second header is addressed by its present row, 4, and not by its index, 1. Opening it
    // adds three matches and a summary, 5 + 4 = 9 rows, with the matches at rows 5 to 7.
    rows = ExpandCoopRun(h, 4, true);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[5]->rowKind, SCategoryInfo::kMatch);
    EXPECT_EQ(rows[6]->rowKind, SCategoryInfo::kTiedMatch);
    EXPECT_EQ(rows[6]->won, 1) << "penalties 4:3";
    EXPECT_EQ(rows[7]->won, 0);
    // Closing the first run takes out its two matches and summary, 9 - 3 = 6 rows, and must leave
    // the second run open.
    rows = ExpandCoopRun(h, 0, false);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1]->headerRow, 1) << "back by three";
    EXPECT_EQ(rows[1]->rowKind, SCategoryInfo::kExpanded);
}

class UserInfoCoop : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // The lookup is not owned by the page but shared, so it is set before any history is
        // filled and reset in TearDown; otherwise tests that run later would still read this
        // table.
        SetCoopGameLookup(Games);
        page = new CCoopPageHost();
        ASSERT_TRUE(page->Create());
    }
    void TearDown() override
    {
        SetCoopGameLookup(nullptr);
        // Drops the page before the base suite tears down, so that it does not outlive what that
        // suite has set up.
        page = nullptr;
        LobbySuite::TearDown();
    }
    ZRef<CCoopPageHost> page;
};

// The counters say 4 played and 3 won, yet coopResults is empty, and the runs decide: the level
// texts show dashes instead of 75 percent and the band image stays hidden.
TEST_F(UserInfoCoop, AUserWithoutRunsGetsTheEmptyState)
{
    EXPECT_EQ(page->SetCoopRecord(nullptr), 0);
    SUserInfoResult user;
    const std::u16string nick = u"<이감독>";
    for (std::size_t i = 0; i < nick.size(); ++i) {
        // The nickname lies in the profile block from byte 4 on, two bytes per UTF-16 unit with
        // the low byte first.
        user.profile.block[4 + 2 * i] = static_cast<std::uint8_t>(nick[i]);
        user.profile.block[5 + 2 * i] = static_cast<std::uint8_t>(nick[i] >> 8);
    }
    user.coopPairs[0][0] = 4;
    user.coopPairs[0][1] = 3;
    EXPECT_EQ(page->SetCoopRecord(&user), 1);
    EXPECT_EQ(ChildText(page.get(), CUserinfoCoop::kHeader), u"<이감독>님의 이전 기록") << "the name escaped";
    EXPECT_TRUE(page->GetChildByIndex(CUserinfoCoop::kEmptyImage)->IsVisible());
    EXPECT_TRUE(page->GetChildByIndex(CUserinfoCoop::kEmptyText)->IsVisible());
    CPane* levels = page->GetChildByIndex(CUserinfoCoop::kLevels);
    EXPECT_EQ(ChildText(levels, 13), u"      -");
    EXPECT_EQ(ChildText(levels, 5), u"-");
    EXPECT_FALSE(levels->GetChildByIndex(17)->IsVisible());
}

// Pair i holds the played and won counts of level i and feeds texts 5 + i, 9 + i and 13 + i and
// image 17 + i. Level 2 with 1 of 3 won therefore shows in text 15 and image 19.
TEST_F(UserInfoCoop, RunsFillTheLevelsAndTheHistory)
{
    SUserInfoResult user;
    user.coopPairs[0][0] = 4;
    user.coopPairs[0][1] = 3;
    user.coopPairs[2][0] = 3;
    user.coopPairs[2][1] = 1;
    for (std::uint32_t v = 1; v <= 4; ++v)
        user.coopResults.AddTail(CoopRun(1, v, {Entry(2, 0), Entry(1, 0), Entry(3, 1)}));
    page->SetCoopRecord(&user);
    EXPECT_FALSE(page->GetChildByIndex(CUserinfoCoop::kEmptyImage)->IsVisible());
    CPane* levels = page->GetChildByIndex(CUserinfoCoop::kLevels);
    EXPECT_EQ(ChildText(levels, 13), u"(75%)");
    EXPECT_EQ(ChildText(levels, 9), u"3");
    EXPECT_EQ(ChildText(levels, 5), u"4");
    EXPECT_EQ(ChildText(levels, 15), u"(33%)");
    EXPECT_EQ(dynamic_cast<CImgCtrl*>(levels->GetChildByIndex(17))->GetState(), 0);
    EXPECT_EQ(dynamic_cast<CImgCtrl*>(levels->GetChildByIndex(19))->GetState(), 2);
    auto* history = page->GetChild<CCooppaneRecordhistory>(CUserinfoCoop::kHistory);
    ASSERT_NE(history, nullptr);
    CCooppaneRecordhistorylist* list = history->List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ItemCount(), 4 + 4) << "the first run open: three matches and its summary";
    CPane* first = list->GetChildByIndex(0);
    EXPECT_TRUE(first->GetChildByIndex(CCooppaneRecordhistorylistitem::kOpen)->IsVisible());
    EXPECT_FALSE(first->GetChildByIndex(CCooppaneRecordhistorylistitem::kClose)->IsVisible());
    CPane* match = list->GetChildByIndex(1)->GetChildByIndex(CCooppaneRecordhistorylistitem::kScore);
    EXPECT_TRUE(match->IsVisible());
    EXPECT_EQ(ChildText(match, 3), u"2 : 0  승");
    EXPECT_EQ(ChildText(match, 4), u"7.5");
    EXPECT_EQ(ChildText(match, 5), u"4 명");
    // The opponent's crest: a 36-pixel square at (26, 2).
    IOBPaneLayer* crest = match->GetChildByIndex(1)->GetLayer();
    ASSERT_NE(crest, nullptr);
    EXPECT_EQ(crest->GetPosVec()->GetLocalX(), 26);
    EXPECT_EQ(crest->GetPosVec()->GetLocalY(), 2);
    EXPECT_EQ(crest->GetWidth(), 36);
    EXPECT_EQ(crest->GetHeight(), 36);
    CPane* summary = list->GetChildByIndex(4)->GetChildByIndex(CCooppaneRecordhistorylistitem::kResult);
    // The summary adds up the run's three matches: 2 + 1 + 3 = 6 own goals and 0 + 0 + 1 = 1
    // against.
    EXPECT_EQ(ChildText(summary, 3), u"6");
    EXPECT_EQ(ChildText(summary, 4), u"1");

    // The last run's header is row 7; opening it scrolls its summary onto
    // the page's tenth row.
    ZRef<CPaneID> open = CPaneID::Make({7, CCooppaneRecordhistorylistitem::kClose, 0});
    EXPECT_EQ(list->OnChildBtnClicked(open.get(), 0), 1);
    EXPECT_EQ(list->ItemCount(), 12);
    // The summary is now row 11, the last of twelve. A top of 2 puts rows 2 to 11 on the page.
    EXPECT_EQ(list->Top(), 7 + 3 + 2 - 10);
    ZRef<CPaneID> up = CPaneID::Make({CCooppaneRecordhistory::kUp});
    history->OnChildBtnClicked(up.get(), 0);
    EXPECT_EQ(list->Top(), 1);
    // The first of these two clicks goes from 1 to 0; the second would reach -1 and must leave the
    // top at 0.
    history->OnChildBtnClicked(up.get(), 0);
    history->OnChildBtnClicked(up.get(), 0);
    EXPECT_EQ(list->Top(), 0) << "held at the top";
}
