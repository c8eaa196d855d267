// The cash manager's list of cash texts.
#include "client/screens/shop/cashmgr.h"

#include "client/core/app/nation.h"
#include "client/core/framework/zutil.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

bool COBCashMgr::WritesTexts() const
{
    const int nation = GetNationCode();
    return nation == 0 || nation == 3;
}

void COBCashMgr::Write(CTxtCtrl* ctrl) const
{
    if (WritesTexts())
        ctrl->SetText(ToU16String(FormatNumberWithCommas(m_cash)), 1);
}

void COBCashMgr::RegisterCashCtrl(CTxtCtrl* ctrl)
{
    if (!ctrl || std::find(m_ctrls.begin(), m_ctrls.end(), ctrl) != m_ctrls.end())
        return;
    m_ctrls.push_back(ctrl);
    Write(ctrl);
}

void COBCashMgr::UnregisterCashCtrl(CTxtCtrl* ctrl)
{
    m_ctrls.erase(std::remove(m_ctrls.begin(), m_ctrls.end(), ctrl), m_ctrls.end());
}

void COBCashMgr::SetCash(std::int32_t amount)
{
    m_cash = amount;
    for (CTxtCtrl* ctrl : m_ctrls)
        Write(ctrl);
}
