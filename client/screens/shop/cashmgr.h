#pragma once
// The cash manager as the lobby's texts know it: the user's cash amount and
// the cash texts that show it. In Korea and Japan it writes the amount,
// grouped by thousands, into every registered text now and on every change;
// elsewhere the billing agent shows the cash, and the agent does not exist
// on this system, so the texts are kept but not written.
#include "client/core/framework/zsingleton.h"

#include <cstdint>
#include <vector>

class CTxtCtrl;

class COBCashMgr : public TAutoSingleton<COBCashMgr> {
public:
    void RegisterCashCtrl(CTxtCtrl* ctrl);
    void UnregisterCashCtrl(CTxtCtrl* ctrl);
    void SetCash(std::int32_t amount);
    std::int32_t Cash() const { return m_cash; }
    std::vector<CTxtCtrl*> const& CashCtrls() const { return m_ctrls; }

private:
    bool WritesTexts() const;
    void Write(CTxtCtrl* ctrl) const;

    std::int32_t m_cash = 0;
    std::vector<CTxtCtrl*> m_ctrls;
};
