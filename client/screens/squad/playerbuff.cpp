// The training bonus marks of player rows.
#include "client/screens/squad/playerbuff.h"

#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/core/app/localizedtext.h"
#include "client/data/managers/names.h"
#include "client/ui/common/bufftooltip.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <string_view>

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

namespace {

constexpr std::uint32_t kOpaqueWhite = 0xffffffff, kOpaqueBlack = 0xff000000;

// 3 legendary, 4 world eleven, 0 any other player.
int BuffKindOf(std::int32_t playerId, COBPermanentData const* data)
{
    COBPermanentData const* store = data ? data : COBPermanentData::Published();
    if (!store)
        return 0;
    if (store->IsLegendaryPlayer(playerId) || PlayerBuffMarkState(playerId, store) == 1)
        return 3;
    if (store->IsWorldElevenPlayer(playerId) || PlayerBuffMarkState(playerId, store) == 2)
        return 4;
    return 0;
}

COfflineGameResultMgr* Results(COfflineGameResultMgr* results)
{
    return results ? results : COfflineGameResultMgr::GetInstance();
}

void ReplaceEvery(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::u16string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// The row's own tooltip of that kind, else the host's shared one, else a
// new one under the host; attached to the row.
template <class T>
T* AttachTooltip(CPane* row, T* (*find)(CPane*, bool))
{
    if (auto* own = dynamic_cast<T*>(row->GetRolloverPane()))
        return own;
    CPane* host = SharedRolloverHost();
    T* pane = host ? find(host, false) : nullptr;
    if (!pane)
        pane = TRolloverPane<T>::Create(T::kLayout, row, host);
    row->SetRolloverPane(pane);
    return pane;
}

// The tooltip of that kind a pane shows, attached to it.
PBuffInfoBase* AttachKindTooltip(CPane* pane, int kind)
{
    if (kind == kLegendaryKind)
        return AttachTooltip<PLegendaryBuffInfo>(pane, &FindLegendaryBuffInfoIn);
    return AttachTooltip<POrbaWorld11BuffInfo>(pane, &FindOrbaWorld11BuffInfoIn);
}

// Attaches the pane's tooltip of that kind and moves the pane's own
// tooltip text into body, each `from` of it turned into its `to`.
PBuffInfoBase* TakeTooltipText(CPane* pane, int kind, std::u16string& body,
                               std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> swaps)
{
    PBuffInfoBase* tooltip = AttachKindTooltip(pane, kind);
    if (!tooltip)
        return nullptr;
    body = pane->GetTooltipText();
    for (auto const& [from, to] : swaps)
        ReplaceEvery(body, from, to);
    pane->SetTooltipText(std::u16string());
    return tooltip;
}

} // namespace

void GetPlayerBuffName(CPane* pane, std::int32_t playerId, COBPermanentData const* data,
                       COfflineGameResultMgr* results)
{
    if (!pane)
        return;
    COfflineGameResultMgr* mgr = Results(results);
    if (BuffKindOf(playerId, data) != 0 && GetTrainingBonus(playerId, mgr) > 0) {
        pane->SetTooltipText(ToU16String(mgr->GetRolloverText(playerId, 2)));
        return;
    }
    std::u16string text = ToU16String(FormatLocalized(u"%s", GetPlayerFullName(playerId, data).c_str()));
    if (mgr)
        text += ToU16String(mgr->GetRolloverText(playerId, 1));
    pane->SetTooltipText(text);
}

int ShowPlayerBuffRollover(std::int32_t playerId, SpecialPlayerBuffInfo& info, CPane* row, CPane* name,
                           COBPermanentData const* data, COfflineGameResultMgr* results)
{
    const int kind = BuffKindOf(playerId, data);
    auto* nameText = dynamic_cast<CFontCtrl*>(name);
    if (kind == 0) {
        if (nameText)
            nameText->SetFontColor(kOpaqueBlack);
        if (row)
            row->SetRolloverPane(nullptr);
        return 0;
    }
    if (!row || GetTrainingBonus(playerId, Results(results)) <= 0)
        return 0;
    // The row's tooltip is written for a light background; the tooltip's
    // is dark.
    std::u16string body;
    if (!TakeTooltipText(row, kind, body, {{u"<font color=blue>", u"<font color=white>"},
                                           {u"<font color='blue'>", u"<font color='white'>"}}))
        return 0;
    info.buffKind = kind;
    info.buffTitle = ToU16String(GetPlayerNameWithIcon(playerId, data));
    info.buffBody = std::move(body);
    if (nameText)
        nameText->SetFontColor(kOpaqueWhite);
    return kind;
}

int FillRowPlayerBuff(std::int32_t playerId, SpecialPlayerBuffInfo& info, CPane* mark, CPane* name,
                      CPane* colourText, COBPermanentData const* data, COfflineGameResultMgr* results)
{
    SetPlayerBuffMark(mark, playerId, data, results);
    GetPlayerBuffName(name, playerId, data, results);
    return ShowPlayerBuffRollover(playerId, info, name, colourText, data, results);
}

std::u16string PlayerTooltipWithExtra(std::u16string const& tooltip, std::u16string const& extra)
{
    if (extra.empty())
        return tooltip;
    if (tooltip.empty())
        return extra;
    return tooltip + u"\n" + extra;
}

int ShowBuffMarkRollover(CPane* mark, std::int32_t playerId, COBPermanentData const* data)
{
    if (!mark)
        return 0;
    const int kind = BuffKindOf(playerId, data);
    if (kind == 0) {
        mark->SetRolloverPane(nullptr);
        return 0;
    }
    // Unlike a row's, the panel's tooltip keeps its bonus lines blue.
    std::u16string body;
    PBuffInfoBase* pane = TakeTooltipText(mark, kind, body, {{u"<font color=white>", u"<font color=blue>"}});
    if (!pane)
        return 0;
    pane->SetBuffText(ToU16String(GetPlayerNameWithIcon(playerId, data)), body);
    return kind;
}
