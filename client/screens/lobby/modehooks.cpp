// The hooks through which the lobby and the rooms reach the mode screens.
#include "client/screens/lobby/modehooks.h"

#include "client/handlers/worldcupmessages.h"

SModeHooks& ModeHooks()
{
    static SModeHooks hooks;
    return hooks;
}

bool& WorldCupEntryPending() { return WorldCupPvpState().waiting; }
