// The fellowship model's queries, requests, resets and the answers (189)
// other than the season and the own fellowship.
#include "client/data/managers/fellowshipclient.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/net/packet.h"

#include <algorithm>

namespace {

// Answers questions about the fellowship model, builds the packets that ask the server for its
// parts, and stores what comes back. The lookups give null, empty or a default when nothing is
// held, so they can be called before any answer has come. The request builders only compose a
// packet; sending it is left to the caller through SReplyUi. OnInfoAnswer routes team data and
// member records to the own team or the kept teams, and replaces ranking, advertisement and search
// lists whole. ResetMyMembership clears the user's place in a fellowship, ResetSeasonData the
// loaded teams and lists.
constexpr std::uint16_t kFsFellowshipCommand = 156;
constexpr std::uint16_t kFsFellowshipQuery = 157;
// The echo comes back under the same number, so these must match kFsInvited and kFsRegionChosen in
// ApplyReply.
constexpr std::uint8_t kFsInviteSubCode = 7, kFsRegionSubCode = 15;
// A ranking page's rows fit a u8: a page without readable entries (a
// region above 8) holds at most this many empty ones.
constexpr std::uint32_t kFsMaxEmptyRankRows = 255;
// The smallest rank and advertisement entries on the wire.
constexpr std::uint32_t kFsRankEntryMinBytes = 3 * 4 + 2 + 2 * 4 + 2 + 1 + 4 * 4;
// Comes to 16 bytes, against 41 for the rank entry above. Both must follow what the entries' Read
// takes at the least.
constexpr std::uint32_t kFsAdvertiseEntryMinBytes = 2 * 4 + 2 * 2 + 4;

// Expects the read position on the u32 count that precedes the entries. Entry needs a default
// constructor and a Read that consumes exactly one entry, as the next one starts where it stops.
template <class Entry>
std::vector<Entry> FsReadEntries(CInPacket& in, std::uint32_t minBytes)
{
    // One by one, nothing reserved from the server's count.
    const std::uint32_t n = in.ReadBoundedCount(4, minBytes);
    std::vector<Entry> entries;
    for (std::uint32_t i = 0; i < n; ++i) {
        Entry e;
        e.Read(in);
        entries.push_back(std::move(e));
    }
    return entries;
}

// Callers append their arguments in wire order behind the sub-code.
CSendPacket FsQuery(std::uint8_t sub)
{
    CSendPacket p(kFsFellowshipQuery);
    p.WriteU8(sub);
    return p;
}

} // namespace

// Grades below 3, such as an applicant's 1, have no title and give an empty string.
std::u16string CFellowshipClient::GetGradeName(int grade)
{
    switch (grade) {
    case 3: return Localized(u"원정대원");
    case 4: return Localized(u"부원정대장");
    case 5: return Localized(u"원정대장");
    default: return {};
    }
}

// An applicant whose team is loaded gets that team's data; otherwise the kept teams are searched
// by the id in m_member. The pointer leads into the model, so don't hold it across a reset.
const Fellowship::TeamData* CFellowshipClient::GetAppliedTeamData() const
{
    if (m_member.IsMember() && m_myTeam && m_member.grade == 1)
        return &m_myTeam->data;
    return m_teams.Lookup(static_cast<long>(m_member.memberId));
}

// Null without a loaded team or without such a member. A result therefore also proves that
// m_myTeam is set, which ApplyReply and OnPointsUpdate rely on.
ZRef<Fellowship::Member> CFellowshipClient::GetTeamMember(std::uint32_t csn) const
{
    const ZRef<Fellowship::Member>* m = m_myTeam ? m_myTeam->members.Lookup(static_cast<long>(csn)) : nullptr;
    return m ? *m : ZRef<Fellowship::Member>();
}

ZRef<Fellowship::Member> CFellowshipClient::GetApplicant(std::uint32_t csn) const
{
    const ZRef<Fellowship::Member>* m = m_myTeam ? m_myTeam->others.Lookup(static_cast<long>(csn)) : nullptr;
    return m ? *m : ZRef<Fellowship::Member>();
}

ZRef<Fellowship::Member> CFellowshipClient::GetMemberOrApplicant(std::uint32_t csn) const
{
    ZRef<Fellowship::Member> m = GetTeamMember(csn);
    // Members come first, so a csn held in both maps gives the member's record.
    return m ? m : GetApplicant(csn);
}

const Fellowship::TeamData* CFellowshipClient::GetTeamData(std::uint32_t id) const
{
    // The own team goes before the kept ones, since replies and point updates are applied to it.
    if (m_myTeam && m_myTeam->data.values[0] == id)
        return &m_myTeam->data;
    return FindTeam(id);
}

const std::vector<Fellowship::TeamData>* CFellowshipClient::GetRegionTeams(int region) const
{
    // A region without teams gives null like one out of range, so a caller that gets a list can
    // count on at least one team.
    if (region < 0 || region >= Fellowship::kRegions || m_regionTeams.regions[region].empty())
        return nullptr;
    return &m_regionTeams.regions[region];
}

bool CFellowshipClient::IsRegionOpen(int region, const SYSTEMTIME& now) const
{
    if (!m_currentSeason)
        return false;
    // Tested before the range check, which could otherwise turn the value for no region away.
    if (region == static_cast<int>(Fellowship::kNoRegion))
        return true;
    if (region < 0 || region >= Fellowship::kRegions)
        return false;
    if (Fellowship::Season::IsRegionOpen(region, *m_currentSeason, now))
        return true;
    // Until the current season starts, or while it isn't valid, the regions marked in the previous
    // season stay open.
    if (!m_currentSeason->IsValid() || m_currentSeason->IsBeforeStart(now))
        return m_previousSeason && m_previousSeason->regions[region] != 0;
    return false;
}

bool CFellowshipClient::CanPlayMatchNow(const SYSTEMTIME& now) const
{
    // The season is tested before it is dereferenced, and the region is compared unsigned before
    // the cast, so no negative index gets through.
    return m_currentSeason && m_selectedRegion < static_cast<std::uint32_t>(Fellowship::kRegions) &&
           Fellowship::CanPlayNow(m_matchPeriod, *m_currentSeason, static_cast<int>(m_selectedRegion), now);
}

// Rank is one more than the number of members with a strictly higher score, so equals share it:
// 300, 200, 200, 100 rank 1, 2, 2, 4. A user not in the loaded team gets 1.
int CFellowshipClient::GetMyRankInTeam() const
{
    const ZRef<Fellowship::Member> own = GetTeamMember(m_member.values[1]);
    if (!own)
        return 1;
    int rank = 1;
    for (const auto& e : m_myTeam->members)
        if (e.value && e.value->value > own->value)
            ++rank;
    return rank;
}

std::vector<std::pair<std::int64_t, ZRef<Fellowship::Member>>> CFellowshipClient::GetMembersByPoints() const
{
    std::vector<std::pair<std::int64_t, ZRef<Fellowship::Member>>> out;
    if (!m_myTeam)
        return out;
    for (const auto& e : m_myTeam->members) {
        if (!e.value)
            continue;
        std::int64_t sum = 0;
        // Each region's points are read as signed, so a negative one lowers the sum: 50 and
        // 4294967286 give 40.
        for (std::uint32_t p : e.value->statistics.groups[0])
            sum += static_cast<std::int32_t>(p);
        out.emplace_back(sum, e.value);
    }
    // The map's order is its buckets'; csn first makes equal sums stable.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.second->values[1] < b.second->values[1];
    });
    // Example: csn 7 with 50, csn 9 with 80 and csn 3 with 50 stand as 3, 7, 9 after the first
    // sort and as 9, 3, 7 after this one.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return out;
}

void CFellowshipClient::SetSelectedRegion(std::uint32_t region, SReplyUi& ui)
{
    // Choosing the same region again sends nothing.
    if (region != m_selectedRegion) {
        CSendPacket p(kFsFellowshipCommand);
        p.WriteU32(MyFellowshipId());
        p.WriteU8(kFsRegionSubCode);
        p.WriteU32(ui.OwnUsn());
        p.WriteU32(ui.OwnCsn());
        p.WriteU32(region);
        ui.Send(p);
    }
    // Set at once, without waiting for the echo, which later writes the region again.
    m_selectedRegion = region;
}

// Returns 1 in every case. The item pool is checked last, when the record and the region are
// already cleared.
int CFellowshipClient::ResetMyMembership(SReplyUi& ui)
{
    SetMember(Fellowship::Member {});
    m_selectedRegion = Fellowship::kNoRegion;
    ui.CheckItemPool();
    return 1;
}

// Leaves m_member alone, so a user still in a fellowship can get the team back through
// RequestMyTeamIfMissing.
void CFellowshipClient::ResetSeasonData()
{
    m_myTeam = nullptr;
    m_memberInfos.clear();
    m_selectedRegion = Fellowship::kNoRegion;
    m_rankPages.clear();
    m_teams.RemoveAll();
    m_advertisePage = Fellowship::AdvertisePage {};
    ClearSearchResults();
}

const Fellowship::RankListPage* CFellowshipClient::FindRankPage(std::uint8_t region, std::uint8_t pageNo) const
{
    // Uses find at both levels, as operator[] would add an empty page for each miss.
    const auto r = m_rankPages.find(region);
    if (r == m_rankPages.end())
        return nullptr;
    const auto p = r->second.find(pageNo);
    return p == r->second.end() ? nullptr : &p->second;
}

CSendPacket CFellowshipClient::SeasonInfoRequest() { return FsQuery(0); }

CSendPacket CFellowshipClient::TeamDataRequest(std::uint32_t id)
{
    CSendPacket p = FsQuery(1);
    p.WriteU32(id);
    return p;
}

CSendPacket CFellowshipClient::TeamRequest(std::uint32_t id)
{
    CSendPacket p = FsQuery(2);
    p.WriteU32(id);
    return p;
}

CSendPacket CFellowshipClient::MemberRecordRequest(std::uint32_t id, std::uint32_t csn)
{
    CSendPacket p = FsQuery(3);
    p.WriteU32(id);
    p.WriteU32(csn);
    return p;
}

// The answer arrives as case 4 of OnInfoAnswer, which files the page under its region and number
// for FindRankPage.
CSendPacket CFellowshipClient::RankPageRequest(std::uint32_t region, std::uint8_t pageNo, std::uint8_t rowsPerPage)
{
    CSendPacket p = FsQuery(4);
    p.WriteU32(region);
    p.WriteU8(pageNo);
    p.WriteU8(rowsPerPage);
    return p;
}

// The usn and csn are the invited user's, not the sender's, and the echo carries them back in the
// same order with the nickname.
CSendPacket CFellowshipClient::InviteRequest(std::uint32_t usn, std::uint32_t csn, const std::u16string& nickname) const
{
    CSendPacket p(kFsFellowshipCommand);
    p.WriteU32(MyFellowshipId());
    p.WriteU8(kFsInviteSubCode);
    p.WriteU32(usn);
    p.WriteU32(csn);
    PutString(p, nickname);
    return p;
}

// True only if the held data differs from the team's; on false, out is left untouched.
bool CFellowshipClient::SyncFreeData(const FreeData* held, FreeData& out) const
{
    if (!m_myTeam || !held || held->m_nArg1 != 1)
        return false;
    const Fellowship::TeamData& data = m_myTeam->data;
    // The texts cross over: with "7" in texts[1] and "12" in texts[2], arg2 becomes 12 and arg3
    // becomes 7.
    const std::int32_t back = WStrToInt(data.texts[2].c_str());
    const std::int32_t front = WStrToInt(data.texts[1].c_str());
    if (held->arg2 == back && held->arg3 == front && ToU16String(held->text) == ToU16String(data.texts[3]))
        return false;
    out = *held;
    out.arg2 = back;
    out.arg3 = front;
    out.text = data.texts[3];
    return true;
}

// True means that a request went out, not that the team is there. Nothing notes the pending
// request, so a call before the team arrives sends another.
bool CFellowshipClient::RequestMyTeamIfMissing(SReplyUi& ui)
{
    if (m_myTeam || !IsMember())
        return false;
    ui.Send(TeamRequest(m_member.memberId));
    return true;
}

void CFellowshipClient::OnInfoAnswer(std::uint8_t sub, CInPacket& in, SReplyUi& ui)
{
    switch (sub) {
    case 1: {
        Fellowship::TeamData team;
        team.Read(in);
        const std::uint32_t id = team.values[0];
        if (static_cast<std::int32_t>(id) > 0 && id == m_member.memberId && IsMember()) {
            if (!m_myTeam)
                m_myTeam = new Fellowship::Team;
            // Only the data part is replaced; members and applicants already loaded stay.
            m_myTeam->data = team;
            ui.CheckItemPool();
        } else {
            KeepTeam(team);
        }
        break;
    }
    case 3: {
        ZRef<Fellowship::Member> record(new Fellowship::Member);
        record->Read(in);
        const std::uint32_t csn = record->values[1];
        if (csn == ui.OwnCsn()) {
            // Must be saved before SetMember overwrites it, or a change of fellowship could not be
            // noticed below.
            const std::uint32_t oldId = m_member.memberId;
            SetMember(*record);
            if (oldId != record->memberId && record->IsManager()) {
                ui.Send(TeamRequest(record->memberId));
                ui.CheckItemPool();
            }
        } else if (IsTeamMember(csn)) {
            m_myTeam->members.SetAt(static_cast<long>(csn), record);
        } else if (IsApplicant(csn)) {
            m_myTeam->others.SetAt(static_cast<long>(csn), record);
        }
        break;
    }
    case 4: {
        const std::uint32_t region = in.ReadU32();
        Fellowship::RankListPage page;
        page.pageNo = in.ReadU8();
        page.infoA = in.ReadU8();
        page.infoB = in.ReadU8();
        const std::uint32_t count = in.ReadU32();
        // Here the count only sets the number of empty rows: 10 gives 10, 1000 gives 255.
        if (region > Fellowship::kNoRegion) {
            // Entries of no region are not on the wire; the page keeps its
            // place with empty rows, never more than a page can show.
            page.entries.resize(std::min(count, kFsMaxEmptyRankRows));
        } else {
            // FsReadEntries reads the count itself, so the position goes back over the four bytes
            // just taken.
            in.SetReadPos(in.GetReadPos() - 4);
            page.entries = FsReadEntries<Fellowship::RankEntry>(in, kFsRankEntryMinBytes);
        }
        // A page that comes again replaces the old one. The number can still be read from page
        // here, because std::move by itself moves nothing.
        m_rankPages[static_cast<std::uint8_t>(region & 0xFF)][page.pageNo] = std::move(page);
        break;
    }
    case 5: {
        Fellowship::AdvertisePage page;
        page.pageNo = in.ReadU8();
        page.infoA = in.ReadU8();
        page.infoB = in.ReadU8();
        page.entries = FsReadEntries<Fellowship::AdvertiseEntry>(in, kFsAdvertiseEntryMinBytes);
        m_advertisePage = std::move(page);
        break;
    }
    case 7: {
        // Read into a local first and stored after ClearSearchResults, so that the clearing can't
        // take the new result with it.
        std::vector<Fellowship::RankEntry> found = FsReadEntries<Fellowship::RankEntry>(in, kFsRankEntryMinBytes);
        ClearSearchResults();
        m_rankSearch = std::move(found);
        break;
    }
    case 9: {
        std::vector<Fellowship::AdvertiseEntry> found =
            FsReadEntries<Fellowship::AdvertiseEntry>(in, kFsAdvertiseEntryMinBytes);
        ClearSearchResults();
        m_advertiseSearch = std::move(found);
        break;
    }
    // No new pages come with this answer; FindRankPage gives null until they are asked for again.
    case 11: m_rankPages.clear(); break;
    case 12: m_advertisePage = Fellowship::AdvertisePage {}; break;
    default: LogInfo("[CFellowshipClient] answer %u not kept", unsigned(sub)); break;
    }
}
