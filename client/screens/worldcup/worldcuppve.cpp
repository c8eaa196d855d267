// The World Cup single-player season's collecting steps, its team
// selection and its group draw.
#include "client/screens/worldcup/worldcuppve.h"

#include "client/core/app/log.h"
#include "client/core/framework/zxstring.h"
#include "client/core/app/nation.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/managers/worldcupuser.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/worldcup/worldcuplobby.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/worldcup/worldcupteamsel.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/player3dctrl.h"

#include <algorithm>

namespace {

// The texts below pass through LobbyText where they are used. Line breaks and font tags are part
// of the strings and have to survive an edit.
constexpr char16_t kPvNoticeTitle[] = u"2010 Orba 월드컵 리그에 지금 참여하세요!";
constexpr char16_t kPvNoticeText[] =
    u"'2010년 Orba 월드컵 남아프리카 공화국'은 19번째 만에 처음으로 아프리카에서 개최되는 월드컵 입니다.\n"
    u"2010년 6월 11일부터 7월 11일까지 펼쳐지는 한 달간의 세계인의 축제인 월드컵에 참가해 보세요!\n\n"
    u"주최: 국제 축구 연맹(Orba)\n시작연도: 1930년\n최다 우승팀: 브라질 (5회)\n최근 우승팀: 이탈리아 (2006년 월드컵)\n"
    u"참가팀 수: 204개 팀 (2010년 예선)";
constexpr char16_t kPvInstruction[] =
    u"원하시는 팀을 선택하시고\n 아래 <font color='blue'> 완료 </font> 버튼을 누르세요.";
constexpr char16_t kPvChooseTeam[] = u"팀을 선택해주십시오.";
constexpr char16_t kPvGroupTitle[] = u"2010 남아공 월드컵 조 편성";
// Indexed directly by group number in ShowGroup, so there must be at least as many names as
// CWorldCupTeamData::kGroups.
constexpr char16_t const* kPvDrawGroupNames[] = {u"A 조", u"B 조", u"C 조", u"D 조",
                                               u"E 조", u"F 조", u"G 조", u"H 조"};
struct SContinent {
    char16_t const* name;
    int code;
};
// The array order is the order of the combo box, and the code is what selects the teams. The two
// differ: the third entry, index 2, has code 5. Code must therefore read the entry's data, never
// its position. Code 0 is the special choice of the finalists rather than a continent.
constexpr SContinent kPvContinents[] = {{u"32강 본선 진출국", 0}, {u"유럽", 1},       {u"아프리카", 5},
                                      {u"아시아", 4},           {u"오세아니아", 6}, {u"북아메리카, 카리브", 2},
                                      {u"남아메리카", 3}};
// Style 1 shows the main bar's move button, the screens' way back (style
// 5 hid it).
constexpr int kPvMoveStyle = 1;
constexpr std::uint32_t kPvOwnSlotColour = 0xffffffff, kOtherSlotColour = 0xff666666;


// True only for an id of exactly one step. The length test keeps a deeper id such as {1, 0} from
// passing for child 1 itself; a null id gives false.
bool PvIsDirectChild(CPaneID* id, int index) { return id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == index; }

std::u16string PvFlag(std::int32_t country, int size)
{
    ZXStringW path;
    GetWorldCupFlagPath(path, size, country);
    return ToU16String(path);
}

// Accepts null, so callers can pass the result of a child lookup straight in.
void PvShow(CPane* p, bool show)
{
    if (p)
        p->Show(show ? 1 : 0, 0);
}

// Does nothing for null or for a pane that is not a font control, because the cast then yields
// null.
void PvSetColour(CPane* p, std::uint32_t colour)
{
    if (auto* f = dynamic_cast<CFontCtrl*>(p))
        f->SetFontColor(colour);
}

// Walks down one child index per step. Once a step is missing the remaining steps keep the null,
// so callers test only the final result; an empty path returns the root.
CPane* PvPath(CPane* root, std::initializer_list<int> path)
{
    CPane* p = root;
    for (int i : path)
        p = p ? p->GetChildByIndex(i) : nullptr;
    return p;
}

CPane* PvNewTeamSelect()
{
    // The reference frees the pane if Create fails. On success a raw pointer is returned and this
    // reference ends with the function, so the pane lives on only through references held
    // elsewhere.
    ZRef<CWorldCupPvETeamSelectPane> pane = new CWorldCupPvETeamSelectPane();
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

CPane* PvNewGroupSelect()
{
    ZRef<CWorldCupPvEGroupSelectPane> pane = new CWorldCupPvEGroupSelectPane();
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

// The way this file's screens reach the season data. It links the reward record on first use,
// which is why callers go through `m_reward` without a null test; fetching the instance directly
// would bypass that.
CWorldCupTeamData* PvData()
{
    CWorldCupTeamData* d = CWorldCupTeamData::GetInstance();
    if (!d->m_reward)
        d->m_reward = CWorldCupRewardInfo::GetInstance();
    return d;
}

} // namespace

// ---- the season's state

bool IsWorldCupPveSeasonFinished(CWorldCupTeamData const& data) { return data.IsWorldCupPveKnockoutStarted(); }

// Takes a new season from message 208 into the shared team and reward records. The reward link is
// set first because the season functions are handed only the team data.
void ApplyWorldCupPveNewSeason(CInPacket& packet)
{
    CWorldCupRewardInfo* reward = CWorldCupRewardInfo::GetInstance();
    CWorldCupTeamData* teams = CWorldCupTeamData::GetInstance();
    teams->m_reward = reward;
    // The season record: four u32 and the tactic block.
    if (packet.GetRemaining() < 16 + sizeof reward->m_status.pveTactics) {
        reward->m_status.pveTeam = 0;
        LogError("[CWorldCupPveManager] 208 is short (%u bytes): the side only cleared",
                 static_cast<unsigned>(packet.GetRemaining()));
        return;
    }
    ReadWorldCupPveSeason(*teams, packet);
    // Runs after the read, so it works on the season just received, and is keyed by the user's
    // serial number.
    RestoreWorldcupPveSeason(*teams, CClientSocket::GetInstance()->GetUserSerial());
    LogInfo("[CWorldCupPveManager] new season (208): side %d", reward->m_status.pveTeam);
}

// True when the points do not cover the price, or when the notice was last given on another day.
// With enough points, a notice from 11 June is due again on 12 June but not later on the 11th.
bool WorldCupPveNoticeNeeded(int available, SYSTEMTIME const& noticeDate, SYSTEMTIME const& today)
{
    return available < kWorldCupPveStarPoints || noticeDate.wMonth != today.wMonth || noticeDate.wDay != today.wDay;
}

// ---- the team list

bool SameRecord(SWorldCupPveTeamItem const& a, SWorldCupPveTeamItem const& b) { return a.teamId == b.teamId; }

// Columns 4, 5 and 6 are also the child indices of the header buttons handled in
// PWorldCupPvETeam::OnChildBtnClicked, so the two must change together. Any other column gives
// every row the same empty key.
SSortKey GetSortKey(SWorldCupPveTeamItem const& item, int column)
{
    switch (column) {
    case 4: return SSortKey(item.name);
    case 5: return SSortKey(static_cast<std::int32_t>(item.spare));
    case 6: return SSortKey(item.strength);
    default: return SSortKey(ZXStringW());
    }
}

// Keeps a column's two directions as separate numbers: column 6 is stored as 6 or as -7. The extra
// 1 lets column 0 have a second form as well. A new column enters in its first form, and each
// further call swaps the form. The swapped entry moves to the end of the list, so at most one form
// of a column is present.
void CWorldCupPveTeamSorter::Toggle(int column)
{
    const int first = column, second = -(column + 1);
    auto at = std::find(m_comparators.begin(), m_comparators.end(), first);
    if (at != m_comparators.end()) {
        m_comparators.erase(at);
        m_comparators.push_back(second);
        return;
    }
    at = std::find(m_comparators.begin(), m_comparators.end(), second);
    if (at != m_comparators.end())
        m_comparators.erase(at);
    m_comparators.push_back(first);
}

int CWorldCupPveTeamSorter::Compare(int comparator, SWorldCupPveTeamItem const& added, SWorldCupPveTeamItem const& placed)
{
    // Undoes the coding from Toggle: -7 becomes 7 - 1 = column 6 in its second form.
    const bool first = comparator >= 0;
    const int column = first ? comparator : -comparator - 1;
    const bool smaller = GetSortKey(added, column) < GetSortKey(placed, column);
    // The first form answers 1 when the added row's key is smaller, the second form -1. Equal keys
    // count as not smaller, so the result is never 0: the first form gives -1 and the second 1.
    return first ? (smaller ? 1 : -1) : (smaller ? -1 : 1);
}

// Builds one item per team id, with the country taken from the same position of the parallel
// array. The loop ends at the shorter array, so an id without a country is dropped.
std::vector<SWorldCupPveTeamItem> CollectWorldCupPveTeams(CWorldCupTeamData const& data, int continent)
{
    ZArray<std::int32_t> ids, countries;
    // The first argument is true only for code 0, which asks for the finalists instead of one
    // continent.
    data.CollectWorldCupTeamsOfChoice(continent == 0, continent, ids, countries);
    std::vector<SWorldCupPveTeamItem> out;
    for (int i = 0; i < ids.GetCount() && i < countries.GetCount(); ++i) {
        SWorldCupPveTeamItem item;
        item.teamId = static_cast<std::uint32_t>(ids[i]);
        item.countryId = static_cast<std::uint32_t>(countries[i]);
        item.name = GetTeamNameOrCustom(ids[i], u"");
        item.strength = GetTeamStatTotal(ids[i], false);
        out.push_back(item);
    }
    return out;
}

// The threshold itself already counts as strong and is shown in red.
std::u16string WorldCupPveStrengthText(std::int32_t strength)
{
    return LobbyFormat(strength >= kWorldCupPveStrongTeam ? u"<font color='red'>%d</font>" : u"%d", strength);
}

// Lists the squad in its own order, except that the player in the first line-up place moves to the
// front, so the detail panel opens on that player. With squad 7, 9, 4 and 9 first in the line-up,
// the result is 9, 7, 4. An unknown team gives an empty list.
std::vector<S3DPlayerInfo> CollectWorldCupPvePlayers(std::int32_t teamId)
{
    std::vector<S3DPlayerInfo> out;
    COBPermanentData const* data = COBPermanentData::Published();
    OBTeam const* team = data ? data->FindTeam(teamId) : nullptr;
    if (!team)
        return out;
    const std::int32_t lead = team->lineupM[0];
    for (std::int32_t id : team->squad) {
        S3DPlayerInfo info;
        info.playerId = static_cast<std::uint32_t>(id);
        // A player without a record in this team stays in the list with default attributes, so the
        // list always matches the squad in length.
        if (OBPlayerVarAttrAndPosition const* a = data->FindTeamPlayer(id, teamId))
            info.attributes = *a;
        info.name = data->GetPlayerFullName(id);
        // A first line-up place of 0 means no player, so squad entries of 0 are not moved to the
        // front.
        if (id == lead && lead != 0)
            out.insert(out.begin(), info);
        else
            out.push_back(info);
    }
    return out;
}

// Steps round in a circle. With 11 players, next from 10 gives 0 and previous from 0 gives 10.
// With nothing to step through the answer is -1, the same value the screen uses for no current
// player.
int WorldCupPveStep(int current, int count, bool next)
{
    if (count <= 0)
        return -1;
    if (next)
        return current + 1 >= count ? 0 : current + 1;
    return current <= 0 ? count - 1 : current - 1;
}

// ---- the notice panel

int PWorldCupPvENotice::OnInitialUpdate()
{
    // One nation code needs a different rectangle for the text pane, set before the text goes in.
    if (GetNationCode() == 7)
        if (CPane* p = GetChildByIndex(2))
            p->SetRect(0, 40, 378, 260, 548);
    SetPaneText(GetChildByIndex(1), LobbyText(kPvNoticeTitle));
    SetPaneText(GetChildByIndex(2), LobbyText(kPvNoticeText));
    return CInrCtrl::OnInitialUpdate();
}

// ---- the team chooser

int PWorldcupPvETeamListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // An id means the data is for a child of the row; only a null id carries the row's own item.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The parameter is cast to the base CTRLDATA first and then checked dynamically, so a null or
    // a different kind of record ends up as an empty row.
    auto* r = dynamic_cast<SWorldCupPveTeamItem*>(reinterpret_cast<CTRLDATA*>(param));
    const bool filled = r && r->teamId != 0;
    // Rows are reused from page to page, so an empty one hides its five children. Their old texts
    // remain but cannot be seen.
    for (int i = 0; i <= 4; ++i)
        PvShow(GetChildByIndex(i), filled);
    if (filled) {
        if (CPane* flag = GetChildByIndex(1))
            flag->SetBkImage(PvFlag(static_cast<std::int32_t>(r->countryId), 0), 0, 0);
        CPane* name = GetChildByIndex(2);
        SetPaneText(name, ToU16String(r->name));
        if (name)
            name->SetTooltipText(ToU16String(r->name));
        SetPaneText(GetChildByIndex(3), LobbyFormat(u"%d", kWorldCupPveMatchCost));
        SetPaneText(GetChildByIndex(4), WorldCupPveStrengthText(r->strength));
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PWorldcupPvETeamList::PWorldcupPvETeamList()
{
    // Row r is child r of the list, one creator for each visible row.
    for (int r = 0; r < kWorldCupPveTeamRows; ++r)
        RegisterChildCreator(&NewPane<PWorldcupPvETeamListItem>, SStaticID {r});
}

void PWorldcupPvETeamList::SortByColumn(int column)
{
    m_sorter.Toggle(column);
    // The sorter works on a vector, so the references are copied out, ordered and written back to
    // the same places. The records themselves are not copied, and the item count does not change.
    std::vector<ZRef<SWorldCupPveTeamItem>> v(Items().begin(), Items().end());
    m_sorter.Apply(v);
    for (int i = 0; i < static_cast<int>(v.size()); ++i)
        Items()[i] = v[static_cast<std::size_t>(i)];
    RefreshItems(1);
}

PWorldCupPvETeam::PWorldCupPvETeam()
{
    RegisterChildCreator(&NewPane<PWorldcupPvETeamList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
    RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {kCombo});
}

int PWorldCupPvETeam::OnInitialUpdate()
{
    if (auto* c = dynamic_cast<CComboCtrl*>(GetChildByIndex(kCombo))) {
        c->ResetContent();
        for (SContinent const& k : kPvContinents)
            c->AddItem(LobbyText(k.name), k.code, 0, 0, LobbyText(k.name));
        // Picks the entry by its data, 0, so the finalists are the first choice wherever that
        // entry stands in the box.
        c->SelectByData(0, 1);
    }
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

// Rebuilds the list for the combo box's current entry. The order matters: fill, return to the
// first page, sort, and only then write the pager text, which depends on the new number of items.
void PWorldCupPvETeam::OnRegionChanged()
{
    auto* c = dynamic_cast<CComboCtrl*>(GetChildByIndex(kCombo));
    PWorldcupPvETeamList* list = List();
    // A box with nothing selected reports an index below 0. The list then stays as it is, and the
    // access below stays in range.
    if (!c || !list || c->GetCurSel() < 0 || c->GetCurSel() >= static_cast<int>(c->Items().size()))
        return;
    const int code = c->Items()[static_cast<std::size_t>(c->GetCurSel())].data;
    list->Items().RemoveAll();
    for (SWorldCupPveTeamItem const& item : CollectWorldCupPveTeams(*PvData(), code))
        list->Items().Add(ZRef<SWorldCupPveTeamItem>(new SWorldCupPveTeamItem(item)));
    // The page left over from the previous region may not exist in a shorter list.
    list->SetPage(0);
    list->SortByColumn(6);
    SetPaneText(PvPath(this, {kPager, 2}), PagerMarkup(list->GetPage(), list->GetPageCount()));
    UpdateAll();
    LogInfo("[PWorldCupPvETeam] continent %d: %d teams", code, list->ItemCount());
}

// Refills the list and still passes the event on. The screen has its own handler for the same
// combo box, under the path {kTeams, kCombo}, which drops the selected team.
int PWorldCupPvETeam::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (PvIsDirectChild(id, kCombo))
        OnRegionChanged();
    return CInrCtrl::OnChildSelChanged(id, param);
}

// Tells its buttons apart by the length of the id: one step for the column headers, two steps for
// the buttons inside the pager. Whatever it does not know goes to the base.
int PWorldCupPvETeam::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PWorldcupPvETeamList* list = List();
    if (list && id && CPaneID::Length(id) == 1) {
        const int i = CPaneID::GetIndex(id, 0);
        if (i >= 4 && i <= 6) {
            list->SortByColumn(i);
            UpdateAll();
            return 1;
        }
    }
    if (list && id && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kPager) {
        // Child 0 of the pager goes back; any other child goes forward.
        CPaneID::GetIndex(id, 1) == 0 ? list->PrevPage() : list->NextPage();
        SetPaneText(PvPath(this, {kPager, 2}), PagerMarkup(list->GetPage(), list->GetPageCount()));
        UpdateAll();
        LogInfo("[PWorldCupPvETeam] page %d of %d", list->GetPage() + 1, list->GetPageCount());
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ---- the team selection screen

CWorldCupPvETeamSelectPane::CWorldCupPvETeamSelectPane()
    : CPartedPane(kWorldCupPveTeamSelectLayout, SCREEN_MESSENGER_VISIBLE | SCREEN_SHOWS_MAIN_BAR, 1, kPvMoveStyle)
{
    // Creators are registered in the constructor because Create, called right after construction,
    // needs them to build these children as their own classes.
    RegisterChildCreator(&NewPane<PWorldCupPvENotice>, SStaticID {kNotice});
    RegisterChildCreator(&NewPane<PWorldCupPvETeam>, SStaticID {kTeams});
}

// Starts with nothing selected, in the screen's fields and in the list alike, so the highlighted
// row and the detail panel agree. The detail is filled after the base class has finished.
int CWorldCupPvETeamSelectPane::OnInitialUpdate()
{
    m_players.clear();
    m_current = -1;
    m_team = 0;
    if (auto* teams = GetChild<PWorldCupPvETeam>(kTeams))
        if (PWorldcupPvETeamList* list = teams->List())
            list->SetSelection(nullptr, 0, 0);
    const int r = CPartedPane::OnInitialUpdate();
    ShowTeamDetail();
    LogInfo("[CWorldCupPvETeamSelectPane] shown");
    return r;
}

// Makes a team current and opens its first player. An unknown team still becomes current, with no
// players, and the panel then keeps its selected layout without content; the return value tells
// the caller which case it was. An id of 0 amounts to no selection.
bool CWorldCupPvETeamSelectPane::SelectTeam(std::int32_t teamId)
{
    m_team = teamId;
    m_players.clear();
    m_current = -1;
    COBPermanentData const* data = COBPermanentData::Published();
    const bool found = data && data->FindTeam(teamId);
    if (found) {
        m_players = CollectWorldCupPvePlayers(teamId);
        // -1 stands for no player; otherwise the index must lie inside `m_players`.
        m_current = m_players.empty() ? -1 : 0;
    }
    ShowTeamDetail();
    LogInfo("[CWorldCupPvETeamSelectPane] team %d selected: %d players", teamId, static_cast<int>(m_players.size()));
    return found;
}

void CWorldCupPvETeamSelectPane::StepPlayer(bool next)
{
    // With at least one player, the step below always gives a valid index, which the log line
    // relies on.
    if (m_team == 0 || m_players.empty())
        return;
    m_current = WorldCupPveStep(m_current, static_cast<int>(m_players.size()), next);
    ShowTeamDetail();
    LogInfo("[CWorldCupPvETeamSelectPane] player %d of %d: %u", m_current + 1, static_cast<int>(m_players.size()),
            m_players[static_cast<std::size_t>(m_current)].playerId);
}

int CWorldCupPvETeamSelectPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (id && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kTeams) {
        auto* teams = GetChild<PWorldCupPvETeam>(kTeams);
        const int inner = CPaneID::GetIndex(id, 1);
        if (teams && inner == PWorldCupPvETeam::kCombo) {
            // The selected team may not be in the new region's list, so changing the region clears
            // the team, its players and the highlighted row together.
            m_team = 0;
            m_players.clear();
            m_current = -1;
            if (PWorldcupPvETeamList* list = teams->List())
                list->SetSelection(nullptr, 0, 0);
            ShowTeamDetail();
            return 1;
        }
        if (teams && inner == PWorldCupPvETeam::kList)
            if (PWorldcupPvETeamList* list = teams->List()) {
                // The team comes from the list's current record, not from the event, so the list
                // must already hold the new selection.
                SelectTeam(static_cast<std::int32_t>(list->Current().teamId));
                return 1;
            }
    }
    return CPartedPane::OnChildSelChanged(id, param);
}

int CWorldCupPvETeamSelectPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (id && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kDetail) {
        const int b = CPaneID::GetIndex(id, 1);
        if (b == kPrev || b == kNext) {
            StepPlayer(b == kNext);
            return 1;
        }
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

// Draws the whole detail panel from `m_team`, `m_players` and `m_current` and changes none of
// them, so each method that alters these fields calls it afterwards. The arrows depend on having
// players, the other parts on having a team.
void CWorldCupPvETeamSelectPane::ShowTeamDetail()
{
    CPane* detail = GetChildByIndex(kDetail);
    if (!detail)
        return;
    const bool selected = m_team != 0;
    PvShow(detail->GetChildByIndex(kPrev), !m_players.empty());
    PvShow(detail->GetChildByIndex(kNext), !m_players.empty());
    PvShow(detail->GetChildByIndex(kSummary), selected);
    PvShow(detail->GetChildByIndex(kPlayer3D), selected);
    PvShow(detail->GetChildByIndex(kPlayerName), selected);
    PvShow(detail->GetChildByIndex(kNoTeam), !selected);
    CPane* instruction = detail->GetChildByIndex(kInstruction);
    SetPaneText(instruction, LobbyText(kPvInstruction));
    PvShow(instruction, true);
    COBPermanentData const* data = COBPermanentData::Published();
    OBTeam const* team = selected && data ? data->FindTeam(m_team) : nullptr;
    if (!team) {
        // A team without a record keeps the selected layout, empty.
        SetPaneText(detail->GetChildByIndex(kPlayerName), u"");
        return;
    }
    std::vector<OBPlayerVarAttrAndPosition const*> blocks;
    // The pointers lead into `m_players`, so that vector must not change until the ratings are
    // computed.
    for (S3DPlayerInfo const& p : m_players)
        blocks.push_back(&p.attributes);
    std::int16_t attack = 0, midfield = 0, defence = 0;
    float average = 0;
    // The averages run over the whole listed squad, not only the line-up.
    GetTeamAverageRatings(static_cast<int>(blocks.size()), blocks.data(), &attack, &midfield, &defence, nullptr,
                          &average);
    STeamBrief brief;
    brief.name = team->name;
    brief.values[0] = attack;
    brief.values[1] = midfield;
    brief.values[2] = defence;
    // The cast drops the fraction: 78.9 is shown as 78.
    brief.values[3] = static_cast<std::int32_t>(average);
    brief.teamId = m_team;
    // The shifts by 1, 2 and 3 mark the other three values, so the mask covers exactly the four
    // slots filled above.
    SetTeamBriefPanel(detail->GetChildByIndex(kSummary), brief, eBRIEF_NAME | eBRIEF_VALUE1 | eBRIEF_VALUE1 << 1 | eBRIEF_VALUE1 << 2 | eBRIEF_VALUE1 << 3);
    if (CPane* flag = PvPath(detail, {kSummary, 6}))
        flag->SetBkImageFade(PvFlag(PvData()->GetWorldCupTeamCountry(m_team), 1), 0, 0);
    auto* view = dynamic_cast<C3DPlayerCtrl*>(detail->GetChildByIndex(kPlayer3D));
    // Done before the check for a current player, so a team without players does not go on showing
    // the previous one.
    if (view)
        view->SetPlayer(0, 0);
    if (m_current < 0 || m_current >= static_cast<int>(m_players.size()))
        return;
    S3DPlayerInfo const& p = m_players[static_cast<std::size_t>(m_current)];
    if (view && view->PlayerLayer()) {
        S3DPlayerLook look;
        look.teamId = m_team;
        look.playerId = static_cast<std::int32_t>(p.playerId);
        // 1 for the player in the first line-up place, the same one CollectWorldCupPvePlayers puts
        // at the front.
        look.flagValue = static_cast<std::int32_t>(p.playerId) == team->lineupM[0] ? 1 : 0;
        view->SetPlayerData(look);
    }
    SetPaneText(detail->GetChildByIndex(kPlayerName), ToU16String(p.name));
}

// Leaving withdraws the choice completely: the season's side, this screen's fields and the list's
// highlight are all cleared before the lobby is shown.
int CWorldCupPvETeamSelectPane::OnAppEvent2049(std::uint32_t)
{
    PvData()->m_reward->m_status.pveTeam = 0;
    m_players.clear();
    m_current = -1;
    m_team = 0;
    if (auto* teams = GetChild<PWorldCupPvETeam>(kTeams))
        if (PWorldcupPvETeamList* list = teams->List())
            list->SetSelection(nullptr, 0, 0);
    ShowTeamDetail();
    SwitchToWorldCupLobby();
    LogInfo("[CWorldCupPvETeamSelectPane] left for the World Cup lobby");
    return 1;
}

// Confirms the team in fixed steps: refuse when none is chosen, settle the star point notice,
// store the team, draw, change the screen. Each early return leaves the screen open with its
// selection unchanged.
int CWorldCupPvETeamSelectPane::OnAppEvent2050(std::uint32_t)
{
    if (m_team == 0) {
        LobbyHost().ShowModelessMessage(LobbyText(kPvChooseTeam));
        return 1;
    }
    // With the PC-room benefit the rest of the condition is not evaluated, so neither the points
    // nor the notice date matter.
    if (!WorldCupPcRoomBenefit() &&
        WorldCupPveNoticeNeeded(AvailableStarPoints(), CWorldCupUserManager().NoticeDate(), LobbyHost().ServerTime())) {
        const int r = RunWorldCupInviteDialog(13, 0, static_cast<std::uint32_t>(m_team));
        // Any answer but a confirmation stops here, before the season data is touched, and opens
        // the repurchase of star points.
        if (r != kInviteResultConfirm) {
            LogInfo("[CWorldCupPvETeamSelectPane] star points refused (%d)", r);
            OpenWorldCupStarPointRepurchase();
            return 1;
        }
    }
    CWorldCupTeamData* d = PvData();
    // The team is stored in both records before the draw, which receives no arguments and has to
    // find it there. The group screen opened afterwards shows the result.
    d->m_reward->m_status.pveTeam = m_team;
    d->m_userTeam = m_team;
    d->DrawWorldCupPveGroup();
    LogInfo("[CWorldCupPvETeamSelectPane] team %d confirmed: group %d", m_team, d->m_userGroup);
    SwitchToWorldCupPvEGroupSelect();
    return 1;
}

// ---- the group draw

void PWorldCupPvEGroupListTeamItem::ShowSlot(bool filled, std::int32_t team, std::int32_t country, bool own)
{
    CPane* name = GetChildByIndex(2);
    // An empty slot writes an empty name, tooltip and flag, so nothing is left over from an
    // earlier draw.
    const std::u16string text = filled ? ToU16String(GetTeamNameOrCustom(team, u"")) : std::u16string();
    SetPaneText(name, text);
    if (name)
        name->SetTooltipText(text);
    if (CPane* flag = GetChildByIndex(1))
        flag->SetBkImage(filled ? PvFlag(country, 0) : std::u16string(), 0, 0);
    // Child 0 marks the user's own team. It is set on every call, because the same slot may hold
    // another team after the next draw.
    PvShow(GetChildByIndex(0), own);
    PvSetColour(name, own ? kPvOwnSlotColour : kOtherSlotColour);
}

PWorldCupPvEGroupListTeam::PWorldCupPvEGroupListTeam()
{
    // The slots start at child 1, because child 0 holds the group's name.
    for (int k = 0; k < CWorldCupTeamData::kGroupSize; ++k)
        RegisterChildCreator(&NewPane<PWorldCupPvEGroupListTeamItem>, SStaticID {1 + k});
}

// The group number indexes the name table unchecked, so it must be at least 0 and below the number
// of groups, as in the loop that calls this.
void PWorldCupPvEGroupListTeam::ShowGroup(int group)
{
    SetPaneText(GetChildByIndex(0), LobbyText(kPvDrawGroupNames[group]));
    ZArray<std::int32_t> ids, countries;
    CWorldCupTeamData* d = PvData();
    d->GetWorldCupGroupTeams(group, ids, countries);
    for (int k = 0; k < CWorldCupTeamData::kGroupSize; ++k) {
        auto* slot = GetChild<PWorldCupPvEGroupListTeamItem>(1 + k);
        if (!slot)
            continue;
        const bool has = k < ids.GetCount() && k < countries.GetCount();
        const std::int32_t team = has ? ids[k] : 0;
        // The first test also guards the comparison: an empty slot has team 0 and would otherwise
        // match while no user team is set.
        slot->ShowSlot(has, team, has ? countries[k] : 0, has && team == d->m_userTeam);
    }
}

PWorldCupPvEGroupList::PWorldCupPvEGroupList()
{
    for (int g = 0; g < CWorldCupTeamData::kGroups; ++g)
        RegisterChildCreator(&NewPane<PWorldCupPvEGroupListTeam>, SStaticID {g});
}

// Fetches every group again on each update, so after a draw a call to UpdateAll is enough and no
// slot has to be addressed directly.
void PWorldCupPvEGroupList::OnUpdate()
{
    for (int g = 0; g < CWorldCupTeamData::kGroups; ++g)
        if (auto* team = GetChild<PWorldCupPvEGroupListTeam>(g))
            team->ShowGroup(g);
    CInrCtrl::OnUpdate();
}

PWorldCupPvEGroupInfo::PWorldCupPvEGroupInfo()
{
    RegisterChildCreator(&NewPane<PWorldCupPvEGroupList>, SStaticID {kList});
}

int PWorldCupPvEGroupInfo::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kTitle), LobbyText(kPvGroupTitle));
    UpdateAll();
    LogInfo("[PWorldCupPvEGroupInfo] shown: team %d in group %d", PvData()->m_userTeam, PvData()->m_userGroup);
    return CInrCtrl::OnInitialUpdate();
}

// Both buttons draw all over again and then share the steps below; any other button returns before
// the group is looked up.
int PWorldCupPvEGroupInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CWorldCupTeamData* d = PvData();
    if (PvIsDirectChild(id, kRandom)) {
        d->DrawWorldCupPveGroupsRandom();
    } else if (PvIsDirectChild(id, kOwn)) {
        d->DrawWorldCupPveGroup();
    } else {
        return CInrCtrl::OnChildBtnClicked(id, param);
    }
    // A draw can move the user's team, so its group is looked up again among the results. If the
    // team lands in the third group, `m_userGroup` becomes 2. The start request sends this number,
    // so it has to match the groups sent with it.
    for (int g = 0; g < CWorldCupTeamData::kGroups; ++g) {
        ZArray<std::int32_t> ids, countries;
        d->GetWorldCupGroupTeams(g, ids, countries);
        for (std::int32_t t : ids)
            if (t == d->m_userTeam)
                d->m_userGroup = g;
    }
    UpdateAll();
    LogInfo("[PWorldCupPvEGroupInfo] %s draw: team %d in group %d", PvIsDirectChild(id, kRandom) ? "random" : "own",
            d->m_userTeam, d->m_userGroup);
    return 1;
}

CWorldCupPvEGroupSelectPane::CWorldCupPvEGroupSelectPane()
    : CPartedPane(kWorldCupPveGroupSelectLayout, SCREEN_MESSENGER_VISIBLE | SCREEN_SHOWS_MAIN_BAR, 1, kPvMoveStyle)
{
    RegisterChildCreator(&NewPane<PWorldCupPvENotice>, SStaticID {kNotice});
    RegisterChildCreator(&NewPane<PWorldCupPvEGroupInfo>, SStaticID {kGroups});
}

// Writes the team, its group and then every slot of every group in order. Missing teams are
// written as 0, so the body always has the same length and a team's position tells its group and
// slot.
void WriteWorldCupPveStart(CWorldCupTeamData const& data, CSendPacket& p)
{
    p.WriteU32(static_cast<std::uint32_t>(data.m_userTeam));
    p.WriteU32(static_cast<std::uint32_t>(data.m_userGroup));
    for (int g = 0; g < CWorldCupTeamData::kGroups; ++g) {
        ZArray<std::int32_t> ids, countries;
        data.GetWorldCupGroupTeams(g, ids, countries);
        for (int k = 0; k < CWorldCupTeamData::kGroupSize; ++k)
            p.WriteU32(k < ids.GetCount() ? static_cast<std::uint32_t>(ids[k]) : 0u);
    }
}

// Only sends the request and waits for the reply; the screen does not change until OnPacket
// receives it. The lobby button below leaves without sending anything.
int CWorldCupPvEGroupSelectPane::OnAppEvent2050(std::uint32_t)
{
    CSendPacket p(kWorldCupPveStartRequest);
    WriteWorldCupPveStart(*PvData(), p);
    SendPacket(p, kWorldCupPveStartReply, kWorldCupReplyTimeoutMs);
    LogInfo("[CWorldCupPvEGroupSelectPane] season asked (166): team %d, group %d", PvData()->m_userTeam,
            PvData()->m_userGroup);
    return 1;
}

int CWorldCupPvEGroupSelectPane::OnAppEvent2049(std::uint32_t)
{
    SwitchToWorldCupLobby();
    LogInfo("[CWorldCupPvEGroupSelectPane] left for the World Cup lobby");
    return 1;
}

int CWorldCupPvEGroupSelectPane::OnPacket(int type, CInPacket& packet)
{
    // The base class goes first, and a message it handles is not looked at again here.
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    if (type == kWorldCupPveStartReply) {
        LogInfo("[CWorldCupPvEGroupSelectPane] season started (203)");
        SwitchToWorldCupPvELobby();
    }
    // Also returned after the season's start reply, so that message is not reported as handled.
    return 0;
}

// Both switches pass a factory rather than a finished pane, and each factory answers null when its
// screen cannot be created.
CPane* SwitchToWorldCupPvETeamSelect() { return SwitchMainScreen<CWorldCupPvETeamSelectPane>(&PvNewTeamSelect); }
CPane* SwitchToWorldCupPvEGroupSelect() { return SwitchMainScreen<CWorldCupPvEGroupSelectPane>(&PvNewGroupSelect); }
