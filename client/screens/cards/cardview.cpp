// The card view: the extended page buttons, the sort memory shared by all
// card views, its replay when a tab is shown, and the item-use refresh.
#include "client/screens/cards/cardview.h"

#include "client/core/app/log.h"
#include "client/ui/common/itemhelpers.h"

// Builds the card view's child panes and keeps each view's sort state in step with one memory that
// all views share. A button click goes through the base sort control first and then updates that
// memory. A menu command with param 1 compares the memory with the view's own column and flag and,
// when they differ, catches up by replaying a click. The page arithmetic for the extended pager is
// a free function, used by the paging template in the header.
PPrevNextExpanded::PPrevNextExpanded()
{
    RegisterChildCreator([]() -> CPane* { return new CFirstBtn(); }, SStaticID {0});
    RegisterChildCreator([]() -> CPane* { return new CLastBtn(); }, SStaticID {1});
    RegisterChildCreator([]() -> CPane* { return new CPrevTenBtn(); }, SStaticID {2});
    RegisterChildCreator([]() -> CPane* { return new CNextTenBtn(); }, SStaticID {3});
    RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {4});
}

// Pages count from 0. With 25 pages, ten back from page 3 gives max(-7, 0) = 0, and ten on from
// page 20 gives min(30, 24) = 24. A list with no pages gives 0 for all four buttons.
int ExpandedPageTarget(CPane* button, int page, int pages)
{
    const int last = std::max(pages - 1, 0);
    if (dynamic_cast<CFirstBtn*>(button))
        return 0;
    if (dynamic_cast<CLastBtn*>(button))
        return last;
    if (dynamic_cast<CPrevTenBtn*>(button))
        return std::max(page - 10, 0);
    if (dynamic_cast<CNextTenBtn*>(button))
        return std::min(page + 10, last);
    return -1;
}

SCardSortMemory& CardSortMemory()
{
    static SCardSortMemory memory;
    return memory;
}

PCardView::PCardView()
{
    RegisterChildCreator([]() -> CPane* { return new PCardPlayer(); }, SStaticID {kFace});
    RegisterChildCreator([]() -> CPane* { return new PPrevNextExpanded(); }, SStaticID {kPager});
}

int PCardView::OnPacket(int type, CInPacket& packet)
{
    const int r = TAutoSortCtrl::OnPacket(type, packet);
    if (type == kItemUseAnswer)
        UpdateAll();
    return r;
}

int PCardView::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int r = TAutoSortCtrl::OnChildBtnClicked(id, param);
    m_sortColumn = 0;
    for (int i = 1; i <= 8; ++i) {
        if (!CPaneID::IsDirect(id, i))
            continue;
        SCardSortMemory& memory = CardSortMemory();
        m_sortColumn = i;
        if (i == memory.column) {
            // Clicking column 3 twice first stores column 3 with flag 0, then flips the flag to 1.
            memory.descending ^= 1;
            m_descending = memory.descending;
        } else {
            m_descending = 0;
            memory.descending = 0;
            memory.column = i;
        }
    }
    if (CPaneID::IsDirect(id, kExtend))
        RenewExpiredUniformCards(); // asks, then sends 197
    if (PCardList* list = GetNthDescendant<PCardList>(0, true); list && IsVisible()) {
        SCardData const* first = list->EntryOfRow(0);
        LogInfo("[PCardView] sort %d (%s), page %d of %d, first card %u", m_sortColumn, m_descending ? "flipped" : "first",
                list->GetPage() + 1, list->GetPageCount(), first ? first->serialLow : 0u);
    }
    return r;
}

// Sends a made-up one-level id through the button handler, so a replay sorts and changes the
// shared memory exactly as a real click does, flip included.
void PCardView::ReplaySortClick(int column)
{
    ZRef<CPaneID> id = CPaneID::Make({column});
    OnChildBtnClicked(id.get(), 0);
}

int PCardView::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (param != 1)
        return 0;
    if (PCardList* list = GetNthDescendant<PCardList>(0, true))
        list->OnChildMenuCommand(id, param);
    // A hidden view stops here, so it neither replays nor touches the shared memory.
    if (!IsVisible())
        return 0;
    SCardSortMemory const& memory = CardSortMemory();
    if (memory.column != m_sortColumn) {
        m_descending = 0;
        m_sortColumn = memory.column;
        ReplaySortClick(memory.column);
    } else if (memory.descending != m_descending) {
        ReplaySortClick(memory.column);
        m_descending = CardSortMemory().descending;
    }
    return 0;
}
