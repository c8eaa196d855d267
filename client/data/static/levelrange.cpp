/*
 * Keeps the table of manager-level ranges and answers whether a level lies in one of them. The
 * table starts with the built-in values and is replaced as a whole when message 175 arrives
 * through the registered handler. IsManagerLevelInRange first turns experience into a level with
 * the published static data, then asks the shared table.
 */
#include "client/data/static/levelrange.h"

#include "client/data/static/permanentdata.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"

#include <algorithm>

const SLevelRange CLevelRangeTable::kBuiltIn[kRanges] = {
    {0, 5}, {6, 50}, {51, 2147483646}, {0, 2147483646}, {0, 2147483646}, {0, 2147483646}, {0, 2147483646}, {0, 0}};

CLevelRangeTable::CLevelRangeTable() { std::copy(std::begin(kBuiltIn), std::end(kBuiltIn), m_ranges); }

int CLevelRangeTable::OnLevelRangeTable(CInPacket& packet)
{
    if (packet.ReadU8() != kRanges)
        return 1;
    // Read whole before any entry changes: a short message leaves the
    // table as it was.
    SLevelRange received[kRanges];
    for (SLevelRange& r : received) {
        // The wire values are unsigned but kept signed, so 0xFFFFFFFF becomes -1.
        r.lowest = static_cast<std::int32_t>(packet.ReadU32());
        r.highest = static_cast<std::int32_t>(packet.ReadU32());
    }
    std::copy(std::begin(received), std::end(received), m_ranges);
    return 1;
}

bool CLevelRangeTable::Contains(int index, int level) const
{
    if (index < 0 || index >= kRanges)
        return false;
    return level >= m_ranges[index].lowest && level <= m_ranges[index].highest;
}

bool IsManagerLevelInRange(int rangeIndex, bool requireFlag, bool flagValue, int experience)
{
    if (requireFlag && !flagValue)
        return false;
    COBPermanentData const* data = COBPermanentData::Published();
    // With no store published the level counts as 0, which the built-in range 0 (0 to 5) accepts
    // and range 1 (6 to 50) refuses.
    const int level = data ? data->GetManagerLevel(experience) : 0;
    return CLevelRangeTable::GetInstance()->Contains(rangeIndex, level);
}

void RegisterLevelRangeHandler(CClientSocket& socket)
{
    socket.SetHandler(175, [](CInPacket& packet) { return CLevelRangeTable::GetInstance()->OnLevelRangeTable(packet); });
}
