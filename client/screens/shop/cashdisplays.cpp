// The lists of cash texts.
#include "client/screens/shop/cashdisplays.h"

#include "client/core/framework/zutil.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

// Keeps a group of texts in step with one amount: Register writes the current amount into a
// newcomer, and SetAmount stores the new one before rewriting the list through Write.
void CCashDisplays::Write(CTxtCtrl* ctrl) const
{
    ctrl->SetText(ToU16String(FormatNumberWithCommas(m_amount)), 1);
}

void CCashDisplays::Register(CTxtCtrl* ctrl)
{
    // Null is refused because Write uses the listed pointers unchecked.
    if (!ctrl || std::find(m_ctrls.begin(), m_ctrls.end(), ctrl) != m_ctrls.end())
        return;
    m_ctrls.push_back(ctrl);
    Write(ctrl);
}

void CCashDisplays::Unregister(CTxtCtrl* ctrl)
{
    m_ctrls.erase(std::remove(m_ctrls.begin(), m_ctrls.end(), ctrl), m_ctrls.end());
}

void CCashDisplays::SetAmount(std::int32_t amount)
{
    m_amount = amount;
    for (CTxtCtrl* ctrl : m_ctrls)
        Write(ctrl);
}
