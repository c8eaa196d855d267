// The formation mini pitch's two drawings.
#include "client/screens/squad/positionlist.h"

#include "client/data/managers/formationboard.h"
#include "client/data/managers/instantteam.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/ui/controls/imgctrl.h"

namespace {

// Places a row of marker panes on a small pitch, from live team data or from a formation record's
// template. Children 0 to 10 are the markers and child 11 is the highlight. Both show methods
// first make the pane visible and set m_filled, which keeps the initial update from hiding it
// again, and then clear the old markers before placing new ones. SetSmall has to come before them,
// because image and scale are chosen while the markers are placed.
struct SPitchColumn {
    int first, last, x;
    int ys[7];
};
// Codes by column: the x along the pitch and the y of each code in order.
constexpr SPitchColumn kPitchColumns[] = {
    {0, 0, 0, {48}},
    {1, 1, 16, {48}},
    {2, 8, 32, {96, 80, 64, 48, 32, 16, 0}},
    {9, 13, 51, {80, 64, 48, 32, 16}},
    {14, 20, 69, {96, 80, 64, 48, 32, 16, 0}},
    {21, 25, 87, {80, 64, 48, 32, 16}},
    {26, 28, 105, {70, 48, 26}},
    {29, 31, 123, {64, 48, 32}},
};

// The cast cuts toward zero: 29 at scale 0.55 is 15.95 and becomes 15. Scale 1.0 leaves the value
// as it is.
int PositionScaled(int v, double s) { return static_cast<int>(v * s); }

} // namespace

std::u16string PositionMarkerImage(int line, bool highlight, bool small)
{
    static constexpr char16_t kLines[] = u"gdms";
    if (line < 0 || line > 3)
        return {};
    std::u16string path = u"teammanagement\\_playericon_";
    path += kLines[line];
    if (small)
        path += u'2';
    else if (highlight)
        path += u'1';
    return path + u".tga";
}

// The columns cover codes 0 to 31 without gaps. Code 10 falls in the column 9 to 13, so x is 51
// and y is ys[1] = 64. When it returns false, x and y are left untouched.
bool PositionTemplatePlace(int code, int* x, int* y)
{
    for (SPitchColumn const& c : kPitchColumns)
        if (code >= c.first && code <= c.last) {
            *x = c.x;
            *y = c.ys[code - c.first];
            return true;
        }
    return false;
}

PPositionList::PPositionList()
{
    for (int i = 0; i <= kPositionHighlight; ++i)
        RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {i});
}

int PPositionList::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    // Hidden until it is given a formation; a parent that filled it in its
    // own initial update (which runs first) keeps it shown.
    if (!m_filled)
        Show(0, 0);
    return r;
}

void PPositionList::HideMarkers()
{
    // The bound is inclusive, so the highlight at index 11 is hidden along with the markers.
    for (int i = 0; i <= kPositionHighlight; ++i)
        if (CPane* m = GetChildByIndex(i))
            m->Show(0, 0);
}

void PPositionList::ShowFormation(INSTANTTEAM const* team, std::uint32_t chosenSerial, bool mirrored)
{
    Show(1, 0);
    m_filled = true;
    const double s = m_small ? kPositionSmallScale : 1.0;
    if (!team || team->Order.GetCount() == 0)
        return;
    // Entries skipped in the loop below leave their marker alone, so without this a marker of an
    // earlier formation would stay on the pitch.
    HideMarkers();
    SFormationSlots const& set = team->TacticSets[0];
    const int formation = static_cast<int>(set.formationId);
    for (int i = 0; i < kPositionMarkers && i < static_cast<int>(team->Order.GetCount()); ++i) {
        const std::int32_t serial = team->Order[i];
        INSTANTPLAYER const* p = team->GetPlayer(static_cast<std::uint32_t>(serial));
        // The record has to carry the very serial that was asked for; an order entry of 0 or less
        // is an empty place.
        if (!p || serial <= 0 || p->PlayerId != static_cast<std::uint32_t>(serial))
            continue;
        const int code = p->PositionCodes[0];
        if (code < 0 || code >= 32)
            continue;
        // The picture follows the player's preferred position, while the place below follows the
        // position he is put in, so a defender used up front keeps his defender marker.
        const int line = GetPositidaZuri(p->BaseStats.preferredPosition);
        CPane* marker = GetChildByIndex(i);
        if (!marker)
            continue;
        if (line >= 0)
            marker->SetBkImage(PositionMarkerImage(line, false, m_small != 0), 0, 0);
        // The board's along and across places with the slot's offsets.
        const int along = GetBoardY(code) + static_cast<std::int32_t>(set.slots[i].a);
        const int across = GetBoardX(formation, code) + static_cast<std::int32_t>(set.slots[i].b);
        // Board units are four times the pitch's. An along of 200 gives x = 48, or 85 when
        // mirrored, since the mirrored side is measured back from 135.
        const int x = mirrored ? 135 - along / 4 : along / 4 - 2;
        const int y = mirrored ? 94 - across / 4 : across / 4 - 2;
        marker->SetPosition(PositionScaled(x, s), PositionScaled(y, s), 0);
        marker->Show(1, 0);
        if (chosenSerial != 0 && p->PlayerId == chosenSerial)
            if (CPane* h = GetChildByIndex(kPositionHighlight)) {
                if (line >= 0)
                    h->SetBkImage(PositionMarkerImage(line, true, m_small != 0), 0, 0);
                h->SetPosition(x - 3, y - 3, 0);
                h->Show(1, 0);
            }
    }
}

void PPositionList::ShowFormationTemplate(std::int32_t formationId, int chosenCode, bool mirrored)
{
    Show(1, 0);
    m_filled = true;
    HideMarkers();
    COBPermanentData const* data = COBPermanentData::Published();
    OBFormation const* f = data ? data->FindFormation(formationId) : nullptr;
    if (!f)
        return;
    const double s = m_small ? kPositionSmallScale : 1.0;
    for (int i = 0; i < kPositionMarkers; ++i) {
        const int code = f->positions[i];
        int tx = 0, ty = 0;
        CPane* marker = GetChildByIndex(i);
        // A position without a template place leaves its marker hidden.
        if (!marker || !PositionTemplatePlace(code, &tx, &ty))
            continue;
        const int line = GetPositidaZuri(code);
        marker->SetBkImage(PositionMarkerImage(line, false, m_small != 0), 0, 0);
        // Code 10 has tx = 51, so its marker goes to x = 55, or to 84 when mirrored.
        const int x = mirrored ? 135 - tx : tx + 4;
        marker->SetPosition(PositionScaled(x, s), PositionScaled(94 - ty, s), 0);
        marker->Show(1, 0);
        if (code == chosenCode)
            if (CPane* h = GetChildByIndex(kPositionHighlight)) {
                h->SetBkImage(PositionMarkerImage(line, true, m_small != 0), 0, 0);
                h->SetPosition(x - 3, 91 - ty, 0);
                h->Show(1, 0);
            }
    }
}
