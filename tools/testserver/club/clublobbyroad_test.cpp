// The club lobby's road: the chunks of both tabs with their end flags, the
// search, the join and its cancel, posts and replies echoed with their
// club events, a deletion, and bodies that do not read.
#include "tools/testserver/club/clublobbyroad.h"
#include "tools/testserver/club/clubroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/wire.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

struct Road {
    ClubLobbyOptions o;
    ClubLobbyWorld world = SampleClubLobbyWorld();
    std::vector<std::string> lines;
    std::vector<Answer> Ask(std::uint16_t id, const Writer& w)
    {
        return ClubLobbyAnswers(world, o, id, w.bytes(), [this](const std::string& s) { lines.push_back(s); });
    }
};

// The id of an answer and a reader past it.
std::uint16_t Id(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }
Bytes Body(const Answer& a) { return Bytes(a.message.payload.begin() + 2, a.message.payload.end()); }

TEST(ClubLobbyRoad, ChunksOfBothTabsEndWithTheFlag)
{
    Road r;
    std::uint32_t cursor = 0;
    std::vector<std::uint32_t> ends;
    for (int i = 0; i < 3; ++i) {
        Writer w;
        w.U32(1).U32(cursor);
        std::vector<Answer> a = r.Ask(237, w);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(Id(a[0]), 289);
        Bytes b = Body(a[0]);
        Reader in(b);
        std::uint32_t kind = 0, end = 0, n = 0;
        ASSERT_TRUE(in.U32(kind) && in.U32(end) && in.U32(n));
        EXPECT_EQ(kind, 1u);
        cursor += n;
        ends.push_back(end);
    }
    EXPECT_EQ(cursor, static_cast<std::uint32_t>(kClubLobbyClubs));
    EXPECT_EQ(ends, (std::vector<std::uint32_t> {0, 0, 1}));
    // The new-club tab: by the lowest id held.
    Writer w;
    w.U32(2).U32(2000000000u);
    Bytes b = Body(r.Ask(237, w)[0]);
    Reader in(b);
    std::uint32_t kind = 0, end = 0, n = 0, first = 0;
    ASSERT_TRUE(in.U32(kind) && in.U32(end) && in.U32(n) && in.U32(first));
    EXPECT_EQ(n, static_cast<std::uint32_t>(kClubLobbyChunk));
    EXPECT_EQ(first, kClubLobbyFirstClub + kClubLobbyClubs - 1) << "newest first";
    Writer bad;
    bad.U32(3).U32(0);
    EXPECT_TRUE(r.Ask(237, bad).empty());
    EXPECT_EQ(r.lines.back(), "[clublobby] message 237: malformed");
}

TEST(ClubLobbyRoad, SearchJoinAndCancel)
{
    Road r;
    Writer s;
    s.Str(u"blue").U32(2);
    Bytes b = Body(r.Ask(238, s)[0]);
    Reader in(b);
    std::u16string error;
    std::uint32_t n = 0, id = 0;
    ASSERT_TRUE(in.Str(error) && in.U32(n) && in.U32(id));
    EXPECT_EQ(error, u"");
    EXPECT_EQ(n, 1u) << "Blue Wings, lower-cased";
    Writer j;
    j.U32(id);
    std::vector<Answer> a = r.Ask(241, j);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 293);
    EXPECT_EQ(r.world.pendingClub, id);
    a = r.Ask(242, j);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 294);
    EXPECT_EQ(r.world.pendingClub, 0u);
}

// After leaving his club a manager may ask to join one only once three
// days have passed; before, the request is refused with the rule's text.
TEST(ClubLobbyRoad, AJoinSoonAfterLeavingIsRefused)
{
    for (std::uint32_t days : {0u, kClubLobbyRejoinDays - 1, kClubLobbyRejoinDays}) {
        Road r;
        r.o.daysAfterLeaving = days;
        ASSERT_EQ(r.Ask(255, Writer()).size(), 1u);
        Writer j;
        j.U32(kClubLobbyFirstClub);
        std::vector<Answer> a = r.Ask(241, j);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(Id(a[0]), 293);
        Bytes b = Body(a[0]);
        Reader in(b);
        std::u16string error;
        ASSERT_TRUE(in.Str(error));
        const bool refused = days < 3;
        EXPECT_EQ(error, refused ? u"클럽 탈퇴 후 3일 이후에 가입 신청을 할 수 있습니다." : u"") << days;
        EXPECT_EQ(r.world.pendingClub, refused ? 0u : kClubLobbyFirstClub) << days;
    }
}

TEST(ClubLobbyRoad, PostsRepliesAndDeletionWithTheirEvents)
{
    Road r;
    Writer first;
    first.U32(2000000000u).U32(0);
    Bytes page = Body(r.Ask(245, first)[0]);
    Reader in(page);
    std::uint32_t isFirst = 0, noMore = 0, n = 0;
    ASSERT_TRUE(in.U32(isFirst) && in.U32(noMore) && in.U32(n));
    EXPECT_EQ(isFirst, 1u);
    EXPECT_EQ(noMore, 0u);
    EXPECT_EQ(n, static_cast<std::uint32_t>(kClubLobbyPage));
    Writer last;
    last.U32(69311).U32(0);
    Bytes tail = Body(r.Ask(245, last)[0]);
    Reader t(tail);
    ASSERT_TRUE(t.U32(isFirst) && t.U32(noMore) && t.U32(n));
    EXPECT_EQ(noMore, 1u) << "the oldest ten";

    Writer post;
    post.Str(u"안녕");
    std::vector<Answer> a = r.Ask(244, post);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(Id(a[0]), 296);
    EXPECT_EQ(Id(a[1]), 307);
    EXPECT_EQ(r.world.posts.front().text, u"안녕");
    const std::uint32_t mine = r.world.posts.front().id;

    Writer reply;
    reply.U32(mine).Str(u"ok");
    a = r.Ask(247, reply);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(Id(a[0]), 299);
    Bytes ev = Body(a[1]);
    Reader e(ev);
    std::uint32_t kind = 0, p = 0, count = 0;
    for (int i = 0; i < 8; ++i) {
        std::uint16_t x = 0;
        ASSERT_TRUE(e.U16(x));
    }
    ASSERT_TRUE(e.U32(kind) && e.U32(p) && e.U32(count));
    EXPECT_EQ(kind, 8u);
    EXPECT_EQ(p, mine);
    EXPECT_EQ(count, 1u);
    Writer replies;
    replies.U32(mine).U32(0);
    Bytes rb = Body(r.Ask(246, replies)[0]);
    Reader rr(rb);
    std::uint32_t rp = 0, rn = 0;
    ASSERT_TRUE(rr.U32(rp) && rr.U32(rn));
    EXPECT_EQ(rn, 1u);

    Writer del;
    del.U32(1).U32(mine);
    a = r.Ask(257, del);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 307);
    EXPECT_NE(r.world.posts.front().id, mine);
    Writer unknown;
    unknown.U32(4242).Str(u"x");
    a = r.Ask(247, unknown);
    ASSERT_EQ(a.size(), 1u) << "a reply to a post that is gone is refused";
    Writer fd;
    fd.U32(10017).U32(0xFFE).U32(0).U32(0).Str(u"").U8(0);
    EXPECT_TRUE(r.Ask(284, fd).empty());
    EXPECT_EQ(r.world.freeData[10017], 0xFFE);
}

}  // namespace
}  // namespace ob2test

namespace ob2test {
namespace {

// The club master's requests: the emblem echoed in 302 in the order sent,
// leaving answered by the club event of the user gone (after which the
// member data hold the user only as a join request), the dissolution
// answered by 313, a cut body by nothing; as the master the
// user's grade is 1 and the first other member the vice master.
TEST(ClubLobbyRoad, TheMastersEmblemAndDissolution)
{
    Road r;
    r.o.myGrade = 1;
    Writer emblem;
    emblem.U32(3).U32(4).U32(5);
    std::vector<Answer> a = r.Ask(250, emblem);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 302);
    Bytes b = Body(a[0]);
    Reader in(b);
    std::u16string error;
    std::uint32_t bg = 0, mark = 0, insignia = 0;
    ASSERT_TRUE(in.Str(error) && in.U32(bg) && in.U32(mark) && in.U32(insignia) && in.AtEnd());
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(std::vector<std::uint32_t>({bg, mark, insignia}), std::vector<std::uint32_t>({3, 4, 5}));
    Writer cut;
    cut.U32(3).U32(4);
    EXPECT_TRUE(r.Ask(250, cut).empty());
    Writer mine;
    mine.U32(1).U32(3);
    a = r.Ask(239, mine);
    ASSERT_EQ(a.size(), 1u);
    b = Body(a[0]);
    Reader members(b);
    std::uint32_t club = 0, zero = 0, n = 0;
    ASSERT_TRUE(members.U32(club) && members.U32(zero) && members.U32(n));
    std::vector<std::uint32_t> grades;
    for (std::uint32_t i = 0; i < 2; ++i) {
        std::uint32_t v[4] = {}, g = 0;
        std::u16string name;
        ASSERT_TRUE(members.U32(v[0]) && members.U32(v[1]) && members.U32(v[2]) && members.U32(v[3]) &&
                    members.Str(name) && members.U32(g));
        grades.push_back(g);
        // The rest of the record: three counts, the score, three dates,
        // the badge and the tail.
        std::uint32_t skip = 0;
        for (int k = 0; k < 4; ++k)
            ASSERT_TRUE(members.U32(skip));
        for (int k = 0; k < 24; ++k) {
            std::uint16_t half = 0;
            ASSERT_TRUE(members.U16(half));
        }
        for (int k = 0; k < 4; ++k)
            ASSERT_TRUE(members.U32(skip));
        std::u16string text;
        std::uint8_t flag = 0;
        ASSERT_TRUE(members.Str(text) && members.U8(flag));
        ASSERT_TRUE(members.U32(skip) && members.U32(skip) && members.U32(skip) && members.Str(text) &&
                    members.U32(skip) && members.U32(skip));
    }
    EXPECT_EQ(grades, (std::vector<std::uint32_t> {1, 2}));
    // Leaving: the club event of the user gone (kind 1, no text).
    r.o.userNumber = 1001;
    a = r.Ask(255, Writer());
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 307);
    b = Body(a[0]);
    Reader left(b);
    std::uint16_t time[8] = {};
    for (std::uint16_t& t : time)
        ASSERT_TRUE(left.U16(t));
    std::uint32_t kind = 0, user = 0;
    std::u16string text;
    ASSERT_TRUE(left.U32(kind) && left.Str(text) && left.U32(user) && left.AtEnd());
    EXPECT_EQ(kind, 1u);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(user, 1001u);
    // Left, with a join request three days on: that club holds the user
    // as a request, the club left nobody.
    r.o.daysAfterLeaving = kClubLobbyRejoinDays;
    Writer join;
    join.U32(69108);
    ASSERT_EQ(r.Ask(241, join).size(), 1u);
    Writer pending;
    pending.U32(1).U32(69108);
    a = r.Ask(239, pending);
    ASSERT_EQ(a.size(), 1u);
    b = Body(a[0]);
    Reader request(b);
    std::uint32_t pclub = 0, pzero = 0, pn = 0, head[4] = {}, pgrade = 9;
    std::u16string pname;
    ASSERT_TRUE(request.U32(pclub) && request.U32(pzero) && request.U32(pn) && request.U32(head[0]) &&
                request.U32(head[1]) && request.U32(head[2]) && request.U32(head[3]) && request.Str(pname) &&
                request.U32(pgrade));
    EXPECT_EQ(pclub, 69108u);
    EXPECT_EQ(pn, 1u);
    EXPECT_EQ(head[2], 1001u);
    EXPECT_EQ(pgrade, 0u);
    // The club record the client asks for on entering is the requested one.
    a = r.Ask(259, Writer());
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 311);
    b = Body(a[0]);
    Reader record(b);
    std::uint32_t recordId = 0;
    ASSERT_TRUE(record.U32(recordId));
    EXPECT_EQ(recordId, 69108u);
    b = Body(r.Ask(239, mine)[0]);
    Reader none(b);
    ASSERT_TRUE(none.U32(pclub) && none.U32(pzero) && none.U32(pn));
    EXPECT_EQ(pn, 0u);
    a = r.Ask(256, Writer());
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 313);
    EXPECT_TRUE(Body(a[0]).empty());

}

// A member's user information: the road answers 49 for the members of the
// user's club (not for join requests) and passes other users on.
TEST(ClubLobbyRoad, UserInformationOfTheClubsMembers)
{
    std::vector<std::uint16_t> passed;
    Responder inner = [&](const InMessage& m, const std::function<void(const std::string&)>&) {
        passed.push_back(m.id);
        return std::vector<Answer> {};
    };
    Responder road = WithClubLobbyRoad(inner, ClubLobbyOptions());
    const auto ask = [&](std::uint32_t user) {
        Writer w;
        w.U32(user).U16(11).U8(1).U32(user).U8(1);
        InMessage m;
        m.id = 49;
        m.fields = w.bytes();
        return road(m, [](const std::string&) {});
    };
    std::vector<Answer> a = ask(69015);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 41);
    EXPECT_TRUE(passed.empty());
    EXPECT_TRUE(ask(69021).empty()) << "a join request";
    EXPECT_TRUE(ask(2002).empty());
    EXPECT_EQ(passed, (std::vector<std::uint16_t> {49, 49}));
}

// A club league tour match: after a tour room is made (52 of kind 6, which
// the room road under it seats), the result screen's report (80) gets the
// club's tour record after the match (325) ahead of the room road's
// answers: 350 points of the last match, league 16 conquered, the next
// league at 0 points. A room of another kind, or a report the room road
// does not answer, gets none; the conquest seen (273) is taken when empty.
TEST(ClubLobbyRoad, ATourMatchsResultBringsTheConquest)
{
    const auto room = [](std::uint8_t kind) {
        Writer w;
        w.Str(u"투어방").Str(u"").U8(1).U8(kind).U8(2).U8(0).U32(0x0100007F).U8(0).U16(0).U8(9);
        return w.bytes();
    };
    struct Row {
        const char* what;
        std::uint8_t kind;
        bool answered;  // the room road answers the report
        bool record;
    } const rows[] = {
        {"a tour room", 6, true, true},
        {"a plain room", 0, true, false},
        {"a report the room road does not answer", 6, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Responder inner = [&](const InMessage& m, const std::function<void(const std::string&)>&) {
            if (m.id == 52 || (m.id == 80 && row.answered))
                return std::vector<Answer> {Answer {OutMessage::Make(m.id == 52 ? 46 : 328, Bytes {1})}};
            return std::vector<Answer> {};
        };
        ClubLobbyOptions o;
        Responder road = WithClubLobbyRoad(inner, o);
        const auto ask = [&](std::uint16_t id, Bytes fields) {
            InMessage m;
            m.id = id;
            m.fields = std::move(fields);
            return road(m, [](const std::string&) {});
        };
        ASSERT_EQ(ask(52, room(row.kind)).size(), 1u);
        std::vector<Answer> a = ask(80, Bytes {0});
        ASSERT_EQ(a.size(), (row.answered ? 1u : 0u) + (row.record ? 1u : 0u));
        if (!row.record)
            continue;
        ASSERT_EQ(Id(a[0]), 325);
        EXPECT_EQ(Id(a[1]), 328) << "the evaluation after the tour record";
        Bytes b = Body(a[0]);
        Reader in(b);
        std::uint32_t club = 0, league = 0, points = 0, values[4] = {}, conquered = 0, last = 0, after = 0;
        std::uint8_t flag = 1, date[16] = {}, raw[32] = {};
        std::u16string text;
        ASSERT_TRUE(in.U32(club) && in.U8(flag) && in.U32(league) && in.U32(points) && in.Raw(date, 16));
        for (std::uint32_t& v : values)
            ASSERT_TRUE(in.U32(v));
        ASSERT_TRUE(in.U8(flag) && in.Str(text) && in.U32(conquered) && in.Raw(raw, 32) && in.U32(last) &&
                    in.U32(after) && in.AtEnd());
        EXPECT_EQ(club, o.myClubId);
        EXPECT_EQ(conquered, 16u) << "the league the club played";
        EXPECT_EQ(last, 350u);
        EXPECT_EQ(kClubLobbyMyTour.points + last, 1000u) << "the points league 16 needs";
        EXPECT_NE(league, 16u);
        EXPECT_EQ(points, 0u);
        // Once: the next report is the room road's alone.
        EXPECT_EQ(ask(80, Bytes {0}).size(), 1u);
    }
    Road r;
    EXPECT_TRUE(r.Ask(273, Writer()).empty());
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "[clublobby] the league tour's conquest seen (273)"), r.lines.end());
    Writer extra;
    extra.U32(1);
    r.lines.clear();
    r.Ask(273, extra);
    EXPECT_EQ(std::find(r.lines.begin(), r.lines.end(), "[clublobby] the league tour's conquest seen (273)"), r.lines.end());
}

TEST(ClubLobbyRoad, TheNewNoticeComesBack)
{
    Road r;
    Writer notice;
    notice.Str(u"토요일 정기전");
    std::vector<Answer> a = r.Ask(252, notice);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 304);
    Bytes b = Body(a[0]);
    Reader in(b);
    std::u16string error, text;
    ASSERT_TRUE(in.Str(error) && in.Str(text) && in.AtEnd());
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(text, u"토요일 정기전");
    Writer longer;
    longer.Str(u"a").U32(1);
    EXPECT_TRUE(r.Ask(252, longer).empty()) << "a body past its string";
}

TEST(ClubLobbyRoad, ANewClubsNameIsFreeUnlessAClubHoldsIt)
{
    Road r;
    for (auto [name, taken] : {std::pair {u"새 클럽", false}, std::pair {r.world.clubs.front().name.c_str(), true}}) {
        Writer w;
        w.Str(name);
        std::vector<Answer> a = r.Ask(236, w);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(Id(a[0]), 288);
        Bytes b = Body(a[0]);
        Reader in(b);
        std::u16string error, echoed;
        ASSERT_TRUE(in.Str(error) && in.Str(echoed) && in.AtEnd());
        EXPECT_EQ(error.empty(), !taken);
        EXPECT_EQ(echoed, name);
    }
    EXPECT_TRUE(r.Ask(236, Writer()).empty());
}

// A user who left his club makes one (235): it comes back with its
// record (311) and its member list holds him as its master; a member of a
// club gets no record with the creation.
TEST(ClubLobbyRoad, AUserWhoLeftHisClubMakesOne)
{
    for (bool left : {true, false}) {
        Road r;
        r.o.userNumber = 7;
        if (left)
            ASSERT_EQ(Id(r.Ask(255, Writer()).at(0)), 307);
        Writer make;
        make.Str(u"새 클럽").U32(1).U32(2).U32(3).U32(4).Str(u"함께 해요");
        std::vector<Answer> a = r.Ask(235, make);
        ASSERT_EQ(a.size(), left ? 2u : 1u);
        EXPECT_EQ(Id(a[0]), 287);
        Bytes created = Body(a[0]);
        Reader c(created);
        std::u16string error;
        std::uint32_t id = 0;
        ASSERT_TRUE(c.Str(error) && c.U32(id) && c.AtEnd());
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(id, kClubLobbyCreatedClub);
        if (!left)
            continue;
        EXPECT_EQ(Id(a[1]), 311);
        Bytes record = Body(a[1]);
        Reader rec(record);
        std::u16string name;
        std::uint32_t look[4] = {};
        ASSERT_TRUE(rec.U32(id) && rec.Str(name) && rec.U32(look[0]) && rec.U32(look[1]) && rec.U32(look[2]) &&
                    rec.U32(look[3]));
        EXPECT_EQ(id, kClubLobbyCreatedClub);
        EXPECT_EQ(name, u"새 클럽");
        // The emblem and skin asked for.
        EXPECT_EQ(std::vector<std::uint32_t>(look, look + 4), (std::vector<std::uint32_t> {1, 2, 3, 4}));
        Writer ask;
        ask.U32(1).U32(kClubLobbyCreatedClub);
        Bytes body = Body(r.Ask(239, ask).at(0));
        Reader in(body);
        std::uint32_t club = 0, flag = 0, n = 0, csn = 0, csn2 = 0, experience = 0, grade = 0;
        std::u16string who;
        ASSERT_TRUE(in.U32(club) && in.U32(flag) && in.U32(n) && in.U32(club) && in.U32(csn) && in.U32(csn2) &&
                    in.U32(experience) && in.Str(who) && in.U32(grade));
        EXPECT_EQ(n, 1u);
        EXPECT_EQ(csn, 7u);
        EXPECT_EQ(grade, 1u) << "the maker is the master";
    }
}

TEST(ClubLobbyRoad, TheNewSkinComesBack)
{
    Road r;
    Writer skin;
    skin.U32(4);
    std::vector<Answer> a = r.Ask(251, skin);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 303);
    Bytes b = Body(a[0]);
    Reader in(b);
    std::u16string error;
    std::uint32_t value = 0;
    ASSERT_TRUE(in.Str(error) && in.U32(value) && in.AtEnd());
    EXPECT_EQ(error, u"");
    EXPECT_EQ(value, 4u);
    EXPECT_TRUE(r.Ask(251, Writer()).empty());
}

TEST(ClubLobbyRoad, TheNewIntroductionComesBack)
{
    Road r;
    Writer intro;
    intro.Str(u"주말마다 모입니다");
    std::vector<Answer> a = r.Ask(249, intro);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 301);
    Bytes b = Body(a[0]);
    Reader in(b);
    std::u16string error, text;
    ASSERT_TRUE(in.Str(error) && in.Str(text) && in.AtEnd());
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(text, u"주말마다 모입니다");
    EXPECT_TRUE(r.Ask(249, Writer()).empty()) << "a body without its text";
}

TEST(ClubLobbyRoad, AVisitedClubComesBackWithItsRecord)
{
    Road r;
    Writer club;
    club.U32(31);
    std::vector<Answer> a = r.Ask(274, club);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(Id(a[0]), 327);
    EXPECT_EQ(Id(a[1]), 325) << "with its league tour";
    Bytes b = Body(a[0]);
    Reader in(b);
    std::uint32_t removed = 1, id = 0;
    std::u16string name;
    ASSERT_TRUE(in.U32(removed) && in.U32(id) && in.Str(name));
    EXPECT_EQ(removed, 0u);
    EXPECT_EQ(id, 31u);
    EXPECT_EQ(name, u"번개 클럽");
    Writer cut;
    EXPECT_TRUE(r.Ask(274, cut).empty());
}

// Another club's members (239 of a club of the world): its master first,
// as many as the club's record counts, numbered apart from the user's club.
TEST(ClubLobbyRoad, AnotherClubsMembersStartWithItsMaster)
{
    Road r;
    const ClubLobbyClub& other = r.world.clubs.front();
    Writer ask;
    ask.U32(1).U32(other.id);
    std::vector<Answer> a = r.Ask(239, ask);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 291);
    Bytes b = Body(a[0]);
    Reader in(b);
    std::uint32_t club = 0, removed = 1, n = 0;
    ASSERT_TRUE(in.U32(club) && in.U32(removed) && in.U32(n));
    EXPECT_EQ(club, other.id);
    EXPECT_EQ(removed, 0u);
    EXPECT_EQ(n, other.members);
    EXPECT_EQ(ClubLobbyOutsider(kClubLobbyFirstClub + 2, 0), 70200u);
    // Nobody for a club the world does not hold.
    Writer unknown;
    unknown.U32(1).U32(31);
    a = r.Ask(239, unknown);
    ASSERT_EQ(a.size(), 1u);
    Bytes none = Body(a[0]);
    Reader empty(none);
    ASSERT_TRUE(empty.U32(club) && empty.U32(removed) && empty.U32(n));
    EXPECT_EQ(n, 0u);
}

// The tour rooms (324) in the order the client reads them, their
// passwords never logged; a league tour record (325) of the club after its
// record.
TEST(ClubLobbyRoad, TheTourRoomsAndTheClubsTourRecord)
{
    Road r;
    r.o.userNumber = 1001;
    std::vector<Answer> a = r.Ask(272, Writer());
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(Id(a[0]), 324);
    Bytes b = Body(a[0]);
    Reader in(b);
    std::uint32_t n = 0;
    ASSERT_TRUE(in.U32(n));
    ASSERT_EQ(n, std::size(kClubLobbyTourRooms));
    std::vector<std::u16string> passwords;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t server = 0, open = 0, number = 0, state = 0, users = 0;
        std::uint8_t kind = 0;
        std::u16string title, password;
        ASSERT_TRUE(in.U32(server) && in.U32(open) && in.U8(kind) && in.U32(number) && in.Str(title) &&
                    in.Str(password) && in.U32(state) && in.U32(users));
        EXPECT_EQ(number, kClubLobbyTourRooms[i].number);
        // The rooms on the user's channel name it (the account's user
        // number), the others their own.
        EXPECT_EQ(server, kClubLobbyTourRooms[i].server == kTourRoomOnUsersChannel ? r.o.userNumber
                                                                                    : kClubLobbyTourRooms[i].server);
        EXPECT_GE(kind, 2);
        EXPECT_LE(kind, 4);
        passwords.push_back(password);
    }
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(passwords[1], u"7802");
    for (const std::string& line : r.lines)
        EXPECT_EQ(line.find("7802"), std::string::npos) << line;
    Writer extra;
    extra.U32(1);
    EXPECT_TRUE(r.Ask(272, extra).empty());

    Writer none;
    a = r.Ask(259, none);
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(Id(a.back()), 325) << "after the club's record and leagues";
    Bytes t = Body(a.back());
    Reader tour(t);
    std::uint32_t clubId = 0, league = 0, points = 0;
    std::uint8_t flag = 1;
    ASSERT_TRUE(tour.U32(clubId) && tour.U8(flag) && tour.U32(league) && tour.U32(points));
    EXPECT_EQ(clubId, r.o.myClubId);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(league, kClubLobbyMyTour.league);
    EXPECT_EQ(points, kClubLobbyMyTour.points);
}

// A member's club record comes with a league taking entries (316) and the
// one before it, over, with the user first (321); the result request of
// that league (267) answers the user's place and prize (319).
TEST(ClubLobbyRoad, AMembersFinishedLeagueAndItsResult)
{
    // The user's place as the road is told, his prize.
    for (auto [place, want] : {std::pair {0u, kClubLobbyLeaguePrize}, std::pair {1u, kClubLobbySecondPrize}}) {
    SCOPED_TRACE(place);
    Road r;
    r.o.userNumber = 96010;
    r.o.leaguePlace = place;
    std::vector<Answer> a = r.Ask(259, Writer());
    ASSERT_EQ(a.size(), 4u) << "the record, two leagues and the league tour";
    EXPECT_EQ(Id(a[1]), 316);
    EXPECT_EQ(Id(a[2]), 321);
    Bytes b = Body(a[2]);
    Reader last(b);
    std::uint32_t head[4] = {}, skip = 0, value = 1, n = 0;
    for (std::uint32_t& v : head)
        ASSERT_TRUE(last.U32(v));
    EXPECT_EQ(head[1], kClubLobbyLeague);
    for (int i = 0; i < 6 + 3 * 4; ++i)
        ASSERT_TRUE(last.U32(skip));
    ASSERT_TRUE(last.U32(value) && last.U32(n));
    EXPECT_EQ(value, 0u) << "no result taken yet";
    ASSERT_EQ(n, 4u);
    std::uint32_t values[13] = {};
    for (std::uint32_t& v : values)
        ASSERT_TRUE(last.U32(v));
    EXPECT_EQ(values[2], place) << "the user's place";
    EXPECT_EQ(values[3], 96010u);
    EXPECT_EQ(values[12], want);

    Writer ask;
    ask.U32(kClubLobbyLeague);
    a = r.Ask(267, ask);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 319);
    b = Body(a[0]);
    Reader result(b);
    std::uint32_t serial = 0, final = 0, rank = 9, prize = 0;
    ASSERT_TRUE(result.U32(serial) && result.U32(final) && result.U32(rank) && result.U32(prize) && result.AtEnd());
    EXPECT_EQ(serial, kClubLobbyLeague);
    EXPECT_EQ(final, 1u);
    EXPECT_EQ(rank, place);
    EXPECT_EQ(prize, want);
    }
    Road r;
    r.o.userNumber = 96010;
    Writer other;
    other.U32(kClubLobbyLeague + 1);
    EXPECT_TRUE(r.Ask(267, other).empty()) << "a league without a result";
    EXPECT_TRUE(r.Ask(267, Writer()).empty()) << "a body without its league";

    Road master;
    master.o.myGrade = 1;
    for (const Answer& m : master.Ask(259, Writer()))
        EXPECT_NE(Id(m), 321) << "the master's club has no league before";
}

// The club button's request (234): on a road with no club server the club
// road answers that the club server is out of reach (286 {0}), so the
// button tells the user; with the club lobby's road it is that road's to
// answer (286 {1}, the club screen), and the club road adds nothing.
TEST(ClubRoad, TheClubButtonsRequestIsAnsweredOnEveryRoad)
{
    struct Case {
        bool clubServer;
        std::size_t answers;
    };
    for (Case c : {Case {false, 1}, Case {true, 0}}) {
        ClubRoadOptions o;
        o.clubServer = c.clubServer;
        Responder road = WithClubRoad(nullptr, o);
        InMessage ask;
        ask.id = 234;
        std::vector<Answer> a = road(ask, [](const std::string&) {});
        ASSERT_EQ(a.size(), c.answers) << "club server " << c.clubServer;
        if (c.answers) {
            EXPECT_EQ(Id(a[0]), 286);
            EXPECT_EQ(Body(a[0]), Bytes(4, 0));
        }
    }
    // The club lobby's road over the club road: one answer, the screen's.
    ClubRoadOptions o;
    o.clubServer = true;
    Responder both = WithClubLobbyRoad(WithClubRoad(nullptr, o), ClubLobbyOptions {});
    InMessage ask;
    ask.id = 234;
    std::vector<Answer> a = both(ask, [](const std::string&) {});
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Id(a[0]), 286);
    EXPECT_EQ(Body(a[0]), Bytes({1, 0, 0, 0}));
}

}  // namespace
}  // namespace ob2test
