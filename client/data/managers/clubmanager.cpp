// The client's club model.
#include "client/data/managers/clubmanager.h"

#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/session.h"
#include "client/data/static/features.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/net/requestsender.h"
#include "platform/base/clocks.h"

#include <algorithm>

using namespace Club;

namespace {

// Fallback used by HostOf whenever no host is set, so a manager can call Host() at any time
// without a null check.
IClubModelHost g_defaultHost;

// Removes each occurrence of the id and keeps the order of the rest; an id that is not in the list
// changes nothing.
void Drop(std::vector<std::uint32_t>& ids, std::uint32_t id) { ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end()); }

} // namespace

void IClubModelHost::Send(const CSendPacket& packet) { SendRequest(nullptr, packet, 0, 0); }
void IClubModelHost::RefreshMainBar() { LogInfo("[CClubManager_Client] main bar refreshed"); }
void IClubModelHost::RefreshClubScreen() { LogInfo("[CClubManager_Client] club screen refreshed"); }
bool IClubModelHost::IsFeatureOn(int feature) { return ::IsFeatureOn(feature); }
std::uint32_t IClubModelHost::OwnUserNumber()
{
    const CMyInfo* me = CMyInfo::GetInstance();
    if (me->m_user)
        return me->m_user->userId;
    // Without the login's user record the connection's user serial stands
    // for the team's (the server numbers a first team as its account).
    const CClientSocket* socket = CClientSocket::Peek();
    // With neither a user record nor a connection the number is 0, and callers then look up their
    // own entry under key 0.
    return socket ? socket->GetUserSerial() : 0;
}
SYSTEMTIME IClubModelHost::LocalTime()
{
    SYSTEMTIME t {};
    GetLocalTime(&t);
    return t;
}
const FreeData* IClubModelHost::FindFreeData(std::int32_t id) { return CMyInfo::GetInstance()->FindFreeData(id); }
void IClubModelHost::StoreFreeData(const FreeData& data) { CMyInfo::GetInstance()->SetFreeData(data); }
namespace {
std::function<void(bool world)>& ConquestNoticeOpener()
{
    // A function-local static is built on first use, so the opener can be set or read during
    // static initialisation in whatever order.
    static std::function<void(bool)> open;
    return open;
}
} // namespace

void SetConquestNoticeOpener(std::function<void(bool world)> open) { ConquestNoticeOpener() = std::move(open); }

void IClubModelHost::OpenConquestNotices(bool world)
{
    if (ConquestNoticeOpener())
        ConquestNoticeOpener()(world);
    else
        LogInfo("[CClubManager_Client] conquest notices (world %d): no screen opens them", world ? 1 : 0);
}

void IClubModelHost::SendAwaiting(CPane* pane, const CSendPacket& packet, int reply, int timeoutMs)
{
    // A reply number and timeout only make sense with a pane to wait on; without one both become 0
    // and the call equals Send.
    SendRequest(pane, packet, pane ? reply : 0, pane ? timeoutMs : 0);
}
void IClubModelHost::Tell(const std::u16string& text) { (void)text; }
bool IClubModelHost::Ask(const std::u16string& text)
{
    (void)text;
    // This host shows no box, so a question counts as cancelled and whatever depends on an OK does
    // not happen.
    return false;
}
SYSTEMTIME IClubModelHost::ServerClock()
{
    SYSTEMTIME t {};
    return GetServerTime(t);
}
std::uint64_t IClubModelHost::MonotonicMs() { return GetTickCount64(); }
std::int64_t IClubModelHost::UnixSeconds()
{
    // Dividing by 10,000,000 turns the ticks into whole seconds, and 11644473600 is the number of
    // seconds from 1601 to 1970. Midnight UTC on 1 January 1970 therefore gives 0.
    FILETIME ft {};
    GetSystemTimeAsFileTime(&ft);
    // 100 ns units since 1601.
    return static_cast<std::int64_t>(platform::FileTimeToU64(ft) / 10000000ull) - 11644473600ll;
}
std::uint32_t IClubModelHost::CurrentChannel() { return 0; }
void IClubModelHost::JoinTourRoom(const SClubLeagueTourRoom& room, const std::u16string&)
{
    LogInfo("[CClubManager_Client] tour room %u not joined: no room service", room.number);
}
void IClubModelHost::MoveToTourRoom(const SClubLeagueTourRoom& room, const std::u16string&)
{
    LogInfo("[CClubManager_Client] tour room %u on channel %u not entered: no channel service", room.number,
            room.server);
}
std::u16string IClubModelHost::TourStageName(std::int32_t areaId)
{
    (void)areaId;
    return {};
}

bool IsClubMemberGrade(std::int32_t grade) { return grade >= 1 && grade <= 4; }
bool IsActiveMemberState(std::int32_t state) { return state == 1 || state == 2; }
bool IsFullMemberState(std::int32_t state) { return state == 2; }
// Both conditions must hold: grade 4 with state 1 counts, while grade 4 with state 5 or grade 0
// with state 2 does not. The casts to signed make a stored grade of 0xFFFFFFFF read as -1, which
// fails the range test.
bool MemberCounts(const SClubMemberInfo& m)
{
    return IsClubMemberGrade(static_cast<std::int32_t>(m.Grade())) &&
           IsActiveMemberState(static_cast<std::int32_t>(m.State()));
}

void CClubManager_Client::SetHost(IClubModelHost* host)
{
    // The pointer is kept without ownership, so the host must stay alive until another one, or
    // null, is set. It is assigned before the clock is read below because Host() must already
    // answer with the new host.
    m_host = host;
    // Until the first post the guard measures from when the model met its
    // clock.
    if (!m_postClockSet)
        m_lastPostMs = Host().MonotonicMs();
}

namespace {
IClubModelHost& HostOf(IClubModelHost* h) { return h ? *h : g_defaultHost; }
} // namespace

IClubModelHost& CClubManager_Client::Host() const { return HostOf(m_host); }

// Null in three cases: no positive club id, my grade still -1, or the club's record not yet
// stored. An id alone is therefore not enough, and callers have to test the result.
SClubInfo* CClubManager_Client::GetMyClub() const
{
    return HasClub() && m_myGrade != -1 ? m_clubs.Lookup(m_myClubId) : nullptr;
}

SClubMemberInfo* CClubManager_Client::MyEntry() const { return m_members.Lookup(HostOf(m_host).OwnUserNumber()); }

// My grade is held twice, here and in my member entry, and this keeps the two equal. Without an
// entry the grade is still kept, and RequestMember sends nothing while the member map is empty.
void CClubManager_Client::SetMyGrade(std::int32_t grade, bool ask)
{
    m_myGrade = grade;
    if (SClubMemberInfo* me = MyEntry())
        me->SetGrade(static_cast<std::uint32_t>(grade));
    else if (ask)
        RequestMember(HostOf(m_host).OwnUserNumber());
}

void CClubManager_Client::SetMyState(std::int32_t state, bool ask)
{
    m_myState = state;
    if (SClubMemberInfo* me = MyEntry())
        me->SetState(static_cast<std::uint32_t>(state));
    else if (ask)
        RequestMember(HostOf(m_host).OwnUserNumber());
}

void CClubManager_Client::Reset(bool dissolved, bool resend)
{
    m_clubDataChanged = false;
    // Clearing the id makes HasClub false, so from here on GetMyClub returns null even for a
    // dissolved club whose grade is kept.
    m_myClubId = 0;
    if (dissolved) {
        // State 5 is outside the active states 1 and 2, so the grade that is kept no longer makes
        // me a member.
        m_myState = 5;
    } else {
        m_myGrade = -1;
        m_myState = 0;
    }
    m_members.RemoveAll();
    m_leagues[0] = SClubLeague();
    m_leagues[1] = SClubLeague();
    m_scores.RemoveAll();
    m_comments.RemoveAll();
    m_openedIds.clear();
    m_replyDraftId = -1;
    m_replyDraftText.clear();
    m_noMoreComments = false;
    m_lockerItems = 0;
    m_lockerView = 1;
    m_postCount = 0;
    // The flood guard starts over: no posts counted, and the gap to the next post measured from
    // this moment.
    m_lastPostMs = HostOf(m_host).MonotonicMs();
    m_newFlag = 0;
    m_prevNewFlag = 0;
    m_newComments = 0;
    m_chat.clear();
    m_draft.mark = m_draft.markBg = m_draft.insignia = m_draft.skin = 0;
    m_changed = false;
    m_conquestNotice = false;
    m_resetTime = HostOf(m_host).LocalTime();
    // This comes last because PublishClubEmblem reads the id, grade and state set above; with the
    // id at 0 it takes the branch that clears the badge.
    if (resend)
        PublishClubEmblem();
}

void CClubManager_Client::ForgetMyClub(bool dissolved)
{
    if (dissolved) {
        DropClub(m_myClubId);
    } else {
        m_members.RemoveKey(HostOf(m_host).OwnUserNumber());
        RecountMembers();
    }
    Reset(dissolved, true);
}

void CClubManager_Client::PublishClubEmblem()
{
    IClubModelHost& host = HostOf(m_host);
    const FreeData* stored = host.FindFreeData(kClubStateFreeData);
    // Clearing the badge sets this first value to 0, so later calls stop here and the cleared
    // entry is not sent a second time.
    if (!stored || stored->m_nArg1 != kClubStateFreeDataValue)
        return;
    // Work on a copy: the host's entry is const, and it should change only through StoreFreeData.
    FreeData d = *stored;
    if (static_cast<std::int32_t>(m_myClubId) >= 1 && IsClubMemberGrade(m_myGrade) && IsActiveMemberState(m_myState)) {
        const SClubInfo* club = GetMyClub();
        if (!club)
            return;
        // An unchanged badge is neither stored nor sent again. The two marks are stored crosswise,
        // mark[1] in arg2 and mark[0] in arg3, and the comparison and the assignments below must
        // agree on that.
        if (d.arg2 == static_cast<std::int32_t>(club->mark[1]) && d.arg3 == static_cast<std::int32_t>(club->mark[0]) &&
            d.text == club->name)
            return;
        d.arg2 = static_cast<std::int32_t>(club->mark[1]);
        d.arg3 = static_cast<std::int32_t>(club->mark[0]);
        d.text = club->name;
    } else {
        // No club: the badge is no longer in use.
        d.m_nArg1 = d.arg2 = d.arg3 = 0;
        d.text = ZXStringW();
    }
    // Stored before the refresh at the end, so a screen that redraws from the free data finds the
    // new badge.
    host.StoreFreeData(d);
    CSendPacket out(kClubStateMessage);
    d.Write(out);
    host.Send(out);
    ++m_resends;
    host.RefreshClubScreen();
}

// When the list lacks my own entry, my grade and state keep their earlier values, because the loop
// is the only place here that sets them.
void CClubManager_Client::SetMyMembers(const std::vector<SClubMemberInfo>& members)
{
    m_members.RemoveAll();
    const std::uint32_t me = HostOf(m_host).OwnUserNumber();
    for (const SClubMemberInfo& m : members) {
        m_members.SetAt(m.UserId(), m);
        if (m.UserId() == me) {
            m_myGrade = static_cast<std::int32_t>(m.Grade());
            m_myState = static_cast<std::int32_t>(m.State());
        }
    }
    // The recount has to follow the loop: GetMyClub is null while my grade is -1, and the loop may
    // be what first sets it.
    RecountMembers();
    LogInfo("[CClubManager_Client] my club %u holds %d members (%d counted, %d on line), my grade %d, state %d",
            m_myClubId, static_cast<int>(m_members.GetCount()), CountActiveMembers(), CountDazuriMembers(), m_myGrade,
            m_myState);
}

void CClubManager_Client::AddOrReplaceMember(const SClubMemberInfo& member)
{
    // The reference is to the copy in the map, so marking me online below changes the held entry
    // and not the caller's record.
    SClubMemberInfo& stored = m_members.SetAt(member.UserId(), member);
    if (member.UserId() == HostOf(m_host).OwnUserNumber()) {
        stored.online = 1;
        m_myGrade = static_cast<std::int32_t>(member.Grade());
        m_myState = static_cast<std::int32_t>(member.State());
    }
    RecountMembers();
}

// Unlike AddOrReplaceMember, this ignores a user who is not held, so a late update cannot bring
// back a removed member.
void CClubManager_Client::UpdateMember(const SClubMemberInfo& member, const SYSTEMTIME& stamp)
{
    SClubMemberInfo* held = m_members.Lookup(member.UserId());
    if (!held)
        return;
    // The assignment below replaces the whole record, so the row is saved first and put back. The
    // change time is then overwritten with the caller's stamp, whatever the incoming record held.
    const std::int32_t row = held->row;
    *held = member;
    held->row = row;
    held->OnlineChangeTime() = stamp;
    if (member.Grade() == kLeaderGrade)
        if (SClubInfo* club = GetMyClub()) {
            club->leaderName = member.name;
            club->leaderUserNo = member.UserId();
        }
    RecountMembers();
}

bool CClubManager_Client::SetMemberDazuri(std::uint32_t user, std::uint32_t state, const SYSTEMTIME* stamp)
{
    SClubMemberInfo* m = m_members.Lookup(user);
    if (!m)
        return false;
    // Without a stamp the earlier change time stays as it was.
    m->online = state;
    if (stamp)
        m->OnlineChangeTime() = *stamp;
    RecountMembers();
    return true;
}

bool CClubManager_Client::RemoveMember(std::uint32_t user)
{
    const bool removed = m_members.RemoveKey(user);
    RecountMembers();
    return removed;
}

bool CClubManager_Client::SetMemberGrade(std::uint32_t user, std::uint32_t grade)
{
    SClubMemberInfo* m = m_members.Lookup(user);
    if (!m)
        return false;
    m->SetGrade(grade);
    // My own grade is set before GetMyClub is called below, which would return null if the grade
    // were still -1.
    if (user == HostOf(m_host).OwnUserNumber())
        m_myGrade = static_cast<std::int32_t>(grade);
    if (grade == kLeaderGrade)
        if (SClubInfo* club = GetMyClub()) {
            club->leaderName = m->name;
            club->leaderUserNo = user;
        }
    return true;
}

void CClubManager_Client::ConfirmJoin(std::uint32_t user, std::uint32_t grade)
{
    if (SClubMemberInfo* m = m_members.Lookup(user)) {
        m->SetGrade(grade);
        m->SetState(kJoinedState);
    }
    // Done even when my entry is not in the map, so my membership is known before the member list
    // arrives.
    if (user == HostOf(m_host).OwnUserNumber()) {
        m_myGrade = static_cast<std::int32_t>(grade);
        m_myState = kJoinedState;
    }
}

// A count of 0 is taken as having no usable member list, and the record keeps the number it came
// with. With 30 members held of whom 28 count, memberCount becomes 28; with none held it stays
// unchanged.
void CClubManager_Client::RecountMembers()
{
    SClubInfo* club = GetMyClub();
    const int n = CountActiveMembers();
    if (club && n > 0)
        club->memberCount = static_cast<std::uint32_t>(n);
}

void CClubManager_Client::RequestMember(std::uint32_t user)
{
    // Without any member held there is no club list to complete yet.
    if (!m_requestsAllowed || m_members.IsEmpty())
        return;
    CSendPacket out(kMemberRequest);
    out.WriteU32(m_myClubId);
    out.WriteU32(user);
    HostOf(m_host).Send(out);
}

void CClubManager_Client::RequestClubInfo(std::uint32_t clubId)
{
    CSendPacket out(kClubInfoRequest);
    out.WriteU32(1);
    out.WriteU32(clubId);
    HostOf(m_host).Send(out);
}

void CClubManager_Client::StoreClub(const SClubInfo& club) { m_clubs.SetAt(club.clubId, club); }

void CClubManager_Client::SetClubList(std::uint32_t kind, std::uint32_t value, const std::vector<SClubInfo>& clubs)
{
    // Kinds 1 and 2 map to list indexes 0 and 1. With another kind the clubs are still stored, but
    // no id list or list value changes.
    const bool known = kind == 1 || kind == 2;
    std::vector<std::uint32_t>* ids = known ? &m_clubIds[kind - 1] : nullptr;
    bool mine = false;
    for (const SClubInfo& c : clubs) {
        StoreClub(c);
        if (ids && std::find(ids->begin(), ids->end(), c.clubId) == ids->end())
            ids->push_back(c.clubId);
        // Only noted here, since the emblem and the count are handled once after the loop.
        mine |= HasClub() && c.clubId == m_myClubId;
    }
    if (known)
        m_listValues[kind - 1] = value;
    // StoreClub has just replaced my club's record, including its name, marks and member count.
    // The emblem is therefore compared again, and the count is taken anew from the members held.
    if (mine) {
        PublishClubEmblem();
        RecountMembers();
    }
}

// The same club can stand in both lists, so its id is removed from each; otherwise a list would
// keep an id whose record FindClub no longer finds.
void CClubManager_Client::DropClub(std::uint32_t id)
{
    m_clubs.RemoveKey(id);
    Drop(m_clubIds[0], id);
    Drop(m_clubIds[1], id);
}

// The counterpart of RecountMembers for a member list that is only passed in and not kept. A list
// in which nobody counts leaves the old number.
void CClubManager_Client::RecountClub(std::uint32_t id, const std::vector<SClubMemberInfo>& members)
{
    SClubInfo* club = m_clubs.Lookup(id);
    const auto n = std::count_if(members.begin(), members.end(), MemberCounts);
    if (club && n > 0)
        club->memberCount = static_cast<std::uint32_t>(n);
}

namespace {
// The result counts from 1601, so it may be compared with another result of this function but not
// with UnixSeconds.
std::int64_t Seconds(const SYSTEMTIME& t)
{
    FILETIME ft {};
    SystemTimeToFileTime(&t, &ft);
    return static_cast<std::int64_t>(platform::FileTimeToU64(ft) / 10000000ull);
}
} // namespace

void CClubManager_Client::StoreComment(const SClubLockerRoomCommentItem& comment)
{
    SClubLockerRoomCommentItem& held = m_comments.GetOrAdd(comment.head[0]);
    CopyLockerComment(comment, held);
    // The reply count is value3 (`value` is the author's user number), its
    // last reply's time the second date; a reply within a day of now is
    // news.
    if (held.value3 > 0)
        held.tail[0] = Seconds(HostOf(m_host).ServerClock()) <= Seconds(held.date2) + kNewReplySeconds ? 1 : 0;
}

// The id also leaves the opened list, so no removed comment stays marked as open. The result tells
// whether the board is now empty, not whether the id was found.
bool CClubManager_Client::RemoveComment(std::uint32_t id)
{
    m_comments.RemoveKey(id);
    Drop(m_openedIds, id);
    return m_comments.IsEmpty();
}

void CClubManager_Client::RemoveReply(std::uint32_t comment, std::uint32_t reply, std::uint32_t replyCount)
{
    SClubLockerRoomCommentItem* c = m_comments.Lookup(comment);
    if (!c)
        return;
    auto& r = c->replies;
    r.erase(std::remove_if(r.begin(), r.end(), [&](const SClubLockerRoomCommentItem& x) { return x.head[0] == reply; }),
            r.end());
    // The count is the caller's figure, not the size of the held replies, and is taken over even
    // when no reply matched.
    c->value3 = replyCount;
}

void CClubManager_Client::AddChatLine(const std::u16string& line)
{
    m_chat.push_back(line);
    while (m_chat.size() > static_cast<std::size_t>(kMaxChatLines))
        m_chat.pop_front();
}

void CClubManager_Client::UpdateLeagueRecord(const SClubLeagueRecord& record)
{
    SClubLeagueRecord* e = m_leagues[0].entries.Lookup(record.Key());
    // A record is accepted only for an entry already in the first league whose first two values
    // agree; nothing is added here.
    if (!e || e->values[0] != record.values[0] || e->values[1] != record.values[1])
        return;
    // Only the raw results, values 6 to 10, are copied. Values 4, 5 and 11 are derived below and
    // must follow this loop, or they would be built from the old results.
    for (int i = 6; i <= 10; ++i)
        e->values[i] = record.values[i];
    const std::uint32_t wins = e->values[6], draws = e->values[7], losses = e->values[8];
    // Three points for a win and one for a draw: 5 wins, 2 draws and 1 loss give 17 points from 8
    // games.
    e->values[4] = wins * 3 + draws;
    e->values[5] = wins + draws + losses;
    e->values[11] = e->values[9] - e->values[10];
}

void CClubManager_Client::StoreClubRoom(const SClubRoomInfo& room)
{
    // A year of 0 means no room record has been stored yet, so the first one is not treated as a
    // change and leaves the tour points alone.
    if (m_room.date.wYear != 0 && (room.flag != m_room.flag || room.value != m_room.value)) {
        // A new world flag or target league starts the members' tour
        // points again; the stamps stay, so the conquest is still news.
        for (auto& p : m_members)
            p.value.tail[0] = 0;
        m_changed = true;
    }
    // Replaced last, because the comparison above needs the previous record.
    m_room = room;
}

void CClubManager_Client::CheckTourConquest()
{
    IClubModelHost& host = HostOf(m_host);
    SClubMemberInfo* me = MyEntry();
    if (!me || static_cast<std::int32_t>(m_myClubId) < 1 || m_myGrade < 1 || m_myGrade > 4 ||
        m_myState != static_cast<std::int32_t>(kJoinedState) || m_room.TargetLeague() == 0)
        return;
    // A stamp for another league goes straight on to the notice. With a matching stamp the free
    // data decides, and a missing entry counts as not seen. This method does not store that entry
    // itself.
    if (static_cast<std::int32_t>(me->TourStamp()) == m_room.TargetLeague()) {
        const FreeData* seen = host.FindFreeData(kConquestFreeData);
        if (seen && seen->m_nArg1 == m_room.ConquestLevel())
            return;
    }
    m_conquestNotice = true;
    host.Send(CSendPacket(kConquestSeenMessage));
    // The stamp is set in my held entry at once, so the next call for the same league goes through
    // the free data test above.
    me->tail[1] = static_cast<std::uint32_t>(m_room.TargetLeague());
    LogInfo("[CClubManager_Client] conquest of league %d seen", m_room.TargetLeague());
    host.OpenConquestNotices(m_room.WorldConquered());
}

// An unknown previous key counts as 0, so a first match gets 1. If key 5 holds 2, a match with key
// 7 following it gets 3, and key 5 keeps its 2. Repeating the same call gives 3 again, because the
// count comes from the previous key and not from the key's own entry.
void CClubManager_Client::CountMatch(long key, long previousKey)
{
    long const* previous = m_matchCounters.Lookup(previousKey);
    m_matchCounters[key] = (previous ? *previous : 0) + 1;
}
