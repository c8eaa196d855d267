// Rich-text links: finding the hovered link, its highlight, the user menu.
#include "client/ui/controls/linkpane.h"

#include "client/ui/graphics/blit.h"

namespace {
UserMenuOpener& Opener()
{
    static UserMenuOpener opener;
    return opener;
}
} // namespace

void SetUserMenuOpener(UserMenuOpener opener)
{
    Opener() = std::move(opener);
}

void OpenUserMenu(STxtElemAccount const& link)
{
    if (Opener())
        Opener()(link);
}

STxtElemAccount const* LinkAt(std::list<STxtElemAccount> const& links, int x, int y)
{
    for (STxtElemAccount const& l : links)
        if (x >= l.left && x < l.right && y >= l.top && y < l.bottom)
            return &l;
    return nullptr;
}

void DrawLinkHighlight(IOBPaneLayer* overlay, COBGraphCanvas* text, std::list<STxtElemAccount> const& links,
                       STxtElemAccount const& hovered)
{
    if (!overlay || !text)
        return;
    overlay->ClearCanvases();
    ZRef<COBGraphCanvas> c = MakeClearCanvas(text->GetWidth(), text->GetHeight());
    if (!c)
        return;
    for (STxtElemAccount const& l : links) {
        // Every region of the same account: a name wrapped over two lines
        // lights up as one.
        if (l.aid != hovered.aid || l.cid != hovered.cid || l.pid != hovered.pid || l.name != hovered.name)
            continue;
        int w = l.right - l.left, h = l.bottom - l.top;
        Blt(c, l.left, l.top, text, OBBLT_COPY, w, h, l.left, l.top, w, h);
        Blacken(c, l.left, w, l.top, h);
    }
    overlay->AddCanvas(c, 0, true);
}
