#pragma once
// Drag and drop of panes: the payload a drag carries, and the dragged pane
// (a copy of the source's picture that follows the mouse) with its start.
// Finding what lies under the copy and telling it belongs to the typed
// drags built on it.
#include "client/core/framework/zref.h"
#include "client/ui/controls/templates.h"
#include "client/ui/panes/pane.h"

#include <vector>

class CDragData : public ZRefCounted {
public:
    explicit CDragData(CPane* source) : source(source) {}
    ~CDragData() override = default;

    // 1 while the dragged pane is over a drop target; 0 again at the drop.
    std::int32_t overTarget = 0;
    // Cleared before each hover notification; a target that takes the
    // payload sets it.
    std::int32_t accepted = 1;
    // The place of the pane under the cursor relative to the source.
    std::int32_t targetOffsetX = -1, targetOffsetY = -1;
    CPane* source;
    CPane* hoverTarget = nullptr;
};

class CDragPaneImpl : public CPane {
public:
    // Takes the listeners, the hit-test mode (1: the target is the pane
    // under the cursor point; 0: under the dragged pane's rectangle) and
    // the payload, puts this pane over the source on the root showing the
    // source's picture, pressed at (x, y), and gives the source an empty
    // button press. 0 when there is no root pane (nothing else happens).
    int Start(CPane* source, std::vector<CPane*> const& listeners, std::int32_t hitTest, int x, int y,
              CDragData* payload);

    std::vector<CPane*> const& Listeners() const { return m_listeners; }
    std::int32_t HitTest() const { return m_hitTest; }
    CDragData* Payload() const { return m_payload.get(); }

private:
    std::vector<CPane*> m_listeners;
    std::int32_t m_hitTest = 0;
    ZRef<CDragData> m_payload;
};

// The dragged pane: moved by the mouse on both axes.
class CDragPane : public TMovingPane<CDragPaneImpl, 3> {};

// The first dragged pane of the subtree, visible panes only.
CDragPaneImpl* FindDragPane(CPane* pane);
