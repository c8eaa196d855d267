// The notice items over a fake host: which items exist in which order,
// their texts and their "Go" actions.
#include "client/ui/notice/noticeitems.h"

#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string S(const ZXStringW& z) { return std::u16string(z.c_str(), static_cast<size_t>(z.GetLength())); }
bool Has(const ZXStringW& text, const std::u16string& part) { return S(text).find(part) != std::u16string::npos; }

struct Host : INoticeHost {
    bool pcRoom = false, booster = false;
    int lineup = 1;
    std::vector<SNoticePlayer> team;
    bool league = true;
    int matchDay = 3;
    std::uint8_t evaluation[5] = {};
    bool hasEvaluation = true;
    std::vector<SFreeAgent> agents;
    bool daily = false;
    std::uint32_t nextRandom = 0;
    std::optional<SNextMatch> next;
    ENoticeScreen screen = ENoticeScreen::Other;
    std::vector<std::string> actions;
    std::vector<std::uint8_t> sent;
    std::uint16_t reply = 0;

    Host() { SetNoticeHost(this); }
    ~Host() override { SetNoticeHost(nullptr); }
    bool IsPCRoom() override { return pcRoom; }
    int pcRoomKind = 1;
    bool korea = true;
    std::int32_t pcRoomSeconds = 0;
    int PCRoomKind() override { return pcRoomKind; }
    ZXStringW PCRoomBenefitText() override { return ZXStringW(u"BENEFITS"); }
    bool IsKorea() override { return korea; }
    std::int32_t PCRoomSecondsLeft() override { return pcRoomSeconds; }
    bool IsBoosterActive() override { return booster; }
    int ValidateLineup() override { return lineup; }
    std::vector<SNoticePlayer> MatchTeam() override { return team; }
    bool HasLeagueContext() override { return league; }
    bool IsSeasonOver() override { return false; }
    int CurrentMatchDay() override { return matchDay; }
    const std::uint8_t* RelativeEvaluation() override { return hasEvaluation ? evaluation : nullptr; }
    std::vector<SFreeAgent> FreeAgents() override { return agents; }
    ZXStringW PositionName(int code) override { return ZXStringW::Formatted(u"P%d", code); }
    ZXStringW PlayerDisplayName(std::uint32_t id) override { return id == 0 ? ZXStringW() : ZXStringW::Formatted(u"N%d", static_cast<int>(id)); }
    std::optional<SNextMatch> NextMatch() override { return next; }
    bool HasDailyQuests() override { return daily; }
    std::int32_t dailyLP = 0;
    std::vector<SNoticeDailyQuest> dailyQuests;
    int currentDaily = 0;
    std::int32_t DailyQuestLP() override { return dailyLP; }
    std::vector<SNoticeDailyQuest> DailyQuests() override { return dailyQuests; }
    int CurrentDailyQuest() override { return currentDaily; }
    std::uint32_t Random(std::uint32_t range) override { return nextRandom % range; }
    ENoticeScreen MainScreen() override { return screen; }
    void SwitchToTrade() override { actions.push_back("trade"); }
    void OpenLeagueFormation() override { actions.push_back("formation"); }
    void ShowMessage(const ZXStringW&, int buttons) override { actions.push_back("message " + std::to_string(buttons)); }
    void OpenLeagueRecord(int tab) override { actions.push_back("record " + std::to_string(tab)); }
    void Send(CPane*, CSendPacket& p, std::uint16_t r) override
    {
        sent.assign(p.GetPayload(), p.GetPayload() + p.GetLength());
        reply = r;
    }
};

std::vector<int> Kinds()
{
    std::vector<int> k;
    for (const ZRef<CNoticeItemBase>& item : GetNoticeItems())
        k.push_back(item->kind);
    return k;
}

SNoticePlayer Player(std::uint32_t id)
{
    SNoticePlayer p;
    p.playerId = id;
    p.slotCode = 5;
    p.nameWithIcon = ZXStringW::Formatted(u"P%d", static_cast<int>(id));
    return p;
}

} // namespace

TEST(notices_Build, ACleanSquadGetsExactlyNextMatchAndUniformCards)
{
    Host h;
    h.team = {Player(1), Player(2)};
    BuildNoticeItems();
    EXPECT_EQ(Kinds(), (std::vector<int> {11, 12}));
    EXPECT_EQ(GetNoticeItemAt(2), nullptr);
    EXPECT_EQ(GetNoticeItemAt(-1), nullptr);
    ASSERT_NE(GetNoticeItemAt(1), nullptr);
    EXPECT_EQ(GetNoticeItemAt(1)->kind, 12);
}

TEST(notices_Build, LineupResultsAndTheFullOrder)
{
    const struct {
        int result;
        std::vector<int> kinds;
    } cases[] = {
        {-6, {12}}, {-5, {4, 12}}, {-4, {6, 12}}, {-3, {5, 12}}, {-2, {3, 12}}, {-1, {2, 12}}, {0, {12}}, {2, {12}},
    };
    for (const auto& c : cases) {
        Host h;
        h.lineup = c.result;
        BuildNoticeItems();
        EXPECT_EQ(Kinds(), c.kinds) << c.result;
    }

    Host h;
    h.pcRoom = h.booster = true;
    SNoticePlayer hurt = Player(1), ending = Player(2), points = Player(3);
    hurt.injuries = 1;
    ending.matchesLeft = 10;
    points.statPoints = 3;
    h.team = {hurt, ending, points};
    h.evaluation[0] = 34;
    h.agents = {{7, 1600, 3}};
    h.daily = true;
    h.nextRandom = 9;
    BuildNoticeItems();
    EXPECT_EQ(Kinds(), (std::vector<int> {0, 1, 11, 7, 8, 16, 9, 10, 12, 15}));
    EXPECT_EQ(GetNoticeItemAt(2)->tip, 2); // 9 mod 7
    EXPECT_EQ(GetNoticeItemAt(8)->tip, 0); // 9 mod 3

    // Free agents need a match day; the booster needs the PC room.
    h.matchDay = 0;
    h.pcRoom = false;
    BuildNoticeItems();
    EXPECT_EQ(Kinds(), (std::vector<int> {11, 7, 8, 16, 9, 12, 15}));
}

TEST(notices_Rules, PlayerConditionsAtTheirLimits)
{
    SNoticePlayer p = Player(1);
    p.matchesLeft = 10;
    EXPECT_TRUE(IsContractEnding(p));
    p.matchesLeft = 11;
    EXPECT_FALSE(IsContractEnding(p));
    p.statPoints = 2;
    EXPECT_FALSE(HasStatPointsLeft(p));
    p.statPoints = 3;
    EXPECT_TRUE(HasStatPointsLeft(p));
    p.fatigue = 79;
    EXPECT_FALSE(IsPlayerUnavailable(p));
    p.fatigue = 80;
    EXPECT_TRUE(IsPlayerUnavailable(p));
    p.fatigue = 0;
    p.warnings = 2;
    EXPECT_TRUE(IsPlayerUnavailable(p));
    EXPECT_FALSE(IsKeeperUnavailable(p));
    p.positionGroup = 0;
    EXPECT_TRUE(IsKeeperUnavailable(p));
    p.warnings = 0;
    p.slotCode = 36;
    p.injuries = 1;
    EXPECT_FALSE(IsPlayerInjured(p)); // a locked player counts as no injury
    EXPECT_TRUE(IsPlayerUnavailable(p));
    p.slotCode = 37;
    EXPECT_TRUE(IsPlayerInjured(p));
}

TEST(notices_Evaluation, BytesGiveGradeAndDirection)
{
    Host h;
    h.evaluation[0] = 34; // league win rate: B to S, up
    h.evaluation[1] = 43; // goals: S to A, down
    h.evaluation[2] = 5;  // no previous grade
    h.evaluation[3] = 44; // unchanged
    h.evaluation[4] = 0;
    const std::vector<ZXStringW> lines = BuildRelativeRankLines(kNoticeBlue);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(S(lines[0]), u"<font color='blue'>리그 승률 평가</font>가 <font color='blue'> S</font>로 올라갔습니다.");
    EXPECT_EQ(S(lines[1]), u"<font color='blue'>팀 득점 평가</font>가 <font color='blue'> A</font>로 내려갔습니다.");

    BuildNoticeItems();
    CNoticeItemBase* rank = GetNoticeItemAt(1);
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->kind, 16);
    EXPECT_EQ(S(rank->GetTitle(kNoticeBlue)), u"<font color = 'blue'>리그 상대 평가</font>에 변동이 생겼습니다.");
    EXPECT_TRUE(Has(rank->GetDescription(kNoticeWhite), u"<font color='white'> A</font>로 내려갔습니다.\n\n상대평가는"));
    rank->OnGo(nullptr);
    EXPECT_EQ(h.actions, (std::vector<std::string> {"record 2"}));

    h.evaluation[1] = 44;
    EXPECT_EQ(S(rank->GetTitle(kNoticeBlue)), S(BuildRelativeRankLines(kNoticeBlue)[0])); // one line is the title
    h.hasEvaluation = false;
    EXPECT_TRUE(BuildRelativeRankLines(kNoticeBlue).empty());
    EXPECT_EQ(S(rank->GetTitle(kNoticeBlue)), u"");
}

// Today's quests: the set's LP in the title; a line a listed quest,
// numbered by its place in the set, done before the current one, the
// current one in the colour, its rewards joined.
TEST(notices_Texts, TheDailyQuestsTitleAndLines)
{
    Host h;
    h.daily = true;
    h.dailyLP = 21300;
    h.currentDaily = 2;
    SNoticeDailyQuest first {true, ZXStringW(u"첫 경기"), 100, 50, ZXStringW()};
    SNoticeDailyQuest hidden {false, ZXStringW(u"숨은 퀘스트"), 200, 0, ZXStringW()};
    SNoticeDailyQuest third {true, ZXStringW(u"골 잔치"), 1000, 0, ZXStringW(u"구급상자")};
    SNoticeDailyQuest last {true, ZXStringW(u"대기록"), 0, 0, ZXStringW()};
    h.dailyQuests = {first, hidden, third, last};
    BuildNoticeItems();
    CNoticeItemBase* daily = GetNoticeItemAt(static_cast<int>(GetNoticeItems().GetCount()) - 1);
    ASSERT_EQ(daily->kind, 15);
    EXPECT_EQ(S(daily->GetTitle(kNoticeBlue)),
              u"오늘의 퀘스트를 모두 진행하고<font color='blue'> 21,300 LP </font>를 받으세요.");
    EXPECT_EQ(S(daily->GetDescription(kNoticeBlue)),
              u"오늘의 퀘스트를 진행하세요~!!\n\n"
              u"1. [완료] 첫 경기 (100 LP + 50 GP)\n"
              u"<font color='blue'>3. [진행중] 골 잔치 (1,000 LP + 구급상자)</font>\n"
              u"4.  대기록 \n"
              u"\n(진행중인 퀘스트를 완료하면 다음 퀘스트를 진행할 수 있습니다.)");
    h.dailyLP = 0;
    EXPECT_TRUE(Has(daily->GetTitle(kNoticeBlue), u"> 0 LP </font>")) << "no set: 0";
}

TEST(notices_Texts, ListsOfPlayersAndFreeAgents)
{
    Host h;
    SNoticePlayer a = Player(1), b = Player(2), c = Player(3), lost = Player(4);
    a.matchesLeft = 10;
    b.matchesLeft = 11;
    c.matchesLeft = 3;
    lost.matchesLeft = 1;
    lost.nameWithIcon = ZXStringW();
    h.team = {a, b, c, lost, Player(5)};
    h.team[4].matchesLeft = 2;
    BuildNoticeItems();
    CNoticeItemBase* contracts = GetNoticeItemAt(1);
    ASSERT_EQ(contracts->kind, 8);
    EXPECT_EQ(S(contracts->GetDescription(kNoticeBlue)),
              u"팀관리에서 계약기간이 곧 만료되는 선수들을 재계약해 주세요.\n\n"
              u"<font color='blue'>P1 (남은경기:10)</font>\n<font color='blue'>P3 (남은경기:03)</font>\n");

    // Below 1500 only three are listed; 1500 and above all of them.
    Host low;
    for (int i = 0; i < 10; ++i)
        low.agents.push_back({static_cast<std::uint32_t>(10 + i), 1000 + i, 2});
    BuildNoticeItems();
    CNoticeItemBase* market = GetNoticeItemAt(1);
    ASSERT_EQ(market->kind, 10);
    const std::u16string d = S(market->GetDescription(kNoticeBlue));
    EXPECT_NE(d.find(u"(P2)  N19 (1009)"), std::u16string::npos);
    EXPECT_NE(d.find(u"N17 (1007)"), std::u16string::npos);
    EXPECT_EQ(d.find(u"N16"), std::u16string::npos);
    low.agents.clear();
    for (int i = 0; i < 5; ++i)
        low.agents.push_back({static_cast<std::uint32_t>(20 + i), 1500 + i, 2});
    low.agents.push_back({30, 1499, 2});
    const std::u16string five = S(market->GetDescription(kNoticeBlue));
    int lines = 0;
    for (size_t at = five.find(u"</font>\n"); at != std::u16string::npos; at = five.find(u"</font>\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(five.find(u"N30"), std::u16string::npos);
    market->OnGo(nullptr);
    EXPECT_EQ(low.actions, (std::vector<std::string> {"trade"}));
}

TEST(notices_Go, NextMatchSends84AwaitingReply78)
{
    Host h;
    SNextMatch m;
    m.kind = 0;
    m.a = 3;
    m.b = 4;
    m.c = 5;
    m.opponentName = u"Rivals";
    m.hasStanding = true;
    m.rank = 2;
    m.wins = 3;
    m.draws = 1;
    m.losses = 2;
    h.next = m;
    h.nextRandom = 6;
    BuildNoticeItems();
    CNoticeItemBase* next = GetNoticeItemAt(0);
    ASSERT_EQ(next->kind, 11);
    const ZXStringW d = next->GetDescription(kNoticeWhite);
    EXPECT_TRUE(Has(d, u"<font color='white'> Rivals</font>(2위 10점 <font color='white'> 3-1-2</font>) 입니다.\n\n\n경기 후 받은 선수 경험치로"));
    int pane = 0;
    next->OnGo(reinterpret_cast<CPane*>(&pane));
    EXPECT_EQ(h.reply, 78);
    EXPECT_EQ(h.sent, (std::vector<std::uint8_t> {84, 0, 3, 0, 4, 0, 5, 0, 0}));

    // No pane, or a negative first value: nothing is sent.
    h.sent.clear();
    next->OnGo(nullptr);
    h.next->a = -1;
    next->OnGo(reinterpret_cast<CPane*>(&pane));
    EXPECT_TRUE(h.sent.empty());
    // No schedule entry: the tip alone.
    h.next.reset();
    EXPECT_EQ(S(next->GetDescription(kNoticeWhite)).substr(0, 3), u"\n\n\n");
}

TEST(notices_Go, LineupNoticesByMainScreen)
{
    Host h;
    h.lineup = -1;
    BuildNoticeItems();
    CNoticeItemBase* under = GetNoticeItemAt(0);
    ASSERT_EQ(under->kind, 2);
    EXPECT_TRUE(under->HasGoButton());
    EXPECT_EQ(S(under->GetTitle(kNoticeRed)), u"<font color='red'>다음 경기를 진행할 수 없습니다!!</font>");
    under->OnGo(nullptr);
    h.screen = ENoticeScreen::LeaguePlay;
    under->OnGo(nullptr);
    h.screen = ENoticeScreen::ChampionsLobby;
    under->OnGo(nullptr);
    EXPECT_EQ(h.actions, (std::vector<std::string> {"trade", "message 3"}));

    h.pcRoom = true;
    BuildNoticeItems();
    EXPECT_FALSE(GetNoticeItemAt(0)->HasGoButton());
}

// The PC-room notice: the normal benefits text in Korea (with the time
// left), the bonus table's text of the room's grade in a region of kind 2.
TEST(notices_Texts, PCRoomBenefitsByRegionKind)
{
    Host h;
    h.pcRoom = true;
    h.pcRoomSeconds = 2 * 3600 + 5 * 60 + 9;
    BuildNoticeItems();
    CNoticeItemBase* pc = GetNoticeItemAt(0);
    ASSERT_EQ(pc->kind, 0);
    EXPECT_TRUE(Has(pc->GetDescription(kNoticeWhite), u"하루 5개 지급"));
    EXPECT_TRUE(Has(pc->GetDescription(kNoticeWhite), u"\n2시간 5분 남음"));
    h.korea = false;
    h.pcRoomKind = 2;
    EXPECT_EQ(S(pc->GetDescription(kNoticeWhite)), u"BENEFITS") << "the time is told in Korea only";
    h.pcRoomKind = 0;
    EXPECT_TRUE(Has(pc->GetDescription(kNoticeWhite), u"하루 5개 지급"));
}

TEST(notices_Auction, BidAndSaleLists)
{
    Host h;
    SAuctionResults& r = GetAuctionResults();
    r.bids = {{0, true, 2, 5, 12000, false}, {1, false, 0, 6, 10, false}};
    r.sales = {{0, false, 0, 7, 0, false}};
    h.nextRandom = 1;
    BuildNoticeItems();
    CNoticeItemBase* cards = GetNoticeItemAt(1);
    ASSERT_EQ(cards->kind, 12);
    EXPECT_EQ(S(cards->GetDescription(kNoticeBlue)),
              u"유니폼 카드는 선수의 능력치를 높여 줍니다.\n\n"
              u"<font color='blue'>내 입찰 완료 목록</font>\n+3  N5  <font color='blue'>낙찰자</font>  <font color='blue'>12,000 LP</font>\n\n\n"
              u"<font color='blue'>내 판매 완료 목록</font>\n+1  N7  <font color='blue'>유찰</font>  <font color='blue'>0 LP</font>\n");
    r = SAuctionResults {};
    EXPECT_EQ(S(cards->GetDescription(kNoticeBlue)), u"유니폼 카드는 선수의 능력치를 높여 줍니다.\n\n");
}

TEST(notices_ListItem, TipsFromTheTable)
{
    Host h;
    h.nextRandom = 5;
    EXPECT_EQ(SNoticeListItem(11).tip, 5);
    EXPECT_EQ(SNoticeListItem(13).tip, 5);
    EXPECT_EQ(SNoticeListItem(12).tip, 2);
    EXPECT_EQ(SNoticeListItem(15).tip, 0);
    EXPECT_EQ(SNoticeListItem(16).tip, 0);
    EXPECT_FALSE(HasNoticeTip(15, 0));
    EXPECT_FALSE(HasNoticeTip(16, 0));
    EXPECT_TRUE(HasNoticeTip(14, 1));
    EXPECT_FALSE(HasNoticeTip(14, 2));
    EXPECT_EQ(SNoticeListItem().kind, 17);
    EXPECT_EQ(GetOpponentTeam(5, 5, 9), 9);
    EXPECT_EQ(GetOpponentTeam(9, 5, 9), 5);
    EXPECT_EQ(GetOpponentTeam(7, 5, 9), 0);
}
