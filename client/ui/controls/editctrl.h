#pragma once
// The edit control as the pane framework sees it: a focus target that takes
// the input-method messages. Editing itself belongs to the edit control's
// own module; this is the part the framework's routing needs.
#include "client/ui/controls/ctrl.h"
#include "platform/window/winmsg.h"

class CEditCtrl : public CCtrl {
public:
    virtual int OnImeMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual int OnCustomMessage(UINT message, WPARAM wParam, LPARAM lParam);
    int ImeMessageCount() const { return m_imeMessages; }

private:
    int m_imeMessages = 0;
};
