#pragma once
// Shared by the tests of the safety-lock panes: a recorded outside world
// for the panes, and typing on the password pad with the mouse.
#include "client/screens/login/safetylockconfig.h"
#include "client/screens/login/safetylockpopup.h"

#include "client/net/packet.h"

#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/panes/paneman.h"
#include "platform/window/window.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

// What a text control shows of markup: the text without its tags.
inline std::u16string PlainOfMarkup(std::u16string const& markup)
{
    std::u16string out;
    bool inTag = false;
    for (char16_t c : markup) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out;
}

// The outside world of the safety-lock panes, recorded; Host is the
// interface faked: the panes' host or the popups' host, which extends it.
template <class Host>
class TFakeLockHost : public Host {
public:
    int nation = 0;
    ZMap<eFeatures, int, eFeatures> features;
    // Null: the program's lock.
    CSafetyLockClient* lock = nullptr;
    std::vector<std::u16string> boxes;
    std::u16string itemName = u"안전계정";
    std::u16string period;
    CPane* mainScreen = nullptr;
    std::vector<std::u16string> activeServices, oldServices;
    bool retiredSecondPassword = false;

    TFakeLockHost() { FillFeatureMap(features, 0); }
    int Nation() override { return nation; }
    ZMap<eFeatures, int, eFeatures> const* Features() override { return &features; }
    CSafetyLockClient& SafetyLock() override { return lock ? *lock : *CSafetyLockClient::GetInstance(); }
    void ShowMessage(std::u16string const& text) override { boxes.push_back(text); }
    CPane* MainScreen() override { return mainScreen; }
    std::u16string LockItemName() override { return itemName; }
    std::u16string LockItemPeriodText() override { return period; }
    bool IsPortalServiceActive(std::u16string const& code) override { return Has(activeServices, code); }
    bool IsPortalServiceOlderThan3Days(std::u16string const& code) override { return Has(oldServices, code); }
    bool HasRetiredSecondPassword() override { return retiredSecondPassword; }

private:
    static bool Has(std::vector<std::u16string> const& list, std::u16string const& code)
    {
        for (auto const& c : list)
            if (c == code)
                return true;
        return false;
    }
};

// The panes' host on a lock of its own; the configuration popup is counted,
// not opened.
class CFakePanesHost : public TFakeLockHost<ISafetyLockPanesHost> {
public:
    CFakePanesHost() { lock = &ownLock; }
    CSafetyLockClient ownLock;
    int configPopups = 0;
    void RunConfigPopup() override { ++configPopups; }
};

// The popups' host on the program's lock; the configuration popup it opens
// is the real one.
class CRecordingLockHost : public TFakeLockHost<ISafetyLockPopupHost> {
public:
    CRecordingLockHost() { itemName = u"안전계정 아이템"; }
    bool HasLockItem() override { return lockItem; }
    void RunPasswordPopup(int step, std::uint32_t functions) override { passwordPopups.push_back({step, functions}); }
    bool RunRemovalKeypad() override
    {
        ++keypads;
        return keypadSucceeds;
    }
    void SetRetiredSecondPassword(bool set) override { retiredSecondPassword = set; }
    // Switch 12: the on/off form.
    void SetSimpleForm(bool on) { features.SetAt(static_cast<eFeatures>(kFeatureSimpleLockForm), on ? 1 : 0); }

    bool lockItem = true;
    std::vector<std::pair<int, std::uint32_t>> passwordPopups;
    int keypads = 0;
    bool keypadSucceeds = true;
};

// A left click in the middle of the pane, through the window messages.
inline void ClickPaneWithMouse(CPaneMan* pm, CPane* pane)
{
    int x = 0, y = 0;
    ASSERT_TRUE(pane && PaneCentre(pane, x, y));
    const LPARAM at = static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF));
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, at);
    pm->OnWindowMessage(WM_LBUTTONDOWN, 1, at);
    pm->OnWindowMessage(WM_LBUTTONUP, 0, at);
}

inline void PressKeyThroughWindow(CPaneMan* pm, int vk)
{
    pm->OnWindowMessage(WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
    pm->OnWindowMessage(WM_KEYUP, static_cast<WPARAM>(vk), 0);
}

// The popup of a class nearest the top of the root, or null.
template <class T>
T* TopmostPopup(CPaneMan* pm)
{
    return FindTopmost<T>(pm->GetRoot(), false);
}

// The open password popup on top of the root, or null.
inline PSafetyLockPopupPassword* FindLockPopup(CPaneMan* pm)
{
    return TopmostPopup<PSafetyLockPopupPassword>(pm);
}

// A message of the server opened as a pane receives it: its id read.
inline CInPacket OpenLockAnswer(ob2test::OutMessage const& m, int& id)
{
    CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
    id = in.ReadU16();
    return in;
}

// Types on the popup's pad with the mouse, wherever the keys were dealt.
inline void TypeOnLockPad(CPaneMan* pm, PSafetyLockPopupPassword* popup, std::u16string const& text)
{
    ASSERT_TRUE(popup && popup->Pad());
    for (char16_t c : text) {
        CPasswordBtn* key = nullptr;
        for (int i = kPadFirstDigit; i < kPadBackspace && !key; ++i)
            if (auto* b = popup->Pad()->GetChild<CPasswordBtn>(i); b && b->GetChar() == c)
                key = b;
        ASSERT_TRUE(key) << "no key for " << char(c);
        ClickPaneWithMouse(pm, key);
    }
}

// Types the text and presses OK.
inline void SubmitOnLockPad(CPaneMan* pm, PSafetyLockPopupPassword* popup, std::u16string const& text)
{
    TypeOnLockPad(pm, popup, text);
    ClickPaneWithMouse(pm, popup->GetChildByIndex(kLockPopupOk));
}

// The lock's answers in order, each read into the lock's state first as the
// connection's handler of 180 does, then offered to every pane: the popup
// on top first, then the screens.
inline void DispatchLockAnswers(CPaneMan* pm, CSafetyLockClient& lock, std::deque<ob2test::OutMessage>& answers)
{
    while (!answers.empty()) {
        ob2test::OutMessage m = answers.front();
        answers.pop_front();
        int id = 0;
        CInPacket in = OpenLockAnswer(m, id);
        const std::uint32_t at = in.GetReadPos();
        in.ReadU8();
        in.ReadU8();
        ReadSafetyLockState(in, lock);
        in.SetReadPos(at);
        pm->DispatchPacket(id, in, nullptr);
    }
}
