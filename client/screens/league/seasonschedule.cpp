// The league play screen's season schedule.
#include "client/screens/league/seasonschedule.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/static/teamcrest.h"
#include "client/net/packet.h"
#include "client/screens/league/cuprecord.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <cstring>

namespace {

// Escaped because the name is also placed inside strings that carry font tags, where markup
// characters in a name would be read as tags.
std::u16string TeamName(std::int32_t team) { return EscapeMarkupText(ToU16String(GetTeamNameOrCustom(team, u""))); }
std::u16string Crest(std::int32_t team) { return ToU16String(GetTeamCrestImagePath(team, 0)); }

void Text(CPane* parent, int child, std::u16string const& text)
{
    if (parent)
        SetPaneText(parent->GetChildByIndex(child), text);
}

void Shown(CPane* parent, int child, bool show)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(show ? 1 : 0, 0);
}

// The own team's match of a league day: the last one it plays in.
OBMatchEntry const* OwnLeagueMatch(COBLeagueContext const& league, std::int32_t day)
{
    // A day outside the schedule, such as -1 or 40 of 40 days, gives null, which callers treat as
    // a day without an own match.
    if (day < 0 || day >= static_cast<std::int32_t>(league.m_schedule.GetCount()))
        return nullptr;
    const std::int32_t own = league.GetTeamId();
    OBMatchEntry const* found = nullptr;
    for (OBMatchEntry const& m : league.m_schedule[day].matches)
        if (m.home == own || m.away == own)
            found = &m;
    return found;
}

// "%d위 %d점 (w-d-l)" of a team's standing.
std::u16string StandingLine(COBLeagueContext const& league, OBMMTeamStats const& s, bool trailingSpace)
{
    // Points are three a win and one a draw, so a 4-1-4 record reads 13 points. The two formats
    // differ only in the space at the end.
    return LobbyFormat(trailingSpace ? u"<font height=14>%d위</font> %d점 <font color='blue'> (%d-%d-%d)</font> "
                                     : u"<font height=14>%d위</font> %d점 <font color='blue'> (%d-%d-%d)</font>",
                       league.GetTeamRank(s.teamId), int(s.wins) * 3 + int(s.draws), int(s.wins), int(s.draws),
                       int(s.losses));
}

// Counts entries of the season schedule, cup days included, not league days: league day 9 after
// two cup days is position 11. It is 0 without a session, so compare it with `dayAgain` and never
// with `day`.
int SchedulePosition()
{
    CMyInfo* me = CMyInfo::GetInstance();
    return me ? me->GetCurrentRoundIndex() : 0;
}

} // namespace

std::u16string ScheduleResultWord(int state)
{
    // Translated once and kept for the run.
    static const std::u16string words[3] = {Localized(u"승"), Localized(u"패"), Localized(u"무")};
    // A state outside 0 to 2 yields an empty word instead of reading past the table.
    return state >= 0 && state < 3 ? words[state] : std::u16string();
}

// Walks the session's schedule in order and looks each day up in the league or cup schedule. A
// league day without an own match still gets a row, while a cup day without one is dropped, so the
// result can be shorter than the session's schedule.
std::vector<SScheduleItem> BuildSeasonScheduleItems(COBLeagueContext const& league, CMyInfo const& me)
{
    std::vector<SScheduleItem> out;
    const int p = me.GetCurrentRoundIndex();
    const std::int32_t own = league.GetTeamId();
    for (int i = 0; i < me.GetItemCount(); ++i) {
        SScheduleDayEntry const& e = *me.GetItemEntry(i);
        if (e.index < 0)
            break;
        SScheduleItem r;
        r.day = e.index;
        // The schedule index and not the row's place in `out`: dropped cup days would otherwise
        // shift the comparison with the current position.
        r.dayAgain = i;
        r.current = i == p ? 1 : 0;
        if (e.kind != 1) {
            r.cup = 0;
            // Without an own match both teams keep their initial 0, which is how the strip's rows
            // recognise a day without a match.
            if (OBMatchEntry const* m = OwnLeagueMatch(league, e.index)) {
                r.atHome = m->home == own ? 1 : 0;
                r.home = m->home;
                r.away = m->away;
                r.homeGoals = m->homeGoals;
                r.awayGoals = m->awayGoals;
            }
            out.push_back(r);
            continue;
        }
        if (e.round < 0 || e.group < 0)
            continue;
        OBMatchEntry const* m = FindCupTeamMatch(league.m_cupSchedule, e.round, e.group, e.index, own);
        // A negative team means the pairing is not set yet, so the day is left out until both
        // teams are there.
        if (!m || m->home < 0 || m->away < 0)
            continue;
        SetScheduleCupMatch(r, *m, own);
        r.cup = 1;
        r.cupKind = league.GetCupKind();
        r.group = e.group;
        r.round = e.round;
        out.push_back(r);
    }
    return out;
}

// ---- a day of the strip

int PScheduleListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // `param` carries the record's address as an integer. The dynamic_cast turns away null and
    // records of another type, which go on to the base class.
    auto* r = dynamic_cast<SScheduleItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (id || !r)
        return CInrCtrl::OnChildItemData(id, param);
    const int p = SchedulePosition();
    // Hidden first because the branches below only show these again where they apply; a state left
    // from an earlier record would otherwise remain.
    Shown(this, kNoMatch, false);
    Shown(this, kMark, false);
    CPane* row = GetChildByIndex(kRow);
    if (row) {
        row->SetTooltipDesc({});
    }
    CPane* crest = GetChildByIndex(kCrest);
    if (r->home != 0 || r->away != 0) {
        Shown(this, kMark, true);
        const std::int32_t opponent = r->atHome ? r->away : r->home;
        // A cup day of kind 1 or 2 shows its trophy in place of the opponent's crest; a league day
        // or another kind shows the crest.
        if (crest)
            crest->SetBkImage(r->cup == 1 && r->cupKind == 1   ? std::u16string(u"cup\\trophy01.tga")
                              : r->cup == 1 && r->cupKind == 2 ? std::u16string(u"cup\\trophy02.tga")
                                                               : Crest(opponent),
                              0, 0);
        const SScheduleScore score = ScheduleScoreOf(*r);
        if (auto* mark = GetChild<CImgCtrl>(kMark))
            mark->SetState(score.state);
        Text(this, kText, score.text);
        const std::u16string name = TeamName(opponent);
        if (row)
            row->SetTooltipText(LobbyFormat(u"vs %s (%s %s)", name.c_str(), score.text.c_str(),
                                            ScheduleResultWord(score.state).c_str()));
        const bool current = r->current == 1;
        Shown(this, kStart, current);
        // Set apart from the tooltip's text, so a later cup day keeps this hint when its text is
        // replaced below.
        if (r->cup == 1 && !current && row)
            row->SetTooltipDesc(Localized(kScheduleCupTip));
        // Days from the current one on have no result, so this overwrites the score and mark set
        // above and has to come after them. With position 11, entry 10 keeps its score, entry 11
        // is blank beside its start button and entry 12 names the opponent.
        if (r->dayAgain >= p) {
            if (row)
                row->SetTooltipText(current ? std::u16string() : name);
            Text(this, kText, current ? std::u16string() : name);
            Shown(this, kMark, false);
        }
    } else {
        Shown(this, kNoMatch, true);
        if (crest)
            crest->SetBkImage(Crest(0), 0, 0);
        Text(this, kText, Localized(kScheduleNoMatch));
        Shown(this, kStart, false);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

int PScheduleListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only the start button directly under this row is handled; a longer id path or another child
    // goes to the base class.
    if (!id || CPaneID::Length(id) != 1 || CPaneID::GetIndex(id, 0) != kStart)
        return CInrCtrl::OnChildBtnClicked(id, param);
    SScheduleItem const* r = GetItemData<SScheduleItem>(this);
    // The click counts as handled even when nothing is sent: no record, either team 0, or a 0 from
    // the invitation check.
    if (!r || r->home == 0 || r->away == 0 || LobbyHost().CheckPendingInvites(0) == 0)
        return 1;
    CSendPacket p(kAfcStartMessage);
    // The order and widths of these writes are the message's layout, seven bytes in all. A league
    // day has round and group -1, which the casts turn into 0xffff: day 9 goes out as 09 00 ff ff
    // ff ff 00.
    p.WriteU16(static_cast<std::uint16_t>(r->day));
    p.WriteU16(static_cast<std::uint16_t>(r->round));
    p.WriteU16(static_cast<std::uint16_t>(r->group));
    p.WriteU8(r->cup);
    SendPacket(p, 78, 600000);
    LogInfo("[PSchedule] match started (84): day %d, round %d, group %d, cup %d", r->day, r->round, r->group,
            int(r->cup));
    return 1;
}

int PScheduleListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    SScheduleItem const* r = GetItemData<SScheduleItem>(this);
    // League days, days without a match and negative rounds have no cup record to open and fall
    // through to the base class.
    if (!r || r->cup != 1 || (r->home == 0 && r->away == 0) || r->round < 0)
        return CInrCtrl::OnChildDblClicked(id, param);
    // Kind 1 opens the league popup for round 0 and the tournament popup for later rounds; kind 2
    // has one popup for every round. Another kind opens nothing, yet the double click is still
    // consumed.
    char const* name = r->cupKind == 1 ? (r->round == 0 ? "CCupRecordLeaguePopup" : "CCupRecordTournamentPopup")
                       : r->cupKind == 2 ? "CCupRecordAsianTournamentPopup"
                                         : nullptr;
    if (name) {
        LogInfo("[PSchedule] cup record: %s", name);
        OpenRegisteredDialog(SDialogRequest {name, {}, {}});
    }
    return 1;
}

// ---- the strip

PScheduleList::PScheduleList() { RegisterChildCreator(&NewPane<PScheduleListItem>, SStaticID {SStaticID::kAny}); }

void PScheduleList::Fill()
{
    // Emptied before the league and session are checked, so the strip stays empty when either is
    // absent.
    Items().RemoveAll();
    RefreshItems(0);
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    CMyInfo* me = CMyInfo::GetInstance();
    if (league && me)
        for (SScheduleItem const& r : BuildSeasonScheduleItems(*league, *me))
            Items().Add(ZRef<SScheduleItem>(new SScheduleItem(r)));
    // Back to the first entry, from which OnUpdate counts its scroll steps.
    SetScrollOffset(0);
    RefreshItems(1);
    // The scroll parent puts its thumb back at the top.
    CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_SCROLLED, nullptr, 0);
}

void PScheduleList::OnUpdate()
{
    // Every update rebuilds the records and so loses the scroll position; the steps below bring
    // the current day back into view. Position 11 of 42 entries takes one step, which leaves entry
    // 5 first.
    Fill();
    const int steps = ScheduleScrollSteps(SchedulePosition(), ItemCount());
    if (auto* parent = dynamic_cast<PSchedule*>(GetParent()))
        for (int s = 0; s < steps; ++s) {
            // Goes through the panel's own down button, so the automatic scroll takes the same
            // path as a user's click. Under a parent that is not a PSchedule the strip stays at
            // the top.
            ZRef<CPaneID> down = CPaneID::Make({PSchedule::kDown});
            parent->OnChildBtnClicked(down.get(), 0);
        }
    TScrollableSelCtrl<SScheduleItem>::OnUpdate();
}

// ---- the panel

PSchedule::PSchedule()
{
    RegisterChildCreator(&NewPane<PScheduleMatch>, SStaticID {kNext});
    RegisterChildCreator(&NewPane<PScheduleList>, SStaticID {kList});
}

int PSchedule::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The step buttons move the strip a step of five days.
    CPane* source = FindPaneByID(id);
    PScheduleList* list = ScrollList();
    if (list && source && (source == GetChildByIndex(kUp) || source == GetChildByIndex(kDown))) {
        // Up subtracts five entries and down adds five, so from entry 5 the targets are 0 and 10.
        // The target is passed to ScrollTo without a limit applied here.
        ScrollTo(list->GetFirstIndex() + (source == GetChildByIndex(kUp) ? -1 : 1) * kScheduleScrollRows);
        LogInfo("[PSchedule] the strip from day %d", list->GetFirstIndex() + 1);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

void PSchedule::ShowNextMatch(std::int32_t home, std::int32_t away)
{
    CPane* next = GetChildByIndex(kNext);
    if (!next)
        return;
    if (CPane* c = next->GetChildByIndex(PScheduleMatch::kHomeCrest))
        c->SetBkImage(Crest(home), 0, 0);
    if (CPane* c = next->GetChildByIndex(PScheduleMatch::kAwayCrest))
        c->SetBkImage(Crest(away), 0, 0);
    // Held until the end of the method because `h` and `a` point into the league context.
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    OBMMTeamStats const* h = league ? league->FindTeamStats(home) : nullptr;
    OBMMTeamStats const* a = league ? league->FindTeamStats(away) : nullptr;
    // The standing lines need both teams' records. When one is missing only the crests have been
    // updated and the name texts stay as they were.
    if (!h || !a)
        return;
    Text(next, PScheduleMatch::kHomeName,
         LobbyFormat(u"%s\n<font color=gray>%s</font>", TeamName(home).c_str(), StandingLine(*league, *h, true).c_str()));
    Text(next, PScheduleMatch::kAwayName,
         LobbyFormat(u"%s\n<font color=gray>%s</font>", TeamName(away).c_str(), StandingLine(*league, *a, false).c_str()));
}

void PSchedule::OnUpdate()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league) {
        Base::OnUpdate();
        return;
    }
    const int days = static_cast<int>(league->m_schedule.GetCount());
    const int d = league->GetCurrentRound();
    // Once the current day is past the last league day, the next-match block is left as it stands.
    // Otherwise either the match pane or the no-match image and text is visible.
    if (d < days) {
        OBMatchEntry const* m = OwnLeagueMatch(*league, d);
        Shown(this, kNext, m != nullptr);
        Shown(this, kNoMatchImage, m == nullptr);
        Shown(this, kNoMatchText, m == nullptr);
        if (m)
            ShowNextMatch(m->home, m->away);
    }
    Text(this, kTotal, LobbyFormat(u"리그 진행 정보 (총 %d경기)", days));
    // A team without league days has no match number and an empty bar.
    Text(this, kNumber, days > 0 ? LobbyFormat(u"제 %d경기", d + 1) : std::u16string());
    // Counts the current day as reached: day index 9 of 40 gives (9 + 1) * 100 / 40 = 25.
    const int value = ScheduleProgress(d, days);
    auto* bar = GetChild<CPrgCtrl>(kBar);
    if (bar) {
        bar->SetPos(0, 0, 0);
        bar->SetPos(value, 500, 0);
        const int children[2] = {kMarker, kNumber};
        // Taken once, before the first SetPosition below, so later updates reuse the tops from the
        // layout. An absent child still adds an empty rectangle, which keeps the indexes in step
        // with `children`.
        if (m_layout.empty())
            for (int c : children) {
                CPane* p = GetChildByIndex(c);
                m_layout.push_back(p ? p->GetRect() : PANERECT {});
            }
        const PANERECT b = bar->GetRect();
        // Marker and number follow the bar's fill: at 25 of 100 both stand a quarter of the bar's
        // width from its left edge, each at its own height.
        for (int i = 0; i < 2; ++i)
            if (CPane* p = GetChildByIndex(children[i]))
                p->SetPosition(CupMarkerX(b.left, b.right - b.left, value, bar->GetMax()),
                               m_layout[static_cast<std::size_t>(i)].top, 0);
    }
    Base::OnUpdate();
    PScheduleList* list = ScrollList();
    const int logged[3] = {days, d, list ? list->ItemCount() : 0};
    // Logs only when one of the three values changes. The initial -1 never equals a day count, so
    // the first update with a league is logged.
    if (!std::equal(logged, logged + 3, m_logged)) {
        std::copy(logged, logged + 3, m_logged);
        LogInfo("[PSchedule] %d league days, match %d, %d days listed from %d", days, d + 1, logged[2],
                list ? list->GetFirstIndex() : 0);
    }
}

int PSchedule::OnPacket(int type, CInPacket& packet)
{
    // The base class reads first, and its result is returned for other messages and for an 89 too
    // short to hold a date.
    const int r = Base::OnPacket(type, packet);
    if (type == 89 && packet.GetRemaining() >= sizeof(SYSTEMTIME)) {
        // The date the server sent: the first 16 bytes, then one more byte.
        SYSTEMTIME now {};
        // Copied byte for byte, so the body must hold SYSTEMTIME's eight 16-bit fields in their
        // declared order.
        packet.ReadBytes(&now, sizeof now);
        LastServerTimeStamp() = now;
        if (packet.GetRemaining() > 0)
            packet.ReadU8();
        // Returns 0, not handled, so that other receivers can still take message 89.
        return 0;
    }
    return r;
}
