// The evaluation field: the 328 record on two formation boards, the
// averages, the best player and the end-code rewrite of the engine record.
#include "client/screens/results/resultfield.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "platform/base/utf.h"
#include "client/data/managers/formationboard.h"
#include "client/data/managers/names.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/results/resultclubtour.h"
#include "client/screens/results/resultpane.h"
#include "client/screens/results/resultscore.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Statistics 21 to 23 of a team record hold the three board shares.
constexpr int kFieldShareStat = 21;
// Room kind 3 with the room-match flag is a battle-mode match.
constexpr int kFieldBattleRoomKind = 3;

std::u16string FieldText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// std::to_string gives only digits and a minus sign, so widening each character by itself yields
// correct UTF-16.
std::u16string NumberText(std::int64_t v)
{
    const std::string digits = std::to_string(v);
    return std::u16string(digits.begin(), digits.end());
}

// The board's summary is the side's statistics 21 to 23; an empty list
// shows nothing.
void ShowFieldBoard(CFormationBoard& board, std::int32_t const (&stats)[kTeamStatValues],
                    std::vector<SEvaluationPlayer> const& players, bool ownSide)
{
    if (players.empty())
        return;
    SFormationBoardSummary summary;
    summary.first = static_cast<std::uint32_t>(stats[kFieldShareStat]);
    summary.second = static_cast<std::uint32_t>(stats[kFieldShareStat + 1]);
    summary.third = static_cast<std::uint32_t>(stats[kFieldShareStat + 2]);
    std::vector<SFormationBoardEntry> entries;
    // The entries keep the order of the side's player list, each with its position, rating and
    // best mark.
    for (SEvaluationPlayer const& p : players) entries.push_back({p.playerId, p.position, p.rating, p.best});
    board.Show(summary, &entries, ownSide);
}

}  // namespace

std::u16string RatingText(float rating)
{
    return FieldText(FormatLocalized(kFieldRatingFormat, static_cast<double>(rating)));
}

// ------------------------------------------------------------ crest

// ------------------------------------------------------------ field

CResultEvaluationField::CResultEvaluationField()
{
    RegisterChildCreator(&NewPane<CFormationBoard>, SStaticID {kFieldMyBoard});
    RegisterChildCreator(&NewPane<CFormationBoard>, SStaticID {kFieldTheirBoard});
    RegisterChildCreator(&NewPane<PCrestPlayer>, SStaticID {kFieldBestCrest});
    RegisterChildCreator(&NewPane<PResultClubLeagueTour>, SStaticID {kEvaluationFieldTourChild});
}

int CResultEvaluationField::OnInitialUpdate()
{
    // Mode 1 shows the user's side, 0 the opponents. The button's caption names the side a click
    // leads to, so it starts with the text for theirs.
    m_viewMode = 1;
    if (auto* b = GetChild<CBtnCtrl>(kFieldViewSwitch))
        b->SetText(FieldText(FormatLocalized(kFieldShowTheirsText)), 0);
    // These parts stay hidden until the fellowship points message arrives with a first byte other
    // than 0; OnPacket then shows them.
    if (CPane* info = GetChildByIndex(kFieldRewardInfo))
        for (int i : kFieldInfoHidden)
            if (CPane* c = info->GetChildByIndex(i))
                c->Show(0, 0);
    return CInrCtrl::OnInitialUpdate();
}

void CResultEvaluationField::OnUpdate()
{
    // The two tests exclude each other, so at most one board is visible at a time.
    if (CPane* b = GetChildByIndex(kFieldMyBoard))
        b->Show(m_viewMode == 1 ? 1 : 0, 0);
    if (CPane* b = GetChildByIndex(kFieldTheirBoard))
        b->Show(m_viewMode == 0 ? 1 : 0, 0);

    IResultHost& host = ResultHost();
    // Simulated league and battle matches skip the end-code step and are drawn from the record
    // alone. Any other match needs an engine record that ApplyEndCode accepts; without it the
    // update ends here, with the boards switched but the averages, the best player and the tour
    // layout left as they were.
    const bool leagueOrBattle =
        host.SimulatedLeague() || (host.RoomKind() == kFieldBattleRoomKind && host.RoomMatch());
    if (!leagueOrBattle) {
        Tarn::CParMatch* match = host.Match();
        if (!match)
            return;
        if (!ApplyEndCode(*match, host.UserTeamIndex() == 1, false))
            return;
    }

    auto* average = GetChild<CTxtCtrl>(kFieldAverage);
    CPane* change = GetChildByIndex(kFieldChange);
    if (m_viewMode == 1) {
        if (average)
            average->SetText(RatingText(m_data.average), 1);
        // The change is this match's average less the previous one: 6.8 after 6.5 is a change of
        // 0.3. It belongs to the user's side only, so the opponents' view hides it.
        if (change) {
            change->Show(1, 0);
            if (auto* t = dynamic_cast<CTxtCtrl*>(change))
                t->SetText(AverageChangeText(m_data.average - m_data.previous), 1);
        }
        if (auto* board = GetChild<CFormationBoard>(kFieldMyBoard))
            ShowFieldBoard(*board, m_data.record.teams[0].stats, m_data.mine, true);
    } else {
        if (average)
            average->SetText(RatingText(m_data.opponent), 1);
        if (change)
            change->Show(0, 0);
        if (auto* board = GetChild<CFormationBoard>(kFieldTheirBoard))
            ShowFieldBoard(*board, m_data.record.teams[1].stats, m_data.theirs, false);
    }

    // The best player does not depend on the view. BestPlayer tells through `theirs` which side he
    // is on, and that picks the team id for the crest: record 1 for the opponents, 0 for the
    // user's side.
    bool theirs = false;
    if (SEvaluationPlayer const* best = BestPlayer(m_data, &theirs)) {
        const std::u16string name = FieldText(GetPlayerDisplayName(static_cast<int>(best->playerId)));
        if (auto* t = GetChild<CTxtCtrl>(kFieldBestName)) {
            t->SetText(name, 1);
            t->SetTooltipText(name);
        }
        if (auto* t = GetChild<CTxtCtrl>(kFieldBestRating))
            t->SetText(RatingText(best->rating), 1);
        if (auto* crest = GetChild<PCrestPlayer>(kFieldBestCrest))
            crest->SetPlayer(static_cast<std::int32_t>(m_data.record.teams[theirs ? 1 : 0].teamId),
                             static_cast<std::int32_t>(best->playerId), !theirs);
    }

    // The lines move down once for a club league tour match and back for
    // any other, so redraws and a reused screen do not drift them.
    const bool tour = host.GameType() == kClubLeagueTourGameType;
    if (tour != m_tourShifted) {
        if (CPane* label = GetChildByIndex(kFieldTourLabel))
            label->Show(tour ? 0 : 1, 0);
        // The panes are moved relative to where they stand, which is why the flag must change
        // together with them: a second pass with the same sign would move them twice as far.
        for (int i : {kFieldAverageLabel, kFieldAverage, kFieldChange})
            if (CPane* c = GetChildByIndex(i)) {
                const PANERECT r = c->GetRect();
                c->SetPosition(r.left, r.top + (tour ? kFieldTourShift : -kFieldTourShift), 0);
            }
        m_tourShifted = tour;
    }
}

int CResultEvaluationField::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kFieldRematchButton)) {
        RequestRematch();
        return 1;
    }
    if (!CPaneID::IsDirect(id, kFieldViewSwitch))
        return CInrCtrl::OnChildBtnClicked(id, param);
    // With mode 1 the button offers the opponents' view, with mode 0 the user's own. The redraw
    // comes last, as OnUpdate reads the new mode.
    m_viewMode = m_viewMode == 1 ? 0 : 1;
    if (auto* b = GetChild<CBtnCtrl>(kFieldViewSwitch))
        b->SetText(FieldText(FormatLocalized(m_viewMode == 1 ? kFieldShowTheirsText : kFieldShowMineText)), 0);
    UpdateAll();
    return 1;
}

int CResultEvaluationField::OnPacket(int type, CInPacket& packet)
{
    // The children read the packet through the base call first. The position is put back, so the
    // cases below start at the beginning of the body again.
    const std::uint32_t at = packet.GetReadPos();
    const int r = CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    // None of the reward messages is consumed: the score line, the reward
    // boxes and the screen read them too.
    switch (type) {
    case kResultRewardMessage: OnSettlement(packet); return 0;
    case kResultPlayerBonus:
        // Other values of the first byte leave the event bonus and the star as they were.
        if (packet.ReadU8() == 1) {
            const std::uint32_t bonus = packet.ReadU32(), threshold = packet.ReadU32();
            const bool star = packet.ReadU8() != 0;
            // Stored only after the whole body was read, so a short one that throws cannot leave a
            // new bonus beside an old threshold.
            m_eventBonus = bonus;
            m_eventThreshold = threshold;
            m_star = star;
            // The badge is worked out from stored members here and again in OnSettlement, so the
            // event bonus counts whichever of the two messages comes first.
            ShowLpBadge();
        }
        return 0;
    case kRewardFellowshipPoints:
        if (packet.ReadU8() != 0) {
            // Five values are read past; the next three add up to the points shown, in 64 bits so
            // that the sum cannot overflow. Values of 100, 20 and 5 show 125.
            for (int i = 0; i < 5; ++i)
                packet.ReadU32();
            std::uint64_t points = 0;
            for (int i = 0; i < 3; ++i)
                points += packet.ReadU32();
            if (CPane* info = GetChildByIndex(kFieldRewardInfo)) {
                for (int i : kFieldInfoHidden)
                    if (CPane* c = info->GetChildByIndex(i))
                        c->Show(1, 0);
                if (auto* t = dynamic_cast<CTxtCtrl*>(info->GetChildByIndex(kInfoFellowship)))
                    t->SetText(NumberText(static_cast<std::int64_t>(points)), 1);
            }
        }
        return 0;
    case kRewardHonourLevel: {
        // Levels 1 to 3 pick the texts 0 to 2; for any other level no box appears.
        const std::uint32_t level = packet.ReadU32();
        char16_t const* const texts[] = {kRewardHonour1Text, kRewardHonour2Text, kRewardHonour3Text};
        // Localized, then formatted without arguments: "%%" shows as "%".
        if (level >= 1 && level <= 3)
            ResultHost().ShowBox(FieldText(FormatLocalized(texts[level - 1])), 3);
        return 0;
    }
    case kRewardHonourTournament: ResultHost().ShowBox(Localized(kRewardTournamentText), 3); return 0;
    case kRematchAnswer: {
        // The answer ends the request: with the pending flag cleared a late timeout does nothing,
        // and with the button hidden OnLeaveRequest no longer offers a rematch.
        ResultHost().CloseRematchNotice();
        m_rematchPending = false;
        if (CPane* b = GetChildByIndex(kFieldRematchButton))
            b->Show(0, 0);
        m_rematchVisible = false;
        // The code stands before the text in the body, so it is read first. Only code 0 with a
        // text that is not empty opens a box; every other answer is just logged.
        const int code = packet.ReadU8();
        const std::u16string message = FieldText(packet.ReadString());
        if (code == 0 && !message.empty())
            ResultHost().ShowModeless(message);
        LogInfo("[CResultEvaluationField] rematch answered (214): code %d, %s", code,
                code == 0 && !message.empty() ? platform::Utf16ToUtf8(message).c_str() : "nothing shown");
        return 0;
    }
    default: break;
    }
    if (type != kMatchRecordMessage)
        return r;
    // Replaces the last record whole (a second 328 must not show every
    // player twice); a short body throws and leaves it as it was.
    ReadEvaluationData(packet, m_data);
    UpdateAll();
    // What the page now shows: the score and every rated player, side by
    // side (the user's side first).
    std::string line;
    int side = 0;
    for (auto const* list : {&m_data.mine, &m_data.theirs}) {
        for (SEvaluationPlayer const& e : *list) {
            // The longest prefix, with a ten-digit player id, takes 14 characters, which leaves
            // ample room for the rating; snprintf would cut a longer text and not write past the
            // buffer.
            char one[48];
            std::snprintf(one, sizeof one, " %d/%u=%.1f", side, e.playerId, double(e.rating));
            line += one;
        }
        ++side;
    }
    LogInfo("[CResultEvaluationField] shown: score %d:%d, ratings%s", m_data.record.teams[0].stats[kStatGoals],
            m_data.record.teams[1].stats[kStatGoals], line.c_str());
    return 0;
}

// ------------------------------------------------------------ settlement

void CResultEvaluationField::ShowMark(int child, int state, char16_t const* tip)
{
    // Callers pass state 1 for an item that is in effect and 0 for the mark that tells there is
    // none; the tooltip explains which.
    auto* mark = GetChild<CImgCtrl>(child);
    if (!mark)
        return;
    mark->Show(1, 0);
    mark->SetState(state);
    mark->SetTooltipText(Localized(tip));
}

// The order matters: the settlement is read whole into m_settlement, then the star and the
// breakdown are taken from it, and only then do the badge, the item marks, the rematch button and
// the manager level follow, since they work from these members and from the host.
void CResultEvaluationField::OnSettlement(CInPacket& packet)
{
    IResultHost& host = ResultHost();
    // A short body throws before anything changes.
    ReadRewardSettlement(packet, host.Nation(), m_settlement);
    host.StorePlayerGrowth(m_settlement.growth);
    // Unlike the rematch request, this one names no answer to wait for and no timeout.
    SendPacket(CSendPacket(kRewardRefreshRequest), 0, 0);

    const bool worldCup = host.WorldCupPvE() || host.WorldCupOnline();
    // All marks of an earlier settlement go first. In World Cup play none comes back; otherwise
    // one experience mark is shown below.
    for (int i = kFieldMarkFirst; i <= kFieldExpX3Mark; ++i)
        if (CPane* c = GetChildByIndex(i))
            c->Show(0, 0);
    if (!worldCup) {
        // One manager item decides the mark. Without an experience item the mark appears in state
        // 0, and the nation decides which pane carries it: the double mark for Korea, the triple
        // one elsewhere.
        if (m_settlement.managerItem == kRewardExpX3Item)
            ShowMark(kFieldExpX3Mark, 1, kRewardExpX3Tip);
        else if (m_settlement.managerItem == kRewardExpX2Item)
            ShowMark(kFieldExpX2Mark, 1, kRewardExpX2Tip);
        else
            ShowMark(host.Nation() == kRewardKorea ? kFieldExpX2Mark : kFieldExpX3Mark, 0, kRewardNoExpItemTip);
    }
    // Replaces a star that a player bonus message set earlier, and must precede ShowLpBadge, which
    // reads it.
    m_star = m_settlement.star;
    host.SetOwnStarFlag(m_star);

    SRewardMatch match;
    match.korea = host.Nation() == kRewardKorea;
    match.battle = host.RoomKind() == kFieldBattleRoomKind && host.RoomMatch();
    match.worldTour = m_settlement.worldTour;
    // Only the indices 0 to 7 count as a fellowship match; a negative or larger one does not.
    match.fellowship = host.FellowshipIndex() >= 0 && host.FellowshipIndex() <= 7;
    match.roomMatch = host.RoomMatch();
    // Kept as a member: its text becomes the tooltip, and its LP and experience are the numbers
    // shown on the reward line.
    m_breakdown = BuildRewardBreakdown(m_settlement, match);
    if (CPane* info = GetChildByIndex(kFieldRewardInfo)) {
        info->SetTooltipText(Localized(kRewardTooltipTitle));
        info->SetTooltipDesc(m_breakdown.text);
        if (auto* t = dynamic_cast<CTxtCtrl*>(info->GetChildByIndex(kInfoLp)))
            t->SetNumberGrouped(static_cast<int>(m_breakdown.lp));
        if (auto* t = dynamic_cast<CTxtCtrl*>(info->GetChildByIndex(kInfoExperience)))
            t->SetText(NumberText(m_breakdown.experience), 1);
    }
    ShowLpBadge();
    ShowItemMarks();
    DecideRematchButton();

    // The score text belongs to the score header, a sibling pane, so the way there goes through
    // the parent page. Each step is checked, and a page without a header is simply left alone.
    if (m_settlement.clearScore)
        if (CPane* page = GetParent())
            if (CPane* score = page->GetChildByIndex(kEvaluationScoreChild))
                if (auto* t = dynamic_cast<CTxtCtrl*>(score->GetChildByIndex(kScoreText)))
                    t->SetText(u"", 1);
    ShowManagerLevel();
    LogInfo("[CResultEvaluationField] reward: experience %lld, LP %lld", static_cast<long long>(m_breakdown.experience),
            static_cast<long long>(m_breakdown.lp));
}

// Shows at most one LP mark. The items are tried from the strongest down and the first one owned
// ends the search: with both the triple and the 1.5 item only the triple mark appears.
void CResultEvaluationField::ShowItemMarks()
{
    IResultHost& host = ResultHost();
    for (int i = kFieldLpX15Mark; i <= kFieldLpX3Mark; ++i)
        if (CPane* c = GetChildByIndex(i))
            c->Show(0, 0);
    if (host.WorldCupPvE() || host.WorldCupOnline())
        return;
    // In a simulated league owned items are passed over, so the result is the same as for a user
    // who has none.
    const bool league = host.SimulatedLeague();
    struct Item {
        std::uint32_t code;
        int child;
        char16_t const* tip;
    };
    for (Item item : {Item {kRewardLpX3Item, kFieldLpX3Mark, kRewardLpX3Tip}, Item {kRewardLpX2Item, kFieldLpX2Mark, kRewardLpX2Tip},
                      Item {kRewardLpX15Item, kFieldLpX15Mark, kRewardLpX15Tip}})
        if (!league && host.OwnsUsableItem(item.code)) {
            ShowMark(item.child, 1, item.tip);
            return;
        }
    // The mark for no item is shown outside Korea only; there the three panes stay hidden.
    if (host.Nation() != kRewardKorea)
        ShowMark(kFieldLpX3Mark, 0, kRewardNoLpItemTip);
}

void CResultEvaluationField::ShowLpBadge()
{
    IResultHost& host = ResultHost();
    SRewardBadgeInput in;
    // World Cup and simulated league matches are flagged here, and RewardLpBadge decides what that
    // means for the badge.
    in.excluded = host.WorldCupPvE() || host.WorldCupOnline() || host.SimulatedLeague();
    in.star = m_star;
    in.basePay = m_settlement.block[kRewardBasePay];
    in.pcRoomBonus = host.PcRoomLpBonus();
    in.freeFourth = host.LeagueFreeNumber(kRewardEventFreeKey, 3);
    in.eventThreshold = m_eventThreshold;
    in.eventBonus = m_eventBonus;
    // The booster counts only together with a PC room bonus above 0; without one the host is not
    // even asked.
    in.booster = in.pcRoomBonus > 0 && host.PcRoomBooster();
    const SRewardBadge badge = RewardLpBadge(in);
    CPane* info = GetChildByIndex(kFieldRewardInfo);
    // A badge child of 0 stands for no badge, so neither a picture nor a pane is touched then.
    CPane* pane = info && badge.child ? info->GetChildByIndex(badge.child) : nullptr;
    if (!pane)
        return;
    // The percentage is formatted into the picture's name, so each value shows its own image; the
    // booster pane uses another name pattern than the plain one.
    m_lpBadgeImage =
        FieldText(FormatLocalized(badge.child == kInfoBoosterLpBadge ? kRewardBoosterLpBadge : kRewardPcLpBadge, badge.percent));
    pane->SetBkImage(m_lpBadgeImage, 0, 0);
    pane->Show(1, 0);
}

void CResultEvaluationField::ShowManagerLevel()
{
    IResultHost& host = ResultHost();
    std::int32_t old = 0;
    // Without a manager record there is no old experience to compare with, and the level bar is
    // left alone.
    if (!host.ManagerRecordExperience(old))
        return;
    const std::int32_t now = m_settlement.block[kRewardNewExperience];
    // The host's record takes the new total at once, while `old` keeps the earlier one for the
    // level step. A later settlement therefore starts from this total.
    host.SetManagerRecordExperience(now);
    const SRewardLevel step = RewardLevelStep(
        old, now, [&](std::int32_t e) { return host.ManagerLevelOf(e); },
        [&](int level) { return host.ManagerLevelThreshold(level); });
    // A percentage of -1 tells the bar that there is none to show.
    host.ShowBarLevel(step.level, LobbyHost().ManagerName(), step.showPercent ? step.percent : -1);
}

// ------------------------------------------------------------ rematch

void CResultEvaluationField::DecideRematchButton()
{
    IResultHost& host = ResultHost();
    CPane* button = GetChildByIndex(kFieldRematchButton);
    if (!button)
        return;
    // For simulated league and battle matches the button keeps the visibility it has; only the
    // flag at the end is brought up to date.
    if (!host.SimulatedLeague() && !(host.RoomKind() == kFieldBattleRoomKind && host.RoomMatch())) {
        // Starts at 0, the value that allows a rematch, and the host overwrites it when it has an
        // end code to give.
        int endCode = 0;
        host.MatchEndCode(endCode);
        CPane* page = GetParent();
        // A missing page or score header counts as not lost, so the button is hidden.
        auto* score = page ? dynamic_cast<CResultEvaluationScore*>(page->GetChildByIndex(kEvaluationScoreChild)) : nullptr;
        // A rematch is offered only after a lost world tour match of any kind other than 0 that
        // finished with end code 0.
        button->Show(host.WorldTourKind() != 0 && score && score->Lost() && endCode == 0 ? 1 : 0, 0);
        LogInfo("[CResultEvaluationField] rematch button %s (world tour %d, lost %d, end code %d)",
                button->IsVisible() ? "shown" : "hidden", host.WorldTourKind(), score && score->Lost() ? 1 : 0, endCode);
    }
    // Read back from the pane, so it also holds in the cases that did not touch the button.
    // OnLeaveRequest relies on it.
    m_rematchVisible = button->IsVisible();
}

void CResultEvaluationField::RequestRematch()
{
    // One request at a time: further clicks do nothing until the answer or the timeout clears the
    // flag.
    if (m_rematchPending)
        return;
    // Naming the awaited answer and a time limit is what brings OnReplyTimeout into play when no
    // answer comes.
    SendPacket(CSendPacket(kRematchRequest), kRematchAnswer, kRematchTimeoutMs);
    ResultHost().ShowRematchNotice(Localized(kRematchPendingText));
    m_rematchPending = true;
    LogInfo("[CResultEvaluationField] rematch asked (217)");
}

// The opponent never answered: the request is over, the button asks again
// and leaving no longer warns of a pending answer.
void CResultEvaluationField::OnReplyTimeout(int replyId)
{
    // Timeouts of other replies are not meant for this page, and one that comes after the answer
    // finds the flag already cleared.
    if (replyId != kRematchAnswer || !m_rematchPending)
        return;
    ResultHost().CloseRematchNotice();
    m_rematchPending = false;
    if (CPane* b = GetChildByIndex(kFieldRematchButton))
        b->Show(1, 0);
    m_rematchVisible = true;
}

// A result of 0 lets the user leave, 1 keeps the screen open. Only world tour kind 1 asks
// anything, although the button itself appears for other kinds too.
int CResultEvaluationField::OnLeaveRequest()
{
    IResultHost& host = ResultHost();
    if (host.WorldTourKind() != 1)
        return 0;
    // While an answer is awaited the user must confirm leaving: yes gives 0, no gives 1 and the
    // wait goes on.
    if (m_rematchPending)
        return host.Ask(Localized(kRematchWaitingText)) ? 0 : 1;
    if (!m_rematchVisible)
        return 0;
    const std::uint32_t me = LobbyHost().MyUserNumber();
    // The silence is kept with a user number, so it holds only for the user who asked for it.
    if (host.RematchSilencedUser() == me)
        return 0;
    bool checked = false;
    const bool ask = host.AskRematch(Localized(kRematchQuestion), Localized(kRematchCheckText), checked);
    // The check box counts whatever the answer was: someone who declines and ticks it is not asked
    // again either.
    if (checked)
        host.SilenceRematch(me);
    if (!ask)
        return 0;
    // Agreeing sends the same request as the button and keeps the screen open, so that the answer
    // can still arrive here.
    RequestRematch();
    return 1;
}
