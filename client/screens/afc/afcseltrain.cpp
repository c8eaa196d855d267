// The champions-league training camp: candidates by league, the chosen
// opponents with their random fill, marks and removal, and the screen
// whose confirm sends the season's set-up.
#include "client/screens/afc/afcselect.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/switches.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace {

// The limit is written into the text, so a change of kAfcTrainingTeams has to change it here and
// in kAftHelp too.
constexpr char16_t kAftFull[] =
    u"<font color='blue'>AFC 챔피언스리그</font> 전지훈련 팀은 총<font color='red'>10</font>팀만 가능 합니다.";
constexpr char16_t kAftTaken[] = u"이미 <font color='blue'> AFC 챔피언스리그</font> 전지훈련 팀으로 선택 되어 있습니다.";
constexpr char16_t kAftTitle[] = u"전지훈련 상대방을 선택해주세요!";
constexpr char16_t kAftHelp[] = u"오른쪽 팀 선택창에서 전지훈련 상대를 선택해 주세요.\n최대 10개 팀 까지 선택하실 수 "
                                u"있습니다.\n전지훈련을 통해서만 선수들이 성장할 수 있습니다.";
constexpr char16_t kAftSetupError[] = u"AFC 모드 설정 오류 입니다.";

// A linear search, run for each club of the table against both the taken ids and the growing pool
// in AfcRandomPool.
bool AftContains(std::vector<std::int32_t> const& v, std::int32_t id) { return std::find(v.begin(), v.end(), id) != v.end(); }

} // namespace

// ---- records and rules

bool SameRecord(SAFCMatchTeamData const& a, SAFCMatchTeamData const& b) { return a.teamId == b.teamId; }

// The column is the id of the sort button, as OnChildBtnClicked passes it to SortByColumn, so
// cases 2 and 3 must stay equal to those ids. An unknown column gives all records the same empty
// key and so no order between them.
SSortKey GetSortKey(SAFCMatchTeamData const& r, int column)
{
    switch (column) {
    case 2: return SSortKey(ZXStringW(r.name.c_str()));
    case 3: return SSortKey(r.strengthTotal);
    default: return SSortKey(ZXStringW());
    }
}

// The mark is part of the identity, so flipping it on a row makes that row differ from a copy
// taken before. Code that holds such a copy has to update it together with the row.
bool SameRecord(SAFCTrainingTeamData const& a, SAFCTrainingTeamData const& b)
{
    return a.teamId == b.teamId && a.marked == b.marked;
}

// The result keeps the table's order, and its first league is the one the pane opens with. Without
// published data it is empty.
std::vector<std::int32_t> AfcCandidateLeagues()
{
    std::vector<std::int32_t> out;
    COBPermanentData const* data = COBPermanentData::Published();
    if (!data)
        return out;
    for (auto const& l : data->m_leagues)
        if (std::find(std::begin(kAfcHiddenLeagues), std::end(kAfcHiddenLeagues), l.key) == std::end(kAfcHiddenLeagues))
            out.push_back(l.key);
    return out;
}

// An afcClub of 0 bars no club, since id 0 is passed over anyway. The records are built anew on
// each call, with the strength worked out at that moment.
std::vector<SAFCMatchTeamData> CollectAfcCandidates(std::int32_t leagueId, std::uint32_t afcClub)
{
    std::vector<SAFCMatchTeamData> out;
    COBPermanentData const* data = COBPermanentData::Published();
    if (!data)
        return out;
    ZArray<std::int32_t> ids;
    data->GetLeagueTeamIds(leagueId, ids);
    for (std::int32_t id : ids) {
        // Id 0 is turned away before the lookup; an id without a team record is skipped like it,
        // so the rows can be fewer than the league's ids.
        OBTeam const* team = id != 0 ? data->FindTeam(id) : nullptr;
        if (!team || static_cast<std::uint32_t>(id) == afcClub)
            continue;
        SAFCMatchTeamData r;
        r.teamId = static_cast<std::uint32_t>(id);
        r.strengthTotal = GetTeamStatTotal(id, false);
        r.name = ToU16String(team->name);
        out.push_back(r);
    }
    return out;
}

// Gives the clubs a random fill may draw, each once. The exclusions are tested here, before the
// draw, so DrawAfcTrainingClubs need not reject anything and its length can be trusted to match
// the open slots or the pool.
std::vector<std::int32_t> AfcRandomPool(std::int32_t ownTeam, std::int32_t seasonTeam,
                                        std::vector<std::int32_t> const& taken)
{
    std::vector<std::int32_t> pool;
    COBPermanentData const* data = COBPermanentData::Published();
    if (!data)
        return pool;
    ZArray<std::int32_t> all;
    data->GetLeagueTeamIds(0, all);
    for (std::int32_t id : all) {
        // The test against the pool itself keeps a club listed twice from entering twice, which
        // would double its chance and allow it to be drawn again after its first removal.
        if (id == ownTeam || id == seasonTeam || AftContains(taken, id) || AftContains(pool, id))
            continue;
        if (std::find(std::begin(kAfcNeverDrawn), std::end(kAfcNeverDrawn), id) != std::end(kAfcNeverDrawn))
            continue;
        pool.push_back(id);
    }
    return pool;
}

// The pool comes by value because the draw eats it up; the caller's vector stays whole. A wanted
// of 0 or less gives an empty result.
std::vector<std::int32_t> DrawAfcTrainingClubs(std::vector<std::int32_t> pool, int wanted)
{
    // Without putting back, over the whole pool (the last club included):
    // redrawing until a club qualified never ended on a short pool.
    std::vector<std::int32_t> out;
    while (wanted-- > 0 && !pool.empty()) {
        // The index must lie between 0 and size - 1, and the range shrinks with the pool. With {5,
        // 6, 7} and index 1, 6 is drawn, {5, 7} remains and the next draw chooses between two.
        const auto i = static_cast<std::size_t>(RandomInRange(static_cast<std::uint32_t>(pool.size()), 0));
        out.push_back(pool[i]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

// ---- candidates

int PAFCSelMatchTeamListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The pointer travels as an integer and has to be turned back into CTRLDATA*, the base, before
    // the dynamic_cast. Null or another kind of record then gives null instead of a misread row.
    auto* r = dynamic_cast<SAFCMatchTeamData*>(reinterpret_cast<CTRLDATA*>(param));
    // A null id means that the data is for the row itself and not for one of its children. A
    // record with team 0 leaves the texts untouched.
    if (!id && r && r->teamId != 0) {
        SetPaneText(GetChildByIndex(kName), r->name);
        SetPaneText(GetChildByIndex(kTotal), AfcStrengthText(r->strengthTotal));
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PAFCSelMatchTeamList::PAFCSelMatchTeamList()
{
    // Any child number creates the same kind of row, so the list is not tied to a fixed number of
    // rows here.
    RegisterChildCreator(&NewPane<PAFCSelMatchTeamListItem>, SStaticID {SStaticID::kAny});
}

PAFCSelMatchTeam::PAFCSelMatchTeam()
{
    RegisterChildCreator(&NewPane<PAFCSelMatchTeamList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
    RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {kCombo});
}

// Runs on entry and on each change of league. It rebuilds the rows from the table, so the chosen
// club is read from the context again each time.
void PAFCSelMatchTeam::FillCandidates(std::int32_t leagueId)
{
    auto* list = GetChild<PAFCSelMatchTeamList>(kList);
    if (!list)
        return;
    list->Items().RemoveAll();
    // Each row gets a record of its own on the heap, as the collected vector is gone after the
    // loop.
    for (SAFCMatchTeamData const& r : CollectAfcCandidates(leagueId, CAFCGameContext::GetInstance().teamId))
        list->Items().Add(ZRef<SAFCMatchTeamData>(new SAFCMatchTeamData(r)));
    // Back to the first page, because the new league may have fewer pages than the one shown
    // before.
    list->SetPage(0);
    // Each fill turns the strength order: the first shows the strongest first.
    list->SortByColumn(kSortTotal);
    UpdateAll();
    LogInfo("[PAFCSelMatchTeam] league %d: %d candidates", leagueId, list->ItemCount());
}

int PAFCSelMatchTeam::OnInitialUpdate()
{
    COBPermanentData const* data = COBPermanentData::Published();
    const std::vector<std::int32_t> leagues = AfcCandidateLeagues();
    if (auto* c = GetChild<CComboCtrl>(kCombo)) {
        c->ResetContent();
        for (std::int32_t l : leagues) {
            const std::u16string name = data ? ToU16String(data->GetLeagueName(l)) : std::u16string();
            // The entry carries the league id as its data. OnChildSelChanged reads that back, so
            // the position in the combo never has to match the position in the table.
            c->AddItem(name, l, 0, 0, name);
        }
    }
    // Falls back to 0 when no league is left, so front() is never called on an empty vector.
    m_leagueId = leagues.empty() ? 0 : leagues.front();
    LogInfo("[PAFCSelMatchTeam] %d leagues of the %d in the table", static_cast<int>(leagues.size()),
            data ? static_cast<int>(data->m_leagues.GetCount()) : 0);
    FillCandidates(m_leagueId);
    // Done after the fill, so that the combo shows the league whose clubs are already listed.
    if (auto* c = GetChild<CComboCtrl>(kCombo))
        c->SelectByData(m_leagueId, 0);
    return CInrCtrl::OnInitialUpdate();
}

// Answers the combo alone. A selection in the candidate list returns 0 here and is handled by
// CAFCSelTrainPane, which sees it under the longer path kTeams, kList.
int PAFCSelMatchTeam::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 1 || CPaneID::GetIndex(id, 0) != kCombo)
        return 0;
    // The entry's index is the low byte of param: 0x0102 means entry 2. Entries past 255 could not
    // be told apart this way.
    const int league = AfcComboData(GetChild<CComboCtrl>(kCombo), static_cast<int>(param & 0xFF));
    // No league behind the entry: the event counts as handled, and the current league and its rows
    // stay.
    if (league < 0)
        return 1;
    m_leagueId = league;
    FillCandidates(m_leagueId);
    return 1;
}

int PAFCSelMatchTeam::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    auto* list = GetChild<PAFCSelMatchTeamList>(kList);
    if (list && id && CPaneID::Length(id) == 1) {
        const int b = CPaneID::GetIndex(id, 0);
        // The button ids serve directly as sort columns, so no mapping is needed, but GetSortKey
        // must know both numbers.
        if (b == kSortName || b == kSortTotal) {
            list->SortByColumn(b);
            return 1;
        }
    }
    if (list && AfcPageByButton(id, kPager, GetChildByIndex(kPager), *list))
        return 1;
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ---- chosen opponents

int PAFCSelMatchTrainingListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* r = dynamic_cast<SAFCTrainingTeamData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!id && r) {
        SetPaneText(GetChildByIndex(kName), r->name);
        // A record without a club shows a blank strength rather than a 0.
        SetPaneText(GetChildByIndex(kTotal), r->teamId != 0 ? AfcStrengthText(r->strengthTotal) : std::u16string());
        if (CPane* mark = GetChildByIndex(kMark))
            mark->Show(r->marked == 1 ? 1 : 0, 1);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PAFCSelMatchTrainingList::PAFCSelMatchTrainingList()
{
    RegisterChildCreator(&NewPane<PAFCSelMatchTrainingListItem>, SStaticID {SStaticID::kAny});
}

// Takes the clicks on a row's button, which arrive as row and button. Other clicks go to the base
// list.
int PAFCSelMatchTrainingList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != PAFCSelMatchTrainingListItem::kButton)
        return TSelCtrl<SAFCTrainingTeamData>::OnChildBtnClicked(id, param);
    // The row number counts from the top of the page: with five rows to a page, row 2 on page 1 is
    // item 2 + 5 * 1 = 7.
    const int index = CPaneID::GetIndex(id, 0) + Rows() * GetPage();
    // A partly filled last page has rows with no item behind them; a click there does nothing.
    if (index < 0 || index >= ItemCount())
        return 0;
    SAFCTrainingTeamData& r = *Items()[index];
    // The selection's copy follows the mark, or the selected row would no
    // longer match it.
    const bool selected = SameRecord(m_current, r);
    // The comparison with m_current has to come before this line, since SameRecord also compares
    // the mark and would no longer match afterwards.
    r.marked = r.marked ? 0 : 1;
    if (selected)
        m_current = r;
    RefreshItems(1);
    return 0;
}

PAFCSelMatchTraining::PAFCSelMatchTraining()
{
    RegisterChildCreator(&NewPane<PAFCSelMatchTrainingList>, SStaticID {kList});
}

int PAFCSelMatchTraining::OnInitialUpdate()
{
    // The flag says what the next press of the mark-all button does, so it starts at false
    // together with the list the screen empties on entry.
    m_allMarked = false;
    SetPaneText(GetChildByIndex(kTitle), LobbyText(kAftTitle));
    SetPaneText(GetChildByIndex(kHelp), LobbyText(kAftHelp));
    return CInrCtrl::OnInitialUpdate();
}

// Team 0 asks just whether there is room, and asks silently, which lets OnUpdate call it on each
// update without raising a box. With a real id, a refusal also tells the player why.
bool PAFCSelMatchTraining::CanAddTrainingTeam(std::uint32_t teamId)
{
    PAFCSelMatchTrainingList* list = List();
    const int n = list ? list->ItemCount() : 0;
    // Comes before the duplicate check, so with ten rows even a club already chosen gets the
    // message about the limit.
    if (n >= kAfcTrainingTeams) {
        if (teamId != 0)
            LobbyHost().ShowMessage(LobbyText(kAftFull), 3);
        return false;
    }
    if (teamId != 0 && list)
        for (auto const& r : list->Items())
            if (r->teamId == teamId) {
                LobbyHost().ShowMessage(LobbyText(kAftTaken), 3);
                return false;
            }
    return true;
}

// Tops the list up to the limit and keeps the rows already there. It gathers the ids that may not
// be drawn, lets AfcRandomPool and DrawAfcTrainingClubs pick, then builds full rows from the
// table.
void PAFCSelMatchTraining::RandomFill()
{
    PAFCSelMatchTrainingList* list = List();
    COBPermanentData const* data = COBPermanentData::Published();
    if (!list || !data)
        return;
    const int n = list->ItemCount();
    if (n >= kAfcTrainingTeams) {
        LobbyHost().ShowMessage(LobbyText(kAftFull), 3);
        return;
    }
    std::vector<std::int32_t> taken;
    for (auto const& r : list->Items())
        taken.push_back(static_cast<std::int32_t>(r->teamId));
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // The player's own club comes from the league context if there is one, else from the lobby
    // host. Without a context the season's club is 0, which bars no real club.
    const std::int32_t own = league ? league->GetTeamId() : LobbyHost().TeamId();
    const std::int32_t season = league ? static_cast<std::int32_t>(league->m_afc.id) : 0;
    // The club just chosen for the season is no opponent of its own either
    // (the candidates leave it out too).
    taken.push_back(static_cast<std::int32_t>(CAFCGameContext::GetInstance().teamId));
    // With seven rows chosen it asks for 10 - 7 = 3; a smaller pool gives fewer, and the list
    // simply stays short of ten.
    const std::vector<std::int32_t> drawn = DrawAfcTrainingClubs(AfcRandomPool(own, season, taken), kAfcTrainingTeams - n);
    for (std::int32_t id : drawn) {
        OBTeam const* team = data->FindTeam(id);
        if (!team)
            continue;
        ZRef<SAFCTrainingTeamData> r(new SAFCTrainingTeamData());
        r->teamId = static_cast<std::uint32_t>(id);
        // A club in no league may give a negative id. Raising it to 0 before the cast keeps -1
        // from becoming 4294967295.
        r->leagueId = static_cast<std::uint32_t>(std::max(0, data->FindLeagueOfTeam(id)));
        r->strengthTotal = GetTeamStatTotal(id, false);
        r->name = ToU16String(team->name);
        list->Items().Add(r);
    }
    // One refresh after the loop covers all rows added.
    list->RefreshItems(1);
    LogInfo("[PAFCSelMatchTraining] random fill: %d drawn, %d chosen", static_cast<int>(drawn.size()), list->ItemCount());
}

int PAFCSelMatchTraining::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    (void)param;
    PAFCSelMatchTrainingList* list = List();
    if (!list || !id || CPaneID::Length(id) != 1)
        return 0;
    switch (CPaneID::GetIndex(id, 0)) {
    case kRemove: {
        // The unmarked rows are copied in order into a new array, so nothing is erased from the
        // list while it is being walked.
        ZArray<ZRef<SAFCTrainingTeamData>> kept;
        for (auto const& r : list->Items())
            if (r->marked == 0)
                kept.Add(ZRef<SAFCTrainingTeamData>(new SAFCTrainingTeamData(*r)));
        list->Items() = kept;
        // The shorter list may no longer have the page that was shown.
        list->SetPage(0);
        LogInfo("[PAFCSelMatchTraining] marked removed: %d left", list->ItemCount());
        return 1;
    }
    case kMarkAll: {
        const bool empty = list->ItemCount() == 0;
        // All rows get the same mark, taken from the flag and not from their own state: a row
        // already marked by hand stays marked when the rest are marked.
        for (auto const& r : list->Items())
            r->marked = m_allMarked ? 0 : 1;
        list->RefreshItems(1);
        // On an empty list nothing was marked, so the flag must not turn, or the first press after
        // clubs are added would unmark instead of mark.
        if (!empty)
            m_allMarked = !m_allMarked;
        LogInfo("[PAFCSelMatchTraining] all %s", m_allMarked ? "marked" : "unmarked");
        return 1;
    }
    case kRandom: RandomFill(); return 1;
    default: return 0;
    }
}

// ---- the screen

CAFCSelTrainPane::CAFCSelTrainPane()
    : CAFCSelScreen(kAfcSelTrainLayout, SCREEN_MESSENGER_VISIBLE | SCREEN_SHOWS_MAIN_BAR, 5, 1)
{
    RegisterChildCreator(&NewPane<PAFCSelMatchTraining>, SStaticID {kTraining});
    RegisterChildCreator(&NewPane<PAFCSelMatchTeam>, SStaticID {kTeams});
    RegisterChildCreator(&NewPane<PAFCSelCommon>, SStaticID {kCommon});
}

int CAFCSelTrainPane::OnInitialUpdate()
{
    // Entry starts clean: the player ring, the league, the candidate selection and the opponents
    // are all reset. The club stored in CAFCGameContext is left alone, as the set-up still needs
    // it.
    ResetRing();
    m_leagueId = 0;
    if (CPane* teams = GetChildByIndex(kTeams))
        if (auto* list = teams->GetChild<PAFCSelMatchTeamList>(PAFCSelMatchTeam::kList))
            list->SetSelection(nullptr, 0, 0);
    if (auto* training = GetChild<PAFCSelMatchTraining>(kTraining))
        if (PAFCSelMatchTrainingList* list = training->List()) {
            list->Items().RemoveAll();
            list->SetPage(0);
        }
    UpdateAll();
    LogInfo("[CAFCSelTrainPane] entered");
    return CPartedPane::OnInitialUpdate();
}

// Reacts to a row picked in the candidate list. It remembers the league shown in the combo along
// with the club, because a candidate record carries no league and the add button needs one later.
int CAFCSelTrainPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    (void)param;
    if (!id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != kTeams ||
        CPaneID::GetIndex(id, 1) != PAFCSelMatchTeam::kList)
        return 0;
    auto* teams = GetChild<PAFCSelMatchTeam>(kTeams);
    auto* list = teams ? teams->GetChild<PAFCSelMatchTeamList>(PAFCSelMatchTeam::kList) : nullptr;
    if (!list)
        return 0;
    auto* combo = teams->GetChild<CComboCtrl>(PAFCSelMatchTeam::kCombo);
    m_leagueId = AfcComboData(combo, combo ? combo->GetCurSel() : -1);
    m_teamId = static_cast<std::int32_t>(list->Current().teamId);
    // When the club cannot be taken, the screen is not redrawn and the event counts as not
    // handled.
    if (!TakeClub(m_teamId))
        return 0;
    UpdateAll();
    return 1;
}

void CAFCSelTrainPane::OnUpdate()
{
    COBPermanentData const* data = COBPermanentData::Published();
    auto* training = GetChild<PAFCSelMatchTraining>(kTraining);
    // m_current is checked against the ring's size before ShowRing, as an empty ring has no player
    // to show. Until a known club is selected, the buttons keep the state they have.
    if (m_teamId != 0 && m_current >= 0 && m_current < static_cast<int>(m_players.size()) && data &&
        data->FindTeam(m_teamId) && training) {
        const bool can = training->CanAddTrainingTeam(0);
        // Both ways of adding follow the same answer: with the tenth club the random and the add
        // button go inactive, and after a removal they become active again.
        if (auto* random = dynamic_cast<CCtrl*>(training->GetChildByIndex(PAFCSelMatchTraining::kRandom)))
            random->SetActive(can ? 1 : 0);
        if (auto* add = dynamic_cast<CCtrl*>(GetChildByIndex(kAdd)))
            add->SetActive(can ? 1 : 0);
        ShowRing();
    }
    CPartedPane::OnUpdate();
}

int CAFCSelTrainPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The previous and next buttons of the player ring are tried first and end the handling.
    if (StepByButton(id))
        return 1;
    if (id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kAdd) {
        auto* teams = GetChild<PAFCSelMatchTeam>(kTeams);
        auto* training = GetChild<PAFCSelMatchTraining>(kTraining);
        auto* list = teams ? teams->GetChild<PAFCSelMatchTeamList>(PAFCSelMatchTeam::kList) : nullptr;
        if (!list || !training || !training->List())
            return 1;
        SAFCMatchTeamData const& c = list->Current();
        // CanAddTrainingTeam stands last because it may raise a box, which should not happen when
        // no club is selected. The test for team 0 is needed as well, since that call answers true
        // for 0 while there is room.
        if (c.teamId == 0 || m_leagueId == 0 || !training->CanAddTrainingTeam(c.teamId))
            return 1;
        ZRef<SAFCTrainingTeamData> r(new SAFCTrainingTeamData());
        r->teamId = c.teamId;
        r->leagueId = static_cast<std::uint32_t>(m_leagueId);
        // Strength and name are taken over from the candidate's record, so the chosen row shows
        // the same figures as the row it came from.
        r->strengthTotal = c.strengthTotal;
        r->name = c.name;
        training->List()->Items().Add(r);
        training->List()->RefreshItems(1);
        UpdateAll();
        LogInfo("[CAFCSelTrainPane] club %u added: %d chosen", c.teamId, training->List()->ItemCount());
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

// The confirm copies the opponents into the context and sends the whole set-up from there. It does
// not leave the screen; that waits for the answer in OnPacket.
int CAFCSelTrainPane::OnAppEvent2050(std::uint32_t)
{
    CAFCGameContext& c = CAFCGameContext::GetInstance();
    // Cleared first, so that ids from an earlier, longer choice do not stay behind: after ten
    // clubs and then two, slots 2 to 9 go out as 0.
    c.trainingTeamIds.fill(0);
    auto* training = GetChild<PAFCSelMatchTraining>(kTraining);
    if (training && training->List()) {
        int i = 0;
        // The slots follow list order. The bound on i keeps the write inside the array even if the
        // list should hold more rows than the limit.
        for (auto const& r : training->List()->Items())
            if (i < kAfcTrainingTeams)
                c.trainingTeamIds[static_cast<std::size_t>(i++)] = r->teamId;
    }
    // Has to follow the loop, since MakeAfcSetup takes its ids from the context.
    SendPacket(MakeAfcSetup(c), kAfcSetupReply, kAfcSetupTimeoutMs);
    LogInfo("[CAFCSelTrainPane] set-up sent (160): club %u, league %u, group %u", c.teamId, c.leagueId, c.groupIndex);
    return 1;
}

// The base class sees the packet first and may read from it before it declines. The read position
// is therefore put back; otherwise the result byte would be taken from the wrong place.
int CAFCSelTrainPane::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    if (type != kAfcSetupReply)
        return 0;
    const std::uint8_t result = packet.ReadU8();
    LogInfo("[CAFCSelTrainPane] set-up answered (192): %u", result);
    // Any nonzero result opens the lobby. On 0 the screen, its list and the context stay as they
    // are, so the player can change the choice and confirm again.
    if (result != 0)
        SwitchToAFCLobby();
    else
        LobbyHost().ShowMessage(LobbyText(kAftSetupError), 1);
    return 1;
}

// Leaving drops the whole choice, including the club taken over from the group selection. The
// context is cleared before the switch, so the screen that follows already finds it empty.
int CAFCSelTrainPane::OnAppEvent2049(std::uint32_t)
{
    CAFCGameContext::GetInstance().Clear();
    ChangeMainScreen(this, SlideInMainScreen);
    return 1;
}
