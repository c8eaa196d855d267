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
#include <string>
#include <vector>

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
    // The conquest notices of the league tour (the second only after a
    // world conquest), each opened unless one is shown already.
    virtual void OpenConquestNotices(bool world);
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
    // No club, grade -1 (5 when kept), state 0, every map and list emptied,
    // the local time noted; then, with resend, the club state resent.
    void Reset(bool keep, bool resend);
    // Dissolved: my club's record and its id leave both lists; otherwise my
    // member entry is dropped and the online count recounted. Then a reset
    // with resend.
    void ClearMyClub(bool dissolved);
    // Sends message 92 with the user's free data 1010 when it holds 1000 and
    // my club's values differ from those last sent; refreshes the club
    // screen.
    void ResendClubState();
    int ResendCount() const { return m_resends; }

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
    // My club's online member count from the member map.
    void RecountMembers();
    // Message 240 {my club id, user}, only while requests are allowed.
    void RequestMember(std::uint32_t user);
    void SetRequestsAllowed(bool on) { m_requestsAllowed = on; }
    // Message 239 {1, club id}.
    void RequestClubInfo(std::uint32_t clubId);
    // Message 264 or 269 {club id} (my club without one), only with the
    // chat feature and the club chat on.
    void SendClubChatRequest(std::uint16_t id, const std::uint32_t* clubId = nullptr);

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
    // Another club's online count from a member list.
    void RecountClub(std::uint32_t id, const std::vector<Club::SClubMemberInfo>& members);

    // Locker-room comments.
    void StoreComment(const Club::SClubLockerRoomCommentItem& comment);
    const Club::SClubLockerRoomCommentItem* FindComment(std::uint32_t id) const { return m_comments.Lookup(id); }
    // True when no comment remains.
    bool RemoveComment(std::uint32_t id);
    void RemoveReply(std::uint32_t comment, std::uint32_t reply, std::uint32_t replyCount);
    void SetReplyCount(std::uint32_t comment, std::uint32_t count, const SYSTEMTIME* stamp = nullptr);
    void CountNewComment() { ++m_newComments; }
    int NewCommentCount() const { return m_newComments; }
    const std::vector<std::uint32_t>& NewCommentIds() const { return m_newCommentIds; }
    // Message 245 {last comment id (2000000000 when restarting or without
    // comments), 0}; restarting also resets the new-comment count and
    // refreshes the main bar.
    void RequestComments(bool restart);

    // The club chat.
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
    std::vector<std::uint32_t> m_newCommentIds;
    int m_newComments = 0;
    std::uint32_t m_chatOn = 0;
    std::deque<std::u16string> m_chat;
    Club::SClubLeague m_leagues[2];
    ZMap<std::uint32_t, std::uint32_t, std::uint32_t> m_scores;
    Club::SClubRoomInfo m_room;
    bool m_changed = false;
    bool m_conquestNotice = false;
    SYSTEMTIME m_resetTime {};
    std::vector<std::uint32_t> m_lastSentState;
    int m_resends = 0;
};
