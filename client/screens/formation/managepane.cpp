// The formation screen's manage pane and its active deck list.
#include "client/screens/formation/managepane.h"

#include "client/data/rules/decksystem.h"
#include "client/screens/team/lockplayer.h"
#include "client/screens/team/parts/skillslots.h"

// Pages are made by creators registered under static ids, so the constructors only name which pane
// belongs to which id. The active deck list fills itself from the model it was given, or from the
// process's one when given none. Its records hold decks assigned from the model, so a change there
// shows after OnInitialUpdate runs again.
CManageDeck::CManageDeck()
{
    RegisterChildCreator(&NewPane<CManageDeckActiveList>, SStaticID {kList});
}

int CManageDeckActiveList::OnInitialUpdate()
{
    Items().RemoveAll();
    CDeckSystemBase const* model = m_model ? m_model : CDeckSystemBase::GetInstance();
    for (auto const& pair : model->Decks()) {
        // Exactly 1 counts as active; any other value is skipped.
        if (pair.value.active != 1)
            continue;
        ZRef<SDeckCtrlData> record = new SDeckCtrlData();
        record->deck = pair.value;
        record->own = true;
        record->activeMarker = true;
        Items().Add(record);
    }
    RefreshItems(1);
    return PDeckMainActiveList::OnInitialUpdate();
}

PManage::PManage() : CTmTabPane(kTabs)
{
    RegisterChildCreator(&NewPane<CManageDeck>, SStaticID {kDecks});
    RegisterChildCreator(&NewPane<_PLockPlayerPane>, SStaticID {kLocker});
    RegisterChildCreator(&NewPane<PSkill>, SStaticID {kSkills});
}

PSkill* PManage::Skills() { return GetChild<PSkill>(kSkills); }

_PLockPlayerPane* PManage::Locker() { return GetChild<_PLockPlayerPane>(kLocker); }
