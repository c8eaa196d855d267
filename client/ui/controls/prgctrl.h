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
