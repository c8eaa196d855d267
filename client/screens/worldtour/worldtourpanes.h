#pragma once
// The small pane steps the World Tour screens share (the lobby, its popups,
// the pre-season and the widgets): a child's text or visibility by index,
// a button id of a direct child, and the input script's finder of a screen
// or popup class.
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/panes/pane.h"

#include <string>

namespace wtpane {

inline void Text(CPane* parent, int child, std::u16string const& text)
{
    SetPaneText(parent ? parent->GetChildByIndex(child) : nullptr, text);
}

inline void Show(CPane* parent, int child, bool show)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(show ? 1 : 0, 1);
}

// The notification comes from the pane's own child at that index.
inline bool IsDirect(CPaneID* id, int child)
{
    return id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == child;
}

// The first shown pane of the class under the root, for the input script.
template <class T>
void RegisterFinder(char const* name)
{
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}

} // namespace wtpane
