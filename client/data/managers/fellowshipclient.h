#pragma once
// The fellowship model as the fellowship messages of the lobby and the
// match reach it: the user's own membership, the opponents of the running
// fellowship match with their fellowship, the fellowship chat lines shown
// only here, and the region names.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/chatmsg.h"
#include "client/data/managers/fellowshipmember.h"
#include "client/data/managers/fellowshiprecords.h"
#include "client/data/managers/userinforesult.h"
#include "client/net/packet.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CFellowshipClient : public TAutoSingleton<CFellowshipClient>
{
public:
    static constexpr std::size_t kMaxPendingChat = 100;
    static constexpr std::uint8_t kChatSubCode = 13;

    // An opposing room user of the running fellowship match.
    struct SOpponent
    {
        std::uint32_t usn = 0, csn = 0, fellowshipId = 0;
        std::uint32_t values[3] = {};
        ZXStringW nickname;
    };

    CFellowshipClient() = default;
    // A new own membership: the own fellowship and its members' records
    // are let go.
    void SetMember(const Fellowship::Member& member)
    {
        m_myTeam = nullptr;
        m_memberInfos.clear();
        m_member = member;
    }
    const Fellowship::Member& GetMember() const { return m_member; }
    Fellowship::Member& Member() { return m_member; }
    // The own fellowship's id (0 without one).
    std::uint32_t MyFellowshipId() const { return m_member.memberId; }

    // "유럽 1" to "아프리카" for regions 0 to 7; empty for others.
    static std::u16string GetRegionName(int region);
    // The regions as areas: "유럽 A" to "유럽 D" for the four European
    // regions, the others as their region names; empty outside 0 to 7.
    static std::u16string GetAreaName(int region);

    // The own fellowship with its members and applicants (null while not
    // loaded). Setting it copies the own member record out of it when the
    // own csn is among the members.
    const Fellowship::Team* MyTeam() const { return m_myTeam.get(); }
    void SetMyTeam(const Fellowship::Team& team, std::uint32_t ownCsn);
    bool IsTeamMember(std::uint32_t csn) const;
    bool IsApplicant(std::uint32_t csn) const;
    // The user-info results of members and applicants, by csn.
    const SUserInfoResult* FindMemberInfo(std::uint32_t csn) const;
    // Keeps a result whose csn is a member or applicant of the own
    // fellowship (replacing an older one); true when kept.
    bool StoreMemberInfo(const SUserInfoResult& info);
    // Message 189 sub-code 2 (after the sub-code and its ok byte): a whole
    // fellowship. The own one (its id the own membership's) replaces the
    // held one and every member's user record is asked for, the
    // applicants' too for a vice-leader or leader; others are dropped.
    // `send` takes the requests. A short body throws and keeps the held
    // fellowship.
    void OnTeamInfo(CInPacket& in, std::uint32_t ownCsn, const std::function<void(const CSendPacket&)>& send);
    // The user-info query for a member: 49 {u32 usn, u16 11, u8 0, u32 csn,
    // u8 3}; its answer does not open the user information popup.
    static CSendPacket MemberInfoRequest(std::uint32_t usn, std::uint32_t csn);

    // Message 189 sub-code 0 (after the sub-code and its ok byte): the
    // current season, the previous one, the fellowships of each region
    // (their serial first) and the match hours. A valid current season
    // that differs from the held one drops the own fellowship and its
    // members' records first (the season's data is new). Everything is
    // read before anything is kept: a short body throws and keeps what was
    // held.
    void OnSeasonInfo(CInPacket& in);
    // The current season (null until the season information came).
    const Fellowship::Season* CurrentSeason() const { return m_currentSeason.get(); }
    // The serial the region lists belong to (0 before the first season
    // information).
    std::uint32_t RegionTeamsSerial() const { return m_regionTeams.value; }
    // The first-ranked fellowship of a region 0 to 7: the first entry of
    // its list; null outside 0 to 7 or for an empty list.
    const Fellowship::TeamData* RegionLeader(int region) const;

    // The opponents by csn and their fellowship.
    ZMap<long, SOpponent, long>& Opponents() { return m_opponents; }
    // The fellowship team records the client holds: the own fellowship's
    // and others' by id.
    const Fellowship::TeamData* OwnTeam() const { return m_ownTeam.get(); }
    void SetOwnTeam(const Fellowship::TeamData& team) { m_ownTeam = std::make_unique<Fellowship::TeamData>(team); }
    void KeepTeam(const Fellowship::TeamData& team) { m_teams.SetAt(static_cast<long>(team.values[0]), team); }
    // The own team or a kept one of that id; null when none is held.
    const Fellowship::TeamData* FindTeam(std::uint32_t id) const;
    void SetOpponentTeam(const Fellowship::TeamData& team) { m_opponentTeam = std::make_unique<Fellowship::TeamData>(team); }
    const Fellowship::TeamData* OpponentTeam() const { return m_opponentTeam.get(); }

    // A fellowship chat line for the chat pane, not sent; the oldest beyond
    // 100 is dropped.
    void AddLocalChatLine(const SChatMsg& line);
    const std::deque<SChatMsg>& PendingChat() const { return m_pendingChat; }
    // The oldest pending line taken out; false when none waits.
    bool TakePendingChat(SChatMsg& out)
    {
        if (m_pendingChat.empty())
            return false;
        out = m_pendingChat.front();
        m_pendingChat.pop_front();
        return true;
    }

    // The rest of a fellowship command's echo (message 188, or 191 sub-code
    // 0 pushed for another user's action): u32 usn, u32 csn, u32 fellowship
    // id, u8 sub-code and its fields. A failed command shows its text
    // unless the data only is wanted or a match runs; a chat line (sub-code
    // 13) joins the pending chat. Returns 0.
    struct SReplyUi
    {
        virtual ~SReplyUi() = default;
        virtual void ShowMessage(const std::u16string& text) = 0;
    };
    int ProcessReply(CInPacket& in, std::uint8_t result, const std::u16string& error, bool dataOnly, bool inMatch,
                     SReplyUi& ui);

    // Message 191 sub-code 1: twelve u32 (fellowship id, usn, csn, season
    // serial, region, delta, bonus a, bonus b, member score, one unused,
    // team total, region total). For the own membership: the region's
    // points take max(0, points + delta + a + b) and the score the member
    // score.
    void ApplyBuffState(CInPacket& in, std::uint32_t ownUsn, std::uint32_t ownCsn);

private:
    Fellowship::Member m_member;
    ZRef<Fellowship::Team> m_myTeam;
    std::map<std::uint32_t, SUserInfoResult> m_memberInfos;
    ZMap<long, SOpponent, long> m_opponents;
    std::unique_ptr<Fellowship::TeamData> m_opponentTeam;
    std::unique_ptr<Fellowship::TeamData> m_ownTeam;
    std::unique_ptr<Fellowship::Season> m_currentSeason, m_previousSeason;
    Fellowship::RegionTeams m_regionTeams;
    Fellowship::SeasonMatchPeriod m_matchPeriod;
    ZMap<long, Fellowship::TeamData, long> m_teams;
    std::deque<SChatMsg> m_pendingChat;
};
