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

// Shared by both progress bars: children 0 (background), 1 (the bar's
// rectangle) and 2 (the number, with "show_text") from the element, whose
// x, y and width are left as they were; the bar's size comes back.
void LoadPrgChildren(CCtrl* ctrl, CMarkup& element, int& barWidth, int& barHeight);
// The bar image of state i from item i of "imgpath_bar"; false when empty.
bool LoadPrgBarStates(TStateMachine<long>& machine, CMarkup& element);

// The number child (2) counts to value, in the highlight colour while the
// bar shows a highlight (the old colour is kept in savedColor), else in the
// saved colour when one is kept.
void UpdatePrgNumber(CCtrl* ctrl, std::int32_t value, bool highlighted, std::uint32_t highlightColor,
                     std::uint32_t& savedColor);

class CPrgCtrl : public CCtrl, public TStateTrigger<long>, public TStateMachine<long> {
public:
    CPrgCtrl();
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    void OnStateChanged(TStateTrigger<long>* trigger, long state) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void SetActive(int active) override;

    void SetRange(std::int32_t max);
    // pos is capped at the maximum as unsigned, so -1 shows a full bar.
    void SetPos(std::int32_t pos, int ms, int delay);
    void SetShownNumber(std::int32_t n);
    void SetHighlight(std::int32_t amount);
    void ResetTextColor();
    void SetBarLength(int length);
    void SetSteps(int steps) { m_steps = steps; }
    void SetHighlightTextColor(std::uint32_t c) { m_highlightTextColor = c; }

    std::int32_t GetPos() const { return m_pos; }
    std::int32_t GetMax() const { return m_max; }
    std::int32_t ShownNumber() const { return m_shown; }
    // The bar's filled length (horizontal) or height (vertical) now drawn.
    int Fill() const { return m_fill; }
    IOBPaneLayer* BarLayer() const { return m_barLayer.get(); }

private:
    void Draw();
    void UpdateNumber();

    ZRef<COBGraphCanvas> m_barImage;
    ZRef<COBGraphCanvas> m_highlightImage;
    ZRef<IOBPaneLayer> m_barLayer;
    ZRef<IOBPaneLayer> m_highlightLayer;
    std::int32_t m_max = 100;
    std::int32_t m_pos = 0;
    std::int32_t m_shown = 0;
    std::int32_t m_highlight = 0;
    std::int32_t m_time = 500;
    std::int32_t m_steps = 0;
    std::uint32_t m_highlightTextColor = 0;
    std::uint32_t m_savedTextColor = 0;
    std::int32_t m_reverse = 0;
    std::int32_t m_delay = 0;
    std::int32_t m_barWidth = 0;
    int m_fill = 0;
};

// The cropping variant: a horizontal bar shows the first part of its bar
// image (not tiled, not animated) as long as the position's share of the
// bar, from the left or, reversed, at the right end; the number follows
// at once.
class CPrgCtrlEx : public CCtrl, public TStateTrigger<long>, public TStateMachine<long> {
public:
    CPrgCtrlEx();
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    void OnStateChanged(TStateTrigger<long>* trigger, long state) override;
    void SetActive(int active) override;

    void SetRange(std::int32_t max);
    // Capped at the maximum as unsigned; nothing when unchanged.
    void SetPos(std::int32_t pos);
    void SetHighlight(std::int32_t amount);

    std::int32_t GetPos() const { return m_pos; }
    std::int32_t GetMax() const { return m_max; }
    // The bar's shown length (horizontal) or height (vertical).
    int Fill() const { return m_fill; }
    IOBPaneLayer* BarLayer() const { return m_barLayer.get(); }
    IOBPaneLayer* HighlightLayer() const { return m_highlightLayer.get(); }

private:
    void Draw();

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
