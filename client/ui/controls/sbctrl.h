#pragma once
// The vertical scroll bar that list controls make for themselves: an up
// and a down button, a track and a thumb sized by the visible share and
// dragged by the mouse. Moves caused by the user are reported as kind 4
// with the low bytes of the old and the new position.
#include "client/ui/controls/ctrl.h"

class CSbCtrlImpl : public CCtrl {
public:
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
    int OnMouseMove(SInputEvent& e) override;

    void SetScrollInfo(int total, int position, int visible);
    using CCtrl::GetPosition; // the pane's place, beside the scroll position
    int GetPosition() const { return m_position; }
    int ThumbTop() const { return m_thumbY; }
    int ThumbHeight() const { return m_thumbHeight; }
    int TrackLength() const { return m_track; }
    int TrackTop() const { return m_trackTop; }

private:
    void BuildThumb();
    void MoveTo(int position);
    int MaxPosition() const { return std::max(0, m_total - m_visible); }

    std::int32_t m_vertical = 0;
    std::int32_t m_total = 0;
    std::int32_t m_visible = 0;
    std::int32_t m_position = 0;
    std::int32_t m_track = 0;
    std::int32_t m_trackTop = 0;
    std::int32_t m_grabX = 0, m_grabY = 0;
    std::int32_t m_dragging = 0;
    ZRef<IOBPaneLayer> m_thumb;
    ZRef<COBGraphCanvas> m_trackImage;
    ZRef<COBGraphCanvas> m_thumbImage;
    int m_thumbY = 0, m_thumbHeight = 0;
};
