#pragma once
// A fellowship member as the user menu and the user information read it:
// its fields with their fresh values and the member tests.
#include "client/core/framework/zref.h"
#include "client/core/framework/zxstring.h"
#include "platform/base/wintypes.h"

#include <cstdint>

class CInPacket;

namespace Fellowship {

// A u32, then three groups of one value per region.
struct SStatistics
{
    static constexpr int kRegions = 8;
    std::uint32_t value = 0;
    std::uint32_t groups[3][kRegions] = {};
};

struct Member : ZRefCounted
{
    std::uint32_t memberId = 0;
    std::uint32_t values[2] = {};
    std::int32_t grade = 0;
    std::uint32_t value = 0;
    ZXStringW name;
    SStatistics statistics;
    SYSTEMTIME time {1999, 1, 0, 1, 1, 1, 1, 0};
    std::uint32_t last = 8;

    // u32 member id, two u32, u8 grade, u32, name, the statistics block
    // (u32, then three groups of eight u32), 16 bytes of time, u32.
    void Read(CInPacket& in);

    // A positive member id and a grade of 1 to 5.
    bool IsMember() const { return std::int32_t(memberId) > 0 && grade >= 1 && grade <= 5; }
    // A positive member id and a grade of 3 to 5.
    bool IsManager() const { return std::int32_t(memberId) > 0 && grade >= 3 && grade <= 5; }
    // Grades 4 and 5 may invite other users.
    bool CanInvite() const { return IsMember() && grade >= 4; }
    // The sum of the first group's values.
    std::uint32_t GetRegionTotal() const;
};

} // namespace Fellowship
