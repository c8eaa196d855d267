// The World Cup single-player season's lobby: its season panel with the
// group matches, the standings and the knock-out bracket, and the start of
// the next match.
#include "client/screens/worldcup/worldcuppve.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/managers/worldcupuser.h"
#include "client/data/static/permanentdata.h"
#include "client/net/handlertexts.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/worldcup/worldcupbroadcast.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/worldcup/modeteammgmt.h"
#include "client/screens/worldcup/worldcupteamsel.h"
#include "client/screens/worldcup/worldcuplobby.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

constexpr char16_t kPlOwnSide[] = u"내가 선택한 팀 :  <img>%s</img> %s";
constexpr char16_t kPlMatchesTitle[] = u"경기순서 및 대진표";
constexpr char16_t kPlNoMatch[] = u"경기 일정이 없습니다.";
constexpr char16_t kPlOwnName[] = u"<font color = blue>%s</font>";
constexpr char16_t kPlOwnBracketName[] = u"<font color = 'blue'>%s</font>";
constexpr char16_t kPlTitleBracket[] = u"2010 남아프리카 공화국 월드컵 토너먼트";
constexpr char16_t kPlTitleSchedule[] = u"2010 남아프리카 공화국 월드컵 조별 경기 일정";
constexpr char16_t kPlTitleStandings[] = u"2010 남아프리카 공화국 월드컵 조별 순위";
constexpr char16_t kPlTitleResults[] = u"2010 남아프리카 공화국 월드컵 조별 예선 결과";
constexpr char16_t kPlRestartQuestion[] =
    u"'<font color = 'blue'>월드컵 새로하기</font>'를 선택하면\n현재 진행 중인 월드컵의 기록은\n모두 삭제되며 복구할 수 "
    u"없습니다.\n\n새 팀으로 월드컵을 다시 시작하겠습니까?";
constexpr char16_t kPlSeasonOver[] =
    u"더 이상<font color='blue'> 2010 월드컵리그</font> 경기가 없습니다.\n\n'월드컵 새로하기' 버튼을 클릭하여\n새로운 "
    u"리그를 시작하세요.";
constexpr char16_t kPlEliminated[] =
    u"<font color='blue'>%s</font> 진출에<font color='red'> 실패</font> 하였습니다.\n\n'월드컵 새로하기' 버튼을 "
    u"클릭하여\n새로운 리그를 시작하세요.";
// The order here is the order of the title panes: entry i goes to child 2 + i of the standings
// panel, so rank lands in child 2 and goal difference in child 8. Each entry has room for three
// characters and the terminator, and a longer title won't compile.
constexpr char16_t kPlStandingTitles[][4] = {u"순위", u"국가", u"승", u"무", u"패", u"점수", u"골득실"};
// Bracket rows 0 to 7 are built as big items and rows 8 to 14 as small ones. Fifteen is what a
// knock-out of 8, 4, 2 and 1 ties needs when the rows are listed stage by stage.
constexpr int kPlBracketRows = 15, kPlBigBracketRows = 8;

std::u16string PlText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// True when the notification comes from the child itself. A pane deeper down has a longer id path,
// so an event from inside a nested control isn't mistaken for one of the owner's own buttons, tabs
// or combos. A null id gives false.
bool PlIsDirectChild(CPaneID* id, int index) { return id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == index; }

// Links the reward record into the team data on first use. PlStatus dereferences m_reward without
// a test, so code in this namespace has to reach the team data through here and not through
// GetInstance directly.
CWorldCupTeamData* PlData()
{
    CWorldCupTeamData* d = CWorldCupTeamData::GetInstance();
    if (!d->m_reward)
        d->m_reward = CWorldCupRewardInfo::GetInstance();
    return d;
}

// Returns a reference into the shared season status, not a copy. A reference held across a call
// sees whatever that call changes in the status.
CWorldCupRewardInfo::SStatus& PlStatus() { return PlData()->m_reward->m_status; }

std::u16string PlFlag(std::int32_t country, int size)
{
    ZXStringW path;
    GetWorldCupFlagPath(path, size, country);
    return PlText(path);
}

std::u16string PlTeamName(std::int32_t team) { return PlText(GetTeamNameOrCustom(team, u"")); }

void PlShow(CPane* p, bool show)
{
    if (p)
        p->Show(show ? 1 : 0, 0);
}

// "내가 선택한 팀" with the side's small flag and name; empty without a side.
std::u16string PlOwnSideText()
{
    const std::int32_t team = PlStatus().pveTeam;
    COBPermanentData const* data = COBPermanentData::Published();
    // The team is looked up before its name is asked for, so a season without a chosen side,
    // unpublished static data or an unknown team number all end in an empty text.
    if (team == 0 || !data || !data->FindTeam(team))
        return {};
    return LobbyFormat(kPlOwnSide, PlFlag(PlData()->GetWorldCupTeamCountry(team), 0).c_str(),
                       PlText(data->GetTeamName(team)).c_str());
}

// Once a round or a day of the season has passed, the tables are built from the season's progress.
// At round 0, day 0 they are set to their starting state instead.
void PlRefreshGroupTables()
{
    CWorldCupTeamData* d = PlData();
    if (PlStatus().pveRound != 0 || PlStatus().pveDay != 0)
        d->BuildWorldCupPveGroupTable(0);
    else
        d->InitWorldCupPveGroupTable();
}

void PlFillGroupCombo(CPane* combo)
{
    auto* c = dynamic_cast<CComboCtrl*>(combo);
    if (!c)
        return;
    c->ResetContent();
    // The item's data is the group index itself. PlComboValue hands that number back, and the
    // panels use it directly as the key for schedules and standings.
    for (int i = 0; i < CWorldCupTeamData::kGroups; ++i)
        c->AddItem(GetWorldCupGroupName(i), i, 0, 0, {});
}

// Gives the data of the selected item, or -1 when the child isn't a combo or its selection lies
// outside the item list. Callers pass the -1 on as a group; a group without a table or schedule
// leaves the rows on screen as they were.
int PlComboValue(CPane* owner, int child)
{
    auto* c = dynamic_cast<CComboCtrl*>(owner->GetChildByIndex(child));
    if (!c || c->GetCurSel() < 0 || c->GetCurSel() >= static_cast<int>(c->Items().size()))
        return -1;
    return c->Items()[static_cast<std::size_t>(c->GetCurSel())].data;
}

// Keeps the low 16 bits of the lookup's result, so a negative value wouldn't stay negative: -1
// would come out as 65535. Test for a missing group on the unmasked result, not on this one.
int PlOwnGroup() { return PlData()->FindWorldCupPveTeamGroup(PlStatus().pveTeam) & 0xFFFF; }

CPane* PlNewLobby()
{
    ZRef<CWorldCupPvELobbyPane> pane = new CWorldCupPvELobbyPane();
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}


// Makes the first pane of class T below the root reachable under a text name.
template <class T>
void PlRegisterFinder(char const* name)
{
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}

} // namespace

// Puts the season's side into the game context as the local World Cup user. The lobby calls it
// after resetting the context, and the squad, tactics and team number it uses must be set by then.
void BuildWorldCupPveLocalUser()
{
    CWorldCupRewardInfo::SStatus const& s = PlStatus();
    // A local object, because the season's side is written into it. The first record's profile is
    // copied out before that happens, with a default profile standing in when there are no
    // records.
    SLocalTeamData own = OwnLocalTeamData();
    // The season's team plays in the own team's record, with the season's
    // squad and tactic block.
    const SUserBaseInfo blank = own.records.empty() ? SUserBaseInfo {} : own.records.front().profile;
    const SLocalWorldCupTeam wc = TakeModeSeasonSide(own, own.serial, blank, PlData()->m_pveSquad, s.pveTactics,
                                                     s.pveTeam);
    CGameContext::GetInstance()->BuildLocalWorldCupUser(own, wc);
}

// ---- collecting

bool SameRecord(SCupRecordLeagueItem const& a, SCupRecordLeagueItem const& b)
{
    return std::equal(std::begin(a.values), std::end(a.values), std::begin(b.values));
}

// Turns a group's standings into display rows sorted by place. Without a table for the group it
// returns false and leaves out untouched; otherwise the old content of out is replaced.
bool CollectWorldCupPveGroupRows(CWorldCupTeamData const& data, int group, std::int32_t ownTeam,
                                 std::vector<SCupRecordLeagueItem>& out)
{
    const auto* table = data.m_pveStandings.Lookup(group);
    if (!table)
        return false;
    struct SPlaced {
        OBMMTeamStats stats;
        int place;
    };
    std::vector<SPlaced> v;
    for (auto const& e : *table)
        v.push_back({e.value, data.GetWorldCupPveGroupRank(group, e.key)});
    // An exchange sort: a later entry comes forward when its place is
    // smaller, or equal and it is the user's side.
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            if (v[j].place < v[i].place || (v[j].place == v[i].place && v[j].stats.teamId == ownTeam))
                std::swap(v[i], v[j]);
    out.clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
        OBMMTeamStats const& s = v[i].stats;
        SCupRecordLeagueItem r;
        r.values[0] = s.teamId;
        // The shown place is the position after sorting, not the stored rank, so level sides still
        // get different numbers. If the user's side and another are both ranked 2, the user's side
        // is listed first as 2 and the other as 3.
        r.values[1] = static_cast<std::int32_t>(i + 1);
        r.values[2] = s.wins;
        r.values[3] = s.draws;
        r.values[4] = s.losses;
        // Three points for a win and one for a draw: 2 wins, 1 draw and no loss give 7. The next
        // value is the goal difference, so 5 goals for and 2 against give 3, and it can be
        // negative.
        r.values[5] = 3 * s.wins + s.draws;
        r.values[6] = s.goalsFor - s.goalsAgainst;
        out.push_back(r);
    }
    return true;
}

// Lays out a group's matches as three days of two, in a fixed array that must have at least six
// elements. Without a schedule for the group it returns false and out keeps its old content.
bool CollectWorldCupPveGroupMatches(CWorldCupTeamData const& data, int group,
                                    SWorldCupPveGroupMatch (&out)[kWorldCupPveGroupMatchItems])
{
    // Stage 0 of the schedule is the group stage, keyed by group. The later stages, which
    // CollectWorldCupPveBracket reads, are keyed by tie instead.
    const OBCupRound* stage = data.m_pveSchedule.Lookup(0);
    const ZArray<OBDayMatchInfo>* days = stage ? stage->Lookup(group) : nullptr;
    if (!days)
        return false;
    // Slots that the schedule doesn't fill must end up with both teams 0, since ShowMatch takes
    // that as the sign to show the no-match notice.
    for (SWorldCupPveGroupMatch& m : out)
        m = SWorldCupPveGroupMatch {};
    for (int d = 0; d < days->GetCount() && d < 3; ++d) {
        ZArray<OBMatchEntry> const& matches = (*days)[d].matches;
        for (int k = 0; k < matches.GetCount() && k < 2; ++k) {
            OBMatchEntry const& e = matches[k];
            // The slot follows from day and match: day 0 fills slots 0 and 1, day 1 slots 2 and 3,
            // day 2 slots 4 and 5. The limits in both loops keep a longer schedule from writing
            // past the sixth slot.
            SWorldCupPveGroupMatch& m = out[2 * d + k];
            m.team1 = e.home;
            m.team2 = e.away;
            m.day = d;
            // A negative goal count means the match has no result yet, and the text stays as the
            // reset left it. Zero is a real score, so a goalless match gives "0 : 0".
            if (e.homeGoals >= 0 && e.awayGoals >= 0)
                m.result = LobbyFormat(u"%d : %d", static_cast<int>(e.homeGoals), static_cast<int>(e.awayGoals));
        }
    }
    return true;
}

// The next match is the one on the season's current day that includes the user's side, and there
// is none once the group stage is over. The test for team 0 keeps an empty slot from matching a
// season without a side.
bool IsWorldCupPveNextMatch(CWorldCupRewardInfo::SStatus const& s, SWorldCupPveGroupMatch const& m)
{
    return s.pveRound == 0 && s.pveDay == m.day && s.pveTeam != 0 && (s.pveTeam == m.team1 || s.pveTeam == m.team2);
}

// Compares the place in the bracket and the two teams, but neither the scores nor extra. The same
// pairing before and after its result therefore counts as one record.
bool SameRecord(SWorldCupPveTournamentData const& a, SWorldCupPveTournamentData const& b)
{
    return a.matchIndex == b.matchIndex && a.round == b.round && a.team1 == b.team1 && a.team2 == b.team2;
}

// Lists the knock-out ties from stage 1 up to the season's current stage, at most stage 4, ordered
// by stage and then by tie. In the group stage, or without a status, the list is empty. The list
// pane picks big or small rows by position, so this order matters.
std::vector<SWorldCupPveTournamentData> CollectWorldCupPveBracket(CWorldCupTeamData const& data)
{
    std::vector<SWorldCupPveTournamentData> out;
    const int current = data.m_reward ? data.m_reward->m_status.pveRound : 0;
    for (int stage = 1; stage <= current && stage <= 4; ++stage) {
        const OBCupRound* ties = data.m_pveSchedule.Lookup(stage);
        if (!ties)
            continue;
        // Ties are read from 0 until the first missing key, so a gap in the numbering would hide
        // the ties after it. A tie that exists but has no match yet is skipped and the loop goes
        // on.
        for (int tie = 0; ties->Lookup(tie); ++tie) {
            ZArray<OBDayMatchInfo> const& days = *ties->Lookup(tie);
            if (days.GetCount() == 0 || days[0].matches.GetCount() == 0)
                continue;
            OBMatchEntry const& e = days[0].matches[0];
            SWorldCupPveTournamentData r;
            r.round = static_cast<std::int16_t>(stage);
            r.matchIndex = static_cast<std::int16_t>(tie);
            r.team1 = static_cast<std::uint32_t>(e.home);
            r.team2 = static_cast<std::uint32_t>(e.away);
            r.score1 = e.homeGoals;
            r.score2 = e.awayGoals;
            // The tie number within its block of four: ties 0 to 3 give 0 to 3, and ties 4 to 7
            // give 0 to 3 again.
            r.extra = static_cast<std::uint32_t>(tie % 4);
            out.push_back(r);
        }
    }
    return out;
}

// Gives the score once both goal counts are known, otherwise the round's name and the tie's
// number. The index counts from 0 and the text from 1, so matchIndex 2 reads as match 3.
std::u16string WorldCupPveBracketScoreText(SWorldCupPveTournamentData const& r)
{
    if (r.score1 >= 0 && r.score2 >= 0)
        return LobbyFormat(u"%d : %d", r.score1, r.score2);
    return LobbyFormat(u"%s %d경기", PlText(CupRoundName(r.round)).c_str(), r.matchIndex + 1);
}

// ---- the group matches

void PWorldCupPvENextmatchListItem::ShowMatch(SWorldCupPveGroupMatch const& m)
{
    // An item is reused when another group is picked. An empty match hides children 0 to 5 and
    // writes the notice into child 6, so the path for a real match has to show the flags, names
    // and result again and clear child 6.
    if (m.team1 == 0 || m.team2 == 0) {
        for (int i = 0; i <= 5; ++i)
            PlShow(GetChildByIndex(i), false);
        SetPaneText(GetChildByIndex(6), LobbyText(kPlNoMatch));
        return;
    }
    CWorldCupRewardInfo::SStatus const& s = PlStatus();
    PlShow(GetChildByIndex(0), IsWorldCupPveNextMatch(s, m));
    CWorldCupTeamData* d = PlData();
    for (int i : {1, 2}) {
        if (CPane* flag = GetChildByIndex(i)) {
            flag->SetBkImage(PlFlag(d->GetWorldCupTeamCountry(i == 1 ? m.team1 : m.team2), 2), 0, 0);
            flag->Show(1, 0);
        }
    }
    for (int i : {4, 5}) {
        const std::int32_t team = i == 4 ? m.team1 : m.team2;
        const std::u16string name = PlTeamName(team);
        CPane* text = GetChildByIndex(i);
        SetPaneText(text, team == s.pveTeam ? LobbyFormat(kPlOwnName, name.c_str()) : name);
        if (text) {
            // The tooltip gets the bare name, without the colour tag that the user's own side has
            // in the visible text.
            text->SetTooltipText(name);
            text->Show(1, 0);
        }
    }
    PlShow(GetChildByIndex(3), true);
    SetPaneText(GetChildByIndex(3), m.result);
    SetPaneText(GetChildByIndex(6), u"");
}

PWorldCupPvENextmatchList::PWorldCupPvENextmatchList()
{
    for (int i = 0; i < kWorldCupPveGroupMatchItems; ++i)
        RegisterChildCreator(&NewPane<PWorldCupPvENextmatchListItem>, SStaticID {i});
}

// Fills the items for one group. If the group has no schedule it returns false and the previous
// group stays on screen. The marked item is found for the log alone; ShowMatch decides on the
// marker by itself.
bool PWorldCupPvENextmatchList::ShowGroupMatches(int group)
{
    SWorldCupPveGroupMatch items[kWorldCupPveGroupMatchItems];
    if (!CollectWorldCupPveGroupMatches(*PlData(), group, items))
        return false;
    int marked = -1;
    for (int i = 0; i < kWorldCupPveGroupMatchItems; ++i) {
        if (auto* item = GetChild<PWorldCupPvENextmatchListItem>(i))
            item->ShowMatch(items[i]);
        if (items[i].team1 != 0 && items[i].team2 != 0 && IsWorldCupPveNextMatch(PlStatus(), items[i]))
            marked = i;
    }
    LogInfo("[PWorldCupPvENextmatchList] group %d shown, next match item %d", group, marked);
    return true;
}

PWorldCupPvELobbymainNextmatch::PWorldCupPvELobbymainNextmatch()
{
    RegisterChildCreator(&NewPane<PWorldCupPvENextmatchList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {kCombo});
}

int PWorldCupPvELobbymainNextmatch::OnInitialUpdate()
{
    PlRefreshGroupTables();
    PlFillGroupCombo(GetChildByIndex(kCombo));
    ShowGroup(PlOwnGroup());
    SetPaneText(GetChildByIndex(2), LobbyText(kPlMatchesTitle));
    SetPaneText(GetChildByIndex(3), LobbyText(kPlMatchesTitle));
    SetPaneText(GetChildByIndex(kOwnSide), PlOwnSideText());
    return CInrCtrl::OnInitialUpdate();
}

// Sets the combo and also fills the list directly, so the two agree whether or not SelectByData
// raises a selection change.
void PWorldCupPvELobbymainNextmatch::ShowGroup(int group)
{
    if (auto* c = dynamic_cast<CComboCtrl*>(GetChildByIndex(kCombo)))
        c->SelectByData(group, 0);
    if (auto* list = GetChild<PWorldCupPvENextmatchList>(kList))
        list->ShowGroupMatches(group);
}

int PWorldCupPvELobbymainNextmatch::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!PlIsDirectChild(id, kCombo))
        return CInrCtrl::OnChildSelChanged(id, param);
    if (auto* list = GetChild<PWorldCupPvENextmatchList>(kList))
        list->ShowGroupMatches(PlComboValue(this, kCombo));
    return 1;
}

// ---- the standings

int PWorldCupPvERanklistItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means that the data is meant for this row itself; anything else concerns one of
    // its children and goes to the base class.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The parameter carries a CTRLDATA pointer, so it must first be turned back into exactly that
    // type. The dynamic_cast then finds the record and gives null for any other kind of data.
    auto* r = dynamic_cast<SCupRecordLeagueItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r || r->values[0] == 0)
        return CInrCtrl::OnChildItemData(id, param);
    const int place = r->values[1];
    SetPaneText(GetChildByIndex(0), LobbyFormat(place == 1 || place == 2 ? u"<font color='red'>%d</font>" : u"%d", place));
    CPane* name = GetChildByIndex(1);
    const std::u16string text = PlTeamName(r->values[0]);
    SetPaneText(name, text);
    if (name)
        name->SetTooltipText(text);
    // The colour is set for every side, not just the user's, because a row that showed the user's
    // side may show another one after a change of group.
    if (auto* f = dynamic_cast<CFontCtrl*>(name))
        f->SetFontColor(r->values[0] == PlStatus().pveTeam ? kOwnColour : 0xFF000000u);
    // Child i shows value i, from wins in 2 to goal difference in 6. Changing the order of the
    // values in CollectWorldCupPveGroupRows moves the columns as well.
    for (int i = 2; i <= 6; ++i)
        SetPaneText(GetChildByIndex(i), LobbyFormat(u"%d", r->values[i]));
    if (CPane* flag = GetChildByIndex(7))
        flag->SetBkImage(PlFlag(PlData()->GetWorldCupTeamCountry(r->values[0]), 0), 0, 0);
    return CInrCtrl::OnChildItemData(id, param);
}

PWorldCupPvERanklist::PWorldCupPvERanklist()
{
    for (int r = 0; r < 4; ++r)
        RegisterChildCreator(&NewPane<PWorldCupPvERanklistItem>, SStaticID {r});
}

PWorldCupPvELobbymainGrouprank::PWorldCupPvELobbymainGrouprank()
{
    RegisterChildCreator(&NewPane<PWorldCupPvERanklist>, SStaticID {kList});
    RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {kCombo});
}

int PWorldCupPvELobbymainGrouprank::OnInitialUpdate()
{
    PlRefreshGroupTables();
    for (int i = 0; i < 7; ++i)
        SetPaneText(GetChildByIndex(2 + i), LobbyText(kPlStandingTitles[i]));
    PlFillGroupCombo(GetChildByIndex(kCombo));
    const int group = PlOwnGroup();
    // Unlike the match panel's ShowGroup, the one called below fills the rows but doesn't touch
    // the combo, so the combo is set here.
    if (auto* c = dynamic_cast<CComboCtrl*>(GetChildByIndex(kCombo)))
        c->SelectByData(group, 0);
    ShowGroup(group);
    SetPaneText(GetChildByIndex(kOwnSide), PlOwnSideText());
    return CInrCtrl::OnInitialUpdate();
}

int PWorldCupPvELobbymainGrouprank::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!PlIsDirectChild(id, kCombo))
        return CInrCtrl::OnChildSelChanged(id, param);
    ShowGroup(PlComboValue(this, kCombo));
    return 1;
}

// Replaces all rows with new records, which the list holds by reference count. When the list pane
// or the group's table is missing it returns before clearing anything, so the old rows stay.
void PWorldCupPvELobbymainGrouprank::ShowGroup(int group)
{
    std::vector<SCupRecordLeagueItem> rows;
    auto* list = GetChild<PWorldCupPvERanklist>(kList);
    if (!list || !CollectWorldCupPveGroupRows(*PlData(), group, PlStatus().pveTeam, rows))
        return;
    list->Items().RemoveAll();
    for (SCupRecordLeagueItem const& r : rows)
        list->Items().Add(ZRef<SCupRecordLeagueItem>(new SCupRecordLeagueItem(r)));
    list->RefreshItems(1);
    UpdateAll();
    LogInfo("[PWorldCupPvELobbymainGrouprank] group %d: %d rows", group, static_cast<int>(rows.size()));
}

// ---- the bracket

int PWorldCupPvETournamentInfoItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* r = dynamic_cast<SWorldCupPveTournamentData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r || r->team1 == 0 || r->team2 == 0)
        return CInrCtrl::OnChildItemData(id, param);
    CWorldCupRewardInfo::SStatus const& s = PlStatus();
    const std::uint32_t own = static_cast<std::uint32_t>(s.pveTeam);
    // The marker belongs to the user's tie in the current round alone. With the season in round 2,
    // the side's round 1 tie loses the marker, though its name below stays blue in every round.
    const bool mine = r->round == s.pveRound && (own == r->team1 || own == r->team2);
    PlShow(GetChildByIndex(0), mine);
    PlShow(GetChildByIndex(7), m_big || mine);
    SetPaneText(GetChildByIndex(1), PlText(CupRoundName(r->round)));
    CWorldCupTeamData* d = PlData();
    for (int i : {2, 3})
        if (CPane* flag = GetChildByIndex(i)) {
            const std::uint32_t team = i == 2 ? r->team1 : r->team2;
            flag->SetBkImage(PlFlag(d->GetWorldCupTeamCountry(static_cast<std::int32_t>(team)), 0), 0, 0);
            flag->Show(1, 0);
        }
    for (int i : {4, 5}) {
        const std::uint32_t team = i == 4 ? r->team1 : r->team2;
        const std::u16string name = PlTeamName(static_cast<std::int32_t>(team));
        CPane* text = GetChildByIndex(i);
        SetPaneText(text, team == own ? LobbyFormat(kPlOwnBracketName, name.c_str()) : name);
        if (text)
            text->SetTooltipText(name);
    }
    SetPaneText(GetChildByIndex(6), WorldCupPveBracketScoreText(*r));
    return CInrCtrl::OnChildItemData(id, param);
}

PWorldCupPvETournamentInfoList::PWorldCupPvETournamentInfoList()
{
    for (int r = 0; r < kPlBracketRows; ++r)
        RegisterChildCreator(r < kPlBigBracketRows ? &NewPane<PWorldCupPvETournamentInfoBigItem>
                                                   : &NewPane<PWorldCupPvETournamentInfoSmallItem>,
                             SStaticID {r});
}

int PWorldCupPvETournamentInfoList::OnInitialUpdate()
{
    const int r = TSelCtrl::OnInitialUpdate();
    // LayoutToScroll moves this pane, so its resting place is recorded once, at the first call.
    // Recording it again after a scroll would make the shifted position the new origin.
    if (!m_savedOnce) {
        m_saved = GetRect();
        m_savedOnce = true;
    }
    CPane* frame = GetParent();
    using Info = PWorldCupPvELobbyMainTournamentInfo;
    CPane* up = frame ? frame->GetChildByIndex(Info::kUp) : nullptr;
    CPane* down = frame ? frame->GetChildByIndex(Info::kDown) : nullptr;
    CPane* thumb = frame ? frame->GetChildByIndex(Info::kThumb) : nullptr;
    if (up && down && thumb) {
        const PANERECT u = up->GetRect(), d = down->GetRect(), th = thumb->GetRect();
        const int h = th.bottom - th.top;
        int top = u.bottom;
        // The thumb starts right under the up button, or right above the down button when this
        // value is 1, with the scroll position set to match. The layout below reads the thumb's
        // place, so the thumb has to be put there first.
        if (CWorldCupRewardInfo::GetInstance()->m_value == 1) {
            m_x = 0;
            m_y = 1;
            top = d.top - h;
        }
        thumb->SetRect(0, th.left, top, th.right, top + h);
    }
    LayoutToScroll();
    AnnounceScroll();
    return r;
}

void PWorldCupPvETournamentInfoList::AnnounceScroll()
{
    if (CPaneID* id = GetPaneID())
        CPaneMan::GetInstance()->RouteNotify(id, NK_SCROLLED, nullptr, 0);
}

// The list has two positions, 0 for the top and 1 for the bottom, and other values are clamped to
// them. The notification goes out before the layout because the frame answers it by moving the
// thumb, and the layout is computed from where the thumb stands.
void PWorldCupPvETournamentInfoList::SetScrollPos(int x, int y)
{
    m_x = x;
    m_y = std::clamp(y, 0, 1);
    AnnounceScroll();
    LayoutToScroll();
}

// Moves the list in proportion to the thumb's way along its track. It starts from the saved
// rectangle, so repeated calls don't add up. Without the buttons, the thumb or a saved rectangle,
// nothing moves.
void PWorldCupPvETournamentInfoList::LayoutToScroll()
{
    using Info = PWorldCupPvELobbyMainTournamentInfo;
    CPane* frame = GetParent();
    CPane* up = frame ? frame->GetChildByIndex(Info::kUp) : nullptr;
    CPane* down = frame ? frame->GetChildByIndex(Info::kDown) : nullptr;
    CPane* thumb = frame ? frame->GetChildByIndex(Info::kThumb) : nullptr;
    if (!up || !down || !thumb || !m_savedOnce)
        return;
    const PANERECT u = up->GetRect(), d = down->GetRect(), th = thumb->GetRect();
    const int h = m_saved.bottom - m_saved.top;
    const int span = d.bottom - u.top;
    // Example: a list 600 high between an up button at 80 to 100 and a down button at 400 to 420
    // has a span of 340 and an overflow of 320. A thumb 40 high has a travel of 260, so with its
    // top at 230 the share is 0.5 and the list moves up by 160.
    const int overflow = std::abs(h + 60 - span);
    const int height = th.bottom - th.top;
    const int travel = d.top - height - u.bottom;
    const int offset = th.top - u.bottom;
    const double share = travel > 0 ? static_cast<double>(offset) / travel : 0.0;
    const int top = m_saved.top - static_cast<int>(share * overflow);
    SetRect(0, m_saved.left, top, m_saved.right, top + h);
    // The frame picture and the own-side line scroll along with the list: they take its top but
    // keep their own left, right and height.
    for (int i : {int(Info::kFrame), int(Info::kOwnSide)})
        if (CPane* p = frame->GetChildByIndex(i)) {
            const PANERECT r = p->GetRect();
            p->SetRect(0, r.left, top, r.right, top + (r.bottom - r.top));
        }
}

PWorldCupPvELobbyMainTournamentInfo::PWorldCupPvELobbyMainTournamentInfo()
{
    RegisterChildCreator(&NewPane<PWorldCupPvETournamentInfoList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<TMovingPane<CBtnCtrl, 2>>, SStaticID {kThumb});
}

int PWorldCupPvELobbyMainTournamentInfo::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kOwnSide), PlOwnSideText());
    return CInrCtrl::OnInitialUpdate();
}

// Rebuilds the bracket rows from the season data at every update, so a new result or stage appears
// without a separate refresh call.
void PWorldCupPvELobbyMainTournamentInfo::OnUpdate()
{
    if (PWorldCupPvETournamentInfoList* list = List()) {
        list->Items().RemoveAll();
        const std::vector<SWorldCupPveTournamentData> rows = CollectWorldCupPveBracket(*PlData());
        int own = -1;
        for (SWorldCupPveTournamentData const& r : rows) {
            const auto side = static_cast<std::uint32_t>(PlStatus().pveTeam);
            // The count is read before the row is added, so it is the index that this row will
            // get. The first tie of the current round with the user's side wins.
            if (own < 0 && r.round == PlStatus().pveRound && (r.team1 == side || r.team2 == side))
                own = list->Items().GetCount();
            list->Items().Add(ZRef<SWorldCupPveTournamentData>(new SWorldCupPveTournamentData(r)));
        }
        list->RefreshItems(1);
        // Updates come again and again, so the line is logged when the number of rows differs from
        // the last one logged.
        if (static_cast<int>(rows.size()) != m_logged) {
            m_logged = static_cast<int>(rows.size());
            LogInfo("[PWorldCupPvELobbyMainTournamentInfo] %d matches, the side's in row %d", m_logged, own);
        }
    }
    CPane* frame = GetChildByIndex(kFrame);
    CPane* up = GetChildByIndex(kUp);
    CPane* down = GetChildByIndex(kDown);
    // The clip's top, right and bottom come from the scroll buttons, which stay in place. The
    // frame's top and bottom would be wrong here because the frame moves with the list.
    if (frame && up && down)
        SetClip(frame->GetRect().left, up->GetRect().top, up->GetRect().right, down->GetRect().bottom);
    CInrCtrl::OnUpdate();
}

int PWorldCupPvELobbyMainTournamentInfo::OnChildScrolled(CPaneID* id, std::intptr_t param)
{
    if (!id || PlIsDirectChild(id, kList))
        UpdateThumb();
    return CInrCtrl::OnChildScrolled(id, param);
}

// Puts the thumb where the scroll position wants it: at position 0 right below the up button, at
// position 1 by the down button, shifted by kThumbPastDownEnd. It then calls LayoutToScroll and
// not SetScrollPos, which would send the notification that leads back here.
void PWorldCupPvELobbyMainTournamentInfo::UpdateThumb()
{
    PWorldCupPvETournamentInfoList* list = List();
    CPane* up = GetChildByIndex(kUp);
    CPane* down = GetChildByIndex(kDown);
    CPane* thumb = GetChildByIndex(kThumb);
    if (!list || !up || !down || !thumb)
        return;
    const PANERECT u = up->GetRect(), d = down->GetRect(), th = thumb->GetRect();
    const int height = th.bottom - th.top;
    const int top = u.bottom + list->ScrollY() * (d.top + kThumbPastDownEnd - u.bottom - height);
    thumb->SetRect(0, th.left, top, th.right, top + height);
    list->LayoutToScroll();
}

int PWorldCupPvELobbyMainTournamentInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PWorldCupPvETournamentInfoList* list = List();
    const bool upClick = PlIsDirectChild(id, kUp), downClick = PlIsDirectChild(id, kDown);
    if (!list || (!upClick && !downClick))
        return CInrCtrl::OnChildBtnClicked(id, param);
    // SetScrollPos clamps the result, so a click on up at the top or on down at the bottom changes
    // nothing.
    list->SetScrollPos(0, list->ScrollY() + (upClick ? -1 : 1));
    UpdateThumb();
    LogInfo("[PWorldCupPvELobbyMainTournamentInfo] scrolled to %d", list->ScrollY());
    return 1;
}

// Handles a dragged thumb: it is held on its track, its place is turned into a scroll position,
// and UpdateThumb then snaps it to that position.
int PWorldCupPvELobbyMainTournamentInfo::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    PWorldCupPvETournamentInfoList* list = List();
    CPane* up = GetChildByIndex(kUp);
    CPane* down = GetChildByIndex(kDown);
    CPane* thumb = GetChildByIndex(kThumb);
    if (!PlIsDirectChild(id, kThumb) || !list || !up || !down || !thumb)
        return CInrCtrl::OnChildMoved(id, param);
    const PANERECT u = up->GetRect(), d = down->GetRect(), th = thumb->GetRect();
    const int height = th.bottom - th.top;
    const int travel = d.top - height - u.bottom;
    // Sideways the thumb may move between the left edges of the two buttons. min and max put the
    // bounds in order, which std::clamp requires; the bound for the top is raised in the same way
    // for a track shorter than the thumb.
    const int left = std::clamp(th.left, std::min(u.left, d.left), std::max(u.left, d.left));
    const int top = std::clamp(th.top, u.bottom, std::max(u.bottom, d.top - height));
    if (top != th.top || left != th.left)
        thumb->SetRect(0, left, top, left + (th.right - th.left), top + height);
    // This is an integer division, so the position is 1 at the full travel and 0 before it. With a
    // travel of 260, an offset of 259 gives 0 and 260 gives 1. A track without travel gives 0 and
    // avoids dividing by zero.
    list->SetScrollPos(0, travel > 0 ? (top - u.bottom) / travel : 0);
    UpdateThumb();
    return 1;
}

// ---- the season panel

PWorldCupPvELobbyMain::PWorldCupPvELobbyMain()
{
    RegisterChildCreator(&NewPane<PWorldCupPvELobbymainNextmatch>, SStaticID {kMatches});
    RegisterChildCreator(&NewPane<PWorldCupPvELobbymainGrouprank>, SStaticID {kStandings});
    RegisterChildCreator(&NewPane<PWorldCupPvELobbyMainTournamentInfo>, SStaticID {kBracket});
}

int PWorldCupPvELobbyMain::OnInitialUpdate()
{
    // Set before the first tab is selected, because OnChildSelChanged swallows selection changes
    // until then.
    m_ready = true;
    // This loop, like the one in ShowTab, counts from kMatches to kBracket, so the ids of the
    // three panels must stay consecutive with these two at the ends.
    for (int i = kMatches; i <= kBracket; ++i)
        PlShow(GetChildByIndex(i), false);
    auto* tabs = dynamic_cast<CSelCtrlBase*>(GetChildByIndex(kTabs));
    if (tabs)
        tabs->SelectItem(0, 0, 0);
    const bool knockout = PlStatus().pveRound > 0;
    // The third tab exists for the knock-out stage, where the bracket takes the first tab and the
    // group matches move to the third.
    PlShow(tabs ? tabs->GetChildByIndex(2) : nullptr, knockout);
    SetPaneText(GetChildByIndex(kTitle), LobbyText(knockout ? kPlTitleBracket : kPlTitleSchedule));
    m_shown = knockout ? kBracket : kMatches;
    PlShow(GetChildByIndex(m_shown), true);
    UpdateAll();
    LogInfo("[PWorldCupPvELobbyMain] opened on panel %d (stage %d)", m_shown, PlStatus().pveRound);
    return CInrCtrl::OnInitialUpdate();
}

// Maps a tab to a panel by stage. In the group stage tab 0 is the match schedule and tab 1 the
// standings. In the knock-out tab 0 is the bracket, tab 1 the standings and tab 2 the group
// results. Any other item leaves the screen as it is.
void PWorldCupPvELobbyMain::ShowTab(int item)
{
    const bool knockout = PlStatus().pveRound > 0;
    char16_t const* title = nullptr;
    int panel = -1;
    if (knockout && item == 0) {
        title = kPlTitleBracket;
        panel = kBracket;
    } else if (item == 1) {
        title = kPlTitleStandings;
        panel = kStandings;
    } else if ((knockout && item == 2) || (!knockout && item == 0)) {
        title = knockout ? kPlTitleResults : kPlTitleSchedule;
        panel = kMatches;
    }
    if (panel < 0)
        return;
    for (int i = kMatches; i <= kBracket; ++i)
        PlShow(GetChildByIndex(i), i == panel);
    SetPaneText(GetChildByIndex(kTitle), LobbyText(title));
    // Opening either group panel goes back to the user's own group, whichever group was picked
    // there before.
    if (panel == kStandings) {
        if (auto* p = GetChild<PWorldCupPvELobbymainGrouprank>(kStandings))
            p->ShowGroup(PlOwnGroup());
    } else if (panel == kMatches) {
        if (auto* p = GetChild<PWorldCupPvELobbymainNextmatch>(kMatches))
            p->ShowGroup(PlOwnGroup());
    }
    m_shown = panel;
    LogInfo("[PWorldCupPvELobbyMain] tab %d: panel %d", item, panel);
}

int PWorldCupPvELobbyMain::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!PlIsDirectChild(id, kTabs))
        return CInrCtrl::OnChildSelChanged(id, param);
    if (!m_ready)
        return 1;
    // The tab's index is in the low byte of the parameter, and the higher bits are dropped: 0x0102
    // would give tab 2.
    ShowTab(static_cast<int>(param & 0xFF));
    return 0;
}

int PWorldCupPvELobbyMain::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!PlIsDirectChild(id, kRestart))
        return CInrCtrl::OnChildBtnClicked(id, param);
    LogInfo("[PWorldCupPvELobbyMain] restart asked");
    // A zero answer means that the user declined, and nothing is sent. After a yes the season on
    // screen stays as it is until OnPacket gets the reply.
    if (!LobbyHost().ShowMessage(LobbyText(kPlRestartQuestion), 3)) {
        LogInfo("[PWorldCupPvELobbyMain] restart cancelled");
        return 1;
    }
    CSendPacket p(kWorldCupNewSeasonRequest);
    SendPacket(p, kWorldCupNewSeasonReply, kWorldCupReplyTimeoutMs);
    LogInfo("[PWorldCupPvELobbyMain] new season asked (167)");
    return 1;
}

int PWorldCupPvELobbyMain::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    // The base class sees the packet first and may have read from it, so the position is put back
    // before the reply is parsed here.
    packet.SetReadPos(start);
    if (type == kWorldCupNewSeasonReply) {
        // The new season is stored before the screen changes, so that the team selection opens on
        // the new state. Nothing of this pane is used after the switch.
        ApplyWorldCupPveNewSeason(packet);
        LogInfo("[PWorldCupPvELobbyMain] new season (208)");
        SwitchToWorldCupPvETeamSelect();
    }
    return 0;
}

// ---- the lobby

CWorldCupPvELobbyPane::CWorldCupPvELobbyPane()
    : CPartedPane(kWorldCupPveLobbyLayout, SCREEN_MESSENGER_VISIBLE | SCREEN_ACCEPTS_INVITATIONS | SCREEN_SHOWS_MAIN_BAR, 1,
                  1)
{
    RegisterChildCreator(&NewPane<PWorldCupPVPInfo>, SStaticID {kStatus});
    RegisterChildCreator(&NewPane<PWorldCupPvELobbyMain>, SStaticID {kMain});
}

int CWorldCupPvELobbyPane::OnInitialUpdate()
{
    CWorldCupTeamData* d = PlData();
    CWorldCupRewardInfo::SStatus const& s = PlStatus();
    if (s.pveRound != 0 || s.pveDay != 0)
        d->BuildWorldCupPveGroupTable(s.pveRound);
    else
        d->InitWorldCupPveGroupTable();
    CGameContext* gc = CGameContext::GetInstance();
    // Read before the context is reset below, because KeepPendingWorldCupEntry needs the value
    // from before.
    const std::int32_t kind = gc->pvpTournamentKind;
    if (kind == 1 || kind == 2)
        CWorldCupRewardInfo::GetInstance();
    // The reset comes before the match settings and the local user, which are written into the
    // same context and have to survive it.
    gc->Reset();
    gc->SetMatchSettings(3, 0, 0, 0, 0, 2);
    CSendPacket slot(kWorldCupPveSlotMessage);
    slot.WriteU8(gc->GetMySlot());
    LobbyHost().Send(slot);
    BuildWorldCupPveLocalUser();
    KeepPendingWorldCupEntry(kind);
    CSendPacket enter(kWorldCupPveEnterMessage);
    LobbyHost().Send(enter);
    UpdateAll();
    WorldCupModeFlags().inWorldCupMode = true;
    LogInfo("[CWorldCupPvELobbyPane] shown: team %d, group %d, stage %d, day %d (83, 168 sent)", s.pveTeam, s.pveGroup,
            s.pveRound, s.pveDay);
    return CPartedPane::OnInitialUpdate();
}

int CWorldCupPvELobbyPane::OnPacket(int type, CInPacket& packet)
{
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    // Both messages are just logged and reported as handled, after the base class has had its
    // chance at them.
    if (type == kWorldCupPveMatchReply || type == kWorldCupPveRoomMessage) {
        LogInfo("[CWorldCupPvELobbyPane] %d taken", type);
        return 1;
    }
    return 0;
}

// Runs the checks in a fixed order and stops at the first that applies: pending entry, finished
// season, elimination, star points, open invitations. The match request goes out after all of them
// have passed, and the return value names the point reached.
CWorldCupPvELobbyPane::EStart CWorldCupPvELobbyPane::Start()
{
    CWorldCupTeamData* d = PlData();
    CWorldCupRewardInfo::SStatus const& s = PlStatus();
    // A pending tournament entry blocks the start whatever the dialog returns. Cancelling the
    // entry clears the flag and sends the answer, so the next start gets past this point; with any
    // other result the question comes back.
    if (WorldCupEntryPending()) {
        CWorldCupUserManager user;
        const int kind = CGameContext::GetInstance()->pvpTournamentKind;
        const std::uint32_t team = kind == 2 ? user.FinalTeam() : user.PreliminaryTeam();
        if (RunWorldCupInviteDialog(0, user.PreliminaryHistoryCount(), team) == kInviteResultCancelEntry) {
            WorldCupEntryPending() = false;
            SendPvpInviteAnswer(kind, team);
        }
        return EStart::PendingEntry;
    }
    if (IsWorldCupPveSeasonFinished(*d)) {
        LobbyHost().ShowMessage(LobbyText(kPlSeasonOver), 3);
        return EStart::Finished;
    }
    if (d->HasNoWorldCupPveMatch()) {
        LobbyHost().ShowMessage(LobbyFormat(kPlEliminated, PlText(CupRoundName(s.pveRound)).c_str()), 3);
        return EStart::Eliminated;
    }
    // The match's own free rule: in nation 1 the kind-7 bonus alone, in
    // every other nation a PC room (or the session's counter) alone.
    const bool free = LobbyHost().Nation() == 1 ? WorldCupPcRoomBonus() != 0 : WorldCupInPcRoom();
    {
        const SYSTEMTIME noticed = CWorldCupUserManager().NoticeDate(), today = LobbyHost().ServerTime();
        LogInfo("[CWorldCupPvELobbyPane] start: free %d, %d star points, notice of %d/%d, today %d/%d", free ? 1 : 0,
                AvailableStarPoints(), noticed.wMonth, noticed.wDay, today.wMonth, today.wDay);
    }
    // The order of the conditions matters, since the last one opens a dialog. It appears when the
    // match isn't free and a notice is due, and any result but confirm leads to the repurchase
    // screen instead of a match.
    if (!free &&
        WorldCupPveNoticeNeeded(AvailableStarPoints(), CWorldCupUserManager().NoticeDate(), LobbyHost().ServerTime()) &&
        RunWorldCupInviteDialog(13, 0, static_cast<std::uint32_t>(s.pveTeam)) != kInviteResultConfirm) {
        LogInfo("[CWorldCupPvELobbyPane] star points refused");
        OpenWorldCupStarPointRepurchase();
        return EStart::StarPoints;
    }
    if (!LobbyHost().CheckPendingInvites(0))
        return EStart::Guarded;
    // The fields go out as day, round and group in 16 bits each, then one byte. This order is part
    // of the message and can't be changed on this side alone.
    CSendPacket p(kWorldCupPveMatchRequest);
    p.WriteU16(static_cast<std::uint16_t>(s.pveDay));
    p.WriteU16(static_cast<std::uint16_t>(s.pveRound));
    p.WriteU16(static_cast<std::uint16_t>(s.pveGroup));
    p.WriteU8(3);
    SendPacket(p, kWorldCupPveMatchReply, kWorldCupReplyTimeoutMs);
    LogInfo("[CWorldCupPvELobbyPane] match asked (84): day %d, stage %d, group %d", s.pveDay, s.pveRound, s.pveGroup);
    return EStart::Sent;
}

// The result of Start isn't needed here, since the event counts as handled whether or not a match
// was asked for.
int CWorldCupPvELobbyPane::OnAppEvent2050(std::uint32_t)
{
    Start();
    return 1;
}

int CWorldCupPvELobbyPane::OnAppEvent2049(std::uint32_t)
{
    SwitchToWorldCupLobby();
    LogInfo("[CWorldCupPvELobbyPane] left for the World Cup lobby");
    return 1;
}

void RegisterWorldCupPveScreens()
{
    RegisterMainScreenSwitch(EMainScreen::WorldCupPvELobby, &IsPaneOfClass<CWorldCupPvELobbyPane>, &PlNewLobby);
    // One class covers both selection screens, so a test for it is true on the team selection as
    // well as on the group selection.
    SetPaneClassTest(EPaneClass::WorldCupPvESelect, [](CPane const* p) {
        return dynamic_cast<CWorldCupPvETeamSelectPane const*>(p) || dynamic_cast<CWorldCupPvEGroupSelectPane const*>(p);
    });
    PlRegisterFinder<CWorldCupPvETeamSelectPane>("wcteamselect");
    PlRegisterFinder<CWorldCupPvEGroupSelectPane>("wcgroupselect");
    PlRegisterFinder<CWorldCupPvELobbyPane>("wcpvelobby");
}
