// The legendary and world-eleven buff tooltips and their rollover panes.
#include "client/ui/common/bufftooltip.h"

#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

// The world-eleven tooltip's largest size borrows the legendary tooltip's
// largest background: there is no third world-eleven picture.
constexpr SBuffTooltipSize kWorldElevenSizes[3] = {
    {2, u"teammanagement\\offline_buff_world11_bg.tga", 4, 36, 197, 68},
    {5, u"teammanagement\\offline_buff_world11_bg2.tga", 4, 36, 330, 106},
    {0x7fffffff, u"teammanagement\\offline_buff_legendary_bg3.tga", 4, 36, 197, 195},
};
// SizeFor reads the rows from the top, so maxLines must rise. Five lines already take the third
// size here, while the world-eleven table still gives them its second.
constexpr SBuffTooltipSize kLegendarySizes[3] = {
    {2, u"teammanagement\\offline_buff_legendary_bg.tga", 4, 43, 197, 75},
    {4, u"teammanagement\\offline_buff_legendary_bg2.tga", 4, 43, 330, 110},
    {0x7fffffff, u"teammanagement\\offline_buff_legendary_bg3.tga", 4, 43, 197, 202},
};

// A missing child, or one that is no CTxtCtrl, is passed over, so a layout without it does no harm
// here.
void SetMarkup(CPane* pane, std::u16string_view text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// Tests the pane itself before its children and takes the first match in child order. With
// visibleOnly a hidden match does not end the search: its own children and then its siblings are
// still looked through.
template <class T>
T* FindIn(CPane* pane, bool visibleOnly)
{
    if (!pane)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(pane); found && (!visibleOnly || found->IsVisible()))
        return found;
    for (auto const& child : pane->Children())
        if (T* found = FindIn<T>(child.get(), visibleOnly))
            return found;
    return nullptr;
}

} // namespace

SBuffTooltipSize const* PLegendaryBuffInfo::Sizes() const { return kLegendarySizes; }
SBuffTooltipSize const* POrbaWorld11BuffInfo::Sizes() const { return kWorldElevenSizes; }

SBuffTooltipSize const& PBuffInfoBase::SizeFor(int lines) const
{
    SBuffTooltipSize const* sizes = Sizes();
    // Only the first two limits are compared; whatever exceeds both takes the last size, so the
    // third maxLines is not read.
    for (int i = 0; i < 2; ++i)
        if (lines <= sizes[i].maxLines)
            return sizes[i];
    return sizes[2];
}

void PBuffInfoBase::SetBuffText(std::u16string_view title, std::u16string_view body)
{
    if (m_title == title && m_body == body)
        return;
    m_title.assign(title);
    m_body.assign(body);
    SetMarkup(GetChildByIndex(kTitle), m_title);
    // Lines are the line breaks plus one, so an empty body counts as one line and a closing "\n"
    // adds one. "a\nb\nc" gives 3, which is past the first limit of 2 and takes the second size in
    // both tables.
    const int lines = static_cast<int>(std::count(m_body.begin(), m_body.end(), u'\n')) + 1;
    CPane* text = GetChildByIndex(kBody);
    SetMarkup(text, u"");
    // Read before anything is resized, because its left and top anchor the new rectangle below.
    const PANERECT at = GetRect();
    SBuffTooltipSize const& size = SizeFor(lines);
    if (CPane* background = GetChildByIndex(kBackground)) {
        background->SetBkImage(size.background, 0, 0);
        if (text)
            text->SetRect(0, size.left, size.top, size.right, size.bottom);
        // Must follow SetBkImage: the width and height of this rectangle, taken with the new
        // picture set, become those of the pane. The background itself moves to 0, 0 inside it.
        const PANERECT b = background->GetRect();
        background->SetRect(0, 0, 0, b.right - b.left, b.bottom - b.top);
        SetRect(0, at.left, at.top, at.left + (b.right - b.left), at.top + (b.bottom - b.top));
    } else if (text) {
        text->SetRect(0, size.left, size.top, size.right, size.bottom);
    }
    SetMarkup(GetChildByIndex(kTitle), m_title);
    // The body goes in last, once its rectangle has the new size; it was emptied before the
    // resizing.
    SetMarkup(text, m_body);
}

constexpr int kRolloverLayerKind = 7;

// Nothing is attached to the owner unless the layout opened. TRolloverPane::Create gives up its
// own ZRef when it returns, so its callers hold a plain pointer that lasts only while something
// else keeps the pane.
bool OpenRolloverPane(CPane* pane, std::u16string const& layout, CPane* owner, CPane* parent)
{
    // Layer kind 7 draws over the screens and the dialogs whose rows show it.
    if (!pane || !parent || !OpenPaneFromLayout(pane, layout, parent, kRolloverLayerKind, 1))
        return false;
    // Hidden before it is attached, so opening a tooltip does not put it on screen.
    pane->Show(0, 0);
    if (owner)
        owner->SetRolloverPane(pane);
    return true;
}

PLegendaryBuffInfo* GetLegendaryBuffTooltip(CPane* control)
{
    // The cast also accepts derived classes, which matters because the panes made by TRolloverPane
    // are a subclass of the tooltip type.
    return control ? dynamic_cast<PLegendaryBuffInfo*>(control->GetRolloverPane()) : nullptr;
}

POrbaWorld11BuffInfo* GetOrbaWorld11BuffTooltip(CPane* control)
{
    return control ? dynamic_cast<POrbaWorld11BuffInfo*>(control->GetRolloverPane()) : nullptr;
}

PLegendaryBuffInfo* FindLegendaryBuffInfoIn(CPane* pane, bool visibleOnly)
{
    return FindIn<PLegendaryBuffInfo>(pane, visibleOnly);
}

POrbaWorld11BuffInfo* FindOrbaWorld11BuffInfoIn(CPane* pane, bool visibleOnly)
{
    return FindIn<POrbaWorld11BuffInfo>(pane, visibleOnly);
}

bool ShowRowBuffTooltip(CPane* name, SpecialPlayerBuffInfo const& info)
{
    PBuffInfoBase* tooltip = nullptr;
    // The kind and the attached pane must agree: kind 3 on a name that carries a world-eleven
    // tooltip finds nothing and returns false, as does kind 0.
    if (info.buffKind == 3)
        tooltip = GetLegendaryBuffTooltip(name);
    else if (info.buffKind == 4)
        tooltip = GetOrbaWorld11BuffTooltip(name);
    if (!tooltip)
        return false;
    tooltip->SetBuffText(info.buffTitle, info.buffBody);
    return true;
}

bool ShowHoveredRowBuffTooltip(CPane* list, CPaneID* id, int nameChild)
{
    // The id must be exactly two deep, row index and then child index. With nameChild 2, the id 4,
    // 2 means the name in row 4, while the id of the row alone is refused.
    if (!list || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != nameChild)
        return false;
    CPane* row = list->GetChildByIndex(CPaneID::GetIndex(id, 0));
    // A cast across to the row's other base class: rows take part by deriving from
    // SpecialPlayerBuffInfo beside their pane class. A null row gives null here, so row is not
    // used below.
    auto* info = dynamic_cast<SpecialPlayerBuffInfo*>(row);
    return info && ShowRowBuffTooltip(row->GetChildByIndex(nameChild), *info);
}

namespace {
CPane* (*g_hostLookup)() = nullptr;
} // namespace

// The function is stored, not its result, so the host is looked up anew at each call. Passing null
// goes back to the pane manager's root.
void SetSharedRolloverHostLookup(CPane* (*lookup)()) { g_hostLookup = lookup; }

CPane* SharedRolloverHost()
{
    // A registered lookup may itself return null, and then the root is used as well.
    if (g_hostLookup)
        if (CPane* host = g_hostLookup())
            return host;
    return CPaneMan::PublishedRoot();
}
