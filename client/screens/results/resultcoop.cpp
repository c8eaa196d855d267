// The co-op result pane: the run's schedule rows and the room's users.
#include "client/screens/results/resultcoop.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/soundman.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/names.h"
#include "client/net/packet.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/rooms/roompanels.h"
#include "client/screens/results/resultevaluation.h"
#include "client/screens/results/resultmain.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace {

// Entry results: won, lost (either), not played yet.
constexpr std::uint8_t kCoopWon = 0, kCoopNotPlayed = 3;
// Row x of each match count (3 to 5) and of the arrows between them.
constexpr int kCoopRowX[3][5] = {{67, 217, 367}, {22, 152, 282, 412}, {0, 110, 220, 330, 440}};
// The first index is the match count less 3, the second the gap after a match. A schedule of n
// matches has n - 1 gaps, so the zeros filling the shorter rows are not read. With 3 matches the
// first arrow, at 177, lies between the rows at 67 and 217.
constexpr int kCoopArrowX[3][4] = {{177, 327}, {122, 252, 382}, {90, 200, 310, 420}};
constexpr int kCoopArrowY = 32;

std::u16string CoopText(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// Equality here decides whether the schedule is redrawn and whether its animations play. It looks
// at the entries alone, so the block's current index takes no part.
bool SameCoopEntry(SCoopInfo::Entry const& a, SCoopInfo::Entry const& b)
{
    return a.teamId == b.teamId && std::equal(std::begin(a.values), std::end(a.values), std::begin(b.values)) &&
           a.flag == b.flag;
}

void PlaceCoopPane(CPane* p, int x, int y)
{
    if (p)
        p->SetPosition(x, y, 1);
}

}  // namespace

// The entries are walked in play order, because what an unplayed match shows depends on whether an
// earlier one was lost. A count outside 3 to 5 gives no rows, since the position tables have no
// line for it.
std::vector<SCoopSchedule> CoopScheduleRows(SCoopInfo const& info, bool changed)
{
    std::vector<SCoopSchedule> rows;
    const std::size_t n = info.entries.size();
    if (n < 3 || n > 5)
        return rows;
    bool alive = true;
    for (std::size_t k = 0; k < n; ++k) {
        SCoopInfo::Entry const& e = info.entries[k];
        SCoopSchedule r;
        r.icon = static_cast<std::int32_t>(e.teamId);
        // Each side's score is the sum of two stored values: 0 and 2 for the first side, 1 and 3
        // for the second. Values 1, 0, 2, 1 show as 3:1.
        r.score1 = static_cast<std::int32_t>(e.values[0] + e.values[2]);
        r.score2 = static_cast<std::int32_t>(e.values[1] + e.values[3]);
        r.flag = changed ? 1 : 0;
        // The status is also the state image's number: 0 won, 1 next, 2 later, 3 lost or drawn, 4
        // out. Flags 0, 3, 3 with current 1 give 0, 1, 2; flags 0, 1, 3 give 0, 3, 4, as the lost
        // match puts the rest out.
        if (e.flag == kCoopWon) {
            r.status = 0;
        } else if (e.flag == 1 || e.flag == 2) {
            r.status = 3;
            alive = false;
        } else if (e.flag == kCoopNotPlayed) {
            r.status = !alive ? 4 : k == info.current ? 1 : 2;
        } else {
            // An unknown result shows as out but leaves `alive` as it is, so it does not end the
            // run for the rows after it.
            r.status = 4;
        }
        rows.push_back(r);
    }
    return rows;
}

std::u16string CoopRowText(SCoopSchedule const& row)
{
    switch (row.status) {
    case 0: return CoopText(FormatLocalized(kCoopWinText, row.score1, row.score2));
    case 1: return CoopText(FormatLocalized(kCoopNextText));
    case 3:
        // Status 3 covers both ways of not winning, and only the scores tell them apart: 2:2 reads
        // as a draw, 1:2 as a loss.
        return CoopText(FormatLocalized(row.score1 == row.score2 ? kCoopDrawText : kCoopLoseText, row.score1, row.score2));
    default: return {};
    }
}

// ------------------------------------------------------------ rows

int PCoopScheduleListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the data is meant for this row itself; data for one of its children goes on
    // to the base class.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The integer is first read back as the base type CTRLDATA, so that dynamic_cast can check the
    // record's real type. Another kind of record, or null, is left to the base class.
    auto* row = dynamic_cast<SCoopSchedule*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    Fill(*row);
    return 1;
}

// `row.icon` holds the entry's team id and serves for both the crest and the name. A team without
// a name gives empty text.
void PCoopScheduleListItem::ShowOpponent(SCoopSchedule const& row)
{
    if (CPane* crest = GetChildByIndex(1)) {
        crest->Show(1, 0);
        SetTeamCrest(dynamic_cast<CImgCtrl*>(crest), row.icon, 1);
    }
    const std::u16string name = CoopText(GetTeamNameOrCustom(row.icon, u""));
    SetPaneText(GetChildByIndex(2), name);
    if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(2)))
        t->SetTooltipText(name);
}

namespace {

// Undoes ShowOpponent. The tooltip is cleared with the name, or hovering over a reused row would
// still tell the opponent it showed before.
void HideOpponent(CPane* row)
{
    if (CPane* crest = row->GetChildByIndex(1))
        crest->Show(0, 0);
    SetPaneText(row->GetChildByIndex(2), u"");
    if (auto* t = dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(2)))
        t->SetTooltipText(u"");
}

// Shows an animation image and plays its frames with its effect; the
// number of frames it has.
int PlayCoopAnimation(CPane* row, int child, int sound)
{
    // The effect plays even when the row has no image for the animation. The result is then 0,
    // which a caller that times the animation has to allow for.
    if (CSoundMan* s = CSoundMan::Published())
        s->PlayEffect(sound);
    auto* image = dynamic_cast<CImgCtrl*>(row->GetChildByIndex(child));
    if (!image)
        return 0;
    image->Show(1, 0);
    image->PlayFrames();
    return image->FrameCount();
}

}  // namespace

void PCoopScheduleListItem::Fill(SCoopSchedule const& row)
{
    // Kept for OnTimer, which shows the opponent from this copy once the animation is over.
    m_row = row;
    auto* state = dynamic_cast<CImgCtrl*>(GetChildByIndex(0));
    if (state) {
        state->SetState(row.status);
        state->Show(1, 0);
    }
    // A row is filled again and again, so the next mark and both animations of the last fill are
    // hidden before the new status shows what it needs.
    for (int i : {3, 4, 5})
        if (CPane* p = GetChildByIndex(i))
            p->Show(0, 0);
    // An animation timer still running from the last fill would otherwise show the opponent and
    // the next mark on a row that may now have another status.
    KillTimer(kCoopNextAnimTimer);
    SetPaneText(GetChildByIndex(6), CoopRowText(row));
    if (row.status == 1 && row.flag) {
        // The run moved on to this match: its animation first, the
        // opponent and the mark when it ends.
        if (state)
            state->Show(0, 0);
        const int frames = PlayCoopAnimation(this, 4, kCoopNextSound);
        SetPaneText(GetChildByIndex(6), u"");
        HideOpponent(this);
        // The timer stands for the end of the animation: 30 frames take 390 ms. At least one frame
        // is counted, so a row without the image still gets its opponent after 13 ms.
        SetTimer(kCoopNextAnimTimer, std::max(frames, 1) * kCoopNextAnimFrameMs, 0);
        return;
    }
    // The out animation needs no timer, since an out row has no opponent to show afterwards. The
    // state image stays hidden and the animation takes its place.
    if (row.status == 4 && row.flag) {
        if (state)
            state->Show(0, 0);
        PlayCoopAnimation(this, 5, kCoopOutSound);
    }
    // Later and out rows keep their opponent hidden; played rows and the next match show it.
    if (row.status == 0 || row.status == 1 || row.status == 3)
        ShowOpponent(row);
    else
        HideOpponent(this);
    // Reached for the next match only when it is drawn without its animation, since the animated
    // case has returned above.
    if (row.status == 1)
        if (CPane* next = GetChildByIndex(3))
            next->Show(1, 0);
}

void PCoopScheduleListItem::OnTimer(std::int32_t id, std::uint32_t value)
{
    CInrCtrl::OnTimer(id, value);
    if (id != kCoopNextAnimTimer)
        return;
    // Stopped before anything is shown, so the end of the animation is handled once for each
    // start.
    KillTimer(kCoopNextAnimTimer);
    if (CPane* state = GetChildByIndex(0))
        state->Show(1, 0);
    ShowOpponent(m_row);
    SetPaneText(GetChildByIndex(6), CoopRowText(m_row));
    if (CPane* next = GetChildByIndex(3))
        next->Show(1, 0);
}

PCoopScheduleList::PCoopScheduleList()
{
    // The row panes get the ids 0 to 4, the numbers by which the schedule looks them up to place
    // them.
    for (int r = 0; r < kCoopScheduleRows; ++r)
        RegisterChildCreator(&NewPane<PCoopScheduleListItem>, SStaticID {r});
}

// Leaving early skips the base binding, and with it the Fill that would start the animation anew.
// An equal record is not enough: the row must also be in m_filled, so a row that was bound empty
// in between is filled again.
void PCoopScheduleList::BindRow(int item, CPane* row)
{
    const bool filled = std::find(m_filled.begin(), m_filled.end(), row) != m_filled.end();
    SCoopSchedule const* own = GetItemData<SCoopSchedule>(row);
    if (filled && own && SameRecord(*own, *Items()[item]))
        return;
    if (!filled)
        m_filled.push_back(row);
    TSelCtrl<SCoopSchedule>::BindRow(item, row);
}

// Forgetting the row makes the next BindRow fill it, whatever record it showed before.
void PCoopScheduleList::BindEmpty(CPane* row)
{
    m_filled.erase(std::remove(m_filled.begin(), m_filled.end(), row), m_filled.end());
    TSelCtrl<SCoopSchedule>::BindEmpty(row);
}

// ------------------------------------------------------------ schedule

PResultCoopSchedule::PResultCoopSchedule()
{
    RegisterChildCreator(&NewPane<PCoopScheduleList>, SStaticID {0});
}

bool PResultCoopSchedule::Refresh()
{
    SCoopInfo const& info = CGameContext::GetInstance()->coopInfo;
    // Only the entries are compared. A block whose current index alone moved counts as the same
    // and is not redrawn.
    bool same = info.entries.size() == m_drawn.size();
    for (std::size_t k = 0; same && k < m_drawn.size(); ++k)
        same = SameCoopEntry(info.entries[k], m_drawn[k]);
    // An empty schedule is not taken as drawn, so while the stored block has no entries each call
    // goes through the redraw.
    if (m_drawnOnce && !m_drawn.empty() && same)
        return false;
    // Must be worked out before m_drawn takes the new entries. The first drawing and one with
    // another match count are not changes, so they appear without animation. When a schedule of 4
    // comes again with its first match won, every row is marked, and the row that is now next
    // plays its animation.
    const bool changed = !m_drawn.empty() && info.entries.size() == m_drawn.size();
    m_drawn = info.entries;
    m_drawnOnce = true;
    // All four arrows start hidden and in state 0; the loop below shows only those that the new
    // schedule needs.
    for (int a = 1; a <= 4; ++a)
        if (auto* arrow = dynamic_cast<CImgCtrl*>(GetChildByIndex(a))) {
            arrow->Show(0, 0);
            arrow->SetState(0);
        }
    auto* list = dynamic_cast<PCoopScheduleList*>(GetChildByIndex(0));
    if (!list)
        return true;
    list->Items().RemoveAll();
    // Drawn only for a co-op game whose instance game plays as many matches
    // as the schedule holds.
    CGameContext const& ctx = *CGameContext::GetInstance();
    SCoopInstanceGame const* game =
        ctx.IsCoopMatch() ? FindCoopRunGame(ctx, COBPermanentData::Published()) : nullptr;
    const std::vector<SCoopSchedule> rows = game && game->matchCount == info.entries.size()
                                                ? CoopScheduleRows(info, changed)
                                                : std::vector<SCoopSchedule>();
    // Either 0 or 3 to 5, as CoopScheduleRows gives nothing else, so n - 3 is a valid line of the
    // position tables.
    const int n = static_cast<int>(rows.size());
    if (n > 0) {
        for (int j = 0; j < kCoopScheduleRows; ++j)
            if (CPane* row = list->GetChildByIndex(j)) {
                if (j < n)
                    PlaceCoopPane(row, kCoopRowX[n - 3][j], 0);
                row->Show(j < n ? 1 : 0, 0);
            }
        bool alive = true;
        for (int k = 0; k < n; ++k) {
            ZRef<SCoopSchedule> r = new SCoopSchedule(rows[static_cast<std::size_t>(k)]);
            list->Items().Add(r);
            // Set before this row's arrow is decided, so the loss already counts for the arrow
            // that leaves it.
            if (rows[static_cast<std::size_t>(k)].status == 3)
                alive = false;
            if (k >= n - 1)
                continue;
            auto* arrow = dynamic_cast<CImgCtrl*>(GetChildByIndex(k + 1));
            if (!arrow)
                continue;
            PlaceCoopPane(arrow, kCoopArrowX[n - 3][k], kCoopArrowY);
            const std::uint8_t result = info.entries[static_cast<std::size_t>(k)].flag;
            // An arrow after a won match is shown, and takes state 1 only when it leads to the
            // current, unplayed match. Flags 0, 0, 3, 3 with current 2 give three arrows with the
            // states 0, 1, 0. After a lost match neither branch applies and the arrow stays
            // hidden.
            if (result == kCoopWon) {
                arrow->Show(1, 0);
                const std::uint8_t nextResult = info.entries[static_cast<std::size_t>(k) + 1].flag;
                if (k + 1 == info.current && alive && nextResult == kCoopNotPlayed)
                    arrow->SetState(1);
            } else if (result == kCoopNotPlayed) {
                arrow->Show(alive ? 1 : 0, 0);
            }
        }
    }
    list->RefreshItems(1);
    std::string line;
    for (SCoopSchedule const& r : rows)
        line += " " + std::to_string(r.status);
    LogInfo("[PResultCoop] schedule of %d matches, current %d, states%s", n, info.current, line.c_str());
    return true;
}

// ------------------------------------------------------------ pane

PResultCoop::PResultCoop()
{
    RegisterChildCreator(&NewPane<PResultCoopSchedule>, SStaticID {1});
}

int PResultCoop::OnInitialUpdate()
{
    // The title: the area of the run's instance game.
    SetPaneText(GetChildByIndex(0), CFellowshipClient::GetAreaName(CGameContext::GetInstance()->coopInfo.league));
    // Drops a delayed refresh left from an earlier showing of the pane.
    KillTimer(kCoopRefreshTimer);
    return CInrCtrl::OnInitialUpdate();
}

// Refresh leaves an unchanged schedule alone, so repeated updates do not replay its animations.
// The user buttons are set anew each time.
void PResultCoop::OnUpdate()
{
    if (auto* schedule = dynamic_cast<PResultCoopSchedule*>(GetChildByIndex(1)))
        schedule->Refresh();
    RefreshUsers();
}

// While the delay runs the old schedule stays, unless an OnUpdate draws the new one first; the
// timer's Refresh then finds the same entries and does nothing. The users do not wait.
void PResultCoop::OnScheduleChanged(bool delayed)
{
    if (delayed)
        SetTimer(kCoopRefreshTimer, kCoopRefreshDelayMs, 0);
    else if (auto* schedule = dynamic_cast<PResultCoopSchedule*>(GetChildByIndex(1)))
        schedule->Refresh();
    RefreshUsers();
}

void PResultCoop::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kCoopRefreshTimer) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    // One refresh per delay, so the timer ends with its first tick.
    KillTimer(id);
    if (auto* schedule = dynamic_cast<PResultCoopSchedule*>(GetChildByIndex(1)))
        schedule->Refresh();
}

void PResultCoop::RefreshUsers()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    for (int s = 0; s < kCoopSlotButtons; ++s) {
        auto* button = dynamic_cast<CBtnCtrl*>(GetChildByIndex(kCoopFirstSlotButton + s));
        if (!button)
            continue;
        // The slot leads to the user's key and the key to the user. A slot without a user hides
        // its button.
        USERINFO* user = ctx.FindUser(ctx.GetUserKeyBySlot(static_cast<std::uint8_t>(s)));
        if (!user) {
            button->Show(0, 0);
            continue;
        }
        const std::u16string name = CoopText(user->name);
        // Seven looks: the normal one lit for a user the block lists.
        const long key = ctx.GetUserKeyBySlot(static_cast<std::uint8_t>(s));
        const auto& listed = ctx.coopInfo.values;
        // The block lists its users by 32-bit key, so the slot's key is narrowed to that width for
        // the comparison.
        const bool lit = std::find(listed.begin(), listed.end(), static_cast<std::uint32_t>(key)) != listed.end();
        button->TStateMachine<BTN_STATE>::SetStateData(BTN_STATE_NORMAL, lit ? new BTNSTATEDATA(kCoopIdLit, kCoopIdLitColor)
                                                   : new BTNSTATEDATA(kCoopIdPlain, kCoopIdPlainColor));
        button->TStateMachine<BTN_STATE>::SetStateData(BTN_STATE_ROLLOVER, new BTNSTATEDATA(kCoopIdOver, kCoopIdLitColor));
        // Pressed and checked looks are lit for every user; only the normal look tells whether the
        // block lists the user.
        for (BTN_STATE st : {BTN_STATE_CHECKOVER, BTN_STATE_PRESSED, BTN_STATE_CHECKPRESSED, BTN_STATE_CHECKED})
            button->TStateMachine<BTN_STATE>::SetStateData(st, new BTNSTATEDATA(kCoopIdLit, kCoopIdLitColor));
        button->TStateMachine<BTN_STATE>::SetStateData(BTN_STATE_DISABLED, new BTNSTATEDATA(kCoopIdPlain, kCoopIdPlainColor));
        // Through another state, so that the normal look is drawn again.
        button->SetBtnState(BTN_STATE_DISABLED);
        button->SetBtnState(BTN_STATE_NORMAL);
        button->Show(1, 0);
        // The room master's picture goes with slot 0 and not with a user, so after a swap it
        // stands before whoever holds that slot now.
        button->SetText(s == 0 ? u"<img>waitingroom\\roomboss.tga</img> " + name : name, 0);
    }
}

int PResultCoop::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    if (type != kCoopSlotSwap)
        return 0;
    // The base class may have read from the packet, so reading starts again at the position noted
    // on entry.
    packet.SetReadPos(at);
    const std::uint8_t a = packet.ReadU8(), b = packet.ReadU8();
    OnUsersSwapped(a, b);
    return 1;
}

void PResultCoop::OnUsersSwapped(std::uint8_t a, std::uint8_t b)
{
    // The slots change first, because RefreshUsers finds each button's user by slot.
    SwapRoomUserSlots(a, b);
    RefreshUsers();
}

void SwapRoomUserSlots(std::uint8_t a, std::uint8_t b)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // Both users are looked up before either slot is written. Once the first user had slot b, a
    // later search for b could find that same user, and the swap would be lost. With one slot
    // empty this simply moves the other user.
    USERINFO* ua = ctx.FindUserBySlot(a);
    USERINFO* ub = ctx.FindUserBySlot(b);
    if (ua)
        ua->slot = b;
    if (ub)
        ub->slot = a;
}

// Goes down from the screen to the tabs, the evaluation page and its co-op child. A missing step,
// or a pane of another type at the end, gives null.
PResultCoop* FindResultCoop(CPane* screen)
{
    CPane* tabs = screen ? screen->GetChildByIndex(kResultMainChild) : nullptr;
    CPane* page = tabs ? tabs->GetChildByIndex(kResultEvaluationPage) : nullptr;
    return page ? dynamic_cast<PResultCoop*>(page->GetChildByIndex(kEvaluationCoop)) : nullptr;
}
