#pragma once
// What the mouse cursor needs of the pane tree: the root pane and its
// layer, and placing and showing a screen's tooltip pane. The session's
// waiting flag and the tooltip text box belong to other modules; they are
// supplied through the setters and are absent (not waiting, no box) until
// then.
#include "client/ui/graphics/cursor.h"

#include <functional>

class CPaneCursorHost : public ICursorHost {
public:
    using BoxBuilder = std::function<ZRef<IOBPaneLayer>(std::u16string const&, std::u16string const&, IOBPaneLayer*)>;

    void SetWaitingQuery(std::function<bool()> q) { m_waiting = std::move(q); }
    void SetBoxBuilder(BoxBuilder b) { m_box = std::move(b); }

    CPane* GetRootPane() override;
    IOBPaneLayer* GetRootLayer() override;
    bool IsWaiting() override { return m_waiting && m_waiting(); }
    ZRef<IOBPaneLayer> MakeTooltipBox(std::u16string const& text, std::u16string const& description,
                                      IOBPaneLayer* cursorLayer) override;
    void GetPaneSize(CPane* pane, int& width, int& height) override;
    void MovePane(CPane* pane, int x, int y) override;
    void MoveBox(IOBPaneLayer* box, int x, int y) override;
    bool IsPaneShown(CPane* pane) override;
    void ShowPane(CPane* pane, bool show) override;

private:
    std::function<bool()> m_waiting;
    BoxBuilder m_box;
};
