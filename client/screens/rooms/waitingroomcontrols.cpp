// The waiting room's team picker controls.
#include "client/screens/rooms/waitingroomcontrols.h"

#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/starctrl.h"

#include <string>

namespace {

// Children of a picker row: its button, the stat total and the stars.
enum : int { kTeamRowButton = 0, kTeamRowTotal = 1, kTeamRowStars = 2 };

// Widens byte by byte, which is correct because std::to_string gives plain ASCII digits and a
// minus sign. 1250 becomes the four units u"1250".
std::u16string PickerNumber(long long n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

} // namespace

SSortKey GetSortKey(TEAMITEM const& record, int column)
{
    if (column == kTeamSortByName)
        return SSortKey(record.name);
    if (column == kTeamSortByRating)
        return SSortKey(static_cast<std::int32_t>(record.rating));
    return SSortKey(ZXStringW());
}

PTeamListBody::PTeamListBody() = default;

int PTeamListBody::LoadFromXml(CMarkup& element, CPane* parent)
{
    m_selAttribute = XmlGetAttribInt(element, u"sel");
    return TSelCtrl<TEAMITEM>::LoadFromXml(element, parent);
}

int PTeamListBody::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Only a row of this list (a direct child) is drawn here.
    if (!id || id->Next())
        return TSelCtrl<TEAMITEM>::OnChildItemData(id, param);
    CPane* row = GetChildByIndex(id->Index());
    auto const* team = reinterpret_cast<TEAMITEM const*>(param);
    // The record is claimed as handled even with no row or no team, so the base class does not get
    // it a second time.
    if (!row || !team)
        return 1;
    SetPaneText(row->GetChildByIndex(kTeamRowButton), std::u16string(team->name.c_str(), team->name.GetLength()));
    auto* stars = dynamic_cast<CStarCtrl*>(row->GetChildByIndex(kTeamRowStars));
    // Both branches write the total and the stars, so a row that held the other kind of team
    // before keeps nothing of it.
    if (team->kind == 0) {
        SetPaneText(row->GetChildByIndex(kTeamRowTotal), u"");
        if (stars)
            stars->SetStars(RatingToStars(team->rating), 0);
    } else {
        SetPaneText(row->GetChildByIndex(kTeamRowTotal),
                    team->teamId || team->teamSerial ? PickerNumber(team->statTotal) : std::u16string());
        if (stars)
            stars->SetStars(0, 0);
    }
    return 1;
}

void PTeamListBody::Apply(CRoomTeamList const& model)
{
    // Each row is copied into a TEAMITEM of its own, so the list does not depend on the lifetime
    // of model.rows.
    m_items.RemoveAll();
    for (TEAMITEM const& t : model.rows)
        m_items.Add(ZRef<TEAMITEM>(new TEAMITEM(t)));
    // The page is set before Rows() and GetFirstIndex() are read, because the search below works
    // on the page shown.
    SetPage(model.page);
    // The selected record's row when it stands on the page shown.
    int row = -1;
    const int rows = Rows(), first = GetFirstIndex();
    // With first at 20, a selected record at item 23 gives row 3. One on another page leaves row
    // at -1, and of two equal records the earlier is marked.
    for (int i = 0; i < rows && first + i < ItemCount() && row < 0; ++i)
        if (model.selectedRow >= 0 && TeamItemsEqual(*m_items[first + i], model.selected))
            row = i;
    SelectItem(row, 0, 0);
}

PTeamSelect::PTeamSelect()
{
    RegisterChildCreator(&NewPane<PTeamListBody>, SStaticID {kTeamSelectList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kTeamSelectPager});
}
