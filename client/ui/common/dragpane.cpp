// The dragged pane's start and its search.
#include "client/ui/common/dragpane.h"

#include "client/ui/common/panepicture.h"
#include "client/ui/common/panesearch.h"

int CDragPaneImpl::Start(CPane* source, std::vector<CPane*> const& listeners, std::int32_t hitTest, int x, int y,
                         CDragData* payload)
{
    m_listeners = listeners;
    m_hitTest = hitTest;
    m_payload = payload;
    if (!BeginDragPane(this, source, x, y))
        return 0;
    SInputEvent empty {};
    source->OnLButtonDown(empty);
    return 1;
}

CDragPaneImpl* FindDragPane(CPane* pane)
{
    return FindPane<CDragPaneImpl>(pane, true);
}
