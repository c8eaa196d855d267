// Popups ended from inside the loop of the popup that replaces them.
#include "client/screens/lobby/popupending.h"

#include "client/ui/common/obdialog.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<ZRef<COBDialog>, int>> g_replaced;

} // namespace

void EndPopupAfterNext(COBDialog* popup, int result)
{
    if (!popup)
        return;
    if (!popup->IsInModalLoop()) {
        popup->EndDialog(result);
        return;
    }
    popup->Show(0, 0);
    g_replaced.emplace_back(ZRef<COBDialog>(popup), result);
}

void EndReplacedPopups()
{
    std::vector<std::pair<ZRef<COBDialog>, int>> ended;
    ended.swap(g_replaced);
    for (auto& [popup, result] : ended)
        if (popup->IsInModalLoop())
            popup->EndDialog(result);
}

int RunPopupThenEndReplaced(COBDialog* popup)
{
    ZRef<COBDialog> keep(popup);
    const int r = popup->DoModal();
    EndReplacedPopups();
    return r;
}
