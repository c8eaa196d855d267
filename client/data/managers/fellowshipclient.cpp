// The fellowship model's share the fellowship messages use.
#include "client/data/managers/fellowshipclient.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/net/packet.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

// Keeps the fellowship state that messages deliver and answers lookups on it by region, csn or
// fellowship id. The message handlers read a body into locals first and only then replace what is
// held. The own membership has to be set before a fellowship arrives, because OnTeamInfo compares
// ids with it; the members and applicants kept there then decide which user-info results
// StoreMemberInfo accepts.
std::u16string CFellowshipClient::GetRegionName(int region)
{
    static constexpr const char16_t* kNames[Fellowship::kRegions] = {
        u"유럽 1", u"유럽 2", u"유럽 3", u"유럽 4", u"아시아, 호주", u"북아메리카", u"남아메리카", u"아프리카",
    };
    return region >= 0 && region < Fellowship::kRegions ? Localized(kNames[region]) : std::u16string();
}

// Regions 0 to 3 take the area names; the rest falls through, so 4 gives its region name and -1 or
// 8 gives the empty string.
std::u16string CFellowshipClient::GetAreaName(int region)
{
    static constexpr const char16_t* kEurope[] = {u"유럽 A", u"유럽 B", u"유럽 C", u"유럽 D"};
    if (region >= 0 && region < static_cast<int>(std::size(kEurope)))
        return Localized(kEurope[region]);
    return GetRegionName(region);
}

namespace {

constexpr std::uint16_t kUserInfoQuery = 49;
constexpr std::uint16_t kUserInfoQueryKind = 11;
// The last byte of a member's query: its answer stays out of the popup.
constexpr std::uint8_t kMemberQueryLast = 3;

// Tests for the key alone: an entry whose reference is null still counts as present.
bool HasKey(const Fellowship::MemberMap& map, std::uint32_t csn) { return map.Lookup(static_cast<long>(csn)) != nullptr; }

} // namespace

// Fills a new Team and then swaps it in. The own record is copied by value into m_member, so later
// changes to m_member don't reach the one in the map; when ownCsn is not among the members,
// m_member stays as it was.
void CFellowshipClient::SetMyTeam(const Fellowship::Team& team, std::uint32_t ownCsn)
{
    ZRef<Fellowship::Team> copy = new Fellowship::Team;
    copy->data = team.data;
    for (const auto& e : team.members)
        copy->members.SetAt(e.key, e.value);
    for (const auto& e : team.others)
        copy->others.SetAt(e.key, e.value);
    m_myTeam = copy;
    if (ZRef<Fellowship::Member>* own = m_myTeam->members.Lookup(static_cast<long>(ownCsn)); own && *own)
        m_member = **own;
}

bool CFellowshipClient::IsTeamMember(std::uint32_t csn) const { return m_myTeam && HasKey(m_myTeam->members, csn); }

bool CFellowshipClient::IsApplicant(std::uint32_t csn) const { return m_myTeam && HasKey(m_myTeam->others, csn); }

const SUserInfoResult* CFellowshipClient::FindMemberInfo(std::uint32_t csn) const
{
    const auto it = m_memberInfos.find(csn);
    return it == m_memberInfos.end() ? nullptr : &it->second;
}

// The csn comes from the result itself, so a result for anyone outside the held fellowship is
// refused, as is every result while none is loaded.
bool CFellowshipClient::StoreMemberInfo(const SUserInfoResult& info)
{
    const std::uint32_t csn = info.profile.GetUserId();
    if (!IsTeamMember(csn) && !IsApplicant(csn))
        return false;
    m_memberInfos.insert_or_assign(csn, info);
    return true;
}

int CFellowshipClient::SetMemberIntroText(std::uint32_t csn, const ZXStringW& text)
{
    const auto it = m_memberInfos.find(csn);
    // Membership is tested as well as the held result, since SetMyTeam leaves m_memberInfos alone
    // and a result can outlast its csn's place in the fellowship.
    if (it == m_memberInfos.end() || (!IsTeamMember(csn) && !IsApplicant(csn)))
        return 0;
    it->second.profile.SetText1166(text);
    return 1;
}

CSendPacket CFellowshipClient::MemberInfoRequest(std::uint32_t usn, std::uint32_t csn)
{
    CSendPacket p(kUserInfoQuery);
    p.WriteU32(usn);
    p.WriteU16(kUserInfoQueryKind);
    p.WriteU8(0);
    p.WriteU32(csn);
    p.WriteU8(kMemberQueryLast);
    return p;
}

void CFellowshipClient::OnTeamInfo(CInPacket& in, std::uint32_t ownCsn,
                                   const std::function<void(const CSendPacket&)>& send)
{
    // Read whole first: a short body keeps the fellowship held.
    Fellowship::Team team;
    team.Read(in);
    const std::uint32_t id = team.data.values[0];
    // Read as signed, so 0 and ids with the top bit set are dropped. Without this test a body with
    // id 0 would match a user who has no fellowship, whose memberId is 0 too.
    if (static_cast<std::int32_t>(id) <= 0 || id != m_member.memberId) {
        LogInfo("[CFellowshipClient] fellowship %u dropped (not the own one)", id);
        return;
    }
    // Has to come before the requests: it fills the maps that StoreMemberInfo checks the answers
    // against, and it can refresh m_member, whose grade is tested below.
    SetMyTeam(team, ownCsn);
    const auto ask = [&](const Fellowship::MemberMap& map) {
        for (const auto& e : map)
            if (e.value)
                send(MemberInfoRequest(e.value->values[0], e.value->values[1]));
    };
    ask(m_myTeam->members);
    if (m_member.grade == 4 || m_member.grade == 5)
        ask(m_myTeam->others);
}

void CFellowshipClient::AddLocalChatLine(const SChatMsg& line)
{
    m_pendingChat.push_back(line);
    // Trimmed after the push, so the newest line stays: the 101st pushes out the first.
    while (m_pendingChat.size() > kMaxPendingChat)
        m_pendingChat.pop_front();
}

// The own team wins over a kept one with the same id. The pointer refers to held data: SetOwnTeam
// frees the record an earlier call may have returned.
const Fellowship::TeamData* CFellowshipClient::FindTeam(std::uint32_t id) const
{
    if (m_ownTeam && m_ownTeam->values[0] == id)
        return m_ownTeam.get();
    return m_teams.Lookup(static_cast<long>(id));
}

void CFellowshipClient::OnSeasonInfo(CInPacket& in, SReplyUi& ui)
{
    Fellowship::Season current, previous;
    Fellowship::RegionTeams teams;
    Fellowship::SeasonMatchPeriod period;
    current.Read(in);
    previous.Read(in);
    Fellowship::ReadRegionTeams(in, teams);
    period.Read(in);
    // The first season to arrive resets nothing, as there is no older data to drop. An invalid one
    // doesn't reset either, but is still stored below.
    if (m_currentSeason && current.IsValid() && !Fellowship::Season::IsSame(*m_currentSeason, current)) {
        // Runs before the new values are stored, so that nothing it clears can belong to the new
        // season.
        ResetSeasonData();
        if (static_cast<std::int32_t>(m_member.memberId) > 0)
            ui.Send(IsMember() ? TeamRequest(m_member.memberId) : TeamDataRequest(m_member.memberId));
    }
    // Frees the season that a pointer from an earlier CurrentSeason() refers to; callers must
    // fetch it again after this message.
    m_currentSeason = std::make_unique<Fellowship::Season>(current);
    m_previousSeason = std::make_unique<Fellowship::Season>(previous);
    m_regionTeams = std::move(teams);
    m_matchPeriod = std::move(period);
    const auto log = [](const char* which, const Fellowship::Season& season) {
        const std::uint32_t* r = season.regions;
        char start[32], end[32];
        const auto text = [](char* out, const SYSTEMTIME& t) {
            // A normal stamp needs 19 characters and the terminator; snprintf cuts off anything
            // wider at 32 bytes.
            std::snprintf(out, 32, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(t.wYear), unsigned(t.wMonth),
                          unsigned(t.wDay), unsigned(t.wHour), unsigned(t.wMinute), unsigned(t.wSecond));
        };
        text(start, season.start);
        text(end, season.end);
        LogInfo(" new %s season. [srl:%d] [%s ~ %s] [%d|%d|%d|%d|%d|%d|%d|%d]", which, season.id, start, end,
                int(r[0]), int(r[1]), int(r[2]), int(r[3]), int(r[4]), int(r[5]), int(r[6]), int(r[7]));
    };
    log("CUR", *m_currentSeason);
    log("PREV", *m_previousSeason);
}

// The range test has to precede the index. The pointer goes into the region's list, which the next
// OnSeasonInfo replaces.
const Fellowship::TeamData* CFellowshipClient::RegionLeader(int region) const
{
    if (region < 0 || region >= Fellowship::kRegions || m_regionTeams.regions[region].empty())
        return nullptr;
    return &m_regionTeams.regions[region].front();
}
