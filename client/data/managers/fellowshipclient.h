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
#include "client/data/managers/freedata.h"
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
    // The fellowship line of a disconnection's penalty (region, points).
    static constexpr char16_t kDisText[] = u"님이 %s 지역에서 DIS 를 기록하여  %d 점을 잃었습니다.";

    // An opposing room user of the running fellowship match.
    struct SOpponent
    {
        std::uint32_t usn = 0, csn = 0, fellowshipId = 0;
        std::uint32_t values[3] = {};
        ZXStringW nickname;
    };

    // What applying a fellowship message needs of the program: the local
    // user, boxes, requests and the item pool's check.
    struct SReplyUi
    {
        virtual ~SReplyUi() = default;
        // A modal one-button box.
        virtual void ShowMessage(const std::u16string& text) = 0;
        // A modeless notice; the box by default.
        virtual void ShowNotice(const std::u16string& text) { ShowMessage(text); }
        virtual void Send(const CSendPacket&) {}
        // Drops fellowship items of other fellowships from the item pool.
        virtual void CheckItemPool() {}
        virtual std::uint32_t OwnUsn() { return 0; }
        virtual std::uint32_t OwnCsn() { return 0; }
        virtual std::u16string OwnNickname() { return {}; }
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
    // A member's or applicant's manager introduction in the held user-info
    // result (at most 34 characters kept); 1 when that result is held, else
    // 0.
    int SetMemberIntroText(std::uint32_t csn, const ZXStringW& text);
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
    // that differs from the held one resets the season's data first and
    // asks for the own fellowship again (its data when the user is not a
    // member). Everything is read before anything is kept: a short body
    // throws and keeps what was held.
    void OnSeasonInfo(CInPacket& in, SReplyUi& ui);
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
    // id, u8 sub-code and its fields, applied by sub-code. A failed command
    // shows its text (with none the own fellowship is asked for again);
    // nothing in a match. Pushed echoes show no box of the actor's own.
    // Sub-code 14 and codes above 16 do nothing. Returns 0.
    int ProcessReply(CInPacket& in, std::uint8_t result, const std::u16string& error, bool pushed, bool inMatch,
                     SReplyUi& ui);

    // Message 189 after its sub-code and ok byte, for the sub-codes other
    // than 0 and 2: team data (1), a member record (3), a ranking page (4),
    // the advertisement page (5), the two searches (7, 9), and the two
    // clearings (11, 12). Every record is read whole before anything is
    // kept, so a short body throws and changes nothing.
    void OnInfoAnswer(std::uint8_t sub, CInPacket& in, SReplyUi& ui);

    // Message 191 sub-code 1 for the own fellowship and the own record:
    // twelve u32 (fellowship id, usn, csn, season serial, region, delta,
    // bonus a, bonus b, member score, one unused, team total, region total).
    // A region above 7 writes nothing region-indexed (logged); the scores
    // and totals are still applied.
    void OnPointsUpdate(CInPacket& in, SReplyUi& ui);

    // The membership tests of the own record.
    bool IsMember() const { return m_member.IsManager(); }
    bool IsInLoadedTeam() const { return IsMember() && m_myTeam && !m_myTeam->members.IsEmpty(); }
    bool IsJoinRefused() const { return m_member.IsMember() && m_member.grade == 2; }
    // The fellowship applied to: the own loaded one while the application
    // is pending, else the kept data of the own record's fellowship.
    const Fellowship::TeamData* GetAppliedTeamData() const;
    ZRef<Fellowship::Member> GetTeamMember(std::uint32_t csn) const;
    ZRef<Fellowship::Member> GetApplicant(std::uint32_t csn) const;
    ZRef<Fellowship::Member> GetMemberOrApplicant(std::uint32_t csn) const;
    const Fellowship::TeamData* GetMyTeamData() const { return m_myTeam ? &m_myTeam->data : nullptr; }
    // The own team data when its id is `id`, else a kept one.
    const Fellowship::TeamData* GetTeamData(std::uint32_t id) const;
    const Fellowship::Season* PreviousSeason() const { return m_previousSeason.get(); }
    const Fellowship::SeasonMatchPeriod& MatchPeriod() const { return m_matchPeriod; }
    // The region's fellowships; null outside 0 to 7 or for an empty list.
    const std::vector<Fellowship::TeamData>* GetRegionTeams(int region) const;
    // Region 8 is always open once a season is held; others are open in the
    // current season, or before it starts (or when it is not valid) as the
    // previous season had them.
    bool IsRegionOpen(int region, const SYSTEMTIME& now) const;
    // The selected region is open now and within its match hours.
    bool CanPlayMatchNow(const SYSTEMTIME& now) const;
    // 1 plus the members with a higher score than the own record; 1 when
    // the own record is not among the members.
    int GetMyRankInTeam() const;
    // {sum of a member's region points, member}, highest sum first; equal
    // sums keep the members' csn order.
    std::vector<std::pair<std::int64_t, ZRef<Fellowship::Member>>> GetMembersByPoints() const;
    static std::u16string GetGradeName(int grade);
    static std::u16string GetChampionshipName() { return {}; }

    // The region the user plays for (8: none).
    std::uint32_t SelectedRegion() const { return m_selectedRegion; }
    // A changed region is told to the server (156 sub-code 15).
    void SetSelectedRegion(std::uint32_t region, SReplyUi& ui);

    // The own record cleared (region none, item pool checked); returns 1.
    int ResetMyMembership(SReplyUi& ui);
    // Everything that belongs to a season: the own fellowship, its members'
    // records, the region choice, pages, other teams and search results.
    void ResetSeasonData();
    void ClearSearchResults()
    {
        m_rankSearch.clear();
        m_advertiseSearch.clear();
    }

    // Ranking pages by region (8: all regions) and page number.
    const Fellowship::RankListPage* FindRankPage(std::uint8_t region, std::uint8_t pageNo) const;
    // The advertisement page; null while it holds no entry.
    const Fellowship::AdvertisePage* GetAdvertisePage() const
    {
        return m_advertisePage.entries.empty() ? nullptr : &m_advertisePage;
    }
    const std::vector<Fellowship::RankEntry>& RankSearch() const { return m_rankSearch; }
    const std::vector<Fellowship::AdvertiseEntry>& AdvertiseSearch() const { return m_advertiseSearch; }

    // The queries (157) and the invitation (156 sub-code 7).
    static CSendPacket SeasonInfoRequest();
    static CSendPacket TeamDataRequest(std::uint32_t id);
    static CSendPacket TeamRequest(std::uint32_t id);
    static CSendPacket MemberRecordRequest(std::uint32_t id, std::uint32_t csn);
    static CSendPacket RankPageRequest(std::uint32_t region, std::uint8_t pageNo, std::uint8_t rowsPerPage);
    CSendPacket InviteRequest(std::uint32_t usn, std::uint32_t csn, const std::u16string& nickname) const;
    // The displayed badge (FreeData 1010, first argument 1: a fellowship
    // mark) follows the own loaded fellowship: its background and
    // foreground codes and name. True, with `out` the record to store and
    // send (message 92), when the held one differs; false without a loaded
    // fellowship, without the record or when it matches.
    static constexpr std::int32_t kBadgeFreeDataKey = 1010;
    static constexpr std::uint16_t kFreeDataSyncMessage = 92;
    bool SyncFreeData(const FreeData* held, FreeData& out) const;

    // The own fellowship asked for when a member lacks it; true when sent.
    bool RequestMyTeamIfMissing(SReplyUi& ui);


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
    std::uint32_t m_selectedRegion = Fellowship::kNoRegion;
    std::map<std::uint8_t, std::map<std::uint8_t, Fellowship::RankListPage>> m_rankPages;
    Fellowship::AdvertisePage m_advertisePage;
    std::vector<Fellowship::RankEntry> m_rankSearch;
    std::vector<Fellowship::AdvertiseEntry> m_advertiseSearch;

    void ApplyReply(std::uint8_t sub, std::uint32_t usn, std::uint32_t csn, std::uint32_t fellowship, CInPacket& in,
                    bool pushed, bool inMatch, SReplyUi& ui);
};
