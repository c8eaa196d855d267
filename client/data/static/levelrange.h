#pragma once
// The manager-level ranges (eight {lowest, highest} pairs) that rooms and
// invitations offer by, with their built-in values; the server replaces all
// eight with message 175.
#include "client/core/framework/zsingleton.h"

#include <cstdint>

class CClientSocket;
class CInPacket;

struct SLevelRange {
    std::int32_t lowest;
    std::int32_t highest;
};

class CLevelRangeTable : public TAutoSingleton<CLevelRangeTable> {
public:
    static constexpr int kRanges = 8;
    static const SLevelRange kBuiltIn[kRanges];

    CLevelRangeTable();
    // Message 175: u8 n, and only when n is 8, eight pairs of u32 lowest,
    // u32 highest. Any other n changes nothing. Consumed.
    int OnLevelRangeTable(CInPacket& packet);
    // Whether the level lies in range `index`, both ends included; false
    // for an index outside the table.
    bool Contains(int index, int level) const;
    SLevelRange const& Get(int index) const { return m_ranges[index]; }

private:
    SLevelRange m_ranges[kRanges];
};

// False when requireFlag is set and flagValue is not; else whether the
// manager level of the experience lies in range rangeIndex.
bool IsManagerLevelInRange(int rangeIndex, bool requireFlag, bool flagValue, int experience);

void RegisterLevelRangeHandler(CClientSocket& socket);
