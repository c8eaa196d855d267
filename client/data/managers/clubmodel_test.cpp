// The club model's reading operations, its requests, the flood guard, the
// reset rules and the league side's texts and rooms, on a host with fake
// clocks.
#include "client/data/managers/clubmanager.h"

#include "client/data/managers/freedata.h"

#include "client/net/packet.h"
#include "platform/base/clocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace Club;

namespace {

// The host reports this as the player's own number, so the member stored under 500 is the one the
// model takes for the player.
constexpr std::uint32_t kMe = 500;
constexpr std::uint32_t kMyClub = 3;

// One packet as the host received it, with the message id split from the body. Plain sends leave
// the pane null and the reply and timeout at 0, which sets them apart from awaited ones.
struct Sent
{
    std::uint16_t id = 0;
    std::vector<std::uint8_t> body;
    CPane* pane = nullptr;
    int reply = 0, timeout = 0;
};

// Records what the model sends, tells and asks, and answers it from plain fields. Tests steer it
// by writing those fields before the call: the three clocks, the features, the channel and the
// answer to questions. Nothing advances by itself, so time stands still between two calls unless a
// test moves it.
class CModelHost : public IClubModelHost {
public:
    void Send(const CSendPacket& p) override { Record(p, nullptr, 0, 0); }
    void SendAwaiting(CPane* pane, const CSendPacket& p, int reply, int timeoutMs) override
    {
        Record(p, pane, reply, timeoutMs);
    }
    void RefreshMainBar() override { ++mainBar; }
    void RefreshClubScreen() override {}
    // Indexing the map makes a feature that was not set read as off.
    bool IsFeatureOn(int f) override { return features[f]; }
    std::uint32_t OwnUserNumber() override { return kMe; }
    SYSTEMTIME LocalTime() override { return SYSTEMTIME {}; }
    // The pointer leads into the map itself. Entries of a std::map keep their place when others
    // are added, so it stays good until its own entry is erased.
    const FreeData* FindFreeData(std::int32_t id) override
    {
        auto it = freeData.find(id);
        return it == freeData.end() ? nullptr : &it->second;
    }
    // Writes back into the map FindFreeData reads, so the model's next look at the badge sees what
    // it stored last.
    void StoreFreeData(const FreeData& d) override { freeData[d.id] = d; }
    void Tell(const std::u16string& t) override { told.push_back(t); }
    bool Ask(const std::u16string& t) override
    {
        asked.push_back(t);
        return answer;
    }
    SYSTEMTIME ServerClock() override { return server; }
    std::uint64_t MonotonicMs() override { return ms; }
    std::int64_t UnixSeconds() override { return unix; }
    std::uint32_t CurrentChannel() override { return channel; }
    void JoinTourRoom(const SClubLeagueTourRoom& r, const std::u16string& pw) override
    {
        joined.push_back(r.number);
        passwords.push_back(pw);
    }
    void MoveToTourRoom(const SClubLeagueTourRoom& r, const std::u16string& pw) override
    {
        moved.push_back(r.number);
        passwords.push_back(pw);
    }
    // Area 7 alone has a stage; an empty name stands for an area without one.
    std::u16string TourStageName(std::int32_t area) override { return area == 7 ? u"유럽" : u""; }

    void Record(const CSendPacket& p, CPane* pane, int reply, int timeout)
    {
        Sent s;
        const std::uint8_t* b = p.GetPayload();
        // The payload opens with the message id, low byte first, and GetLength counts those two
        // bytes. The body therefore starts at offset 2, and the offsets used in the tests are
        // relative to it. Bytes 237 and 0 give id 237.
        s.id = static_cast<std::uint16_t>(b[0] | b[1] << 8);
        s.body.assign(b + 2, b + p.GetLength());
        s.pane = pane;
        s.reply = reply;
        s.timeout = timeout;
        sent.push_back(s);
    }

    std::vector<Sent> sent;
    std::map<int, bool> features;
    std::vector<std::u16string> told, asked;
    bool answer = true;
    SYSTEMTIME server {};
    std::uint64_t ms = 1000000;
    std::int64_t unix = 0;
    std::uint32_t channel = 1;
    std::vector<std::uint32_t> joined, moved;
    // Shared by joining and moving, in call order, so one list shows the password used for either
    // way in.
    std::vector<std::u16string> passwords;
    int mainBar = 0;
    std::map<std::int32_t, FreeData> freeData;
};

// Reads four bytes, low byte first. The last one is cast before the shift because a value of 128
// or more would otherwise reach the sign bit of an int. Nothing checks the length: the body must
// hold at least at + 4 bytes.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Starts from all zeros, so the milliseconds and the day of the week stay 0 and two times built
// from the same numbers are equal in every field.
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

SClubMemberInfo Member(std::uint32_t csn, std::uint32_t grade, std::uint32_t state, std::uint32_t online = 0,
                       const char16_t* name = u"m")
{
    SClubMemberInfo m;
    m.head[SClubMemberInfo::kUserIdValue] = csn;
    m.SetGrade(grade);
    m.SetState(state);
    m.online = online;
    m.name = ZXStringW(name);
    return m;
}

SClubInfo ClubRecord(std::uint32_t id)
{
    SClubInfo c;
    c.clubId = id;
    return c;
}

// Gives each test a new host and model. The host is declared first, so it is built before the
// model that points to it and destroyed after it.
class club_Model : public testing::Test {
protected:
    void SetUp() override
    {
        model.SetHost(&host);
        // On by default because the league requests are held back without it; the test of that
        // gate turns it off itself.
        host.features[CClubManager_Client::kChatFeature] = true;
    }
    // Stores the club record first, so that the member count worked out from the list has a record
    // to go into. The five members cover both sides of the counting rule: the states 1, 2 and 3, a
    // grade that is too high, and members on and off line. The grade passed in goes to the
    // player's own entry, from which the model's own grade follows.
    void JoinMyClub(std::int32_t myGrade = 3)
    {
        model.StoreClub(ClubRecord(kMyClub));
        model.SetMyClubId(kMyClub);
        model.SetMyMembers({Member(kMe, static_cast<std::uint32_t>(myGrade), 2, 1), Member(600, 2, 2, 1),
                            Member(601, 4, 1, 0), Member(602, 3, 3, 1), Member(603, 5, 2, 1)});
    }
    CModelHost host;
    CClubManager_Client model;
};

} // namespace

TEST_F(club_Model, TheEmblemIsPublishedIntoTheBadgeOnceAndClearedWithoutAClub)
{
    // Not in use: nothing.
    JoinMyClub();
    // The host holds no badge yet, so there is nothing to publish into.
    model.PublishClubEmblem();
    EXPECT_TRUE(host.sent.empty());
    FreeData badge;
    badge.id = CClubManager_Client::kClubStateFreeData;
    // This value marks the badge as in use. Clearing the badge sets it to 0, and publishing then
    // passes over it, as the end of the test shows.
    badge.m_nArg1 = CClubManager_Client::kClubStateFreeDataValue;
    badge.flag = 1;
    host.freeData[badge.id] = badge;
    // The pointer leads to the record the model holds, so the edits below change what the next
    // publish compares and sends.
    SClubInfo* club = model.FindClub(kMyClub);
    club->mark[0] = 7;
    club->mark[1] = 2;
    club->name = u"푸른 클럽";
    // A member's badge takes the mark background, the mark and the name.
    model.PublishClubEmblem();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].id, CClubManager_Client::kClubStateMessage);
    // The two mark values swap places on the way: mark[0], here 7, ends in arg3 and mark[1], here
    // 2, in arg2.
    const FreeData& held = host.freeData[badge.id];
    EXPECT_EQ(held.m_nArg1, 1000);
    EXPECT_EQ(held.arg2, 2);
    EXPECT_EQ(held.arg3, 7);
    EXPECT_EQ(held.text, ZXStringW(u"푸른 클럽"));
    // Stops the test before the reads below: the last one takes bytes 12 to 15 and so needs 16.
    ASSERT_GE(host.sent[0].body.size(), 16u);
    EXPECT_EQ(U32At(host.sent[0].body, 0), 1010u);
    EXPECT_EQ(U32At(host.sent[0].body, 8), 2u);
    EXPECT_EQ(U32At(host.sent[0].body, 12), 7u);
    EXPECT_EQ(host.sent[0].body.back(), 1) << "the flag as held";
    // Unchanged: nothing more.
    model.PublishClubEmblem();
    EXPECT_EQ(host.sent.size(), 1u);
    // Without a club the badge is cleared and no longer in use.
    model.Reset(false, true);
    EXPECT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.freeData[badge.id].m_nArg1, 0);
    EXPECT_TRUE(host.freeData[badge.id].text.IsEmpty());
    model.PublishClubEmblem();
    EXPECT_EQ(host.sent.size(), 2u);
}

TEST_F(club_Model, DefaultsForMembersNotHeld)
{
    // A number that is not held reads as grade 4, the same as a real member of grade 4. A caller
    // who must tell the two apart has to look the member up.
    EXPECT_EQ(model.GetMemberGrade(999), 4);
    EXPECT_EQ(model.GetMemberName(999), u"-");
    JoinMyClub();
    EXPECT_EQ(model.GetMemberGrade(600), 2);
    EXPECT_EQ(model.GetMemberName(600), u"m");
}

TEST_F(club_Model, CountsOnlyMembersThatCount)
{
    JoinMyClub();
    // Me and 600 (grade 2-3, state 2), 601 (state 1) count; 602 (state 3)
    // and 603 (grade 5) do not. On line: me and 600.
    EXPECT_EQ(model.CountActiveMembers(), 3);
    // Being on line is not enough. 602 and 603 are on line too, but they fail the counting rule
    // first.
    EXPECT_EQ(model.CountDazuriMembers(), 2);
    EXPECT_EQ(model.GetMyClub()->memberCount, 3u) << "the member count, not the on-line count";
    // A count of 0 leaves the member count as it was.
    model.SetMyMembers({Member(kMe, 3, 3)});
    EXPECT_EQ(model.GetMyClub()->memberCount, 3u);

    // Another club's list counts its members that count.
    model.StoreClub(ClubRecord(40));
    // The rule applies from grade 1 to 4 here: members 1 and 2 count, with states 2 and 1, while
    // grade 0 shuts out member 3 despite its full state.
    model.RecountClub(40, {Member(1, 1, 2, 0), Member(2, 4, 1, 0), Member(3, 0, 2, 1)});
    EXPECT_EQ(model.FindClub(40)->memberCount, 2u);
}

TEST_F(club_Model, ListCursorsAndTheirRequests)
{
    EXPECT_EQ(model.GetListCursor(1), 0u);
    EXPECT_EQ(model.GetListCursor(2), 2000000000u) << "list 2 empty";
    EXPECT_EQ(model.GetListCursor(3), 0u);
    // 11 comes twice but is listed once. The cursor of list 1 is the number of ids, so a repeat
    // kept in the list would shift the next page by one.
    model.SetClubList(1, 9, {ClubRecord(11), ClubRecord(12), ClubRecord(11)});
    model.SetClubList(2, 4, {ClubRecord(30), ClubRecord(25), ClubRecord(27)});
    EXPECT_EQ(model.GetListCursor(1), 2u) << "ids without repeats";
    EXPECT_EQ(model.GetListCursor(2), 25u);

    model.RequestClubList(2, nullptr, false);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].id, 237);
    EXPECT_EQ(U32At(host.sent[0].body, 0), 2u);
    // The body is the kind followed by the cursor, four bytes each, so the cursor sits at offset
    // 4.
    EXPECT_EQ(U32At(host.sent[0].body, 4), 25u);

    // Serves purely as a recognisable address: the pointer is handed through to the recorder,
    // which stores it and never follows it.
    CPane* pane = reinterpret_cast<CPane*>(&host);
    model.RequestClubList(1, pane, true);
    EXPECT_EQ(U32At(host.sent[1].body, 4), 0u) << "a restart asks for the first page";
    EXPECT_EQ(host.sent[1].pane, pane);
    EXPECT_EQ(host.sent[1].reply, 289);
    EXPECT_EQ(host.sent[1].timeout, 5000);
    // The restart drops the stored 9 along with the ids, before any reply arrives.
    EXPECT_EQ(model.ListValue(0), 0u);
    EXPECT_NE(model.FindClub(11), nullptr) << "the records stay";

    model.RequestClubSearch(pane, u"AB", 6);
    EXPECT_EQ(host.sent[2].id, 238);
    // The text goes out as a 16-bit count of characters, here 2, then two bytes for each character
    // with the low byte first and no terminator. The value 6 follows in four bytes.
    const std::vector<std::uint8_t> search = {2, 0, 'A', 0, 'B', 0, 6, 0, 0, 0};
    EXPECT_EQ(host.sent[2].body, search);
}

TEST_F(club_Model, NoticeFilterPacksTwelveFlags)
{
    // All twelve filters are on in a new model, which makes the lowest twelve bits 1.
    EXPECT_EQ(model.GetNoticeFilter(), 0xFFFu);
    // Bits 0 and 2 are the ones set among the lowest twelve. The high bits have no flag to go to
    // and do not come back when the mask is read.
    model.SetNoticeFilter(0xFFFFF005u);
    EXPECT_EQ(model.GetNoticeFilter(), 0x005u);
}

TEST_F(club_Model, FloodGuardTripsAtTheFourthQuickPostAndReleasesAfterAMinute)
{
    // Posts 1.. at 2.9 s apart: the first post counts against the time of
    // creation, so the counter reads 1, 2, 3, 4.
    std::vector<bool> tripped;
    for (int i = 0; i < 4; ++i) {
        // One millisecond under the 3000 ms gap, the longest distance that still counts as quick.
        host.ms += 2999;
        tripped.push_back(model.CountPost());
    }
    EXPECT_EQ(tripped, (std::vector<bool> {false, false, false, true}));
    EXPECT_TRUE(model.IsPostingBlocked());
    // Lands exactly on the limit. The release needs more than 60000 ms, so the single millisecond
    // added afterwards decides.
    host.ms += 60000;
    EXPECT_TRUE(model.IsPostingBlocked()) << "60 s after the last post is still blocked";
    host.ms += 1;
    EXPECT_FALSE(model.IsPostingBlocked());
    // A post 3 s after the one before starts the count again.
    host.ms += 3000;
    EXPECT_FALSE(model.CountPost());
    EXPECT_FALSE(model.IsPostingBlocked());
}

TEST_F(club_Model, ChatKeepsTheLastHundredLines)
{
    for (int i = 0; i < 101; ++i)
        model.AddChatLine(std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + std::u16string(u"#") +
                          std::u16string(1, static_cast<char16_t>(u'A' + i / 10)));
    ASSERT_EQ(model.ChatLines().size(), 100u);
    EXPECT_EQ(model.ChatLines().front(), u"1#A") << "the oldest line went";
    EXPECT_EQ(model.ChatLines().back(), u"0#K");
}

TEST_F(club_Model, CommentsHighestFirstAndTheirRequests)
{
    SClubLockerRoomCommentItem c;
    // Stored out of order and with 9 twice, so that neither the order of arrival nor a repeated id
    // can pass for the expected result.
    for (std::uint32_t id : {5u, 9u, 7u, 9u}) {
        c.head[0] = id;
        c.text = ZXStringW(id == 9 ? u"again" : u"x");
        model.StoreComment(c);
    }
    EXPECT_EQ(model.CommentIds(), (std::vector<std::uint32_t> {9, 7, 5}));
    EXPECT_EQ(model.FindComment(9)->text, ZXStringW(u"again")) << "an id held is replaced";

    model.NoteNewComment(1);
    model.NoteNewComment(1);
    EXPECT_EQ(model.NewCommentCount(), 2);
    // Set before the requests because the read time is taken while the request from the newest is
    // being made, not when its reply comes.
    host.unix = 1767225600;
    model.RequestComments(nullptr, false);
    EXPECT_EQ(U32At(host.sent.back().body, 0), 5u) << "from the lowest id held";
    // Fetching older comments does not count as reading the new ones: flag and count stay until
    // the request from the newest.
    EXPECT_EQ(model.NewCommentFlag(), 1);
    model.RequestComments(nullptr, true);
    EXPECT_EQ(U32At(host.sent.back().body, 0), 2000000000u);
    EXPECT_EQ(model.NewCommentCount(), 0);
    EXPECT_EQ(model.NewCommentFlag(), 0);
    EXPECT_EQ(model.PreviousNewCommentFlag(), 1);
    EXPECT_EQ(model.CommentsReadTime(), 1767225600);
    // Two requests were made, but just the one from the newest touches the main bar.
    EXPECT_EQ(host.mainBar, 1);

    // Replies of a comment not opened are news; of an opened one not.
    model.AddOpenedComment(7);
    model.UpdateCommentReplies(7, 3);
    model.UpdateCommentReplies(9, 2);
    EXPECT_EQ(model.FindComment(7)->tail[0], 0u);
    EXPECT_EQ(model.FindComment(9)->tail[0], 1u);
    EXPECT_EQ(model.FindComment(9)->value3, 2u) << "the reply count, not the author's number";
    EXPECT_EQ(model.FindComment(9)->value, 0u);
    EXPECT_FALSE(model.RemoveComment(7));
    // Removing the comment also takes its id off the opened list, so no id stays there without its
    // comment.
    EXPECT_TRUE(model.OpenedCommentIds().empty());
}

// Takes the expected times from an independent calendar, so that a mistake in the model's date
// arithmetic cannot hide in the test's own. The last reply is at 23:59:30 on 31 December 2026, and
// a day later is 23:59:30 on 1 January 2027, across the year's end too. The test needs python3 on
// the path.
TEST_F(club_Model, NewReplyWithinADayOfTheLastReply)
{
    // The server clock one second before, at and after last reply + 86400 s,
    // the three times taken from Python's datetime across a month's end.
    std::FILE* p = popen("python3 -c \"import datetime as d\n"
                         "t=d.datetime(2026,12,31,23,59,30)+d.timedelta(seconds=86400)\n"
                         "for s in (-1,0,1):\n"
                         " u=t+d.timedelta(seconds=s); print(u.year,u.month,u.day,u.hour,u.minute,u.second)\"",
                         "r");
    ASSERT_NE(p, nullptr);
    std::vector<SYSTEMTIME> clocks;
    int y, mo, da, h, mi, s;
    // Ends at the first line that does not give six numbers. Output cut short or garbled thus
    // shows up as a wrong count of clocks below.
    while (std::fscanf(p, "%d %d %d %d %d %d", &y, &mo, &da, &h, &mi, &s) == 6)
        clocks.push_back(Time(y, mo, da, h, mi, s));
    // Closing yields the command's exit status, so a missing or failing python3 ends the test here
    // and not with confusing dates later.
    ASSERT_EQ(pclose(p), 0);
    ASSERT_EQ(clocks.size(), 3u);
    SClubLockerRoomCommentItem c;
    c.head[0] = 1;
    c.value3 = 1;
    // The author's number is no reply count.
    c.value = 0;
    c.date2 = Time(2026, 12, 31, 23, 59, 30);
    // The limit belongs to the day: exactly 86400 s after the last reply still counts as new, and
    // one second more does not.
    const std::uint32_t expected[3] = {1, 1, 0};
    for (int i = 0; i < 3; ++i) {
        // The clock must be set before the comment is stored, because the flag is worked out at
        // that moment and kept in the held copy.
        host.server = clocks[i];
        model.StoreComment(c);
        EXPECT_EQ(model.FindComment(1)->tail[0], expected[i]) << i;
    }
    // No replies: the flag is not set, whoever wrote the post.
    c.value3 = 0;
    c.value = 69001;
    c.tail[0] = 0;
    // Puts the clock at the last reply itself, well within the day, so that the reply count of 0
    // is the one reason left for the flag to stay down.
    host.server = c.date2;
    model.StoreComment(c);
    EXPECT_EQ(model.FindComment(1)->tail[0], 0u);
}

TEST_F(club_Model, LeavingAsksAndMastersAreRefused)
{
    // One way through LeaveClub, with the number of questions and notices it should produce and
    // whether the request goes out.
    struct Case
    {
        std::uint32_t club;
        std::int32_t grade;
        bool feature27, answer;
        int asked, told;
        bool sends;
    };
    // In order: no club id, so nothing happens; the leader, who is told and not asked; grade 0,
    // which is passed over silently; feature 27 on with a yes, which sends; and feature 27 off
    // with a no, which asks and sends nothing.
    const Case cases[] = {
        {0, 3, false, true, 0, 0, false}, {kMyClub, 1, false, true, 0, 1, false},
        {kMyClub, 0, false, true, 0, 0, false}, {kMyClub, 3, true, true, 1, 0, true},
        {kMyClub, 4, false, false, 1, 0, false},
    };
    for (const Case& c : cases) {
        // A new host and model per case, so the sizes checked below count that case alone.
        CModelHost h;
        h.features[CClubManager_Client::kLeaveFeature] = c.feature27;
        h.answer = c.answer;
        CClubManager_Client m;
        m.SetHost(&h);
        m.SetMyClubId(c.club);
        m.SetMyGrade(c.grade, false);
        m.LeaveClub();
        EXPECT_EQ(static_cast<int>(h.asked.size()), c.asked) << c.grade;
        EXPECT_EQ(static_cast<int>(h.told.size()), c.told) << c.grade;
        // Emptiness is tested first because sent[0] does not exist when nothing was sent. The
        // request is recognised by its id and by carrying no body.
        EXPECT_EQ(!h.sent.empty() && h.sent[0].id == 255 && h.sent[0].body.empty(), c.sends) << c.grade;
        if (!h.asked.empty())
            EXPECT_EQ(h.asked[0].find(u"3일") != std::u16string::npos, !c.feature27)
                << "the rejoin days only without feature 27";
    }
}

TEST_F(club_Model, ResetKeepsTheClubListsAndTheFilter)
{
    JoinMyClub();
    // The player's club is put in the list as well, so the checks show that a reset leaves even
    // that id listed.
    model.SetClubList(1, 8, {ClubRecord(kMyClub), ClubRecord(12)});
    model.SetNoticeFilter(0x3);
    model.AddChatLine(u"x");
    model.SetLockerViewFlag(0);
    model.Draft().mark = 4;
    // Members, chat, draft and the player's own place in the club go back to their starting
    // values. What belongs to browsing clubs, and the filter, stay.
    model.Reset(false, false);
    EXPECT_EQ(model.MyClubId(), 0u);
    // -1 and not 0 is the grade after a reset, so the value differs from the grade 0 that a member
    // can carry.
    EXPECT_EQ(model.MyGrade(), -1);
    EXPECT_EQ(model.MyState(), 0);
    EXPECT_EQ(model.Members().GetCount(), 0u);
    EXPECT_TRUE(model.ChatLines().empty());
    EXPECT_EQ(model.LockerViewFlag(), 1);
    EXPECT_EQ(model.Draft().mark, 0);
    EXPECT_NE(model.FindClub(12), nullptr);
    EXPECT_EQ(model.ClubIds(0).size(), 2u);
    EXPECT_EQ(model.ListValue(0), 8u);
    EXPECT_EQ(model.GetNoticeFilter(), 0x3u);
}

TEST_F(club_Model, ForgettingADissolvedClubKeepsMyGrade)
{
    JoinMyClub(2);
    model.SetClubList(1, 0, {ClubRecord(kMyClub), ClubRecord(12)});
    model.SetClubList(2, 0, {ClubRecord(kMyClub)});
    // For a dissolved club the record goes, and its id leaves both lists, so nothing there points
    // to a record no longer held. The state becomes 5 while the grade stays 2.
    model.ForgetMyClub(true);
    EXPECT_EQ(model.FindClub(kMyClub), nullptr);
    EXPECT_EQ(model.ClubIds(0), (std::vector<std::uint32_t> {12}));
    EXPECT_TRUE(model.ClubIds(1).empty());
    EXPECT_EQ(model.MyState(), 5);
    EXPECT_EQ(model.MyGrade(), 2);
    EXPECT_EQ(model.MyClubId(), 0u);

    // Leaving forgets me and my grade; the club stays listed.
    JoinMyClub(3);
    model.StoreClub(ClubRecord(kMyClub));
    model.ForgetMyClub(false);
    EXPECT_EQ(model.MyGrade(), -1);
    EXPECT_EQ(model.MyState(), 0);
    EXPECT_NE(model.FindClub(kMyClub), nullptr);
}

TEST_F(club_Model, LeagueRequestsNeedFeature26AndTheServiceFlag)
{
    model.RequestLeagueRecord();
    // The model starts without a club id, so the record request stops before anything is built for
    // the host.
    EXPECT_TRUE(host.sent.empty()) << "no club id and no club";
    model.SetMyClubId(kMyClub);
    model.RequestLeagueRecord();
    model.RequestLeagueStatus(9);
    model.RequestLeagueRanking();
    ASSERT_EQ(host.sent.size(), 3u);
    EXPECT_EQ(host.sent[0].id, 264);
    EXPECT_EQ(U32At(host.sent[0].body, 0), kMyClub);
    EXPECT_EQ(host.sent[1].id, 269);
    EXPECT_EQ(U32At(host.sent[1].body, 0), 9u);
    EXPECT_EQ(host.sent[2].id, 275);
    // The two gates are closed one at a time: first the host's feature with the service flag still
    // on, then the flag with the feature back on. The count staying at 3 shows that either one
    // alone holds a request back.
    host.features[CClubManager_Client::kChatFeature] = false;
    model.RequestLeagueRecord();
    host.features[CClubManager_Client::kChatFeature] = true;
    model.SetChatOn(0);
    model.RequestLeagueRanking();
    EXPECT_EQ(host.sent.size(), 3u);
}

namespace {

// Names the slots of the values array that the tests use: 3 for the member's number, 4 points, 5
// games, 9 goals and 11 goal difference. A negative difference is stored as its unsigned bit
// pattern, so -1 becomes 0xFFFFFFFF and has to be read back as signed. The date is left unset.
SClubLeagueRecord Entry(std::uint32_t csn, int points, int games, int diff, const char16_t* name, int goals = 0,
                        std::uint32_t last = 1)
{
    SClubLeagueRecord r;
    r.values[3] = csn;
    r.values[4] = static_cast<std::uint32_t>(points);
    r.values[5] = static_cast<std::uint32_t>(games);
    r.values[9] = static_cast<std::uint32_t>(goals);
    r.values[11] = static_cast<std::uint32_t>(diff);
    r.name = ZXStringW(name);
    r.last = last;
    return r;
}

// Runs from 1 to 30 November 2026 and counts as finished only against a later clock. Tests that
// ask the model about it therefore set the host's server time to 5 December first, or move the end
// to get a running league.
SClubLeague FinishedLeague(std::int32_t serial, int participants)
{
    SClubLeague l;
    l.head[0] = kMyClub;
    l.head[1] = static_cast<std::uint32_t>(serial);
    l.head[3] = static_cast<std::uint32_t>(participants);
    l.dates[1] = Time(2026, 11, 1);
    l.dates[2] = Time(2026, 11, 30);
    return l;
}

} // namespace

TEST_F(club_Model, LeagueStatusAtTheBoundaries)
{
    const SClubLeague l = FinishedLeague(1, 4);
    // Both limits belong to the earlier status: the league begins one second after its start time
    // and is over one second after its end time.
    EXPECT_EQ(GetLeagueStatus(l, Time(2026, 11, 1)), 0) << "the start itself";
    EXPECT_EQ(GetLeagueStatus(l, Time(2026, 11, 1, 0, 0, 1)), 1);
    EXPECT_EQ(GetLeagueStatus(l, Time(2026, 11, 30)), 1) << "the end itself";
    EXPECT_EQ(GetLeagueStatus(l, Time(2026, 11, 30, 0, 0, 1)), 2);
}

TEST_F(club_Model, StandingsRanksShareTiedPlaces)
{
    // Points, games, goal difference; the ranks are competition ranks
    // ("min" ranks of the descending triple).
    SClubLeague l = FinishedLeague(1, 6);
    // b and e tie at the top and share rank 0, so a and c, also tied, share 2, and d follows at 4.
    // f has the best goal difference, 9, but fewer games than the others on 6 points, and games
    // are compared first, so it is last at 5.
    const SClubLeagueRecord rows[] = {Entry(1, 6, 3, 2, u"a"), Entry(2, 9, 3, 5, u"b"), Entry(3, 6, 3, 2, u"c"),
                                      Entry(4, 6, 3, 1, u"d"), Entry(5, 9, 3, 5, u"e"), Entry(6, 6, 2, 9, u"f")};
    for (const SClubLeagueRecord& r : rows)
        l.entries.SetAt(static_cast<int>(r.values[3]), r);
    // Gathered by name, so the check does not depend on the order in which tied rows come back.
    std::map<std::u16string, std::uint32_t> rank;
    for (const SClubLeagueRecord& r : RankedStandings(l))
        rank[ToU16String(r.name)] = r.values[2];
    const std::map<std::u16string, std::uint32_t> expected = {{u"b", 0}, {u"e", 0}, {u"a", 2},
                                                              {u"c", 2}, {u"d", 4}, {u"f", 5}};
    EXPECT_EQ(rank, expected);
}

TEST_F(club_Model, ChampionAndTopScorerTexts)
{
    host.server = Time(2026, 12, 5);
    // Serial 0 means no league has taken place, and that is answered before the dates matter.
    EXPECT_EQ(model.GetChampionText(FinishedLeague(0, 4)), u"리그 미개최");
    SClubLeague running = FinishedLeague(2, 4);
    // Moves the end past the host's 5 December, which turns the same league into a running one.
    running.dates[2] = Time(2026, 12, 31);
    EXPECT_EQ(model.GetChampionText(running), u"리그 진행중");
    EXPECT_EQ(model.GetTopScorerText(running), u"리그 진행중");

    SClubLeague l = FinishedLeague(2, 4);
    // An entry exists but has neither points nor goals, so both texts fall back to the dash and do
    // not name whoever happens to be first.
    l.entries.SetAt(1, Entry(1, 0, 0, 0, u"zero"));
    EXPECT_EQ(model.GetChampionText(l), u"-") << "no entry with points";
    EXPECT_EQ(model.GetTopScorerText(l), u"-");

    // The two rankings are made to disagree: the first has more points, 7 against 4, and the
    // second more goals, 9 against 5. Each text must therefore use its own value.
    l.entries.SetAt(2, Entry(2, 7, 3, 4, u"first", 5));
    l.entries.SetAt(3, Entry(3, 4, 3, -1, u"second", 9));
    EXPECT_EQ(model.GetChampionText(l), u"first");
    EXPECT_EQ(model.GetTopScorerText(l), u"second");
}

TEST_F(club_Model, LeagueResultOnlyForHeldLeagues)
{
    host.server = Time(2026, 12, 5);
    model.SetMyClubId(kMyClub);
    // The dates say finished, but 3 participants are too few; the next call differs in that number
    // alone, with 4, and sends.
    model.RequestLeagueResult(nullptr, FinishedLeague(4, 3));
    EXPECT_TRUE(host.sent.empty()) << "a league of 3 was never held";
    model.RequestLeagueResult(nullptr, FinishedLeague(4, 4));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].id, 267);
    // The result is asked for by the league's serial, here 4, and not by the club id.
    EXPECT_EQ(U32At(host.sent[0].body, 0), 4u);

    // Results state 1: 268 only while my result has no time.
    SClubLeague again = FinishedLeague(5, 4);
    // With this state the model looks at the player's own entry, stored under kMe. Its unset date
    // makes the request go out as 268; once the date is filled in, the same call sends nothing and
    // the total stays 2.
    again.value = 1;
    SClubLeagueRecord mine = Entry(kMe, 3, 1, 1, u"me");
    again.entries.SetAt(static_cast<int>(kMe), mine);
    model.RequestLeagueResult(nullptr, again);
    EXPECT_EQ(host.sent.back().id, 268);
    mine.date = Time(2026, 12, 1);
    again.entries.SetAt(static_cast<int>(kMe), mine);
    model.RequestLeagueResult(nullptr, again);
    EXPECT_EQ(host.sent.size(), 2u);

    // A running league without a second league asks for the status.
    SClubLeague running = FinishedLeague(6, 4);
    running.dates[2] = Time(2026, 12, 31);
    model.RequestLeagueResult(nullptr, running);
    EXPECT_EQ(host.sent.back().id, 269);
    // With a finished earlier second league: its result.
    model.League(1) = FinishedLeague(5, 2);
    model.RequestLeagueResult(nullptr, running);
    EXPECT_EQ(host.sent.back().id, 267);
    EXPECT_EQ(U32At(host.sent.back().body, 0), 5u);
}

TEST_F(club_Model, BestMembers)
{
    JoinMyClub();
    // Members() hands out a const reference, and the cast is allowed because the model itself is
    // not const. Giving everyone the same join date means that just the date changed below can
    // settle a tie.
    for (auto& p : const_cast<ZMap<std::uint32_t, SClubMemberInfo, std::uint32_t>&>(model.Members()))
        p.value.JoinTime() = Time(2026, 1, 1);
    model.FindMember(600)->head[3] = 50;
    model.FindMember(601)->head[3] = 50;
    model.FindMember(601)->JoinTime() = Time(2025, 6, 1);
    model.FindMember(601)->name = ZXStringW(u"older");
    // The highest value in the list, placed on a member who does not count, so a search that
    // forgot the membership rule would return 602.
    model.FindMember(602)->head[3] = 99; // state 3: not a member
    EXPECT_EQ(model.GetTopLevelMemberName(), u"older") << "a tie goes to the earlier join date";

    std::vector<SClubMemberInfo> rows = {Member(1, 3, 2, 0, u"one"), Member(2, 3, 2, 0, u"two")};
    for (SClubMemberInfo& m : rows)
        m.JoinTime() = Time(2026, 1, 1);
    EXPECT_EQ(model.GetTopWorldTourMemberName(rows), u"-") << "a score of 0 never wins";
    // With equal scores and equal dates the first row stays ahead. Moving the second row's date
    // back a year is then enough to turn the result round.
    rows[0].afterGap = 1;
    rows[1].afterGap = 1;
    EXPECT_EQ(model.GetTopWorldTourMemberName(rows), u"one") << "1 beats the held 1 only when joined earlier";
    rows[1].JoinTime() = Time(2025, 1, 1);
    EXPECT_EQ(model.GetTopWorldTourMemberName(rows), u"two");

    // Both squads are 10, so head[3] decides, 70 against 50.
    model.FindMember(600)->value2 = 10;
    model.FindMember(kMe)->value2 = 10;
    model.FindMember(kMe)->head[3] = 70;
    model.FindMember(kMe)->name = ZXStringW(u"me");
    EXPECT_EQ(model.GetTopSquadMemberName(), u"me") << "equal squads: the larger experience";
}

TEST_F(club_Model, TourPlaceTextAndPoints)
{
    // Without an own member entry the points read as 0, so the query can be made before the list
    // has arrived.
    EXPECT_EQ(model.GetMyTourPoints(), 0u);
    JoinMyClub();
    model.FindMember(kMe)->tail[0] = 12;
    EXPECT_EQ(model.GetMyTourPoints(), 12u);
    SClubRoomInfo room;
    // The host names area 7 alone, so area 8 must give an empty text and not a lone space or plus
    // signs.
    room.first = 8;
    model.StoreClubRoom(room);
    EXPECT_EQ(model.GetTourPlaceText(), u"") << "no stage holds the area";
    // The value adds that many plus signs, up to three: 2 gives two, and 5 gives the same three as
    // 3.
    const std::pair<std::uint32_t, const char16_t*> cases[] = {
        {0, u" 유럽"}, {2, u" 유럽++"}, {3, u" 유럽+++"}, {5, u" 유럽+++"}};
    for (const auto& c : cases) {
        room.first = 7;
        room.values[0] = c.first;
        model.StoreClubRoom(room);
        EXPECT_EQ(model.GetTourPlaceText(), c.second) << c.first;
    }
}

namespace {

// The defaults describe a room that can be entered: state 3, no password, status 1 and channel 1,
// the channel the host is on. A test then changes the one thing it is about.
SClubLeagueTourRoom TourRoom(std::uint32_t number, std::uint8_t kind, std::uint32_t users, std::uint32_t state = 3,
                             const char16_t* password = u"", std::uint32_t channel = 1, std::uint32_t status = 1)
{
    SClubLeagueTourRoom r;
    r.server = channel;
    r.number = number;
    r.open = status;
    r.kind = kind;
    r.password = ZXStringW(password);
    r.state = state;
    r.users = users;
    return r;
}

} // namespace

TEST_F(club_Model, JoinableRoomsAndEnteringThem)
{
    ZList<SClubLeagueTourRoom>& rooms = model.Room().tourRooms;
    *rooms.AddTailNew() = TourRoom(1, 2, 3);            // kind 2 holds 3: full
    *rooms.AddTailNew() = TourRoom(2, 4, 1, 3, u"pw");  // password
    *rooms.AddTailNew() = TourRoom(3, 4, 1, 2);         // not state 3
    *rooms.AddTailNew() = TourRoom(4, 12, 0);           // kind without a limit
    *rooms.AddTailNew() = TourRoom(5, 4, 4);            // kind 4 holds 5
    *rooms.AddTailNew() = TourRoom(6, 2, 2);
    // The search takes the first room that passes. Rooms 1 to 4 drop out for being full, having a
    // password, the wrong state and a kind without a limit, and room 5 has 4 of 5 places taken.
    ASSERT_NE(model.FindLeagueTourRoom(5), nullptr);
    EXPECT_EQ(model.FindLeagueTourRoom(5)->number, 5u) << "kind 5 matches any kind";
    ASSERT_NE(model.FindLeagueTourRoom(2), nullptr);
    // Room 1 is of the same kind but full at 3, so the search goes on to room 6 with its 2 users.
    EXPECT_EQ(model.FindLeagueTourRoom(2)->number, 6u);
    // Room 4 is of kind 12 and empty, yet it is never offered, because a kind without a limit
    // counts as having no places.
    EXPECT_EQ(model.FindLeagueTourRoom(12), nullptr);

    // Status 0 is refused as not waiting. The next room is full at 3 of 3, and the third, of kind
    // 12, gets the same notice as a full one although it is empty.
    model.EnterLeagueTourRoom(TourRoom(7, 1, 1, 3, u"", 1, 0));
    model.EnterLeagueTourRoom(TourRoom(8, 2, 3));
    model.EnterLeagueTourRoom(TourRoom(9, 12, 0));
    EXPECT_EQ(host.told, (std::vector<std::u16string> {u"대기중인 방이 아닙니다.", u"인원이 가득 찼습니다.",
                                                       u"인원이 가득 찼습니다."}));
    // On the host's own channel the room is joined directly; the next one is on channel 4 and
    // needs a move. The password handed on is the typed one, not the pw stored in the room.
    model.EnterLeagueTourRoom(TourRoom(10, 0, 3));
    model.EnterLeagueTourRoom(TourRoom(11, 0, 3, 3, u"pw", 4), u"typed");
    EXPECT_EQ(host.joined, (std::vector<std::uint32_t> {10}));
    EXPECT_EQ(host.moved, (std::vector<std::uint32_t> {11}));
    EXPECT_EQ(host.passwords, (std::vector<std::u16string> {u"", u"typed"}));
}
