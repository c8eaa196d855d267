// The league record screen's player tab: the squad list (15 a page, nine
// columns sorted under one shared direction), the chosen player's
// evaluation and rating graph, and his field statistics on three pages with
// the squad-best marks.
#include "client/screens/league/leaguerecordscreen.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/zformat.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/screens/league/cuprecord.h"
#include "client/screens/league/leaguefinish.h"
#include "client/screens/league/leaguerecordrules.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/squad/recordgraph.h"
#include "client/screens/team/parts/playerinfodetail.h"
#include "client/ui/common/crestplayer.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <array>

namespace leaguerecplayer {

void Text(CPane* parent, int child, std::u16string const& text)
{
    if (parent)
        SetPaneText(parent->GetChildByIndex(child), text);
}

std::u16string Fixed1(double v)
{
    char16_t buf[32];
    // The width of 2 adds no padding, since a digit, the point and one decimal already take three
    // characters: 7 gives "7.0".
    ZSPrintf(buf, 32, u"%2.1f", v);
    return buf;
}

// A squad player's season record, copied out; false without one, or when
// the player is not (or no longer) in the squad.
bool Record(std::uint32_t player, OBPlayerLeagueRecord& out)
{
    CMyInfo* me = CMyInfo::GetInstance();
    std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
    // The squad is checked before the record is fetched, and out is written by nothing before that
    // last call, so callers must not read it after a false result.
    return me && c && c->FindPlayer(player) && me->GetPlayerLeagueRecord(player, out);
}
// These three readers take a byte offset into the raw record and pass the record's size along with
// it. The type has to fit the field: the offset alone does not tell a float from a counter.
float F32(OBPlayerLeagueRecord const& r, int at) { return RecordF32(r.bytes, sizeof r.bytes, at); }
std::int16_t I16(OBPlayerLeagueRecord const& r, int at) { return RecordI16(r.bytes, sizeof r.bytes, at); }
std::int32_t I32(OBPlayerLeagueRecord const& r, int at) { return RecordI32(r.bytes, sizeof r.bytes, at); }

float AverageRating(OBPlayerLeagueRecord const& r, int games)
{
    // The record holds the sum of the ratings; the number of games comes from the squad entry, so
    // both must belong to the same player.
    return PerGame(F32(r, kPlayerRatingTotal), games);
}

// The counters of the field pages: a record offset, or the squad entry's
// goals (-1) and assists (-2).
constexpr int kGoals = -1, kAssists = -2;
// text and mark are child indices on the page pane; counter is a byte offset into the player's
// record or one of the two negative values above.
struct SFigure {
    int text, mark, counter;
};
// In the first entry, child 14 shows the 16-bit counter at offset 60 per game and child 1 is its
// squad-best mark. The text and mark indices must match the layout of the page.
constexpr std::array<SFigure, 12> kAttack {{{14, 1, 60}, {16, 2, kAssists}, {18, 3, 50}, {20, 4, 62}, {22, 5, 64},
                                            {24, 6, 66}, {26, 7, 68}, {28, 8, 52}, {30, 9, 54}, {32, 10, kGoals},
                                            {34, 11, 56}, {36, 12, 58}}};
constexpr std::array<SFigure, 5> kDefence {{{7, 1, 76}, {9, 2, 70}, {11, 3, 72}, {13, 4, 78}, {15, 5, 80}}};
// The marks are not in the order of the texts here (1, 5, 6, 2, 3, 4), so a mark has to be taken
// from its entry and not from the loop position.
constexpr std::array<SFigure, 6> kCommon {{{8, 1, 90}, {10, 5, 86}, {12, 6, 88}, {14, 2, 94}, {16, 3, 82}, {18, 4, 84}}};

float FigureOf(std::uint32_t player, OBPlayerLeagueRecord const& r, int counter)
{
    const SSquadLeagueFigures f = SquadLeagueFigures(player);
    // Offsets are not negative, so -1 and -2 cannot clash with one. Goals and assists come from
    // the squad entry, the rest from the record.
    const double c = counter == kGoals ? f.goals : counter == kAssists ? f.assists : I16(r, counter);
    return PerGame(c, f.appearances);
}

// N follows from the table passed in, so the three pages of 12, 5 and 6 figures share this code
// and a table can grow without a change here.
template <std::size_t N>
void FillPage(CPane* page, std::uint32_t player, OBPlayerLeagueRecord const& r, COBLeagueContext const& league,
              std::array<SFigure, N> const& figures)
{
    if (!page)
        return;
    float values[N];
    for (std::size_t i = 0; i < N; ++i)
        values[i] = FigureOf(player, r, figures[i].counter);
    for (std::size_t i = 1; i <= N; ++i)
        if (CPane* mark = page->GetNthChild(static_cast<int>(i)))
            mark->Show(0, 0);
    for (std::size_t i = 0; i < N; ++i) {
        Text(page, figures[i].text, Fixed1(values[i]));
        // The mark is set to 0 as well as 1, since the pane is reused and may still show the mark
        // of the player chosen before. IsSquadBest gets the unrounded value, not the printed one.
        if (CPane* mark = page->GetChildByIndex(figures[i].mark))
            mark->Show(IsSquadBest(league, values[i], figures[i].counter) ? 1 : 0, 0);
    }
}

} // namespace leaguerecplayer

namespace lrp = leaguerecplayer;

// Walks the whole squad for one figure, and filling the three pages asks for 23 of them. The
// player is compared with himself too, which does no harm because equal values pass.
bool IsSquadBest(COBLeagueContext const& league, float x, int counter)
{
    // Figures below 0.1 a game get no mark, so a column of zeros does not mark the whole squad.
    if (x * 10 < 1)
        return false;
    for (OBMMPlayer const& q : league.m_squad) {
        OBPlayerLeagueRecord r;
        // One squad player without a record is enough for false, so no mark appears until the
        // whole squad can be compared.
        if (!lrp::Record(q.playerId, r))
            return false;
        // Only a strictly better team-mate takes the mark away; players who tie for the best value
        // all have it.
        if (x < lrp::FigureOf(q.playerId, r, counter))
            return false;
    }
    return true;
}

// Only the sign of the result counts: negative puts a first. The column numbers are the child
// indices of the header buttons, so the cases must stay in the layout's order.
int CompareSquadColumn(SLeaguePlayerRecordPlayerInfo const& a, SLeaguePlayerRecordPlayerInfo const& b, int column)
{
    switch (column) {
    case 0: return int(a.position) - int(b.position);
    case 1: return a.name.compare(b.name);
    case 2: return a.appearances - b.appearances;
    case 3: return a.goals - b.goals;
    case 4: return a.assists - b.assists;
    case 5: return a.cautions - b.cautions;
    case 6: return a.sentOff - b.sentOff;
    // The averages are not simply subtracted: as an int, the difference between 6.9 and 6.5 would
    // be cut to 0 and the two would count as equal.
    case 7: return CompareRatings(a.average, b.average);
    case 8: return CompareRatings(a.reference, b.reference);
    // An unknown column makes all rows equal, which is still a valid order for the sort.
    default: return 0;
    }
}

// ---- squad list

int CLeaguePlayerRecordPlayerListItem::OnInitialUpdate()
{
    // The tooltip announces the right click that OnChildRClicked handles on this same button.
    if (CPane* b = GetChildByIndex(kButton))
        b->SetTooltipText(Localized(u"우클릭 : 선수정보"));
    return CInrCtrl::OnInitialUpdate();
}

int CLeaguePlayerRecordPlayerListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* r = dynamic_cast<SLeaguePlayerRecordPlayerInfo*>(reinterpret_cast<CTRLDATA*>(param));
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    m_player = r ? r->player : 0;
    // An empty row is one without a player or a name, or with -1 appearances. The id is cleared
    // along with hiding it, so a right click cannot open the player shown there before.
    if (!r || r->player == 0 || r->name.empty() || r->appearances == -1) {
        m_player = 0;
        Show(0, 1);
        return CInrCtrl::OnChildItemData(id, param);
    }
    Show(1, 1);
    if (GetMyLeagueContext()) {
        if (auto* line = GetChild<CImgCtrl>(kLine))
            line->SetState(GetPositidaZuri(r->position));
        lrp::Text(this, kPosition, ToU16String(GetPositionName(r->position, false)));
        lrp::Text(this, kName, u"  " + r->name);
        // The order must match the five consecutive children that start at kAppearances, because
        // the loop below pairs them by position.
        const int numbers[5] = {r->appearances, r->goals, r->assists, r->cautions, r->sentOff};
        for (int i = 0; i < 5; ++i)
            if (auto* t = GetChild<CTxtCtrl>(kAppearances + i))
                t->SetTextInt(numbers[i]);
        lrp::Text(this, kAverage, lrp::Fixed1(r->average));
        lrp::Text(this, kReference, lrp::Fixed1(r->reference));
    }
    return CInrCtrl::OnChildItemData(id, param);
}

int CLeaguePlayerRecordPlayerListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    // Takes only a click on this row's own button and only while the row has a player; everything
    // else goes to the base.
    if (!CPaneID::IsDirect(id, kButton) || m_player == 0)
        return CInrCtrl::OnChildRClicked(id, param);
    CPlayerInfoDetailDialog::Show(m_player);
    return 0;
}

CLeaguePlayerRecordPlayerList::CLeaguePlayerRecordPlayerList()
{
    // kAny lets one creator serve all the rows of a page, whatever their index.
    RegisterChildCreator(&NewPane<CLeaguePlayerRecordPlayerListItem>, SStaticID {SStaticID::kAny});
}

CLeaguePlayerRecordPlayer::CLeaguePlayerRecordPlayer()
{
    RegisterChildCreator(&NewPane<PCrestPlayer>, SStaticID {kCrest});
    RegisterChildCreator(&NewPane<CInrCtrl>, SStaticID {kTitle});
    RegisterChildCreator(&NewPane<CLeaguePlayerRecordPlayerList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

// m_records keeps the order and the list gets copies of it, so each change of order has to come
// through here to be seen.
void CLeaguePlayerRecordPlayer::ShowRecords(bool resetPage)
{
    CLeaguePlayerRecordPlayerList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    // This extra refresh of the still empty list is the only thing resetPage changes. The first
    // fill asks for it; sorting does not.
    if (resetPage)
        list->RefreshItems(1);
    for (SLeaguePlayerRecordPlayerInfo const& r : m_records)
        list->Items().Add(ZRef<SLeaguePlayerRecordPlayerInfo>(new SLeaguePlayerRecordPlayerInfo(r)));
    list->RefreshItems(1);
}

int CLeaguePlayerRecordPlayer::OnInitialUpdate()
{
    m_records.clear();
    if (std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext()) {
        for (OBMMPlayer const& q : c->m_squad) {
            SLeaguePlayerRecordPlayerInfo r;
            const SSquadLeagueFigures f = SquadLeagueFigures(q.playerId);
            r.player = q.playerId;
            r.position = static_cast<std::uint8_t>(q.GetPosition(0) & 0xFF);
            r.name = ToU16String(GetPlayerDisplayName(static_cast<int>(q.playerId)));
            r.appearances = f.appearances;
            r.goals = f.goals;
            r.assists = f.assists;
            // booking holds one state, not two counters: 1 and 2 are shown as that many cautions,
            // while 3 shows no caution and one sending-off.
            r.cautions = f.booking == 1 || f.booking == 2 ? f.booking : 0;
            r.sentOff = f.booking == 3 ? 1 : 0;
            OBPlayerLeagueRecord rec;
            // A player without a record still gets his row; his average and reference keep their
            // initial values.
            if (lrp::Record(q.playerId, rec)) {
                r.average = lrp::AverageRating(rec, f.appearances);
                r.reference = lrp::F32(rec, kPlayerReference);
            }
            m_records.push_back(r);
        }
    }
    std::sort(m_records.begin(), m_records.end(),
              [](auto const& a, auto const& b) { return a.position < b.position; });
    ShowRecords(true);
    // Needs the filled list, so it comes after ShowRecords; an empty squad selects nothing.
    if (CLeaguePlayerRecordPlayerList* list = List(); list && list->ItemCount() > 0)
        list->SelectItem(0, 1, 5);
    LogInfo("[CLeaguePlayerRecordPlayer] %d players", static_cast<int>(m_records.size()));
    return TAutoPrevNextCtrl<CLeaguePlayerRecordPlayerList, CInrCtrl>::OnInitialUpdate();
}

void CLeaguePlayerRecordPlayer::SortByHeader(int column)
{
    // Read before the flag is flipped, so this click uses the old direction and the next one the
    // opposite. The flag is shared by all columns: after an ascending sort by name, a click on
    // goals sorts descending.
    const bool descending = m_descending;
    m_descending = !m_descending;
    std::sort(m_records.begin(), m_records.end(), [&](auto const& a, auto const& b) {
        const int d = CompareSquadColumn(a, b, column);
        // Both directions compare strictly, so equal rows give false either way. std::sort
        // requires that; negating the ascending result instead would break it for ties.
        return descending ? d > 0 : d < 0;
    });
    // false leaves out the extra refresh of the emptied list.
    ShowRecords(false);
    LogInfo("[CLeaguePlayerRecordPlayer] sorted by column %d, %s", column, descending ? "descending" : "ascending");
}

int CLeaguePlayerRecordPlayer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPane* title = GetChildByIndex(kTitle);
    CPane* clicked = FindPaneByID(id);
    // A header button is recognised by its parent, so buttons elsewhere in the pane, such as the
    // pager's, go on to the base.
    if (title && clicked && clicked->GetParent() == title) {
        for (int k = 0; k < 9; ++k)
            if (title->GetChildByIndex(k) == clicked) {
                // The child index is used as the column number for CompareSquadColumn.
                SortByHeader(k);
                return 1;
            }
    }
    return TAutoPrevNextCtrl<CLeaguePlayerRecordPlayerList, CInrCtrl>::OnChildBtnClicked(id, param);
}

void CLeaguePlayerRecordPlayer::OnUpdate()
{
    TAutoPrevNextCtrl<CLeaguePlayerRecordPlayerList, CInrCtrl>::OnUpdate();
    std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
    // 0 means that no player has been chosen yet; crest, name and team then stay as they are.
    if (!m_selected || !c)
        return;
    if (auto* crest = GetChild<PCrestPlayer>(kCrest))
        crest->SetPlayer(c->GetTeamId(), static_cast<std::int32_t>(m_selected), true);
    lrp::Text(this, kName, ToU16String(GetPlayerDisplayName(static_cast<int>(m_selected))));
    // A custom team (negative id) shows its own name.
    lrp::Text(this, kTeam, ToU16String(c->m_teamBlock.GetTeamName(c->GetTeamId(), nullptr)));
}

// ---- evaluation and field

void CLeaguePlayerRecordEvaluation::OnUpdate()
{
    OBPlayerLeagueRecord r;
    // All the texts depend on the record, so without one none of them is touched.
    if (m_player && GetMyLeagueContext() && lrp::Record(m_player, r)) {
        const int g = SquadLeagueFigures(m_player).appearances;
        char16_t buf[96];
        // The average comes first and the reference second, in red. The casts make explicit that a
        // variable argument list passes floats as doubles.
        ZSPrintf(buf, 96, u"%2.1f/<font color=red>%2.1f</font>", double(lrp::AverageRating(r, g)),
                 double(lrp::F32(r, kPlayerReference)));
        lrp::Text(this, kRatings, buf);
        lrp::Text(this, kLastSeason, LobbyFormat(u"(지난시즌 %2.1f/%2.1f)", double(lrp::F32(r, kPlayerLastAverage)),
                                                 double(lrp::F32(r, kPlayerLastReference))));
        if (auto* t = GetChild<CTxtCtrl>(kCount))
            t->SetTextInt(lrp::I16(r, kPlayerSeasonCount));
    }
    CInrCtrl::OnUpdate();
}

CLeaguePlayerRecordField::CLeaguePlayerRecordField()
{
    RegisterChildCreator(&NewPane<CLeagueTeamRecordFieldStatGauge>, SStaticID {kGauge});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
}

// page is compared with the child index directly, so the tab numbers and the pages' child indices
// have to be the same, and the three pages must be consecutive children.
void CLeaguePlayerRecordField::ShowPage(int page)
{
    for (int p = kAttack; p <= kCommon; ++p)
        if (CPane* pane = GetChildByIndex(p))
            pane->Show(p == page ? 1 : 0, 1);
}

void CLeaguePlayerRecordField::SetGauge(int page)
{
    OBPlayerLeagueRecord r;
    auto* gauge = GetChild<CLeagueTeamRecordFieldStatGauge>(kGauge);
    // The record is fetched again here because a tab change calls this outside OnUpdate.
    if (!gauge || !GetMyLeagueContext() || !lrp::Record(m_player, r))
        return;
    // Each page has its own ratio, successes first and attempts second. Any other page number
    // leaves the gauge as it was.
    if (page == 0)
        gauge->SetValues(Localized(u"슈팅정확도"), lrp::I16(r, kPlayerShotsOnTarget), lrp::I16(r, kPlayerShots));
    else if (page == 1)
        gauge->SetValues(Localized(u"태클성공률"), lrp::I16(r, kPlayerTacklesWon), lrp::I16(r, kPlayerTackles));
    else if (page == 2)
        gauge->SetValues(Localized(u"패스성공률"), lrp::I16(r, kPlayerPassesDone), lrp::I16(r, kPlayerPasses));
}

void CLeaguePlayerRecordField::OnUpdate()
{
    std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
    OBPlayerLeagueRecord r;
    // The entry points into the squad held by the context, so c must stay alive for as long as
    // entry is used.
    OBMMPlayer const* entry = c && m_player ? c->FindPlayer(m_player) : nullptr;
    if (entry && lrp::Record(m_player, r)) {
        // All three pages are filled at once, whichever is visible, so a tab change only has to
        // show another page and set the gauge.
        lrp::FillPage(GetChildByIndex(kAttack), m_player, r, *c, lrp::kAttack);
        lrp::FillPage(GetChildByIndex(kDefence), m_player, r, *c, lrp::kDefence);
        lrp::FillPage(GetChildByIndex(kCommon), m_player, r, *c, lrp::kCommon);
        FillTabSelector(GetChild<CSelCtrl>(kTabs), 3);
        const int line = GetPositidaZuri(entry->GetPosition(0));
        const int page = line == 3 ? 0 : line == 2 ? 2 : line == 0 || line == 1 ? 1 : -1;
        if (page >= 0) {
            if (auto* tabs = GetChild<CSelCtrl>(kTabs))
                tabs->SelectItem(page, 1, 5);
            // Page and gauge are set here directly, so they do not depend on the selection above
            // sending a notice.
            ShowPage(page);
            SetGauge(page);
        }
        // Both times are stored as season totals and are turned into a value per game with the
        // squad entry's appearances.
        const int g = SquadLeagueFigures(m_player).appearances;
        lrp::Text(this, kMinutes, LobbyFormat(u"%d 분", MinutesPerGame(lrp::I32(r, kPlayerTimeTotal), g)));
        lrp::Text(this, kSecondsMinutes,
                  LobbyFormat(u"%d 분", SecondsPerGameInMinutes(lrp::I32(r, kPlayerSecondsTotal), g)));
    }
    CInrCtrl::OnUpdate();
}

int CLeaguePlayerRecordField::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    auto* tabs = GetChild<CSelCtrl>(kTabs);
    // The null test must come first: with no tabs and an unknown id, both sides of the comparison
    // would be null and would match.
    if (!tabs || FindPaneByID(id) != tabs)
        return CInrCtrl::OnChildSelChanged(id, param);
    // The selected tab is in the low byte of param; the higher bits are masked off.
    const int page = static_cast<int>(param & 0xFF);
    ShowPage(page);
    SetGauge(page);
    return 1;
}

void CLeaguePlayerRecordGraph::SetPlayer(std::uint32_t id)
{
    // The id is kept even when there is no graph or record to draw it with.
    m_player = id;
    OBPlayerLeagueRecord r;
    auto* graph = GetChild<CRecordGraph>(kGraph);
    if (!graph || !GetMyLeagueContext() || !lrp::Record(id, r))
        return;
    std::array<float, 5> values {};
    // The five graph values are the floats at the start of the record, at offsets 0, 4, 8, 12 and
    // 16.
    for (int i = 0; i < 5; ++i)
        values[static_cast<std::size_t>(i)] = lrp::F32(r, 4 * i);
    graph->SetRecord(lrp::AverageRating(r, SquadLeagueFigures(id).appearances), values);
}

// ---- the tab

CLeaguePlayerRecord::CLeaguePlayerRecord()
{
    RegisterChildCreator(&NewPane<CLeaguePlayerRecordEvaluation>, SStaticID {kEvaluation});
    RegisterChildCreator(&NewPane<CLeaguePlayerRecordPlayer>, SStaticID {kPlayer});
    RegisterChildCreator(&NewPane<CLeaguePlayerRecordGraph>, SStaticID {kGraph});
    // The two-part id reaches one level deeper: it names the graph control inside the graph pane,
    // not a direct child of this tab.
    RegisterChildCreator(&NewPane<CRecordGraph>, SStaticID {kGraph, CLeaguePlayerRecordGraph::kGraph});
    RegisterChildCreator(&NewPane<CLeaguePlayerRecordField>, SStaticID {kField});
}

int CLeaguePlayerRecord::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    auto* player = GetChild<CLeaguePlayerRecordPlayer>(kPlayer);
    CLeaguePlayerRecordPlayerList* list = player ? player->List() : nullptr;
    // Only a selection in the squad list changes the player. Notices from other panes, such as the
    // field's tabs, go to the base, and so does a selection in an empty list.
    if (!list || FindPaneByID(id) != list || list->ItemCount() == 0 || !GetMyLeagueContext())
        return CInrCtrl::OnChildSelChanged(id, param);
    // The row on the page shown, counted from the page's first record.
    const int at = list->GetCurSel() + list->GetPage() * list->Rows();
    // The last page need not be full, so the index is checked against the number of records before
    // it is used.
    if (at >= 0 && at < list->ItemCount()) {
        const std::uint32_t pid = list->Items()[at]->player;
        // The evaluation and field panes only store the id here and write their texts in OnUpdate,
        // while the graph is drawn at once by SetPlayer.
        if (auto* e = GetChild<CLeaguePlayerRecordEvaluation>(kEvaluation))
            e->m_player = pid;
        player->SetSelectedPlayer(pid);
        if (auto* graph = GetChild<CLeaguePlayerRecordGraph>(kGraph))
            graph->SetPlayer(pid);
        if (auto* f = GetChild<CLeaguePlayerRecordField>(kField))
            f->m_player = pid;
        LogInfo("[CLeaguePlayerRecord] player %u", pid);
    }
    // Must follow the assignments above, since the panes read their player ids while updating.
    UpdateAll();
    return 0;
}
