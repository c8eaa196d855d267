#pragma once
// The world-tour main screen's formation panel: an inner container whose
// child 0 is an image and child 1 the formation records pane, filled from
// the user's world-tour records for the formation the own team is set up
// with (-1 without a team record).
#include "client/ui/controls/inrctrl.h"

class CImgCtrl;
class PFormationWorldTourRecord;

class PWorldTourMainFormation : public CInrCtrl {
public:
    PWorldTourMainFormation();
    ~PWorldTourMainFormation() override;
    int OnInitialUpdate() override;
    // Fills the record pane; nothing when the layout has no child 1.
    void Refresh();

    PFormationWorldTourRecord* RecordPane() const { return m_record; }
    int Lookups() const { return m_lookups; }

private:
    CImgCtrl* m_image = nullptr;
    PFormationWorldTourRecord* m_record = nullptr;
    int m_lookups = 0;
};
