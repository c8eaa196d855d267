// The special-event manager: the requests against Python struct bodies,
// message 351 of every sub-code (whole, cut, with the feature switch off),
// the matching state's changes and the popups' outcomes.
#include "client/screens/lobby/specialevent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "client/net/packet.h"
#include "platform/testing/sourcedir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Hex(std::uint8_t const* p, std::size_t n)
{
    static char const digits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

Bytes Unhex(std::string const& s)
{
    Bytes b;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        b.push_back(static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
    return b;
}

std::map<std::string, std::string> PythonGoldens()
{
    const std::string command =
        "/usr/bin/python3 " + (TestSourceDir() / "client/screens/lobby/specialevent_goldens.py").string();
    std::string out;
    FILE* f = popen(command.c_str(), "r");
    if (!f)
        return {};
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        out.append(buf, n);
    const int status = pclose(f);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    std::map<std::string, std::string> goldens;
    std::istringstream lines(out);
    for (std::string name, hex; lines >> name >> hex;)
        goldens[name] = hex;
    return goldens;
}

// Records what the manager asks of the screens; the matching popup answers
// from a queue.
struct Ui : ISpecialEventUi {
    std::vector<std::string> sent;  // hex of each payload, id first
    std::vector<std::string> calls; // everything else, in order
    std::vector<std::u16string> boxes;
    std::vector<std::pair<int, Euro2012::SREWARD>> resultPopups;
    int openPopup = 0;
    std::vector<int> answers;
    bool mainScreen = false, teamScreen = false, feature = true;
    std::map<int, Euro2012::SREWARD> rewards;

    void Send(CSendPacket const& p) override { sent.push_back(Hex(p.GetPayload(), p.GetLength())); }
    void LeaveRoom() override { sent.push_back("leave"); }
    void ShowMessage(std::u16string const& t) override { boxes.push_back(t); }
    void RedrawMainBar() override { calls.push_back("bar"); }
    bool MainScreenOpen() override { return mainScreen; }
    void CloseMainScreen() override { calls.push_back("close main"); }
    void RedrawMainScreen() override { calls.push_back("main"); }
    int OpenMatchingPopup() override { return openPopup; }
    void EndMatchingPopup(bool withResult) override
    {
        calls.push_back(withResult ? "end -1" : "close popup");
        openPopup = 0;
    }
    int RunMatchingPopup(int kind, std::uint32_t team) override
    {
        calls.push_back("popup " + std::to_string(kind) + " " + std::to_string(team));
        if (answers.empty())
            return 0;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void ShowResultPopup(int kind, Euro2012::SREWARD const& r) override { resultPopups.emplace_back(kind, r); }
    void EnterRoom() override { calls.push_back("room"); }
    bool TeamScreenUp() override { return teamScreen; }
    void SwitchToMultiPlay() override { calls.push_back("multiplay"); }
    // 127.0.0.1 as it lies in memory.
    std::uint32_t LocalIPv4() override { return 0x0100007Fu; }
    bool StateBlockEnabled() override { return feature; }
    bool FindReward(int id, Euro2012::SREWARD& out) override
    {
        auto it = rewards.find(id);
        if (it == rewards.end())
            return false;
        out = it->second;
        return true;
    }
};

class specialevent_Manager : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSpecialEventUi(&ui);
        mgr = std::make_unique<CEuro2012ClientMgr>();
        goldens = PythonGoldens();
    }
    void TearDown() override { SetSpecialEventUi(nullptr); }

    void Feed(Bytes const& body) { Feed(body, body.size()); }
    void Feed(Bytes const& body, std::size_t n)
    {
        CInPacket in = CInPacket::FromPayload(body.data(), n);
        mgr->OnSpecialEventPacket(in);
    }
    Bytes Golden(std::string const& name)
    {
        EXPECT_TRUE(goldens.count(name)) << name;
        return Unhex(goldens[name]);
    }
    static Bytes Text(std::u16string const& s)
    {
        Bytes b {static_cast<std::uint8_t>(s.size()), static_cast<std::uint8_t>(s.size() >> 8)};
        for (char16_t c : s) {
            b.push_back(static_cast<std::uint8_t>(c));
            b.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        return b;
    }

    Ui ui;
    std::unique_ptr<CEuro2012ClientMgr> mgr;
    std::map<std::string, std::string> goldens;
};

} // namespace

TEST_F(specialevent_Manager, RequestsMatchPythonStructBodies)
{
    mgr->m_Euro.m_nStage = 2;
    mgr->m_Euro.m_nTournamentNo = 41;
    mgr->RequestState();
    mgr->SelectTeam(1343);
    mgr->RequestHistories();
    mgr->StartSearch();
    mgr->CancelSearch();
    mgr->DeclineMatch();
    EXPECT_EQ(ui.sent, (std::vector<std::string> {goldens["298state"], goldens["298team"], goldens["298hist"],
                                                  goldens["78start"], goldens["78cancel"], "leave",
                                                  goldens["298decline"]}));
    EXPECT_EQ(mgr->m_nState, CEuro2012ClientMgr::STATE_IDLE);
}

TEST_F(specialevent_Manager, StateBlockFromPythonStruct)
{
    Feed(Golden("351state"));
    Euro2012::CEuro2012 const& e = mgr->m_Euro;
    EXPECT_EQ(e.m_nTournamentNo, 41u);
    EXPECT_EQ(e.m_nTeamId, 1343u);
    EXPECT_EQ(e.m_nStage, 3);
    EXPECT_TRUE(e.m_bEntered);
    EXPECT_TRUE(e.IsInProgress());
    ASSERT_EQ(e.m_Histories.GetCount(), 2);
    std::vector<Euro2012::OBTournamentHistory const*> h;
    for (auto const& x : e.m_Histories)
        h.push_back(&x);
    EXPECT_EQ(h[0]->UserSerial, 501u);
    EXPECT_EQ(std::u16string(h[0]->Name), u"상대팀감독");
    EXPECT_EQ(h[0]->TeamId, 1318u);
    // A 15-character field: 14 characters kept.
    EXPECT_EQ(std::u16string(h[1]->Name), u"ABCDEFGHIJKLMN");
    EXPECT_EQ(h[1]->TeamId, 1363u);
    // The unused fields keep their constructor values.
    EXPECT_EQ(h[1]->Value1, 0u);
    EXPECT_EQ(h[1]->Byte1, 1);
    EXPECT_EQ(h[1]->Byte2, 1);
    EXPECT_EQ(mgr->GetCurrentStageName(), u"준결승");
}

TEST_F(specialevent_Manager, PastTournamentsFromPythonStruct)
{
    mgr->m_Euro.m_nTournamentNo = 41;
    Feed(Golden("351past"));
    ASSERT_EQ(mgr->m_OldHistories.size(), 2u);
    EXPECT_EQ(mgr->m_nOldestKey, 39);
    auto const& t40 = mgr->m_OldHistories.at(40);
    ASSERT_EQ(t40.GetCount(), 2);
    auto it = t40.begin();
    EXPECT_EQ(it->RowType, 0);
    EXPECT_EQ(std::u16string(it->Title), u"제40회");
    ++it;
    EXPECT_EQ(it->RowType, 2);
    EXPECT_EQ(std::u16string(it->OpponentName), u"상대");
    EXPECT_EQ(it->TeamId, 1343u);
    EXPECT_EQ(it->OpponentTeamId, 1318u);
    EXPECT_EQ(it->Score, 3u);
    EXPECT_EQ(it->OpponentScore, 1u);
    EXPECT_EQ(mgr->m_OldHistories.at(39).begin()->RowType, 6);

    // The same tournament again replaces its rows; the oldest key never
    // grows, and the next request starts from it.
    Bytes again {3, 1, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0};
    Feed(again);
    EXPECT_EQ(mgr->m_OldHistories.at(40).GetCount(), 0);
    EXPECT_EQ(mgr->m_nOldestKey, 39);
    mgr->RequestHistories();
    ASSERT_EQ(ui.sent.size(), 1u);
    EXPECT_EQ(ui.sent[0], "2a010327000000" "0a000000");
}

TEST_F(specialevent_Manager, HistoryRequestsStopAtTheFirstTournament)
{
    // The first request after start-up starts at the latest tournament.
    mgr->m_Euro.m_nTournamentNo = 41;
    EXPECT_EQ(mgr->m_nOldestKey, kSpecialEventNoOldestKey);
    mgr->RequestHistories();
    EXPECT_EQ(mgr->m_nOldestKey, 41);
    mgr->m_nOldestKey = 1;
    mgr->RequestHistories();
    EXPECT_EQ(ui.sent.size(), 1u);
}

TEST_F(specialevent_Manager, FeatureOffOrShortBlockKeepsTheState)
{
    Feed(Golden("351state"));
    ui.feature = false;
    Bytes other = Golden("351state");
    other[2] = 99; // tournament 99
    Feed(other);
    EXPECT_EQ(mgr->m_Euro.m_nTournamentNo, 41u);

    ui.feature = true;
    for (std::size_t cut : {std::size_t(3), std::size_t(12), other.size() - 1})
        EXPECT_ANY_THROW(Feed(other, cut)) << cut;
    EXPECT_EQ(mgr->m_Euro.m_nTournamentNo, 41u);
    EXPECT_EQ(mgr->m_Euro.m_Histories.GetCount(), 2);
    Feed(other);
    EXPECT_EQ(mgr->m_Euro.m_nTournamentNo, 99u);
}

TEST_F(specialevent_Manager, EntryAnswer)
{
    // Refused: the text as it came, the state block still applied.
    Bytes refused {1};
    for (std::uint8_t b : Text(u"입장권이 없습니다"))
        refused.push_back(b);
    refused.push_back(0);
    mgr->m_nState = CEuro2012ClientMgr::STATE_CHOOSING;
    Feed(refused);
    EXPECT_EQ(ui.boxes, std::vector<std::u16string> {u"입장권이 없습니다"});
    EXPECT_TRUE(ui.sent.empty());
    EXPECT_EQ(mgr->m_nState, CEuro2012ClientMgr::STATE_CHOOSING);

    // Accepted: idle, then the search for the first opponent.
    Feed(Bytes {1, 0, 0, 0});
    ASSERT_EQ(ui.sent.size(), 1u);
    EXPECT_EQ(ui.sent[0].substr(0, 8), "4e000400");
    EXPECT_EQ(mgr->m_nState, CEuro2012ClientMgr::STATE_SEARCHING);
}

TEST_F(specialevent_Manager, OpponentGone)
{
    ui.mainScreen = true;
    Feed(Bytes {4, 0x26, 0x05, 0, 0});
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_TRUE(ui.sent.empty());

    mgr->m_nState = CEuro2012ClientMgr::STATE_SEARCHING;
    Feed(Bytes {4, 0x26, 0x05, 0, 0});
    EXPECT_EQ(ui.calls, (std::vector<std::string> {"popup 3 1318", "main", "bar", "main", "main"}));
    ASSERT_EQ(ui.sent.size(), 1u);
    EXPECT_EQ(ui.sent[0], "4e00040101000000");
    EXPECT_EQ(mgr->m_nState, CEuro2012ClientMgr::STATE_IDLE);
}

TEST_F(specialevent_Manager, TournamentResultPopups)
{
    for (int id = 1; id <= 6; ++id)
        ui.rewards[id] = Euro2012::SREWARD {{100 * id, 0, 7}, {}};
    struct Case {
        std::uint8_t kind;
        int popup; // 0: none
        bool box;
    };
    const Case cases[] = {{1, 1, false}, {2, 1, false}, {3, 3, false}, {4, 4, false}, {5, 1, false},
                          {6, 1, false}, {7, 0, true},  {0, 0, false}, {8, 0, false}};
    for (Case const& c : cases) {
        ui.resultPopups.clear();
        ui.boxes.clear();
        Feed(Bytes {2, c.kind});
        EXPECT_EQ(mgr->m_nLastResult, c.kind);
        ASSERT_EQ(ui.resultPopups.size(), c.popup ? 1u : 0u) << int(c.kind);
        if (c.popup) {
            EXPECT_EQ(ui.resultPopups[0].first, c.popup) << int(c.kind);
            EXPECT_EQ(ui.resultPopups[0].second.products[0], 100 * c.kind);
            EXPECT_EQ(ui.resultPopups[0].second.text, Euro2012::GetAchievementName(c.kind));
        }
        EXPECT_EQ(ui.boxes.size(), c.box ? 1u : 0u) << int(c.kind);
    }
    // No table row: nothing; a forfeit: stored, no popup.
    ui.rewards.erase(3);
    ui.resultPopups.clear();
    Feed(Bytes {2, 3});
    EXPECT_TRUE(ui.resultPopups.empty());
    ui.rewards[3] = {};
    mgr->m_bLeaveForfeit = 1;
    Feed(Bytes {2, 3});
    EXPECT_EQ(mgr->m_nLastResult, 3);
    EXPECT_TRUE(ui.resultPopups.empty());
}

TEST_F(specialevent_Manager, SearchStartsOnce)
{
    mgr->StartSearch();
    mgr->StartSearch();
    EXPECT_EQ(ui.sent.size(), 1u);
    EXPECT_EQ(ui.calls, std::vector<std::string> {"bar"});
}

TEST_F(specialevent_Manager, MatchingPopupOutcomes)
{
    struct Case {
        char const* name;
        int kind, open, answer;
        bool teamScreen;
        std::vector<std::string> sent, calls;
        int state;
    };
    const std::string decline = "2a0104", leave = "3600", cancel = "4e00040101000000";
    const std::vector<Case> cases = {
        {"same kind open", 2, 2, 8, false, {}, {}, CEuro2012ClientMgr::STATE_SEARCHING},
        {"offer accepted", 2, 0, 8, false, {}, {"popup 2 5", "bar", "room", "bar"}, CEuro2012ClientMgr::STATE_ROOM},
        {"offer declined", 2, 0, 7, false, {"leave", decline}, {"popup 2 5", "bar"}, CEuro2012ClientMgr::STATE_IDLE},
        {"offer timed out", 2, 0, 0, false, {}, {"popup 2 5"}, CEuro2012ClientMgr::STATE_SEARCHING},
        {"gone, team screen", 3, 1, 8, true, {leave}, {"close popup", "popup 3 5", "multiplay"},
         CEuro2012ClientMgr::STATE_SEARCHING},
        {"gone elsewhere", 3, 0, 8, false, {leave}, {"popup 3 5"}, CEuro2012ClientMgr::STATE_SEARCHING},
        {"gone, left button", 3, 0, 7, false, {}, {"popup 3 5", "bar"}, CEuro2012ClientMgr::STATE_IDLE},
        {"applying accepted", 1, 0, 8, false, {cancel}, {"popup 1 5", "bar"}, CEuro2012ClientMgr::STATE_IDLE},
        {"applying, left button", 1, 0, 7, false, {}, {"popup 1 5"}, CEuro2012ClientMgr::STATE_SEARCHING},
    };
    for (Case const& c : cases) {
        ui.sent.clear();
        ui.calls.clear();
        ui.openPopup = c.open;
        ui.answers = {c.answer};
        ui.teamScreen = c.teamScreen;
        mgr->m_nState = CEuro2012ClientMgr::STATE_SEARCHING;
        mgr->m_Euro.m_nStage = 1;
        mgr->ShowMatchingPopup(c.kind, 5);
        EXPECT_EQ(ui.sent, c.sent) << c.name;
        EXPECT_EQ(ui.calls, c.calls) << c.name;
        EXPECT_EQ(mgr->m_nState, c.state) << c.name;
    }
}

// An offer ended by another popup makes the next accepted offer decline.
TEST_F(specialevent_Manager, ReplacedOfferDeclinesTheNextAccepted)
{
    mgr->m_nState = CEuro2012ClientMgr::STATE_SEARCHING;
    ui.openPopup = 2;
    ui.answers = {0};
    mgr->ShowMatchingPopup(CEuro2012ClientMgr::POPUP_GONE, 0);
    EXPECT_EQ(ui.calls.front(), "end -1");
    EXPECT_TRUE(mgr->m_bOfferReplaced);
    EXPECT_TRUE(ui.sent.empty());

    ui.calls.clear();
    ui.answers = {CEuro2012ClientMgr::kPopupRight};
    mgr->ShowMatchingPopup(CEuro2012ClientMgr::POPUP_FOUND, 9);
    EXPECT_FALSE(mgr->m_bOfferReplaced);
    EXPECT_EQ(ui.sent, (std::vector<std::string> {"leave", "2a0104"}));
    EXPECT_EQ(mgr->m_nState, CEuro2012ClientMgr::STATE_IDLE);
    for (std::string const& c : ui.calls)
        EXPECT_NE(c, "room");
}

TEST_F(specialevent_Manager, AfterMatchSetsIdleAndAutoOpen)
{
    struct Case {
        bool entered;
        int stage, autoOpen;
    };
    for (Case c : {Case {true, 1, 1}, Case {true, 4, 1}, Case {true, 5, 0}, Case {true, 0, 0}, Case {false, 2, 0}}) {
        mgr->m_nState = CEuro2012ClientMgr::STATE_ROOM;
        mgr->m_bAutoOpen = 1 - c.autoOpen;
        mgr->m_Euro.m_bEntered = c.entered;
        mgr->m_Euro.m_nStage = c.stage;
        mgr->AfterMatch();
        EXPECT_EQ(mgr->m_nState, CEuro2012ClientMgr::STATE_IDLE);
        EXPECT_EQ(mgr->m_bAutoOpen, c.autoOpen) << c.stage;
    }
}

TEST(specialevent_Vocabulary, StageAchievementAndTeamTables)
{
    const std::u16string stages[] = {u"", u"16강", u"8강", u"준결승", u"결승", u""};
    for (int s = 0; s <= 5; ++s)
        EXPECT_EQ(Euro2012::StageName(s), stages[s]) << s;
    EXPECT_EQ(Euro2012::GetAchievementName(1), u"전 경기 5점 이상 차이로 우승");
    EXPECT_EQ(Euro2012::GetAchievementName(6), u"스페셜 이벤트 토너먼트 8강 진출");
    EXPECT_EQ(Euro2012::GetAchievementName(7), u"");
    EXPECT_EQ(Euro2012::GetMissionText(2), u"목표 달성 시 1회만 보상이 지급되는 미션 입니다.");
    EXPECT_EQ(Euro2012::GetMissionText(3), u"목표 달성 시 반복하여 진행 되는 미션 입니다.");
    EXPECT_EQ(Euro2012::GetMissionText(0), u"");

    CNationalTeamTable table;
    const std::pair<long, long> pairs[] = {{1318, 14}, {1328, 10}, {1331, 13}, {1335, 18}, {1337, 21},
                                           {1338, 22}, {1343, 27}, {1353, 37}, {1354, 38}, {1355, 25},
                                           {1357, 40}, {1362, 45}, {1363, 46}, {105035, 34}};
    for (auto [team, country] : pairs) {
        EXPECT_EQ(table.TeamCountry(team), country) << team;
        EXPECT_EQ(table.CountryTeams().at(country), team) << team;
    }
    EXPECT_EQ(table.CountryTeams().size(), std::size(pairs));
    EXPECT_EQ(table.TeamCountry(1319), 0);
}
