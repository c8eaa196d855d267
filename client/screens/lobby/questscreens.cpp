// The quest screens' registrations.
#include "client/screens/lobby/questscreens.h"

#include "client/screens/lobby/questnotices.h"

void RegisterQuestScreens()
{
    static CLobbyQuestMessageUi questUi;
    SetQuestMessageUi(&questUi);
}
