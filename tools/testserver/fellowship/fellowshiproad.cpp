// The fellowship lobby's server side.
#include "tools/testserver/fellowship/fellowshiproad.h"

#include "platform/base/utf.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/lobby/lobbyroad.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/core/wire.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace ob2test {

namespace {

constexpr std::uint16_t kFsCommand = 156, kFsQuery = 157, kFsEcho = 188, kFsInfo = 189, kFsUserInfoQuery = 49;
constexpr std::uint16_t kFsPartnerInvitation = 30, kFsPartnerAnswer = 77, kFsMatchResult = 190, kFsPush = 191;
constexpr std::uint8_t kFsRegionSubCode = 15;
constexpr std::uint8_t kFsChatSubCode = 13, kFsApplySubCode = 9, kFsCreateSubCode = 0, kFsAdvertDeleteSubCode = 16;
constexpr std::uint8_t kFsInviteSubCode = 7, kFsDisbandSubCode = 1;
constexpr std::uint32_t kFsCreatedFellowship = 68199;
// Region 0 holds this many ranked fellowships (three pages of 14, the last
// one short).
constexpr std::uint32_t kFsRegionZeroRanked = 40;
constexpr std::uint32_t kFsAllRegions = 8;

using FsTime = std::array<std::uint16_t, 8>;
constexpr FsTime kNoFsTime {};

void PutFsTime(Writer& w, const FsTime& t)
{
    for (std::uint16_t v : t)
        w.U16(v);
}

struct FsSeason {
    std::uint32_t serial = 0;
    FsTime start, end;
    std::array<std::uint32_t, 8> open {};
    std::u16string name;
};

// The current season runs for years around the sample's dates, so that
// the lobby finds it open whatever day the walk runs on.
FsSeason FsCurrentSeason()
{
    return {kFellowshipSeason, {2026, 1, 4, 1, 0, 0, 0, 0}, {2030, 12, 2, 31, 23, 59, 59, 0}, {1, 1, 0, 0, 1, 0, 0, 0},
            u"원정대 시즌 3"};
}

FsSeason FsPreviousSeason()
{
    return {kFellowshipPreviousSeason, {2025, 6, 0, 1, 0, 0, 0, 0}, {2025, 12, 3, 31, 23, 59, 59, 0},
            {1, 1, 1, 1, 1, 1, 1, 1}, u"원정대 시즌 2"};
}

void PutFsSeason(Writer& w, const FsSeason& s)
{
    w.U32(s.serial);
    PutFsTime(w, s.start);
    PutFsTime(w, s.end);
    for (std::uint32_t v : s.open)
        w.U32(v);
    w.U8(1).Str(s.name);
}

// The score block: the season serial, then points, ranks and a third array
// of eight regions.
void PutFsScores(Writer& w, std::uint32_t serial, std::uint32_t points)
{
    w.U32(serial);
    for (int r = 0; r < 8; ++r)
        w.U32(r == 0 ? points : 0);
    for (int r = 0; r < 8; ++r)
        w.U32(r == 0 ? 1 : 0);
    for (int r = 0; r < 8; ++r)
        w.U32(0);
}

// The honour points of the fellowship at a place: a ranking is by points,
// the first place's the highest (one place past the last ranked scores 0).
std::uint32_t FsPointsAt(std::uint32_t rank, std::uint32_t unit)
{
    return rank > kFsRegionZeroRanked ? 0 : unit * (kFsRegionZeroRanked + 1 - rank);
}

void PutFsTeamData(Writer& w, const SampleFellowship& f, std::uint32_t rank)
{
    w.U32(f.id).U32(0).U32(0).U8(static_cast<std::uint8_t>(f.members.size())).U8(0);
    w.U32(FsPointsAt(rank, 1000)).U32(rank);
    for (const std::u16string* t : {&f.leader, &f.markFront, &f.markBack, &f.name, &f.motd})
        w.Str(*t);
    w.Str(u"");
    PutFsTime(w, {2026, 1, 4, 1, 0, 0, 0, 0});
    PutFsTime(w, kNoFsTime);
    PutFsScores(w, kFellowshipSeason, FsPointsAt(rank, 1000));
    w.U32(rank).U32(f.buffItem);
}

void PutFsRankEntry(Writer& w, std::uint32_t id, const std::u16string& name, const std::u16string& leader,
                  std::uint32_t rank, std::uint32_t buff)
{
    w.U32(rank).U32(8).U32(id).Str(name).U32(FsPointsAt(rank, 10)).U32(0).Str(leader).U8(0);
    // The trailing four: one unused, the honour points, the place, the buff.
    w.U32(0).U32(FsPointsAt(rank, 100)).U32(rank).U32(buff);
}

void PutFsAdvertEntry(Writer& w, const SampleFellowship& f, std::uint32_t number)
{
    w.U32(f.id).U32(number).Str(f.name).Str(f.advert).U32(f.buffItem);
}

const SampleFellowship* FindFellowship(std::uint32_t id)
{
    for (const SampleFellowship& f : SampleFellowships())
        if (f.id == id)
            return &f;
    return nullptr;
}

FellowshipMember FsMember(std::uint32_t fellowship, std::uint32_t usn, std::uint32_t csn, std::uint8_t grade,
                        const std::u16string& name, std::uint32_t points)
{
    FellowshipMember m;
    m.id = fellowship;
    m.values = {usn, csn};
    m.grade = grade;
    m.value = points;
    m.name = name;
    m.statsValue = kFellowshipSeason;
    m.groups[0][0] = points;
    m.time = {2026, 1, 4, 1, 0, 0, 0, 0};
    m.last = 0;
    return m;
}

std::u16string FsLower(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

OutMessage FsFailed(std::uint8_t sub)
{
    Writer w;
    w.U8(sub).U8(0);
    return OutMessage::Make(kFsInfo, w.bytes());
}

}  // namespace

const std::vector<SampleFellowship>& SampleFellowships()
{
    static const std::vector<SampleFellowship> all = [] {
        std::vector<SampleFellowship> v(kSampleFellowships);
        v[0] = {kFirstSampleFellowship, u"Abc 독수리", u"김대장", u"01", u"02", u"오늘도 승리!",
                u"<함께> 뛸 대원 모집 & 환영", 0, {}};
        v[1] = {kShoutFellowship, u"푸른 파도", u"이대장", u"07", u"20", u"", u"주말 경기 대원 모집", kShoutBuffItem, {}};
        v[2] = {kFirstSampleFellowship + 2, u"붉은 사자", u"박대장", u"29", u"15", u"", u"누구나 환영", 0, {}};
        v[0].members = {FsMember(v[0].id, 68201, 68301, 5, u"김대장", 120), FsMember(v[0].id, 68202, 68302, 3, u"최대원", 80)};
        v[1].members = {FsMember(v[1].id, 68203, 68303, 5, u"이대장", 60)};
        v[2].members = {FsMember(v[2].id, 68204, 68304, 5, u"박대장", 30)};
        return v;
    }();
    return all;
}

OutMessage MakeFellowshipSeasonInfo()
{
    Writer w;
    w.U8(0).U8(1);
    PutFsSeason(w, FsCurrentSeason());
    PutFsSeason(w, FsPreviousSeason());
    const auto& all = SampleFellowships();
    w.U32(kFellowshipSeason);
    for (std::uint32_t r = 0; r < 8; ++r) {
        w.U8(r < 2 ? 1 : 0);
        if (r < 2)
            PutFsTeamData(w, all[r], 1);
    }
    for (std::uint32_t r = 0; r < 8; ++r) {
        w.U32(r < 2 ? 1 : 0);
        if (r == 0)
            w.U32(0).U32(86400);
        else if (r == 1)
            w.U32(7200).U32(14340);
    }
    return OutMessage::Make(kFsInfo, w.bytes());
}

OutMessage MakeFellowshipTeamData(std::uint32_t id)
{
    const SampleFellowship* f = FindFellowship(id);
    if (!f)
        return FsFailed(1);
    Writer w;
    w.U8(1).U8(1);
    PutFsTeamData(w, *f, static_cast<std::uint32_t>(f - SampleFellowships().data()) + 1);
    return OutMessage::Make(kFsInfo, w.bytes());
}

namespace {

OutMessage FsWholeTeam(const SampleFellowship& f, std::uint32_t rank, const std::vector<FellowshipMember>& others)
{
    Writer w;
    w.U8(2).U8(1);
    PutFsTeamData(w, f, rank);
    for (const std::vector<FellowshipMember>* list : {&f.members, &others}) {
        w.U32(static_cast<std::uint32_t>(list->size()));
        for (const FellowshipMember& m : *list) {
            w.U32(m.values[1]);
            PutFellowshipMember(w, m);
        }
    }
    return OutMessage::Make(kFsInfo, w.bytes());
}

}  // namespace

OutMessage MakeFellowshipWholeTeam(std::uint32_t id)
{
    const SampleFellowship* f = FindFellowship(id);
    if (!f)
        return FsFailed(2);
    return FsWholeTeam(*f, static_cast<std::uint32_t>(f - SampleFellowships().data()) + 1, {});
}

SampleFellowship LeaderCaseFellowship(const FellowshipLeaderCase& leader)
{
    if (leader.grade != 5) {
        SampleFellowship f {kMemberFellowship, u"검은 곰", u"강대장", u"09", u"11", u"곰처럼 꾸준히", u"곰 원정대원 모집",
                            0, {}};
        f.members = {LeaderCaseMember(leader),
                     FsMember(kMemberFellowship, kMemberLeaderCsn + 500, kMemberLeaderCsn, 5, u"강대장", 200),
                     FsMember(kMemberFellowship, kMemberMateCsn + 500, kMemberMateCsn, 3, u"문대원", 60)};
        return f;
    }
    SampleFellowship f {kLeaderFellowship, u"은빛 늑대", leader.nickname, u"12", u"05", u"함께 가자, 늑대들!",
                        u"늑대 원정대원 모집", 0, {}};
    f.members = {LeaderCaseMember(leader),
                 FsMember(kLeaderFellowship, kLeaderViceCsn + 500, kLeaderViceCsn, 4, u"정부대장", 90),
                 FsMember(kLeaderFellowship, kLeaderMemberCsn + 500, kLeaderMemberCsn, 3, u"한대원", 70),
                 FsMember(kLeaderFellowship, kLeaderIdleCsn + 500, kLeaderIdleCsn, 3, u"오대원", 40)};
    return f;
}

std::vector<FellowshipMember> LeaderCaseApplicants()
{
    return {FsMember(kLeaderFellowship, kLeaderApplicantCsn + 500, kLeaderApplicantCsn, 1, u"신지원", 0),
            FsMember(kLeaderFellowship, kLeaderSecondApplicantCsn + 500, kLeaderSecondApplicantCsn, 1, u"유지원", 0)};
}

FellowshipMember LeaderCaseInvitee()
{
    return FsMember(kLeaderFellowship, kLeaderInviteeCsn + 500, kLeaderInviteeCsn, 3, kLeaderInviteeName, 0);
}

FellowshipMember LeaderCaseMember(const FellowshipLeaderCase& leader)
{
    // No region chosen yet: the walk chooses one.
    FellowshipMember m = FsMember(leader.grade == 5 ? kLeaderFellowship : kMemberFellowship, leader.usn, leader.csn,
                                  leader.grade, leader.nickname, 150);
    m.last = 8;
    return m;
}

Bytes LeaderCaseMemberBytes(const FellowshipLeaderCase& leader)
{
    Writer w;
    PutFellowshipMember(w, LeaderCaseMember(leader));
    return w.bytes();
}

OutMessage MakeFellowshipRankPage(std::uint32_t region, std::uint8_t pageNo, std::uint8_t rows)
{
    const auto& all = SampleFellowships();
    const std::uint32_t ranked = region == 0 ? kFsRegionZeroRanked : region == kFsAllRegions ? all.size() : 0;
    const std::uint32_t perPage = rows ? rows : kFellowshipPageRows;
    const std::uint32_t pages = ranked ? (ranked + perPage - 1) / perPage : 1;
    Writer w;
    w.U8(4).U8(1).U32(region).U8(pageNo).U8(static_cast<std::uint8_t>(perPage))
        .U8(static_cast<std::uint8_t>(pages - 1));
    const std::uint32_t first = pageNo * perPage;
    const std::uint32_t count = first < ranked ? std::min(perPage, ranked - first) : 0;
    w.U32(count);
    for (std::uint32_t i = first; i < first + count; ++i) {
        if (i < all.size()) {
            PutFsRankEntry(w, all[i].id, all[i].name, all[i].leader, i + 1, all[i].buffItem);
        } else {
            const std::string n = std::to_string(i + 1);
            PutFsRankEntry(w, 68400 + i, u"원정대 " + std::u16string(n.begin(), n.end()), u"대장", i + 1, 0);
        }
    }
    return OutMessage::Make(kFsInfo, w.bytes());
}

OutMessage MakeFellowshipAdvertPage(std::uint8_t pageNo, std::uint8_t rows)
{
    (void)rows;
    const auto& all = SampleFellowships();
    Writer w;
    w.U8(5).U8(1).U8(pageNo).U8(kFellowshipPageRows).U8(0);
    w.U32(pageNo == 0 ? static_cast<std::uint32_t>(all.size()) : 0);
    if (pageNo == 0)
        for (std::size_t i = 0; i < all.size(); ++i)
            PutFsAdvertEntry(w, all[i], static_cast<std::uint32_t>(i + 1));
    return OutMessage::Make(kFsInfo, w.bytes());
}

OutMessage MakeFellowshipSearch(std::uint8_t sub, const std::u16string& text)
{
    std::vector<const SampleFellowship*> found;
    for (const SampleFellowship& f : SampleFellowships())
        if (!text.empty() && FsLower(f.name).find(FsLower(text)) != std::u16string::npos)
            found.push_back(&f);
    if (found.empty())
        return FsFailed(sub);
    Writer w;
    w.U8(sub).U8(1).U32(static_cast<std::uint32_t>(found.size()));
    for (const SampleFellowship* f : found) {
        const std::uint32_t rank = static_cast<std::uint32_t>(f - SampleFellowships().data()) + 1;
        if (sub == 7)
            PutFsRankEntry(w, f->id, f->name, f->leader, rank, f->buffItem);
        else
            PutFsAdvertEntry(w, *f, rank);
    }
    return OutMessage::Make(kFsInfo, w.bytes());
}

OutMessage MakeFellowshipSeasonResult(std::uint32_t id, std::uint32_t serial)
{
    Writer w;
    w.U8(10).U8(1).U32(id).U32(serial);
    PutFsSeason(w, serial == kFellowshipSeason ? FsCurrentSeason() : FsPreviousSeason());
    PutFsScores(w, serial, 500 + serial);
    return OutMessage::Make(kFsInfo, w.bytes());
}

OutMessage MakeFellowshipEcho(std::uint32_t usn, std::uint32_t csn, std::uint32_t id, std::uint8_t sub,
                              const Bytes& fields)
{
    Writer w;
    w.U8(1).Str(u"").U32(usn).U32(csn).U32(id).U8(sub).Raw(fields);
    return OutMessage::Make(kFsEcho, w.bytes());
}

namespace {

// The leader case's user record of a member or applicant (41): the
// connected ones (the user, the vice-leader, the first member, the
// applicants) with a place text. The record is flagged as the query asked:
// the model's own queries (0) open no user information popup.
OutMessage FsMemberUserInfo(const FellowshipMember& m, int nation, std::uint8_t flag)
{
    UserTeamInfo u;
    u.flag = flag;
    u.header = {m.values[0], 0};
    const bool idle = m.values[1] == kLeaderIdleCsn;
    u.name = idle ? u"" : u"원정대 로비";
    u.profile.serial = m.values[1];
    u.profile.nickname = m.name;
    u.profile.teamId = 20;
    // The starting line-up's stat (the block's word at 1162), apart from
    // the team points after the block.
    u.profile.rating = 1800 + m.value;
    u.profile.teamPoints = 900 + m.value;
    u.profile.tour = {0, 0, 0, 0, 0, 0, 120 + m.value, 0};
    return MakeUserTeamInfoForNation(u, nation);
}

// The member case's pushes after the own fellowship: a disconnection's
// penalty in region 0 (190: ok, four u32, region, points below 0, two
// bonuses) and the own record's points (191/1: fellowship, usn, csn,
// season, region, delta, two bonuses, member score, one unused, team
// total, region total).
std::vector<OutMessage> FsMemberCasePushes(const FellowshipLeaderCase& c)
{
    Writer penalty;
    penalty.U8(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(-20)).U32(0).U32(0);
    Writer points;
    points.U8(1).U32(kMemberFellowship).U32(c.usn).U32(c.csn).U32(kFellowshipSeason).U32(0).U32(30).U32(5).U32(0);
    points.U32(185).U32(0).U32(1445).U32(1445);
    return {OutMessage::Make(kFsMatchResult, penalty.bytes()), OutMessage::Make(kFsPush, points.bytes())};
}

// The leader's dismissal of the member-case user as the others get it
// (191/0: the actor's usn, csn, the fellowship, sub-code 5, the target's
// usn and csn, the season).
OutMessage FsDismissal(const FellowshipLeaderCase& c)
{
    Writer w;
    w.U8(0).U32(kMemberLeaderCsn + 500).U32(kMemberLeaderCsn).U32(kMemberFellowship).U8(5);
    w.U32(c.usn).U32(c.csn).U32(kFellowshipSeason);
    return OutMessage::Make(kFsPush, w.bytes());
}

// The fellowship match room the leader's double match finds (its first
// search request, the third: the single's was asked twice, the server
// saying "search again" once): the room's entry (46), the double room of
// region 0 with the own fellowship against 푸른 파도 (49), the user and
// that fellowship's leader seated (48) and the leader ready (52).
constexpr int kMatchRoomSearch = 3;
constexpr std::uint32_t kFellowshipMatchRoom = 70101;
constexpr std::uint32_t kFellowshipMatchRegion = 0;

std::vector<OutMessage> FellowshipMatchRoom(const FellowshipLeaderCase& c, const SampleFellowship& own)
{
    const SampleFellowship& rival = *FindFellowship(kShoutFellowship);
    RoomUser me {0, c.usn, c.csn, 78, 21, c.nickname, 4, 2};
    RoomUser other {5, rival.members[0].values[0], rival.members[0].values[1], 78, 21, rival.members[0].name, 9, 3};
    me.expeditionRegion = other.expeditionRegion = kFellowshipMatchRegion;
    Writer teams;
    PutFsTeamData(teams, own, 1);
    PutFsTeamData(teams, rival, 2);
    RoomEntry entry;
    entry.room = kFellowshipMatchRoom;
    return {MakeJoinRoomEntered(entry),
            MakeRoomInfoWithModes(kFellowshipMatchRoom, u"원정대 경기", other.usn, {0, 0, 0, 0, 0, 0}, 0, 1, 0,
                                  kFellowshipMatchRegion, teams.bytes()),
            MakeRoomUserAdd(me), MakeRoomUserAdd(other), MakeUserState(other, true)};
}

}  // namespace

namespace {

// The leader case's fellowship as the user's commands left it: every
// command's echo makes the client ask for the whole fellowship again
// (157/2), which then shows the accepted applicant among the members, the
// refused one gone, a dismissed member gone and a changed grade. Once the
// leader disbands it (156/1), the fellowship is no longer known.
struct FsLeaderWorld {
    std::mutex lock;
    std::vector<FellowshipMember> members, applicants;
    bool disbanded = false;
};

bool FsDisbanded(FsLeaderWorld& world)
{
    std::lock_guard<std::mutex> hold(world.lock);
    return world.disbanded;
}

void FsApplyLeaderCommand(FsLeaderWorld& world, std::uint8_t sub, const Bytes& fields)
{
    if (sub == kFsDisbandSubCode) {
        std::lock_guard<std::mutex> hold(world.lock);
        world.disbanded = true;
        world.members.clear();
        world.applicants.clear();
        return;
    }
    Reader r(fields);
    std::uint32_t first = 0, target = 0;
    if (!r.U32(first) || !r.U32(target))
        return;
    std::lock_guard<std::mutex> hold(world.lock);
    const auto find = [target](std::vector<FellowshipMember>& list) {
        return std::find_if(list.begin(), list.end(),
                            [target](const FellowshipMember& m) { return m.values[1] == target; });
    };
    const auto applicant = find(world.applicants);
    const auto member = find(world.members);
    if (sub == 2 && applicant != world.applicants.end()) {
        FellowshipMember joined = *applicant;
        joined.grade = 3;
        world.applicants.erase(applicant);
        world.members.push_back(joined);
    } else if (sub == 3 && applicant != world.applicants.end()) {
        world.applicants.erase(applicant);
    } else if (sub == 5 && member != world.members.end()) {
        world.members.erase(member);
    } else if (sub == kFsInviteSubCode && target == kLeaderInviteeCsn && member == world.members.end()) {
        world.members.push_back(LeaderCaseInvitee());
    } else if (sub == 4 && member != world.members.end()) {
        std::uint8_t oldGrade = 0, newGrade = 0;
        if (r.U8(oldGrade) && r.U8(newGrade) && member->grade == oldGrade)
            member->grade = newGrade;
    }
}

}  // namespace

Responder WithFellowshipRoad(Responder inner, std::uint32_t usn, std::uint32_t csn, std::function<bool()> active,
                             std::optional<FellowshipLeaderCase> leader)
{
    std::optional<SampleFellowship> own;
    if (leader)
        own = LeaderCaseFellowship(*leader);
    auto pushed = std::make_shared<std::atomic<bool>>(false);
    auto dismissed = std::make_shared<std::atomic<bool>>(false);
    auto searches = std::make_shared<std::atomic<int>>(0);
    auto world = std::make_shared<FsLeaderWorld>();
    if (own) {
        world->members = own->members;
        if (leader->grade == 5)
            world->applicants = LeaderCaseApplicants();
    }
    return [inner = std::move(inner), usn, csn, active = std::move(active), leader, own, pushed, dismissed, searches,
            world](
               const InMessage& m, const std::function<void(const std::string&)>& log) {
        const auto pass = [&] { return inner ? inner(m, log) : std::vector<Answer> {}; };
        if (active && !active())
            return pass();
        // The fellowship channel's requests as they came, for the walk's
        // decoding with Python's struct (the searches pass on to the lobby).
        if (leader && (m.id == kFsCommand || m.id == kFsQuery || m.id == kFsUserInfoQuery || m.id == 30 ||
                       m.id == 78 || m.id == 79 || m.id == 83))
            log("[fellowship] body " + std::to_string(m.id) + ": " + HexBytes(m.fields, "-"));
        const auto name = [&](std::uint8_t sub) {
            return "[fellowship] message " + std::to_string(m.id) + "/" + std::to_string(sub) + ": ";
        };
        if (leader && leader->grade == 5 && m.id == 78)
            if (auto q = ReadSearchRequest(m.fields); q && q->operation != 1 && ++*searches == kMatchRoomSearch) {
                std::vector<Answer> room;
                for (OutMessage& o : FellowshipMatchRoom(*leader, *own))
                    room.push_back({std::move(o)});
                log("[fellowship] search " + std::to_string(kMatchRoomSearch) + ": fellowship match room " +
                    std::to_string(kFellowshipMatchRoom) + " of region " + std::to_string(kFellowshipMatchRegion) +
                    ", " + std::to_string(own->id) + " against " + std::to_string(kShoutFellowship) +
                    " (46, 49, 48 x2, 52)");
                return room;
            }
        Reader r(m.fields);
        std::vector<Answer> out;
        if (m.id == kFsQuery) {
            std::uint8_t sub = 0, page = 0, rows = 0, region8 = 0;
            std::uint32_t id = 0, value = 0;
            std::u16string text;
            if (!r.U8(sub))
                return pass();
            switch (sub) {
            case 0:
                if (!r.AtEnd())
                    break;
                out.push_back({MakeFellowshipSeasonInfo()});
                log(name(sub) + "season " + std::to_string(kFellowshipSeason) + " sent (189/0)");
                return out;
            case 1:
            case 2:
                if (!r.U32(id) || !r.AtEnd())
                    break;
                if (own && id == own->id && !FsDisbanded(*world)) {
                    if (sub == 1) {
                        Writer w;
                        w.U8(1).U8(1);
                        PutFsTeamData(w, *own, 1);
                        out.push_back({OutMessage::Make(kFsInfo, w.bytes())});
                    } else if (leader->grade == 5) {
                        SampleFellowship now = *own;
                        std::vector<FellowshipMember> applicants;
                        {
                            std::lock_guard<std::mutex> hold(world->lock);
                            now.members = world->members;
                            applicants = world->applicants;
                        }
                        out.push_back({FsWholeTeam(now, 1, applicants)});
                        log(name(sub) + std::to_string(now.members.size()) + " members, " +
                            std::to_string(applicants.size()) + " applicants");
                    } else {
                        out.push_back({MakeFellowshipSeasonInfo()});
                        out.push_back({FsWholeTeam(*own, 1, {})});
                        if (!pushed->exchange(true)) {
                            for (OutMessage& p : FsMemberCasePushes(*leader))
                                out.push_back({p});
                            log(name(sub) + "pushed to the member: a disconnection penalty (190) and points (191/1)");
                        }
                    }
                    log(name(sub) + (leader->grade == 5 ? "the leader's" : "the member's") + " fellowship " +
                        std::to_string(id) + " sent (189/" + std::to_string(sub) + ")");
                    return out;
                }
                out.push_back({sub == 1 ? MakeFellowshipTeamData(id) : MakeFellowshipWholeTeam(id)});
                log(name(sub) + "fellowship " + std::to_string(id) + (FindFellowship(id) ? " sent" : " unknown") + " (189/" +
                    std::to_string(sub) + ")");
                return out;
            case 3:
                if (!r.U32(id) || !r.U32(value) || !r.AtEnd())
                    break;
                for (const SampleFellowship& f : SampleFellowships())
                    for (const FellowshipMember& member : f.members)
                        if (f.id == id && member.values[1] == value) {
                            Writer w;
                            w.U8(3).U8(1);
                            PutFellowshipMember(w, member);
                            out.push_back({OutMessage::Make(kFsInfo, w.bytes())});
                        }
                if (out.empty())
                    out.push_back({FsFailed(3)});
                log(name(sub) + "member " + std::to_string(value) + " of " + std::to_string(id) + " (189/3)");
                return out;
            case 4:
                if (!r.U32(id) || !r.U8(page) || !r.U8(rows) || !r.AtEnd())
                    break;
                out.push_back({MakeFellowshipRankPage(id, page, rows)});
                log(name(sub) + "region " + std::to_string(id) + " page " + std::to_string(page) + " sent (189/4)");
                return out;
            case 5:
                if (!r.U8(page) || !r.U8(rows) || !r.AtEnd())
                    break;
                out.push_back({MakeFellowshipAdvertPage(page, rows)});
                log(name(sub) + "advertisement page " + std::to_string(page) + " sent (189/5)");
                return out;
            case 7:
            case 9:
                if (!r.Str(text) || (sub == 7 && (!r.U32(value) || !r.U8(region8))) || !r.AtEnd())
                    break;
                out.push_back({MakeFellowshipSearch(sub, text)});
                log(name(sub) + "search \"" + platform::Utf16ToUtf8(text) + "\" answered (189/" +
                    std::to_string(sub) + ")");
                return out;
            case 10:
                if (!r.U32(id) || !r.U32(value) || !r.AtEnd())
                    break;
                out.push_back({MakeFellowshipSeasonResult(id, value)});
                log(name(sub) + "result of " + std::to_string(id) + " in season " + std::to_string(value) +
                    " sent (189/10)");
                return out;
            default: return pass();
            }
            log(name(sub) + "malformed");
            return out;
        }
        if (m.id == kFsUserInfoQuery) {
            std::uint32_t key = 0, number = 0;
            std::uint16_t kind = 0;
            std::uint8_t a = 0, b = 0;
            if (!r.U32(key) || !r.U16(kind) || !r.U8(a) || !r.U32(number) || !r.U8(b) || !r.AtEnd())
                return pass();
            // Every sample fellowship's members are known, the leader
            // case's members and applicants too; other users are the
            // lobby's.
            std::vector<FellowshipMember> known;
            if (own) {
                known = own->members;
                for (const FellowshipMember& x : LeaderCaseApplicants())
                    known.push_back(x);
                known.push_back(LeaderCaseInvitee());
            }
            for (const SampleFellowship& f : SampleFellowships())
                known.insert(known.end(), f.members.begin(), f.members.end());
            for (const FellowshipMember& x : known)
                if (x.values[1] == number) {
                    out.push_back({FsMemberUserInfo(x, leader ? leader->nation : 0, a)});
                    log("[fellowship] message 49: user information of member " + std::to_string(number) + " sent (41)");
                    return out;
                }
            return pass();
        }
        if (m.id == kFsPartnerInvitation && leader) {
            // A double match's partner invitation: the partner's client
            // would get it (75) and answer (79); here a connected member
            // accepts at once and anyone else is refused (77 to the
            // inviter, whose search then starts).
            std::uint32_t partner = 0, region = 0;
            if (!r.U32(partner) || !r.U32(region) || !r.AtEnd()) {
                log("[fellowship] message 30: malformed");
                return out;
            }
            bool connected = false;
            for (const FellowshipMember& x : own->members)
                connected = connected || (x.values[0] == partner && x.values[1] != leader->csn &&
                                          x.values[1] != kLeaderIdleCsn);
            Writer w;
            w.U8(connected ? 1 : 0);
            if (!connected)
                w.Str(u"도우미가 초대를 받을 수 없습니다.");
            out.push_back({OutMessage::Make(kFsPartnerAnswer, w.bytes())});
            log("[fellowship] message 30: partner " + std::to_string(partner) + " in region " + std::to_string(region) +
                (connected ? " accepted (77)" : " refused (77)"));
            return out;
        }
        if (m.id == kFsCommand) {
            std::uint32_t id = 0;
            std::uint8_t sub = 0;
            if (!r.U32(id) || !r.U8(sub))
                return pass();
            if (sub == kFsChatSubCode) {
                std::vector<Answer> chat = pass();
                if (leader && leader->grade != 5 && id == own->id && !dismissed->exchange(true)) {
                    chat.push_back({FsDismissal(*leader)});
                    log(name(sub) + "the leader dismisses " + std::to_string(leader->csn) + " (191/0)");
                }
                return chat;
            }
            if (sub == kFsRegionSubCode && leader) {
                std::uint32_t chooserUsn = 0, chooserCsn = 0, region = 0;
                if (!r.U32(chooserUsn) || !r.U32(chooserCsn) || !r.U32(region) || !r.AtEnd()) {
                    log(name(sub) + "malformed");
                    return out;
                }
                Writer w;
                if (region == kFellowshipRefusedRegion) {
                    w.U8(0).Str(u"이 지역은 참가 신청이 마감되었습니다.").U32(usn).U32(csn).U32(id).U8(sub);
                    log(name(sub) + "region " + std::to_string(region) + " refused (188/15)");
                } else {
                    w.U8(1).Str(u"").U32(usn).U32(csn).U32(id).U8(sub).U32(chooserUsn).U32(chooserCsn).U32(region);
                    log(name(sub) + "region " + std::to_string(region) + " accepted (188/15)");
                }
                out.push_back({OutMessage::Make(kFsEcho, w.bytes())});
                return out;
            }
            Bytes fields(m.fields.begin() + 5, m.fields.end());
            if (sub == kFsInviteSubCode && own && id == own->id) {
                // The invitation names a manager by his nickname (usn and
                // csn 0): the echo carries the one found, whom every
                // member's client then adds; anyone else is refused.
                std::uint32_t noUsn = 0, noCsn = 0;
                std::u16string nickname;
                if (!r.U32(noUsn) || !r.U32(noCsn) || !r.Str(nickname) || !r.AtEnd()) {
                    log(name(sub) + "malformed");
                    return out;
                }
                if (nickname != kLeaderInviteeName) {
                    Writer w;
                    w.U8(0).Str(u"초대할 감독을 찾을 수 없습니다.").U32(usn).U32(csn).U32(id).U8(sub);
                    out.push_back({OutMessage::Make(kFsEcho, w.bytes())});
                    log(name(sub) + "no manager of that name (188/7 refused)");
                    return out;
                }
                const FellowshipMember invitee = LeaderCaseInvitee();
                Writer w;
                w.U32(invitee.values[0]).U32(invitee.values[1]).Str(invitee.name);
                fields = w.bytes();
            } else if (sub == kFsCreateSubCode) {
                id = kFsCreatedFellowship;
                fields.clear();
            } else if (sub == kFsApplySubCode) {
                // The application's echo carries the applicant's new record.
                Writer w;
                w.U32(0).Str(u"");
                PutFellowshipMember(w, FsMember(id, usn, csn, 1, u"", 0));
                fields = w.bytes();
            } else if (sub == kFsAdvertDeleteSubCode) {
                fields = {1};
            } else if (sub == 6) {
                fields.clear();
            }
            if (own && id == own->id)
                FsApplyLeaderCommand(*world, sub, fields);
            out.push_back({MakeFellowshipEcho(usn, csn, id, sub, fields)});
            log(name(sub) + "fellowship " + std::to_string(id) + " echoed (188/" + std::to_string(sub) + ")");
            return out;
        }
        return pass();
    };
}

}  // namespace ob2test
