#pragma once
// The fellowship creation popup: three steps (the name, the mark with its
// background, a confirmation with the cost in LP and a preview), then the
// creation request (156 sub-code 0).
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kFellowshipCreateLayout[] = u"xml\\_fellowship_create_popup.xml";
// The marks every nation offers, each with a background of choice; nation 1
// has nine more without one.
constexpr int kFellowshipFreeMarks = 20;
constexpr int kFellowshipUserMarks = 9;
constexpr int kFellowshipBackgrounds = 20;
constexpr int kFellowshipCreateLastStep = 2;

// The creation's cost in LP by nation code.
std::uint32_t FellowshipCreationCost(int nation);
// The mark names in index order for a nation.
std::vector<std::u16string> FellowshipMarkNames(int nation);
// "fellowship\_mark_b_%02d.tga" and "..._f_..." of an index (0-based).
std::u16string FellowshipCreateBackPath(int index);
std::u16string FellowshipCreateMarkPath(int index);

class PFellowshipCreatePopup1 : public CInrCtrl {
public:
    enum : int { kName = 5 };
    int OnInitialUpdate() override;
};

class PFellowshipCreatePopup2 : public CInrCtrl {
public:
    enum : int {
        kPrevBackground = 4, kNextMark = 5, kPrevMark = 6, kNextBackground = 7, kBackgroundName = 8, kMarkName = 9,
        kBackgroundPreview = 10, kMarkPreview = 11,
    };
    PFellowshipCreatePopup2();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    // Applies a click on one of the four buttons; false for another child.
    bool Step(int child);
    int markIndex = 0;
    int backgroundIndex = 0;
    std::vector<std::u16string> markNames;
    int freeBackgroundMarks = 0;
};

class PFellowshipCreatePopup3 : public CInrCtrl {
public:
    enum : int { kName = 1, kCost = 3, kBackgroundPreview = 4, kMarkPreview = 5 };
    void OnUpdate() override;
};

class PFellowshipCreatePopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kStep1 = 0, kStep2 = 1, kStep3 = 2, kConfirm = 4, kBack = 5 };
    PFellowshipCreatePopup();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The confirm button: the name checked, the next step, or past the last
    // one the LP check and the request.
    void Confirm();
    int Step() const { return m_step; }
    const std::u16string& FellowshipName() const { return m_name; }
    int MarkIndex() const { return m_markIndex; }
    int BackgroundIndex() const { return m_backgroundIndex; }

private:
    int m_step = 0;
    int m_markIndex = 0;
    int m_backgroundIndex = 0;
    std::u16string m_name;
};

// Creates and shows the popup; null when its layout did not open.
PFellowshipCreatePopup* OpenFellowshipCreatePopup();
