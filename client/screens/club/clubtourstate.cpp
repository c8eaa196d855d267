// The club's league tour state pane and the tour rooms' quick join.
#include "client/screens/club/clubtourstate.h"

#include "client/core/app/log.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/static/moderecords.h"
#include "client/net/packet.h"
#include "client/screens/club/clubleaguepanes.h"
#include "client/screens/club/clublobby.h"
#include "client/ui/controls/fontctrl.h"
#include "client/core/app/clientapp.h"

namespace {

constexpr char16_t kTourMembersOnly[] = u"리그투어에는 클럽 멤버만 참가할 수 있습니다.";
constexpr char16_t kTourNoRoom[] = u"바로입장 가능한 방이 없습니다.";
// Has to equal the number of names QuickJoinEntries returns: QuickJoinKind turns down an index
// from this value on, so a fifth name alone would act like a dismissed menu.
constexpr int kTourQuickJoinEntries = 4;

// Children in the value colour and in the label colour.
constexpr int kTourStateValueChildren[] = {0, kTourStateLeague, kTourStateShare, kTourStateScore, kTourStateRecord};
constexpr int kTourStateLabelChildren[] = {1, 2, 3, 4};

// A missing child and a child that is not a font control both come out of the cast as null and are
// passed over.
void TourStateColour(CPane* pane, std::uint32_t colour)
{
    if (auto* t = dynamic_cast<CFontCtrl*>(pane))
        t->SetFontColor(colour);
}

} // namespace

namespace ClubTour {

std::vector<std::u16string> QuickJoinEntries()
{
    return {Localized(u"전체 경기"), Localized(u"2인 경기"), Localized(u"3인 경기"), Localized(u"4인 경기")};
}

int QuickJoinKind(int entry)
{
    // Catches the negative index of a dismissed menu as well as one past the last entry. Valid
    // entries give kinds of 2 and up, so QuickJoin can tell the two apart by the sign alone.
    if (entry < 0 || entry >= kTourQuickJoinEntries)
        return -1;
    return entry == 0 ? CClubManager_Client::kAnyRoomKind : entry + 1;
}

bool QuickJoin(CPane* anchor)
{
    SClubLobbyServices& s = ClubLobbyServices();
    // Checked before the menu, so a squad that is not ready is never offered a size.
    if (!s.tourSquadReady(anchor))
        return false;
    const std::vector<std::u16string> entries = QuickJoinEntries();
    LogInfo("[ClubTour] quick join menu: %zu entries", entries.size());
    const int kind = QuickJoinKind(s.popupMenu(anchor, entries));
    if (kind < 0) {
        LogInfo("[ClubTour] quick join menu dismissed");
        return false;
    }
    CClubManager_Client& m = ClubModel();
    // Looked up after the menu has closed, so the choice is matched against the rooms the model
    // holds by then, not those it held when the menu opened.
    const Club::SClubLeagueTourRoom* room = m.FindLeagueTourRoom(kind);
    if (!room) {
        LogInfo("[ClubTour] quick join: no room of kind %d", kind);
        s.tell(Localized(kTourNoRoom));
        return false;
    }
    LogInfo("[ClubTour] quick join: room %u (kind %d)", room->number, kind);
    // True tells the caller that entering was started; its outcome is not looked at here.
    m.EnterLeagueTourRoom(*room);
    return true;
}

const OBClubLeagueTour* StageOf(std::int32_t league) { return ClubLobbyServices().tourStage(league); }

} // namespace ClubTour

void PClubLeagueTourState::SetTour(bool member, const Club::SClubRoomInfo& tour)
{
    m_member = member;
    m_tour = tour;
    // Started once: a later SetTour (every refresh of the host) must not
    // push the next poll back.
    if (m_member && !m_polling) {
        // Stays set for the life of the pane. If a later SetTour makes it a visitor's pane the
        // timer runs on, and OnTimer's member test keeps it quiet.
        m_polling = true;
        SetTimer(kClubTourStateTimer, kClubTourStatePollMs, 0);
    }
    // Comes last because OnUpdate reads both m_member and m_tour.
    OnUpdate();
}

void PClubLeagueTourState::SetSkinColours(int skin)
{
    const ClubLeague::SSkinColours c = ClubLeague::SkinColours(skin);
    for (int child : kTourStateValueChildren)
        TourStateColour(GetChildByIndex(child), c.value);
    for (int child : kTourStateLabelChildren)
        TourStateColour(GetChildByIndex(child), c.label);
    OnUpdate();
}

void PClubLeagueTourState::OnUpdate()
{
    // The stage supplies the target score below. Without one, the texts and the button keep their
    // last state.
    const OBClubLeagueTour* stage = ClubTour::StageOf(m_tour.CurrentLeague());
    if (!stage)
        return;
    ClubSetText(GetChildByIndex(kTourStateLeague), ClubLobbyServices().leagueName(m_tour.CurrentLeague()));
    const std::uint32_t score = static_cast<std::uint32_t>(m_tour.LeaguePoints());
    if (m_member) {
        const std::uint32_t mine = ClubModel().GetMyTourPoints();
        ClubSetText(GetChildByIndex(kTourStateShare),
                    ClubFormat(u"%d (%d%%기여)", static_cast<int>(mine), static_cast<int>(ClubLeague::TourContribution(mine, score))));
    } else {
        // Clears the share that an earlier SetTour for a member may have left.
        ClubSetText(GetChildByIndex(kTourStateShare), u"");
    }
    ClubShowChild(this, kTourStateQuickJoin, m_member);
    ClubSetText(GetChildByIndex(kTourStateScore), ClubFormat(u"%d/%d", m_tour.LeaguePoints(), stage->valueC));
    // A translated pattern must keep three integer fields in the order wins, draws, losses.
    ClubSetText(GetChildByIndex(kTourStateRecord),
                ToU16String(ZXStringW::Formatted(Localized(u"%d승 %d무 %d패").c_str(), static_cast<int>(m_tour.Wins()),
                                                 static_cast<int>(m_tour.Draws()),
                                                 static_cast<int>(m_tour.Losses()))));
}

void PClubLeagueTourState::OnTimer(std::int32_t id, std::uint32_t value)
{
    // Timers of other ids belong to the base class and must still reach it.
    if (id != kClubTourStateTimer) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    // The first expiry asks even for a hidden pane; a visitor never asks.
    if (m_member && (m_firstPoll || IsVisible())) {
        // Cleared only when a request goes out. A pane that is a visitor's at its first expiry
        // keeps the flag, and if it turns into a member's, its next expiry asks even while hidden.
        m_firstPoll = false;
        SendPacket(CSendPacket(kClubTourRoomsRequest), 0, 0);
        LogInfo("[PClubLeagueTourState] tour rooms asked (272)");
    }
}

int PClubLeagueTourState::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kTourStateQuickJoin))
        return CInrCtrl::OnChildBtnClicked(id, param);
    // OnUpdate hides the button from visitors, but a click can still be delivered here, so
    // membership is tested again.
    if (!m_member)
        ClubLobbyServices().tell(Localized(kTourMembersOnly));
    else
        ClubTour::QuickJoin(GetChildByIndex(kTourStateQuickJoin));
    // The click counts as handled whether or not a room was entered; QuickJoin's result is
    // dropped.
    return 1;
}
