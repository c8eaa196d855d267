// Information boxes: sections of text lines in a nine-patch frame.
#include "client/ui/common/infobox.h"

#include "client/core/app/nation.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/pane.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <vector>

// Draws framed text boxes onto layers of their own: DrawInfoBox for a title over a body,
// DrawHoverBox for a single text. Each text becomes an SSection, which holds its frame pictures,
// breaks the text into lines and paints both. A section must be wrapped and given its width before
// it is measured and drawn, since its height follows from the line count and its right pieces are
// placed from the width. Both functions empty the holder first and fill it last, so an early
// return leaves no box.
SInfoBoxImages const kInfoBoxPlain {
    u"common\\info_bg_left1.tga",  u"common\\info_bg_middle1.tga", u"common\\info_bg_right1.tga",
    u"common\\info_bg_left2.tga",  u"common\\info_bg_middle2.tga", u"common\\info_bg_right2.tga",
    u"common\\info_bg_right2_1.tga", u"common\\info_bg_left3.tga", u"common\\info_bg_middle3.tga",
    u"common\\info_bg_right3.tga",
};
SInfoBoxImages const kInfoBoxDark {
    u"common\\info_bg_left1.tga",       u"common\\info_bg_middle1.tga",     u"common\\info_bg_right1.tga",
    u"common\\info_bg_left2_dark.tga",  u"common\\info_bg_middle2_dark.tga", u"common\\info_bg_right2_dark.tga",
    u"common\\info_bg_right2_1_dark.tga", u"common\\info_bg_left3.tga",     u"common\\info_bg_middle3.tga",
    u"common\\info_bg_right3.tga",
};

namespace {

// The frame's pictures held while a section is drawn (the image cache may
// drop an entry that no pane uses).
struct SFrame {
    ZRef<COBGraphCanvas> left1, middle1, right1, left2, middle2, right2, right2Next, left3, middle3, right3;

    explicit SFrame(SInfoBoxImages const& set)
    {
        CCanvasLib* lib = CCanvasLib::GetInstance();
        auto get = [&](char16_t const* path) { return ZRef<COBGraphCanvas>(lib->GetCanvas(path, nullptr)); };
        left1 = get(set.left1);
        middle1 = get(set.middle1);
        right1 = get(set.right1);
        left2 = get(set.left2);
        middle2 = get(set.middle2);
        right2 = get(set.right2);
        right2Next = get(set.right2Next);
        left3 = get(set.left3);
        middle3 = get(set.middle3);
        right3 = get(set.right3);
    }
    // A missing picture counts as size 0, so the layout still works without it and Row skips its
    // side pieces.
    static int W(COBGraphCanvas* c) { return c ? c->GetWidth() : 0; }
    static int H(COBGraphCanvas* c) { return c ? c->GetHeight() : 0; }
    int LeftWidth() const { return W(left2); }
    int MiddleWidth() const { return W(middle2); }
    int RightWidth() const { return W(right2); }
    int TopHeight() const { return H(left1); }
    int RowHeight() const { return H(left2); }
    int BottomHeight() const { return H(left3); }
};

// One section: its text laid out in lines and its frame.
struct SSection {
    ZRef<CStyleFont> font;
    std::vector<STextLine> lines;
    SFrame frame;
    int width = 0;

    SSection(std::u16string const& markup, std::uint32_t colour, SInfoBoxImages const& set) : frame(set)
    {
        font = new CStyleFont();
        font->SetFont(DefaultFontName(GetNationCode()), kInfoBoxFontSize, colour, kInfoBoxFontStyle);
        font->SetText(markup);
    }
    // The width of the widest paragraph of the text.
    int WidestParagraph()
    {
        std::u16string const& plain = font->PlainText();
        int widest = 0;
        // The <= gives empty text, or the end after a final line break, one last empty range. For
        // "A\nBC" the ranges are 0 to 1 and 2 to 4; then p becomes 5 and the loop ends.
        for (size_t p = 0; p <= plain.size();) {
            size_t end = plain.find(u'\n', p);
            if (end == std::u16string::npos)
                end = plain.size();
            widest = std::max(widest, font->MeasureRange(static_cast<int>(p), static_cast<int>(end)));
            p = end + 1;
        }
        return widest;
    }
    void Wrap(int textWidth)
    {
        lines.clear();
        font->WrapLines(textWidth, lines);
    }
    int Height() const
    {
        // One frame row per wrapped line, so this is right only after Wrap. With rows of 6, 18 and
        // 6 pixels, two lines give 6 + 36 + 6 = 48.
        return frame.TopHeight() + static_cast<int>(lines.size()) * frame.RowHeight() + frame.BottomHeight();
    }

    // A row: its left picture, the centre one repeated across the inner
    // width, its right picture.
    void Row(COBGraphCanvas* dst, int y, COBGraphCanvas* left, COBGraphCanvas* middle, COBGraphCanvas* right)
    {
        if (left)
            Blt(dst, 0, y, left, OBBLT_OVER);
        int lw = SFrame::W(left), rw = SFrame::W(right);
        // The centre fills what the side pieces leave: 208 pixels from x = 6 in a box 220 wide
        // with 6 pixel sides.
        TileImage(dst, middle, lw, y, width - lw - rw, true);
        if (right)
            Blt(dst, width - rw, y, right, OBBLT_OVER);
    }
    void Draw(COBGraphCanvas* dst, int top)
    {
        Row(dst, top, frame.left1, frame.middle1, frame.right1);
        int y = top + frame.TopHeight();
        for (size_t i = 0; i < lines.size(); ++i, y += frame.RowHeight()) {
            Row(dst, y, frame.left2, frame.middle2, i == 0 ? frame.right2 : frame.right2Next);
            // DrawLine takes a character range of the font's whole text, so the line's start and
            // length are passed, not its string.
            int from = lines[i].start;
            font->DrawLine(from, from + static_cast<int>(lines[i].text.size()), dst, frame.LeftWidth(),
                           y + kInfoBoxTextDrop, nullptr, nullptr, nullptr, 0);
        }
        Row(dst, y, frame.left3, frame.middle3, frame.right3);
    }
};

// A section sized to its own text: the widest paragraph, capped when asked.
void FitToText(SSection& s, int cap)
{
    int text = s.WidestParagraph();
    // A cap of 0 means none. Capped at 256, a 400 pixel paragraph makes the text area 256 wide
    // even if the wrapped lines turn out shorter.
    if (cap > 0)
        text = std::min(text, cap);
    // Text that measures 0 is still wrapped at a width of at least 1.
    s.Wrap(std::max(text, 1));
    s.width = s.frame.LeftWidth() + s.frame.MiddleWidth() + text;
}

// Gives a layer with a clear canvas of the same size, or null if the graph, the canvas or the
// layer is missing, so callers have one result to test.
ZRef<IOBPaneLayer> MakeBoxLayer(int x, int y, int w, int h, int kind)
{
    COBGraph* graph = COBGraph::Instance();
    ZRef<COBGraphCanvas> canvas = MakeClearCanvas(w, h);
    if (!graph || !canvas)
        return nullptr;
    ZRef<IOBPaneLayer> layer = graph->CreateLayer(x, y, w, h, kind, 0);
    if (!layer)
        return nullptr;
    layer->SetColor(0x00FFFFFFu);
    layer->AddCanvas(canvas, 0, true);
    return layer;
}

} // namespace

void DrawInfoBox(ZRef<IOBPaneLayer>& holder, std::u16string const& body, std::u16string const& title,
                 IOBPaneLayer* parent, int layerKind)
{
    holder = nullptr;
    if (body.empty() && title.empty())
        return;
    std::vector<SSection> sections;
    // There are at most two sections, and reserving both keeps the title's section from being
    // moved when the body is added.
    sections.reserve(2);
    int width = 0;
    if (!title.empty()) {
        SSection& t = sections.emplace_back(title, kInfoBoxTitleColour, kInfoBoxPlain);
        // Without a cap the title breaks only at its own line breaks, and its widest paragraph
        // sets the width.
        FitToText(t, 0);
        width = t.width;
    }
    if (!body.empty()) {
        width = std::max(width, kInfoBoxMinBodyWidth);
        SSection& b = sections.emplace_back(body, kInfoBoxBodyColour, kInfoBoxDark);
        // The body never widens the box: it is wrapped into the larger of the title's width and
        // 220, less the side columns.
        b.Wrap(std::max(width - b.frame.LeftWidth() - b.frame.RightWidth(), 1));
    }
    int height = 0;
    for (SSection& s : sections) {
        // Both sections take the final width, so a narrow title's frame is stretched to match the
        // body. The lines are already wrapped, so the heights do not change.
        s.width = width;
        height += s.Height();
    }
    ZRef<IOBPaneLayer> layer = MakeBoxLayer(kInfoBoxOffsetX, kInfoBoxOffsetY, width, height, layerKind);
    if (!layer)
        return;
    int x = kInfoBoxOffsetX, y = kInfoBoxOffsetY;
    if (parent) {
        AttachChildLayer(layer, parent);
        // The parent's point in screen units (the graph's origin is the
        // screen's middle).
        int px = parent->GetPosVec()->GetX() + 512, py = parent->GetPosVec()->GetY() + 384;
        bool raised = false;
        // Tests the parent's point plus the height. For a box 30 high, a point at 738 reaches 768
        // and stays below; at 739 the box moves up to y = -15.
        if (py + height < 0 || py + height > 768) {
            x = 15;
            y = 15 - height;
            raised = true;
        }
        // For a width of 220, a point at 788 keeps the box on the right and 789 reaches 1009,
        // which moves it to x = -220. A box already raised keeps its y, so both moves can apply
        // together.
        if (px + width >= 1009 || px + width < -16) {
            x = -width;
            if (!raised)
                y = 15;
        }
    }
    SetVecLocal(layer->GetPosVec(), x, y);
    int top = 0;
    for (SSection& s : sections) {
        s.Draw(layer->GetCanvas(), top);
        top += s.Height();
    }
    holder = layer;
}

void DrawHoverBox(ZRef<IOBPaneLayer>& holder, CPane* owner, std::u16string const& text)
{
    holder = nullptr;
    if (!owner || text.empty())
        return;
    SSection s(text, kInfoBoxTitleColour, kInfoBoxPlain);
    FitToText(s, kHoverBoxMaxTextWidth);
    int h = s.Height();
    PANERECT on = owner->GetRectOnRoot();
    // Root coordinates count from the top left corner and the layer's from the screen's middle, so
    // a right edge of 200 and a top of 100 become -312 and -284.
    int x = on.right - 512, y = on.top - 384;
    if (x + s.width > 512)
        x = 512 - s.width;
    // The box's bottom edge then meets the owner's top: with a height of 30 and a top of 739, 355
    // + 30 passes 384 and y becomes 325.
    if (y + h > 384)
        y = on.top - 384 - h;
    ZRef<IOBPaneLayer> layer = MakeBoxLayer(x, y, s.width, h, kHoverBoxDepth);
    if (!layer)
        return;
    s.Draw(layer->GetCanvas(), 0);
    holder = layer;
}
