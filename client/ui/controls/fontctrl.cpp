// CFontCtrl and the number-image control.
#include "client/ui/controls/fontctrl.h"

#include "client/core/app/nation.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/text/fontstyle.h"

// Sets up fonts for controls and paints strings as rows of images. Loading a CFontCtrl reads its
// attributes and ends in Render, which hands name, size, colour and style to the style font; the
// setters change one value, run Render again and then, for SetFontSize only on request, Relayout,
// which derived controls override to redraw. CNumFontCtrl takes a separate path: SetNumber goes
// through SetText, which stores its arguments before Render repaints. A nation without a case,
// such as 2, gets an empty default font name.
std::u16string DefaultFontName(int nation)
{
    switch (nation) {
    case 0: return u"윤고딕 150";
    case 1: return u"AR PHeiti2 Medium GB";
    case 3: return u"MS Gothic";
    case 4: return u"Myriad Pro";
    case 5:
    case 6:
    case 7: return u"Arial Unicode MS";
    default: return {};
    }
}

int CFontCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CCtrl::LoadFromXml(element, parent))
        return 0;
    m_fontName = XmlGetAttribDef(element, u"font_name", DefaultFontName(GetNationCode()));
    // A loaded control without font_size gets 12; one that was not loaded keeps the member's
    // initial 14.
    m_fontSize = XmlGetAttribIntDef(element, u"font_size", 12);
    m_fontColor = XmlGetColor(element, u"font_color");
    m_style = ParseFontStyle(XmlGetAttribDef(element, u"font_style", u"f"));
    m_adjust = XmlGetAttribIntDef(element, u"adjust", -1);
    Render();
    return 1;
}

void CFontCtrl::Render()
{
    ++m_renderCount;
    if (!m_styleFont)
        m_styleFont = new CStyleFont();
    // An override of 0 means none is set, so the layout colour applies; any other value wins over
    // it.
    m_styleFont->SetFont(m_fontName, GetFontSize(), m_overrideColor ? m_overrideColor : m_fontColor, m_style);
}

void CFontCtrl::SetFontColor(std::uint32_t colour)
{
    ChangeColour(m_fontColor, colour);
}

void CFontCtrl::SetOverrideColor(std::uint32_t colour)
{
    ChangeColour(m_overrideColor, colour);
}

// The reference lets one routine serve both colours. An equal value returns early and spares the
// redraw; Render comes first so that Relayout finds the style font already updated.
void CFontCtrl::ChangeColour(std::uint32_t& field, std::uint32_t colour)
{
    if (colour == field)
        return;
    field = colour;
    Render();
    Relayout();
}

void CFontCtrl::SetFontSize(int size, int relayout)
{
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    Render();
    if (relayout)
        Relayout();
}

// ------------------------------------------------------------ "num"

CNumFontCtrl::CNumFontCtrl() = default;

// Other characters are skipped, so "1,400" gives 1400, "-5" gives 5 and text without digits gives
// 0. Leading zeros count towards the limit.
long long CNumFontCtrl::ParseDigits(std::u16string const& text)
{
    long long v = 0;
    int digits = 0;
    for (char16_t c : text)
        if (c >= u'0' && c <= u'9') {
            if (++digits > 10)
                return -1;
            v = v * 10 + (c - u'0');
        }
    return v;
}

// In set 0 the value of the whole text picks the variant: '1' with 15000 gives
// waitingroom\_1s.tga, with 13999 waitingroom\_1.tga. The -1 that ParseDigits returns for overlong
// text also takes the "s" images.
std::u16string CNumFontCtrl::ImagePath(int imageSet, char16_t c, long long value)
{
    std::u16string ch(1, c);
    switch (imageSet) {
    case 0: return u"waitingroom\\_" + ch + (value >= 14000 || value == -1 ? u"s.tga" : u".tga");
    case 1: return u"shop\\_" + ch + u".tga";
    case 2: return u"simulation\\combo\\_" + ch + u".tga";
    case 3: return u"simulation\\score\\_b_" + ch + u".tga";
    case 4: return u"teammanagement\\new\\w" + ch + u".tga";
    case 5: return u"teammanagement\\new\\y" + ch + u".tga";
    case 6: return u"teammanagement\\new\\" + ch + u".tga";
    case 7: return u"teammanagement\\new\\" + ch + u"g.tga";
    default: return {};
    }
}

void CNumFontCtrl::SetNumber(int value, int imageSet, int alignment)
{
    SetText(std::u16string(u"") + [&] {
        std::string s = std::to_string(value);
        return std::u16string(s.begin(), s.end());
    }(), imageSet, alignment);
}

void CNumFontCtrl::SetText(std::u16string text, int imageSet, int alignment)
{
    m_text = std::move(text);
    m_imageSet = imageSet;
    m_alignment = alignment;
    Render();
}

void CNumFontCtrl::Render()
{
    SetColorFill(1, OBCOLOR_CLEAR);
    COBGraph* graph = COBGraph::Instance();
    if (!m_layer || !graph)
        return;
    int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    m_overlay = nullptr;
    ZRef<IOBPaneLayer> overlay = graph->CreateLayer(0, 0, w, h, m_layer->GetDepth(), 0);
    ZRef<COBGraphCanvas> top = new COBGraphCanvas();
    if (overlay && w > 0 && h > 0 && top->Create(w, h, 0, OBKIND_A8R8G8B8)) {
        AttachChildLayer(overlay, m_layer);
        overlay->SetColor(0xFFFFFFFFu);
        overlay->SetMode(0);
        FillRect(top, 0, w, 0, h, OBCOLOR_CLEAR);
        overlay->AddCanvas(top, 0, true);
        m_overlay = overlay;
    }
    COBGraphCanvas* base = m_layer->GetCanvas();
    // Both layers are cleared by now, so empty text leaves the control blank.
    if (m_text.empty() || !base)
        return;
    long long value = ParseDigits(m_text);
    std::vector<COBGraphCanvas*> images;
    int total = 0, tallest = 0;
    for (char16_t c : m_text) {
        COBGraphCanvas* img = CCanvasLib::GetInstance()->GetCanvas(ImagePath(m_imageSet, c, value).c_str(), this);
        // A character without an image takes no room and does not upset the alternation below.
        if (!img)
            continue;
        images.push_back(img);
        total += img->GetWidth() - 2;
        tallest = std::max(tallest, img->GetHeight());
    }
    // Each image adds its width less 2, so the row really spans total + 2. Three 12-pixel images
    // give total 30 and a span of 32: on a 100-pixel canvas the row starts at 34 when centred and
    // at 68 when right-aligned, ending exactly at 100.
    int x = m_alignment == 1 ? base->GetWidth() / 2 - (total + 2) / 2
            : m_alignment == 2 ? base->GetWidth() - total - 2
                               : 0;
    int y = base->GetHeight() / 2 - tallest / 2;
    // Neighbours overlap by 2 pixels: alternate images go to the overlay so
    // both keep their edges.
    for (size_t k = 0; k < images.size(); ++k) {
        COBGraphCanvas* dst = (k % 2 == 0 || !m_overlay) ? base : m_overlay->GetCanvas();
        Blt(dst, x, y, images[k], OBBLT_OVER);
        x += images[k]->GetWidth() - 2;
    }
}
