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
#include <string>

class CInPacket;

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
    // The server-entry reply's entries: u32 count, then {u8 bonus, u8 grade}
    // pairs, each logged and stored over an earlier grade; bonuses the
    // message leaves out are kept. Defined with the packet readers of the
    // data layer (pcroombonus.cpp): the core reads no packets.
    void AddBonus(CInPacket& in);
};

// Whether a room of the grade earns the bonus. A bonus the table lacks is
// never earned, not even by a room of the highest grade.
bool HasIGRBonus(const CIGRBonusTable& table, int grade, int bonus);
// The percentages of the three ladders: the first bonus of the ladder, from
// 100% down to 10%, that the grade earns; 0 when none.
int GetLPBonusPercent(const CIGRBonusTable& table, int grade);
int GetPlayerExpBonusPercent(const CIGRBonusTable& table, int grade);
int GetManagerExpBonusPercent(const CIGRBonusTable& table, int grade);
// The notice panel's benefit text of a room of the grade.
void BuildPCRoomBenefitText(const CIGRBonusTable& table, std::u16string& out, int grade);

// The PC-room record: byte 0, byte 1 the room's grade, bytes 2 to 5, then
// two 16-byte times.
constexpr int kPCRoomRecordBytes = 38;
// The grade the bonuses are earned with: 1 in the regions of kind 1, the
// record's grade in those of kind 2, 0 elsewhere.
int GetPCRoomGrade(const BYTE* record, int nation);
// The manager experience percentage of the room, from the process's table.
int GetManagerExpBonusOfRoom(const BYTE* record, int nation);

// 1 for nations 0 and 3 (graded by the server's grade), 2 for nations 1, 4,
// 5, 6 and 7 (graded by the room record), 0 elsewhere.
int GetPCRoomMode(int nation);

class CPCBangBooster
{
public:
    virtual ~CPCBangBooster() = default;
    virtual bool IsBoosting() const = 0;
    virtual DWORD GetElapsedSeconds() const = 0;
};

// Runs for `duration` seconds from the moment its message arrived, by the
// clock alone.
class CPCBangBoosterClient : public CPCBangBooster
{
public:
    bool IsBoosting() const override;
    DWORD GetElapsedSeconds() const override;
    // The booster message arrived now and runs for `seconds`.
    void Start(std::int32_t seconds);

    DWORD receiveTime = 0; // timeGetTime
    std::int32_t duration = 0;
};
