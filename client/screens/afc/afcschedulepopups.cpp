// The champions-league schedule's group standings, round-of-16 and bracket
// popups.
#include "client/screens/afc/afcschedulepopups.h"

#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/static/teamcrest.h"
#include "client/screens/lobby/afcseason.h"
#include "client/screens/league/cuprecord.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/imgctrl.h"

#include <vector>

namespace {

// Fills the three detail popups from the league context. The schedule supplies matches and scores,
// while BuildAFCGroupTable recomputes the standings that rank a group or decide a tie. Those
// standings are shared by all rounds and looked up by group or tie number alone, so the wanted
// round must be built before a lookup. The group popup refills its table on a tab change. The
// bracket places its badges and team labels once at the start, but works out its winner lines
// again on every update.
constexpr char16_t kAfpNote[] = u"<font color='red'>2위까지</font> 다음 라운드 진출";
constexpr char16_t kAfpDayFormat[] = u"(<font color='green'>%d</font>일 / 6일)";

std::shared_ptr<COBLeagueContext> AfkContext() { return GetMyLeagueContext(); }

// A leg's match: the first of its day.
OBMatchEntry const* AfkLeg(ZArray<OBDayMatchInfo> const& legs, int i)
{
    // Null covers both a leg past the end and a day without matches. The semi-final loop in
    // ShowBadges has no other end condition, so it depends on this check.
    if (i < 0 || i >= legs.GetCount() || legs[i].matches.IsEmpty())
        return nullptr;
    return &legs[i].matches[0];
}

bool AfkPlayed(OBMatchEntry const& m) { return m.homeGoals >= 0 && m.awayGoals >= 0; }

// Only ever shows a child, and ignores an index the layout lacks.
void AfkShow(CPane* parent, int child)
{
    if (CPane* c = parent->GetChildByIndex(child))
        c->Show(1, 0);
}

template <class T>
void AfkFinder(char const* name)
{
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}

} // namespace

// In the group stage day 3 gives 4. From round 1 on the day is ignored and the result is 5 + 1 =
// 6. A negative round counts as the group stage.
int AfcGroupDayNumber(int round, int day) { return (round < 1 ? day : kAfcGroupDays - 1) + 1; }

std::u16string AfcGroupDayText(int round, int day) { return LobbyFormat(kAfpDayFormat, AfcGroupDayNumber(round, day)); }

// ---- group standings

PAFCScheduleLeague::PAFCScheduleLeague() : CAfcPopupBase(kAfcLeaguePopupLayout, 2)
{
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
    RegisterChildCreator(&NewPane<PCupRecordList>, SStaticID {kTable});
}

int PAFCScheduleLeague::OnInitialUpdate()
{
    FillTabSelector(GetChild<CSelCtrl>(kTabs), kAfcGroups);
    if (std::shared_ptr<COBLeagueContext> c = AfkContext()) {
        SAfcSeason const s = ReadAfcSeason(*c);
        // Stage 0 with day 0 is the start of the group stage, where the tables are initialised
        // instead of computed from results. Either way this must come before ShowGroup, which only
        // reads the standings.
        if (s.stage != 0 || s.day != 0)
            c->BuildAFCGroupTable(0);
        else
            c->InitAFCGroupTable();
        // The popup opens on the user's own group, and the tab is then set to match.
        const std::int32_t g = FindCupGroupOfTeam(c->m_afcSchedule, 0, s.teamId);
        ShowGroup(g);
        if (auto* tabs = GetChild<CSelCtrl>(kTabs))
            tabs->SelectItem(g, 1, 0);
    }
    return CAfcPopupBase::OnInitialUpdate();
}

int PAFCScheduleLeague::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 1 || CPaneID::GetIndex(id, 0) != kTabs)
        return 0;
    // The low byte of param is the tab index. Values of 8 and above show nothing, but the event
    // still counts as handled.
    const int g = static_cast<int>(param & 0xFF);
    if (g < kAfcGroups)
        ShowGroup(g);
    return 1;
}

void PAFCScheduleLeague::ShowGroup(int group)
{
    std::shared_ptr<COBLeagueContext> c = AfkContext();
    if (!c)
        return;
    SAfcSeason const s = ReadAfcSeason(*c);
    SetPaneText(GetChildByIndex(kNote), LobbyText(kAfpNote));
    SetPaneText(GetChildByIndex(kProgress), AfcGroupDayText(s.stage, s.day));
    auto const* table = c->m_afcStandings.Lookup(group);
    if (!table) {
        LogInfo("[PAFCScheduleLeague] no table for group %d: closed", group);
        Close();
        return;
    }
    // Set only once the table is found, so ShownGroup keeps the previous group when the lookup
    // fails and the popup closes.
    m_group = group;
    struct Ranked {
        OBMMTeamStats const* stats;
        int rank;
    };
    // The entries point into the context's standings, so those must not be rebuilt before the rows
    // below are filled. Clubs of equal rank may change order in the sort: ranks 2 (A), 2 (B), 1
    // (C) become C, B, A, because C swaps with A.
    std::vector<Ranked> order;
    for (auto const& e : *table)
        order.push_back({&e.value, c->GetAFCGroupRank(group, e.key, false)});
    // An exchange sort, as the table has always been drawn: each place takes
    // the smallest rank left.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (order[j].rank < order[i].rank)
                std::swap(order[i], order[j]);
    auto* list = GetChild<PCupRecordList>(kTable);
    if (!list)
        return;
    list->Items().RemoveAll();
    // The position shown is the place in the sorted order, not the rank itself, so two clubs of
    // equal rank still get different numbers.
    int place = 0;
    for (Ranked const& r : order) {
        ZRef<SCupRecordLeagueItem> item(new SCupRecordLeagueItem());
        std::int32_t* v = item->values;
        v[kCupRowTeam] = r.stats->teamId;
        v[kCupRowPosition] = ++place;
        v[kCupRowWins] = r.stats->wins;
        v[kCupRowDraws] = r.stats->draws;
        v[kCupRowLosses] = r.stats->losses;
        // Three points a win and one a draw: 3 wins and 2 draws give 11.
        v[kCupRowPoints] = 3 * r.stats->wins + r.stats->draws;
        v[kCupRowDifference] = r.stats->goalsFor - r.stats->goalsAgainst;
        list->Items().Add(item);
    }
    list->RefreshItems(1);
    // The log line reads order[0], which exists only when the group has clubs.
    if (!order.empty())
        LogInfo("[PAFCScheduleLeague] group %d: %d clubs, %d first with %d points, day %d of %d", group,
                static_cast<int>(order.size()), order[0].stats->teamId,
                3 * order[0].stats->wins + order[0].stats->draws, AfcGroupDayNumber(s.stage, s.day),
                kAfcGroupDays);
}

// ---- round of 16

std::u16string AfcPreTournamentScore(SAFCPreTournamentData const& r)
{
    // Any non-zero shoot-out figure selects the form with brackets, and there only the winner's
    // bracket is red, not the goals. A 1-1 match won 4-3 by the home club reads 1(4) : 1(3) with
    // (4) in red.
    if (r.homePenalties != 0 || r.awayPenalties != 0) {
        if (r.homePenalties > r.awayPenalties)
            return LobbyFormat(u"%d<font color='red'>(%d)</font> : %d(%d)", r.homeScore, r.homePenalties,
                               r.awayScore, r.awayPenalties);
        return LobbyFormat(u"%d(%d) : %d<font color='red'>(%d)</font>", r.homeScore, r.homePenalties, r.awayScore,
                           r.awayPenalties);
    }
    if (r.homeScore > r.awayScore)
        return LobbyFormat(u"<font color='red'>%d</font> : %d", r.homeScore, r.awayScore);
    return LobbyFormat(u"%d : <font color='red'> %d</font>", r.homeScore, r.awayScore);
}

int PAFCSchedulePreTournamentListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* r = dynamic_cast<SAFCPreTournamentData*>(reinterpret_cast<CTRLDATA*>(param));
    // Names, crests and score are filled only when both clubs are known; otherwise the record just
    // goes on to the base.
    if (id || !r || r->homeTeamId == 0 || r->awayTeamId == 0)
        return CInrCtrl::OnChildItemData(id, param);
    const auto home = static_cast<std::int32_t>(r->homeTeamId), away = static_cast<std::int32_t>(r->awayTeamId);
    SetPaneText(GetChildByIndex(kHomeName), ToU16String(GetTeamNameOrCustom(home, u"")));
    SetPaneText(GetChildByIndex(kAwayName), ToU16String(GetTeamNameOrCustom(away, u"")));
    if (CPane* c = GetChildByIndex(kHomeCrest))
        c->SetBkImage(ToU16String(GetTeamCrestImagePath(home, 0)), 0, 0);
    if (CPane* c = GetChildByIndex(kAwayCrest))
        c->SetBkImage(ToU16String(GetTeamCrestImagePath(away, 0)), 0, 0);
    SetPaneText(GetChildByIndex(kScore), AfcPreTournamentScore(*r));
    return CInrCtrl::OnChildItemData(id, param);
}

PAFCSchedulePreTournamentList::PAFCSchedulePreTournamentList()
{
    // One creator serves any child id, so the number of rows is not fixed here, unlike the ten ids
    // PAFCScheduleList registers.
    RegisterChildCreator(&NewPane<PAFCSchedulePreTournamentListItem>, SStaticID {SStaticID::kAny});
}

PAFCSchedulePreTournament::PAFCSchedulePreTournament() : CAfcPopupBase(kAfcPreTournamentLayout, 2)
{
    RegisterChildCreator(&NewPane<PAFCSchedulePreTournamentList>, SStaticID {kList});
}

int PAFCSchedulePreTournament::OnInitialUpdate()
{
    auto* list = GetChild<PAFCSchedulePreTournamentList>(kList);
    std::shared_ptr<COBLeagueContext> c = AfkContext();
    if (list && c) {
        c->BuildAFCGroupTable(1);
        list->Items().RemoveAll();
        if (OBCupRound const* ties = c->m_afcSchedule.Lookup(1))
            for (auto const& tie : *ties) {
                // Only the first leg is read. A tie whose first day is absent or has no match gets
                // no row, so the list can be shorter than the round.
                OBMatchEntry const* m = AfkLeg(tie.value, 0);
                if (!m)
                    continue;
                ZRef<SAFCPreTournamentData> r(new SAFCPreTournamentData());
                r->homeTeamId = static_cast<std::uint32_t>(m->home);
                r->awayTeamId = static_cast<std::uint32_t>(m->away);
                r->homeScore = m->homeGoals;
                r->awayScore = m->awayGoals;
                // The two extra values are the home and away shoot-out figures, in that order.
                r->homePenalties = m->extra[0];
                r->awayPenalties = m->extra[1];
                list->Items().Add(r);
            }
        list->SetPage(0);
        LogInfo("[PAFCSchedulePreTournament] %d ties", static_cast<int>(list->Items().GetCount()));
    }
    return CAfcPopupBase::OnInitialUpdate();
}

// ---- bracket

std::int32_t AfcTieWinner(COBLeagueContext& c, std::int32_t round, std::int32_t tie)
{
    // Has to precede the lookup: the standings may still hold another round, and a tie number
    // alone would not reveal that.
    c.BuildAFCGroupTable(round);
    auto const* table = c.m_afcStandings.Lookup(tie);
    if (!table || table->IsEmpty())
        return 0;
    std::int32_t first = 0, best = 0;
    int bestRank = 0;
    bool decided = false;
    for (auto const& e : *table) {
        if (first == 0)
            first = e.key;
        const int rank = c.GetAFCGroupRank(tie, e.key, true);
        // Rank 0 means the table could not separate the clubs, so it never counts as best. The
        // decided flag is needed because bestRank starts at 0, which no positive rank could beat.
        // Ranks 2 and 1 pick the second club; 0 and 0 fall through to the second leg.
        if (rank != 0 && (!decided || rank < bestRank)) {
            best = e.key;
            bestRank = rank;
            decided = true;
        }
    }
    if (decided)
        return best;
    // Level on points and goal difference: the second leg decides, when the
    // tie has one.
    OBCupRound const* ties = c.m_afcSchedule.Lookup(round);
    ZArray<OBDayMatchInfo> const* legs = ties ? ties->Lookup(tie) : nullptr;
    // A result of 0 from the second leg leaves the tie undecided, and the first club in the table
    // is returned.
    if (legs && legs->GetCount() >= 2)
        if (const std::int32_t w = SecondLegTieWinner(c.m_afcSchedule, round, tie))
            return w;
    return first;
}

PAFCScheduleTournament::PAFCScheduleTournament() : CAfcPopupBase(kAfcTournamentLayout, 2)
{
    // Each tie has an upper badge (odd children) and a lower one.
    for (int b = kQuarterBadge; b <= kLastBadge; ++b)
        RegisterChildCreator((b - kQuarterBadge) % 2 == 0 ? &NewPane<PCupUpScore> : &NewPane<PCupDownScore>,
                             SStaticID {b});
    // Labels 37 to 40 are of the left kind and 41 to 44 of the right. ShowBadges fills both
    // through PCupTeamInfo, so a replacement type must derive from it.
    for (int t = kLeftTeams; t < kRightTeams; ++t)
        RegisterChildCreator(&NewPane<PCupTeamLeftInfo>, SStaticID {t});
    for (int t = kRightTeams; t <= kLastTeam; ++t)
        RegisterChildCreator(&NewPane<PCupTeamRightInfo>, SStaticID {t});
}

void PAFCScheduleTournament::ShowBadges()
{
    std::shared_ptr<COBLeagueContext> c = AfkContext();
    if (!c)
        return;
    auto badge = [&](int child, OBMatchEntry const& m) {
        // An unplayed leg shows no badge, but the callers still advance their counter, so later
        // badges keep their places.
        if (!AfkPlayed(m))
            return;
        // More legs than the layout has badges: the missing ones draw nothing.
        if (auto* b = dynamic_cast<PCupScore*>(GetChildByIndex(child))) {
            b->SetScore(m.homeGoals, m.awayGoals, m.extra[0] != 0 || m.extra[1] != 0);
            b->Show(1, 0);
            ++m_badges;
        }
    };
    OBCupRound const* quarter = c->m_afcSchedule.Lookup(2);
    if (!quarter)
        return;
    // C counts badge places and T team labels. They advance separately, since a tie has two labels
    // however many of its legs are played.
    int C = 0, T = 0;
    for (auto const& tie : *quarter)
        for (int leg = 0; leg < 2; ++leg) {
            OBMatchEntry const* m = AfkLeg(tie.value, leg);
            if (!m || m->home == 0 || m->away == 0) {
                // Steps over the badge of the missing leg. A quarter-final with only one leg uses
                // place C, then skips C + 1, so the next tie still starts two places on.
                ++C;
                break;
            }
            badge(kQuarterBadge + C, *m);
            ++C;
            // Labels come from the first leg alone, otherwise the second would use up two more.
            // The first tie fills 37 and 38, the fourth 43 and 44.
            if (leg == 0) {
                if (auto* l = dynamic_cast<PCupTeamInfo*>(GetChildByIndex(kLeftTeams + T)))
                    l->SetTeam(m->home, 1, 0);
                if (auto* r = dynamic_cast<PCupTeamInfo*>(GetChildByIndex(kLeftTeams + T + 1)))
                    r->SetTeam(m->away, 1, 0);
                T += 2;
            }
        }
    OBCupRound const* semi = c->m_afcSchedule.Lookup(3);
    if (!semi)
        return;
    // Semi-final badges count from their own base, so the counter starts again.
    C = 0;
    for (auto const& tie : *semi)
        for (int leg = 0;; ++leg) {
            OBMatchEntry const* m = AfkLeg(tie.value, leg);
            if (!m || m->home == 0 || m->away == 0) {
                // Ends the tie and skips one place. With one leg each, the first semi-final uses
                // badge 33 and the second 35.
                ++C;
                break;
            }
            badge(kSemiBadge + C, *m);
            ++C;
        }
    UpdateAll();
    LogInfo("[PAFCScheduleTournament] %d badges shown", m_badges);
}

int PAFCScheduleTournament::OnInitialUpdate()
{
    ShowBadges();
    if (GetNationCode() == kAfcTitleShiftNation)
        if (CPane* title = GetChildByIndex(kTitle)) {
            int x = 0, y = 0;
            title->GetPosition(x, y);
            title->SetPosition(x - kAfcTitleShift, y, 1);
        }
    return CAfcPopupBase::OnInitialUpdate();
}

void PAFCScheduleTournament::LightWinnerLines()
{
    std::shared_ptr<COBLeagueContext> c = AfkContext();
    if (!c)
        return;
    const int R = ReadAfcSeason(*c).stage;
    // Before stage 2 no bracket round can have a winner to trace.
    if (R < 2)
        return;
    // K counts the lines used so far and carries over from the quarter-finals to the semi-finals,
    // which is how the second round finds its first line.
    int K = 0;
    m_lit = 0;
    // Only rounds before the current stage are traced. Stage 3 lights the quarter-finals, stage 4
    // the semi-finals as well.
    for (int r = 2; r < R && r <= 3; ++r) {
        OBCupRound const* ties = c->m_afcSchedule.Lookup(r);
        if (!ties)
            break;
        // Lines come in two banks 12 apart. The quarter-finals start at 1 and 13; four traced ties
        // raise K to 8, so the semi-finals start at 9 and 21 and end at 12 and 24, the last line.
        int P = K + 1, Q = K + 13;
        for (auto const& tie : *ties) {
            const std::int32_t w = AfcTieWinner(*c, r, tie.key);
            if (w == 0)
                continue;
            // The last leg the winner plays in.
            OBMatchEntry const* m = nullptr;
            // Searches back from the last leg, since the winner need not appear in the final entry
            // of the tie. The search stops at the first match found, and null means there is
            // nothing to trace.
            for (int leg = tie.value.GetCount() - 1; leg >= 0 && !m; --leg)
                m = FindCupTeamMatch(c->m_afcSchedule, r, tie.key, leg, w);
            if (!m || !AfkPlayed(*m))
                continue;
            // Each tie owns two lines in each bank, and the winner lights one from each. In the
            // first quarter-final a winner at home in that match lights 13 and 2, one playing away
            // lights 1 and 14.
            const bool home = m->home == w;
            AfkShow(this, home ? Q : P);
            AfkShow(this, home ? P + 1 : Q + 1);
            P += 2;
            Q += 2;
            K += 2;
            m_lit += 2;
        }
    }
    // The final draws no lines; its table is still brought up to date.
    if (R == 4)
        c->BuildAFCGroupTable(4);
    LogInfo("[PAFCScheduleTournament] round %d: %d winner lines lit", R, m_lit);
}

void PAFCScheduleTournament::OnUpdate()
{
    // Each pass rebuilds the round's standings once per tie through AfcTieWinner, so the context's
    // tables are left at the last round built here, not the one another popup may have asked for.
    LightWinnerLines();
    CAfcPopupBase::OnUpdate();
}

void RegisterAfcSchedulePopups()
{
    // The finders search for the first pane of their type when they are called, so no popup has to
    // exist at registration.
    AfkFinder<PAFCScheduleLeague>("afcleague");
    AfkFinder<PAFCSchedulePreTournament>("afc16");
    AfkFinder<PAFCScheduleTournament>("afcbracket");
}
