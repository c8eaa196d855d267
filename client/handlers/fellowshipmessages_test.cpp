// The fellowship match result, buff notices and replies.
#include "client/handlers/fellowshipmessages.h"

#include "client/core/framework/zutil.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/session.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/handlertest_util.h"
#include "client/handlers/noticemessages.h"
#include "client/ui/text/text_test_support.h"
#include "tools/testserver/fellowship/fellowshiproad.h"
#include "tools/testserver/lobby/lobbyroad.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the screens: what a handler shows or sends is kept in a list, so a test can count
// it and compare it. Message boxes and modeless notices go into the same list, so the tests here
// do not tell the two apart.
struct Recorder : IFellowshipMessageUi
{
    std::vector<std::u16string> boxes;
    std::vector<std::pair<std::u16string, std::uint32_t>> matchTexts;
    std::vector<CSendPacket> sent;
    bool inMatch = false;
    bool knowsItem = true;

    void ShowMessage(const std::u16string& t) override { boxes.push_back(t); }
    void ShowNotice(const std::u16string& t) override { boxes.push_back(t); }
    void CheckItemPool() override {}
    // Hands out the address of the same record that StoreFreeData overwrites. A handler that has
    // updated the badge therefore finds its own update at the next lookup.
    const FreeData* FindFreeData(std::int32_t key) override { return key == 1010 && hasBadge ? &badge : nullptr; }
    void StoreFreeData(const FreeData& data) override { badge = data; }
    bool hasBadge = false;
    FreeData badge;
    bool IsMatchRunning() override { return inMatch; }
    void ShowMatchText(const std::u16string& t, std::uint32_t c) override { matchTexts.emplace_back(t, c); }
    void Send(const CSendPacket& p) override { sent.push_back(p); }
    // The two serials differ, so a chat line with usn and csn swapped would fail the checks.
    std::uint32_t OwnAccountId() override { return 1001; }
    std::uint32_t OwnUserNumber() override { return 2002; }
    std::u16string OwnNickname() override { return u"나"; }
    // Both outputs are filled even when the answer is false, so a handler that ignored the result
    // would show a complete notice and fail the test.
    bool FindBuffItem(std::uint32_t, std::int32_t& matches, std::int32_t& hours) override
    {
        matches = 5;
        hours = 24;
        return knowsItem;
    }
};

// Builds the long form of message 190. The last two numbers are the bonuses: with 10 points the
// announcement must say 10 + 3 + 2 = 15. Negative points travel as their unsigned 32-bit pattern.
CSendPacket MatchResult(std::int32_t points, std::uint32_t region = 4)
{
    CSendPacket out(kFellowshipMatchResultMessage);
    out.WriteU8(1);
    for (int i = 0; i < 4; ++i)
        out.WriteU32(0);
    out.WriteU32(region);
    out.WriteU32(static_cast<std::uint32_t>(points));
    out.WriteU32(3);
    out.WriteU32(2);
    return out;
}

// Gives each test a recorder and an own member of fellowship 55 with grade 3. Tests that work on
// the shared instance from GetInstance have to set it up and restore it themselves.
class fellowship_Messages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetFellowshipMessageUi(&ui);
        Fellowship::Member me;
        me.memberId = 55;
        me.grade = 3;
        model.SetMember(me);
    }
    // The recorder dies with the fixture, so the default interface must be back in place before
    // that.
    void TearDown() override { SetFellowshipMessageUi(nullptr); }
    // The message number is read first because the handlers start at the field after it. A handler
    // that does nothing with a message must still read it to the end, or the remaining-bytes check
    // fails.
    void Run(int (*h)(CInPacket&), const CSendPacket& out)
    {
        CInPacket in(out);
        in.ReadU16();
        h(in);
        EXPECT_EQ(in.GetRemaining(), 0u) << "bytes left unread";
    }
    // The store is keyed by csn; the fellowship number decides later whether the name appears in
    // the announcement.
    void AddOpponent(long csn, std::uint32_t fellowship, const char16_t* name)
    {
        CFellowshipClient::SOpponent o;
        o.csn = static_cast<std::uint32_t>(csn);
        o.fellowshipId = fellowship;
        o.nickname = name;
        model.Opponents().SetAt(csn, o);
    }
    Recorder ui;
    CFellowshipClient model;
};

} // namespace

TEST_F(fellowship_Messages, WinAnnouncementNamesTheOpposingFellowshipsMembers)
{
    // Points 10 without a current opponent fellowship: nothing is sent.
    AddOpponent(1, 90, u"kim");
    Run(OnFellowshipMatchResult, MatchResult(10));
    EXPECT_TRUE(ui.sent.empty());

    Fellowship::TeamData team;
    // The first value is the number compared with each opponent's fellowshipId, and texts[3] is
    // the name printed before the members' names.
    team.values[0] = 90;
    team.texts[3] = u"독수리";
    model.SetOpponentTeam(team);
    // Belongs to fellowship 91, not 90, so this name must be left out. The first opponent is still
    // stored, since a result that announces nothing does not empty the list.
    AddOpponent(2, 91, u"guest");
    AddOpponent(3, 90, u"lee");
    Run(OnFellowshipMatchResult, MatchResult(10));
    ASSERT_EQ(ui.sent.size(), 1u);
    // The command is the message number, the own fellowship's number 55, sub-code 13 and then the
    // whole chat line.
    CInPacket in(ui.sent[0]);
    EXPECT_EQ(in.ReadU16(), kFellowshipCommandMessage);
    EXPECT_EQ(in.ReadU32(), 55u);
    EXPECT_EQ(in.ReadU8(), 13);
    SChatMsg line;
    line.Read(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(line.usn, 1001u);
    EXPECT_EQ(line.csn, 2002u);
    EXPECT_EQ(line.reserved1 | line.reserved2, 0u);
    EXPECT_EQ(std::u16string(line.nickname.c_str()), u"나");
    EXPECT_EQ(line.kind, 1);
    const std::u16string text = line.text.c_str();
    // Both orders of the two names are accepted, because the test relies on no particular order
    // when the opponents are walked. Region 4 supplies the area's name.
    EXPECT_TRUE(text == u"님이 아시아, 호주 지역에서 독수리 원정대의 kim/lee 님과의 경기에서 승리 하여 15 점을 "
                        u"획득하였습니다." ||
                text == u"님이 아시아, 호주 지역에서 독수리 원정대의 lee/kim 님과의 경기에서 승리 하여 15 점을 "
                        u"획득하였습니다.")
        << std::string(text.begin(), text.end()).size();
    // Sending the announcement empties the opponents, so the names of one match do not turn up in
    // the next.
    EXPECT_TRUE(model.Opponents().IsEmpty());

    // No opponent of the current fellowship: an empty names text.
    ui.sent.clear();
    AddOpponent(4, 91, u"guest");
    Run(OnFellowshipMatchResult, MatchResult(10, 0));
    ASSERT_EQ(ui.sent.size(), 1u);
    CInPacket in2(ui.sent[0]);
    in2.ReadU16();
    in2.ReadU32();
    in2.ReadU8();
    SChatMsg empty;
    empty.Read(in2);
    // The names are empty but the text around them stays, which leaves two spaces in a row. The
    // opposing team set earlier is still in force.
    EXPECT_EQ(std::u16string(empty.text.c_str()),
              u"님이 유럽 1 지역에서 독수리 원정대의  님과의 경기에서 승리 하여 15 점을 획득하였습니다.");
}

TEST_F(fellowship_Messages, DisconnectionPenaltyIsALocalLine)
{
    // The points arrive as -5 and are printed without the sign. The bonuses 3 and 2 are not
    // counted here: the line says 5.
    Run(OnFellowshipMatchResult, MatchResult(-5, 7));
    EXPECT_TRUE(ui.sent.empty());
    ASSERT_EQ(model.PendingChat().size(), 1u);
    EXPECT_EQ(std::u16string(model.PendingChat().back().text.c_str()),
              u"님이 아프리카 지역에서 DIS 를 기록하여  5 점을 잃었습니다.");
    // A lost result and other points do nothing.
    CSendPacket lost(kFellowshipMatchResultMessage);
    // A lost result is this single byte, so the handler has to stop here and not ask for the
    // fields of a win.
    lost.WriteU8(0);
    Run(OnFellowshipMatchResult, lost);
    Run(OnFellowshipMatchResult, MatchResult(3));
    EXPECT_EQ(model.PendingChat().size(), 1u);
    for (int i = 0; i < 120; ++i)
        model.AddLocalChatLine(SChatMsg());
    // One line was already waiting and 120 more were added; of these 121 the list keeps 100.
    EXPECT_EQ(model.PendingChat().size(), 100u);
}

TEST_F(fellowship_Messages, BuffNoticeInTheLobbyAndInAMatch)
{
    // Sub-code 2 announces a used buff item: its code, two numbers that are zero here, and the
    // nickname of the user who used it.
    const auto buff = [] {
        CSendPacket out(kFellowshipBuffMessage);
        out.WriteU8(2);
        out.WriteU32(621000);
        out.WriteU32(0);
        out.WriteU32(0);
        PutString(out, u"park");
        return out;
    };
    // With an item the catalogue lacks, neither a box nor a match line may appear, yet the
    // nickname at the end must still be read.
    ui.knowsItem = false;
    Run(OnFellowshipBuff, buff());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(ui.matchTexts.empty());
    ui.knowsItem = true;
    Run(OnFellowshipBuff, buff());
    // The lobby text carries its own line breaks. The match text below has the same words without
    // them and is wrapped by WrapMatchNotice instead.
    EXPECT_EQ(ui.boxes, (std::vector<std::u16string> {u"park 님이 원정대의 함성버프(5 경기)를 사용하여\n 모든 원정대원에게 "
                                                       u"버프가 추가되었습니다.\n 24 시간이 지난 후에는 남은 경기수와 "
                                                       u"관계 없이\n 버프가 삭제됩니다."}));
    ui.inMatch = true;
    Run(OnFellowshipBuff, buff());
    ASSERT_EQ(ui.matchTexts.size(), 1u);
    const std::u16string line = u"park 님이 원정대의 함성버프(5 경기)를 사용하여 모든 원정대원에게 버프가 추가되었습니다. "
                                u"24 시간이 지난 후에는 남은 경기수와 관계 없이 버프가 삭제됩니다.";
    EXPECT_EQ(ui.matchTexts[0].first, WrapMatchNotice(line));
    // In ARGB order this is full alpha, red and green with no blue: opaque yellow.
    EXPECT_EQ(ui.matchTexts[0].second, 0xFFFFFF00u);
}

TEST_F(fellowship_Messages, RepliesAndPointUpdates)
{
    // A reply is a result byte, a text, three numbers and a sub-code. With result 0 the text is
    // the reason, shown as it came.
    CSendPacket failed(kFellowshipReplyMessage);
    failed.WriteU8(0);
    PutString(failed, u"권한이 없습니다.");
    for (std::uint32_t v : {1u, 2u, 3u})
        failed.WriteU32(v);
    failed.WriteU8(4);
    Run(OnFellowshipReply, failed);
    EXPECT_EQ(ui.boxes, (std::vector<std::u16string> {u"권한이 없습니다."}));
    // The same bytes go to the handler used during a match, which must read them all but show
    // nothing.
    Run(OnFellowshipReplyInMatch, failed);
    EXPECT_EQ(ui.boxes.size(), 1u) << "no box in a match";

    // A successful reply with sub-code 13 has a chat line after the common fields, and that line
    // joins the pending chat.
    CSendPacket chat(kFellowshipReplyMessage);
    chat.WriteU8(1);
    PutString(chat, u"");
    for (std::uint32_t v : {1u, 2u, 55u})
        chat.WriteU32(v);
    chat.WriteU8(13);
    SChatMsg line;
    line.text = u"hi";
    line.Write(chat);
    Run(OnFellowshipReply, chat);
    ASSERT_EQ(model.PendingChat().size(), 1u);
    EXPECT_EQ(std::u16string(model.PendingChat().back().text.c_str()), u"hi");

    // Sub-code 1 of the buff message updates points. The fellowship, usn and csn come first, the
    // change is the sixth number, and the ninth, 900, ends up in the member's value.
    const auto points = [](std::uint32_t usn, std::uint32_t csn, std::int32_t delta) {
        CSendPacket out(kFellowshipBuffMessage);
        out.WriteU8(1);
        const std::uint32_t v[12] = {55, usn, csn, 3, 6, static_cast<std::uint32_t>(delta), 2, 1, 900, 0, 5000, 70};
        for (std::uint32_t x : v)
            out.WriteU32(x);
        return out;
    };
    model.Member().statistics.groups[0][6] = 10;
    Run(OnFellowshipBuff, points(1001, 2002, 7));
    // The total goes from 10 to 20 for a change of 7, so 3 more points come from the other fields
    // of the message.
    EXPECT_EQ(model.GetMember().statistics.groups[0][6], 20u);
    EXPECT_EQ(model.GetMember().value, 900u);
    Run(OnFellowshipBuff, points(1001, 2002, -50));
    // Taking 50 from 20 would leave a negative total even with the extra points, so it is held at
    // 0.
    EXPECT_EQ(model.GetMember().statistics.groups[0][6], 0u) << "never below zero";
    // The usn matches but the csn does not, and that is enough to ignore the update. The total
    // starts at 0, so a wrongly added 40 would show.
    Run(OnFellowshipBuff, points(1001, 9, 40));
    EXPECT_EQ(model.GetMember().statistics.groups[0][6], 0u) << "another user's points";
}

TEST_F(fellowship_Messages, RegionNames)
{
    EXPECT_EQ(CFellowshipClient::GetRegionName(0), u"유럽 1");
    EXPECT_EQ(CFellowshipClient::GetRegionName(7), u"아프리카");
    EXPECT_EQ(CFellowshipClient::GetRegionName(8), u"");
    EXPECT_EQ(CFellowshipClient::GetRegionName(-1), u"");
    // Area names differ from region names for Europe: index 0 is "유럽 A" here but "유럽 1" as a
    // region. The last entry is for index 8, just past the valid range 0 to 7, which gives an
    // empty text.
    const std::u16string areas[] = {u"유럽 A", u"유럽 B", u"유럽 C", u"유럽 D", u"아시아, 호주",
                                    u"북아메리카", u"남아메리카", u"아프리카", u""};
    for (int r = 0; r <= 8; ++r)
        EXPECT_EQ(CFellowshipClient::GetAreaName(r), areas[r]) << r;
    EXPECT_EQ(CFellowshipClient::GetAreaName(-1), u"");
}

// The whole own fellowship (189 sub-code 2) asks for its members' records;
// their answers (41) are kept by the model, another user's answer is not.
TEST_F(fellowship_Messages, TheOwnFellowshipAndItsMembersRecords)
{
    // The user record's reader asks the region's features.
    TextTestRegion region("korea");
    // This instance outlives the test, so the member set here is replaced by an empty one at the
    // end.
    CFellowshipClient* global = CFellowshipClient::GetInstance();
    Fellowship::Member me;
    me.memberId = 55;
    me.grade = 3;
    global->SetMember(me);
    // The test server's user 2002 is csn 5002.
    CSendPacket info(kFellowshipInfoMessage);
    info.WriteU8(kFellowshipTeamAnswer);
    info.WriteU8(1);
    info.WriteU32(55);
    for (int i = 0; i < 2; ++i)
        info.WriteU32(0);
    info.WriteU8(0);
    info.WriteU8(0);
    info.WriteU32(0);
    info.WriteU32(0);
    for (int i = 0; i < 6; ++i)
        PutString(info, u"");
    const SYSTEMTIME t {};
    for (int i = 0; i < 2; ++i)
        info.WriteBytes(&t, sizeof t);
    for (int i = 0; i < 25; ++i)
        info.WriteU32(0);
    info.WriteU32(0);
    info.WriteU32(0);
    // One member entry follows: the csn 5002 as its key, then the record with fellowship 55, usn
    // 2002 and the csn again.
    info.WriteU32(1);
    info.WriteU32(5002);
    info.WriteU32(55);
    info.WriteU32(2002);
    info.WriteU32(5002);
    info.WriteU8(5);
    info.WriteU32(30);
    PutString(info, u"이감독");
    for (int i = 0; i < 25; ++i)
        info.WriteU32(0);
    info.WriteBytes(&t, sizeof t);
    info.WriteU32(2);
    info.WriteU32(0);
    Run(OnFellowshipInfo, info);
    ASSERT_NE(global->MyTeam(), nullptr);
    ASSERT_EQ(ui.sent.size(), 1u);
    CInPacket ask(ui.sent[0]);
    // The request for a member's record names the user by both serials, usn 2002 first and csn
    // 5002 later.
    EXPECT_EQ(ask.ReadU16(), 49);
    EXPECT_EQ(ask.ReadU32(), 2002u);
    EXPECT_EQ(ask.ReadU16(), 11);
    EXPECT_EQ(ask.ReadU8(), 0);
    EXPECT_EQ(ask.ReadU32(), 5002u);
    EXPECT_EQ(ask.ReadU8(), 3);

    // User 2003 is not in the fellowship and is answered first; the record must be dropped
    // although the handler reads it normally.
    for (std::uint32_t key : {2003u, 2002u}) {
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(ob2test::MakeUserInformation(key, 0), kUserInfoAnswerMessage, wire);
        EXPECT_EQ(OnUserInfoResult(in), 0) << "the panes see it too";
    }
    EXPECT_EQ(global->FindMemberInfo(5003), nullptr);
    ASSERT_NE(global->FindMemberInfo(5002), nullptr);
    // Records are looked up by csn, while the first header field holds the usn.
    EXPECT_EQ(global->FindMemberInfo(5002)->header[0], 2002u);
    global->SetMember(Fellowship::Member {});
}

// The fellowship road's answers read by the model as the lobby's
// dispatcher hands them over.
TEST_F(fellowship_Messages, TheRoadsAnswersFillTheModel)
{
    const auto deliver = [&](const ob2test::OutMessage& m) {
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(m, kFellowshipInfoMessage, wire);
        EXPECT_EQ(OnFellowshipInfo(in), 0);
        EXPECT_EQ(in.GetRemaining(), 0u) << "bytes left unread";
    };
    CFellowshipClient* global = CFellowshipClient::GetInstance();
    // Starts without an own fellowship, so the season, ranking and search answers are tested apart
    // from the member requests.
    global->SetMember(Fellowship::Member {});
    deliver(ob2test::MakeFellowshipSeasonInfo());
    ASSERT_NE(global->CurrentSeason(), nullptr);
    EXPECT_EQ(global->CurrentSeason()->id, 3);
    ASSERT_NE(global->PreviousSeason(), nullptr);
    EXPECT_EQ(global->PreviousSeason()->id, 2);
    ASSERT_NE(global->GetRegionTeams(1), nullptr);
    EXPECT_EQ(global->GetRegionTeams(1)->front().values[0], ob2test::kShoutFellowship);
    const SYSTEMTIME noon = MakeSystemTime(2027, 3, 10, 12, 0, 0, 0);
    // At the same moment regions 0 and 4 are open and region 2 is closed, so each region is judged
    // by its own hours.
    EXPECT_TRUE(global->IsRegionOpen(0, noon));
    EXPECT_TRUE(global->IsRegionOpen(4, noon));
    EXPECT_FALSE(global->IsRegionOpen(2, noon));
    // The date is the same in both checks and only the time of day differs: 02:00 is within the
    // hours of region 1, 03:59 is not.
    EXPECT_TRUE(Fellowship::IsInMatchHours(MakeSystemTime(2027, 3, 10, 2, 0, 0, 0), global->MatchPeriod().regions[1]));
    EXPECT_FALSE(Fellowship::IsInMatchHours(MakeSystemTime(2027, 3, 10, 3, 59, 0, 0), global->MatchPeriod().regions[1]));

    // Pages are stored by region and page number. Page 0 is still found after the later pages have
    // come, so one page does not replace another.
    for (std::uint8_t page = 0; page < ob2test::kRegionZeroPages; ++page)
        deliver(ob2test::MakeFellowshipRankPage(0, page, ob2test::kFellowshipPageRows));
    ASSERT_NE(global->FindRankPage(0, 2), nullptr);
    EXPECT_EQ(global->FindRankPage(0, 2)->entries.size(), 12u);
    EXPECT_EQ(global->FindRankPage(0, 0)->infoB, 2);
    EXPECT_EQ(global->FindRankPage(0, 0)->entries[1].tail[3], ob2test::kShoutBuffItem);
    deliver(ob2test::MakeFellowshipAdvertPage(0, ob2test::kFellowshipPageRows));
    ASSERT_NE(global->GetAdvertisePage(), nullptr);
    EXPECT_EQ(global->GetAdvertisePage()->entries.size(), 3u);
    deliver(ob2test::MakeFellowshipSearch(7, u"AB"));
    ASSERT_EQ(global->RankSearch().size(), 1u);
    // A search row has the fellowship's number in values[2], unlike the region teams above, which
    // have it in values[0].
    EXPECT_EQ(global->RankSearch()[0].values[2], ob2test::kFirstSampleFellowship);
    deliver(ob2test::MakeFellowshipTeamData(ob2test::kFirstSampleFellowship + 2));
    ASSERT_NE(global->GetTeamData(ob2test::kFirstSampleFellowship + 2), nullptr);
    EXPECT_EQ(std::u16string(global->GetTeamData(ob2test::kFirstSampleFellowship + 2)->texts[1].c_str()), u"29");

    // A failed search says so; a failed team query changes nothing.
    deliver(ob2test::MakeFellowshipSearch(9, u"없는이름"));
    EXPECT_EQ(ui.boxes.back(), u"검색결과가 없습니다.");
    // The one result of the earlier search by sub-code 7 survives the failed search by sub-code 9.
    EXPECT_EQ(global->RankSearch().size(), 1u);
    // The number of boxes is taken first, because the failed search has just added one and the
    // failed team query must add none.
    const std::size_t boxes = ui.boxes.size();
    deliver(ob2test::MakeFellowshipTeamData(5));
    EXPECT_EQ(ui.boxes.size(), boxes);

    // The own fellowship for a member: its members' records are asked.
    Fellowship::Member own;
    own.memberId = ob2test::kFirstSampleFellowship;
    own.grade = 3;
    // The member has to be set before the whole team arrives, as its number marks that team as the
    // own one.
    global->SetMember(own);
    ui.sent.clear();
    deliver(ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship));
    ASSERT_NE(global->MyTeam(), nullptr);
    EXPECT_EQ(global->MyTeam()->members.GetCount(), 2u);
    // One request for each of the two members.
    EXPECT_EQ(ui.sent.size(), 2u);
    global->SetMember(Fellowship::Member {});
    // The seasons, too, live in the shared instance and would otherwise reach later tests.
    global->ResetSeasonData();
}

// The displayed fellowship badge (FreeData 1010) follows the own
// fellowship's mark and name when the whole fellowship comes.
TEST_F(fellowship_Messages, TheBadgeFollowsTheOwnFellowship)
{
    CFellowshipClient* global = CFellowshipClient::GetInstance();
    Fellowship::Member own;
    own.memberId = ob2test::kFirstSampleFellowship;
    own.grade = 3;
    const auto deliver = [&] {
        global->SetMember(own);
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship),
                                         kFellowshipInfoMessage, wire);
        OnFellowshipInfo(in);
    };
    // Counts the sent packets whose message number is 92, low byte first. The requests for
    // members' records go to the same list and must not be counted.
    const auto badgeSent = [&] {
        int n = 0;
        for (const CSendPacket& p : ui.sent)
            n += p.GetPayload()[0] == 92 && p.GetPayload()[1] == 0;
        return n;
    };
    deliver();
    EXPECT_EQ(badgeSent(), 0) << "no badge record";
    ui.hasBadge = true;
    ui.badge.id = 1010;
    // A first argument of 0 means that the badge shows something else, so the fellowship's data
    // must not overwrite it; with 1 it is updated.
    ui.badge.m_nArg1 = 0;
    deliver();
    EXPECT_EQ(badgeSent(), 0) << "the badge is not a fellowship mark";
    ui.badge.m_nArg1 = 1;
    deliver();
    ASSERT_EQ(badgeSent(), 1);
    EXPECT_EQ(ui.badge.arg2, 2) << "the background code";
    EXPECT_EQ(ui.badge.arg3, 1) << "the foreground code";
    EXPECT_EQ(std::u16string(ui.badge.text.c_str()), u"Abc 독수리");
    // The stored badge now equals the fellowship's mark and name, so the same message sends
    // nothing and the count stays at 1.
    deliver();
    EXPECT_EQ(badgeSent(), 1) << "nothing sent when it matches";
    global->SetMember(Fellowship::Member {});
}

TEST(fellowship_OwnCsn, TheSessionsRecordElseTheConnectionsUserSerial)
{
    CMyInfo* me = CMyInfo::GetInstance();
    // Moving the record out leaves none in place, which is the first case to test. The checks
    // below are EXPECTs, so the record and the serial are put back even when one fails.
    std::unique_ptr<SMyUserRecord> saved = std::move(me->m_user);
    CClientSocket* socket = CClientSocket::GetInstance();
    const std::uint32_t serial = socket->GetUserSerial();
    socket->SetUserSerial(4242);
    // No user record (the client as it runs): the connection's serial, the
    // number the echoes of the own commands carry.
    EXPECT_EQ(FellowshipOwnCsn(), 4242u);
    me->m_user = std::make_unique<SMyUserRecord>();
    // The record exists but its id is not set yet, so its mere presence must not hide the
    // connection's serial.
    EXPECT_EQ(FellowshipOwnCsn(), 4242u) << "a record without a user id";
    me->m_user->userId = 68302;
    // With an id set, the record wins over the serial 4242, which is still in place.
    EXPECT_EQ(FellowshipOwnCsn(), 68302u);
    me->m_user = std::move(saved);
    socket->SetUserSerial(serial);
}
