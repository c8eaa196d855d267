// The roster update dialog.
#include "client/ui/common/rosterupdate.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Turns roster changes into coloured markup lines and shows them in a modal dialog.
// ShowRosterUpdateDialog creates the dialog first, because Fill writes into controls that come
// from the layout. SetChanges must precede Fill, which reads the stored list. If creation fails,
// the changes are only counted in the log.
std::u16string Text(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

} // namespace

std::u16string RosterUpdateLines(std::vector<CMyInfo::SRosterChange> const& changes)
{
    const std::u16string player = Localized(u"선수"), card = Localized(u"카드");
    std::u16string out;
    for (CMyInfo::SRosterChange const& c : changes) {
        const std::u16string name = EscapeMarkupText(std::u16string(c.name.c_str()));
        const std::u16string& kind = c.before == 0 ? player : card;
        // The fields before and after serve as kind and action: before 0 with after 1 gives a red
        // 삭제 line marked (선수), before 2 with after 0 a blue 복구 line marked (카드).
        out += Text(c.after == 1
                        ? FormatLocalized(u"  %s    <font color = 'red'>삭제</font> <font color = 'black'>(%s)</font> \r\n",
                                          name.c_str(), kind.c_str())
                        : FormatLocalized(u"  %s    <font color = 'blue'>복구</font> <font color = 'black'>(%s)</font> \r\n",
                                          name.c_str(), kind.c_str()));
    }
    return out;
}

PRousterUpdate::PRousterUpdate() : Base(kRosterUpdateLayout, 2) {}

void PRousterUpdate::Fill()
{
    if (auto* t = GetChild<CTxtCtrl>(kExplanation))
        t->SetText(Localized(u"로스터가 업데이트되어 라이선스가 없어진 선수 혹은 카드들이 삭제되었으며, 기존에 삭제되었던 선수 중 라이선스를 다시 획득한 선수들이 복구되었습니다."), 1);
    // The text sits inside the panel, so kChangesText counts the panel's children; in the dialog
    // itself the same index 3 is the close button.
    if (CPane* panel = GetChildByIndex(kChanges))
        if (auto* t = panel->GetChild<CTxtCtrl>(kChangesText))
            t->SetText(RosterUpdateLines(m_changes), 1);
}

int PRousterUpdate::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kClose) {
        EndDialog(kClose);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

bool ShowRosterUpdateDialog(std::vector<CMyInfo::SRosterChange> const& changes)
{
    ZRef<PRousterUpdate> dialog = new PRousterUpdate();
    if (!dialog->Create()) {
        LogError("[PRousterUpdate] layout missing; %d changes not shown", static_cast<int>(changes.size()));
        return false;
    }
    dialog->SetChanges(changes);
    dialog->Fill();
    LogInfo("[PRousterUpdate] %d changes shown", static_cast<int>(changes.size()));
    // The modal result is dropped: true means the dialog was shown, however it was closed.
    dialog->DoModal();
    return true;
}
