// The cup progress views of the league play screen's schedule block.
#include "client/screens/league/cuprecord.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/static/teamcrest.h"
#include "client/screens/league/seasonschedule.h"
#include "client/screens/league/cupdialogs.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace cupviews {

// Group stage: markers at list positions 2-7, the bar 9, the marker 11, the
// caption 12, the title 13, the group 14, the next match 15, the tables 16.
constexpr SCupViewShape kGroupShape {1, true, 2, 7, 9, 11, 12, 13, 14, 15, 16};
// The cup's knock-out rounds: markers 2-5, bar 7 ... bracket 14.
constexpr SCupViewShape kBracketShape {1, false, 2, 5, 7, 9, 10, 11, 12, 13, 14};
// The Asian cup: markers 2-4, bar 6 ... bracket 13.
constexpr SCupViewShape kAsianShape {2, false, 2, 4, 6, 8, 9, 10, 11, 12, 13};

// A null parent is skipped here, so callers can pass the result of a child lookup straight in.
void Text(CPane* parent, int child, std::u16string const& text)
{
    if (parent)
        SetPaneText(parent->GetChildByIndex(child), text);
}

} // namespace cupviews

// The shape holds the child positions and the cup kind that the methods below work from, so one
// class serves three different layouts. It is set before the body runs because the creators are
// registered under its positions.
CLeaguePlayCupView::CLeaguePlayCupView(SCupViewShape const& shape) : m_shape(shape)
{
    RegisterChildCreator(&NewPane<PScheduleMatch>, SStaticID {m_shape.card});
    if (m_shape.groupStage)
        RegisterChildCreator(&NewPane<CCupRecordLeague>, SStaticID {m_shape.table});
    else if (m_shape.kind == 1)
        RegisterChildCreator(&NewPane<CCupRecordTournament>, SStaticID {m_shape.table});
    else
        RegisterChildCreator(&NewPane<CCupRecordAsianTournament>, SStaticID {m_shape.table});
}

CLeaguePlayCupGroupStage::CLeaguePlayCupGroupStage() : CLeaguePlayCupView(cupviews::kGroupShape) {}
CLeaguePlayCupTournament::CLeaguePlayCupTournament() : CLeaguePlayCupView(cupviews::kBracketShape) {}
CLeaguePlayAsianCupTournament::CLeaguePlayAsianCupTournament() : CLeaguePlayCupView(cupviews::kAsianShape) {}

// Moves the marker and its caption right by numerator/max of the bar's width, measured from their
// layout positions. With a bar 300 wide, 50 of 100 moves both by 150. A max of 0 leaves them at
// the layout x.
void CLeaguePlayCupView::MoveMarker(int numerator, int max)
{
    CPane* bar = GetChildByIndex(m_shape.bar);
    const int width = bar ? bar->GetRect().right - bar->GetRect().left : 0;
    const int children[2] = {m_shape.marker, m_shape.caption};
    if (m_layout.empty())
        for (int c : children) {
            // The layout rectangles are taken once, before the first move. Reading them on later
            // updates would add each shift to the one before. A missing child still gets an empty
            // entry, so the indexes keep matching the children array.
            CPane* p = GetChildByIndex(c);
            m_layout.push_back(p ? p->GetRect() : PANERECT {});
        }
    for (int i = 0; i < 2; ++i)
        if (CPane* p = GetChildByIndex(children[i])) {
            PANERECT const& r = m_layout[static_cast<std::size_t>(i)];
            p->SetRect(0, r.left, r.top, r.right, r.bottom);
            p->SetPosition(CupMarkerX(r.left, width, numerator, max), r.top, 0);
        }
}

void CLeaguePlayCupView::ShowNextMatch(COBLeagueContext const& league)
{
    // The match of the season schedule's current day: the entry names the
    // cup round, group (or tie) and leg the day plays. The group stage shows
    // it only while league days are left.
    CMyInfo* me = CMyInfo::GetInstance();
    SScheduleDayEntry const* e = me ? me->GetItemEntry(me->GetCurrentRoundIndex()) : nullptr;
    // Leaving early keeps whatever the card last showed. With two league days, round 1 still names
    // a group match and round 2 does not.
    if (!e || (m_shape.groupStage && league.GetCurrentRound() >= league.m_schedule.GetCount()))
        return;
    const std::int32_t own = league.GetTeamId();
    // The entry's index is the leg counted from 0, which is why the log line adds 1.
    OBMatchEntry const* m = FindCupTeamMatch(league.m_cupSchedule, e->round, e->group, e->index, own);
    CPane* card = GetChildByIndex(m_shape.card);
    if (!m || !card)
        return;
    cupviews::Text(card, PScheduleMatch::kHomeName, ToU16String(GetTeamNameOrCustom(m->home, u"")));
    cupviews::Text(card, PScheduleMatch::kAwayName, ToU16String(GetTeamNameOrCustom(m->away, u"")));
    if (CPane* c = card->GetChildByIndex(PScheduleMatch::kHomeCrest))
        c->SetBkImage(ToU16String(GetTeamCrestImagePath(m->home, 0)), 0, 0);
    if (CPane* c = card->GetChildByIndex(PScheduleMatch::kAwayCrest))
        c->SetBkImage(ToU16String(GetTeamCrestImagePath(m->away, 0)), 0, 0);
    // This runs on every update that gets past the stage check, so a pairing is logged only when
    // it differs from the last one logged.
    if (m->home != m_loggedMatch[0] || m->away != m_loggedMatch[1]) {
        m_loggedMatch[0] = m->home;
        m_loggedMatch[1] = m->away;
        LogInfo("[CLeaguePlayCupView] cup %d %s: next match %d v %d (round %d, group %d, leg %d)", m_shape.kind,
                m_shape.groupStage ? "group stage" : "bracket", m->home, m->away, e->round, e->group, e->index + 1);
    }
}

void CLeaguePlayCupView::OnUpdate()
{
    cupviews::Text(this, m_shape.title, GetCupDisplayName(m_shape.kind));
    std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
    const int r = c ? c->GetCupRounds() : 0;
    // The stage shown: the group stage's day, the knock-out round's index.
    int b = -1;
    if (c && c->GetCupKind() == m_shape.kind) {
        // A team found in no group gives -1, which ends the update after the title.
        if (m_shape.groupStage)
            b = FindCupGroupOfTeam(c->m_cupSchedule, 0, c->GetTeamId()) >= 0 ? c->GetCupDay() : -1;
        else if (m_shape.kind == 1)
            b = r >= 2 && r <= 5 ? r - 2 : -1;
        else
            b = r >= 1 && r <= 3 ? r - 1 : -1;
    }
    // Past this check the context is known to exist, since b only leaves -1 inside the branch that
    // tested it. On the early way out everything but the title stays as it was.
    if (b < 0 || (m_shape.groupStage && (b < 1 || b > kCupGroupDays))) {
        CInrCtrl::OnUpdate();
        return;
    }
    // The current stage's marker text is hidden and the others are shown. Group days count from 1
    // and knock-out indexes from 0, hence the different offsets: day 4 hides child 5, and so does
    // the cup's final with b = 3.
    const int hidden = m_shape.groupStage ? b + 1 : b + 2;
    for (int n = m_shape.firstMarker; n <= m_shape.lastMarker; ++n)
        if (CPane* p = GetNthChild(n))
            p->Show(n == hidden ? 0 : 1, 0);
    auto* bar = GetChild<CPrgCtrl>(m_shape.bar);
    if (bar)
        bar->SetPos(0, 0, 0);
    if (m_shape.groupStage) {
        const int g = FindCupGroupOfTeam(c->m_cupSchedule, 0, c->GetTeamId());
        cupviews::Text(this, m_shape.stage, CupGroupName(g));
        cupviews::Text(this, m_shape.caption, LobbyFormat(u"%d일", b));
        if (bar)
            bar->SetPos(b, 0, 0);
        // Day 1 stands at the layout position and day 4 at (400 - 100) / 6 = 50 percent.
        MoveMarker((b * 100 - 100) / 6, 100);
    } else {
        const std::u16string round = CupRoundName(m_shape.kind, b);
        cupviews::Text(this, m_shape.stage, LobbyFormat(u"%s전", round.c_str()));
        cupviews::Text(this, m_shape.caption, round);
        if (m_shape.kind == 1) {
            if (bar)
                bar->SetPos(b < 4 ? 25 * (b + 1) : 100, 0, 0);
            // The bar fills to the end of the current round while the marker stands at its start:
            // in the final the bar is at 100 and the marker at 75.
            MoveMarker(25 * b, bar ? bar->GetMax() : 0);
        } else {
            if (bar)
                bar->SetPos(b + 1, 0, 0);
            // Three rounds share the width, in whole percents: 0, 33 and 66.
            MoveMarker(b * 100 / 3, 100);
        }
    }
    ShowNextMatch(*c);
    CInrCtrl::OnUpdate();
}
