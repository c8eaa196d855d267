#pragma once
// A list of cash texts and the amount they show. The cash manager keeps
// one for the billing agent's balance and its server cash service another;
// the nation's billing kind decides which one a cash text joins.
#include <cstdint>
#include <vector>

class CTxtCtrl;

class CCashDisplays {
public:
    // A text not yet listed is appended and shows the amount at once (a
    // comma every three digits); one already listed is left alone.
    void Register(CTxtCtrl* ctrl);
    // Every occurrence of the text leaves; one never listed changes nothing.
    void Unregister(CTxtCtrl* ctrl);
    // The new amount into every listed text.
    void SetAmount(std::int32_t amount);

    std::int32_t Amount() const { return m_amount; }
    std::vector<CTxtCtrl*> const& Controls() const { return m_ctrls; }

private:
    void Write(CTxtCtrl* ctrl) const;

    std::int32_t m_amount = 0;
    // Not owned: a text leaves when it closes, before it is destroyed.
    std::vector<CTxtCtrl*> m_ctrls;
};
