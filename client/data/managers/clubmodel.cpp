// The club model's reading operations, its list, search, comment and leave
// requests, the locker-room flood guard and the state the club screens
// share.
#include "client/data/managers/clubmanager.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/translatedformat.h"
#include "client/net/packet.h"

#include <algorithm>
#include <climits>

using namespace Club;

namespace {

constexpr char16_t kMasterCannotLeave[] =
    u"클럽장은 클럽에서 탈퇴할 수 없습니다.\n클럽장 권한 위임 후 탈퇴해주시기 바랍니다.";
constexpr char16_t kLeaveQuestion[] = u"정말로 이 클럽에서  <font color='red'>탈퇴</font>하시겠습니까?";
constexpr char16_t kLeaveQuestionDays[] =
    u"정말로 이 클럽에서  <font color='red'>탈퇴</font>하시겠습니까?\n탈퇴 후  <font color='red'>%d일</font> "
    u"동안은 클럽을 개설하거나\n다른 클럽에 가입할 수 없습니다.";

} // namespace

// Copies the three values as they come, but takes over the club id only when it is positive as a
// signed number. An id of 0, or one with the top bit set, leaves the club id held before in place.
void CClubManager_Client::SetLobbyEntryValues(std::uint32_t clubId, std::uint32_t b, std::uint32_t c)
{
    m_entryValues[0] = clubId;
    m_entryValues[1] = b;
    m_entryValues[2] = c;
    if (static_cast<std::int32_t>(clubId) > 0)
        m_myClubId = clubId;
}

bool CClubManager_Client::IsMember() const { return GetMyClub() && HoldsMembership(); }

// Needs no club record, just the id, grade and state. IsMember adds the record check, so the two
// differ while the record of the player's club is not held.
bool CClubManager_Client::HoldsMembership() const
{
    return HasClub() && IsClubMemberGrade(m_myGrade) && IsFullMemberState(m_myState);
}

std::int32_t CClubManager_Client::GetMemberGrade(std::uint32_t csn) const
{
    const SClubMemberInfo* m = m_members.Lookup(csn);
    return m ? static_cast<std::int32_t>(m->Grade()) : static_cast<std::int32_t>(kFreshGrade);
}

std::u16string CClubManager_Client::GetMemberName(std::uint32_t csn) const
{
    const SClubMemberInfo* m = m_members.Lookup(csn);
    return m ? ToU16String(m->name) : std::u16string(u"-");
}

int CClubManager_Client::CountActiveMembers() const
{
    int n = 0;
    for (auto& p : m_members)
        n += MemberCounts(p.value) ? 1 : 0;
    return n;
}

int CClubManager_Client::CountDazuriMembers() const
{
    int n = 0;
    for (auto& p : m_members)
        n += MemberCounts(p.value) && p.value.online == 1 ? 1 : 0;
    return n;
}

// Each list pages in its own way. List 1 is asked for by how many ids are held: 11 and 12 give 2.
// List 2 goes downwards from the lowest id whose record is held: 30, 25 and 27 give 25. With no
// such id the result stays kNoListCursor.
std::uint32_t CClubManager_Client::GetListCursor(int kind) const
{
    if (kind == 1)
        return static_cast<std::uint32_t>(m_clubIds[0].size());
    if (kind != 2)
        return 0;
    std::uint32_t lowest = kNoListCursor;
    for (std::uint32_t id : m_clubIds[1])
        if (m_clubs.Lookup(id))
            lowest = std::min(lowest, id);
    return lowest;
}

std::uint32_t CClubManager_Client::GetNoticeFilter() const
{
    std::uint32_t mask = 0;
    for (int i = 0; i < kNoticeFilters; ++i)
        if (m_noticeFilter[i])
            mask |= 1u << i;
    return mask;
}

void CClubManager_Client::SetNoticeFilter(std::uint32_t mask)
{
    for (int i = 0; i < kNoticeFilters; ++i)
        m_noticeFilter[i] = (mask >> i) & 1u;
}

// Counts posts that follow the one before by less than kPostGapMs; a slower post sets the count
// back to 0, not 1. The time moves on with every call, so posting on while blocked also lengthens
// the block.
bool CClubManager_Client::CountPost()
{
    // Monotonic milliseconds: setting the clock neither trips nor releases
    // the guard.
    const std::uint64_t now = HostOf(m_host).MonotonicMs();
    m_postClockSet = true;
    if (now < m_lastPostMs + kPostGapMs)
        ++m_postCount;
    else
        m_postCount = 0;
    m_lastPostMs = now;
    return m_postCount >= kPostBurst;
}

bool CClubManager_Client::IsPostingBlocked()
{
    if (m_postCount < kPostBurst)
        return false;
    // Strictly less: at exactly kPostBlockMs after the last post the block still holds. Releasing
    // it clears the count, which is why this query is not const.
    if (m_lastPostMs + kPostBlockMs < HostOf(m_host).MonotonicMs()) {
        m_postCount = 0;
        return false;
    }
    return true;
}

void CClubManager_Client::RequestClubList(int kind, CPane* pane, bool restart)
{
    // The ids must go before GetListCursor runs below, or the request would continue the old list.
    // The kind check also keeps the index to 0 or 1. Club records stay held.
    if (restart && (kind == 1 || kind == 2)) {
        m_clubIds[kind - 1].clear();
        m_listValues[kind - 1] = 0;
    }
    CSendPacket out(kClubListRequest);
    out.WriteU32(static_cast<std::uint32_t>(kind));
    out.WriteU32(GetListCursor(kind));
    HostOf(m_host).SendAwaiting(pane, out, kClubListReply, kReplyTimeoutMs);
}

void CClubManager_Client::RequestClubSearch(CPane* pane, const std::u16string& name, std::uint32_t value)
{
    CSendPacket out(kClubSearchRequest);
    out.WriteString(name.data(), name.size());
    out.WriteU32(value);
    HostOf(m_host).SendAwaiting(pane, out, kClubListReply, kReplyTimeoutMs);
}

void CClubManager_Client::RequestComments(CPane* pane, bool fromNewest)
{
    IClubModelHost& host = HostOf(m_host);
    std::uint32_t start = kFirstCommentsId;
    // Asking from the newest counts as reading: the old flag is kept first, then flag and count
    // are cleared, and the main bar is redrawn after that so it sees the cleared values.
    if (fromNewest) {
        m_prevNewFlag = m_newFlag;
        m_newComments = 0;
        m_newFlag = 0;
        host.RefreshMainBar();
        m_commentsReadTime = host.UnixSeconds();
    } else if (!m_comments.IsEmpty()) {
        // Starts at the maximum so that the first key always replaces it; the map is not empty
        // here, so UINT_MAX is sent only if it is itself a key.
        start = UINT_MAX;
        for (auto& p : m_comments)
            start = std::min(start, p.key);
    }
    CSendPacket out(kCommentsRequest);
    out.WriteU32(start);
    out.WriteU32(0);
    host.SendAwaiting(pane, out, kCommentsReply, kReplyTimeoutMs);
}

void CClubManager_Client::LeaveClub()
{
    IClubModelHost& host = HostOf(m_host);
    if (static_cast<std::int32_t>(m_myClubId) < 1)
        return;
    // Tested before the general grade check so that the leader gets an explanation, while a grade
    // outside the club's is turned away silently.
    if (m_myGrade == static_cast<std::int32_t>(kLeaderGrade)) {
        host.Tell(Localized(kMasterCannotLeave));
        return;
    }
    if (!IsClubMemberGrade(m_myGrade))
        return;
    std::u16string question;
    if (host.IsFeatureOn(kLeaveFeature))
        question = Localized(kLeaveQuestion);
    else
        FormatTranslated(question, kLeaveQuestionDays, "i", kRejoinDays);
    if (host.Ask(question))
        host.Send(CSendPacket(kLeaveRequest));
}

void CClubManager_Client::AddOpenedComment(std::uint32_t id)
{
    if (std::find(m_openedIds.begin(), m_openedIds.end(), id) == m_openedIds.end())
        m_openedIds.push_back(id);
}

void CClubManager_Client::RemoveOpenedComment(std::uint32_t id)
{
    m_openedIds.erase(std::remove(m_openedIds.begin(), m_openedIds.end(), id), m_openedIds.end());
}

void CClubManager_Client::NoteNewComment(int flag)
{
    if (flag)
        ++m_newComments;
    else
        m_newComments = 0;
    m_prevNewFlag = m_newFlag;
    m_newFlag = flag;
}

// Ignores ids not held. The server's time becomes the time of the last reply, and tail[0] is
// raised unless the comment is among the opened ids.
void CClubManager_Client::UpdateCommentReplies(std::uint32_t commentId, std::uint32_t replyCount)
{
    SClubLockerRoomCommentItem* c = m_comments.Lookup(commentId);
    if (!c)
        return;
    c->value3 = replyCount;
    c->date2 = HostOf(m_host).ServerClock();
    const bool opened = std::find(m_openedIds.begin(), m_openedIds.end(), commentId) != m_openedIds.end();
    c->tail[0] = opened ? 0 : 1;
}

std::vector<std::uint32_t> CClubManager_Client::CommentIds() const
{
    std::vector<std::uint32_t> ids;
    for (auto& p : m_comments)
        ids.push_back(p.key);
    // Sorted here, highest id first, so callers do not depend on the order in which the map is
    // walked.
    std::sort(ids.begin(), ids.end(), [](std::uint32_t a, std::uint32_t b) { return a > b; });
    return ids;
}
