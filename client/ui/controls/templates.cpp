// Opening panes from their layouts, as the init templates ask.
#include "client/ui/controls/templates.h"

namespace {
PaneOpener g_opener = nullptr;
} // namespace

void SetPaneOpener(PaneOpener opener)
{
    g_opener = opener;
}

int OpenPaneFromLayout(CPane* pane, std::u16string const& path, CPane* parent, int depth, int initialUpdate)
{
    if (g_opener)
        return g_opener(pane, path, parent, depth, initialUpdate);
    if (!pane || !parent || LoadLayout(pane, path, parent, depth, -1, 0) != 1)
        return 0;
    if (initialUpdate)
        pane->InitialUpdateAll();
    return 1;
}
