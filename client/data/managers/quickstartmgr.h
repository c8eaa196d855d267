#pragma once
// The quick-start matchmaking state as the squad screens use it: a flag
// that, while server feature 37 is on, lets the pre-match contract check
// skip the quick-start popup, and the two matchmaking state fields the
// quick-start popup clears when it sends the user to team management.
// Nothing in this client sets the flag yet (the quick-match screens that
// would are not built): the popup is never skipped.
#include "client/core/framework/zsingleton.h"

#include <cstdint>

class CQuickStartMgr : public TAutoSingleton<CQuickStartMgr> {
public:
    static constexpr int kFlagFeature = 37;
    // The flag counts only while the feature is on.
    bool SkipsPopup(bool featureOn) const { return featureOn && m_flag != 0; }
    void SetFlag(bool on) { m_flag = on ? 1 : 0; }
    void ClearMatchmaking()
    {
        m_state[0] = 0;
        m_state[1] = 0;
    }
    std::int32_t State(int i) const { return i >= 0 && i < 2 ? m_state[i] : 0; }
    void SetState(int i, std::int32_t v)
    {
        if (i >= 0 && i < 2)
            m_state[i] = v;
    }

private:
    std::int32_t m_flag = 0;
    std::int32_t m_state[2] = {};
};
