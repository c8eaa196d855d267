// The records shared by the connection's handlers and the screens.
#include "client/net/pendingroom.h"

SPendingAutoRoom& PendingAutoRoom()
{
    static SPendingAutoRoom room;
    return room;
}

std::uint32_t& WorldCupMatchFlag()
{
    static std::uint32_t flag = 0;
    return flag;
}
