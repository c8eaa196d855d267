#pragma once
// The horizontal scroller of the basic quests: a strip of quest slots
// wider than the band between a previous and a next arrow, moved sideways
// in a fixed number of steps by the arrows, the wheel and a dragged thumb.
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/panes/pane.h"

// Where the thumb and the strip go for step p of s: the thumb's x, and the
// strip's x from its home rectangle (left l0, right r0). A track of zero
// width or less (layout data) leaves the thumb at prev.right and the strip
// at home.
struct SStripPlace {
    int thumbX, stripX;
};
SStripPlace PlaceStrip(PANERECT const& prev, PANERECT const& next, PANERECT const& thumb, int l0, int r0, int p,
                       int s);
// The step of a dragged thumb at x (already clamped), of s steps.
int StepOfThumb(PANERECT const& prev, PANERECT const& next, int thumbWidth, int x, int s);
// The thumb's x for step p of s.
int ThumbXOfStep(PANERECT const& prev, PANERECT const& next, int thumbWidth, int p, int s);

// The strip: a category pane with its step count.
class CHorizontalScrollImpl : public CInrCtrl {
public:
    explicit CHorizontalScrollImpl(int steps) : m_steps(steps) {}
    void SetControls(CPane* prev, CPane* next, CPane* thumb);
    void CaptureLayout();
    void Layout();
    void SetScrollPos(int x, int y);
    int StepX() const { return m_x; }
    int StepY() const { return m_y; }
    int Steps() const { return m_steps; }
    PANERECT Home() const { return m_home; }

private:
    int m_steps;
    int m_x = 0, m_y = 0;
    bool m_captured = false;
    PANERECT m_home {};
    CPane* m_prev = nullptr;
    CPane* m_next = nullptr;
    CPane* m_thumb = nullptr;
};

// The frame: the strip (0), the previous (1) and next (2) arrows and the
// thumb (3).
class CHorizontalScrollFrame : public CInrCtrl {
public:
    enum : int { kContent = 0, kPrev = 1, kNext = 2, kThumb = 3 };
    CHorizontalScrollFrame();
    CHorizontalScrollImpl* Strip() { return GetChild<CHorizontalScrollImpl>(kContent); }
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    int OnChildScrolled(CPaneID* id, std::intptr_t param) override;
    int OnMouseWheel(SInputEvent& e) override;
    void PlaceThumb();
};
