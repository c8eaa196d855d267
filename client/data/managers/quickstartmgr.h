#pragma once
// Whether a quick match is under way, and its process popup: the one place
// the connection's handlers, the pre-match contract check and the screens
// ask. `searching` counts only while server feature 37 is on. The popup is
// reached through a small interface so this layer need not know panes; the
// quick match's screens fill it. The two matchmaking state fields are the
// ones the quick-start check popup clears when it sends the user to team
// management.
#include "client/core/framework/zsingleton.h"

#include <cstdint>

// The open process popup as the manager closes it.
class IQuickStartPopup {
public:
    virtual void CloseQuickStartPopup() = 0;

protected:
    ~IQuickStartPopup() = default;
};

class CQuickStartMgr : public TAutoSingleton<CQuickStartMgr> {
public:
    static constexpr int kFlagFeature = 37;
    virtual ~CQuickStartMgr() = default;

    // `searching` while the feature is on, else false.
    bool IsActive(bool featureOn) const { return featureOn && m_searching != 0; }
    // The contract check skips its popup while a quick match is active.
    bool SkipsPopup(bool featureOn) const { return IsActive(featureOn); }
    bool Searching() const { return m_searching != 0; }
    void SetSearching(bool on) { m_searching = on ? 1 : 0; }
    void SetFlag(bool on) { SetSearching(on); }

    IQuickStartPopup* Popup() const { return m_popup; }
    void SetPopup(IQuickStartPopup* popup) { m_popup = popup; }
    // Closes the popup when one is open and forgets it; `searching` stays.
    void ClosePopup()
    {
        IQuickStartPopup* p = m_popup;
        m_popup = nullptr;
        if (p)
            p->CloseQuickStartPopup();
    }
    // The quick match is over: nothing searching, no popup (not closed).
    void Reset()
    {
        m_searching = 0;
        m_popup = nullptr;
    }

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
    std::int32_t m_searching = 0;
    IQuickStartPopup* m_popup = nullptr;
    std::int32_t m_state[2] = {};
};
