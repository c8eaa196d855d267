#pragma once
// Progress bars ("prg"): a background picture, a bar that grows towards a
// position out of a maximum (animated, or in discrete steps), a highlighted
// last part and a number that counts to the value. The bar picture of each
// state comes from "imgpath_bar".
#include "client/ui/controls/ctrl.h"
#include "client/ui/controls/statemachine.h"

#include <cstdint>

constexpr std::int32_t kTimerPrgNumber = 0x74747874;
// Animations longer than this start the number when they end.
constexpr int kPrgNumberAtOnceMs = 500;

// What both progress bars share: the background (child 0), the bar's
// rectangle (child 1) and the number (child 2, with "show_text"), the bar
// image of each state from "imgpath_bar", the highlight image, the two
// layers drawn over the bar child, range, position and highlight.
class CPrgCtrlBase : public CCtrl, public TStateTrigger<long>, public TStateMachine<long> {
public:
    CPrgCtrlBase();
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    void OnStateChanged(TStateTrigger<long>* trigger, long state) override;
    void SetActive(int active) override;
    virtual void SetRange(std::int32_t max) = 0;
    void SetHighlight(std::int32_t amount);
    void SetHighlightTextColor(std::uint32_t c) { m_highlightTextColor = c; }

    std::int32_t GetPos() const { return m_pos; }
    std::int32_t GetMax() const { return m_max; }
    std::int32_t GetHighlight() const { return m_highlight; }
    // The bar's filled length (horizontal) or height (vertical) now drawn.
    int Fill() const { return m_fill; }
    IOBPaneLayer* BarLayer() const { return m_barLayer.get(); }
    IOBPaneLayer* HighlightLayer() const { return m_highlightLayer.get(); }

protected:
    virtual void Draw() = 0;
    // The bar child's size and the two layers over it (made on first use),
    // the fill for the position and both layers emptied; false while there
    // is nothing to draw (no bar image, no child, no device).
    bool BeginDraw(int& width, int& height, bool& horizontal);
    // The number child (2) counts to value, in the highlight colour while
    // the bar shows a highlight (the old colour is kept), else in the kept
    // colour when there is one.
    void UpdateNumber(std::int32_t value);

    ZRef<COBGraphCanvas> m_barImage;
    ZRef<COBGraphCanvas> m_highlightImage;
    ZRef<IOBPaneLayer> m_barLayer;
    ZRef<IOBPaneLayer> m_highlightLayer;
    std::int32_t m_max = 100;
    std::int32_t m_pos = 0;
    std::int32_t m_highlight = 0;
    std::int32_t m_time = 500;
    std::uint32_t m_highlightTextColor = 0;
    std::uint32_t m_savedTextColor = 0;
    std::int32_t m_reverse = 0;
    int m_fill = 0;
};

class CPrgCtrl : public CPrgCtrlBase {
public:
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    void SetRange(std::int32_t max) override;
    // pos is capped at the maximum as unsigned, so -1 shows a full bar.
    void SetPos(std::int32_t pos, int ms, int delay);
    void SetShownNumber(std::int32_t n);
    void ResetTextColor();
    void SetBarLength(int length);
    // The bar's width as the layout gave it ("bar_width"), before any
    // SetBarLength.
    int FullBarWidth() const { return m_barWidth; }
    void SetSteps(int steps) { m_steps = steps; }
    std::int32_t ShownNumber() const { return m_shown; }

private:
    void Draw() override;

    std::int32_t m_shown = 0;
    std::int32_t m_steps = 0;
    std::int32_t m_delay = 0;
    std::int32_t m_barWidth = 0;
};

// The cropping variant: a horizontal bar shows the first part of its bar
// image (not tiled, not animated) as long as the position's share of the
// bar, from the left or, reversed, at the right end; the number follows
// at once.
class CPrgCtrlEx : public CPrgCtrlBase {
public:
    // Nothing when unchanged.
    void SetRange(std::int32_t max) override;
    // Capped at the maximum as unsigned; nothing when unchanged.
    void SetPos(std::int32_t pos);

private:
    void Draw() override;
};
