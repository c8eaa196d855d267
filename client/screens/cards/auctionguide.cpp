// The auction player guide.
#include "client/screens/cards/auctionguide.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/screens/cards/blackcard.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/cards/cardauction.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/screens/cards/rowbackground.h"
#include "client/screens/squad/playerbuff.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char16_t kAll[] = u"전체";
constexpr char16_t kNoLeague[] = u"무소속";
// The number is filled in from kGuideMaxSelected, so the text follows the limit ToggleSelected
// enforces.
constexpr char16_t kHelpText[] = u"검색을 원하는 선수를 선택 후(최대 %d명) '선택카드검색' 버튼을 누르세요.";
constexpr char16_t kMinimumText[] = u"%d ▲";
constexpr char16_t kRowMenuTitle[] = u"유니폼카드";
constexpr char16_t kRowMenuSearch[] = u"바로 검색";
// The choices of the minimum box in the order they are listed; 120 is shown as "120 ▲" and stored
// as 120.
constexpr std::int32_t kMinimums[] = {120, 115, 110, 105, 100};
// The feature that adds roster type 4 to the choices, see GuideRosterTypes.
constexpr int kWorldElevenFeature = 47;

// Copies by length, so the result doesn't depend on a terminator.
std::u16string U16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
template <class... A>
std::u16string F(char16_t const* source, A const&... args)
{
    return U16(FormatLocalized(source, args...));
}
std::u16string L(char16_t const* source) { return U16(FormatLocalized(source)); }

// Null as long as no permanent data is published; the code below has to cope with that.
COBPermanentData const* Data() { return COBPermanentData::Published(); }

// Answers the guide's questions from the permanent data. Without published data it gives the same
// answers as for an unknown id: null, 0 or false.
class CStaticGuideData : public IGuideData {
public:
    OBPlayer const* Player(std::int32_t id) const override { return Data() ? Data()->FindPlayer(id) : nullptr; }
    std::int32_t TeamOfPlayer(std::int32_t id) const override { return Data() ? Data()->FindTeamOfPlayer(id, 1) : 0; }
    std::int32_t LeagueOfTeam(std::int32_t team) const override { return Data() ? Data()->FindLeagueOfTeam(team) : 0; }
    // rosterType is written only when the league is found; on false the caller's value is
    // unchanged.
    bool RosterTypeOfLeague(std::int32_t league, std::int32_t& rosterType) const override
    {
        OBLeague const* l = Data() ? Data()->FindLeague(league) : nullptr;
        if (!l)
            return false;
        rosterType = l->category;
        return true;
    }
    OBPlayerVarAttrAndPosition const* MainRecord(std::int32_t id) const override
    {
        return Data() ? Data()->FindTeamPlayer(id, 1) : nullptr;
    }
};
// Takes the place of the permanent data while it is set. It isn't owned here, so the test has to
// keep it alive until it sets null again.
IGuideData const* g_testData = nullptr;

CComboCtrl* Combo(CPane* pane, int child) { return pane ? dynamic_cast<CComboCtrl*>(pane->GetChildByIndex(child)) : nullptr; }
// Does nothing when the child is missing or isn't a text control, so a layout without that text
// causes no failure.
void SetText(CPane* parent, int child, std::u16string const& text)
{
    if (auto* t = parent ? dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)) : nullptr)
        t->SetText(text, 1);
}
void ShowAt(CPane* parent, int child, bool show)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(show ? 1 : 0, 0);
}
// Climbs from the pane's parent to the first market above it. Null when the pane isn't inside a
// market, which callers have to check.
PCardAuction* MarketOf(CPane* pane)
{
    for (CPane* p = pane ? pane->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* m = dynamic_cast<PCardAuction*>(p))
            return m;
    return nullptr;
}

} // namespace

IGuideData const& StaticGuideData()
{
    static CStaticGuideData data;
    return g_testData ? *g_testData : data;
}
void SetGuideDataForTesting(IGuideData const* data) { g_testData = data; }

// An unknown kind gives an empty name.
std::u16string GuideRosterTypeName(std::int32_t kind)
{
    switch (kind) {
    case 0: return L(u"일반 선수");
    case 1: return L(u"월드컵 선수");
    case 2: return L(u"W 선수");
    case 3: return L(u"전설의 선수");
    case 4: return L(u"오르바 월드 일레븐 선수");
    case 10: return L(u"2010' 시즌별 선수");
    case 11: return L(u"2011' 시즌별 선수");
    default: return u"";
    }
}

// The kinds offered when no name search is active. Kind 1 has a name above but isn't among them;
// it can still enter the box through the kinds found in a name search.
std::vector<std::int32_t> GuideRosterTypes(bool worldEleven)
{
    std::vector<std::int32_t> kinds = {0, 2, 3};
    if (worldEleven)
        kinds.push_back(4);
    kinds.push_back(10);
    kinds.push_back(11);
    return kinds;
}

// ---------------------------------------------------------------- the result

void CGuideResult::Set(std::vector<std::int32_t> const& ids, int mode, IGuideData const& data)
{
    // Mode 0 is a name search result, which gets an index roster type > league > team > players so
    // the boxes can narrow it down. Other modes keep just the list; clearing first makes sure no
    // index of an earlier search survives.
    m_index.clear();
    m_mode = mode;
    m_players = ids;
    if (mode != 0)
        return;
    for (std::int32_t id : ids) {
        // A player without a team, or whose league is unknown, stays out of the index but remains
        // in m_players. He appears while no roster type is chosen and disappears once one is.
        const std::int32_t team = data.TeamOfPlayer(id);
        if (team == 0)
            continue;
        const std::int32_t league = data.LeagueOfTeam(team);
        std::int32_t roster = 0;
        if (!data.RosterTypeOfLeague(league, roster))
            continue;
        m_index[roster][league][team].push_back(id);
    }
}

// Tests position and minimum; -1 means no limit. The team, league and roster type have been dealt
// with by the choice of index branch in Filter.
bool CGuideResult::PassesTest(std::int32_t id, SGuideFilter const& f, IGuideData const& data)
{
    // Must come before the record lookup: without limits, players that have no main record pass
    // too.
    if (f.minimum == -1 && f.position == -1)
        return true;
    OBPlayerVarAttrAndPosition const* record = data.MainRecord(id);
    if (!record)
        return false;
    if (f.position != -1 && record->position != f.position)
        return false;
    if (f.minimum == -1)
        return true;
    // The minimum also needs the player himself to be known; a position filter alone is content
    // with the main record.
    if (!data.Player(id))
        return false;
    return GuideRecordPasses(*record, f);
}

// Narrows a search result level by level. A value that isn't a key at its level means "all" there:
// roster type 0 with league -1 gives the players of that type in any league. Position and minimum
// are tested in each branch. Returns false, with out untouched, when the result isn't from a name
// search.
bool CGuideResult::Filter(SGuideFilter const& f, IGuideData const& data, std::vector<std::int32_t>& out) const
{
    if (m_mode != 0)
        return false;
    out.clear();
    auto keep = [&](std::int32_t id) {
        if (PassesTest(id, f, data))
            out.push_back(id);
    };
    auto r = m_index.find(f.rosterType);
    if (r == m_index.end()) {
        // Uses the full list and not the index, so players without a team are included.
        for (std::int32_t id : m_players)
            keep(id);
        return true;
    }
    auto l = r->second.find(f.league);
    if (l == r->second.end()) {
        for (auto const& league : r->second)
            for (auto const& team : league.second)
                for (std::int32_t id : team.second)
                    keep(id);
        return true;
    }
    // Team 0 stands for "all" and is never a key, since Set leaves out players with team 0. League
    // 0, in contrast, can be a key of its own: the box names it "no league".
    auto t = l->second.find(f.team);
    if (t == l->second.end()) {
        for (auto const& team : l->second)
            for (std::int32_t id : team.second)
                keep(id);
        return true;
    }
    for (std::int32_t id : t->second)
        keep(id);
    return true;
}

// The three collectors feed the filter boxes with what the result contains. They append to out
// without emptying it, so callers pass an empty vector.
bool CGuideResult::CollectRosterTypes(std::vector<std::int32_t>& out) const
{
    if (Missing())
        return false;
    for (auto const& r : m_index)
        out.push_back(r.first);
    return true;
}

bool CGuideResult::CollectLeagues(std::int32_t rosterType, std::vector<std::int32_t>& out) const
{
    if (Missing())
        return false;
    // A roster type of -1 isn't in the index: the call returns false, out stays empty and the
    // league box ends up with just its "all" entry.
    auto r = m_index.find(rosterType);
    if (r == m_index.end())
        return false;
    for (auto const& l : r->second)
        out.push_back(l.first);
    return true;
}

bool CGuideResult::CollectTeams(std::int32_t rosterType, std::int32_t league, std::vector<std::int32_t>& out) const
{
    if (Missing())
        return false;
    auto r = m_index.find(rosterType);
    if (r == m_index.end())
        return false;
    auto l = r->second.find(league);
    if (l == r->second.end())
        return false;
    for (auto const& t : l->second)
        out.push_back(t.first);
    return true;
}

// ---------------------------------------------------------------- rows

PCardAuctionGuideListitem::PCardAuctionGuideListitem()
{
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {0});
    for (int c : {1, 2, 3})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {c});
    for (int c = 4; c <= 8; ++c)
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {c});
}

// Rows are reused from page to page, so Bind has to set again what the previous player left
// behind. A null item or player 0 hides the row. Past that check the item can't be null.
void PCardAuctionGuideListitem::Bind(SCardAuctionGuideItem const* item)
{
    m_playerId = item ? item->playerId : 0;
    if (m_playerId == 0) {
        Show(0, 0);
        return;
    }
    Show(1, 0);
    COBPermanentData const* data = Data();
    OBPlayer const* p = data ? data->FindPlayer(m_playerId) : nullptr;
    // Without a record the row still shows the name from the service and the picked mark, and can
    // be picked like the others.
    if (!p) {
        SetText(this, 5, cardauctionservices::NameWithIcon(static_cast<std::uint32_t>(m_playerId)));
        ShowAt(this, 1, item->selected != 0);
        return;
    }
    // The background of the normal look depends on the player's class. For the other two looks the
    // new data is built from the old picture path before the call replaces the old data.
    if (auto* button = GetChild<CRawBtnCtrl>(0)) {
        button->TStateMachine<BTN_STATE>::SetStateData(
            BTN_STATE_NORMAL, new BTNSTATEDATA(SpecialRowBackground(*button, m_layoutImage, p->playerClass), kGuideRowText));
        // The pointed and pressed looks keep their pictures, in black.
        for (BTN_STATE state : {BTN_STATE(1), BTN_STATE(3)})
            if (BTNSTATEDATA const* old = button->BtnData(state))
                button->TStateMachine<BTN_STATE>::SetStateData(state, new BTNSTATEDATA(old->path, kGuideRowText));
    }
    for (int c = 4; c <= 8; ++c)
        if (auto* text = dynamic_cast<CFontCtrl*>(GetChildByIndex(c)))
            text->SetFontColor(kGuideRowText);
    ShowAt(this, 1, item->selected != 0);
    // The columns show the keys the headers sort by.
    const int position = GetChoosePlayerColumnKey(m_playerId, 1, data).number;
    if (auto* line = GetChild<CImgCtrl>(3))
        line->TStateTrigger<int>::SetState(GetPositidaZuri(position) + 1);
    // The Chinese short position names take a smaller size.
    if (auto* font = dynamic_cast<CFontCtrl*>(GetChildByIndex(4)); font && GetNationCode() == 1)
        font->SetFontSize(10, 1);
    SetText(this, 4, U16(GetPositionName(position, true)));
    if (CPane* pos = GetChildByIndex(4))
        pos->SetTooltipText(GetLongPositionName(position));
    SetText(this, 5, cardauctionservices::NameWithIcon(static_cast<std::uint32_t>(m_playerId)));
    ShowAt(this, 5, true);
    SetText(this, 6, U16(FormatLocalized(u"%d", GetChoosePlayerColumnKey(m_playerId, 3, data).number)));
    SetText(this, 7, U16(GetChoosePlayerColumnKey(m_playerId, 4, data).text));
    SetText(this, 8, U16(GetChoosePlayerColumnKey(m_playerId, 5, data).text));
    // Comes after the texts and colours, as it is handed the name and position texts the lines
    // above have just filled.
    FillRowPlayerBuff(m_playerId, *this, GetChildByIndex(2), GetChildByIndex(5), GetChildByIndex(4), data);
}

int PCardAuctionGuideListitem::OnInitialUpdate()
{
    // Registers the row with its button's state; this is what brings the calls to OnStateChanged.
    if (auto* button = GetChild<CRawBtnCtrl>(0))
        AddTrigger(button, false);
    return CInrCtrl::OnInitialUpdate();
}

// While the mark in child 2 is visible, a state change of the button sets the position text's
// override colour to 0 again.
void PCardAuctionGuideListitem::OnStateChanged(TStateTrigger<BTN_STATE>*, BTN_STATE)
{
    CPane* mark = GetChildByIndex(2);
    if (mark && mark->IsVisible())
        if (auto* position = dynamic_cast<CFontCtrl*>(GetChildByIndex(4)))
            position->SetOverrideColor(0);
}

int PCardAuctionGuideListitem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    PCardAuction* market = MarketOf(this);
    if (m_playerId <= 0 || !market)
        return CInrCtrl::OnChildRClicked(id, param);
    // Copied before the menu opens: the search then uses the player who was clicked, even if the
    // row is bound to another one in the meantime.
    const std::int32_t player = m_playerId;
    // The menu has a single entry, so 0 means it was chosen; another result closes the menu
    // without a search. The market tab is selected before the search starts there. The click
    // counts as handled either way.
    if (CPopupMenu::Popup(this, 10, 10, 0, L(kRowMenuTitle), {L(kRowMenuSearch)}, -1) == 0) {
        market->SelectTab(kAuctionTabMarket);
        market->StartSearch(u"", {static_cast<std::uint32_t>(player)});
    }
    return 1;
}

int PCardAuctionGuideListitem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    // A row without a player leaves the double click to the base class.
    if (m_playerId > 0) {
        ShowPlayerDetailGraph(static_cast<std::uint32_t>(m_playerId), 0, 0);
        return 1;
    }
    return CInrCtrl::OnChildDblClicked(id, param);
}

// ---------------------------------------------------------------- the list

PCardAuctionGuideList::PCardAuctionGuideList()
{
    // A fixed set of row panes, filled anew for each page; the records themselves are in
    // m_records.
    for (int r = 0; r < kGuideRowsPerPage; ++r)
        RegisterChildCreator(&NewPane<PCardAuctionGuideListitem>, SStaticID {r});
}

// Builds new records, so earlier picks are lost and the list goes back to its first page. To
// reorder without losing picks, sort Records() as the view's header click does.
void PCardAuctionGuideList::SetRecords(std::vector<std::int32_t> const& ids)
{
    m_records.clear();
    m_records.reserve(ids.size());
    for (std::int32_t id : ids) {
        SCardAuctionGuideItem item;
        item.playerId = id;
        m_records.push_back(item);
    }
    m_page = 0;
    RefreshRows();
}

// Counts over the whole list, not just the page shown, as the limit applies across pages.
int PCardAuctionGuideList::SelectedCount() const
{
    return static_cast<int>(std::count_if(m_records.begin(), m_records.end(),
                                           [](SCardAuctionGuideItem const& r) { return r.selected == 1; }));
}

bool PCardAuctionGuideList::ToggleSelected(std::size_t record)
{
    if (record >= m_records.size())
        return false;
    SCardAuctionGuideItem& r = m_records[record];
    // The limit stops a further pick, while dropping one is possible at any count.
    if (r.selected != 1 && SelectedCount() >= kGuideMaxSelected)
        return false;
    r.selected = r.selected == 1 ? 0 : 1;
    return true;
}

int PCardAuctionGuideList::PageCount() const
{
    // Rounds up: one record more than a full page makes two pages. An empty list counts as one
    // page, which keeps the upper bound in SetPage from falling below 0.
    return std::max(1, (static_cast<int>(m_records.size()) + kGuideRowsPerPage - 1) / kGuideRowsPerPage);
}

void PCardAuctionGuideList::SetPage(int page)
{
    // Clamped, so the pager can ask for one page before the first or after the last and stay where
    // it is.
    m_page = std::clamp(page, 0, PageCount() - 1);
    RefreshRows();
}

void PCardAuctionGuideList::RefreshRows()
{
    for (int r = 0; r < kGuideRowsPerPage; ++r)
        if (auto* row = GetChild<PCardAuctionGuideListitem>(r)) {
            // Row r shows record page * rows per page + r. Past the end the row gets null and
            // hides. The pointer is used only during Bind; the row keeps just the player id.
            const std::size_t at = static_cast<std::size_t>(m_page * kGuideRowsPerPage + r);
            row->Bind(at < m_records.size() ? &m_records[at] : nullptr);
        }
    // The pager belongs to the view, not to the list, hence the way over the parent. Its buttons
    // are disabled at the two ends.
    if (auto* view = dynamic_cast<PCardAuctionGuideView*>(GetParent()))
        if (CPane* pager = view->GetChildByIndex(PCardAuctionGuideView::kPager)) {
            if (CPane* prev = pager->GetChildByIndex(0))
                prev->Enable(m_page > 0 ? 1 : 0);
            if (CPane* next = pager->GetChildByIndex(1))
                next->Enable(m_page < PageCount() - 1 ? 1 : 0);
            SetText(pager, 2, PagerMarkup(m_page, PageCount()));
        }
}

int PCardAuctionGuideList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, 5);
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int PCardAuctionGuideList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindByID<CPane>(id);
    // Looks for the row whose button sent the click and turns it into a record index with the same
    // formula as RefreshRows.
    for (int r = 0; r < kGuideRowsPerPage; ++r) {
        auto* row = GetChild<PCardAuctionGuideListitem>(r);
        if (!row || !source || row->GetChildByIndex(0) != source)
            continue;
        const std::size_t at = static_cast<std::size_t>(m_page * kGuideRowsPerPage + r);
        // An empty row or a pick beyond the limit changes nothing, so no redraw is needed.
        if (row->PlayerId() != 0 && ToggleSelected(at)) {
            RefreshRows();
            LogInfo("[PCardAuctionGuide] player %d %s, %d picked", m_records[at].playerId,
                    m_records[at].selected ? "picked" : "dropped", SelectedCount());
        }
        break;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ---------------------------------------------------------------- the view

PCardAuctionGuideView::PCardAuctionGuideView()
{
    RegisterChildCreator(&NewPane<PCardPlayer>, SStaticID {kCard});
    // The column headers; their child numbers 1 to 5 are also the sort columns.
    for (int c = 1; c <= 5; ++c)
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {c});
    RegisterChildCreator(&NewPane<PCardAuctionGuideList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

int PCardAuctionGuideView::OnInitialUpdate()
{
    // Starts empty in mode 2, in which the filter boxes work on the permanent data and not on a
    // search result.
    SetPlayers({}, 2);
    return CInrCtrl::OnInitialUpdate();
}

void PCardAuctionGuideView::ShowCard(std::int32_t player)
{
    if (auto* card = GetChild<PCardPlayer>(kCard))
        card->SetCard(static_cast<std::uint32_t>(player), 0, 1);
}

// Takes the ids by value because it sorts them in place; the order in m_result isn't touched. The
// records are new, so a filter change drops the picks.
void PCardAuctionGuideView::Show(std::vector<std::int32_t> ids)
{
    m_sort.Apply(ids, [](std::int32_t id, int column) { return GetChoosePlayerColumnKey(id, column); });
    if (PCardAuctionGuideList* list = List()) {
        list->SetRecords(ids);
        // The first player's card is shown once per SetPlayers. Filter leaves the flag alone, so
        // narrowing the list doesn't change the card; after an empty list the next one with
        // players sets it.
        if (!m_cardShown && !ids.empty()) {
            ShowCard(ids.front());
            m_cardShown = 1;
        }
    }
}

void PCardAuctionGuideView::SetPlayers(std::vector<std::int32_t> const& ids, int mode)
{
    // Reset before Show, which looks at the flag to decide whether the first player's card is to
    // appear.
    m_cardShown = 0;
    ShowCard(0);
    m_result.Set(ids, mode, StaticGuideData());
    Show(ids);
    LogInfo("[PCardAuctionGuideView] %d players (mode %d)", static_cast<int>(ids.size()), mode);
}

// Works on the stored result, so a wider choice brings back players an earlier filter removed.
// Returns 0 and leaves the list as it is when the result isn't from a name search.
int PCardAuctionGuideView::Filter(SGuideFilter const& f)
{
    std::vector<std::int32_t> kept;
    if (!m_result.Filter(f, StaticGuideData(), kept))
        return 0;
    Show(kept);
    LogInfo("[PCardAuctionGuideView] filtered: %d players", static_cast<int>(kept.size()));
    return 1;
}

// Appends the picks of all pages in the list's current order.
void PCardAuctionGuideView::GetSelectedPlayers(std::vector<std::uint32_t>& out)
{
    if (PCardAuctionGuideList* list = List())
        for (SCardAuctionGuideItem const& r : list->Records())
            if (r.selected == 1)
                out.push_back(static_cast<std::uint32_t>(r.playerId));
}

int PCardAuctionGuideView::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindByID<CPane>(id);
    for (int c = 1; c <= 5; ++c)
        if (source && GetChildByIndex(c) == source) {
            // The records are sorted in place instead of through Show, which would build new ones
            // and lose the picks. SetPage(0) also redraws the rows.
            m_sort.Click(c);
            if (PCardAuctionGuideList* list = List()) {
                // The picks go with their players.
                m_sort.Apply(list->Records(), [](SCardAuctionGuideItem const& r, int column) {
                    return GetChoosePlayerColumnKey(r.playerId, column);
                });
                list->SetPage(0);
            }
            return 1;
        }
    if (CPane* pager = GetChildByIndex(kPager))
        if (PCardAuctionGuideList* list = List()) {
            if (source && source == pager->GetChildByIndex(0)) {
                list->SetPage(list->Page() - 1);
                return 1;
            }
            if (source && source == pager->GetChildByIndex(1)) {
                list->SetPage(list->Page() + 1);
                return 1;
            }
        }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PCardAuctionGuideView::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // The pointer may enter the row itself or a child inside it; both lead to the card of that
    // row's player. Leaving the row changes nothing, so the last card stays.
    CPane* source = FindByID<CPane>(id);
    if (PCardAuctionGuideList* list = List())
        for (int r = 0; r < kGuideRowsPerPage; ++r)
            if (auto* row = list->GetChild<PCardAuctionGuideListitem>(r))
                if (source && (source == row || ChildOnPath(row, source)) && row->PlayerId() > 0) {
                    ShowCard(row->PlayerId());
                    break;
                }
    return CInrCtrl::OnChildMouseEnter(id, param);
}

// ---------------------------------------------------------------- the filter bar

PCardAuctionGuide::PCardAuctionGuide()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CEditCtrl>, SStaticID {kNameBox});
    for (int c : {kNameSearch, kSearchPicked, kReset})
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {c});
    for (int c : {int(kHelp), 5, 6, 12, 13})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {c});
    for (int c : {kRosterType, kLeague, kTeam, kAttribute, kMinimum, kPosition})
        RegisterChildCreator([]() -> CPane* { return new CComboCtrl(); }, SStaticID {c});
}

// The value stored with the chosen entry, not its index. A missing box or no selection gives -1,
// the value most boxes use for "all".
std::int32_t PCardAuctionGuide::Value(int combo)
{
    CComboCtrl* c = Combo(this, combo);
    if (!c)
        return -1;
    const int at = c->GetCurSel();
    return at >= 0 && static_cast<std::size_t>(at) < c->Items().size() ? c->Items()[static_cast<std::size_t>(at)].data : -1;
}

// A snapshot of the boxes. It has to be taken again after a box has been refilled.
SGuideFilter PCardAuctionGuide::Selections()
{
    SGuideFilter f;
    f.rosterType = GetRosterType();
    f.league = GetLeague();
    f.team = GetTeam();
    f.attribute = GetAttribute();
    f.minimum = GetMinimum();
    f.position = GetPosition();
    return f;
}

void PCardAuctionGuide::FillRosterTypes(std::vector<std::int32_t> const& kinds)
{
    CComboCtrl* c = Combo(this, kRosterType);
    if (!c)
        return;
    c->ResetContent();
    // With exactly one kind there is no "all" entry, and that kind is the one selected. An empty
    // list leaves just "all".
    if (kinds.size() != 1)
        c->AddItem(L(kAll), -1, 0, 0, u"");
    for (std::int32_t k : kinds)
        c->AddItem(GuideRosterTypeName(k), k, 0, 0, u"");
    // The second argument 1 makes the selection notify the market as if the user had chosen, which
    // refills the leagues.
    c->SetCurSel(0, 1);
}

void PCardAuctionGuide::FillLeagues(std::vector<std::int32_t> const& ids)
{
    CComboCtrl* c = Combo(this, kLeague);
    if (!c)
        return;
    c->ResetContent();
    // As with the roster types, a single league stands alone and is selected directly.
    if (ids.size() != 1)
        c->AddItem(L(kAll), -1, 0, 0, u"");
    COBPermanentData const* data = Data();
    for (std::int32_t id : ids)
        c->AddItem(id == 0 ? L(kNoLeague) : data ? U16(data->GetLeagueName(id)) : u"", id, 0, 0, u"");
    // Notifies too. OnGuideCombo relies on it when the roster type changes: the filtering then
    // happens in the league's notification.
    c->SetCurSel(0, 1);
}

void PCardAuctionGuide::FillTeams(std::vector<std::int32_t> const& ids)
{
    CComboCtrl* c = Combo(this, kTeam);
    if (!c)
        return;
    c->ResetContent();
    // "All" has the value 0 here, not -1, and is present even for a single team.
    c->AddItem(L(kAll), 0, 0, 0, u"");
    COBPermanentData const* data = Data();
    for (std::int32_t id : ids)
        c->AddItem(data ? U16(data->GetTeamName(id)) : u"", id, 0, 0, u"");
    // Selected without a notification, so the caller has to filter afterwards.
    c->SetCurSel(0, 0);
}

void PCardAuctionGuide::FillAttributes()
{
    if (CComboCtrl* c = Combo(this, kAttribute)) {
        c->ResetContent();
        c->AddItem(L(kAll), -1, 0, 0, u"");
        for (int a = 0; a < kGuideAttributes; ++a)
            c->AddItem(U16(GetAttributeName(a)), a, 0, 0, u"");
        c->SetCurSel(0, 0);
    }
    // A minimum has no meaning without an attribute, so its box stays disabled until one is chosen
    // in OnChildSelChanged.
    if (CComboCtrl* m = Combo(this, kMinimum))
        m->Enable(0);
}

void PCardAuctionGuide::FillMinimums()
{
    CComboCtrl* c = Combo(this, kMinimum);
    if (!c)
        return;
    c->ResetContent();
    c->AddItem(L(kAll), -1, 0, 0, u"");
    for (std::int32_t v : kMinimums)
        c->AddItem(F(kMinimumText, v), v, 0, 0, u"");
    c->SetCurSel(0, 0);
}

void PCardAuctionGuide::FillPositions()
{
    CComboCtrl* c = Combo(this, kPosition);
    if (!c)
        return;
    c->ResetContent();
    c->AddItem(L(kAll), -1, 0, 0, u"");
    // Codes without a name are left out, so an entry's index can differ from its code; the code is
    // stored as the entry's value.
    for (int code = 0; code <= 31; ++code) {
        const std::u16string name = U16(GetPositionName(code, true));
        if (!name.empty())
            c->AddItem(name, code, 0, 0, u"");
    }
    c->SetCurSel(0, 0);
}

std::u16string PCardAuctionGuide::TypedName()
{
    auto* box = GetChild<CEditCtrl>(kNameBox);
    const std::u16string text = box ? box->GetText() : std::u16string();
    // The hint standing in the box counts as nothing typed, so a click on search doesn't look for
    // the hint.
    return text == L(kGuideHint) ? std::u16string() : text;
}

// Also called by the reset button, so each step has to work on boxes that are already filled. The
// roster types come last, because selecting one notifies and by then the other boxes should have
// their content.
int PCardAuctionGuide::OnInitialUpdate()
{
    SetText(this, kHelp, F(kHelpText, kGuideMaxSelected));
    FillTeams({});
    FillLeagues({});
    FillAttributes();
    FillMinimums();
    FillPositions();
    COBPermanentData const* data = Data();
    FillRosterTypes(GuideRosterTypes(data && data->Feature(kWorldElevenFeature)));
    // The bar sits low on the screen: these lists always open upwards.
    for (int c : {kLeague, kRosterType, kAttribute, kMinimum, kPosition})
        if (CComboCtrl* combo = Combo(this, c))
            combo->m_openDownward = false;
    if (auto* box = GetChild<CEditCtrl>(kNameBox)) {
        box->SetTextColor(kGuideHintColour);
        box->SetText(L(kGuideHint), 0);
    }
    return CInrCtrl::OnInitialUpdate();
}

int PCardAuctionGuide::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindByID<CPane>(id);
    if (source && source == GetChildByIndex(kLeague)) {
        const bool any = GetLeague() == -1;
        // With no league chosen there are no teams to offer: the box is emptied and disabled.
        if (any)
            FillTeams({});
        if (CPane* team = GetChildByIndex(kTeam))
            team->Enable(any ? 0 : 1);
    } else if (source && source == GetChildByIndex(kAttribute)) {
        const bool any = GetAttribute() == -1;
        if (CComboCtrl* m = Combo(this, kMinimum)) {
            // Puts the minimum back to "all" as well as disabling it; a value left in the disabled
            // box would still go into Selections.
            if (any)
                m->SetCurSel(0, 0);
            m->Enable(any ? 0 : 1);
        }
    }
    (void)param;
    return 0;
}

int PCardAuctionGuide::OnChildSetFocus(CPaneID* id, std::intptr_t param)
{
    auto* box = GetChild<CEditCtrl>(kNameBox);
    // Only the hint is cleared; a name already typed stays when the box gets the focus again.
    if (box && FindByID<CPane>(id) == box && box->GetText() == L(kGuideHint)) {
        box->SetTextColor(kGuideTypedColour);
        box->SetText(u"", 0);
    }
    return CInrCtrl::OnChildSetFocus(id, param);
}

// ---------------------------------------------------------------- the market's side

namespace {

// Gives FilterGuideTable the three lookups it needs on the permanent data. It holds a reference
// only, so the data must outlive it.
struct SStaticGuideTable {
    COBPermanentData const& data;
    template <class Fn>
    void ForEachPlayer(Fn&& f) const
    {
        data.ForEachPlayer(f);
    }
    std::int32_t LeagueOfTeam(std::int32_t team) const { return data.FindLeagueOfTeam(team); }
    OBPlayerVarAttrAndPosition const* MainRecord(std::int32_t id) const { return data.FindTeamPlayer(id, 1); }
};

} // namespace

void PCardAuction::FilterGuide()
{
    auto* view = GetChild<PCardAuctionGuideView>(kGuideView);
    auto* guide = GetChild<PCardAuctionGuide>(kGuide);
    COBPermanentData const* data = Data();
    if (!view || !guide)
        return;
    const SGuideFilter f = guide->Selections();
    std::vector<std::int32_t> ids;
    // Two ways to the players. Without position and minimum it is the squad of the chosen team,
    // and an empty list if no team is chosen; an attribute alone doesn't count as a limit. With
    // either limit set, the whole player table is searched.
    if (f.minimum == -1 && f.position == -1) {
        OBTeam const* team = data && f.team > 0 ? data->FindTeam(f.team) : nullptr;
        if (team)
            ids.assign(team->squad.begin(), team->squad.end());
    } else if (data) {
        FilterGuideTable(SStaticGuideTable {*data}, f, ids);
    }
    // Mode 2 again, so the next change of a box comes back here instead of narrowing this list.
    view->SetPlayers(ids, 2);
}

// Handles a change in one of the six filter boxes and returns false for other panes. After a name
// search the boxes narrow that result; otherwise they query the permanent data.
bool PCardAuction::OnGuideCombo(CPane* source)
{
    auto* view = GetChild<PCardAuctionGuideView>(kGuideView);
    auto* guide = GetChild<PCardAuctionGuide>(kGuide);
    if (!view || !guide || !source)
        return false;
    int which = -1;
    for (int c : {PCardAuctionGuide::kRosterType, PCardAuctionGuide::kLeague, PCardAuctionGuide::kTeam,
                  PCardAuctionGuide::kAttribute, PCardAuctionGuide::kMinimum, PCardAuctionGuide::kPosition})
        if (guide->GetChildByIndex(c) == source)
            which = c;
    if (which < 0)
        return false;
    SGuideFilter f = guide->Selections();
    COBPermanentData const* data = Data();
    if (view->Mode() == 0) {
        if (which == PCardAuctionGuide::kRosterType) {
            std::vector<std::int32_t> leagues;
            view->CollectLeagues(f.rosterType, leagues);
            guide->FillTeams({});
            guide->FillLeagues(leagues);
            // Read again after the refill, then league and team are set to "all" so the list shows
            // the whole roster type.
            f = guide->Selections();
            f.league = -1;
            f.team = 0;
        } else if (which == PCardAuctionGuide::kLeague) {
            std::vector<std::int32_t> teams;
            view->CollectTeams(f.rosterType, f.league, teams);
            guide->FillTeams(teams);
            // The team read before the refill belonged to the previous league and must not filter
            // the new one.
            f.team = 0;
        }
        view->Filter(f);
        return true;
    }
    if (which == PCardAuctionGuide::kRosterType) {
        // The teams are emptied before the leagues are filled, since filling the leagues notifies
        // and filters at once.
        guide->FillTeams({});
        std::vector<std::int32_t> leagues;
        if (data && f.rosterType != -1)
            for (std::int32_t id : data->LeaguesOfCategory(f.rosterType))
                leagues.push_back(id);
        guide->FillLeagues(leagues);
        return true; // the league's notification filters
    }
    if (which == PCardAuctionGuide::kLeague) {
        std::vector<std::int32_t> teams;
        if (OBLeague const* l = data && f.league != -1 ? data->FindLeague(f.league) : nullptr)
            teams.assign(l->teams.begin(), l->teams.end());
        // Filling the teams sends no notification, so the filtering below runs once for this
        // change.
        guide->FillTeams(teams);
    }
    FilterGuide();
    return true;
}

void PCardAuction::GuideNameSearch()
{
    auto* view = GetChild<PCardAuctionGuideView>(kGuideView);
    auto* guide = GetChild<PCardAuctionGuide>(kGuide);
    if (!view || !guide)
        return;
    const std::u16string name = guide->TypedName();
    if (name.empty())
        return;
    std::vector<std::uint32_t> found;
    // False means the name is too short to search; the current list and boxes stay as they are.
    if (!SearchByName(name, found)) {
        cardauctionservices::Box(L(kKeywordTooShort));
        return;
    }
    IGuideData const& data = StaticGuideData();
    std::vector<std::int32_t> kept;
    // Leaves out ids without a player record and players of class 1.
    for (std::uint32_t id : found)
        if (OBPlayer const* p = data.Player(static_cast<std::int32_t>(id)); p && p->playerClass != 1)
            kept.push_back(static_cast<std::int32_t>(id));
    // Has to come before the roster types are collected, because they are read from the index this
    // call builds.
    view->SetPlayers(kept, 0);
    std::vector<std::int32_t> kinds;
    if (view->CollectRosterTypes(kinds)) {
        guide->FillTeams({});
        guide->FillLeagues({});
        // Last, because selecting the first kind notifies: in mode 0 that fills the leagues from
        // the search result and filters the list.
        guide->FillRosterTypes(kinds);
    }
}

bool PCardAuction::OnGuideButton(CPane* source)
{
    auto* view = GetChild<PCardAuctionGuideView>(kGuideView);
    auto* guide = GetChild<PCardAuctionGuide>(kGuide);
    if (!view || !guide || !source)
        return false;
    if (source == guide->GetChildByIndex(PCardAuctionGuide::kSearchPicked)) {
        std::vector<std::uint32_t> picked;
        view->GetSelectedPlayers(picked);
        // With nothing picked the button does nothing but still counts as handled. The picks are
        // already copied when the tab changes.
        if (!picked.empty()) {
            SelectTab(kAuctionTabMarket);
            StartSearch(u"", picked);
        }
        return true;
    }
    if (source == guide->GetChildByIndex(PCardAuctionGuide::kNameSearch)) {
        GuideNameSearch();
        return true;
    }
    if (source == guide->GetChildByIndex(PCardAuctionGuide::kReset)) {
        // The view is put into mode 2 first, so the notifications sent while the boxes are
        // refilled don't filter the old search result.
        view->SetPlayers({}, 2);
        guide->OnInitialUpdate();
        return true;
    }
    return false;
}
