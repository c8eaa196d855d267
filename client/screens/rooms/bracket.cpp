// The bracket's lines and score badges from the match records.
#include "client/screens/rooms/bracket.h"
#include "client/ui/controls/txtctrl.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/rooms/waitingroomseats.h"
#include "client/ui/text/stylefont.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/common/playerdisplay.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/static/ratingrules.h"

#include <cstdlib>

namespace {

// Where each round's badges start after badge 33.
constexpr int kBracketRoundBase[kBracketRounds] = {0, 4, 6};

} // namespace

// The range check keeps an odd room kind from indexing past the eight entries. No entry exceeds
// kBracketEntrants, and BuildBracketView relies on that when it uses slots below this count as
// indexes into its win table.
int BracketTeamCount(int roomKind)
{
    static constexpr int kTeams[8] = {2, 4, 8, 2, 2, 2, 2, 2};
    return roomKind >= 0 && roomKind < 8 ? kTeams[roomKind] : 2;
}

// Works from win counts alone: the lines come from how often each entrant appears as winner, and
// the highest count decides how many rounds of badges are looked for. The records need no order,
// except that the first match found for a badge fills it.
SBracketView BuildBracketView(ZList<SMatchIncident> const& records, int roomKind)
{
    const int teams = BracketTeamCount(roomKind);
    // Both slots are checked against the room's team count, not against eight, so a bracket of 4
    // ignores a match that names entrant 5. The winner is a separate byte and gets its own check
    // before it indexes wins.
    auto valid = [teams](SMatchIncident const& m) { return m.slotA < teams && m.slotB < teams; };
    int wins[kBracketEntrants] = {};
    for (SMatchIncident const& m : records)
        if (valid(m) && m.winner < teams)
            ++wins[m.winner];
    SBracketView v;
    int most = 0;
    for (int w : wins)
        most = w > most ? w : most;
    // An entrant has one win per round passed, so the leader's count gives the rounds to draw.
    // Repeated records can push it higher: five wins still give 3, which keeps r inside
    // kBracketRoundBase.
    v.rounds = most < kBracketRounds ? most : kBracketRounds;
    for (int e = 0; e < teams; ++e) {
        if (wins[e] > 0)
            v.lines.insert(kBracketFirstLine + e);
        // Two neighbouring entrants share one second-round line: entrants 2 and 3 both give 17 + 1
        // = 18. The set absorbs a repeated id.
        if (wins[e] > 1)
            v.lines.insert(kBracketSecondLine + e / 2);
        // Lit lines go to those level with the leader. After one round that is each winner so far;
        // once someone has two wins, entrants with one keep only the plain line. The test for a
        // win above zero keeps an empty bracket dark, where all counts equal most.
        if (wins[e] == most && wins[e] > 0)
            v.lines.insert(kBracketFirstLit + e);
        if (wins[e] == most && wins[e] > 1)
            v.lines.insert(kBracketSecondLit + e / 2);
    }
    std::set<int> shown;
    for (int r = 0; r < v.rounds; ++r)
        for (int e = 0; e < teams; ++e)
            for (SMatchIncident const& m : records) {
                // Shifting by r turns an entrant into the number of its group in that round. For 4
                // against 0 the numbers differ by 4, then 2, then 1, so the match is taken at r =
                // 2, the final.
                if (!valid(m) || (m.slotA != e && m.slotB != e) || std::abs((m.slotA >> r) - (m.slotB >> r)) != 1)
                    continue;
                // The further shift gives both sides of a match the same badge. In round 1,
                // entrants 4 and 6 both give 33 + 4 + 1 = 38; in round 2, entrants 0 and 4 both
                // give 33 + 6 + 0 = 39.
                const int id = kBracketFirstBadge + kBracketRoundBase[r] + (e >> (r + 1));
                // The match is met again from its other entrant, with the same id; the failed
                // insert keeps it from adding a second badge.
                if (id <= kBracketLastBadge && shown.insert(id).second) {
                    const bool aFirst = m.slotA < m.slotB;
                    SBracketBadge b;
                    b.id = id;
                    // Level goals mean the shoot-out decided, so the badge takes the second pair
                    // of values. With slots 3 and 2, goals 2:2 and penalties 5:4, a is 5 and o is
                    // 4, and the swap for the lower entrant gives 4:5.
                    b.penalties = m.values[2] == m.values[3];
                    const int a = b.penalties ? m.values[4] : m.values[2];
                    const int o = b.penalties ? m.values[5] : m.values[3];
                    b.first = aFirst ? a : o;
                    b.second = aFirst ? o : a;
                    v.badges.push_back(b);
                }
                // Stops at the first matching record, even when its badge was already there, so
                // later records of the same pairing do not replace the score.
                break;
            }
    return v;
}

// ---- the controls

namespace {

void BracketShow(CPane* p, bool shown)
{
    if (p)
        p->Show(shown ? 1 : 0, 0);
}

// The search starts at the pane itself and climbs the parents. Callers must handle null, which
// means the control does not sit inside a waiting room.
CWaitingRoomPane* BracketRoomOf(CPane* p)
{
    for (; p; p = p->GetParent())
        if (auto* room = dynamic_cast<CWaitingRoomPane*>(p))
            return room;
    return nullptr;
}

bool IsSlotButton(CPaneID* id)
{
    // The length test accepts only a direct child, so a deeper control whose path begins with 3 or
    // 4 is not taken for the user button.
    return id && CPaneID::Length(id) == 1 &&
           (CPaneID::GetIndex(id, 0) == kSlotOther || CPaneID::GetIndex(id, 0) == kSlotOwn);
}

// Slot e of the bracket stands for the room's slot code 5 x e.
template <int E>
CPane* NewBracketSlot()
{
    return new PTournamentSlot(static_cast<std::uint8_t>(5 * E));
}

} // namespace

void PScore::SetScore(int first, int second, int mark)
{
    // A child that was not found stays null and is looked up again on the next call; one that was
    // found is not searched for again.
    if (!m_first)
        m_first = GetChild<CTxtCtrl>(kScoreFirst);
    if (!m_second)
        m_second = GetChild<CTxtCtrl>(kScoreSecond);
    if (!m_mark)
        m_mark = GetChildByIndex(kScorePenaltyMark);
    if (m_first)
        m_first->SetTextInt(first);
    if (m_second)
        m_second->SetTextInt(second);
    BracketShow(m_mark, mark != 0);
}

void PTournamentSlot::OnUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // The value 20 lies above the largest team count, 8, so these codes always end up closed.
    // Other codes divide down to the entrant: 15 gives 3, which is open in a bracket of 4 and
    // closed in one of 2.
    const int team = m_slot == 'M' || m_slot > 'd' ? 20 : m_slot / 5;
    const bool closed = team >= BracketTeamCount(ctx.roomKind);
    // Everything is hidden first, so the early returns below need to show just their own child and
    // nothing stays from the slot's previous user. The loop depends on the child ids running from
    // 0 to 6 without a gap.
    for (int c = kSlotClosed; c <= kSlotReady; ++c)
        BracketShow(GetChildByIndex(c), false);
    BracketShow(GetChildByIndex(kSlotClosed), closed);
    if (closed) {
        CInrCtrl::OnUpdate();
        return;
    }
    USERINFO* u = ctx.FindUserBySlot(m_slot);
    if (!u) {
        BracketShow(GetChildByIndex(kSlotEmpty), true);
        CInrCtrl::OnUpdate();
        return;
    }
    const bool computer = ctx.IsCpuSlot(m_slot);
    const long usn = ctx.GetUserKeyBySlot(m_slot);
    // The name with the ping picture after it; a room that measured no ping
    // for the user shows the "no ping" grade.
    int grade = 3;
    if (CWaitingRoomPane* room = BracketRoomOf(this)) {
        auto const x = room->Model().extras.find(usn);
        if (x != room->Model().extras.end())
            grade = x->second.pingGrade;
    }
    const std::u16string name(u->name.c_str(), static_cast<std::size_t>(u->name.GetLength()));
    CPane* button = GetChildByIndex(m_slot == ctx.GetMySlot() ? kSlotOwn : kSlotOther);
    // Only the name is escaped. The picture is added afterwards so that it reaches the pane as
    // PingPicture made it.
    SetPaneText(button, EscapeMarkupText(name) + PingPicture(grade));
    BracketShow(button, true);
    BracketShow(GetChildByIndex(kSlotHost), !computer && usn == static_cast<long>(ctx.hostUsn));
    // The team: a computer plays its team id (a user-made one stands as the
    // custom team), a user the team of his team record (the one of his team
    // serial, else his first) when he has one.
    SUserTeamRecord const* record = nullptr;
    if (!computer && !u->teamRecords.empty()) {
        record = &u->teamRecords.front();
        for (SUserTeamRecord const& r : u->teamRecords)
            if (TeamRecordSerial(r) == u->csn) {
                record = &r;
                break;
            }
    }
    std::int32_t teamId = record ? record->profile.GetTeamId() : u->baseTeamId;
    if (computer && teamId < 0)
        teamId = kCustomTeamStand;
    COBPermanentData* data = COBPermanentData::Published();
    ZXStringW teamName;
    // A negative id with a record means the user's own team, whose name is in the record. Other
    // ids are looked up in the permanent data, and without that data the name stays empty.
    if (teamId < 0 && record)
        teamName = record->profile.GetOwnTeamName();
    else if (data)
        teamName = data->GetTeamName(teamId);
    // With a record the total comes from the user's actual starting players; without one, as for a
    // computer, it comes from the team id.
    const int total = record ? SumStartingStats(record->players) : GetTeamStatTotal(teamId, false);
    CPane* teamLine = GetChildByIndex(kSlotTeam);
    // A user's own team name is his text: shown as it stands, not as markup.
    const std::u16string shownName =
        EscapeMarkupText(std::u16string(teamName.c_str(), static_cast<std::size_t>(teamName.GetLength())));
    SetTournamentSlotCard(teamLine, ZXStringW(shownName.c_str()), teamId, total);
    BracketShow(teamLine, true);
    if (auto* ready = dynamic_cast<CImgCtrl*>(GetChildByIndex(kSlotReady))) {
        // A user in a match keeps the mark even when not ready, and it then shows state 1. A user
        // who is neither ready nor in a match has no mark.
        const bool shown = u->ready || u->status == kUserInMatch;
        ready->TStateTrigger<int>::SetState(u->ready ? 0 : 1);
        BracketShow(ready, shown);
    }
    CInrCtrl::OnUpdate();
}

int PTournamentSlot::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (IsSlotButton(id))
        if (CWaitingRoomPane* room = BracketRoomOf(this)) {
            room->OpenUserMenu(m_slot);
            return 1;
        }
    // Clicks on other children, and clicks on a slot outside a waiting room, go on to the base
    // class.
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PTournamentSlot::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    if (IsSlotButton(id))
        if (CWaitingRoomPane* room = BracketRoomOf(this)) {
            room->ShowUserInformation(m_slot);
            return 1;
        }
    return CInrCtrl::OnChildDblClicked(id, param);
}

CTournamentPane::CTournamentPane()
{
    // A creator takes no arguments, so each entrant needs its own instance of the template to
    // carry its number. The array position must match that number, because it is also the child
    // id.
    static constexpr Creator kSlots[kBracketEntrants] = {&NewBracketSlot<0>, &NewBracketSlot<1>, &NewBracketSlot<2>,
                                                         &NewBracketSlot<3>, &NewBracketSlot<4>, &NewBracketSlot<5>,
                                                         &NewBracketSlot<6>, &NewBracketSlot<7>};
    for (int e = 0; e < kBracketEntrants; ++e)
        RegisterChildCreator(kSlots[e], SStaticID {e});
    for (int id = kBracketFirstBadge; id <= kBracketLastBadge; ++id)
        RegisterChildCreator(&NewPane<PScore>, SStaticID {id});
}

// Redraws from the current records each time and keeps no drawing state, so lines and badges
// disappear again once the records behind them are gone.
void CTournamentPane::OnUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const SBracketView v = BuildBracketView(ctx.bracket, ctx.roomKind);
    for (int id = kBracketFirstLine; id < kBracketFirstBadge; ++id)
        BracketShow(GetChildByIndex(id), v.lines.count(id) != 0);
    // The view lists only badges that have a score, so all seven are hidden before those are
    // filled and shown.
    for (int id = kBracketFirstBadge; id <= kBracketLastBadge; ++id)
        BracketShow(GetChildByIndex(id), false);
    for (SBracketBadge const& b : v.badges)
        if (auto* badge = dynamic_cast<PScore*>(GetChildByIndex(b.id))) {
            badge->SetScore(b.first, b.second, b.penalties ? 1 : 0);
            BracketShow(badge, true);
        }
    std::string drawn = std::to_string(BracketTeamCount(ctx.roomKind)) + " entrants, " + std::to_string(v.rounds) +
                        " rounds: lines";
    for (int id : v.lines)
        drawn += " " + std::to_string(id);
    drawn += ", badges";
    for (SBracketBadge const& b : v.badges)
        drawn += " " + std::to_string(b.id) + " " + std::to_string(b.first) + ":" + std::to_string(b.second) +
                 (b.penalties ? " (penalties)" : "");
    if (drawn != m_drawn) {
        m_drawn = drawn;
        LogInfo("[CTournamentPane] %s", drawn.c_str());
    }
    CInrCtrl::OnUpdate();
}

CTournamentPrizeDialog::CTournamentPrizeDialog() : Base(kTournamentPrizeLayout, 2) {}

int CTournamentPrizeDialog::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kPrizeTitle), Localized(u"축하합니다!"));
    // The body contains font markup for the coloured word, so it must not go through
    // EscapeMarkupText.
    SetPaneText(GetChildByIndex(kPrizeBody),
                Localized(u"당신은 카리스마 넘치는 플레이로 상대를 압도하여\n토너먼트에서 우승을 하셨습니다.\n<font "
                          u"color='green'>Ready</font>를 누르시면 새로운 토너먼트가 시작됩니다."));
    LogInfo("[CTournamentPrizeDialog] shown");
    return Base::OnInitialUpdate();
}

int CTournamentPrizeDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kPrizeClose) {
        LogInfo("[CTournamentPrizeDialog] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}
