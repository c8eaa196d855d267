#pragma once
// Shared by the layout tests: what a panel and a text control look like
// once drawn (a frame picture's size, a row of glyphs), where the layout's
// own rectangles say something else.
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/glyphfont.h"
#include "client/ui/panes/pane.h"
#include "client/ui/text/stylefont.h"

// A panel's extent as drawn, in its parent's coordinates: its place with
// the size of its frame picture (child 0, drawn at its own size); the
// panel's rectangle when the frame has no picture.
inline PANERECT FramedExtent(CPane* panel)
{
    PANERECT r = panel->GetRect();
    CPane* frame = panel->GetChildByIndex(0);
    COBGraphCanvas* canvas = frame && frame->GetLayer() ? frame->GetLayer()->GetCanvas() : nullptr;
    if (canvas) {
        const PANERECT f = frame->GetRect();
        r = {r.left + f.left, r.top + f.top, r.left + f.left + canvas->GetWidth(), r.top + f.top + canvas->GetHeight()};
    }
    return r;
}

// The same in the panel's own coordinates, where its children's places are.
inline PANERECT FramedExtentWithin(CPane* panel)
{
    const PANERECT r = FramedExtent(panel), at = panel->GetRect();
    return {r.left - at.left, r.top - at.top, r.right - at.left, r.bottom - at.top};
}

inline bool Holds(PANERECT const& outer, PANERECT const& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
}

inline bool Apart(PANERECT const& a, PANERECT const& b)
{
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

// The height of a drawn row of the text's glyphs (a Korean letter of its
// main font); 0 without a font.
inline int GlyphRowHeight(CTxtCtrl* text)
{
    if (!text || !text->m_styleFont || !text->m_styleFont->MainFont())
        return 0;
    int dx = 0, dy = 0;
    COBGraphFont* glyphs = text->m_styleFont->MainFont()->GetFontForChar(u'경', &dx, &dy);
    return glyphs && glyphs->Wrap() ? glyphs->Wrap()->RowHeight() : 0;
}
