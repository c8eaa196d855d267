// The world tour's formation records pane: the list, the main panel, the
// opposing-formation panels and their gauges.
#include "client/screens/team/parts/formationrecord.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/squad/positionlist.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <limits>

namespace {

// Turns the world tour's records per formation into a ranked list and three detail panels.
// SetRecords keeps the records, builds the rows and selects row 0; the selection's notification
// arrives in OnChildSelChanged, which calls ShowPanels with that row's formation. ShowPanels hands
// the kept records to the main panel and the two opponent panels, and these get their figures from
// free functions that touch no panes. Children are looked up by index and type, so one that is
// absent or of another type is passed over.
constexpr int kWtGaugeMs = 1000;
// Stands for "no panel filled yet" while SetRecords waits for the selection. The lowest int cannot
// be mistaken for a formation id or for the 0 of a filler row.
constexpr int kWtNotShown = std::numeric_limits<int>::min();
constexpr char16_t kWtPlayCount[] = u"플레이횟수 %d회";
constexpr char16_t kWtFormationTitle[] = u"%s Formation";
constexpr char16_t kWtAverage[] = u"%.1f";
constexpr char16_t kWtShotTitle[] = u"슈팅정확도";
constexpr char16_t kWtPassTitle[] = u"패스성공률";
constexpr char16_t kWtTackleTitle[] = u"태클성공률";
constexpr char16_t kWtFavourable[] = u"우세 포메이션";
constexpr char16_t kWtUnfavourable[] = u"열세 포메이션";
constexpr char16_t kWtVsNone[] = u"<font color=yellow>VS</font>  -";
constexpr char16_t kWtVsName[] = u"<font color=yellow>VS</font>  %s";
constexpr char16_t kWtMatchesNone[] = u"- 경기";
constexpr char16_t kWtMatches[] = u"%d 경기";
constexpr char16_t kWtRateNone[] = u"- %";
constexpr char16_t kWtRate[] = u"%d %%";
constexpr char16_t kWtGaugePercent[] = u"%d%%";
constexpr char16_t kWtStatRate[] = u"%d%% (%d/%d)";
constexpr char16_t kWtButtonChecked[] = u"worldtour\\formation_c.tga";
constexpr char16_t kWtButtonEmpty[] = u"worldtour\\formation_e.tga";
constexpr char16_t kWtButtonNormal[] = u"worldtour\\formation.tga";

std::u16string WtText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

template <class... A>
std::u16string WtFormat(char16_t const* source, A const&... args)
{
    return WtText(FormatLocalized(source, args...));
}

void WtSetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void WtShow(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}

OBFormation const* WtFormation(int id)
{
    COBPermanentData const* data = COBPermanentData::Published();
    // Null for ids of 0 and below and while no data is published, so callers test the result and
    // not the id.
    return data && id > 0 ? data->FindFormation(id) : nullptr;
}

void WtButtonImage(CBtnCtrl* b, BTN_STATE state, std::u16string const& path)
{
    if (!b)
        return;
    // Read before the entry is replaced, so that a new image keeps the state's colour; a state
    // without data gets opaque white.
    BTNSTATEDATA const* old = b->BtnData(state);
    b->TStateMachine<BTN_STATE>::SetStateData(state, new BTNSTATEDATA(path, old ? old->color : 0xFFFFFFFFu));
}

struct SWtSums {
    std::uint32_t c[kWorldTourCounters] = {};
};

SWtSums WtSum(FormationRecordMap const& inner)
{
    SWtSums s;
    // The inner map has one entry per opposing formation, so the sums cover the formation's
    // matches against all of them.
    for (auto const& e : inner)
        for (int i = 0; i < kWorldTourCounters; ++i) s.c[i] += e.value.stats[i];
    return s;
}

void WtAnimateBar(CPane* pane, std::uint32_t percent)
{
    if (auto* bar = dynamic_cast<CPrgCtrl*>(pane)) {
        // Set to 0 first so that the bar grows from empty each time, not from the percentage of
        // the formation shown before.
        bar->SetPos(0, 0, 0);
        bar->SetPos(static_cast<std::int32_t>(percent), kWtGaugeMs, 0);
    }
}

// A formation's template places on a small mini pitch, shown.
void WtShowPitch(CPane* pane, int formationId, bool mirrored)
{
    WtShow(pane, true);
    if (auto* pitch = dynamic_cast<PPositionList*>(pane)) {
        pitch->SetSmall(true);
        pitch->ShowFormationTemplate(formationId, ePOS_NONE, mirrored);
    }
}

} // namespace

// Builds the list's rows: the current formation first, even without a record, then the others by
// rank, then fillers with id 0. Since the first row is there in every case, SetRecords can read
// the front item without a test.
std::vector<SWorldTourFormationLite> WorldTourRecordItems(FormationRecordMaps const& records, int current)
{
    std::vector<SWorldTourFormationLite> items;
    SWorldTourFormationLite first;
    first.id = current;
    first.current = 1;
    first.matches = 0;
    first.wins = 0;
    if (FormationRecordMap const* own = records.Lookup(current)) {
        const SWtSums s = WtSum(*own);
        // Counter 0 holds the wins, and counters 0 and 1 together make the matches: 12 and 8 give
        // 20 matches with 12 wins.
        first.matches = static_cast<std::int32_t>(s.c[0] + s.c[1]);
        first.wins = static_cast<std::int32_t>(s.c[0]);
    }
    items.push_back(first);
    std::vector<SWorldTourFormationLite> others;
    for (auto const& e : records) {
        if (e.key == current)
            continue;
        const SWtSums s = WtSum(e.value);
        SWorldTourFormationLite r;
        r.id = e.key;
        r.current = 0;
        r.matches = static_cast<std::int32_t>(s.c[0] + s.c[1]);
        r.wins = static_cast<std::int32_t>(s.c[0]);
        // Other formations need at least one match to be listed; the current one keeps its row
        // with 0.
        if (r.matches >= 1)
            others.push_back(r);
    }
    // More matches first; equal matches: more wins, then the lower id.
    std::sort(others.begin(), others.end(), [](SWorldTourFormationLite const& a, SWorldTourFormationLite const& b) {
        if (a.matches != b.matches)
            return a.matches > b.matches;
        if (a.wins != b.wins)
            return a.wins > b.wins;
        return a.id < b.id;
    });
    for (std::size_t i = 0; i < others.size() && items.size() < kWorldTourRecordRows; ++i) {
        SWorldTourFormationLite r = others[i];
        // Cleared only after the sort, which still needs the wins to break ties.
        r.wins = 0; // the rows keep no wins
        items.push_back(r);
    }
    while (items.size() < kWorldTourRecordRows) {
        SWorldTourFormationLite filler;
        filler.id = 0;
        filler.current = 0;
        filler.matches = 0;
        items.push_back(filler);
    }
    return items;
}

// Finds the opposing formation with the best win rate, or the worst when favourable is false.
// Without a record for id, or without an opponent on the wanted side of 50 %, the result is a
// default-built record.
SWorldTourFormationLite FindOpponentFormation(bool favourable, int id, FormationRecordMaps const& records)
{
    SWorldTourFormationLite none;
    FormationRecordMap const* inner = records.Lookup(id);
    if (!inner)
        return none;
    struct SCand {
        SWorldTourFormationLite rec;
        float rate;
    };
    // The second pass runs only if the first finds nobody. An opponent with enough matches is thus
    // preferred to a 100 % rate from a single match.
    for (std::uint32_t minimum : {kWorldTourOppMinMatches, 1u}) {
        std::vector<SCand> cands;
        for (auto const& e : *inner) {
            const std::uint32_t wins = e.value.stats[0];
            const std::uint32_t matches = wins + e.value.stats[1];
            // Opponents without matches must go before the division below.
            if (matches < minimum || matches == 0)
                continue;
            const double rate = wins * 100.0 / matches;
            // Exactly 50 % counts as favourable: 5 wins in 10 matches enter that search, 4 in 10
            // the other.
            if (favourable ? rate < 50.0 : rate >= 50.0)
                continue;
            SCand c;
            c.rec.id = static_cast<std::int32_t>(e.value.againstId);
            c.rec.current = 0;
            c.rec.matches = static_cast<std::int32_t>(matches);
            c.rec.wins = static_cast<std::int32_t>(wins);
            c.rate = static_cast<float>(wins) / static_cast<float>(matches) * 100.0f;
            cands.push_back(c);
        }
        if (cands.empty())
            continue;
        std::sort(cands.begin(), cands.end(), [favourable](SCand const& a, SCand const& b) {
            if (a.rate != b.rate)
                return favourable ? a.rate > b.rate : a.rate < b.rate;
            if (a.rec.matches == b.rec.matches)
                return a.rec.id < b.rec.id;
            return a.rec.wins > b.rec.wins;
        });
        return cands.front().rec;
    }
    return none;
}

SWorldTourMainFigures WorldTourMainFigures(int id, FormationRecordMaps const& records)
{
    SWorldTourMainFigures f;
    // For ids below 1 and formations without a record hasData is not set, and the main panel then
    // takes its empty layout.
    FormationRecordMap const* inner = id >= 1 ? records.Lookup(id) : nullptr;
    if (!inner)
        return f;
    f.hasData = true;
    const SWtSums s = WtSum(*inner);
    const std::uint32_t m = s.c[0] + s.c[1];
    f.matches = m;
    // The averages start at counter 2: a sum of 30 there over 20 matches gives 1.5.
    for (int i = 0; i < kWorldTourAverages; ++i)
        f.averages[i] = m == 0 ? 0.0f : static_cast<float>(s.c[2 + i]) / static_cast<float>(m);
    const std::uint32_t n = s.c[12] + s.c[13] + s.c[14];
    if (n != 0) {
        // Shares of the three counters' sum, cut to whole percents, so 1, 1 and 1 give 33 each.
        // The second arrow takes counter 14 and the third counter 13; keep that order when
        // touching the indexes.
        f.arrows[0] = s.c[12] * 100 / n;
        f.arrows[1] = s.c[14] * 100 / n;
        f.arrows[2] = s.c[13] * 100 / n;
    }
    // Made and tried are averaged per match before the rate is taken.
    const int pairs[3][2] = {{7, 6}, {16, 15}, {18, 17}};
    // Each pair is made, then tried. The divisions drop the remainder: 45 made of 70 tried in 20
    // matches become 2 and 3, which WorldTourRate turns into 66 %.
    for (int g = 0; g < 3; ++g) {
        f.made[g] = m == 0 ? 0 : s.c[pairs[g][0]] / m;
        f.tried[g] = m == 0 ? 0 : s.c[pairs[g][1]] / m;
    }
    return f;
}

std::uint32_t WorldTourRate(std::uint32_t made, std::uint32_t tried) { return tried == 0 ? 0 : made * 100 / tried; }

// ------------------------------------------------------------ gauges

void PFormationWorldTourRecordArrowGauge::SetPercent(std::uint32_t percent)
{
    m_percent = percent;
    WtSetText(GetChildByIndex(3), WtFormat(kWtGaugePercent, static_cast<int>(percent)));
    CPane* barPane = GetChildByIndex(1);
    WtAnimateBar(barPane, percent);
    CPane* marker = GetChildByIndex(0);
    auto* bar = dynamic_cast<CPrgCtrl*>(barPane);
    // Text and bar are set by now; without a marker or a positive maximum only the marker's move
    // is left out.
    if (!marker || !bar || bar->GetMax() <= 0)
        return;
    const PANERECT mr = marker->GetRect(), br = bar->GetRect();
    // The left edge is taken once, while m_markerStart is negative. Later calls find the marker
    // where the last glide put it, and measuring from there would shift it further on each call.
    if (m_markerStart < 0)
        m_markerStart = mr.left;
    const std::uint32_t width = static_cast<std::uint32_t>(br.right - br.left);
    // The marker travels the same share of the width as the bar fills: start 10, width 120,
    // maximum 100 and 25 % give 10 + 25 * 120 / 100 = 40.
    const int x = m_markerStart + static_cast<int>(percent * width / static_cast<std::uint32_t>(bar->GetMax()));
    // Back to the start before the glide, which lasts as long as the bar's filling, so the two
    // move together.
    marker->SetPosition(m_markerStart, mr.top, 0);
    marker->GlideTo(x, mr.top, kWtGaugeMs);
}

void PFormationWorldTourRecordStatGauge::SetRate(std::u16string const& title, std::uint32_t made, std::uint32_t tried)
{
    WtSetText(GetChildByIndex(0), title);
    const std::uint32_t rate = WorldTourRate(made, tried);
    // Nothing tried leaves the text empty instead of showing 0% (0/0). ShowFormation relies on
    // this to blank a gauge.
    WtSetText(GetChildByIndex(3), tried < 1 ? std::u16string()
                                             : WtFormat(kWtStatRate, static_cast<int>(rate), static_cast<int>(made),
                                                        static_cast<int>(tried)));
    WtAnimateBar(GetChildByIndex(2), rate);
}

// ------------------------------------------------------------ panels

PFormationWorldTourRecordMain::PFormationWorldTourRecordMain()
{
    // These indexes must agree with the ones ShowFormation uses. A child created as another type
    // fails its cast there and gets no figures, without any error.
    for (int i = 0; i < 3; ++i)
        RegisterChildCreator([]() -> CPane* { return new PFormationWorldTourRecordArrowGauge(); }, SStaticID {i});
    for (int i = 14; i <= 16; ++i)
        RegisterChildCreator([]() -> CPane* { return new PFormationWorldTourRecordStatGauge(); }, SStaticID {i});
}

void PFormationWorldTourRecordMain::ShowFormation(int id, FormationRecordMaps const& records)
{
    // An unknown formation leaves the title as it was.
    if (OBFormation const* formation = WtFormation(id))
        WtSetText(GetChildByIndex(30), WtFormat(kWtFormationTitle, formation->name));
    const SWorldTourMainFigures f = WorldTourMainFigures(id, records);
    auto gauge = [this](int i) { return dynamic_cast<PFormationWorldTourRecordStatGauge*>(GetChildByIndex(i)); };
    if (!f.hasData) {
        // Panes 27 to 29 stand for the empty state and are hidden again at the end of the other
        // branch, so both places must name the same three.
        for (int i : {27, 28, 29}) WtShow(GetChildByIndex(i), true);
        for (int i = 14; i <= 16; ++i)
            if (auto* g = gauge(i))
                g->SetRate({}, 0, 0);
        return;
    }
    for (int i = 0; i < kWorldTourAverages; ++i)
        WtSetText(GetChildByIndex(17 + i), WtFormat(kWtAverage, static_cast<double>(f.averages[i])));
    for (int i = 0; i < 3; ++i)
        if (auto* a = dynamic_cast<PFormationWorldTourRecordArrowGauge*>(GetChildByIndex(i)))
            a->SetPercent(f.arrows[i]);
    char16_t const* titles[3] = {kWtShotTitle, kWtPassTitle, kWtTackleTitle};
    // Gauge 14 + g, title g and pair g of WorldTourMainFigures belong together; reordering one of
    // them puts figures under the wrong title.
    for (int g = 0; g < 3; ++g)
        if (auto* s = gauge(14 + g))
            s->SetRate(WtText(FormatLocalized(titles[g])), f.made[g], f.tried[g]);
    for (int i : {27, 28, 29}) WtShow(GetChildByIndex(i), false);
}

PFormationWorldTourRecordOpp::PFormationWorldTourRecordOpp()
{
    RegisterChildCreator(&NewPane<PPositionList>, SStaticID {kPitch});
}

void PFormationWorldTourRecordOpp::ShowFormation(bool favourable, int id, FormationRecordMaps const& records)
{
    WtSetText(GetChildByIndex(0), WtText(FormatLocalized(favourable ? kWtFavourable : kWtUnfavourable)));
    m_shown = FindOpponentFormation(favourable, id, records);
    // Covers the empty result of FindOpponentFormation; dashes replace the figures and the pitch
    // is hidden.
    if (m_shown.id < 1) {
        WtShow(GetChildByIndex(1), false);
        WtSetText(GetChildByIndex(2), WtText(FormatLocalized(kWtVsNone)));
        WtSetText(GetChildByIndex(5), WtText(FormatLocalized(kWtMatchesNone)));
        WtSetText(GetChildByIndex(6), WtText(FormatLocalized(kWtRateNone)));
        WtShow(GetChildByIndex(kPitch), false);
        return;
    }
    OBFormation const* formation = WtFormation(m_shown.id);
    // A formation missing from the permanent data loses only its name; matches and rate still
    // appear.
    WtSetText(GetChildByIndex(2),
              formation ? WtFormat(kWtVsName, formation->name) : WtText(FormatLocalized(kWtVsNone)));
    WtSetText(GetChildByIndex(5), WtFormat(kWtMatches, m_shown.matches));
    // The divisor is at least 1, because FindOpponentFormation skips opponents without matches. 7
    // wins in 9 show as 77 %.
    WtSetText(GetChildByIndex(6), WtFormat(kWtRate, m_shown.wins * 100 / m_shown.matches));
    WtShow(GetChildByIndex(1), true);
    // The opponent's places are drawn mirrored, unlike those of the list rows.
    WtShowPitch(GetChildByIndex(kPitch), m_shown.id, true);
}

// ------------------------------------------------------------ list

PFormationWorldTourRecordListItem::PFormationWorldTourRecordListItem()
{
    RegisterChildCreator(&NewPane<PPositionList>, SStaticID {kPitch});
}

int PFormationWorldTourRecordListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The row fills itself only for a null id; other calls go to the base class.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The parameter is read as the base type first, so that the cast can turn down other item
    // data. The row then stays unchanged.
    auto* item = dynamic_cast<SWorldTourFormationLite*>(reinterpret_cast<CTRLDATA*>(param));
    if (!item)
        return 1;
    auto* button = dynamic_cast<CBtnCtrl*>(GetChildByIndex(0));
    if (item->id > 0) {
        // The user-info popup marks its rows apart from the main pane's.
        bool popupOpen = false;
        if (CPaneMan* pm = CPaneMan::Published(); pm && pm->GetRoot()) {
            auto const& top = pm->GetRoot()->Children();
            // Looks through the visible top-level panes, last child first, and ends at the first
            // popup found. It runs when a row is filled, so a popup opened later changes the image
            // only at the next fill.
            for (auto it = top.rbegin(); it != top.rend() && !popupOpen; ++it) {
                if (!(*it)->IsVisible())
                    continue;
                (*it)->WalkDepthFirst(true, [&](CPane* p) {
                    popupOpen = dynamic_cast<IWorldTourRecordPopup*>(p) != nullptr;
                    return popupOpen;
                });
            }
        }
        WtButtonImage(button, BTN_STATE_DISABLED, popupOpen ? kWtButtonChecked : kWtButtonEmpty);
        WtButtonImage(button, BTN_STATE_NORMAL, kWtButtonNormal);
        if (button)
            button->Enable(1);
        if (OBFormation const* formation = WtFormation(item->id))
            WtSetText(GetChildByIndex(1), WtText(formation->name));
        WtSetText(GetChildByIndex(2), WtFormat(kWtPlayCount, item->matches));
        WtShowPitch(GetChildByIndex(kPitch), item->id, false);
        WtShow(GetChildByIndex(4), item->current != 0);
        WtShow(GetChildByIndex(5), item->current != 0);
    } else {
        // A row pane may have shown a formation before, so the filler resets what the other branch
        // sets: both images, the enabling, the texts and the extra children.
        WtButtonImage(button, BTN_STATE_DISABLED, kWtButtonEmpty);
        WtButtonImage(button, BTN_STATE_NORMAL, kWtButtonEmpty);
        if (button)
            button->Enable(0);
        WtSetText(GetChildByIndex(1), {});
        WtSetText(GetChildByIndex(2), {});
        for (int i : {3, 4, 5}) WtShow(GetChildByIndex(i), false);
    }
    return 1;
}

PFormationWorldTourRecordList::PFormationWorldTourRecordList()
{
    for (int r = 0; r < kWorldTourRecordRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PFormationWorldTourRecordListItem(); }, SStaticID {r});
}

// ------------------------------------------------------------ the pane

PFormationWorldTourRecord::PFormationWorldTourRecord()
{
    // The index fixes the role: ShowPanels fills 1 as favourable and 2 as unfavourable, and
    // OnChildSelChanged listens to 3.
    RegisterChildCreator([]() -> CPane* { return new PFormationWorldTourRecordMain(); }, SStaticID {0});
    RegisterChildCreator([]() -> CPane* { return new PFormationWorldTourRecordOpp(); }, SStaticID {1});
    RegisterChildCreator([]() -> CPane* { return new PFormationWorldTourRecordOpp(); }, SStaticID {2});
    RegisterChildCreator([]() -> CPane* { return new PFormationWorldTourRecordList(); }, SStaticID {3});
}

void PFormationWorldTourRecord::ShowPanels(int formation)
{
    // Set even if no panel child exists, because SetRecords reads it to learn whether the
    // selection got this far.
    m_shown = formation;
    LogInfo("[PFormationWorldTourRecord::ShowPanels] formation %d shown", formation);
    if (auto* main = dynamic_cast<PFormationWorldTourRecordMain*>(GetChildByIndex(0)))
        main->ShowFormation(formation, m_records);
    if (auto* fav = dynamic_cast<PFormationWorldTourRecordOpp*>(GetChildByIndex(1)))
        fav->ShowFormation(true, formation, m_records);
    if (auto* unfav = dynamic_cast<PFormationWorldTourRecordOpp*>(GetChildByIndex(2)))
        unfav->ShowFormation(false, formation, m_records);
}

void PFormationWorldTourRecord::SetRecords(FormationRecordMaps const& records, int current)
{
    ++m_fills;
    // Kept because later selections refill the panels without the caller. Records and items must
    // both be in place before SelectItem below, whose notification reads them.
    m_records = records;
    m_items = WorldTourRecordItems(m_records, current);
    LogInfo("[PFormationWorldTourRecord::SetRecords] current %d, %d formations listed", current,
            static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                           [](SWorldTourFormationLite const& i) { return i.id > 0; })));
    if (auto* list = dynamic_cast<PFormationWorldTourRecordList*>(GetChildByIndex(3))) {
        list->Items().RemoveAll();
        // The list gets its own copies in the same order as m_items, so a selected index is valid
        // for both.
        for (auto const& item : m_items) list->Items().Add(ZRef<SWorldTourFormationLite>(new SWorldTourFormationLite(item)));
        list->SetPage(0);
        // The selection's notification shows the panels.
        m_shown = kWtNotShown;
        list->SelectItem(0, 1, 0);
        // Already shown through the notification; going on would fill the panels twice and restart
        // the gauges. If no notification came, the call below shows row 0 directly.
        if (m_shown != kWtNotShown)
            return;
    }
    ShowPanels(m_items.front().id);
}

int PFormationWorldTourRecord::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    auto* list = dynamic_cast<PFormationWorldTourRecordList*>(GetChildByIndex(3));
    if (!list || CPaneID::Length(id) < 1 || CPaneID::GetIndex(id, 0) != 3)
        return CInrCtrl::OnChildSelChanged(id, param);
    const int item = list->GetCurSel();
    // An index outside the items, such as -1, leaves the panels as they are, and the notification
    // still counts as handled.
    if (item >= 0 && item < static_cast<int>(m_items.size()))
        ShowPanels(m_items[static_cast<std::size_t>(item)].id);
    return 1;
}
