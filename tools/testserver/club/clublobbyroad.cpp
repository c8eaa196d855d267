// The club lobby's sample world and the server's answers to its requests.
#include "tools/testserver/club/clublobbyroad.h"

#include "tools/testserver/club/clubroad.h"
#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/core/matchroad.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/wire.h"
#include "tools/testserver/lobby/lobbyroad.h"

#include <algorithm>
#include <array>

namespace ob2test {

namespace {

// A civil date with the full year, the month from 1 to 12 and the day from 1. DaysBefore does not
// check these ranges.
struct Date {
    std::uint16_t y, m, d;
};

// The civil date n days before (y, m, d).
Date DaysBefore(Date t, int n)
{
    // Counts the days from 1970-01-01 to the date. Years are taken to begin in March, which puts
    // the leap day at the very end and keeps the month lengths regular. For 1970-01-01 the year
    // becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 gives 0.
    auto toDays = [](int y, unsigned m, unsigned d) {
        // January and February belong to the year before in this count.
        y -= m <= 2;
        // Integer division rounds towards zero; the shift by 399 makes it round down for negative
        // years, so yoe stays within 0 to 399.
        const int era = (y >= 0 ? y : y - 399) / 400;
        const unsigned yoe = static_cast<unsigned>(y - era * 400);
        // March becomes month 0 and February month 11. The -3 is added to an unsigned value and
        // wraps to the right result, since m is above 2 there.
        const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + static_cast<int>(doe) - 719468;
    };
    // Adding 719468 back undoes the shift at the end of toDays, so z again counts from the start
    // of era 0. A negative n gives a later date.
    int z = toDays(t.y, t.m, t.d) - n + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365; without this the last day of a leap year
    // would fall into the next one. One day before 2024-03-01 gives doe 8765, and (8765 - 6) / 365
    // is 23.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    // Carrying that example on: doy is 365 and mp 11, so the day is 365 - 337 + 1 = 29, the month
    // 2 and the year 23 + 2000 + 1, which is 2024-02-29.
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp + (mp < 10 ? 3 : -9);
    // Undoes the March start: January and February go back to the following civil year.
    const int y = static_cast<int>(yoe) + era * 400 + (m <= 2);
    return {static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(d)};
}

// A club's record: its emblem (character, background, insignia) and skin
// are the ones given, or the sample's drawn from its id.
void PutClub(Writer& w, const ClubLobbyClub& c, const ClubLobbyOptions& o,
             const std::array<std::uint32_t, 4>* look = nullptr)
{
    // The founding date is counted back from the date in the options, not from the machine's
    // clock, so a club's age stays the same whenever the server runs.
    const Date f = DaysBefore({o.year, o.month, o.day}, c.daysOld);
    // The same id gives the same look in every answer without storing it. Club 31 gets 1, 1, 1 and
    // skin 0.
    const std::array<std::uint32_t, 4> drawn {c.id % 15, c.id % 10, c.id % 6, 0};
    const std::array<std::uint32_t, 4>& l = look ? *look : drawn;
    w.U32(c.id).Str(c.name).U32(l[0]).U32(l[1]).U32(l[2]).U32(l[3]);
    w.Str(c.master).U32(c.members).U32(0).Str(c.intro).Str(u"");
    PutClubTime(w, f.y, f.m, f.d, 9, 30);
    w.U32(c.id * 10);
}

// Posts and replies share this layout. A reply differs by its parent and by kind 7.
void PutPost(Writer& w, const ClubLobbyPost& p, const ClubLobbyOptions& o)
{
    w.U32(p.id).U32(p.parent).U32(0).U32(p.kind).U32(p.kind == 0 || p.kind == 7 ? 0 : 2);
    w.Str(p.text).U32(p.author).Str(p.name).U32(3);
    w.U32(0).U32(0).U32(0).U32(0).Str(u"").U8(0);  // the badge
    // The time is made from the id, so a post shows the same time at each request: 69301 gives
    // 01:01. The remainders keep the hour below 12 and the minute below 60.
    PutClubTime(w, o.year, o.month, o.day, static_cast<std::uint16_t>(p.id % 12), static_cast<std::uint16_t>(p.id % 60));
    // Just the number of replies goes out here; the client fetches the replies themselves with
    // 246.
    w.U32(static_cast<std::uint32_t>(p.replies.size()));
    PutClubTime(w, o.year, o.month, o.day, 11, 0);
}

// Writes the head that the 307 events share. The caller must append the fields of that kind right
// after it: a text and the user for 1, the post for 5, post, reply and count for 6, a state for 7,
// post and count for 8.
void PutEvent(Writer& w, const ClubLobbyOptions& o, std::uint32_t kind)
{
    PutClubTime(w, o.year, o.month, o.day, 12, 0);
    w.U32(kind);
}

// The club league record (316) at the server's clock: opened by the club's
// master (the user when he is the master, else 김부장), applications from
// the given day, the league from `start` to `end` (days of the server's
// month), no standings.
void PutLeagueHead(Writer& w, const ClubLobbyOptions& o, std::uint32_t serial, std::uint32_t fee, std::uint16_t applied,
                   std::uint16_t start, std::uint16_t end)
{
    // The two counts that follow a head are left to the caller, because the finished league (321)
    // has entries and an open one (316) has none.
    w.U32(o.myClubId).U32(serial).U32(0).U32(0);
    w.U32(o.myGrade == 1 ? o.userNumber : 69011u).U32(fee).U32(0).U32(0).U32(0).U32(0);
    PutClubTime(w, o.year, o.month, applied);
    PutClubTime(w, o.year, o.month, start);
    PutClubTime(w, o.year, o.month, end);
}

// The 316 body: the server's clock, the head and two zero counts. The 321 body is built from
// PutLeagueHead directly and has no clock in front.
void PutLeague(Writer& w, const ClubLobbyOptions& o, std::uint32_t serial, std::uint32_t fee, std::uint16_t applied,
               std::uint16_t start, std::uint16_t end)
{
    PutClubTime(w, o.year, o.month, o.day, 12, 0);
    PutLeagueHead(w, o, serial, fee, applied, start, end);
    w.U32(0).U32(0);
}

// A member's standing in a league: 13 values (the place third, the user
// fourth, the points fifth, the prize last), the date of the last match,
// the name and a last value.
void PutLeagueEntry(Writer& w, const ClubLobbyOptions& o, std::uint32_t user, const std::u16string& name,
                    std::uint32_t place, std::uint32_t points, std::uint32_t prize)
{
    w.U32(0).U32(0xFFFFFFFFu).U32(place).U32(user).U32(points);
    // points / 3 is a whole division: 9 points give 3, 6 give 2 and 1 gives 0.
    w.U32(0).U32(points / 3).U32(0).U32(0).U32(points).U32(1).U32(0).U32(prize);
    // The date of the last match is the 14th, the end day that 259 gives the finished league.
    PutClubTime(w, o.year, o.month, 14, 20, 0);
    w.Str(name).U32(0);
}

// Changes the Latin letters A to Z and leaves other characters, Hangul included, as they are.
std::u16string Lower(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

// Looks through the posts but not their replies, and returns null for an unknown id. The pointer
// goes into w.posts, so it must not be used after a post is inserted or erased.
ClubLobbyPost* FindPost(ClubLobbyWorld& w, std::uint32_t id)
{
    for (ClubLobbyPost& p : w.posts)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Wraps a finished body as a list with one answer, the form in which ClubLobbyAnswers returns its
// results.
std::vector<Answer> One(std::uint16_t id, const Writer& w) { return {Answer {OutMessage::Make(id, w.bytes())}}; }

// A club's league tour record (325): the club, a flag of 0, the league it
// plays, its points, when that league started, the world conquests, wins,
// draws and losses, the conquest flag, a text, the last conquered league,
// 32 bytes, the last match's points and a value.
}  // namespace

// Builds the 325 message from the given tour, so the same layout serves the user's own club, a
// visited club and the record after a match. The club number is taken as given and not looked up.
Answer ClubLobbyTourRecord(const ClubLobbyOptions& o, std::uint32_t club, const ClubLobbyTour& t)
{
    Writer w;
    w.U32(club).U8(0);
    w.U32(t.league).U32(t.points);
    PutClubTime(w, o.year, o.month, 1);
    w.U32(t.level).U32(t.wins).U32(t.draws).U32(t.losses);
    w.U8(0).Str(u"").U32(t.conquered);
    // This block has a fixed width. Leaving bytes out would shift the two values after it.
    for (int i = 0; i < 32; ++i)
        w.U8(0);
    w.U32(t.lastMatch).U32(0);
    return Answer {OutMessage::Make(325, w.bytes())};
}

namespace {

// The user's club beside the user: five members and three join requests.
const ClubMember kClubLobbyMembers[] = {
    {69011, u"김부장", 1, 2, 1, 61000}, {69012, u"이선수", 2, 2, 0, 31000}, {69013, u"최신입", 4, 2, 1, 1200},
    {69014, u"정코치", 3, 2, 0, 8000},  {69015, u"한주장", 3, 2, 1, 15000}, {69021, u"가입희망1", 0, 0, 0, 500},
    {69022, u"가입희망2", 0, 0, 1, 700}, {69023, u"가입희망3", 0, 0, 0, 900}};

}  // namespace

// Builds the starting state that the requests then change. Clubs and posts are both laid down with
// the highest id first, and the paging in 237 and 245 relies on this: it treats the last element
// as the end of the list.
ClubLobbyWorld SampleClubLobbyWorld()
{
    ClubLobbyWorld w;
    // Index i picks the name, the age and the master's letter, while the id falls as i rises.
    // Member counts are 5 + (i * 7) % 40, so i = 6 gives 5 + 2 = 7. Raising kClubLobbyClubs needs
    // a name and an age for each new club, since an entry without a name is a null pointer.
    const char16_t* names[kClubLobbyClubs] = {
        u"황금 독수리", u"한강 FC", u"새벽 축구단", u"은하 클럽", u"푸른 별", u"붉은 사자", u"바다 건너", u"달빛 클럽",
        u"번개 축구", u"하늘 FC", u"초록 들판", u"겨울 왕국", u"Blue Wings", u"Red Storm", u"Night Owls",
        u"강철 수비", u"무지개 FC", u"새싹 클럽", u"별빛 축구단", u"청춘 FC"};
    // Today's three, yesterday's three, one of two days ago; the rest older.
    const int days[kClubLobbyClubs] = {0, 0, 0, 1, 1, 1, 2, 5, 9, 14, 20, 30, 40, 60, 90, 120, 150, 200, 300, 400};
    // Highest id first: the newest clubs lead, as the new-club tab reads
    // them.
    for (int i = 0; i < kClubLobbyClubs; ++i)
        w.clubs.push_back({kClubLobbyFirstClub + static_cast<std::uint32_t>(kClubLobbyClubs - 1 - i), names[i],
                           u"감독" + std::u16string(1, static_cast<char16_t>(u'A' + i)), u"함께 뛰는 클럽입니다.",
                           static_cast<std::uint32_t>(5 + (i * 7) % 40), days[i]});
    const char16_t* texts[] = {u"오늘 저녁 클럽 리그 같이 하실 분!", u"반갑습니다", u"이번 주 목표는 우승",
                               u"연습 경기 구합니다", u"좋은 아침입니다"};
    // These lines go out with their tags in place; the server does not expand them.
    const char16_t* system[] = {
        u"<aa='69012' cid='69012'>김부장</aa>님이 클럽에 가입했습니다.",
        u"<ob='yellow'>클럽 리그</ob>가 시작되었습니다. <s>",
        u"<aa='69013' cid='69013'>이선수</aa>님이 <l> 선수를 얻었습니다.",
    };
    // Counts down so that the highest id lands at the front of the list.
    for (int i = kClubLobbyPosts - 1; i >= 0; --i) {
        ClubLobbyPost p;
        p.id = 69301 + static_cast<std::uint32_t>(i);
        p.parent = 0;
        // One post in seven is a system line: i = 3 gives kind 1 + 3 = 4 and the first system
        // text. The kind stays within 1 to 6, clear of 0 (a user's post) and 7 (a reply).
        if (i % 7 == 3) {
            p.kind = static_cast<std::uint32_t>(1 + i % 6);
            p.text = system[i % 3];
            p.author = 0;
        } else {
            p.kind = 0;
            p.text = texts[i % 5];
            // Number and name follow the same remainder and agree with the first five rows of
            // kClubLobbyMembers: i = 7 gives 69013 and the third name. Change the table and this
            // pair together.
            p.author = 69011 + static_cast<std::uint32_t>(i % 5);
            p.name = i % 5 == 0 ? u"김부장" : i % 5 == 1 ? u"이선수" : i % 5 == 2 ? u"최신입" : i % 5 == 3 ? u"정코치" : u"한주장";
        }
        // One post in four gets replies, from one to three: i = 1 gives two, i = 5 three and i = 9
        // one.
        if (i % 4 == 1)
            for (int r = 0; r < 1 + i % 3; ++r) {
                ClubLobbyPost reply;
                // The counter lives in the world and goes on with the replies the user writes, so
                // ids rise within a post. The "after" test in 246 needs that.
                reply.id = w.nextReply++;
                reply.parent = p.id;
                reply.kind = 7;
                reply.author = 69012;
                reply.name = u"김부장";
                reply.text = u"좋아요";
                p.replies.push_back(reply);
            }
        // The post is copied here, so its replies have to be complete before this step.
        w.posts.push_back(p);
    }
    return w;
}

// Turns one request into its answers and applies it to the world. An empty list means that nothing
// is sent, either because the request has no answer or because its body was refused. The cases
// that change the world do so after the whole body has been read, so a malformed one leaves it as
// it was.
std::vector<Answer> ClubLobbyAnswers(ClubLobbyWorld& world, const ClubLobbyOptions& o, std::uint16_t id,
                                     const Bytes& fields, const std::function<void(const std::string&)>& log)
{
    Reader r(fields);
    // Shared refusal of the cases below. Their conditions read the fields in body order and stop
    // at the first that fails; AtEnd then also refuses a body with bytes left over.
    const auto bad = [&]() {
        log("[clublobby] message " + std::to_string(id) + ": malformed");
        return std::vector<Answer> {};
    };
    switch (id) {
    case 234: {
        // The club server is there: the client opens the club screen.
        Writer w;
        w.U32(1);
        log("[clublobby] club server connected (286)");
        return One(286, w);
    }
    case 237: {
        std::uint32_t kind = 0, cursor = 0;
        if (!r.U32(kind) || !r.U32(cursor) || !r.AtEnd() || (kind != 1 && kind != 2))
            return bad();
        // Pointers into world.clubs avoid copying the clubs; they hold because nothing here
        // changes that list.
        std::vector<const ClubLobbyClub*> list;
        if (kind == 1) {
            // By member count; the cursor is the count already held.
            std::vector<const ClubLobbyClub*> all;
            for (const auto& c : world.clubs)
                all.push_back(&c);
            // The full order is rebuilt for each request, so it has to come out the same every
            // time or chunks would repeat or miss clubs. The stable sort keeps clubs of equal size
            // newest first.
            std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->members > b->members; });
            // With a cursor of 0 the chunk starts at the largest club. A cursor at or past the end
            // gives an empty chunk, which is marked as the end.
            for (std::size_t i = cursor; i < all.size() && list.size() < kClubLobbyChunk; ++i)
                list.push_back(all[i]);
        } else {
            // For kind 2 the cursor is an id: the chunk takes the clubs below it, so the client
            // passes the last id it holds to go on.
            for (const auto& c : world.clubs)
                if (c.id < cursor && list.size() < kClubLobbyChunk)
                    list.push_back(&c);
        }
        // By size, the end is reached when the clubs held plus this chunk cover the list. By id,
        // it is when the chunk ends on the oldest club; testing for an empty chunk first keeps
        // back() from being called on it.
        const bool end = kind == 1 ? cursor + list.size() >= world.clubs.size()
                                   : list.empty() || list.back()->id == world.clubs.back().id;
        Writer w;
        w.U32(kind).U32(end ? 1 : 0).U32(static_cast<std::uint32_t>(list.size()));
        for (const auto* c : list)
            PutClub(w, *c, o);
        log("[clublobby] clubs kind " + std::to_string(kind) + " from " + std::to_string(cursor) + ": " +
            std::to_string(list.size()) + (end ? ", the end (289)" : " (289)"));
        return One(289, w);
    }
    case 238: {
        std::u16string text;
        std::uint32_t kind = 0;
        if (!r.Str(text) || !r.U32(kind) || !r.AtEnd())
            return bad();
        Writer w;
        // This leading text is empty on success. Refusals elsewhere, such as 293 or 299, put their
        // message in this place.
        w.Str(u"");
        std::vector<const ClubLobbyClub*> found;
        // Kind 0 looks in names and masters, 1 in masters, 2 in names; another kind finds nothing
        // but is still answered. The names are lowered and the request's text is compared as it
        // came, so Latin letters match when sent in lower case. An empty text matches every club
        // for kinds 0 to 2.
        for (const auto& c : world.clubs)
            if (((kind == 0 || kind == 2) && Lower(c.name).find(text) != std::u16string::npos) ||
                ((kind == 0 || kind == 1) && Lower(c.master).find(text) != std::u16string::npos))
                found.push_back(&c);
        w.U32(static_cast<std::uint32_t>(found.size()));
        for (const auto* c : found)
            PutClub(w, *c, o);
        log("[clublobby] search kind " + std::to_string(kind) + ": " + std::to_string(found.size()) + " clubs (290)");
        return One(290, w);
    }
    case 241: {
        std::uint32_t club = 0;
        if (!r.U32(club) || !r.AtEnd())
            return bad();
        Writer w;
        // A refusal leaves pendingClub alone and ends after the club number, without the member
        // and room records of an accepted request.
        if (world.left && o.daysAfterLeaving < kClubLobbyRejoinDays) {
            // Too soon after leaving: refused with the rule's text.
            w.Str(u"클럽 탈퇴 후 3일 이후에 가입 신청을 할 수 있습니다.").U32(club);
            log("[clublobby] join request for club " + std::to_string(club) + " refused: left " +
                std::to_string(o.daysAfterLeaving) + " days ago (293)");
            return One(293, w);
        }
        // One request is remembered at a time, and a later one replaces it. 239 then lists the
        // user under this club, and 259 sends its record once he has left his own.
        world.pendingClub = club;
        w.Str(u"").U32(club).U32(1);
        PutClubMember(w, club, {o.userNumber, o.userName, 0, 0, 1, 52000});
        // The club room record: values, a date, values, a flag, a text,
        // a value, 32 bytes and two values.
        w.U32(65).U32(0);
        PutClubTime(w, o.year, o.month, o.day);
        w.U32(0).U32(0).U32(0).U32(0).U8(0).Str(u"").U32(0);
        // Fixed width again: the two values below are found by position.
        for (int i = 0; i < 32; ++i)
            w.U8(0);
        w.U32(0).U32(0);
        log("[clublobby] join request for club " + std::to_string(club) + " (293)");
        return One(293, w);
    }
    case 242: {
        std::uint32_t club = 0;
        if (!r.U32(club) || !r.AtEnd())
            return bad();
        // Clears the request whichever club the body names, as at most one is kept.
        world.pendingClub = 0;
        Writer w;
        w.Str(u"");
        log("[clublobby] join request for club " + std::to_string(club) + " cancelled (294)");
        return One(294, w);
    }
    case 235: {
        std::u16string name, intro;
        std::uint32_t v[4] = {};
        // The four values between name and introduction are the look, in the order PutClub writes
        // it.
        if (!r.Str(name) || !r.U32(v[0]) || !r.U32(v[1]) || !r.U32(v[2]) || !r.U32(v[3]) || !r.Str(intro) || !r.AtEnd())
            return bad();
        Writer w;
        w.Str(u"").U32(kClubLobbyCreatedClub);
        log("[clublobby] club created as " + std::to_string(kClubLobbyCreatedClub) + " (287)");
        std::vector<Answer> out = One(287, w);
        // Without having left a club first, the user gets just the 287 answer.
        if (world.left) {
            // A user who left his club gets the new club's record (311),
            // with him as its master and only member.
            world.created = kClubLobbyCreatedClub;
            Writer club;
            const std::array<std::uint32_t, 4> look {v[0], v[1], v[2], v[3]};
            // The look is passed on so that the record shows what the user chose instead of values
            // drawn from the id. An age of 0 days makes the founding date today's.
            PutClub(club, {kClubLobbyCreatedClub, name, o.userName, intro, 1, 0}, o, &look);
            out.push_back(Answer {OutMessage::Make(311, club.bytes())});
            log("[clublobby] the new club's record, " + std::to_string(name.size()) + " characters, skin " +
                std::to_string(v[3]) + " asked (311)");
        }
        return out;
    }
    case 236: {
        // A new club's name: taken when a club of the world holds it.
        std::u16string name;
        if (!r.Str(name) || !r.AtEnd())
            return bad();
        // The comparison is exact, case included: "blue wings" is free although "Blue Wings" is in
        // the sample.
        const bool taken = std::any_of(world.clubs.begin(), world.clubs.end(),
                                       [&](const ClubLobbyClub& c) { return c.name == name; });
        Writer w;
        w.Str(taken ? u"이미 사용 중인 클럽명입니다." : u"").Str(name);
        log("[clublobby] club name of " + std::to_string(name.size()) + " characters " + (taken ? "taken" : "free") +
            " (288)");
        return One(288, w);
    }
    case 239: {
        std::uint32_t flag = 0, club = 0;
        if (!r.U32(flag) || !r.U32(club) || !r.AtEnd())
            return bad();
        Writer w;
        // This test has to come before the one on world.left. The user has left his old club by
        // the time this number is set, so the later branch would answer that the new club has
        // nobody.
        if (club != 0 && club == world.created) {
            // The club the user made: he is its master and only member.
            w.U32(club).U32(0).U32(1);
            PutClubMember(w, club, {o.userNumber, o.userName, 1, 2, 1, 52000});
            log("[clublobby] members of the new club " + std::to_string(club) + ": the user as master (291)");
            return One(291, w);
        }
        const auto other = std::find_if(world.clubs.begin(), world.clubs.end(),
                                        [&](const ClubLobbyClub& x) { return x.id == club; });
        // The user's own club and the club he asked to join are kept out, because the branches
        // below list him in them.
        if (club != o.myClubId && club != world.pendingClub && other != world.clubs.end()) {
            // Another club of the world (a visit): its master and its other
            // members, as many as its record counts.
            w.U32(club).U32(0).U32(other->members);
            // The loop has to write exactly the number of members sent above. Member 0 is the
            // master; the rest are lettered from A, and the letters start again after Z, so i = 1
            // and i = 27 both end in A.
            for (std::uint32_t i = 0; i < other->members; ++i)
                PutClubMember(w, club,
                              {ClubLobbyOutsider(club, i), i == 0 ? other->master : u"클럽원" + std::u16string(1, static_cast<char16_t>(u'A' + (i - 1) % 26)),
                               i == 0 ? 1u : 3u, 2, i % 2, 4000 + 500 * i});
            log("[clublobby] members of club " + std::to_string(club) + ": " + std::to_string(other->members) +
                " (291)");
            return One(291, w);
        }
        if (world.left || club != o.myClubId) {
            // Once the user left: the club of the user's join request holds
            // the user as a request (grade 0, state 0); any other, nobody.
            const bool pending = club != 0 && club == world.pendingClub;
            // Club 0 must not count as pending, since 242 sets pendingClub to 0 when a request is
            // cancelled.
            w.U32(club).U32(0).U32(pending ? 1 : 0);
            if (pending)
                PutClubMember(w, club, {o.userNumber, o.userName, 0, 0, 1, 52000});
            log("[clublobby] members of club " + std::to_string(club) + ": " + (pending ? "the user's request" : "none") +
                " (291)");
            return One(291, w);
        }
        // Nine is the user plus the eight rows of kClubLobbyMembers, of which three are requests.
        // A row added to the table has to be counted here and in the log line.
        w.U32(o.myClubId).U32(0).U32(9);
        PutClubMember(w, o.myClubId, {o.userNumber, o.userName, static_cast<std::uint32_t>(o.myGrade), 2, 1, 52000});
        // Each m is a copy, so raising the grade below leaves the shared table unchanged for a
        // user who is not the master.
        for (ClubMember m : kClubLobbyMembers) {
            // Under a master the first member is the vice master.
            if (m.csn == kClubLobbyMembers[0].csn && o.myGrade == 1)
                m.grade = 2;
            PutClubMember(w, o.myClubId, m);
        }
        log("[clublobby] members of club " + std::to_string(o.myClubId) + ": 6 and 3 requests (291)");
        return One(291, w);
    }
    case 249: {
        // The club's new introduction, answered with itself (301).
        std::u16string intro;
        if (!r.Str(intro) || !r.AtEnd())
            return bad();
        Writer w;
        // The introduction is sent back but not stored: 259 goes on sending its fixed text.
        w.Str(u"").Str(intro);
        log("[clublobby] introduction of club " + std::to_string(o.myClubId) + ": " + std::to_string(intro.size()) +
            " characters (301)");
        return One(301, w);
    }
    case 251: {
        // The club's new skin, answered with itself (303).
        std::uint32_t skin = 0;
        if (!r.U32(skin) || !r.AtEnd())
            return bad();
        Writer w;
        // The skin is not kept either; the club record in 259 draws its look from the id.
        w.Str(u"").U32(skin);
        log("[clublobby] skin of club " + std::to_string(o.myClubId) + ": " + std::to_string(skin) + " (303)");
        return One(303, w);
    }
    case 250: {
        std::uint32_t bg = 0, mark = 0, insignia = 0;
        if (!r.U32(bg) || !r.U32(mark) || !r.U32(insignia) || !r.AtEnd())
            return bad();
        Writer w;
        // Sent back in the order in which it was read.
        w.Str(u"").U32(bg).U32(mark).U32(insignia);
        log("[clublobby] emblem of club " + std::to_string(o.myClubId) + ": background " + std::to_string(bg) +
            ", mark " + std::to_string(mark) + ", insignia " + std::to_string(insignia) + " (302)");
        return One(302, w);
    }
    case 255: {
        // The user leaves: the club event of a member gone, the user named.
        if (!r.AtEnd())
            return bad();
        Writer ev;
        PutEvent(ev, o, 1);
        ev.Str(u"").U32(o.userNumber);
        // From here on 235, 239, 241 and 259 answer as for a user without his old club. No case
        // below sets this back.
        world.left = true;
        log("[clublobby] the user left club " + std::to_string(o.myClubId) + " (307 kind 1)");
        return One(307, ev);
    }
    case 256: {
        if (!r.AtEnd())
            return bad();
        log("[clublobby] club " + std::to_string(o.myClubId) + " dissolved (313)");
        return One(313, Writer());
    }
    case 259: {
        Writer w;
        if (world.left) {
            // The record of the club the user asked to join, if any.
            auto c = std::find_if(world.clubs.begin(), world.clubs.end(),
                                  [&](const ClubLobbyClub& x) { return x.id == world.pendingClub; });
            // With no request pending there is no record to send, so the request stays unanswered.
            if (c == world.clubs.end())
                return {};
            PutClub(w, *c, o);
            log("[clublobby] the requested club's record (311)");
            return One(311, w);
        }
        // The six members here have to agree with 239, which lists the user and five others beside
        // the requests.
        PutClub(w, {o.myClubId, o.myClubName, o.userName, u"함께 뛰는 클럽입니다.", 6, 600}, o);
        log("[clublobby] my club's record (311)");
        std::vector<Answer> out = One(311, w);
        if (o.myGrade != 1) {
            // A member's club: a league taking entries (316) after one
            // that is over (321), where the user came first (or second).
            Writer league, last;
            // Entries open today, play starts tomorrow and ends four days later: on the 10th this
            // gives the 11th to the 15th.
            PutLeague(league, o, kClubLobbyLeague + 1, 2000, o.day, static_cast<std::uint16_t>(o.day + 1),
                      static_cast<std::uint16_t>(o.day + 5));
            PutLeagueHead(last, o, kClubLobbyLeague, 1000, 7, 8, 14);
            // The second count, 4, is the number of entries written below.
            last.U32(0).U32(4);
            // Places count from 0, so a leaguePlace of 1 means second. The user and 69011 then
            // trade place, points and prize: 6 points against 9.
            const bool second = o.leaguePlace == 1;
            PutLeagueEntry(last, o, o.userNumber, o.userName, second ? 1 : 0, second ? 6 : 9,
                           second ? kClubLobbySecondPrize : kClubLobbyLeaguePrize);
            PutLeagueEntry(last, o, 69011, u"김부장", second ? 0 : 1, second ? 9 : 6,
                           second ? kClubLobbyLeaguePrize : kClubLobbySecondPrize);
            PutLeagueEntry(last, o, 69012, u"이선수", 2, 3, 1000);
            PutLeagueEntry(last, o, 69014, u"정코치", 3, 1, 500);
            out.push_back(Answer {OutMessage::Make(316, league.bytes())});
            out.push_back(Answer {OutMessage::Make(321, last.bytes())});
            log("[clublobby] my club's league taking entries (316) and the one before, over (321)");
        }
        // Once 265 has opened a league, this finished one is no longer sent.
        if (o.myGrade == 1 && world.leagues == 0) {
            // The master's club: its last league is over, so a new one may
            // be opened.
            Writer league;
            // Serial 4 sits just below the serials of 265, which start at 5.
            PutLeague(league, o, 4, 2000, 1, 2, 10);
            out.push_back(Answer {OutMessage::Make(316, league.bytes())});
            log("[clublobby] my club's finished league (316)");
        }
        out.push_back(ClubLobbyTourRecord(o, o.myClubId, kClubLobbyMyTour));
        log("[clublobby] my club's league tour: league " + std::to_string(kClubLobbyMyTour.league) + ", " +
            std::to_string(kClubLobbyMyTour.points) + " points (325)");
        return out;
    }
    case 245: {
        std::uint32_t before = 0, zero = 0;
        if (!r.U32(before) || !r.U32(zero) || !r.AtEnd())
            return bad();
        std::vector<const ClubLobbyPost*> page;
        // Posts stand newest first, so this takes the next page of older ones: a "before" of 69310
        // starts at 69309 if that post still exists.
        for (const auto& p : world.posts)
            if (p.id < before && page.size() < kClubLobbyPage)
                page.push_back(&p);
        // This value of "before" marks the opening request, and the answer's first field tells the
        // client so.
        const bool first = before == 2000000000u;
        // An empty page is tested first, which also covers a board with no posts left, where
        // back() must not be called.
        const bool noMore = page.empty() || page.back()->id == world.posts.back().id;
        Writer w;
        w.U32(first ? 1 : 0).U32(noMore ? 1 : 0).U32(static_cast<std::uint32_t>(page.size()));
        for (const auto* p : page)
            PutPost(w, *p, o);
        log("[clublobby] posts before " + std::to_string(before) + ": " + std::to_string(page.size()) +
            (noMore ? ", no more (297)" : " (297)"));
        return One(297, w);
    }
    case 246: {
        std::uint32_t post = 0, after = 0;
        if (!r.U32(post) || !r.U32(after) || !r.AtEnd())
            return bad();
        // An unknown post is still answered, with a count of 0.
        const ClubLobbyPost* p = FindPost(world, post);
        Writer w;
        w.U32(post);
        std::vector<const ClubLobbyPost*> replies;
        if (p)
            for (const auto& x : p->replies)
                if (x.id > after)
                    replies.push_back(&x);
        w.U32(static_cast<std::uint32_t>(replies.size()));
        for (const auto* x : replies)
            PutPost(w, *x, o);
        log("[clublobby] replies of post " + std::to_string(post) + " after " + std::to_string(after) + ": " +
            std::to_string(replies.size()) + " (298)");
        return One(298, w);
    }
    case 244: {
        std::u16string text;
        if (!r.Str(text) || !r.AtEnd())
            return bad();
        // The fields go by position: id, parent 0, kind 0, author, text, name and no replies.
        ClubLobbyPost p {world.nextPost++, 0, 0, o.userNumber, text, o.userName, {}};
        // Goes in at the front to keep the newest first, the order 245 pages by.
        world.posts.insert(world.posts.begin(), p);
        Writer ok, ev;
        ok.Str(u"");
        // Kind 7 carries the post's state: 2, a new post (the main bar's
        // locker button blinks).
        PutEvent(ev, o, 7);
        ev.U32(2);
        log("[clublobby] post " + std::to_string(p.id) + " written (296, 307 kind 7)");
        return {Answer {OutMessage::Make(296, ok.bytes())}, Answer {OutMessage::Make(307, ev.bytes())}};
    }
    case 247: {
        std::uint32_t post = 0;
        std::u16string text;
        if (!r.U32(post) || !r.Str(text) || !r.AtEnd())
            return bad();
        ClubLobbyPost* p = FindPost(world, post);
        Writer ok;
        // A reply to a deleted post gets the refusal text, and no event follows.
        if (!p) {
            ok.Str(u"글이 삭제되었습니다.");
            return One(299, ok);
        }
        // Growing the reply list does not move the post itself, so p can still be used for the
        // count below.
        p->replies.push_back({world.nextReply++, post, 7, o.userNumber, text, o.userName, {}});
        ok.Str(u"");
        Writer ev;
        PutEvent(ev, o, 8);
        ev.U32(post).U32(static_cast<std::uint32_t>(p->replies.size()));
        log("[clublobby] reply to post " + std::to_string(post) + " written (299, 307 kind 8)");
        return {Answer {OutMessage::Make(299, ok.bytes())}, Answer {OutMessage::Make(307, ev.bytes())}};
    }
    case 257: {
        std::uint32_t author = 0, post = 0;
        if (!r.U32(author) || !r.U32(post) || !r.AtEnd())
            return bad();
        // The replies are held inside the post and go with it. The event is sent even when no post
        // had this id.
        world.posts.erase(std::remove_if(world.posts.begin(), world.posts.end(), [&](auto& p) { return p.id == post; }),
                          world.posts.end());
        Writer ev;
        PutEvent(ev, o, 5);
        ev.U32(post);
        log("[clublobby] post " + std::to_string(post) + " deleted (307 kind 5)");
        return One(307, ev);
    }
    case 258: {
        std::uint32_t author = 0, post = 0, reply = 0;
        if (!r.U32(author) || !r.U32(post) || !r.U32(reply) || !r.AtEnd())
            return bad();
        ClubLobbyPost* p = FindPost(world, post);
        // With the post gone there is no reply count to report, so nothing is sent.
        if (!p)
            return {};
        p->replies.erase(std::remove_if(p->replies.begin(), p->replies.end(), [&](auto& x) { return x.id == reply; }),
                         p->replies.end());
        Writer ev;
        PutEvent(ev, o, 6);
        // The count is taken after the removal, so it is the number of replies left.
        ev.U32(post).U32(reply).U32(static_cast<std::uint32_t>(p->replies.size()));
        log("[clublobby] reply " + std::to_string(reply) + " deleted (307 kind 6)");
        return One(307, ev);
    }
    case 243: {
        // A join decision: answered with its decision and last flag (295).
        std::uint32_t decision = 0, account = 0, character = 0, last = 0;
        std::u16string name;
        if (!r.U32(decision) || !r.U32(account) || !r.U32(character) || !r.Str(name) || !r.U32(last) || !r.AtEnd())
            return bad();
        Writer w;
        // The decision and the last flag go back unchanged; the member list of 239 is not touched.
        w.U32(decision).Str(u"").U32(last);
        log("[clublobby] join request of " + std::to_string(character) + (decision ? " approved" : " rejected") +
            ", last " + std::to_string(last) + " (295)");
        return One(295, w);
    }
    case 248: {
        // A grade change: answered with its last flag (300).
        std::uint32_t last = 0, account = 0, character = 0, from = 0, to = 0;
        std::u16string name;
        // The last flag opens this body, whereas in 243 it closes it.
        if (!r.U32(last) || !r.U32(account) || !r.U32(character) || !r.Str(name) || !r.U32(from) || !r.U32(to) ||
            !r.AtEnd())
            return bad();
        Writer w;
        w.Str(u"").U32(last);
        log("[clublobby] grade of member " + std::to_string(character) + ": " + std::to_string(from) + " to " +
            std::to_string(to) + ", last " + std::to_string(last) + " (300)");
        return One(300, w);
    }
    case 254: {
        // An expulsion: answered with the member's name (306).
        std::uint32_t account = 0, character = 0;
        std::u16string name;
        if (!r.U32(account) || !r.U32(character) || !r.Str(name) || !r.AtEnd())
            return bad();
        Writer w;
        // The name alone goes back. The sample members are fixed, so 239 goes on listing the one
        // expelled.
        w.Str(u"").Str(name);
        log("[clublobby] member " + std::to_string(character) + " expelled (306)");
        return One(306, w);
    }
    case 253: {
        // An invitation: taken; the invited user answers elsewhere.
        std::u16string name;
        std::uint32_t account = 0, character = 0;
        if (!r.Str(name) || !r.U32(account) || !r.U32(character) || !r.AtEnd())
            return bad();
        log("[clublobby] invitation of a manager of " + std::to_string(name.size()) + " characters: user " +
            std::to_string(character));
        return {};
    }
    case 274: {
        // A club the client does not hold: its record (327), club 31 the
        // lobby road's "번개 클럽" when the list holds no such club.
        std::uint32_t club = 0;
        if (!r.U32(club) || !r.AtEnd())
            return bad();
        auto c = std::find_if(world.clubs.begin(), world.clubs.end(),
                              [&](const ClubLobbyClub& x) { return x.id == club; });
        const ClubLobbyClub lightning {31, u"번개 클럽", u"번개장", u"빠른 축구", 12, 40};
        Writer w;
        // This answer opens with a number, not with a text, and the club record follows it.
        w.U32(0);
        PutClub(w, c != world.clubs.end() ? *c : lightning, o);
        log("[clublobby] club " + std::to_string(club) + " visited (327) with its league tour (325)");
        std::vector<Answer> out = One(327, w);
        // The tour record carries the number asked for, whether or not the list holds that club.
        out.push_back(ClubLobbyTourRecord(o, club, kClubLobbyVisitedTour));
        return out;
    }
    case 267: {
        // The result of a finished league: the user's place and prize.
        std::uint32_t serial = 0;
        if (!r.U32(serial) || !r.AtEnd())
            return bad();
        // The sample has one finished league, the one sent as 321 by 259; other serials get no
        // answer.
        if (serial != kClubLobbyLeague)
            return {};
        const bool second = o.leaguePlace == 1;
        // Place and prize follow the same option as the standings in 259. They have to agree, or
        // the result would contradict the table.
        const std::uint32_t prize = second ? kClubLobbySecondPrize : kClubLobbyLeaguePrize;
        Writer w;
        w.U32(serial).U32(1).U32(second ? 1 : 0).U32(prize);
        log("[clublobby] result of league " + std::to_string(serial) + ": place " + (second ? "1" : "0") + ", " +
            std::to_string(prize) + " LP (319)");
        return One(319, w);
    }
    case 252: {
        // The notice changed: the new notice comes back to every member.
        std::u16string notice;
        if (!r.Str(notice) || !r.AtEnd())
            return bad();
        Writer w;
        // The notice is echoed and not kept in the world.
        w.Str(u"").Str(notice);
        log("[clublobby] notice of club " + std::to_string(o.myClubId) + ": " + std::to_string(notice.size()) +
            " characters (304)");
        return One(304, w);
    }
    case 265: {
        // A club league opened: its number answered (317).
        std::uint32_t fee = 0, hours = 0, days = 0;
        if (!r.U32(fee) || !r.U32(hours) || !r.U32(days) || !r.AtEnd())
            return bad();
        // The new league in its application phase, then the answer.
        Writer league, w;
        // The serial is made before the counter goes up: the first league opened is sent as 5 in
        // 316 and answered as 1 in 317. The end is capped at 28, a day that every month has:
        // opened on the 10th, 5 days end on the 15th and 30 days on the 28th.
        PutLeague(league, o, 5 + world.leagues, fee, o.day, static_cast<std::uint16_t>(o.day + 1),
                  static_cast<std::uint16_t>(std::min<std::uint32_t>(o.day + days, 28)));
        w.Str(u"").U32(++world.leagues);
        log("[clublobby] club league " + std::to_string(world.leagues) + " opened: " + std::to_string(fee) + " LP, " +
            std::to_string(hours) + " hours, " + std::to_string(days) + " days (317)");
        return {Answer {OutMessage::Make(316, league.bytes())}, Answer {OutMessage::Make(317, w.bytes())}};
    }
    case 272: {
        // The club's league tour rooms (324). The passwords stay out of the
        // log.
        if (!r.AtEnd())
            return bad();
        Writer w;
        w.U32(static_cast<std::uint32_t>(std::size(kClubLobbyTourRooms)));
        for (const ClubLobbyTourRoom& room : kClubLobbyTourRooms) {
            // A room marked kTourRoomOnUsersChannel gets the user's own number in the server's
            // place, which is known just when the answer is made. The kind is a single byte,
            // unlike the values around it.
            w.U32(room.server == kTourRoomOnUsersChannel ? o.userNumber : room.server).U32(1).U8(room.kind).U32(room.number);
            w.Str(room.title).Str(room.password).U32(room.state).U32(room.users);
        }
        log("[clublobby] league tour rooms: " + std::to_string(std::size(kClubLobbyTourRooms)) + " (324)");
        return One(324, w);
    }
    case 284: {
        std::uint32_t fid = 0, a1 = 0, a2 = 0, a3 = 0;
        std::u16string text;
        std::uint8_t flag = 0;
        if (!r.U32(fid) || !r.U32(a1) || !r.U32(a2) || !r.U32(a3) || !r.Str(text) || !r.U8(flag) || !r.AtEnd())
            return bad();
        // The first value is kept under its id, replacing an earlier one; the rest is read just to
        // check the body. The casts keep the bits, so 0xFFFFFFFF is stored as -1.
        world.freeData[static_cast<std::int32_t>(fid)] = static_cast<std::int32_t>(a1);
        log("[clublobby] free data " + std::to_string(fid) + " stored: " + std::to_string(a1));
        return {};
    }
    case 273:
        // The member saw the club's latest conquest.
        if (!r.AtEnd())
            return bad();
        log("[clublobby] the league tour's conquest seen (273)");
        return {};
    // Ids without a case, such as 260 or 271, which WithClubLobbyRoad lets through, end here
    // unanswered.
    default: return {};
    }
}

// Returns the table's own entry, or null when no tour room has this number. WithClubLobbyRoad uses
// it to tell a tour room from an ordinary one.
const ClubLobbyTourRoom* FindClubLobbyTourRoom(std::uint32_t number)
{
    for (const ClubLobbyTourRoom& room : kClubLobbyTourRooms)
        if (room.number == number)
            return &room;
    return nullptr;
}

// Puts the club lobby around another responder. Except for a member's user information, the inner
// one answers first and the club's answers are added behind its own. A null inner is allowed and
// counts as no answers.
Responder WithClubLobbyRoad(Responder inner, ClubLobbyOptions options)
{
    // The world is held by a shared pointer, so copies of the returned responder work on the same
    // clubs, posts and match flag. It also lets the lambda change the world although its captures
    // are const.
    auto world = std::make_shared<ClubLobbyWorld>(SampleClubLobbyWorld());
    return [inner = std::move(inner), options, world](const InMessage& m,
                                                      const std::function<void(const std::string&)>& log) {
        // A member's user information (49 from the member lists): his
        // profile, as the lobby road answers for its own users.
        if (m.id == 49)
            if (auto q = ReadUserInfoQuery(m.fields))
                for (const ClubMember& c : kClubLobbyMembers)
                    if (c.csn == q->key && c.grade != 0) {
                        // A match is answered here and the inner responder is not asked. Join
                        // requests have grade 0 and fall through to it, as do numbers that are not
                        // in the table.
                        UserTeamInfo u;
                        u.flag = 1;
                        u.header = {q->key, 0};
                        u.name = c.name;
                        u.profile.serial = q->number;
                        u.profile.teamId = 20;
                        u.profile.nickname = c.name;
                        log("[clublobby] user information of member " + std::to_string(q->key) + " (41)");
                        return std::vector<Answer> {{MakeUserTeamInfoForNation(u, options.nation)}};
                    }
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        // A club league tour match: a tour room made (52, kind 6) is played
        // by the room road; the result screen's report (80), answered there
        // with the evaluation, brings the club's tour record after the match
        // ahead of it, so the result screen shows the points won.
        if (m.id == 52)
            if (auto c = ReadCreateRoom(m.fields); c && c->b == kTourRoomKind && !out.empty()) {
                // Set just when the inner responder answered, so a room that got no reply does not
                // arm the record below.
                world->tourMatch = true;
                log("[clublobby] body 52: " + HexBytes(m.fields, "-"));
                log("[clublobby] a league tour room made (52, kind " + std::to_string(c->b) + ")");
            }
        // A tour room joined (53 with its number) that the room road seated.
        if (m.id == 53 && !out.empty())
            if (auto q = ReadQuickJoin(m.fields); q && q->room == 0 && FindClubLobbyTourRoom(q->roomNumber)) {
                // The same flag serves the user who joins, so the record follows whether he made
                // the room or entered it.
                world->tourMatch = true;
                log("[clublobby] league tour room " + std::to_string(q->roomNumber) + " joined (53)");
            }
        if (world->tourMatch && !out.empty() && m.id == (options.tourRecordAtStart ? 66 : 80)) {
            // Cleared at once, so one match brings one record; the next needs a new room or join.
            world->tourMatch = false;
            // Goes in front of the inner answers, since the client has to hold the record before
            // the evaluation opens the result screen.
            out.insert(out.begin(), ClubLobbyTourRecord(options, options.myClubId, kClubLobbyTourAfterMatch));
            log("[clublobby] the tour match's result: +" + std::to_string(kClubLobbyTourAfterMatch.lastMatch) +
                " points, league " + std::to_string(kClubLobbyTourAfterMatch.conquered) + " conquered, now league " +
                std::to_string(kClubLobbyTourAfterMatch.league) + " (325" +
                (options.tourRecordAtStart ? ", as the match starts)" : ")"));
            return out;
        }
        // Just the ids listed here reach ClubLobbyAnswers. A new case there has no effect until
        // its id is added.
        switch (m.id) {
        case 234: case 235: case 237: case 238: case 239: case 241: case 242: case 244: case 245: case 246:
        case 247: case 250: case 255: case 256: case 257: case 258: case 259: case 260: case 261: case 262: case 271: case 284:
        case 243: case 248: case 253: case 254: case 265: case 252: case 274: case 267: case 249: case 272: case 251: case 236: case 273: break;
        default: return out;
        }
        log("[clublobby] body " + std::to_string(m.id) + ": " + HexBytes(m.fields, "-"));
        // The answers are moved out of the returned list and keep their order, which matters where
        // an event follows its answer.
        for (Answer& a : ClubLobbyAnswers(*world, options, m.id, m.fields, log))
            out.push_back(std::move(a));
        return out;
    };
}

}  // namespace ob2test
