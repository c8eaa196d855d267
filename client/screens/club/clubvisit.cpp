// The visit of another club.
#include "client/screens/club/clubvisit.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/clubmanager.h"
#include "client/handlers/clubmessages.h"
#include "client/net/packet.h"
#include "client/screens/club/clubinfo.h"
#include "client/screens/club/clubleaguepanes.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/myclub.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

using namespace Club;

namespace {

// Builds the popup that shows one club to a visitor on two pages and keeps it in step with the
// server's packets. ShowClubVisitPopup fills it from the model at once, or sends a request whose
// answer reaches PClubVisitPopup::OnPacket; a live club ends up in SetClub both ways, which hands
// it to the pages and asks for the rest. The pages compare packets with their own m_clubId, so
// that id has to be set before the answers come in. The membership buttons follow VisitButton and
// are decided again in OnUpdate.
constexpr char16_t kDissolved[] = u"해체한 클럽 입니다.";

} // namespace

namespace ClubRules {

// The member page is tested first, so it wins over the grade. On page 0 of club 69131, grade -1
// gives 1 and grade 0 with myClub 69131 gives 2. Grade 0 with another club in myClub gives 0, and
// so does grade 3.
int VisitButton(std::int32_t grade, std::uint32_t myClub, std::uint32_t visited, int tab)
{
    if (tab == kVisitMemberPage)
        return 0;
    if (grade == -1)
        return 1;
    if (grade == 0 && myClub == visited)
        return 2;
    return 0;
}

std::vector<SClubMemberInfo> VisitedMemberRows(const std::vector<SClubMemberInfo>& members, const SYSTEMTIME& now)
{
    // Pointers into members, so whole records are not moved about by the sort; they hold because
    // members is not changed here. Besides applicants (grade 0), a member whose state is neither 1
    // nor 2 is dropped.
    std::vector<const SClubMemberInfo*> kept;
    for (const SClubMemberInfo& m : members)
        if (m.Grade() != 0 && (m.State() == 1 || m.State() == 2))
            kept.push_back(&m);
    // Stable, so members who compare equal keep the order in which they came.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const SClubMemberInfo* a, const SClubMemberInfo* b) { return CompareLeagueMembers(*a, *b) < 0; });
    std::vector<SClubMemberInfo> rows(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        rows[i].row = static_cast<std::int32_t>(i + 1);
        UpdateClubMemberRow(rows[i], *kept[i], now);
        // Another club's members are seen as their update time says.
        rows[i].dates[2] = kept[i]->dates[2];
        // This text is made from the same date as dates[2], so the two have to change together: 3
        // December 2026, 09:00 gives 202612030900.
        rows[i].screenTexts[1] = ClubMemberSortString(kept[i]->dates[2]).c_str();
    }
    return rows;
}

} // namespace ClubRules

// ---------------------------------------------------------------- the club page

PClubVisitPopupClubInfo::PClubVisitPopupClubInfo()
{
    RegisterChildCreator(&NewPane<PClubSkin>, SStaticID {kVisitSkin});
    RegisterChildCreator(&NewPane<PClubLeagueState>, SStaticID {kVisitLeague});
    RegisterChildCreator(&NewPane<PClubInsignia>, SStaticID {kVisitInsignia});
    RegisterChildCreator(&NewPane<PClubNotice>, SStaticID {kVisitNotice});
    RegisterChildCreator(&NewPane<PClubLeagueTourState>, SStaticID {kVisitTour});
}

void PClubVisitPopupClubInfo::SetClub(const SClubInfo& club)
{
    // Compared as a signed number, so 0 and ids from 0x80000000 up are refused and the page keeps
    // the club it had.
    if (static_cast<std::int32_t>(club.clubId) < 1)
        return;
    // From here on OnPacket takes league and tour records for this id; while it is 0 it takes
    // none.
    m_clubId = club.clubId;
    const int skin = static_cast<int>(club.Skin());
    if (auto* board = GetChild<PClubSkin>(kVisitSkin))
        board->SetSkin(skin, club.clubId);
    // The marks go in as third, first, second: their order in the record is not the order of the
    // parameters.
    if (auto* insignia = GetChild<PClubInsignia>(kVisitInsignia))
        insignia->SetClub(static_cast<int>(club.mark[2]), static_cast<int>(club.mark[0]), static_cast<int>(club.mark[1]),
                          ToU16String(club.name), static_cast<std::int32_t>(club.memberCount),
                          ToU16String(club.leaderName), 0, club.founded);
    if (auto* notice = GetChild<PClubNotice>(kVisitNotice)) {
        notice->SetEditable(false);
        notice->SetNoticeText(ToU16String(club.notice));
    }
    // The league record is not here yet, so null is passed; OnPacket calls SetLeague again when it
    // arrives.
    if (auto* league = GetChild<PClubLeagueState>(kVisitLeague)) {
        league->SetLeague(false, nullptr, false, false);
        league->SetSkinColours(skin);
    }
    if (auto* tour = GetChild<PClubLeagueTourState>(kVisitTour))
        tour->SetSkinColours(skin);
}

int PClubVisitPopupClubInfo::OnPacket(int type, CInPacket& packet)
{
    // The base call may move the read position. It is put back so that the reads below start at
    // the body, and once more at the end for whoever reads the packet next.
    const std::uint32_t at = packet.GetReadPos();
    const int r = CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kClubLeagueRecordMessage && m_clubId != 0) {
        // Read just to move past the time that stands before the league record.
        ReadSystemTime(packet);
        SClubLeague league;
        ReadClubLeague(packet, league);
        if (league.ClubId() == m_clubId)
            if (auto* state = GetChild<PClubLeagueState>(kVisitLeague))
                state->SetLeague(false, &league, false, false);
    } else if (type == kClubLeagueTourRoomsMessage && m_clubId != 0) {
        // The visited club's tour record follows a flag of 0.
        const std::uint32_t clubId = packet.ReadU32();
        // The flag is read when the id matches. With a flag other than 0 no room record is taken
        // from the packet.
        if (clubId == m_clubId && packet.ReadU8() == 0) {
            SClubRoomInfo tour;
            ReadClubRoom(packet, tour);
            if (auto* state = GetChild<PClubLeagueTourState>(kVisitTour))
                state->SetTour(false, tour);
        }
    }
    packet.SetReadPos(at);
    return r;
}

// ---------------------------------------------------------------- the member page

PClubVisitPopupMemberInfo::PClubVisitPopupMemberInfo()
{
    // List() looks the member list up under 12, so the two numbers have to agree.
    RegisterChildCreator(&NewPane<PClubMyClubMemberInfoList>, SStaticID {12});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {13});
}

int PClubVisitPopupMemberInfo::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    const int r = PClubMemberListHost::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kClubMemberListMessage && m_clubId != 0) {
        const std::uint32_t clubId = packet.ReadU32();
        // A second word other than 0 reports the club's removal, which PClubVisitPopup::OnPacket
        // deals with; no rows are read then.
        if (clubId == m_clubId && packet.ReadU32() == 0) {
            const std::vector<SClubMemberInfo> rows =
                ClubRules::VisitedMemberRows(ReadMemberList(packet), ClubLobbyServices().serverTime());
            if (PClubMyClubMemberInfoList* list = List())
                ClubReplaceRows(*list, rows);
            // The model's count becomes the number of rows shown: a club stored with 9 members and
            // listed with 2 after filtering ends at 2.
            if (SClubInfo* club = ClubModel().FindClub(m_clubId))
                club->memberCount = static_cast<std::uint32_t>(rows.size());
            LogInfo("[PClubVisitPopupMemberInfo] %d members of club %u", static_cast<int>(rows.size()), m_clubId);
        }
    }
    packet.SetReadPos(at);
    return r;
}

// ---------------------------------------------------------------- the popup

PClubVisitPopup::PClubVisitPopup() : Base(kClubVisitLayout, 2)
{
    RegisterChildCreator(&NewPane<PClubVisitPopupClubInfo>, SStaticID {kVisitClubPage});
    RegisterChildCreator(&NewPane<PClubVisitPopupMemberInfo>, SStaticID {kVisitMemberPage});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kVisitTabs});
}

int PClubVisitPopup::OnInitialUpdate()
{
    ClubSetText(GetChildByIndex(kVisitTitle), Localized(u"클럽방문"));
    if (auto* tabs = GetChild<CSelCtrl>(kVisitTabs))
        tabs->SelectItem(kVisitClubPage, 1, 1);
    return Base::OnInitialUpdate();
}

void PClubVisitPopup::SetClub(const SClubInfo& club)
{
    // Copied before the id is checked, so m_club mirrors the last record given, even one without a
    // usable id. OnUpdate checks the id again before it touches the buttons.
    CopyClubInfo(club, m_club);
    if (static_cast<std::int32_t>(club.clubId) > 0) {
        // The title is markup, so the name is escaped on its way in; tags typed into a club's name
        // show up as plain letters.
        ClubSetText(GetChildByIndex(kVisitTitle),
                    ClubFormat(u"클럽방문  <img>club\\new\\club_record_title.tga</img>  <font height=13>%s</font>",
                               EscapeMarkupText(ToU16String(club.name))));
        if (auto* page = GetChild<PClubVisitPopupClubInfo>(kVisitClubPage))
            page->SetClub(club);
        if (auto* members = GetChild<PClubVisitPopupMemberInfo>(kVisitMemberPage))
            members->SetClubId(club.clubId);
        // Asked after both pages know the id, since their handlers pass over answers while it is
        // unset.
        CClubManager_Client& m = ClubModel();
        m.RequestClubInfo(club.clubId);
        m.RequestLeagueRecord(club.clubId);
        m.RequestLeagueRanking(club.clubId);
        LogInfo("[PClubVisitPopup] club %u shown", club.clubId);
    }
    OnUpdate();
}

void PClubVisitPopup::RequestVisitedClub(std::uint32_t clubId)
{
    CSendPacket out(kClubVisitRequest);
    out.WriteU32(clubId);
    SendPacket(out, 0, 0);
    LogInfo("[PClubVisitPopup] club %u asked (274)", clubId);
}

void PClubVisitPopup::OnUpdate()
{
    if (static_cast<std::int32_t>(m_club.clubId) <= 0)
        return;
    const CClubManager_Client& m = ClubModel();
    auto* tabs = GetChild<CSelCtrl>(kVisitTabs);
    // Without a tab control page 0 is assumed. OnPacket comes back here when the user's own club
    // info or a leave result arrives, as the grade may have changed.
    const int button = ClubRules::VisitButton(m.MyGrade(), m.MyClubId(), m_club.clubId, tabs ? tabs->GetCurSel() : 0);
    ClubShowChild(this, kVisitApply, button == 1);
    ClubShowChild(this, kVisitWithdraw, button == 2);
}

int PClubVisitPopup::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kVisitTabs))
        return Base::OnChildSelChanged(id, param);
    // The page index is the low byte of param; the higher bits are cut off.
    const int index = static_cast<int>(param & 0xFF);
    for (int i = kVisitClubPage; i <= kVisitMemberPage; ++i)
        ClubShowChild(this, i, i == index);
    UpdateAll();
    LogInfo("[PClubVisitPopup] page %d shown", index);
    return 0;
}

int PClubVisitPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const bool apply = CPaneID::IsDirect(id, kVisitApply), withdraw = CPaneID::IsDirect(id, kVisitWithdraw);
    if (!apply && !withdraw)
        return Base::OnChildBtnClicked(id, param);
    // Joining and cancelling are done by PClubAllClub, which is searched for from the root pane.
    // If it is not there, the click is taken without effect.
    CPane* root = CPaneMan::PublishedRoot();
    if (PClubAllClub* all = root ? FindPane<PClubAllClub>(root, false) : nullptr) {
        if (apply)
            all->RequestJoin(m_club.clubId);
        else
            all->CancelJoin(m_club.clubId);
    }
    return 1;
}

int PClubVisitPopup::OnClose()
{
    LogInfo("[PClubVisitPopup] closed");
    return Base::OnClose();
}

void PClubVisitPopup::Dissolved()
{
    ClubLobbyServices().tell(Localized(kDissolved));
    m_closed = true;
    LogInfo("[PClubVisitPopup] club %u dissolved: closed", m_club.clubId);
    // Holds a reference while Close() runs, which may let go of the last other one. Once this one
    // is released the popup may be gone, so after Dissolved() OnPacket uses nothing but its
    // locals.
    ZRef<CPane> self(this);
    Close();
}

int PClubVisitPopup::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    Base::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kClubMemberListMessage) {
        const std::uint32_t clubId = packet.ReadU32();
        // Only the visited club's removal closes the popup.
        if (packet.ReadU32() != 0 && clubId == m_club.clubId && clubId != 0)
            Dissolved();
    } else if (type == kMyClubInfoMessage || type == kClubLeaveResultMessage) {
        OnUpdate();
    } else if (type == kClubVisitReply) {
        // The club record follows the flag in both cases and is read in both, but a removed club's
        // record is not kept.
        const std::uint32_t removed = packet.ReadU32();
        SClubInfo club;
        ReadClubInfo(packet, club);
        if (removed != 0) {
            Dissolved();
        } else {
            SetClub(club);
        }
    }
    packet.SetReadPos(at);
    return 0;
}

PClubVisitPopup* ShowClubVisitPopup(std::uint32_t clubId)
{
    // Keeps the popup alive through Create() and the filling. The returned pointer owns nothing,
    // so a caller that looks at the popup after it may have closed takes its own ZRef.
    ZRef<PClubVisitPopup> popup = new PClubVisitPopup();
    if (!popup->Create()) {
        LogInfo("[PClubVisitPopup] missing");
        return nullptr;
    }
    if (const SClubInfo* club = ClubModel().FindClub(clubId))
        popup->SetClub(*club);
    else
        popup->RequestVisitedClub(clubId);
    return popup.get();
}
