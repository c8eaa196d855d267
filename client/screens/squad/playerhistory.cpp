// The history pane and the legendary history popup.
#include "client/screens/squad/playerhistory.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"

PPlayerHistory::PPlayerHistory()
{
    // Child 0 is the layout's title text.
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kText});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kUp});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kDown});
    RegisterChildCreator(&NewPane<TScrollThumb<2>>, SStaticID {kThumb});
}

CTxtCtrl* PPlayerHistory::GetContent() { return GetChild<CTxtCtrl>(kText); }

int PPlayerHistory::FirstLine()
{
    CTxtCtrl* t = GetContent();
    return t ? t->m_scroll.second : 0;
}

void PPlayerHistory::SetHistoryText(std::u16string const& text)
{
    if (CTxtCtrl* t = GetContent()) {
        t->SetLineRange({0, 0});
        t->SetText(text, 1);
    }
    PlaceThumb();
}

std::u16string LegendaryHistoryText(std::uint32_t player, COBPermanentData const* data)
{
    if (!data)
        data = COBPermanentData::Published();
    if (!data)
        return {};
    const ZXStringW text = data->GetLegendaryText(static_cast<std::int32_t>(player));
    return std::u16string(text.c_str(), static_cast<std::size_t>(text.GetLength()));
}

CLegendaryHistoryDialog::CLegendaryHistoryDialog(std::uint32_t player)
    : Base(kLegendaryHistoryLayout, 6), m_player(player)
{
    RegisterChildCreator(&NewPane<PPlayerHistory>, SStaticID {kLegendaryHistoryPane});
}

int CLegendaryHistoryDialog::OnInitialUpdate()
{
    if (auto* history = GetChild<PPlayerHistory>(kLegendaryHistoryPane))
        history->SetHistoryText(Localized(LegendaryHistoryText(m_player)));
    return Base::OnInitialUpdate();
}

ZRef<CLegendaryHistoryDialog> OpenLegendaryHistory(std::uint32_t player)
{
    ZRef<CLegendaryHistoryDialog> dialog = new CLegendaryHistoryDialog(player);
    if (!dialog->Create())
        return nullptr;
    LogInfo("[CLegendaryHistoryDialog] player %u", player);
    return dialog;
}
