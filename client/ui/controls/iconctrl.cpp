// The icon control: measure the block, then draw icon, text, icon.
#include "client/ui/controls/iconctrl.h"

#include "client/ui/controls/ctrldraw.h"
#include "client/ui/graphics/blit.h"

// Lays out and paints a line of text with optional icons on either side. Loading sets up the font
// and alignment but draws nothing; SetText, or a font or colour change in the base class, leads to
// Relayout, which measures, stores the positions and then draws.
int CIconCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CFontCtrl::LoadFromXml(element, parent))
        return 0;
    m_align = XmlGetAlign(element, 0);
    return 1;
}

void CIconCtrl::SetText(std::u16string text)
{
    m_text = std::move(text);
    Relayout();
}

// Example, centred in 100 pixels with 16-pixel icons and 40 pixels of text: the block is 78 wide
// and starts at 11, the text at 30, the right icon at 73.
void CIconCtrl::Relayout()
{
    // Render creates the style font used below, so it must run first.
    Render();
    SetColorFill(1, OBCOLOR_CLEAR);
    COBGraphCanvas* canvas = m_layer ? m_layer->GetCanvas() : nullptr;
    COBGraphCanvas* left = PaneImage(m_leftIcon, this);
    COBGraphCanvas* right = PaneImage(m_rightIcon, this);
    int leftWidth = left ? left->GetWidth() : 0;
    int rightWidth = right ? right->GetWidth() : 0;
    m_styleFont->SetText(m_text);
    int textWidth = m_styleFont->MeasureRange(0, static_cast<int>(m_styleFont->PlainText().size()));
    int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
    m_totalWidth = leftWidth + textWidth + rightWidth + 2 * kIconGap;
    int x0 = m_align == 1 ? (width - m_totalWidth) / 2 : m_align == 2 ? width - m_totalWidth : 0;
    int fontHeight = m_styleFont->MainFont() ? m_styleFont->MainFont()->Size() : 0;
    m_textX = left ? x0 + leftWidth + kIconGap : x0;
    m_textY = (height - fontHeight) / 2;
    // The positions are stored before this exit, so they are valid even without a canvas.
    if (!canvas)
        return;
    if (left)
        Blt(canvas, x0, 0, left, OBBLT_OVER);
    m_styleFont->DrawLine(0, -1, canvas, m_textX, m_textY, nullptr, this, nullptr, 0);
    if (right)
        Blt(canvas, m_textX + textWidth + kIconGap, m_textY, right, OBBLT_OVER);
}
