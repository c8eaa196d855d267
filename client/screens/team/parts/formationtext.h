#pragma once
// Small helpers the formation screen's panes share: decimal numbers and a
// pattern's first placeholder as text, a text control's text, and
// showing or moving a child.
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane.h"

#include <string>
#include <string_view>

namespace formation_ui {

inline std::u16string Number(long long v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

inline std::u16string ReplaceFirst(std::u16string text, std::u16string_view what, std::u16string const& with)
{
    const std::size_t at = text.find(what);
    if (at != std::u16string::npos)
        text.replace(at, what.size(), with);
    return text;
}

inline void ShowChild(CPane* pane, bool on)
{
    if (pane)
        pane->Show(on ? 1 : 0, 0);
}

// A text control's text (anything else is left alone).
inline void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// The child keeps its height on its parent; only its x changes.
inline void MoveChildX(CPane* pane, int x)
{
    if (!pane)
        return;
    const PANERECT r = pane->GetRect();
    pane->SetPosition(x, r.top, 0);
}

// The pane drawn at a scale from its top left (its rectangle kept); a
// second call scales from the rectangle again, not from the last scale.
inline void DrawScaled(CPane* pane, float scale)
{
    if (!pane)
        return;
    pane->RestoreLayerGeometry();
    pane->Zoom(scale, 0, 0);
}

} // namespace formation_ui
