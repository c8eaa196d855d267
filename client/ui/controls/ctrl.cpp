#include "client/ui/controls/ctrl.h"
#include "client/ui/controls/linkpane.h"

#include "client/core/app/nation.h"
#include "client/core/app/services.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/iconctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/fontstyle.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/player3dctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/starctrl.h"

#include <algorithm>

// ------------------------------------------------------------- readers

std::u16string XmlGetAttrib(CMarkup& element, std::u16string_view name)
{
    return element.GetAttrib(name);
}

std::int32_t XmlGetAttribIntDef(CMarkup& element, std::u16string_view name, std::int32_t def)
{
    std::u16string v = element.GetAttrib(name);
    return v.empty() ? def : ParseDecimal(v);
}

std::int32_t XmlGetAttribInt(CMarkup& element, std::u16string_view name)
{
    return XmlGetAttribIntDef(element, name, 0);
}

std::int32_t XmlGetCoord(CMarkup& element, std::u16string_view name)
{
    return std::clamp(XmlGetAttribInt(element, name), -kMaxLayoutCoord, kMaxLayoutCoord);
}

std::u16string XmlGetAttribDef(CMarkup& element, std::u16string_view name, std::u16string_view def)
{
    std::u16string v = element.GetAttrib(name);
    return v.empty() ? std::u16string(def) : v;
}

bool XmlHasAttrib(CMarkup& element, std::u16string_view name)
{
    return !element.GetAttrib(name).empty();
}

std::u16string DecimalText(int value)
{
    std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

void XmlSetAttribInt(CMarkup& element, std::u16string_view name, int value)
{
    element.SetAttrib(name, DecimalText(value));
}

std::uint32_t XmlGetColor(CMarkup& element, std::u16string_view name)
{
    std::uint32_t named = 0;
    if (ColorFromName(element.GetAttrib(name), &named))
        return named;
    return static_cast<std::uint32_t>(XmlGetAttribIntDef(element, name, static_cast<std::int32_t>(0xFF000000u)));
}

int XmlGetAlign(CMarkup& element, int def)
{
    std::u16string v = element.GetAttrib(u"align");
    if (v == u"l")
        return 0;
    if (v == u"c")
        return 1;
    if (v == u"r")
        return 2;
    if (v == u"b")
        return 3;
    return def;
}

int XmlGetVAlign(CMarkup& element)
{
    std::u16string v = element.GetAttrib(u"valign");
    return v == u"t" ? 0 : v == u"b" ? 2 : 1;
}

// ---------------------------------------------------------------- CCtrl

int CCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    int x = XmlGetCoord(element, u"x"), y = XmlGetCoord(element, u"y");
    int width = XmlGetCoord(element, u"width"), height = XmlGetCoord(element, u"height");
    std::uint32_t flags = m_flags;
    if (XmlGetAttribInt(element, u"pass_mouse"))
        flags |= PANE_NO_MOUSE;
    if (XmlGetAttribInt(element, u"pass_focus"))
        flags |= PANE_NO_FOCUS;
    m_flags = flags;
    if (parent && !Create(parent, {x, y, x + width, y + height}, 0, -1, flags))
        return 0;
    if (XmlGetAttribInt(element, u"visible") == 0)
        Show(0, 0);
    std::u16string tooltip = XmlGetAttrib(element, u"tooltip");
    if (GetNationCode() != 0 && !tooltip.empty())
        tooltip = GetClientServices().Localize(tooltip);
    m_tooltipText = tooltip;
    return 1;
}

// -------------------------------------------------------------- factory

namespace {
template <class T>
CCtrl* MakeCtrl()
{
    return new T();
}
} // namespace

CCtrlFactory::CCtrlFactory()
{
    // The first matching entry wins. Tags whose controls live in modules
    // not built yet are absent: their elements create nothing.
    Register(u"img", {}, {}, &MakeCtrl<CImgCtrl>);
    Register(u"btn", {}, {}, &MakeCtrl<CBtnCtrl>);
    Register(u"inr", u"sel", u"0", &MakeCtrl<CInrCtrl>);
    Register(u"inr", {}, {}, &MakeCtrl<CSelCtrl>);
    // Every rich text carries its account links: a hover over a name
    // lights it up and a press on it opens the user menu.
    Register(u"txt", {}, {}, &MakeCtrl<TTxtElemContainer<CTxtCtrl>>);
    Register(u"prg", {}, {}, &MakeCtrl<CPrgCtrl>);
    Register(u"edt", {}, {}, &MakeCtrl<CEditCtrl>);
    Register(u"str", {}, {}, &MakeCtrl<CStarCtrl>);
    Register(u"num", {}, {}, &MakeCtrl<CNumFontCtrl>);
    Register(u"ico", {}, {}, &MakeCtrl<CIconCtrl>);
    Register(u"cmb", {}, {}, &MakeCtrl<CComboCtrl>);
    Register(u"plr", {}, {}, &MakeCtrl<C3DPlayerCtrl>);
}

CCtrlFactory::~CCtrlFactory() = default;

void CCtrlFactory::Register(std::u16string tag, std::u16string attribute, std::u16string value, Make make)
{
    m_entries.push_back({std::move(tag), std::move(attribute), std::move(value), make});
}

CCtrl* CCtrlFactory::Create(CMarkup& element) const
{
    std::u16string tag = element.GetTagName();
    for (CREATOR const& e : m_entries) {
        if (e.tag != tag)
            continue;
        if (!e.attribute.empty() && element.GetAttrib(e.attribute) != e.value)
            continue;
        return e.make();
    }
    return nullptr;
}
