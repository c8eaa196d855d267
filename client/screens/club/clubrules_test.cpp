// The club lobby's rules: tabs by grade, the event map, the all-club rows,
// sort and chunks, the search minimum against Python's cp949 codec, the
// new-club threshold against Python's datetime, the board's rows in both
// views with filters and searches, the post checks, the token expansion
// read by xmllint, and the member pane's in-place refresh.
#include "client/screens/club/clubrules.h"

#include "client/data/managers/clubmanager.h"
#include "platform/base/utf.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace Club;
using namespace ClubRules;

namespace {

// The weekday and milliseconds stay 0 and nothing is normalised: Time(2026, 2, 30) would come out
// exactly as written, so callers must pass real dates.
SYSTEMTIME Time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    SYSTEMTIME t {};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    return t;
}

// Collects what the command writes to standard output; standard error is not captured unless the
// command redirects it. A non-zero exit replaces everything read so far with "failed", and a pipe
// that can't be opened gives an empty string, so a test that compares the output fails in both
// cases instead of passing on partial text.
std::string Shell(const std::string& command)
{
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char b[256];
        while (std::fgets(b, sizeof b, p))
            out += b;
        if (pclose(p) != 0)
            out = "failed";
    }
    return out;
}

// Lets the model run without a connection or screens: sends and refreshes are swallowed. The user
// number and both clocks are constants, so results don't depend on when the test runs. The server
// clock is the same noon that Build passes as the current time.
class CHost : public IClubModelHost {
public:
    void Send(const CSendPacket&) override {}
    void SendAwaiting(CPane*, const CSendPacket&, int, int) override {}
    void RefreshMainBar() override {}
    void RefreshClubScreen() override {}
    std::uint32_t OwnUserNumber() override { return 69001; }
    SYSTEMTIME ServerClock() override { return Time(2026, 12, 31, 12); }
    std::uint64_t MonotonicMs() override { return 0; }
};

class club_Rules : public ::testing::Test {
protected:
    void SetUp() override { model.SetHost(&host); }
    // Detaches the host while it still exists, so the model goes into its destruction without a
    // pointer to it.
    void TearDown() override { model.SetHost(nullptr); }

    // Stores one board post. Replies are only announced here as a count and a last reply time; the
    // replies themselves come through AddReplies. A post without replies keeps an all-zero reply
    // date.
    void Post(std::uint32_t id, std::uint32_t kind, const char16_t* text, const char16_t* author,
              std::uint32_t replies = 0, SYSTEMTIME lastReply = {})
    {
        SClubLockerRoomCommentItem c;
        c.head[0] = id;
        c.head[3] = kind;
        // System posts carry the no-author mark here, which is why an author search can't match
        // them.
        c.head[4] = kind == kPostMember ? 0 : kNoAuthorWriter;
        // The item keeps the post's body in its author field and the writer's name in its text
        // field. The crossing is needed: the searches and DisplayText below read the body from
        // author. Straightening it here alone would break the text search for "club" and the
        // author search for "kim".
        c.author = text;
        c.text = author;
        c.value = kind == kPostMember ? 69000 + id : 0;
        c.value3 = replies;
        c.date2 = lastReply;
        model.StoreComment(c);
    }
    std::vector<std::uint32_t> Kinds(const SBoardResult& r)
    {
        std::vector<std::uint32_t> k;
        for (const auto& row : r.rows)
            k.push_back(PostKind(row));
        return k;
    }
    // Rows from kPostReplyLine upwards are made by the client and take a generated id, so they are
    // reported as 0. Expectations then show where such a row stands without depending on the
    // counter.
    std::vector<std::uint32_t> Ids(const SBoardResult& r)
    {
        std::vector<std::uint32_t> k;
        for (const auto& row : r.rows)
            k.push_back(PostKind(row) >= kPostReplyLine ? 0 : PostId(row));
        return k;
    }
    // Builds the board at a fixed time. The id source counts on across calls, so two builds in one
    // test never give a client row the same id; it starts at 900000, far above the post ids used
    // here.
    SBoardResult Build(const SBoardSearch& s = {})
    {
        return BuildBoardRows(model, s, Time(2026, 12, 31, 12), [this] { return ++nextId; });
    }

    // Declared before the model, so it is destroyed after it.
    CHost host;
    CClubManager_Client model;
    std::uint32_t nextId = 900000;
};

} // namespace

TEST_F(club_Rules, LobbyAndManagementTabsByGrade)
{
    // The last column is the tab to move to, with -1 for staying. Grade 3 in state 2 on tab 3
    // loses that tab and is sent to 1, while grade 4 on tab 2 keeps a visible tab and stays. With
    // only the first tab left the answer is 0 even when tab 0 is already selected, as in {1, 1,
    // 0}.
    struct Case { int grade, state, selected; bool t1, t2, t3; int select; };
    const Case cases[] = {
        {1, 2, 0, true, true, true, -1},  {2, 2, 3, true, true, true, -1},   {3, 2, 3, true, true, false, 1},
        {4, 2, 2, true, true, false, -1}, {3, 1, 2, false, false, false, 0}, {1, 1, 0, false, false, false, 0},
        {0, 0, 0, false, false, false, 0}, {-1, 0, 1, false, false, false, 0}, {5, 2, 1, false, false, false, 0},
    };
    for (const Case& c : cases) {
        const STabRule r = LobbyTabs(c.grade, c.state, c.selected);
        EXPECT_TRUE(r.shown[0]);
        EXPECT_EQ(r.shown[1], c.t1) << c.grade << "/" << c.state;
        EXPECT_EQ(r.shown[2], c.t2) << c.grade << "/" << c.state;
        EXPECT_EQ(r.shown[3], c.t3) << c.grade << "/" << c.state;
        EXPECT_EQ(r.select, c.select) << c.grade << "/" << c.state;
    }
    // Management: the master sees all three, the vice master loses the
    // grade tab (and leaves it), everyone else sees the basic page only.
    EXPECT_TRUE(ManagementTabs(1, 2).shown[2]);
    EXPECT_EQ(ManagementTabs(2, 2).select, 0);
    EXPECT_FALSE(ManagementTabs(2, 1).shown[2]);
    EXPECT_EQ(ManagementTabs(2, 1).select, -1);
    for (int g : {3, 4, 0, -1}) {
        const STabRule r = ManagementTabs(g, 1);
        EXPECT_FALSE(r.shown[0] || r.shown[1] || r.shown[2]) << g;
        EXPECT_EQ(r.select, 0);
    }
    // Tab 1 comes first only with a club and state 2; state 1 or club id 0 falls back to tab 0.
    EXPECT_EQ(LobbyFirstTab(69100, 3, 2), 1);
    EXPECT_EQ(LobbyFirstTab(69100, 3, 1), 0);
    EXPECT_EQ(LobbyFirstTab(0, 3, 2), 0);
    EXPECT_TRUE(IsLobbyMember(69100, 2, 1));
    EXPECT_FALSE(IsLobbyMember(69100, 2, 3));
}

TEST_F(club_Rules, ClubEventsToPageNotifications)
{
    const std::vector<int> both {100, 101}, members {100}, record {101}, none;
    // The range runs past the known kinds at both ends, so that negative and unknown kinds are
    // seen to notify nothing.
    for (int k = -3; k <= 25; ++k) {
        const std::vector<int> want = (k == 0 || k == 2 || k == 10 || k == 11)    ? both
                                      : (k == 1 || k == 3 || k == 4 || k == 14)   ? members
                                      : (k >= 17 && k <= 20)                      ? record
                                                                                  : none;
        EXPECT_EQ(EventNotifications(k, true), want) << k;
    }
    EXPECT_EQ(EventNotifications(1, false), none) << "kind 1 with a text tells nothing";
    // Refreshing the member pane is a separate rule from notifying: kinds 2 and 20 send
    // notifications above yet leave the pane alone.
    for (int k : {0, 1, 3, 4, 14})
        EXPECT_TRUE(MemberPaneRefreshes(k));
    for (int k : {-1, 2, 5, 7, 20})
        EXPECT_FALSE(MemberPaneRefreshes(k));
}

TEST_F(club_Rules, SearchMinimumAgreesWithPythonCp949)
{
    // The minimum is three cp949 bytes after trimming, not three characters. A Hangul syllable
    // takes two bytes, so "가a" passes with 3 while "가" and the trimmed " 가 " fail with 2.
    const std::vector<std::string> words {"a", "ab", "가", "abc", "가나", "가a", " 가 ", "abcd"};
    // The line break after the import is needed, as Python allows no for statement after a
    // semicolon. The script stands in double quotes and each word in single quotes on the shell
    // line, so neither may contain its own kind of quote.
    std::string script = "import sys\nfor w in sys.argv[1:]: print(1 if len(w.strip(' \\t\\r\\n').encode('cp949')) >= 3 else 0)";
    std::string cmd = "python3 -c \"" + script + "\"";
    for (const auto& w : words)
        cmd += " '" + w + "'";
    const std::string out = Shell(cmd);
    // Python prints one digit and a newline for each word, so the answer for word i stands at
    // out[i * 2]. The length check also catches a failed run: "failed" has 6 characters, not 16.
    ASSERT_EQ(out.size(), words.size() * 2) << out;
    // Written out by hand as well, so the test doesn't rest on the Python expression alone.
    const bool want[] = {false, false, false, true, true, true, false, true};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::u16string text = platform::Utf8ToUtf16(words[i]);
        EXPECT_EQ(SearchLongEnough(TrimBlanks(text)), out[i * 2] == '1') << words[i];
        EXPECT_EQ(SearchLongEnough(TrimBlanks(text)), want[i]) << words[i];
    }
}

TEST_F(club_Rules, NewClubTabStopsAtTheThresholdFromPythonDatetime)
{
    // The start of the server day before, across a year's end.
    const std::string out = Shell("python3 -c \"import datetime as d\n"
                                "t=d.datetime(2027,1,1,0,30)\n"
                                "u=t.replace(hour=0,minute=0,second=0)-d.timedelta(days=1)\n"
                                "print(u.year,u.month,u.day,u.hour,u.minute)\"");
    int y = 0, mo = 0, da = 0, h = -1, mi = -1;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %d %d %d", &y, &mo, &da, &h, &mi), 5) << out;
    // Half past midnight on 1 January makes the threshold 31 December 2026 00:00, so day, month
    // and year all have to roll back.
    const SYSTEMTIME now = Time(2027, 1, 1, 0, 30);
    const SYSTEMTIME t = NewClubThreshold(now);
    EXPECT_EQ(t.wYear, y);
    EXPECT_EQ(t.wMonth, mo);
    EXPECT_EQ(t.wDay, da);
    EXPECT_EQ(t.wHour, h);
    EXPECT_EQ(t.wMinute, mi);

    // The second club is founded exactly on the threshold and still counts. The third is a minute
    // too old and ends the list, which also cuts off the fourth although it is new: the rows are
    // read in order up to the first old club, not filtered one by one.
    const SYSTEMTIME founded[] = {Time(2027, 1, 1, 0, 10), Time(2026, 12, 31, 0, 0), Time(2026, 12, 30, 23, 59),
                                  Time(2027, 1, 1, 0, 5)};
    std::vector<SClubInfo> clubs;
    for (int i = 0; i < 4; ++i) {
        SClubInfo c;
        c.clubId = 69110u + static_cast<std::uint32_t>(i);
        c.founded = founded[i];
        clubs.push_back(c);
    }
    // The list stored as number 2 is read back with ClubIds(1), while AllClubRows takes the tab
    // number, 2 for the new clubs and 1 for all clubs.
    model.SetClubList(2, 0, clubs);
    std::vector<std::uint32_t> ids = model.ClubIds(1);
    ids.insert(ids.begin() + 1, 69199); // no record: skipped
    auto rows = AllClubRows(model, ids, 2, now);
    ASSERT_EQ(rows.size(), 2u) << "the club of 23:59 two days ago ends the tab, the newer one after it too";
    EXPECT_EQ(rows[1].clubId, 69111u);
    // Row numbers count the rows produced, not the ids: 69111 stands third in ids, behind the one
    // without a record, yet gets row 1.
    EXPECT_EQ(rows[1].row, 1);
    EXPECT_EQ(AllClubRows(model, ids, 1, now).size(), 4u) << "the all-club tab has no threshold";
}

TEST_F(club_Rules, MemberCountSortAndChunksOnTheLastPage)
{
    std::vector<SClubInfo> rows(5);
    // Clubs 69101 to 69105 in turn. 69104 leads with 9, then come the two with 7 and the two with
    // 3, each pair in reverse of its input order, so a plain stable sort by falling count would
    // not give this result.
    const std::uint32_t counts[] = {3, 7, 3, 9, 7};
    for (int i = 0; i < 5; ++i) {
        rows[i].clubId = 69101u + static_cast<std::uint32_t>(i);
        rows[i].memberCount = counts[i];
    }
    SortByMemberCount(rows);
    std::vector<std::uint32_t> order;
    for (const auto& r : rows)
        order.push_back(r.clubId);
    EXPECT_EQ(order, (std::vector<std::uint32_t> {69104, 69105, 69102, 69103, 69101})) << "equal counts: later first";

    std::vector<SClubInfo> clubs(18);
    for (int i = 0; i < 18; ++i)
        clubs[i].clubId = 69101u + static_cast<std::uint32_t>(i);
    model.SetClubList(1, 0, clubs);
    // Eighteen clubs take two pages: page 0 has a next one and page 1 is the last. An empty list
    // has no next page.
    EXPECT_TRUE(HasNextPage(18, 0));
    EXPECT_FALSE(HasNextPage(18, 1));
    EXPECT_FALSE(HasNextPage(0, 0));
    SPagingState state;
    // The result is the number of the list to request, or 0 for no request. The paging state
    // remembers the point last asked for, here the cursor 18, and a new request needs the list to
    // have grown.
    EXPECT_EQ(NextChunk(model, 0, false, state), 1);
    EXPECT_EQ(model.GetListCursor(1), 18u);
    EXPECT_EQ(NextChunk(model, 0, false, state), 0) << "the same point is asked once";
    clubs.resize(19);
    clubs[18].clubId = 69119;
    model.SetClubList(1, 0, clubs);
    EXPECT_EQ(NextChunk(model, 0, false, state), 1);
    EXPECT_EQ(NextChunk(model, 0, true, state), 0) << "not before the last page";
    model.SetClubList(1, 1, {});
    // Twenty is a count not asked for yet, so the 0 below comes from the end flag and not from a
    // repeated point.
    clubs.resize(20);
    clubs[19].clubId = 69120;
    model.SetClubList(1, 1, clubs);
    EXPECT_EQ(NextChunk(model, 0, false, state), 0) << "the end flag ends it";
    // The new-club tab asks by the lowest id held.
    std::vector<SClubInfo> fresh(2);
    fresh[0].clubId = 69140;
    fresh[1].clubId = 69130;
    model.SetClubList(2, 0, fresh);
    EXPECT_EQ(NextChunk(model, 1, false, state), 2);
    // The smaller id counts, wherever it stands in the list. Asking again with nothing lower
    // received gives 0.
    EXPECT_EQ(state.lowestRequested, 69130);
    EXPECT_EQ(NextChunk(model, 1, false, state), 0);
}

TEST_F(club_Rules, BoardRowsInBothViewsWithFiltersAndSearches)
{
    Post(5, kPostMember, u"hello club", u"kim");
    Post(6, 2, u"<aa=1>lee</aa> joined", u"", 0);
    Post(7, kPostMember, u"match tonight", u"park", 2, Time(2026, 12, 31, 9));
    Post(8, kPostMember, u"old news", u"kim", 1, Time(2026, 12, 31, 11));
    // All posts, newest first, then the more row; the last post row marked.
    SBoardResult r = Build();
    EXPECT_EQ(Ids(r), (std::vector<std::uint32_t> {8, 7, 6, 5, 0}));
    EXPECT_EQ(PostKind(r.rows.back()), kPostMore);
    // Row 3 is post 5, the last real post; the mark goes there and not on the more row after it.
    EXPECT_EQ(r.rows[3].tail[1], 1u);
    EXPECT_EQ(r.rows[2].tail[1], 0u);
    // Four posts and the more row: the count includes the client's own row.
    EXPECT_EQ(model.LockerItemCount(), 5);
    model.SetNoMoreComments(true);
    EXPECT_EQ(PostKind(Build().rows.back()), kPostEnd);

    // Category flags: button 6 hides member posts, system posts stay.
    model.SetNoticeFilter(0xFFFu & ~(1u << CategoryKind(6)));
    EXPECT_EQ(Ids(Build()), (std::vector<std::uint32_t> {6, 0}));
    model.SetNoticeFilter(0xFFF);

    // Search by text and by author (system posts have no author).
    SBoardSearch s {true, u"club", 0};
    EXPECT_EQ(Ids(Build(s)), (std::vector<std::uint32_t> {5, 0}));
    s = {true, u"kim", 1};
    EXPECT_EQ(Ids(Build(s)), (std::vector<std::uint32_t> {8, 5, 0}));
    s = {true, u"KIM", 1};
    r = Build(s);
    EXPECT_TRUE(r.noneMatched) << "exact characters";
    EXPECT_EQ(Ids(r), (std::vector<std::uint32_t> {0})) << "the more row stays while posts are held";

    // The news row: at the top without a search; with a search only in the
    // replies view.
    model.NoteNewComment(1);
    EXPECT_EQ(PostKind(Build().rows.front()), kPostNews);
    s = {true, u"match", 0};
    EXPECT_EQ(PostKind(Build(s).rows.front()), kPostMember);
    // Flag 0 is the replies view and flag 1 the view of all posts.
    model.SetLockerViewFlag(0);
    EXPECT_EQ(PostKind(Build(s).rows.front()), kPostNews);
    // The replies view: posts with replies by their last reply, newest first.
    EXPECT_EQ(Ids(Build()), (std::vector<std::uint32_t> {0, 8, 7, 0}));
    model.NoteNewComment(0);

    // An opened post: its replies, then the reply line with its parent and
    // my grade; client rows take fresh ids on every build.
    model.SetLockerViewFlag(1);
    model.SetMyGrade(3, false);
    SClubLockerRoomCommentItem reply;
    reply.head[0] = 71;
    reply.author = u"yes";
    std::vector<SClubLockerRoomCommentItem> replies {reply};
    reply.head[0] = 72;
    replies.push_back(reply);
    ASSERT_TRUE(AddReplies(model, 7, replies));
    // Both start with values the call has to overwrite, so a ToggleOpened that left them untouched
    // would not pass unnoticed.
    bool ask = true;
    std::uint32_t after = 1;
    EXPECT_TRUE(ToggleOpened(model, 7, &ask, &after));
    EXPECT_FALSE(ask) << "both replies are loaded";
    r = Build();
    // In order: posts 8 and 7, the two replies of 7, its reply line, system post 6, member post 5
    // and the end row, since no more comments was set earlier.
    EXPECT_EQ(Kinds(r), (std::vector<std::uint32_t> {0, 0, 7, 7, 8, 2, 0, 11}));
    EXPECT_EQ(r.rows[4].head[1], 7u);
    EXPECT_EQ(r.rows[4].value2, 3u);
    const std::uint32_t lineId = PostId(r.rows[4]);
    EXPECT_NE(PostId(Build().rows[4]), lineId);
    // A second toggle closes the post again and returns false, which takes away its two replies
    // and the reply line: 8 rows become 5.
    EXPECT_FALSE(ToggleOpened(model, 7, &ask, &after));
    EXPECT_EQ(Build().rows.size(), 5u);
}

TEST_F(club_Rules, RepliesArriveOnceAndOpeningAsksForTheMissing)
{
    Post(9, kPostMember, u"three replies", u"kim", 3, Time(2026, 12, 30, 1));
    SClubLockerRoomCommentItem r;
    r.head[0] = 91;
    r.date = Time(2026, 12, 30, 1);
    ASSERT_TRUE(AddReplies(model, 9, {r}));
    // Post 9 was stored with 3 replies announced. Adding one resets the count to those actually
    // held.
    EXPECT_EQ(model.FindComment(9)->value3, 1u) << "the count follows the replies loaded";
    // Two more replies announced (club event 8) while one is loaded.
    model.UpdateCommentReplies(9, 3);
    bool ask = false;
    std::uint32_t after = 0;
    // One reply is held and three are announced, so opening has to ask, and it asks from the last
    // reply held, id 91.
    ToggleOpened(model, 9, &ask, &after);
    EXPECT_TRUE(ask);
    EXPECT_EQ(after, 91u);
    SClubLockerRoomCommentItem r2 = r;
    r2.head[0] = 92;
    r2.date = Time(2026, 12, 31, 8);
    // The answer overlaps what is already there. Only 92 is new, so the count goes to 2, below the
    // 3 announced, and the post's last reply date moves to the 31st.
    AddReplies(model, 9, {r, r2});
    EXPECT_EQ(model.FindComment(9)->replies.size(), 2u) << "a reply already loaded is skipped";
    EXPECT_EQ(model.FindComment(9)->value3, 2u);
    EXPECT_EQ(model.FindComment(9)->date2.wDay, 31);
    EXPECT_FALSE(AddReplies(model, 4242, {r})) << "an unknown post is ignored";
}

TEST_F(club_Rules, NewReplyFlagHoldsForADayAfterTheLastReply)
{
    Post(3, kPostMember, u"a", u"kim", 1, Time(2026, 12, 30, 12, 0, 0));
    model.EditComment(3)->tail[0] = 1;
    // The limit is inclusive: exactly 24 hours after the reply the flag still shows, one second
    // later the built row has it cleared.
    const SYSTEMTIME at = Time(2026, 12, 31, 12, 0, 0), after = Time(2026, 12, 31, 12, 0, 1);
    EXPECT_EQ(BuildBoardRows(model, {}, at, [] { return 1u; }).rows[0].tail[0], 1u);
    EXPECT_EQ(BuildBoardRows(model, {}, after, [] { return 1u; }).rows[0].tail[0], 0u);
}

TEST_F(club_Rules, PostChecks)
{
    // The length must stay below the limit: with 63, a text of 62 characters passes and one of 63
    // is too long.
    struct Case { std::u16string text; int limit; EPostCheck want; };
    const Case cases[] = {
        {std::u16string(62, u'x'), 63, EPostCheck::Ok},       {std::u16string(63, u'x'), 63, EPostCheck::TooLong},
        {std::u16string(62, u' '), 63, EPostCheck::Blank},    {u"\t\r\n", 63, EPostCheck::Blank},
        {u"a <b> c", 63, EPostCheck::Bracket},                {u"x>y", 63, EPostCheck::Bracket},
        {std::u16string(70, u'y'), 71, EPostCheck::Ok},       {std::u16string(71, u'y'), 71, EPostCheck::TooLong},
    };
    // An empty finder bans nothing, and the word pointer may then be null.
    const BannedWordFinder none;
    for (const Case& c : cases)
        EXPECT_EQ(CheckPost(c.text, c.limit, none, nullptr), c.want) << c.text.size();
    // A banned word (Latin or Hangul) is named and wins over a bracket.
    const BannedWordFinder banned = [](const std::u16string& t) {
        for (const char16_t* w : {u"stupid", u"바보"})
            if (t.find(w) != std::u16string::npos)
                return std::u16string(w);
        return std::u16string();
    };
    std::u16string word;
    EXPECT_EQ(CheckPost(u"you stupid <b>", 63, banned, &word), EPostCheck::Banned);
    EXPECT_EQ(word, u"stupid");
    EXPECT_EQ(CheckPost(u"이 바보", 63, banned, &word), EPostCheck::Banned);
    EXPECT_EQ(word, u"바보");
    EXPECT_EQ(CheckPost(u"fine", 63, banned, &word), EPostCheck::Ok);
    // The counter starts from 62, the longest text allowed under a limit of 63: 10 typed leaves
    // 52. Only 0 is wrapped in colour markup.
    EXPECT_EQ(CharactersLeft(10), u"52");
    EXPECT_EQ(CharactersLeft(62), u"<font color='yellow'>0</font>");
    EXPECT_EQ(CharactersLeft(61), u"1");
    // Hour and minute are padded to two digits, month and day are not.
    EXPECT_EQ(PostDate(Time(2026, 3, 5, 7, 4)), u"(2026.3.5 07:04)");
    EXPECT_EQ(CategoryKind(0), 2u);
    EXPECT_EQ(CategoryKind(6), 0u);
    EXPECT_EQ(CategoryKind(7), 11u);
    // Button numbers outside the table, below as well as above, give kind 11 instead of reading
    // past it.
    EXPECT_EQ(CategoryKind(-1), 11u);
    // Entry i sets bit i: entries 0 and 2 give 1 + 4 = 5.
    EXPECT_EQ(CategoryMask({1, 0, 1}), 5u);
}

TEST_F(club_Rules, SystemTokensExpandAndMemberPostsEscapeAsXmllintReads)
{
    EXPECT_EQ(ExpandSystemTokens(u"<aa=1 cid=2>a</aa> <aa=3 cid=4>b</aa>"),
              u"<account aid=1 cid=2>a</account> <account aid=3 cid=4>b</account>");
    // The player form <ap=...> is closed by the same </aa> as the account form. The four icon
    // tokens stand alone and have no closing token.
    EXPECT_EQ(ExpandSystemTokens(u"<ob='red'>x</ob><l><f><w><s><ap=9>p</aa>"),
              u"<font color='red'>x</font><img>teammanagement\\_legendaryplayer_icon.tga</img>"
              u"<img>teammanagement\\_orbaworld11_icon.tga</img><img>worldcup\\common\\_worldcup_icon.tga</img>"
              u"<img>teammanagement\\season_icon.tga</img><account pid=9>p</account>");
    SClubLockerRoomCommentItem sys;
    sys.head[3] = 3;
    // The attribute values are quoted here, unlike in the strings above, because XML requires
    // quotes and xmllint would reject the expanded text without them.
    sys.author = u"<aa='7' cid='8'>lee</aa> <ob='blue'>won</ob> <s>";
    // Both items have the same body, so any difference in what is shown comes from the kind in
    // head[3].
    SClubLockerRoomCommentItem member = sys;
    member.head[3] = kPostMember;
    const std::u16string shown = DisplayText(member);
    EXPECT_EQ(shown.find(u"<account"), std::u16string::npos) << "a member's tokens are never expanded";
    EXPECT_NE(DisplayText(sys).find(u"<account aid='7'"), std::u16string::npos);
    // Both read as well-formed markup.
    const std::string path = UniqueTempPath("clubtokens", ".xml");
    std::ofstream f(path, std::ios::binary);
    // Cuts each UTF-16 unit to one byte, which is right only for ASCII; a Hangul sample would need
    // a real conversion.
    const auto u8 = [](const std::u16string& s) { return std::string(s.begin(), s.end()); };
    f << "<t><a>" << u8(DisplayText(sys)) << "</a><b>" << u8(shown) << "</b></t>";
    // Closing flushes the text to disk before xmllint opens the file.
    f.close();
    // xmllint prints nothing for well-formed input, so even a warning would spoil the exact
    // "ok\n".
    EXPECT_EQ(Shell("xmllint --noout " + path + " 2>&1 && echo ok"), "ok\n");
    std::remove(path.c_str());
}

TEST_F(club_Rules, MemberPaneRefreshesInPlaceOrRebuilds)
{
    // The user number in head[2] identifies the member; head[1] gets a different value so that the
    // two can't be mixed up unnoticed.
    auto member = [](std::uint32_t user, std::uint32_t grade, std::uint32_t state, const char16_t* name) {
        SClubMemberInfo m;
        m.head[1] = user + 1000;
        m.head[2] = user;
        m.head[3] = 5000;
        m.name = name;
        m.SetGrade(grade);
        m.SetState(state);
        return m;
    };
    model.SetMyMembers({member(69011, 1, 2, u"kim"), member(69012, 3, 2, u"lee"), member(69013, 0, 0, u"ask"),
                        member(69014, 5, 2, u"odd")});
    std::vector<SClubMemberInfoLite> rows;
    // True means the list was rebuilt, as here from an empty one; false means the existing rows
    // were updated where they stand.
    EXPECT_TRUE(RefreshLockerMembers(model, rows));
    ASSERT_EQ(rows.size(), 2u) << "join requests and grades outside 1-4 are not listed";
    // The user sorted by name the other way round: an online change keeps
    // the order.
    std::swap(rows[0], rows[1]);
    model.SetMemberDazuri(69011, 1);
    EXPECT_FALSE(RefreshLockerMembers(model, rows));
    // After the swap kim is in row 1. Finding him still there with the new value shows that the
    // row was matched by member and not by position.
    EXPECT_EQ(rows[1].name, ZXStringW(u"kim"));
    EXPECT_EQ(rows[1].last, 1u);
    // A member joins: the list is rebuilt in the map's order.
    model.AddOrReplaceMember(member(69015, 4, 2, u"new"));
    EXPECT_TRUE(RefreshLockerMembers(model, rows));
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].row, 1);
    // One leaves and another joins: the count matches but a row is gone.
    model.RemoveMember(69012);
    model.AddOrReplaceMember(member(69016, 4, 2, u"two"));
    EXPECT_TRUE(RefreshLockerMembers(model, rows));
}
