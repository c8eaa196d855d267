// The cup records: group tables, brackets, their popups and team labels.
#include "client/screens/league/cuprecord.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zformat.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/rules/matchrules.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/teamcrest.h"
#include "client/screens/league/cupdialogs.h"
#include "client/screens/league/leagueseason.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/core/framework/markupescape.h"

#include <algorithm>
#include <array>
#include <vector>

namespace cuprec {

// Shows the cup records: the group table of cup kind 1 and the knock-out brackets of kinds 1 and
// 2, each a view inside its own popup. The views read the schedule and standings of the league
// context. BuildCupGroupTable prepares m_cupStandings for one stage, so code must build a stage
// before it reads that stage's ties. Both brackets share one class, and an SCupBracketShape tells
// it which children are lines, result images and team labels. The functions near the top turn
// kinds, rounds and results into titles and status lines.
constexpr std::array<char16_t const*, kCupGroups> kGroupNames {u"A조", u"B조", u"C조", u"D조",
                                                               u"E조", u"F조", u"G조", u"H조"};
constexpr std::array<char16_t const*, 4> kRoundNames1 {u"16강", u"8강", u"4강", u"결승"};
constexpr std::array<char16_t const*, 3> kRoundNames2 {u"8강", u"4강", u"결승"};
// The challenge cup's last knock-out round, the final.
constexpr int kCupFinalRound = 5;

// A plain (untranslated) format.
template <class... A>
std::u16string Plain(char16_t const* fmt, A const&... args)
{
    char16_t buf[512];
    const std::size_t n = ZSPrintf(buf, sizeof buf / sizeof buf[0], fmt, args...);
    // A count beyond the buffer is cut to 511 characters, which leaves out the terminator's place.
    return std::u16string(buf, std::min<std::size_t>(n, sizeof buf / sizeof buf[0] - 1));
}

// The group rows and team labels take their names from here, while the bracket's result tooltips
// use TableTeamName.
std::u16string TeamName(std::int32_t team) { return ToU16String(GetTeamNameOrCustom(team, u"")); }
// The static team table's name (empty for a team the table lacks).
std::u16string TableTeamName(std::int32_t team)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data && data->FindTeam(team) ? ToU16String(data->GetTeamName(team)) : std::u16string();
}
std::u16string SmallCrest(std::int32_t team) { return ToU16String(GetTeamCrestImagePath(team, 0)); }

void Text(CPane* parent, int child, std::u16string const& text)
{
    if (parent)
        SetPaneText(parent->GetChildByIndex(child), text);
}

// The local reference ends with the return, so the caller relies on the shown popup being held
// elsewhere. Null means that the layout did not load.
template <class P>
P* OpenPopup(char const* what)
{
    ZRef<P> p = new P();
    if (!p->Create()) {
        LogError("[%s] the layout did not load", what);
        return nullptr;
    }
    return p.get();
}

template <class T>
void Finder(char const* name)
{
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}

} // namespace cuprec

std::u16string CupGroupName(int key)
{
    if (key < 0 || key >= kCupGroups)
        return {};
    return Localized(cuprec::kGroupNames[static_cast<std::size_t>(key)]);
}

// The index counts from the earliest named round: index 0 is the round of 16 for kind 1 but the
// quarter-finals for kind 2, so the final is index 3 or 2.
std::u16string CupRoundName(int kind, int index)
{
    if (kind == 1 && index >= 0 && index < 4)
        return Localized(cuprec::kRoundNames1[static_cast<std::size_t>(index)]);
    if (kind == 2 && index >= 0 && index < 3)
        return Localized(cuprec::kRoundNames2[static_cast<std::size_t>(index)]);
    return {};
}

// The stage texts are the game rules' round titles, whose stages count
// from the round of 16 (the challenge cup's knock-outs from 2) and whose
// groups count from 1.
std::u16string GetChallengeCupGroupText(int group, int day)
{
    if (group < 0 || group >= kCupGroups)
        return {};
    // Groups count from 0 here and from 1 in the title, so group 0 is passed as 1.
    return ToU16String(CupGroupTitle(group + 1, day));
}

std::u16string GetChallengeCupKnockoutText(int round, int leg)
{
    // Round 1 is the group stage and has no knock-out title. Rounds 2 to 5 become stages 1 to 4.
    if (round < 2 || round > cuprec::kCupFinalRound)
        return {};
    return ToU16String(CupKnockout4Title(round - 1, leg));
}

std::u16string GetInternationalCupStageText(int round, int leg) { return ToU16String(CupKnockout3Title(round, leg)); }

// Even legs put the home team first and odd legs the away team, so when the second leg swaps hosts
// the same team stays on the left. With leg 1, B at home and a 1 : 2 result against A, the line
// reads "A(Away)  2 : 1  B(Home)".
std::u16string CupLegLine(OBMatchEntry const& m, int leg, std::u16string const& homeName,
                          std::u16string const& awayName)
{
    const bool first = leg % 2 == 0;
    std::u16string line;
    // The two extra values are the penalty goals of the home and away team. When both are 0 the PK
    // part is left out.
    const int hp = m.extra[0], ap = m.extra[1];
    if (first) {
        line = cuprec::Plain(u"%s(Home)  %d : %d", homeName.c_str(), int(m.homeGoals), int(m.awayGoals));
        if (hp || ap)
            line += cuprec::Plain(u"(PK %d : %d)", hp, ap);
        line += cuprec::Plain(u"  %s(Away)\n", awayName.c_str());
    } else {
        line = cuprec::Plain(u"%s(Away)  %d : %d", awayName.c_str(), int(m.awayGoals), int(m.homeGoals));
        if (hp || ap)
            line += cuprec::Plain(u"(PK %d : %d)", ap, hp);
        line += cuprec::Plain(u"  %s(Home)\n", homeName.c_str());
    }
    return line;
}

// The number of teams in a round. Kind 1 gives 16, 16, 8, 4, 2 for rounds 1 to 5: the group round
// also counts as 16, the stage it plays for, and round 3 is 32 >> 2 = 8. Kind 2 gives 8, 4, 2. Any
// other input gives 0, which CupStatusText turns into an empty text.
int CupStatusTeams(int kind, int round)
{
    if (kind == 1 && round >= 1 && round <= 5)
        return round == 1 ? 16 : 32 >> (round - 1);
    if (kind == 2 && round >= 1 && round <= 3)
        return 16 >> round;
    return 0;
}

std::u16string CupStatusText(int kind, int round, int state, int result)
{
    const int n = CupStatusTeams(kind, round);
    if (n == 0)
        return {};
    // Two teams left means the final, which has its own wording without a number.
    const bool final = n == 2;
    // State 0 says whether the team reached the round, state 1 that it is playing in it, and state
    // 2 how the cup ended. State 1 ignores the result; in state 2 every result but 1 reads as
    // runner-up.
    switch (state) {
    case 0:
        if (result == 1)
            return final ? Localized(u"<font color='blue'>결승전에 진출하셨습니다.</font>")
                         : LobbyFormat(u"<font color='blue'>%d강 진출하셨습니다.</font>", n);
        return final ? Localized(u"<font color='red'>결승전 진출에 실패 하였습니다.</font>")
                     : LobbyFormat(u"<font color='red'>%d강 진출에 실패 하였습니다.</font>", n);
    case 1:
        return final ? Localized(u"<font color='blue'>현재 결승전 경기를 하고 계십니다.</font>")
                     : LobbyFormat(u"<font color='blue'>현재 %d강 경기를 하고 계십니다.</font>", n);
    case 2:
        return result == 1 ? Localized(u"<font color='blue'>컵 대회에 우승하셨습니다.</font>")
                           : Localized(u"<font color='blue'>컵 대회에 준우승하셨습니다.</font>");
    default: return {};
    }
}

// Works out the state and result that CupStatusText expects. Rounds count from 1 and stages from
// 0, hence r - 1, and the placement is taken for the day before. Example: kind 1, round 2, day 1,
// second in the group. If the cup is not finished, the state is 0 and the placement 2 becomes
// result 1, so the text says that the team reached the round of 16.
SCupStatus ComputeCupStatus(COBLeagueContext& league, int kind)
{
    SCupStatus s;
    const int r = league.GetCupRounds(), d = league.GetCupDay();
    // Kind 2 has no round before its first, so a team in it counts as having come through, without
    // a look at any placement.
    if (kind == 2 && r == 1) {
        s.result = 1;
        s.state = d > 1 ? 1 : 0;
        return s;
    }
    const bool finished = IsCupFinalRound(kind, r - 1, d);
    s.result = league.GetCupTeamPlacement(d - 1, league.GetTeamId(), r - 1);
    // A finished cup takes precedence over the day, so a final decided after day 1 gives state 2
    // and not 1.
    s.state = finished ? 2 : (d > 1 ? 1 : 0);
    // Finishing first or second in the group goes through.
    if (kind == 1 && r == 2 && d == 1 && s.result <= 2)
        s.result = 1;
    return s;
}

std::int32_t CupTieWinner(COBLeagueContext& league, std::int32_t stage, std::int32_t tie)
{
    // The tie lookup below reads the standings of the stage built last, so this call must come
    // first. Treat table pointers taken for another stage as stale afterwards.
    league.BuildCupGroupTable(stage);
    auto const* table = league.m_cupStandings.Lookup(tie);
    // A result of 0 means that there is no team to name; the bracket lights no line for such a
    // tie.
    if (!table || table->IsEmpty())
        return 0;
    // The tie's rank-1 team; an undecided tie (no rank 1) goes to its first
    // team in the map's order, as the exchange sort of equal ranks leaves it.
    std::int32_t winner = 0;
    for (auto const& e : *table) {
        if (winner == 0)
            winner = e.key;
        if (league.GetCupTieRank(stage, tie, e.key) == 1)
            return e.key;
    }
    return winner;
}

void FillTabSelector(CSelCtrl* tabs, int count)
{
    // A selector that already has the right number of tabs is left alone, so calling this again
    // does not rebuild its items.
    if (!tabs || tabs->ItemCount() == count)
        return;
    tabs->Items().RemoveAll();
    // The items carry no data: a tab is known by its index alone.
    for (int i = 0; i < count; ++i)
        tabs->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
    tabs->RefreshItems(0);
}

// Scales value / max to the width and adds the layout position. The product is formed in 64 bits
// so that it cannot overflow, and the division drops the fraction: position 10, width 200, value 3
// of 7 gives 10 + 85 = 95. The value is not clamped, so one above max lands beyond the width. A
// max of 0 or less keeps the layout position.
int CupMarkerX(int layoutX, int width, int value, int max)
{
    if (max <= 0)
        return layoutX;
    return layoutX + static_cast<int>(static_cast<std::int64_t>(width) * value / max);
}

// ---- team labels

PCupTeamInfo::PCupTeamInfo()
{
    for (int c : {kHighlight, kCrest})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {c});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kName});
}

// Fills one label: name, crest and highlight. A nonzero markOwn paints the own team's name blue
// and lets the highlight be set; a nonzero fit places the crest by its own size, on the side that
// `left` selects.
void PCupTeamInfo::SetTeamOn(std::int32_t team, int markOwn, int fit, bool left)
{
    m_team = team;
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    const bool own = league && team == league->GetTeamId();
    const std::u16string name = cuprec::TeamName(team);
    // The name is escaped before the font tag goes around it. Escaping the finished text would
    // show the tag itself as characters.
    cuprec::Text(this, kName,
                 own && markOwn ? LobbyFormat(u"<font color='blue'>%s</font>", EscapeMarkupText(name).c_str())
                                : EscapeMarkupText(name));
    if (CPane* crest = GetChildByIndex(kCrest)) {
        crest->SetBkImage(cuprec::SmallCrest(team), 0, 0);
        if (fit) {
            // A crest of 20 by 20 goes to x = 23 when `left` is set and to x = 3 - 40 = -37
            // otherwise, with y = 2 - 10 = -8 in both cases.
            const PANERECT r = crest->GetRect();
            const int w = r.right - r.left, h = r.bottom - r.top;
            crest->SetPosition(left ? w + 3 : 3 - 2 * w, 2 - h / 2, 0);
        } else {
            // Also undoes the position of an earlier fitted call on the same label.
            crest->RestoreLayerGeometry();
        }
    }
    // The highlight follows the own team's match of the current day of the
    // season schedule: hidden on a league day, kept without a day.
    CMyInfo* me = CMyInfo::GetInstance();
    // Stays null when markOwn is 0 or there is no league or user info, and the highlight is then
    // left untouched.
    SScheduleDayEntry const* today = markOwn && league && me ? me->GetItemEntry(me->GetCurrentRoundIndex()) : nullptr;
    if (today)
        if (CPane* mark = GetChildByIndex(kHighlight)) {
            OBMatchEntry const* m =
                FindCupTeamMatch(league->m_cupSchedule, today->round, today->group, today->index, league->GetTeamId());
            // The match is the own team's, but the test is on this label's team, so the opponent's
            // label is highlighted as well. No match found hides the mark.
            mark->Show(m && (m->home == team || m->away == team) ? 1 : 0, 0);
        }
}

void PCupScore::SetScore(int first, int second, int mark)
{
    if (auto* t = GetChild<CTxtCtrl>(kFirst))
        t->SetTextInt(first);
    if (auto* t = GetChild<CTxtCtrl>(kSecond))
        t->SetTextInt(second);
    if (CPane* m = GetChildByIndex(kMark))
        m->Show(mark ? 1 : 0, 0);
}

// ---- one cup match

PCupMatchInfo::PCupMatchInfo()
{
    // OnUpdate fetches these children as the base type PCupTeamInfo, so the label variant is
    // chosen here and nowhere else.
    for (int c : {kHome, kAway})
        RegisterChildCreator(&NewPane<PCupTeamRightInfo>, SStaticID {c});
}

void PCupMatchInfo::SetMatch(std::int32_t home, std::int32_t away, std::uint8_t kind, std::int16_t round,
                             std::int16_t group, std::int16_t day)
{
    m_home = home;
    m_away = away;
    m_kind = kind;
    m_round = round;
    m_group = group;
    m_day = day;
    // Must come last: the redraw reads the fields set above.
    UpdateAll();
}

int PCupMatchInfo::OnInitialUpdate()
{
    // Both emblems start hidden; OnUpdate shows the one that belongs to the match's cup.
    for (int c : {kEmblemCup, kEmblemInternational})
        if (CPane* e = GetChildByIndex(c))
            e->Show(0, 0);
    return CInrCtrl::OnInitialUpdate();
}

void PCupMatchInfo::OnUpdate()
{
    // Team 0 stands for a side that is not set, so nothing is filled in until both are known.
    if (m_home == 0 || m_away == 0)
        return;
    if (auto* l = GetChild<PCupTeamInfo>(kHome))
        l->SetTeam(m_home, 0, 1);
    if (auto* l = GetChild<PCupTeamInfo>(kAway))
        l->SetTeam(m_away, 0, 1);
    cuprec::Text(this, kCupName, GetCupDisplayName(m_kind));
    std::u16string stage;
    // Kind 1 has a group stage in round 1, titled by group and day. Its later rounds, and all
    // rounds of kind 2, are titled by round, with the day passed as the leg.
    if (m_kind == 1)
        stage = m_round > 1 ? GetChallengeCupKnockoutText(m_round, m_day) : GetChallengeCupGroupText(m_group, m_day);
    else if (m_kind == 2)
        stage = GetInternationalCupStageText(m_round, m_day);
    cuprec::Text(this, kStage, stage);
    if (m_kind == 1 || m_kind == 2)
        if (CPane* e = GetChildByIndex(m_kind == 1 ? kEmblemCup : kEmblemInternational))
            e->Show(1, 0);
}

// ---- group stage

int PCupRecordItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The integer holds a CTRLDATA pointer and must be cast back to that type first. The
    // dynamic_cast then gives null for a record of another type, which goes to the base class.
    auto* r = dynamic_cast<SCupRecordLeagueItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (id || !r)
        return CInrCtrl::OnChildItemData(id, param);
    std::int32_t const* v = r->values;
    const std::int32_t team = v[kCupRowTeam], position = v[kCupRowPosition];
    // Team 0 marks an empty row, which is hidden and not filled.
    if (team == 0) {
        Show(0, 0);
        return CInrCtrl::OnChildItemData(id, param);
    }
    // Brings the row back if an earlier record had hidden it.
    Show(1, 0);
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // Escaped once, here; the formats below add their markup around the escaped name.
    std::u16string name = EscapeMarkupText(cuprec::TeamName(team));
    if (league && team == league->GetTeamId())
        name = LobbyFormat(u"<font color='blue'>%s</font>", name.c_str());
    std::u16string leagueName;
    if (COBPermanentData const* data = COBPermanentData::Published()) {
        const std::int32_t l = data->FindLeagueOfTeam(team);
        leagueName = ToU16String(data->GetLeagueName(l));
    }
    cuprec::Text(this, kName, cuprec::Plain(u"%s\n<font color=gray>%s</font>", name.c_str(), leagueName.c_str()));
    if (CPane* crest = GetChildByIndex(kCrest))
        crest->SetBkImage(cuprec::SmallCrest(team), 0, 0);
    // Red marks positions 1 and 2, the two that go through to the knock-outs.
    cuprec::Text(this, kPosition,
                 position == 1 || position == 2 ? LobbyFormat(u"<font color='red'>%d</font>", position)
                                                      : LobbyFormat(u"%d", position));
    // Relies on five neighbouring children from kWins on standing in the same order as the five
    // values from kCupRowWins on. A new column has to be added in both places.
    for (int i = 0; i < 5; ++i)
        if (auto* t = GetChild<CTxtCtrl>(kWins + i))
            t->SetTextInt(v[kCupRowWins + i]);
    return CInrCtrl::OnChildItemData(id, param);
}

// One creator answers for any child id, since the number of rows depends on the group.
PCupRecordList::PCupRecordList() { RegisterChildCreator(&NewPane<PCupRecordItem>, SStaticID {SStaticID::kAny}); }

CCupRecordLeague::CCupRecordLeague()
{
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kSelector});
    RegisterChildCreator(&NewPane<PCupRecordList>, SStaticID {kList});
}

int CCupRecordLeague::OnInitialUpdate()
{
    FillTabSelector(GetChild<CSelCtrl>(kSelector), kCupGroups);
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (league && league->GetCupKind() == 1) {
        // The opening day of the first round starts from an initial table. Afterwards stage 0, the
        // group stage, is built from the schedule, even while the cup is already in its
        // knock-outs.
        if (league->GetCupRounds() == 1 && league->GetCupDay() == 1)
            league->InitCupGroupTable();
        else
            league->BuildCupGroupTable(0);
        // A negative group means that the team was not found in any; the view then opens without a
        // chosen group.
        const std::int32_t g = FindCupGroupOfTeam(league->m_cupSchedule, 0, league->GetTeamId());
        // The list is filled before the tab is selected. A failed fill may already have closed the
        // view, so the selection depends on its success.
        if (g >= 0 && FillCupGroupTable(g))
            if (auto* sel = GetChild<CSelCtrl>(kSelector))
                sel->SelectItem(g, 1, 0);
    }
    return CInrCtrl::OnInitialUpdate();
}

int CCupRecordLeague::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    auto* sel = GetChild<CSelCtrl>(kSelector);
    // Selection events from any other child go on to the base class.
    if (!sel || FindPaneByID(id) != sel)
        return CInrCtrl::OnChildSelChanged(id, param);
    const int k = sel ? sel->GetCurSel() : -1;
    // An index outside the eight groups, such as -1 for no selection, changes nothing, yet the
    // event still counts as handled.
    if (k >= 0 && k < kCupGroups)
        FillCupGroupTable(k);
    return 1;
}

int CCupRecordLeague::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kClose))
        return CInrCtrl::OnChildBtnClicked(id, param);
    // Close may drop the last outside reference; this one keeps the view alive until the return.
    ZRef<CPane> self(this);
    Close();
    return 1;
}

// Ranks the teams of one group and rebuilds the list from them. The standings must hold stage 0 at
// this point, as OnInitialUpdate arranges, because the group number is used directly as their key.
// Returns false when nothing was filled.
bool CCupRecordLeague::FillCupGroupTable(int group)
{
    auto* list = GetChild<PCupRecordList>(kList);
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!list || !league || league->GetCupKind() != 1)
        return false;
    auto const* table = league->m_cupStandings.Lookup(group);
    // A group without standings closes the whole view, so callers must not go on using its
    // children after a false result.
    if (!table) {
        ZRef<CPane> self(this);
        Close();
        return false;
    }
    struct SRanked {
        std::int32_t team;
        int rank;
    };
    std::vector<SRanked> ranked;
    for (auto const& e : *table)
        ranked.push_back({e.key, league->GetCupGroupRank(group, e.key, false)});
    // An exchange sort: equal ranks keep the map's order.
    for (std::size_t i = 0; i < ranked.size(); ++i)
        for (std::size_t j = i + 1; j < ranked.size(); ++j)
            if (ranked[j].rank < ranked[i].rank)
                std::swap(ranked[i], ranked[j]);
    // The old rows go first, or the new group would be added below the previous one.
    list->Items().RemoveAll();
    int position = 0;
    for (SRanked const& r : ranked) {
        OBMMTeamStats const* s = table->Lookup(r.team);
        if (!s)
            continue;
        ZRef<SCupRecordLeagueItem> item = new SCupRecordLeagueItem();
        std::int32_t* v = item->values;
        v[kCupRowTeam] = r.team;
        // The position counts the rows added, not the rank, so two teams of equal rank still get
        // different numbers, and a team skipped above uses none up.
        v[kCupRowPosition] = ++position;
        v[kCupRowWins] = s->wins;
        v[kCupRowDraws] = s->draws;
        v[kCupRowLosses] = s->losses;
        // Three points for a win and one for a draw: 2 wins and 1 draw give 7.
        v[kCupRowPoints] = 3 * s->wins + s->draws;
        v[kCupRowDifference] = s->goalsFor - s->goalsAgainst;
        list->Items().Add(item);
    }
    list->RefreshItems(1);
    m_group = group;
    // The first row may be read for the log only if at least one was added.
    if (position > 0)
        LogInfo("[CCupRecordLeague] group %d: %d teams, first %d with %d points", group, position,
                list->Items()[0]->values[kCupRowTeam], list->Items()[0]->values[kCupRowPoints]);
    else
        LogInfo("[CCupRecordLeague] group %d: no team", group);
    return true;
}

CCupRecordLeaguePopup::CCupRecordLeaguePopup() : CCupRecordPopupBase(kCupRecordLeagueLayout, 2)
{
    RegisterChildCreator(&NewPane<CCupRecordLeague>, SStaticID {kView});
}

int CCupRecordLeaguePopup::OnInitialUpdate()
{
    cuprec::Text(this, kTitle, GetCupDisplayName(1));
    if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext()) {
        // The group can be negative for a team outside the groups. CupGroupName answers that with
        // an empty text, and the day is still shown.
        const std::int32_t g = FindCupGroupOfTeam(league->m_cupSchedule, 0, league->GetTeamId());
        cuprec::Text(this, kStatus,
                     LobbyFormat(u"<font height=16 color=blue>%s</font>  (<font color=blue>%d일</font>/%d일)",
                                 CupGroupName(g).c_str(), int(league->GetCupDay()), kCupGroupDays));
    }
    LogInfo("[CCupRecordLeaguePopup] shown");
    return CCupRecordPopupBase::OnInitialUpdate();
}

int CCupRecordLeaguePopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kClose))
        return CCupRecordPopupBase::OnChildBtnClicked(id, param);
    LogInfo("[CCupRecordLeaguePopup] closed");
    ZRef<CPane> self(this);
    Close();
    return 1;
}

// ---- brackets

namespace cuprec {

// Kind 1: lines 0-56, match images 57-70, labels 71-86.
constexpr SCupBracketShape kShape1 {1, 57, 70, 1, 71, 16, 3, {57, 65, 69}, {0, 1, 2}, 1, 4, 28};
// Kind 2: lines 0-24, match images 25-30, labels 31-38.
constexpr SCupBracketShape kShape2 {2, 25, 30, 0, 31, 8, 2, {25, 29, 0}, {0, 1, 0}, 0, 2, 12};

// Lines are lit by showing their image. A child that the layout lacks is skipped.
void ShowChild(CPane* p, int child)
{
    if (CPane* c = p->GetChildByIndex(child))
        c->Show(1, 0);
}

} // namespace cuprec

// Registers a creator for each child id. The ids below firstLabel are images, first the lines and
// then the match results. The labels follow, the first half on the left and the second on the
// right: for kind 1 that is 71 to 78 and 79 to 86. Kind 2 uses the wide label variants.
CCupRecordBracket::CCupRecordBracket(SCupBracketShape const& shape) : m_shape(shape)
{
    for (int i = 0; i < m_shape.firstLabel; ++i)
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
    for (int i = 0; i < m_shape.labels; ++i) {
        const bool left = i < m_shape.labels / 2;
        CPane* (*create)() = nullptr;
        if (m_shape.kind == 1)
            create = left ? &NewPane<PCupTeamLeftInfo> : &NewPane<PCupTeamRightInfo>;
        else
            create = left ? &NewPane<PCupTeamLeftInfoWide> : &NewPane<PCupTeamRightInfoWide>;
        RegisterChildCreator(create, SStaticID {m_shape.firstLabel + i});
    }
}

CCupRecordTournament::CCupRecordTournament() : CCupRecordBracket(cuprec::kShape1) {}
CCupRecordAsianTournament::CCupRecordAsianTournament() : CCupRecordBracket(cuprec::kShape2) {}

int CCupRecordBracket::OnInitialUpdate()
{
    // The results are filled once, when the view opens, while the lines are worked out again on
    // each update.
    FillCupBracketResults();
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

void CCupRecordBracket::OnUpdate()
{
    LightCupBracketLines();
    CInrCtrl::OnUpdate();
}

// Walks the stages, their ties and the days of each tie. Within a stage n counts the ties and
// selects the result image; label moves through the team labels, which the first stage alone
// fills.
void CCupRecordBracket::FillCupBracketResults()
{
    // The leg lines are appended to the description further down, so it has to start empty;
    // filling again would otherwise repeat them.
    for (int i = m_shape.firstMatchImage; i <= m_shape.lastMatchImage; ++i)
        if (CPane* img = GetChildByIndex(i)) {
            img->SetTooltipText({});
            img->SetTooltipDesc({});
        }
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // Until the schedule holds the first knock-out stage there are no pairings to show, and the
    // bracket stays blank.
    if (!league || league->GetCupKind() != m_shape.kind || !league->m_cupSchedule.Lookup(m_shape.labelStage))
        return;
    int shown = 0;
    for (int rs = 0; rs < m_shape.resultStages; ++rs) {
        // For kind 1 the three passes read stages 1, 2 and 3, whose images start at 57, 65 and 69,
        // which leaves room for eight, four and two ties.
        const std::int32_t stage = m_shape.labelStage + rs;
        OBCupRound const* ties = league->m_cupSchedule.Lookup(stage);
        if (!ties)
            continue;
        const std::u16string title = CupRoundName(m_shape.kind, m_shape.resultTitle[rs]);
        int n = 0, label = m_shape.firstLabel;
        for (auto const& tie : *ties) {
            ZArray<OBDayMatchInfo> const& days = tie.value;
            for (int i = 0; i < days.GetCount(); ++i) {
                OBDayMatchInfo const& day = days[i];
                // A tie whose teams are not set yet is passed over, but n still moves on, so the
                // ties after it keep their own images.
                if (day.matches.IsEmpty() || day.matches[0].home == 0 || day.matches[0].away == 0) {
                    ++n;
                    break;
                }
                OBMatchEntry const& m = day.matches[0];
                CPane* img = GetChildByIndex(n + m_shape.resultImageBase[rs]);
                // Negative goals mark a match without a result, which gets no image. The upper
                // bound matters because the team labels start right after the last image, and a
                // surplus tie would otherwise write its tooltip to a label.
                if (img && n + m_shape.resultImageBase[rs] <= m_shape.lastMatchImage && m.homeGoals >= 0 &&
                    m.awayGoals >= 0) {
                    img->Show(1, 0);
                    img->SetTooltipText(title);
                    // Appending puts both legs of a tie into one tooltip; i is the leg and decides
                    // which team is named first.
                    img->SetTooltipDesc(img->GetTooltipDesc() +
                                        CupLegLine(m, i, cuprec::TableTeamName(m.home), cuprec::TableTeamName(m.away)));
                    ++shown;
                }
                // Two days make one tie, so the count moves on after the odd one. The third tie of
                // kind 1's stage 2 has n = 2 and uses image 65 + 2 = 67.
                if (i % 2 == 1)
                    ++n;
                if (rs == 0) {
                    // The first leg names the pair, whether it has been played or not. Tie 0 fills
                    // labels 71 and 72 for kind 1, tie 1 fills 73 and 74, and the bound keeps
                    // surplus ties from going past the last label.
                    if (i == 0 && label + 1 < m_shape.firstLabel + m_shape.labels) {
                        if (auto* l = GetChild<PCupTeamInfo>(label))
                            l->SetTeam(m.home, 1, 0);
                        if (auto* l = GetChild<PCupTeamInfo>(label + 1))
                            l->SetTeam(m.away, 1, 0);
                        label += 2;
                    }
                    if (i == 1)
                        break;
                }
            }
        }
    }
    LogInfo("[CCupRecordBracket] cup %d: %d results", m_shape.kind, shown);
}

// Lights two line images for each decided tie before the final. i and c are parallel positions, c
// lying nextColumn images further on. Both advance by two per tie, and i carries on into the next
// stage, so the stages must be walked in ascending order.
void CCupRecordBracket::LightCupBracketLines()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league || league->GetCupKind() != m_shape.kind)
        return;
    const int r = league->GetCupRounds();
    if (r < 1)
        return;
    int i = 0, lit = 0;
    for (int s = m_shape.firstLineStage; s < r; ++s) {
        // Stage r - 1 is the round being played, so its lines wait until the next one begins: with
        // kind 1 in round 3, stage 1 is drawn and stage 2 is not. The final has no later round and
        // is let through.
        if (s == r - 1 && s != m_shape.finalStage)
            break;
        league->BuildCupGroupTable(s);
        OBCupRound const* ties = league->m_cupSchedule.Lookup(s);
        if (!ties)
            break;
        int c = i + m_shape.nextColumn;
        bool stop = false;
        for (auto const& tie : *ties) {
            // A tie without standings ends the drawing altogether, later stages included.
            if (!league->m_cupStandings.Lookup(tie.key)) {
                stop = true;
                break;
            }
            const std::int32_t w = CupTieWinner(*league, s, tie.key);
            if (w == 0)
                continue;
            OBMatchEntry const* m = FindCupTeamMatch(league->m_cupSchedule, s, tie.key, 0, w);
            // When both goal counts are negative the match has no result, so no line is lit for
            // it.
            if (!m || (m->homeGoals < 0 && m->awayGoals < 0))
                continue;
            if (s != m_shape.finalStage) {
                // For the first tie of kind 1, i is 0 and c is 28: a winner that played at home
                // lights 28 and 1, any other winner lights 0 and 29.
                if (m->home == w) {
                    cuprec::ShowChild(this, c);
                    cuprec::ShowChild(this, i + 1);
                } else {
                    cuprec::ShowChild(this, i);
                    cuprec::ShowChild(this, c + 1);
                }
                lit += 2;
                i += 2;
                c += 2;
            } else if (w == league->GetTeamId()) {
                i += 1;
                c += 1;
            } else {
                break;
            }
        }
        if (stop)
            break;
    }
    LogInfo("[CCupRecordBracket] cup %d: %d lines lit", m_shape.kind, lit);
}

template <int Kind>
TCupRecordBracketPopup<Kind>::TCupRecordBracketPopup()
    : CCupRecordPopupBase(Kind == 1 ? kCupRecordTournamentLayout : kCupRecordAsianLayout, 2)
{
    if (Kind == 1)
        this->RegisterChildCreator(&NewPane<CCupRecordTournament>, SStaticID {kBracket});
    else
        this->RegisterChildCreator(&NewPane<CCupRecordAsianTournament>, SStaticID {kBracket});
}

template <int Kind>
int TCupRecordBracketPopup<Kind>::OnInitialUpdate()
{
    cuprec::Text(this, kTitle, GetCupDisplayName(Kind));
    if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext()) {
        // The state and result are computed from the league's current round and day, and the text
        // then needs the round again for the number of teams.
        const SCupStatus s = ComputeCupStatus(*league, Kind);
        cuprec::Text(this, kStatus, CupStatusText(Kind, league->GetCupRounds(), s.state, s.result));
    }
    LogInfo("[CCupRecord%sPopup] shown", Kind == 1 ? "Tournament" : "AsianTournament");
    return CCupRecordPopupBase::OnInitialUpdate();
}

template <int Kind>
int TCupRecordBracketPopup<Kind>::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kClose))
        return CCupRecordPopupBase::OnChildBtnClicked(id, param);
    LogInfo("[CCupRecord%sPopup] closed", Kind == 1 ? "Tournament" : "AsianTournament");
    ZRef<CPane> self(this);
    this->Close();
    return 1;
}

template <int Kind>
int TCupRecordBracketPopup<Kind>::OnClose()
{
    // However the popup is closed (its button, the corner close button, the
    // Escape key), a special match waiting is offered first, once; the close
    // then goes ahead.
    if (!m_offered) {
        // Set before the offer is shown, so a second close arriving in the meantime does not offer
        // the match again.
        m_offered = true;
        ShowSpecialMatchPopupIfPending(LeagueSeasonHost());
    }
    return CCupRecordPopupBase::OnClose();
}

// The member bodies are in this source file, so both kinds must be instantiated here for other
// sources to link.
template class TCupRecordBracketPopup<1>;
template class TCupRecordBracketPopup<2>;

CCupRecordLeaguePopup* OpenCupRecordLeaguePopup()
{
    return cuprec::OpenPopup<CCupRecordLeaguePopup>("CCupRecordLeaguePopup");
}
CCupRecordTournamentPopup* OpenCupRecordTournamentPopup()
{
    return cuprec::OpenPopup<CCupRecordTournamentPopup>("CCupRecordTournamentPopup");
}
CCupRecordAsianTournamentPopup* OpenCupRecordAsianTournamentPopup()
{
    return cuprec::OpenPopup<CCupRecordAsianTournamentPopup>("CCupRecordAsianTournamentPopup");
}

// Ties the popups to the names by which other screens request them. The cup start dialog asks for
// "CCupRecordLeaguePopup" and "CCupRecordAsianTournamentPopup", so a name changed here has to be
// changed there too. The shorter names let a pane search find an open popup by its type.
void RegisterCupRecordScreens()
{
    RegisterDialogOpener("CCupRecordLeaguePopup", [](SDialogRequest const&) { OpenCupRecordLeaguePopup(); });
    RegisterDialogOpener("CCupRecordTournamentPopup", [](SDialogRequest const&) { OpenCupRecordTournamentPopup(); });
    RegisterDialogOpener("CCupRecordAsianTournamentPopup",
                         [](SDialogRequest const&) { OpenCupRecordAsianTournamentPopup(); });
    cuprec::Finder<CCupRecordLeaguePopup>("cuprecordleague");
    cuprec::Finder<CCupRecordTournamentPopup>("cuprecordtournament");
    cuprec::Finder<CCupRecordAsianTournamentPopup>("cuprecordasian");
    cuprec::Finder<CCupBeginDialog>("cupbegin");
}
