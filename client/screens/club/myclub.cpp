// The my-club panel and its member tab.
#include "client/screens/club/myclub.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/freedata.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/clubmanager.h"
#include "client/screens/club/clubgrade.h"
#include "client/screens/club/clubinfo.h"
#include "client/screens/club/clubleague.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubtour.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/controls/selctrl.h"

#include <algorithm>

using namespace Club;

namespace {

// Picks the tab the my-club panel opens on, shows one tab at a time, keeps the member rows in step
// with the club model and runs two balloons on timers. The rows are display copies: ClubMemberRows
// selects and orders the model's members, UpdateClubMemberRow works out the derived columns, and
// Refresh decides between updating rows in place and building them anew. A balloon run goes from
// PopIn through a countdown in Blink to PopOut, which merges what was shown into the user's seen
// record and sends it if it changed. ClubRules holds the decisions as functions on plain values,
// without panes.
constexpr int kRefreshMembers = 100;

int WinRate(const SClubMemberInfo& m)
{
    // wins is 64 bits wide and leads the sum, so neither the sum nor wins * 100 can overflow 32
    // bits.
    const std::uint64_t wins = m.values[1], games = wins + m.values[2] + m.values[3];
    // No games gives 0 instead of a division by zero. The rate is cut down: 2 wins in 3 games are
    // 66.
    return wins == 0 || games == 0 ? 0 : static_cast<int>(wins * 100 / games);
}

} // namespace

void UpdateClubMemberRow(SClubMemberInfo& row, const SClubMemberInfo& member, const SYSTEMTIME& now)
{
    // The assignment below overwrites the whole row, its number included, so the number is put
    // aside and restored.
    const std::int32_t place = row.row;
    row = member;
    row.row = place;
    row.gap = static_cast<std::uint32_t>(WinRate(member));
    row.screenTexts[0] = ClubMemberSortString(member.dates[1]).c_str();
    // Changes the row's copy only, not the model's record. With a clock of 17:12 the date becomes
    // 18:12, and the key below has to be made after this to carry it.
    if (member.online == 1) {
        row.dates[2] = now;
        AddSecondsToSystemTime(row.dates[2], 3600);
    }
    row.screenTexts[1] = ClubMemberSortString(row.dates[2]).c_str();
}

std::vector<SClubMemberInfo> ClubMemberRows(const CClubManager_Client& model, const SYSTEMTIME& now)
{
    // Pointers into the model, good only while its member table does not change; the rows made
    // below are copies and can outlive it.
    std::vector<const SClubMemberInfo*> members;
    for (auto& p : model.Members())
        if (p.value.Grade() != 0 && (p.value.State() == 1 || p.value.State() == 2))
            members.push_back(&p.value);
    // Stable, so members that compare equal keep the order in which the model lists them.
    std::stable_sort(members.begin(), members.end(),
                     [](const SClubMemberInfo* a, const SClubMemberInfo* b) { return CompareLeagueMembers(*a, *b) < 0; });
    std::vector<SClubMemberInfo> rows(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Set before the update, which keeps whatever number the row has.
        rows[i].row = static_cast<std::int32_t>(i + 1);
        UpdateClubMemberRow(rows[i], *members[i], now);
    }
    return rows;
}

PClubMyClubMemberInfo::PClubMyClubMemberInfo()
{
    RegisterChildCreator(&NewPane<PClubMyClubMemberInfoList>, SStaticID {kMyMembersList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kMyMembersPager});
}

bool PClubMyClubMemberInfo::Refresh()
{
    PClubMyClubMemberInfoList* list = List();
    if (!list)
        return false;
    const CClubManager_Client& m = ClubModel();
    const SYSTEMTIME now = ClubMemberListServices().serverTime();
    // Rests on CountActiveMembers counting the same members that ClubMemberRows selects. If the
    // two rules part, the numbers differ and each refresh rebuilds the list.
    bool rebuilt = list->ItemCount() != m.CountActiveMembers();
    if (!rebuilt) {
        // The same count: each row from the member with its user number; a
        // row whose member is gone means the set changed after all.
        for (int i = 0; i < list->ItemCount() && !rebuilt; ++i) {
            // Updating in place leaves the rows where they are, so the order the user sorted them
            // into survives. If a member turns out to be missing, the rows already updated are
            // thrown away with the others.
            SClubMemberInfo& row = *list->Items()[i];
            if (const SClubMemberInfo* member = m.FindMember(row.UserId()))
                UpdateClubMemberRow(row, *member, now);
            else
                rebuilt = true;
        }
    }
    if (rebuilt) {
        list->Items().RemoveAll();
        // A rebuild returns to the member order and numbers the rows from 1 again.
        for (const SClubMemberInfo& row : ClubMemberRows(m, now))
            list->AddItem(row);
        LogInfo("[PClubMyClubMemberInfo] %d members listed", list->ItemCount());
    }
    list->RefreshItems(1);
    return rebuilt;
}

int PClubMyClubMemberInfo::OnInitialUpdate()
{
    // Comes before the base's update, so the list already has its items when that runs.
    Refresh();
    return PClubMemberListHost::OnInitialUpdate();
}

int PClubMyClubMemberInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kMyMembersLeave)) {
        ClubModel().LeaveClub();
        return 1;
    }
    if (CPaneID::IsDirect(id, kMyMembersGradeInfo)) {
        ShowClubGradeInfoPopup();
        return 1;
    }
    // The remaining buttons, the sort headers among them, belong to the base.
    return PClubMemberListHost::OnChildBtnClicked(id, param);
}

int PClubMyClubMemberInfo::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    // A command with an id comes from a child. Without one it is a notice to refresh, and param
    // says what has changed.
    if (id)
        return PClubMemberListHost::OnChildMenuCommand(id, param);
    if (param == kRefreshMembers)
        Refresh();
    return 0;
}

PClubMyClub::PClubMyClub()
{
    RegisterChildCreator(&NewPane<PClubMyClubClubInfo>, SStaticID {kMyClubInfoTab});
    RegisterChildCreator(&NewPane<PClubMyClubLeague>, SStaticID {kMyClubLeagueTab});
    RegisterChildCreator(&NewPane<PClubMyClubMemberInfo>, SStaticID {kMyClubMembersTab});
    RegisterChildCreator(&NewPane<PClubMyClubLeagueTour>, SStaticID {kMyClubTourTab});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kMyClubTabs});
}

namespace ClubRules {

int OpeningTab(int remembered, std::int32_t& returnFlag, std::uint8_t& gameType)
{
    // A remembered tab wins and leaves both match values alone, so they can still decide a later
    // opening that has none.
    if (remembered >= 0 && remembered <= 3)
        return remembered;
    // The flag is used up here, but a game type of 6 stays: with flag 1 and type 6 this opening
    // goes to the league tab, and the next without a remembered tab to the tour.
    if (returnFlag != 0) {
        returnFlag = 0;
        return kMyClubLeagueTab;
    }
    // Turning 6 into 8 uses up the tour return in the same way.
    if (gameType == 6) {
        gameType = 8;
        return kMyClubTourTab;
    }
    return kMyClubInfoTab;
}

bool ShowsLeagueBalloon(const FreeData* seen, std::uint32_t clubId, bool leagueRunning)
{
    // The null test must come first, as the others read the record. A record of another club
    // counts as not seen: with one for club 7 and bits 2, club 7 still gets this balloon, and club
    // 8 gets it whatever the bits.
    return !seen || static_cast<std::uint32_t>(seen->m_nArg1) != clubId || (seen->arg2 & 1) == 0 || leagueRunning;
}

bool ShowsTourBalloon(const FreeData* seen, std::uint32_t clubId)
{
    return !seen || static_cast<std::uint32_t>(seen->m_nArg1) != clubId || (seen->arg2 & 2) == 0;
}

bool MarkBalloonsSeen(FreeData& seen, std::uint32_t clubId, bool league, bool tour)
{
    bool changed = false;
    // Bits kept from another club would hide balloons this club has not seen, so they go before
    // new ones are set. A record for club 7 with bits 3 becomes club 9 with bits 2 when only the
    // tour's was shown.
    if (static_cast<std::uint32_t>(seen.m_nArg1) != clubId) {
        seen.arg2 = 0;
        seen.m_nArg1 = static_cast<std::int32_t>(clubId);
        changed = true;
    }
    for (auto [shown, bit] : {std::pair<bool, int> {league, 1}, std::pair<bool, int> {tour, 2}}) {
        // Only a bit that is new counts as a change; PopOut relies on this to send nothing for
        // balloons already seen.
        if (shown && (seen.arg2 & bit) == 0) {
            seen.arg2 |= bit;
            changed = true;
        }
    }
    return changed;
}

} // namespace ClubRules

int PClubMyClub::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    int returnFlag = ClubLobbyServices().clubLeagueReturn();
    std::uint8_t gameType = ClubLobbyServices().gameType();
    // OpeningTab writes through its references, so the values before it are kept to tell whether
    // there is anything to hand back.
    const int returnBefore = returnFlag, typeBefore = gameType;
    const int tab = ClubRules::OpeningTab(m_tab, returnFlag, gameType);
    if (returnFlag != returnBefore || gameType != typeBefore)
        ClubLobbyServices().clearMatchReturn(returnFlag, gameType);
    if (auto* tabs = GetChild<CSelCtrl>(kMyClubTabs))
        tabs->SelectItem(tab, 1, 0);
    // Set only after the selection above: a tab change reported before this point shows its tab
    // but is not remembered as the user's choice.
    m_ready = true;
    ClubShowChild(this, kMyClubLeagueBalloon, false);
    ClubShowChild(this, kMyClubTourBalloon, false);
    RestartBannerTimers();
    return r;
}

void PClubMyClub::RestartBannerTimers()
{
    // All three go, whichever step the sequence had reached, so that two runs cannot overlap.
    for (std::int32_t t : {kBalloonPopIn, kBalloonPopOut, kBalloonBlink})
        KillTimer(t);
    SetTimer(kBalloonPopIn, 0, 0);
}

void PClubMyClub::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kBalloonPopIn)
        PopIn();
    else if (id == kBalloonBlink)
        Blink();
    else if (id == kBalloonPopOut)
        PopOut();
    else
        CInrCtrl::OnTimer(id, value);
}

void PClubMyClub::PopIn()
{
    // The step runs once for each start; a timer left alive would fire again.
    KillTimer(kBalloonPopIn);
    m_leagueShown = m_tourShown = false;
    ClubShowChild(this, kMyClubLeagueBalloon, false);
    ClubShowChild(this, kMyClubTourBalloon, false);
    CClubManager_Client& m = ClubModel();
    // On a hidden panel nothing is shown and no blink timer is set, so the run ends here until the
    // timers are restarted.
    if (IsVisible()) {
        const std::uint32_t club = m.MyClubId();
        const FreeData* seen = ClubLobbyServices().findFreeData(kClubBalloonFreeData);
        // The slot has to hold this club's league before its status means anything for the
        // balloon.
        const bool running = m.League(0).ClubId() == club && m.League(0).Stage() != -1 &&
                             GetLeagueStatus(m.League(0), ClubLobbyServices().serverTime()) == 1;
        const bool league = ClubRules::ShowsLeagueBalloon(seen, club, running);
        bool tour = ClubRules::ShowsTourBalloon(seen, club);
        std::u16string tourText = Localized(u"리그 투어에 참가하여 클럽 멤버들과 함께 세계 정복에 도전해 보세요!");
        const SClubMemberInfo* me = m.FindMember(ClubLobbyServices().ownUser());
        const std::int32_t target = m.Room().TargetLeague();
        // A conquest shows the tour balloon even when the record says it was seen. It needs the
        // user's own member record with a grade, and either a tour stamp other than the target
        // league or the notice flag.
        if (me && me->Grade() > 0 &&
            (static_cast<std::int32_t>(me->TourStamp()) != target || m.ConquestNoticeSent())) {
            tour = true;
            // Without a league name the general invitation stays. The name goes into text that is
            // read as markup, so it is escaped to show literally.
            if (const std::u16string name = ClubLobbyServices().leagueName(target); !name.empty())
                tourText = ClubFormat(u"리그 투어에서 %s을(를) 정복하였습니다.", EscapeMarkupText(name));
        }
        if (CPane* b = GetChildByIndex(kMyClubLeagueBalloon); b && league) {
            ClubSetText(b, Localized(u"클럽 리그에 참가하여 클럽 최강자에 도전해 보세요!"));
            b->Show(1, 1);
        }
        if (CPane* b = GetChildByIndex(kMyClubTourBalloon); b && tour) {
            ClubSetText(b, tourText);
            b->Show(1, 1);
        }
        // Counts a balloon as shown only if the layout has its pane; otherwise PopOut would mark
        // as seen something that never appeared.
        m_leagueShown = league && GetChildByIndex(kMyClubLeagueBalloon);
        m_tourShown = tour && GetChildByIndex(kMyClubTourBalloon);
        if (league || tour) {
            m_blinks = kBalloonBlinks;
            // The first blink comes after 500 ms and the other five at 1000 ms each, so PopOut
            // follows about 6.5 s after this.
            SetTimer(kBalloonBlink, 500, 0);
        }
        LogInfo("[PClubMyClub] balloons: league %d, tour %d", league ? 1 : 0, tour ? 1 : 0);
    }
    // The flag is used up by this pass even when the panel was hidden.
    m.SetConquestNoticeSent(false);
}

void PClubMyClub::Blink()
{
    KillTimer(kBalloonBlink);
    // The balloons dim on even counts and light up on odd ones; their
    // colour steps are not drawn here, the sequence keeps its pace.
    const int was = m_blinks--;
    // was is the count before the decrement: the six calls see 6 down to 1, and the one that sees
    // 1 hands over to PopOut, with m_blinks then at 0.
    SetTimer(was == 1 ? kBalloonPopOut : kBalloonBlink, 1000, 0);
}

void PClubMyClub::PopOut()
{
    KillTimer(kBalloonPopOut);
    SClubLobbyServices& s = ClubLobbyServices();
    FreeData seen;
    // Works on a copy, so the held record stays as it is until the changed one is stored below.
    if (const FreeData* held = s.findFreeData(kClubBalloonFreeData))
        seen = *held;
    else
        seen.id = kClubBalloonFreeData;
    ClubShowChild(this, kMyClubLeagueBalloon, false);
    ClubShowChild(this, kMyClubTourBalloon, false);
    // Copied before they are cleared; once cleared, another PopOut without a PopIn before it has
    // no balloon to mark.
    const bool leagueShown = m_leagueShown, tourShown = m_tourShown;
    m_leagueShown = m_tourShown = false;
    if (ClubRules::MarkBalloonsSeen(seen, ClubModel().MyClubId(), leagueShown, tourShown)) {
        ClubStoreAndSendFreeData(this, seen);
        LogInfo("[PClubMyClub] balloons seen for club %d: %d (284)", seen.m_nArg1, seen.arg2);
    }
}

int PClubMyClub::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kMyClubTabs))
        return CInrCtrl::OnChildSelChanged(id, param);
    // Only the low byte of param is the tab's index.
    const int index = static_cast<int>(param & 0xFF);
    if (m_ready)
        m_tab = index;
    // kMyClubTabs is the tab list's own id, 4, and also the number of tabs, whose ids are 0 to 3.
    // A new tab would have to keep that true here and in OnChildMenuCommand.
    for (int i = 0; i < kMyClubTabs; ++i)
        ClubShowChild(this, i, i == index);
    PClubMyClubMemberInfo* members = Members();
    if (index == kMyClubMembersTab && members) {
        members->UpdateAll();
        LogInfo("[PClubMyClub] tab 1 shown: %d members", members->List() ? members->List()->ItemCount() : 0);
    } else {
        LogInfo("[PClubMyClub] tab %d shown", index);
    }
    // The league tab's result and notices wait for the tab on screen: now
    // it is.
    if (index == kMyClubLeagueTab)
        if (auto* league = GetChild<PClubMyClubLeague>(kMyClubLeagueTab))
            league->UpdateAll();
    // The tour's parts follow the club's record as the tab shows, and its
    // information greets the user unless he ticked it off.
    if (index == kMyClubTourTab)
        if (auto* tour = GetChild<PClubMyClubLeagueTour>(kMyClubTourTab)) {
            tour->UpdateAll();
            ShowTourInfoOnEntry(CPaneMan::PublishedRoot());
        }
    return 0;
}

int PClubMyClub::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildMenuCommand(id, param);
    // The notice goes to all four tabs, hidden ones too, and each picks out by its number what
    // concerns it.
    for (int i = 0; i < kMyClubTabs; ++i)
        DeliverClubRefresh(GetChildByIndex(i), static_cast<int>(param));
    return 0;
}
