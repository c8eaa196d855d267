#pragma once
// The chat panes' focus rules: focus given to another child of a shown
// pane goes on to its input line, and a pane shown itself (a notification
// without a source) focuses its input line.
#include "client/ui/controls/editctrl.h"
#include "client/ui/panes/pane.h"

inline void PassChatFocus(CPane* pane, CEditCtrl* input, CPaneID* id)
{
    if (input && pane->FindPaneByID(id) != input && pane->IsVisible())
        input->SetFocus();
}

inline void FocusChatInputWhenShown(CPane* pane, CEditCtrl* input, CPaneID* id)
{
    if (!id && input && pane->IsVisible())
        input->SetFocus();
}
