#pragma once
// The region selection popup: the user picks the region, province and city
// nearest to where they play from the region information; the chosen city
// goes to the session, which tells the server when it changed. A user
// without a known city cannot leave it except by choosing one.
#include "client/ui/common/obdialog.h"

#include <string>

class CComboCtrl;

constexpr char16_t kRegionSelectLayout[] = u"xml\\_regionselect.xml";
constexpr int kRegionSelectLayoutFlags = 2;
constexpr char16_t kRegionSelectInstruction[] = u"접속을 원하시는 가까운 지역을 선택해주세요.";
constexpr char16_t kRegionSelectRequest[] = u"원하는 지역을 선택하여 주세요";

class PRegionSelect : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int {
        kImage = 0,
        kConfirm = 1,
        kClose = 2,
        kInstruction = 3,
        kCityLabel = 4,
        kCityCombo = 5,
        kProvinceLabel = 6,
        kProvinceCombo = 7,
        kRegionLabel = 8,
        kRegionCombo = 9,
    };

    PRegionSelect();
    ~PRegionSelect() override;

    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    void FillProvinces(std::u16string const& regionName);
    void FillCities(std::u16string const& provinceName);

    bool IsLayoutAdjusted() const { return m_layoutAdjusted != 0; }
    // The popup being shown, if any.
    static PRegionSelect* Current();

private:
    CComboCtrl* Combo(int index);
    static void Empty(CComboCtrl* combo);
    // The text of the combo's chosen item; empty without one.
    std::u16string ChosenText(int combo);
    void LiftRowsIntoRegionRow();

    std::int32_t m_layoutAdjusted = 0;
};

// Posts the popup's opening to the deferred message queue and returns; the
// popup opens modally when the main loop runs the queue, unless one is
// already shown.
void ShowRegionSelect();
// Lets other screens open it by name ("PRegionSelect": the channel
// selection's region button).
void RegisterRegionSelectDialog();
