#pragma once
// The hover tooltips of legendary and world-eleven players' buffs: a title
// and a body of one or more lines over one of three backgrounds picked by
// the body's line count, shown as the rollover pane of a player's name.
#include "client/ui/controls/inrctrl.h"

#include <string>
#include <string_view>

// One size of a tooltip: the highest body line count it takes, its
// background and the body text's rectangle.
struct SBuffTooltipSize {
    int maxLines;
    char16_t const* background;
    int left, top, right, bottom;
};

// Children: 0 the background image (its size becomes the pane's), 1 the
// body text, 2 the title text.
class PBuffInfoBase : public CInrCtrl {
public:
    enum : int { kBackground = 0, kBody = 1, kTitle = 2 };
    // Both texts are markup, the body's lines split by "\n". The pane is
    // laid out again only when a text differs from the last one shown; its
    // top-left corner stays where it was.
    void SetBuffText(std::u16string_view title, std::u16string_view body);
    std::u16string const& Title() const { return m_title; }
    std::u16string const& Body() const { return m_body; }
    // The size a body of that many lines takes (the last one beyond).
    SBuffTooltipSize const& SizeFor(int lines) const;

protected:
    // Three sizes, smallest first.
    virtual SBuffTooltipSize const* Sizes() const = 0;

private:
    std::u16string m_title, m_body;
};

class PLegendaryBuffInfo : public PBuffInfoBase {
public:
    static constexpr char16_t kLayout[] = u"xml\\_legendarybuffinfo.xml";

protected:
    SBuffTooltipSize const* Sizes() const override;
};

class POrbaWorld11BuffInfo : public PBuffInfoBase {
public:
    static constexpr char16_t kLayout[] = u"xml\\_orbaworld11buffinfo.xml";

protected:
    SBuffTooltipSize const* Sizes() const override;
};

// A pane opened from its layout under `parent` (on top of the others),
// hidden, and made the owner's rollover pane when an owner is given.
template <class T>
class TRolloverPane : public T {
public:
    static TRolloverPane* Create(std::u16string const& layout, CPane* owner, CPane* parent);
};

// Opens `pane` from the layout under the parent, hides it and attaches it
// to the owner; false when the layout did not open.
bool OpenRolloverPane(CPane* pane, std::u16string const& layout, CPane* owner, CPane* parent);

template <class T>
TRolloverPane<T>* TRolloverPane<T>::Create(std::u16string const& layout, CPane* owner, CPane* parent)
{
    ZRef<TRolloverPane<T>> pane = new TRolloverPane<T>();
    if (!OpenRolloverPane(pane.get(), layout, owner, parent))
        return nullptr;
    return pane.get();
}

// The control's rollover pane when it is a tooltip of that kind, else null.
PLegendaryBuffInfo* GetLegendaryBuffTooltip(CPane* control);
POrbaWorld11BuffInfo* GetOrbaWorld11BuffTooltip(CPane* control);

// Depth-first search of a subtree (the root included) for a tooltip of
// that kind; with `visibleOnly` a hidden one is passed over.
PLegendaryBuffInfo* FindLegendaryBuffInfoIn(CPane* pane, bool visibleOnly);
POrbaWorld11BuffInfo* FindOrbaWorld11BuffInfoIn(CPane* pane, bool visibleOnly);

// What a player row keeps for its name's tooltip: the buff kind (3
// legendary, 4 world eleven, 0 none) with the title and body to show.
struct SpecialPlayerBuffInfo {
    int buffKind = 0;
    std::u16string buffTitle, buffBody;
};

// A row's name entered: its rollover tooltip of the row's kind takes the
// row's texts. True when a tooltip took them.
bool ShowRowBuffTooltip(CPane* name, SpecialPlayerBuffInfo const& info);
// A list's child entered: when it is child `nameChild` of a row that keeps
// buff texts, that name's tooltip takes them.
bool ShowHoveredRowBuffTooltip(CPane* list, CPaneID* id, int nameChild);

// Where the rollover panes that every screen's rows share live: the main
// bar once it registered its lookup, else the pane manager's root.
void SetSharedRolloverHostLookup(CPane* (*lookup)());
CPane* SharedRolloverHost();
