// The world tour's grade ladder, point bands and season list.
#include "client/screens/worldtour/worldtourwidgets.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/framework/markupescape.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/worldtour/worldtourpanes.h"

namespace {

// Turns point totals, grades and season records into the rows and pictures of the world tour's
// panes. SetPoints cuts the point scale into adjoining bands, and each row then asks
// PlacePointBand where its marker and fill belong. The current total moves the marker, while the
// best total sets the fill and the colour of the thresholds, so the two can differ. The grade
// ladder counts grades downwards, 0 being the highest. The season list copies the history and
// opens on its last page.
std::u16string WtAscii(std::string const& s) { return std::u16string(s.begin(), s.end()); }

} // namespace

// A lower number is a higher grade, from 0 for platinum to 4 for rookey, with the default picture
// at 5. The upper bound must not exceed 5, the last index of the table. Other grades give an empty
// path.
std::u16string GetWorldTourGradeImagePath(int grade)
{
    static constexpr char16_t const* kImages[6] = {
        u"worldtour\\grade_platinum.tga", u"worldtour\\grade_gold.tga",   u"worldtour\\grade_silver.tga",
        u"worldtour\\grade_bronze.tga",   u"worldtour\\grade_rookey.tga", u"worldtour\\grade_default.tga",
    };
    return grade >= 0 && grade <= kWorldTourNoGrade ? kImages[grade] : std::u16string();
}

// ------------------------------------------------------------ point bands

SPointBandPlacement PlacePointBand(SWorldTourMainStatusPoint const& b)
{
    SPointBandPlacement p;
    // Widened to double before subtracting, so ends far apart cannot overflow an int.
    const double span = static_cast<double>(b.to) - b.from;
    if (b.width == 0 || span == 0)
        return p;
    // With a band from 1000 to 1200, a width of 100 and a current total of 1050, this is 50 * 100
    // / 200 = 25 pixels.
    p.pos = (static_cast<double>(b.current) - b.from) * b.width / span;
    if (b.kind == SWorldTourMainStatusPoint::kFirst && p.pos < 0)
        p.pos = 0;
    if (b.kind == SWorldTourMainStatusPoint::kLast && p.pos > b.width)
        p.pos = b.width;
    // Tested after the clamps, so a total below the first band or above the last still shows its
    // marker at that end. A middle band is not clamped, and a total outside it hides the marker.
    p.visible = p.pos >= 0 && p.pos <= b.width;
    p.fill = (static_cast<double>(b.best) - b.from) * b.width / span;
    // Bands the best total has passed come out full and those it has not reached empty. In the
    // example a best of 1300 gives 150, cut to 100.
    p.fill = std::min<double>(std::max<double>(p.fill, 0), b.width);
    return p;
}

int PWorldTourPointItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* band = id ? nullptr : dynamic_cast<SWorldTourMainStatusPoint*>(reinterpret_cast<CTRLDATA*>(param));
    // A band without a width (or of no span) keeps the row's old look.
    if (!band || band->width == 0 || band->to == band->from)
        return CInrCtrl::OnChildItemData(id, param);
    const SPointBandPlacement at = PlacePointBand(*band);
    for (int child : {kMarker, kCurrent, kLine})
        wtpane::Show(this, child, at.visible);
    const auto moveX = [this](int child, int newX) {
        if (CPane* p = GetChildByIndex(child))
            p->SetPosition(newX, p->GetRect().top, 1);
    };
    // The offsets set each child's left edge relative to the same point, so the marker, the text
    // and the line move together.
    moveX(kMarker, static_cast<int>(at.pos - 5));
    moveX(kCurrent, static_cast<int>(at.pos + 10));
    moveX(kLine, static_cast<int>(at.pos - 1));
    wtpane::Text(this, kCurrent, WtAscii(std::to_string(band->current)));
    if (auto* bar = GetChild<CPrgCtrl>(kBar)) {
        bar->SetRange(band->width);
        bar->SetPos(static_cast<std::int32_t>(at.fill), kFillMs, 0);
    }
    if (auto* start = GetChild<CTxtCtrl>(kStart)) {
        std::u16string text = WtAscii(std::to_string(band->from));
        // The last band has no upper limit for the player, so its threshold is written with a
        // plus.
        if (band->kind == SWorldTourMainStatusPoint::kLast)
            text += u"+";
        // Judged by the best total: a threshold once reached keeps its colour when the current
        // total falls below it.
        start->SetFontColor(band->best < band->from ? kNotReachedColor : kReachedColor);
        start->SetText(text, 1);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PWorldTourPointBigList::PWorldTourPointBigList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PWorldTourPointItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

PWorldTourPointBig::PWorldTourPointBig() { RegisterChildCreator(&NewPane<PWorldTourPointBigList>, SStaticID {0}); }

void PWorldTourPointBig::SetPoints(std::int32_t current, std::int32_t best)
{
    PWorldTourPointBigList* list = List();
    if (!list)
        return;
    // Emptied first, so that a new call replaces the bands instead of adding to them.
    list->Items().RemoveAll();
    for (int i = 0; i < kBands; ++i) {
        ZRef<SWorldTourMainStatusPoint> band = new SWorldTourMainStatusPoint();
        // Each band starts where the one before it ends, which leaves no gap in the scale.
        band->from = kFirstFrom + kBandSpan * i;
        band->to = kFirstFrom + kBandSpan * (i + 1);
        band->width = kBandWidth;
        band->current = current;
        band->best = best;
        band->kind = i == 0           ? SWorldTourMainStatusPoint::kFirst
                     : i == kBands - 1 ? SWorldTourMainStatusPoint::kLast
                                       : SWorldTourMainStatusPoint::kMiddle;
        list->Items().Add(band);
    }
    list->RefreshItems(1);
}

// ------------------------------------------------------------ grade ladder

void PWorldTourGradeBig::SetGrade(int grade, int rank)
{
    if (CPane* marker = GetChildByIndex(kMarker)) {
        const int top = marker->GetRect().top;
        // Without a grade the marker stands at the lowest column and shows a dash, as there is no
        // rank to print.
        if (grade == kWorldTourNoGrade) {
            marker->SetPosition(kMarkerLeftPx, top, 1);
            wtpane::Text(marker, 1, u"-");
        } else {
            // Columns run from the lowest grade on the left to the highest on the right. Grade 4
            // stands at the start, grade 1 three steps further.
            marker->SetPosition((4 - grade) * kColumnStepPx + kMarkerLeftPx, top, 1);
            wtpane::Text(marker, 1, FormatLocalized(u"%d 위", rank).c_str());
        }
    }
    for (int k = 0; k < 5; ++k) {
        // Column k shows grade 4 - k, and those from the player's own grade down are lit. For
        // grade 2 the columns of grades 4, 3 and 2 are lit and those of 1 and 0 dim. A grade above
        // 4 lights none.
        const int f = 4 - k;
        CPane* column = GetChildByIndex(kFirstColumn + k);
        if (!column)
            continue;
        const bool reached = f >= grade;
        if (auto* name = dynamic_cast<CTxtCtrl*>(column->GetChildByIndex(1))) {
            name->SetFontColor(reached ? kLitColor : kDimColor);
            name->SetText(GetWorldTourGradeName(static_cast<std::uint32_t>(f)), 1);
        }
        if (CPane* icon = column->GetChildByIndex(0))
            icon->SetBkImage(GetWorldTourGradeImage(static_cast<std::uint32_t>(f), reached ? 1 : 0), 0, 0);
        wtpane::Show(this, kFirstMark + k, reached);
    }
}

// ------------------------------------------------------------ seasons

int PWorldTourSeasonRecordBigListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* item = id ? nullptr : dynamic_cast<SWorldTourSeasonItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (item) {
        const SWorldTourUserHistory& s = item->season;
        const auto grade = s.values[kSeasonGradeValue];
        // Season names come from the server: shown as written, never as markup.
        wtpane::Text(this, 0, EscapeMarkupText(std::u16string_view(s.name.c_str(), static_cast<std::size_t>(s.name.GetLength()))));
        if (CPane* icon = GetChildByIndex(1)) {
            // The 1 asks for the picture that the ladder uses for a reached grade.
            icon->SetBkImage(GetWorldTourGradeImage(grade, 1), 0, 0);
            icon->Show(1, 1);
        }
        wtpane::Text(this, 2, GetWorldTourGradeName(grade));
        wtpane::Text(this, 3, FormatLocalized(u"%d위", static_cast<int>(s.values[kSeasonRankValue])).c_str());
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PWorldTourSeasonRecordBigList::PWorldTourSeasonRecordBigList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PWorldTourSeasonRecordBigListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

PWorldTourSeasonRecordBig::PWorldTourSeasonRecordBig()
{
    RegisterChildCreator(&NewPane<PWorldTourSeasonRecordBigList>, SStaticID {0});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {1});
}

void FillWorldTourSeasonList(TSelCtrl<SWorldTourSeasonItem>& list, ZList<SWorldTourUserHistory> const& history)
{
    list.Items().RemoveAll();
    for (SWorldTourUserHistory* pos = history.GetHeadPosition(); pos;) {
        ZRef<SWorldTourSeasonItem> item = new SWorldTourSeasonItem();
        // GetNext returns the entry and moves the position on, so it must be called once per
        // round. The entry is copied, so the list does not depend on the history afterwards.
        item->season = *history.GetNext(pos);
        list.Items().Add(item);
    }
    list.RefreshItems(1);
    // Opens on the last page, where the history's final entries are. The maximum keeps an empty
    // list with no pages from asking for page -1.
    list.SetPage(std::max(0, list.GetPageCount() - 1));
}

void PWorldTourSeasonRecordBig::SetHistory(ZList<SWorldTourUserHistory> const& history)
{
    PWorldTourSeasonRecordBigList* list = List();
    if (!list)
        return;
    FillWorldTourSeasonList(*list, history);
    UpdateAll();
}
