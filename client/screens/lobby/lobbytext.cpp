// The lobby's text controls on its background.
#include "client/screens/lobby/lobbytext.h"

#include "client/core/app/options.h"
#include "client/screens/shop/cashmgr.h"

// Above kFirstDarkSkin the masks split the word, so 0x80123456 becomes 0x80EDCBA9 on skin 5.
std::uint32_t SkinTextColour(std::uint32_t c, std::uint32_t skin)
{
    if (skin < kFirstDarkSkin)
        return c;
    return (c & 0xFF000000u) | (~c & 0x00FFFFFFu);
}

void CInverseTxtCtrl::Render()
{
    ++m_renderCount;
    if (!m_styleFont)
        m_styleFont = new CStyleFont();
    CDynOptions const* live = CDynOptions::Instance();
    // An override of 0 counts as unset, so m_fontColor shows.
    const std::uint32_t colour = m_overrideColor ? m_overrideColor : m_fontColor;
    m_styleFont->SetFont(m_fontName, GetFontSize(), SkinTextColour(colour, live ? live->skin : 0), m_style);
}

int CInverseTxtCtrl::OnAppEvent2051(std::uint32_t value)
{
    // The colour comes from the live options, not from value, so the options must hold the new
    // skin before this event arrives.
    Render();
    Relayout();
    return CTxtCtrl::OnAppEvent2051(value);
}

int CCashCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CTxtCtrl::LoadFromXml(element, parent))
        return 0;
    // Set after the base load, so it replaces any font_color from the element.
    SetFontColor(kCashTextColour);
    COBCashMgr::GetInstance()->RegisterCashText(this);
    return 1;
}

CCashCtrl::~CCashCtrl()
{
    // With no published manager there is no list to leave.
    if (COBCashMgr* cash = COBCashMgr::Published())
        cash->UnregisterCashText(this);
}

int CCashCtrl::OnClose()
{
    if (COBCashMgr* cash = COBCashMgr::Published())
        cash->UnregisterCashText(this);
    return 0;
}
