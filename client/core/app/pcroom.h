#pragma once
// PC-room (internet café) benefits: the region's PC-room kind, the bonus
// table from bonus kind to the lowest room grade that earns it, and the
// booster that runs for a number of seconds from its message. The
// application record keeps the grade, the room record and the booster and
// answers the questions (clientapp.h).
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "platform/base/wintypes.h"

#include <cstdint>

enum E_IGR_BONUS_TABLE : int
{
};

// Bonus kind -> the lowest room grade that earns it.
class CIGRBonusTable : public ZMap<E_IGR_BONUS_TABLE, unsigned char, E_IGR_BONUS_TABLE>,
                       public TAutoSingleton<CIGRBonusTable>
{
public:
    static constexpr unsigned char kNotEarned = 255; // a kind without an entry
    CIGRBonusTable() { RebuildTable(31); }
    unsigned char MinimumGrade(int kind) const
    {
        const unsigned char* g = Lookup(static_cast<E_IGR_BONUS_TABLE>(kind));
        return g ? *g : kNotEarned;
    }
};

// 1 for nations 0 and 3 (graded by the server's grade), 2 for nations 1, 4,
// 5, 6 and 7 (graded by the room record), 0 elsewhere.
int GetPCRoomKind(int nation);

class CPCBangBooster
{
public:
    virtual ~CPCBangBooster() = default;
    virtual bool IsActive() const = 0;
    virtual DWORD ElapsedSeconds() const = 0;
};

// Runs for `duration` seconds from the moment its message arrived, by the
// clock alone.
class CPCBangBoosterClient : public CPCBangBooster
{
public:
    bool IsActive() const override;
    DWORD ElapsedSeconds() const override;
    // The booster message arrived now and runs for `seconds`.
    void Start(std::int32_t seconds);

    DWORD receiveTime = 0; // timeGetTime
    std::int32_t duration = 0;
};
