// The recommended players dialog.
#include "client/screens/squad/recommendplayer.h"

#include "client/core/app/log.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <cstdio>

namespace {

// Widens each char by itself, so it is right only for plain ASCII such as the digits formatted
// here; the pointer must be non-null and end in a zero.
std::u16string RecommendAscii(char const* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

void SetRecommendText(CPane* row, int child, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(child)))
        t->SetText(text, 1);
}

} // namespace

int PRecommendPlayerListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Only data that arrives with a null id fills the row; either way the call then goes on to the
    // base class.
    if (!id)
        if (auto* row = dynamic_cast<SRecommendRow*>(reinterpret_cast<CTRLDATA*>(param))) {
            // Player id 0 marks an empty row: rank and value become blank and the choose button is
            // hidden, so nothing stays from a player shown here before.
            const bool filled = row->best.playerId != 0;
            char value[32] = "";
            if (filled)
                std::snprintf(value, sizeof value, "%.2f", static_cast<double>(row->best.value));
            SetRecommendText(this, kRecommendRank, filled ? RecommendAscii(std::to_string(row->best.rank).c_str()) : u"");
            SetRecommendText(this, kRecommendName, row->name);
            SetRecommendText(this, kRecommendValue, RecommendAscii(value));
            if (CPane* choose = GetChildByIndex(kRecommendChoose))
                choose->Show(filled ? 1 : 0, 0);
        }
    return CInrCtrl::OnChildItemData(id, param);
}

PRecommendPlayerList::PRecommendPlayerList()
{
    // The row number is the child id, which lets OnChildBtnClicked take the row straight from the
    // middle of the click's path.
    for (int r = 0; r < kRecommendRows; ++r)
        RegisterChildCreator(&NewPane<PRecommendPlayerListItem>, SStaticID {r});
}

CRecommendPlayer::CRecommendPlayer(int position, COBPermanentData const* data)
    : Base(kRecommendPlayerLayout, 6), m_position(position), m_data(data)
{
    RegisterChildCreator(&NewPane<PRecommendPlayerList>, SStaticID {kRecommendList});
}

COBPermanentData const* CRecommendPlayer::Data() const
{
    // A null pointer from the constructor means the published data, looked up again on each call
    // rather than kept.
    return m_data ? m_data : COBPermanentData::Published();
}

int CRecommendPlayer::OnInitialUpdate()
{
    const int r = Base::OnInitialUpdate();
    // Until a position is picked the list is empty (a reserve's code picks
    // none).
    if (auto* list = List()) {
        list->Items().RemoveAll();
        list->RefreshItems(1);
    }
    if (auto* combo = GetChild<CComboCtrl>(kRecommendCombo)) {
        combo->ResetContent();
        // Each entry carries its position code as item data, which OnChildSelChanged reads back.
        for (int code = 0; code < kRecommendPositions; ++code)
            combo->AddItem(std::u16string(GetPositionName(code, true).c_str()), code, 0, 0, u"");
        combo->SelectByData(m_position, 1);
    }
    return r;
}

void CRecommendPlayer::ShowPosition(int position)
{
    // A code outside 0 to kRecommendPositions - 1 falls back to position 0; -1 and
    // kRecommendPositions both do.
    m_position = position < 0 || position >= kRecommendPositions ? 0 : position;
    PRecommendPlayerList* list = List();
    if (!list)
        return;
    // Emptied before the lookup, so a position without recommendations shows no rows instead of
    // those of the previous position.
    list->Items().RemoveAll();
    if (COBPermanentData const* data = Data())
        if (ZArray<SBestPlayerAtPosition> const* rows = data->FindBestPlayers(m_position))
            for (SBestPlayerAtPosition const& b : *rows) {
                ZRef<SRecommendRow> row = new SRecommendRow();
                row->best = b;
                const ZXStringW name = GetPlayerNameWithIcon(b.playerId, data);
                row->name.assign(name.c_str(), static_cast<std::size_t>(name.GetLength()));
                list->Items().Add(row);
            }
    // Back to the first page, since the new list may be shorter than the page that was open.
    list->SetPage(0);
    list->RefreshItems(1);
}

int CRecommendPlayer::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kRecommendCombo))
        if (auto* combo = GetChild<CComboCtrl>(kRecommendCombo)) {
            // The selection is an index into the entries, not a position code; no selection (a
            // negative index) gives position 0.
            const int sel = combo->GetCurSel();
            const auto& items = combo->Items();
            ShowPosition(sel >= 0 && sel < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(sel)].data
                                                                          : 0);
            return 1;
        }
    return Base::OnChildSelChanged(id, param);
}

int CRecommendPlayer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // list -> row -> choose button
    if (CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kRecommendList &&
        CPaneID::GetIndex(id, 2) == kRecommendChoose) {
        PRecommendPlayerList* list = List();
        const int row = CPaneID::GetIndex(id, 1);
        CPane* pane = list ? list->GetChildByIndex(row) : nullptr;
        auto* record = pane ? dynamic_cast<SRecommendRow*>(dynamic_cast<CCtrl*>(pane)->m_itemData.get()) : nullptr;
        // A click on a row without a player is consumed and the dialog stays open.
        if (!record || record->best.playerId == 0)
            return 1;
        // With this feature on, the choice is refused with a message and the dialog stays open.
        if (COBPermanentData const* data = Data(); data && data->Feature(kRecommendTestServerFeature)) {
            ShowMessageBox(kRecommendTestServerRefusal, 1);
            return 1;
        }
        LogInfo("[CRecommendPlayer] chose %d for position %d", record->best.playerId, m_position);
        // The player id itself is the dialog's result; Cancel ends with 0, which no selectable row
        // can give.
        EndDialog(record->best.playerId);
        return 1;
    }
    if (CPaneID::IsDirect(id, kRecommendCancel)) {
        EndDialog(0);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

std::uint32_t RunRecommendPlayer(int position)
{
    ZRef<CRecommendPlayer> dialog = new CRecommendPlayer(position);
    if (!dialog->Create())
        return 0;
    const int result = dialog->DoModal();
    // Zero and negative results both mean nobody was chosen. Without the test, -1 would turn into
    // the id 4294967295 in the cast.
    return result > 0 ? static_cast<std::uint32_t>(result) : 0;
}
