// The training bonus marks of player rows.
#include "client/screens/squad/playerbuff.h"

#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"

namespace {

constexpr std::int32_t kLegendaryKind = 3, kWorldElevenKind = 4;

} // namespace

int PlayerBuffMarkState(std::int32_t playerId, COBPermanentData const* data)
{
    COBPermanentData const* store = data ? data : COBPermanentData::Published();
    OBPlayer const* record = store ? store->FindPlayer(playerId) : nullptr;
    if (!record)
        return 0;
    return record->playerClass == kLegendaryKind ? 1 : record->playerClass == kWorldElevenKind ? 2 : 0;
}

void SetPlayerBuffMark(CPane* mark, std::int32_t playerId, COBPermanentData const* data,
                       COfflineGameResultMgr* results)
{
    if (!mark)
        return;
    mark->Show(GetTrainingBonus(playerId, results) > 0 ? 1 : 0, 1);
    if (auto* image = dynamic_cast<CImgCtrl*>(mark))
        image->TStateTrigger<int>::SetState(PlayerBuffMarkState(playerId, data));
}

void SetPlayerBuffIcon(CPane* name, CPane* buffMark, CPane* icon, bool hide, std::uint32_t colour)
{
    auto* text = dynamic_cast<CFontCtrl*>(name);
    if (buffMark && buffMark->IsVisible()) {
        if (icon)
            icon->Show(1, 0);
        if (text)
            text->SetOverrideColor(0);
        return;
    }
    if (icon)
        icon->Show(hide ? 0 : 1, 0);
    if (text)
        text->SetFontColor(colour);
}
