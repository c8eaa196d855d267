#pragma once
// The shop screens' tests: a pane by its child path and a control's text.
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane.h"

#include <initializer_list>
#include <string>

inline CPane* ShopChildAt(CPane* from, std::initializer_list<int> path)
{
    for (int i : path)
        from = from ? from->GetChildByIndex(i) : nullptr;
    return from;
}

// A button's or text control's text; "(none)" for other panes.
inline std::u16string ShopTextOf(CPane* p)
{
    if (auto* b = dynamic_cast<CBtnCtrl*>(p))
        return b->GetText();
    auto* t = dynamic_cast<CTxtCtrl*>(p);
    return t ? t->GetText() : u"(none)";
}
