// The repurchase offer's host over the pane tree and the screen services.
#include "client/ui/common/repurchasehost.h"

#include "client/core/app/clientapp.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screens.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"

namespace {

CPane* TopmostPane()
{
    CPaneMan* pm = CPaneMan::GetInstance();
    return FindFromTopmost(pm ? pm->GetRoot() : nullptr, true, [](CPane* c) { return c; });
}

} // namespace

bool CRepurchaseHost::DeferBehindMessageBox(std::function<void()> later)
{
    auto* box = dynamic_cast<COBMessageBox*>(TopmostPane());
    if (!box)
        return false;
    box->ChainCompletion(std::move(later));
    return true;
}

bool CRepurchaseHost::FullScreenShown() { return GetMainScreen(nullptr, true) != nullptr; }

bool CRepurchaseHost::IsItemSold(std::uint32_t code) { return ScreenServices().IsItemSold(code); }

void CRepurchaseHost::OfferRepurchase(std::uint32_t code, const std::u16string& message, const std::u16string& cancel)
{
    // The services reuse a repurchase popup already on top.
    IScreenServices& s = ScreenServices();
    s.OpenRepurchase(code, message, Localized(u"구매"), cancel);
    s.AddRepurchaseItem(code);
}

void InstallRepurchaseHost()
{
    static CRepurchaseHost host;
    SetRepurchaseHost(&host);
}
