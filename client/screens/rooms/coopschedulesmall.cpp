// The waiting room's small co-op schedule.
#include "client/screens/rooms/coopschedulesmall.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/names.h"
#include "client/data/static/moderecords.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/rooms/roompanels.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Turns the stored co-op block into rows and draws them in the waiting room. ShowSchedule checks
// that a co-op match is on and that its instance game has a match count the pane can draw, shifts
// frame and list, and hands the block to the list's Fill. That makes the records with
// CoopSmallScheduleRows and adds them as items, which reach the item panes through OnChildItemData
// and are drawn by the item's Fill. A failed check returns before anything is touched, so the pane
// keeps its last look.
void SmallShow(CPane* pane, bool on)
{
    if (pane)
        pane->Show(on ? 1 : 0, 0);
}

void SmallText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

} // namespace

bool SameRecord(SCoopSchedule const& a, SCoopSchedule const& b)
{
    return a.icon == b.icon && a.status == b.status && a.score1 == b.score1 && a.score2 == b.score2 &&
           a.flag == b.flag;
}

// The three steps share the cap of five rows. Four entries with current 2 give the states 0, 0, 1,
// 2; with current equal to the entry count only scores come out.
std::vector<SCoopSchedule> CoopSmallScheduleRows(SCoopInfo const& info)
{
    std::vector<SCoopSchedule> rows;
    const std::size_t n = info.entries.size();
    for (std::size_t k = 0; k < n && k < info.current && rows.size() < kCoopSmallRows; ++k) {
        SCoopSchedule r;
        r.icon = static_cast<std::int32_t>(info.entries[k].teamId);
        r.status = 0;
        // Each side's score is the sum of two parts: values 2, 1, 0, 3 give 2 + 0 and 1 + 3, so
        // 2:4.
        r.score1 = static_cast<std::int32_t>(info.entries[k].values[0] + info.entries[k].values[2]);
        r.score2 = static_cast<std::int32_t>(info.entries[k].values[1] + info.entries[k].values[3]);
        rows.push_back(r);
    }
    if (info.current < n && rows.size() < kCoopSmallRows) {
        SCoopSchedule r;
        r.icon = static_cast<std::int32_t>(info.entries[info.current].teamId);
        r.status = 1;
        rows.push_back(r);
    }
    for (std::size_t k = info.current + 1u; k < n && rows.size() < kCoopSmallRows; ++k)
        rows.push_back(SCoopSchedule());
    return rows;
}

// ------------------------------------------------------------ rows

int PCoopScheduleSmallListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the data is for the row itself. The cast gives null for a null param or
    // another kind of record, and the base still gets the call.
    if (!id)
        if (auto* row = dynamic_cast<SCoopSchedule*>(reinterpret_cast<CTRLDATA*>(param)))
            Fill(*row);
    return CInrCtrl::OnChildItemData(id, param);
}

void PCoopScheduleSmallListItem::Fill(SCoopSchedule const& row)
{
    if (auto* state = dynamic_cast<CImgCtrl*>(GetChildByIndex(0)))
        state->TStateTrigger<int>::SetState(row.status);
    SmallShow(GetChildByIndex(3), row.status == 1);
    SmallShow(GetChildByIndex(4), row.status == 1);
    auto* crest = dynamic_cast<CImgCtrl*>(GetChildByIndex(1));
    CPane* text = GetChildByIndex(2);
    // A row without a team must clear the crest and text, as the same item pane may have drawn a
    // team before.
    if (row.icon == 0) {
        SmallShow(crest, false);
        SmallText(text, u"");
        return;
    }
    const std::u16string name = ToU16String(GetTeamNameOrCustom(row.icon, u""));
    if (crest) {
        crest->Show(1, 0);
        SetTeamCrest(crest, row.icon, 0);
        const PANERECT r = crest->GetRect();
        crest->SetRect(0, r.left, r.top, r.left + 36, r.top + 36);
    }
    // A played match has its text taken up by the score, so the team's name goes to the crest's
    // tooltip; otherwise the text itself is the name.
    if (row.status == 0) {
        SmallText(text, ToU16String(FormatLocalized(u"%d:%d", row.score1, row.score2)));
        if (text)
            text->SetTooltipText(u"");
        if (crest)
            crest->SetTooltipText(name);
    } else {
        SmallText(text, name);
        if (text)
            text->SetTooltipText(name);
    }
}

PCoopScheduleSmallList::PCoopScheduleSmallList()
{
    for (int r = 0; r < kCoopSmallRows; ++r)
        RegisterChildCreator(&NewPane<PCoopScheduleSmallListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

int PCoopScheduleSmallList::OnInitialUpdate()
{
    Items().RemoveAll();
    RefreshItems(1);
    return TSelCtrl<SCoopSchedule>::OnInitialUpdate();
}

void PCoopScheduleSmallList::Fill(SCoopInfo const& info, int matchCount)
{
    Items().RemoveAll();
    // Visibility follows the match count and not the number of records: with four matches, row 4
    // is hidden.
    for (int i = 0; i < kCoopSmallRows; ++i)
        SmallShow(GetChildByIndex(i), i < matchCount);
    for (SCoopSchedule const& r : CoopSmallScheduleRows(info))
        Items().Add(ZRef<SCoopSchedule>(new SCoopSchedule(r)));
    RefreshItems(1);
}

// ------------------------------------------------------------ the pane

PCoopSchduleSmall::PCoopSchduleSmall()
{
    RegisterChildCreator(&NewPane<PCoopScheduleSmallList>, SStaticID {kList});
}

int PCoopSchduleSmall::OnInitialUpdate()
{
    Show(0, 0);
    return CInrCtrl::OnInitialUpdate();
}

void PCoopSchduleSmall::ShowSchedule()
{
    CGameContext const& ctx = *CGameContext::GetInstance();
    if (!ctx.IsCoopMatch())
        return;
    SCoopInstanceGame const* game = FindCoopRunGame(ctx, COBPermanentData::Published());
    // Keeps the count within 3 to 5, so that kCoopSmallRows - matches is 0 to 2 and can serve both
    // as the frame's state and as the number of steps to the right.
    if (!game || game->matchCount < 3 || game->matchCount > kCoopSmallRows)
        return;
    const int matches = game->matchCount;
    SmallText(GetChildByIndex(kArea), CFellowshipClient::GetAreaName(ctx.coopInfo.league));
    // Four matches give 25 and three give 50; the list sits one pixel further, at 26 or 51.
    const int x = (kCoopSmallRows - matches) * kCoopSmallStep;
    if (auto* frame = dynamic_cast<CImgCtrl*>(GetChildByIndex(kFrame))) {
        frame->TStateTrigger<int>::SetState(kCoopSmallRows - matches);
        frame->SetPosition(x, 0, 1);
    }
    PCoopScheduleSmallList* list = List();
    if (list) {
        list->SetPosition(x + 1, kCoopSmallListY, 1);
        list->Fill(ctx.coopInfo, matches);
    }
    Show(1, 0);
    std::string states;
    for (SCoopSchedule const& r : CoopSmallScheduleRows(ctx.coopInfo))
        states += " " + std::to_string(r.status);
    LogInfo("[PCoopSchduleSmall] area %d, %d matches, current %d, states%s", ctx.coopInfo.league, matches,
            ctx.coopInfo.current, states.c_str());
}
