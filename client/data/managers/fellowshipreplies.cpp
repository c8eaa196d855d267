// The fellowship commands' echoes (188, and 191 sub-code 0 for other
// users' actions) and the point updates (191 sub-code 1) applied to the
// model.
#include "client/data/managers/fellowshipclient.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/translatedformat.h"
#include "client/core/framework/markupescape.h"
#include "client/net/packet.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Applies fellowship command results and score changes to the model: the user's own record
// m_member, the loaded team m_myTeam and the kept advertisement page. ProcessReply reads the
// common header, then either handles a refusal or passes the packet, now standing at the
// sub-code's own fields, to ApplyReply. The cases there read those fields in wire order, change
// the model and ask the server through SReplyUi for what the echo lacks. OnPointsUpdate runs apart
// from that path on a fixed block of twelve numbers. During a match accepted commands still change
// the model, but notices and nearly all requests are held back.
enum : std::uint8_t {
    kFsCreated = 0,
    kFsDisbanded = 1,
    kFsAccepted = 2,
    kFsRefused = 3,
    kFsGradeChanged = 4,
    kFsDismissed = 5,
    kFsAdvertChanged = 6,
    kFsInvited = 7,
    kFsMotd = 8,
    kFsApplied = 9,
    kFsLeft = 10,
    kFsWithdrawn = 11,
    kFsRefusalCleared = 12,
    kFsChatLine = 13,
    kFsRegionChosen = 15,
    kFsAdvertDeleted = 16,
};
constexpr int kFsTopGrade = 5;
constexpr std::uint8_t kFsFellowshipChatKind = 1;

// Decides who follows up applications: these grades ask for a new applicant's details and drop a
// withdrawn one. Grade 3 is a plain member, 1 an open application and 2 a refused one.
bool FsIsManagerGrade(std::int32_t grade) { return grade == 4 || grade == 5; }

// "<font color='lightblue'>%s</font>" + the rest: the nickname is another
// user's text, escaped as it goes into the markup.
std::u16string FsNamedNotice(const std::u16string& name, const char16_t* rest)
{
    // The rest is looked up as a key of its own, so the name never becomes part of the lookup; its
    // leading space parts the two.
    return u"<font color='lightblue'>" + EscapeMarkupText(name) + u"</font>" + Localized(rest);
}

// Points and gains travel as u32 but may be below zero: 4294967286 reads as -10.
std::int32_t FsSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }

void FsClearStaleScores(Fellowship::SStatistics& stats, std::uint32_t serial)
{
    // Another serial means points of another season, so all of them go. The caller must stamp the
    // new serial afterwards; stamping first would make this test pass and keep the old points.
    if (stats.value != serial)
        stats = Fellowship::SStatistics {};
}

std::uint32_t FsAddClamped(std::uint32_t points, std::int64_t gain)
{
    // The sum is formed in 64 bits, so it can't overflow, and stops at zero: 30 points with a gain
    // of -50 give 0, with a gain of 20 they give 50.
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, std::int64_t(FsSigned(points)) + gain));
}

} // namespace

// Returns 0 on every path. The header is read for a refusal too, since its log line needs the
// sub-code; the rest of a refused packet stays unread.
int CFellowshipClient::ProcessReply(CInPacket& in, std::uint8_t result, const std::u16string& error, bool pushed,
                                    bool inMatch, SReplyUi& ui)
{
    const std::uint32_t usn = in.ReadU32();
    const std::uint32_t csn = in.ReadU32();
    const std::uint32_t fellowship = in.ReadU32();
    const std::uint8_t sub = in.ReadU8();
    if (result == 0) {
        // During a match a refusal neither shows a message nor drops the held team.
        if (inMatch)
            return 0;
        if (error.empty()) {
            // No reason given: the held fellowship may be stale.
            m_myTeam = nullptr;
            // The id is tested as signed, so 0 and values from 2147483648 up send no request.
            if (static_cast<std::int32_t>(m_member.memberId) > 0 && IsMember())
                ui.Send(TeamRequest(m_member.memberId));
        } else {
            LogInfo("[CFellowshipClient] command %u refused", unsigned(sub));
            ui.ShowMessage(error);
        }
        return 0;
    }
    ApplyReply(sub, usn, csn, fellowship, in, pushed, inMatch, ui);
    return 0;
}

// Expects the read position right after the sub-code. A case may leave early with fields unread,
// because nothing is read after the switch.
void CFellowshipClient::ApplyReply(std::uint8_t sub, std::uint32_t usn, std::uint32_t csn, std::uint32_t fellowship,
                                   CInPacket& in, bool pushed, bool inMatch, SReplyUi& ui)
{
    const std::uint32_t ownUsn = ui.OwnUsn(), ownCsn = ui.OwnCsn();
    const bool actorIsMe = usn == ownUsn && csn == ownCsn;
    // Taken before the switch, so it tells whether the echo concerned the user's fellowship before
    // any case changed m_member.
    const bool mine = fellowship == m_member.memberId;
    const auto notice = [&](const std::u16string& text) {
        if (!inMatch)
            ui.ShowNotice(text);
    };
    const auto askUserInfo = [&](const Fellowship::Member& m) {
        if (!inMatch)
            ui.Send(MemberInfoRequest(m.values[0], m.values[1]));
    };
    switch (sub) {
    case kFsCreated:
        // Gives the creator an id and the top grade at once, ahead of the answer to the request
        // below. A user who already has a fellowship keeps the present record.
        if (actorIsMe && !m_member.IsMember()) {
            Fellowship::Member created;
            created.memberId = fellowship;
            created.grade = kFsTopGrade;
            SetMember(created);
        }
        if (!inMatch)
            ui.ShowMessage(Localized(u"원정대가 성공적으로 생성되었습니다."));
        // Sent during a match as well, unlike the other requests in this switch.
        ui.Send(TeamRequest(fellowship));
        break;
    case kFsDisbanded:
        // Without a membership there is nothing to reset, and the user gets no notice.
        if (!m_member.IsMember())
            break;
        LogInfo("[CFellowshipClient] fellowship %u disbanded%s", fellowship, actorIsMe && mine ? " by the user" : "");
        notice(Localized(actorIsMe && mine ? u"원정대가 성공적으로 해체되었습니다." : u"원정대가 해체되었습니다."));
        ResetMyMembership(ui);
        break;
    case kFsAccepted: {
        in.ReadU32();
        const std::uint32_t target = in.ReadU32();
        ZRef<Fellowship::Member> applicant = GetApplicant(target);
        // Only a record still at grade 1 moves from others to members, so a repeated echo changes
        // nothing here. The local reference keeps the record alive between RemoveKey and SetAt.
        if (IsMember() && m_myTeam && applicant && applicant->grade == 1) {
            applicant->grade = 3;
            m_myTeam->others.RemoveKey(static_cast<long>(target));
            m_myTeam->members.SetAt(static_cast<long>(target), applicant);
            // The count in the team data is stored apart from the map and has to follow it: 11
            // members and one accepted give 12.
            m_myTeam->data.bytes[0] = static_cast<std::uint8_t>(m_myTeam->members.GetCount());
            askUserInfo(*applicant);
        }
        // Independent of the block above, since the accepted user may have no team loaded yet.
        if (target == ownCsn) {
            m_member.memberId = fellowship;
            m_member.grade = 3;
            if (!inMatch) {
                ui.Send(TeamRequest(fellowship));
                ui.ShowNotice(Localized(u"원정대에 가입 되었습니다."));
            }
            ui.CheckItemPool();
        }
        break;
    }
    case kFsRefused: {
        in.ReadU32();
        const std::uint32_t target = in.ReadU32();
        ZRef<Fellowship::Member> applicant = GetApplicant(target);
        // An applicant can only be found in a loaded team, so m_myTeam needs no test of its own.
        if (IsMember() && applicant && applicant->grade == 1)
            m_myTeam->others.RemoveKey(static_cast<long>(target));
        if (target == ownCsn && mine) {
            // The id stays in the record, which thus still tells which fellowship refused; only
            // the grade and the loaded team go.
            m_member.grade = 2;
            m_myTeam = nullptr;
        }
        break;
    }
    case kFsGradeChanged: {
        in.ReadU32();
        const std::uint32_t target = in.ReadU32();
        const std::uint8_t oldGrade = in.ReadU8();
        const std::uint8_t newGrade = in.ReadU8();
        // Both grades must lie in 0 to 5, or the echo is dropped before anything is written: 3 ->
        // 6 changes nothing.
        if (oldGrade > kFsTopGrade || newGrade > kFsTopGrade) {
            LogInfo("[CFellowshipClient] grade change %u -> %u ignored", unsigned(oldGrade), unsigned(newGrade));
            break;
        }
        if (target == ownCsn && mine)
            m_member.grade = newGrade;
        ZRef<Fellowship::Member> member = GetTeamMember(target);
        // Touches only a record that still has the grade the change started from; one that has
        // moved on in the meantime is left alone.
        if (member && member->grade == oldGrade)
            member->grade = newGrade;
        // A change of leader is not patched into the team data here; the data is asked for again.
        if (newGrade == kFsTopGrade && !inMatch)
            ui.Send(TeamDataRequest(fellowship));
        break;
    }
    case kFsDismissed: {
        in.ReadU32();
        const std::uint32_t target = in.ReadU32();
        const std::uint32_t serial = in.ReadU32();
        ZRef<Fellowship::Member> member = GetTeamMember(target);
        // The user's own dismissal is left to the block below, which resets the whole membership
        // instead of taking one row out.
        if (member && target != ownCsn) {
            notice(FsNamedNotice(ToU16String(member->name), u" 님이 원정대에서 추방되었습니다."));
            // Only points of the season both records count leave the total.
            Fellowship::SStatistics& team = m_myTeam->data.statistics;
            // With equal serials, a team's 500 and the member's 120 in a region leave 380; with
            // differing ones the total stays at 500.
            if (member->statistics.value == serial && team.value == serial)
                for (int r = 0; r < Fellowship::kRegions; ++r)
                    team.groups[0][r] = static_cast<std::uint32_t>(FsSigned(team.groups[0][r]) -
                                                                   FsSigned(member->statistics.groups[0][r]));
            m_myTeam->members.RemoveKey(static_cast<long>(target));
        }
        if (target == ownCsn && mine) {
            notice(FsNamedNotice(ui.OwnNickname(), u" 님이 원정대에서 추방되었습니다."));
            ResetMyMembership(ui);
        }
        break;
    }
    case kFsAdvertChanged:
        if (actorIsMe && mine && !pushed)
            notice(Localized(u"모집공고가 변경되었습니다."));
        // Emptied whichever fellowship changed its advertisement, because the kept page may list
        // the old one.
        m_advertisePage = Fellowship::AdvertisePage {};
        LogInfo("[CFellowshipClient] advertisement of fellowship %u changed", fellowship);
        break;
    case kFsInvited: {
        const std::uint32_t invitedUsn = in.ReadU32();
        const std::uint32_t target = in.ReadU32();
        const ZXStringW nickname = in.ReadString();
        // An invited user enters at grade 3 without having been an applicant, so others is not
        // touched.
        if (target == ownCsn) {
            m_member.memberId = fellowship;
            m_member.grade = 3;
            if (!inMatch) {
                ui.Send(TeamRequest(fellowship));
                ui.ShowNotice(Localized(u"원정대에 가입되었습니다."));
            }
            ui.CheckItemPool();
        } else if (IsInLoadedTeam() && !IsTeamMember(target)) {
            // The echo brings only the ids and the nickname. Scores keep their defaults here, and
            // the request after SetAt asks for more about the user.
            ZRef<Fellowship::Member> joined(new Fellowship::Member);
            joined->values[0] = invitedUsn;
            joined->values[1] = target;
            joined->name = nickname;
            joined->memberId = fellowship;
            joined->grade = 3;
            m_myTeam->members.SetAt(static_cast<long>(target), joined);
            askUserInfo(*joined);
            notice(FsNamedNotice(ToU16String(nickname), u" 님이 원정대원으로 초대되어 가입했습니다."));
        }
        LogInfo("[CFellowshipClient] manager %u invited into fellowship %u", target, fellowship);
        break;
    }
    case kFsMotd: {
        const ZXStringW motd = in.ReadString();
        if (actorIsMe && mine && !pushed)
            notice(Localized(u"오늘의 한마디가 변경되었습니다."));
        // The csn in the header is the writer's. The text is taken only if that user is in the
        // loaded team, so another fellowship's message doesn't replace it.
        if (m_myTeam && IsTeamMember(csn))
            m_myTeam->data.texts[4] = motd;
        LogInfo("[CFellowshipClient] message of the day of fellowship %u changed", fellowship);
        break;
    }
    case kFsApplied: {
        // These two fields are not used but must be read, as the record starts right behind them.
        in.ReadU32();
        in.ReadString();
        ZRef<Fellowship::Member> record(new Fellowship::Member);
        record->Read(in);
        // An applicant already listed keeps the old record, and no second pair of requests goes
        // out.
        if (IsMember() && m_myTeam && !IsApplicant(csn)) {
            m_myTeam->others.SetAt(static_cast<long>(csn), record);
            if (FsIsManagerGrade(m_member.grade) && !inMatch) {
                ui.Send(MemberInfoRequest(usn, csn));
                ui.Send(MemberRecordRequest(fellowship, csn));
            }
        }
        if (actorIsMe) {
            // The reset has to come before the assignment; the other way round it would wipe the
            // new application.
            ResetMyMembership(ui);
            m_member = *record;
            notice(Localized(u"가입 신청이 완료되었습니다."));
        }
        break;
    }
    case kFsLeft:
        if (ZRef<Fellowship::Member> member = GetTeamMember(csn)) {
            notice(FsNamedNotice(ToU16String(member->name), u" 님이 원정대에서 탈퇴 했습니다."));
            if (IsApplicant(csn))
                m_myTeam->others.RemoveKey(static_cast<long>(csn));
            else
                m_myTeam->members.RemoveKey(static_cast<long>(csn));
        }
        if (actorIsMe && mine)
            ResetMyMembership(ui);
        break;
    case kFsWithdrawn:
        if (IsApplicant(csn) && FsIsManagerGrade(m_member.grade))
            m_myTeam->others.RemoveKey(static_cast<long>(csn));
        if (actorIsMe) {
            // Clears less than ResetMyMembership: the rest of the record and the selected region
            // stay.
            m_member.memberId = 0;
            m_member.grade = 0;
            notice(Localized(u"가입 신청이 취소되었습니다."));
        }
        break;
    case kFsRefusalCleared:
        if (actorIsMe) {
            ResetMyMembership(ui);
            notice(Localized(u"가입 신청이 취소되었습니다."));
        }
        break;
    case kFsChatLine: {
        SChatMsg line;
        line.Read(in);
        AddLocalChatLine(line);
        break;
    }
    case kFsRegionChosen: {
        const std::uint32_t chooserUsn = in.ReadU32();
        const std::uint32_t chooserCsn = in.ReadU32();
        const std::uint32_t region = in.ReadU32();
        // The chooser is named in the body, so the header's actor is not asked here; usn and csn
        // must both match.
        if (chooserUsn == ownUsn && chooserCsn == ownCsn)
            m_selectedRegion = region;
        if (ZRef<Fellowship::Member> member = GetTeamMember(chooserCsn))
            member->last = region;
        break;
    }
    case kFsAdvertDeleted: {
        // An echo without the flag byte counts as nothing deleted.
        const bool deleted = in.GetRemaining() > 0 && in.ReadU8() != 0;
        if (actorIsMe && mine && !pushed)
            notice(Localized(deleted ? u"원정대 모집공고가 삭제 되었습니다." : u"삭제 할 모집 공고가 없습니다."));
        m_advertisePage = Fellowship::AdvertisePage {};
        LogInfo("[CFellowshipClient] advertisement of fellowship %u %s", fellowship,
                deleted ? "deleted" : "not there to delete");
        break;
    }
    // Reached by codes without a case, such as 14; their fields stay unread.
    default: LogInfo("[CFellowshipClient::ProcessReply] sub-code %u ignored", unsigned(sub)); break;
    }
}

// Updates the loaded team first and the user's own record second. Scores and totals are stored as
// the server sends them, while a member's points in a region are built up from the gain.
void CFellowshipClient::OnPointsUpdate(CInPacket& in, SReplyUi& ui)
{
    std::uint32_t v[12];
    // All twelve are read in one go, which keeps the positions fixed; v[1] and v[9] are not used.
    for (std::uint32_t& x : v)
        x = in.ReadU32();
    const std::uint32_t fellowship = v[0], csn = v[2], serial = v[3], region = v[4];
    const std::int32_t delta = FsSigned(v[5]);
    // The three parts are signed and summed in 64 bits: -10, 25 and 5 give 20.
    const std::int64_t gain = std::int64_t(delta) + FsSigned(v[6]) + FsSigned(v[7]);
    const std::uint32_t memberScore = v[8], teamTotal = v[10], regionTotal = v[11];
    // The region indexes the point arrays: one outside them writes none.
    const bool regionOk = region < static_cast<std::uint32_t>(Fellowship::kRegions);
    if (!regionOk)
        LogInfo("[CFellowshipClient::OnPointsUpdate] region %u outside the regions; points not written", region);

    ZRef<Fellowship::Member> member = GetTeamMember(csn);
    if (member) {
        FsClearStaleScores(member->statistics, serial);
        member->statistics.value = serial;
        if (regionOk)
            member->statistics.groups[0][region] = FsAddClamped(member->statistics.groups[0][region], gain);
        member->value = memberScore;
        Fellowship::SStatistics& team = m_myTeam->data.statistics;
        FsClearStaleScores(team, serial);
        team.value = serial;
        // Replaced, not added to, so a missed update is made good by the region's next one.
        if (regionOk)
            team.groups[0][region] = regionTotal;
        m_myTeam->data.values2[0] = teamTotal;
        // Looks at the first part alone: a loss is announced even if the other two make the gain
        // positive.
        if (delta < 0 && regionOk) {
            SChatMsg line;
            line.usn = member->values[0];
            line.csn = member->values[1];
            line.nickname = member->name;
            line.kind = kFsFellowshipChatKind;
            std::u16string text;
            // Widened before std::abs, because the lowest 32-bit value has no positive counterpart
            // in 32 bits; -15 is shown as 15.
            FormatTranslated(text, kDisText, "si", GetRegionName(static_cast<int>(region)).c_str(),
                             static_cast<int>(std::abs(std::int64_t(delta))));
            line.text = ZXStringW(text.c_str());
            AddLocalChatLine(line);
        }
    }
    if (csn == ui.OwnCsn() && fellowship == m_member.memberId) {
        // This sum counts when no team record is at hand; otherwise the lines below replace it.
        if (regionOk)
            m_member.statistics.groups[0][region] = FsAddClamped(m_member.statistics.groups[0][region], gain);
        m_member.value = memberScore;
        // The team's record had points of another season cleared before the gain went in, so its
        // values take precedence over the sum above.
        if (member) {
            if (regionOk)
                m_member.statistics.groups[0][region] = member->statistics.groups[0][region];
            m_member.value = member->value;
        }
        LogInfo("[CFellowshipClient] own points in region %u: %lld more, score %u, team total %u", region,
                static_cast<long long>(gain), memberScore, teamTotal);
    }
}
