// The lobby-clearing operations: the full screens closed, the still
// picture of the screen, the full screen before another.
#include "client/screens/lobby/switches.h"

#include "client/screens/login/exitdialog.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/common/screens.h"

#include <vector>

namespace {

// The still picture lies over every screen and popup below it.
constexpr int kFakePaneDepth = 8;

std::vector<ZRef<CPane>> ChildrenOf(CPane* parent)
{
    return parent ? std::vector<ZRef<CPane>>(parent->Children()) : std::vector<ZRef<CPane>>();
}

} // namespace

void CloseAllFullScreens(CPane* parent)
{
    for (ZRef<CPane> const& c : ChildrenOf(parent))
        if (dynamic_cast<CPartedPane*>(c.get())) {
            c->ReleaseResourcesAll();
            c->Close();
        }
}

CFakePane* ShowFakePane(CPane* parent)
{
    if (!parent)
        return nullptr;
    ZRef<CFakePane> fake = new CFakePane();
    if (!fake->Create(parent, {0, 0, 1024, 768}, kFakePaneDepth, parent->GetNextChildIndex(), 0))
        return nullptr;
    CaptureScreenToPane(fake.get());
    return fake.get();
}

void CloseFakePanes(CPane* parent)
{
    for (ZRef<CPane> const& c : ChildrenOf(parent))
        if (dynamic_cast<CFakePane*>(c.get()))
            c->Close();
}

CPane* FindFullScreenBefore(CPane* parent, CPane* pane)
{
    CPane* before = nullptr;
    for (ZRef<CPane> const& c : ChildrenOf(parent)) {
        if (!dynamic_cast<CPartedPane*>(c.get()))
            continue;
        if (c.get() == pane)
            return before;
        before = c.get();
    }
    return nullptr;
}

