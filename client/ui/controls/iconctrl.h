#pragma once
// CIconCtrl ("ico"): a line of rich text between two optional icons,
// aligned left, centred or right as one block.
#include "client/ui/controls/fontctrl.h"

#include <string>

class CIconCtrl : public CFontCtrl {
public:
    // Gap between an icon and the text.
    static constexpr int kIconGap = 3;

    int LoadFromXml(CMarkup& element, CPane* parent) override;
    void Relayout() override;
    void SetText(std::u16string text);

    std::u16string m_leftIcon;
    std::u16string m_rightIcon;
    std::u16string m_text;
    int m_align = 0;
    int m_totalWidth = 0;
    // Where the text was drawn, for the owner and tests.
    int m_textX = 0;
    int m_textY = 0;
};
