#pragma once
// Controls: panes built from one element of a screen layout. CCtrl reads
// the attributes every control shares; CCtrlFactory turns an element's tag
// (and, for one tag, an attribute) into a new control; the attribute readers
// never fail (absent numbers read 0 or the default, absent texts empty).
#include "client/core/framework/zxml.h"
#include "client/data/static/ctrldata.h"
#include "client/ui/panes/pane.h"

#include <cstdint>
#include <string>
#include <vector>

class CCtrl : public CPane {
public:
    int LoadFromXml(CMarkup& element, CPane* parent) override;

    std::int32_t m_data = 0;
    ZRef<CTRLDATA> m_itemData;
    void* m_extra = nullptr;
};

class CCtrlFactory : public TAutoSingleton<CCtrlFactory> {
public:
    using Make = CCtrl* (*)();
    struct CREATOR {
        std::u16string tag;
        std::u16string attribute;  // empty: the tag alone decides
        std::u16string value;
        Make make;
    };

    CCtrlFactory();
    ~CCtrlFactory();
    // The first entry whose tag (exactly) and attribute condition match the
    // current element; null when none does.
    CCtrl* Create(CMarkup& element) const;
    void Register(std::u16string tag, std::u16string attribute, std::u16string value, Make make);

private:
    std::vector<CREATOR> m_entries;
};

std::u16string XmlGetAttrib(CMarkup& element, std::u16string_view name);
// '-' first: signed decimal; otherwise unsigned decimal (all 32 bits);
// reading stops at the first non-digit; absent or empty: 0.
std::int32_t XmlGetAttribInt(CMarkup& element, std::u16string_view name);
std::int32_t XmlGetAttribIntDef(CMarkup& element, std::u16string_view name, std::int32_t def);
// A coordinate or a size of a layout (x, y, width, height and the like):
// XmlGetAttribInt held to -kMaxLayoutCoord..kMaxLayoutCoord, so that the
// sums a layout makes (x + width, a child's right edge from its parent's
// corner) stay far inside int whatever the file says.
constexpr std::int32_t kMaxLayoutCoord = 1 << 20;
std::int32_t XmlGetCoord(CMarkup& element, std::u16string_view name);
std::u16string XmlGetAttribDef(CMarkup& element, std::u16string_view name, std::u16string_view def);
bool XmlHasAttrib(CMarkup& element, std::u16string_view name);
// Controls that build children from their own element rewrite numbers on it.
std::u16string DecimalText(int value);
void XmlSetAttribInt(CMarkup& element, std::u16string_view name, int value);
// One of the 31 colour names, else a decimal ARGB value; opaque black
// when absent.
std::uint32_t XmlGetColor(CMarkup& element, std::u16string_view name);
// "l" 0, "c" 1, "r" 2, "b" 3, else the default.
int XmlGetAlign(CMarkup& element, int def);
// "t" 0, "b" 2, else 1.
int XmlGetVAlign(CMarkup& element);
