#pragma once
// CPaneMan: owner of the pane tree. Turns the game window's messages into
// input events and routes them (mouse depth first to the topmost child
// under the point, keys the same without the point test), routes
// notifications from a pane up its ancestors, broadcasts application events
// and offers every server message to the panes.
#include "client/core/framework/zsingleton.h"
#include "client/ui/panes/pane.h"
#include "platform/window/winmsg.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CEditCtrl;

// Told of user activity (the lobby's idle watch); optional.
class IActivityListener {
public:
    virtual void OnActivity(int value) = 0;

protected:
    ~IActivityListener() = default;
};

class CPaneMan : public TAutoSingleton<CPaneMan> {
public:
    static constexpr int kDoubleClickMs = 250;
    // While the second release of a double click is dispatched (before the
    // synthesised double click itself).
    bool IsDeliveringDoubleClick() const { return m_dblClickPending != 0; }
    static constexpr int kEnterRepeatMs = 300;

    CPaneMan();
    virtual ~CPaneMan();

    // Creates the root pane (the lobby's main pane when one is given, a
    // plain pane otherwise) covering the 1024 x 768 screen, alpha 255.
    bool CreateRoot(ZRef<CPane> root = nullptr);
    CPane* GetRoot() const { return m_root.get(); }
    // The root of the published pane manager; null when there is none.
    static CPane* PublishedRoot()
    {
        CPaneMan* pm = Published();
        return pm ? pm->GetRoot() : nullptr;
    }

    // The window procedure's share: non-zero when the message was taken.
    int OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    SInputEvent BuildInputEvent(UINT message, WPARAM wParam, LPARAM lParam);

    int DispatchMouse(SInputEvent& e, CPane* start);
    int DispatchKey(SInputEvent& e, CPane* start);
    // A game pad's button as the key rows take it: a key-down with key
    // code 0 and the button's number in wParam.
    int DispatchPadButton(int button);
    int DispatchAppEvent(SInputEvent& e, CPane* start);
    int DispatchWindowEvent(SInputEvent& e, CPane* start);
    int PostAppEvent(int type, std::uint32_t value);
    int RouteNotify(CPaneID* id, int kind, CPane* start, std::intptr_t param);
    int DispatchPacket(int type, CInPacket& packet, CPane* start);
    int BroadcastUseItem(int a, int b);
    int BroadcastItemUsed(int itemCode, CInPacket* reply);
    int BroadcastItemUsedAfter(int a, int b);

    void ReportHover(CPaneID const* id);
    void ForgetHover(CPaneID const* id);
    std::vector<ZRef<CPaneID>> const& PreviousHovers() const { return m_prevHovers; }

    CPane* GetFocus() const { return m_focus; }
    // True while the second click of a double click is delivered, before
    // its synthesized double click.
    bool DeliveringDoubleClick() const { return m_dblClickPending != 0; }
    void SetFocusPane(CPane* pane) { m_focus = pane; }
    CEditCtrl* GetFocusedEdit() const;
    int GetModalCount() const { return m_modal; }
    void AddModal(int delta) { m_modal += delta; }

    // Seams to subsystems that are not part of the framework; every one
    // behaves as if the subsystem were absent until set.
    void SetActivityListener(IActivityListener* l) { m_activity = l; }
    void SetMigrationPendingQuery(std::function<bool()> q) { m_migrationPending = std::move(q); }
    // Shows a message box text (already localised) for the screenshot key.
    void SetMessageBoxHook(std::function<void(std::u16string const&)> h) { m_messageBox = std::move(h); }
    void SetLocalizer(std::function<std::u16string(std::u16string const&)> l) { m_localize = std::move(l); }
    // The key state (high bit set when down) and the clock (milliseconds)
    // the manager reads; tests replace them. The key state is the one the
    // message being handled was made in: a Ctrl released before the
    // program reads the V pressed under it still counts for that V.
    void SetKeyStateQuery(std::function<SHORT(int)> q) { m_keyState = std::move(q); }
    void SetClock(std::function<DWORD()> c) { m_clock = std::move(c); }
    // The key state of a virtual key (through the query above).
    bool IsKeyDown(int vk) const;

private:
    bool MigrationPending() const { return m_migrationPending && m_migrationPending(); }
    void MousePath(SInputEvent& e);
    void CompareHovers(SInputEvent const& e, int rootX, int rootY);
    // Every pane of the subtree, children before their parent and the
    // topmost child first, until one returns non-zero.
    int ChildrenFirst(CPane* start, std::function<int(CPane*)> const& own);
    int HandleKey(SInputEvent& e, CPane* pane);

    ZRef<CPane> m_root;
    CPane* m_focus = nullptr;
    std::vector<ZRef<CPaneID>> m_prevHovers;
    std::vector<ZRef<CPaneID>> m_curHovers;
    int m_dblClickPending = 0;
    int m_modal = 0;

    // Double-click synthesis and the Enter debounce.
    bool m_clickClockStarted = false;
    int m_downX = -1, m_downY = -1, m_upX = -1, m_upY = -1;
    DWORD m_upTime = 0;
    int m_clickCount = 0;
    bool m_enterSeen = false;
    DWORD m_lastEnter = 0;

    IActivityListener* m_activity = nullptr;
    std::function<bool()> m_migrationPending;
    std::function<void(std::u16string const&)> m_messageBox;
    std::function<std::u16string(std::u16string const&)> m_localize;
    std::function<SHORT(int)> m_keyState;
    std::function<DWORD()> m_clock;
};
