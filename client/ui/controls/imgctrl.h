#pragma once
// Image controls ("img"): one picture or a ';'-separated list. Without a
// frame delay the pictures are the looks of states 0, 1, 2, ...; with one
// they are the frames of an animation the layer plays.
#include "client/ui/controls/ctrl.h"
#include "client/ui/controls/statemachine.h"

class IMGSTATEDATA : public STATEDATABASE {
public:
    explicit IMGSTATEDATA(std::u16string p) : path(std::move(p)) {}
    std::u16string path;
};

class CImgCtrl : public CCtrl, public TStateTrigger<int>, public TStateMachine<int> {
public:
    CImgCtrl();
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    void AutoSize() override;
    void OnStateChanged(TStateTrigger<int>* trigger, int state) override;
    void PlayFrames();

    std::u16string const& ImageList() const { return m_images; }
    int Delay() const { return m_delay; }
    int Repeat() const { return m_repeat; }
    // The pictures of the list: the states' looks, or the frames.
    int FrameCount() const { return static_cast<int>(Items().size()); }

protected:
    std::vector<std::u16string> Items() const;

    std::u16string m_images;
    int m_delay = 0;
    int m_repeat = 1;
};

// An image control with a second picture on a layer above the first.
class CImgDuoLayer : public CImgCtrl {
public:
    void SetOverlayImage(std::u16string const& path);
    IOBPaneLayer* GetOverlay() const { return m_overlay.get(); }

private:
    ZRef<IOBPaneLayer> m_overlay;
};
