#include "engine/bridge/matchcursor.h"

#include "engine/bridge/dakmatch.h"
#include "engine/platform/shell/displaymodes.h"

#include <iterator>

namespace GWC {

int LocalUserUsesMouse(Tarn::CParMatch const* record)
{
    if (!record)
        return -1;
    // The index comes with the client's record: it is checked, not trusted.
    std::int32_t const local = record->mGameSetup.localUserIndex;
    if (local < 0 || local >= std::int32_t(std::size(record->users)))
        return -1;
    return record->users[local].useMouse != 0 ? 1 : 0;
}

void InstallMatchCursorQuery()
{
    SHELL_setMatchMouseQuery([] { return LocalUserUsesMouse(DakMatchFactory::Instance().Current()); });
}

}  // namespace GWC
