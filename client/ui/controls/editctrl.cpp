#include "client/ui/controls/editctrl.h"

int CEditCtrl::OnImeMessage(UINT, WPARAM, LPARAM)
{
    ++m_imeMessages;
    return 0;
}

int CEditCtrl::OnCustomMessage(UINT, WPARAM, LPARAM)
{
    ++m_imeMessages;
    return 0;
}
