/*
 * Answers the mouse cursor's questions about the pane tree by forwarding them to the published
 * root, the panes and the box builder, tolerating null panes, null layers and an absent builder.
 */
#include "client/ui/panes/cursorhost.h"

#include "client/ui/panes/paneman.h"

CPane* CPaneCursorHost::GetRootPane()
{
    return CPaneMan::PublishedRoot();
}

IOBPaneLayer* CPaneCursorHost::GetRootLayer()
{
    CPane* root = GetRootPane();
    return root ? root->GetLayer() : nullptr;
}

ZRef<IOBPaneLayer> CPaneCursorHost::MakeTooltipBox(std::u16string const& text, std::u16string const& description,
                                                   IOBPaneLayer* cursorLayer)
{
    return m_box ? m_box(text, description, cursorLayer) : nullptr;
}

void CPaneCursorHost::GetPaneSize(CPane* pane, int& width, int& height)
{
    // A null pane gives an empty rectangle, so both sizes come out as 0.
    PANERECT r = pane ? pane->GetRect() : PANERECT {};
    width = r.right - r.left;
    height = r.bottom - r.top;
}

void CPaneCursorHost::MovePane(CPane* pane, int x, int y)
{
    if (!pane)
        return;
    // Cursor points are screen units; the pane's position is its parent's.
    int px = 0, py = 0;
    // With the parent at (100, 50) on the root, the screen point (130, 70) becomes position (30,
    // 20).
    if (CPane* parent = pane->GetParent())
        parent->GetPosOnRoot(px, py);
    pane->SetPosition(x - px, y - py, 0);
}

void CPaneCursorHost::MoveBox(IOBPaneLayer* box, int x, int y)
{
    if (box)
        box->GetPosVec()->MoveTo(x, y, 0, true);
}

bool CPaneCursorHost::IsPaneShown(CPane* pane)
{
    return pane && pane->IsVisible();
}

void CPaneCursorHost::ShowPane(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}
