// The board game panels, the starter list and the battle screen's break
// handling.
#include "client/screens/league/battleboardgame.h"

#include "client/bridge/battlecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/net/packet.h"
#include "client/screens/league/battlegamepanels.h"
#include "client/screens/league/battlepanes.h"
#include "client/screens/league/battletext.h"

// ---- starter rows

int PBattlePlayerStartingListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A call with an id is left to the base class; the row's own data arrives with a null id.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The cast from the integer is unchecked, so param must really hold a CTRLDATA pointer or 0.
    // The dynamic_cast then sorts out null and other data types, which go to the base class.
    auto* row = dynamic_cast<InstantBattleGamePlayer*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    m_row = *row;
    // A row with player id 0 counts as handled, but nothing is drawn for it.
    if (row->player.PlayerId == 0)
        return 1;
    ShowBattlePlayerRow(this, row->player, EBattleRowKind::Starter);
    // The boost badge of the row's side.
    CPane* badge = GetChildByIndex(row->side == 0 ? 16 : 15);
    // Both badges go dark first, so a row filled again does not keep a badge from its earlier
    // data. Only the one for the row's side comes back, and only for a count above 0.
    BattleShow(GetChildByIndex(15), false);
    BattleShow(GetChildByIndex(16), false);
    if (row->boostCount > 0) {
        BattleSetText(badge, BattleText(u"+%d", row->boostCount));
        BattleShow(badge, true);
    }
    // The boosted player's group marker lights for two seconds.
    m_lit = -1;
    if (row->boosted) {
        m_lit = BattlePositionGroup(row->player.PositionCode);
        if (auto* marker = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(m_lit)))
            marker->SetBtnState(BTN_STATE_CHECKED);
        // Stopped and started again, so a second boost gets the full flash time instead of what
        // was left of the first.
        KillTimer(kTimerFlash);
        SetTimer(kTimerFlash, kFlashMs, 0);
    }
    return 1;
}

void PBattlePlayerStartingListItem::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kTimerFlash) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    // Makes the timer run once; the marker goes back to normal a single time per boost.
    KillTimer(kTimerFlash);
    if (auto* marker = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(m_lit)))
        marker->SetBtnState(BTN_STATE_NORMAL);
    m_lit = -1;
}

PBattlePlayerStartingList::PBattlePlayerStartingList()
{
    // Eleven rows with ids 0 to 10, one for each starter.
    for (int r = 0; r < 11; ++r) RegisterChildCreator(&NewPane<PBattlePlayerStartingListItem>, SStaticID {r});
}

PBattlePlayerStarting::PBattlePlayerStarting()
{
    RegisterChildCreator(&NewPane<PBattlePlayerStartingList>, SStaticID {5});
}

// Rebuilds the whole list from the side's current team. `boosted` chooses the rows whose marker
// flashes, `counts` the numbers on the badges; a null `counts` sets no numbers, as at the start of
// a board. Without a team or a list pane the old rows stay.
void PBattlePlayerStarting::Fill(int side, std::set<std::uint32_t> const& boosted,
                                 std::map<std::uint32_t, std::int32_t> const* counts)
{
    INSTANTTEAM* team = BattleSideTeamOf(side);
    PBattlePlayerStartingList* list = List();
    if (!team || !list)
        return;
    list->Items().RemoveAll();
    ForEachBattlePlayer(*team, [&](INSTANTPLAYER& p) {
        // Each row gets its own object holding a copy of the player, so later changes to the team
        // show only after another Fill.
        ZRef<InstantBattleGamePlayer> row = new InstantBattleGamePlayer();
        row->player = p;
        row->boosted = boosted.count(p.PlayerId) ? 1 : 0;
        if (counts) {
            auto it = counts->find(p.PlayerId);
            // A player without an entry has had no boost, and 0 keeps the badge hidden.
            row->boostCount = it == counts->end() ? 0 : it->second;
        }
        row->side = static_cast<std::uint32_t>(side);
        list->Items().Add(row);
    });
    // Once, after all rows are in, so the panes do not draw a half-filled list.
    list->RefreshItems(1);
}

// ---- key guide store

namespace {

// The fallback store: the count lives in memory and starts again at 0 with each run of the
// program.
std::int32_t g_keyGuideCounter = 0;
SBattleKeyGuideStore g_keyGuide {[] { return g_keyGuideCounter; }, [](std::int32_t v) { g_keyGuideCounter = v; }};

}  // namespace

// Both functions are needed. If either is empty the pair is replaced by the in-memory store, so
// g_keyGuide can be called at any time without a test.
void SetBattleKeyGuideStore(SBattleKeyGuideStore store)
{
    if (store.read && store.write)
        g_keyGuide = std::move(store);
    else
        g_keyGuide = {[] { return g_keyGuideCounter; }, [](std::int32_t v) { g_keyGuideCounter = v; }};
}

// ---- board game

PBattleBoardGame::PBattleBoardGame()
{
    // The ids matter: the other methods look the puzzle up as child 3.
    RegisterChildCreator(&NewPane<PBattlePlayerStarting>, SStaticID {2});
    RegisterChildCreator(&NewPane<PBattleBoardPuzzle>, SStaticID {3});
    RegisterChildCreator(&NewPane<PBattleBoardCombo>, SStaticID {4});
    RegisterChildCreator(&NewPane<PBattleKeyGuide>, SStaticID {5});
}

PBattleBoardPuzzle* PBattleBoardGame::Puzzle()
{
    // The board closes itself on a bad board or a missing picture; from
    // then on the panel treats it as gone.
    auto* p = GetChild<PBattleBoardPuzzle>(3);
    return p && p->IsOpen() ? p : nullptr;
}

int PBattleBoardGame::OnInitialUpdate()
{
    m_lastCombo = 0;
    m_counts.clear();
    if (CPane* popup = ComboPopup()) {
        popup->Show(0, 0);
        if (CPane* puzzle = GetChildByIndex(3)) {
            const PANERECT r = puzzle->GetRect();
            int x, y;
            popup->GetPosition(x, y);
            // The popup's resting place is a quarter of the puzzle's width left of its edge. With
            // a puzzle from 100 to 500 that is x = 0; ShowCombo later glides it to 200 and the
            // timer to 400. The height stays as laid out.
            m_comboX = r.left - (r.right - r.left) / 4;
            m_comboY = y;
            popup->SetPosition(m_comboX, m_comboY, 0);
        }
    }
    if (CPane* guide = KeyGuide())
        guide->Show(0, 0);
    return CInrCtrl::OnInitialUpdate();
}

bool PBattleBoardGame::StartBoard(int side, BattleCells const& cells)
{
    // Any side other than 1 counts as 0, the player's own. It is set before the board starts
    // because the OnBoard callbacks decide by it whether to report and send.
    m_side = side == 1 ? 1 : 0;
    BattleSetText(GetChildByIndex(1), ToU16String(CBattleGameContext::GetInstance()->sideNames[m_side]));
    // Boosts belong to one board, so the starter list is filled afresh without marks or numbers.
    m_boosted.clear();
    m_counts.clear();
    if (PBattlePlayerStarting* s = Starting()) {
        s->Fill(m_side, {}, nullptr);
        s->Enable(0);
    }
    PBattleBoardPuzzle* puzzle = Puzzle();
    if (!puzzle)
        return false;
    // The owner goes in before the start, so that the puzzle already has a panel to report to.
    puzzle->SetOwner(this);
    if (!puzzle->StartBoard(m_side, cells))
        return false;
    if (m_side == 0) {
        // Only the own board shows the key guide. The counter is written back only when
        // TakeKeyGuideShow grants a show; a refusal leaves the store untouched.
        std::int32_t counter = g_keyGuide.read();
        if (TakeKeyGuideShow(counter)) {
            g_keyGuide.write(counter);
            if (auto* guide = dynamic_cast<PBattleKeyGuide*>(KeyGuide()))
                guide->ShowFor(kKeyGuideMs);
        }
    }
    return true;
}

void PBattleBoardGame::ShowCombo(int n)
{
    // Numbers outside 1 to 9 are ignored entirely and leave the last combo as it was.
    if (n < 1 || n > 9)
        return;
    if (auto* combo = dynamic_cast<PBattleBoardCombo*>(ComboPopup()))
        combo->SetCombo(n);
    // A combo of 1 sets the popup's number but neither slides it in nor is remembered, so the
    // break after it is reported with combo 0.
    if (n <= 1)
        return;
    // Remembered before the panes are looked up, so the combo still counts when there is nothing
    // to show it on.
    m_lastCombo = n;
    CPane* popup = ComboPopup();
    CPane* puzzle = GetChildByIndex(3);
    if (!popup || !puzzle)
        return;
    const PANERECT r = puzzle->GetRect();
    popup->Show(1, 0);
    popup->GlideTo(r.left + (r.right - r.left) / 4, m_comboY, 200);
    // A new combo may come while the last popup is still on its way. Both timers are stopped, or
    // the old hide would cut the new popup short.
    KillTimer(kTimerSlideOut);
    KillTimer(kTimerHideCombo);
    SetTimer(kTimerSlideOut, 300, 0);
}

// Second and third stage of the combo popup: the first timer sends it on to the right and starts
// the second, which hides it. Each timer is killed as it fires, so a stage runs once per combo.
void PBattleBoardGame::OnTimer(std::int32_t id, std::uint32_t value)
{
    CPane* popup = ComboPopup();
    CPane* puzzle = GetChildByIndex(3);
    if (id == kTimerSlideOut) {
        KillTimer(id);
        if (popup && puzzle) {
            const PANERECT r = puzzle->GetRect();
            popup->GlideTo(r.right - (r.right - r.left) / 4, m_comboY, 200);
        }
        SetTimer(kTimerHideCombo, 300, 0);
        return;
    }
    if (id == kTimerHideCombo) {
        KillTimer(id);
        if (popup) {
            popup->Show(0, 0);
            // Put back at its resting place while hidden, so the next combo slides in from the
            // left again.
            popup->SetPosition(m_comboX, m_comboY, 0);
        }
        return;
    }
    CInrCtrl::OnTimer(id, value);
}

void PBattleBoardGame::Reward(int kind, int side)
{
    INSTANTTEAM* team = BattleSideTeamOf(side);
    if (!team)
        return;
    SBattleBoosts boosts;
    // Starts from the counts so far, so that repeated rewards add to them and the badges show the
    // running total.
    boosts.counts = m_counts;
    SBattleSpecialDraw special;
    ApplyBattleReward(*team, kind, side == 0, boosts, &special);
    if (kind == 6) {
        // A negative x means that no cell was drawn for the special block. Kind 6 leaves the
        // boosts and the starter list alone.
        if (PBattleBoardPuzzle* p = Puzzle(); p && special.x >= 0)
            p->PlaceSpecial(special.x, special.y, special.target);
        return;
    }
    // The reward has already been applied by now; the test only keeps kinds other than 0 to 5 from
    // redrawing the starters.
    if (kind < 0 || kind > 5)
        return;
    // The marks are only those of this reward, so earlier players do not flash again, while the
    // counts carry on.
    m_boosted = boosts.boosted;
    m_counts = boosts.counts;
    if (PBattlePlayerStarting* s = Starting())
        s->Fill(side, m_boosted, &m_counts);
}

void PBattleBoardGame::EndGame()
{
    if (PBattleBoardPuzzle* p = Puzzle())
        p->EndGame();
}

int PBattleBoardGame::ShowHint()
{
    PBattleBoardPuzzle* p = Puzzle();
    // 0 also when the board is gone.
    return p ? p->ShowHint() : 0;
}

// Reading clears the value, so a combo is credited to one break only. After a combo of 3 the next
// call gives 3 and the one after it 0, unless ShowCombo has stored another.
int PBattleBoardGame::TakeLastCombo()
{
    const int c = m_lastCombo;
    m_lastCombo = 0;
    return c;
}

void PBattleBoardGame::OnBoardBreak(PBattleBoardPuzzle*, std::vector<SBrokenCell> const& cells)
{
    // Breaks on the opponent's panel stop here; only those of side 0 reach the screen.
    if (m_screen && m_side == 0)
        m_screen->OnBoardGameBreak(this, cells);
}

void PBattleBoardGame::OnBoardCombo(PBattleBoardPuzzle*, int combo) { ShowCombo(combo); }

void PBattleBoardGame::OnBoardRefill(PBattleBoardPuzzle*, BattleCells const& cells, BattleCells const& snapshot)
{
    // Only the own board is sent; a refill on the opponent's panel must not go out as the
    // player's.
    if (m_side != 0)
        return;
    const std::vector<std::uint8_t> body = RefillBody(cells, snapshot);
    CSendPacket p(kBoardRefillMessage);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    SendPacket(p, 0, 0);
}

void PBattleBoardGame::OnBoardEnd(PBattleBoardPuzzle*)
{
    INSTANTTEAM* team = BattleSideTeamOf(0);
    if (!team)
        return;
    CSendPacket p(kBoardEndMessage);
    team->Write(p);
    SendPacket(p, 0, 0);
}

std::int32_t PBattleBoardGame::BattlePoints() { return CBattleGameContext::GetInstance()->battleValue; }

// ---- breaks

std::vector<std::uint8_t> ReportOwnBreak(SBattleBoardPanels const& panels, std::vector<SBrokenCell> const& cells)
{
    // Taken once per break, before the loop, because both the message and the gauge below need the
    // same value and a second call would give 0.
    const std::uint32_t combo = panels.own ? static_cast<std::uint32_t>(panels.own->TakeLastCombo()) : 0u;
    std::vector<std::uint8_t> body = BreakBody(combo, cells);
    for (SBrokenCell const& c : cells) {
        // Blocks are counted one at a time, and only a result of 1 earns a reward, so one break
        // may bring several rewards or none. Without the info panel none are given.
        if (!panels.info || panels.info->AddBlock(0, c.kind) != 1)
            continue;
        if (panels.own)
            panels.own->Reward(c.kind, 0);
        if (panels.team) {
            // Refreshed after each reward, since Reward works on the team these panes show.
            panels.team->RefreshFormations(0);
            panels.team->RefreshAttributes(0);
        }
    }
    // Once per break and for all its cells, whether or not they earned a reward: combo 3 with 5
    // cells adds 20.
    if (panels.team)
        panels.team->AddGauge(0, BreakStarPoints(combo, static_cast<std::uint32_t>(cells.size())), 0);
    return body;
}

void ApplyOpponentBreak(SBattleBoardPanels const& panels, SOpponentBreak const& b)
{
    for (SBrokenCell const& c : b.cells) {
        // The same counting as for the own side, but on side 1.
        if (!panels.info || panels.info->AddBlock(1, c.kind) != 1)
            continue;
        if (panels.opponent)
            panels.opponent->Reward(c.kind, 1);
        if (panels.team)
            panels.team->RefreshAttributes(1);
    }
    // Uses the cells that were kept, not the count in the message. If 2 of 5 cells passed the
    // reader with combo 3, the gauge gets 4 * 2 = 8.
    if (panels.team)
        panels.team->AddGauge(1, BreakStarPoints(b.combo, static_cast<std::uint32_t>(b.cells.size())), 0);
    if (panels.opponent) {
        // 0 means no combo. ShowCombo drops numbers it cannot show, so a huge value from the wire
        // does nothing there.
        if (b.combo != 0)
            panels.opponent->ShowCombo(static_cast<int>(b.combo));
        if (PBattleBoardPuzzle* p = panels.opponent->Puzzle())
            p->ShowStars(b.cells);
    }
}
