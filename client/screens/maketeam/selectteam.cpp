// The team selector of the make-team screen.
#include "client/screens/maketeam/selectteam.h"

#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/lobbytext.h"
#include "client/screens/maketeam/maketeam.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <string>

namespace {

// Fills a league box and, for the league picked in it, a sortable list of teams with their
// required points, names and stat totals. The panel's first update fills the box and selects a
// usable entry; a selection change then rebuilds the list, and each row draws itself from its
// item. The league last filled is remembered so that picking it again does not rebuild the list.
// Affordability only greys a team's name here; it does not keep the team out of the list.
std::u16string Number(int v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::int32_t UserTeamPoints() { return static_cast<std::int32_t>(LobbyHost().TeamPoints()); }

} // namespace

SSortKey GetSortKey(const STeamItem& item, int column)
{
    switch (column) {
    case PSelectTeam::kPointsHeader: return SSortKey(item.teamLevel);
    case PSelectTeam::kNameHeader: return SSortKey(item.name);
    case PSelectTeam::kStatHeader: return SSortKey(item.statTotal);
    default: return SSortKey(ZXStringW());
    }
}

std::u16string TeamStatTotalText(int total)
{
    // 13999 is shown as plain digits and 14000 is wrapped in the red font tag, so the pane that
    // shows it has to understand markup.
    return total >= PTeamListItem::kRedStatTotal ? LobbyFormat(u"<font color='red'>%d</font>", total) : Number(total);
}

bool IsTeamAffordable(std::int32_t required)
{
    if (UserTeamPoints() >= required)
        return true;
    // With too few points, a user who has a team still passes when the static data does not know
    // that team. Unpublished data counts as not knowing it. A user without a team (0) goes on to
    // the item checks.
    const std::uint32_t own = MakeTeamHost().CurrentTeam();
    COBPermanentData const* data = COBPermanentData::Published();
    if (own != 0 && !(data && data->FindTeam(static_cast<std::int32_t>(own))))
        return true;
    return MakeTeamHost().TeamChangeMarker() == kTeamChangeItem || MakeTeamHost().OwnsUsableItem(kTeamPointItem);
}

// ------------------------------------------------------------------ rows

PTeamListItem::PTeamListItem()
{
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kRowButton});
    for (int c : {kPoints, kName, kStatTotal})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {c});
}

int PTeamListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the data is for the row itself. The cast yields null for a null param or
    // another item type, and those calls go to the base class untouched.
    auto* r = id ? nullptr : dynamic_cast<STeamItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r)
        return CInrCtrl::OnChildItemData(id, param);
    // Team code 0 marks a blank row: points and stat total are cleared so that no zeros appear.
    const bool empty = r->teamCode == 0;
    SetPaneText(GetChildByIndex(kPoints), empty ? u"" : Number(r->teamLevel));
    // Static team names: the data's own text, no user markup.
    SetPaneText(GetChildByIndex(kName), std::u16string(r->name.c_str(), static_cast<std::size_t>(r->name.GetLength())));
    SetPaneText(GetChildByIndex(kStatTotal), empty ? u"" : TeamStatTotalText(r->statTotal));
    // The colour is set in both cases because the same row pane shows other teams as pages turn
    // and would otherwise stay grey. A blank row skips the affordability check.
    if (auto* name = GetChild<CTxtCtrl>(kName))
        name->SetFontColor(empty || IsTeamAffordable(r->teamLevel) ? kAvailableColour : kUnavailableColour);
    return CInrCtrl::OnChildItemData(id, param);
}

PTeamList::PTeamList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PTeamListItem>, SStaticID {r});
}

// ------------------------------------------------------------------ panel

PSelectTeam::PSelectTeam()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {1});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kLeagueLabel});
    for (int c : {kPointsHeader, kNameHeader, kStatHeader})
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {c});
    RegisterChildCreator(&NewPane<PTeamList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
    RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {kLeagues});
}

int PSelectTeam::OnInitialUpdate()
{
    const std::int32_t points = UserTeamPoints();
    COBPermanentData const* data = COBPermanentData::Published();
    // With this feature on, leagues must be marked selectable in the static data, so without
    // published data the box stays empty.
    const bool selectableOnly = LobbyHost().IsFeatureOn(30);
    const bool pointItem = MakeTeamHost().OwnsUsableItem(kTeamPointItem);
    auto* combo = GetChild<CComboCtrl>(kLeagues);
    int firstUsable = -1;
    bool preferredShown = false;
    // Forgetting the filled league makes the next selection rebuild the list even if it is the
    // same league as before.
    m_filled = 0;
    if (combo) {
        combo->ResetContent();
        for (std::int32_t league : MakeTeamHost().Leagues()) {
            if (league == kHiddenLeagues[0] || league == kHiddenLeagues[1])
                continue;
            if (selectableOnly && !(data && data->IsSelectableLeague(league)))
                continue;
            // Points of -1 open every league, with or without static data. Otherwise the data
            // decides, and the team point item makes up for a league that is not open.
            const bool open = points == -1 || (data && data->IsLeagueOpen(league, points));
            const bool usable = open || pointItem;
            // The first usable league, or the one asked for before.
            if (usable && (firstUsable < 0 || (league == m_preferred && !preferredShown))) {
                // The index is taken before the entry is added, so it equals the position the
                // entry will get; skipped leagues are not counted. With usable leagues A, B, C and
                // B preferred, A sets 0, B replaces it with 1, and C changes nothing because the
                // preferred league has been found.
                firstUsable = static_cast<int>(combo->Items().size());
                preferredShown = league == m_preferred;
            }
            // Leagues that are not usable are still listed, but with 1 instead of 0 in the fourth
            // argument, and they are never the initial selection.
            combo->AddItem(MakeTeamHost().LeagueName(league), league, 0, usable ? 0 : 1, {});
        }
        if (firstUsable >= 0)
            combo->SetCurSel(firstUsable, 1);
    }
    return Auto::OnInitialUpdate();
}

std::int32_t PSelectTeam::SelectedLeague()
{
    auto* combo = GetChild<CComboCtrl>(kLeagues);
    const int sel = combo ? combo->GetCurSel() : -1;
    // The selection is checked against the current entries, so a missing box, no selection or a
    // stale index all give 0.
    if (!combo || sel < 0 || sel >= static_cast<int>(combo->Items().size()))
        return 0;
    return combo->Items()[static_cast<std::size_t>(sel)].data;
}

void PSelectTeam::SelectLeague(std::int32_t league, int notify)
{
    // Stored even when the box has no such entry yet, because the first update reads it when
    // choosing the initial league.
    m_preferred = league;
    if (auto* combo = GetChild<CComboCtrl>(kLeagues))
        combo->SelectByData(league, notify);
}

void PSelectTeam::FillTeams()
{
    PTeamList* list = List();
    if (!list)
        return;
    // Cleared before the league and data checks, so having no league or no published data leaves
    // an empty list rather than the previous league's teams.
    list->Items().RemoveAll();
    const std::int32_t league = SelectedLeague();
    COBPermanentData const* data = COBPermanentData::Published();
    const bool selectableOnly = LobbyHost().IsFeatureOn(30);
    if (league && data) {
        for (std::uint32_t code : MakeTeamHost().LeagueTeams(league)) {
            const auto id = static_cast<std::int32_t>(code);
            if (selectableOnly && !data->IsSelectableTeam(id))
                continue;
            OBTeam const* team = data->FindTeam(id);
            if (!team)
                continue;
            ZRef<STeamItem> item = new STeamItem();
            item->teamCode = code;
            // This is the number of points the team asks for; the row compares it with the user's
            // points.
            item->teamLevel = ComputeTeamLevel(id);
            item->name = team->name;
            item->statTotal = GetTeamStatTotal(id, true);
            list->Items().Add(item);
        }
    }
    list->SetPage(0);
    // As a click on the points header: the comparator the list keeps
    // alternates with every league change.
    list->SortByColumn(kPointsHeader);
    LogInfo("[PSelectTeam] league %d: %d teams, team %u first", static_cast<int>(league), list->ItemCount(),
            list->ItemCount() ? list->Items()[0]->teamCode : 0u);
    UpdateAll();
}

int PSelectTeam::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kLeagues && SelectedLeague() != m_filled) {
        // Set before the refill, so a change reported for the same league meanwhile does not start
        // another one.
        m_filled = SelectedLeague();
        FillTeams();
    }
    return Auto::OnChildSelChanged(id, param);
}

std::uint32_t PSelectTeam::SelectedTeam()
{
    PTeamList* list = List();
    // The current item is read only when a row is selected.
    return list && list->GetSelectedRow() ? list->Current().teamCode : 0;
}

void PSelectTeam::SelectRecord(int index, int notify)
{
    PTeamList* list = List();
    if (!list)
        return;
    if (index < 0 || index >= list->ItemCount()) {
        list->SelectItem(-1, notify, 0);
        return;
    }
    // The list selects by row within the page, so the page must be turned first. With 17 rows,
    // index 40 is page 2, row 6.
    list->SetPage(index / list->Rows());
    UpdateAll();
    list->SelectItem(index % list->Rows(), notify, 0);
}
