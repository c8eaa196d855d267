// The club model's league side: the league requests, the league status,
// the champion, top scorer and best member texts, and the league tour's
// points, place text and rooms.
#include "client/data/managers/clubmanager.h"

#include "client/core/app/clientapp.h"
#include "client/net/packet.h"
#include "platform/base/clocks.h"

#include <algorithm>

using namespace Club;

namespace {

// These four texts are also the keys for Localized, so changing a letter here detaches the message
// from its translation.
constexpr char16_t kNoLeague[] = u"리그 미개최";
constexpr char16_t kLeagueRunning[] = u"리그 진행중";
constexpr char16_t kNotWaiting[] = u"대기중인 방이 아닙니다.";
constexpr char16_t kRoomFull[] = u"인원이 가득 찼습니다.";

// The record's values by meaning.
enum : int { kSerial = 0, kClub = 1, kRank = 2, kCsn = 3, kPoints = 4, kGames = 5, kGoalsFor = 9, kDiff = 11 };

// Record values are stored unsigned but compared as signed: a goal difference stored as 0xFFFFFFFD
// reads as -3 and ranks below 0 instead of far above it.
std::int32_t V(const SClubLeagueRecord& r, int i) { return static_cast<std::int32_t>(r.values[i]); }

// Turns a date into one number that can be compared. If the conversion fails, the zeroed FILETIME
// stays, so such a date counts as earlier than every valid one.
ULONGLONG Ticks(const SYSTEMTIME& t)
{
    FILETIME ft {};
    SystemTimeToFileTime(&t, &ft);
    return platform::FileTimeToU64(ft);
}

// The league's fields by meaning: serial, participants, the league start
// and end, the results state.
std::int32_t Serial(const SClubLeague& l) { return static_cast<std::int32_t>(l.head[1]); }
std::int32_t Participants(const SClubLeague& l) { return static_cast<std::int32_t>(l.head[3]); }

// Strict, so of two members with the same join time the one already held stays.
bool Earlier(const SYSTEMTIME& a, const SYSTEMTIME& b) { return Ticks(a) < Ticks(b); }

// Both users of this limit follow from a 0: FindLeagueTourRoom needs fewer users than the limit,
// and EnterLeagueTourRoom refuses as soon as the users reach it.
int RoomLimit(const SClubLeagueTourRoom& room)
{
    // A kind outside the table has no limit to hold to: no room of it is
    // joinable.
    return room.kind < 10 ? CClubManager_Client::kTourRoomLimits[room.kind] : 0;
}

// The starting value for searches after the earliest join date. It lies far enough ahead that the
// first real date counts as earlier.
const SYSTEMTIME kFarDate = [] {
    SYSTEMTIME t {};
    t.wYear = 2999;
    t.wMonth = 8;
    t.wDay = 1;
    return t;
}();

} // namespace

// Gives 0 up to the start, 1 up to the end and 2 afterwards. Both edges belong to the earlier
// phase: at exactly dates[2] the league still runs, and results are open only after it.
int GetLeagueStatus(const SClubLeague& league, const SYSTEMTIME& t)
{
    const ULONGLONG now = Ticks(t);
    if (now <= Ticks(league.dates[1]))
        return 0;
    return now <= Ticks(league.dates[2]) ? 1 : 2;
}

// Works on copies, so the league's own entries keep the rank they came with; only the returned
// records carry the computed one.
std::vector<SClubLeagueRecord> RankedStandings(const SClubLeague& league)
{
    std::vector<SClubLeagueRecord> out;
    for (auto& p : league.entries)
        out.push_back(p.value);
    // Points decide first, then games played, then goal difference, the larger value ahead each
    // time.
    const auto key = [](const SClubLeagueRecord& r) {
        return std::make_tuple(V(r, kPoints), V(r, kGames), V(r, kDiff));
    };
    // Stable, so records equal in all three values stay in the order of the entries.
    std::stable_sort(out.begin(), out.end(),
                     [&](const SClubLeagueRecord& a, const SClubLeagueRecord& b) { return key(a) > key(b); });
    // Ranks start at 0 and ties share the first one's: points of 9, 9 and 6 with equal other
    // values give 0, 0 and 2. The loop must run forwards, because a tie copies the rank just
    // written before it.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].values[kRank] = i > 0 && key(out[i]) == key(out[i - 1]) ? out[i - 1].values[kRank]
                                                                         : static_cast<std::uint32_t>(i);
    return out;
}

namespace {

// Shared by the three club requests, which differ only in the packet number. Nothing is sent, and
// the caller is not told, when the chat feature or the chat itself is off.
void SendLeague(IClubModelHost& host, std::uint32_t chatOn, std::uint32_t myClub, std::uint16_t id,
                std::uint32_t clubId)
{
    if (!host.IsFeatureOn(CClubManager_Client::kChatFeature) || chatOn == 0)
        return;
    // A club number of 0 stands for the player's own club; if that is 0 as well, there is nobody
    // to ask about.
    const std::uint32_t club = clubId ? clubId : myClub;
    if (club == 0)
        return;
    CSendPacket out(id);
    out.WriteU32(club);
    host.Send(out);
}

} // namespace

void CClubManager_Client::RequestLeagueRecord(std::uint32_t clubId)
{
    SendLeague(Host(), m_chatOn, m_myClubId, kLeagueRecordRequest, clubId);
}

void CClubManager_Client::RequestLeagueStatus(std::uint32_t clubId)
{
    SendLeague(Host(), m_chatOn, m_myClubId, kLeagueStatusRequest, clubId);
}

void CClubManager_Client::RequestLeagueRanking(std::uint32_t clubId)
{
    SendLeague(Host(), m_chatOn, m_myClubId, kLeagueRankingRequest, clubId);
}

// Chooses at most one league whose result may be asked for: the given one once it has ended,
// otherwise the older one kept in m_leagues[1].
void CClubManager_Client::RequestLeagueResult(CPane* pane, const SClubLeague& info)
{
    IClubModelHost& host = Host();
    // Read once, so both leagues are judged by the same moment.
    const SYSTEMTIME now = host.ServerClock();
    const std::uint32_t me = host.OwnUserNumber();
    // Picks the packet from the league's result state: 0 asks for the first time, 1 asks again
    // only while the player's own record has no date, and everything else gives 0, meaning no
    // request.
    const auto finished = [&](const SClubLeague& league) -> std::uint16_t {
        if (league.value == 0)
            return kLeagueResultRequest;
        if (league.value == 1) {
            // Entries are looked up by user number; a player who took no part has no record, and
            // then nothing is asked again.
            const SClubLeagueRecord* mine = league.entries.Lookup(static_cast<int>(me));
            if (mine && mine->date.wYear == 0)
                return kLeagueResultAgainRequest;
        }
        return 0;
    };
    const int status = GetLeagueStatus(info, now);
    const SClubLeague* league = nullptr;
    std::uint16_t id = 0;
    if (status == 2) {
        // An ended league with too few participants sends nothing, and the older league is not
        // tried in its place.
        if (Participants(info) >= kMinLeagueParticipants) {
            league = &info;
            id = finished(info);
        }
    } else {
        const SClubLeague& second = m_leagues[1];
        // No club number means that the second league has not arrived. Its status is requested
        // instead, and this call ends without a result request.
        if (second.ClubId() == 0) {
            RequestLeagueStatus(0);
            return;
        }
        // The smaller serial makes sure that it is a league before the given one, not the same or
        // a later one.
        if (GetLeagueStatus(second, now) == 2 && Serial(second) < Serial(info)) {
            league = &second;
            id = finished(second);
        }
    }
    if (!league || id == 0)
        return;
    // Unlike the other league requests, this one carries the league's serial and not a club
    // number.
    CSendPacket out(id);
    out.WriteU32(static_cast<std::uint32_t>(Serial(*league)));
    // The pane notes the request as its last before the send.
    host.SendAwaiting(pane, out, 0, 0);
}

// Returns 0 both for a player without a score and for a stored score of 0.
std::uint32_t CClubManager_Client::GetLeagueValue(std::uint32_t csn) const
{
    const std::uint32_t* v = m_scores.Lookup(csn);
    return v ? *v : 0;
}

std::u16string CClubManager_Client::GetChampionText(const SClubLeague& info) const
{
    if (Serial(info) <= 0)
        return Localized(kNoLeague);
    // Everything but an ended league shows the running text, so a league that has not started yet
    // shows it too.
    if (GetLeagueStatus(info, Host().ServerClock()) != 2)
        return Localized(kLeagueRunning);
    std::u16string text = u"-";
    std::int64_t best = -1;
    for (const SClubLeagueRecord& r : RankedStandings(info))
        if (V(r, kPoints) > 0 && r.values[kRank] == 0 && static_cast<std::int64_t>(r.last) > best) {
            text = ToU16String(r.name);
            best = r.values[kRank];
        }
    return text;
}

std::u16string CClubManager_Client::GetTopScorerText(const SClubLeague& info) const
{
    // The same two gates as for the champion, in the same order: without a valid serial the dates
    // are not looked at.
    if (Serial(info) <= 0)
        return Localized(kNoLeague);
    if (GetLeagueStatus(info, Host().ServerClock()) != 2)
        return Localized(kLeagueRunning);
    std::u16string text = u"-";
    std::int32_t g = 1, d = -9999999, v = 1;
    for (auto& p : info.entries) {
        const SClubLeagueRecord& r = p.value;
        const std::int32_t goals = V(r, kGoalsFor), games = V(r, kGames), diff = V(r, kDiff);
        const bool take = goals > g || (goals == g && games > 0) || (goals == g && games == 0 && diff > d) ||
                          (goals == g && games == 0 && diff == d && static_cast<std::int32_t>(r.last) > v);
        if (take) {
            text = ToU16String(r.name);
            g = goals;
            d = diff;
            v = V(r, kRank);
        }
    }
    return text;
}

namespace {

// The best members: the largest value, ties to the earlier join date; a
// value of 1 only beats the held one with an earlier join date.
template <class Range, class Get>
std::u16string TopMember(const Range& members, Get get)
{
    std::u16string name = u"-";
    std::int64_t best = 0;
    SYSTEMTIME since = kFarDate;
    for (const SClubMemberInfo& m : members) {
        SClubMemberInfo& mm = const_cast<SClubMemberInfo&>(m);
        // Members who are not active or have no join date are passed over, so the date comparison
        // below works with real dates only.
        if (!IsActiveMemberState(static_cast<std::int32_t>(m.State())) || mm.JoinTime().wYear == 0)
            continue;
        const std::int64_t value = get(m);
        // Values below 1 cannot win, so the name stays "-" when nobody has a value yet.
        if (value < 1)
            continue;
        // With values 5 (joined 3 March), 5 (1 March) and 4, the second member wins: the value
        // ties and the date is earlier. Value, date and name must change together, or the next tie
        // is judged against the wrong member.
        const bool earlier = Earlier(mm.JoinTime(), since);
        if (value > best || (value == best && earlier)) {
            if (value == 1 && !earlier)
                continue;
            best = value;
            since = mm.JoinTime();
            name = ToU16String(m.name);
        }
    }
    return name;
}

// TopMember walks plain members, while the map yields key and value pairs, hence the copy into a
// list.
std::vector<SClubMemberInfo> MapMembers(const ZMap<std::uint32_t, SClubMemberInfo, std::uint32_t>& map)
{
    std::vector<SClubMemberInfo> out;
    for (auto& p : map)
        out.push_back(p.value);
    return out;
}

} // namespace

std::u16string CClubManager_Client::GetTopWorldTourMemberName(const std::vector<SClubMemberInfo>& members) const
{
    return TopMember(members, [](const SClubMemberInfo& m) { return static_cast<std::int64_t>(m.afterGap); });
}

std::u16string CClubManager_Client::GetTopLevelMemberName() const
{
    return TopMember(MapMembers(m_members), [](const SClubMemberInfo& m) { return static_cast<std::int64_t>(m.head[3]); });
}

std::u16string CClubManager_Client::GetTopSquadMemberName() const
{
    std::u16string name = u"-";
    // Points into the member map, which this loop must not change while the pointer is held.
    const SClubMemberInfo* held = nullptr;
    SYSTEMTIME since = kFarDate;
    for (auto& p : m_members) {
        SClubMemberInfo& m = p.value;
        if (!IsActiveMemberState(static_cast<std::int32_t>(m.State())) || m.JoinTime().wYear == 0)
            continue;
        // The first eligible member is taken without a comparison, so unlike in TopMember a value
        // of 0 can win. Later ones must beat the held one in value2, then head[3], then by an
        // earlier join date.
        bool take = !held;
        if (held) {
            if (m.value2 != held->value2)
                take = m.value2 > held->value2;
            else if (m.head[3] != held->head[3])
                take = m.head[3] > held->head[3];
            else
                take = Earlier(m.JoinTime(), since);
        }
        if (take) {
            held = &m;
            since = m.JoinTime();
            name = ToU16String(m.name);
        }
    }
    return name;
}

std::uint32_t CClubManager_Client::GetMyTourPoints() const
{
    const SClubMemberInfo* me = MyEntry();
    return me ? me->TourPoints() : 0;
}

std::u16string CClubManager_Client::GetTourPlaceText() const
{
    const std::u16string stage = Host().TourStageName(m_room.CurrentLeague());
    // Without a stage name the text is empty, with no marks standing alone.
    if (stage.empty())
        return {};
    std::u16string text = Localized(u" ") + stage;
    // The lower bound matters because the count becomes an unsigned size below, where a negative
    // level would turn into a huge number.
    const int marks = std::min(std::max(m_room.ConquestLevel(), 0), kMaxTourPlaceMarks);
    text.append(static_cast<std::size_t>(marks), u'+');
    return text;
}

// Returns the first fitting room in list order: right kind, no password, joinable and not full.
// The pointer refers to an element of m_room.tourRooms, so it must not be kept across a change of
// that list; null means no room fits.
const SClubLeagueTourRoom* CClubManager_Client::FindLeagueTourRoom(int kind) const
{
    for (const SClubLeagueTourRoom& room : m_room.tourRooms) {
        const bool kindMatches = kind == kAnyRoomKind || room.kind == kind;
        if (kindMatches && room.password.IsEmpty() && room.state == kJoinableRoomState &&
            static_cast<std::int64_t>(room.users) < RoomLimit(room))
            return &room;
    }
    return nullptr;
}

void CClubManager_Client::EnterLeagueTourRoom(const SClubLeagueTourRoom& room, const std::u16string& password)
{
    IClubModelHost& host = Host();
    // Tested before the head count, so a room that is both closed and full reports that it is not
    // waiting.
    if (room.open == 0) {
        host.Tell(Localized(kNotWaiting));
        return;
    }
    if (static_cast<std::int64_t>(room.users) >= RoomLimit(room)) {
        host.Tell(Localized(kRoomFull));
        return;
    }
    // A room on the current channel is joined directly; for one elsewhere the host is asked to
    // move, and it gets the password along with the room.
    if (room.server == host.CurrentChannel())
        host.JoinTourRoom(room, password);
    else
        host.MoveToTourRoom(room, password);
}
