// The player card face.
#include "client/ui/common/cardplayer.h"

#include "client/data/static/permanentdata.h"
#include "client/ui/controls/txtctrl.h"

void PCardPlayer::SetCard(std::uint32_t player, int option1, int option2)
{
    if (player == m_player && option1 == m_option1 && option2 == m_option2)
        return;
    m_player = player;
    m_option1 = option1;
    m_option2 = option2;
    COBPermanentData const* data = COBPermanentData::Published();
    const ZXStringW name = data ? data->GetPlayerFullName(static_cast<std::int32_t>(player)) : ZXStringW();
    if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(1)))
        t->SetText(std::u16string(name.c_str(), static_cast<std::size_t>(name.GetLength())), 1);
    UpdateAll();
}
