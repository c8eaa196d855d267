#pragma once
// The fellowship screen's season notice (a championship started with its
// regions, the season ended, or the places the own fellowship reached):
// lines above an OK button, the popup growing with its lines; and the
// airplane pane the region choice moves.
#include "client/data/managers/fellowshipmember.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

constexpr char16_t kFellowshipLoginPopupLayout[] = u"xml\\_fellowship_loginpopup.xml";
constexpr char16_t kFellowshipPlaneLayout[] = u"xml\\_fellowship_airplane.xml";
constexpr int kFellowshipNoticeLines = 8;

enum : int { kFellowshipNoticeStart = 0, kFellowshipNoticeEnd = 1, kFellowshipNoticeResult = 2 };

// One line: a region's name (kind 0), the season's end (1), a place reached
// (2), a free text (3).
struct SFellowshipLoginPopupListitem : CTRLDATA {
    std::int32_t region = 8;
    std::int32_t place = 0;
    std::uint8_t kind = 0;
    std::u16string text;
};
inline bool SameRecord(const SFellowshipLoginPopupListitem& a, const SFellowshipLoginPopupListitem& b)
{
    return a.region == b.region && a.place == b.place && a.kind == b.kind && a.text == b.text;
}
// The text a line shows; `keep` when the line leaves its text as it was.
std::u16string FellowshipNoticeLineText(const SFellowshipLoginPopupListitem& line, bool& keep);

class PFellowshipLoginPopupListitem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PFellowshipLoginPopupList : public TSelCtrl<SFellowshipLoginPopupListitem> {
public:
    PFellowshipLoginPopupList();
    int OnChildListUpdated(CPaneID* id, std::intptr_t param) override;
    // Lines 1 on stand one line height below the one before, the list
    // growing with each.
    void LayOutLines();
    void Add(std::int32_t region, std::int32_t place, std::uint8_t kind, std::u16string text);

private:
    bool m_measured = false;
    int m_baseTop = 0;
};

class PFellowshipLoginPopup : public TMainInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TMainInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kBackground = 0, kList = 1, kLowerImage = 2, kOk = 3 };
    explicit PFellowshipLoginPopup(int mode);
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The places of the own fellowship by region (the score block's ranks).
    void FillCongratulations(const Fellowship::SStatistics& scores);
    int Mode() const { return m_mode; }
    PFellowshipLoginPopupList* List() { return GetChild<PFellowshipLoginPopupList>(kList); }

private:
    int m_mode;
    bool m_measured = false;
    int m_okTop = 0, m_imageTop = 0, m_baseBottom = 0;
};

// Opens a notice of the mode; null when the layout did not open.
PFellowshipLoginPopup* OpenFellowshipLoginPopup(int mode);

// The airplane: one image; keys do not close it.
class PFellowshipPlane : public CSuicidePane {
public:
    PFellowshipPlane();
    int OnKeyDown(SInputEvent& e) override;
};
