#pragma once
// Controls that draw text with a font of their own (CFontCtrl: the font
// attributes of the layout and the rich-text layout object kept in step
// with them), and the "num" control, which draws a number as a row of digit
// images from the packs.
#include "client/ui/controls/ctrl.h"
#include "client/ui/text/stylefont.h"

#include <cstdint>
#include <string>

// The font set name a control uses when its layout names none.
std::u16string DefaultFontName(int nation);

class CFontCtrl : public CCtrl {
public:
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    virtual int GetFontSize() { return m_fontSize; }
    // Makes the style font (first time) and gives it the control's font.
    virtual void Render();
    virtual void Relayout() {}

    void SetFontColor(std::uint32_t colour);
    void SetOverrideColor(std::uint32_t colour);
    void SetFontSize(int size, int relayout);

    std::u16string m_fontName;
    std::uint32_t m_fontColor = 0xFF000000u;
    std::uint32_t m_overrideColor = 0;
    int m_fontSize = 14;
    std::uint32_t m_style = 0;
    int m_adjust = -1;
    ZRef<CStyleFont> m_styleFont;
    int m_caption = 0;
    int m_renderCount = 0;  // how often Render ran (tests)

private:
    void ChangeColour(std::uint32_t& field, std::uint32_t colour);
};

class CNumFontCtrl : public CCtrl {
public:
    CNumFontCtrl();
    void SetNumber(int value, int imageSet, int alignment);
    void SetText(std::u16string text, int imageSet, int alignment);
    void Render();
    // The image path of one character in a set; empty for an unknown set.
    static std::u16string ImagePath(int imageSet, char16_t c, long long value);
    // Only 0-9 count; more than 10 digits read as -1.
    static long long ParseDigits(std::u16string const& text);

    std::u16string m_text;
    int m_alignment = 2;
    int m_imageSet = 0;
    ZRef<IOBPaneLayer> m_overlay;
    int m_reserved = 0;
};
