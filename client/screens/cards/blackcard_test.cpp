// The question card popups on their sample layouts: the chosen list as the
// server's 222 answers make it (newest first for the black card, in list
// order for the legendary one), the count, the complete mark, the result
// texts, the automatic default request, the confirm's validation and open
// requests, the add button's checks, the finder's combos, name search,
// sort and paging; the one-character rule against Python's codecs; and the
// test server's chosen lists.
#include "client/screens/cards/blackcard.h"

#include "client/screens/cards/carddialog_test_support.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "tools/testserver/cards/questioncards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kLeague = 43001, kOtherLeague = 2080, kTeamA = 43011, kTeamB = 43012, kTeamC = 43013;

// Ordinary players 43101-43140 (43101-43120 of team A, the rest of team
// B), W players 43201-43202 of team C, a legendary 43301 of team A; league
// 43001 (kind 0) holds A and B, league 2080 (kind 0) holds C. 43105 is
// limited for question cards.
std::unique_ptr<COBPermanentData> QuestionData()
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    OBLeague league;
    league.name = ZXStringW(u"테스트 리그");
    league.teams.Add(kTeamA);
    league.teams.Add(kTeamB);
    data->m_leagues.SetAt(kLeague, league);
    OBLeague hidden;
    hidden.name = ZXStringW(u"숨은 리그");
    hidden.teams.Add(kTeamC);
    data->m_leagues.SetAt(kOtherLeague, hidden);
    data->m_leaguesByCategory[0].Add(kLeague);
    data->m_leaguesByCategory[0].Add(kOtherLeague);
    auto add = [&](std::int32_t id, std::int32_t kind, std::int32_t team, std::int16_t attr, char16_t const* last) {
        OBPlayer p;
        p.playerClass = kind;
        p.firstName = ZXStringW(u"Kim");
        p.lastName = ZXStringW(last);
        p.displayName = ZXStringW(last);
        OBPlayerVarAttrAndPosition b {};
        // As the player table loads the base block: the position code is
        // the preferred one, the team position 0.
        b.block.preferredPosition = static_cast<std::uint16_t>(id % 30);
        for (int i = 0; i < 23; ++i) b.block.attr[i] = attr;
        p.blocks.SetAt(0, b);
        p.blocks.SetAt(team, b);
        data->m_players.SetAt(id, p);
        OBTeam* t = data->m_teams.Lookup(team);
        if (!t) {
            data->m_teams.SetAt(team, OBTeam());
            t = data->m_teams.Lookup(team);
            t->name = ZXStringW(team == kTeamA ? u"가팀" : team == kTeamB ? u"나팀" : u"다팀");
            t->leagueInfoSet = 1;
        }
        t->squad.Add(id);
    };
    for (std::int32_t id = 43101; id <= 43140; ++id)
        add(id, 0, id <= 43120 ? kTeamA : kTeamB, static_cast<std::int16_t>(id % 50), id == 43103 ? u"김민준" : u"Walker");
    add(43201, 2, kTeamC, 60, u"Walker");
    add(43202, 2, kTeamC, 61, u"Lee");
    add(43301, 3, kTeamA, 90, u"Walker");
    data->m_limitedCards.SetAt(43105, CLimitedCardPool::ELimitType(1));
    return data;
}

// With a folder named (under an X server) the popups are drawn with the
// sample pictures for a screen grab.
constexpr char kQuestionShotsVariable[] = "OB2_QUESTIONCARD_SHOTS";

class qcard_Popup : public TCardDialogSuite<TGrabSuite<kQuestionShotsVariable>> {
protected:
    void SetUp() override
    {
        OpenRig(std::getenv(kQuestionShotsVariable) != nullptr);
        data = QuestionData();
    }
    void TearDown() override
    {
        popup = nullptr;
        data.reset();
        CloseRig();
    }
    void Open(std::int32_t type)
    {
        popup = type == 2 ? new PLegendaryCard() : new PBlackCard(type);
        ASSERT_EQ(popup->Create(), 1);
        ASSERT_NE(popup->Chosen(), nullptr);
        ASSERT_NE(popup->Finder(), nullptr);
    }
    static std::vector<std::uint8_t> Request(std::uint8_t type, std::uint8_t sub, std::int32_t player = -1)
    {
        std::vector<std::uint8_t> f {type, sub};
        if (player >= 0)
            for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(player >> (8 * i)));
        return f;
    }
    int Deliver(ob2test::OutMessage const& m, CPane* to = nullptr)
    {
        CSendPacket p;
        p.Init(-1);
        p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
        CInPacket in(p);
        const int type = in.ReadU16();
        return (to ? to : popup->Chosen())->OnPacket(type, in);
    }
    void List(std::uint8_t type, std::uint8_t sub, std::vector<std::uint32_t> ids)
    {
        ASSERT_EQ(Deliver(ob2test::ChosenListAnswer(type, sub, ids)), 1);
    }
    static std::vector<std::uint32_t> Range(std::uint32_t first, int n)
    {
        std::vector<std::uint32_t> v;
        for (int i = 0; i < n; ++i) v.push_back(first + static_cast<std::uint32_t>(i));
        return v;
    }
    void Click(CPane* pane, std::initializer_list<int> path)
    {
        ZRef<CPaneID> id = CPaneID::Make(path);
        pane->OnChildBtnClicked(id.get(), 0);
    }
    std::u16string Count() { return popup->Chosen()->GetChild<CTxtCtrl>(kChosenCount)->GetText(); }
    int CompleteState() { return popup->Chosen()->GetChild<CImgCtrl>(kChosenComplete)->GetState(); }
    void SelectFinderRow(int row) { popup->Finder()->List()->SelectItem(row, 1, 0); }
    std::vector<std::vector<std::uint8_t>> Sent(WORD id)
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (auto const& s : sent.sent)
            if (s.id == id)
                out.push_back(s.fields);
        return out;
    }

    std::unique_ptr<COBPermanentData> data;
    ZRef<PBlackCard> popup;
};

} // namespace

TEST_F(qcard_Popup, BlackListNewestFirstWithCountValidationAndOpen)
{
    Open(0);
    EXPECT_EQ(Sent(kChosenListRequest), (std::vector<std::vector<std::uint8_t>> {Request(0, kChosenGet)}));
    EXPECT_EQ(popup->GetChild<CTxtCtrl>(kBlackCardHint)->GetText(),
              u"오른쪽 검색 창에서 원하는 선수를 선택한 다음   버튼을 누르세요");
    List(0, kChosenGet, Range(43101, 29));
    EXPECT_EQ(Count(), u"29/30");
    EXPECT_EQ(CompleteState(), 1);
    // The server's first id shows last; the newest first, numbered 1.
    std::vector<std::int32_t> listed = popup->Chosen()->Listed();
    ASSERT_EQ(listed.size(), 29u);
    EXPECT_EQ(listed.front(), 43129);
    EXPECT_EQ(listed.back(), 43101);
    EXPECT_EQ(popup->Chosen()->List()->Items()[0]->rowNumber, 1);
    EXPECT_EQ(popup->Chosen()->GetChild<CTxtCtrl>(kChosenPageText)->GetText(), u"1 / 3");
    // 29 of 30: code 3, nothing sent.
    sent.sent.clear();
    Click(popup->Chosen(), {kChosenConfirm});
    EXPECT_EQ(boxes, std::vector<std::u16string> {
                         u"카드를 오픈하려면 30명의 선수를 선택해야 합니다.\n선택된 선수가 부족합니다."});
    EXPECT_TRUE(sent.sent.empty());
    // The 30th added on the server's word; it shows on the first row.
    EXPECT_EQ(Deliver(ob2test::ChosenEditAnswer(0, kChosenAdd, 43130, 0)), 1);
    EXPECT_EQ(Count(), u"30/30");
    EXPECT_EQ(CompleteState(), 0);
    EXPECT_EQ(popup->Chosen()->Listed().front(), 43130);
    popup->UpdateAll();
    GrabRoot("black_card.png");
    Click(popup->Chosen(), {kChosenConfirm});
    EXPECT_EQ(Sent(180), (std::vector<std::vector<std::uint8_t>> {{6}}));
    EXPECT_EQ(popup->GetPaneID(), nullptr) << "closed before the open request";
}

TEST_F(qcard_Popup, RowsAndThePositionSortReadThePreferredPosition)
{
    Open(0);
    List(0, kChosenGet, {43127, 43104});
    // 43104 prefers code 24, 43127 code 17 (their base blocks' team
    // position is 0, as the player table loads it); the newest shows first.
    EXPECT_EQ(GetChoosePlayerColumnKey(43127, 1, data.get()).number, 17);
    PBlackcardLeftList* list = popup->Chosen()->List();
    auto* row = list->GetChild<PBlackcardLeftListitem>(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetChild<CTxtCtrl>(kChosenRowPosition)->GetText(), ToU16String(GetPositionName(24, false)));
    Click(popup->Chosen(), {kChosenSortFirst + 1});
    Click(popup->Chosen(), {kChosenSortFirst});
    EXPECT_EQ(list->Items()[0]->playerId, 43104) << "descending by position code";
    Click(popup->Chosen(), {kChosenSortFirst});
    EXPECT_EQ(list->Items()[0]->playerId, 43127) << "then ascending";
}

TEST_F(qcard_Popup, ConfirmTextsPerValidationCode)
{
    struct SCase {
        std::vector<std::uint32_t> ids;
        int code;
    } const cases[] = {{{}, 1}, {Range(43101, 31), 2}, {Range(43101, 12), 3}, {[] {
                                                                                 auto v = Range(43101, 30);
                                                                                 v[7] = v[3];
                                                                                 return v;
                                                                             }(),
                                                                             4}};
    for (SCase const& c : cases) {
        Open(0);
        List(0, kChosenReset, c.ids);
        boxes.clear();
        sent.sent.clear();
        Click(popup->Chosen(), {kChosenConfirm});
        EXPECT_EQ(boxes, std::vector<std::u16string> {GetQuestionCardResultText(c.code, 30)}) << c.code;
        EXPECT_TRUE(Sent(180).empty()) << c.code;
        popup->Close();
    }
}

TEST_F(qcard_Popup, EmptyListAsksForTheDefaultOnceAndRefusalsShowTheirText)
{
    Open(2);
    sent.sent.clear();
    List(2, kChosenGet, {});
    EXPECT_EQ(Sent(kChosenListRequest), (std::vector<std::vector<std::uint8_t>> {Request(2, kChosenReset)}));
    // The default list, even empty, asks nothing more.
    List(2, kChosenReset, {});
    EXPECT_EQ(Sent(kChosenListRequest).size(), 1u);
    List(2, kChosenReset, Range(43101, 30));
    // The legendary list keeps the server's order.
    EXPECT_EQ(popup->Chosen()->Listed().front(), 43101);
    EXPECT_EQ(Count(), u"30/30");
    // A removal the server refuses leaves the list and shows its text.
    EXPECT_EQ(Deliver(ob2test::ChosenEditAnswer(2, kChosenRemove, 43101, 5)), 1);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"존재 하지 않는 선수 입니다."});
    EXPECT_EQ(popup->Chosen()->Listed().size(), 30u);
    // A full list's refusal names the maximum twice.
    EXPECT_EQ(Deliver(ob2test::ChosenEditAnswer(2, kChosenAdd, 43131, 2)), 1);
    EXPECT_EQ(boxes.back(), u"이미 30명 선수를 선택했습니다.\n최대 30명까지만 선택할 수 있습니다.");
    // A row's remove button asks the server, unawaited.
    sent.sent.clear();
    Click(popup->Chosen(), {kChosenList, 0, kChosenRowRemove});
    EXPECT_EQ(Sent(kChosenListRequest), (std::vector<std::vector<std::uint8_t>> {Request(2, kChosenRemove, 43101)}));
    // Thirty distinct players open the legendary card (180 {7}).
    Click(popup->Chosen(), {kChosenConfirm});
    EXPECT_EQ(Sent(180), (std::vector<std::vector<std::uint8_t>> {{7}}));
    EXPECT_EQ(popup->GetPaneID(), nullptr);
}

TEST_F(qcard_Popup, AListCountBeyondTheMessageReadsTheIdsThere)
{
    Open(0);
    ob2test::OutMessage m = ob2test::ChosenListAnswer(0, kChosenGet, {43101, 43102});
    // The count field (after id, type and sub-code) claims a million.
    const std::uint32_t million = 1000000;
    for (int i = 0; i < 4; ++i) m.payload[4 + i] = static_cast<std::uint8_t>(million >> (8 * i));
    EXPECT_EQ(Deliver(m), 1);
    EXPECT_EQ(popup->Chosen()->Listed(), (std::vector<std::int32_t> {43102, 43101}));
    EXPECT_EQ(Count(), u"2/30");
}

TEST_F(qcard_Popup, AddButtonChecksPerCard)
{
    struct SCase {
        std::int32_t type;
        std::int32_t player; // 0: none selected
        bool sent;
        char16_t const* box;
    } const cases[] = {
        {0, 0, false, u"오른쪽 창에서 추가할 선수를 먼저 선택하세요."},
        {0, 43101, true, nullptr},
        {0, 43105, false, u"리스트에 추가할 수 없는 선수입니다."}, // limited
        {0, 43201, false, u"리스트에 추가할 수 없는 선수입니다."}, // a W player
        {1, 43201, true, nullptr},
        {2, 43201, true, nullptr},
        {2, 43301, false, u"리스트에 추가할 수 없는 선수입니다."}, // legendary
        {0, 49999, true, nullptr},                                 // left to the server
        {2, 49999, false, u"리스트에 추가할 수 없는 선수입니다."},
    };
    for (SCase const& c : cases) {
        Open(c.type);
        boxes.clear();
        sent.sent.clear();
        if (c.player) {
            popup->Finder()->SetPlayers({c.player}, PBlackcardRightView::kModeBrowse);
            SelectFinderRow(0);
            ASSERT_EQ(popup->Finder()->GetSelectedPlayerId(), c.player);
        }
        Click(popup.get(), {kBlackCardAdd});
        if (c.sent)
            EXPECT_EQ(Sent(kChosenListRequest),
                      (std::vector<std::vector<std::uint8_t>> {Request(static_cast<std::uint8_t>(c.type), kChosenAdd,
                                                                       c.player)}))
                << c.type << " " << c.player;
        else
            EXPECT_TRUE(sent.sent.empty()) << c.type << " " << c.player;
        EXPECT_EQ(boxes, c.box ? std::vector<std::u16string> {c.box} : std::vector<std::u16string> {})
            << c.type << " " << c.player;
        popup->Close();
    }
}

TEST_F(qcard_Popup, FinderCombosBrowseAndSearch)
{
    Open(0);
    PBlackcardRightView* finder = popup->Finder();
    auto* roster = finder->GetChild<CComboCtrl>(kFinderRosterCombo);
    auto* league = finder->GetChild<CComboCtrl>(kFinderLeagueCombo);
    auto* team = finder->GetChild<CComboCtrl>(kFinderTeamCombo);
    ASSERT_EQ(roster->Items().size(), 1u) << "one kind: no entry for all";
    EXPECT_EQ(roster->Items()[0].text, u"일반 선수");
    EXPECT_EQ(finder->Mode(), PBlackcardRightView::kModeBrowse);
    // League 2080 is never offered.
    ASSERT_EQ(league->Items().size(), 2u);
    EXPECT_EQ(league->Items()[1].data, kLeague);
    league->SetCurSel(1, 1);
    ASSERT_EQ(team->Items().size(), 3u);
    EXPECT_EQ(team->Items()[0].data, 0);
    team->SetCurSel(2, 1);
    std::vector<std::int32_t> teamB;
    for (std::int32_t id = 43121; id <= 43140; ++id) teamB.push_back(id);
    EXPECT_EQ(finder->Listed(), teamB);
    EXPECT_EQ(finder->FacePlayer(), 43121u) << "the first row's player";
    // "전체" of the team combo finds no team and changes nothing.
    team->SetCurSel(0, 1);
    EXPECT_EQ(finder->Listed().size(), 20u);
    // Twelve rows a page; the total header sorts descending first.
    EXPECT_EQ(finder->List()->GetPageCount(), 2);
    Click(finder, {3});
    EXPECT_EQ(finder->Listed().front(), 43140);
    EXPECT_EQ(finder->Listed().back(), 43121);
    // A single Latin letter is refused; the list stays.
    auto* edit = finder->GetChild<CEditCtrl>(kFinderEdit);
    edit->SetText(u" w ", 0);
    Click(finder, {kFinderSearch});
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"두 글자 이상 입력하십시오."});
    EXPECT_EQ(finder->Listed().size(), 20u);
    // One Hangul syllable is searched.
    edit->SetText(u"김", 0);
    Click(finder, {kFinderSearch});
    EXPECT_EQ(finder->Mode(), PBlackcardRightView::kModeSearch);
    EXPECT_EQ(finder->Listed(), (std::vector<std::int32_t> {43103}));
    // "walker": the ordinary players only (the W and legendary ones are
    // not the black card's), filed by roster type, league and team.
    edit->SetText(u"WALKER", 0);
    Click(finder, {kFinderSearch});
    EXPECT_EQ(finder->Listed().size(), 39u);
    EXPECT_EQ(finder->CollectLeagues(0), (std::vector<std::int32_t> {kLeague}));
    EXPECT_EQ(finder->CollectTeams(0, kLeague), (std::vector<std::int32_t> {kTeamA, kTeamB}));
    ASSERT_EQ(league->Items().size(), 1u);
    team->SetCurSel(2, 1);
    EXPECT_EQ(finder->Listed().size(), 20u) << "team B's";
    // The reset button goes back to the initial mode and browsing.
    Click(finder, {kFinderReset});
    EXPECT_EQ(finder->Mode(), PBlackcardRightView::kModeBrowse);
    EXPECT_TRUE(finder->Listed().empty());
}

TEST_F(qcard_Popup, WBlackFinderOffersWPlayersOnly)
{
    Open(1);
    auto* roster = popup->Finder()->GetChild<CComboCtrl>(kFinderRosterCombo);
    ASSERT_EQ(roster->Items().size(), 1u);
    EXPECT_EQ(roster->Items()[0].text, u"W 선수");
    auto* edit = popup->Finder()->GetChild<CEditCtrl>(kFinderEdit);
    edit->SetText(u"walker", 0);
    Click(popup->Finder(), {kFinderSearch});
    EXPECT_EQ(popup->Finder()->Listed(), (std::vector<std::int32_t> {43201}));
    List(1, kChosenGet, Range(43101, 3));
    EXPECT_EQ(Count(), u"3/40");
}

TEST(qcard_Texts, TablesAndTheOneCharacterRuleAgainstCodecs)
{
    EXPECT_EQ(RosterTypeName(-1), u"전체");
    EXPECT_EQ(RosterTypeName(4), u"오르바 월드 일레븐 선수");
    EXPECT_EQ(RosterTypeName(11), u"2011' 시즌별 선수");
    EXPECT_EQ(RosterTypeName(7), u"");
    EXPECT_EQ(FinderSearchText(u"\t Walker \r\n"), u"walker");
    // Python: sum(len(chr(c).encode('euc-kr')) == 2 for c in Hangul
    // syllables) is 2350; GB2312's characters with a lead byte 0xB0-0xF7
    // are 6763.
    int korean = 0, chinese = 0;
    for (char32_t c = 0x80; c < 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::u16string one(1, static_cast<char16_t>(c));
        korean += IsFinderSearchTextLongEnough(one, 0);
        chinese += IsFinderSearchTextLongEnough(one, 1);
    }
    EXPECT_EQ(korean, 2350);
    EXPECT_EQ(chinese, 6763);
    EXPECT_TRUE(IsFinderSearchTextLongEnough(u"가", 0));
    EXPECT_FALSE(IsFinderSearchTextLongEnough(u"똠", 0)) << "CP949's extension, not KS X 1001";
    EXPECT_FALSE(IsFinderSearchTextLongEnough(u"中", 0));
    EXPECT_TRUE(IsFinderSearchTextLongEnough(u"中", 1));
    EXPECT_FALSE(IsFinderSearchTextLongEnough(u"w", 0));
    EXPECT_TRUE(IsFinderSearchTextLongEnough(u"wa", 1));
    EXPECT_FALSE(IsFinderSearchTextLongEnough(u"", 0));
}

// The test server's lists: add and remove with their result codes, the
// list and the default list.
TEST(qcard_Server, ChosenListsAnswerEveryEdit)
{
    ob2test::Account account;
    ob2test::Account::ChosenList black;
    black.type = 0;
    black.players = {1, 2};
    black.defaults = {5, 6, 7};
    black.refused = {9};
    account.chosenLists.push_back(black);
    ob2test::Responder server = ob2test::WithQuestionCardMessages(
        [](ob2test::InMessage const&, std::function<void(std::string const&)> const&) {
            return std::vector<ob2test::Answer> {};
        },
        account);
    std::vector<std::string> log;
    auto ask = [&](std::vector<std::uint8_t> fields) {
        ob2test::InMessage m;
        m.id = kChosenListRequest;
        m.fields = std::move(fields);
        std::vector<ob2test::Answer> a = server(m, [&](std::string const& line) { log.push_back(line); });
        return a.empty() ? std::vector<std::uint8_t>() : a[0].message.payload;
    };
    auto edit = [](std::uint8_t sub, std::uint8_t player, std::uint8_t result) {
        return std::vector<std::uint8_t> {222, 0, 0, sub, player, 0, 0, 0, result};
    };
    EXPECT_EQ(ask({0, 2}), (std::vector<std::uint8_t> {222, 0, 0, 2, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(ask({0, 0, 3, 0, 0, 0}), edit(0, 3, 0));
    EXPECT_EQ(ask({0, 0, 3, 0, 0, 0}), edit(0, 3, 4));
    EXPECT_EQ(ask({0, 0, 9, 0, 0, 0}), edit(0, 9, 5));
    EXPECT_EQ(ask({0, 0, 0, 0, 0, 0}), edit(0, 0, 5));
    EXPECT_EQ(ask({0, 1, 8, 0, 0, 0}), edit(1, 8, 5));
    EXPECT_EQ(ask({0, 1, 1, 0, 0, 0}), edit(1, 1, 0));
    EXPECT_EQ(ask({0, 3}), (std::vector<std::uint8_t> {222, 0, 0, 3, 3, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0}));
    EXPECT_NE(std::find(log.begin(), log.end(), "[card] body 199: 000003000000"), log.end());
    // A full list answers 2 before any other check.
    for (std::uint8_t id = 10; id < 37; ++id) ask({0, 0, id, 0, 0, 0});
    EXPECT_EQ(ask({0, 0, 5, 0, 0, 0}), edit(0, 5, 2));
    // Malformed bodies and an unknown type are answered by nothing.
    EXPECT_TRUE(ask({0, 0, 1}).empty());
    EXPECT_TRUE(ask({0, 4}).empty());
    EXPECT_TRUE(ask({3, 2}).empty());
}

// The W black card's open: refused until the list holds its 40 players,
// then a card of the list's first player; with none left refused again.
TEST(qcard_Server, WBlackCardOpensWithAFullList)
{
    ob2test::Account account;
    account.wBlackCards = 1;
    ob2test::Account::ChosenList w;
    w.type = 1;
    for (std::uint32_t id = 1; id <= 39; ++id) w.players.push_back(id);
    account.chosenLists.push_back(w);
    int passed = 0;
    ob2test::Responder server = ob2test::WithQuestionCardMessages(
        [&](ob2test::InMessage const&, std::function<void(std::string const&)> const&) {
            ++passed;
            return std::vector<ob2test::Answer> {};
        },
        account);
    auto ask = [&](WORD id, std::vector<std::uint8_t> fields) {
        ob2test::InMessage m;
        m.id = id;
        m.fields = std::move(fields);
        std::vector<ob2test::Answer> a = server(m, [](std::string const&) {});
        return a.empty() ? std::vector<std::uint8_t>() : a[0].message.payload;
    };
    EXPECT_EQ(ask(182, {1, 1}).at(2), 0) << "39 of 40";
    ask(kChosenListRequest, {1, 0, 40, 0, 0, 0});
    std::vector<std::uint8_t> opened = ask(182, {1, 1});
    ASSERT_GT(opened.size(), 4u);
    EXPECT_EQ(opened[2], 1);
    EXPECT_EQ(opened[3], 1) << "the open type";
    EXPECT_EQ(ask(182, {1, 1}).at(2), 0) << "none left";
    // The W group card's form is the card screen's.
    EXPECT_TRUE(ask(182, {8, 9}).empty());
    EXPECT_EQ(passed, 1);
}
