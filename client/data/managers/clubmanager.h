#pragma once
// The client's club model: my club's id, my grade and state, the members of
// my club, the clubs of the two club lists, the locker-room comments, the
// club chat, the two leagues of my club with the league scores, and the
// club room with its league tour rooms. The club messages fill it; the club
// screens read it.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/data/managers/clubrecords.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CPane;
class CSendPacket;
struct FreeData;

// What the model reaches outside itself. The default sends through the
// connection, refreshes the published panes and reads the user state.
class IClubModelHost
{
public:
    virtual ~IClubModelHost() = default;
    virtual void Send(const CSendPacket& packet);
    virtual void RefreshMainBar();
    // The club or the club league screen, whichever is the main screen.
    virtual void RefreshClubScreen();
    virtual bool IsFeatureOn(int feature);
    virtual std::uint32_t OwnUserNumber();
    virtual SYSTEMTIME LocalTime();
    virtual const FreeData* FindFreeData(std::int32_t id);
    // The user's own free data entry stored (replacing the one of its key).
    virtual void StoreFreeData(const FreeData& data);
    // The conquest notices of the league tour (the second only after a
    // world conquest), each opened unless one is shown already.
    virtual void OpenConquestNotices(bool world);
    // A send through a pane that awaits `reply` for `timeoutMs`; a plain
    // send without a pane.
    virtual void SendAwaiting(CPane* pane, const CSendPacket& packet, int reply, int timeoutMs);
    // A box with an OK button, and one with OK and cancel (true for OK).
    virtual void Tell(const std::u16string& text);
    virtual bool Ask(const std::u16string& text);
    // The server's clock, the local milliseconds that no clock change moves
    // and the seconds since 1970 of the local clock.
    virtual SYSTEMTIME ServerClock();
    virtual std::uint64_t MonotonicMs();
    virtual std::int64_t UnixSeconds();
    // The channel the client is on, and the move into a tour room: on this
    // channel the room is joined (message 53), else the channel move is
    // recorded with the room to enter after it.
    virtual std::uint32_t CurrentChannel();
    virtual void JoinTourRoom(const Club::SClubLeagueTourRoom& room, const std::u16string& password);
    virtual void MoveToTourRoom(const Club::SClubLeagueTourRoom& room, const std::u16string& password);
    // The name of the club league tour stage that holds the area, empty
    // when none does.
    virtual std::u16string TourStageName(std::int32_t areaId);
};

// What the default host's OpenConquestNotices runs (the club screens set
// it; null restores the log line).
void SetConquestNoticeOpener(std::function<void(bool world)> open);

// A member counts when its grade is 1 to 4 and its state 1 or 2; a full
// member has state 2.
bool IsClubMemberGrade(std::int32_t grade);
bool IsActiveMemberState(std::int32_t state);
bool IsFullMemberState(std::int32_t state);
bool MemberCounts(const Club::SClubMemberInfo& m);

// League status at t (the server clock): 0 up to the league start, 1 up to
// its end (both included), 2 after it.
int GetLeagueStatus(const Club::SClubLeague& league, const SYSTEMTIME& t);
// The standings ranked as the champion text ranks them: sorted by points,
// games and goal difference, descending, each entry's rank its position or,
// tied on all three with the one before, that one's rank.
std::vector<Club::SClubLeagueRecord> RankedStandings(const Club::SClubLeague& league);

// What the opening wizard and the emblem popup are choosing.
struct SClubDraft
{
    ZXStringW name;
    std::int32_t mark = 0, markBg = 0, insignia = 0, skin = 0;
    ZXStringW introduction;
};

class CClubManager_Client : public TAutoSingleton<CClubManager_Client>
{
public:
    static constexpr int kMaxChatLines = 100;
    static constexpr int kMaxMembers = 100;
    static constexpr int kRejoinDays = 3;
    static constexpr int kChatFeature = 26;
    static constexpr std::uint16_t kMemberRequest = 240;
    static constexpr std::uint16_t kClubInfoRequest = 239;
    static constexpr std::uint16_t kCommentsRequest = 245;
    static constexpr std::uint16_t kClubStateMessage = 92;
    static constexpr std::uint16_t kClubListRequest = 237;
    static constexpr std::uint16_t kClubSearchRequest = 238;
    static constexpr std::uint16_t kLeaveRequest = 255;
    static constexpr std::uint16_t kLeagueRecordRequest = 264;
    static constexpr std::uint16_t kLeagueStatusRequest = 269;
    static constexpr std::uint16_t kLeagueRankingRequest = 275;
    static constexpr std::uint16_t kLeagueResultRequest = 267;
    static constexpr std::uint16_t kLeagueResultAgainRequest = 268;
    static constexpr std::uint16_t kClubListReply = 289;
    static constexpr std::uint16_t kCommentsReply = 297;
    static constexpr int kReplyTimeoutMs = 5000;
    static constexpr int kLeaveFeature = 27;
    static constexpr std::uint32_t kNoListCursor = 2000000000;
    static constexpr int kNoticeFilters = 12;
    // Four posts each within 3 s of the one before block posting until 60 s
    // after the last of them.
    static constexpr int kPostBurst = 4;
    static constexpr std::uint64_t kPostGapMs = 3000;
    static constexpr std::uint64_t kPostBlockMs = 60000;
    static constexpr std::int64_t kNewReplySeconds = 86400;
    static constexpr int kMaxTourPlaceMarks = 3;
    // Tour room kinds 0 to 9 and their user limits.
    static constexpr int kTourRoomLimits[10] = {4, 4, 3, 4, 5, 4, 4, 3, 4, 5};
    static constexpr int kAnyRoomKind = 5;
    static constexpr std::uint32_t kJoinableRoomState = 3;
    static constexpr int kMinLeagueParticipants = 4;
    static constexpr std::uint32_t kFirstCommentsId = 2000000000;
    static constexpr std::int32_t kClubStateFreeData = 1010;
    static constexpr std::int32_t kClubStateFreeDataValue = 1000;
    static constexpr std::uint32_t kLeaderGrade = 1;
    static constexpr std::uint32_t kFreshGrade = 4;
    static constexpr std::uint32_t kJoinedState = 2;

    CClubManager_Client() = default;
    // Null restores the default host.
    void SetHost(IClubModelHost* host);
    // The host set, or the default one.
    IClubModelHost& Host() const;

    // My club.
    std::uint32_t MyClubId() const { return m_myClubId; }
    void SetMyClubId(std::uint32_t id) { m_myClubId = id; }
    bool HasClub() const { return static_cast<std::int32_t>(m_myClubId) > 0; }
    Club::SClubInfo* GetMyClub() const;
    std::int32_t MyGrade() const { return m_myGrade; }
    std::int32_t MyState() const { return m_myState; }
    // Sets my grade (or state) and that of my own member entry; when the
    // entry is missing and `ask` is set, my member record is asked for.
    void SetMyGrade(std::int32_t grade, bool ask);
    void SetMyState(std::int32_t state, bool ask);
    // No club; dissolved: state 5 with my grade kept, else grade -1 and
    // state 0. The members, leagues, scores, comments, chat and the shared
    // screen state are emptied; the club map, both id lists, their values
    // and the notice filter stay. Then, with resend, the club state resent.
    void Reset(bool dissolved, bool resend);
    // The user's club emblem in free data 1010 (in use when its first value
    // is 1000): a member's entry takes my club's mark background, mark and
    // name (nothing when they stand there already), anyone else's is
    // cleared; the entry is stored, sent as message 92 and the club screen
    // refreshed.
    void PublishClubEmblem();
    int ResendCount() const { return m_resends; }

    // The lobby entry's club values: my club id (kept when above 0) and two
    // values, and a last value, kept as the server gave them.
    void SetLobbyEntryValues(std::uint32_t clubId, std::uint32_t b, std::uint32_t c);
    void SetLobbyEntryLastValue(std::uint32_t v) { m_entryValues[3] = v; }
    std::uint32_t LobbyEntryValue(int i) const { return m_entryValues[i & 3]; }
    // A member of my club: my club held, grade 1-4 and state 2.
    bool IsMember() const;
    // The same membership by my club id alone (above 0), whether or not my
    // club's record is held.
    bool HoldsMembership() const;

    // Forgets my club: dissolved, my club's record and its id leave both
    // lists; otherwise my member entry goes and the members are recounted.
    // Then Reset (dissolved, republish).
    void ForgetMyClub(bool dissolved);

    // The member's grade (4 when not held) and name ("-" when not held).
    std::int32_t GetMemberGrade(std::uint32_t csn) const;
    std::u16string GetMemberName(std::uint32_t csn) const;
    // Members that count, and those of them on line.
    int CountActiveMembers() const;
    int CountDazuriMembers() const;
    // Kind 1: the ids held; kind 2: the lowest id among the known clubs of
    // list 2 (2000000000 without one); other kinds 0.
    std::uint32_t GetListCursor(int kind) const;
    // The twelve notice filter flags, bit i flag i.
    std::uint32_t GetNoticeFilter() const;
    void SetNoticeFilter(std::uint32_t mask);
    // The locker-room flood guard: true when the post trips it (the 4th in
    // a row each within 3 s), and whether posting is still blocked.
    bool CountPost();
    bool IsPostingBlocked();

    // Message 237 {kind, cursor} awaiting 289; restart drops the ids of the
    // kind and its value first.
    void RequestClubList(int kind, CPane* pane, bool restart);
    // Message 238 {name, value} awaiting 289.
    void RequestClubSearch(CPane* pane, const std::u16string& name, std::uint32_t value);
    // Message 245 from the newest (with the new-comment bookkeeping) or from
    // the lowest id held; through a pane it awaits 297.
    void RequestComments(CPane* pane, bool fromNewest);
    // The leave question, then message 255; a club master is refused.
    void LeaveClub();

    // The league requests 264, 269 and 275 {club id, my club's for 0}.
    void RequestLeagueRecord(std::uint32_t clubId = 0);
    void RequestLeagueStatus(std::uint32_t clubId = 0);
    void RequestLeagueRanking(std::uint32_t clubId = 0);
    // Message 267 or 268 for a finished league (or the second league's).
    void RequestLeagueResult(CPane* pane, const Club::SClubLeague& info);
    // Matches played against that opponent in the current league.
    std::uint32_t GetLeagueValue(std::uint32_t csn) const;
    std::u16string GetChampionText(const Club::SClubLeague& info) const;
    std::u16string GetTopScorerText(const Club::SClubLeague& info) const;
    std::u16string GetTopWorldTourMemberName(const std::vector<Club::SClubMemberInfo>& members) const;
    std::u16string GetTopLevelMemberName() const;
    std::u16string GetTopSquadMemberName() const;
    std::uint32_t GetMyTourPoints() const;
    std::u16string GetTourPlaceText() const;
    // The first tour room a member may join at once: of that kind (5: any
    // kind), without a password, waiting for players and not full.
    const Club::SClubLeagueTourRoom* FindLeagueTourRoom(int kind) const;
    // Refuses a room that waits for nobody or is full; else joins it here
    // or moves to its channel, with the password the user typed (empty for
    // an open room). A kind without a user limit counts as full.
    void EnterLeagueTourRoom(const Club::SClubLeagueTourRoom& room, const std::u16string& password = {});
    bool TourChanged() const { return m_changed; }
    void SetConquestNoticeSent(bool on) { m_conquestNotice = on; }

    // State the club screens share.
    int LockerItemCount() const { return m_lockerItems; }
    void SetLockerItemCount(int n) { m_lockerItems = n; }
    int LockerViewFlag() const { return m_lockerView; }
    void SetLockerViewFlag(int v) { m_lockerView = v; }
    const std::vector<std::uint32_t>& OpenedCommentIds() const { return m_openedIds; }
    void AddOpenedComment(std::uint32_t id);
    int NewCommentFlag() const { return m_newFlag; }
    int PreviousNewCommentFlag() const { return m_prevNewFlag; }
    void NoteNewComment(int flag);
    // Reply count, last reply at the server clock, the new-reply flag unless
    // the comment's replies are open.
    void UpdateCommentReplies(std::uint32_t commentId, std::uint32_t replyCount);
    // Comment ids, highest first.
    std::vector<std::uint32_t> CommentIds() const;
    SClubDraft& Draft() { return m_draft; }
    // The locker-room board's state that outlives its rows: the opened
    // comment closed again, the unfinished reply (comment id, -1 none), and
    // the flag that the server holds no older comments.
    void RemoveOpenedComment(std::uint32_t id);
    std::int32_t ReplyDraftId() const { return m_replyDraftId; }
    const std::u16string& ReplyDraftText() const { return m_replyDraftText; }
    void SetReplyDraft(std::int32_t id, const std::u16string& text)
    {
        m_replyDraftId = id;
        m_replyDraftText = text;
    }
    bool NoMoreComments() const { return m_noMoreComments; }
    void SetNoMoreComments(bool on) { m_noMoreComments = on; }
    // A held comment to change in place (its replies, flags), or null.
    Club::SClubLockerRoomCommentItem* EditComment(std::uint32_t id) { return m_comments.Lookup(id); }
    std::int64_t CommentsReadTime() const { return m_commentsReadTime; }
    bool IsStale() const { return m_clubDataChanged; }

    // Members of my club by user number.
    Club::SClubMemberInfo* FindMember(std::uint32_t user) const { return m_members.Lookup(user); }
    // My own member entry, or null.
    const Club::SClubMemberInfo* MyMember() const { return MyEntry(); }
    const ZMap<std::uint32_t, Club::SClubMemberInfo, std::uint32_t>& Members() const { return m_members; }
    // Replaces the member map; my grade and state come from my entry.
    void SetMyMembers(const std::vector<Club::SClubMemberInfo>& members);
    // Adds or replaces the member; my own entry sets my grade and state and
    // is marked online. Recounts.
    void AddOrReplaceMember(const Club::SClubMemberInfo& member);
    // The fields of an existing member replaced, stamped with `stamp`; a
    // leader's name and number become my club's leader's.
    void UpdateMember(const Club::SClubMemberInfo& member, const SYSTEMTIME& stamp);
    // The member's online state, stamped when a time is given; false when
    // the member is not known.
    bool SetMemberDazuri(std::uint32_t user, std::uint32_t state, const SYSTEMTIME* stamp = nullptr);
    bool RemoveMember(std::uint32_t user);
    // Grade 1 also makes the member my club's leader.
    bool SetMemberGrade(std::uint32_t user, std::uint32_t grade);
    // Grade and state 2 for the member; my own also sets my grade and state.
    void ConfirmJoin(std::uint32_t user, std::uint32_t grade);
    // My club's member count: the members that count, when above 0.
    void RecountMembers();
    // Message 240 {my club id, user}, only while requests are allowed.
    void RequestMember(std::uint32_t user);
    void SetRequestsAllowed(bool on) { m_requestsAllowed = on; }
    // Message 239 {1, club id}.
    void RequestClubInfo(std::uint32_t clubId);

    // Clubs of the two lists.
    void StoreClub(const Club::SClubInfo& club);
    Club::SClubInfo* FindClub(std::uint32_t id) const { return m_clubs.Lookup(id); }
    // Kind 1 or 2: the clubs stored, their ids added to that list unless
    // present, the value kept with the list; my club among them resends the
    // club state and recounts.
    void SetClubList(std::uint32_t kind, std::uint32_t value, const std::vector<Club::SClubInfo>& clubs);
    const std::vector<std::uint32_t>& ClubIds(int list) const { return m_clubIds[list & 1]; }
    std::uint32_t ListValue(int list) const { return m_listValues[list & 1]; }
    // Another club's record and id dropped.
    void DropClub(std::uint32_t id);
    // Another club's member count from a member list (members that count,
    // when above 0).
    void RecountClub(std::uint32_t id, const std::vector<Club::SClubMemberInfo>& members);

    // Locker-room comments.
    void StoreComment(const Club::SClubLockerRoomCommentItem& comment);
    const Club::SClubLockerRoomCommentItem* FindComment(std::uint32_t id) const { return m_comments.Lookup(id); }
    // True when no comment remains.
    bool RemoveComment(std::uint32_t id);
    void RemoveReply(std::uint32_t comment, std::uint32_t reply, std::uint32_t replyCount);
    int NewCommentCount() const { return m_newComments; }

    // The club chat.
    // The club service flag (message 322); 1 at creation.
    void SetChatOn(std::uint32_t on) { m_chatOn = on; }
    bool IsChatOn() const { return m_chatOn != 0; }
    // Keeps the last 100 lines.
    void AddChatLine(const std::u16string& line);
    const std::deque<std::u16string>& ChatLines() const { return m_chat; }

    // The two leagues of my club (messages 316 and 321) and the scores.
    Club::SClubLeague& League(int which) { return m_leagues[which & 1]; }
    // The entry of the first league under the record's key, when its first
    // two values equal the record's, takes the results and derives points,
    // games and goal difference.
    void UpdateLeagueRecord(const Club::SClubLeagueRecord& record);
    ZMap<std::uint32_t, std::uint32_t, std::uint32_t>& Scores() { return m_scores; }

    // The club room record.
    void StoreClubRoom(const Club::SClubRoomInfo& room);
    Club::SClubRoomInfo& Room() { return m_room; }
    bool IsChanged() const { return m_changed; }
    // A league the club conquered since I last saw it: message 273, my
    // stamp set to the conquered league and the conquest notices opened.
    // Only for a joined member (grade 1 to 4) of a club with a target
    // league; a stamp already equal to it opens them again only while the
    // free data's first value differs from the conquest level.
    void CheckTourConquest();
    bool ConquestNoticeSent() const { return m_conquestNotice; }
    static constexpr std::uint16_t kConquestSeenMessage = 273;
    static constexpr std::int32_t kConquestFreeData = 10019;
    // The mark the in-match club notices set and message 311 clears.
    bool m_clubDataChanged = false;
    // The club league's match count by match key: a quick match's key
    // counts one more than the key it follows.
    ZMap<long, long, long> m_matchCounters;
    void CountMatch(long key, long previousKey);

private:
    Club::SClubMemberInfo* MyEntry() const;
    IClubModelHost* m_host = nullptr;
    std::uint32_t m_myClubId = 0;
    std::int32_t m_myGrade = -1;
    std::int32_t m_myState = 0;
    bool m_requestsAllowed = true;
    ZMap<std::uint32_t, Club::SClubMemberInfo, std::uint32_t> m_members;
    ZMap<std::uint32_t, Club::SClubInfo, std::uint32_t> m_clubs;
    std::vector<std::uint32_t> m_clubIds[2];
    std::uint32_t m_listValues[2] = {};
    ZMap<std::uint32_t, Club::SClubLockerRoomCommentItem, std::uint32_t> m_comments;
    int m_newComments = 0;
    std::uint32_t m_chatOn = 1;
    std::uint32_t m_entryValues[4] = {};
    int m_noticeFilter[kNoticeFilters] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int m_postCount = 0;
    std::uint64_t m_lastPostMs = 0;
    bool m_postClockSet = false;
    int m_lockerItems = 0;
    int m_lockerView = 1;
    std::vector<std::uint32_t> m_openedIds;
    int m_newFlag = 0;
    int m_prevNewFlag = 0;
    SClubDraft m_draft;
    std::int32_t m_replyDraftId = -1;
    std::u16string m_replyDraftText;
    bool m_noMoreComments = false;
    std::int64_t m_commentsReadTime = 0;
    bool m_readTimeSet = false;
    std::deque<std::u16string> m_chat;
    Club::SClubLeague m_leagues[2];
    ZMap<std::uint32_t, std::uint32_t, std::uint32_t> m_scores;
    Club::SClubRoomInfo m_room;
    bool m_changed = false;
    bool m_conquestNotice = false;
    SYSTEMTIME m_resetTime {};
    int m_resends = 0;
};
