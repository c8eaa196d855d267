// The formation information dialog.
#include "client/screens/team/parts/formationabout.h"

#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// A template place no position has: the pitch highlights none.
constexpr int kNoChosenPlace = 255;

// A plain function returning CPane* for a pane class T. The constructor hands its address to
// RegisterChildCreator, so one template serves both child classes registered there.
template <class T>
CPane* NewAboutPane()
{
    return new T();
}

} // namespace

void PFormationOpponent::Show(OBFormationMatchup const& entry, COBPermanentData const* data)
{
    // Without static data, or with an id the table doesn't hold, opponent stays null and the name
    // is set to empty text. The name of an earlier choice therefore doesn't remain on screen.
    OBFormation const* opponent = data ? data->FindFormation(entry.opponentFormationId) : nullptr;
    if (auto* name = GetChild<CTxtCtrl>(kName))
        name->SetText(opponent ? ToU16String(opponent->name) : std::u16string(), 1);
    if (auto* verdict = GetChild<CTxtCtrl>(kVerdict))
        verdict->SetText(TmText(u"포메이션에 <font color='red'> %s</font>", "s",
                                Localized(entry.value1 == 0 ? u"강함" : u"약함")),
                         1);
    // The raw value1 goes in as the picture's state, while the verdict above only separates 0 from
    // everything else.
    if (auto* picture = GetChild<CImgCtrl>(kPicture))
        picture->TStateTrigger<int>::SetState(entry.value1);
    if (auto* percent = GetChild<CTxtCtrl>(kPercent))
        percent->SetText(TmText(u"%d%%", "i", entry.value2), 1);
}

CFormationInfoDialog::CFormationInfoDialog(std::int32_t formationId, COBPermanentData const* data)
    : Base(kFormationAboutLayout, 6), m_formationId(formationId), m_data(data)
{
    // Creators are keyed by child id and registered in the constructor, so they are in place
    // before ShowFormationInfoDialog calls Create.
    RegisterChildCreator(&NewAboutPane<PPositionList>, SStaticID {kPlaces});
    for (int child : {kFirstOpponent, kSecondOpponent})
        RegisterChildCreator(&NewAboutPane<PFormationOpponent>, SStaticID {child});
}

COBPermanentData const* CFormationInfoDialog::Data() const
{
    // A table given to the constructor wins. Otherwise the published one is asked for again on
    // each call and not stored.
    return m_data ? m_data : COBPermanentData::Published();
}

int CFormationInfoDialog::OnInitialUpdate()
{
    const int r = Base::OnInitialUpdate();
    COBPermanentData const* data = Data();
    if (auto* choice = GetChild<CComboCtrl>(kChoice); choice && data) {
        choice->ResetContent();
        const int count = data->m_formations.GetCount();
        // Ids start at 1, and an id without a formation is skipped, so a list index and a
        // formation id can differ. The id travels as the item's data, which OnChildSelChanged
        // reads back.
        for (int id = 1; id <= count; ++id)
            if (OBFormation const* f = data->FindFormation(id))
                choice->AddItem(ToU16String(f->name), id, 0, 0, {});
        // Selects by the stored id, not by list index, and so has to follow the loop that adds the
        // items.
        choice->SelectByData(m_formationId, 1);
    }
    return r;
}

int CFormationInfoDialog::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kChoice))
        return Base::OnChildSelChanged(id, param);
    auto* choice = GetChild<CComboCtrl>(kChoice);
    COBPermanentData const* data = Data();
    // A missing combo box gives -1, which leaves through the same range check as an empty
    // selection.
    const int sel = choice ? choice->GetCurSel() : -1;
    if (!data || sel < 0 || sel >= static_cast<int>(choice->Items().size()))
        return 1;
    m_formationId = choice->Items()[static_cast<std::size_t>(sel)].data;
    OBFormation const* f = data->FindFormation(m_formationId);
    if (!f) {
        // A chosen id the table doesn't hold falls back to formation 1. The member changes too, so
        // FormationId() agrees with what is shown.
        m_formationId = 1;
        f = data->FindFormation(m_formationId);
    }
    // If formation 1 is missing as well, no control is touched and the previous contents stay.
    if (!f)
        return 1;
    if (auto* places = GetChild<PPositionList>(kPlaces))
        places->ShowFormationTemplate(m_formationId, kNoChosenPlace, false);
    if (auto* first = GetChild<PFormationOpponent>(kFirstOpponent))
        first->Show(f->matchups[0], data);
    if (auto* second = GetChild<PFormationOpponent>(kSecondOpponent))
        second->Show(f->matchups[1], data);
    if (auto* description = GetChild<CTxtCtrl>(kDescription))
        description->SetText(ToU16String(f->description), 1);
    LogInfo("[CFormationInfoDialog] formation %d shown", m_formationId);
    return 1;
}

int CFormationInfoDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kClose)) {
        LogInfo("[CFormationInfoDialog] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

bool ShowFormationInfoDialog(std::int32_t formationId)
{
    // The reference is held while Create runs and dropped on return.
    ZRef<CFormationInfoDialog> dialog = new CFormationInfoDialog(formationId);
    return dialog->Create() != 0;
}
