#pragma once
// The mouse cursor the client draws itself: an image layer that follows the
// mouse above the pane tree, a fixed table of shapes, and the tooltip next
// to it (a text box and, optionally, a pane a screen supplies).
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/ui/graphics/layer.h"

#include <string>

class CPane;

// What the cursor needs of the pane framework and the shared screen
// helpers: the root pane and its layer, the session's waiting flag, the
// tooltip box, and placing and showing a tooltip pane.
class ICursorHost {
public:
    virtual CPane* GetRootPane() = 0;
    virtual IOBPaneLayer* GetRootLayer() = 0;
    virtual bool IsWaiting() = 0;
    // A box showing the text and description, under the cursor layer.
    virtual ZRef<IOBPaneLayer> MakeTooltipBox(std::u16string const& text, std::u16string const& description,
                                              IOBPaneLayer* cursorLayer) = 0;
    virtual void GetPaneSize(CPane* pane, int& width, int& height) = 0;
    virtual void MovePane(CPane* pane, int x, int y) = 0;
    virtual void MoveBox(IOBPaneLayer* box, int x, int y) = 0;
    virtual bool IsPaneShown(CPane* pane) = 0;
    virtual void ShowPane(CPane* pane, bool show) = 0;

protected:
    ~ICursorHost() = default;
};

class CCursor : public TSingleton<CCursor> {
public:
    static constexpr int kShapeCount = 11;
    static char16_t const* const kShapes[kShapeCount];

    // Takes the system cursor position and the default arrow.
    explicit CCursor(ICursorHost* host);
    virtual ~CCursor();

    void SetShape(int shape);
    void SetDefaultShape();
    // Moves the cursor point (screen units from the top left).
    void MoveTo(int x, int y);
    // A null argument clears its text; a change rebuilds the tooltip.
    void SetTooltip(char16_t const* text, char16_t const* description);
    void ShowTooltip();
    void HideTooltip();
    void SetTooltipPane(CPane* pane);
    void PlaceTooltip();

    int GetShape() const { return m_shape; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    IOBPaneLayer* GetLayer() const { return m_layer; }
    IOBPaneLayer* GetTooltipBox() const { return m_box; }
    CPane* TooltipPane() const { return m_pane; }

private:
    ICursorHost* m_host;
    int m_x = 0, m_y = 0;
    int m_shape = -1;
    std::u16string m_text, m_description;
    ZRef<IOBPaneLayer> m_layer;
    ZRef<IOBPaneLayer> m_box;
    CPane* m_pane = nullptr;
};
