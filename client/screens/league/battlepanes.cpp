// Helpers of the battle panels over the layout's controls.
#include "client/screens/league/battlepanes.h"

#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"

// A dynamic_cast yields null for a null pane as well as for a pane of another type, so both are
// skipped by the one test. The other helpers here that cast rely on the same behaviour.
void BattleSetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void BattleSetColour(CPane* pane, std::uint32_t argb)
{
    if (auto* t = dynamic_cast<CFontCtrl*>(pane))
        t->SetFontColor(argb);
}

std::u16string BattleTextOf(CPane* pane)
{
    auto* t = dynamic_cast<CTxtCtrl*>(pane);
    return t ? t->GetText() : std::u16string();
}

// Images carry their state as int and progress bars as long. The static_cast names the
// TStateTrigger base whose SetState is meant. A pane of neither kind is left alone.
void BattleSetState(CPane* pane, int state)
{
    if (auto* i = dynamic_cast<CImgCtrl*>(pane))
        static_cast<TStateTrigger<int>*>(i)->SetState(state);
    else if (auto* b = dynamic_cast<CPrgCtrlBase*>(pane))
        static_cast<TStateTrigger<long>*>(b)->SetState(state);
}

// Returns -1 for a null pane or one that is neither an image nor a bar.
int BattleGetState(CPane* pane)
{
    if (auto* i = dynamic_cast<CImgCtrl*>(pane))
        return static_cast<TStateTrigger<int>*>(i)->GetState();
    if (auto* b = dynamic_cast<CPrgCtrlBase*>(pane))
        return static_cast<int>(static_cast<TStateTrigger<long>*>(b)->GetState());
    return -1;
}

void BattleShow(CPane* pane, bool shown)
{
    if (pane)
        pane->Show(shown ? 1 : 0, 0);
}

bool BattleShown(CPane* pane) { return pane && pane->IsVisible(); }

// Both texts are written on each call, so leaving out `desc` replaces an earlier description with
// the empty default.
void BattleSetTooltip(CPane* pane, std::u16string const& text, std::u16string const& desc)
{
    if (!pane)
        return;
    pane->SetTooltipText(text);
    pane->SetTooltipDesc(desc);
}

void BattleSetBarMax(CPane* pane, std::int32_t max)
{
    if (auto* b = dynamic_cast<CPrgCtrlBase*>(pane))
        b->SetRange(max);
}

// `ms` reaches CPrgCtrl alone; CPrgCtrlEx takes just the position.
void BattleSetBar(CPane* pane, std::int32_t pos, int ms)
{
    if (auto* b = dynamic_cast<CPrgCtrl*>(pane))
        b->SetPos(pos, ms, 0);
    else if (auto* e = dynamic_cast<CPrgCtrlEx*>(pane))
        e->SetPos(pos);
}

std::int32_t BattleBarPos(CPane* pane)
{
    auto* b = dynamic_cast<CPrgCtrlBase*>(pane);
    return b ? b->GetPos() : -1;
}

// -1 means there is no bar, as in BattleBarPos, so a caller can tell it from an empty bar at 0.
std::int32_t BattleBarMax(CPane* pane)
{
    auto* b = dynamic_cast<CPrgCtrlBase*>(pane);
    return b ? b->GetMax() : -1;
}

void BattleSetNumber(CPane* pane, int value, int imageSet, int alignment)
{
    if (auto* n = dynamic_cast<CNumFontCtrl*>(pane))
        n->SetNumber(value, imageSet, alignment);
}

std::u16string BattleNumberText(CPane* pane)
{
    auto* n = dynamic_cast<CNumFontCtrl*>(pane);
    return n ? n->m_text : std::u16string();
}
