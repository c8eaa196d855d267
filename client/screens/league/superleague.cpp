// The super-league invitation screen, its slot list and slots.
#include "client/screens/league/superleague.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/teamcrest.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/maketeam/selectteam.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"

#include <algorithm>

namespace {

// Builds and runs the invitation screen: a list pane with one header club and nineteen slots, and
// a club selector beside it. Slot contents are the only record of who is invited; AddInvite is the
// way the screen and the automatic fill put a club in, and Invited reads the slots back. On
// opening, the slots come from the kept list or from AutoFill. The action event demands a full
// list, writes it with the keep flag to the league context, and only then sends the request that
// the jump context's mode selects.
template <class C>
CPane* NewSlPane()
{
    return new C();
}

// Matches a child id against a path of child indexes, exactly or, with prefix set, by its leading
// part. A null id never matches. The id {2, 6, 0, 0} matches the path {2, 6} only as a prefix,
// because its length 4 differs from 2.
bool SlPath(CPaneID* id, std::initializer_list<int> path, bool prefix = false)
{
    const int length = id ? CPaneID::Length(id) : 0;
    if (!id || length < static_cast<int>(path.size()) || (!prefix && length != static_cast<int>(path.size())))
        return false;
    int i = 0;
    for (int v : path)
        if (CPaneID::GetIndex(id, i++) != v)
            return false;
    return true;
}

// The league, club record and country text of a club for the header and
// the slots; false without the club's record.
struct SSlClub {
    OBTeam const* team = nullptr;
    OBLeague const* league = nullptr;
    std::u16string country, leagueName;
};
bool DescribeClub(std::int32_t club, SSlClub& out)
{
    COBPermanentData const* data = COBPermanentData::Published();
    // The reset comes first, so a reused struct never carries the previous club's league or
    // country into a failed lookup.
    out = SSlClub {};
    out.team = data ? data->FindTeam(club) : nullptr;
    if (!out.team)
        return false;
    // A team record was found, so data is not null from here on. League 0 means no league holds
    // the club; the function still returns true then, with league null and both texts empty.
    const std::int32_t leagueId = data->FindLeagueOfTeam(club);
    out.league = leagueId ? data->FindLeague(leagueId) : nullptr;
    if (out.league) {
        out.leagueName = ToU16String(out.league->name);
        OBCountry const* country = data->FindCountry(out.league->valueD);
        // A league without a country record shows its own name as the country.
        out.country = country ? ToU16String(country->name) : out.leagueName;
    }
    return true;
}

void SetTextAndTip(CPane* pane, std::u16string const& text, std::u16string const& tip)
{
    SetPaneText(pane, text);
    if (pane)
        pane->SetTooltipText(tip);
}

void SetCrest(CPane* image, std::int32_t club)
{
    if (image)
        image->SetBkImage(club ? ToU16String(GetTeamCrestImagePath(club, 0, COBPermanentData::Published())) : u"", 0,
                          0);
}

CPane* NewInvite()
{
    ZRef<PSuperLeagueInvite> pane = new PSuperLeagueInvite();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[PSuperLeagueInvite] shown");
    return pane.get();
}

} // namespace

// The league and the club fall back independently: a jump context with a team but league 0 still
// yields the league of the user's own club. The result is 0 when there is no published data to
// search.
std::int32_t SuperLeagueInviteLeague()
{
    if (const std::int32_t l = CLeagueJumpContext::GetInstance()->league)
        return l;
    COBPermanentData const* data = COBPermanentData::Published();
    return data ? data->FindLeagueOfTeam(LobbyHost().TeamId()) : 0;
}

std::int32_t SuperLeagueInviteClub()
{
    if (const std::uint32_t t = CLeagueJumpContext::GetInstance()->team)
        return static_cast<std::int32_t>(t);
    return LobbyHost().TeamId();
}

// ------------------------------------------------------------------ slot

int PSuperLeagueTeamListItem::SetTeam(std::int32_t team)
{
    // A club without a record empties the slot instead of leaving the former club in it, so
    // callers can treat 0 as a slot that is still free.
    SSlClub c;
    if (!DescribeClub(team, c)) {
        Clear();
        return 0;
    }
    SetTextAndTip(GetChildByIndex(kCountry), c.country, c.leagueName);
    const std::u16string name = ToU16String(c.team->name);
    if (CPane* slot = GetChildByIndex(kSlot))
        slot->SetTooltipText(c.leagueName + u"\n" + name);
    SetCrest(GetChildByIndex(kCrest), team);
    SetPaneText(GetChildByIndex(kStrength), LobbyFormat(u"%d", GetTeamStatTotal(team, true)));
    SetTextAndTip(GetChildByIndex(kName), name, name);
    // This number alone decides whether the slot counts as taken; AddInvite and Invited look at it
    // and not at the texts.
    m_nTeam = team;
    Show(1, 0);
    return 1;
}

// Frees the slot and hides it. The other slots do not move up, so a removal in the middle leaves a
// gap, which the next AddInvite fills first.
void PSuperLeagueTeamListItem::Clear()
{
    m_nTeam = 0;
    for (int c : {kCountry, kStrength, kName})
        SetTextAndTip(GetChildByIndex(c), u"", u"");
    if (CPane* slot = GetChildByIndex(kSlot))
        slot->SetTooltipText(u"");
    SetCrest(GetChildByIndex(kCrest), 0);
    Show(0, 0);
}

int PSuperLeagueTeamListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (SlPath(id, {kRemove})) {
        // Logged before Clear, which sets m_nTeam to 0.
        LogInfo("[PSuperLeagueTeamListItem] club %d removed", static_cast<int>(m_nTeam));
        Clear();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PSuperLeagueTeamListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    if (SlPath(id, {kSlot})) {
        Clear();
        return 1;
    }
    return CInrCtrl::OnChildDblClicked(id, param);
}

// ------------------------------------------------------------------ slot list

PSuperLeagueTeamList::PSuperLeagueTeamList()
{
    // Indexes 4 to 22 give 19 slots, which must equal kSuperLeagueInvites: with fewer, the action
    // could never find enough clubs. Registering the slot class here is also what lets the cast in
    // Slot succeed.
    for (int i = kFirstSlot; i <= kLastSlot; ++i)
        RegisterChildCreator(&NewSlPane<PSuperLeagueTeamListItem>, SStaticID {i});
}

PSuperLeagueTeamListItem* PSuperLeagueTeamList::Slot(int index)
{
    return dynamic_cast<PSuperLeagueTeamListItem*>(GetChildByIndex(index));
}

int PSuperLeagueTeamList::OnInitialUpdate()
{
    // The header follows the same club that AddInvite refuses, so the club shown on top cannot
    // also sit in a slot.
    const std::int32_t club = SuperLeagueInviteClub();
    SSlClub c;
    if (DescribeClub(club, c)) {
        // A club no league holds keeps the country text empty.
        SetTextAndTip(GetChildByIndex(kCountry), c.country, c.leagueName);
        SetCrest(GetChildByIndex(kCrest), club);
        SetPaneText(GetChildByIndex(kStrength), LobbyFormat(u"%d", GetTeamStatTotal(club, true)));
        const std::u16string name = ToU16String(c.team->name);
        SetTextAndTip(GetChildByIndex(kName), name, name);
    }
    return CInrCtrl::OnInitialUpdate();
}

int PSuperLeagueTeamList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (SlPath(id, {kAutoFill})) {
        AutoFill();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PSuperLeagueTeamList::AddInvite(std::int32_t team)
{
    // The user's own club (the jump context's, else the user's) is never
    // invited.
    if (team == 0 || team == SuperLeagueInviteClub())
        return 0;
    PSuperLeagueTeamListItem* empty = nullptr;
    // The search goes through all slots even after a free one is found, since the club may sit
    // behind a gap. With slot 4 taken, slot 5 free and the club already in slot 6, slot 5 is
    // remembered but slot 6 ends the call with 0.
    for (int i = kFirstSlot; i <= kLastSlot; ++i) {
        PSuperLeagueTeamListItem* s = Slot(i);
        if (!s)
            continue;
        if (s->Team() == team)
            return 0;
        if (!empty && s->Team() == 0)
            empty = s;
    }
    // SetTeam returns 0 for a club without a record, so the slot stays free for the next club.
    return empty ? empty->SetTeam(team) : 0;
}

// Replaces the whole list: clubs of the invitation's league first, then random clubs of other
// leagues. Whatever the user had picked is lost.
void PSuperLeagueTeamList::AutoFill()
{
    const std::int32_t league = SuperLeagueInviteLeague();
    const std::int32_t own = SuperLeagueInviteClub();
    // Emptied before the data check, so without published data the list ends up empty rather than
    // unchanged.
    for (int i = kFirstSlot; i <= kLastSlot; ++i)
        if (PSuperLeagueTeamListItem* s = Slot(i))
            s->Clear();
    COBPermanentData const* data = COBPermanentData::Published();
    if (!data)
        return;
    std::vector<std::int32_t> candidates;
    // Keeps a club from becoming a candidate twice when more than one league lists it.
    auto held = [&candidates](std::int32_t t) {
        return std::find(candidates.begin(), candidates.end(), t) != candidates.end();
    };
    // Walks from the last club to the first. For clubs 73001 to 73011 with 73001 as the own club,
    // this gives 73011 down to 73002, ten candidates. A large league is not cut off here; once the
    // slots are full, AddInvite turns the rest away.
    if (OBLeague const* l = data->FindLeague(league))
        for (int i = l->teams.GetCount(); i-- > 0;)
            if (l->teams[i] != own && !held(l->teams[i]))
                candidates.push_back(l->teams[i]);
    // Clubs of the other leagues drawn at random until there are 20
    // candidates. The pool is drawn without putting back, so the draw ends
    // when fewer clubs qualify.
    std::vector<std::int32_t> pool;
    for (auto const& entry : data->m_leagues) {
        // The invitation's league has been handled above, and the super league's clubs are not
        // drawn. When the super league is itself the invitation's league, its clubs have already
        // come in as candidates.
        if (entry.key == league || entry.key == kSuperLeagueId)
            continue;
        for (std::int32_t t : entry.value.teams)
            if (t != own && !held(t) && std::find(pool.begin(), pool.end(), t) == pool.end())
                pool.push_back(t);
    }
    // Sorting makes the draw depend only on which clubs qualify and on the random state, not on
    // the order in which the league map is walked.
    std::sort(pool.begin(), pool.end());
    // The limit is one more than the 19 slots, so one candidate is spare and can take the place of
    // a club without a record. Ten clubs of the own league leave ten to draw, of which nine get a
    // slot if every club has a record.
    while (candidates.size() < static_cast<std::size_t>(kSuperLeagueInvites + 1) && !pool.empty()) {
        const std::size_t k = static_cast<std::size_t>(RandomInRange(static_cast<std::uint32_t>(pool.size()), 0));
        candidates.push_back(pool[k]);
        // Erasing the drawn club prevents a repeat and ends the loop when the pool runs out.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    }
    for (std::int32_t t : candidates)
        AddInvite(t);
    // Read back from the slots, so the log counts the clubs that were accepted, not the
    // candidates.
    const std::vector<std::int32_t> filled = Invited();
    LogInfo("[PSuperLeagueTeamList] %zu clubs filled automatically, first %d", filled.size(),
            filled.empty() ? 0 : static_cast<int>(filled.front()));
}

// Free slots are skipped, so a position in the result is not a slot index. Storing and reloading a
// list therefore closes its gaps.
std::vector<std::int32_t> PSuperLeagueTeamList::Invited()
{
    std::vector<std::int32_t> out;
    for (int i = kFirstSlot; i <= kLastSlot; ++i)
        if (PSuperLeagueTeamListItem* s = Slot(i); s && s->Team())
            out.push_back(s->Team());
    return out;
}

// A layout without the check button counts as not keeping the list.
bool PSuperLeagueTeamList::Keep()
{
    auto* b = dynamic_cast<CBtnCtrl*>(GetChildByIndex(kKeep));
    return b && b->GetCheck() != 0;
}

void PSuperLeagueTeamList::SetKeep(bool keep)
{
    if (auto* b = dynamic_cast<CBtnCtrl*>(GetChildByIndex(kKeep)))
        b->SetCheck(keep ? 1 : 0, 0);
}

// ------------------------------------------------------------------ screen

PSuperLeagueInvite::PSuperLeagueInvite()
    : CPartedPane(kSuperLeagueInviteLayout, SCREEN_SHOWS_MAIN_BAR, 5, 1)
{
    RegisterChildCreator(&NewSlPane<PSuperLeagueTeamList>, SStaticID {kTeamList});
    RegisterChildCreator(&NewSlPane<PSelectTeam>, SStaticID {kChooser});
}

PSuperLeagueTeamList* PSuperLeagueInvite::TeamList()
{
    return dynamic_cast<PSuperLeagueTeamList*>(GetChildByIndex(kTeamList));
}

PSelectTeam* PSuperLeagueInvite::Chooser() { return GetChild<PSelectTeam>(kChooser); }

int PSuperLeagueInvite::OnInitialUpdate()
{
    // The selector fills its league box in its own initial update, after
    // this one, and then picks the league asked for here.
    if (PSelectTeam* chooser = Chooser()) {
        chooser->SelectRecord(-1, 0);
        chooser->SelectLeague(SuperLeagueInviteLeague(), 1);
        chooser->SelectRecord(-1, 0);
    }
    std::vector<std::uint32_t> stored;
    std::uint8_t keep = 0;
    LobbyHost().SpecialTeamList(stored, keep);
    // Without the keep flag the stored clubs are dropped, which leads to the automatic fill below.
    // A kept but empty list is filled too, while its check button stays set.
    if (keep == 0)
        stored.clear();
    if (PSuperLeagueTeamList* list = TeamList()) {
        // Old clubs must go first, or AddInvite would reject them as duplicates and find fewer
        // free slots.
        for (int i = PSuperLeagueTeamList::kFirstSlot; i <= PSuperLeagueTeamList::kLastSlot; ++i)
            if (PSuperLeagueTeamListItem* s = list->Slot(i))
                s->Clear();
        // Stored clubs pass the same rules as manual ones: 73020, 99999, 73020, 73021 with no
        // record for 99999 becomes 73020, 73021. A short kept list is not topped up.
        if (stored.empty())
            list->AutoFill();
        else
            for (std::uint32_t t : stored)
                list->AddInvite(static_cast<std::int32_t>(t));
        list->SetKeep(keep != 0);
    }
    return CPartedPane::OnInitialUpdate();
}

void PSuperLeagueInvite::ChooseLeague(std::int32_t league)
{
    if (PSelectTeam* chooser = Chooser())
        chooser->SelectLeague(league, 1);
}

void PSuperLeagueInvite::ChooseClubRow(int row)
{
    if (PSelectTeam* chooser = Chooser())
        chooser->SelectRecord(row, 1);
}

// Shared by the invite button and the double click. Having no selector or no selected club ends it
// quietly; AddInvite decides the rest.
void PSuperLeagueInvite::InviteChosen()
{
    PSelectTeam* chooser = Chooser();
    const std::uint32_t club = chooser ? chooser->SelectedTeam() : 0;
    if (club == 0)
        return;
    if (PSuperLeagueTeamList* list = TeamList()) {
        const int added = list->AddInvite(static_cast<std::int32_t>(club));
        LogInfo("[PSuperLeagueInvite] club %u %s", club, added ? "invited" : "not invited");
    }
}

int PSuperLeagueInvite::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (SlPath(id, {kInviteButton})) {
        InviteChosen();
        return 1;
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

int PSuperLeagueInvite::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    // A double click on a row of the selector's club list.
    if (SlPath(id, {kChooser, kChooserClubs}, true)) {
        // Invites the club the selector reports as selected; the row indexes at the end of the id
        // are not read. The selection must therefore already be on the clicked row.
        InviteChosen();
        return 1;
    }
    return CPartedPane::OnChildDblClicked(id, param);
}

int PSuperLeagueInvite::OnAppEvent2050(std::uint32_t)
{
    PSuperLeagueTeamList* list = TeamList();
    const std::vector<std::int32_t> invited = list ? list->Invited() : std::vector<std::int32_t> {};
    // Returns before anything is stored or sent, so the league context keeps its former list and
    // the user can go on inviting.
    if (invited.size() != static_cast<std::size_t>(kSuperLeagueInvites)) {
        LogInfo("[PSuperLeagueInvite] %zu clubs invited: too few", invited.size());
        LobbyHost().ShowMessage(LobbyText(kSuperLeagueTooFewText), 1);
        return 1;
    }
    if (std::shared_ptr<COBLeagueContext> context = GetMyLeagueContext()) {
        // The list is replaced, not extended, and this happens before the switch below because the
        // join and team change requests carry the stored clubs and keep flag at their end.
        context->m_feature34List.RemoveAll();
        for (std::int32_t t : invited)
            context->m_feature34List.Add(static_cast<std::uint32_t>(t));
        context->m_feature34Flag = list->Keep() ? 1 : 0;
    }
    CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
    // The season's end brings the user here for a new super league: the
    // next season's request goes from the league screen.
    const int mode = jump.superLeague ? 1 : jump.followUp;
    LogInfo("[PSuperLeagueInvite] %zu clubs invited, keep %d, mode %d", invited.size(), list->Keep() ? 1 : 0, mode);
    switch (mode) {
    case 1:
        // The flag is used up here, so a later action follows followUp again. While it is set it
        // outranks followUp: with followUp 2, the mode is still 1.
        jump.superLeague = false;
        // The request is given the league screen's pane instead of this one, since the switch
        // changes the main screen. If no pane comes back, no request goes out.
        if (CPane* league = SwitchToMainScreen(EMainScreen::LeaguePlay))
            jump.SendNextSeasonRequest(league);
        break;
    case 2: jump.SendChangeTeamRequest(this); break;
    default: jump.SendJoinRequest(this); break;
    }
    return 1;
}

CPane* SwitchToSuperLeagueInvite()
{
    return SwitchMainScreen(&IsPaneOfClass<PSuperLeagueInvite>, &NewInvite);
}

void RegisterSuperLeagueScreens()
{
    // Both names open the same screen, and the contents of the dialog request are ignored.
    for (char const* name : {"PSuperLeagueInvite", "super league invitation"})
        RegisterDialogOpener(name, [](SDialogRequest const&) { SwitchToSuperLeagueInvite(); });
    RegisterPaneFinder("superleagueinvite",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PSuperLeagueInvite>(0, true); });
}
