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

void OpenUserMenu(STxtElemAccount const& link, int x, int y)
{
    if (Opener())
        Opener()(link, x, y);
}

void OpenUserMenu(STxtElemAccount const& link) { OpenUserMenu(link, link.left, link.bottom); }

STxtElemAccount const* LinkAt(std::list<STxtElemAccount> const& links, int x, int y)
{
    for (STxtElemAccount const& l : links)
        if (x >= l.left && x < l.right && y >= l.top && y < l.bottom)
            return &l;
    return nullptr;
}

bool SameLink(STxtElemAccount const& a, STxtElemAccount const& b)
{
    return a.aid == b.aid && a.cid == b.cid && a.pid == b.pid && a.name == b.name;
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
    // The link's own pixels, drawn once more over the text in the overlay's
    // blend mode 3: the name lights up where it stands, on every line it
    // covers.
    for (STxtElemAccount const& l : links) {
        if (!SameLink(l, hovered))
            continue;
        const int w = l.right - l.left, h = l.bottom - l.top;
        Blt(c, l.left, l.top, text, OBBLT_COPY, w, h, l.left, l.top, w, h);
    }
    overlay->SetMode(kLinkHoverMode);
    overlay->AddCanvas(c, 0, true);
}
