// The region selection popup.
#include "client/screens/login/regionselect.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/data/managers/session.h"
#include "client/data/region/regioninfo.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Points to the popup on screen without owning it, or is null. ShowRegionSelect sets it just
// before DoModal and clears it afterwards, and reads it to keep a second popup from opening.
PRegionSelect* g_current = nullptr;

CRegionInfo& Regions() { return *CRegionInfo::GetInstance(); }

bool IsKnownCity(std::int32_t id) { return static_cast<bool>(Regions().FindCityById(id)); }

} // namespace

PRegionSelect::PRegionSelect() : Base(kRegionSelectLayout, kRegionSelectLayoutFlags)
{
    // The control class registered for an id has to agree with the one later asked for through
    // GetChild, such as CComboCtrl for the three combos.
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kImage});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kConfirm});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kClose});
    for (int t : {kInstruction, kCityLabel, kProvinceLabel, kRegionLabel})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {t});
    for (int c : {kCityCombo, kProvinceCombo, kRegionCombo})
        RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {c});
}

PRegionSelect::~PRegionSelect()
{
    // A popup that failed in Create was never put in g_current, so its destruction must leave the
    // pointer alone.
    if (g_current == this)
        g_current = nullptr;
}

PRegionSelect* PRegionSelect::Current() { return g_current; }

CComboCtrl* PRegionSelect::Combo(int index) { return GetChild<CComboCtrl>(index); }

void PRegionSelect::Empty(CComboCtrl* combo)
{
    if (!combo)
        return;
    combo->ResetContent();
    combo->SetCurSel(-1, 0);
}

// Gives an empty string when the combo is missing, nothing is selected (-1) or the index lies past
// the last row.
std::u16string PRegionSelect::ChosenText(int index)
{
    CComboCtrl* combo = Combo(index);
    const int sel = combo ? combo->GetCurSel() : -1;
    if (sel < 0 || sel >= static_cast<int>(combo->Items().size()))
        return {};
    return combo->Items()[static_cast<size_t>(sel)].text;
}

// Used when there is only one region: the rows above shift by the distance between the province
// and region rows, and the region row is hidden. With the region at top 60 and the province at 90,
// dy is -30, so a child spanning 90 to 110 moves to 60 to 80.
void PRegionSelect::LiftRowsIntoRegionRow()
{
    CPane* region = GetChildByIndex(kRegionCombo);
    CPane* province = GetChildByIndex(kProvinceCombo);
    if (!region || !province)
        return;
    // Taken before the loop, which moves the province combo itself.
    const int dy = region->GetRect().top - province->GetRect().top;
    // Relies on the ids from kInstruction to kProvinceCombo being consecutive and covering just
    // the controls that have to move.
    for (int i = kInstruction; i <= kProvinceCombo; ++i)
        if (CPane* child = GetChildByIndex(i)) {
            const PANERECT r = child->GetRect();
            child->SetRect(0, r.left, r.top + dy, r.right, r.bottom + dy);
        }
    region->Show(0, 0);
    if (CPane* label = GetChildByIndex(kRegionLabel))
        label->Show(0, 0);
}

int PRegionSelect::OnInitialUpdate()
{
    for (int c : {kCityCombo, kProvinceCombo, kRegionCombo})
        Empty(Combo(c));
    CRegionInfo& info = Regions();
    if (CComboCtrl* regions = Combo(kRegionCombo))
        for (auto const& r : info.GetRegions())
            regions->AddItem(ToU16String(r.key), 0, 0, 0, {});
    // A hidden region combo can't raise a selection change, so the provinces are filled here. The
    // flag keeps a repeated call from shifting the rows twice.
    if (!m_layoutAdjusted && info.GetRegions().GetCount() == 1) {
        FillProvinces(ToU16String(info.GetRegions().begin()->key));
        LiftRowsIntoRegionRow();
        m_layoutAdjusted = 1;
    }
    // Restores the saved city. Each list is filled before its row is selected, and FillProvinces
    // comes first because it empties the city list. An unknown id leaves the combos unselected.
    if (ZRef<SCity> city = info.FindCityById(CMyInfo::GetInstance()->GetSelectedValue())) {
        FillProvinces(ToU16String(city->regionName));
        FillCities(ToU16String(city->provinceName));
        if (CComboCtrl* c = Combo(kRegionCombo))
            c->SelectByText(ToU16String(city->regionName), 0);
        if (CComboCtrl* c = Combo(kProvinceCombo))
            c->SelectByText(ToU16String(city->provinceName), 0);
        if (CComboCtrl* c = Combo(kCityCombo))
            c->SelectByText(ToU16String(city->cityName), 0);
    }
    LogInfo("[PRegionSelect] shown: %d regions, city %d", static_cast<int>(info.GetRegions().GetCount()),
            static_cast<int>(CMyInfo::GetInstance()->GetSelectedValue()));
    if (auto* text = GetChild<CTxtCtrl>(kInstruction))
        text->SetText(Localized(kRegionSelectInstruction), 1);
    // The layout's captions are source texts of the string table.
    for (int i : {kCityLabel, kProvinceLabel, kRegionLabel})
        if (auto* label = GetChild<CTxtCtrl>(i); label && !label->GetText().empty())
            label->SetText(Localized(label->GetText()), 1);
    for (int i : {kConfirm, kClose})
        if (auto* button = GetChild<CBtnCtrl>(i); button && !button->GetText().empty())
            button->SetText(Localized(button->GetText()), 0);
    return Base::OnInitialUpdate();
}

void PRegionSelect::FillProvinces(std::u16string const& regionName)
{
    CComboCtrl* provinces = Combo(kProvinceCombo);
    // Both lists are emptied before the lookup, so cities of the previous region never stay beside
    // the new provinces, even when the region isn't found.
    Empty(provinces);
    Empty(Combo(kCityCombo));
    ZRef<SRegion> region = Regions().FindRegionByName(ZXString<char16_t>(regionName.c_str(), int(regionName.size())));
    if (!region || !provinces)
        return;
    for (auto const& p : region->provinces)
        provinces->AddItem(ToU16String(p.key), 0, 0, 0, {});
}

void PRegionSelect::FillCities(std::u16string const& provinceName)
{
    CComboCtrl* cities = Combo(kCityCombo);
    if (!cities)
        return;
    cities->ResetContent();
    ZRef<SProvince> province =
        Regions().FindProvinceByName(ZXString<char16_t>(provinceName.c_str(), int(provinceName.size())));
    if (!province)
        return;
    // The city id travels as the row's data, and the confirm button reads it back from there.
    // Province rows carry 0 because they are looked up by text.
    for (auto const& c : province->cities)
        cities->AddItem(ToU16String(c.key), c.value->id, 0, 0, {});
}

// Cascades the choice downwards: a region refills the provinces, a province refills the cities.
// Other children go to the base class, whose result is dropped.
int PRegionSelect::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kRegionCombo: FillProvinces(ChosenText(kRegionCombo)); break;
    case kProvinceCombo: FillCities(ChosenText(kProvinceCombo)); break;
    default: Base::OnChildSelChanged(id, param); break;
    }
    return 0;
}

int PRegionSelect::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kConfirm: {
        CComboCtrl* cities = Combo(kCityCombo);
        const int sel = cities ? cities->GetCurSel() : -1;
        if (sel >= 0 && sel < static_cast<int>(cities->Items().size())) {
            const std::int32_t cityId = cities->Items()[static_cast<size_t>(sel)].data;
            // A missing selection or an unknown id falls through to the message box, and the popup
            // stays open.
            if (IsKnownCity(cityId)) {
                LogInfo("[PRegionSelect] city %d chosen", static_cast<int>(cityId));
                // Stored before UpdateAll so that the parent refreshes with the new city already
                // in place.
                CMyInfo::GetInstance()->SetSelectedValue(cityId, true);
                if (CPane* parent = GetParent())
                    parent->UpdateAll();
                EndDialog(0);
                return 1;
            }
        }
        ShowMessageBox(Localized(kRegionSelectRequest), 1);
        return 1;
    }
    case kClose:
        // Tests the saved city, not the combo: a city picked but not confirmed doesn't allow
        // closing.
        if (IsKnownCity(CMyInfo::GetInstance()->GetSelectedValue()))
            Close();
        else
            ShowMessageBox(Localized(kRegionSelectRequest), 1);
        return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

void ShowRegionSelect()
{
    if (PRegionSelect::Current())
        return;
    AddDeferredCall(
        GetDeferredMessageQueue(),
        [] {
            // Checked again because two requests can both be queued before either popup exists;
            // the later one stops here if it runs while the first is open.
            if (PRegionSelect::Current())
                return;
            // This reference keeps the popup alive through DoModal, until g_current has been
            // cleared.
            ZRef<PRegionSelect> popup(new PRegionSelect());
            if (!popup->Create()) {
                LogError("[PRegionSelect] the layout did not open");
                return;
            }
            g_current = popup.get();
            popup->DoModal();
            g_current = nullptr;
        },
        0);
}

void RegisterRegionSelectDialog()
{
    RegisterDialogOpener("PRegionSelect", [](SDialogRequest const&) { ShowRegionSelect(); });
}
